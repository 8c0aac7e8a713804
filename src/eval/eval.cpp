// Material, piece-square tables and the pawn, rook, queen and king terms,
// weighted by the game phase of the side to move.
#include "eval/eval.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "eval/piece_square.h"
#include "position/position.h"
#include "uci/timeman.h"

int pawn_count[2][10];
int rear_pawn_rank[2][10];

namespace {

// Tables written as on a board, rank 8 first; read with table[8 - rank][file - 1].
using SquareTable = int[8][8];

constexpr SquareTable king_table = {
    {-24, -24, -28, -28, -28, -28, -24, -24}, {-20, -20, -24, -24, -24, -24, -20, -20},
    {-16, -16, -20, -20, -20, -20, -16, -16}, {-12, -12, -16, -16, -16, -16, -12, -12},
    {-8, -8, -12, -12, -12, -12, -8, -8},     {-4, -4, -8, -8, -8, -8, -4, -4},
    {-2, -2, -4, -4, -4, -4, -2, -2},         {4, 12, 6, 0, 0, 8, 12, 4},
};

constexpr SquareTable king_end_table = {
    {-8, -4, -2, 0, 0, -2, -4, -8}, {-4, 0, 2, 2, 2, 2, 0, -4},   {-2, 2, 8, 8, 8, 8, 2, -2},
    {0, 2, 8, 12, 12, 8, 2, 0},     {0, 2, 8, 12, 12, 8, 2, 0},   {-2, 2, 8, 8, 8, 8, 2, -2},
    {-4, 0, 2, 2, 2, 2, 0, -4},     {-8, -4, -2, 0, 0, -2, -4, -8},
};

constexpr SquareTable pawn_table = {
    {0, 0, 0, 0, 0, 0, 0, 0},     {5, 10, 15, 20, 20, 15, 10, 5}, {4, 8, 12, 16, 16, 12, 8, 4},
    {3, 6, 9, 12, 12, 9, 6, 3},   {2, 4, 6, 8, 8, 6, 4, 2},       {1, 2, 3, 4, 4, 3, 2, 1},
    {0, 0, 0, -4, -4, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr int at(const SquareTable& t, int file, int rank) { return t[8 - rank][file - 1]; }

// Phase-dependent weights, by OPENING, MIDDLE_GAME, END_GAME.
constexpr int backward_weight[3] = {-2, -4, -6};
constexpr int isolated_weight[3] = {-2, -4, -6};
constexpr int doubled_weight[3] = {-1, -2, -4};
constexpr int passed_factor[3] = {2, 4, 6};
constexpr int supported_passed_weight[3] = {4, 8, 12};
constexpr int rook_seventh_weight[3] = {4, 8, 12};
constexpr int castled_weight[3] = {16, 24, 0};
constexpr int cannot_castle_weight[3] = {-4, -8, 0};
constexpr int shield_distance_weight[3] = {-4, -8, 0};
constexpr int shield_missing_weight[3] = {-8, -16, 0};

// Pawn-structure cache. The pawn tables and the pawn terms of both colours
// depend only on where the pawns stand (and the terms on the phase too), so
// they are kept per placement. The placement is compared in full (one bit
// per square and colour), so a cached entry always holds what building the
// tables and summing the terms would give. An entry is valid once filled.
// The tables are stored as the globals are laid out, so that a hit is one copy.
struct PawnTables {
    int count[2][10];
    int rear_rank[2][10];
};
struct PawnEntry {
    uint64_t pawns[2];
    bool valid;
    int phase;
    int score[2];
    PawnTables tables;
    // The king shield terms of one king square per colour (0: none yet).
    int shield_square[2];
    int shield[2];
};
constexpr int PAWN_CACHE_SIZE = 16384;  // a power of two; keeps the peak size within 40 MiB
PawnEntry pawn_cache[PAWN_CACHE_SIZE];

// Pawn terms of each colour in the position of the running evaluate, and
// the entry they came from.
int pawn_score[2];
PawnEntry* pawn_entry = nullptr;

bool own_piece_on(int s, int c) {
    const int v = board[s];
    return v != EMPTY && v != OFF_BOARD && color_of(v) == c;
}

int pawn_terms(int c, int f, int rr, int phase) {
    const int other = c ^ 1;
    const auto rel = [c](int absolute_rank) { return relative_rank[c][absolute_rank]; };
    const int table_value = pawn_table[8 - rr][f - 1];
    int sum = 100 + table_value;

    const bool backward = rr < rel(rear_pawn_rank[c][f + 1]) && rr < rel(rear_pawn_rank[c][f - 1]);
    bool isolated = false;
    if (backward) {
        if (!(phase == OPENING && rr == 2)) sum += backward_weight[phase];
        isolated = pawn_count[c][f + 1] == 0 && pawn_count[c][f - 1] == 0;
        if (isolated) sum += isolated_weight[phase];
    }
    if (pawn_count[other][f] == 0) {
        if (backward) sum -= 4;
        if (isolated) sum -= 8;
    }
    if (pawn_count[c][f] > 1) sum += (pawn_count[c][f] - 1) * doubled_weight[phase];

    if (pawn_count[other][f] == 0 && rr >= rel(rear_pawn_rank[other][f - 1]) &&
        rr >= rel(rear_pawn_rank[other][f + 1])) {
        sum += passed_factor[phase] * table_value;
        if (!isolated) {
            const int own = rel(rear_pawn_rank[c][f]);
            if (own - rel(rear_pawn_rank[c][f + 1]) == 1 || own - rel(rear_pawn_rank[c][f - 1]) == 1)
                sum += supported_passed_weight[phase];
        }
    }
    return sum;
}

int shield_terms(int c, int f, int rr, int phase) {
    int sum = 0;
    for (int ff : {f, f + 1, f - 1}) {
        const int q = relative_rank[c][rear_pawn_rank[c][ff]];
        if (pawn_count[c][ff] > 0 && q > rr)
            sum += (q - rr - 1) * shield_distance_weight[phase];
        else
            sum += shield_missing_weight[phase];
    }
    return sum;
}

// The shield terms depend on the pawns, the phase and the king's square
// only, so the pawn entry of the running evaluate keeps them for the square
// the king stood on last.
int king_shield(int c, int king_at, int f, int rr, int phase) {
    PawnEntry* e = pawn_entry;
    if (e == nullptr || e->phase != phase) return shield_terms(c, f, rr, phase);
    if (e->shield_square[c] != king_at) {
        e->shield_square[c] = king_at;
        e->shield[c] = shield_terms(c, f, rr, phase);
    }
    return e->shield[c];
}

int king_terms(int c, int f, int r, int rr, int phase) {
    if (phase == END_GAME) return at(king_end_table, f, r);
    int sum = king_table[8 - rr][f - 1];
    const int s = castle_status[game_ply];
    if ((s & castled_mask[c]) != 0)
        sum += castled_weight[phase];
    else if ((s & castle_keep_mask[c]) == 0)
        sum += cannot_castle_weight[phase];
    return sum + king_shield(c, square_of(f, r), f, rr, phase);
}

// The queen's term beside its material, in the opening only.
int queen_terms(int c) {
    const int home_rank = relative_rank[c][1];
    if (moved[square_of(4, home_rank)] == 0) return 0;
    for (int file : {2, 3, 6, 7})
        if (moved[square_of(file, home_rank)] == 0) return -8;
    return 0;
}

// Opening: a centre pawn still at home behind one of its own pieces.
int blocked_centre_pawns(int c) {
    int sum = 0;
    const int home_rank = relative_rank[c][2];
    const int front_rank = relative_rank[c][3];
    for (int file : {4, 5})
        if (moved[square_of(file, home_rank)] == 0 && own_piece_on(square_of(file, front_rank), c)) sum -= 16;
    return sum;
}

void build_pawn_tables() {
    for (int f = 0; f < 10; ++f) {
        pawn_count[BLACK][f] = pawn_count[WHITE][f] = 0;
        rear_pawn_rank[BLACK][f] = 2;
        rear_pawn_rank[WHITE][f] = 7;
    }
    for (int c : {BLACK, WHITE})
        for (int k = 1; k <= pieces_number[c]; ++k) {
            const int s = pieces[c][k];
            if (s == 0 || type_of(board[s]) != PAWN) continue;
            const int f = square_file[s];
            const int r = square_rank[s];
            ++pawn_count[c][f];
            if (relative_rank[c][r] < relative_rank[c][rear_pawn_rank[c][f]]) rear_pawn_rank[c][f] = r;
        }
}

int pawn_sum(int c, int phase) {
    int sum = 0;
    for (int k = 1; k <= pieces_number[c]; ++k) {
        const int s = pieces[c][k];
        if (s == 0 || type_of(board[s]) != PAWN) continue;
        sum += pawn_terms(c, square_file[s], relative_rank[c][square_rank[s]], phase);
    }
    return sum;
}

// Sets pawn_count, rear_pawn_rank and pawn_score for the current position.
void find_pawn_structure(int phase) {
    const uint64_t white = piece_bits[make_piece(WHITE, PAWN)];
    const uint64_t black = piece_bits[make_piece(BLACK, PAWN)];
    const uint64_t mix = (white ^ (black * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(phase)) * 0xBF58476D1CE4E5B9ull;
    PawnEntry& e = pawn_cache[(mix >> 40) & (PAWN_CACHE_SIZE - 1)];
    if (e.valid && e.pawns[WHITE] == white && e.pawns[BLACK] == black && e.phase == phase) {
        std::memcpy(pawn_count, e.tables.count, sizeof pawn_count);
        std::memcpy(rear_pawn_rank, e.tables.rear_rank, sizeof rear_pawn_rank);
    } else {
        build_pawn_tables();
        e.valid = true;
        e.pawns[WHITE] = white;
        e.pawns[BLACK] = black;
        e.phase = phase;
        std::memcpy(e.tables.count, pawn_count, sizeof pawn_count);
        std::memcpy(e.tables.rear_rank, rear_pawn_rank, sizeof rear_pawn_rank);
        e.score[WHITE] = pawn_sum(WHITE, phase);
        e.score[BLACK] = pawn_sum(BLACK, phase);
        e.shield_square[WHITE] = e.shield_square[BLACK] = 0;
    }
    pawn_entry = &e;
    pawn_score[WHITE] = e.score[WHITE];
    pawn_score[BLACK] = e.score[BLACK];
}

// Squares b to g of colour c's first rank that a piece has left (or that were empty at set-up).
int home_squares_left(int c) {
    const int home_rank = relative_rank[c][1];
    int left = 0;
    for (int file = 2; file <= 7; ++file)
        if (moved[square_of(file, home_rank)] != 0) ++left;
    return left;
}

}  // namespace

int game_phase_of(int c) {
    if (piece_count < 5) return END_GAME;
    const int s = castle_status[game_ply];
    if ((s & castled_mask[c]) != 0) return MIDDLE_GAME;
    if ((s & castle_keep_mask[c]) == 0 && home_squares_left(c) >= 3) return MIDDLE_GAME;
    if (game_ply > 20) return MIDDLE_GAME;
    return OPENING;
}

// One colour's terms, and where each is computed:
//   material        pawns: the 100 in pawn_terms; knights, bishops, rooks and
//                   queens: piece_square_sum (values of piece_square.h, summed
//                   by build_piece_lists, make_move and unmake_move); kings 0.
//   piece squares   pawns: pawn_table in pawn_terms; knights and bishops:
//                   piece_square_sum; rooks and queens: none; kings:
//                   king_table or king_end_table in king_terms.
//   pawn terms      backward, isolated, doubled, passed, supported passed:
//                   pawn_terms, summed into pawn_score by find_pawn_structure
//                   (cached per pawn placement and phase).
//   rook terms      seventh rank, open and half-open file: the rook loop here.
//   queen term      queen_terms, in the opening.
//   king terms      castled or no longer able to castle: king_terms; the pawn
//                   shield: shield_terms, cached by king_shield.
//   blocked centre pawns: blocked_centre_pawns, in the opening.
//   end-game trading and repetition rules: evaluate, on the difference of
//   the two sides.
// It reads game_phase, pawn_score, pawn_count, rear_pawn_rank and pawn_entry,
// which evaluate sets (find_pawn_structure) before calling it, so it is
// meaningful only inside evaluate.
//
// The pawns come from the pawn cache, the knights, bishops and the material
// of rooks and queens from the sum the position keeps; only the rooks,
// queens and kings are visited, for their terms beyond that.
int evaluate_side(int c) {
    const int phase = game_phase;
    const int other = c ^ 1;
    int sum = pawn_score[c] + piece_square_sum[c];
    for (uint64_t bits = piece_bits[make_piece(c, ROOK)]; bits != 0; bits &= bits - 1) {
        const int s = bit_square[std::countr_zero(bits)];
        const int f = square_file[s];
        if (relative_rank[c][square_rank[s]] == 7) sum += rook_seventh_weight[phase];
        if (pawn_count[c][f] == 0) sum += pawn_count[other][f] == 0 ? 8 : 4;
    }
    if (phase == OPENING) {
        const int queens = std::popcount(piece_bits[make_piece(c, QUEEN)]);
        if (queens != 0) sum += queens * queen_terms(c);
        sum += blocked_centre_pawns(c);
    }
    for (uint64_t bits = piece_bits[make_piece(c, KING)]; bits != 0; bits &= bits - 1) {
        const int s = bit_square[std::countr_zero(bits)];
        const int r = square_rank[s];
        sum += king_terms(c, square_file[s], r, relative_rank[c][r], phase);
    }
    return sum;
}

int evaluate() {
    // The phase reads castling, moves and piece count only, not the pawn tables.
    game_phase = game_phase_of(active_color);
    find_pawn_structure(game_phase);
    int v = evaluate_side(active_color) - evaluate_side(active_color ^ 1);

    if (game_phase == END_GAME && piece_count < start_piece_count) {
        if (v > 200) v += 16;
        if (v < 150) v -= 8;
    }
    if (v > 150) {
        // The opponent's clock: a winning side avoids repeating while it has time.
        const int64_t opponent = computer_color == WHITE ? int64_t{btime} + 6 * int64_t{binc}
                                                         : int64_t{wtime} + 6 * int64_t{winc};
        if (opponent > 6 * int64_t{base_time} || movestogo > 4) v -= 16 * repeats;
    }
    return v;
}
