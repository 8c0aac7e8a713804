// Transposition table: sizing, depth-preferred replacement, fill counting,
// probe verdicts, the mate-score shift, and slots written by several
// threads at once.
#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "search_setup.h"

namespace {

// Allocates a fresh table of the requested size.
void allocate(int megabytes) {
    // Frees the old table first, then sets the entry count back to 1 so that the previous table's
    // size is not carried into the doubling. A failed ASSERT_TRUE returns only from this helper,
    // not from the test that called it, so the sizing test checks ttable again itself.
    tt_free();
    ttable_size = megabytes;
    tt_entries = 1;
    ASSERT_TRUE(tt_allocate());
}

struct SizeCase {
    // The size asked for may lie outside the accepted range; the last field is what ttable_size
    // must read afterwards.
    int requested;
    uint64_t entries;
    int megabytes_after_clamp;
};

class TableSize : public testing::TestWithParam<SizeCase> {
protected:
    // The table is global, and the largest case leaves 33554432 entries behind, so each case ends
    // by going back to the smallest size.
    void TearDown() override { allocate(4); }
};

TEST_P(TableSize, EntriesAndReportedMegabytes) {
    const SizeCase& c = GetParam();
    allocate(c.requested);
    ASSERT_NE(ttable, nullptr);
    EXPECT_EQ(tt_entries, c.entries);
    EXPECT_EQ(tt_mask, c.entries - 1);
    EXPECT_EQ(ttable_size, c.megabytes_after_clamp);
    // The printout's megabytes: entries / 32768.
    EXPECT_EQ(tt_entries / 32768, c.entries / 32768);
    EXPECT_EQ(filled_slots(), 0u);
}

// Doubling until entries > size x 16384; sizes outside 4..32768 are clamped.
// Tables of a test stay small: the larger sizes are checked on the rule.
INSTANTIATE_TEST_SUITE_P(Sizing, TableSize,
                         testing::Values(SizeCase{4, 131072, 4}, SizeCase{64, 2097152, 64},
                                         SizeCase{100, 2097152, 100}, SizeCase{1024, 33554432, 1024},
                                         SizeCase{0, 131072, 4}, SizeCase{-1, 131072, 4}));

struct RuleCase {
    int megabytes;
    uint64_t entries;
};

class TableSizeRule : public testing::TestWithParam<RuleCase> {};

// In 64-bit arithmetic: the sizes from 8192 up, which wrapped a 32-bit
// product (8192 x 262144 is 2^31), give their whole table.
TEST_P(TableSizeRule, EntriesOfASize) { EXPECT_EQ(tt_entries_for(GetParam().megabytes), GetParam().entries); }

INSTANTIATE_TEST_SUITE_P(Sizes, TableSizeRule,
                         testing::Values(RuleCase{4, uint64_t{1} << 17}, RuleCase{5, uint64_t{1} << 17}, RuleCase{8, uint64_t{1} << 18},
                                         RuleCase{2048, uint64_t{1} << 26}, RuleCase{8192, uint64_t{1} << 28},
                                         RuleCase{9000, uint64_t{1} << 28}, RuleCase{16383, uint64_t{1} << 28},
                                         RuleCase{16384, uint64_t{1} << 29}, RuleCase{20000, uint64_t{1} << 29},
                                         RuleCase{32768, uint64_t{1} << 30}, RuleCase{32769, uint64_t{1} << 30},
                                         RuleCase{2147483647, uint64_t{1} << 30}, RuleCase{-5, uint64_t{1} << 17}));

TEST(TableEntry, IsSixteenBytes) { EXPECT_EQ(sizeof(TTEntry), 16u); }

class Table : public testing::Test {
protected:
    void SetUp() override {
        allocate(4);
        pos.search_ply = 0;
    }
    void TearDown() override {
        pos.h_position = 0;
        pos.search_ply = 0;
        tt_clear();
    }
    // Two hashes sharing a slot: the low 32 bits choose it.
    static constexpr uint64_t A = 0x0000000100000123ULL;
    static constexpr uint64_t B = 0x0000002200000123ULL;
};

TEST_F(Table, DeeperEntryStaysAndEqualDepthReplaces) {
    pos.h_position = A;
    tt_store(5, TT_EXACT, 40, 1111);
    EXPECT_EQ(filled_slots(), 1u);
    pos.h_position = B;
    tt_store(3, TT_EXACT, 70, 2222);
    EXPECT_EQ(tt_slot().key, A);
    EXPECT_EQ(tt_slot().depth, 5);
    EXPECT_EQ(tt_probe(3, -100, 100).verdict, 0);
    tt_store(5, TT_LOWER, 70, 2222);
    EXPECT_EQ(tt_slot().key, B);
    EXPECT_EQ(tt_slot().type, TT_LOWER);
    // The slot's key was not 0: no new slot counted.
    EXPECT_EQ(filled_slots(), 1u);
    pos.h_position = A;
    const TTProbe miss = tt_probe(1, -100, 100);
    EXPECT_EQ(miss.verdict, 0);
    EXPECT_EQ(miss.move, 0);
}

TEST_F(Table, OnlyAStoreIntoAnEmptySlotCounts) {
    pos.h_position = A;
    tt_store(2, TT_UPPER, 10, 0);
    tt_store(2, TT_EXACT, 20, 33);
    EXPECT_EQ(filled_slots(), 1u);
    pos.h_position = A + 1;  // the next slot
    tt_store(0, TT_EXACT, 20, 33);
    EXPECT_EQ(filled_slots(), 2u);
    EXPECT_EQ(tt_fill_rate(), 2u * 100 / tt_entries);
}

struct ProbeCase {
    const char* name;
    int stored_depth, type, score;
    int depth, alpha, beta;
    // Either the stored type, when the score can be used directly, or TT_AVOID_NULL, or 0 for no
    // help. An upper bound below beta still gives TT_AVOID_NULL when its depth is up to two short.
    int verdict;
};

const ProbeCase probe_cases[] = {
    {"ExactWithDepth", 4, TT_EXACT, 50, 4, -10, 10, TT_EXACT},
    {"ExactDeeperThanAsked", 6, TT_EXACT, 50, 4, -10, 10, TT_EXACT},
    {"ExactOneShort", 3, TT_EXACT, 50, 4, -100, 100, 0},
    {"LowerAtBeta", 4, TT_LOWER, 100, 4, 0, 100, TT_LOWER},
    {"LowerBelowBeta", 4, TT_LOWER, 99, 4, 0, 100, 0},
    {"LowerOneShort", 3, TT_LOWER, 500, 4, 0, 100, 0},
    {"UpperAtAlpha", 4, TT_UPPER, 0, 4, 0, 100, TT_UPPER},
    {"UpperAboveAlphaBelowBetaAvoidsNull", 4, TT_UPPER, 50, 4, 0, 100, TT_AVOID_NULL},
    {"UpperAboveBetaNothing", 4, TT_UPPER, 150, 4, 0, 100, 0},
    {"UpperOneShortAvoidsNull", 3, TT_UPPER, -50, 4, 0, 100, TT_AVOID_NULL},
    {"UpperTwoShortAvoidsNull", 2, TT_UPPER, 50, 4, 0, 100, TT_AVOID_NULL},
    {"UpperThreeShortNothing", 1, TT_UPPER, 50, 4, 0, 100, 0},
};

// Table already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class TableProbe : public Table, public testing::WithParamInterface<ProbeCase> {};

TEST_P(TableProbe, VerdictAndMove) {
    const ProbeCase& c = GetParam();
    pos.h_position = A;
    tt_store(c.stored_depth, c.type, c.score, 4321);
    const TTProbe p = tt_probe(c.depth, c.alpha, c.beta);
    EXPECT_EQ(p.verdict, c.verdict);
    EXPECT_EQ(p.score, c.score);
    // The move comes back whatever the depth and the verdict.
    EXPECT_EQ(p.move, 4321);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, TableProbe, testing::ValuesIn(probe_cases),
                         [](const testing::TestParamInfo<ProbeCase>& info) { return info.param.name; });

TEST_F(Table, MateScoresAreStoredRelativeToThePosition) {
    pos.h_position = A;
    // At ply 5 the opponent is mated at ply 10: 30000 - 10.
    pos.search_ply = 5;
    tt_store(2, TT_EXACT, 30000 - 10, 0);
    EXPECT_EQ(tt_slot().score, 30000 - 5);
    // Read at ply 3 it is a mate at ply 8.
    pos.search_ply = 3;
    EXPECT_EQ(tt_probe(2, -1, 1).score, 30000 - 8);
    // The same for being mated.
    pos.search_ply = 5;
    tt_store(2, TT_EXACT, -(30000 - 10), 0);
    EXPECT_EQ(tt_slot().score, -(30000 - 5));
    pos.search_ply = 3;
    EXPECT_EQ(tt_probe(2, -1, 1).score, -(30000 - 8));
}

TEST_F(Table, ScoresWithinTheMateThresholdAreNotShifted) {
    pos.h_position = A;
    for (int score : {29936, -29936, 0, 1234}) {
        pos.search_ply = 7;
        tt_store(1, TT_EXACT, score, 0);
        EXPECT_EQ(tt_slot().score, score);
        pos.search_ply = 2;
        EXPECT_EQ(tt_probe(1, -1, 1).score, score);
    }
    pos.search_ply = 7;
    tt_store(1, TT_EXACT, 29937, 0);
    EXPECT_EQ(tt_slot().score, 29944);
}

// A win or loss of the endgame tables counts plies as a mate does: stored
// relative to its position, read back relative to the root; the scores
// between the tables' band and the mates are left as they are.
TEST_F(Table, ScoresOfTheTablesAreShiftedLikeMates) {
    pos.h_position = A;
    for (int score : {TB_WIN_SCORE - 10, -(TB_WIN_SCORE - 10), TB_WIN_THRESHOLD + 1, -(TB_WIN_THRESHOLD + 1)}) {
        const int sign = score > 0 ? 1 : -1;
        pos.search_ply = 5;
        tt_store(2, TT_EXACT, score, 0);
        EXPECT_EQ(tt_slot().score, score + sign * 5);
        pos.search_ply = 3;
        EXPECT_EQ(tt_probe(2, -1, 1).score, score + sign * 2);
    }
    for (int score : {TB_WIN_THRESHOLD, TB_WIN_SCORE + 1, MATE_THRESHOLD, -TB_WIN_THRESHOLD, -(TB_WIN_SCORE + 1)}) {
        pos.search_ply = 7;
        tt_store(3, TT_EXACT, score, 0);
        EXPECT_EQ(tt_slot().score, score);
        pos.search_ply = 2;
        EXPECT_EQ(tt_probe(3, -1, 1).score, score);
    }
}

TEST_F(Table, ClearEmptiesEverySlot) {
    pos.h_position = A;
    tt_store(3, TT_EXACT, 10, 77);
    tt_clear();
    EXPECT_EQ(filled_slots(), 0u);
    EXPECT_EQ(tt_fill_rate(), 0u);
    const TTProbe p = tt_probe(0, -1, 1);
    EXPECT_EQ(p.verdict, 0);
    EXPECT_EQ(p.move, 0);
}

TEST_F(Table, AnEmptySlotMatchesHashZeroWithNoVerdictAndNoMove) {
    pos.h_position = 0;
    const TTProbe p = tt_probe(0, -100, 100);
    EXPECT_EQ(p.verdict, 0);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.move, 0);
}

