// Polyglot, the adapter that lets an xboard interface drive a UCI engine:
// where it is, and its settings for the engine under test.
#pragma once

#include <unistd.h>

#include <string>

#include "find_program.h"
#include "tarvo_runner.h"

// The adapter's path, or an empty text when it is not installed.
inline std::string find_polyglot() { return find_program("polyglot"); }

// Writes polyglot.ini into dir: the engine under test, started in dir, and
// no log of the adapter. Returns the file's path.
inline std::string polyglot_ini(const TarvoDir& dir) {
    dir.write_file("polyglot.ini", "[PolyGlot]\nEngineDir = " + dir.path() + "\nEngineCommand = " TARVO_BINARY
                                   "\nLog = false\n[Engine]\n");
    return dir.path() + "/polyglot.ini";
}
