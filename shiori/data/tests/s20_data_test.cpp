/*
 * Checks s20_data, the record that reads a SHIORI request text and writes an answer text, mostly
 * through parameterized tables. parse treats the first line as the request line, which sets the
 * command code, the Command text and the version, and only when that line succeeds does it pass
 * each later line to parse_header. parse then returns the result of the last header. parse_header
 * stores a value in the member named by kRequestHeaders or in the numbered reference list, and
 * prints a message for some bad lines. encode builds the status line, an optional value line
 * chosen by the answered request kind, and a Charset line. Tests capture stdout to check what is
 * printed.
 */
#include "shiori/data/s20_data.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "testing/test_support.h"

namespace {

using shiori::kRequestHeaders;
using shiori::RequestHeader;
using shiori::s20_data;

// The exact bytes parse_header prints for a header name it does not know, newline included; tests
// compare captured stdout against it byte for byte.
const char kUnknownHeader[] =
    "\x96\xa2\x92\x6d\x82\xcc\x83\x77\x83\x62\x83\x5f\x82\xc5\x82\xa0\x82\xe9\x81\x42\n";  // 未知のヘッダである。

// One request line and what parse must leave behind: code from get_command_code, the Command text,
// and the version as major times ten plus minor, so SHIORI/2.5 gives 25.
struct RequestLineCase {
    const char* label;
    // gtest prints a failing case by its label instead of dumping its fields.
    friend void PrintTo(const RequestLineCase& c, std::ostream* os) { *os << c.label; }
    std::string line;
    std::int32_t code;
    std::string command;
    std::int32_t version;
    // The return of parse: 1 when the request line parsed and the following ID header was read, 0
    // otherwise.
    int result;
};

class ParseRequestLine : public testing::TestWithParam<RequestLineCase> {};

// Every case is followed by an ID header, which is read only when the
// request line parsed.
TEST_P(ParseRequestLine, GivesKindVersionAndResult) {
    const RequestLineCase& c = GetParam();
    s20_data request;
    testsupport::StdoutCapture capture;
    // The trailing ID header makes a failed request line visible as an empty ID.
    EXPECT_EQ(request.parse(c.line + "\r\nID: OnBoot\r\n\r\n"), c.result);
    // No request line, good or bad, prints anything.
    EXPECT_EQ(capture.take(), "");
    // On failure the code and command may already be set from the words taken before parsing
    // stopped, as the table shows.
    EXPECT_EQ(request.get_command_code(), c.code);
    EXPECT_EQ(request.Command, c.command);
    EXPECT_EQ(request.get_command_version(), c.version);
    EXPECT_EQ(request.get_id(), c.result == 1 ? "OnBoot" : "");
}

// Digits after SHIORI/ are not checked, so x.y succeeds with version 0. A protocol word longer
// than ten bytes fails, and so does a second word outside the known set, which is then taken as
// the protocol word. A lowercase verb leaves the code at initial_code. A protocol word alone sets
// the version to 30 but still fails.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseRequestLine,
    testing::Values(
        RequestLineCase{"shiori3", "GET SHIORI/3.0", 2, "GET", 30, 1},
        RequestLineCase{"get_version", "GET Version SHIORI/2.5", 3, "GET Version", 25, 1},
        RequestLineCase{"get_sentence", "GET Sentence SHIORI/2.2", 4, "GET Sentence", 22, 1},
        RequestLineCase{"get_word", "GET Word SHIORI/2.0", 5, "GET Word", 20, 1},
        RequestLineCase{"get_status", "GET Status SHIORI/2.0", 6, "GET Status", 20, 1},
        RequestLineCase{"get_string", "GET String SHIORI/2.5", 7, "GET String", 25, 1},
        RequestLineCase{"notify_other_ghost", "NOTIFY OtherGhostName SHIORI/2.3", 9,
                        "NOTIFY OtherGhostName", 23, 1},
        RequestLineCase{"notify", "NOTIFY SHIORI/3.0", 1, "NOTIFY", 30, 1},
        RequestLineCase{"blanks_around_words", "  GET   Sentence  SHIORI/2.2  rest", 4,
                        "GET Sentence", 22, 1},
        RequestLineCase{"digits_not_checked", "GET SHIORI/x.y", 2, "GET", 0, 1},
        RequestLineCase{"notify_other_word_is_protocol", "NOTIFY OwnerGhostName SHIORI/2.0", 1,
                        "NOTIFY", 0, 0},
        RequestLineCase{"eleven_byte_protocol", "GET Version SHIORI/2.10", 3, "GET Version", 0, 0},
        RequestLineCase{"unknown_get_word_is_protocol", "GET Foo SHIORI/3.0", 2, "GET", 0, 0},
        RequestLineCase{"case_matters", "get Sentence SHIORI/2.2", s20_data::initial_code, "", 0,
                        0},
        RequestLineCase{"protocol_word_alone", "SHIORI/3.0", s20_data::initial_code, "", 30, 0},
        RequestLineCase{"empty_line", "", s20_data::initial_code, "", 0, 0}),
    [](const testing::TestParamInfo<RequestLineCase>& info) {
        // Labels become test names, so each must be unique and hold only letters, digits and
        // underscores.
        return std::string(info.param.label);
    });

