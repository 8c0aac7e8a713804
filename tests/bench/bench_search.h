// Fixed-depth searches and perft walks on a few fixed positions, shared by
// the speed bench and the signature test. Every setting is at its default
// (with the book and the thinking lines off) so that the node counts are
// those the program itself reaches with the same depth and table size.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "eval/eval.h"
#include "frontend/config.h"
#include "frontend/platform.h"
#include "frontend/main_loop.h"
#include "position/position.h"
#include "search/search.h"
#include "search/tt.h"
#include "tools/perft.h"
#include "uci/timeman.h"

struct BenchPosition {
    const char* name;
    const char* fen;
};

inline constexpr const char* BENCH_START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

inline constexpr BenchPosition bench_positions[] = {
    {"start", BENCH_START_FEN},
    {"quiet middle game", "r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 11"},
    {"tactical", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"end game", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
};

// Settings at their defaults, the hash keys of the program and a table of
// table_mb megabytes (64, the default, gives a 32 MiB table).
inline void bench_setup(int table_mb = 64) {
    blind_game = true;
    show_board = false;
    search_on_depth = true;
    use_book = false;
    use_captured = use_history = use_killers = use_null_move = use_pv = use_ttable = true;
    use_log = false;
    uci_mode = false;
    max_search_time = 3600000;
    wtime = btime = winc = binc = time_plan.base_time = 0;
    search_limits = SearchLimits{};
    std::srand(64);
    init_hash_keys();
    prepare_pawn_cache();
    tt_free();
    tt_entries = 1;
    ttable_size = table_mb;
    if (!tt_allocate()) std::abort();
}

// Searches the position to exactly depth plies through think() and returns
// the nodes searched. With the first uninterrupted iteration as deep as the
// last one, the clock never stops the search, so the count is reproducible.
inline uint64_t bench_search(const char* fen, int depth) {
    read_fen(fen);
    pos.search_ply = 0;
    last_score = 0;
    min_iterative_depth = max_iterative_depth = depth;
    tt_clear();
    time_plan.start_time = read_clock();
    Move best;
    think(best);
    return search.nodes;
}

// The legal moves of every level of a perft walk, as the "tree" command counts them.
inline uint64_t bench_perft(const char* fen, int depth) {
    read_fen(fen);
    pos.search_ply = 0;
    uint64_t counter = 0;
    perft_tree(nullptr, depth, counter, uint64_t{1} << 57);  // a step never reached: no progress dots
    return counter;
}
