// Sentence expansion over a fixed dictionary: references, back references,
// the request's System names, $(chr N) and inline events, which run through
// the request dispatcher as requests of their own.
//
// Input: the sentence, then optionally "@@ dic" with dictionary lines added
// to the fixed ones (entries that refer to themselves, events of their own)
// and "@@ request" with the request whose event and references the System
// names give (see fuzz_support.h).  The sentence is expanded to its end and
// again up to a closing '}', as a reference's name is.
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "shiori/data/dic_file.h"
#include "shiori/data/random.h"
#include "shiori/data/s20_data.h"
#include "shiori/road/expand.h"
#include "shiori/road/ghost.h"

namespace {

using fuzz::require;

const char* const kWords[] = {
    "name : Vetrel",
    "drink : tea, coffee, \"co,coa\"",
    "cup : ${drink} in a cup, ${0}${1}",
    "deep : ${deep}${deep}",
    "number : 0, 1, 2",
    "drink1 : water",
    "vetrel event OnGreet reference0[morning] : Good morning, ${drink}\\e",
    "vetrel event OnGreet reference0[!morning] : Hello ${System.Request.Reference1}\\e",
    "vetrel event OnInline : $(vetrel_event OnGreet ${System.Request.Reference0} x)\\e",
    "vetrel event OnSelf : $(vetrel_event OnSelf)$(vetrel_event OnSelf)\\e",
    "vetrel event OnChr : $(chr 65)$(chr ${number})\\e",
};

const char kDefaultRequest[] =
    "GET Sentence SHIORI/2.2\r\nEvent: OnTalk\r\nReference0: morning\r\nReference1: 1\r\n";

void add_lines(shiori::Ghost& ghost, std::string_view lines) {
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        ghost.base_directory.parse_dict_line(ghost.dictionary, std::string(lines.substr(0, end)));
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
}

// Expands the text up to closing; what is left of it must start there.
void expand(shiori::Ghost& ghost, const shiori::s20_data& request, const std::string& text,
            char closing) {
    shiori::s20_data source;
    source.set_buffer(text);
    shiori::s20_data output;
    shiori::expand_text(ghost, request, output, source, closing, 0);
    const std::string rest = source.get_buffer();
    require(rest.empty() || (closing != ' ' && rest.front() == closing),
            "the walk stopped before its end or not at its closing character");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_stdout();
    const auto sections =
        fuzz::split_sections(std::string_view(reinterpret_cast<const char*>(data), size));

    shiori::Ghost ghost;
    shiori::mt_seed(ghost.random_state, 1);
    for (const char* line : kWords) ghost.base_directory.parse_dict_line(ghost.dictionary, line);
    std::string request_text = kDefaultRequest;
    for (const auto& [name, bytes] : sections) {
        if (name == "dic") add_lines(ghost, bytes);
        if (name == "request") request_text = bytes;
    }
    shiori::s20_data request;
    request.parse(request_text);

    expand(ghost, request, sections.front().second, ' ');
    expand(ghost, request, sections.front().second, '}');
    return 0;
}
