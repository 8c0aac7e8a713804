// Debugging commands: search switches, the fixed-depth search test, the
// evaluation, hashes, the type report and the diagnostics.
#include "tools/debug.h"

#include <climits>
#include <cstring>

#include "book/polyglot.h"
#include "eval/eval.h"
#include "frontend/board_display.h"
#include "frontend/config.h"
#include "frontend/console.h"
#include "frontend/output.h"
#include "frontend/platform.h"
#include "frontend/quit.h"
#include "frontend/text.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"
#include "search/syzygy.h"
#include "search/tt.h"
#include "tools/dump.h"
#include "tools/hashtest.h"
#include "tools/perft.h"
#include "uci/new_game.h"
#include "uci/timeman.h"

namespace {

constexpr const char* DEBUG_MODE_ONLY = "\n   Only available in debug mode.\n";

// Switching off only clears the flag, and this function leaves an allocated table as it is, so
// switching on again finds ttable set and does not allocate a second time.
void switch_ttable() {
    use_ttable = !use_ttable;
    // A table switched on must exist before the next search uses it.
    if (use_ttable && !ttable) allocate_table();
}

// The caller has matched "S ", so the depth starts at line + 2. The test overwrites several global
// search settings, and read_config_file at the end sets again those that the file gives.
void search_test(const char* line) {
    const int n = parse_int(line + 2);
    // The upper bound is the value max_iterative_depth has now, and a refused depth returns before
    // any setting is touched.
    if (n < 1 || n > max_iterative_depth) {
        print_msg(true, "\n   S <1..%d>\n", max_iterative_depth);
        return;
    }
    use_log = false;
    max_iterative_depth = n;
    search_on_depth = true;
    // The lowest depth trails the highest by five but stays at 1 or more: n = 9 gives 4, while n =
    // 3 gives 1 and not -2.
    min_iterative_depth = n - 5 > 1 ? n - 5 : 1;
    display_board(stdout);
    print_search_settings();
    print_msg(true, "\n");
    tt_clear();
    // The search test measures the program's own work, as the other
    // diagnostics do: on the processor clock, not the wall clock of play.
    search_clock_kind = ClockKind::PROCESS;
    time_plan.start_time = read_clock();
    // The test measures the whole search of one thread, whatever level and
    // threads the engine plays with; both come back for the configuration
    // read after it, which sets what the file gives.
    const int level = strength_elo;
    strength_elo = 0;
    search_with_helpers = false;
    Move best;
    think(best);
    search_with_helpers = true;
    strength_elo = level;
    read_config_file();
    // The configuration just read may have turned use_ttable on, so the rule of switch_ttable is
    // applied again here.
    if (use_ttable && !ttable) allocate_table();
    // The timing is printed while the processor clock is still selected, so it is measured on the
    // same clock as start_time; going back to WALL must come after it.
    print_search_timing();
    search_clock_kind = ClockKind::WALL;
}

void print_evaluation() { print_msg(true, "\n   Evaluation : %5.2f\n", evaluate() / 100.0); }

// The generator's list may hold moves that turn out to be illegal, so each one is made on the
// board, tested, evaluated if legal, and taken back. The list is indexed from 1.
void list_legal_moves() {
    print_msg(true, "\n");
    MoveList list;
    const int n = generate_moves(list, false);
    int legal = 0;
    // Five characters at most, as in "e7e8q", and the terminator.
    char text[6];
    for (int i = 1; i <= n; ++i) {
        const Move& m = list[i];
        make_move(m);
        if (move_is_legal(m)) {
            ++legal;
            move_to_text(m, text);
            // The number shown is the place in the generated list, so illegal moves leave gaps: if
            // the third fails, the rows read 1, 2, 4. The text "e7d8q" of a capture comes out as
            // "e7xd8q", and a missing promotion letter, the terminator at text[4], is printed as a
            // blank.
            print_msg(true, "   %2d. %c%d%c%c%d%c ", i, text[0], square_rank[m.from], m.captured ? 'x' : '-', text[2],
                      square_rank[m.to], text[4] ? text[4] : ' ');
            const int v = evaluate();
            // The colour is read while the move is still on the board: a value of 35 prints as
            // 0.35 when White is then to move and as -0.35 when Black is.
            print_msg(true, "%5.2f\n", (pos.active_color == WHITE ? v : -v) / 100.0);
        }
        // Taking the move back stands outside the test because illegal moves were made too;
        // skipping it would spoil the position for the rest of the list.
        unmake_move(m);
    }
    if (legal == 0)
        print_msg(true, "   There's no legal moves.\n");
    else
        print_msg(true, "\n   Number of legal moves : %d\n", legal);
}

void print_hash_history() {
    print_msg(true, "\n   History of hash values for all positions :\n\n");
    // The bound is inclusive because the starting position has a hash too: after three plies there
    // are four entries, 0 to 3.
    for (int i = 0; i <= pos.game_ply; ++i)
        print_msg(true, "   h_position_history[%2d] %16llx\n", i,
                  static_cast<unsigned long long>(pos.h_position_history[i]));
}

void print_limits() {
    print_msg(true, "\n  Informations about ANSI C standard types :\n");
    print_msg(true, "  ------------------------------------------\n");
    print_msg(true, "  char                 : %d (%d,%d)\n", static_cast<int>(sizeof(char)), CHAR_MIN, CHAR_MAX);
    print_msg(true, "  unsigned char        : %d (%d,%u)\n", static_cast<int>(sizeof(unsigned char)), 0,
              static_cast<unsigned>(UCHAR_MAX));
    print_msg(true, "  short                : %d (%d,%d)\n", static_cast<int>(sizeof(short)), SHRT_MIN, SHRT_MAX);
    print_msg(true, "  unsigned short       : %d (%d,%u)\n", static_cast<int>(sizeof(unsigned short)), 0,
              static_cast<unsigned>(USHRT_MAX));
    print_msg(true, "  int                  : %d (%d,%d)\n", static_cast<int>(sizeof(int)), INT_MIN, INT_MAX);
    print_msg(true, "  unsigned int         : %d (%d,%u)\n", static_cast<int>(sizeof(unsigned int)), 0, UINT_MAX);
    print_msg(true, "  long int             : %d (%ld,%ld)\n", static_cast<int>(sizeof(long)), LONG_MIN, LONG_MAX);
    print_msg(true, "  unsigned long int    : %d (%d,%lu)\n", static_cast<int>(sizeof(unsigned long)), 0, ULONG_MAX);
    print_msg(true, "  float                : %d\n", static_cast<int>(sizeof(float)));
    print_msg(true, "  double               : %d\n", static_cast<int>(sizeof(double)));
    print_msg(true, "\n  unsigned __int64     : %d (%d,%llu)\n", static_cast<int>(sizeof(unsigned long long)), 0,
              ULLONG_MAX);
}

}  // namespace

