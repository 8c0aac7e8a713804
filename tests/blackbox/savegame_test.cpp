// "savegame": the game so far appended to a PGN file, read back by the
// program's own "pgn" conversion and by pgn-extract.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "find_program.h"
#include "console_text.h"
#include "tarvo_runner.h"
#include "transcript.h"

namespace {

const std::string P = PROMPT;
const std::string GAMES_PATH = "log/games_played.pgn";

std::string saved(const std::string& path) { return "\n   Tarvo saved the game in file " + path + ".\n"; }
std::string cant_open(const std::string& path) {
    return "\n   ERROR : Tarvo can't open the saved games file !\n           (" + path + ")\n";
}
std::string cant_write(const std::string& path) {
    return "\n   ERROR : Tarvo can't write the saved games file !\n           (" + path + ")\n";
}
const std::string NO_GAMES_FILE =
    "\n   ERROR : Tarvo has no saved games file !\n"
    "           (savegame <path>, or played_games_file_path in the config file)\n";
const std::string NO_MOVE = "\n   There's no move to save.\n";

std::string today() {
    const std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%Y.%m.%d", std::localtime(&now));
    return text;
}

std::string lines(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "\n";
    return out;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// pgn-extract writes the promotion letter of its UCI moves in upper case.
std::vector<std::string> uci_words(const std::string& text) {
    std::vector<std::string> out = words(text);
    for (std::string& w : out)
        if (w.size() == 5) w[4] = static_cast<char>(std::tolower(static_cast<unsigned char>(w[4])));
    return out;
}

// The moves of a PGN file without its tags, as pgn-extract writes them too.
std::string movetext(const std::string& pgn) {
    std::string out;
    std::istringstream in(pgn);
    for (std::string line; std::getline(in, line);)
        if (line.empty() || line[0] != '[') out += line + "\n";
    return out;
}

// A directory whose configuration names the saved games file; the search
// is short, for the sessions in which the engine plays.
struct SaveFixture : ::testing::Test {
    TarvoDir dir;
    SaveFixture() {
        dir.set_key("played_games_file_path", GAMES_PATH);
        dir.set_key("max_iterative_depth", "3");
        dir.set_key("min_iterative_depth", "1");
        dir.set_key("show_board", "no");
    }
    // Runs the session; the saved file, or a text saying that none came.
    std::string save(const std::string& input) {
        const RunResult r = dir.run(input + "quit\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(saved(GAMES_PATH)), std::string::npos) << r.out;
        return dir.exists(GAMES_PATH) ? dir.read_file(GAMES_PATH) : "<no file>";
    }
};

// The whole file: the seven tags, a blank line, the moves and the result,
// and a blank line after the game.
TEST_F(SaveFixture, ExactGameFromTheInitialPosition) {
    const std::string before = today();
    const std::string pgn = save("force\ne4\ne5\nNf3\nNc6\nBb5\nsavegame\n");
    const std::string after = today();
    const std::string date = pgn.find(after) != std::string::npos ? after : before;
    EXPECT_EQ(pgn, "[Event \"Casual game\"]\n"
                   "[Site \"?\"]\n"
                   "[Date \"" + date + "\"]\n"
                   "[Round \"-\"]\n"
                   "[White \"Player\"]\n"
                   "[Black \"Tarvo\"]\n"
                   "[Result \"*\"]\n"
                   "\n"
                   "1. e4 e5 2. Nf3 Nc6 3. Bb5 *\n"
                   "\n");
}

// SetUp and FEN follow the roster when the game began elsewhere; a game
// that begins with black's move numbers it with three dots.
TEST_F(SaveFixture, ExactGameFromAFenWithBlackToMove) {
    const std::string pgn = save("position fen 4k3/8/8/8/3p4/8/4P3/4K3 b - - 0 30\nforce\nKd7\ne4\ndxe3\nsavegame\n");
    EXPECT_EQ(pgn.substr(pgn.find("[White")), "[White \"Tarvo\"]\n"
                                                "[Black \"Player\"]\n"
                                                "[Result \"*\"]\n"
                                                "[SetUp \"1\"]\n"
                                                "[FEN \"4k3/8/8/8/3p4/8/4P3/4K3 b - - 0 30\"]\n"
                                                "\n"
                                                "30... Kd7 31. e4 dxe3 *\n"
                                                "\n");
}

// Saving changes nothing in the game: its hashes, its legal moves (in the
// order of the piece lists), its listing, and a take-back after it.
TEST_F(SaveFixture, TheGameGoesOnAsBefore) {
    const std::string moves = lines({"force", "e4", "d5", "exd5", "c5", "dxc6", "Nf6", "cxb7", "Nbd7", "bxa8=Q", "e5",
                                     "Nf3", "Bd6", "Be2", "O-O", "O-O"});
    const std::string look = "hhistory\nmoves\ngame\nboard\nno board\nr\nhhistory\nmoves\n";
    const RunResult plain = dir.run(moves + look + "quit\n");
    const RunResult saving = dir.run(moves + "savegame\n" + look + "quit\n");
    EXPECT_EQ(saving.out.find("ERROR"), std::string::npos) << saving.out;
    const std::string message = saved(GAMES_PATH) + P;
    const size_t at = saving.out.find(message);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(saving.out.substr(0, at) + saving.out.substr(at + message.size()), plain.out);
}

// And the engine thinks and plays after it as it would have.
TEST_F(SaveFixture, TheEngineAnswersAsBefore) {
    const std::string moves = "force\ne4\ne5\nNf3\nNc6\n";
    const RunResult plain = dir.run(moves + "play\nquit\n");
    const RunResult saving = dir.run(moves + "savegame\nplay\nquit\n");
    const Thinking a = split_thinking(plain.out, false);
    const Thinking b = split_thinking(saving.out, false);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    ASSERT_FALSE(a.rows.empty());
    for (size_t i = 0; i < a.rows.size(); ++i) {
        EXPECT_EQ(a.rows[i].nodes, b.rows[i].nodes);
        EXPECT_EQ(a.rows[i].line, b.rows[i].line);
    }
    EXPECT_EQ(lines_starting(a.rest, "   Tarvo plays "), lines_starting(b.rest, "   Tarvo plays "));
}

struct NamesCase {
    const char* name;
    std::string input;
    const char* white;
    const char* black;
};
void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.name; }

// The engine is the side it plays when the game is saved.
const NamesCase NAMES[] = {
    {"PersonPlaysWhite", "e4\n", "Player", "Tarvo"},
    {"EnginePlaysWhite", "play\n", "Tarvo", "Player"},
    {"PositionWithBlackToMove", "position fen 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\nforce\nKd7\n", "Tarvo", "Player"},
    // Leaving forced mode hands the engine the side not to move.
    {"ForcedModeLeftWithBlackToMove", "force\ne4\nforce\n", "Tarvo", "Player"},
};

struct NamesTest : SaveFixture, ::testing::WithParamInterface<NamesCase> {};

TEST_P(NamesTest, WhiteAndBlack) {
    const std::string pgn = save(GetParam().input + "savegame\n");
    EXPECT_NE(pgn.find(std::string("[White \"") + GetParam().white + "\"]\n"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find(std::string("[Black \"") + GetParam().black + "\"]\n"), std::string::npos) << pgn;
}

INSTANTIATE_TEST_SUITE_P(Save, NamesTest, ::testing::ValuesIn(NAMES),
                         [](const auto& info) { return std::string(info.param.name); });

// Games that the round trips read back.
struct GameCase {
    const char* name;
    std::string start;  // start_position for the session and the "pgn" conversion ("" for the initial one)
    std::string input;  // the session up to "savegame"
    std::vector<std::string> coordinates;
    const char* result;
};
void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

std::string knight_dance(int plies) {
    const char* cycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    std::string out;
    for (int i = 0; i < plies; ++i) out += std::string(cycle[i % 4]) + "\n";
    return out;
}
std::vector<std::string> knight_dance_moves(int plies) {
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::vector<std::string> out;
    for (int i = 0; i < plies; ++i) out.push_back(cycle[i % 4]);
    return out;
}

const char* const ROOKS = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

const GameCase GAMES[] = {
    // White mates; the person's mate is judged from the board.
    {"MateByWhite", "", "force\ne4\ne5\nBc4\nNc6\nQh5\nNf6\nQxf7#\n",
     {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"}, "1-0"},
    // The engine's turn finds itself mated and records it.
    {"MateByBlackAnnounced", "", "force\nf3\ne5\ng4\nQh4#\nplay\n", {"f2f3", "e7e5", "g2g4", "d8h4"}, "0-1"},
    // The engine mates in one (the kings' moves make the game long enough
    // for the conversion, which rejects a game text of 10 characters or
    // fewer).
    {"MateByTheEngine", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "force\nKf1\nKf8\nKg1\nKg8\nplay\n",
     {"g1f1", "g8f8", "f1g1", "f8g8", "a1a8"}, "1-0"},
    {"Stalemate", "7k/8/4Q3/8/8/8/8/K7 w - - 0 1", "force\nKb1\nKh7\nKa1\nKh8\nQf7\n",
     {"a1b1", "h8h7", "b1a1", "h7h8", "e6f7"}, "1/2-1/2"},
    // The engine's turn finds the third repetition; the first rook moves
    // take the castling rights, so the position repeats from the fourth ply.
    {"RepetitionFromAFen", ROOKS, "force\n" + lines({"Ra2", "Ra7", "Ra1", "Ra8", "Ra2", "Ra7", "Ra1", "Ra8", "Ra2",
                                                     "Ra7", "Ra1", "Ra8", "play"}),
     {"a1a2", "a8a7", "a2a1", "a7a8", "a1a2", "a8a7", "a2a1", "a7a8", "a1a2", "a8a7", "a2a1", "a7a8"}, "1/2-1/2"},
    {"Undecided", "", "force\ne4\ne5\nNf3\nNc6\nBb5\na6\nBa4\nNf6\nO-O\nBe7\n",
     {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1", "f8e7"}, "*"},
    {"PromotionsAndCastlingFromAFen", "r3k3/1P6/8/8/8/8/1p6/4K2R w Kq - 0 1", "force\nO-O\nb1=Q\nbxa8=Q+\nKe7\nRxb1\n",
     {"e1g1", "b2b1q", "b7a8q", "e8e7", "f1b1"}, "*"},
    {"EnPassantFromAFen", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 7", "force\nexd6\nKd7\nKe2\nKxd6\n",
     {"e5d6", "e8d7", "e1e2", "d7d6"}, "*"},
    {"BlackFirstFromAFen", "4k3/8/8/8/3p4/8/4P3/4K3 b - - 0 30", "force\nKd7\ne4\ndxe3\n", {"e8d7", "e2e4", "d4e3"},
     "*"},
    // More than one line of moves.
    {"LongGame", "", "force\n" + knight_dance(100), knight_dance_moves(100), "*"},
};

struct GameTest : SaveFixture, ::testing::WithParamInterface<GameCase> {
    std::string save_game() {
        const GameCase& c = GetParam();
        if (!c.start.empty()) dir.set_key("start_position", c.start);
        return save(c.input + "savegame\n");
    }
};

// The moves, numbered, on lines of fewer than 80 characters, and the
// result in the tags and at the end.
TEST_P(GameTest, SavedFileHasTheMovesAndTheResult) {
    const GameCase& c = GetParam();
    const std::string pgn = save_game();
    EXPECT_NE(pgn.find(std::string("[Result \"") + c.result + "\"]\n"), std::string::npos) << pgn;
    EXPECT_EQ(pgn.find("[FEN") != std::string::npos, !c.start.empty()) << pgn;
    std::istringstream in(pgn);
    for (std::string line; std::getline(in, line);) EXPECT_LT(line.size(), 80u) << line;
    const std::vector<std::string> tokens = words(movetext(pgn));
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.back(), c.result);
    size_t moves = 0;
    for (const std::string& t : tokens)
        if (t.back() != '.' && t != c.result) ++moves;
    EXPECT_EQ(moves, c.coordinates.size()) << pgn;
}

// The program's "pgn" conversion, replaying from start_position, gives back
// the coordinate moves of a decided game. It ends a game only at a decided
// result: an undecided game at the end of the file is dropped, uncounted.
TEST_P(GameTest, PgnConversionReadsItBack) {
    const GameCase& c = GetParam();
    save_game();
    dir.set_key("pgn_games_file_path", GAMES_PATH);
    dir.set_key("lan_games_file_path", "log/games.lan");
    const RunResult r = dir.run("pgn\nquit\n");
    EXPECT_EQ(r.status, 0);
    const bool decided = std::string(c.result) != "*";
    const std::string summary = std::string("\n\n   Tarvo write ") + (decided ? "1" : "0") +
                                " games in file log/games.lan.\n   (Games rejected : 0)\n";
    EXPECT_NE(r.out.find(summary), std::string::npos) << r.out;
    std::string lan;
    for (const std::string& m : c.coordinates) lan += m + " ";
    EXPECT_EQ(dir.read_file("log/games.lan"), decided ? lan : "");
}

std::string find_pgn_extract() { return find_program("pgn-extract"); }

struct Extracted {
    std::string out;
    std::string diagnostics;
};

// Runs pgn-extract on a file of the directory with the given options.
Extracted pgn_extract(const TarvoDir& dir, const std::string& tool, const std::string& options,
                      const std::string& file) {
    const std::string command = "cd '" + dir.path() + "' && '" + tool + "' -s " + options + " '" + file +
                                "' > extract.out 2> extract.err";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return {dir.read_file("extract.out"), dir.read_file("extract.err")};
}

// pgn-extract reads the file without a word of complaint, finds the same
// moves and result, and writes the same SAN.
TEST_P(GameTest, PgnExtractReadsItBack) {
    const GameCase& c = GetParam();
    const std::string tool = find_pgn_extract();
    if (tool.empty()) GTEST_SKIP() << "pgn-extract is not installed";
    const std::string pgn = save_game();
    const Extracted uci = pgn_extract(dir, tool, "-Wuci --nobadresults --notags", GAMES_PATH);
    EXPECT_EQ(uci.diagnostics, "");
    std::vector<std::string> expected = c.coordinates;
    expected.push_back(c.result);
    EXPECT_EQ(uci_words(uci.out), expected);
    const Extracted san = pgn_extract(dir, tool, "--notags", GAMES_PATH);
    EXPECT_EQ(san.diagnostics, "");
    EXPECT_EQ(words(san.out), words(movetext(pgn)));
    if (!c.start.empty()) {
        const Extracted tags = pgn_extract(dir, tool, "", GAMES_PATH);
        EXPECT_NE(tags.out.find("[FEN \"" + c.start + "\"]"), std::string::npos) << tags.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Save, GameTest, ::testing::ValuesIn(GAMES),
                         [](const auto& info) { return std::string(info.param.name); });

// Saves append: every game of the file reads back, in order.
TEST_F(SaveFixture, GamesAreAppended) {
    const RunResult r =
        dir.run("force\ne4\ne5\nBc4\nNc6\nQh5\nNf6\nQxf7#\nsavegame\nnew\nf3\ne5\ng4\nQh4#\nsavegame\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string pgn = dir.read_file(GAMES_PATH);
    EXPECT_EQ(words(movetext(pgn)), words("1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0 1. f3 e5 2. g4 Qh4# 0-1"));
    dir.set_key("pgn_games_file_path", GAMES_PATH);
    dir.set_key("lan_games_file_path", "log/games.lan");
    EXPECT_EQ(dir.run("pgn\nquit\n").status, 0);
    EXPECT_EQ(dir.read_file("log/games.lan"), "e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5f7 \nf2f3 e7e5 g2g4 d8h4 ");
    const std::string tool = find_pgn_extract();
    if (tool.empty()) GTEST_SKIP() << "pgn-extract is not installed";
    const Extracted both = pgn_extract(dir, tool, "-Wuci --notags", GAMES_PATH);
    EXPECT_EQ(both.diagnostics, "");
    EXPECT_EQ(words(both.out), words("e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5f7 1-0 f2f3 e7e5 g2g4 d8h4 0-1"));
}

// The longest game the program keeps.
TEST_F(SaveFixture, GameOfTheFullCapacity) {
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string input = "uci\nposition startpos moves";
    for (int i = 0; i < 800; ++i) input += std::string(" ") + cycle[i % 4];
    input += "\nconsole\nno board\nforce\n";
    for (int i = 800; i < 900; ++i) input += std::string(cycle[i % 4]) + "\n";
    const std::string pgn = save(input + "savegame\n");
    const std::vector<std::string> tokens = words(movetext(pgn));
    // Each move number, white's move and black's, then the result.
    ASSERT_EQ(tokens.size(), 3u * 450u + 1u);
    EXPECT_EQ(tokens[1347], "450.");
    EXPECT_EQ(tokens[1348], "Ng1");
    EXPECT_EQ(tokens[1349], "Ng8");
    EXPECT_EQ(tokens[1350], "*");
    const std::string tool = find_pgn_extract();
    if (tool.empty()) GTEST_SKIP() << "pgn-extract is not installed";
    const Extracted uci = pgn_extract(dir, tool, "-Wuci --notags", GAMES_PATH);
    EXPECT_EQ(uci.diagnostics, "");
    EXPECT_EQ(words(uci.out).size(), 901u);
}

struct ReplyCase {
    const char* name;
    std::string config_path;  // the played_games_file_path key ("" leaves it out)
    std::string input;        // "quit" is added
    std::string reply;        // everything after the last typed move's prompt, up to the last prompt
    std::string written;      // a file that must then exist ("" for none)
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

const std::string ONE_MOVE = "force\ne4\n";

const ReplyCase REPLIES[] = {
    {"DefaultPath", GAMES_PATH, ONE_MOVE + "savegame\n", saved(GAMES_PATH), GAMES_PATH},
    {"TrailingBlankIsTheDefault", GAMES_PATH, ONE_MOVE + "savegame \n", saved(GAMES_PATH), GAMES_PATH},
    {"PathGiven", GAMES_PATH, ONE_MOVE + "savegame log/mine.pgn\n", saved("log/mine.pgn"), "log/mine.pgn"},
    {"BlanksBeforeThePath", GAMES_PATH, ONE_MOVE + "savegame   mine.pgn\n", saved("mine.pgn"), "mine.pgn"},
    {"BlanksAfterThePath", GAMES_PATH, ONE_MOVE + "savegame mine.pgn  \n", saved("mine.pgn"), "mine.pgn"},
    {"PathWithoutConfiguredDefault", "", ONE_MOVE + "savegame mine.pgn\n", saved("mine.pgn"), "mine.pgn"},
    {"NoPathAtAll", "", ONE_MOVE + "savegame\n", NO_GAMES_FILE, ""},
    {"NoMove", GAMES_PATH, "force\nsavegame\n", NO_MOVE, ""},
    {"DirectoryMissing", GAMES_PATH, ONE_MOVE + "savegame missing_dir/games.pgn\n", cant_open("missing_dir/games.pgn"),
     ""},
    {"DiskFull", GAMES_PATH, ONE_MOVE + "savegame /dev/full\n", cant_write("/dev/full"), ""},
    {"DiskFullByConfiguration", "/dev/full", ONE_MOVE + "savegame\n", cant_write("/dev/full"), ""},
    {"SquareOffTheBoard", GAMES_PATH, "position fen 4k3/8/8/8/8/4x3/8/4K3 w - - 0 1\nforce\nKd1\nsavegame\n",
     "\n   ERROR : Tarvo can't write a board with squares off the board in PGN.\n", ""},
    {"GluedWordIsNoCommand", GAMES_PATH, ONE_MOVE + "savegamex\n", unknown_input("savegamex"), ""},
};

struct ReplyTest : ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyTest, Reply) {
    const ReplyCase& c = GetParam();
    TarvoDir dir;
    dir.set_key("show_board", "no");
    if (!c.config_path.empty()) dir.set_key("played_games_file_path", c.config_path);
    const RunResult r = dir.run(c.input + "quit\n");
    EXPECT_EQ(r.status, 0);
    const std::string tail = P + c.reply + P + CONSOLE_END;
    ASSERT_GE(r.out.size(), tail.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    if (!c.written.empty()) {
        EXPECT_NE(dir.read_file(c.written).find("\n1. e4 *\n"), std::string::npos);
    }
    if (c.reply != saved(GAMES_PATH)) {
        EXPECT_FALSE(dir.exists(GAMES_PATH));
    }
}

INSTANTIATE_TEST_SUITE_P(Save, ReplyTest, ::testing::ValuesIn(REPLIES),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a configuration file the built-in default is log/games_played.pgn.
TEST(SaveDefaults, WithoutConfigurationFile) {
    TarvoDir dir;
    dir.remove("etc/config_file.txt");
    const RunResult r = dir.run("no board\nforce\ne4\nsavegame\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(P + saved(GAMES_PATH) + P), std::string::npos) << r.out;
    EXPECT_NE(dir.read_file(GAMES_PATH).find("\n1. e4 *\n"), std::string::npos);
}

}  // namespace
