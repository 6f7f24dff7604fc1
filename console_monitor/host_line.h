// The console monitor's line for one host: the display values derived from
// a client record (progress percent, total and remaining CPU time, the
// client's run state) and the printing of the line, whose columns the
// options select.
//
// The account key is never printed as it stands: every byte of it shows as
// '*', wherever the key appears.
#ifndef VETREL_CONSOLE_MONITOR_HOST_LINE_H
#define VETREL_CONSOLE_MONITOR_HOST_LINE_H

#include <cstdint>

#include "console_monitor/client_dir.h"
#include "console_monitor/key_table.h"
#include "console_monitor/options.h"

namespace console {

const std::size_t VERSION_TEXT_SIZE = 8;

// Client run states, the display's state codes, with their names.
#define CONSOLE_CLIENT_STATES(X)                                    \
    X(CLIENT_NOTHING, "Data_nothing")                               \
    X(CLIENT_CALCULATION, "Data_Calculation")                       \
    X(CLIENT_CALCULATION_COMPLETION, "Data_Calculation_completion") \
    X(CLIENT_SENDING, "Data_Sending")                               \
    X(CLIENT_RECEIVING, "Data_Receiving")                           \
    X(CLIENT_CALCULATION_WAIT, "Data_Calculation_wait")

enum ClientState { CONSOLE_CLIENT_STATES(CONSOLE_ROW_NAME) CLIENT_STATE_COUNT };

// A CPU time split for printing.
struct TimeSplit {
    std::int32_t hours;
    std::int32_t minutes;
    double seconds;
};

// The derived values of one line.  One record serves the whole run; the
// numeric values are cleared before every line, the user texts change only
// when the host's user information is taken over.
struct DisplayData {
    char version[VERSION_TEXT_SIZE];
    double percent;
    double spike_score;
    double spike_power;
    double gaussian_score;
    double gaussian_sigma;
    double gaussian_power;
    double gaussian_true_mean;
    double gaussian_chisq;
    UserInfo user;
    std::int32_t state_code;  // a ClientState
    TimeSplit total;
    TimeSplit remaining;
};

// The program's version text, "0.61".
extern const char console_version[];

// The state name of a display state code ("Data_nothing" for a code out of
// range).
const char* client_state_name(std::int32_t code);

// Sets the version text and empties everything else.
void init_display(DisplayData* display);

// Sets the numeric values (percent, spike and gaussian values, state code,
// both time splits) to 0.
void clear_display(DisplayData* display);

// Splits a number of CPU seconds into hours, minutes and seconds.  A value
// that is not finite, or whose hours do not fit in an int32 (a prog of 0
// gives one), splits into zeros.
TimeSplit split_time(double seconds);

// Prints the label that begins the line, then fills the display record from
// the client record as the options ask.
void derive_display(const ClientData* client, const MonitorOptions* options, DisplayData* display,
                    const char* label);

// Prints the rest of the line after the label, ending it with LF.
void print_host_line(const ClientData* client, const MonitorOptions* options,
                     const DisplayData* display);

}  // namespace console

#endif  // VETREL_CONSOLE_MONITOR_HOST_LINE_H
