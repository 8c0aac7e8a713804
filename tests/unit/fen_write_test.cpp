// The FEN writer: the current position as the reader has it.
#include <string>

#include "rules_support.h"

namespace {

std::string fen_now() {
    char out[128];
    EXPECT_TRUE(write_fen(out, sizeof out));
    return out;
}

}  // namespace

using FenWriteTest = RulesTest;

// A FEN the reader keeps whole is written back as it was.
TEST_F(FenWriteTest, WritesBackWhatWasRead) {
    const char* fens[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
        "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 17 42",
        "8/8/8/8/8/8/8/K6k w - - 99 1000",
    };
    for (const char* fen : fens) {
        set_fen(fen);
        EXPECT_EQ(fen_now(), fen);
    }
}

// What the reader drops (a right without its rook, an en-passant square
// without its pawn) or fills in (missing clocks) is written as it now is.
TEST_F(FenWriteTest, WritesThePositionAsRead) {
    struct Case {
        const char* read;
        const char* written;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", "4k3/8/8/8/8/8/8/4K2R w K - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 b -", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
    };
    for (const Case& c : cases) {
        set_fen(c.read);
        EXPECT_EQ(fen_now(), c.written) << c.read;
    }
}

TEST_F(FenWriteTest, FollowsTheMovesMade) {
    play("e2e4");
    EXPECT_EQ(fen_now(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    play_all({"e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"});
    EXPECT_EQ(fen_now(), "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4");
}

TEST_F(FenWriteTest, RefusesASquareOffTheBoardAndAShortBuffer) {
    char out[128];
    set_fen("4k3/8/8/8/8/4x3/8/4K3 w - - 0 1");
    EXPECT_FALSE(write_fen(out, sizeof out));
    set_fen(START_FEN);
    const size_t length = std::string(START_FEN).size();
    EXPECT_FALSE(write_fen(out, length));
    EXPECT_TRUE(write_fen(out, length + 1));
    EXPECT_EQ(std::string(out), START_FEN);
}
