// The FEN reader: each field, its messages, and the refused placements.
#include <algorithm>
#include <cstring>

#include "rules_support.h"

namespace {

// Reads a FEN and returns what it printed.
std::string read_fen_output(const char* fen, bool* accepted = nullptr) {
    // The reader prints its field messages to stdout, so the capture must be open before read_fen
    // runs. The flush then pushes text still buffered by C stdio into the capture before it is
    // read back.
    testing::internal::CaptureStdout();
    const bool ok = read_fen(fen);
    std::fflush(stdout);
    if (accepted) *accepted = ok;
    return testing::internal::GetCapturedStdout();
}

}  // namespace

using FenTest = RulesTest;

// No FEN is set here: the fields are those the fixture has left after loading the start position.
TEST_F(FenTest, StartPositionFields) {
    EXPECT_EQ(pos.pieces_number[WHITE], 16);
    EXPECT_EQ(pos.pieces_number[BLACK], 16);
    // Not the 32 men of the two counts above: 14 equals the men without pawns and kings, 32 - 16 -
    // 2.
    EXPECT_EQ(pos.piece_count, 14);
    // The rights add up as K 1, Q 2, k 4 and q 8, so 15 is all four. The index is the game ply,
    // which is 0 for a position just read.
    EXPECT_EQ(pos.castle_status[0], 15);
    EXPECT_EQ(pos.ep_square[0], 0);
    EXPECT_EQ(pos.halfmove, 0);
    EXPECT_EQ(pos.fullmove, 1);
    EXPECT_EQ(pos.active_color, WHITE);
    // Reading a FEN gives the computer the side that is not to move.
    EXPECT_EQ(computer_color, BLACK);
    EXPECT_EQ(pos.game_ply, 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(pos.h_position, hash_position());
    EXPECT_EQ(pos.h_position_history[0], pos.h_position);
}

TEST_F(FenTest, PositionAfterE4MatchesTheMadeMove) {
    play("e2e4");
    // Kept in a local because set_fen replaces the whole position, hash included.
    const uint64_t after_move = pos.h_position;
    set_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    // Squares are numbered 10 * (rank + 1) + file, so e3 is 10 * 4 + 5 = 45. The square is set
    // though no black pawn can capture there, just as the made move sets it; otherwise the two
    // hashes would differ.
    EXPECT_EQ(pos.ep_square[0], 45);
    EXPECT_EQ(pos.active_color, BLACK);
    EXPECT_EQ(computer_color, WHITE);
    EXPECT_EQ(pos.h_position, after_move);
}

TEST_F(FenTest, CastlingField) {
    struct Case {
        const char* field;
        int status;
    };
    // Letters count only in the order K, Q, k, q; one out of order ends the field.
    const Case cases[] = {{"KQkq", 15}, {"Kq", 9}, {"kq", 12}, {"qk", 8}, {"-", 0}, {"Qk", 6}, {"K", 1}};
    for (const Case& c : cases) {
        // Both kings and all four rooks stand at home, so no right is dropped for a missing piece
        // and the status depends on the field's letters alone.
        const std::string fen = std::string("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w ") + c.field + " - 0 1";
        set_fen(fen.c_str());
        EXPECT_EQ(pos.castle_status[0], c.status) << c.field;
    }
}

TEST_F(FenTest, CastlingRightsNeedKingAndRookAtHome) {
    // All four letters are given, but only h1 and a8 hold a rook beside a king at home, so K and q
    // survive.
    set_fen("r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1");
    EXPECT_EQ(pos.castle_status[0], WHITE_SHORT | BLACK_LONG);
    // The white king on d1 loses both white rights although a rook stands on a1; black keeps only
    // the h8 side.
    set_fen("4k2r/8/8/8/8/8/8/R2K4 w KQkq - 0 1");
    EXPECT_EQ(pos.castle_status[0], BLACK_SHORT);
}

TEST_F(FenTest, EnPassantField) {
    struct Case {
        const char* fen;
        int square;
    };
    // A square is kept when it fits the side to move, is empty and has the double-stepped pawn
    // just beyond it: d6 with a black pawn on d5 gives 10 * 7 + 4 = 74. Otherwise it becomes 0 and
    // the FEN is still read.
    const Case cases[] = {
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", 74},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 45},
        // Wrong side to move, no pawn beyond the square, square occupied.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3 0 1", 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1", 0},
        {"rnbqkbnr/pppppppp/8/8/4P3/4N3/PPPP1PPP/RNBQKB1R b KQkq e3 0 1", 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(pos.ep_square[0], c.square) << c.fen;
        // The hash must follow the square as stored, so a dropped square may not leave its key
        // behind.
        EXPECT_EQ(pos.h_position, hash_position()) << c.fen;
    }
}

TEST_F(FenTest, FieldMessagesKeepOrDefaultValues) {
    struct Case {
        const char* fen;
        const char* output;
        int side, half, full, ep;
    };
    // The previous position is black to move with clocks 7 and 30.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 12abc 40x", "", WHITE, 12, 40, 0},
        {"4k3/8/8/8/8/8/8/4K3 x - - 3 4", "\n   ERROR : Bad position (unknown color).\n", BLACK, 3, 4, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - x5 9", "\n   ERROR : Bad position (Halfmove is not a digit).", WHITE, 7, 9, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 5 y", "\n   ERROR : Bad position (Fullmove is not a digit)", WHITE, 5, 30, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - i3 5 6", "\n   ERROR : Bad position (file for ep square).", WHITE, 5, 6, 0},
        // Missing clocks are silently 0 and 1.
        {"4k3/8/8/8/8/8/8/4K3 w - -", "", WHITE, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // Set again for each case, so that a kept value can only be this position's black, 7 or
        // 30. A bad side or clock keeps the old value, a bad en-passant file gives 0, and a number
        // is read up to its first non-digit, "12abc" as 12.
        set_fen("4k3/8/8/8/8/8/8/4K3 b - - 7 30");
        bool accepted = false;
        EXPECT_EQ(read_fen_output(c.fen, &accepted), c.output) << c.fen;
        EXPECT_TRUE(accepted) << c.fen;
        EXPECT_EQ(pos.active_color, c.side) << c.fen;
        EXPECT_EQ(pos.halfmove, c.half) << c.fen;
        EXPECT_EQ(pos.fullmove, c.full) << c.fen;
        EXPECT_EQ(pos.ep_square[0], c.ep) << c.fen;
    }
}

TEST_F(FenTest, UnknownPlacementLetterLeavesSquareOffBoard) {
    // The letter still takes up one square: a1 rook, b1 and c1 empty, d1 unknown, e1 king, three
    // empty, eight in all. Nothing is printed for it.
    EXPECT_EQ(read_fen_output("4k3/8/8/8/8/8/8/R2xK3 w - - 0 1"), "");
    EXPECT_EQ(pos.board[sq("d1")], OFF_BOARD);
    // The square acts as a wall: the rook gets as far as c1, and neither rook nor king may enter
    // d1.
    const auto moves = generated_texts(false);
    EXPECT_NE(std::find(moves.begin(), moves.end(), "a1c1"), moves.end());
    EXPECT_EQ(std::find(moves.begin(), moves.end(), "a1d1"), moves.end());
    EXPECT_EQ(std::find(moves.begin(), moves.end(), "e1d1"), moves.end());
}

TEST_F(FenTest, RankOverflowReportsAndStaysOnTheBoard) {
    // Rank 7 is complete after "8"; the second "8" is not a slash.
    bool accepted = false;
    EXPECT_EQ(read_fen_output("4k3/88/8/8/8/8/8/4K3 w - - 0 1", &accepted), "\n   ERROR : Bad position (rank).\n");
    EXPECT_TRUE(accepted);
    // Squares of rank 0 are the frame around the board. After the slash has taken a6, the "8"
    // finds only seven squares left on rank 6 and must not write past h6 into the frame.
    for (int s = 0; s < 120; ++s) {
        if (square_rank[s] == 0) {
            EXPECT_EQ(pos.board[s], OFF_BOARD) << s;
        }
    }
    // The skipped character leaves rank 6 to begin with the slash, an
    // unknown letter for a6.
    EXPECT_EQ(pos.board[sq("a6")], OFF_BOARD);
    EXPECT_EQ(pos.board[sq("h6")], EMPTY);
    // The ranks after the faulty one are still read into their own places.
    EXPECT_EQ(pos.king_square[WHITE], sq("e1"));
    EXPECT_EQ(pos.king_square[BLACK], sq("e8"));
}

TEST_F(FenTest, RefusedPlacementsKeepThePreviousPosition) {
    struct Case {
        const char* fen;
        const char* output;  // the messages of single fields, printed by the reader
        const char* refusal;  // why it refused, reported by the caller
    };
    const Case cases[] = {
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "", "Bad position (kings)."},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "", "Bad position (kings)."},
        {"4k3/8/8/8/8/P7/PPPPPPPP/PPPPKPPP w - - 0 1", "", "Bad position (too many pieces)."},
        {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", "", "Bad position (side not to move in check)."},
        {"rnbqkbnr pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "\n   ERROR : Bad position (rank).\n\n   ERROR : Bad position (unknown color).\n"
         "\n   ERROR : Bad position (file for ep square).\n   ERROR : Bad position (Halfmove is not a digit).",
         "Bad position (kings)."},
    };
    for (const Case& c : cases) {
        // The rook move makes the old position differ from any freshly read one: ply 1, black to
        // move, halfmove 3 + 1 = 4, and the Q right gone at ply 1. A refused text that changed
        // part of it would show below.
        set_fen("4k3/8/8/8/8/8/8/R3K3 w Q - 3 9");
        play("a1a5");
        int board_before[120];
        std::memcpy(board_before, pos.board, sizeof pos.board);
        const uint64_t hash_before = pos.h_position;
        // Starts as true so that the false expected below must come from the reader.
        bool accepted = true;
        EXPECT_EQ(read_fen_output(c.fen, &accepted), c.output) << c.fen;
        EXPECT_FALSE(accepted) << c.fen;
        ASSERT_NE(fen_refusal, nullptr) << c.fen;
        EXPECT_STREQ(fen_refusal, c.refusal) << c.fen;
        EXPECT_EQ(std::memcmp(board_before, pos.board, sizeof pos.board), 0) << c.fen;
        EXPECT_EQ(pos.h_position, hash_before) << c.fen;
        EXPECT_EQ(pos.game_ply, 1) << c.fen;
        EXPECT_EQ(pos.active_color, BLACK) << c.fen;
        EXPECT_EQ(pos.halfmove, 4) << c.fen;
        EXPECT_EQ(pos.castle_status[1], 0) << c.fen;
    }
    // An accepted text leaves no refusal behind.
    set_fen(START_FEN);
    // The loop's last case left a refusal set, so this shows that a successful read clears it.
    EXPECT_EQ(fen_refusal, nullptr);
}
