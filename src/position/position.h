// The one game position of the engine: board, piece lists, per-ply histories,
// the constant tables that walk the board, and the Move record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum Color : int { BLACK = 0, WHITE = 1 };

constexpr int EMPTY = 0;
constexpr int PAWN = 1;
constexpr int KNIGHT = 2;
constexpr int BISHOP = 3;
constexpr int ROOK = 4;
constexpr int QUEEN = 5;
constexpr int KING = 6;
constexpr int OFF_BOARD = 15;

enum MoveKind : uint8_t { NORMAL = 0, CASTLE_SHORT = 1, CASTLE_LONG = 2, EN_PASSANT = 3, PROMOTION = 4 };

constexpr int WHITE_SHORT = 0x01;
constexpr int WHITE_LONG = 0x02;
constexpr int BLACK_SHORT = 0x04;
constexpr int BLACK_LONG = 0x08;
constexpr int WHITE_CASTLED_SHORT = 0x10;
constexpr int WHITE_CASTLED_LONG = 0x20;
constexpr int BLACK_CASTLED_SHORT = 0x40;
constexpr int BLACK_CASTLED_LONG = 0x80;

// Capacities. The per-ply histories hold the longest game the program accepts
// plus the deepest search (64 plies, null moves included) with room to spare.
constexpr int MAX_GAME_PLY = 900;     // moves beyond this are refused
constexpr int MAX_SEARCH_PLY = 64;    // rows of the PV and killer tables
constexpr int HISTORY_SIZE = 1024;    // entries of every per-ply history
constexpr int MAX_MOVES = 256;        // records of a MoveList (index 0 unused)
constexpr int MAX_LIST_PIECES = 16;   // pieces of one colour

struct Move {
    uint8_t from;
    uint8_t to;
    uint8_t captured;
    uint8_t promotion;
    uint8_t kind;
    int* captured_slot;
    int code;
    int score;
};

using MoveList = Move[MAX_MOVES];

constexpr int move_code(int from, int to, int promotion = 0) { return from + 256 * to + 65536 * promotion; }
constexpr int color_of(int piece) { return piece >> 3; }
constexpr int type_of(int piece) { return piece & 7; }
constexpr int make_piece(int color, int type) { return color * 8 + type; }

// The length of the rows of the tables indexed by a piece code (or a
// square) and then a square: 128 entries, of which the 120 squares use the
// first, so that a row is found with a shift rather than a multiplication.
constexpr int SQUARE_ROW = 128;

// Square index of a file (1..8) and rank (1..8).
constexpr int square_of(int file, int rank) { return 10 * (rank + 1) + file; }

// Constant tables.
namespace detail {
constexpr std::array<int, 120> square_table(bool want_rank) {
    std::array<int, 120> t{};
    for (int r = 1; r <= 8; ++r)
        for (int f = 1; f <= 8; ++f) t[square_of(f, r)] = want_rank ? r : f;
    return t;
}
}  // namespace detail

inline constexpr std::array<int, 120> square_rank = detail::square_table(true);
inline constexpr std::array<int, 120> square_file = detail::square_table(false);

// One bit per board square (a1 = bit 0, h8 = bit 63); 0 for the border.
inline constexpr std::array<uint64_t, 120> square_bit = [] {
    std::array<uint64_t, 120> t{};
    for (int r = 1; r <= 8; ++r)
        for (int f = 1; f <= 8; ++f) t[square_of(f, r)] = uint64_t{1} << (8 * (r - 1) + (f - 1));
    return t;
}();

// The board square of each bit of square_bit.
inline constexpr std::array<int, 64> bit_square = [] {
    std::array<int, 64> t{};
    for (int i = 0; i < 64; ++i) t[i] = square_of(i % 8 + 1, i / 8 + 1);
    return t;
}();

inline constexpr int relative_rank[2][9] = {
    {0, 8, 7, 6, 5, 4, 3, 2, 1},
    {0, 1, 2, 3, 4, 5, 6, 7, 8},
};

inline constexpr int directions[19] = {0, 10, 11, 1, -9, -10, -11, -1, 9, 21, 12, -8, -19, -21, -12, 8, 19, 20, -20};

inline constexpr int opposite_direction[9] = {0, 5, 6, 7, 8, 1, 2, 3, 4};

