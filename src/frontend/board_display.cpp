// The board diagram, always from white's side, with the counters beside the
// bottom three ranks.
#include "frontend/board_display.h"

#include "position/position.h"

namespace {

const char* piece_letter(int code) {
    static constexpr const char* letters[15] = {" ", "p", "n", "b", "r", "q", "k", " ",
                                                " ", "P", "N", "B", "R", "Q", "K"};
    return code >= 0 && code < 15 ? letters[code] : " ";
}

constexpr const char* SEPARATOR = "   |---+---+---+---+---+---+---+---|";

}  // namespace

void display_board(FILE* stream) {
    const int half = halfmove;
    const int ply = game_ply;
    const int side = active_color;
    std::fprintf(stream, "\n  %s\n", SEPARATOR);
    for (int rank = 8; rank >= 1; --rank) {
        std::fprintf(stream, "   %d |", rank);
        for (int file = 1; file <= 8; ++file) std::fprintf(stream, " %s |", piece_letter(board[square_of(file, rank)]));
        if (rank == 3) std::fprintf(stream, " halfmove %d", half);
        if (rank == 2) std::fprintf(stream, " game_ply %d", ply);
        if (rank == 1) std::fprintf(stream, side == WHITE ? " WHITE to move" : " BLACK to move");
        std::fprintf(stream, "\n  %s\n", SEPARATOR);
    }
    std::fprintf(stream, "       a   b   c   d   e   f   g   h\n");
}
