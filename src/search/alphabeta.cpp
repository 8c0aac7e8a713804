// Fail-hard alpha-beta in negamax form, with repetition and table cutoffs,
// check extension, null move, and the quiescence search at the horizon.
#include "frontend/config.h"
#include "frontend/modes.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/syzygy.h"
#include "search/tt.h"
#include "uci/timeman.h"

THREAD_OWNED ThreadSearch search{};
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
    if (!search.score_dropped || !extension_allowed || time_plan.fixed_move_time) return false;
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
        search.search_stopped = true;
        return true;
    }
    return false;
}

// Polled every 16384 nodes by the alpha-beta nodes. Inside the iterations
// up to min_iterative_depth only the hard limits count; after them the time
// for the move does too.
bool alpha_beta_must_stop() {
    if (search.is_helper_thread) return helper_must_stop() || helper_overtaken();
    publish_repetition_rule();
    const int64_t elapsed = elapsed_ms();
    if (hard_limit_reached(elapsed) || iteration_overtaken()) return true;
    return search.iterative_depth > min_iterative_depth && elapsed > time_plan.time_for_move && !take_time_extension();
}

// Polled every 16384 nodes by the quiescence nodes, which have no depth
// bound: the hard limits alone.
bool quiesce_must_stop() {
    if (search.is_helper_thread) return helper_must_stop();
    return hard_limit_reached(elapsed_ms());
}

void make_null_move() {
    pos.active_color ^= 1;
    ++pos.game_ply;
    pos.castle_status[pos.game_ply] = pos.castle_status[pos.game_ply - 1];
    pos.h_position ^= ep_keys[pos.ep_square[pos.game_ply - 1]] ^ side_keys[WHITE] ^ side_keys[BLACK];
    pos.h_position_history[pos.game_ply] = pos.h_position;
    pos.ep_square[pos.game_ply] = 0;
    ++pos.halfmove;
    ++pos.search_ply;
}

void unmake_null_move() {
    pos.active_color ^= 1;
    --pos.game_ply;
    pos.h_position = pos.h_position_history[pos.game_ply];
    --pos.halfmove;
    --pos.search_ply;
}

// The hash make_null_move gives the position.
uint64_t null_move_hash() {
    return pos.h_position ^ ep_keys[pos.ep_square[pos.game_ply]] ^ side_keys[WHITE] ^ side_keys[BLACK];
}

// The score, for the side to move, of letting the opponent move twice: a
// reduced search with the window just below beta, which proves the node's
// cutoff when even this reaches beta.
int null_move_score(int depth, int beta) {
    make_null_move();
    const int score = -alpha_beta(depth - 3, -beta, -beta + 1, false);
    unmake_null_move();
    return score;
}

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
    if (m.from >= 120 || m.to >= 120) return pos.h_position;
    m.kind = m.promotion != 0 ? PROMOTION : NORMAL;
    return hash_after(m);
}

// A move m of the node at ply p refuted it: the ordering tables learn it,
// and the table keeps its score as a lower bound.
inline void record_cutoff(const Move& m, int score, int depth, int p) {
    if (use_history) add_history(m, depth);
    if (use_killers) add_killer(p, m.code, score);
    if (use_ttable) tt_store(depth, TT_LOWER, score, m.code);
}

// One ply before the horizon most nodes end with their best capture. When
// its ordering score proves it the first move of the full list (the proven
// capture), it is searched before the full list is made, and the full list
// is made only when it does not cut off. That list must then be scored as
// the node would have scored it before searching the capture, so that the
// capture is again its first move: the capture is searched only when its
// child goes straight to the quiescence search (it is not extended), which
// leaves the history table and this ply's killers as they were, and the
// history credit it earns by raising alpha is given only once the full list
// is scored (score_full_list).
enum CaptureOutcome {
    CAPTURE_NOT_SEARCHED,  // no proof, an illegal move, or a check that extends the child
    CAPTURE_BELOW_ALPHA,   // searched; a legal move that did not raise alpha
    CAPTURE_RAISED_ALPHA,  // searched; alpha is its score and the node's line its line
    CAPTURE_CUT,           // searched; it refuted the node, which returns beta
    CAPTURE_STOPPED,       // the search stopped; the node returns 0
};

