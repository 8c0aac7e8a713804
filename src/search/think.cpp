// Iterative deepening, the root search and the thinking output.
#include <cstring>

#include "frontend/config.h"
#include "frontend/main_loop.h"
#include "frontend/output.h"
#include "frontend/platform.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "search/tt.h"
#include "uci/timeman.h"

int iterative_depth;
int last_score;
bool single_reply;
bool iteration_discarded;

namespace {

void clear_root_line() {
    PV[1][1] = Move{};
    pv_length[1] = 0;
}

}  // namespace

int search_root(int depth) {
    if (is_repetition()) {
        clear_root_line();
        result = 4;
        return 0;
    }
    pv_length[1] = 1;
    search_ply = 1;
    const int table_move = use_ttable ? tt_probe(depth, -INFINITY_SCORE, INFINITY_SCORE).move : 0;
    const int them = active_color ^ 1;
    const bool in_check = is_attacked(king_square[active_color], them);
    const int child_depth = depth - 1 + (in_check ? 1 : 0);

    MoveList list;
    const int count = generate_moves(list, false);
    score_moves(list, count, table_move);

    int best = -INFINITY_SCORE;
    int analyzed = 0;
    int legal = 0;
    MovePicker picker(list, count);
    while (const int i = picker.next()) {
        const Move& m = list[i];
        make_move(m);
        search_ply = 2;
        if (!move_keeps_king_safe(m, in_check)) {
            search_ply = 1;
            unmake_move(m);
            continue;
        }
        ++nodes;
        ++legal;
        const int score = -alpha_beta(child_depth, -INFINITY_SCORE, -best, use_null_move);
        if (time_up) {
            if (analyzed == 0 || (analyzed < 6 && analyzed < count / 3)) {
                iteration_discarded = true;
                if (analyzed != 0 && uci_mode)
                    print_msg(true, "info string search stopped (depth %d : analyzed %d/%d)\n", iterative_depth,
                              analyzed, count);
            }
        }
        ++analyzed;
        search_ply = 1;
        unmake_move(m);
        if (time_up) return best;
        if (score > best) {
            if (use_history) add_history(m, depth);
            if (use_killers) add_killer(1, m.code, score);
            if (score < last_score - 50) score_dropped = true;
            if (use_ttable) tt_store(depth, TT_EXACT, score, m.code);
            best = score;
            update_pv(1, m);
            if (iterative_depth >= min_iterative_depth && !blind_game) print_thinking(score);
        }
    }

    if (analyzed == 0) {
        if (is_attacked(king_square[active_color], them)) {
            result = active_color == BLACK ? 1 : 2;
            best = 1 - MATE_SCORE;
        } else {
            result = 5;
            best = 0;
        }
        return best;
    }
    if (halfmove >= 100) {
        clear_root_line();
        result = 3;
        best = 0;
    }
    if (legal == 1) single_reply = true;
    if (best == MATE_SCORE - 2) result = active_color == WHITE ? 1 : 2;
    return best;
}

void pv_from_tt(int n) {
    if (n == 0) return;
    const TTEntry& e = tt_slot();
    if (e.key != h_position) return;
    Move m;
    if (!find_legal_move(e.move, m)) return;
    const int i = iterative_depth - n;
    if (1 + i >= MAX_SEARCH_PLY) return;
    PV[1][1 + i] = m;
    pv_length[1] = i + 2;
    make_move(m);
    ++search_ply;
    pv_from_tt(n - 1);
    --search_ply;
    unmake_move(m);
}

void print_thinking(int score) {
    const double t = clock_seconds(start_time, read_clock());
    const bool mate = score >= MATE_THRESHOLD || score <= -MATE_THRESHOLD;
    const int m = score >= MATE_THRESHOLD ? (MATE_SCORE - score) / 2 : (-MATE_SCORE - score) / 2;
    const unsigned long long fill = tt_fill_rate();
    const unsigned long long count = nodes;
    if (uci_mode) {
        const long long nps = t > 0 ? to_integer(static_cast<double>(count) / t) : 0;
        const long long ms = to_integer(t * 1000.0);
        print_msg(true, "info depth %d score %s %d time %lld nodes %llu nps %lld hashfull %llu pv ", iterative_depth,
                  mate ? "mate" : "cp", mate ? m : score, ms, count, nps, fill * 10);
    } else if (mate) {
        print_msg(true, "   %2d M%-4d %6.1f %10llu %3llu : ", iterative_depth, m, t, count, fill);
    } else {
        print_msg(true, "   %2d %5.2f %6.1f %10llu %3llu : ", iterative_depth, score / 100.0, t, count, fill);
    }
    if (pv_length[1] > 1) {
        char text[6];
        for (int k = 1; k < pv_length[1] && k <= 7; ++k) {
            move_to_text(PV[1][k], text);
            print_msg(true, "%s ", text);
        }
    }
    print_msg(true, "\n");
}

void print_search_timing() {
    const double seconds = clock_seconds(start_time, read_clock());
    const long long nps = seconds > 0 ? to_integer(static_cast<double>(nodes) / seconds) : 0;
    print_msg(true, "\n   Elapsed time %.1f - ", seconds);
    print_msg(true, "Nodes %llu (%lld nps)\n", static_cast<unsigned long long>(nodes), nps);
}

void think(Move& out) {
    plan_move_time();
    extension_allowed = true;
    nodes = 0;
    single_reply = false;
    std::memset(PV, 0, sizeof PV);
    reset_ordering();
    start_piece_count = piece_count;
    iterative_depth = 1;
    // With no iteration that counts, the caller gets the empty move.
    out = Move{};
    if (max_iterative_depth < 1) return;
    for (;;) {
        const int d = iterative_depth;
        if (elapsed_ms() > time_for_move && d > min_iterative_depth) return;
        if (single_reply) return;
        time_up = false;
        follow_pv = use_pv;
        score_dropped = false;
        iteration_discarded = false;
        const int score = search_root(d);
        if (!iteration_discarded) {
            last_score = score;
            out = PV[1][1];
            if (use_ttable) pv_from_tt(iterative_depth);
            if (iterative_depth >= min_iterative_depth && !blind_game) print_thinking(score);
        }
        reset_killer_scores();
        iterative_depth = d + 1;
        if (iterative_depth > max_iterative_depth) return;
    }
}
