// The engine behind a real GUI adapter: polyglot speaks the xboard protocol
// to the test and UCI to the engine. It takes the engine's name from "id
// name", turns "analyze" and "exit" into "go infinite" and "stop", "st" into
// "go movetime" (the seconds less its fudge of 20 ms), "sd" into "go ...
// depth", "hard" into the Ponder option and pondering, and "?" (move now)
// into "stop". Every move is checked with the engine library's own rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "polyglot.h"
#include "process.h"
#include "referee.h"
#include "tarvo_runner.h"

namespace {

// Polyglot's thinking output in xboard mode: depth, score, time in
// centiseconds, nodes and the line in standard algebraic notation. The
// engine's "info string" texts come in the same form, with words instead
// of moves.
const std::string SAN = "(?:[KQRBN]?[a-h]?[1-8]?x?[a-h][1-8](?:=[QRBN])?|O-O(?:-O)?)[+#]?";
const std::regex THINKING("(\\d+) [+-]?\\d+ (\\d+) \\d+ " + SAN + "(?: " + SAN + ")* *");

struct Thought {
    int depth;
    int centiseconds;
};

std::vector<Thought> thoughts(const std::vector<std::string>& lines) {
    std::vector<Thought> found;
    for (const auto& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, THINKING)) found.push_back({std::stoi(m[1]), std::stoi(m[2])});
    }
    return found;
}

constexpr int ANSWER_MS = 8000;

class Polyglot : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string polyglot = find_polyglot();
        if (polyglot.empty()) GTEST_SKIP() << "polyglot is not installed";
        // The engine's log shows the UCI commands that polyglot sent.
        dir.set_key("use_log", "yes");
        gui = std::make_unique<Process>(std::vector<std::string>{polyglot, polyglot_ini(dir)}, dir.path());
        gui->send("xboard");
        gui->send("protover 2");
        ASSERT_TRUE(read_until(*gui, "feature done=1", 10000, &features)) << "no feature list from polyglot";
        referee_start();
    }
    void TearDown() override {
        if (!gui) return;
        gui->send("quit");
        EXPECT_EQ(gui->finish(5000), 0);
    }
    // Plays a move of the test's side, chosen among the legal moves by the
    // ply, and returns the engine's answer and the lines before it. The
    // answer must be legal and come within 8 s: the levels give the engine a
    // second or less of its processor time, which a loaded machine stretches.
    std::string user_move(std::vector<std::string>* seen, int ply) {
        const auto choices = referee_legal_moves();
        EXPECT_FALSE(choices.empty());
        if (choices.empty()) return "";
        const std::string mine = choices[(ply * 7 + 3) % choices.size()];
        EXPECT_TRUE(referee_play(mine));
        const auto sent = std::chrono::steady_clock::now();
        gui->send("usermove " + mine);
        return engine_move(seen, sent, "after " + mine);
    }
    std::string engine_move(std::vector<std::string>* seen, std::chrono::steady_clock::time_point since,
                            const std::string& when) {
        const auto answer = read_until(*gui, "move ", ANSWER_MS, seen);
        EXPECT_TRUE(answer) << "no move within " << ANSWER_MS << " ms " << when;
        if (!answer) return "";
        EXPECT_LE(ms_since(since), ANSWER_MS) << when;
        const std::string reply = answer->substr(5);
        EXPECT_TRUE(referee_play(reply)) << "illegal engine move " << reply << " " << when;
        return reply;
    }
        // The bestmove lines of the engine's log so far (the log is written
    // line by line, each line just after the engine's standard output).
    std::vector<std::string> logged_bestmoves() const {
        std::vector<std::string> found;
        const std::string log = dir.read_file("log/log_file.txt");
        for (size_t at = log.find("bestmove "); at != std::string::npos; at = log.find("bestmove ", at + 1))
            if (at == 0 || log[at - 1] == '\n') found.push_back(log.substr(at, log.find('\n', at) - at));
        return found;
    }
    // The engine's log, once the session has ended.
    std::string engine_log() {
        gui->send("quit");
        EXPECT_EQ(gui->finish(5000), 0);
        gui.reset();
        return dir.read_file("log/log_file.txt");
    }
    TarvoDir dir;
    std::unique_ptr<Process> gui;
    std::vector<std::string> features;
};

}  // namespace

TEST_F(Polyglot, NamesTheEngineFromItsIdLine) {
    int names = 0;
    for (const auto& line : features)
        if (line.rfind("feature myname=", 0) == 0) {
            ++names;
            EXPECT_EQ(line, "feature myname=\"Tarvo 2.0.0.0 tv\"");
        }
    EXPECT_EQ(names, 1);
}

