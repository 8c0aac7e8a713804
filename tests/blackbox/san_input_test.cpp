// Moves typed at the console in standard algebraic notation: each is played
// exactly as its coordinate move (same drawing, same log, same answer of the
// engine); SAN that fits no legal move, or several, is refused; in UCI mode
// such lines stay what they were.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "console_text.h"
#include "tarvo_runner.h"
#include "transcript.h"

namespace {

const std::string P = PROMPT;
const std::string NOT_POSSIBLE = "\n   ERROR : This is not a possible move.\n";
const std::string TOO_LONG = "\n   ERROR : The game is too long, no more moves can be played.\n";
const std::string EMPTY_GAME = "\n   The game list is empty.\n";

std::string not_legal(const std::string& san) { return "\n   ERROR : The move " + san + " is not legal.\n"; }
std::string ambiguous(const std::string& san, const std::string& moves) {
    return "\n   ERROR : The move " + san + " is ambiguous : " + moves + ".\n";
}

std::string lines(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "\n";
    return out;
}

// The log with the text of each input line left out: two sessions that
// differ only in how their moves were typed give the same log.
std::string without_inputs(const std::string& log) {
    return std::regex_replace(log, std::regex("\nInput  : [^\n]*\n"), "\nInput  : \n");
}

struct Session {
    const char* name;
    std::string setup;  // lines before the moves
    std::vector<std::string> san;
    std::vector<std::string> coordinates;  // the same moves
};
void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

const char* const FORCE = "force\n";

const Session SESSIONS[] = {
    {"PieceAndPawnMovesAndKingSideCastling",
     FORCE,
     {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7", "Re1", "b5", "Bb3", "d6", "c3", "O-O", "h3"},
     {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1", "f8e7", "f1e1", "b7b5", "a4b3", "d7d6",
      "c2c3", "e8g8", "h2h3"}},
    // The pawns keep the rook of d1 from the d8 square black's king crosses.
    {"QueenSideCastlingBothColours",
     "position fen r3k3/3p4/8/8/8/8/3P4/R3K3 w Qq - 0 1\nforce\n",
     {"O-O-O", "O-O-O!"},
     {"e1c1", "e8c8"}},
    {"CastlingWithZeros",
     "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\nforce\n",
     {"0-0", "0-0-0"},
     {"e1g1", "e8c8"}},
    {"Captures",
     FORCE,
     {"e4", "d5", "exd5", "Qxd5", "Nc3", "Qa5", "d4", "Nf6", "Nf3", "Bg4", "h3", "Bxf3", "Qxf3"},
     {"e2e4", "d7d5", "e4d5", "d8d5", "b1c3", "d5a5", "d2d4", "g8f6", "g1f3", "c8g4", "h2h3", "g4f3", "d1f3"}},
    // A pawn capture may leave out its "x".
    {"PawnCaptureWithoutX",
     "position fen 4k3/3p4/8/4p3/3P4/8/8/4K3 w - - 0 1\nforce\n",
     {"de5", "d5", "exd6"},
     {"d4e5", "d7d5", "e5d6"}},
    {"EnPassantBothColours",
     "position fen 4k3/3p4/8/4P3/3p4/8/4P3/4K3 w - - 0 1\nforce\n",
     {"e4", "dxe3", "Kf1", "d5", "exd6"},
     {"e2e4", "d4e3", "e1f1", "d7d5", "e5d6"}},
    {"PromotionsWithAndWithoutEquals",
     "position fen 4k3/1P5P/8/8/8/8/1p5p/4K3 w - - 0 1\nforce\n",
     {"b8=Q+", "Ke7", "h8N", "b1=R+", "Kd2", "h1Q"},
     {"b7b8q", "e8e7", "h7h8n", "b2b1r", "e1d2", "h2h1q"}},
    // N1d2 passes the coordinate move test (letter, digit, letter, digit).
    {"DisambiguationByFileAndRank",
     FORCE,
     {"Nf3", "d5", "d3", "Nf6", "N1d2", "Nbd7"},
     {"g1f3", "d7d5", "d2d3", "g8f6", "b1d2", "b8d7"}},
    {"DisambiguationByRank",
     "position fen 4k3/8/8/R7/8/8/8/R3K3 w - - 0 1\nforce\n",
     {"R1a3", "Kd7", "R5a4"},
     {"a1a3", "e8d7", "a5a4"}},
    {"DisambiguationBySquare",
     "position fen 1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1\nforce\n",
     {"Qh4e1", "Ka7", "Qe4xe2"},
     {"h4e1", "b8a7", "e4e2"}},
    {"CheckAndMateSigns",
     FORCE,
     {"e4", "e5", "Bc4", "Nc6", "Qh5", "Nf6", "Qxf7#"},
     {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"}},
    {"Annotations",
     FORCE,
     {"f3?", "e5!", "g4??", "Qh4#!!"},
     {"f2f3", "e7e5", "g2g4", "d8h4"}},
};

class SanSession : public ::testing::TestWithParam<Session> {};

// The drawing after each move, the game listing and the log are those of
// the coordinate moves.
TEST_P(SanSession, PlaysAsTheCoordinateMoves) {
    const Session& s = GetParam();
    ASSERT_EQ(s.san.size(), s.coordinates.size());
    const std::string tail = "game\nquit\n";
    TarvoDir by_san;
    by_san.set_key("use_log", "yes");
    const RunResult san = by_san.run(s.setup + lines(s.san) + tail);
    TarvoDir by_coordinates;
    by_coordinates.set_key("use_log", "yes");
    const RunResult coordinates = by_coordinates.run(s.setup + lines(s.coordinates) + tail);
    EXPECT_EQ(san.status, 0);
    EXPECT_EQ(coordinates.out.find("ERROR"), std::string::npos) << coordinates.out;
    EXPECT_EQ(san.out, coordinates.out);
    EXPECT_EQ(without_inputs(by_san.read_file("log/log_file.txt")),
              without_inputs(by_coordinates.read_file("log/log_file.txt")));
    // One drawing per move, and every move in the listing.
    EXPECT_NE(san.out.find(" game_ply " + std::to_string(s.san.size())), std::string::npos) << san.out;
    EXPECT_NE(san.out.find("\n" + std::string(s.san.size() < 10 ? " " : "") + std::to_string(s.san.size()) + " "),
              std::string::npos)
        << san.out;
}

INSTANTIATE_TEST_SUITE_P(Console, SanSession, ::testing::ValuesIn(SESSIONS),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine answers a SAN move as it answers the coordinate move: the same
// thinking (times apart), the same move, the same board.
TEST(SanEngine, AnswersAsToTheCoordinateMove) {
    auto session = [](const std::string& input) {
        TarvoDir dir;
        dir.set_key("max_iterative_depth", "3");
        dir.set_key("min_iterative_depth", "1");
        const RunResult r = dir.run(input);
        EXPECT_EQ(r.status, 0);
        return r.out;
    };
    const std::string san = session("e4\nNf3\ngame\nquit\n");
    const std::string coordinates = session("e2e4\ng1f3\ngame\nquit\n");
    const Thinking a = split_thinking(san, false);
    const Thinking b = split_thinking(coordinates, false);
    const std::regex timing("\n   Elapsed time [^\n]*\n");
    EXPECT_EQ(std::regex_replace(a.rest, timing, "\n"), std::regex_replace(b.rest, timing, "\n"));
    ASSERT_EQ(a.rows.size(), b.rows.size());
    ASSERT_FALSE(a.rows.empty());
    for (size_t i = 0; i < a.rows.size(); ++i) {
        EXPECT_EQ(a.rows[i].depth, b.rows[i].depth);
        EXPECT_EQ(a.rows[i].score, b.rows[i].score);
        EXPECT_EQ(a.rows[i].nodes, b.rows[i].nodes);
        EXPECT_EQ(a.rows[i].line, b.rows[i].line);
    }
    EXPECT_EQ(lines_starting(san, "   Tarvo plays ").size(), 2u);
    EXPECT_NE(san.find("\n 1 e2-e4 \n"), std::string::npos);
    EXPECT_NE(san.find("\n 3 g1-f3 \n"), std::string::npos);
}

struct Refusal {
    const char* name;
    std::string input;  // "quit" is added
    std::string reply;  // everything after the start-up text and the first prompt, up to the last prompt
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

const char* const TWO_KNIGHTS = "position fen rnbqkb1r/ppp1pppp/5n2/3p4/8/3P1N2/PPP1PPPP/RNBQKB1R w KQkq - 1 3\n";

const Refusal REFUSALS[] = {
    {"AmbiguousNamesTheCandidates", std::string(TWO_KNIGHTS) + "Nd2\n", ambiguous("Nd2", "b1d2 f3d2")},
    {"AmbiguousAmongThreeQueens", "position fen 1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1\nQe1\nQ4e1\n",
     ambiguous("Qe1", "e4e1 h1e1 h4e1") + P + ambiguous("Q4e1", "e4e1 h4e1")},
    {"NoSuchMove", "Ke2\nNd2\nBb5\n", not_legal("Ke2") + P + not_legal("Nd2") + P + not_legal("Bb5")},
    // It passes the coordinate move test but reads as SAN.
    {"MoveTestButNoMove", "N2c3\n", not_legal("N2c3")},
    {"CastlingNotAllowed", "O-O\n0-0-0\n", not_legal("O-O") + P + not_legal("0-0-0")},
    {"CastlingThroughCheck", "position fen r3k2r/8/8/8/8/8/6b1/R3K2R w KQkq - 0 1\nO-O\n", not_legal("O-O")},
    {"PromotionNeedsItsPiece", "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1\na8\n", not_legal("a8")},
    // A pawn move without a from-file is a push: here onto an occupied
    // square; a capture names the file it comes from.
    {"PawnMoveWithoutItsFileIsAPush", "position fen 4k3/8/8/4p3/3P1P2/8/8/4K3 w - - 0 1\ne5\n", not_legal("e5")},
    {"PawnMoveWithoutItsFileNeverCaptures",
     "position fen rnbqkbnr/ppp2ppp/8/3pp3/3P4/5N2/PPP1PPPP/RNBQKB1R w KQkq d6 0 3\ne5\ngame\n",
     not_legal("e5") + P + EMPTY_GAME},
    // A king move named by its target square is a step of one square.
    {"KingMoveOfTwoSquaresIsNoCastling", "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\nKg1\nKc1\ngame\n",
     not_legal("Kg1") + P + not_legal("Kc1") + P + EMPTY_GAME},
    // Lines that read as no SAN keep their old answers.
    {"NoSanStaysUnknown", "Nf3 \nnf3\nNf3x\nNf3++\nO-O-\n",
     unknown_input("Nf3 ") + P + unknown_input("nf3") + P + unknown_input("Nf3x") + P + unknown_input("Nf3++") + P +
         unknown_input("O-O-")},
    {"NoSanStaysNotPossible", "E2E4\ne2e4x\ne2e45\n", NOT_POSSIBLE + P + NOT_POSSIBLE + P + NOT_POSSIBLE},
    // Nothing was played.
    {"RefusedMovesLeaveTheGame", std::string(TWO_KNIGHTS) + "Nd2\nKe2\ngame\n",
     ambiguous("Nd2", "b1d2 f3d2") + P + not_legal("Ke2") + P + EMPTY_GAME},
};

class SanRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SanRefusal, Reply) {
    TarvoDir dir;
    const RunResult r = dir.run(GetParam().input + "quit\n");
    EXPECT_EQ(r.status, 0);
    // A "position" line answers nothing at the console.
    const std::string position = GetParam().input.rfind("position", 0) == 0 ? P : "";
    EXPECT_EQ(r.out, startup_text() + P + position + GetParam().reply + P + CONSOLE_END);
}

INSTANTIATE_TEST_SUITE_P(Console, SanRefusal, ::testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return std::string(info.param.name); });

// SAN is tried only for lines the tables refuse: every line of the console
// table keeps its command.
struct Command {
    const char* line;
    const char* reply;  // a part of its answer
};

const Command COMMANDS[] = {
    {"blind", "\n   You play a blind game.\n"},
    {"no blind", "\n   Informations about the thinking will be displayed.\n"},
    {"board", " WHITE to move\n"},
    {"b", " WHITE to move\n"},
    {"no board", "\n   Tarvo will not show the board.\n"},
    {"book", "\n   Tarvo will use the openings book.\n"},
    {"no book", "\n   Tarvo will not use the openings book.\n"},
    {"config", "\n   Configuration of the program :\n"},
    {"c", "\n   Configuration of the program :\n"},
    {"console", "\n   Tarvo is now in console mode.\n"},
    {"force", "\n   Tarvo is in forced mode.\n"},
    {"f", "\n   Tarvo is in forced mode.\n"},
    {"game", "\n   The game list is empty.\n"},
    {"help", "   ERROR : Tarvo can't open the help file etc/help_file.txt !\n"},
    {"h", "   ERROR : Tarvo can't open the help file etc/help_file.txt !\n"},
    {"makebook", "\n   makebook w|b <10..40> (color and max ply are required)\n"},
    {"new", "\n   Tarvo will play a new game.\n"},
    {"n", "\n   Tarvo will play a new game.\n"},
    {"pgn", "\n   ERROR : Tarvo can't open the pgn games file !\n"},
    {"play", "\n   Tarvo plays "},
    {"p", "\n   Tarvo plays "},
    {"replay", "\n   There's no move to take back\n"},
    {"r", "\n   There's no move to take back\n"},
    // The test configuration gives no saved games file.
    {"savegame", "\n   ERROR : Tarvo has no saved games file !\n"},
    {"quit", ""},
    {"q", ""},
};

TEST(SanAfterTheTables, EveryConsoleCommandKeepsItsMeaning) {
    TarvoDir dir;
    dir.set_key("max_iterative_depth", "1");
    dir.set_key("min_iterative_depth", "1");
    for (const Command& c : COMMANDS) {
        const RunResult r = dir.run(std::string(c.line) + "\nquit\n");
        EXPECT_EQ(r.status, 0) << c.line;
        ASSERT_EQ(r.out.rfind(startup_text() + P, 0), 0u) << c.line;
        const std::string answer = r.out.substr(startup_text().size() + P.size());
        EXPECT_NE(answer.find(c.reply), std::string::npos) << c.line << "\n" << answer;
        EXPECT_EQ(answer.find("ERROR : Unknown input"), std::string::npos) << c.line;
        EXPECT_EQ(answer.find("ERROR : The move"), std::string::npos) << c.line;
        if (c.reply[0] == '\0') {
            EXPECT_EQ(answer, CONSOLE_END) << c.line;
        }
    }
}

// GUIs send coordinate moves: in UCI mode SAN lines keep their old answers.
TEST(SanUci, LinesStayUnknownInput) {
    TarvoDir dir;
    const RunResult r = dir.run("uci\nNf3\nN2c3\nO-O\nNd2\ne2e4\ngame\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, startup_text() + P + uci_reply(4, false) + unknown_input("Nf3") + NOT_POSSIBLE +
                         unknown_input("O-O") + unknown_input("Nd2") + "\n 1 e2-e4 \n");
}

// At the capacity of the game a SAN move is refused as a coordinate move
// is, before its legality is looked at.
TEST(SanCapacity, MoveBeyondTheLastPlyIsRefused) {
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string input = "no board\nuci\nposition startpos moves";
    for (int i = 0; i < 800; ++i) input += std::string(" ") + cycle[i % 4];
    input += "\nconsole\nno board\nforce\n";
    for (int i = 800; i < 900; ++i) input += std::string(cycle[i % 4]) + "\n";
    TarvoDir dir;
    const RunResult r = dir.run(input + "Nf3\nKe2\nN2c3\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string tail = P + TOO_LONG + P + TOO_LONG + P + TOO_LONG + P + CONSOLE_END;
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(r.out.find("ERROR : The move"), std::string::npos);
}

}  // namespace
