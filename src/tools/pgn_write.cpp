/*
 * Builds PGN text in memory, escaping tag values and wrapping movetext by a running line length.
 */
#include "tools/pgn_write.h"

std::string pgn_tag(const std::string& name, const std::string& value) {
    std::string escaped;
    for (const char ch : value) {
        if (ch == '"' || ch == '\\') escaped += '\\';
        escaped += ch;
    }
    return "[" + name + " \"" + escaped + "\"]\n";
}

void MoveText::add(const std::string& token) {
    // The 1 is the blank: after 75 characters a token of 3 still fits, one of 4 wraps.
    if (line_length > 0 && line_length + 1 + token.size() > PGN_LINE_LENGTH) {
        text += '\n';
        line_length = 0;
    } else if (line_length > 0) {
        text += ' ';
        ++line_length;
    }
    text += token;
    line_length += token.size();
}
