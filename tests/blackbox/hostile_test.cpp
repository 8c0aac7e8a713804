// Hostile input: overlong and binary lines, CR LF, end of input at awkward
// moments, absurd positions, long move lists, out-of-range options and
// configuration values, overlong book lines and PGN without results. Each
// case ends with a clear message or the documented behaviour, and the
// program then still answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "console_text.h"
#include "tarvo_runner.h"

namespace {

// The answer to "uci" at the prompt (which it ends with a line feed).
const std::string UCI_HEADER =
    "\nid name Tarvo 2.0.0.0 tv\n"
    "id author the Tarvo developers\n"
    "option name Hash type spin default 4 min 4 max 32768\n"
    "option name OwnBook type check default false\n"
    "option name Ponder type check default false\n"
    "option name MultiPV type spin default 1 min 1 max 16\n"
    "option name Clear Hash type button\n" +
    ENGINE_OPTIONS + "uciok\n";

std::string uci_start() { return startup_text() + PROMPT + UCI_HEADER; }

// Short searches, so that every "go" and every engine reply is quick.
void make_quick(TarvoDir& dir) {
    dir.set_key("max_iterative_depth", "2");
    dir.set_key("min_iterative_depth", "1");
    dir.set_key("time_in_console_mode", "200");
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string unknown(const std::string& line) { return "\n   ERROR : Unknown input : " + line + "\n"; }

// ---------------------------------------------------------------------------
// Lines that no command expects: each gets its message, then "isready" is
// still answered.

struct BadLine {
    const char* name;
    std::string line;
    std::string reply;
};

void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class HostileLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(HostileLine, IsReportedAndTheNextCommandIsAnswered) {
    const BadLine& c = GetParam();
    TarvoDir dir;
    const RunResult r = dir.run("uci\n" + c.line + "\nisready\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, uci_start() + c.reply + "readyok\n");
}

std::string binary_garbage() {
    std::string s;
    for (int b = 0x80; b <= 0xff; ++b) s += static_cast<char>(b);
    for (int b = 1; b < 0x20; ++b)
        if (b != '\n') s += static_cast<char>(b);
    return s;
}

const BadLine bad_lines[] = {
    // Only the first 4095 characters are kept; the rest is not a new line.
    {"Chars5000", std::string(5000, 'x'), unknown(std::string(4095, 'x'))},
    {"Chars100000", std::string(100000, 'y'), unknown(std::string(4095, 'y'))},
    {"MoveLike5000", "e2e4" + std::string(4996, 'q'), "\n   ERROR : This is not a possible move.\n"},
    // A NUL byte ends the text of the line.
    {"NulInside", std::string("is\0ready", 8), unknown("is")},
    {"NulOnly", std::string("\0", 1), unknown("")},
    {"Binary", binary_garbage(), unknown(binary_garbage())},
};

INSTANTIATE_TEST_SUITE_P(Lines, HostileLine, ::testing::ValuesIn(bad_lines),
                         [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

// A GUI under Windows ends its lines with CR LF: one carriage return before
// the line feed belongs to the line end; any other stays in the line.
TEST(HostileInput, CarriageReturnBeforeTheLineFeedEndsTheLine) {
    TarvoDir dir;
    const RunResult r = dir.run("uci\r\nisready\r\nis\rready\nisready\r\r\nposition startpos moves e2e4\r\nd\r");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, uci_start() + "readyok\n" + unknown("is\rready") + unknown("isready\r") + unknown("d\r"));
}

// ---------------------------------------------------------------------------
// End of standard input ends the program as "quit" does, also right after a
// "go" whose line has no line feed: the search finishes first.

TEST(EndOfInput, InConsoleModeAtThePrompt) {
    TarvoDir dir;
    const RunResult r = dir.run("");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + PROMPT + "\n");
}

TEST(EndOfInput, InConsoleModeAfterAMoveWithoutLineFeed) {
    TarvoDir dir;
    make_quick(dir);
    const RunResult r = dir.run("e2e4");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n   Tarvo plays "), std::string::npos);
    EXPECT_TRUE(ends_with(r.out, PROMPT + "\n"));
}

TEST(EndOfInput, InUciMode) {
    TarvoDir dir;
    const RunResult r = dir.run("uci\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, uci_start());
}

class EndOfInputInGo : public ::testing::TestWithParam<const char*> {};

TEST_P(EndOfInputInGo, TheSearchFinishesAndBestmoveIsPrinted) {
    TarvoDir dir;
    make_quick(dir);
    const RunResult r = dir.run(std::string("uci\nposition startpos moves e2e4\n") + GetParam());
    EXPECT_EQ(r.status, 0);
    const size_t last = r.out.rfind('\n', r.out.size() - 2);
    ASSERT_NE(last, std::string::npos);
    const std::string last_line = r.out.substr(last + 1);
    EXPECT_EQ(last_line.rfind("bestmove ", 0), 0u) << last_line;
    EXPECT_EQ(last_line.size(), std::string("bestmove e7e5\n").size()) << last_line;
}

INSTANTIATE_TEST_SUITE_P(Go, EndOfInputInGo, ::testing::Values("go", "go wtime 1000 btime 1000", "go infinite"));

// ---------------------------------------------------------------------------
// Absurd FEN texts. A refused placement leaves the previous position (and
// its moves are not played); an accepted one is played on. Either way the
// commands that walk the position work.

struct AbsurdFen {
    const char* name;
    const char* fen;
    std::string messages;  // printed by "position fen"
    bool e2e4_legal;       // after the FEN, or after the position it left
};

void PrintTo(const AbsurdFen& c, std::ostream* os) { *os << c.name; }

class HostileFen : public ::testing::TestWithParam<AbsurdFen> {};

// At the console, where a refused set-up keeps the previous position (in UCI
// mode a refusal is fatal: see the UCI tests).
TEST_P(HostileFen, ReportedAndTheProgramGoesOn) {
    const AbsurdFen& c = GetParam();
    TarvoDir dir;
    make_quick(dir);
    const std::string position = std::string("position fen ") + c.fen;
    const RunResult r = dir.run(position + "\ngo\ntree n 3\nm\ne\nd\nisready\n" + position +
                                " moves e2e4\nisready\nquit\n");
    const std::string start = startup_text() + PROMPT;
    ASSERT_EQ(r.out.compare(0, start.size(), start), 0);
    EXPECT_EQ(r.out.substr(start.size(), c.messages.size()), c.messages);
    EXPECT_NE(r.out.find("legal moves were generated"), std::string::npos);
    EXPECT_NE(r.out.find("\n   Evaluation : "), std::string::npos);
    EXPECT_NE(r.out.find("\n   Data are written in log/dump_file.txt (1).\n"), std::string::npos);
    EXPECT_TRUE(dir.exists("log/dump_file.txt"));
    if (c.e2e4_legal) {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(count_of(r.out, "readyok\n"), 2);
        EXPECT_TRUE(ends_with(r.out, "readyok\n" + PROMPT + "\n"));
    } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(count_of(r.out, "readyok\n"), 1);
        // Ended at the console: the line feed of the way out follows.
        EXPECT_TRUE(ends_with(r.out, "info string ERROR : The move e2e4 is not legal.\n\n"));
    }
}

const std::string RANK = "\n   ERROR : Bad position (rank).\n";
const std::string COLOR = "\n   ERROR : Bad position (unknown color).\n";
const std::string KINGS = "\n   ERROR : Bad position (kings).\n";
const std::string TOO_MANY = "\n   ERROR : Bad position (too many pieces).\n";
const std::string IN_CHECK = "\n   ERROR : Bad position (side not to move in check).\n";

const AbsurdFen absurd_fens[] = {
    {"Nothing", "", RANK + COLOR + KINGS, true},
    {"Truncated", "rnbqkbnr/pppp", RANK + COLOR + KINGS, true},
    // The side stays the one to move before: black, after the engine's move.
    {"OnlyPlacement", "4k3/8/8/8/8/8/4P3/4K3", COLOR, false},
    // The extra characters are reported; the position is played on.
    {"RanksTooLong", "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", RANK + RANK, true},
    // A 9 is no digit of a rank: each one, and the slash after them, take a
    // square, so the ranks below slide up one (the pawn reaches e3).
    {"RanksOfNines", "4k3/99/8/8/8/8/4P3/4K3 w - - 0 1", RANK, false},
    {"TwentyPawns", "4k3/pppppppp/pppppppp/pppp4/8/8/4P3/4K3 w - - 0 1", TOO_MANY, true},
    {"NoKing", "8/8/8/8/8/8/4P3/8 w - - 0 1", KINGS, true},
    {"TwoWhiteKings", "4k3/8/8/8/8/8/4P3/K3K3 w - - 0 1", KINGS, true},
    {"KingsAdjacent", "8/8/8/3kK3/8/8/4P3/8 w - - 0 1", IN_CHECK, true},
    {"SideNotToMoveInCheck", "4k3/8/8/8/8/8/3P4/4R1K1 w - - 0 1", IN_CHECK, true},
    {"EnPassantZ9", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 0 1",
     "\n   ERROR : Bad position (file for ep square).", true},
    {"CastlingWithoutRooks", "4k3/8/8/8/8/8/4P3/4K3 w KQkq - 0 1", "", true},
    {"HugeClocks", "4k3/8/8/8/8/8/4P3/4K3 w - - 99999999999 99999999999", "", true},
    {"PawnsOnLastRanks", "P3k3/8/8/8/8/8/8/p3K3 w - - 0 1", "", false},
};

INSTANTIATE_TEST_SUITE_P(Fens, HostileFen, ::testing::ValuesIn(absurd_fens),
                         [](const ::testing::TestParamInfo<AbsurdFen>& info) { return std::string(info.param.name); });

// 600 legal moves: the knights go back and forth 150 times.
TEST(HostileInput, PositionWithSixHundredMoves) {
    TarvoDir dir;
    make_quick(dir);
    std::string moves;
    for (int i = 0; i < 150; ++i) moves += " g1f3 g8f6 f3g1 f6g8";
    const RunResult r = dir.run("uci\nposition startpos moves" + moves + "\nboard\ngo\nisready\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(" halfmove 600\n"), std::string::npos);
    EXPECT_NE(r.out.find(" game_ply 600\n"), std::string::npos);
    EXPECT_NE(r.out.find("info string 1/2-1/2 (draw - 3 repetitions)\n"), std::string::npos);
    EXPECT_TRUE(ends_with(r.out, "readyok\n"));
}

// ---------------------------------------------------------------------------
// The Hash option: a missing value changes nothing, other values are
// clamped to the announced range when the table is made. The engine runs
// with 700 MiB of address space, where sizes above 1024 (512 MiB) keep a
// table of 1024 (the table as large as the system gives, see
// table_size_test.cpp), so that no test takes gigabytes.
constexpr unsigned long long HASH_ADDRESS_LIMIT = 700ULL << 20;
const bool UNDER_A_SANITIZER = std::getenv("TARVO_SANITIZED") != nullptr;

struct HashValue {
    const char* name;
    const char* tail;  // the end of the setoption line
    std::string table;
};

void PrintTo(const HashValue& c, std::ostream* os) { *os << c.name; }

class HostileHash : public ::testing::TestWithParam<HashValue> {};

TEST_P(HostileHash, TableStaysWithinTheAnnouncedRange) {
    const HashValue& c = GetParam();
    if (UNDER_A_SANITIZER && c.table.rfind("1024 ", 0) == 0) GTEST_SKIP() << "a sanitizer needs more than the limit";
    TarvoDir dir;
    const RunResult r = dir.run(std::string("uci\nsetoption name Hash") + c.tail + "\nconfig\nisready\nquit\n", 60,
                                UNDER_A_SANITIZER ? 0 : HASH_ADDRESS_LIMIT);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(" " + c.table + " entries\n"), std::string::npos) << r.out;
    EXPECT_TRUE(ends_with(r.out, "readyok\n"));
}

const HashValue hash_values[] = {
    {"NoValueWord", "", "4 MB for 131072"},  {"NoNumber", " value", "4 MB for 131072"},
    {"Zero", " value 0", "4 MB for 131072"}, {"One", " value 1", "4 MB for 131072"},
    {"Minus", " value -1", "4 MB for 131072"}, {"Big", " value 5000", "1024 MB for 33554432"},
    {"Huge", " value 99999999", "1024 MB for 33554432"}, {"Eight", " value 8", "8 MB for 262144"},
};

INSTANTIATE_TEST_SUITE_P(Values, HostileHash, ::testing::ValuesIn(hash_values),
                         [](const ::testing::TestParamInfo<HashValue>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Configuration files with values out of range or missing.

TEST(HostileConfig, TableSizesAboveTheRangeAreClamped) {
    if (UNDER_A_SANITIZER) GTEST_SKIP() << "a sanitizer needs more than the limit";
    for (const char* size : {"9000", "20000"}) {
        TarvoDir dir;
        make_quick(dir);
        dir.set_key("ttable_size", size);
        const RunResult r = dir.run("config\ne2e4\nisready\n", 60, HASH_ADDRESS_LIMIT);
        EXPECT_EQ(r.status, 0) << size;
        EXPECT_NE(r.out.find(" 1024 MB for 33554432 entries\n"), std::string::npos) << size;
        EXPECT_NE(r.out.find("\n   Tarvo plays "), std::string::npos) << size;
        EXPECT_NE(r.out.find("readyok\n"), std::string::npos) << size;
    }
}

// With no iteration to run the engine has no move: it plays and announces
// nothing, in the console and in UCI mode, and goes on reading.
// No iteration at all: the engine still plays, the first legal move in
// generation order (black's a-pawn comes first in its list, white's rook on
// a1 is blocked and the knight on b1 jumps to c3 first).
TEST(HostileConfig, MaxDepthZeroPlaysTheFirstLegalMove) {
    TarvoDir dir;
    make_quick(dir);
    dir.set_key("max_iterative_depth", "0");
    const RunResult r = dir.run("e2e4\nisready\nuci\ngo\nisready\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count_of(r.out, "\n   Tarvo plays a7a6\n"), 1);
    EXPECT_TRUE(ends_with(r.out, "info string Time for move : 0.0 s (base time 0.0)\nbestmove b1c3\nreadyok\n"));
    EXPECT_EQ(count_of(r.out, "readyok\n"), 2);
}

TEST(HostileConfig, DepthLimitsOutOfTheUsualRangeStillPlay) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"max_iterative_depth", "100"}, {"min_iterative_depth", "0"}, {"min_iterative_depth", "-5"}};
    for (const auto& [key, value] : cases) {
        TarvoDir dir;
        make_quick(dir);
        dir.set_key("time_in_console_mode", "100");
        dir.set_key(key, value);
        const RunResult r = dir.run("e2e4\nisready\n");
        EXPECT_EQ(r.status, 0) << key << " " << value;
        EXPECT_NE(r.out.find("\n   Tarvo plays "), std::string::npos) << key << " " << value;
        EXPECT_NE(r.out.find("readyok\n"), std::string::npos) << key << " " << value;
    }
}

TEST(HostileConfig, KeysWithoutValuesKeepTheirSettings) {
    TarvoDir dir;
    make_quick(dir);
    dir.write_config(default_test_config() +
                     "max_iterative_depth 2\nmin_iterative_depth 1\nuse_book\nttable_size\nstart_position\n"
                     "min_iterative_depth\nwhite_book_path\n");
    const RunResult r = dir.run("config\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("   ERROR : Unknown value for parameter use_book ()\n" + startup_text(), 0), 0u);
    EXPECT_NE(r.out.find("   Min iterative depth    1\n"), std::string::npos);
    EXPECT_NE(r.out.find(" 4 MB for 131072 entries\n"), std::string::npos);
}

// Only the first 4095 characters of a line are read; what follows them is
// not a line of its own.
TEST(HostileConfig, LineOfTenThousandCharacters) {
    TarvoDir dir;
    make_quick(dir);
    const std::string line = "max_iterative_depth 3" + std::string(9965, ' ') + "ttable_size 64";
    ASSERT_EQ(line.size(), 10000u);
    dir.write_config(default_test_config() + "min_iterative_depth 1\n" + line + "\n");
    const RunResult r = dir.run("config\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(startup_text(), 0), 0u);
    EXPECT_NE(r.out.find("   Max iterative depth    3\n"), std::string::npos);
    EXPECT_NE(r.out.find(" 4 MB for 131072 entries\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// A book line of 1,000 characters is used like any other.

TEST(HostileBook, LineOfOneThousandCharacters) {
    std::string moves;
    for (int i = 0; i < 50; ++i) moves += "g1f3 g8f6 f3g1 f6g8 ";
    ASSERT_EQ(moves.size(), 1000u);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {moves, "\n   Tarvo plays g1f3\n"},
        {std::string(1000, 'x'), "\n   WARNING : Opening line is probably bad : "},
    };
    for (const auto& [line, expected] : cases) {
        TarvoDir dir;
        make_quick(dir);
        dir.set_key("use_book", "yes");
        dir.set_key("white_book_path", "book.txt");
        dir.write_file("book.txt", line + "\n");
        const RunResult r = dir.run("play\nisready\nquit\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("\n   Openings book line (1/1)\n"), std::string::npos);
        EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\n   Tarvo plays "), std::string::npos);
        EXPECT_NE(r.out.find("readyok\n"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// PGN games without result markers run into one text far longer than any
// game: the conversion finishes and prints its summary.

TEST(HostilePgn, GamesWithoutResultMarkers) {
    std::string games;
    for (int i = 0; i < 100; ++i)
        games += "[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6\n\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        // Without any marker the text never ends a game: nothing is counted.
        {games, "\n\n   Tarvo write 0 games in file games.lan.\n   (Games rejected : 0)\n"},
        // A marker at the very end ends the overlong text: one game, rejected.
        {games + "1-0\n", "\n\n   Tarvo write 0 games in file games.lan.\n   (Games rejected : 1)\n"},
    };
    for (const auto& [pgn, summary] : cases) {
        TarvoDir dir;
        dir.set_key("pgn_games_file_path", "games.pgn");
        dir.set_key("lan_games_file_path", "games.lan");
        dir.write_file("games.pgn", pgn);
        const RunResult r = dir.run("pgn\nisready\nquit\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(summary + PROMPT + "readyok\n"), std::string::npos) << r.out;
        EXPECT_TRUE(dir.exists("games.lan"));
        EXPECT_EQ(dir.read_file("games.lan"), "");
    }
}

}  // namespace
