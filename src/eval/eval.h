// Static evaluation and game phase.
#pragma once

enum GamePhase : int { OPENING = 0, MIDDLE_GAME = 1, END_GAME = 2 };

// Puts the pawn-structure cache on large pages where the system has them:
// to be called at start-up, before the first evaluate (again, it does nothing).
void prepare_pawn_cache();
// Score of the current position for the side to move, in centipawns.
int evaluate();
// The sum of one colour's terms in the current position, weighted by the
// phase of the side to move: what evaluate sums for that colour before it
// takes the difference and applies its trading and repetition rules. Sets
// game_phase as evaluate does. The search does not call it; the tests check
// each side's terms with it.
int evaluate_side(int c);
int game_phase_of(int c);
