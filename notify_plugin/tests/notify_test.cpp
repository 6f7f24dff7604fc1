// The notify plug-in end to end: the real tavrish library, loaded and called
// through its exports as a SAORI caller does, against a loopback stand-in of
// an SSTP listener.  A wait too long for a test is shortened by calling the
// sender directly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/library_client.h"
#include "kit/tokenizer.h"
#include "notify_plugin/sstp_sender.h"
#include "notify_plugin/tests/sstp_listener.h"
#include "platform/platform.h"
#include "testing/test_support.h"

namespace {

using notifytest::SstpListener;

const char kConnectFailed[] =
    "\x83\x54\x81\x5b\x83\x6f\x81\x5b\x83\x5c\x83\x50\x83\x62\x83\x67\x82\xc9\x90\xda\x91\xb1"
    "\x8e\xb8\x94\x73\n";  // サーバーソケットに接続失敗

const char kFixedTestMessage[] =
    "NOTIFY SSTP/1.0\r\nSender: \x8e\xc0\x8c\xb1\r\nEvent: OnFirstBoot\r\n"  // Sender: 実験
    "Charset: Shift_JIS\r\n\r\n";

// An SSTP message whose Shift_JIS characters end in 0x5C, with script
// backslashes and quotes: all of it must arrive byte for byte.  It ends
// without the empty line, as a header value cannot end in a line end.
const char kSstpText[] =
    "SEND SSTP/1.1\r\nSender: \x95\x5c\x8e\xa6\r\n"  // Sender: 表示
    "Script: \\h\\s[0]\x83\x5c\"q\"\\e\r\n"          // Script: \h\s[0]ソ"q"\e
    "Charset: Shift_JIS";

const char kReply[] = "SSTP/1.0 200 OK\r\n\r\n";

const std::string kAnswer200 = "SAORI/1.0 200 OK\r\nCharset: Shift_JIS\r\n\r\n";
const std::string kAnswer400 = "SAORI/1.0 400 Bad Request\r\nCharset: Shift_JIS\r\n\r\n";
const std::string kAnswer500 = "SAORI/1.0 500 Internal Server Error\r\nCharset: Shift_JIS\r\n\r\n";

// A header value that a SAORI plug-in reads back as exactly `text`.  The
// plug-in reads a header line as a token and then its value as a token
// again, and each reading removes one level of quotes and escapes; line ends
// survive only inside quotes of the second level.  So the text is quoted
// twice: the inner level escapes quotes and backslashes and keeps line ends
// as they are, the outer level escapes everything.  (A backslash followed by
// 'n' or 'r' does not survive; the texts here have none.)
std::string header_value(const std::string& text) {
    std::string inner = "\"";
    kit::TextSource source(text);
    std::string c;
    while (kit::take_char(c, source) != 0) {
        if (c == "\"" || c == "\\") inner += '\\';
        inner += c;
    }
    inner += '"';
    return '"' + kit::escape_text(inner) + '"';
}

// What the plug-in printed and answered for one request.
struct Outcome {
    std::string answer;
    std::string printed;
};

class Tavrish : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform::net_startup());
        net_started_ = true;
        ASSERT_TRUE(plugin_.open(std::string(PLUGIN_DIR) + "/tavrish" + PLUGIN_SUFFIX))
            << plugin_.why();
    }
    void TearDown() override {
        if (net_started_) platform::net_cleanup();
    }

    // Sends an EXECUTE with the arguments, each quoted so that the plug-in
    // reads back exactly its bytes.
    Outcome execute(const std::vector<std::string>& arguments) {
        std::string text = "EXECUTE SAORI/1.0\r\nCharset: Shift_JIS\r\n";
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            text += "Argument" + std::to_string(i) + ": " + header_value(arguments[i]) + "\r\n";
        }
        text += "\r\n";
        Outcome outcome;
        testsupport::StdoutCapture capture;
        EXPECT_TRUE(plugin_.request(text, &outcome.answer));
        outcome.printed = capture.take();
        return outcome;
    }

    // What a request with these arguments prints: the frame's dump, then
    // what the executor printed, then the encoder's trace.
    static std::string printed_for(const std::vector<std::string>& arguments,
                                   const std::string& executor_output) {
        std::string out =
            "command_code\t:2\ncommand_version\t:10\nSecurityLevel\t:\nCharset\t\t:Shift_JIS\n";
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            out += "Argument" + std::to_string(i) + "\t:" + arguments[i] + "\n";
        }
        return out + executor_output + "Saori_data::encode\n";
    }

    host::LibraryClient plugin_;
    bool net_started_ = false;
};

TEST_F(Tavrish, LoadAndUnloadReturnOneAndPrintNothing) {
    testsupport::StdoutCapture capture;
    EXPECT_EQ(plugin_.load("C:\\ghost\\"), 1);
    EXPECT_EQ(plugin_.unload(), 1);
    EXPECT_EQ(capture.take(), "");
}

