// Key tables of the console monitor: the option keywords and the keys of the
// client's state and user information files are kept in tables of 20-byte
// slots, in a fixed order, ended by an empty slot.
#ifndef VETREL_CONSOLE_MONITOR_KEY_TABLE_H
#define VETREL_CONSOLE_MONITOR_KEY_TABLE_H

#include <cstddef>

namespace console {

const std::size_t KEY_SLOT = 20;

// The index of the slot that equals key exactly, or -1.  The search ends at
// the first empty slot, so an empty key is never found.
int find_key(const char (*table)[KEY_SLOT], const char* key);

// Exact comparison at compile time, to hold a table and the enumeration of
// its slots in step.
constexpr bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

}  // namespace console

#endif  // VETREL_CONSOLE_MONITOR_KEY_TABLE_H
