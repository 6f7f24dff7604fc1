#include "kit/tokenizer.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace kit {
namespace {

// What a byte does to a token of a class: most bytes simply continue it.
enum ByteRole : unsigned char {
    ROLE_PLAIN,    // continues the token
    ROLE_STOP,     // ends the token
    ROLE_LEAD,     // continues the token together with the byte after it
    ROLE_QUOTE,    // opens a quoted part
    ROLE_BRACKET,  // opens a bracketed part
};

constexpr unsigned kClassCount = TOKEN_KEY + 1;

struct RoleTable {
    ByteRole role[kClassCount][256];
    // How far a byte moves a plain run on: 1 for a plain byte, 2 for a lead
    // byte, 0 for a byte that ends the run.  The run's loop then needs one
    // test a byte.
    unsigned char advance[kClassCount][256];
    // The same inside a quoted part (ended by '"' and '\\') and a bracketed
    // part (ended by '\\', '[' and ']').
    unsigned char quoted_advance[256];
    unsigned char bracketed_advance[256];
};

constexpr bool lead_byte(unsigned c) { return is_sjis_lead(static_cast<unsigned char>(c)) != 0; }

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

constexpr RoleTable make_role_table() {
    RoleTable table{};
    for (unsigned token_class = 0; token_class < kClassCount; ++token_class) {
        // An operator is a run of single bytes: a quote or a character of an
        // operand that follows it must stay for the operand.
        const bool operator_class = token_class == TOKEN_OPERATOR;
        for (unsigned c = 0; c < 256; ++c) {
            ByteRole role = stop_byte(c, token_class) ? ROLE_STOP : ROLE_PLAIN;
            if (lead_byte(c)) {
                role = operator_class ? ROLE_STOP : ROLE_LEAD;
            } else if (c == '"') {
                role = operator_class ? ROLE_STOP : ROLE_QUOTE;
            } else if (c == '[' && token_class == TOKEN_NAME) {
                role = ROLE_BRACKET;
            }
            table.role[token_class][c] = role;
            table.advance[token_class][c] = role == ROLE_PLAIN ? 1 : role == ROLE_LEAD ? 2 : 0;
        }
    }
    for (unsigned c = 0; c < 256; ++c) {
        const unsigned char step = lead_byte(c) ? 2 : 1;
        table.quoted_advance[c] = c == '"' || c == '\\' ? 0 : step;
        table.bracketed_advance[c] = c == '\\' || c == '[' || c == ']' ? 0 : step;
    }
    return table;
}

constexpr RoleTable kRoles = make_role_table();

unsigned char at(const char* p) { return static_cast<unsigned char>(*p); }

// Bytes taken by the character at p (p before end): 2 for a lead byte with a
// byte after it, else 1.
std::size_t char_length(const char* p, const char* end) {
    return lead_byte(at(p)) && end - p >= 2 ? 2 : 1;
}

bool is_blank_or_tab(unsigned char c) { return c == ' ' || c == '\t'; }

// Removes LF, blank and tab bytes from the end.
inline void trim_token_end(std::string& text) {
    std::size_t n = text.size();
    while (n > 0) {
        const unsigned char c = static_cast<unsigned char>(text[n - 1]);
        if (c != '\n' && !is_blank_or_tab(c)) break;
        --n;
    }
    if (n != text.size()) text.resize(n);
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
    // Appends the bytes [run, p).
    void append(const char* run, const char* p) {
        const std::size_t n = static_cast<std::size_t>(p - run);
        if (n > kSize - used_) {
            flush();
            if (n > kSize / 2) {
                out_.append(run, n);
                return;
            }
        }
        // Most runs are a few bytes, which a loop copies faster than a call.
        char* to = buffer_ + used_;
        if (n > 16) {
            std::memcpy(to, run, n);
        } else {
            for (const char* from = run; from != p; ++from) *to++ = *from;
        }
        used_ += n;
    }
    void flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }

  private:
    static constexpr std::size_t kSize = 256;
    std::string& out_;
    std::size_t used_ = 0;
    char buffer_[kSize];
};

// Moves p over the bytes whose advance is not 0: the bytes that simply
// continue a token or a part of it, and whole double-byte characters.
inline const char* skip_plain(const char* p, const char* end, const unsigned char* advance) {
    while (p != end) {
        const unsigned step = advance[at(p)];
        if (step == 1) {
            ++p;
        } else if (step == 2) {
            p += end - p >= 2 ? 2 : 1;
        } else {
            break;
        }
    }
    return p;
}

// The readers below work on the bytes [p, end) and move p past what they take.

void read_escape(Sink& out, const char*& p, const char* end) {
    if (p == end) return;
    const std::size_t length = char_length(p, end);
    if (length == 2 || *p != '\\') {
        out.append(p, p + length);
        p += length;
        return;
    }
    ++p;
    if (p != end && (*p == 'n' || *p == 'r')) {
        out.push(*p == 'n' ? '\n' : '\r');
        ++p;
    } else {
        out.push('\\');
    }
}

void read_quoted(Sink& out, const char*& p, const char* end) {
    for (;;) {
        const char* run = p;
        p = skip_plain(p, end, kRoles.quoted_advance);
        out.append(run, p);
        if (p == end) return;
        if (*p++ == '"') return;
        read_escape(out, p, end);
    }
}

void read_bracketed(Sink& out, const char*& p, const char* end) {
    for (;;) {
        const char* run = p;
        p = skip_plain(p, end, kRoles.bracketed_advance);
        out.append(run, p);
        if (p == end) return;
        const char c = *p++;
        if (c == ']') {
            out.push(']');
            return;
        }
        if (c == '\\') read_escape(out, p, end);
    }
}

