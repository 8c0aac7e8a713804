// The judge's search and its rule (see judge.h).
#include "search/judge.h"

#include <cmath>
#include <cstring>

#include "eval/eval.h"
#include "frontend/config.h"
#include "frontend/platform.h"
#include "movegen/movegen.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"
#include "uci/timeman.h"

namespace {

// Everything of the game that a search writes and the game reads after
// it: taken before a judgment and put back after it.
struct KeptGame {
    PositionCopy position;
    int result;
    int strength_elo;
    TimePlan plan;
    SearchLimits limits;
    bool (*poll)();
    bool extension_allowed;
    bool single_reply;
    bool iteration_discarded;
    int last_score;
    int counted_depth;
    Move counted_line[MAX_SEARCH_PLY];
    int counted_line_length;
    Move counted_reply;
    int last_thinking_move;
    ThreadSearch search;
    ThreadOrdering ordering;
};

void keep_game(KeptGame& k) {
    copy_position_to(k.position);
    k.result = result;
    k.strength_elo = strength_elo;
    k.plan = time_plan;
    k.limits = search_limits;
    k.poll = poll_input;
    k.extension_allowed = extension_allowed;
    k.single_reply = single_reply;
    k.iteration_discarded = iteration_discarded;
    k.last_score = last_score;
    k.counted_depth = counted_depth;
    std::memcpy(k.counted_line, counted_line, sizeof k.counted_line);
    k.counted_line_length = counted_line_length;
    k.counted_reply = counted_reply;
    k.last_thinking_move = last_thinking_move;
    k.search = search;
    k.ordering = ordering;
}

void restore_game(const KeptGame& k) {
    set_position_from(k.position);
    result = k.result;
    strength_elo = k.strength_elo;
    time_plan = k.plan;
    search_limits = k.limits;
    poll_input = k.poll;
    extension_allowed = k.extension_allowed;
    single_reply = k.single_reply;
    iteration_discarded = k.iteration_discarded;
    last_score = k.last_score;
    counted_depth = k.counted_depth;
    std::memcpy(counted_line, k.counted_line, sizeof counted_line);
    counted_line_length = k.counted_line_length;
    counted_reply = k.counted_reply;
    last_thinking_move = k.last_thinking_move;
    search = k.search;
    ordering = k.ordering;
}

// The judge's own plan: its budget of time (a budget of nodes has no time
// limit), no extension, no input read, full strength, no limits of a "go".
void plan_judgment(const JudgeBudget& b) {
    time_plan.start_time = read_clock();
    time_plan.plan_start_time = time_plan.start_time;
    time_plan.saved_time_for_move.reset();
    time_plan.saved_base_time.reset();
    time_plan.unlimited_search = false;
    time_plan.ponder_search_running = false;
    time_plan.fixed_move_time = true;
    time_plan.time_for_move = b.nodes > 0 ? ONE_DAY_MS : b.milliseconds;
    time_plan.hard_time_limit = b.nodes > 0 ? INT64_MAX : b.milliseconds;
    extension_allowed = false;
    search_limits = SearchLimits{};
    poll_input = nullptr;
    strength_elo = 0;
}

bool side_to_move_in_check() { return is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1); }

void keep_line(Verdict& v, const Move* line, int length) {
    v.line_length = length < JUDGE_LINE_MOST ? length : JUDGE_LINE_MOST;
    for (int k = 0; k < v.line_length; ++k) v.line[k] = line[k];
}

// After the iterations: the line from the table when it begins with the
// move found and is longer than the search's own.
void lengthen_line(Verdict& v) {
    if (!use_ttable || v.depth == 0) return;
    search.iterative_depth = v.depth;
    pos.search_ply = 1;
    pv_from_tt(v.depth);
    const int length = search.pv_length[1] - 1;
    if (length > v.line_length && search.PV[1][1].code == v.best.code) keep_line(v, &search.PV[1][1], length);
}

// No iteration of the main thread counted (the helpers took a small budget
// first): what the table holds of the root, a helper's best move, if any.
void take_table_verdict(Verdict& v) {
    if (!use_ttable) return;
    const TTEntry e = tt_slot();
    Move m;
    if (e.key != pos.h_position || e.type != TT_EXACT || e.depth < 1 || !find_legal_move(e.move, m)) return;
    v.best = m;
    pos.search_ply = 1;
    v.score = score_from_table(e.score);
    v.depth = e.depth;
    keep_line(v, &m, 1);
}

// The iterations, until the budget ends them: each that finished a root
// move counts (its first move is the last one's best).
void deepen(Verdict& v) {
    const int deepest = max_iterative_depth < 1 ? 1 : max_iterative_depth;
    for (int d = 1; d <= deepest; ++d) {
        search.iterative_depth = d;
        search.iteration_stopped = false;
        ordering.follow_pv = use_pv;
        search.score_dropped = false;
        const RootResult r = search_root_quietly(d);
        if (r.analyzed > 0) {
            v.best = search.PV[1][1];
            v.score = r.best;
            v.depth = d;
            keep_line(v, &search.PV[1][1], search.pv_length[1] - 1);
        }
        if (search.iteration_stopped || search.search_stopped) return;
        reset_killer_scores();
    }
}

