// The PGN reader keeps the move text of each game and drops what it can
// recognise as something else (tags, comments, variations, annotations).
// Each game is replayed on the engine's own board, so every written move is
// legal and every SAN token is resolved as the position requires.
#include "tools/pgn.h"

#include <cstdio>
#include <cstring>

#include "frontend/config.h"
#include "frontend/files.h"
#include "frontend/output.h"
#include "frontend/text.h"
#include "movegen/movegen.h"
#include "movegen/san.h"
#include "uci/new_game.h"

namespace {

constexpr size_t TOKEN_SIZE = 64;

// The filtered text of the game being read.
struct GameText {
    char text[GAME_TEXT_SIZE];
    size_t length = 0;
    bool overflow = false;  // the game passed the storage: it will be rejected

    void clear() {
        length = 0;
        overflow = false;
        text[0] = '\0';
    }
    bool ends_with(const char* tail) const {
        const size_t n = std::strlen(tail);
        return length >= n && std::memcmp(text + length - n, tail, n) == 0;
    }
    void append(char ch) {
        if (length + 1 >= GAME_TEXT_SIZE) {
            // Too long for a real game: keep only a tail, enough to find the
            // result marker that ends it, and reject the game then.
            overflow = true;
            constexpr size_t keep = 16;
            std::memmove(text, text + length - keep, keep);
            length = keep;
        }
        text[length++] = ch;
        text[length] = '\0';
    }
    // "12..." : the black move number goes with the blank before it.
    void drop_black_move_number() {
        size_t i = length;
        while (i > 0 && text[i - 1] != ' ') --i;
        length = i > 0 ? i - 1 : 0;
        text[length] = '\0';
    }
    // True when a result marker ended the game (the marker is removed).
    bool take_result(GameResult& result) {
        if (length < 8) return false;
        size_t cut = 0;
        if (ends_with("1-0") || ends_with("0-1")) {
            cut = 4;
            result = ends_with("1-0") ? GameResult::WHITE_WINS : GameResult::BLACK_WINS;
        } else if (ends_with("1/2-1/2")) {
            cut = 8;
            result = GameResult::DRAW;
        }
        if (cut == 0) return false;
        length -= cut;
        text[length] = '\0';
        return true;
    }
};

struct Conversion {
    FILE* out;
    int max_ply;
    int rejected = 0;
    int written = 0;  // lines known to be in the file
    char line[GAME_TEXT_SIZE];
};

// One LAN line, flushed at once: a line counts as written only once the
// file has taken it.
bool write_line(Conversion& c) {
    if (c.written > 0 && std::fputc('\n', c.out) == EOF) return false;
    if (std::fputs(c.line, c.out) == EOF) return false;
    return std::fflush(c.out) == 0;
}

// False when the line could not be written.
bool end_of_game(Conversion& c, const char* text) {
    const bool accepted = text && convert_game(text, c.max_ply, c.line, sizeof c.line);
    if (!accepted) {
        ++c.rejected;
        return true;
    }
    if (!write_line(c)) return false;
    ++c.written;
    return true;
}

// The character rules, in their order. Returns true when a game ended.
struct Filter {
    int depth = 0;
    bool in_annotation = false;

    bool feed(int ch, GameText& g, GameResult& result) {
        if (ch == '{' || ch == '(' || ch == '[') {
            ++depth;
            return false;
        }
        if (ch == '}' || ch == ')' || ch == ']') {
            // A closing bracket with nothing open is dropped: the depth never
            // goes below 0, so one stray bracket cannot swallow the next game.
            if (depth > 0) --depth;
            return false;
        }
        if (depth != 0) return false;
        if (ch == 'x' || ch == '+' || ch == '#' || ch == '=') return false;
        if (in_annotation) {
            if (ch != ' ' && ch != '\n') return false;
            in_annotation = false;
            ch = ' ';
        } else if (ch == '$') {
            in_annotation = true;
            return false;
        }
        if (ch == '\n') ch = ' ';
        if (ch == ' ') {
            if (g.length >= 2 && g.text[g.length - 1] != ' ') g.append(' ');
            return false;
        }
        g.append(static_cast<char>(ch));
        if (ch == '.' && g.ends_with("...")) g.drop_black_move_number();
        return g.take_result(result);
    }
};

}  // namespace