struct ProvenCapture {
    CaptureOutcome outcome = CAPTURE_NOT_SEARCHED;
    Move move{};

    bool searched() const { return outcome == CAPTURE_BELOW_ALPHA || outcome == CAPTURE_RAISED_ALPHA; }
};

// For alpha_beta at depth + extension 1, with its list (free), table move
// and check state; alpha is raised as the node raises it.
ProvenCapture search_proven_capture(Move* list, int table_move, bool in_check, int depth, int& alpha, int beta) {
    const int p = pos.search_ply;
    ProvenCapture capture;
    const int count = generate_moves(list, true);
    if (count == 0) return capture;
    // proven_first_tactical, with the child's slot loading during the proof.
    const int t = score_moves(list, count, table_move);
    const uint64_t child_hash = use_ttable ? hash_after(list[t]) : 0;
    if (use_ttable) tt_prefetch(child_hash);
    if (!proves_first(list, count, t, table_move)) return capture;

    const Move m = list[t];
    if (use_ttable)
        make_move_hashed(m, child_hash);
    else
        make_move(m);
    pos.search_ply = p + 1;
    if (!move_keeps_king_safe(m, in_check) ||
        (p + 1 <= max_iterative_depth && is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1))) {
        take_back(m, p);
        return capture;
    }
    if (!count_node()) {
        take_back(m, p);
        capture.outcome = CAPTURE_STOPPED;
        return capture;
    }
    const int score = -alpha_beta(0, -beta, -alpha, use_null_move);
    take_back(m, p);
    capture.move = m;
    if (search.iteration_stopped) {
        capture.outcome = CAPTURE_STOPPED;
    } else if (score >= beta) {
        record_cutoff(m, score, depth, p);
        capture.outcome = CAPTURE_CUT;
    } else if (score > alpha) {
        alpha = score;
        update_pv(p, m);
        capture.outcome = CAPTURE_RAISED_ALPHA;
    } else {
        capture.outcome = CAPTURE_BELOW_ALPHA;
    }
    return capture;
}

// Scores the node's full list as it would have been scored before the
// proven capture was searched, then gives the capture the history credit
// it earned; returns the index of the first move, which is the capture
// when one was searched.
int score_full_list(Move* list, int count, int table_move, const ProvenCapture& capture, int depth) {
    const int first = score_moves(list, count, table_move);
    if (capture.outcome == CAPTURE_RAISED_ALPHA && use_history) add_history(capture.move, depth);
    return first;
}

// The move the picker hands out after the one being searched, whose table
// slot is loading already (index 0: none).
struct NextChild {
    int index = 0;
    uint64_t hash = 0;
};

// Makes list[i], the move the picker handed out. The child probes its table
// slot first: its slot, and the slot of the move after it, start loading
// now, so that the loads overlap the work before them.
inline void make_child_move(const Move* list, int i, const MovePicker& picker, NextChild& next) {
    const Move& m = list[i];
    if (!use_ttable) {
        make_move(m);
        return;
    }
    const uint64_t child_hash = i == next.index ? next.hash : hash_after(m);
    if (i != next.index) tt_prefetch(child_hash);
    next.index = picker.peek();
    if (next.index != 0) {
        next.hash = hash_after(list[next.index]);
        tt_prefetch(next.hash);
    }
    make_move_hashed(m, child_hash);
}

// The score of a node whose moves are searched without a cutoff: mated or
// stalemated without a legal move, drawn at the fifty-move rule, else the
// best score found; the table keeps it, exact when a move raised alpha
// (alpha0 is the alpha the node received), else as an upper bound.
int close_node(int depth, int alpha, int alpha0, int legal, bool in_check) {
    const int p = pos.search_ply;
    if (legal == 0)
        alpha = in_check ? p - MATE_SCORE : 0;
    else if (pos.halfmove >= 100)
        alpha = 0;
    if (use_ttable) {
        if (alpha > alpha0)
            tt_store(depth, TT_EXACT, alpha, search.PV[p][p].code);
        else
            tt_store(depth, TT_UPPER, alpha, 0);
    }
    return alpha;
}

