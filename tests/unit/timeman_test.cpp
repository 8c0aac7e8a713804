// Time for a move: the console's fixed time and the UCI base-time drift,
// moves to go, the unlimited search and the lines printed.
#include <string>

#include "search_setup.h"
#include "uci/options.h"

namespace {

class PlanMoveTime : public testing::Test {
protected:
    void SetUp() override {
        reset_clocks();
        uci_mode = true;
        computer_color = WHITE;
        time_plan.time_for_move = 0;
    }
    void TearDown() override {
        reset_clocks();
        uci_mode = false;
        move_overhead = 0;
    }
    // Plans with these clocks and returns what was printed.
    static std::string plan(int white, int black) {
        wtime = white;
        btime = black;
        testing::internal::CaptureStdout();
        plan_move_time();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(PlanMoveTime, BaseTimeDriftsDownWhileBehindThenTheLowClockLimits) {
    struct Step {
        int white, black, expected;
        const char* line;
    };
    // 300 s / 60 = 5 s; equal clocks count as behind: x 0.8 each move down to
    // half the base time; then 20 s < 60 s caps at a tenth of the clock.
    const Step steps[] = {
        {300000, 300000, 4000, "info string Time for move : 4.0 s (base time 5.0)\n"},
        {300000, 300000, 3200, "info string Time for move : 3.2 s (base time 5.0)\n"},
        {300000, 300000, 2560, "info string Time for move : 2.6 s (base time 5.0)\n"},
        {300000, 300000, 2500, "info string Time for move : 2.5 s (base time 5.0 - minimum time allowed)\n"},
        {20000, 25000, 2000, "info string Time for move : 2.0 s (base time 5.0 - time is limited)\n"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(plan(s.white, s.black), s.line);
        EXPECT_EQ(time_plan.time_for_move, s.expected);
        EXPECT_EQ(time_plan.base_time, 5000);
    }
}

TEST_F(PlanMoveTime, AheadByMoreThanTheBaseTimeThinksLongerUpToTwice) {
    time_plan.base_time = 5000;
    time_plan.time_for_move = 9500;
    // 9500 x 1.1 = 10450, above 2 x 5000.
    EXPECT_EQ(plan(300000, 200000), "info string Time for move : 10.0 s (base time 5.0 - time is limited)\n");
    EXPECT_EQ(time_plan.time_for_move, 10000);
    time_plan.time_for_move = 5000;
    EXPECT_EQ(plan(300000, 200000), "info string Time for move : 5.5 s (base time 5.0)\n");
    EXPECT_EQ(time_plan.time_for_move, 5500);
    // Ahead by no more than the base time: unchanged.
    EXPECT_EQ(plan(300000, 296000), "info string Time for move : 5.5 s (base time 5.0)\n");
    EXPECT_EQ(time_plan.time_for_move, 5500);
}

TEST_F(PlanMoveTime, BlackEngineUsesTheBlackClock) {
    computer_color = BLACK;
    // Own clock 60 s behind 120 s: base 1000, x 0.8 = 800.
    EXPECT_EQ(plan(120000, 60000), "info string Time for move : 0.8 s (base time 1.0)\n");
    EXPECT_EQ(time_plan.base_time, 1000);
    EXPECT_EQ(time_plan.time_for_move, 800);
}

TEST_F(PlanMoveTime, MovesToGoDividesTheClockOnceAndKeepsTheBaseTime) {
    search_limits.movestogo = 40;
    // (60100 - 100) / 40 = 1500.
    EXPECT_EQ(plan(60100, 60100), "info string Time for move : 1.5 s (moves to go : 40)\n");
    EXPECT_EQ(time_plan.time_for_move, 1500);
    EXPECT_EQ(search_limits.movestogo, 0);
    EXPECT_EQ(time_plan.base_time, 0);
    // The next go uses the base-time rules: 60100 / 60 = 1001, x 0.8 = 800.
    EXPECT_EQ(plan(60100, 60100), "info string Time for move : 0.8 s (base time 1.0)\n");
    EXPECT_EQ(time_plan.time_for_move, 800);
}

// A clock in its last 100 ms, or a count below 0, plans no time rather than
// less than none.
TEST_F(PlanMoveTime, MovesToGoNeverPlansBelowNothing) {
    const struct {
        int clock, movestogo;
    } cases[] = {{80, 5}, {0, 40}, {60100, -1}};
    for (const auto& c : cases) {
        search_limits.movestogo = c.movestogo;
        EXPECT_EQ(plan(c.clock, c.clock),
                  "info string Time for move : 0.0 s (moves to go : " + std::to_string(c.movestogo) + ")\n");
        EXPECT_EQ(time_plan.time_for_move, 0) << c.clock << " " << c.movestogo;
    }
}

TEST_F(PlanMoveTime, InfiniteLastsForOneSearchOnly) {
    // A game whose base time is 5 s, then an unlimited search: during it the
    // evaluation sees the base time of one day; afterwards the game's own.
    EXPECT_EQ(plan(300000, 300000), "info string Time for move : 4.0 s (base time 5.0)\n");
    end_move_time();
    search_limits.infinite_search = true;
    EXPECT_EQ(plan(60100, 60100), "info string No limit of time, Tarvo will stop in one day !\n");
    EXPECT_EQ(time_plan.time_for_move, 86400000);
    EXPECT_TRUE(time_plan.unlimited_search);
    EXPECT_EQ(time_plan.base_time, 86400000);
    end_move_time();
    search_limits = SearchLimits{};  // the "go" is answered
    EXPECT_FALSE(time_plan.unlimited_search);
    EXPECT_EQ(time_plan.base_time, 5000);
    // The last clocked plan is back too, for the next move to drift from.
    EXPECT_EQ(time_plan.time_for_move, 4000);
    search_limits.movestogo = 10;
    EXPECT_EQ(plan(60100, 60100), "info string Time for move : 6.0 s (moves to go : 10)\n");
    EXPECT_EQ(time_plan.time_for_move, 6000);
}

TEST_F(PlanMoveTime, NoClocksGiveNoTime) {
    EXPECT_EQ(plan(0, 0), "info string Time for move : 0.0 s (base time 0.0)\n");
    EXPECT_EQ(time_plan.time_for_move, 0);
    EXPECT_EQ(time_plan.base_time, 0);
}

TEST_F(PlanMoveTime, ConsoleModeUsesTheFixedSettingsSilently) {
    uci_mode = false;
    time_in_console_mode = 5000;
    max_search_time = 3600000;
    search_on_depth = false;
    EXPECT_EQ(plan(300000, 1000), "");
    EXPECT_EQ(time_plan.time_for_move, 5000);
    search_on_depth = true;
    EXPECT_EQ(plan(300000, 1000), "");
    EXPECT_EQ(time_plan.time_for_move, 3600000);
    search_on_depth = false;
}

// A plan outside the clock rules lasts for its own search: afterwards the
// last clocked plan is back, and the next clocked move drifts from it.
TEST_F(PlanMoveTime, PlansOutsideTheClockRulesLastForTheirSearch) {
    max_search_time = 3600000;
    struct Between {
        const char* name;
        SearchLimits limits;
        const char* line;
        int planned;
    };
    SearchLimits depth;
    depth.depth = 3;
    SearchLimits fixed;
    fixed.movetime = 500;
    SearchLimits infinite;
    infinite.infinite_search = true;
    const Between betweens[] = {
        {"depth", depth, "info string Time for move : 3600.0 s (no clock)\n", 3600000},
        {"movetime", fixed, "info string Time for move : 0.5 s (move time 0.5)\n", 465},
        {"infinite", infinite, "info string No limit of time, Tarvo will stop in one day !\n", ONE_DAY_MS},
    };
    for (const Between& b : betweens) {
        reset_clocks();
        time_plan.time_for_move = 0;
        EXPECT_EQ(plan(60000, 60000), "info string Time for move : 0.8 s (base time 1.0)\n") << b.name;
        end_move_time();
        search_limits = b.limits;
        EXPECT_EQ(plan(60000, 60000), b.line) << b.name;
        EXPECT_EQ(time_plan.time_for_move, b.planned) << b.name;
        end_move_time();
        search_limits = SearchLimits{};
        EXPECT_EQ(time_plan.time_for_move, 800) << b.name;
        EXPECT_EQ(time_plan.base_time, 1000) << b.name;
        EXPECT_EQ(plan(60000, 60000), "info string Time for move : 0.6 s (base time 1.0)\n") << b.name;
        end_move_time();
    }
}

// The hard bound of a clocked search: what the clock holds, or with an
// empty clock (or increments alone) half the increment; only without any
// clock the longest search time of the configuration.
TEST_F(PlanMoveTime, AnEmptyClockIsBoundedByTheIncrement) {
    max_search_time = 3600000;
    struct Case {
        int clock, increment;
        bool clocks_given, increments_given;
        int64_t bound;
    };
    const Case cases[] = {
        {0, 2000, true, true, 1000}, {0, 2000, false, true, 1000}, {0, 0, true, false, 0},
        {0, 0, false, false, 3600000},
        // A clock: half of it, never within 100 ms of its end.
        {10000, 0, true, false, 5000}, {150, 2000, true, true, 75},
    };
    for (const Case& c : cases) {
        reset_clocks();
        search_limits.clocks_given = c.clocks_given;
        search_limits.increments_given = c.increments_given;
        winc = binc = c.increment;
        plan(c.clock, c.clock);
        EXPECT_EQ(time_plan.hard_time_limit, c.bound) << c.clock << " " << c.increment;
        end_move_time();
    }
}

// Pondering plans no time; "ponderhit" plans by the clocks of the go, from
// that moment, with the game's own base time.
TEST_F(PlanMoveTime, PonderhitPlansByTheClocksFromThatMoment) {
    EXPECT_EQ(plan(300000, 300000), "info string Time for move : 4.0 s (base time 5.0)\n");
    end_move_time();
    search_limits.ponder = true;
    time_plan.start_time = read_clock() - 5000000;  // the search started 5 s ago
    EXPECT_EQ(plan(300000, 300000), "");
    EXPECT_TRUE(time_plan.unlimited_search);
    EXPECT_EQ(time_plan.time_for_move, ONE_DAY_MS);
    EXPECT_EQ(time_plan.base_time, ONE_DAY_MS);
    EXPECT_TRUE(search_waits_for_stop());
    testing::internal::CaptureStdout();
    ponder_hit();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "info string Time for move : 3.2 s (base time 5.0)\n");
    EXPECT_FALSE(time_plan.unlimited_search);
    EXPECT_FALSE(search_waits_for_stop());
    EXPECT_EQ(time_plan.base_time, 5000);
    EXPECT_LT(elapsed_ms(), 1000);  // counted from the ponderhit, not from the start
    end_move_time();
    EXPECT_EQ(time_plan.time_for_move, 3200);
}

// A ponder search that ended before its ponderhit (think has ended its plan)
// leaves the next move planned as if there had been no ponder search, for
// each kind of limit the ponder's go gave.
TEST_F(PlanMoveTime, APonderhitAfterTheSearchEndedPlansNothing) {
    max_search_time = 3600000;
    SearchLimits clocked;
    SearchLimits fixed;
    fixed.movetime = 50000;
    SearchLimits depth;
    depth.depth = 6;
    for (const SearchLimits& ponder_limits : {clocked, fixed, depth}) {
        reset_clocks();
        time_plan.time_for_move = 0;
        EXPECT_EQ(plan(120000, 120000), "info string Time for move : 1.6 s (base time 2.0)\n");
        end_move_time();
        search_limits = ponder_limits;
        search_limits.ponder = true;
        EXPECT_EQ(plan(120000, 120000), "");
        end_move_time();  // the search ended by itself
        testing::internal::CaptureStdout();
        ponder_hit();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_FALSE(search_limits.ponder);
        search_limits = SearchLimits{};
        EXPECT_EQ(plan(120000, 120000), "info string Time for move : 1.3 s (base time 2.0)\n")
            << ponder_limits.movetime << " " << ponder_limits.depth;
        end_move_time();
    }
}

// Move Overhead comes off the engine's own clock before the plan and the
// hard bound, and takes them down to 0 at most.
TEST_F(PlanMoveTime, MoveOverheadLowersThePlanAndTheBoundNeverBelowZero) {
    struct Case {
        int clock, overhead, movestogo;
        int plan;
        int64_t bound;
        const char* line;
    };
    const Case cases[] = {
        // One move to go: the clock less 100 ms, bounded 100 ms before its end.
        {10000, 0, 1, 9900, 9900, "info string Time for move : 9.9 s (moves to go : 1)\n"},
        {10000, 500, 1, 9400, 9400, "info string Time for move : 9.4 s (moves to go : 1)\n"},
        // More overhead than clock: an empty clock, no time and no bound.
        {300, 1000, 1, 0, 0, "info string Time for move : 0.0 s (moves to go : 1)\n"},
        {1000, 1000, 1, 0, 0, "info string Time for move : 0.0 s (moves to go : 1)\n"},
        // The base time of the game: 60 s less 6 s over 60 moves, times 0.8.
        {60000, 0, 0, 800, 30000, "info string Time for move : 0.8 s (base time 1.0)\n"},
        {60000, 6000, 0, 720, 27000, "info string Time for move : 0.7 s (base time 0.9)\n"},
    };
    for (const Case& c : cases) {
        reset_clocks();
        time_plan.time_for_move = 0;
        move_overhead = c.overhead;
        search_limits.clocks_given = true;
        search_limits.movestogo = c.movestogo;
        EXPECT_EQ(plan(c.clock, c.clock), c.line) << c.clock << " " << c.overhead;
        EXPECT_EQ(time_plan.time_for_move, c.plan) << c.clock << " " << c.overhead;
        EXPECT_EQ(time_plan.hard_time_limit, c.bound) << c.clock << " " << c.overhead;
        end_move_time();
    }
    // Black's clock, the same way.
    reset_clocks();
    computer_color = BLACK;
    move_overhead = 2500;
    search_limits.movestogo = 1;
    plan(100000, 3000);
    EXPECT_EQ(time_plan.time_for_move, 400);
}

// What each plan sets aside for its search, and what it uses up: only the
// moves-to-go rule uses up the moves to go; only a ponder plan waits for its
// "ponderhit", and no longer once its search has ended.
TEST_F(PlanMoveTime, ThePlanSaysWhatItSetsAsideAndUsesUp) {
    max_search_time = 3600000;
    plan(300000, 300000);  // base time 5 s, 4 s planned
    EXPECT_FALSE(time_plan.saved_time_for_move);
    EXPECT_FALSE(time_plan.saved_base_time);
    end_move_time();
    struct Case {
        const char* name;
        SearchLimits limits;
        bool time_set_aside, base_set_aside, ponder_running;
        int movestogo_after;
        int time_after;  // time_for_move after the search: the next move drifts from it
    };
    SearchLimits fixed;
    fixed.movetime = 500;
    fixed.movestogo = 10;
    SearchLimits to_go;
    to_go.movestogo = 10;
    SearchLimits infinite;
    infinite.infinite_search = true;
    SearchLimits ponder;
    ponder.ponder = true;
    ponder.movestogo = 10;
    const Case cases[] = {
        {"movetime", fixed, true, false, false, 10, 4000},
        // (300000 - 100) / 10: a clocked plan, kept.
        {"movestogo", to_go, false, false, false, 0, 29990},
        {"infinite", infinite, true, true, false, 0, 4000},
        {"ponder", ponder, true, true, true, 10, 4000},
    };
    for (const Case& c : cases) {
        search_limits = c.limits;
        plan(300000, 300000);
        EXPECT_EQ(time_plan.saved_time_for_move.has_value(), c.time_set_aside) << c.name;
        EXPECT_EQ(time_plan.saved_time_for_move.value_or(-1), c.time_set_aside ? 4000 : -1) << c.name;
        EXPECT_EQ(time_plan.saved_base_time.has_value(), c.base_set_aside) << c.name;
        EXPECT_EQ(time_plan.saved_base_time.value_or(-1), c.base_set_aside ? 5000 : -1) << c.name;
        EXPECT_EQ(time_plan.ponder_search_running, c.ponder_running) << c.name;
        EXPECT_EQ(search_limits.movestogo, c.movestogo_after) << c.name;
        end_move_time();
        EXPECT_FALSE(time_plan.saved_time_for_move) << c.name;
        EXPECT_FALSE(time_plan.saved_base_time) << c.name;
        EXPECT_FALSE(time_plan.ponder_search_running) << c.name;
        EXPECT_EQ(time_plan.base_time, 5000) << c.name;
        EXPECT_EQ(time_plan.time_for_move, c.time_after) << c.name;
        search_limits = SearchLimits{};
        time_plan.time_for_move = 4000;
    }
}

}  // namespace
