// Polyglot books (.bin) as a user and a GUI meet them: set with "book
// <file>" and the configuration, listed by "bookmoves", played by the
// engine's turn, refused when broken; and built by "makebin", checked
// against Debian's polyglot where it is installed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "book/polyglot.h"
#include "console_text.h"
#include "polyglot.h"
#include "referee.h"
#include "tarvo_runner.h"

namespace {

// The format's move of a coordinate text (e1h1 for white's O-O, h7g8q).
uint16_t format_move(const std::string& text) {
    const std::string pieces = "nbrq";
    const int promotion = text.size() > 4 ? static_cast<int>(pieces.find(text[4])) + 1 : 0;
    return static_cast<uint16_t>((text[2] - 'a') | (text[3] - '1') << 3 | (text[0] - 'a') << 6 |
                                 (text[1] - '1') << 9 | promotion << 12);
}

struct Entry {
    uint64_t key;
    std::string move;
    int weight;
};

// The bytes of a book of these entries, sorted by key as the format wants
// (entries of one key in the order given).
std::string book_bytes(std::vector<Entry> entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    std::string bytes;
    for (const Entry& e : entries) {
        const uint16_t move = format_move(e.move);
        for (int i = 7; i >= 0; --i) bytes += static_cast<char>(e.key >> (8 * i));
        bytes += static_cast<char>(move >> 8);
        bytes += static_cast<char>(move);
        bytes += static_cast<char>(e.weight >> 8);
        bytes += static_cast<char>(e.weight);
        bytes += std::string(4, '\0');
    }
    return bytes;
}

// The Polyglot key after these moves from the start position (the nine
// published keys check the engine's key function; see the unit tests).
uint64_t key_after(const std::vector<std::string>& moves) {
    referee_start();
    for (const auto& m : moves)
        if (!referee_play(m)) ADD_FAILURE() << "illegal fixture move " << m;
    return polyglot_key();
}

std::string joined(const std::vector<std::string>& moves) {
    std::string s;
    for (const auto& m : moves) s += (s.empty() ? "" : " ") + m;
    return s;
}

std::string position_line(const std::vector<std::string>& moves) {
    return moves.empty() ? "position startpos" : "position startpos moves " + joined(moves);
}

std::string hex_key(uint64_t key) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(key));
    return text;
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The engine's moves announced in the console.
size_t moves_played(const std::string& out) {
    const std::regex played("\n   Tarvo plays [a-h][1-8][a-h][1-8]");
    return static_cast<size_t>(std::distance(std::sregex_iterator(out.begin(), out.end(), played), std::sregex_iterator()));
}

// One book move of the fixture: its engine text and SAN, weight, and
// whether it is legal in its position.
struct FixtureMove {
    std::string book;    // as the book writes it
    std::string engine;  // as the engine writes it
    std::string san;
    int weight;
    bool legal = true;
};

struct FixturePosition {
    const char* name;
    std::vector<std::string> moves;  // from the start position
    std::vector<FixtureMove> book;
};

