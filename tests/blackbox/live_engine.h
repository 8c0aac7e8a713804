// The engine driven live, as a GUI drives it: each line goes out when the
// test sends it, while the engine may be thinking, and the answers are read
// as they come.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "tarvo_runner.h"

class LiveEngine {
public:
    // Starts the engine in dir, behind the given command words (such as
    // taskset and its processor) when there are any.
    explicit LiveEngine(const TarvoDir& dir, std::vector<std::string> before = {})
        : process(with_engine(std::move(before)), dir.path()) {}

    // "uci", answered by "uciok".
    bool start() {
        process.send("uci");
        return read_until(process, "uciok", 10000).has_value();
    }
    void send(const std::string& line) { process.send(line); }
    // The next line that begins with prefix; the lines before it go to seen.
    std::optional<std::string> wait_for(const std::string& prefix, int timeout_ms) {
        return read_until(process, prefix, timeout_ms, &seen);
    }
    // Sends a "go" and reads up to its bestmove: the lines before it are in
    // seen, the bestmove's move is returned (nothing when none came).
    std::optional<std::string> go(const std::string& line, int timeout_ms) {
        seen.clear();
        process.send(line);
        const auto best = wait_for("bestmove ", timeout_ms);
        if (!best) return std::nullopt;
        return best->substr(9);
    }
    // Lines of seen that begin with prefix.
    std::vector<std::string> seen_starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& line : seen)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }
    // No line with this prefix comes within timeout_ms.
    bool silent_about(const std::string& prefix, int timeout_ms) {
        const auto start = std::chrono::steady_clock::now();
        while (ms_since(start) < timeout_ms) {
            const auto line = process.read_line(static_cast<int>(timeout_ms - ms_since(start)));
            if (!line) return true;  // nothing more came, or the engine ended
            seen.push_back(*line);
            if (line->rfind(prefix, 0) == 0) return false;
        }
        return true;
    }
    int quit() {
        process.send("quit");
        return process.finish(10000);
    }

    Process process;
    std::vector<std::string> seen;

private:
    static std::vector<std::string> with_engine(std::vector<std::string> words) {
        words.push_back(TARVO_BINARY);
        return words;
    }
};
