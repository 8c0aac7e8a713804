// The search seen from outside: thinking lines in both modes, mates, the
// single reply, the draws found at the root, the positions decided before
// the engine's move, the fixed-depth search test, the search switches and
// the evaluation printouts.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console_text.h"
#include "tarvo_runner.h"
#include "transcript.h"

namespace {

// The engine's answer to "uci" ends with this line. Cutting the output after it leaves only what
// the position and "go" commands print, so tests can compare that text exactly.
const std::string UCI_HEADER_END = "uciok\n";

// Cuts at the first occurrence, so any later prompt stays in the returned text. A missing marker
// gives an empty string instead of an exception, and the comparison that follows in the test then
// fails.
std::string after(const std::string& out, const std::string& marker) {
    const size_t at = out.find(marker);
    return at == std::string::npos ? std::string() : out.substr(at + marker.size());
}

// Base for the tests that let the engine choose a move. The keys are written to the directory
// before the program starts, so a test must set what it needs before it calls uci_go or
// console_play.
class SearchRun : public testing::Test {
protected:
    // Three iterations keep the runs short, and a minimum of 1 makes the first iteration print
    // too. Tests that need another range call depths again.
    SearchRun() { depths(1, 3); }
    // A later call replaces the range for the runs that follow.
    // SingleReplyStopsAfterTheFirstIteration relies on this when it goes from 1..5 to 4..5 between
    // two runs.
    void depths(int min_depth, int max_depth) {
        dir.set_key("min_iterative_depth", std::to_string(min_depth));
        dir.set_key("max_iterative_depth", std::to_string(max_depth));
    }
    // A UCI session: "uci", the position, one "go" with both clocks at 300 s.
    Thinking uci_go(const std::string& position) {
        // "quit" is sent right behind "go" without waiting for an answer. The tests still expect
        // every iteration and the bestmove line, so the engine has to finish the search before it
        // obeys "quit".
        const RunResult r = dir.run("uci\n" + position + "\ngo wtime 300000 btime 300000\nquit\n");
        EXPECT_EQ(r.status, 0);
        // The flag selects the row format: true for UCI lines, false for console rows. What is not
        // a thinking row ends up in rest, in printed order.
        return split_thinking(after(r.out, UCI_HEADER_END), true);
    }
    // A console session from a configured start position: "play" makes the
    // engine move for the side to move.
    Thinking console_play(const std::string& fen) {
        // Both keys stay set for later runs in the same directory. A uci_go afterwards is not
        // disturbed, because it sends its own position. Without the board, rest holds only the
        // messages around the search.
        dir.set_key("start_position", fen);
        dir.set_key("show_board", "no");
        const RunResult r = dir.run("play\nquit\n");
        EXPECT_EQ(r.status, 0);
        return split_thinking(after(r.out, PROMPT), false);
    }
    // googletest builds a new fixture object for each test, so keys set through this member in one
    // test do not carry over to the next one.
    TarvoDir dir;
};

// The rook goes to a8, and the black king on g8 is shut in by its own pawns on f7, g7 and h7.
constexpr const char* MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
// After b8-a8 the rook mates at once on h8, so Black holds out longer with b8-c8. Then h1-d1
// leaves only c8-b8, and d1-d8 is mate: four half-moves in all.
constexpr const char* MATED_IN_TWO = "1k6/8/1K6/8/8/8/8/7R b - - 0 1";
// The king on a1 is in check from c1, and a2 and b1 are covered by the rooks. Taking the
// unprotected rook on b2 is the only legal move.
constexpr const char* SINGLE_REPLY = "k7/8/8/8/8/8/1r6/K1r5 w - - 0 1";
// The queen covers g8, g7 and h7 but does not attack h8, so Black has no move and is not in check.
constexpr const char* BLACK_STALEMATED = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
constexpr const char* BLACK_MATED = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
// The halfmove clock in the fifth field is 100, that is fifty moves by each side, so the draw
// already stands before the engine moves.
constexpr const char* FIFTY_MOVES = "4k3/8/8/8/8/8/8/R3K3 w - - 100 80";

// Checks how rows relate to each other rather than fixed scores or counts. The depth may stay or
// rise by one, so a skipped iteration fails, and the node count must not fall, because it runs on
// across iterations instead of restarting.
TEST_F(SearchRun, UciThinkingLinesAfterEachNewBestMoveAndEachIteration) {
    const Thinking t = uci_go("position startpos");
    ASSERT_GE(t.rows.size(), 3u);
    int depth = 1;
    long long nodes = 0;
    for (const Row& r : t.rows) {
        EXPECT_TRUE(r.depth == depth || r.depth == depth + 1) << r.depth;
        depth = r.depth;
        EXPECT_GE(r.nodes, nodes);
        nodes = r.nodes;
        EXPECT_EQ(r.fill % 10, 0);  // per mille, from a whole percentage
        EXPECT_EQ(r.score.substr(0, 3), "cp ");
        EXPECT_FALSE(r.line.empty());
    }
    EXPECT_EQ(t.rows.front().depth, 1);
    EXPECT_EQ(t.rows.back().depth, 3);
    // The whole remaining text is compared, so any extra line fails the test. The move played has
    // to be the first move of the last printed line.
    EXPECT_EQ(t.rest, "info string Tarvo is in the opening.\n"
                      "info string Time for move : 4.0 s (base time 5.0)\n"
                      "bestmove " + first_move(t.rows.back().line) + "\n");
}

TEST_F(SearchRun, NoThinkingLineBelowTheMinimumDepth) {
    depths(3, 3);
    const Thinking t = uci_go("position startpos");
    ASSERT_FALSE(t.rows.empty());
    for (const Row& r : t.rows) EXPECT_EQ(r.depth, 3);
}

// Entering a move makes the engine reply without a "play" command. The search therefore runs for
// Black after e2e4.
TEST_F(SearchRun, ConsoleRowsAndTheTimingLine) {
    dir.set_key("show_board", "no");
    const RunResult r = dir.run("e2e4\nquit\n");
    EXPECT_EQ(r.status, 0);
    const Thinking t = split_thinking(after(r.out, PROMPT), false);
    ASSERT_GE(t.rows.size(), 3u);
    EXPECT_EQ(t.rows.front().depth, 1);
    EXPECT_EQ(t.rows.back().depth, 3);
    for (const Row& row : t.rows) EXPECT_NE(row.score[0], 'M');
    const std::string played = first_move(t.rows.back().line);
    const std::string head = "\n   Tarvo is in the opening.\n\n";
    ASSERT_EQ(t.rest.substr(0, head.size()), head);
    // The marker contains the move from the last row. If the engine played a different one, tail
    // would be empty and the regular expression below could not match.
    const std::string tail = after(t.rest, "\n   Tarvo plays " + played + "\n\n   Elapsed time ");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(tail, m, std::regex("^\\d+\\.\\d - Nodes (\\d+) \\((\\d+) nps\\)\n")));
    // The total in the timing line equals the count in the last row, so no node may be counted
    // after that row is printed.
    EXPECT_EQ(std::stoll(m[1]), t.rows.back().nodes);
}

