/*
 * Drives the scanner through small inputs written to temporary files and checks the token codes
 * and values it returns, what it prints to standard output, and the symbols it registers. The
 * fixture writes each text to a new file, hands the open stream to the scanner and pulls tokens
 * until code 0. Scanner and symbol table live for the whole test, so symbol numbers keep rising
 * across inputs, and the line counter and start condition carry over from one input to the next.
 * Later tests rely on that carry-over for unterminated strings and comments, for buffer overflow
 * and for read failure.
 */
#include "script/scanner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/platform.h"
#include "script/script_parser.hpp"
#include "testing/test_support.h"

namespace {

using script::Scanner;

// One scanned token as a test sees it: the code next_token returned and the value it wrote;
// PrintTo makes gtest show a mismatch as {code, value}.
struct Token {
    int code;
    std::int32_t value;
    bool operator==(const Token& other) const { return code == other.code && value == other.value; }
    friend void PrintTo(const Token& t, std::ostream* os) {
        *os << "{" << t.code << ", " << t.value << "}";
    }
};

class ScannerTest : public testing::Test {
  protected:
    // Opens text as a new input file of the scanner; the file stays open
    // until the fixture ends.
    void set_input(const std::string& text) {
        // The name comes from the count of files opened so far, so each input gets a new file and
        // earlier ones stay open and unchanged.
        std::string path = dir_.file("input" + std::to_string(files_.size()) + ".vtl");
        testsupport::write_file(path, text);
        std::FILE* file = platform::open_read(path);
        ASSERT_NE(file, nullptr);
        // The scanner only reads the stream; the fixture keeps it so the destructor can close it.
        files_.push_back(file);
        scanner_.set_input(file);
    }
    // The tokens up to the end of the current input (the end not included);
    // standard output goes to `output_`.
    std::vector<Token> scan_to_end() {
        std::vector<Token> tokens;
        testsupport::StdoutCapture capture;
        // The guard stops the loop after 100000 tokens, so a scanner that never reports the end
        // cannot hang the test.
        for (int guard = 0; guard < 100000; ++guard) {
            // The expectations give 0 for tokens without a value, so a token that came back with
            // -99 would show that the scanner left value unwritten.
            std::int32_t value = -99;
            int code = scanner_.next_token(symbols_, value);
            // Code 0 is the end of the input and is not recorded.
            if (code == 0) break;
            tokens.push_back(Token{code, value});
        }
        // Taken before returning, so output_ holds only this scan's prints and replaces what the
        // previous scan printed.
        output_ = capture.take();
        return tokens;
    }
    std::vector<Token> scan(const std::string& text) {
        set_input(text);
        return scan_to_end();
    }
    ~ScannerTest() override {
        for (std::FILE* file : files_) std::fclose(file);
    }

    // Shared by every scan in a test: a name seen in an earlier input keeps its number, and new
    // names get the next free one.
    script::Symbol symbols_;
    Scanner scanner_;
    std::string output_;

  private:
    testsupport::TempDir dir_;
    std::vector<std::FILE*> files_;
};

TEST_F(ScannerTest, StatementGivesTokensValuesAndTraces) {
    // Identifiers carry their symbol number and numbers their own value; every other token carries
    // 0, and only the two identifiers print a symbol_look line.
    EXPECT_EQ(scan("if(a==1)x=2;"), (std::vector<Token>{{TK_IF, 0},
                                                        {TK_LPAREN, 0},
                                                        {TK_IDENT, 0},
                                                        {TK_EQ, 0},
                                                        {TK_NUMBER, 1},
                                                        {TK_RPAREN, 0},
                                                        {TK_IDENT, 1},
                                                        {TK_ASSIGN, 0},
                                                        {TK_NUMBER, 2},
                                                        {TK_SEMICOLON, 0}}));
    EXPECT_EQ(output_, "symbol_look : a\nsymbol_look : x\n");
}

TEST_F(ScannerTest, OperatorsTakeTheLongestMatchInTableOrder) {
    // Spaced apart so each operator scans alone; the 23 must come back with consecutive codes from
    // 278 in the order written.
    std::vector<Token> tokens = scan("( ) { } [ ] ; , = && || & | == > >= < <= != + - * /");
    ASSERT_EQ(tokens.size(), 23u);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].code, 278 + static_cast<int>(i)) << i;
    }
    // Longest match first: "a&&&b" gives && and then &, and "===!" gives == and then =; the lone !
    // is not an operator and comes back as its own byte.
    EXPECT_EQ(scan("a&&&b"),
              (std::vector<Token>{{TK_IDENT, 0}, {TK_ANDAND, 0}, {TK_AMP, 0}, {TK_IDENT, 1}}));
    EXPECT_EQ(scan("===!"), (std::vector<Token>{{TK_EQ, 0}, {TK_ASSIGN, 0}, {'!', 0}}));
}

