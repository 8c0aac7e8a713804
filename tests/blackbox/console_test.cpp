/*
 * Types command lines into the console and checks the replies, the help printout, the book builder
 * and the engine's own moves. Replies that are the same on each run are compared as complete
 * strings, in which the prompts between commands are spelled out, so a missing or extra prompt
 * fails the test. Search output varies, so the EngineMove tests match its frame with regular
 * expressions and count the announcements to make sure that one turn was played. Each test has its
 * own TarvoDir, and keys and files are put in place before run().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "console_text.h"
#include "tarvo_runner.h"

namespace {

// The position after e2e4 was played from the start: the pawn move leaves the halfmove counter at
// 0, and game_ply is 1.
const std::string BOARD_E4 = board_diagram(
    {"rnbqkbnr", "pppppppp", "........", "........", "....P...", "........", "PPPP.PPP", "RNBQKBNR"}, 0, 1, false);
const std::string BLIND = "\n   You play a blind game.\n";
const std::string NO_BLIND = "\n   Informations about the thinking will be displayed.\n";
const std::string NO_BOARD = "\n   Tarvo will not show the board.\n";
const std::string BOOK = "\n   Tarvo will use the openings book.\n";
const std::string NO_BOOK = "\n   Tarvo will not use the openings book.\n";
const std::string CONSOLE = "\n   Tarvo is now in console mode.\n";
const std::string NEW_GAME = "\n   Tarvo will play a new game.\n";
const std::string EMPTY_GAME = "\n   The game list is empty.\n";
const std::string NOTHING_TO_TAKE_BACK = "\n   There's no move to take back\n";
// The same reply serves for a missing or wrong colour, a number outside 10 to 40 and wrong spacing
// before the colour.
const std::string USAGE = "\n   makebook w|b <10..40> (color and max ply are required)\n";
const std::string P = PROMPT;

ConfigView book_on() {
    ConfigView v;
    v.book = true;
    return v;
}

struct CommandCase {
    const char* name;
    std::string input;  // "quit" is added
    std::string reply;  // everything after the start-up text and the first prompt, up to the last prompt
};

class ConsoleCommand : public ::testing::TestWithParam<CommandCase> {};

// The prompt before the first command and the one before "quit" are added here, so a case's reply
// holds only the prompts between its own commands. A command that prints nothing therefore appears
// as two prompts in a row.
TEST_P(ConsoleCommand, Reply) {
    TarvoDir dir;
    const RunResult r = dir.run(GetParam().input + "quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + P + GetParam().reply + P + CONSOLE_END);
}

// Replies are read command by command, split by P. In ReplayRestoresTheHalfmoveCounter the counter
// starts at 7, e2e4 resets it to 0 and e8d8 raises it to 1; the first "r" returns to 0 with
// game_ply 1, the second to 7 with game_ply 0. The game list numbers single moves of either side,
// marks a capture with "x" and puts the promotion letter where the blank would be. After "uci" no
// prompt is expected until "console" brings it back.
INSTANTIATE_TEST_SUITE_P(
    Commands, ConsoleCommand,
    ::testing::Values(
        // Blind play hides the board after moves; "no blind" brings it back.
        CommandCase{"Blind", "blind\nforce\ne2e4\n", BLIND + P + FORCED_ON + P},
        CommandCase{"NoBlind", "blind\nno blind\nforce\ne2e4\n", BLIND + P + NO_BLIND + P + FORCED_ON + P + BOARD_E4},
        CommandCase{"Board", "board\n", start_board()},
        CommandCase{"ShortBoard", "b\n", start_board()},
        // "b" draws the board and keeps showing it after moves.
        CommandCase{"NoBoardThenBoard", "no board\nforce\ne2e4\nb\ne7e5\n",
                    NO_BOARD + P + FORCED_ON + P + P + BOARD_E4 + P +
                        board_diagram({"rnbqkbnr", "pppp.ppp", "........", "....p...", "....P...", "........",
                                       "PPPP.PPP", "RNBQKBNR"},
                                      0, 2, true)},
        CommandCase{"BookSwitch", "book\nc\nno book\nconfig\n",
                    BOOK + P + config_text(book_on()) + P + NO_BOOK + P + config_text(ConfigView{})},
        CommandCase{"ConsoleInConsoleMode", "console\n", CONSOLE},
        // "console" leaves UCI mode, prompts again and shows the board again.
        CommandCase{"ConsoleAfterUci", "uci\nconsole\nforce\ne2e4\n",
                    uci_reply(4, false) + CONSOLE + P + FORCED_ON + P + BOARD_E4},
        CommandCase{"ForceTwice", "force\nf\n", FORCED_ON + P + FORCED_OFF},
        // In forced mode a typed move gets no reply; leaving it makes the engine play the side not to move.
        CommandCase{"ForceAroundATypedMove", "force\ne2e4\nforce\n", FORCED_ON + P + BOARD_E4 + P + FORCED_OFF},
        CommandCase{"EmptyGame", "game\n", EMPTY_GAME},
        CommandCase{"GameList", "no board\nforce\ne2e4\ne7e5\ng1f3\ngame\n",
                    NO_BOARD + P + FORCED_ON + P + P + P + P + "\n 1 e2-e4 \n 2 e7-e5 \n 3 g1-f3 \n"},
        CommandCase{"GameListCaptureAndPromotion",
                    "no board\nposition fen r3k3/1P6/8/3p4/4P3/8/8/4K3 w - - 0 1\nforce\ne4d5\ne8d7\nb7a8q\ngame\n",
                    NO_BOARD + P + P + FORCED_ON + P + P + P + P + "\n 1 e4xd5 \n 2 e8-d7 \n 3 b7xa8q\n"},
        CommandCase{"NewGame", "force\ne2e4\nn\n", FORCED_ON + P + BOARD_E4 + P + NEW_GAME + start_board()},
        CommandCase{"NewGameWithoutBoard", "no board\nnew\n", NO_BOARD + P + NEW_GAME},
        CommandCase{"ReplayEmptyGame", "replay\nr\n", NOTHING_TO_TAKE_BACK + P + NOTHING_TO_TAKE_BACK},
        // Taking back draws the board even when it is hidden.
        CommandCase{"ReplayDrawsTheBoard", "no board\nforce\ne2e4\nr\ngame\n",
                    NO_BOARD + P + FORCED_ON + P + P + start_board() + FORCED_ON + P + EMPTY_GAME},
        // Each replay restores the fifty-move counter of the position it returns to.
        CommandCase{"ReplayRestoresTheHalfmoveCounter",
                    "no board\nposition fen 4k3/8/8/8/8/8/4P3/4K3 w - - 7 20\nforce\ne2e4\ne8d8\nr\nr\n",
                    NO_BOARD + P + P + FORCED_ON + P + P + P +
                        board_diagram({"....k...", "........", "........", "........", "....P...", "........",
                                       "........", "....K..."},
                                      0, 1, false) +
                        FORCED_ON + P +
                        board_diagram({"....k...", "........", "........", "........", "........", "........",
                                       "....P...", "....K..."},
                                      7, 0, true) +
                        FORCED_ON},
        CommandCase{"MakebookAlone", "makebook\n", USAGE},
        CommandCase{"MakebookWithoutNumber", "makebook w\n", USAGE},
        CommandCase{"MakebookWrongColour", "makebook x 20\n", USAGE},
        CommandCase{"MakebookTooFewPlies", "makebook b 9\n", USAGE},
        CommandCase{"MakebookTooManyPlies", "makebook w 41\n", USAGE},
        CommandCase{"MakebookTwoBlanksBeforeTheColour", "makebook  w 20\n", USAGE},
        CommandCase{"MakebookNoNumber", "makebook b abc\n", USAGE},
        CommandCase{"MakebookGluedColour", "makebookw 20\n", USAGE},
        // A good line starts the conversion, which here finds no games file.
        CommandCase{"MakebookBuilds", "makebook b 10\nmakebook w 40\nmakebook w   25\n",
                    "\n   ERROR : Tarvo can't open the pgn games file !\n           ()\n" + P +
                        "\n   ERROR : Tarvo can't open the pgn games file !\n           ()\n" + P +
                        "\n   ERROR : Tarvo can't open the pgn games file !\n           ()\n"},
        CommandCase{"MissingHelpFile", "help\n", "   ERROR : Tarvo can't open the help file etc/help_file.txt !\n"},
        CommandCase{"CommandsMatchTheWholeLine", "Board\nforce \nno  board\n",
                    unknown_input("Board") + P + unknown_input("force ") + P + unknown_input("no  board")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleConfig, WithoutTableTheNullMoveLineHasNoRightColumn) {
    TarvoDir dir;
    dir.set_key("use_ttable", "no");
    const RunResult r = dir.run("config\nquit\n");
    EXPECT_EQ(r.status, 0);
    ConfigView v;
    // Without the table, config_text() adds neither the size column nor the line feed that follows
    // it. The line feed opening the next heading then ends the null move line, so no empty line
    // stands between them.
    v.ttable = false;
    EXPECT_EQ(r.out, startup_text() + P + config_text(v) + P + CONSOLE_END);
    // Spelled out literally, so that the check does not depend on config_text() alone.
    EXPECT_NE(r.out.find("Null move algorithm  yes\n   Additional informations on the game :\n"), std::string::npos);
}

TEST(ConsoleConfig, ExactDefaultPrintout) {
    TarvoDir dir;
    // There is no "quit" here: the end of the input closes the console with the same final text.
    const RunResult r = dir.run("c\n");
    // Written by hand rather than with config_text(), so an error in that helper cannot hide
    // behind itself. The sizes follow from the defaults: 131072 / 32768 = 4 MB and 5000 / 1000 = 5
    // s.
    EXPECT_EQ(r.out, startup_text() + P +
                         "\n   Compiler directives :\n"
                         "     No debug mode\n"
                         "\n   Configuration of the program :\n"
                         "     Captured moves       yes   Min iterative depth    4\n"
                         "     Follow PV            yes   Max iterative depth   30\n"
                         "     History heuristic    yes   Search on depth       no\n"
                         "     Killer moves         yes   Transposition table  yes\n"
                         "     Null move algorithm  yes     4 MB for 131072 entries\n"
                         "\n   Additional informations on the game :\n"
                         "     Blind game            no   Openings book        no\n"
                         "     Log informations      no   Time in console mode 5 s\n" +
                         P + CONSOLE_END);
}

TEST(ConsoleHelp, PrintsTheFileWithoutComments) {
    TarvoDir dir;
    // The file ends without a line feed, and the expected output adds none: the prompt follows
    // "last line" directly. Asking twice shows that the file is printed from its start again.
    dir.write_file("etc/help_file.txt", "# a comment\nline one\n#another comment\n  indented # not a comment\n\nlast line");
    const RunResult r = dir.run("help\nh\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string text = "line one\n  indented # not a comment\n\nlast line";
    EXPECT_EQ(r.out, startup_text() + P + text + P + text + P + CONSOLE_END);
}

// Lines longer than one read of 4095 characters come out whole: one with a
// "#" just past the first 4095 characters (no comment: only the start of a
// line decides), one whose CR LF falls across that boundary, and a long
// comment that is dropped whole.
TEST(ConsoleHelp, LongLinesArePrintedWhole) {
    // 4095 + 1 + 5904 gives 10000 characters, with the "#" as the first character of the second
    // read.
    const std::string hash_inside = std::string(4095, 'a') + "#" + std::string(5904, 'b');
    // Two reads cover 8190 characters: the 8189 letters and the CR. The line feed then comes alone
    // in the third read, yet the CR must still be dropped from the output.
    const std::string cr_at_boundary = std::string(8189, 'c');
    TarvoDir dir;
    // The comment has 5001 characters, so 906 of them are left after the first read and must not
    // be printed as text.
    dir.write_file("etc/help_file.txt", "short one\n" + hash_inside + "\n" + cr_at_boundary + "\r\n#" +
                                            std::string(5000, 'd') + "\nshort two\n");
    const RunResult r = dir.run("help\nb\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + P + "short one\n" + hash_inside + "\n" + cr_at_boundary + "\nshort two\n" + P +
                         start_board() + P + CONSOLE_END);
}

TEST(ConsoleMakebook, BuildsTheBookOfTheColour) {
    TarvoDir dir;
    dir.write_config(default_test_config() +
                     "pgn_games_file_path games.pgn\nwhite_book_path book/white.txt\nblack_book_path book/black.txt\n");
    // Created beforehand so that the book file can be opened; a path in a directory that does not
    // exist ends in an error.
    std::filesystem::create_directory(std::filesystem::path(dir.path()) / "book");
    // One game of 12 plies, two more than the limit of 10 given to "makebook". It is also far
    // below the 100 games that make one progress point, so the expected progress line stays empty.
    dir.write_file("games.pgn", "[Event \"?\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 1-0\n");
    const RunResult r = dir.run("makebook w 10\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + P + "\n   The initial position will be set on the board.\n" +
                         "\n   Games are read from file games.pgn" + "\n   (Max ply : 10)\n" +
                         "\n   Each point equal 100 games, a line 5000 games.\n   " +
                         "\n\n   Tarvo write 1 games in file book/white.txt.\n   (Games rejected : 0)\n" + P +
                         CONSOLE_END);
    // The book stops after ply 10, so Re1 and b5 are missing. Castling is stored as the king's
    // move e1g1, and each move, the last one too, is followed by a blank.
    EXPECT_EQ(dir.read_file("book/white.txt"), "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 ");
    EXPECT_FALSE(dir.exists("book/black.txt"));
}

// Engine moves: the search output varies, so only its frame is compared.
class EngineMove : public ::testing::Test {
protected:
    // Low depth limits keep the searches short; a test can still set more keys before it calls
    // run().
    EngineMove() {
        dir.set_key("max_iterative_depth", "2");
        dir.set_key("min_iterative_depth", "1");
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        // The search goes on one character after each hit, so overlapping matches would be counted
        // too.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    TarvoDir dir;
};

// Phase line (first turn only), the line feed before the thinking, the
// thinking lines, the announcement and the timing line.
const std::string ENGINE_TURN =
    R"(\n   Tarvo is in the opening\.\n\n[\s\S]*\n   Tarvo plays ([a-h][1-8][a-h][1-8])\n)"
    R"(\n   Elapsed time \d+\.\d - Nodes \d+ \(\d+ nps\)\n)";

TEST_F(EngineMove, PlayMakesTheEnginePlayTheSideToMove) {
    dir.set_key("show_board", "no");
    const RunResult r = dir.run("play\ngame\nquit\n");
    EXPECT_EQ(r.status, 0);
    std::smatch m;
    // ENGINE_TURN brings one capture group of its own, which makes the announced move group 1 and
    // the two squares of the game list groups 2 and 3. A new group in either part would shift
    // these numbers.
    const std::regex frame(std::string(R"(^)") + R"(\n        Tarvo 2\.0\.0\.0 tv[\s\S]*Type help to display help !\n)" +
                           R"(\nTarvo -> )" + ENGINE_TURN + R"(\nTarvo -> \n 1 ([a-h][1-8])-([a-h][1-8]) \n)" +
                           R"(\nTarvo -> \n$)");
    // Has to be fatal: after a failed match the groups are empty, and the comparison below would
    // pass on empty strings.
    ASSERT_TRUE(std::regex_match(r.out, m, frame)) << r.out;
    // The list writes the move with a dash, so "e2" and "e4" are joined before they are compared
    // with "e2e4". A first move can be neither a capture nor a promotion, which is why the pattern
    // needs no other form.
    EXPECT_EQ(m[1].str(), m[2].str() + m[3].str());
    // The wildcard for the thinking lines also matches line feeds and could swallow a second turn,
    // so the count rules that out.
    EXPECT_EQ(count(r.out, "Tarvo plays"), 1);
}

TEST_F(EngineMove, EngineRepliesToATypedMoveBeforeThePrompt) {
    const RunResult r = dir.run("e2e4\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::regex frame(R"(^[\s\S]*\nTarvo -> )" + std::string(R"(\n     \|---)") + R"([\s\S]*BLACK to move)" +
                           R"([\s\S]*)" + ENGINE_TURN + R"([\s\S]* game_ply 2\n[\s\S]* WHITE to move\n)" +
                           R"([\s\S]*\nTarvo -> \n$)");
    EXPECT_TRUE(std::regex_match(r.out, frame)) << r.out;
    EXPECT_EQ(count(r.out, "Tarvo plays"), 1);
    // One prompt before the typed move and one before "quit". A third would mean that the console
    // prompted between the move and the engine's reply.
    EXPECT_EQ(count(r.out, P), 2);
}

TEST_F(EngineMove, BlindGameShowsNoThinkingAndNoBoard) {
    const RunResult r = dir.run("blind\nplay\nquit\n");
    EXPECT_EQ(r.status, 0);
    // This spells the turn out instead of using ENGINE_TURN, because no wildcard may stand between
    // the phase line and the announcement: a single thinking line has to fail the match. The
    // prompt directly after the timing line likewise leaves no room for a board.
    const std::regex frame(R"(^[\s\S]*\nTarvo -> \n   You play a blind game\.\n\nTarvo -> )"
                           R"(\n   Tarvo is in the opening\.\n\n\n   Tarvo plays [a-h][1-8][a-h][1-8]\n)"
                           R"(\n   Elapsed time \d+\.\d - Nodes \d+ \(\d+ nps\)\n\nTarvo -> \n$)");
    EXPECT_TRUE(std::regex_match(r.out, frame)) << r.out;
}

TEST_F(EngineMove, EngineMoveBoardGoesIntoTheLog) {
    dir.set_key("show_board", "no");
    dir.set_key("use_log", "yes");
    const RunResult r = dir.run("play\nquit\n");
    EXPECT_EQ(r.status, 0);
    // The board's border must be missing from the screen, while the log below has to hold the
    // board both before and after the engine's move.
    EXPECT_EQ(r.out.find("|---"), std::string::npos);
    const std::string log = dir.read_file("log/log_file.txt");
    // The log repeats the console text and adds an "Input  :" line for each command. It ends with
    // the one for "quit", without the closing line feed of the screen output.
    const std::regex frame(std::string(R"(^)") + R"([\s\S]*WHITE to move\n[^\n]*\n       a   b   c   d   e   f   g   h\n)" +
                           R"(\nTarvo -> \nInput  : play\n)" + ENGINE_TURN +
                           R"(\n     \|---[\s\S]* game_ply 1\n[\s\S]* BLACK to move\n[^\n]*\n       a   b   c   d   e   f   g   h\n)" +
                           R"(\nTarvo -> \nInput  : quit\n$)");
    EXPECT_TRUE(std::regex_match(log, frame)) << log;
}

TEST_F(EngineMove, PlayInForcedModeKeepsForcedMode) {
    dir.set_key("show_board", "no");
    // e7e5 is legal after any first move by White, so the test does not depend on what the engine
    // chooses. Had "p" ended forced mode, the typed move would be answered and the count would be
    // 2.
    const RunResult r = dir.run("force\np\ne7e5\ngame\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count(r.out, "Tarvo plays"), 1);
    EXPECT_NE(r.out.find("\n 2 e7-e5 \n"), std::string::npos) << r.out;
}

TEST_F(EngineMove, ReplayTakesBackOnlyTheEnginesMove) {
    dir.set_key("show_board", "no");
    const RunResult r = dir.run("e2e4\nreplay\ngame\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count(r.out, "Tarvo plays"), 1);
    // The human's move stays on the board, drawn although the board is hidden,
    // and the engine does not move again.
    const std::string tail = BOARD_E4 + FORCED_ON + P + "\n 1 e2-e4 \n" + P + CONSOLE_END;
    // Only the end of the output is fixed, as the search text comes before it. Without this check,
    // an output shorter than the tail would wrap the unsigned subtraction and substr() would
    // throw.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

}  // namespace
