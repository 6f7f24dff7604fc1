// Sentence expansion: turns a dictionary word into the text of an answer.
//
// The text is walked from left to right.  Ordinary characters are copied;
//
//   ${name}          is replaced by a word of the dictionary entry name, which
//                    is itself expanded;
//   ${0}, ${1} ...   repeat what the first, second ... reference or inline
//                    code of the same text produced ("[ ENTRY Not Return ]"
//                    when there is no such one yet);
//   ${System.Request.Event}, ${System.Request.ReferenceN}
//                    give the request's event and reference N;
//   $(vetrel_event E a b ...)
//                    is replaced by the answer to event E with the references
//                    a, b, ..., run through the request dispatcher as a
//                    request of its own (the last "\e" of it removed);
//   $(chr N)         is replaced by the byte N.
//
// Names and inline codes are expanded before they are used, so references
// nest: ${x${n}} looks up x followed by the word of n.  Each text (the
// sentence, every name, word and inline code) numbers its own references.
// A reference that finds no word inserts nothing and writes a warning to the
// SHIORI log.
//
// Bounds: a walk nested 99 deep does nothing; an inline event that repeats
// an event of its own chain (the request's event and the inline events it
// runs inside) runs at most kMaxInlineNesting deep (deeper ones yield
// nothing, with a warning); and one request of the host spends at most
// kExpansionSteps references and inline codes, kExpansionBytes of words and
// results, kInlineEvents inline events (each runs the script once) and the
// machine stack that the ghost's stack guard allows (stack_guard.h: a walk
// or an inline event is begun only within it), after which every reference
// and inline code still to finish yields nothing (one warning per request).
// The warnings of one request write at most kWarningBytes to the SHIORI log;
// one line then says the rest are left out.
// The cost of a walk is linear in its text.
//
// Records: the request record gives the event and references for the
// "System." names and is never changed; the output record receives the
// expanded text in its Buffer and, from every reference or inline code that
// yields text, its status and version; the source record holds the text to
// walk in its Buffer and gets back what was not walked.
//
// State: what the expansion keeps between requests and spends within one
// lives in the ghost's scratch (expansion_scratch.h), which only these
// functions read or change.
#ifndef VETREL_SHIORI_ROAD_EXPAND_H
#define VETREL_SHIORI_ROAD_EXPAND_H

#include <cstdint>
#include <string_view>

#include "shiori/data/s20_data.h"

namespace shiori {

class Ghost;

// A walk at this depth or deeper does nothing.
constexpr unsigned kMaxExpansionDepth = 99;
// An inline event whose event is on its own chain already runs only inside
// fewer inline events than this: a sentence that calls its own event,
// directly or through others, stops there.
constexpr unsigned kMaxInlineNesting = 8;
// What one request of the host may spend on expansion: references and inline
// codes, and bytes of the words chosen and the pieces inserted, counted at
// every level.
constexpr std::uint32_t kExpansionSteps = 100000;
constexpr std::uint64_t kExpansionBytes = std::uint64_t{16} << 20;
// The inline events one request of the host may dispatch.  Each runs the
// script, which lists every symbol, up to about 600 of them when requests
// carry 256 references, so the steps alone would let one request run it for
// seconds; at this bound it stays near 50 ms.
constexpr std::uint32_t kInlineEvents = 500;
// What the warnings of one request may write to the SHIORI log: a warning
// about a missing entry copies the rest of the text, so their sum grows with
// the square of a sentence's length.
constexpr std::uint64_t kWarningBytes = std::uint64_t{1} << 20;

// Expands the Buffer of source into the Buffer of output.  The walk stops
// before closing ('}' or ')'; any other value, the handlers pass a blank,
// stops nothing) and leaves the rest, from the closing character on, in
// source's Buffer (empty when the text was walked to its end).  Called
// outside an inline event, it starts the budget of a new request; called
// outside the road, it enters the stack guard itself.  At depth
// kMaxExpansionDepth or more it touches nothing.  Always 1.
int expand_text(Ghost& ghost, const s20_data& request, s20_data& output, s20_data& source,
                char closing, unsigned depth);
// Expands the whole of text into the Buffer of output, as expand_text does
// at depth 0 with nothing to close; what the request handlers do.
// text must stay unchanged until it returns.
void expand_whole(Ghost& ghost, const s20_data& request, s20_data& output, std::string_view text);
// The word for one entry name into word: the request's event or reference
// for a "System." name, else a word chosen from the dictionary entry (the
// name is cut at ',', '&' and ':', and more than one name finds nothing).
// word views the request or the dictionary.  1 when the word is not empty,
// else 0.
int get_entryword(Ghost& ghost, const s20_data& request, std::string_view& word,
                  std::string_view name);

}  // namespace shiori

#endif  // VETREL_SHIORI_ROAD_EXPAND_H
