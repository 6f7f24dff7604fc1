/*
 * Checks the kit tokenizer. get_token and its view-based forms read one token of a given class,
 * trimming blanks, joining quoted parts, applying backslash escapes and keeping Shift_JIS
 * double-byte characters whole; get_line_token reads one line as a LINE token. Table cases pin
 * single behaviours, while a plain byte-at-a-time reference tokenizer is compared with the real
 * one over random and long texts, matching results, tokens and the unread rest. read_line is
 * checked on files written to a temporary directory.
 */
#include "kit/tokenizer.h"

#include <gtest/gtest.h>

#include <random>

#include "kit/byte_scan.h"
#include "platform/platform.h"
#include "testing/exact_buffer.h"
#include "testing/test_support.h"

namespace {

using kit::TextSource;

// One token case: the source, the class to read, and the token, result and unread rest that are
// expected.
struct TokenCase {
    const char* label;
    friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.label; }
    std::string source;
    int token_class;
    std::string token;
    int result;
    std::string rest;
};

class GetToken : public testing::TestWithParam<TokenCase> {};

// The same token read from the text itself, in a buffer that ends with it:
// many cases end where the text ends, and a std::string's terminator would
// hide a read past it.
TEST_P(GetToken, YieldsTokenAndLeavesRest) {
    const TokenCase& c = GetParam();
    TextSource source(c.source);
    // out starts with stale text, so the check shows that the token replaces it rather than being
    // appended.
    std::string out = "stale";
    EXPECT_EQ(kit::get_token(out, source, c.token_class), c.result);
    EXPECT_EQ(out, c.token);
    EXPECT_EQ(source.rest(), c.rest);
    const testsupport::ExactBuffer exact(c.source);
    out = "stale";
    // read_token returns how many bytes it consumed, which must equal what get_token took off the
    // source.
    EXPECT_EQ(kit::read_token(out, exact.view(), c.token_class), c.source.size() - c.rest.size());
    EXPECT_EQ(out, c.token);
}

// Shift_JIS characters whose second byte is a backslash (表 0x95 0x5C) or a
// double quote (0x81 0x22 is not a valid character, but must still be kept
// whole), and one of the Japanese operands of an event condition.
const std::string kHyou = "\x95\x5c";         // 表
const std::string kLeadQuote = "\x81\x22";    // lead byte + '"'
const std::string kHai = "\x82\xcd\x82\xa2";  // はい

