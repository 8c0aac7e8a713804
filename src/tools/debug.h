#pragma once

// The debugging command table: true when the line was a debugging command.
bool debug_command(const char* line);
