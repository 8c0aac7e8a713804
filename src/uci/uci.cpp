// UCI commands. Every command runs to its end before the next line is read,
// so "stop" and "ponderhit" have nothing to act on.
#include "uci/uci.h"

#include <cstring>

#include "frontend/computer.h"
#include "frontend/config.h"
#include "frontend/main_loop.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "frontend/text.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/tt.h"
#include "uci/new_game.h"
#include "uci/timeman.h"

namespace {

constexpr size_t MOVE_TOKEN_SIZE = 12;
constexpr size_t WORD_SIZE = 64;

void uci_identify() {
    // After the console's prompt: every line of the answer starts a line of
    // its own, so that a GUI reads the name from "id name".
    if (!uci_mode) print_msg(true, "\n");
    show_board = false;
    forced_mode = true;
    uci_mode = true;
    print_msg(true, "id name %s %s\n", PROGRAM_NAME, VERSION);
    print_msg(true, "id author %s\n", AUTHOR);
    if (use_ttable) print_msg(true, "option name Hash type spin default %d min 4 max 1024\n", ttable_size);
    print_msg(true, "option name OwnBook type check default %s\n", use_book ? "true" : "false");
    print_msg(true, "uciok\n");
}

// Plays the moves listed after "moves"; any bad token ends the program.
void play_listed_moves(const char* list) {
    size_t pos = 0;
    size_t length = 0;
    char token[MOVE_TOKEN_SIZE];
    while (next_word(list, &pos, token, sizeof token, &length)) {
        const char* start = list + pos - length;
        int code = 0;
        if (length >= MOVE_TOKEN_SIZE || !parse_move(token, code)) {
            print_msg(true, "info string ERROR : This is not a possible move (%.*s).\n", static_cast<int>(length),
                      start);
            quit_program(1);
        }
        if (game_ply >= MAX_GAME_PLY) {
            print_msg(true, "info string ERROR : The move %s can't be played, the game is too long.\n", token);
            quit_program(1);
        }
        Move m;
        if (!find_legal_move(code, m)) {
            print_msg(true, "info string ERROR : The move %s is not legal.\n", token);
            quit_program(1);
        }
        make_move(m);
    }
    build_piece_lists();
}

void uci_position(const char* line) {
    const char* moves = std::strstr(line, "moves");
    if (std::strstr(line, "startpos")) {
        set_start_position();
    } else if (std::strstr(line, "fen")) {
        // The FEN starts after "position fen " and ends before the word "moves".
        static char fen[INPUT_LINE_SIZE];
        const size_t length = std::strlen(line);
        const size_t end = moves ? static_cast<size_t>(moves - line) : length;
        size_t n = 0;
        for (size_t i = 13; i < end && n + 1 < sizeof fen; ++i) fen[n++] = line[i];
        fen[n] = '\0';
        use_book = false;
        // A refused FEN leaves the previous position. A GUI would then get
        // answers for a position it never sent: in UCI mode the refusal is
        // as fatal as a bad move. The console keeps the previous position
        // (its moves would not fit it).
        if (!read_fen(fen)) {
            report_fen_refusal();
            if (uci_mode) quit_program(1);
            return;
        }
    } else {
        print_msg(true, "info string ERROR : Unknown position entry (%s).\n", line);
        quit_program(1);
    }
    if (moves) play_listed_moves(moves + 5);
}

void uci_setoption(const char* line) {
    char words[3][WORD_SIZE];
    size_t pos = 0;
    char word[WORD_SIZE];
    next_word(line, &pos, word, sizeof word);  // the command word
    while (next_word(line, &pos, word, sizeof word)) {
        const bool hash = use_ttable && std::strcmp(word, "Hash") == 0;
        const bool own_book = std::strcmp(word, "OwnBook") == 0;
        if (!hash && !own_book) continue;
        // The option needs two more tokens ("value" and the value itself);
        // a line that stops before them changes nothing.
        size_t after = pos;
        if (!next_word(line, &after, words[0], WORD_SIZE) || !next_word(line, &after, words[1], WORD_SIZE)) return;
        pos = after;
        if (hash) {
            ttable_size = parse_int(words[1]);
            tt_free();
            tt_entries = 1;
            if (!tt_allocate()) quit_without_table();
        } else if (std::strcmp(words[1], "false") == 0) {
            use_book = false;
        } else if (std::strcmp(words[1], "true") == 0) {
            use_book = true;
        }
    }
}

// The limits of "go" that hold for one search only start afresh at each
// "go": movetime, depth and nodes.
void clear_search_limits() {
    movetime = NO_MOVETIME;
    depth_limit = 0;
    node_limit = 0;
}

void uci_go(const char* line) {
    struct Limit { const char* name; int* value; bool* seen; };
    int given_movetime = 0;
    int given_depth = 0;
    int given_nodes = 0;
    bool has_movetime = false;
    bool has_depth = false;
    bool has_nodes = false;
    bool has_clock = false;
    const Limit limits[] = {{"wtime", &wtime, &has_clock},
                            {"btime", &btime, &has_clock},
                            {"winc", &winc, nullptr},
                            {"binc", &binc, nullptr},
                            {"movestogo", &movestogo, &has_clock},
                            {"movetime", &given_movetime, &has_movetime},
                            {"depth", &given_depth, &has_depth},
                            {"nodes", &given_nodes, &has_nodes}};
    clear_search_limits();
    size_t pos = 0;
    char word[WORD_SIZE];
    next_word(line, &pos, word, sizeof word);  // the command word
    while (next_word(line, &pos, word, sizeof word)) {
        if (std::strcmp(word, "infinite") == 0) {
            infinite_search = true;
            continue;
        }
        for (const auto& limit : limits) {
            if (std::strcmp(word, limit.name) != 0) continue;
            char value[WORD_SIZE];
            if (!next_word(line, &pos, value, sizeof value)) {
                print_msg(true, "ERROR : Missing argument with uci command.\n");
                return;
            }
            *limit.value = parse_int(value);
            if (limit.seen) *limit.seen = true;
            break;
        }
    }
    // A time below 0 is no time; a depth or a node count below 1 is one.
    if (has_movetime) movetime = given_movetime > 0 ? given_movetime : 0;
    if (has_depth) depth_limit = given_depth > 0 ? given_depth : 1;
    if (has_nodes) node_limit = given_nodes > 0 ? given_nodes : 1;
    // "go depth N" or "go nodes N" without a clock: searched to that limit,
    // not cut at the forced iterations by the empty clock.
    untimed_search = (has_depth || has_nodes) && !has_clock && !has_movetime;
    computer_color = active_color;
    computer_plays();
}

}  // namespace

bool uci_command(const char* line) {
    if (starts_with(line, "debug")) return true;
    if (starts_with(line, "go")) {
        uci_go(line);
        return true;
    }
    if (std::strcmp(line, "isready") == 0) {
        print_msg(true, "readyok\n");
        return true;
    }
    if (std::strcmp(line, "ponderhit") == 0) return true;
    if (starts_with(line, "position")) {
        uci_position(line);
        return true;
    }
    if (std::strcmp(line, "quit") == 0 || std::strcmp(line, "q") == 0) quit_program(0);
    if (starts_with(line, "register")) return true;
    if (starts_with(line, "setoption")) {
        uci_setoption(line);
        return true;
    }
    if (std::strcmp(line, "stop") == 0) return true;
    if (std::strcmp(line, "uci") == 0) {
        uci_identify();
        return true;
    }
    if (std::strcmp(line, "ucinewgame") == 0) {
        new_game();
        return true;
    }
    return false;
}
