/*
 * Backs the recorder declared in the header with free script entry points that log each init path,
 * each executed request and each end call, and always report success.
 */
#include "shiori/road/tests/fake_script_runner.h"

#include "script/script_runner.h"

namespace fake_runner {

std::vector<std::string> init_paths;
std::vector<shiori::s20_data> executed;
int end_calls = 0;
std::function<void(shiori::s20_data&)> script;

void reset() {
    init_paths.clear();
    executed.clear();
    end_calls = 0;
    script = nullptr;
}

}  // namespace fake_runner

namespace script {

int vetrel_script_init(Script&, std::string path) {
    fake_runner::init_paths.push_back(std::move(path));
    return 1;
}

int vetrel_script_execute(Script&, shiori::s20_data& request) {
    // Copied before the hook runs, so executed keeps each request as it arrived, not as the hook
    // rewrote it.
    fake_runner::executed.push_back(request);
    if (fake_runner::script) fake_runner::script(request);
    return 1;
}

void vetrel_script_end(Script&) { ++fake_runner::end_calls; }

}  // namespace script