TEST_F(ScannerTest, KeywordsAreReservedAndCaseSensitive) {
    // The 17 keywords must come back with consecutive codes from 261 in this order.
    std::vector<Token> tokens = scan(
        "int char if else strcpy strcmp strcat atoi itoa sstpsend get_initfiledata save "
        "load saoricall entry_refer date rand");
    ASSERT_EQ(tokens.size(), 17u);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].code, 261 + static_cast<int>(i)) << i;
    }
    EXPECT_EQ(output_, "") << "keywords are not looked up as symbols";
    // A different case or any trailing letter or digit makes an ordinary identifier, numbered 0, 1
    // and 2 as they are first seen.
    EXPECT_EQ(scan("Int intx int1"),
              (std::vector<Token>{{TK_IDENT, 0}, {TK_IDENT, 1}, {TK_IDENT, 2}}));
}

TEST_F(ScannerTest, IdentifiersTakeDotsAndUnderscoresAfterALetter) {
    // Dots, underscores and digits may follow a first letter, so "a_b.1" is one name; a leading
    // underscore is not part of a name, so "_c" gives the byte '_' and then the identifier c.
    EXPECT_EQ(scan("System.Request.Event a_b.1 _c"),
              (std::vector<Token>{{TK_IDENT, 0}, {TK_IDENT, 1}, {'_', 0}, {TK_IDENT, 2}}));
    EXPECT_EQ(output_,
              "symbol_look : System.Request.Event\nsymbol_look : a_b.1\nsymbol_look : c\n");
    // A name the scanner registers gets TYPE_CHAR.
    EXPECT_EQ(symbols_.get_symbol_type(0), script::TYPE_CHAR);
    // Names already registered are found, not added: after the three names above, both a's are
    // symbol 3.
    EXPECT_EQ(scan("a a"), (std::vector<Token>{{TK_IDENT, 3}, {TK_IDENT, 3}}));
}

TEST_F(ScannerTest, NumbersAreDecimalDigitsOnly) {
    // "1.5" gives 1, '.', 5; "0x10" gives 0 and the identifier x10; leading zeros vanish, so "007"
    // is 7; a value past the int32 range stops at 2147483647.
    EXPECT_EQ(scan("1.5 0x10 007 99999999999"), (std::vector<Token>{{TK_NUMBER, 1},
                                                                    {'.', 0},
                                                                    {TK_NUMBER, 5},
                                                                    {TK_NUMBER, 0},
                                                                    {TK_IDENT, 0},
                                                                    {TK_NUMBER, 7},
                                                                    {TK_NUMBER, 2147483647}}));
    EXPECT_EQ(symbols_.get_symbol_name(0), "x10");
}

TEST_F(ScannerTest, StringArrayNamesScanAsCharArrayOnceDeclared) {
    EXPECT_EQ(scan("s"), (std::vector<Token>{{TK_IDENT, 0}}));
    // Once its symbol is typed TYPE_CHARDIM, the same name scans as TK_CHARARRAY with the same
    // number.
    symbols_.set_symbol_type(0, script::TYPE_CHARDIM);
    EXPECT_EQ(scan("s"), (std::vector<Token>{{TK_CHARARRAY, 0}}));
}

