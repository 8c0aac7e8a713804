// Making and taking back moves: every field restored, castling, rights,
// en passant, promotion and the counters.
#include <cstring>
#include <string>

#include "eval/piece_square.h"
#include "rules_support.h"

namespace {

// Everything make_move may touch and unmake_move must give back.
struct Snapshot {
    int board[120];
    int moved[120];
    int pieces[2][17];
    int pieces_number[2];
    int* occupied_ptr[120];  // pieces_ptr of occupied squares only
    int king_square[2];
    int piece_count, halfmove, fullmove, active_color, game_ply, castle, ep;
    uint64_t hash;
    uint64_t bits[16];
    int piece_square[2];

    static Snapshot take() {
        Snapshot s{};
        std::memcpy(s.board, pos.board, sizeof s.board);
        std::memcpy(s.moved, pos.moved, sizeof s.moved);
        std::memcpy(s.pieces, pos.pieces, sizeof s.pieces);
        std::memcpy(s.pieces_number, pos.pieces_number, sizeof s.pieces_number);
        for (int q = 0; q < 120; ++q) {
            const bool occupied = pos.board[q] != EMPTY && pos.board[q] != OFF_BOARD;
            s.occupied_ptr[q] = occupied ? pos.pieces_ptr[q] : nullptr;
        }
        std::memcpy(s.king_square, pos.king_square, sizeof s.king_square);
        s.piece_count = pos.piece_count;
        s.halfmove = pos.halfmove;
        s.fullmove = pos.fullmove;
        s.active_color = pos.active_color;
        s.game_ply = pos.game_ply;
        s.castle = pos.castle_status[pos.game_ply];
        s.ep = pos.ep_square[pos.game_ply];
        s.hash = pos.h_position;
        std::memcpy(s.bits, pos.piece_bits, sizeof s.bits);
        std::memcpy(s.piece_square, pos.piece_square_sum, sizeof s.piece_square);
        return s;
    }
    bool operator==(const Snapshot& o) const {
        auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        return same(board, o.board) && same(moved, o.moved) && same(pieces, o.pieces) &&
               same(pieces_number, o.pieces_number) && same(occupied_ptr, o.occupied_ptr) &&
               same(king_square, o.king_square) && piece_count == o.piece_count && halfmove == o.halfmove &&
               fullmove == o.fullmove && active_color == o.active_color && game_ply == o.game_ply &&
               castle == o.castle && ep == o.ep && hash == o.hash && same(bits, o.bits) &&
               same(piece_square, o.piece_square);
    }
};

// The squares of each piece code and the piece-square sums, found afresh
// from the list entries that are not 0, equal those kept by the moves.
bool kept_state_matches() {
    uint64_t bits[16] = {};
    int piece_square[2] = {0, 0};
    for (int c : {BLACK, WHITE})
        for (int i = 1; i <= pos.pieces_number[c]; ++i) {
            const int s = pos.pieces[c][i];
            if (s == 0) continue;
            bits[pos.board[s]] |= square_bit[s];
            piece_square[c] += piece_square_value[pos.board[s]][s];
        }
    return std::memcmp(bits, pos.piece_bits, sizeof bits) == 0 && piece_square[BLACK] == pos.piece_square_sum[BLACK] &&
           piece_square[WHITE] == pos.piece_square_sum[WHITE];
}

// Walks every pseudo-legal move to the given depth; returns the text of the
// first line after which the kept state differs from the lists, or "".
std::string first_kept_state_mismatch(int depth) {
    if (depth == 0) return "";
    MoveList list;
    const int n = generate_moves(list, false);
    for (int i = 1; i <= n; ++i) {
        make_move(list[i]);
        std::string bad = kept_state_matches() ? first_kept_state_mismatch(depth - 1) : "!";
        unmake_move(list[i]);
        if (!bad.empty()) return text_of(list[i]) + " " + bad;
    }
    return "";
}

}  // namespace

