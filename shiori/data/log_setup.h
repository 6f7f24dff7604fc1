// Setting a log up from the ghost's configuration at load: its mode, level
// and on switch, each from a key of its own.
#ifndef VETREL_SHIORI_DATA_LOG_SETUP_H
#define VETREL_SHIORI_DATA_LOG_SETUP_H

#include <cstdint>
#include <optional>
#include <string>

#include "shiori/data/ini_data.h"
#include "shiori/data/logcode.h"

namespace shiori {

// The keys of one log and how it starts.
struct LogSettings {
    const char* mode_key;   // "DYNAMIC" or "dynamic" for a DYNAMIC log, else STATIC
    const char* level_key;  // the level, a decimal number
    const char* on_key;     // "ON" or "on" switches the log on
    const char* file_name;  // in the ghost directory
    // The level when the key is not set; none keeps the log's level.
    std::optional<std::int32_t> default_level;
    // Whether the mode and the switch are traced on standard output.
    bool traced;
    // Written at level 0 once the log is open; none when null.
    const char* start_line;
};

// The SHIORI log, "vetrel_log.txt".
extern const LogSettings kShioriLogSettings;
// The script log, "script_log2.txt".
extern const LogSettings kScriptLogSettings;

// Sets the mode and the level, then switches the log on and opens it in
// directory, or switches it off.
void set_up_log(logcode& log, const ini_data& config, const std::string& directory,
                const LogSettings& settings);

}  // namespace shiori

#endif  // VETREL_SHIORI_DATA_LOG_SETUP_H
