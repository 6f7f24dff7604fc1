// The library exports of a SAORI plug-in built on the frame.
#include "kit/library_exports.h"
#include "kit/plugin_frame.h"

LIBRARY_EXPORT platform::boundary_length PLATFORM_CDECL load(platform::memory_handle block,
                                                             platform::boundary_length length) {
    // The result is 1 whenever plugin_load returns, whatever value it gives; it is 0 only when
    // plugin_load raises an exception.
    return kit::guarded_step([&] { kit::plugin_load(platform::take_block(block, length)); });
}

LIBRARY_EXPORT platform::boundary_length PLATFORM_CDECL unload() {
    return kit::guarded_step([] { kit::plugin_unload(); });
}

LIBRARY_EXPORT platform::memory_handle PLATFORM_CDECL request(platform::memory_handle block,
                                                              platform::boundary_length* length) {
    // process_request rewrites the taken text in place into the answer. Any exception it raises
    // yields the SAORI 500 answer.
    return kit::guarded_request(block, length, kit::saori_failure_answer, kit::process_request);
}
