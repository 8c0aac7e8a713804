// FEN reader. Each field is read as the engine has always read it, reporting
// a bad field and going on; on top of that, a placement the engine cannot play
// safely (not exactly one king per colour, more than 16 pieces of a colour,
// the side not to move in check) is refused and the previous position stays;
// the caller reports the refusal in the style of its mode.
// Castling rights without their king and rook at home, and an en-passant
// square without the pawn that made the double step, are dropped, since the
// generator trusts both. In Chess960 the castling field may name the rooks
// by their files (Shredder-FEN, X-FEN) and the king may stand on any file.
#include <cctype>
#include <climits>
#include <cstring>

#include "frontend/output.h"
#include "frontend/text.h"
#include "movegen/movegen.h"
#include "position/position.h"

namespace {

constexpr int FEN_BUFFER = 4096;

int piece_of_letter(char ch) {
    switch (ch) {
        case 'P': return make_piece(WHITE, PAWN);
        case 'N': return make_piece(WHITE, KNIGHT);
        case 'B': return make_piece(WHITE, BISHOP);
        case 'R': return make_piece(WHITE, ROOK);
        case 'Q': return make_piece(WHITE, QUEEN);
        case 'K': return make_piece(WHITE, KING);
        case 'p': return make_piece(BLACK, PAWN);
        case 'n': return make_piece(BLACK, KNIGHT);
        case 'b': return make_piece(BLACK, BISHOP);
        case 'r': return make_piece(BLACK, ROOK);
        case 'q': return make_piece(BLACK, QUEEN);
        case 'k': return make_piece(BLACK, KING);
        default: return EMPTY;
    }
}

struct FenFields {
    const char* field[6] = {"", "", "", "", "", ""};
    int count = 0;
};

// Splits the buffer in place at runs of blanks; text after six fields is ignored.
FenFields split_fields(char* buf) {
    FenFields f;
    char* q = buf;
    while (f.count < 6) {
        while (*q == ' ') ++q;
        if (*q == '\0') break;
        f.field[f.count++] = q;
        while (*q != ' ' && *q != '\0') ++q;
        if (*q == '\0') break;
        *q++ = '\0';
    }
    return f;
}

struct Placement {
    int squares[120];
    int piece_count = 0;
    int pieces_of[2] = {0, 0};
    int kings[2] = {0, 0};
    int king_at[2] = {0, 0};
};

void read_placement(const char* q, Placement& pl) {
    for (int& v : pl.squares) v = OFF_BOARD;
    for (int rank = 8; rank >= 1; --rank) {
        int file = 1;
        while (file <= 8) {
            const char ch = *q;
            if (ch == '\0') {
                print_msg(true, "\n   ERROR : Bad position (rank).\n");
                return;
            }
            ++q;
            if (ch >= '1' && ch <= '8') {
                for (int k = 0; k < ch - '0' && file + k <= 8; ++k) pl.squares[square_of(file + k, rank)] = EMPTY;
                file += ch - '0';
            } else if (const int p = piece_of_letter(ch); p != EMPTY) {
                const int s = square_of(file, rank);
                pl.squares[s] = p;
                ++pl.pieces_of[color_of(p)];
                if (type_of(p) >= KNIGHT && type_of(p) <= QUEEN) ++pl.piece_count;
                if (type_of(p) == KING) {
                    ++pl.kings[color_of(p)];
                    pl.king_at[color_of(p)] = s;
                }
                ++file;
            } else {
                ++file;  // unknown letter: the square stays off the board
            }
        }
        if (rank >= 2) {
            if (*q != '/') print_msg(true, "\n   ERROR : Bad position (rank).\n");
            if (*q == '\0') return;
            ++q;
        }
    }
}

// Standard chess: "KQkq" in this order, each right with its king and rook
// on their home squares; the rooks are those of the standard castlings.
int read_castling(const char* q, const int* sq, int (&rook_at)[4]) {
    for (int i = 0; i < 4; ++i) rook_at[i] = standard_castle_rook[i];
    if (q[0] == '-') return 0;
    int status = 0;
    static constexpr struct { char letter; int bit; } order[] = {
        {'K', WHITE_SHORT}, {'Q', WHITE_LONG}, {'k', BLACK_SHORT}, {'q', BLACK_LONG}};
    for (const auto& o : order)
        if (*q == o.letter) {
            status |= o.bit;
            ++q;
        }
    // A right needs its king and rook on their home squares.
    const int wk = make_piece(WHITE, KING), wr = make_piece(WHITE, ROOK);
    const int bk = make_piece(BLACK, KING), br = make_piece(BLACK, ROOK);
    if (sq[25] != wk || sq[28] != wr) status &= ~WHITE_SHORT;
    if (sq[25] != wk || sq[21] != wr) status &= ~WHITE_LONG;
    if (sq[95] != bk || sq[98] != br) status &= ~BLACK_SHORT;
    if (sq[95] != bk || sq[91] != br) status &= ~BLACK_LONG;
    return status;
}

// The file of the rook a Chess960 castling letter names for colour c, whose
// king stands on its first rank at file king_file: for K or Q (X-FEN) the
// outermost rook on that side of the king, for a file letter (Shredder-FEN,
// or X-FEN's inner rook) the rook on that file. 0 when there is none.
int castling_rook_file(char letter, int c, int king_file, const int* sq) {
    const int rank = c == WHITE ? 1 : 8;
    const int rook = make_piece(c, ROOK);
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (lower == 'k') {
        for (int f = 8; f > king_file; --f)
            if (sq[square_of(f, rank)] == rook) return f;
        return 0;
    }
    if (lower == 'q') {
        for (int f = 1; f < king_file; ++f)
            if (sq[square_of(f, rank)] == rook) return f;
        return 0;
    }
    if (lower < 'a' || lower > 'h') return 0;
    const int f = lower - 'a' + 1;
    return f != king_file && sq[square_of(f, rank)] == rook ? f : 0;
}

// Chess960: the letters of Shredder-FEN or X-FEN in any order. A right
// needs its king on its first rank and its rook on that rank; a letter with
// neither, or a second letter for a side that has its right, is passed over.
int read_castling_960(const char* q, const int* sq, const int (&king_at)[2], int (&rook_at)[4]) {
    for (int i = 0; i < 4; ++i) rook_at[i] = standard_castle_rook[i];
    int status = 0;
    for (; *q != '\0'; ++q) {
        if (!std::isalpha(static_cast<unsigned char>(*q))) continue;
        const int c = std::isupper(static_cast<unsigned char>(*q)) ? WHITE : BLACK;
        const int king = king_at[c];
        if (square_rank[king] != (c == WHITE ? 1 : 8)) continue;
        const int file = castling_rook_file(*q, c, square_file[king], sq);
        if (file == 0) continue;
        const int i = castle_index(c, file > square_file[king] ? CASTLE_SHORT : CASTLE_LONG);
        if ((status >> i & 1) != 0) continue;
        status |= 1 << i;
        rook_at[i] = square_of(file, square_rank[king]);
    }
    return status;
}

int read_ep_square(const char* q, const int* sq, int side) {
    if (q[0] == '\0' || q[0] == '-') return 0;
    if (q[0] < 'a' || q[0] > 'h') {
        print_msg(true, "\n   ERROR : Bad position (file for ep square).");
        return 0;
    }
    if (q[1] < '1' || q[1] > '8') return 0;
    const int s = square_of(q[0] - 'a' + 1, q[1] - '0');
    // Keep it only behind a pawn that has just made its double step.
    if (sq[s] != EMPTY) return 0;
    if (square_rank[s] == 3 && side == BLACK && sq[s + 10] == make_piece(WHITE, PAWN)) return s;
    if (square_rank[s] == 6 && side == WHITE && sq[s - 10] == make_piece(BLACK, PAWN)) return s;
    return 0;
}

// Clocks count up by one per ply: leave room below INT_MAX for the longest
// game and search, so that no counter can overflow.
constexpr int MAX_CLOCK = INT_MAX - 4 * HISTORY_SIZE;

// Reads a clock field; a missing field (EPD-style text) gives the default.
void read_clock(const char* q, int& value, int missing_value, const char* message) {
    if (q[0] == '\0') {
        value = missing_value;
        return;
    }
    if (std::isdigit(static_cast<unsigned char>(q[0]))) {
        const int v = parse_int(q);
        value = v > MAX_CLOCK ? MAX_CLOCK : v;
    } else
        print_msg(true, "%s", message);
}

const char* refusal(const Placement& pl, int side) {
    if (pl.kings[WHITE] != 1 || pl.kings[BLACK] != 1) return "Bad position (kings).";
    if (pl.pieces_of[WHITE] > MAX_LIST_PIECES || pl.pieces_of[BLACK] > MAX_LIST_PIECES)
        return "Bad position (too many pieces).";
    if (square_attacked_on(pl.squares, pl.king_at[side ^ 1], side)) return "Bad position (side not to move in check).";
    return nullptr;
}

}  // namespace

