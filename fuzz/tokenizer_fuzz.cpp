// Every tokenizer function over arbitrary bytes.  Besides the sanitizers'
// checks, it holds the tokenizer to what its callers build on: a token never
// ends in blanks, tabs or LF; a token stops only at a byte that stops its
// class; a line loop always moves on; read_line gives the file back whole;
// and escape_text reads back through quotes as the text it escaped.
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"
#include "kit/byte_scan.h"
#include "kit/tokenizer.h"

namespace {

using fuzz::require;
using kit::TextSource;

// Every class the tokenizer knows, and one number past them (read as
// TOKEN_VALUE).
constexpr int kClassCount = kit::TOKEN_KEY + 2;

bool ends_trimmed(const std::string& token) {
    if (token.empty()) return true;
    char last = token.back();
    return last != ' ' && last != '\t' && last != '\n';
}

// A token ends only at a byte that cannot continue it.
bool stopped_rightly(const TextSource& source, int token_class) {
    if (source.empty()) return true;
    unsigned char c = source.byte();
    if (token_class == kit::TOKEN_OPERATOR && (kit::is_sjis_lead(c) || c == '"')) return true;
    if (kit::is_sjis_lead(c) || c == '"') return false;
    if (token_class == kit::TOKEN_NAME && c == '[') return false;
    return kit::is_token_char(c, static_cast<unsigned>(token_class)) == 0;
}

// Cuts the whole text into tokens of one class, as the readers of
// configuration and dictionary lines do: a stop byte that yields no token is
// stepped over by one character.
void cut_tokens(const std::string& text, int token_class) {
    TextSource source(text);
    std::string token;
    std::string skipped;
    while (!source.empty()) {
        std::size_t before = source.size();
        int result = kit::get_token(token, source, token_class);
        require(result == (token.empty() ? 0 : 1), "get_token result and token disagree");
        require(ends_trimmed(token), "token ends in a blank, tab or LF");
        require(stopped_rightly(source, token_class), "token stopped at a byte of its class");
        if (source.size() == before) {
            require(result == 0, "a token was read without taking a byte");
            require(kit::take_char(skipped, source) > 0, "take_char on a non-empty source");
        }
    }
}

void cut_lines(const std::string& text) {
    TextSource source(text);
    std::string line;
    while (!source.empty()) {
        std::size_t before = source.size();
        kit::get_line_token(line, source);
        require(source.size() < before, "line loop made no progress");
        // Only an escape inside quotes puts a line end into a line token.
        require(line.find_first_of("\r\n") == std::string::npos || text.find('"') != text.npos,
                "a line token holds a line end without quotes");
    }
}

void walk_characters(const std::string& text) {
    TextSource source(text);
    std::string peeked;
    std::string taken;
    std::string joined;
    for (;;) {
        std::size_t before = source.size();
        int peek = kit::peek_char(peeked, source);
        require(source.size() == before, "peek_char changed the source");
        int take = kit::take_char(taken, source);
        require(peek == take && peeked == taken, "peek_char and take_char disagree");
        if (take == 0) break;
        require(taken.size() == before - source.size(), "take_char took other bytes than it gave");
        joined += taken;
    }
    require(joined == text, "the characters do not make the text again");
}

// The parts that get_token calls after a quote, a bracket or a backslash,
// called straight on the text.
void read_parts(const std::string& text) {
    std::string out;
    TextSource quoted(text);
    kit::get_quoted(out, quoted);
    TextSource bracketed(text);
    out.clear();
    kit::get_bracketed(out, bracketed);
    TextSource escaped(text);
    while (!escaped.empty()) {
        std::size_t before = escaped.size();
        kit::get_escape(out, escaped);
        require(escaped.size() < before, "get_escape took nothing from a non-empty source");
    }
}

void escape_round_trip(const std::string& text) {
    if (!fuzz::quotes_carry(text)) return;
    TextSource source("\"" + kit::escape_text(text) + "\"");
    std::string token;
    kit::get_token(token, source, kit::TOKEN_LINE);
    // A lead byte with no second byte to carry it (one before an LF) is left
    // out by escape_text; everything else reads back as it was.
    std::string expected;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (kit::is_sjis_lead(byte) && i + 1 < text.size() && text[i + 1] == '\n') continue;
        expected += text[i];
        if (kit::is_sjis_lead(byte) && i + 1 < text.size()) expected += text[++i];
    }
    kit::trim_right(expected);
    require(token == expected, "escape_text does not read back as the text");
    require(source.empty(), "the escaped text left bytes after its closing quote");
}

void trims(const std::string& text) {
    std::string left = text;
    kit::trim_left(left);
    require(left.empty() || (left[0] != ' ' && left[0] != '\t'), "trim_left left a blank");
    TextSource source(text);
    kit::trim_left(source);
    require(source.view() == left, "trim_left of a string and of a source disagree");
    std::string right = text;
    kit::trim_right(right);
    require(ends_trimmed(right), "trim_right left a blank, tab or LF");
    require(text.compare(0, right.size(), right) == 0, "trim_right changed more than the end");
}

void read_file_lines(const std::string& text) {
    std::FILE* file = std::tmpfile();
    require(file != nullptr, "tmpfile");
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    std::string line;
    std::string joined;
    for (;;) {
        bool complete = kit::read_line(line, file);
        const std::size_t first_lf = line.find('\n');
        require(complete ? first_lf == line.size() - 1 : first_lf == std::string::npos,
                "read_line gave other than one line");
        joined += line;
        if (!complete) break;
    }
    std::fclose(file);
    // Text mode: CR LF arrives as LF, nothing else changes.
    std::string expected;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        expected.push_back(text[i]);
    }
    require(joined == expected, "read_line lost or changed bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_stdout();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int token_class = 0; token_class < kClassCount; ++token_class) {
        cut_tokens(text, token_class);
    }
    cut_lines(text);
    walk_characters(text);
    read_parts(text);
    escape_round_trip(text);
    trims(text);
    read_file_lines(text);
    return 0;
}
