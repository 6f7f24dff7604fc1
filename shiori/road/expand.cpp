#include "shiori/road/expand.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "kit/byte_scan.h"
#include "kit/number.h"
#include "kit/print.h"
#include "kit/request_headers.h"
#include "kit/status_text.h"
#include "kit/tokenizer.h"
#include "shiori/data/system_names.h"
#include "shiori/road/ghost.h"
#include "shiori/road/request.h"

namespace shiori {

// The parts of the ghost's expansion scratch: this file is the only one that
// reaches them.
struct ExpansionScratch::Access {
    static ExpansionBudget& budget(Ghost& ghost) { return ghost.expansion_scratch.budget_; }
    static const ExpansionBudget& budget(const Ghost& ghost) {
        return ghost.expansion_scratch.budget_;
    }
    static EntryStack& entries(Ghost& ghost) { return ghost.expansion_scratch.entries_; }
    static EntryStack& inline_chain(Ghost& ghost) { return ghost.expansion_scratch.inline_chain_; }
    static const EntryStack& inline_chain(const Ghost& ghost) {
        return ghost.expansion_scratch.inline_chain_;
    }
    static SpareTexts& spare_texts(Ghost& ghost) { return ghost.expansion_scratch.spare_texts_; }
    static std::vector<std::string>& inline_args(Ghost& ghost) {
        return ghost.expansion_scratch.inline_args_;
    }
    static std::string& entry_name(Ghost& ghost) { return ghost.expansion_scratch.entry_name_; }
    static constexpr std::size_t kKeptInlineArgs = ExpansionScratch::kKeptInlineArgs;
};

namespace {

using Scratch = ExpansionScratch::Access;

const char kNotReturn[] = "[ ENTRY Not Return ]";
// 指定されたエントリが存在しない (the specified entry does not exist)
const char kNoEntry[] =
    " : \x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x47\x83\x93\x83\x67\x83\x8a\x82\xaa\x91\xb6"
    "\x8d\xdd\x82\xb5\x82\xc8\x82\xa2\n";
const char kWarning[] = "#== Warning ==#\n";

// What a reference or an inline code yields; its text is the entry it adds
// to the list of its text.  Only a piece of status 200 inserts its text; a
// piece cut by the budget yields nothing and is not reported as a missing
// entry.
struct Piece {
    std::int32_t code = 0;
    std::int32_t version = 0;
    bool cut = false;
};

using kit::print;
using kit::starts_with;

// The list of one walk: the entries it adds on top of the ghost's stack, which
// it drops again when the walk ends.
class entry_list {
  public:
    explicit entry_list(EntryStack& stack) : stack_(stack), base_(stack.top()) {}
    entry_list(const entry_list&) = delete;
    entry_list& operator=(const entry_list&) = delete;
    ~entry_list() { stack_.pop_to(base_); }

    std::size_t size() const { return stack_.top() - base_; }
    void add(std::string_view word) { stack_.push(word); }
    // Entry i, valid until the next add; i must be below size().
    std::string_view get(std::size_t i) const { return stack_.at(base_ + i); }
    // The entry added last; the list must not be empty.
    const std::string& last() const { return stack_.at(stack_.top() - 1); }

