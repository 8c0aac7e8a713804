// Expected console texts built from their print formats, for the front-end
// black-box tests.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "search/syzygy.h"

// The board diagram. Ranks are given from 8 down to 1, eight characters each,
// "." for an empty square and the piece letter otherwise.
inline std::string board_diagram(const std::array<const char*, 8>& ranks, int halfmove, int game_ply,
                                 bool white_to_move) {
    const std::string sep = "\n     |---+---+---+---+---+---+---+---|\n";
    std::string out = sep;
    for (int i = 0; i < 8; ++i) {
        const int rank = 8 - i;
        out += "   " + std::to_string(rank) + " |";
        for (int file = 0; file < 8; ++file) {
            const char c = ranks[i][file];
            out += std::string(" ") + (c == '.' ? ' ' : c) + " |";
        }
        if (rank == 3) out += " halfmove " + std::to_string(halfmove);
        if (rank == 2) out += " game_ply " + std::to_string(game_ply);
        if (rank == 1) out += white_to_move ? " WHITE to move" : " BLACK to move";
        out += sep;
    }
    return out + "       a   b   c   d   e   f   g   h\n";
}

// The settings shown by "config".
struct ConfigView {
    bool captured = true, pv = true, history = true, killers = true, null_move = true;
    int min_depth = 4, max_depth = 30;
    bool search_on_depth = false, ttable = true;
    unsigned long tt_entries = 131072;  // 4 MB
    bool blind = false, book = false, log = false;
    int console_time_ms = 5000;
};

inline std::string config_text(const ConfigView& c) {
    auto yn = [](bool f) { return f ? "yes" : "no"; };
    auto fmt = [](const char* format, auto... values) {
        char buf[256];
        std::snprintf(buf, sizeof buf, format, values...);
        return std::string(buf);
    };
    std::string out = "\n   Compiler directives :\n     No debug mode\n\n   Configuration of the program :\n";
    out += fmt("     Captured moves       %3s", yn(c.captured)) + fmt("   Min iterative depth  %3d\n", c.min_depth);
    out += fmt("     Follow PV            %3s", yn(c.pv)) + fmt("   Max iterative depth  %3d\n", c.max_depth);
    out += fmt("     History heuristic    %3s", yn(c.history)) + fmt("   Search on depth      %3s\n", yn(c.search_on_depth));
    out += fmt("     Killer moves         %3s", yn(c.killers)) + fmt("   Transposition table  %3s\n", yn(c.ttable));
    out += fmt("     Null move algorithm  %3s", yn(c.null_move));
    if (c.ttable) out += fmt("     %lu MB for %lu entries\n", c.tt_entries / 32768, c.tt_entries);
    out += "\n   Additional informations on the game :\n";
    out += fmt("     Blind game           %3s", yn(c.blind)) + fmt("   Openings book        %s\n", yn(c.book));
    out += fmt("     Log informations     %3s", yn(c.log)) + fmt("   Time in console mode %d s\n", c.console_time_ms / 1000);
    return out;
}

inline std::string unknown_input(const std::string& line) { return "\n   ERROR : Unknown input : " + line + "\n"; }

// The options of the endgame tables, announced last by a build that has
// them (at their defaults).
inline const std::string SYZYGY_OPTIONS = SYZYGY_BUILT ? "option name SyzygyPath type string default <empty>\n"
                                                         "option name SyzygyProbeDepth type spin default 1 min 1 max 100\n"
                                                         "option name Syzygy50MoveRule type check default true\n"
                                                         "option name SyzygyProbeLimit type spin default 7 min 0 max 7\n"
                                                       : "";

// The options "uci" announces after those of the table, whatever the settings
// (at their defaults).
inline const std::string ENGINE_OPTIONS =
    "option name Threads type spin default 1 min 1 max 64\n"
    "option name UCI_Chess960 type check default false\n"
    "option name UCI_LimitStrength type check default false\n"
    "option name UCI_Elo type spin default 1500 min 600 max 1900\n"
    "option name Move Overhead type spin default 0 min 0 max 5000\n"
    "option name BookFile type string default <empty>\n"
    "option name BestBookMove type check default false\n" +
    SYZYGY_OPTIONS;

// The reply to "uci" sent at the console's prompt, with the table in use:
// the prompt's line is ended first, so that "id name" starts a line.
inline std::string uci_reply(int hash_mb, bool own_book) {
    return "\nid name Tarvo 2.0.0.0 tv\nid author the Tarvo developers\noption name Hash type spin default " +
           std::to_string(hash_mb) + " min 4 max 32768\noption name OwnBook type check default " +
           (own_book ? "true" : "false") +
           "\noption name Ponder type check default false\noption name MultiPV type spin default 1 min 1 max 16\n"
           "option name Clear Hash type button\n" + ENGINE_OPTIONS + "uciok\n";
}

inline const std::string FORCED_ON = "\n   Tarvo is in forced mode.\n";
inline const std::string FORCED_OFF = "\n   Tarvo is not in forced mode.\n";
inline const std::string BANNER =
    "\n        Tarvo 2.0.0.0 tv\n        by the Tarvo developers\n\n        Type help to display help !\n";
// What a console run ends with after "quit" or the end of input.
inline const std::string CONSOLE_END = "\n";
