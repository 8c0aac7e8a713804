// Material, piece-square tables and the pawn, rook, queen and king terms,
// weighted by the game phase of the side to move.
#include "eval/eval.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "eval/piece_square.h"
#include "frontend/platform.h"
#include "position/position.h"
#include "uci/timeman.h"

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

// Pawn-structure cache. The pawn terms of both colours depend only on where
// the pawns stand and on the phase, so they are kept per placement and
// phase. The placement is compared in full (one bit per square and colour),
// so a cached entry always holds what building the tables and summing the
// terms would give. Beside the terms an entry keeps what the rook and king
// terms ask of the pawns: the files each colour has pawns on, and the shield
// terms for the square each king stood on last.
struct PawnEntry {
    uint64_t pawns[2];
    int16_t score[2];
    uint8_t phase_tag;         // phase + 1; 0 in an entry never filled
    uint8_t files[2];          // bit f - 1 set: the colour has a pawn on file f
    uint8_t shield_king[2];    // square bit + 1 of the king whose shield terms are kept, 0 for none
    int16_t shield[2];
};
static_assert(sizeof(PawnEntry) == 32, "two pawn entries to a cache line");
constexpr int PAWN_CACHE_SIZE = 65536;  // a power of two; 2 MiB
// Nearly every node reads the cache at random: prepare_pawn_cache moves it
// onto large pages where the system has them. Until then, and where it has
// none, the main thread's cache is this array; every other searching thread
// has a cache of its own (take_own_pawn_cache).
alignas(64) PawnEntry plain_pawn_cache[PAWN_CACHE_SIZE];
// Where the calling thread's own cache came from, for its release.
enum class CacheBlock { PLAIN_ARRAY, LARGE_PAGES, HEAP };
static_assert(sizeof plain_pawn_cache % LARGE_PAGE_BYTES == 0, "whole large pages");

// What the evaluation keeps for one thread (evaluation, below).
struct ThreadEvaluation {
    // The thread's pawn cache, where it came from (for its release), and the
    // entry of the running evaluate.
    PawnEntry* pawn_cache = plain_pawn_cache;
    CacheBlock pawn_cache_block = CacheBlock::PLAIN_ARRAY;
    PawnEntry* pawn_entry = &plain_pawn_cache[0];
    // The thread reads the repetition rule as the main thread published it
    // (repetition_rule_holds).
    bool repetition_rule_published_only = false;
    // Working tables of the pawn terms, built when a pawn placement is scored
    // afresh (a miss of the pawn cache): pawns of each colour per file, and
    // the absolute rank of each colour's least advanced pawn per file (rank 2
    // for black and 7 for white where the file has none). Files 0 and 9 stay
    // empty.
    int pawn_count[2][10];
    int rear_pawn_rank[2][10];
};
THREAD_OWNED ThreadEvaluation evaluation{};

