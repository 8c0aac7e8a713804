// Programs of other Debian packages that some tests use as oracles or
// clients (stockfish, fathom, polyglot, pgn-extract): the tests that need
// one skip when it is not installed.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// The program's path: on the PATH, or where Debian installs its games and
// tools; an empty text when it is not installed.
inline std::string find_program(const std::string& name) {
    std::vector<std::string> dirs;
    if (const char* path = std::getenv("PATH")) {
        std::stringstream ss(path);
        std::string dir;
        while (std::getline(ss, dir, ':'))
            if (!dir.empty()) dirs.push_back(dir);
    }
    for (const char* dir : {"/usr/games", "/usr/bin", "/usr/local/bin"}) dirs.push_back(dir);
    for (const std::string& dir : dirs)
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return "";
}
