// The search on several threads, driven live as a GUI drives it: stop,
// isready and quit while every thread searches, the limits of "go", several
// lines and chosen moves, the number of threads changed between searches;
// and the setting, its bounds and the search test, which searches alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "live_engine.h"
#include "referee.h"
#include "tarvo_runner.h"
#include "transcript.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
// The time a GUI waits for the bestmove after "stop"; a build with a
// sanitizer runs many times slower.
const bool SANITIZED = std::getenv("TARVO_SANITIZED") != nullptr;
const int STOP_ANSWER_MS = SANITIZED ? 3000 : 500;
// The depth of the fixed-depth search, reached in a few seconds.
const int DEEP = SANITIZED ? 10 : 12;

// The moves of a thinking line are legal one after the other.
bool line_is_legal(const std::string& fen, const std::string& info) {
    const size_t at = info.find(" pv ");
    if (at == std::string::npos) return false;
    std::istringstream words(info.substr(at + 4));
    std::vector<std::string> played;
    for (std::string move; words >> move; played.push_back(move))
        if (!legal_after(fen, played, move)) return false;
    return true;
}

std::string move_of(const std::string& bestmove_words) { return bestmove_words.substr(0, bestmove_words.find(' ')); }

long long nodes_of(const std::string& info) {
    static const std::regex nodes(" nodes (\\d+) ");
    std::smatch m;
    return std::regex_search(info, m, nodes) ? std::stoll(m[1]) : -1;
}

class ThreadsSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.start());
        engine.send("setoption name Threads value 4");
    }
    // Sends "stop" and reads the bestmove: legal, within STOP_ANSWER_MS.
    void expect_prompt_stop(const std::string& fen) {
        const auto asked = std::chrono::steady_clock::now();
        engine.send("stop");
        const auto best = engine.wait_for("bestmove ", 5000);
        ASSERT_TRUE(best) << "no bestmove after stop";
        EXPECT_LE(ms_since(asked), STOP_ANSWER_MS);
        EXPECT_TRUE(legal_after(fen, {}, move_of(best->substr(9)))) << *best;
    }
    TarvoDir dir;
    LiveEngine engine{dir};
};

TEST_F(ThreadsSession, StopAndIsreadyDuringAnAnalysis) {
    engine.send("position startpos");
    engine.send("go infinite");
    ASSERT_TRUE(engine.wait_for("info depth 6 ", 20000)) << "no thinking line";
    const auto asked = std::chrono::steady_clock::now();
    engine.send("isready");
    ASSERT_TRUE(engine.wait_for("readyok", 5000));
    EXPECT_LE(ms_since(asked), STOP_ANSWER_MS);
    EXPECT_TRUE(engine.seen_starting("bestmove").empty());
    expect_prompt_stop(START);
    engine.send("isready");
    EXPECT_TRUE(engine.wait_for("readyok", 5000));
    EXPECT_EQ(engine.quit(), 0);
}

TEST_F(ThreadsSession, StopDuringAClockedSearch) {
    engine.send("position startpos");
    // An hour on each clock: the plan is far longer than the test.
    engine.send("go wtime 3600000 btime 3600000");
    ASSERT_TRUE(engine.wait_for("info depth 7 ", 20000)) << "no thinking line";
    expect_prompt_stop(START);
    EXPECT_EQ(engine.quit(), 0);
}

TEST_F(ThreadsSession, QuitDuringAnAnalysisEndsTheProgramAtOnce) {
    engine.send("position startpos");
    engine.send("go infinite");
    ASSERT_TRUE(engine.wait_for("info depth 6 ", 20000)) << "no thinking line";
    const auto asked = std::chrono::steady_clock::now();
    engine.send("quit");
    while (engine.process.read_line(STOP_ANSWER_MS)) {
    }
    EXPECT_TRUE(engine.process.closed()) << "still running after quit";
    EXPECT_LE(ms_since(asked), STOP_ANSWER_MS + 200);
    // The process has ended, its threads with it.
    EXPECT_EQ(engine.process.finish(1000), 0);
}

