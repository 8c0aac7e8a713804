// Start-up and the main input loop.
#pragma once

#include <cstddef>

// The loop tests the mode flags; the commands that include this header switch
// them and leave through quit_program.
#include "frontend/modes.h"
#include "frontend/quit.h"

inline constexpr const char* VERSION = "2.0.0.0 tv";
inline constexpr const char* AUTHOR = "the Tarvo developers";
constexpr size_t INPUT_LINE_SIZE = 4096;
// Printed after "\n   " (console) or "info string " (UCI) when the game
// has reached the capacity of its history.
inline constexpr const char* GAME_TOO_LONG = "ERROR : The game is too long, no more moves can be played.\n";

extern char input_line[INPUT_LINE_SIZE];

void init_program();
// Reads the next input line: first those kept during an unlimited search,
// then standard input; false at the end of input.
bool read_input_line();
// During an unlimited search: reads the lines waiting on standard input
// without waiting for more. "isready" is answered at once, "quit" ends the
// program, other lines are kept for after the search. True when the search
// must stop: "stop", the end of the input, or more lines waiting than can be
// kept.
bool poll_analysis_input();
// Handles one input line: a typed move or a command of the three tables.
void handle_line(const char* line);
// One pass of the main loop: the engine's turn, the prompt, one line.
// Returns false at the end of input.
bool main_loop_step();