// One header line for parse_header: field must end up holding value, every other table field must
// keep its old text, and printed is what stdout must receive.
struct HeaderCase {
    const char* label;
    friend void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.label; }
    std::string line;
    std::string s20_data::*field;  // null: no field may change
    std::string value;
    int result;
    // Empty when nothing may be printed.
    std::string printed;
};

class ParseHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(ParseHeader, StoresValueAndComplains) {
    const HeaderCase& c = GetParam();
    s20_data record;
    // Every table field starts as old, so an overwritten or cleared field is told apart from an
    // untouched one; entries with a null field have no member to preset.
    for (const RequestHeader& header : kRequestHeaders) {
        if (header.field != nullptr) record.*header.field = "old";
    }
    testsupport::StdoutCapture capture;
    EXPECT_EQ(record.parse_header(c.line), c.result);
    EXPECT_EQ(capture.take(), c.printed);
    for (const RequestHeader& header : kRequestHeaders) {
        if (header.field == nullptr) continue;
        // Pointers to members are compared, so only the case's own field may differ from old.
        EXPECT_EQ(record.*header.field, header.field == c.field ? c.value : "old") << header.name;
    }
    // No case here stores a numbered reference, so the list must stay empty.
    EXPECT_EQ(record.reference_count(), 0u);
}

// A known name without a colon prints error! but returns 1, while an unknown name returns 0 and
// prints kUnknownHeader. GhostEx returns 1 silently and changes no field. Surrounding quotes are
// removed, yet a colon or comma inside the value is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseHeader,
    testing::Values(
        HeaderCase{"sender", "Sender: x", &s20_data::Sender, "x", 1, ""},
        HeaderCase{"blank_before_colon", "Sender : x", &s20_data::Sender, "x", 1, ""},
        HeaderCase{"value_trimmed", "ID: \t spaced value \t", &s20_data::ID, "spaced value", 1, ""},
        HeaderCase{"value_keeps_colon_and_comma", "Sentence: a: b, c", &s20_data::Sentence,
                   "a: b, c", 1, ""},
        HeaderCase{"quotes_never_stored", "Event: \"On,Bo:ot\"x", &s20_data::Event, "On,Bo:otx", 1,
                   ""},
        HeaderCase{"empty_value_replaces", "Type:", &s20_data::Type, "", 1, ""},
        // A line token may hold a line end that an escape made: the value
        // still ends there.
        HeaderCase{"value_ends_at_lf", "Sender: a\nb", &s20_data::Sender, "a", 1, ""},
        HeaderCase{"value_ends_at_cr", "Sender: a \rb", &s20_data::Sender, "a", 1, ""},
        HeaderCase{"security_level", "SecurityLevel: local", &s20_data::SecurityLevel, "local", 1,
                   ""},
        HeaderCase{"ghost", "Ghost: g", &s20_data::Ghost, "g", 1, ""},
        HeaderCase{"charset", "Charset: Shift_JIS", &s20_data::Charset, "Shift_JIS", 1, ""},
        HeaderCase{"known_without_colon", "Charset,Shift_JIS", nullptr, "", 1, "error!\n"},
        // A blank does not end a header name: this is the name "Charset Shift_JIS".
        HeaderCase{"blank_is_part_of_name", "Charset Shift_JIS", nullptr, "", 0, kUnknownHeader},
        HeaderCase{"known_name_alone", "Ghost", nullptr, "", 1, "error!\n"},
        HeaderCase{"ghost_ex_dropped", "GhostEx: abc", nullptr, "", 1, ""},
        HeaderCase{"case_matters", "sender: x", nullptr, "", 0, kUnknownHeader},
        HeaderCase{"unknown", "X-Foo: 1", nullptr, "", 0, kUnknownHeader},
        HeaderCase{"reference_without_colon", "Reference0 x", nullptr, "", 0, kUnknownHeader}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.label); });

