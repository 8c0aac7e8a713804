// Constant tables, the global position and the piece-list rebuild.
#include "eval/piece_square.h"
#include "position/position.h"

int board[120];
int moved[120];
int* pieces_ptr[120];
int pieces[2][17];
int pieces_number[2];
int king_square[2];
uint64_t piece_bits[16];
uint64_t off_board_bits;
int piece_square_sum[2];
int piece_count;
int start_piece_count;
int active_color = WHITE;
int computer_color = BLACK;
int result;
int game_ply;
int search_ply;
int castle_status[HISTORY_SIZE];
int ep_square[HISTORY_SIZE];
int halfmove;
int fullmove = 1;
int halfmove_stack[HISTORY_SIZE];
int halfmove_before[HISTORY_SIZE];
uint64_t h_position;
uint64_t h_position_history[HISTORY_SIZE];
Move game_moves[HISTORY_SIZE];
int repeats;
int game_phase;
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
