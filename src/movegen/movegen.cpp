// Pseudo-legal move generator. It walks the piece lists in square order and
// the piece rules slot by slot; the order of the list is part of the engine's
// behaviour, since it breaks ties in the move ordering.
#include <array>
#include <bit>

#include "movegen/movegen.h"

namespace {

struct Adder {
    Move* list;
    int count = 0;

    // A list holds at most 255 moves; only set-ups far from chess could need
    // more, and those moves are dropped rather than written past the list.
    inline void add(int from, int to, int captured, int* slot, int promotion, int kind) {
        if (count >= MAX_MOVES - 1) return;
        Move& m = list[++count];
        m.from = static_cast<uint8_t>(from);
        m.to = static_cast<uint8_t>(to);
        m.captured = static_cast<uint8_t>(captured);
        m.promotion = static_cast<uint8_t>(promotion);
        m.kind = static_cast<uint8_t>(kind);
        m.captured_slot = slot;
        m.code = move_code(from, to, promotion);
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

template <bool Tactical>
inline void generate_pawn(Adder& a, int s, int p, int c) {
    const int* rules = piece_rules[p];
    const int promotion_rank = relative_rank[c][8];
    // Single step, then double step.
    const int t1 = s + directions[rules[2]];
    if (board[t1] == EMPTY) {
        if (!Tactical || square_rank[t1] == promotion_rank) add_pawn_move(a, s, t1, c, 0, nullptr, false);
        const int t2 = s + directions[rules[3]];
        if (board[t2] == EMPTY && square_rank[s] == relative_rank[c][2] &&
            (!Tactical || square_rank[t2] == promotion_rank))
            add_pawn_move(a, s, t2, c, 0, nullptr, false);
    }
    // Captures, in slot order.
    for (int j = 4; j <= 5; ++j) {
        const int t = s + directions[rules[j]];
        const int v = board[t];
        if (v == OFF_BOARD) continue;
        if (v != EMPTY && color_of(v) != c) {
            add_pawn_move(a, s, t, c, v, pieces_ptr[t], false);
        } else if (t == ep_square[game_ply] && t != 0) {
            const int behind = c == WHITE ? t - 10 : t + 10;
            add_pawn_move(a, s, t, c, make_piece(c ^ 1, PAWN), pieces_ptr[behind], true);
        }
    }
}

// For each colour and board square, the squares a pawn of that colour there
// could capture on, as square_bit sets.
constexpr std::array<std::array<uint64_t, 120>, 2> make_pawn_reach() {
    std::array<std::array<uint64_t, 120>, 2> t{};
    for (int c = BLACK; c <= WHITE; ++c)
        for (int s = 0; s < 120; ++s) {
            if (square_bit[s] == 0) continue;
            for (int j = 4; j <= 5; ++j) t[c][s] |= square_bit[s + directions[piece_rules[make_piece(c, PAWN)][j]]];
        }
    return t;
}
constexpr auto pawn_reach = make_pawn_reach();

// The steps of each piece type in the slot order of its rules, without the
// empty slots, so that the loops below visit only real directions.
struct PieceSteps {
    int count = 0;
    int step[8] = {};
    int direction[8] = {};  // the index into directions of each step
};

constexpr std::array<PieceSteps, 8> make_piece_steps() {
    std::array<PieceSteps, 8> t{};
    for (int type = KNIGHT; type <= KING; ++type)
        for (int j = 2; j <= 9; ++j)
            if (piece_rules[type][j] != 0) {
                t[type].direction[t[type].count] = piece_rules[type][j];
                t[type].step[t[type].count++] = directions[piece_rules[type][j]];
            }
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

// Knight and king: one step in each direction.
template <bool Tactical>
inline void generate_stepper(Adder& a, int s, const PieceSteps& steps, const std::array<bool, 16>& victims) {
    for (int j = 0; j < steps.count; ++j) {
        const int t = s + steps.step[j];
        const int v = board[t];
        if (v == EMPTY) {
            if (!Tactical) a.add(s, t, 0, nullptr, 0, NORMAL);
        } else if (victims[v]) {
            a.add(s, t, v, pieces_ptr[t], 0, NORMAL);
        }
    }
}

// For each board square and each of the eight line directions (indices 1..8
// of directions), the squares beyond it on that line, as square_bit sets.
constexpr std::array<std::array<uint64_t, 9>, 120> make_rays() {
    std::array<std::array<uint64_t, 9>, 120> t{};
    for (int s = 0; s < 120; ++s) {
        if (square_bit[s] == 0) continue;
        for (int i = 1; i <= 8; ++i)
            for (int q = s + directions[i]; square_bit[q] != 0; q += directions[i]) t[s][i] |= square_bit[q];
    }
    return t;
}
constexpr auto rays = make_rays();

// Captures of a bishop, rook or queen: the first occupied square of each
// ray, found in the square sets rather than by walking the empty squares.
// Every line step is positive or negative in both square numberings, so the
// nearest square of a ray is its lowest bit or its highest.
inline void generate_slider_captures(Adder& a, int s, const PieceSteps& steps, uint64_t occupied, uint64_t targets) {
    for (int j = 0; j < steps.count; ++j) {
        const uint64_t blockers = rays[s][steps.direction[j]] & occupied;
        if (blockers == 0) continue;
        const int bit = steps.step[j] > 0 ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
        if ((targets >> bit & 1) == 0) continue;
        const int t = bit_square[bit];
        a.add(s, t, board[t], pieces_ptr[t], 0, NORMAL);
    }
}

// Bishop, rook and queen in a full list: along each ray up to the first
// non-empty square.
inline void generate_slider(Adder& a, int s, const PieceSteps& steps, const std::array<bool, 16>& victims) {
    for (int j = 0; j < steps.count; ++j) {
        const int d = steps.step[j];
        int t = s + d;
        while (board[t] == EMPTY) {
            a.add(s, t, 0, nullptr, 0, NORMAL);
            t += d;
        }
        const int v = board[t];
        if (victims[v]) a.add(s, t, v, pieces_ptr[t], 0, NORMAL);
    }
}

inline void generate_castling(Adder& a, int c) {
    const int r = castle_status[game_ply] & castle_rights_mask[c];
    const int e = 95 - 70 * c;
    if ((r & 5) != 0 && board[e + 1] == EMPTY && board[e + 2] == EMPTY)
        a.add(e, e + 2, 0, nullptr, 0, CASTLE_SHORT);
    if ((r & 10) != 0 && board[e - 1] == EMPTY && board[e - 2] == EMPTY && board[e - 3] == EMPTY)
        a.add(e, e - 2, 0, nullptr, 0, CASTLE_LONG);
}

template <bool Tactical>
int generate_side(Move* list) {
    Adder a{list};
    const int c = active_color;
    const int n = pieces_number[c];
    const std::array<bool, 16>& victims = capturable[c];
    // The squares a capture can go to: the other side's pieces but its king.
    uint64_t targets = 0;
    uint64_t occupied = 0;
    uint64_t pawn_targets = 0;  // what a pawn off the seventh rank can take
    if (Tactical) {
        for (int type = PAWN; type <= QUEEN; ++type) targets |= piece_bits[make_piece(c ^ 1, type)];
        occupied = targets | piece_bits[make_piece(c ^ 1, KING)] | off_board_bits;
        for (int type = PAWN; type <= KING; ++type) occupied |= piece_bits[make_piece(c, type)];
        pawn_targets = targets | piece_bits[make_piece(c ^ 1, KING)] | square_bit[ep_square[game_ply]];
    }
    const int seventh_rank = relative_rank[c][7];
    for (int k = 1; k <= n; ++k) {
        const int s = pieces[c][k];
        if (s == 0) continue;
        const int p = board[s];
        const int type = type_of(p);
        if (type == PAWN) {
            // A captures-only list skips the pawns that have neither a capture nor a promotion.
            if (Tactical && (pawn_reach[c][s] & pawn_targets) == 0 && square_rank[s] != seventh_rank) continue;
            generate_pawn<Tactical>(a, s, p, c);
            continue;
        }
        if (Tactical && (piece_reach[type][s] & targets) == 0) continue;  // it has no capture
        if (type == KNIGHT || type == KING)
            generate_stepper<Tactical>(a, s, piece_steps[type], victims);
        else if (Tactical)
            generate_slider_captures(a, s, piece_steps[type], occupied, targets);
        else
            generate_slider(a, s, piece_steps[type], victims);
    }
    if (!Tactical) generate_castling(a, c);
    return a.count;
}

}  // namespace

int generate_moves(Move* list, bool tactical) {
    return tactical ? generate_side<true>(list) : generate_side<false>(list);
}
