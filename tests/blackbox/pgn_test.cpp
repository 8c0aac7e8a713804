// The "pgn" command: PGN games converted into the LAN games file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tarvo_runner.h"

namespace {

const std::string PGN_PATH = "games.pgn";
const std::string LAN_PATH = "log/games.lan";

// Everything one conversion prints, from its first message to its summary;
// progress is what comes between the two: the dots and any write error.
std::string conversion_text(const std::string& output, int max_ply, const std::string& progress, int written,
                            int rejected) {
    return "\n   The initial position will be set on the board.\n"
           "\n   Games are read from file " +
           PGN_PATH + "\n   (Max ply : " + std::to_string(max_ply) +
           ")\n"
           "\n   Each point equal 100 games, a line 5000 games.\n   " +
           progress + "\n\n   Tarvo write " + std::to_string(written) + " games in file " + output +
           ".\n   (Games rejected : " + std::to_string(rejected) + ")\n";
}

struct PgnFixture : ::testing::Test {
    TarvoDir dir;
    PgnFixture() {
        dir.set_key("pgn_games_file_path", PGN_PATH);
        dir.set_key("lan_games_file_path", LAN_PATH);
    }
    // Runs "pgn" over the given file; checks the screen and returns the LAN file.
    std::string convert(const std::string& pgn, int written, int rejected) {
        dir.write_file(PGN_PATH, pgn);
        const RunResult r = dir.run("pgn\nquit\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, startup_text() + PROMPT + conversion_text(LAN_PATH, 256, "", written, rejected) + PROMPT +
                             "\n");
        return dir.read_file(LAN_PATH);
    }
};

struct ConversionCase {
    const char* name;
    std::string pgn;
    std::string lan;
    int written;
    int rejected;
};
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

// Two games that use every construction the reader knows: tags, comments,
// variations nested with all three kinds of bracket, numeric annotations,
// black move numbers, checks, captures, a promotion with check, castling on
// both sides and moves told apart by file and by rank.
const std::string FEATURE_PGN =
    "[Event \"Feature game one\"]\n"
    "[White \"A\"]\n"
    "[Black \"B\"]\n"
    "[Result \"1/2-1/2\"]\n"
    "\n"
    "{A game with both sides castling king side.}\n"
    "1. Nf3 Nf6 2. g3 g6 3. Bg2 Bg7 4. O-O O-O 5. d3 d6 6. Nbd2 Nbd7 7. Re1 e5\n"
    "8. Nf1 (8. e4 {the main line [see (other) books]} 8... c6) 8... c6 9. N3d2 $2\n"
    "1/2-1/2\n"
    "\n"
    "[Event \"Feature game two\"]\n"
    "[Result \"1-0\"]\n"
    "\n"
    "1. d4 e5 2. dxe5 f5 3. Nf3 Kf7 4. e6+ {check} 4... Kg6 5. e7 $1 Nf6 $14 6. e8=Q+\n"
    "Qxe8 (6... Nxe8 {also [fine]} 7. Qd3+ (7. Nc3) Kf7) 7. Nc3 Bb4 8. Bf4 Bxc3+ 9. bxc3 d6\n"
    "10. Qd3 Nc6 11. O-O-O Be6 1-0\n";

const std::string FEATURE_LAN =
    "g1f3 g8f6 g2g3 g7g6 f1g2 f8g7 e1g1 e8g8 d2d3 d7d6 b1d2 b8d7 f1e1 e7e5 d2f1 c7c6 f3d2 \n"
    "d2d4 e7e5 d4e5 f7f5 g1f3 e8f7 e5e6 f7g6 e6e7 g8f6 e7e8q d8e8 b1c3 f8b4 c1f4 b4c3 b2c3 d7d6 d1d3 b8c6 "
    "e1c1 c8e6 ";

const std::string SHORT_GAME = "1. e4 e5 2. Nf3 Nc6 1-0\n";
const std::string SHORT_LAN = "e2e4 e7e5 g1f3 b8c6 ";

// A game whose filtered text, result included, has the given length: move
// numbers (which the replay skips) pad it, one per line.
std::string padded_game(size_t length) {
    const std::string head = "1. e4 e5 ";
    const std::string tail = "Nf3 Nc6 1-0";
    std::string pad;
    size_t left = length - head.size() - tail.size();
    while (left % 3 != 0) {
        pad += "10.\n";
        left -= 4;
    }
    for (; left > 0; left -= 3) pad += "2.\n";
    return head + pad + tail + "\n\n";
}

const ConversionCase CONVERSIONS[] = {
    {"FeatureGames", FEATURE_PGN, FEATURE_LAN, 2, 0},
    {"TagsBeforeOneGame", "[Event \"x\"]\n[Site \"y\"]\n\n" + SHORT_GAME, SHORT_LAN, 1, 0},
    {"NoBlankAfterMoveNumber", "1.e4 e5 2. Nf3 Nc6 1-0\n", "", 0, 1},
    {"TenCharactersAreTooShort", "1. e4 e5 1/2-1/2\n", "", 0, 1},
    {"StarJoinsTheNextGame", "[Event \"a\"]\n\n1. e4 e5 2. Nf3 *\n\n[Event \"b\"]\n\n1. d4 d5 2. c4 e6 0-1\n", "", 0,
     1},
    {"RejectedFirstGameLeavesNoEmptyLine", "1. e4 e5 1/2-1/2\n\n1. d4 d5 2. c4 e6 0-1\n", "d2d4 d7d5 c2c4 e7e6 ", 1,
     1},
    {"OnlyMoveNumbersGiveAnEmptyLine", "1. 2. 3. 4. 1-0\n" + SHORT_GAME, "\n" + SHORT_LAN, 2, 0},
    {"EmptyFile", "", "", 0, 0},
    // Knights on b1 and f3 can both reach d2: the move generated last, that
    // of the f3 knight (the lists are in square order), is taken.
    {"AmbiguousMoveTakesTheLastGenerated", "1. Nf3 d5 2. d3 Nf6 3. Nd2 e6 1-0\n", "g1f3 d7d5 d2d3 g8f6 f3d2 e7e6 ", 1,
     0},
    // A closing bracket with nothing open is dropped and the depth stays 0.
    {"StrayClosingBrackets", "[Event \"x\"]\n]\n))\n{note} " + SHORT_GAME, SHORT_LAN, 1, 0},
    // Castling is told by its O's, whatever follows them.
    {"CastlingWithSuffixes",
     "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O! d6 5. d3 Bg4 6. Nc3 Qd7 7. Be3 O-O-O!? 8. Bxc5 dxc5 1-0\n",
     "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 d7d6 d2d3 c8g4 b1c3 d8d7 c1e3 e8c8 e3c5 d6c5 ", 1, 0},
    {"CastlingWithCheck", "1. f4 e5 2. fxe5 d6 3. e4 dxe5 4. Nh3 Ke7 5. Be2 Kf6 6. O-O+ Kg6 1-0\n",
     "f2f4 e7e5 f4e5 d7d6 e2e4 d6e5 g1h3 e8e7 f1e2 e7f6 e1g1 f6g6 ", 1, 0},
    // A from-square given by both file and rank.
    {"FromSquareByFileAndRank", "1. e4 e5 2. Ng1f3 Nb8c6 3. Bf1c4 1-0\n", "e2e4 e7e5 g1f3 b8c6 f1c4 ", 1, 0},
    // CR LF ends a line, also right after a move number.
    {"CarriageReturnLineFeed", "[Event \"x\"]\r\n\r\n1. e4 e5 2.\r\nNf3 Nc6 3.\r\nBb5 a6 1-0\r\n",
     "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 ", 1, 0},
    // The game text holds 4095 characters; one more and the game is rejected,
    // and the conversion goes on with the next game.
    {"GameTextOf4095Characters", padded_game(4095) + SHORT_GAME, SHORT_LAN + "\n" + SHORT_LAN, 2, 0},
    {"GameTextOf4096Characters", padded_game(4096) + SHORT_GAME, SHORT_LAN, 1, 1},
};

struct ConversionTest : PgnFixture, ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionTest, WritesTheExactLanFile) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(convert(c.pgn, c.written, c.rejected), c.lan);
}

