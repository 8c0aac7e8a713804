#include "frontend/files.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/output.h"
#include "frontend/platform.h"
#include "frontend/text.h"

char config_folder[PATH_SIZE];

namespace {

#ifdef _WIN32
constexpr char SEPARATOR = '\\';
// The data lies beside tarvo.exe, and so does the log folder.
constexpr int FOLDERS_UP = 0;
constexpr const char* DATA_BELOW = "";
constexpr bool USER_FOLDER_ALLOWED = false;
#else
constexpr char SEPARATOR = '/';
// The program is in <prefix>/bin, its data in <prefix>/share/tarvo.
constexpr int FOLDERS_UP = 1;
constexpr const char* DATA_BELOW = "share/tarvo/";
constexpr bool USER_FOLDER_ALLOWED = true;
#endif

constexpr const char* LOG_PREFIX = "log/";

// Empty, or a folder with its trailing separator.
char data_folder[PATH_SIZE];
char user_folder[PATH_SIZE];
enum class LogFolder { WORKING_DIRECTORY, DATA_FOLDER, USER_FOLDER, NONE };
LogFolder log_place = LogFolder::WORKING_DIRECTORY;
bool log_place_told = false;

// Joins folder and name into path; false when it does not fit.
bool join(const char* folder, const char* name, char* path, size_t cap) {
    const int n = std::snprintf(path, cap, "%s%s", folder, name);
    return n >= 0 && static_cast<size_t>(n) < cap;
}

// Cuts the path after its last separator (either kind under Windows).
bool cut_last_name(char* path) {
    for (size_t i = std::strlen(path); i > 0; --i) {
        const char c = path[i - 1];
        if (c == SEPARATOR || c == '/') {
            path[i - 1] = '\0';
            return true;
        }
    }
    return false;
}

void find_data_folder() {
    char folder[PATH_SIZE];
    if (!program_location(folder, sizeof folder) || !cut_last_name(folder)) return;
    for (int up = 0; up < FOLDERS_UP; ++up)
        if (!cut_last_name(folder)) return;
    char data[PATH_SIZE];
    const int n = std::snprintf(data, sizeof data, "%s%c%s", folder, SEPARATOR, DATA_BELOW);
    if (n < 0 || static_cast<size_t>(n) >= sizeof data || !is_directory(data)) return;
    copy_text(data_folder, sizeof data_folder, data);
}

bool is_absolute(const char* path) {
#ifdef _WIN32
    if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') return true;
    if (path[0] == '\\') return true;
#endif
    return path[0] == '/';
}

constexpr size_t FILE_NAME_ROOM = 256;

// The user's folder for the files a program keeps of its runs:
// $XDG_STATE_HOME/tarvo when that is an absolute path (a relative one does
// not count), else ~/.local/state/tarvo; false without a home.
bool find_user_folder(char* folder, size_t cap) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* below = "/tarvo/";
    if (!state || !is_absolute(state)) {
        state = std::getenv("HOME");
        below = "/.local/state/tarvo/";
        if (!state || !is_absolute(state)) return false;
    }
    size_t length = std::strlen(state);
    while (length > 1 && state[length - 1] == '/') --length;
    const int n = std::snprintf(folder, cap, "%.*s%s", static_cast<int>(length), state, below);
    // Room left for the name of any file written there.
    return n > 0 && static_cast<size_t>(n) + FILE_NAME_ROOM < cap;
}

// The folder is there to be written to, or can be made: the nearest folder
// above it that is there can be written to, and nothing on the way down is
// a file.
bool can_hold_files(const char* folder) {
    char path[PATH_SIZE];
    copy_text(path, sizeof path, folder);
    for (;;) {
        if (is_directory(path)) return is_writable_directory(path);
        if (path_exists(path)) return false;
        if (!cut_last_name(path)) return false;
        if (path[0] == '\0') return is_writable_directory("/");
    }
}

// The user's folder as the messages name it: without its trailing separator.
void say_where_user_files_go() {
    if (log_place_told) return;
    log_place_told = true;
    const size_t length = std::strlen(user_folder);
    std::printf("\n   %s writes its log, diagnostic files and saved games in %.*s\n", PROGRAM_NAME,
                static_cast<int>(length - 1), user_folder);
}

}  // namespace

void find_program_folders() {
    data_folder[0] = '\0';
    user_folder[0] = '\0';
    find_data_folder();
    char data_log[PATH_SIZE];
    if (is_directory("log")) {
        log_place = LogFolder::WORKING_DIRECTORY;
    } else if (data_folder[0] != '\0' && join(data_folder, "log", data_log, sizeof data_log) &&
               is_writable_directory(data_log)) {
        log_place = LogFolder::DATA_FOLDER;
    } else if (USER_FOLDER_ALLOWED && data_folder[0] != '\0' && find_user_folder(user_folder, sizeof user_folder) &&
               can_hold_files(user_folder)) {
        log_place = LogFolder::USER_FOLDER;
    } else {
        log_place = LogFolder::NONE;
    }
}

void data_file_path(const char* relative, char* path, size_t cap) {
    if (!is_readable_file(relative) && data_folder[0] != '\0' && join(data_folder, relative, path, cap)) return;
    copy_text(path, cap, relative);
}

namespace {

// "log/<name>" in the log folder when that is away from the working
// directory; false when the path stays as given (the working directory's
// log/, or none).
bool in_log_folder(const char* relative, char* path, size_t cap) {
    if (log_place == LogFolder::DATA_FOLDER) return join(data_folder, relative, path, cap);
    if (log_place != LogFolder::USER_FOLDER) return false;
    const size_t prefix = std::strlen(LOG_PREFIX);
    return std::strncmp(relative, LOG_PREFIX, prefix) == 0 && join(user_folder, relative + prefix, path, cap);
}

}  // namespace

// Settings are read before anything is written, so a path into log/ is
// resolved without the notice of log_file_path: the first file written
// there gives it.
void resolve_config_path(char* value, size_t cap) {
    if (value[0] == '\0' || is_absolute(value)) return;
    char path[PATH_SIZE];
    if (std::strncmp(value, LOG_PREFIX, std::strlen(LOG_PREFIX)) == 0) {
        if (in_log_folder(value, path, sizeof path)) copy_text(value, cap, path);
        return;
    }
    if (config_folder[0] != '\0' && join(config_folder, value, path, sizeof path)) copy_text(value, cap, path);
}

void log_file_path(const char* relative, char* path, size_t cap) {
    if (!in_log_folder(relative, path, cap)) {
        copy_text(path, cap, relative);
        return;
    }
    if (log_place == LogFolder::USER_FOLDER) {
        prepare_file_folder(path);
        return;
    }
    if (!log_place_told) {
        log_place_told = true;
        std::printf("\n   %s writes its log and diagnostic files in %slog\n", PROGRAM_NAME, data_folder);
    }
}

void prepare_file_folder(const char* path) {
    if (log_place != LogFolder::USER_FOLDER) return;
    if (std::strncmp(path, user_folder, std::strlen(user_folder)) != 0) return;
    // A folder that cannot be made leaves the file unopened, and the error
    // that follows names its path.
    if (!is_directory(user_folder) && !make_folders(user_folder)) return;
    say_where_user_files_go();
}

bool no_log_folder() { return log_place == LogFolder::NONE; }
