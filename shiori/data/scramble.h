// Scrambled lines: a ghost's text files may hold lines that cannot be read at
// a glance.  A scrambled line is the marker "!REDE0000" followed by the base64
// text (standard alphabet, '=' padding, no line breaks) of the line's bytes,
// each combined by exclusive or with one byte fixed when the library is
// built.  This is an obfuscation, not encryption: anyone holding the library
// can read such lines.
//
// Every reader of the ghost's files (configuration, dictionaries, script,
// save file) passes each line through unscramble_line, so plain and
// scrambled lines mix freely in one file.
#ifndef VETREL_SHIORI_DATA_SCRAMBLE_H
#define VETREL_SHIORI_DATA_SCRAMBLE_H

#include <string>
#include <string_view>

namespace shiori {

// The byte every byte of a scrambled line is combined with (the build
// setting VETREL_SCRAMBLE_BYTE).  Files written with one value read back
// correctly only with the same value.
extern const unsigned char scramble_byte;

// "!REDE0000" and the base64 text of the scrambled bytes of text (a line end
// included if it has one); no line end is added.
std::string scramble_line(const std::string& text);
// True for a line that begins with "!REDE0000".
bool is_scrambled_line(std::string_view line);
// A line that begins with "!REDE0000" becomes its plain text followed by
// "\n", so that it reads like a line from a file; any other line is
// returned unchanged.  A damaged line yields garbled text, never an error.
std::string unscramble_line(std::string line);

// Base64 of RFC 4648, section 4.
std::string base64_encode(const std::string& bytes);
// Reads whole groups of four characters (a partial last group is dropped).
// '=' counts as 0 and, wherever it stands, removes one byte from the end of
// the result; any other byte outside the alphabet counts as 0 without
// shifting the groups.
std::string base64_decode(const std::string& text);

}  // namespace shiori

#endif  // VETREL_SHIORI_DATA_SCRAMBLE_H