TEST_F(SearchRun, MateInOneInUci) {
    // All three iterations are expected although depth 1 already finds the mate: a mate score does
    // not end the deepening early.
    const Thinking t = uci_go(std::string("position fen ") + MATE_IN_ONE);
    // Earlier root moves may print first; each iteration ends on the mate.
    ASSERT_EQ(last_row_per_depth(t).size(), 3u);
    for (const Row& r : last_row_per_depth(t)) {
        EXPECT_EQ(r.score, "mate 1");
        EXPECT_EQ(r.line, "a1a8 ");
    }
    // The result line comes after bestmove here, because the game is over only once a1a8 has been
    // played. In the root draw tests the order is the reverse.
    EXPECT_EQ(t.rest, "info string Tarvo is in the end of game.\n"
                      "info string Time for move : 4.0 s (base time 5.0)\n"
                      "bestmove a1a8\n"
                      "info string 1-0 (white mates)\n");
}

TEST_F(SearchRun, MateInOneInConsole) {
    const Thinking t = console_play(MATE_IN_ONE);
    ASSERT_EQ(last_row_per_depth(t).size(), 3u);
    // Console scores are padded to five characters, hence the blanks after "M1".
    for (const Row& r : last_row_per_depth(t)) EXPECT_EQ(r.score, "M1   ");
    const std::string head = "\n   Tarvo is in the end of game.\n\n";
    EXPECT_EQ(t.rest.substr(0, head.size()), head);
    const std::string tail = after(t.rest, "\n   Tarvo plays a1a8\n\n   Elapsed time ");
    // The result is followed by a new prompt. The last newline comes after that prompt, when the
    // session ends on "quit".
    EXPECT_NE(tail.find(" nps)\n\n   1-0 (white mates)\n" + PROMPT + "\n"), std::string::npos) << t.rest;
}

