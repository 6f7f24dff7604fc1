// The request into the script's System symbols and back, on a symbol table
// of its own.  The whole engine is tested through the vetrel library
// (engine_test.cpp).
#include "script/request_symbols.h"

#include <gtest/gtest.h>

#include <vector>

#include "shiori/data/logcode.h"
#include "shiori/data/s20_data.h"
#include "testing/test_support.h"

namespace {

using script::Symbol;

// Builds a parsed request from header lines alone: a SHIORI/2.2 GET line goes in front and the
// closing empty line after, and whatever parse prints is held in the capture while quiet lives, so
// it stays out of the test output.
shiori::s20_data request_of(const std::string& headers) {
    shiori::s20_data request;
    testsupport::StdoutCapture quiet;
    request.parse("GET Sentence SHIORI/2.2\r\n" + headers + "\r\n");
    return request;
}

// Reads references 0 to reference_count() - 1 by index, so a test compares the whole list, and a
// gap shows as an empty string in its place.
std::vector<std::string> references(const shiori::s20_data& request) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < request.reference_count(); ++i)
        out.push_back(request.get_reference(i));
    return out;
}

// Acts as a script's assignment: add_symbol with type 0, then the text on the number it returns;
// the tests use it on System names the request already made as well as on new ones.
void set_user(Symbol& symbols, const std::string& name, const std::string& text) {
    symbols.set_symbol_str(symbols.add_symbol(name, 0), text);
}

// Each field gives two symbols: the request's value, then its empty User twin, the event first and
// then each reference in number order. Three fields therefore give numbers 0 to 5, all TYPE_CHAR
// and all six in the System list.
TEST(SystemRequest, RequestBecomesSystemSymbolsInThisOrder) {
    Symbol symbols;
    script::RequestSymbols().set(symbols,
                                 request_of("Event: OnTest\r\nReference0: a\r\nReference1: b\r\n"));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"System.Request.Event", "OnTest"}, {"System.UserEvent", ""},
        {"System.Request.Reference0", "a"}, {"System.UserReference0", ""},
        {"System.Request.Reference1", "b"}, {"System.UserReference1", ""}};
    // ASSERT rather than EXPECT stops the test before the loop can index past the six expected
    // pairs.
    ASSERT_EQ(symbols.symbol_count(), 6);
    for (std::int32_t n = 0; n < 6; ++n) {
        EXPECT_EQ(symbols.get_symbol_name(n), expected[n].first);
        EXPECT_EQ(symbols.get_symbol_str(n), expected[n].second);
        EXPECT_EQ(symbols.get_symbol_type(n), script::TYPE_CHAR);
    }
    EXPECT_EQ(symbols.system_list().size(), 6u);
}

// One reference numbered 65535 used to make 131,072 symbols that every
// later run listed.
TEST(SystemRequest, ReferencesFrom256OnGetNoSymbols) {
    // A single reference numbered 65535 still gives a pair for every number up to 255 and none
    // beyond it.
    Symbol symbols;
    const shiori::s20_data request = request_of("Event: E\r\nReference65535: x\r\n");
    script::RequestSymbols().set(symbols, request);
    // 2 + 2 * 256 = 514: the event's pair plus one pair for each of Reference0 to Reference255,
    // even though the request holds none of 0 to 255.
    EXPECT_EQ(symbols.symbol_count(), 2 + 2 * 256);
    EXPECT_NE(symbols.find_symbol("System.Request.Reference255", script::TYPE_CHAR), -1);
    EXPECT_NE(symbols.find_symbol("System.UserReference255", script::TYPE_CHAR), -1);
    EXPECT_EQ(symbols.find_symbol("System.Request.Reference256", script::TYPE_CHAR), -1);
    EXPECT_EQ(symbols.find_symbol("System.Request.Reference65535", script::TYPE_CHAR), -1);
    // The limit applies to symbols only; the parsed request still holds reference 65535.
    EXPECT_EQ(request.get_reference(65535), "x");
}

// The numbers are kept from run to run; a constant dropped in front of the
// symbols moves them, and the next request must still find them.
TEST(SystemRequest, SymbolsMovedByADropAreFoundAgain) {
    Symbol symbols;
    script::RequestSymbols request_symbols;
    // The constant takes number 0, so the first set places its four symbols at 1 to 4; dropping
    // from 0 shifts them to 0 to 3. The second set must look them up again rather than reuse the
    // old numbers, and a count of 4 shows it added no second copies.
    symbols.add_string_constant("made by a run");
    request_symbols.set(symbols, request_of("Event: E1\r\nReference0: a\r\n"));
    symbols.drop_constants_from(0);
    request_symbols.set(symbols, request_of("Event: E2\r\nReference0: b\r\n"));
    EXPECT_EQ(symbols.symbol_count(), 4);
    EXPECT_EQ(symbols.get_system_symbol_str("System.Request.Event"), "E2");
    EXPECT_EQ(symbols.get_system_symbol_str("System.Request.Reference0"), "b");
    EXPECT_EQ(symbols.get_system_symbol_str("System.UserEvent"), "");
}

