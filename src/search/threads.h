// The search on several threads. The main thread searches as it does alone;
// helper threads search the same root position at the same time and share
// nothing with it but the transposition table, where the main thread finds
// what they have searched. Threads are created when their number is set
// (at start-up, by the option Threads), never per search, and wait idle
// between searches.
//
// What each searching thread owns (THREAD_OWNED globals, declared in their
// own headers):
//   position/position.h  the position and its game history: board, moved,
//                        pieces_ptr, pieces, pieces_number, king_square,
//                        piece_bits, off_board_bits, piece_square_sum,
//                        piece_count, start_piece_count, active_color,
//                        game_ply, search_ply, castle_status, ep_square,
//                        halfmove, fullmove, halfmove_stack, halfmove_before,
//                        h_position, h_position_history, game_moves,
//                        repeats, game_phase
//   search/search.h      the search's working state: PV, pv_length, nodes,
//                        search_node_limit, time_up, search_stopped,
//                        score_dropped, iterative_depth
//   search/ordering.h    killers, history_table, history_max, follow_pv
//   eval/eval.cpp        pawn_count, rear_pawn_rank, the pawn cache
//   search/tt.h          tt_address, the slots it filled
//   search/threads.h     is_helper_thread
// The main thread alone reads the input, prints, keeps the clock and the
// time plan (uci/timeman.h), writes the game's result and the search's
// results (counted_line, last_score, ...) and searches the further lines.
// Shared and read only during a search: the settings, search_limits, the
// hash keys, computer_color, and the castling tables of the position set up
// (castle_rook_square and the others: written when a position is set up or
// UCI_Chess960 is switched, between searches, never by a move). Shared and
// written by every thread: the transposition table (whose slots are atomic)
// and the records of this file.
#pragma once

#include <cstdint>

#include "position/position.h"

// The most threads a search may use: a GUI's Threads option of 64 covers
// the machines it runs on, and each thread costs its own pawn cache.
constexpr int MAX_THREADS = 64;

// The number of threads a search uses, from the setting `threads` (the
// option Threads): 1, the main thread alone, to MAX_THREADS.
inline int clamp_threads(int n) { return n < 1 ? 1 : n > MAX_THREADS ? MAX_THREADS : n; }

extern THREAD_OWNED bool is_helper_thread;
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
// Stops the helpers and waits until every one is idle, then adds their
// nodes and the table slots they filled into the main thread's counts.
void stop_helpers();
// The nodes of the running search, every thread's: the main thread's own
// count, and what the helpers counted at their last clock check.
uint64_t search_nodes();
// The table slots filled since the last clear, by every thread.
uint64_t filled_slots();

// A helper's check, every 16384 nodes: it tells its counts, and whether the
// main thread has stopped the search.
bool helper_must_stop();
// The main thread has stopped the helpers' search (between iterations).
bool search_stop_requested();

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
