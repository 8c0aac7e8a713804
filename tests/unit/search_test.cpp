// Alpha-beta, quiescence and iterative deepening on small positions: mate
// and stalemate scores, the repetition and fifty-move rules, the table
// entries a node leaves, and the game-ending cases found at the root.
#include "eval/eval.h"
#include "frontend/platform.h"
#include "search_setup.h"

namespace {

class Search : public testing::Test {
protected:
    void SetUp() override {
        default_search_settings();
        // The clock is never read inside iterations up to min_iterative_depth.
        search.iterative_depth = 1;
        time_in_console_mode = 3600000;
        blind_game = true;
        search.nodes = 0;
        search.iteration_stopped = false;
    }
    void TearDown() override {
        default_search_settings();
        pos.search_ply = 0;
    }
    // A search as the engine's turn runs it, with the thinking lines hidden.
    static Move run_think(int max_depth, int min_depth = 1) {
        max_iterative_depth = max_depth;
        min_iterative_depth = min_depth;
        time_plan.start_time = read_clock();
        Move best{};
        think(best);
        return best;
    }
    static std::string text_of(const Move& m) {
        char buf[6];
        move_to_text(m, buf);
        return buf;
    }
};

// Black is mated on the back rank.
constexpr const char* BLACK_MATED = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
// Black is stalemated in the corner.
constexpr const char* BLACK_STALEMATED = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

TEST_F(Search, MatedSideScoresPlyMinusMateAndStoresIt) {
    load_position(BLACK_MATED);
    pos.search_ply = 3;
    EXPECT_EQ(alpha_beta(1, -INFINITY_SCORE, INFINITY_SCORE, true), 3 - 30000);
    // Above the alpha received: an exact entry, mate distance 0 from here.
    EXPECT_EQ(tt_slot().key, pos.h_position);
    EXPECT_EQ(tt_slot().type, TT_EXACT);
    EXPECT_EQ(tt_slot().score, -30000);
    EXPECT_EQ(search.nodes, 0u);
    // Below the alpha received: an upper bound, and still the mate score.
    tt_clear();
    EXPECT_EQ(alpha_beta(1, 0, 100, true), 3 - 30000);
    EXPECT_EQ(tt_slot().type, TT_UPPER);
}

TEST_F(Search, StalemateScoresZero) {
    load_position(BLACK_STALEMATED);
    pos.search_ply = 2;
    EXPECT_EQ(alpha_beta(2, -INFINITY_SCORE, INFINITY_SCORE, true), 0);
    EXPECT_EQ(tt_slot().type, TT_EXACT);
}

TEST_F(Search, QuiescenceStandsPatOrKeepsAlpha) {
    load_position(STANDARD_START_POSITION);
    pos.search_ply = 2;
    // The evaluation (0) at or above beta is returned itself.
    EXPECT_EQ(quiesce(-50, -10), 0);
    // No tactical move: the larger of alpha and the evaluation.
    EXPECT_EQ(quiesce(-50, 50), 0);
    EXPECT_EQ(quiesce(10, 50), 10);
    EXPECT_EQ(search.nodes, 0u);
}

// On the previous iteration's line, a node without a tactical move holds no
// move of that line: the flag goes, as scoring the empty list would clear
// it, and the nodes searched after it get no bonus of the line.
TEST_F(Search, QuiescenceWithoutTacticalMovesLeavesThePreviousLine) {
    load_position(STANDARD_START_POSITION);
    pos.search_ply = 2;
    ordering.follow_pv = true;
    EXPECT_EQ(quiesce(-50, 50), 0);
    EXPECT_FALSE(ordering.follow_pv);
    // Standing pat at or above beta returns before any list is made.
    ordering.follow_pv = true;
    EXPECT_EQ(quiesce(-50, -10), 0);
    EXPECT_TRUE(ordering.follow_pv);
    ordering.follow_pv = false;
}

TEST_F(Search, QuiescenceWinsTheHangingQueenAndRecordsTheCapture) {
    // White to move takes the undefended queen d5 with the pawn e4.
    load_position("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    const int stand_pat = evaluate();
    pos.search_ply = 2;
    const int score = quiesce(-INFINITY_SCORE, INFINITY_SCORE);
    EXPECT_GT(score, stand_pat + 800);
    EXPECT_EQ(search.pv_length[2], 3);
    EXPECT_EQ(text_of(search.PV[2][2]), "e4d5");
    EXPECT_EQ(search.nodes, 1u);
}

TEST_F(Search, ThirdOccurrenceScoresZeroBeforeTheTableIsProbed) {
    load_position(STANDARD_START_POSITION);
    for (const char* m : {"g1f3", "g8f6", "b1c3", "b8c6", "f3g1", "f6g8", "c3b1", "c6b8"}) play(m);
    // The start position for the second time, eight plies later: the table
    // answers, and the evaluation will see one repeat.
    tt_store(10, TT_EXACT, 500, 0);
    pos.search_ply = 2;
    EXPECT_EQ(alpha_beta(1, -INFINITY_SCORE, INFINITY_SCORE, true), 500);
    EXPECT_EQ(pos.repeats, 1);
    for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) play(m);
    // And for the third time: a draw whatever the table holds.
    tt_store(10, TT_EXACT, 500, 0);
    EXPECT_EQ(alpha_beta(1, -INFINITY_SCORE, INFINITY_SCORE, true), 0);
    EXPECT_EQ(pos.repeats, 2);
}

TEST_F(Search, FiftyMoveCounterAtHundredScoresZeroAfterTheMoves) {
    load_position("4k3/8/8/8/8/8/8/R3K3 w - - 100 80");
    pos.search_ply = 2;
    EXPECT_EQ(alpha_beta(1, -INFINITY_SCORE, INFINITY_SCORE, true), 0);
    EXPECT_GT(search.nodes, 0u);
    // The same position one ply earlier in the count (the table would
    // otherwise answer with the draw just stored).
    load_position("4k3/8/8/8/8/8/8/R3K3 w - - 99 80");
    tt_clear();
    EXPECT_GT(alpha_beta(1, -INFINITY_SCORE, INFINITY_SCORE, true), 400);
}

TEST_F(Search, MateInOneAtTheRoot) {
    load_position("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
    const Move best = run_think(3);
    EXPECT_EQ(text_of(best), "a1a8");
    EXPECT_EQ(last_score, 29998);
    EXPECT_EQ(result, 1);
}

TEST_F(Search, MatedInTwoScoresFiveMinusMate) {
    // The mate falls at ply 5, in check at depth 0 after a depth-4 root:
    // found only while the check extension reaches ply 5.
    load_position("1k6/8/1K6/8/8/8/8/7R b - - 0 1");
    run_think(4);
    EXPECT_GT(last_score, -MATE_THRESHOLD);
    tt_clear();
    run_think(5);
    EXPECT_EQ(last_score, 5 - 30000);
    EXPECT_EQ(result, 0);
}

TEST_F(Search, SingleReplyStopsAfterTheFirstIteration) {
    // The white king in check has one move: Kxb2.
    load_position("k7/8/8/8/8/8/1r6/K1r5 w - - 0 1");
    const Move best = run_think(6, 4);
    EXPECT_EQ(text_of(best), "a1b2");
    EXPECT_TRUE(single_reply);
    EXPECT_EQ(search.iterative_depth, 2);
}

struct RootEndCase {
    const char* name;
    const char* fen;
    int result;
    int score;
};

class RootEnd : public Search, public testing::WithParamInterface<RootEndCase> {};

TEST_P(RootEnd, ResultAndEmptyMove) {
    load_position(GetParam().fen);
    const Move best = run_think(2);
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(best.code, 0);
    EXPECT_EQ(last_score, GetParam().score);
}

INSTANTIATE_TEST_SUITE_P(Positions, RootEnd,
                         testing::Values(RootEndCase{"BlackMated", BLACK_MATED, 1, 1 - 30000},
                                         RootEndCase{"BlackStalemated", BLACK_STALEMATED, 5, 0},
                                         RootEndCase{"FiftyMoves", "4k3/8/8/8/8/8/8/R3K3 w - - 100 80", 3, 0}),
                         [](const testing::TestParamInfo<RootEndCase>& info) { return info.param.name; });

TEST_F(Search, ThirdRepetitionAtTheRoot) {
    load_position(STANDARD_START_POSITION);
    for (int i = 0; i < 2; ++i)
        for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) play(m);
    const Move best = run_think(3);
    EXPECT_EQ(result, 4);
    EXPECT_EQ(best.code, 0);
    EXPECT_EQ(search.nodes, 0u);
    // Every iteration returned at once: the loop ran to the last depth.
    EXPECT_EQ(search.iterative_depth, 4);
}

TEST_F(Search, SameSearchSameNodeCount) {
    load_position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    tt_clear();
    const Move first = run_think(4);
    const uint64_t first_nodes = search.nodes;
    tt_clear();
    const Move second = run_think(4);
    EXPECT_EQ(search.nodes, first_nodes);
    EXPECT_EQ(first.code, second.code);
    EXPECT_GT(first_nodes, 100u);
}

}  // namespace
