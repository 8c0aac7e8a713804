// The one reader of standard input. It takes the bytes as they arrive and
// hands out whole lines only: the main loop waits for the next line, the
// search's look at the input takes the lines that have arrived and never
// waits, whatever part of a line is still on its way.
#pragma once

#include <cstddef>

// A command line holds at most 4095 characters; the rest of a longer line
// is dropped, and does not make a line of its own.
constexpr size_t INPUT_LINE_SIZE = 4096;
// A "position" line may be as long as the longest game it can set up:
// "position fen", a FEN, "moves" and MAX_GAME_PLY moves of up to six
// characters each, blank included.
constexpr size_t POSITION_LINE_SIZE = 8192;

struct InputLine {
    char text[POSITION_LINE_SIZE];
    size_t length;
    // Characters beyond POSITION_LINE_SIZE - 1 were dropped.
    bool too_long;
};

// A line ends with a line feed, and one carriage return just before it is
// part of the line end (a GUI under Windows writes CR LF); the line end
// never counts toward the length of the line. The last line of the input
// may end without one.

// Waits for the next whole line; false at the end of the input.
bool read_line(InputLine& line);
// The next whole line if it has arrived, without waiting.
enum class LineStatus { LINE, NONE_YET, END };
LineStatus poll_line(InputLine& line);