// The move generated last among those that fit is taken, also when more
// than one fits: a PGN file written by a careless exporter still reads.
bool read_san_move(const char* token, Move& out) {
    SanMove san;
    if (!read_san(token, SanText::TOKEN, san)) return false;
    MoveList list;
    if (san_matches(san, list) == 0) return false;
    out = list[1];
    return true;
}

bool replay_game(const char* text, int max_ply, const std::function<bool(const Move&)>& each_move) {
    new_game();
    size_t at = 0;
    char token[TOKEN_SIZE];
    next_word(text, &at, token, sizeof token);  // the first token, normally "1."
    int plies = 0;
    while (plies < max_ply && next_word(text, &at, token, sizeof token)) {
        const size_t length = std::strlen(token);
        if (length > 0 && token[length - 1] == '.') continue;
        Move m;
        if (pos.game_ply >= MAX_GAME_PLY || !read_san_move(token, m)) {
            new_game();
            return false;
        }
        if (!each_move(m)) break;
        make_move(m);
        ++plies;
    }
    new_game();
    return true;
}

bool convert_game(const char* text, int max_ply, char* line, size_t line_size) {
    line[0] = '\0';
    size_t used = 0;
    return replay_game(text, max_ply, [&](const Move& m) {
        char move_text[6];
        move_to_text(m, move_text);
        const size_t n = std::strlen(move_text);
        if (used + n + 2 > line_size) return false;
        std::memcpy(line + used, move_text, n);
        line[used + n] = ' ';
        used += n + 1;
        line[used] = '\0';
        return true;
    });
}

void read_pgn_games(FILE* in, const std::function<bool(const char* text, GameResult result)>& game) {
    static GameText g;
    g.clear();
    Filter filter;
    int games = 0;
    GameResult result = GameResult::DRAW;
    int ch;
    while ((ch = std::fgetc(in)) != EOF) {
        if (ch == '\r') {
            // CR LF is a line end, whatever platform wrote the file.
            const int next = std::fgetc(in);
            if (next == '\n') {
                ch = '\n';
            } else if (next != EOF) {
                std::ungetc(next, in);
            }
        }
        if (!filter.feed(ch, g, result)) continue;
        ++games;
        if (games % 100 == 0) {
            std::fputc('.', stdout);
            if (games % 5000 == 0) std::fputs("\n   ", stdout);
        }
        const bool readable = !g.overflow && g.length > 10;
        const bool go_on = game(readable ? g.text : nullptr, result);
        g.clear();
        if (!go_on) return;
    }
}

void convert_pgn_games(const char* output_path, int max_ply) {
    FILE* in = std::fopen(pgn_games_file_path, "r");
    if (!in) {
        print_msg(true, CANT_OPEN_PGN, PROGRAM_NAME, pgn_games_file_path);
        return;
    }
    prepare_file_folder(output_path);
    FILE* out = std::fopen(output_path, "w");
    if (!out) {
        print_msg(true, CANT_OPEN_OUTPUT, PROGRAM_NAME, output_path);
        std::fclose(in);
        return;
    }
    // The games, the LAN file and the books are standard chess, and so is
    // their move text in a Chess960 session too; the conversion ends with
    // the start position of standard chess, as "new" does.
    set_chess960(false);
    print_msg(true, "\n   The initial position will be set on the board.\n");
    print_msg(true, "\n   Games are read from file %s", pgn_games_file_path);
    print_msg(true, "\n   (Max ply : %d)\n", max_ply);
    std::fputs("\n   Each point equal 100 games, a line 5000 games.\n   ", stdout);

    static Conversion c;
    c.out = out;
    c.max_ply = max_ply;
    c.rejected = 0;
    c.written = 0;
    // A full disk stays full: the first line that cannot be written ends
    // the conversion.
    bool writing = true;
    read_pgn_games(in, [&](const char* text, GameResult) {
        writing = end_of_game(c, text);
        return writing;
    });
    new_game();
    std::fclose(in);
    const bool closed = std::fclose(out) == 0;
    if (!writing || !closed) print_msg(true, CANT_WRITE_OUTPUT, PROGRAM_NAME, output_path);
    // A file that fails to close may have lost any of its lines.
    if (!closed) c.written = 0;
    print_msg(true, "\n\n   %s write %d games in file %s.\n   (Games rejected : %d)\n", PROGRAM_NAME, c.written,
              output_path, c.rejected);
}
