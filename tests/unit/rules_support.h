// Shared fixture and helpers of the rules tests: the hash keys drawn as at
// start-up, positions set from FEN, moves played from their text, and a
// plain perft over the engine's own generator and legality test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "movegen/movegen.h"
#include "position/position.h"
#include "tools/perft.h"

inline constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Square index of a name such as "e4".
inline int sq(const char* name) { return square_of(name[0] - 'a' + 1, name[1] - '0'); }

inline std::string text_of(const Move& m) {
    char text[6];
    move_to_text(m, text);
    return text;
}

// The generated moves (pseudo-legal) as texts, in generation order.
inline std::vector<std::string> generated_texts(bool tactical) {
    MoveList list;
    const int n = generate_moves(list, tactical);
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(text_of(list[i]));
    return out;
}

// The generated record with this text; fails the test when there is none.
inline Move generated(const char* text) {
    MoveList list;
    const int n = generate_moves(list, false);
    for (int i = 1; i <= n; ++i)
        if (text_of(list[i]) == text) return list[i];
    ADD_FAILURE() << "move not generated: " << text;
    return Move{};
}

// True when the move of this text is legal here (made, tested, taken back).
inline bool legal(const char* text) {
    int code = 0;
    Move m;
    return parse_move(text, code) && find_legal_move(code, m);
}

// Plays a game move as the front end does: look up, make, rebuild the lists.
inline void play(const char* text) {
    int code = 0;
    Move m;
    ASSERT_TRUE(parse_move(text, code)) << text;
    ASSERT_TRUE(find_legal_move(code, m)) << text;
    make_move(m);
    build_piece_lists();
}

inline void play_all(const std::vector<const char*>& texts) {
    for (const char* t : texts) play(t);
}

// Number of leaf nodes of the legal move tree of the given depth.
inline uint64_t perft(int depth) {
    if (depth == 0) return 1;
    MoveList list;
    const int n = generate_moves(list, false);
    uint64_t total = 0;
    for (int i = 1; i <= n; ++i) {
        make_move(list[i]);
        if (move_is_legal(list[i])) {
            ++pos.search_ply;  // each level keeps its own saved fifty-move counter
            total += perft(depth - 1);
            --pos.search_ply;
        }
        unmake_move(list[i]);
    }
    return total;
}

// The leaves of the tree of this depth, from the walk of the "tree" command:
// it counts the moves of every level, so the last level is what the walk of
// this depth counts beyond the walk one level shorter.
inline uint64_t tree_leaves(int depth) {
    const uint64_t no_dots = uint64_t{1} << 57;
    uint64_t all = 0, above = 0;
    perft_tree(nullptr, depth, all, no_dots);
    perft_tree(nullptr, depth - 1, above, no_dots);
    return all - above;
}

class RulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::srand(64);
        init_hash_keys();
    }
    // Every test starts from the initial position: the position is global and
    // would otherwise carry over from the previous test.
    void SetUp() override {
        pos.search_ply = 0;
        ASSERT_TRUE(read_fen(START_FEN));
    }
    static void set_fen(const char* fen) { ASSERT_TRUE(read_fen(fen)) << fen; }
};

// The rules tests with Chess960 on; the setting is a global too, and is off
// again after each test.
class Chess960RulesTest : public RulesTest {
protected:
    void SetUp() override {
        set_chess960(true);
        RulesTest::SetUp();
    }
    void TearDown() override {
        set_chess960(false);
        read_fen(START_FEN);
    }
};
