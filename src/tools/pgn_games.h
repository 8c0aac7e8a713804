// Reading the games of a PGN file one at a time, by the rules of PGN: the
// tag pairs, the movetext's moves with their move numbers in any form
// ("12.", "12...", "12.Nf3"), comments in braces and to the end of a line,
// variations (nested), NAGs, escaped lines, and the four results ("*"
// included). What a game cannot be read for is told, not fatal: the game
// is given with its text as read, for writing it out as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// The text of one game kept in memory: beyond this it is not kept (no real
// game is so long); the game's moves and end are still read.
constexpr size_t RAW_MOST = size_t{4} << 20;

struct Tag {
    std::string name;
    std::string value;
};

// One game as read.
struct PgnGame {
    std::string raw;  // the text of the game as read, from its first tag
    std::vector<Tag> tags;
    std::vector<std::string> moves;  // move tokens, as written
    std::string result;              // "1-0", "0-1", "1/2-1/2", "*"; empty when missing
    std::string broken;              // why the game cannot be read; empty when it can
    bool movetext_started = false;

    void clear() {
        raw.clear();
        tags.clear();
        moves.clear();
        result.clear();
        broken.clear();
        movetext_started = false;
    }
};


// The value of the game's tag of this name, or nullptr.
const std::string* tag_value(const PgnGame& g, const char* name);

// The games of a file, one at a time. Words with no tag before them and no
// result after them are text between games: skipped, their lines counted.
// A game whose tags are followed by another game's tags has no result.
class PgnReader {
public:
    explicit PgnReader(FILE* in) : in_(in) {}

    // The next game; false at the end of the file. Text between games is
    // counted in skipped_lines.
    bool next(PgnGame& g);
    bool failed() const { return std::ferror(in_) != 0; }
    long skipped_lines = 0;

private:
    bool read_line(std::string& line);
    void read_tags(const std::string& line, PgnGame& g);
    // True when the game ended on this line (the rest, if any, is kept for
    // the next game).
    bool read_movetext(const std::string& line, size_t from, PgnGame& g);

    FILE* in_;
    std::string pending_;
    bool has_pending_ = false;
    bool in_comment_ = false;
    int variation_depth_ = 0;
    long lines_in_game_ = 0;
};