INSTANTIATE_TEST_SUITE_P(Pgn, ConversionTest, ::testing::ValuesIn(CONVERSIONS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PgnFixture, EmptyPgnStillCreatesTheOutput) {
    EXPECT_EQ(convert("", 0, 0), "");
    EXPECT_TRUE(dir.exists(LAN_PATH));
}

TEST_F(PgnFixture, MissingPgnFile) {
    dir.write_file(LAN_PATH, "untouched");
    const RunResult r = dir.run("pgn\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT + "\n   ERROR : Tarvo can't open the pgn games file !\n           (" +
                         PGN_PATH + ")\n" + PROMPT + "\n");
    EXPECT_EQ(dir.read_file(LAN_PATH), "untouched");
}

TEST_F(PgnFixture, OutputFileCannotBeCreated) {
    dir.set_key("lan_games_file_path", "missing_dir/games.lan");
    dir.write_file(PGN_PATH, SHORT_GAME);
    const RunResult r = dir.run("pgn\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT +
                         "\n   ERROR : Tarvo can't open the output lan games file !\n           (missing_dir/games.lan)\n" +
                         PROMPT + "\n");
}

// One dot per 100 games, a new line after 5000 games; the counts cover
// written and rejected games alike.
TEST_F(PgnFixture, ProgressDotsAndSummary) {
    std::string pgn;
    std::string lan;
    for (int i = 0; i < 2550; ++i) {
        pgn += SHORT_GAME + "1. e4 e5 1/2-1/2\n";
        lan += (i ? "\n" : "") + SHORT_LAN;
    }
    dir.write_file(PGN_PATH, pgn);
    const RunResult r = dir.run("pgn\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string dots = std::string(50, '.') + "\n   " + ".";
    EXPECT_EQ(r.out, startup_text() + PROMPT + conversion_text(LAN_PATH, 256, dots, 2550, 2550) + PROMPT + "\n");
    EXPECT_EQ(dir.read_file(LAN_PATH), lan);
}

// The game in progress is replaced by the start position.
TEST_F(PgnFixture, LeavesTheStartPositionSetUp) {
    dir.write_file(PGN_PATH, FEATURE_PGN);
    const RunResult r = dir.run("force\ne2e4\npgn\nboard\nhhistory\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string after = conversion_text(LAN_PATH, 256, "", 2, 0) + PROMPT + start_board() + PROMPT;
    const size_t at = r.out.find(after);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string history = r.out.substr(at + after.size());
    EXPECT_EQ(history.find("h_position_history[ 1]"), std::string::npos) << history;
    EXPECT_NE(history.find("h_position_history[ 0]"), std::string::npos) << history;
}

// Nothing is stored in the table during a conversion, so the resets before
// and after each game do not have to wipe it: a large table costs nothing.
TEST_F(PgnFixture, ResetsDoNotWipeAnUntouchedTable) {
    dir.set_key("ttable_size", "1024");
    std::string pgn;
    std::string lan;
    for (int i = 0; i < 1000; ++i) {
        pgn += SHORT_GAME;
        lan += (i ? "\n" : "") + SHORT_LAN;
    }
    dir.write_file(PGN_PATH, pgn);
    const RunResult r = dir.run("pgn\nquit\n", 5);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT + conversion_text(LAN_PATH, 256, "..........", 1000, 0) + PROMPT + "\n");
    EXPECT_EQ(dir.read_file(LAN_PATH), lan);
}

// An output file that takes no line: the conversion stops at the first game,
// names the file and counts nothing as written; the program goes on.
struct WriteFailureCase {
    const char* name;
    const char* path_key;  // the output path, pointed at /dev/full
    const char* command;
    int max_ply;
};
void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }

const WriteFailureCase WRITE_FAILURES[] = {
    {"LanGamesFile", "lan_games_file_path", "pgn", 256},
    {"BookFile", "white_book_path", "makebook w 20", 20},
};

struct WriteFailureTest : PgnFixture, ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(WriteFailureTest, NothingCountsAsWritten) {
    const WriteFailureCase& c = GetParam();
    dir.set_key(c.path_key, "/dev/full");
    dir.write_file(PGN_PATH, SHORT_GAME + "\n" + SHORT_GAME + "\n" + SHORT_GAME);
    const RunResult r = dir.run(std::string(c.command) + "\nb\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string error = "\n   ERROR : Tarvo can't write the output lan games file !\n           (/dev/full)\n";
    EXPECT_EQ(r.out, startup_text() + PROMPT + conversion_text("/dev/full", c.max_ply, error, 0, 0) + PROMPT +
                         start_board() + PROMPT + "\n");
}

INSTANTIATE_TEST_SUITE_P(Pgn, WriteFailureTest, ::testing::ValuesIn(WRITE_FAILURES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
