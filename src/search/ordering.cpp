// Move ordering: previous line, table move, captures by victim and attacker,
// killer moves and the history table.
#include <cstring>

#include "frontend/config.h"
#include "search/ordering.h"
#include "search/search.h"

KillerSlot killers[MAX_SEARCH_PLY];
int history_table[120][120];
bool follow_pv;

void score_moves(Move* list, int count, int table_move) {
    const int p = search_ply;
    const KillerSlot& k = killers[p];
    // A shift by the width of an int or more would be undefined; counters
    // stay below 2^30, so 31 already gives 0.
    const int shift = iterative_depth < 31 ? iterative_depth : 31;
    const int line_code = follow_pv ? PV[1][p].code : 0;
    bool found = false;
    for (int i = 1; i <= count; ++i) {
        Move& m = list[i];
        if (follow_pv && m.code == line_code) {
            m.score = 32000;
            found = true;
            continue;
        }
        int s = 0;
        if (use_captured && m.captured != 0)
            s = 1000 + piece_value[m.captured & 7] - piece_value[board[m.from] & 7];
        if (m.code == table_move) s += 22000;
        if (use_killers) {
            if (m.code == k.move1)
                s += 900;
            else if (m.code == k.move2)
                s += 600;
            else if (m.code == k.move3)
                s += 300;
        }
        if (use_history) s += history_table[m.from][m.to] >> shift;
        m.score = s;
    }
    if (follow_pv) follow_pv = found;
}

void add_killer(int ply, int code, int score) {
    KillerSlot& k = killers[ply];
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
    int& h = history_table[m.from][m.to];
    h = h > HISTORY_LIMIT - depth ? HISTORY_LIMIT : h + depth;
}

void reset_killer_scores() {
    for (auto& k : killers) k.score1 = k.score2 = -32000;
}

void reset_ordering() {
    std::memset(history_table, 0, sizeof history_table);
    for (auto& k : killers) k = KillerSlot{-32000, -32000, 0, 0, 0};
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
