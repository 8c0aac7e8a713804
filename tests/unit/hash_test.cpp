// Position hashing: keys, the hash from scratch and its incremental form.
#include <random>

#include "rules_support.h"

using HashTest = RulesTest;

TEST_F(HashTest, KeyTablesHaveTheirShape) {
    // Checks the key byte by byte, from the lowest up; a single 0xFF byte fails it. A zero key
    // passes, so the check can also run on entries that are not filled.
    auto bytes_below_255 = [](uint64_t key) {
        for (int b = 0; b < 8; ++b)
            if (((key >> (8 * b)) & 0xFF) == 0xFF) return false;
        return true;
    };
    for (int p = 0; p < 16; ++p)
        for (int s = 0; s < 120; ++s) {
            // Only real piece types on real squares have a key. The other entries must be zero, so
            // a code or square outside these adds nothing to an XOR.
            const bool filled = type_of(p) >= PAWN && type_of(p) <= KING && square_rank[s] != 0;
            EXPECT_EQ(piece_keys[p][s] != 0, filled) << p << " " << s;
            EXPECT_TRUE(bytes_below_255(piece_keys[p][s]));
        }
    for (int s = 0; s < 120; ++s) {
        // A double step passes over rank 3 or rank 6 only, so no other square needs an en-passant
        // key.
        const bool filled = square_rank[s] == 3 || square_rank[s] == 6;
        EXPECT_EQ(ep_keys[s] != 0, filled) << s;
        EXPECT_TRUE(bytes_below_255(ep_keys[s]));
    }
    // Even index 0, no rights and nobody castled, has a nonzero key.
    for (uint64_t key : castle_keys) {
        EXPECT_NE(key, 0u);
        EXPECT_TRUE(bytes_below_255(key));
    }
    EXPECT_NE(side_keys[WHITE], side_keys[BLACK]);
}

TEST_F(HashTest, KeysAreFixedBySeed) {
    const uint64_t first = piece_keys[1][21];
    const uint64_t last = castle_keys[255];
    // The same seed makes rand() repeat its sequence, so the tables are rebuilt with equal values
    // and later tests see the same keys.
    std::srand(64);
    init_hash_keys();
    EXPECT_EQ(piece_keys[1][21], first);
    EXPECT_EQ(castle_keys[255], last);
}

TEST_F(HashTest, KnightsThereAndBackGiveTheStartHash) {
    const uint64_t start = pos.h_position;
    play_all({"g1f3", "g8f6", "f3g1", "f6g8"});
    // The halfmove clock has moved on by four plies while the hash is back, so the clocks are no
    // part of it.
    EXPECT_EQ(pos.h_position, start);
    EXPECT_EQ(hash_position(), start);
}

TEST_F(HashTest, DoubleStepAddsTheEnPassantKey) {
    // No black pawn can capture on e3 in either game; the key is there anyway.
    play("e2e4");
    uint64_t with_key = pos.h_position;
    set_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    // The FEN differs from the played position only by its "-", so XOR with the e3 key must turn
    // one hash into the other.
    EXPECT_EQ(with_key, pos.h_position ^ ep_keys[sq("e3")]);

    set_fen(START_FEN);
    play_all({"g1f3", "b8c6", "e2e4"});
    EXPECT_EQ(pos.ep_square[pos.game_ply], sq("e3"));
    with_key = pos.h_position;
    set_fen("r1bqkbnr/pppppppp/2n5/8/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 0 2");
    EXPECT_EQ(with_key, pos.h_position ^ ep_keys[sq("e3")]);
}

TEST_F(HashTest, HasCastledBitsArePartOfTheHash) {
    set_fen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    play_all({"e1g1", "e8d8", "g1h1", "d8e8", "f1g1", "e8d8", "h1g2", "d8e8", "g2f1"});
    // Same pieces and side as after Kf1 Kd8... with no castling, but white has castled.
    const uint64_t castled = pos.h_position;
    set_fen("4k3/8/8/8/8/8/8/5KR1 b - - 0 1");
    EXPECT_NE(castled, pos.h_position);
    // Both positions have no rights left, so the status differs only in the castled bit: taking
    // out key 0 and putting in the castled key bridges the two hashes.
    EXPECT_EQ(castled, pos.h_position ^ castle_keys[0] ^ castle_keys[WHITE_CASTLED_SHORT]);
}

TEST_F(HashTest, IncrementalHashMatchesScratchHashInRandomGames) {
    const char* starts[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    // A fixed seed plays the same games on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (const char* fen : starts) {
        for (int game = 0; game < 20; ++game) {
            set_fen(fen);
            for (int ply = 0; ply < 120; ++ply) {
                MoveList list;
                const int n = generate_moves(list, false);
                std::vector<Move> legal_moves;
                // Moves are stored from index 1. Each one is made and checked, even if it leaves
                // the king in check, since legality is judged only once the move is on the board.
                for (int i = 1; i <= n; ++i) {
                    const uint64_t before = pos.h_position;
                    make_move(list[i]);
                    ASSERT_EQ(pos.h_position, hash_position()) << fen << " " << text_of(list[i]);
                    ASSERT_EQ(pos.h_position_history[pos.game_ply], pos.h_position);
                    if (move_is_legal(list[i])) legal_moves.push_back(list[i]);
                    unmake_move(list[i]);
                    ASSERT_EQ(pos.h_position, before);
                }
                // Mate or stalemate ends the game; it also keeps the modulo below from dividing by
                // zero.
                if (legal_moves.empty()) break;
                make_move(legal_moves[rng() % legal_moves.size()]);
                build_piece_lists();
                ASSERT_EQ(pos.h_position, hash_position());
            }
        }
    }
}