// NAME stops at colon, comma and ampersand, and VALUE stops at comma and CR but keeps colons. LINE
// stops only at line ends, WORD at blanks but not tabs, PATTERN at ']' and KEY at '='. OPERAND
// stops at operator bytes, while OPERATOR keeps only those bytes and ends at a double-byte
// character or a quote. Quotes join parts mid-token in the other classes, brackets group only in
// NAME, and class 42 reads as VALUE.
INSTANTIATE_TEST_SUITE_P(
    Classes, GetToken,
    testing::Values(
        TokenCase{"empty", "", kit::TOKEN_VALUE, "", 0, ""},
        TokenCase{"blanks_only", " \t \t", kit::TOKEN_LINE, "", 0, ""},
        TokenCase{"name_stops_at_colon", "Argument0: set_path", kit::TOKEN_NAME, "Argument0", 1,
                  ": set_path"},
        TokenCase{"name_stops_at_comma_and_amp", "a,b", kit::TOKEN_NAME, "a", 1, ",b"},
        TokenCase{"name_amp", "a&b", kit::TOKEN_NAME, "a", 1, "&b"},
        TokenCase{"starts_with_stop_byte", ",x", kit::TOKEN_VALUE, "", 0, ",x"},
        TokenCase{"value_keeps_colon", "a:b,c", kit::TOKEN_VALUE, "a:b", 1, ",c"},
        TokenCase{"line_keeps_comma_trims_ends", "  a, b \t\r\nnext", kit::TOKEN_LINE, "a, b", 1,
                  "\r\nnext"},
        TokenCase{"word_stops_at_blank_not_tab", "a\tb c", kit::TOKEN_WORD, "a\tb", 1, " c"},
        TokenCase{"inline_word", "ev ref", kit::TOKEN_INLINE_WORD, "ev", 1, " ref"},
        TokenCase{"saori_word", "x.dll alias", kit::TOKEN_SAORI_WORD, "x.dll", 1, " alias"},
        TokenCase{"saori_line", "a b,c\n", kit::TOKEN_SAORI_LINE, "a b,c", 1, "\n"},
        TokenCase{"spare", "a b,c\r", kit::TOKEN_SPARE, "a b,c", 1, "\r"},
        TokenCase{"pattern_stops_at_bracket", "a|b]rest", kit::TOKEN_PATTERN, "a|b", 1, "]rest"},
        TokenCase{"key_stops_at_equals", "name = A, B", kit::TOKEN_KEY, "name", 1, "= A, B"},
        TokenCase{"unknown_class_as_value", "a b,c", 42, "a b", 1, ",c"},
        TokenCase{"operand_stops_at_operator", "abc|def", kit::TOKEN_OPERAND, "abc", 1, "|def"},
        TokenCase{"operand_bang", "abc!=x", kit::TOKEN_OPERAND, "abc", 1, "!=x"},
        TokenCase{"operator_run", "&&|x", kit::TOKEN_OPERATOR, "&&|", 1, "x"},
        TokenCase{"operator_ends_at_double_byte", "|" + kHai, kit::TOKEN_OPERATOR, "|", 1, kHai},
        TokenCase{"operator_ends_at_quote", "|\"x\"", kit::TOKEN_OPERATOR, "|", 1, "\"x\""},
        TokenCase{"operand_double_byte", kHai + "|x", kit::TOKEN_OPERAND, kHai, 1, "|x"},
        TokenCase{"quotes_anywhere", "ab\"c d\"ef gh", kit::TOKEN_WORD, "abc def", 1, " gh"},
        TokenCase{"quoted_stop_bytes_kept", "\"a,b:c\",d", kit::TOKEN_NAME, "a,b:c", 1, ",d"},
        TokenCase{"quoted_blanks_only", "\"   \"", kit::TOKEN_VALUE, "", 0, ""},
        TokenCase{"quoted_trailing_blanks_trimmed", "\"ab  \"", kit::TOKEN_VALUE, "ab", 1, ""},
        TokenCase{"escaped_quote", "\"a\\\"b\"", kit::TOKEN_VALUE, "a\"b", 1, ""},
        TokenCase{"escaped_backslash_n_is_lf", "\"a\\\\nb\"", kit::TOKEN_VALUE, "a\nb", 1, ""},
        TokenCase{"escaped_backslash_r_is_cr", "\"a\\\\rb\"", kit::TOKEN_VALUE, "a\rb", 1, ""},
        TokenCase{"escaped_backslash_other", "\"a\\\\xb\"", kit::TOKEN_VALUE, "a\\xb", 1, ""},
        TokenCase{"backslash_n_is_n", "\"a\\nb\"", kit::TOKEN_VALUE, "anb", 1, ""},
        TokenCase{"backslash_at_end_dropped", "\"ab\\", kit::TOKEN_VALUE, "ab", 1, ""},
        TokenCase{"unclosed_quote_takes_rest", "\"a,b\nc", kit::TOKEN_VALUE, "a,b\nc", 1, ""},
        TokenCase{"bracket_only_in_name", "[a,b]c", kit::TOKEN_VALUE, "[a", 1, ",b]c"},
        TokenCase{"bracket_in_name", "[a]b", kit::TOKEN_NAME, "[a]b", 1, ""},
        TokenCase{"bracket_keeps_stop_bytes", "ev[a,b:c]:x", kit::TOKEN_NAME, "ev[a,b:c]", 1, ":x"},
        TokenCase{"nested_open_bracket_dropped", "[a[b]", kit::TOKEN_NAME, "[ab]", 1, ""},
        TokenCase{"escaped_bracket", "[a\\]b]", kit::TOKEN_NAME, "[a]b]", 1, ""},
        TokenCase{"double_byte_backslash_kept_whole", "\"" + kHyou + "\"x", kit::TOKEN_VALUE,
                  kHyou + "x", 1, ""},
        TokenCase{"double_byte_quote_byte_kept_whole", "a" + kLeadQuote + "b,c", kit::TOKEN_VALUE,
                  "a" + kLeadQuote + "b", 1, ",c"},
        TokenCase{"double_byte_comma_second_byte", "\x81\x2c,x", kit::TOKEN_VALUE, "\x81\x2c", 1,
                  ",x"},
        TokenCase{"lone_lead_byte_at_end", "ab\x82", kit::TOKEN_VALUE, "ab\x82", 1, ""},
        TokenCase{"nul_stops", testsupport::bytes("ab\0cd"), kit::TOKEN_LINE, "ab", 1,
                  testsupport::bytes("\0cd")},
        TokenCase{"trailing_cr_kept", "ab\r", kit::TOKEN_VALUE, "ab", 1, "\r"}),
    [](const testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.label); });

