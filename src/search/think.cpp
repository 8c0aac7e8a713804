// Iterative deepening, the root search and the thinking output.
#include <cstring>

#include "frontend/config.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "frontend/platform.h"
#include "movegen/movegen.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/strength.h"
#include "search/syzygy.h"
#include "search/tt.h"
#include "uci/options.h"
#include "uci/timeman.h"

int last_score;
bool single_reply;
bool iteration_discarded;
int counted_depth;
Move counted_line[MAX_SEARCH_PLY];
int counted_line_length;
Move counted_reply;
int last_thinking_move;

namespace {

// The first moves of the lines an iteration has chosen already (several
// lines, "MultiPV"): the further lines leave them out.
struct ChosenMoves {
    int codes[MULTI_PV_MAX] = {};
    int count = 0;
};

constexpr ChosenMoves NO_CHOSEN_MOVES{};

// The root moves the running search may play: those "go searchmoves"
// listed (all when it lists none) that the endgame tables keep, less those
// chosen.
bool root_move_allowed(int code, const ChosenMoves& chosen) {
    for (int k = 0; k < chosen.count; ++k)
        if (chosen.codes[k] == code) return false;
    if (!table_root_allows(code)) return false;
    const int listed = search_limits.searchmoves_count;
    if (listed == 0) return true;
    for (int k = 0; k < listed; ++k)
        if (search_limits.searchmoves[k] == code) return true;
    return false;
}

// Leaves in the list, in their order, only the root moves allowed.
int keep_allowed_root_moves(Move* list, int count, const ChosenMoves& chosen) {
    if (chosen.count == 0 && search_limits.searchmoves_count == 0 && !table_root.ranked) return count;
    int kept = 0;
    for (int i = 1; i <= count; ++i)
        if (root_move_allowed(list[i].code, chosen)) list[++kept] = list[i];
    return kept;
}

void clear_root_line() {
    search.PV[1][1] = Move{};
    search.pv_length[1] = 0;
}

int root_line_length() { return search.pv_length[1] > 1 ? search.pv_length[1] - 1 : 0; }

// Told of each new best root move, with PV[1] holding its line already.
using NewBestHook = void (*)(const Move& m, int score, int depth);

// The root search of one line: searches the root moves allowed, less the
// chosen ones, to this depth, and keeps the best line in PV[1]. It stops as
// soon as iteration_stopped is set; the interrupted move is not counted.
RootResult search_root_moves(int depth, const ChosenMoves& chosen, NewBestHook on_new_best) {
    search.pv_length[1] = 1;
    pos.search_ply = 1;
    const int table_move = use_ttable ? tt_probe(depth, -INFINITY_SCORE, INFINITY_SCORE).move : 0;
    const bool in_check = is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1);
    const int child_depth = depth - 1 + (in_check ? 1 : 0);

    MoveList list;
    RootResult r;
    r.count = keep_allowed_root_moves(list, generate_moves(list, false), chosen);
    score_moves(list, r.count, table_move);
    MovePicker picker(list, r.count);
    while (const int i = picker.next()) {
        const Move& m = list[i];
        make_move(m);
        pos.search_ply = 2;
        if (!move_keeps_king_safe(m, in_check)) {
            take_back(m, 1);
            continue;
        }
        if (!count_node()) {
            take_back(m, 1);
            return r;
        }
        ++r.legal;
        const int score = -alpha_beta(child_depth, -INFINITY_SCORE, -r.best, use_null_move);
        take_back(m, 1);
        if (search.iteration_stopped) return r;
        ++r.analyzed;
        if (score > r.best) {
            r.best = score;
            update_pv(1, m);
            if (on_new_best) on_new_best(m, score, depth);
        }
    }
    return r;
}

}  // namespace

// What the main thread does with a new best root move besides keeping its
// line: its ordering tables learn it, and the table stores it, where the
// helpers find it (a helper's: learn_helper_best).
void learn_new_best(const Move& m, int score, int depth) {
    if (use_history) add_history(m, depth);
    if (use_killers) add_killer(1, m.code, score);
    if (use_ttable) tt_store(depth, TT_EXACT, score, m.code);
}

