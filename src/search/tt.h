// Transposition table: one flat array of 16-byte slots addressed by the low
// bits of the position hash; one position per slot, depth-preferred.
#pragma once

#include <cstdint>

#include "position/position.h"

constexpr int TT_AVOID_NULL = 1;
constexpr int TT_EXACT = 2;
constexpr int TT_LOWER = 3;
constexpr int TT_UPPER = 4;
constexpr int MATE_SCORE = 30000;
constexpr int MATE_THRESHOLD = 29936;
constexpr int INFINITY_SCORE = 32000;
constexpr int TT_MIN_SIZE = 4;     // megabytes, the range announced to GUIs
constexpr int TT_MAX_SIZE = 1024;

struct TTEntry {
    uint64_t key;
    int8_t depth;
    uint8_t type;
    int16_t score;
    int32_t move;
};
static_assert(sizeof(TTEntry) == 16, "a table slot is 16 bytes");

extern TTEntry* ttable;
extern uint64_t tt_entries;
extern uint64_t tt_mask;
extern uint64_t tt_address;

// Allocates the table of ttable_size megabytes (clamped to 4..1024); the slot
// count doubles up from tt_entries, so a resize sets it back to 1 first.
// False when the memory cannot be had.
[[nodiscard]] bool tt_allocate();
void tt_free();
void tt_clear();
// Percentage of slots filled since the last clear.
uint64_t tt_fill_rate();

inline TTEntry& tt_slot() { return ttable[static_cast<uint32_t>(h_position) & tt_mask]; }
// Starts loading the slot of the position with this hash into the cache.
inline void tt_prefetch(uint64_t key) { __builtin_prefetch(&ttable[static_cast<uint32_t>(key) & tt_mask]); }

void tt_store(int depth, int type, int score, int move);

struct TTProbe {
    int verdict;
    int score;
    int move;
};

// Inline: every node of the search probes.
inline TTProbe tt_probe(int depth, int alpha, int beta) {
    const TTEntry& e = tt_slot();
    if (e.key != h_position) return {0, 0, 0};
    int score = e.score;
    if (score > MATE_THRESHOLD)
        score -= search_ply;
    else if (score < -MATE_THRESHOLD)
        score += search_ply;
    int verdict = 0;
    if (e.depth >= depth - 2 && e.type == TT_UPPER && score < beta) verdict = TT_AVOID_NULL;
    if (e.depth >= depth) {
        if (e.type == TT_EXACT)
            verdict = TT_EXACT;
        else if (e.type == TT_LOWER && score >= beta)
            verdict = TT_LOWER;
        else if (e.type == TT_UPPER && score <= alpha)
            verdict = TT_UPPER;
    }
    return {verdict, score, e.move};
}

