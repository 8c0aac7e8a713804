// Play at a chosen strength: the options UCI_LimitStrength, UCI_Elo and
// Move Overhead, the console's "level", the configuration's strength_elo and
// strength_seed.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console_text.h"
#include "live_engine.h"
#include "referee.h"
#include "tarvo_runner.h"
#include "transcript.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* ITALIAN = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
constexpr const char* TACTICAL = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

const std::string LIMIT_ON = "setoption name UCI_LimitStrength value true\n";

std::string elo(int value) { return "setoption name UCI_Elo value " + std::to_string(value) + "\n"; }

// The output with the times and rates of the thinking lines blanked: what
// stays is decided by the search alone.
std::string without_times(const std::string& out) {
    return std::regex_replace(out, std::regex(" time \\d+ nodes (\\d+) nps \\d+ "), " time - nodes $1 nps - ");
}

// ---------------------------------------------------------------------------
// At their defaults, and with the strength not limited, the options change
// nothing: the same lines, node counts and moves.

TEST(StrengthOptions, NotLimitedTheyChangeNothing) {
    const std::string searches = std::string("position startpos moves e2e4 e7e5\ngo depth 6\n") +
                                 "position fen " + TACTICAL + "\ngo nodes 30000\n" + "position fen " + ITALIAN +
                                 "\ngo depth 5 searchmoves d2d3 b1c3 e1g1\n";
    const std::vector<std::string> settings = {
        "",
        "setoption name UCI_LimitStrength value false\nsetoption name UCI_Elo value 700\n"
        "setoption name Move Overhead value 0\n",
        LIMIT_ON + elo(800) + "setoption name UCI_LimitStrength value false\n",
        LIMIT_ON + elo(1900),  // the top of the scale is full strength
    };
    std::string reference;
    for (const std::string& s : settings) {
        TarvoDir dir;
        const RunResult r = dir.run("uci\n" + s + "ucinewgame\n" + searches + "quit\n");
        EXPECT_EQ(r.status, 0);
        const std::string out = without_times(after_uciok(r.out));
        EXPECT_EQ(lines_starting(out, "bestmove").size(), 3u) << out;
        if (reference.empty())
            reference = out;
        else
            EXPECT_EQ(out, reference) << s;
    }
}

// ---------------------------------------------------------------------------
// The console's level and the configuration's key.

struct LevelCase {
    const char* line;
    std::string answer;
};

class ConsoleLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(ConsoleLevel, AnswersWithTheStrengthNowSet) {
    TarvoDir dir;
    const RunResult r = dir.run(std::string(GetParam().line) + "\nquit\n");
    EXPECT_EQ(r.out, startup_text() + PROMPT + GetParam().answer + PROMPT + CONSOLE_END);
    EXPECT_EQ(r.status, 0);
}

const std::string LEVEL_USAGE = "\n   ERROR : level <600..1900> or level off\n";
const std::string FULL_STRENGTH = "\n   Tarvo plays at full strength.\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleLevel,
    testing::Values(LevelCase{"level 1200", "\n   Tarvo plays at the level of 1200 Elo.\n"},
                    LevelCase{"level 600", "\n   Tarvo plays at the level of 600 Elo.\n"},
                    LevelCase{"level 1899", "\n   Tarvo plays at the level of 1899 Elo.\n"},
                    LevelCase{"level 1900", FULL_STRENGTH}, LevelCase{"level 2500", FULL_STRENGTH},
                    LevelCase{"level off", FULL_STRENGTH}, LevelCase{"level x", LEVEL_USAGE},
                    LevelCase{"level 50", LEVEL_USAGE}, LevelCase{"level 599", LEVEL_USAGE},
                    LevelCase{"level -1200", LEVEL_USAGE}, LevelCase{"level 12x", LEVEL_USAGE},
                    LevelCase{"level", LEVEL_USAGE}, LevelCase{"level ", LEVEL_USAGE},
                    LevelCase{"level 99999999999", LEVEL_USAGE},
                    LevelCase{"level 1500 ", "\n   Tarvo plays at the level of 1500 Elo.\n"}));