TEST_F(Tavrish, TestModeSendsTheFixedMessageToPort9801) {
    SstpListener listener(9801);
    if (!listener.listening()) GTEST_SKIP() << "port 9801 is taken on this machine";
    const std::string fixed = testsupport::bytes(kFixedTestMessage);
    ASSERT_EQ(fixed.size(), 73u);
    listener.serve(SstpListener::Mode::ReplyAndClose, fixed.size(), kReply);

    const Outcome outcome = execute({"test"});
    EXPECT_EQ(outcome.answer, kAnswer200);
    EXPECT_EQ(outcome.printed,
              printed_for({"test"}, std::string(kReply) + "ret: 200: exec_ret: 0\n"));
    EXPECT_EQ(listener.received(), fixed);
}

struct SendCase {
    const char* label;
    friend void PrintTo(const SendCase& c, std::ostream* os) { *os << c.label; }
    std::string mode;
    long port_offset;         // added to the listener's port in Argument1
    std::string port_suffix;  // appended to Argument1
    SstpListener::Mode listener;
    std::string reply;    // what the listener answers
    std::string printed;  // the part of the reply that is printed
};

class TavrishSends : public Tavrish, public testing::WithParamInterface<SendCase> {};

// A listener that holds the connection open past the reply wait must not
// hold the caller: the sender gives up, hangs up, and the text, which went
// out whole, counts as sent.
TEST_P(TavrishSends, Argument2ArrivesUnchangedAndTheReplysLastPieceIsPrinted) {
    const SendCase& c = GetParam();
    SstpListener listener;
    ASSERT_TRUE(listener.listening());
    const std::string text = testsupport::bytes(kSstpText);
    listener.serve(c.listener, text.size(), c.reply);

    const std::vector<std::string> arguments = {
        c.mode, std::to_string(listener.port() + c.port_offset) + c.port_suffix, text};
    const Outcome outcome = execute(arguments);
    EXPECT_EQ(outcome.answer, kAnswer200);
    EXPECT_EQ(outcome.printed, printed_for(arguments, c.printed + "ret: 200: exec_ret: 0\n"));
    EXPECT_EQ(listener.received(), text);
    if (c.listener != SstpListener::Mode::ReplyAndClose) {
        EXPECT_TRUE(listener.sender_hung_up());
    }
}

const std::string kLongReply =
    std::string(200, 'a') + std::string(200, 'b') + "SSTP/1.0 200 OK\r\n";

using Listen = SstpListener::Mode;

INSTANTIATE_TEST_SUITE_P(
    Table, TavrishSends,
    testing::Values(
        SendCase{"basic", "basic", 0, "", Listen::ReplyAndClose, kReply, kReply},
        SendCase{"advanced_is_the_same", "advanced", 0, "", Listen::ReplyAndClose, kReply, kReply},
        SendCase{"port_with_trailing_letters", "basic", 0, "abc", Listen::ReplyAndClose, kReply,
                 kReply},
        SendCase{"port_above_65535_keeps_low_16_bits", "basic", 65536, "", Listen::ReplyAndClose,
                 kReply, kReply},
        SendCase{"listener_closes_without_reply", "basic", 0, "", Listen::ReplyAndClose, "", ""},
        SendCase{"reply_longer_than_a_piece_prints_the_last", "advanced", 0, "",
                 Listen::ReplyAndClose, kLongReply, "SSTP/1.0 200 OK\r\n"},
        SendCase{"listener_silent_and_never_closes", "basic", 0, "", Listen::ReplyAndHoldOpen, "",
                 ""},
        SendCase{"listener_replies_and_never_closes", "basic", 0, "", Listen::ReplyAndHoldOpen,
                 kReply, kReply},
        SendCase{"listener_trickles_forever", "basic", 0, "", Listen::Trickle, "", "."}));

TEST_F(Tavrish, TextLargerThanOneSendCallArrivesWhole) {
    std::string text;
    for (std::size_t i = 0; text.size() < 1024 * 1024 + 3; ++i) {
        text += "line " + std::to_string(i) + " of a long message\r\n";
    }
    text += "end";
    SstpListener listener;
    ASSERT_TRUE(listener.listening());
    listener.serve(SstpListener::Mode::ReplyAndClose, text.size(), kReply);

    const std::vector<std::string> arguments = {"basic", std::to_string(listener.port()), text};
    const Outcome outcome = execute(arguments);
    EXPECT_EQ(outcome.answer, kAnswer200);
    EXPECT_TRUE(outcome.printed ==
                printed_for(arguments, std::string(kReply) + "ret: 200: exec_ret: 0\n"));
    const std::string received = listener.received();
    EXPECT_EQ(received.size(), text.size());
    EXPECT_TRUE(received == text) << "the text arrived changed";
}

