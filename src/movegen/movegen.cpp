// Pseudo-legal move generator. It walks the piece lists in square order and
// the piece rules slot by slot; the order of the list is part of the engine's
// behaviour, since it breaks ties in the move ordering.
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "movegen/geometry.h"
#include "movegen/movegen.h"

namespace {

// Adder writes a move's five one-byte fields with one store.
static_assert(offsetof(Move, from) == 0 && offsetof(Move, to) == 1 && offsetof(Move, captured) == 2 &&
              offsetof(Move, promotion) == 3 && offsetof(Move, kind) == 4 && offsetof(Move, captured_slot) >= 8);
static_assert(std::endian::native == std::endian::little);

struct Adder {
    Move* list;
    int count = 0;

    // A list holds at most 255 moves; only set-ups far from chess could need
    // more, and those moves are dropped rather than written past the list.
    inline void add(int from, int to, int captured, int* slot, int promotion, int kind) {
        if (count >= MAX_MOVES - 1) return;
        Move& m = list[++count];
        // The five one-byte fields (and the padding after them) in one store.
        const uint64_t head = static_cast<uint64_t>(from) | static_cast<uint64_t>(to) << 8 |
                              static_cast<uint64_t>(captured) << 16 | static_cast<uint64_t>(promotion) << 24 |
                              static_cast<uint64_t>(kind) << 32;
        std::memcpy(&m, &head, sizeof head);
        m.captured_slot = slot;
        m.code = move_code(from, to, promotion);
    }

