// Every "go" is answered: with a legal move in bounded time whatever the
// position and the settings, or with the protocol's null move when there is
// no legal move.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "referee.h"
#include "tarvo_runner.h"

namespace {

// The moves of the "bestmove" lines, in order.
std::vector<std::string> bestmoves(const std::string& out) {
    std::vector<std::string> moves;
    const std::regex line("(?:^|\n)bestmove (\\S+)\n");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        moves.push_back((*it)[1]);
    return moves;
}

// Positions crowded with queens that attack each other: the quiescence
// search has more captures to try than any clock allows.
constexpr const char* CROWDED_WHITE = "1qqqqqqk/qqqqqqqq/8/8/8/8/QQQQQQQQ/KQQQQQQ1 w - - 0 1";
constexpr const char* CROWDED_BLACK = "1qqqqqqk/qqqqqqqq/8/8/8/8/QQQQQQQQ/KQQQQQQ1 b - - 0 1";

struct CrowdedCase {
    const char* name;
    const char* fen;
    const char* go;
    double clock_seconds;  // the engine's own clock in the go line
};

class Crowded : public testing::TestWithParam<CrowdedCase> {};

// The answer comes within the engine's clock with a legal move: in
// processor time, which a wall clock of play can only exceed (the wall
// clock itself is checked live, move by move, in gui_clock_test.cpp).
TEST_P(Crowded, AnsweredWithinTheClock) {
    const CrowdedCase& c = GetParam();
    TarvoDir dir;
    const RunResult r = dir.run(std::string("uci\nposition fen ") + c.fen + "\n" + c.go + "\nquit\n", 120);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> moves = bestmoves(r.out);
    ASSERT_EQ(moves.size(), 1u) << r.out;
    referee_start(c.fen);
    EXPECT_TRUE(referee_play(moves[0])) << moves[0];
    EXPECT_LT(r.cpu_seconds, c.clock_seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, Crowded,
    testing::Values(CrowdedCase{"White", CROWDED_WHITE, "go wtime 2000 btime 2000", 2.0},
                    CrowdedCase{"Black", CROWDED_BLACK, "go wtime 2000 btime 2000", 2.0},
                    CrowdedCase{"WhiteMovesToGo", CROWDED_WHITE, "go wtime 3000 btime 3000 movestogo 1", 3.0},
                    CrowdedCase{"BlackShortClock", CROWDED_BLACK, "go wtime 200 btime 200", 0.2}),
    [](const testing::TestParamInfo<CrowdedCase>& info) { return std::string(info.param.name); });

// In the console (no clock) the same position is bounded by ten times the
// time for a move.
TEST(CrowdedConsole, AnsweredWithinTenTimesTheTimeForAMove) {
    TarvoDir dir;
    dir.set_key("time_in_console_mode", "200");
    dir.set_key("start_position", CROWDED_WHITE);
    dir.set_key("show_board", "no");
    const RunResult r = dir.run("play\nquit\n", 120);
    ASSERT_EQ(r.status, 0);
    const std::smatch m = [&] {
        std::smatch found;
        std::regex_search(r.out, found, std::regex("\n   Tarvo plays (\\S+)\n"));
        return found;
    }();
    ASSERT_FALSE(m.empty()) << r.out;
    referee_start(CROWDED_WHITE);
    EXPECT_TRUE(referee_play(m[1])) << m[1];
    EXPECT_LT(r.cpu_seconds, 10 * 0.2 + 1.0);
}

struct SettingCase {
    const char* name;
    const char* key;
    const char* value;
    const char* fen;
    const char* go;
};

class EveryGo : public testing::TestWithParam<SettingCase> {};

// Whatever the settings and however little time: a legal move.
TEST_P(EveryGo, EndsWithALegalMove) {
    const SettingCase& c = GetParam();
    TarvoDir dir;
    dir.set_key(c.key, c.value);
    const RunResult r = dir.run(std::string("uci\nposition fen ") + c.fen + "\n" + c.go + "\nquit\n", 120);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> moves = bestmoves(r.out);
    ASSERT_EQ(moves.size(), 1u) << r.out;
    referee_start(c.fen);
    EXPECT_TRUE(referee_play(moves[0])) << c.name << ": " << moves[0];
}

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* MIDDLE = "r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 11";

INSTANTIATE_TEST_SUITE_P(
    Settings, EveryGo,
    testing::Values(
        // No iteration at all: the first legal move.
        SettingCase{"NoIteration", "max_iterative_depth", "0", START, "go wtime 1000 btime 1000"},
        // No forced iteration and an empty clock.
        SettingCase{"NothingForcedEmptyClock", "min_iterative_depth", "0", MIDDLE, "go"},
        SettingCase{"NothingForcedNoTime", "min_iterative_depth", "0", MIDDLE, "go wtime 0 btime 0"},
        // The hard bound falls inside the first iteration: the best root
        // move found so far, or the first legal one.
        SettingCase{"HardBoundInTheFirstIteration", "min_iterative_depth", "4", CROWDED_WHITE,
                    "go wtime 100 btime 100"},
        SettingCase{"OneNode", "min_iterative_depth", "4", MIDDLE, "go nodes 1"},
        SettingCase{"NoMoveTime", "min_iterative_depth", "4", CROWDED_BLACK, "go movetime 0"}),
    [](const testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

}  // namespace