// The pawn placement and the phase pick a pair of entries sharing a cache
// line, either of which may hold them: two placements whose lines collide
// are both kept.
inline uint32_t pawn_line_index(uint64_t white, uint64_t black, int phase) {
    const uint64_t mix = (white ^ (black * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(phase)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<uint32_t>(mix >> 40) & (PAWN_CACHE_SIZE - 2);
}

// The squares of each file (1 to 8) as square_bit sets; files 0 and 9 are empty.
constexpr std::array<uint64_t, 10> file_bits = [] {
    std::array<uint64_t, 10> t{};
    for (int f = 1; f <= 8; ++f) t[f] = uint64_t{0x0101010101010101} << (f - 1);
    return t;
}();

// The squares of each colour's seventh rank.
constexpr uint64_t seventh_rank_bits[2] = {uint64_t{0xFF} << 8, uint64_t{0xFF} << 48};

constexpr uint64_t FILE_A_BITS = 0x0101010101010101;

// The number of squares in a set that holds only a few.
constexpr int bit_count(uint64_t squares) {
    int n = 0;
    for (; squares != 0; squares &= squares - 1) ++n;
    return n;
}

// Bit f - 1 set for each file f holding one of the squares.
constexpr int files_of(uint64_t squares) {
    squares |= squares >> 32;
    squares |= squares >> 16;
    squares |= squares >> 8;
    return static_cast<int>(squares & 0xFF);
}

bool own_piece_on(int s, int c) {
    const int v = pos.board[s];
    return v != EMPTY && v != OFF_BOARD && color_of(v) == c;
}

int pawn_terms(int c, int f, int rr, int phase) {
    const int other = c ^ 1;
    const auto rel = [c](int absolute_rank) { return relative_rank[c][absolute_rank]; };
    const int table_value = pawn_table[8 - rr][f - 1];
    int sum = 100 + table_value;

    const bool backward =
        rr < rel(evaluation.rear_pawn_rank[c][f + 1]) && rr < rel(evaluation.rear_pawn_rank[c][f - 1]);
    bool isolated = false;
    if (backward) {
        if (!(phase == OPENING && rr == 2)) sum += backward_weight[phase];
        isolated = evaluation.pawn_count[c][f + 1] == 0 && evaluation.pawn_count[c][f - 1] == 0;
        if (isolated) sum += isolated_weight[phase];
    }
    if (evaluation.pawn_count[other][f] == 0) {
        if (backward) sum -= 4;
        if (isolated) sum -= 8;
    }
    if (evaluation.pawn_count[c][f] > 1) sum += (evaluation.pawn_count[c][f] - 1) * doubled_weight[phase];

    if (evaluation.pawn_count[other][f] == 0 && rr >= rel(evaluation.rear_pawn_rank[other][f - 1]) &&
        rr >= rel(evaluation.rear_pawn_rank[other][f + 1])) {
        sum += passed_factor[phase] * table_value;
        if (!isolated) {
            const int own = rel(evaluation.rear_pawn_rank[c][f]);
            if (own - rel(evaluation.rear_pawn_rank[c][f + 1]) == 1 ||
                own - rel(evaluation.rear_pawn_rank[c][f - 1]) == 1)
                sum += supported_passed_weight[phase];
        }
    }
    return sum;
}

// The shield term of one file for a king on relative rank rr, by the
// relative rank q of the least advanced own pawn on the file (9: no pawn),
// and by phase (the end game has no king terms). The rear pawn rank of a
// file starts at relative rank 7 and only moves down, so a pawn on its last
// rank (a set-up may hold one) counts as on 7.
constexpr auto shield_file_terms = [] {
    std::array<std::array<std::array<int8_t, 9>, 10>, 2> t{};
    for (int phase : {OPENING, MIDDLE_GAME})
        for (int q = 1; q <= 9; ++q)
            for (int rr = 1; rr <= 8; ++rr) {
                const int rear = q < 7 ? q : 7;
                t[phase][q][rr] = static_cast<int8_t>(q != 9 && rear > rr ? (rear - rr - 1) * shield_distance_weight[phase]
                                                                          : shield_missing_weight[phase]);
            }
    return t;
}();

// The shield of a king of colour c on file f and relative rank rr, from
// c's pawns: on each of the files f, f + 1 and f - 1 the least advanced pawn
// must stand ahead of the king, and pays for each rank it stands further
// away than the next. Black's pawns are read mirrored (ranks 8 to 1 as 1 to
// 8), so that for both colours the least advanced pawn of a file is its
// lowest square and its rank is the relative rank.
int shield_terms(uint64_t own_pawns, int c, int f, int rr, int phase) {
    const uint64_t pawns = c == WHITE ? own_pawns : __builtin_bswap64(own_pawns);
    const auto& terms = shield_file_terms[phase];
    int sum = 0;
    for (int ff : {f, f + 1, f - 1}) {
        const int q = std::countr_zero(pawns & file_bits[ff]) / 8 + 1;  // 9 for an empty file
        sum += terms[q][rr];
    }
    return sum;
}

// King table values by colour and square bit (the opening and middle-game
// table read by relative rank), and the end-game table by square bit.
constexpr auto king_values = [] {
    std::array<std::array<int, 64>, 2> t{};
    for (int c : {BLACK, WHITE})
        for (int bit = 0; bit < 64; ++bit) t[c][bit] = king_table[8 - relative_rank[c][bit / 8 + 1]][bit % 8];
    return t;
}();
constexpr auto king_end_values = [] {
    std::array<int, 64> t{};
    for (int bit = 0; bit < 64; ++bit) t[bit] = at(king_end_table, bit % 8 + 1, bit / 8 + 1);
    return t;
}();

// The terms of a king of colour c on square bit `bit`. The shield terms
// depend on the pawns, the phase and the king's square only, so the pawn
// entry of the running evaluate keeps them for the square the king stood
// on last.
[[gnu::always_inline]] inline int king_terms(int c, int bit, int phase) {
    if (phase == END_GAME) return king_end_values[bit];
    int sum = king_values[c][bit];
    const int s = pos.castle_status[pos.game_ply];
    if ((s & castled_mask[c]) != 0)
        sum += castled_weight[phase];
    else if ((s & castle_keep_mask[c]) == 0)
        sum += cannot_castle_weight[phase];
    PawnEntry& e = *evaluation.pawn_entry;
    if (e.shield_king[c] != bit + 1) {
        e.shield_king[c] = static_cast<uint8_t>(bit + 1);
        e.shield[c] = static_cast<int16_t>(shield_terms(e.pawns[c], c, bit % 8 + 1, relative_rank[c][bit / 8 + 1], phase));
    }
    return sum + e.shield[c];
}

// The queen's term beside its material, in the opening only: the queen has
// left its home square while a minor piece has not left its own.
[[gnu::always_inline]] inline int queen_terms(int c) {
    // home[f]: moved of file f's first-rank square
    const int* home = &pos.moved[square_of(1, relative_rank[c][1])] - 1;
    if (home[4] == 0) return 0;
    return home[2] == 0 || home[3] == 0 || home[6] == 0 || home[7] == 0 ? -8 : 0;
}

// Opening: a centre pawn still at home behind one of its own pieces.
[[gnu::always_inline]] inline int blocked_centre_pawns(int c) {
    const int home_rank = relative_rank[c][2];
    const int front_rank = relative_rank[c][3];
    int sum = 0;
    if (pos.moved[square_of(4, home_rank)] == 0 && own_piece_on(square_of(4, front_rank), c)) sum -= 16;
    if (pos.moved[square_of(5, home_rank)] == 0 && own_piece_on(square_of(5, front_rank), c)) sum -= 16;
    return sum;
}

void build_pawn_tables(const uint64_t (&pawns)[2]) {
    for (int f = 0; f < 10; ++f) {
        evaluation.pawn_count[BLACK][f] = evaluation.pawn_count[WHITE][f] = 0;
        evaluation.rear_pawn_rank[BLACK][f] = 2;
        evaluation.rear_pawn_rank[WHITE][f] = 7;
    }
    for (int c : {BLACK, WHITE})
        for (uint64_t bits = pawns[c]; bits != 0; bits &= bits - 1) {
            const int s = bit_square[std::countr_zero(bits)];
            const int f = square_file[s];
            const int r = square_rank[s];
            ++evaluation.pawn_count[c][f];
            if (relative_rank[c][r] < relative_rank[c][evaluation.rear_pawn_rank[c][f]])
                evaluation.rear_pawn_rank[c][f] = r;
        }
}

int pawn_sum(uint64_t pawns, int c, int phase) {
    int sum = 0;
    for (uint64_t bits = pawns; bits != 0; bits &= bits - 1) {
        const int s = bit_square[std::countr_zero(bits)];
        sum += pawn_terms(c, square_file[s], relative_rank[c][square_rank[s]], phase);
    }
    return sum;
}

// Points pawn_entry at the entry of the current pawn placement and phase,
// scoring the placement when it is not cached.
[[gnu::always_inline]] inline void find_pawn_structure(int phase) {
    const uint64_t white = pos.piece_bits[make_piece(WHITE, PAWN)];
    const uint64_t black = pos.piece_bits[make_piece(BLACK, PAWN)];
    PawnEntry* const pair = &evaluation.pawn_cache[pawn_line_index(white, black, phase)];
    const auto holds = [&](const PawnEntry& x) {
        return x.phase_tag == phase + 1 && x.pawns[WHITE] == white && x.pawns[BLACK] == black;
    };
    if (holds(pair[0])) {
        evaluation.pawn_entry = &pair[0];
        return;
    }
    if (holds(pair[1])) {
        evaluation.pawn_entry = &pair[1];
        return;
    }
    // The newest placement goes first, the one it displaces second.
    pair[1] = pair[0];
    PawnEntry& e = pair[0];
    evaluation.pawn_entry = &e;
    e.pawns[WHITE] = white;
    e.pawns[BLACK] = black;
    e.phase_tag = static_cast<uint8_t>(phase + 1);
    build_pawn_tables(e.pawns);
    e.score[WHITE] = static_cast<int16_t>(pawn_sum(white, WHITE, phase));
    e.score[BLACK] = static_cast<int16_t>(pawn_sum(black, BLACK, phase));
    e.files[WHITE] = static_cast<uint8_t>(files_of(white));
    e.files[BLACK] = static_cast<uint8_t>(files_of(black));
    e.shield_king[WHITE] = e.shield_king[BLACK] = 0;
}

// True when a piece has left (or the set-up left empty) at least three of
// the squares b to g of colour c's first rank.
[[gnu::always_inline]] inline bool three_home_squares_left(int c) {
    // home[f]: moved of file f's first-rank square
    const int* home = &pos.moved[square_of(1, relative_rank[c][1])] - 1;
    const int left = (home[2] != 0) + (home[3] != 0) + (home[4] != 0) + (home[5] != 0) + (home[6] != 0) + (home[7] != 0);
    return left >= 3;
}

// game_phase_of, inline in evaluate.
[[gnu::always_inline]] inline int phase_of(int c) {
    if (pos.piece_count < 5) return END_GAME;
    const int s = pos.castle_status[pos.game_ply];
    if ((s & castled_mask[c]) != 0) return MIDDLE_GAME;
    if ((s & castle_keep_mask[c]) == 0 && three_home_squares_left(c)) return MIDDLE_GAME;
    if (pos.game_ply > 20) return MIDDLE_GAME;
    return OPENING;
}

}  // namespace

int game_phase_of(int c) { return phase_of(c); }

namespace {

// One colour's terms (evaluate takes the difference of the two sides), and
// where each is computed:
//   material        pawns: the 100 in pawn_terms; knights, bishops, rooks and
//                   queens: piece_square_sum (values of piece_square.h, summed
//                   by build_piece_lists, make_move and unmake_move); kings 0.
//   piece squares   pawns: pawn_table in pawn_terms; knights and bishops:
//                   piece_square_sum; rooks and queens: none; kings:
//                   king_values or king_end_values in king_terms.
//   pawn terms      backward, isolated, doubled, passed, supported passed:
//                   pawn_terms, summed per colour into the pawn entry by
//                   find_pawn_structure (cached per pawn placement and phase).
//   rook terms      seventh rank, open and half-open file: below, from the
//                   rooks' squares and the pawn entry's files.
//   queen term      queen_terms, in the opening.
//   king terms      castled or no longer able to castle: king_terms; the pawn
//                   shield: shield_terms, kept in the pawn entry per king
//                   square.
//   blocked centre pawns: blocked_centre_pawns, in the opening.
//   end-game trading and repetition rules: evaluate, on the difference.
// It reads the pawn entry of the phase it is given, which
// find_pawn_structure must have found first (start_evaluation does both).
// The pawns come from the pawn cache, the knights, bishops and the material
// of rooks and queens from the sum the position keeps; only the rooks,
// queens and kings are visited, for their terms beyond that.
[[gnu::always_inline]] inline int side_terms(int c, int phase) {
    const int other = c ^ 1;
    const PawnEntry& e = *evaluation.pawn_entry;
    int sum = e.score[c] + pos.piece_square_sum[c];
    const uint64_t* bits = &pos.piece_bits[make_piece(c, EMPTY)];  // bits[type]: c's pieces of that type
    // A rook on a file without own pawns: 8 when the file is open, 4 when
    // only the other side has pawns on it. The files are spread over every
    // rank to pick out the rooks standing on them.
    if (const uint64_t rooks = bits[ROOK]) {
        const uint64_t no_own_pawn = rooks & uint64_t{static_cast<uint8_t>(~e.files[c])} * FILE_A_BITS;
        const uint64_t open = no_own_pawn & uint64_t{static_cast<uint8_t>(~e.files[other])} * FILE_A_BITS;
        sum += 4 * bit_count(no_own_pawn) + 4 * bit_count(open) +
               rook_seventh_weight[phase] * bit_count(rooks & seventh_rank_bits[c]);
    }
    if (phase == OPENING) {
        uint64_t queens = bits[QUEEN];
        if (queens != 0) {
            const int term = queen_terms(c);
            for (; queens != 0; queens &= queens - 1) sum += term;
        }
        sum += blocked_centre_pawns(c);
    }
    // The set-up holds one king of each colour, and the king is never taken.
    sum += king_terms(c, std::countr_zero(square_bit[pos.king_square[c]]), phase);
    return sum;
}

// The phase of the side to move, and the pawn entry of the pawns and that phase.
[[gnu::always_inline]] inline void start_evaluation() {
    // The phase reads castling, moves and piece count only, not the pawn tables.
    pos.game_phase = phase_of(pos.active_color);
    find_pawn_structure(pos.game_phase);
}

// The clocks' part of the repetition rule: the opponent of the engine has
// time to spare, so a winning side avoids repeating.
bool opponent_has_time() {
    const int64_t opponent = computer_color == WHITE ? int64_t{btime} + 6 * int64_t{binc}
                                                     : int64_t{wtime} + 6 * int64_t{winc};
    return opponent > 6 * int64_t{time_plan.base_time} || search_limits.movestogo > 4;
}

// The clocks belong to the main thread, which may change them during a
// search ("ponderhit"): the other searching threads read the rule as the
// main thread last published it.
std::atomic<bool> published_repetition_rule{false};

bool repetition_rule_holds() {
    if (evaluation.repetition_rule_published_only) return published_repetition_rule.load(std::memory_order_relaxed);
    return opponent_has_time();
}

}  // namespace

// The block lasts as long as the program. A cache left behind loses nothing
// but time: every entry holds what scoring its placement afresh gives.
void prepare_pawn_cache() {
    if (evaluation.pawn_cache != plain_pawn_cache) return;
    if (void* block = map_large_pages(sizeof plain_pawn_cache)) {
        evaluation.pawn_cache = static_cast<PawnEntry*>(block);
        evaluation.pawn_cache_block = CacheBlock::LARGE_PAGES;
        evaluation.pawn_entry = &evaluation.pawn_cache[0];
    }
}

bool take_own_pawn_cache() {
    void* block = map_large_pages(sizeof plain_pawn_cache);
    evaluation.pawn_cache_block = CacheBlock::LARGE_PAGES;
    if (!block) {
        block = std::calloc(PAWN_CACHE_SIZE, sizeof(PawnEntry));
        evaluation.pawn_cache_block = CacheBlock::HEAP;
    }
    if (!block) {
        evaluation.pawn_cache_block = CacheBlock::PLAIN_ARRAY;
        return false;
    }
    evaluation.pawn_cache = static_cast<PawnEntry*>(block);
    evaluation.pawn_entry = &evaluation.pawn_cache[0];
    return true;
}

void release_own_pawn_cache() {
    if (evaluation.pawn_cache_block == CacheBlock::LARGE_PAGES)
        unmap_large_pages(evaluation.pawn_cache, sizeof plain_pawn_cache);
    if (evaluation.pawn_cache_block == CacheBlock::HEAP) std::free(evaluation.pawn_cache);
    evaluation.pawn_cache_block = CacheBlock::PLAIN_ARRAY;
    evaluation.pawn_cache = plain_pawn_cache;
    evaluation.pawn_entry = &plain_pawn_cache[0];
}

int evaluate_side(int c) {
    start_evaluation();
    return side_terms(c, pos.game_phase);
}

int evaluate() {
    start_evaluation();
    int v = side_terms(pos.active_color, pos.game_phase) - side_terms(pos.active_color ^ 1, pos.game_phase);

    if (pos.game_phase == END_GAME && pos.piece_count < pos.start_piece_count) {
        if (v > 200) v += 16;
        if (v < 150) v -= 8;
    }
    // Without a repetition the rule takes nothing off: its clocks are not read.
    if (v > 150 && pos.repeats != 0 && repetition_rule_holds()) v -= 16 * pos.repeats;
    return v;
}

void publish_repetition_rule() {
    published_repetition_rule.store(opponent_has_time(), std::memory_order_relaxed);
}

void read_published_repetition_rule() { evaluation.repetition_rule_published_only = true; }
