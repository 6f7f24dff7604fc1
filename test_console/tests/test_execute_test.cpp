// The test console's executor and scan, called directly on a monitor of the
// test's own.
#include "test_console/test_execute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor_plugin/tests/seti_files.h"
#include "testing/test_support.h"

namespace {

using Strings = std::vector<std::string>;
using setitest::write_tree;

const std::string kVersion = "major_version=3\nminor_version=8\n";

class TestExecute : public testing::Test {
  protected:
    // Runs one command; standard output goes to printed_.
    int run(const Strings& arguments) {
        // A fresh Saori_data per command, so Result and Value never carry over from the previous
        // run.
        data_ = kit::Saori_data();
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            data_.set_argument(arguments[i], static_cast<std::int32_t>(i));
        }
        // Captures only what test_execute prints, so printed_ holds the trace of this command
        // alone.
        testsupport::StdoutCapture capture;
        const int status = test_console::test_execute(galvory_, &data_);
        printed_ = capture.take();
        return status;
    }
    // Two SetiDoubler units below the temporary folder: unit0 calculating
    // and unit1 finished, then unit2 waiting.
    void write_units() {
        // unit0 has work_unit.sah, unit1 result.sah and unit2 no state.sah; the test below expects
        // them as Calculation, Completion and Wait.
        write_tree(dir_.path(), {{"unit0/version.sah", kVersion},
                                 {"unit0/state.sah", "cpu=3600\nprog=0.25\n"},
                                 {"unit0/work_unit.sah", "name=wu0\n"},
                                 {"unit1/version.sah", kVersion},
                                 {"unit1/state.sah", "cpu=9000\nprog=1\n"},
                                 {"unit1/result.sah", "name=wu1\n"},
                                 {"unit2/version.sah", kVersion},
                                 {"unit2/work_unit.sah", "name=wu2\n"}});
    }

    testsupport::TempDir dir_;
    monitor::Galvory galvory_;
    kit::Saori_data data_;
    std::string printed_;
};

TEST_F(TestExecute, SetPathOnUnitsAnswersCountsWithoutWaiting) {
    write_units();
    // A value the console's scan must leave alone, since it keeps no waiting count.
    galvory_.waiting_count = 7;
    // A folder with no client is NoExeFile: the scan prints its name and returns 0 at once.
    EXPECT_EQ(run({"set_path", dir_.path() + "seti"}), 500);  // no client there
    EXPECT_EQ(printed_, "multiunit_execute\n");
    ASSERT_EQ(run({"set_path", dir_.path()}), 200);
    const std::string folder = galvory_.path;
    EXPECT_EQ(printed_,
              "multiunit_execute\nstatus:Calculation\nstatus:Calculation Completion\n"
              "status:Calculation Wait\ncalc_path:" +
                  folder + "unit0\\\n");
    EXPECT_EQ(data_.Result, "3.08");
    // Value5 to Value7 are the unit count 3, the completed count 1 and the calculating unit 0.
    EXPECT_EQ(data_.Value, (Strings{"0.25", "3600", "wu0", kit::escape_text(folder), "SetiDoubler",
                                    "3", "1", "0"}));
    EXPECT_EQ(galvory_.waiting_count, 7);
}

TEST_F(TestExecute, ScanWithoutCalculatingUnitPrintsAnEmptyCalcPath) {
    write_tree(dir_.path(), {{"U01/version.sah", kVersion}});
    // Kept as it is, since no unit is calculating.
    galvory_.calculating_unit = 4;
    // The folder itself, read last, holds no client: the answer is empty
    // but for the folder and the counters.
    ASSERT_EQ(run({"set_path", dir_.path()}), 200);
    // The one unit has only version.sah, and the scan reports it as "no data".
    EXPECT_EQ(printed_, "multiunit_execute\nstatus:no data\ncalc_path:\n");
    EXPECT_EQ(data_.Result, "");
    EXPECT_EQ(data_.Value,
              (Strings{"", "", "", kit::escape_text(galvory_.path), "MultiSeti", "1", "0", "4"}));
}

