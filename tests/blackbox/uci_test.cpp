// The UCI commands as a GUI sends them: identification, options, positions,
// errors that end the program, and the planning lines of the time control.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "referee.h"
#include "console_text.h"
#include "tarvo_runner.h"
#include "transcript.h"

namespace {

// "uci" arrives at the console's prompt, whose line it ends first.
const std::string UCI_ANSWER_HEAD = "\nid name Tarvo 2.0.0.0 tv\nid author the Tarvo developers\n";

// A quick search: two iterations, always both, whatever the clock.
void quick_search(TarvoDir& dir) {
    // Equal bounds fix the search depth: the minimum makes the second iteration run even when the
    // planned time is 0.0 s, as for a bare "go", and the maximum stops the search before a third.
    // Tests that look for "info depth 2 " depend on both keys.
    dir.set_key("min_iterative_depth", "2");
    dir.set_key("max_iterative_depth", "2");
}

}  // namespace

// The first three fields are written into the configuration as they stand. The last holds just the
// options that vary with them; the test itself appends ENGINE_OPTIONS and "uciok".
struct IdentifyCase {
    const char* use_ttable;
    const char* ttable_size;
    const char* use_book;
    std::string options;
};

// The options every GUI finds, whatever the settings.
constexpr const char* GUI_OPTIONS =
    "option name Ponder type check default false\n"
    "option name MultiPV type spin default 1 min 1 max 16\n";

class UciIdentify : public ::testing::TestWithParam<IdentifyCase> {};

// The whole output is compared, not searched, so a second prompt after "uci" would fail the test.
// The "isready" behind "quit" is a probe: a "readyok" in the output would mean that input was
// still being read after "quit".
TEST_P(UciIdentify, AnswersWithIdsOptionsAndUciokWithoutPrompt) {
    const auto& c = GetParam();
    TarvoDir dir;
    dir.set_key("use_ttable", c.use_ttable);
    dir.set_key("ttable_size", c.ttable_size);
    dir.set_key("use_book", c.use_book);
    const RunResult r = dir.run("uci\nquit\nisready\n");
    EXPECT_EQ(r.out, startup_text() + PROMPT + UCI_ANSWER_HEAD + c.options + ENGINE_OPTIONS + "uciok\n");
    EXPECT_EQ(r.status, 0);
}

// The defaults shown to the GUI follow the configuration: ttable_size 16 gives "Hash type spin
// default 16", and use_book "yes" gives "OwnBook type check default true". The last row keeps size
// 16 with the table off, so a Hash line printed from the size alone would be caught.
INSTANTIATE_TEST_SUITE_P(
    Options, UciIdentify,
    ::testing::Values(
        IdentifyCase{"yes", "4", "no",
                     "option name Hash type spin default 4 min 4 max 32768\n"
                     "option name OwnBook type check default false\n" +
                         std::string(GUI_OPTIONS) + "option name Clear Hash type button\n"},
        IdentifyCase{"yes", "16", "yes",
                     "option name Hash type spin default 16 min 4 max 32768\n"
                     "option name OwnBook type check default true\n" +
                         std::string(GUI_OPTIONS) + "option name Clear Hash type button\n"},
        // Without a table there is neither a size nor a table to clear.
        IdentifyCase{"no", "16", "yes",
                     "option name OwnBook type check default true\n" + std::string(GUI_OPTIONS)}));

// The answer is the full text expected after "uciok", line ends included; an empty answer means
// that the command must print nothing.
struct SilentCase {
    const char* command;
    std::string answer;
};

class UciAnswer : public ::testing::TestWithParam<SilentCase> {};

