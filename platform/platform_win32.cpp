// Win32 side of the platform layer: GlobalAlloc memory, LoadLibraryA
// and the runtime's text mode.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "platform.h"

namespace platform {

memory_handle block_alloc(std::size_t n) { return ::GlobalAlloc(GMEM_FIXED, n == 0 ? 1 : n); }

void block_free(memory_handle block) {
    if (block != nullptr) ::GlobalFree(static_cast<HGLOBAL>(block));
}

char* guarded_pages(std::size_t size, std::size_t* readable) {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    const std::size_t page = info.dwPageSize;
    const std::size_t pages = (size / page + 1) * page;
    void* region = ::VirtualAlloc(nullptr, pages + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (region == nullptr) return nullptr;
    DWORD was = 0;
    if (::VirtualProtect(static_cast<char*>(region) + pages, page, PAGE_NOACCESS, &was) == 0) {
        ::VirtualFree(region, 0, MEM_RELEASE);
        return nullptr;
    }
    *readable = pages;
    return static_cast<char*>(region);
}

void free_guarded_pages(char* pages, std::size_t) {
    if (pages != nullptr) ::VirtualFree(pages, 0, MEM_RELEASE);
}

std::string program_path() {
    char own[MAX_PATH];
    const DWORD n = ::GetModuleFileNameA(nullptr, own, sizeof own);
    return n > 0 && n < sizeof own ? std::string(own, n) : std::string();
}

std::string native_path(const std::string& path) { return path; }

bool path_exists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// The runtime's errno for a system error code: callers read errno for a
// reason, and the system calls set only their own code.
int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        default:
            return EIO;
    }
}

// True when a handle opened at a name itself (FILE_FLAG_OPEN_REPARSE_POINT)
// found a link there: a symbolic link or a junction.  A file system that does
// not tell the reparse tag still tells the attributes; a reparse point of no
// known kind counts as a link.
bool is_link(HANDLE handle, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
    FILE_ATTRIBUTE_TAG_INFO info;
    if (::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info) == 0)
        return true;
    return info.ReparseTag == IO_REPARSE_TAG_SYMLINK ||
           info.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
}

