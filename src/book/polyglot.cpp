// Polyglot books: the key of a position, the moves of the format, the
// binary search in the file and the choice of a book move.
#include "book/polyglot.h"

#include <cinttypes>
#include <cstring>

#include "book/book.h"
#include "frontend/config.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "frontend/platform.h"
#include "frontend/text.h"
#include "movegen/movegen.h"
#include "movegen/san.h"
#include "search/strength.h"
#include "uci/options.h"

namespace {

constexpr int CASTLE_RANDOM = 768;
constexpr int EN_PASSANT_RANDOM = 772;
constexpr int TURN_RANDOM = 780;

// The format's number of a piece on a square: 64 squares for each piece,
// black pawn first, then white pawn, black knight, ..., white king.
int piece_random(int piece, int square) {
    const int kind = 2 * (type_of(piece) - PAWN) + (color_of(piece) == WHITE ? 1 : 0);
    return 64 * kind + 8 * (square_rank[square] - 1) + square_file[square] - 1;
}

// A pawn of the side to move beside the pawn that has just made its double
// step, which stands one rank beyond the en-passant square.
bool en_passant_counts() {
    const int ep = pos.ep_square[pos.game_ply];
    if (ep == 0) return false;
    const int pawn_at = pos.active_color == WHITE ? ep - 10 : ep + 10;
    const int own_pawn = make_piece(pos.active_color, PAWN);
    return pos.board[pawn_at - 1] == own_pawn || pos.board[pawn_at + 1] == own_pawn;
}

constexpr int move_field(uint16_t move, int shift) { return (move >> shift) & 7; }

// The format's castling: the king's move onto the square of its own rook.
bool castling_rook_square(const Move& m, int& rook) {
    if (!is_castling(m.kind)) return false;
    rook = castle_rook_square[castle_index(color_of(pos.board[m.from]), m.kind)];
    return true;
}

// Reads entry number index of the book.
bool read_entry(BookFile& book, uint64_t index, PolyglotEntry& entry) {
    unsigned char bytes[POLYGLOT_ENTRY_SIZE];
    if (!seek_file(book.file, static_cast<int64_t>(index * POLYGLOT_ENTRY_SIZE))) return false;
    if (std::fread(bytes, 1, sizeof bytes, book.file) != sizeof bytes) return false;
    entry = decode_entry(bytes);
    return true;
}

// The book's own source of random numbers (see SeededRandom).
SeededRandom book_random{0x626F6F6B5F62696Eull};

// The entries of the current position that can be played: the legal moves
// named, each with its weight, in the order of the file.
struct BookMoves {
    PolyglotEntry entries[BOOK_MAX_ENTRIES];
    int count = 0;
    Move moves[BOOK_MAX_ENTRIES];
    bool legal[BOOK_MAX_ENTRIES];
    int total = 0;  // of the weights of the legal entries

    void find_legal() {
        total = 0;
        for (int i = 0; i < count; ++i) {
            legal[i] = polyglot_legal_move(entries[i].move, moves[i]);
            if (legal[i]) total += entries[i].weight;
        }
    }
    // Entry number i can be chosen.
    bool playable(int i) const { return legal[i] && entries[i].weight > 0; }
};

// The entries of the book_file for the current position; the status
// says why there are none when the book cannot be used.
BookStatus read_book_moves(BookMoves& found, BookFile& book) {
    found.count = 0;
    BookStatus status = open_book_file(book_file, book);
    if (status != BookStatus::OK) return status;
    status = find_book_entries(book, polyglot_key(), found.entries, found.count);
    std::fclose(book.file);
    book.file = nullptr;
    if (status == BookStatus::OK) found.find_legal();
    return status;
}

// The heaviest playable entry, the first of them on equal weights, or one
// drawn with a chance in proportion to its weight.
int draw_book_move(const BookMoves& found) {
    int best = -1;
    for (int i = 0; i < found.count; ++i)
        if (found.playable(i) && (best < 0 || found.entries[i].weight > found.entries[best].weight)) best = i;
    if (best < 0 || best_book_move) return best;
    int left = static_cast<int>(book_random.next() % static_cast<uint64_t>(found.total));
    for (int i = 0; i < found.count; ++i) {
        if (!found.playable(i)) continue;
        left -= found.entries[i].weight;
        if (left < 0) return i;
    }
    return best;
}

void warn_unusable_book(BookStatus status, const BookFile& book) {
    if (status == BookStatus::CANT_OPEN) {
        warn_missing_book(book_file);
        return;
    }
    char reason[128];
    book_status_reason(status, book, reason, sizeof reason);
    if (uci_mode)
        print_msg(true, "info string %s can't use the openings file %s : %s\n", PROGRAM_NAME, book_file, reason);
    else
        print_msg(true, "\n   WARNING : %s can't use the openings file %s :\n             %s,\n"
                        "             however it will continue to play.\n\n",
                  PROGRAM_NAME, book_file, reason);
}

}  // namespace

