// The console monitor's command line: the option record of one run, the
// table of option keywords, and the parser that fills the record.
//
// An argument is read as its first run of capital letters after upper-casing,
// so "-state", "/STATE", "state" and "-State2" all name STATE, and what
// follows the word in the same argument stays available ("-time30").  An
// argument is looked at through its first ARGUMENT_SIZE - 1 bytes; messages
// quote it whole, as typed.
#ifndef VETREL_CONSOLE_MONITOR_OPTIONS_H
#define VETREL_CONSOLE_MONITOR_OPTIONS_H

#include <cstddef>
#include <cstdint>

#include "console_monitor/key_table.h"

namespace console {

const std::size_t ARGUMENT_SIZE = 256;
const std::size_t HOST_NAME_SIZE = 256;

// The settings of one run.  Flags are 1 for on, 0 for off.
struct MonitorOptions {
    std::int32_t version;      // print the version line at start
    std::int32_t host_filter;  // show only the entry labelled host_name
    std::int32_t progress;     // progress column
    std::int32_t now_time;     // set by NOWTIME; starts a pass, shows nothing
    std::int32_t end_time;     // set by ENDTIME; starts a pass, shows nothing
    std::int32_t end_hour;     // remaining CPU time column
    std::int32_t total_time;   // total CPU time column
    std::int32_t state;        // client state name column
    std::int32_t spike;        // spike column
    std::int32_t gaussian;     // gaussian column
    std::int32_t user_info;    // account key and id columns
    std::int32_t work_info;    // the same columns once more
    std::int32_t log;          // user information block instead of columns
    std::int32_t repeat;       // repeat the pass forever
    std::int32_t run;          // a pass is still to be made
    std::int32_t wait;         // seconds to pause after each pass
    char host_name[HOST_NAME_SIZE];
};

// The option keywords in table order.
#define CONSOLE_OPTION_KEYWORDS(X)   \
    X(OPTION_HELP, "HELP")           \
    X(OPTION_TIME, "TIME")           \
    X(OPTION_VERSION, "VERSION")     \
    X(OPTION_HOST, "HOST")           \
    X(OPTION_NOWTIME, "NOWTIME")     \
    X(OPTION_ENDTIME, "ENDTIME")     \
    X(OPTION_ENDHOUR, "ENDHOUR")     \
    X(OPTION_TOTALTIME, "TOTALTIME") \
    X(OPTION_STATE, "STATE")         \
    X(OPTION_SPIKE, "SPIKE")         \
    X(OPTION_GAUSSIAN, "GAUSSIAN")   \
    X(OPTION_USERINFO, "USERINFO")   \
    X(OPTION_WORKINFO, "WORKINFO")   \
    X(OPTION_SETILOG, "SETILOG")

enum OptionKeyword { CONSOLE_OPTION_KEYWORDS(CONSOLE_ROW_NAME) OPTION_KEYWORD_COUNT };

// The keywords, ended by empty slots.
inline constexpr char option_keywords[OPTION_KEYWORD_COUNT + 2][KEY_SLOT] = {
    CONSOLE_OPTION_KEYWORDS(CONSOLE_ROW_TEXT) "", ""};

// Sets every field to its default except the run flag, which stays as it is.
void init_options(MonitorOptions* options);

// Reads argv[1] .. argv[argc - 1] into the record, printing the messages of
// bad arguments and the help to standard output.  The record must have been
// set up by init_options and its run flag set.
void parse_options(int argc, const char* const* argv, MonitorOptions* options);

// Prints the option list to standard output.
void print_help();

}  // namespace console

#endif  // VETREL_CONSOLE_MONITOR_OPTIONS_H
