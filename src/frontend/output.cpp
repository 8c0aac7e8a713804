#include "frontend/output.h"

#include <cstdarg>
#include <string>

#include "frontend/config.h"

FILE* log_file = nullptr;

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
    int written = 0;
    if (screen) written = static_cast<int>(std::fwrite(text, 1, static_cast<size_t>(length), stdout));
    if (use_log && log_file) {
        written = static_cast<int>(std::fwrite(text, 1, static_cast<size_t>(length), log_file));
        std::fflush(log_file);
    }
    return written;
}

bool open_log() {
    log_file = std::fopen(LOG_FILE_PATH, "w");
    return log_file != nullptr;
}

void close_log() {
    if (log_file) std::fclose(log_file);
    log_file = nullptr;
}

void log_input_line(const char* line) {
    if (use_log && log_file) std::fprintf(log_file, "\nInput  : %s\n", line);
}
