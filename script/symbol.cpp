#include "script/symbol.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "shiori/data/system_names.h"

namespace script {

namespace {

// "Runtime Error : <where> : 引数のオーバーフロー" (an argument overflowed)
void report_overflow(const char* where) {
    std::printf(
        "Runtime Error : %s : "
        "\x88\xf8\x90\x94\x82\xcc\x83\x49\x81\x5b\x83\x6f\x81\x5b\x83\x74\x83\x8d\x81\x5b\n",
        where);
}

// A short text has no storage of its own to free; left in place, it is no
// change when the next request sets the same text again.
const std::size_t kInPlace = std::string().capacity();

}  // namespace

bool Symbol::is_system_name(const std::string& name) {
    return name.compare(0, shiori::kSystemPrefix.size(), shiori::kSystemPrefix) == 0;
}

std::int32_t Symbol::add_symbol(const std::string& name, std::int32_t type) {
    auto found = numbers_.find(name);
    if (found != numbers_.end()) return found->second;
    bool system = is_system_name(name);
    if (system && type == TYPE_NONE) type = TYPE_CHAR;
    std::int32_t n = symbol_count();
    Entry entry;
    entry.name = name;
    entry.value.num = n;
    entry.value.type = type;
    entry.system = system;
    entries_.push_back(std::move(entry));
    numbers_.emplace(name, n);
    if (system) system_list_.push_back(n);
    return n;
}

std::int32_t Symbol::find_symbol(const std::string& name, std::int32_t type) const {
    auto found = numbers_.find(name);
    if (found == numbers_.end()) return -1;
    std::int32_t stored = at(found->second).value.type;
    if (stored != TYPE_NONE && stored != type) return -1;
    return found->second;
}

std::string Symbol::get_symbol_name(std::int32_t n) const {
    if (!valid(n)) {
        report_overflow("get_symbol_name");
        return "";
    }
    return at(n).name;
}

int Symbol::set_symbol_val(std::int32_t n, std::int32_t value) {
    if (!valid(n)) {
        report_overflow("set_symbol_val");
        return 0;
    }
    if (at(n).value.val != value) change(n).val = value;
    return 1;
}

std::int32_t Symbol::get_symbol_val(std::int32_t n) const {
    if (!valid(n)) {
        report_overflow("get_symbol_val");
        return 0;
    }
    return at(n).value.val;
}

int Symbol::set_symbol_str(std::int32_t n, std::string_view text) {
    if (!valid(n)) {
        report_overflow("set_symbol_str");
        return 0;
    }
    // A text set again unchanged is no change (the request sets every
    // System symbol at every run).
    Entry& entry = at(n);
    std::string& str = entry.value.str;
    if (str == text) return 1;
    // assign writes into the storage the text has when it fits (a request's
    // event and references take turns in the same symbols at every run),
    // and takes a text that is part of the old one.
    change(n).str.assign(text.data(), text.size());
    if (entry.system && !entry.text_listed && !text.empty()) {
        entry.text_listed = true;
        system_texts_.push_back(n);
    }
    return 1;
}

std::string Symbol::get_symbol_str(std::int32_t n) const {
    if (!valid(n)) {
        report_overflow("get_symbol_str");
        return "";
    }
    return at(n).value.str;
}

int Symbol::set_symbol_type(std::int32_t n, std::int32_t type) {
    std::printf("set_symbol_type0:%d:%d\n", n, type);
    if (!valid(n)) {
        report_overflow("set_symbol_type");
        return 0;
    }
    change(n).type = type;
    std::printf("set_symbol_type:%d:%d\n", n, type);
    return 1;
}

std::int32_t Symbol::get_symbol_type(std::int32_t n) const {
    if (!valid(n)) {
        report_overflow("get_symbol_type");
        return 0;
    }
    return at(n).value.type;
}

int Symbol::set_symbol_strdim(std::int32_t n, std::int32_t index, const std::string& text) {
    if (!valid(n)) {
        report_overflow("set_symbol_strdim");
        return 0;
    }
    if (index < 0) return 0;
    if (index > kMaxStrdimIndex) {
        report_overflow("set_symbol_strdim");
        return 0;
    }
    std::vector<std::string>& elements = change(n).strdim;
    std::size_t slot = static_cast<std::size_t>(index);
    if (elements.size() <= slot) elements.resize(slot + 1);
    elements[slot] = text;
    return 1;
}

std::string Symbol::get_symbol_strdim(std::int32_t n, std::int32_t index) const {
    if (!valid(n)) {
        report_overflow("get_symbol_strdim : num");
        return "";
    }
    const std::vector<std::string>& elements = at(n).value.strdim;
    if (index < 0 || static_cast<std::size_t>(index) >= elements.size()) {
        report_overflow("get_symbol_strdim : dim");
        return "";
    }
    return elements[static_cast<std::size_t>(index)];
}

int Symbol::get_symbol_strdim_size(std::int32_t n, std::int32_t& count) const {
    if (!valid(n)) {
        // The message names the setter: its text is fixed and logs are read for it.
        report_overflow("set_symbol_strdim");
        return 0;
    }
    count = static_cast<std::int32_t>(at(n).value.strdim.size());
    return 1;
}

void Symbol::release_system_texts() {
    std::size_t still_listed = 0;
    for (std::int32_t n : system_texts_) {
        Entry& entry = at(n);
        if (entry.value.str.capacity() > kInPlace) std::string().swap(change(n).str);
        if (entry.value.str.empty()) {
            entry.text_listed = false;
        } else {
            system_texts_[still_listed++] = n;
        }
    }
    system_texts_.resize(still_listed);
}

void Symbol::drop_symbols_from(std::int32_t first) {
    std::int32_t kept = first;
    for (std::int32_t n = first; n < symbol_count(); ++n) {
        Entry& entry = at(n);
        if (entry.value.type == TYPE_CONST) {
            numbers_.erase(entry.name);
            continue;
        }
        if (kept != n) {
            entry.value.num = kept;
            numbers_[entry.name] = kept;
            at(kept) = std::move(entry);
        }
        ++kept;
    }
    if (kept == symbol_count()) return;
    entries_.resize(static_cast<std::size_t>(kept));
    // Whoever keeps a text of the table takes everything from first on
    // afresh: the records from first on now name other symbols, or none.
    if (first < changes_.renumbered_from) changes_.renumbered_from = first;
    std::vector<std::int32_t>& records = changes_.records;
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [first](std::int32_t n) { return n >= first; }),
                  records.end());
    ++layout_;
    // The System symbols from first on are the tail of the list, which
    // follows the order of the numbers.
    while (!system_list_.empty() && system_list_.back() >= first) system_list_.pop_back();
    for (std::int32_t n = first; n < kept; ++n) {
        if (is_system_name(at(n).name)) system_list_.push_back(n);
    }
    system_texts_.erase(std::remove_if(system_texts_.begin(), system_texts_.end(),
                                       [first](std::int32_t n) { return n >= first; }),
                        system_texts_.end());
    for (std::int32_t n = first; n < kept; ++n) {
        if (at(n).text_listed) system_texts_.push_back(n);
    }
}

SymbolChanges Symbol::take_changes(SymbolChanges spent) {
    spent.records.clear();
    spent.renumbered_from = SymbolChanges::kNothingRenumbered;
    std::swap(spent, changes_);
    ++pass_;
    return spent;
}

std::string Symbol::get_system_symbol_str(const std::string& name) const {
    if (!is_system_name(name)) return "";
    auto found = numbers_.find(name);
    return found == numbers_.end() ? std::string() : at(found->second).value.str;
}

}  // namespace script