// A CR ends the line and only that byte is consumed, so the LF of a CRLF is read next as an empty
// line with result 0.
TEST(GetLineToken, CrLfLeavesTheLfForAnEmptyNextToken) {
    TextSource source("abc\r\ndef");
    std::string out;
    EXPECT_EQ(kit::get_line_token(out, source), 1);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(source.rest(), "\ndef");
    EXPECT_EQ(kit::get_line_token(out, source), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(source.rest(), "def");
    EXPECT_EQ(kit::get_line_token(out, source), 1);
    EXPECT_EQ(out, "def");
    EXPECT_TRUE(source.empty());
}

// The line end is looked for differently in short and long lines: it is
// found at every distance, a CR before a later LF and an LF before a later CR.
TEST(FindLineEnd, FirstCrOrLfAtEveryDistance) {
    testsupport::ExactBuffer exact;
    for (std::size_t n : {0, 1, 63, 64, 65, 127, 128, 129, 1000}) {
        for (const char* ends : {"\r", "\n", "\r\n", "\n\r"}) {
            const std::string text = std::string(n, 'a') + ends + std::string(n, 'b') + "\n";
            EXPECT_EQ(kit::find_line_end(exact.assign(text)), n)
                << n << " " << testing::PrintToString(ends);
        }
        // With no line end at all, the whole length is returned.
        EXPECT_EQ(kit::find_line_end(exact.assign(std::string(n, 'a'))), n);
    }
}

TEST(GetLineToken, LoneCrEndsALine) {
    TextSource source("a\rb");
    std::string out;
    kit::get_line_token(out, source);
    EXPECT_EQ(out, "a");
    EXPECT_EQ(source.rest(), "b");
}

// The line is cut at its end before quotes are read, so the open quote ends there; the middle call
// reads the LF left over from the CRLF.
TEST(GetLineToken, OpenQuoteDoesNotSwallowTheNextLines) {
    TextSource source("Sender: \"oops\r\nID: OnBoot\r\n");
    std::string out;
    kit::get_line_token(out, source);
    EXPECT_EQ(out, "Sender: oops");
    kit::get_line_token(out, source);
    kit::get_line_token(out, source);
    EXPECT_EQ(out, "ID: OnBoot");
}

TEST(GetLineToken, QuotesStillWorkWithinALine) {
    // The escaped quote becomes a plain quote, and the blanks inside the quotes are kept.
    TextSource source("a \"b\\\"c\" d\nx");
    std::string out;
    kit::get_line_token(out, source);
    EXPECT_EQ(out, "a b\"c d");
    EXPECT_EQ(source.rest(), "x");
}

TEST(GetLineToken, NulByteNeverStallsALineLoop) {
    // The NUL stops the token, but the rest of its line is still consumed, so the three calls
    // reach the end; the guard ends the loop should a call not advance.
    TextSource source(testsupport::bytes("ab\0cd\r\nef\0"));
    std::vector<std::string> lines;
    std::string out;
    for (int guard = 0; !source.empty() && guard < 10; ++guard) {
        kit::get_line_token(out, source);
        if (!out.empty()) lines.push_back(out);
    }
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(lines, (std::vector<std::string>{"ab", "ef"}));
}

// peek_char copies the next character without taking it; take_char returns a length in bytes, and
// once the source is empty it returns 0 with an empty out.
TEST(TakeChar, SingleDoubleAndLoneLeadBytes) {
    TextSource source("a" + kHyou + "\x82");
    std::string out;
    EXPECT_EQ(kit::peek_char(out, source), 1);
    EXPECT_EQ(out, "a");
    EXPECT_EQ(source.size(), 4u);
    EXPECT_EQ(kit::take_char(out, source), 1);
    EXPECT_EQ(kit::take_char(out, source), 2);
    EXPECT_EQ(out, kHyou);
    EXPECT_EQ(kit::take_char(out, source), 2);  // a lead byte alone at the end
    EXPECT_EQ(out, "\x82");
    EXPECT_EQ(kit::take_char(out, source), 0);
    EXPECT_EQ(out, "");
}

// Lead bytes are 0x81 to 0x9F and 0xE0 to 0xFC, and the bytes just outside each range are not. NUL
// counts as an operator byte but not as an operand byte.
TEST(Classes, LeadBytesAndStopBytes) {
    EXPECT_EQ(kit::is_sjis_lead(0x80), 0);
    EXPECT_EQ(kit::is_sjis_lead(0x81), 1);
    EXPECT_EQ(kit::is_sjis_lead(0x9F), 1);
    EXPECT_EQ(kit::is_sjis_lead(0xA0), 0);
    EXPECT_EQ(kit::is_sjis_lead(0xDF), 0);
    EXPECT_EQ(kit::is_sjis_lead(0xE0), 1);
    EXPECT_EQ(kit::is_sjis_lead(0xFC), 1);
    EXPECT_EQ(kit::is_sjis_lead(0xFD), 0);
    // Only the low eight bits count.
    EXPECT_EQ(kit::is_token_char(0x100 + ',', kit::TOKEN_VALUE), 0);
    EXPECT_EQ(kit::is_token_char('\t', kit::TOKEN_WORD), 1);
    EXPECT_EQ(kit::is_token_char(0, kit::TOKEN_OPERATOR), 1);
    EXPECT_EQ(kit::is_token_char('a', kit::TOKEN_OPERATOR), 0);
    EXPECT_EQ(kit::is_token_char(0, kit::TOKEN_OPERAND), 0);
}

// trim_right drops blanks, tabs and LFs from the end but leaves a CR.
TEST(Trim, EndsOnly) {
    std::string text = " \t a b \t\n\n";
    kit::trim_left(text);
    EXPECT_EQ(text, "a b \t\n\n");
    kit::trim_right(text);
    EXPECT_EQ(text, "a b");
    text = "ab\r";
    kit::trim_right(text);
    EXPECT_EQ(text, "ab\r");
    text = " \n\t";
    kit::trim_right(text);
    EXPECT_EQ(text, "");
}

// escape_text puts a backslash before quotes and backslashes and writes LF and CR as two
// backslashes followed by n or r, which is how a quoted token reads them back. Each text here
// comes back unchanged through get_token.
TEST(EscapeText, ReadsBackThroughAQuotedToken) {
    const std::string texts[] = {"plain",        "a\"b",       "c:\\dir\\",
                                 "two\nlines\r", kHyou + "\"", "\"\""};
    for (const std::string& text : texts) {
        TextSource source("\"" + kit::escape_text(text) + "\"");
        std::string out;
        kit::get_token(out, source, kit::TOKEN_LINE);
        EXPECT_EQ(out, text) << "escaped: " << kit::escape_text(text);
    }
    EXPECT_EQ(kit::escape_text("a\"b\\c\nd\re"), "a\\\"b\\\\c\\\\nd\\\\re");
    // A lead byte with nothing to pair with would swallow the closing quote
    // or carry a raw LF: it is left out.
    EXPECT_EQ(kit::escape_text("x\x81"), "x");
    EXPECT_EQ(kit::escape_text("a\xe0\nb"), "a\\\\nb");
    // The first two lead bytes pair as one character, and the third, with nothing after it, is
    // dropped.
    EXPECT_EQ(kit::escape_text("\x81\x81\x81"), "\x81\x81");
    // The one text that does not come back: a backslash before 'n'.
    TextSource source("\"" + kit::escape_text("a\\nb") + "\"");
    std::string out;
    kit::get_token(out, source, kit::TOKEN_LINE);
    // The doubled backslash before n reads as an LF escape, not as a backslash followed by n.
    EXPECT_EQ(out, "a\nb");
}

// A tokenizer written the plain way, one byte at a time from the rules in
// tokenizer.h, to compare the real one against over random texts.
namespace reference {

// A read position in a copy of the text; front may only be called when the source is not empty.
struct Source {
    std::string text;
    std::size_t pos = 0;
    bool empty() const { return pos >= text.size(); }
    unsigned char front() const { return static_cast<unsigned char>(text[pos]); }
    // 2 for a lead byte with a byte after it, else 1.
    std::size_t char_length() const {
        return kit::is_sjis_lead(front()) && text.size() - pos >= 2 ? 2 : 1;
    }
    void take(std::string& out, std::size_t n) {
        out.append(text, pos, n);
        pos += n;
    }
};

// Reads what follows a backslash that the caller has already consumed. A second backslash followed
// by n or r gives LF or CR. A second backslash before anything else gives one backslash and leaves
// that byte. Any other character, double-byte ones included, is copied as it is, and nothing
// happens at the end of the text.
void escape(std::string& out, Source& s) {
    if (s.empty()) return;
    if (s.char_length() == 2 || s.front() != '\\') return s.take(out, s.char_length());
    ++s.pos;
    if (!s.empty() && s.front() == 'n') {
        out += '\n';
        ++s.pos;
    } else if (!s.empty() && s.front() == 'r') {
        out += '\r';
        ++s.pos;
    } else {
        out += '\\';
    }
}

// Reads the inside of a quoted part whose opening quote is already consumed, up to and past the
// closing quote, which is not copied. Without a closing quote it takes the rest of the text. A
// quote or backslash that is the second byte of a double-byte character does not count.
void quoted(std::string& out, Source& s) {
    while (!s.empty()) {
        const std::size_t n = s.char_length();
        const unsigned char c = s.front();
        if (n == 1 && c == '"') {
            ++s.pos;
            return;
        }
        if (n == 1 && c == '\\') {
            ++s.pos;
            escape(out, s);
        } else {
            s.take(out, n);
        }
    }
}

// Starts at the opening '[' and drops every '[' it meets, the opening one included, because token
// has already appended it; for example, "[a[b]" reads as "[ab]". It copies up to and including the
// first unescaped ']', or to the end of the text.
void bracketed(std::string& out, Source& s) {
    while (!s.empty()) {
        const std::size_t n = s.char_length();
        const unsigned char c = s.front();
        if (n == 1 && c == '[') {
            ++s.pos;
        } else if (n == 1 && c == '\\') {
            ++s.pos;
            escape(out, s);
        } else {
            s.take(out, n);
            if (n == 1 && c == ']') return;
        }
    }
}

// Skips leading blanks and tabs, then gathers characters until a byte the class does not take.
// Quotes and lead bytes end an OPERATOR token; in other classes they open a quoted part or copy a
// double-byte character whole. '[' opens a bracketed part only in NAME. Trailing blanks, tabs and
// LFs are then removed, and the result is 1 only if anything is left.
int token(std::string& out, Source& s, int token_class) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) ++s.pos;
    out.clear();
    const bool operator_class = token_class == kit::TOKEN_OPERATOR;
    while (!s.empty()) {
        const unsigned char c = s.front();
        if (kit::is_sjis_lead(c) || c == '"') {
            if (operator_class) break;
            if (c == '"') {
                ++s.pos;
                quoted(out, s);
            } else {
                s.take(out, s.char_length());
            }
        } else if (token_class == kit::TOKEN_NAME && c == '[') {
            out += '[';
            bracketed(out, s);
        } else if (kit::is_token_char(c, static_cast<unsigned>(token_class))) {
            s.take(out, 1);
        } else {
            break;
        }
    }
    // A CR at the end is kept; only blanks, tabs and LFs are trimmed.
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\n')) {
        out.pop_back();
    }
    return out.empty() ? 0 : 1;
}

