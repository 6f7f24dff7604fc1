#include "shiori/road/expand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "kit/number.h"
#include "kit/print.h"
#include "kit/request_headers.h"
#include "kit/tokenizer.h"
#include "shiori/road/ghost.h"
#include "shiori/road/request.h"

namespace shiori {
namespace {

const char kNotReturn[] = "[ ENTRY Not Return ]";
// 指定されたエントリが存在しない (the specified entry does not exist)
const char kNoEntry[] =
    " : \x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x47\x83\x93\x83\x67\x83\x8a\x82\xaa\x91\xb6"
    "\x8d\xdd\x82\xb5\x82\xc8\x82\xa2\n";
const char kWarning[] = "#== Warning ==#\n";
const std::string_view kSystem = "System.";
const std::string_view kRequestEvent = "System.Request.Event";
const std::string_view kRequestReference = "System.Request.Reference";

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

// Writes the parts as one message to the SHIORI log; the message is composed
// only when the log takes it.
template <typename... Parts>
void log_line(Ghost& ghost, std::uint32_t level, const Parts&... parts) {
    if (!ghost.shiori_log.passes(level)) return;
    ghost.log_message.clear();
    ((ghost.log_message += parts), ...);
    ghost.shiori_log.write(ghost.log_message, level);
}

// Writes a warning, as log_line does, within what the request's warnings
// may write; the first one past it is replaced by a line that says so.
template <typename... Parts>
void warn(Ghost& ghost, const Parts&... parts) {
    ExpansionBudget& budget = ghost.expansion_budget;
    if (budget.warnings_cut || !ghost.shiori_log.passes(1)) return;
    const std::uint64_t size =
        (std::string_view(kWarning).size() + ... + std::string_view(parts).size());
    if (size <= budget.warning_bytes_left) {
        budget.warning_bytes_left -= size;
        log_line(ghost, 1, kWarning, parts...);
        return;
    }
    budget.warnings_cut = true;
    log_line(ghost, 1, kWarning, "warnings of this request exceed 1 MiB: the rest are left out\n");
}

// Spends steps, bytes and inline events of the request's budget; false once
// the budget is spent (the first time with a warning), and from then on for
// the rest of the request.
bool spend(Ghost& ghost, std::uint32_t steps, std::uint64_t bytes,
           std::uint32_t inline_events = 0) {
    ExpansionBudget& budget = ghost.expansion_budget;
    if (!budget.spent && steps <= budget.steps_left && bytes <= budget.bytes_left &&
        inline_events <= budget.inline_events_left) {
        budget.steps_left -= steps;
        budget.bytes_left -= bytes;
        budget.inline_events_left -= inline_events;
        return true;
    }
    if (!budget.spent) {
        budget.spent = true;
        // One line a request, outside the warnings' bound: it says why the
        // answer is cut short.
        log_line(ghost, 1, kWarning,
                 "expansion limit of this request reached: further references and inline codes "
                 "yield nothing\n");
    }
    return false;
}

void walk(Ghost& ghost, const s20_data& request, kit::TextSource& source, std::string_view whole,
          char closing, unsigned depth, std::string& result, s20_data* status_to);

// The bytes of the character at the front of text, which must not be empty:
// a lead byte takes the byte after it, as take_char does.
std::size_t first_char_size(std::string_view text) {
    return kit::is_sjis_lead(static_cast<unsigned char>(text[0])) && text.size() > 1 ? 2 : 1;
}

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
        if (separated && !text.empty()) text.remove_prefix(first_char_size(text));
    }
}

// The bytes from the front of text (its first character always) up to a
// '$', '}' or ')' that is no second byte of a character.  Eight single-byte
// characters at a time where the text allows.
std::size_t plain_run(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    auto has = [](std::uint64_t word, unsigned char byte) {
        const std::uint64_t x = word ^ (kOnes * byte);
        return ((x - kOnes) & ~x & kHigh) != 0;
    };
    std::size_t n = first_char_size(text);
    while (n < text.size()) {
        if (text.size() - n >= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + n, 8);
            if ((word & kHigh) == 0 && !has(word, '$') && !has(word, '}') && !has(word, ')')) {
                n += 8;
                continue;
            }
        }
        // The eight bytes hold a stop or a double-byte character: they are
        // taken one by one before the next eight are tried at once.
        const std::size_t window_end = std::min(text.size(), n + 8);
        while (n < window_end) {
            const unsigned char b = static_cast<unsigned char>(text[n]);
            if (b == '$' || b == '}' || b == ')') return n;
            n += kit::is_sjis_lead(b) && n + 1 < text.size() ? 2 : 1;
        }
    }
    return n;
}

