#include "uci/new_game.h"

#include "frontend/config.h"
#include "position/position.h"
#include "search/tt.h"
#include "uci/timeman.h"

void set_start_position() {
    if (!read_fen(start_position)) read_fen(STANDARD_START_POSITION);
}

void new_game() {
    set_start_position();
    base_time = 0;
    if (use_ttable) tt_clear();
}
