// The SHIORI library's load and unload unit: its global objects and the two
// sequences behind the exports load and unload.
//
// The objects are built, empty and with the log off, when the library is
// attached, in the order declared here, and destroyed in the reverse order
// when it is detached.  Nothing else happens at attach: no file is read and
// nothing is printed until the host calls load.  Every library call runs to
// its end on the host's thread, so the objects are used without locking.
#ifndef VETREL_SHIORI_ROAD_SHIORI_LOAD_H
#define VETREL_SHIORI_ROAD_SHIORI_LOAD_H

#include <string>

#include "script/script.h"
#include "shiori/data/dic_data.h"
#include "shiori/data/dic_file.h"
#include "shiori/road/expand.h"
#include "shiori/data/ini_data.h"
#include "shiori/data/logcode.h"
#include "shiori/data/random.h"

namespace shiori {

// The ghost directory, as the host gave it to load.
extern dic_file base_directory;
// The ghost's configuration.
extern ini_data configuration;
// The ghost's words and sentences.
extern dic_data dictionary;
// The SHIORI log, "vetrel_log.txt" in the ghost directory.
extern logcode shiori_log;
// Where the dictionary reader, the dispatcher and the sentence expansion
// compose a message before writing it to the SHIORI log.
extern std::string log_message;
// The ghost's compiled script.
extern script::Script compiled_script;
// The random generator of the dictionary's choices.
extern MtState random_state;
// What the request being answered has spent on expansion.
extern ExpansionBudget expansion_budget;

// Reads the configuration (and its dictionaries) from directory, seeds the
// random generator from "randomseed" (else from the clock), compiles the
// script, sets up the SHIORI log from the configuration and runs the
// fixed request "SE.Load" through the dispatcher.  A second load runs the
// whole sequence again on the existing objects, which grow.  Always 1.
int shiori_load(std::string directory);
// Runs the fixed request "SE.Unload", ends the script engine and closes the
// SHIORI log.  Nothing is cleared.  Always 1.
int shiori_unload();

}  // namespace shiori

#endif  // VETREL_SHIORI_ROAD_SHIORI_LOAD_H
