// The hash collision test finding a collision: two hash keys are made equal
// so that two different positions of one game share their hash.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "scratch_dir.h"
#include "frontend/config.h"
#include "frontend/text.h"
#include "position/position.h"
#include "tools/hashtest.h"

namespace {

// Runs in a fresh directory with log/ and gives the working directory and
// the hash keys back afterwards.
struct CollisionFixture : ::testing::Test {
    ScratchDir dir;

    void SetUp() override {
        std::srand(64);  // the keys of the program's start-up
        init_hash_keys();
        copy_text(lan_games_file_path, sizeof lan_games_file_path, "games.lan");
        copy_text(pgn_games_file_path, sizeof pgn_games_file_path, "games.pgn");
        copy_text(start_position, sizeof start_position,
                  "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        use_ttable = false;
    }
    void TearDown() override {
        std::srand(64);
        init_hash_keys();
    }
    static std::string read(const char* path) { return ScratchDir::read(path); }
};

std::string signature_line(int ply, uint64_t hash, const char* words) {
    char head[64];
    std::snprintf(head, sizeof head, "game_ply %3d - hposition %16llx :", ply, static_cast<unsigned long long>(hash));
    return head + std::string(words) + "\n";
}

// A white knight on f3 and on h3 hash alike: the positions after g1f3 (ply 1)
// and after g1h3 (ply 5), both with black to move, collide once; the return
// to the start position at ply 4 is no collision.
TEST_F(CollisionFixture, EqualHashesWithDifferentBoardsAreOneCollision) {
    const int knight = make_piece(WHITE, KNIGHT);
    piece_keys[knight][square_of(8, 3)] = piece_keys[knight][square_of(6, 3)];
    const std::string line = "g1f3 g8f6 f3g1 f6g8 g1h3 ";
    std::ofstream("games.lan") << line;

    testing::internal::CaptureStdout();
    hash_test();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_NE(out.find("\n   Tarvo has detected 1 collision(s) for 1 games.\n"
                       "   The result is written in the hash test file log/hash_test.txt.\n"),
              std::string::npos)
        << out;
    // The test leaves the last game on the board, so its history is at hand.
    ASSERT_EQ(pos.game_ply, 5);
    EXPECT_EQ(pos.h_position_history[1], pos.h_position_history[5]);
    EXPECT_NE(pos.h_position_history[1], pos.h_position_history[3]);
    // The last line of a file has no line feed: the block goes on on its line.
    EXPECT_EQ(
        read("log/hash_test.txt"),
        "game    1 : " + line +
            signature_line(1, pos.h_position_history[1],
                           "              f0,        cabdeb0c,        99999999,             a00,"
                           "               0,               0,               0,        11111111,        42356324,") +
            signature_line(5, pos.h_position_history[5],
                           "              f0,        cabdeb0c,        99999999,               a,"
                           "               0,               0,               0,        11111111,        42356324,") +
            "\n");
}

}  // namespace
