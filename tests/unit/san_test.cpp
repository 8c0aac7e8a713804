// Standard algebraic notation: read_san, san_matches and move_to_san.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "legality_positions.h"
#include "movegen/san.h"
#include "rules_support.h"

namespace {

struct ReadCase {
    const char* text;
    SanText kind;
    bool ok;
    SanMove san;  // checked when ok
};

constexpr SanText LINE = SanText::LINE;
constexpr SanText TOKEN = SanText::TOKEN;

// type, from-file, from-rank, target file, target rank, promotion
constexpr SanMove pawn_to(int file, int rank) { return {PAWN, 0, 0, file, rank, 0}; }
constexpr SanMove piece(int type, int from_file, int from_rank, int file, int rank) {
    return {type, from_file, from_rank, file, rank, 0};
}

// Syntax alone; white is to move, which only castling looks at.
const ReadCase READ_CASES[] = {
    {"e4", LINE, true, pawn_to(5, 4)},
    {"Nf3", LINE, true, piece(KNIGHT, 0, 0, 6, 3)},
    {"Kd1", LINE, true, piece(KING, 0, 0, 4, 1)},
    {"Qh5", LINE, true, piece(QUEEN, 0, 0, 8, 5)},
    {"Rd8", LINE, true, piece(ROOK, 0, 0, 4, 8)},
    {"Bb5", LINE, true, piece(BISHOP, 0, 0, 2, 5)},
    // Captures, with "x" or without it as the PGN reader leaves them.
    {"exd5", LINE, true, {PAWN, 5, 0, 4, 5, 0}},
    {"ed5", LINE, true, {PAWN, 5, 0, 4, 5, 0}},
    {"ed5", TOKEN, true, {PAWN, 5, 0, 4, 5, 0}},
    {"Nxe4", LINE, true, piece(KNIGHT, 0, 0, 5, 4)},
    // From-file, from-rank, from-square.
    {"Nbd2", LINE, true, piece(KNIGHT, 2, 0, 4, 2)},
    {"Nbxd2", LINE, true, piece(KNIGHT, 2, 0, 4, 2)},
    {"R1e2", LINE, true, piece(ROOK, 0, 1, 5, 2)},
    {"R1xe2", LINE, true, piece(ROOK, 0, 1, 5, 2)},
    {"N2c3", LINE, true, piece(KNIGHT, 0, 2, 3, 3)},
    {"Qh4e1", LINE, true, piece(QUEEN, 8, 4, 5, 1)},
    {"Qh4xe1", LINE, true, piece(QUEEN, 8, 4, 5, 1)},
    {"Qh4e1", TOKEN, true, piece(QUEEN, 8, 4, 5, 1)},
    {"e2e4", LINE, true, {PAWN, 5, 2, 5, 4, 0}},
    // Promotions with and without "=".
    {"e8=Q", LINE, true, {PAWN, 0, 0, 5, 8, QUEEN}},
    {"e8Q", LINE, true, {PAWN, 0, 0, 5, 8, QUEEN}},
    {"e8N", TOKEN, true, {PAWN, 0, 0, 5, 8, KNIGHT}},
    {"bxa8=R+", LINE, true, {PAWN, 2, 0, 1, 8, ROOK}},
    {"ba8B", TOKEN, true, {PAWN, 2, 0, 1, 8, BISHOP}},
    {"e7e8Q", LINE, true, {PAWN, 5, 7, 5, 8, QUEEN}},
    {"e8", LINE, true, pawn_to(5, 8)},
    // Castling: a typed line names the king's home square.
    {"O-O", LINE, true, piece(KING, 5, 1, 7, 1)},
    {"O-O-O", LINE, true, piece(KING, 5, 1, 3, 1)},
    {"0-0", LINE, true, piece(KING, 5, 1, 7, 1)},
    {"0-0-0", LINE, true, piece(KING, 5, 1, 3, 1)},
    {"O-O-O+", LINE, true, piece(KING, 5, 1, 3, 1)},
    {"O-O!?", LINE, true, piece(KING, 5, 1, 7, 1)},
    {"O-O", TOKEN, true, piece(KING, 0, 0, 7, 1)},
    {"O-O-O", TOKEN, true, piece(KING, 0, 0, 3, 1)},
    {"O-O!", TOKEN, true, piece(KING, 0, 0, 7, 1)},
    {"Oxyz", TOKEN, true, piece(KING, 0, 0, 7, 1)},
    {"0-0", TOKEN, false, {}},
    {"O-O-", LINE, false, {}},
    {"O-O-O-O", LINE, false, {}},
    {"Oxyz", LINE, false, {}},
    {"O", LINE, false, {}},
    // Suffixes: one check or mate sign, then annotations.
    {"Nf3+", LINE, true, piece(KNIGHT, 0, 0, 6, 3)},
    {"Qf7#", LINE, true, piece(QUEEN, 0, 0, 6, 7)},
    {"e4!?", LINE, true, pawn_to(5, 4)},
    {"Nf3+!!", LINE, true, piece(KNIGHT, 0, 0, 6, 3)},
    {"Nf3++", LINE, false, {}},
    {"Nf3!+", LINE, false, {}},
    // A typed line is the move alone; a PGN token may carry anything after it.
    {"Nf3 ", LINE, false, {}},
    {"Nf3 ", TOKEN, true, piece(KNIGHT, 0, 0, 6, 3)},
    {"Nf3x", LINE, false, {}},
    {"Nf3e", LINE, false, {}},
    {"Nf3e", TOKEN, true, piece(KNIGHT, 0, 0, 6, 3)},
    {"e8=", LINE, false, {}},
    {"e8=K", LINE, false, {}},
    {"e8q", LINE, false, {}},
    {"e2e4x", LINE, false, {}},
    {"e2e45", LINE, false, {}},
    // No SAN at all.
    {"", LINE, false, {}},
    {"", TOKEN, false, {}},
    {"x", LINE, false, {}},
    {"N", LINE, false, {}},
    {"Nf", TOKEN, false, {}},
    {"e", LINE, false, {}},
    {"e9", LINE, false, {}},
    {"i4", LINE, false, {}},
    {"E2E4", LINE, false, {}},
    {"nf3", LINE, false, {}},
    {"Zf3", TOKEN, false, {}},
    {"help", LINE, false, {}},
    {"hello world", LINE, false, {}},
    {"1.", TOKEN, false, {}},
};

class SanRead : public RulesTest {};

TEST_F(SanRead, Table) {
    for (const ReadCase& c : READ_CASES) {
        SanMove san;
        const bool ok = read_san(c.text, c.kind, san);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"' << (c.kind == LINE ? " line" : " token");
        if (!ok || !c.ok) continue;
        EXPECT_EQ(san.type, c.san.type) << c.text;
        EXPECT_EQ(san.from_file, c.san.from_file) << c.text;
        EXPECT_EQ(san.from_rank, c.san.from_rank) << c.text;
        EXPECT_EQ(san.to_file, c.san.to_file) << c.text;
        EXPECT_EQ(san.to_rank, c.san.to_rank) << c.text;
        EXPECT_EQ(san.promotion, c.san.promotion) << c.text;
    }
}

TEST_F(SanRead, BlackCastlesOnTheEighthRank) {
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    SanMove san;
    ASSERT_TRUE(read_san("O-O", LINE, san));
    EXPECT_EQ(san.from_rank, 8);
    EXPECT_EQ(san.to_rank, 8);
    EXPECT_EQ(san.to_file, 7);
    ASSERT_TRUE(read_san("O-O-O", TOKEN, san));
    EXPECT_EQ(san.to_rank, 8);
    EXPECT_EQ(san.to_file, 3);
}

// The rules a typed line adds to what its text says; a PGN token has none.
TEST_F(SanRead, TypedLineRules) {
    const struct {
        const char* text;
        SanText kind;
        bool push_only, step_only;
    } cases[] = {
        {"e4", LINE, true, false},     {"e8=Q", LINE, true, false}, {"exd5", LINE, false, false},
        {"ed5", LINE, false, false},   {"e2e4", LINE, false, false}, {"Kd1", LINE, false, true},
        {"Kxd1+", LINE, false, true},  {"O-O", LINE, false, false}, {"O-O-O", LINE, false, false},
        {"Nf3", LINE, false, false},   {"e4", TOKEN, false, false}, {"Kg1", TOKEN, false, false},
    };
    for (const auto& c : cases) {
        SanMove san;
        ASSERT_TRUE(read_san(c.text, c.kind, san)) << c.text;
        EXPECT_EQ(san.push_only, c.push_only) << c.text;
        EXPECT_EQ(san.step_only, c.step_only) << c.text;
    }
}

// The coordinate texts of the legal moves a text fits, in alphabetical order.
std::vector<std::string> matches(const char* text, SanText kind) {
    SanMove san;
    if (!read_san(text, kind, san)) return {"<no SAN>"};
    MoveList list;
    const int n = san_matches(san, list);
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(text_of(list[i]));
    std::sort(out.begin(), out.end());
    return out;
}

struct MatchCase {
    const char* fen;
    const char* text;
    SanText kind;
    std::vector<std::string> moves;  // in alphabetical order
};

const char* const TWO_KNIGHTS = "rnbqkb1r/ppp1pppp/5n2/3p4/8/3P1N2/PPP1PPPP/RNBQKB1R w KQkq - 1 3";
const char* const THREE_QUEENS = "1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1";
const char* const CASTLING = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
// Two white pawns can take on e5; none can go there by a push.
const char* const PAWNS_ON_E5 = "4k3/8/8/4p3/3P1P2/8/8/4K3 w - - 0 1";
// After 1. Nf3 e5 2. d4 d5.
const char* const PAWN_TAKES_E5 = "rnbqkbnr/ppp2ppp/8/3pp3/3P4/5N2/PPP1PPPP/RNBQKB1R w KQkq d6 0 3";

const MatchCase MATCH_CASES[] = {
    {START_FEN, "e4", LINE, {"e2e4"}},
    {START_FEN, "Nf3", LINE, {"g1f3"}},
    {START_FEN, "Ke2", LINE, {}},
    {START_FEN, "e5", LINE, {}},
    {TWO_KNIGHTS, "Nd2", LINE, {"b1d2", "f3d2"}},
    {TWO_KNIGHTS, "Nbd2", LINE, {"b1d2"}},
    {TWO_KNIGHTS, "N1d2", LINE, {"b1d2"}},
    {TWO_KNIGHTS, "N3d2", LINE, {"f3d2"}},
    {TWO_KNIGHTS, "Nf3d2", LINE, {"f3d2"}},
    {TWO_KNIGHTS, "Ncd2", LINE, {}},
    {THREE_QUEENS, "Qe1", LINE, {"e4e1", "h1e1", "h4e1"}},
    {THREE_QUEENS, "Qhe1", LINE, {"h1e1", "h4e1"}},
    {THREE_QUEENS, "Q4e1", LINE, {"e4e1", "h4e1"}},
    {THREE_QUEENS, "Qh4e1", LINE, {"h4e1"}},
    {THREE_QUEENS, "Qee1", LINE, {"e4e1"}},
    {THREE_QUEENS, "Q1e1", LINE, {"h1e1"}},
    // En passant, and a capture that is no capture: "x" is not checked.
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", LINE, {"e5d6"}},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e6", LINE, {"e5e6"}},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exe6", LINE, {"e5e6"}},
    // Promotions name their piece; the bare target square fits none.
    {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8=Q", LINE, {"a7a8q"}},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8N", LINE, {"a7a8n"}},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "axb8=R+", LINE, {"a7b8r"}},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8", LINE, {}},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "Na8", LINE, {}},
    {CASTLING, "O-O", LINE, {"e1g1"}},
    {CASTLING, "O-O-O", LINE, {"e1c1"}},
    {CASTLING, "0-0", LINE, {"e1g1"}},
    {CASTLING, "O-O-O", TOKEN, {"e1c1"}},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", LINE, {"e8g8"}},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "0-0-0", LINE, {"e8c8"}},
    // Castling through an attacked square is not a move.
    {"r3k2r/8/8/8/8/8/6b1/R3K2R w KQkq - 0 1", "O-O", LINE, {}},
    // A typed O-O is castling only: the king of f1 does not go to g1, as
    // the PGN reader's rule (any king move to g1) would have it.
    {"4k3/8/8/8/8/8/8/5K1R w - - 0 1", "O-O", LINE, {}},
    {"4k3/8/8/8/8/8/8/5K1R w - - 0 1", "O-O", TOKEN, {"f1g1"}},
    // A pinned knight has no move.
    {"4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1", "Nf3", LINE, {}},
    // A typed pawn move without a from-file is the push along its file: it
    // never captures, en passant neither; a capture names its from-file,
    // with "x" or without it. The PGN reader keeps its own rule (any pawn
    // move to the target).
    {PAWNS_ON_E5, "e5", LINE, {}},
    {PAWNS_ON_E5, "e5", TOKEN, {"d4e5", "f4e5"}},
    {PAWNS_ON_E5, "dxe5", LINE, {"d4e5"}},
    {PAWNS_ON_E5, "de5", LINE, {"d4e5"}},
    {PAWNS_ON_E5, "fxe5", LINE, {"f4e5"}},
    {PAWNS_ON_E5, "d5", LINE, {"d4d5"}},
    {PAWN_TAKES_E5, "e5", LINE, {}},
    {PAWN_TAKES_E5, "e5", TOKEN, {"d4e5"}},
    {PAWN_TAKES_E5, "dxe5", LINE, {"d4e5"}},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "d6", LINE, {}},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "d6", TOKEN, {"e5d6"}},
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=Q", LINE, {"b7b8q"}},
    {"rn2k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "a8=Q", LINE, {}},
    // A typed king move named by its target square is a step: castling is
    // O-O or O-O-O. The PGN reader's castling tokens become such king moves.
    {CASTLING, "Kg1", LINE, {}},
    {CASTLING, "Kc1", LINE, {}},
    {CASTLING, "Kf1", LINE, {"e1f1"}},
    {CASTLING, "Kd2", LINE, {"e1d2"}},
    {CASTLING, "Kg1", TOKEN, {"e1g1"}},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "Kc8", LINE, {}},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "Kc8", TOKEN, {"e8c8"}},
};

