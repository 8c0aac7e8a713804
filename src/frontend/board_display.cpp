// The board diagram, always from white's side, with the counters beside the
// bottom three ranks.
#include "frontend/board_display.h"

#include "frontend/config.h"
#include "frontend/output.h"
#include "position/position.h"

namespace {

// The piece code is the index: lower-case letters sit at 1 to 6, upper-case ones at 9 to 14, and
// 0, 7 and 8 are blanks. The range test keeps a code outside 0 to 14 from reading past the table.
const char* piece_letter(int code) {
    static constexpr const char* letters[15] = {" ", "p", "n", "b", "r", "q", "k", " ",
                                                " ", "P", "N", "B", "R", "Q", "K"};
    return code >= 0 && code < 15 ? letters[code] : " ";
}

constexpr const char* SEPARATOR = "   |---+---+---+---+---+---+---+---|";

}  // namespace

bool display_board(FILE* stream) {
    const int half = pos.halfmove;
    const int ply = pos.game_ply;
    const int side = pos.active_color;
    // A failed write is only remembered in ok: `&=` still runs its right-hand side, so the rest of
    // the diagram is attempted and one failure anywhere makes the result false.
    bool ok = std::fprintf(stream, "\n  %s\n", SEPARATOR) >= 0;
    for (int rank = 8; rank >= 1; --rank) {
        ok &= std::fprintf(stream, "   %d |", rank) >= 0;
        for (int file = 1; file <= 8; ++file)
            ok &= std::fprintf(stream, " %s |", piece_letter(pos.board[square_of(file, rank)])) >= 0;
        if (rank == 3) ok &= std::fprintf(stream, " halfmove %d", half) >= 0;
        if (rank == 2) ok &= std::fprintf(stream, " game_ply %d", ply) >= 0;
        if (rank == 1) ok &= std::fprintf(stream, side == WHITE ? " WHITE to move" : " BLACK to move") >= 0;
        ok &= std::fprintf(stream, "\n  %s\n", SEPARATOR) >= 0;
    }
    ok &= std::fprintf(stream, "       a   b   c   d   e   f   g   h\n") >= 0;
    return ok;
}

void draw_board(bool screen) {
    if (screen) display_board(stdout);
    // Only the log's result is checked; a failed write to the screen is ignored.
    if (use_log && log_file) check_log_write(display_board(log_file));
}
