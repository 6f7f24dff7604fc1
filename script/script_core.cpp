#include "script/script_core.h"

namespace script {

// In the order they are built; the scanner and the code only ever refer to
// the symbol table through calls, so none depends on another's construction.
Symbol symbol_table;
shiori::logcode script_log;
Scanner script_scanner;
Code script_code;
NodeArea node_area;

}  // namespace script