// Analysis, left with "exit": the engine stops at once and answers the next
// "go" after the level's second (an analysis that went on would last a
// day), and plays on.
TEST_F(Polyglot, AnalysisStopsOnExitAndTheGameGoesOn) {
    gui->send("new");
    gui->send("st 1");
    gui->send("force");
    gui->send("post");
    gui->send("analyze");
    std::vector<std::string> analysis;
    while (thoughts(analysis).empty()) {
        const auto line = gui->read_line(20000);
        if (!line) break;
        analysis.push_back(*line);
    }
    ASSERT_FALSE(thoughts(analysis).empty()) << "no analysis output";
    const auto exit_sent = std::chrono::steady_clock::now();
    gui->send("exit");
    ASSERT_TRUE(referee_play("e2e4"));
    gui->send("usermove e2e4");
    gui->send("go");
    std::vector<std::string> seen;
    engine_move(&seen, exit_sent, "after the analysis");
    for (int ply = 0; ply < 4 && !referee_game_over() && !HasFailure(); ++ply) user_move(&seen, ply);
    const std::string log = engine_log();
    EXPECT_NE(log.find("Input  : go infinite\n"), std::string::npos);
    EXPECT_NE(log.find("Input  : stop\n"), std::string::npos);
}

struct LevelCase {
    const char* name;
    const char* level;       // the xboard command
    const char* go;          // what polyglot sends for it, as the engine logs it
    int max_depth;           // of the thinking lines; 0: not bounded
    int max_centiseconds;    // of the thinking lines' time
};

class PolyglotLevel : public Polyglot, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(PolyglotLevel, MovesComeInTimeAndLegal) {
    const LevelCase& c = GetParam();
    gui->send("new");
    gui->send(c.level);
    gui->send("post");
    for (int ply = 0; ply < 5 && !referee_game_over() && !HasFailure(); ++ply) {
        std::vector<std::string> seen;
        user_move(&seen, ply);
        const auto shown = thoughts(seen);
        EXPECT_FALSE(shown.empty()) << "no thinking output relayed at ply " << ply;
        for (const Thought& t : shown) {
            if (c.max_depth > 0) {
                EXPECT_LE(t.depth, c.max_depth);
            }
            EXPECT_LE(t.centiseconds, c.max_centiseconds);
        }
        if (c.max_depth > 0 && !shown.empty()) {
            EXPECT_EQ(shown.back().depth, c.max_depth);
        }
    }
    const std::string log = engine_log();
    EXPECT_NE(log.find(std::string("Input  : ") + c.go), std::string::npos) << log.substr(0, 2000);
}

