/*
 * Defines both flags without initialisers; as globals they start false.
 */
#include "frontend/modes.h"

bool forced_mode;
bool uci_mode;