TEST_F(ThreadsSession, ADepthEndsWithALegalMoveAndLegalLines) {
    engine.send(std::string("position fen ") + ENDGAME);
    const auto best = engine.go("go depth " + std::to_string(DEEP), 120000);
    ASSERT_TRUE(best) << "no bestmove";
    EXPECT_TRUE(legal_after(ENDGAME, {}, move_of(*best))) << *best;
    const auto lines = engine.seen_starting("info depth ");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("info depth " + std::to_string(DEEP) + " ", 0), 0u) << lines.back();
    for (const auto& line : lines) EXPECT_TRUE(line_is_legal(ENDGAME, line)) << line;
    // The main thread leaves an iteration a helper finished first and
    // shows the helper's: the depths shown never go back, and no iteration
    // is announced as stopped (no limit but the depth stops this search).
    int depth = 0;
    for (const auto& line : lines) {
        const int d = std::stoi(line.substr(11));
        EXPECT_GE(d, depth) << line;
        depth = d;
    }
    EXPECT_TRUE(engine.seen_starting("info string search stopped").empty());
    // The bestmove is the move of the last line shown.
    const size_t pv = lines.back().find(" pv ");
    EXPECT_EQ(lines.back().substr(pv + 4, move_of(*best).size()), move_of(*best));
    EXPECT_EQ(engine.quit(), 0);
}

TEST_F(ThreadsSession, NodesCountEveryThreadWithinTheLimit) {
    engine.send("position startpos");
    const auto best = engine.go("go nodes 300000", 60000);
    ASSERT_TRUE(best);
    EXPECT_TRUE(legal_after(START, {}, move_of(*best))) << *best;
    // Every line counts the nodes of every thread, and all of them stay
    // within the one budget (a helper outside it would soon pass it).
    const auto lines = engine.seen_starting("info depth ");
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) EXPECT_LE(nodes_of(line), 300000) << line;
    EXPECT_EQ(engine.quit(), 0);
}

TEST_F(ThreadsSession, SeveralLinesAndChosenMoves) {
    engine.send("setoption name MultiPV value 3");
    engine.send("position startpos");
    const auto best = engine.go("go depth 6", 60000);
    ASSERT_TRUE(best);
    // The last row of each line number at the last depth: three lines of
    // three different moves.
    std::map<int, std::string> last_firsts;
    for (const auto& line : engine.seen_starting("info depth 6 multipv ")) {
        EXPECT_TRUE(line_is_legal(START, line)) << line;
        last_firsts[std::stoi(line.substr(21))] = line.substr(line.find(" pv ") + 4, 4);
    }
    std::set<std::string> moves;
    for (const auto& [number, move] : last_firsts) moves.insert(move);
    EXPECT_EQ(last_firsts.size(), 3u);
    EXPECT_EQ(moves.size(), 3u) << "three lines of different moves at the last depth";
    engine.send("setoption name MultiPV value 1");
    engine.send("position startpos");
    const auto chosen = engine.go("go depth 6 searchmoves a2a3 h2h3", 60000);
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(move_of(*chosen) == "a2a3" || move_of(*chosen) == "h2h3") << *chosen;
    for (const auto& line : engine.seen_starting("info depth ")) {
        const std::string first = line.substr(line.find(" pv ") + 4, 4);
        EXPECT_TRUE(first == "a2a3" || first == "h2h3") << line;
    }
    EXPECT_EQ(engine.quit(), 0);
}

TEST_F(ThreadsSession, TheNumberOfThreadsChangesBetweenSearches) {
    const std::vector<std::string> game = {"e2e4", "e7e5", "g1f3"};
    for (const char* count : {"4", "1", "8", "4"}) {
        engine.send(std::string("setoption name Threads value ") + count);
        engine.send("position startpos moves e2e4 e7e5 g1f3");
        const auto best = engine.go("go depth 7", 60000);
        ASSERT_TRUE(best) << count << " threads";
        EXPECT_TRUE(legal_after(START, game, move_of(*best))) << count << " threads: " << *best;
        engine.send("isready");
        EXPECT_TRUE(engine.wait_for("readyok", 5000));
    }
    EXPECT_EQ(engine.quit(), 0);
}

