// The "htest" command: hash collisions searched in the games of the LAN file.
#include <gtest/gtest.h>

#include <string>

#include "tarvo_runner.h"

namespace {

const std::string PGN_PATH = "games.pgn";
const std::string LAN_PATH = "games.lan";
const std::string RESULT_PATH = "log/hash_test.txt";

// What "htest" prints; error comes between the progress and the summary.
std::string test_text(const std::string& dots, int collisions, int games, const std::string& error = "") {
    return "\n   Please wait, the test is running ...\n   (File of games : " + PGN_PATH +
           ")\n"
           "\n   Each point equal 100 games, a line 5000 games.\n   " +
           dots + "\n" + error + "\n   Tarvo has detected " + std::to_string(collisions) + " collision(s) for " +
           std::to_string(games) + " games.\n";
}

struct HashTestFixture : ::testing::Test {
    TarvoDir dir;
    HashTestFixture() {
        dir.set_key("pgn_games_file_path", PGN_PATH);
        dir.set_key("lan_games_file_path", LAN_PATH);
    }
    // Runs "htest" over the given LAN file and checks the screen.
    void run_test(const std::string& lan, const std::string& dots, int games) {
        dir.write_file(LAN_PATH, lan);
        const RunResult r = dir.run("htest\nquit\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, startup_text() + PROMPT + test_text(dots, 0, games) + PROMPT + "\n");
    }
};

// A return to the start position and a repetition are no collisions; a game
// with an invalid move is reported and the others go on. The last line has
// no line feed, so its error block shows it without one.
TEST_F(HashTestFixture, SmallFileWithAnInvalidMove) {
    run_test(
        "g1f3 g8f6 f3g1 f6g8 \n"
        "e2e4 e7e5 g1f3 b8c6 f3g1 c6b8 g1f3 \n"
        "d2d4 d7d5 e2e5 g1f3 \n"
        "c2c4 \n"
        "e2e4 e7e6 e4e6",
        "", 5);
    EXPECT_EQ(dir.read_file(RESULT_PATH),
              "\n   ERROR : Invalid move. (Game 3, 3, e2e5)\n"
              "d2d4 d7d5 e2e5 g1f3 \n\n"
              "\n   ERROR : Invalid move. (Game 5, 3, e4e6)\n"
              "e2e4 e7e6 e4e6\n");
}

// A move that the generator offers but that leaves the king in check: after
// the queen's move to h5, f7f6 opens the diagonal to the black king.
TEST_F(HashTestFixture, MoveIntoCheckIsInvalid) {
    run_test("e2e4 e7e5 d1h5 f7f6 g1f3 \n", "", 1);
    EXPECT_EQ(dir.read_file(RESULT_PATH),
              "\n   ERROR : Invalid move. (Game 1, 4, f7f6)\n"
              "e2e4 e7e5 d1h5 f7f6 g1f3 \n\n");
}

TEST_F(HashTestFixture, EmptyFile) {
    run_test("", "", 0);
    EXPECT_TRUE(dir.exists(RESULT_PATH));
    EXPECT_EQ(dir.read_file(RESULT_PATH), "");
}

TEST_F(HashTestFixture, ProgressDotsAndCollisionsSoFar) {
    std::string lan;
    for (int i = 0; i < 5000; ++i) lan += "e2e4 e7e5 \n";
    run_test(lan, std::string(50, '.') + " :   0 collisions\n   ", 5000);
    EXPECT_EQ(dir.read_file(RESULT_PATH), "");
}

// The signatures of one game hold 512 positions: the 512th ply stops the game
// with an error block.
TEST_F(HashTestFixture, GameBeyondTheSignatureStorage) {
    std::string line;
    for (int i = 0; i < 128; ++i) line += "g1f3 g8f6 f3g1 f6g8 ";
    run_test(line + "\ne2e4 \n", "", 2);
    EXPECT_EQ(dir.read_file(RESULT_PATH), "\n   ERROR : Game too long. (Game 1, 512, f6g8)\n" + line + "\n\n");
}

// A line longer than 4095 characters is cut there; its rest is no game.
TEST_F(HashTestFixture, LongLineIsCutNotSplit) {
    const std::string line = "e2e4" + std::string(4200, ' ') + "e7e5 ";
    run_test(line + "\nd2d4 \n", "", 2);
    EXPECT_EQ(dir.read_file(RESULT_PATH), "");
}

// The error names the file it tried.
TEST_F(HashTestFixture, MissingLanFile) {
    const RunResult r = dir.run("htest\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT +
                         "\n   ERROR : Tarvo can't open the LAN games file !\n           (" + LAN_PATH +
                         ")\n           you can build it with the pgn command.\n" + PROMPT + "\n");
}

TEST_F(HashTestFixture, ResultFileCannotBeCreated) {
    dir.write_file(LAN_PATH, "e2e4 \n");
    dir.remove("log");
    const RunResult r = dir.run("htest\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT + "\n   ERROR : Tarvo can't open the hash test file !\n           (" +
                         RESULT_PATH + ")\n" + PROMPT + "\n");
}

// The error block of the invalid move cannot be written: the error names
// the file, the counts stand, and the test's run ends normally.
TEST_F(HashTestFixture, ResultFileCannotBeWritten) {
    dir.write_file(LAN_PATH, "e2e4 e7e5 \nd2d4 d7d5 e2e5 \n");
    dir.link(RESULT_PATH, "/dev/full");
    const RunResult r = dir.run("htest\nb\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string error = "\n   ERROR : Tarvo can't write the hash test file !\n           (" + RESULT_PATH + ")\n";
    EXPECT_EQ(r.out, startup_text() + PROMPT + test_text("", 0, 2, error) + PROMPT + start_board() + PROMPT + "\n");
}

// The game in progress is replaced by the start position.
TEST_F(HashTestFixture, LeavesTheStartPosition) {
    dir.write_file(LAN_PATH, "e2e4 e7e5 \n");
    const RunResult r = dir.run("force\nd2d4\nhtest\nboard\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string tail = test_text("", 0, 1) + PROMPT + start_board() + PROMPT + "\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

// The converter's output is the test's input.
TEST_F(HashTestFixture, ReadsWhatPgnWrote) {
    dir.write_file(PGN_PATH, "1. e4 e5 2. Nf3 Nc6 3. Ng1 Nb8 4. Nf3 1-0\n\n1. d4 d5 2. c4 e6 0-1\n");
    const RunResult r = dir.run("pgn\nhtest\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string tail = test_text("", 0, 2) + PROMPT + "\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(dir.read_file(RESULT_PATH), "");
}

}  // namespace
