// The change journal of a symbol table: which symbols a text kept of the
// table must bring up to date since it last did.
//
// The symbol listing (symbol_listing.h) keeps its text between runs and is
// the journal's one reader: it takes the journal's records and renumbering
// and then forgets them, once its text is up to date.  The table (Symbol)
// owns the journal and notes in it every change of a symbol's record and
// every renumbering; nothing else can write or forget it, so nothing else can
// take a change away from the listing.  Anyone may look at it.
#ifndef VETREL_SCRIPT_SYMBOL_CHANGES_H
#define VETREL_SCRIPT_SYMBOL_CHANGES_H

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace script {

class SymbolChanges {
  public:
    static constexpr std::int32_t kNothingRenumbered = std::numeric_limits<std::int32_t>::max();

    // What the journal knows of one symbol, kept in the symbol's entry of
    // the table beside its record: whether the symbol is among the records
    // since the journal was last forgotten.  Only the journal reads it.
    class Mark {
        friend class SymbolChanges;
        std::uint64_t pass_ = 0;  // the pass in which it was recorded
    };

    SymbolChanges() = default;
    SymbolChanges(const SymbolChanges&) = default;
    SymbolChanges(SymbolChanges&&) = default;

    // Numbers whose type, value, text or elements may have changed since
    // the journal was last forgotten, each once.  Numbers from
    // renumbered_from() on may be among them: whoever keeps a text of the
    // table takes those afresh anyway.
    const std::vector<std::int32_t>& records() const { return records_; }
    // The lowest number whose symbol was removed or moved since the journal
    // was last forgotten, or kNothingRenumbered.  Symbols added since are
    // those numbered from the count the text knew of.
    std::int32_t renumbered_from() const { return renumbered_from_; }

  private:
    friend class Symbol;         // notes the changes: it owns the journal
    friend class SymbolListing;  // forgets them once its text has them

    // Not from outside: a journal replaced would lose the listing's changes.
    SymbolChanges& operator=(const SymbolChanges&) = default;
    SymbolChanges& operator=(SymbolChanges&&) = default;

    // Symbol n, whose mark is mark, may have changed.  Every change of a
    // record passes here: inline, and a symbol recorded once already costs
    // one comparison.
    void note(std::int32_t n, Mark& mark) {
        if (mark.pass_ == pass_) return;
        mark.pass_ = pass_;
        records_.push_back(n);
    }
    // The symbols from first on were removed or moved: their numbers are
    // left out of the records, which now name other symbols or none.
    void renumber_from(std::int32_t first) {
        if (first < renumbered_from_) renumbered_from_ = first;
        records_.erase(std::remove_if(records_.begin(), records_.end(),
                                      [first](std::int32_t n) { return n >= first; }),
                       records_.end());
    }
    // Starts a new pass: no record, no renumbering, every mark out of date.
    void forget() {
        records_.clear();
        renumbered_from_ = kNothingRenumbered;
        ++pass_;
    }

    std::vector<std::int32_t> records_;
    std::int32_t renumbered_from_ = kNothingRenumbered;
    // Never 0, the pass of a mark that was never recorded; 64 bits do not
    // run out.
    std::uint64_t pass_ = 1;
};

}  // namespace script

#endif  // VETREL_SCRIPT_SYMBOL_CHANGES_H