// The command arrives with no search running, so "stop" and "ponderhit" have nothing to act on and
// must still be accepted quietly. Status 0 shows that the program lived on to the "quit".
TEST_P(UciAnswer, PrintsExactlyItsAnswer) {
    TarvoDir dir;
    const RunResult r = dir.run(std::string("uci\n") + GetParam().command + "\nquit\n");
    EXPECT_EQ(after_uciok(r.out), GetParam().answer);
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, UciAnswer,
                         ::testing::Values(SilentCase{"isready", "readyok\n"}, SilentCase{"debug", ""},
                                           SilentCase{"debug on", ""}, SilentCase{"register", ""},
                                           SilentCase{"register later", ""}, SilentCase{"ponderhit", ""},
                                           SilentCase{"stop", ""}, SilentCase{"ucinewgame", ""},
                                           SilentCase{"position startpos moves e2e4 e7e5", ""},
                                           SilentCase{"setoption name Clear Hash", ""}));

// As with "quit", the "isready" behind it must stay unanswered; a "readyok" would make the text
// after "uciok" non-empty.
TEST(UciQuit, QEndsTheProgramAtOnce) {
    TarvoDir dir;
    const RunResult r = dir.run("uci\nq\nisready\n");
    EXPECT_EQ(after_uciok(r.out), "");
    EXPECT_EQ(r.status, 0);
}

// use_book is the setting before the line is sent, while table and book are what "config" must
// report afterwards. Both are checked in each case, so a line for one option also proves that the
// other stayed as it was.
struct OptionCase {
    const char* use_book;
    const char* line;
    const char* table;  // the size line of "config"
    const char* book;   // the book switch of "config"
};

class UciSetOption : public ::testing::TestWithParam<OptionCase> {};

// Option names, and the words true and false, are read without regard to
// case, as the protocol has them (a GUI may send "setoption name hash").
TEST_P(UciSetOption, ChangesOnlyWhatItNames) {
    const auto& c = GetParam();
    TarvoDir dir;
    dir.set_key("use_book", c.use_book);
    // The options are read back through the console command "config", which is answered in UCI
    // mode too, so the test sees the settings in force and not just an echo of the line sent.
    const RunResult r = dir.run(std::string("uci\n") + c.line + "\nconfig\nquit\n");
    const std::string out = after_uciok(r.out);
    // The expected text starts with a space so that a size cannot match the tail of a longer one:
    // " 4 MB" is not found in "64 MB". The entry count goes with the size at 32 bytes an entry: 4
    // MB is 4194304 bytes, and divided by 32 that gives 131072.
    EXPECT_NE(out.find(c.table), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("Openings book        ") + c.book + "\n"), std::string::npos) << out;
    EXPECT_EQ(r.status, 0);
}

// Rows that must change nothing expect 4 MB, the size before the line. "Hashes" shows that a name
// has to match as a whole, and "16x" that a number is not cut off at its first wrong character.
// "maybe" starts from "yes", so reading any word but true as false would fail. The last row sets
// two options in one line, and both take effect.
INSTANTIATE_TEST_SUITE_P(
    Lines, UciSetOption,
    ::testing::Values(OptionCase{"no", "setoption name Hash value 128", " 128 MB for 4194304 entries\n", "no"},
                      OptionCase{"no", "setoption name hash value 128", " 128 MB for 4194304 entries\n", "no"},
                      OptionCase{"no", "setoption name HASH value 32", " 32 MB for 1048576 entries\n", "no"},
                      OptionCase{"no", "setoption name Hashes value 32", " 4 MB for 131072 entries\n", "no"},
                      OptionCase{"no", "setoption name Hash", " 4 MB for 131072 entries\n", "no"},
                      OptionCase{"no", "setoption name Hash value", " 4 MB for 131072 entries\n", "no"},
                      OptionCase{"no", "setoption name OwnBook value true", " 4 MB for 131072 entries\n", "yes"},
                      OptionCase{"yes", "setoption name OwnBook value false", " 4 MB for 131072 entries\n", "no"},
                      OptionCase{"yes", "setoption name OwnBook value maybe", " 4 MB for 131072 entries\n", "yes"},
                      OptionCase{"no", "setoption name ownbook value true", " 4 MB for 131072 entries\n", "yes"},
                      OptionCase{"no", "setoption name OwnBook value TRUE", " 4 MB for 131072 entries\n", "yes"},
                      OptionCase{"yes", "setoption name OWNBOOK value False", " 4 MB for 131072 entries\n", "no"},
                      OptionCase{"no", "setoption name Hash value 16x", " 4 MB for 131072 entries\n", "no"},
                      OptionCase{"no", "setoption name Hash value abc", " 4 MB for 131072 entries\n", "no"},
                      OptionCase{"no", "setoption name OwnBook", " 4 MB for 131072 entries\n", "no"},
                      OptionCase{"yes", "setoption name OwnBook value", " 4 MB for 131072 entries\n", "yes"},
                      OptionCase{"no", "setoption name Hash value 16 name OwnBook value true",
                                 " 16 MB for 524288 entries\n", "yes"}));

