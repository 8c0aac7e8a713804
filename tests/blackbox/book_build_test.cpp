// The "makebook" command: opening books built from the PGN games file.
#include <gtest/gtest.h>

#include <string>

#include "tarvo_runner.h"

namespace {

const std::string PGN_PATH = "games.pgn";
const std::string WHITE_BOOK = "white_book.txt";
const std::string BLACK_BOOK = "black_book.txt";
const std::string USAGE = "\n   makebook w|b <10..40> (color and max ply are required)\n";

// The report expected after a successful conversion. Nothing stands between the indent after the
// "Each point" line and the next line feeds, because the few games used here never reach the 100
// that earn a point.
std::string conversion_text(const std::string& output, int max_ply, int written, int rejected) {
    return "\n   The initial position will be set on the board.\n"
           "\n   Games are read from file " +
           PGN_PATH + "\n   (Max ply : " + std::to_string(max_ply) +
           ")\n"
           "\n   Each point equal 100 games, a line 5000 games.\n   "
           "\n\n   Tarvo write " +
           std::to_string(written) + " games in file " + output + ".\n   (Games rejected : " +
           std::to_string(rejected) + ")\n";
}

// An 80-ply game (the knights go out and back twenty times), a game whose
// 13th ply is illegal, and a game shorter than the book depth.
std::string book_pgn() {
    std::string shuffle;
    // Odd moves bring both knights out and even moves take them home, so 40 moves give 80 plies
    // that are legal from the start position and well beyond the largest book depth of 40.
    for (int move = 1; move <= 40; ++move)
        shuffle += std::to_string(move) + (move % 2 ? ". Nf3 Nf6 " : ". Ng1 Ng8 ");
    // The second game has six full moves, which is 12 plies, before the illegal Kxe8. The third
    // stops after 4 plies.
    return "[Event \"long\"]\n\n" + shuffle +
           "1/2-1/2\n\n"
           "[Event \"illegal after the book depth\"]\n\n"
           "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Kxe8 Qxa1 1-0\n\n"
           "[Event \"short\"]\n\n"
           "1. d4 d5 2. c4 e6 0-1\n";
}

// What a depth of 12 makes of the three games: coordinate moves, each followed by a blank, with
// castling written as the king's move e1g1. A line feed separates games, so the last line has
// none. The short game is kept whole rather than dropped.
const std::string BOOK_12 =
    "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 \n"
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 \n"
    "d2d4 d7d5 c2c4 e7e6 ";

// Googletest builds a new fixture for each test, so a book written by one test can't satisfy or
// spoil the file checks of another.
struct BookFixture : ::testing::Test {
    TarvoDir dir;
    BookFixture() {
        dir.set_key("pgn_games_file_path", PGN_PATH);
        dir.set_key("white_book_path", WHITE_BOOK);
        dir.set_key("black_book_path", BLACK_BOOK);
        dir.write_file(PGN_PATH, book_pgn());
    }
};

// The illegal ply 13 lies just past the cut at 12, so its game counts as written: 3 games written
// and 0 rejected.
TEST_F(BookFixture, WhiteBookCutsGamesAtTheGivenPly) {
    const RunResult r = dir.run("makebook w 12\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT + conversion_text(WHITE_BOOK, 12, 3, 0) + PROMPT + "\n");
    EXPECT_EQ(dir.read_file(WHITE_BOOK), BOOK_12);
    EXPECT_FALSE(dir.exists(BLACK_BOOK));
}

// The colour chooses the file only: both books hold the same lines.
TEST_F(BookFixture, BlackBookHoldsTheSameLines) {
    // Extra blanks before the number are accepted, unlike extra blanks before the colour, which
    // the usage test expects to be refused.
    const RunResult r = dir.run("makebook b   12\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT + conversion_text(BLACK_BOOK, 12, 3, 0) + PROMPT + "\n");
    EXPECT_EQ(dir.read_file(BLACK_BOOK), BOOK_12);
    EXPECT_FALSE(dir.exists(WHITE_BOOK));
}

// 9 and 41 are the nearest values outside the range 10 to 40. The runs share one directory, so the
// two checks after the loop show that no refused line created a book.
TEST_F(BookFixture, BadArgumentsPrintTheUsage) {
    for (const char* line : {"makebook b 9", "makebook b 41", "makebook w", "makebook", "makebook  w 20",
                             "makebook x 20", "makebook w x"}) {
        const RunResult r = dir.run(std::string(line) + "\nquit\n");
        EXPECT_EQ(r.status, 0) << line;
        EXPECT_EQ(r.out, startup_text() + PROMPT + USAGE + PROMPT + "\n") << line;
    }
    EXPECT_FALSE(dir.exists(WHITE_BOOK));
    EXPECT_FALSE(dir.exists(BLACK_BOOK));
}

// The games file has to be found missing before the output is created, or an empty book would be
// left behind.
TEST_F(BookFixture, MissingPgnFile) {
    dir.remove(PGN_PATH);
    const RunResult r = dir.run("makebook w 20\nquit\n");
    EXPECT_EQ(r.out, startup_text() + PROMPT + "\n   ERROR : Tarvo can't open the pgn games file !\n           (" +
                         PGN_PATH + ")\n" + PROMPT + "\n");
    EXPECT_FALSE(dir.exists(WHITE_BOOK));
}

// The games file exists here, so the only obstacle is the missing directory in the book's path.
TEST_F(BookFixture, BookFileCannotBeCreated) {
    dir.set_key("black_book_path", "missing_dir/black_book.txt");
    const RunResult r = dir.run("makebook b 20\nquit\n");
    EXPECT_EQ(r.out, startup_text() + PROMPT +
                         "\n   ERROR : Tarvo can't open the output lan games file !\n"
                         "           (missing_dir/black_book.txt)\n" +
                         PROMPT + "\n");
}

// A book just built is read at the engine's next turn.
TEST_F(BookFixture, NewBookIsUsedAtOnce) {
    // The black book doesn't exist when the program starts; "makebook" creates it during the run.
    // Its only line is d2d4 g8f6 c2c4 e7e6, so after the typed d2d4 the engine, playing black,
    // must answer g8f6.
    dir.set_key("use_book", "yes");
    dir.write_file(PGN_PATH, "1. d4 Nf6 2. c4 e6 1-0\n");
    const RunResult r = dir.run("makebook b 10\nforce\nd2d4\nplay\ngame\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n   Openings book line (1/1)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Tarvo plays g8f6"), std::string::npos) << r.out;
}

}  // namespace
