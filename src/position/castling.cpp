// The castling tables of a position: where each castling's rook starts, the
// squares it needs empty and unattacked, the rights each square keeps, the
// castling keys, and the square that names the castling in moves. Set up
// once with the position, they let the generator, make and take back and
// the legality test treat every start position alike, the standard one
// included, at the cost of a table look-up.
#include "position/position.h"

namespace {

// Appends the squares of the first rank from a to b (either order) to the
// list at its count, leaving out the squares of the castling pieces.
void add_span(int* list, int& count, int a, int b, int king, int rook) {
    const int low = a < b ? a : b;
    const int high = a < b ? b : a;
    for (int s = low; s <= high; ++s) {
        if (s == king || s == rook) continue;
        bool listed = false;
        for (int j = 0; j < count; ++j) listed = listed || list[j] == s;
        if (!listed) list[count++] = s;
    }
}

// A castling is named by the king's target in standard chess, by the
// rook's square in Chess960, and by the rook's square too when its king and
// rook did not start on the standard squares (a Chess960 position when the
// setting is switched off): the king's target could then be a king step.
void set_code_squares() {
    for (int i = 0; i < 4; ++i) {
        const bool standard = castle_rook_square[i] == standard_castle_rook[i] &&
                              castle_safe_squares[i][0] == square_of(5, i < 2 ? 1 : 8);
        castle_code_square[i] = chess960 || !standard ? castle_rook_square[i] : castle_king_target[i];
    }
}

}  // namespace

void set_up_castling(const int (&king_at)[2], const int (&rook_at)[4]) {
    for (int& v : castle_rights_kept) v = 0xFF;
    for (int i = 0; i < 4; ++i) {
        const int color = i < 2 ? WHITE : BLACK;
        const int home_rank = color == WHITE ? 1 : 8;
        // An absent right's castling keeps the standard squares, so that
        // every table holds first-rank squares.
        int king = king_at[color];
        int rook = rook_at[i];
        if (square_rank[king] != home_rank || square_rank[rook] != home_rank || king == rook) {
            king = square_of(5, home_rank);
            rook = standard_castle_rook[i];
        }
        const int king_target = castle_king_target[i];
        castle_rook_square[i] = rook;
        castle_rights_kept[rook] &= ~(1 << i);

        int count = 0;
        int* empty = castle_empty_squares[i];
        add_span(empty, count, king, king_target, king, rook);
        add_span(empty, count, rook, castle_rook_target[i], king, rook);
        for (int j = count; j < 8; ++j) empty[j] = 0;

        // The king's way in its order, from its square to its target.
        int* safe = castle_safe_squares[i];
        const int step = king_target > king ? 1 : -1;
        count = 0;
        for (int s = king; s != king_target; s += step) safe[count++] = s;
        safe[count++] = king_target;
        for (int j = count; j < 8; ++j) safe[j] = 0;
    }
    set_code_squares();
    set_castle_status_keys();
}

void set_chess960(bool on) {
    chess960 = on;
    set_code_squares();
}
