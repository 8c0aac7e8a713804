// Console commands for a person at the terminal.
#include "frontend/console.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "book/polyglot.h"
#include "book/polyglot_build.h"
#include "frontend/board_display.h"
#include "frontend/coach.h"
#include "frontend/computer.h"
#include "frontend/config.h"
#include "frontend/files.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "frontend/quit.h"
#include "frontend/text.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/strength.h"
#include "search/syzygy.h"
#include "search/threads.h"
#include "search/tt.h"
#include "tools/annotate.h"
#include "tools/pgn.h"
#include "tools/savegame.h"
#include "uci/new_game.h"

namespace {

// Carries out the commands a person types at the terminal. console_command compares the line with
// the known words, runs the matching helper and returns true, or returns false so that the caller
// can treat the line as something else. The helpers work directly on shared state: the game in
// pos, its result, the side the engine plays, forced mode and the settings of the configuration.
// Commands that set up or take back moves change the position first and show it afterwards.
// Replies go out through print_msg, and a refused argument gives a message and leaves the settings
// as they were.
constexpr const char* HELP_FILE_PATH = "etc/help_file.txt";
constexpr int MAKEBOOK_MIN_PLY = 10;
constexpr int MAKEBOOK_MAX_PLY = 40;

const char* yes_no(bool flag) { return flag ? "yes" : "no"; }

void switch_forced_mode() {
    forced_mode = !forced_mode;
    // The engine gets the side that is not to move, whether forced mode goes on or off, so the
    // move stays with the person; "play" is what hands it over.
    computer_color = pos.active_color ^ 1;
    print_msg(true, "\n   %s is%s in forced mode.\n", PROGRAM_NAME, forced_mode ? "" : " not");
}

void list_game() {
    if (pos.game_ply == 0) {
        print_msg(true, "\n   The game list is empty.\n");
        return;
    }
    print_msg(true, "\n");
    for (int i = 0; i < pos.game_ply; ++i) {
        const Move& m = pos.game_moves[i];
        // In Chess960 the squares of a castling would read as a capture of
        // the king's own rook.
        if (chess960 && is_castling(m.kind)) {
            print_msg(true, "%2d %s\n", i + 1, m.kind == CASTLE_SHORT ? "O-O" : "O-O-O");
            continue;
        }
        // Room for the longest move text, four characters for the squares and one for a promotion,
        // and the NUL.
        char text[6];
        move_to_text(m, text);
        // The move text supplies the file letters and the ranks come from square_rank. A quiet
        // move reads e2-e4 and a capture with promotion e7xd8q; without a promotion text[4] is the
        // NUL, and a blank is printed instead.
        print_msg(true, "%2d %c%d%c%c%d%c\n", i + 1, text[0], square_rank[m.from], m.captured ? 'x' : '-', text[2],
                  square_rank[m.to], text[4] ? text[4] : ' ');
    }
}

// The help text goes out in pieces of at most 4095 characters, one piece per
// line for the usual short lines, so that a line of any length is printed
// whole. Only the first character of a line makes it a comment.
void print_help() {
    char path[PATH_SIZE];
    data_file_path(HELP_FILE_PATH, path, sizeof path);
    FILE* file = std::fopen(path, "r");
    if (!file) {
        print_msg(true, "   ERROR : %s can't open the help file %s !\n", PROGRAM_NAME, path);
        return;
    }
    static char piece[4096];
    size_t n = 0;
    bool line_start = true;
    bool comment = false;
    // An int, because EOF must stay distinct from every byte value.
    int ch;
    while ((ch = std::fgetc(file)) != EOF) {
        // Decided at the first character and then held to the end of the line, so a comment's own
        // newline is dropped with it.
        if (line_start) comment = ch == '#';
        line_start = ch == '\n';
        // A NUL would end the piece early when it is printed as a string.
        if (comment || ch == '\0') continue;
        if (ch == '\n' && n > 0 && piece[n - 1] == '\r') --n;  // CR LF ends a line as LF does
        piece[n++] = static_cast<char>(ch);
        // Goes on collecting until the line ends or the piece holds 4095 characters, which leaves
        // the last place for the NUL.
        if (ch != '\n' && n + 1 < sizeof piece) continue;
        // A carriage return at the end of a full piece waits for the next
        // character, which may be its line feed.
        const bool hold_cr = ch == '\r';
        // Only a full piece can get here with a carriage return last. It is held back, so 4094
        // characters are printed, and it opens the next piece, where a following line feed removes
        // it by the test above.
        if (hold_cr) --n;
        piece[n] = '\0';
        print_msg(true, "%s", piece);
        n = 0;
        if (hold_cr) piece[n++] = '\r';
    }
    // Prints what is left when the file does not end with a newline.
    if (n > 0) {
        piece[n] = '\0';
        print_msg(true, "%s", piece);
    }
    std::fclose(file);
}

// "makebook w 20": the colour is the tenth character, the number starts at
// the twelfth (leading blanks allowed).
void make_book(const char* line) {
    const size_t length = std::strlen(line);
    // In "makebook w 20" the word takes indexes 0 to 7, the colour is at 9 and the number starts
    // at 11; the length is tested first, so that a short line is not read past its end.
    const char color = length > 9 ? line[9] : '\0';
    bool has_number = false;
    int number = 0;
    if (length > 11) {
        const char* q = line + 11;
        while (*q == ' ') ++q;
        // Looks behind a sign for a digit before parsing, so that a missing number is told apart
        // from a number and leads to the usage line.
        const char* digits = (*q == '+' || *q == '-') ? q + 1 : q;
        has_number = std::isdigit(static_cast<unsigned char>(*digits)) != 0;
        if (has_number) number = parse_int(q);
    }
    // Both limits are included: 10 and 40 are accepted, while 9 or 41 gives the usage line.
    if ((color == 'w' || color == 'b') && has_number && number >= MAKEBOOK_MIN_PLY && number <= MAKEBOOK_MAX_PLY) {
        convert_pgn_games(color == 'w' ? white_book_path : black_book_path, number);
        return;
    }
    print_msg(true, "\n   makebook w|b <%d..%d> (color and max ply are required)\n", MAKEBOOK_MIN_PLY,
              MAKEBOOK_MAX_PLY);
}

// "book <file>": a Polyglot book instead of the text books, once it is
// found usable; "book <empty>": the text books again. Either turns the
// book on.
void use_book_file(const char* path) {
    while (*path == ' ') ++path;
    if (std::strcmp(path, "<empty>") == 0) {
        book_file[0] = '\0';
        use_book = true;
        print_msg(true, "\n   %s will use the openings book.\n", PROGRAM_NAME);
        return;
    }
    char reason[PATH_SIZE + 128];
    uint64_t entries = 0;
    // Checked before anything is stored, so a file that is refused leaves the present book and the
    // use_book switch as they were.
    if (!check_book_file(path, reason, sizeof reason, entries)) {
        print_msg(true, "\n   ERROR : %s\n", reason);
        return;
    }
    // The path is kept as typed; unlike the book_file key of the configuration, it is not resolved
    // here against the configuration's folder.
    copy_text(book_file, TEXT_SETTING_SIZE, path);
    use_book = true;
    print_msg(true, "\n   %s will use the openings book %s (%llu %s).\n", PROGRAM_NAME, book_file,
              static_cast<unsigned long long>(entries), entries == 1 ? "entry" : "entries");
}

void announce_level() {
    // The clamped Elo is named, since strength_elo can come from the configuration file without a
    // range check.
    if (level_in_force())
        print_msg(true, "\n   %s plays at the level of %d Elo.\n", PROGRAM_NAME, clamp_level_elo(strength_elo));
    else
        print_msg(true, "\n   %s plays at full strength.\n", PROGRAM_NAME);
}

// "level <elo>" and "level off"; no number, or an Elo that set_level
// refuses, changes nothing.
void set_console_level(const char* line) {
    // With "level 1500" the argument starts at index 6. With "level" alone index 5 is the NUL, and
    // the argument is the empty text there.
    const char* arg = line[5] == ' ' ? line + 6 : line + 5;
    if (std::strcmp(arg, "off") == 0) {
        strength_elo = 0;
        announce_level();
        return;
    }
    int elo = 0;
    // The order matters: set_level is asked only when a number was read.
    if (!read_number(arg, elo) || !set_level(elo)) {
        print_msg(true, "\n   ERROR : level <%d..%d> or level off\n", LEVEL_ELO_MIN, LEVEL_ELO_MAX);
        return;
    }
    announce_level();
}

// "new" is a game of standard chess, whatever the game before it was.
void new_console_game() {
    set_chess960(false);
    new_game();
    print_msg(true, "\n   %s will play a new game.\n", PROGRAM_NAME);
    draw_board(show_board);
}

// "new960 [n]": Chess960 start position n, or a random one.
void new_console_chess960_game(const char* argument) {
    while (*argument == ' ') ++argument;
    int n = -1;
    if (*argument == '\0') {
        // Static, so it is seeded at the first random request and later ones continue the
        // sequence, even within the same second.
        static std::mt19937 random_numbers(static_cast<unsigned>(std::time(nullptr)) ^
                                           static_cast<unsigned>(std::clock()));
        n = static_cast<int>(random_numbers() % 960);
    } else if (!read_number(argument, n)) {
        // No start position has the number -1, so text that is not a number ends in the same error
        // message as a number out of range.
        n = -1;
    }
    if (!new_chess960_game(n)) {
        print_msg(true, "\n   ERROR : new960 [0..959] (a random start position without a number)\n");
        return;
    }
    char fen[96];
    write_fen(fen, sizeof fen);
    print_msg(true, "\n   %s will play a new game of Chess960 from position %d :\n   %s\n", PROGRAM_NAME, n, fen);
    draw_board(show_board);
}

void take_back() {
    if (pos.game_ply == 0) {
        print_msg(true, "\n   There's no move to take back\n");
        return;
    }
    // Takes back a single move, that of one side. The piece lists are then rebuilt from the
    // changed board, as they are after a move is made.
    undo_game_move();
    build_piece_lists();
    display_board(stdout);
    // The game may have been decided by the move just removed, so its result no longer holds.
    result = 0;
    // Forced mode keeps the engine from answering at once in the position gone back to.
    forced_mode = true;
    print_msg(true, "\n   %s is in forced mode.\n", PROGRAM_NAME);
    // Computed after the undo, from the new side to move: when Black's reply is taken back, Black
    // is to move and the engine gets White.
    computer_color = pos.active_color ^ 1;
}

}  // namespace

