#pragma once

// The console command table: true when the line was a console command.
bool console_command(const char* line);

// The configuration printout of "config".
void print_config();
// The search settings block shared by "config" and the search test "S".
void print_search_settings();