// Tokenizes the text before the first CR or LF as LINE and moves past exactly one line-end byte,
// or to the end when there is none.
int line_token(std::string& out, Source& s) {
    std::size_t end = s.pos;
    while (end < s.text.size() && s.text[end] != '\r' && s.text[end] != '\n') ++end;
    Source line{s.text.substr(s.pos, end - s.pos)};
    s.pos = end < s.text.size() ? end + 1 : end;
    return token(out, line, kit::TOKEN_LINE);
}

}  // namespace reference

// Texts made of the bytes that matter: stop bytes of every class, blanks,
// quotes, backslashes, brackets, lead bytes, half-width katakana, letters.
std::string random_text(std::mt19937& random, std::size_t max_length = 40) {
    // The first listed byte is a NUL. sizeof counts the terminator too, so picking from 0 to
    // sizeof - 2 covers every listed byte, the NUL included. 0x80, 0xA0, 0xDF and 0xFD sit just
    // outside the lead-byte ranges.
    static const char kBytes[] = "\0\r\n\t ,&:()|!=[]\"\\nrab\x81\x95\x9f\xe0\xfc\x80\xa0\xdf\xfd";
    std::uniform_int_distribution<std::size_t> length(0, max_length);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kBytes - 2);
    std::string text(length(random), ' ');
    for (char& c : text) c = kBytes[pick(random)];
    return text;
}

