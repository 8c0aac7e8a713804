// The node counts of fixed-depth searches of the bench positions. They change
// only when the search's behaviour changes; speed work must leave them alone.
// The perft counts are those of chess itself (the "tree" command adds the
// counts of every level).
#include <gtest/gtest.h>

#include "../bench/bench_search.h"

namespace {

class BenchSignature : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bench_setup(); }
    static void TearDownTestSuite() { tt_free(); }
};

struct SearchCase {
    const char* fen;
    int depth;
    uint64_t nodes;
};

TEST_F(BenchSignature, FixedDepthSearchNodes) {
    const SearchCase cases[] = {
        {bench_positions[0].fen, 5, 21384},
        {bench_positions[1].fen, 5, 318417},
        {bench_positions[2].fen, 5, 262647},
        {bench_positions[3].fen, 5, 7414},
        {bench_positions[3].fen, 8, 242555},
    };
    uint64_t total = 0;
    for (const SearchCase& c : cases) {
        const uint64_t n = bench_search(c.fen, c.depth);
        EXPECT_EQ(n, c.nodes) << c.fen << " depth " << c.depth;
        total += n;
    }
    EXPECT_EQ(total, 852417u);
}

struct PerftCase {
    const char* fen;
    int depth;
    uint64_t moves;  // legal moves of levels 1 to depth together
};

TEST_F(BenchSignature, PerftCounts) {
    const PerftCase cases[] = {
        {bench_positions[0].fen, 4, 20 + 400 + 8902 + 197281},
        {bench_positions[2].fen, 3, 48 + 2039 + 97862},
        {bench_positions[3].fen, 5, 14 + 191 + 2812 + 43238 + 674624},
        // Promotions, castling and checks: the fifth standard perft position.
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 44 + 1486 + 62379},
    };
    for (const PerftCase& c : cases) EXPECT_EQ(bench_perft(c.fen, c.depth), c.moves) << c.fen;
}

}  // namespace
