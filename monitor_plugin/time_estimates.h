// Time estimates of the work unit that a client is processing.
//
// From "cpu" (processor seconds spent on the unit) and "prog" (the fraction
// done, 0 to 1) in the monitor's `data`, as left by the last folder read,
// the monitor estimates the moment when the unit reaches a percentage, the
// moment when it is finished, and the processor time the whole unit takes.
// The unit is assumed to go on at the same rate, and processor seconds to
// pass as fast as wall-clock seconds.  Results go into `mondat` as decimal
// texts:
//
//   calc_progress_time    mondat_progress_time (seconds since 1970 UTC),
//                         mondat_prg_year/_month/_day/_hour/_min/_sec (local)
//   calc_finish_time      mondat_finish_time, mondat_ft_year ... _sec
//   calc_completion_time  mondat_completion_time ("%f" seconds),
//                         mondat_comp_hour, _min, _sec
//
// No estimate is made, and nothing is written, when the figures give no
// finite number of seconds (a prog of 0 or a text that is not a number),
// when the seconds to go or in all do not fit a 32-bit signed integer, or
// when the local time of the moment cannot be given.  The keys then keep
// the values of the last estimate.
#ifndef VETREL_MONITOR_PLUGIN_TIME_ESTIMATES_H
#define VETREL_MONITOR_PLUGIN_TIME_ESTIMATES_H

#include <string>

#include "monitor_plugin/galvory.h"
#include "platform/platform.h"

namespace monitor {

// The moment at which the unit reaches `target` percent (a decimal text,
// above 100 accepted), counted from `now`.  1 when written; 0 for an empty,
// zero or non-numeric target, a target already reached, or no estimate.
int calc_progress_time(Galvory& monitor, const std::string& target,
                       platform::calendar_time now = platform::current_time());
// The moment at which the unit is finished, counted from `now` (in the past
// when prog is above 1).  1 when written, 0 for no estimate.
int calc_finish_time(Galvory& monitor, platform::calendar_time now = platform::current_time());
// The processor time of the whole unit, in seconds and split into hours,
// minutes and seconds.  1 when written, 0 for no estimate.
int calc_completion_time(Galvory& monitor);

}  // namespace monitor

#endif  // VETREL_MONITOR_PLUGIN_TIME_ESTIMATES_H
