// Cross-check of the move generator against Stockfish: random legal games
// from positions rich in castling, en passant and promotions, and at many of
// their positions our perft compared with Stockfish's "go perft", both the
// perft that makes every move and the walk of the "tree" command, which
// judges the moves of its last level without making them. All the
// positions go to one Stockfish process as one script.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "find_program.h"
#include "legality_positions.h"
#include "rules_support.h"
#include "tools/perft.h"

namespace {

std::string find_stockfish() { return find_program("stockfish"); }

char piece_letter(int p) {
    static constexpr char letters[] = " pnbrqk  PNBRQK";
    return letters[p];
}

// FEN of the current position.
std::string current_fen() {
    std::string fen;
    for (int rank = 8; rank >= 1; --rank) {
        int empty = 0;
        for (int file = 1; file <= 8; ++file) {
            const int p = pos.board[square_of(file, rank)];
            if (p == EMPTY) {
                ++empty;
                continue;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += piece_letter(p);
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (rank > 1) fen += '/';
    }
    fen += pos.active_color == WHITE ? " w " : " b ";
    const int c = pos.castle_status[pos.game_ply];
    std::string rights;
    if (c & WHITE_SHORT) rights += 'K';
    if (c & WHITE_LONG) rights += 'Q';
    if (c & BLACK_SHORT) rights += 'k';
    if (c & BLACK_LONG) rights += 'q';
    fen += rights.empty() ? "-" : rights;
    const int ep = pos.ep_square[pos.game_ply];
    fen += ' ';
    fen += ep ? std::string{static_cast<char>('a' + square_file[ep] - 1), static_cast<char>('0' + square_rank[ep])}
              : std::string("-");
    fen += " " + std::to_string(pos.halfmove) + " " + std::to_string(pos.fullmove);
    return fen;
}

// What the last level of the walks met: positions with a check, a double
// check, a pin; and moves of pinned pieces, en passant, castling, promotions.
struct LastLevel {
    int checks = 0, double_checks = 0, pins = 0;
    int pinned_moves = 0, en_passant = 0, castling = 0, promotions = 0;
};

void survey_last_level(int depth, LastLevel& seen) {
    MoveList list;
    const int n = generate_moves(list, false);
    if (depth == 1) {
        KingDanger danger;
        find_king_danger(danger);
        seen.checks += danger.checkers > 0;
        seen.double_checks += danger.checkers > 1;
        seen.pins += danger.pins > 0;
        for (int i = 1; i <= n; ++i) {
            seen.pinned_moves += (danger.pinned & square_bit[list[i].from]) != 0;
            seen.en_passant += list[i].kind == EN_PASSANT;
            seen.castling += list[i].kind == CASTLE_SHORT || list[i].kind == CASTLE_LONG;
            seen.promotions += list[i].kind == PROMOTION;
        }
        return;
    }
    for (int i = 1; i <= n; ++i) {
        make_move(list[i]);
        if (move_is_legal(list[i])) {
            ++pos.search_ply;
            survey_last_level(depth - 1, seen);
            --pos.search_ply;
        }
        unmake_move(list[i]);
    }
}

struct Sample {
    std::string fen;
    int depth;
    uint64_t nodes;
    uint64_t tree_nodes;  // the same count from the walk of the "tree" command
};

// Runs the script through one Stockfish process, in Chess960 mode when
// asked; returns its node counts in order.
std::vector<uint64_t> stockfish_counts(const std::string& program, const std::vector<Sample>& samples,
                                       bool chess960_mode = false) {
    const std::string script = (std::filesystem::temp_directory_path() /
                                ("tarvo-perft-" + std::to_string(getpid()) + ".txt"))
                                   .string();
    {
        std::ofstream out(script);
        if (chess960_mode) out << "setoption name UCI_Chess960 value true\n";
        for (const Sample& s : samples) out << "position fen " << s.fen << "\ngo perft " << s.depth << "\n";
        out << "quit\n";
    }
    std::vector<uint64_t> counts;
    const std::string command = "'" + program + "' < '" + script + "' 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        const std::string prefix = "Nodes searched:";
        while (std::fgets(line, sizeof line, pipe))
            if (std::string(line).rfind(prefix, 0) == 0) counts.push_back(std::strtoull(line + prefix.size(), nullptr, 10));
        pclose(pipe);
    }
    std::filesystem::remove(script);
    return counts;
}

}  // namespace

using StockfishCrossCheck = RulesTest;

TEST_F(StockfishCrossCheck, RandomGamesAgreeWithStockfishPerft) {
    const std::string program = find_stockfish();
    if (program.empty()) GTEST_SKIP() << "stockfish is not installed; cross-check skipped";

    const char* starts[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "r3k2r/1P4P1/8/2pP4/8/8/1p4p1/R3K2R w KQkq c6 0 1",
        "4k3/1P1p2P1/8/2P1pP2/2p1Pp2/6p1/1p1P4/4K3 w - e6 0 1",
        // Either knight's step off its rook's file checks twice.
        "3k4/4r3/8/4n3/3N4/8/3R4/4K3 w - - 0 1",
    };
    std::mt19937 rng(2024);
    std::vector<Sample> samples;
    int kinds_played[5] = {0, 0, 0, 0, 0};
    LastLevel seen;
    for (const char* fen : starts) {
        for (int game = 0; game < 8; ++game) {
            set_fen(fen);
            for (int ply = 0; ply < 40; ++ply) {
                if (ply % 3 == 0) {
                    const int depth = ply % 2 == 0 ? 3 : 2;
                    samples.push_back({current_fen(), depth, perft(depth), tree_leaves(depth)});
                    survey_last_level(depth, seen);
                }
                MoveList list;
                const int n = generate_moves(list, false);
                std::vector<Move> legal_moves, special_moves;
                for (int i = 1; i <= n; ++i) {
                    make_move(list[i]);
                    if (move_is_legal(list[i])) {
                        legal_moves.push_back(list[i]);
                        if (list[i].kind != NORMAL) special_moves.push_back(list[i]);
                    }
                    unmake_move(list[i]);
                }
                if (legal_moves.empty()) break;
                // Castling, en passant and promotions are rare among random
                // moves: when one is possible, it is played half of the time.
                const std::vector<Move>& pool = !special_moves.empty() && rng() % 2 == 0 ? special_moves : legal_moves;
                const Move& chosen = pool[rng() % pool.size()];
                ++kinds_played[chosen.kind];
                make_move(chosen);
                build_piece_lists();
            }
        }
    }

    // The games themselves pass through every special move.
    EXPECT_GT(kinds_played[CASTLE_SHORT] + kinds_played[CASTLE_LONG], 0);
    EXPECT_GT(kinds_played[EN_PASSANT], 0);
    EXPECT_GT(kinds_played[PROMOTION], 0);
    EXPECT_GT(samples.size(), 100u);
    // And the last level of the walks meets every case of its judgement.
    EXPECT_GT(seen.checks, 0);
    EXPECT_GT(seen.double_checks, 0);
    EXPECT_GT(seen.pins, 0);
    EXPECT_GT(seen.pinned_moves, 0);
    EXPECT_GT(seen.en_passant, 0);
    EXPECT_GT(seen.castling, 0);
    EXPECT_GT(seen.promotions, 0);

    const std::vector<uint64_t> counts = stockfish_counts(program, samples);
    ASSERT_EQ(counts.size(), samples.size()) << "stockfish did not answer every position";
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i].nodes, counts[i]) << samples[i].fen << " depth " << samples[i].depth;
        EXPECT_EQ(samples[i].tree_nodes, counts[i]) << samples[i].fen << " depth " << samples[i].depth << " (tree)";
    }
}

