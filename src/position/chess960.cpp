// The 960 start positions of Chess960 in their standard numbering: the
// number's digits in mixed radix place the light-squared bishop (n mod 4 on
// b, d, f, h), the dark-squared bishop (the next digit, on a, c, e, g), the
// queen (mod 6, on the free squares from a), the knights (one of the ten
// ways to put two on the five squares left), and then rook, king and rook
// on the last three. Number 518 is the standard start position.
#include <cstdio>

#include "position/position.h"

namespace {

// The ten ways to place the two knights on five free squares, by index.
constexpr int knight_pairs[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};

// Puts the piece on the k-th free square (from 0) of the rank.
void put_on_free(char* rank, int k, char piece) {
    for (int f = 0; f < 8; ++f) {
        if (rank[f] != ' ') continue;
        if (k-- == 0) {
            rank[f] = piece;
            return;
        }
    }
}

}  // namespace

bool chess960_start_fen(int n, char* out, size_t size) {
    if (n < 0 || n > 959) return false;
    char rank[9] = "        ";
    rank[2 * (n % 4) + 1] = 'B';
    n /= 4;
    rank[2 * (n % 4)] = 'B';
    n /= 4;
    put_on_free(rank, n % 6, 'Q');
    n /= 6;
    // The second knight first: putting the first would shift its index.
    put_on_free(rank, knight_pairs[n][1], 'N');
    put_on_free(rank, knight_pairs[n][0], 'N');
    put_on_free(rank, 0, 'R');
    put_on_free(rank, 0, 'K');
    put_on_free(rank, 0, 'R');

    char lower[9];
    int rook_files[2] = {0, 0};  // the queen-side rook's file, then the king-side one
    for (int f = 0; f < 8; ++f) {
        lower[f] = static_cast<char>(rank[f] - 'A' + 'a');
        if (rank[f] == 'R') rook_files[rook_files[0] == 0 ? 0 : 1] = f + 1;
    }
    lower[8] = '\0';
    const char short_rook = static_cast<char>('a' + rook_files[1] - 1);
    const char long_rook = static_cast<char>('a' + rook_files[0] - 1);
    const int written = std::snprintf(out, size, "%s/pppppppp/8/8/8/8/PPPPPPPP/%s w %c%c%c%c - 0 1", lower, rank,
                                      short_rook - 'a' + 'A', long_rook - 'a' + 'A', short_rook, long_rook);
    return written > 0 && static_cast<size_t>(written) < size;
}
