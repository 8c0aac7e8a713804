// The one print routine and the log file.
#pragma once

#include <cstdio>

inline constexpr const char* PROGRAM_NAME = "Tarvo";
inline constexpr const char* LOG_FILE_PATH = "log/log_file.txt";
// The log's own errors go straight to standard output, never into the log.
inline constexpr const char* LOG_OPEN_ERROR = "\n   ERROR : %s can't open the log file %s !\n";
inline constexpr const char* LOG_WRITE_ERROR = "\n   ERROR : %s can't write the log file %s !\n";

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

// Opens the log for writing, in the log folder; false when it cannot be opened.
bool open_log();
// The path of the log file, as opened.
const char* log_file_name();
// Closes the log; a failure to close it is reported like a failed write.
void close_log();

// Takes the outcome of a write into the log. The first failure prints one
// error naming the log straight to standard output and closes the log: the
// run goes on without it.
void check_log_write(bool ok);

// Writes an input line into the log as "\nInput  : %s\n".
void log_input_line(const char* line);
