// A GUI's whole session: searches of every kind one after the other, each
// planned from the GUI's clock alone; "stop" and "isready" during every
// search; an analysis that waits for "stop"; the wall clock, shared with a
// busy process; empty and negative clocks; and the lines as GUIs write them
// (cut in two, CR LF, long position lines).
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "console_text.h"
#include "live_engine.h"
#include "referee.h"
#include "tarvo_runner.h"
#include "transcript.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* QUEENS_GAMBIT = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8";
constexpr const char* CROWDED = "1qqqqqqk/qqqqqqqq/8/8/8/8/QQQQQQQQ/KQQQQQQ1 w - - 0 1";

// The planning lines among the lines of a search.
std::vector<std::string> plan_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> plans;
    for (const auto& line : lines)
        if (line.rfind("info string Time for move", 0) == 0 || line.rfind("info string No limit", 0) == 0)
            plans.push_back(line);
    return plans;
}

// ---------------------------------------------------------------------------
// A search planned outside the clock rules lasts for its own search: the
// next clocked move drifts from the last clocked plan (0.8 s, then x 0.8).

struct BetweenCase {
    const char* name;
    std::vector<std::string> lines;  // the search between the two clocked ones
    const char* end;                 // the line that ends it
};

class PlanBetweenClockedMoves : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(PlanBetweenClockedMoves, DriftsFromTheLastClockedPlan) {
    TarvoDir dir;
    dir.set_key("time_in_console_mode", "300");
    LiveEngine engine(dir);
    ASSERT_TRUE(engine.start());
    const std::string position = std::string("position fen ") + QUEENS_GAMBIT;
    engine.send(position);
    ASSERT_TRUE(engine.go("go wtime 60000 btime 60000", 20000));
    EXPECT_EQ(plan_lines(engine.seen), std::vector<std::string>{"info string Time for move : 0.8 s (base time 1.0)"});
    // The search between, played to its bestmove.
    const auto& between = GetParam().lines;
    engine.seen.clear();
    for (const auto& line : between) engine.send(line);
    ASSERT_TRUE(engine.wait_for(GetParam().end, 20000)) << GetParam().name;
    engine.send(position);
    ASSERT_TRUE(engine.go("go wtime 60000 btime 60000", 20000));
    EXPECT_EQ(plan_lines(engine.seen), std::vector<std::string>{"info string Time for move : 0.6 s (base time 1.0)"});
    EXPECT_EQ(engine.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Searches, PlanBetweenClockedMoves,
    ::testing::Values(BetweenCase{"Depth", {"go depth 3"}, "bestmove "},
                      BetweenCase{"Nodes", {"go nodes 3000"}, "bestmove "},
                      BetweenCase{"MoveTime", {"go movetime 300"}, "bestmove "},
                      BetweenCase{"Infinite", {"go infinite", "stop"}, "bestmove "},
                      // The console's fixed time for a move, between two moves of a GUI.
                      BetweenCase{"Console", {"console", "play", "uci"}, "uciok"}),
    [](const ::testing::TestParamInfo<BetweenCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The limits of a "go" end with its answer, whatever gives it: a book move
// leaves none of them behind.

class LimitsOfABookAnswer : public ::testing::Test {
protected:
    void SetUp() override {
        dir.use_white_book("e2e4 e7e5 g1f3 b8c6\n");
        dir.set_key("time_in_console_mode", "100");
        dir.set_key("show_board", "no");
    }
    TarvoDir dir;
};

TEST_F(LimitsOfABookAnswer, MovesToGoIsNotKept) {
    const RunResult r = dir.run(
        "uci\nposition startpos\ngo wtime 60000 btime 60000 movestogo 2\nsetoption name OwnBook value false\n"
        "position startpos\ngo wtime 60000 btime 60000\nquit\n");
    const std::string out = after_uciok(r.out);
    EXPECT_EQ(lines_starting(out, "bestmove ").front(), "bestmove e2e4") << out;
    EXPECT_EQ(plan_lines(lines_starting(out, "info string")),
              std::vector<std::string>{"info string Time for move : 0.8 s (base time 1.0)"})
        << out;
}

// In the console: a depth or a node count given with "go" and answered
// from the book does not bound the search test that follows.
TEST_F(LimitsOfABookAnswer, DepthAndNodesAreNotKept) {
    for (const char* go : {"go nodes 100", "go depth 2"}) {
        const RunResult r = dir.run(std::string(go) + "\nS 5\nquit\n");
        EXPECT_NE(r.out.find("Tarvo plays e2e4"), std::string::npos) << go << r.out;
        const Thinking t = split_thinking(r.out, false);
        ASSERT_FALSE(t.rows.empty()) << go << r.out;
        EXPECT_EQ(t.rows.back().depth, 5) << go << r.out;
        EXPECT_GT(t.rows.back().nodes, 100) << go << r.out;
        EXPECT_EQ(r.out.find("no clock"), std::string::npos) << go << r.out;
    }
}

// "go infinite" typed at the console is a console search; it leaves no
// analysis behind for the first timed go of the GUI.
TEST(LimitsOfAConsoleGo, InfiniteIsNotKept) {
    TarvoDir dir;
    dir.set_key("time_in_console_mode", "100");
    dir.set_key("show_board", "no");
    LiveEngine engine(dir);
    engine.send("go infinite");
    ASSERT_TRUE(engine.wait_for("   Tarvo plays ", 5000)) << "the console's go waits";
    ASSERT_TRUE(engine.start());
    engine.send("position startpos");
    const auto best = engine.go("go wtime 1000 btime 1000", 5000);
    ASSERT_TRUE(best) << "the timed go waits like an analysis";
    EXPECT_EQ(plan_lines(engine.seen), std::vector<std::string>{"info string Time for move : 0.0 s (base time 0.0)"});
    EXPECT_EQ(engine.quit(), 0);
}

// A fixed move time is bounded by the clocks of its own "go" only, not by
// those an earlier "go" gave.
TEST(LimitsOfAGo, MoveTimeIsNotCutByTheClocksOfAnEarlierGo) {
    TarvoDir dir;
    LiveEngine engine(dir);
    ASSERT_TRUE(engine.start());
    engine.send("position startpos");
    ASSERT_TRUE(engine.go("go wtime 100 btime 100", 5000));
    engine.send("position startpos moves e2e4 e7e5");
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(engine.go("go movetime 1000", 5000));
    EXPECT_GE(ms_since(asked), 900);
    EXPECT_EQ(plan_lines(engine.seen), std::vector<std::string>{"info string Time for move : 0.9 s (move time 1.0)"});
    EXPECT_EQ(engine.quit(), 0);
}

// ---------------------------------------------------------------------------
// "isready" and "stop" during every kind of UCI search: readyok at once,
// the search going on, then a bestmove soon after "stop".

class StopAndIsready : public ::testing::TestWithParam<const char*> {};

TEST_P(StopAndIsready, AreAnsweredAtOnce) {
    TarvoDir dir;
    LiveEngine engine(dir);
    ASSERT_TRUE(engine.start());
    engine.send(std::string("position fen ") + QUEENS_GAMBIT);
    engine.send(GetParam());
    ASSERT_TRUE(engine.wait_for("info depth ", 20000)) << "no thinking line";
    auto asked = std::chrono::steady_clock::now();
    engine.send("isready");
    ASSERT_TRUE(engine.wait_for("readyok", 3000)) << "isready waits for the move";
    EXPECT_LE(ms_since(asked), 3000);
    EXPECT_TRUE(engine.seen_starting("bestmove").empty()) << "the search ended before isready";
    asked = std::chrono::steady_clock::now();
    engine.send("stop");
    const auto best = engine.wait_for("bestmove ", 3000);
    ASSERT_TRUE(best) << "stop did not end the search";
    EXPECT_LE(ms_since(asked), 3000);
    EXPECT_TRUE(legal_after(QUEENS_GAMBIT, {}, best->substr(9))) << *best;
    EXPECT_EQ(engine.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Searches, StopAndIsready,
                         ::testing::Values("go depth 40", "go nodes 2000000000", "go movetime 60000",
                                           "go wtime 3600000 btime 3600000", "go wtime 600000 btime 600000 movestogo 1"));

// Many lines waiting for the bestmove hide none of the four that act during
// a search: "isready" is answered, "ponderhit" times a ponder search, and
// "stop" ends the search, after as many kept lines as a GUI sends; the kept
// lines are then handled, all of them, in the order they came.
struct CrowdCase {
    const char* name;
    const char* go;
    bool ponder;  // a ponder search, hit before the stop
};
void PrintTo(const CrowdCase& c, std::ostream* os) { *os << c.name; }

class CrowdedInput : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(CrowdedInput, HidesNoStop) {
    constexpr int KEPT = 300;
    TarvoDir dir;
    LiveEngine engine(dir);
    ASSERT_TRUE(engine.start());
    engine.send("setoption name Ponder value true");
    engine.send(std::string("position fen ") + QUEENS_GAMBIT);
    engine.send(GetParam().go);
    ASSERT_TRUE(engine.wait_for("info depth ", 20000)) << "no thinking line";
    for (int i = 1; i <= KEPT; ++i) engine.send("kept " + std::to_string(i));
    engine.send("isready");
    ASSERT_TRUE(engine.wait_for("readyok", 3000)) << "isready behind the kept lines";
    EXPECT_TRUE(engine.seen_starting("bestmove").empty()) << "the search ended before stop";
    if (GetParam().ponder) {
        for (int i = 1; i <= KEPT; ++i) engine.send("kept after " + std::to_string(i));
        engine.send("ponderhit");
        ASSERT_TRUE(engine.wait_for("info string Time for move", 3000)) << "ponderhit behind the kept lines";
        EXPECT_TRUE(engine.seen_starting("bestmove").empty()) << "the search ended before stop";
    }
    const auto asked = std::chrono::steady_clock::now();
    engine.send("stop");
    const auto best = engine.wait_for("bestmove ", 3000);
    ASSERT_TRUE(best) << "stop behind the kept lines";
    EXPECT_LE(ms_since(asked), 3000);
    EXPECT_TRUE(legal_after(QUEENS_GAMBIT, {}, best->substr(9, best->find(' ', 9) - 9))) << *best;
    engine.seen.clear();
    engine.send("isready");
    ASSERT_TRUE(engine.wait_for("readyok", 10000));
    std::vector<std::string> expected;
    for (int i = 1; i <= KEPT; ++i) expected.push_back("   ERROR : Unknown input : kept " + std::to_string(i));
    if (GetParam().ponder)
        for (int i = 1; i <= KEPT; ++i) expected.push_back("   ERROR : Unknown input : kept after " + std::to_string(i));
    EXPECT_EQ(engine.seen_starting("   ERROR"), expected);
    EXPECT_EQ(engine.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Searches, CrowdedInput,
                         ::testing::Values(CrowdCase{"MoveTime", "go movetime 60000", false},
                                           CrowdCase{"Clocks", "go wtime 3600000 btime 3600000", false},
                                           CrowdCase{"Infinite", "go infinite", false},
                                           CrowdCase{"Ponder", "go ponder wtime 3600000 btime 3600000", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// More lines than the store keeps (64 MB of them) end a timed search as
// "stop" does: the bestmove comes at once, and the lines behind, read after
// it, are answered in their order.
TEST(CrowdedInput, AFullStoreEndsATimedSearch) {
    TarvoDir dir;
    LiveEngine engine(dir);
    ASSERT_TRUE(engine.start());
    engine.send(std::string("position fen ") + QUEENS_GAMBIT);
    const auto started = std::chrono::steady_clock::now();
    engine.send("go movetime 60000");
    ASSERT_TRUE(engine.wait_for("info depth ", 20000)) << "no thinking line";
    const std::string filler = "debug " + std::string(4000, 'x');
    for (int i = 0; i < 17000; ++i) engine.send(filler);
    engine.send("isready");
    const auto best = engine.wait_for("bestmove ", 30000);
    ASSERT_TRUE(best) << "no bestmove";
    EXPECT_LT(ms_since(started), 30000);
    EXPECT_TRUE(engine.seen_starting("readyok").empty()) << "isready before the lines kept ahead of it";
    ASSERT_TRUE(engine.wait_for("readyok", 30000));
    EXPECT_EQ(engine.quit(), 0);
}

// Nor do they hide the "quit" that ends an analysis at once.
TEST(CrowdedInput, HidesNoQuitOfAnAnalysis) {
    TarvoDir dir;
    LiveEngine engine(dir);
    ASSERT_TRUE(engine.start());
    engine.send(std::string("position fen ") + QUEENS_GAMBIT);
    engine.send("go infinite");
    ASSERT_TRUE(engine.wait_for("info depth ", 20000)) << "no thinking line";
    for (int i = 1; i <= 300; ++i) engine.send("kept " + std::to_string(i));
    engine.send("quit");
    EXPECT_TRUE(engine.silent_about("bestmove", 3000)) << "quit behind the kept lines";
    EXPECT_EQ(engine.process.finish(3000), 0);
}

// A script that pipes "go" and then "quit" gets the whole search: "quit"
// waits for the bestmove, and the lines behind it are never read.
TEST(QuitDuringATimedSearch, WaitsForTheBestmove) {
    TarvoDir dir;
    const RunResult r =
        dir.run(std::string("uci\nposition fen ") + QUEENS_GAMBIT + "\ngo depth 6\nquit\nposition startpos\ngo depth 1\n");
    EXPECT_EQ(r.status, 0);
    const Thinking t = split_thinking(after_uciok(r.out), true);
    ASSERT_FALSE(t.rows.empty()) << r.out;
    EXPECT_EQ(t.rows.back().depth, 6);
    EXPECT_TRUE(legal_after(QUEENS_GAMBIT, {}, only_bestmove(r.out))) << r.out;
}

// ---------------------------------------------------------------------------
// An analysis that ends by itself (one legal move, the last depth, no legal
// move) waits for "stop" before its bestmove, answering "isready".

struct WaitCase {
    const char* name;
    const char* fen;
    const char* bestmove;  // nullptr: any legal move
};

class AnalysisThatEndsByItself : public ::testing::TestWithParam<WaitCase> {};

TEST_P(AnalysisThatEndsByItself, WaitsForStop) {
    const WaitCase& c = GetParam();
    TarvoDir dir;
    LiveEngine engine(dir);
    ASSERT_TRUE(engine.start());
    engine.send(std::string("position fen ") + c.fen);
    engine.send("go infinite");
    EXPECT_TRUE(engine.silent_about("bestmove", 1500)) << "a bestmove before stop";
    engine.send("isready");
    ASSERT_TRUE(engine.wait_for("readyok", 3000));
    EXPECT_TRUE(engine.silent_about("bestmove", 300)) << "a bestmove before stop";
    const auto asked = std::chrono::steady_clock::now();
    engine.send("stop");
    const auto best = engine.wait_for("bestmove ", 3000);
    ASSERT_TRUE(best) << "no bestmove after stop";
    EXPECT_LE(ms_since(asked), 3000);
    if (c.bestmove)
        EXPECT_EQ(best->substr(9), c.bestmove);
    else
        EXPECT_TRUE(legal_after(c.fen, {}, best->substr(9))) << *best;
    EXPECT_EQ(engine.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, AnalysisThatEndsByItself,
    ::testing::Values(WaitCase{"OneLegalMove", "7k/8/8/8/8/8/6r1/7K w - - 0 1", "h1g2"},
                      WaitCase{"BareKings", "8/8/4k3/8/8/3K4/8/8 w - - 0 1", nullptr},
                      WaitCase{"Mated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "0000"},
                      WaitCase{"Stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "0000"}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// While it waits, "quit" ends the program at once, without a bestmove.
TEST(AnalysisThatEndsByItself, QuitWhileWaitingEndsTheProgram) {
    TarvoDir dir;
    LiveEngine engine(dir);
    ASSERT_TRUE(engine.start());
    engine.send("position fen 7k/8/8/8/8/8/6r1/7K w - - 0 1");
    engine.send("go infinite");
    EXPECT_TRUE(engine.silent_about("bestmove", 500));
    engine.send("quit");
    EXPECT_EQ(engine.process.finish(5000), 0);
    EXPECT_TRUE(engine.seen_starting("bestmove").empty());
}

// ---------------------------------------------------------------------------
// The clock of play is the wall clock: sharing its processor with a busy
// process, the engine still answers within the GUI's clock.

// A processor this test may run on.
int some_processor() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) return cpu;
    return -1;
}

class SharedProcessor : public ::testing::TestWithParam<const char*> {};

TEST_P(SharedProcessor, AnswersWithinTheGuisClock) {
    const char* taskset = "/usr/bin/taskset";
    const int cpu = some_processor();
    if (access(taskset, X_OK) != 0 || cpu < 0) GTEST_SKIP() << "taskset is not installed";
    const std::string on = std::to_string(cpu);
    TarvoDir dir;
    Process busy({taskset, "-c", on, "/bin/sh", "-c", "while :; do :; done"}, dir.path());
    LiveEngine engine(dir, {taskset, "-c", on});
    ASSERT_TRUE(engine.start());
    engine.send("position startpos moves e2e4 e7e5 g1f3 b8c6");
    const auto asked = std::chrono::steady_clock::now();
    const auto best = engine.go(GetParam(), 10000);
    const long long took = ms_since(asked);
    busy.finish(0);
    ASSERT_TRUE(best);
    // The clock is read every 16384 nodes: a build with the sanitizers runs
    // so slowly that it may pass the GUI's 2 s by a check or two; a clock of
    // processor time would take about 4 s here.
    const long long bound = std::getenv("TARVO_SANITIZED") ? 3000 : 2000;
    EXPECT_LT(took, bound) << GetParam();
    EXPECT_TRUE(legal_after(START, {"e2e4", "e7e5", "g1f3", "b8c6"}, *best)) << *best;
    EXPECT_EQ(engine.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Clocks, SharedProcessor,
                         ::testing::Values("go wtime 2000 btime 2000 movestogo 1", "go movetime 2000"));

// ---------------------------------------------------------------------------
// Clocks at or below zero: a negative clock is an empty one, and an empty
// clock (or increments alone) bounds the search by the increment.

class EmptyClock : public ::testing::TestWithParam<const char*> {};

TEST_P(EmptyClock, IsAnsweredWithinTheIncrement) {
    TarvoDir dir;
    LiveEngine engine(dir);
    ASSERT_TRUE(engine.start());
    engine.send(std::string("position fen ") + CROWDED);
    const auto asked = std::chrono::steady_clock::now();
    const auto best = engine.go(GetParam(), 10000);
    ASSERT_TRUE(best) << GetParam();
    // Half the 2 s increment at the most, with room for a loaded machine.
    EXPECT_LT(ms_since(asked), 1800) << GetParam();
    EXPECT_TRUE(legal_after(CROWDED, {}, *best)) << *best;
    EXPECT_EQ(engine.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Clocks, EmptyClock,
                         ::testing::Values("go wtime 0 btime 0 winc 2000 binc 2000", "go winc 2000 binc 2000",
                                           "go wtime -100 btime -100", "go wtime -100 btime 5000 winc 2000"));

// The base time of the game comes from its first move with time on the
// clock, not from a negative clock.
TEST(EmptyClock, TheBaseTimeComesFromAClockAboveZero) {
    TarvoDir dir;
    const RunResult r = dir.run(
        "uci\nucinewgame\nposition startpos\ngo wtime -100 btime -100\nposition startpos moves e2e4 e7e5\n"
        "go wtime 60000 btime 60000\nquit\n");
    EXPECT_EQ(plan_lines(lines_starting(r.out, "info string")),
              (std::vector<std::string>{"info string Time for move : 0.0 s (base time 0.0)",
                                        "info string Time for move : 0.8 s (base time 1.0)"}))
        << r.out;
}

// ---------------------------------------------------------------------------
// Lines as GUIs write them.

// Half a line waits without holding up the search: the move comes on time,
// and the line is read once its end arrives.
TEST(InputLines, HalfALineDoesNotHoldTheSearch) {
    TarvoDir dir;
    LiveEngine engine(dir);
    ASSERT_TRUE(engine.start());
    engine.send("position startpos");
    const auto asked = std::chrono::steady_clock::now();
    engine.send("go movetime 1000");
    ASSERT_TRUE(engine.wait_for("info depth ", 5000));
    engine.process.send_raw("isre");
    const auto best = engine.wait_for("bestmove ", 2500);
    ASSERT_TRUE(best) << "the search waits for the end of the line";
    EXPECT_LT(ms_since(asked), 1800);
    engine.process.send_raw("ady\n");
    EXPECT_TRUE(engine.wait_for("readyok", 3000));
    EXPECT_EQ(engine.quit(), 0);
}

TEST(InputLines, CarriageReturnLineFeedSession) {
    TarvoDir dir;
    const RunResult r = dir.run(
        "uci\r\nsetoption name OwnBook value false\r\nposition startpos moves e2e4\r\ngo depth 3\r\nisready\r\n"
        "position startpos moves e2e4 e7e5\r\nquit\r\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string out = after_uciok(r.out);
    EXPECT_TRUE(legal_after(START, {"e2e4"}, only_bestmove(out))) << out;
    EXPECT_EQ(lines_starting(out, "readyok").size(), 1u) << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
}

// The longest game fits in one position line: 896 plies of knight moves
// and e2e4 (4509 characters); a longer line is refused whole.
std::string knight_shuffles(int times) {
    std::string moves;
    for (int i = 0; i < times; ++i) moves += " g1f3 g8f6 f3g1 f6g8";
    return moves;
}

TEST(InputLines, TheLongestGameFitsInOnePositionLine) {
    TarvoDir dir;
    const std::string line = "position startpos moves" + knight_shuffles(224) + " e2e4";
    ASSERT_GT(line.size(), 4095u);
    const RunResult r = dir.run("uci\n" + line + "\ngo depth 1\nquit\n");
    EXPECT_EQ(r.status, 0) << after_uciok(r.out);
    const std::string out = after_uciok(r.out);
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_TRUE(legal_after(START, {"e2e4"}, only_bestmove(out))) << out;
}

TEST(InputLines, APositionLineTooLongIsRefusedWhole) {
    const std::string line = "position startpos moves" + knight_shuffles(410);
    ASSERT_GT(line.size(), 8191u);
    const std::string refusal = "The position line is longer than 8191 characters.\n";
    TarvoDir dir;
    const RunResult uci = dir.run("uci\n" + line + "\ngo depth 1\nquit\n");
    EXPECT_EQ(uci.status, 1);
    EXPECT_EQ(after_uciok(uci.out), "info string ERROR : " + refusal);
    // At the console the position stays as it was, and the next line is read.
    dir.set_key("show_board", "no");
    const RunResult console = dir.run(line + "\ngame\nquit\n");
    EXPECT_EQ(console.status, 0);
    EXPECT_EQ(console.out,
              BANNER + PROMPT + "\n   ERROR : " + refusal + PROMPT + "\n   The game list is empty.\n" + PROMPT + "\n");
}

// Move Overhead comes off the engine's own clock, as the GUI sets it: one
// move to go plans the clock less the overhead and 100 ms; the option keeps
// to 0..5000 ms and lasts for the following moves.
TEST(MoveOverhead, LowersThePlanOfTheClock) {
    struct Case {
        const char* value;
        const char* plan;
    };
    const Case cases[] = {{"0", "9.9"}, {"500", "9.4"}, {"-300", "9.9"}, {"9999", "4.9"}, {"x", "9.9"}};
    for (const Case& c : cases) {
        TarvoDir dir;
        const RunResult r = dir.run(std::string("uci\nsetoption name Move Overhead value ") + c.value +
                                    "\nposition startpos\ngo wtime 10000 btime 10000 movestogo 1 depth 1\n"
                                    "go wtime 10000 btime 10000 movestogo 1 depth 1\nquit\n");
        const std::string line = std::string("info string Time for move : ") + c.plan + " s (moves to go : 1)";
        EXPECT_EQ(lines_starting(after_uciok(r.out), "info string Time for move"),
                  (std::vector<std::string>{line, line}))
            << c.value;
    }
}

// The CR of a CR LF line end is no character of the line: a position line
// of exactly 8191 characters is read whatever ends it, one of 8192 is
// refused whatever ends it.
TEST(InputLines, TheLineEndNeverCountsTowardTheLength) {
    const std::string moves = "position startpos moves e2e4";
    const std::string longest = moves + std::string(8191 - moves.size(), ' ');
    ASSERT_EQ(longest.size(), 8191u);
    for (const char* end : {"\n", "\r\n"}) {
        SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
        TarvoDir dir;
        const std::string e = end;
        const RunResult read = dir.run("uci" + e + longest + e + "go depth 1" + e + "quit" + e);
        EXPECT_EQ(read.status, 0) << after_uciok(read.out);
        const std::string out = after_uciok(read.out);
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
        EXPECT_TRUE(legal_after(START, {"e2e4"}, only_bestmove(out))) << out;
        const RunResult refused = dir.run("uci" + e + longest + " " + e + "go depth 1" + e + "quit" + e);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(after_uciok(refused.out),
                  "info string ERROR : The position line is longer than 8191 characters.\n");
        // At the console the line is refused or read alike.
        dir.set_key("show_board", "no");
        const RunResult console = dir.run("force" + e + longest + e + "game" + e + "quit" + e);
        EXPECT_EQ(console.status, 0);
        EXPECT_EQ(console.out, BANNER + PROMPT + "\n   Tarvo is in forced mode.\n" + PROMPT + PROMPT + "\n 1 e2-e4 \n" +
                                   PROMPT + "\n");
    }
}

}  // namespace
