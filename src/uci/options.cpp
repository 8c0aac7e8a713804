#include "uci/options.h"

#include <cctype>
#include <cstring>

#include "book/polyglot.h"
#include "frontend/config.h"
#include "frontend/files.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "frontend/quit.h"
#include "frontend/text.h"
#include "position/position.h"
#include "search/strength.h"
#include "search/syzygy.h"
#include "search/threads.h"
#include "search/tt.h"

bool ponder_option = false;
int multi_pv = 1;
int move_overhead = 0;
bool best_book_move = false;

namespace {

constexpr size_t WORD_SIZE = 64;

enum class OptionType { SPIN, CHECK, BUTTON, STRING };

// One option. A spin option shows and takes an int (its own rule brings a
// value into range), a check option a bool, a string option a text; a
// button only acts. `declared` tells whether the option is offered at all
// (Hash and Clear Hash only with a table); an option not offered is not
// set either.
struct UciOption {
    const char* name;
    OptionType type;
    int min = 0;
    int max = 0;
    bool (*declared)() = nullptr;
    int (*current)() = nullptr;           // spin, check: the value in force
    void (*set)(int value) = nullptr;     // spin: the number; check: 0 or 1
    void (*press)() = nullptr;            // button
    const char* (*text)() = nullptr;      // string: the value in force
    void (*set_text)(const char* value) = nullptr;
};

bool with_table() { return use_ttable; }
bool with_tables() { return SYZYGY_BUILT; }

int clamp(int n, int low, int high) { return n < low ? low : n > high ? high : n; }

void set_hash(int megabytes) {
    ttable_size = megabytes;
    tt_free();
    tt_entries = 1;
    allocate_table();
}

void set_threads(int n) {
    // The threads are made ready now, between searches, so that the next
    // search does not wait for them.
    threads = clamp_threads(n);
    prepare_search_threads();
}

void set_limit_strength(int on) {
    if ((on != 0) != strength_limited()) limit_strength(on != 0);
}

// "BookFile": a Polyglot book in place of the text books, once it is found
// usable; empty, the text books.
void set_book_file(const char* path) {
    char reason[PATH_SIZE + 128];
    uint64_t entries = 0;
    if (path[0] != '\0' && !check_book_file(path, reason, sizeof reason, entries)) {
        print_msg(true, "info string ERROR : %s\n", reason);
        return;
    }
    copy_text(book_file, TEXT_SETTING_SIZE, path);
}

// In the order the answer to "uci" prints them.
const UciOption OPTIONS[] = {
    {.name = "Hash", .type = OptionType::SPIN, .min = TT_MIN_SIZE, .max = TT_MAX_SIZE, .declared = with_table,
     .current = [] { return ttable_size; }, .set = set_hash},
    {.name = "OwnBook", .type = OptionType::CHECK, .current = [] { return int{use_book}; },
     .set = [](int on) { use_book = on != 0; }},
    {.name = "Ponder", .type = OptionType::CHECK, .current = [] { return 0; },
     .set = [](int on) { ponder_option = on != 0; }},
    {.name = "MultiPV", .type = OptionType::SPIN, .min = 1, .max = MULTI_PV_MAX, .current = [] { return 1; },
     .set = [](int n) { multi_pv = clamp(n, 1, MULTI_PV_MAX); }},
    // The table alone, as a new game clears it.
    {.name = "Clear Hash", .type = OptionType::BUTTON, .declared = with_table, .press = tt_clear},
    {.name = "Threads", .type = OptionType::SPIN, .min = 1, .max = MAX_THREADS, .current = [] { return 1; },
     .set = set_threads},
    // A console game of Chess960 ("new960") goes on in UCI mode: the option says so.
    {.name = "UCI_Chess960", .type = OptionType::CHECK, .current = [] { return int{chess960}; },
     .set = [](int on) { set_chess960(on != 0); }},
    {.name = "UCI_LimitStrength", .type = OptionType::CHECK, .current = [] { return int{strength_limited()}; },
     .set = set_limit_strength},
    {.name = "UCI_Elo", .type = OptionType::SPIN, .min = LEVEL_ELO_MIN, .max = LEVEL_ELO_MAX,
     .current = uci_elo_shown, .set = set_uci_elo},
    {.name = "Move Overhead", .type = OptionType::SPIN, .min = 0, .max = MOVE_OVERHEAD_MAX,
     .current = [] { return move_overhead; }, .set = [](int n) { move_overhead = clamp(n, 0, MOVE_OVERHEAD_MAX); }},
    {.name = "BookFile", .type = OptionType::STRING, .text = [] { return static_cast<const char*>(book_file); },
     .set_text = set_book_file},
    {.name = "BestBookMove", .type = OptionType::CHECK, .current = [] { return int{best_book_move}; },
     .set = [](int on) { best_book_move = on != 0; }},
    // The endgame tables, in a build that has them. The tables of the path
    // are loaded when it is set (between searches).
    {.name = "SyzygyPath", .type = OptionType::STRING, .declared = with_tables, .text = tables_path,
     .set_text = load_tables},
    {.name = "SyzygyProbeDepth", .type = OptionType::SPIN, .min = 1, .max = SYZYGY_PROBE_DEPTH_MAX,
     .declared = with_tables, .current = [] { return syzygy_probe_depth; },
     .set = [](int n) { syzygy_probe_depth = clamp(n, 1, SYZYGY_PROBE_DEPTH_MAX); }},
    {.name = "Syzygy50MoveRule", .type = OptionType::CHECK, .declared = with_tables,
     .current = [] { return int{syzygy_50_move_rule}; }, .set = [](int on) { syzygy_50_move_rule = on != 0; }},
    {.name = "SyzygyProbeLimit", .type = OptionType::SPIN, .min = 0, .max = SYZYGY_PROBE_LIMIT_MAX,
     .declared = with_tables, .current = [] { return syzygy_probe_limit; }, .set = set_syzygy_probe_limit},
};

bool offered(const UciOption& option) { return !option.declared || option.declared(); }

const char* type_name(OptionType type) {
    switch (type) {
        case OptionType::SPIN: return "spin";
        case OptionType::CHECK: return "check";
        case OptionType::BUTTON: return "button";
        case OptionType::STRING: return "string";
    }
    return "";
}

void print_option(const UciOption& option) {
    print_msg(true, "option name %s type %s", option.name, type_name(option.type));
    switch (option.type) {
        case OptionType::SPIN:
            print_msg(true, " default %d min %d max %d", option.current(), option.min, option.max);
            break;
        case OptionType::CHECK: print_msg(true, " default %s", option.current() ? "true" : "false"); break;
        case OptionType::STRING: {
            const char* value = option.text();
            print_msg(true, " default %s", *value ? value : "<empty>");
            break;
        }
        case OptionType::BUTTON: break;
    }
    print_msg(true, "\n");
}

// a[0..n) and b[0..n) are the same letters, without regard to case.
bool same_text(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool same_word(const char* a, const char* b) {
    const size_t n = std::strlen(a);
    return n == std::strlen(b) && same_text(a, b, n);
}

// The words of the name stand in the line from *pos on: true, and *pos past
// them; false, *pos unchanged.
bool name_at(const char* line, size_t* pos, const char* name) {
    size_t at = *pos;
    for (const char* part = name;;) {
        while (line[at] == ' ') ++at;
        const size_t word = std::strcspn(line + at, " ");
        const size_t part_length = std::strcspn(part, " ");
        if (word != part_length || !same_text(line + at, part, word)) return false;
        at += word;
        part += part_length;
        if (*part == '\0') break;
        ++part;
    }
    *pos = at;
    return true;
}

// The option whose name begins at *pos (the longest name that does), *pos
// then past it; nullptr when none does.
const UciOption* option_at(const char* line, size_t* pos) {
    const UciOption* found = nullptr;
    size_t end = *pos;
    for (const UciOption& option : OPTIONS) {
        size_t at = *pos;
        if (offered(option) && name_at(line, &at, option.name) && (!found || at > end)) {
            found = &option;
            end = at;
        }
    }
    if (found) *pos = end;
    return found;
}

// The value of a spin or check option, when it is one of its kind.
void set_value(const UciOption& option, const char* value) {
    if (option.type == OptionType::SPIN) {
        if (!is_number_text(value)) {
            print_msg(true, "info string ERROR : The option %s takes a number, not %s.\n", option.name, value);
            return;
        }
        option.set(parse_int(value));
        return;
    }
    const bool on = same_word(value, "true");
    if (!on && !same_word(value, "false")) {
        print_msg(true, "info string ERROR : The option %s takes true or false, not %s.\n", option.name, value);
        return;
    }
    option.set(on ? 1 : 0);
}

// A string option's value: the rest of the line, without the blanks around
// it; "<empty>", as "uci" shows an empty value, is the empty text.
void set_text_value(const UciOption& option, const char* rest) {
    while (*rest == ' ') ++rest;
    char value[INPUT_LINE_SIZE];
    copy_text(value, sizeof value, rest);
    size_t length = std::strlen(value);
    while (length > 0 && value[length - 1] == ' ') value[--length] = '\0';
    if (std::strcmp(value, "<empty>") == 0) value[0] = '\0';
    option.set_text(value);
}

}  // namespace

void print_uci_options() {
    for (const UciOption& option : OPTIONS)
        if (offered(option)) print_option(option);
}

void set_uci_options(const char* line) {
    char word[WORD_SIZE];
    size_t pos = 0;
    next_word(line, &pos, word, sizeof word);  // the command word
    for (;;) {
        const UciOption* option = option_at(line, &pos);
        if (!option) {
            if (!next_word(line, &pos, word, sizeof word)) return;
            continue;
        }
        if (option->type == OptionType::BUTTON) {
            option->press();
            continue;
        }
        // The word "value", then the value; a line that ends before them
        // changes nothing.
        if (!next_word(line, &pos, word, sizeof word)) return;
        if (option->type == OptionType::STRING) {
            set_text_value(*option, line + pos);
            return;
        }
        char value[WORD_SIZE];
        if (!next_word(line, &pos, value, sizeof value)) return;
        set_value(*option, value);
    }
}
