// The dump file written by "dump" and "d".
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "tarvo_runner.h"

namespace {

// Checks the text that the dump commands write. For the start position, start_block builds the
// complete expected block, and the file must equal it byte for byte; for other positions, a table
// of cases names the lines that the dump must contain. The hash inside a block comes from an
// hposition sent in the same session, which hash_from reads from the console output. The last
// tests make opening or writing the file fail and check the error messages.
const std::string DUMP_PATH = "log/dump_file.txt";
const std::string WRITTEN = "\n   Data are written in log/dump_file.txt (";

// Arguments that fmt does not use are ignored by snprintf, which is why the defaults are harmless.
// A result longer than 127 characters would be cut.
std::string format(const char* fmt, int a, int b = 0, int c = 0, int d = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

// File and rank count from 1: square_name(5, 2) is 'a' + 4 and "2", so "e2".
std::string square_name(int file, int rank) { return std::string(1, static_cast<char>('a' + file - 1)) + std::to_string(rank); }

// The hash of the current position as "hposition" prints it (16 columns).
std::string hash_from(const std::string& out) {
    const std::string marker = "\n   Current hash value ";
    const size_t at = out.find(marker);
    // Without the marker the result is empty, which the size check in RightAfterStartUp turns into
    // a failure that shows the output.
    return at == std::string::npos ? std::string() : out.substr(at + marker.size(), 16);
}

// Block n of a dump written in the start position under the test
// configuration (no book, no log, 4 MB table). List entries are named by
// colour * 17 + entry number.
std::string start_block(int n, const std::string& hash) {
    std::string b = "\n**************************************** " + std::to_string(n) +
                    " : Requested from the command line\n"
                    "* Current position :" +
                    start_board() +
                    "* Game moves     : "
                    "\n* Moves of PV[1] : "
                    "\n* Global data values :\n"
                    "  active_color       :  1 - computer_color     :  0\n"
                    "  base_time (en s)   :  0 - time_for_move (en s)  0\n"
                    "  use_book           :  0 - use_log            :  0 - show_board         :  1\n"
                    "  forced_mode        :  0 - uci_mode           :  0 - search algorithms  : C H K N P\n"
                    "  ep_square          : .. - castle_status[ 0]  :  f - king position (w/b): e1/e8\n"
                    "  game_ply           :  0 - fullmove           :  1 - halfmove           :  0\n"
                    "  iterative_depth    :  0 - search_ply         :  0 - nodes              : 0\n"
                    "  piece_count        : 14 - start_piece_count  :  0 - pieces_number (w/b): 16/16\n"
                    "  repeats            :  0 - result             :  0\n"
                    "  start_position     : rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
                    "  h_position         : " +
                    hash +
                    "       - tt_address         : 0/131072\n"
                    "* Content of pieces table :\n";
    // White's entries run over ranks 1 and 2, Black's over ranks 7 and 8, each from file a to h.
    // So k = 9 gives a2 for White but a8 for Black: White's pieces come before its pawns, Black's
    // pawns before its pieces.
    for (int k = 1; k <= 16; ++k) {
        const int white_file = (k - 1) % 8 + 1, white_rank = (k - 1) / 8 + 1;
        const int black_file = (k - 1) % 8 + 1, black_rank = (k - 1) / 8 + 7;
        // The address is the entry's number in hexadecimal, with White's 17 higher: for k = 16
        // White shows 21 (33) and Black 10 (16).
        b += format("  pieces[WHITE][%2d] ", k) + square_name(white_file, white_rank) +
             format(" - address %8x - ", 17 + k) + format("pieces[BLACK][%2d] ", k) +
             square_name(black_file, black_rank) + format(" - address %8x\n", k);
    }
    b += "* Content of board table :\n";
    // Piece codes for files a to h, the same for both colours; White's are 8 higher. The king is 6
    // for Black and 14 for White, a pawn 1 or 9.
    const int back_rank[8] = {4, 2, 3, 5, 6, 3, 2, 4};
    // Just the occupied ranks are listed, since the dump has no line for an empty square.
    for (int rank : {1, 2, 7, 8})
        for (int file = 1; file <= 8; ++file) {
            const bool white = rank <= 2;
            const int piece = (white ? 8 : 0) + (rank == 2 || rank == 7 ? 1 : back_rank[file - 1]);
            // The inverse of the numbering in the pieces table above: ranks 1 and 7 hold entries 1
            // to 8, ranks 2 and 8 entries 9 to 16. Both must change together.
            const int entry = (white ? 17 : 0) + (rank == 1 || rank == 7 ? file : file + 8);
            // For e2 this gives piece 9, entry 17 + 5 + 8 = 30 printed as 1e, and index 10 * 3 + 5
            // = 35 in moved. The indexes run from 21 for a1 to 98 for h8.
            b += "  board[" + square_name(file, rank) + format("] %2d pieces_ptr %x moved[%2d] %2d\n", piece, entry,
                                                                10 * (rank + 1) + file, 0);
        }
    b += "* History of hash positions :\n  h_position_history[ 0] : " + hash + "\n";
    return b;
}

TEST(Dump, RightAfterStartUp) {
    TarvoDir dir;
    const RunResult r = dir.run("hposition\ndump\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string hash = hash_from(r.out);
    ASSERT_EQ(hash.size(), 16u) << r.out;
    EXPECT_EQ(r.out, startup_text() + PROMPT + "\n   Current hash value " + hash + "\n" + PROMPT + WRITTEN + "1).\n" +
                         PROMPT + "\n");
    EXPECT_EQ(dir.read_file(DUMP_PATH), start_block(1, hash));
}

// Blocks are numbered within a run and appended across runs.
TEST(Dump, BlocksAccumulate) {
    TarvoDir dir;
    const RunResult r = dir.run("hposition\nd\ndump\nquit\n");
    const std::string hash = hash_from(r.out);
    EXPECT_NE(r.out.find(WRITTEN + "1).\n" + PROMPT + WRITTEN + "2).\n"), std::string::npos) << r.out;
    EXPECT_EQ(dir.read_file(DUMP_PATH), start_block(1, hash) + start_block(2, hash));
    // A second process in the same directory. The hash of the first run is used for its block as
    // well, so the start position must hash to the same value in every run.
    dir.run("d\nquit\n");
    EXPECT_EQ(dir.read_file(DUMP_PATH), start_block(1, hash) + start_block(2, hash) + start_block(1, hash));
}

struct DumpLineCase {
    // Also the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Must end with a newline, because the test appends the dump command directly to it.
    const char* input;      // lines before the dump
    std::string expected;   // text the dump must hold
};
// GoogleTest finds this overload by argument type and prints the case's name instead of the bytes
// of the struct.
void PrintTo(const DumpLineCase& c, std::ostream* os) { *os << c.name; }

// As wide as a white half row up to its last dash: 20 characters for the label, 2 for the square,
// 11 for " - address ", 8 for the number and 1 blank. It has to stay above DUMP_LINES, whose
// initialisation reads it.
const std::string FILLER(42, ' ');

// Expected texts may span several lines, which also fixes what follows a row. In both capture
// cases the white piece furthest up the board has the last entry: the knight on f3 is number 15 at
// 17 + 15 = 32, printed as 20, and the pawn on d5 is number 16 at 33, printed as 21.
const DumpLineCase DUMP_LINES[] = {
    // A white pawn is gone: the 16th row begins with the blank filler.
    {"WhiteCaptured", "position startpos moves e2e4 d7d5 g1f3 d5e4\n",
     "  pieces[WHITE][15] f3 - address       20 - pieces[BLACK][15] g8 - address        f\n" + FILLER +
         "- pieces[BLACK][16] h8 - address       10\n* Content of board table :\n"},
    // A black pawn is gone: the 16th row ends after its white half.
    {"BlackCaptured", "position startpos moves e2e4 d7d5 e4d5 g8f6\n",
     "  pieces[WHITE][16] d5 - address       21 - \n* Content of board table :\n"},
    {"GameMovesAndPromotionLetter",
     "position fen 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1 moves b7b8q e8d7\n",
     "* Game moves     :  b7b8q e8d7 \n* Moves of PV[1] : \n"},
    {"EnPassantSquare", "position startpos moves g1f3 e7e5\n",
     "  ep_square          : e6 - castle_status[ 2]  :  f - king position (w/b): e1/e8\n"},
    {"SwitchedSearchAlgorithms", "C\nP\n", "search algorithms  : c H K N p\n"},
};

struct DumpLineTest : ::testing::TestWithParam<DumpLineCase> {};

TEST_P(DumpLineTest, DumpHoldsTheLine) {
    const DumpLineCase& c = GetParam();
    TarvoDir dir;
    const RunResult r = dir.run(std::string(c.input) + "d\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string dump = dir.read_file(DUMP_PATH);
    EXPECT_NE(dump.find(c.expected), std::string::npos) << dump;
}

INSTANTIATE_TEST_SUITE_P(Dump, DumpLineTest, ::testing::ValuesIn(DUMP_LINES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Dump, FileCannotBeOpened) {
    TarvoDir dir;
    // Without the directory the file cannot be created. Two dumps in a row show that the error
    // repeats and does not end the session.
    dir.remove("log");
    const RunResult r = dir.run("d\nd\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string error = "\n   ERROR : Tarvo can't open the dump file log/dump_file.txt !\n";
    EXPECT_EQ(r.out, startup_text() + PROMPT + error + PROMPT + error + PROMPT + "\n");
}

// Every write of the block fails: each dump names the file and none is
// reported as written.
TEST(Dump, FileCannotBeWritten) {
    TarvoDir dir;
    // /dev/full can be opened but refuses every write with "no space left", so this reaches the
    // write error and not the open error of the test above.
    dir.link(DUMP_PATH, "/dev/full");
    // The board command at the end shows that the console still prints normally after two failed
    // dumps.
    const RunResult r = dir.run("d\ndump\nb\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string error = "\n   ERROR : Tarvo can't write the dump file log/dump_file.txt !\n";
    EXPECT_EQ(r.out, startup_text() + PROMPT + error + PROMPT + error + PROMPT + start_board() + PROMPT + "\n");
}

}  // namespace
