// What changed in a symbol table during one pass: the symbols whose record
// may have changed, and the lowest number from which symbols were removed or
// moved.
//
// The table (Symbol) notes the changes as they happen and hands them over
// by value with take_changes, which begins a new pass.  The symbol listing
// (symbol_listing.h) keeps its text between runs and takes the changes after
// every run to bring that text up to date.  Whatever is taken is gone from
// the table, so one table serves one such reader.
#ifndef VETREL_SCRIPT_SYMBOL_CHANGES_H
#define VETREL_SCRIPT_SYMBOL_CHANGES_H

#include <cstdint>
#include <limits>
#include <vector>

namespace script {

struct SymbolChanges {
    static constexpr std::int32_t kNothingRenumbered = std::numeric_limits<std::int32_t>::max();

    // Numbers whose type, value, text or elements may have changed in the
    // pass, each once, in the order of their first change.  Numbers from
    // renumbered_from on may be among them (a symbol changed after symbols
    // were removed or moved): those name other symbols than before, or none,
    // and whoever keeps a text of the table takes them afresh anyway.
    std::vector<std::int32_t> records;
    // The lowest number whose symbol was removed or moved in the pass, or
    // kNothingRenumbered.  Symbols added in the pass are those numbered from
    // the count the reader knew of.
    std::int32_t renumbered_from = kNothingRenumbered;
};

}  // namespace script

#endif  // VETREL_SCRIPT_SYMBOL_CHANGES_H