TEST_F(ThreadsSession, PonderHitAndPonderMiss) {
    engine.send("setoption name Ponder value true");
    engine.send("position startpos moves e2e4 e7e5");
    engine.send("go ponder wtime 4000 btime 4000 movestogo 2");
    EXPECT_TRUE(engine.silent_about("bestmove", 1000)) << "a bestmove while pondering";
    engine.send("ponderhit");
    const auto hit = engine.wait_for("bestmove ", 10000);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(legal_after(START, {"e2e4", "e7e5"}, move_of(hit->substr(9)))) << *hit;
    engine.send("position startpos moves e2e4 e7e5 g1f3 b8c6");
    engine.send("go ponder wtime 60000 btime 60000");
    EXPECT_TRUE(engine.silent_about("bestmove", 1000)) << "a bestmove while pondering";
    const auto asked = std::chrono::steady_clock::now();
    engine.send("stop");
    ASSERT_TRUE(engine.wait_for("bestmove ", 5000));
    EXPECT_LE(ms_since(asked), STOP_ANSWER_MS);
    EXPECT_EQ(engine.quit(), 0);
}

// Whatever ends a search with helpers, the move played is legal and the
// last line shown begins with it (the line of the move played may be a
// helper's, shown last), and every line shown is legal.
TEST_F(ThreadsSession, EveryLimitEndsWithTheLineOfTheMovePlayed) {
    const char* MIDDLE = "r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 11";
    const char* TACTICAL = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    for (const char* fen : {START, MIDDLE, TACTICAL, ENDGAME}) {
        for (const char* go : {"go depth 9", "go movetime 400", "go nodes 400000", "go wtime 3000 btime 3000",
                               "go infinite"}) {
            SCOPED_TRACE(std::string(fen) + ", " + go);
            engine.send("ucinewgame");
            engine.send(std::string("position fen ") + fen);
            std::optional<std::string> best;
            if (std::string(go) == "go infinite") {
                engine.seen.clear();
                engine.send(go);
                ASSERT_TRUE(engine.silent_about("bestmove", 400));
                engine.send("stop");
                const auto line = engine.wait_for("bestmove ", 5000);
                if (line) best = line->substr(9);
            } else {
                best = engine.go(go, 60000);
            }
            ASSERT_TRUE(best) << "no bestmove";
            EXPECT_TRUE(legal_after(fen, {}, move_of(*best))) << *best;
            const auto lines = engine.seen_starting("info depth ");
            ASSERT_FALSE(lines.empty());
            for (const auto& line : lines) EXPECT_TRUE(line_is_legal(fen, line)) << line;
            const std::string& last = lines.back();
            EXPECT_EQ(last.substr(last.find(" pv ") + 4, move_of(*best).size()), move_of(*best)) << last;
        }
    }
    EXPECT_EQ(engine.quit(), 0);
}