// Taken from the parser's own table, so that a header added there is read
// here too: its value lands in its own field and in no other.
TEST(S20Parse, EveryKnownHeaderKeepsItsValueInItsOwnField) {
    // Each header gets a fresh record, so a value in any other field could only have come from
    // this one line.
    for (const RequestHeader& header : kRequestHeaders) {
        s20_data request;
        testsupport::StdoutCapture capture;
        EXPECT_EQ(request.parse("GET SHIORI/3.0\r\n" + std::string(header.name) + ": v\r\n\r\n"), 1)
            << header.name;
        EXPECT_EQ(capture.take(), "") << header.name;
        for (const RequestHeader& other : kRequestHeaders) {
            if (other.field == nullptr) continue;
            // Fields of a fresh record are empty, so every field but the header's own must still
            // be empty.
            EXPECT_EQ(request.*other.field, other.field == header.field ? "v" : "")
                << header.name << " read into " << other.name;
        }
    }
}

TEST(S20References, HeaderNumberGrowsListWithEmptyEntries) {
    s20_data record;
    // Reference3 makes the list four entries long, entries 0 to 2 empty.
    EXPECT_EQ(record.parse_header("Reference3: x"), 1);
    ASSERT_EQ(record.reference_count(), 4u);
    EXPECT_EQ(record.get_reference(0), "");
    EXPECT_EQ(record.get_reference(3), "x");
    // An index past the end reads as empty rather than failing.
    EXPECT_EQ(record.get_reference(10), "");
    // A name with no number writes entry 0.
    EXPECT_EQ(record.parse_header("Reference: a"), 1);
    EXPECT_EQ(record.parse_header("Referencex: b"), 1);  // no digits: entry 0
    EXPECT_EQ(record.get_reference(0), "b");
    // Blanks around the number and the quotes around the value are dropped, so c lands in entry 2.
    EXPECT_EQ(record.parse_header("Reference 2 : \"c\""), 1);
    EXPECT_EQ(record.get_reference(2), "c");
    // clear_reference returns 1 and empties the list.
    EXPECT_EQ(record.clear_reference(), 1);
    EXPECT_EQ(record.reference_count(), 0u);
}

TEST(S20References, NegativeOrHugeNumbersStoreNothing) {
    s20_data record;
    testsupport::StdoutCapture capture;
    // Numbers below 0 or above 65535, including ones that overflow 32 bits, return 1 with no
    // message and store nothing.
    for (const char* line : {"Reference-1: x", "Reference65536: x", "Reference99999999999: x",
                             "Reference-99999999999: x"}) {
        EXPECT_EQ(record.parse_header(line), 1) << line;
    }
    // The smallest 32-bit index, written this way to stay an int, is ignored too.
    record.set_reference("y", -2147483647 - 1);
    EXPECT_EQ(capture.take(), "");
    EXPECT_EQ(record.reference_count(), 0u);
    // 65535 is the largest index kept, giving 65536 entries.
    record.parse_header("Reference65535: last");
    EXPECT_EQ(record.reference_count(), 65536u);
    EXPECT_EQ(record.get_reference(65535), "last");
}

