// Time per move. In UCI mode the time drifts from a per-game base time:
// 20% less per move while behind on the clock (down to half the base time),
// 10% more while ahead by more than the base time (up to twice the base).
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
int base_time;
int time_for_move;
ClockTime start_time;
ClockTime plan_start_time;
int64_t hard_time_limit = INT64_MAX;  // no bound until a search is planned
bool unlimited_search;
bool fixed_move_time;

int own_clock_ms() {
    const int own = computer_color == WHITE ? wtime : btime;
    return own > move_overhead ? own - move_overhead : 0;
}

int64_t elapsed_ms() {
    return to_integer(clock_seconds(plan_start_time, read_clock()) * 1000.0);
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

// What the running search was planned by. Only the clock rules carry their
// plan over to the next move; the other plans last for their own search.
enum class PlanKind { CLOCK_RULES, OUTSIDE_CLOCK_RULES, UNLIMITED };
PlanKind plan_kind = PlanKind::CLOCK_RULES;
// What a plan outside the clock rules set aside: the last clocked plan and,
// during an unlimited search, the game's base time.
int saved_time_for_move;
int saved_base_time;

int clamp_int(int64_t v) {
    if (v > 2147483647) return 2147483647;
    if (v < -2147483647 - 1) return -2147483647 - 1;
    return static_cast<int>(v);
}

void plan_outside_clock_rules() {
    saved_time_for_move = time_for_move;
    plan_kind = PlanKind::OUTSIDE_CLOCK_RULES;
}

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
    saved_time_for_move = time_for_move;
    saved_base_time = base_time;
    plan_kind = PlanKind::UNLIMITED;
    base_time = ONE_DAY_MS;
    time_for_move = ONE_DAY_MS;
    hard_time_limit = NO_LIMIT;
    unlimited_search = true;
}

// "go depth N" or "go nodes N" with no clock and no move time: the limit
// given ends the search, within the longest search time of the
// configuration (an empty clock would plan 0 ms and stop it after the
// forced iterations).
void plan_untimed() {
    plan_outside_clock_rules();
    time_for_move = max_search_time;
    hard_time_limit = max_search_time;
    print_msg(true, "info string Time for move : %.1f s (no clock)\n", time_for_move / 1000.0);
}

void plan_fixed_move_time(int own, int increment, int given) {
    plan_outside_clock_rules();
    time_for_move = clamp_int(planned_move_time(given));
    hard_time_limit = time_for_move;
    if (search_limits.clocks_given) {
        const int64_t by_clock = hard_limit_of_clock(own, increment, time_for_move);
        if (by_clock < hard_time_limit) hard_time_limit = by_clock;
    }
    fixed_move_time = true;
    print_msg(true, "info string Time for move : %.1f s (move time %.1f)\n", time_for_move / 1000.0,
              given / 1000.0);
}

void plan_by_clocks(int own, int opponent) {
    plan_kind = PlanKind::CLOCK_RULES;
    int& movestogo = search_limits.movestogo;
    if (movestogo != 0) {
        // A clock within its last 100 ms (or a count of moves below 0) gives
        // no time, never less.
        const int64_t share = (int64_t{own} - 100) / movestogo;
        time_for_move = clamp_int(share > 0 ? share : 0);
        print_msg(true, "info string Time for move : %.1f s (moves to go : %d)\n", time_for_move / 1000.0,
                  movestogo);
        movestogo = 0;
        return;
    }
    if (base_time == 0) {
        base_time = clamp_int(to_integer(own / 60.0));
        time_for_move = base_time;
    }
    int64_t t = time_for_move;
    const char* note = "";
    if (own > opponent) {
        if (std::llabs(int64_t{wtime} - int64_t{btime}) > base_time) {
            t = to_integer(static_cast<double>(t) * 1.1);
            if (t > 2 * int64_t{base_time}) {
                t = 2 * int64_t{base_time};
                note = " - time is limited";
            }
        }
    } else {
        t = to_integer(static_cast<double>(t) * 0.8);
        if (t < base_time / 2) {
            t = base_time / 2;
            note = " - minimum time allowed";
        }
    }
    if (own < 60000 && static_cast<double>(t) > own / 10.0) {
        t = to_integer(own / 10.0);
        note = " - time is limited";
    }
    time_for_move = clamp_int(t);
    print_msg(true, "info string Time for move : %.1f s (base time %.1f%s)\n", time_for_move / 1000.0,
              base_time / 1000.0, note);
}

// The plan of a UCI search whose GUI clock runs: by the limits of its "go".
// A fixed move time comes first; "go infinite" has been planned before.
void plan_timed() {
    const bool white = computer_color == WHITE;
    const int own = own_clock_ms();
    const int opponent = white ? btime : wtime;
    const int increment = white ? winc : binc;
    const SearchLimits& limits = search_limits;
    if (limits.movetime != NO_MOVETIME) {
        plan_fixed_move_time(own, increment, limits.movetime);
        return;
    }
    const bool untimed = (limits.depth > 0 || limits.nodes > 0) && !limits.clocks_given && limits.movestogo == 0;
    if (untimed) {
        plan_untimed();
        return;
    }
    plan_by_clocks(own, opponent);
    // Without any clock the plan is 0 ms: the hard bound is then the longest
    // search time of the configuration. A clock that this "go" gave bounds
    // the search by what it holds, even when it is empty, and so do
    // increments given without a clock.
    if (own > 0 || limits.clocks_given || limits.increments_given) {
        hard_time_limit = hard_limit_of_clock(own, increment, time_for_move);
    } else {
        const int64_t by_plan = hard_limit_of_plan(time_for_move);
        hard_time_limit = max_search_time > by_plan ? max_search_time : by_plan;
    }
}

}  // namespace

void plan_move_time() {
    unlimited_search = false;
    fixed_move_time = false;
    plan_start_time = start_time;
    if (!uci_mode) {
        plan_outside_clock_rules();
        time_for_move = search_on_depth ? max_search_time : time_in_console_mode;
        hard_time_limit = hard_limit_of_plan(time_for_move);
        return;
    }
    if (search_limits.ponder) {
        plan_unlimited();
        return;
    }
    if (search_limits.infinite_search && search_limits.movetime == NO_MOVETIME) {
        plan_unlimited();
        print_msg(true, "info string No limit of time, %s will stop in one day !\n", PROGRAM_NAME);
        return;
    }
    plan_timed();
}

namespace {

// Puts back what a plan outside the clock rules set aside.
void restore_clock_plan() {
    if (plan_kind == PlanKind::UNLIMITED) base_time = saved_base_time;
    if (plan_kind != PlanKind::CLOCK_RULES) time_for_move = saved_time_for_move;
}

}  // namespace

// A ponder search that ended by itself (one legal reply, a mate found) has
// ended its plan too: its ponderhit only lets the bestmove go, and plans
// nothing that the next search would inherit.
void ponder_hit() {
    if (!search_limits.ponder) return;
    search_limits.ponder = false;
    if (plan_kind != PlanKind::UNLIMITED) return;
    restore_clock_plan();
    unlimited_search = false;
    plan_start_time = read_clock();
    plan_timed();
}

void end_move_time() {
    restore_clock_plan();
    plan_kind = PlanKind::CLOCK_RULES;
    unlimited_search = false;
}
