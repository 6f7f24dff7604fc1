#include "kit/tokenizer.h"

#include "platform/platform.h"

namespace kit {
namespace {

// Bytes taken by the character at the front of the source: 0, 1 or 2.  A
// lead byte that is the last byte of the source stands alone.
std::size_t front_char_length(const TextSource& source) {
    if (source.empty()) return 0;
    if (is_sjis_lead(source.byte()) && source.size() >= 2) return 2;
    return 1;
}

void append_front(std::string& out, const TextSource& source, std::size_t n) {
    out.append(source.view().substr(0, n));
}

bool is_blank_or_tab(unsigned char c) { return c == ' ' || c == '\t'; }

}  // namespace

int is_sjis_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

int is_token_char(unsigned int c, unsigned int token_class) {
    c &= 0xFFu;
    const bool line_end = c == 0 || c == '\n' || c == '\r';
    switch (token_class) {
        case TOKEN_NAME:
            return !(line_end || c == ',' || c == '&' || c == ':');
        case TOKEN_LINE:
        case TOKEN_SPARE:
        case TOKEN_SAORI_LINE:
            return !line_end;
        case TOKEN_WORD:
        case TOKEN_INLINE_WORD:
        case TOKEN_SAORI_WORD:
            return !(line_end || c == ' ');
        case TOKEN_PATTERN:
            return !(line_end || c == ']');
        case TOKEN_OPERAND:
        case TOKEN_OPERATOR: {
            const bool operator_byte = line_end || c == ',' || c == '(' || c == ')' || c == '&' ||
                                       c == '|' || c == '!';
            return token_class == TOKEN_OPERATOR ? operator_byte : !operator_byte;
        }
        case TOKEN_KEY:
            return !(line_end || c == '=');
        default:  // TOKEN_VALUE and any other number
            return !(line_end || c == ',');
    }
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

void trim_left(TextSource& source) {
    while (!source.empty() && is_blank_or_tab(source.byte())) source.skip(1);
}

void trim_right(std::string& text) {
    std::size_t n = text.size();
    while (n > 0) {
        unsigned char c = static_cast<unsigned char>(text[n - 1]);
        if (c != '\n' && !is_blank_or_tab(c)) break;
        --n;
    }
    text.resize(n);
}

int get_token(std::string& out, TextSource& source, int token_class) {
    trim_left(source);
    out.clear();
    const bool operator_class = token_class == TOKEN_OPERATOR;
    while (!source.empty()) {
        unsigned char c = source.byte();
        if (is_sjis_lead(c)) {
            // An operator is a run of single bytes; a character of an operand
            // that follows it must stay for the operand.
            if (operator_class) break;
            std::size_t length = front_char_length(source);
            append_front(out, source, length);
            source.skip(length);
        } else if (c == '"') {
            if (operator_class) break;
            source.skip(1);
            get_quoted(out, source);
        } else if (token_class == TOKEN_NAME && c == '[') {
            out.push_back('[');
            get_bracketed(out, source);
        } else if (is_token_char(c, static_cast<unsigned int>(token_class))) {
            out.push_back(static_cast<char>(c));
            source.skip(1);
        } else {
            break;
        }
    }
    trim_right(out);
    return out.empty() ? 0 : 1;
}

int get_line_token(std::string& out, TextSource& source) {
    // CR and LF never occur as the second byte of a double-byte character,
    // so the first of them ends the line.
    std::string_view rest = source.view();
    std::size_t end = rest.find_first_of("\r\n");
    if (end == std::string_view::npos) end = rest.size();
    TextSource line{std::string(rest.substr(0, end))};
    source.skip(end);
    int result = get_token(out, line, TOKEN_LINE);
    if (!source.empty() && (source.byte() == '\r' || source.byte() == '\n')) source.skip(1);
    return result;
}

int get_quoted(std::string& out, TextSource& source) {
    while (!source.empty()) {
        unsigned char c = source.byte();
        std::size_t length = front_char_length(source);
        if (length == 1 && c == '\\') {
            source.skip(1);
            get_escape(out, source);
        } else if (length == 1 && c == '"') {
            source.skip(1);
            break;
        } else {
            append_front(out, source, length);
            source.skip(length);
        }
    }
    return 1;
}

int get_bracketed(std::string& out, TextSource& source) {
    while (!source.empty()) {
        unsigned char c = source.byte();
        std::size_t length = front_char_length(source);
        if (length == 1 && c == '\\') {
            source.skip(1);
            get_escape(out, source);
        } else if (length == 1 && c == '[') {
            source.skip(1);
        } else {
            append_front(out, source, length);
            source.skip(length);
            if (length == 1 && c == ']') break;
        }
    }
    return 1;
}

int get_escape(std::string& out, TextSource& source) {
    std::string c;
    if (take_char(c, source) == 0) return 1;
    if (c != "\\") {
        out += c;
        return 1;
    }
    if (!source.empty() && source.byte() == 'n') {
        source.skip(1);
        out.push_back('\n');
    } else if (!source.empty() && source.byte() == 'r') {
        source.skip(1);
        out.push_back('\r');
    } else {
        out.push_back('\\');
    }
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
    std::size_t length = front_char_length(source);
    append_front(out, source, length);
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
