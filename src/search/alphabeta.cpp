// Fail-hard alpha-beta in negamax form, with repetition and table cutoffs,
// check extension, null move, and the quiescence search at the horizon.
#include "frontend/config.h"
#include "frontend/modes.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"
#include "uci/timeman.h"

Move PV[MAX_SEARCH_PLY][MAX_SEARCH_PLY];
int pv_length[MAX_SEARCH_PLY];
uint64_t nodes;
uint64_t search_node_limit = NO_NODE_LIMIT;
bool time_up;
bool search_stopped;
bool score_dropped;
bool extension_allowed;
bool (*poll_input)() = nullptr;

namespace {

// The last ply the per-ply tables can hold: a node there is scored statically.
constexpr int LAST_PLY = MAX_SEARCH_PLY - 1;

// The one extension of the turn, taken when the time is used up: when a
// root move of this iteration became best with a score well below the last
// one, and the engine's clock can afford it, the time for the move doubles.
// The extension is used up whether or not the clock allows it.
bool take_time_extension() {
    if (!score_dropped || !extension_allowed || time_plan.fixed_move_time) return false;
    extension_allowed = false;
    const int own = engine_clocks().own;
    const int planned = time_plan.time_for_move;
    if (static_cast<int64_t>(own) > 6 * static_cast<int64_t>(planned) || search_limits.movestogo > 4) {
        time_plan.time_for_move = planned > 1073741823 ? 2147483647 : planned * 2;
        return true;
    }
    return false;
}

// The limits that stop the search in every iteration: the hard time bound,
// and in UCI mode a "stop" of the GUI (or, during an analysis, the end of
// the input).
bool hard_limit_reached(int64_t elapsed) {
    if (elapsed > time_plan.hard_time_limit || (uci_mode && poll_input && poll_input())) {
        search_stopped = true;
        return true;
    }
    return false;
}

// Polled every 16384 nodes by the alpha-beta nodes. Inside the iterations
// up to min_iterative_depth only the hard limits count; after them the time
// for the move does too.
bool alpha_beta_must_stop() {
    const int64_t elapsed = elapsed_ms();
    if (hard_limit_reached(elapsed)) return true;
    return iterative_depth > min_iterative_depth && elapsed > time_plan.time_for_move && !take_time_extension();
}

void make_null_move() {
    active_color ^= 1;
    ++game_ply;
    castle_status[game_ply] = castle_status[game_ply - 1];
    h_position ^= ep_keys[ep_square[game_ply - 1]] ^ side_keys[WHITE] ^ side_keys[BLACK];
    h_position_history[game_ply] = h_position;
    ep_square[game_ply] = 0;
    ++halfmove;
    ++search_ply;
}

// The hash make_null_move gives the position.
uint64_t null_move_hash() { return h_position ^ ep_keys[ep_square[game_ply]] ^ side_keys[WHITE] ^ side_keys[BLACK]; }

// The hash after the move with this code as hash_after gives it, for a
// prefetch: the kind of the move is taken as normal (or promotion), and a
// code that is no move of this position (the table keeps what another
// position stored in the same slot) gives some hash, never a read outside
// the board.
uint64_t hash_after_code(int code) {
    Move m{};
    m.from = static_cast<uint8_t>(code & 0xFF);
    m.to = static_cast<uint8_t>(code >> 8 & 0xFF);
    m.promotion = static_cast<uint8_t>(code >> 16 & 0x7);
    if (m.from >= 120 || m.to >= 120) return h_position;
    m.kind = m.promotion != 0 ? PROMOTION : NORMAL;
    return hash_after(m);
}

void unmake_null_move() {
    active_color ^= 1;
    --game_ply;
    h_position = h_position_history[game_ply];
    --halfmove;
    --search_ply;
}

// One ply before the horizon most nodes end with their best capture: when
// its score proves it first in the full list, it is searched before the
// full list is made, which is then made only when it does not cut off. The
// full list's scores must be those the node would have given before
// searching it: the history counters and this ply's killers are unchanged
// when the child goes straight to the quiescence search (it is not
// extended), and the counter of the capture itself is raised only after the
// list is scored (by the caller, when raised_alpha is set).
struct CaptureAhead {
    bool searched = false;
    bool raised_alpha = false;
    Move move{};
};

enum AheadOutcome { AHEAD_NONE, AHEAD_SEARCHED, AHEAD_CUT, AHEAD_STOPPED };

// For alpha_beta at depth + extension 1, with its list (free), table move
// and check state; alpha is raised as the node raises it. AHEAD_CUT: the
// node returns beta; AHEAD_STOPPED: it returns 0; AHEAD_SEARCHED: the move
// in `ahead` was searched and counts as a legal move; AHEAD_NONE: nothing
// was searched (no proof, an illegal move, or a check that extends the child).
AheadOutcome search_capture_ahead(Move* list, int table_move, bool in_check, int depth, int& alpha, int beta,
                                  CaptureAhead& ahead) {
    const int p = search_ply;
    const int count = generate_moves(list, true);
    if (count == 0) return AHEAD_NONE;
    // proven_first_tactical, with the child's slot loading during the proof.
    const int t = score_moves(list, count, table_move);
    const uint64_t child_hash = use_ttable ? hash_after(list[t]) : 0;
    if (use_ttable) tt_prefetch(child_hash);
    if (!proves_first(list, count, t, table_move)) return AHEAD_NONE;

    const Move m = list[t];
    if (use_ttable)
        make_move_hashed(m, child_hash);
    else
        make_move(m);
    search_ply = p + 1;
    if (!move_keeps_king_safe(m, in_check) ||
        (p + 1 <= max_iterative_depth && is_attacked(king_square[active_color], active_color ^ 1))) {
        take_back(m, p);
        return AHEAD_NONE;
    }
    if (!count_node()) {
        take_back(m, p);
        return AHEAD_STOPPED;
    }
    const int score = -alpha_beta(0, -beta, -alpha, use_null_move);
    take_back(m, p);
    if (time_up) return AHEAD_STOPPED;
    ahead.searched = true;
    ahead.move = m;
    if (score > alpha) {
        if (score >= beta) {
            if (use_history) add_history(m, depth);
            if (use_killers) add_killer(p, m.code, score);
            if (use_ttable) tt_store(depth, TT_LOWER, score, m.code);
            return AHEAD_CUT;
        }
        alpha = score;
        update_pv(p, m);
        ahead.raised_alpha = true;
    }
    return AHEAD_SEARCHED;
}

}  // namespace

