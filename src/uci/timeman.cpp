#include "uci/timeman.h"

#include <cstdint>
#include <cstdlib>

#include "frontend/config.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "position/position.h"
#include "uci/options.h"

SearchLimits search_limits;
int wtime;
int btime;
int winc;
int binc;
TimePlan time_plan;

int64_t elapsed_ms() {
    return to_integer(clock_seconds(time_plan.plan_start_time, read_clock()) * 1000.0);
}

EngineClocks engine_clocks() {
    const bool white = computer_color == WHITE;
    const int own = white ? wtime : btime;
    return {own > move_overhead ? own - move_overhead : 0, white ? btime : wtime, white ? winc : binc};
}

namespace {

// The hard bound of a console search, or of a UCI search without a clock,
// is this many times the planned time.
constexpr int64_t HARD_LIMIT_FACTOR = 10;
// Never below this, so that a planned time of 0 still lets the first
// iterations end.
constexpr int64_t HARD_LIMIT_FLOOR_MS = 1000;
// Kept on the engine's clock by the hard bound, as by the moves-to-go rule.
constexpr int64_t CLOCK_RESERVE_MS = 100;
constexpr int64_t NO_LIMIT = INT64_MAX;

int clamp_int(int64_t v) {
    if (v > 2147483647) return 2147483647;
    if (v < -2147483647 - 1) return -2147483647 - 1;
    return static_cast<int>(v);
}

// A plan that lasts for its own search: the last clocked plan waits aside.
void plan_outside_clock_rules() { time_plan.saved_time_for_move = time_plan.time_for_move; }

int64_t hard_limit_of_plan(int64_t planned) {
    const int64_t h = planned * HARD_LIMIT_FACTOR;
    return h > HARD_LIMIT_FLOOR_MS ? h : HARD_LIMIT_FLOOR_MS;
}

// With the engine's own clock: half of it, or twice the planned time (the
// one extension) when that is more, but never closer to the end of the
// clock than the reserve. An empty clock allows half the increment, if any.
int64_t hard_limit_of_clock(int64_t own, int64_t increment, int64_t planned) {
    if (own <= 0) return increment > 0 ? increment / 2 : 0;
    int64_t h = own / 2 > 2 * planned ? own / 2 : 2 * planned;
    const int64_t reserve = own / 2 < CLOCK_RESERVE_MS ? own / 2 : CLOCK_RESERVE_MS;
    if (h > own - reserve) h = own - reserve;
    return h;
}

// "go movetime": the time minus a margin of a twentieth plus 10 ms, at
// most 100 ms, for the unwinding of the search and the GUI's own delays.
int64_t planned_move_time(int64_t n) {
    int64_t margin = n / 20 + 10;
    if (margin > 100) margin = 100;
    return n > margin ? n - margin : 0;
}

// The one-day limit is for this search only: the game's base time comes
// back when it ends (or at "ponderhit"), so that a timed search later in the
// game still plans from the clock. During the search the evaluation sees
// one day.
void plan_unlimited() {
    plan_outside_clock_rules();
    time_plan.saved_base_time = time_plan.base_time;
    time_plan.base_time = ONE_DAY_MS;
    time_plan.time_for_move = ONE_DAY_MS;
    time_plan.hard_time_limit = NO_LIMIT;
    time_plan.unlimited_search = true;
}

// "go depth N" or "go nodes N" with no clock and no move time: the limit
// given ends the search, within the longest search time of the
// configuration (an empty clock would plan 0 ms and stop it after the
// forced iterations).
void plan_untimed() {
    plan_outside_clock_rules();
    time_plan.time_for_move = max_search_time;
    time_plan.hard_time_limit = max_search_time;
    print_msg(true, "info string Time for move : %.1f s (no clock)\n", time_plan.time_for_move / 1000.0);
}

void plan_fixed_move_time(const EngineClocks& clocks, int given) {
    plan_outside_clock_rules();
    time_plan.time_for_move = clamp_int(planned_move_time(given));
    time_plan.hard_time_limit = time_plan.time_for_move;
    if (search_limits.clocks_given) {
        const int64_t by_clock = hard_limit_of_clock(clocks.own, clocks.increment, time_plan.time_for_move);
        if (by_clock < time_plan.hard_time_limit) time_plan.hard_time_limit = by_clock;
    }
    time_plan.fixed_move_time = true;
    print_msg(true, "info string Time for move : %.1f s (move time %.1f)\n", time_plan.time_for_move / 1000.0,
              given / 1000.0);
}

// The moves to go of this "go", used up by the plan that divides the clock
// by them: the search and the evaluation, which also read them, then find 0.
int use_up_movestogo() {
    const int movestogo = search_limits.movestogo;
    search_limits.movestogo = 0;
    return movestogo;
}

// The clock divided by the moves to go. A clock within its last 100 ms (or
// a count of moves below 0) gives no time, never less. The base time is not
// touched.
void plan_by_moves_to_go(int own, int movestogo) {
    const int64_t share = (int64_t{own} - 100) / movestogo;
    time_plan.time_for_move = clamp_int(share > 0 ? share : 0);
    print_msg(true, "info string Time for move : %.1f s (moves to go : %d)\n", time_plan.time_for_move / 1000.0,
              movestogo);
}

// Sudden death or increments: the time drifts from the last clocked plan.
void plan_by_base_time(int own, int opponent) {
    if (time_plan.base_time == 0) {
        time_plan.base_time = clamp_int(to_integer(own / 60.0));
        time_plan.time_for_move = time_plan.base_time;
    }
    const int base = time_plan.base_time;
    int64_t t = time_plan.time_for_move;
    const char* note = "";
    if (own > opponent) {
        if (std::llabs(int64_t{own} - int64_t{opponent}) > base) {
            t = to_integer(static_cast<double>(t) * 1.1);
            if (t > 2 * int64_t{base}) {
                t = 2 * int64_t{base};
                note = " - time is limited";
            }
        }
    } else {
        t = to_integer(static_cast<double>(t) * 0.8);
        if (t < base / 2) {
            t = base / 2;
            note = " - minimum time allowed";
        }
    }
    if (own < 60000 && static_cast<double>(t) > own / 10.0) {
        t = to_integer(own / 10.0);
        note = " - time is limited";
    }
    time_plan.time_for_move = clamp_int(t);
    print_msg(true, "info string Time for move : %.1f s (base time %.1f%s)\n", time_plan.time_for_move / 1000.0,
              base / 1000.0, note);
}

// The plan of a UCI search whose GUI clock runs: by the limits of its "go".
// A fixed move time comes first; "go infinite" has been planned before.
void plan_timed() {
    const EngineClocks clocks = engine_clocks();
    const SearchLimits& limits = search_limits;
    if (limits.movetime != NO_MOVETIME) {
        plan_fixed_move_time(clocks, limits.movetime);
        return;
    }
    const bool untimed = (limits.depth > 0 || limits.nodes > 0) && !limits.clocks_given && limits.movestogo == 0;
    if (untimed) {
        plan_untimed();
        return;
    }
    if (limits.movestogo != 0)
        plan_by_moves_to_go(clocks.own, use_up_movestogo());
    else
        plan_by_base_time(clocks.own, clocks.opponent);
    // Without any clock the plan is 0 ms: the hard bound is then the longest
    // search time of the configuration. A clock that this "go" gave bounds
    // the search by what it holds, even when it is empty, and so do
    // increments given without a clock.
    if (clocks.own > 0 || limits.clocks_given || limits.increments_given) {
        time_plan.hard_time_limit = hard_limit_of_clock(clocks.own, clocks.increment, time_plan.time_for_move);
    } else {
        const int64_t by_plan = hard_limit_of_plan(time_plan.time_for_move);
        time_plan.hard_time_limit = max_search_time > by_plan ? max_search_time : by_plan;
    }
}

// Puts back what a plan outside the clock rules set aside.
void restore_clock_plan() {
    if (time_plan.saved_base_time) time_plan.base_time = *time_plan.saved_base_time;
    if (time_plan.saved_time_for_move) time_plan.time_for_move = *time_plan.saved_time_for_move;
    time_plan.saved_base_time.reset();
    time_plan.saved_time_for_move.reset();
}

}  // namespace

