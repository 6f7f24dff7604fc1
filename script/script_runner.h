// The script runner: where the script engine meets the SHIORI library.
//
// At load the library compiles the ghost's script once (vetrel_script_init):
// the script file is copied through the scrambled-line filter into
// "script_tmp.vtl" in the ghost directory, compiled from that copy, and the
// copy is deleted; then the SAORI table is built.  The request dispatcher
// runs the compiled code for every request it takes (vetrel_script_execute):
// the request's event and references go into the script as System symbols,
// and when the script sets "System.UserEvent" the request leaves with that
// event and the "System.UserReference" symbols as its references.  At
// unload the engine ends (vetrel_script_end).
//
// The runner also sets up the script log, "script_log2.txt", from the
// configuration keys "script_logmode", "script_loglv" and "script_log".
#ifndef VETREL_SCRIPT_SCRIPT_RUNNER_H
#define VETREL_SCRIPT_SCRIPT_RUNNER_H

#include <string>

#include "script/script.h"
#include "script/symbol.h"

namespace shiori {
class s20_data;
}

namespace script {

// Sets up the script log, compiles the script file at path and builds the
// SAORI table.  1 when the file was read and compiled, 0 when it (or its
// temporary copy) did not open; nothing is compiled then.
int vetrel_script_init(Script& compiled, std::string path);
// Runs the compiled code for one request (nothing when its event is empty),
// rewriting the request's event and references in place as the script chose.
// The machine's result, 1; 0 for an empty event.
int vetrel_script_execute(Script& compiled, shiori::s20_data& request);
// Frees the node area, unloads every plug-in, closes the script log.
void vetrel_script_end(Script& compiled);

// The request into the System symbols: its event and references, and empty
// user symbols beside them.  Missing symbols are added as strings.
void set_system_request(Symbol& symbols, const shiori::s20_data& request);
// When the script set "System.UserEvent", the request takes it as its event
// and rebuilds its references from every "System.UserReference" symbol;
// otherwise the request stays as it is.
void system_entry_output(const Symbol& symbols, shiori::s20_data& request);
// Lists every symbol with its values on standard output and the script log
// (level 2), then the symbol numbers and the System symbols.
void symbol_view(const Symbol& symbols);

}  // namespace script

#endif  // VETREL_SCRIPT_SCRIPT_RUNNER_H
