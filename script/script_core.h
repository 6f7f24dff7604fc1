// The script engine's single instances.
//
// They are built, empty, when the library is attached and live until it is
// detached; nothing clears them in between, so symbols, code and labels
// accumulate for the library's life.  The script runner hands them to a
// Compiler at load and runs the machine over them for every request.  The
// script log stays off until the runner sets it up from the configuration.
#ifndef VETREL_SCRIPT_SCRIPT_CORE_H
#define VETREL_SCRIPT_SCRIPT_CORE_H

#include <string>

#include "script/code.h"
#include "script/expr_node.h"
#include "script/machine.h"
#include "script/saori_call.h"
#include "script/scanner.h"
#include "script/symbol.h"
#include "shiori/data/logcode.h"

namespace script {

extern Symbol symbol_table;
extern shiori::logcode script_log;
extern Scanner script_scanner;
extern Code script_code;
extern NodeArea node_area;
// The SAORI table.
extern Saori_call saori_table;
// Where the script runner composes a message before writing it to the
// script log.
extern std::string script_message;
// The stack machine over the code array, with its evaluation stack, which
// keeps its slots between runs.
extern Machine script_machine;

}  // namespace script

#endif  // VETREL_SCRIPT_SCRIPT_CORE_H