// Why a handle opened at a file's name is no file to write: a device name
// (CON, COM1, NUL) or a pipe may never take the bytes or never end, a link
// (opened itself) could point anywhere, and a file with another name (a hard
// link) may stand outside the folder, where what is written here would land
// too.  0 for a regular file on a disk; -1 for a reparse point of another
// kind (a file a cloud service keeps, say), which must be opened as itself.
int refusal_of(HANDLE handle) {
    if (::GetFileType(handle) != FILE_TYPE_DISK) return EINVAL;
    BY_HANDLE_FILE_INFORMATION basic;
    if (::GetFileInformationByHandle(handle, &basic) == 0) return errno_of(::GetLastError());
    if ((basic.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EINVAL;
    if (basic.nNumberOfLinks > 1) return EMLINK;
    if ((basic.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return 0;
    return is_link(handle, basic.dwFileAttributes) ? EINVAL : -1;
}

// The final path of what a handle holds, every link on its way resolved, in
// the form "\\?\C:\folder\name"; empty when the file system does not tell
// it.  In UTF-16: in the ANSI form a '\' byte may be the second byte of a
// double-byte character.
std::wstring final_path(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            ::GetFinalPathNameByHandleW(handle, &path[0], static_cast<DWORD>(path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return std::wstring();
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n);  // too short: n counts the terminator
    }
}

// The final path of a folder named by its path, reached through whatever
// links are on its way: the folder is the caller's.  Empty when it does not
// open or the file system tells no final path.
std::wstring folder_final_path(const std::string& folder) {
    const HANDLE handle =
        ::CreateFileA(folder.empty() ? "." : folder.c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::wstring();
    std::wstring path = final_path(handle);
    ::CloseHandle(handle);
    return path;
}

// The final path of the folder that a path's text names its file in, as the
// system reads the text (GetFullPathNameA knows the double-byte characters of
// the code page); empty when the path names no file or the folder tells no
// final path.
std::wstring final_path_of_folder_of(const std::string& path) {
    std::string full(MAX_PATH, '\0');
    char* leaf = nullptr;
    for (;;) {
        const DWORD n =
            ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), &full[0], &leaf);
        if (n == 0) return std::wstring();
        if (n < full.size()) break;
        full.resize(n);
    }
    if (leaf == nullptr) return std::wstring();
    return folder_final_path(full.substr(0, static_cast<std::size_t>(leaf - full.data())));
}

// False when what a handle holds stands elsewhere than right inside the
// folder whose final path is given: its own final path must be the folder's,
// a separator and a last part.  The last part itself is not compared, as the
// name it was opened by may be a short 8.3 name or differ in case.  Under
// Wine a Unix symbolic link is no reparse point: it is followed even by a
// handle opened at the name itself, and only the final path shows where it
// led.  Where the file system tells no final path, of the folder or of the
// handle, nothing is refused here, as before this test.
bool stands_in(HANDLE opened, const std::wstring& folder) {
    if (folder.empty()) return true;
    const std::wstring path = final_path(opened);
    if (path.empty()) return true;
    // A drive's root ends with its separator already.
    const bool ends_with_separator = folder.back() == L'\\';
    const std::size_t leaf = ends_with_separator ? folder.size() : folder.size() + 1;
    return path.size() > leaf && path.compare(0, folder.size(), folder) == 0 &&
           (ends_with_separator || path[folder.size()] == L'\\') &&
           path.find(L'\\', leaf) == std::wstring::npos;
}

// Hands a handle of the system to the runtime as a text-mode stream.  The
// handle was made without inheritable security attributes and the runtime is
// told the same (_O_NOINHERIT): a program that the host starts later gets
// none of the library's files, neither the handle nor the runtime's note of
// it.  The runtime's own fopen makes inheritable handles.  The handle is
// closed when no stream comes of it.
std::FILE* to_stream(HANDLE handle, int runtime_flags, const char* stream_mode) {
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle),
                                     runtime_flags | _O_TEXT | _O_NOINHERIT);
    if (fd < 0) {
        ::CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, stream_mode);
    if (file == nullptr) ::_close(fd);  // closes the handle as well
    return file;
}

// Opens a file through the system by its own name only and hands it to the
// runtime: a link at the name is opened itself, not followed, and refused,
// and so is a file with another name, and a file that stands elsewhere than
// in the folder of the given final path (a link that Wine followed; not
// tested when that is empty).  The runtime's fopen has neither this test nor
// the exclusive create.
std::FILE* open_by_own_name(const std::string& path, const std::wstring& folder, DWORD access,
                            DWORD disposition, int runtime_flags, const char* stream_mode) {
    const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE handle = ::CreateFileA(path.c_str(), access, sharing, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errno_of(::GetLastError());
        return nullptr;
    }
    int why = refusal_of(handle);
    if (why == -1) {
        // No link: the file is opened as the system gives it (still a
        // reparse point, which its owner's driver serves), and its kind
        // tested once more.
        ::CloseHandle(handle);
        handle = ::CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            errno = errno_of(::GetLastError());
            return nullptr;
        }
        why = refusal_of(handle);
        if (why == -1) why = 0;
    }
    if (why == 0 && !stands_in(handle, folder)) why = EINVAL;
    if (why != 0) {
        ::CloseHandle(handle);
        errno = why;
        return nullptr;
    }
    return to_stream(handle, runtime_flags, stream_mode);
}

}  // namespace

std::FILE* open_read(const std::string& path) {
    // Shared as the runtime's fopen shares a file it reads.
    const HANDLE handle =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errno_of(::GetLastError());
        return nullptr;
    }
    // A device name (CON, COM1, a pipe) opens something that may never end
    // or never answer: only a file on a disk is read.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        errno = EINVAL;
        return nullptr;
    }
    return to_stream(handle, _O_RDONLY, "rt");
}

