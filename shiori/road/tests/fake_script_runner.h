// A script runner for the in-process tests: it records every call the library
// makes and lets a test act as a script that rewrites the request.
#ifndef VETREL_SHIORI_ROAD_TESTS_FAKE_SCRIPT_RUNNER_H
#define VETREL_SHIORI_ROAD_TESTS_FAKE_SCRIPT_RUNNER_H

#include <functional>
#include <string>
#include <vector>

#include "shiori/data/s20_data.h"

namespace fake_runner {

// The paths given to vetrel_script_init, in order.
extern std::vector<std::string> init_paths;
// The requests given to vetrel_script_execute, as they arrived.
extern std::vector<shiori::s20_data> executed;
extern int end_calls;
// When set, runs on every request given to vetrel_script_execute.
extern std::function<void(shiori::s20_data&)> script;

// Forgets every call and the script.
void reset();

}  // namespace fake_runner

#endif  // VETREL_SHIORI_ROAD_TESTS_FAKE_SCRIPT_RUNNER_H
