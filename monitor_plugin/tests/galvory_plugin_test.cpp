// The plug-in galvory end to end: the real library opened and driven through
// its exports as a SAORI caller does, every answer compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "host/library_client.h"
#include "monitor_plugin/tests/seti_files.h"
#include "platform/platform.h"
#include "testing/test_support.h"

namespace {

using Strings = std::vector<std::string>;
using setitest::write_tree;

// The whole answer to a failed request or to an unknown command word: a status line and the
// charset only, with no Result or Value lines.
const char kFailed[] = "SAORI/1.0 500 Internal Server Error\r\nCharset: Shift_JIS\r\n\r\n";
const char kBadRequest[] = "SAORI/1.0 400 Bad Request\r\nCharset: Shift_JIS\r\n\r\n";

// A successful EXECUTE answer.
std::string ok(const std::string& result, const Strings& values = {}) {
    // Result is left out when empty, and Values are numbered from 0 in order. The charset line and
    // a blank line close every answer; ok("5") gives the 200 line, "Result: 5" and the closing
    // lines.
    std::string text = "SAORI/1.0 200 OK\r\n";
    if (!result.empty()) text += "Result: " + result + "\r\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += "Value" + std::to_string(i) + ": " + values[i] + "\r\n";
    }
    return text + "Charset: Shift_JIS\r\n\r\n";
}

// The folder as the plug-in answers it: with its backslash and every
// backslash doubled.
std::string escaped_folder(const std::string& folder) {
    std::string text;
    // The folder gets its final backslash before escaping, so "C:\seti" becomes "C:\\seti\\" in
    // the answer text.
    for (char c : folder + "\\") {
        text += c;
        if (c == '\\') text += c;
    }
    return text;
}

// The answers of an estimate `remaining` seconds ahead of a moment between
// before and after: one per second, with its local date and time.
Strings moment_answers(std::time_t before, std::time_t after, long remaining) {
    Strings answers;
    // Every second from before to after is a possible "now" inside the plug-in, so each gives one
    // accepted answer. The Result is the moment in seconds, and the six Values are its local year,
    // month, day, hour, minute and second.
    for (std::time_t now = before; now <= after; ++now) {
        const std::time_t moment = now + remaining;
        std::tm local{};
        // tm_year counts from 1900 and tm_mon from 0, which is why the Values add 1900 and 1.
        EXPECT_TRUE(platform::local_time(moment, &local));
        answers.push_back(
            ok(std::to_string(static_cast<long long>(moment)),
               {std::to_string(local.tm_year + 1900), std::to_string(local.tm_mon + 1),
                std::to_string(local.tm_mday), std::to_string(local.tm_hour),
                std::to_string(local.tm_min), std::to_string(local.tm_sec)}));
    }
    return answers;
}

class GalvoryPlugin : public testing::Test {
  protected:
    void SetUp() override {
        // PLUGIN_DIR and PLUGIN_SUFFIX come from the build; a failed open stops the test and
        // prints the loader's reason.
        ASSERT_TRUE(plugin_.open(std::string(PLUGIN_DIR) + "/galvory" + PLUGIN_SUFFIX))
            << plugin_.why();
        // Loading points the plug-in at its default folder again, so each test starts there
        // whatever an earlier request set.
        load();
    }
    void TearDown() override {
        // A test whose open failed skips the unload; a successful unload answers 1.
        if (plugin_.is_open()) {
            EXPECT_EQ(plugin_.unload(), 1);
        }
    }
    // The host passes the plug-in's own folder, which the monitor ignores.
    void load() { ASSERT_EQ(plugin_.load(dir_.path()), 1); }

    // Sends an EXECUTE request with the arguments and returns the answer; the
    // standard output of the call goes to *printed.
    std::string execute(const Strings& arguments, std::string* printed = nullptr) {
        // The request is a SAORI/1.0 EXECUTE with Argument0, Argument1 and so on in order, then a
        // Sender line. An empty list sends no Argument line at all.
        std::string text = "EXECUTE SAORI/1.0\r\nSecurityLevel: Local\r\nCharset: Shift_JIS\r\n";
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            text += "Argument" + std::to_string(i) + ": " + arguments[i] + "\r\n";
        }
        text += "Sender: test\r\n\r\n";
        // Capture starts before the request so that the plug-in's trace output is collected for
        // the caller.
        testsupport::StdoutCapture capture;
        std::string answer;
        EXPECT_TRUE(plugin_.request(text, &answer));
        const std::string out = capture.take();
        if (printed != nullptr) *printed = out;
        return answer;
    }
    // Points the plug-in at a folder; the answer is not checked.
    void point_at(const std::string& folder) { execute({"set_path", folder}); }
    // Writes a single client with the given state.sah into the temporary
    // folder and points the plug-in at it.
    void point_at_state(const std::string& state) {
        // Version 3.08 makes the folder a SetiAtHome client; only the state file varies between
        // tests.
        write_tree(dir_.path(), {{"client/version.sah", "major_version=3\nminor_version=8\n"},
                                 {"client/state.sah", state}});
        point_at(dir_.path() + "client");
    }

    testsupport::TempDir dir_;
    host::LibraryClient plugin_;
};

