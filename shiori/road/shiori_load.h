// The two sequences behind the exports load and unload; the ghost's stack
// guard measures from where each is entered.
#ifndef VETREL_SHIORI_ROAD_SHIORI_LOAD_H
#define VETREL_SHIORI_ROAD_SHIORI_LOAD_H

#include <string>

#include "shiori/road/ghost.h"

namespace shiori {

// Reads the configuration (and its dictionaries) from directory, seeds the
// random generator from "randomseed" (else from the clock), compiles the
// script, sets up the SHIORI log from the configuration and runs the
// fixed request "SE.Load" through the dispatcher.  The ghost is expected
// fresh (the exports build a new one for every load); a second load on the
// same ghost runs the whole sequence again, and its parts grow.  Always 1.
int shiori_load(Ghost& ghost, std::string directory);
// Runs the fixed request "SE.Unload", ends the script engine and closes the
// SHIORI log.  Nothing is cleared.  Always 1.
int shiori_unload(Ghost& ghost);

}  // namespace shiori

#endif  // VETREL_SHIORI_ROAD_SHIORI_LOAD_H
