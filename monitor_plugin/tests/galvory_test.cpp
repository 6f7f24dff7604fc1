// The monitor's reading of one client folder: line format, version, state,
// work unit header, status, folder and layout detection.
#include "monitor_plugin/galvory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "monitor_plugin/tests/seti_files.h"
#include "testing/test_support.h"

namespace {

using setitest::write_tree;
using Data = std::map<std::string, std::string>;

// Major 3 and minor 8, which read as "3.08".
const std::string kVersion = "major_version=3\nminor_version=8\n";

// Each test gets its own temporary folder and a fresh monitor.
class GalvoryFolder : public testing::Test {
  protected:
    testsupport::TempDir dir_;
    monitor::Galvory galvory_;
};

struct LineCase {
    const char* label;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }
    std::string state;  // the bytes of state.sah
    // data after the read, client_version aside; the state check asks for
    // "cpu", which enters it empty when the file has none.
    Data expected;
};

class StateLines : public GalvoryFolder, public testing::WithParamInterface<LineCase> {};

TEST_P(StateLines, AreReadAsKeyValuePairs) {
    // An empty version.sah lets the folder be read and enters client_version as the empty text,
    // which is checked and removed before comparing.
    write_tree(dir_.path(), {{"version.sah", ""}, {"state.sah", GetParam().state}});
    ASSERT_EQ(galvory_.read_folder(dir_.path()), 1);
    Data data = galvory_.data;
    EXPECT_EQ(data["client_version"], "");
    data.erase("client_version");
    EXPECT_EQ(data, GetParam().expected);
}

// Keys and values are trimmed, and a value stops at a comma unless it is quoted. A line without
// '=' becomes a key with an empty value, and an empty line enters the empty key. CR before LF is
// dropped, and a later line replaces an earlier one. Rows without a cpu line gain an empty cpu.
INSTANTIATE_TEST_SUITE_P(
    Table, StateLines,
    testing::Values(
        LineCase{"plain", "prog=0.512345\ncpu=1234.5\n", {{"prog", "0.512345"}, {"cpu", "1234.5"}}},
        LineCase{"blanks_around", "  cpu = 1234.5 \t\n", {{"cpu", "1234.5"}}},
        LineCase{"value_cut_at_comma", "cpu=12,5\n", {{"cpu", "12"}}},
        LineCase{"no_equals_sign", "lonely line\n", {{"lonely line", ""}, {"cpu", ""}}},
        LineCase{"empty_line", "\nprog=0.1\n", {{"", ""}, {"prog", "0.1"}, {"cpu", ""}}},
        LineCase{"crlf_lines", "prog=0.25\r\ncpu=99\r\n", {{"prog", "0.25"}, {"cpu", "99"}}},
        LineCase{"last_line_without_newline", "prog=0.1\ncpu=77", {{"prog", "0.1"}, {"cpu", "77"}}},
        LineCase{"later_line_wins", "cpu=1\ncpu=22\n", {{"cpu", "22"}}},
        LineCase{"quoted_value", "name=\"a,b\"\n", {{"name", "a,b"}, {"cpu", ""}}}));

struct VersionCase {
    const char* label;
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.label; }
    std::string file;
    std::string expected;
};

class VersionFile : public GalvoryFolder, public testing::WithParamInterface<VersionCase> {};

TEST_P(VersionFile, GivesTheClientVersion) {
    write_tree(dir_.path(), {{"version.sah", GetParam().file}});
    // The file exists, so the read answers 1 whatever the file holds.
    ASSERT_EQ(galvory_.read_version_file(dir_.path()), 1);
    EXPECT_EQ(galvory_.get_data("client_version"), GetParam().expected);
}

// Only a minor value of exactly one byte gets the zero: "03" and "10" stay as written, an empty
// minor leaves "3.", and a second minor line appends again.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionFile,
    testing::Values(VersionCase{"one_digit_minor_padded", kVersion, "3.08"},
                    VersionCase{"two_digit_minor", "major_version=3\nminor_version=10\n", "3.10"},
                    VersionCase{"minor_with_zero", "major_version=3\nminor_version=03\n", "3.03"},
                    VersionCase{"empty_minor", "major_version=3\nminor_version=\n", "3."},
                    VersionCase{"minor_alone", "minor_version=8\n", ".08"},
                    VersionCase{"second_minor_appends", kVersion + "minor_version=9\n", "3.08.09"},
                    VersionCase{"other_keys_ignored", "platform=i386\nmajor_version=4\n", "4"},
                    VersionCase{"no_keys", "", ""}));

