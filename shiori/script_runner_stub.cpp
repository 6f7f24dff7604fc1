// PLACEHOLDER: do-nothing script runner, so that the dispatcher and the load
// and unload sequences already call the runner where they must.  Delete this
// file (and the target shiori_script_stub) when the script engine lands.
#include "script/script_runner.h"

namespace script {

int vetrel_script_init(Script&, std::string) { return 0; }

int vetrel_script_execute(Script&, shiori::s20_data&) { return 1; }

void vetrel_script_end(Script&) {}

}  // namespace script
