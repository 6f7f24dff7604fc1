// Key tables of the console monitor: the option keywords and the keys of the
// client's state and user information files are kept in tables of 20-byte
// slots, in a fixed order, ended by an empty slot.
//
// A table whose slots an enumeration names is written once, as a list of
// rows X(enumerator, text): CONSOLE_ROW_NAME makes the enumeration of the
// list and CONSOLE_ROW_TEXT its texts, so that slot and name cannot part.
#ifndef VETREL_CONSOLE_MONITOR_KEY_TABLE_H
#define VETREL_CONSOLE_MONITOR_KEY_TABLE_H

#include <cstddef>

namespace console {

const std::size_t KEY_SLOT = 20;

// The index of the slot that equals key exactly, or -1.  The search ends at
// the first empty slot, so an empty key is never found.
int find_key(const char (*table)[KEY_SLOT], const char* key);

// The enumerators and the texts of a list of rows X(enumerator, text).
#define CONSOLE_ROW_NAME(name, text) name,
#define CONSOLE_ROW_TEXT(name, text) text,

// Exact comparison, at compile time too.
constexpr bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Whether find_key finds each of the first count keys of the table at its
// own slot: no key is empty (an empty slot ends the search, hiding the keys
// after it), no key is there twice (the later slot would never be found),
// and the slot after the last key is empty.  Checked at compile time.
constexpr bool keys_are_whole(const char (*table)[KEY_SLOT], int count) {
    for (int i = 0; i < count; ++i) {
        if (table[i][0] == '\0') return false;
        for (int j = 0; j < i; ++j) {
            if (same_text(table[i], table[j])) return false;
        }
    }
    return table[count][0] == '\0';
}

}  // namespace console

#endif  // VETREL_CONSOLE_MONITOR_KEY_TABLE_H