// A value of the wrong kind changes nothing, and the answer says so; the
// answer to "uci" after it shows every option as before.
struct RefusedValueCase {
    // The line is sent between two "uci" commands, and the message is the complete answer to it,
    // line end included.
    const char* line;
    const char* message;
};

class UciRefusedValue : public ::testing::TestWithParam<RefusedValueCase> {};

// The first run records what a second "uci" answers when nothing was set in between. The second
// run must give the message followed by exactly that text, so an option whose shown default had
// moved would break the comparison. Taking the list from a run keeps the test valid when options
// are added.
TEST_P(UciRefusedValue, ChangesNothingAndSaysSo) {
    TarvoDir dir;
    const RunResult before = dir.run("uci\nuci\nquit\n");
    const RunResult r = dir.run(std::string("uci\n") + GetParam().line + "\nuci\nquit\n");
    const std::string options = after_uciok(before.out);
    EXPECT_EQ(after_uciok(r.out), GetParam().message + options) << r.out;
}

// The message names the option in its own spelling, whatever the GUI sent: "move overhead" comes
// back as "Move Overhead", while the value is repeated as received. Numbers must be whole, so
// "1500.5" and "64MB" are refused, and a switch takes neither "yes" nor "1".
INSTANTIATE_TEST_SUITE_P(
    Values, UciRefusedValue,
    ::testing::Values(
        RefusedValueCase{"setoption name Hash value abc", "info string ERROR : The option Hash takes a number, not abc.\n"},
        RefusedValueCase{"setoption name Hash value 64MB",
                         "info string ERROR : The option Hash takes a number, not 64MB.\n"},
        RefusedValueCase{"setoption name Threads value four",
                         "info string ERROR : The option Threads takes a number, not four.\n"},
        RefusedValueCase{"setoption name MultiPV value -", "info string ERROR : The option MultiPV takes a number, not -.\n"},
        RefusedValueCase{"setoption name UCI_Elo value 1500.5",
                         "info string ERROR : The option UCI_Elo takes a number, not 1500.5.\n"},
        RefusedValueCase{"setoption name move overhead value x",
                         "info string ERROR : The option Move Overhead takes a number, not x.\n"},
        RefusedValueCase{"setoption name OwnBook value yes",
                         "info string ERROR : The option OwnBook takes true or false, not yes.\n"},
        RefusedValueCase{"setoption name UCI_LimitStrength value 1",
                         "info string ERROR : The option UCI_LimitStrength takes true or false, not 1.\n"},
        RefusedValueCase{"setoption name Ponder value truex",
                         "info string ERROR : The option Ponder takes true or false, not truex.\n"}));

// The name as Scid's analysis window sends it: three lines in every
// iteration, as with the name's own spelling.
TEST(UciOptionCase, MultiPvInAnyCaseSearchesSeveralLines) {
    TarvoDir dir;
    quick_search(dir);
    for (const char* name : {"MultiPV", "MultiPv", "multipv"}) {
        // The "go" has no clock, so the lines at depth 2 rely on the forced iterations of
        // quick_search. The space that ends each searched text keeps "multipv 1 " from matching a
        // two-digit line number such as "multipv 10".
        const RunResult r = dir.run(std::string("uci\nsetoption name ") + name +
                                    " value 3\nposition startpos\ngo\nquit\n");
        const std::string out = after_uciok(r.out);
        for (const char* line : {"info depth 2 multipv 1 ", "info depth 2 multipv 2 ", "info depth 2 multipv 3 "})
            EXPECT_NE(out.find(line), std::string::npos) << name << "\n" << out;
    }
}

