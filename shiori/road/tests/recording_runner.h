// A script runner for the road's tests: it records every call the road
// makes and lets a test act as a script that rewrites the request.
#ifndef VETREL_SHIORI_ROAD_TESTS_RECORDING_RUNNER_H
#define VETREL_SHIORI_ROAD_TESTS_RECORDING_RUNNER_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "script/script_runner.h"
#include "shiori/data/s20_data.h"

class RecordingRunner : public script::ScriptRunner {
  public:
    int vetrel_script_init(std::string path) override {
        init_paths.push_back(std::move(path));
        return 1;
    }
    int vetrel_script_execute(shiori::s20_data& request) override {
        executed.push_back(request);
        if (script) script(request);
        return 1;
    }
    void vetrel_script_end() override { ++end_calls; }

    // The paths given to vetrel_script_init, in order.
    std::vector<std::string> init_paths;
    // The requests given to vetrel_script_execute, as they arrived.
    std::vector<shiori::s20_data> executed;
    int end_calls = 0;
    // When set, runs on every request given to vetrel_script_execute.
    std::function<void(shiori::s20_data&)> script;
};

#endif  // VETREL_SHIORI_ROAD_TESTS_RECORDING_RUNNER_H
