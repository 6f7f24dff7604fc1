// The console monitor's line functions: small cutters that take a piece off
// the front of a NUL-terminated line buffer and copy it into an out buffer.
//
// Every function changes the line in place: what it takes is removed from
// the line's front, and the rest moves up.  Blanks, tabs and commas are the
// separators; next_token, next_word, next_number and rest_of_line first
// remove leading separators, drop_first_char does not.
//
// Out buffers are bounded: at most out_size - 1 bytes are copied and the copy
// is always terminated (out_size must be at least 1).  The functions return
// the length of what they took off the line, so a result of out_size or more
// tells the caller that the copy was cut.
#ifndef VETREL_CONSOLE_MONITOR_LINE_FUNCTIONS_H
#define VETREL_CONSOLE_MONITOR_LINE_FUNCTIONS_H

#include <cstddef>
#include <cstdint>

namespace console {

// Cuts the token at the line's front: the bytes up to the first blank, tab,
// ',', '=', LF or the end.  The stop byte stays in the line.
std::size_t next_token(char* line, char* out, std::size_t out_size);

// Drops every byte that is not 'A'-'Z' from the front, then cuts the run of
// capital letters that follows.
std::size_t next_word(char* line, char* out, std::size_t out_size);

// Drops every byte that is not '0'-'9' from the front, then cuts the run of
// digits that follows.
std::size_t next_number(char* line, char* out, std::size_t out_size);

// Cuts everything up to the line's LF or its end; the LF stays.
std::size_t rest_of_line(char* out, std::size_t out_size, char* line);

// Removes the line's first byte and returns it; an empty line stays empty
// and gives 0.
char drop_first_char(char* line);

// Copies source into out with 'a'-'z' turned into 'A'-'Z' (other bytes, the
// Shift_JIS ones included, stay as they are), terminator included; a longer
// source is cut at out_size - 1 bytes.
void upper_copy(const char* source, char* out, std::size_t out_size);

// Copies source into out, cut at out_size - 1 bytes, always terminated.
void copy_text(char* out, std::size_t out_size, const char* source);

// The decimal value at the front of text as the C runtime's atol reads it
// (leading white space, an optional sign, digits), 0 without digits, and
// held to the int32 range instead of overflowing.  When end is not null it
// receives the first byte that was not read.
std::int32_t decimal_value(const char* text, const char** end);

}  // namespace console

#endif  // VETREL_CONSOLE_MONITOR_LINE_FUNCTIONS_H
