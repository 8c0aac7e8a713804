#include "frontend/main_loop.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/board_display.h"
#include "frontend/computer.h"
#include "frontend/config.h"
#include "frontend/console.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "frontend/platform.h"
#include "frontend/quit.h"
#include "frontend/text.h"
#include "frontend/typed_san.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"
#include "search/tt.h"
#include "tools/debug.h"
#include "uci/new_game.h"
#include "uci/uci.h"

char input_line[INPUT_LINE_SIZE] = "no input yet";

namespace {

// A typed move: four characters letter, digit, letter, digit.
bool looks_like_move(const char* line) {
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
}

// At the console a line that would be refused may be a SAN move: true when
// it was read as one, played or reported. GUIs send coordinate moves, so
// UCI mode keeps refusing such lines.
bool play_typed_san(const char* line) {
    if (uci_mode) return false;
    Move m;
    const TypedSan typed = read_typed_san(line, m);
    if (typed == TypedSan::MOVE) make_typed_move(m);
    return typed != TypedSan::NOT_SAN;
}

void play_typed_move(const char* line) {
    int code = 0;
    if (!parse_move(line, code)) {
        // Letter, digit, letter, digit and yet no coordinate move, as N2c3.
        if (!play_typed_san(line)) print_msg(true, "\n   ERROR : This is not a possible move.\n");
        return;
    }
    if (game_ply >= MAX_GAME_PLY) {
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

void draw_board(bool screen) {
    if (screen) display_board(stdout);
    if (use_log && log_file) check_log_write(display_board(log_file));
}

void init_program() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::signal(SIGINT, SIG_IGN);
    std::srand(64);
    read_config_file();
    if (use_log && !open_log()) {
        std::printf(LOG_OPEN_ERROR, PROGRAM_NAME, LOG_FILE_PATH);
        quit_program(1);
    }
    forced_mode = false;
    uci_mode = false;
    init_hash_keys();
    if (use_ttable && !tt_allocate()) quit_without_table();
    poll_input = poll_analysis_input;
    print_msg(true, "\n        %s %s", PROGRAM_NAME, VERSION);
    print_msg(true, "\n        by %s\n", AUTHOR);
    print_msg(true, "\n        Type help to display help !\n");
    set_start_position();
    draw_board(show_board);
}

namespace {

// Lines read during an unlimited search, to be handled after its bestmove,
// in order. When it is full the search ends as on "stop": a "stop" (or a
// "quit") behind the waiting lines could otherwise never be read, and the
// rest of the input then waits on standard input, behind these.
constexpr int PENDING_LINES = 64;
char pending[PENDING_LINES][INPUT_LINE_SIZE];
int pending_first = 0;
int pending_count = 0;

// Reads one line of standard input into line (at most 4095 characters; the
// rest of a longer line is read and dropped); false at the end of input.
bool read_stdin_line(char* line) {
    size_t n = 0;
    int ch;
    bool any = false;
    while ((ch = read_input_char()) != EOF) {
        any = true;
        if (ch == '\n') break;
        if (n + 1 < INPUT_LINE_SIZE) line[n++] = static_cast<char>(ch);
    }
    line[n] = '\0';
    return any;
}

}  // namespace

bool read_input_line() {
    if (pending_count > 0) {
        copy_text(input_line, INPUT_LINE_SIZE, pending[pending_first]);
        pending_first = (pending_first + 1) % PENDING_LINES;
        --pending_count;
        return true;
    }
    if (!read_stdin_line(input_line)) return false;
    log_input_line(input_line);
    return true;
}

bool poll_analysis_input() {
    while (input_waiting()) {
        if (pending_count == PENDING_LINES) return true;
        char* line = pending[(pending_first + pending_count) % PENDING_LINES];
        // The end of the input ends the search; the main loop then meets
        // it too and ends the program.
        if (!read_stdin_line(line)) return true;
        log_input_line(line);
        if (std::strcmp(line, "stop") == 0) return true;
        if (std::strcmp(line, "isready") == 0) {
            print_msg(true, "readyok\n");
            continue;
        }
        if (std::strcmp(line, "quit") == 0 || std::strcmp(line, "q") == 0) quit_program(0);
        ++pending_count;
    }
    return false;
}

void handle_line(const char* line) {
    if (looks_like_move(line)) {
        play_typed_move(line);
        return;
    }
    if (uci_command(line) || console_command(line) || debug_command(line) || play_typed_san(line)) return;
    print_msg(true, "\n   ERROR : Unknown input : %s\n", line);
}

bool main_loop_step() {
    if (computer_color == active_color && !forced_mode && result == 0) computer_plays();
    if (!uci_mode) print_msg(true, "\n%s -> ", PROGRAM_NAME);
    if (!read_input_line()) return false;
    handle_line(input_line);
    return true;
}
