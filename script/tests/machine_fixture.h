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
        testsupport::write_file(dir.file("vetrel.ini"), ini);
        testsupport::StdoutCapture capture;
        base.load_config(config, dictionary, log, dir.path());
    }

    // Compiles and runs the script; what the run prints is in `output`.
    void run(const std::string& script) {
        ASSERT_EQ(compile_whole(script), 0) << output;
        rerun();
    }
    // Runs the code again.
    void rerun() {
        testsupport::StdoutCapture capture;
        EXPECT_EQ(machine.exec_code(), 1);
        output = capture.take();
    }

    std::int32_t int_of(const std::string& name) { return symbols.get_symbol_val(number(name)); }
    std::string str_of(const std::string& name) { return symbols.get_symbol_str(number(name)); }
    std::string element(const std::string& name, std::int32_t i) {
        testsupport::StdoutCapture quiet;
        return symbols.get_symbol_strdim(number(name), i);
    }
    std::int32_t size_of(const std::string& name) {
        std::int32_t count = -1;
        symbols.get_symbol_strdim_size(number(name), count);
        return count;
    }
    // The symbol number of a name that must exist.
    std::int32_t number(const std::string& name) {
        auto found = symbols.by_name().find(name);
        EXPECT_NE(found, symbols.by_name().end()) << name;
        return found == symbols.by_name().end() ? -1 : found->second;
    }

    shiori::ini_data config;
    shiori::dic_file base;
    shiori::dic_data dictionary;
    shiori::MtState choices;
    script::Saori_call saori{log};
    script::Machine machine{symbols, code,
                            script::Surroundings{log, saori, config, base, dictionary, choices}};
};

}  // namespace scripttest

#endif  // VETREL_SCRIPT_TESTS_MACHINE_FIXTURE_H
