// Move ordering: the ordering score of each source, the killer slots, the
// history update and the selection of the next move.
#include <cstring>
#include <utility>

#include "search_setup.h"

namespace {

// White: pawn e4 facing the queen on d5, queen h6 facing the pawn on h7,
// king e1 facing the rook on e2, pawn b5 with the en-passant capture on a6.
constexpr const char* CAPTURES = "4k3/7p/7Q/pP1q4/4P3/8/4r3/4K3 w - a6 0 1";

class Ordering : public testing::Test {
protected:
    void SetUp() override {
        load_position(CAPTURES);
        use_captured = use_killers = use_history = false;
        ordering.follow_pv = false;
        search.iterative_depth = 1;
        reset_ordering();
        std::memset(search.PV, 0, sizeof search.PV);
        pos.search_ply = 1;
        count = generate_moves(list, false);
    }
    void TearDown() override {
        reset_ordering();
        pos.search_ply = 0;
        default_search_settings();
    }
    int score_of(const char* text) {
        const Move* m = find_generated(list, count, text);
        EXPECT_NE(m, nullptr) << text;
        return m ? m->score : -1;
    }
    MoveList list;
    int count = 0;
};

TEST_F(Ordering, EverySwitchOffScoresZero) {
    score_moves(list, count, 0);
    for (int i = 1; i <= count; ++i) EXPECT_EQ(list[i].score, 0);
    // Ties go to the first in list order, and a taken move is marked -1.
    EXPECT_EQ(select_move(list, count), 1);
    EXPECT_EQ(list[1].score, -1);
    EXPECT_EQ(select_move(list, count), 2);
}

TEST_F(Ordering, CapturesByVictimAndAttacker) {
    use_captured = true;
    score_moves(list, count, 0);
    EXPECT_EQ(score_of("e4d5"), 1800);  // pawn takes queen: 1000 + 900 - 100
    EXPECT_EQ(score_of("h6h7"), 200);   // queen takes pawn: 1000 + 100 - 900
    EXPECT_EQ(score_of("e1e2"), 1500);  // king takes rook: 1000 + 500 - 0
    EXPECT_EQ(score_of("b5a6"), 1000);  // en passant: 1000 + 100 - 100
    EXPECT_EQ(score_of("e1d1"), 0);
    // Selection takes the highest first.
    const int first = select_move(list, count);
    char text[6];
    move_to_text(list[first], text);
    EXPECT_STREQ(text, "e4d5");
}

TEST_F(Ordering, BonusesAddUp) {
    use_captured = use_killers = use_history = true;
    search.iterative_depth = 2;
    const Move* m = find_generated(list, count, "e1e2");
    ASSERT_NE(m, nullptr);
    ordering.killers[1].move1 = m->code;
    ordering.killers[1].move2 = find_generated(list, count, "e1d1")->code;
    ordering.killers[1].move3 = find_generated(list, count, "e1f1")->code;
    ordering.history_table[m->from][m->to] = 1000;
    score_moves(list, count, m->code);
    // Table move 22000 + first killer 900 + capture 1500 + history 1000 >> 2.
    EXPECT_EQ(score_of("e1e2"), 22000 + 900 + 1500 + 250);
    EXPECT_EQ(score_of("e1d1"), 600);
    EXPECT_EQ(score_of("e1f1"), 300);
}

TEST_F(Ordering, HistoryIsShiftedByTheIterationDepth) {
    use_history = true;
    const Move* m = find_generated(list, count, "e1d1");
    ASSERT_NE(m, nullptr);
    ordering.history_table[m->from][m->to] = 1000;
    for (auto [depth, share] : {std::pair{2, 250}, std::pair{5, 31}}) {
        search.iterative_depth = depth;
        score_moves(list, count, 0);
        EXPECT_EQ(score_of("e1d1"), share) << depth;
    }
}

TEST_F(Ordering, PreviousLineMoveScoresExactly32000) {
    use_captured = true;
    ordering.follow_pv = true;
    search.PV[1][1] = *find_generated(list, count, "e4d5");
    score_moves(list, count, search.PV[1][1].code);
    EXPECT_EQ(score_of("e4d5"), 32000);
    EXPECT_TRUE(ordering.follow_pv);
    // Off the line: the flag is cleared and the other sources score.
    search.PV[1][1] = Move{};
    score_moves(list, count, 0);
    EXPECT_FALSE(ordering.follow_pv);
    EXPECT_EQ(score_of("e4d5"), 1800);
}

TEST(Killers, OfferSequence) {
    reset_ordering();
    add_killer(3, 50, 50);
    add_killer(3, 80, 80);
    add_killer(3, 60, 60);
    EXPECT_EQ(ordering.killers[3].move1, 80);
    EXPECT_EQ(ordering.killers[3].move2, 60);
    EXPECT_EQ(ordering.killers[3].move3, 50);
    EXPECT_EQ(ordering.killers[3].score1, 80);
    EXPECT_EQ(ordering.killers[3].score2, 60);
    add_killer(3, 40, 40);
    EXPECT_EQ(ordering.killers[3].move1, 80);
    EXPECT_EQ(ordering.killers[3].move2, 60);
    EXPECT_EQ(ordering.killers[3].move3, 50);
    // After an iteration only the scores are reset.
    reset_killer_scores();
    EXPECT_EQ(ordering.killers[3].score1, -32000);
    EXPECT_EQ(ordering.killers[3].score2, -32000);
    EXPECT_EQ(ordering.killers[3].move1, 80);
    add_killer(3, 40, 40);
    EXPECT_EQ(ordering.killers[3].move1, 40);
    EXPECT_EQ(ordering.killers[3].move2, 80);
    EXPECT_EQ(ordering.killers[3].move3, 60);
    reset_ordering();
    EXPECT_EQ(ordering.killers[3].move1, 0);
    EXPECT_EQ(ordering.killers[3].move3, 0);
}

TEST(History, AddsTheDepthAndSaturates) {
    reset_ordering();
    Move m{};
    m.from = 31;
    m.to = 51;
    add_history(m, 3);
    add_history(m, 4);
    EXPECT_EQ(ordering.history_table[31][51], 7);
    ordering.history_table[31][51] = HISTORY_LIMIT - 1;
    add_history(m, 5);
    EXPECT_EQ(ordering.history_table[31][51], HISTORY_LIMIT);
    reset_ordering();
    EXPECT_EQ(ordering.history_table[31][51], 0);
}

// The tactical list names its best move ahead of the full list only when the
// full list takes that move first: checked at every node of short walks from
// positions with captures, promotions and en passant, with the table move on
// a capture, on a quiet move, on no move and on none, killers on captures and
// on quiet moves, and history counters that shift to 0 and to more.
TEST(ProvenFirstTactical, NamesOnlyTheMoveTheFullListTakesFirst) {
    const char* const positions[] = {
        CAPTURES,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    };
    use_captured = use_killers = use_history = true;
    ordering.follow_pv = false;
    int proven = 0;
    int refused = 0;
    uint32_t seed = 99;
    const auto next_random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>(seed >> 8);
    };
    const auto check_node = [&] {
        MoveList full;
        const int count = generate_moves(full, false);
        if (count == 0) return;
        for (int round = 0; round < 12; ++round) {
            reset_ordering();
            search.iterative_depth = round % 3 == 0 ? 1 : round % 3 == 1 ? 4 : 9;
            // History counters on a few moves, raised the way the search raises them.
            for (int k = next_random() % 6; k > 0; --k) {
                const Move& m = full[1 + next_random() % count];
                for (int d = next_random() % 2000; d > 0; --d) add_history(m, 1 + next_random() % 8);
            }
            KillerSlot& killer = ordering.killers[pos.search_ply];
            killer.move1 = next_random() % 2 ? full[1 + next_random() % count].code : 0;
            killer.move2 = next_random() % 2 ? full[1 + next_random() % count].code : 0;
            killer.move3 = next_random() % 2 ? full[1 + next_random() % count].code : 0;
            const int table_move = round % 4 == 0 ? 0 : round % 4 == 3 ? move_code(21, 98) : full[1 + next_random() % count].code;

            const int first = score_moves(full, count, table_move);
            MoveList tactical;
            const int t = proven_first_tactical(tactical, generate_moves(tactical, true), table_move);
            if (t == 0) {
                ++refused;
                continue;
            }
            ++proven;
            ASSERT_EQ(tactical[t].code, full[first].code) << "round " << round;
        }
    };
    for (const char* fen : positions) {
        load_position(fen);
        pos.search_ply = 1;
        check_node();
        MoveList moves;
        const int n = generate_moves(moves, false);
        for (int i = 1; i <= n; ++i) {
            make_move(moves[i]);
            if (move_is_legal(moves[i])) {
                pos.search_ply = 2;
                check_node();
            }
            unmake_move(moves[i]);
        }
    }
    EXPECT_GT(proven, 100);
    EXPECT_GT(refused, 100);

