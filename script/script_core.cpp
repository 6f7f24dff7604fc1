#include "script/script_core.h"

#include "shiori/road/shiori_load.h"

namespace script {

// In the order they are built.  The SAORI table and the machine only keep
// references to the objects before them and to the SHIORI library's
// configuration and ghost directory, which they use only once a call comes.
Symbol symbol_table;
shiori::logcode script_log;
Scanner script_scanner;
Code script_code;
NodeArea node_area;
Saori_call saori_table{script_log};
std::string script_message;
Machine script_machine{symbol_table, script_code,
                       Surroundings{script_log, saori_table, shiori::configuration,
                                    shiori::base_directory, shiori::dictionary}};

}  // namespace script