  private:
    EntryStack& stack_;
    std::size_t base_;
};

// Writes a warning of these parts to the SHIORI log, within what the
// request's warnings may write; the first one past it is replaced by a line
// that says so.
template <typename... Parts>
void warn(Ghost& ghost, const Parts&... parts) {
    ExpansionBudget& budget = Scratch::budget(ghost);
    if (budget.warnings_cut || !ghost.shiori_log.passes(1)) return;
    const std::uint64_t size =
        (std::string_view(kWarning).size() + ... + std::string_view(parts).size());
    if (size <= budget.warning_bytes_left) {
        budget.warning_bytes_left -= size;
        ghost.shiori_log.write_joined(1, kWarning, parts...);
        return;
    }
    budget.warnings_cut = true;
    ghost.shiori_log.write_joined(1, kWarning,
                                  "warnings of this request exceed 1 MiB: the rest are left out\n");
}

// Marks the request's budget spent, the first time with a warning.  Always
// false.  Kept apart so that spend, which every piece calls, stays small.
[[gnu::noinline]] bool overspend(Ghost& ghost) {
    ExpansionBudget& budget = Scratch::budget(ghost);
    if (!budget.spent) {
        budget.spent = true;
        // One line a request, outside the warnings' bound: it says why the
        // answer is cut short.
        ghost.shiori_log.write_joined(
            1, kWarning,
            "expansion limit of this request reached: further references and inline codes "
            "yield nothing\n");
    }
    return false;
}

// False, with the request's budget marked spent, once the stack guard
// refuses the walk or inline event about to begin.  A refused walk does
// nothing, as at the depth limit; the text it leaves to the walks around it
// comes to nothing, as everything does once the budget is spent.
inline bool stack_left(Ghost& ghost) { return ghost.stack_guard.has_room() || overspend(ghost); }

// Spends steps, bytes and inline events of the request's budget; false once
// the budget is spent (the first time with a warning), and from then on for
// the rest of the request.
inline bool spend(Ghost& ghost, std::uint32_t steps, std::uint64_t bytes,
                  std::uint32_t inline_events = 0) {
    ExpansionBudget& budget = Scratch::budget(ghost);
    if (!budget.spent && steps <= budget.steps_left && bytes <= budget.bytes_left &&
        inline_events <= budget.inline_events_left) {
        budget.steps_left -= steps;
        budget.bytes_left -= bytes;
        budget.inline_events_left -= inline_events;
        return true;
    }
    return overspend(ghost);
}

void walk(Ghost& ghost, const s20_data& request, std::string_view& source, std::string_view whole,
          char closing, unsigned depth, std::string& result, s20_data* status_to);

// Reads tokens of the class from the front of text one after another, as
// get_token does, and passes each to take up to the first empty one; with
// separated, the character after each token is skipped.
template <typename Take>
void read_tokens(std::string_view text, int token_class, bool separated, Take take) {
    std::string scratch;
    std::string_view token;
    for (;;) {
        text.remove_prefix(kit::read_token_view(token, scratch, text, token_class));
        if (token.empty()) return;
        take(token);
        if (separated && !text.empty()) text.remove_prefix(kit::char_length(text));
        // An empty rest holds no token: no need to read it.
        if (text.empty()) return;
    }
}

// The bytes from the front of text (its first character always) up to a
// '$', '}' or ')' that is no second byte of a character.
std::size_t plain_run(std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* const stop =
        kit::find_first<kit::Step::character, '$', '}', ')'>(begin + kit::char_length(text), end);
    return static_cast<std::size_t>(stop - begin);
}

// The bytes before closing ('}' or ')', at a character's start) or the end
// of text when no '$' starts a character before them: what a walk up to
// closing copies unchanged.  npos when a '$' comes first.
std::size_t plain_length(std::string_view text, char closing) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* const stop = closing == '}'
                                 ? kit::find_first<kit::Step::character, '$', '}'>(begin, end)
                                 : kit::find_first<kit::Step::character, '$', ')'>(begin, end);
    return stop != end && *stop == '$' ? std::string_view::npos
                                       : static_cast<std::size_t>(stop - begin);
}

// The name of a reference or the code of an inline code, expanded into
// text: source begins with "${" or "$("; takes those two bytes, the text up
// to closing and closing itself (when the text did not run to the end).  A
// text that holds no reference or inline code is its own expansion: text
// views it in source; any other is expanded into storage, which text views.
// Spends one step of the budget: false when it is out.
bool take_enclosed(Ghost& ghost, const s20_data& request, std::string_view& source,
                   std::string_view whole, char closing, unsigned depth, std::string& storage,
                   std::string_view& text) {
    source.remove_prefix(2);
    const std::size_t plain =
        depth + 1 < kMaxExpansionDepth ? plain_length(source, closing) : std::string_view::npos;
    if (plain != std::string_view::npos) {
        text = source.substr(0, plain);
        source.remove_prefix(plain);
    } else {
        walk(ghost, request, source, whole, closing, depth + 1, storage, nullptr);
        text = storage;
    }
    if (!source.empty() && source.front() == closing) source.remove_prefix(1);
    return spend(ghost, 1, 0);
}

// ${name}: source begins with "${"; takes the reference from it.
Piece expand_entry(Ghost& ghost, const s20_data& request, std::string_view& source,
                   std::string_view whole, entry_list& list, unsigned depth) {
    std::string storage;
    std::string_view name;
    Piece piece;
    if (!take_enclosed(ghost, request, source, whole, '}', depth, storage, name)) {
        piece.cut = true;
        list.add({});
        return piece;
    }
    piece.version = SHIORI_2_2;
    if (name.empty()) {
        piece.code = kit::kStatusNoContent;
        list.add({});
    } else if (name[0] >= '0' && name[0] <= '9') {
        // A back reference: the leading digits number an earlier piece.
        const std::int32_t n = kit::to_long(name);
        piece.code = kit::kStatusOk;
        list.add(static_cast<std::size_t>(n) < list.size() ? list.get(n)
                                                           : std::string_view(kNotReturn));
    } else {
        // The word views the dictionary or the request: both stay as they
        // are while the walk lasts.
        std::string_view word;
        if (get_entryword(ghost, request, word, name) == 0) {
            piece.code = kit::kStatusNoContent;
            list.add(kNotReturn);
        } else if (!spend(ghost, 0, word.size())) {
            piece.cut = true;
            list.add({});
        } else if (std::memchr(word.data(), '$', word.size()) == nullptr) {
            // A word that holds no reference or inline code is its own
            // expansion (its walk would be within the depth limit: the
            // name was walked at the same depth).
            piece.code = kit::kStatusOk;
            list.add(word);
        } else {
            std::string text = Scratch::spare_texts(ghost).take();
            std::string_view cursor = word;
            walk(ghost, request, cursor, word, ' ', depth + 1, text, nullptr);
            piece.code = kit::kStatusOk;
            list.add(text);
            Scratch::spare_texts(ghost).give(std::move(text));
        }
    }
    return piece;
}

// True when event is the request's or that of an inline event around this
// one.
bool on_chain(const Ghost& ghost, std::string_view event) {
    if (event == Scratch::budget(ghost).root_event) return true;
    const EntryStack& chain = Scratch::inline_chain(ghost);
    for (std::size_t i = 0; i < chain.top(); ++i) {
        if (chain.at(i) == event) return true;
    }
    return false;
}

// Whether an inline event may run: one whose event is on its own chain
// already only within kMaxInlineNesting.
bool may_nest(const Ghost& ghost, std::string_view event) {
    return Scratch::inline_chain(ghost).top() < kMaxInlineNesting || !on_chain(ghost, event);
}

// An inline event's place on the chain while it is dispatched, given back
// on every way out: an allocation failure unwinds to the export, and the
// ghost goes on serving with the chain as it was.
class ChainLink {
  public:
    ChainLink(Ghost& ghost, std::string_view event) : chain_(Scratch::inline_chain(ghost)) {
        chain_.push(event);
    }
    ~ChainLink() { chain_.pop_to(chain_.top() - 1); }
    ChainLink(const ChainLink&) = delete;
    ChainLink& operator=(const ChainLink&) = delete;

