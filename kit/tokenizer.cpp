#include "kit/tokenizer.h"

#include <algorithm>
#include <cstring>

#include "kit/byte_scan.h"
#include "platform/platform.h"

namespace kit {
namespace {

constexpr unsigned kClassCount = TOKEN_KEY + 1;

constexpr bool stop_byte(unsigned c, unsigned token_class) {
    const bool line_end = c == 0 || c == '\n' || c == '\r';
    switch (token_class) {
        case TOKEN_NAME:
            return line_end || c == ',' || c == '&' || c == ':';
        case TOKEN_LINE:
        case TOKEN_SPARE:
        case TOKEN_SAORI_LINE:
            return line_end;
        case TOKEN_WORD:
        case TOKEN_INLINE_WORD:
        case TOKEN_SAORI_WORD:
            return line_end || c == ' ';
        case TOKEN_PATTERN:
            return line_end || c == ']';
        case TOKEN_OPERAND:
        case TOKEN_OPERATOR: {
            const bool operator_byte =
                line_end || c == ',' || c == '(' || c == ')' || c == '&' || c == '|' || c == '!';
            return token_class == TOKEN_OPERATOR ? !operator_byte : operator_byte;
        }
        case TOKEN_KEY:
            return line_end || c == '=';
        default:  // TOKEN_VALUE and any other number
            return line_end || c == ',';
    }
}

unsigned char at(const char* p) { return static_cast<unsigned char>(*p); }

bool is_blank_or_tab(unsigned char c) { return c == ' ' || c == '\t'; }

// The end of the operator at p: an operator is a run of single bytes, so a
// quote or a character of an operand that follows it stays for the operand.
// Operators are a few bytes long: a byte loop reads them soonest.
const char* operator_end(const char* p, const char* end) {
    while (p != end && !stop_byte(at(p), TOKEN_OPERATOR) && !is_sjis_lead(at(p)) && at(p) != '"') {
        ++p;
    }
    return p;
}

// Gathers a token's bytes in a buffer of its own and hands them to the
// string a block at a time: each byte pushed onto a std::string stores its
// length and reads it back, and a loop over a long token waits on that at
// every byte.  flush() before the string is read.
class Sink {
  public:
    explicit Sink(std::string& out) : out_(out) {}
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    void push(char c) {
        if (used_ == kSize) flush();
        buffer_[used_++] = c;
    }
    // Appends the bytes [run, p) of a text that ends at limit.
    void append(const char* run, const char* p, const char* limit) {
        const std::size_t n = static_cast<std::size_t>(p - run);
        // Most runs are a few bytes: one copy of sixteen, where the text has
        // them, is cheaper than a loop or a call.
        if (n <= kShortRun && limit - run >= static_cast<std::ptrdiff_t>(kShortRun)) {
            if (used_ > kSize - kShortRun) flush();
            std::memcpy(buffer_ + used_, run, kShortRun);
            used_ += n;
            return;
        }
        if (n > kSize - used_) {
            flush();
            if (n > kSize / 2) {
                out_.append(run, n);
                return;
            }
        }
        std::memcpy(buffer_ + used_, run, n);
        used_ += n;
    }
    void flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }

  private:
    static constexpr std::size_t kSize = 1024;
    static constexpr std::size_t kShortRun = 16;
    std::string& out_;
    std::size_t used_ = 0;
    char buffer_[kSize];
};

// The end of [begin, end) without its trailing LF, blank and tab bytes.
inline const char* trimmed_end(const char* begin, const char* end) {
    while (end != begin && (end[-1] == '\n' || is_blank_or_tab(at(end - 1)))) --end;
    return end;
}

// Removes LF, blank and tab bytes from the end.
inline void trim_token_end(std::string& text) {
    const char* const begin = text.data();
    text.resize(static_cast<std::size_t>(trimmed_end(begin, begin + text.size()) - begin));
}

// The class's index; a number past the classes reads as TOKEN_VALUE.
unsigned class_index(int token_class) {
    const unsigned index = static_cast<unsigned>(token_class);
    return index < kClassCount ? index : unsigned{TOKEN_VALUE};
}

const char* skip_blanks(const char* p, const char* end) {
    while (p != end && is_blank_or_tab(at(p))) ++p;
    return p;
}

// The part of a token a byte is read in.
enum class Part { plain, quoted, bracketed };

// Where reading goes on after a backslash in a quoted or bracketed part: the
// bytes from run on are still to be copied, and reading looks at no byte
// before resume again.
struct Escape {
    const char* run;
    const char* resume;
};

// After a backslash, which is dropped, at q: a character that is not a
// backslash is taken as it is (its bytes are the run up to resume); a second
// backslash makes "\n" and "\r" of an 'n' or 'r' after it, else stays.
Escape read_escape(Sink& out, const char* const q, const char* end) {
    if (q == end) return {end, end};
    const std::size_t length = char_length(q, end);
    if (length == 2 || *q != '\\') return {q, q + length};
    if (q + 1 != end && (q[1] == 'n' || q[1] == 'r')) {
        out.push(q[1] == 'n' ? '\n' : '\r');
        return {q + 2, q + 2};
    }
    out.push('\\');
    return {q + 1, q + 1};
}

// True when Stops are exactly the bytes that end a token of the class.
template <unsigned Index, char... Stops>
constexpr bool stops_are_exact() {
    for (unsigned c = 0; c < 256; ++c) {
        bool listed = false;
        for (char stop : {Stops...}) listed = listed || static_cast<unsigned char>(stop) == c;
        if (listed != stop_byte(c, Index)) return false;
    }
    return true;
}

// The bytes that matter to a token of a class: with_class calls its
// function with ClassBytes<class, its stop bytes...>.
template <unsigned Index, char... Stops>
struct ClassBytes {
    static_assert(stops_are_exact<Index, Stops...>(), "the stop bytes disagree with the class");
    // The first byte from p on that ends a plain run of the class: a stop,
    // a quote that opens a quoted part, or the '[' that opens a bracketed
    // part of a name.  A double-byte character never ends it.
    static const char* run_end(const char* p, const char* end) {
        if constexpr (Index == TOKEN_NAME) {
            return find_first<Step::character, Stops..., '"', '['>(p, end);
        } else {
            return find_first<Step::character, Stops..., '"'>(p, end);
        }
    }
    // Whether a byte that run_end found is a stop.
    static bool is_stop(char c) { return c != '"' && (Index != TOKEN_NAME || c != '['); }
};

template <typename F>
auto with_class(unsigned index, F&& f) {
    switch (index) {
        case TOKEN_NAME:
            return f(ClassBytes<TOKEN_NAME, '\0', '\n', '\r', ',', '&', ':'>{});
        case TOKEN_LINE:
            return f(ClassBytes<TOKEN_LINE, '\0', '\n', '\r'>{});
        case TOKEN_SPARE:
            return f(ClassBytes<TOKEN_SPARE, '\0', '\n', '\r'>{});
        case TOKEN_SAORI_LINE:
            return f(ClassBytes<TOKEN_SAORI_LINE, '\0', '\n', '\r'>{});
        case TOKEN_WORD:
            return f(ClassBytes<TOKEN_WORD, '\0', '\n', '\r', ' '>{});
        case TOKEN_INLINE_WORD:
            return f(ClassBytes<TOKEN_INLINE_WORD, '\0', '\n', '\r', ' '>{});
        case TOKEN_SAORI_WORD:
            return f(ClassBytes<TOKEN_SAORI_WORD, '\0', '\n', '\r', ' '>{});
        case TOKEN_PATTERN:
            return f(ClassBytes<TOKEN_PATTERN, '\0', '\n', '\r', ']'>{});
        case TOKEN_OPERAND:
            return f(ClassBytes<TOKEN_OPERAND, '\0', '\n', '\r', ',', '(', ')', '&', '|', '!'>{});
        case TOKEN_KEY:
            return f(ClassBytes<TOKEN_KEY, '\0', '\n', '\r', '='>{});
        default:
            return f(ClassBytes<TOKEN_VALUE, '\0', '\n', '\r', ','>{});
    }
}

// A token being read: the bytes from run on are not yet copied; once
// anything is gathered, out holds the token's start.
struct Gathering {
    Gathering(std::string& token, const char* from, const char* limit)
        : out(token), sink(token), run(from), end(limit) {}
    // Copies [run, to) to out, which starts the gathering.
    void gather(const char* to) {
        if (!gathered) {
            out.clear();
            gathered = true;
        }
        sink.append(run, to, end);
    }
    std::string& out;
    Sink sink;
    const char* run;
    const char* const end;
    bool gathered = false;
};

// How a read went: it stopped at stop; when nothing was gathered, the token
// is the bytes [run, stop) as they stand (before its end is trimmed).
struct Scan {
    const char* stop;
    const char* run;
    bool gathered;
};

// The first byte from p on that matters to a token of the class in the
// part: what ends a plain run, a quoted part's closing quote, a bracketed
// part's brackets, and a backslash in either of them.
template <typename Bytes>
const char* next_event(const char* p, const char* end, Part part) {
    switch (part) {
        case Part::plain:
            return Bytes::run_end(p, end);
        case Part::quoted:
            return find_first<Step::character, '"', '\\'>(p, end);
        default:
            return find_first<Step::character, '[', ']', '\\'>(p, end);
    }
}

// Reads from p, which next_event found in the given part, up to the byte
// that ends the token (or only the part, when part_only); the bytes [run, p)
// before it are plain.  What is not one plain run is gathered in out, which
// is emptied first.
template <typename Bytes>
Scan scan(std::string& out, const char* run, const char* p, const char* const end, Part part,
          bool part_only) {
    Gathering gathering(out, run, end);
    const char* stop = end;
    for (; p != end; p = next_event<Bytes>(p, end, part)) {
        const char c = *p;
        if (part == Part::plain) {
            if (Bytes::is_stop(c)) {
                stop = p;
                break;
            }
            if (c == '"') {
                gathering.gather(p);
                gathering.run = p + 1;
                part = Part::quoted;
            } else {
                part = Part::bracketed;  // this '[' stays, later ones go
            }
            ++p;
            continue;
        }
        if (c == '\\') {
            gathering.gather(p);
            const Escape escape = read_escape(gathering.sink, p + 1, end);
            gathering.run = escape.run;
            p = escape.resume;
            continue;
        }
        // A closing quote and a later '[' are dropped; a ']' stays.
        if (c != ']') {
            gathering.gather(p);
            gathering.run = p + 1;
        }
        ++p;
        if (c == '[') continue;
        part = Part::plain;
        if (part_only) {
            stop = p;
            break;
        }
    }
    if (gathering.gathered || part_only) {
        gathering.gather(stop);
        gathering.sink.flush();
        gathering.run = stop;
    }
    return {stop, gathering.run, gathering.gathered || part_only};
}

// Reads the token at the front of [begin, end): into out, or, when it is
// one plain run and view is given, only as a view of the text.
std::size_t read_token_at(std::string& out, std::string_view* view, const char* const begin,
                          const char* const end, int token_class) {
    const unsigned index = class_index(token_class);
    const char* const run = skip_blanks(begin, end);
    Scan read{end, run, false};
    if (index == TOKEN_OPERATOR) {
        // Nothing opens a part of an operator.
        read.stop = operator_end(run, end);
    } else {
        read = with_class(index, [&](auto bytes) {
            // Most tokens are one plain run, ended by a stop byte or the end.
            const char* const p = bytes.run_end(run, end);
            if (p == end || bytes.is_stop(*p)) return Scan{p, run, false};
            return scan<decltype(bytes)>(out, run, p, end, Part::plain, false);
        });
    }
    const std::size_t taken = static_cast<std::size_t>(read.stop - begin);
    if (read.gathered) {
        trim_token_end(out);
        if (view != nullptr) *view = out;
        return taken;
    }
    const char* const token_end = trimmed_end(read.run, read.stop);
    if (view != nullptr) {
        *view = std::string_view(read.run, static_cast<std::size_t>(token_end - read.run));
    } else {
        out.clear();
        out.append(read.run, static_cast<std::size_t>(token_end - read.run));
    }
    return taken;
}

// Reads one part from the front of the source into out (appended).
void read_part(std::string& out, TextSource& source, Part part) {
    const std::string_view rest = source.view();
    std::string part_text;
    const char* const begin = rest.data();
    const Scan read = with_class(
        part == Part::quoted ? unsigned{TOKEN_LINE} : unsigned{TOKEN_NAME}, [&](auto bytes) {
            using Bytes = decltype(bytes);
            const char* const end = begin + rest.size();
            return scan<Bytes>(part_text, begin, next_event<Bytes>(begin, end, part), end, part,
                               true);
        });
    out += part_text;
    source.skip(static_cast<std::size_t>(read.stop - rest.data()));
}

}  // namespace