using MakeUnmakeTest = RulesTest;

// Positions with castling, en passant, promotions and captures of every kind.
const char* const RICH_POSITIONS[] = {
    START_FEN,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "r3k2r/pPppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q2/PPPBBPpP/R3K2R b KQkq - 3 20",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
};

TEST_F(MakeUnmakeTest, EveryGeneratedMoveIsTakenBackCompletely) {
    for (const char* fen : RICH_POSITIONS) {
        set_fen(fen);
        const Snapshot before = Snapshot::take();
        MoveList list;
        const int n = generate_moves(list, false);
        ASSERT_GT(n, 0);
        for (int i = 1; i <= n; ++i) {
            const uint64_t announced = hash_after(list[i]);
            make_move(list[i]);
            EXPECT_EQ(pos.h_position, hash_position()) << fen << " " << text_of(list[i]);
            EXPECT_EQ(announced, hash_position()) << fen << " " << text_of(list[i]);
            unmake_move(list[i]);
            EXPECT_TRUE(Snapshot::take() == before) << fen << " " << text_of(list[i]);
        }
    }
}

// Chess960 castlings whose squares overlap: the king stays, king and rook
// change places, the rook stays, the rook lands on the king's square; for
// both sides, with the rights of the other side's rooks on other files.
TEST_F(Chess960RulesTest, EveryCastlingIsMadeAndTakenBackCompletely) {
    const char* fens[] = {
        "r4k1r/8/8/8/8/8/8/1RK3R1 w GBha - 0 1",
        "r4k1r/8/8/8/8/8/8/1RK3R1 b GBha - 0 1",
        "rk4r1/8/8/8/8/8/8/5K1R w Hg - 0 1",
        "2r1k1r1/8/8/8/8/8/8/2R1K1R1 b GCgc - 0 1",
        "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ3RKR w HFhf - 2 9",
        "1r4k1/8/8/8/8/8/8/R5KR w HAb - 0 1",
    };
    for (const char* fen : fens) {
        set_fen(fen);
        const Snapshot before = Snapshot::take();
        MoveList list;
        const int n = generate_moves(list, false);
        int castlings = 0;
        for (int i = 1; i <= n; ++i) {
            castlings += list[i].kind == CASTLE_SHORT || list[i].kind == CASTLE_LONG;
            const uint64_t announced = hash_after(list[i]);
            make_move(list[i]);
            EXPECT_EQ(pos.h_position, hash_position()) << fen << " " << text_of(list[i]);
            EXPECT_EQ(announced, pos.h_position) << fen << " " << text_of(list[i]);
            EXPECT_TRUE(kept_state_matches()) << fen << " " << text_of(list[i]);
            unmake_move(list[i]);
            EXPECT_TRUE(Snapshot::take() == before) << fen << " " << text_of(list[i]);
        }
        EXPECT_GT(castlings, 0) << fen;
        EXPECT_EQ(first_kept_state_mismatch(3), "") << fen;
    }
}

