// What the request road asks of a ghost's script: compile it once at load,
// run it for every request the dispatcher takes, end it at unload.  The
// engine (engine.h) is the one that a ghost runs; the road's tests put a
// runner of their own in its place to watch the calls.
#ifndef VETREL_SCRIPT_SCRIPT_RUNNER_H
#define VETREL_SCRIPT_SCRIPT_RUNNER_H

#include <string>

namespace shiori {
class s20_data;
}

namespace script {

class ScriptRunner {
  public:
    virtual ~ScriptRunner() = default;
    // Sets up the script log, compiles the script file at path and builds
    // the SAORI table.  1 when the file was read and compiled, 0 when it (or
    // its temporary copy) did not open; nothing is compiled then.
    virtual int vetrel_script_init(std::string path) = 0;
    // Runs the compiled code for one request (nothing when its event is
    // empty), rewriting the request's event and references in place as the
    // script chose.  The machine's result, 1; 0 for an empty event.
    virtual int vetrel_script_execute(shiori::s20_data& request) = 0;
    // Frees the node area, unloads every plug-in, closes the script log.
    virtual void vetrel_script_end() = 0;
};

}  // namespace script

#endif  // VETREL_SCRIPT_SCRIPT_RUNNER_H
