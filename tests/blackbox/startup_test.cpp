#include <gtest/gtest.h>

#include "tarvo_runner.h"

TEST(Startup, BannerBoardPromptAndQuit) {
    TarvoDir dir;
    const RunResult r = dir.run("quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT + "\n");
}