TEST_F(Chess960RulesTest, CastlingPutsKingAndRookOnTheirSquares) {
    struct Case {
        const char* fen;
        const char* move;
        const char* king;  // where king and rook stand after it
        const char* rook;
        const char* emptied;  // a square left empty, or ""
        int status;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/6KR w H - 0 1", "g1h1", "g1", "f1", "h1", WHITE_CASTLED_SHORT},
        {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", "g1", "f1", "", WHITE_CASTLED_SHORT},
        {"4k3/8/8/8/8/8/8/4KR2 w F - 0 1", "e1f1", "g1", "f1", "e1", WHITE_CASTLED_SHORT},
        {"4k3/8/8/8/8/8/8/1R1K4 w B - 0 1", "d1b1", "c1", "d1", "b1", WHITE_CASTLED_LONG},
        {"1r2k3/8/8/8/8/8/8/4K3 b b - 0 1", "e8b8", "c8", "d8", "b8", BLACK_CASTLED_LONG},
        {"r1k5/8/8/8/8/8/8/4K3 b a - 0 1", "c8a8", "c8", "d8", "a8", BLACK_CASTLED_LONG},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        const Snapshot before = Snapshot::take();
        const Move m = generated(c.move);
        ASSERT_NE(m.kind, NORMAL) << c.fen;
        make_move(m);
        const int color = square_rank[m.from] == 1 ? WHITE : BLACK;
        EXPECT_EQ(pos.board[sq(c.king)], make_piece(color, KING)) << c.fen;
        EXPECT_EQ(pos.board[sq(c.rook)], make_piece(color, ROOK)) << c.fen;
        EXPECT_EQ(pos.king_square[color], sq(c.king)) << c.fen;
        EXPECT_EQ(*pos.pieces_ptr[sq(c.king)], sq(c.king)) << c.fen;
        EXPECT_EQ(*pos.pieces_ptr[sq(c.rook)], sq(c.rook)) << c.fen;
        if (*c.emptied) {
            EXPECT_EQ(pos.board[sq(c.emptied)], EMPTY) << c.fen;
        }
        EXPECT_EQ(pos.castle_status[pos.game_ply], c.status) << c.fen;
        EXPECT_EQ(pos.h_position, hash_position()) << c.fen;
        EXPECT_EQ(pos.pieces_number[color], 2) << c.fen;
        unmake_move(m);
        EXPECT_TRUE(Snapshot::take() == before) << c.fen;
    }
}

// Captures of promoted pieces, en passant, castling with and without
// captures on the rook's squares: the incrementally kept piece squares and
// piece-square sums stay those of the lists.
TEST_F(MakeUnmakeTest, KeptPawnAndPieceStateFollowsEveryMove) {
    const char* fens[] = {
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "r3k2r/pPppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q2/PPPBBPpP/R3K2R b KQkq - 3 20",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
    };
    for (const char* fen : fens) {
        set_fen(fen);
        ASSERT_TRUE(kept_state_matches()) << fen;
        EXPECT_EQ(first_kept_state_mismatch(3), "") << fen;
    }
}

TEST_F(MakeUnmakeTest, CastlingShort) {
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const Move m = generated("e1g1");
    make_move(m);
    EXPECT_EQ(pos.castle_status[pos.game_ply], BLACK_SHORT | BLACK_LONG | WHITE_CASTLED_SHORT);
    EXPECT_EQ(pos.board[sq("f1")], make_piece(WHITE, ROOK));
    EXPECT_EQ(pos.board[sq("h1")], EMPTY);
    EXPECT_EQ(pos.board[sq("g1")], make_piece(WHITE, KING));
    EXPECT_EQ(pos.king_square[WHITE], sq("g1"));
    EXPECT_EQ(*pos.pieces_ptr[sq("f1")], sq("f1"));
    EXPECT_EQ(pos.h_position, hash_position());
    EXPECT_EQ(pos.moved[sq("h1")], 0);  // the rook's squares are not counted
    unmake_move(m);
    EXPECT_EQ(pos.board[sq("h1")], make_piece(WHITE, ROOK));
    EXPECT_EQ(pos.board[sq("f1")], EMPTY);
    EXPECT_EQ(*pos.pieces_ptr[sq("h1")], sq("h1"));
}

TEST_F(MakeUnmakeTest, CastlingLongForBlack) {
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    make_move(generated("e8c8"));
    EXPECT_EQ(pos.castle_status[pos.game_ply], WHITE_SHORT | WHITE_LONG | BLACK_CASTLED_LONG);
    EXPECT_EQ(pos.board[sq("d8")], make_piece(BLACK, ROOK));
    EXPECT_EQ(pos.board[sq("a8")], EMPTY);
    EXPECT_EQ(pos.h_position, hash_position());
    EXPECT_EQ(pos.fullmove, 2);
}

TEST_F(MakeUnmakeTest, RightsLostByCornerSquares) {
    struct Case {
        const char* fen;
        const char* move;
        int status;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a2", WHITE_SHORT | BLACK_SHORT | BLACK_LONG},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h2", WHITE_LONG | BLACK_SHORT | BLACK_LONG},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", WHITE_SHORT | BLACK_SHORT},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1d1", BLACK_SHORT | BLACK_LONG},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h1", WHITE_LONG | BLACK_LONG},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8f8", WHITE_SHORT | WHITE_LONG},
        {"r3k2r/8/8/8/8/8/6b1/R3K2R b KQkq - 0 1", "g2h1", WHITE_LONG | BLACK_SHORT | BLACK_LONG},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        make_move(generated(c.move));
        EXPECT_EQ(pos.castle_status[pos.game_ply], c.status) << c.move;
        EXPECT_EQ(pos.h_position, hash_position()) << c.move;
    }
}

