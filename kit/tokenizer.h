// The text tokenizer that every deliverable uses to cut Shift_JIS text.
//
// There is no tokenizer object: each function takes the strings it works on.
// A caller cuts a line into its parts by calling the functions one after
// another on the same TextSource, which is read from its front.  A Shift_JIS
// double-byte character (a lead byte in 0x81-0x9F or 0xE0-0xFC and the byte
// after it) is always moved whole and never compared with a stop byte, a
// quote, a bracket or a backslash, whatever its second byte is
// (kit/byte_scan.h has the lead bytes and the step over a character).
//
// A token class selects which single bytes end a token:
//
//   class              bytes that stop the token
//   TOKEN_NAME         NUL LF CR , & :   ('[' opens a bracketed part)
//   TOKEN_VALUE        NUL LF CR ,
//   TOKEN_LINE         NUL LF CR
//   TOKEN_WORD         NUL LF CR blank
//   TOKEN_SPARE        NUL LF CR
//   TOKEN_PATTERN      NUL LF CR ]
//   TOKEN_INLINE_WORD  NUL LF CR blank
//   TOKEN_OPERAND      NUL LF CR , ( ) & | !
//   TOKEN_OPERATOR     every byte but NUL LF CR , ( ) & | ! -- and a double
//                      quote or a double-byte character
//   TOKEN_SAORI_WORD   NUL LF CR blank
//   TOKEN_SAORI_LINE   NUL LF CR
//   TOKEN_KEY          NUL LF CR =
//   any other number   as TOKEN_VALUE
//
// A tab stops no class; blanks and tabs are trimmed only at a token's ends.
#ifndef VETREL_KIT_TOKENIZER_H
#define VETREL_KIT_TOKENIZER_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace kit {

enum TokenClass {
    TOKEN_NAME = 0,
    TOKEN_VALUE = 1,
    TOKEN_LINE = 2,
    TOKEN_WORD = 3,
    TOKEN_SPARE = 4,
    TOKEN_PATTERN = 5,
    TOKEN_INLINE_WORD = 6,
    TOKEN_OPERAND = 7,
    TOKEN_OPERATOR = 8,
    TOKEN_SAORI_WORD = 9,
    TOKEN_SAORI_LINE = 10,
    TOKEN_KEY = 11,
};

// A text read from its front.  Taking from the front moves an offset, so
// cutting a long text into tokens stays linear in its size.
class TextSource {
  public:
    TextSource() = default;
    explicit TextSource(std::string text) : text_(std::move(text)) {}

    bool empty() const { return pos_ >= text_.size(); }
    std::size_t size() const { return text_.size() - pos_; }
    // The byte at offset i from the front; i must be below size().
    unsigned char byte(std::size_t i = 0) const {
        return static_cast<unsigned char>(text_[pos_ + i]);
    }
    // Removes n bytes (at most what is left) from the front.
    void skip(std::size_t n) { pos_ = n < size() ? pos_ + n : text_.size(); }
    // What is left, as a view valid until the source changes.
    std::string_view view() const { return std::string_view(text_).substr(pos_); }
    // A copy of what is left.
    std::string rest() const { return text_.substr(pos_); }
    // Starts over with a new text.
    void assign(std::string text) {
        text_ = std::move(text);
        pos_ = 0;
    }

  private:
    std::string text_;
    std::size_t pos_ = 0;
};

// 1 when byte c (its low 8 bits) continues a token of the class, 0 when it
// stops it.
int is_token_char(unsigned int c, unsigned int token_class);

// Reads one line of a text file opened for reading (see platform::open_read).
// out is emptied first; it receives the line with its LF.  True when the line
// ended with a newline; false at the end of the file or on a read error, with
// the unfinished last line (possibly empty) in out.
bool read_line(std::string& out, std::FILE* file);

// Removes blanks and tabs from the front.
void trim_left(std::string& text);
void trim_left(std::string_view& text);
void trim_left(TextSource& source);
// Removes LF, blank and tab bytes from the end; a CR stays.
void trim_right(std::string& text);

// Reads one token of the class from the source into out (emptied first):
// leading blanks and tabs are skipped, double quotes open a quoted part at
// any place in the token, '[' opens a bracketed part with TOKEN_NAME, and
// the token is trimmed at its end.  1 when the token is not empty, else 0.
int get_token(std::string& out, TextSource& source, int token_class);
// get_token over the front of a text the caller keeps: reads the token into
// out and returns how many bytes it took (the blanks before it included).
std::size_t read_token(std::string& out, std::string_view text, int token_class);
// read_token without a copy where none is needed: a token that is one plain
// run of the text (no quote, no bracketed part) is a view of the text; any
// other is read into scratch and token views scratch.  Valid while both
// live unchanged.
std::size_t read_token_view(std::string_view& token, std::string& scratch, std::string_view text,
                            int token_class);
// True when text has no blank or tab at its ends, no byte that stops the
// class and opens no quoted or bracketed part: read_token then takes the
// whole of it as one token that is text itself, and it needs no reading.
bool is_whole_token(std::string_view text, int token_class);
// The offset of the first CR or LF of the text; its size when it has none.
std::size_t find_line_end(std::string_view text);
// The rest of the current line as a TOKEN_LINE token.  The line is cut at its
// first CR or LF before the token is read, so an open quote never reaches
// into the next line; exactly one CR or LF after the line is removed.  A NUL
// byte ends the token and the rest of its line is dropped.
int get_line_token(std::string& out, TextSource& source);
// Appends a quoted part (the opening quote already taken) to out: up to the
// closing quote or the end of the source.  Always 1.
int get_quoted(std::string& out, TextSource& source);
// Appends a bracketed part ('[' still at the front) to out: every '[' is
// dropped, everything up to and including ']' is appended.  Always 1.
int get_bracketed(std::string& out, TextSource& source);
// Appends the character after a backslash (already taken) to out, with the
// rules of the quoted and bracketed parts.  Always 1.
int get_escape(std::string& out, TextSource& source);

// Takes the next character into out (emptied first): 0 when the source is
// empty, 1 for a single byte, 2 for a double-byte character.
int take_char(std::string& out, TextSource& source);
// As take_char without removing anything from the source.
int peek_char(std::string& out, const TextSource& source);

// The text with '"', '\', LF and CR escaped so that get_token reads it back
// from inside double quotes.  A lead byte with no second byte to read back
// with it (the last byte, or one before an LF) is left out.
std::string escape_text(std::string text);

}  // namespace kit

#endif  // VETREL_KIT_TOKENIZER_H