// Settings are printed in two columns: the left call ends without a newline and the right one
// supplies it, so the calls must stay in pairs.
void print_search_settings() {
    print_msg(true, "\n   Configuration of the program :\n");
    print_msg(true, "     Captured moves       %3s", yes_no(use_captured));
    print_msg(true, "   Min iterative depth  %3d\n", min_iterative_depth);
    print_msg(true, "     Follow PV            %3s", yes_no(use_pv));
    print_msg(true, "   Max iterative depth  %3d\n", max_iterative_depth);
    print_msg(true, "     History heuristic    %3s", yes_no(use_history));
    print_msg(true, "   Search on depth      %3s\n", yes_no(search_on_depth));
    print_msg(true, "     Killer moves         %3s", yes_no(use_killers));
    print_msg(true, "   Transposition table  %3s\n", yes_no(use_ttable));
    print_msg(true, "     Null move algorithm  %3s", yes_no(use_null_move));
    // The size counts 32768 entries to the megabyte, so 2097152 entries are shown as 64 MB.
    if (use_ttable)
        print_msg(true, "     %llu MB for %llu entries\n", static_cast<unsigned long long>(tt_entries / 32768),
                  static_cast<unsigned long long>(tt_entries));
}

void print_config() {
    print_msg(true, "\n   Compiler directives :\n");
    print_msg(true, "     No debug mode\n");
    print_search_settings();
    print_msg(true, "\n   Additional informations on the game :\n");
    print_msg(true, "     Blind game           %3s", yes_no(blind_game));
    print_msg(true, "   Openings book        %s\n", yes_no(use_book));
    print_msg(true, "     Log informations     %3s", yes_no(use_log));
    // The setting is in milliseconds; whole seconds are shown, so 5000 gives 5 and 5500 gives 5 as
    // well.
    print_msg(true, "   Time in console mode %d s\n", time_in_console_mode / 1000);
    // Shown when not at their defaults.
    if (book_file[0] != '\0') print_msg(true, "     Openings book file   %s\n", book_file);
    if (chess960) print_msg(true, "     Chess960             yes\n");
    if (clamp_threads(threads) > 1) print_msg(true, "     Threads              %3d\n", clamp_threads(threads));
    // Only a limited strength is shown: at full strength the printout is as it always was.
    if (level_in_force()) print_msg(true, "     Playing strength     %d Elo\n", clamp_level_elo(strength_elo));
    // Shows what tables_path() reports rather than the text of the syzygy_path setting.
    if (tables_path()[0] != '\0') print_msg(true, "     Syzygy path          %s\n", tables_path());
    if (coach) print_msg(true, "     Coach                yes\n");
}