// The end of [begin, end) without its trailing LF, blank and tab bytes.
inline const char* trimmed_end(const char* begin, const char* end) {
    while (end != begin && (end[-1] == '\n' || is_blank_or_tab(at(end - 1)))) --end;
    return end;
}

// Tokens at least this long are first searched, a byte value at a time,
// for the bytes that could stop them: a call of memchr costs more than a few
// bytes of the loop, and far less than many.
constexpr std::ptrdiff_t kLongToken = 64;

// Only a line end, a NUL or a quote can stop a token of a line class: lead
// bytes continue it either way.
bool line_class(unsigned index) {
    return index == TOKEN_LINE || index == TOKEN_SPARE || index == TOKEN_SAORI_LINE;
}

bool holds_any_of(const char* p, const char* end, std::string_view bytes) {
    const std::size_t n = static_cast<std::size_t>(end - p);
    for (char c : bytes) {
        if (std::memchr(p, c, n) != nullptr) return true;
    }
    return false;
}

// The class's tables; a number past the classes reads as TOKEN_VALUE.
unsigned table_index(int token_class) {
    const unsigned index = static_cast<unsigned>(token_class);
    return index < kClassCount ? index : unsigned{TOKEN_VALUE};
}

const char* skip_blanks(const char* p, const char* end) {
    while (p != end && is_blank_or_tab(at(p))) ++p;
    return p;
}

// True when a plain run that stopped at p is the whole token.
inline bool ends_token(const char* p, const char* end, const ByteRole* role) {
    return p == end || role[at(p)] == ROLE_STOP;
}

std::size_t read_token_at(std::string& out, const char* const begin, const char* const end,
                          int token_class) {
    const unsigned index = table_index(token_class);
    const ByteRole* role = kRoles.role[index];
    const unsigned char* advance = kRoles.advance[index];
    const char* p = skip_blanks(begin, end);
    // A long rest that is one line without quotes or NUL is the token.  Its
    // line end is looked for first, and that search stops at the first one:
    // searching the rest of a text of many lines for a quote at every line
    // made reading them all quadratic.
    if (line_class(index) && end - p >= kLongToken &&
        find_line_end(std::string_view(p, static_cast<std::size_t>(end - p))) ==
            static_cast<std::size_t>(end - p) &&
        !holds_any_of(p, end, std::string_view("\"\0", 2))) {
        out.assign(p, trimmed_end(p, end));
        return static_cast<std::size_t>(end - begin);
    }
    const char* run = p;
    p = skip_plain(p, end, advance);
    out.clear();
    if (ends_token(p, end, role)) {
        // Most tokens are one plain run of a few bytes, trimmed before it is
        // copied; a byte loop copies so few faster than a call.
        const char* const token_end = trimmed_end(run, p);
        if (token_end - run > 8) {
            out.append(run, static_cast<std::size_t>(token_end - run));
        } else {
            for (; run != token_end; ++run) out.push_back(*run);
        }
        return static_cast<std::size_t>(p - begin);
    }
    Sink sink(out);
    sink.append(run, p);
    while (p != end) {
        const ByteRole r = role[at(p)];
        if (r == ROLE_QUOTE) {
            read_quoted(sink, ++p, end);
        } else if (r == ROLE_BRACKET) {
            sink.push('[');
            read_bracketed(sink, p, end);
        } else {
            break;
        }
        run = p;
        p = skip_plain(p, end, advance);
        sink.append(run, p);
    }
    sink.flush();
    trim_token_end(out);
    return static_cast<std::size_t>(p - begin);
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
    // Two memchr calls over a window that doubles: a text of CR-ended lines
    // is not searched to its end for an LF at every line.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Most lines are short: a byte loop finds their end before the calls
    // would have returned.
    constexpr std::size_t kShortLine = 64;
    const std::size_t head = std::min(text.size(), kShortLine);
    for (std::size_t i = 0; i < head; ++i) {
        if (begin[i] == '\n' || begin[i] == '\r') return i;
    }
    std::size_t window = kShortLine;
    for (const char* from = begin + head; from != end; window *= 2) {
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
    return read_token_at(out, text.data(), text.data() + text.size(), token_class);
}

std::size_t read_token_view(std::string_view& token, std::string& scratch, std::string_view text,
                            int token_class) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const unsigned index = table_index(token_class);
    const char* const run = skip_blanks(begin, end);
    const char* const p = skip_plain(run, end, kRoles.advance[index]);
    if (ends_token(p, end, kRoles.role[index])) {
        token = std::string_view(run, static_cast<std::size_t>(trimmed_end(run, p) - run));
        return static_cast<std::size_t>(p - begin);
    }
    const std::size_t taken = read_token_at(scratch, begin, end, token_class);
    token = scratch;
    return taken;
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
    const std::string_view rest = source.view();
    const char* p = rest.data();
    Sink sink(out);
    read_quoted(sink, p, rest.data() + rest.size());
    sink.flush();
    source.skip(static_cast<std::size_t>(p - rest.data()));
    return 1;
}

int get_bracketed(std::string& out, TextSource& source) {
    const std::string_view rest = source.view();
    const char* p = rest.data();
    Sink sink(out);
    read_bracketed(sink, p, rest.data() + rest.size());
    sink.flush();
    source.skip(static_cast<std::size_t>(p - rest.data()));
    return 1;
}

int get_escape(std::string& out, TextSource& source) {
    const std::string_view rest = source.view();
    const char* p = rest.data();
    Sink sink(out);
    read_escape(sink, p, rest.data() + rest.size());
    sink.flush();
    source.skip(static_cast<std::size_t>(p - rest.data()));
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
    out.append(rest.data(), char_length(rest.data(), rest.data() + rest.size()));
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
