// The program main run as a child process in a temporary working folder,
// its standard output compared block by block: the request dump, the
// monitor's traces, the encoder's line and the answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "monitor_plugin/tests/seti_files.h"
#include "platform/platform.h"
#include "testing/test_support.h"

namespace {

using setitest::write_tree;

// The client folder the program asks for: a relative path on POSIX.
const char kClientFolder[] = "C:/Program Files/setiathome/";

const char kDump[] =
    "command_code\t:2\n"
    "command_version\t:10\n"
    "SecurityLevel\t:Local\n"
    "Charset\t\t:Shift_JIS\n"
    "Argument0\t:set_path\n"
    "Argument1\t:C:\\Program Files\\setiathome\n";

const char kEscapedFolder[] = "C:\\\\Program Files\\\\setiathome\\\\";

// Standard output as the program writes it: in text mode on Windows, where
// every LF goes out as CR LF.
std::string console_text(const std::string& text) {
#ifdef _WIN32
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
#else
    return text;
#endif
}

// The standard output of a run: the dump, the traces, the encoder's line,
// then the answer between "outputdata:" and a line end.
std::string run_output(const std::string& traces, const std::string& answer) {
    return console_text(std::string(kDump) + traces + "Saori_data::encode\n" + "outputdata:\n" +
                        answer + "\n");
}

class MainProgram : public testing::Test {
  protected:
    // Runs the program with the temporary folder as its working directory;
    // returns its standard output.
    std::string run() {
        setitest::WorkingDirectory inside(dir_.path());
        std::string command = std::string("\"") + MAIN_PROGRAM + "\" > main_output.txt";
#ifdef _WIN32
        // cmd drops the outermost quotes of the whole line.
        command = "\"" + command + "\"";
#endif
        EXPECT_EQ(std::system(command.c_str()), 0);
        return testsupport::read_file(dir_.file("main_output.txt"));
    }
    // The client folder cannot be made on Windows, where it is a real one.
    bool can_make_client_folder() const {
#ifdef _WIN32
        return false;
#else
        return true;
#endif
    }

    testsupport::TempDir dir_;
};

TEST_F(MainProgram, ReadsOneClientAtItsFixedPath) {
    if (!can_make_client_folder()) GTEST_SKIP() << "the fixed path is a real folder";
    const std::string folder = kClientFolder;
    write_tree(dir_.path(), {{folder + "version.sah", "major_version=3\nminor_version=8\n"},
                             {folder + "state.sah", "cpu=3600.5\nprog=0.25\n"},
                             {folder + "work_unit.sah", "name=wu\nend_seti_header\n"}});
    EXPECT_EQ(run(), run_output("",
                                "SAORI/1.0 200 OK\r\nResult: 3.08\r\n"
                                "Value0: 0.25\r\nValue1: 3600.5\r\nValue2: wu\r\n"
                                "Value3: " +
                                    std::string(kEscapedFolder) +
                                    "\r\n"
                                    "Value4: SetiAtHome\r\nValue5: 0\r\n"
                                    "Charset: Shift_JIS\r\n\r\n"));
}

TEST_F(MainProgram, WithoutClientAnswers500) {
#ifdef _WIN32
    if (platform::path_exists("C:\\Program Files\\setiathome\\")) {
        GTEST_SKIP() << "a client is installed at the fixed path";
    }
#endif
    EXPECT_EQ(run(),
              run_output("multiunit_execute\n",
                         "SAORI/1.0 500 Internal Server Error\r\nCharset: Shift_JIS\r\n\r\n"));
}

TEST_F(MainProgram, ScansTheUnitsOfSetiDoubler) {
    if (!can_make_client_folder()) GTEST_SKIP() << "the fixed path is a real folder";
    const std::string folder = kClientFolder;
    write_tree(dir_.path(), {{folder + "unit0/version.sah", "major_version=3\nminor_version=10\n"},
                             {folder + "unit0/state.sah", "cpu=9000\nprog=1\n"},
                             {folder + "unit0/result.sah", "name=done\n"},
                             {folder + "unit1/version.sah", "major_version=3\nminor_version=10\n"},
                             {folder + "unit1/state.sah", "cpu=100\nprog=0.5\n"},
                             {folder + "unit1/work_unit.sah", "name=busy\n"}});
    EXPECT_EQ(run(), run_output("multiunit_execute\nstatus:Calculation Completion\n"
                                "status:Calculation\n"
                                "calc_path:C:\\Program Files\\setiathome\\unit1\\\n",
                                "SAORI/1.0 200 OK\r\nResult: 3.10\r\n"
                                "Value0: 0.5\r\nValue1: 100\r\nValue2: busy\r\n"
                                "Value3: " +
                                    std::string(kEscapedFolder) +
                                    "\r\n"
                                    "Value4: SetiDoubler\r\nValue5: 2\r\nValue6: 1\r\nValue7: 1\r\n"
                                    "Charset: Shift_JIS\r\n\r\n"));
}

}  // namespace
