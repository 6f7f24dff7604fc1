/*
 * Reads a client folder into the monitor: update picks the layout, and for multi-unit layouts
 * multiunit_execute resets the counters, walks the units through read_units and tallies them by
 * status. It then rereads the calculating unit so the monitor ends holding that unit's data.
 */
#include "monitor_plugin/unit_scan.h"

#include <cstdio>

#include "platform/platform.h"

namespace monitor {

std::int32_t read_units(Galvory& monitor,
                        const std::function<void(std::int32_t, const std::string&)>& visit) {
    std::int32_t i = 0;
    for (;; ++i) {
        std::string folder = monitor.unit_folder(i);
        if (folder.empty() || !platform::path_exists(folder)) break;
        // The folder handed to visit keeps this backslash, so the final reread uses the same path.
        folder += '\\';
        if (monitor.read_folder(folder) != 1) break;
        std::printf("status:%s\n", monitor.status.c_str());
        visit(i, folder);
    }
    return i;
}

int multiunit_execute(Galvory& monitor) {
    std::printf("multiunit_execute\n");
    if (monitor.mode == MODE_NO_EXE_FILE) return 0;
    monitor.data.clear();
    monitor.completed_count = 0;
    monitor.waiting_count = 0;
    std::string calculating_folder;
    monitor.unit_count = read_units(monitor, [&](std::int32_t i, const std::string& folder) {
        if (monitor.status == kStatusCalculation) {
            // A later calculating unit overwrites an earlier one; with units 1 and 3 calculating,
            // unit 3 is reread.
            calculating_folder = folder;
            monitor.calculating_unit = i;
        } else if (monitor.status == kStatusCompletion) {
            ++monitor.completed_count;
        } else if (monitor.status == kStatusWait) {
            ++monitor.waiting_count;
        }
    });
    // Needed because each unit read replaced the monitor's fields. With no calculating unit, the
    // empty string is passed, as update does for a single folder.
    monitor.read_folder(calculating_folder);
    return 1;
}

int update(Galvory& monitor) {
    switch (monitor.detect_mode()) {
        case MODE_SETI_AT_HOME:
            return monitor.read_folder(std::string()) == 1 ? 1 : 0;
        case MODE_SETI_DOUBLER:
        case MODE_MULTI_SETI:
            // 2 marks a multi-unit scan, against 1 for a single folder.
            return multiunit_execute(monitor) == 1 ? 2 : 0;
        default:
            return 0;
    }
}

}  // namespace monitor
