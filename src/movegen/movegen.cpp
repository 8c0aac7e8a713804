// Pseudo-legal move generator. It walks the piece lists in square order and
// the piece rules slot by slot; the order of the list is part of the engine's
// behaviour, since it breaks ties in the move ordering.
#include <array>
#include <bit>

#include "movegen/geometry.h"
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

// The captures-only list takes a slider's lines in the order of their
// direction indices, which must be the slot order of its rules.
constexpr bool slider_slots_ascend() {
    for (int type : {BISHOP, ROOK, QUEEN})
        for (int j = 1; j < piece_steps[type].count; ++j)
            if (piece_steps[type].direction[j] <= piece_steps[type].direction[j - 1]) return false;
    return true;
}
static_assert(slider_slots_ascend());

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

// Knight and king in a full list: one step in each direction.
inline void generate_stepper(Adder& a, int s, const PieceSteps& steps, const std::array<bool, 16>& victims) {
    for (int j = 0; j < steps.count; ++j) {
        const int t = s + steps.step[j];
        const int v = board[t];
        if (v == EMPTY)
            a.add(s, t, 0, nullptr, 0, NORMAL);
        else if (victims[v])
            a.add(s, t, v, pieces_ptr[t], 0, NORMAL);
    }
}

// For two board squares on one line, by their square_bit numbers: the index
// into directions (1 to 8) of the step from the first towards the second; 0
// when they share no line.
constexpr std::array<std::array<uint8_t, 64>, 64> make_line_direction() {
    std::array<std::array<uint8_t, 64>, 64> t{};
    for (int from = 0; from < 64; ++from)
        for (int i = 1; i <= 8; ++i)
            for (uint64_t b = rays[bit_square[from]][i]; b != 0; b &= b - 1)
                t[from][std::countr_zero(b)] = static_cast<uint8_t>(i);
    return t;
}
constexpr auto line_direction = make_line_direction();

// Captures of a bishop, rook or queen on square s, given the targets on its
// lines: only the lines holding such a target are looked at, in the order of
// the directions (which is the slot order of every slider), and a line
// yields its capture when its first occupied square is a target.
// Every line step is positive or negative in both square numberings, so the
// nearest square of a line is its lowest bit or its highest.
inline void generate_slider_captures(Adder& a, int s, uint64_t hits, uint64_t occupied, uint64_t targets) {
    const int from = std::countr_zero(square_bit[s]);
    unsigned lines = 0;
    for (; hits != 0; hits &= hits - 1) lines |= 1u << line_direction[from][std::countr_zero(hits)];
    for (; lines != 0; lines &= lines - 1) {
        const int i = std::countr_zero(lines);
        const uint64_t blockers = rays[s][i] & occupied;
        const int bit = directions[i] > 0 ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
        if ((targets >> bit & 1) == 0) continue;
        const int t = bit_square[bit];
        a.add(s, t, board[t], pieces_ptr[t], 0, NORMAL);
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

int generate_full(Move* list) {
    Adder a{list};
    const int c = active_color;
    const int n = pieces_number[c];
    const std::array<bool, 16>& victims = capturable[c];
    for (int k = 1; k <= n; ++k) {
        const int s = pieces[c][k];
        if (s == 0) continue;
        const int p = board[s];
        const int type = type_of(p);
        if (type == PAWN)
            generate_pawn<false>(a, s, p, c);
        else if (type == KNIGHT || type == KING)
            generate_stepper(a, s, piece_steps[type], victims);
        else
            generate_slider(a, s, piece_steps[type], victims);
    }
    generate_castling(a, c);
    return a.count;
}

// For the side to move: the squares a pawn there could capture on, as
// square_bit sets.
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

// The captures-only list. A piece is visited only when one of the squares
// it could take on with nothing in the way holds a target, or, for a pawn,
// when it stands on its seventh rank.
int generate_tactical(Move* list) {
    Adder a{list};
    const int c = active_color;
    const int n = pieces_number[c];
    // The squares a capture can go to: the other side's pieces but its king.
    uint64_t targets = 0;
    for (int type = PAWN; type <= QUEEN; ++type) targets |= piece_bits[make_piece(c ^ 1, type)];
    uint64_t occupied = targets | piece_bits[make_piece(c ^ 1, KING)] | off_board_bits;
    for (int type = PAWN; type <= KING; ++type) occupied |= piece_bits[make_piece(c, type)];
    // What a pawn off the seventh rank can take: a pawn's capture rule includes the king.
    const uint64_t pawn_targets = targets | piece_bits[make_piece(c ^ 1, KING)] | square_bit[ep_square[game_ply]];
    const int seventh_rank = relative_rank[c][7];
    for (int k = 1; k <= n; ++k) {
        const int s = pieces[c][k];
        if (s == 0) continue;
        const int p = board[s];
        const int type = type_of(p);
        if (type == PAWN) {
            if ((pawn_reach[c][s] & pawn_targets) != 0 || square_rank[s] == seventh_rank) generate_pawn<true>(a, s, p, c);
            continue;
        }
        if (type == KNIGHT || type == KING) {
            const uint64_t steps = type == KNIGHT ? reach[s].knight : reach[s].king;
            if (const uint64_t hits = steps & targets) generate_step_captures(a, s, type, hits);
        } else if (const uint64_t hits = slider_reach(type, s) & targets) {
            generate_slider_captures(a, s, hits, occupied, targets);
        }
    }
    return a.count;
}

}  // namespace

int generate_moves(Move* list, bool tactical) {
    return tactical ? generate_tactical(list) : generate_full(list);
}
