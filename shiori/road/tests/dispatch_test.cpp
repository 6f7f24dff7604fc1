/*
 * Checks the request dispatcher on a fresh ghost. A table sends one request per case, with an
 * optional configured shiori_version, and compares the exact answer text and what was printed to
 * standard output. The log tests show that every request gives the script two passes: first with
 * an empty event, then with the request's event. Each pass logs the event and the references as
 * the script left them. A last test calls fixed_answers directly and shows that a built-in answer
 * replaces only a 204.
 */
#include <gtest/gtest.h>

#include "shiori/data/s20_data.h"
#include "shiori/road/request.h"
#include "shiori/road/tests/ghost_fixture.h"

namespace {

using shiori::s20_data;

// ヴェトレル開発チーム
const char kCraftmanW[] =
    "\x83\x94\x83\x46\x83\x67\x83\x8c\x83\x8b\x8a\x4a\x94\xad\x83\x60\x81\x5b\x83\x80";

// Builds a GET Sentence request of the given protocol version; for example, sentence("2.2",
// "name") gives "GET Sentence SHIORI/2.2\r\nEvent: name\r\n\r\n", and the table shows the answer
// mostly keeps that version.
std::string sentence(const std::string& version, const std::string& event) {
    return "GET Sentence SHIORI/" + version + "\r\nEvent: " + event + "\r\n\r\n";
}

// Builds a SHIORI/3.0 GET whose event comes from the ID header; the table shows that an Event
// header in such a request is ignored.
std::string shiori3(const std::string& id) { return "GET SHIORI/3.0\r\nID: " + id + "\r\n\r\n"; }

// One row: the request text goes in, and the exact answer text and captured standard output are
// expected out.
struct DispatchCase {
    const char* label;
    // Lets gtest name a failing case by its label instead of dumping its fields.
    friend void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.label; }
    std::string shiori_version;  // empty: not configured
    std::string request;
    std::string answer;
    // Standard output of the dispatch, such as "request::get_version\n"; it is empty for most
    // kinds.
    std::string printed;
};

// FreshGhost gives each case its own ghost, so a version configured in one row never reaches the
// next.
class Dispatch : public FreshGhost, public testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, AnswersByKind) {
    const DispatchCase& c = GetParam();
    // Left unset, the answer version falls back to 2.5 for requests no branch takes.
    if (!c.shiori_version.empty()) configure("shiori_version", c.shiori_version);
    std::string printed;
    EXPECT_EQ(answer_to(c.request, &printed), c.answer);
    EXPECT_EQ(printed, c.printed);
}

// The answer to every request the dispatcher does not route, including an empty text and one
// without a request line.
const std::string k204_25 = "SHIORI/2.5 204 No Content\r\nCharset: Shift_JIS\r\n\r\n";

// Version rules in the rows: with "30" configured, a plain NOTIFY answers 3.0; "abc" is no number
// and yields 0.0; a 2.3 sentence prints "Version 23" and answers 2.5; SE.GhostCommunicate answers
// 2.3 despite "30"; built-in names match case-sensitively.
INSTANTIATE_TEST_SUITE_P(
    Table, Dispatch,
    testing::Values(
        DispatchCase{"notify", "", "NOTIFY SHIORI/2.0\r\nEvent: OnBoot\r\n", k204_25, ""},
        DispatchCase{"notify_other_ghost_name", "", "NOTIFY OtherGhostName SHIORI/2.3\r\n", k204_25,
                     ""},
        DispatchCase{"get_status", "", "GET Status SHIORI/2.0\r\n", k204_25, ""},
        DispatchCase{"no_request_line", "", "ID: name\r\nEvent: name\r\n", k204_25, ""},
        DispatchCase{"empty_request", "", "", k204_25, ""},
        DispatchCase{"notify_configured_version", "30", "NOTIFY SHIORI/2.0\r\n",
                     "SHIORI/3.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n", ""},
        DispatchCase{"get_version", "", "GET Version SHIORI/2.0\r\n",
                     "SHIORI/2.5 200 OK\r\nCharset: Shift_JIS\r\n\r\n", "request::get_version\n"},
        DispatchCase{"get_version_configured", "24", "GET Version SHIORI/2.0\r\n",
                     "SHIORI/2.4 200 OK\r\nCharset: Shift_JIS\r\n\r\n", "request::get_version\n"},
        DispatchCase{"configured_version_not_a_number", "abc", "GET Version SHIORI/2.0\r\n",
                     "SHIORI/0.0 200 OK\r\nCharset: Shift_JIS\r\n\r\n", "request::get_version\n"},
        DispatchCase{"builtin_version", "", sentence("2.2", "version"),
                     "SHIORI/2.2 200 OK\r\nSentence: 2.00.b4\r\nCharset: Shift_JIS\r\n\r\n", ""},
        DispatchCase{"builtin_name", "", sentence("2.2", "name"),
                     "SHIORI/2.2 200 OK\r\nSentence: Vetrel\r\nCharset: Shift_JIS\r\n\r\n", ""},
        DispatchCase{"builtin_craftman", "", sentence("2.2", "craftman"),
                     "SHIORI/2.2 200 OK\r\nSentence: Vetrel Team\r\nCharset: Shift_JIS\r\n\r\n",
                     ""},
        DispatchCase{"builtin_craftmanw", "", sentence("2.2", "craftmanw"),
                     std::string("SHIORI/2.2 200 OK\r\nSentence: ") + kCraftmanW +
                         "\r\nCharset: Shift_JIS\r\n\r\n",
                     ""},
        DispatchCase{"builtin_names_are_case_sensitive", "", sentence("2.2", "Name"),
                     "SHIORI/2.2 204 No Content\r\nCharset: Shift_JIS\r\n\r\n", ""},
        DispatchCase{"sentence_20", "", sentence("2.0", "OnBoot"),
                     "SHIORI/2.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n", ""},
        DispatchCase{"sentence_20_builtin", "", sentence("2.0", "name"),
                     "SHIORI/2.0 200 OK\r\nSentence: Vetrel\r\nCharset: Shift_JIS\r\n\r\n", ""},
        DispatchCase{"sentence_23_untouched", "", sentence("2.3", "OnBoot"), k204_25,
                     "Version 23\n"},
        DispatchCase{"sentence_23_builtin", "", sentence("2.3", "name"),
                     "SHIORI/2.5 200 OK\r\nSentence: Vetrel\r\nCharset: Shift_JIS\r\n\r\n",
                     "Version 23\n"},
        DispatchCase{"ghost_communicate_keeps_23", "30", sentence("2.2", "SE.GhostCommunicate"),
                     "SHIORI/2.3 204 No Content\r\nCharset: Shift_JIS\r\n\r\n", ""},
        DispatchCase{"no_search_dic", "", sentence("2.2", "SE.NoSearchDic"),
                     "SHIORI/2.2 204 No Content\r\nCharset: Shift_JIS\r\n\r\n", ""},
        DispatchCase{"shiori3_builtin", "", shiori3("craftman"),
                     "SHIORI/3.0 200 OK\r\nValue: Vetrel Team\r\nCharset: Shift_JIS\r\n\r\n", ""},
        DispatchCase{"shiori3_configured_version", "25", shiori3("version"),
                     "SHIORI/2.5 200 OK\r\nValue: 2.00.b4\r\nCharset: Shift_JIS\r\n\r\n", ""},
        DispatchCase{"shiori3_nothing_found", "", shiori3("OnBoot"),
                     "SHIORI/3.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n", ""},
        DispatchCase{"shiori3_ghost_communicate", "30", shiori3("SE.GhostCommunicate"),
                     "SHIORI/2.3 204 No Content\r\nCharset: Shift_JIS\r\n\r\n", ""},
        DispatchCase{"shiori3_event_header_ignored", "",
                     "GET SHIORI/3.0\r\nEvent: name\r\nID: OnBoot\r\n",
                     "SHIORI/3.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n", ""},
        DispatchCase{"get_word_no_builtin", "", "GET Word SHIORI/2.0\r\nEvent: name\r\n",
                     "SHIORI/2.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n",
                     "request::request_getword\n"},
        DispatchCase{"get_string_no_builtin", "",
                     "GET String SHIORI/2.5\r\nID: name\r\nEvent: name\r\n", k204_25, ""}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.label); });

