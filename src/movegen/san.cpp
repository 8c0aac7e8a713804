// SAN read and written on the engine's own position. A SAN text is matched
// against the generated moves by six fields of each move (piece type,
// from-file, from-rank, target file, target rank, promotion) packed into
// one integer, so that each move costs one masked comparison.
#include "movegen/san.h"

#include <cstring>

#include "movegen/movegen.h"

namespace {

bool is_file(char ch) { return ch >= 'a' && ch <= 'h'; }
bool is_rank(char ch) { return ch >= '1' && ch <= '8'; }

int piece_type_of_letter(char ch) {
    switch (ch) {
        case 'K': return KING;
        case 'Q': return QUEEN;
        case 'R': return ROOK;
        case 'B': return BISHOP;
        case 'N': return KNIGHT;
        default: return EMPTY;
    }
}

bool is_promotion_letter(char ch) { return ch == 'N' || ch == 'B' || ch == 'R' || ch == 'Q'; }

constexpr char PIECE_LETTERS[8] = {' ', ' ', 'N', 'B', 'R', 'Q', 'K', ' '};

// Six 4-bit fields: type, from-file, from-rank, target file, target rank, promotion.
constexpr int pack(int type, int from_file, int from_rank, int to_file, int to_rank, int promotion) {
    return type << 20 | from_file << 16 | from_rank << 12 | to_file << 8 | to_rank << 4 | promotion;
}

// After the move: at most one check or mate sign, then "!" and "?" only.
bool only_suffixes(const char* s) {
    if (*s == '+' || *s == '#') ++s;
    while (*s == '!' || *s == '?') ++s;
    return *s == '\0';
}

// The length of the castling text at the start of s (3 or 5), or 0.
size_t castling_length(const char* s, SanText kind) {
    if (kind == SanText::TOKEN) {
        // The PGN reader tells castling by its O's: O-O-O is queen side,
        // anything else that begins with O king side, whatever follows.
        if (s[0] != 'O') return 0;
        return std::strncmp(s, "O-O-O", 5) == 0 ? 5 : 3;
    }
    for (const char* text : {"O-O-O", "0-0-0", "O-O", "0-0"}) {
        const size_t n = std::strlen(text);
        if (std::strncmp(s, text, n) == 0 && only_suffixes(s + n)) return n;
    }
    return 0;
}

void read_castling(size_t length, SanText kind, SanMove& out) {
    const int home_rank = pos.active_color == WHITE ? 1 : 8;
    out.type = KING;
    out.castling = length == 5 ? CASTLE_LONG : CASTLE_SHORT;
    out.to_file = length == 5 ? 3 : 7;
    out.to_rank = home_rank;
    if (kind == SanText::LINE) {
        out.from_file = 5;
        out.from_rank = home_rank;
    }
}

// A target square, with an optional "x" before it, starts at s.
bool target_follows(const char* s) {
    if (*s == 'x') ++s;
    return is_file(s[0]) && is_rank(s[1]);
}

// Makes the move, tests it and takes it back.
bool is_legal(const Move& m) {
    make_move(m);
    const bool legal = move_is_legal(m);
    unmake_move(m);
    return legal;
}

// The from-square hint a piece move needs: nothing when no other piece of
// its type can go to its target, else the file when that tells it apart,
// else the rank, else both.
char* write_disambiguation(const Move& m, char* q) {
    SanMove same;
    same.type = pos.board[m.from] & 7;
    same.to_file = square_file[m.to];
    same.to_rank = square_rank[m.to];
    MoveList rivals;
    const int n = san_matches(same, rivals);
    bool rival = false;
    bool same_file = false;
    bool same_rank = false;
    for (int i = 1; i <= n; ++i) {
        if (rivals[i].from == m.from) continue;
        rival = true;
        same_file = same_file || square_file[rivals[i].from] == square_file[m.from];
        same_rank = same_rank || square_rank[rivals[i].from] == square_rank[m.from];
    }
    if (!rival) return q;
    if (!same_file) {
        *q++ = static_cast<char>('a' + square_file[m.from] - 1);
        return q;
    }
    if (!same_rank) {
        *q++ = static_cast<char>('0' + square_rank[m.from]);
        return q;
    }
    *q++ = static_cast<char>('a' + square_file[m.from] - 1);
    *q++ = static_cast<char>('0' + square_rank[m.from]);
    return q;
}

// "+" or "#" when the move gives check or mate, else nothing.
char* write_check(const Move& m, char* q) {
    make_move(m);
    if (is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1)) {
        // The replies are made and taken back one level further, so that
        // they keep the fifty-move counter saved for this move.
        ++pos.search_ply;
        *q++ = has_legal_move() ? '+' : '#';
        --pos.search_ply;
    }
    unmake_move(m);
    return q;
}

}  // namespace

