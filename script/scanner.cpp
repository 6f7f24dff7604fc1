/*
 * Cuts the script text into parser tokens with a hand-written state machine. next_token dispatches
 * on the start condition: code is split into words, numbers and operators, while strings and
 * comments are consumed by their own steps. A step that only switches the condition returns
 * kNoToken, and the loop runs again. All reading goes through peek and advance over a buffer that
 * fill compacts and refills from the input file.
 */
#include "script/scanner.h"

#include <cstring>
#include <new>

#include "kit/number.h"
#include "platform/platform.h"
#include "script/script_parser.hpp"

namespace script {

namespace {

// Returned by the scanning steps that changed the start condition without
// producing a token.
constexpr int kNoToken = -1;

struct Keyword {
    const char* text;
    int code;
};

// Keywords are matched against the whole word, so "int" is a keyword but "int2" or "if.x" is an
// identifier.
const Keyword kKeywords[] = {
    {"int", TK_INT},
    {"char", TK_CHAR},
    {"if", TK_IF},
    {"else", TK_ELSE},
    {"strcpy", TK_STRCPY},
    {"strcmp", TK_STRCMP},
    {"strcat", TK_STRCAT},
    {"atoi", TK_ATOI},
    {"itoa", TK_ITOA},
    {"sstpsend", TK_SSTPSEND},
    {"get_initfiledata", TK_GET_INITFILEDATA},
    {"save", TK_SAVE},
    {"load", TK_LOAD},
    {"saoricall", TK_SAORICALL},
    {"entry_refer", TK_ENTRY_REFER},
    {"date", TK_DATE},
    {"rand", TK_RAND},
};

bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
// A word must start with a letter (scan_code checks that), but it may go on with digits, '_' and
// '.'; "a.b_1" is one identifier.
bool is_word_byte(int c) { return is_letter(c) || is_digit(c) || c == '_' || c == '.'; }

// A second byte that, after the first, makes a longer operator.
int two_byte_operator(int first, int second) {
    // 0 means no longer operator. For example "<=" gives TK_LE, while "=<" gives TK_ASSIGN and
    // then TK_LS.
    switch (first) {
        case '=':
            return second == '=' ? TK_EQ : 0;
        case '&':
            return second == '&' ? TK_ANDAND : 0;
        case '|':
            return second == '|' ? TK_OROR : 0;
        case '>':
            return second == '=' ? TK_GE : 0;
        case '<':
            return second == '=' ? TK_LE : 0;
        case '!':
            return second == '=' ? TK_NEQ : 0;
        default:
            return 0;
    }
}

int one_byte_operator(int c) {
    switch (c) {
        case '(':
            return TK_LPAREN;
        case ')':
            return TK_RPAREN;
        case '{':
            return TK_LBRACE;
        case '}':
            return TK_RBRACE;
        case '[':
            return TK_LBRACKET;
        case ']':
            return TK_RBRACKET;
        case ';':
            return TK_SEMICOLON;
        case ',':
            return TK_COMMA;
        case '=':
            return TK_ASSIGN;
        case '&':
            return TK_AMP;
        case '|':
            return TK_BAR;
        case '>':
            return TK_GT;
        case '<':
            return TK_LS;
        case '+':
            return TK_PLUS;
        case '-':
            return TK_MINUS;
        case '*':
            return TK_STAR;
        case '/':
            return TK_SLASH;
        default:
            return 0;
    }
}

}  // namespace

// The buffer allocation is kept; only its contents and the end and failure flags are reset.
void Scanner::set_input(std::FILE* file) {
    input_ = file;
    pos_ = 0;
    end_ = 0;
    at_end_ = false;
    failed_ = false;
}

// Emptying the buffer together with failed_ makes every later peek answer -1, so every later call
// yields TK_END.
void Scanner::fail(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    failed_ = true;
    pos_ = 0;
    end_ = 0;
}

// Unread bytes are first moved to the front so that a token spanning two reads stays contiguous.
// For example, with 100 unread bytes the read gets room 16284, capped to 8192, plus 1 for the
// terminator. The buffer's two spare bytes keep that terminator inside it.
bool Scanner::fill() {
    if (at_end_ || failed_) return false;
    if (!input_) {
        at_end_ = true;
        return false;
    }
    if (pos_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    std::size_t room = kBufferSize - end_;
    std::size_t piece = (room < kReadSize ? room : kReadSize) + 1;  // + the terminator
    std::size_t n = platform::read_text_piece(buffer_.get() + end_, piece, input_);
    // A read of nothing is either an error, which is fatal, or the end of the file; ferror tells
    // them apart.
    if (n == 0) {
        if (std::ferror(input_)) {
            fail("input in flex scanner failed");
        } else {
            at_end_ = true;
        }
        return false;
    }
    end_ += n;
    return true;
}

// One fill may add fewer bytes than the look-ahead needs, so peek keeps reading until the byte is
// buffered or the input is exhausted.
int Scanner::peek(std::size_t ahead) {
    while (pos_ + ahead >= end_) {
        if (!fill()) return -1;
    }
    return static_cast<unsigned char>(buffer_[pos_ + ahead]);
}

int Scanner::next_token(Symbol& symbols, std::int32_t& value) {
    value = 0;
    // The buffer is allocated on the first call; nothrow turns a failed allocation into the
    // scanner's fatal condition instead of an exception.
    if (!buffer_ && !failed_) {
        buffer_.reset(new (std::nothrow) char[kBufferSize + 2]);
        if (!buffer_) fail("out of dynamic memory in yy_create_buffer()");
    }
    int token = kNoToken;
    while (token == kNoToken && !failed_) {
        switch (condition_) {
            case IN_CODE:
                token = scan_code(symbols, value);
                break;
            case IN_STRING:
                // Input that ends inside a string gives TK_END, and the condition stays IN_STRING.
                token = scan_string(symbols, value) ? TK_STRING : TK_END;
                break;
            case IN_COMMENT:
                skip_comment();
                break;
            case IN_LINE_COMMENT:
                skip_line_comment();
                break;
        }
        // After a comment or a condition switch, the loop ends with TK_END if no input remains,
        // rather than spinning.
        if (token == kNoToken && peek() < 0) token = TK_END;
    }
    if (failed_) return TK_END;
    if (token == TK_END) {
        // Start over with the next read, from whatever input is set by then.
        pos_ = 0;
        end_ = 0;
        at_end_ = false;
    }
    return token;
}

// Blanks, tabs and line feeds are skipped. Any other control byte, such as a lone CR, falls
// through to be returned as its own value.
int Scanner::scan_code(Symbol& symbols, std::int32_t& value) {
    for (;;) {
        int c = peek();
        if (c < 0) return TK_END;
        if (c == ' ' || c == '\t') {
            advance();
            continue;
        }
        if (c == '\n') {
            ++line_;
            advance();
            continue;
        }
        if (is_letter(c)) return scan_word(symbols, value);
        if (is_digit(c)) return scan_number(value);
        if (c == '"') {
            advance();
            string_.clear();
            condition_ = IN_STRING;
            return kNoToken;
        }
        // At the end of input next is -1, which matches no second byte, so the first byte is
        // scanned alone.
        int next = peek(1);
        if (c == '/' && (next == '*' || next == '/')) {
            advance(2);
            condition_ = next == '*' ? IN_COMMENT : IN_LINE_COMMENT;
            return kNoToken;
        }
        if (int token = two_byte_operator(c, next)) {
            advance(2);
            return token;
        }
        advance();
        if (int token = one_byte_operator(c)) return token;
        // A NUL byte would read as the end of the input and silently drop
        // the rest of the script; it is an unknown byte like any other.
        if (c == 0) return TK_SCRIPT_YYUNDEF;
        // An unknown byte is returned as its own code; for example '%' comes back as 37.
        return c;
    }
}

// belongs(-1) is false for both predicates, so a token that reaches the end of input simply ends
// there.
bool Scanner::read_run(std::string& text, bool (*belongs)(int)) {
    for (int c = peek(); belongs(c); c = peek()) {
        text += static_cast<char>(c);
        advance();
        if (text.size() >= kBufferSize) {
            fail("input buffer overflow, can't enlarge buffer because scanner uses REJECT");
            return false;
        }
    }
    return true;
}

// An identifier already typed as a string array is reported as TK_CHARARRAY; every other name, new
// or known, is reported as TK_IDENT.
int Scanner::scan_word(Symbol& symbols, std::int32_t& value) {
    std::string word;
    if (!read_run(word, is_word_byte)) return TK_END;
    for (const Keyword& keyword : kKeywords) {
        if (word == keyword.text) return keyword.code;
    }
    value = symbol_look(symbols, word);
    return symbols.get_symbol_type(value) == TYPE_CHARDIM ? TK_CHARARRAY : TK_IDENT;
}

// add_symbol returns the existing number for a known name. A new System name is registered as
// TYPE_CHAR rather than untyped.
std::int32_t Scanner::symbol_look(Symbol& symbols, const std::string& name) {
    std::printf("symbol_look : %s\n", name.c_str());
    return symbols.add_symbol(name, TYPE_NONE);
}

// Only unsigned digit runs are read here; a leading '-' arrives as a separate TK_MINUS.
int Scanner::scan_number(std::int32_t& value) {
    std::string digits;
    if (!read_run(digits, is_digit)) return TK_END;
    value = kit::to_long(digits);
    return TK_NUMBER;
}

// Bytes past kStringCap are dropped, but scanning still goes on to the closing quote.
void Scanner::append_string_byte(char c) {
    if (string_.size() < kStringCap) string_ += c;
}

// string_ is cleared only at the opening quote. A string cut off by the end of input therefore
// resumes in the next compilation's input.
int Scanner::scan_string(Symbol& symbols, std::int32_t& value) {
    for (;;) {
        int c = peek();
        if (c < 0) return 0;
        if (c == '"') {
            advance();
            condition_ = IN_CODE;
            std::printf("%s\n", string_.c_str());
            value = symbols.add_string_constant(string_);
            return 1;
        }
        // The known escapes are \r, \n, \" and \\. Any other byte after a backslash is kept as it
        // stands, so "\t" becomes "t".
        if (c == '\\') {
            int escaped = peek(1);
            const char* replacement = escaped == 'r'    ? "\r"
                                      : escaped == 'n'  ? "\n"
                                      : escaped == '"'  ? "\""
                                      : escaped == '\\' ? "\\"
                                                        : nullptr;
            if (replacement) {
                append_string_byte(replacement[0]);
                advance(2);
            } else {
                advance();  // the backslash goes; the byte after it is read as it stands
            }
            continue;
        }
        // Every byte, line feeds included, is traced. A line feed counts a line but is not stored,
        // so a constant written across two lines comes out joined.
        std::putchar(c);
        advance();
        if (c == '\n') {
            ++line_;
        } else {
            append_string_byte(static_cast<char>(c));
        }
    }
}

// If the input ends inside the comment, the condition stays IN_COMMENT and next_token reports
// TK_END.
void Scanner::skip_comment() {
    for (int c = peek(); c >= 0; c = peek()) {
        if (c == '*' && peek(1) == '/') {
            advance(2);
            condition_ = IN_CODE;
            return;
        }
        if (c == '\n') ++line_;
        advance();
    }
}

// The line feed that ends the comment is consumed and counted here, not in scan_code.
void Scanner::skip_line_comment() {
    for (int c = peek(); c >= 0; c = peek()) {
        advance();
        if (c == '\n') {
            ++line_;
            condition_ = IN_CODE;
            return;
        }
    }
}

}  // namespace script
