// Keeps the position of a game that the tests watch, with the engine
// library's own rules, to check every move an engine or adapter sends.
#pragma once

#include <string>
#include <vector>

// Sets up the position of a FEN text (the standard initial position by
// default), a game of Chess960 when asked: castling fields of any files,
// castlings written as the king taking its rook.
void referee_start(const std::string& fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                   bool chess960_game = false);
// Plays a move given as coordinate text; false when it is not legal here.
bool referee_play(const std::string& text);
// Plays a move as an xboard interface writes it: coordinate text, or O-O and
// O-O-O (with a check or mate sign) for the castlings, as polyglot writes
// those of Chess960. False when it is not legal here.
bool referee_play_xboard(const std::string& text);
// The coordinate text of the legal move that a SAN text names (Nbd2, exd5,
// O-O, e8=Q+), or an empty text when no single legal move fits.
std::string referee_san_text(const std::string& san);
// The move is legal after the moves played from the FEN (each legal too).
bool legal_after(const std::string& fen, const std::vector<std::string>& moves, const std::string& move);
// The legal moves of the side to move, as coordinate text.
std::vector<std::string> referee_legal_moves();
// True when the side to move is in check.
bool referee_in_check();
// True when the engine would refuse to move here: no legal move, a third
// repetition or a fifty-move counter of 100 or more.
bool referee_game_over();
// The side to move: true for white.
bool referee_white_to_move();
// The FEN of the position.
std::string referee_fen();
// The SAN of a legal move given as coordinate text, without check or mate
// sign; empty when it is not legal here.
std::string referee_san(const std::string& text);
// The fifty-move counter: half-moves since the last capture or pawn move.
int referee_halfmove();