TEST_F(GalvoryFolder, FolderWithoutVersionFileIsNotRead) {
    // Without version.sah, both reads answer 0 and data stays empty.
    EXPECT_EQ(galvory_.read_version_file(dir_.path()), 0);
    EXPECT_EQ(galvory_.read_folder(dir_.path()), 0);
    EXPECT_TRUE(galvory_.data.empty());
}

TEST_F(GalvoryFolder, FailedReadKeepsStatusAndFlagsOfTheLastGoodOne) {
    write_tree(dir_.path(), {{"good/version.sah", kVersion},
                             {"good/state.sah", "cpu=100\nprog=0.5\n"},
                             {"good/work_unit.sah", "name=wu\n"},
                             {"bad/state.sah", "cpu=1\n"}});
    // bad has no version.sah, so read_folder clears data and gives up. The status and flags of
    // good stay, while its name and client_version are gone.
    ASSERT_EQ(galvory_.read_folder(dir_.path() + "good/"), 1);
    EXPECT_EQ(galvory_.read_folder(dir_.path() + "bad/"), 0);
    EXPECT_EQ(galvory_.get_status(), "Calculation");
    EXPECT_EQ(galvory_.state, 1);
    EXPECT_EQ(galvory_.work_unit_file, 1);
    EXPECT_EQ(galvory_.get_data("name"), "");
    EXPECT_EQ(galvory_.get_data("client_version"), "");
}

// Each file stands where the client keeps it but is not a file: it counts
// as one that does not open, and the read ends.  Such a version file gives
// no version; the others read as empty files.
TEST_F(GalvoryFolder, ClientFilesThatAreNotFilesCountAsFilesThatDoNotOpen) {
    const std::vector<std::string> names = {"version.sah", "state.sah", "work_unit.sah",
                                            "result.sah"};
    monitor::Galvory empty;
    for (const std::string& name : names) write_tree(dir_.path(), {{"empty/" + name, ""}});
    // A folder of empty client files is the reference: its data minus client_version is what a
    // folder of non-file entries must give.
    ASSERT_EQ(empty.read_folder(dir_.path() + "empty/"), 1);
    Data expected = empty.data;
    ASSERT_EQ(expected.erase("client_version"), 1u);
    for (const testsupport::NotAFile& kind : testsupport::not_a_file_kinds()) {
        SCOPED_TRACE(kind.label);
        const std::string folder = dir_.path() + kind.label + "/";
        write_tree(folder, {{"unrelated", ""}});
        // kind.make puts an entry that is not a regular file at each client name, so each path
        // exists but does not open.
        for (const std::string& name : names) kind.make(folder + name);
        monitor::Galvory odd;
        // The version.sah entry exists, so the read still answers 1, but it enters no
        // client_version.
        ASSERT_EQ(odd.read_folder(folder), 1);
        EXPECT_EQ(odd.data, expected);
        EXPECT_EQ(odd.get_status(), empty.get_status());
    }
}

TEST_F(GalvoryFolder, EmptyFolderArgumentReadsThePath) {
    write_tree(dir_.path(), {{"version.sah", kVersion}});
    ASSERT_EQ(galvory_.set_path(dir_.path()), 1);
    // An empty folder argument falls back to path. With only version.sah present, the status is no
    // data.
    EXPECT_EQ(galvory_.read_folder(""), 1);
    EXPECT_EQ(galvory_.get_data("client_version"), "3.08");
    EXPECT_EQ(galvory_.get_status(), "no data");
}

TEST_F(GalvoryFolder, HeaderEndsAtEndSetiHeader) {
    // Lines after end_seti_header, and the marker itself, stay out of data.
    write_tree(dir_.path(), {{"version.sah", kVersion},
                             {"work_unit.sah",
                              "type=seti_header\nname=first\nend_seti_header\nname=binary\n"
                              "after=1\n"}});
    ASSERT_EQ(galvory_.read_folder(dir_.path()), 1);
    EXPECT_EQ(galvory_.get_data("name"), "first");
    EXPECT_EQ(galvory_.data.count("after"), 0u);
    EXPECT_EQ(galvory_.data.count("end_seti_header"), 0u);
}

