// Attacks, check and legality.
//
// is_attacked answers exactly what a scan of the sixteen rays outward from
// the square answers, but looks from the attacker's side instead: the kept
// squares of each kind of attacking piece are matched against the squares
// from which that kind reaches the target (the reach sets of
// movegen/geometry.h), and only a slider's path is walked, with the steps of
// a table of square differences.
#include <array>
#include <bit>
#include <cstdint>

#include "movegen/geometry.h"
#include "movegen/movegen.h"

namespace {

constexpr int DELTA_OFFSET = 77;

struct DeltaInfo {
    uint16_t attackers;  // bit p set: piece code p can attack across this difference
    int8_t step;         // unit step from attacker to target for the line pieces
};

constexpr uint16_t bit(int piece) { return static_cast<uint16_t>(1u << piece); }

constexpr std::array<DeltaInfo, 2 * DELTA_OFFSET + 1> make_delta_table() {
    std::array<DeltaInfo, 2 * DELTA_OFFSET + 1> t{};
    for (int i = 1; i <= 8; ++i) {
        const int d = directions[i];
        const bool diagonal = (i % 2) == 0;
        for (int k = 1; k <= 7; ++k) {
            DeltaInfo& e = t[d * k + DELTA_OFFSET];
            e.step = static_cast<int8_t>(d);
            if (diagonal)
                e.attackers |= bit(BISHOP) | bit(QUEEN) | bit(BISHOP + 8) | bit(QUEEN + 8);
            else
                e.attackers |= bit(ROOK) | bit(QUEEN) | bit(ROOK + 8) | bit(QUEEN + 8);
            if (k == 1) e.attackers |= bit(KING) | bit(KING + 8);
        }
    }
    for (int i = 9; i <= 16; ++i) t[directions[i] + DELTA_OFFSET].attackers |= bit(KNIGHT) | bit(KNIGHT + 8);
    t[9 + DELTA_OFFSET].attackers |= bit(PAWN + 8);   // a white pawn attacks up-left
    t[11 + DELTA_OFFSET].attackers |= bit(PAWN + 8);  // and up-right
    t[-9 + DELTA_OFFSET].attackers |= bit(PAWN);
    t[-11 + DELTA_OFFSET].attackers |= bit(PAWN);
    return t;
}

constexpr auto delta_table = make_delta_table();

// True when the slider on square `from` reaches s: every square between is empty.
inline bool path_is_clear(int from, int s) {
    const int step = delta_table[s - from + DELTA_OFFSET].step;
    int x = from + step;
    while (x != s && pos.board[x] == EMPTY) x += step;
    return x == s;
}

}  // namespace

bool is_attacked(int s, int c) {
    // A pawn attacks diagonally forward: from one rank behind s, seen from its side.
    const int pawn = make_piece(c, PAWN);
    const int behind = c == WHITE ? s - 10 : s + 10;
    if (pos.board[behind - 1] == pawn || pos.board[behind + 1] == pawn) return true;
    const Reach& r = reach[s];
    // bits[type]: the squares of c's pieces of that type, each read at a
    // known offset from one address.
    const uint64_t* bits = &pos.piece_bits[make_piece(c, EMPTY)];
    if ((bits[KNIGHT] & r.knight) != 0) return true;
    if ((bits[KING] & r.king) != 0) return true;
    const uint64_t queens = bits[QUEEN];
    for (uint64_t b = (bits[BISHOP] | queens) & r.diagonal; b != 0; b &= b - 1)
        if (path_is_clear(bit_square[std::countr_zero(b)], s)) return true;
    for (uint64_t b = (bits[ROOK] | queens) & r.line; b != 0; b &= b - 1)
        if (path_is_clear(bit_square[std::countr_zero(b)], s)) return true;
    return false;
}

