// "makebin": Polyglot books built from the PGN games file, against a
// model of the counting rule and against Debian's polyglot make-book.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "book/polyglot.h"
#include "polyglot.h"
#include "referee.h"
#include "tarvo_runner.h"

namespace {

const std::string PGN_PATH = "games.pgn";

std::string build_text(const std::string& output, int max_ply, int min_games, size_t moves, size_t positions,
                       int games, int rejected) {
    return "\n   The initial position will be set on the board.\n"
           "\n   Games are read from file " +
           PGN_PATH + "\n   (Max ply : " + std::to_string(max_ply) + ", min games : " + std::to_string(min_games) +
           ")\n"
           "\n   Each point equal 100 games, a line 5000 games.\n   " +
           std::string(static_cast<size_t>(games / 100), '.') + (games >= 5000 ? "\n   " : "") +
           "\n\n   Tarvo write " + std::to_string(moves) + " book moves of " + std::to_string(positions) +
           " positions in file " + output + ".\n   (Games : " + std::to_string(games) +
           ", rejected : " + std::to_string(rejected) + ")\n";
}

// The output from the first prompt on (the tests draw no board).
std::string after_start(const std::string& out) {
    const size_t at = out.find(PROMPT);
    return at == std::string::npos ? out : out.substr(at);
}

struct Game {
    std::string san;     // the move text, as in a PGN file
    std::string result;  // 1-0, 0-1 or 1/2-1/2
};

std::string pgn_of(const std::vector<Game>& games) {
    std::string pgn;
    for (const Game& g : games) pgn += "[Result \"" + g.result + "\"]\n\n" + g.san + " " + g.result + "\n\n";
    return pgn;
}

// The book the counting rule gives, computed here on the referee's board:
// each move of the first max_ply plies of each game counts one game and
// 2, 1 or 0 points for the side that moved; a move's 16384th game halves
// the games and points of every move of its position (rounding up); kept
// with min_games games and points, heaviest first in a position, then in
// the order first played; sorted by key.
struct ModelEntry {
    uint64_t key;
    uint16_t move;
    int games;
    int points;
    size_t first;
};

std::vector<ModelEntry> model_book(const std::vector<Game>& games, int max_ply, int min_games, int* rejected = nullptr) {
    std::vector<ModelEntry> counted;
    if (rejected) *rejected = 0;
    std::map<std::pair<uint64_t, uint16_t>, size_t> index;
    for (const Game& g : games) {
        // The reader's rule: a game text of 10 characters or fewer is none.
        if (g.san.size() <= 10) {
            if (rejected) ++*rejected;
            continue;
        }
        referee_start();
        std::vector<std::pair<uint64_t, uint16_t>> played;
        std::vector<bool> white;
        bool legal = true;
        size_t at = 0;
        std::string token;
        const std::string text = g.san + " ";
        while (legal && static_cast<int>(played.size()) < max_ply && (at = text.find_first_not_of(' ', at)) != std::string::npos) {
            const size_t end = text.find(' ', at);
            token = text.substr(at, end - at);
            at = end;
            if (token.back() == '.') continue;
            const std::string move = referee_san_text(token);
            if (move.empty()) {
                legal = false;
                break;
            }
            const uint64_t key = polyglot_key();
            const std::string pieces = "nbrq";
            std::string book_move = move;
            // The format writes castling as the king taking its rook.
            if (token.rfind("O-O", 0) == 0) book_move = move.substr(0, 2) + (move[2] == 'g' ? "h" : "a") + move[3];
            const int promotion = book_move.size() > 4 ? static_cast<int>(pieces.find(book_move[4])) + 1 : 0;
            const auto code = static_cast<uint16_t>((book_move[2] - 'a') | (book_move[3] - '1') << 3 |
                                                    (book_move[0] - 'a') << 6 | (book_move[1] - '1') << 9 |
                                                    promotion << 12);
            played.push_back({key, code});
            white.push_back(referee_white_to_move());
            referee_play(move);
        }
        if (!legal) {
            if (rejected) ++*rejected;
            continue;
        }
        for (size_t i = 0; i < played.size(); ++i) {
            const bool won = (g.result == "1-0") == white[i];
            const int points = g.result == "1/2-1/2" ? 1 : won ? 2 : 0;
            auto found = index.find(played[i]);
            if (found == index.end()) {
                found = index.emplace(played[i], counted.size()).first;
                counted.push_back({played[i].first, played[i].second, 0, 0, counted.size()});
            }
            ModelEntry& e = counted[found->second];
            ++e.games;
            e.points += points;
            if (e.games == 16384)
                for (ModelEntry& other : counted)
                    if (other.key == e.key) {
                        other.games = (other.games + 1) / 2;
                        other.points = (other.points + 1) / 2;
                    }
        }
    }
    std::vector<ModelEntry> kept;
    for (const ModelEntry& e : counted)
        if (e.games >= min_games && e.points > 0) kept.push_back(e);
    std::sort(kept.begin(), kept.end(), [](const ModelEntry& a, const ModelEntry& b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.points != b.points) return a.points > b.points;
        return a.first < b.first;
    });
    return kept;
}

