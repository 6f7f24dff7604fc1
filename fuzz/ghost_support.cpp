/*
 * Runs one ghost through load, one request and unload over the given files, stopping the run if
 * loading fails or the answer lacks its SHIORI status line or closing Charset line.
 */
#include "fuzz/ghost_support.h"

#include "shiori/road/ghost.h"
#include "shiori/road/request.h"
#include "shiori/road/shiori_load.h"

namespace fuzz {

void run_ghost(const std::vector<Section>& files, const std::string& request) {
    const std::string& folder = private_folder();
    write_sections(folder, files);
    shiori::Ghost ghost;
    require(shiori::shiori_load(ghost, folder) == 1, "load failed");
    std::string text = request;
    shiori::answer_request(ghost, text);
    const std::string end = "Charset: Shift_JIS\r\n\r\n";
    require(text.compare(0, 7, "SHIORI/") == 0, "the answer has no SHIORI status line");
    // The size test comes first so the compare never starts before the answer's beginning.
    require(
        text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0,
        "the answer does not end as it should");
    shiori::shiori_unload(ghost);
}

}  // namespace fuzz