TEST_F(ScannerTest, CommentsAreSkippedAndTheirLinesCounted) {
    EXPECT_EQ(scan("a/b"), (std::vector<Token>{{TK_IDENT, 0}, {TK_SLASH, 0}, {TK_IDENT, 1}}));
    // Everything from // to the line feed is dropped: a is found again as 0 and c is the only new
    // name, 2.
    EXPECT_EQ(scan("a//b = 1;\nc"), (std::vector<Token>{{TK_IDENT, 0}, {TK_IDENT, 2}}));
    EXPECT_EQ(scan("/* x\n/* y **/b"), (std::vector<Token>{{TK_IDENT, 1}}))
        << "block comments do not nest";
    EXPECT_EQ(scan("a/**/b"), (std::vector<Token>{{TK_IDENT, 0}, {TK_IDENT, 1}}));
    // The two line feeds read in this test take the counter from 1 to 3, and the scanner ends
    // outside any comment.
    EXPECT_EQ(scanner_.line(), 3);
    EXPECT_EQ(scanner_.start_condition(), Scanner::IN_CODE);
}

TEST_F(ScannerTest, UnknownBytesComeBackAsTheirOwnTokens) {
    // A carriage return not followed by a line feed, '#', '$' and bytes from 0x80 up each come
    // back as their own byte value, with value 0.
    EXPECT_EQ(
        scan("a\rb # $ \x80\xff"),
        (std::vector<Token>{
            {TK_IDENT, 0}, {'\r', 0}, {TK_IDENT, 1}, {'#', 0}, {'$', 0}, {0x80, 0}, {0xff, 0}}));
}

TEST_F(ScannerTest, NulByteIsAnUnknownByteNotTheEnd) {
    // The NUL byte does not end the scan; it comes back as TK_SCRIPT_YYUNDEF and b still follows.
    EXPECT_EQ(scan(testsupport::bytes("a\0b")),
              (std::vector<Token>{{TK_IDENT, 0}, {TK_SCRIPT_YYUNDEF, 0}, {TK_IDENT, 1}}));
}

TEST_F(ScannerTest, CrLfArrivesAsLf) {
    // Each CR LF is read as one line feed, between tokens and inside the string, where it is not
    // stored; the four line feeds take the counter from 1 to 5.
    EXPECT_EQ(scan("a\r\nb\r\n\"x\r\ny\"\r\n"),
              (std::vector<Token>{{TK_IDENT, 0}, {TK_IDENT, 1}, {TK_STRING, 2}}));
    EXPECT_EQ(symbols_.get_symbol_name(2), "xy");
    EXPECT_EQ(scanner_.line(), 5);
}

// One string literal case; label names the case in gtest output.
struct StringCase {
    const char* label;
    friend void PrintTo(const StringCase& c, std::ostream* os) { *os << c.label; }
    std::string source;    // between the quotes
    std::string constant;  // the registered text
    std::string printed;   // standard output while the string is read
};

class ScannerString : public ScannerTest, public testing::WithParamInterface<StringCase> {};

TEST_P(ScannerString, RegistersTheConstant) {
    const StringCase& c = GetParam();
    // The source is wrapped in quotes, and exactly one TK_STRING is expected, whose value is the
    // number of a TYPE_CONST symbol named by the decoded text.
    std::vector<Token> tokens = scan("\"" + c.source + "\"");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].code, TK_STRING);
    EXPECT_EQ(symbols_.get_symbol_name(tokens[0].value), c.constant);
    EXPECT_EQ(symbols_.get_symbol_type(tokens[0].value), script::TYPE_CONST);
    // The expected output is what the case prints while reading, then the constant up to its first
    // NUL byte and a line feed.
    EXPECT_EQ(output_, c.printed + std::string(c.constant.c_str()) + "\n");
}