// "st 1": 1000 ms less polyglot's 20 ms; the engine plans 980 less its
// margin of 59 ms, 0.921 s, and stops there (its clock, polled every 16384
// nodes: 1.5 s is a generous bound). "sd 3": the default level's clocks and
// depth 3, all the engine shows being iteration 3.
INSTANTIATE_TEST_SUITE_P(
    Levels, PolyglotLevel,
    ::testing::Values(LevelCase{"SearchTime", "st 1", "go movetime 980\n", 0, 150},
                      LevelCase{"SearchDepth", "sd 3", "go wtime 300000 btime 300000 depth 3\n", 3, 500}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

namespace {

// The expected reply of a bestmove line "bestmove <move> ponder <reply>",
// or an empty text.
std::string ponder_reply(const std::string& bestmove_line) {
    static const std::regex PONDER("bestmove [a-h][1-8][a-h][1-8][nbrq]? ponder ([a-h][1-8][a-h][1-8][nbrq]?)");
    std::smatch m;
    return std::regex_match(bestmove_line, m, PONDER) ? std::string(m[1]) : "";
}

// How many times text occurs in log.
int occurrences(const std::string& log, const std::string& text) {
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

}  // namespace

// "hard": polyglot switches the engine's Ponder option on and, after each
// engine move, sends "go ... ponder" on the position after the reply the
// engine's bestmove line expects. The test plays that reply at one move
// (polyglot sends "ponderhit": the engine goes on with its clock counted
// from there) and another move at the next (polyglot sends "stop", drops
// that bestmove, and sends the new position and "go"). The clocks, 60 s
// each, give the engine a plan of under a second. The user thinks a moment
// (short or longer than that plan) so that the engine ponders meanwhile.
// Every move must be legal and come within 8 s of the user's move: a
// pondering search that missed "ponderhit" or "stop" would go on for a day.
TEST_F(Polyglot, PondersOnTheExpectedReplyHitAndMiss) {
    gui->send("new");
    gui->send("hard");
    gui->send("level 0 1 0");
    gui->send("post");
    int bestmoves = 0;  // the bestmove lines the engine has printed, as the test counts them
    std::string expected;  // the engine's expected reply to its last move
    int hits = 0;
    int misses = 0;
    for (int ply = 0; ply < 8 && !referee_game_over() && !HasFailure(); ++ply) {
        const auto choices = referee_legal_moves();
        ASSERT_FALSE(choices.empty());
        std::string mine = choices[(ply * 7 + 3) % choices.size()];
        const bool hit = !expected.empty() && ply % 2 == 1;
        if (hit) {
            mine = expected;
        } else if (mine == expected) {
            mine = choices[(ply * 7 + 4) % choices.size()];
        }
        if (!expected.empty() && mine != expected) ++bestmoves;  // the pondering's, after "stop"
        if (!expected.empty()) (mine == expected ? hits : misses)++;
        ASSERT_TRUE(referee_play(mine)) << mine;
        std::this_thread::sleep_for(std::chrono::milliseconds(ply % 4 < 2 ? 200 : 1500));
        gui->send("time 6000");
        gui->send("otim 6000");
        const auto sent = std::chrono::steady_clock::now();
        gui->send("usermove " + mine);
        std::vector<std::string> seen;
        const std::string reply = engine_move(&seen, sent, "after " + mine + (hit ? " (the expected reply)" : ""));
        if (reply.empty()) break;
        ++bestmoves;
        // The engine's bestmove line, from its log, for the reply it expects.
        std::vector<std::string> lines = logged_bestmoves();
        for (int waited = 0; static_cast<int>(lines.size()) < bestmoves && waited < 50; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            lines = logged_bestmoves();
        }
        ASSERT_EQ(static_cast<int>(lines.size()), bestmoves) << "bestmove lines in the log after " << mine;
        ASSERT_EQ(lines.back().rfind("bestmove " + reply, 0), 0u) << lines.back() << " but the move was " << reply;
        expected = ponder_reply(lines.back());
        if (!expected.empty()) {
            const auto legal = referee_legal_moves();
            EXPECT_NE(std::find(legal.begin(), legal.end(), expected), legal.end())
                << "the expected reply " << expected << " of '" << lines.back() << "' is not legal";
        }
    }
    EXPECT_GE(hits, 2) << "the engine's lines gave too few expected replies";
    EXPECT_GE(misses, 2);
    const std::string log = engine_log();
    EXPECT_NE(log.find("Input  : setoption name Ponder value true\n"), std::string::npos);
    const int ponders = occurrences(log, " ponder\n");
    EXPECT_GE(ponders, hits + misses) << "go ... ponder lines";
    EXPECT_EQ(occurrences(log, "\nInput  : ponderhit\n"), hits) << log;
    // Each "ponderhit" gives the search its clock: a planning line follows.
    EXPECT_EQ(occurrences(log, "\nInput  : ponderhit\ninfo string Time for move : "), hits)
        << "no plan printed at ponderhit";
    // Each miss: "stop", its bestmove, then the new position and "go".
    const std::regex MISS(
        "\nInput  : stop\n(?:info [^\n]*\n)*bestmove [^\n]*\n"
        "\nInput  : position startpos moves [a-h1-8nbrq ]+\n\nInput  : go wtime ");
    const auto miss_count =
        std::distance(std::sregex_iterator(log.begin(), log.end(), MISS), std::sregex_iterator());
    EXPECT_EQ(miss_count, misses) << log;
}

// Move now: xboard's "?" is "stop" to the engine, which must then move at
// once rather than after its 20 s ("st 20": "go movetime 19980").
TEST_F(Polyglot, MoveNowStopsAFixedTimeSearch) {
    gui->send("new");
    gui->send("st 20");
    gui->send("post");
    for (int ply = 0; ply < 2 && !HasFailure(); ++ply) {
        const auto choices = referee_legal_moves();
        ASSERT_FALSE(choices.empty());
        const std::string mine = choices[(ply * 7 + 3) % choices.size()];
        ASSERT_TRUE(referee_play(mine));
        gui->send("usermove " + mine);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto asked = std::chrono::steady_clock::now();
        gui->send("?");
        std::vector<std::string> seen;
        const std::string reply = engine_move(&seen, asked, "after ? (move now) at " + mine);
        ASSERT_FALSE(reply.empty());
        EXPECT_LE(ms_since(asked), 5000) << "the move came long after ?";
    }
    const std::string log = engine_log();
    EXPECT_EQ(occurrences(log, "\nInput  : go movetime 19980\n"), 2) << log;
    EXPECT_EQ(occurrences(log, "\nInput  : stop\n"), 2) << log;
}
