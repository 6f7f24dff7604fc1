/*
 * Checks Saori_data, which reads a SAORI request into fields and writes the answer text, and also
 * checks kit::to_long. parse reads the request line first and reads the header lines only when
 * that line is valid; it fills Command, command_code, command_version, the named headers and the
 * Argument list. The encode tests instead set the command, status, result and values directly and
 * compare the whole answer. parse, dump and encode print to stdout, so those tests capture it.
 */
#include "kit/saori_data.h"

#include <gtest/gtest.h>

#include "kit/number.h"
#include "testing/test_support.h"

namespace {

using kit::Saori_data;

// This is what parse prints for a header line it does not recognise; the header test expects it
// exactly twice for its request.
const char kUnknownHeader[] =
    "\x96\xa2\x92\x6d\x82\xcc\x83\x77\x83\x62\x83\x5f\x82\xc5\x82\xa0\x82\xe9\x81\x42\n";  // 未知のヘッダである。

// One request-line case: the text, then what parse should return and leave in command_code,
// command_version and Command.
struct RequestLineCase {
    const char* label;
    friend void PrintTo(const RequestLineCase& c, std::ostream* os) { *os << c.label; }
    std::string text;
    int result;
    int code;
    int version;
    std::string command;
};

class RequestLine : public testing::TestWithParam<RequestLineCase> {};

TEST_P(RequestLine, SetsCommandAndVersion) {
    const RequestLineCase& c = GetParam();
    Saori_data data;
    // An Argument0 header follows the request line, so the last check shows whether headers were
    // read.
    EXPECT_EQ(data.parse(c.text + "\r\nArgument0: x\r\n"), c.result);
    EXPECT_EQ(data.command_code, c.code);
    EXPECT_EQ(data.command_version, c.version);
    EXPECT_EQ(data.Command, c.command);
    // Headers are read only after a valid request line.
    EXPECT_EQ(data.get_argument(0), c.result ? "x" : "");
}

// Command and command_code are kept even when the protocol is rejected, as no_protocol shows.
// command_version comes from the two digits of a nine-byte SAORI/x.y token, is 0 when they are not
// digits, and is read even for an unknown command. Words split only at blanks, so a tab leaves one
// unknown word.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestLine,
    testing::Values(
        RequestLineCase{"get_version", "GET Version SAORI/1.0", 1, 1, 10, "GET Version"},
        RequestLineCase{"execute", "EXECUTE SAORI/1.0", 1, 2, 10, "EXECUTE"},
        RequestLineCase{"other_version", "EXECUTE SAORI/2.5 trailing", 1, 2, 25, "EXECUTE"},
        RequestLineCase{"ten_byte_protocol", "EXECUTE SAORI/1.00", 0, 2, 0, "EXECUTE"},
        RequestLineCase{"no_protocol", "EXECUTE", 0, 2, 0, "EXECUTE"},
        RequestLineCase{"get_other", "GET Foo SAORI/1.0", 0, 0, 10, ""},
        RequestLineCase{"lower_case", "execute SAORI/1.0", 0, 0, 10, ""},
        RequestLineCase{"tab_does_not_separate", "EXECUTE\tSAORI/1.0", 0, 0, 0, ""},
        RequestLineCase{"empty", "", 0, 0, 0, ""},
        RequestLineCase{"no_digits", "EXECUTE SAORI/x.y", 1, 2, 0, "EXECUTE"}),
    [](const testing::TestParamInfo<RequestLineCase>& info) {
        // gtest needs these names to be unique and made of letters, digits and underscores, which
        // the labels are.
        return std::string(info.param.label);
    });

TEST(SaoriParse, HeadersArgumentsAndUnknownNames) {
    Saori_data data;
    testsupport::StdoutCapture capture;
    // The name before the colon loses its trailing blank, and the quoted value keeps its colon and
    // reads its two backslashes as one. The later Argument2 wins, and an empty line does not end
    // the headers. A bare Argument is index 0, while indexes -1 and 99999999 store nothing.
    data.parse(
        "EXECUTE SAORI/1.0\r\n"
        "SecurityLevel : Local\r\n"
        "Charset: Shift_JIS\r\n"
        "Sender: ghost\r\n"
        "Argument2: x\r\n"
        "Argument1: \"quoted: \\\\x\"\r\n"
        "Argument2: later\r\n"
        "X-Unknown: y\r\n"
        "\r\n"
        "Argument3: after empty line\r\n"
        "no colon here\r\n"
        "Argument: zero\r\n"
        "Argument-1: negative\r\n"
        "Argument99999999: huge\r\n");
    EXPECT_EQ(capture.take(), std::string(kUnknownHeader) + kUnknownHeader);
    EXPECT_EQ(data.SecurityLevel, "Local");
    EXPECT_EQ(data.Charset, "Shift_JIS");
    EXPECT_EQ(data.Sender, "ghost");
    EXPECT_EQ(data.Argument,
              (std::vector<std::string>{"zero", "quoted: \\x", "later", "after empty line"}));
    EXPECT_EQ(data.get_argument(4), "");
    EXPECT_EQ(data.get_argument(4000000000u), "");
}

TEST(SaoriParse, GapsInArgumentsHoldEmptyStrings) {
    Saori_data data;
    // Argument2 alone leaves indexes 0 and 1 as empty strings; a bare LF ends the request line,
    // and the last header needs no line end.
    data.parse("EXECUTE SAORI/1.0\nArgument2: x");
    EXPECT_EQ(data.Argument, (std::vector<std::string>{"", "", "x"}));
}

