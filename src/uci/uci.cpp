// UCI commands. A search reads the input while it runs, so "stop",
// "isready" and "ponderhit" reach it; outside a search "stop" and
// "ponderhit" have nothing to act on.
#include "uci/uci.h"

#include <algorithm>
#include <cstring>

#include "frontend/computer.h"
#include "frontend/config.h"
#include "frontend/input.h"
#include "frontend/main_loop.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "frontend/text.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/tt.h"
#include "uci/new_game.h"
#include "uci/options.h"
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
    print_uci_options();
    print_msg(true, "uciok\n");
}

// Plays the moves listed after "moves"; any bad token ends the program.
void play_listed_moves(const char* list) {
    size_t at = 0;
    size_t length = 0;
    char token[MOVE_TOKEN_SIZE];
    while (next_word(list, &at, token, sizeof token, &length)) {
        const char* start = list + at - length;
        int code = 0;
        if (length >= MOVE_TOKEN_SIZE || !parse_move(token, code)) {
            print_msg(true, "info string ERROR : This is not a possible move (%.*s).\n", static_cast<int>(length),
                      start);
            quit_program(1);
        }
        if (pos.game_ply >= MAX_GAME_PLY) {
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
        static char fen[POSITION_LINE_SIZE];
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

// A clock below 0 is an empty clock.
int clock_value(const char* text) {
    const int v = parse_int(text);
    return v > 0 ? v : 0;
}

// What follows a word of "go": nothing, one number (the next token), or the
// moves of "searchmoves".
enum class GoArgument { NONE, NUMBER, MOVES };

// A word of "go" and what it fills, given the number after it (empty for a
// word that takes none). The clocks and increments go to their globals,
// which keep their values from one "go" to the next; the rest to the
// limits of this "go". A time below 0 is no time; a depth or a node count
// below 1 is one.
struct GoWord {
    const char* word;
    GoArgument argument;
    void (*fill)(SearchLimits& limits, const char* number);
};

constexpr GoWord GO_WORDS[] = {
    {"wtime", GoArgument::NUMBER,
     [](SearchLimits& l, const char* n) {
         wtime = clock_value(n);
         l.clocks_given = true;
     }},
    {"btime", GoArgument::NUMBER,
     [](SearchLimits& l, const char* n) {
         btime = clock_value(n);
         l.clocks_given = true;
     }},
    {"winc", GoArgument::NUMBER,
     [](SearchLimits& l, const char* n) {
         winc = parse_int(n);
         l.increments_given = true;
     }},
    {"binc", GoArgument::NUMBER,
     [](SearchLimits& l, const char* n) {
         binc = parse_int(n);
         l.increments_given = true;
     }},
    {"movestogo", GoArgument::NUMBER, [](SearchLimits& l, const char* n) { l.movestogo = parse_int(n); }},
    {"movetime", GoArgument::NUMBER, [](SearchLimits& l, const char* n) { l.movetime = std::max(parse_int(n), 0); }},
    {"depth", GoArgument::NUMBER, [](SearchLimits& l, const char* n) { l.depth = std::max(parse_int(n), 1); }},
    {"nodes", GoArgument::NUMBER,
     [](SearchLimits& l, const char* n) { l.nodes = std::max(parse_int64(n), int64_t{1}); }},
    {"infinite", GoArgument::NONE, [](SearchLimits& l, const char*) { l.infinite_search = true; }},
    {"ponder", GoArgument::NONE, [](SearchLimits& l, const char*) { l.ponder = true; }},
    {"searchmoves", GoArgument::MOVES, [](SearchLimits& l, const char*) { l.searchmoves_given = true; }},
    // Not searched for: a number after it is met as a token of its own and
    // passed over.
    {"mate", GoArgument::NONE, [](SearchLimits&, const char*) {}},
};

const GoWord* find_go_word(const char* word) {
    for (const GoWord& w : GO_WORDS)
        if (std::strcmp(word, w.word) == 0) return &w;
    return nullptr;
}

// "searchmoves m1 m2 ...": the legal moves listed, up to the next word of
// "go"; moves that are not legal here are passed over.
void read_searchmoves(const char* line, size_t* pos, SearchLimits& limits) {
    char word[WORD_SIZE];
    for (size_t at = *pos; next_word(line, &at, word, sizeof word); *pos = at) {
        if (find_go_word(word)) return;
        int code = 0;
        Move m;
        if (!parse_move(word, code) || !find_legal_move(code, m)) continue;
        bool listed = false;
        for (int i = 0; i < limits.searchmoves_count && !listed; ++i) listed = limits.searchmoves[i] == code;
        if (!listed && limits.searchmoves_count < MAX_MOVES) limits.searchmoves[limits.searchmoves_count++] = code;
    }
}

// Reads the tokens of "go" into limits (and the clocks into their globals);
// other tokens are passed over. False after a missing argument.
bool read_go(const char* line, SearchLimits& limits) {
    size_t pos = 0;
    char word[WORD_SIZE];
    next_word(line, &pos, word, sizeof word);  // the command word
    while (next_word(line, &pos, word, sizeof word)) {
        const GoWord* go = find_go_word(word);
        if (!go) continue;
        char number[WORD_SIZE] = "";
        if (go->argument == GoArgument::NUMBER && !next_word(line, &pos, number, sizeof number)) {
            print_msg(true, "ERROR : Missing argument with uci command.\n");
            return false;
        }
        go->fill(limits, number);
        if (go->argument == GoArgument::MOVES) read_searchmoves(line, &pos, limits);
    }
    return true;
}

// The limits of a "go" hold for the turn that answers it, and for no other.
void uci_go(const char* line) {
    SearchLimits limits;
    if (!read_go(line, limits)) return;
    search_limits = limits;
    computer_color = pos.active_color;
    computer_plays();
    search_limits = SearchLimits{};
}

}  // namespace

void refuse_long_position_line() {
    const int most = static_cast<int>(POSITION_LINE_SIZE - 1);
    if (!uci_mode) {
        print_msg(true, "\n   ERROR : The position line is longer than %d characters.\n", most);
        return;
    }
    // Read cut, its last moves would set up another position than the GUI's.
    print_msg(true, "info string ERROR : The position line is longer than %d characters.\n", most);
    quit_program(1);
}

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
        set_uci_options(line);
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
