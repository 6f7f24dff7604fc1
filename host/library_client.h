// The caller's side of the library boundary, as the desktop-character host
// (for a SHIORI library) or a SAORI host (for a plug-in) drives it: the
// library is opened by path, every text crosses in a new block of fixed
// memory with its length, and the answer block is read for exactly the length
// written back and then freed.
#ifndef VETREL_HOST_LIBRARY_CLIENT_H
#define VETREL_HOST_LIBRARY_CLIENT_H

#include <string>

#include "platform/platform.h"

namespace host {

class LibraryClient {
  public:
    LibraryClient() = default;
    ~LibraryClient();
    LibraryClient(const LibraryClient&) = delete;
    LibraryClient& operator=(const LibraryClient&) = delete;

    // Opens the library and finds its three exports; false when the library
    // does not open or an export is missing (why() tells).
    bool open(const std::string& path);
    // Finds the underscore names instead of the plain ones.
    bool open_underscored(const std::string& path);
    bool is_open() const { return library_ != nullptr; }
    const std::string& why() const { return why_; }

    // Calls load with the text (the library's folder) and returns its result.
    long load(const std::string& text);
    // Calls unload and returns its result.
    long unload();
    // Sends one request; true with the answer's bytes in *answer, false when
    // the library returned a null block.
    bool request(const std::string& text, std::string* answer);

    // Closes the library (without calling unload).
    void close();

  private:
    bool open_with(const std::string& path, const char* load_name, const char* unload_name,
                   const char* request_name);

    using load_fn = platform::boundary_length(PLATFORM_CDECL*)(platform::memory_handle,
                                                               platform::boundary_length);
    using unload_fn = platform::boundary_length(PLATFORM_CDECL*)();
    using request_fn = platform::memory_handle(PLATFORM_CDECL*)(platform::memory_handle,
                                                                platform::boundary_length*);

    platform::library_handle library_ = nullptr;
    load_fn load_ = nullptr;
    unload_fn unload_ = nullptr;
    request_fn request_ = nullptr;
    std::string why_;
};

}  // namespace host

#endif  // VETREL_HOST_LIBRARY_CLIENT_H