// A second search of a position just searched with a full table: the
// table's entry for the root keeps the move of an iteration some thread
// finished, or of the main thread's own search, with its own score: a
// helper stopped in the middle of an iteration, as every helper is at the
// end of a search, leaves none of its own there. The next search's first
// iteration tries that move first, and its first line shows it (at one
// thread, so that no helper of the second search moves the entry, and from
// depth 1 on): a move the first search never showed, answered by the table
// with the score of another move, was the fault.
TEST(ThreadsRepeatedSearch, StartsFromAMoveTheFirstSearchShowed) {
    const std::string position =
        "position startpos moves e2e4 e7e5 g1f3 d7d6 d2d4 c8g4 d4e5 g4f3 d1f3 d6e5 f1c4 g8f6 f3b3 d8e7 b1c3 c7c6 c1g5";
    const std::vector<std::string> game = {"e2e4", "e7e5", "g1f3", "d7d6", "d2d4", "c8g4", "d4e5", "g4f3", "d1f3",
                                           "d6e5", "f1c4", "g8f6", "f3b3", "d8e7", "b1c3", "c7c6", "c1g5"};
    TarvoDir dir;
    dir.set_key("min_iterative_depth", "1");
    LiveEngine engine{dir};
    ASSERT_TRUE(engine.start());
    // A table that the first search fills.
    engine.send("setoption name Hash value 64");
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        engine.send("setoption name Threads value 4");
        engine.send("ucinewgame");
        engine.send(position);
        engine.seen.clear();
        engine.send("go infinite");
        ASSERT_TRUE(engine.wait_for("info depth 8 ", 60000)) << "no thinking line";
        ASSERT_TRUE(engine.silent_about("bestmove", 6000));
        engine.send("stop");
        const auto first_best = engine.wait_for("bestmove ", 5000);
        ASSERT_TRUE(first_best);
        const auto first_lines = engine.seen_starting("info depth ");
        ASSERT_FALSE(first_lines.empty());
        std::set<std::string> shown;
        for (const auto& l : first_lines) shown.insert(l.substr(l.find(" pv ") + 4, 4));
        // The bestmove begins the last line shown.
        EXPECT_EQ(first_lines.back().substr(first_lines.back().find(" pv ") + 4, 4), move_of(first_best->substr(9)));
        engine.send("setoption name Threads value 1");
        engine.send(position);
        ASSERT_TRUE(engine.go("go depth 1", 30000));
        const auto lines = engine.seen_starting("info depth 1 ");
        ASSERT_FALSE(lines.empty());
        const std::string first_move = lines.front().substr(lines.front().find(" pv ") + 4, 4);
        EXPECT_EQ(shown.count(first_move), 1u) << lines.front() << " (the first search showed "
                                                << [&] {
                                                       std::string moves;
                                                       for (const auto& m : shown) moves += m + " ";
                                                       return moves;
                                                   }()
                                                << ")";
        EXPECT_TRUE(legal_after(START, game, first_move)) << lines.front();
    }
    EXPECT_EQ(engine.quit(), 0);
}

// ---------------------------------------------------------------------------
// "go nodes" with helpers: the helpers take their nodes from the budget as
// the main thread does, and may start first; the main thread keeps enough
// of it to finish its first iterations, and a search that counts no
// iteration still plays a mate in one.

constexpr const char* MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";

std::vector<std::string> bestmove_words(const std::string& out) {
    std::vector<std::string> moves;
    for (const auto& line : lines_starting(out, "bestmove ")) moves.push_back(move_of(line.substr(9)));
    return moves;
}

TEST(ThreadsNodeBudget, EveryBudgetAtEveryThreadCountPlaysTheMateInOne) {
    const std::vector<const char*> budgets = {"1", "2", "10", "300", "3000", "20000", "20000", "20000"};
    for (const char* count : {"1", "2", "4", "8"}) {
        TarvoDir dir;
        std::string input = std::string("uci\nsetoption name Threads value ") + count + "\n";
        for (const char* budget : budgets)
            input += std::string("ucinewgame\nposition fen ") + MATE_IN_ONE + "\ngo nodes " + budget + "\n";
        const RunResult r = dir.run(input + "quit\n");
        EXPECT_EQ(r.status, 0);
        const auto moves = bestmove_words(r.out);
        ASSERT_EQ(moves.size(), budgets.size()) << r.out;
        for (size_t i = 0; i < moves.size(); ++i)
            EXPECT_EQ(moves[i], "d1d8") << count << " threads, go nodes " << budgets[i];
    }
}

