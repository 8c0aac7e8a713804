// What GUIs switch on: pondering, several lines, chosen root moves, the
// clear-hash button; and the installed program, run from any folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../unit/legality_positions.h"
#include "live_engine.h"
#include "referee.h"
#include "tarvo_runner.h"
#include "transcript.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* ITALIAN = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";

// ---------------------------------------------------------------------------
// Ponder: the expected reply on the bestmove line, only with the option on.

TEST(Ponder, TheBestmoveNamesTheExpectedReplyOnlyWithTheOptionOn) {
    TarvoDir dir;
    const std::string search = std::string("position fen ") + ITALIAN + "\ngo depth 5\n";
    const RunResult off = dir.run("uci\n" + search + "setoption name Ponder value false\n" + search + "quit\n");
    for (const auto& line : lines_starting(after_uciok(off.out), "bestmove"))
        EXPECT_EQ(line.find(" ponder "), std::string::npos) << line;
    const RunResult on = dir.run("uci\nsetoption name Ponder value true\n" + search + "quit\n");
    const std::string out = after_uciok(on.out);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("\nbestmove (\\S+) ponder (\\S+)\n"))) << out;
    EXPECT_TRUE(legal_after(ITALIAN, {m[1]}, m[2])) << m[1] << " " << m[2];
    // The same move as without the option, and the reply is the line's second move.
    const auto lines = lines_starting(after_uciok(off.out), "bestmove ");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "bestmove " + m[1].str());
}

// A book move has no line behind it: no reply is named.
TEST(Ponder, ABookMoveNamesNoReply) {
    TarvoDir dir;
    dir.use_white_book("e2e4 e7e5\n");
    const RunResult r = dir.run("uci\nsetoption name Ponder value true\nposition startpos\ngo wtime 1000 btime 1000\nquit\n");
    EXPECT_EQ(lines_starting(after_uciok(r.out), "bestmove"), std::vector<std::string>{"bestmove e2e4"}) << r.out;
}

class PonderSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.start());
        engine.send("setoption name Ponder value true");
        engine.send("ucinewgame");
    }
    TarvoDir dir;
    LiveEngine engine{dir};
};

// The GUI's guess was wrong: "stop" gives a bestmove at once, which the GUI
// throws away, and the real move is searched on the usual clock.
TEST_F(PonderSession, AMissIsStoppedAndTheNextGoIsTimed) {
    engine.send("position startpos moves e2e4 e7e5");
    engine.send("go ponder wtime 60000 btime 60000");
    EXPECT_TRUE(engine.silent_about("bestmove", 1500)) << "a bestmove while pondering";
    EXPECT_TRUE(engine.seen_starting("info string Time for move").empty());
    engine.send("isready");
    ASSERT_TRUE(engine.wait_for("readyok", 3000));
    const auto asked = std::chrono::steady_clock::now();
    engine.send("stop");
    const auto best = engine.wait_for("bestmove ", 3000);
    ASSERT_TRUE(best) << "stop did not end the pondering";
    EXPECT_LE(ms_since(asked), 3000);
    engine.send("position startpos moves e2e4 d7d5");
    const auto move = engine.go("go wtime 60000 btime 60000", 20000);
    ASSERT_TRUE(move);
    EXPECT_TRUE(legal_after(START, {"e2e4", "d7d5"}, move->substr(0, move->find(' ')))) << *move;
    EXPECT_EQ(engine.seen_starting("info string Time for move"),
              std::vector<std::string>{"info string Time for move : 0.8 s (base time 1.0)"});
    EXPECT_EQ(engine.quit(), 0);
}

