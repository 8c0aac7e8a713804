// Search limits and the time planned for a move.
#pragma once

#include <cstdint>
#include <optional>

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

// The clocks and increments of the GUI: each keeps its value from one "go"
// to the next until a "go" gives it again; 0 until first given.
extern int wtime;
extern int btime;
extern int winc;
extern int binc;

// The time plan of the running search, made by plan_move_time, and what of
// it carries over from one move to the next. The search reads it.
struct TimePlan {
    // The per-game reference time: the engine's clock at the first plan of
    // the game by the clock rules, divided by 60; 0 after a new game.
    int base_time = 0;
    // The time allowed for the move; the search may double it once. The
    // clock rules drift from the value of the last plan they made.
    int time_for_move = 0;
    // The elapsed milliseconds past which the search stops whatever it is
    // doing, even inside the iterations that are otherwise never
    // interrupted (ordinary searches stop long before it).
    int64_t hard_time_limit = INT64_MAX;  // no bound until a search is planned
    // An analysis, or a ponder search before its "ponderhit": no time limit.
    bool unlimited_search = false;
    // "go movetime": the planned time allows no extension.
    bool fixed_move_time = false;
    // A ponder search runs under its unlimited plan: its "ponderhit" plans
    // by the clocks. False once the search has ended, by itself or not.
    bool ponder_search_running = false;
    // The clock reading at the start of the engine's turn.
    ClockTime start_time{};
    // The clock reading from which the plan counts: start_time, or the
    // moment of "ponderhit", when the GUI starts the engine's clock.
    ClockTime plan_start_time{};
    // Only the clock rules carry their plan over to the next move. A plan
    // outside them sets the last clocked time_for_move aside, and an
    // unlimited plan the game's base_time too (the evaluation sees one day
    // meanwhile); end_move_time puts them back.
    std::optional<int> saved_time_for_move;
    std::optional<int> saved_base_time;
};
extern TimePlan time_plan;

// The clocks from the side the engine plays: the one place where a time
// decision (every plan and bound, the search's extension) reads them. The
// engine's own clock is less the option Move Overhead, never below 0.
struct EngineClocks {
    int own;
    int opponent;
    int increment;
};
EngineClocks engine_clocks();

// Sets the time plan before a search (and prints its line in UCI mode).
// Console mode: the fixed time of the configuration. In UCI mode the time
// drifts from a per-game base time: 20% less per move while behind on the
// clock (down to half the base time), 10% more while ahead by more than the
// base time (up to twice the base).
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

// Milliseconds of clock since time_plan.plan_start_time.
int64_t elapsed_ms();
