// Configuration reader. Its messages go straight to standard output: the log
// is not open yet when it first runs.
#include "frontend/config.h"

#include <cstdio>
#include <cstring>

#include "frontend/files.h"
#include "frontend/output.h"
#include "frontend/text.h"

// Holds the program's settings as plain globals and fills them from the configuration file. A row
// in one of four tables ties each key to its variable, and apply_line looks up the first word of a
// line in these tables in turn. read_config_file first opens the file, which also settles the
// folder that path settings are read against, then applies the lines one by one, and only
// afterwards checks the settings that depend on each other. The fallbacks in the tables serve when
// no file can be opened; a key that an opened file leaves out keeps the value it already had.
bool blind_game;
bool show_board;
bool search_on_depth;
bool use_book;
bool use_captured;
bool use_history;
bool use_killers;
bool use_log;
bool use_null_move;
bool use_pv;
bool use_ttable;
int max_iterative_depth;
int max_search_time;
int min_iterative_depth;
int ttable_size;
int time_in_console_mode;
// An initial value such as this one counts when the file opens but does not give the key, because
// the table's fallback is not applied then.
int threads = 1;
int strength_elo;
int strength_seed;
bool coach = false;
int judge_nodes = JUDGE_NODES_DEFAULT;
int judge_time = 0;
bool judge_confirm = true;
int inaccuracy_threshold = INACCURACY_DEFAULT;
int mistake_threshold = MISTAKE_DEFAULT;
int blunder_threshold = BLUNDER_DEFAULT;
char black_book_path[TEXT_SETTING_SIZE];
char book_file[TEXT_SETTING_SIZE];
char lan_games_file_path[TEXT_SETTING_SIZE];
char pgn_games_file_path[TEXT_SETTING_SIZE];
char played_games_file_path[TEXT_SETTING_SIZE];
// Spelled out again because an array cannot be initialised from the pointer
// STANDARD_START_POSITION; the two texts must stay equal.
char start_position[TEXT_SETTING_SIZE] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
char white_book_path[TEXT_SETTING_SIZE];
char syzygy_path[TEXT_SETTING_SIZE];

namespace {

// The row points at the global it sets, so a new flag needs its variable and one row, and no
// change to the parsing.
struct FlagKey { const char* key; bool* value; bool fallback; };
struct IntKey { const char* key; int* value; int fallback; };
// A path setting is opened relative to the folder of its configuration;
// so is each folder of a list of folders.
enum class TextKind { TEXT, PATH, FOLDERS };
// value must point to an array of TEXT_SETTING_SIZE characters: the row carries no size, and the
// code that copies, reads and resolves texts relies on that one.
struct TextKey { const char* key; char* value; const char* fallback; TextKind kind; };

const FlagKey flag_keys[] = {
    {"blind_game", &blind_game, false},   {"show_board", &show_board, true},
    {"search_on_depth", &search_on_depth, false}, {"use_book", &use_book, true},
    {"use_captured", &use_captured, true}, {"use_history", &use_history, true},
    {"use_killers", &use_killers, true},   {"use_log", &use_log, false},
    {"use_null_move", &use_null_move, true}, {"use_pv", &use_pv, true},
    {"use_ttable", &use_ttable, true},
    {"coach", &coach, false},           {"judge_confirm", &judge_confirm, true},
};

// No range is checked for these keys, so a value from the file reaches the variable as it was
// parsed, and code that needs limits applies them on use, as the console printout does with
// clamp_threads.
const IntKey int_keys[] = {
    {"max_iterative_depth", &max_iterative_depth, 30}, {"max_search_time", &max_search_time, 3600000},
    {"min_iterative_depth", &min_iterative_depth, 4},  {"ttable_size", &ttable_size, 64},
    {"time_in_console_mode", &time_in_console_mode, 5000}, {"threads", &threads, 1},
    {"strength_elo", &strength_elo, 0}, {"strength_seed", &strength_seed, 0},
};

// Keys whose value must lie in a range: a value outside it, or no number,
// is refused with the error line and changes nothing.
struct RangedIntKey { const char* key; int* value; int fallback; int low; int high; };
// Both judge_nodes and judge_time accept 0, since either may be left out in favour of the other;
// both at 0 can only be seen once the whole file is read.
const RangedIntKey ranged_int_keys[] = {
    {"judge_nodes", &judge_nodes, JUDGE_NODES_DEFAULT, 0, 2000000000},
    {"judge_time", &judge_time, 0, 0, 3600000},
    {"inaccuracy_threshold", &inaccuracy_threshold, INACCURACY_DEFAULT, 1, 200},
    {"mistake_threshold", &mistake_threshold, MISTAKE_DEFAULT, 1, 200},
    {"blunder_threshold", &blunder_threshold, BLUNDER_DEFAULT, 1, 200},
};

const TextKey text_keys[] = {
    {"black_book_path", black_book_path, "", TextKind::PATH},
    {"book_file", book_file, "", TextKind::PATH},
    {"lan_games_file_path", lan_games_file_path, "", TextKind::PATH},
    {"pgn_games_file_path", pgn_games_file_path, "", TextKind::PATH},
    {"played_games_file_path", played_games_file_path, "log/games_played.pgn", TextKind::PATH},
    {"start_position", start_position, STANDARD_START_POSITION, TextKind::TEXT},
    {"white_book_path", white_book_path, "", TextKind::PATH},
    {"syzygy_path", syzygy_path, "", TextKind::FOLDERS},
};

// Each folder of "a:b" read against the configuration's folder.
void resolve_config_folders(char* value) {
    // The result is built apart from value, because part still points into value while the loop
    // runs.
    static char resolved[TEXT_SETTING_SIZE];
    static char folder[TEXT_SETTING_SIZE];
    resolved[0] = '\0';
    size_t n = 0;
    for (const char* part = value;;) {
        const size_t length = std::strcspn(part, ":");
        std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(length), part);
        resolve_config_path(folder, sizeof folder);
        // The colon goes before a folder once something has been written, so "a:b" becomes the
        // resolved a, a colon, and the resolved b. snprintf returns the length it wanted to write,
        // so a result that reaches the room left means the list no longer fits, and the loop ends.
        const int written = std::snprintf(resolved + n, sizeof resolved - n, "%s%s", n > 0 ? ":" : "", folder);
        if (written < 0 || static_cast<size_t>(written) >= sizeof resolved - n) break;
        n += static_cast<size_t>(written);
        if (part[length] == '\0') break;
        part += length + 1;
    }
    copy_text(value, TEXT_SETTING_SIZE, resolved);
}

