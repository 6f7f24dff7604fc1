// The steps of the script runner that carry a request into the script and
// back, on a symbol table of their own.  The whole runner is tested through
// the vetrel library (engine_test.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "script/script_runner.h"
#include "script/symbol_listing.h"
#include "shiori/data/logcode.h"
#include "shiori/data/s20_data.h"
#include "testing/test_support.h"

namespace {

using script::Symbol;

// Wraps the header lines in a SHIORI/2.2 GET line and the closing empty line; parse output is
// captured so it stays out of the test log.
shiori::s20_data request_of(const std::string& headers) {
    shiori::s20_data request;
    testsupport::StdoutCapture quiet;
    request.parse("GET Sentence SHIORI/2.2\r\n" + headers + "\r\n");
    return request;
}

// Every reference from 0 to reference_count() - 1, gaps as empty strings, so a whole list can be
// compared.
std::vector<std::string> references(const shiori::s20_data& request) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < request.reference_count(); ++i)
        out.push_back(request.get_reference(i));
    return out;
}

// Sets a symbol's text as a script would: add_symbol with type 0, then set_symbol_str on the
// number it gives, whether the name is new or the request already made it.
void set_user(Symbol& symbols, const std::string& name, const std::string& text) {
    symbols.set_symbol_str(symbols.add_symbol(name, 0), text);
}

// The event and each reference become a pair: the request's value, then an empty User twin. With
// two references that gives 6 TYPE_CHAR symbols in the order shown, all in the System list.
TEST(SystemRequest, RequestBecomesSystemSymbolsInThisOrder) {
    Symbol symbols;
    script::RequestSymbols().set(symbols,
                                 request_of("Event: OnTest\r\nReference0: a\r\nReference1: b\r\n"));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"System.Request.Event", "OnTest"}, {"System.UserEvent", ""},
        {"System.Request.Reference0", "a"}, {"System.UserReference0", ""},
        {"System.Request.Reference1", "b"}, {"System.UserReference1", ""}};
    // A shorter table stops here, before the loop reads expected[n] for a number it lacks.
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
    // Reference 65535 alone still makes pairs for numbers 0 to 255 only.
    Symbol symbols;
    const shiori::s20_data request = request_of("Event: E\r\nReference65535: x\r\n");
    script::RequestSymbols().set(symbols, request);
    // 514 = the event pair plus 256 reference pairs, made even for the numbers the request lacks.
    EXPECT_EQ(symbols.symbol_count(), 2 + 2 * 256);
    EXPECT_NE(symbols.find_symbol("System.Request.Reference255", script::TYPE_CHAR), -1);
    EXPECT_NE(symbols.find_symbol("System.UserReference255", script::TYPE_CHAR), -1);
    EXPECT_EQ(symbols.find_symbol("System.Request.Reference256", script::TYPE_CHAR), -1);
    EXPECT_EQ(symbols.find_symbol("System.Request.Reference65535", script::TYPE_CHAR), -1);
    // Only the symbols stop at 255; the request keeps the reference.
    EXPECT_EQ(request.get_reference(65535), "x");
}

// The numbers are kept from run to run; a constant dropped in front of the
// symbols moves them, and the next request must still find them.
TEST(SystemRequest, SymbolsMovedByADropAreFoundAgain) {
    Symbol symbols;
    script::RequestSymbols request_symbols;
    // The constant pushes the first request's symbols to 1 to 4, and dropping it moves them to 0
    // to 3. A second set that wrote to the old numbers would miss them or add duplicates, and the
    // count of 4 rules out both.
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
    // User texts from the run, plus a System symbol created after a constant, so the drop below
    // shifts it.
    set_user(symbols, "System.UserEvent", "U");
    set_user(symbols, "System.UserReference0", "u0");
    set_user(symbols, "System.UserReference1", "u1");
    const std::int32_t made_by_the_run = symbols.add_string_constant("made by the run");
    set_user(symbols, "System.Extra", "x");
    symbols.release_system_texts();
    symbols.drop_constants_from(made_by_the_run);
    // This request has no Reference1: its pair, every User twin and System.Extra must still come
    // back empty.
    request_symbols.set(symbols, request_of("Event: E2\r\nReference0: c\r\n"));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"System.Request.Event", "E2"},
        {"System.UserEvent", ""},
        {"System.Request.Reference0", "c"},
        {"System.UserReference0", ""},
        {"System.Request.Reference1", ""},
        {"System.UserReference1", ""},
        {"System.Extra", ""}};
    // Six from the first request plus System.Extra: emptied but still listed.
    ASSERT_EQ(symbols.system_list().size(), expected.size());
    for (const auto& [name, text] : expected)
        EXPECT_EQ(symbols.get_system_symbol_str(name), text) << name;
}

