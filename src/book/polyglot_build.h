// Building a Polyglot book from the PGN games file: the console command
// "makebin <file.bin> <max ply> <min games>".
//
// The games are read one at a time by the PGN reader of the converter
// (tools/pgn.h) and replayed on the engine's board; a game that cannot be
// replayed is rejected whole. Each of the first max_ply moves of a game
// counts for its position and move, as Polyglot's own builder counts them:
// one game, and 2 points when the side that moved won the game, 1 for a
// draw, 0 for a loss; a move played again in the same position of the same
// game counts again. When a move's games reach 16384, the games and points
// of every move of its position are halved (rounding up), so that the
// points always fit in a weight and keep their proportions.
// The book keeps the moves of at least min_games games and with points, the
// points being the weight; a position's moves are written heaviest first,
// those of equal weight in the order in which they were first played.
//
// Memory grows with the moves counted (16 bytes each, and an index of 8),
// not with the size of the games file: a book of more than
// MAKEBIN_MAX_MOVES moves is refused.
#pragma once

#include <cstdint>

constexpr int MAKEBIN_MAX_PLY = 256;
// The games of a move never reach the halving mark.
constexpr int MAKEBIN_MAX_GAMES = 16383;
constexpr uint32_t MAKEBIN_MAX_MOVES = uint32_t{1} << 25;

// The arguments after the command word: the path of the book (blanks
// allowed), the deepest ply and the fewest games, the last two words.
void make_polyglot_book_command(const char* arguments);
// Builds the book at output_path from the games of pgn_games_file_path;
// reports what it did. The board ends at the start position.
void make_polyglot_book(const char* output_path, int max_ply, int min_games);
