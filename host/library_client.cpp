#include "host/library_client.h"

namespace host {

LibraryClient::~LibraryClient() { close(); }

bool LibraryClient::open(const std::string& path) {
    return open_with(path, "load", "unload", "request");
}

bool LibraryClient::open_underscored(const std::string& path) {
    return open_with(path, "_load", "_unload", "_request");
}

bool LibraryClient::open_with(const std::string& path, const char* load_name,
                              const char* unload_name, const char* request_name) {
    close();
    library_ = platform::library_open(path);
    if (library_ == nullptr) {
        why_ = "cannot open " + path + ": " + platform::library_error();
        return false;
    }
    load_ = reinterpret_cast<load_fn>(platform::library_symbol(library_, load_name));
    unload_ = reinterpret_cast<unload_fn>(platform::library_symbol(library_, unload_name));
    request_ = reinterpret_cast<request_fn>(platform::library_symbol(library_, request_name));
    if (load_ == nullptr || unload_ == nullptr || request_ == nullptr) {
        why_ = path + " lacks an export";
        close();
        return false;
    }
    return true;
}

long LibraryClient::load(const std::string& text) {
    platform::memory_handle block = platform::make_block(text);
    return load_(block, static_cast<platform::boundary_length>(text.size()));
}

long LibraryClient::unload() { return unload_(); }

bool LibraryClient::request(const std::string& text, std::string* answer) {
    platform::memory_handle block = platform::make_block(text);
    platform::boundary_length length = static_cast<platform::boundary_length>(text.size());
    platform::memory_handle reply = request_(block, &length);
    if (reply == nullptr) return false;
    answer->assign(static_cast<const char*>(reply),
                   length > 0 ? static_cast<std::size_t>(length) : 0);
    platform::block_free(reply);
    return true;
}

void LibraryClient::close() {
    if (library_ != nullptr) platform::library_close(library_);
    library_ = nullptr;
    load_ = nullptr;
    unload_ = nullptr;
    request_ = nullptr;
}

}  // namespace host
