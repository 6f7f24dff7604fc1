// The exports of the SHIORI library: the one ghost of the library and the
// three entries that drive it.
#include <optional>
#include <string>

#include "kit/library_exports.h"
#include "shiori/road/ghost.h"
#include "shiori/road/request.h"
#include "shiori/road/shiori_load.h"

namespace {

// The library's one ghost.  Every load builds it afresh, so that a load in a
// long-running host gives what the first load in a new process gives.
// Unload ends its script engine and closes its log but keeps its contents:
// requests after unload are answered by the ghost that was loaded, until
// the next load releases it or the library is detached.  Before the first
// load, requests are answered by an empty ghost, built at the first call
// that needs it (not when the library is attached), which reads nothing.
std::optional<shiori::Ghost>& ghost_slot() {
    static std::optional<shiori::Ghost> slot;
    return slot;
}

shiori::Ghost& ghost() {
    std::optional<shiori::Ghost>& slot = ghost_slot();
    if (!slot) slot.emplace();
    return *slot;
}

// Drops the ghost of an earlier load.  Its plug-ins are released here (a
// ghost's requests after its unload may have loaded some again): the
// destructors leave them mapped, because they also run while the library is
// being detached, when no library may be unloaded.
void release_ghost() {
    std::optional<shiori::Ghost>& slot = ghost_slot();
    if (!slot) return;
    slot->script.vetrel_script_end();
    slot.reset();
}

// One call of an export.  A call that comes while another is running on the
// host's thread can come only from a ghost that names this very library as
// a plug-in of its own (a SHIORI library usually sits in its ghost's
// folder): the plug-in caller would load it, and its load would release the
// ghost whose load or request is running under it.  Such a call does
// nothing: load and unload answer 0, which the plug-in caller counts as a
// plug-in that did not load, and request its failure answer.
class ExportCall {
  public:
    ExportCall() : outermost_(!running()) { running() = true; }
    ~ExportCall() {
        if (outermost_) running() = false;
    }
    ExportCall(const ExportCall&) = delete;
    ExportCall& operator=(const ExportCall&) = delete;

    bool reentered() const { return !outermost_; }

  private:
    static bool& running() {
        static bool flag = false;
        return flag;
    }

    bool outermost_;
};

}  // namespace

LIBRARY_EXPORT platform::boundary_length PLATFORM_CDECL load(platform::memory_handle block,
                                                             platform::boundary_length length) {
    const ExportCall call;
    if (call.reentered()) {
        platform::block_free(block);
        return 0;
    }
    return kit::guarded_step([&] {
        std::string directory = platform::take_block(block, length);
        release_ghost();
        shiori::shiori_load(ghost(), std::move(directory));
    });
}

LIBRARY_EXPORT platform::boundary_length PLATFORM_CDECL unload() {
    const ExportCall call;
    if (call.reentered()) return 0;
    return kit::guarded_step([] { shiori::shiori_unload(ghost()); });
}

// The request block is freed before anything else happens; the answer goes
// back in a new block of exactly its length, without terminator.  A null
// block, a null length pointer or a negative length is an empty request.
LIBRARY_EXPORT platform::memory_handle PLATFORM_CDECL request(platform::memory_handle block,
                                                              platform::boundary_length* length) {
    const ExportCall call;
    if (call.reentered()) {
        platform::block_free(block);
        return kit::give_answer(kit::shiori_failure_answer, length);
    }
    return kit::guarded_request(block, length, kit::shiori_failure_answer,
                                [](std::string& text) { shiori::answer_request(ghost(), text); });
}