TEST(S20References, AWholeListReplacesTheReferencesUpToTheLastNumber) {
    s20_data record;
    // This entry at index 5 must not survive: set_references replaces the whole list.
    record.set_reference("old", 5);
    record.set_references({"a", "b"});
    ASSERT_EQ(record.reference_count(), 2u);
    EXPECT_EQ(record.get_reference(0), "a");
    EXPECT_EQ(record.get_reference(1), "b");
    // take_references hands the list over and leaves the record with none.
    EXPECT_EQ(record.take_references(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(record.reference_count(), 0u);
    // A list of 65538 entries keeps only indices 0 to 65535, so the count is 65536.
    std::vector<std::string> many(65538, "r");
    many[65535] = "last";
    record.set_references(std::move(many));
    EXPECT_EQ(record.reference_count(), 65536u);
    EXPECT_EQ(record.get_reference(65535), "last");
}

TEST(S20Parse, FixedLoadRequestWithLoneCr) {
    s20_data request;
    // A lone CR ends the Sender line, so ID is still read as its own header.
    EXPECT_EQ(request.parse("GET SHIORI/3.0\r\nSender: Vetrel\rID: SE.Load\r\nSecurityLevel: "
                            "local\r\nCharset: Shift_JIS\r\n\r\n"),
              1);
    EXPECT_EQ(request.get_command_code(), 2);
    EXPECT_EQ(request.get_command_version(), 30);
    EXPECT_EQ(request.Sender, "Vetrel");
    EXPECT_EQ(request.get_id(), "SE.Load");
    EXPECT_EQ(request.SecurityLevel, "local");
    EXPECT_EQ(request.Charset, "Shift_JIS");
}

TEST(S20Parse, ResultIsThatOfTheLastHeaderAndEveryLineIsRead) {
    s20_data request;
    testsupport::StdoutCapture capture;
    // Blank lines and an unknown name do not stop parsing. Reference0, the last line, makes the
    // result 1.
    EXPECT_EQ(request.parse("GET Sentence SHIORI/2.2\nEvent: OnBoot\nfoo: 1\n\n\nReference0: a"),
              1);
    // Lone CRs split lines too. The last header, bar, is unknown, so the result is 0.
    EXPECT_EQ(request.parse("GET Sentence SHIORI/2.2\rID: x\r\rbar: 1\r\n"), 0);
    // Each unknown name prints once.
    EXPECT_EQ(capture.take(), std::string(kUnknownHeader) + kUnknownHeader);
    // The second parse leaves fields it does not rewrite, so Event and Reference0 from the first
    // text survive.
    EXPECT_EQ(request.get_event(), "OnBoot");
    EXPECT_EQ(request.get_reference(0), "a");
    EXPECT_EQ(request.get_id(), "x");
}

// A value is its line token: blanks and tabs at its ends dropped, those
// inside kept, a double-byte character whole.
TEST(S20Parse, ValuesLoseOnlyTheBlanksAtTheirEnds) {
    // Of a lone lead byte with a blank after it, only the lead byte is kept, and the blank is
    // still trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {" \tx y\t ", "x y"},      {"a\tb", "a\tb"},  {"", ""},          {" \t ", ""},
        {"\x82\xa0 ", "\x82\xa0"}, {"\x82 ", "\x82"}, {" \x82", "\x82"},
    };
    for (const auto& [text, value] : cases) {
        s20_data request;
        // The same text goes to a named field and to a reference, which are trimmed alike. Nothing
        // follows the last text, so the end of input ends that line.
        request.parse(std::string("GET SHIORI/3.0\r\nSender:") + text + "\r\nReference2:" + text);
        EXPECT_EQ(request.Sender, value) << '"' << text << '"';
        EXPECT_EQ(request.get_reference(2), value) << '"' << text << '"';
    }
}

TEST(S20Parse, OnlyTheFirstLineIsTheRequestLine) {
    s20_data request;
    // An empty first line is the request line and fails, so the ID header after it is never read.
    EXPECT_EQ(request.parse("\r\nGET SHIORI/3.0\r\nID: x\r\n"), 0);
    EXPECT_EQ(request.get_id(), "");
    // Any mix of line ends between the request line and a header is skipped.
    EXPECT_EQ(request.parse("GET SHIORI/3.0\r\n\r\n\n\r\rID: x\r\n\r\n"), 1);
    EXPECT_EQ(request.get_id(), "x");
}

TEST(S20Parse, StrayQuoteStaysInItsLine) {
    s20_data request;
    // The unclosed quote stops at the line end, and the next line is still its own header.
    request.parse("GET SHIORI/3.0\r\nSender: \"open\r\nID: OnBoot\r\n");
    EXPECT_EQ(request.Sender, "open");
    EXPECT_EQ(request.get_id(), "OnBoot");
}

TEST(S20Parse, NulByteDropsTheRestOfItsLine) {
    s20_data request;
    // bytes keeps the NUL, which a plain literal would end at. The NUL ends the ID value but not
    // the text, so Event is still read.
    request.parse(testsupport::bytes("GET SHIORI/3.0\r\nID: On\0Boot\r\nEvent: e\r\n"));
    EXPECT_EQ(request.get_id(), "On");
    EXPECT_EQ(request.get_event(), "e");
}

TEST(S20Version, TwentyThreeIsSticky) {
    s20_data record;
    // Before any set the version is initial_version.
    EXPECT_EQ(record.get_command_version(), s20_data::initial_version);
    record.set_command_version(23);
    // Once 23 is set, later calls, even with a negative number, return 1 but leave 23.
    for (std::int32_t v : {0, 22, 25, 30, -23}) {
        EXPECT_EQ(record.set_command_version(v), 1);
        EXPECT_EQ(record.get_command_version(), 23);
    }
    s20_data copy;
    // assign carries the sticky 23 over to the copy.
    copy.assign(record);
    copy.set_command_version(30);
    EXPECT_EQ(copy.get_command_version(), 23);
}

TEST(S20Assign, CopiesEveryField) {
    s20_data source;
    source.parse(
        "GET Word SHIORI/2.0\r\nSender: s\r\nCharset: c\r\nID: i\r\nSecurityLevel: l\r\n"
        "Sentence: t\r\nType: y\r\nGhost: g\r\nEvent: e\r\nReference1: r\r\n");
    source.set_buffer("b");
    s20_data target;
    // assign replaces the list, so this stale entry at 5 must be gone, leaving two entries.
    target.set_reference("stale", 5);
    EXPECT_EQ(target.assign(source), 1);
    EXPECT_EQ(target.get_command_code(), 5);
    EXPECT_EQ(target.get_command_version(), 20);
    EXPECT_EQ(target.Command, "GET Word");
    EXPECT_EQ(target.get_buffer(), "b");
    // The eight fields are joined in a fixed order, so a value copied into the wrong member
    // changes the string.
    EXPECT_EQ(target.Sender + target.Charset + target.get_id() + target.SecurityLevel +
                  target.Sentence + target.get_type() + target.Ghost + target.get_event(),
              "sciltyge");
    EXPECT_EQ(target.reference_count(), 2u);
    EXPECT_EQ(target.get_reference(1), "r");
}

// status is the code set on the answer, version is major times ten plus minor, and request_kind is
// the kind of request answered, which picks the name of the value line.
struct EncodeCase {
    const char* label;
    friend void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.label; }
    std::int32_t status;
    std::int32_t version;
    std::string buffer;
    std::int32_t request_kind;
    std::string answer;
    // 0 when encode could not write a full answer.
    int result;
};

