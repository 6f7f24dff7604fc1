// The script engine of one ghost: the script runner (script_runner.h) that
// the request road uses.
//
// At load the road compiles the ghost's script once (vetrel_script_init): the
// script file is copied through the scrambled-line filter into
// "script_tmp.vtl" in the ghost directory (or beside it under a name of the
// load's own, when something stands at that name), compiled from that copy,
// and the copy is deleted; then the SAORI table is built.  The request dispatcher
// runs the compiled code for every request it takes (vetrel_script_execute):
// the request's event and references (those below kSystemReferences) go
// into the script as System symbols, and when the script sets
// "System.UserEvent" the request leaves with that event and the
// "System.UserReference" symbols as its references.  The texts that the
// run's commands make (itoa, get_initfiledata) are symbols of that run only.
// At unload the engine ends (vetrel_script_end).
//
// The engine also sets up the script log, "script_log2.txt", from the
// configuration keys "script_logmode", "script_loglv" and "script_log".
//
// An engine serves one load of a ghost: it is built with the ghost's state
// and compiles once.  Compiling again on the same engine would add to the
// symbols, code and labels already there.
#ifndef VETREL_SCRIPT_ENGINE_H
#define VETREL_SCRIPT_ENGINE_H

#include <string>

#include "script/code.h"
#include "script/expr_node.h"
#include "script/machine.h"
#include "script/request_symbols.h"
#include "script/saori_call.h"
#include "script/scanner.h"
#include "script/script.h"
#include "script/script_runner.h"
#include "script/symbol.h"
#include "script/symbol_listing.h"
#include "shiori/data/logcode.h"

namespace shiori {
class s20_data;
}

namespace script {

// The engine's parts, in the order they are built.  The SAORI table and the
// machine keep references to the parts before them and to the ghost's
// configuration, directory, dictionary and random generator, which they use
// only once a call comes.
class Engine : public ScriptRunner {
  public:
    Engine(const shiori::ini_data& config, const shiori::dic_file& base,
           const shiori::dic_data& dictionary, shiori::MtState& choices);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    int vetrel_script_init(std::string path) override;
    int vetrel_script_execute(shiori::s20_data& request) override;
    void vetrel_script_end() override;

    Symbol symbol_table;
    // What every run prints of the symbol table.
    SymbolListing symbol_listing;
    // Where every run puts its request.
    RequestSymbols request_symbols;
    shiori::logcode script_log;
    Scanner script_scanner;
    Code script_code;
    NodeArea node_area;
    // The SAORI table.
    Saori_call saori_table{script_log};
    // Where the engine composes a message before writing it to the script
    // log.
    std::string script_message;
    // The stack machine over the code array, with its evaluation stack, which
    // keeps its slots between runs.
    Machine script_machine;
    // The label table of the compiled script.
    Script compiled_script;

  private:
    int compile(const std::string& path);
    void report_unopened(const std::string& path);
    void set_up_script_log();
};

}  // namespace script

#endif  // VETREL_SCRIPT_ENGINE_H
