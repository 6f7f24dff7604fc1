// The code listing of a compiled program.
//
// One line per instruction: its index, its name and what its operand means
// (a symbol's name, a number, or the index a jump goes to).  The listing
// goes to standard output, and line by line to the script log at level 1.
#ifndef VETREL_SCRIPT_CODE_DUMP_H
#define VETREL_SCRIPT_CODE_DUMP_H

#include <cstdint>
#include <string>

#include "script/code.h"
#include "script/script.h"
#include "script/symbol.h"

namespace shiori {
class logcode;
}

namespace script {

// The listing line of the instruction at index (below code.code_count()).
std::string dump_line(const Code& code, std::int32_t index, const Symbol& symbols);

// Writes the whole listing with its headings.  1.
int dump_code(const Code& code, const Script& script, const Symbol& symbols, shiori::logcode& log);

}  // namespace script

#endif  // VETREL_SCRIPT_CODE_DUMP_H
