// Alpha-beta search, quiescence search and iterative deepening: the state
// they share and their entry points. The move ordering has its own header,
// search/ordering.h.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/threads.h"
#include "search/tt.h"

// A search_node_limit that never stops the search.
constexpr uint64_t NO_NODE_LIMIT = UINT64_MAX;

// The working state of one thread's search (search, below). What is reset
// at each search and at each iteration is listed in search/threads.h.
struct ThreadSearch {
    // This thread's nodes in its running (or last) search; every thread's:
    // search_nodes().
    uint64_t nodes;
    // The positions this thread's search found in the endgame tables;
    // every thread's: search_tb_hits().
    uint64_t tb_hits;
    // The count at which this thread's search stops ("go nodes"; with helper
    // threads, the end of the share of the budget it has taken).
    uint64_t search_node_limit = NO_NODE_LIMIT;
    // The running iteration is stopped, and every node returns at once: set
    // by a clock check (the time for the move or a hard limit is used up,
    // "stop", or on a helper the end of the main thread's search) and by
    // count_node at the node limit; cleared before each iteration.
    bool iteration_stopped;
    // Set with iteration_stopped when a limit that holds in every iteration
    // stopped it (the hard time bound, the node limit, "stop"): the whole
    // search ends, no iteration follows.
    bool search_stopped;
    // On the main thread: a new best root move of the running iteration
    // scored over 50 below last_score (cleared before each iteration).
    bool score_dropped;
    // A helper thread's search: set for the thread's life.
    bool is_helper_thread;
    int iterative_depth;
    // The table slots this thread filled in its running (or last) search;
    // every thread's since the last clear: filled_slots().
    uint64_t tt_filled;
    int pv_length[MAX_SEARCH_PLY];
    Move PV[MAX_SEARCH_PLY][MAX_SEARCH_PLY];
};
extern THREAD_OWNED ThreadSearch search;

// The main thread's search alone:
// Set by think for each search; cleared by take_time_extension once the turn's extension is spent (a fixed move time has none).
extern bool extension_allowed;
// Cleared by think for each search; set by search_root when the root has one legal move, which ends the deepening.
extern bool single_reply;
// Cleared by deepen before each iteration; set when a stopped iteration finished too few root moves to count.
extern bool iteration_discarded;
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
// Installed by the front end: reads the input that has arrived during a UCI
// search and tells whether it asks the search to stop.
extern bool (*poll_input)();

// Counts a node about to be searched; at the node limit it stops the search
// instead (the count then holds exactly the limit). With helper threads the
// limit is the thread's share of the budget, extended while it lasts.
inline bool count_node() {
    if (search.nodes >= search.search_node_limit && !take_nodes()) {
        search.iteration_stopped = true;
        search.search_stopped = true;
        return false;
    }
    ++search.nodes;
    return true;
}

// Takes back move m, made by the node at ply p, and returns the search to that ply.
inline void take_back(const Move& m, int p) {
    pos.search_ply = p;
    unmake_move(m);
}

// The same for a move of the quiescence search.
inline void take_back_tactical(const Move& m, int p) {
    pos.search_ply = p;
    unmake_tactical_move(m);
}

// Copies the child's line behind move m into the line of ply p. Out of
// line: the rows of the thread's PV are addressed from the thread pointer,
// and a node that raises alpha only now and then should not work out their
// addresses on every visit.
[[gnu::noinline]] inline void update_pv(int p, const Move& m) {
    search.PV[p][p] = m;
    for (int k = p + 1; k < search.pv_length[p + 1]; ++k) search.PV[p][k] = search.PV[p + 1][k];
    search.pv_length[p] = search.pv_length[p + 1];
}

int alpha_beta(int depth, int alpha, int beta, bool null_allowed);
int quiesce(int alpha, int beta);

// What the root moves of one iteration came to.
struct RootResult {
    int best = -INFINITY_SCORE;  // the best score of the moves finished
    int count = 0;               // the root moves allowed, legal or not
    int legal = 0;               // the legal ones whose search began
    int analyzed = 0;            // the legal ones whose search finished
};
// One iteration of the root searched quietly (by the judge of the
// annotation): the root moves the search may play searched to depth, each
// new best move learned by the ordering tables and stored in the table as
// the main thread's are, the best line in PV[1]; nothing shown and nothing
// of the game recorded. It stops as soon as the iteration is stopped.
RootResult search_root_quietly(int depth);

// The search's own root search of one iteration: its score, the best line
// in PV[1]; it also records the game's end in result, shows each new best
// move and judges a stopped iteration.
int search_root(int depth);
// The legal root moves the search may play (those of "go searchmoves",
// every legal move without it), in generation order at list[1..count].
int legal_root_moves(Move* list);
void think(Move& out);
// With helpers, from the main thread's second iteration on: a helper has
// finished the main thread's current depth (or a deeper one) already. The
// main thread then stops its iteration, which can only come to the same
// depth later, takes the helper's and goes on from the depth after it.
// Never during the judge's searches, nor with several lines.
bool iteration_overtaken();
// The search of a helper thread (number 1 and up), on the position it has
// set up: iteration after iteration until the main thread stops it.
void helper_search(int helper_number);
// A helper's new best root move: its ordering tables learn it. The table
// hears of it only when the iteration is finished: the best move found so
// far in an iteration that is stopped is no exact score of the root, and a
// helper is stopped in the middle of an iteration at the end of every
// search, mostly deeper than the main thread, where the next search of the
// same position would try it first.
void learn_helper_best(const Move& m, int score, int depth);
// The main thread's new best root move: learnt, and stored in the table.
void learn_new_best(const Move& m, int score, int depth);
void pv_from_tt(int n);
// The line of the root move `first` as the table holds it after a search of
// `depth` plies: the move, then the table's moves behind it, at most depth
// moves in all, copied into line (0 moves without a table); returns its
// length. The search's own line (PV[1]) is left as it was.
int table_line_behind(const Move& first, int depth, Move* line);
void print_thinking(int score);
// The thinking line of the last iteration that counted, with the search's
// totals: printed before "bestmove" when the last line shown began with
// another move (UCI mode).
void print_counted_line();
// "Elapsed time ... - Nodes ... (... nps)": the time since start_time and
// the nodes of the last search, as the console shows them after a search.
void print_search_timing();
