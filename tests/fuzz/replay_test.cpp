// Replays the seed corpora and the kept reproducers of the fuzz targets
// through the same drivers, in the ordinary (and the sanitizer) build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"

#ifndef TARVO_SOURCE_DIR
#error "TARVO_SOURCE_DIR must name the source tree"
#endif

namespace fs = std::filesystem;

namespace {

using Driver = int (*)(const uint8_t*, size_t);

// The name serves three ends: it is the folder looked up under corpus/ and regressions/, the
// suffix of the generated test name, and the label in failure messages. It must match the folder
// and hold just characters GoogleTest allows in a test name.
struct Target {
    const char* name;
    Driver driver;
};

const Target targets[] = {{"lines", fuzz_lines}, {"fen", fuzz_fen},   {"config", fuzz_config},
                          {"pgn", fuzz_pgn},     {"book", fuzz_book}, {"bin", fuzz_bin},
                          {"lan", fuzz_lan}};

std::vector<fs::path> inputs_of(const std::string& folder) {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(TARVO_SOURCE_DIR) / "tests" / "fuzz" / folder;
    // A missing folder gives an empty list and not an exception, so a target with no regressions
    // folder still runs its corpus.
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // directory_iterator promises no order. Sorting keeps runs repeatable, which matters because
    // the drivers share one engine within the process.
    std::sort(files.begin(), files.end());
    return files;
}

std::string contents(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in Target's namespace;
// without it a parameter is printed as raw bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryKeptInputLeavesTheModelConsistent) {
    const Target& t = GetParam();
    std::vector<fs::path> files = inputs_of(std::string("corpus/") + t.name);
    const std::vector<fs::path> regressions = inputs_of(std::string("regressions/") + t.name);
    files.insert(files.end(), regressions.begin(), regressions.end());
    // Without this, a misspelt folder name would leave the loop with nothing to run and the test
    // would pass.
    ASSERT_FALSE(files.empty()) << "no seed inputs for " << t.name;
    for (const auto& file : files) {
        // The first driver call changes the working directory, so a relative TARVO_SOURCE_DIR
        // would stop resolving from the second file on.
        const std::string data = contents(file);
        EXPECT_EQ(t.driver(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0) << file.filename();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(targets),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
