// The one way out of the program. It sits below the main loop so that any
// part meeting a fatal condition (the piece-list check of the dump, for one)
// can end the program without depending on the loop and its command tables.
#pragma once

// Releases the table, closes the log, runs "pause" in console mode, and ends
// the process with the given exit status.
[[noreturn]] void quit_program(int status);
// When set, quit_program calls it first, before releasing anything. A test
// harness that drives handle_line inside its own process sets it to leave by
// an exception instead of ending the process; the hook must not return.
extern void (*quit_hook)(int status);

// The transposition table could not be allocated: the error message, then
// the exit with status 1. The table only reports the failure; its callers
// (the start-up, the option Hash, the debugging commands "T" and "S") end here.
[[noreturn]] void quit_without_table();
// Allocates the table of ttable_size megabytes (tt_allocate) for those
// callers: a smaller table than the size asked for is said in a warning (an
// "info string" in UCI mode), no table at all ends the program as above.
void allocate_table();
