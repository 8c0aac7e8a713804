// Play at a chosen strength: the options UCI_LimitStrength and UCI_Elo, the
// console's "level" and the configuration's strength_elo.
//
// A level weakens the engine at the root alone, never inside the search, so
// that at full strength nothing of it runs:
// - a shorter horizon: each search gets a deepest iteration and a budget of
//   nodes that grow with the level; the budget varies from move to move
//   (0.7 to 1.4 times the level's), so that now and then it looks less far;
// - now and then a worse move: with the level's chance of a mistake, the
//   other root moves are scored at the depth of the search's last
//   iteration, and one of the best of those that lose at most the level's
//   largest loss is played, a small loss being the likeliest.
// A mate in one is always played, a mate found is never given away, a move
// that loses more than the largest loss (a piece, at the low levels; mate)
// is never chosen, and the search itself answers "stop", "isready" and
// "ponderhit", searches the moves of "searchmoves" only and shows its lines
// as at full strength. A weak level thus answers at once: its budget, not
// the clock, ends its search.
#pragma once

#include <cstdint>

#include "position/position.h"

constexpr int LEVEL_ELO_MIN = 600;
// From this Elo on the engine plays at full strength.
constexpr int LEVEL_ELO_MAX = 1900;
constexpr int LEVEL_ELO_DEFAULT = 1500;

// The level in force is the setting strength_elo (frontend/config.h), set
// by the options and by "level" too; its choices draw from strength_seed.
// The value of the option UCI_Elo, 0 until a GUI or "level" gives one.
extern int uci_elo;

// A level weakens the play.
bool level_in_force();
// UCI_LimitStrength is on: a level is set, perhaps one from which nothing
// is weakened any more (LEVEL_ELO_MAX and up).
bool strength_limited();
// The value "uci" shows for UCI_Elo: the option's, else the level of the
// configuration, else LEVEL_ELO_DEFAULT.
int uci_elo_shown();
// An Elo of a GUI or of "level", brought into LEVEL_ELO_MIN..LEVEL_ELO_MAX.
int clamp_level_elo(int elo);

// UCI_LimitStrength: on, the level of UCI_Elo; off, full strength.
void limit_strength(bool on);
// UCI_Elo: remembered, and in force at once while the strength is limited.
void set_uci_elo(int elo);
// The console's "level <elo>": the level, and the value of UCI_Elo. An Elo
// below LEVEL_ELO_MIN is refused (false, nothing changes); one of
// LEVEL_ELO_MAX and above is full strength, as it is for UCI_Elo and the
// configuration.
bool set_level(int elo);

// A source of random numbers (splitmix64) seeded at its first draw from
// the setting strength_seed, or from the clock when it is 0, so that a
// seed set in the configuration makes a run's random choices repeat. Each
// user has a source of its own, with its own salt mixed into the seed, so
// that the draws of one do not move those of another: the level's
// choices, the Polyglot book's.
struct SeededRandom {
    uint64_t salt = 0;
    uint64_t state = 0;
    bool seeded = false;
    uint64_t next();
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
};

// At a level, the chance of its mistake also takes the engine out of the
// Polyglot book for the move: a weak player knows fewer book moves. True,
// drawn from the level's source, when the book is left this time; never
// at full strength.
bool level_leaves_book();

// For think, before the search: the node limit of the search (the given
// one, or the level's budget when lower).
uint64_t level_node_limit(uint64_t given);
// For think, after the search: at a level, replaces the search's move by
// the level's choice, and the counted line and score by its own.
void choose_level_move(Move& out);
