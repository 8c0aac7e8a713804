#include "frontend/files.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "frontend/output.h"
#include "frontend/platform.h"
#include "frontend/text.h"

char config_folder[PATH_SIZE];

namespace {

#ifdef _WIN32
constexpr char SEPARATOR = '\\';
// The data lies beside tarvo.exe.
constexpr int FOLDERS_UP = 0;
constexpr const char* DATA_BELOW = "";
#else
constexpr char SEPARATOR = '/';
// The program is in <prefix>/bin, its data in <prefix>/share/tarvo.
constexpr int FOLDERS_UP = 1;
constexpr const char* DATA_BELOW = "share/tarvo/";
#endif

// Empty, or a folder with its trailing separator.
char data_folder[PATH_SIZE];
char log_folder[PATH_SIZE];
enum class LogFolder { WORKING_DIRECTORY, DATA_FOLDER, NONE };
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

}  // namespace

void find_program_folders() {
    data_folder[0] = '\0';
    find_data_folder();
    char data_log[PATH_SIZE];
    if (is_directory("log")) {
        log_place = LogFolder::WORKING_DIRECTORY;
    } else if (data_folder[0] != '\0' && join(data_folder, "log", data_log, sizeof data_log) &&
               is_writable_directory(data_log)) {
        log_place = LogFolder::DATA_FOLDER;
        copy_text(log_folder, sizeof log_folder, data_folder);
    } else {
        log_place = LogFolder::NONE;
    }
}

void data_file_path(const char* relative, char* path, size_t cap) {
    if (!is_readable_file(relative) && data_folder[0] != '\0' && join(data_folder, relative, path, cap)) return;
    copy_text(path, cap, relative);
}

namespace {

// "log/<name>" in the log folder when that is the data folder's; false when
// the path stays as given (the working directory's log/, or none).
bool in_data_log_folder(const char* relative, char* path, size_t cap) {
    return log_place == LogFolder::DATA_FOLDER && join(log_folder, relative, path, cap);
}

}  // namespace

// Settings are read before anything is written, so a path into log/ is
// resolved without the notice of log_file_path: the first diagnostic file
// gives it.
void resolve_config_path(char* value, size_t cap) {
    if (value[0] == '\0' || is_absolute(value)) return;
    char path[PATH_SIZE];
    if (std::strncmp(value, "log/", 4) == 0) {
        if (in_data_log_folder(value, path, sizeof path)) copy_text(value, cap, path);
        return;
    }
    if (config_folder[0] != '\0' && join(config_folder, value, path, sizeof path)) copy_text(value, cap, path);
}

void log_file_path(const char* relative, char* path, size_t cap) {
    if (!in_data_log_folder(relative, path, cap)) {
        copy_text(path, cap, relative);
        return;
    }
    if (!log_place_told) {
        log_place_told = true;
        std::printf("\n   %s writes its log and diagnostic files in %slog\n", PROGRAM_NAME, log_folder);
    }
}

bool no_log_folder() { return log_place == LogFolder::NONE; }
