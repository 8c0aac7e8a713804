// The opening book as the engine's turn consults it: which lines are
// candidates, which move is taken from the chosen line, and the messages.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "referee.h"
#include "tarvo_runner.h"

namespace {

const std::string BANNER = "\n        Tarvo 2.0.0.0 tv\n        by the Tarvo developers\n\n        Type help to display help !\n";
const std::string PHASE = "info string Tarvo is in the opening.\n";
// Compared literally, so choosing a book move has to take little enough time to be shown as 0.0 s.
const std::string BOOK_MOVE_TIME = "info string Elapsed time to select a book move : 0.0 s\n";

// The moves of a Ruy Lopez, 20 moves for each side.
const std::string FORTY_PLIES =
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3 c6b8 d2d4 b8d7 "
    "b1d2 c8b7 b3c2 f8e8 d2f1 e7f8 f1g3 g7g6 a2a4 c7c5 d4d5 c5c4 c1g5 h7h6 g5e3 d7c5 d1d2 h6h5 e3g5 f8e7";

// Counts the places where part begins. The search resumes one character after each hit, so
// overlapping occurrences count too.
size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Both books are configured but not written: each test writes those it needs, and a missing file
// is itself one of the cases. The depth is fixed at 2 so that a turn the book can't answer ends in
// a short search, which one test recognizes by its "info depth 2" line.
class Book : public ::testing::Test {
protected:
    Book() {
        dir.set_key("show_board", "no");
        dir.set_key("use_book", "yes");
        dir.set_key("white_book_path", "etc/white.txt");
        dir.set_key("black_book_path", "etc/black.txt");
        dir.set_key("min_iterative_depth", "2");
        dir.set_key("max_iterative_depth", "2");
    }
    // The UCI answer to one "go" after the position line, from the phase line on.
    std::string uci_go(const std::string& position) const {
        const RunResult r = dir.run("uci\n" + position + "\ngo\nquit\n");
        EXPECT_EQ(r.status, 0);
        const size_t at = r.out.find("uciok\n");
        // The 6 skips "uciok" and its line feed, leaving out the identification lines. If "uciok"
        // is missing, the marker returned instead can't match what a test expects, and it shows up
        // in the failure text.
        return at == std::string::npos ? "<no uciok>" : r.out.substr(at + 6);
    }
    TarvoDir dir;
};

struct BookCase {
    const char* name;
    std::string book;
    std::string moves;  // after "position startpos"
    std::string book_lines;  // regex of the book's messages and of the bestmove when it comes from the book
};

// Googletest calls this to describe a parameter; the name is more readable in a failure than the
// fields.
void PrintTo(const BookCase& c, std::ostream* os) { *os << c.name; }

class BookLines : public Book, public ::testing::WithParamInterface<BookCase> {};

// The book's messages come right after the phase line; a search follows
// them unless a book move was played.
TEST_P(BookLines, ChooseTheExpectedMove) {
    const auto& c = GetParam();
    dir.write_file("etc/white.txt", c.book);
    const std::string out = uci_go("position startpos" + c.moves);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    ASSERT_EQ(out.rfind(PHASE, 0), 0u) << out;
    std::string rest = out.substr(PHASE.size());
    const size_t search = rest.find("info string Time for move");
    // The "Time for move" line marks the start of a search. Everything from there on is cut off,
    // leaving only the book's messages, and a bestmove must still appear in the full answer.
    if (search != std::string::npos) {
        rest.resize(search);
        EXPECT_NE(out.find("\nbestmove "), std::string::npos) << out;
    }
    // The whole remainder must match, so an empty pattern means that the book printed nothing at
    // all.
    EXPECT_TRUE(std::regex_match(rest, std::regex(c.book_lines))) << "[" << rest << "]";
}

std::string long_line() {
    // The start has 15 characters and each round adds 10, so the loop stops at 1005 and the cut
    // leaves exactly 1000 before the line feed. The repeated moves could not be played in that
    // order, but only g1f3 is needed after e2e4 e7e5.
    std::string line = "e2e4 e7e5 g1f3 ";
    while (line.size() < 1000) line += "b8c6 f1b5 ";
    return line.substr(0, 1000) + "\n";
}

// These texts become parts of regular expressions, so the parentheses are escaped. In
// BOOK_MOVE_TIME the dots are not, and there they match any character.
const std::string LINE = "info string Openings book line \\(1/1\\)\n";
const std::string PLAYS_G1F3 = LINE + BOOK_MOVE_TIME + "bestmove g1f3\n";
const std::string BAD = "info string WARNING : Opening line is probably bad : ";

// A line agrees when it holds the moves of the game, in whatever order: after e2e4 e7e5, the line
// "g1f3 e7e5 e2e4 b8c6" gives g1f3, its first move not yet played. A line with no move left, or
// whose next move is illegal, is still chosen and then reported as bad, and a search follows.
// Before the first move even an empty line agrees, but a comment is not counted, hence 1/1. With
// three candidates any may be drawn, so the pattern accepts each.
INSTANTIATE_TEST_SUITE_P(
    Files, BookLines,
    ::testing::Values(
        BookCase{"worked_example", "e2e4 e7e5 g1f3 b8c6 \ne2e4 c7c5 g1f3 \n", " moves e2e4 e7e5", PLAYS_G1F3},
        BookCase{"other_move_order", "g1f3 e7e5 e2e4 b8c6 \n", " moves e2e4 e7e5", PLAYS_G1F3},
        BookCase{"last_line_without_line_feed", "e2e4 c7c5 \ne2e4 e7e5 g1f3", " moves e2e4 e7e5", PLAYS_G1F3},
        BookCase{"cr_lf_line_end", "e2e4 e7e5 g1f3\r\n", " moves e2e4 e7e5", PLAYS_G1F3},
        BookCase{"thousand_characters", long_line(), " moves e2e4 e7e5", PLAYS_G1F3},
        BookCase{"tab_is_part_of_a_token", "e2e4 e7e5\tg1f3 \n", " moves e2e4 e7e5", ""},
        BookCase{"only_game_moves", "e2e4 e7e5 \n", " moves e2e4 e7e5", LINE + BAD + "e2e4 e7e5 \n"},
        BookCase{"long_bad_line_named_whole", "e2e4 e7e5" + std::string(990, ' ') + "\n", " moves e2e4 e7e5",
                 LINE + BAD + "e2e4 e7e5" + std::string(990, ' ') + "\n"},
        BookCase{"illegal_book_move", "e2e4 e7e5 e1e3 \n", " moves e2e4 e7e5", LINE + BAD + "e2e4 e7e5 e1e3 \n"},
        BookCase{"no_agreeing_line", "e2e4 c7c5 g1f3 \n", " moves e2e4 e7e5", ""},
        BookCase{"comments_only", "#e2e4 e7e5 g1f3\n#\n", " moves e2e4 e7e5", ""},
        BookCase{"empty_file", "", " moves e2e4 e7e5", ""},
        BookCase{"empty_line_before_the_first_move", "\n", "", LINE + BAD + "\n"},
        BookCase{"comment_never_a_candidate", "# d2d4\ne2e4 \n", "", LINE + BOOK_MOVE_TIME + "bestmove e2e4\n"},
        BookCase{"every_line_before_the_first_move", "e2e4 \nd2d4 \nc2c4 \n", "",
                 "info string Openings book line \\(([123])/3\\)\n" + BOOK_MOVE_TIME +
                     "bestmove (e2e4|d2d4|c2c4)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Book, AtMost256Candidates) {
    std::string book;
    // The 300 lines are identical, so the move is g1f3 whichever is drawn and only the reported
    // total, capped at 256, shows the limit.
    for (int i = 0; i < 300; ++i) book += "e2e4 e7e5 g1f3 \n";
    dir.write_file("etc/white.txt", book);
    const std::string out = uci_go("position startpos moves e2e4 e7e5");
    EXPECT_TRUE(std::regex_match(out, std::regex(PHASE + "info string Openings book line \\(([1-9]\\d*)/256\\)\n" +
                                                 BOOK_MOVE_TIME + "bestmove g1f3\n")))
        << out;
}

TEST_F(Book, AskedAtPly40NotAt41) {
    // Both books contain a continuation for the side to move, a1a3 for white and g8h7 for black.
    // The missing book move at ply 41 therefore comes from the ply limit and not from a lack of
    // candidates.
    dir.write_file("etc/white.txt", FORTY_PLIES + " a1a3 \n");
    dir.write_file("etc/black.txt", FORTY_PLIES + " a1a3 g8h7 \n");
    // At ply 40 the phase line already says middle of game, yet the book is still consulted: the
    // phase doesn't decide it.
    EXPECT_EQ(uci_go("position startpos moves " + FORTY_PLIES),
              "info string Tarvo is in the middle of game.\n" + std::string("info string Openings book line (1/1)\n") +
                  BOOK_MOVE_TIME + "bestmove a1a3\n");
    const std::string out = uci_go("position startpos moves " + FORTY_PLIES + " a1a3");
    EXPECT_EQ(out.find("book"), std::string::npos) << out;
    EXPECT_NE(out.find("info depth 2 "), std::string::npos) << out;
    referee_start();
    // Each entry takes five characters, four for the move and one for the blank, hence the step of
    // 5. The referee replays the game so that the searched answer can be checked for legality
    // without fixing which move it is.
    for (size_t at = 0; at < FORTY_PLIES.size(); at += 5) ASSERT_TRUE(referee_play(FORTY_PLIES.substr(at, 4)));
    ASSERT_TRUE(referee_play("a1a3"));
    const size_t best = out.find("bestmove ");
    ASSERT_NE(best, std::string::npos) << out;
    // The 9 is the length of "bestmove " with its blank.
    EXPECT_TRUE(referee_play(out.substr(best + 9, 4))) << out;
}

TEST_F(Book, WorkedExampleInTheConsole) {
    dir.write_file("etc/white.txt", "e2e4 e7e5 g1f3 b8c6 \ne2e4 c7c5 g1f3 \n");
    const RunResult r = dir.run("position startpos moves e2e4 e7e5\nplay\nquit\n");
    // Comparing the whole output also proves that no search ran and that "position" printed only a
    // prompt.
    EXPECT_EQ(r.out, BANNER + PROMPT + PROMPT +
                         "\n   Tarvo is in the opening.\n\n   Openings book line (1/1)\n"
                         "\n   Elapsed time to select a book move : 0.0 s\n\n   Tarvo plays g1f3\n" +
                         PROMPT + "\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(Book, ConsoleBadLineWarningHasNoLineFeedOfItsOwn) {
    dir.write_file("etc/white.txt", "e2e4 e7e5 \n");
    const RunResult r = dir.run("position startpos moves e2e4 e7e5\nplay\nquit\n");
    // The only line feed after the warning is the one belonging to the book line, so the next
    // output follows without a blank line between them.
    EXPECT_NE(r.out.find("\n   Openings book line (1/1)\n\n   WARNING : Opening line is probably bad : e2e4 e7e5 \n    2 "),
              std::string::npos)
        << r.out;
}

TEST_F(Book, PlayWithBlackToMoveReadsTheBlackBook) {
    // This line agrees with the game but has no move after e7e5, and e7e5 itself would be the
    // answer to e2e4. Reading the wrong file would thus give e7e5 instead of c7c5.
    dir.write_file("etc/white.txt", "e2e4 e7e5 \n");
    dir.write_file("etc/black.txt", "e2e4 c7c5 \n");
    const RunResult r = dir.run("force\ne2e4\nplay\nquit\n");
    EXPECT_NE(r.out.find("\n   Openings book line (1/1)\n\n   Elapsed time to select a book move : 0.0 s\n"
                         "\n   Tarvo plays c7c5\n"),
              std::string::npos)
        << r.out;
}

TEST_F(Book, MissingBookWarnsOnceAndIsSwitchedOff) {
    // Console: the engine plays black after each typed move.
    RunResult r = dir.run("e2e4\nd2d4\nconfig\nquit\n");
    const std::string console_warning =
        "\n   WARNING : Tarvo can't open the openings file etc/black.txt,\n"
        "             however it will continue to play.\n\n\n";
    EXPECT_EQ(count_of(r.out, console_warning), 1u) << r.out;
    // The shorter text also catches a second warning in other words, which the count of the full
    // message would miss.
    EXPECT_EQ(count_of(r.out, "can't open"), 1u) << r.out;
    // Two moves played show that the missing file doesn't stop the engine from answering, on the
    // turn of the warning or on the next.
    EXPECT_EQ(count_of(r.out, "\n   Tarvo plays "), 2u) << r.out;
    EXPECT_NE(r.out.find("Openings book        no\n"), std::string::npos) << r.out;

    // A second run in the same directory warns again, so the switch-off lasts for one run and
    // isn't saved in the settings. White is to move on both turns, so the file named is now the
    // white book.
    r = dir.run("uci\nposition startpos\ngo\nposition startpos\ngo\nconfig\nquit\n");
    // The search's first line follows the warning directly: the turn that finds the book missing
    // goes on to search.
    const std::string uci_warning = PHASE + "info string Tarvo can't open the openings file etc/white.txt\n"
                                            "info string Time for move : 0.0 s (base time 0.0)\n";
    EXPECT_NE(r.out.find(uci_warning), std::string::npos) << r.out;
    EXPECT_EQ(count_of(r.out, "can't open"), 1u) << r.out;
    EXPECT_EQ(count_of(r.out, "bestmove "), 2u) << r.out;
    EXPECT_NE(r.out.find("Openings book        no\n"), std::string::npos) << r.out;
}

}  // namespace
