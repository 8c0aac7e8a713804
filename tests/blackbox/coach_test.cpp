// The coach at the console: "hint", and a word on each move played while
// "coach on"; the judge's settings in the configuration file.
#include <gtest/gtest.h>

#include <string>

#include "console_text.h"
#include "tarvo_runner.h"

namespace {

const std::string P = PROMPT;

// Every line of the output that contains the text.
std::vector<std::string> lines_with(const std::string& out, const std::string& text) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(start, end - start);
        if (line.find(text) != std::string::npos) found.push_back(line);
        start = end + 1;
    }
    return found;
}

// The output with its one hint line taken out.
std::string without_line(const std::string& out, const std::string& line) {
    const size_t at = out.find(line);
    if (at == std::string::npos) return "<no such line>";
    return out.substr(0, at) + out.substr(at + line.size());
}

struct HintCase {
    const char* fen;
    const char* line;  // the whole hint line, or its beginning when the score is not known exactly
    bool whole;
};

const HintCase HINT_CASES[] = {
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "   Hint : Rd8# (mate in 1) 1. Rd8#", true},
    {"3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 7", "   Hint : Rd1# (mate in 1) 7... Rd1#", true},
    // The one move that does not leave a queen for a knight.
    {"4k3/8/8/8/3q4/8/4N3/4K3 w - - 0 1", "   Hint : Nxd4 (+", false},
};

struct HintTest : ::testing::TestWithParam<HintCase> {};

// The hint finds the move; the session with it is the session without it
// but for the hint's line: board, game, hash and configuration unchanged.
TEST_P(HintTest, FindsTheWinningMoveAndLeavesTheGameAsItWas) {
    const HintCase& c = GetParam();
    TarvoDir dir;
    dir.set_key("start_position", c.fen);
    const std::string script = "hposition\nb\ngame\nconfig\n";
    const RunResult with = dir.run("hposition\nhint\n" + script + "quit\n");
    const RunResult without = dir.run("hposition\n" + script + "quit\n");
    ASSERT_EQ(with.status, 0);
    const auto hints = lines_with(with.out, "Hint :");
    ASSERT_EQ(hints.size(), 1u) << with.out;
    if (c.whole)
        EXPECT_EQ(hints[0], c.line);
    else
        EXPECT_EQ(hints[0].rfind(c.line, 0), 0u) << hints[0];
    EXPECT_EQ(without_line(with.out, "\n" + hints[0] + "\n" + P), without.out);
}

INSTANTIATE_TEST_SUITE_P(Positions, HintTest, ::testing::ValuesIn(HINT_CASES));

