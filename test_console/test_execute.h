// The test console's EXECUTE executor.
//
// An earlier form of the monitor plug-in's executor (monitor_plugin/
// commands.h), with the same command words but for these differences:
// every reading command other than "set_path" reads the client folder as
// one client, without layout detection or scan; the status command answers
// Value0 to Value3 only and "client_version" Value0 to Value2 only;
// "set_path" answers the unit count for every layout and, after a scan, the
// completed count and the calculating unit (no waiting count); there is no
// "get_path" (it answers 400 like any unknown word).
#ifndef VETREL_TEST_CONSOLE_TEST_EXECUTE_H
#define VETREL_TEST_CONSOLE_TEST_EXECUTE_H

#include "kit/saori_data.h"
#include "monitor_plugin/galvory.h"

namespace test_console {

// Runs the command of Argument0 on the monitor; returns 200, 400 or 500.
// data must not be null.
int test_execute(monitor::Galvory& monitor, kit::Saori_data* data);

}  // namespace test_console

#endif  // VETREL_TEST_CONSOLE_TEST_EXECUTE_H