bool read_san(const char* text, SanText kind, SanMove& out) {
    out = SanMove{};
    if (const size_t n = castling_length(text, kind); n > 0) {
        read_castling(n, kind, out);
        return true;
    }
    const char* s = text;
    out.type = PAWN;
    if (!is_file(*s)) {
        out.type = piece_type_of_letter(*s);
        if (out.type == EMPTY) return false;
        ++s;
    }
    // From-square hints come before the target: Qh4e1, Nbd2 or exd5, R1e2.
    if (is_file(s[0]) && is_rank(s[1]) && target_follows(s + 2)) {
        out.from_file = s[0] - 'a' + 1;
        out.from_rank = s[1] - '0';
        s += 2;
    } else if (is_file(s[0]) && target_follows(s + 1)) {
        out.from_file = s[0] - 'a' + 1;
        ++s;
    } else if (is_rank(s[0]) && target_follows(s + 1)) {
        out.from_rank = s[0] - '0';
        ++s;
    }
    if (*s == 'x') ++s;
    if (!is_file(s[0]) || !is_rank(s[1])) return false;
    out.to_file = s[0] - 'a' + 1;
    out.to_rank = s[1] - '0';
    s += 2;
    if (*s == '=' && is_promotion_letter(s[1])) ++s;
    if (is_promotion_letter(*s)) {
        out.promotion = piece_type_of_letter(*s);
        ++s;
    }
    if (kind == SanText::TOKEN) return true;
    out.push_only = out.type == PAWN && out.from_file == 0;
    out.step_only = out.type == KING;
    return only_suffixes(s);
}

int san_matches(const SanMove& san, Move* list) {
    const int from_file = san.push_only ? san.to_file : san.from_file;
    const int pattern = pack(san.type, from_file, san.from_rank, san.to_file, san.to_rank, san.promotion);
    const int mask = pack(15, from_file ? 15 : 0, san.from_rank ? 15 : 0, 15, 15, 15);
    MoveList generated;
    const int n = generate_moves(generated, false);
    int count = 0;
    for (int i = n; i >= 1; --i) {
        const Move& m = generated[i];
        const int fields = pack(pos.board[m.from] & 7, square_file[m.from], square_rank[m.from], square_file[m.to],
                                square_rank[m.to], m.promotion);
        const bool castling = is_castling(m.kind);
        bool fits = (fields & mask) == pattern && !(san.step_only && castling);
        // In Chess960 a castling is named by its O-O or O-O-O alone, which
        // name nothing else: a king's step to g1 and the castling that ends
        // there are two moves.
        if (chess960 && (san.castling != NORMAL || castling)) fits = m.kind == san.castling;
        if (fits && is_legal(m)) list[++count] = m;
    }
    return count;
}

bool has_legal_move() {
    MoveList list;
    const int n = generate_moves(list, false);
    for (int i = 1; i <= n; ++i)
        if (is_legal(list[i])) return true;
    return false;
}

void move_to_san(const Move& m, char* out) {
    char* q = out;
    const int type = pos.board[m.from] & 7;
    if (m.kind == CASTLE_SHORT || m.kind == CASTLE_LONG) {
        const char* text = m.kind == CASTLE_SHORT ? "O-O" : "O-O-O";
        const size_t n = std::strlen(text);
        std::memcpy(q, text, n);
        q += n;
    } else {
        if (type == PAWN) {
            if (m.captured != 0) *q++ = static_cast<char>('a' + square_file[m.from] - 1);
        } else {
            *q++ = PIECE_LETTERS[type];
            q = write_disambiguation(m, q);
        }
        if (m.captured != 0) *q++ = 'x';
        *q++ = static_cast<char>('a' + square_file[m.to] - 1);
        *q++ = static_cast<char>('0' + square_rank[m.to]);
        if (m.promotion >= KNIGHT && m.promotion <= QUEEN) {
            *q++ = '=';
            *q++ = PIECE_LETTERS[m.promotion];
        }
    }
    q = write_check(m, q);
    *q = '\0';
}

std::string san_line(const Move* line, int length) {
    std::string text;
    Move played[MAX_SEARCH_PLY];
    int made = 0;
    for (int i = 0; i < length && made < MAX_SEARCH_PLY; ++i) {
        Move m;
        if (!find_legal_move(line[i].code, m)) break;
        if (pos.active_color == WHITE)
            text += (i > 0 ? " " : "") + std::to_string(pos.fullmove) + ". ";
        else if (i == 0)
            text += std::to_string(pos.fullmove) + "... ";
        else
            text += " ";
        char san[SAN_SIZE];
        move_to_san(m, san);
        text += san;
        // Each move at a ply of its own, so that taking it back finds its
        // fifty-move counter.
        make_move(m);
        ++pos.search_ply;
        played[made++] = m;
    }
    while (made > 0) {
        --pos.search_ply;
        unmake_move(played[--made]);
    }
    return text;
}
