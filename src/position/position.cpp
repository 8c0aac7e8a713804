// Constant tables, the global position, the piece-list rebuild and the
// copy of the position for another thread.
#include <cstddef>
#include <cstdint>

#include "eval/piece_square.h"
#include "position/position.h"

THREAD_OWNED ThreadPosition pos{};
int computer_color = BLACK;
int result;
// The standard castlings until a position is set up.
int castle_rook_square[4] = {28, 21, 98, 91};
int castle_code_square[4] = {27, 23, 97, 93};
int castle_empty_squares[4][8] = {{26, 27}, {22, 23, 24}, {96, 97}, {92, 93, 94}};
int castle_safe_squares[4][8] = {{25, 26, 27}, {25, 24, 23}, {95, 96, 97}, {95, 94, 93}};
std::array<int, 120> castle_rights_kept = [] {
    std::array<int, 120> t{};
    for (int& v : t) v = 0xFF;
    for (int i = 0; i < 4; ++i) t[standard_castle_rook[i]] &= ~(1 << i);
    return t;
}();
uint64_t castle_status_keys[256];
bool chess960 = false;

void build_piece_lists() {
    pos.pieces_number[BLACK] = 0;
    pos.pieces_number[WHITE] = 0;
    for (uint64_t& bits : pos.piece_bits) bits = 0;
    pos.off_board_bits = 0;
    pos.piece_square_sum[BLACK] = 0;
    pos.piece_square_sum[WHITE] = 0;
    for (int rank = 1; rank <= 8; ++rank) {
        for (int file = 1; file <= 8; ++file) {
            const int s = square_of(file, rank);
            const int p = pos.board[s];
            if (p == EMPTY) {
                pos.moved[s] = 1;
            } else if (p == OFF_BOARD) {
                pos.off_board_bits |= square_bit[s];
            } else {
                const int c = color_of(p);
                // A set-up position never holds more than 16 pieces of a colour
                // (the FEN reader refuses such placements); stay inside the list.
                if (pos.pieces_number[c] >= MAX_LIST_PIECES) continue;
                int* entry = &pos.pieces[c][++pos.pieces_number[c]];
                *entry = s;
                pos.pieces_ptr[s] = entry;
                pos.piece_bits[p] |= square_bit[s];
                pos.piece_square_sum[c] += piece_square_value[p][s];
            }
        }
    }
}

namespace {

// A pointer of pieces_ptr or of a game move may be stale (an empty square)
// or null: it is compared as an address, not as a pointer into the lists.
int index_of_slot(const int* slot) {
    const auto first = reinterpret_cast<uintptr_t>(&pos.pieces[0][0]);
    const auto at = reinterpret_cast<uintptr_t>(slot);
    if (at < first || at >= first + sizeof pos.pieces) return -1;
    return static_cast<int>((at - first) / sizeof(int));
}

int* slot_of_index(int index) { return index < 0 ? nullptr : &pos.pieces[0][0] + index; }

}  // namespace

void copy_position_to(PositionCopy& c) {
    c.position = pos;
    for (int s = 0; s < 120; ++s) c.pieces_index[s] = index_of_slot(pos.pieces_ptr[s]);
    for (int i = 0; i < HISTORY_SIZE; ++i) c.captured_index[i] = index_of_slot(pos.game_moves[i].captured_slot);
}

void set_position_from(const PositionCopy& c) {
    pos = c.position;
    for (int s = 0; s < 120; ++s) pos.pieces_ptr[s] = slot_of_index(c.pieces_index[s]);
    for (int i = 0; i < HISTORY_SIZE; ++i) pos.game_moves[i].captured_slot = slot_of_index(c.captured_index[i]);
}
