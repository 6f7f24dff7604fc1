// The sentence expansion's scratch: what the expansion keeps in the ghost
// from one request to the next, so that a request's walks cost no
// allocation, and what the request being answered has spent.
//
// The ghost holds one ExpansionScratch (ghost.h) and the expansion
// (expand.cpp) owns its contents: it alone defines ExpansionScratch::Access,
// the one way to the parts, and every walk and inline event leaves them as
// it found them.  The rest of the road only asks whether the expansion is
// idle and gives back the storage of answers it has encoded.  The parts keep
// storage, never a request's texts: nothing of a request stays once it is
// answered.
#ifndef VETREL_SHIORI_ROAD_EXPANSION_SCRATCH_H
#define VETREL_SHIORI_ROAD_EXPANSION_SCRATCH_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shiori/road/expand.h"

namespace shiori {

// A stack of words whose slots keep their storage from one request to the
// next, so that a request's few words cost no allocation.  The expansion
// keeps two.  One holds the words that the references and inline codes of
// the texts being walked produced, in their order: a walk's words lie on top
// of those of the walks it is nested in (names, words and inline events are
// walked inside a walk, and each such walk ends before the walk around it
// goes on), so one stack serves them all.  The other holds the events of the
// inline events being dispatched, outermost first, each pushed when its
// dispatch begins and dropped when it ends.
class EntryStack {
  public:
    std::size_t top() const { return used_; }
    // Inline: every reference and inline code pushes its word, a copy into
    // a slot that keeps its storage.  word may view an entry below top().
    void push(std::string_view word) {
        if (used_ == slots_.size()) {
            // Copied before the slots may move.
            slots_.push_back(std::string(word));
        } else {
            slots_[used_].assign(word.data(), word.size());
        }
        ++used_;
    }
    // Entry i counted from the bottom; i must be below top().  Valid until
    // the next push.
    const std::string& at(std::size_t i) const { return slots_[i]; }
    // Drops the entries from base on (base must not be above top()); long
    // entries give back their storage, and so does the stack itself once it
    // is empty again after a request that needed many entries at once.
    void pop_to(std::size_t base);

  private:
    // What the stack keeps between requests: slots whose words are longer
    // give their storage back when their walk ends, and a stack of more
    // slots is given back whole when the request's walk ends.
    static constexpr std::size_t kKeptEntryBytes = 256;
    static constexpr std::size_t kKeptEntries = 64;

    std::vector<std::string> slots_;
    std::size_t used_ = 0;
};

// Texts whose storage the expansion uses again: every expansion's result
// and every inline event's answer needs one, and a request's come back once
// they are copied or encoded.  Taken and given back in nested order, they
// cost no allocation from one request to the next.
class SpareTexts {
  public:
    // An empty text, with the storage of one given back before, if any.
    std::string take() {
        if (texts_.empty()) return std::string();
        std::string text = std::move(texts_.back());
        texts_.pop_back();
        return text;
    }
    // Keeps the storage of text for a later take, unless it is large or
    // enough are kept already.
    void give(std::string&& text);

  private:
    // The texts kept between requests, and the largest.  A request holds one
    // at once for the result of each sentence being expanded (one for each
    // level of inline events) and one for each word being walked inside it;
    // these are enough for the nesting that ghosts write, and a request that
    // nests deeper takes new texts for the rest.
    static constexpr std::size_t kKeptTexts = 16;
    static constexpr std::size_t kKeptTextBytes = 4096;

    std::vector<std::string> texts_;
};

// The spending of the request being answered (see the bounds in expand.h).
struct ExpansionBudget {
    // The event of the request whose sentence the outermost walk expands:
    // the first event of every chain of inline events.
    std::string_view root_event;
    std::uint32_t steps_left = kExpansionSteps;
    std::uint64_t bytes_left = kExpansionBytes;
    std::uint32_t inline_events_left = kInlineEvents;
    bool spent = false;
    std::uint64_t warning_bytes_left = kWarningBytes;
    bool warnings_cut = false;
};

class ExpansionScratch {
  public:
    ExpansionScratch() = default;
    ExpansionScratch(const ExpansionScratch&) = delete;
    ExpansionScratch& operator=(const ExpansionScratch&) = delete;

    // True when no walk and no inline event is in progress, as between any
    // two requests: every walk drops its words and every inline event leaves
    // its chain when it ends.
    bool idle() const { return entries_.top() == 0 && inline_chain_.top() == 0; }
    // Takes text, the value of an answer that has been encoded, and keeps
    // its storage for a later expansion's result.
    void give_back(std::string&& text) { spare_texts_.give(std::move(text)); }

    // The parts, for the expansion alone: defined in expand.cpp and nowhere
    // else.
    struct Access;

  private:
    // The arguments of an inline code the scratch keeps room for between
    // requests.
    static constexpr std::size_t kKeptInlineArgs = 16;

    // What the request being answered has spent on expansion.
    ExpansionBudget budget_;
    // The words of the texts being walked.
    EntryStack entries_;
    // The events of the inline events being dispatched, outermost first.
    EntryStack inline_chain_;
    // The storage of texts the expansion writes.
    SpareTexts spare_texts_;
    // Where an inline code is split into its arguments.
    std::vector<std::string> inline_args_;
    // Where the name of a reference is kept while its word is chosen.
    std::string entry_name_;
};

}  // namespace shiori

#endif  // VETREL_SHIORI_ROAD_EXPANSION_SCRATCH_H