namespace {

// The search's own line besides: the time rules hear of a drop of the
// score, and the move is shown.
void keep_new_best(const Move& m, int score, int depth) {
    learn_new_best(m, score, depth);
    if (score < last_score - 50) search.score_dropped = true;
    if (search.iterative_depth >= min_iterative_depth && !blind_game) print_thinking(score);
}

// An iteration stopped after `analyzed` root moves of `count` counts only
// when enough of them were finished.
void judge_stopped_iteration(int analyzed, int count) {
    if (analyzed == 0 || (analyzed < 6 && analyzed < count / 3)) {
        iteration_discarded = true;
        if (analyzed != 0 && uci_mode)
            print_msg(true, "info string search stopped (depth %d : analyzed %d/%d)\n", search.iterative_depth,
                      analyzed, count);
    }
}

// The game's end as the finished search of the root finds it: mate or
// stalemate without a legal move, the fifty-move draw (unless the root was
// a repetition already), a mate in one. Returns the root's score.
int record_game_end(const RootResult& r, bool repeated) {
    if (r.analyzed == 0) {
        if (is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1)) {
            result = pos.active_color == BLACK ? 1 : 2;
            return 1 - MATE_SCORE;
        }
        result = 5;
        return 0;
    }
    int best = r.best;
    if (pos.halfmove >= 100) {
        if (!uci_mode) clear_root_line();
        if (!repeated) result = 3;
        best = 0;
    }
    if (best == MATE_SCORE - 2) result = pos.active_color == WHITE ? 1 : 2;
    return best;
}

}  // namespace

RootResult search_root_quietly(int depth) { return search_root_moves(depth, NO_CHOSEN_MOVES, learn_new_best); }

int legal_root_moves(Move* list) {
    const int n = keep_allowed_root_moves(list, generate_moves(list, false), NO_CHOSEN_MOVES);
    int legal = 0;
    for (int i = 1; i <= n; ++i) {
        make_move(list[i]);
        const bool ok = move_is_legal(list[i]);
        unmake_move(list[i]);
        if (ok) list[++legal] = list[i];
    }
    return legal;
}

// The search's own line: besides the root search of the line it records
// the game's end, keeps and shows each new best move, judges a stopped
// iteration, and ends the deepening at a single legal move.
int search_root(int depth) {
    // A GUI ends a drawn game itself and still expects a move: in UCI mode
    // the draws found at the root are recorded and the search goes on.
    const bool repeated = is_repetition();
    if (repeated) {
        result = 4;
        if (!uci_mode) {
            clear_root_line();
            return 0;
        }
    }
    const RootResult r = search_root_moves(depth, NO_CHOSEN_MOVES, keep_new_best);
    if (search.iteration_stopped) {
        // An iteration a helper finished first is replaced by the helper's
        // whole one, however far the main thread came.
        if (iteration_overtaken())
            iteration_discarded = true;
        else
            judge_stopped_iteration(r.analyzed, r.count);
        return r.best;
    }
    // One move the tables keep among several is searched and shown as any
    // other: only a single legal move ends the deepening.
    if (r.legal == 1 && (!table_root.ranked || table_root.legal == 1)) single_reply = true;
    return record_game_end(r, repeated);
}

namespace {

// The helpers skip iterations in blocks of their own size and phase, so
// that at any moment the threads spread over the next depths instead of all
// searching the one the main thread searches. By helper number, the table
// repeating after 20.
constexpr int SKIP_SIZE[20] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SKIP_PHASE[20] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

bool helper_skips(int helper_number, int depth) {
    const int i = helper_number % 20;
    return (depth + SKIP_PHASE[i]) / SKIP_SIZE[i] % 2 != 0;
}

}  // namespace

void learn_helper_best(const Move& m, int score, int depth) {
    if (use_history) add_history(m, depth);
    if (use_killers) add_killer(1, m.code, score);
}

namespace {

// The line of a helper's finished iteration: its own, or the table's when
// that is longer and begins with the same move (as the main thread's is
// shown).
void finish_helper_iteration(int depth, int score, bool published) {
    FinishedIteration done;
    done.depth = depth;
    done.score = score;
    done.length = root_line_length();
    for (int k = 0; k < done.length; ++k) done.line[k] = search.PV[1][k + 1];
    if (done.length == 0) return;
    if (use_ttable) {
        tt_store(depth, TT_EXACT, score, done.line[0].code);
        pv_from_tt(depth);
        if (search.PV[1][1].code == done.line[0].code && root_line_length() > done.length) {
            done.length = root_line_length();
            for (int k = 0; k < done.length; ++k) done.line[k] = search.PV[1][k + 1];
        }
    }
    if (published) publish_finished_iteration(done);
}

}  // namespace

