#include "frontend/computer.h"

#include "book/book.h"
#include "book/polyglot.h"
#include "eval/eval.h"
#include "frontend/board_display.h"
#include "frontend/command_lines.h"
#include "frontend/config.h"
#include "frontend/main_loop.h"
#include "frontend/output.h"
#include "frontend/platform.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"
#include "search/strength.h"
#include "uci/options.h"
#include "uci/timeman.h"

int last_phase = 3;

namespace {

constexpr const char* NULL_BESTMOVE = "bestmove 0000\n";

constexpr const char* phase_names[3] = {"opening", "middle of game", "end of game"};
constexpr const char* result_lines[6] = {
    "",
    "1-0 (white mates)\n",
    "0-1 (black mates)\n",
    "1/2-1/2 (draw - fifty move)\n",
    "1/2-1/2 (draw - 3 repetitions)\n",
    "1/2-1/2 (draw - stalemate)\n",
};

void announce_result() {
    if (result < 1 || result > 5) return;
    print_msg(true, "%s", uci_mode ? "info string " : "\n   ");
    print_msg(true, "%s", result_lines[result]);
}

// With the option Ponder on, the bestmove line names the reply the search
// expects, the second move of its line, when the line has one.
void announce_bestmove(const char* text, bool searched) {
    if (ponder_option && searched && counted_reply.code != 0) {
        char reply[6];
        move_to_text(counted_reply, reply);
        print_msg(true, "bestmove %s ponder %s\n", text, reply);
        return;
    }
    print_msg(true, "bestmove %s\n", text);
}

void announce_move(const char* text, bool searched) {
    if (uci_mode) {
        announce_bestmove(text, searched);
        return;
    }
    print_msg(true, "\n   %s plays %s\n", PROGRAM_NAME, text);
    // After a book move the node count is the last search's: no timing line.
    if (searched && search_nodes() != 0) print_search_timing();
    draw_board(show_board);
}

// An analysis, a ponder search and a search among chosen moves want the
// search's answer, not a book move.
bool book_is_skipped() {
    if (!uci_mode) return false;
    const SearchLimits& l = search_limits;
    return l.infinite_search || l.ponder || l.searchmoves_given;
}

// The protocol's null move, when there is no move to play: after "stop"
// during an analysis.
void announce_null_move() {
    wait_for_stop();
    print_msg(true, "%s", NULL_BESTMOVE);
}

bool engine_is_mated_or_drawn() {
    const int engine = computer_color;
    return (engine == BLACK && result == 1) || (engine == WHITE && result == 2) || result >= 3;
}

}  // namespace

void computer_plays() {
    const int phase = game_phase_of(pos.active_color);
    if (phase != last_phase) {
        print_msg(true, "%s %s is in the %s.\n", uci_mode ? "info string" : "\n  ", PROGRAM_NAME, phase_names[phase]);
        last_phase = phase;
    }
    time_plan.start_time = read_clock();

    if (pos.game_ply >= MAX_GAME_PLY) {
        print_msg(true, "%s%s", uci_mode ? "info string " : "\n   ", GAME_TOO_LONG);
        if (uci_mode) announce_null_move();
        return;
    }

    Move m{};
    bool from_book = false;
    // The books are standard chess: a Chess960 game never asks them. A
    // Polyglot book, when one is set, takes the place of the text books.
    if (use_book && !chess960 && pos.game_ply <= 40 && !book_is_skipped())
        from_book = book_file[0] != '\0' ? choose_polyglot_move(m) : choose_book_move(m);
    if (!from_book) {
        if (!uci_mode) print_msg(true, "\n");
        think(m);
    }

    // A decided game: the console announces it and plays nothing. A GUI ends
    // the game itself and waits for a move all the same: the protocol's null
    // move when there is no legal move, else the move found.
    int announced = 0;
    if (engine_is_mated_or_drawn()) {
        announce_result();
        if (!uci_mode) return;
        announced = result;
    }
    if (m.code == 0) {
        if (uci_mode) announce_null_move();
        return;
    }

    char text[6];
    move_to_text(m, text);
    if (uci_mode) wait_for_stop();
    // The last thinking line is what a GUI shows with the move, and at a
    // level what the console shows with the level's choice: it must begin
    // with the move played. (At full strength the console shows its rows as
    // the search printed them.)
    if ((uci_mode || level_in_force()) && !from_book && last_thinking_move >= 0 && last_thinking_move != m.code &&
        counted_depth > 0)
        print_counted_line();
    make_move(m);
    build_piece_lists();
    announce_move(text, !from_book);

    if (is_repetition())
        result = 4;
    else if (pos.halfmove > 100)
        result = 3;
    if (result != 0 && result != announced) announce_result();
}
