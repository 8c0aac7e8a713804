// Runs build/tarvo as a user or a GUI would: in a temporary working directory
// with its own etc/ and log/, standard input from a script, standard output
// captured whole, and the exit status.
#pragma once

#include <string>

struct RunResult {
    std::string out;  // everything written to standard output
    int status = -1;  // exit status, or -1 when killed by the time limit
    double cpu_seconds = 0;  // processor time of the run, the engine's own clock
};

class TarvoDir {
public:
    // Creates the directory with etc/ and log/ and the test configuration.
    TarvoDir();
    ~TarvoDir();
    TarvoDir(const TarvoDir&) = delete;
    TarvoDir& operator=(const TarvoDir&) = delete;

    const std::string& path() const { return dir_; }
    void write_file(const std::string& relative, const std::string& content) const;
    std::string read_file(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    void remove(const std::string& relative) const;
    // Makes relative a symbolic link to target, such as /dev/full for a
    // file whose every write fails.
    void link(const std::string& relative, const std::string& target) const;

    // Replaces the configuration file; set_key changes one key of the
    // default test configuration (or adds it).
    void write_config(const std::string& content) const;
    void set_key(const std::string& key, const std::string& value);
    // The book on, with a white book of these lines at etc/white.txt.
    void use_white_book(const std::string& lines);

    // Runs the engine with this standard input; with an address limit, its
    // address space is limited to that many bytes (as "ulimit -v" does), as
    // on a machine that has less memory to give.
    RunResult run(const std::string& input, int timeout_seconds = 60, unsigned long long address_limit = 0) const;

private:
    std::string dir_;
    std::string config_;
};

// The configuration the tests start from: every key at its built-in default,
// no book paths, no log.
std::string default_test_config();

// The banner, followed by the start position's board, as printed at start-up.
std::string startup_text();
// The board diagram of the start position.
std::string start_board();
// The console prompt.
inline const std::string PROMPT = "\nTarvo -> ";
