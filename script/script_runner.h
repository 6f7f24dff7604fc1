// The parts of the script runner that the engine and its tests share: the
// request into the script's System symbols and back.
#ifndef VETREL_SCRIPT_SCRIPT_RUNNER_H
#define VETREL_SCRIPT_SCRIPT_RUNNER_H

#include "script/symbol.h"
#include "shiori/data/logcode.h"

namespace shiori {
class s20_data;
}

namespace script {

// References numbered this high or higher get no System symbols: the
// symbols stay for the engine's life and every run lists them, so one
// request naming Reference65535 would slow every later request.  The
// request record keeps them for the dictionary.
constexpr unsigned kSystemReferences = 256;

// The request into the System symbols: its event and references below
// kSystemReferences, and empty user symbols beside them.  Missing symbols
// are added as strings.
void set_system_request(Symbol& symbols, const shiori::s20_data& request);
// When the script set "System.UserEvent", the request takes it as its event
// and rebuilds its references from every "System.UserReference" symbol;
// otherwise the request stays as it is.  Traced to log.
void system_entry_output(const Symbol& symbols, shiori::s20_data& request, shiori::logcode& log);

}  // namespace script

#endif  // VETREL_SCRIPT_SCRIPT_RUNNER_H