TEST_F(SearchRun, MatedInTwoInBothModes) {
    // The mate takes four half-moves, more than the fixture's three iterations, so the range is
    // raised to 5.
    depths(1, 5);
    const Thinking uci = uci_go(std::string("position fen ") + MATED_IN_TWO);
    ASSERT_FALSE(uci.rows.empty());
    EXPECT_EQ(uci.rows.back().depth, 5);
    EXPECT_EQ(uci.rows.back().score, "mate -2");
    // Each move in the line takes five characters, four for the squares and one blank. Twenty
    // characters are thus the four half-moves up to the mate, and the line must not run on to fill
    // depth 5.
    EXPECT_EQ(uci.rows.back().line.size(), 4u * 5);
    const Thinking console = console_play(MATED_IN_TWO);
    ASSERT_FALSE(console.rows.empty());
    EXPECT_EQ(console.rows.back().score, "M-2  ");
}

TEST_F(SearchRun, SingleReplyStopsAfterTheFirstIteration) {
    depths(1, 5);
    const Thinking t = uci_go(std::string("position fen ") + SINGLE_REPLY);
    // One line for the new best move, one after the iteration.
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].depth, 1);
    EXPECT_EQ(t.rows[1].depth, 1);
    // The cut skips the game phase and time messages, so this compares just what follows them.
    EXPECT_EQ(after(t.rest, "(base time 5.0)\n"), "bestmove a1b2\n");
    // With the default minimum depth 4 nothing is printed.
    depths(4, 5);
    const Thinking quiet = uci_go(std::string("position fen ") + SINGLE_REPLY);
    EXPECT_TRUE(quiet.rows.empty());
    EXPECT_EQ(after(quiet.rest, "(base time 5.0)\n"), "bestmove a1b2\n");
}

// A draw found at the root: the result line, then, since a GUI ends the
// game itself and waits for a move, the search goes on and its move is played.
TEST_F(SearchRun, ThirdRepetitionAtTheRootIsAnnouncedThenTheSearchPlays) {
    // The knights go out and back twice. The starting position stands at the beginning, again
    // after 8 half-moves and for the third time after all 12.
    const Thinking t =
        uci_go("position startpos moves g1f3 g8f6 b1c3 b8c6 f3g1 f6g8 c3b1 c6b8 g1f3 g8f6 f3g1 f6g8");
    const std::vector<Row> rows = last_row_per_depth(t);
    ASSERT_EQ(rows.size(), 3u);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(rows[d].depth, d + 1);
        // A positive node count and a non-empty line at every depth show that the draw did not cut
        // the search short at the root.
        EXPECT_GT(rows[d].nodes, 0);
        EXPECT_NE(rows[d].line, "");
    }
    EXPECT_EQ(t.rest, "info string Tarvo is in the opening.\n"
                      "info string Time for move : 4.0 s (base time 5.0)\n"
                      "info string 1/2-1/2 (draw - 3 repetitions)\n"
                      "bestmove " + first_move(rows.back().line) + "\n");
}

TEST_F(SearchRun, FiftyMoveCounterAtTheRootIsAnnouncedThenTheSearchPlays) {
    // White is a rook up, so a score of 0 can come only from the draw rule and not from the
    // material.
    const Thinking t = uci_go(std::string("position fen ") + FIFTY_MOVES);
    ASSERT_FALSE(t.rows.empty());
    // The iteration's own score is 0 once the moves were searched.
    EXPECT_EQ(t.rows.back().score, "cp 0");
    EXPECT_GT(t.rows.back().nodes, 0);
    EXPECT_EQ(t.rest, "info string Tarvo is in the end of game.\n"
                      "info string Time for move : 4.0 s (base time 5.0)\n"
                      "info string 1/2-1/2 (draw - fifty move)\n"
                      "bestmove " + first_move(t.rows.back().line) + "\n");
}

// One position with no legal move and the texts expected for it. The name becomes part of the test
// name, so it may hold only letters, digits and underscores.
struct DecidedCase {
    const char* name;
    const char* fen;
    // Includes its own newline, since the tests append the next expected text directly to it.
    const char* result_line;
    const char* score;  // of the one line per iteration
};

