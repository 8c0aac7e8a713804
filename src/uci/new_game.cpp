#include "uci/new_game.h"

#include "frontend/config.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "position/position.h"
#include "search/tt.h"
#include "uci/timeman.h"

void report_fen_refusal() {
    print_msg(true, uci_mode ? "info string ERROR : %s\n" : "\n   ERROR : %s\n", fen_refusal);
}

void set_start_position() {
    if (read_fen(start_position)) return;
    report_fen_refusal();
    read_fen(STANDARD_START_POSITION);
}

namespace {

// What a new game starts without, beside the old position: clock time used
// and the table's entries.
void forget_the_last_game() {
    time_plan.base_time = 0;
    if (use_ttable) tt_clear();
}

}  // namespace

void new_game() {
    set_start_position();
    forget_the_last_game();
}

bool new_chess960_game(int n) {
    char fen[96];
    if (!chess960_start_fen(n, fen, sizeof fen)) return false;
    set_chess960(true);
    read_fen(fen);
    forget_the_last_game();
    return true;
}
