// The line geometry of the board, shared by the move generator and the
// attack tests: the squares beyond each square along each line, and the
// squares from which each kind of piece reaches a square with nothing in the
// way, as square_bit sets.
#pragma once

#include <array>
#include <cstdint>

#include "position/position.h"

// For each board square and each of the eight line directions (indices 1..8
// of directions), the squares beyond it on that line. The lines are walked
// square by square, so that none crosses the border.
inline constexpr std::array<std::array<uint64_t, 9>, 120> rays = [] {
    std::array<std::array<uint64_t, 9>, 120> t{};
    for (int s = 0; s < 120; ++s) {
        if (square_bit[s] == 0) continue;
        for (int i = 1; i <= 8; ++i)
            for (int q = s + directions[i]; square_bit[q] != 0; q += directions[i]) t[s][i] |= square_bit[q];
    }
    return t;
}();

// For each board square s, the squares from which a piece of each kind
// reaches s when the squares between are empty. These pieces move alike in
// both directions, so they are also the squares each kind reaches from s.
struct Reach {
    uint64_t knight = 0;
    uint64_t king = 0;
    uint64_t diagonal = 0;  // bishops and queens
    uint64_t line = 0;      // rooks and queens
};

inline constexpr std::array<Reach, 120> reach = [] {
    std::array<Reach, 120> t{};
    for (int s = 0; s < 120; ++s) {
        if (square_bit[s] == 0) continue;
        for (int i = 1; i <= 8; ++i) {
            t[s].king |= square_bit[s + directions[i]];
            (i % 2 == 0 ? t[s].diagonal : t[s].line) |= rays[s][i];
        }
        for (int i = 9; i <= 16; ++i) t[s].knight |= square_bit[s + directions[i]];
    }
    return t;
}();

// The squares a bishop, rook or queen (by type) on square s moves along.
inline uint64_t slider_reach(int type, int s) {
    const Reach& r = reach[s];
    return (type == ROOK ? 0 : r.diagonal) | (type == BISHOP ? 0 : r.line);
}
