// The scan of a multi-unit client folder, and the read that the monitor's
// reading commands run before they answer.
//
// A SetiDoubler or MultiSeti folder holds one client per unit subfolder.
// The scan reads the units from index 0 up to the first one that is missing
// or holds no "version.sah", counts them by status, and ends with `data`,
// the flags and the status of the unit that is calculating (the one with the
// highest index when there are several), or of the folder itself when none
// is.  Traces go to standard output, where a console program shows them.
#ifndef VETREL_MONITOR_PLUGIN_UNIT_SCAN_H
#define VETREL_MONITOR_PLUGIN_UNIT_SCAN_H

#include <cstdint>
#include <functional>
#include <string>

#include "monitor_plugin/galvory.h"

namespace monitor {

// Reads the unit folders of the current layout from index 0 on, each with a
// backslash appended, until one is missing or its read gives 0.  After each
// read, prints "status:" and the unit's status, then calls
// visit(index, unit folder with its backslash).  Returns the number of units
// read.  Reads nothing for a layout without units.
std::int32_t read_units(Galvory& monitor,
                        const std::function<void(std::int32_t, const std::string&)>& visit);

// Prints "multiunit_execute"; for NoExeFile returns 0 and changes nothing.
// Otherwise clears `data`, scans the units, sets unit_count,
// completed_count, waiting_count and calculating_unit (which keeps its value
// when no unit is calculating), reads the calculating unit (or `path`) and
// returns 1.
int multiunit_execute(Galvory& monitor);

// Detects the layout, then reads the folder (SetiAtHome: 1 when it holds a
// client) or scans its units (SetiDoubler, MultiSeti: 2); 0 on failure and
// for NoExeFile.
int update(Galvory& monitor);

}  // namespace monitor

#endif  // VETREL_MONITOR_PLUGIN_UNIT_SCAN_H
