#include "script/request_symbols.h"

#include <algorithm>
#include <string_view>

#include "kit/number.h"
#include "kit/request_headers.h"
#include "shiori/data/s20_data.h"
#include "shiori/data/system_names.h"

namespace script {

void RequestSymbols::set(Symbol& symbols, const shiori::s20_data& request) {
    const unsigned references = std::min(request.reference_count(), kSystemReferences);
    const std::size_t slots = 2 + 2 * std::size_t{references};
    // The last slot first: the missing symbols are added in slot order all
    // the same, and the others are then taken as they are.
    number(symbols, slots - 1);
    // Every System symbol but the request's event and references (the even
    // slots) starts the run empty.  Those keep their texts until they are
    // set: one that holds the same text already is no change.
    for (std::int32_t n : symbols.system_texts()) {
        if (symbols.record(n).str.empty()) continue;
        const std::size_t slot = slot_of(n);
        if (slot >= slots || slot % 2 == 1) symbols.set_symbol_str(n, std::string_view());
    }
    symbols.set_symbol_str(numbers_[0], request.Event);
    for (unsigned i = 0; i < references; ++i)
        symbols.set_symbol_str(numbers_[2 + 2 * std::size_t{i}], request.reference_view(i));
}

std::int32_t RequestSymbols::take_numbers(Symbol& symbols, std::size_t slot) {
    if (layout_ != symbols.layout()) {
        numbers_.clear();
        slots_.clear();
        layout_ = symbols.layout();
    }
    while (numbers_.size() <= slot) {
        const std::size_t next = numbers_.size();
        if (next < 2) {
            name_ = next == 0 ? shiori::kRequestEventName : shiori::kUserEventName;
        } else {
            name_ = next % 2 == 0 ? shiori::kRequestReferenceName : shiori::kUserReferenceName;
            name_ += std::to_string((next - 2) / 2);
        }
        const std::int32_t n = symbols.add_symbol(name_, TYPE_CHAR);
        const std::size_t at = static_cast<std::size_t>(n);
        if (slots_.size() <= at) slots_.resize(at + 1, kNoSlot);
        slots_[at] = next;
        numbers_.push_back(n);
    }
    return numbers_[slot];
}

void RequestSymbols::system_entry_output(Symbol& symbols, shiori::s20_data& request,
                                         shiori::logcode& log) {
    if (log.passes(1)) log.write(" -- system_entry_output --\n", 1);
    // Every run asks: its number is kept, not looked up by name.
    const std::string& event = symbols.record(number(symbols, 1)).str;
    if (event.empty()) return;
    request.clear_reference();
    request.set_event(event);
    for (std::int32_t n : symbols.system_list()) {
        const std::string_view name = symbols.name_of(n);
        if (kit::starts_with(name, shiori::kUserEventName) ||
            !kit::starts_with(name, shiori::kUserReferenceName))
            continue;
        // s20_data refuses a negative number or one above its limit, so a
        // name such as System.UserReference99999999 cannot make the list
        // that long.
        request.set_reference(symbols.record(n).str,
                              kit::to_long(name.substr(shiori::kUserReferenceName.size())));
    }
}

}  // namespace script
