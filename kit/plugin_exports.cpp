// The library exports of a SAORI plug-in built on the frame.
#include "kit/library_exports.h"
#include "kit/plugin_frame.h"

LIBRARY_EXPORT platform::boundary_length PLATFORM_CDECL load(platform::memory_handle block,
                                                            platform::boundary_length length) {
    std::string text = platform::take_block(block, length);
    kit::plugin_load(text);
    return 1;
}

LIBRARY_EXPORT platform::boundary_length PLATFORM_CDECL unload() {
    kit::plugin_unload();
    return 1;
}

LIBRARY_EXPORT platform::memory_handle PLATFORM_CDECL request(platform::memory_handle block,
                                                             platform::boundary_length* length) {
    std::string text = kit::take_request(block, length);
    kit::process_request(text);
    return kit::give_answer(text, length);
}