class S20Encode : public testing::TestWithParam<EncodeCase> {};

TEST_P(S20Encode, WritesTheAnswerText) {
    const EncodeCase& c = GetParam();
    s20_data answer;
    answer.set_command_code(c.status);
    answer.set_command_version(c.version);
    answer.set_buffer(c.buffer);
    // out starts non-empty to show that encode replaces it rather than appending.
    std::string out = "stale";
    EXPECT_EQ(answer.encode(out, shiori::AnsweredRequest{c.request_kind}), c.result);
    EXPECT_EQ(out, c.answer);
}

// A value line is written only for kinds 2, 4, 5 and 7, named Value, Sentence, Word and String;
// kinds 1, 3, 6 and 9 get none, and status 204 leaves it out even for kind 4. A status with no
// known text writes only the protocol word and returns 0. Version 123 prints as 12.3, and line-end
// bytes in the value are left out.
INSTANTIATE_TEST_SUITE_P(
    Table, S20Encode,
    testing::Values(
        EncodeCase{"value_for_shiori3", 200, 30, "hello", 2,
                   "SHIORI/3.0 200 OK\r\nValue: hello\r\nCharset: Shift_JIS\r\n\r\n", 1},
        EncodeCase{"sentence", 200, 22, "s", 4,
                   "SHIORI/2.2 200 OK\r\nSentence: s\r\nCharset: Shift_JIS\r\n\r\n", 1},
        EncodeCase{"empty_word", 200, 20, "", 5,
                   "SHIORI/2.0 200 OK\r\nWord: \r\nCharset: Shift_JIS\r\n\r\n", 1},
        EncodeCase{"string", 200, 25, "s", 7,
                   "SHIORI/2.5 200 OK\r\nString: s\r\nCharset: Shift_JIS\r\n\r\n", 1},
        EncodeCase{"no_value_line_for_204", 204, 22, "s", 4,
                   "SHIORI/2.2 204 No Content\r\nCharset: Shift_JIS\r\n\r\n", 1},
        EncodeCase{"notify", 204, 25, "", 1,
                   "SHIORI/2.5 204 No Content\r\nCharset: Shift_JIS\r\n\r\n", 1},
        EncodeCase{"version_in_status_line_only", 200, 25, "v", 3,
                   "SHIORI/2.5 200 OK\r\nCharset: Shift_JIS\r\n\r\n", 1},
        EncodeCase{"get_status_version_0", 200, 0, "v", 6,
                   "SHIORI/0.0 200 OK\r\nCharset: Shift_JIS\r\n\r\n", 1},
        EncodeCase{"other_ghost_name", 200, 23, "v", 9,
                   "SHIORI/2.3 200 OK\r\nCharset: Shift_JIS\r\n\r\n", 1},
        EncodeCase{"unknown_request_kind", 200, 25, "v", s20_data::initial_code,
                   "SHIORI/2.5 200 OK\r\nCharset: Shift_JIS\r\n\r\n", 0},
        EncodeCase{"communicate_has_value", 310, 30, "x", 2,
                   "SHIORI/3.0 310 Communicate\r\nValue: x\r\nCharset: Shift_JIS\r\n\r\n", 1},
        EncodeCase{"bad_request", 400, 30, "", 2,
                   "SHIORI/3.0 400 Bad Request\r\nValue: \r\nCharset: Shift_JIS\r\n\r\n", 1},
        EncodeCase{"server_error", 500, 22, "", 1,
                   "SHIORI/2.2 500 Internal Server Error\r\nCharset: Shift_JIS\r\n\r\n", 1},
        EncodeCase{"status_without_text", 201, 30, "x", 2, "SHIORI/3.0", 0},
        EncodeCase{"two_digit_minor", 200, 123, "", 1,
                   "SHIORI/12.3 200 OK\r\nCharset: Shift_JIS\r\n\r\n", 1},
        // Mended: a line end in the value forged a header line of its own.
        EncodeCase{"line_ends_in_the_value_are_left_out", 200, 30, "\r\nX-Injected: 1\n\r\r\n", 2,
                   "SHIORI/3.0 200 OK\r\nValue: X-Injected: 1\r\nCharset: Shift_JIS\r\n\r\n", 1},
        EncodeCase{"value_of_line_ends_only", 200, 22, "\n\r", 4,
                   "SHIORI/2.2 200 OK\r\nSentence: \r\nCharset: Shift_JIS\r\n\r\n", 1}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.label); });

