// A helper's new best root move is learnt by its ordering tables but not
// stored in the table: an iteration a helper does not finish (every
// helper's last one) would leave in the root's slot a move whose score is
// no exact score of the root, and the next search of the position would try
// it first. The main thread stores its new best moves as its search always
// has.
#include "search_setup.h"

namespace {

constexpr const char* MIDDLE = "r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 11";

struct BestCase {
    const char* name;
    void (*learn)(const Move&, int, int);
    bool stored;
};

class ThreadsNewBestRootMove : public testing::TestWithParam<BestCase> {};

TEST_P(ThreadsNewBestRootMove, IsStoredOnlyByTheMainThread) {
    load_position(MIDDLE);
    default_search_settings();
    reset_ordering();
    pos.search_ply = 1;
    MoveList list;
    const int count = generate_moves(list, false);
    const Move* m = find_generated(list, count, "a1c1");
    ASSERT_NE(m, nullptr);
    const int history_before = ordering.history_table[m->from][m->to];
    GetParam().learn(*m, 35, 7);
    const TTEntry slot = tt_slot();
    EXPECT_EQ(slot.key == pos.h_position, GetParam().stored);
    if (GetParam().stored) {
        EXPECT_EQ(slot.move, m->code);
        EXPECT_EQ(slot.depth, 7);
        EXPECT_EQ(slot.type, TT_EXACT);
    }
    // The ordering tables learn it either way.
    EXPECT_EQ(ordering.history_table[m->from][m->to], history_before + 7);
    pos.search_ply = 0;
    tt_clear();
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadsNewBestRootMove,
                         testing::Values(BestCase{"Helper", learn_helper_best, false},
                                         BestCase{"MainThread", learn_new_best, true}),
                         [](const testing::TestParamInfo<BestCase>& info) { return std::string(info.param.name); });

}  // namespace
