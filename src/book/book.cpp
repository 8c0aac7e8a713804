// The book is read anew at every consultation: every line that contains the
// moves played so far among its first P+1 moves is a candidate, one is drawn
// at random, and its first move not yet played is checked for legality.
#include "book/book.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "frontend/config.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "frontend/platform.h"
#include "frontend/text.h"
#include "movegen/movegen.h"

namespace {

constexpr size_t TOKEN_SIZE = 16;
using MoveText = char[6];

// True when every game move is among the first P+1 tokens of the line.
bool agrees_with_game(const char* line, const MoveText* played, int p) {
    char tokens[BOOK_MAX_PLY + 1][TOKEN_SIZE];
    int count = 0;
    size_t pos = 0;
    size_t length = 0;
    while (count <= p && next_word(line, &pos, tokens[count], TOKEN_SIZE, &length)) {
        if (length >= TOKEN_SIZE) tokens[count][0] = '\0';  // too long to be a move
        ++count;
    }
    for (int j = p - 1; j >= 0; --j) {
        bool found = false;
        for (int k = 0; k < count && !found; ++k) found = std::strcmp(tokens[k], played[j]) == 0;
        if (!found) return false;
    }
    return true;
}

// The first of the first P+1 tokens that is not a game move.
bool next_book_move(const char* line, const MoveText* played, int p, char* move) {
    size_t pos = 0;
    size_t length = 0;
    char token[TOKEN_SIZE];
    for (int k = 0; k <= p && next_word(line, &pos, token, sizeof token, &length); ++k) {
        if (length >= TOKEN_SIZE) continue;
        bool played_already = false;
        for (int j = 0; j < p && !played_already; ++j) played_already = std::strcmp(token, played[j]) == 0;
        if (!played_already) {
            copy_text(move, TOKEN_SIZE, token);
            return true;
        }
    }
    return false;
}

}  // namespace

void warn_missing_book(const char* path) {
    if (uci_mode)
        print_msg(true, "info string %s can't open the openings file %s\n", PROGRAM_NAME, path);
    else
        print_msg(true, "\n   WARNING : %s can't open the openings file %s,\n             however it will continue to play.\n\n",
                  PROGRAM_NAME, path);
}

bool choose_book_move(Move& out) {
    const ClockTime begin = read_clock();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const char* path = pos.active_color == WHITE ? white_book_path : black_book_path;
    const char* prefix = uci_mode ? "info string" : "\n  ";

    FILE* file = std::fopen(path, "r");
    if (!file) {
        warn_missing_book(path);
        use_book = false;
        return false;
    }
    const int p = pos.game_ply;
    if (p > BOOK_MAX_PLY) {
        std::fclose(file);
        return false;
    }
    MoveText played[BOOK_MAX_PLY];
    for (int i = 0; i < p; ++i) move_to_text(pos.game_moves[i], played[i]);

    // Candidate lines are kept whole, however long.
    std::vector<std::string> candidates;
    static char line[4096];
    while (static_cast<int>(candidates.size()) < BOOK_MAX_CANDIDATES && read_text_line(file, line, sizeof line)) {
        if (line[0] == '#') continue;
        if (p == 0 || agrees_with_game(line, played, p)) candidates.emplace_back(line);
    }
    std::fclose(file);
    if (candidates.empty()) return false;

    const int n = static_cast<int>(candidates.size());
    const int chosen = std::rand() % n;
    print_msg(true, "%s Openings book line (%d/%d)\n", prefix, chosen + 1, n);

    const char* book_line = candidates[static_cast<size_t>(chosen)].c_str();
    char text[TOKEN_SIZE];
    int code = 0;
    if (next_book_move(book_line, played, p, text) && parse_move(text, code) && find_legal_move(code, out)) {
        print_msg(true, "%s Elapsed time to select a book move : %.1f s\n", prefix,
                  clock_seconds(begin, read_clock()));
        return true;
    }
    print_msg(true, "%s WARNING : Opening line is probably bad : %s", prefix, book_line);
    if (uci_mode) print_msg(true, "\n");
    return false;
}
