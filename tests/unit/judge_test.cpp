// The judge: the rule that marks a move, and a search by a budget that
// leaves the game as it was and gives the same verdict again.
#include "search/judge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "search/threads.h"
#include "search_setup.h"

namespace {

// The curve of the game-review pages, written out here on its own.
double chances_of(int cp) { return 2 / (1 + std::exp(-0.00368208 * cp)) - 1; }

TEST(WinningChances, FollowTheLogisticCurveAndMatesAreCertain) {
    for (const int cp : {-2000, -700, -150, -1, 0, 35, 100, 400, 1500})
        EXPECT_NEAR(winning_chances(cp), chances_of(cp), 1e-12) << cp;
    EXPECT_EQ(winning_chances(MATE_SCORE - 2), 1.0);
    EXPECT_EQ(winning_chances(MATE_THRESHOLD), 1.0);
    EXPECT_EQ(winning_chances(-MATE_SCORE + 3), -1.0);
}

struct MarkCase {
    int best;
    int played;
    Mark mark;
};

// Scores from the mover's side; the drops are read off the curve above:
// 0 to -40 drops 0.07, to -80 0.15, to -150 0.27, to -250 0.43.
const MarkCase MARK_CASES[] = {
    {0, 0, Mark::NONE},
    {0, -40, Mark::NONE},
    {0, -80, Mark::INACCURACY},
    {0, -150, Mark::MISTAKE},
    {0, -250, Mark::BLUNDER},
    {100, -200, Mark::BLUNDER},  // +1 to -2 pawns
    {-700, -800, Mark::NONE},    // a decided game: nothing changes
    {800, 700, Mark::NONE},
    {50, -(MATE_SCORE - 5), Mark::BLUNDER},                 // a mate allowed
    {-650, -(MATE_SCORE - 5), Mark::BLUNDER},               // in a bad game too
    {-900, -(MATE_SCORE - 5), Mark::MISTAKE},               // in a game almost lost
    {-1200, -(MATE_SCORE - 5), Mark::INACCURACY},           // in a lost game
    {MATE_SCORE - 7, 400, Mark::BLUNDER},                   // a forced mate let go
    {MATE_SCORE - 7, 900, Mark::MISTAKE},                   // for a win still
    {MATE_SCORE - 7, 1500, Mark::INACCURACY},               // for a win as sure
    {MATE_SCORE - 3, MATE_SCORE - 9, Mark::NONE},           // a slower mate is still mate
    {-(MATE_SCORE - 9), -(MATE_SCORE - 3), Mark::NONE},     // mated either way
    {300, 350, Mark::NONE},                                 // better than the best found
};

TEST(MarkOf, MarksByTheDropOfTheWinningChances) {
    inaccuracy_threshold = INACCURACY_DEFAULT;
    mistake_threshold = MISTAKE_DEFAULT;
    blunder_threshold = BLUNDER_DEFAULT;
    for (const MarkCase& c : MARK_CASES)
        EXPECT_EQ(static_cast<int>(mark_of(c.best, c.played)), static_cast<int>(c.mark)) << c.best << " " << c.played;
}

TEST(MarkOf, FollowsTheThresholdsSet) {
    inaccuracy_threshold = 5;
    mistake_threshold = 10;
    blunder_threshold = 14;
    // A drop of 0.15 (0 to -80) is a blunder now, 0.07 (0 to -40) an inaccuracy.
    EXPECT_EQ(mark_of(0, -80), Mark::BLUNDER);
    EXPECT_EQ(mark_of(0, -40), Mark::INACCURACY);
    inaccuracy_threshold = INACCURACY_DEFAULT;
    mistake_threshold = MISTAKE_DEFAULT;
    blunder_threshold = BLUNDER_DEFAULT;
}

TEST(MateMoves, CountsAsTheThinkingLinesDo) {
    EXPECT_EQ(mate_moves(MATE_SCORE - 2), 1);
    EXPECT_EQ(mate_moves(MATE_SCORE - 4), 2);
    EXPECT_EQ(mate_moves(-(MATE_SCORE - 3)), -1);
    EXPECT_EQ(mate_moves(-(MATE_SCORE - 5)), -2);
    EXPECT_EQ(mate_moves(250), 0);
}

struct JudgeFixture : ::testing::Test {
    void SetUp() override {
        default_search_settings();
        judge_confirm = true;
        search_with_helpers = true;
        threads = 1;
    }
};

// What a judgment must leave as it was: the position, the game's result
// and the last search's outputs.
struct GameView {
    uint64_t hash;
    int ply;
    int halfmove;
    int result;
    uint64_t nodes;
    int last_score;
    int pv_first;
    int64_t time_for_move;
};

GameView view() { return {pos.h_position, pos.game_ply, pos.halfmove, result, search.nodes, last_score, search.PV[1][1].code, time_plan.time_for_move}; }

void expect_same(const GameView& a, const GameView& b) {
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.ply, b.ply);
    EXPECT_EQ(a.halfmove, b.halfmove);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_EQ(a.last_score, b.last_score);
    EXPECT_EQ(a.pv_first, b.pv_first);
    EXPECT_EQ(a.time_for_move, b.time_for_move);
}