int alpha_beta(int depth, int alpha, int beta, bool null_allowed) {
    const int p = search_ply;
    if ((nodes & 16383) == 0 && alpha_beta_must_stop()) {
        time_up = true;
        return 0;
    }
    pv_length[p] = p;
    if (p >= LAST_PLY) return evaluate();

    if (is_repetition()) return 0;

    int table_move = 0;
    if (use_ttable) {
        const TTProbe probe = tt_probe(depth, alpha, beta);
        switch (probe.verdict) {
            case TT_EXACT: return probe.score;
            case TT_LOWER: return beta;
            case TT_UPPER: return alpha;
            case TT_AVOID_NULL: null_allowed = false; break;
            default: break;
        }
        table_move = probe.move;
        // The table move is mostly the first move searched, and a null move
        // comes first of all: start loading their children's slots now, so
        // that the loads overlap the making of the list.
        if (table_move != 0) tt_prefetch(hash_after_code(table_move));
        if (null_allowed && depth > 2) tt_prefetch(null_move_hash());
    }

    const int them = active_color ^ 1;
    const bool in_check = is_attacked(king_square[active_color], them);
    int extension = 0;
    if (in_check && p <= max_iterative_depth) {
        extension = 1;
    } else if (null_allowed && piece_count > 4 && depth > 2) {
        make_null_move();
        const int score = -alpha_beta(depth - 3, -beta, -beta + 1, false);
        unmake_null_move();
        if (time_up) return 0;
        if (score >= beta) return beta;
    }

    if (depth + extension == 0) return quiesce(alpha, beta);

    const int alpha0 = alpha;
    int legal = 0;
    MoveList list;
    CaptureAhead first_capture;
    if (depth + extension == 1 && !follow_pv) {
        switch (search_capture_ahead(list, table_move, in_check, depth, alpha, beta, first_capture)) {
            case AHEAD_STOPPED: return 0;
            case AHEAD_CUT: return beta;
            case AHEAD_SEARCHED: ++legal; break;
            default: break;
        }
    }

    const int count = generate_moves(list, false);
    const int first = score_moves(list, count, table_move);
    int searched_index = 0;  // the capture searched ahead, in the full list
    if (first_capture.searched) {
        for (int j = 1; j <= count; ++j)
            if (list[j].code == first_capture.move.code) searched_index = j;
        if (first_capture.raised_alpha && use_history) add_history(first_capture.move, depth);
    }
    MovePicker picker(list, count, searched_index != 0 ? searched_index : first);
    if (searched_index != 0) picker.next();  // searched already
    int ahead = 0;  // the move after the previous one, whose slot is loading already
    uint64_t ahead_hash = 0;
    while (const int i = picker.next()) {
        const Move& m = list[i];
        // The child probes its table slot first: start loading it, and the next move's, now.
        if (use_ttable) {
            const uint64_t child_hash = i == ahead ? ahead_hash : hash_after(m);
            if (i != ahead) tt_prefetch(child_hash);
            ahead = picker.peek();
            if (ahead != 0) {
                ahead_hash = hash_after(list[ahead]);
                tt_prefetch(ahead_hash);
            }
            make_move_hashed(m, child_hash);
        } else {
            make_move(m);
        }
        search_ply = p + 1;
        if (!move_keeps_king_safe(m, in_check)) {
            take_back(m, p);
            continue;
        }
        if (!count_node()) {
            take_back(m, p);
            return 0;
        }
        const int score = -alpha_beta(depth - 1 + extension, -beta, -alpha, use_null_move);
        take_back(m, p);
        ++legal;
        if (time_up) return 0;
        if (score > alpha) {
            if (use_history) add_history(m, depth);
            if (score >= beta) {
                if (use_killers) add_killer(p, m.code, score);
                if (use_ttable) tt_store(depth, TT_LOWER, score, m.code);
                return beta;
            }
            alpha = score;
            update_pv(p, m);
        }
    }

    if (legal == 0)
        alpha = is_attacked(king_square[active_color], them) ? p - MATE_SCORE : 0;
    else if (halfmove >= 100)
        alpha = 0;
    if (use_ttable) {
        if (alpha > alpha0)
            tt_store(depth, TT_EXACT, alpha, PV[p][p].code);
        else
            tt_store(depth, TT_UPPER, alpha, 0);
    }
    return alpha;
}