class SanMatch : public RulesTest {};

TEST_F(SanMatch, Table) {
    for (const MatchCase& c : MATCH_CASES) {
        set_fen(c.fen);
        EXPECT_EQ(matches(c.text, c.kind), c.moves) << c.fen << "  " << c.text;
    }
}

struct WriteCase {
    const char* fen;
    const char* move;
    const char* san;
};

const WriteCase WRITE_CASES[] = {
    {START_FEN, "e2e4", "e4"},
    {START_FEN, "g1f3", "Nf3"},
    {TWO_KNIGHTS, "b1d2", "Nbd2"},
    {TWO_KNIGHTS, "f3d2", "Nfd2"},
    {TWO_KNIGHTS, "f3e5", "Ne5"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
    {THREE_QUEENS, "h4e1", "Qh4e1"},
    {THREE_QUEENS, "e4e1", "Qee1"},
    {THREE_QUEENS, "h1e1", "Q1e1"},
    // A second piece that could go there but is pinned needs no hint.
    {"4k3/8/8/8/1b6/8/3N4/4K1N1 w - - 0 1", "g1f3", "Nf3"},
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e4d5", "exd5"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", "a8=Q"},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n", "axb8=N"},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8r", "axb8=R+"},
    {CASTLING, "e1g1", "O-O"},
    {CASTLING, "e1c1", "O-O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+"},
    {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8+"},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#"},
    {"rnbqkbnr/ppppp2p/5p2/6p1/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", "d1h5", "Qh5#"},
    {"k7/8/1Q6/8/8/8/8/K7 w - - 0 1", "b6b7", "Qb7+"},
    {"7k/8/8/8/8/8/8/K5R1 w - - 0 1", "g1g7", "Rg7"},
};