TEST(S20Encode, FreshAnswerRecordIsAWellFormedAnswer) {
    s20_data answer;
    std::string out;
    // With no status, version or buffer set, and the answered kind taken from a fresh record too,
    // the output is still a complete 2.5 204 answer.
    answer.encode(out, s20_data().answered_request());
    EXPECT_EQ(out, "SHIORI/2.5 204 No Content\r\nCharset: Shift_JIS\r\n\r\n");
}

}  // namespace

namespace {

// A header line is read as a line token first and its name and value are
// then read from that token: quotes and escapes are taken twice, and a quote
// or a NUL after a lead byte belongs to that character.
TEST(S20Parse, QuotesAndLeadBytesReadAsBefore) {
    struct Case {
        std::string line;
        std::string s20_data::*field;
        std::string value;
    };
    // A backslash escapes a quote inside quotes. A quote or NUL after a 0x81 lead byte is taken as
    // that character's second byte and stays in the value. Quotes inside a name are dropped too.
    const Case cases[] = {
        {R"(Sender: "a\"b"c)", &s20_data::Sender, "abc"},
        {R"(Sender: "a\\"b c)", &s20_data::Sender, "a\\b c"},
        {"Sender: x\x81\"y\"z", &s20_data::Sender, "x\x81\"yz"},
        {testsupport::bytes("Sender: x\x81\0y"), &s20_data::Sender, testsupport::bytes("x\x81\0y")},
        {"Sender: \x81", &s20_data::Sender, "\x81"},
        {"\"Sen\"der: q", &s20_data::Sender, "q"},
        {"[Sen]der: \"[x]\"", &s20_data::Sender, ""},
        {"ID: \"\\\"in\\\"\" tail ", &s20_data::ID, "in tail"},
        {"  Event  :  \"  e  \"  ", &s20_data::Event, "e"},
        {"Sender: " + std::string(100, 'a') + "\x81\"b\"", &s20_data::Sender,
         std::string(100, 'a') + "\x81\"b"},
        {"Sender:" + std::string(100, 'v') + " \t", &s20_data::Sender, std::string(100, 'v')},
    };
    for (const Case& c : cases) {
        s20_data request;
        // Any message the parser prints is captured and discarded.
        testsupport::StdoutCapture quiet;
        request.parse("GET SHIORI/3.0\r\n" + c.line + "\r\n\r\n");
        EXPECT_EQ(request.*c.field, c.value) << c.line;
    }
}

}  // namespace
