#include "tools/pgn_games.h"

#include <cctype>
#include <cstring>

namespace {

constexpr size_t READ_LINE_MOST = size_t{1} << 16;
// Move tokens kept per game: far beyond the longest game the history holds,
// and a bound on the memory a file of words without tags can take.
constexpr size_t MOVES_MOST = 20000;

bool is_result(const std::string& t) { return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*"; }

// A move number in any form ("12.", "12...", "12", and "12.Nf3" before
// its move): what follows the number, empty when nothing does; false when
// the token does not begin with one.
bool strip_move_number(std::string& token) {
    size_t i = 0;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
    if (i == 0) return false;
    size_t j = i;
    while (j < token.size() && token[j] == '.') ++j;
    if (j == i && j < token.size()) return false;  // "1-0" and other words beginning with digits
    token.erase(0, j);
    return true;
}

// Reads the games of a file one at a time, line by line.
}  // namespace

const std::string* tag_value(const PgnGame& g, const char* name) {
    for (const Tag& t : g.tags)
        if (t.name == name) return &t.value;
    return nullptr;
}

bool PgnReader::read_line(std::string& line) {
    if (has_pending_) {
        line = pending_;
        has_pending_ = false;
        return true;
    }
    line.clear();
    int ch;
    while ((ch = std::fgetc(in_)) != EOF) {
        if (ch == '\n') break;
        if (line.size() < READ_LINE_MOST) line += static_cast<char>(ch);
    }
    if (ch == EOF && line.empty()) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void PgnReader::read_tags(const std::string& line, PgnGame& g) {
    size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) return;
        if (line[i] != '[') break;
        ++i;
        Tag t;
        while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_'))
            t.name += line[i++];
        while (i < line.size() && line[i] == ' ') ++i;
        if (t.name.empty() || i >= line.size() || line[i] != '"') break;
        ++i;
        bool closed = false;
        while (i < line.size()) {
            char ch = line[i++];
            if (ch == '\\' && i < line.size()) {
                ch = line[i++];
            } else if (ch == '"') {
                closed = true;
                break;
            }
            t.value += ch;
        }
        while (i < line.size() && line[i] == ' ') ++i;
        if (!closed || i >= line.size() || line[i] != ']') break;
        ++i;
        g.tags.push_back(t);
    }
    if (g.broken.empty()) g.broken = "a tag that cannot be read";
}

bool PgnReader::read_movetext(const std::string& line, size_t from, PgnGame& g) {
    size_t i = from;
    while (i < line.size()) {
        const char ch = line[i];
        if (in_comment_) {
            if (ch == '}') in_comment_ = false;
            ++i;
            continue;
        }
        if (ch == '{') {
            in_comment_ = true;
            ++i;
            continue;
        }
        if (ch == ';') return false;  // a comment to the end of the line
        if (ch == '(') {
            ++variation_depth_;
            ++i;
            continue;
        }
        if (ch == ')') {
            if (variation_depth_ > 0) --variation_depth_;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(ch))) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])) &&
               std::strchr("{}();", line[j]) == nullptr)
            ++j;
        std::string token = line.substr(i, j - i);
        i = j;
        if (variation_depth_ > 0 || token[0] == '$') continue;
        g.movetext_started = true;
        if (is_result(token)) {
            g.result = token;
            // What follows on the line belongs to what comes next.
            const size_t rest = line.find_first_not_of(" \t", i);
            if (rest != std::string::npos) {
                pending_ = line.substr(rest);
                has_pending_ = true;
            }
            return true;
        }
        if (strip_move_number(token) && token.empty()) continue;
        // "e4!?" keeps its suffix here; the SAN reader passes over it.
        if (g.moves.size() < MOVES_MOST)
            g.moves.push_back(token);
        else if (g.broken.empty())
            g.broken = "it has more than " + std::to_string(MOVES_MOST) + " moves";
    }
    return false;
}

bool PgnReader::next(PgnGame& g) {
    g.clear();
    in_comment_ = false;
    variation_depth_ = 0;
    lines_in_game_ = 0;
    std::string line;
    bool any = false;
    while (read_line(line)) {
        const size_t first = line.find_first_not_of(" \t");
        const bool tag_line = !in_comment_ && variation_depth_ == 0 && first != std::string::npos && line[first] == '[';
        if (tag_line && g.movetext_started) {
            if (g.tags.empty()) {
                // Words with no tag before them and no result after them:
                // text between two games.
                skipped_lines += lines_in_game_;
                g.clear();
                in_comment_ = false;
                lines_in_game_ = 0;
            } else {
                // A game without its result: the tag begins the next one.
                pending_ = line;
                has_pending_ = true;
                return true;
            }
        }
        if (!any && first == std::string::npos) continue;  // blank lines before a game
        if (!any && !tag_line && line[first] == '%') continue;  // an escaped line
        any = true;
        if (first != std::string::npos) ++lines_in_game_;
        if (g.raw.size() < RAW_MOST) g.raw += line + "\n";
        if (tag_line && !g.movetext_started) {
            read_tags(line, g);
            continue;
        }
        if (line[0] == '%') continue;
        if (read_movetext(line, 0, g)) return true;
    }
    if (!any) return false;
    if (g.tags.empty()) {
        skipped_lines += lines_in_game_;
        return false;
    }
    return true;
}
