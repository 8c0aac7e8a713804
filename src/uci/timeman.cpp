// Time per move. In UCI mode the time drifts from a per-game base time:
// 20% less per move while behind on the clock (down to half the base time),
// 10% more while ahead by more than the base time (up to twice the base).
#include "uci/timeman.h"

#include <cstdint>
#include <cstdlib>

#include "frontend/config.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "frontend/platform.h"
#include "position/position.h"

int wtime;
int btime;
int winc;
int binc;
int movestogo;
bool infinite_search;
bool untimed_search;
int base_time;
int time_for_move;
clock_t start_time;
int movetime = NO_MOVETIME;
int depth_limit;
int64_t node_limit;
int64_t hard_time_limit = INT64_MAX;  // no bound until a search is planned
bool unlimited_search;
bool fixed_move_time;

int64_t elapsed_ms() {
    return to_integer(clock_seconds(start_time, read_clock()) * 1000.0);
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

// The game's base time while an unlimited search runs with one day.
int saved_base_time;

int clamp_int(int64_t v) {
    if (v > 2147483647) return 2147483647;
    if (v < -2147483647 - 1) return -2147483647 - 1;
    return static_cast<int>(v);
}

int64_t hard_limit_of_plan(int64_t planned) {
    const int64_t h = planned * HARD_LIMIT_FACTOR;
    return h > HARD_LIMIT_FLOOR_MS ? h : HARD_LIMIT_FLOOR_MS;
}

// With the engine's own clock: half of it, or twice the planned time (the
// one extension) when that is more, but never closer to the end of the
// clock than the reserve.
int64_t hard_limit_of_clock(int64_t own, int64_t planned) {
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

void plan_unlimited() {
    // The one-day limit is for this search only: the game's base time comes
    // back when it ends, so that a timed search later in the game still
    // plans from the clock. During the search the evaluation sees one day.
    saved_base_time = base_time;
    base_time = ONE_DAY_MS;
    time_for_move = ONE_DAY_MS;
    hard_time_limit = NO_LIMIT;
    unlimited_search = true;
    print_msg(true, "info string No limit of time, %s will stop in one day !\n", PROGRAM_NAME);
}

// "go depth N" or "go nodes N" with no clock and no move time: the limit
// given ends the search, within the longest search time of the
// configuration (an empty clock would plan 0 ms and stop it after the
// forced iterations).
void plan_untimed() {
    time_for_move = max_search_time;
    hard_time_limit = max_search_time;
    print_msg(true, "info string Time for move : %.1f s (no clock)\n", time_for_move / 1000.0);
}

void plan_fixed_move_time(int own, int given) {
    time_for_move = clamp_int(planned_move_time(given));
    hard_time_limit = time_for_move;
    if (own > 0) {
        const int64_t by_clock = hard_limit_of_clock(own, time_for_move);
        if (by_clock < hard_time_limit) hard_time_limit = by_clock;
    }
    fixed_move_time = true;
    print_msg(true, "info string Time for move : %.1f s (move time %.1f)\n", time_for_move / 1000.0,
              given / 1000.0);
}

void plan_by_clocks(int own, int opponent) {
    if (movestogo != 0) {
        time_for_move = clamp_int((int64_t{own} - 100) / movestogo);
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

}  // namespace

void plan_move_time() {
    unlimited_search = false;
    fixed_move_time = false;
    const int given_movetime = movetime;
    movetime = NO_MOVETIME;
    if (!uci_mode) {
        time_for_move = search_on_depth ? max_search_time : time_in_console_mode;
        hard_time_limit = hard_limit_of_plan(time_for_move);
        return;
    }
    const int own = computer_color == WHITE ? wtime : btime;
    const int opponent = computer_color == WHITE ? btime : wtime;
    if (given_movetime != NO_MOVETIME) {
        infinite_search = false;
        untimed_search = false;
        plan_fixed_move_time(own, given_movetime);
        return;
    }
    if (infinite_search) {
        infinite_search = false;
        untimed_search = false;
        plan_unlimited();
        return;
    }
    if (untimed_search) {
        untimed_search = false;
        plan_untimed();
        return;
    }
    plan_by_clocks(own, opponent);
    // Without a clock the plan is 0 ms: the hard bound is then the longest
    // search time of the configuration.
    if (own > 0) {
        hard_time_limit = hard_limit_of_clock(own, time_for_move);
    } else {
        const int64_t by_plan = hard_limit_of_plan(time_for_move);
        hard_time_limit = max_search_time > by_plan ? max_search_time : by_plan;
    }
}

void end_move_time() {
    if (unlimited_search) base_time = saved_base_time;
    unlimited_search = false;
}