TEST_F(GalvoryFolder, HeaderWithoutEndIsReadToTheEnd) {
    // Without the marker, the result header is read to its last line, even one without a newline.
    write_tree(dir_.path(), {{"version.sah", kVersion}, {"result.sah", "name=r\nlast=x"}});
    ASSERT_EQ(galvory_.read_folder(dir_.path()), 1);
    EXPECT_EQ(galvory_.get_data("name"), "r");
    EXPECT_EQ(galvory_.get_data("last"), "x");
}

TEST_F(GalvoryFolder, WorkUnitHeaderWinsOverResult) {
    // result.sah is ignored when a work unit exists, so only_result never enters data.
    write_tree(dir_.path(), {{"version.sah", kVersion},
                             {"work_unit.sah", "name=from_work_unit\n"},
                             {"result.sah", "name=from_result\nonly_result=1\n"}});
    ASSERT_EQ(galvory_.read_folder(dir_.path()), 1);
    EXPECT_EQ(galvory_.get_data("name"), "from_work_unit");
    EXPECT_EQ(galvory_.get_data("only_result"), "");
}

TEST_F(GalvoryFolder, HeaderLinesReplaceStateLinesOfTheSameKey) {
    // The header is read after state.sah, so the header's name replaces the state's name.
    write_tree(dir_.path(), {{"version.sah", kVersion},
                             {"state.sah", "cpu=100\nname=state\n"},
                             {"work_unit.sah", "name=header\n"}});
    ASSERT_EQ(galvory_.read_folder(dir_.path()), 1);
    EXPECT_EQ(galvory_.get_data("name"), "header");
}

struct StatusCase {
    const char* label;
    friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.label; }
    const char* state;  // null: no state.sah
    bool work_unit;
    bool result;
    const char* status;
    std::int32_t state_flag;
};

class FolderStatus : public GalvoryFolder, public testing::WithParamInterface<StatusCase> {};

TEST_P(FolderStatus, FollowsTheFlags) {
    const StatusCase& c = GetParam();
    // Every row's folder has version.sah, so the read succeeds and the flags and status come from
    // the other files.
    write_tree(dir_.path(), {{"version.sah", kVersion}});
    if (c.state != nullptr) write_tree(dir_.path(), {{"state.sah", c.state}});
    if (c.work_unit) write_tree(dir_.path(), {{"work_unit.sah", "name=wu\n"}});
    if (c.result) write_tree(dir_.path(), {{"result.sah", "name=res\n"}});
    ASSERT_EQ(galvory_.read_folder(dir_.path()), 1);
    EXPECT_EQ(galvory_.get_status(), c.status);
    EXPECT_EQ(galvory_.state, c.state_flag);
    EXPECT_EQ(galvory_.version_file, 1);
    EXPECT_EQ(galvory_.work_unit_file, c.work_unit ? 1 : 0);
    EXPECT_EQ(galvory_.result_file, c.result ? 1 : 0);
}

// state is 1 only with a cpu of two bytes or more, so "cpu=0" counts as no state, and then a work
// unit means Calculation Wait. With state, result.sah gives Calculation Completion even beside a
// work unit. Result alone or state alone gives unknown.
INSTANTIATE_TEST_SUITE_P(
    Table, FolderStatus,
    testing::Values(
        StatusCase{"result_with_state", "cpu=100\n", true, true, "Calculation Completion", 1},
        StatusCase{"work_unit_with_state", "cpu=100\n", true, false, "Calculation", 1},
        StatusCase{"state_alone", "cpu=100\n", false, false, "unknown", 1},
        StatusCase{"one_byte_cpu_is_no_state", "cpu=0\n", true, false, "Calculation Wait", 0},
        StatusCase{"work_unit_without_state", nullptr, true, false, "Calculation Wait", 0},
        StatusCase{"result_without_state", nullptr, false, true, "unknown", 0},
        StatusCase{"state_without_cpu", "prog=0.5\n", false, false, "no data", 0},
        StatusCase{"nothing", nullptr, false, false, "no data", 0}));

