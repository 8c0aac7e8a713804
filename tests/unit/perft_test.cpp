// Perft counts of well-known positions (cross-checked with another engine).
#include "rules_support.h"

using PerftTest = RulesTest;

TEST_F(PerftTest, KnownCounts) {
    struct Case {
        const char* fen;
        int depth;
        // Leaves at exactly this depth, not the sum of the levels: depth 2 from the start is 400,
        // not 20 + 400.
        uint64_t nodes;
    };
    const Case cases[] = {
        {START_FEN, 1, 20},
        {START_FEN, 2, 400},
        {START_FEN, 3, 8902},
        {START_FEN, 4, 197281},
        {START_FEN, 5, 4865609},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        // perft makes and takes back every pseudo-legal move, the illegal ones too, so an
        // incomplete take-back can show in the hash even when the count is right.
        const uint64_t hash = pos.h_position;
        EXPECT_EQ(perft(c.depth), c.nodes) << c.fen << " depth " << c.depth;
        EXPECT_EQ(pos.h_position, hash);
        EXPECT_EQ(pos.game_ply, 0);
    }
}
