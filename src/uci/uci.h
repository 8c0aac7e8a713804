#pragma once

// The UCI command table: true when the line was a UCI command.
bool uci_command(const char* line);
// A "position" line too long to hold: refused whole, as fatal in UCI mode
// as any other position the engine cannot set up.
void refuse_long_position_line();
