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

void new_game() {
    set_start_position();
    time_plan.base_time = 0;
    if (use_ttable) tt_clear();
}
