// Static evaluation and game phase.
#pragma once

enum GamePhase : int { OPENING = 0, MIDDLE_GAME = 1, END_GAME = 2 };

// Score of the current position for the side to move, in centipawns.
int evaluate();
// Sum of one colour's terms; only meaningful inside evaluate().
int evaluate_side(int c);
int game_phase_of(int c);