// What the plug-in answers for one of the example layouts.
struct LayoutCase {
    const char* label;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }
    std::string layout;  // folder below the examples and layout name
    // Figures of the client, or of its calculating unit.
    std::string version, prog, cpu, name, status, percent, percent_2;
    Strings units;  // unit count, completed, waiting, calculating; none for one client
    // completion_time: seconds, hours, minutes, seconds.
    std::string total, hours, minutes, seconds;
    std::string scan_trace;  // what set_path prints between dump and encoder
};

class ExampleLayouts : public GalvoryPlugin, public testing::WithParamInterface<LayoutCase> {};

TEST_P(ExampleLayouts, AnswerEveryCommand) {
    const LayoutCase& c = GetParam();
    const std::string folder = setitest::examples_dir() + c.layout;
    // A single client is recognised by an empty unit list. Its set_path answer carries an extra
    // "1" in place of the four unit figures.
    const bool single = c.units.empty();

    std::string printed;
    // set_path answers with the client version as Result, then prog, cpu, the work unit name, the
    // escaped folder, the layout name and the unit figures.
    Strings values{c.prog, c.cpu, c.name, escaped_folder(folder), c.layout};
    if (single) values.push_back("1");
    values.insert(values.end(), c.units.begin(), c.units.end());
    const std::string set_path_answer = ok(c.version, values);
    EXPECT_EQ(execute({"set_path", folder}, &printed), set_path_answer);
    // The trace echoes the request fields, then whatever the unit scan prints, then the encoder's
    // line and the full answer.
    EXPECT_EQ(printed,
              "command_code\t:2\ncommand_version\t:10\nSecurityLevel\t:Local\n"
              "Charset\t\t:Shift_JIS\nArgument0\t:set_path\nArgument1\t:" +
                  folder + "\n" + c.scan_trace + "Saori_data::encode\noutputdata:\n" +
                  set_path_answer + "\n");

    // The status command, with an empty or an absent Argument0, answers with the status text and
    // then prog, the truncated percent, the two-decimal percent and the name. The layout name
    // appears only for multi-unit folders.
    Strings status_values{c.prog, c.percent, c.percent_2, c.name};
    if (!single) status_values.push_back(c.layout);
    status_values.insert(status_values.end(), c.units.begin(), c.units.end());
    EXPECT_EQ(execute({""}), ok(c.status, status_values));
    EXPECT_EQ(execute({}), ok(c.status, status_values)) << "no Argument0 at all";
    // client_version leaves Value3 empty, where set_path puts the folder.
    EXPECT_EQ(execute({"client_version"}), ok(c.version, {c.prog, c.cpu, c.name, "", c.layout}));
    EXPECT_EQ(execute({"cpu_time"}), ok(c.cpu, {c.prog, c.cpu, c.name}));
    // completion_time gives total seconds as the Result and hours, minutes and seconds in the last
    // three Values; the first three Values are empty.
    EXPECT_EQ(execute({"completion_time"}),
              ok(c.total, {"", "", "", c.hours, c.minutes, c.seconds}));
    EXPECT_EQ(execute({"check_suporttool"}), ok(c.layout));
    EXPECT_EQ(execute({"get_path"}), ok(escaped_folder(folder)));
}

// The expected times follow cpu / prog. 3600.5 / 0.25 = 14402 s, which is 4 h 0 min 2 s. 7200.25 /
// 0.5 = 14400.5 s, whose half second drops out of the split. 1500.0 / 0.1 = 15000 s, which is 4 h
// 10 min 0 s. SetiDoubler has three units: one waiting, unit 1 calculating and one complete, in
// the order its trace shows.
INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleLayouts,
    testing::Values(LayoutCase{"SetiAtHome",
                               "SetiAtHome",
                               "3.08",
                               "0.250000",
                               "3600.5",
                               "12ja02ab.2345.1234.870412.163",
                               "Calculation",
                               "25",
                               "25.00",
                               {},
                               "14402.000000",
                               "4",
                               "0",
                               "2",
                               ""},
                    LayoutCase{"SetiDoubler",
                               "SetiDoubler",
                               "3.08",
                               "0.500000",
                               "7200.25",
                               "21mr02aa.4312.5618.150842.38",
                               "Calculation",
                               "50",
                               "50.00",
                               {"3", "1", "1", "1"},
                               "14400.500000",
                               "4",
                               "0",
                               "0",
                               "multiunit_execute\nstatus:Calculation Wait\nstatus:Calculation\n"
                               "status:Calculation Completion\n"},
                    LayoutCase{
                        "MultiSeti",
                        "MultiSeti",
                        "3.03",
                        "0.100000",
                        "1500.0",
                        "03ap02ac.1017.2992.530210.12",
                        "Calculation",
                        "10",
                        "10.00",
                        {"2", "1", "0", "1"},
                        "15000.000000",
                        "4",
                        "10",
                        "0",
                        "multiunit_execute\nstatus:Calculation Completion\nstatus:Calculation\n"}));