void encode_entry(const PolyglotEntry& entry, unsigned char* bytes) {
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(entry.key >> (56 - 8 * i));
    bytes[8] = static_cast<unsigned char>(entry.move >> 8);
    bytes[9] = static_cast<unsigned char>(entry.move);
    bytes[10] = static_cast<unsigned char>(entry.weight >> 8);
    bytes[11] = static_cast<unsigned char>(entry.weight);
    for (int i = 0; i < 4; ++i) bytes[12 + i] = static_cast<unsigned char>(entry.learn >> (24 - 8 * i));
}

PolyglotEntry decode_entry(const unsigned char* bytes) {
    PolyglotEntry entry;
    for (int i = 0; i < 8; ++i) entry.key = entry.key << 8 | bytes[i];
    entry.move = static_cast<uint16_t>(bytes[8] << 8 | bytes[9]);
    entry.weight = static_cast<uint16_t>(bytes[10] << 8 | bytes[11]);
    for (int i = 0; i < 4; ++i) entry.learn = entry.learn << 8 | bytes[12 + i];
    return entry;
}

uint64_t polyglot_key() {
    uint64_t key = 0;
    for (int c : {BLACK, WHITE})
        for (int k = 1; k <= pos.pieces_number[c]; ++k) {
            const int s = pos.pieces[c][k];
            if (s != 0) key ^= polyglot_random[piece_random(pos.board[s], s)];
        }
    const int rights = pos.castle_status[pos.game_ply];
    for (int i = 0; i < 4; ++i)
        if ((rights >> i & 1) != 0) key ^= polyglot_random[CASTLE_RANDOM + i];
    if (en_passant_counts()) key ^= polyglot_random[EN_PASSANT_RANDOM + square_file[pos.ep_square[pos.game_ply]] - 1];
    if (pos.active_color == WHITE) key ^= polyglot_random[TURN_RANDOM];
    return key;
}

uint16_t polyglot_move(const Move& m) {
    int to = m.to;
    castling_rook_square(m, to);
    const int promotion = m.promotion >= KNIGHT && m.promotion <= QUEEN ? m.promotion - PAWN : 0;
    return static_cast<uint16_t>((square_file[to] - 1) | (square_rank[to] - 1) << 3 | (square_file[m.from] - 1) << 6 |
                                 (square_rank[m.from] - 1) << 9 | promotion << 12);
}

bool polyglot_legal_move(uint16_t move, Move& out) {
    const int from = square_of(move_field(move, 6) + 1, move_field(move, 9) + 1);
    int to = square_of(move_field(move, 0) + 1, move_field(move, 3) + 1);
    const int promotion_bits = move_field(move, 12);
    if ((move >> 15) != 0 || promotion_bits > QUEEN - PAWN) return false;
    const int promotion = promotion_bits == 0 ? 0 : promotion_bits + PAWN;
    // The king onto its own rook: the castling of that rook, which the
    // engine names by its own code square.
    const int king = make_piece(pos.active_color, KING);
    if (pos.board[from] == king && pos.board[to] == make_piece(pos.active_color, ROOK)) {
        for (int i = 0; i < 4; ++i)
            if (castle_rook_square[i] == to && (i < 2) == (pos.active_color == WHITE)) {
                to = castle_code_square[i];
                break;
            }
    }
    return find_legal_move(move_code(from, to, promotion), out);
}

void polyglot_move_text(uint16_t move, char* out) {
    out[0] = static_cast<char>('a' + move_field(move, 6));
    out[1] = static_cast<char>('1' + move_field(move, 9));
    out[2] = static_cast<char>('a' + move_field(move, 0));
    out[3] = static_cast<char>('1' + move_field(move, 3));
    const int promotion = move_field(move, 12);
    out[4] = promotion >= 1 && promotion <= 4 ? "nbrq"[promotion - 1] : '\0';
    out[5] = '\0';
}

BookStatus open_book_file(const char* path, BookFile& book) {
    book = BookFile{};
    if (path[0] == '\0' || !is_regular_file(path)) return BookStatus::CANT_OPEN;
    FILE* file = std::fopen(path, "rb");
    if (!file) return BookStatus::CANT_OPEN;
    book.size = file_size(file);
    if (book.size < 0 || book.size % POLYGLOT_ENTRY_SIZE != 0) {
        std::fclose(file);
        return book.size < 0 ? BookStatus::CANT_READ : BookStatus::BAD_SIZE;
    }
    book.file = file;
    book.entries = static_cast<uint64_t>(book.size) / POLYGLOT_ENTRY_SIZE;
    return BookStatus::OK;
}

// A binary search for the first entry of the key. Every key read must lie
// between the keys read before it on either side; one that does not shows
// a file out of order, in which the search cannot be trusted.
BookStatus find_book_entries(BookFile& book, uint64_t key, PolyglotEntry* out, int& count) {
    count = 0;
    uint64_t low = 0;
    uint64_t high = book.entries;
    uint64_t low_key = 0;
    uint64_t high_key = UINT64_MAX;
    PolyglotEntry entry;
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        if (!read_entry(book, middle, entry)) return BookStatus::CANT_READ;
        if (entry.key < low_key || entry.key > high_key) return BookStatus::OUT_OF_ORDER;
        if (entry.key < key) {
            low = middle + 1;
            low_key = entry.key;
        } else {
            high = middle;
            high_key = entry.key;
        }
    }
    // The entry before the first one found must hold a lower key.
    if (low > 0) {
        if (!read_entry(book, low - 1, entry)) return BookStatus::CANT_READ;
        if (entry.key >= key) return BookStatus::OUT_OF_ORDER;
    }
    for (uint64_t i = low; i < book.entries && count < BOOK_MAX_ENTRIES; ++i) {
        if (!read_entry(book, i, entry)) return BookStatus::CANT_READ;
        if (entry.key != key) {
            if (entry.key < key) return BookStatus::OUT_OF_ORDER;
            break;
        }
        out[count++] = entry;
    }
    return BookStatus::OK;
}

