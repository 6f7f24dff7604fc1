// A library of the system's kind (a SHIORI library or a SAORI plug-in) as its
// caller drives it: opened by path, with its three exports load, unload and
// request found and typed, and every text passed across in a new block of
// fixed memory with its length.  The library frees the blocks it is given;
// the answer block of request is read for exactly the length written back and
// freed here.
//
// The library stays open until close(), another open() or the destructor
// closes it; none of them calls its unload, which is the caller's to call
// first.  A caller that must not close a library while it is itself being
// unloaded (the SAORI caller, whose plug-ins are released only through
// their unload) lets it go with leave_mapped() instead.
#ifndef VETREL_KIT_PLUGIN_LIBRARY_H
#define VETREL_KIT_PLUGIN_LIBRARY_H

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kit {

class PluginLibrary {
  public:
    // The names the exports are found under: load, unload and request, or
    // the same with a leading underscore.
    enum class Names { plain, underscored };
    enum class Opened { ok, no_library, no_export };

    PluginLibrary() = default;
    ~PluginLibrary() { close(); }
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Closes the library still open, then opens the one at path and finds
    // its three exports.  A library that lacks one is closed again
    // (no_export); no_library when it did not open
    // (platform::library_error() tells why).
    Opened open(const std::string& path, Names names = Names::plain);
    bool is_open() const { return library_ != nullptr; }

    // The library must be open for these three.
    // Calls load with text (a folder) and returns its result.
    platform::boundary_length load(std::string_view text);
    // Calls unload and returns its result.
    platform::boundary_length unload();
    // Sends text as a request: answer becomes the answer's bytes and the
    // result is true; when the library returned a null block, answer is
    // emptied and the result is false.  answer may be the string that text
    // views: the text is copied out before the answer is written.
    bool request(std::string_view text, std::string& answer);

    // Closes the library without calling its unload; false when the system
    // refused to close it.  True when none was open.
    bool close();
    // Forgets the library without closing it: it stays mapped until the
    // process ends.
    void leave_mapped();

  private:
    using load_fn = platform::boundary_length(PLATFORM_CDECL*)(platform::memory_handle,
                                                               platform::boundary_length);
    using unload_fn = platform::boundary_length(PLATFORM_CDECL*)();
    using request_fn = platform::memory_handle(PLATFORM_CDECL*)(platform::memory_handle,
                                                                platform::boundary_length*);

    platform::library_handle library_ = nullptr;
    load_fn load_ = nullptr;
    unload_fn unload_ = nullptr;
    request_fn request_ = nullptr;
};

}  // namespace kit

#endif  // VETREL_KIT_PLUGIN_LIBRARY_H
