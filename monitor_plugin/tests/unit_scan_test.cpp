// The multi-unit scan and the read before a command: unit naming, where the
// scan stops, the counters, the unit read last, and the traces.
#include "monitor_plugin/unit_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor_plugin/tests/seti_files.h"
#include "testing/test_support.h"

namespace {

using setitest::File;
using setitest::write_tree;

// Every unit gets this version file; a folder without one ends the scan, as
// StopsAtAUnitWithoutVersionFile expects.
const std::string kVersion = "major_version=3\nminor_version=8\n";

// The files of one unit in the given state below folder `unit`.
std::vector<File> unit_files(const std::string& unit, const std::string& status,
                             const std::string& name) {
    // The files chosen for each status are the ones the scan maps back to that status in the
    // traces below. Any other status gets version.sah alone, which scans as "no data".
    std::vector<File> files{{unit + "/version.sah", kVersion}};
    if (status == "Calculation" || status == "Calculation Completion") {
        files.push_back({unit + "/state.sah", "cpu=100\nprog=0.5\n"});
    }
    if (status == "Calculation" || status == "Calculation Wait") {
        files.push_back({unit + "/work_unit.sah", "name=" + name + "\n"});
    }
    if (status == "Calculation Completion") {
        files.push_back({unit + "/result.sah", "name=" + name + "\n"});
    }
    return files;
}

class UnitScan : public testing::Test {
  protected:
    // The folder name doubles as the work unit name, so get_data("name") tells which unit's files
    // were read last.
    void add_unit(const std::string& unit, const std::string& status) {
        write_tree(dir_.path(), unit_files(unit, status, unit));
    }
    // Detects the layout and scans; the standard output goes to *printed.
    int scan(std::string* printed) {
        // set_path and detect_mode come first because the layout found decides how
        // multiunit_execute walks the folder; only the scan's output is captured.
        galvory_.set_path(dir_.path());
        galvory_.detect_mode();
        testsupport::StdoutCapture capture;
        const int result = monitor::multiunit_execute(galvory_);
        *printed = capture.take();
        return result;
    }