class DispatchLog : public FreshGhost {};

TEST_F(DispatchLog, EveryPassLogsEventAndReferencesAsTheScriptLeftThem) {
    log_to_file();
    // The first pass carries both references already, though its event is still empty.
    answer_to("GET SHIORI/3.0\r\nID: OnBoot\r\nReference0: a\r\nReference1: b\r\n");
    EXPECT_EQ(log_text(),
              "=== script return\nevent : \nreference0 : a\nreference1 : b\n"
              "=== script return\nevent : OnBoot\nreference0 : a\nreference1 : b\n");
}

TEST_F(DispatchLog, NoReferenceNoReferenceLine) {
    log_to_file();
    // With no references, each pass writes only its event line; this NOTIFY logs a single pass.
    answer_to("NOTIFY SHIORI/2.0\r\nEvent: OnSecond\r\n");
    EXPECT_EQ(log_text(), "=== script return\nevent : OnSecond\n");
}

TEST_F(DispatchLog, ScriptSeesEachPassAndMayChangeTheEvent) {
    log_to_file();
    // The script turns OnAsk into the built-in name "version" on its second pass, so the answer
    // becomes 2.00.b4 under SHIORI/3.0.
    runner_.script = [](s20_data& request) {
        if (request.get_event() == "OnAsk") {
            request.set_event("version");
            request.set_reference("x", 0);
        }
    };
    EXPECT_EQ(answer_to(shiori3("OnAsk")),
              "SHIORI/3.0 200 OK\r\nValue: 2.00.b4\r\nCharset: Shift_JIS\r\n\r\n");
    ASSERT_EQ(runner_.executed.size(), 2u);
    // The first recorded pass has command code 2 and no event. The second has code 4 at version 22
    // and still reads OnAsk, while the log written after the script reads version.
    EXPECT_EQ(runner_.executed[0].get_command_code(), 2);
    EXPECT_EQ(runner_.executed[0].get_event(), "");
    EXPECT_EQ(runner_.executed[1].get_command_code(), 4);
    EXPECT_EQ(runner_.executed[1].get_command_version(), 22);
    EXPECT_EQ(runner_.executed[1].get_event(), "OnAsk");
    EXPECT_EQ(log_text(),
              "=== script return\nevent : \n"
              "=== script return\nevent : version\nreference0 : x\n");
}

// fixed_answers returns 1 for a built-in name even when it leaves a 200 answer untouched; only a
// 204 gets code 200 and the built-in text.
TEST_F(DispatchLog, BuiltinAnswerReplacesOnlyA204) {
    s20_data answer;
    answer.set_command_code(200);
    answer.set_buffer("from the dictionary");
    s20_data query;
    query.parse(sentence("2.2", "name"));
    shiori::request handler(ghost_);
    EXPECT_EQ(handler.fixed_answers(answer, query), 1);
    EXPECT_EQ(answer.get_buffer(), "from the dictionary");
    answer.set_command_code(204);
    handler.fixed_answers(answer, query);
    EXPECT_EQ(answer.get_command_code(), 200);
    EXPECT_EQ(answer.get_buffer(), "Vetrel");
}

}  // namespace