// The GUI's guess was right: after "ponderhit" the search is timed, its
// plan counted from the ponderhit, when the GUI starts the engine's clock.
TEST_F(PonderSession, AHitPlansFromThePonderhit) {
    engine.send("position startpos moves e2e4 e7e5");
    engine.send("go ponder wtime 4000 btime 4000 movestogo 2");
    EXPECT_TRUE(engine.silent_about("bestmove", 1500)) << "a bestmove while pondering";
    const auto hit = std::chrono::steady_clock::now();
    engine.send("ponderhit");
    const auto best = engine.wait_for("bestmove ", 10000);
    const long long after_hit = ms_since(hit);
    ASSERT_TRUE(best);
    // (4000 - 100) / 2 = 1950 ms from the ponderhit, and within the clock.
    EXPECT_EQ(engine.seen_starting("info string Time for move"),
              std::vector<std::string>{"info string Time for move : 1.9 s (moves to go : 2)"});
    EXPECT_GE(after_hit, 1500) << "planned from the go, not from the ponderhit";
    EXPECT_LT(after_hit, 4000);
    const std::string move = best->substr(9, best->find(' ', 9) - 9);
    EXPECT_TRUE(legal_after(START, {"e2e4", "e7e5"}, move)) << *best;
    EXPECT_EQ(engine.quit(), 0);
}

// A ponder search that ends by itself (one legal move) waits for the GUI.
TEST_F(PonderSession, AnEndedPonderSearchWaitsForPonderhit) {
    engine.send("position fen 7k/8/8/8/8/8/6r1/7K w - - 0 1");
    engine.send("go ponder wtime 60000 btime 60000");
    EXPECT_TRUE(engine.silent_about("bestmove", 1000)) << "a bestmove while pondering";
    engine.send("ponderhit");
    const auto best = engine.wait_for("bestmove ", 3000);
    ASSERT_TRUE(best);
    EXPECT_EQ(*best, "bestmove h1g2");
    EXPECT_EQ(engine.quit(), 0);
}

// ---------------------------------------------------------------------------
// MultiPV: several lines per iteration.

struct PvRow {
    int depth;
    int line;
    int score;  // comparable across kinds: see comparable_score
    std::string first;
};

// A row's score as one number: a mate to give above every centipawn score,
// the sooner the higher; a mate to suffer below them all, the later the higher.
int comparable_score(const std::string& kind, int value) {
    if (kind == "cp") return value;
    return value > 0 ? 100000 - value : -100000 - value;
}

std::vector<PvRow> multipv_rows(const std::string& out) {
    static const std::regex row("info depth (\\d+) multipv (\\d+) score (cp|mate) (-?\\d+) time \\d+ nodes \\d+ "
                                "nps \\d+ hashfull \\d+ pv (\\S+) .*");
    std::vector<PvRow> rows;
    for (const auto& line : lines_starting(out, "info depth ")) {
        std::smatch m;
        if (std::regex_match(line, m, row))
            rows.push_back({std::stoi(m[1]), std::stoi(m[2]), comparable_score(m[3], std::stoi(m[4])), m[5]});
    }
    return rows;
}

// The last row of each line number at each depth: the lines the iteration found.
std::map<int, std::map<int, PvRow>> lines_per_depth(const std::vector<PvRow>& rows) {
    std::map<int, std::map<int, PvRow>> found;
    for (const PvRow& r : rows) found[r.depth][r.line] = r;
    return found;
}

// In every depth's block of lines the scores never rise from one line to the next.
void expect_best_first(const std::map<int, std::map<int, PvRow>>& per_depth, const std::string& out) {
    for (const auto& [depth, lines] : per_depth) {
        int previous = 1000000;
        for (const auto& [number, row] : lines) {
            EXPECT_LE(row.score, previous) << "depth " << depth << " line " << number << "\n" << out;
            previous = row.score;
        }
    }
}

std::string multipv_search(const std::string& fen, int lines, const std::string& go) {
    TarvoDir dir;
    const RunResult r = dir.run("uci\nsetoption name MultiPV value " + std::to_string(lines) + "\nposition fen " + fen +
                                "\n" + go + "\nquit\n");
    return after_uciok(r.out);
}

struct MultiPvCase {
    const char* name;
    const char* fen;
    const char* value;      // of the option
    const char* go;
    size_t lines;           // per iteration
    std::set<std::string> allowed;  // the first moves allowed; empty: any legal one
};

class MultiPv : public ::testing::TestWithParam<MultiPvCase> {};

