#pragma once

// The UCI command table: true when the line was a UCI command.
bool uci_command(const char* line);
