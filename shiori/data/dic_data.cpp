/*
 * Routes dictionary words into entries by name and picks words and event answers at random from
 * them. target_of turns a name into an entry's word list and a condition, which add_word and the
 * file reader pass to add_to; keep_condition parses each distinct condition text once and keeps it
 * in a map whose values the words point at. pick_word and choose_event_answer each draw exactly
 * one number when they have a candidate and none otherwise.
 */
#include "shiori/data/dic_data.h"

#include <cstring>

#include "kit/tokenizer.h"
#include "shiori/data/event_condition.h"
#include "shiori/data/random.h"
#include "shiori/data/s20_data.h"

namespace shiori {
namespace {

// Ends in a blank; target_of and choose_event_answer build event keys from this same prefix, so
// keys written at load match those looked up per request.
const char kEventPrefix[] = "vetrel event ";

}  // namespace

int dic_data::add_word(std::string name, std::string word, std::string condition) {
    add_to({target_of(name, condition)}, word);
    return 1;
}

dic_data::Target dic_data::target_of(std::string_view name, std::string_view condition) {
    std::string scratch;
    std::string_view word;
    // For example, "vetrel event OnBoot cond" reads "vetrel", then "event", then "OnBoot", giving
    // the key "vetrel event OnBoot" with "cond" as its condition.
    name.remove_prefix(kit::read_token_view(word, scratch, name, kit::TOKEN_WORD));
    if (word != "vetrel") return Target{&entries_.get(word), keep_condition(condition)};
    name.remove_prefix(kit::read_token_view(word, scratch, name, kit::TOKEN_WORD));
    if (word != "event") return Target{};
    name.remove_prefix(kit::read_token_view(word, scratch, name, kit::TOKEN_WORD));
    if (word.empty()) return Target{};
    kit::trim_left(name);
    std::string key = kEventPrefix;
    key += word;
    return Target{&entries_.get(key), keep_condition(name)};
}

const EventCondition* dic_data::keep_condition(std::string_view condition) {
    if (condition.empty()) return nullptr;
    // Read only for the first line that gives this text.
    return &conditions_.try_emplace(std::string(condition), condition).first->second;
}

int dic_data::pick_word(std::string_view& out, std::string_view name, MtState& random) const {
    const WordList* words = entries_.find(name);
    if (words == nullptr || words->empty()) return 0;
    // The draw lies in [0, size), so it always names an existing word.
    out = words->word(mt_random(random, static_cast<std::uint32_t>(words->size())));
    return 1;
}

int dic_data::pick_word(std::string& out, const std::vector<std::string>& names,
                        MtState& random) const {
    std::string_view word;
    // The word is copied only after a successful pick, so out stays unchanged on failure.
    if (names.size() != 1 || pick_word(word, names.front(), random) == 0) return 0;
    out = word;
    return 1;
}

int dic_data::choose_event_answer(std::string_view& out, const s20_data& request,
                                  MtState& random) const {
    // Every request looks its event up: the key is built on the stack when
    // it fits.
    constexpr std::size_t kPrefixSize = sizeof kEventPrefix - 1;
    char short_key[64];
    std::string long_key;
    std::string_view key;
    // The prefix is 13 bytes, so event names of up to 51 bytes fit the 64-byte stack key.
    if (kPrefixSize + request.Event.size() <= sizeof short_key) {
        std::memcpy(short_key, kEventPrefix, kPrefixSize);
        std::memcpy(short_key + kPrefixSize, request.Event.data(), request.Event.size());
        key = std::string_view(short_key, kPrefixSize + request.Event.size());
    } else {
        long_key = kEventPrefix + request.Event;
        key = long_key;
    }
    const WordList* found = entries_.find(key);
    if (found == nullptr || found->empty()) return 0;
    const WordList& answers = *found;
    // A condition depends on the request alone: each is judged once.  Most
    // entries have few; their results stay on the stack.
    const std::vector<const EventCondition*>& distinct = answers.conditions();
    constexpr std::size_t kOnStack = 256;
    char on_stack[kOnStack];
    // Sized only beyond 256 distinct conditions; otherwise empty, so the common case allocates
    // nothing.
    std::vector<char> on_heap(distinct.size() > kOnStack ? distinct.size() : 0);
    char* holds = on_heap.empty() ? on_stack : on_heap.data();
    std::uint32_t candidates = 0;
    for (std::size_t slot = 0; slot < distinct.size(); ++slot) {
        // A word without a condition always holds.
        holds[slot] = distinct[slot] == nullptr || distinct[slot]->holds(request);
        // Counting words rather than conditions gives every holding word the same chance.
        if (holds[slot] != 0) candidates += static_cast<std::uint32_t>(answers.words_with(slot));
    }
    if (candidates == 0) return 0;
    // The chosen candidate is found again in the sentences' order.
    out = answers.word(answers.nth_holding(holds, mt_random(random, candidates)));
    return 1;
}

}  // namespace shiori
