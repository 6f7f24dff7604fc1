// POSIX side of the platform layer.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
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

char* guarded_pages(std::size_t size, std::size_t* readable) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t pages = (size / page + 1) * page;
    void* region =
        ::mmap(nullptr, pages + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return nullptr;
    if (::mprotect(static_cast<char*>(region) + pages, page, PROT_NONE) != 0) {
        ::munmap(region, pages + page);
        return nullptr;
    }
    *readable = pages;
    return static_cast<char*>(region);
}

void free_guarded_pages(char* pages, std::size_t readable) {
    if (pages != nullptr)
        ::munmap(pages, readable + static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));
}

std::string program_path() {
    char own[4096];
    const ssize_t n = ::readlink("/proc/self/exe", own, sizeof own);
    return n > 0 && static_cast<std::size_t>(n) < sizeof own ? std::string(own, n) : std::string();
}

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

// Whether a file may be reached through a symbolic link at its name or be
// one that has other names (hard links).  A file written, or read from a
// folder that a name must not leave, is reached by its own name only: a
// link, or another name of the file, may stand anywhere, and what is
// written here would land there, what is read would come from there.
enum class Links { followed, refused };

// Opens a file (path relative to the folder `at`) only when it is a regular
// file.  A device such as /dev/zero never ends and a FIFO can wait forever
// for its other end, so the descriptor is opened without blocking and its
// kind tested before any byte moves; then it blocks again as a file does.
// Close-on-exec: a program that the host starts later gets none of the
// library's files.
std::FILE* open_regular(int at, const std::string& path, int flags, Links links,
                        const char* stream_mode) {
    if (links == Links::refused) flags |= O_NOFOLLOW;
    const int fd = ::openat(at, path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat info;
    int why = 0;
    if (::fstat(fd, &info) != 0) {
        why = errno;
    } else if (!S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    } else if (links == Links::refused && info.st_nlink > 1) {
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

constexpr int kNewFile = O_WRONLY | O_CREAT | O_EXCL;

// A folder is opened to reach what is in it, not to read it: O_PATH where
// the system has it, which needs no right to list the folder.
#ifdef O_PATH
constexpr int kFolderAccess = O_PATH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

}  // namespace

std::FILE* open_read(const std::string& path) {
    return open_regular(AT_FDCWD, native_path(path), O_RDONLY, Links::followed, "r");
}

std::FILE* open_append(const std::string& path) {
    return open_regular(AT_FDCWD, native_path(path), O_WRONLY | O_CREAT | O_APPEND, Links::refused,
                        "a");
}

std::FILE* create_new(const std::string& path) {
    return open_regular(AT_FDCWD, native_path(path), kNewFile, Links::refused, "w");
}

ConfinedFile::Reach ConfinedFile::open_folders(const std::string& folder,
                                               const std::vector<std::string>& parts) {
    int fd = ::open(folder.empty() ? "." : native_path(folder).c_str(),
                    kFolderAccess | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Reach::failed;
    for (const std::string& part : parts) {
        const int next =
            ::openat(fd, part.c_str(), kFolderAccess | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int why = errno;
            struct stat info;
            const bool link = ::fstatat(fd, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                              S_ISLNK(info.st_mode);
            ::close(fd);
            errno = why;
            return link ? Reach::outside : Reach::failed;
        }
        ::close(fd);
        fd = next;
    }
    folder_ = fd;
    return Reach::inside;
}

void ConfinedFile::let_go() {
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
}

std::FILE* ConfinedFile::open_read() const {
    return open_regular(folder_, leaf_, O_RDONLY, Links::refused, "r");
}

std::FILE* ConfinedFile::create_new(const std::string& leaf) const {
    return open_regular(folder_, leaf, kNewFile, Links::refused, "w");
}

bool ConfinedFile::rename(const std::string& from_leaf, const std::string& to_leaf) const {
    return ::renameat(folder_, from_leaf.c_str(), folder_, to_leaf.c_str()) == 0;
}

unsigned long FileWriter::process_id() { return static_cast<unsigned long>(::getpid()); }

bool ConfinedFile::remove(const std::string& leaf) const {
    return ::unlinkat(folder_, leaf.c_str(), 0) == 0;
}

// unlink, never remove(): a folder at the name is no stale file, and stays.
bool remove_file(const std::string& path) { return ::unlink(native_path(path).c_str()) == 0; }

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
