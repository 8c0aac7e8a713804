// The game so far as one PGN game in export format: the seven tag roster
// (with SetUp and FEN when the game did not begin at the initial position,
// and Variant for a game of Chess960),
// the moves in SAN with their numbers on lines of fewer than 80 characters,
// and the result. To write the moves the game is taken back to its first
// position and replayed move by move, each found again among the legal
// moves, so that board and history end as they were.
#include "tools/savegame.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "frontend/config.h"
#include "frontend/files.h"
#include "frontend/output.h"
#include "movegen/movegen.h"
#include "movegen/san.h"
#include "position/position.h"
#include "tools/pgn_write.h"

namespace {

constexpr const char* CANT_OPEN_GAMES = "\n   ERROR : %s can't open the saved games file !\n           (%s)\n";
constexpr const char* CANT_WRITE_GAMES = "\n   ERROR : %s can't write the saved games file !\n           (%s)\n";
constexpr const char* NO_GAMES_FILE =
    "\n   ERROR : %s has no saved games file !\n"
    "           (savegame <path>, or played_games_file_path in the config file)\n";
constexpr const char* NO_MOVE_TO_SAVE = "\n   There's no move to save.\n";
constexpr const char* OFF_BOARD_GAME = "\n   ERROR : %s can't write a board with squares off the board in PGN.\n";
constexpr const char* GAME_SAVED = "\n   %s saved the game in file %s.\n";

constexpr const char* PLAYER_NAME = "Player";
constexpr size_t FEN_SIZE = 128;

// The result of the game: its result code, or, while the code says the
// game goes on, the board. A mate or stalemate typed by the person is
// otherwise only found at the engine's turn, which forced mode skips.
const char* result_text() {
    switch (result) {
        case 1: return "1-0";
        case 2: return "0-1";
        case 3:
        case 4:
        case 5: return "1/2-1/2";
        default: break;
    }
    if (has_legal_move()) return "*";
    if (!is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1)) return "1/2-1/2";
    return pos.active_color == WHITE ? "0-1" : "1-0";
}

// The day the game is saved, "YYYY.MM.DD" ("????.??.??" when the calendar
// is not known).
std::string today() {
    const std::time_t now = std::time(nullptr);
    const std::tm* t = std::localtime(&now);
    if (!t) return "????.??.??";
    char text[32];
    std::snprintf(text, sizeof text, "%04d.%02d.%02d", t->tm_year + 1900, t->tm_mon + 1, t->tm_mday);
    return text;
}

std::string tag(const char* name, const std::string& value) { return pgn_tag(name, value); }

// The engine is named for the side it plays when the game is saved
// (computer_color, which every new position, "force", "play" and "replay"
// set), the person for the other. PGN has one name per side, so a game in
// which the person also moved for the engine in forced mode keeps this
// split too.
// A Chess960 game names its variant and always gives its first position.
std::string tag_roster(const char* result_tag, const char* fen) {
    const bool standard = !chess960 && std::string(fen) == STANDARD_START_POSITION;
    std::string tags = tag("Event", "Casual game") + tag("Site", "?") + tag("Date", today()) + tag("Round", "-") +
                       tag("White", computer_color == WHITE ? PROGRAM_NAME : PLAYER_NAME) +
                       tag("Black", computer_color == BLACK ? PROGRAM_NAME : PLAYER_NAME) + tag("Result", result_tag);
    if (chess960) tags += tag("Variant", "Chess960");
    if (!standard) tags += tag("SetUp", "1") + tag("FEN", fen);
    return tags;
}

// The whole game text. A move number stays on the line of its move.
std::string game_text(const char* result_tag) {
    const int plies = pos.game_ply;
    static Move played[HISTORY_SIZE];
    std::copy(pos.game_moves, pos.game_moves + plies, played);
    while (pos.game_ply > 0) {
        undo_game_move();
        build_piece_lists();
    }
    // The caller has refused boards with squares off the board, the one
    // position the writer cannot give, and the buffer holds any clocks.
    char fen[FEN_SIZE] = "";
    write_fen(fen, sizeof fen);
    MoveText moves;
    for (int i = 0; i < plies; ++i) {
        Move m;
        // The game's own move is always found again; its record, if it were
        // not, still has the right squares and pieces.
        if (!find_legal_move(played[i].code, m)) m = played[i];
        char san[SAN_SIZE];
        move_to_san(m, san);
        std::string number;
        if (pos.active_color == WHITE)
            number = std::to_string(pos.fullmove) + ". ";
        else if (i == 0)
            number = std::to_string(pos.fullmove) + "... ";
        moves.add(number + san);
        make_move(m);
        build_piece_lists();
    }
    moves.add(result_tag);
    return tag_roster(result_tag, fen) + "\n" + moves.text + "\n\n";
}

}  // namespace

void save_game(const char* argument) {
    // The path typed, without the blanks around it (a name ending in a blank
    // is far more likely a slip of the keyboard than meant).
    while (*argument == ' ') ++argument;
    std::string typed = argument;
    typed.erase(typed.find_last_not_of(' ') + 1);
    const char* path = !typed.empty() ? typed.c_str() : played_games_file_path;
    if (*path == '\0') {
        print_msg(true, NO_GAMES_FILE, PROGRAM_NAME);
        return;
    }
    if (pos.game_ply == 0) {
        print_msg(true, "%s", NO_MOVE_TO_SAVE);
        return;
    }
    if (pos.off_board_bits != 0) {
        print_msg(true, OFF_BOARD_GAME, PROGRAM_NAME);
        return;
    }
    const std::string text = game_text(result_text());
    prepare_file_folder(path);
    FILE* file = std::fopen(path, "a");
    if (!file) {
        print_msg(true, CANT_OPEN_GAMES, PROGRAM_NAME, path);
        return;
    }
    const bool written = std::fputs(text.c_str(), file) != EOF && std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        print_msg(true, CANT_WRITE_GAMES, PROGRAM_NAME, path);
        return;
    }
    print_msg(true, GAME_SAVED, PROGRAM_NAME, path);
}
