// Memory on large pages: the block the table and the pawn cache live in, and
// the evaluations once the pawn cache has moved into one.
#include <cstdint>
#include <vector>

#include "eval/eval.h"
#include "frontend/platform.h"
#include "search_setup.h"

namespace {

TEST(LargePages, BlockIsAlignedZeroedAndWritableToItsLastByte) {
    const size_t bytes = 2 * LARGE_PAGE_BYTES;
    auto* block = static_cast<unsigned char*>(map_large_pages(bytes));
#ifdef _WIN32
    EXPECT_EQ(block, nullptr);  // the callers take ordinary memory
#else
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % LARGE_PAGE_BYTES, 0u);
    size_t nonzero = 0;
    for (size_t i = 0; i < bytes; ++i) nonzero += block[i] != 0;
    EXPECT_EQ(nonzero, 0u);
    block[0] = 1;
    block[bytes - 1] = 2;
    EXPECT_EQ(block[0] + block[bytes - 1], 3);
    unmap_large_pages(block, bytes);
#endif
}

// Every position of a two-ply walk, evaluated in turn: the pawn cache is
// filled and read along the way.
std::vector<int> walk_evaluations(const char* fen) {
    std::vector<int> scores;
    load_position(fen);
    scores.push_back(evaluate());
    MoveList first;
    const int n = generate_moves(first, false);
    for (int i = 1; i <= n; ++i) {
        make_move(first[i]);
        if (move_is_legal(first[i])) {
            scores.push_back(evaluate());
            MoveList second;
            const int k = generate_moves(second, false);
            for (int j = 1; j <= k; ++j) {
                make_move(second[j]);
                if (move_is_legal(second[j])) scores.push_back(evaluate());
                unmake_move(second[j]);
            }
        }
        unmake_move(first[i]);
    }
    return scores;
}

// The cache moved onto large pages starts empty: the same positions score
// the same, whether the cache held their placements already or not.
TEST(LargePages, PawnCacheMovedThereScoresEveryPositionAsBefore) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 11",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    std::vector<std::vector<int>> before;
    for (const char* fen : fens) before.push_back(walk_evaluations(fen));
    prepare_pawn_cache();
    for (int round = 0; round < 2; ++round)
        for (size_t f = 0; f < std::size(fens); ++f) {
            const std::vector<int> after = walk_evaluations(fens[f]);
            ASSERT_GT(after.size(), 100u) << fens[f];
            EXPECT_EQ(after, before[f]) << fens[f] << ", round " << round;
        }
}

}  // namespace