// A helper's iterations: the root moves the search may play, searched as
// the main thread's own line searches them, until the main thread stops it.
// Nothing is shown, nothing of the game is decided, and the time rules are
// the main thread's. Each iteration finished is published for the main
// thread, up to the depth of "go depth": beyond it the helper still
// searches, for the table the main thread reads.
void helper_search(int helper_number) {
    reset_ordering();
    std::memset(search.PV, 0, sizeof search.PV);
    const int deepest_shown = search_limits.depth > 0 ? search_limits.depth : max_iterative_depth;
    search.search_stopped = false;
    for (int d = 1; d <= max_iterative_depth && !main_search_is_over(); ++d) {
        // A depth some thread has finished already is passed over.
        if (helper_skips(helper_number, d) || d <= deepest_finished_depth()) continue;
        search.iterative_depth = d;
        search.iteration_stopped = false;
        ordering.follow_pv = use_pv;
        const RootResult r = search_root_moves(d, NO_CHOSEN_MOVES, learn_helper_best);
        if (search.iteration_stopped) {
            // The end of the search, or of the node budget; otherwise
            // another thread finished this depth first.
            if (search.search_stopped || main_search_is_over()) return;
            reset_killer_scores();
            continue;
        }
        if (r.analyzed > 0) finish_helper_iteration(d, pos.halfmove >= 100 ? 0 : r.best, d <= deepest_shown);
        reset_killer_scores();
    }
}

void pv_from_tt(int n) {
    if (n == 0) return;
    const TTEntry e = tt_slot();
    if (e.key != pos.h_position) return;
    Move m;
    if (!find_legal_move(e.move, m)) return;
    const int i = search.iterative_depth - n;
    if (1 + i >= MAX_SEARCH_PLY) return;
    search.PV[1][1 + i] = m;
    search.pv_length[1] = i + 2;
    make_move(m);
    ++pos.search_ply;
    pv_from_tt(n - 1);
    --pos.search_ply;
    unmake_move(m);
}

namespace {

// One thinking line: the depth, the score, the search's totals and at most
// seven moves of the line; with several lines, the line's number (from 1)
// after the depth. A root that the tables ranked shows their score, unless
// the search found a mate; with tables loaded, the line counts their hits.
void print_line(int depth, int score, const Move* line, int length, int line_number) {
    if (table_root.ranked && score < MATE_THRESHOLD && score > -MATE_THRESHOLD) score = table_root.score;
    const double t = clock_seconds(time_plan.start_time, read_clock());
    const bool mate = score >= MATE_THRESHOLD || score <= -MATE_THRESHOLD;
    const int m = score >= MATE_THRESHOLD ? (MATE_SCORE - score) / 2 : (-MATE_SCORE - score) / 2;
    const unsigned long long fill = tt_fill_rate();
    const unsigned long long count = search_nodes();
    if (uci_mode) {
        const long long nps = t > 0 ? to_integer(static_cast<double>(count) / t) : 0;
        const long long ms = to_integer(t * 1000.0);
        print_msg(true, "info depth %d ", depth);
        if (line_number > 0) print_msg(true, "multipv %d ", line_number);
        print_msg(true, "score %s %d time %lld nodes %llu nps %lld hashfull %llu ", mate ? "mate" : "cp",
                  mate ? m : score, ms, count, nps, fill * 10);
        if (tables_loaded()) print_msg(true, "tbhits %llu ", static_cast<unsigned long long>(search_tb_hits()));
        print_msg(true, "pv ");
    } else if (mate) {
        print_msg(true, "   %2d M%-4d %6.1f %10llu %3llu : ", depth, m, t, count, fill);
    } else {
        print_msg(true, "   %2d %5.2f %6.1f %10llu %3llu : ", depth, score / 100.0, t, count, fill);
    }
    char text[6];
    for (int k = 0; k < length && k < 7; ++k) {
        move_to_text(line[k], text);
        print_msg(true, "%s ", text);
    }
    print_msg(true, "\n");
}

}  // namespace

