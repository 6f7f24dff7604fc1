// The symbol listing that the script engine prints after every run: every
// symbol by name with its number, type, value, text and elements, then the
// symbol numbers with their names and the System symbols with their numbers.
//
// Every run lists every symbol, and between two runs few of them change, so
// the listing keeps its text and brings it up to date from the changes the
// table hands over (symbol_changes.h) instead of building it anew.  A line
// longer than kKeptLineLimit is not kept: it is written from the table every
// time, in pieces, so that a large text (a request's reference of megabytes)
// is never copied for the listing while the script log does not take the
// listing.
//
// One listing serves one table: it takes the table's changes at every write,
// and they are then gone from the table.
#ifndef VETREL_SCRIPT_SYMBOL_LISTING_H
#define VETREL_SCRIPT_SYMBOL_LISTING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/symbol.h"
#include "script/symbol_changes.h"
#include "shiori/data/logcode.h"

namespace script {

class SymbolListing {
  public:
    static constexpr std::size_t kKeptLineLimit = 4096;

    // Takes the table's changes, prints the listing of symbols on standard
    // output and writes its first part (the symbols by name) to log at
    // level 2.
    void write(Symbol& symbols, shiori::logcode& log);

  private:
    // Takes the symbols added, removed or changed since the last listing:
    // those that changes names and those numbered from known_ on.
    void update(const Symbol& symbols, const SymbolChanges& changes);
    // Drops what is kept of every symbol numbered from on.
    void forget_from(const Symbol& symbols, std::int32_t from);
    void add(const Symbol& symbols, std::int32_t n);
    // Formats the line of n anew; true when its text or whether it is kept
    // changed.
    bool refresh_line(const Symbol& symbols, std::int32_t n);
    // refresh_line for a line whose text alone cannot be put in place; kept
    // out of line so that the common case stays a short call.
    bool format_line(const Symbol& symbols, std::int32_t n);
    // Lays the kept lines out again, all of them.
    void relay_text();
    // Puts the lines of changed_ranks_ in place of their old text, when no
    // line changed its rank.
    void patch_text();
    // Brings not_kept_ up to date for the line of rank.
    void note_kept(std::size_t rank, bool kept);
    // The listing's text up to end (an offset in text_) to out, with the
    // lines not kept written from the table in their places.
    template <typename Out>
    void put(const Symbol& symbols, std::size_t end, Out& out) const;

    // A symbol's line as the text holds it, and what the line shows besides
    // the symbol's text: a change of that text alone (a request's event or
    // reference) is put into the line without formatting it anew.
    struct Line {
        std::string text;  // empty while not kept
        bool kept = false;
        bool elements = false;  // it lists elements
        std::int32_t type = 0;
        std::int32_t val = 0;
        std::size_t text_at = 0;  // where the symbol's text starts in it
    };

    std::int32_t known_ = 0;                   // the symbols numbered below it are taken
    std::vector<std::int32_t> order_;          // symbol numbers by name
    std::vector<std::int32_t> rank_;           // index: symbol number; its place in order_
    std::vector<Line> lines_;                  // index: symbol number
    std::string text_;                         // the whole listing but the lines not kept
    std::vector<std::size_t> offsets_;         // index: rank; where its line starts in text_
    std::vector<std::size_t> not_kept_;        // ranks of the lines not kept, ascending
    std::string numbers_;                      // the "symbol_lo" part, also in text_
    std::vector<std::size_t> number_offsets_;  // index: symbol number
    std::string system_;                       // the "System" part, also in text_
    std::vector<std::size_t> system_offsets_;  // index: place in the System list
    std::vector<std::size_t> changed_ranks_;   // ranks whose line changed in this update
    SymbolChanges taken_;                      // the changes the last write took
    std::string scratch_;
};

}  // namespace script

#endif  // VETREL_SCRIPT_SYMBOL_LISTING_H
