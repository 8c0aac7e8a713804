/*
 * Turns outside text into bounded strings and clamped or checked integers. Both int readers go
 * through parse_int64: parse_int clamps its result again to the int range, while read_number
 * refuses a value outside it. Nothing is kept between calls, so a caller walking through a text
 * holds the position that next_word advances.
 */
#include "frontend/text.h"

#include <cctype>
#include <climits>
#include <cstring>

void copy_text(char* dst, size_t cap, const char* src) {
    if (cap == 0) return;
    size_t n = 0;
    while (n + 1 < cap && src[n] != '\0') {
        dst[n] = src[n];
        ++n;
    }
    dst[n] = '\0';
}

bool read_text_line(FILE* file, char* buf, size_t cap, bool* had_newline) {
    size_t n = 0;
    bool any = false;
    bool newline = false;
    int ch;
    while ((ch = std::fgetc(file)) != EOF) {
        // Set even for a bare line feed, so an empty line returns true and only the end of the
        // file returns false.
        any = true;
        if (ch == '\n') {
            newline = true;
            break;
        }
        if (n + 1 < cap) buf[n++] = static_cast<char>(ch);
    }
    // A carriage return before the line feed belongs to the line end.
    if (newline && n > 0 && buf[n - 1] == '\r') --n;
    if (cap > 0) buf[n] = '\0';
    if (had_newline) *had_newline = newline;
    return any;
}

int64_t parse_int64(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // The magnitude of INT64_MIN: the most digits can mean either way.
    constexpr uint64_t MOST = static_cast<uint64_t>(INT64_MAX) + 1;
    uint64_t value = 0;
    while (std::isdigit(static_cast<unsigned char>(*text))) {
        const uint64_t digit = static_cast<uint64_t>(*text++ - '0');
        // Testing before multiplying keeps the product from wrapping. Once MOST is reached it
        // stays: 9223372036854775808 fits exactly, and one more digit gives MOST again.
        value = value > (MOST - digit) / 10 ? MOST : value * 10 + digit;
    }
    // MOST has no positive int64_t, so it cannot be cast and negated like the rest.
    if (negative) return value == MOST ? INT64_MIN : -static_cast<int64_t>(value);
    return value == MOST ? INT64_MAX : static_cast<int64_t>(value);
}

int parse_int(const char* text) {
    const int64_t value = parse_int64(text);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool read_number(const char* text, int& value) {
    const char* q = *text == '-' ? text + 1 : text;
    const char* digits = q;
    while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
    // No digits were passed: this refuses "", "-" and also "+5", as only a minus is skipped above.
    if (q == digits) return false;
    while (*q == ' ') ++q;
    if (*q != '\0') return false;
    const int64_t v = parse_int64(text);
    if (v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

bool is_number_text(const char* text) {
    if (*text == '+' || *text == '-') ++text;
    if (*text == '\0') return false;
    for (; *text; ++text)
        if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    return true;
}

bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool next_word(const char* text, size_t* pos, char* word, size_t cap, size_t* length) {
    size_t i = *pos;
    while (text[i] == ' ') ++i;
    if (text[i] == '\0') {
        *pos = i;
        return false;
    }
    size_t n = 0;
    size_t len = 0;
    while (text[i] != ' ' && text[i] != '\0') {
        if (n + 1 < cap) word[n++] = text[i];
        ++i;
        // Counts dropped characters too, so a length of cap or more tells the caller that the word
        // was cut.
        ++len;
    }
    if (cap > 0) word[n] = '\0';
    if (length) *length = len;
    *pos = i;
    return true;
}
