/*
 * Runs the engine on a script of typed console moves with the board hidden, then asks for one
 * diagram and compares the whole output with a text assembled from the case. The moves are typed
 * in forced mode, so the engine never answers them and the position depends on the script alone.
 * Because the comparison is exact, an extra prompt, message or diagram fails the test as surely as
 * a wrong piece.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "console_text.h"
#include "tarvo_runner.h"

namespace {

struct BoardCase {
    const char* name;
    std::string setup;  // lines sent before "force" and the moves
    std::string moves;  // blank-separated typed moves
    // Rank 8 comes first and rank 1 last, each read from file a to file h; a dot is an empty
    // square.
    std::array<const char*, 8> ranks;
    int halfmove;
    int game_ply;
    bool white_to_move;
};

class BoardDisplay : public ::testing::TestWithParam<BoardCase> {};

// With the board hidden, only "b" draws: the one diagram in the output is the
// final position.
TEST_P(BoardDisplay, AfterTypedMoves) {
    const BoardCase& c = GetParam();
    TarvoDir dir;
    dir.set_key("show_board", "no");
    std::string input = c.setup + "force\n";
    std::string prompts;
    std::istringstream moves(c.moves);
    for (std::string m; moves >> m;) {
        input += m + "\n";
        prompts += PROMPT;
    }
    const RunResult r = dir.run(input + "b\nquit\n");
    EXPECT_EQ(r.status, 0);
    // A setup line is expected to print nothing but a prompt, and only one is counted, so setup
    // must be empty or a single line ending in a line feed.
    const std::string setup_prompts = c.setup.empty() ? "" : PROMPT;
    EXPECT_EQ(r.out, BANNER + PROMPT + setup_prompts + FORCED_ON + PROMPT + prompts +
                         board_diagram(c.ranks, c.halfmove, c.game_ply, c.white_to_move) + PROMPT + CONSOLE_END);
}

// The last case starts from a halfmove count of 11: the two castlings raise it to 13, d2d4 sets it
// to 0 and the en-passant capture keeps it there. Its game ply is 4, since plies count from the
// position set up and not from the FEN's move number 30.
INSTANTIATE_TEST_SUITE_P(
    Positions, BoardDisplay,
    ::testing::Values(
        BoardCase{"StartPosition", "", "",
                  {"rnbqkbnr", "pppppppp", "........", "........", "........", "........", "PPPPPPPP", "RNBQKBNR"},
                  0, 0, true},
        BoardCase{"TwoPawnMoves", "", "e2e4 e7e5",
                  {"rnbqkbnr", "pppp.ppp", "........", "....p...", "....P...", "........", "PPPP.PPP", "RNBQKBNR"},
                  0, 2, true},
        BoardCase{"KnightMovesCount", "", "g1f3 b8c6",
                  {"r.bqkbnr", "pppppppp", "..n.....", "........", "........", ".....N..", "PPPPPPPP", "RNBQKB.R"},
                  2, 2, true},
        BoardCase{"PawnMoveResetsTheCounter", "", "g1f3 b8c6 e2e4",
                  {"r.bqkbnr", "pppppppp", "..n.....", "........", "....P...", ".....N..", "PPPP.PPP", "RNBQKB.R"},
                  0, 3, false},
        BoardCase{"CaptureResetsTheCounter", "", "g1f3 b8c6 f3e5 c6e5",
                  {"r.bqkbnr", "pppppppp", "........", "....n...", "........", "........", "PPPPPPPP", "RNBQKB.R"},
                  0, 4, true},
        // Castling rights and the en-passant square are not drawn.
        BoardCase{"OnlyPiecesAreShown", "position fen rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3\n",
                  "",
                  {"rnbqkbnr", "ppp.pppp", "........", "...pP...", "........", "........", "PPPP.PPP", "RNBQKBNR"},
                  0, 0, true},
        BoardCase{"CastlingAndEnPassant", "position fen r3k2r/8/8/8/4p3/8/3P4/R3K2R w KQkq - 11 30\n",
                  "e1g1 e8c8 d2d4 e4d3",
                  {"..kr...r", "........", "........", "........", "........", "...p....", "........", "R....RK."},
                  0, 4, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
