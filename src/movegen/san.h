// Standard algebraic notation (SAN), the move text of books and PGN files:
// read for the PGN reader and for moves typed at the console, written for
// saved games.
#pragma once

#include <cstddef>
#include <string>

#include "position/position.h"

// What a SAN text says of its move; 0 where it says nothing.
struct SanMove {
    int type = EMPTY;   // PAWN .. KING
    int from_file = 0;  // 1 .. 8
    int from_rank = 0;  // 1 .. 8
    int to_file = 0;
    int to_rank = 0;
    int promotion = 0;  // KNIGHT .. QUEEN
    int castling = NORMAL;  // CASTLE_SHORT or CASTLE_LONG for O-O and O-O-O
    // What a typed line (LINE) says by leaving out: a pawn move without a
    // from-file is the push along its file, never a capture ("dxe5", or
    // "de5", names the capture); a king move named by its target square is
    // a step, never castling (written O-O or O-O-O).
    bool push_only = false;
    bool step_only = false;
};

enum class SanText {
    // A token of a PGN game: what follows the move ("!", "?", anything) is
    // not looked at, and castling is told by its first letter O.
    TOKEN,
    // A line typed at the console: the move alone, with at most a check or
    // mate sign and "!" or "?" annotations after it; castling is written
    // O-O or O-O-O, with letters or zeros, and is the king's move from its
    // home square.
    LINE,
};

// Reads the text of one move of the side to move; false when it is no SAN.
// "x", "+", "#" and "=" may be there or not: the PGN reader drops them first.
bool read_san(const char* text, SanText kind, SanMove& out);

// The legal moves of the current position that fit the SAN, at
// list[1..count], the last generated first; returns count. In Chess960 a
// castling text names the castling of its side wherever king and rook
// stand, and no other text names a castling.
int san_matches(const SanMove& san, Move* list);

// Room for the longest SAN written ("Qh4xe1#", "exd8=Q+") and its NUL.
constexpr size_t SAN_SIZE = 8;
// Writes the SAN of a legal move of the current position (before it is
// made), with "+" for check and "#" for mate.
void move_to_san(const Move& m, char* out);

// The moves of a line of the current position in SAN with their numbers,
// as a variation is written ("12... Rb1 13. Qa6 Nc5"): as far as each move
// is legal where the line has come. The position is left as it was.
std::string san_line(const Move* line, int length);

// True when the side to move has a legal move.
bool has_legal_move();