void plan_move_time() {
    // Each plan sets aside anew what it sets aside.
    time_plan.saved_base_time.reset();
    time_plan.saved_time_for_move.reset();
    time_plan.unlimited_search = false;
    time_plan.fixed_move_time = false;
    time_plan.ponder_search_running = false;
    time_plan.plan_start_time = time_plan.start_time;
    if (!uci_mode) {
        plan_outside_clock_rules();
        time_plan.time_for_move = search_on_depth ? max_search_time : time_in_console_mode;
        time_plan.hard_time_limit = hard_limit_of_plan(time_plan.time_for_move);
        return;
    }
    if (search_limits.ponder) {
        plan_unlimited();
        time_plan.ponder_search_running = true;
        return;
    }
    if (search_limits.infinite_search && search_limits.movetime == NO_MOVETIME) {
        plan_unlimited();
        print_msg(true, "info string No limit of time, %s will stop in one day !\n", PROGRAM_NAME);
        return;
    }
    plan_timed();
}

// A ponder search that ended by itself (one legal reply, a mate found) has
// ended its plan too: its ponderhit only lets the bestmove go, and plans
// nothing that the next search would inherit.
void ponder_hit() {
    if (!search_limits.ponder) return;
    search_limits.ponder = false;
    if (!time_plan.ponder_search_running) return;
    time_plan.ponder_search_running = false;
    restore_clock_plan();
    time_plan.unlimited_search = false;
    time_plan.plan_start_time = read_clock();
    plan_timed();
}

void end_move_time() {
    restore_clock_plan();
    time_plan.unlimited_search = false;
    time_plan.ponder_search_running = false;
}
