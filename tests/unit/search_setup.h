// Shared set-up for the evaluation, table, ordering and search units: one
// position from a FEN text with every clock and search switch at a known value.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "frontend/config.h"
#include "frontend/main_loop.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"
#include "uci/timeman.h"

inline void reset_clocks() {
    wtime = btime = winc = binc = 0;
    time_plan.base_time = 0;
    search_limits = SearchLimits{};
}

// Sets up the position and the neutral state the evaluation reads besides it.
inline void load_position(const char* fen) {
    static bool keys_drawn = false;
    if (!keys_drawn) {
        init_hash_keys();
        keys_drawn = true;
    }
    uci_mode = false;
    ASSERT_TRUE(read_fen(fen)) << fen;
    pos.search_ply = 0;
    pos.start_piece_count = 0;
    pos.repeats = 0;
    reset_clocks();
}

// Plays one move of the game as the console does with a typed move.
inline void play(const char* text) {
    int code = 0;
    Move m{};
    ASSERT_TRUE(parse_move(text, code)) << text;
    ASSERT_TRUE(find_legal_move(code, m)) << text;
    make_move(m);
    build_piece_lists();
}

// The generated move with this coordinate text.
inline Move* find_generated(Move* list, int count, const char* text) {
    char buf[6];
    for (int i = 1; i <= count; ++i) {
        move_to_text(list[i], buf);
        if (std::string(buf) == text) return &list[i];
    }
    return nullptr;
}

// Search switches as in the default configuration, with a table of the
// smallest size.
inline void default_search_settings() {
    use_captured = use_history = use_killers = use_null_move = use_pv = true;
    use_ttable = true;
    blind_game = false;
    search_on_depth = false;
    min_iterative_depth = 4;
    max_iterative_depth = 30;
    if (!ttable) {
        ttable_size = 4;
        tt_entries = 1;
        ASSERT_TRUE(tt_allocate());
    }
    tt_clear();
}