// A script's outcome: the System texts it set, then the event and references the request must
// carry afterwards.
struct OutputCase {
    const char* label;
    // gtest prints a failing case by this label.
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
    // The script's writes fall between set and system_entry_output.
    for (const auto& [name, text] : GetParam().set) set_user(symbols, name, text);
    request_symbols.system_entry_output(symbols, request, log);
    EXPECT_EQ(request.get_event(), GetParam().event);
    EXPECT_EQ(references(request), GetParam().references);
}

// A non-empty UserEvent replaces the event and rebuilds every reference from the User twins;
// without it the request stays. UserReference4 lengthens the list to five, the later
// UserReference01 overrides number 1, a digitless name is number 0, UserEvent2 is passed over and
// 99999999 is beyond the limit.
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

// The listing prints three parts: rows sorted by name in byte order (so System.UserEvent sorts
// before a), then rows by number as symbol_lo, then the System list as position:number. A row is
// name, number, type as printed (1 for b's TYPE_INT, 6 for a's TYPE_CHARDIM, 2 for the User symbol
// added with 0), value and text.
TEST(SymbolListing, ListsSymbolsByNameThenByNumber) {
    Symbol symbols;
    shiori::logcode log;
    script::SymbolListing listing;
    std::int32_t b = symbols.add_symbol("b", script::TYPE_INT);
    symbols.set_symbol_val(b, -3);
    std::int32_t a = symbols.add_symbol("a", script::TYPE_CHARDIM);
    // Element 1 is set before element 0, yet the row prints them in index order as |\tx|\ty.
    symbols.set_symbol_strdim(a, 1, "y");
    symbols.set_symbol_strdim(a, 0, "x");
    set_user(symbols, "System.UserEvent", "E");
    testsupport::StdoutCapture capture;
    listing.write(symbols, log);
    EXPECT_EQ(capture.take(),
              "symbol:\tnum:\tsymboltype:\tint_value:\tchar_string:\t\n"
              "System.UserEvent:\t2:\t2:\t0:\tE:\n"
              "a:\t1:\t6:\t0:\t|\tx|\ty:\n"
              "b:\t0:\t1:\t-3:\t:\n"
              "\n"
              "symbol_lo : 0:b\n"
              "symbol_lo : 1:a\n"
              "symbol_lo : 2:System.UserEvent\n"
              "\n"
              "System : 0:2\n");
}

// The log takes the symbols by name as standard output shows them, a line
// too long to keep included in its place.
TEST(SymbolListing, LogTakesTheSymbolsByNameWithLongLinesInPlace) {
    // One byte past kKeptLineLimit, so b's row is a line too long to keep.
    const std::string large(script::SymbolListing::kKeptLineLimit + 1, 'L');
    Symbol symbols;
    symbols.set_symbol_str(symbols.add_symbol("c", script::TYPE_CHAR), "x");
    symbols.set_symbol_str(symbols.add_symbol("b", script::TYPE_CHAR), large);
    symbols.set_symbol_val(symbols.add_symbol("a", script::TYPE_INT), 5);
    testsupport::TempDir dir;
    shiori::logcode log;
    log.set_mode(0);
    log.set_level(2);
    log.set_enabled(1);
    log.open(dir.path(), "listing_log.txt");
    script::SymbolListing listing;
    testsupport::StdoutCapture capture;
    listing.write(symbols, log);
    const std::string printed = capture.take();
    log.close();
    // The by-name part runs to the newline in front of the first symbol_lo line: it keeps the last
    // row's newline and drops the blank line.
    const std::string by_name = printed.substr(0, printed.find("\nsymbol_lo : "));
    EXPECT_EQ(by_name,
              "symbol:\tnum:\tsymboltype:\tint_value:\tchar_string:\t\n"
              "a:\t2:\t1:\t5:\t:\n"
              "b:\t1:\t2:\t0:\t" +
                  large +
                  ":\n"
                  "c:\t0:\t2:\t0:\tx:\n");
    const std::string logged = testsupport::read_text_file(dir.file("listing_log.txt"));
    // The log holds the same by-name text after its view header, the long line between a and c.
    EXPECT_NE(logged.find(" -- symbol_view --\n" + by_name), std::string::npos);
}