TEST_F(TestExecute, SetPathOnOneClientAnswersTheUnitCountLeftByTheLastScan) {
    write_units();
    ASSERT_EQ(run({"set_path", dir_.path()}), 200);
    write_tree(dir_.path(), {{"one/version.sah", kVersion}, {"one/state.sah", "cpu=50\n"}});
    // The second set_path finds one client, so no scan runs and nothing is printed, while Value5
    // still shows the 3 units of the first scan.
    ASSERT_EQ(run({"set_path", dir_.path() + "one"}), 200);
    EXPECT_EQ(printed_, "");
    EXPECT_EQ(data_.Value,
              (Strings{"", "50", "", kit::escape_text(galvory_.path), "SetiAtHome", "3"}));
    // An empty folder answers 500 before the monitor is changed.
    EXPECT_EQ(run({"set_path", ""}), 500);
}

TEST_F(TestExecute, ReadingCommandsReadTheFolderAsOneClient) {
    write_units();
    ASSERT_EQ(run({"set_path", dir_.path()}), 200);
    for (const char* command :
         {"", "client_version", "cpu_time", "finish_time", "completion_time"}) {
        // The folder holds only unit subfolders, so reading it as one client fails.
        EXPECT_EQ(run({command}), 500) << command;
        EXPECT_EQ(printed_, "") << command;
    }
    EXPECT_EQ(run({"progress_time", "50"}), 500);

    write_tree(dir_.path(), {{"version.sah", "major_version=2\n"},
                             {"state.sah", "cpu=1800\nprog=0.29\n"},
                             {"work_unit.sah", "name=top\n"}});
    // With client files at the top level, the same commands now read the folder itself.
    ASSERT_EQ(run({""}), 200);
    EXPECT_EQ(data_.Result, "Calculation");
    EXPECT_EQ(data_.Value, (Strings{"0.29", "28", "29.00", "top"}));
    ASSERT_EQ(run({"client_version"}), 200);
    EXPECT_EQ(data_.Result, "2");
    EXPECT_EQ(data_.Value, (Strings{"0.29", "1800", "top"}));
    ASSERT_EQ(run({"cpu_time"}), 200);
    EXPECT_EQ(data_.Result, "1800");
    ASSERT_EQ(run({"completion_time"}), 200);
    // 1800 seconds of cpu at prog 0.29 gives 1800 / 0.29 = 6206.896552 seconds, which Value3 to
    // Value5 split as 1 h 43 min 26 s.
    EXPECT_EQ(data_.Result, "6206.896552");
    EXPECT_EQ(data_.Value, (Strings{"", "", "", "1", "43", "26"}));
    // The mode still comes from the multi-unit layout detected by set_path, since reading commands
    // do no detection.
    EXPECT_EQ(run({"check_suporttool"}), 200);
    EXPECT_EQ(data_.Result, "SetiDoubler");
}

TEST_F(TestExecute, GetPathAndOtherWordsAreUnknown) {
    // get_path is no command here, and the match is case sensitive: each word answers 400 with
    // nothing set.
    galvory_.set_path("C:\\seti");
    for (const char* command : {"get_path", "SET_PATH", "status"}) {
        EXPECT_EQ(run({command}), 400) << command;
        EXPECT_EQ(data_.Result, "") << command;
        EXPECT_TRUE(data_.Value.empty()) << command;
    }
}

TEST_F(TestExecute, ProgOfZeroGivesNoEstimate) {
    // With prog 0 no estimate can be made, so the time commands answer 500 and set no value.
    write_tree(dir_.path(), {{"version.sah", kVersion}, {"state.sah", "cpu=1800\nprog=0\n"}});
    galvory_.set_path(dir_.path());
    for (const char* command : {"finish_time", "completion_time"}) {
        EXPECT_EQ(run({command}), 500) << command;
        EXPECT_TRUE(data_.Value.empty()) << command;
    }
    EXPECT_EQ(run({"progress_time", "50"}), 500);
}

}  // namespace