TEST_P(MultiPv, ShowsTheBestLinesBestFirst) {
    const MultiPvCase& c = GetParam();
    TarvoDir dir;
    const RunResult r = dir.run(std::string("uci\nsetoption name MultiPV value ") + c.value + "\nposition fen " + c.fen +
                                "\n" + c.go + "\nquit\n");
    const std::string out = after_uciok(r.out);
    const auto per_depth = lines_per_depth(multipv_rows(out));
    ASSERT_FALSE(per_depth.empty()) << out;
    expect_best_first(per_depth, out);
    for (const auto& [depth, lines] : per_depth) {
        EXPECT_EQ(lines.size(), c.lines) << "depth " << depth << "\n" << out;
        std::set<std::string> firsts;
        for (const auto& [number, row] : lines) {
            EXPECT_TRUE(legal_after(c.fen, {}, row.first)) << row.first;
            if (!c.allowed.empty()) {
                EXPECT_TRUE(c.allowed.count(row.first)) << row.first;
            }
            firsts.insert(row.first);
        }
        EXPECT_EQ(firsts.size(), lines.size()) << "the lines begin with the same move\n" << out;
    }
    // The move played is the first line's of the last iteration.
    const auto& last = per_depth.rbegin()->second;
    EXPECT_EQ(only_bestmove(out), last.at(1).first) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Options, MultiPv,
    ::testing::Values(MultiPvCase{"ThreeLines", START, "3", "go depth 6", 3, {}},
                      MultiPvCase{"ThreeLinesTactical", ITALIAN, "3", "go depth 5", 3, {}},
                      // No more lines than legal moves: white has two, Kg1 and a4.
                      MultiPvCase{"MoreLinesThanMoves", "7k/8/8/8/8/P7/r7/7K w - - 0 1", "5", "go depth 5", 2, {}},
                      // The largest number is 16.
                      MultiPvCase{"AtMostSixteen", START, "99", "go depth 4", 16, {}},
                      MultiPvCase{"WithChosenMoves", START, "3", "go depth 5 searchmoves a2a3 h2h3 h7h6", 2,
                                  {"a2a3", "h2h3"}}),
    [](const ::testing::TestParamInfo<MultiPvCase>& info) { return std::string(info.param.name); });

// Each line searches again moves that the lines before it judged, with
// another window and with the table they filled, and the search's result
// depends on both. Here the first line held h7h8 to -408 while the root's
// table entry still held h7g6's -408 (white can go back to the root), and
// the third line took that bound from the table; the fourth line, searching
// h7h8 first with an open window and the root's entry at h7g7's -324,
// found -324 for it. No line may be shown above the line before it.
TEST(MultiPv, AFurtherLineIsNotShownAboveTheLineBefore) {
    const std::string fen = "8/4K2k/1pN5/1P6/8/8/8/8 b - - 2 114";
    const std::string out = multipv_search(fen, 4, "go depth 4");
    const auto per_depth = lines_per_depth(multipv_rows(out));
    ASSERT_EQ(per_depth.count(4), 1u) << out;
    const auto& lines = per_depth.at(4);
    ASSERT_EQ(lines.size(), 4u) << out;
    expect_best_first(per_depth, out);
    std::set<std::string> firsts;
    for (const auto& [number, row] : lines) firsts.insert(row.first);
    EXPECT_EQ(firsts.size(), 4u) << out;
    EXPECT_EQ(only_bestmove(out), lines.at(1).first) << out;
}