// What a run left in the System symbols, its own texts and the script's,
// reaches no later run: the next request empties every System symbol it does
// not set, also one that the run's constants, dropped, moved.
TEST(SystemRequest, NextRequestEmptiesWhatARunLeft) {
    Symbol symbols;
    script::RequestSymbols request_symbols;
    request_symbols.set(symbols, request_of("Event: E1\r\nReference0: a\r\nReference1: b\r\n"));
    // The run overwrites every User twin and, after a constant, adds System.Extra; release and
    // drop then shift System.Extra down by one place.
    set_user(symbols, "System.UserEvent", "U");
    set_user(symbols, "System.UserReference0", "u0");
    set_user(symbols, "System.UserReference1", "u1");
    const std::int32_t made_by_the_run = symbols.add_string_constant("made by the run");
    set_user(symbols, "System.Extra", "x");
    symbols.release_system_texts();
    symbols.drop_constants_from(made_by_the_run);
    // This request has no Reference1, yet the Reference1 pair, every User text and the moved
    // System.Extra all come back empty.
    request_symbols.set(symbols, request_of("Event: E2\r\nReference0: c\r\n"));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"System.Request.Event", "E2"},
        {"System.UserEvent", ""},
        {"System.Request.Reference0", "c"},
        {"System.UserReference0", ""},
        {"System.Request.Reference1", ""},
        {"System.UserReference1", ""},
        {"System.Extra", ""}};
    // Seven entries: the first request's six plus System.Extra. The shorter request empties
    // symbols but removes none.
    ASSERT_EQ(symbols.system_list().size(), expected.size());
    for (const auto& [name, text] : expected)
        EXPECT_EQ(symbols.get_system_symbol_str(name), text) << name;
}

// One script outcome: the System texts the script sets after the request arrived, and the event
// and reference list the request must hold afterwards.
struct OutputCase {
    const char* label;
    // Lets gtest print a failing case by its label.
    friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.label; }
    std::vector<std::pair<std::string, std::string>> set;  // System symbols the script set
    std::string event;
    std::vector<std::string> references;
};

class SystemEntryOutput : public testing::TestWithParam<OutputCase> {};

// The request came with event OnTest and references a and b.
TEST_P(SystemEntryOutput, RewritesTheRequest) {
    Symbol symbols;
    shiori::logcode log;
    shiori::s20_data request = request_of("Event: OnTest\r\nReference0: a\r\nReference1: b\r\n");
    script::RequestSymbols request_symbols;
    request_symbols.set(symbols, request);
    // Writes the User symbols after set, the way the script would, before system_entry_output
    // copies them back into the request.
    for (const auto& [name, text] : GetParam().set) set_user(symbols, name, text);
    request_symbols.system_entry_output(symbols, request, log);
    EXPECT_EQ(request.get_event(), GetParam().event);
    EXPECT_EQ(references(request), GetParam().references);
}

// Read from the cases: a non-empty UserEvent replaces the event and the whole reference list,
// unset numbers becoming empty; with no UserEvent nothing changes. UserReference4 grows the list
// to five. UserReference01 counts as number 1 and wins over the empty UserReference1 made by set;
// a name with no digits counts as 0; UserEvent2 is not a reference; 99999999 is past the limit and
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Scripts, SystemEntryOutput,
    testing::Values(OutputCase{"nothing_set", {}, "OnTest", {"a", "b"}},
                    OutputCase{"event_and_one_reference",
                               {{"System.UserEvent", "OnOther"}, {"System.UserReference1", "x"}},
                               "OnOther",
                               {"", "x"}},
                    OutputCase{"event_only_empties_every_reference",
                               {{"System.UserEvent", "OnOther"}},
                               "OnOther",
                               {"", ""}},
                    OutputCase{"reference_without_event_changes_nothing",
                               {{"System.UserReference0", "x"}},
                               "OnTest",
                               {"a", "b"}},
                    OutputCase{"new_reference_grows_the_list",
                               {{"System.UserEvent", "E"}, {"System.UserReference4", "y"}},
                               "E",
                               {"", "", "", "", "y"}},
                    OutputCase{"later_symbol_of_the_same_number_wins",
                               {{"System.UserEvent", "E"}, {"System.UserReference01", "late"}},
                               "E",
                               {"", "late"}},
                    OutputCase{"name_without_digits_is_reference_0",
                               {{"System.UserEvent", "E"}, {"System.UserReferenceX", "zero"}},
                               "E",
                               {"zero", ""}},
                    OutputCase{"user_event_prefix_is_passed_over",
                               {{"System.UserEvent", "E"}, {"System.UserEvent2", "no"}},
                               "E",
                               {"", ""}},
                    OutputCase{"number_beyond_the_request_limit_is_dropped",
                               {{"System.UserEvent", "E"}, {"System.UserReference99999999", "far"}},
                               "E",
                               {"", ""}}));

}  // namespace
