/*
 * Opens a library through kit::PluginLibrary under either export naming, and on failure keeps in
 * why_ a message with the path and the reason.
 */
#include "host/library_client.h"

namespace host {

bool LibraryClient::open(const std::string& path) {
    return open_with(path, kit::PluginLibrary::Names::plain);
}

bool LibraryClient::open_underscored(const std::string& path) {
    return open_with(path, kit::PluginLibrary::Names::underscored);
}

bool LibraryClient::open_with(const std::string& path, kit::PluginLibrary::Names names) {
    switch (library_.open(path, names)) {
        case kit::PluginLibrary::Opened::ok:
            return true;
        case kit::PluginLibrary::Opened::no_library:
            why_ = "cannot open " + path + ": " + platform::library_error();
            return false;
        case kit::PluginLibrary::Opened::no_export:
            why_ = path + " lacks an export";
            return false;
    }
    // Reached when open gives none of the handled results; the client then reports failure without
    // setting why_.
    return false;
}

}  // namespace host