TEST_F(GalvoryPlugin, FolderWithoutClientAnswers500AndKeepsTheFolder) {
    const std::string folder = setitest::examples_dir() + "NoExeFile";
    std::string printed;
    // Without a client, set_path answers a failure, yet the folder and the NoExeFile layout are
    // kept, as the last two requests show.
    EXPECT_EQ(execute({"set_path", folder}, &printed), kFailed);
    // The unit scan still runs and prints its header, but reports no unit status before the
    // encoder line.
    EXPECT_NE(printed.find("\nmultiunit_execute\nSaori_data::encode\n"), std::string::npos);
    for (const char* command :
         {"", "client_version", "cpu_time", "finish_time", "completion_time"}) {
        EXPECT_EQ(execute({command}), kFailed) << command;
    }
    EXPECT_EQ(execute({"progress_time", "50"}), kFailed);
    EXPECT_EQ(execute({"check_suporttool"}), ok("NoExeFile"));
    EXPECT_EQ(execute({"get_path"}), ok(escaped_folder(folder)));
}

TEST_F(GalvoryPlugin, GetPathAfterLoadIsTheDefaultFolderEscaped) {
    // The default folder, with each backslash doubled in the answer.
    EXPECT_EQ(execute({"get_path"}), ok("C:\\\\Program Files\\\\SETI@home\\\\"));
}

TEST_F(GalvoryPlugin, EmptySetPathAnswers500AndChangesNothing) {
    // An empty Argument1 and a missing one are both refused, and the folder is left unchanged.
    EXPECT_EQ(execute({"set_path", ""}), kFailed);
    EXPECT_EQ(execute({"set_path"}), kFailed);
    EXPECT_EQ(execute({"get_path"}), ok("C:\\\\Program Files\\\\SETI@home\\\\"));
}

TEST_F(GalvoryPlugin, UnknownCommandWordsAnswer400) {
    // Command words must match exactly: a change of case or an extra character gives a 400, not a
    // 500.
    for (const char* command : {"SET_PATH", "Get_Path", "version", "finish", "get_pathx"}) {
        EXPECT_EQ(execute({command, "C:\\seti"}), kBadRequest) << command;
    }
}

TEST_F(GalvoryPlugin, LoadPointsAtTheDefaultFolderAgain) {
#ifdef _WIN32
    GTEST_SKIP() << "the default folder is the real one on Windows";
#else
    // On POSIX the default folder is a relative path below the working
    // directory, and so is C:\seti.
    write_tree(dir_.path(), {{"C:/Program Files/SETI@home/version.sah", "major_version=4\n"},
                             {"C:/seti/version.sah", "major_version=5\n"}});
    setitest::WorkingDirectory inside(dir_.path());
    // A version file with only a major version gives the Result "5". Without state.sah, prog, cpu
    // and name are empty, and the single client adds its "1".
    EXPECT_EQ(execute({"set_path", "C:\\seti"}),
              ok("5", {"", "", "", "C:\\\\seti\\\\", "SetiAtHome", "1"}));
    EXPECT_EQ(execute({"get_path"}), ok("C:\\\\seti\\\\"));
    // A second load goes back to the default folder, whose version file says 4. With no state.sah
    // there, the status is no data with 0 and 0.00.
    load();
    EXPECT_EQ(execute({"check_suporttool"}), ok("SetiAtHome"));
    EXPECT_EQ(execute({"client_version"}), ok("4", {"", "", "", "", "SetiAtHome"}));
    EXPECT_EQ(execute({""}), ok("no data", {"", "0", "0.00", ""}));
#endif
}

TEST_F(GalvoryPlugin, CheckSuportToolReportsTheLastDetectionWithoutReading) {
    point_at(setitest::examples_dir() + "MultiSeti");
    EXPECT_EQ(execute({"check_suporttool"}), ok("MultiSeti"));
    // The folder changes under the plug-in: only a reading command notices.
    write_tree(dir_.path(), {{"client/version.sah", ""}});
    // Pointing at the new folder detects SetiAtHome; U01 appears only after that detection.
    point_at(dir_.path() + "client");
    write_tree(dir_.path(), {{"client/U01/version.sah", ""}});
    EXPECT_EQ(execute({"check_suporttool"}), ok("SetiAtHome"));
    // cpu_time reads the folder and so runs detection again, which now finds U01.
    execute({"cpu_time"});
    EXPECT_EQ(execute({"check_suporttool"}), ok("MultiSeti"));
}

