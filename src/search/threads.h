// The search on several threads. The main thread searches as it does alone;
// helper threads search the same root position at the same time, and the
// main thread finds in the transposition table what they have searched.
// Threads are created when their number is set (at start-up, by the option
// Threads), never per search, and wait idle between searches.
//
// What each searching thread owns: four THREAD_OWNED records (constinit
// thread_local; an access is one instruction from the thread pointer, at a
// fixed offset, as a global's), and the helper record of threads.cpp:
//   pos         ThreadPosition (position/position.h): the position and its
//               game history
//   search      ThreadSearch (search/search.h): the search's working state,
//               its counts and limit, its line
//   ordering    ThreadOrdering (search/ordering.h): killers, history table,
//               previous-line flag
//   evaluation  ThreadEvaluation (eval/eval.cpp): the pawn cache and the
//               pawn terms' working tables
// At each search:
//   copied      a helper sets pos up from the main thread's (PositionCopy,
//               written by start_helpers): the game's position, its history
//               and start_piece_count
//   reset       every thread's counts (search.nodes, search.tb_hits,
//               search.tt_filled), its line (search.PV), its ordering
//               tables (reset_ordering) and its node limit
//               (share_node_limit); per iteration
//               search.iteration_stopped, ordering.follow_pv and the killers'
//               scores, on the main thread also search.score_dropped
//   lasting     the main thread's pos is the game's; every thread keeps its
//               pawn cache (each entry holds what scoring its placement
//               afresh gives) and search.is_helper_thread for its life
// The main thread alone reads the input, prints, keeps the clock and the
// time plan (uci/timeman.h), writes the game's result and computer_color,
// keeps the search's results (last_score, counted_line, extension_allowed,
// single_reply, ... in search/search.h) and searches the further lines.
// What the threads share during a search:
//   written by every thread  the transposition table (atomic slots, and the
//               flag that a clear has work to do), the "go nodes" budget
//               (take_nodes), the helper records' published counts, and
//               their finished iterations (under a lock: a copy once per
//               iteration, read by the main thread between its iterations
//               and at the end)
//   written by the main thread, read by the helpers  the stop flag
//               (main_search_is_over), the repetition rule of the evaluation
//               (publish_repetition_rule, at the start and at each clock
//               check, as "ponderhit" may change the clocks it reads)
//   written before the helpers wake, read only while they search  the root
//               (PositionCopy), the budget's share, the settings (the main
//               thread's min_iterative_depth of a "go depth" included), the
//               hash keys, the castling tables of the position set up, the
//               endgame tables and the root moves they keep (table_root,
//               search/syzygy.h), and of search_limits the moves of "go
//               searchmoves" (ponder_hit writes search_limits.ponder, which
//               only the main thread reads)
#pragma once

#include <cstdint>

#include "position/position.h"

// The most threads a search may use (each takes a pawn cache of its own).
constexpr int MAX_THREADS = 64;

// The number of threads a search uses, from the setting `threads` (the
// option Threads): 1, the main thread alone, to MAX_THREADS.
inline int clamp_threads(int n) { return n < 1 ? 1 : n > MAX_THREADS ? MAX_THREADS : n; }

// A search with helpers, as many as the setting asks for; the search test
// of the debugging commands searches alone, so as to be reproducible.
extern bool search_with_helpers;

// Makes clamp_threads(threads) - 1 helpers ready, creating or ending threads
// as needed; only between searches. Returns the number of threads ready
// (fewer when the system gives no more).
int prepare_search_threads();
// Ends every helper thread: before the program ends.
void end_search_threads();

// By the main thread, as its search starts (the position set up, the
// limits planned): the helpers copy the position and search it until
// stop_helpers. Nothing happens without helpers.
void start_helpers();
// Stops the helpers and waits until every one is idle; their counts stay
// published until the next search.
void stop_helpers();
// By the main thread as each search starts, with helpers or without: the
// counts of the search (search.nodes, search.tb_hits, search.tt_filled, the
// helpers' published counts) start at 0, the slots filled before are kept
// aside.
void reset_search_counts();
// The table was cleared: no slot is filled.
void forget_filled_slots();
// The nodes of the running (or last) search, every thread's: the main
// thread's own count, and what the helpers counted at their last clock
// check (all of their nodes once they are stopped).
uint64_t search_nodes();
// The table slots filled since the last clear, by every thread.
uint64_t filled_slots();
// The positions found in the endgame tables in the running (or last)
// search, by every thread (the helpers' as of their last clock check).
uint64_t search_tb_hits();

// A helper's check, every 16384 nodes: it tells its counts, and whether the
// main thread's search is over.
bool helper_must_stop();
// At a helper's clock check: another thread has finished the depth it
// searches, or a deeper one.
bool helper_overtaken();
// The main thread's search is over (stop_helpers): the helpers stop.
bool main_search_is_over();

// "go nodes": every thread takes its nodes from one shared budget, a share
// at a time (the main thread searching alone takes all of it at once, so
// that the search stops exactly at the limit). With helpers the main thread
// keeps a part of the budget for itself, enough for its first iterations
// (at least MAIN_THREAD_NODES, or its equal part when that is more), so
// that helpers that start first cannot leave it without a move.
// share_node_limit opens the budget of a search, with helpers or without;
// take_nodes extends the calling thread's search_node_limit, false when
// nothing is left.
constexpr uint64_t MAIN_THREAD_NODES = 4096;
void share_node_limit(uint64_t limit, bool helped);
bool take_nodes();

// The last iteration a thread finished in the running search: its depth
// (0: none yet), the score of its best move and its line (the move first).
struct FinishedIteration {
    int depth = 0;
    int score = 0;
    int length = 0;
    Move line[MAX_SEARCH_PLY];
};
// By a helper, after each iteration it finishes.
void publish_finished_iteration(const FinishedIteration& done);
// By the main thread once the helpers are stopped: the last iteration that
// helper i (0 to the number of helpers - 1) finished in this search.
int helper_threads();
const FinishedIteration& helper_iteration(int i);
// By the main thread during the search: copies the deepest iteration a
// helper has finished so far into done when it is deeper than depth; false
// (done unchanged) otherwise.
bool deeper_helper_iteration(int depth, FinishedIteration& done);
// The deepest iteration any thread has finished in the running search (0:
// none yet; a helper's counts from its publication, the main thread's when
// it counts one): read at the clock checks, without a lock. An iteration of
// a depth finished already is left by the thread that searches it, since
// it can only come to that depth later (iteration_overtaken,
// helper_overtaken).
int deepest_finished_depth();
// A thread finished an iteration of this depth: the main thread for one of
// its own that counts, a helper as it publishes one.
void note_finished_depth(int depth);
