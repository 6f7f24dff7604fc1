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

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shiori/data/event_condition.h"
#include "shiori/data/random.h"
#include "shiori/data/word_list.h"

namespace shiori {

class s20_data;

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
    // The word's bytes, kept for the entries it is added to.
    const char* keep_word(std::string_view word) { return word_bytes_.keep(word); }
    // Adds word to every target in turn; nothing to a target of no entry.
    // The word's bytes are kept once for all of them.
    void add_to(const std::vector<Target>& targets, std::string_view word) {
        const char* kept = nullptr;
        for (const Target& target : targets) {
            if (target.words == nullptr) continue;
            if (kept == nullptr) kept = keep_word(word);
            target.words->add(kept, target.condition);
        }
    }
    // A word chosen at random from the entry of that name, when it has
    // words: 1 and the word in out, a view valid while the dictionary lives.
    // Otherwise 0 and out unchanged.
    int pick_word(std::string_view& out, std::string_view name, MtState& random) const;
    // As above, when names holds exactly one name: 1 and a copy of the word
    // in out.  Otherwise 0 and out unchanged.
    int pick_word(std::string& out, const std::vector<std::string>& names, MtState& random) const;
    // A sentence chosen at random among the answers of the request's event
    // whose conditions hold for the request: 1 and the sentence in out, a
    // view valid while the dictionary lives.  0 and out unchanged when there
    // is none.
    int choose_event_answer(std::string_view& out, const s20_data& request, MtState& random) const;

  private:
    // The condition of that text, read once for every line that gives the
    // same text; null for the empty one.
    const EventCondition* keep_condition(std::string_view condition);

    WordListIndex entries_;
    // The bytes of every word, once for all the entries that hold it.
    WordStore word_bytes_;
    // The conditions of the words that have one, by their text; a map's
    // values stay where the words point.
    std::unordered_map<std::string, EventCondition> conditions_;
};

}  // namespace shiori

#endif  // VETREL_SHIORI_DATA_DIC_DATA_H
