// The script runner: where the script engine meets the SHIORI library.
//
// At load the library compiles the ghost's script once (vetrel_script_init);
// the request dispatcher runs the compiled code for every request it takes
// (vetrel_script_execute), which may replace the request's event and
// references; at unload the engine ends (vetrel_script_end).
#ifndef VETREL_SCRIPT_SCRIPT_RUNNER_H
#define VETREL_SCRIPT_SCRIPT_RUNNER_H

#include <string>

#include "script/script.h"

namespace shiori {
class s20_data;
}

namespace script {

// Sets up the script log, compiles the script file at path and builds the
// SAORI table.  1 when the file was read and compiled, 0 when it did not open.
int vetrel_script_init(Script& compiled, std::string path);
// Runs the compiled code for one request (nothing when its event is empty),
// rewriting the request's event and references in place as the script chose.
int vetrel_script_execute(Script& compiled, shiori::s20_data& request);
// Frees what the compilation holds, unloads every plug-in, closes the log.
void vetrel_script_end(Script& compiled);

}  // namespace script

#endif  // VETREL_SCRIPT_SCRIPT_RUNNER_H
