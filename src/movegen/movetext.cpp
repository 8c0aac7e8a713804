// Coordinate move text: e2e4, e1g1 (e1h1 in Chess960), e7e8q.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "movegen/movegen.h"

// Checks the text from left to right and fills code as it goes, so a false return can leave part
// of a move there: "e2e9" leaves the from-square alone, "e7e8x" the move without a promotion.
bool parse_move(const char* text, int& code) {
    code = 0;
    auto letter = [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; };
    auto digit = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; };
    // The tests stop at the first mismatch, so a text shorter than four characters fails at its
    // terminator and nothing beyond it is read.
    if (!letter(text[0]) || !digit(text[1]) || !letter(text[2]) || !digit(text[3])) return false;
    const size_t length = std::strlen(text);
    if (length > 5) return false;
    if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return false;
    const int from = square_of(text[0] - 'a' + 1, text[1] - '0');
    code = from;
    if (text[2] < 'a' || text[2] > 'h' || text[3] < '1' || text[3] > '8') return false;
    const int to = square_of(text[2] - 'a' + 1, text[3] - '0');
    code = move_code(from, to);
    if (length == 4) return true;
    switch (text[4]) {
        // The promotion type is added in units of 65536: q adds 5 * 65536 = 327680.
        case 'b': code += BISHOP * 65536; return true;
        case 'n': code += KNIGHT * 65536; return true;
        case 'q': code += QUEEN * 65536; return true;
        case 'r': code += ROOK * 65536; return true;
        default: return false;
    }
}

// A castling is written as its code names it: the king's move to its
// target, or in Chess960 the king taking its own rook (castle_code_square).
void move_to_text(const Move& m, char* out) {
    static constexpr char letters[6] = {'\0', '\0', 'n', 'b', 'r', 'q'};
    // The range test keeps the index inside the table.
    const char promo = m.promotion >= KNIGHT && m.promotion <= QUEEN ? letters[m.promotion] : '\0';
    int to = m.to;
    // The king castles from its home rank, so rank 1 means White and no position is needed.
    if (is_castling(m.kind)) to = castle_code_square[castle_index(square_rank[m.from] == 1 ? WHITE : BLACK, m.kind)];
    out[0] = static_cast<char>('a' + square_file[m.from] - 1);
    out[1] = static_cast<char>('0' + square_rank[m.from]);
    out[2] = static_cast<char>('a' + square_file[to] - 1);
    out[3] = static_cast<char>('0' + square_rank[to]);
    // Without a promotion this zero already ends the text after four characters.
    out[4] = promo;
    out[5] = '\0';
}
