// The limits a GUI sets for one "go" (depth, movetime, nodes, alone and
// together with the clocks), analysis with "go infinite" and what is read
// while it runs, and the last thinking line, which must name the move that
// is played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "process.h"
#include "referee.h"
#include "tarvo_runner.h"
#include "transcript.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* ITALIAN = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
constexpr const char* TACTICAL = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
constexpr const char* BLACK_TO_MOVE = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 2";

// Clocks so long that they never end a search of these tests: with an hour
// each, the plan is 48 s.
constexpr const char* HOUR_CLOCKS = "wtime 3600000 btime 3600000";

const std::string PHASE_LINE = "info string Tarvo is in the (opening|middle of game|end of game)\\.\n";

// The output of each "go" of a session, up to and with its "bestmove" line.
std::vector<std::string> per_search(const std::string& out) {
    std::vector<std::string> searches;
    size_t from = 0;
    for (size_t at = out.find("bestmove "); at != std::string::npos; at = out.find("bestmove ", from)) {
        const size_t end = out.find('\n', at);
        if (end == std::string::npos) break;
        searches.push_back(out.substr(from, end + 1 - from));
        from = end + 1;
    }
    return searches;
}

}  // namespace

// ---------------------------------------------------------------------------
// go depth N: no iteration beyond N; the forced iterations end at N too, and
// the thinking lines start at the smaller of N and the configured minimum.

struct DepthCase {
    const char* name;
    const char* fen;
    const char* go;
    int min_depth;      // configured
    int depth;          // of the go
    const char* plan;   // the planning line
};

class UciGoDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(UciGoDepth, LastIterationIsTheGivenDepth) {
    const DepthCase& c = GetParam();
    TarvoDir dir;
    dir.set_key("min_iterative_depth", std::to_string(c.min_depth));
    const RunResult r = dir.run(std::string("uci\nposition fen ") + c.fen + "\n" + c.go + "\nquit\n");
    EXPECT_EQ(r.status, 0);
    const Thinking t = split_thinking(after_uciok(r.out), true);
    ASSERT_FALSE(t.rows.empty()) << r.out;
    const int shown_from = std::min(c.min_depth, c.depth);
    for (const Row& row : t.rows) {
        EXPECT_GE(row.depth, shown_from) << r.out;
        EXPECT_LE(row.depth, c.depth) << r.out;
    }
    EXPECT_EQ(t.rows.back().depth, c.depth) << r.out;
    EXPECT_EQ(t.rows.front().depth, shown_from) << r.out;
    const std::string best = only_bestmove(r.out);
    EXPECT_TRUE(legal_after(c.fen, {}, best)) << best;
    EXPECT_EQ(first_move(t.rows.back().line), best);
    EXPECT_TRUE(std::regex_match(t.rest, std::regex(PHASE_LINE + c.plan + "\nbestmove " + best + "\n"))) << t.rest;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, UciGoDepth,
    ::testing::Values(
        // Without a clock: the longest search time of the configuration.
        DepthCase{"OneBelowTheForcedIterations", START, "go depth 1", 4, 1,
                  "info string Time for move : 3600\\.0 s \\(no clock\\)"},
        DepthCase{"ThreeWithClocks", ITALIAN, "go wtime 300000 btime 300000 depth 3", 4, 3,
                  "info string Time for move : 4\\.0 s \\(base time 5\\.0\\)"},
        DepthCase{"SixBeyondTheForcedIterations", TACTICAL, "go depth 6 wtime 3600000 btime 3600000", 4, 6,
                  "info string Time for move : 48\\.0 s \\(base time 60\\.0\\)"},
        // 60000 ms less the largest margin, 100 ms.
        DepthCase{"FiveWithAMoveTime", ENDGAME, "go movetime 60000 depth 5", 4, 5,
                  "info string Time for move : 59\\.9 s \\(move time 60\\.0\\)"},
        DepthCase{"ThreeFromDepthOne", BLACK_TO_MOVE, "go depth 3 wtime 300000 btime 300000", 1, 3,
                  "info string Time for move : 4\\.0 s \\(base time 5\\.0\\)"}),
    [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// go movetime N: N less a margin of N / 20 + 10 ms (at most 100 ms) is
// planned, and that is a hard bound; a clock, when it is shorter, bounds it
// too.

struct MoveTimeCase {
    const char* name;
    const char* fen;
    const char* go;
    const char* plan;  // the planned time: the given time less the margin
    int bound_ms;      // the time at which the search must stop
};

class UciGoMoveTime : public ::testing::TestWithParam<MoveTimeCase> {};

TEST_P(UciGoMoveTime, PlansTheTimeLessTheMarginAndStopsThere) {
    const MoveTimeCase& c = GetParam();
    TarvoDir dir;
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = dir.run(std::string("uci\nposition fen ") + c.fen + "\n" + c.go + "\nquit\n");
    const long long wall = ms_since(start);
    EXPECT_EQ(r.status, 0);
    const std::string out = after_uciok(r.out);
    EXPECT_EQ(lines_starting(out, "info string Time for move"),
              std::vector<std::string>{std::string("info string Time for move : ") + c.plan})
        << out;
    const Thinking t = split_thinking(out, true);
    ASSERT_FALSE(t.rows.empty()) << out;
    // The engine's own clock; the lines come from inside the search, which
    // polls the clock every 16384 nodes.
    for (const Row& row : t.rows) EXPECT_LE(row.time_ms, c.bound_ms + 500) << out;
    // The engine counts the processor time it uses; the wall time also
    // holds the start of the program and the other work of a loaded machine.
    EXPECT_LE(wall, 3 * c.bound_ms + 3000);
    const std::string best = only_bestmove(out);
    EXPECT_TRUE(legal_after(c.fen, {}, best)) << best;
    EXPECT_EQ(first_move(t.rows.back().line), best) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, UciGoMoveTime,
    ::testing::Values(
        // Margins: 100 / 20 + 10 = 15, so 85 ms; 1000 / 20 + 10 = 60, so 940;
        // 1980 / 20 + 10 = 109, at most 100, so 1880; 500 -> 35, so 465.
        MoveTimeCase{"Short", START, "go movetime 100", "0.1 s (move time 0.1)", 85},
        MoveTimeCase{"OneSecond", TACTICAL, "go movetime 1000", "0.9 s (move time 1.0)", 940},
        MoveTimeCase{"MarginAtMost100", ITALIAN, "go movetime 1980", "1.9 s (move time 2.0)", 1880},
        // A clock of 300 ms against 3 s of move time (2900 ms planned): the
        // clock's hard bound, its 300 ms less the smaller of half of it and
        // 100 ms, ends the search long before the planned time.
        MoveTimeCase{"ShorterClockBoundsIt", ENDGAME, "go wtime 300 btime 300 movetime 3000", "2.9 s (move time 3.0)",
                     200},
        MoveTimeCase{"WithLongClocks", BLACK_TO_MOVE, "go wtime 300000 btime 300000 movetime 500",
                     "0.5 s (move time 0.5)", 465}),
    [](const ::testing::TestParamInfo<MoveTimeCase>& info) { return std::string(info.param.name); });

// The hard limits of a "go" end even the iterations that the configuration
// forces: with 30 of them, a search to depth 30 would run for ages.
class UciForcedIterations : public ::testing::TestWithParam<const char*> {};

TEST_P(UciForcedIterations, EndAtTheHardLimitsOfTheGo) {
    TarvoDir dir;
    dir.set_key("min_iterative_depth", "30");
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = dir.run(std::string("uci\nposition fen ") + ITALIAN + "\n" + GetParam() + "\nquit\n");
    EXPECT_LE(ms_since(start), 15000);
    EXPECT_EQ(r.status, 0);
    const std::string out = after_uciok(r.out);
    // No iteration reached the depth from which lines are shown.
    EXPECT_TRUE(lines_starting(out, "info depth").empty()) << out;
    EXPECT_TRUE(legal_after(ITALIAN, {}, only_bestmove(out))) << out;
}

INSTANTIATE_TEST_SUITE_P(Limits, UciForcedIterations,
                         ::testing::Values("go movetime 300", "go wtime 3600000 btime 3600000 nodes 50000",
                                           "go wtime 300 btime 300"));

// A "go" with a depth or a node count and no clock: for a GUI that is the
// search's only limit. An empty clock alone plans 0 ms, which would end the
// search after the forced iterations, at its first look at the clock (16384
// nodes), far from the depth or the nodes asked for.
struct AloneCase {
    const char* name;
    const char* go;
    int depth;        // the last iteration must reach it
    long long nodes;  // the last line must show more than this
};

class UciGoAlone : public ::testing::TestWithParam<AloneCase> {};

TEST_P(UciGoAlone, IsTheOnlyLimit) {
    TarvoDir dir;
    const RunResult r = dir.run(std::string("uci\nposition startpos\n") + GetParam().go + "\nquit\n");
    EXPECT_EQ(r.status, 0);
    const Thinking t = split_thinking(after_uciok(r.out), true);
    ASSERT_FALSE(t.rows.empty()) << r.out;
    EXPECT_GE(t.rows.back().depth, GetParam().depth) << r.out;
    EXPECT_GT(t.rows.back().nodes, GetParam().nodes) << r.out;
    EXPECT_TRUE(legal_after(START, {}, only_bestmove(r.out))) << r.out;
}

// From the start position depth 6 takes some 60000 nodes, and 200000 nodes
// reach depth 7 (see UciGoNodes with an hour on the clocks).
INSTANTIATE_TEST_SUITE_P(Limits, UciGoAlone,
                         ::testing::Values(AloneCase{"Depth", "go depth 6", 6, 16384},
                                           AloneCase{"Nodes", "go nodes 200000", 6, 16384}),
                         [](const ::testing::TestParamInfo<AloneCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// go nodes N: the search stops when it would count node N + 1. Searches are
// reproducible from a fresh start, so the limited search prints the lines
// of the unlimited one as long as it runs, then, if its last iteration was
// cut, its lines with the totals, exactly N nodes.

struct NodeCase {
    const char* name;
    const char* fen;
};

class UciGoNodes : public ::testing::TestWithParam<NodeCase> {
protected:
    UciGoNodes() {
        dir.set_key("min_iterative_depth", "1");
        dir.set_key("max_iterative_depth", "6");
    }
    struct Search {
        Thinking thinking;
        std::string best;
    };
    Search go(const std::string& limits) {
        const RunResult r =
            dir.run(std::string("uci\nposition fen ") + GetParam().fen + "\ngo " + limits + "\nquit\n");
        EXPECT_EQ(r.status, 0);
        const std::string out = after_uciok(r.out);
        return {split_thinking(out, true), only_bestmove(out)};
    }
    TarvoDir dir;
};

bool same_row(const Row& a, const Row& b) {
    return a.depth == b.depth && a.score == b.score && a.nodes == b.nodes && a.fill == b.fill && a.line == b.line;
}

TEST_P(UciGoNodes, StopAtExactlyTheLimit) {
    // Depth 6 with an hour on the clocks: the whole search, T nodes.
    const Search full = go(std::string(HOUR_CLOCKS) + " depth 6");
    ASSERT_FALSE(full.thinking.rows.empty());
    ASSERT_EQ(full.thinking.rows.back().depth, 6);
    const long long total = full.thinking.rows.back().nodes;
    ASSERT_GT(total, 100);

    size_t previous_prefix = 0;
    for (const long long limit : {total / 8, total / 2, total - 1, total}) {
        SCOPED_TRACE("nodes " + std::to_string(limit) + " of " + std::to_string(total));
        const Search cut = go(std::string(HOUR_CLOCKS) + " depth 6 nodes " + std::to_string(limit));
        const auto& rows = cut.thinking.rows;
        size_t prefix = 0;
        while (prefix < rows.size() && prefix < full.thinking.rows.size() &&
               same_row(rows[prefix], full.thinking.rows[prefix]))
            ++prefix;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_LE(rows[i].nodes, limit) << "line " << i;
            // After the lines of the unlimited search: the stopped
            // iteration's, with the totals.
            if (i >= prefix) {
                EXPECT_EQ(rows[i].nodes, limit) << "line " << i;
            }
        }
        EXPECT_GE(prefix, previous_prefix);
        previous_prefix = prefix;
        if (limit == total) {
            // Enough for the whole search: the same search.
            EXPECT_EQ(prefix, full.thinking.rows.size());
            EXPECT_EQ(rows.size(), full.thinking.rows.size());
            EXPECT_EQ(cut.best, full.best);
        } else {
            EXPECT_LT(prefix, full.thinking.rows.size());
        }
        EXPECT_TRUE(legal_after(GetParam().fen, {}, cut.best)) << cut.best;
        if (!rows.empty()) {
            EXPECT_EQ(first_move(rows.back().line), cut.best);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, UciGoNodes,
                         ::testing::Values(NodeCase{"Start", START}, NodeCase{"Italian", ITALIAN},
                                           NodeCase{"Tactical", TACTICAL}, NodeCase{"Endgame", ENDGAME}),
                         [](const ::testing::TestParamInfo<NodeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The last thinking line before "bestmove" begins with the move played,
// also when the last iteration was cut and thrown away or its line was
// rebuilt from the table and begins elsewhere. Many searches in one session
// (the table carries over), cut at many points.

class UciLastLine : public ::testing::TestWithParam<const char*> {};

TEST_P(UciLastLine, BeginsWithTheMovePlayed) {
    const std::string fen = GetParam();
    TarvoDir dir;
    std::vector<std::string> gos;
    std::vector<long long> node_limits;  // 0 for a search limited by time
    // First, before any clock is given: both clocks are 0, so the plan is
    // 0 ms and the search stops at its first look at the clock after the
    // forced iterations. (Later in the session a bare "go" would keep the
    // hour clocks given below and think for a minute.)
    for (const char* go : {"go", "go depth 6"}) {
        gos.push_back(go);
        node_limits.push_back(0);
    }
    for (long long n = 1500; n < 400000; n = n * 4 / 3) {
        gos.push_back(std::string("go ") + HOUR_CLOCKS + " nodes " + std::to_string(n));
        node_limits.push_back(n);
    }
    for (const int ms : {40, 90, 200}) {
        gos.push_back("go movetime " + std::to_string(ms));
        node_limits.push_back(0);
    }
    gos.push_back("go nodes 30000");
    node_limits.push_back(30000);
    std::string input = "uci\n";
    for (const auto& go : gos) input += "position fen " + fen + "\n" + go + "\n";
    const RunResult r = dir.run(input + "quit\n");
    EXPECT_EQ(r.status, 0);
    const auto searches = per_search(after_uciok(r.out));
    ASSERT_EQ(searches.size(), gos.size()) << r.out;
    int corrected = 0;  // searches whose line before the last began elsewhere
    int with_lines = 0;
    for (size_t i = 0; i < searches.size(); ++i) {
        SCOPED_TRACE(gos[i]);
        const Thinking t = split_thinking(searches[i], true);
        const std::string best = only_bestmove(searches[i]);
        EXPECT_TRUE(legal_after(fen, {}, best)) << searches[i];
        for (const Row& row : t.rows) {
            if (node_limits[i] > 0) {
                EXPECT_LE(row.nodes, node_limits[i]) << searches[i];
            }
        }
        if (t.rows.empty()) continue;
        ++with_lines;
        EXPECT_EQ(first_move(t.rows.back().line), best) << searches[i];
        if (t.rows.size() >= 2 && first_move(t.rows[t.rows.size() - 2].line) != best) ++corrected;
    }
    std::printf("%s: %d of %zu searches with lines, %d ended on another move first\n", fen.c_str(), with_lines,
                searches.size(), corrected);
    EXPECT_GT(with_lines, 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, UciLastLine, ::testing::Values(START, ITALIAN, TACTICAL, ENDGAME, BLACK_TO_MOVE));

// ---------------------------------------------------------------------------
// Every form of "go" in a position without a legal move: the result line,
// then the null move, and nothing more.

struct NoMoveCase {
    const char* name;
    const char* fen;
    const char* result_line;
};

class UciNoLegalMove : public ::testing::TestWithParam<std::tuple<NoMoveCase, const char*>> {};

TEST_P(UciNoLegalMove, ResultThenNullMove) {
    const auto& [position, go] = GetParam();
    TarvoDir dir;
    // An analysis waits for "stop" before its bestmove; after the other
    // searches "stop" has nothing to act on.
    const RunResult r = dir.run(std::string("uci\nposition fen ") + position.fen + "\n" + go + "\nstop\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string out = after_uciok(r.out);
    const std::string tail = std::string("info string ") + position.result_line + "bestmove 0000\n";
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
    EXPECT_EQ(lines_starting(out, "bestmove").size(), 1u) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Gos, UciNoLegalMove,
    ::testing::Combine(
        ::testing::Values(NoMoveCase{"Stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 (draw - stalemate)\n"},
                          NoMoveCase{"Mated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "1-0 (white mates)\n"}),
        ::testing::Values("go depth 2", "go nodes 500", "go movetime 200", "go infinite",
                          "go wtime 1000 btime 1000 depth 3 nodes 100 movetime 100")),
    [](const ::testing::TestParamInfo<UciNoLegalMove::ParamType>& info) {
        // The go's words, joined.
        std::string name = std::get<0>(info.param).name;
        for (const char* c = std::get<1>(info.param); *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

// ---------------------------------------------------------------------------
// mate is ignored and its number passed over, and a searchmoves list ends
// at the next word of go: the depth that follows them holds.

class UciIgnoredTokens : public ::testing::TestWithParam<const char*> {};

TEST_P(UciIgnoredTokens, LeaveTheOtherLimitsInForce) {
    TarvoDir dir;
    const RunResult r = dir.run(std::string("uci\nposition startpos\n") + GetParam() + "\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string out = after_uciok(r.out);
    const Thinking t = split_thinking(out, true);
    ASSERT_FALSE(t.rows.empty()) << out;
    for (const Row& row : t.rows) EXPECT_EQ(row.depth, 2) << out;
    EXPECT_TRUE(legal_after(START, {}, only_bestmove(out))) << out;
    EXPECT_EQ(lines_starting(out, "ERROR").size(), 0u) << out;
}

INSTANTIATE_TEST_SUITE_P(Lines, UciIgnoredTokens,
                         ::testing::Values("go mate 3 depth 2", "go depth 2 mate",
                                           "go searchmoves e2e4 d2d4 depth 2", "go depth 2 searchmoves a2a3 b2b3",
                                           "go mate 7 searchmoves g1f3 b1c3 depth 2"));

// ---------------------------------------------------------------------------
// Analysis: "go infinite" reads its input while it searches. The lines
// below are all waiting when the search starts, so its first look at the
// input finds them: "stop" ends it, "isready" is answered at once, "quit"
// quits, the end of the input ends the search and then the program, and
// every other line waits, in order, for the bestmove.

struct AnalysisCase {
    const char* name;
    std::string input;                            // after "go infinite" from the start position
    std::vector<std::string> lines;               // the output after the thinking lines are taken out
    std::vector<std::vector<std::string>> games;  // for each "bestmove", the moves that lead to its position
};

class UciAnalysisInput : public ::testing::TestWithParam<AnalysisCase> {};

TEST_P(UciAnalysisInput, IsHandledInOrder) {
    const AnalysisCase& c = GetParam();
    TarvoDir dir;
    const RunResult r = dir.run("uci\nposition startpos\ngo infinite\n" + c.input);
    EXPECT_EQ(r.status, 0);
    const Thinking t = split_thinking(after_uciok(r.out), true);
    std::vector<std::string> lines;
    size_t bestmoves = 0;
    for (const auto& line : lines_starting(t.rest, "")) {
        // A cut iteration may be reported; it does not matter here.
        if (line.rfind("info string search stopped ", 0) == 0) continue;
        if (line.rfind("bestmove ", 0) == 0) {
            ASSERT_LT(bestmoves, c.games.size()) << t.rest;
            EXPECT_TRUE(legal_after(START, c.games[bestmoves], line.substr(9))) << line;
            ++bestmoves;
            lines.push_back("bestmove");
            continue;
        }
        lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines) << r.out;
    EXPECT_EQ(bestmoves, c.games.size());
}

const std::string OPENING = "info string Tarvo is in the opening.";
const std::string NO_LIMIT = "info string No limit of time, Tarvo will stop in one day !";

INSTANTIATE_TEST_SUITE_P(
    Lines, UciAnalysisInput,
    ::testing::Values(
        // The position and the go wait for the analysis' bestmove; "isready"
        // after "stop" waits on the input behind them.
        AnalysisCase{"StopThenTheLinesRead",
                     "position startpos moves e2e4\ngo depth 1\nstop\nisready\nquit\n",
                     {OPENING, NO_LIMIT, "bestmove", "info string Time for move : 3600.0 s (no clock)", "bestmove",
                      "readyok"},
                     {{}, {"e2e4"}}},
        AnalysisCase{"IsreadyAnsweredBeforeTheBestmove",
                     "isready\nstop\nquit\n",
                     {OPENING, NO_LIMIT, "readyok", "bestmove"},
                     {{}}},
        AnalysisCase{"QuitEndsTheProgram", "quit\nisready\n", {OPENING, NO_LIMIT}, {}},
        AnalysisCase{"LinesBeforeQuitAreDropped", "position startpos moves e2e4\ngo depth 1\nquit\nisready\n",
                     {OPENING, NO_LIMIT}, {}},
        AnalysisCase{"EndOfInputEndsTheSearchThenTheProgram", "", {OPENING, NO_LIMIT, "bestmove"}, {{}}},
        AnalysisCase{"EndOfInputAfterOtherLines", "isready\nposition startpos moves d2d4\ngo depth 2\n",
                     {OPENING, NO_LIMIT, "readyok", "bestmove", "info string Time for move : 3600.0 s (no clock)",
                      "bestmove"},
                     {{}, {"d2d4"}}}),
    [](const ::testing::TestParamInfo<AnalysisCase>& info) { return std::string(info.param.name); });

// An unlimited search wants the engine's own judgement: the book is not
// asked, though it is for the next search.
TEST(UciAnalysis, DoesNotConsultTheBook) {
    TarvoDir dir;
    dir.use_white_book("e2e4 e7e5 \n");
    const RunResult r =
        dir.run("uci\nposition startpos\ngo infinite\nstop\nposition startpos\ngo wtime 1000 btime 1000\nquit\n");
    EXPECT_EQ(r.status, 0);
    const auto searches = per_search(after_uciok(r.out));
    ASSERT_EQ(searches.size(), 2u) << r.out;
    EXPECT_NE(searches[0].find(NO_LIMIT + "\n"), std::string::npos) << searches[0];
    EXPECT_EQ(searches[0].find("book"), std::string::npos) << searches[0];
    EXPECT_TRUE(legal_after(START, {}, only_bestmove(searches[0]))) << searches[0];
    EXPECT_NE(searches[1].find("info string Openings book line (1/1)\n"), std::string::npos) << searches[1];
    EXPECT_EQ(only_bestmove(searches[1]), "e2e4");
}

// A live conversation: the lines arrive while the search runs.
class UciLiveAnalysis : public ::testing::Test {
protected:
    UciLiveAnalysis() : engine({TARVO_BINARY}, dir.path()) {}
    // Starts the analysis of the start position; the depth of its first
    // thinking line, 0 when none came.
    int start() {
        engine.send("uci");
        if (!read_until(engine, "uciok", 10000)) return 0;
        engine.send("position startpos");
        engine.send("go infinite");
        const auto line = read_until(engine, "info depth ", 20000, &seen);
        return line ? std::stoi(line->substr(11)) : 0;
    }
    bool bestmove_seen() const {
        for (const auto& line : seen)
            if (line.rfind("bestmove", 0) == 0) return true;
        return false;
    }
    // Sends "stop": a legal bestmove within 5 s; then the program reads its
    // input as before and ends on "quit".
    void stop_and_quit() {
        const auto asked = std::chrono::steady_clock::now();
        engine.send("stop");
        const auto best = read_until(engine, "bestmove ", 5000, &seen);
        ASSERT_TRUE(best) << "no bestmove within 5 s of stop";
        EXPECT_LE(ms_since(asked), 5000);
        EXPECT_TRUE(legal_after(START, {}, best->substr(9))) << *best;
        engine.send("isready");
        EXPECT_TRUE(read_until(engine, "readyok", 5000));
        engine.send("quit");
        EXPECT_EQ(engine.finish(5000), 0);
    }
    TarvoDir dir;
    Process engine;
    std::vector<std::string> seen;
};

TEST_F(UciLiveAnalysis, IsreadyIsAnsweredAndTheSearchGoesOnUntilStop) {
    const int first_depth = start();
    ASSERT_GT(first_depth, 0) << "no thinking line";
    const auto asked = std::chrono::steady_clock::now();
    engine.send("isready");
    ASSERT_TRUE(read_until(engine, "readyok", 5000, &seen)) << "isready not answered during the search";
    EXPECT_LE(ms_since(asked), 5000);
    // Still thinking: a deeper iteration reports.
    int depth = first_depth;
    while (depth <= first_depth) {
        const auto line = read_until(engine, "info depth ", 30000, &seen);
        ASSERT_TRUE(line) << "the search did not go on after isready";
        depth = std::stoi(line->substr(11));
    }
    EXPECT_FALSE(bestmove_seen());
    stop_and_quit();
}

TEST_F(UciLiveAnalysis, QuitEndsTheProgramWithoutABestmove) {
    ASSERT_GT(start(), 0) << "no thinking line";
    const auto asked = std::chrono::steady_clock::now();
    engine.send("quit");
    // The program ends while its input is still open: its output closes.
    while (const auto line = engine.read_line(5000)) {
        seen.push_back(*line);
        if (ms_since(asked) > 5000) break;
    }
    EXPECT_TRUE(engine.closed()) << "still running 5 s after quit";
    EXPECT_FALSE(bestmove_seen());
    EXPECT_EQ(engine.finish(5000), 0);
}

// A GUI may send many lines while the engine analyses (options, its own
// pings of other kinds); "stop" must still end the search. The engine keeps
// at most 64 waiting lines; more end the analysis as "stop" does, so that
// nothing behind them waits unread.
TEST_F(UciLiveAnalysis, StopBehindManyWaitingLinesEndsTheSearch) {
    ASSERT_GT(start(), 0) << "no thinking line";
    for (int i = 0; i < 70; ++i) engine.send("debug off");
    stop_and_quit();
}
