/*
 * Answers a SAORI EXECUTE request by switching on Argument0 and writing Result and numbered Values
 * on data. The empty command and set_path run detect_mode and then read the folder themselves. The
 * five reading commands refresh through update() before answering, while get_path and
 * check_suporttool answer from state the monitor already holds. The answer pieces are layered:
 * answer_cpu_time and answer_set_path start from answer_client and then replace Result or add
 * Values.
 */
#include "monitor_plugin/commands.h"

#include <cmath>

#include "kit/tokenizer.h"
#include "monitor_plugin/figures.h"
#include "monitor_plugin/time_estimates.h"
#include "monitor_plugin/unit_scan.h"

namespace monitor {
namespace {

// The date and time keys of an estimate, in the order of Value0 to Value5.
const char* const kMomentFields[] = {"year", "month", "day", "hour", "min", "sec"};

// Result = the figure under result_key, Value0..5 = prefix + each field.
void answer_moment(Galvory& monitor, kit::Saori_data* data, const char* result_key,
                   const std::string& prefix) {
    data->set_result(monitor.get_mondat(result_key));
    // n counts up with kMomentFields, so prefix + "year" goes to Value0 and prefix + "sec" to
    // Value5.
    std::int32_t n = 0;
    for (const char* field : kMomentFields) {
        data->set_value(monitor.get_mondat(prefix + field), n++);
    }
}

// Reads the folder as its layout asks: SetiAtHome by itself, the others by a
// scan (which prints its trace even for NoExeFile).  0 when nothing was read.
int read_by_layout(Galvory& monitor) {
    if (monitor.mode == MODE_SETI_AT_HOME) return monitor.read_folder(std::string());
    return multiunit_execute(monitor);
}

// Value first.. = the layout name and the unit counters.
void answer_units(Galvory& monitor, kit::Saori_data* data, std::int32_t first) {
    data->set_value(monitor.get_mode_name(), first);
    data->set_value(monitor.get_unit_count(), first + 1);
    data->set_value(monitor.get_completed_count(), first + 2);
    data->set_value(monitor.get_waiting_count(), first + 3);
    data->set_value(monitor.get_calculating_unit(), first + 4);
}

}  // namespace

void answer_status(Galvory& monitor, kit::Saori_data* data) {
    // prog is a fraction, so 0.4567 gives 45.67; a NaN or infinite product is set to 0, which
    // makes both Value1 and Value2 read 0.
    double percent = to_double(monitor.get_data("prog")) * 100;
    if (!std::isfinite(percent)) percent = 0;
    data->set_result(monitor.get_status());
    data->set_value(monitor.get_data("prog"), 0);
    // Only a percent that fits_int32 accepts is truncated by the cast, so 45.67 becomes "45"; any
    // other percent shows "0".
    data->set_value(std::to_string(fits_int32(percent) ? static_cast<std::int32_t>(percent) : 0),
                    1);
    data->set_value(format_double("%.2f", percent), 2);
    data->set_value(monitor.get_data("name"), 3);
}

void answer_client(Galvory& monitor, kit::Saori_data* data) {
    data->set_result(monitor.get_data("client_version"));
    data->set_value(monitor.get_data("prog"), 0);
    data->set_value(monitor.get_data("cpu"), 1);
    data->set_value(monitor.get_data("name"), 2);
}

void answer_cpu_time(Galvory& monitor, kit::Saori_data* data) {
    // answer_client sets Values 0-2 and a Result that is then overwritten with cpu.
    answer_client(monitor, data);
    data->set_result(monitor.get_data("cpu"));
}

void answer_set_path(Galvory& monitor, kit::Saori_data* data) {
    answer_client(monitor, data);
    // escape_text makes the path readable again by get_token from inside double quotes.
    data->set_value(kit::escape_text(monitor.get_path()), 3);
    data->set_value(monitor.get_mode_name(), 4);
}

int answer_finish_time(Galvory& monitor, kit::Saori_data* data) {
    // Returning before any set leaves data untouched when no estimate is made.
    if (calc_finish_time(monitor) == 0) return kit::kStatusInternalServerError;
    answer_moment(monitor, data, "mondat_finish_time", "mondat_ft_");
    return kit::kStatusOk;
}

int answer_completion_time(Galvory& monitor, kit::Saori_data* data) {
    if (calc_completion_time(monitor) == 0) return kit::kStatusInternalServerError;
    // No year, month or day of a processor time: those Values go empty.
    answer_moment(monitor, data, "mondat_completion_time", "mondat_comp_");
    return kit::kStatusOk;
}

int answer_progress_time(Galvory& monitor, kit::Saori_data* data) {
    if (calc_progress_time(monitor, data->get_argument(1)) == 0)
        return kit::kStatusInternalServerError;
    answer_moment(monitor, data, "mondat_progress_time", "mondat_prg_");
    return kit::kStatusOk;
}

int execute_command(Galvory& monitor, kit::Saori_data* data) {
    const std::string command = data->get_argument(0);
    if (command.empty()) {
        monitor.detect_mode();
        if (read_by_layout(monitor) == 0) return kit::kStatusInternalServerError;
        answer_status(monitor, data);
        // Starting at 4 puts the layout name in Value4 and the four counters in Value5 to Value8,
        // after the status in Values 0-3.
        if (monitor.mode != MODE_SETI_AT_HOME) answer_units(monitor, data, 4);
        return kit::kStatusOk;
    }
    if (command == "set_path") {
        const std::string folder = data->get_argument(1);
        if (folder.empty()) return kit::kStatusInternalServerError;
        monitor.set_path(folder);
        monitor.detect_mode();
        if (read_by_layout(monitor) == 0) return kit::kStatusInternalServerError;
        answer_set_path(monitor, data);
        if (monitor.mode == MODE_SETI_AT_HOME) {
            // answer_set_path has already set Value4 to the layout name; SetiAtHome gets "1" in
            // Value5, while other layouts rewrite Value4 and add the counters.
            data->set_value("1", 5);
        } else {
            answer_units(monitor, data, 4);
        }
        return kit::kStatusOk;
    }
    if (command == "get_path") {
        data->set_result(kit::escape_text(monitor.get_path()));
        return kit::kStatusOk;
    }
    if (command == "check_suporttool") {
        data->set_result(monitor.get_mode_name());
        return kit::kStatusOk;
    }
    // Only these five commands refresh through update(); an unknown word is rejected before
    // anything is read.
    const bool reading = command == "client_version" || command == "cpu_time" ||
                         command == "finish_time" || command == "completion_time" ||
                         command == "progress_time";
    if (!reading) return kit::kStatusBadRequest;
    if (update(monitor) == 0) return kit::kStatusInternalServerError;
    if (command == "client_version") {
        answer_client(monitor, data);
        // Value3 is left empty and Value4 holds the layout name, the same slots that set_path
        // fills with the folder and the layout name.
        data->set_value(std::string(), 3);
        data->set_value(monitor.get_mode_name(), 4);
        return kit::kStatusOk;
    }
    if (command == "cpu_time") {
        answer_cpu_time(monitor, data);
        return kit::kStatusOk;
    }
    if (command == "finish_time") return answer_finish_time(monitor, data);
    if (command == "completion_time") return answer_completion_time(monitor, data);
    // Any command that reaches here must be progress_time, because reading was true and the other
    // four have already returned.
    return answer_progress_time(monitor, data);
}

}  // namespace monitor
