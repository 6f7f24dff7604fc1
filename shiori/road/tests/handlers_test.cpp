// The handlers that answer from the dictionary, through the dispatcher: the
// answers' statuses, versions and values, and what they print.
#include <gtest/gtest.h>

#include <string>

#include "shiori/road/tests/ghost_fixture.h"

namespace {

const char kWords[] =
    "vetrel event OnBoot reference1[b] : Boot ${System.Request.Reference0}\n"
    "vetrel event SE.NoSearchDic : never\n"
    "vetrel event OnOld : old\n"
    "vetrel event OnEmpty : ${missing}\n"
    "vetrel event OnChr : $(chr 65)\n"
    "vetrel event name : from the dictionary\n"
    "vetrel event GetString reference0[X] : string for ${System.Request.Reference0}\n"
    "vetrel event OnSys : [${System.Request.Event}]\n"
    "compatible.ms : word ${System.Request.Event}\n"
    "compatible. : prefix only\n";

// Builds the expected wire answer: status line and CRLF, then the value line, which already ends
// in CRLF or is empty for 204, then the fixed Charset header and the closing blank line.
std::string answer(const std::string& status_line, const std::string& value_line) {
    return status_line + "\r\n" + value_line + "Charset: Shift_JIS\r\n\r\n";
}

// One table row: the request without its closing blank line, the whole expected answer, and the
// exact text the library prints to standard output while answering.
struct HandlerCase {
    const char* label;
    // gtest calls this to show a failing parameter, so a failure names the case by its label
    // rather than dumping the struct.
    friend void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.label; }
    std::string request;
    std::string answer;
    std::string printed;
};

// Each case gets its own FreshGhost, so no dictionary, log or runner record leaks from one row to
// the next.
class Handlers : public FreshGhost, public testing::WithParamInterface<HandlerCase> {};

TEST_P(Handlers, AnswerFromTheDictionary) {
    add_words(kWords);
    std::string printed;
    // Every header line in the table already ends in CRLF; this extra CRLF supplies the empty line
    // that ends the request.
    EXPECT_EQ(answer_to(GetParam().request + "\r\n", &printed), GetParam().answer);
    EXPECT_EQ(printed, GetParam().printed);
}

// The rows show that 2.0 sentences and SE.NoSearchDic answer 204 though the dictionary has their
// events; that an inline code lifts a 2.2 answer to 2.5 while a 3.0 request keeps 3.0; that GET
// Word traces its type lookups to standard output, with ${System.Request.Event} expanding to
// nothing there, hence "word " with a trailing space; and that GET String matches on the ID alone,
// ignoring Event and Reference0.
INSTANTIATE_TEST_SUITE_P(
    Table, Handlers,
    testing::Values(
        HandlerCase{"shiori3_keeps_the_references",
                    "GET SHIORI/3.0\r\nID: OnBoot\r\nReference0: a\r\nReference1: b\r\n",
                    answer("SHIORI/3.0 200 OK", "Value: Boot a\r\n"), ""},
        HandlerCase{"shiori3_condition_fails",
                    "GET SHIORI/3.0\r\nID: OnBoot\r\nReference0: a\r\nReference1: c\r\n",
                    answer("SHIORI/3.0 204 No Content", ""), ""},
        HandlerCase{
            "sentence_22",
            "GET Sentence SHIORI/2.2\r\nEvent: OnBoot\r\nReference0: a\r\nReference1: b\r\n",
            answer("SHIORI/2.2 200 OK", "Sentence: Boot a\r\n"), ""},
        HandlerCase{"no_search_dic_never_asks",
                    "GET Sentence SHIORI/2.2\r\nEvent: SE.NoSearchDic\r\n",
                    answer("SHIORI/2.2 204 No Content", ""), ""},
        HandlerCase{"sentence_20_never_asks", "GET Sentence SHIORI/2.0\r\nEvent: OnOld\r\n",
                    answer("SHIORI/2.0 204 No Content", ""), ""},
        HandlerCase{"sentence_expanding_to_nothing",
                    "GET Sentence SHIORI/2.2\r\nEvent: OnEmpty\r\n",
                    answer("SHIORI/2.2 204 No Content", ""), ""},
        HandlerCase{"inline_result_sets_the_version", "GET Sentence SHIORI/2.2\r\nEvent: OnChr\r\n",
                    answer("SHIORI/2.5 200 OK", "Sentence: A\r\n"), ""},
        HandlerCase{"shiori3_version_over_the_inline_one", "GET SHIORI/3.0\r\nID: OnChr\r\n",
                    answer("SHIORI/3.0 200 OK", "Value: A\r\n"), ""},
        HandlerCase{"dictionary_before_builtin", "GET Sentence SHIORI/2.2\r\nEvent: name\r\n",
                    answer("SHIORI/2.2 200 OK", "Sentence: from the dictionary\r\n"), ""},
        HandlerCase{"request_names_in_a_sentence", "GET Sentence SHIORI/2.2\r\nEvent: OnSys\r\n",
                    answer("SHIORI/2.2 200 OK", "Sentence: [OnSys]\r\n"), ""},
        HandlerCase{"get_word", "GET Word SHIORI/2.0\r\nEvent: OnSys\r\nType: \\ms\r\n",
                    answer("SHIORI/2.0 200 OK", "Word: word \r\n"),
                    "request::request_getword\ntype:ms\ntype:${compatible.ms}\nanswer:word \n"},
        HandlerCase{"get_word_missing_entry", "GET Word SHIORI/2.0\r\nType: \\xx\r\n",
                    answer("SHIORI/2.0 200 OK", "Word: \r\n"),
                    "request::request_getword\ntype:xx\ntype:${compatible.xx}\nanswer:\n"},
        HandlerCase{"get_word_one_byte_type", "GET Word SHIORI/2.0\r\nType: \\\r\n",
                    answer("SHIORI/2.0 200 OK", "Word: prefix only\r\n"),
                    "request::request_getword\ntype:\ntype:${compatible.}\nanswer:prefix only\n"},
        HandlerCase{"get_word_without_type", "GET Word SHIORI/2.0\r\n",
                    answer("SHIORI/2.0 204 No Content", ""), "request::request_getword\n"},
        HandlerCase{"get_string", "GET String SHIORI/2.5\r\nID: X\r\n",
                    answer("SHIORI/2.5 200 OK", "String: string for \r\n"), ""},
        HandlerCase{"get_string_nothing_chosen", "GET String SHIORI/2.5\r\nID: Y\r\n",
                    answer("SHIORI/2.5 204 No Content", ""), ""},
        HandlerCase{"get_string_takes_only_the_id",
                    "GET String SHIORI/2.5\r\nID: Y\r\nEvent: GetString\r\nReference0: X\r\n",
                    answer("SHIORI/2.5 204 No Content", ""), ""}),
    [](const testing::TestParamInfo<HandlerCase>& info) { return std::string(info.param.label); });

// A 3.0 request passes through the script before the dictionary: the hook renames OnAsk to OnSys,
// and the lookup uses the renamed event, so the answer is OnSys's sentence.
TEST_F(FreshGhost, ShioriThreeReachesTheDictionaryAsASentenceRequest) {
    add_words(kWords);
    // Only OnAsk is rewritten; any other event passes through unchanged.
    runner_.script = [](shiori::s20_data& request) {
        if (request.get_event() == "OnAsk") request.set_event("OnSys");
    };
    EXPECT_EQ(answer_to("GET SHIORI/3.0\r\nID: OnAsk\r\n\r\n"),
              answer("SHIORI/3.0 200 OK", "Value: [OnSys]\r\n"));
}

}  // namespace
