// The state of a loaded ghost: everything the SHIORI library keeps between
// calls, in one object.
//
// The parts are built, empty and with the logs off, in the order declared
// here, and destroyed in the reverse order.  Building a Ghost reads no file
// and prints nothing; that waits until the host calls load.  Every library
// call runs to its end on the host's thread, so the parts are used without
// locking.  The exports own the one instance of the library, which every
// load builds afresh (unload keeps its contents); every part of the request
// road takes it by reference.
#ifndef VETREL_SHIORI_ROAD_GHOST_H
#define VETREL_SHIORI_ROAD_GHOST_H

#include <string>

#include "script/engine.h"
#include "shiori/data/dic_data.h"
#include "shiori/data/dic_file.h"
#include "shiori/data/ini_data.h"
#include "shiori/data/logcode.h"
#include "shiori/data/random.h"
#include "shiori/road/expansion_scratch.h"
#include "shiori/road/stack_guard.h"

namespace shiori {

class Ghost {
  public:
    // A ghost whose script runs in its own engine, or in runner when one is
    // given (the road's tests watch the script's part through it).
    explicit Ghost(script::ScriptRunner* runner = nullptr)
        : script(runner != nullptr ? *runner : engine) {}
    Ghost(const Ghost&) = delete;
    Ghost& operator=(const Ghost&) = delete;

    // The ghost directory, as the host gave it to load.
    dic_file base_directory;
    // The ghost's configuration, which also keeps the configured answer
    // version as a number (ini_data::shiori_version).
    ini_data configuration;
    // The ghost's words and sentences.
    dic_data dictionary;
    // The SHIORI log, "vetrel_log.txt" in the ghost directory.
    logcode shiori_log;
    // The random generator of the dictionary's choices.
    MtState random_state;
    // What the sentence expansion keeps between requests and spends within
    // one; only the expansion reaches inside it.
    ExpansionScratch expansion_scratch;
    // How much of the host thread's stack the call being served has used;
    // the road's entry points enter it, the expansion asks it.
    StackGuard stack_guard;
    // The script engine: symbol table, script log, code, SAORI table,
    // machine and the compiled script.
    script::Engine engine{configuration, base_directory, dictionary, random_state};
    // What runs the script for the road: the engine.
    script::ScriptRunner& script;
};

}  // namespace shiori

#endif  // VETREL_SHIORI_ROAD_GHOST_H
