// The test console's own scan of a multi-unit client folder.
//
// An earlier form of the monitor plug-in's scan (monitor_plugin/unit_scan.h):
// it keeps no count of waiting units, and before it reads the calculating
// unit it prints "calc_path:" and that unit's folder.
#ifndef VETREL_TEST_CONSOLE_CONSOLE_SCAN_H
#define VETREL_TEST_CONSOLE_CONSOLE_SCAN_H

#include "monitor_plugin/galvory.h"

namespace test_console {

// Prints "multiunit_execute"; for NoExeFile returns 0 and changes nothing.
// Otherwise clears `data`, scans the units, sets unit_count,
// completed_count and calculating_unit (kept when no unit is calculating),
// prints the calculating unit's folder (empty when there is none), reads it
// (or `path` when empty) and returns 1.
int multiunit_execute(monitor::Galvory& monitor);

}  // namespace test_console

#endif  // VETREL_TEST_CONSOLE_CONSOLE_SCAN_H