bool square_attacked_on(const int* squares, int s, int c) {
    for (int i = 1; i <= 16; ++i) {
        const int d = directions[i];
        int t = s + d;
        for (;;) {
            if (t < 0 || t >= 120) break;
            const int v = squares[t];
            if (v == OFF_BOARD) break;
            if (v == EMPTY) {
                if (i <= 8) {
                    t += d;
                    continue;
                }
                break;
            }
            if (color_of(v) != c) break;
            if (i > 8) {
                if (type_of(v) == KNIGHT) return true;
                break;
            }
            const bool adjacent = (t - s) / d == 1;
            if (type_of(v) == PAWN) {
                const int back = opposite_direction[i];
                if (adjacent && (piece_rules[v][4] == back || piece_rules[v][5] == back)) return true;
                break;
            }
            if (piece_rules[v][i + 1] != i) break;
            if (piece_rules[v][0] != 0 || adjacent) return true;
            break;
        }
    }
    return false;
}

namespace {

// Castling, just made: the king was not in check and crossed no attacked
// square on the board before the move (its target included), and it is not
// in check on the board after it. The two boards differ on the first rank
// alone, where the castling king or rook may screen a square from a rook or
// queen on one board and not on the other (a rook on b1 between a queen on
// a1 and its king's target c1), so king and rook are put back on their
// squares for the first test; the other side's pieces have not moved.
bool castling_is_legal(const Move& m) {
    const int a = pos.active_color;
    const int c = a ^ 1;
    if (is_attacked(m.to, a)) return false;
    const int i = castle_index(c, m.kind);
    const int king = pos.board[m.to];
    const int rook = pos.board[castle_rook_target[i]];
    pos.board[m.to] = EMPTY;
    pos.board[castle_rook_target[i]] = EMPTY;
    pos.board[m.from] = king;
    pos.board[castle_rook_square[i]] = rook;
    bool safe = true;
    for (const int* s = castle_safe_squares[i]; safe && *s != 0; ++s) safe = !is_attacked(*s, a);
    pos.board[m.from] = EMPTY;
    pos.board[castle_rook_square[i]] = EMPTY;
    pos.board[m.to] = king;
    pos.board[castle_rook_target[i]] = rook;
    return safe;
}

}  // namespace

bool move_is_legal(const Move& m) {
    if (is_castling(m.kind)) return castling_is_legal(m);
    const int a = pos.active_color;
    return !is_attacked(pos.king_square[a ^ 1], a);
}

namespace {

// True when a bishop, rook or queen of colour c attacks the king on square k
// along the line from k through the square f (on the board as it is now).
bool slider_behind(int k, int f, int c) {
    const int delta = f - k;
    if (delta < -DELTA_OFFSET || delta > DELTA_OFFSET) return false;
    const DeltaInfo& info = delta_table[delta + DELTA_OFFSET];
    if ((info.attackers & bit(QUEEN)) == 0) return false;  // k and f share no line
    const int step = info.step;
    // A walk of a pointer: the thread's board is addressed from the thread
    // pointer, and an index into it would cost an addition a step.
    const int* x = &pos.board[k + step];
    while (*x == EMPTY) x += step;
    const int v = *x;
    if (v == OFF_BOARD || color_of(v) != c) return false;
    const int line_piece = (info.attackers & bit(BISHOP)) != 0 ? BISHOP : ROOK;
    return type_of(v) == QUEEN || type_of(v) == line_piece;
}

}  // namespace

// When the mover was not in check, a move of any piece but the king, other
// than en passant, changes the lines to its king only by emptying its from
// square (the to square ends up occupied, capture or not): only a slider
// behind that square can attack the king now. Pawns, knights and the enemy
// king attack as before. This gives the answer of the full test.
bool move_keeps_king_safe(const Move& m, bool mover_was_in_check) {
    const int a = pos.active_color;
    if (m.kind == CASTLE_SHORT || m.kind == CASTLE_LONG) return move_is_legal(m);
    const int k = pos.king_square[a ^ 1];
    if (mover_was_in_check || m.kind == EN_PASSANT || k == m.to) return !is_attacked(k, a);
    return !slider_behind(k, m.from, a);
}