// Castling, the promotions, the two captures en passant (the format's
// published keys name both positions), two weights, a weight of 0 and an
// entry that is not legal where it stands.
const std::vector<FixturePosition> FIXTURE = {
    {"start", {}, {{"e2e4", "e2e4", "e4", 3}, {"d2d4", "d2d4", "d4", 1}, {"e1h1", "e1h1", "-", 5, false}}},
    {"white_en_passant", {"e2e4", "d7d5", "e4e5", "f7f5"}, {{"e5f6", "e5f6", "exf6", 7}}},
    {"black_en_passant", {"a2a4", "b7b5", "h2h4", "b5b4", "c2c4"}, {{"b4c3", "b4c3", "bxc3", 2}, {"b4b3", "b4b3", "b3", 0}}},
    {"castling", {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"}, {{"e1h1", "e1g1", "O-O", 9}, {"d2d3", "d2d3", "d3", 1}}},
    {"promotion",
     {"h2h4", "g7g5", "h4g5", "h7h6", "g5h6", "g8f6", "h6h7", "h8g8"},
     {{"h7g8q", "h7g8q", "hxg8=Q", 4}, {"h7h8n", "h7h8n", "h8=N", 1}}},
};

std::vector<Entry> fixture_entries() {
    std::vector<Entry> entries;
    for (const auto& p : FIXTURE) {
        const uint64_t key = key_after(p.moves);
        for (const auto& m : p.book) entries.push_back({key, m.book, m.weight});
    }
    return entries;
}

// What "bookmoves" lists for a fixture position.
std::string listing(const FixturePosition& p) {
    int total = 0;
    for (const auto& m : p.book) total += m.legal ? m.weight : 0;
    std::string text = "\n   Book moves of the position (Polyglot key " + hex_key(key_after(p.moves)) + ") :\n\n";
    int n = 0;
    for (const auto& m : p.book) {
        char line[128];
        if (m.legal)
            std::snprintf(line, sizeof line, "   %3d. %-5s %-7s weight %5d %6.1f%%\n", ++n, m.engine.c_str(),
                          m.san.c_str(), m.weight, 100.0 * m.weight / total);
        else
            std::snprintf(line, sizeof line, "   %3d. %-5s %-7s weight %5d  not legal here\n", ++n, m.engine.c_str(),
                          "-", m.weight);
        text += line;
    }
    return text + "\n   Number of book moves : " + std::to_string(n) + " (total weight " + std::to_string(total) +
           ")\n";
}

class BinBook : public ::testing::Test {
protected:
    BinBook() {
        dir.set_key("show_board", "no");
        dir.set_key("use_book", "yes");
        dir.set_key("min_iterative_depth", "2");
        dir.set_key("max_iterative_depth", "2");
        dir.write_file("fixture.bin", book_bytes(fixture_entries()));
    }
    TarvoDir dir;
};

TEST_F(BinBook, FixtureReadBackMoveByMove) {
    std::string input = "force\nbook fixture.bin\n";
    for (const auto& p : FIXTURE) input += position_line(p.moves) + "\nbookmoves\n";
    const RunResult r = dir.run(input + "quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n   Tarvo will use the openings book fixture.bin (10 entries).\n"), std::string::npos)
        << r.out;
    size_t at = 0;
    for (const auto& p : FIXTURE) {
        const std::string expected = listing(p);
        const size_t found = r.out.find(expected, at);
        ASSERT_NE(found, std::string::npos) << p.name << "\n" << expected << "\nin\n" << r.out.substr(at);
        at = found + expected.size();
    }
}

// The engine plays each position's book move: the castling as its own
// e1g1, the captures en passant, the promotion; never the illegal entry.
TEST_F(BinBook, FixturePlayedMoveByMove) {
    for (const auto& p : FIXTURE) {
        const RunResult r = dir.run("force\nbook fixture.bin\n" + position_line(p.moves) + "\nplay\nquit\n");
        EXPECT_EQ(r.status, 0);
        int total = 0;
        int playable = 0;
        for (const auto& m : p.book) total += m.legal ? m.weight : 0;
        for (const auto& m : p.book) playable += m.legal && m.weight > 0 ? 1 : 0;
        bool played = false;
        int number = 0;
        for (const auto& m : p.book) {
            if (!m.legal || m.weight == 0) continue;
            ++number;
            char message[160];
            std::snprintf(message, sizeof message, "\n   Openings book move %s (%d/%d), weight %d of %d (%.1f%%)\n",
                          m.engine.c_str(), number, playable, m.weight, total, 100.0 * m.weight / total);
            const std::string announced = std::string(message) +
                                          "\n   Elapsed time to select a book move : 0.0 s\n\n   Tarvo plays " +
                                          m.engine + "\n";
            played = played || r.out.find(announced) != std::string::npos;
        }
        EXPECT_TRUE(played) << p.name << "\n" << r.out;
        EXPECT_EQ(count_of(r.out, "Openings book move"), 1u) << p.name << "\n" << r.out;
    }
}

// Draws in proportion to the weights (3 to 1), repeated by the seed of the
// random choices, varied by another seed.
TEST_F(BinBook, MovesDrawnByWeightFromTheSeed) {
    std::string input = "book fixture.bin\n";
    for (int i = 0; i < 200; ++i) input += "new\nplay\n";
    input += "quit\n";
    auto first_moves = [&](const std::string& seed) {
        dir.set_key("strength_seed", seed);
        const RunResult r = dir.run(input);
        EXPECT_EQ(r.status, 0);
        std::string moves;
        const std::regex played("Tarvo plays (\\w+)");
        for (std::sregex_iterator it(r.out.begin(), r.out.end(), played), end; it != end; ++it)
            moves += (*it)[1].str() == "e2e4" ? 'e' : (*it)[1].str() == "d2d4" ? 'd' : '?';
        return moves;
    };
    const std::string a = first_moves("7");
    ASSERT_EQ(a.size(), 200u);
    EXPECT_EQ(std::count(a.begin(), a.end(), '?'), 0) << a;
    const auto e4 = std::count(a.begin(), a.end(), 'e');
    // 150 expected; the bounds lie 5 standard deviations (6.1) away.
    EXPECT_GT(e4, 119) << a;
    EXPECT_LT(e4, 181) << a;
    EXPECT_EQ(first_moves("7"), a);
    EXPECT_NE(first_moves("8"), a);
}

// A book named by the configuration: shown by "config", used at once.
TEST_F(BinBook, BookSetInTheConfiguration) {
    dir.set_key("book_file", "fixture.bin");
    const RunResult r = dir.run("config\nplay\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("   Time in console mode 5 s\n     Openings book file   fixture.bin\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n   Openings book move "), std::string::npos) << r.out;
}

// "book <empty>" goes back to the text books; "book" and "no book" switch
// the book as they always have, whichever book it is.
TEST_F(BinBook, BackToTheTextBooks) {
    dir.set_key("white_book_path", "etc/white.txt");
    dir.write_file("etc/white.txt", "c2c4 \n");
    const RunResult r = dir.run("book fixture.bin\nno book\nbook\nconfig\nbook <empty>\nconfig\nplay\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n   Tarvo will not use the openings book.\n"), std::string::npos) << r.out;
    EXPECT_EQ(count_of(r.out, "\n   Tarvo will use the openings book.\n"), 2u) << r.out;
    EXPECT_EQ(count_of(r.out, "Openings book file   fixture.bin\n"), 1u) << r.out;
    EXPECT_NE(r.out.find("\n   Openings book line (1/1)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Tarvo plays c2c4"), std::string::npos) << r.out;
}

// A Chess960 game never asks the book.
TEST_F(BinBook, NotInChess960) {
    const RunResult r = dir.run("book fixture.bin\nnew960 518\nplay\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("Openings book move"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Tarvo plays "), std::string::npos) << r.out;
}

