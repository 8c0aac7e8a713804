// The position model: piece lists, moved[], piece_count, move codes.
#include "rules_support.h"

using PositionTest = RulesTest;

TEST_F(PositionTest, StartPositionListsInSquareOrder) {
    ASSERT_EQ(pos.pieces_number[WHITE], 16);
    ASSERT_EQ(pos.pieces_number[BLACK], 16);
    // Entries count from 1; k = 9 gives file 1 of the second rank listed, a2 for White and a8 for
    // Black.
    for (int k = 1; k <= 16; ++k) {
        // White: a1..h1 then a2..h2; black: a7..h7 then a8..h8.
        EXPECT_EQ(pos.pieces[WHITE][k], square_of((k - 1) % 8 + 1, 1 + (k - 1) / 8)) << k;
        EXPECT_EQ(pos.pieces[BLACK][k], square_of((k - 1) % 8 + 1, 7 + (k - 1) / 8)) << k;
        EXPECT_EQ(pos.pieces_ptr[pos.pieces[WHITE][k]], &pos.pieces[WHITE][k]);
        EXPECT_EQ(pos.pieces_ptr[pos.pieces[BLACK][k]], &pos.pieces[BLACK][k]);
    }
}

TEST_F(PositionTest, StartPositionMovedMarksEmptySquaresOnly) {
    int empty = 0;
    for (int s = 0; s < 120; ++s) {
        EXPECT_EQ(pos.moved[s], pos.board[s] == EMPTY ? 1 : 0) << s;
        empty += pos.board[s] == EMPTY;
    }
    // 64 squares less 32 pieces: of the 120 cells, those off the board must not read as EMPTY.
    EXPECT_EQ(empty, 32);
}

TEST_F(PositionTest, StartPositionPieceCountAndKings) {
    // Pawns and kings are left out: 32 - 16 - 2 = 14.
    EXPECT_EQ(pos.piece_count, 14);
    EXPECT_EQ(pos.king_square[WHITE], sq("e1"));
    EXPECT_EQ(pos.king_square[BLACK], sq("e8"));
}

TEST_F(PositionTest, MoveCodeOfKnightPromotion) {
    // From-square, plus 256 times the to-square, plus 65536 times the promotion piece; a7 is 81
    // and a8 is 91.
    EXPECT_EQ(move_code(sq("a7"), sq("a8"), KNIGHT), 81 + 91 * 256 + 2 * 65536);
    set_fen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(generated("a7a8n").code, 81 + 91 * 256 + 2 * 65536);
}

TEST_F(PositionTest, CaptureInsideSearchLeavesHoleUntilListsAreRebuilt) {
    set_fen("4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1");
    const Move m = generated("e4d5");
    ASSERT_NE(m.captured_slot, nullptr);
    make_move(m);
    EXPECT_EQ(*m.captured_slot, 0);
    // The count still includes the emptied entry, so a loop over the list must allow for zeros
    // until the rebuild.
    EXPECT_EQ(pos.pieces_number[BLACK], 2);
    EXPECT_EQ(pos.piece_count, 0);
    build_piece_lists();
    EXPECT_EQ(pos.pieces_number[BLACK], 1);
    // The rebuild closes the gap left by d5, so e8 moves up from entry 2.
    EXPECT_EQ(pos.pieces[BLACK][1], sq("e8"));
}
