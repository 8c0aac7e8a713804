// The numbers of "go" as the UCI command reads them into the limits of its
// search.
#include <cstdint>
#include <string>

#include "frontend/modes.h"
#include "search_setup.h"
#include "uci/uci.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A node count is read in 64 bits: a count above the largest is the
// largest, a count below 1 is 1.
TEST(UciGo, ReadsTheNodeCountInSixtyFourBits) {
    default_search_settings();
    const struct {
        const char* count;
        uint64_t limit;
    } cases[] = {
        {"50000", 50000},
        {"3000000000", 3000000000},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"123456789012345678901234567890", INT64_MAX},
        {"0", 1},
        {"-3000000000", 1},
    };
    for (const auto& c : cases) {
        load_position(START);
        use_book = false;
        uci_mode = true;
        forced_mode = true;
        search.search_node_limit = 0;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(uci_command((std::string("go depth 1 nodes ") + c.count).c_str()));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("\nbestmove "), std::string::npos) << c.count << "\n" << out;
        EXPECT_EQ(search.search_node_limit, c.limit) << c.count;
    }
    uci_mode = false;
    forced_mode = false;
    default_search_settings();
}

}  // namespace
