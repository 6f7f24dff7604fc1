/*
 * Tests the helpers that cut a piece off the front of a line buffer. Each helper copies the piece
 * into a bounded out buffer and shifts the rest of the line to its start. Further tests cover
 * drop_first_char, upper_copy and decimal_value.
 */
#include "console_monitor/line_functions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

enum Cutter { TOKEN, WORD, NUMBER, REST };

struct CutCase {
    const char* label;
    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.label; }
    Cutter cutter;
    const char* line;
    std::size_t out_size;
    const char* out;
    std::size_t result;
    const char* rest;
};

// Gives the four cutters one signature for the table; rest_of_line takes the out buffer first and
// the line last, unlike the others.
std::size_t cut(Cutter cutter, char* line, char* out, std::size_t out_size) {
    switch (cutter) {
        case TOKEN:
            return console::next_token(line, out, out_size);
        case WORD:
            return console::next_word(line, out, out_size);
        case NUMBER:
            return console::next_number(line, out, out_size);
        case REST:
            return console::rest_of_line(out, out_size, line);
    }
    return 0;
}

class LineCutter : public testing::TestWithParam<CutCase> {};

// out is prefilled with 'x' so that a byte written at out_size shows up in the last check.
TEST_P(LineCutter, CopiesPieceAndRemovesItFromLine) {
    const CutCase& c = GetParam();
    char line[64];
    std::strcpy(line, c.line);
    char out[64];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(cut(c.cutter, line, out, c.out_size), c.result);
    EXPECT_STREQ(out, c.out);
    EXPECT_STREQ(line, c.rest);
    // Nothing is written past the out buffer's size.
    EXPECT_EQ(out[c.out_size], 'x');
}

// The return value is the length of the piece in the line, not of what was copied: "abcdefgh" with
// out_size 4 returns 8 and copies "abc", yet all eight bytes leave the line. Leading blanks, tabs
// and commas are skipped, and a token stops at '=' without taking it. When no capital or digit is
// found, next_word and next_number empty the whole line, while rest_of_line leaves the LF in
// place.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineCutter,
    testing::Values(CutCase{"token_stops_at_equals", TOKEN, "cpu=3600\n", 32, "cpu", 3, "=3600\n"},
                    CutCase{"token_skips_separators", TOKEN, " \t,,pc1 C:\\seti\\", 32, "pc1", 3,
                            " C:\\seti\\"},
                    CutCase{"token_stops_at_comma", TOKEN, "pc1,path", 32, "pc1", 3, ",path"},
                    CutCase{"token_stops_at_tab", TOKEN, "pc1\tpath", 32, "pc1", 3, "\tpath"},
                    CutCase{"token_stops_at_lf", TOKEN, "abc\nxyz", 32, "abc", 3, "\nxyz"},
                    CutCase{"token_keeps_other_bytes", TOKEN, "a;b:c\r", 32, "a;b:c\r", 6, ""},
                    CutCase{"token_of_separators_only", TOKEN, " ,\t", 32, "", 0, ""},
                    CutCase{"token_empty_before_equals", TOKEN, "=x", 32, "", 0, "=x"},
                    CutCase{"token_cut_to_out_size", TOKEN, "abcdefgh rest", 4, "abc", 8, " rest"},
                    CutCase{"word_skips_non_capitals", WORD, "-TIME30", 32, "TIME", 4, "30"},
                    CutCase{"word_skips_high_bytes", WORD, "\x82\xa0STATE", 32, "STATE", 5, ""},
                    CutCase{"word_none", WORD, "-30", 32, "", 0, ""},
                    CutCase{"word_cut_to_out_size", WORD, "/GAUSSIAN", 5, "GAUS", 8, ""},
                    CutCase{"number_after_word", NUMBER, "ABC30x", 32, "30", 2, "x"},
                    CutCase{"number_skips_sign", NUMBER, "-5", 32, "5", 1, ""},
                    CutCase{"number_none", NUMBER, "TIME", 32, "", 0, ""},
                    CutCase{"number_cut_to_out_size", NUMBER, "123456", 3, "12", 6, ""},
                    CutCase{"rest_keeps_blanks_and_commas", REST, "A, B\nnext", 32, "A, B", 4,
                            "\nnext"},
                    CutCase{"rest_skips_leading_separators", REST, " ,A B", 32, "A B", 3, ""},
                    CutCase{"rest_without_lf", REST, "to the end", 32, "to the end", 10, ""},
                    CutCase{"rest_cut_to_out_size", REST, "abcdef\n", 3, "ab", 6, "\n"}));

// The removed byte is returned even when it is a separator; an empty line gives '\0' and stays
// empty.
TEST(DropFirstChar, RemovesOneByteWithoutSkippingSeparators) {
    char line[16] = " =12";
    EXPECT_EQ(console::drop_first_char(line), ' ');
    EXPECT_STREQ(line, "=12");
    char empty[4] = "";
    EXPECT_EQ(console::drop_first_char(empty), '\0');
    EXPECT_STREQ(empty, "");
}

// Only 'a' to 'z' change and bytes above 0x7f pass through; a five-byte out holds four characters
// and the terminator.
TEST(UpperCopy, UpperCasesAsciiOnlyAndCutsAtOutSize) {
    char out[16];
    console::upper_copy("-Time30\x82\xa0z", out, sizeof out);
    EXPECT_STREQ(out, "-TIME30\x82\xa0Z");
    char small[5];
    console::upper_copy("/version", small, sizeof small);
    EXPECT_STREQ(small, "/VER");
}

// Leading blanks and a sign are read, reading stops at the first non-digit, and overflow saturates
// at INT32_MAX or INT32_MIN. When end is given, it is set to the first unread byte, the comma
// here.
TEST(DecimalValue, ReadsLikeAtolAndSaturates) {
    EXPECT_EQ(console::decimal_value("  42abc", nullptr), 42);
    EXPECT_EQ(console::decimal_value("-17", nullptr), -17);
    EXPECT_EQ(console::decimal_value("x", nullptr), 0);
    EXPECT_EQ(console::decimal_value("99999999999999999999", nullptr), INT32_MAX);
    EXPECT_EQ(console::decimal_value("-99999999999", nullptr), INT32_MIN);
    const char text[] = "12,0.5";
    const char* end = nullptr;
    EXPECT_EQ(console::decimal_value(text, &end), 12);
    EXPECT_EQ(end, text + 2);
}

}  // namespace
