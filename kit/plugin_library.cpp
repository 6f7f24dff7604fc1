/*
 * Drives a loaded library through its three exports. open resolves all three or none, so is_open
 * also means every export pointer is set. Texts go out in fresh blocks that the library frees;
 * answers are copied out and their blocks freed here. The caller calls load or unload itself, in
 * the order it needs.
 */
#include "kit/plugin_library.h"

namespace kit {

PluginLibrary::Opened PluginLibrary::open(const std::string& path, Names names) {
    // Opening again must not stack up a second mapping.
    close();
    library_ = platform::library_open(path);
    if (library_ == nullptr) return Opened::no_library;
    const bool plain = names == Names::plain;
    load_ = reinterpret_cast<load_fn>(platform::library_symbol(library_, plain ? "load" : "_load"));
    unload_ = reinterpret_cast<unload_fn>(
        platform::library_symbol(library_, plain ? "unload" : "_unload"));
    request_ = reinterpret_cast<request_fn>(
        platform::library_symbol(library_, plain ? "request" : "_request"));
    if (load_ == nullptr || unload_ == nullptr || request_ == nullptr) {
        // Closing also clears every pointer, so a half-found library is never left open.
        close();
        return Opened::no_export;
    }
    return Opened::ok;
}

platform::boundary_length PluginLibrary::load(std::string_view text) {
    // No free here: the library takes ownership of the block.
    platform::memory_handle block = platform::make_block(text);
    return load_(block, static_cast<platform::boundary_length>(text.size()));
}

platform::boundary_length PluginLibrary::unload() { return unload_(); }

bool PluginLibrary::request(std::string_view text, std::string& answer) {
    platform::memory_handle block = platform::make_block(text);
    platform::boundary_length length = static_cast<platform::boundary_length>(text.size());
    platform::memory_handle reply = request_(block, &length);
    // Cleared before the null check, so a false result always leaves answer empty. text was
    // already copied into the block, so writing answer is fine even when text views it.
    answer.clear();
    if (reply == nullptr) return false;
    // A zero-length answer skips the copy, but its block is still freed.
    if (length > 0)
        answer.assign(static_cast<const char*>(reply), static_cast<std::size_t>(length));
    platform::block_free(reply);
    return true;
}

bool PluginLibrary::close() {
    const bool closed = platform::library_close(library_);
    // The pointers are forgotten even when the system refused to close the library.
    leave_mapped();
    return closed;
}

void PluginLibrary::leave_mapped() {
    library_ = nullptr;
    load_ = nullptr;
    unload_ = nullptr;
    request_ = nullptr;
}

}  // namespace kit