// The first token of the text (copied and as a view), its front read as a
// quoted, bracketed or escaped part, and then every line of it, read by the
// tokenizer and by the reference: the same results, tokens and rests.  What
// reads a view of the text reads it from exact, which ends where the text
// ends.
void expect_as_reference(const std::string& text, int token_class,
                         testsupport::ExactBuffer& exact) {
    std::string expected;
    std::string out;
    reference::Source ref{text};
    TextSource source(text);
    const int expected_result = reference::token(expected, ref, token_class);
    ASSERT_EQ(kit::get_token(out, source, token_class), expected_result)
        << "class " << token_class << " text " << testing::PrintToString(text);
    ASSERT_EQ(out, expected) << "class " << token_class << " text " << testing::PrintToString(text);
    ASSERT_EQ(source.rest(), ref.text.substr(ref.pos))
        << "class " << token_class << " text " << testing::PrintToString(text);
    exact.assign(text);
    // A bracketed part may read unchanged too: is_whole_token need not say so.
    ASSERT_TRUE(!kit::is_whole_token(exact.view(), token_class) ||
                (expected_result == 1 && expected == text && ref.pos == text.size()))
        << "class " << token_class << " text " << testing::PrintToString(text);
    std::string_view view;
    std::string scratch = "stale";
    // read_token_view must consume as many bytes as the reference did; scratch is passed with
    // stale text, and the view must still equal the reference token.
    ASSERT_EQ(kit::read_token_view(view, scratch, exact.view(), token_class), ref.pos)
        << "class " << token_class << " text " << testing::PrintToString(text);
    ASSERT_EQ(view, expected) << "class " << token_class << " text "
                              << testing::PrintToString(text);

    // The parts get_token reads after a quote, a bracket or a backslash,
    // read straight from the front of the text: appended to what out holds.
    const struct {
        int (*read)(std::string&, TextSource&);
        void (*model)(std::string&, reference::Source&);
    } parts[] = {{kit::get_quoted, reference::quoted},
                 {kit::get_bracketed, reference::bracketed},
                 {kit::get_escape, reference::escape}};
    for (const auto& part : parts) {
        out = expected = "held";
        TextSource part_source(text);
        reference::Source part_ref{text};
        ASSERT_EQ(part.read(out, part_source), 1);
        part.model(expected, part_ref);
        ASSERT_EQ(out, expected) << "text " << testing::PrintToString(text);
        ASSERT_EQ(part_source.rest(), part_ref.text.substr(part_ref.pos));
    }

    // Each reference call moves past at least one byte, so the loop ends, and TextSource must be
    // used up at the same point.
    reference::Source ref_lines{text};
    TextSource lines(text);
    while (!ref_lines.empty()) {
        ASSERT_EQ(kit::get_line_token(out, lines), reference::line_token(expected, ref_lines));
        ASSERT_EQ(out, expected) << "text " << testing::PrintToString(text);
        ASSERT_EQ(lines.rest(), ref_lines.text.substr(ref_lines.pos));
    }
    ASSERT_TRUE(lines.empty());
}

