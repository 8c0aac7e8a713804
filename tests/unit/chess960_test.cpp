// Chess960: the numbered start positions, the castling fields of FEN read
// and written, the castling keys, the castling moves generated, named and
// judged for any files of king and rooks, and perft counts of Stockfish.
#include <set>
#include <string>

#include "movegen/san.h"
#include "rules_support.h"

namespace {

std::string fen_of_number(int n) {
    char fen[96] = "";
    EXPECT_TRUE(chess960_start_fen(n, fen, sizeof fen)) << n;
    return fen;
}

std::string written_fen() {
    char fen[128] = "";
    EXPECT_TRUE(write_fen(fen, sizeof fen));
    return fen;
}

// The castling field of the FEN the engine writes.
std::string written_castling() {
    const std::string fen = written_fen();
    size_t at = 0;
    for (int blanks = 0; blanks < 2; ++blanks) at = fen.find(' ', at) + 1;
    return fen.substr(at, fen.find(' ', at) - at);
}

// The legal move of the side to move with this text, or a record with code 0.
Move legal_move(const char* text) {
    int code = 0;
    Move m{};
    if (!parse_move(text, code) || !find_legal_move(code, m)) return Move{};
    return m;
}

}  // namespace

using Chess960Test = Chess960RulesTest;

TEST(Chess960Numbering, KnownNumbersAndEveryPositionOnce) {
    EXPECT_EQ(fen_of_number(518), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1");
    EXPECT_EQ(fen_of_number(0), "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1");
    EXPECT_EQ(fen_of_number(959), "rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w CAca - 0 1");
    EXPECT_EQ(fen_of_number(252), "nbrkqnbr/pppppppp/8/8/8/8/PPPPPPPP/NBRKQNBR w HChc - 0 1");
    std::set<std::string> ranks;
    for (int n = 0; n < 960; ++n) {
        const std::string fen = fen_of_number(n);
        const std::string white = fen.substr(35, 8);
        ranks.insert(white);
        // Bishops on squares of both colours, the king between the rooks,
        // black's rank the mirror of white's.
        const size_t b1 = white.find('B'), b2 = white.rfind('B');
        EXPECT_NE(b1 % 2, b2 % 2) << fen;
        const size_t r1 = white.find('R'), r2 = white.rfind('R'), k = white.find('K');
        EXPECT_TRUE(r1 < k && k < r2) << fen;
        std::string black = white;
        for (char& ch : black) ch = static_cast<char>(ch - 'A' + 'a');
        EXPECT_EQ(fen.substr(0, 8), black) << fen;
    }
    EXPECT_EQ(ranks.size(), 960u);
    char small[20];
    EXPECT_FALSE(chess960_start_fen(-1, small, sizeof small));
    EXPECT_FALSE(chess960_start_fen(960, small, sizeof small));
    EXPECT_FALSE(chess960_start_fen(518, small, sizeof small));  // no room for the FEN
}

TEST_F(Chess960Test, CastlingFieldsReadAndWritten) {
    struct Case {
        const char* fen;
        int status;
        const char* rooks;    // the rook square of each right present, in right order
        const char* written;  // Shredder-FEN
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 15, "h1a1h8a8", "HAha"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", 15, "h1a1h8a8", "HAha"},
        // X-FEN: K is the outermost rook, a file letter an inner one.
        {"4k3/8/8/8/8/8/8/4K1RR w K - 0 1", WHITE_SHORT, "h1", "H"},
        {"4k3/8/8/8/8/8/8/4K1RR w G - 0 1", WHITE_SHORT, "g1", "G"},
        {"r4k1r/8/8/8/8/8/8/1RK3R1 w GBha - 0 1", 15, "g1b1h8a8", "GBha"},
        {"r4k1r/8/8/8/8/8/8/1RK3R1 w ahBG - 0 1", 15, "g1b1h8a8", "GBha"},
        {"r4k1r/8/8/8/8/8/8/1RK3R1 w KQkq - 0 1", 15, "g1b1h8a8", "GBha"},
        // A letter without its rook, a king off its first rank, a rook of
        // the other side, a second letter for a side: passed over.
        {"4k3/8/8/8/8/8/8/4K2R w A - 0 1", 0, "", "-"},
        {"4k3/8/8/8/8/8/4K3/R6R w HA - 0 1", 0, "", "-"},
        {"4k3/8/8/8/8/8/8/r3K2R w HA - 0 1", WHITE_SHORT, "h1", "H"},
        {"4k3/8/8/8/8/8/8/4K1RR w GH - 0 1", WHITE_SHORT, "g1", "G"},
        {"4k3/8/8/8/8/8/8/4K1RR w - - 0 1", 0, "", "-"},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(pos.castle_status[0], c.status) << c.fen;
        std::string rooks;
        for (int i = 0; i < 4; ++i)
            if ((c.status >> i & 1) != 0)
                rooks += std::string{static_cast<char>('a' + square_file[castle_rook_square[i]] - 1),
                                     static_cast<char>('0' + square_rank[castle_rook_square[i]])};
        EXPECT_EQ(rooks, c.rooks) << c.fen;
        EXPECT_EQ(written_castling(), c.written) << c.fen;
        // What is written reads back to the same position and hash.
        const uint64_t hash = pos.h_position;
        const std::string fen = written_fen();
        set_fen(fen.c_str());
        EXPECT_EQ(pos.h_position, hash) << fen;
        EXPECT_EQ(pos.castle_status[0], c.status) << fen;
    }
}

// Without Chess960 the field is read and written as it always was.
TEST_F(RulesTest, StandardChessKeepsItsCastlingField) {
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1");
    EXPECT_EQ(pos.castle_status[0], 0);
    set_fen("r4k1r/8/8/8/8/8/8/1RK3R1 w KQkq - 0 1");
    EXPECT_EQ(pos.castle_status[0], 0);
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1");
    EXPECT_EQ(pos.castle_status[0], WHITE_SHORT | BLACK_LONG);
    char fen[128];
    ASSERT_TRUE(write_fen(fen, sizeof fen));
    EXPECT_STREQ(fen, "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1");
    EXPECT_EQ(text_of(generated("e1g1")), "e1g1");
}

TEST_F(Chess960Test, CastlingKeysFollowTheRookFiles) {
    // Standard positions hash as in standard chess.
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const uint64_t chess960_hash = pos.h_position;
    set_chess960(false);
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_EQ(pos.h_position, chess960_hash);
    set_chess960(true);
    // The same board with the right on the inner or the outer rook.
    set_fen("4k3/8/8/8/8/8/8/4K1RR w G - 0 1");
    const uint64_t inner = pos.h_position;
    set_fen("4k3/8/8/8/8/8/8/4K1RR w H - 0 1");
    const uint64_t outer = pos.h_position;
    EXPECT_NE(inner, outer);
    // Once the right is gone the two positions are one.
    play("e1d1");
    play("e8d8");
    play("d1e1");
    const uint64_t outer_after = pos.h_position;
    EXPECT_EQ(outer_after, hash_position());
    set_fen("4k3/8/8/8/8/8/8/4K1RR w G - 0 1");
    play("e1d1");
    play("e8d8");
    play("d1e1");
    EXPECT_EQ(pos.h_position, outer_after);
}

// King on f1, rook on h1: the king's step to g1 and the castling that puts
// it there are two moves, told apart by their text and their SAN.
TEST_F(Chess960Test, CastlingIsTheKingTakingItsRook) {
    set_fen("4k3/8/8/8/8/8/8/5K1R w H - 0 1");
    const Move step = legal_move("f1g1");
    const Move castling = legal_move("f1h1");
    EXPECT_EQ(step.kind, NORMAL);
    EXPECT_EQ(castling.kind, CASTLE_SHORT);
    EXPECT_EQ(castling.to, sq("g1"));
    EXPECT_NE(step.code, castling.code);
    EXPECT_EQ(text_of(castling), "f1h1");
    char san[SAN_SIZE];
    move_to_san(castling, san);
    EXPECT_STREQ(san, "O-O");
    move_to_san(step, san);
    EXPECT_STREQ(san, "Kg1");
    SanMove typed;
    MoveList found;
    ASSERT_TRUE(read_san("O-O", SanText::LINE, typed));
    ASSERT_EQ(san_matches(typed, found), 1);
    EXPECT_EQ(found[1].code, castling.code);
    ASSERT_TRUE(read_san("Kg1", SanText::LINE, typed));
    ASSERT_EQ(san_matches(typed, found), 1);
    EXPECT_EQ(found[1].code, step.code);
    // With the setting switched off, a castling from other than the
    // standard squares keeps the rook's square in its text and code: the
    // king's target would name the king's step too.
    set_chess960(false);
    const Move castling_off = legal_move("f1h1");
    EXPECT_EQ(castling_off.kind, CASTLE_SHORT);
    EXPECT_EQ(text_of(castling_off), "f1h1");
    EXPECT_EQ(legal_move("f1g1").kind, NORMAL);
    EXPECT_NE(castling_off.code, step.code);
}

// The king must not be in check, cross an attacked square or end in check;
// which squares a rook or queen attacks along the first rank depends on
// where the castling king and rook stand, before the move and after it.
TEST_F(Chess960Test, CastlingLegalityForAnyFiles) {
    struct Case {
        const char* fen;
        const char* castling;
        bool legal;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/6KR w H - 0 1", "g1h1", true},
        {"4k3/8/8/8/8/8/8/r5KR w H - 0 1", "g1h1", false},  // in check; the rook on f1 would screen it
        {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", true},   // king and rook change places
        {"4k3/8/8/8/8/8/8/4KR2 w F - 0 1", "e1f1", true},   // the rook stays
        {"4k3/8/8/8/8/8/8/1R1K4 w B - 0 1", "d1b1", true},
        {"4k3/8/8/8/8/8/8/qR1K4 w B - 0 1", "d1b1", false},  // c1 screened by the rook before, not after
        {"4k3/8/8/8/8/8/8/qRK5 w B - 0 1", "c1b1", false},   // the king stays, the screen goes
        {"4k3/8/8/8/8/8/8/1RK3r1 w B - 0 1", "c1b1", false},  // in check; the rook on d1 would screen it
        {"4k3/8/8/8/8/8/8/RK2r3 w A - 0 1", "b1a1", false},   // in check
        {"4k3/8/8/8/3b4/8/8/1K3R2 w F - 0 1", "b1f1", false},  // the target g1 attacked
        {"4k3/4r3/8/8/8/8/8/1KR5 w C - 0 1", "b1c1", false},   // e1 crossed under attack
        {"1kr5/8/8/8/8/8/8/4K3 b c - 0 1", "b8c8", true},
        {"1kr5/8/8/8/8/8/8/4KR2 b c - 0 1", "b8c8", false},    // f8 crossed under attack
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(legal_move(c.castling).kind != NORMAL, c.legal) << c.fen << " " << c.castling;
    }
}

// Stockfish's "go perft 4" with UCI_Chess960 on, for start positions and for
// positions built around the castlings whose squares overlap or screen.
TEST_F(Chess960Test, PerftCountsOfStockfish) {
    struct Case {
        const char* fen;
        uint64_t nodes;
    };
    const Case cases[] = {
        {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", 201143},
        {"rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w CAca - 0 1", 201143},
        {"nbrkqnbr/pppppppp/8/8/8/8/PPPPPPPP/NBRKQNBR w HChc - 0 1", 198380},
        {"4k3/8/8/8/8/8/8/6KR w H - 0 1", 5571},
        {"4k3/8/8/8/8/8/8/r5KR w H - 0 1", 12888},
        {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", 5689},
        {"4k3/8/8/8/8/8/8/4KR2 w F - 0 1", 4432},
        {"4k3/8/8/8/8/8/8/qR1K4 w B - 0 1", 34815},
        {"4k3/8/8/8/8/8/8/qRK5 w B - 0 1", 19079},
        {"4k3/8/8/8/8/8/8/4K1RR w G - 0 1", 12409},
        {"r4k1r/8/8/8/8/8/8/1RK3R1 w GBha - 0 1", 269602},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        const uint64_t hash = pos.h_position;
        EXPECT_EQ(perft(4), c.nodes) << c.fen;
        EXPECT_EQ(tree_leaves(4), c.nodes) << c.fen << " (tree)";
        EXPECT_EQ(pos.h_position, hash);
    }
}

// The search asks hash_after for the code a table slot holds, which may be
// no move of the position: any from and to square, any promotion. A king
// record with a promotion is no castling, and reads no castling table.
TEST_F(Chess960Test, HashAfterAnyTableCodeOfAKing) {
    set_fen("r4k1r/8/8/8/8/8/8/1RK3R1 w GBha - 0 1");
    for (int to = 0; to < 120; ++to)
        for (int promotion = 1; promotion < 8; ++promotion) {
            Move m{};
            m.from = static_cast<uint8_t>(sq("c1"));
            m.to = static_cast<uint8_t>(to);
            m.promotion = static_cast<uint8_t>(promotion);
            m.kind = PROMOTION;
            const uint64_t as_promotion = hash_after(m);
            m.kind = NORMAL;
            EXPECT_EQ(as_promotion, hash_after(m)) << to << " " << promotion;
        }
}
