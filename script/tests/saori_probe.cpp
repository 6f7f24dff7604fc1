// A SAORI plug-in for the caller's tests, built without the plug-in frame so
// that a test controls every byte it answers.  Its files live in the folder
// that load is given:
//   probe_log.txt         one line per call: "load [folder]", "request",
//                         "unload"
//   probe_request.txt     the last request, byte for byte
//   probe_answer.txt      the answer, byte for byte; without it the answer
//                         is a null block
//   probe_load_result.txt when present, its number is what load returns
// They are the test's files, read and written byte for byte in binary mode,
// which the platform's openers (text files of a ghost) do not give.
#include <cstdio>
#include <string>

#include "kit/library_exports.h"
#include "kit/number.h"

namespace {

std::string folder;

std::string read_all(const std::string& name) {
    std::string bytes;
    std::FILE* file = std::fopen(platform::native_path(folder + name).c_str(), "rb");
    if (file == nullptr) return bytes;
    char piece[4096];
    for (std::size_t n; (n = std::fread(piece, 1, sizeof piece, file)) > 0;) bytes.append(piece, n);
    std::fclose(file);
    return bytes;
}

bool exists(const std::string& name) { return platform::path_exists(folder + name); }

void write(const std::string& name, const std::string& bytes, const char* mode) {
    std::FILE* file = std::fopen(platform::native_path(folder + name).c_str(), mode);
    if (file == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace

LIBRARY_EXPORT platform::boundary_length PLATFORM_CDECL load(platform::memory_handle block,
                                                             platform::boundary_length length) {
    folder = platform::take_block(block, length);
    write("probe_log.txt", "load [" + folder + "]\n", "ab");
    if (exists("probe_load_result.txt")) return kit::to_long(read_all("probe_load_result.txt"));
    return 1;
}

LIBRARY_EXPORT platform::boundary_length PLATFORM_CDECL unload() {
    write("probe_log.txt", "unload\n", "ab");
    return 1;
}

LIBRARY_EXPORT platform::memory_handle PLATFORM_CDECL request(platform::memory_handle block,
                                                              platform::boundary_length* length) {
    const std::string text = platform::take_block(block, length != nullptr ? *length : 0);
    write("probe_log.txt", "request\n", "ab");
    write("probe_request.txt", text, "wb");
    if (!exists("probe_answer.txt")) return nullptr;
    const std::string answer = read_all("probe_answer.txt");
    if (length != nullptr) *length = static_cast<platform::boundary_length>(answer.size());
    return platform::make_block(answer);
}
