// The things that differ between the Linux and the Windows build: what the
// clock measures, how a real time or rate becomes an integer, and how the
// input is looked at without reading it.
#pragma once

#include <cmath>
#include <cstdint>
#include <ctime>

// Processor time under Linux; under Windows the C library's clock() counts
// the time since the process started.
inline clock_t read_clock() { return std::clock(); }

// Linux truncates toward zero; Windows rounds to the nearest integer.
inline int64_t to_integer(double value) {
#ifdef _WIN32
    return static_cast<int64_t>(std::llround(value));
#else
    return static_cast<int64_t>(value);
#endif
}

// Seconds between two clock readings.
inline double clock_seconds(clock_t from, clock_t to) {
    return static_cast<double>(to - from) / static_cast<double>(CLOCKS_PER_SEC);
}

// True when reading standard input would not block: input (a whole line
// under Windows), or the end of the input, is waiting. Standard input is
// unbuffered, so nothing waits in the C library instead.
bool input_waiting();
// The next character of standard input, or EOF.
int read_input_char();