namespace {

// Several lines are shown in UCI mode only: the console's rows have no room
// for their numbers.
int lines_to_search() { return uci_mode ? multi_pv : 1; }

// The number the first line carries: none when it is the only one.
int first_line_number() { return lines_to_search() > 1 ? 1 : 0; }

}  // namespace

void print_thinking(int score) {
    const int length = root_line_length();
    last_thinking_move = length > 0 ? search.PV[1][1].code : 0;
    print_line(search.iterative_depth, score, &search.PV[1][1], length, first_line_number());
}

void print_counted_line() {
    last_thinking_move = counted_line_length > 0 ? counted_line[0].code : 0;
    print_line(counted_depth, last_score, counted_line, counted_line_length, first_line_number());
}

void print_search_timing() {
    const double seconds = clock_seconds(time_plan.start_time, read_clock());
    const uint64_t count = search_nodes();
    const long long nps = seconds > 0 ? to_integer(static_cast<double>(count) / seconds) : 0;
    print_msg(true, "\n   Elapsed time %.1f - ", seconds);
    print_msg(true, "Nodes %llu (%lld nps)\n", static_cast<unsigned long long>(count), nps);
}

namespace {

// The move played when no iteration counted, among the root moves the
// search may play: one that mates at once; else the table's move for the
// root (an earlier search's, or one another thread stored); else the best
// root move found so far; else the first legal move in generation order.
// The empty move when there is none.
bool side_to_move_can_move() {
    MoveList list;
    const int count = generate_moves(list, false);
    for (int i = 1; i <= count; ++i) {
        make_move(list[i]);
        const bool legal = move_is_legal(list[i]);
        unmake_move(list[i]);
        if (legal) return true;
    }
    return false;
}

Move fallback_move() {
    MoveList list;
    const int count = legal_root_moves(list);
    for (int i = 1; i <= count; ++i) {
        make_move(list[i]);
        const bool mates = !side_to_move_can_move() && is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1);
        unmake_move(list[i]);
        if (mates) return list[i];
    }
    const TTEntry e = use_ttable ? tt_slot() : TTEntry{};
    for (int i = 1; i <= count; ++i)
        if (e.key == pos.h_position && e.move != 0 && list[i].code == e.move) return list[i];
    if (search.PV[1][1].code != 0) return search.PV[1][1];
    return count > 0 ? list[1] : Move{};
}

void keep_counted_line(int depth) {
    counted_depth = depth;
    counted_line_length = search.pv_length[1] > 1 ? search.pv_length[1] - 1 : 0;
    for (int k = 0; k < counted_line_length; ++k) counted_line[k] = search.PV[1][k + 1];
}

// The line shown after the iteration: rebuilt from the table, mostly the
// longer one, but the search's own line when the table's begins with
// another move (the root's slot keeps a deeper entry of an earlier search,
// or of a move that "go searchmoves" leaves out).
void rebuild_counted_line(const Move& best) {
    if (!use_ttable) return;
    pv_from_tt(search.iterative_depth);
    if (search.PV[1][1].code == best.code) return;
    for (int k = 0; k < counted_line_length; ++k) search.PV[1][k + 1] = counted_line[k];
    search.pv_length[1] = counted_line_length + 1;
}

// The reply the line shown expects.
void keep_counted_reply() {
    if (search.pv_length[1] > 2 && search.PV[1][1].code == counted_line[0].code)
        counted_reply = search.PV[1][2];
    else
        counted_reply = counted_line_length >= 2 ? counted_line[1] : Move{};
}

// The line of a further root line, as the first line's is shown: from the
// table behind its first move, where the table still holds it.
void rebuild_line_behind(const Move& first) {
    search.PV[1][1] = first;
    make_move(first);
    ++pos.search_ply;
    pv_from_tt(search.iterative_depth - 1);
    --pos.search_ply;
    unmake_move(first);
}

}  // namespace

int table_line_behind(const Move& first, int depth, Move* line) {
    if (!use_ttable) return 0;
    Move kept_line[MAX_SEARCH_PLY];
    const int kept_length = search.pv_length[1];
    const int kept_depth = search.iterative_depth;
    std::memcpy(kept_line, search.PV[1], sizeof kept_line);
    search.iterative_depth = depth;
    rebuild_line_behind(first);
    const int length = root_line_length();
    for (int k = 0; k < length; ++k) line[k] = search.PV[1][k + 1];
    std::memcpy(search.PV[1], kept_line, sizeof kept_line);
    search.pv_length[1] = kept_length;
    search.iterative_depth = kept_depth;
    return length;
}

