// A ghost's configuration and dictionary files as the library reads them:
// the files of the input written into the ghost folder, a fresh ghost loaded
// from it, one request through the request export's road and the unload;
// then the dictionary-line, configuration-line and event-condition functions
// on every line of the input.
//
// Input: named files ("@@ vetrel.ini", "@@ dic/talk.txt", "@@ ghost.vtl",
// see fuzz_support.h), and before the first file the request text (a GET
// Sentence request of OnBoot when there is none).  A configuration file gets
// "randomseed : 1" at its end, so that a configuration without a seed of its
// own still makes the same choices every time.  Whatever files the
// configuration names, only the ghost folder is read or written and no
// plug-in is loaded (confined_files.cpp).
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/ghost_support.h"
#include "shiori/data/dic_data.h"
#include "shiori/data/dic_file.h"
#include "shiori/data/event_condition.h"
#include "shiori/data/ini_data.h"
#include "shiori/data/s20_data.h"

namespace {

using fuzz::require;

const char kDefaultRequest[] =
    "GET Sentence SHIORI/2.2\r\nEvent: OnBoot\r\nReference0: morning\r\n\r\n";

bool is_configuration(const std::string& name) {
    return name == "vetrel.ini" || name == "dezuva.ini";
}

// The line functions on every line of text, against the request's
// references.
void check_lines(std::string_view text, const shiori::s20_data& request) {
    shiori::dic_file reader;
    shiori::ini_data configuration;
    shiori::dic_data dictionary;
    const std::string reference = request.get_reference(0);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        reader.parse_ini_line(configuration, line);
        reader.parse_dict_line(dictionary, line);
        const int holds = shiori::check_event_condition(line, request);
        require(holds == 0 || holds == 1, "a condition is neither true nor false");
        std::string expression;
        shiori::match_reference_pattern(expression, line, reference);
        const int value = shiori::eval_condition(expression);
        require(value == 0 || value == 1, "an expression is neither true nor false");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_stdout();
    std::vector<fuzz::Section> sections =
        fuzz::split_sections(std::string_view(reinterpret_cast<const char*>(data), size));
    for (auto& [name, bytes] : sections) {
        if (is_configuration(name)) bytes += "\nrandomseed : 1\n";
    }
    const std::string request =
        sections.front().second.empty() ? std::string(kDefaultRequest) : sections.front().second;
    fuzz::run_ghost(sections, request);

    shiori::s20_data record;
    record.parse(request);
    for (const auto& section : sections) check_lines(section.second, record);
    return 0;
}
