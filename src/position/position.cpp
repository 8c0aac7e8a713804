// Constant tables, the global position and the piece-list rebuild.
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
THREAD_OWNED Move game_moves[HISTORY_SIZE];
THREAD_OWNED int repeats;
THREAD_OWNED int game_phase;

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
