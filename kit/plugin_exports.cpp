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
    std::string text = platform::take_block(block, length != nullptr ? *length : 0);
    kit::process_request(text);
    if (length != nullptr) *length = static_cast<platform::boundary_length>(text.size());
    return platform::make_block(text);
}