namespace {

// A further line: the best score of the root moves allowed, less the
// chosen ones; -INFINITY_SCORE when none is left.
int search_further_line(int depth, const ChosenMoves& chosen) {
    const RootResult r = search_root_moves(depth, chosen, nullptr);
    if (r.analyzed == 0) return -INFINITY_SCORE;
    return pos.halfmove >= 100 ? 0 : r.best;
}

// After the first line of an iteration, the next best lines: each searched
// like the first with the moves already chosen left out, and shown with its
// number. They end at the first that is stopped or finds no move; the first
// line, which the time rules, the move played and the next iteration read,
// is then put back.
//
// Each line searches again moves that the lines before it judged, with
// another window and with the table they filled. The table's bounds, the
// null move (its window lies just below beta) and the root's own entry,
// read where the tree comes back to the root, make a search's result
// depend on its window and on what was searched before it, so a line can
// find a move better than a line before it found it. Yet every move a line
// may choose was searched by each line before it and scored at most that
// line's score: a line is shown at no more than the line before it, the
// least of those bounds. The search itself is left as it is, as the first
// line of the next iteration reads the table and the ordering tables it
// leaves.
void search_further_lines(int depth, const Move& first_move, int first_score) {
    const int lines = lines_to_search();
    if (lines < 2 || search.iteration_stopped) return;
    Move first_line[MAX_SEARCH_PLY];
    const int first_length = search.pv_length[1];
    std::memcpy(first_line, search.PV[1], sizeof first_line);
    ChosenMoves chosen;
    chosen.codes[chosen.count++] = first_move.code;
    int bound = first_score;
    for (int k = 2; k <= lines; ++k) {
        ordering.follow_pv = false;
        const int found = search_further_line(depth, chosen);
        if (search.iteration_stopped || found == -INFINITY_SCORE) break;
        const int score = found < bound ? found : bound;
        const Move best = search.PV[1][1];
        if (use_ttable) rebuild_line_behind(best);
        if (search.iterative_depth >= min_iterative_depth && !blind_game)
            print_line(search.iterative_depth, score, &search.PV[1][1], root_line_length(), k);
        chosen.codes[chosen.count++] = best.code;
        bound = score;
    }
    std::memcpy(search.PV[1], first_line, sizeof first_line);
    search.pv_length[1] = first_length;
}

// The helper whose last finished iteration is deeper than the main
// thread's last counted one, the deepest of them (the first on a tie); -1
// when there is none.
int deepest_helper() {
    int chosen = -1;
    int depth = counted_depth;
    for (int i = 0; i < helper_threads(); ++i)
        if (helper_iteration(i).depth > depth) {
            depth = helper_iteration(i).depth;
            chosen = i;
        }
    return chosen;
}

// Takes a finished iteration of a helper as the main thread's last counted
// one: its move is the one to play, its line the line shown (printed now,
// when shown at all) and the next iteration's first line.
void take_iteration(const FinishedIteration& done, Move& out) {
    out = done.line[0];
    counted_depth = done.depth;
    last_score = done.score;
    counted_line_length = done.length;
    for (int k = 0; k < done.length; ++k) {
        counted_line[k] = done.line[k];
        search.PV[1][k + 1] = done.line[k];
    }
    search.pv_length[1] = done.length + 1;
    counted_reply = done.length >= 2 ? done.line[1] : Move{};
    if (done.depth >= min_iterative_depth && !blind_game) print_counted_line();
}

// What the helpers finish counts when it goes deeper than the main thread:
// not with several lines (the further lines are the main thread's and
// follow its first), nor once the root found the game decided.
bool helpers_count() { return lines_to_search() == 1 && result == 0; }

// Set by think while the main thread deepens its line with helpers.
bool overtaking = false;

// After a search with helpers: when a helper finished an iteration deeper
// than the main thread's last counted one, the move played and the line
// shown come from the deepest of them; its line is shown last, so that the
// line shown begins with the move played. The root's table entry at that
// depth is then the move played (a helper that finished the same depth
// with another move may have stored its own there), so that the next
// search of the position starts from the move shown; only the main
// thread's stores of a deeper iteration stay above it.
void take_helpers_iteration(Move& out) {
    if (!helpers_count()) return;
    const int chosen = deepest_helper();
    if (chosen >= 0) take_iteration(helper_iteration(chosen), out);
    if (!use_ttable || counted_depth == 0 || counted_line_length == 0) return;
    const int ply = pos.search_ply;
    pos.search_ply = 1;
    tt_store(counted_depth, TT_EXACT, last_score, counted_line[0].code);
    pos.search_ply = ply;
}

// Before the main thread's iteration d (from the second on): when a helper
// has finished an iteration of depth d or more already, the main thread
// takes it as its own and goes on from the depth after it, so that its
// next iteration joins the helpers' at the front.
bool take_helper_iteration_ahead(int d, Move& out) {
    FinishedIteration done;
    if (d < 2 || !helpers_count() || !deeper_helper_iteration(d - 1, done)) return false;
    take_iteration(done, out);
    return true;
}

void deepen(Move& out, bool helped) {
    for (;;) {
        const int d = search.iterative_depth;
        if (elapsed_ms() > time_plan.time_for_move && d > min_iterative_depth) return;
        if (single_reply) return;
        if (helped && take_helper_iteration_ahead(d, out)) {
            search.iterative_depth = counted_depth + 1;
            if (search.iterative_depth > max_iterative_depth || search.search_stopped) return;
            if (search_limits.depth > 0 && search.iterative_depth > search_limits.depth) return;
            continue;
        }
        search.iteration_stopped = false;
        ordering.follow_pv = use_pv;
        search.score_dropped = false;
        iteration_discarded = false;
        const int score = search_root(d);
        if (!search.search_stopped && iteration_overtaken()) {
            // The helper's iteration of this depth is taken at the loop's top.
            reset_killer_scores();
            continue;
        }
        if (!iteration_discarded) {
            if (helped) note_finished_depth(d);
            last_score = score;
            out = search.PV[1][1];
            keep_counted_line(d);
            rebuild_counted_line(out);
            keep_counted_reply();
            if (search.iterative_depth >= min_iterative_depth && !blind_game) print_thinking(score);
            search_further_lines(d, out, score);
        }
        reset_killer_scores();
        search.iterative_depth = d + 1;
        if (search.iterative_depth > max_iterative_depth || search.search_stopped) return;
        if (search_limits.depth > 0 && search.iterative_depth > search_limits.depth) return;
    }
}

}  // namespace

