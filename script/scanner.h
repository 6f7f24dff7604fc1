// The scanner of the script language.
//
// It cuts the text of a script into the parser's tokens, one per call of
// next_token, and registers every identifier and every string constant in
// the symbol table on the way, so that the parser deals in symbol numbers
// only.  The token codes are the parser's (script_parser.hpp); a byte the
// language does not know comes back as a token of its own value, which the
// parser rejects.
//
// The scanner lives as long as the library: its start condition (inside
// code, a string, a block comment or a line comment) and its line counter
// carry over from one compilation to the next, and only the input changes.
// It reads its input in text mode (CR LF arrives as LF) in pieces of at most
// 8192 bytes.  Besides the tokens it traces every identifier ("symbol_look :
// name"), every byte of a string and every finished string constant on
// standard output.
//
// Its fatal conditions (the input cannot be read, a token longer than the
// buffer, no memory for the buffer) are reported on standard error; the
// scanner then answers end of input until it is given a new input, so the
// compilation ends and the process goes on.
#ifndef VETREL_SCRIPT_SCANNER_H
#define VETREL_SCRIPT_SCANNER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "script/symbol.h"

namespace script {

class Scanner {
  public:
    enum StartCondition { IN_CODE, IN_STRING, IN_COMMENT, IN_LINE_COMMENT };

    static constexpr std::size_t kBufferSize = 16384;  // also the longest token
    static constexpr std::size_t kReadSize = 8192;
    static constexpr std::size_t kStringCap = 640;  // longer constants keep this much

    // The file that the next calls read, not owned; it must stay open while
    // it is scanned.  Whatever was buffered from an earlier input is dropped,
    // so a compilation reads its own file only.
    void set_input(std::FILE* file);

    // The next token's code, 0 at the end of the input.  value receives the
    // symbol number of an identifier or a string constant, the value of a
    // number, and 0 for the other tokens.
    int next_token(Symbol& symbols, std::int32_t& value);

    // The line counter: 1 at the start, one more for every line feed read.
    std::int32_t line() const { return line_; }
    StartCondition start_condition() const { return condition_; }
    // True after a fatal condition, until the next set_input.
    bool failed() const { return failed_; }

  private:
    // The byte `ahead` places after the current one, or -1 at the end of
    // the input (or after a failure).  Reads more when needed.
    int peek(std::size_t ahead = 0);
    void advance(std::size_t n = 1) { pos_ += n; }
    bool fill();
    void fail(const char* message);
    int scan_code(Symbol& symbols, std::int32_t& value);
    // Appends the bytes that belong to the token to text; false (after the
    // fatal message) when the token outgrows the buffer.
    bool read_run(std::string& text, bool (*belongs)(int));
    int scan_word(Symbol& symbols, std::int32_t& value);
    // The number of an identifier, registered untyped when it is new; traced.
    std::int32_t symbol_look(Symbol& symbols, const std::string& name);
    int scan_number(std::int32_t& value);
    // 1 when the string ended (value set), 0 at the end of the input.
    int scan_string(Symbol& symbols, std::int32_t& value);
    void skip_comment();
    void skip_line_comment();
    void append_string_byte(char c);

    std::FILE* input_ = nullptr;
    std::unique_ptr<char[]> buffer_;  // kBufferSize bytes and two spare
    std::size_t pos_ = 0;             // next byte to scan
    std::size_t end_ = 0;             // end of the buffered bytes
    bool at_end_ = false;             // the input has no more bytes
    bool failed_ = false;
    StartCondition condition_ = IN_CODE;
    std::int32_t line_ = 1;
    std::string string_;  // the string constant being read, at most kStringCap bytes
};

}  // namespace script

#endif  // VETREL_SCRIPT_SCANNER_H