// The listing keeps its text between runs and takes only what changed: after
// every step it must print what a listing made afresh prints.
TEST(SymbolListing, KeptTextFollowsEveryChange) {
    // Each step changes the table, and then a fresh listing of a copy and the kept listing of the
    // table itself must print the same bytes; the label names the failing step.
    const std::string large(script::SymbolListing::kKeptLineLimit + 1, 'L');
    const std::vector<std::pair<const char*, std::function<void(Symbol&)>>> steps = {
        {"nothing yet", [](Symbol&) {}},
        {"names out of order",
         [](Symbol& s) {
             s.add_symbol("m", script::TYPE_INT);
             s.add_symbol("System.Request.Event", 0);
             s.add_symbol("b", script::TYPE_CHARDIM);
             // An empty name of TYPE_CONST at number 3, kept through later drops until the last
             // step.
             s.add_symbol("", script::TYPE_CONST);
         }},
        {"a value", [](Symbol& s) { s.set_symbol_val(0, -7); }},
        {"a text", [](Symbol& s) { s.set_symbol_str(1, "OnTest"); }},
        {"an element", [](Symbol& s) { s.set_symbol_strdim(2, 2, "z"); }},
        {"a type", [](Symbol& s) { s.set_symbol_type(0, script::TYPE_CHAR); }},
        {"the same text again", [](Symbol& s) { s.set_symbol_str(1, "OnTest"); }},
        {"texts of several lines, longer and shorter",
         [](Symbol& s) {
             s.set_symbol_str(0, "a longer text than before");
             s.set_symbol_str(1, "E");
             s.set_symbol_str(2, "beside elements");
         }},
        {"a line too long to keep among short changes",
         [&](Symbol& s) {
             s.set_symbol_str(2, "x");
             s.set_symbol_str(0, large);
             s.set_symbol_str(1, "OnTest");
         }},
        {"kept again among changes",
         [](Symbol& s) {
             s.set_symbol_str(1, "");
             s.set_symbol_str(0, "m");
         }},
        {"a value and a text at once",
         [](Symbol& s) {
             s.set_symbol_val(1, 12);
             s.set_symbol_str(1, "OnValue");
         }},
        {"a text too long to keep", [&](Symbol& s) { s.set_symbol_str(1, large); }},
        {"elements too long to keep",
         [&](Symbol& s) {
             for (int i = 0; i < 3; ++i) s.set_symbol_strdim(2, i, large);
         }},
        {"a short text again", [](Symbol& s) { s.set_symbol_str(1, "OnOther"); }},
        {"a long System text released",
         [](Symbol& s) {
             s.set_symbol_str(1, std::string(100, 'r'));
             // Releasing the System texts after a long one, so the listing must follow a change it
             // did not see written.
             s.release_system_texts();
         }},
        {"short elements again", [](Symbol& s) { s.set_symbol_strdim(2, 1, ""); }},
        {"constants of a run and a System symbol after them",
         [](Symbol& s) {
             // Constants at 4 and 6 on either side of System.UserEvent at 5.
             s.add_symbol("7", script::TYPE_CONST);
             s.add_symbol("System.UserEvent", 0);
             s.add_symbol("a", script::TYPE_CONST);
             s.set_symbol_str(s.find_symbol("System.UserEvent", script::TYPE_CHAR), "E");
         }},
        {"the run's constants dropped", [](Symbol& s) { s.drop_constants_from(4); }},
        {"a change after the drop", [](Symbol& s) { s.set_symbol_str(4, "F"); }},
        {"everything from 0 dropped",
         [](Symbol& s) {
             // Making m a constant lets the drop from 0 take it along with the empty name at 3.
             s.set_symbol_type(0, script::TYPE_CONST);
             s.drop_constants_from(0);
         }},
    };
    Symbol symbols;
    shiori::logcode log;
    script::SymbolListing kept;
    for (const auto& [label, step] : steps) {
        {
            // Anything a step prints goes into this capture, so it cannot be taken for a listing.
            testsupport::StdoutCapture quiet;
            step(symbols);
        }
        // The fresh listing writes from a copy, so whatever its write does touches only the copy,
        // and the kept listing reads the table as the steps left it.
        Symbol copy = symbols;
        script::SymbolListing fresh;
        testsupport::StdoutCapture capture;
        fresh.write(copy, log);
        const std::string expected = capture.take();
        testsupport::StdoutCapture second;
        kept.write(symbols, log);
        EXPECT_EQ(second.take(), expected) << label;
    }
}

}  // namespace
