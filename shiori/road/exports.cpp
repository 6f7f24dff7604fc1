// The exports of the SHIORI library and the road of one host request.
#include <optional>
#include <string>

#include "kit/library_exports.h"
#include "shiori/road/ghost.h"
#include "shiori/road/request.h"
#include "shiori/road/shiori_load.h"

namespace {

// The library's one ghost.  It is built at the first call, not when the
// library is attached, and reads nothing until load.
std::optional<shiori::Ghost>& ghost_slot() {
    static std::optional<shiori::Ghost> slot;
    return slot;
}

shiori::Ghost& ghost() {
    std::optional<shiori::Ghost>& slot = ghost_slot();
    if (!slot) slot.emplace();
    return *slot;
}

}  // namespace

LIBRARY_EXPORT platform::boundary_length PLATFORM_CDECL load(platform::memory_handle block,
                                                            platform::boundary_length length) {
    return kit::guarded_step([&] { shiori::shiori_load(ghost(), platform::take_block(block, length)); });
}

LIBRARY_EXPORT platform::boundary_length PLATFORM_CDECL unload() {
    return kit::guarded_step([] { shiori::shiori_unload(ghost()); });
}

// The request block is freed before anything else happens; the answer goes
// back in a new block of exactly its length, without terminator.  A null
// block, a null length pointer or a negative length is an empty request.
LIBRARY_EXPORT platform::memory_handle PLATFORM_CDECL request(platform::memory_handle block,
                                                             platform::boundary_length* length) {
    return kit::guarded_request(block, length, kit::shiori_failure_answer,
                                [](std::string& text) { shiori::answer_request(ghost(), text); });
}