void resolve_text(const TextKey& k) {
    if (k.kind == TextKind::PATH) resolve_config_path(k.value, TEXT_SETTING_SIZE);
    if (k.kind == TextKind::FOLDERS) resolve_config_folders(k.value);
}

void apply_defaults() {
    for (const auto& k : flag_keys) *k.value = k.fallback;
    for (const auto& k : int_keys) *k.value = k.fallback;
    for (const auto& k : ranged_int_keys) *k.value = k.fallback;
    for (const auto& k : text_keys) {
        copy_text(k.value, TEXT_SETTING_SIZE, k.fallback);
        // Fallbacks are resolved like values from the file: "log/games_played.pgn" is a relative
        // path too.
        resolve_text(k);
    }
}

// The value of a text key: the rest of the line after the blank that ends the
// key, up to the first ";".
void read_text_value(const char* rest, char* value) {
    size_t n = 0;
    // Blanks inside the value are kept, which a FEN or a file name with blanks needs. The bound
    // leaves one place for the closing NUL, so at most 4095 characters are stored.
    while (rest[n] != '\0' && rest[n] != ';' && n + 1 < TEXT_SETTING_SIZE) {
        value[n] = rest[n];
        ++n;
    }
    value[n] = '\0';
}

void apply_line(const char* line) {
    char key[TEXT_SETTING_SIZE];
    char value[TEXT_SETTING_SIZE];
    size_t pos = 0;
    if (!next_word(line, &pos, key, sizeof key)) return;
    // Kept because reading the value word moves pos on, while a text value is taken from the raw
    // line, starting just behind the key.
    const size_t key_end = pos;
    const bool has_value = next_word(line, &pos, value, sizeof value);

    for (const auto& k : flag_keys) {
        if (std::strcmp(key, k.key) != 0) continue;
        if (has_value && std::strcmp(value, "yes") == 0)
            *k.value = true;
        else if (has_value && std::strcmp(value, "no") == 0)
            *k.value = false;
        else
            std::printf("   ERROR : Unknown value for parameter %s (%s)\n", key, has_value ? value : "");
        return;
    }
    for (const auto& k : int_keys) {
        if (std::strcmp(key, k.key) != 0) continue;
        if (has_value) *k.value = parse_int(value);
        return;
    }
    for (const auto& k : ranged_int_keys) {
        if (std::strcmp(key, k.key) != 0) continue;
        // The number goes into a local first, so that a refused value leaves the setting
        // untouched.
        int v = 0;
        if (has_value && read_number(value, v) && v >= k.low && v <= k.high)
            *k.value = v;
        else
            std::printf("   ERROR : Unknown value for parameter %s (%s)\n", key, has_value ? value : "");
        return;
    }
    for (const auto& k : text_keys) {
        if (std::strcmp(key, k.key) != 0) continue;
        // Without a blank behind the key there is no value to read, and the setting keeps its
        // text.
        if (line[key_end] == ' ') read_text_value(line + key_end + 1, k.value);
        resolve_text(k);
        return;
    }
    // max_book_ply is read and has no effect; other keys are ignored.
}

}  // namespace

