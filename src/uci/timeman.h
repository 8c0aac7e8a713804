// Search limits and the time planned for a move.
#pragma once

#include <cstdint>
#include <ctime>

constexpr int ONE_DAY_MS = 86400000;

extern int wtime;
extern int btime;
extern int winc;
extern int binc;
extern int movestogo;
extern bool infinite_search;
extern int base_time;
extern int time_for_move;
extern clock_t start_time;

// Sets time_for_move before a search (and prints its line in UCI mode).
void plan_move_time();

// Milliseconds of clock since start_time.
int64_t elapsed_ms();
