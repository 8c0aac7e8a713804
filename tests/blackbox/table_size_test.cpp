// The size of the transposition table where the system cannot give what is
// asked: the engine runs under a limit of its address space (ulimit -v), as
// on a machine with less memory, and keeps the largest table it can have,
// saying so, instead of ending.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "tarvo_runner.h"
#include "transcript.h"

namespace {

// 700 MiB of address space: the program with a table of 512 MiB (Hash
// 1024) fits in it, with one of 1 GiB (Hash 2048) it does not.
constexpr unsigned long long ADDRESS_LIMIT = 700ULL << 20;
constexpr int LARGEST_FITTING = 1024;

std::string refusal(const char* prefix, int asked, int taken) {
    return std::string(prefix) + "Tarvo can't allocate " + std::to_string(asked) +
           " MB for the transposition table and takes " + std::to_string(taken) + " MB.";
}

std::string size_line(int megabytes) {
    return " " + std::to_string(megabytes) + " MB for " + std::to_string(megabytes * 32768LL) + " entries";
}

struct LimitCase {
    const char* name;
    const char* value;  // of "setoption name Hash value"
    int asked;          // the size the engine tries first (0: it gets it)
    int taken;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class TableSizeUnderALimit : public ::testing::TestWithParam<LimitCase> {};

// The option: the value read in 64 bits and clamped (a value of 2^32 + 64
// is no table of 64), the refusal answered with an info string, the table
// kept at the largest size that fits, shown by the answer to "uci" and the
// configuration printout, and searched with.
TEST_P(TableSizeUnderALimit, KeepsTheLargestTableItCanHave) {
    if (std::getenv("TARVO_SANITIZED")) GTEST_SKIP() << "a sanitizer's shadow memory needs more than the limit";
    const LimitCase& c = GetParam();
    TarvoDir dir;
    const RunResult r = dir.run(std::string("uci\nsetoption name Hash value ") + c.value +
                                    "\nisready\nuci\nconfig\nposition startpos\ngo depth 5\nquit\n",
                                60, ADDRESS_LIMIT);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string answer = after_uciok(r.out);
    const std::string warning = refusal("info string WARNING : ", c.asked, c.taken);
    if (c.asked != 0)
        EXPECT_EQ(answer.rfind(warning + "\nreadyok\n", 0), 0u) << answer;
    else
        EXPECT_EQ(answer.rfind("readyok\n", 0), 0u) << answer;
    EXPECT_NE(answer.find("option name Hash type spin default " + std::to_string(c.taken) + " min 4 max 32768\n"),
              std::string::npos)
        << answer;
    EXPECT_NE(answer.find(size_line(c.taken) + "\n"), std::string::npos) << answer;
    EXPECT_EQ(lines_starting(answer, "bestmove ").size(), 1u) << answer;
}

INSTANTIATE_TEST_SUITE_P(
    Values, TableSizeUnderALimit,
    ::testing::Values(LimitCase{"TheLargest", "32768", 32768, LARGEST_FITTING},
                      LimitCase{"AboveTheLargest", "40000", 32768, LARGEST_FITTING},
                      LimitCase{"Huge", "99999999", 32768, LARGEST_FITTING},
                      LimitCase{"TwoToThe32Plus64", "4294967360", 32768, LARGEST_FITTING},
                      LimitCase{"WrappedIn32Bits", "9000", 9000, LARGEST_FITTING},
                      LimitCase{"OneSizeTooLarge", "2048", 2048, LARGEST_FITTING},
                      LimitCase{"Fits", "1024", 0, LARGEST_FITTING}, LimitCase{"Small", "16", 0, 16}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The configuration's size, at start-up (above the range it is the
// largest): the console says it, and plays.
class TableSizeUnderALimitAtStartUp : public ::testing::TestWithParam<const char*> {};

TEST_P(TableSizeUnderALimitAtStartUp, KeepsTheLargestTableItCanHave) {
    if (std::getenv("TARVO_SANITIZED")) GTEST_SKIP() << "a sanitizer's shadow memory needs more than the limit";
    TarvoDir dir;
    dir.set_key("ttable_size", GetParam());
    const RunResult r = dir.run("config\ne2e4\nisready\nquit\n", 60, ADDRESS_LIMIT);
    const int asked = std::stoi(GetParam()) > 32768 ? 32768 : std::stoi(GetParam());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.rfind("\n" + refusal("   WARNING : ", asked, LARGEST_FITTING) + "\n\n        Tarvo ", 0), 0u)
        << r.out;
    EXPECT_NE(r.out.find(size_line(LARGEST_FITTING) + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n   Tarvo plays "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("readyok\n"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Sizes, TableSizeUnderALimitAtStartUp,
                         ::testing::Values("2048", "32768", "99999999"));

}  // namespace
