// Pseudo-legal move generation: order, promotions, tactical mode, en
// passant and castling records.
#include <algorithm>

#include "rules_support.h"

namespace {

using Texts = std::vector<std::string>;

bool contains(const Texts& moves, const std::string& m) { return std::find(moves.begin(), moves.end(), m) != moves.end(); }

}  // namespace

using MovegenTest = RulesTest;

// The whole vector is compared, so the order is pinned as well as the set. A change of order in
// the generator shows up in the search too, because select_move gives ties to the earlier move.
TEST_F(MovegenTest, StartPositionOrder) {
    const Texts expected = {"b1c3", "b1a3", "g1h3", "g1f3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
                            "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};
    EXPECT_EQ(generated_texts(false), expected);
}

// Black's pawns come before its knights, the reverse of White's order: both lists run from rank 1
// towards rank 8.
TEST_F(MovegenTest, BlackStartOrderAfterE4) {
    play("e2e4");
    const Texts expected = {"a7a6", "a7a5", "b7b6", "b7b5", "c7c6", "c7c5", "d7d6", "d7d5", "e7e6", "e7e5",
                            "f7f6", "f7f5", "g7g6", "g7g5", "h7h6", "h7h5", "b8c6", "b8a6", "g8h6", "g8f6"};
    EXPECT_EQ(generated_texts(false), expected);
}

TEST_F(MovegenTest, PromotionsPushBeforeCaptureQueenRookKnightBishop) {
    set_fen("1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    const Texts pawn = {"a7a8q", "a7a8r", "a7a8n", "a7a8b", "a7b8q", "a7b8r", "a7b8n", "a7b8b"};
    // The king on e1 gives five moves ahead of the pawn's eight, 13 in all, so the compared tail
    // starts at index 5.
    Texts all = generated_texts(false);
    ASSERT_GE(all.size(), 8u);
    EXPECT_EQ(Texts(all.begin() + static_cast<long>(all.size()) - 8, all.end()), pawn);  // a7 is the last white piece
    EXPECT_EQ(generated_texts(true), pawn);

    const Move m = generated("a7b8n");
    EXPECT_EQ(m.kind, PROMOTION);
    EXPECT_EQ(m.promotion, KNIGHT);
    EXPECT_EQ(m.captured, make_piece(BLACK, KNIGHT));
    // The slot is the victim's own entry in the piece list. make_move writes 0 there and
    // unmake_move puts the square back.
    EXPECT_EQ(m.captured_slot, pos.pieces_ptr[sq("b8")]);
    EXPECT_EQ(m.code, move_code(sq("a7"), sq("b8"), KNIGHT));
}

TEST_F(MovegenTest, BlackPawnCapturesMinusNineBeforeMinusEleven) {
    set_fen("4k3/8/8/4p3/3P1P2/8/8/4K3 b - - 0 1");
    // With ten squares to a rank, one rank down and one file right is -10 + 1 = -9 (f4), and one
    // file left is -11 (d4).
    const Texts tactical = {"e5f4", "e5d4"};
    EXPECT_EQ(generated_texts(true), tactical);
}

TEST_F(MovegenTest, TacticalModeListsCapturesAndPromotionsOnly) {
    set_fen("4k3/1P6/8/3p4/8/2N5/8/4K3 w - - 0 1");
    const Texts expected = {"c3d5", "b7b8q", "b7b8r", "b7b8n", "b7b8b"};
    EXPECT_EQ(generated_texts(true), expected);
    EXPECT_TRUE(contains(generated_texts(false), "c3e4"));
}

TEST_F(MovegenTest, EnPassantSquareWithoutCapturer) {
    play("e2e4");
    // The square is set after any double push, even when no pawn can capture there, so the
    // generator has to look for a capturer itself.
    EXPECT_EQ(pos.ep_square[pos.game_ply], sq("e3"));
    for (const std::string& m : generated_texts(false)) EXPECT_NE(m.substr(2, 2), "e3") << m;
}

TEST_F(MovegenTest, EnPassantRecord) {
    set_fen("4k3/8/8/8/3p4/8/2P5/4K3 w - - 0 1");
    play("c2c4");
    const Move m = generated("d4c3");
    EXPECT_EQ(m.kind, EN_PASSANT);
    EXPECT_EQ(m.captured, make_piece(WHITE, PAWN));
    EXPECT_EQ(m.promotion, 0);
    // The victim stands on c4, not on the target square c3, so a slot looked up from the move's
    // target would be wrong.
    EXPECT_EQ(m.captured_slot, pos.pieces_ptr[sq("c4")]);
    EXPECT_TRUE(contains(generated_texts(true), "d4c3"));
}

TEST_F(MovegenTest, CastlingListedInCheckButNotLegal) {
    set_fen("4r1k1/8/8/8/8/8/8/4K2R w K - 0 1");
    const Move castle = generated("e1g1");
    EXPECT_EQ(castle.kind, CASTLE_SHORT);
    EXPECT_EQ(castle.captured, 0);
    EXPECT_EQ(castle.captured_slot, nullptr);
    EXPECT_EQ(generated_texts(false).back(), "e1g1");
    // move_is_legal is asked between make and unmake. The king then stands on g1, off the rook's
    // file, so the verdict has to take in the square it left, not just the one it reached.
    make_move(castle);
    EXPECT_FALSE(move_is_legal(castle));
    unmake_move(castle);
    EXPECT_FALSE(legal("e1g1"));
}

TEST_F(MovegenTest, CastlingNeedsEmptySquaresBetween) {
    set_fen("r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1");
    Texts moves = generated_texts(false);
    EXPECT_TRUE(contains(moves, "e1g1"));
    // The king crosses only d1 and c1, but the rook has to pass b1 as well.
    EXPECT_FALSE(contains(moves, "e1c1"));  // b1 occupied
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    moves = generated_texts(false);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[moves.size() - 2], "e8g8");
    EXPECT_EQ(moves.back(), "e8c8");
}

TEST_F(MovegenTest, NoMoveOntoAKing) {
    // Such a position cannot be set up (the side not to move would be in
    // check), so the blocking knight is lifted off the board by hand.
    set_fen("4k3/8/8/4n3/8/8/8/K3R3 w - - 0 1");
    pos.board[sq("e5")] = EMPTY;
    // The board was edited directly, so the lists must be rebuilt or the knight would keep an
    // entry for an empty square.
    build_piece_lists();
    const Texts moves = generated_texts(false);
    EXPECT_TRUE(contains(moves, "e1e7"));
    EXPECT_FALSE(contains(moves, "e1e8"));
    EXPECT_TRUE(generated_texts(true).empty());
}

// A square left off the board by an unknown FEN letter blocks a ray in both
// modes: the rook on a4 reaches neither the knight on e4 nor d4 beyond c4.
TEST_F(MovegenTest, OffBoardSquareInsideTheBoardBlocksCaptures) {
    set_fen("4k3/8/8/8/R1x1n3/8/8/4K3 w - - 0 1");
    for (bool tactical : {false, true}) {
        const std::vector<std::string> moves = generated_texts(tactical);
        EXPECT_EQ(std::count(moves.begin(), moves.end(), "a4e4"), 0) << "tactical " << tactical;
        EXPECT_EQ(std::count(moves.begin(), moves.end(), "a4d4"), 0) << "tactical " << tactical;
    }
}

namespace {

// The score is left out, since score_moves fills it in later and it is no part of what the
// generator records.
bool same_record(const Move& a, const Move& b) {
    return a.from == b.from && a.to == b.to && a.captured == b.captured && a.promotion == b.promotion &&
           a.kind == b.kind && a.captured_slot == b.captured_slot && a.code == b.code;
}

// At every node of a walk, the tactical list is the full list without its
// quiet moves: the same records in the same order.
void expect_tactical_is_filtered_full_list(int depth, int& nodes) {
    MoveList full;
    MoveList tactical;
    const int n = generate_moves(full, false);
    const int t = generate_moves(tactical, true);
    int k = 0;
    for (int i = 1; i <= n; ++i) {
        // En passant passes as a capture because its record holds the pawn taken. A promotion by a
        // plain push has captured 0 and is kept by its kind; castling is dropped.
        if (full[i].captured == 0 && full[i].kind != PROMOTION) continue;
        ++k;
        // Checked before tactical[k] is read, so a short list fails here and no stale entry is
        // compared.
        ASSERT_LE(k, t) << text_of(full[i]) << " missing from the tactical list";
        ASSERT_TRUE(same_record(full[i], tactical[k])) << text_of(full[i]) << " / " << text_of(tactical[k]);
    }
    // Catches surplus moves at the end of the tactical list, which the loop never reaches.
    ASSERT_EQ(k, t);
    ++nodes;
    if (depth == 0) return;
    for (int i = 1; i <= n; ++i) {
        make_move(full[i]);
        ++pos.search_ply;
        if (move_is_legal(full[i])) expect_tactical_is_filtered_full_list(depth - 1, nodes);
        --pos.search_ply;
        unmake_move(full[i]);
        // A fatal assertion leaves only the call it occurs in, so each level has to stop by
        // itself. The test comes after unmake_move, so the position is restored on the way out.
        if (testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace

TEST_F(MovegenTest, TacticalListIsTheFullListWithoutQuietMoves) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    };
    for (const char* fen : fens) {
        set_fen(fen);
        int nodes = 0;
        expect_tactical_is_filtered_full_list(3, nodes);
        // Guards against a walk that ends early and passes without checking much. Even the sparse
        // rook ending gives 1 + 14 + 191 + 2812 = 3018 nodes at depth 3.
        EXPECT_GT(nodes, 1000) << fen;
    }
}