const char* book_status_reason(BookStatus status, const BookFile& book, char* text, size_t size) {
    switch (status) {
    case BookStatus::BAD_SIZE:
        std::snprintf(text, size, "its size (%" PRId64 " byte%s) is not a whole number of 16-byte entries", book.size,
                      book.size == 1 ? "" : "s");
        break;
    case BookStatus::CANT_READ:
        copy_text(text, size, "it can't be read");
        break;
    case BookStatus::OUT_OF_ORDER:
        copy_text(text, size, "its entries are not in the order of their keys");
        break;
    default:
        copy_text(text, size, "");
        break;
    }
    return text;
}

bool check_book_file(const char* path, char* text, size_t size, uint64_t& entries) {
    BookFile book;
    BookStatus status = open_book_file(path, book);
    if (status == BookStatus::OK) {
        // A search reads keys across the file: a file out of order shows
        // it most of the time.
        static PolyglotEntry found[BOOK_MAX_ENTRIES];
        int count = 0;
        status = find_book_entries(book, polyglot_key(), found, count);
        std::fclose(book.file);
    }
    entries = book.entries;
    if (status == BookStatus::CANT_OPEN) std::snprintf(text, size, "%s can't open the openings file %s", PROGRAM_NAME, path);
    if (status != BookStatus::OK && status != BookStatus::CANT_OPEN) {
        char reason[128];
        std::snprintf(text, size, "%s can't use the openings file %s : %s", PROGRAM_NAME, path,
                      book_status_reason(status, book, reason, sizeof reason));
    }
    return status == BookStatus::OK;
}

bool choose_polyglot_move(Move& out) {
    const ClockTime begin = read_clock();
    static BookMoves found;
    BookFile book;
    const BookStatus status = read_book_moves(found, book);
    if (status != BookStatus::OK) {
        warn_unusable_book(status, book);
        use_book = false;
        return false;
    }
    int playable = 0;
    for (int i = 0; i < found.count; ++i) playable += found.playable(i) ? 1 : 0;
    if (playable == 0 || level_leaves_book()) return false;

    const int chosen = draw_book_move(found);
    int number = 0;
    for (int i = 0; i <= chosen; ++i) number += found.playable(i) ? 1 : 0;
    out = found.moves[chosen];
    char text[6];
    move_to_text(out, text);
    const int weight = found.entries[chosen].weight;
    const char* prefix = uci_mode ? "info string" : "\n  ";
    print_msg(true, "%s Openings book move %s (%d/%d), weight %d of %d (%.1f%%)\n", prefix, text, number, playable,
              weight, found.total, 100.0 * weight / found.total);
    print_msg(true, "%s Elapsed time to select a book move : %.1f s\n", prefix, clock_seconds(begin, read_clock()));
    return true;
}

void list_book_moves() {
    if (book_file[0] == '\0') {
        print_msg(true, "\n   No Polyglot book is set (book <file.bin> sets one).\n");
        return;
    }
    static BookMoves found;
    BookFile book;
    const BookStatus status = read_book_moves(found, book);
    if (status == BookStatus::CANT_OPEN) {
        print_msg(true, "\n   ERROR : %s can't open the openings file %s\n", PROGRAM_NAME, book_file);
        return;
    }
    if (status != BookStatus::OK) {
        char reason[128];
        print_msg(true, "\n   ERROR : %s can't use the openings file %s : %s\n", PROGRAM_NAME, book_file,
                  book_status_reason(status, book, reason, sizeof reason));
        return;
    }
    print_msg(true, "\n   Book moves of the position (Polyglot key %016" PRIx64 ") :\n", polyglot_key());
    if (found.count > 0) print_msg(true, "\n");
    for (int i = 0; i < found.count; ++i) {
        const PolyglotEntry& e = found.entries[i];
        char text[6];
        char san[SAN_SIZE];
        if (found.legal[i]) {
            move_to_text(found.moves[i], text);
            move_to_san(found.moves[i], san);
            print_msg(true, "   %3d. %-5s %-7s weight %5d %6.1f%%\n", i + 1, text, san, e.weight,
                      found.total > 0 ? 100.0 * e.weight / found.total : 0.0);
        } else {
            polyglot_move_text(e.move, text);
            print_msg(true, "   %3d. %-5s %-7s weight %5d  not legal here\n", i + 1, text, "-", e.weight);
        }
    }
    print_msg(true, "\n   Number of book moves : %d (total weight %d)\n", found.count, found.total);
}
