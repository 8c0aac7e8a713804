/*
 * Follows one game on the engine library's global position, so a second game can't be watched at
 * the same time and referee_start has to come before moves are played or asked about. A move text
 * must first match a legal move; only then is it made and the piece lists rebuilt. The queries
 * read that same position, and referee_legal_moves tries moves on it and takes each one back.
 */
#include "referee.h"

#include "movegen/movegen.h"
#include "movegen/san.h"
#include "position/position.h"

void referee_start(const std::string& fen, bool chess960_game) {
    static bool keys = false;
    if (!keys) {
        init_hash_keys();
        keys = true;
    }
    set_chess960(chess960_game);
    read_fen(fen.c_str());
}

bool referee_play(const std::string& text) {
    int code = 0;
    Move m;
    // The longest coordinate move has five characters, a promotion such as e7e8q, so longer text
    // is refused before it is parsed.
    if (text.size() > 5 || !parse_move(text.c_str(), code) || !find_legal_move(code, m)) return false;
    make_move(m);
    build_piece_lists();
    return true;
}

bool referee_play_xboard(const std::string& text) {
    if (text.rfind("O-O", 0) != 0) return referee_play(text);
    SanMove san;
    MoveList found;
    if (!read_san(text.c_str(), SanText::LINE, san) || san_matches(san, found) != 1) return false;
    // Move lists count from 1, so the single match is found[1].
    make_move(found[1]);
    build_piece_lists();
    return true;
}

std::string referee_san_text(const std::string& san) {
    SanMove read;
    MoveList found;
    if (!read_san(san.c_str(), SanText::LINE, read) || san_matches(read, found) != 1) return "";
    char text[6];
    move_to_text(found[1], text);
    return text;
}

std::vector<std::string> referee_legal_moves() {
    MoveList list;
    const int n = generate_moves(list, false);
    std::vector<std::string> moves;
    for (int i = 1; i <= n; ++i) {
        make_move(list[i]);
        const bool ok = move_is_legal(list[i]);
        unmake_move(list[i]);
        // Legality is judged with the move made, so the move is taken back before an illegal one
        // is skipped.
        if (!ok) continue;
        char text[6];
        move_to_text(list[i], text);
        moves.emplace_back(text);
    }
    return moves;
}

bool referee_in_check() { return is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1); }

bool referee_game_over() { return referee_legal_moves().empty() || is_repetition() || pos.halfmove >= 100; }

bool referee_white_to_move() { return pos.active_color == WHITE; }

std::string referee_fen() {
    char fen[128];
    return write_fen(fen, sizeof fen) ? fen : "";
}

std::string referee_san(const std::string& text) {
    int code = 0;
    Move m;
    if (text.size() > 5 || !parse_move(text.c_str(), code) || !find_legal_move(code, m)) return "";
    char san[SAN_SIZE];
    move_to_san(m, san);
    std::string s = san;
    while (!s.empty() && (s.back() == '+' || s.back() == '#')) s.pop_back();
    return s;
}

int referee_halfmove() { return pos.halfmove; }

bool legal_after(const std::string& fen, const std::vector<std::string>& moves, const std::string& move) {
    // This replaces the game being followed; the moves stay played afterwards.
    referee_start(fen);
    for (const auto& m : moves)
        if (!referee_play(m)) return false;
    return referee_play(move);
}
