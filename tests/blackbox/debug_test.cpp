// Debugging commands: hash printouts, the types report and the commands
// reserved for a debugging build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarvo_runner.h"

namespace {

// Runs the program on short command scripts and compares what it prints, and once also the dump
// file, with expected text. The hash values are not written down here: values_after cuts them out
// of the output and the tests put them back into the expected text, so what is checked is that the
// commands agree with each other. Each test works in its own TarvoDir.
const std::string HISTORY_HEAD = "\n   History of hash values for all positions :\n\n";

// The 16-column values that follow each occurrence of marker in text.
std::vector<std::string> values_after(const std::string& text, const std::string& marker) {
    std::vector<std::string> values;
    // The search goes on one character after the last hit, so overlapping markers are found too. A
    // value near the end of the text comes back shorter than 16 characters.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
        values.push_back(text.substr(at + marker.size(), 16));
    return values;
}

TEST(Debug, HashHistoryRightAfterStartUp) {
    TarvoDir dir;
    const RunResult r = dir.run("hposition\nhhistory\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> hash = values_after(r.out, "\n   Current hash value ");
    // Stops the test before hash[0] is read from an empty vector.
    ASSERT_EQ(hash.size(), 1u);
    EXPECT_EQ(r.out, startup_text() + PROMPT + "\n   Current hash value " + hash[0] + "\n" + PROMPT + HISTORY_HEAD +
                         "   h_position_history[ 0] " + hash[0] + "\n" + PROMPT + "\n");
}

// The hash computed from scratch equals the last entry of the history, the
// history starts with the start position, and the dump shows the same values.
TEST(Debug, HashHistoryAndPositionAgree) {
    TarvoDir dir;
    // The first hposition records the start position's hash before any move; the second records
    // the hash after the four moves.
    const RunResult r =
        dir.run("hposition\nposition startpos moves g1f3 e7e5 f3g1 d7d6\nhhistory\nhposition\nd\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> current = values_after(r.out, "\n   Current hash value ");
    ASSERT_EQ(current.size(), 2u);
    std::string screen = HISTORY_HEAD;
    std::string dumped = "* History of hash positions :\n";
    std::vector<std::string> history;
    // Four plies give five entries, 0 to 4: the start position and one after each move. The blank
    // inside the bracket pads a one-digit index to two columns.
    for (int i = 0; i <= 4; ++i) {
        const std::string index = "h_position_history[ " + std::to_string(i) + "]";
        const std::vector<std::string> found = values_after(r.out, "   " + index + " ");
        ASSERT_EQ(found.size(), 1u) << index;
        history.push_back(found[0]);
        screen += "   " + index + " " + found[0] + "\n";
        dumped += "  " + index + " : " + found[0] + "\n";
    }
    EXPECT_EQ(history[0], current[0]);
    EXPECT_EQ(history[4], current[1]);
    // Black is to move after both g1f3 and f3g1, and the knight is home again in the second, but
    // the pawn on e5 still makes it another position.
    EXPECT_NE(history[1], history[3]);
    EXPECT_EQ(r.out.find("h_position_history[ 5]"), std::string::npos);
    // One joined string is searched for, so the five lines must follow each other in order with
    // nothing between them, the prompt or the next hash.
    EXPECT_NE(r.out.find(screen + PROMPT + "\n   Current hash value " + current[1] + "\n"), std::string::npos)
        << r.out;
    const std::string dump = dir.read_file("log/dump_file.txt");
    EXPECT_NE(dump.find(dumped), std::string::npos) << dump;
    EXPECT_NE(dump.find("  h_position         : " + history[4] + "       - "), std::string::npos) << dump;
}

TEST(Debug, LimitsReportsThisPlatform) {
#if !(defined(__x86_64__) && defined(__linux__))
    // GTEST_SKIP returns from the test, so the comparison below is not reached on a platform
    // where, for example, long has 4 bytes.
    GTEST_SKIP() << "the expected sizes are those of x86-64 Linux";
#endif
    TarvoDir dir;
    const RunResult r = dir.run("limits\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT +
                         "\n  Informations about ANSI C standard types :\n"
                         "  ------------------------------------------\n"
                         "  char                 : 1 (-128,127)\n"
                         "  unsigned char        : 1 (0,255)\n"
                         "  short                : 2 (-32768,32767)\n"
                         "  unsigned short       : 2 (0,65535)\n"
                         "  int                  : 4 (-2147483648,2147483647)\n"
                         "  unsigned int         : 4 (0,4294967295)\n"
                         "  long int             : 8 (-9223372036854775808,9223372036854775807)\n"
                         "  unsigned long int    : 8 (0,18446744073709551615)\n"
                         "  float                : 4\n"
                         "  double               : 8\n"
                         "\n  unsigned __int64     : 8 (0,18446744073709551615)\n" +
                         PROMPT + "\n");
}

TEST(Debug, CommandsOfTheDebuggingBuild) {
    TarvoDir dir;
    const RunResult r = dir.run("search\ntt\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string message = "\n   Only available in debug mode.\n";
    // Comparing the whole output shows that each command prints the message once and the session
    // then goes on to the next prompt.
    EXPECT_EQ(r.out, startup_text() + PROMPT + message + PROMPT + message + PROMPT + "\n");
}

}  // namespace