    // Not while the previous line is followed: scoring the shorter list would decide the flag.
    load_position(CAPTURES);
    ordering.follow_pv = true;
    MoveList tactical;
    EXPECT_EQ(proven_first_tactical(tactical, generate_moves(tactical, true), 0), 0);
    EXPECT_TRUE(ordering.follow_pv);
    ordering.follow_pv = false;
    reset_ordering();
    pos.search_ply = 0;
    default_search_settings();
}

// The picker hands out the moves in the order of repeated select_move calls,
// whatever the scores: few distinct values (many ties), wide values, lists of
// one move, full lists, and a list holding a move already marked taken.
TEST(MovePicker, TakesTheMovesInTheOrderOfTheSelectionRule) {
    uint32_t seed = 12345;
    const auto next_random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>(seed >> 8);
    };
    for (int round = 0; round < 400; ++round) {
        const int count = round % 7 == 0 ? 1 + round % 3 : 1 + next_random() % (MAX_MOVES - 1);
        const int spread = round % 3 == 0 ? 3 : round % 3 == 1 ? 1000 : (1 << 29);
        MoveList by_rule;
        MoveList by_picker;
        for (int i = 1; i <= count; ++i) {
            by_rule[i] = Move{};
            by_rule[i].code = i;
            by_rule[i].score = next_random() % spread;
        }
        if (round % 5 == 0) by_rule[1 + next_random() % count].score = -1;
        int open = 0;  // moves not yet marked taken
        for (int i = 1; i <= count; ++i) {
            by_picker[i] = by_rule[i];
            open += by_rule[i].score >= 0;
        }

        MovePicker picker(by_picker, count);
        int taken = 0;
        for (;;) {
            const int expected = select_move(by_rule, count);
            const int got = picker.next();
            ASSERT_EQ(got, expected) << "round " << round << ", move " << taken;
            if (expected == 0) break;
            EXPECT_EQ(by_picker[got].score, -1);
            ++taken;
        }
        EXPECT_EQ(picker.next(), 0);
        EXPECT_EQ(taken, open);
    }
}

}  // namespace
