// The symbol listing that the engine prints after every run: its text, what
// the log takes of it, and the kept text brought up to date from the table's
// changes.
#include "script/symbol_listing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "script/symbol.h"
#include "shiori/data/logcode.h"
#include "testing/test_support.h"

namespace {

using script::Symbol;

// Rows are sorted by name, uppercase before lowercase, and each shows number, type, int value and
// text; the symbol_lo lines then go by number, and one System line follows.
TEST(SymbolListing, ListsSymbolsByNameThenByNumber) {
    Symbol symbols;
    shiori::logcode log;
    script::SymbolListing listing;
    // b is added first, so its number 0 does not match its place by name.
    std::int32_t b = symbols.add_symbol("b", script::TYPE_INT);
    symbols.set_symbol_val(b, -3);
    std::int32_t a = symbols.add_symbol("a", script::TYPE_CHARDIM);
    // Elements are set out of order but listed by index, each after "|\t": x, then y.
    symbols.set_symbol_strdim(a, 1, "y");
    symbols.set_symbol_strdim(a, 0, "x");
    // Added with type 0, this symbol is listed with type 2.
    symbols.set_symbol_str(symbols.add_symbol("System.UserEvent", 0), "E");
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
    // One byte over kKeptLineLimit makes b's line too long for the listing to keep between runs.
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
    // The by-name part is everything before the first symbol_lo line; the log must hold it right
    // after its symbol_view heading, with b's long line in its place.
    const std::string by_name = printed.substr(0, printed.find("\nsymbol_lo : "));
    EXPECT_EQ(by_name,
              "symbol:\tnum:\tsymboltype:\tint_value:\tchar_string:\t\n"
              "a:\t2:\t1:\t5:\t:\n"
              "b:\t1:\t2:\t0:\t" +
                  large +
                  ":\n"
                  "c:\t0:\t2:\t0:\tx:\n");
    const std::string logged = testsupport::read_text_file(dir.file("listing_log.txt"));
    EXPECT_NE(logged.find(" -- symbol_view --\n" + by_name), std::string::npos);
}

// The listing keeps its text between runs and takes only what changed: after
// every step it must print what a listing made afresh prints.
TEST(SymbolListing, KeptTextFollowsEveryChange) {
    const std::string large(script::SymbolListing::kKeptLineLimit + 1, 'L');
    // Each step changes the table in a way the kept text must follow: new names, values, texts,
    // elements and types, a text set to what it already was, lines that cross kKeptLineLimit in
    // both directions, released System texts, and dropped constants.
    const std::vector<std::pair<const char*, std::function<void(Symbol&)>>> steps = {
        {"nothing yet", [](Symbol&) {}},
        {"names out of order",
         [](Symbol& s) {
             s.add_symbol("m", script::TYPE_INT);
             s.add_symbol("System.Request.Event", 0);
             s.add_symbol("b", script::TYPE_CHARDIM);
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
             s.release_system_texts();
         }},
        {"short elements again", [](Symbol& s) { s.set_symbol_strdim(2, 1, ""); }},
        {"constants of a run and a System symbol after them",
         [](Symbol& s) {
             s.add_symbol("7", script::TYPE_CONST);
             s.add_symbol("System.UserEvent", 0);
             s.add_symbol("a", script::TYPE_CONST);
             s.set_symbol_str(s.find_symbol("System.UserEvent", script::TYPE_CHAR), "E");
         }},
        {"the run's constants dropped", [](Symbol& s) { s.drop_constants_from(4); }},
        {"a change after the drop", [](Symbol& s) { s.set_symbol_str(4, "F"); }},
        {"everything from 0 dropped",
         [](Symbol& s) {
             s.set_symbol_type(0, script::TYPE_CONST);
             s.drop_constants_from(0);
         }},
    };
    Symbol symbols;
    shiori::logcode log;
    script::SymbolListing kept;
    for (const auto& [label, step] : steps) {
        {
            // The steps' own prints are captured and thrown away, so they do not mix with the
            // listings compared below.
            testsupport::StdoutCapture quiet;
            step(symbols);
        }
        // The fresh listing starts with no kept text and writes on a copy of the table, so its
        // output is the reference for this step.
        Symbol copy = symbols;
        script::SymbolListing fresh;
        testsupport::StdoutCapture capture;
        fresh.write(copy, log);
        const std::string expected = capture.take();
        testsupport::StdoutCapture second;
        // The kept listing has written after every earlier step, so what it prints now comes from
        // its kept text brought up to date.
        kept.write(symbols, log);
        EXPECT_EQ(second.take(), expected) << label;
    }
}

}  // namespace
