#include "monitor_plugin/time_estimates.h"

#include <cmath>
#include <cstdint>

#include "monitor_plugin/figures.h"
#include "platform/platform.h"

namespace monitor {
namespace {

struct Figures {
    double cpu;
    double prog;
    // The unit's whole processor time, cpu / prog; valid only when
    // has_total.  A prog of 0 gives none, and neither does a ratio that is
    // not finite.
    double total;
    bool has_total;
};

Figures read_figures(Galvory& monitor) {
    Figures figures{to_double(monitor.get_data("cpu")), to_double(monitor.get_data("prog")), 0,
                    false};
    if (figures.prog != 0) {
        figures.total = figures.cpu / figures.prog;
        figures.has_total = std::isfinite(figures.total);
    }
    return figures;
}

// Writes the moment `remaining` seconds (truncated) after `now` under
// time_key and its local date and time under prefix + "year" ... "sec".
// False, with nothing written, when there is no such moment.
bool write_moment(Galvory& monitor, double remaining, platform::calendar_time now,
                  const char* time_key, const std::string& prefix) {
    if (!fits_int32(remaining)) return false;
    const platform::calendar_time moment = now + static_cast<std::int32_t>(remaining);
    std::tm local{};
    if (!platform::local_time(moment, &local)) return false;
    monitor.mondat[time_key] = std::to_string(moment);
    monitor.mondat[prefix + "year"] = std::to_string(local.tm_year + 1900LL);
    monitor.mondat[prefix + "month"] = std::to_string(local.tm_mon + 1);
    monitor.mondat[prefix + "day"] = std::to_string(local.tm_mday);
    monitor.mondat[prefix + "hour"] = std::to_string(local.tm_hour);
    monitor.mondat[prefix + "min"] = std::to_string(local.tm_min);
    monitor.mondat[prefix + "sec"] = std::to_string(local.tm_sec);
    return true;
}

}  // namespace

int calc_progress_time(Galvory& monitor, const std::string& target, platform::calendar_time now) {
    if (target.empty()) return 0;
    const double percent = to_double(target);
    if (percent == 0 || !std::isfinite(percent)) return 0;
    const Figures figures = read_figures(monitor);
    if (!figures.has_total) return 0;
    // The unit's whole processor time scaled to the target, less what is
    // spent already.
    const double remaining = figures.total / (100 / percent) - figures.cpu;
    if (!(remaining > 0)) return 0;
    return write_moment(monitor, remaining, now, "mondat_progress_time", "mondat_prg_") ? 1 : 0;
}

int calc_finish_time(Galvory& monitor, platform::calendar_time now) {
    const Figures figures = read_figures(monitor);
    if (!figures.has_total) return 0;
    const double remaining = figures.total - figures.cpu;
    return write_moment(monitor, remaining, now, "mondat_finish_time", "mondat_ft_") ? 1 : 0;
}

int calc_completion_time(Galvory& monitor) {
    const Figures figures = read_figures(monitor);
    if (!figures.has_total || !fits_int32(figures.total)) return 0;
    const double total = figures.total;
    const std::int32_t hours = static_cast<std::int32_t>(total / 3600);
    const std::int32_t minutes = static_cast<std::int32_t>((total - hours * 3600.0) / 60);
    const std::int32_t seconds = static_cast<std::int32_t>(total - hours * 3600.0 - minutes * 60.0);
    monitor.mondat["mondat_completion_time"] = format_double("%f", total);
    monitor.mondat["mondat_comp_hour"] = std::to_string(hours);
    monitor.mondat["mondat_comp_min"] = std::to_string(minutes);
    monitor.mondat["mondat_comp_sec"] = std::to_string(seconds);
    return 1;
}

}  // namespace monitor
