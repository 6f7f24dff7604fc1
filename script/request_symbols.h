// The System symbols that carry a request into the script and back: before
// a run the request's event and references are set in them, after it the
// event and references that the script chose are read back.
#ifndef VETREL_SCRIPT_REQUEST_SYMBOLS_H
#define VETREL_SCRIPT_REQUEST_SYMBOLS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/symbol.h"
#include "shiori/data/logcode.h"

namespace shiori {
class s20_data;
}

namespace script {

// References numbered this high or higher get no System symbols: the
// symbols stay for the engine's life and every run lists them, so one
// request naming Reference65535 would slow every later request.  The
// request record keeps them for the dictionary.
constexpr unsigned kSystemReferences = 256;

// Every run sets and reads these symbols, so their numbers are looked up
// once and kept while the table's layout stays the same.  One instance
// serves one table.
class RequestSymbols {
  public:
    // The request into the System symbols: its event and references below
    // kSystemReferences, and empty user symbols beside them.  Missing
    // symbols are added as strings, in that order.  Every other System
    // symbol is emptied of what an earlier run left in it.
    void set(Symbol& symbols, const shiori::s20_data& request);
    // When the script set "System.UserEvent", the request takes it as its
    // event and rebuilds its references from every "System.UserReference"
    // symbol; otherwise the request stays as it is.  Traced to log.
    void system_entry_output(Symbol& symbols, shiori::s20_data& request, shiori::logcode& log);

  private:
    // The number of the symbol of slot: 0 the event, 1 the user event, then
    // reference i at 2 + 2i and user reference i after it.
    std::int32_t number(Symbol& symbols, std::size_t slot) {
        if (layout_ == symbols.layout() && slot < numbers_.size()) return numbers_[slot];
        return take_numbers(symbols, slot);
    }
    // number() when slot is not taken yet or the layout changed.
    std::int32_t take_numbers(Symbol& symbols, std::size_t slot);

    // The slot of symbol n, or kNoSlot when number() has not taken it since
    // the layout last changed.
    std::size_t slot_of(std::int32_t n) const {
        const std::size_t at = static_cast<std::size_t>(n);
        return at < slots_.size() ? slots_[at] : kNoSlot;
    }

    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

    std::uint64_t layout_ = 0;
    std::vector<std::int32_t> numbers_;  // index: slot
    std::vector<std::size_t> slots_;     // index: symbol number; its slot, or kNoSlot
    std::string name_;
};

}  // namespace script

#endif  // VETREL_SCRIPT_REQUEST_SYMBOLS_H
