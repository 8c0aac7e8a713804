// Move ordering: previous line, table move, captures by victim and attacker,
// killer moves and the history table.
#include <array>
#include <cstring>

#include "frontend/config.h"
#include "search/ordering.h"
#include "search/search.h"

THREAD_OWNED ThreadOrdering ordering{};

namespace {

// What scores a move apart from the previous line, read once per list: the
// stores into the list could otherwise be taken to change them.
struct ScoreSources {
    int table_move;
    int killer1, killer2, killer3;  // 0 (no move has code 0) when killers are off
    int shift;
};

// The score of a capture by victim and attacker (piece codes).
constexpr auto capture_score = [] {
    std::array<std::array<int, 16>, 16> t{};
    for (int victim = 0; victim < 16; ++victim)
        for (int attacker = 0; attacker < 16; ++attacker)
            if (type_of(victim) <= KING && type_of(attacker) <= KING)
                t[victim][attacker] = 1000 + piece_value[type_of(victim)] - piece_value[type_of(attacker)];
    return t;
}();

// Captured and History: use_captured and use_history, fixed for a list.
template <bool Captured, bool History>
inline int ordering_score(const Move& m, const ScoreSources& src) {
    int s = 0;
    if (Captured && m.captured != 0) s = capture_score[m.captured][pos.board[m.from]];
    if (m.code == src.table_move) s += 22000;
    if (m.code == src.killer1)
        s += 900;
    else if (m.code == src.killer2)
        s += 600;
    else if (m.code == src.killer3)
        s += 300;
    if (History) s += ordering.history_table[m.from][m.to] >> src.shift;
    return s;
}

// score_moves with the ordering's switches fixed for the loops.
template <bool Captured, bool History>
int score_list(Move* list, int count, const ScoreSources& src) {
    // The first move select_move would take, found on the way: the first of
    // the highest scores (every score is 0 or more).
    int best = 0;
    int best_score = -1;
    if (!ordering.follow_pv) {
        for (int i = 1; i <= count; ++i) {
            const int score = ordering_score<Captured, History>(list[i], src);
            list[i].score = score;
            if (score > best_score) {
                best_score = score;
                best = i;
            }
        }
        return best;
    }
    const int line_code = search.PV[1][pos.search_ply].code;
    bool found = false;
    for (int i = 1; i <= count; ++i) {
        Move& m = list[i];
        if (m.code == line_code) {
            m.score = 32000;
            found = true;
        } else {
            m.score = ordering_score<Captured, History>(m, src);
        }
        if (m.score > best_score) {
            best_score = m.score;
            best = i;
        }
    }
    ordering.follow_pv = found;
    return best;
}

}  // namespace

int score_moves(Move* list, int count, int table_move) {
    const KillerSlot& k = ordering.killers[pos.search_ply];
    ScoreSources src;
    src.table_move = table_move;
    src.killer1 = use_killers ? k.move1 : 0;
    src.killer2 = use_killers ? k.move2 : 0;
    src.killer3 = use_killers ? k.move3 : 0;
    // A shift by the width of an int or more would be undefined; counters
    // stay below 2^30, so 31 already gives 0.
    src.shift = search.iterative_depth < 31 ? search.iterative_depth : 31;
    if (use_captured)
        return use_history ? score_list<true, true>(list, count, src) : score_list<true, false>(list, count, src);
    return use_history ? score_list<false, true>(list, count, src) : score_list<false, false>(list, count, src);
}

bool proves_first(const Move* list, int count, int best, int table_move) {
    const auto listed = [&](int code) {
        for (int i = 1; i <= count; ++i)
            if (list[i].code == code) return true;
        return false;
    };
    // The table move's bonus must fall on a listed move.
    if (table_move != 0 && !listed(table_move)) return false;
    // A quiet move scores at most the bonus of a killer that is not listed
    // (killers are tried in order, so the first such killer gives the
    // highest) plus the highest history counter, shifted.
    int bound = 0;
    if (use_killers) {
        const KillerSlot& k = ordering.killers[pos.search_ply];
        if (k.move1 != 0 && !listed(k.move1))
            bound = 900;
        else if (k.move2 != 0 && !listed(k.move2))
            bound = 600;
        else if (k.move3 != 0 && !listed(k.move3))
            bound = 300;
    }
    if (use_history) bound += ordering.history_max >> (search.iterative_depth < 31 ? search.iterative_depth : 31);
    return list[best].score > bound;
}

int proven_first_tactical(Move* list, int count, int table_move) {
    if (ordering.follow_pv || count == 0) return 0;
    const int best = score_moves(list, count, table_move);
    return proves_first(list, count, best, table_move) ? best : 0;
}

void add_killer(int ply, int code, int score) {
    KillerSlot& k = ordering.killers[ply];
    if (score > k.score1) {
        k.score2 = k.score1;
        k.move3 = k.move2;
        k.move2 = k.move1;
        k.score1 = score;
        k.move1 = code;
    } else if (score > k.score2) {
        k.move3 = k.move2;
        k.score2 = score;
        k.move2 = code;
    }
}

void add_history(const Move& m, int depth) {
    int& h = ordering.history_table[m.from][m.to];
    h = h > HISTORY_LIMIT - depth ? HISTORY_LIMIT : h + depth;
    if (h > ordering.history_max) ordering.history_max = h;
}

void reset_killer_scores() {
    for (auto& k : ordering.killers) k.score1 = k.score2 = -32000;
}

void reset_ordering() {
    std::memset(ordering.history_table, 0, sizeof ordering.history_table);
    ordering.history_max = 0;
    for (auto& k : ordering.killers) k = KillerSlot{-32000, -32000, 0, 0, 0};
}

void MovePicker::sort_rest() {
    stage_ = SORTED;
    // Insertion in list order: the keys stay sorted, highest first. Moves
    // scored 0 come last, in list order, which is already their key order,
    // so they are only appended.
    uint64_t zeros[MAX_MOVES];
    int zero_count = 0;
    for (int i = 1; i <= count_; ++i) {
        const int score = list_[i].score;
        if (score < 0) continue;
        const uint64_t key = static_cast<uint64_t>(score) << 8 | static_cast<uint64_t>(MAX_MOVES - 1 - i);
        if (score == 0) {
            zeros[zero_count++] = key;
            continue;
        }
        int k = sorted_++;
        for (; k > 0 && keys_[k - 1] < key; --k) keys_[k] = keys_[k - 1];
        keys_[k] = key;
    }
    for (int z = 0; z < zero_count; ++z) keys_[sorted_++] = zeros[z];
}
