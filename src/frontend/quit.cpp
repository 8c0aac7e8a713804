#include "frontend/quit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "frontend/config.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "search/threads.h"
#include "search/tt.h"

void (*quit_hook)(int status) = nullptr;

void quit_program(int status) {
    // "quit" may come during an analysis: the helpers stop before anything
    // they read goes away.
    stop_helpers();
    if (quit_hook) quit_hook(status);
    end_search_threads();
    tt_free();
    if (log_file) close_log();
    if (!uci_mode) {
        std::fputs("\n", stdout);
        std::fflush(stdout);
        // Under Windows this waits for a key; elsewhere the shell reports
        // that there is no such command and returns at once.
        [[maybe_unused]] const int status_of_pause = std::system("pause");
    }
    std::exit(status);
}

void allocate_table() {
    const int asked = std::clamp(ttable_size, TT_MIN_SIZE, TT_MAX_SIZE);
    if (!tt_allocate()) quit_without_table();
    if (ttable_size >= asked) return;
    print_msg(true, "%s%s can't allocate %d MB for the transposition table and takes %d MB.\n",
              uci_mode ? "info string WARNING : " : "\n   WARNING : ", PROGRAM_NAME, asked, ttable_size);
}

void quit_without_table() {
    print_msg(true, "   ERROR : %s can't allocate memory for the transposition table.\n", PROGRAM_NAME);
    quit_program(1);
}