// At a low level the chance of its mistake takes the engine out of the
// book now and then; at full strength never.
TEST_F(BinBook, ALowLevelLeavesTheBookNowAndThen) {
    dir.set_key("strength_seed", "11");
    std::string input = "book fixture.bin\n";
    for (int i = 0; i < 30; ++i) input += "new\nplay\n";
    RunResult r = dir.run(input + "quit\n");
    EXPECT_EQ(count_of(r.out, "Openings book move"), 30u) << r.out;
    r = dir.run("level 600\n" + input + "quit\n");
    const size_t from_book = count_of(r.out, "Openings book move");
    EXPECT_GT(from_book, 0u) << r.out;
    EXPECT_LT(from_book, 30u) << r.out;
    EXPECT_EQ(moves_played(r.out), 30u) << r.out;
}

// The GUI's options: BookFile (any case, a path with blanks, "<empty>" for
// the text books again, a file that cannot be used refused with an info
// string) and BestBookMove (the heaviest move, every time).
TEST_F(BinBook, UciOptions) {
    dir.write_file("my books/fixture.bin", dir.read_file("fixture.bin"));
    std::string input = "uci\nsetoption name bookfile value  my books/fixture.bin \nsetoption name BestBookMove value TRUE\n";
    for (int i = 0; i < 5; ++i) input += "position startpos\ngo\n";
    input += "setoption name BookFile value missing.bin\nuci\nsetoption name BookFile value <empty>\nuci\nquit\n";
    const RunResult r = dir.run(input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count_of(r.out, "info string Openings book move e2e4 (1/2), weight 3 of 4 (75.0%)\n"
                              "info string Elapsed time to select a book move : 0.0 s\nbestmove e2e4\n"),
              5u)
        << r.out;
    EXPECT_NE(r.out.find("info string ERROR : Tarvo can't open the openings file missing.bin\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("option name BookFile type string default my books/fixture.bin\n"
                         "option name BestBookMove type check default true\n" +
                         SYZYGY_OPTIONS + "uciok\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("option name BookFile type string default <empty>\n"
                         "option name BestBookMove type check default true\n" +
                         SYZYGY_OPTIONS + "uciok\n"),
              std::string::npos)
        << r.out;
}