TEST_F(JudgeFixture, FindsTheMateLeavesTheGameAndRepeatsItself) {
    load_position("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    play("g2g3");
    play("g8h8");
    // What the game's last search left.
    search.nodes = 1234;
    last_score = 77;
    result = 0;
    time_plan.time_for_move = 4321;
    search.PV[1][1].code = 99;
    const GameView before = view();
    JudgeBudget b;
    b.nodes = 20000;
    tt_clear();
    const Verdict first = judge_position(b);
    expect_same(view(), before);
    tt_clear();
    const Verdict again = judge_position(b);
    char text[6];
    move_to_text(first.best, text);
    EXPECT_STREQ(text, "d1d8");
    EXPECT_EQ(mate_moves(first.score), 1);
    EXPECT_EQ(again.best.code, first.best.code);
    EXPECT_EQ(again.score, first.score);
    EXPECT_EQ(again.depth, first.depth);
}

TEST_F(JudgeFixture, AQueenLeftToBeTakenIsABlunderAndTheBestMoveIsNot) {
    load_position("r3k3/8/8/8/8/8/8/3QK3 w - - 0 1");
    JudgeBudget b;
    b.nodes = 50000;
    const uint64_t hash = pos.h_position;
    int code = 0;
    Move m;
    ASSERT_TRUE(parse_move("d1a4", code));  // where the rook takes it
    ASSERT_TRUE(find_legal_move(code, m));
    const MoveReview r = review_move(m, b);
    EXPECT_EQ(r.mark, Mark::BLUNDER);
    EXPECT_TRUE(r.confirmed);
    EXPECT_GT(r.loss, 500);
    char text[6];
    move_to_text(r.after.best, text);
    EXPECT_STREQ(text, "a8a4");
    EXPECT_EQ(pos.h_position, hash);
    const MoveReview best = review_move(r.before.best, b);
    EXPECT_EQ(best.mark, Mark::NONE);
    EXPECT_EQ(best.loss, 0);
    EXPECT_EQ(pos.h_position, hash);
}

TEST_F(JudgeFixture, NoMoveToJudgeInAMateOrAStalemate) {
    load_position("6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1");
    JudgeBudget b;
    b.nodes = 1000;
    const Verdict mated = judge_position(b);
    EXPECT_FALSE(mated.has_move);
    EXPECT_LE(mated.score, -MATE_THRESHOLD);
    load_position("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    const Verdict stalemate = judge_position(b);
    EXPECT_FALSE(stalemate.has_move);
    EXPECT_EQ(stalemate.score, 0);
}

}  // namespace
