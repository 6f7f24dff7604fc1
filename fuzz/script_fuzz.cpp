// The script compiler and machine: a script of arbitrary text compiled (and
// its code listing dumped) at the load of a fresh ghost, run for the load's
// own request, for one request and at the unload.  The script's save, load
// and get_initfiledata work in the ghost folder: what it saves and loads
// stays there (confined_files.cpp), and the configuration it reads is fixed.
//
// Input: the script, then optionally named files for it to load ("@@
// save.txt", see fuzz_support.h).  An input of odd length runs with the
// script log on (level 2) and a scrambled save file, one of even length
// with the log off and a plain save file.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/ghost_support.h"

namespace {

const char kConfiguration[] =
    "dict : words.txt\n"
    "script : fuzz.vtl\n"
    "randomseed : 3\n"
    "greeting_time : evening\n"
    "count : 12\n";

const char kLoggedConfiguration[] =
    "savemode : crypt\n"
    "script_log : on\n"
    "script_logmode : DYNAMIC\n"
    "script_loglv : 2\n";

const char kWords[] =
    "drink : tea, coffee\n"
    "vetrel event OnFuzz : ${System.Request.Reference0} ${drink}\\e\n"
    "vetrel event OnChosen : ${System.Request.Reference0}/${System.Request.Reference1}\\e\n";

const char kRequest[] =
    "GET Sentence SHIORI/2.2\r\nEvent: OnFuzz\r\nReference0: 10\r\nReference1: text\r\n"
    "Reference2: -2147483648\r\n\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_stdout();
    std::vector<fuzz::Section> sections =
        fuzz::split_sections(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string configuration = kConfiguration;
    if (size % 2 == 1) configuration += kLoggedConfiguration;
    // The script and the fixed files take the place of input files of the
    // same names.
    sections.front().first = "fuzz.vtl";
    sections.emplace_back("vetrel.ini", configuration);
    sections.emplace_back("words.txt", kWords);
    fuzz::run_ghost(sections, kRequest);
    return 0;
}