TEST_F(MakeUnmakeTest, EnPassantCapture) {
    set_fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const int entry_count = pos.pieces_number[BLACK];
    const Move m = generated("e5d6");
    ASSERT_EQ(m.kind, EN_PASSANT);
    int* slot = m.captured_slot;
    ASSERT_EQ(*slot, sq("d5"));
    make_move(m);
    EXPECT_EQ(pos.board[sq("d5")], EMPTY);
    EXPECT_EQ(pos.board[sq("d6")], make_piece(WHITE, PAWN));
    EXPECT_EQ(*slot, 0);
    EXPECT_EQ(pos.pieces_number[BLACK], entry_count);
    EXPECT_EQ(pos.piece_count, 0);
    EXPECT_EQ(pos.halfmove, 0);
    EXPECT_EQ(pos.h_position, hash_position());
    unmake_move(m);
    EXPECT_EQ(pos.board[sq("d5")], make_piece(BLACK, PAWN));
    EXPECT_EQ(pos.board[sq("d6")], EMPTY);
    EXPECT_EQ(*slot, sq("d5"));
    EXPECT_EQ(pos.pieces_ptr[sq("d5")], slot);
}

TEST_F(MakeUnmakeTest, PromotionKeepsPieceCountAndListEntry) {
    set_fen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    int* entry = pos.pieces_ptr[sq("e7")];
    const Move m = generated("e7e8q");
    make_move(m);
    EXPECT_EQ(pos.board[sq("e8")], make_piece(WHITE, QUEEN));
    EXPECT_EQ(pos.piece_count, 0);
    EXPECT_EQ(pos.pieces_ptr[sq("e8")], entry);
    EXPECT_EQ(pos.h_position, hash_position());
    unmake_move(m);
    EXPECT_EQ(pos.board[sq("e7")], make_piece(WHITE, PAWN));
    EXPECT_EQ(pos.board[sq("e8")], EMPTY);
    EXPECT_EQ(pos.pieces_ptr[sq("e7")], entry);
    EXPECT_EQ(*entry, sq("e7"));
}

TEST_F(MakeUnmakeTest, CaptureOfKnightChangesPieceCount) {
    set_fen("4k3/8/8/3n4/8/4N3/8/4K3 w - - 5 9");
    EXPECT_EQ(pos.piece_count, 2);
    const Move m = generated("e3d5");
    make_move(m);
    EXPECT_EQ(pos.piece_count, 1);
    EXPECT_EQ(pos.halfmove, 0);
    unmake_move(m);
    EXPECT_EQ(pos.piece_count, 2);
    EXPECT_EQ(pos.halfmove, 5);
    EXPECT_EQ(pos.board[sq("d5")], make_piece(BLACK, KNIGHT));
}

