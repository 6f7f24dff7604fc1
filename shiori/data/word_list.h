// How the dictionary holds its words: the bytes of every word once, in
// blocks that never move (WordStore), and for each entry the list of its
// words in the order they were added (WordList).
//
// A dictionary file adds its lines to many entries in turn.  Kept in one
// text per entry, the words made every entry's text grow and move again and
// again; kept in the order they are read, each word is written once, and
// the entries that a line names all share it.
#ifndef VETREL_SHIORI_DATA_WORD_LIST_H
#define VETREL_SHIORI_DATA_WORD_LIST_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shiori/data/event_condition.h"

namespace shiori {

// The bytes of words, each behind its length, one after another in large
// blocks.  A kept word stays where it is until the store is destroyed.
class WordStore {
  public:
    // Copies the word into the store; read() gives it back from the result.
    const char* keep(std::string_view word) {
        const std::size_t size = word.size();
        if (size < 0x80) {
            // Most words: one byte of length.
            char* const kept = room_for(1 + size);
            *kept = static_cast<char>(size);
            copy_short(kept + 1, word.data(), size);
            return kept;
        }
        std::size_t header = 1;
        for (std::size_t rest = size >> 7; rest != 0; rest >>= 7) ++header;
        char* const kept = room_for(header + size);
        // The length, seven bits a byte from the lowest, the top bit set on
        // every byte but the last.
        auto* p = reinterpret_cast<unsigned char*>(kept);
        std::size_t rest = size;
        for (; rest >= 0x80; rest >>= 7) *p++ = static_cast<unsigned char>(rest | 0x80);
        *p++ = static_cast<unsigned char>(rest);
        std::memcpy(p, word.data(), size);
        return kept;
    }
    static std::string_view read(const char* kept) {
        const auto* p = reinterpret_cast<const unsigned char*>(kept);
        std::size_t length = 0;
        for (unsigned shift = 0;; shift += 7) {
            const unsigned char byte = *p++;
            length |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) break;
        }
        return std::string_view(reinterpret_cast<const char*>(p), length);
    }

  private:
    // Copies fewer than 128 bytes.  A word is a few bytes: two moves that
    // may overlap cost less than a call.
    static void copy_short(char* to, const char* from, std::size_t size) {
        if (size >= 8 && size <= 16) {
            copy_ends<std::uint64_t>(to, from, size);
        } else if (size >= 4 && size < 8) {
            copy_ends<std::uint32_t>(to, from, size);
        } else if (size != 0) {
            std::memcpy(to, from, size);
        }
    }
    // Copies size bytes, at least one Word and at most two, as the Word at
    // each end.
    template <typename Word>
    static void copy_ends(char* to, const char* from, std::size_t size) {
        Word head;
        Word tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
    }
    char* room_for(std::size_t size) {
        if (size > left_) return new_room(size);
        char* const at = cursor_;
        cursor_ += size;
        left_ -= size;
        return at;
    }
    char* new_room(std::size_t size);

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* cursor_ = nullptr;
    std::size_t left_ = 0;
};

// The words of one entry in the order they were added, each a word kept in
// the dictionary's WordStore.  For an event answer a word keeps the
// condition under which it may be chosen (null: always), owned by the
// dictionary.  Sentences often share a condition: the list keeps each one
// once, and a word knows its condition by its place there, so a request
// judges each condition of the entry once, however many sentences carry it.
class WordList {
  public:
    // Adds a word kept in the store.
    void add(const char* kept, const EventCondition* condition) {
        if (words_.empty() || condition != last_condition_) take_condition(condition);
        words_.push_back(kept);
        if (slot_per_word_) {
            slots_of_words_.push_back(last_slot_);
            ++words_per_slot_[last_slot_];
        }
    }
    std::size_t size() const { return words_.size(); }
    bool empty() const { return words_.empty(); }
    // Word i (below size()), valid while the store lives.
    std::string_view word(std::size_t i) const { return WordStore::read(words_[i]); }
    // The different conditions of the words, each once; a condition's slot
    // is its place here.
    const std::vector<const EventCondition*>& conditions() const { return distinct_conditions_; }
    // How many words carry the condition of slot s.
    std::size_t words_with(std::size_t s) const {
        return slot_per_word_ ? words_per_slot_[s] : words_.size();
    }
    // The place of the word that is the chosen-th (from 0) of those whose
    // condition's slot is marked in holds; chosen must be below their number.
    std::size_t nth_holding(const char* holds, std::uint32_t chosen) const;

  private:
    void take_condition(const EventCondition* condition);

    // What adding a word reads comes first, to share as few cache lines
    // as may be: a file adds to many entries in turn.
    std::vector<const char*> words_;
    // Every word of a dictionary line comes with the same condition.
    const EventCondition* last_condition_ = nullptr;
    std::uint32_t last_slot_ = 0;
    // Most entries have one condition, or none: their words need no slots
    // of their own until a second condition comes.
    bool slot_per_word_ = false;
    std::vector<std::uint32_t> slots_of_words_;
    std::vector<const EventCondition*> distinct_conditions_;
    std::vector<std::uint32_t> words_per_slot_;  // index: slot; kept with slots_of_words_
    std::unordered_map<const EventCondition*, std::uint32_t> slots_;
};

// Word lists by name, found by hash without a copy of the name looked for:
// a dictionary file looks one up for every line.  Open addressing over
// places that hold a name's hash beside its list, so a look-up reads little
// more than the list it finds.  Lists stay where they are.
class WordListIndex {
  public:
    WordListIndex() = default;
    // The places point at the index's own lists.
    WordListIndex(const WordListIndex&) = delete;
    WordListIndex& operator=(const WordListIndex&) = delete;

    // The list of that name; null when there is none.
    const WordList* find(std::string_view name) const;
    // The list of that name, made empty when there is none.
    WordList& get(std::string_view name);

  private:
    // The name beside what adding a word reads: a look-up that finds the
    // list has then fetched most of what the words need.
    struct Named {
        explicit Named(std::string_view list_name) : name(list_name) {}
        std::string name;
        WordList words;
    };
    struct Place {
        std::size_t hash = 0;
        Named* list = nullptr;
    };
    // The place that holds name, or the empty place where it belongs.
    std::size_t place_of(std::string_view name, std::size_t hash) const;
    void grow();

    std::deque<Named> lists_;
    // A power of two of them, at most half in use.
    std::vector<Place> places_;
    std::size_t places_used_ = 0;
};

}  // namespace shiori

#endif  // VETREL_SHIORI_DATA_WORD_LIST_H
