// The level's horizon and its choice of the move (see strength.h).
#include "search/strength.h"

#include <cmath>
#include <ctime>
#include <utility>

#include "frontend/config.h"
#include "frontend/platform.h"
#include "movegen/movegen.h"
#include "movegen/san.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"
#include "uci/timeman.h"

int uci_elo = 0;

namespace {

// The levels between which the others are drawn: the deepest iteration
// and the node budget of a search (geometric in between); the chance of a
// mistake, the largest loss it may cost in centipawns and the number of
// other moves it chooses from (linear in between). The last point searches
// with a budget that the time of a blitz game ends first, and makes no
// mistake.
struct LevelPoint {
    int elo;
    double depth;
    double nodes;
    double mistake;
    double max_loss;
    double choices;
};
constexpr LevelPoint LEVEL_POINTS[] = {
    {LEVEL_ELO_MIN, 1, 1000, 0.6, 500, 8},
    {800, 1, 1000, 0.35, 350, 6},
    {1000, 2, 1000, 0.3, 300, 5},
    {1200, 3, 1500, 0.2, 200, 4},
    {1400, 30, 4000, 0.11, 150, 3},
    {1550, 30, 15000, 0.08, 100, 3},
    {1700, 30, 40000, 0.055, 85, 3},
    {1850, 30, 250000, 0.02, 60, 2},
    {LEVEL_ELO_MAX, 30, 1e7, 0, 0, 1},
};

struct Level {
    int depth;
    double nodes;
    double mistake;
    int max_loss;
    int choices;
};

Level level_of(int elo) {
    const LevelPoint* p = LEVEL_POINTS;
    while (p[1].elo < elo && p[1].elo != LEVEL_ELO_MAX) ++p;
    const double f = static_cast<double>(elo - p[0].elo) / (p[1].elo - p[0].elo);
    auto linear = [f](double a, double b) { return a + f * (b - a); };
    Level level;
    level.depth = static_cast<int>(linear(p[0].depth, p[1].depth));
    level.nodes = p[0].nodes * std::pow(p[1].nodes / p[0].nodes, f);
    level.mistake = linear(p[0].mistake, p[1].mistake);
    level.max_loss = static_cast<int>(linear(p[0].max_loss, p[1].max_loss));
    level.choices = static_cast<int>(linear(p[0].choices, p[1].choices) + 0.5);
    return level;
}

// The choices' own source, apart from the C library's generator, which
// draws the hash keys and the text book's lines.
SeededRandom level_random;

// Uniform in [0, 1).
double random_unit() { return level_random.unit(); }

// The budget of the running search, and the node and depth limits it was
// given (the depth is put back when the search ends: the console's record
// of limits lasts from one search to the next).
uint64_t search_budget = 0;
uint64_t given_node_limit = NO_NODE_LIMIT;
int given_depth = 0;

// A move that mates at once, or the empty move.
Move mate_in_one(MoveList& list, int count) {
    for (int i = 1; i <= count; ++i) {
        make_move(list[i]);
        const bool mate = is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1) && !has_legal_move();
        unmake_move(list[i]);
        if (mate) return list[i];
    }
    return Move{};
}

struct Candidate {
    Move move;
    int score;
    Move line[MAX_SEARCH_PLY];
    int line_length;
};
Candidate candidates[MAX_MOVES];

// Scores the root moves other than the search's at the depth of its last
// iteration, within the window of the level's largest loss below the best
// score; those above its floor join the search's move as candidates.
// Ends early when the budget, the time or "stop" ends the search.
int score_candidates(const MoveList& list, int count, const Move& best_move, int best, int max_loss) {
    Candidate& first = candidates[0];
    first.move = best_move;
    first.score = best;
    first.line_length = counted_line_length;
    for (int k = 0; k < counted_line_length; ++k) first.line[k] = counted_line[k];
    int found = 1;
    const int floor = best - max_loss;
    const bool in_check = is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1);
    const int child_depth = counted_depth - 1 + (in_check ? 1 : 0);
    search.iteration_stopped = false;
    search.search_stopped = false;
    search.score_dropped = false;
    ordering.follow_pv = false;
    for (int i = 1; i <= count; ++i) {
        const Move& m = list[i];
        if (m.code == best_move.code) continue;
        make_move(m);
        pos.search_ply = 2;
        if (!count_node()) {
            take_back(m, 1);
            break;
        }
        const int score = -alpha_beta(child_depth, -(best + 1), -floor, use_null_move);
        take_back(m, 1);
        if (search.iteration_stopped) break;
        if (score <= floor) continue;
        Candidate& c = candidates[found++];
        c.move = m;
        c.score = score;
        c.line[0] = m;
        c.line_length = 1;
        for (int k = 2; k < search.pv_length[2] && c.line_length < MAX_SEARCH_PLY; ++k)
            c.line[c.line_length++] = search.PV[2][k];
    }
    return found;
}