// The move loop of a node with depth left (depth + extension at least 1):
// the proven capture first where there is one, then the full list best
// first. Inlined into alpha_beta, which it completes, so that the node's
// window, depth and table move stay in registers rather than pass through a
// call.
[[gnu::always_inline]] inline int search_moves(int depth, int extension, int alpha, int beta, int table_move,
                                               bool in_check) {
    const int p = pos.search_ply;
    const int alpha0 = alpha;
    MoveList list;
    ProvenCapture capture;
    if (depth + extension == 1 && !ordering.follow_pv) {
        capture = search_proven_capture(list, table_move, in_check, depth, alpha, beta);
        if (capture.outcome == CAPTURE_STOPPED) return 0;
        if (capture.outcome == CAPTURE_CUT) return beta;
    }

    const int count = generate_moves(list, false);
    MovePicker picker(list, count, score_full_list(list, count, table_move, capture, depth));
    int legal = 0;
    if (capture.searched()) {
        picker.next();  // the proven capture, searched already
        legal = 1;
    }
    NextChild next;
    while (const int i = picker.next()) {
        const Move& m = list[i];
        make_child_move(list, i, picker, next);
        pos.search_ply = p + 1;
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
        if (search.iteration_stopped) return 0;
        if (score > alpha) {
            if (score >= beta) {
                record_cutoff(m, score, depth, p);
                return beta;
            }
            if (use_history) add_history(m, depth);
            alpha = score;
            update_pv(p, m);
        }
    }
    return close_node(depth, alpha, alpha0, legal, in_check);
}

}  // namespace

int alpha_beta(int depth, int alpha, int beta, bool null_allowed) {
    const int p = pos.search_ply;
    if ((search.nodes & 16383) == 0 && alpha_beta_must_stop()) {
        search.iteration_stopped = true;
        return 0;
    }
    search.pv_length[p] = p;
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

    // Without tables this is the one test the search makes for them.
    if (tb_probe_men != 0) [[unlikely]] {
        int score = 0;
        if (probe_node(depth, score)) {
            if (use_ttable) tt_store(depth, TT_EXACT, score, 0);
            return score;
        }
    }

    const bool in_check = is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1);
    int extension = 0;
    if (in_check && p <= max_iterative_depth) {
        extension = 1;
    } else if (null_allowed && pos.piece_count > 4 && depth > 2) {
        const int score = null_move_score(depth, beta);
        if (search.iteration_stopped) return 0;
        if (score >= beta) return beta;
    }

    if (depth + extension == 0) return quiesce(alpha, beta);
    return search_moves(depth, extension, alpha, beta, table_move, in_check);
}

int quiesce(int alpha, int beta) {
    // The quiescence search has no depth bound, and a position crowded with
    // pieces that attack each other can keep it busy for long: the hard
    // limits are polled here too.
    if ((search.nodes & 16383) == 0 && quiesce_must_stop()) {
        search.iteration_stopped = true;
        return 0;
    }
    const int p = pos.search_ply;
    const int e = evaluate();
    if (e >= beta) return e;
    search.pv_length[p] = p;
    if (e >= alpha) alpha = e;
    if (p >= LAST_PLY) return alpha;

    MoveList list;
    const int count = generate_moves(list, true);
    if (count == 0) {
        // An empty list holds no move of the previous line: scoring it would
        // clear the flag, and nothing else.
        ordering.follow_pv = false;
        return alpha;
    }
    const int first = score_moves(list, count, 0);
    const bool in_check = is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1);
    MovePicker picker(list, count, first);
    while (const int i = picker.next()) {
        const Move& m = list[i];
        make_tactical_move(m);
        pos.search_ply = p + 1;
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
        if (search.iteration_stopped) return 0;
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