int is_token_char(unsigned int c, unsigned int token_class) {
    return !stop_byte(c & 0xFFu, token_class);
}

bool read_line(std::string& out, std::FILE* file) {
    out.clear();
    char piece[1024];
    for (;;) {
        std::size_t n = platform::read_text_piece(piece, sizeof piece, file);
        if (n == 0) return false;
        out.append(piece, n);
        if (piece[n - 1] == '\n') return true;
    }
}

void trim_left(std::string& text) {
    std::size_t n = 0;
    while (n < text.size() && is_blank_or_tab(static_cast<unsigned char>(text[n]))) ++n;
    text.erase(0, n);
}

void trim_left(std::string_view& text) {
    while (!text.empty() && is_blank_or_tab(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
}

void trim_left(TextSource& source) {
    while (!source.empty() && is_blank_or_tab(source.byte())) source.skip(1);
}

void trim_right(std::string& text) { trim_token_end(text); }

std::size_t find_line_end(std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Most lines are short: their end is found before a call of memchr
    // would have returned.
    constexpr std::size_t kShortLine = 64;
    const char* const head = begin + std::min(text.size(), kShortLine);
    const char* const head_end = find_first<Step::byte, '\n', '\r'>(begin, head);
    if (head_end != head) return static_cast<std::size_t>(head_end - begin);
    // Two memchr calls over a window that doubles: a text of CR-ended lines
    // is not searched to its end for an LF at every line.
    std::size_t window = kShortLine;
    for (const char* from = head; from != end; window *= 2) {
        const std::size_t n = std::min(window, static_cast<std::size_t>(end - from));
        const char* lf = static_cast<const char*>(std::memchr(from, '\n', n));
        const std::size_t before_lf = lf != nullptr ? static_cast<std::size_t>(lf - from) : n;
        const char* cr = static_cast<const char*>(std::memchr(from, '\r', before_lf));
        if (cr != nullptr) return static_cast<std::size_t>(cr - begin);
        if (lf != nullptr) return static_cast<std::size_t>(lf - begin);
        from += n;
    }
    return text.size();
}

std::size_t read_token(std::string& out, std::string_view text, int token_class) {
    return read_token_at(out, nullptr, text.data(), text.data() + text.size(), token_class);
}

std::size_t read_token_view(std::string_view& token, std::string& scratch, std::string_view text,
                            int token_class) {
    return read_token_at(scratch, &token, text.data(), text.data() + text.size(), token_class);
}

bool is_whole_token(std::string_view text, int token_class) {
    if (text.empty()) return false;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    if (is_blank_or_tab(at(begin)) || trimmed_end(begin, end) != end) return false;
    const unsigned index = class_index(token_class);
    if (index == TOKEN_OPERATOR) return operator_end(begin, end) == end;
    return with_class(index, [&](auto bytes) { return bytes.run_end(begin, end) == end; });
}

int get_token(std::string& out, TextSource& source, int token_class) {
    source.skip(read_token(out, source.view(), token_class));
    return out.empty() ? 0 : 1;
}

int get_line_token(std::string& out, TextSource& source) {
    // CR and LF never occur as the second byte of a double-byte character,
    // so the first of them ends the line.
    const std::string_view rest = source.view();
    const std::size_t end = find_line_end(rest);
    // Quotes and escapes only shrink a line: one allocation holds any token of it.
    out.reserve(end);
    read_token(out, rest.substr(0, end), TOKEN_LINE);
    source.skip(end < rest.size() ? end + 1 : end);
    return out.empty() ? 0 : 1;
}

int get_quoted(std::string& out, TextSource& source) {
    read_part(out, source, Part::quoted);
    return 1;
}

int get_bracketed(std::string& out, TextSource& source) {
    read_part(out, source, Part::bracketed);
    return 1;
}

int get_escape(std::string& out, TextSource& source) {
    const std::string_view rest = source.view();
    Sink sink(out);
    const Escape escape = read_escape(sink, rest.data(), rest.data() + rest.size());
    sink.append(escape.run, escape.resume, rest.data() + rest.size());
    sink.flush();
    source.skip(static_cast<std::size_t>(escape.resume - rest.data()));
    return 1;
}

int take_char(std::string& out, TextSource& source) {
    int result = peek_char(out, source);
    source.skip(out.size());
    return result;
}

int peek_char(std::string& out, const TextSource& source) {
    out.clear();
    if (source.empty()) return 0;
    const std::string_view rest = source.view();
    out.append(rest.data(), char_length(rest));
    return is_sjis_lead(source.byte()) ? 2 : 1;
}

std::string escape_text(std::string text) {
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    TextSource source(std::move(text));
    std::string c;
    while (!source.empty()) {
        // A lead byte at the end would take the closing quote as its second
        // byte, and one before an LF would carry the LF out unescaped and
        // cut the line: such a byte is dropped, what follows it kept.
        if (is_sjis_lead(source.byte()) && (source.size() == 1 || source.byte(1) == '\n')) {
            source.skip(1);
            continue;
        }
        take_char(c, source);
        if (c == "\"") {
            result += "\\\"";
        } else if (c == "\\") {
            result += "\\\\";
        } else if (c == "\n") {
            result += "\\\\n";
        } else if (c == "\r") {
            result += "\\\\r";
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace kit
