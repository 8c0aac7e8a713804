#pragma once

// The UCI command table: true when the line was a UCI command.
bool uci_command(const char* line);

// The new-game reset of "ucinewgame" (also "new" and the file tools).
void new_game();
