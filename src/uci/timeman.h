// Search limits and the time planned for a move.
#pragma once

#include <cstdint>

#include "frontend/platform.h"
#include "position/position.h"

constexpr int ONE_DAY_MS = 86400000;
constexpr int NO_MOVETIME = -1;

// The limits of one "go". The command fills the record anew, and the turn
// that answers it consumes it, whatever answers: the book, a decided game
// or the search. Every other search (the console's, "play", the search
// test) finds it empty.
struct SearchLimits {
    // Moves to the next time control, 0 when not given; the plan uses it up
    // before the search starts.
    int movestogo = 0;
    // "go infinite": an analysis, which ends only on "stop".
    bool infinite_search = false;
    // "go ponder": the GUI's clock does not run yet; searched as an analysis
    // until "ponderhit" (then it is a timed search) or "stop".
    bool ponder = false;
    // "go movetime": the time for the move, NO_MOVETIME when not given.
    int movetime = NO_MOVETIME;
    // "go depth" and "go nodes": 0 when not given.
    int depth = 0;
    int64_t nodes = 0;
    // This "go" gave a clock ("wtime" or "btime"), or an increment. The
    // clocks keep the values of earlier "go" commands, but only clocks given
    // with a fixed move time bound it; an empty clock given, or increments
    // alone, bound the search by the increment.
    bool clocks_given = false;
    bool increments_given = false;
    // "go searchmoves": given (the book is then not asked), and the codes of
    // the legal root moves to search; none of them legal: every move.
    bool searchmoves_given = false;
    int searchmoves_count = 0;
    int searchmoves[MAX_MOVES] = {};
};
extern SearchLimits search_limits;

extern int wtime;
extern int btime;
extern int winc;
extern int binc;
extern int base_time;
extern int time_for_move;
// The clock reading at the start of the engine's turn.
extern ClockTime start_time;
// The clock reading from which the time plan counts: start_time, or the
// moment of "ponderhit", when the GUI starts the engine's clock.
extern ClockTime plan_start_time;

// Set by plan_move_time for the search it plans:
// hard_time_limit, the elapsed milliseconds past which the search stops
// whatever it is doing, even inside the iterations that are otherwise never
// interrupted (ordinary searches stop long before it);
// unlimited_search, an analysis or a ponder search: no time limit;
// fixed_move_time, "go movetime": the planned time allows no extension.
extern int64_t hard_time_limit;
extern bool unlimited_search;
extern bool fixed_move_time;

// The engine's own clock less the option Move Overhead, never below 0: the
// clock that every plan and bound reads.
int own_clock_ms();

// Sets time_for_move before a search (and prints its line in UCI mode).
void plan_move_time();
// "ponderhit": the ponder search goes on as a timed search, planned by the
// rules of its "go" from this moment.
void ponder_hit();
// Called when the search ends: a plan made outside the clock rules lasted
// for that search only, so the game's own base time and the last clocked
// plan come back.
void end_move_time();
// The search runs until "stop": an analysis ("go infinite" without a fixed
// move time, which comes first), or a ponder search before "ponderhit".
inline bool search_waits_for_stop() {
    return search_limits.ponder || (search_limits.infinite_search && search_limits.movetime == NO_MOVETIME);
}

// Milliseconds of clock since plan_start_time.
int64_t elapsed_ms();