  private:
    EntryStack& chain_;
};

// $(vetrel_event E a b ...): the answer to event E, dispatched as a GET
// Sentence 2.2 request with the references a, b, ....  Kept out of the walk
// (as expand_inline_event is): its records would otherwise enlarge every
// level of a deep chain of references, which must fit the host thread's
// stack even inside nested inline events.  Adds the answer (nothing when
// there is none) to list.
[[gnu::noinline]] Piece inline_event(Ghost& ghost, std::vector<std::string>& args,
                                     entry_list& list) {
    Piece piece;
    if (!may_nest(ghost, args[0])) {
        warn(ghost, "$(vetrel_event ", args[0], ") : inline events nested ",
             std::to_string(Scratch::inline_chain(ghost).top()), " deep, yields nothing\n");
        list.add({});
        return piece;
    }
    if (!stack_left(ghost) || !spend(ghost, 0, 0, 1)) {
        list.add({});
        return piece;
    }
    ghost.shiori_log.write_joined(1, "=== inline event\n");
    s20_data query;
    query.set_command_version(SHIORI_2_2);
    query.set_command_code(KIND_GET_SENTENCE);
    query.set_event(std::move(args[0]));
    for (std::size_t i = 1; i < args.size(); ++i) print("args : " + args[i] + "\n");
    // The rest are the references, handed over in the ghost's list.
    args.erase(args.begin());
    query.set_references(std::move(args));
    ghost.shiori_log.write_event_lines("= input_event\n", query, 1);
    s20_data answer;
    request handler(ghost);
    {
        const ChainLink link(ghost, query.Event);
        handler.dispatch(answer, std::move(query));
    }
    // The list's storage serves the next inline code.
    args = query.take_references();
    piece.code = answer.get_command_code();
    piece.version = answer.get_command_version();
    list.add(answer.Buffer);
    ghost.shiori_log.write_joined(1, "=return buffer : ", answer.Buffer, "\n");
    Scratch::spare_texts(ghost).give(std::move(answer.Buffer));
    return piece;
}

// $(command args): source begins with "$("; takes the code from it.
[[gnu::noinline]] Piece expand_inline_event(Ghost& ghost, const s20_data& request,
                                            std::string_view& source, std::string_view whole,
                                            entry_list& list, unsigned depth) {
    std::string storage;
    std::string_view code;
    Piece piece;
    if (!take_enclosed(ghost, request, source, whole, ')', depth, storage, code)) {
        piece.cut = true;
        list.add({});
    } else {
        std::string command;
        // The ghost's list: an inline code inside this one has been expanded
        // already, and one inside the inline event's answer comes only after
        // inline_event has handed these arguments over.
        std::vector<std::string>& args = Scratch::inline_args(ghost);
        args.clear();
        read_tokens(code, kit::TOKEN_INLINE_WORD, false, [&](std::string_view token) {
            if (command.empty()) {
                command = token;
                return;
            }
            args.emplace_back(token);
        });
        if (command == "vetrel_event" && !args.empty()) {
            piece = inline_event(ghost, args, list);
        } else {
            char byte = '\0';
            if (command == "chr") {
                piece.version = SHIORI_2_5;
                piece.code = args.empty() ? kit::kStatusNoContent : kit::kStatusOk;
                if (!args.empty()) byte = static_cast<char>(kit::to_long(args[0]) & 0xFF);
            } else if (command != "vetrel_event") {
                print("vexcode\n");
            }
            list.add(std::string_view(&byte, byte != '\0' ? 1 : 0));
        }
        // The list's room stays for the next inline code, not its texts.
        args.clear();
        if (args.capacity() > Scratch::kKeptInlineArgs) std::vector<std::string>().swap(args);
    }
    return piece;
}

// Inserts the text of a piece that yielded text, the bytes of head and then
// those of tail, within the budget, and passes its status and version on to
// the record that collects them.
void insert(Ghost& ghost, const Piece& piece, std::string_view head, std::string_view tail,
            std::string& result, s20_data* status_to) {
    if (!spend(ghost, 0, head.size() + tail.size())) return;
    result.append(head);
    if (!tail.empty()) result.append(tail);
    if (status_to != nullptr) {
        status_to->set_command_code(piece.code);
        status_to->set_command_version(piece.version);
    }
}

// Walks source from its front up to closing (left in source) or its end and
// appends the expansion to result.  whole is the whole text that source
// reads, for the warning.  Only the outermost walk collects statuses.
void walk(Ghost& ghost, const s20_data& request, std::string_view& source, std::string_view whole,
          char closing, unsigned depth, std::string& result, s20_data* status_to) {
    if (depth >= kMaxExpansionDepth || !stack_left(ghost)) return;
    entry_list list(Scratch::entries(ghost));
    while (!source.empty()) {
        const unsigned char c = static_cast<unsigned char>(source[0]);
        const unsigned char next = source.size() > 1 ? static_cast<unsigned char>(source[1]) : 0;
        if (c == '$' && next == '{') {
            const std::string_view from_here = whole.substr(whole.size() - source.size());
            const Piece piece = expand_entry(ghost, request, source, whole, list, depth);
            if (piece.code == kit::kStatusOk) {
                insert(ghost, piece, list.last(), {}, result, status_to);
            } else if (!piece.cut) {
                warn(ghost, from_here, kNoEntry);
            }
        } else if (c == '}' && closing == '}') {
            break;
        } else if (c == '$' && next == '(') {
            const Piece piece = expand_inline_event(ghost, request, source, whole, list, depth);
            if (piece.code == kit::kStatusOk) {
                // The list keeps the answer whole; the text leaves out its
                // last "\e".
                const std::string_view text = list.last();
                const std::size_t escape = text.rfind("\\e");
                if (escape == std::string_view::npos) {
                    insert(ghost, piece, text, {}, result, status_to);
                } else {
                    insert(ghost, piece, text.substr(0, escape), text.substr(escape + 2), result,
                           status_to);
                }
            }
        } else if (c == ')' && closing == ')') {
            break;
        } else {
            // A run of bytes that none of the cases above can stop is copied
            // at once; a lead byte takes the byte after it, as take_char does.
            const std::size_t n = plain_run(source);
            result.append(source.data(), n);
            source.remove_prefix(n);
        }
    }
}

// The expansion of cursor's text up to closing, at depth (below
// kMaxExpansionDepth); outside an inline event a new request's budget starts.
std::string expansion(Ghost& ghost, const s20_data& request, s20_data& output,
                      std::string_view& cursor, char closing, unsigned depth) {
    // Nothing more than a check when the road's entry point has entered the
    // guard; a caller that expands directly is measured from here.
    const StackGuard::Entry entry(ghost.stack_guard);
    // Outside an inline event: the walk of a new request.
    if (Scratch::inline_chain(ghost).top() == 0) {
        ExpansionBudget& budget = Scratch::budget(ghost);
        budget = ExpansionBudget();
        budget.root_event = request.Event;
    }
    std::string result = Scratch::spare_texts(ghost).take();
    result.reserve(cursor.size());
    walk(ghost, request, cursor, cursor, closing, depth, result, &output);
    return result;
}

}  // namespace

