#include "console_monitor/key_table.h"

#include <gtest/gtest.h>

namespace {

using console::KEY_SLOT;

// The check that the tables of the program must pass at compile time, on
// small tables that break it in each way; find_key shows why each breaks.
TEST(KeysAreWhole, RefusesEveryTableThatHidesAKey) {
    const struct {
        const char* label;
        char table[4][KEY_SLOT];
        bool whole;
    } cases[] = {
        {"three keys and the end", {"A", "B", "C", ""}, true},
        {"an empty key before the last", {"A", "", "C", ""}, false},
        {"a key twice", {"A", "B", "A", ""}, false},
        {"a key that begins another", {"AB", "A", "ABC", ""}, true},
        {"no empty slot after the last key", {"A", "B", "C", "D"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console::keys_are_whole(c.table, 3), c.whole) << c.label;
        bool found_at_own_slot = c.table[3][0] == '\0';
        for (int i = 0; i < 3; ++i) {
            found_at_own_slot = found_at_own_slot && console::find_key(c.table, c.table[i]) == i;
        }
        EXPECT_EQ(found_at_own_slot, c.whole) << c.label;
    }
}

}  // namespace
