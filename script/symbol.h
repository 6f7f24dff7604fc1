// The symbol table of the script engine.
//
// Every name the script deals in gets a symbol number here, once: variables,
// the text of every string constant (a constant whose text equals a
// variable's name is that variable's symbol), the "System." symbols that
// carry a request in and out of the script, and the names that commands
// create at run time.  Numbers count up from 0 in order of registration.
// Compiled code names symbols by number only, so the only symbols ever
// removed are the string constants that a run of the script made for itself
// (drop_constants_from), which no code names.
//
// The accessors by number never check the symbol's type: the caller decides
// by get_symbol_type.  An invalid number (negative, or not below
// symbol_count()) is not fatal: the accessor prints its "Runtime Error" line
// on standard output and answers 0 or "".
#ifndef VETREL_SCRIPT_SYMBOL_H
#define VETREL_SCRIPT_SYMBOL_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "script/symbol_changes.h"

namespace script {

// Symbol types.  3 is no type: the stack machine tags immediate integers
// with it.
enum SymbolType : std::int32_t {
    TYPE_NONE = 0,     // a name seen and never declared
    TYPE_INT = 1,      // int x;
    TYPE_CHAR = 2,     // char x; and every "System." symbol registered untyped
    TYPE_CONST = 4,    // a string constant: its name is its text
    TYPE_INTDIM = 5,   // int x[]; used through its integer value
    TYPE_CHARDIM = 6,  // char x[]; elements in strdim
};

class Symbol {
  public:
    // The largest index of a string-array element.  Beyond it nothing is
    // stored, so that one bad index (s[2000000000] in a script, a count from
    // a request) cannot take all the host's memory.
    static constexpr std::int32_t kMaxStrdimIndex = 65535;

    struct symbol_value {
        std::int32_t num = 0;
        std::int32_t val = 0;
        std::string str;
        std::vector<std::int32_t> intdim;  // kept for the record; nothing uses it
        std::vector<std::string> strdim;
        std::int32_t type = TYPE_NONE;
    };

    // True when name begins with "System.": the names that carry a request
    // in and out of the script.
    static bool is_system_name(const std::string& name);

    // The number of name; registers it first when it is new.  A new name
    // that begins with "System." is a System symbol, of type TYPE_CHAR when
    // type 0 is asked.  A known name keeps its number and its type.
    std::int32_t add_symbol(const std::string& name, std::int32_t type);
    // The number of name, or -1 when it is absent or typed other than type
    // (an untyped symbol matches any type).  Registers nothing.
    std::int32_t find_symbol(const std::string& name, std::int32_t type) const;
    std::int32_t add_string_constant(const std::string& text) {
        return add_symbol(text, TYPE_CONST);
    }
    std::int32_t symbol_count() const { return static_cast<std::int32_t>(entries_.size()); }

    std::string get_symbol_name(std::int32_t n) const;
    int set_symbol_val(std::int32_t n, std::int32_t value);
    std::int32_t get_symbol_val(std::int32_t n) const;
    int set_symbol_str(std::int32_t n, std::string_view text);
    std::string get_symbol_str(std::int32_t n) const;
    // Also traces the change on standard output.
    int set_symbol_type(std::int32_t n, std::int32_t type);
    std::int32_t get_symbol_type(std::int32_t n) const;
    // Stores element index, growing the array with empty elements as far as
    // needed.  A negative index stores nothing and gives 0; an index above
    // kMaxStrdimIndex likewise, with the overflow message.
    int set_symbol_strdim(std::int32_t n, std::int32_t index, const std::string& text);
    // Element index; "" with a message for an index outside the array.
    std::string get_symbol_strdim(std::int32_t n, std::int32_t index) const;
    // Writes the number of elements to count; 0 (count untouched) for a bad n.
    int get_symbol_strdim_size(std::int32_t n, std::int32_t& count) const;

    // Empties the text of every System symbol that holds its text in
    // storage of its own, and frees that storage: a request's large texts
    // end with it.  Short texts stay until the next request's
    // RequestSymbols::set, which empties or replaces them.
    void release_system_texts();
    // Removes every string constant numbered first or higher; the other
    // symbols from first on move down to fill the numbers freed, keeping
    // their order.  Precondition: nothing refers any more by number to a
    // symbol from first on.
    void drop_constants_from(std::int32_t first) {
        // Most runs make no constants: nothing to look at then.
        if (first < symbol_count()) drop_symbols_from(first < 0 ? 0 : first);
    }
    // The string value of the System symbol called exactly name; "" when none.
    std::string get_system_symbol_str(const std::string& name) const;

    // Name to number, in bytewise ascending order of the names.
    const std::map<std::string, std::int32_t>& by_name() const { return numbers_; }
    // Numbers of the System symbols, in registration order.
    const std::vector<std::int32_t>& system_list() const { return system_list_; }
    // Numbers of System symbols, among them every one that holds a text or
    // storage for one: a request looks at these instead of every System
    // symbol.  Setting a text empty never adds to it.
    const std::vector<std::int32_t>& system_texts() const { return system_texts_; }
    // The whole record of symbol n; n must be valid.
    const symbol_value& record(std::int32_t n) const { return at(n).value; }
    // The name of symbol n, without a copy; n must be valid.
    const std::string& name_of(std::int32_t n) const { return at(n).name; }

    // Hands over what changed since the last call (symbol_changes.h) and
    // begins a new pass, in which every symbol is recorded afresh at its next
    // change.  spent, changes taken before that are no longer needed, lends
    // its storage to the new pass: the listing takes the changes after every
    // run, and so allocates nothing for them.
    SymbolChanges take_changes(SymbolChanges spent = SymbolChanges());
    // Changes whenever drop_constants_from removes a symbol: numbers found
    // while it stays the same still name the same symbols.
    std::uint64_t layout() const { return layout_; }

  private:
    struct Entry {
        std::string name;
        symbol_value value;
        std::uint64_t change_pass = 0;  // the pass in which changes_ recorded it
        bool system = false;
        bool text_listed = false;  // listed in system_texts_
    };

    // drop_constants_from for a first in the table.
    void drop_symbols_from(std::int32_t first);
    bool valid(std::int32_t n) const { return n >= 0 && n < symbol_count(); }
    Entry& at(std::int32_t n) { return entries_[static_cast<std::size_t>(n)]; }
    // The record of n (valid) for a change.  Every change of a record passes
    // here: inline, and a symbol recorded once already in the pass costs one
    // comparison.
    symbol_value& change(std::int32_t n) {
        Entry& entry = at(n);
        if (entry.change_pass != pass_) {
            entry.change_pass = pass_;
            changes_.records.push_back(n);
        }
        return entry.value;
    }
    const Entry& at(std::int32_t n) const { return entries_[static_cast<std::size_t>(n)]; }

    std::vector<Entry> entries_;                   // index: symbol number
    std::map<std::string, std::int32_t> numbers_;  // name to symbol number
    std::vector<std::int32_t> system_list_;
    std::vector<std::int32_t> system_texts_;
    // What changed in this pass, for take_changes.
    SymbolChanges changes_;
    // Never 0, the pass of an entry never recorded; 64 bits do not run out.
    std::uint64_t pass_ = 1;
    std::uint64_t layout_ = 0;
};

}  // namespace script

#endif  // VETREL_SCRIPT_SYMBOL_H
