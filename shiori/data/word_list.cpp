#include "shiori/data/word_list.h"

namespace shiori {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
// A word at least this long gets a block of its own: starting a new block
// for it would leave much of the current one unused.
constexpr std::size_t kOwnBlock = kBlockSize / 4;

}  // namespace

char* WordStore::new_room(std::size_t size) {
    // Not zeroed: every byte is written before it is read.
    const bool own = size >= kOwnBlock;
    std::unique_ptr<char[]> block(new char[own ? size : kBlockSize]);
    char* const at = block.get();
    blocks.push_back(std::move(block));
    if (!own) {
        cursor = at + size;
        left = kBlockSize - size;
    }
    return at;
}

void WordList::take_condition(const EventCondition* condition) {
    last_condition = condition;
    const auto [place, added] =
        slots.try_emplace(condition, static_cast<std::uint32_t>(distinct_conditions.size()));
    if (added) distinct_conditions.push_back(condition);
    last_slot = place->second;
    if (last_slot != 0 && !slot_per_word) {
        // The words so far all carry slot 0.
        slots_of_words.assign(words.size(), 0);
        words_per_slot.assign(distinct_conditions.size(), 0);
        words_per_slot[0] = static_cast<std::uint32_t>(words.size());
        slot_per_word = true;
    } else if (added && slot_per_word) {
        words_per_slot.push_back(0);
    }
}

std::size_t WordList::nth_holding(const char* holds, std::uint32_t chosen) const {
    if (!slot_per_word) return chosen;
    const std::uint32_t* slot = slots_of_words.data();
    for (std::size_t i = 0;; ++i) {
        if (holds[slot[i]] != 0) {
            if (chosen == 0) return i;
            --chosen;
        }
    }
}

std::size_t WordListIndex::place_of(std::string_view name, std::size_t hash) const {
    const std::size_t mask = places.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Place& place = places[i];
        if (place.list == nullptr || (place.hash == hash && place.list->name == name)) return i;
    }
}

const WordList* WordListIndex::find(std::string_view name) const {
    if (places.empty()) return nullptr;
    const Place& place = places[place_of(name, std::hash<std::string_view>()(name))];
    return place.list != nullptr ? &place.list->words : nullptr;
}

WordList& WordListIndex::get(std::string_view name) {
    if ((places_used + 1) * 2 > places.size()) grow();
    const std::size_t hash = std::hash<std::string_view>()(name);
    Place& place = places[place_of(name, hash)];
    if (place.list == nullptr) {
        place = Place{hash, &lists.emplace_back(name)};
        ++places_used;
    }
    return place.list->words;
}

void WordListIndex::grow() {
    std::vector<Place> old(places.empty() ? 64 : places.size() * 2);
    old.swap(places);
    const std::size_t mask = places.size() - 1;
    for (const Place& moved : old) {
        if (moved.list == nullptr) continue;
        std::size_t i = moved.hash & mask;
        while (places[i].list != nullptr) i = (i + 1) & mask;
        places[i] = moved;
    }
}

}  // namespace shiori