TEST_F(Tavrish, ListenerThatHangsUpEarlyFailsTheSendWithoutKillingTheProcess) {
    // Large enough that the sender is still writing when the listener has
    // gone.
    const std::string text(4 * 1024 * 1024, 'x');
    SstpListener listener;
    ASSERT_TRUE(listener.listening());
    listener.serve(SstpListener::Mode::HangUpEarly, 0);

    const std::vector<std::string> arguments = {"basic", std::to_string(listener.port()), text};
    const Outcome outcome = execute(arguments);
    EXPECT_EQ(outcome.answer, kAnswer500);
    EXPECT_EQ(outcome.printed, printed_for(arguments, "Send Error\nret: 500: exec_ret: 0\n"));
}

struct SendWaitCase {
    const char* label;
    friend void PrintTo(const SendWaitCase& c, std::ostream* os) { *os << c.label; }
    SstpListener::Mode listener;
};

class TavrishSendWait : public Tavrish, public testing::WithParamInterface<SendWaitCase> {};

// The send wait is one deadline for the whole text: neither a listener that
// takes nothing nor one that keeps taking a little may hold the sender past
// it, and the send ends when it runs out, not later.  It is shortened here to
// one second so that the test is quick (SendLimits in place of tavrish's
// default of five).  The text is far more than the socket buffers hold.  The
// time is bounded loosely, at one and a half times the wait, so that a
// loaded machine does not fail the test; a wait that ends a second late
// does.
TEST_P(TavrishSendWait, SendFailsOnceTheWaitForTheWholeTextRunsOut) {
    SstpListener listener;
    ASSERT_TRUE(listener.listening());
    listener.serve(GetParam().listener, 0);
    notify::NotifyMessage message;
    message.port = listener.port();
    message.text.assign(64 * 1024 * 1024, 'x');
    notify::SendLimits limits;
    limits.send = std::chrono::seconds(1);
    testsupport::StdoutCapture capture;
    // Moved in, so that the time measured is the sender's, not that of a
    // copy of the text.
    const std::size_t size = message.text.size();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(notify::send_notify(std::move(message), limits), 0);
    const std::int64_t took_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - started)
                                     .count();
    EXPECT_EQ(capture.take(), "Send Error\n");
    EXPECT_GE(took_ms, limits.send.count());
    EXPECT_LT(took_ms, limits.send.count() * 3 / 2);
    EXPECT_LT(listener.received().size(), size);
    EXPECT_TRUE(listener.sender_hung_up());
}

// The slow listener's row pins a send wait that started again at each piece
// that went out: it let the listener keep the sender for as long as the whole
// text took.  The last row pins waits in whole seconds: the last wait for
// room, begun with a fifth of a second left, was rounded up to a second.
INSTANTIATE_TEST_SUITE_P(
    Table, TavrishSendWait,
    testing::Values(SendWaitCase{"listener_never_reads", Listen::NeverRead},
                    SendWaitCase{"slow_listener_held_the_sender_past_the_wait", Listen::ReadSlowly},
                    SendWaitCase{"last_wait_rounded_up_to_a_second_held_the_sender_past_the_wait",
                                 Listen::StopReadingNearTheEnd}));

TEST_F(Tavrish, NobodyListeningAnswers500) {
    std::uint16_t port = 0;
    {
        SstpListener closed;
        ASSERT_TRUE(closed.listening());
        port = closed.port();
    }
    const std::vector<std::string> arguments = {"basic", std::to_string(port), "NOTIFY"};
    const Outcome outcome = execute(arguments);
    EXPECT_EQ(outcome.answer, kAnswer500);
    EXPECT_EQ(outcome.printed,
              printed_for(arguments, std::string(kConnectFailed) + "ret: 500: exec_ret: 0\n"));
}

struct RefusedCase {
    const char* label;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.label; }
    std::vector<std::string> arguments;  // "{port}" stands for the listener's port
    int status;
};

class TavrishRefuses : public Tavrish, public testing::WithParamInterface<RefusedCase> {};

TEST_P(TavrishRefuses, AnswersWithoutSendingAnything) {
    const RefusedCase& c = GetParam();
    SstpListener listener;
    ASSERT_TRUE(listener.listening());
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
        if (argument == "{port}") argument = std::to_string(listener.port());
    }
    const Outcome outcome = execute(arguments);
    EXPECT_EQ(outcome.answer, c.status == 400 ? kAnswer400 : kAnswer500);
    EXPECT_EQ(outcome.printed,
              printed_for(arguments, "ret: " + std::to_string(c.status) + ": exec_ret: 0\n"));
    EXPECT_FALSE(listener.has_pending_connection());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TavrishRefuses,
    testing::Values(RefusedCase{"no_arguments", {}, 500},
                    RefusedCase{"empty_mode", {"", "{port}", "text"}, 500},
                    RefusedCase{"mode_in_capitals", {"BASIC", "{port}", "text"}, 400},
                    RefusedCase{"unknown_mode", {"notify", "{port}", "text"}, 400}));

}  // namespace