Verdict search_position(const JudgeBudget& b) {
    Verdict v;
    MoveList list;
    if (legal_root_moves(list) == 0) {
        v.score = side_to_move_in_check() ? 1 - MATE_SCORE : 0;
        return v;
    }
    // Should the budget end the search before its first root move, the
    // first legal move stands, with the static score.
    v.has_move = true;
    v.best = list[1];
    v.score = evaluate();
    keep_line(v, &list[1], 1);
    search.nodes = 0;
    const bool helped = search_with_helpers && prepare_search_threads() > 1;
    share_node_limit(b.nodes > 0 ? b.nodes : NO_NODE_LIMIT, helped);
    search.search_stopped = false;
    std::memset(search.PV, 0, sizeof search.PV);
    reset_ordering();
    pos.start_piece_count = pos.piece_count;
    pos.search_ply = 1;
    if (helped) start_helpers();
    deepen(v);
    stop_helpers();
    if (v.depth == 0) take_table_verdict(v);
    lengthen_line(v);
    // A position drawn by the rules, if either side claims it.
    if (is_repetition() || pos.halfmove >= 100) v.score = 0;
    return v;
}

int clamp_score(int score) { return score > 1000 ? 1000 : score < -1000 ? -1000 : score; }

// The mark and the loss of a review whose verdicts are in.
void assess(MoveReview& r, const Move& m) {
    r.played = -r.after.score;
    if (m.code == r.before.best.code) {
        r.mark = Mark::NONE;
        r.loss = 0;
        return;
    }
    const int loss = clamp_score(r.before.score) - clamp_score(r.played);
    r.loss = loss > 0 ? loss : 0;
    r.mark = mark_of(r.before.score, r.played);
}

Verdict judge_after(const Move& m, const JudgeBudget& b) {
    static PositionCopy before;
    copy_position_to(before);
    make_move(m);
    build_piece_lists();
    const Verdict v = judge_position(b);
    set_position_from(before);
    return v;
}

}  // namespace

JudgeBudget judging_budget() {
    JudgeBudget b;
    if (judge_nodes > 0)
        b.nodes = static_cast<uint64_t>(judge_nodes);
    else
        b.milliseconds = judge_time;
    return b;
}

JudgeBudget larger_budget(const JudgeBudget& b, int factor) {
    JudgeBudget big = b;
    big.nodes = b.nodes * static_cast<uint64_t>(factor);
    const int64_t ms = static_cast<int64_t>(b.milliseconds) * factor;
    big.milliseconds = ms > ONE_DAY_MS ? ONE_DAY_MS : static_cast<int>(ms);
    return big;
}

Verdict judge_position(const JudgeBudget& budget) {
    static KeptGame kept;
    keep_game(kept);
    plan_judgment(budget);
    const Verdict v = search_position(budget);
    restore_game(kept);
    return v;
}

double winning_chances(int score) {
    if (score >= MATE_THRESHOLD) return 1;
    if (score <= -MATE_THRESHOLD) return -1;
    return 2 / (1 + std::exp(-0.00368208 * score)) - 1;
}

namespace {

// A mate allowed, or a forced mate let go, marked by what was left: in a
// game decided already (the mover lost by more than 10 pawns before a mate
// allowed, or still ahead by more than 10 after a mate let go) it changes
// little, and is an inaccuracy; beyond 7 pawns a mistake; else a blunder.
constexpr int DECIDED_SCORE = 999;
constexpr int ALMOST_DECIDED_SCORE = 700;

Mark mark_of_mate_change(int left) {
    if (left > DECIDED_SCORE) return Mark::INACCURACY;
    if (left > ALMOST_DECIDED_SCORE) return Mark::MISTAKE;
    return Mark::BLUNDER;
}

}  // namespace

Mark mark_of(int best, int played) {
    if (played <= -MATE_THRESHOLD && best > -MATE_THRESHOLD) return mark_of_mate_change(-best);
    if (best >= MATE_THRESHOLD && played < MATE_THRESHOLD) return mark_of_mate_change(played);
    const double drop = (winning_chances(best) - winning_chances(played)) * 100;
    // A hair below a threshold from the rounding of exp counts as reaching it.
    constexpr double EPSILON = 1e-9;
    if (drop + EPSILON >= blunder_threshold) return Mark::BLUNDER;
    if (drop + EPSILON >= mistake_threshold) return Mark::MISTAKE;
    if (drop + EPSILON >= inaccuracy_threshold) return Mark::INACCURACY;
    return Mark::NONE;
}

MoveReview review_move(const Move& m, const JudgeBudget& budget, const Verdict* before) {
    MoveReview r;
    r.before = before ? *before : judge_position(budget);
    r.after = judge_after(m, budget);
    assess(r, m);
    r.next = r.after;
    if (!judge_confirm || r.mark < Mark::MISTAKE) return r;
    const JudgeBudget big = larger_budget(budget, CONFIRM_FACTOR);
    MoveReview again;
    again.before = judge_position(big);
    again.after = judge_after(m, big);
    assess(again, m);
    again.confirmed = true;
    again.next = r.after;
    if (again.mark > r.mark) {
        // The lesser mark stands, told with the better search's figures.
        again.mark = r.mark;
    }
    return again;
}

int mate_moves(int score) {
    if (score >= MATE_THRESHOLD) return (MATE_SCORE - score) / 2 > 0 ? (MATE_SCORE - score) / 2 : 1;
    if (score <= -MATE_THRESHOLD) return (-MATE_SCORE - score) / 2 < 0 ? (-MATE_SCORE - score) / 2 : -1;
    return 0;
}