// Inherits the run helpers and the depth range of SearchRun, so each position goes through both
// the UCI and the console test.
class DecidedBeforeTheMove : public SearchRun, public testing::WithParamInterface<DecidedCase> {};

// No legal move: the result, then the protocol's null move, which a GUI
// waiting for an answer accepts.
TEST_P(DecidedBeforeTheMove, UciAnnouncesTheResultAndTheNullMove) {
    const DecidedCase& c = GetParam();
    const Thinking t = uci_go(std::string("position fen ") + c.fen);
    // There is nothing to search, yet each of the three iterations still prints one row, with no
    // nodes and an empty line.
    ASSERT_EQ(t.rows.size(), 3u);
    for (const Row& r : t.rows) {
        EXPECT_EQ(r.score, c.score);
        EXPECT_EQ(r.nodes, 0);
        EXPECT_EQ(r.line, "");
    }
    EXPECT_EQ(t.rest, std::string("info string Tarvo is in the end of game.\n"
                                  "info string Time for move : 4.0 s (base time 5.0)\n"
                                  "info string ") +
                          c.result_line + "bestmove 0000\n");
}

TEST_P(DecidedBeforeTheMove, ConsoleAnnouncesTheResultAndPlaysNothing) {
    const DecidedCase& c = GetParam();
    depths(4, 3);  // no thinking rows: the whole answer is known
    const Thinking t = console_play(c.fen);
    EXPECT_TRUE(t.rows.empty());
    // The text goes straight from the result to the prompt: no "Tarvo plays" and no timing line.
    EXPECT_EQ(t.rest, std::string("\n   Tarvo is in the end of game.\n\n\n   ") + c.result_line + PROMPT + "\n");
}

// Mated at the root: 1 - 30000, shown as (-30000 - (1 - 30000)) / 2 = 0.
INSTANTIATE_TEST_SUITE_P(Positions, DecidedBeforeTheMove,
                         testing::Values(DecidedCase{"Stalemate", BLACK_STALEMATED,
                                                     "1/2-1/2 (draw - stalemate)\n", "cp 0"},
                                         DecidedCase{"Mated", BLACK_MATED, "1-0 (white mates)\n", "mate 0"}),
                         [](const testing::TestParamInfo<DecidedCase>& info) { return info.param.name; });

// The fixed-depth search test and the debugging switches.
class DebugCommands : public testing::Test {
protected:
    // Every call starts the program anew with the current keys, so commands given in one call have
    // no effect on the next. The input must end with a newline, because "quit" is appended
    // directly.
    std::string run_console(const std::string& input) {
        const RunResult r = dir.run(input + "quit\n");
        EXPECT_EQ(r.status, 0);
        return after(r.out, PROMPT);
    }
    TarvoDir dir;
};

TEST_F(DebugCommands, SearchTestUsage) {
    const std::string usage = "\n   S <1..30>\n";
    // Zero, a negative number, one above the limit and a missing number after the blank all lead
    // to the usage text. "S" without the blank is not taken as this command at all, as the next
    // check shows.
    for (const char* line : {"S 0", "S -3", "S 99", "S "}) {
        EXPECT_EQ(run_console(std::string(line) + "\n"), usage + PROMPT + "\n") << line;
    }
    EXPECT_EQ(run_console("S\n"), "\n   ERROR : Unknown input : S\n" + PROMPT + "\n");
    // The upper bound in the usage text follows this key, so 7 is now refused although it is below
    // 30.
    dir.set_key("max_iterative_depth", "6");
    EXPECT_EQ(run_console("S 7\n"), "\n   S <1..6>\n" + PROMPT + "\n");
}

// The depths 1 and 4 are those that "S 4" sets for its own run, not the configured ones. "Search
// on depth" is likewise shown as it stands during the test.
const std::string SETTINGS_S4 =
    "\n   Configuration of the program :\n"
    "     Captured moves       yes   Min iterative depth    1\n"
    "     Follow PV            yes   Max iterative depth    4\n"
    "     History heuristic    yes   Search on depth      yes\n"
    "     Killer moves         yes   Transposition table  yes\n"
    "     Null move algorithm  yes     4 MB for 131072 entries\n"
    "\n";

// The "config" printout with the default test configuration.
const std::string CONFIG_DEFAULT = config_text(ConfigView{});

