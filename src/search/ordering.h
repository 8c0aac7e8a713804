// Move ordering: the ordering scores of a move list (previous line, table
// move, captures by victim and attacker, killer moves, history table) and
// the picker that hands the moves out best first.
#pragma once

#include <cstdint>

#include "position/position.h"

struct KillerSlot {
    int score1;
    int score2;
    int move1;
    int move2;
    int move3;
};

constexpr int HISTORY_LIMIT = 1 << 30;  // history counters saturate here

// The ordering tables of one thread's search (ordering, below).
struct ThreadOrdering {
    // Set to use_pv by deepen before each iteration; cleared at the first node
    // whose list lacks the previous line's move.
    bool follow_pv;
    // The highest counter of history_table: raised by add_history, cleared by reset_ordering.
    int history_max;
    KillerSlot killers[MAX_SEARCH_PLY];
    int history_table[120][SQUARE_ROW];
};
extern THREAD_OWNED ThreadOrdering ordering;

// Scores list[1..count]; returns the index select_move would take first (0 for an empty list).
int score_moves(Move* list, int count, int table_move);
// For a node whose full list would be scored with this table move, given
// its tactical list (captures, en-passant captures and promotions, in the
// order they take in the full list): scores it as score_moves would and
// returns the index of the move select_move would take first from the full
// list, when the scores prove it (no quiet move can reach its score), or 0.
// Not while the previous line is followed. The search makes the same two
// calls itself (score_moves, then proves_first), so as to start loading the
// child's table slot between them; the tests check the proof through this.
int proven_first_tactical(Move* list, int count, int table_move);
// The proof of proven_first_tactical, for a tactical list scored already
// by score_moves, which named best: true when no quiet move can reach it.
bool proves_first(const Move* list, int count, int best, int table_move);
void add_killer(int ply, int code, int score);
void add_history(const Move& m, int depth);
void reset_killer_scores();
void reset_ordering();

// Takes the best-scored move not yet taken; 0 when the list is exhausted.
inline int select_move(Move* list, int count) {
    int best = 0;
    int best_score = -1;
    for (int i = 1; i <= count; ++i)
        if (list[i].score > best_score) {
            best_score = list[i].score;
            best = i;
        }
    if (best != 0) list[best].score = -1;
    return best;
}

// Hands out the moves of a scored list in the order in which repeated calls
// of select_move take them, marking each taken move -1 as select_move does.
// The first move is found by one scan, as most nodes that cut off do so on
// their first move; a node that asks for a second move mostly goes on to
// take nearly all, so the remaining moves are then sorted once instead of
// scanned for every move. The sort key is the score above the inverted list
// index: keys are distinct, and a higher key is a higher score or, on a tie,
// an earlier move in the list.
class MovePicker {
public:
    MovePicker(Move* list, int count) : list_(list), count_(count) {}
    // With the index of the first move known already (what score_moves returns).
    MovePicker(Move* list, int count, int first) : list_(list), count_(count), first_(first) {}

    // The index of the next move, 0 when the list is exhausted.
    int next() {
        if (stage_ == FIRST) {
            stage_ = BEFORE_SORT;
            if (first_ < 0) return select_move(list_, count_);
            if (first_ != 0) list_[first_].score = -1;
            return first_;
        }
        if (stage_ == BEFORE_SORT) sort_rest();
        if (next_ == sorted_) return 0;
        const int i = index_of(keys_[next_++]);
        list_[i].score = -1;
        return i;
    }

    // The index next() will give next, once the rest is sorted; 0 before
    // that and when nothing is left.
    int peek() const { return stage_ == SORTED && next_ < sorted_ ? index_of(keys_[next_]) : 0; }

private:
    enum Stage { FIRST, BEFORE_SORT, SORTED };

    void sort_rest();
    static int index_of(uint64_t key) { return MAX_MOVES - 1 - static_cast<int>(key & 0xFF); }

    Move* list_;
    int count_;
    int first_ = -1;  // -1: not known, found by select_move
    Stage stage_ = FIRST;
    int next_ = 0;
    int sorted_ = 0;
    uint64_t keys_[MAX_MOVES];
};