    // A castling, named in its code by the square of castle_code_square.
    inline void add_castling(int from, int index, int kind) {
        if (count >= MAX_MOVES - 1) return;
        add(from, castle_king_target[index], 0, nullptr, 0, kind);
        list[count].code = move_code(from, castle_code_square[index]);
    }
};

inline void add_pawn_move(Adder& a, int s, int t, int c, int captured, int* slot, bool ep) {
    if (square_rank[t] == relative_rank[c][8]) {
        static constexpr int order[4] = {QUEEN, ROOK, KNIGHT, BISHOP};
        for (int promo : order) a.add(s, t, captured, slot, promo, PROMOTION);
    } else if (ep) {
        a.add(s, t, captured, slot, 0, EN_PASSANT);
    } else {
        a.add(s, t, captured, slot, 0, NORMAL);
    }
}

// A pawn's steps by colour, in the slot order of its rules: single step,
// double step and the two captures.
constexpr auto pawn_steps = [] {
    std::array<std::array<int, 4>, 2> t{};
    for (int c : {BLACK, WHITE})
        for (int j = 0; j < 4; ++j) t[c][j] = directions[piece_rules[make_piece(c, PAWN)][j + 2]];
    return t;
}();

// ep is the en-passant square of the position (0 for none), read once per
// list: the list's stores could otherwise be taken to change it.
template <bool Tactical>
inline void generate_pawn(Adder& a, int s, int c, int ep) {
    const auto& steps = pawn_steps[c];
    const int promotion_rank = relative_rank[c][8];
    // Single step, then double step.
    const int t1 = s + steps[0];
    if (pos.board[t1] == EMPTY) {
        if (!Tactical || square_rank[t1] == promotion_rank) add_pawn_move(a, s, t1, c, 0, nullptr, false);
        const int t2 = s + steps[1];
        if (pos.board[t2] == EMPTY && square_rank[s] == relative_rank[c][2] &&
            (!Tactical || square_rank[t2] == promotion_rank))
            add_pawn_move(a, s, t2, c, 0, nullptr, false);
    }
    // Captures, in slot order.
    for (int j = 2; j <= 3; ++j) {
        const int t = s + steps[j];
        const int v = pos.board[t];
        if (v == OFF_BOARD) continue;
        if (v != EMPTY && color_of(v) != c) {
            add_pawn_move(a, s, t, c, v, pos.pieces_ptr[t], false);
        } else if (t == ep && t != 0) {
            const int behind = c == WHITE ? t - 10 : t + 10;
            add_pawn_move(a, s, t, c, make_piece(c ^ 1, PAWN), pos.pieces_ptr[behind], true);
        }
    }
}

// The steps of each piece type in the slot order of its rules, without the
// empty slots, so that the loops below visit only real directions.
struct PieceSteps {
    int count = 0;
    int step[8] = {};
};

constexpr std::array<PieceSteps, 8> make_piece_steps() {
    std::array<PieceSteps, 8> t{};
    for (int type = KNIGHT; type <= KING; ++type)
        for (int j = 2; j <= 9; ++j)
            if (piece_rules[type][j] != 0) t[type].step[t[type].count++] = directions[piece_rules[type][j]];
    return t;
}
constexpr auto piece_steps = make_piece_steps();

// For the side to move (first index) and each square content: true for the
// pieces a knight, bishop, rook, queen or king may capture, that is the
// other side's pieces but its king.
constexpr std::array<std::array<bool, 16>, 2> make_capturable() {
    std::array<std::array<bool, 16>, 2> t{};
    for (int c = BLACK; c <= WHITE; ++c)
        for (int type = PAWN; type <= QUEEN; ++type) t[c][make_piece(c ^ 1, type)] = true;
    return t;
}
constexpr auto capturable = make_capturable();

// Knight and king (Type) in a full list: one step in each direction, the
// steps unrolled so that each square is read at a known offset.
template <int Type>
inline void generate_stepper(Adder& a, int s, const std::array<bool, 16>& victims) {
    constexpr PieceSteps steps = piece_steps[Type];
#pragma GCC unroll 8
    for (int j = 0; j < steps.count; ++j) {
        const int t = s + steps.step[j];
        const int v = pos.board[t];
        if (v == EMPTY)
            a.add(s, t, 0, nullptr, 0, NORMAL);
        else if (victims[v])
            a.add(s, t, v, pos.pieces_ptr[t], 0, NORMAL);
    }
}

// Bishops move along the even directions (indices into directions), rooks
// along the odd ones, queens along all eight, as their rules say.
constexpr bool slides_along(int type, int i) { return type == QUEEN || (type == BISHOP) == (i % 2 == 0); }
static_assert([] {
    for (int type : {BISHOP, ROOK, QUEEN})
        for (int i = 1; i <= 8; ++i)
            if (slides_along(type, i) != (piece_rules[type][i + 1] == i)) return false;
    return true;
}());

// Captures of a bishop, rook or queen (Type) on square s: along each of its
// lines (in the order of the directions, which is the slot order of every
// slider) that holds a target, the first occupied square, when it is a
// target. Every line step is positive or negative in both square numberings,
// so the nearest square of a line is its lowest bit or its highest. The
// lines are unrolled for the type, so that each is tested with its offset
// in rays[s] and its sign known.
template <int Type>
inline void generate_slider_captures(Adder& a, int s, uint64_t occupied, uint64_t targets) {
    const auto& lines = rays[s];
#pragma GCC unroll 8
    for (int i = 1; i <= 8; ++i) {
        if (!slides_along(Type, i)) continue;
        if ((lines[i] & targets) == 0) continue;
        const uint64_t blockers = lines[i] & occupied;
        const int bit = directions[i] > 0 ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
        if ((targets >> bit & 1) == 0) continue;
        const int t = bit_square[bit];
        a.add(s, t, pos.board[t], pos.pieces_ptr[t], 0, NORMAL);
    }
}

// For knights and kings: the slot (0 to 7 in piece_steps) of each step,
// by the step plus 21.
constexpr std::array<std::array<uint8_t, 43>, 8> make_step_slot() {
    std::array<std::array<uint8_t, 43>, 8> t{};
    for (int type : {KNIGHT, KING})
        for (int j = 0; j < piece_steps[type].count; ++j) t[type][piece_steps[type].step[j] + 21] = static_cast<uint8_t>(j);
    return t;
}
constexpr auto step_slot = make_step_slot();

// Captures of a knight or king on square s: the targets it reaches, taken
// in the slot order of its steps.
inline void generate_step_captures(Adder& a, int s, int type, uint64_t hits) {
    unsigned slots = 0;
    for (; hits != 0; hits &= hits - 1) slots |= 1u << step_slot[type][bit_square[std::countr_zero(hits)] - s + 21];
    for (; slots != 0; slots &= slots - 1) {
        const int t = s + piece_steps[type].step[std::countr_zero(slots)];
        a.add(s, t, pos.board[t], pos.pieces_ptr[t], 0, NORMAL);
    }
}

// Bishop, rook and queen (Type) in a full list: along each ray up to the
// first non-empty square, the rays unrolled as for the captures.
template <int Type>
inline void generate_slider(Adder& a, int s, const std::array<bool, 16>& victims) {
    // The thread's board is addressed from the thread pointer: read through
    // a plain pointer, a square of the ray is one load from a register.
    const int* const squares = pos.board;
#pragma GCC unroll 8
    for (int i = 1; i <= 8; ++i) {
        if (!slides_along(Type, i)) continue;
        const int d = directions[i];
        int t = s + d;
        while (squares[t] == EMPTY) {
            a.add(s, t, 0, nullptr, 0, NORMAL);
            t += d;
        }
        const int v = squares[t];
        if (victims[v]) a.add(s, t, v, pos.pieces_ptr[t], 0, NORMAL);
    }
}

// True when every square of the list (ended by 0) is empty.
inline bool all_empty(const int* squares) {
    for (; *squares != 0; ++squares)
        if (pos.board[*squares] != EMPTY) return false;
    return true;
}

// The castlings whose right remains and whose squares between king, rook
// and their targets are empty; a right implies its king and rook at home.
inline void generate_castling(Adder& a, int c) {
    const int r = pos.castle_status[pos.game_ply] & castle_rights_mask[c];
    if (r == 0) return;
    const int i = castle_index(c, CASTLE_SHORT);
    const int k = pos.king_square[c];
    if ((r & 5) != 0 && all_empty(castle_empty_squares[i])) a.add_castling(k, i, CASTLE_SHORT);
    if ((r & 10) != 0 && all_empty(castle_empty_squares[i + 1])) a.add_castling(k, i + 1, CASTLE_LONG);
}

int generate_full(Move* list) {
    Adder a{list};
    const int c = pos.active_color;
    const int n = pos.pieces_number[c];
    const std::array<bool, 16>& victims = capturable[c];
    const int ep = pos.ep_square[pos.game_ply];
    for (int k = 1; k <= n; ++k) {
        const int s = pos.pieces[c][k];
        if (s == 0) continue;
        const int p = pos.board[s];
        const int type = type_of(p);
        if (type == PAWN)
            generate_pawn<false>(a, s, c, ep);
        else if (type == KNIGHT)
            generate_stepper<KNIGHT>(a, s, victims);
        else if (type == KING)
            generate_stepper<KING>(a, s, victims);
        else if (type == BISHOP)
            generate_slider<BISHOP>(a, s, victims);
        else if (type == ROOK)
            generate_slider<ROOK>(a, s, victims);
        else
            generate_slider<QUEEN>(a, s, victims);
    }
    generate_castling(a, c);
    return a.count;
}

constexpr uint64_t FILE_A_BITS = 0x0101010101010101;
constexpr uint64_t FILE_H_BITS = FILE_A_BITS << 7;
// Each side's seventh rank, where a pawn may push to promote.
constexpr uint64_t seventh_rank_bits[2] = {uint64_t{0xFF} << 8, uint64_t{0xFF} << 48};

// The pawns of colour c that could capture on one of the squares: a white
// pawn takes one rank up, on the file to its left or right (square bits 7
// and 9 higher), a black pawn one rank down. A pawn on the edge file has one
// of the two only.
inline uint64_t pawns_reaching(int c, uint64_t pawns, uint64_t squares) {
    const uint64_t from = c == WHITE ? ((squares >> 7) & ~FILE_A_BITS) | ((squares >> 9) & ~FILE_H_BITS)
                                     : ((squares << 7) & ~FILE_H_BITS) | ((squares << 9) & ~FILE_A_BITS);
    return pawns & from;
}

// The pieces among `pieces` (knights, bishops, rooks, queens or the king,
// by type) with a target on a square they reach.
inline uint64_t pieces_reaching(int type, uint64_t pieces, uint64_t targets) {
    uint64_t found = 0;
    for (; pieces != 0; pieces &= pieces - 1) {
        const int s = bit_square[std::countr_zero(pieces)];
        const uint64_t reached = type == KNIGHT ? reach[s].knight : type == KING ? reach[s].king : slider_reach(type, s);
        if ((reached & targets) != 0) found |= pieces & -pieces;
    }
    return found;
}

// The captures-only list. Only the pieces with something to do are visited:
// those with a target on a square they reach, and the pawns on their seventh
// rank. They are found from the square sets first and then taken in list
// order, which is the order of their list entries.
int generate_tactical(Move* list) {
    Adder a{list};
    const int c = pos.active_color;
    const uint64_t* own = &pos.piece_bits[make_piece(c, EMPTY)];  // own[type]: the squares of c's pieces of that type
    const uint64_t* other = &pos.piece_bits[make_piece(c ^ 1, EMPTY)];
    // The squares a capture can go to: the other side's pieces but its king.
    const uint64_t targets = other[PAWN] | other[KNIGHT] | other[BISHOP] | other[ROOK] | other[QUEEN];
    const uint64_t occupied = targets | other[KING] | own[PAWN] | own[KNIGHT] | own[BISHOP] | own[ROOK] | own[QUEEN] |
                              own[KING] | pos.off_board_bits;
    // What a pawn off the seventh rank can take: a pawn's capture rule includes the king.
    const int ep = pos.ep_square[pos.game_ply];
    const uint64_t pawn_targets = targets | other[KING] | square_bit[ep];

    const uint64_t movers = pawns_reaching(c, own[PAWN], pawn_targets) | (own[PAWN] & seventh_rank_bits[c]) |
                            pieces_reaching(KNIGHT, own[KNIGHT], targets) |
                            pieces_reaching(BISHOP, own[BISHOP], targets) | pieces_reaching(ROOK, own[ROOK], targets) |
                            pieces_reaching(QUEEN, own[QUEEN], targets) | pieces_reaching(KING, own[KING], targets);
    // Their list entries, as bit k for entry k.
    uint32_t entries = 0;
    for (uint64_t b = movers; b != 0; b &= b - 1)
        entries |= uint32_t{1} << (pos.pieces_ptr[bit_square[std::countr_zero(b)]] - pos.pieces[c]);
    for (; entries != 0; entries &= entries - 1) {
        const int s = pos.pieces[c][std::countr_zero(entries)];
        const int p = pos.board[s];
        const int type = type_of(p);
        if (type == PAWN)
            generate_pawn<true>(a, s, c, ep);
        else if (type == KNIGHT || type == KING)
            generate_step_captures(a, s, type, (type == KNIGHT ? reach[s].knight : reach[s].king) & targets);
        else if (type == BISHOP)
            generate_slider_captures<BISHOP>(a, s, occupied, targets);
        else if (type == ROOK)
            generate_slider_captures<ROOK>(a, s, occupied, targets);
        else
            generate_slider_captures<QUEEN>(a, s, occupied, targets);
    }
    return a.count;
}

}  // namespace

int generate_moves(Move* list, bool tactical) {
    return tactical ? generate_tactical(list) : generate_full(list);
}
