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
bool last_was_cr = false;   // the last byte was a carriage return
bool cr_stored = false;     // and it is stored at the end of the text

void add_byte(char ch) {
    InputLine& b = building;
    building_any = true;
    last_was_cr = ch == '\r';
    cr_stored = false;
    if (b.length + 1 < POSITION_LINE_SIZE) {
        b.text[b.length++] = ch;
        cr_stored = last_was_cr;
    } else {
        b.too_long = true;
    }
}

void hand_out(InputLine& line) {
    if (last_was_cr && cr_stored) --building.length;
    building.text[building.length] = '\0';
    line = building;
    building.length = 0;
    building.too_long = false;
    building_any = false;
    last_was_cr = false;
    cr_stored = false;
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
            hand_out(line);
            return LineStatus::LINE;
        }
        if (input_ended) {
            if (!building_any) return LineStatus::END;
            // The last line, without its line feed.
            last_was_cr = false;
            hand_out(line);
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
