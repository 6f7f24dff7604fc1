// The ghost's dictionary: the words and sentences read at load from the
// dictionary files that the configuration names (dic_file::read_dict).
//
// Entries are named by byte strings.  A plain entry ("greeting") holds
// words; an event entry ("vetrel event " + event name, e.g. "vetrel event
// OnBoot") holds the sentences that answer that event, each with an
// optional condition on the request's references (event_condition.h).
// Words keep the order in which they were added: file order, files in the
// order of the configuration.  Every random choice draws exactly one number
// from the generator it is given (random.h); a choice without candidates
// draws none.
//
// The dictionary is filled at load and only read afterwards; nothing clears
// it, so a second load adds every word again.
#ifndef VETREL_SHIORI_DATA_DIC_DATA_H
#define VETREL_SHIORI_DATA_DIC_DATA_H

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shiori/data/event_condition.h"
#include "shiori/data/random.h"
#include "shiori/data/s20_data.h"

namespace shiori {

// The words of one entry in the order they were added.  Their bytes lie one
// after another in one text, each word known by where it begins there: a
// dictionary of a million words then costs a few large blocks, not an
// allocation per word.  For an event answer a word keeps the condition under
// which it may be chosen (null: always), owned by the dictionary.  Sentences
// often share a condition: the list keeps each one once, and a word knows
// its condition by its place there, so a request judges each condition of
// the entry once, however many sentences carry it.
class WordList {
  public:
    void add(std::string_view word, const EventCondition* condition) {
        if (words.empty() || condition != last_condition) {
            last_condition = condition;
            last_slot = slot_of(condition);
        }
        // Filled in place: a record built aside and then copied in makes the
        // compiler store it in halves and load it whole, which stalls.
        Word& added = words.emplace_back();
        added.begin = bytes.size();
        added.condition_slot = last_slot;
        bytes.append(word);
    }
    std::size_t size() const { return words.size(); }
    bool empty() const { return words.empty(); }
    // Word i (below size()), valid until the next add.
    std::string_view word(std::size_t i) const {
        const std::size_t end = i + 1 < words.size() ? words[i + 1].begin : bytes.size();
        return std::string_view(bytes).substr(words[i].begin, end - words[i].begin);
    }
    // The different conditions of the words, each once, and which of them
    // word i carries.
    const std::vector<const EventCondition*>& conditions() const { return distinct_conditions; }
    std::uint32_t condition_slot(std::size_t i) const { return words[i].condition_slot; }

  private:
    struct Word {
        std::size_t begin = 0;
        std::uint32_t condition_slot = 0;
    };
    std::uint32_t slot_of(const EventCondition* condition) {
        const auto [place, added] =
            slots.try_emplace(condition, static_cast<std::uint32_t>(distinct_conditions.size()));
        if (added) distinct_conditions.push_back(condition);
        return place->second;
    }

    std::string bytes;
    std::vector<Word> words;
    std::vector<const EventCondition*> distinct_conditions;
    std::unordered_map<const EventCondition*, std::uint32_t> slots;
    // Every word of a dictionary line comes with the same condition.
    const EventCondition* last_condition = nullptr;
    std::uint32_t last_slot = 0;
};

class dic_data {
  public:
    // Adds word under the entry that name stands for.  The name's first
    // blank-separated word is the entry, and the rest of the name is
    // ignored, unless that first word is "vetrel": then "vetrel event <E>"
    // adds to the event entry of E, with the rest of the name (leading blanks
    // dropped) as the condition in place of the one given, and any other
    // name beginning with "vetrel" adds nothing.  Always 1.
    int add_word(std::string name, std::string word, std::string condition);

    // Where add_word puts the words of one name: the entry's list (null when
    // the name adds nothing) and the condition that goes with them.  Entries
    // stay where they are, so a target serves any number of words.
    struct Target {
        WordList* words = nullptr;
        const EventCondition* condition = nullptr;
    };
    Target target_of(std::string_view name, std::string_view condition);
    // Adds word to the target; nothing for a target of no entry.
    static void add_to(const Target& target, std::string_view word);
    // A word chosen at random from the entry, when names holds exactly one
    // name and that entry has words: 1 and the word in out.  Otherwise 0 and
    // out unchanged.
    int pick_word(std::string& out, const std::vector<std::string>& names, MtState& random) const;
    // A sentence chosen at random among the answers of the request's event
    // whose conditions hold for the request: 1 and the sentence in out.  0
    // and out unchanged when there is none.
    int choose_event_answer(std::string& out, const s20_data& request, MtState& random) const;

  private:
    // The condition of that text, read once for every line that gives the
    // same text; null for the empty one.
    const EventCondition* keep_condition(std::string_view condition);

    // Found by hash: a dictionary file looks up an entry for every line.
    std::unordered_map<std::string, WordList> entries;
    // The conditions of the words that have one, by their text; a map's
    // values stay where the words point.
    std::unordered_map<std::string, EventCondition> conditions;
};

}  // namespace shiori

#endif  // VETREL_SHIORI_DATA_DIC_DATA_H
