// POSIX side of the platform layer.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform.h"

namespace platform {

memory_handle block_alloc(std::size_t n) { return std::malloc(n == 0 ? 1 : n); }

void block_free(memory_handle block) { std::free(block); }

std::string native_path(const std::string& path) {
    std::string native = path;
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

bool path_exists(const std::string& path) {
    struct stat info;
    return ::stat(native_path(path).c_str(), &info) == 0;
}

namespace {

// Opens a file only when it is a regular file.  A device such as /dev/zero
// never ends and a FIFO can wait forever for its other end, so the
// descriptor is opened without blocking and its kind tested before any byte
// moves; then it blocks again as a file does.  Close-on-exec: a program
// that the host starts later gets none of the library's files.
//
// A file that is written has one name only: another name (a hard link) may
// stand outside the folder, and what is written here would land there too.
std::FILE* open_regular(const std::string& path, int flags, const char* stream_mode) {
    const int fd = ::open(native_path(path).c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat info;
    int why = 0;
    if (::fstat(fd, &info) != 0) {
        why = errno;
    } else if (!S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    } else if ((flags & O_ACCMODE) != O_RDONLY && info.st_nlink > 1) {
        why = EMLINK;
    }
    if (why != 0) {
        ::close(fd);
        errno = why;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, stream_mode);
    if (file == nullptr) ::close(fd);
    return file;
}

// A file written is never reached through a symbolic link at its name.
constexpr int kWritten = O_WRONLY | O_NOFOLLOW | O_CREAT;

}  // namespace

std::FILE* open_read(const std::string& path) { return open_regular(path, O_RDONLY, "r"); }

std::FILE* open_append(const std::string& path) {
    return open_regular(path, kWritten | O_APPEND, "a");
}

std::FILE* create_new(const std::string& path) {
    return open_regular(path, kWritten | O_EXCL, "w");
}

// unlink, never remove(): a folder at the name is no stale file, and stays.
bool remove_file(const std::string& path) { return ::unlink(native_path(path).c_str()) == 0; }

bool replace_file(const std::string& from, const std::string& to) {
    return std::rename(native_path(from).c_str(), native_path(to).c_str()) == 0;
}

namespace {
std::string last_library_error;

bool ends_with_dll(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".dll";
}
}  // namespace

library_handle library_open(const std::string& path) {
    std::string native = native_path(path);
    if (!path_exists(native) && ends_with_dll(native)) {
        native = native.substr(0, native.size() - 4) + ".so";
    }
    // A name without a slash would make dlopen search the system folders;
    // a plug-in is always a file of the ghost, so name it as a path.
    if (native.find('/') == std::string::npos) native = "./" + native;
    // dlopen reads what it is given: a FIFO would hold the load until a
    // writer came, a device might never end.  A link to a regular file
    // still loads.
    struct stat info;
    if (::stat(native.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        last_library_error = native + ": " + std::strerror(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        return nullptr;
    }
    void* library = ::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        last_library_error = why != nullptr ? why : "";
    }
    return library;
}

void* library_symbol(library_handle library, const char* name) {
    if (library == nullptr) return nullptr;
    return ::dlsym(library, name);
}

bool library_close(library_handle library) { return library == nullptr || ::dlclose(library) == 0; }

std::string library_error() { return last_library_error; }

void binary_standard_output() {}

calendar_time current_time() { return std::time(nullptr); }

bool local_time(calendar_time when, std::tm* out) {
    if (when < std::numeric_limits<std::time_t>::min() ||
        when > std::numeric_limits<std::time_t>::max()) {
        return false;
    }
    const std::time_t moment = static_cast<std::time_t>(when);
    return ::localtime_r(&moment, out) != nullptr;
}

void sleep_seconds(unsigned long seconds) {
    // sleep() takes an unsigned int; a longer wait is slept in pieces.
    while (seconds > 0) {
        unsigned int piece = seconds > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(seconds);
        unsigned int left = ::sleep(piece);
        seconds -= piece - left;
        if (left == piece) break;  // nothing slept: do not spin
    }
}

}  // namespace platform
