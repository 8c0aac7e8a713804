// Polyglot opening books (.bin), the books that chess players collect and
// that GUIs and other engines read, used instead of the text books when the
// setting book_file (the option BookFile, the console's "book <file>")
// names one.
//
// A book is a file of 16-byte entries sorted by key, lowest first, every
// number big-endian:
//   key     64 bits  the Polyglot key of the position (polyglot_key)
//   move    16 bits  to file, to rank, from file, from rank (3 bits each,
//                    from bit 0 up; file a and rank 1 are 0), then the
//                    promotion piece (bits 12-14: 1 knight .. 4 queen);
//                    castling is written as the king taking its own rook
//                    (e1h1 for white's O-O)
//   weight  16 bits  how often the move is to be played, relative to the
//                    other moves of the position
//   learn   32 bits  not used here
// The file is never read whole: the entries of a position are found by a
// binary search in it, with offsets in 64 bits, and it is opened anew at
// every consultation, so that it can be replaced while the program runs.
// Nothing the file holds is trusted: an entry whose move is not legal in
// the position is passed over, and a file of the wrong size or with keys out
// of order is reported and not used.
#pragma once

#include <cstdint>
#include <cstdio>

#include "position/position.h"

constexpr int POLYGLOT_RANDOM_COUNT = 781;
// The format's random numbers (polyglot_keys.cpp).
extern const uint64_t polyglot_random[POLYGLOT_RANDOM_COUNT];

constexpr int POLYGLOT_ENTRY_SIZE = 16;
// The entries of one position that are read: a position has at most 218
// legal moves, so only a broken book has more.
constexpr int BOOK_MAX_ENTRIES = 256;

struct PolyglotEntry {
    uint64_t key = 0;
    uint16_t move = 0;
    uint16_t weight = 0;
    uint32_t learn = 0;
};

void encode_entry(const PolyglotEntry& entry, unsigned char* bytes);
PolyglotEntry decode_entry(const unsigned char* bytes);

// The Polyglot key of the current position. Its en-passant number counts
// only when a pawn of the side to move stands beside the pawn that has
// just made its double step, as the format has it.
uint64_t polyglot_key();
// The format's move of a move of the current position.
uint16_t polyglot_move(const Move& m);
// The legal move of the current position that a book move names; false
// when there is none.
bool polyglot_legal_move(uint16_t move, Move& out);
// The coordinate text of a book move as it stands (e1h1 for a castling),
// for the messages about entries that name no legal move.
void polyglot_move_text(uint16_t move, char* out);

// What opening a book file found.
enum class BookStatus { OK, CANT_OPEN, BAD_SIZE, CANT_READ, OUT_OF_ORDER };

struct BookFile {
    FILE* file = nullptr;
    uint64_t entries = 0;
    int64_t size = 0;  // in bytes
};

// Opens a book: a regular file whose size is a whole number of entries (an
// empty file is a book without entries). The caller closes book.file when
// the status is OK.
BookStatus open_book_file(const char* path, BookFile& book);
// The entries of a key, in the order of the file, at most BOOK_MAX_ENTRIES:
// count of them into out. OUT_OF_ORDER when the search met keys that are
// not in order, CANT_READ when a read failed.
BookStatus find_book_entries(BookFile& book, uint64_t key, PolyglotEntry* out, int& count);

// The reason a status gives for not using a book, with the file's size for
// BAD_SIZE; empty for OK and CANT_OPEN.
const char* book_status_reason(BookStatus status, const BookFile& book, char* text, size_t size);

// Setting a book (the console's "book <file>", the option BookFile): true
// when the file can be used; else the reason is in text (for the caller's
// message) and nothing is set.
bool check_book_file(const char* path, char* text, size_t size, uint64_t& entries);

// The engine's turn: a move of the book_file for the current position,
// drawn with a chance in proportion to its weight (the heaviest with the
// option BestBookMove), checked as legal; false when there is none. Prints
// the book's messages as the text book does, with the move's weight and
// share. A book that cannot be used is reported and switches use_book off.
bool choose_polyglot_move(Move& out);

// The debugging command "bookmoves": the entries of the book_file for the
// current position, with their weights and shares.
void list_book_moves();
