// The two front-end mode flags. They live apart from the main loop so that
// the parts below it (book, search output, time planning, dump) can read them
// without depending on the loop that calls them.
#pragma once

// The engine does not take its turn by itself (always on in UCI mode).
extern bool forced_mode;
// UCI mode: no prompt, protocol output.
extern bool uci_mode;