struct ProgCase {
    const char* label;
    friend void PrintTo(const ProgCase& c, std::ostream* os) { *os << c.label; }
    std::string state;
    Strings values;  // Value0 to Value3 of the status command
};

class StatusFigures : public GalvoryPlugin, public testing::WithParamInterface<ProgCase> {};

TEST_P(StatusFigures, ShowProgAsPercent) {
    // "cpu=10" is two bytes, so state is 1. With no work unit and no result file, every row's
    // status is unknown.
    point_at_state(GetParam().state);
    EXPECT_EQ(execute({""}), ok("unknown", GetParam().values));
}

// Value1 is prog x 100 truncated toward zero, and Value2 is the same product to two decimals:
// -0.255 gives -25 and -25.50, and text that is not a number reads as 0. When the product is not
// finite, both figures are 0. When it is finite but beyond 32 bits (1e10 x 100 = 1e12), only the
// truncated figure falls back to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusFigures,
    testing::Values(
        ProgCase{"half", "cpu=10\nprog=0.5\n", {"0.5", "50", "50.00", ""}},
        // 0.29 x 100 lies just below 29: truncated it is 28, rounded 29.00.
        ProgCase{"truncated_and_rounded", "cpu=10\nprog=0.29\n", {"0.29", "28", "29.00", ""}},
        ProgCase{"negative", "cpu=10\nprog=-0.255\n", {"-0.255", "-25", "-25.50", ""}},
        ProgCase{"missing", "cpu=10\n", {"", "0", "0.00", ""}},
        ProgCase{"not_a_number", "cpu=10\nprog=abc\n", {"abc", "0", "0.00", ""}},
        ProgCase{"infinite", "cpu=10\nprog=1e999\n", {"1e999", "0", "0.00", ""}},
        ProgCase{"product_overflows", "cpu=10\nprog=1e308\n", {"1e308", "0", "0.00", ""}},
        ProgCase{"beyond_32_bits", "cpu=10\nprog=1e10\n", {"1e10", "0", "1000000000000.00", ""}}));

TEST_F(GalvoryPlugin, TimeEstimatesFollowCpuAndProgFromNow) {
    point_at(setitest::examples_dir() + "SetiAtHome");  // cpu 3600.5, prog 0.25
    std::time_t before = std::time(nullptr);
    std::string answer = execute({"finish_time"});
    std::time_t after = std::time(nullptr);
    // 14402 s in total less the 3600.5 s already spent leaves 10801.5 s, cut to 10801 whole
    // seconds.
    Strings accepted = moment_answers(before, after, 10801);
    EXPECT_NE(std::find(accepted.begin(), accepted.end(), answer), accepted.end()) << answer;

    before = std::time(nullptr);
    answer = execute({"progress_time", "50"});
    after = std::time(nullptr);
    // Half of 14402 s is 7201 s; less the 3600.5 s spent, that is 3600.5 s, cut to 3600.
    accepted = moment_answers(before, after, 3600);
    EXPECT_NE(std::find(accepted.begin(), accepted.end(), answer), accepted.end()) << answer;

    for (const char* target : {"", "0", "20", "abc"}) {
        // Each of these targets is refused with a 500, the number 20 included.
        EXPECT_EQ(execute({"progress_time", target}), kFailed) << target;
    }
}

TEST_F(GalvoryPlugin, ProgOfZeroGivesNoEstimate) {
    // With prog 0 there is no total to estimate from, yet cpu_time still answers, giving prog as
    // 0.
    point_at_state("cpu=3600\nprog=0\n");
    EXPECT_EQ(execute({"finish_time"}), kFailed);
    EXPECT_EQ(execute({"completion_time"}), kFailed);
    EXPECT_EQ(execute({"progress_time", "50"}), kFailed);
    EXPECT_EQ(execute({"cpu_time"}), ok("3600", {"0", "3600", ""}));
}

TEST_F(GalvoryPlugin, EstimateBeyond32BitsIsNoEstimate) {
    // 1000000000 / 0.001 = 1e12 seconds, which is beyond 32 bits, so every estimate fails.
    point_at_state("cpu=1000000000\nprog=0.001\n");
    EXPECT_EQ(execute({"finish_time"}), kFailed);
    EXPECT_EQ(execute({"completion_time"}), kFailed);
    EXPECT_EQ(execute({"progress_time", "50"}), kFailed);
}

}  // namespace
