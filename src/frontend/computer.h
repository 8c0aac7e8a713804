#pragma once

extern int last_phase;

// The engine's turn: book or search, the move, and the end of the game.
void computer_plays();
