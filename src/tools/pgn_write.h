// Writing PGN text: tag pairs and movetext lines of fewer than 80
// characters, shared by "savegame" and "annotate".
#pragma once

#include <cstddef>
#include <string>

// PGN export lines hold fewer than 80 characters.
constexpr size_t PGN_LINE_LENGTH = 79;

// A tag pair line, with the value's quotes and backslashes escaped.
std::string pgn_tag(const std::string& name, const std::string& value);

// Tokens left-justified on lines, one blank between two; a token is never
// broken (a move number and its move, "12. Nf3", go as one).
struct MoveText {
    std::string text;
    size_t line_length = 0;

    void add(const std::string& token);
};