void SpareTexts::give(std::string&& text) {
    if (text.capacity() > kKeptTextBytes || texts_.size() >= kKeptTexts) return;
    text.clear();
    texts_.push_back(std::move(text));
}

void EntryStack::pop_to(std::size_t base) {
    // A slot keeps its storage, not the word: nothing of a request stays.
    for (std::size_t i = base; i < used_; ++i) {
        if (slots_[i].capacity() > kKeptEntryBytes) {
            std::string().swap(slots_[i]);
        } else {
            slots_[i].clear();
        }
    }
    used_ = base;
    if (used_ == 0 && slots_.size() > kKeptEntries) std::vector<std::string>().swap(slots_);
}

int expand_text(Ghost& ghost, const s20_data& request, s20_data& output, s20_data& source,
                char closing, unsigned depth) {
    if (depth >= kMaxExpansionDepth) return 1;
    // The source gets back only what is not walked.
    std::string_view cursor = source.Buffer;
    std::string result = expansion(ghost, request, output, cursor, closing, depth);
    source.Buffer.erase(0, source.Buffer.size() - cursor.size());
    output.set_buffer(std::move(result));
    return 1;
}

void expand_whole(Ghost& ghost, const s20_data& request, s20_data& output, std::string_view text) {
    output.set_buffer(expansion(ghost, request, output, text, ' ', 0));
}

