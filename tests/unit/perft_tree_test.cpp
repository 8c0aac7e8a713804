// The perft walk's last level judges each move from the checks and pins of
// the position instead of making it. Both the judgement and the whole walk
// (its count, progress dots and tree file) are compared with the walk that
// makes, tests and takes back every move.
#include <cstdio>
#include <string>

#include "legality_positions.h"
#include "rules_support.h"
#include "tools/perft.h"

namespace {

struct Mismatches {
    int count = 0;
    std::string first;  // the moves leading to the first one, and its move
};

// At every node down to the depth, every generated move judged before it is
// made is compared with making it and testing it.
void compare_judgements(int depth, const std::string& path, Mismatches& out, uint64_t& judged) {
    MoveList list;
    const int n = generate_moves(list, false);
    KingDanger danger;
    find_king_danger(danger);
    EXPECT_EQ(danger.checkers > 0, is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1)) << path;
    for (int i = 1; i <= n; ++i) {
        const bool before = move_is_legal_unmade(list[i], danger);
        make_move(list[i]);
        const bool after = move_is_legal(list[i]);
        ++judged;
        if (before != after && out.count++ == 0) out.first = path + text_of(list[i]);
        if (after && depth > 1) {
            ++pos.search_ply;
            compare_judgements(depth - 1, path + text_of(list[i]) + " ", out, judged);
            --pos.search_ply;
        }
        unmake_move(list[i]);
    }
}

// What the walk printed and wrote.
struct Walk {
    uint64_t counter = 0;
    std::string dots;
    std::string file;
};

// The walk that makes, tests and takes back every move and counts one move
// at a time: the reference for the walk of the "tree" command.
void reference_tree(int depth, uint64_t step, Walk& w) {
    if (depth == 0) return;
    MoveList list;
    const int n = generate_moves(list, false);
    for (int i = 1; i <= n; ++i) {
        make_move(list[i]);
        if (move_is_legal(list[i])) {
            ++w.counter;
            if (w.counter % step == 0) {
                w.dots += '.';
                if (w.counter % (32 * step) == 0) {
                    char line[32];
                    std::snprintf(line, sizeof line, " %6d * 10^6\n   ", static_cast<int>(w.counter / 1000000));
                    w.dots += line;
                }
            }
            w.file += std::string(static_cast<size_t>(15 - 3 * depth), ' ') + text_of(list[i]) + "\n";
            ++pos.search_ply;
            reference_tree(depth - 1, step, w);
            --pos.search_ply;
        }
        unmake_move(list[i]);
    }
}

Walk tree_walk(int depth, uint64_t step, bool with_file) {
    Walk w;
    FILE* file = with_file ? std::tmpfile() : nullptr;
    testing::internal::CaptureStdout();
    perft_tree(file, depth, w.counter, step);
    w.dots = testing::internal::GetCapturedStdout();
    if (file) {
        std::rewind(file);
        char buf[4096];
        for (size_t got; (got = std::fread(buf, 1, sizeof buf, file)) > 0;) w.file.append(buf, got);
        std::fclose(file);
    }
    return w;
}

}  // namespace

using PerftTreeTest = RulesTest;

TEST_F(PerftTreeTest, JudgementBeforeMakingAgreesWithMakingAndTesting) {
    uint64_t judged = 0;
    for (const LegalityPosition& p : legality_positions) {
        set_fen(p.fen);
        Mismatches m;
        compare_judgements(LEGALITY_DEPTH, "", m, judged);
        EXPECT_EQ(m.count, 0) << p.name << ": " << p.fen << ", first after " << m.first;
    }
    EXPECT_GT(judged, 1000000u);
}

// Every level of the depth counted, dotted and written as by the reference;
// a step of 8 puts dots and count lines inside the batches of the last level.
TEST_F(PerftTreeTest, WalkMatchesTheMakeAndTakeBackWalk) {
    for (const LegalityPosition& p : legality_positions) {
        for (int depth = 1; depth <= LEGALITY_DEPTH; ++depth) {
            const bool with_file = depth <= 3;
            const uint64_t step = 8;
            set_fen(p.fen);
            const uint64_t hash = pos.h_position;
            Walk expected;
            reference_tree(depth, step, expected);
            const Walk got = tree_walk(depth, step, with_file);
            EXPECT_EQ(got.counter, expected.counter) << p.name << " depth " << depth;
            // The texts run to megabytes: say only that they differ.
            EXPECT_TRUE(got.dots == expected.dots) << p.name << " depth " << depth << ": the progress differs";
            if (with_file) {
                EXPECT_TRUE(got.file == expected.file) << p.name << " depth " << depth << ": the tree file differs";
            }
            EXPECT_EQ(pos.h_position, hash) << p.name;
            EXPECT_EQ(pos.game_ply, 0) << p.name;
        }
    }
}

// The counter passes multiples of the step inside one batch of the last
// level: the start position's 420 moves of depth 2 with a dot every 8.
TEST_F(PerftTreeTest, DotsAndCountLinesInsideOneBatch) {
    std::string expected;
    for (int k = 8; k <= 420; k += 8) expected += k == 256 ? ".      0 * 10^6\n   " : ".";
    const Walk w = tree_walk(2, 8, false);
    EXPECT_EQ(w.counter, 420u);
    EXPECT_EQ(w.dots, expected);
}
