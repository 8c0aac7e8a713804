// Whole games through real conversations: a chess GUI adapter (polyglot,
// speaking the xboard protocol to the test and UCI to the engine) and two
// engines playing each other over UCI. Every move is checked with the
// engine library's own rules.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "polyglot.h"
#include "process.h"
#include "referee.h"
#include "tarvo_runner.h"

namespace {

// A fixed pseudo-random sequence, so that a failing game can be replayed.
struct Lcg {
    uint32_t state = 12345;
    // The state wraps modulo 2 to the 32nd, which is well defined for unsigned numbers. The upper
    // 16 bits are returned, 0 to 65535, because the low bits of such a generator repeat after
    // short periods.
    uint32_t next() {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    }
};

// rfind with position 0 can match just at the start, so this is a prefix test; the space after the
// score requires more text behind it.
bool is_result_line(const std::string& line) {
    return line.rfind("info string 1-0 ", 0) == 0 || line.rfind("info string 0-1 ", 0) == 0 ||
           line.rfind("info string 1/2-1/2 ", 0) == 0;
}

}  // namespace

TEST(Games, PolyglotAdapterPlaysAGameWithLegalMoves) {
    const std::string polyglot = find_polyglot();
    if (polyglot.empty()) GTEST_SKIP() << "polyglot is not installed";
    TarvoDir dir;
    Process gui({polyglot, polyglot_ini(dir)}, dir.path());
    gui.send("xboard");
    gui.send("protover 2");
    // The adapter's feature list has to be complete before the game is set up.
    ASSERT_TRUE(read_until(gui, "feature done=1", 10000)) << "no feature list from polyglot";
    gui.send("new");
    // No move quota, two seconds for the game and no increment, which agrees with the 200
    // centiseconds below.
    gui.send("level 0 0:02 0");

    referee_start();
    Lcg random;
    int centiseconds = 200;
    int engine_moves = 0;
    for (int move = 0; move < 16; ++move) {
        // Cannot be empty in a correct run: the loop is left as soon as either side's move ends
        // the game.
        const auto choices = referee_legal_moves();
        ASSERT_FALSE(choices.empty());
        const std::string mine = choices[random.next() % choices.size()];
        ASSERT_TRUE(referee_play(mine));
        if (referee_game_over()) break;
        // The xboard protocol counts in centiseconds: "time" is the engine's clock and "otim" its
        // opponent's.
        gui.send("time " + std::to_string(centiseconds));
        gui.send("otim " + std::to_string(centiseconds));
        // A made-up clock, not a measured one: it falls by 5 for each move, so the sixteenth move
        // is announced with 125.
        centiseconds = std::max(50, centiseconds - 5);
        // Both forms of a user move are understood by the adapter.
        gui.send(move % 2 == 0 ? "usermove " + mine : mine);
        const auto answer = read_until(gui, "move ", 10000);
        ASSERT_TRUE(answer) << "no move after " << mine;
        // Drops the five characters of "move ".
        const std::string reply = answer->substr(5);
        ASSERT_TRUE(referee_play(reply)) << "illegal engine move " << reply;
        ++engine_moves;
        if (referee_game_over()) break;
    }
    // Random moves may end the game early, so one engine reply is enough.
    EXPECT_GE(engine_moves, 1);
    std::printf("polyglot: %d engine moves\n", engine_moves);
    gui.send("quit");
    EXPECT_EQ(gui.finish(5000), 0);
}

TEST(Games, TwoEnginesPlayEachOtherOverUci) {
    TarvoDir white_dir;
    TarvoDir black_dir;
    Process white({TARVO_BINARY}, white_dir.path());
    Process black({TARVO_BINARY}, black_dir.path());
    for (Process* engine : {&white, &black}) {
        engine->send("uci");
        ASSERT_TRUE(read_until(*engine, "uciok", 5000));
        engine->send("ucinewgame");
        engine->send("isready");
        ASSERT_TRUE(read_until(*engine, "readyok", 5000));
    }

    referee_start();
    std::string moves;
    int clock[2] = {2000, 2000};  // white, black
    constexpr int INCREMENT = 100;
    int plies = 0;
    bool ended = false;
    // Sixty plies bound the running time; a game that has not ended by then is accepted.
    for (; plies < 60 && !ended; ++plies) {
        // The referee's board decides which engine is asked, and its clock is the one charged
        // below.
        const bool white_moves = referee_white_to_move();
        Process& engine = white_moves ? white : black;
        const bool over = referee_game_over();
        // Every move in the list carries its own leading space, so " moves" needs none after it.
        engine.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
        const auto start = std::chrono::steady_clock::now();
        engine.send("go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) + " winc " +
                    std::to_string(INCREMENT) + " binc " + std::to_string(INCREMENT));
        // Reached when the referee sees the end of the game but the engine that made the last move
        // did not announce it; the other engine must then do so.
        if (over) {
            // A decided game: the result line, and no move.
            std::vector<std::string> seen;
            // The readyok marks the end of what the engine has to say, so seen holds the lines
            // printed before it.
            engine.send("isready");
            ASSERT_TRUE(read_until(engine, "readyok", 10000, &seen));
            bool result = false;
            for (const auto& line : seen) {
                EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
                result = result || is_result_line(line);
            }
            EXPECT_TRUE(result) << "no result line at ply " << plies;
            ended = true;
            break;
        }
        const auto best = read_until(engine, "bestmove ", 15000);
        ASSERT_TRUE(best) << "no bestmove at ply " << plies << " after" << moves;
        const int used = static_cast<int>(ms_since(start));
        int& own = clock[white_moves ? 0 : 1];
        // The floor of 100 comes before the increment, so the clock is at least 200 after a move:
        // 2000 with 300 used leaves 1800, 2000 with 1950 used leaves 200.
        own = std::max(100, own - used) + INCREMENT;
        // Drops the nine characters of "bestmove "; the rest of the line is taken as the move.
        const std::string move = best->substr(9);
        ASSERT_TRUE(referee_play(move)) << "illegal move " << move << " at ply " << plies << " after" << moves;
        moves += " " + move;
        // A game that the move ends is announced after it.
        std::vector<std::string> seen;
        engine.send("isready");
        ASSERT_TRUE(read_until(engine, "readyok", 5000, &seen));
        for (const auto& line : seen)
            if (is_result_line(line)) ended = true;
        if (ended) {
            // An announced result must also be the end of the game for the referee, which has
            // already played the move.
            EXPECT_TRUE(referee_game_over()) << moves;
        }
    }
    for (Process* engine : {&white, &black}) {
        engine->send("quit");
        EXPECT_EQ(engine->finish(5000), 0);
    }
    EXPECT_GT(plies, 0);
    std::printf("self-play: %d plies:%s\n", plies, moves.c_str());
}
