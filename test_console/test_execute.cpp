/*
 * Dispatches the test console's SAORI commands on one monitor: "set_path" detects the layout and
 * either reads one client or scans the units, "check_suporttool" answers the mode name, and each
 * reading command first reads the folder as one client, then lets the matching monitor answer
 * function fill data.
 */
#include "test_console/test_execute.h"

#include <string>

#include "kit/status_text.h"
#include "monitor_plugin/commands.h"
#include "test_console/console_scan.h"

namespace test_console {

int test_execute(monitor::Galvory& monitor, kit::Saori_data* data) {
    const std::string command = data->get_argument(0);
    if (command == "set_path") {
        const std::string folder = data->get_argument(1);
        if (folder.empty()) return kit::kStatusInternalServerError;
        monitor.set_path(folder);
        const bool single = monitor.detect_mode() == monitor::MODE_SETI_AT_HOME;
        // Both reads return 0 on failure, which answers 500 before any value is set.
        const int read = single ? monitor.read_folder(std::string()) : multiunit_execute(monitor);
        if (read == 0) return kit::kStatusInternalServerError;
        monitor::answer_set_path(monitor, data);
        // For one client Value5 is the unit count the last scan left; the tests show 3 after a
        // three-unit scan.
        data->set_value(monitor.get_unit_count(), 5);
        if (!single) {
            data->set_value(monitor.get_completed_count(), 6);
            data->set_value(monitor.get_calculating_unit(), 7);
        }
        return kit::kStatusOk;
    }
    if (command == "check_suporttool") {
        data->set_result(monitor.get_mode_name());
        return kit::kStatusOk;
    }
    const bool reading = command.empty() || command == "client_version" || command == "cpu_time" ||
                         command == "finish_time" || command == "completion_time" ||
                         command == "progress_time";
    // Unknown words answer 400 without reading the folder.
    if (!reading) return kit::kStatusBadRequest;
    if (monitor.read_folder(std::string()) == 0) return kit::kStatusInternalServerError;
    if (command.empty()) {
        monitor::answer_status(monitor, data);
        return kit::kStatusOk;
    }
    if (command == "client_version") {
        monitor::answer_client(monitor, data);
        return kit::kStatusOk;
    }
    if (command == "cpu_time") {
        monitor::answer_cpu_time(monitor, data);
        return kit::kStatusOk;
    }
    // These three answer their own status, which the tests show as 500 when prog is 0.
    if (command == "finish_time") return monitor::answer_finish_time(monitor, data);
    if (command == "completion_time") return monitor::answer_completion_time(monitor, data);
    return monitor::answer_progress_time(monitor, data);
}

}  // namespace test_console
