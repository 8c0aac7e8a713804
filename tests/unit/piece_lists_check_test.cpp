// The position's own consistency check: every list entry points at a piece of
// its colour. A consistent position passes in silence at every node of short
// walks (moves made and taken back, captured pieces left as empty entries);
// an entry that points elsewhere is reported, dumped and ends the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "scratch_dir.h"
#include "frontend/modes.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "tools/dump.h"

namespace fs = std::filesystem;

namespace {

// Runs in a fresh directory with log/, where the dump file is written.
struct PieceListsCheck : testing::Test {
    ScratchDir dir;

    void SetUp() override {
        init_hash_keys();
        uci_mode = true;  // no console pause when the check ends the program
        pos.search_ply = 0;
    }
    void TearDown() override { uci_mode = false; }
    static std::string read(const std::string& path) { return ScratchDir::read(path); }
};

// Checks at this node, then at every node below it to the given depth.
int check_walk(int depth) {
    check_piece_lists("walk");
    int nodes = 1;
    if (depth == 0) return nodes;
    MoveList list;
    const int n = generate_moves(list, false);
    for (int i = 1; i <= n; ++i) {
        make_move(list[i]);
        ++pos.search_ply;
        if (move_is_legal(list[i])) nodes += check_walk(depth - 1);
        --pos.search_ply;
        unmake_move(list[i]);
    }
    return nodes;
}

TEST_F(PieceListsCheck, ConsistentPositionsPassSilently) {
    const int dumps_before = dump_count;
    int nodes = 0;
    testing::internal::CaptureStdout();
    for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"}) {
        ASSERT_TRUE(read_fen(fen)) << fen;
        nodes += check_walk(3);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_GT(nodes, 10000);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(dump_count, dumps_before);
    EXPECT_FALSE(fs::exists("log/dump_file.txt"));
}

// The child process redirects its output into a file, breaks the lists as
// `corrupt` says and runs the check, which must end it with status 1.
template <typename Corrupt>
void expect_check_fails(Corrupt corrupt, const char* label) {
    ASSERT_TRUE(read_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    EXPECT_EXIT(
        {
            if (!std::freopen("screen.txt", "w", stdout)) std::_Exit(2);
            dump_count = 0;  // the dump is numbered 1 whatever ran before
            corrupt();
            check_piece_lists(label);
            std::_Exit(0);  // the check let the broken lists pass
        },
        testing::ExitedWithCode(1), "");
}

TEST_F(PieceListsCheck, AnEntryOnAnEmptySquareIsDumpedAndEndsTheProgram) {
    // White's first entry is a1; empty the square under it.
    expect_check_fails([] { pos.board[square_of(1, 1)] = EMPTY; }, "after a broken move");
    EXPECT_EQ(read("screen.txt"), "   ERROR between board and pieces table.");
    const std::string dump = read("log/dump_file.txt");
    EXPECT_EQ(dump.rfind("\n**************************************** 1 : after a broken move\n", 0), 0u) << dump;
}

TEST_F(PieceListsCheck, AnEntryOnAPieceOfTheOtherColourIsDumpedAndEndsTheProgram) {
    // Black's first entry is a7; a white pawn stands there instead.
    expect_check_fails([] { pos.board[square_of(1, 7)] = make_piece(WHITE, PAWN); }, "colour");
    EXPECT_EQ(read("screen.txt"), "   ERROR between board and pieces table.");
    EXPECT_NE(read("log/dump_file.txt").find(" 1 : colour\n"), std::string::npos);
}

}  // namespace