namespace {

// The configuration of the working directory, else the data folder's;
// config_folder tells which, and path is the one tried.
FILE* open_config_file(char* path, size_t cap) {
    config_folder[0] = '\0';
    data_file_path(CONFIG_FILE_PATH, path, cap);
    FILE* file = std::fopen(path, "r");
    // The folder is recorded only for a file that opened outside the working directory; otherwise
    // config_folder stays empty.
    if (file && std::strcmp(path, CONFIG_FILE_PATH) != 0) {
        // The path ends with CONFIG_FILE_PATH, 19 characters, so what precedes it is the folder
        // with its slash: "/data/etc/config_file.txt" has 25, and the first 6, "/data/", are kept.
        const size_t folder_length = std::strlen(path) - std::strlen(CONFIG_FILE_PATH);
        std::snprintf(config_folder, sizeof config_folder, "%.*s", static_cast<int>(folder_length), path);
    }
    return file;
}

// The thresholds of the marks rise from the inaccuracy to the blunder, and
// a budget of 0 nodes needs a time: otherwise the defaults, said once.
void keep_judging_settings_sound() {
    // Equal neighbours pass, as in 10 20 20. With 25 20 30 the first test fails and all three are
    // reset, since replacing just one could leave the order broken.
    if (inaccuracy_threshold > mistake_threshold || mistake_threshold > blunder_threshold) {
        std::printf("   ERROR : The thresholds must rise from inaccuracy_threshold to blunder_threshold (%d %d %d);"
                    " %d %d %d are used.\n",
                    inaccuracy_threshold, mistake_threshold, blunder_threshold, INACCURACY_DEFAULT, MISTAKE_DEFAULT,
                    BLUNDER_DEFAULT);
        inaccuracy_threshold = INACCURACY_DEFAULT;
        mistake_threshold = MISTAKE_DEFAULT;
        blunder_threshold = BLUNDER_DEFAULT;
    }
    if (judge_nodes == 0 && judge_time == 0) {
        std::printf("   ERROR : judge_nodes and judge_time are both 0; %d nodes are used.\n", JUDGE_NODES_DEFAULT);
        judge_nodes = JUDGE_NODES_DEFAULT;
    }
}

// Without a log folder there can be no log: said once, at start-up.
void keep_log_off_without_its_folder() {
    // Static, so that reading the configuration again turns the log off again without repeating
    // the warning.
    static bool told = false;
    if (!use_log || !no_log_folder()) return;
    use_log = false;
    if (told) return;
    told = true;
    std::printf("\n   WARNING : %s has no log folder (log in the working directory): the log is off.\n",
                PROGRAM_NAME);
}

}  // namespace

void read_config_file() {
    char path[PATH_SIZE];
    FILE* file = open_config_file(path, sizeof path);
    if (!file) {
        std::printf("\n   WARNING : %s can't open the config file %s\n", PROGRAM_NAME, path);
        std::printf("\n   It continues with default values.\n");
        // The defaults already satisfy the checks on the judging settings, so this path goes
        // without them.
        apply_defaults();
        keep_log_off_without_its_folder();
        return;
    }
    static char line[4096];
    while (read_text_line(file, line, sizeof line)) {
        if (line[0] == '#') continue;
        apply_line(line);
    }
    std::fclose(file);
    // These checks wait for the last line, because the keys may come in any order and a half-read
    // file could look inconsistent.
    keep_judging_settings_sound();
    keep_log_off_without_its_folder();
}
