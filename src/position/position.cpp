// Constant tables, the global position, the piece-list rebuild and the
// copy of the position for another thread.
#include <cstddef>
#include <cstdint>

#include "eval/piece_square.h"
#include "position/position.h"

THREAD_OWNED int board[120];
THREAD_OWNED int moved[120];
THREAD_OWNED int* pieces_ptr[120];
THREAD_OWNED int pieces[2][17];
THREAD_OWNED int pieces_number[2];
THREAD_OWNED int king_square[2];
THREAD_OWNED uint64_t piece_bits[16];
THREAD_OWNED uint64_t off_board_bits;
THREAD_OWNED int piece_square_sum[2];
THREAD_OWNED int piece_count;
THREAD_OWNED int start_piece_count;
THREAD_OWNED int active_color = WHITE;
int computer_color = BLACK;
int result;
THREAD_OWNED int game_ply;
THREAD_OWNED int search_ply;
THREAD_OWNED int castle_status[HISTORY_SIZE];
THREAD_OWNED int ep_square[HISTORY_SIZE];
THREAD_OWNED int halfmove;
THREAD_OWNED int fullmove = 1;
THREAD_OWNED int halfmove_stack[HISTORY_SIZE];
THREAD_OWNED int halfmove_before[HISTORY_SIZE];
THREAD_OWNED uint64_t h_position;
THREAD_OWNED uint64_t h_position_history[HISTORY_SIZE];
THREAD_OWNED Move game_moves[HISTORY_SIZE] = {};
THREAD_OWNED int repeats;
THREAD_OWNED int game_phase;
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
    pieces_number[BLACK] = 0;
    pieces_number[WHITE] = 0;
    for (uint64_t& bits : piece_bits) bits = 0;
    off_board_bits = 0;
    piece_square_sum[BLACK] = 0;
    piece_square_sum[WHITE] = 0;
    for (int rank = 1; rank <= 8; ++rank) {
        for (int file = 1; file <= 8; ++file) {
            const int s = square_of(file, rank);
            const int p = board[s];
            if (p == EMPTY) {
                moved[s] = 1;
            } else if (p == OFF_BOARD) {
                off_board_bits |= square_bit[s];
            } else {
                const int c = color_of(p);
                // A set-up position never holds more than 16 pieces of a colour
                // (the FEN reader refuses such placements); stay inside the list.
                if (pieces_number[c] >= MAX_LIST_PIECES) continue;
                int* entry = &pieces[c][++pieces_number[c]];
                *entry = s;
                pieces_ptr[s] = entry;
                piece_bits[p] |= square_bit[s];
                piece_square_sum[c] += piece_square_value[p][s];
            }
        }
    }
}

namespace {

// A pointer of pieces_ptr or of a game move may be stale (an empty square)
// or null: it is compared as an address, not as a pointer into the lists.
int index_of_slot(const int* slot) {
    const auto first = reinterpret_cast<uintptr_t>(&pieces[0][0]);
    const auto at = reinterpret_cast<uintptr_t>(slot);
    if (at < first || at >= first + sizeof pieces) return -1;
    return static_cast<int>((at - first) / sizeof(int));
}

int* slot_of_index(int index) { return index < 0 ? nullptr : &pieces[0][0] + index; }

template <typename T, size_t N>
void copy_array(T (&to)[N], const T (&from)[N]) {
    for (size_t i = 0; i < N; ++i) to[i] = from[i];
}

}  // namespace

void copy_position_to(PositionCopy& c) {
    copy_array(c.board, board);
    copy_array(c.moved, moved);
    for (int s = 0; s < 120; ++s) c.pieces_index[s] = index_of_slot(pieces_ptr[s]);
    for (int colour = 0; colour < 2; ++colour) copy_array(c.pieces[colour], pieces[colour]);
    copy_array(c.pieces_number, pieces_number);
    copy_array(c.king_square, king_square);
    copy_array(c.piece_bits, piece_bits);
    c.off_board_bits = off_board_bits;
    copy_array(c.piece_square_sum, piece_square_sum);
    c.piece_count = piece_count;
    c.start_piece_count = start_piece_count;
    c.active_color = active_color;
    c.game_ply = game_ply;
    c.search_ply = search_ply;
    copy_array(c.castle_status, castle_status);
    copy_array(c.ep_square, ep_square);
    c.halfmove = halfmove;
    c.fullmove = fullmove;
    copy_array(c.halfmove_stack, halfmove_stack);
    copy_array(c.halfmove_before, halfmove_before);
    c.h_position = h_position;
    copy_array(c.h_position_history, h_position_history);
    copy_array(c.game_moves, game_moves);
    for (int i = 0; i < HISTORY_SIZE; ++i) c.captured_index[i] = index_of_slot(game_moves[i].captured_slot);
}

void set_position_from(const PositionCopy& c) {
    copy_array(board, c.board);
    copy_array(moved, c.moved);
    for (int s = 0; s < 120; ++s) pieces_ptr[s] = slot_of_index(c.pieces_index[s]);
    for (int colour = 0; colour < 2; ++colour) copy_array(pieces[colour], c.pieces[colour]);
    copy_array(pieces_number, c.pieces_number);
    copy_array(king_square, c.king_square);
    copy_array(piece_bits, c.piece_bits);
    off_board_bits = c.off_board_bits;
    copy_array(piece_square_sum, c.piece_square_sum);
    piece_count = c.piece_count;
    start_piece_count = c.start_piece_count;
    active_color = c.active_color;
    game_ply = c.game_ply;
    search_ply = c.search_ply;
    copy_array(castle_status, c.castle_status);
    copy_array(ep_square, c.ep_square);
    halfmove = c.halfmove;
    fullmove = c.fullmove;
    copy_array(halfmove_stack, c.halfmove_stack);
    copy_array(halfmove_before, c.halfmove_before);
    h_position = c.h_position;
    copy_array(h_position_history, c.h_position_history);
    copy_array(game_moves, c.game_moves);
    for (int i = 0; i < HISTORY_SIZE; ++i) game_moves[i].captured_slot = slot_of_index(c.captured_index[i]);
}