// Per piece code: element 0 = slides, element 1 unused, elements 2..9 are the
// eight move slots, slot k (k = 1..8) at element k + 1, each an index into
// directions or 0. For the bishop, rook, queen and king, slot k holds 0 or k
// itself, so element i + 1 == i means "moves along step i" (the attack test
// relies on it). A pawn's slots 1 and 2 (elements 2, 3) are its single and
// double push, slots 3 and 4 (elements 4, 5) its two capture steps.
inline constexpr int piece_rules[16][10] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 5, 18, 4, 6, 0, 0, 0, 0},        // black pawn
    {0, 0, 9, 10, 11, 12, 13, 14, 15, 16},  // knight
    {1, 0, 0, 2, 0, 4, 0, 6, 0, 8},         // bishop
    {1, 0, 1, 0, 3, 0, 5, 0, 7, 0},         // rook
    {1, 0, 1, 2, 3, 4, 5, 6, 7, 8},         // queen
    {0, 0, 1, 2, 3, 4, 5, 6, 7, 8},         // king
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, 17, 2, 8, 0, 0, 0, 0},        // white pawn
    {0, 0, 9, 10, 11, 12, 13, 14, 15, 16},
    {1, 0, 0, 2, 0, 4, 0, 6, 0, 8},
    {1, 0, 1, 0, 3, 0, 5, 0, 7, 0},
    {1, 0, 1, 2, 3, 4, 5, 6, 7, 8},
    {0, 0, 1, 2, 3, 4, 5, 6, 7, 8},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

inline constexpr int piece_value[7] = {0, 100, 300, 300, 500, 900, 0};
inline constexpr int castle_rights_mask[2] = {0x0C, 0x03};
inline constexpr int castled_mask[2] = {0xC0, 0x30};
inline constexpr int castle_keep_mask[2] = {0xFC, 0xF3};

// A record that belongs to the thread that searches: every searching thread
// has its own, at a fixed place in its thread-local block (search/threads.h
// lists what a thread owns and what the threads share). constinit: nothing
// to initialise at run time, so that an access is one instruction from the
// thread pointer, as an access to a plain global is one from its address.
#define THREAD_OWNED constinit thread_local

// The four castlings by the bit number of their right in castle_status:
// 0 white short, 1 white long, 2 black short, 3 black long. Wherever king
// and rook start, the king ends on g1/c1 (g8/c8) and the rook on f1/d1 (f8/d8).
constexpr bool is_castling(int kind) { return kind == CASTLE_SHORT || kind == CASTLE_LONG; }
constexpr int castle_index(int color, int kind) { return 2 * (color ^ 1) + kind - CASTLE_SHORT; }
inline constexpr int castle_king_target[4] = {27, 23, 97, 93};
inline constexpr int castle_rook_target[4] = {26, 24, 96, 94};
inline constexpr int standard_castle_rook[4] = {28, 21, 98, 91};

// The position and its game history, one record per searching thread (pos,
// below). The per-ply histories come first; the small fields and the
// per-square tables, which every node reads, lie together after them.
struct ThreadPosition {
    int fullmove = 1;
    int active_color = WHITE;
    int game_phase;
    int repeats;
    Move game_moves[HISTORY_SIZE];
    uint64_t h_position_history[HISTORY_SIZE];
    uint64_t h_position;
    // Two saved copies of the fifty-move counter, both written by make_move.
    // halfmove_stack, indexed by search_ply, belongs to the search: unmake_move
    // restores halfmove from it. Every move made outside a search shares one
    // index (search_ply stays at 0 before the first search and 1 after it), so
    // it holds nothing useful for game moves once the next one is made.
    // halfmove_before, indexed by game_ply, belongs to the game: undo_game_move
    // (the console's "replay") reads it to give a game move taken back its own
    // counter back.
    int halfmove_before[HISTORY_SIZE];
    int halfmove_stack[HISTORY_SIZE];
    int halfmove;
    int ep_square[HISTORY_SIZE];
    int castle_status[HISTORY_SIZE];
    int search_ply;
    int game_ply;
    int start_piece_count;
    int piece_count;
    // The sum of piece_square_value (eval/piece_square.h) over each colour's
    // listed pieces, and the squares of the listed pieces of each piece code,
    // one bit per square (entry EMPTY unused): set by build_piece_lists and
    // kept up to date by make_move and unmake_move.
    int piece_square_sum[2];
    // Board squares left off the board by the set-up (an unknown FEN letter):
    // they block every ray. Set by build_piece_lists; moves never change them.
    uint64_t off_board_bits;
    uint64_t piece_bits[16];
    int king_square[2];
    int pieces_number[2];
    int pieces[2][17];
    int* pieces_ptr[120];
    int moved[120];
    int board[120];
};
// This thread's position: the game's on the main thread, the root of the
// search copied on a helper (search/threads.h).
extern THREAD_OWNED ThreadPosition pos;
// Shared by every thread: the side the engine plays and the game's result
// (written by the main thread alone).
extern int computer_color;
extern int result;
// Castling for the files of king and rooks of the position set up, by
// castle_index; set by read_fen (through set_up_castling), never changed by
// a move. A castling's rook starts on castle_rook_square; the squares of
// castle_empty_squares must be empty and those of castle_safe_squares (the
// king's square to its target) unattacked; both lists end with 0.
// castle_code_square is the square that names the castling in its move code
// and text: the king's target, or the rook's square in Chess960.
extern int castle_rook_square[4];
extern int castle_code_square[4];
extern int castle_empty_squares[4][8];
extern int castle_safe_squares[4][8];
// The castling rights that survive a move from or to each square.
extern std::array<int, 120> castle_rights_kept;
// The castling key of each castle_status value (castle_keys with the keys
// of the rooks' files folded in).
extern uint64_t castle_status_keys[256];