std::string model_bytes(const std::vector<ModelEntry>& entries) {
    std::string bytes;
    for (const ModelEntry& e : entries) {
        unsigned char b[POLYGLOT_ENTRY_SIZE];
        encode_entry(PolyglotEntry{e.key, e.move, static_cast<uint16_t>(e.points), 0}, b);
        bytes.append(reinterpret_cast<const char*>(b), sizeof b);
    }
    return bytes;
}

size_t positions_of(const std::vector<ModelEntry>& entries) {
    size_t n = 0;
    for (size_t i = 0; i < entries.size(); ++i) n += i == 0 || entries[i].key != entries[i - 1].key;
    return n;
}

// Wins, losses and draws of both colours; a game that comes back to its
// start (a move counts each time it is played); moves of equal weight; a
// castling and a promotion; a game rejected for an illegal move, whose
// moves before it do not count; a game too short to be read.
const std::vector<Game> FIXTURE_GAMES = {
    {"1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. O-O Be7", "1-0"},
    {"1. e4 e5 2. Nf3 Nf6 3. Nxe5 d6", "1-0"},
    {"1. e4 c5 2. Nf3 d6 3. d4 cxd4", "1/2-1/2"},
    {"1. d4 d5 2. c4 e6 3. Nc3 Nf6", "0-1"},
    {"1. e4 e5 2. Bc4 Nf6 3. d3 c6", "0-1"},
    {"1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. c4 e5", "1/2-1/2"},
    {"1. h4 g5 2. hxg5 h6 3. gxh6 Nf6 4. h7 Rg8 5. hxg8=Q Nxg8", "1-0"},
    {"1. e4 e5 2. Nf3 Nc6 3. Ke3 Nf6", "1-0"},
    {"1. e4", "1-0"},
};

struct MakeBin : ::testing::Test {
    TarvoDir dir;
    MakeBin() {
        dir.set_key("show_board", "no");
        dir.set_key("pgn_games_file_path", PGN_PATH);
    }
};

TEST_F(MakeBin, TheCountingRule) {
    dir.write_file(PGN_PATH, pgn_of(FIXTURE_GAMES));
    struct Limits { int max_ply; int min_games; } limits[] = {{40, 1}, {3, 1}, {8, 2}, {1, 3}, {20, 100}};
    for (const Limits& l : limits) {
        int rejected = 0;
        const std::vector<ModelEntry> model = model_book(FIXTURE_GAMES, l.max_ply, l.min_games, &rejected);
        const std::string line = "makebin book.bin " + std::to_string(l.max_ply) + " " + std::to_string(l.min_games);
        const RunResult r = dir.run(line + "\nquit\n");
        EXPECT_EQ(r.status, 0);
        const size_t at = r.out.find("\n   The initial position");
        ASSERT_NE(at, std::string::npos) << r.out;
        EXPECT_EQ(r.out.substr(at, r.out.find(PROMPT, at) - at),
                  build_text("book.bin", l.max_ply, l.min_games, model.size(), positions_of(model), 9, rejected))
            << line;
        EXPECT_EQ(dir.read_file("book.bin"), model_bytes(model)) << line;
    }
}

