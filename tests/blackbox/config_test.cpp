/*
 * Runs the program against written configuration files and compares the whole standard output with
 * text assembled from the same builders the other console tests use. One table feeds complete
 * files and mostly has the console print its settings back; the other sets only the start position
 * and checks what appears before the first prompt. Expected settings begin as ConfigView's
 * defaults, and a small lambda changes just the fields a case affects. The configuration has to be
 * written before run(), since its errors and its start position already show in the start-up
 * output.
 */
#include <gtest/gtest.h>

#include <array>

#include "console_text.h"
#include "tarvo_runner.h"

namespace {

struct ConfigCase {
    // Becomes the suffix of the test's name through the lambda that ends the table, so it must be
    // unique and made of letters and digits.
    const char* name;
    std::string config;  // the whole configuration file
    // Has to carry its own "quit" line, because the test body adds nothing to it.
    std::string input;
    std::string out;  // the whole standard output
};

class ConfigFile : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigFile, Output) {
    TarvoDir dir;
    dir.write_config(GetParam().config);
    const RunResult r = dir.run(GetParam().input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, GetParam().out);
}

// The added lines come last, so they win over the same keys in the default text. That text must
// end with a line feed, or the first added key would run into its last line.
std::string with(const std::string& extra) { return default_test_config() + extra; }

std::string error_line(const std::string& key, const std::string& value) {
    return "   ERROR : Unknown value for parameter " + key + " (" + value + ")\n";
}

// "config" then "quit" with the default test configuration changed by f.
template <typename F>
std::string config_run(const std::string& before, F change) {
    // The untouched ConfigView has to describe the default test configuration; change() then
    // applies the case's differences. Errors found while loading go in front, as they are printed
    // ahead of the banner.
    ConfigView v;
    change(v);
    return before + startup_text() + PROMPT + config_text(v) + PROMPT + CONSOLE_END;
}

// Clears the fields that ConfigView turns on or sets to a number; the remaining flags are already
// false there.
ConfigView nothing_set() {
    ConfigView v;
    v.captured = v.pv = v.history = v.killers = v.null_move = false;
    v.min_depth = v.max_depth = 0;
    v.ttable = false;
    v.console_time_ms = 0;
    return v;
}

