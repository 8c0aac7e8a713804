// Position hash keys, drawn from the C library's generator seeded with 64,
// the castling keys of the position's castling rooks, and the hash of a
// position computed from scratch.
#include <cstdlib>
#include <cstring>

#include "position/position.h"

uint64_t piece_keys[16][SQUARE_ROW];
uint64_t ep_keys[120];
uint64_t castle_keys[256];
uint64_t side_keys[2];
uint64_t castle_file_keys[4][9];

namespace {

// Eight draws, each scaled to a byte 0..254 and placed from the low byte up.
uint64_t next_key() {
    uint64_t key = 0;
    for (int b = 0; b < 8; ++b) {
        const double r = static_cast<double>(rand());
        const auto v = static_cast<uint64_t>(r * 255.0 / (static_cast<double>(RAND_MAX) + 1.0));
        key ^= v << (8 * b);
    }
    return key;
}

// The rook-file keys come from a generator of their own, so that the
// sequence of the C library's generator, and every key drawn from it, stays
// as it was before Chess960 was known.
uint64_t next_file_key(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

}  // namespace

void init_hash_keys() {
    std::memset(piece_keys, 0, sizeof piece_keys);
    std::memset(ep_keys, 0, sizeof ep_keys);
    std::memset(castle_keys, 0, sizeof castle_keys);
    std::memset(side_keys, 0, sizeof side_keys);
    for (int color : {BLACK, WHITE}) {
        for (int file = 1; file <= 8; ++file) {
            for (int type = PAWN; type <= KING; ++type)
                for (int rank = 1; rank <= 8; ++rank)
                    piece_keys[make_piece(color, type)][square_of(file, rank)] = next_key();
            ep_keys[square_of(file, relative_rank[color][3])] = next_key();
        }
        side_keys[color] = next_key();
    }
    for (auto& key : castle_keys) key = next_key();
    uint64_t state = 960;
    for (int i = 0; i < 4; ++i)
        for (int file = 1; file <= 8; ++file)
            castle_file_keys[i][file] = file == square_file[standard_castle_rook[i]] ? 0 : next_file_key(state);
    set_castle_status_keys();
}

void set_castle_status_keys() {
    uint64_t file_terms[16];
    for (int rights = 0; rights < 16; ++rights) {
        file_terms[rights] = 0;
        for (int i = 0; i < 4; ++i)
            if ((rights >> i & 1) != 0) file_terms[rights] ^= castle_file_keys[i][square_file[castle_rook_square[i]]];
    }
    for (int s = 0; s < 256; ++s) castle_status_keys[s] = castle_keys[s] ^ file_terms[s & 15];
}

uint64_t hash_position() {
    uint64_t h = 0;
    for (int c : {BLACK, WHITE})
        for (int k = 1; k <= pos.pieces_number[c]; ++k) {
            const int s = pos.pieces[c][k];
            if (s != 0) h ^= piece_keys[pos.board[s] & 15][s];
        }
    h ^= ep_keys[pos.ep_square[pos.game_ply]];
    h ^= castle_status_keys[pos.castle_status[pos.game_ply] & 255];
    h ^= side_keys[pos.active_color];
    return h;
}
