// Start-up and the main input loop.
#pragma once

#include <cstddef>

// The loop tests the mode flags; the commands that include this header switch
// them and leave through quit_program.
#include "frontend/command_lines.h"
#include "frontend/modes.h"
#include "frontend/quit.h"

inline constexpr const char* VERSION = "2.0.0.0 tv";
inline constexpr const char* AUTHOR = "the Tarvo developers";
// Printed after "\n   " (console) or "info string " (UCI) when the game
// has reached the capacity of its history.
inline constexpr const char* GAME_TOO_LONG = "ERROR : The game is too long, no more moves can be played.\n";

void init_program();
// Handles one input line: a typed move or a command of the three tables.
void handle_line(const char* line);
// One pass of the main loop: the engine's turn, the prompt, one line.
// Returns false at the end of input.
bool main_loop_step();
