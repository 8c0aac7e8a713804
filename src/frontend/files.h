// Where the engine finds its files, whatever its working directory.
// Its configuration, help file and books: in the working directory first,
// else in its installed data folder (share/tarvo beside the bin/ folder
// that holds the program; under Windows the program's own folder); a file
// that is in neither is looked for, and named, in the data folder when there
// is one. Relative paths in a configuration found in the data folder are
// read against that folder.
// Its log, diagnostic files and saved games (the paths into log/): in log/
// of the working directory; else in log/ of the data folder when it can be
// written to; else, for an installed program outside Windows, in a folder
// of its user: $XDG_STATE_HOME/tarvo (an absolute path), else
// ~/.local/state/tarvo, made when the first file goes there; else nowhere:
// the log is then off. A log folder away from the working directory is
// named once: by the first log or diagnostic file written in the data
// folder's, by the first file of any kind in the user's. Every message
// about a file names the path it tried.
#pragma once

#include <cstddef>

constexpr size_t PATH_SIZE = 4096;

// Finds the data folder and the log folder; called once at start-up,
// before the configuration is read.
void find_program_folders();

// The path under which a data file given relative to the working directory
// ("etc/help_file.txt") is opened: the working directory's when it is
// there, else the data folder's when there is one, else the path as given.
void data_file_path(const char* relative, char* path, size_t cap);

// The folder in which the configuration just read was found: empty for the
// working directory, else the data folder with its trailing separator.
extern char config_folder[PATH_SIZE];
// A path setting of that configuration, as the program opens it: relative
// paths into log/ go to the log folder, other relative paths are read
// against the configuration's folder.
void resolve_config_path(char* value, size_t cap);

// The path of a log or diagnostic file given as "log/<name>": in the log
// folder, which is made when it is the user's and not there yet; the first
// call that finds the log folder away from the working directory says once
// where the files go.
void log_file_path(const char* relative, char* path, size_t cap);
// Before a file is written at a path of the configuration or the user's
// (a saved game, a LAN games file): when the path lies in the user's
// folder, the folder is made if it is not there yet.
void prepare_file_folder(const char* path);
// There is no log folder at all: no log, and no diagnostic file.
bool no_log_folder();