// The mistake: one of the best other moves, each with the weight
// exp(-3 loss / largest loss), so that a small loss is the likeliest.
const Candidate& draw_mistake(int found, int best, const Level& level) {
    if (found == 1) return candidates[0];
    // The search's move first, then the others by score, best first.
    for (int i = 1; i < found; ++i)
        for (int j = i; j > 1 && candidates[j].score > candidates[j - 1].score; --j)
            std::swap(candidates[j], candidates[j - 1]);
    const int last = found - 1 < level.choices ? found - 1 : level.choices;
    double weights[MAX_MOVES];
    double total = 0;
    for (int i = 1; i <= last; ++i) {
        const int loss = best > candidates[i].score ? best - candidates[i].score : 0;
        weights[i] = std::exp(-3.0 * loss / level.max_loss);
        total += weights[i];
    }
    double x = random_unit() * total;
    for (int i = 1; i <= last; ++i) {
        x -= weights[i];
        if (x < 0) return candidates[i];
    }
    return candidates[last];
}

// The choice's move becomes the search's: the line shown with the move
// played, the score and the reply the engine expects come from its search.
// A move scored at once from the table (the entry its further line of
// "MultiPV" left) has no line of its own there: the table's line behind it
// is its line then.
void adopt_candidate(const Candidate& c, Move& out) {
    out = c.move;
    last_score = c.score;
    counted_line_length = c.line_length;
    for (int k = 0; k < c.line_length; ++k) counted_line[k] = c.line[k];
    if (counted_line_length < 2) {
        Move line[MAX_SEARCH_PLY];
        const int length = table_line_behind(c.move, counted_depth, line);
        if (length > counted_line_length) {
            counted_line_length = length;
            for (int k = 0; k < length; ++k) counted_line[k] = line[k];
        }
    }
    counted_reply = counted_line_length >= 2 ? counted_line[1] : Move{};
}

}  // namespace

uint64_t SeededRandom::next() {
    if (!seeded) {
        state = strength_seed != 0 ? static_cast<uint64_t>(strength_seed)
                                   : static_cast<uint64_t>(std::time(nullptr)) ^ (static_cast<uint64_t>(wall_clock()) << 20);
        state ^= salt;
        seeded = true;
    }
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool level_leaves_book() {
    if (!level_in_force()) return false;
    return random_unit() < level_of(clamp_level_elo(strength_elo)).mistake;
}

bool level_in_force() { return strength_elo > 0 && strength_elo < LEVEL_ELO_MAX; }

bool strength_limited() { return strength_elo > 0; }

int clamp_level_elo(int elo) { return elo < LEVEL_ELO_MIN ? LEVEL_ELO_MIN : elo > LEVEL_ELO_MAX ? LEVEL_ELO_MAX : elo; }

int uci_elo_shown() {
    if (uci_elo != 0) return uci_elo;
    return strength_elo > 0 ? clamp_level_elo(strength_elo) : LEVEL_ELO_DEFAULT;
}

void limit_strength(bool on) { strength_elo = on ? uci_elo_shown() : 0; }

void set_uci_elo(int elo) {
    uci_elo = clamp_level_elo(elo);
    if (strength_elo != 0) strength_elo = uci_elo;
}

bool set_level(int elo) {
    if (elo < LEVEL_ELO_MIN) return false;
    uci_elo = clamp_level_elo(elo);
    strength_elo = uci_elo;
    return true;
}

uint64_t level_node_limit(uint64_t given) {
    given_node_limit = given;
    given_depth = search_limits.depth;
    search_budget = 0;
    if (!level_in_force()) return given;
    const Level level = level_of(clamp_level_elo(strength_elo));
    // The level's deepest iteration joins the limits of the "go".
    if (search_limits.depth == 0 || search_limits.depth > level.depth) search_limits.depth = level.depth;
    // From 0.7 to 1.4 times the level's budget.
    const double budget = level.nodes * std::exp2(random_unit() - 0.5);
    search_budget = budget < 1 ? 1 : static_cast<uint64_t>(budget);
    return search_budget < given ? search_budget : given;
}

void choose_level_move(Move& out) {
    search_limits.depth = given_depth;
    if (!level_in_force() || out.code == 0) return;
    // Stopped by the GUI or by the hard time bound: the move found goes out now.
    if (search.search_stopped && search.nodes < search.search_node_limit) return;
    const int ply = pos.search_ply;
    pos.search_ply = 1;
    MoveList list;
    const int count = legal_root_moves(list);
    const Move mate = mate_in_one(list, count);
    const Level level = level_of(clamp_level_elo(strength_elo));
    if (mate.code != 0) {
        if (mate.code != out.code) {
            out = mate;
            last_score = MATE_SCORE - 2;
            counted_line[0] = mate;
            counted_line_length = 1;
            counted_reply = Move{};
        }
    } else if (last_score < MATE_THRESHOLD && level.choices > 0 && level.max_loss > 0 && count > 1 &&
               random_unit() < level.mistake) {
        const uint64_t limit = search.nodes + search_budget;
        search.search_node_limit = limit < given_node_limit ? limit : given_node_limit;
        const int found = score_candidates(list, count, out, last_score, level.max_loss);
        const Candidate& chosen = draw_mistake(found, last_score, level);
        if (chosen.move.code != out.code) adopt_candidate(chosen, out);
    }
    // A budget too small for the iterations that print (those from
    // min_iterative_depth on) still shows the line of the move played.
    if (!blind_game && last_thinking_move < 0 && counted_depth > 0) print_counted_line();
    pos.search_ply = ply;
}