// The knights of b1 and f3 both reach d2. The lists are in square order,
// so the f3 knight's move is generated last and comes first: the one the
// PGN reader takes.
TEST_F(SanMatch, TheLastGeneratedComesFirst) {
    set_fen(TWO_KNIGHTS);
    SanMove san;
    ASSERT_TRUE(read_san("Nd2", TOKEN, san));
    MoveList list;
    ASSERT_EQ(san_matches(san, list), 2);
    EXPECT_EQ(text_of(list[1]), "f3d2");
    EXPECT_EQ(text_of(list[2]), "b1d2");
}

class SanWrite : public RulesTest {};

TEST_F(SanWrite, Table) {
    for (const WriteCase& c : WRITE_CASES) {
        set_fen(c.fen);
        int code = 0;
        Move m;
        ASSERT_TRUE(parse_move(c.move, code) && find_legal_move(code, m)) << c.fen << "  " << c.move;
        char san[SAN_SIZE];
        move_to_san(m, san);
        EXPECT_STREQ(san, c.san) << c.fen << "  " << c.move;
    }
}

// Every legal move of each position is written, and the text read back as
// a typed line fits that move alone; writing leaves the position, its
// fifty-move counter included, as it was.
TEST_F(SanWrite, EveryLegalMoveReadsBackAsItself) {
    std::vector<const char*> fens = {START_FEN, TWO_KNIGHTS, THREE_QUEENS, CASTLING};
    for (const LegalityPosition& p : legality_positions) fens.push_back(p.fen);
    for (const char* fen : fens) {
        set_fen(fen);
        const uint64_t hash = pos.h_position;
        const int counter = pos.halfmove;
        MoveList list;
        const int n = generate_moves(list, false);
        for (int i = 1; i <= n; ++i) {
            make_move(list[i]);
            const bool legal = move_is_legal(list[i]);
            unmake_move(list[i]);
            if (!legal) continue;
            char san[SAN_SIZE];
            move_to_san(list[i], san);
            EXPECT_EQ(pos.h_position, hash) << fen;
            EXPECT_EQ(pos.halfmove, counter) << fen;
            EXPECT_LT(std::strlen(san), SAN_SIZE);
            EXPECT_EQ(matches(san, LINE), std::vector<std::string>{text_of(list[i])}) << fen << "  " << san;
        }
    }
}

}  // namespace