// Puts a CR before each line feed. Flag values must match exactly, so a CR left on a value such as
// "yes" would show up as an error line in the output.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The "#" and 4094 fillers make exactly 4095 characters, so the key starts right where the first
// read stops. Were the remainder taken as a new line, it would set the depth to 9. The key text
// has 21 characters, and 5884 more bring the line to 10000 before its line feed.
const std::string long_comment_line =
    "#" + std::string(4094, 'c') + "max_iterative_depth 9" + std::string(10000 - 4095 - 21, 'x') + "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigFile,
    ::testing::Values(
        ConfigCase{"DefaultTestConfiguration", default_test_config(), "config\nquit\n",
                   config_run("", [](ConfigView&) {})},
        // Keys the file leaves out are off, 0 or empty; the start position is the standard one.
        ConfigCase{"OnlyUseLog", "use_log yes\n", "config\nb\npgn\nquit\n",
                   BANNER + PROMPT +
                       config_text([] {
                           // The file leaves out show_board as well, so the expected text goes
                           // from the banner straight to the prompt, and only "b" draws a board.
                           ConfigView v = nothing_set();
                           v.log = true;
                           return v;
                       }()) +
                       PROMPT + start_board() + PROMPT +
                       "\n   ERROR : Tarvo can't open the pgn games file !\n           ()\n" + PROMPT + CONSOLE_END},
        ConfigCase{"FlagValueIsCaseSensitive", with("use_log Yes\n"), "config\nquit\n",
                   config_run(error_line("use_log", "Yes"), [](ConfigView&) {})},
        ConfigCase{"WrongFlagValueKeepsThePreviousValue", with("blind_game yes\nblind_game maybe\n"), "c\nquit\n",
                   config_run(error_line("blind_game", "maybe"), [](ConfigView& v) { v.blind = true; })},
        ConfigCase{"FlagWithoutValue", with("use_book yes\nuse_book\n"), "c\nquit\n",
                   config_run(error_line("use_book", ""), [](ConfigView& v) { v.book = true; })},
        ConfigCase{"LaterLinesOverride", with("ttable_size 128\nttable_size 32\n"), "c\nquit\n",
                   config_run("", [](ConfigView& v) { v.tt_entries = 1048576; })},
        ConfigCase{"IntegersReadAsAtoi", with("max_iterative_depth abc\nmin_iterative_depth -3x\n"), "c\nquit\n",
                   config_run("",
                              [](ConfigView& v) {
                                  // "abc" holds no leading number and gives 0, while "-3x" stops
                                  // at the x and gives -3; neither is reported.
                                  v.max_depth = 0;
                                  v.min_depth = -3;
                              })},
        ConfigCase{"LastLineWithoutLineFeed", with("time_in_console_mode 7000"), "c\nquit\n",
                   config_run("", [](ConfigView& v) { v.console_time_ms = 7000; })},
        ConfigCase{"CommentLinesAreSkipped", with("# use_book yes\n#max_iterative_depth 3\n"), "c\nquit\n",
                   config_run("", [](ConfigView&) {})},
        ConfigCase{"BlanksBeforeTheKey", with("   max_iterative_depth 6\n\n   \n"), "c\nquit\n",
                   config_run("", [](ConfigView& v) { v.max_depth = 6; })},
        // A tab belongs to the word, so "use_pv\tno" is an unknown key; unknown keys are silent.
        ConfigCase{"UnknownKeysAreIgnored", with("use_pv\tno\ncolour blue\nmax_book_ply 12\nUse_pv no\n"),
                   "c\nquit\n", config_run("", [](ConfigView&) {})},
        ConfigCase{"CrLfLineEnds", crlf(with("max_iterative_depth 12\n")), "c\nquit\n",
                   config_run("", [](ConfigView& v) { v.max_depth = 12; })},
        // The rest of a line beyond 4095 characters is dropped, not read as a line.
        ConfigCase{"LongLineIsCut", with(long_comment_line + "min_iterative_depth 2\n"), "c\nquit\n",
                   config_run("", [](ConfigView& v) { v.min_depth = 2; })},
        ConfigCase{"StartPositionKeepsItsBlanks",
                   with("start_position 4k3/8/8/8/8/8/8/4K3 b - - 5 9 ; kings only\n"), "quit\n",
                   BANNER +
                       board_diagram({"....k...", "........", "........", "........", "........", "........",
                                      "........", "....K..."},
                                     5, 0, false) +
                       PROMPT + CONSOLE_END},
        ConfigCase{"TextValueEndsAtSemicolonWithItsBlank", with("pgn_games_file_path missing.pgn ; the games\n"),
                   "pgn\nquit\n",
                   startup_text() + PROMPT +
                       "\n   ERROR : Tarvo can't open the pgn games file !\n           (missing.pgn )\n" + PROMPT +
                       CONSOLE_END},
        ConfigCase{"LongTextValueIsCut",
                   with("pgn_games_file_path " + std::string(9980, 'p') + "\ntime_in_console_mode 9000\n"),
                   "pgn\nc\nquit\n",
                   startup_text() + PROMPT + "\n   ERROR : Tarvo can't open the pgn games file !\n           (" +
                       std::string(4095 - 20, 'p') + ")\n" + PROMPT + config_text([] {
                           // The setting on the line after the overlong one must still arrive,
                           // shown as 9 s. In the path above, the key and its blank use 20 of the
                           // 4095 characters kept, which leaves 4075.
                           ConfigView v;
                           v.console_time_ms = 9000;
                           return v;
                       }()) +
                       PROMPT + CONSOLE_END}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigBookPath, KeepsTheBlankBeforeTheComment) {
    TarvoDir dir;
    // The directory does not exist on purpose: the failed open prints the path, and with it the
    // blank kept before the semicolon. The games file must exist, or the run would end with the
    // error for that file instead.
    dir.write_config(with("pgn_games_file_path games.pgn\nwhite_book_path nodir/white.txt ; the white book\n"));
    dir.write_file("games.pgn", "[Event \"?\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n");
    const RunResult r = dir.run("makebook w 20\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT +
                         "\n   ERROR : Tarvo can't open the output lan games file !\n           (nodir/white.txt )\n" +
                         PROMPT + CONSOLE_END);
}

}  // namespace

namespace {

struct StartCase {
    const char* name;
    std::string fen;
    // May lack a final line feed, because the board text starts with one.
    std::string message;  // printed between the banner and the board
    std::string board;
};

class ConfiguredStartPosition : public ::testing::TestWithParam<StartCase> {};

TEST_P(ConfiguredStartPosition, MessagesAtStartUp) {
    TarvoDir dir;
    dir.set_key("start_position", GetParam().fen);
    const RunResult r = dir.run("quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, BANNER + GetParam().message + GetParam().board + PROMPT + CONSOLE_END);
}

// Reached by setting a position rather than playing a move, so these cases expect game_ply 0.
const std::array<const char*, 8> after_e4 = {"rnbqkbnr", "pppppppp", "........", "........",
                                             "....P...", "........", "PPPP.PPP", "RNBQKBNR"};

// A bad counter or en passant file only gives a message: the pieces and the side to move are kept,
// and the halfmove counter falls back to 0 for "x5". "12abc" gives 12 with no message at all.
INSTANTIATE_TEST_SUITE_P(
    Fens, ConfiguredStartPosition,
    ::testing::Values(
        StartCase{"HalfmoveNotADigit", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 x5 1",
                  "\n   ERROR : Bad position (Halfmove is not a digit).", board_diagram(after_e4, 0, 0, false)},
        StartCase{"HalfmoveLeadingDigits", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 12abc 1", "",
                  board_diagram(after_e4, 12, 0, false)},
        StartCase{"FullmoveNotADigit", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 x",
                  "\n   ERROR : Bad position (Fullmove is not a digit)", board_diagram(after_e4, 0, 0, false)},
        StartCase{"EnPassantFile", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq z3 0 1",
                  "\n   ERROR : Bad position (file for ep square).", board_diagram(after_e4, 0, 0, false)},
        // A refused position gives way to the standard initial position.
        StartCase{"NoKingsFallsBackToTheInitialPosition", "8/8/8/8/8/8/8/8 w - - 0 1",
                  "\n   ERROR : Bad position (kings).\n", start_board()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