// Words must match exactly, including case. A command with an argument is tested with its blank,
// so "levels" is not taken for "level", and its helper mostly gets the rest of the line from just
// behind the word, leading blanks included.
bool console_command(const char* line) {
    auto is = [line](const char* word) { return std::strcmp(line, word) == 0; };
    if (is("blind")) {
        show_board = false;
        blind_game = true;
        print_msg(true, "\n   You play a blind game.\n");
    } else if (is("no blind")) {
        blind_game = false;
        show_board = true;
        print_msg(true, "\n   Informations about the thinking will be displayed.\n");
    } else if (is("board") || is("b")) {
        show_board = true;
        draw_board(true);
    } else if (is("no board")) {
        show_board = false;
        print_msg(true, "\n   %s will not show the board.\n", PROGRAM_NAME);
    } else if (is("book")) {
        use_book = true;
        print_msg(true, "\n   %s will use the openings book.\n", PROGRAM_NAME);
    } else if (starts_with(line, "book ") && line[5 + std::strspn(line + 5, " ")] != '\0') {
        use_book_file(line + 5);
    } else if (is("no book")) {
        use_book = false;
        print_msg(true, "\n   %s will not use the openings book.\n", PROGRAM_NAME);
    } else if (is("coach") || starts_with(line, "coach ")) {
        set_coach(line + 5);
    } else if (is("config") || is("c")) {
        print_config();
    } else if (is("console")) {
        forced_mode = false;
        uci_mode = false;
        show_board = true;
        print_msg(true, "\n   %s is now in console mode.\n", PROGRAM_NAME);
    } else if (is("force") || is("f")) {
        switch_forced_mode();
    } else if (is("game")) {
        list_game();
    } else if (is("help") || is("h")) {
        print_help();
    } else if (is("hint")) {
        give_hint();
    } else if (is("annotate") || starts_with(line, "annotate ")) {
        annotate_games(line + 8);
    } else if (starts_with(line, "makebook")) {
        make_book(line);
    } else if (is("level") || starts_with(line, "level ")) {
        set_console_level(line);
    } else if (is("makebin") || starts_with(line, "makebin ")) {
        make_polyglot_book_command(line + 7);
    } else if (is("new") || is("n")) {
        new_console_game();
    } else if (is("new960") || starts_with(line, "new960 ")) {
        new_console_chess960_game(line + 6);
    } else if (is("pgn")) {
        convert_pgn_games(lan_games_file_path, 256);
    } else if (is("play") || is("p")) {
        // The engine takes over the side to move and plays right away, and forced mode is left as
        // it is.
        computer_color = pos.active_color;
        computer_plays();
    } else if (is("quit") || is("q")) {
        quit_program(0);
    } else if (is("replay") || is("r")) {
        take_back();
    } else if (is("savegame") || starts_with(line, "savegame ")) {
        save_game(line + 8);
    } else {
        // Nothing has been changed or printed at this point, so the caller is free to try the line
        // another way.
        return false;
    }
    return true;
}
