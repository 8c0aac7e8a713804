// The engine's turn: the phase line, the move announcement in both modes,
// and the end of the game (mate, stalemate, fifty moves) as it is announced.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "referee.h"
#include "tarvo_runner.h"
#include "transcript.h"

namespace {

// Moves on by one character after each match, so overlapping matches count: "aa" is found twice in
// "aaa".
size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The size check comes first because the subtraction would wrap around for a text shorter than the
// tail.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// With minimum and maximum depth both 2, searches stay short and their depth doesn't depend on the
// machine's speed. The parameterized fixtures below inherit this setting and may add keys before
// they run the engine.
class Turn : public ::testing::Test {
protected:
    Turn() {
        dir.set_key("min_iterative_depth", "2");
        dir.set_key("max_iterative_depth", "2");
    }
    TarvoDir dir;
};

// White mates with a1a8, black with a8a1.
const char* WHITE_MATES_IN_ONE = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
// The king on g1 is shut in by its own pawns on f2, g2 and h2, so a rook check along the first
// rank is mate.
const char* BLACK_MATES_IN_ONE = "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1";
// White's b1b6 stalemates the black king.
const char* STALEMATE_IN_ONE = "k7/8/2K5/8/8/8/8/1Q6 w - - 0 1";

}  // namespace

TEST_F(Turn, ConsolePhaseLineOnceAndMoveAnnouncement) {
    const RunResult r = dir.run("e2e4\nd2d4\nquit\n");
    // Two searches run, but the phase is named once. The wider count below also rules out a line
    // for some other phase.
    EXPECT_EQ(count_of(r.out, "\n   Tarvo is in the opening.\n"), 1u) << r.out;
    EXPECT_EQ(count_of(r.out, "is in the"), 1u) << r.out;
    // Captures the engine's move, asks for a node count above zero, and ends with the board's
    // upper edge, so the board has to follow the announcement directly.
    const std::regex announcement(
        "\n   Tarvo plays ([a-h][1-8][a-h][1-8])\n\n   Elapsed time \\d+\\.\\d - Nodes [1-9]\\d* \\(\\d+ nps\\)\n"
        "\n     \\|---\\+");
    // The referee replays the game next to the output: the typed move first, then the engine's
    // reply, so each reply is checked in the position where it was played.
    referee_start();
    const char* human[] = {"e2e4", "d2d4"};
    int moves = 0;
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), announcement), end; it != end; ++it, ++moves) {
        // Guards the index into human[] should the output hold a third announcement.
        ASSERT_LT(moves, 2);
        ASSERT_TRUE(referee_play(human[moves]));
        EXPECT_TRUE(referee_play((*it)[1].str())) << (*it)[1].str();
    }
    EXPECT_EQ(moves, 2) << r.out;
    EXPECT_TRUE(ends_with(r.out, "WHITE to move\n     |---+---+---+---+---+---+---+---|\n       a   b   c   d   e   f   g   h\n" +
                                     PROMPT + "\n"))
        << r.out;
    EXPECT_EQ(r.status, 0);
}

TEST_F(Turn, UciPhaseLinePrintedAgainOnlyWhenThePhaseChanges) {
    // Four searches: two in the opening, then two after the endgame position, the last without a
    // new position line. Only the first and third should name a phase.
    const RunResult r = dir.run(
        "uci\nposition startpos\ngo\nposition startpos moves e2e4\ngo\n"
        "position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\ngo\ngo\nquit\n");
    const std::string out = after_uciok(r.out);
    std::string phases;
    std::regex phase("info string Tarvo is in the [a-z ]+\\.\n");
    // Joining the lines in order lets one comparison check their number, order and wording.
    for (std::sregex_iterator it(out.begin(), out.end(), phase), end; it != end; ++it) phases += it->str();
    EXPECT_EQ(phases, "info string Tarvo is in the opening.\ninfo string Tarvo is in the end of game.\n") << out;
    EXPECT_EQ(count_of(out, "bestmove "), 4u) << out;
}

// The input leaves out "quit", which the test adds, so a console tail has to include the prompt
// and newline that come after the result.
struct EndCase {
    std::string input;
    std::string tail;  // how the output ends
};

// Turn already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class GameEnd : public Turn, public ::testing::WithParamInterface<EndCase> {};

TEST_P(GameEnd, IsAnnouncedOnce) {
    const RunResult r = dir.run(GetParam().input + "quit\n");
    EXPECT_TRUE(ends_with(r.out, GetParam().tail)) << r.out;
    // Draws and mates are added together, so a second result of either kind fails the test as
    // well.
    EXPECT_EQ(count_of(r.out, " (draw - ") + count_of(r.out, " mates)"), 1u) << r.out;
    EXPECT_EQ(r.status, 0);
}