bool iteration_overtaken() {
    return overtaking && search.iterative_depth >= 2 && helpers_count() &&
           deepest_finished_depth() >= search.iterative_depth;
}

void think(Move& out) {
    plan_move_time();
    extension_allowed = true;
    // A level searches alone: its budget of nodes, not the threads, makes
    // its strength, and one thread makes its moves come back with its seed.
    const bool helped = search_with_helpers && !level_in_force() && prepare_search_threads() > 1;
    reset_search_counts();
    share_node_limit(level_node_limit(search_limits.nodes > 0 ? static_cast<uint64_t>(search_limits.nodes)
                                                              : NO_NODE_LIMIT),
                     helped);
    search.search_stopped = false;
    single_reply = false;
    counted_depth = 0;
    counted_line_length = 0;
    counted_reply = Move{};
    last_thinking_move = -1;
    std::memset(search.PV, 0, sizeof search.PV);
    reset_ordering();
    pos.start_piece_count = pos.piece_count;
    search.iterative_depth = 1;
    // "go depth N": no iteration beyond N, the forced ones included; the
    // last of them is then shown as the uninterrupted ones are.
    const int configured_min_depth = min_iterative_depth;
    const int depth_limit = search_limits.depth;
    if (depth_limit > 0 && min_iterative_depth > depth_limit) min_iterative_depth = depth_limit;
    out = Move{};
    if (max_iterative_depth >= 1) {
        // The helpers are idle: the distance tables are the main thread's.
        rank_root_moves();
        if (helped) start_helpers();
        overtaking = helped;
        deepen(out, helped);
        overtaking = false;
        stop_helpers();
    }
    min_iterative_depth = configured_min_depth;
    if (helped) take_helpers_iteration(out);
    choose_level_move(out);
    end_move_time();
    // No iteration counted: the fallback move. A game that the root found
    // decided keeps the empty move in the console, which announces the
    // result and plays nothing.
    if (out.code == 0 && (result == 0 || uci_mode)) out = fallback_move();
    table_root = TableRoot{};
}