int quiesce(int alpha, int beta) {
    // The quiescence search has no depth bound, and a position crowded with
    // pieces that attack each other can keep it busy for long: the hard
    // limits are polled here too.
    if ((nodes & 16383) == 0 && hard_limit_reached(elapsed_ms())) {
        time_up = true;
        return 0;
    }
    const int p = search_ply;
    const int e = evaluate();
    if (e >= beta) return e;
    pv_length[p] = p;
    if (e >= alpha) alpha = e;
    if (p >= LAST_PLY) return alpha;

    MoveList list;
    const int count = generate_moves(list, true);
    if (count == 0) {
        // An empty list holds no move of the previous line: scoring it would
        // clear the flag, and nothing else.
        follow_pv = false;
        return alpha;
    }
    const int first = score_moves(list, count, 0);
    const bool in_check = is_attacked(king_square[active_color], active_color ^ 1);
    MovePicker picker(list, count, first);
    while (const int i = picker.next()) {
        const Move& m = list[i];
        make_tactical_move(m);
        search_ply = p + 1;
        if (!move_keeps_king_safe(m, in_check)) {
            take_back_tactical(m, p);
            continue;
        }
        if (!count_node()) {
            take_back_tactical(m, p);
            return 0;
        }
        const int score = -quiesce(-beta, -alpha);
        take_back_tactical(m, p);
        if (time_up) return 0;
        if (score >= beta) {
            if (use_killers) add_killer(p, m.code, score);
            return beta;
        }
        if (score > alpha) {
            alpha = score;
            update_pv(p, m);
        }
    }
    return alpha;
}