// The printout shows a limited strength, and nothing at full strength.
TEST(ConsoleLevel, TheConfigurationShowsALimitedStrength) {
    TarvoDir dir;
    const RunResult r = dir.run("level 1350\nconfig\nlevel off\nconfig\nquit\n");
    const std::string plain = config_text(ConfigView{});
    EXPECT_EQ(r.out, startup_text() + PROMPT + "\n   Tarvo plays at the level of 1350 Elo.\n" + PROMPT + plain +
                         "     Playing strength     1350 Elo\n" + PROMPT + FULL_STRENGTH + PROMPT + plain + PROMPT +
                         CONSOLE_END);
}

// A level below the scale in the configuration is the lowest level, and is
// shown as that.
TEST(ConsoleLevel, AConfiguredLevelBelowTheScaleIsTheLowest) {
    TarvoDir dir;
    dir.set_key("strength_elo", "50");
    const RunResult r = dir.run("config\nuci\nquit\n");
    EXPECT_NE(r.out.find("     Playing strength     600 Elo\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("option name UCI_Elo type spin default 600 min 600 max 1900\n"), std::string::npos) << r.out;
}

// The search test searches at full strength, and the level typed before it
// is in force after it.
TEST(ConsoleLevel, TheSearchTestKeepsTheLevel) {
    TarvoDir dir;
    const RunResult r = dir.run("level 1200\nS 3\nconfig\nquit\n");
    EXPECT_NE(r.out.find("     Playing strength     1200 Elo\n"), std::string::npos) << r.out;
}

// The switch and the Elo are two options, whatever the Elo: the top of the
// scale with the switch on is still switched off by "false", and a value
// that is no number changes nothing.
struct OptionStateCase {
    const char* name;
    std::string lines;
    const char* limit;     // UCI_LimitStrength as "uci" then shows it
    int elo;               // UCI_Elo
    int overhead;          // Move Overhead
    bool level_shown;      // the console's printout shows a level
};

class StrengthOptionState : public testing::TestWithParam<OptionStateCase> {};

TEST_P(StrengthOptionState, IsWhatTheGuiSet) {
    const OptionStateCase& c = GetParam();
    TarvoDir dir;
    const RunResult r = dir.run(c.lines + "uci\nconfig\nquit\n");
    const std::string expected = std::string("option name UCI_LimitStrength type check default ") + c.limit +
                                 "\noption name UCI_Elo type spin default " + std::to_string(c.elo) +
                                 " min 600 max 1900\noption name Move Overhead type spin default " +
                                 std::to_string(c.overhead) + " min 0 max 5000\n";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Playing strength") != std::string::npos, c.level_shown) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Options, StrengthOptionState,
    testing::Values(
        OptionStateCase{"TopOfTheScaleSwitchedOff", LIMIT_ON + elo(1900) +
                        "setoption name UCI_LimitStrength value false\n" + elo(700), "false", 700, 0, false},
        OptionStateCase{"AboveTheScaleThenOn", elo(99999) + LIMIT_ON, "true", 1900, 0, false},
        OptionStateCase{"NoNumberChangesNothing", LIMIT_ON + "setoption name UCI_Elo value abc\n" +
                        "setoption name Move Overhead value x\n", "true", 1500, 0, true},
        OptionStateCase{"Overhead", "setoption name Move Overhead value 100\n", "false", 1500, 100, false}),
    [](const testing::TestParamInfo<OptionStateCase>& info) { return std::string(info.param.name); });

// A level of the configuration or of the console is what "uci" offers.
TEST(ConsoleLevel, TheLevelSetIsTheOptionsDefault) {
    const std::string limited = "option name UCI_LimitStrength type check default true\n"
                                "option name UCI_Elo type spin default 1000 min 600 max 1900\n";
    TarvoDir configured;
    configured.set_key("strength_elo", "1000");
    EXPECT_NE(configured.run("uci\nquit\n").out.find(limited), std::string::npos);
    TarvoDir typed;
    const RunResult r = typed.run("level 1000\nuci\nquit\n");
    EXPECT_NE(r.out.find(limited), std::string::npos) << r.out;
    TarvoDir full;
    full.set_key("strength_elo", "0");
    EXPECT_NE(full.run("uci\nquit\n").out.find(ENGINE_OPTIONS), std::string::npos);
}

// The console keeps its limits from one search to the next: a level's
// horizon must not outlast the level.
TEST(ConsoleLevel, FullStrengthAfterALevelSearchesAsDeepAsEver) {
    TarvoDir dir;
    dir.set_key("show_board", "no");
    dir.set_key("min_iterative_depth", "1");
    dir.set_key("max_iterative_depth", "5");
    const RunResult r = dir.run("level 700\nplay\nlevel off\nplay\nquit\n");
    const std::string second = r.out.substr(r.out.find("full strength"));
    const Thinking t = split_thinking(second, false);
    ASSERT_FALSE(t.rows.empty()) << r.out;
    EXPECT_EQ(t.rows.back().depth, 5) << second;
}

// ---------------------------------------------------------------------------
// A low level's choices: the same with one seed, others with another.

// The moves of a game of 30 plies that the engine plays with itself at the
// console, at this level and seed.
std::string self_played_game(int level, int seed, int threads = 1) {
    TarvoDir dir;
    dir.set_key("show_board", "no");
    dir.set_key("strength_seed", std::to_string(seed));
    dir.set_key("threads", std::to_string(threads));
    std::string script = "level " + std::to_string(level) + "\n";
    for (int i = 0; i < 30; ++i) script += "play\n";
    const RunResult r = dir.run(script + "game\nquit\n");
    EXPECT_EQ(r.status, 0);
    const size_t at = r.out.rfind("\n 1 ");
    return at == std::string::npos ? "<no game list>" : r.out.substr(at);
}

TEST(LevelChoices, AFixedSeedPlaysTheSameGameAndAnotherSeedAnother) {
    const std::string first = self_played_game(800, 7);
    EXPECT_NE(first.find("\n30 "), std::string::npos) << first;
    EXPECT_EQ(self_played_game(800, 7), first);
    EXPECT_NE(self_played_game(800, 8), first);
}

// A level searches alone: helper threads would make its moves depend on
// their timing.
TEST(LevelChoices, ALevelPlaysTheSameWithThreads) {
    EXPECT_EQ(self_played_game(1500, 5, 4), self_played_game(1500, 5, 1));
}

TEST(LevelChoices, WithoutASeedTwoRunsPlayDifferently) {
    EXPECT_NE(self_played_game(700, 0), self_played_game(700, 0));
}

// ---------------------------------------------------------------------------
// What a low level keeps of the full engine.

struct MateCase {
    const char* fen;
    const char* mate;
};

// Every seed finds the mate in one, for either side.
TEST(LowLevel, StillPlaysAMateInOne) {
    const MateCase cases[] = {
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7"},
        {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4"},
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "a1a8"},
    };
    for (const MateCase& c : cases) {
        for (int seed = 1; seed <= 6; ++seed) {
            TarvoDir dir;
            dir.set_key("strength_seed", std::to_string(seed));
            const RunResult r = dir.run("uci\n" + LIMIT_ON + elo(600) + "position fen " + c.fen +
                                        "\ngo wtime 60000 btime 60000\nquit\n");
            EXPECT_EQ(only_bestmove(r.out), c.mate) << c.fen << " seed " << seed;
        }
    }
}

// The choice keeps to the moves of "searchmoves", and the last thinking line
// before the bestmove begins with the move played.
TEST(LowLevel, ChoosesAmongTheSearchmovesAndShowsItsLine) {
    std::set<std::string> played;
    for (int seed = 1; seed <= 12; ++seed) {
        TarvoDir dir;
        dir.set_key("strength_seed", std::to_string(seed));
        dir.set_key("min_iterative_depth", "1");
        const RunResult r = dir.run("uci\n" + LIMIT_ON + elo(700) + "position fen " + ITALIAN +
                                    "\ngo wtime 60000 btime 60000 searchmoves d2d3 b1c3 c2c3 a2a3\nquit\n");
        const std::string move = only_bestmove(r.out);
        EXPECT_TRUE(move == "d2d3" || move == "b1c3" || move == "c2c3" || move == "a2a3") << move;
        played.insert(move);
        const Thinking t = split_thinking(after_uciok(r.out), true);
        ASSERT_FALSE(t.rows.empty()) << r.out;
        EXPECT_EQ(first_move(t.rows.back().line), move) << r.out;
    }
    EXPECT_GT(played.size(), 1u) << "a low level always chose the same move";
}

// A budget that ends before the iterations that print still shows one
// line, the move played's, as a GUI expects before the bestmove.
TEST(LowLevel, ShowsTheLineOfTheMovePlayed) {
    for (int level : {700, 1400}) {
        TarvoDir dir;
        const RunResult r = dir.run("uci\n" + LIMIT_ON + elo(level) + "position fen " + ITALIAN +
                                    "\ngo wtime 60000 btime 60000\nquit\n");
        const Thinking t = split_thinking(after_uciok(r.out), true);
        ASSERT_FALSE(t.rows.empty()) << r.out;
        EXPECT_EQ(first_move(t.rows.back().line), only_bestmove(r.out)) << r.out;
    }
}

// At the console too the last thinking row before the move is the line of
// the move played, whatever the level chose.
TEST(LowLevel, TheConsoleShowsTheLineOfTheMovePlayed) {
    std::set<std::string> played;
    for (int seed = 1; seed <= 12; ++seed) {
        TarvoDir dir;
        dir.set_key("show_board", "no");
        dir.set_key("strength_seed", std::to_string(seed));
        const RunResult r =
            dir.run("level 800\nno book\nforce\nNf3\nc5\ne4\nNc6\nBb5\ng6\nO-O\nBg7\nc3\nforce\nplay\nquit\n");
        const size_t at = r.out.rfind("Tarvo plays ");
        ASSERT_NE(at, std::string::npos) << r.out;
        const std::string move = r.out.substr(at + 12, r.out.find('\n', at) - at - 12);
        const Thinking t = split_thinking(r.out.substr(0, at), false);
        ASSERT_FALSE(t.rows.empty()) << r.out;
        EXPECT_EQ(first_move(t.rows.back().line), move) << "seed " << seed << r.out;
        played.insert(move);
    }
    EXPECT_GT(played.size(), 1u) << "the level always played the search's move";
}

// A thinking line with or without its line number: depth, number (0 for
// none) and moves.
struct NumberedRow {
    int depth;
    int number;
    std::vector<std::string> moves;
};

std::vector<NumberedRow> numbered_rows(const std::string& out) {
    static const std::regex row("info depth (\\d+) (?:multipv (\\d+) )?score .* pv " + LINE_MOVES);
    std::vector<NumberedRow> rows;
    for (const std::string& line : lines_starting(out, "info depth ")) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        NumberedRow r{std::stoi(m[1]), m[2].matched ? std::stoi(m[2]) : 0, {}};
        std::istringstream in(m[3].str());
        for (std::string w; in >> w;) r.moves.push_back(w);
        rows.push_back(r);
    }
    return rows;
}

// The line shown for the move a level plays, also one it chose among
// several lines: it begins with the move, keeps the depth the move was
// searched to (no less than the further lines shown) and the reply, which
// the bestmove names as the ponder move.
TEST(LowLevel, TheMovePlayedKeepsItsLineAmongSeveral) {
    const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
    std::set<std::string> played;
    for (int seed = 1; seed <= 20; ++seed) {
        TarvoDir dir;
        dir.set_key("strength_seed", std::to_string(seed));
        const RunResult r = dir.run("uci\nsetoption name Ponder value true\nsetoption name MultiPV value 3\n" + LIMIT_ON +
                                    elo(1400) + "position fen " + fen + "\ngo wtime 300000 btime 300000\nquit\n");
        const std::string out = after_uciok(r.out);
        const std::vector<std::string> best = lines_starting(out, "bestmove ");
        ASSERT_EQ(best.size(), 1u) << out;
        std::istringstream words(best[0]);
        std::string word, move, ponder, reply;
        words >> word >> move >> ponder >> reply;
        const std::vector<NumberedRow> rows = numbered_rows(out);
        ASSERT_FALSE(rows.empty()) << out;
        const NumberedRow& last = rows.back();
        EXPECT_LE(last.number, 1) << out;
        ASSERT_GE(last.moves.size(), 2u) << "seed " << seed << out;
        EXPECT_EQ(last.moves[0], move) << out;
        EXPECT_EQ(ponder, "ponder") << out;
        EXPECT_EQ(reply, last.moves[1]) << out;
        for (const NumberedRow& row : rows) {
            if (row.number > 1) {
                EXPECT_LE(row.depth, last.depth) << "seed " << seed << out;
            }
        }
        played.insert(move);
    }
    EXPECT_GT(played.size(), 1u) << "the level always played the search's move";
}

// With several lines asked for, a level shows them, numbered, as the full
// engine does, and plays one of them.
TEST(LowLevel, ShowsSeveralLines) {
    TarvoDir dir;
    dir.set_key("min_iterative_depth", "1");
    dir.set_key("strength_seed", "3");
    const RunResult r = dir.run("uci\nsetoption name MultiPV value 3\n" + LIMIT_ON + elo(1000) + "position fen " +
                                ITALIAN + "\ngo wtime 60000 btime 60000\nquit\n");
    const std::string out = after_uciok(r.out);
    for (const char* n : {" multipv 1 ", " multipv 2 ", " multipv 3 "})
        EXPECT_NE(out.find(n), std::string::npos) << n << out;
    EXPECT_TRUE(legal_after(ITALIAN, {}, only_bestmove(out))) << out;
}

// A weak level thinks briefly, far within the time it plans.
TEST(LowLevel, DoesNotUseItsWholeTime) {
    TarvoDir dir;
    LiveEngine engine{dir};
    ASSERT_TRUE(engine.start());
    engine.send(LIMIT_ON + elo(1000) + "position fen " + ITALIAN);
    const auto asked = std::chrono::steady_clock::now();
    const auto move = engine.go("go wtime 600000 btime 600000", 20000);
    const long long spent = ms_since(asked);
    ASSERT_TRUE(move);
    EXPECT_EQ(engine.seen_starting("info string Time for move"),
              std::vector<std::string>{"info string Time for move : 8.0 s (base time 10.0)"});
    EXPECT_LT(spent, 2000) << "a level of 1000 thought for " << spent << " ms";
    EXPECT_TRUE(legal_after(ITALIAN, {}, *move));
    EXPECT_EQ(engine.quit(), 0);
}

// An analysis and a ponder search at a low level end their search early
// and then wait for the GUI, answering isready meanwhile.
TEST(LowLevel, AnswersIsreadyStopAndPonderhit) {
    TarvoDir dir;
    LiveEngine engine{dir};
    ASSERT_TRUE(engine.start());
    engine.send(LIMIT_ON + elo(900) + "position startpos moves e2e4");
    engine.send("go infinite");
    EXPECT_TRUE(engine.silent_about("bestmove", 800)) << "an analysis answered without stop";
    engine.send("isready");
    ASSERT_TRUE(engine.wait_for("readyok", 2000));
    const auto asked = std::chrono::steady_clock::now();
    engine.send("stop");
    const auto best = engine.wait_for("bestmove ", 2000);
    ASSERT_TRUE(best) << "stop did not end the analysis";
    EXPECT_LT(ms_since(asked), 1000);
    EXPECT_TRUE(legal_after(START, {"e2e4"}, best->substr(9)));

    engine.send("setoption name Ponder value true");
    engine.send("position startpos moves e2e4 e7e5");
    engine.send("go ponder wtime 60000 btime 60000");
    EXPECT_TRUE(engine.silent_about("bestmove", 800)) << "a bestmove while pondering";
    engine.send("isready");
    ASSERT_TRUE(engine.wait_for("readyok", 2000));
    engine.send("ponderhit");
    const auto hit = engine.wait_for("bestmove ", 3000);
    ASSERT_TRUE(hit) << "ponderhit gave no bestmove";
    EXPECT_TRUE(legal_after(START, {"e2e4", "e7e5"}, first_move(hit->substr(9)))) << *hit;
    EXPECT_EQ(engine.quit(), 0);
}

}  // namespace