// Positions of every kind, from the tests of the rules and of the search:
// in every depth's block of four lines the scores never rise.
std::vector<std::string> sweep_positions() {
    std::vector<std::string> fens;
    for (const LegalityPosition& p : legality_positions) fens.emplace_back(p.fen);
    for (const char* fen : {START, ITALIAN, "8/4K2k/1pN5/1P6/8/8/8/8 b - - 2 114", "4k3/8/8/8/8/8/8/4K2q w - - 0 1",
                            "5k2/8/8/8/8/8/8/4K2R w K - 0 1", "k7/4P3/8/8/8/8/8/4K3 w - - 0 1",
                            "r3k3/8/8/8/8/8/8/1R2K3 b q - 0 1",
                            "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
                            "rnbqkbnr/pppp1ppp/8/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR b KQkq - 0 1",
                            "r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 11",
                            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"})
        fens.emplace_back(fen);
    return fens;
}

class MultiPvSweep : public ::testing::TestWithParam<std::string> {};

TEST_P(MultiPvSweep, NoLineIsShownAboveTheLineBefore) {
    const std::string out = multipv_search(GetParam(), 4, "go depth 6");
    const auto per_depth = lines_per_depth(multipv_rows(out));
    // A single legal move is played without a shown iteration.
    referee_start(GetParam());
    EXPECT_EQ(per_depth.empty(), referee_legal_moves().size() < 2) << out;
    expect_best_first(per_depth, out);
}

INSTANTIATE_TEST_SUITE_P(Positions, MultiPvSweep, ::testing::ValuesIn(sweep_positions()));

// The moves a line may choose: those legal at the root that no line before
// it chose.
std::vector<std::string> moves_left(const std::string& fen, const std::map<int, PvRow>& lines, int line) {
    referee_start(fen);
    std::vector<std::string> left;
    for (const auto& move : referee_legal_moves()) {
        bool chosen = false;
        for (const auto& [number, row] : lines)
            if (number < line && row.first == move) chosen = true;
        if (!chosen) left.push_back(move);
    }
    return left;
}

// The score of each search's last thinking line at the depth it was asked.
std::vector<int> final_scores(const std::string& out, const std::vector<int>& depths) {
    std::vector<int> scores;
    int score = -1000000;
    for (const auto& line : lines_starting(out, "")) {
        std::smatch m;
        if (std::regex_match(line, m, UCI_ROW) && scores.size() < depths.size() &&
            std::stoi(m[1]) == depths[scores.size()])
            score = comparable_score(m[2], std::stoi(m[3]));
        if (line.rfind("bestmove ", 0) == 0) {
            scores.push_back(score);
            score = -1000000;
        }
    }
    return scores;
}

// Without the table and the null move a search's result does not depend on
// its window or on what was searched before: each further line's score is
// then exactly that of a search of the root limited to the moves it may
// choose. (With them, the two agree for most lines, not for all.)
TEST(MultiPv, WithoutTableAndNullMoveAFurtherLineIsTheSearchOfTheMovesLeft) {
    struct Case {
        const char* fen;
        int depth;
    };
    for (const Case& c : {Case{"8/4K2k/1pN5/1P6/8/8/8/8 b - - 2 114", 5}, Case{ITALIAN, 4},
                          Case{"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5}}) {
        TarvoDir dir;
        dir.set_key("use_ttable", "no");
        dir.set_key("use_null_move", "no");
        const std::string position = std::string("position fen ") + c.fen + "\n";
        const RunResult r = dir.run("uci\nsetoption name MultiPV value 4\n" + position + "go depth " +
                                    std::to_string(c.depth) + "\nquit\n");
        const auto per_depth = lines_per_depth(multipv_rows(after_uciok(r.out)));
        std::string searches;
        std::vector<int> depths;
        std::vector<int> expected;
        for (const auto& [depth, lines] : per_depth)
            for (const auto& [number, row] : lines) {
                const auto left = moves_left(c.fen, lines, number);
                // One move to search is a single reply, searched to depth 1 only.
                if (number == 1 || left.size() < 2) continue;
                searches += position + "go depth " + std::to_string(depth) + " searchmoves";
                for (const auto& move : left) searches += " " + move;
                searches += "\n";
                depths.push_back(depth);
                expected.push_back(row.score);
            }
        ASSERT_GE(expected.size(), 3u) << r.out;
        const RunResult fresh = dir.run("uci\n" + searches + "quit\n");
        EXPECT_EQ(final_scores(after_uciok(fresh.out), depths), expected) << c.fen << "\n" << r.out << fresh.out;
    }
}

// At 1, the option changes nothing: the same lines, node for node.
TEST(MultiPv, OneLineIsTheSearchWithoutTheOption) {
    TarvoDir dir;
    const std::string search = std::string("position fen ") + ITALIAN + "\ngo depth 6\n";
    const auto rows = [&](const std::string& options) {
        const RunResult r = dir.run("uci\n" + options + search + "quit\n");
        std::vector<std::string> kept;
        for (const Row& row : split_thinking(after_uciok(r.out), true).rows)
            kept.push_back(std::to_string(row.depth) + " " + row.score + " " + std::to_string(row.nodes) + " " +
                           std::to_string(row.fill) + " " + row.line);
        kept.push_back(only_bestmove(r.out));
        return kept;
    };
    const auto plain = rows("");
    ASSERT_GT(plain.size(), 1u);
    EXPECT_EQ(rows("setoption name MultiPV value 1\n"), plain);
    EXPECT_EQ(rows("setoption name MultiPV value 0\n"), plain);
}

// ---------------------------------------------------------------------------
// go searchmoves: only the legal moves listed are searched.

struct SearchMovesCase {
    const char* name;
    const char* go;
    std::set<std::string> allowed;  // empty: every legal move
};

class SearchMoves : public ::testing::TestWithParam<SearchMovesCase> {};

TEST_P(SearchMoves, LimitTheRootMoves) {
    const SearchMovesCase& c = GetParam();
    TarvoDir dir;
    const RunResult r = dir.run(std::string("uci\nposition fen ") + ITALIAN + "\n" + c.go + "\nquit\n");
    const std::string out = after_uciok(r.out);
    const std::string best = only_bestmove(out);
    EXPECT_TRUE(legal_after(ITALIAN, {}, best)) << out;
    // One move to search is a single reply: its one iteration shows no line.
    const Thinking t = split_thinking(out, true);
    EXPECT_EQ(t.rows.empty(), c.allowed.size() == 1) << out;
    std::set<std::string> firsts;
    for (const Row& row : t.rows) firsts.insert(first_move(row.line));
    if (c.allowed.empty()) return;
    EXPECT_TRUE(c.allowed.count(best)) << best;
    for (const auto& f : firsts) EXPECT_TRUE(c.allowed.count(f)) << f << "\n" << out;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SearchMoves,
    ::testing::Values(SearchMovesCase{"TwoMoves", "go depth 5 searchmoves a2a3 h2h3", {"a2a3", "h2h3"}},
                      // Moves that are not legal here (a black move, nonsense) are passed over.
                      SearchMovesCase{"WithIllegalMoves", "go searchmoves a7a6 b1a3 zz9 e1g1 depth 4", {"b1a3", "e1g1"}},
                      SearchMovesCase{"OneMove", "go wtime 60000 btime 60000 searchmoves d2d3", {"d2d3"}},
                      // None legal: every move, as without the list.
                      SearchMovesCase{"NoneLegal", "go depth 4 searchmoves e7e5 a1a8", {}}),
    [](const ::testing::TestParamInfo<SearchMovesCase>& info) { return std::string(info.param.name); });

// The table keeps what an earlier, deeper search of the same position found
// for its root: the lines shown, rebuilt from the table, still begin with
// the chosen moves.
TEST(SearchMoves, EveryLineBeginsWithAChosenMoveAfterADeeperSearch) {
    TarvoDir dir;
    const RunResult r = dir.run(std::string("uci\nposition fen ") + ITALIAN + "\ngo depth 7\nposition fen " + ITALIAN +
                                "\ngo depth 6 searchmoves a2a3 h2h3\nquit\n");
    const std::string out = after_uciok(r.out);
    const std::string second = out.substr(out.find("bestmove ") + 9);
    const Thinking t = split_thinking(second.substr(second.find('\n') + 1), true);
    ASSERT_FALSE(t.rows.empty()) << out;
    for (const Row& row : t.rows) {
        const std::string f = first_move(row.line);
        EXPECT_TRUE(f == "a2a3" || f == "h2h3") << row.line << "\n" << out;
    }
}

// With chosen moves the engine searches: the book is not asked.
TEST(SearchMoves, SkipTheBook) {
    TarvoDir dir;
    dir.use_white_book("e2e4 e7e5\n");
    const RunResult r =
        dir.run("uci\nposition startpos\ngo depth 3 searchmoves d2d4 g1f3\nposition startpos\ngo depth 3\nquit\n");
    const auto best = lines_starting(after_uciok(r.out), "bestmove ");
    ASSERT_EQ(best.size(), 2u) << r.out;
    EXPECT_TRUE(best[0] == "bestmove d2d4" || best[0] == "bestmove g1f3") << best[0];
    EXPECT_EQ(best[1], "bestmove e2e4");
    EXPECT_EQ(lines_starting(r.out, "info string Openings book line").size(), 1u) << r.out;
}

// ---------------------------------------------------------------------------
// Clear Hash: the table alone is cleared, so a repeated search counts its
// nodes and fills its table as the first did.

TEST(ClearHash, ARepeatedSearchStartsFromAnEmptyTable) {
    TarvoDir dir;
    const std::string search = std::string("position fen ") + ITALIAN + "\ngo depth 6\n";
    const auto rows_of = [](const std::string& out) {
        std::vector<std::string> kept;
        for (const Row& row : split_thinking(out, true).rows)
            kept.push_back(std::to_string(row.depth) + " " + std::to_string(row.nodes) + " " + std::to_string(row.fill));
        return kept;
    };
    const auto searches = [&](const std::string& between) {
        const RunResult r = dir.run("uci\n" + search + between + search + "quit\n");
        const std::string out = after_uciok(r.out);
        const size_t cut = out.find("bestmove ");
        return std::make_pair(rows_of(out.substr(0, cut)), rows_of(out.substr(out.find('\n', cut))));
    };
    const auto [first, again] = searches("");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, again) << "the second search found nothing in the table";
    const auto [before, cleared] = searches("setoption name Clear Hash\n");
    EXPECT_EQ(before, first);
    EXPECT_EQ(cleared, first);
}

// ---------------------------------------------------------------------------
// make install: the installed program, started from a folder of its own,
// finds its configuration, help file and books.

class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        prefix = work.path() + "/prefix";
        const std::string command = std::string("\"") + TARVO_CMAKE + "\" --install \"" + TARVO_BUILD_DIR +
                                    "\" --prefix \"" + prefix + "\" >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_TRUE(fs::exists(prefix + "/bin/tarvo"));
        // A folder with nothing of the engine's in it.
        fs::create_directory(work.path() + "/elsewhere");
        // The user's home and state folders, the test's own.
        fs::create_directory(work.path() + "/home");
        environment = "HOME='" + work.path() + "/home' XDG_STATE_HOME='" + work.path() + "/state'";
    }
    // Runs the installed program in the empty folder.
    RunResult run(const std::string& input) {
        write(work.path() + "/elsewhere/.stdin", input);
        const std::string command = "cd \"" + work.path() + "/elsewhere\" && env -u XDG_STATE_HOME " +
                                    environment + " \"" + prefix + "/bin/tarvo\" <.stdin >.stdout 2>/dev/null";
        RunResult r;
        r.status = WEXITSTATUS(std::system(command.c_str()));
        r.out = work.read_file("elsewhere/.stdout");
        return r;
    }
    static void write(const std::string& path, const std::string& text) {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    TarvoDir work;
    std::string prefix;
    // Variables given to the program (and XDG_STATE_HOME taken away first).
    std::string environment;
};

TEST_F(Installed, FindsItsFilesFromAnyFolder) {
    const RunResult r = run("uci\nposition startpos\ngo wtime 60000 btime 60000\nhelp\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("can't open"), std::string::npos) << r.out;
    // The shipped configuration: the table of 64 MB and the book.
    EXPECT_NE(r.out.find("option name Hash type spin default 64 min 4 max 32768\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("info string Openings book line ("), std::string::npos) << r.out;
    const std::string best = only_bestmove(r.out);
    EXPECT_TRUE(legal_after(START, {}, best)) << r.out;
    EXPECT_NE(r.out.find("\n   Moves are typed in coordinate notation"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(work.path() + "/elsewhere/log"));
}

// A log folder beside the installed data takes the log when the working
// directory has none; the program says where it goes.
TEST_F(Installed, WritesItsLogInTheDataFolderWhenTheWorkingDirectoryHasNone) {
    const std::string data = prefix + "/share/tarvo/";
    fs::create_directory(data + "log");
    std::string config = work.read_file("prefix/share/tarvo/etc/config_file.txt");
    config = std::regex_replace(config, std::regex("\nuse_log no\n"), "\nuse_log yes\n");
    write(data + "etc/config_file.txt", config);
    const RunResult r = run("quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("\n   Tarvo writes its log and diagnostic files in " + data + "log\n", 0), 0u) << r.out;
    EXPECT_NE(work.read_file("prefix/share/tarvo/log/log_file.txt").find("Input  : quit"), std::string::npos);
}

// The saved games file of the configuration ("log/games_played.pgn") is in
// the log folder, wherever that is; a tree walk without a file names none.
struct LogFolderCase {
    const char* name;
    bool working_log;  // the working directory has a log/ folder of its own
    bool shipped_config;  // else no configuration file at all (the built-in default)
    const char* games;  // where the game is saved, below the test's folder
};
void PrintTo(const LogFolderCase& c, std::ostream* os) { *os << c.name; }

class InstalledLogFolder : public Installed, public ::testing::WithParamInterface<LogFolderCase> {};

TEST_P(InstalledLogFolder, TakesTheSavedGames) {
    const LogFolderCase& c = GetParam();
    const std::string data = prefix + "/share/tarvo/";
    fs::create_directory(data + "log");
    if (c.working_log) fs::create_directory(work.path() + "/elsewhere/log");
    if (!c.shipped_config) fs::remove(data + "etc/config_file.txt");
    const RunResult r = run("no board\ntree n 2\nforce\ne4\nsavegame\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string games = work.path() + "/" + c.games;
    const std::string shown = c.working_log ? "log/games_played.pgn" : games;
    EXPECT_NE(r.out.find("\n   Tarvo saved the game in file " + shown + ".\n"), std::string::npos) << r.out;
    EXPECT_NE(work.read_file(c.games).find("\n1. e4 *\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("writes its log and diagnostic files"), std::string::npos) << r.out;
}

const LogFolderCase LOG_FOLDER_CASES[] = {
    {"DataFolderLog", false, true, "prefix/share/tarvo/log/games_played.pgn"},
    {"DataFolderLogWithoutConfiguration", false, false, "prefix/share/tarvo/log/games_played.pgn"},
    {"WorkingDirectoryLog", true, true, "elsewhere/log/games_played.pgn"},
};
INSTANTIATE_TEST_SUITE_P(Installed, InstalledLogFolder, ::testing::ValuesIn(LOG_FOLDER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a log folder in the working directory or beside the data, the
// installed program writes its log, diagnostic files and saved games in a
// folder of its user, created when first needed, and says once where.
struct UserFolderCase {
    const char* name;
    const char* state_home;  // XDG_STATE_HOME below the test's folder; nullptr: not set
    const char* folder;      // the user's folder, below the test's folder
};
void PrintTo(const UserFolderCase& c, std::ostream* os) { *os << c.name; }

class InstalledUserFolder : public Installed, public ::testing::WithParamInterface<UserFolderCase> {
protected:
    void SetUp() override {
        Installed::SetUp();
        const UserFolderCase& c = GetParam();
        environment = "HOME='" + work.path() + "/home'";
        if (c.state_home)
            environment += std::string(" XDG_STATE_HOME='") + (c.state_home[0] == '/' ? work.path() : "") +
                           c.state_home + "'";
        folder = work.path() + "/" + c.folder;
    }
    std::string folder;
};

TEST_P(InstalledUserFolder, TakesTheLogTheDiagnosticsAndTheSavedGames) {
    const std::string notice = "\n   Tarvo writes its log, diagnostic files and saved games in " + folder + "\n";
    // Nothing written, nothing created.
    RunResult r = run("no board\ntree n 2\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("writes its"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(folder));

    r = run("no board\nforce\ne4\nsavegame\ntree y 2\ndump\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("can't"), std::string::npos) << r.out;
    const size_t said = r.out.find(notice);
    ASSERT_NE(said, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(notice, said + 1), std::string::npos) << "said twice";
    EXPECT_NE(r.out.find(notice + "\n   Tarvo saved the game in file " + folder + "/games_played.pgn.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n   To see the generated tree, see the file : " + folder + "/tree_file.txt\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n   Data are written in " + folder + "/dump_file.txt (1).\n"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_NE(work.read_file(std::string(GetParam().folder) + "/games_played.pgn").find("\n1. e4 *\n"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(folder + "/tree_file.txt"));
    EXPECT_TRUE(fs::exists(folder + "/dump_file.txt"));
    EXPECT_FALSE(fs::exists(work.path() + "/elsewhere/log"));

    // The log too, said at start-up, once.
    const std::string data = prefix + "/share/tarvo/";
    std::string config = work.read_file("prefix/share/tarvo/etc/config_file.txt");
    config = std::regex_replace(config, std::regex("\nuse_log no\n"), "\nuse_log yes\n");
    write(data + "etc/config_file.txt", config);
    r = run("no board\nforce\ne4\nsavegame\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(notice, 0), 0u) << r.out;
    EXPECT_EQ(r.out.find(notice, 1), std::string::npos) << "said twice";
    EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
    EXPECT_NE(work.read_file(std::string(GetParam().folder) + "/log_file.txt").find("Input  : savegame"),
              std::string::npos);
}

const UserFolderCase USER_FOLDER_CASES[] = {
    {"StateHome", "/state", "state/tarvo"},
    {"StateHomeBelowFoldersToMake", "/new/state", "new/state/tarvo"},
    {"HomeWithoutStateHome", nullptr, "home/.local/state/tarvo"},
    {"EmptyStateHome", "", "home/.local/state/tarvo"},
    {"RelativeStateHomeIsIgnored", "state", "home/.local/state/tarvo"},
};
INSTANTIATE_TEST_SUITE_P(Installed, InstalledUserFolder, ::testing::ValuesIn(USER_FOLDER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A state folder that cannot be had (a file on its way, a path with no room
// for the names of the files below it) is no folder for the program: the
// log is off, as without any folder, and the program goes on.
TEST_F(Installed, AStateFolderThatCannotBeHadLeavesTheLogOff) {
    write(work.path() + "/afile", "not a folder\n");
    const std::string data = prefix + "/share/tarvo/";
    std::string config = work.read_file("prefix/share/tarvo/etc/config_file.txt");
    config = std::regex_replace(config, std::regex("\nuse_log no\n"), "\nuse_log yes\n");
    write(data + "etc/config_file.txt", config);
    for (const std::string& state : {work.path() + "/afile", work.path() + "/" + std::string(4000, 'x')}) {
        environment = "HOME='" + work.path() + "/home' XDG_STATE_HOME='" + state + "'";
        const RunResult r = run("no board\nforce\ne4\nquit\n");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("WARNING : Tarvo has no log folder"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("writes its"), std::string::npos) << r.out;
    }
}

// The help and configuration files that are neither in the working
// directory nor in the data folder: the errors name the installed paths.
TEST_F(Installed, NamesTheInstalledPathsItTried) {
    const std::string data = prefix + "/share/tarvo/";
    fs::remove(data + "etc/help_file.txt");
    fs::remove(data + "etc/config_file.txt");
    const RunResult r = run("help\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("\n   WARNING : Tarvo can't open the config file " + data + "etc/config_file.txt\n", 0), 0u)
        << r.out;
    EXPECT_NE(r.out.find("   ERROR : Tarvo can't open the help file " + data + "etc/help_file.txt !\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