// Without BestBookMove both moves come; OwnBook false asks no book; an
// analysis asks none either; a refused value of BestBookMove changes
// nothing.
TEST_F(BinBook, UciBookMovesAndTheBookSwitch) {
    std::string input = "uci\nsetoption name BookFile value fixture.bin\nsetoption name BestBookMove value yes\n";
    for (int i = 0; i < 40; ++i) input += "position startpos\ngo\n";
    input += "setoption name OwnBook value false\nposition startpos\ngo depth 1\n";
    input += "setoption name OwnBook value true\nposition startpos\ngo infinite\nstop\nquit\n";
    const RunResult r = dir.run(input);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("info string ERROR : The option BestBookMove takes true or false, not yes.\n"),
              std::string::npos)
        << r.out;
    EXPECT_GT(count_of(r.out, "info string Openings book move e2e4 (1/2), weight 3 of 4 (75.0%)\n"), 0u) << r.out;
    EXPECT_GT(count_of(r.out, "info string Openings book move d2d4 (2/2), weight 1 of 4 (25.0%)\n"), 0u) << r.out;
    EXPECT_EQ(count_of(r.out, "info string Openings book move"), 40u) << r.out;
    EXPECT_EQ(count_of(r.out, "bestmove "), 42u) << r.out;
}

// A book that the configuration names and that cannot be used: said once
// in an info string, then the engine searches without a book.
TEST_F(BinBook, UciWarningForABrokenBook) {
    dir.write_file("odd.bin", "x");
    dir.set_key("book_file", "odd.bin");
    const RunResult r = dir.run("uci\nposition startpos\ngo depth 1\nposition startpos\ngo depth 1\nquit\n");
    EXPECT_EQ(count_of(r.out, "info string Tarvo can't use the openings file odd.bin : its size (1 byte) is not a "
                              "whole number of 16-byte entries\n"),
              1u)
        << r.out;
    EXPECT_EQ(count_of(r.out, "bestmove "), 2u) << r.out;
}