const std::string kHyou = "\x95\x5c";  // 表, whose second byte is a backslash

INSTANTIATE_TEST_SUITE_P(
    Strings, ScannerString,
    testing::Values(StringCase{"plain", "abc", "abc", "abc"}, StringCase{"empty", "", "", ""},
                    StringCase{"cr_lf_escapes", "a\\r\\nb", "a\r\nb", "ab"},
                    StringCase{"quote_and_backslash_escapes", "\\\"q\\\\", "\"q\\", "q"},
                    StringCase{"other_escape_drops_the_backslash", "\\t", "t", "t"},
                    StringCase{"line_feed_printed_not_stored", "a\nb", "ab", "a\nb"},
                    StringCase{"operators_and_comments_inside", "a//b/*c", "a//b/*c", "a//b/*c"},
                    StringCase{"double_byte_loses_its_backslash", kHyou + "x", "\x95x", "\x95x"},
                    StringCase{"double_byte_forms_an_escape", kHyou + "n", "\x95\n", "\x95"},
                    StringCase{"cut_at_640_bytes", std::string(700, 'q'), std::string(640, 'q'),
                               std::string(700, 'q')}));

TEST_F(ScannerTest, StringWithTheTextOfANameIsThatSymbol) {
    // The string resolves to symbol 0, the identifier's own; after both, that symbol's type is
    // TYPE_NONE.
    EXPECT_EQ(scan("count \"count\""), (std::vector<Token>{{TK_IDENT, 0}, {TK_STRING, 0}}));
    EXPECT_EQ(symbols_.get_symbol_type(0), script::TYPE_NONE);
}

TEST_F(ScannerTest, LineCounterCountsEveryLineFeedAndIsNeverReset) {
    // Line feeds inside strings and both kinds of comment count: the six here take the counter
    // from 1 to 7, and the next input adds its two to that.
    scan("a\n\"x\ny\"\n// c\n/* \n */\n");
    EXPECT_EQ(scanner_.line(), 7);
    scan("\n\nb");
    EXPECT_EQ(scanner_.line(), 9);
}

TEST_F(ScannerTest, UnterminatedStringCarriesIntoTheNextInput) {
    // The input ends inside the string, so only a comes out and the scanner stays in IN_STRING.
    EXPECT_EQ(scan("a \"abc"), (std::vector<Token>{{TK_IDENT, 0}}));
    EXPECT_EQ(scanner_.start_condition(), Scanner::IN_STRING);
    EXPECT_EQ(symbols_.symbol_count(), 1) << "a string cut off by the end is not registered";
    // The next input goes on with the same string, so its text joins both parts and it becomes
    // symbol 1.
    EXPECT_EQ(scan("def\" b"), (std::vector<Token>{{TK_STRING, 1}, {TK_IDENT, 2}}));
    EXPECT_EQ(symbols_.get_symbol_name(1), "abcdef");
}

TEST_F(ScannerTest, UnterminatedCommentCarriesIntoTheNextInput) {
    EXPECT_EQ(scan("a /* b"), (std::vector<Token>{{TK_IDENT, 0}}));
    EXPECT_EQ(scanner_.start_condition(), Scanner::IN_COMMENT);
    // The comment opened in the previous input ends here, so c is skipped and d is the first
    // token, a new symbol 1.
    EXPECT_EQ(scan("c */ d"), (std::vector<Token>{{TK_IDENT, 1}}));
    EXPECT_EQ(symbols_.get_symbol_name(1), "d");
}

TEST_F(ScannerTest, NewInputIsReadAfreshAfterTheEnd) {
    scan("a b");
    std::int32_t value = 0;
    // Asking again with no new input gives the end again; a new input then scans as usual, with c
    // as symbol 2.
    EXPECT_EQ(scanner_.next_token(symbols_, value), 0) << "the same input: the end, again";
    EXPECT_EQ(scan("c"), (std::vector<Token>{{TK_IDENT, 2}}));
}

