// Chess960 through the program's interfaces: the console's new960, castling
// typed as O-O and as the king taking its rook, the game list and the saved
// game (read back by pgn-extract); UCI_Chess960 with a GUI's castlings, the
// engine's own castling, no book; and whole games of the engine against
// itself through polyglot in xboard's fischerandom variant.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "find_program.h"
#include "console_text.h"
#include "live_engine.h"
#include "polyglot.h"
#include "position/position.h"
#include "process.h"
#include "referee.h"
#include "tarvo_runner.h"
#include "transcript.h"

namespace {

const std::string P = PROMPT;

std::string fen_of_number(int n) {
    char fen[96] = "";
    EXPECT_TRUE(chess960_start_fen(n, fen, sizeof fen));
    return fen;
}

std::string new_game_text(int n) {
    return "\n   Tarvo will play a new game of Chess960 from position " + std::to_string(n) + " :\n   " +
           fen_of_number(n) + "\n";
}

// A refusal, worded as every console refusal is.
const std::string NEW960_USAGE = "\n   ERROR : new960 [0..959] (a random start position without a number)\n";

struct Chess960Console : ::testing::Test {
    TarvoDir dir;
    Chess960Console() { dir.set_key("show_board", "no"); }
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

TEST_F(Chess960Console, New960SetsUpTheNumberedPosition) {
    const RunResult r = dir.run("new960 518\nnew960 0\nnew960   959  \nnew960 960\nnew960 -1\nnew960 x\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, BANNER + P + new_game_text(518) + P + new_game_text(0) + P + new_game_text(959) + P +
                         NEW960_USAGE + P + NEW960_USAGE + P + NEW960_USAGE + P + CONSOLE_END);
}

TEST_F(Chess960Console, New960WithoutANumberDrawsOne) {
    const RunResult r = dir.run("new960\nquit\n");
    EXPECT_EQ(r.status, 0);
    std::smatch m;
    const std::regex drawn("from position (\\d+) :\n   ([^\n]+)\n");
    ASSERT_TRUE(std::regex_search(r.out, m, drawn)) << r.out;
    const int n = std::stoi(m[1]);
    ASSERT_TRUE(n >= 0 && n < 960) << n;
    EXPECT_EQ(m[2].str(), fen_of_number(n));
}

// White castles short by SAN from b1 to g1, black long by the king taking
// its rook from b8 to c8; the board, the list and the saved game say so.
TEST_F(Chess960Console, CastlingTypedBothWaysListedAndSaved) {
    dir.set_key("played_games_file_path", "log/games.pgn");
    const RunResult r = dir.run(
        "setoption name UCI_Chess960 value true\n"
        "position fen rk4r1/pppppppp/8/8/8/8/PPPPPPPP/RK4R1 w GAga - 0 1\n"
        "force\nO-O\nb8a8\nb\ngame\nsavegame\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string sep = "\n     |---+---+---+---+---+---+---+---|\n";
    EXPECT_NE(r.out.find("   8 |   |   | k | r |   |   | r |   |" + sep), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("   1 | R |   |   |   |   | R | K |   | WHITE to move" + sep), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(P + "\n 1 O-O\n 2 O-O-O\n" + P), std::string::npos) << r.out;

    const std::string pgn = dir.read_file("log/games.pgn");
    EXPECT_NE(pgn.find("[Result \"*\"]\n[Variant \"Chess960\"]\n[SetUp \"1\"]\n"
                       "[FEN \"rk4r1/pppppppp/8/8/8/8/PPPPPPPP/RK4R1 w GAga - 0 1\"]\n\n1. O-O O-O-O *\n"),
              std::string::npos)
        << pgn;
    const std::string tool = find_program("pgn-extract");
    if (tool.empty()) GTEST_SKIP() << "pgn-extract is not installed";
    const std::string command = "cd '" + dir.path() + "' && '" + tool +
                                "' -s -Wuci --notags log/games.pgn > extract.out 2> extract.err";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(dir.read_file("extract.err"), "");
    EXPECT_EQ(words(dir.read_file("extract.out")), (std::vector<std::string>{"b1g1", "b8a8", "*"}));
}

// A saved game from a numbered start position names it even when it is the
// standard one; "new" goes back to standard chess and its notation.
TEST_F(Chess960Console, SavedFromPosition518AndBackToStandardChess) {
    dir.set_key("played_games_file_path", "log/games.pgn");
    const RunResult r = dir.run(
        "new960 518\nforce\ne4\ne5\nsavegame\nnew\nposition fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\n"
        "e1g1\ngame\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(P + "\n 1 e1-g1 \n" + P), std::string::npos) << r.out;
    const std::string pgn = dir.read_file("log/games.pgn");
    EXPECT_NE(pgn.find("[Variant \"Chess960\"]\n[SetUp \"1\"]\n"
                       "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1\"]\n\n1. e4 e5 *\n"),
              std::string::npos)
        << pgn;
}

// A console game of Chess960 goes on in UCI mode, and the option says so;
// the PGN conversion, like "new", ends in standard chess, where the
// castling is the king's move.
TEST_F(Chess960Console, TheSettingIsWhatTheOptionSaysAndEndsWithTheConversion) {
    const RunResult on = dir.run("new960 5\nuci\nquit\n");
    EXPECT_NE(on.out.find("option name UCI_Chess960 type check default true\n"), std::string::npos) << on.out;
    dir.write_file("etc/games.pgn", "1. e4 e5 2. Nf3 Nc6 1-0\n");
    dir.set_key("pgn_games_file_path", "etc/games.pgn");
    dir.set_key("lan_games_file_path", "log/games.lan");
    const RunResult r = dir.run("new960 5\npgn\nforce\nposition fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\ne1g1\ngame\n"
                                "uci\nquit\n");
    EXPECT_NE(r.out.find(P + "\n 1 e1-g1 \n" + P), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("option name UCI_Chess960 type check default false\n"), std::string::npos) << r.out;
}

// The diagnostics on a Chess960 position: the legal moves with the
// castlings in the GUI's form, and the perft walk.
TEST_F(Chess960Console, DiagnosticsOnAChess960Position) {
    const RunResult r = dir.run(
        "setoption name UCI_Chess960 value true\nposition fen 4k3/8/8/8/8/8/8/5K1R w H - 0 1\nmoves\ntree n 4\ndump\n"
        "quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(". f1-h1 "), std::string::npos) << r.out;   // the castling
    EXPECT_NE(r.out.find(". f1-g1 "), std::string::npos) << r.out;   // the king's step
    EXPECT_NE(r.out.find("   Number of legal moves : 14\n"), std::string::npos) << r.out;
    // Stockfish's perft 1 to 4 of the position: 14, 63, 1128, 6659 (sum 7864).
    EXPECT_NE(r.out.find("\n   7864 legal moves were generated in "), std::string::npos) << r.out;
    const std::string dump = dir.read_file("log/dump_file.txt");
    EXPECT_NE(dump.find("castle_status[ 0]  :  1 - king position (w/b): f1/e8\n"
                        "  chess960           :  1 - castling rooks (w/b): h1 ../.. ..\n"),
              std::string::npos)
        << dump;
}

namespace {

struct Chess960Uci : ::testing::Test {
    TarvoDir dir;
    std::unique_ptr<LiveEngine> engine;
    void SetUp() override {
        engine = std::make_unique<LiveEngine>(dir);
        ASSERT_TRUE(engine->start());
        engine->send("setoption name UCI_Chess960 value true");
        engine->send("isready");
        ASSERT_TRUE(engine->wait_for("readyok", 10000));
    }
    void TearDown() override { EXPECT_EQ(engine->quit(), 0); }
};

// The moves are legal in Chess960 after the start position and the moves.
bool legal_960(const std::string& fen, const std::vector<std::string>& moves, const std::string& move) {
    referee_start(fen, true);
    for (const auto& m : moves)
        if (!referee_play(m)) return false;
    return referee_play(move);
}

}  // namespace

// A GUI's castlings in the king-takes-rook form are played: the rook moves
// that follow are legal only after them.
TEST_F(Chess960Uci, CastlingSentByTheGuiIsPlayed) {
    const std::string start = "rk4r1/pppppppp/8/8/8/8/PPPPPPPP/RK4R1 w GAga - 0 1";
    engine->send("position fen " + start + " moves b1g1 b8a8 f1e1 d8e8");
    const auto best = engine->go("go depth 3", 20000);
    ASSERT_TRUE(best);
    EXPECT_TRUE(legal_960(start, {"b1g1", "b8a8", "f1e1", "d8e8"}, first_move(*best))) << *best;
    // The same castlings from the standard start position, and a rook move
    // from f1 that only the castling makes possible.
    engine->send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1 f8c5 f1e1");
    const auto reply = engine->go("go depth 3", 20000);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(legal_960("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                          {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1h1", "f8c5", "f1e1"},
                          first_move(*reply)))
        << *reply;
}

// Castling with mate is the only mate in one: the search finds it and names
// it as the king taking its rook, in its line and in the bestmove.
TEST_F(Chess960Uci, SearchPlaysCastlingInTheGuiForm) {
    for (const char* fen : {"4rkr1/4p1p1/8/8/8/8/8/5K1R w H - 0 1", "4rkr1/4p1p1/8/8/8/8/8/5K1R w K - 0 1"}) {
        engine->send(std::string("position fen ") + fen);
        const auto best = engine->go("go depth 3", 20000);
        ASSERT_TRUE(best) << fen;
        EXPECT_EQ(first_move(*best), "f1h1") << fen;
        const auto rows = engine->seen_starting("info depth");
        ASSERT_FALSE(rows.empty());
        EXPECT_NE(rows.back().find("score mate 1 "), std::string::npos) << rows.back();
        EXPECT_NE(rows.back().find(" pv f1h1"), std::string::npos) << rows.back();
    }
    // Black's castling the same way.
    engine->send("position fen 5k1r/8/8/8/8/8/4P1P1/4RKR1 b h - 0 1");
    const auto best = engine->go("go depth 3", 20000);
    ASSERT_TRUE(best);
    EXPECT_EQ(first_move(*best), "f8h8");
}

// The book is standard chess: with UCI_Chess960 on it is not asked, even
// from the standard start position.
TEST(Chess960Book, IsNotUsed) {
    TarvoDir dir;
    dir.use_white_book("e2e4 e7e5\n");
    dir.set_key("max_iterative_depth", "2");
    const RunResult standard = dir.run("uci\nposition startpos\ngo depth 2\nquit\n");
    EXPECT_NE(standard.out.find("info string Openings book line (1/1)\n"), std::string::npos) << standard.out;
    EXPECT_EQ(only_bestmove(standard.out), "e2e4");
    const RunResult chess960_run =
        dir.run("uci\nsetoption name UCI_Chess960 value true\nposition startpos\ngo depth 2\nquit\n");
    EXPECT_EQ(chess960_run.out.find("Openings book"), std::string::npos) << chess960_run.out;
    EXPECT_EQ(chess960_run.status, 0);
}

namespace {

// One side of a game through polyglot: the adapter, the engine behind it in
// a directory of its own, and its log.
struct Side {
    TarvoDir dir;
    std::unique_ptr<Process> gui;

    bool start(const std::string& polyglot, const std::string& fen) {
        dir.set_key("use_log", "yes");
        gui = std::make_unique<Process>(std::vector<std::string>{polyglot, polyglot_ini(dir)}, dir.path());
        gui->send("xboard");
        gui->send("protover 2");
        if (!read_until(*gui, "feature done=1", 10000)) return false;
        for (const std::string& line : std::vector<std::string>{"new", "variant fischerandom", "setboard " + fen,
                                                                "sd 2", "force"})
            gui->send(line);
        return true;
    }
    // The side's next move, or an empty text when the adapter ended the
    // game (a result line) or sent nothing in time.
    std::string next_move(std::string* result) {
        for (;;) {
            const auto line = gui->read_line(20000);
            if (!line) return "";
            if (line->rfind("move ", 0) == 0) return line->substr(5);
            if (line->rfind("1-0", 0) == 0 || line->rfind("0-1", 0) == 0 || line->rfind("1/2-1/2", 0) == 0) {
                *result = *line;
                return "";
            }
        }
    }
    std::string finish() {
        gui->send("quit");
        EXPECT_EQ(gui->finish(10000), 0);
        return dir.read_file("log/log_file.txt");
    }
};

}  // namespace

// Tarvo against itself, one engine behind each of two polyglot adapters,
// from two numbered start positions; every move is refereed, and the games
// end by a result or after 160 plies. The engines are told UCI_Chess960 and
// get and give castlings as the king taking its rook; polyglot shows them
// as O-O and O-O-O.
TEST(Chess960Polyglot, SelfPlayGamesEndWithoutAnIllegalMove) {
    const std::string polyglot = find_polyglot();
    if (polyglot.empty()) GTEST_SKIP() << "polyglot is not installed";
    int castlings = 0;
    for (int number : {0, 700}) {
        const std::string fen = fen_of_number(number);
        Side white, black;
        ASSERT_TRUE(white.start(polyglot, fen));
        ASSERT_TRUE(black.start(polyglot, fen));
        referee_start(fen, true);
        white.gui->send("go");
        Side* mover = &white;
        Side* waiting = &black;
        std::string result;
        int ply = 0;
        for (; ply < 160 && !referee_game_over(); ++ply) {
            const std::string move = mover->next_move(&result);
            if (move.empty()) break;
            ASSERT_TRUE(referee_play_xboard(move)) << "illegal move " << move << " at ply " << ply << " of " << number;
            castlings += move.rfind("O-O", 0) == 0;
            waiting->gui->send("usermove " + move);
            if (ply == 0) waiting->gui->send("go");
            std::swap(mover, waiting);
        }
        EXPECT_TRUE(ply == 160 || referee_game_over() || !result.empty())
            << "game " << number << " stopped at ply " << ply << " without a result";
        for (Side* side : {&white, &black}) {
            const std::string log = side->finish();
            EXPECT_NE(log.find("Input  : setoption name UCI_Chess960 value true\n"), std::string::npos);
            EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        }
    }
    EXPECT_GT(castlings, 0) << "no castling in the games";
}
