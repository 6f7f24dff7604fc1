#include "shiori/data/dic_data.h"

#include "kit/tokenizer.h"
#include "shiori/data/event_condition.h"
#include "shiori/data/random.h"

namespace shiori {
namespace {

const char kEventPrefix[] = "vetrel event ";

}  // namespace

int dic_data::add_word(std::string name, std::string word, std::string condition) {
    kit::TextSource rest(std::move(name));
    std::string first;
    kit::get_token(first, rest, kit::TOKEN_WORD);
    if (first != "vetrel") {
        entries[first].push_back(Dic_Word{std::move(word), std::move(condition)});
        return 1;
    }
    std::string second;
    std::string event;
    kit::get_token(second, rest, kit::TOKEN_WORD);
    if (second != "event" || kit::get_token(event, rest, kit::TOKEN_WORD) == 0) return 1;
    kit::trim_left(rest);
    entries[kEventPrefix + event].push_back(Dic_Word{std::move(word), rest.rest()});
    return 1;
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
        if (answer.condition.empty() || check_event_condition(answer.condition, request) == 1) {
            candidates.push_back(&answer);
        }
    }
    if (candidates.empty()) return 0;
    out = candidates[mt_random(random, static_cast<std::uint32_t>(candidates.size()))]->word;
    return 1;
}

}  // namespace shiori
