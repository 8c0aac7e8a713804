// Attacks, legality of made moves and the lookup of a legal move by code.
#include <algorithm>
#include <cstring>
#include <set>

#include "rules_support.h"

using AttacksTest = RulesTest;

TEST_F(AttacksTest, StartPositionAttacks) {
    for (int file = 1; file <= 8; ++file) {
        // Pawns and knights cover the whole third rank for White and the sixth for Black: a3, for
        // example, is hit from b2 and b1. Neither side reaches e4, since a pawn attacks diagonally
        // and not along its file.
        EXPECT_FALSE(is_attacked(square_of(file, 3), BLACK)) << file;
        EXPECT_TRUE(is_attacked(square_of(file, 6), BLACK)) << file;
        EXPECT_TRUE(is_attacked(square_of(file, 3), WHITE)) << file;
    }
    EXPECT_FALSE(is_attacked(sq("e4"), WHITE));
    EXPECT_FALSE(is_attacked(sq("e4"), BLACK));
}

TEST_F(AttacksTest, SquareAttackTable) {
    struct Case {
        const char* fen;
        const char* square;
        int color;
        bool attacked;
    };
    // Pawn rows check direction: a black pawn on d5 hits c4 and e4, not d4 ahead or c6 behind. A
    // square held by a piece of the attacking colour still counts, as c1 does for the rook on a1,
    // but that piece stops the ray, so d1 is free. In the last row the king on e1 likewise screens
    // d1 from the queen on h1; a king's retreat along a checking line therefore shows as attacked
    // only once the king has moved.
    const Case cases[] = {
        {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", "c4", BLACK, true},
        {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", "e4", BLACK, true},
        {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", "d4", BLACK, false},
        {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", "c6", BLACK, false},
        {"4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", "c6", WHITE, true},
        {"4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", "e6", WHITE, true},
        {"4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", "d6", WHITE, false},
        {"4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", "e4", WHITE, false},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "d2", WHITE, true},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e3", WHITE, false},
        {"4k3/8/8/8/8/8/7K/R1N5 w - - 0 1", "b1", WHITE, true},
        {"4k3/8/8/8/8/8/7K/R1N5 w - - 0 1", "c1", WHITE, true},
        {"4k3/8/8/8/8/8/7K/R1N5 w - - 0 1", "d1", WHITE, false},
        {"4k3/8/8/8/8/8/7K/R1N5 w - - 0 1", "d3", WHITE, true},
        {"4k3/8/8/8/8/8/7K/R1N5 w - - 0 1", "a8", WHITE, true},
        {"4k3/8/8/8/8/8/8/4K2q w - - 0 1", "a8", BLACK, true},
        {"4k3/8/8/8/8/8/8/4K2q w - - 0 1", "e1", BLACK, true},
        {"4k3/8/8/8/8/8/8/4K2q w - - 0 1", "d1", BLACK, false},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(is_attacked(sq(c.square), c.color), c.attacked) << c.fen << " " << c.square;
    }
}

TEST_F(AttacksTest, InCheckOnlyEvasionsAreLegal) {
    // The rook on e8 checks along the open e-file. Neither white rook can reach a square between
    // e2 and e8, e2 stays on the file, and castling out of check is barred, which leaves four king
    // steps.
    set_fen("4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    MoveList list;
    const int n = generate_moves(list, false);
    std::set<std::string> legal_moves;
    // Moves are stored from index 1, so the loop runs to n inclusive.
    for (int i = 1; i <= n; ++i) {
        // Legality is judged on the board after the move, so each move is made first and unmade
        // before the next one is tried.
        make_move(list[i]);
        if (move_is_legal(list[i])) legal_moves.insert(text_of(list[i]));
        unmake_move(list[i]);
    }
    EXPECT_EQ(legal_moves, (std::set<std::string>{"e1d1", "e1d2", "e1f1", "e1f2"}));
}

TEST_F(AttacksTest, CastlingPathTable) {
    struct Case {
        const char* fen;
        const char* move;
        bool legal;
    };
    // The squares the king starts from, crosses and lands on must be free of attack. On the long
    // side b1 is passed by the rook alone: the bishop on e4 hits it through d3 and c2, yet the
    // castling stays legal.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
        {"4k3/8/8/8/8/7b/8/4K2R w K - 0 1", "e1g1", false},   // f1 attacked
        {"4k3/8/8/8/8/8/3b4/4K2R w K - 0 1", "e1g1", false},  // e1 in check
        {"4k3/8/8/8/8/8/7b/4K2R w K - 0 1", "e1g1", false},   // g1 attacked
        {"4k3/8/8/8/4b3/8/8/R3K3 w Q - 0 1", "e1c1", true},   // only b1 attacked
        {"4k3/8/8/8/5b2/8/8/R3K3 w Q - 0 1", "e1c1", false},  // c1 attacked
        {"4k3/8/8/8/6b1/8/8/R3K3 w Q - 0 1", "e1c1", false},  // d1 attacked
        {"r3k3/8/8/8/8/8/8/1R2K3 b q - 0 1", "e8c8", true},   // only b8 attacked
        {"r3k3/8/8/8/8/8/8/2R1K3 b q - 0 1", "e8c8", false},  // c8 attacked
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(legal(c.move), c.legal) << c.fen;
    }
}

TEST_F(AttacksTest, FindLegalMoveLeavesThePositionAsItWas) {
    int board_before[120];
    // The size comes from pos.board, so board_before must be at least as large as that array.
    std::memcpy(board_before, pos.board, sizeof pos.board);
    const uint64_t hash_before = pos.h_position;
    Move m{};
    ASSERT_TRUE(find_legal_move(move_code(sq("e2"), sq("e4")), m));
    EXPECT_EQ(m.from, sq("e2"));
    EXPECT_EQ(m.to, sq("e4"));
    EXPECT_EQ(m.kind, NORMAL);
    EXPECT_EQ(m.captured, 0);
    // A failed lookup comes before the comparisons below, so they cover both the found and the
    // refused path.
    EXPECT_FALSE(find_legal_move(move_code(sq("e2"), sq("e5")), m));
    EXPECT_EQ(std::memcmp(board_before, pos.board, sizeof pos.board), 0);
    EXPECT_EQ(pos.h_position, hash_before);
    EXPECT_EQ(pos.game_ply, 0);
    EXPECT_EQ(pos.active_color, WHITE);
}

TEST_F(AttacksTest, PromotionNeedsItsLetter) {
    set_fen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    // A code without a promotion piece must match none of the promotions on a8, rather than
    // default to a queen.
    EXPECT_FALSE(legal("a7a8"));
    EXPECT_TRUE(legal("a7a8q"));
    EXPECT_TRUE(legal("a7a8n"));
    Move m{};
    // Asking for a knight shows that the lookup compares the promotion piece and does not stop at
    // the first move from a7 to a8.
    ASSERT_TRUE(find_legal_move(move_code(sq("a7"), sq("a8"), KNIGHT), m));
    EXPECT_EQ(m.kind, PROMOTION);
    EXPECT_EQ(m.promotion, KNIGHT);
}

TEST_F(AttacksTest, PinnedPieceCannotMove) {
    // The knight on e2 screens its king from the rook on e7. Any knight move leaves the e-file and
    // exposes the king, while the king itself may step off the file to d1.
    set_fen("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
    EXPECT_FALSE(legal("e2c3"));
    EXPECT_TRUE(legal("e1d1"));
}

TEST_F(AttacksTest, NoLegalMoveWhenMated) {
    // The queen on h4 checks through g3 and f2. No white piece can block or capture, and f2, the
    // one free square beside the king, lies on the same diagonal.
    set_fen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    MoveList list;
    const int n = generate_moves(list, false);
    // The generator also returns moves that leave the king in check, so a mated side still has
    // some; an empty list would let the loop below pass without testing anything.
    EXPECT_GT(n, 0);
    for (int i = 1; i <= n; ++i) {
        make_move(list[i]);
        EXPECT_FALSE(move_is_legal(list[i])) << text_of(list[i]);
        unmake_move(list[i]);
    }
    // Being in check is what separates this mate from a stalemate, where no move is legal either.
    EXPECT_TRUE(is_attacked(pos.king_square[WHITE], BLACK));
}
