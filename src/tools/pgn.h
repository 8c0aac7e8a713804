// PGN to LAN conversion: one line of coordinate moves per game.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>

#include "position/position.h"

constexpr int GAME_TEXT_SIZE = 4096;

// The converters' errors about their files: the program name, then the
// path. The output messages speak of the LAN games file also when the
// output is a book.
inline constexpr const char* CANT_OPEN_PGN = "\n   ERROR : %s can't open the pgn games file !\n           (%s)\n";
inline constexpr const char* CANT_OPEN_OUTPUT = "\n   ERROR : %s can't open the output lan games file !\n           (%s)\n";
inline constexpr const char* CANT_WRITE_OUTPUT =
    "\n   ERROR : %s can't write the output lan games file !\n           (%s)\n";

void convert_pgn_games(const char* output_path, int max_ply);

// The result of a game, as its marker says.
enum class GameResult { WHITE_WINS, BLACK_WINS, DRAW };
// Reads a PGN file game by game by the character rules of the converter.
// For every game that a result marker ends it calls game with the game's
// filtered text and result; the text is nullptr for a game that cannot be
// replayed (10 characters or fewer, or longer than the storage). Writes a
// dot to the screen every 100 games. Stops when game returns false.
void read_pgn_games(FILE* in, const std::function<bool(const char* text, GameResult result)>& game);
// Replays a filtered game text from the position of start_position (the
// new-game reset), at most max_ply moves, calling each_move with every
// move before it is made; each_move returns false to end the replay there.
// False when a token is no legal move: the game is rejected. Ends with the
// new-game reset.
bool replay_game(const char* text, int max_ply, const std::function<bool(const Move&)>& each_move);
// Replays one filtered game text; fills line with its LAN moves.
bool convert_game(const char* text, int max_ply, char* line, size_t line_size);
// Resolves one SAN token in the current position.
bool read_san_move(const char* token, Move& out);
