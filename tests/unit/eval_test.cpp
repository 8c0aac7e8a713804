// Static evaluation: game phase, material and tables, pawn structure, rooks,
// king safety, the end-game trading rule and the repetition rule. Every
// expected value is worked out by hand from the tables below each case.
#include "eval/eval.h"

#include "search_setup.h"

namespace {

TEST(GamePhase, StartPositionScoresZeroForEitherSideInTheOpening) {
    load_position(STANDARD_START_POSITION);
    EXPECT_EQ(evaluate(), 0);
    EXPECT_EQ(pos.game_phase, OPENING);
    load_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(evaluate(), 0);
    EXPECT_EQ(pos.game_phase, OPENING);
}

TEST(GamePhase, FourPiecesLeftIsTheEndGameWhateverTheCastlingRights) {
    // Four rooks, all castling rights kept, ply 0.
    load_position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_EQ(pos.piece_count, 4);
    EXPECT_EQ(game_phase_of(WHITE), END_GAME);
    EXPECT_EQ(game_phase_of(BLACK), END_GAME);
    // A fifth piece brings back the opening.
    load_position("r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1");
    EXPECT_EQ(pos.piece_count, 5);
    EXPECT_EQ(game_phase_of(WHITE), OPENING);
    EXPECT_EQ(game_phase_of(BLACK), OPENING);
}

TEST(GamePhase, CastledWhiteIsInTheMiddleGameWhileBlackStaysInTheOpening) {
    load_position(STANDARD_START_POSITION);
    for (const char* m : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"}) play(m);
    ASSERT_EQ(pos.game_ply, 7);
    EXPECT_NE(pos.castle_status[pos.game_ply] & WHITE_CASTLED_SHORT, 0);
    EXPECT_EQ(game_phase_of(WHITE), MIDDLE_GAME);
    // Black: only b8 and g8 have been left, both castling rights remain.
    EXPECT_EQ(game_phase_of(BLACK), OPENING);
}

TEST(GamePhase, NoCastlingRightAndThreeSquaresLeftOrPlyAboveTwentyIsTheMiddleGame) {
    // No rights, b1..g1 all empty at set-up.
    load_position("7k/8/n1n4n/8/8/N1N4N/8/7K w - - 0 1");
    EXPECT_EQ(game_phase_of(WHITE), MIDDLE_GAME);
    // The knights' shuffle keeps black's rights and leaves only b8 and g8.
    load_position(STANDARD_START_POSITION);
    for (int i = 0; i < 5; ++i)
        for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) play(m);
    ASSERT_EQ(pos.game_ply, 20);
    EXPECT_EQ(game_phase_of(WHITE), OPENING);
    play("b1c3");
    EXPECT_EQ(game_phase_of(BLACK), MIDDLE_GAME);
}

struct EvalCase {
    const char* name;
    const char* fen;
    int white_side;
    int black_side;
    int total;
    int phase;
};

// Background of the middle-game cases: knights a3 c3 h3 / a6 c6 h6 (or the
// same files on ranks 4 and 5), 3 x 300 + (-4 + 4 - 4) = 896 for each side;
// no castling rights and an empty b1..g1, so white (to move) is in the middle
// game. A king on h1/h8 without pawns: 4 (table) - 8 (cannot castle) - 3 x 16
// (three files without shield) = -52.
const EvalCase eval_cases[] = {
    // e5: 100 + 12, backward -4, isolated -4, no black e-pawn -4 -8,
    // passed 4 x 12 = 48 -> 140; white 896 + 140 - 52 = 984.
    // a7/h7: 100 + 0 -4 -4 -4 -8, passed 4 x 0 -> 80 each; king h8 with h7
    // in front: 4 - 8 + 0 - 16 - 16 = -36; black 896 + 160 - 36 = 1020.
    {"PassedPawnE5", "7k/p6p/n1n4n/4P3/8/N1N4N/8/7K w - - 0 1", 984, 1020, -36, MIDDLE_GAME},
    // d4: 100 + 8, backward -4, isolated -4 -> 100 (black pawn on d);
    // white 896 + 100 - 52 = 944. d7: 100 - 4 -4 -4 = 88, not passed;
    // black 896 + 88 - 52 = 932.
    {"LoneD4WithBlackDPawn", "7k/3p4/n1n4n/8/3P4/N1N4N/8/7K w - - 0 1", 944, 932, 12, MIDDLE_GAME},
    // d4 with no black d-pawn: 108 -4 -4 -4 -8 = 88, not passed (c5 and e5
    // stand ahead on the neighbouring files); white 896 + 88 - 52 = 932.
    // c5: 100 + 6 -4 -4 -4 -8 = 86; e5: 100 + 8 -4 -4 -4 -8 = 88, neither
    // passed (d4 is ahead of them); black 896 + 86 + 88 - 52 = 1018.
    {"LoneD4WithoutBlackDPawn", "7k/8/n1n4n/2p1p3/3P4/N1N4N/8/7K w - - 0 1", 932, 1018, -86, MIDDLE_GAME},
    // End game, no pieces. c2: 100 + 0 -6 -6 -4 -8, doubled -4, passed 6 x 0
    // -> 72; c3: 100 + 3 -6 -6 -4 -8 -4 + 6 x 3 -> 93; kings e1/e8 0.
    {"DoubledCPawnsEndGame", "4k3/8/8/8/8/2P5/2P5/4K3 w - - 0 1", 165, 0, 165, END_GAME},
    // End game. Ra7: 500 + 12 (seventh) + 8 (open) = 520; Rb1: 500 + 4 (only
    // a black pawn on b) = 504. b6: 100 + 2 -6 -6 -4 -8 + 6 x 2 = 90.
    {"RookOpenHalfOpenSeventh", "4k3/R7/1p6/8/8/8/8/1R2K3 w - - 0 1", 1024, 90, 934, END_GAME},
    // Kg1 behind f2 g2 h2: 12 - 8 + 0 + 0 + 0 = 4; pawns 100 each (not
    // backward, passed 4 x 0, no support); white 896 + 300 + 4 = 1200.
    // Kg8 alone: 12 - 8 - 48 = -44; black 896 - 44 = 852.
    {"KingShieldComplete", "6k1/8/8/n1n4n/N1N4N/8/5PPP/6K1 w - - 0 1", 1200, 852, 348, MIDDLE_GAME},
    // h3 instead of h2: the h-file costs -8 x (3 - 1 - 1) = -8, king -4;
    // h3: 100 + 1 + passed 4 x 1 + supported from g2 (3 - 2 = 1) 8 = 113;
    // white 896 + 100 + 100 + 113 - 4 = 1205.
    {"KingShieldPawnOnH3", "6k1/8/8/n1n4n/N1N4N/7P/5PP1/6K1 w - - 0 1", 1205, 852, 353, MIDDLE_GAME},
    // Kh1 behind g2 h2: 4 - 8 + 0 (h) - 16 (beside the board) + 0 (g) = -20;
    // white 896 + 300 - 20 = 1176.
    {"KingOnH1PaysForTheFileBesideTheBoard", "6k1/8/8/n1n4n/N1N4N/8/5PPP/7K w - - 0 1", 1176, 852, 324,
     MIDDLE_GAME},
};

class Evaluation : public testing::TestWithParam<EvalCase> {};

TEST_P(Evaluation, SidesAndTotal) {
    const EvalCase& c = GetParam();
    load_position(c.fen);
    EXPECT_EQ(evaluate(), c.total);
    EXPECT_EQ(pos.game_phase, c.phase);
    EXPECT_EQ(evaluate_side(WHITE), c.white_side);
    EXPECT_EQ(evaluate_side(BLACK), c.black_side);
}

INSTANTIATE_TEST_SUITE_P(HandChecked, Evaluation, testing::ValuesIn(eval_cases),
                         [](const testing::TestParamInfo<EvalCase>& info) { return info.param.name; });

TEST(Evaluation, BlackToMoveSeesTheNegatedScore) {
    // The rook case from black's side: black's phase is the end game too.
    load_position("4k3/R7/1p6/8/8/8/8/1R2K3 b - - 0 1");
    EXPECT_EQ(evaluate(), -934);
}

TEST(Evaluation, OpeningQueenOutEarlyAndBlockedCentrePawns) {
    // Start position after 1. e4 e5 2. Qh5: white's queen has left d1 while
    // b1, c1, f1, g1 are still at home: -8. Black to move, black's own terms
    // are unchanged. White: e4 100 + 8, d2 blocked? no (d3 empty).
    load_position(STANDARD_START_POSITION);
    for (const char* m : {"e2e4", "e7e5", "d1h5"}) play(m);
    evaluate();
    const int white_with_queen_out = evaluate_side(WHITE);
    load_position(STANDARD_START_POSITION);
    for (const char* m : {"e2e4", "e7e5", "g1f3"}) play(m);
    evaluate();
    // Qd1 (900) vs Qh5 (900 - 8); Ng1 (300 - 4) vs Nf3 (300 + 4); g1 left:
    // only the queen term and the knight table differ.
    EXPECT_EQ(evaluate_side(WHITE) - white_with_queen_out, 8 + 8);

    // A bishop on d3 in front of the unmoved d2 pawn costs 16.
    load_position("rnbqkbnr/pppp1ppp/8/4p3/4P3/3B4/PPPP1PPP/RNBQK1NR b KQkq - 0 1");
    evaluate();
    const int blocked = evaluate_side(WHITE);
    load_position("rnbqkbnr/pppp1ppp/8/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR b KQkq - 0 1");
    evaluate();
    // Bd3 table 8 and -16 vs Bc4 table 8.
    EXPECT_EQ(evaluate_side(WHITE) - blocked, 16);
}

TEST(Evaluation, TradingRuleAfterAPieceLeftTheBoardDuringTheSearch) {
    // Nb3 (300 + 0) against a bare king, end game: v = 300.
    load_position("4k3/8/8/8/8/1N6/8/4K3 w - - 0 1");
    pos.start_piece_count = pos.piece_count;
    EXPECT_EQ(evaluate(), 300);
    pos.start_piece_count = pos.piece_count + 1;
    EXPECT_EQ(evaluate(), 316);
    // Nd4 308 against b5 and d6 (each 100 + 4 -6 -6 -4 -8 + 6 x 4 = 104): v = 100.
    load_position("4k3/8/3p4/1p6/3N4/8/8/4K3 w - - 0 1");
    pos.start_piece_count = pos.piece_count;
    EXPECT_EQ(evaluate(), 100);
    pos.start_piece_count = pos.piece_count + 1;
    EXPECT_EQ(evaluate(), 92);
}

struct RepetitionCase {
    const char* name;
    int computer;
    int white_clock, white_inc, black_clock, black_inc, base, to_go, repeat_count;
    int expected;
};

// v = 300 (Nb3 against a bare king). The opponent's clock plus six
// increments must exceed six base times, or more than four moves must remain.
const RepetitionCase repetition_cases[] = {
    {"OpponentClockAboveSixBaseTimes", WHITE, 0, 0, 1000, 0, 100, 0, 1, 284},
    {"IncrementsCount", WHITE, 0, 0, 400, 100, 100, 0, 1, 284},
    {"OwnClockDoesNotCount", WHITE, 100000, 0, 600, 0, 100, 0, 1, 300},
    {"BlackEngineReadsWhiteClock", BLACK, 1000, 0, 0, 0, 100, 0, 1, 284},
    {"MovesToGoAboveFour", WHITE, 0, 0, 0, 0, 100, 5, 1, 284},
    {"MovesToGoFour", WHITE, 0, 0, 0, 0, 100, 4, 1, 300},
    {"TwoRepeats", WHITE, 0, 0, 1000, 0, 100, 0, 2, 268},
    {"NoRepeat", WHITE, 0, 0, 1000, 0, 100, 0, 0, 300},
};

class RepetitionRule : public testing::TestWithParam<RepetitionCase> {};

TEST_P(RepetitionRule, Penalty) {
    const RepetitionCase& c = GetParam();
    load_position("4k3/8/8/8/8/1N6/8/4K3 w - - 0 1");
    pos.start_piece_count = pos.piece_count;
    computer_color = c.computer;
    wtime = c.white_clock;
    winc = c.white_inc;
    btime = c.black_clock;
    binc = c.black_inc;
    time_plan.base_time = c.base;
    search_limits.movestogo = c.to_go;
    pos.repeats = c.repeat_count;
    EXPECT_EQ(evaluate(), c.expected);
    reset_clocks();
}

INSTANTIATE_TEST_SUITE_P(Clocks, RepetitionRule, testing::ValuesIn(repetition_cases),
                         [](const testing::TestParamInfo<RepetitionCase>& info) { return info.param.name; });

// An unlimited search has a base time of one day: the opponent's clock is
// then far below six base times and the rule is off while it runs; the
// game's base time is back for the next timed search.
TEST(Evaluation, RepetitionRuleIsOffDuringAnUnlimitedSearch) {
    // The position of Nb3 against a bare king, met again four plies later.
    load_position("4k3/8/8/8/8/1N6/8/4K3 w - - 10 1");
    for (const char* m : {"b3d2", "e8d8", "d2b3", "d8e8"}) play(m);
    EXPECT_FALSE(is_repetition());
    ASSERT_EQ(pos.repeats, 1);
    pos.start_piece_count = pos.piece_count;
    uci_mode = true;
    computer_color = WHITE;
    testing::internal::CaptureStdout();
    wtime = 60000;  // base time 1 s: the opponent's 600 s exceed six of them
    btime = 600000;
    plan_move_time();
    const int timed = evaluate();
    search_limits.infinite_search = true;
    plan_move_time();
    const int unlimited = evaluate();
    end_move_time();
    const int timed_again = evaluate();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(timed, 284);
    EXPECT_EQ(unlimited, 300);
    EXPECT_EQ(timed_again, 284);
    uci_mode = false;
    reset_clocks();
}

TEST(Evaluation, RepetitionRuleNeedsAScoreAbove150) {
    // v = 100 (Nd4 against b5, d6): no penalty whatever the clocks.
    load_position("4k3/8/3p4/1p6/3N4/8/8/4K3 w - - 0 1");
    pos.start_piece_count = pos.piece_count;
    computer_color = WHITE;
    search_limits.movestogo = 10;
    pos.repeats = 1;
    EXPECT_EQ(evaluate(), 100);
    reset_clocks();
}

}  // namespace
