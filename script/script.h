// The compiled script of a ghost.
//
// The instructions themselves live in the script engine's code array; the
// Script object holds the label table that ties label numbers to places in
// that code.  Each script engine holds one (Engine::compiled_script): its
// compilation at load fills the table as the parser makes the jumps and
// reads it when it patches them; a run reads only the patched code.
// Neither the label table nor the code array is ever emptied: a second
// compilation appends after the first.
#ifndef VETREL_SCRIPT_SCRIPT_H
#define VETREL_SCRIPT_SCRIPT_H

#include <cstdint>
#include <vector>

namespace script {

class Script {
  public:
    // Entry L: the code index recorded for label L.
    std::vector<std::int32_t> labels;
};

}  // namespace script

#endif  // VETREL_SCRIPT_SCRIPT_H