// The main thread's first iterations count, and are shown, in every search
// of a budget that its own share covers (from depth 1 here: each new best
// move and each iteration; a helper's iteration taken for the move played
// adds one line at the end), and no line counts more than the budget.
TEST(ThreadsNodeBudget, TheMainThreadFinishesItsFirstIterations) {
    TarvoDir dir;
    dir.set_key("min_iterative_depth", "1");
    constexpr int SEARCHES = 12;
    std::string input = "uci\nsetoption name Threads value 8\n";
    for (int i = 0; i < SEARCHES; ++i) input += "ucinewgame\nposition startpos\ngo nodes 3000\n";
    const RunResult r = dir.run(input + "quit\n");
    EXPECT_EQ(r.status, 0);
    const std::string out = after_uciok(r.out);
    size_t from = 0;
    for (int i = 0; i < SEARCHES; ++i) {
        const size_t best = out.find("bestmove ", from);
        ASSERT_NE(best, std::string::npos) << "search " << i << "\n" << out;
        const auto lines = lines_starting(out.substr(from, best - from), "info depth ");
        ASSERT_FALSE(lines.empty()) << "search " << i << "\n" << out.substr(from, best - from);
        EXPECT_EQ(lines[0].rfind("info depth 1 ", 0), 0u) << lines[0];
        EXPECT_GE(lines_starting(out.substr(from, best - from), "info depth 2 ").size(), 2u)
            << "search " << i << "\n" << out.substr(from, best - from);
        for (const auto& line : lines) EXPECT_LE(nodes_of(line), 3000) << line;
        from = best + 1;
    }
}

// ---------------------------------------------------------------------------
// The setting and the option: clamped to 1 to 64, shown by the console's
// configuration printout when the search is not the main thread's alone.

std::string threads_line(const std::string& out) {
    const auto rows = lines_starting(out, "     Threads ");
    return rows.empty() ? "" : rows.back();
}

struct SettingCase {
    const char* name;
    const char* config_value;  // nullptr: the key is absent
    const char* option_value;  // nullptr: no setoption
    const char* shown;         // the printout's line, empty for none
};

class ThreadsSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(ThreadsSetting, IsClampedAndShown) {
    const SettingCase& c = GetParam();
    TarvoDir dir;
    if (c.config_value) dir.set_key("threads", c.config_value);
    std::string input;
    if (c.option_value) input += std::string("setoption name Threads value ") + c.option_value + "\n";
    const RunResult r = dir.run(input + "c\nposition startpos\ngo depth 4\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(threads_line(r.out), c.shown);
    EXPECT_NE(r.out.find("Tarvo plays "), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, ThreadsSetting,
    ::testing::Values(SettingCase{"Absent", nullptr, nullptr, ""}, SettingCase{"One", "1", nullptr, ""},
                      SettingCase{"Four", "4", nullptr, "     Threads                4"},
                      SettingCase{"ZeroIsOne", "0", nullptr, ""},
                      SettingCase{"AboveTheMost", "100", nullptr, "     Threads               64"},
                      SettingCase{"OptionOverTheFile", "4", "2", "     Threads                2"},
                      SettingCase{"OptionBelowOne", "4", "-3", ""},
                      SettingCase{"OptionAboveTheMost", nullptr, "1000", "     Threads               64"}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

// The search test measures and reproduces one thread's search, whatever
// the setting: the same nodes with 4 threads set as with 1.
TEST(ThreadsSearchTest, SearchesAloneAndReproducibly) {
    auto timing = [](const std::string& out) {
        std::vector<std::string> nodes;
        static const std::regex row("Nodes (\\d+) \\(");
        for (std::sregex_iterator it(out.begin(), out.end(), row), end; it != end; ++it) nodes.push_back((*it)[1]);
        return nodes;
    };
    TarvoDir dir;
    const RunResult one = dir.run("S 6\nquit\n");
    dir.set_key("threads", "4");
    const RunResult four = dir.run("S 6\nS 6\nquit\n");
    const auto alone = timing(one.out);
    const auto with_setting = timing(four.out);
    ASSERT_EQ(alone.size(), 1u) << one.out;
    ASSERT_EQ(with_setting.size(), 2u) << four.out;
    EXPECT_EQ(with_setting[0], alone[0]);
    EXPECT_EQ(with_setting[1], alone[0]);
}

}  // namespace
