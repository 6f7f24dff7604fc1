/*
 * Tests logcode, which writes messages to a file in a folder. Each test sets the mode, level and
 * on/off switch and then calls open, which appends start lines naming the mode and level. A STATIC
 * log keeps its file open until close, while a DYNAMIC log appends and reopens for every message.
 * write passes a message only when its level, compared unsigned, is at most the configured one,
 * and the message ends at its first NUL. Further tests cover joined parts, the two request blocks
 * built from s20_data, and the one-time report on stdout when the file cannot be created.
 */
#include "shiori/data/logcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "shiori/data/s20_data.h"
#include "testing/test_support.h"

namespace {

using shiori::logcode;
using testsupport::read_file;
using testsupport::read_text_file;

const char kFile[] = "log.txt";

// Gives the exact text open appends, e.g. start_lines("STATIC", 2) yields '--- Log Write Start.
// ---\nLog mode : STATIC.\nLog Lv : 2\n'.
std::string start_lines(const char* mode, int level) {
    return std::string("--- Log Write Start. ---\nLog mode : ") + mode +
           ".\nLog Lv : " + std::to_string(level) + "\n";
}

class Logcode : public testing::Test {
  protected:
    // Mode, level and switch are set before open, because open writes the start lines that name
    // them.
    void set_up_log(std::int32_t mode, std::int32_t level, std::int32_t enabled = 1) {
        log_.set_mode(mode);
        log_.set_level(level);
        log_.set_enabled(enabled);
        log_.open(dir_.path(), kFile);
    }
    std::string path() const { return dir_.file(kFile); }
    // The file as it stands after the log has let it go.
    std::string closed_contents() {
        log_.close();
        return read_text_file(path());
    }

    testsupport::TempDir dir_;
    logcode log_;
};

TEST_F(Logcode, StaticStartLinesThenMessages) {
    set_up_log(logcode::STATIC, 2);
    // Level 0 and level 2 both pass at a configured level of 2.
    log_.write("one\n", 0);
    log_.write("two\n", 2);
    EXPECT_EQ(closed_contents(), start_lines("STATIC", 2) + "one\ntwo\n");
}

// A DYNAMIC write reaches the disk at once and returns 1, so the file can be read while the log is
// still open.
TEST_F(Logcode, DynamicStartLinesAreOnDiskAtOnce) {
    set_up_log(logcode::DYNAMIC, 0);
    EXPECT_EQ(log_.write("one\n", 0), 1);
    EXPECT_EQ(read_text_file(path()), start_lines("DYNAMIC", 0) + "one\n");
}

TEST_F(Logcode, AppendsToAnExistingFile) {
    testsupport::write_file(path(), "before\n");
    set_up_log(logcode::STATIC, 0);
    EXPECT_EQ(closed_contents(), "before\n" + start_lines("STATIC", 0));
}

// With the switch at 0, open still creates the file but writes no start lines, and write drops the
// message.
TEST_F(Logcode, OffLogOpensTheStaticFileButWritesNothing) {
    set_up_log(logcode::STATIC, 5, /*enabled=*/0);
    log_.write("dropped\n", 0);
    EXPECT_TRUE(testsupport::file_exists(path()));
    EXPECT_EQ(closed_contents(), "");
}

// Mode 2 counts as STATIC, as the start lines show. Setting the switch to 2 after open turns the
// log off, so the message is dropped while the start lines already written stay.
TEST_F(Logcode, OnlyOneSwitchesOnAndOnlyOneIsDynamic) {
    set_up_log(/*mode=*/2, 0);
    log_.set_enabled(2);
    log_.write("dropped\n", 0);
    EXPECT_EQ(closed_contents(), start_lines("STATIC", 0));
}

struct LevelCase {
    const char* label;
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.label; }
    std::int32_t configured;
    std::string written;  // one letter per message level 0, 1, 2, 10, 0xFFFFFFFF
};

class LogcodeLevel : public Logcode, public testing::WithParamInterface<LevelCase> {};