const char* fen_refusal = nullptr;

bool read_fen(const char* text) {
    static char buf[FEN_BUFFER];
    copy_text(buf, sizeof buf, text);
    const FenFields f = split_fields(buf);

    static Placement pl;
    pl = Placement{};
    read_placement(f.field[0], pl);

    int side = pos.active_color;
    if (f.field[1][0] == 'w')
        side = WHITE;
    else if (f.field[1][0] == 'b')
        side = BLACK;
    else
        print_msg(true, "\n   ERROR : Bad position (unknown color).\n");

    int rook_at[4];
    const int castling = chess960 ? read_castling_960(f.field[2], pl.squares, pl.king_at, rook_at)
                                  : read_castling(f.field[2], pl.squares, rook_at);
    const int ep = read_ep_square(f.field[3], pl.squares, side);
    int half = pos.halfmove;
    int full = pos.fullmove;
    read_clock(f.field[4], half, 0, "\n   ERROR : Bad position (Halfmove is not a digit).");
    read_clock(f.field[5], full, 1, "\n   ERROR : Bad position (Fullmove is not a digit)");

    fen_refusal = refusal(pl, side);
    if (fen_refusal) return false;

    pos.game_ply = 0;
    pos.piece_count = pl.piece_count;
    std::memcpy(pos.board, pl.squares, sizeof pos.board);
    std::memset(pos.moved, 0, sizeof pos.moved);
    build_piece_lists();
    pos.king_square[WHITE] = pl.king_at[WHITE];
    pos.king_square[BLACK] = pl.king_at[BLACK];
    pos.active_color = side;
    pos.castle_status[0] = castling;
    set_up_castling(pl.king_at, rook_at);
    pos.ep_square[0] = ep;
    pos.halfmove = half;
    pos.fullmove = full;
    result = 0;
    computer_color = side ^ 1;
    pos.h_position = hash_position();
    pos.h_position_history[0] = pos.h_position;
    return true;
}