// The name of a reference or the code of an inline code, expanded into
// text: source begins with "${" or "$("; takes those two bytes, the text up
// to closing and closing itself (when the text did not run to the end).
// Spends one step of the budget: false when it is out.
bool take_enclosed(Ghost& ghost, const s20_data& request, kit::TextSource& source,
                   std::string_view whole, char closing, unsigned depth, std::string& text) {
    source.skip(2);
    walk(ghost, request, source, whole, closing, depth + 1, text, nullptr);
    if (!source.empty() && source.byte() == closing) source.skip(1);
    return spend(ghost, 1, 0);
}

// ${name}: source begins with "${"; takes the reference from it.
Piece expand_entry(Ghost& ghost, const s20_data& request, kit::TextSource& source,
                   std::string_view whole, entry_list& list, unsigned depth) {
    std::string name;
    Piece piece;
    if (!take_enclosed(ghost, request, source, whole, '}', depth, name)) {
        piece.cut = true;
        list.add(std::string());
        return piece;
    }
    piece.version = 22;
    if (name.empty()) {
        piece.code = 204;
        list.add(std::string());
    } else if (name[0] >= '0' && name[0] <= '9') {
        // A back reference: the leading digits number an earlier piece.
        const std::int32_t n = kit::to_long(name);
        piece.code = 200;
        list.add(static_cast<std::size_t>(n) < list.size() ? list.get(n) : kNotReturn);
    } else {
        std::string word;
        if (get_entryword(ghost, request, word, std::move(name)) == 0) {
            piece.code = 204;
            list.add(kNotReturn);
        } else if (!spend(ghost, 0, word.size())) {
            piece.cut = true;
            list.add(std::string());
        } else {
            kit::TextSource cursor(std::move(word));
            std::string text;
            walk(ghost, request, cursor, cursor.view(), ' ', depth + 1, text, nullptr);
            piece.code = 200;
            list.add(std::move(text));
        }
    }
    return piece;
}

// $(vetrel_event E a b ...): the answer to event E, dispatched as a GET
// Sentence 2.2 request with the references a, b, ....  Kept out of the walk
// (as expand_inline_event is): its records would otherwise enlarge every
// level of a deep chain of references, which must fit the host thread's
// stack even inside nested inline events.
[[gnu::noinline]] Piece inline_event(Ghost& ghost, std::vector<std::string>& args,
                                     std::string& text) {
    Piece piece;
    if (ghost.expansion_budget.inline_nesting >= kMaxInlineNesting) {
        warn(ghost, "$(vetrel_event ", args[0], ") : inline events nested ",
             std::to_string(kMaxInlineNesting), " deep, yields nothing\n");
        return piece;
    }
    if (!spend(ghost, 0, 0, 1)) return piece;
    log_line(ghost, 1, "=== inline event\n");
    s20_data query;
    query.set_command_version(22);
    query.set_command_code(KIND_GET_SENTENCE);
    query.set_event(std::move(args[0]));
    for (std::size_t i = 1; i < args.size(); ++i) {
        print("args : " + args[i] + "\n");
        query.set_reference(std::move(args[i]), static_cast<std::int32_t>(i - 1));
    }
    log_line(ghost, 1, "= input_event\n");
    // Their parts are made only when the log takes them.
    if (ghost.shiori_log.passes(1)) {
        log_line(ghost, 1, "event : ", query.Event, "\n");
        for (unsigned i = 0; i < query.reference_count(); ++i) {
            log_line(ghost, 1, "reference", std::to_string(i), " : ", query.reference_view(i),
                     "\n");
        }
    }
    s20_data answer;
    request handler(ghost);
    ++ghost.expansion_budget.inline_nesting;
    handler.dispatch(answer, std::move(query));
    --ghost.expansion_budget.inline_nesting;
    piece.code = answer.get_command_code();
    piece.version = answer.get_command_version();
    text = std::move(answer.Buffer);
    log_line(ghost, 1, "=return buffer : ", text, "\n");
    return piece;
}

