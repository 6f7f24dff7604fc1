#include "shiori/data/dic_data.h"

#include "kit/tokenizer.h"
#include "shiori/data/event_condition.h"
#include "shiori/data/random.h"

namespace shiori {
namespace {

const char kEventPrefix[] = "vetrel event ";

}  // namespace

int dic_data::add_word(std::string name, std::string word, std::string condition) {
    add_to(target_of(name, condition), std::move(word));
    return 1;
}

dic_data::Target dic_data::target_of(std::string_view name, std::string_view condition) {
    std::string first;
    name.remove_prefix(kit::read_token(first, name, kit::TOKEN_WORD));
    if (first != "vetrel") return Target{&entries[first], keep_condition(condition)};
    std::string second;
    std::string event;
    name.remove_prefix(kit::read_token(second, name, kit::TOKEN_WORD));
    if (second != "event") return Target{};
    name.remove_prefix(kit::read_token(event, name, kit::TOKEN_WORD));
    if (event.empty()) return Target{};
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    return Target{&entries[kEventPrefix + event], keep_condition(name)};
}

const EventCondition* dic_data::keep_condition(std::string_view condition) {
    if (condition.empty()) return nullptr;
    conditions.emplace_back(condition);
    return &conditions.back();
}

void dic_data::add_to(const Target& target, std::string word) {
    if (target.words != nullptr)
        target.words->push_back(Dic_Word{std::move(word), target.condition});
}

int dic_data::pick_word(std::string& out, const std::vector<std::string>& names,
                        MtState& random) const {
    if (names.size() != 1) return 0;
    const auto entry = entries.find(names.front());
    if (entry == entries.end() || entry->second.empty()) return 0;
    const Dic_Word_vector& words = entry->second;
    out = words[mt_random(random, static_cast<std::uint32_t>(words.size()))].word;
    return 1;
}

int dic_data::choose_event_answer(std::string& out, const s20_data& request,
                                  MtState& random) const {
    const auto entry = entries.find(kEventPrefix + request.get_event());
    if (entry == entries.end() || entry->second.empty()) return 0;
    std::vector<const Dic_Word*> candidates;
    candidates.reserve(entry->second.size());
    for (const Dic_Word& answer : entry->second) {
        if (answer.condition == nullptr || answer.condition->holds(request)) {
            candidates.push_back(&answer);
        }
    }
    if (candidates.empty()) return 0;
    out = candidates[mt_random(random, static_cast<std::uint32_t>(candidates.size()))]->word;
    return 1;
}

}  // namespace shiori
