// FEN of the current position: placement, side to move, castling rights,
// en-passant square and the two clocks.
#include <cstdio>

#include "position/position.h"

namespace {

// Indexed by the low four bits of a piece code: black's pawn to king at 1 to 6, white's at 9 to
// 14.
constexpr char PIECE_LETTERS[16] = {' ', 'p', 'n', 'b', 'r', 'q', 'k', ' ', ' ', 'P', 'N', 'B', 'R', 'Q', 'K', ' '};

}  // namespace

bool write_fen(char* out, size_t size) {
    // At most 64 letters and 7 slashes, which with the NUL fill the 72 exactly.
    char placement[72];
    size_t n = 0;
    for (int rank = 8; rank >= 1; --rank) {
        int empty = 0;
        for (int file = 1; file <= 8; ++file) {
            const int p = pos.board[square_of(file, rank)];
            // read_fen leaves a square off the board for an unknown letter; FEN has no sign for
            // it, so out stays untouched.
            if (p == OFF_BOARD) return false;
            if (p == EMPTY) {
                ++empty;
                continue;
            }
            if (empty > 0) placement[n++] = static_cast<char>('0' + empty);
            empty = 0;
            placement[n++] = PIECE_LETTERS[p & 15];
        }
        if (empty > 0) placement[n++] = static_cast<char>('0' + empty);
        if (rank > 1) placement[n++] = '/';
    }
    placement[n] = '\0';

    // KQkq, or in Chess960 the files of the castling rooks (Shredder-FEN).
    const int rights = pos.castle_status[pos.game_ply];
    static constexpr char letters[4] = {'K', 'Q', 'k', 'q'};
    char castling[5];
    size_t c = 0;
    for (int i = 0; i < 4; ++i) {
        // The status also carries the castled flags make_move sets; the loop reads just the four
        // rights bits.
        if ((rights >> i & 1) == 0) continue;
        const char file = static_cast<char>((i < 2 ? 'A' : 'a') + square_file[castle_rook_square[i]] - 1);
        castling[c++] = chess960 ? file : letters[i];
    }
    if (c == 0) castling[c++] = '-';
    castling[c] = '\0';

    char ep[3] = "-";
    // make_move sets this after a double step whether or not an enemy pawn can capture there.
    if (const int s = pos.ep_square[pos.game_ply]; s != 0) {
        ep[0] = static_cast<char>('a' + square_file[s] - 1);
        ep[1] = static_cast<char>('0' + square_rank[s]);
    }
    const int written = std::snprintf(out, size, "%s %c %s %s %d %d", placement, pos.active_color == WHITE ? 'w' : 'b',
                                      castling, ep, pos.halfmove, pos.fullmove);
    // snprintf returns the length the whole text needs, so a FEN cut short by size gives false.
    return written > 0 && static_cast<size_t>(written) < size;
}
