#include "fuzz/ghost_support.h"

#include "fuzz/fuzz_support.h"
#include "shiori/road/request.h"
#include "shiori/road/shiori_load.h"

namespace fuzz {

void load_ghost(shiori::Ghost& ghost, const std::string& folder) {
    require(shiori::shiori_load(ghost, folder) == 1, "load failed");
}

void answer(shiori::Ghost& ghost, std::string request) {
    shiori::answer_request(ghost, request);
    const std::string end = "Charset: Shift_JIS\r\n\r\n";
    require(request.compare(0, 7, "SHIORI/") == 0, "the answer has no SHIORI status line");
    require(request.size() >= end.size() &&
                request.compare(request.size() - end.size(), end.size(), end) == 0,
            "the answer does not end as it should");
}

}  // namespace fuzz