// ---------------------------------------------------------------------------
// Threads write slots without a lock: a slot that two writers tore apart
// (one word of each) is used by nobody.

class TableSlots : public Table {
protected:
    static TTSlot& slot_of(uint64_t key) { return ttable[static_cast<uint32_t>(key) & tt_mask]; }
};

TEST_F(TableSlots, HalfWrittenSlotIsNeverUsed) {
    // A's entry, then B's data word over it with A's key word left: the
    // words another thread's store of B would write first.
    pos.h_position = A;
    tt_store(5, TT_EXACT, 77, 1234);
    ASSERT_EQ(tt_probe(5, -100, 100).verdict, TT_EXACT);
    const uint64_t b_data = tt_pack(9, TT_LOWER, 300, 5678);
    slot_of(A).data.store(b_data);
    for (uint64_t key : {A, B}) {
        pos.h_position = key;
        const TTProbe p = tt_probe(0, -1000, 1000);
        EXPECT_EQ(p.verdict, 0) << key;
        EXPECT_EQ(p.move, 0) << key;
    }
    // B's key word over A's data word: no more usable.
    tt_clear();
    pos.h_position = A;
    tt_store(5, TT_EXACT, 77, 1234);
    slot_of(A).folded_key.store(B ^ b_data);
    for (uint64_t key : {A, B}) {
        pos.h_position = key;
        EXPECT_EQ(tt_probe(0, -1000, 1000).move, 0) << key;
    }
    // Both words of B: B's entry, whole.
    slot_of(A).data.store(b_data);
    pos.h_position = B;
    const TTProbe whole = tt_probe(9, -1000, 200);
    EXPECT_EQ(whole.verdict, TT_LOWER);
    EXPECT_EQ(whole.score, 300);
    EXPECT_EQ(whole.move, 5678);
}

