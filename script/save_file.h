// The script's save file: its variables as text lines.
//
//   INT : name : 12
//   CHAR : name : "text"
//   CHARDIM : name : 2 : "first" : "second"
//
// Texts are written with kit::escape_text between double quotes and read
// back with the tokenizer, which undoes the escapes.  System symbols, string
// constants, untyped names and integer arrays are not saved.  A reader
// skips comments ('#' in the first column), empty lines and lines of any
// other kind; each line may be scrambled (shiori/data/scramble.h), plain and
// scrambled lines mixed.
//
// The file is named by the script, which may take the name from a request:
// only a relative name that stays inside the ghost directory is used
// (platform::ConfinedFile).
#ifndef VETREL_SCRIPT_SAVE_FILE_H
#define VETREL_SCRIPT_SAVE_FILE_H

#include <cstdint>
#include <string>

#include "script/symbol.h"

namespace script {

// The plain save line of symbol n, with its "\n"; empty when the symbol is
// not saved.
std::string save_line(const Symbol& symbols, std::int32_t n);

// Reads one line of a save file (plain or scrambled, with or without its
// line end) into the symbol table: a name not yet there is registered with
// the type of its line; a known name keeps its type and takes the value.
void load_line(Symbol& symbols, const std::string& line);

}  // namespace script

#endif  // VETREL_SCRIPT_SAVE_FILE_H
