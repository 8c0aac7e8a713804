// Search limits and the time planned for a move.
#pragma once

#include <cstdint>
#include <ctime>

constexpr int ONE_DAY_MS = 86400000;

extern int wtime;
extern int btime;
extern int winc;
extern int binc;
extern int movestogo;
extern bool infinite_search;
// A "go" bounded by depth or nodes alone (no clock, no move time): it is
// given the longest search time of the configuration instead of the empty
// clock's 0 ms. Consumed like infinite_search.
extern bool untimed_search;
extern int base_time;
extern int time_for_move;
extern clock_t start_time;

// Limits of the next search given by "go movetime", "go depth" and
// "go nodes", for that search alone: movetime NO_MOVETIME, depth_limit and
// node_limit 0 when not given. plan_move_time consumes movetime; the search
// consumes the other two.
constexpr int NO_MOVETIME = -1;
extern int movetime;
extern int depth_limit;
extern int64_t node_limit;

// Set by plan_move_time for the search it plans:
// hard_time_limit, the elapsed milliseconds past which the search stops
// whatever it is doing, even inside the iterations that are otherwise never
// interrupted (ordinary searches stop long before it);
// unlimited_search, "go infinite": no time limit, and the search polls the
// input for "stop";
// fixed_move_time, "go movetime": the planned time allows no extension.
extern int64_t hard_time_limit;
extern bool unlimited_search;
extern bool fixed_move_time;

// Sets time_for_move before a search (and prints its line in UCI mode).
void plan_move_time();
// Called when the search ends: an unlimited search gives the game its own
// base time back.
void end_move_time();

// Milliseconds of clock since start_time.
int64_t elapsed_ms();