// Broken books: a clear message when the book is set, the same as a
// warning when the configuration names it and the engine's turn finds it
// unusable (the book is then off, the engine searches), or an entry passed
// over; never a crash, an illegal move or a hang.
struct BrokenCase {
    const char* name;
    const char* file;
    std::string set_answer;  // to "book <file>"
    std::string warning;     // at the engine's turn, with the file set by the configuration
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

std::string reason_warning(const std::string& file, const std::string& reason) {
    return "\n   WARNING : Tarvo can't use the openings file " + file + " :\n             " + reason +
           ",\n             however it will continue to play.\n\n";
}

const std::string ODD_SIZE = "its size (17 bytes) is not a whole number of 16-byte entries";
const std::string OUT_OF_ORDER = "its entries are not in the order of their keys";

class BrokenBooks : public BinBook, public ::testing::WithParamInterface<BrokenCase> {
protected:
    void SetUp() override {
        const uint64_t start = key_after({});
        dir.write_file("empty.bin", "");
        dir.write_file("odd.bin", book_bytes({{start, "e2e4", 1}}) + "x");
        // Keys from the highest down: no order at all.
        std::string reversed;
        for (uint64_t k = 7; k >= 1; --k) reversed += book_bytes({{k << 60 | start >> 4, "e2e4", 1}});
        dir.write_file("reversed.bin", reversed);
        dir.write_file("illegal.bin", book_bytes({{start, "e1h1", 5}, {start, "e2e5", 3}, {start, "a1a1", 1}}));
        dir.write_file("zero.bin", book_bytes({{start, "e2e4", 0}, {start, "d2d4", 0}}));
        dir.write_file("directory/x", "");
    }
};

TEST_P(BrokenBooks, AreReportedOrPassedOver) {
    const BrokenCase& c = GetParam();
    RunResult r = dir.run(std::string("book ") + c.file + "\nconfig\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(c.set_answer), std::string::npos) << r.out;
    if (c.set_answer.find("ERROR") == std::string::npos)
        EXPECT_NE(r.out.find(std::string("Openings book file   ") + c.file + "\n"), std::string::npos) << r.out;
    else
        EXPECT_EQ(r.out.find("Openings book file"), std::string::npos) << r.out;

    // The file named by the configuration: the engine's turn reads it.
    dir.set_key("book_file", c.file);
    r = dir.run("play\nconfig\nnew\nplay\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("Openings book move"), std::string::npos) << r.out;
    EXPECT_EQ(moves_played(r.out), 2u) << r.out;
    if (c.warning.empty()) {
        EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Openings book        yes\n"), std::string::npos) << r.out;
    } else {
        EXPECT_EQ(count_of(r.out, c.warning), 1u) << r.out;
        EXPECT_NE(r.out.find("Openings book        no\n"), std::string::npos) << r.out;
    }
    const std::regex played("Tarvo plays (\\w+)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, played)) << r.out;
    EXPECT_TRUE(legal_after("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {}, m[1].str())) << r.out;
}

const std::string CANT_OPEN_WARNING = ",\n             however it will continue to play.\n\n";

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenBooks,
    ::testing::Values(
        BrokenCase{"missing", "missing.bin", "\n   ERROR : Tarvo can't open the openings file missing.bin\n",
                   "\n   WARNING : Tarvo can't open the openings file missing.bin" + CANT_OPEN_WARNING},
        BrokenCase{"directory", "directory", "\n   ERROR : Tarvo can't open the openings file directory\n",
                   "\n   WARNING : Tarvo can't open the openings file directory" + CANT_OPEN_WARNING},
        BrokenCase{"empty", "empty.bin", "\n   Tarvo will use the openings book empty.bin (0 entries).\n", ""},
        BrokenCase{"size_not_whole_entries", "odd.bin",
                   "\n   ERROR : Tarvo can't use the openings file odd.bin : " + ODD_SIZE + "\n",
                   reason_warning("odd.bin", ODD_SIZE)},
        BrokenCase{"out_of_order", "reversed.bin",
                   "\n   ERROR : Tarvo can't use the openings file reversed.bin : " + OUT_OF_ORDER + "\n",
                   reason_warning("reversed.bin", OUT_OF_ORDER)},
        BrokenCase{"illegal_moves", "illegal.bin", "\n   Tarvo will use the openings book illegal.bin (3 entries).\n", ""},
        BrokenCase{"weights_of_zero", "zero.bin", "\n   Tarvo will use the openings book zero.bin (2 entries).\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BinBook, IllegalAndZeroWeightEntriesAreListed) {
    const uint64_t start = key_after({});
    dir.write_file("mixed.bin", book_bytes({{start, "e1h1", 5}, {start, "e2e4", 0}, {start, "g1f3", 2}}));
    const RunResult r = dir.run("book mixed.bin\nbookmoves\nplay\nquit\n");
    EXPECT_NE(r.out.find("\n   Book moves of the position (Polyglot key " + hex_key(start) +
                         ") :\n\n"
                         "     1. e1h1  -       weight     5  not legal here\n"
                         "     2. e2e4  e4      weight     0    0.0%\n"
                         "     3. g1f3  Nf3     weight     2  100.0%\n"
                         "\n   Number of book moves : 3 (total weight 2)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n   Openings book move g1f3 (1/1), weight 2 of 2 (100.0%)\n"), std::string::npos) << r.out;
}

// A book of more than 4 GB is searched, not read: a sparse file of 2^28
// empty entries, then the start position's entry at the offset 4 GB.
TEST_F(BinBook, FourGigabyteBook) {
    const std::string path = dir.path() + "/large.bin";
    const uint64_t entries = (uint64_t{1} << 28) + 1;
    {
        std::ofstream f(path, std::ios::binary);
        ASSERT_TRUE(f.good());
    }
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>((entries - 1) * 16)), 0);
    {
        std::ofstream f(path, std::ios::binary | std::ios::app);
        f << book_bytes({{key_after({}), "g1f3", 1}});
    }
    struct stat s {};
    ASSERT_EQ(stat(path.c_str(), &s), 0);
    ASSERT_EQ(static_cast<uint64_t>(s.st_size), entries * 16);
    const RunResult r = dir.run("book large.bin\nplay\nquit\n", 30);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("(268435457 entries)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n   Openings book move g1f3 (1/1), weight 1 of 1 (100.0%)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Tarvo plays g1f3"), std::string::npos) << r.out;
    // Searched, not read: far less processor time than reading 4 GB takes.
    EXPECT_LT(r.cpu_seconds, 1.0);
}

// Against Debian's polyglot: along the lines of its own dump of the
// gnuchess book, for each colour, every position's book moves and their
// shares (which polyglot shows in whole percents) are the engine's.
std::string gnuchess_book() {
    const char* path = "/usr/share/games/gnuchess/book.bin";
    return access(path, R_OK) == 0 ? path : "";
}

struct DumpMove {
    std::string move;
    int percent;
};

using DumpMoves = std::map<std::vector<std::string>, std::vector<DumpMove>>;

// The positions of the dump where the colour is to move, by their moves
// from the start position, with the colour's moves that the dump shows
// there; and those along every stride-th line, to be checked. Returns the
// number of lines checked.
size_t read_dump(const std::string& file, size_t stride, DumpMoves& seen, std::set<std::vector<std::string>>& checked) {
    std::ifstream f(file);
    std::string line;
    size_t number = 0;
    size_t sampled = 0;
    const std::regex move_token("([^{]+)(\\{(\\d+)%\\})?");
    while (std::getline(f, line)) {
        if (line.find(": ") == std::string::npos) continue;
        const bool check = number++ % stride == 0;
        sampled += check ? 1 : 0;
        std::istringstream words(line.substr(line.find(": ") + 2));
        std::string word;
        std::vector<std::string> path;
        referee_start();
        while (words >> word) {
            if (word[0] == '{') break;  // a transposition: the line goes on elsewhere
            if (word.back() == '.') continue;
            std::smatch m;
            if (!std::regex_match(word, m, move_token)) {
                ADD_FAILURE() << word << " in " << line;
                return sampled;
            }
            const std::string text = referee_san_text(m[1].str());
            if (text.empty() || !referee_play(text)) {
                ADD_FAILURE() << word << " in " << line;
                return sampled;
            }
            // The other colour's moves are those the dump follows, book
            // moves or not: only the colour's own, with their shares, are
            // the book's.
            if (m[2].matched) {
                auto& moves = seen[path];
                if (std::none_of(moves.begin(), moves.end(), [&](const DumpMove& d) { return d.move == text; }))
                    moves.push_back({text, std::stoi(m[3].str())});
                if (check) checked.insert(path);
            }
            path.push_back(text);
        }
    }
    return sampled;
}

TEST(BinBookPolyglot, GnuchessBookAlongPolyglotsDump) {
    const std::string polyglot = find_polyglot();
    const std::string book = gnuchess_book();
    if (polyglot.empty() || book.empty()) GTEST_SKIP() << "polyglot or the gnuchess book is not installed";
    TarvoDir dir;
    dir.set_key("show_board", "no");
    const size_t stride = std::getenv("TARVO_DUMP_STRIDE") ? std::stoul(std::getenv("TARVO_DUMP_STRIDE")) : 30;
    DumpMoves seen;
    std::set<std::vector<std::string>> checked;
    size_t lines = 0;
    for (const char* color : {"white", "black"}) {
        const std::string out = dir.path() + "/" + color + ".txt";
        const std::string command = "cd " + dir.path() + " && " + polyglot + " dump-book -bin " + book + " -color " +
                                    color + " -out " + out + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const size_t sampled = read_dump(out, stride, seen, checked);
        EXPECT_GE(sampled, 1000u) << color;
        lines += sampled;
    }

    std::string input = "force\nbook " + book + "\n";
    for (const auto& path : checked) input += position_line(path) + "\nbookmoves\n";
    const RunResult r = dir.run(input + "quit\n", 600);
    ASSERT_EQ(r.status, 0);
    const std::regex listed("   +\\d+\\. (\\w+) +\\S+ +weight +(\\d+) ");
    size_t at = r.out.find("\n   Book moves of the position");
    size_t positions = 0;
    size_t shares = 0;
    for (const auto& path : checked) {
        const std::vector<DumpMove>& moves = seen[path];
        ASSERT_NE(at, std::string::npos) << joined(path);
        const size_t end = r.out.find("\n   Number of book moves", at);
        ASSERT_NE(end, std::string::npos);
        const std::string block = r.out.substr(at, end - at);
        std::map<std::string, int> weights;
        int total = 0;
        for (std::sregex_iterator it(block.begin(), block.end(), listed), stop; it != stop; ++it) {
            weights[(*it)[1].str()] = std::stoi((*it)[2].str());
            total += std::stoi((*it)[2].str());
        }
        ++positions;
        // The dump names every book move of the colour, each with its share.
        EXPECT_EQ(weights.size(), moves.size()) << joined(path) << "\n" << block;
        for (const DumpMove& d : moves) {
            ASSERT_TRUE(weights.count(d.move)) << d.move << " after " << joined(path) << "\n" << block;
            ++shares;
            // The share as polyglot shows it: the fraction in percent,
            // rounded by printf.
            char rounded[16];
            std::snprintf(rounded, sizeof rounded, "%.0f", static_cast<double>(weights[d.move]) / total * 100);
            EXPECT_EQ(std::string(rounded), std::to_string(d.percent)) << d.move << " after " << joined(path) << "\n" << block;
        }
        at = r.out.find("\n   Book moves of the position", end);
    }
    std::printf("[ checked ] %zu lines, %zu positions, %zu shares\n", lines, positions, shares);
}

}  // namespace
