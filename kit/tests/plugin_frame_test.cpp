// The frame end to end: a real plug-in library opened through the platform
// layer and driven through its exports as a SAORI host drives it.
#include <gtest/gtest.h>

#include "host/library_client.h"
#include "testing/test_support.h"

namespace {

const char kUnknownHeader[] =
    "\x96\xa2\x92\x6d\x82\xcc\x83\x77\x83\x62\x83\x5f\x82\xc5\x82\xa0\x82\xe9\x81\x42\n";  // 未知のヘッダである。

class PluginFrame : public testing::Test {
  protected:
    // An ASSERT inside a helper returns only from the helper, so a test that calls open goes on
    // after a failed open.
    void open(const std::string& name) {
        ASSERT_TRUE(plugin_.open(std::string(PLUGIN_DIR) + "/" + name + PLUGIN_SUFFIX))
            << plugin_.why();
    }
    // Sends one request and returns the answer; the standard output of the
    // call goes to *printed.
    std::string send(const std::string& text, std::string* printed = nullptr) {
        // The capture starts before the request, so everything the plug-in prints during the call
        // is collected.
        testsupport::StdoutCapture capture;
        std::string answer;
        // This is EXPECT rather than ASSERT, so a failed request still returns whatever answer
        // there is, possibly empty.
        EXPECT_TRUE(plugin_.request(text, &answer));
        std::string out = capture.take();
        if (printed != nullptr) *printed = out;
        return answer;
    }
    host::LibraryClient plugin_;
};

TEST_F(PluginFrame, LoadAndUnloadCallTheHooksAndReturnOne) {
    open("echo_plugin_traced");
    testsupport::StdoutCapture capture;
    EXPECT_EQ(plugin_.load("C:\\ghost\\"), 1);
    EXPECT_EQ(plugin_.unload(), 1);
    EXPECT_EQ(capture.take(), "echo loaded from [C:\\ghost\\]\necho unloaded\n");
}

// Standard-library exceptions that a plug-in's hooks raise stop at the
// exports, and the plug-in goes on answering.
TEST_F(PluginFrame, NoExceptionCrossesTheExports) {
    open("echo_plugin_quiet");
    testsupport::StdoutCapture capture;
    // load("raise") throws bad_alloc inside the hook, and the export reports 0 instead of letting
    // the exception out.
    EXPECT_EQ(plugin_.load("raise"), 0);
    // A 500 answer to EXECUTE has no Result line, because Result is empty, and no Value lines,
    // because there are none, so only the Charset line follows.
    const std::string failure = "SAORI/1.0 500 Internal Server Error\r\nCharset: Shift_JIS\r\n\r\n";
    for (const char* exception : {"bad_alloc", "length_error"}) {
        SCOPED_TRACE(exception);
        std::string answer;
        ASSERT_TRUE(plugin_.request(std::string("EXECUTE SAORI/1.0\r\nArgument0: raise\r\n") +
                                        "Argument1: " + exception + "\r\n\r\n",
                                    &answer));
        EXPECT_EQ(answer, failure);
    }
    std::string answer;
    // After the exceptions, an ordinary echo request still gets a full 200 answer.
    ASSERT_TRUE(
        plugin_.request("EXECUTE SAORI/1.0\r\nArgument0: echo\r\nArgument1: r\r\n\r\n", &answer));
    EXPECT_EQ(answer, "SAORI/1.0 200 OK\r\nResult: r\r\nCharset: Shift_JIS\r\n\r\n");
    EXPECT_EQ(plugin_.unload(), 1);
    // "raise at unload" sets the flag, so the next unload throws inside the hook and the export
    // returns 0.
    EXPECT_EQ(plugin_.load("raise at unload"), 1);
    EXPECT_EQ(plugin_.unload(), 0);
}

TEST_F(PluginFrame, GetVersionIsAnsweredByTheFrameAlone) {
    open("echo_plugin_traced");
    std::string printed;
    const std::string answer =
        send("GET Version SAORI/1.0\r\nSender: host\r\nArgument0: echo\r\n\r\n", &printed);
    // The executor is never called: the printed output has no "echo executes" line even though
    // Argument0 is echo. dump does not print Sender.
    EXPECT_EQ(answer, "SAORI/1.0 200 OK\r\nCharset: Shift_JIS\r\n\r\n");
    // The traced build prints dump, then encode's own line, then "outputdata:" with the answer and
    // a newline.
    EXPECT_EQ(printed,
              "command_code\t:1\ncommand_version\t:10\nSecurityLevel\t:\nCharset\t\t:\n"
              "Argument0\t:echo\n"
              "Saori_data::encode\n"
              "outputdata:\n" +
                  answer + "\n");
}

TEST_F(PluginFrame, ExecuteReachesTheExecutorWithTrace) {
    open("echo_plugin_traced");
    std::string printed;
    const std::string answer = send(
        "EXECUTE SAORI/1.0\r\nCharset: Shift_JIS\r\nSecurityLevel: Local\r\n"
        "Argument0: echo\r\nArgument1: result\r\nArgument2: v0\r\nArgument3: \r\n"
        "Argument4: \"v 2\"\r\n\r\n",
        &printed);
    const std::string expected =
        "SAORI/1.0 200 OK\r\nResult: result\r\nValue0: v0\r\nValue1: \r\nValue2: v 2\r\n"
        "Charset: Shift_JIS\r\n\r\n";
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(printed,
              "command_code\t:2\ncommand_version\t:10\nSecurityLevel\t:Local\n"
              "Charset\t\t:Shift_JIS\n"
              "Argument0\t:echo\nArgument1\t:result\nArgument2\t:v0\nArgument3\t:\n"
              "Argument4\t:v 2\n"
              "echo executes echo\n"
              "Saori_data::encode\n"
              "outputdata:\n" +
                  expected + "\n");
}

TEST_F(PluginFrame, WithoutTraceTheRoadPrintsOnlyDumpAndEncode) {
    open("echo_plugin_quiet");
    std::string printed;
    // The request has no closing empty line. Argument1 "204" is read as status 204, so the answer
    // has no Result line. The quiet build prints no "outputdata:" line.
    const std::string answer =
        send("EXECUTE SAORI/1.0\r\nArgument0: status\r\nArgument1: 204\r\n", &printed);
    EXPECT_EQ(answer, "SAORI/1.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n");
    EXPECT_EQ(printed,
              "command_code\t:2\ncommand_version\t:10\nSecurityLevel\t:\nCharset\t\t:\n"
              "Argument0\t:status\nArgument1\t:204\n"
              "echo executes status\n"
              "Saori_data::encode\n");
}

TEST_F(PluginFrame, UnderscoreExportsAreTheSameEntries) {
    host::LibraryClient underscored;
    // The underscored exports answer a request even before any load.
    ASSERT_TRUE(underscored.open_underscored(std::string(PLUGIN_DIR) + "/echo_plugin_quiet" +
                                             PLUGIN_SUFFIX))
        << underscored.why();
    testsupport::StdoutCapture capture;
    std::string answer;
    ASSERT_TRUE(underscored.request("GET Version SAORI/1.0\r\n", &answer));
    EXPECT_EQ(answer, "SAORI/1.0 200 OK\r\nCharset: Shift_JIS\r\n\r\n");
    EXPECT_EQ(underscored.load(""), 1);
    EXPECT_EQ(underscored.unload(), 1);
}

struct BadRequest {
    const char* label;
    // The label names the case in failure output and, through the generator below, in the test
    // names.
    friend void PrintTo(const BadRequest& c, std::ostream* os) { *os << c.label; }
    std::string text;
    std::string answer;
};

class PluginFrameBadInput : public PluginFrame, public testing::WithParamInterface<BadRequest> {};

TEST_P(PluginFrameBadInput, IsAnsweredWellFormed) {
    open("echo_plugin_quiet");
    EXPECT_EQ(send(GetParam().text), GetParam().answer);
}

// An unknown command keeps the version from the protocol word, so it is answered "SAORI/1.0 400".
// An empty text or a ten-character protocol word leaves the version at 0, so it is answered
// "SAORI/0.0 400". Status 7 has no text, so that answer stops at "SAORI/1.0". "ec\0ho" is not
// "echo", so the executor answers 400. Empty lines between headers are skipped, and a quote that
// is never closed stays within its own line.
INSTANTIATE_TEST_SUITE_P(
    Table, PluginFrameBadInput,
    testing::Values(
        BadRequest{"empty", "", "SAORI/0.0 400 Bad Request\r\nCharset: Shift_JIS\r\n\r\n"},
        BadRequest{"malformed_request_line", "HELLO SAORI/1.0\r\nArgument0: echo\r\n",
                   "SAORI/1.0 400 Bad Request\r\nCharset: Shift_JIS\r\n\r\n"},
        BadRequest{"wrong_protocol_length", "EXECUTE SAORI/1.00\r\nArgument0: echo\r\n",
                   "SAORI/0.0 400 Bad Request\r\nCharset: Shift_JIS\r\n\r\n"},
        BadRequest{"unknown_command", "EXECUTE SAORI/1.0\r\nArgument0: nothing\r\n",
                   "SAORI/1.0 400 Bad Request\r\nCharset: Shift_JIS\r\n\r\n"},
        BadRequest{"status_without_text",
                   "EXECUTE SAORI/1.0\r\nArgument0: status\r\nArgument1: 7\r\n", "SAORI/1.0"},
        BadRequest{"nul_bytes", testsupport::bytes("EXECUTE SAORI/1.0\r\nArgument0: ec\0ho\r\n"),
                   "SAORI/1.0 400 Bad Request\r\nCharset: Shift_JIS\r\n\r\n"},
        BadRequest{"headers_after_empty_line",
                   "EXECUTE SAORI/1.0\r\n\r\n\r\nArgument0: echo\r\nArgument1: r\r\n",
                   "SAORI/1.0 200 OK\r\nResult: r\r\nCharset: Shift_JIS\r\n\r\n"},
        BadRequest{"stray_quote_does_not_swallow_lines",
                   "EXECUTE SAORI/1.0\r\nSender: \"open\r\nArgument0: echo\r\nArgument1: r\r\n",
                   "SAORI/1.0 200 OK\r\nResult: r\r\nCharset: Shift_JIS\r\n\r\n"}),
    [](const testing::TestParamInfo<BadRequest>& info) { return std::string(info.param.label); });

using RawRequest = platform::memory_handle(PLATFORM_CDECL*)(platform::memory_handle,
                                                            platform::boundary_length*);

TEST_F(PluginFrame, NullBlockNullLengthAndNegativeLength) {
    platform::library_handle library =
        platform::library_open(std::string(PLUGIN_DIR) + "/echo_plugin_quiet" + PLUGIN_SUFFIX);
    ASSERT_NE(library, nullptr);
    auto raw = reinterpret_cast<RawRequest>(platform::library_symbol(library, "request"));
    ASSERT_NE(raw, nullptr);
    const std::string bad = "SAORI/0.0 400 Bad Request\r\nCharset: Shift_JIS\r\n\r\n";
    testsupport::StdoutCapture capture;

    // With a null block, the export still gives the 400 answer of an empty request and writes that
    // answer's size back through length, replacing the 25.
    platform::boundary_length length = 25;
    platform::memory_handle answer = raw(nullptr, &length);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(answer), static_cast<std::size_t>(length)), bad);
    platform::block_free(answer);

    // With a null length pointer, an answer is still returned even though its size cannot be
    // reported.
    answer = raw(platform::make_block("EXECUTE SAORI/1.0\r\n"), nullptr);
    ASSERT_NE(answer, nullptr);
    platform::block_free(answer);

    // A negative length is answered like an empty request: length comes back as the size of the
    // 400 answer.
    length = -3;
    answer = raw(platform::make_block("EXECUTE SAORI/1.0\r\n"), &length);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(length, static_cast<platform::boundary_length>(bad.size()));
    // Each returned block belongs to the caller, who frees it with block_free.
    platform::block_free(answer);
    // The text the calls printed is taken and dropped, so it does not reach the test log.
    capture.take();
    platform::library_close(library);
}

}  // namespace