TEST(Hint, SpeaksToAGuiAsAnInfoStringAndSaysWhenTheGameIsOver) {
    TarvoDir dir;
    dir.set_key("start_position", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    const RunResult uci = dir.run("uci\nhint\nquit\n");
    EXPECT_EQ(lines_with(uci.out, "Hint"), std::vector<std::string>{"info string Hint : Rd8# (mate in 1) 1. Rd8#"});
    dir.set_key("start_position", "6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1");
    const RunResult over = dir.run("hint\nquit\n");
    EXPECT_NE(over.out.find(P + "\n   There's no move to hint: the game is over.\n" + P), std::string::npos)
        << over.out;
}

// White's queen and king against a rook: the queen to a4 is taken.
struct CoachFixture : ::testing::Test {
    TarvoDir dir;
    CoachFixture() {
        dir.set_key("start_position", "r3k3/8/8/8/8/8/8/3QK3 w - - 0 1");
        dir.set_key("show_board", "no");
        dir.set_key("judge_nodes", "60000");
    }
};

TEST_F(CoachFixture, NamesTheBlunderWithTheRefutationAndTheBetterMove) {
    dir.set_key("coach", "yes");
    for (const char* before : {"", "blind\n"}) {
        const RunResult r = dir.run(std::string(before) + "force\nQa4\ngame\nquit\n");
        const auto said = lines_with(r.out, "Coach");
        ASSERT_EQ(said.size(), 1u) << r.out;
        const std::string& line = said[0];
        EXPECT_EQ(line.rfind("   Coach : 1. Qa4+?? loses about ", 0), 0u) << line;
        EXPECT_NE(line.find(" pawns: 1... Rxa4"), std::string::npos) << line;
        EXPECT_NE(line.find(". Better was 1. Q"), std::string::npos) << line;
        // The game goes on from the move played.
        EXPECT_NE(r.out.find("\n 1 d1-a4 \n"), std::string::npos) << r.out;
    }
}

// On several threads the judge's helpers search too: the same blunder.
TEST_F(CoachFixture, NamesTheBlunderOnSeveralThreads) {
    dir.set_key("coach", "yes");
    dir.set_key("threads", "3");
    dir.set_key("judge_nodes", "400000");
    const RunResult r = dir.run("force\nQa4\nhint\nquit\n");
    const auto said = lines_with(r.out, "Coach :");
    ASSERT_EQ(said.size(), 1u) << r.out;
    EXPECT_EQ(said[0].rfind("   Coach : 1. Qa4+?? loses about ", 0), 0u) << said[0];
    EXPECT_EQ(lines_with(r.out, "   Hint : Rxa4 (").size(), 1u) << r.out;
}

TEST_F(CoachFixture, SaysNothingAfterASoundMoveNorWhenOffNorToAGui) {
    struct Session {
        const char* coach;
        const char* input;
        const char* fen;  // none: the fixture's
    };
    const Session sessions[] = {
        // Sound moves, of the initial position and of the fixture's.
        {"yes", "force\ne4\ne5\nNf3\nquit\n", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"yes", "force\nQh5+\nquit\n", nullptr},
        {"no", "force\nQa4\nquit\n", nullptr},              // off
        {"yes", "coach off\nforce\nQa4\nquit\n", nullptr},  // switched off
        {"yes", "uci\nd1a4\nquit\n", nullptr},              // UCI mode
    };
    for (const Session& s : sessions) {
        dir.set_key("start_position", s.fen ? s.fen : "r3k3/8/8/8/8/8/8/3QK3 w - - 0 1");
        dir.set_key("coach", s.coach);
        const RunResult r = dir.run(s.input);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(lines_with(r.out, "Coach").empty()) << s.input << r.out;
    }
    dir.set_key("coach", "no");
    dir.set_key("start_position", "r3k3/8/8/8/8/8/8/3QK3 w - - 0 1");
    const RunResult on = dir.run("coach on\nforce\nQa4\nquit\n");
    EXPECT_NE(on.out.find("\n   The coach will judge each move you play.\n"), std::string::npos);
    EXPECT_EQ(lines_with(on.out, "Coach :").size(), 1u) << on.out;
}

// The typed move is played as without the coach: the same board, game and
// hash after it.
TEST_F(CoachFixture, LeavesTheGameAsTheMoveMadeIt) {
    const std::string script = "force\nQa4\nhposition\ngame\nb\nquit\n";
    dir.set_key("coach", "no");
    const RunResult quiet = dir.run(script);
    dir.set_key("coach", "yes");
    const RunResult coached = dir.run(script);
    const auto said = lines_with(coached.out, "Coach :");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(without_line(coached.out, "\n" + said[0] + "\n"), quiet.out);
}

TEST(CoachCommand, RefusesAnythingButOnAndOff) {
    TarvoDir dir;
    for (const char* line : {"coach", "coach maybe", "coach  on", "coach on now"}) {
        const RunResult r = dir.run(std::string(line) + "\nconfig\nquit\n");
        EXPECT_EQ(r.out, startup_text() + P + "\n   ERROR : coach on or coach off\n" + P + config_text(ConfigView{}) +
                             P + CONSOLE_END)
            << line;
    }
}

struct BadSetting {
    const char* key;
    const char* value;
};

// A bad value is refused with the error line and changes nothing: the
// defaults still mark the blunder of the fixture.
TEST(JudgeSettings, BadValuesAreRefusedAndTheDefaultsStay) {
    const BadSetting bad[] = {
        {"coach", "maybe"},           {"judge_nodes", "-5"},         {"judge_nodes", "many"},
        {"judge_time", "99999999"},   {"inaccuracy_threshold", "0"}, {"mistake_threshold", "201"},
        {"blunder_threshold", "3x"},  {"judge_confirm", "Yes"},
    };
    for (const BadSetting& b : bad) {
        TarvoDir dir;
        dir.set_key(b.key, b.value);
        const RunResult r = dir.run("config\nquit\n");
        EXPECT_EQ(r.out, "   ERROR : Unknown value for parameter " + std::string(b.key) + " (" + b.value + ")\n" +
                             startup_text() + P + config_text(ConfigView{}) + P + CONSOLE_END)
            << b.key;
    }
}

TEST(JudgeSettings, ThresholdsThatDoNotRiseAndAnEmptyBudgetFallBackToTheDefaults) {
    TarvoDir dir;
    dir.set_key("mistake_threshold", "40");
    dir.set_key("judge_nodes", "0");
    const RunResult r = dir.run("quit\n");
    EXPECT_EQ(r.out,
              "   ERROR : The thresholds must rise from inaccuracy_threshold to blunder_threshold (10 40 30); 10 20 30 "
              "are used.\n"
              "   ERROR : judge_nodes and judge_time are both 0; 500000 nodes are used.\n" +
                  startup_text() + P + CONSOLE_END);
}

}  // namespace
