// Pseudo-legal move generation, attacks and legality, and move text.
#pragma once

#include <cstdint>

#include "position/position.h"

// Lists the moves of the side to move at list[1..count]; tactical lists only
// captures, en-passant captures and promotions. Never more than 255 moves.
int generate_moves(Move* list, bool tactical);

// True if a piece of colour c attacks square s in the current position.
bool is_attacked(int s, int c);

// The same question asked of any board array, by walking the sixteen rays
// outward from s; used where no piece lists exist yet (the FEN check).
bool square_attacked_on(const int* squares, int s, int c);

// To be called right after make_move(m): true when the move was legal.
bool move_is_legal(const Move& m);
// To be called right after make_move(m), like move_is_legal, with whether
// the mover's king was attacked before the move: true when the move leaves
// the mover's king unattacked (for castling: when the king's squares are
// safe). It decides what move_is_legal decides, looking only at the lines
// the move can have opened when the mover was not in check.
bool move_keeps_king_safe(const Move& m, bool mover_was_in_check);

// The checks and pins against the side to move's king, found once for a
// position so that each of its moves can be judged without being made.
struct KingDanger {
    int king = 0;           // the king's square
    int checkers = 0;       // pieces giving check, counted up to 2
    uint64_t evasions = 0;  // with one checker: its square and the squares between it and the king
    uint64_t pinned = 0;    // the side to move's pieces pinned to the king
    int pins = 0;
    int pin_square[8] = {};
    uint64_t pin_line[8] = {};  // squares between the king and the pinner, and the pinner's
};

// Fills the record for the current position.
void find_king_danger(KingDanger& danger);
// The legality of a move of the king or of a pinned piece, of en passant,
// or of any move out of check, judged before the move is made: king moves
// by the attacks on their target square, castling and en passant by making
// and taking them back.
bool watched_move_is_legal(const Move& m, const KingDanger& danger);
// To be called before the move is made, with the record of the position:
// what move_is_legal would answer after making it. Without check, a move of
// a piece other than the king that is not pinned cannot expose the king.
inline bool move_is_legal_unmade(const Move& m, const KingDanger& danger) {
    const uint64_t watched = danger.pinned | square_bit[danger.king];
    if (danger.checkers == 0 && (watched & square_bit[m.from]) == 0 && m.kind != EN_PASSANT) return true;
    return watched_move_is_legal(m, danger);
}

// Finds the legal move of the side to move with this code.
bool find_legal_move(int code, Move& out);

// Reads coordinate text (e2e4, e7e8q) into a packed code.
bool parse_move(const char* text, int& code);

// Writes the coordinate text of a move; out has room for 6 characters.
void move_to_text(const Move& m, char* out);
