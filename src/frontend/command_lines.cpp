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

// An analysis has been told to stop (or met what counts as "stop"): its
// bestmove waits no more.
bool analysis_stopped = false;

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

enum class Taken { NOTHING, KEPT, STOP };

// One line read while the engine thinks: answered now, kept for later, or
// the end of the search.
Taken take_search_line(const InputLine& line) {
    const char* text = line.text;
    if (std::strcmp(text, "stop") == 0) return Taken::STOP;
    if (std::strcmp(text, "isready") == 0) {
        print_msg(true, "readyok\n");
        return Taken::NOTHING;
    }
    if (std::strcmp(text, "ponderhit") == 0 && search_limits.ponder) {
        ponder_hit();
        return Taken::NOTHING;
    }
    const bool quit = std::strcmp(text, "quit") == 0 || std::strcmp(text, "q") == 0;
    if (quit && search_waits_for_stop()) quit_program(0);
    return Taken::KEPT;
}

// Reads the lines of a search until none has arrived (wait false), or until
// the search must end. True when it must end.
bool read_search_lines(bool wait) {
    for (;;) {
        const bool analysis = search_waits_for_stop();
        if (pending_count == PENDING_LINES) return analysis;
        InputLine& slot = pending[(pending_first + pending_count) % PENDING_LINES];
        const LineStatus status = wait ? (read_line(slot) ? LineStatus::LINE : LineStatus::END) : poll_line(slot);
        if (status == LineStatus::NONE_YET) return false;
        // The end of the input ends an analysis, and the main loop then
        // meets it and ends the program; a timed search goes on to its move.
        if (status == LineStatus::END) return analysis;
        cut_to_command_line(slot);
        log_input_line(slot.text);
        const bool pondering = search_limits.ponder;
        const Taken taken = take_search_line(slot);
        if (taken == Taken::STOP) return true;
        if (taken == Taken::KEPT) ++pending_count;
        // A ponder search that has ended waits no more once the GUI's clock runs.
        if (wait && pondering && !search_limits.ponder) return true;
    }
}

bool take_search_input(bool wait) {
    const bool analysis = search_waits_for_stop();
    const bool stop = read_search_lines(wait);
    if (stop && analysis) analysis_stopped = true;
    return stop;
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

bool poll_search_input() { return take_search_input(false); }

void wait_for_stop() {
    if (search_waits_for_stop() && !analysis_stopped) take_search_input(true);
    analysis_stopped = false;
}
