// Static evaluation and game phase.
#pragma once

enum GamePhase : int { OPENING = 0, MIDDLE_GAME = 1, END_GAME = 2 };

// Puts the pawn-structure cache on large pages where the system has them:
// to be called at start-up, before the first evaluate (again, it does nothing).
void prepare_pawn_cache();
// A searching thread other than the main one scores into a cache of its
// own: taken when the thread starts (false when no memory can be had),
// given back when it ends.
bool take_own_pawn_cache();
void release_own_pawn_cache();
// Score of the current position for the side to move, in centipawns.
int evaluate();
// The sum of one colour's terms in the current position, weighted by the
// phase of the side to move: what evaluate sums for that colour before it
// takes the difference and applies its trading and repetition rules. Sets
// game_phase as evaluate does. The search does not call it; the tests check
// each side's terms with it.
int evaluate_side(int c);
int game_phase_of(int c);
// The repetition rule of evaluate reads the engine's clocks, which only the
// main thread may read while it searches: it publishes the rule's state
// when a search starts and at its clock checks, and a thread that called
// read_published_repetition_rule reads that instead.
void publish_repetition_rule();
void read_published_repetition_rule();
