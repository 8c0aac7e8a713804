// The coach of the person at the console: "hint", "coach on" and "coach
// off", and a word on each move the person types while the coach is on.
// Both are told by the judge (search/judge.h).
#pragma once

// "hint": the judge's best move for the side to move, by HINT_TIME_MS of
// search, with its score and line; nothing is played.
constexpr int HINT_TIME_MS = 1000;
void give_hint();

// "coach on", "coach off" (the rest of the line after "coach").
void set_coach(const char* argument);

// After a move typed at the console, before the engine answers: with the
// coach on, judges it and names an inaccuracy, a mistake or a blunder in
// one line; a sound move gets no word. Silent in UCI mode.
void coach_typed_move();
