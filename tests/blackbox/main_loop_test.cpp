/*
 * Feeds whole sessions to the program on standard input and compares everything it prints, to pin
 * down how lines are split, accepted and refused. At the console a PROMPT precedes each read,
 * including the one that meets the end of input, and CONSOLE_END closes the output; after "uci"
 * neither appears. The table covers console lines, and the separate tests cover an overlong line
 * and UCI mode.
 */
#include <gtest/gtest.h>

#include "console_text.h"
#include "tarvo_runner.h"

namespace {

struct LoopCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::string input;
    std::string reply;  // everything after the start-up text
};

class MainLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(MainLoop, Reply) {
    TarvoDir dir;
    const RunResult r = dir.run(GetParam().input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + GetParam().reply);
}

// For a line taken as a move whose text names none, such as E2E4 in capitals. NOT_LEGAL is for a
// well-formed move that the position forbids, such as e2e5.
const std::string NOT_POSSIBLE = "\n   ERROR : This is not a possible move.\n";
const std::string NOT_LEGAL = "\n   ERROR : The move is not legal.\n";

// "hello" without "quit" gives prompt, message, prompt and CONSOLE_END, just as with it, since the
// end of input also quits. In ShortQuit the "hello" after "q" draws no message, because the loop
// has already ended.
INSTANTIATE_TEST_SUITE_P(
    Lines, MainLoop,
    ::testing::Values(
        LoopCase{"EmptyLine", "\nquit\n", PROMPT + unknown_input("") + PROMPT + CONSOLE_END},
        LoopCase{"UnknownText", "hello world\nquit\n", PROMPT + unknown_input("hello world") + PROMPT + CONSOLE_END},
        LoopCase{"BoardWithTrailingBlank", "board \nquit\n", PROMPT + unknown_input("board ") + PROMPT + CONSOLE_END},
        LoopCase{"CarriageReturnLineFeedEndsTheLine", "hello\r\nquit\r\n", PROMPT + unknown_input("hello") + PROMPT + CONSOLE_END},
        LoopCase{"CarriageReturnInsideStaysInTheLine", "he\rllo\nquit\n", PROMPT + unknown_input("he\rllo") + PROMPT + CONSOLE_END},
        LoopCase{"UpperCaseMove", "E2E4\nquit\n", PROMPT + NOT_POSSIBLE + PROMPT + CONSOLE_END},
        LoopCase{"IllegalMove", "e2e5\nquit\n", PROMPT + NOT_LEGAL + PROMPT + CONSOLE_END},
        LoopCase{"ShortLineIsNoMove", "e2e\nquit\n", PROMPT + unknown_input("e2e") + PROMPT + CONSOLE_END},
        LoopCase{"NoInputAtAll", "", PROMPT + CONSOLE_END},
        LoopCase{"EndOfInputQuits", "hello\n", PROMPT + unknown_input("hello") + PROMPT + CONSOLE_END},
        LoopCase{"LastLineWithoutLineFeed", "hello", PROMPT + unknown_input("hello") + PROMPT + CONSOLE_END},
        LoopCase{"ShortQuit", "q\nhello\n", PROMPT + CONSOLE_END}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainLoopLongLine, KeepsTheFirst4095Characters) {
    TarvoDir dir;
    // 4095 + 905 makes a line of 5000 characters. A single message shows that the 905 left over
    // are dropped and not taken as a second line.
    const std::string kept(4095, 'z');
    const RunResult r = dir.run(kept + std::string(905, 'y') + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT + unknown_input(kept) + PROMPT + CONSOLE_END);
}

TEST(MainLoopUci, IsreadyAfterUciGivesNoPrompt) {
    TarvoDir dir;
    const RunResult r = dir.run("uci\nisready\nquit\n");
    EXPECT_EQ(r.status, 0);
    // "quit" in UCI mode writes no final line feed.
    EXPECT_EQ(r.out, startup_text() + PROMPT + uci_reply(4, false) + "readyok\n");
}

TEST(MainLoopUci, EndOfInputInUciModeEndsWithoutLineFeed) {
    TarvoDir dir;
    const RunResult r = dir.run("uci\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT + uci_reply(4, false));
}

TEST(MainLoopUci, TypedMoveIsPlayedWithoutReplyOrBoard) {
    TarvoDir dir;
    // "game" lists e2-e4 with no answer from Black, so the engine did not reply although "force"
    // was never sent.
    const RunResult r = dir.run("uci\ne2e4\ngame\nxyz\nquit\n");
    EXPECT_EQ(r.status, 0);
    // Console messages keep their form in UCI mode.
    EXPECT_EQ(r.out, startup_text() + PROMPT + uci_reply(4, false) + "\n 1 e2-e4 \n" + unknown_input("xyz"));
}

}  // namespace
