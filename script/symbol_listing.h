// The symbol listing that the script runner prints after every run: every
// symbol by name with its number, type, value, text and elements, then the
// symbol numbers with their names and the System symbols with their numbers.
//
// Every run lists every symbol, and between two runs few of them change, so
// the listing keeps its text and brings it up to date from the table's
// changes (Symbol::changed_records and renumbered_from) instead of building
// it anew.  A line longer than kKeptLineLimit is not kept: it is written from
// the table every time, in pieces, so that a large text (a request's
// reference of megabytes) is never copied for the listing while the script
// log does not take the listing.
//
// One listing serves one table: it takes the table's changes as its own and
// forgets them once written.
#ifndef VETREL_SCRIPT_SYMBOL_LISTING_H
#define VETREL_SCRIPT_SYMBOL_LISTING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/symbol.h"
#include "shiori/data/logcode.h"

namespace script {

class SymbolListing {
  public:
    static constexpr std::size_t kKeptLineLimit = 4096;

    // Prints the listing of symbols on standard output and writes its first
    // part (the symbols by name) to log at level 2; then forgets the
    // table's changes.
    void write(Symbol& symbols, shiori::logcode& log);

  private:
    // Takes the symbols added, removed or changed since the last listing.
    void update(const Symbol& symbols);
    // Drops what is kept of every symbol numbered from on.
    void forget_from(const Symbol& symbols, std::int32_t from);
    void add(const Symbol& symbols, std::int32_t n);
    // Formats the line of n anew; true when its text or whether it is kept
    // changed.
    bool refresh_line(const Symbol& symbols, std::int32_t n);
    // Lays the kept lines out again from rank on.
    void relay_text(std::size_t rank);
    // The listing's text up to end (an offset in text_) to out, with the
    // lines not kept written from the table in their places.
    template <typename Out>
    void put(const Symbol& symbols, std::size_t end, Out& out) const;

    std::int32_t known_ = 0;                   // the symbols numbered below it are taken
    std::vector<std::int32_t> order_;          // symbol numbers by name
    std::vector<std::int32_t> rank_;           // index: symbol number; its place in order_
    std::vector<std::string> lines_;           // index: symbol number; its line when kept
    std::vector<char> kept_;                   // index: symbol number
    std::string text_;                         // the whole listing but the lines not kept
    std::vector<std::size_t> offsets_;         // index: rank; where its line starts in text_
    std::vector<std::size_t> not_kept_;        // ranks of the lines not kept, ascending
    std::string numbers_;                      // the "symbol_lo" part, also in text_
    std::vector<std::size_t> number_offsets_;  // index: symbol number
    std::string system_;                       // the "System" part, also in text_
    std::vector<std::size_t> system_offsets_;  // index: place in the System list
    std::string scratch_;
};

}  // namespace script

#endif  // VETREL_SCRIPT_SYMBOL_LISTING_H
