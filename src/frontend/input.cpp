// Standard input, byte by byte into whole lines.
#include "frontend/input.h"

#include "frontend/platform.h"

namespace {

// The bytes taken from standard input and not yet put into a line.
char chunk[4096];
long chunk_next = 0;
long chunk_end = 0;
bool input_ended = false;

// The line being built; it survives a look at the input that finds only
// the start of a line.
InputLine building{};
bool building_any = false;  // a byte of this line has arrived
// The last byte was a carriage return: stored at the end of the text, or
// held, having found the text full. A line feed after it makes it part of
// the line end, which never counts toward the length of the line; any other
// byte makes it a character of the line.
bool cr_stored = false;
bool cr_held = false;

void add_byte(char ch) {
    InputLine& b = building;
    building_any = true;
    if (cr_held) b.too_long = true;
    cr_stored = false;
    cr_held = false;
    if (b.length + 1 < POSITION_LINE_SIZE) {
        b.text[b.length++] = ch;
        cr_stored = ch == '\r';
    } else if (ch == '\r') {
        cr_held = true;
    } else {
        b.too_long = true;
    }
}

// Hands out the line built, at its line feed or at the end of the input.
void hand_out(InputLine& line, bool at_line_feed) {
    if (at_line_feed && cr_stored) --building.length;
    if (!at_line_feed && cr_held) building.too_long = true;
    building.text[building.length] = '\0';
    line = building;
    building.length = 0;
    building.too_long = false;
    building_any = false;
    cr_stored = false;
    cr_held = false;
}

// Moves the waiting bytes into the line being built; true when it is whole.
bool build_from_chunk() {
    while (chunk_next < chunk_end) {
        const char ch = chunk[chunk_next++];
        if (ch == '\n') return true;
        add_byte(ch);
    }
    return false;
}

// Takes the next whole line; waits for it only when wait is true.
LineStatus take_line(InputLine& line, bool wait) {
    for (;;) {
        if (build_from_chunk()) {
            hand_out(line, true);
            return LineStatus::LINE;
        }
        if (input_ended) {
            if (!building_any) return LineStatus::END;
            // The last line, without its line feed.
            hand_out(line, false);
            return LineStatus::LINE;
        }
        const long n = read_input_bytes(chunk, sizeof chunk, wait);
        if (n == 0) return LineStatus::NONE_YET;
        chunk_next = 0;
        chunk_end = n > 0 ? n : 0;
        if (n < 0) input_ended = true;
    }
}

}  // namespace

bool read_line(InputLine& line) { return take_line(line, true) == LineStatus::LINE; }

LineStatus poll_line(InputLine& line) { return take_line(line, false); }
