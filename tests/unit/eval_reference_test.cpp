// The evaluation against a plain reading of its rules: a walk over the board
// that builds the pawn tables afresh and scores every piece where it stands,
// with no cache and no kept sums. Both must agree at every node of short
// searches-like walks (moves made and taken back, captured pieces left as
// empty list entries), in all three phases.
#include "eval/eval.h"

#include "search_setup.h"

namespace {

// Tables as on a board, rank 8 first; read with table[8 - rank][file - 1].
using Table = int[8][8];
// Indexed by the rank as its own side sees it, so the last row is the home rank of both colours: a
// castled king on g1 or g8 reads 12.
constexpr Table king_open = {
    {-24, -24, -28, -28, -28, -28, -24, -24}, {-20, -20, -24, -24, -24, -24, -20, -20},
    {-16, -16, -20, -20, -20, -20, -16, -16}, {-12, -12, -16, -16, -16, -16, -12, -12},
    {-8, -8, -12, -12, -12, -12, -8, -8},     {-4, -4, -8, -8, -8, -8, -4, -4},
    {-2, -2, -4, -4, -4, -4, -2, -2},         {4, 12, 6, 0, 0, 8, 12, 4},
};
// The rows mirror from top to bottom, as in the bishop and knight tables, so these three are read
// with the plain board rank for both colours.
constexpr Table king_end = {
    {-8, -4, -2, 0, 0, -2, -4, -8}, {-4, 0, 2, 2, 2, 2, 0, -4}, {-2, 2, 8, 8, 8, 8, 2, -2},
    {0, 2, 8, 12, 12, 8, 2, 0},     {0, 2, 8, 12, 12, 8, 2, 0}, {-2, 2, 8, 8, 8, 8, 2, -2},
    {-4, 0, 2, 2, 2, 2, 0, -4},     {-8, -4, -2, 0, 0, -2, -4, -8},
};
constexpr Table bishop_t = {
    {-8, -4, -4, -4, -4, -4, -4, -8}, {-4, 8, 4, 6, 6, 4, 8, -4}, {-4, 4, 4, 8, 8, 4, 4, -4},
    {-4, 4, 8, 2, 2, 8, 2, -4},       {-4, 4, 8, 2, 2, 8, 2, -4}, {-4, 4, 4, 8, 8, 4, 4, -4},
    {-4, 8, 4, 6, 6, 4, 8, -4},       {-8, -4, -4, -4, -4, -4, -4, -8},
};
constexpr Table knight_t = {
    {-8, -4, -4, -4, -4, -4, -4, -8}, {-4, 0, 0, 2, 2, 0, 0, -4}, {-4, 0, 4, 4, 4, 4, 0, -4},
    {-4, 0, 4, 8, 8, 4, 0, -4},       {-4, 0, 4, 8, 8, 4, 0, -4}, {-4, 0, 4, 4, 4, 4, 0, -4},
    {-4, 0, 0, 2, 2, 0, 0, -4},       {-8, -4, -4, -4, -4, -4, -4, -8},
};
constexpr Table pawn_t = {
    {0, 0, 0, 0, 0, 0, 0, 0},   {5, 10, 15, 20, 20, 15, 10, 5}, {4, 8, 12, 16, 16, 12, 8, 4},
    {3, 6, 9, 12, 12, 9, 6, 3}, {2, 4, 6, 8, 8, 6, 4, 2},       {1, 2, 3, 4, 4, 3, 2, 1},
    {0, 0, 0, -4, -4, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
};
int read(const Table& t, int file, int rank) { return t[8 - rank][file - 1]; }

// This and the weights below are indexed by game phase: opening, middle game, end game.
constexpr int backward_w[3] = {-2, -4, -6};
constexpr int isolated_w[3] = {-2, -4, -6};
constexpr int doubled_w[3] = {-1, -2, -4};
constexpr int passed_f[3] = {2, 4, 6};
constexpr int supported_w[3] = {4, 8, 12};
constexpr int seventh_w[3] = {4, 8, 12};
// The end-game zeros here and in the next three arrays are not read, because king() returns before
// it reaches them in that phase.
constexpr int castled_w[3] = {16, 24, 0};
constexpr int cannot_castle_w[3] = {-4, -8, 0};
constexpr int shield_distance_w[3] = {-4, -8, 0};
constexpr int shield_missing_w[3] = {-8, -16, 0};

// Call total() before side(): it fills the pawn tables and sets the phase that side() and its
// helpers read. Files 0 and 9 are permanently empty border files, so f - 1 and f + 1 need no edge
// check.
struct Reference {
    int count[2][10] = {};
    int rear[2][10] = {};
    int phase = 0;

    int rel(int c, int rank) const { return relative_rank[c][rank]; }

    // The order of the tests matters: fewer than five pieces means the end game even for a side
    // that has castled or kept its rights.
    int phase_of(int c) const {
        if (pos.piece_count < 5) return END_GAME;
        const int s = pos.castle_status[pos.game_ply];
        if ((s & castled_mask[c]) != 0) return MIDDLE_GAME;
        int left = 0;
        // Counts b to g on the home rank, king and queen squares included.
        for (int f = 2; f <= 7; ++f) left += pos.moved[square_of(f, relative_rank[c][1])] != 0;
        if ((s & castle_keep_mask[c]) == 0 && left >= 3) return MIDDLE_GAME;
        return pos.game_ply > 20 ? MIDDLE_GAME : OPENING;
    }

    void build_tables() {
        for (int f = 0; f < 10; ++f) {
            count[BLACK][f] = count[WHITE][f] = 0;
            // A file without pawns gets relative rank 7 for its owner. The neighbour tests then
            // see no pawn behind, and the opponent's passed-pawn test sees rank 2, which blocks
            // nothing from rank 2 upwards.
            rear[BLACK][f] = 2;
            rear[WHITE][f] = 7;
        }
        for (int r = 1; r <= 8; ++r)
            for (int f = 1; f <= 8; ++f) {
                const int p = pos.board[square_of(f, r)];
                if (p == EMPTY || p == OFF_BOARD || type_of(p) != PAWN) continue;
                const int c = color_of(p);
                ++count[c][f];
                // Keeps the pawn nearest its own home rank: white pawns on c2 and c4 leave 2,
                // black pawns on c7 and c5 leave 7.
                if (rel(c, r) < rel(c, rear[c][f])) rear[c][f] = r;
            }
    }

    int pawn(int c, int f, int r) const {
        const int o = c ^ 1;
        const int rr = rel(c, r);
        const int value = read(pawn_t, f, rr);
        int sum = 100 + value;
        // Strictly behind the rear pawn of both neighbouring files. Empty files stand at 7, so a
        // pawn on its seventh rank is neither backward nor isolated, even when alone.
        const bool backward = rr < rel(c, rear[c][f + 1]) && rr < rel(c, rear[c][f - 1]);
        const bool isolated = backward && count[c][f + 1] == 0 && count[c][f - 1] == 0;
        if (backward && !(phase == OPENING && rr == 2)) sum += backward_w[phase];
        if (isolated) sum += isolated_w[phase];
        if (count[o][f] == 0) sum -= (backward ? 4 : 0) + (isolated ? 8 : 0);
        // Each pawn on the file pays, so in the end game two pawns cost 2 x -4 = -8 and three cost
        // 3 x -8 = -24.
        if (count[c][f] > 1) sum += (count[c][f] - 1) * doubled_w[phase];
        // An enemy pawn level on a neighbouring file does not stop a passed pawn: white e5 against
        // black d5 gives 5 >= 5.
        if (count[o][f] == 0 && rr >= rel(c, rear[o][f - 1]) && rr >= rel(c, rear[o][f + 1])) {
            // The table value may be negative: a passed pawn on d2 in the end game adds 6 x -4 =
            // -24.
            sum += passed_f[phase] * value;
            const int own = rel(c, rear[c][f]);
            // Compares the rear pawns of the files, not this pawn. An empty neighbour cannot
            // match, since 7 would need a rear rank of 8 and the table stops at 7.
            if (!isolated && (own - rel(c, rear[c][f + 1]) == 1 || own - rel(c, rear[c][f - 1]) == 1))
                sum += supported_w[phase];
        }
        return sum;
    }

    int king(int c, int f, int r) const {
        if (phase == END_GAME) return read(king_end, f, r);
        const int rr = rel(c, r);
        int sum = read(king_open, f, rr);
        const int s = pos.castle_status[pos.game_ply];
        if ((s & castled_mask[c]) != 0)
            sum += castled_w[phase];
        else if ((s & castle_keep_mask[c]) == 0)
            sum += cannot_castle_w[phase];
        // For a king on the a- or h-file one of these is a border file, which has no pawns and so
        // costs the full missing-shield penalty.
        for (int ff : {f, f + 1, f - 1}) {
            const int q = rel(c, rear[c][ff]);
            // A pawn level with or behind the king counts as missing. Distance has no cap: for a
            // king on g1 in the middle game, g3 costs 8, g5 costs 24 and no pawn 16.
            sum += count[c][ff] > 0 && q > rr ? (q - rr - 1) * shield_distance_w[phase] : shield_missing_w[phase];
        }
        return sum;
    }

    int side(int c) const {
        int sum = 0;
        for (int r = 1; r <= 8; ++r)
            for (int f = 1; f <= 8; ++f) {
                const int p = pos.board[square_of(f, r)];
                if (p == EMPTY || p == OFF_BOARD || color_of(p) != c) continue;
                switch (type_of(p)) {
                    case PAWN: sum += pawn(c, f, r); break;
                    case KNIGHT: sum += 300 + read(knight_t, f, r); break;
                    case BISHOP: sum += 300 + read(bishop_t, f, r); break;
                    case ROOK:
                        sum += 500;
                        if (rel(c, r) == 7) sum += seventh_w[phase];
                        if (count[c][f] == 0) sum += count[c ^ 1][f] == 0 ? 8 : 4;
                        break;
                    case QUEEN:
                        sum += 900;
                        // Charged for each queen on the board, wherever it stands, once the d-file
                        // home square has been left.
                        if (phase == OPENING && pos.moved[square_of(4, rel(c, 1))] != 0) {
                            bool minor_home = false;
                            for (int file : {2, 3, 6, 7}) minor_home |= pos.moved[square_of(file, rel(c, 1))] == 0;
                            if (minor_home) sum -= 8;
                        }
                        break;
                    case KING: sum += king(c, f, r); break;
                    default: break;
                }
            }
        if (phase == OPENING)
            for (int file : {4, 5}) {
                const int in_front = pos.board[square_of(file, rel(c, 3))];
                // Any own piece or pawn in front counts, an enemy one does not. With both centre
                // pawns blocked the side loses 32.
                if (pos.moved[square_of(file, rel(c, 2))] == 0 && in_front != EMPTY && color_of(in_front) == c)
                    sum -= 16;
            }
        return sum;
    }

    int total() {
        build_tables();
        // The side to move sets the phase for both sides, so the same board can score differently
        // when the turn passes.
        phase = phase_of(pos.active_color);
        int v = side(pos.active_color) - side(pos.active_color ^ 1);
        // Applies only after a piece has gone since the root. Scores from 150 to 200 stay as they
        // are: 201 becomes 217, 149 becomes 141.
        if (phase == END_GAME && pos.piece_count < pos.start_piece_count) {
            if (v > 200) v += 16;
            if (v < 150) v -= 8;
        }
        return v;  // the clocks are 0 in these walks: no repetition penalty
    }
};

// Compares at this node, then walks every legal move to the given depth.
void compare_walk(int depth, int& nodes_compared) {
    // Built anew at each node, so nothing carries over from a sibling move.
    Reference ref;
    const int expected = ref.total();
    ASSERT_EQ(evaluate(), expected) << "at game ply " << pos.game_ply;
    ASSERT_EQ(pos.game_phase, ref.phase);
    ASSERT_EQ(evaluate_side(WHITE), ref.side(WHITE));
    ASSERT_EQ(evaluate_side(BLACK), ref.side(BLACK));
    ++nodes_compared;
    if (depth == 0) return;
    MoveList list;
    const int n = generate_moves(list, false);
    // The list is filled from index 1, so n itself is a valid index.
    for (int i = 1; i <= n; ++i) {
        make_move(list[i]);
        ++pos.search_ply;
        // Legality is tested with the move already on the board; an illegal move is taken back
        // without being compared.
        if (move_is_legal(list[i])) compare_walk(depth - 1, nodes_compared);
        --pos.search_ply;
        unmake_move(list[i]);
        // A failed ASSERT leaves only its own call, so each level has to stop here. This comes
        // after the move is taken back, so the board is restored on the way out.
        if (testing::Test::HasFatalFailure()) return;
    }
}

struct WalkCase {
    const char* name;
    const char* fen;
    int depth;
};

const WalkCase walk_cases[] = {
    {"Start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3},
    {"QuietMiddleGame", "r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 11", 2},
    {"Tactical", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
    {"RookEndGame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
    {"PromotionsAndChecks", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
    // Few pieces: the walk crosses from the middle game into the end game.
    {"TradesIntoTheEndGame", "r3k3/1p3p2/p1n1b3/3p4/3P4/P1N1B3/1P3P2/R3K3 w Qq - 0 30", 3},
    // A set-up may hold pawns on their first and last ranks. A pawn on its
    // last rank counts as on rank 7 for the rear pawn rank, here in the king
    // shield of the castled white king (g8) and of the black king (g1).
    {"LastRankPawnInTheKingShield", "rnbqk1P1/pppppppp/8/8/8/8/PPPPPP1P/RNBQ1RK1 w q - 0 1", 2},
    {"LastRankPawnInTheBlackKingShield", "rnbq1rk1/pppppp1p/8/8/8/8/PPPPPPPP/RNBQK1p1 b Q - 0 1", 2},
    {"PawnsOnFirstAndLastRanks", "2p1k1P1/p1p2ppp/8/8/8/8/PP3PPP/3PK1p1 w - - 0 12", 3},
    {"PawnsOnFirstAndLastRanksEndGame", "P3k2p/6P1/8/8/8/8/1p6/p3K2P b - - 0 40", 4},
    // Promoted pieces: more queens, rooks and knights than a side starts with.
    {"PromotedPieces", "1nnnk3/1q1q1ppp/8/8/8/8/QQQ2PPP/RR2K2R w K - 0 30", 2},
    {"PromotionsOfFourPawns", "7k/PPPP4/8/8/8/8/4pppp/K7 w - - 0 1", 3},
};

class EvaluationAgainstReference : public testing::TestWithParam<WalkCase> {};

TEST_P(EvaluationAgainstReference, EveryNodeOfTheWalk) {
    const WalkCase& c = GetParam();
    load_position(c.fen);
    // Makes the set-up the root of the trading rule, which then starts with the first piece
    // captured in the walk.
    pos.start_piece_count = pos.piece_count;
    int compared = 0;
    compare_walk(c.depth, compared);
    // Guards against a walk that ends early and passes with little compared. Three plies from the
    // start position give 1 + 20 + 400 + 8902 = 9323 nodes.
    EXPECT_GT(compared, 100);
}

INSTANTIATE_TEST_SUITE_P(Walks, EvaluationAgainstReference, testing::ValuesIn(walk_cases),
                         [](const testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

}  // namespace