// $(command args): source begins with "$("; takes the code from it.
[[gnu::noinline]] Piece expand_inline_event(Ghost& ghost, const s20_data& request,
                                            kit::TextSource& source, std::string_view whole,
                                            entry_list& list, unsigned depth) {
    std::string code;
    Piece piece;
    std::string text;
    if (!take_enclosed(ghost, request, source, whole, ')', depth, code)) {
        piece.cut = true;
    } else {
        std::string command;
        std::vector<std::string> args;
        read_tokens(code, kit::TOKEN_INLINE_WORD, false, [&](std::string_view token) {
            if (command.empty()) {
                command = token;
                return;
            }
            // An inline event has its event and a few references.
            if (args.empty()) args.reserve(4);
            args.emplace_back(token);
        });
        if (command == "vetrel_event") {
            if (!args.empty()) piece = inline_event(ghost, args, text);
        } else if (command == "chr") {
            piece.version = 25;
            piece.code = args.empty() ? 204 : 200;
            const char byte = args.empty() ? '\0' : static_cast<char>(kit::to_long(args[0]) & 0xFF);
            if (byte != '\0') text.assign(1, byte);
        } else {
            print("vexcode\n");
        }
    }
    list.add(std::move(text));
    return piece;
}

// Inserts the text of a piece that yielded text, the bytes of head and then
// those of tail, within the budget, and passes its status and version on to
// the record that collects them.
void insert(Ghost& ghost, const Piece& piece, std::string_view head, std::string_view tail,
            std::string& result, s20_data* status_to) {
    if (!spend(ghost, 0, head.size() + tail.size())) return;
    result.append(head);
    result.append(tail);
    if (status_to != nullptr) {
        status_to->set_command_code(piece.code);
        status_to->set_command_version(piece.version);
    }
}

// Walks source from its front up to closing (left in source) or its end and
// appends the expansion to result.  whole is the whole text that source
// reads, for the warning.  Only the outermost walk collects statuses.
void walk(Ghost& ghost, const s20_data& request, kit::TextSource& source, std::string_view whole,
          char closing, unsigned depth, std::string& result, s20_data* status_to) {
    if (depth >= kMaxExpansionDepth) return;
    entry_list list;
    while (!source.empty()) {
        const unsigned char c = source.byte();
        const unsigned char next = source.size() > 1 ? source.byte(1) : 0;
        if (c == '$' && next == '{') {
            const std::string_view from_here = whole.substr(whole.size() - source.size());
            const Piece piece = expand_entry(ghost, request, source, whole, list, depth);
            if (piece.code == 200) {
                insert(ghost, piece, list.last(), {}, result, status_to);
            } else if (!piece.cut) {
                warn(ghost, from_here, kNoEntry);
            }
        } else if (c == '}' && closing == '}') {
            break;
        } else if (c == '$' && next == '(') {
            const Piece piece = expand_inline_event(ghost, request, source, whole, list, depth);
            if (piece.code == 200) {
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
            const std::string_view rest = source.view();
            const std::size_t n = plain_run(rest);
            result.append(rest.data(), n);
            source.skip(n);
        }
    }
}

}  // namespace

int entry_list::add(std::string word) {
    // A sentence has a few references: one allocation for them.
    if (words_.empty()) words_.reserve(8);
    words_.push_back(std::move(word));
    return 1;
}

int expand_text(Ghost& ghost, const s20_data& request, s20_data& output, s20_data& source,
                char closing, unsigned depth) {
    if (depth >= kMaxExpansionDepth) return 1;
    if (ghost.expansion_budget.inline_nesting == 0) ghost.expansion_budget = ExpansionBudget();
    // The source gets back only what is not walked: its text moves to the walk.
    kit::TextSource cursor(std::move(source.Buffer));
    std::string result;
    result.reserve(cursor.size());
    walk(ghost, request, cursor, cursor.view(), closing, depth, result, &output);
    source.set_buffer(cursor.rest());
    output.set_buffer(std::move(result));
    return 1;
}

int get_entryword(Ghost& ghost, const s20_data& request, std::string& word, std::string name) {
    log_line(ghost, 2, "=== get_entryword\nentrycode:", name, "\n");
    word.clear();
    if (starts_with(name, kSystem)) {
        if (starts_with(name, kRequestEvent)) {
            word = request.Event;
        } else if (starts_with(name, kRequestReference)) {
            const std::int32_t n =
                kit::to_long(std::string_view(name).substr(kRequestReference.size()));
            if (n >= 0) word = request.reference_view(static_cast<unsigned>(n));
        }
    } else {
        // Every reference asks for a list of names: the ghost's keeps its
        // storage from one to the next.
        std::vector<std::string>& names = ghost.entry_names;
        names.clear();
        read_tokens(name, kit::TOKEN_NAME, true,
                    [&](std::string_view token) { names.emplace_back(token); });
        ghost.dictionary.pick_word(word, names, ghost.random_state);
    }
    const int found = word.empty() ? 0 : 1;
    log_line(ghost, 2, "string:", word, "\n");
    return found;
}

}  // namespace shiori