TEST_F(MakeUnmakeTest, CountersAndHistories) {
    play("g1f3");
    EXPECT_EQ(pos.fullmove, 1);
    EXPECT_EQ(pos.halfmove, 1);
    EXPECT_EQ(pos.game_ply, 1);
    EXPECT_EQ(pos.game_moves[0].code, move_code(sq("g1"), sq("f3")));
    play("e7e5");
    EXPECT_EQ(pos.fullmove, 2);
    EXPECT_EQ(pos.halfmove, 0);
    EXPECT_EQ(pos.ep_square[pos.game_ply], sq("e6"));
    EXPECT_EQ(pos.h_position_history[pos.game_ply], pos.h_position);
    // Squares left empty read 1 after the lists are rebuilt; a square moved
    // onto counts its former 1 (empty) plus the move.
    EXPECT_EQ(pos.moved[sq("e7")], 1);
    EXPECT_EQ(pos.moved[sq("e5")], 2);
    EXPECT_EQ(pos.moved[sq("f3")], 2);
    EXPECT_EQ(pos.moved[sq("g1")], 1);
    EXPECT_EQ(pos.moved[sq("d7")], 0);
}

namespace {

// Walks the tactical lists to the given depth with the quiescence search's
// make and take back, checking each move against make_move: the same
// position but for the hash, the counters (left as they were) and the game
// record; and after the take-back the position of before.
void compare_tactical_walk(int depth, int& moves_compared) {
    MoveList list;
    const int n = generate_moves(list, true);
    for (int i = 1; i <= n; ++i) {
        const Snapshot before = Snapshot::take();
        make_move(list[i]);
        Snapshot expected = Snapshot::take();
        unmake_move(list[i]);
        // Below a tactical move the hash history of this ply was not
        // written, so the take-back above read an old hash: put it back.
        pos.h_position = before.hash;
        expected.hash = before.hash;
        expected.halfmove = before.halfmove;
        expected.fullmove = before.fullmove;
        make_tactical_move(list[i]);
        ASSERT_TRUE(Snapshot::take() == expected) << text_of(list[i]);
        ASSERT_TRUE(kept_state_matches()) << text_of(list[i]);
        ++moves_compared;
        if (depth > 1) compare_tactical_walk(depth - 1, moves_compared);
        unmake_tactical_move(list[i]);
        ASSERT_TRUE(Snapshot::take() == before) << text_of(list[i]);
        if (testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace

// Captures of every kind (promoted pieces, en passant, king captures that
// cost the castling rights, captures on the rooks' corners), promotions
// with and without a capture.
TEST_F(MakeUnmakeTest, TacticalMovesChangeThePositionAsMakeMoveDoes) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "r3k2r/pPppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q2/PPPBBPpP/R3K2R b KQkq - 3 20",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "r3k2r/1P4P1/8/3q4/3Q4/8/1p4p1/R3K2R w KQkq - 0 1",
    };
    int compared = 0;
    for (const char* fen : fens) {
        set_fen(fen);
        const int before = compared;
        compare_tactical_walk(4, compared);
        EXPECT_GT(compared, before) << fen;
    }
    EXPECT_GT(compared, 1000);
}

// With the hash given, as the search makes its moves, the position after the
// move is that of make_move, and the take-back that of before.
TEST_F(MakeUnmakeTest, MoveWithItsHashGivenIsMadeAsMakeMoveMakesIt) {
    for (const char* fen : RICH_POSITIONS) {
        set_fen(fen);
        const Snapshot before = Snapshot::take();
        MoveList list;
        const int n = generate_moves(list, false);
        for (int i = 1; i <= n; ++i) {
            make_move(list[i]);
            const Snapshot expected = Snapshot::take();
            const uint64_t history = pos.h_position_history[pos.game_ply];
            unmake_move(list[i]);
            make_move_hashed(list[i], hash_after(list[i]));
            EXPECT_TRUE(Snapshot::take() == expected) << fen << " " << text_of(list[i]);
            EXPECT_EQ(pos.h_position_history[pos.game_ply], history) << fen << " " << text_of(list[i]);
            unmake_move(list[i]);
            EXPECT_TRUE(Snapshot::take() == before) << fen << " " << text_of(list[i]);
        }
    }
}
