#include "frontend/command_lines.h"

#include <cstring>

#include "frontend/output.h"
#include "frontend/quit.h"
#include "frontend/text.h"
#include "uci/timeman.h"

char input_line[POSITION_LINE_SIZE] = "no input yet";
bool input_line_too_long = false;

namespace {

// Lines read during a search, to be handled after its bestmove, in order.
// When the store is full an analysis ends as on "stop" (a "stop" behind the
// kept lines could otherwise never be read) and a timed search reads no
// more; the rest of the input then waits on standard input, behind these.
constexpr int PENDING_LINES = 64;
InputLine pending[PENDING_LINES];
int pending_first = 0;
int pending_count = 0;

// The search has been told to stop (or met what counts as "stop"): an
// analysis then gives its bestmove without waiting.
bool search_told_to_stop = false;

// A command line holds 4095 characters; only a "position" line may be as
// long as the game history it sets up.
void cut_to_command_line(InputLine& line) {
    if (line.length >= INPUT_LINE_SIZE && !starts_with(line.text, "position")) {
        line.length = INPUT_LINE_SIZE - 1;
        line.text[line.length] = '\0';
        line.too_long = false;
    }
}

bool read_command_line(InputLine& line) {
    if (!read_line(line)) return false;
    cut_to_command_line(line);
    log_input_line(line.text);
    return true;
}

void use_line(const InputLine& line) {
    copy_text(input_line, sizeof input_line, line.text);
    input_line_too_long = line.too_long;
}

// What one read of the input during a search found.
enum class SearchRead {
    NONE_YET,      // no whole line has arrived (a look that does not wait)
    KEPT,          // a line, kept in order for after the bestmove
    ANSWERED,      // "isready", answered at once
    PONDERHIT,     // "ponderhit" of a ponder search, handed to the time plan
    STOP,          // "stop"
    END_OF_INPUT,  // the input has ended
    STORE_FULL,    // no room to keep another line: nothing more is read
};

// Acts on a line read while the engine thinks: answers it, hands it to the
// time plan, or leaves it to be kept for later. During an analysis ("go
// infinite", or pondering) "quit" ends the program at once.
SearchRead act_on_search_line(const InputLine& line) {
    const char* text = line.text;
    if (std::strcmp(text, "stop") == 0) return SearchRead::STOP;
    if (std::strcmp(text, "isready") == 0) {
        print_msg(true, "readyok\n");
        return SearchRead::ANSWERED;
    }
    if (std::strcmp(text, "ponderhit") == 0 && search_limits.ponder) {
        ponder_hit();
        return SearchRead::PONDERHIT;
    }
    const bool quit = std::strcmp(text, "quit") == 0 || std::strcmp(text, "q") == 0;
    if (quit && search_waits_for_stop()) quit_program(0);
    return SearchRead::KEPT;
}

LineStatus wait_for_line(InputLine& line) { return read_line(line) ? LineStatus::LINE : LineStatus::END; }

// Reads one line during a search, from next (poll_line, which takes only a
// line that has arrived, or wait_for_line), into the store's next slot, and
// acts on it.
SearchRead take_search_line(LineStatus (*next)(InputLine&)) {
    if (pending_count == PENDING_LINES) return SearchRead::STORE_FULL;
    InputLine& slot = pending[(pending_first + pending_count) % PENDING_LINES];
    const LineStatus status = next(slot);
    if (status == LineStatus::NONE_YET) return SearchRead::NONE_YET;
    if (status == LineStatus::END) return SearchRead::END_OF_INPUT;
    cut_to_command_line(slot);
    log_input_line(slot.text);
    const SearchRead read = act_on_search_line(slot);
    if (read == SearchRead::KEPT) ++pending_count;
    return read;
}

}  // namespace

bool read_input_line() {
    if (pending_count > 0) {
        use_line(pending[pending_first]);
        pending_first = (pending_first + 1) % PENDING_LINES;
        --pending_count;
        return true;
    }
    static InputLine line;
    if (!read_command_line(line)) return false;
    use_line(line);
    return true;
}

bool poll_search_input() {
    for (;;) {
        switch (take_search_line(poll_line)) {
            case SearchRead::NONE_YET: return false;
            case SearchRead::KEPT:
            case SearchRead::ANSWERED:
            case SearchRead::PONDERHIT: break;
            case SearchRead::STOP: search_told_to_stop = true; return true;
            // The end of the input, or a full store, ends an analysis (the
            // main loop then meets the end and ends the program); a timed
            // search goes on to its move.
            case SearchRead::END_OF_INPUT:
            case SearchRead::STORE_FULL:
                if (!search_waits_for_stop()) return false;
                search_told_to_stop = true;
                return true;
        }
    }
}

void wait_for_stop() {
    if (search_waits_for_stop() && !search_told_to_stop) {
        SearchRead read;
        do read = take_search_line(wait_for_line);
        while (read == SearchRead::KEPT || read == SearchRead::ANSWERED);
    }
    search_told_to_stop = false;
}
