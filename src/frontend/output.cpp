#include "frontend/output.h"

#include <cstdarg>
#include <string>

#include "frontend/config.h"
#include "frontend/files.h"

FILE* log_file = nullptr;

namespace {

// Where the log goes: log/log_file.txt in the log folder.
char log_path[PATH_SIZE] = "log/log_file.txt";

}  // namespace

const char* log_file_name() { return log_path; }

void check_log_write(bool ok) {
    if (ok || !log_file) return;
    // A full disk stays full: report once and write no more into the log.
    std::printf(LOG_WRITE_ERROR, PROGRAM_NAME, log_path);
    std::fclose(log_file);  // what it failed to write is already reported
    log_file = nullptr;
}

int print_msg(bool screen, const char* format, ...) {
    char small[8192];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string large;
    const char* text = small;
    if (length >= static_cast<int>(sizeof small)) {
        large.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        text = large.c_str();
    }
    va_end(again);
    if (length < 0) return 0;
    const auto size = static_cast<size_t>(length);
    int written = 0;
    if (screen) written = static_cast<int>(std::fwrite(text, 1, size, stdout));
    if (use_log && log_file) {
        const size_t logged = std::fwrite(text, 1, size, log_file);
        written = static_cast<int>(logged);
        // The flush also writes out the input line and board drawings since
        // the last message, so their failures surface here too.
        const bool flushed = std::fflush(log_file) == 0;
        check_log_write(logged == size && flushed && !std::ferror(log_file));
    }
    return written;
}

bool open_log() {
    log_file_path(LOG_FILE_PATH, log_path, sizeof log_path);
    log_file = std::fopen(log_path, "w");
    return log_file != nullptr;
}

void close_log() {
    if (!log_file) return;
    const bool closed = std::fclose(log_file) == 0;
    log_file = nullptr;
    if (!closed) std::printf(LOG_WRITE_ERROR, PROGRAM_NAME, log_path);
}

void log_input_line(const char* line) {
    if (use_log && log_file) check_log_write(std::fprintf(log_file, "\nInput  : %s\n", line) >= 0);
}
