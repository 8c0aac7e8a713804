// Setting up a new game: the reset of "ucinewgame", which the console's
// "new" and the file tools (pgn, makebook, htest) use too. It is kept apart
// from the UCI command table so that they can start a game without
// depending on the table, which itself reaches the engine's turn and the
// main loop. It depends only on the position, the clocks, the table, the
// mode flags and the print routine.
#pragma once

// Reports why the FEN reader refused its last text, in the style of the mode.
void report_fen_refusal();
// Sets up start_position, falling back on the standard initial position
// when the configured one is refused.
void set_start_position();
// A new game: the start position, no clock time used, an empty table.
void new_game();
// The same from Chess960 start position n (0..959), with Chess960 on;
// false, with nothing changed, when n is out of range.
bool new_chess960_game(int n);
