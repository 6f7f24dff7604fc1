// The SAORI plug-in galvory: the plug-in frame with the monitor behind it.
//
// The plug-in's one monitor lives here, built when the library is attached
// and destroyed when it is detached; everything it knows survives from one
// request to the next.
#include "kit/plugin_frame.h"
#include "monitor_plugin/commands.h"
#include "monitor_plugin/galvory.h"

namespace monitor {
namespace {

Galvory galvory;

// Where a SETI@home client is installed unless a script says otherwise.
const char kDefaultPath[] = "C:\\Program Files\\SETI@home\\";

void set_default_path() {
    galvory.set_path(kDefaultPath);
    galvory.detect_mode();
}

}  // namespace

// The folder the host gives is the plug-in's own, not the client's: it is
// not used.  A second load undoes an earlier "set_path".
int monitor_load(std::string) {
    set_default_path();
    return 1;
}

void monitor_unload() {}

int monitor_execute(kit::Saori_data* data) { return execute_command(galvory, data); }

}  // namespace monitor

namespace kit {

extern const bool output_trace = true;

int plugin_load(std::string text) { return monitor::monitor_load(std::move(text)); }

void plugin_unload() { monitor::monitor_unload(); }

int plugin_execute(Saori_data* data) { return monitor::monitor_execute(data); }

}  // namespace kit
