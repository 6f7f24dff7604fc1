#include "shiori/road/shiori_load.h"

#include <cstdio>
#include <utility>

#include "kit/number.h"
#include "kit/print.h"
#include "platform/platform.h"
#include "shiori/data/log_setup.h"
#include "shiori/data/s20_data.h"
#include "shiori/road/request.h"

namespace shiori {
namespace {

// The Sender line ends in a lone CR, which ends a line like any other line end.
const char kLoadRequest[] =
    "GET SHIORI/3.0\r\nSender: Vetrel\rID: SE.Load\r\nSecurityLevel: local\r\n"
    "Charset: Shift_JIS\r\n\r\n";
const char kUnloadRequest[] =
    "GET SHIORI/3.0\r\nSender: Vetrel\rID: SE.Unload\r\nSecurityLevel: local\r\n"
    "Charset: Shift_JIS\r\n\r\n";

// Runs one of the fixed requests through the parser and the dispatcher as a
// host request would go; its answer is dropped.
void run_fixed_request(Ghost& ghost, const char* text) {
    s20_data query;
    query.parse(text);
    s20_data answer;
    request handler(ghost);
    handler.dispatch(answer, std::move(query));
}

}  // namespace

int shiori_load(Ghost& ghost, std::string directory) {
    const StackGuard::Entry entry(ghost.stack_guard);
    ghost.base_directory.load_config(ghost.configuration, ghost.dictionary, ghost.shiori_log,
                                     std::move(directory));
    std::string seed;
    if (ghost.configuration.get(seed, "randomseed") != 0) {
        mt_seed(ghost.random_state, static_cast<std::uint32_t>(kit::to_long(seed)));
    } else {
        mt_seed(ghost.random_state, static_cast<std::uint32_t>(platform::current_time()));
    }
    std::string script_name;
    if (ghost.configuration.get(script_name, "script") != 0) {
        const std::string path = ghost.base_directory.get() + script_name;
        kit::print("Script Filename : " + path + "\n");
        ghost.script.vetrel_script_init(path);
    }
    set_up_log(ghost.shiori_log, ghost.configuration, ghost.base_directory.get(),
               kShioriLogSettings);
    run_fixed_request(ghost, kLoadRequest);
    return 1;
}

int shiori_unload(Ghost& ghost) {
    const StackGuard::Entry entry(ghost.stack_guard);
    run_fixed_request(ghost, kUnloadRequest);
    if (ghost.configuration.has("script")) ghost.script.vetrel_script_end();
    if (ghost.configuration.has("shiori_log")) ghost.shiori_log.close();
    return 1;
}

}  // namespace shiori
