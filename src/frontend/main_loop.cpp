/*
 * Sets the engine up, then serves it one input line at a time. init_program must run before the
 * first main_loop_step, which main repeats until it returns false. Each pass gives the engine its
 * turn, then hands one line to handle_line, which tries a coordinate move first, the command
 * tables next and SAN last. forced_mode and uci_mode are read afresh on each pass, so a command
 * that switches them takes effect on the next one.
 */
#include "frontend/main_loop.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "frontend/board_display.h"
#include "frontend/coach.h"
#include "frontend/command_lines.h"
#include "frontend/computer.h"
#include "frontend/config.h"
#include "frontend/files.h"
#include "frontend/console.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "frontend/quit.h"
#include "frontend/text.h"
#include "frontend/typed_san.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"
#include "search/syzygy.h"
#include "search/tt.h"
#include "tools/debug.h"
#include "uci/new_game.h"
#include "uci/uci.h"

namespace {

// A typed move: four characters letter, digit, letter, digit.
bool looks_like_move(const char* line) {
    // Unsigned, because std::isalpha and std::isdigit are undefined for negative values. Only the
    // first four characters count, so "e7e8q" passes, while "Nf3" fails at the f and goes on to
    // the commands and SAN.
    const auto* u = reinterpret_cast<const unsigned char*>(line);
    for (int i = 0; i < 4; ++i) {
        if (u[i] == '\0') return false;
        const bool ok = i % 2 == 0 ? std::isalpha(u[i]) : std::isdigit(u[i]);
        if (!ok) return false;
    }
    return true;
}

void make_typed_move(const Move& m) {
    make_move(m);
    build_piece_lists();
    draw_board(show_board);
    coach_typed_move();
}

// At the console a line that would be refused may be a SAN move: true when
// it was read as one, played or reported. GUIs send coordinate moves, so
// UCI mode keeps refusing such lines.
bool play_typed_san(const char* line) {
    if (uci_mode) return false;
    Move m;
    const TypedSan typed = read_typed_san(line, m);
    if (typed == TypedSan::MOVE) make_typed_move(m);
    // A SAN move that was reported as wrong also counts as handled, so the caller prints no second
    // error.
    return typed != TypedSan::NOT_SAN;
}

void play_typed_move(const char* line) {
    int code = 0;
    if (!parse_move(line, code)) {
        // Letter, digit, letter, digit and yet no coordinate move, as N2c3.
        if (!play_typed_san(line)) print_msg(true, "\n   ERROR : This is not a possible move.\n");
        return;
    }
    // Tested before the move is made, since the game's history has no room for another.
    if (pos.game_ply >= MAX_GAME_PLY) {
        print_msg(true, "\n   %s", GAME_TOO_LONG);
        return;
    }
    Move m;
    if (!find_legal_move(code, m)) {
        print_msg(true, "\n   ERROR : The move is not legal.\n");
        return;
    }
    make_typed_move(m);
}

}  // namespace

void init_program() {
    // Unbuffered, so that the prompt, which ends without a line feed, shows at once.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::signal(SIGINT, SIG_IGN);
    std::srand(64);
    // Must come before the configuration is read and the log opened: both depend on the folders
    // found here.
    find_program_folders();
    read_config_file();
    if (use_log && !open_log()) {
        std::printf(LOG_OPEN_ERROR, PROGRAM_NAME, log_file_name());
        quit_program(1);
    }
    forced_mode = false;
    uci_mode = false;
    init_hash_keys();
    prepare_pawn_cache();
    if (use_ttable) allocate_table();
    prepare_search_threads();
    poll_input = poll_search_input;
    print_msg(true, "\n        %s %s", PROGRAM_NAME, VERSION);
    print_msg(true, "\n        by %s\n", AUTHOR);
    print_msg(true, "\n        Type help to display help !\n");
    if (syzygy_path[0] != '\0') load_tables(syzygy_path);
    set_start_position();
    draw_board(show_board);
}

void handle_line(const char* line) {
    // Dropped characters could be moves, and the shortened line would set up a different position.
    if (input_line_too_long && starts_with(line, "position")) {
        refuse_long_position_line();
        return;
    }
    if (looks_like_move(line)) {
        play_typed_move(line);
        return;
    }
    // The order matters: the first reader to accept the line ends the chain.
    if (uci_command(line) || console_command(line) || debug_command(line) || play_typed_san(line)) return;
    print_msg(true, "\n   ERROR : Unknown input : %s\n", line);
}

bool main_loop_step() {
    if (computer_color == pos.active_color && !forced_mode && result == 0) computer_plays();
    if (!uci_mode) print_msg(true, "\n%s -> ", PROGRAM_NAME);
    if (!read_input_line()) return false;
    handle_line(input_line);
    return true;
}