// The line is what the engine receives; fen and moves_then describe the same position to the
// referee. The fen is therefore the position before the moves, and the two descriptions have to be
// changed together.
struct PositionCase {
    const char* line;
    std::vector<std::string> moves_then;  // the moves that lead to the position, for the referee
    const char* fen;
};

class UciPositionGo : public ::testing::TestWithParam<PositionCase> {};

TEST_P(UciPositionGo, EnginePlaysALegalMoveForTheSideToMove) {
    const auto& c = GetParam();
    TarvoDir dir;
    quick_search(dir);
    const RunResult r = dir.run(std::string("uci\n") + c.line + "\ngo\nquit\n");
    const std::string out = after_uciok(r.out);
    EXPECT_EQ(out.find("info string ERROR"), std::string::npos) << out;
    // The referee keeps its position between calls, so it must be set up before any move is
    // played. The assertion in the loop ends the test at a wrong setup move; otherwise the
    // engine's move would be judged in another position than the one it was searched in.
    referee_start(c.fen);
    for (const auto& m : c.moves_then) ASSERT_TRUE(referee_play(m)) << m;
    EXPECT_TRUE(referee_play(only_bestmove(out))) << out;
    EXPECT_EQ(r.status, 0);
}

// The second row leaves the two move counters out of the FEN and goes straight on to "moves",
// which the engine has to accept; the referee gets the same position with "0 1" added.
INSTANTIATE_TEST_SUITE_P(
    Lines, UciPositionGo,
    ::testing::Values(
        PositionCase{"position startpos moves e2e4 e7e5", {"e2e4", "e7e5"},
                     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        PositionCase{"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 moves e7e5 g1f3",
                     {"e7e5", "g1f3"}, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
        PositionCase{"position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", {}, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"}));

// A FEN that the reader refuses: the GUI would get answers for a position it
// never sent, so the refusal ends the program like the other errors of
// "position". The messages of single fields come first, as the reader prints
// them.
struct RefusedFenCase {
    // This becomes the last part of the test's name through the lambda at the end of the
    // instantiation. GoogleTest wants such names to be unique and made of letters and digits, so
    // no spaces or hyphens.
    const char* name;
    const char* fen;
    std::string output;
};

class UciRefusedFen : public ::testing::TestWithParam<RefusedFenCase> {};

TEST_P(UciRefusedFen, IsFatal) {
    TarvoDir dir;
    // A valid position is sent first, so the engine has something it could go on playing from. If
    // the refused FEN were merely skipped, the "go" would produce a search and a bestmove, and
    // "isready" a "readyok"; the exact comparison rules out both.
    const RunResult r = dir.run(std::string("uci\nposition startpos moves e2e4\nposition fen ") + GetParam().fen +
                                "\ngo wtime 1000 btime 1000\nisready\nquit\n");
    EXPECT_EQ(after_uciok(r.out), GetParam().output);
    EXPECT_EQ(r.status, 1);
}

// In "TooManyPieces" Black has 8 + 8 + 4 = 20 pawns and a king, 21 men where 16 is the most a side
// can have, while both kings are present. In the last case Black is to move although the rook on
// h1 already attacks the king on e1 along the empty squares f1 and g1; the move behind that FEN is
// never reached.
INSTANTIATE_TEST_SUITE_P(
    Fens, UciRefusedFen,
    ::testing::Values(
        RefusedFenCase{"Empty", "",
                       "\n   ERROR : Bad position (rank).\n\n   ERROR : Bad position (unknown color).\n"
                       "info string ERROR : Bad position (kings).\n"},
        RefusedFenCase{"NoKings", "8/8/8/8/8/8/8/8 w - - 0 1", "info string ERROR : Bad position (kings).\n"},
        RefusedFenCase{"TooManyPieces", "4k3/pppppppp/pppppppp/pppp4/8/8/4P3/4K3 w - - 0 1",
                       "info string ERROR : Bad position (too many pieces).\n"},
        RefusedFenCase{"SideNotToMoveInCheck", "4k3/8/8/8/8/8/8/4K2r b - - 0 1 moves e8d8",
                       "info string ERROR : Bad position (side not to move in check).\n"}),
    [](const ::testing::TestParamInfo<RefusedFenCase>& info) { return std::string(info.param.name); });

// The console keeps the previous position.
TEST(ConsolePosition, RefusedFenKeepsThePreviousPosition) {
    TarvoDir dir;
    // With the board shown, its drawing could come between the texts that are searched for below
    // as one unbroken piece.
    dir.set_key("show_board", "no");
    const RunResult r = dir.run("force\ne2e4\nposition fen 8/8/8/8/8/8/8/8 w - - 0 1\ngame\nquit\n");
    // The list printed by "game" still holds e2-e4, which proves that the refused FEN did not
    // clear the game. The console form of the error has no "info string" in front, a new prompt
    // follows, and the program ends with status 0 where UCI mode ends with 1.
    EXPECT_NE(r.out.find("\n   ERROR : Bad position (kings).\n" + PROMPT + "\n 1 e2-e4 \n"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0);
}

TEST(UciPosition, FenSwitchesTheBookOff) {
    TarvoDir dir;
    quick_search(dir);
    // The FEN sent below is the ordinary start position, so this book line would fit it. That the
    // engine searches all the same is thus due to the FEN command and not to a position outside
    // the book.
    dir.use_white_book("e2e4 e7e5 \n");
    const RunResult r =
        dir.run("uci\nposition fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\ngo\nconfig\nquit\n");
    const std::string out = after_uciok(r.out);
    EXPECT_EQ(out.find("book line"), std::string::npos) << out;
    EXPECT_NE(out.find("info depth 2 "), std::string::npos) << out;
    EXPECT_NE(out.find("Openings book        no\n"), std::string::npos) << out;
    EXPECT_EQ(r.status, 0);
}

struct FatalCase {
    const char* line;
    std::string message;
};

class UciPositionError : public ::testing::TestWithParam<FatalCase> {};

// The message must be the last output: the "isready" that follows gets no answer because the
// program has already ended.
TEST_P(UciPositionError, EndsTheProgramWithStatusOne) {
    TarvoDir dir;
    const RunResult r = dir.run(std::string("uci\n") + GetParam().line + "\nisready\nquit\n");
    EXPECT_EQ(after_uciok(r.out), GetParam().message);
    EXPECT_EQ(r.status, 1);
}

// Two kinds of bad move are told apart. Text that cannot be a move at all, such as "xyz" or
// "e7e5x", is "not a possible move"; a well-formed one that the position forbids is "not legal".
// In "e2e4 e2e4" the second move fails because it is Black's turn and e2 is empty by then.
INSTANTIATE_TEST_SUITE_P(
    Lines, UciPositionError,
    ::testing::Values(
        FatalCase{"positions", "info string ERROR : Unknown position entry (positions).\n"},
        FatalCase{"position", "info string ERROR : Unknown position entry (position).\n"},
        FatalCase{"position startpos moves e2e5", "info string ERROR : The move e2e5 is not legal.\n"},
        FatalCase{"position startpos moves e2e4 e2e4", "info string ERROR : The move e2e4 is not legal.\n"},
        FatalCase{"position startpos moves xyz", "info string ERROR : This is not a possible move (xyz).\n"},
        FatalCase{"position startpos moves e2e4 e7e5x", "info string ERROR : This is not a possible move (e7e5x).\n"},
        FatalCase{"position startpos moves e2e4abcdefghi",
                  "info string ERROR : This is not a possible move (e2e4abcdefghi).\n"}));

// The error line must be the entire output, so no search starts, even where valid arguments come
// first as in "go depth 3 nodes". Unlike the errors of "position", this one leaves the program
// running until "quit", hence status 0.
TEST(UciGo, MissingArgumentGivesNoMove) {
    for (const char* line : {"go wtime", "go wtime 1000 btime", "go movestogo", "go infinite winc", "go depth",
                             "go movetime", "go nodes", "go depth 3 nodes", "go infinite movetime",
                             "go searchmoves e2e4 depth"}) {
        TarvoDir dir;
        const RunResult r = dir.run(std::string("uci\n") + line + "\nquit\n");
        EXPECT_EQ(after_uciok(r.out), "ERROR : Missing argument with uci command.\n") << line;
        EXPECT_EQ(r.status, 0);
    }
}

// Blanks out what depends on the speed of the machine.
std::string without_timing(const std::string& out) {
    return std::regex_replace(out, std::regex(" time \\d+ nodes (\\d+) nps \\d+ "), " time T nodes $1 nps N ");
}

// "go depth 2": iterations 1 and 2 only, though the configuration forces
// four; the last of them is shown as the forced ones are. Alone it has the
// longest search time of the configuration; with the clocks it plans from
// them as usual.
TEST(UciGo, DepthIsHonoured) {
    // The second member is the planning line, which follows the line about the opening. With 300 s
    // on both clocks the base time is 5.0 s, and a level clock takes 20% off, which leaves 4.0 s;
    // the depth limit does not alter the plan.
    const std::pair<const char*, const char*> cases[] = {
        {"go depth 2", "info string Time for move : 3600.0 s (no clock)\n"},
        {"go wtime 300000 btime 300000 depth 2", "info string Time for move : 4.0 s (base time 5.0)\n"},
    };
    for (const auto& [go, plan] : cases) {
        TarvoDir dir;
        const RunResult r = dir.run(std::string("uci\nposition startpos\n") + go + "\nquit\n");
        const std::string out = after_uciok(r.out);
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the output begins with these two lines.
        EXPECT_EQ(out.rfind(std::string("info string Tarvo is in the opening.\n") + plan, 0), 0u) << out;
        EXPECT_GE(lines_starting(out, "info depth 2 ").size(), 1u) << out;
        EXPECT_EQ(lines_starting(out, "info depth 3 ").size(), 0u) << out;
        EXPECT_EQ(lines_starting(out, "info depth 1 ").size(), 0u) << out;
        // Four characters are a plain move, such as e2e4; a fifth would be a promotion piece,
        // which cannot occur from the start position.
        EXPECT_EQ(only_bestmove(out).size(), 4u) << out;
    }
}

// "go depth 6" without a clock reaches depth 6 (an empty clock would
// otherwise stop it after the four forced iterations), through a live
// conversation as a GUI holds it.
TEST(UciGo, DepthWithoutAClockIsSearchedToTheEnd) {
    TarvoDir dir;
    // The directory is declared before the process and is therefore destroyed after it, so the
    // engine never outlives the place it runs in.
    Process engine({TARVO_BINARY}, dir.path());
    engine.send("uci");
    engine.send("position startpos");
    engine.send("go depth 6");
    std::string out;
    // The loop normally ends at the bestmove. When no further line comes, it ends as well, and the
    // checks below then fail with the output collected so far instead of hanging.
    while (const auto line = engine.read_line(60000)) {
        out += *line + "\n";
        if (line->rfind("bestmove ", 0) == 0) break;
    }
    // Sent only once the loop is over, so that "quit" cannot reach the engine in the middle of the
    // search and cut it short of depth 6.
    engine.send("quit");
    EXPECT_EQ(engine.finish(10000), 0);
    out = after_uciok(out);
    EXPECT_GE(lines_starting(out, "info depth 6 ").size(), 1u) << out;
    EXPECT_EQ(lines_starting(out, "info depth 7 ").size(), 0u) << out;
    EXPECT_EQ(only_bestmove(out).size(), 4u) << out;
}

// The two lists run in parallel and must have the same length: the plans are compared entry by
// entry, and the number of bestmoves must equal the number of gos.
struct PlanCase {
    std::vector<std::string> gos;        // each go is played from the start position
    std::vector<std::string> plan_lines; // the planning line of each go
};

class UciTimePlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(UciTimePlan, PrintsThePlannedTime) {
    const auto& c = GetParam();
    TarvoDir dir;
    // The plan is computed and printed in full, but the search stops after two iterations, so the
    // test does not have to spend the planned seconds.
    quick_search(dir);
    // The gos of a case go to one run of the program, after a single "ucinewgame", because each
    // planned time builds on the one before it.
    std::string input = "uci\nucinewgame\n";
    // An analysis gives its bestmove on "stop".
    for (const auto& go : c.gos)
        input += "position startpos\n" + go + (go.find("infinite") != std::string::npos ? "\nstop\n" : "\n");
    const RunResult r = dir.run(input + "quit\n");
    const std::string out = after_uciok(r.out);
    std::vector<std::string> plans;
    // Other information lines, such as the one about the opening, share the prefix, so the
    // planning lines are picked by their wording: "No limit" for an infinite search and "Time for
    // move" for the rest.
    for (const auto& line : lines_starting(out, "info string "))
        if (line.find("Time for move") != std::string::npos || line.find("No limit") != std::string::npos)
            plans.push_back(line);
    EXPECT_EQ(plans, c.plan_lines) << out;
    EXPECT_EQ(lines_starting(out, "bestmove ").size(), c.gos.size()) << out;
}

// The first case, step by step: 5.0 less 20% is 4.0, then 3.2, then 2.56, printed as 2.6. The next
// step would be 2.048, below half the base time, so 2.5 is used. With 20 s left the plan drops to
// 2.0 while the base stays at 5.0. With moves to go, the clock is divided by them: 60.1 s by 40
// gives 1.5, and by 10 gives 6.0. The last case shows that a "go" without a clock does not spoil
// the base time of the next one.
INSTANTIATE_TEST_SUITE_P(
    Clocks, UciTimePlan,
    ::testing::Values(
        // Behind or level on the clock: 20% less per move, down to half the base time.
        PlanCase{{"go wtime 300000 btime 300000", "go wtime 300000 btime 300000", "go wtime 300000 btime 300000",
                  "go wtime 300000 btime 300000", "go wtime 20000 btime 25000"},
                 {"info string Time for move : 4.0 s (base time 5.0)",
                  "info string Time for move : 3.2 s (base time 5.0)",
                  "info string Time for move : 2.6 s (base time 5.0)",
                  "info string Time for move : 2.5 s (base time 5.0 - minimum time allowed)",
                  "info string Time for move : 2.0 s (base time 5.0 - time is limited)"}},
        // Ahead by more than the base time: 10% more; ahead by less: unchanged.
        PlanCase{{"go wtime 300000 btime 200000", "go wtime 300000 btime 299000"},
                 {"info string Time for move : 5.5 s (base time 5.0)",
                  "info string Time for move : 5.5 s (base time 5.0)"}},
        PlanCase{{"go wtime 60100 btime 60100 movestogo 40", "go wtime 60100 btime 60100"},
                 {"info string Time for move : 1.5 s (moves to go : 40)",
                  "info string Time for move : 0.8 s (base time 1.0)"}},
        PlanCase{{"go infinite", "go wtime 60100 btime 60100 movestogo 10"},
                 {"info string No limit of time, Tarvo will stop in one day !",
                  "info string Time for move : 6.0 s (moves to go : 10)"}},
        PlanCase{{"go", "go wtime 300000 btime 300000"},
                 {"info string Time for move : 0.0 s (base time 0.0)",
                  "info string Time for move : 4.0 s (base time 5.0)"}}));
