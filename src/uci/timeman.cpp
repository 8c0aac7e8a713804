// Time per move. In UCI mode the time drifts from a per-game base time:
// 20% less per move while behind on the clock (down to half the base time),
// 10% more while ahead by more than the base time (up to twice the base).
#include "uci/timeman.h"

#include <cstdlib>

#include "frontend/config.h"
#include "frontend/main_loop.h"
#include "frontend/output.h"
#include "frontend/platform.h"
#include "position/position.h"

int wtime;
int btime;
int winc;
int binc;
int movestogo;
bool infinite_search;
int base_time;
int time_for_move;
clock_t start_time;

int64_t elapsed_ms() {
    return to_integer(clock_seconds(start_time, read_clock()) * 1000.0);
}

namespace {

int clamp_int(int64_t v) {
    if (v > 2147483647) return 2147483647;
    if (v < -2147483647 - 1) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

void plan_move_time() {
    if (!uci_mode) {
        time_for_move = search_on_depth ? max_search_time : time_in_console_mode;
        return;
    }
    if (infinite_search) {
        // The one-day limit is for this search only: base_time is left alone,
        // so that a timed search later in the game still plans from the clock.
        time_for_move = ONE_DAY_MS;
        infinite_search = false;
        print_msg(true, "info string No limit of time, %s will stop in one day !\n", PROGRAM_NAME);
        return;
    }
    const int own = computer_color == WHITE ? wtime : btime;
    const int opponent = computer_color == WHITE ? btime : wtime;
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
