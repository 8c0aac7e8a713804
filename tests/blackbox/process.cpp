/*
 * Runs a child program over two pipes and reads its output as lines under a deadline. Bytes from
 * the child gather in pending_, from which read_line cuts one line at a time, and read_until
 * repeats read_line until a prefix matches. A descriptor set to -1 marks a closed pipe end, which
 * the methods test before use. finish comes last: it ends the child's input, discards output not
 * yet read from the pipe and collects the exit status.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

Process::Process(const std::vector<std::string>& argv, const std::string& cwd) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(127);
        dup2(in[0], 0);
        dup2(out[1], 1);
        const int err = open("/dev/null", O_WRONLY);
        dup2(err, 2);
        // The child must drop its own copy of in[1], or its standard input would never reach end
        // of file when the parent closes its end.
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    close(in[0]);
    // With the parent's copy of the write end gone, read_line sees end of file once the child's
    // side is closed.
    close(out[1]);
    to_child_ = in[1];
    from_child_ = out[0];
    signal(SIGPIPE, SIG_IGN);  // a child that died must fail the test, not kill it
}

Process::~Process() {
    if (pid_ > 0 && !ended_) finish(2000);
    if (from_child_ >= 0) close(from_child_);
}

void Process::send(const std::string& line) { send_raw(line + "\n"); }

void Process::send_raw(const std::string& text) {
    if (to_child_ < 0) return;
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop resumes at done.
        const ssize_t n = write(to_child_, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

std::optional<std::string> Process::read_line(int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // Buffered lines are served before the clock is looked at: with "a\nb" pending, "a" is
        // returned even at timeout 0 and "b" waits for its line feed.
        const size_t eol = pending_.find('\n');
        if (eol != std::string::npos) {
            std::string line = pending_.substr(0, eol);
            pending_.erase(0, eol + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || from_child_ < 0) return std::nullopt;
        pollfd p{from_child_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char buf[4096];
        const ssize_t n = read(from_child_, buf, sizeof buf);
        if (n <= 0) {
            close(from_child_);
            from_child_ = -1;
            return std::nullopt;
        }
        pending_.append(buf, static_cast<size_t>(n));
    }
}

int Process::finish(int timeout_ms) {
    if (to_child_ >= 0) {
        close(to_child_);
        to_child_ = -1;
    }
    // Keeps the destructor from waiting again for a process already reaped here.
    ended_ = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    for (;;) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            return -1;
        }
        // Drain the output so that a child blocked on a full pipe can end.
        if (from_child_ >= 0) {
            pollfd p{from_child_, POLLIN, 0};
            if (poll(&p, 1, 0) > 0) {
                char buf[4096];
                if (read(from_child_, buf, sizeof buf) <= 0) {
                    close(from_child_);
                    from_child_ = -1;
                }
                // Skips the sleep while output keeps coming; the deadline is still checked on
                // every turn.
                continue;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child ended by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::string> read_until(Process& p, const std::string& prefix, int timeout_ms,
                                      std::vector<std::string>* seen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        // Each read gets only the time left: of 8000 ms, a line arriving after 3000 leaves 5000
        // for the next.
        auto line = p.read_line(static_cast<int>(left.count()));
        if (!line) return std::nullopt;
        if (line->rfind(prefix, 0) == 0) return line;
        if (seen) seen->push_back(*line);
    }
}
