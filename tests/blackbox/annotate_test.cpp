// "annotate": games written again with an evaluation after each move, the
// marks of the mistakes and the better lines; read back by pgn-extract;
// every bad input refused with a clear message, the input never touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#include "find_program.h"
#include "live_engine.h"
#include "tarvo_runner.h"

namespace {

const std::string P = PROMPT;

// Scholar's mate: 3... Nf6 allows the mate in one.
const std::string SCHOLAR =
    "[Event \"Scholar\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n"
    "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n";
// A promotion, from a position of its own.
const std::string PROMOTION =
    "[Event \"Promotion\"]\n[SetUp \"1\"]\n[FEN \"8/P6k/8/8/8/8/6K1/8 w - - 0 1\"]\n[Result \"1-0\"]\n\n"
    "1. a8=Q Kg6 2. Qe4+ Kf6 1-0\n\n";
// The fourth move is not a move of the position.
const std::string BROKEN =
    "[Event \"Broken\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 Qh4 4. Kxe8 Qxe4+ 1-0\n\n";

std::string find_pgn_extract() { return find_program("pgn-extract"); }

struct Extracted {
    std::string out;
    std::string diagnostics;
};

Extracted pgn_extract(const TarvoDir& dir, const std::string& tool, const std::string& file) {
    const std::string command = "cd '" + dir.path() + "' && '" + tool + "' -s -Wuci --notags '" + file +
                                "' > extract.out 2> extract.err";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return {dir.read_file("extract.out"), dir.read_file("extract.err")};
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct AnnotateFixture : ::testing::Test {
    TarvoDir dir;
    AnnotateFixture() {
        dir.set_key("show_board", "no");
        dir.set_key("judge_nodes", "30000");
    }
};

TEST_F(AnnotateFixture, MarksTheBlunderShowsTheMateAndThePromotion) {
    dir.write_file("games.pgn", SCHOLAR + PROMOTION);
    const RunResult r = dir.run("annotate games.pgn\nquit\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n   Tarvo annotated 2 of 2 games in file games-annotated.pgn (charts in "
                         "games-annotated.svg).\n"),
              std::string::npos)
        << r.out;
    // One summary line per game, as in the file.
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\n   Game 1 of 2 \(1-0\) : White \d+ inaccurac\w+, \d+ mistakes?, )"
                                                    R"(\d+ blunders?, average loss \d+ centipawns ; Black .*1 blunder,)")))
        << r.out;
    const std::string pgn = dir.read_file("games-annotated.pgn");
    // 3... Nf6 allows the mate: a blunder, the eval a mate in one for White,
    // the better line as a variation; the mate itself has no eval after it.
    EXPECT_TRUE(std::regex_search(pgn, std::regex(R"(3\.\.\. Nf6 \$4\s+\{ \[%eval #1\] Blunder\. Better was 3\.\.\. )")))
        << pgn;
    EXPECT_TRUE(std::regex_search(pgn, std::regex(R"(\}\s+\(3\.\.\. [^)]+\)\s+4\. Qxf7# 1-0)"))) << pgn;
    EXPECT_TRUE(std::regex_search(pgn, std::regex(R"(Black: \d+ inaccurac\w+, \d+ mistakes?, 1\s+blunder,)"))) << pgn;
    EXPECT_NE(pgn.find("[Annotator \"Tarvo 2.0.0.0 tv\"]"), std::string::npos);
    EXPECT_NE(pgn.find("[FEN \"8/P6k/8/8/8/8/6K1/8 w - - 0 1\"]"), std::string::npos);
    EXPECT_TRUE(std::regex_search(pgn, std::regex(R"(1\. a8=Q \{ \[%eval \d+\.\d\d\] \})"))) << pgn;
    // Every move has its eval, but the mate.
    EXPECT_EQ(count_of(pgn, "[%eval "), 6 + 4);
    const std::string svg = dir.read_file("games-annotated.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(count_of(svg, "<g>"), 2);
    EXPECT_NE(svg.find("3... Nf6?" "?</title>"), std::string::npos) << svg;
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// The same annotation again: a budget in nodes on one thread; and on three
// threads the same moves are marked where they are plain.
TEST_F(AnnotateFixture, ABudgetInNodesAnnotatesTheSameWayAgainAlsoOnThreads) {
    dir.write_file("games.pgn", SCHOLAR + PROMOTION);
    dir.run("annotate games.pgn one.pgn\nannotate games.pgn two.pgn\nquit\n");
    EXPECT_EQ(dir.read_file("one.pgn"), dir.read_file("two.pgn"));
    // A budget the helpers cannot eat before the main thread's first iteration.
    dir.set_key("threads", "3");
    dir.set_key("judge_nodes", "400000");
    dir.run("annotate games.pgn three.pgn\nquit\n");
    EXPECT_NE(dir.read_file("three.pgn").find("3... Nf6 $4 { [%eval #1] Blunder."), std::string::npos);
}

TEST_F(AnnotateFixture, PgnExtractReadsTheSameMovesBackWithoutAWord) {
    const std::string tool = find_pgn_extract();
    if (tool.empty()) GTEST_SKIP() << "pgn-extract is not installed";
    dir.write_file("games.pgn", SCHOLAR + PROMOTION);
    dir.run("annotate games.pgn out.pgn\nquit\n");
    const Extracted in = pgn_extract(dir, tool, "games.pgn");
    const Extracted out = pgn_extract(dir, tool, "out.pgn");
    EXPECT_EQ(out.diagnostics, "");
    EXPECT_EQ(out.out, in.out);
    EXPECT_NE(in.out.find("a7a8"), std::string::npos);
}

// A game that breaks midway is written as it was, after a comment, and the
// games around it are annotated; text between games is skipped and said.
TEST_F(AnnotateFixture, ABrokenGameIsWrittenAsItWasAndTheRestGoOn) {
    const std::string tool = find_pgn_extract();
    dir.write_file("games.pgn", SCHOLAR + "some words between the games\n\n" + BROKEN + "junk\n" + PROMOTION);
    const RunResult r = dir.run("annotate games.pgn\nquit\n");
    EXPECT_NE(r.out.find("\n   Game 2 of 3 is written as it was : the move 4. Kxe8 cannot be read.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n   Tarvo annotated 2 of 3 games in file games-annotated.pgn"), std::string::npos);
    EXPECT_NE(r.out.find("\n   1 game written as it was: it cannot be read.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n   2 lines of text between games skipped.\n"), std::string::npos) << r.out;
    const std::string pgn = dir.read_file("games-annotated.pgn");
    EXPECT_NE(pgn.find("[Event \"Broken\"]\n[Result \"1-0\"]\n\n{ Not annotated by Tarvo: the move 4. Kxe8 cannot be "
                       "read. }\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 Qh4 4. Kxe8 Qxe4+ 1-0\n"),
              std::string::npos)
        << pgn;
    EXPECT_EQ(count_of(pgn, "[Annotator "), 2);
    EXPECT_EQ(dir.read_file("games.pgn").find("some words"), SCHOLAR.size());
    if (tool.empty()) return;
    // The annotated games read as the input's do.
    dir.write_file("clean.pgn", SCHOLAR + PROMOTION);
    const Extracted in = pgn_extract(dir, tool, "clean.pgn");
    const Extracted out = pgn_extract(dir, tool, "games-annotated.pgn");
    EXPECT_NE(out.out.find(in.out.substr(0, in.out.find("\n\n"))), std::string::npos) << out.out;
}

// A game longer than the game history holds: its first 900 plies are
// annotated, the rest written as they came, and every move is still there.
TEST_F(AnnotateFixture, AGameOfSixHundredMoves) {
    dir.set_key("judge_nodes", "300");
    std::string moves;
    for (int i = 0; i < 300; ++i) {
        const int n = 4 * i;
        moves += std::to_string(n / 2 + 1) + ". Nf3 Nf6 " + std::to_string(n / 2 + 2) + ". Ng1 Ng8 ";
    }
    dir.write_file("long.pgn", "[Event \"Long\"]\n[Result \"1/2-1/2\"]\n\n" + moves + "1/2-1/2\n");
    const RunResult r = dir.run("annotate long.pgn\nquit\n", 300);
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n   Tarvo annotated 1 of 1 games in file long-annotated.pgn"), std::string::npos);
    const std::string pgn = dir.read_file("long-annotated.pgn");
    EXPECT_EQ(count_of(pgn, "[%eval "), 900);
    EXPECT_NE(pgn.find("the game is longer than 900 plies."), std::string::npos);
    const std::string tool = find_pgn_extract();
    if (tool.empty()) return;
    const Extracted in = pgn_extract(dir, tool, "long.pgn");
    const Extracted out = pgn_extract(dir, tool, "long-annotated.pgn");
    EXPECT_EQ(out.diagnostics, "");
    EXPECT_EQ(out.out, in.out);
}

struct BadCase {
    const char* argument;
    const char* message;
};

TEST_F(AnnotateFixture, BadPathsAreRefusedAndTheInputIsNeverWritten) {
    dir.write_file("in.pgn", SCHOLAR);
    const BadCase cases[] = {
        {"annotate", "\n   annotate <in.pgn> [out.pgn] (a path with blanks in double quotes)\n"},
        {"annotate a.pgn b.pgn c.pgn", "\n   annotate <in.pgn> [out.pgn] (a path with blanks in double quotes)\n"},
        {"annotate missing.pgn", "\n   ERROR : Tarvo can't open the games file to annotate !\n           (missing.pgn)\n"},
        {"annotate log", "\n   ERROR : Tarvo can't open the games file to annotate !\n           (log)\n"},
        {"annotate in.pgn in.pgn",
         "\n   ERROR : Tarvo does not write the annotated games over their input !\n           (in.pgn)\n"},
        {"annotate in.pgn ./in.pgn",
         "\n   ERROR : Tarvo does not write the annotated games over their input !\n           (./in.pgn)\n"},
        {"annotate in.pgn log", "\n   ERROR : Tarvo can't open the annotated games file !\n           (log)\n"},
        {"annotate in.pgn no/such/folder/out.pgn",
         "\n   ERROR : Tarvo can't open the annotated games file !\n           (no/such/folder/out.pgn)\n"},
    };
    for (const BadCase& c : cases) {
        const RunResult r = dir.run(std::string(c.argument) + "\nquit\n");
        EXPECT_EQ(r.out.substr(r.out.find(P)), P + c.message + P + "\n") << c.argument;
        EXPECT_EQ(dir.read_file("in.pgn"), SCHOLAR);
    }
    // A disk that is full: the failed write is said, never passed as success.
    dir.link("full.pgn", "/dev/full");
    const RunResult full = dir.run("annotate in.pgn full.pgn\nquit\n");
    EXPECT_NE(full.out.find("\n   ERROR : Tarvo can't write the annotated games file !\n           (full.pgn)\n"),
              std::string::npos)
        << full.out;
    EXPECT_EQ(full.out.find("Tarvo annotated 1 of 1"), std::string::npos) << full.out;
    EXPECT_EQ(dir.read_file("in.pgn"), SCHOLAR);
}

TEST_F(AnnotateFixture, PathsWithBlanksInQuotesAndTheGameInPlayKept) {
    dir.write_file("my games.pgn", SCHOLAR);
    const RunResult r = dir.run("force\ne4\nannotate \"my games.pgn\" \"the out.pgn\"\ngame\nhint\nquit\n");
    EXPECT_NE(r.out.find("Tarvo annotated 1 of 1 games in file the out.pgn (charts in the out.svg)."),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(dir.exists("the out.pgn"));
    // The game at the console goes on where it was.
    EXPECT_NE(r.out.find(P + "\n 1 e2-e4 \n" + P), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n   Hint : "), std::string::npos);
    EXPECT_NE(r.out.find(" 1... "), std::string::npos) << r.out;
}

// "stop" while it works ends it between two positions: the games written
// stay, the report says so, and the engine answers again.
TEST(AnnotateLive, StopEndsTheWorkAndKeepsTheGamesWritten) {
    TarvoDir dir;
    dir.set_key("show_board", "no");
    dir.set_key("judge_nodes", "40000");
    std::string many;
    for (int i = 0; i < 40; ++i) many += SCHOLAR;
    dir.write_file("many.pgn", many);
    LiveEngine engine(dir);
    engine.send("annotate many.pgn");
    ASSERT_TRUE(engine.wait_for("   Game 1 of 40 (1-0)", 60000)) << "no game annotated";
    engine.send("stop");
    const auto report = engine.wait_for("   Tarvo annotated ", 60000);
    ASSERT_TRUE(report);
    ASSERT_TRUE(engine.wait_for("   The annotation was stopped.", 10000));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(*report, m, std::regex("annotated (\\d+) of 40 games")));
    const int written = std::stoi(m[1]);
    EXPECT_GE(written, 1);
    EXPECT_LT(written, 40);
    EXPECT_EQ(engine.quit(), 0);
    EXPECT_EQ(count_of(dir.read_file("many-annotated.pgn"), "[Event "), written);
}

}  // namespace