// The positions made to test the judgement of legality before the move is
// made: every depth up to the deepest walk, both counts against Stockfish.
TEST_F(StockfishCrossCheck, LegalityPositionsAgreeWithStockfishPerft) {
    const std::string program = find_stockfish();
    if (program.empty()) GTEST_SKIP() << "stockfish is not installed; cross-check skipped";
    std::vector<Sample> samples;
    for (const LegalityPosition& p : legality_positions) {
        if (!p.chess) continue;
        for (int depth = 1; depth <= LEGALITY_DEPTH; ++depth) {
            set_fen(p.fen);
            const uint64_t nodes = perft(depth);
            samples.push_back({p.fen, depth, nodes, tree_leaves(depth)});
        }
    }
    const std::vector<uint64_t> counts = stockfish_counts(program, samples);
    ASSERT_EQ(counts.size(), samples.size()) << "stockfish did not answer every position";
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i].nodes, counts[i]) << samples[i].fen << " depth " << samples[i].depth;
        EXPECT_EQ(samples[i].tree_nodes, counts[i]) << samples[i].fen << " depth " << samples[i].depth << " (tree)";
    }
}

// Random games of Chess960 from random start positions, castling whenever
// it is legal on two turns out of three, and perft of their positions
// (written by the engine's own FEN writer, in Shredder-FEN) against
// Stockfish with UCI_Chess960 on.
using StockfishChess960CrossCheck = Chess960RulesTest;

TEST_F(StockfishChess960CrossCheck, RandomGamesAgreeWithStockfishPerft) {
    const std::string program = find_stockfish();
    if (program.empty()) GTEST_SKIP() << "stockfish is not installed; cross-check skipped";

    std::mt19937 rng(960);
    std::vector<Sample> samples;
    int castlings_played = 0;
    LastLevel seen;
    for (int game = 0; game < 24; ++game) {
        char start[96];
        ASSERT_TRUE(chess960_start_fen(static_cast<int>(rng() % 960), start, sizeof start));
        set_fen(start);
        for (int ply = 0; ply < 40; ++ply) {
            if (ply % 4 == 1) {
                char fen[128];
                ASSERT_TRUE(write_fen(fen, sizeof fen));
                samples.push_back({fen, 3, perft(3), tree_leaves(3)});
                survey_last_level(3, seen);
            }
            MoveList list;
            const int n = generate_moves(list, false);
            std::vector<Move> legal_moves, castlings;
            for (int i = 1; i <= n; ++i) {
                make_move(list[i]);
                if (move_is_legal(list[i])) {
                    legal_moves.push_back(list[i]);
                    if (list[i].kind == CASTLE_SHORT || list[i].kind == CASTLE_LONG) castlings.push_back(list[i]);
                }
                unmake_move(list[i]);
            }
            if (legal_moves.empty()) break;
            const bool castle = !castlings.empty() && rng() % 3 < 2;
            const std::vector<Move>& pool = castle ? castlings : legal_moves;
            const Move chosen = pool[rng() % pool.size()];
            castlings_played += castle;
            make_move(chosen);
            build_piece_lists();
        }
    }
    EXPECT_GT(castlings_played, 10);
    EXPECT_GT(seen.castling, 0);
    EXPECT_GT(samples.size(), 200u);

    const std::vector<uint64_t> counts = stockfish_counts(program, samples, true);
    ASSERT_EQ(counts.size(), samples.size()) << "stockfish did not answer every position";
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i].nodes, counts[i]) << samples[i].fen << " depth " << samples[i].depth;
        EXPECT_EQ(samples[i].tree_nodes, counts[i]) << samples[i].fen << " depth " << samples[i].depth << " (tree)";
    }
}
