#include "shiori/shiori_load.h"

#include <cstdio>

#include "kit/number.h"
#include "platform/platform.h"
#include "script/script_runner.h"
#include "shiori/request.h"
#include "shiori/s20_data.h"

namespace shiori {

// The global objects, in the order they are built.
dic_file base_directory;
ini_data configuration;
dic_data dictionary;
logcode shiori_log;
std::string log_message;
script::Script compiled_script;
MtState random_state;
ExpansionBudget expansion_budget;

namespace {

const char kLogFile[] = "vetrel_log.txt";

// The Sender line ends in a lone CR, which ends a line like any other line end.
const char kLoadRequest[] =
    "GET SHIORI/3.0\r\nSender: Vetrel\rID: SE.Load\r\nSecurityLevel: local\r\n"
    "Charset: Shift_JIS\r\n\r\n";
const char kUnloadRequest[] =
    "GET SHIORI/3.0\r\nSender: Vetrel\rID: SE.Unload\r\nSecurityLevel: local\r\n"
    "Charset: Shift_JIS\r\n\r\n";

// The value of a configuration key; the empty text when it is not stored.
std::string setting(const char* key) {
    std::string value;
    configuration.get(value, key);
    return value;
}

bool has_setting(const char* key) {
    std::string ignored;
    return configuration.get(ignored, key) != 0;
}

void print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Runs one of the fixed requests through the parser and the dispatcher as a
// host request would go; its answer is dropped.
void run_fixed_request(const char* text) {
    s20_data query;
    query.parse(text);
    s20_data answer;
    request handler;
    handler.dispatch(answer, query);
}

void set_up_shiori_log() {
    const std::string mode = setting("shiori_logmode");
    if (mode == "DYNAMIC" || mode == "dynamic") {
        print("Log Mode : DYNAMIC : " + mode + "\n");
        shiori_log.set_mode(logcode::DYNAMIC);
    } else {
        print("Log Mode : STATIC : " + mode + "\n");
        shiori_log.set_mode(logcode::STATIC);
    }
    std::string level;
    if (configuration.get(level, "shiori_loglv") != 0) shiori_log.set_level(kit::to_long(level));
    const std::string on = setting("shiori_log");
    if (on == "ON" || on == "on") {
        print("Log ON!!\n");
        shiori_log.set_enabled(1);
        print("Log init!\n");
        shiori_log.open(base_directory.get(), kLogFile);
    } else {
        print("Log OFF!\n");
        shiori_log.set_enabled(0);
    }
}

}  // namespace

int shiori_load(std::string directory) {
    base_directory.load_config(configuration, dictionary, std::move(directory));
    std::string seed;
    if (configuration.get(seed, "randomseed") != 0) {
        random_seed(static_cast<std::uint32_t>(kit::to_long(seed)));
    } else {
        random_seed(static_cast<std::uint32_t>(platform::current_time()));
    }
    std::string script_name;
    if (configuration.get(script_name, "script") != 0) {
        const std::string path = base_directory.get() + script_name;
        print("Script Filename : " + path + "\n");
        script::vetrel_script_init(compiled_script, path);
    }
    set_up_shiori_log();
    run_fixed_request(kLoadRequest);
    return 1;
}

int shiori_unload() {
    run_fixed_request(kUnloadRequest);
    if (has_setting("script")) script::vetrel_script_end(compiled_script);
    if (has_setting("shiori_log")) shiori_log.close();
    return 1;
}

}  // namespace shiori
