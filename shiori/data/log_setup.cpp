/*
 * Sets up a log from three configuration keys in a fixed order: mode, level, then the on switch.
 * This order makes the start lines that open writes show the settings in force. The SHIORI and
 * script logs differ only in their keys, file, trace output, default level and start line.
 */
#include "shiori/data/log_setup.h"

#include "kit/number.h"
#include "kit/print.h"

namespace shiori {

const LogSettings kShioriLogSettings = {
    "shiori_logmode", "shiori_loglv", "shiori_log", "vetrel_log.txt", std::nullopt, true, nullptr};
const LogSettings kScriptLogSettings = {
    "script_logmode",           "script_loglv", "script_log", "script_log2.txt", 1, false,
    "Script Log Write Start.\n"};

namespace {

void trace(const LogSettings& settings, const std::string& text) {
    if (settings.traced) kit::print(text);
}

}  // namespace

void set_up_log(logcode& log, const ini_data& config, const std::string& directory,
                const LogSettings& settings) {
    const std::string mode = config.setting(settings.mode_key);
    if (mode == "DYNAMIC" || mode == "dynamic") {
        trace(settings, "Log Mode : DYNAMIC : " + mode + "\n");
        log.set_mode(logcode::DYNAMIC);
    } else {
        trace(settings, "Log Mode : STATIC : " + mode + "\n");
        log.set_mode(logcode::STATIC);
    }
    std::string level;
    // get is used rather than setting so that a missing key can be told apart. The script log then
    // takes its default level of 1, while the SHIORI log keeps its current level.
    if (config.get(level, settings.level_key) != 0) {
        log.set_level(kit::to_long(level));
    } else if (settings.default_level) {
        log.set_level(*settings.default_level);
    }
    const std::string on = config.setting(settings.on_key);
    if (on == "ON" || on == "on") {
        trace(settings, "Log ON!!\n");
        log.set_enabled(1);
        trace(settings, "Log init!\n");
        log.open(directory, settings.file_name);
        if (settings.start_line != nullptr) log.write(settings.start_line, 0);
    } else {
        trace(settings, "Log OFF!\n");
        log.set_enabled(0);
    }
}

}  // namespace shiori