// One header line given as its line token, in which an escape may have made
// a line end: the value ends there, as it does in a request.
TEST(SaoriParse, HeaderLineValueEndsAtItsFirstLineEnd) {
    Saori_data data;
    EXPECT_EQ(data.parse_header("Argument0: a\nb"), 1);
    // A CR ends Sender's value the same way, and the blank before it is trimmed, leaving s.
    EXPECT_EQ(data.parse_header("Sender: s \rt"), 1);
    EXPECT_EQ(data.Argument, (std::vector<std::string>{"a"}));
    EXPECT_EQ(data.Sender, "s");
}

// Indexes run from 0 to 65535: -1, 65536 and a negative Value index store nothing, while 65535
// grows Argument to 65536 entries.
TEST(SaoriParse, ArgumentNumberOutOfRangeStoresNothing) {
    Saori_data data;
    data.set_argument("a", -1);
    data.set_argument("b", 65536);
    data.set_value("c", -7);
    EXPECT_TRUE(data.Argument.empty());
    EXPECT_TRUE(data.Value.empty());
    data.set_argument("d", 65535);
    EXPECT_EQ(data.Argument.size(), 65536u);
}

TEST(SaoriDump, PrintsRequestFields) {
    Saori_data data;
    data.parse("EXECUTE SAORI/1.0\r\nSecurityLevel: Local\r\nSender: s\r\nArgument1: b\r\n");
    testsupport::StdoutCapture capture;
    // Sender was parsed but is not printed; every Argument slot up to the highest set one is
    // listed, empty or not.
    data.dump();
    EXPECT_EQ(capture.take(),
              "command_code\t:2\n"
              "command_version\t:10\n"
              "SecurityLevel\t:Local\n"
              "Charset\t\t:\n"
              "Argument0\t:\n"
              "Argument1\t:b\n");
}

struct EncodeCase {
    const char* label;
    friend void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.label; }
    int command;
    int version;
    int status;
    std::string result;
    std::vector<std::string> values;
    std::string answer;
    int returned;
};

class SaoriEncode : public testing::TestWithParam<EncodeCase> {};

TEST_P(SaoriEncode, WritesTheAnswerText) {
    const EncodeCase& c = GetParam();
    Saori_data data;
    data.command_code = c.command;
    data.command_version = c.version;
    data.set_status(c.status);
    data.set_result(c.result);
    for (std::size_t i = 0; i < c.values.size(); ++i)
        data.set_value(c.values[i], static_cast<int>(i));
    std::string out = "old";
    testsupport::StdoutCapture capture;
    EXPECT_EQ(data.encode(out), c.returned);
    EXPECT_EQ(capture.take(), "Saori_data::encode\n");
    EXPECT_EQ(out, c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaoriEncode,
    testing::Values(
        EncodeCase{"get_version",
                   1,
                   10,
                   200,
                   "ignored",
                   {"v"},
                   "SAORI/1.0 200 OK\r\nCharset: Shift_JIS\r\n\r\n",
                   1},
        EncodeCase{"execute_result_values",
                   2,
                   10,
                   200,
                   "r",
                   {"a", "", "c"},
                   "SAORI/1.0 200 OK\r\nResult: r\r\nValue0: a\r\nValue1: \r\nValue2: c\r\n"
                   "Charset: Shift_JIS\r\n\r\n",
                   1},
        EncodeCase{"execute_no_result",
                   2,
                   10,
                   200,
                   "",
                   {"a"},
                   "SAORI/1.0 200 OK\r\nValue0: a\r\nCharset: Shift_JIS\r\n\r\n",
                   1},
        EncodeCase{"execute_204",
                   2,
                   10,
                   204,
                   "r",
                   {"a"},
                   "SAORI/1.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n",
                   1},
        EncodeCase{"execute_400",
                   2,
                   10,
                   400,
                   "r",
                   {},
                   "SAORI/1.0 400 Bad Request\r\nResult: r\r\nCharset: Shift_JIS\r\n\r\n",
                   1},
        EncodeCase{"communicate",
                   2,
                   10,
                   310,
                   "",
                   {},
                   "SAORI/1.0 310 Communicate\r\nCharset: Shift_JIS\r\n\r\n",
                   1},
        EncodeCase{"server_error",
                   2,
                   0,
                   500,
                   "",
                   {},
                   "SAORI/0.0 500 Internal Server Error\r\nCharset: Shift_JIS\r\n\r\n",
                   1},
        EncodeCase{"status_without_text", 2, 10, 201, "r", {"a"}, "SAORI/1.0", 0},
        EncodeCase{"unknown_request",
                   0,
                   0,
                   400,
                   "",
                   {},
                   "SAORI/0.0 400 Bad Request\r\nCharset: Shift_JIS\r\n\r\n",
                   1}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.label); });

// Leading whitespace is skipped, then one sign and the digits up to the first non-digit are read,
// and 0 comes back when there are none. Values past the 32-bit range stop at 2147483647 or
// -2147483648, however many digits follow.
TEST(Number, AtolSemanticsWithDefinedOverflow) {
    EXPECT_EQ(kit::to_long(""), 0);
    EXPECT_EQ(kit::to_long("  \t\n42abc"), 42);
    EXPECT_EQ(kit::to_long("-17"), -17);
    EXPECT_EQ(kit::to_long("+8"), 8);
    EXPECT_EQ(kit::to_long("- 8"), 0);
    EXPECT_EQ(kit::to_long("x9"), 0);
    EXPECT_EQ(kit::to_long("2147483647"), 2147483647);
    EXPECT_EQ(kit::to_long("2147483648"), 2147483647);
    EXPECT_EQ(kit::to_long("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(kit::to_long("-99999999999999999999999"), -2147483647 - 1);
    EXPECT_EQ(kit::to_long(std::string(5000, '9')), 2147483647);
}

}  // namespace
