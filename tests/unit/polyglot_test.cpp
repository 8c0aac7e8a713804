// Polyglot books: the format's keys, its moves and its entries.
#include <string>
#include <vector>

#include "book/polyglot.h"
#include "rules_support.h"

namespace {

using PolyglotTest = RulesTest;

// The format's published test keys, with the moves that reach them.
struct KeyCase {
    std::vector<const char*> moves;
    uint64_t key;
};

const KeyCase PUBLISHED_KEYS[] = {
    {{}, 0x463b96181691fc9cull},
    {{"e2e4"}, 0x823c9b50fd114196ull},
    {{"e2e4", "d7d5"}, 0x0756b94461c50fb0ull},
    {{"e2e4", "d7d5", "e4e5"}, 0x662fafb965db29d4ull},
    {{"e2e4", "d7d5", "e4e5", "f7f5"}, 0x22a48b5a8e47ff78ull},
    {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2"}, 0x652a607ca3f242c1ull},
    {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2", "e8f7"}, 0x00fdd303c946bdd9ull},
    {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4"}, 0x3c8123ea7b067637ull},
    {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4", "b4c3", "a1a3"}, 0x5c3f9b829b279560ull},
};

TEST_F(PolyglotTest, ThePublishedTestKeys) {
    for (const KeyCase& c : PUBLISHED_KEYS) {
        set_fen(START_FEN);
        play_all(c.moves);
        EXPECT_EQ(polyglot_key(), c.key) << c.moves.size() << " moves";
    }
}

// The key of a FEN does not depend on how the position came about; the
// en-passant number counts only with a pawn beside the one that moved.
TEST_F(PolyglotTest, EnPassantCountsOnlyWithAPawnToTakeWith) {
    set_fen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
    EXPECT_EQ(polyglot_key(), 0x22a48b5a8e47ff78ull);
    set_fen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3");
    const uint64_t without = polyglot_key();
    EXPECT_EQ(without ^ 0x22a48b5a8e47ff78ull, polyglot_random[772 + 5]);
    // After 1. e4 no black pawn can take on e3: no en-passant number.
    set_fen(START_FEN);
    play("e2e4");
    const uint64_t after_e4 = polyglot_key();
    set_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(polyglot_key(), after_e4);
}

// Every legal move of these positions goes into the format's move and back.
TEST_F(PolyglotTest, EveryLegalMoveReadsBack) {
    const char* fens[] = {
        START_FEN,
        "r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1",
        "r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R b KQkq - 0 1",
        "4k3/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQ d6 0 1",
        "r3k2r/1P4P1/8/8/3Pp3/8/1p4p1/4K3 b kq d3 0 1",
    };
    for (const char* fen : fens) {
        set_fen(fen);
        MoveList list;
        const int n = generate_moves(list, false);
        for (int i = 1; i <= n; ++i) {
            if (!legal(text_of(list[i]).c_str())) continue;
            Move back;
            const uint16_t move = polyglot_move(list[i]);
            ASSERT_TRUE(polyglot_legal_move(move, back)) << fen << " " << text_of(list[i]);
            EXPECT_EQ(back.code, list[i].code) << fen << " " << text_of(list[i]);
        }
    }
}

// The fields of the format's move: to file, to rank, from file, from rank,
// promotion, three bits each from bit 0 up.
uint16_t format_move(const char* text, int promotion = 0) {
    return static_cast<uint16_t>((text[2] - 'a') | (text[3] - '1') << 3 | (text[0] - 'a') << 6 |
                                 (text[1] - '1') << 9 | promotion << 12);
}

TEST_F(PolyglotTest, CastlingIsTheKingTakingItsRook) {
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    struct Castling { const char* engine; const char* book; } castlings[] = {{"e1g1", "e1h1"}, {"e1c1", "e1a1"}};
    for (const auto& c : castlings) {
        EXPECT_EQ(polyglot_move(generated(c.engine)), format_move(c.book)) << c.engine;
        Move m;
        ASSERT_TRUE(polyglot_legal_move(format_move(c.book), m)) << c.book;
        EXPECT_EQ(text_of(m), c.engine);
    }
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    Move m;
    ASSERT_TRUE(polyglot_legal_move(format_move("e8h8"), m));
    EXPECT_EQ(text_of(m), "e8g8");
    ASSERT_TRUE(polyglot_legal_move(format_move("e8a8"), m));
    EXPECT_EQ(text_of(m), "e8c8");
    // Without the right the king's move onto its rook is no castling.
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1");
    EXPECT_FALSE(polyglot_legal_move(format_move("e1h1"), m));
}

TEST_F(PolyglotTest, PromotionsByThePieceBits) {
    set_fen("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    const char* pieces = "nbrq";
    for (int p = 1; p <= 4; ++p) {
        Move m;
        ASSERT_TRUE(polyglot_legal_move(format_move("b7b8", p), m)) << p;
        EXPECT_EQ(text_of(m), std::string("b7b8") + pieces[p - 1]);
        EXPECT_EQ(polyglot_move(m), format_move("b7b8", p));
    }
}

// Moves that no legal move of the position fits: passed over.
TEST_F(PolyglotTest, ImpossibleMovesAreRefused) {
    set_fen("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    const uint16_t refused[] = {
        format_move("b7b8"),             // a promotion without its piece
        format_move("b7b8", 5),          // no piece has the number 5
        format_move("b7b8", 7),
        format_move("e1e2", 4),          // a king move with a promotion
        format_move("e1e3"),             // no such king move
        format_move("e8e7"),             // the other side's king
        static_cast<uint16_t>(format_move("e1e2") | 0x8000),  // the unused top bit
        0,                               // a1a1
    };
    for (uint16_t move : refused) {
        Move m;
        EXPECT_FALSE(polyglot_legal_move(move, m)) << std::hex << move;
    }
}

TEST_F(PolyglotTest, EntriesAreBigEndian) {
    const PolyglotEntry entry{0x0102030405060708ull, 0x090a, 0x0b0c, 0x0d0e0f10};
    unsigned char bytes[POLYGLOT_ENTRY_SIZE];
    encode_entry(entry, bytes);
    for (int i = 0; i < POLYGLOT_ENTRY_SIZE; ++i) EXPECT_EQ(bytes[i], i + 1) << i;
    const PolyglotEntry back = decode_entry(bytes);
    EXPECT_EQ(back.key, entry.key);
    EXPECT_EQ(back.move, entry.move);
    EXPECT_EQ(back.weight, entry.weight);
    EXPECT_EQ(back.learn, entry.learn);
}

}  // namespace
