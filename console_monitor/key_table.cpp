/*
 * Linear search of a key table, ended by the first empty slot.
 */
#include "console_monitor/key_table.h"

#include <cstring>

namespace console {

int find_key(const char (*table)[KEY_SLOT], const char* key) {
    for (int i = 0; table[i][0] != '\0'; ++i) {
        if (std::strcmp(table[i], key) == 0) return i;
    }
    return -1;
}

}  // namespace console