TEST_F(ScannerTest, NewInputDropsWhatIsLeftOfTheOldOne) {
    set_input("a b c");
    std::int32_t value = 0;
    testsupport::StdoutCapture capture;
    // Only a is read here; setting a new input drops b and c, so they are never registered and d
    // becomes symbol 1.
    EXPECT_EQ(scanner_.next_token(symbols_, value), TK_IDENT);
    capture.take();
    EXPECT_EQ(scan("d"), (std::vector<Token>{{TK_IDENT, 1}}));
    EXPECT_EQ(symbols_.get_symbol_name(1), "d");
}

// The input is read in pieces of at most 8192 bytes: tokens that straddle
// two pieces must come out whole.
TEST_F(ScannerTest, TokensAcrossReadPiecesStayWhole) {
    // Each two-byte token starts on the last byte of a piece.
    std::string pad(8191, ' ');
    // The pad puts == at offset 8191, the last byte of the first piece; each token is two bytes,
    // and each gap of 8190 puts the next one at 16383, 24575 and 32767, each the last byte of its
    // piece.
    std::string gap(8190, ' ');
    EXPECT_EQ(scan(pad + "==" + gap + "/*" + gap + "*/" + gap + "ab"),
              (std::vector<Token>{{TK_EQ, 0}, {TK_IDENT, 0}}));
    EXPECT_EQ(symbols_.get_symbol_name(0), "ab");
    // A 12000-byte name and a 9000-byte string each take more than one piece and still come out
    // whole; the name is symbol 1 and the string 2, since ab is 0.
    std::string word(12000, 'w');
    EXPECT_EQ(scan(pad + word + " \"" + std::string(9000, 'q') + "\""),
              (std::vector<Token>{{TK_IDENT, 1}, {TK_STRING, 2}}));
    EXPECT_EQ(symbols_.get_symbol_name(1), word);
}

TEST_F(ScannerTest, TokenLongerThanTheBufferIsFatalButNotTheEnd) {
    testing::internal::CaptureStderr();
    // A word of kBufferSize bytes cannot fit: the overflow is reported on standard error and the
    // scanner returns the end right after a.
    std::vector<Token> tokens = scan("a " + std::string(Scanner::kBufferSize, 'w') + " b");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "input buffer overflow, can't enlarge buffer because scanner uses REJECT\n");
    EXPECT_EQ(tokens, (std::vector<Token>{{TK_IDENT, 0}}));
    EXPECT_TRUE(scanner_.failed());
    std::int32_t value = 0;
    EXPECT_EQ(scanner_.next_token(symbols_, value), 0) << "it stays at the end";
    EXPECT_EQ(scan("c"), (std::vector<Token>{{TK_IDENT, 1}})) << "a new input starts over";
    EXPECT_FALSE(scanner_.failed());
    // A word of kBufferSize - 1 bytes still fits and scans as one token.
    EXPECT_EQ(scan(std::string(Scanner::kBufferSize - 1, 'v')).size(), 1u);
}

#ifndef _WIN32
// On POSIX a folder opens as a file whose reads fail.
TEST_F(ScannerTest, ReadFailureIsFatal) {
    testsupport::TempDir folder;
    std::FILE* file = std::fopen(folder.path().c_str(), "r");
    ASSERT_NE(file, nullptr);
    // The stream is given to the scanner directly, not through set_input, so the fixture does not
    // close it; the test closes it at its end.
    scanner_.set_input(file);
    testing::internal::CaptureStderr();
    std::vector<Token> tokens = scan_to_end();
    // The failed read is reported on standard error and ends the scan before any token.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "input in flex scanner failed\n");
    EXPECT_TRUE(tokens.empty());
    EXPECT_TRUE(scanner_.failed());
    std::fclose(file);
}
#endif

}  // namespace