// The configured level and each message level are compared as unsigned 32-bit values, so -1
// becomes 0xFFFFFFFF and passes every message, while 10 passes 0, 1, 2 and 10. Removing the file
// after open leaves only the messages, since DYNAMIC recreates the file.
TEST_P(LogcodeLevel, ComparesUnsigned) {
    set_up_log(logcode::DYNAMIC, GetParam().configured);
    platform::remove_file(path());
    const std::uint32_t levels[] = {0, 1, 2, 10, 0xFFFFFFFFu};
    const char letters[] = "abcde";
    for (int i = 0; i < 5; ++i) log_.write(std::string(1, letters[i]), levels[i]);
    EXPECT_EQ(read_text_file(path()), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Table, LogcodeLevel,
                         testing::Values(LevelCase{"level_0", 0, "a"},
                                         LevelCase{"level_1", 1, "ab"},
                                         LevelCase{"level_10", 10, "abcd"},
                                         LevelCase{"negative_passes_all", -1, "abcde"}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             return std::string(info.param.label);
                         });

// Because DYNAMIC opens the file for each message, removing it after open only means the next
// write recreates it holding just that message.
TEST_F(Logcode, DynamicOpensTheFileForEveryMessage) {
    set_up_log(logcode::DYNAMIC, 0);
    ASSERT_TRUE(platform::remove_file(path()));
    log_.write("again\n", 0);
    EXPECT_EQ(read_text_file(path()), "again\n");
}

TEST_F(Logcode, StaticKeepsItsFileOpen) {
    set_up_log(logcode::STATIC, 0);
    // Windows refuses to remove a file that is open, which is proof enough;
    // elsewhere the kept handle outlives the name, and the message goes there.
    if (platform::remove_file(path())) {
        log_.write("to the kept file\n", 0);
        log_.close();
        // The message went to the unlinked file, and its name stays gone after close.
        EXPECT_FALSE(testsupport::file_exists(path()));
    }
}

// Once closed, a STATIC log has no file, so the later write is dropped, and a second close changes
// nothing.
TEST_F(Logcode, StaticDropsMessagesAfterClose) {
    set_up_log(logcode::STATIC, 0);
    log_.write("kept\n", 0);
    log_.close();
    log_.write("dropped\n", 0);
    log_.close();
    EXPECT_EQ(read_text_file(path()), start_lines("STATIC", 0) + "kept\n");
}

// Opening an already open STATIC log closes the first file and starts the second with its own
// start lines.
TEST_F(Logcode, SecondOpenClosesTheFirstFile) {
    set_up_log(logcode::STATIC, 0);
    log_.open(dir_.path(), "second.txt");
    // Closed, so its start lines have reached the disk.
    EXPECT_EQ(read_text_file(path()), start_lines("STATIC", 0));
    log_.write("new\n", 0);
    log_.close();
    EXPECT_EQ(read_text_file(dir_.file("second.txt")), start_lines("STATIC", 0) + "new\n");
}

// Changing the mode to DYNAMIC does not drop the open STATIC file, and close still flushes and
// closes it.
TEST_F(Logcode, SwitchingToDynamicStillClosesTheKeptFile) {
    set_up_log(logcode::STATIC, 0);
    log_.set_mode(logcode::DYNAMIC);
    log_.close();
    EXPECT_EQ(read_text_file(path()), start_lines("STATIC", 0));
}

TEST_F(Logcode, MessageEndsAtNul) {
    set_up_log(logcode::DYNAMIC, 0);
    ASSERT_TRUE(platform::remove_file(path()));
    // bytes keeps the embedded NUL, and write stops there.
    log_.write(testsupport::bytes("GET\0 hidden"), 0);
    EXPECT_EQ(read_text_file(path()), "GET");
}

// On Windows each '\n' is written as CR LF, so the text's own CR gives CR CR LF; elsewhere the
// bytes pass through unchanged.
TEST_F(Logcode, CrLfTextGetsTheRuntimesLineEnds) {
    set_up_log(logcode::DYNAMIC, 0);
    ASSERT_TRUE(platform::remove_file(path()));
    log_.write("SHIORI/3.0 204 No Content\r\n", 0);
#ifdef _WIN32
    EXPECT_EQ(read_file(path()), "SHIORI/3.0 204 No Content\r\r\n");
#else
    EXPECT_EQ(read_file(path()), "SHIORI/3.0 204 No Content\r\n");
#endif
}

// When the DYNAMIC file cannot open, write returns 0. A message filtered out by its level returns
// 1 without trying the file.
TEST_F(Logcode, DynamicFileThatDoesNotOpenLosesTheMessage) {
    log_.set_mode(logcode::DYNAMIC);
    log_.set_enabled(1);
    log_.open(dir_.file("missing") + "/", kFile);
    EXPECT_EQ(log_.write("lost\n", 0), 0);
    EXPECT_EQ(log_.write("filtered\n", 1), 1);
}

// A ghost folder that cannot be written keeps its logs from telling
// anything, so the log says once on standard output which file and why.
// A folder name that is a file stops the writes of any user, root included.
TEST_F(Logcode, FileThatCannotBeCreatedIsReportedOnceOnStandardOutput) {
    // The folder path passes through a regular file, so creating the log fails with ENOTDIR on
    // POSIX. Two writes still print a single line. On Windows only the prefix and the single line
    // are checked. A default-constructed log, which is off, prints nothing.
    testsupport::write_file(dir_.file("blocked"), "");
    const std::string folder = dir_.file("blocked") + "/";
    const std::string head = "File Write Error : " + folder + kFile + " : ";
    for (std::int32_t mode : {logcode::STATIC, logcode::DYNAMIC}) {
        SCOPED_TRACE(mode);
        logcode log;
        log.set_mode(mode);
        log.set_enabled(1);
        testsupport::StdoutCapture capture;
        log.open(folder, kFile);
        log.write("lost\n", 0);
        log.write("lost too\n", 0);
        const std::string printed = capture.take();
#ifdef _WIN32
        EXPECT_EQ(printed.rfind(head, 0), 0u) << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
#else
        EXPECT_EQ(printed, head + std::strerror(ENOTDIR) + "\n");
#endif
    }
    logcode off;
    testsupport::StdoutCapture capture;
    off.open(folder, kFile);
    off.write("nothing\n", 0);
    EXPECT_EQ(capture.take(), "") << "a log that is off has nothing to lose";
}

// After the failure reported at open, one successful write lets the next failure be reported
// again. That report is the same text, printed once for two failing writes.
TEST_F(Logcode, DynamicLogReportsAgainOnlyAfterItsFileOpened) {
    const std::string folder = dir_.file("later") + "/";
    log_.set_mode(logcode::DYNAMIC);
    log_.set_enabled(1);
    testsupport::StdoutCapture capture;
    log_.open(folder, kFile);
    const std::string first = capture.take();
    std::filesystem::create_directory(dir_.file("later"));
    EXPECT_EQ(log_.write("kept\n", 0), 1);
    std::filesystem::remove_all(dir_.file("later"));
    testsupport::StdoutCapture again;
    EXPECT_EQ(log_.write("lost\n", 0), 0);
    EXPECT_EQ(log_.write("lost\n", 0), 0);
    EXPECT_EQ(again.take(), first);
    EXPECT_NE(first.find(folder + kFile), std::string::npos) << first;
}

// Parts are joined into one message, which ends at a NUL as any message
// does; the next message starts afresh.
TEST_F(Logcode, JoinedPartsAreOneMessage) {
    // Parts of any string type are joined into one message, and a NUL ends the whole of it. 'c'
    // plus 'd\0e' plus '\n' writes only 'cd', so 'f\n' continues that line. Level 2 is filtered
    // out at level 1.
    set_up_log(logcode::DYNAMIC, 1);
    ASSERT_TRUE(platform::remove_file(path()));
    const std::string_view view = "view";
    log_.write_joined(1, "a", std::string("b"), view, "\n");
    log_.write_joined(2, "filtered\n");
    log_.write_joined(1, "c", testsupport::bytes("d\0e"), "\n");
    log_.write_joined(1, "f\n");
    EXPECT_EQ(read_text_file(path()), "abview\ncdf\n");
}

// The two blocks about a request: the script log's dump is one message, the
// SHIORI log's event lines are a message each, so a NUL in a reference ends
// the whole dump but only its own line.
struct RequestBlockCase {
    const char* label;
    friend void PrintTo(const RequestBlockCase& c, std::ostream* os) { *os << c.label; }
    std::function<void(logcode&, const std::string& title, const shiori::s20_data&, std::uint32_t)>
        write;
    std::string written;
};

class LogcodeRequestBlock : public Logcode, public testing::WithParamInterface<RequestBlockCase> {};

// The request is first written with its event alone, then with three references where reference1
// holds a NUL. The third call at level 2 is filtered out.
TEST_P(LogcodeRequestBlock, WritesEventAndReferences) {
    const RequestBlockCase& c = GetParam();
    set_up_log(logcode::DYNAMIC, 1);
    ASSERT_TRUE(platform::remove_file(path()));
    shiori::s20_data request;
    request.set_event("OnBoot");
    c.write(log_, "plain", request, 1);
    request.set_reference("a", 0);
    request.set_reference(testsupport::bytes("b\0c"), 1);
    request.set_reference("d", 2);
    c.write(log_, "refs", request, 1);
    c.write(log_, "filtered", request, 2);
    EXPECT_EQ(read_text_file(path()), c.written);
}

// The dump is one message, so the NUL in 'b\0c' cuts off 'c', Reference2 and the final newline.
// Each event line is its own message, so only reference1 loses 'c' and its newline, and
// reference2's line follows on the same line.
INSTANTIATE_TEST_SUITE_P(
    Table, LogcodeRequestBlock,
    testing::Values(
        RequestBlockCase{"request_dump",
                         [](logcode& log, const std::string& title, const shiori::s20_data& request,
                            std::uint32_t level) { log.write_request_dump(title, request, level); },
                         "-- plain --\nEvent: OnBoot\n"
                         "-- refs --\nEvent: OnBoot\nReference0: a\nReference1: b"},
        RequestBlockCase{
            "event_lines",
            [](logcode& log, const std::string& title, const shiori::s20_data& request,
               std::uint32_t level) { log.write_event_lines("= " + title + "\n", request, level); },
            "= plain\nevent : OnBoot\n"
            "= refs\nevent : OnBoot\nreference0 : a\nreference1 : breference2 : d\n"}),
    [](const testing::TestParamInfo<RequestBlockCase>& info) {
        return std::string(info.param.label);
    });

}  // namespace
