/*
 * Starts the engine as a child process in a throwaway directory and hands back what it printed and
 * how it ended. A TarvoDir builds the directory and its configuration, tests adjust files or keys,
 * and run feeds a script through a file on standard input. Both streams are files and not pipes,
 * so neither side can block on a full pipe. The directory outlives each run, so files the engine
 * leaves behind are there for the next one, until the destructor removes everything.
 */
#include "tarvo_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#ifndef TARVO_BINARY
#error "TARVO_BINARY must name the engine under test"
#endif

namespace fs = std::filesystem;

std::string default_test_config() {
    return "blind_game no\n"
           "show_board yes\n"
           "search_on_depth no\n"
           "use_book no\n"
           "use_captured yes\n"
           "use_history yes\n"
           "use_killers yes\n"
           "use_log no\n"
           "use_null_move yes\n"
           "use_pv yes\n"
           "use_ttable yes\n"
           "max_iterative_depth 30\n"
           "max_search_time 3600000\n"
           "min_iterative_depth 4\n"
           "ttable_size 4\n"
           "time_in_console_mode 5000\n"
           "start_position rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n";
}

std::string start_board() {
    const std::string sep = "\n     |---+---+---+---+---+---+---+---|\n";
    return sep + "   8 | r | n | b | q | k | b | n | r |" + sep + "   7 | p | p | p | p | p | p | p | p |" + sep +
           "   6 |   |   |   |   |   |   |   |   |" + sep + "   5 |   |   |   |   |   |   |   |   |" + sep +
           "   4 |   |   |   |   |   |   |   |   |" + sep + "   3 |   |   |   |   |   |   |   |   | halfmove 0" +
           sep + "   2 | P | P | P | P | P | P | P | P | game_ply 0" + sep +
           "   1 | R | N | B | Q | K | B | N | R | WHITE to move" + sep + "       a   b   c   d   e   f   g   h\n";
}

std::string startup_text() {
    return "\n        Tarvo 2.0.0.0 tv\n        by the Tarvo developers\n\n        Type help to display help !\n" +
           start_board();
}

TarvoDir::TarvoDir() : config_(default_test_config()) {
    std::string templ = (fs::temp_directory_path() / "tarvo-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in a null
    // character.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = buf.data();
    fs::create_directory(dir_ + "/etc");
    fs::create_directory(dir_ + "/log");
    write_config(config_);
}

TarvoDir::~TarvoDir() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void TarvoDir::write_file(const std::string& relative, const std::string& content) const {
    const fs::path p = fs::path(dir_) / relative;
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f << content;
}

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string TarvoDir::read_file(const std::string& relative) const {
    std::ifstream f(fs::path(dir_) / relative, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool TarvoDir::exists(const std::string& relative) const { return fs::exists(fs::path(dir_) / relative); }

void TarvoDir::remove(const std::string& relative) const {
    std::error_code ec;
    fs::remove_all(fs::path(dir_) / relative, ec);
}

void TarvoDir::link(const std::string& relative, const std::string& target) const {
    fs::create_symlink(target, fs::path(dir_) / relative);
}

// Leaves config_ as it was, so a later set_key starts from the remembered configuration and
// overwrites this content.
void TarvoDir::write_config(const std::string& content) const { write_file("etc/config_file.txt", content); }

void TarvoDir::use_white_book(const std::string& lines) {
    set_key("use_book", "yes");
    set_key("white_book_path", "etc/white.txt");
    write_file("etc/white.txt", lines);
}

void TarvoDir::set_key(const std::string& key, const std::string& value) {
    std::istringstream in(config_);
    std::string line;
    std::string out;
    bool found = false;
    while (std::getline(in, line)) {
        // The space after the key keeps a longer key with the same beginning from matching.
        // Setting ttable_size to 2048 turns "ttable_size 4" into "ttable_size 2048"; an absent key
        // such as threads is appended below.
        if (line.rfind(key + " ", 0) == 0 || line == key) {
            line = key + " " + value;
            found = true;
        }
        out += line + "\n";
    }
    if (!found) out += key + " " + value + "\n";
    config_ = out;
    write_config(config_);
}

RunResult TarvoDir::run(const std::string& input, int timeout_seconds, unsigned long long address_limit) const {
    write_file(".stdin", input);
    const std::string in_path = dir_ + "/.stdin";
    const std::string out_path = dir_ + "/.stdout";
    const pid_t pid = fork();
    if (pid == 0) {
        // The engine's relative paths, such as etc/, resolve from here, and so would a relative
        // TARVO_BINARY. _exit skips the exit handlers and stdio buffers copied from the test
        // process.
        if (chdir(dir_.c_str()) != 0) _exit(127);
        const int in = open(in_path.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("/dev/null", O_WRONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (address_limit != 0) {
            // Set after the fork, the limit binds the child alone, and it survives execl.
            const rlimit limit{static_cast<rlim_t>(address_limit), static_cast<rlim_t>(address_limit)};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        }
        execl(TARVO_BINARY, TARVO_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    RunResult r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int wstatus = 0;
    for (;;) {
        rusage usage{};
        // WNOHANG returns 0 while the child runs; wait4 also yields its processor time. User 1 s
        // 600000 µs plus system 0 s 500000 µs gives 1 + 1.1 = 2.1 seconds.
        if (wait4(pid, &wstatus, WNOHANG, &usage) == pid) {
            r.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Waits for the killed child to be gone, so the output read next is final. cpu_seconds
            // stays 0 on this path.
            waitpid(pid, &wstatus, 0);
            r.out = read_file(".stdout");
            r.status = -1;
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    r.out = read_file(".stdout");
    // Death by a signal, such as an abort, also gives -1.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return r;
}
