// The deliverable tavrish: the plug-in frame's hooks bound to the notify
// executor.  The request road prints no answer trace for this plug-in.
#include <utility>

#include "kit/plugin_frame.h"
#include "notify_plugin/notify_executor.h"

namespace kit {

extern const bool output_trace = false;

int plugin_load(std::string text) { return notify::notify_load(std::move(text)); }

void plugin_unload() { notify::notify_unload(); }

int plugin_execute(Saori_data* data) { return notify::notify_execute(data); }

}  // namespace kit
