// The compiled script of a ghost.
//
// The instructions themselves live in the script engine's code array; the
// Script object holds the label table that ties label numbers to places in
// that code.  One instance exists, owned by the SHIORI library's load and
// unload unit, which hands it to the script runner at load, for every
// request and at unload.  Neither the label table nor the code array is ever
// emptied: a second compilation appends after the first.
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
