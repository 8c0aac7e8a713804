// Making and taking back moves, with the incremental hash. Taking back relies
// on the per-ply histories: lowering game_ply restores castling, en passant
// and hash; only the board, the lists, the counters and the side are undone.
#include "eval/piece_square.h"
#include "position/position.h"

namespace {

// The king of colour c and its rook carried from their squares to their
// castled squares (back = false) or back (true). Any of the four squares
// may be the other piece's, so both leave before either arrives. The sums
// and square sets of the king are the caller's; a rook's value is the same
// on every square.
inline void carry_castling_pieces(const Move& m, int c, bool back) {
    const int i = castle_index(c, m.kind);
    const int king_from = back ? m.to : m.from;
    const int king_to = back ? m.from : m.to;
    const int rook_from = back ? castle_rook_target[i] : castle_rook_square[i];
    const int rook_to = back ? castle_rook_square[i] : castle_rook_target[i];
    const int rook = make_piece(c, ROOK);
    int* king_entry = pos.pieces_ptr[king_from];
    int* rook_entry = pos.pieces_ptr[rook_from];
    pos.board[king_from] = EMPTY;
    pos.board[rook_from] = EMPTY;
    pos.board[king_to] = make_piece(c, KING);
    pos.board[rook_to] = rook;
    *king_entry = king_to;
    pos.pieces_ptr[king_to] = king_entry;
    *rook_entry = rook_to;
    pos.pieces_ptr[rook_to] = rook_entry;
    pos.piece_bits[rook] ^= square_bit[rook_from] ^ square_bit[rook_to];
}

// The kept squares and sums when the piece of colour c goes from square
// `from` to square `to`, with code before and code after (different on a
// promotion and when one is taken back).
inline void move_piece_sums(int c, int from, int before, int to, int after) {
    pos.piece_square_sum[c] += piece_square_value[after][to] - piece_square_value[before][from];
    pos.piece_bits[before] ^= square_bit[from];
    pos.piece_bits[after] ^= square_bit[to];
}

// A piece taken on square s, and the same piece put back.
inline void remove_piece_sums(int piece, int s) {
    pos.piece_square_sum[color_of(piece)] -= piece_square_value[piece][s];
    pos.piece_bits[piece] ^= square_bit[s];
}
inline void restore_piece_sums(int piece, int s) {
    pos.piece_square_sum[color_of(piece)] += piece_square_value[piece][s];
    pos.piece_bits[piece] ^= square_bit[s];
}

}  // namespace

// The same hash as make_move builds, without touching the position.
uint64_t hash_after(const Move& m) {
    const int f = m.from;
    const int t = m.to;
    const int p = pos.board[f];
    const int n = pos.game_ply;
    const int s0 = pos.castle_status[n];
    int s1 = s0 & castle_rights_kept[f] & castle_rights_kept[t];
    uint64_t h = pos.h_position ^ piece_keys[p][f] ^ piece_keys[pos.board[t]][t] ^ piece_keys[p][t] ^
                 ep_keys[pos.ep_square[n]] ^ side_keys[0] ^ side_keys[1];
    const int type = type_of(p);
    if (type == PAWN) {
        const int c = color_of(p);
        if (m.kind == PROMOTION)
            h ^= piece_keys[p][t] ^ piece_keys[make_piece(c, m.promotion)][t];
        else if (m.kind == EN_PASSANT)
            h ^= piece_keys[make_piece(c ^ 1, PAWN)][c == WHITE ? t - 10 : t + 10];
        else if (t - f == 20 || f - t == 20)
            h ^= ep_keys[c == WHITE ? f + 10 : f - 10];
    } else if (type == KING) {
        const int c = color_of(p);
        s1 &= castle_keep_mask[c ^ 1];
        if (is_castling(m.kind)) {
            // Castling: the king's target may hold its own rook, or be the
            // king's own square; the rook goes from its square to its target.
            const int i = castle_index(c, m.kind);
            const int rook = make_piece(c, ROOK);
            s1 |= WHITE_CASTLED_SHORT << i;
            h ^= piece_keys[pos.board[t]][t] ^ piece_keys[rook][castle_rook_square[i]] ^
                 piece_keys[rook][castle_rook_target[i]];
        }
    }
    return s1 == s0 ? h : h ^ castle_status_keys[s0] ^ castle_status_keys[s1];
}

