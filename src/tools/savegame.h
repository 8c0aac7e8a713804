// "savegame [path]": the game so far appended to a PGN file.
#pragma once

// The argument is the rest of the command line: a path, or nothing for the
// configured played_games_file_path.
void save_game(const char* argument);
