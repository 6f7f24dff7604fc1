// The EXECUTE commands of the monitor plug-in.
//
// A SAORI host names the command in Argument0; the executor runs it on the
// monitor and fills the answer's Result and Values:
//
//   (empty)           status of the client: prog, prog x 100 as "%d" and
//                     "%.2f", name; for a multi-unit layout also the layout
//                     name and the unit counters
//   client_version    the client's version, prog, cpu, name, layout name
//   set_path F        points the monitor at folder F and reads it
//   get_path          the client folder, escaped
//   cpu_time          cpu, with prog, cpu and name
//   finish_time       the estimated finishing moment and its local date
//   completion_time   the unit's estimated processor time, h/m/s
//   progress_time P   the moment of P percent and its local date
//   check_suporttool  the layout name as last detected
//
// Status 200 on success, 500 when the folder holds no client or no estimate
// can be made (nothing set then), 400 for any other command word.
//
// The answer pieces below are shared with the test console, whose executor
// is an earlier form of this one and differs only in how it reads.
#ifndef VETREL_MONITOR_PLUGIN_COMMANDS_H
#define VETREL_MONITOR_PLUGIN_COMMANDS_H

#include <string>

#include "kit/saori_data.h"
#include "kit/status_text.h"
#include "monitor_plugin/galvory.h"

namespace monitor {

// Runs the command of Argument0 on the monitor; returns the status.  data
// must not be null.
int execute_command(Galvory& monitor, kit::Saori_data* data);

// ---- answer pieces: each expects the folder read already -------------------

// Result = status; Value0 prog, Value1 prog x 100 truncated ("%d"), Value2
// prog x 100 ("%.2f"), Value3 name.  A product that is not finite shows 0
// (and 0.00); one too large for "%d" shows 0 in Value1.
void answer_status(Galvory& monitor, kit::Saori_data* data);
// Result = client_version; Value0 prog, Value1 cpu, Value2 name.
void answer_client(Galvory& monitor, kit::Saori_data* data);
// Result = cpu; Value0 prog, Value1 cpu, Value2 name.
void answer_cpu_time(Galvory& monitor, kit::Saori_data* data);
// The answers of "set_path" up to Value4: Result = client_version; Value0
// prog, Value1 cpu, Value2 name, Value3 the folder escaped, Value4 the layout
// name.
void answer_set_path(Galvory& monitor, kit::Saori_data* data);
// The time commands: estimate, then answer the figures; 500 with nothing set
// when no estimate is made.  progress_time reads its target from Argument1.
int answer_finish_time(Galvory& monitor, kit::Saori_data* data);
int answer_completion_time(Galvory& monitor, kit::Saori_data* data);
int answer_progress_time(Galvory& monitor, kit::Saori_data* data);

}  // namespace monitor

#endif  // VETREL_MONITOR_PLUGIN_COMMANDS_H
