// The rules seen from the console: typed moves, the move listing, the perft
// tree and its file, the generator speed test, and the game capacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tarvo_runner.h"

namespace {

// The order counts as much as the moves: DepthTwoFile compares the whole tree file with it, and
// StartPositionListing expects b1c3 as number 1 and h2h4 as number 20.
const std::vector<std::string> WHITE_START_MOVES = {"b1c3", "b1a3", "g1h3", "g1f3", "a2a3", "a2a4", "b2b3",
                                                    "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
                                                    "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};
// No first move of white takes away or adds a reply, so DepthTwoFile expects this same block of
// twenty, in this order, under each of the white moves.
const std::vector<std::string> BLACK_START_REPLIES = {"a7a6", "a7a5", "b7b6", "b7b5", "c7c6", "c7c5", "d7d6",
                                                      "d7d5", "e7e6", "e7e5", "f7f6", "f7f5", "g7g6", "g7g5",
                                                      "h7h6", "h7h5", "b8c6", "b8a6", "g8h6", "g8f6"};

const std::string TREE_USAGE = "\n   tree <n|y> <1..7> (no file for depth > 4)\n";
const std::string TEST_USAGE = "\n   test <1..10>\n";
const std::string NOT_POSSIBLE = "\n   ERROR : This is not a possible move.\n";
const std::string NOT_LEGAL = "\n   ERROR : The move is not legal.\n";
const std::string TOO_LONG = "\n   ERROR : The game is too long, no more moves can be played.\n";

// The board diagram: ranks 8 to 1, eight letters each (blank for empty).
std::string board_text(const std::vector<std::string>& ranks, int halfmove, int ply, bool white_to_move) {
    // The separator opens the diagram and follows each rank, so it appears nine times.
    const std::string sep = "\n     |---+---+---+---+---+---+---+---|\n";
    std::string out = sep;
    for (int i = 0; i < 8; ++i) {
        const int rank = 8 - i;
        out += "   " + std::to_string(rank) + " |";
        // ranks must hold eight strings, index 0 being rank 8. A blank in the string gives an
        // empty square between its bars.
        for (char ch : ranks[static_cast<size_t>(i)]) out += std::string(" ") + ch + " |";
        if (rank == 3) out += " halfmove " + std::to_string(halfmove);
        if (rank == 2) out += " game_ply " + std::to_string(ply);
        if (rank == 1) out += white_to_move ? " WHITE to move" : " BLACK to move";
        out += sep;
    }
    return out + "       a   b   c   d   e   f   g   h\n";
}

// The progress dots of a tree walk that met count moves.
std::string progress(unsigned long long count, unsigned long long step) {
    std::string out;
    // One dot falls on each full multiple of step, so a remainder shows nothing: 420 moves with
    // step 64 reach k = 384 and give six dots. The step in the tests below is 8 to the power of
    // the depth.
    for (unsigned long long k = step; k <= count; k += step) {
        out += ".";
        // After 32 dots the line ends with the count in whole millions, cut down and not rounded:
        // with step 32768 the first line ends at 1048576 and shows 1.
        if (k % (32 * step) == 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, " %6d * 10^6\n   ", static_cast<int>(k / 1000000));
            out += buf;
        }
    }
    return out;
}

// What the engine answers to a line, between the prompts around it.
std::string console_answer(const std::string& line, const std::string& before = "") {
    // The lines in before set up the position and may print what they like, because only the text
    // between the last two prompts is returned. The answer itself must not contain the prompt
    // text.
    TarvoDir dir;
    const RunResult r = dir.run(before + line + "\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string head = startup_text() + PROMPT;
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    const size_t end = r.out.rfind(PROMPT);
    // The search starts one character before the last prompt, as rfind from end itself would find
    // that same prompt again.
    const size_t begin = r.out.rfind(PROMPT, end - 1) + PROMPT.size();
    return r.out.substr(begin, end - begin);
}

// The text with each "%.2f" seconds value replaced by "T".
std::string without_times(const std::string& text) {
    // The label in front is part of the match and comes back through $1, so move counts and other
    // numbers stay in the comparison: "generated in 0.03 s" becomes "generated in T s".
    static const std::regex seconds(R"((generated in |Elapsed time : )\d+\.\d\d)");
    return std::regex_replace(text, seconds, "$1T");
}

}  // namespace

// The drawing after e2e4 is compared in full, but the engine's choice of reply is left open. For
// the second drawing only its ply, the side to move and its last line are checked.
TEST(RulesConsole, TypedMoveDrawsTheBoardAndTheEngineReplies) {
    TarvoDir dir;
    dir.set_key("max_iterative_depth", "1");
    const RunResult r = dir.run("e2e4\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string after_e4 = board_text(
        {"rnbqkbnr", "pppppppp", "        ", "        ", "    P   ", "        ", "PPPP PPP", "RNBQKBNR"}, 0, 1, false);
    const std::string head = startup_text() + PROMPT + after_e4;
    ASSERT_EQ(r.out.substr(0, head.size()), head);
    // The reply is drawn too, before the next prompt.
    const std::string rest = r.out.substr(head.size());
    // The output has to end with the foot of the second diagram, one prompt and the line feed that
    // follows quit, so nothing may be printed after the reply's drawing.
    const std::string tail = "       a   b   c   d   e   f   g   h\n" + PROMPT + "\n";
    ASSERT_GE(rest.size(), tail.size());
    EXPECT_EQ(rest.substr(rest.size() - tail.size()), tail);
    EXPECT_NE(rest.find(" game_ply 2"), std::string::npos);
    EXPECT_NE(rest.find(" WHITE to move"), std::string::npos);
}

TEST(RulesConsole, RefusedTypedMoves) {
    struct Case {
        const char* line;
        const std::string& answer;
    };
    // Two answers are told apart. Text that can't be read as a coordinate move (capitals, a file
    // beyond h, a trailing blank, a wrong or extra letter) is not possible; well-formed text that
    // fits no legal move is not legal. So e2e4q is only illegal, since q is a promotion letter,
    // while e2e4x is not a move at all.
    const Case cases[] = {
        {"E2E4", NOT_POSSIBLE},  {"e2e5", NOT_LEGAL},     {"a1a1", NOT_LEGAL},    {"e2e4x", NOT_POSSIBLE},
        {"e2e4 ", NOT_POSSIBLE}, {"i2i4", NOT_POSSIBLE},  {"e7e8q", NOT_LEGAL},   {"e2e4qq", NOT_POSSIBLE},
        {"b1d2", NOT_LEGAL},     {"e2e4q", NOT_LEGAL},
    };
    std::string input, expected = startup_text();
    // The cases share one session, and the full output is compared at the end, so the answers must
    // come in this order with one prompt before each.
    for (const Case& c : cases) {
        input += std::string(c.line) + "\n";
        expected += PROMPT + c.answer;
    }
    TarvoDir dir;
    const RunResult r = dir.run(input + "quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected + PROMPT + "\n");
}

TEST(RulesConsole, TypedMoveInUciModeIsPlayedWithoutAnswer) {
    TarvoDir dir;
    const RunResult r = dir.run("uci\ne2e4\nhhistory\nquit\n");
    EXPECT_EQ(r.status, 0);
    const size_t ok = r.out.find("uciok\n");
    ASSERT_NE(ok, std::string::npos);
    // The 6 skips "uciok\n" itself, so that the match below covers everything printed after it.
    const std::string after = r.out.substr(ok + 6);
    // Entry 0 is the start position and entry 1 the position after e2e4. As the whole remainder
    // has to match, a third entry, a drawing or a prompt would fail the test: the move was played,
    // and the engine did not answer it with one of its own.
    const std::regex history(
        "\n   History of hash values for all positions :\n\n"
        "   h_position_history\\[ 0\\] [ 0-9a-f]{16}\n"
        "   h_position_history\\[ 1\\] [ 0-9a-f]{16}\n");
    EXPECT_TRUE(std::regex_match(after, history)) << after;
}

TEST(RulesTree, DepthOneWritesNoFile) {
    TarvoDir dir;
    const RunResult r = dir.run("tree n 1\nquit\n");
    EXPECT_EQ(r.status, 0);
    // Twenty moves with a dot at 8 and at 16 make the two dots; the last four moves show nothing.
    EXPECT_EQ(without_times(r.out), startup_text() + PROMPT +
                                        "\n   Each point all 8 moves, a line for 256 moves\n\n   ..\n\n"
                                        "   20 legal moves were generated in T s\n" +
                                        PROMPT + "\n");
    EXPECT_FALSE(dir.exists("log/tree_file.txt"));
}

TEST(RulesTree, DepthTwoFile) {
    TarvoDir dir;
    const RunResult r = dir.run("tree y 2\nquit\n");
    EXPECT_EQ(r.status, 0);
    // The count takes in the moves of both levels, 20 + 400 = 420, not just the 400 at the last
    // one.
    EXPECT_EQ(without_times(r.out), startup_text() + PROMPT + "\n   Each point all 64 moves, a line for 2048 moves\n\n   " +
                                        progress(420, 64) + "\n\n   420 legal moves were generated in T s\n" +
                                        "\n   To see the generated tree, see the file : log/tree_file.txt\n" + PROMPT +
                                        "\n");
    std::string expected;
    // The file is written depth first: a white move, then its twenty replies indented further,
    // then the next white move.
    for (const std::string& w : WHITE_START_MOVES) {
        expected += "         " + w + "\n";
        for (const std::string& b : BLACK_START_REPLIES) expected += "            " + b + "\n";
    }
    EXPECT_EQ(dir.read_file("log/tree_file.txt"), expected);
}

// Depth 1 fails only when the file is closed, depth 2 already during the
// walk: either way the count stands, the error names the file and the
// closing message is not printed.
TEST(RulesTree, FileCannotBeWritten) {
    TarvoDir dir;
    // On Linux /dev/full can be opened, but writing to it fails as on a full disk, so the failure
    // comes after a successful open.
    dir.link("log/tree_file.txt", "/dev/full");
    // The b at the end shows that the engine still takes commands and that both walks left the
    // start position in place.
    const RunResult r = dir.run("tree y 1\ntree y 2\nb\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string error = "\n   ERROR : Tarvo can't write the tree file !\n           (log/tree_file.txt )\n";
    EXPECT_EQ(without_times(r.out), startup_text() + PROMPT + "\n   Each point all 8 moves, a line for 256 moves\n\n   " +
                                        progress(20, 8) + "\n\n   20 legal moves were generated in T s\n" + error +
                                        PROMPT + "\n   Each point all 64 moves, a line for 2048 moves\n\n   " +
                                        progress(420, 64) + "\n\n   420 legal moves were generated in T s\n" + error +
                                        PROMPT + start_board() + PROMPT + "\n");
}

// Without a log folder the file cannot be opened: the error names it, the
// walk counts all the same, and no message points to a file that is not
// there.
TEST(RulesTree, FileCannotBeOpened) {
    TarvoDir dir;
    dir.remove("log");
    const RunResult r = dir.run("tree y 1\nquit\n");
    EXPECT_EQ(r.status, 0);
    // An open error is printed before the walk begins, whereas the write error in the test above
    // follows the count.
    EXPECT_EQ(without_times(r.out), startup_text() + PROMPT +
                                        "\n   ERROR : Tarvo can't open the tree file !\n           (log/tree_file.txt )\n" +
                                        "\n   Each point all 8 moves, a line for 256 moves\n\n   " + progress(20, 8) +
                                        "\n\n   20 legal moves were generated in T s\n" + PROMPT + "\n");
    // The engine must not create the missing folder either.
    EXPECT_FALSE(dir.exists("log"));
}

TEST(RulesTree, DepthFiveCountsWithoutFile) {
    // 20 + 400 + 8902 + 197281 + 4865609 moves met on the way.
    const unsigned long long total = 5072212;
    // 5072212 / 32768 gives 154 dots: four full lines, ending in 1, 2, 3 and 4 million, and 26
    // dots on the fifth.
    const std::string expected = "\n   Each point all 32768 moves, a line for 1048576 moves\n\n   " +
                                 progress(total, 32768) + "\n\n   5072212 legal moves were generated in T s\n";
    TarvoDir dir;
    const RunResult r = dir.run("tree y 5\ntree n 5\nquit\n");
    EXPECT_EQ(r.status, 0);
    // Both commands expect the same text: beyond depth 4 the y is accepted but has no effect, and
    // no message mentions a file.
    EXPECT_EQ(without_times(r.out), startup_text() + PROMPT + expected + PROMPT + expected + PROMPT + "\n");
    EXPECT_FALSE(dir.exists("log/tree_file.txt"));
}

TEST(RulesTree, NoLegalMove) {
    // White is checkmated here, so the walk meets no move: no dot appears between the blank lines,
    // and the count is 0 rather than an error.
    const std::string answer =
        console_answer("tree n 3", "position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\n");
    EXPECT_EQ(without_times(answer),
              "\n   Each point all 512 moves, a line for 16384 moves\n\n   \n\n   0 legal moves were generated in T s\n");
}

TEST(RulesTree, UsageMessages) {
    // The cases cover a letter other than n or y, a depth just outside 1 to 7 on both sides, a
    // negative depth, and one or both arguments left out.
    for (const char* line : {"tree x 3", "tree y 0", "tree y 8", "tree", "tree y", "tree n -1"})
        EXPECT_EQ(console_answer(line), TREE_USAGE) << line;
}

TEST(RulesSpeedTest, UsageMessages) {
    for (const char* line : {"test 11", "test 0", "test -1"}) EXPECT_EQ(console_answer(line), TEST_USAGE) << line;
}

TEST(RulesSpeedTest, RunningTotalsOverThreePasses) {
    // The same header serves both runs below: "test" without a number behaves as "test 1", a
    // million runs in each pass.
    const std::string header =
        "\n   Please wait, the test is running ...\n"
        "\n   (It will run 1000000 times the moves\n"
        "    generator, and this, 3 times)\n\n";
    // The totals run on from pass to pass: 20 moves in the start position make 20, 40 and 60
    // million. In the second position the king on h8 has g8, g7 and h7 around it, all attacked, so
    // the zeros also show that illegal moves are not counted.
    EXPECT_EQ(without_times(console_answer("test 1")), header +
                                                          "   Elapsed time : T - Raw nodes : 20 * 1000000\n"
                                                          "   Elapsed time : T - Raw nodes : 40 * 1000000\n"
                                                          "   Elapsed time : T - Raw nodes : 60 * 1000000\n");
    // A stalemated side: every pass counts nothing.
    EXPECT_EQ(without_times(console_answer("test", "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\n")),
              header +
                  "   Elapsed time : T - Raw nodes : 0 * 1000000\n"
                  "   Elapsed time : T - Raw nodes : 0 * 1000000\n"
                  "   Elapsed time : T - Raw nodes : 0 * 1000000\n");
}

TEST(RulesMoves, StartPositionListing) {
    const std::string answer = console_answer("moves");
    std::string pattern = "\n";
    for (size_t i = 0; i < WHITE_START_MOVES.size(); ++i) {
        const std::string& m = WHITE_START_MOVES[i];
        char number[8];
        std::snprintf(number, sizeof number, "%2d", static_cast<int>(i + 1));
        // The move b1c3 is listed as " 1. b1-c3" with its score behind. Score values are left open
        // and only their shape is checked: at least five columns, as in " 0.25", "-0.25" or
        // "12.50".
        pattern += "   " + std::string(number) + "\\. " + m.substr(0, 2) + "-" + m.substr(2, 2) + "  " +
                   R"(( \d\.\d\d|-\d\.\d\d|-?\d\d+\.\d\d))" + "\n";
    }
    pattern += "\n   Number of legal moves : 20\n";
    EXPECT_TRUE(std::regex_match(answer, std::regex(pattern))) << answer;
    // The short command has to give the same listing down to the scores, so these must not vary
    // from one run to the next.
    EXPECT_EQ(console_answer("m"), answer);
}

TEST(RulesMoves, NumbersOfIllegalMovesAreMissing) {
    // In check from the rook on e8: only four king moves of the 26 generated.
    const std::string answer = console_answer("moves", "position fen 4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1\n");
    // The listing keeps the generator's numbers and does not count afresh, so it starts at 12
    // while the closing line says 4. The rooks can't step between king and attacker, and e1-e2
    // stays on the attacked file, which leaves the four king moves off it.
    const std::regex pattern(
        "\n   12\\. e1-f2  [ -]\\d\\.\\d\\d\n   13\\. e1-f1  [ -]\\d\\.\\d\\d\n"
        "   14\\. e1-d1  [ -]\\d\\.\\d\\d\n   15\\. e1-d2  [ -]\\d\\.\\d\\d\n"
        "\n   Number of legal moves : 4\n");
    EXPECT_TRUE(std::regex_match(answer, pattern)) << answer;
}

TEST(RulesMoves, CapturesAndPromotions) {
    const std::string answer = console_answer("moves", "position fen 1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1\n");
    std::string pattern = "\n";
    // A capture is written with x in place of the dash. Each promotion piece is a move with its
    // own number, in the order q, r, n, b, and other moves have a blank where the piece letter
    // would stand.
    const char* lines[] = {"    1\\. e1-e2 ",  "    2\\. e1-f2 ",  "    3\\. e1-f1 ",  "    4\\. e1-d1 ",  "    5\\. e1-d2 ",
                           "    6\\. a7-a8q",  "    7\\. a7-a8r",  "    8\\. a7-a8n",  "    9\\. a7-a8b",  "   10\\. a7xb8q",
                           "   11\\. a7xb8r",  "   12\\. a7xb8n",  "   13\\. a7xb8b"};
    for (const char* line : lines) pattern += std::string(line) + R"( ( \d\.\d\d|-\d\.\d\d|-?\d\d+\.\d\d))" + "\n";
    pattern += "\n   Number of legal moves : 13\n";
    EXPECT_TRUE(std::regex_match(answer, std::regex(pattern))) << answer;
}

TEST(RulesMoves, MatedSideHasNoLegalMove) {
    // For a mated side one sentence replaces both the list and the line with the number of moves.
    EXPECT_EQ(console_answer("moves", "position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\n"),
              "\n   There's no legal moves.\n");
}

TEST(RulesCapacity, TypedMoveBeyondTheLastPlyIsRefused) {
    // 800 plies through "position" (an input line holds at most 4095
    // characters), then 100 typed plies: 900 in all, the start position again.
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string input = "uci\nposition startpos moves";
    // Four knight moves bring both knights home, so after any multiple of four plies the start
    // position stands again with white to move. The line comes to 23 + 800 * 5 = 4023 characters;
    // all 900 plies would need 4523 and not fit.
    for (int i = 0; i < 800; ++i) input += std::string(" ") + cycle[i % 4];
    input += "\n";
    // As 800 is a multiple of four, the typed moves take up the cycle at its first move.
    for (int i = 800; i < 900; ++i) input += std::string(cycle[i % 4]) + "\n";
    // e2e4 would be ply 901. It is legal in this position, so only the length of the game can be
    // the reason for refusing it.
    input += "e2e4\nhposition\nhhistory\nmoves\nquit\n";
    ASSERT_LT(input.find('\n', input.find("position")) - input.find("position"), 4095u);

    TarvoDir dir;
    const RunResult r = dir.run(input);
    EXPECT_EQ(r.status, 0);
    const size_t ok = r.out.find("uciok\n");
    ASSERT_NE(ok, std::string::npos);
    const std::string after = r.out.substr(ok + 6);
    // The refusal must be the first thing after uciok, which also shows that the 900 plies before
    // it were played without output.
    ASSERT_EQ(after.substr(0, TOO_LONG.size()), TOO_LONG);

    std::smatch current;
    // The match object keeps iterators into this string, so it has to stay a named variable for as
    // long as current is read.
    const std::string rest = after.substr(TOO_LONG.size());
    ASSERT_TRUE(std::regex_search(rest, current, std::regex("^\n   Current hash value ([ 0-9a-f]{16})\n")));
    const std::string hash = current[1];
    const std::string history = "\n   History of hash values for all positions :\n\n";
    // The length of the match serves as an offset, which holds because the match begins at the
    // start of rest.
    ASSERT_EQ(rest.substr(current.length(0), history.size()), history);
    // 901 entries, 0 to 900; the last and the first are the start position's.
    std::string lines = rest.substr(current.length(0) + history.size());
    // The index is padded to two columns, hence the blank in [ 0] and none in [900].
    const std::string first = "   h_position_history[ 0] " + hash + "\n";
    const std::string last = "   h_position_history[900] " + hash + "\n";
    EXPECT_EQ(lines.substr(0, first.size()), first);
    const size_t last_at = lines.find("   h_position_history[900] ");
    ASSERT_NE(last_at, std::string::npos);
    EXPECT_EQ(lines.substr(last_at, last.size()), last);
    // The 900 line feeds before entry 900 stand for entries 0 to 899, one line each, so none is
    // missing or printed twice.
    EXPECT_EQ(std::count(lines.begin(), lines.begin() + static_cast<long>(last_at), '\n'), 900);
    // The position is still whole: the twenty moves of the start.
    EXPECT_NE(lines.find("\n   Number of legal moves : 20\n", last_at), std::string::npos);
}