namespace {

// Carries the piece p of move m to its target, where x stood, and takes x
// off the lists: the part that both ways of making a move share.
inline void carry_piece(const Move& m, int p, int x) {
    const int f = m.from;
    const int t = m.to;
    if (x != EMPTY && type_of(x) >= KNIGHT) --pos.piece_count;

    pos.board[t] = p;
    pos.pieces_ptr[t] = pos.pieces_ptr[f];
    *pos.pieces_ptr[t] = t;
    ++pos.moved[t];
    if (m.captured != 0) *m.captured_slot = 0;
    pos.board[f] = EMPTY;
    ++pos.moved[f];
}

// make_move, and make_move_hashed with the hash given: the hash is then not
// built, which leaves its steps below unused.
template <bool HashGiven>
inline void make_move_body(const Move& m, uint64_t given_hash) {
    const int f = m.from;
    const int t = m.to;
    const int p = pos.board[f];
    const int c = color_of(p);
    const int n = pos.game_ply;

    pos.game_moves[n] = m;
    pos.game_ply = n + 1;
    int s0 = pos.castle_status[n];
    const int e0 = pos.ep_square[n];
    int x = pos.board[t];
    uint64_t h = pos.h_position ^ piece_keys[p][f] ^ piece_keys[x][t] ^ piece_keys[p][t] ^ ep_keys[e0] ^ side_keys[0] ^
                 side_keys[1] ^ castle_status_keys[s0];

    pos.halfmove_stack[pos.search_ply] = pos.halfmove;
    pos.halfmove_before[n] = pos.halfmove;
    if (type_of(p) == PAWN || m.captured != 0)
        pos.halfmove = 0;
    else
        ++pos.halfmove;

    int e1 = 0;
    if (type_of(p) == PAWN) {
        carry_piece(m, p, x);
        if (m.kind == PROMOTION) {
            h ^= piece_keys[p][t];
            pos.board[t] = make_piece(c, m.promotion);
            h ^= piece_keys[pos.board[t]][t];
        } else if (m.kind == EN_PASSANT) {
            const int q = c == WHITE ? t - 10 : t + 10;
            pos.board[q] = EMPTY;
            pos.piece_bits[make_piece(c ^ 1, PAWN)] ^= square_bit[q];
            h ^= piece_keys[make_piece(c ^ 1, PAWN)][q];
        } else if (t - f == 20 || f - t == 20) {
            e1 = c == WHITE ? f + 10 : f - 10;
            h ^= ep_keys[e1];
        }
    } else if (type_of(p) == KING) {
        pos.king_square[c] = t;
        s0 &= castle_keep_mask[c ^ 1];
        if (!is_castling(m.kind)) {
            carry_piece(m, p, x);
        } else {
            // Castling captures nothing: what stood on the king's target
            // (its own rook, or itself) leaves the hash and stays counted.
            const int i = castle_index(c, m.kind);
            const int rook = make_piece(c, ROOK);
            s0 |= WHITE_CASTLED_SHORT << i;
            h ^= piece_keys[x][t] ^ piece_keys[rook][castle_rook_square[i]] ^ piece_keys[rook][castle_rook_target[i]];
            x = EMPTY;
            carry_castling_pieces(m, c, false);
            ++pos.moved[t];
            ++pos.moved[f];
        }
    } else {
        carry_piece(m, p, x);
    }
    pos.ep_square[n + 1] = e1;
    move_piece_sums(c, f, p, t, pos.board[t]);
    if (x != EMPTY) remove_piece_sums(x, t);

    s0 &= castle_rights_kept[f] & castle_rights_kept[t];
    pos.castle_status[n + 1] = s0;
    h ^= castle_status_keys[s0];
    if constexpr (HashGiven) h = given_hash;
    pos.h_position = h;
    pos.h_position_history[n + 1] = h;

    if (pos.active_color == BLACK) ++pos.fullmove;
    pos.active_color ^= 1;
}

}  // namespace

void make_move(const Move& m) { make_move_body<false>(m, 0); }

void make_move_hashed(const Move& m, uint64_t hash) { make_move_body<true>(m, hash); }