// The folder of a log or a temporary file is the caller's, and may be
// reached through links: only the file must stand in it.
std::FILE* open_append(const std::string& path) {
    return open_by_own_name(path, final_path_of_folder_of(path), GENERIC_WRITE, OPEN_ALWAYS,
                            _O_APPEND, "at");
}

std::FILE* create_new(const std::string& path) {
    return open_by_own_name(path, final_path_of_folder_of(path), GENERIC_WRITE, CREATE_NEW, 0,
                            "wt");
}

bool remove_file(const std::string& path) { return std::remove(path.c_str()) == 0; }

ConfinedFile::Reach ConfinedFile::open_folders(const std::string& folder,
                                               const std::vector<std::string>& parts) {
    std::string path = folder;
    // Each part must stand in the folder before it; the first in the folder
    // given, which may be reached through links.
    std::wstring parent = folder_final_path(folder);
    for (const std::string& part : parts) {
        path += part;
        // Opened itself, a link is seen as one; held without FILE_SHARE_DELETE
        // (and with an access that takes part in sharing), the folder can be
        // neither renamed nor removed until let_go.
        const HANDLE handle = ::CreateFileA(
            path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            errno = errno_of(::GetLastError());
            return Reach::failed;
        }
        held_.push_back(handle);
        BY_HANDLE_FILE_INFORMATION basic;
        if (::GetFileInformationByHandle(handle, &basic) == 0) {
            errno = errno_of(::GetLastError());
            return Reach::failed;
        }
        if (is_link(handle, basic.dwFileAttributes) || !stands_in(handle, parent))
            return Reach::outside;
        if ((basic.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            errno = ENOTDIR;
            return Reach::failed;
        }
        parent = final_path(handle);
        path += '\\';
    }
    folder_path_ = path;
    folder_final_path_ = parent;
    return Reach::inside;
}

void ConfinedFile::let_go() {
    for (void* handle : held_) ::CloseHandle(handle);
    held_.clear();
    folder_path_.clear();
    folder_final_path_.clear();
}

std::FILE* ConfinedFile::open_read() const {
    return open_by_own_name(folder_path_ + leaf_, folder_final_path_, GENERIC_READ, OPEN_EXISTING,
                            _O_RDONLY, "rt");
}

std::FILE* ConfinedFile::create_new(const std::string& leaf) const {
    return open_by_own_name(folder_path_ + leaf, folder_final_path_, GENERIC_WRITE, CREATE_NEW, 0,
                            "wt");
}

bool ConfinedFile::rename(const std::string& from_leaf, const std::string& to_leaf) const {
    // Windows refuses to put a file in the place of one that anybody holds
    // open at that moment: a reader, a virus scanner, or the rename of another
    // host's save (Wine's MoveFileEx opens the file it replaces to look at
    // it).  Such a hold is short, so the rename is tried again after growing
    // pauses, 127 ms in all at the most, before the save fails.
    const std::string from = folder_path_ + from_leaf;
    const std::string to = folder_path_ + to_leaf;
    for (DWORD pause = 1;; pause *= 2) {
        if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return true;
        const DWORD error = ::GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || pause > 64) {
            errno = errno_of(error);
            return false;
        }
        ::Sleep(pause);
    }
}

unsigned long FileWriter::process_id() { return ::GetCurrentProcessId(); }

bool ConfinedFile::remove(const std::string& leaf) const {
    if (::DeleteFileA((folder_path_ + leaf).c_str()) != 0) return true;
    errno = errno_of(::GetLastError());
    return false;
}

namespace {
DWORD last_library_error = 0;
}

library_handle library_open(const std::string& path) {
    // A device or a pipe at the plug-in's name is not loaded: the loader
    // would read it, and it may never end.  Opened without any access, the
    // name is only looked at; a name that does not open is left to the
    // loader, which tells why.
    const HANDLE look =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (look != INVALID_HANDLE_VALUE) {
        const DWORD type = ::GetFileType(look);
        ::CloseHandle(look);
        if (type != FILE_TYPE_DISK) {
            last_library_error = ERROR_BAD_EXE_FORMAT;
            return nullptr;
        }
    }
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
