/*
 * Implements the out-of-line parts of the word store, word lists and list index. new_room supplies
 * a fresh block when the current one has too little room. take_condition gives each distinct
 * condition a slot, and switches a list to per-word slots once a second condition appears. The
 * index finds or makes lists by name, probing linearly over a power-of-two table that grows before
 * it passes half full.
 */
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
    // A word of at least kOwnBlock bytes gets a block of exactly its size and leaves cursor_ and
    // left_ on the current block, so later short words still fill it; e.g. 20000 bytes is at least
    // 16384 and goes alone.
    std::unique_ptr<char[]> block(new char[own ? size : kBlockSize]);
    char* const at = block.get();
    blocks_.push_back(std::move(block));
    if (!own) {
        cursor_ = at + size;
        left_ = kBlockSize - size;
    }
    return at;
}

void WordList::take_condition(const EventCondition* condition) {
    last_condition_ = condition;
    const auto [place, added] =
        slots_.try_emplace(condition, static_cast<std::uint32_t>(distinct_conditions_.size()));
    if (added) distinct_conditions_.push_back(condition);
    last_slot_ = place->second;
    // Slot 0 belongs to the first condition taken, so a list whose words share one condition never
    // builds the per-word vectors.
    if (last_slot_ != 0 && !slot_per_word_) {
        // The words so far all carry slot 0.
        slots_of_words_.assign(words_.size(), 0);
        words_per_slot_.assign(distinct_conditions_.size(), 0);
        words_per_slot_[0] = static_cast<std::uint32_t>(words_.size());
        slot_per_word_ = true;
    } else if (added && slot_per_word_) {
        words_per_slot_.push_back(0);
    }
}

std::size_t WordList::nth_holding(const char* holds, std::uint32_t chosen) const {
    if (!slot_per_word_) return chosen;
    const std::uint32_t* slot = slots_of_words_.data();
    // The loop has no bound on i: it ends only because chosen is below the number of words whose
    // slot is marked.
    for (std::size_t i = 0;; ++i) {
        if (holds[slot[i]] != 0) {
            if (chosen == 0) return i;
            --chosen;
        }
    }
}

std::size_t WordListIndex::place_of(std::string_view name, std::size_t hash) const {
    const std::size_t mask = places_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Place& place = places_[i];
        if (place.list == nullptr || (place.hash == hash && place.list->name == name)) return i;
    }
}

const WordList* WordListIndex::find(std::string_view name) const {
    if (places_.empty()) return nullptr;
    const Place& place = places_[place_of(name, std::hash<std::string_view>()(name))];
    return place.list != nullptr ? &place.list->words : nullptr;
}

WordList& WordListIndex::get(std::string_view name) {
    // The table grows before a name is placed, so after an insertion at most half the places are
    // used and place_of always meets an empty place. The first call makes 64 places.
    if ((places_used_ + 1) * 2 > places_.size()) grow();
    const std::size_t hash = std::hash<std::string_view>()(name);
    Place& place = places_[place_of(name, hash)];
    if (place.list == nullptr) {
        place = Place{hash, &lists_.emplace_back(name)};
        ++places_used_;
    }
    return place.list->words;
}

void WordListIndex::grow() {
    std::vector<Place> old(places_.empty() ? 64 : places_.size() * 2);
    old.swap(places_);
    const std::size_t mask = places_.size() - 1;
    for (const Place& moved : old) {
        if (moved.list == nullptr) continue;
        // Names in the table are distinct, so a moved entry needs only its stored hash and the
        // first empty place, with no name comparison.
        std::size_t i = moved.hash & mask;
        while (places_[i].list != nullptr) i = (i + 1) & mask;
        places_[i] = moved;
    }
}

}  // namespace shiori
