/*
 * Tests for script::Symbol, the script engine's symbol table. Each test builds a fresh table,
 * registers names with add_symbol or add_string_constant, and checks the numbers, types, values
 * and texts the accessors return. Error messages and traces are read from standard output through
 * testsupport::StdoutCapture, so a test catches both the text and the absence of any message.
 * Other tests follow the table's shared bookkeeping through its calls: the System list, the name
 * index, renumbering by drop_constants_from, and the change records that take_changes hands over
 * pass by pass.
 */
#include "script/symbol.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "testing/test_support.h"

namespace {

using script::Symbol;
using script::SymbolChanges;

// "引数のオーバーフロー" (an argument overflowed)
const std::string kOverflow =
    "\x88\xf8\x90\x94\x82\xcc\x83\x49\x81\x5b\x83\x6f\x81\x5b\x83\x74\x83\x8d\x81\x5b\n";

// Numbers run from 0 in registration order; the third call names "a" again and must give back 0
// without adding a symbol, so the count is 2, not 3.
TEST(SymbolTable, NumbersNamesOnceInOrderOfRegistration) {
    Symbol symbols;
    EXPECT_EQ(symbols.add_symbol("a", 0), 0);
    EXPECT_EQ(symbols.add_symbol("b", 0), 1);
    EXPECT_EQ(symbols.add_symbol("a", 1), 0);
    EXPECT_EQ(symbols.symbol_count(), 2);
    EXPECT_EQ(symbols.get_symbol_type(0), script::TYPE_NONE) << "a known name keeps its type";
    EXPECT_EQ(symbols.add_symbol("A", 0), 2) << "names are case-sensitive";
    EXPECT_EQ(symbols.get_symbol_name(1), "b");
    // The name index must agree with get_symbol_name: "b" maps back to the 1 it was given.
    EXPECT_EQ(symbols.by_name().at("b"), 1);
}

// A name counts as a System symbol only when it starts with "System."; "MySystem.x" does not. An
// untyped System symbol becomes TYPE_CHAR, and a type given at registration is kept.
TEST(SymbolTable, SystemSymbolsAreStringsAndListed) {
    Symbol symbols;
    symbols.add_symbol("x", 0);
    std::int32_t event = symbols.add_symbol("System.Request.Event", 0);
    std::int32_t typed = symbols.add_symbol("System.Count", script::TYPE_INT);
    std::int32_t inner = symbols.add_symbol("MySystem.x", 0);
    EXPECT_EQ(symbols.get_symbol_type(event), script::TYPE_CHAR);
    EXPECT_EQ(symbols.get_symbol_type(typed), script::TYPE_INT);
    EXPECT_EQ(symbols.get_symbol_type(inner), script::TYPE_NONE);
    // The list holds only the System symbols' numbers, in registration order; "x", registered
    // first, is not in it.
    EXPECT_EQ(symbols.system_list(), (std::vector<std::int32_t>{event, typed}));
}

// A run's own constants go; the variables a run loaded stay, numbered
// after the symbols before the run, in their order.
TEST(SymbolTable, DropConstantsFromKeepsTheRestInOrder) {
    Symbol symbols;
    symbols.add_string_constant("written in the script");
    symbols.add_symbol("System.Request.Event", 0);
    // Here first is 2: the constant at 0 and the System symbol at 1 come before the run and must
    // survive.
    const std::int32_t first = symbols.symbol_count();
    symbols.add_string_constant("1");
    symbols.add_symbol("loaded", script::TYPE_INT);
    symbols.add_string_constant("System.Made");
    symbols.set_symbol_val(symbols.add_symbol("System.Loaded", script::TYPE_CHAR), 7);
    symbols.add_string_constant("2");
    // Before the drop: 2 "1", 3 "loaded", 4 "System.Made", 5 "System.Loaded", 6 "2". Constants 2,
    // 4 and 6 go; "loaded" moves from 3 to 2 and "System.Loaded" from 5 to 3, keeping its value 7.
    symbols.drop_constants_from(first);

    ASSERT_EQ(symbols.symbol_count(), 4);
    const std::vector<std::string> names = {"written in the script", "System.Request.Event",
                                            "loaded", "System.Loaded"};
    for (std::int32_t n = 0; n < 4; ++n) {
        EXPECT_EQ(symbols.get_symbol_name(n), names[n]);
        // Each record's own num must follow its new position, not only its place in the table.
        EXPECT_EQ(symbols.record(n).num, n);
        EXPECT_EQ(symbols.by_name().at(names[n]), n);
    }
    EXPECT_EQ(symbols.get_symbol_val(3), 7);
    // Four entries remain, so no dropped text lingers in the name index.
    EXPECT_EQ(symbols.by_name().size(), 4u);
    // "System.Made" was a constant and is dropped even though it starts with "System.";
    // "System.Loaded" is listed under its new number 3.
    EXPECT_EQ(symbols.system_list(), (std::vector<std::int32_t>{1, 3}));
    // The table holds 4 symbols, so the text "1" gets the next number, 4.
    EXPECT_EQ(symbols.add_string_constant("1"), 4) << "a dropped text is registered anew";
}

TEST(SymbolTable, FindSymbolMatchesUntypedOrSameType) {
    Symbol symbols;
    std::int32_t x = symbols.add_symbol("x", 0);
    symbols.add_symbol("s", script::TYPE_CHAR);
    // "x" is still untyped, so a lookup for any type finds it.
    EXPECT_EQ(symbols.find_symbol("x", script::TYPE_INT), x);
    symbols.set_symbol_type(x, script::TYPE_INT);
    EXPECT_EQ(symbols.find_symbol("x", script::TYPE_INT), x);
    // "s" is TYPE_CHAR, so a lookup for TYPE_INT refuses it with -1 instead of matching the name
    // alone.
    EXPECT_EQ(symbols.find_symbol("s", script::TYPE_INT), -1);
    EXPECT_EQ(symbols.find_symbol("missing", 0), -1);
    EXPECT_EQ(symbols.symbol_count(), 2) << "find registers nothing";
}

// Constants and variables share one name space: the same text always gives the same number, and a
// later set_symbol_type overrides TYPE_CONST.
TEST(SymbolTable, ConstantAndVariableOfTheSameTextAreOneSymbol) {
    Symbol symbols;
    std::int32_t constant = symbols.add_string_constant("count");
    EXPECT_EQ(symbols.get_symbol_type(constant), script::TYPE_CONST);
    EXPECT_EQ(symbols.add_symbol("count", 0), constant);
    symbols.set_symbol_type(constant, script::TYPE_INT);
    EXPECT_EQ(symbols.get_symbol_type(constant), script::TYPE_INT);
    EXPECT_EQ(symbols.add_string_constant("count"), constant);
}

// A TYPE_INT symbol still stores a text, and the number and the text are kept apart; neither
// setter refuses it.
TEST(SymbolTable, AccessorsDoNotCheckTheType) {
    Symbol symbols;
    std::int32_t n = symbols.add_symbol("n", script::TYPE_INT);
    EXPECT_EQ(symbols.set_symbol_val(n, -7), 1);
    EXPECT_EQ(symbols.set_symbol_str(n, "text"), 1);
    EXPECT_EQ(symbols.get_symbol_val(n), -7);
    EXPECT_EQ(symbols.get_symbol_str(n), "text");
}

TEST(SymbolTable, StringArrayGrowsToTheIndexStored) {
    Symbol symbols;
    std::int32_t a = symbols.add_symbol("a", script::TYPE_CHARDIM);
    testsupport::StdoutCapture capture;
    EXPECT_EQ(symbols.set_symbol_strdim(a, 5, "e"), 1);
    std::int32_t count = -1;
    EXPECT_EQ(symbols.get_symbol_strdim_size(a, count), 1);
    // Storing at index 5 grows the array to 6 elements; the slots before it read as empty texts.
    EXPECT_EQ(count, 6);
    EXPECT_EQ(symbols.get_symbol_strdim(a, 0), "");
    EXPECT_EQ(symbols.get_symbol_strdim(a, 5), "e");
    // Storing inside the array leaves its size at 6.
    EXPECT_EQ(symbols.set_symbol_strdim(a, 2, "c"), 1);
    EXPECT_EQ(symbols.get_symbol_strdim(a, 2), "c");
    // A negative index is refused with 0 but, unlike an index over the limit, prints nothing.
    EXPECT_EQ(symbols.set_symbol_strdim(a, -1, "x"), 0);
    EXPECT_EQ(capture.take(), "") << "no message for any of these";
    EXPECT_EQ(symbols.get_symbol_strdim_size(a, count), 1);
    EXPECT_EQ(count, 6) << "a negative index stores nothing";
}

// s[2000000000] in a script must not take the host's memory.
TEST(SymbolTable, StringArrayStopsAtItsLimit) {
    Symbol symbols;
    std::int32_t a = symbols.add_symbol("a", script::TYPE_CHARDIM);
    testsupport::StdoutCapture capture;
    // Each refused index prints one overflow line, so the two calls give two lines.
    EXPECT_EQ(symbols.set_symbol_strdim(a, 2000000000, "x"), 0);
    EXPECT_EQ(symbols.set_symbol_strdim(a, Symbol::kMaxStrdimIndex + 1, "x"), 0);
    EXPECT_EQ(capture.take(), "Runtime Error : set_symbol_strdim : " + kOverflow +
                                  "Runtime Error : set_symbol_strdim : " + kOverflow);
    // The limit itself is a valid index: storing there grows the array to kMaxStrdimIndex + 1
    // elements.
    EXPECT_EQ(symbols.set_symbol_strdim(a, Symbol::kMaxStrdimIndex, "y"), 1);
    std::int32_t count = 0;
    symbols.get_symbol_strdim_size(a, count);
    EXPECT_EQ(count, Symbol::kMaxStrdimIndex + 1);
}

TEST(SymbolTable, IndexOutsideTheArrayGivesTheDimMessage) {
    Symbol symbols;
    std::int32_t a = symbols.add_symbol("a", script::TYPE_CHARDIM);
    symbols.set_symbol_strdim(a, 5, "e");
    testsupport::StdoutCapture capture;
    // The array has 6 elements, so index 6 is the first one past the end; it and -1 each print the
    // "dim" message and read as empty.
    EXPECT_EQ(symbols.get_symbol_strdim(a, 6), "");
    EXPECT_EQ(symbols.get_symbol_strdim(a, -1), "");
    std::string dim = "Runtime Error : get_symbol_strdim : dim : " + kOverflow;
    EXPECT_EQ(capture.take(), dim + dim);
}

// One accessor under test: call turns its result into text so that every accessor's answer
// compares as a string, and PrintTo makes gtest name the case by its label.
struct BadNumberCase {
    const char* label;
    friend void PrintTo(const BadNumberCase& c, std::ostream* os) { *os << c.label; }
    std::function<std::string(Symbol&, std::int32_t)> call;  // the result as text
    std::string result;
    std::string message;  // the part after "Runtime Error : "
};

class BadSymbolNumber : public testing::TestWithParam<BadNumberCase> {};

TEST_P(BadSymbolNumber, PrintsItsMessageAndAnswersNothing) {
    const BadNumberCase& c = GetParam();
    // With two symbols, 2 is the smallest number too large, and -1 the largest too small.
    for (std::int32_t bad : {-1, 2}) {
        Symbol symbols;
        symbols.add_symbol("a", 0);
        symbols.add_symbol("b", 0);
        testsupport::StdoutCapture capture;
        EXPECT_EQ(c.call(symbols, bad), c.result) << bad;
        std::string out = capture.take();
        // set_symbol_type traces the number before it tests it.
        std::string trace = c.message.rfind("set_symbol_type", 0) == 0
                                ? "set_symbol_type0:" + std::to_string(bad) + ":1\n"
                                : "";
        EXPECT_EQ(out, trace + "Runtime Error : " + c.message + kOverflow) << bad;
        // A bad number neither registers a symbol nor grows the table.
        EXPECT_EQ(symbols.symbol_count(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Accessors, BadSymbolNumber,
    testing::Values(
        BadNumberCase{"get_symbol_name",
                      [](Symbol& s, std::int32_t n) { return s.get_symbol_name(n); }, "",
                      "get_symbol_name : "},
        BadNumberCase{
            "set_symbol_val",
            [](Symbol& s, std::int32_t n) { return std::to_string(s.set_symbol_val(n, 1)); }, "0",
            "set_symbol_val : "},
        BadNumberCase{"get_symbol_val",
                      [](Symbol& s, std::int32_t n) { return std::to_string(s.get_symbol_val(n)); },
                      "0", "get_symbol_val : "},
        BadNumberCase{
            "set_symbol_str",
            [](Symbol& s, std::int32_t n) { return std::to_string(s.set_symbol_str(n, "x")); }, "0",
            "set_symbol_str : "},
        BadNumberCase{"get_symbol_str",
                      [](Symbol& s, std::int32_t n) { return s.get_symbol_str(n); }, "",
                      "get_symbol_str : "},
        BadNumberCase{
            "set_symbol_type",
            [](Symbol& s, std::int32_t n) { return std::to_string(s.set_symbol_type(n, 1)); }, "0",
            "set_symbol_type : "},
        BadNumberCase{
            "get_symbol_type",
            [](Symbol& s, std::int32_t n) { return std::to_string(s.get_symbol_type(n)); }, "0",
            "get_symbol_type : "},
        BadNumberCase{"set_symbol_strdim",
                      [](Symbol& s, std::int32_t n) {
                          return std::to_string(s.set_symbol_strdim(n, 0, "x"));
                      },
                      "0", "set_symbol_strdim : "},
        BadNumberCase{"get_symbol_strdim",
                      [](Symbol& s, std::int32_t n) { return s.get_symbol_strdim(n, 0); }, "",
                      "get_symbol_strdim : num : "},
        BadNumberCase{"get_symbol_strdim_size_uses_the_setters_text",
                      [](Symbol& s, std::int32_t n) {
                          // Preset to 99 so that the check shows a failing call leaves count
                          // untouched; the message carries the setter's name.
                          std::int32_t count = 99;
                          int result = s.get_symbol_strdim_size(n, count);
                          return std::to_string(result) + "/" + std::to_string(count);
                      },
                      "0/99", "set_symbol_strdim : "}));

TEST(SymbolTable, SetSymbolTypeTracesBeforeAndAfter) {
    Symbol symbols;
    symbols.add_symbol("a", 0);
    testsupport::StdoutCapture capture;
    symbols.set_symbol_type(0, 6);
    // Number 0, type 6: the first line, tagged "0", is printed before the change and the second
    // after it.
    EXPECT_EQ(capture.take(), "set_symbol_type0:0:6\nset_symbol_type:0:6\n");
}

// A text is written into the storage the symbol's old text has, and may be
// a part of that old text.
TEST(SymbolTable, SetSymbolStrReplacesTheWholeText) {
    Symbol symbols;
    const std::int32_t n = symbols.add_symbol("s", script::TYPE_CHAR);
    const std::string long_text(300, 'y');
    struct Step {
        const char* label;
        std::function<std::string_view(const std::string& old)> text;
        std::string expected;
    };
    const Step steps[] = {
        {"first text", [](const std::string&) { return "abcdefghij"; }, "abcdefghij"},
        {"shorter", [](const std::string&) { return "xyz"; }, "xyz"},
        {"longer, within the storage", [](const std::string&) { return "0123456789ab"; },
         "0123456789ab"},
        {"its own tail", [](const std::string& old) { return std::string_view(old).substr(4); },
         "456789ab"},
        {"its own head", [](const std::string& old) { return std::string_view(old).substr(0, 3); },
         "456"},
        {"its own middle",
         [](const std::string& old) { return std::string_view(old).substr(1, 1); }, "5"},
        {"longer than the storage", [&](const std::string&) { return std::string_view(long_text); },
         long_text},
        {"empty", [](const std::string&) { return std::string_view(); }, ""},
        {"after empty", [](const std::string&) { return "q"; }, "q"},
    };
    for (const Step& step : steps) {
        // The reference is taken afresh in each step, so a step's view points into the storage the
        // new text is written over.
        const std::string& old = symbols.record(n).str;
        // For example, after "0123456789ab" the tail from 4 is "456789ab", its head of 3 is "456",
        // and the middle character of that is "5".
        EXPECT_EQ(symbols.set_symbol_str(n, step.text(old)), 1) << step.label;
        EXPECT_EQ(symbols.get_symbol_str(n), step.expected) << step.label;
    }
    // Clears the changes the steps made, so the next checks see only their own.
    symbols.take_changes();
    symbols.set_symbol_str(n, std::string("q"));
    EXPECT_TRUE(symbols.take_changes().records.empty()) << "the same text again is no change";
    symbols.set_symbol_str(n, "r");
    // A different text records the symbol's number as a change.
    EXPECT_EQ(symbols.take_changes().records, std::vector<std::int32_t>{n});
}

// What take_changes hands over, pass by pass: each changed symbol once, in
// order; none from a renumbered one on; every symbol recorded afresh in the
// pass after a take; and nothing of the spent changes whose storage a take
// borrows.
TEST(SymbolTable, TakeChangesHandsOverEachPassOnce) {
    using Records = std::vector<std::int32_t>;
    Symbol symbols;
    const std::int32_t a = symbols.add_symbol("a", script::TYPE_INT);
    const std::int32_t b = symbols.add_symbol("b", script::TYPE_CHAR);
    symbols.add_symbol("7", script::TYPE_CONST);
    const std::int32_t c = symbols.add_symbol("c", script::TYPE_CHAR);
    // Nothing has been set yet, so the first take has no records and no renumbering.
    SymbolChanges taken = symbols.take_changes();
    EXPECT_TRUE(taken.records.empty()) << "registering is no change";
    EXPECT_EQ(taken.renumbered_from, SymbolChanges::kNothingRenumbered);

    symbols.set_symbol_val(a, 1);
    symbols.set_symbol_str(c, "x");
    symbols.set_symbol_val(a, 2);
    symbols.set_symbol_strdim(b, 0, "y");
    // The last result goes back in; its old records must not show up in what comes out.
    taken = symbols.take_changes(std::move(taken));
    // The calls touch a, c, a, b; a's second change adds nothing, so a keeps its first place.
    EXPECT_EQ(taken.records, (Records{a, c, b})) << "each once, in order";
    EXPECT_EQ(taken.renumbered_from, SymbolChanges::kNothingRenumbered);

    symbols.set_symbol_str(c, "z");
    symbols.set_symbol_val(a, 3);
    // The constant "7" at 2 goes, so c moves from 3 to 2 and renumbered_from becomes 2; c's
    // change, made under its old number, is left out, while a at 0 stays.
    symbols.drop_constants_from(2);
    taken = symbols.take_changes(std::move(taken));
    EXPECT_EQ(taken.records, (Records{a})) << "the moved one left out, the spent ones gone";
    EXPECT_EQ(taken.renumbered_from, 2);

    // A take resets renumbered_from, so a pass with no drop reports nothing renumbered.
    taken = symbols.take_changes(std::move(taken));
    EXPECT_TRUE(taken.records.empty()) << "a pass without changes";
    EXPECT_EQ(taken.renumbered_from, SymbolChanges::kNothingRenumbered);

    const std::int32_t moved = symbols.find_symbol("c", script::TYPE_CHAR);
    ASSERT_EQ(moved, 2);
    symbols.set_symbol_str(moved, "w");
    symbols.set_symbol_val(a, 4);
    symbols.set_symbol_strdim(b, 1, "v");
    // The order is that of this pass alone, whatever the earlier passes recorded.
    EXPECT_EQ(symbols.take_changes(std::move(taken)).records, (Records{moved, a, b}))
        << "recorded in an earlier pass, and again in this one";
}

// Only System symbols with a long text (100 bytes here) are emptied; the short "OnOther" and the
// long text of an ordinary symbol stay, and so do the value and type.
TEST(SymbolTable, ReleaseSystemTextsEmptiesOnlyLongSystemTexts) {
    const std::string long_text(100, 'x');
    Symbol symbols;
    std::int32_t event = symbols.add_symbol("System.Request.Event", 0);
    std::int32_t user = symbols.add_symbol("System.UserEvent", 0);
    std::int32_t plain = symbols.add_symbol("plain", script::TYPE_CHAR);
    symbols.set_symbol_str(event, long_text);
    symbols.set_symbol_val(event, 3);
    symbols.set_symbol_str(user, "OnOther");
    symbols.set_symbol_str(plain, long_text);
    EXPECT_EQ(symbols.get_system_symbol_str("System.UserEvent"), "OnOther");
    // "System.User" is only a prefix of "System.UserEvent", so it finds nothing.
    EXPECT_EQ(symbols.get_system_symbol_str("System.User"), "") << "the name must match whole";
    EXPECT_EQ(symbols.get_system_symbol_str("plain"), "") << "only System symbols are looked at";
    symbols.release_system_texts();
    EXPECT_EQ(symbols.get_symbol_str(event), "");
    EXPECT_EQ(symbols.get_symbol_str(user), "OnOther") << "the next request empties it";
    EXPECT_EQ(symbols.get_symbol_val(event), 3);
    // The untyped System symbol is still TYPE_CHAR after its text is emptied.
    EXPECT_EQ(symbols.get_symbol_type(event), script::TYPE_CHAR);
    EXPECT_EQ(symbols.get_symbol_str(plain), long_text);
}

}  // namespace