// A move's 16384th game halves the games and points of every move of its
// position: the weights stay in 16 bits however many games a book is built
// from, in proportion.
TEST_F(MakeBin, WeightsHalveAt16384Games) {
    std::vector<Game> games = {{"1. c4 e5 2. Nf3 Nc6", "1/2-1/2"}};
    for (int i = 0; i < 3; ++i) games.push_back({"1. d4 d5 2. Nf3 Nf6", "1/2-1/2"});
    games.push_back({"1. e4 e5 2. Nf3 Nc6", "1/2-1/2"});
    for (int i = 0; i < 16383; ++i) games.push_back({"1. e4 e5 2. Nf3 Nc6", "1-0"});
    for (int i = 0; i < 9000; ++i) games.push_back({"1. d4 d5 2. Nf3 Nf6", i % 2 ? "1/2-1/2" : "1-0"});
    dir.write_file(PGN_PATH, pgn_of(games));
    const std::vector<ModelEntry> model = model_book(games, 4, 1);
    const RunResult r = dir.run("makebin book.bin 4 1\nbook book.bin\nbookmoves\nforce\nd2d4\nbookmoves\nquit\n", 120);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.read_file("book.bin"), model_bytes(model));
    // e4: 1 + 2 x 16383 points, halved with its 16384th game: 16384; d4's
    // first 3 points halved with them to 2, then 13500 more; c4's one draw
    // halved to 1. The position after 1. d4 is not halved: black's 3
    // points of the first draws, then 4500 of the draws among the 9000.
    EXPECT_NE(r.out.find("     1. e2e4  e4      weight 16384   54.8%\n"
                         "     2. d2d4  d4      weight 13502   45.2%\n"
                         "     3. c2c4  c4      weight     1    0.0%\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("     1. d7d5  d5      weight  4503  100.0%\n"), std::string::npos) << r.out;
    const std::string polyglot = find_polyglot();
    if (polyglot.empty()) return;
    const std::string make = "cd " + dir.path() + " && " + polyglot + " make-book -pgn " + PGN_PATH +
                             " -bin polyglot.bin -max-ply 4 -min-game 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    EXPECT_TRUE(dir.read_file("book.bin") == dir.read_file("polyglot.bin"));
}

TEST_F(MakeBin, BadArgumentsPrintTheUsage) {
    dir.write_file(PGN_PATH, pgn_of(FIXTURE_GAMES));
    const std::string usage =
        "\n   makebin <file.bin> <1..256> <1..16383> (book file, max ply and min games are required)\n";
    for (const char* line : {"makebin", "makebin book.bin", "makebin book.bin 20", "makebin 20 3", "makebin book.bin 0 3",
                             "makebin book.bin 257 3", "makebin book.bin 20 0", "makebin book.bin 20 16384",
                             "makebin book.bin twenty 3", "makebin book.bin 20 3x"}) {
        const RunResult r = dir.run(std::string(line) + "\nquit\n");
        EXPECT_EQ(r.status, 0) << line;
        EXPECT_EQ(after_start(r.out), PROMPT + usage + PROMPT + "\n") << line;
    }
    EXPECT_FALSE(dir.exists("book.bin"));
}

TEST_F(MakeBin, PathWithBlanksThenUsed) {
    dir.write_file(PGN_PATH, pgn_of(FIXTURE_GAMES));
    const RunResult r = dir.run("makebin my   book.bin  8   1\nbook my   book.bin\nplay\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(dir.exists("my   book.bin")) << r.out;
    EXPECT_NE(r.out.find("in file my   book.bin.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n   Openings book move "), std::string::npos) << r.out;
}

TEST_F(MakeBin, FilesThatCannotBeOpened) {
    RunResult r = dir.run("makebin book.bin 20 1\nquit\n");
    EXPECT_EQ(after_start(r.out), PROMPT + "\n   ERROR : Tarvo can't open the pgn games file !\n           (" + PGN_PATH +
                                      ")\n" + PROMPT + "\n");
    EXPECT_FALSE(dir.exists("book.bin"));
    dir.write_file(PGN_PATH, pgn_of(FIXTURE_GAMES));
    r = dir.run("makebin missing_dir/book.bin 20 1\nquit\n");
    EXPECT_EQ(after_start(r.out),
              PROMPT + "\n   ERROR : Tarvo can't open the output book file !\n           (missing_dir/book.bin)\n" +
                  PROMPT + "\n");
    dir.link("full.bin", "/dev/full");
    r = dir.run("makebin full.bin 20 1\nquit\n");
    EXPECT_NE(r.out.find("\n   ERROR : Tarvo can't write the output book file !\n           (full.bin)\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Tarvo write"), std::string::npos) << r.out;
}

// The shipped games against Debian's polyglot make-book: for the same
// deepest ply and fewest games, the same file, byte for byte; and polyglot
// reads the engine's book without complaint.
TEST_F(MakeBin, SameBookAsPolyglot) {
    const std::string polyglot = find_polyglot();
    if (polyglot.empty()) GTEST_SKIP() << "polyglot is not installed";
    const std::string games = std::string(TARVO_SOURCE_DIR) + "/book/games.pgn";
    dir.set_key("pgn_games_file_path", games);
    struct Limits { int max_ply; int min_games; } limits[] = {{20, 3}, {40, 1}, {10, 10}, {256, 2}};
    for (const Limits& l : limits) {
        const std::string ply = std::to_string(l.max_ply);
        const std::string min = std::to_string(l.min_games);
        const RunResult r = dir.run("makebin tarvo.bin " + ply + " " + min + "\nquit\n", 120);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("(Games : 3000, rejected : 0)"), std::string::npos) << r.out;
        const std::string make = "cd " + dir.path() + " && " + polyglot + " make-book -pgn " + games +
                                 " -bin polyglot.bin -max-ply " + ply + " -min-game " + min + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(make.c_str()), 0) << make;
        const std::string ours = dir.read_file("tarvo.bin");
        EXPECT_GT(ours.size(), 0u);
        EXPECT_TRUE(ours == dir.read_file("polyglot.bin")) << ply << " " << min;
        const std::string info = "cd " + dir.path() + " && " + polyglot + " info-book -bin tarvo.bin > info.txt 2>&1";
        EXPECT_EQ(std::system(info.c_str()), 0);
        EXPECT_NE(dir.read_file("info.txt").find("Lines for white"), std::string::npos) << dir.read_file("info.txt");
        for (const char* color : {"white", "black"}) {
            const std::string dump = "cd " + dir.path() + " && " + polyglot + " dump-book -bin tarvo.bin -color " +
                                     color + " -out dump.txt >/dev/null 2>&1";
            EXPECT_EQ(std::system(dump.c_str()), 0) << dump;
            EXPECT_NE(dir.read_file("dump.txt").find("1: 1. "), std::string::npos) << color;
        }
    }
}

}  // namespace