TEST(TokenizerAgainstReference, RandomTextsGiveTheSameTokensAndRests) {
    // A fixed seed gives the same texts on every run, and failure messages print the text.
    std::mt19937 random(20240517);
    testsupport::ExactBuffer exact;
    for (int round = 0; round < 20000; ++round) {
        // One class past the last reads as VALUE.
        expect_as_reference(random_text(random), round % (kit::TOKEN_KEY + 2), exact);
        // An ASSERT failing inside the helper returns only from the helper, so the loop checks for
        // it and stops at the first one.
        if (HasFatalFailure()) return;
    }
}

// Names as references give them: texts that are one whole token, and texts
// that only look like one.
TEST(TokenizerAgainstReference, WholeTokensAreTheTextsReadUnchanged) {
    const struct {
        const char* label;
        std::string text;
        bool whole;
    } cases[] = {
        {"plain", "greeting", true},
        {"dotted", "compatible.ms", true},
        {"inner blank", "a b", true},
        {"double-byte character ending in a comma", "\x81,a", true},
        {"lone lead byte at the end", "a\x81", true},
        {"empty", "", false},
        {"leading blank", " a", false},
        {"trailing tab", "a\t", false},
        {"trailing LF", "a\n", false},
        {"trailing CR", "a\r", false},
        {"comma", "a,b", false},
        {"ampersand", "a&b", false},
        {"colon at the end", "a:", false},
        {"quoted", "\"a\"", false},
        {"bracketed part", "a[b]", false},
    };
    testsupport::ExactBuffer exact;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The full reference comparison also requires that a true answer means the text reads back
        // unchanged.
        EXPECT_EQ(kit::is_whole_token(exact.assign(c.text), kit::TOKEN_NAME), c.whole);
        expect_as_reference(c.text, kit::TOKEN_NAME, exact);
    }
}