namespace {

// A bishop, rook or queen of colour c on square s that shares a line with
// the king on square k: a check when nothing stands between, a pin when only
// one piece of the king's side does.
void look_along_line(KingDanger& d, int s, int c) {
    const int k = d.king;
    const int step = delta_table[s - k + DELTA_OFFSET].step;
    uint64_t line = square_bit[s];
    int blocker = 0;
    // The square differences of a 10-file board repeat across its edge: a
    // false line meets a border square (never empty) and ends the walk.
    for (int x = k + step; x != s; x += step) {
        const int v = pos.board[x];
        if (v != EMPTY) {
            if (blocker != 0 || v == OFF_BOARD || color_of(v) == c) return;
            blocker = x;
        }
        line |= square_bit[x];
    }
    if (blocker == 0) {
        d.evasions = line;
        ++d.checkers;
    } else {
        d.pinned |= square_bit[blocker];
        d.pin_square[d.pins] = blocker;
        d.pin_line[d.pins++] = line;
    }
}

void add_checker(KingDanger& d, int s) {
    d.evasions = square_bit[s];
    ++d.checkers;
}

}  // namespace

void find_king_danger(KingDanger& d) {
    const int a = pos.active_color;
    const int c = a ^ 1;
    d.king = pos.king_square[a];
    d.checkers = 0;
    d.evasions = 0;
    d.pinned = 0;
    d.pins = 0;
    const int k = d.king;
    const int pawn = make_piece(c, PAWN);
    const int behind = c == WHITE ? k - 10 : k + 10;
    if (pos.board[behind - 1] == pawn) add_checker(d, behind - 1);
    if (pos.board[behind + 1] == pawn) add_checker(d, behind + 1);
    const Reach& r = reach[k];
    for (uint64_t b = pos.piece_bits[make_piece(c, KNIGHT)] & r.knight; b != 0; b &= b - 1)
        add_checker(d, bit_square[std::countr_zero(b)]);
    const uint64_t queens = pos.piece_bits[make_piece(c, QUEEN)];
    for (uint64_t b = (pos.piece_bits[make_piece(c, BISHOP)] | queens) & r.diagonal; b != 0; b &= b - 1)
        look_along_line(d, bit_square[std::countr_zero(b)], c);
    for (uint64_t b = (pos.piece_bits[make_piece(c, ROOK)] | queens) & r.line; b != 0; b &= b - 1)
        look_along_line(d, bit_square[std::countr_zero(b)], c);
    if (d.checkers > 2) d.checkers = 2;
}

bool watched_move_is_legal(const Move& m, const KingDanger& d) {
    if (m.kind == CASTLE_SHORT || m.kind == CASTLE_LONG || m.kind == EN_PASSANT) {
        // Rare, and en passant empties two squares of a line: the full test.
        make_move(m);
        const bool legal = move_is_legal(m);
        unmake_move(m);
        return legal;
    }
    if (m.from == d.king) {
        // Off its square, the king no longer hides the squares behind it
        // from a slider that checks it along the line.
        pos.board[d.king] = EMPTY;
        const bool attacked = is_attacked(m.to, pos.active_color ^ 1);
        pos.board[d.king] = make_piece(pos.active_color, KING);
        return !attacked;
    }
    if (d.checkers > 1) return false;
    const uint64_t to = square_bit[m.to];
    if (d.checkers == 1 && (d.evasions & to) == 0) return false;
    if ((d.pinned & square_bit[m.from]) == 0) return true;
    int i = 0;
    while (d.pin_square[i] != m.from) ++i;
    return (d.pin_line[i] & to) != 0;
}

bool find_legal_move(int code, Move& out) {
    MoveList list;
    const int n = generate_moves(list, false);
    for (int i = n; i >= 1; --i) {
        if (list[i].code != code) continue;
        make_move(list[i]);
        const bool ok = move_is_legal(list[i]);
        if (ok) out = list[i];
        unmake_move(list[i]);
        if (ok) return true;
    }
    return false;
}
