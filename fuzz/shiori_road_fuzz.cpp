// The whole request road of the SHIORI library: a fresh ghost loaded from a
// small fixed ghost folder (logs off), one request of arbitrary bytes through
// the request export's road, and the unload.  The ghost's script and
// dictionary reach every handler: events with conditions, references and
// back references, inline events, GET Word and GET String, a save file, and
// events the script chooses.
//
// The road calls the very functions the exports call (run_ghost in ghost_support.h), on a ghost of
// its own for every input: the library's one ghost would carry the state of one input into the
// next.  The per-input limit on time is libFuzzer's -timeout (scripts/fuzz.sh).
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/ghost_support.h"

namespace {

const char kConfiguration[] =
    "dict : words.txt\n"
    "script : ghost.vtl\n"
    "randomseed : 7\n"
    "greeting_time : evening\n"
    "savemode : crypt\n";

const char kWords[] =
    "name : Vetrel\n"
    "drink : tea, coffee, \"co,coa\"\n"
    "nest : ${drink} and ${0}, ${name}${nest}\n"
    "vetrel event OnBoot : \\h\\s[0]Boot number ${System.Request.Reference0}.\\e\n"
    "vetrel event OnGreet reference0[morning] : Good morning! Some ${drink}? ${0}.\\e\n"
    "vetrel event OnGreet reference0[evening|night] reference1[!x] : ${drink} or ${drink}? "
    "${1}.\\e\n"
    "vetrel event OnGreet reference0[!morning & !(evening | night)] : Hello.\\e\n"
    "vetrel event OnTalk : $(vetrel_event OnGreet ${System.Request.Reference0}) "
    "$(chr 65)${System.Request.Event}\\e\n"
    "vetrel event OnNest : $(vetrel_event OnNest)${nest}\\e\n"
    "vetrel event GetString reference0[key] : a string\n"
    "vetrel event OnChosen : chosen ${System.Request.Reference0}\\e\n"
    "compatible.ms : ${name}\n";

const char kScript[] =
    "int boots;\n"
    "int n;\n"
    "char text[];\n"
    "if (strcmp(System.Request.Event, \"OnBoot\") == 0) {\n"
    "    load(\"save.txt\");\n"
    "    boots = boots + 1;\n"
    "    save(\"save.txt\");\n"
    "    strcpy(System.UserEvent, \"OnBoot\");\n"
    "    strcpy(System.UserReference0, itoa(boots));\n"
    "}\n"
    "if (strcmp(System.Request.Event, \"OnGreet\") == 0) {\n"
    "    if (strcmp(System.Request.Reference0, \"\") == 0) {\n"
    "        strcpy(System.UserEvent, \"OnGreet\");\n"
    "        strcpy(System.UserReference0, get_initfiledata(\"greeting_time\"));\n"
    "    }\n"
    "}\n"
    "if (strcmp(System.Request.Event, \"OnChoose\") == 0) {\n"
    "    n = atoi(System.Request.Reference0) * 3 + rand(5);\n"
    "    strcpy(text[0], System.Request.Reference1);\n"
    "    strcat(text[0], itoa(n));\n"
    "    strcpy(System.UserEvent, \"OnChosen\");\n"
    "    strcpy(System.UserReference0, text[0]);\n"
    "    if (entry_refer(\"drink\") == 1 && n > 2 || n < -4) {\n"
    "        strcpy(System.UserReference1, \"yes\");\n"
    "    } else {\n"
    "        strcpy(System.UserReference1, \"no\");\n"
    "    }\n"
    "}\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_stdout();
    // Written afresh for every input: the script's save file is part of it.
    fuzz::run_ghost({{"vetrel.ini", kConfiguration}, {"words.txt", kWords}, {"ghost.vtl", kScript}},
                    std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