int get_entryword(Ghost& ghost, const s20_data& request, std::string_view& word,
                  std::string_view name) {
    ghost.shiori_log.write_joined(2, "=== get_entryword\nentrycode:", name, "\n");
    word = {};
    if (starts_with(name, kSystemPrefix)) {
        if (starts_with(name, kRequestEventName)) {
            word = request.Event;
        } else if (starts_with(name, kRequestReferenceName)) {
            const std::int32_t n = kit::to_long(name.substr(kRequestReferenceName.size()));
            if (n >= 0) word = request.reference_view(static_cast<unsigned>(n));
        }
    } else if (kit::is_whole_token(name, kit::TOKEN_NAME)) {
        // Most references name one entry plainly: the name is the text.
        ghost.dictionary.pick_word(word, name, ghost.random_state);
    } else {
        // Only a text of exactly one name finds a word.  The name is kept
        // apart: a token read after it may reuse its storage.
        std::string& first = Scratch::entry_name(ghost);
        std::size_t names = 0;
        read_tokens(name, kit::TOKEN_NAME, true, [&](std::string_view token) {
            if (++names == 1) first.assign(token);
        });
        if (names == 1) ghost.dictionary.pick_word(word, first, ghost.random_state);
        first.clear();
    }
    const int found = word.empty() ? 0 : 1;
    ghost.shiori_log.write_joined(2, "string:", word, "\n");
    return found;
}

}  // namespace shiori