TEST_F(DebugCommands, SearchTestPrintsBoardSettingsRowsAndTimeThenRestoresTheDepths) {
    dir.set_key("show_board", "no");  // the test draws the board all the same
    // "config" runs after the test in the same session, so its printout shows whether the
    // temporary depths were put back.
    const std::string out = run_console("S 4\nconfig\n");
    ASSERT_EQ(out.substr(0, start_board().size() + SETTINGS_S4.size()), start_board() + SETTINGS_S4);
    const Thinking t = split_thinking(out.substr(start_board().size() + SETTINGS_S4.size()), false);
    ASSERT_FALSE(t.rows.empty());
    EXPECT_EQ(t.rows.front().depth, 1);
    EXPECT_EQ(t.rows.back().depth, 4);
    std::smatch m;
    // In this grammar "." does not match a newline, so [^]* is used to capture the whole
    // multi-line "config" printout after the prompt.
    ASSERT_TRUE(std::regex_match(t.rest, m,
                                 std::regex("\n   Elapsed time \\d+\\.\\d - Nodes (\\d+) \\(\\d+ nps\\)\n" +
                                            std::string("\nTarvo -> ") + "([^]*)")));
    EXPECT_EQ(std::stoll(m[1]), t.rows.back().nodes);
    EXPECT_EQ(m[2].str(), CONFIG_DEFAULT + PROMPT + "\n");
}

TEST_F(DebugCommands, SearchTestOutputStaysOutOfTheLogUntilTheSettingsReturn) {
    dir.set_key("use_log", "yes");
    const std::string screen = run_console("S 3\ne\n");
    EXPECT_NE(screen.find("   Configuration of the program :\n"), std::string::npos);
    const std::string log = dir.read_file("log/log_file.txt");
    // The log repeats each command as an "Input" line. The text between the two echoes is what the
    // search test itself logged: the timing line and the prompt, without the settings and rows
    // that appeared on screen.
    const std::string between = after(log, "Input  : S 3\n");
    const std::string logged = between.substr(0, between.find("\nInput  : e\n"));
    EXPECT_TRUE(std::regex_match(logged, std::regex("\n   Elapsed time \\d+\\.\\d - Nodes \\d+ \\(\\d+ nps\\)\n" +
                                                    std::string("\nTarvo -> "))))
        << logged;
    // The next command is logged together with its answer, so logging is fully back by then.
    EXPECT_NE(log.find("\nInput  : e\n\n   Evaluation :  0.00\n"), std::string::npos);
}

// Without the table, a node of the quiescence search on the previous line
// that has no tactical move leaves the line: the nodes after it are ordered
// without the line's bonus. The fixed counts follow from that rule.
TEST_F(DebugCommands, SearchTestLeavesThePreviousLineAtAQuietLeaf) {
    dir.set_key("use_ttable", "no");
    dir.set_key("show_board", "no");
    const std::string out =
        run_console("position fen rnbqkbnr/pp1ppppp/8/2p5/4P3/2P5/PP1P1PPP/RNBQKBNR b KQkq - 0 2\nS 2\n");
    const Thinking t = split_thinking(out, false);
    // This must stop the test when it fails: with fewer than two rows, the index size() - 2 below
    // would wrap around.
    ASSERT_GE(t.rows.size(), 2u) << out;
    // The new best move of iteration 2, then the line after the iteration.
    for (const Row& r : {t.rows[t.rows.size() - 2], t.rows.back()}) {
        EXPECT_EQ(r.depth, 2);
        EXPECT_EQ(r.score, " 0.03");
        // The exact count depends on the order in which moves are tried. A change to move ordering
        // or pruning can alter it even when the score and the line stay the same.
        EXPECT_EQ(r.nodes, 194);
        EXPECT_EQ(r.line, "g8f6 d2d3 ");
    }
    EXPECT_NE(t.rest.find(" - Nodes 194 ("), std::string::npos) << t.rest;
}

// Compares two searches in one session and a third in a fresh process. Equal counts mean that
// nothing the first search leaves behind, such as table entries or history values, influences the
// second.
TEST_F(DebugCommands, SearchTestIsReproducible) {
    const std::string out = run_console("S 5\nS 5\n");
    // The expression needs a name of its own, because the iterator keeps a pointer to it and would
    // be left dangling by a temporary.
    const std::regex nodes_line("Nodes (\\d+) \\(");
    std::vector<long long> counts;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), nodes_line); it != std::sregex_iterator(); ++it)
        counts.push_back(std::stoll((*it)[1]));
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], counts[1]);
    const RunResult again = dir.run("S 5\nquit\n");
    EXPECT_NE(again.out.find("Nodes " + std::to_string(counts[0]) + " ("), std::string::npos);
}