// Words are compared exactly and with case, so "C" is a command here and "c" is not. True means
// the line was recognised, even if its handler then refused the argument, as with "S 0"; false
// leaves the line to the caller.
bool debug_command(const char* line) {
    auto is = [line](const char* word) { return std::strcmp(line, word) == 0; };
    if (is("bookmoves")) {
        list_book_moves();
    } else if (is("C")) {
        use_captured = !use_captured;
    } else if (is("H")) {
        use_history = !use_history;
    } else if (is("K")) {
        use_killers = !use_killers;
    } else if (is("N")) {
        use_null_move = !use_null_move;
    } else if (is("P")) {
        use_pv = !use_pv;
    } else if (is("T")) {
        switch_ttable();
    } else if (starts_with(line, "S ")) {
        // The blank belongs to the prefix, so a bare "S" matches nothing here and returns false.
        search_test(line);
    } else if (is("dump") || is("d")) {
        write_dump(COMMAND_LINE_CAPTION);
    } else if (is("evaluate") || is("e")) {
        print_evaluation();
    } else if (is("hhistory")) {
        print_hash_history();
    } else if (is("hposition")) {
        print_msg(true, "\n   Current hash value %16llx\n", static_cast<unsigned long long>(hash_position()));
    } else if (is("htest")) {
        hash_test();
        new_game();
    } else if (is("limits")) {
        print_limits();
    } else if (is("moves") || is("m")) {
        list_legal_moves();
    } else if (is("search") || is("tt")) {
        print_msg(true, "%s", DEBUG_MODE_ONLY);
    } else if (is("syzygy")) {
        print_table_verdict();
    } else if (starts_with(line, "test")) {
        test_command(line);
    } else if (starts_with(line, "tree")) {
        tree_command(line);
    } else {
        return false;
    }
    return true;
}
