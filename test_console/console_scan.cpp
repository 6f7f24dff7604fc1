/*
 * Scans a multi-unit client folder for the test console: read_units reports each unit's index and
 * folder with the monitor's status already set, and the callback counts completed units and
 * records the calculating one, whose folder is then read.
 */
#include "test_console/console_scan.h"

#include <cstdio>
#include <string>

#include "monitor_plugin/unit_scan.h"

namespace test_console {

int multiunit_execute(monitor::Galvory& monitor) {
    std::printf("multiunit_execute\n");
    if (monitor.mode == monitor::MODE_NO_EXE_FILE) return 0;
    monitor.data.clear();
    monitor.completed_count = 0;
    std::string calculating_folder;
    monitor.unit_count =
        monitor::read_units(monitor, [&](std::int32_t i, const std::string& folder) {
            // A later calculating unit replaces an earlier one, so the last one found is read.
            if (monitor.status == monitor::kStatusCalculation) {
                calculating_folder = folder;
                monitor.calculating_unit = i;
            } else if (monitor.status == monitor::kStatusCompletion) {
                ++monitor.completed_count;
            }
        });
    std::printf("calc_path:%s\n", calculating_folder.c_str());
    monitor.read_folder(calculating_folder);
    return 1;
}

}  // namespace test_console
