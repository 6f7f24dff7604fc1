// A compiler state with a stack machine over it: scripts are compiled into a
// fresh code array and run there, in the test's own folder, which is the
// ghost directory of the run (its configuration is vetrel.ini there, read
// when the test calls configure).
#ifndef VETREL_SCRIPT_TESTS_MACHINE_FIXTURE_H
#define VETREL_SCRIPT_TESTS_MACHINE_FIXTURE_H

#include <string>

#include "script/machine.h"
#include "script/saori_call.h"
#include "script/tests/compile_fixture.h"
#include "shiori/data/dic_data.h"
#include "shiori/data/dic_file.h"
#include "shiori/data/ini_data.h"
#include "shiori/data/random.h"

namespace scripttest {

class MachineFixture : public CompileFixture {
  protected:
    // Writes vetrel.ini and reads it as the ghost's configuration.
    void configure(const std::string& ini) {
        testsupport::write_file(dir_.file("vetrel.ini"), ini);
        testsupport::StdoutCapture capture;
        base_.load_config(config_, dictionary_, log_, dir_.path());
    }

    // Compiles and runs the script; what the run prints is in `output_`.
    void run(const std::string& script) {
        ASSERT_EQ(compile_whole(script), 0) << output_;
        rerun();
    }
    // Runs the code again.
    void rerun() {
        testsupport::StdoutCapture capture;
        EXPECT_EQ(machine_.exec_code(), 1);
        output_ = capture.take();
    }

    std::int32_t int_of(const std::string& name) { return symbols_.get_symbol_val(number(name)); }
    std::string str_of(const std::string& name) { return symbols_.get_symbol_str(number(name)); }
    std::string element(const std::string& name, std::int32_t i) {
        testsupport::StdoutCapture quiet;
        return symbols_.get_symbol_strdim(number(name), i);
    }
    std::int32_t size_of(const std::string& name) {
        std::int32_t count = -1;
        symbols_.get_symbol_strdim_size(number(name), count);
        return count;
    }
    // The symbol number of a name that must exist.
    std::int32_t number(const std::string& name) {
        auto found = symbols_.by_name().find(name);
        EXPECT_NE(found, symbols_.by_name().end()) << name;
        return found == symbols_.by_name().end() ? -1 : found->second;
    }

    shiori::ini_data config_;
    shiori::dic_file base_;
    shiori::dic_data dictionary_;
    shiori::MtState choices_;
    script::Saori_call saori_{log_};
    script::Machine machine_{
        symbols_, code_, script::Surroundings{log_, saori_, config_, base_, dictionary_, choices_}};
};

}  // namespace scripttest

#endif  // VETREL_SCRIPT_TESTS_MACHINE_FIXTURE_H
