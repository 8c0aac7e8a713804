/*
 * Runs the program in a directory of its own and checks what it prints against what it leaves in
 * log/log_file.txt. Both expected texts are built from the same pieces, so every difference
 * between them is a rule: typed lines are entered in the log only, and the closing CONSOLE_END
 * reaches the screen only. The fixture switches the log on before the program starts; the last
 * test does without the fixture and expects no file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "console_text.h"
#include "tarvo_runner.h"

namespace {

const std::string BOARD_E4 = board_diagram(
    {"rnbqkbnr", "pppppppp", "........", "........", "....P...", "........", "PPPP.PPP", "RNBQKBNR"}, 0, 1, false);

// The log's record of a typed line. The screen text has no counterpart, because piped input is not
// echoed there.
std::string input_entry(const std::string& line) { return "\nInput  : " + line + "\n"; }

class LogFile : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the key is in place before the test body
    // can run the program.
    LogFile() { dir.set_key("use_log", "yes"); }
    std::string log() const { return dir.read_file("log/log_file.txt"); }
    TarvoDir dir;
};

TEST_F(LogFile, TranscriptOfAShortSession) {
    const RunResult r = dir.run("force\ne2e4\nhello\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT + FORCED_ON + PROMPT + BOARD_E4 + PROMPT + unknown_input("hello") +
                         PROMPT + CONSOLE_END);
    // The final line feed of "quit" bypasses the log.
    EXPECT_EQ(log(), startup_text() + PROMPT + input_entry("force") + FORCED_ON + PROMPT + input_entry("e2e4") +
                         BOARD_E4 + PROMPT + input_entry("hello") + unknown_input("hello") + PROMPT +
                         input_entry("quit"));
}

TEST_F(LogFile, BoardGoesIntoTheLogWhenNotShown) {
    // With the board off, the screen gets BANNER instead of the full start-up text, and the two
    // prompts around e2e4 stand side by side.
    dir.set_key("show_board", "no");
    const RunResult r = dir.run("force\ne2e4\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, BANNER + PROMPT + FORCED_ON + PROMPT + PROMPT + CONSOLE_END);
    EXPECT_EQ(log(), startup_text() + PROMPT + input_entry("force") + FORCED_ON + PROMPT + input_entry("e2e4") +
                         BOARD_E4 + PROMPT + input_entry("quit"));
}

TEST_F(LogFile, ReplayDrawsOnlyOnTheScreenAndNewDrawsInBoth) {
    dir.set_key("show_board", "no");
    const RunResult r = dir.run("force\ne2e4\nr\nn\nquit\n");
    EXPECT_EQ(r.status, 0);
    // Here "r" and "n" are opposites: "r" draws the start position on the screen and leaves no
    // diagram in the log, "n" does the reverse. Their messages go to both.
    EXPECT_EQ(r.out, BANNER + PROMPT + FORCED_ON + PROMPT + PROMPT + start_board() + FORCED_ON + PROMPT +
                         "\n   Tarvo will play a new game.\n" + PROMPT + CONSOLE_END);
    EXPECT_EQ(log(), startup_text() + PROMPT + input_entry("force") + FORCED_ON + PROMPT + input_entry("e2e4") +
                         BOARD_E4 + PROMPT + input_entry("r") + FORCED_ON + PROMPT + input_entry("n") +
                         "\n   Tarvo will play a new game.\n" + start_board() + PROMPT + input_entry("quit"));
}

TEST_F(LogFile, ConfigurationMessagesAndEarlierContentAreNotInTheLog) {
    dir.write_config(default_test_config() + "use_log yes\nuse_book maybe\n");
    // The exact match of the log below shows that this text is replaced, not appended to.
    dir.write_file("log/log_file.txt", "an earlier run\n");
    const RunResult r = dir.run("quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "   ERROR : Unknown value for parameter use_book (maybe)\n" + startup_text() + PROMPT + CONSOLE_END);
    EXPECT_EQ(log(), startup_text() + PROMPT + input_entry("quit"));
}

// Without a "quit" line there is no entry for one: the log stops after the prompt that met the end
// of input.
TEST_F(LogFile, EndOfInputLeavesACompleteLog) {
    const RunResult r = dir.run("b\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(log(), startup_text() + PROMPT + input_entry("b") + start_board() + PROMPT);
}

// The first write into the log (the banner's first line) fails: one error
// naming the log goes to the screen, and the run goes on without the log.
TEST_F(LogFile, WriteFailureIsReportedOnce) {
    // On Linux /dev/full can be opened, but each write to it fails for lack of space.
    dir.link("log/log_file.txt", "/dev/full");
    const RunResult r = dir.run("force\ne2e4\nhello\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string first_line = "\n        Tarvo 2.0.0.0 tv";
    // The expected output is cut at this length, so the start-up text must begin with first_line,
    // or substr would split it at the wrong place.
    ASSERT_EQ(startup_text().compare(0, first_line.size(), first_line), 0);
    EXPECT_EQ(r.out, first_line + "\n   ERROR : Tarvo can't write the log file log/log_file.txt !\n" +
                         startup_text().substr(first_line.size()) + PROMPT + FORCED_ON + PROMPT + BOARD_E4 + PROMPT +
                         unknown_input("hello") + PROMPT + CONSOLE_END);
}

// is_empty throws when the directory is missing, so log must exist and still hold nothing after
// the session.
TEST(NoLog, NothingIsCreatedUnderLog) {
    TarvoDir dir;
    const RunResult r = dir.run("force\ne2e4\nb\nc\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(dir.path()) / "log"));
}

}  // namespace