// The on and off texts are pieces of the "config" printout, including the column padding, which
// differs between "yes" and "no".
struct SwitchCase {
    const char* command;
    const char* on;
    const char* off;
};

class SearchSwitch : public DebugCommands, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SearchSwitch, TogglesTheSetting) {
    const SwitchCase& c = GetParam();
    const std::string cmd = std::string(c.command) + "\n";
    const std::string once = run_console(cmd + "config\n");
    // The output after the first prompt starts with the next prompt, so nothing was printed in
    // between.
    EXPECT_EQ(once.substr(0, PROMPT.size()), PROMPT) << "the switch prints nothing";
    EXPECT_NE(once.find(c.off), std::string::npos);
    EXPECT_EQ(once.find(c.on), std::string::npos);
    // This is a new process that starts again from the configured "yes", so two toggles return to
    // "yes". If the first run had saved its change, the result here would be "no".
    const std::string twice = run_console(cmd + cmd + "config\n");
    EXPECT_NE(twice.find(c.on), std::string::npos);
}

// The T case spans two lines because the table size stands at the end of the line below. The off
// text ends right after "yes", which proves that the size is gone.
INSTANTIATE_TEST_SUITE_P(
    Letters, SearchSwitch,
    testing::Values(SwitchCase{"C", "     Captured moves       yes", "     Captured moves        no"},
                    SwitchCase{"H", "     History heuristic    yes", "     History heuristic     no"},
                    SwitchCase{"K", "     Killer moves         yes", "     Killer moves          no"},
                    SwitchCase{"N", "     Null move algorithm  yes", "     Null move algorithm   no"},
                    SwitchCase{"P", "     Follow PV            yes", "     Follow PV             no"},
                    SwitchCase{"T", "   Transposition table  yes\n     Null move algorithm  yes     4 MB",
                               "   Transposition table   no\n     Null move algorithm  yes\n"}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.command); });

// Starts with the table disabled, so the switch has to create one during the session. The size
// must match the configured default, and the second run then searches with a table made this way.
TEST_F(DebugCommands, TableSwitchedOnAllocatesATable) {
    dir.set_key("use_ttable", "no");
    const std::string out = run_console("config\nT\nconfig\n");
    EXPECT_NE(out.find("   Transposition table   no\n     Null move algorithm  yes\n"), std::string::npos);
    EXPECT_NE(out.find("   Transposition table  yes\n     Null move algorithm  yes     4 MB for 131072 entries\n"),
              std::string::npos);
    // A search can use it.
    const RunResult r = dir.run("T\nS 3\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Elapsed time"), std::string::npos);
}

TEST_F(DebugCommands, EvaluateAndEPrintTheSameLine) {
    // Both sides of the starting position mirror each other, so their values cancel to zero.
    const std::string line = "\n   Evaluation :  0.00\n";
    EXPECT_EQ(run_console("evaluate\n"), line + PROMPT + "\n");
    EXPECT_EQ(run_console("e\n"), line + PROMPT + "\n");
}

TEST_F(DebugCommands, MovesListsTheEvaluationFromWhitesSide) {
    // End game, white Ke1 and e2 against Ke8. Pawn: e2 100 - 4 -6 -6 -4 -8
    // + 6 x (-4) = 48, e3 104 - 24 + 24 = 104, e4 108 - 24 + 48 = 132; king
    // end table f2 2, f1 -2, d1 0, d2 2, e1 0. Numbered in generation order.
    dir.set_key("start_position", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    // Each value is the sum after the move, in pawns: e1-f2 gives 48 + 2 = 50, printed as 0.50,
    // and e1-f1 gives 48 - 2 = 46. The square e2 is missing from the king's moves because the pawn
    // stands there.
    EXPECT_EQ(run_console("moves\n"), "\n"
                                      "    1. e1-f2   0.50\n"
                                      "    2. e1-f1   0.46\n"
                                      "    3. e1-d1   0.48\n"
                                      "    4. e1-d2   0.50\n"
                                      "    5. e2-e3   1.04\n"
                                      "    6. e2-e4   1.32\n"
                                      "\n   Number of legal moves : 6\n" +
                                          PROMPT + "\n");
}

}  // namespace
