// Win32 side of the platform layer: GlobalAlloc memory, LoadLibraryA
// and the runtime's text mode.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform.h"

namespace platform {

memory_handle block_alloc(std::size_t n) { return ::GlobalAlloc(GMEM_FIXED, n == 0 ? 1 : n); }

void block_free(memory_handle block) {
    if (block != nullptr) ::GlobalFree(static_cast<HGLOBAL>(block));
}

std::string native_path(const std::string& path) { return path; }

bool path_exists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::FILE* open_file(const std::string& path, const char* mode) {
    std::FILE* file = std::fopen(path.c_str(), mode);
    // A device name (CON, COM1, a pipe) opens something that may never end
    // or never answer: only a file on a disk is read.
    if (file != nullptr && mode[0] == 'r' &&
        ::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)))) !=
            FILE_TYPE_DISK) {
        std::fclose(file);
        errno = EINVAL;
        return nullptr;
    }
    return file;
}

bool remove_file(const std::string& path) { return std::remove(path.c_str()) == 0; }

bool replace_file(const std::string& from, const std::string& to) {
    if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return true;
    // The runtime's errno is what callers read for a reason; MoveFileEx sets
    // only the system's own error code.
    switch (::GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            errno = ENOENT;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            errno = ENOSPC;
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            errno = EACCES;
            break;
        default:
            errno = EIO;
    }
    return false;
}

namespace {
DWORD last_library_error = 0;
}

library_handle library_open(const std::string& path) {
    HMODULE library = ::LoadLibraryA(path.c_str());
    if (library == nullptr) last_library_error = ::GetLastError();
    return reinterpret_cast<library_handle>(library);
}

void* library_symbol(library_handle library, const char* name) {
    if (library == nullptr) return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

bool library_close(library_handle library) {
    return library == nullptr || ::FreeLibrary(static_cast<HMODULE>(library)) != 0;
}

std::string library_error() {
    return last_library_error == 0 ? std::string() : "error " + std::to_string(last_library_error);
}

void binary_standard_output() {
    std::fflush(stdout);
    ::_setmode(::_fileno(stdout), _O_BINARY);
}

// The runtime's 64-bit time functions: in a 32-bit build its time() and
// localtime() take a 32-bit time_t, which ends in January 2038.
calendar_time current_time() { return ::_time64(nullptr); }

bool local_time(calendar_time when, std::tm* out) {
    // The runtime's localtime keeps its result per thread; copy it out.
    const __time64_t moment = when;
    std::tm* result = ::_localtime64(&moment);
    if (result == nullptr) return false;
    *out = *result;
    return true;
}

void sleep_seconds(unsigned long seconds) {
    // Sleep takes milliseconds in a DWORD; a long wait is slept in pieces.
    const unsigned long piece = 1000000UL;
    while (seconds > 0) {
        unsigned long now = seconds > piece ? piece : seconds;
        ::Sleep(static_cast<DWORD>(now * 1000UL));
        seconds -= now;
    }
}

}  // namespace platform