namespace {

// Takes back the piece p of colour c that move m carried, and puts back
// what it captured: the part that both ways of taking a move back share.
inline void return_piece_and_capture(const Move& m, int p, int c) {
    const int f = m.from;
    const int t = m.to;
    pos.board[f] = p;
    int* entry = pos.pieces_ptr[t];
    *entry = f;
    pos.pieces_ptr[f] = entry;
    --pos.moved[f];
    --pos.moved[t];

    if (m.captured == 0) {
        pos.board[t] = EMPTY;
    } else if (m.kind == EN_PASSANT) {
        const int q = c == WHITE ? t - 10 : t + 10;
        *m.captured_slot = q;
        pos.board[t] = EMPTY;
        pos.pieces_ptr[q] = m.captured_slot;
        pos.board[q] = make_piece(c ^ 1, PAWN);
        pos.piece_bits[make_piece(c ^ 1, PAWN)] ^= square_bit[q];
    } else {
        pos.board[t] = m.captured;
        pos.pieces_ptr[t] = m.captured_slot;
        if (type_of(m.captured) != PAWN) ++pos.piece_count;
        *m.captured_slot = t;
        restore_piece_sums(m.captured, t);
    }
}

}  // namespace

void unmake_move(const Move& m) {
    const int f = m.from;
    const int t = m.to;
    const int p = pos.board[t];
    const int c = color_of(p);

    const int n = --pos.game_ply;
    pos.h_position = pos.h_position_history[n];
    pos.halfmove = pos.halfmove_stack[pos.search_ply];

    if (type_of(p) == KING) {
        pos.king_square[c] = f;
        if (!is_castling(m.kind)) {
            return_piece_and_capture(m, p, c);
        } else {
            carry_castling_pieces(m, c, true);
            --pos.moved[f];
            --pos.moved[t];
            pos.moved[castle_rook_square[castle_index(c, m.kind)]] = 0;
        }
    } else {
        return_piece_and_capture(m, p, c);
        if (m.kind == PROMOTION) pos.board[f] = make_piece(c, PAWN);
    }

    move_piece_sums(c, t, p, f, pos.board[f]);
    if (pos.active_color == WHITE) --pos.fullmove;
    pos.active_color ^= 1;
}

// The quiescence search's moves are captures, en-passant captures and
// promotions, and below a quiescence node nothing probes the table, tests
// repetitions or reads the fifty-move and move counters or the game record:
// those are left as they are, and the rest changes as make_move changes it.
void make_tactical_move(const Move& m) {
    const int f = m.from;
    const int t = m.to;
    const int p = pos.board[f];
    const int c = color_of(p);
    const int n = pos.game_ply;
    pos.game_ply = n + 1;
    int s = pos.castle_status[n];
    const int x = pos.board[t];
    carry_piece(m, p, x);

    if (m.kind == PROMOTION) {
        pos.board[t] = make_piece(c, m.promotion);
    } else if (m.kind == EN_PASSANT) {
        const int q = c == WHITE ? t - 10 : t + 10;
        pos.board[q] = EMPTY;
        pos.piece_bits[make_piece(c ^ 1, PAWN)] ^= square_bit[q];
    } else if (type_of(p) == KING) {
        pos.king_square[c] = t;
        s &= castle_keep_mask[c ^ 1];
    }
    pos.ep_square[n + 1] = 0;
    move_piece_sums(c, f, p, t, pos.board[t]);
    if (x != EMPTY) remove_piece_sums(x, t);
    pos.castle_status[n + 1] = s & castle_rights_kept[f] & castle_rights_kept[t];
    pos.active_color ^= 1;
}

void unmake_tactical_move(const Move& m) {
    const int f = m.from;
    const int t = m.to;
    const int p = pos.board[t];
    const int c = color_of(p);
    --pos.game_ply;

    return_piece_and_capture(m, p, c);

    if (m.kind == PROMOTION)
        pos.board[f] = make_piece(c, PAWN);
    else if (type_of(p) == KING)
        pos.king_square[c] = f;
    move_piece_sums(c, t, p, f, pos.board[f]);
    pos.active_color ^= 1;
}

void undo_game_move() {
    unmake_move(pos.game_moves[pos.game_ply - 1]);
    pos.halfmove = pos.halfmove_before[pos.game_ply];
}
