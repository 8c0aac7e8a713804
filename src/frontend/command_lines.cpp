#include "frontend/command_lines.h"

#include <cstring>
#include <deque>
#include <string>

#include "frontend/output.h"
#include "frontend/quit.h"
#include "frontend/text.h"
#include "uci/timeman.h"

char input_line[POSITION_LINE_SIZE] = "no input yet";
bool input_line_too_long = false;

namespace {

// Lines read during a search, to be handled after its bestmove, in order.
// The store grows as lines come (at the search's look at the input, never
// in its own work), up to KEPT_BYTES_MOST bytes: a GUI never sends so much
// during one search. Beyond that the search ends as on "stop", an analysis
// and a timed search alike (a "stop" behind the kept lines could otherwise
// not be read until the search ends by itself); the rest of the input then
// waits on standard input, behind these.
struct KeptLine {
    std::string text;
    bool too_long;
};
std::deque<KeptLine> kept_lines;
size_t kept_bytes = 0;
constexpr size_t KEPT_BYTES_MOST = size_t{64} << 20;

size_t bytes_of(const KeptLine& line) { return sizeof line + line.text.size(); }

void keep_line(const InputLine& line) {
    kept_lines.push_back({line.text, line.too_long});
    kept_bytes += bytes_of(kept_lines.back());
}

// The input has stopped the running search: "stop", or what counts as
// "stop" (the end of the input of an analysis, a full store of kept
// lines). An analysis then gives its bestmove without waiting.
bool input_stopped_search = false;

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
// line that has arrived, or wait_for_line), and acts on it.
SearchRead take_search_line(LineStatus (*next)(InputLine&)) {
    if (kept_bytes >= KEPT_BYTES_MOST) return SearchRead::STORE_FULL;
    static InputLine line;
    const LineStatus status = next(line);
    if (status == LineStatus::NONE_YET) return SearchRead::NONE_YET;
    if (status == LineStatus::END) return SearchRead::END_OF_INPUT;
    cut_to_command_line(line);
    log_input_line(line.text);
    const SearchRead read = act_on_search_line(line);
    if (read == SearchRead::KEPT) keep_line(line);
    return read;
}

}  // namespace

bool read_input_line() {
    if (!kept_lines.empty()) {
        const KeptLine& kept = kept_lines.front();
        copy_text(input_line, sizeof input_line, kept.text.c_str());
        input_line_too_long = kept.too_long;
        kept_bytes -= bytes_of(kept);
        kept_lines.pop_front();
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
            case SearchRead::STOP: input_stopped_search = true; return true;
            // A full store ends every search as "stop" does.
            case SearchRead::STORE_FULL: input_stopped_search = true; return true;
            // The end of the input ends an analysis (the main loop then
            // meets the end and ends the program); a timed search goes on
            // to its move.
            case SearchRead::END_OF_INPUT:
                if (!search_waits_for_stop()) return false;
                input_stopped_search = true;
                return true;
        }
    }
}

void wait_for_stop() {
    if (search_waits_for_stop() && !input_stopped_search) {
        SearchRead read;
        do read = take_search_line(wait_for_line);
        while (read == SearchRead::KEPT || read == SearchRead::ANSWERED);
    }
    input_stopped_search = false;
}

bool poll_work_input() {
    static InputLine line;
    while (kept_bytes < KEPT_BYTES_MOST && poll_line(line) == LineStatus::LINE) {
        cut_to_command_line(line);
        log_input_line(line.text);
        if (line.text[0] == '\0' || std::strcmp(line.text, "stop") == 0) return true;
        if (std::strcmp(line.text, "isready") == 0)
            print_msg(true, "readyok\n");
        else
            keep_line(line);
    }
    return false;
}
