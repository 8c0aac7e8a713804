// A fresh working directory with log/ for tests of code that writes files
// there (the dump file, the hash test's report): made and entered on
// construction, left and removed on destruction.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

class ScratchDir {
public:
    ScratchDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "tarvo-unit-XXXXXX").string();
        // A failure here fails the test before it runs anywhere else.
        if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("no temporary directory");
        dir_ = templ;
        std::filesystem::create_directory(dir_ / "log");
        std::filesystem::current_path(dir_);
    }
    ~ScratchDir() {
        std::filesystem::current_path(old_dir_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The whole of a file, relative to the directory; empty when missing.
    static std::string read(const std::string& relative) {
        std::ifstream f(relative, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

private:
    std::filesystem::path old_dir_ = std::filesystem::current_path();
    std::filesystem::path dir_;
};
