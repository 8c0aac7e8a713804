// Transposition table: one flat array of 16-byte slots addressed by the low
// bits of the position hash; one position per slot, depth-preferred.
#pragma once

#include <atomic>
#include <cstdint>

#include "position/position.h"

constexpr int TT_AVOID_NULL = 1;
constexpr int TT_EXACT = 2;
constexpr int TT_LOWER = 3;
constexpr int TT_UPPER = 4;
constexpr int MATE_SCORE = 30000;
constexpr int MATE_THRESHOLD = 29936;
constexpr int INFINITY_SCORE = 32000;
// A win the endgame tables prove at search_ply p scores TB_WIN_SCORE - p
// (search/syzygy.h): above every score of the evaluation, below the mates.
constexpr int TB_WIN_SCORE = 20000;
// The tables' wins and losses (beyond TB_WIN_THRESHOLD, up to TB_WIN_SCORE)
// and the mates (beyond MATE_THRESHOLD) are kept in the table relative to
// the position that stores them and read back relative to the root; no
// other score comes near them.
constexpr int TB_WIN_THRESHOLD = TB_WIN_SCORE - MAX_SEARCH_PLY;

// A score above TB_WIN_THRESHOLD (below its negative) that counts plies to
// a table's result or to mate: the common scores fail the first test.
inline int score_from_table(int score) {
    if (score > TB_WIN_THRESHOLD) {
        if (score > MATE_THRESHOLD || score <= TB_WIN_SCORE) score -= pos.search_ply;
    } else if (score < -TB_WIN_THRESHOLD) {
        if (score < -MATE_THRESHOLD || score >= -TB_WIN_SCORE) score += pos.search_ply;
    }
    return score;
}
inline int score_to_table(int score) {
    if (score > TB_WIN_THRESHOLD) {
        if (score > MATE_THRESHOLD || score <= TB_WIN_SCORE) score += pos.search_ply;
    } else if (score < -TB_WIN_THRESHOLD) {
        if (score < -MATE_THRESHOLD || score >= -TB_WIN_SCORE) score -= pos.search_ply;
    }
    return score;
}

// The range of ttable_size announced to GUIs, in the program's megabytes:
// a size of N gives the smallest power of two of slots above N x 16384, so
// 64 gives 2097152 slots (32 MiB). The largest, 32768, is 2^30 slots, 16
// GiB: a new game clears the whole table before the next line is read, and
// 16 GiB take the threads together a second or two; a larger table would
// keep a GUI waiting after each "ucinewgame".
constexpr int TT_MIN_SIZE = 4;
constexpr int TT_MAX_SIZE = 32768;

// What a slot holds: the full key of its position (0: never written), the
// remaining depth, the type, the score and the move's code.
struct TTEntry {
    uint64_t key;
    int8_t depth;
    uint8_t type;
    int16_t score;
    int32_t move;
};

// A slot of the table, 16 bytes. The searching threads write slots without
// a lock: the depth, type, score and move go packed into one 64-bit word,
// and the key is stored folded with that word. A reader that meets a slot
// half written by another thread (one word new, the other old) unfolds a
// key that is not its position's, and uses nothing of the slot.
struct TTSlot {
    std::atomic<uint64_t> folded_key;  // key ^ data
    std::atomic<uint64_t> data;
};
static_assert(sizeof(TTSlot) == 16, "a table slot is 16 bytes");

extern TTSlot* ttable;
extern uint64_t tt_entries;
extern uint64_t tt_mask;

// Allocates the table of ttable_size megabytes (clamped to TT_MIN_SIZE ..
// TT_MAX_SIZE), of tt_entries_for(ttable_size) slots. When the system cannot give that much (the memory is
// refused, or more than it has free), the table takes the largest size it
// can have, halving down to the smallest, and ttable_size is set to it.
// Every page of the table is written before it returns, by the threads of
// the setting `threads` together, so that no search waits for the system
// to give them. False when not even the smallest table can be had.
[[nodiscard]] bool tt_allocate();
void tt_free();
// Zeroes a table that was written, by the threads together (only while no
// search runs).
void tt_clear();
// The slots a table of this many megabytes has: the smallest power of two
// above megabytes x 16384, the megabytes clamped to TT_MIN_SIZE ..
// TT_MAX_SIZE first.
uint64_t tt_entries_for(int megabytes);
// The size in the program's megabytes that the slot count makes (the
// configuration printout's figure): tt_entries / 32768.
inline uint64_t tt_megabytes() { return tt_entries / 32768; }
// Percentage of slots filled since the last clear, by every thread.
uint64_t tt_fill_rate();

inline uint64_t tt_pack(int depth, int type, int score, int move) {
    return uint64_t{static_cast<uint8_t>(depth)} | uint64_t{static_cast<uint8_t>(type)} << 8 |
           uint64_t{static_cast<uint16_t>(score)} << 16 | uint64_t{static_cast<uint32_t>(move)} << 32;
}
inline int tt_depth_of(uint64_t data) { return static_cast<int8_t>(data & 0xFF); }
inline int tt_type_of(uint64_t data) { return static_cast<uint8_t>(data >> 8 & 0xFF); }
inline int tt_score_of(uint64_t data) { return static_cast<int16_t>(data >> 16 & 0xFFFF); }
inline int tt_move_of(uint64_t data) { return static_cast<int32_t>(data >> 32); }

inline TTSlot& tt_slot_of(uint64_t key) { return ttable[static_cast<uint32_t>(key) & tt_mask]; }
// The slot of the current position, read once.
inline TTEntry tt_slot() {
    const TTSlot& s = tt_slot_of(pos.h_position);
    const uint64_t data = s.data.load(std::memory_order_relaxed);
    const uint64_t key = s.folded_key.load(std::memory_order_relaxed) ^ data;
    return {key, static_cast<int8_t>(tt_depth_of(data)), static_cast<uint8_t>(tt_type_of(data)),
            static_cast<int16_t>(tt_score_of(data)), tt_move_of(data)};
}
// Starts loading the slot of the position with this hash into the cache.
inline void tt_prefetch(uint64_t key) { __builtin_prefetch(&tt_slot_of(key)); }

void tt_store(int depth, int type, int score, int move);

struct TTProbe {
    int verdict;
    int score;
    int move;
};

// Inline: every node of the search probes.
inline TTProbe tt_probe(int depth, int alpha, int beta) {
    const TTSlot& slot = tt_slot_of(pos.h_position);
    const uint64_t data = slot.data.load(std::memory_order_relaxed);
    if ((slot.folded_key.load(std::memory_order_relaxed) ^ data) != pos.h_position) return {0, 0, 0};
    const int score = score_from_table(tt_score_of(data));
    const int type = tt_type_of(data);
    const int stored_depth = tt_depth_of(data);
    int verdict = 0;
    if (stored_depth >= depth - 2 && type == TT_UPPER && score < beta) verdict = TT_AVOID_NULL;
    if (stored_depth >= depth) {
        if (type == TT_EXACT)
            verdict = TT_EXACT;
        else if (type == TT_LOWER && score >= beta)
            verdict = TT_LOWER;
        else if (type == TT_UPPER && score <= alpha)
            verdict = TT_UPPER;
    }
    return {verdict, score, tt_move_of(data)};
}
