// Coordinate move text: parse_move and move_to_text.
#include "rules_support.h"

// Checks coordinate move text in both directions against fixed tables, without loading a position.
// Parsing yields a packed code, from + 256 * to + 65536 * promotion, with squares running from 21
// (a1) to 98 (h8), so e2e4 is 35 + 256 * 55 = 14115. Writing starts from a hand-filled Move, and
// its text is parsed again to close the loop.
TEST(MoveText, ParseTable) {
    struct Case {
        const char* text;
        bool ok;
        int code;  // checked when ok
    };
    // Only the form counts: a1a1 passes although no piece could play it, while an uppercase letter
    // or a trailing space fails.
    const Case cases[] = {
        {"e2e4", true, 35 + 256 * 55},
        {"e7e8q", true, 85 + 256 * 95 + 5 * 65536},
        {"e7e8r", true, 85 + 256 * 95 + 4 * 65536},
        {"e7e8b", true, 85 + 256 * 95 + 3 * 65536},
        {"a7a8n", true, 81 + 256 * 91 + 2 * 65536},
        {"a1a1", true, 21 + 256 * 21},
        {"h8a1", true, 98 + 256 * 21},
        {"e7e8Q", false, 0},
        {"e2e4x", false, 0},
        {"i2i4", false, 0},
        {"e9e1", false, 0},
        {"e1e9", false, 0},
        {"e0e1", false, 0},
        {"e2e45", false, 0},
        {"e2e4qq", false, 0},
        {"e2e4 ", false, 0},
        {"E2E4", false, 0},
        {"e2", false, 0},
        {"", false, 0},
        {"2e4e", false, 0},
    };
    for (const Case& c : cases) {
        // No accepted row expects -1, so a parse that succeeds without storing a code is caught.
        int code = -1;
        EXPECT_EQ(parse_move(c.text, code), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(code, c.code) << c.text;
        }
    }
}

TEST(MoveText, WriteTable) {
    struct Case {
        int from, to, promotion, kind;
        const char* text;
    };
    const Case cases[] = {
        {sq("e2"), sq("e4"), 0, NORMAL, "e2e4"},
        {sq("b7"), sq("a8"), KNIGHT, PROMOTION, "b7a8n"},
        {sq("b2"), sq("b1"), BISHOP, PROMOTION, "b2b1b"},
        {sq("h7"), sq("h8"), ROOK, PROMOTION, "h7h8r"},
        {sq("e7"), sq("e8"), QUEEN, PROMOTION, "e7e8q"},
        {sq("e8"), sq("c8"), 0, CASTLE_LONG, "e8c8"},
        {sq("e1"), sq("g1"), 0, CASTLE_SHORT, "e1g1"},
        {sq("d5"), sq("e6"), 0, EN_PASSANT, "d5e6"},
    };
    for (const Case& c : cases) {
        Move m{};
        m.from = static_cast<uint8_t>(c.from);
        m.to = static_cast<uint8_t>(c.to);
        m.promotion = static_cast<uint8_t>(c.promotion);
        m.kind = static_cast<uint8_t>(c.kind);
        // The filler shows whether the terminator is written: without it, e2e4 would read as
        // e2e4X.
        char out[6] = "XXXXX";
        move_to_text(m, out);
        EXPECT_STREQ(out, c.text);
        // The text reads back to the same code.
        int code = 0;
        EXPECT_TRUE(parse_move(out, code));
        // The kind is not part of the code.
        EXPECT_EQ(code, move_code(c.from, c.to, c.promotion));
    }
}
