// The help and configuration files shipped in etc/.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "console_text.h"
#include "tarvo_runner.h"

namespace {

// Reads a file of the source tree in binary mode, so its line ends arrive unchanged. A file that
// can't be opened gives an empty string rather than an error, which is why callers assert that the
// text is not empty before they rely on it.
std::string source_file(const std::string& relative) {
    std::ifstream f(std::string(TARVO_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Splits at each newline and drops it. Blank lines are kept as empty strings, so callers must test
// for empty before they look at the first character.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Letters and underscores on either side rule a match out, so "b" is not found inside "board"; a
// digit, a space or punctuation ends a word. Case counts, which keeps "C" and "c" apart. The word
// goes into the pattern unescaped, so it must hold no regex special characters.
bool has_word(const std::string& text, const std::string& word) {
    return std::regex_search(text, std::regex("(^|[^A-Za-z_])" + word + "([^A-Za-z_]|$)"));
}

TEST(ShippedHelpFile, HelpPrintsTheShippedFileWithoutComments) {
    const std::string file = source_file("etc/help_file.txt");
    ASSERT_FALSE(file.empty());
    std::string shown;
    bool has_comment = false;
    for (const std::string& line : lines_of(file)) {
        // Only a "#" in the first column makes a comment; an indented one would have to be
        // printed.
        if (!line.empty() && line[0] == '#')
            has_comment = true;
        else
            shown += line + "\n";
    }
    // Without a comment line in the file, the comparison below would not show that comments are
    // left out.
    EXPECT_TRUE(has_comment);
    TarvoDir dir;
    dir.write_file("etc/help_file.txt", file);
    const RunResult r = dir.run("help\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT + shown + PROMPT + CONSOLE_END);
}

// "level" takes an Elo of the scale and is full strength from its top on
// (the console's test of "level 2500"): the help says so.
TEST(ShippedHelpFile, SaysWhereTheLevelsFullStrengthBegins) {
    // Reading word by word and joining with single spaces lets the sentence match even where the
    // help file wraps it over lines.
    std::istringstream in(source_file("etc/help_file.txt"));
    std::string text;
    for (std::string w; in >> w;) text += w + " ";
    EXPECT_NE(text.find("level <600..1900>, level off play at that strength in Elo (1900 and above: full strength)"),
              std::string::npos)
        << text;
}

TEST(ShippedHelpFile, NamesEveryCommand) {
    const std::string file = source_file("etc/help_file.txt");
    const char* commands[] = {
        // console
        "blind", "no blind", "board", "b", "no board", "book", "no book", "config", "c", "console", "force", "f",
        "game", "help", "h", "level", "makebook", "new", "n", "new960", "pgn", "play", "p", "quit", "q", "replay", "r",
        "savegame", "makebin", "hint", "coach", "annotate",
        // UCI
        "uci", "debug", "isready", "setoption", "Hash", "OwnBook", "UCI_Chess960", "register", "ucinewgame", "position",
        "go", "stop", "ponderhit", "Ponder", "MultiPV", "Clear Hash", "Threads", "UCI_LimitStrength", "UCI_Elo",
        "Move Overhead", "BookFile", "BestBookMove",
        // debugging
        "C", "H", "K", "N", "P", "T", "S", "dump", "d", "evaluate", "e", "hhistory", "hposition", "htest", "limits",
        "moves", "m", "search", "test", "tree", "tt", "bookmoves"};
    // A two-word name such as "no blind" must stand on one line with a single space.
    for (const char* c : commands) EXPECT_TRUE(has_word(file, c)) << c;
}

TEST(ShippedConfigFile, GivesEveryKeyAtItsDefault) {
    const std::string file = source_file("etc/config_file.txt");
    ASSERT_FALSE(file.empty());
    const char* keys[] = {"blind_game",          "show_board",          "search_on_depth", "use_book",
                          "use_captured",        "use_history",         "use_killers",     "use_log",
                          "use_null_move",       "use_pv",              "use_ttable",      "max_book_ply",
                          "max_iterative_depth", "max_search_time",     "min_iterative_depth", "ttable_size",
                          "time_in_console_mode", "black_book_path",    "lan_games_file_path", "pgn_games_file_path",
                          "played_games_file_path", "start_position", "white_book_path", "strength_elo",
                          "strength_seed", "book_file", "syzygy_path", "coach", "judge_nodes", "judge_time",
                          "judge_confirm", "inaccuracy_threshold", "mistake_threshold", "blunder_threshold"};
    const std::vector<std::string> lines = lines_of(file);
    for (const char* key : keys) {
        int found = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            // The match must begin the line, so a key mentioned in a comment is not counted, and
            // the space after it keeps a longer key with the same beginning out.
            if (lines[i].rfind(std::string(key) + " ", 0) != 0) continue;
            ++found;
            // Each setting is explained by the comment line above it.
            EXPECT_TRUE(i > 0 && !lines[i - 1].empty() && lines[i - 1][0] == '#') << key;
        }
        // Zero means the key is missing, two that it is set twice.
        EXPECT_EQ(found, 1) << key;
    }
    TarvoDir dir;
    dir.write_config(file);
    const RunResult r = dir.run("config\nquit\n");
    EXPECT_EQ(r.status, 0);
    ConfigView defaults;
    defaults.book = true;
    // 2097152 entries / 32768 per MB is shown as 64 MB.
    defaults.tt_entries = 2097152;
    // A refused value would print its error line ahead of the startup text and break this match,
    // so keys that "config" doesn't show are checked for acceptance too.
    EXPECT_EQ(r.out, startup_text() + PROMPT + config_text(defaults) + PROMPT + CONSOLE_END);
}

}  // namespace
