// The store of the dictionary's word bytes and the index of its word lists.
#include "shiori/data/word_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using shiori::WordList;
using shiori::WordListIndex;
using shiori::WordStore;

// Lengths on both sides of every way the store copies a word and of every
// length byte it writes, and words longer than its blocks, between short ones
// that fill blocks up.
TEST(WordStore, EveryWordReadsBackWhileMoreAreKept) {
    const std::vector<std::size_t> lengths = {0,     1,     3,         4,   7,       8,     15,
                                              16,    17,    127,       128, 129,     16383, 16384,
                                              16385, 70000, 64 * 1024, 2,   1 << 20, 5};
    WordStore store;
    std::vector<std::pair<const char*, std::string>> kept;
    for (int round = 0; round < 12; ++round) {
        for (std::size_t length : lengths) {
            std::string word(length, '\0');  // NUL is a byte like any other
            for (std::size_t i = 1; i < length; ++i)
                word[i] = static_cast<char>('a' + (i + round) % 26);
            kept.emplace_back(store.keep(word), word);
        }
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(WordStore::read(kept[i].first), kept[i].second) << "word " << i;
    }
}

TEST(WordListIndex, ListsStayWhereTheyAreAsTheIndexGrows) {
    WordListIndex index;
    WordStore store;
    EXPECT_EQ(index.find("e0"), nullptr);
    std::vector<WordList*> lists;
    for (int i = 0; i < 1000; ++i) {
        WordList& list = index.get("e" + std::to_string(i));
        list.add(store.keep("w" + std::to_string(i)), nullptr);
        lists.push_back(&list);
    }
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "e" + std::to_string(i);
        ASSERT_EQ(index.find(name), lists[static_cast<std::size_t>(i)]) << name;
        ASSERT_EQ(&index.get(name), lists[static_cast<std::size_t>(i)]) << name;
        ASSERT_EQ(lists[static_cast<std::size_t>(i)]->size(), 1u) << name;
        EXPECT_EQ(lists[static_cast<std::size_t>(i)]->word(0), "w" + std::to_string(i));
    }
    // Names differ by their bytes alone, the empty one included.
    EXPECT_EQ(index.find("e"), nullptr);
    EXPECT_EQ(index.find(std::string("e1\0", 3)), nullptr);
    EXPECT_NE(&index.get(""), &index.get("e1"));
    EXPECT_EQ(index.find("")->size(), 0u);
}

}  // namespace
