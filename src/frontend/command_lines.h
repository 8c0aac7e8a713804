// The command lines: read from standard input by the main loop, or taken
// while the engine thinks in UCI mode and kept for after its move.
#pragma once

#include "frontend/input.h"

// The current command line, NUL-terminated.
extern char input_line[POSITION_LINE_SIZE];
// The current line is a "position" line longer than POSITION_LINE_SIZE - 1
// characters: it must be refused whole, not read cut.
extern bool input_line_too_long;

// Reads the next command line: first those kept during a search, then
// standard input; false at the end of input.
bool read_input_line();

// The search's look at the input while a UCI search runs, every 16384
// nodes: takes the lines that have arrived, without waiting. "isready" is
// answered at once, "ponderhit" turns a ponder search into a timed one,
// "stop" asks the search to stop; every other line is kept, in order, for
// after the bestmove, except that during an analysis ("go infinite", or
// pondering) "quit" ends the program at once. True when the search must
// stop: "stop", and during an analysis also the end of the input or more
// lines waiting than can be kept.
bool poll_search_input();
// After the search: an analysis that ended by itself waits for "stop"
// before its bestmove. Reads the input, waiting for it, and acts on it as
// poll_search_input does, until "stop", "ponderhit", the end of the input
// or a full store of kept lines.
void wait_for_stop();

// Long work at the console or in UCI mode ("annotate"), between its steps:
// takes the lines that have arrived, without waiting. True when one asks
// the work to stop: an empty line or "stop". "isready" is answered at once;
// every other line is kept, in order, for after the work.
bool poll_work_input();
