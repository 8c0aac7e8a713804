// PGN to LAN conversion: one line of coordinate moves per game.
#pragma once

#include <cstddef>

#include "position/position.h"

constexpr int GAME_TEXT_SIZE = 4096;

void convert_pgn_games(const char* output_path, int max_ply);
// Replays one filtered game text; fills line with its LAN moves.
bool convert_game(const char* text, int max_ply, char* line, size_t line_size);
// Resolves one SAN token in the current position.
bool read_san_move(const char* token, Move& out);