// Four threads store and probe positions that crowd a few slots: every
// probe that finds its position reads the entry stored for that position,
// never a mix of two (run under ThreadSanitizer, no data race either).
TEST_F(TableSlots, ConcurrentStoresNeverMixTwoEntries) {
    constexpr int KEYS = 64;
    auto key_of = [](int k) { return (uint64_t{0x9E3779B97F4A7C15} * (k + 1)) << 8 | 0x42; };
    // What position k stores: a move and a score of its own.
    auto move_of = [](int k) { return 1000 + k; };
    auto score_of = [](int k) { return 10 * k - 300; };
    std::atomic<int> mixed{0};
    std::atomic<int> found{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            pos.search_ply = 0;
            uint32_t r = 12345u + static_cast<uint32_t>(w);
            for (int i = 0; i < 100000; ++i) {
                r = r * 1103515245u + 12345u;
                const int k = static_cast<int>(r >> 16) % KEYS;
                pos.h_position = key_of(k);
                if ((r & 1) != 0) {
                    tt_store(static_cast<int>(r >> 8 & 7), TT_EXACT, score_of(k), move_of(k));
                } else {
                    const TTProbe p = tt_probe(0, -1000, 1000);
                    if (p.move == 0) continue;
                    ++found;
                    if (p.move != move_of(k) || p.score != score_of(k)) ++mixed;
                }
            }
        });
    for (auto& t : workers) t.join();
    EXPECT_GT(found.load(), 0);
    EXPECT_EQ(mixed.load(), 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// A table larger than one thread writes fast enough is cleared by the
// threads of the setting together, each its own part: whatever the number
// of parts, every slot is zero afterwards, the first and the last included.

struct ClearCase {
    int megabytes;
    int thread_count;
};

class TableSlotsClear : public testing::TestWithParam<ClearCase> {
protected:
    void TearDown() override {
        threads = 1;
        allocate(4);
    }
};

TEST_P(TableSlotsClear, EverySlotOfEveryPartIsZeroed) {
    threads = GetParam().thread_count;
    allocate(GetParam().megabytes);
    // Every byte written, and a store so that the clear has work to do.
    std::memset(static_cast<void*>(ttable), 0xA5, tt_entries * sizeof(TTSlot));
    pos.h_position = 0x1234;
    tt_store(1, TT_EXACT, 5, 99);
    tt_clear();
    uint64_t written = 0;
    for (uint64_t i = 0; i < tt_entries; ++i)
        if (ttable[i].data.load(std::memory_order_relaxed) != 0 || ttable[i].folded_key.load(std::memory_order_relaxed) != 0)
            ++written;
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(filled_slots(), 0u);
    pos.h_position = 0;
}

INSTANTIATE_TEST_SUITE_P(Parts, TableSlotsClear,
                         testing::Values(ClearCase{256, 1}, ClearCase{256, 3}, ClearCase{256, 4}, ClearCase{256, 7},
                                         ClearCase{512, 64}, ClearCase{64, 8}),
                         [](const testing::TestParamInfo<ClearCase>& info) {
                             return std::to_string(info.param.megabytes) + "MbOn" +
                                    std::to_string(info.param.thread_count) + "Threads";
                         });

#ifdef __linux__
// The resident memory of this process, in KiB.
long resident_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The system gives the table's pages when it is allocated, not when the
// first search reads them: a search does not wait for them.
TEST(TableSize, PagesAreGivenWhenTheTableIsAllocated) {
    tt_free();
    const long before = resident_kib();
    ASSERT_GT(before, 0);
    allocate(256);  // 8388608 slots, 128 MiB
    const long after = resident_kib();
    EXPECT_GE(after - before, 120 * 1024) << before << " KiB before, " << after << " KiB after";
    allocate(4);
}
#endif