// The tails " 0 : " and "pv " are the ends of thinking lines without moves: in a position with no
// legal move the search still prints a line, then the result.
INSTANTIATE_TEST_SUITE_P(
    Results, GameEnd,
    ::testing::Values(
        // The human stalemates the engine: no move, the draw, and the prompt.
        EndCase{std::string("position fen ") + STALEMATE_IN_ONE + "\nb1b6\n",
                " 0 : \n\n   1/2-1/2 (draw - stalemate)\n" + PROMPT + "\n"},
        // A GUI ends the game itself and waits for a move all the same: the
        // protocol's null move follows the result.
        EndCase{std::string("uci\nposition fen ") + STALEMATE_IN_ONE + " moves b1b6\ngo\n",
                "pv \ninfo string 1/2-1/2 (draw - stalemate)\nbestmove 0000\n"},
        // The engine mates: the move first, then the result.
        EndCase{std::string("uci\nposition fen ") + WHITE_MATES_IN_ONE + "\ngo\n",
                "bestmove a1a8\ninfo string 1-0 (white mates)\n"},
        EndCase{std::string("uci\nposition fen ") + BLACK_MATES_IN_ONE + "\ngo\n",
                "bestmove a8a1\ninfo string 0-1 (black mates)\n"}));

TEST_F(Turn, ConsoleMateThenPlayRepeatsTheResult) {
    const RunResult r = dir.run(std::string("position fen ") + WHITE_MATES_IN_ONE + "\nplay\nplay\nquit\n");
    const std::string sep = "\n     |---+---+---+---+---+---+---+---|\n";
    const std::string board = sep + "   8 | R |   |   |   |   |   | k |   |" + sep +
                              "   7 |   |   |   |   |   | p | p | p |" + sep + "   6 |   |   |   |   |   |   |   |   |" +
                              sep + "   5 |   |   |   |   |   |   |   |   |" + sep +
                              "   4 |   |   |   |   |   |   |   |   |" + sep +
                              "   3 |   |   |   |   |   |   |   |   | halfmove 1" + sep +
                              "   2 |   |   |   |   |   |   |   |   | game_ply 1" + sep +
                              "   1 |   |   |   |   |   |   | K |   | BLACK to move" + sep +
                              "       a   b   c   d   e   f   g   h\n";
    // Skips the start-up text and everything else printed before the engine's move.
    const size_t at = r.out.find("\n   Tarvo plays a1a8\n\n   Elapsed time ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string rest = r.out.substr(at);
    const size_t board_at = rest.find(board);
    ASSERT_NE(board_at, std::string::npos) << rest;
    // Matches all the text between the move and the board, so no other line, such as an early
    // result, may stand there.
    EXPECT_TRUE(std::regex_match(rest.substr(0, board_at),
                                 std::regex("\n   Tarvo plays a1a8\n\n   Elapsed time \\d+\\.\\d - Nodes \\d+ \\(\\d+ nps\\)\n")))
        << rest;
    const std::string after = rest.substr(board_at + board.size());
    // The second "play" searches the mated side and only repeats the result.
    EXPECT_EQ(after.rfind("\n   1-0 (white mates)\n" + PROMPT + "\n", 0), 0u) << after;
    EXPECT_TRUE(ends_with(after, " 0 : \n\n   1-0 (white mates)\n" + PROMPT + "\n")) << after;
    EXPECT_EQ(count_of(after, "plays"), 0u) << after;
    EXPECT_EQ(count_of(after, "1-0 (white mates)"), 2u) << after;
}

// The start position's second-last field is the halfmove counter, which the engine's one book move
// raises by one.
struct FiftyCase {
    const char* start_position;
    const char* book;
    std::string tail;
};

class FiftyMoves : public Turn, public ::testing::WithParamInterface<FiftyCase> {};

// A book move does not pass through the search, so the counter can reach
// 101 with the engine's own move.
TEST_P(FiftyMoves, CountsAfterTheEnginesMove) {
    const auto& c = GetParam();
    dir.set_key("use_book", "yes");
    dir.set_key("white_book_path", "etc/white.txt");
    // The position comes from the configuration, so "go" is sent without a position command.
    dir.set_key("start_position", c.start_position);
    dir.write_file("etc/white.txt", c.book);
    const RunResult r = dir.run("uci\ngo\nquit\n");
    // The book lines directly before the move show that it came from the book and not from a
    // search.
    EXPECT_TRUE(ends_with(r.out, "info string Openings book line (1/1)\n"
                                 "info string Elapsed time to select a book move : 0.0 s\n" + c.tail))
        << r.out;
    EXPECT_EQ(r.status, 0);
}

// Knight and rook moves without a capture don't reset the counter. From 100 it becomes 101 and the
// draw is announced; from 99 it becomes 100 and only the move is expected. In the third case a1a8
// mates, yet the result must be the draw.
INSTANTIATE_TEST_SUITE_P(
    Counter, FiftyMoves,
    ::testing::Values(FiftyCase{"4k3/8/8/8/8/8/8/4K1N1 w - - 100 60", "g1f3 \n",
                                "bestmove g1f3\ninfo string 1/2-1/2 (draw - fifty move)\n"},
                      FiftyCase{"4k3/8/8/8/8/8/8/4K1N1 w - - 99 60", "g1f3 \n", "bestmove g1f3\n"},
                      // Even a mating move ends the game by the fifty-move rule.
                      FiftyCase{"6k1/5ppp/8/8/8/8/8/R5K1 w - - 100 60", "a1a8 \n",
                                "bestmove a1a8\ninfo string 1/2-1/2 (draw - fifty move)\n"}));