struct PathCase {
    const char* label;
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.label; }
    std::string folder;
    int result;
    std::string path;
};

class SetPath : public testing::TestWithParam<PathCase> {};

TEST_P(SetPath, EndsTheFolderWithABackslash) {
    monitor::Galvory galvory;
    // A path set beforehand shows that a refused folder leaves it as it was.
    galvory.path = "before\\";
    EXPECT_EQ(galvory.set_path(GetParam().folder), GetParam().result);
    EXPECT_EQ(galvory.get_path(), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetPath,
    testing::Values(PathCase{"backslash_appended", "C:\\seti", 1, "C:\\seti\\"},
                    PathCase{"backslash_kept", "C:\\seti\\", 1, "C:\\seti\\"},
                    PathCase{"empty_refused", "", 0, "before\\"},
                    // 0x95 0x5C is one double-byte character; its trail byte
                    // already counts as the backslash.
                    PathCase{"trail_byte_0x5c", "C:\\\x95\x5c", 1, "C:\\\x95\x5c"}));

struct ModeCase {
    const char* label;
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.label; }
    std::vector<setitest::File> files;
    std::int32_t mode;
    const char* name;
    std::int32_t version_file;
};

class DetectMode : public GalvoryFolder, public testing::WithParamInterface<ModeCase> {};

TEST_P(DetectMode, LaterTestWins) {
    write_tree(dir_.path(), GetParam().files);
    // set_path adds the backslash to the temporary folder before detection.
    galvory_.set_path(dir_.path());
    EXPECT_EQ(galvory_.detect_mode(), GetParam().mode);
    EXPECT_EQ(galvory_.mode, GetParam().mode);
    EXPECT_EQ(galvory_.get_mode_name(), GetParam().name);
    EXPECT_EQ(galvory_.version_file, GetParam().version_file);
}

// Modes are 0 SetiAtHome, 1 SetiDoubler, 2 MultiSeti and 3 NoExeFile. U01 beats unit0, which beats
// version.sah, and version_file follows version.sah alone. Only existence is tested, so a plain
// file named unit0 counts too.
INSTANTIATE_TEST_SUITE_P(
    Table, DetectMode,
    testing::Values(
        ModeCase{"version_file", {{"version.sah", ""}}, 0, "SetiAtHome", 1},
        ModeCase{"unit0", {{"unit0/version.sah", ""}}, 1, "SetiDoubler", 0},
        ModeCase{"unit0_and_version", {{"unit0/x", ""}, {"version.sah", ""}}, 1, "SetiDoubler", 1},
        ModeCase{"u01", {{"U01/version.sah", ""}}, 2, "MultiSeti", 0},
        ModeCase{"u01_and_version", {{"U01/x", ""}, {"version.sah", ""}}, 2, "MultiSeti", 1},
        ModeCase{"u01_and_unit0", {{"U01/x", ""}, {"unit0/x", ""}}, 2, "MultiSeti", 0},
        ModeCase{"unit0_as_a_file", {{"unit0", ""}}, 1, "SetiDoubler", 0},
        ModeCase{"nothing", {{"readme.txt", ""}}, 3, "NoExeFile", 0}));

TEST(GalvoryMode, UnknownModeIsNamedNoExeFile) {
    monitor::Galvory galvory;
    // 7 is no Mode value: the name falls back to NoExeFile and no unit folder is built.
    galvory.mode = 7;
    EXPECT_EQ(galvory.get_mode_name(), "NoExeFile");
    EXPECT_EQ(galvory.unit_folder(0), "");
}

TEST(GalvoryData, MissingKeysReadEmpty) {
    // On a fresh monitor, getters of missing keys give the empty text and the counters read 0.
    monitor::Galvory galvory;
    EXPECT_EQ(galvory.get_data("prog"), "");
    EXPECT_EQ(galvory.get_mondat("mondat_comp_year"), "");
    galvory.unit_count = 12;
    // A negative counter keeps its sign in the text.
    galvory.calculating_unit = -1;
    EXPECT_EQ(galvory.get_unit_count(), "12");
    EXPECT_EQ(galvory.get_calculating_unit(), "-1");
    EXPECT_EQ(galvory.get_completed_count(), "0");
    EXPECT_EQ(galvory.get_waiting_count(), "0");
}

}  // namespace
