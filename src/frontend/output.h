// The one print routine and the log file.
#pragma once

#include <cstdio>

inline constexpr const char* PROGRAM_NAME = "Tarvo";
inline constexpr const char* LOG_FILE_PATH = "log/log_file.txt";

extern FILE* log_file;

// MinGW's printf (not the Microsoft one) does the formatting under Windows,
// so the format strings are checked against its rules there.
#ifdef __MINGW32__
#define TARVO_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define TARVO_PRINTF_FORMAT printf
#endif

// Writes the formatted text to standard output when screen is true and, while
// logging is on, to the log, which is flushed at once. Returns the number of
// characters of the last write.
int print_msg(bool screen, const char* format, ...) __attribute__((format(TARVO_PRINTF_FORMAT, 2, 3)));

// Opens the log for writing; false when it cannot be opened.
bool open_log();
void close_log();

// Writes an input line into the log as "\nInput  : %s\n".
void log_input_line(const char* line);
