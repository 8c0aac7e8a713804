// Hash collision test over the LAN games file: every position of a game is
// compared with every earlier position of the same game; equal hashes with
// different signatures are a collision.
#include "tools/hashtest.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "frontend/config.h"
#include "frontend/files.h"
#include "frontend/output.h"
#include "frontend/text.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "uci/new_game.h"

namespace {

// The test's errors about its files: the program name, then the path.
constexpr const char* CANT_OPEN_LAN =
    "\n   ERROR : %s can't open the LAN games file !\n           (%s)\n           you can build it with the pgn command.\n";
constexpr const char* CANT_OPEN_RESULT = "\n   ERROR : %s can't open the hash test file !\n           (%s)\n";
constexpr const char* CANT_WRITE_RESULT = "\n   ERROR : %s can't write the hash test file !\n           (%s)\n";

// Index 0 holds the start position, so a game can have at most 511 moves by either side.
constexpr int SIGNATURE_PLIES = 512;
using Signature = std::array<uint32_t, 9>;

Signature signature_of_position() {
    Signature sig{};
    sig[0] = static_cast<uint32_t>(pos.active_color * 256 + (pos.castle_status[pos.game_ply] & 15) * 16 +
                                   pos.ep_square[pos.game_ply]);
    for (int rank = 1; rank <= 8; ++rank) {
        uint32_t word = 0;
        for (int file = 1; file <= 8; ++file)
            word |= static_cast<uint32_t>(pos.board[square_of(file, rank)] & 15) << (4 * (8 - file));
        sig[static_cast<size_t>(rank)] = word;
    }
    return sig;
}

void write_signature_line(FILE* out, int ply, uint64_t hash, const Signature& sig) {
    std::fprintf(out, "game_ply %3d - hposition %16llx :", ply, static_cast<unsigned long long>(hash));
    for (uint32_t word : sig) std::fprintf(out, "%16llx,", static_cast<unsigned long long>(word));
    std::fprintf(out, "\n");
}

// The legal move whose text is the token, scanning the list from its end.
bool play_token(const char* token) {
    MoveList list;
    const int n = generate_moves(list, false);
    char text[6];
    for (int i = n; i >= 1; --i) {
        move_to_text(list[i], text);
        // The first entry with the same text decides: if that move proves illegal it is taken back
        // and the rest of the list is not tried. On success the move stays on the board, which is
        // how the replay advances.
        if (std::strcmp(text, token) != 0) continue;
        make_move(list[i]);
        if (move_is_legal(list[i])) return true;
        unmake_move(list[i]);
        return false;
    }
    return false;
}

// What one run carries from game to game. signatures shares its index with h_position_history, and
// its old contents need no clearing, because a game reads only the entries it has already written.
struct HashTestRun {
    FILE* out = nullptr;
    int games = 0;
    int collisions = 0;
    Signature signatures[SIGNATURE_PLIES];
};

void error_block(HashTestRun& run, const char* what, const char* token, const char* line, bool newline) {
    std::fprintf(run.out, "\n   ERROR : %s (Game %d, %d, %s)\n", what, run.games, pos.game_ply + 1, token);
    std::fprintf(run.out, "%s%s\n", line, newline ? "\n" : "");
}

void test_game(HashTestRun& run, const char* line, bool newline) {
    new_game();
    run.signatures[0] = signature_of_position();
    size_t at = 0;
    char token[16];
    size_t length = 0;
    while (next_word(line, &at, token, sizeof token, &length) && std::isalpha(static_cast<unsigned char>(token[0]))) {
        if (pos.game_ply + 1 >= SIGNATURE_PLIES) {
            error_block(run, "Game too long.", token, line, newline);
            return;
        }
        if (length >= sizeof token || !play_token(token)) {
            error_block(run, "Invalid move.", token, line, newline);
            return;
        }
        const Signature now = signature_of_position();
        run.signatures[pos.game_ply] = now;
        for (int i = 0; i < pos.game_ply; ++i) {
            if (pos.h_position_history[i] != pos.h_position || run.signatures[i] == now) continue;
            ++run.collisions;
            std::fprintf(run.out, "game %4d : %s%s", run.games, line, newline ? "\n" : "");
            write_signature_line(run.out, i, pos.h_position_history[i], run.signatures[i]);
            write_signature_line(run.out, pos.game_ply, pos.h_position, now);
            std::fprintf(run.out, "\n");
        }
    }
}

}  // namespace

void hash_test() {
    FILE* in = std::fopen(lan_games_file_path, "r");
    if (!in) {
        print_msg(true, CANT_OPEN_LAN, PROGRAM_NAME, lan_games_file_path);
        return;
    }
    char path[PATH_SIZE];
    log_file_path(HASH_TEST_FILE_PATH, path, sizeof path);
    FILE* out = std::fopen(path, "w");
    if (!out) {
        print_msg(true, CANT_OPEN_RESULT, PROGRAM_NAME, path);
        std::fclose(in);
        return;
    }
    print_msg(true, "\n   Please wait, the test is running ...\n");
    print_msg(true, "   (File of games : %s)\n", pgn_games_file_path);
    std::fputs("\n   Each point equal 100 games, a line 5000 games.\n   ", stdout);

    // The LAN games file is standard chess, in a Chess960 session too: the
    // test ends in standard chess, with its start position.
    set_chess960(false);
    static HashTestRun run;
    run.out = out;
    run.games = 0;
    run.collisions = 0;
    static char line[4096];
    bool newline = false;
    while (read_text_line(in, line, sizeof line, &newline)) {
        ++run.games;
        if (run.games % 100 == 0) {
            std::fputc('.', stdout);
            if (run.games % 5000 == 0) std::printf(" : %3d collisions\n   ", run.collisions);
        }
        test_game(run, line, newline);
    }
    std::fputs("\n", stdout);
    std::fclose(in);
    // A failed write leaves the stream's error indicator set: one test
    // before the close covers every block of the run.
    const bool write_failed = std::ferror(out) != 0;
    const bool written = std::fclose(out) == 0 && !write_failed;
    if (!written) print_msg(true, CANT_WRITE_RESULT, PROGRAM_NAME, path);
    // The counts hold whatever became of the file; only its mention needs it.
    print_msg(true, "\n   %s has detected %d collision(s) for %d games.\n", PROGRAM_NAME, run.collisions, run.games);
    if (run.collisions != 0 && written)
        print_msg(true, "   The result is written in the hash test file %s.\n", path);
}
