// Alpha-beta search, quiescence search, move ordering and iterative deepening.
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

extern Move PV[MAX_SEARCH_PLY][MAX_SEARCH_PLY];
extern int pv_length[MAX_SEARCH_PLY];
extern uint64_t nodes;
// The node limit of the running search ("go nodes"); no limit by default.
constexpr uint64_t NO_NODE_LIMIT = UINT64_MAX;
extern uint64_t search_node_limit;
extern bool time_up;
// Set with time_up when a limit that holds in every iteration stopped the
// search (the hard time bound, the node limit, "stop"): no iteration follows.
extern bool search_stopped;
extern bool score_dropped;
extern bool extension_allowed;
extern bool follow_pv;
extern bool single_reply;
extern bool iteration_discarded;
extern int iterative_depth;
extern int last_score;
// The last iteration that counted: its depth (0: none) and the search's own
// line, kept before the line is rebuilt from the table.
extern int counted_depth;
extern Move counted_line[MAX_SEARCH_PLY];
extern int counted_line_length;
// The reply the last iteration that counted expects to the move it chose:
// the second move of its line, the empty move when it has none.
extern Move counted_reply;
// The code of the first move of the last thinking line printed (0: an empty
// line; -1: none printed in this search).
extern int last_thinking_move;
extern KillerSlot killers[MAX_SEARCH_PLY];
extern int history_table[120][120];
// Installed by the front end: reads the input that has arrived during a UCI
// search and tells whether it asks the search to stop.
extern bool (*poll_input)();

// Counts a node about to be searched; at the node limit it stops the search
// instead (the count then holds exactly the limit).
inline bool count_node() {
    if (nodes >= search_node_limit) {
        time_up = true;
        search_stopped = true;
        return false;
    }
    ++nodes;
    return true;
}

// Move ordering.
void score_moves(Move* list, int count, int table_move);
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

    // The index of the next move, 0 when the list is exhausted.
    int next() {
        if (stage_ == FIRST) {
            stage_ = BEFORE_SORT;
            return select_move(list_, count_);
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
    Stage stage_ = FIRST;
    int next_ = 0;
    int sorted_ = 0;
    uint64_t keys_[MAX_MOVES];
};

// Copies the child's line behind move m into the line of ply p.
inline void update_pv(int p, const Move& m) {
    PV[p][p] = m;
    for (int k = p + 1; k < pv_length[p + 1]; ++k) PV[p][k] = PV[p + 1][k];
    pv_length[p] = pv_length[p + 1];
}

int alpha_beta(int depth, int alpha, int beta, bool null_allowed);
int quiesce(int alpha, int beta);

int search_root(int depth);
void think(Move& out);
void pv_from_tt(int n);
void print_thinking(int score);
// The thinking line of the last iteration that counted, with the search's
// totals: printed before "bestmove" when the last line shown began with
// another move (UCI mode).
void print_counted_line();
// "Elapsed time ... - Nodes ... (... nps)": the time since start_time and
// the nodes of the last search, as the console shows them after a search.
void print_search_timing();
