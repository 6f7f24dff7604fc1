/*
 * Tests the host's text helpers and the host program itself. A parameterized table and plain tests
 * check the helpers: LF line ends become CRLF, outer empty lines are dropped, each request is
 * closed by an empty line, and runs of empty lines split requests. The program tests run the built
 * binary through the shell, with standard input and output in files of a temporary folder. They
 * compare its printed output byte for byte for a SHIORI library and for a SAORI plug-in, and they
 * check the exit status when the library does not open.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/request_text.h"
#include "script/tests/symbol_listing.h"
#include "testing/test_support.h"

namespace {

struct FrameCase {
    const char* label;
    // gtest prints a parameter through PrintTo, so a failure names the case by its label instead
    // of dumping its bytes.
    friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.label; }
    std::string lines;
    std::string sent;
};

class FrameRequest : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameRequest, SendsCrLfAndAClosingEmptyLine) {
    EXPECT_EQ(host::frame_request(GetParam().lines), GetParam().sent);
}

// The name generator uses each label as the test's name, so labels must stay unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameRequest,
    testing::Values(
        FrameCase{"lf", "GET SHIORI/3.0\nID: OnBoot", "GET SHIORI/3.0\r\nID: OnBoot\r\n\r\n"},
        FrameCase{"crlf_kept", "GET SHIORI/3.0\r\nID: OnBoot\r\n",
                  "GET SHIORI/3.0\r\nID: OnBoot\r\n\r\n"},
        FrameCase{"outer_empty_lines_dropped", "\n\nNOTIFY SHIORI/2.0\n\n\n",
                  "NOTIFY SHIORI/2.0\r\n\r\n"},
        FrameCase{"one_line", "GET Version SHIORI/2.0", "GET Version SHIORI/2.0\r\n\r\n"},
        FrameCase{"lone_cr_is_not_a_line_end", "a\rb", "a\rb\r\n\r\n"}, FrameCase{"empty", "", ""}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.label); });

TEST(SplitRequests, EmptyLinesSeparateRequests) {
    // The run "\n\n\r\n\n" of LF and CRLF empty lines counts as one separator, and the last
    // request is closed even though no newline follows it.
    EXPECT_EQ(host::split_requests("GET SHIORI/3.0\nID: a\n\n\r\n\nNOTIFY SHIORI/2.0\r\nX: 1"),
              (std::vector<std::string>{"GET SHIORI/3.0\r\nID: a\r\n\r\n",
                                        "NOTIFY SHIORI/2.0\r\nX: 1\r\n\r\n"}));
    // Text that holds only line ends gives no request at all.
    EXPECT_TRUE(host::split_requests("\n\r\n\n").empty());
}

TEST(SaoriExecuteRequest, OneArgumentLinePerArgument) {
    // An empty argument still gets its own line, which ends right after "Argument2: ".
    EXPECT_EQ(host::saori_execute_request({"set_path", "C:\\x", ""}),
              "EXECUTE SAORI/1.0\r\nArgument0: set_path\r\nArgument1: C:\\x\r\nArgument2: \r\n"
              "Sender: shiori-host\r\nCharset: Shift_JIS\r\n\r\n");
    // With no arguments there are no Argument lines, but Sender and Charset are still sent.
    EXPECT_EQ(host::saori_execute_request({}),
              "EXECUTE SAORI/1.0\r\nSender: shiori-host\r\nCharset: Shift_JIS\r\n\r\n");
}

// Runs the program through the system's shell with standard input and output
// in files of the folder; the exit status as the shell reports it.
int run(const testsupport::TempDir& dir, const std::string& arguments, const std::string& input) {
    testsupport::write_file(dir.file("in.txt"), input);
    // Each path is quoted so that spaces in the build or temporary folders survive the shell.
    std::string command = "\"" + std::string(SHIORI_HOST) + "\" " + arguments + " < \"" +
                          dir.file("in.txt") + "\" > \"" + dir.file("out.txt") + "\"";
#ifdef _WIN32
    // cmd.exe drops the first and the last quote of a command line that
    // holds more than two: one more pair keeps the quoting intact.
    command = "\"" + command + "\"";
#endif
    // On POSIX systems the result is a wait status rather than the exit code; the tests only
    // compare it with 0, which holds either way.
    return std::system(command.c_str());
}

TEST(ShioriHost, SendsRequestsFromStandardInputAndPrintsAnswersAsTheyCame) {
    testsupport::TempDir ghost;
    testsupport::write_file(ghost.file("vetrel.ini"), "shiori_version : 30\n");
    // The folder without its separator: the program adds it.
    std::string folder = ghost.path();
    folder.pop_back();
    EXPECT_EQ(run(ghost, "\"" + std::string(VETREL_LIBRARY) + "\" \"" + folder + "\"",
                  "GET SHIORI/3.0\nID: name\n\nNOTIFY SHIORI/2.0\nEvent: OnBoot\n"),
              0);
    // The answers appear in the order of the requests: 200 with a value for GET, then 204 for
    // NOTIFY.
    EXPECT_EQ(scripttest::without_symbol_listing(testsupport::read_file(ghost.file("out.txt"))),
              "Log Mode : STATIC : \nLog OFF!\n"
              "SHIORI/3.0 200 OK\r\nValue: Vetrel\r\nCharset: Shift_JIS\r\n\r\n"
              "SHIORI/3.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n");
}

TEST(ShioriHost, SpeaksToASaoriPlugin) {
    testsupport::TempDir dir;
    // Standard input is empty; the words after the plug-in path become Argument0 to Argument2 of
    // one EXECUTE request.
    EXPECT_EQ(run(dir, "--saori \"" + std::string(ECHO_PLUGIN) + "\" echo result v0", ""), 0);
    const std::string out = testsupport::read_file(dir.file("out.txt"));
    std::string folder = ECHO_PLUGIN;
    // The folder keeps its trailing separator; "/a/b/echo.so" becomes "/a/b/".
    folder.erase(folder.find_last_of("/\\") + 1);
    // The expected text follows the plug-in's whole life: load with its folder, the request dump,
    // execute, the encoder's trace, the answer, then unload.
    EXPECT_EQ(
        out, "echo loaded from [" + folder +
                 "]\n"
                 "command_code\t:2\ncommand_version\t:10\nSecurityLevel\t:\nCharset\t\t:Shift_JIS\n"
                 "Argument0\t:echo\nArgument1\t:result\nArgument2\t:v0\n"
                 "echo executes echo\nSaori_data::encode\n"
                 "SAORI/1.0 200 OK\r\nResult: result\r\nValue0: v0\r\nCharset: Shift_JIS\r\n\r\n"
                 "echo unloaded\n");
}

TEST(ShioriHost, LibraryThatDoesNotOpenFails) {
    testsupport::TempDir dir;
    // The program must fail when it cannot open the library.
    EXPECT_NE(run(dir, "\"" + dir.file("missing.so") + "\" \"" + dir.path() + "\"", ""), 0);
}

}  // namespace