// Chess960 (UCI_Chess960, or a game begun with "new960"): FEN castling
// fields in Shredder-FEN or X-FEN, castling written as the king taking its
// own rook. A setting: the same for every position.
extern bool chess960;
// Switches the setting, and the castling codes of the current position.
void set_chess960(bool on);
// Sets the castling tables for the kings' squares and the rook squares of
// the castlings (an absent right's entry is not read).
void set_up_castling(const int (&king_at)[2], const int (&rook_at)[4]);
// The FEN of Chess960 start position n (0..959) in the standard numbering,
// where 518 is the standard start position; false when n is out of range or
// out is too small.
bool chess960_start_fen(int n, char* out, size_t size);

// Rebuilds both piece lists (and the sums and squares kept with them) from the board, in square order a1 .. h8.
void build_piece_lists();

// A copy of the position and its game history, for another searching
// thread to set up the same position in its own record. The pointers into
// the piece lists are kept as list indexes (slot_index), since each thread
// has lists of its own; those of the copied record are not used.
struct PositionCopy {
    ThreadPosition position;
    int pieces_index[120];             // slot_index of pieces_ptr, -1 for none
    int captured_index[HISTORY_SIZE];  // slot_index of each game move's captured_slot, -1 for none
};
void copy_position_to(PositionCopy& copy);
void set_position_from(const PositionCopy& copy);

// Index of a list entry, colour * 17 + entry number: a stable name for an entry.
inline int slot_index(const int* slot) { return static_cast<int>(slot - &pos.pieces[0][0]); }

// Hashing.
extern uint64_t piece_keys[16][SQUARE_ROW];
extern uint64_t ep_keys[120];
extern uint64_t castle_keys[256];
// A key per castling (castle_index) and rook file (1..8); 0 for the rook's
// file of the standard start position, so that standard positions hash
// with castle_keys alone.
extern uint64_t castle_file_keys[4][9];
extern uint64_t side_keys[2];
// Draws the keys; the castling keys of the castling rooks set up follow.
void init_hash_keys();
// Fills castle_status_keys for the castling rooks of castle_rook_square.
void set_castle_status_keys();
uint64_t hash_position();

// FEN reader: returns false when the placement was refused (position
// unchanged); fen_refusal then says why ("Bad position (kings)."), for the
// caller to report. The messages of single fields are printed by the reader.
bool read_fen(const char* text);
extern const char* fen_refusal;
// Writes the FEN of the current position into out (size characters with the
// NUL); false when it does not fit or a square is off the board.
bool write_fen(char* out, size_t size);

// Making and taking back moves.
void make_move(const Move& m);
// The hash make_move(m) will give the position, computed before it is made.
uint64_t hash_after(const Move& m);
// make_move(m) when hash_after(m) is known already.
void make_move_hashed(const Move& m, uint64_t hash);
void unmake_move(const Move& m);
// For the quiescence search alone: a capture, en-passant capture or
// promotion made and taken back as make_move and unmake_move do, except that
// the hash, its history, the fifty-move and move counters and the game
// record are left untouched (nothing below a quiescence node reads them).
void make_tactical_move(const Move& m);
void unmake_tactical_move(const Move& m);
// Takes back the last move of the game, outside a search.
void undo_game_move();

// Draw detection.
bool is_repetition();
