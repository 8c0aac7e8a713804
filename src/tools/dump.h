// The dump file: a numbered picture of the engine's state, appended per dump.
#pragma once

inline constexpr const char* DUMP_FILE_PATH = "log/dump_file.txt";
inline constexpr const char* COMMAND_LINE_CAPTION = "Requested from the command line";

extern int dump_count;

void write_dump(const char* caption);
// Checks that every list entry points at a piece of its colour; otherwise
// dumps the state and ends the program.
void check_piece_lists(const char* label);