// Tokens of hundreds of bytes are gathered in blocks and long line tokens
// searched whole: texts that long, with few stop bytes, reach both.
TEST(TokenizerAgainstReference, LongTokensGiveTheSameTokensAndRests) {
    std::mt19937 random(20260214);
    testsupport::ExactBuffer exact;
    for (int round = 0; round < 2000; ++round) {
        std::string text = random_text(random, 1200);
        // Only bytes at indexes divisible by 101 may stay NUL, CR, LF, blank or comma; all others
        // become 'a', so those stops are few and far apart.
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (i % 101 != 0 && (c == '\0' || c == '\r' || c == '\n' || c == ' ' || c == ','))
                text[i] = 'a';
        }
        expect_as_reference(text, round % (kit::TOKEN_KEY + 2), exact);
        if (HasFatalFailure()) return;
    }
}

// Writes the given bytes to a temporary file and returns every (more, line) pair read_line gives,
// the last one from the call that returned false.
class ReadLine : public testing::Test {
  protected:
    std::vector<std::pair<bool, std::string>> read_all(const std::string& bytes) {
        testsupport::write_file(dir_.file("f.txt"), bytes);
        std::FILE* f = platform::open_read(dir_.file("f.txt"));
        std::vector<std::pair<bool, std::string>> lines;
        std::string line;
        bool more = true;
        while (more) {
            // The call that returns false still leaves its text in line, and that text is recorded
            // too.
            more = kit::read_line(line, f);
            lines.emplace_back(more, line);
        }
        std::fclose(f);
        return lines;
    }
    testsupport::TempDir dir_;
};

// The CRLF comes back as a single LF, and the unterminated last line arrives with false.
TEST_F(ReadLine, LastLineWithoutNewlineComesWithFailure) {
    auto lines = read_all("one\r\ntwo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::make_pair(true, std::string("one\n")));
    EXPECT_EQ(lines[1], std::make_pair(false, std::string("two")));
}

TEST_F(ReadLine, EndedFileGivesAnEmptyLastPiece) {
    auto lines = read_all("one\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], std::make_pair(false, std::string()));
    // An empty file gives just the one false piece.
    EXPECT_EQ(read_all("").size(), 1u);
}

TEST_F(ReadLine, LongLineComesWholeInOneCall) {
    // Distinct bytes placed inside the line make any reordering or repeat of its middle show up in
    // the comparison.
    std::string long_line(3000, 'x');
    long_line[1022] = 'y';
    long_line[1023] = 'z';
    auto lines = read_all(long_line + "\nafter\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].second, long_line + "\n");
    EXPECT_EQ(lines[1].second, "after\n");
}

TEST_F(ReadLine, NulBytesAndLoneCrStayInTheLine) {
    // Neither a NUL nor a CR without an LF after it ends the line.
    auto lines = read_all(testsupport::bytes("a\0b\rc\n"));
    EXPECT_EQ(lines[0].second, testsupport::bytes("a\0b\rc\n"));
}

}  // namespace
