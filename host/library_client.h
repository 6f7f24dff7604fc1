// The caller's side of the library boundary, as the desktop-character host
// (for a SHIORI library) or a SAORI host (for a plug-in) drives it: the
// library is opened by path, every text crosses in a new block of fixed
// memory with its length, and the answer block is read for exactly the length
// written back and then freed (kit::PluginLibrary).  On top of it the client
// says why a library did not open, for the host stand-in's users.
#ifndef VETREL_HOST_LIBRARY_CLIENT_H
#define VETREL_HOST_LIBRARY_CLIENT_H

#include <string>

#include "kit/plugin_library.h"

namespace host {

class LibraryClient {
  public:
    // Opens the library and finds its three exports; false when the library
    // does not open or an export is missing (why() tells).
    bool open(const std::string& path);
    // Finds the underscore names instead of the plain ones.
    bool open_underscored(const std::string& path);
    bool is_open() const { return library_.is_open(); }
    const std::string& why() const { return why_; }

    // Calls load with the text (the library's folder) and returns its result.
    long load(const std::string& text) { return library_.load(text); }
    // Calls unload and returns its result.
    long unload() { return library_.unload(); }
    // Sends one request; true with the answer's bytes in *answer, false (and
    // *answer empty) when the library returned a null block.
    bool request(const std::string& text, std::string* answer) {
        return library_.request(text, *answer);
    }

    // Closes the library (without calling unload); the destructor does too.
    void close() { library_.close(); }

  private:
    bool open_with(const std::string& path, kit::PluginLibrary::Names names);

    kit::PluginLibrary library_;
    std::string why_;
};

}  // namespace host

#endif  // VETREL_HOST_LIBRARY_CLIENT_H
