// A child process driven line by line through two pipes, for the tests that
// hold a conversation with the engine (a GUI adapter, a second engine).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class Process {
public:
    // Starts argv[0] (an absolute path) in the directory cwd; its standard
    // error goes to /dev/null.
    Process(const std::vector<std::string>& argv, const std::string& cwd);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Writes text followed by a line feed to the child's standard input.
    void send(const std::string& line);
    // Writes text as it stands: part of a line, or several.
    void send_raw(const std::string& text);
    // The next output line without its line feed, or nothing when the child
    // closed its output or no line came within timeout_ms.
    std::optional<std::string> read_line(int timeout_ms);
    // True once the child closed its output (it ended) and every line has
    // been read.
    bool closed() const { return from_child_ < 0 && pending_.find('\n') == std::string::npos; }
    // Closes the child's standard input and waits for it to end; returns its
    // exit status, or -1 when it had to be killed after timeout_ms.
    int finish(int timeout_ms);

private:
    pid_t pid_ = -1;
    int to_child_ = -1;
    int from_child_ = -1;
    std::string pending_;
    bool ended_ = false;
};

// Reads lines until one begins with prefix and returns it; the lines passed
// over go to seen when it is given. Nothing when no such line came within
// timeout_ms or the child closed its output first.
std::optional<std::string> read_until(Process& p, const std::string& prefix, int timeout_ms,
                                      std::vector<std::string>* seen = nullptr);

// Milliseconds of wall time since start.
inline long long ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}