    testsupport::TempDir dir_;
    monitor::Galvory galvory_;
};

// Every unit with a version file is counted, the no-data one too. The data ends as unit1's because
// that unit is calculating, and calculating_unit holds its zero-based index.
TEST_F(UnitScan, CountsUnitsByStatusAndEndsOnTheCalculatingOne) {
    add_unit("unit0", "Calculation Wait");
    add_unit("unit1", "Calculation");
    add_unit("unit2", "Calculation Completion");
    add_unit("unit3", "unknown");  // version.sah alone: "no data"
    std::string printed;
    ASSERT_EQ(scan(&printed), 1);
    EXPECT_EQ(printed,
              "multiunit_execute\nstatus:Calculation Wait\nstatus:Calculation\n"
              "status:Calculation Completion\nstatus:no data\n");
    EXPECT_EQ(galvory_.unit_count, 4);
    EXPECT_EQ(galvory_.waiting_count, 1);
    EXPECT_EQ(galvory_.completed_count, 1);
    EXPECT_EQ(galvory_.calculating_unit, 1);
    EXPECT_EQ(galvory_.get_status(), "Calculation");
    EXPECT_EQ(galvory_.get_data("name"), "unit1");
}

// Folders run U01 to U12, with no leading zero after U09. U11 is calculating, which is index 10
// when U01 counts as 0.
TEST_F(UnitScan, MultiSetiUnitsRunPastU09) {
    for (int i = 1; i <= 12; ++i) {
        add_unit((i < 10 ? "U0" : "U") + std::to_string(i),
                 i == 11 ? "Calculation" : "Calculation Completion");
    }
    std::string printed;
    ASSERT_EQ(scan(&printed), 1);
    EXPECT_EQ(galvory_.mode, monitor::MODE_MULTI_SETI);
    EXPECT_EQ(galvory_.unit_count, 12);
    EXPECT_EQ(galvory_.completed_count, 11);
    EXPECT_EQ(galvory_.calculating_unit, 10);
    EXPECT_EQ(galvory_.get_data("name"), "U11");
}

// With unit2 absent, the scan ends after two units and never reaches unit3, the calculating one.
TEST_F(UnitScan, StopsAtTheFirstMissingUnit) {
    add_unit("unit0", "Calculation Completion");
    add_unit("unit1", "Calculation Completion");
    add_unit("unit3", "Calculation");
    std::string printed;
    ASSERT_EQ(scan(&printed), 1);
    EXPECT_EQ(galvory_.unit_count, 2);
    EXPECT_EQ(galvory_.completed_count, 2);
    EXPECT_EQ(printed,
              "multiunit_execute\nstatus:Calculation Completion\nstatus:Calculation Completion\n");
}

// unit1 has a state file but no version.sah, so only unit0 is counted.
TEST_F(UnitScan, StopsAtAUnitWithoutVersionFile) {
    add_unit("unit0", "Calculation");
    write_tree(dir_.path(), {{"unit1/state.sah", "cpu=100\n"}});
    add_unit("unit2", "Calculation");
    std::string printed;
    ASSERT_EQ(scan(&printed), 1);
    EXPECT_EQ(galvory_.unit_count, 1);
    EXPECT_EQ(galvory_.calculating_unit, 0);
}

// With two calculating units, the later index is kept and its files are the ones read.
TEST_F(UnitScan, LastCalculatingUnitWins) {
    add_unit("unit0", "Calculation");
    add_unit("unit1", "Calculation");
    std::string printed;
    ASSERT_EQ(scan(&printed), 1);
    EXPECT_EQ(galvory_.calculating_unit, 1);
    EXPECT_EQ(galvory_.get_data("name"), "unit1");
}

// Preset counters show what the scan resets. waiting_count goes back to 0, calculating_unit keeps
// 5 when no unit calculates, and the folder's own version.sah gives client_version 9.
TEST_F(UnitScan, WithoutCalculatingUnitTheFolderItselfIsReadLast) {
    add_unit("unit0", "Calculation Completion");
    write_tree(dir_.path(), {{"version.sah", "major_version=9\n"}});
    galvory_.calculating_unit = 5;
    galvory_.waiting_count = 3;
    std::string printed;
    ASSERT_EQ(scan(&printed), 1);
    EXPECT_EQ(galvory_.calculating_unit, 5);
    EXPECT_EQ(galvory_.waiting_count, 0);
    EXPECT_EQ(galvory_.get_data("client_version"), "9");
    EXPECT_EQ(galvory_.get_status(), "no data");
}

// No unit calculates and the folder itself holds no files, so the final read leaves data empty
// while the status stays the unit's.
TEST_F(UnitScan, WithNothingToReadDataIsEmptyAndStatusStaysFromTheLastUnit) {
    add_unit("unit0", "Calculation Wait");
    std::string printed;
    ASSERT_EQ(scan(&printed), 1);
    EXPECT_EQ(galvory_.get_status(), "Calculation Wait");
    EXPECT_TRUE(galvory_.data.empty());
}

// A folder with only readme.txt scans nothing. 0 is returned after the first trace line, and the
// preset counter and data survive.
TEST_F(UnitScan, NoExeFileScansNothing) {
    write_tree(dir_.path(), {{"readme.txt", ""}});
    galvory_.unit_count = 4;
    galvory_.data["kept"] = "1";
    std::string printed;
    EXPECT_EQ(scan(&printed), 0);
    EXPECT_EQ(printed, "multiunit_execute\n");
    EXPECT_EQ(galvory_.unit_count, 4);
    EXPECT_EQ(galvory_.get_data("kept"), "1");
}

TEST_F(UnitScan, UpdateReadsByLayout) {
    galvory_.set_path(dir_.path());
    testsupport::StdoutCapture capture;
    // An empty folder gives 0 and prints nothing. Once U01 exists, update scans the multi-unit
    // layout and returns 2.
    EXPECT_EQ(monitor::update(galvory_), 0);  // NoExeFile: no scan, no trace
    write_tree(dir_.path(), unit_files("U01", "Calculation", "multi"));
    EXPECT_EQ(monitor::update(galvory_), 2);
    EXPECT_EQ(galvory_.get_data("name"), "multi");
    EXPECT_EQ(capture.take(), "multiunit_execute\nstatus:Calculation\n");

    testsupport::TempDir single;
    // Writing unit "." puts the files in the folder itself, the single-unit layout, for which
    // update returns 1.
    write_tree(single.path(), unit_files(".", "Calculation", "single"));
    galvory_.set_path(single.path());
    EXPECT_EQ(monitor::update(galvory_), 1);
    EXPECT_EQ(galvory_.get_data("name"), "single");
    EXPECT_EQ(galvory_.mode, monitor::MODE_SETI_AT_HOME);
}

}  // namespace
