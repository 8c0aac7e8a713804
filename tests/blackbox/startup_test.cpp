/*
 * Runs the engine as a separate process in a fresh temporary directory, gives it a short script
 * and checks its start-up output and exit status. Configuration and folders must be changed before
 * run(), because the process meets them as it starts. Several tests compare the whole output, so
 * one extra blank line fails them. The expected text is put together from shared pieces, and one
 * test starts no engine but checks that those pieces agree.
 */
#include <gtest/gtest.h>

#include "console_text.h"
#include "tarvo_runner.h"

TEST(Startup, BannerBoardPromptAndQuit) {
    TarvoDir dir;
    const RunResult r = dir.run("quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT + "\n");
}

TEST(Startup, BannerIsFollowedByTheStartBoard) {
    // startup_text() spells the board out in full, while board_diagram() takes eight rows, rank 8
    // first. Tests use both forms, so the two must stay equal.
    EXPECT_EQ(startup_text(), BANNER + board_diagram({"rnbqkbnr", "pppppppp", "........", "........", "........",
                                                      "........", "PPPPPPPP", "RNBQKBNR"},
                                                     0, 0, true));
}

TEST(Startup, ShowBoardOffDrawsNoBoard) {
    TarvoDir dir;
    dir.set_key("show_board", "no");
    const RunResult r = dir.run("quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, BANNER + PROMPT + CONSOLE_END);
}

TEST(Startup, MissingConfigFileWarnsThenUsesDefaults) {
    TarvoDir dir;
    dir.remove("etc/config_file.txt");
    const RunResult r = dir.run("config\nquit\n");
    EXPECT_EQ(r.status, 0);
    // The built-in values differ from the test configuration, which has use_book no and
    // ttable_size 4. 64 MB is 67108864 bytes, so 2097152 entries means 32 bytes each.
    ConfigView defaults;
    defaults.book = true;
    defaults.tt_entries = 2097152;  // 64 MB
    EXPECT_EQ(r.out, "\n   WARNING : Tarvo can't open the config file etc/config_file.txt\n"
                     "\n   It continues with default values.\n" +
                         startup_text() + PROMPT + config_text(defaults) + PROMPT + CONSOLE_END);
}

TEST(Startup, MissingConfigFileDefaultsIncludeTheTable) {
    // The default printout names the table size only because the table is on.
    TarvoDir dir;
    dir.remove("etc/config_file.txt");
    const RunResult r = dir.run("c\n");
    EXPECT_NE(r.out.find("     Null move algorithm  yes     64 MB for 2097152 entries\n"), std::string::npos);
    EXPECT_NE(r.out.find("   Time in console mode 5 s\n"), std::string::npos);
}

TEST(Startup, LogFileThatCannotBeOpenedEndsWithStatusOne) {
    TarvoDir dir;
    dir.set_key("use_log", "yes");
    // write_file creates parent folders, so log_file.txt becomes a directory, which can't be
    // opened for writing whatever the user's rights.
    dir.write_file("log/log_file.txt/in_the_way", "");  // a folder where the log would be
    const RunResult r = dir.run("quit\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\n   ERROR : Tarvo can't open the log file log/log_file.txt !\n" + CONSOLE_END);
}

// A working directory without a log folder (a GUI's own folder, say): the
// log is off, said once, and the program goes on.
TEST(Startup, WithoutALogFolderTheLogIsOff) {
    TarvoDir dir;
    dir.set_key("use_log", "yes");
    dir.remove("log");
    const RunResult r = dir.run("c\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string warning = "\n   WARNING : Tarvo has no log folder (log in the working directory): the log is off.\n";
    // Must hold before the search for a second warning below, which skips warning.size()
    // characters from the start.
    ASSERT_EQ(r.out.rfind(warning + BANNER, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("     Log informations      no"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("WARNING", warning.size()), std::string::npos) << r.out;
    EXPECT_FALSE(dir.exists("log"));
}

TEST(Startup, ConfiguredStartPositionWithBlackToMove) {
    TarvoDir dir;
    dir.set_key("start_position", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    // Both limits go down together: the base configuration's minimum of 4 would otherwise lie
    // above this maximum.
    dir.set_key("max_iterative_depth", "1");
    dir.set_key("min_iterative_depth", "1");
    // The engine plays the side not to move (white), so black's move is typed.
    const RunResult r = dir.run("force\ngame\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, BANNER +
                         board_diagram({"rnbqkbnr", "pppppppp", "........", "........", "....P...", "........",
                                        "PPPP.PPP", "RNBQKBNR"},
                                       0, 0, false) +
                         PROMPT + FORCED_ON + PROMPT + "\n   The game list is empty.\n" + PROMPT + CONSOLE_END);
}
