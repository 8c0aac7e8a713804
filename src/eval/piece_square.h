// Material plus piece-square value of the knights, bishops, rooks and queens,
// by piece code and square. The position keeps the sum of these per colour
// as moves are made, so that the evaluation need not walk those pieces; the
// pawns (scored with the pawn structure) and the kings (scored by phase) are 0.
#pragma once

#include <array>

#include "position/position.h"

namespace piece_square_detail {

// Tables written as on a board, rank 8 first; read with table[8 - rank][file - 1].
// Both are symmetric between rank r and rank 9 - r, so both colours read them alike.
inline constexpr int knight_table[8][8] = {
    {-8, -4, -4, -4, -4, -4, -4, -8}, {-4, 0, 0, 2, 2, 0, 0, -4}, {-4, 0, 4, 4, 4, 4, 0, -4},
    {-4, 0, 4, 8, 8, 4, 0, -4},       {-4, 0, 4, 8, 8, 4, 0, -4}, {-4, 0, 4, 4, 4, 4, 0, -4},
    {-4, 0, 0, 2, 2, 0, 0, -4},       {-8, -4, -4, -4, -4, -4, -4, -8},
};

inline constexpr int bishop_table[8][8] = {
    {-8, -4, -4, -4, -4, -4, -4, -8}, {-4, 8, 4, 6, 6, 4, 8, -4}, {-4, 4, 4, 8, 8, 4, 4, -4},
    {-4, 4, 8, 2, 2, 8, 2, -4},       {-4, 4, 8, 2, 2, 8, 2, -4}, {-4, 4, 4, 8, 8, 4, 4, -4},
    {-4, 8, 4, 6, 6, 4, 8, -4},       {-8, -4, -4, -4, -4, -4, -4, -8},
};

constexpr std::array<std::array<int, SQUARE_ROW>, 16> make_values() {
    std::array<std::array<int, SQUARE_ROW>, 16> t{};
    for (int c : {BLACK, WHITE})
        for (int r = 1; r <= 8; ++r)
            for (int f = 1; f <= 8; ++f) {
                const int s = square_of(f, r);
                t[make_piece(c, KNIGHT)][s] = piece_value[KNIGHT] + knight_table[8 - r][f - 1];
                t[make_piece(c, BISHOP)][s] = piece_value[BISHOP] + bishop_table[8 - r][f - 1];
                t[make_piece(c, ROOK)][s] = piece_value[ROOK];
                t[make_piece(c, QUEEN)][s] = piece_value[QUEEN];
            }
    return t;
}

}  // namespace piece_square_detail

inline constexpr auto piece_square_value = piece_square_detail::make_values();
