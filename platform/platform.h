// The thin layer between the system and the operating system.
//
// Everything the libraries and programs take from Windows or from the parts
// of the C runtime that differ between Windows and POSIX goes through here:
// memory blocks that cross a library boundary, dynamic libraries, stream
// sockets, the existence test of a path, text-mode file reading, sleeping and
// local time.  There is one POSIX and one Win32 implementation; nothing else
// in the tree includes <windows.h>, <dlfcn.h> or socket headers.
//
// Paths: on POSIX a '\' in a path acts as '/', so a ghost written for Windows
// names its files the same way everywhere.  Text files are read as the
// Windows runtime reads them in text mode: CR LF arrives as LF, a lone CR
// stays a CR.
#ifndef VETREL_PLATFORM_PLATFORM_H
#define VETREL_PLATFORM_PLATFORM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#ifdef _WIN32
#define PLATFORM_CDECL __cdecl
#else
#define PLATFORM_CDECL
#endif

namespace platform {

// ---- memory blocks at the library boundary --------------------------------

// A block of fixed memory as it crosses a library boundary: a pointer to its
// bytes.  On Windows it comes from GlobalAlloc(GMEM_FIXED), elsewhere from
// malloc.  Whoever receives a block frees it.
using memory_handle = void*;

// The length type of the exports: 32 bits (long on Windows, where long is
// 32 bits in both 32- and 64-bit builds).
#ifdef _WIN32
using boundary_length = long;
#else
using boundary_length = std::int32_t;
#endif

// Allocates n bytes of fixed memory; null when the allocation fails.  A
// request of 0 bytes still gives a block that can be freed.
memory_handle block_alloc(std::size_t n);
// Frees a block from block_alloc or from the other side of the boundary.
// Null is ignored.
void block_free(memory_handle block);

// Copies `length` bytes of a block received across the boundary into a
// string and frees the block.  A null block or a length below 1 gives the
// empty string; the block is freed in every case, also when the copy
// raises std::bad_alloc.
std::string take_block(memory_handle block, long length);
// Returns a new block holding exactly the bytes of `text` (no terminator),
// or null when the allocation failed.  Raises nothing.
memory_handle make_block(std::string_view text);

// ---- dynamic libraries ------------------------------------------------------

using library_handle = void*;

// Opens a shared library by path (LoadLibraryA; dlopen with RTLD_NOW |
// RTLD_LOCAL).  On POSIX '\' acts as '/', and a name ending in ".dll" that
// does not exist is looked for with ".so" in its place.  Null on failure.
// A path that exists but is not a regular file (a FIFO, a device, a folder)
// is not opened at all, as a FIFO would hold the load until a writer came; a
// symbolic link to a regular file is.
library_handle library_open(const std::string& path);
// The address of an exported function; null when it is missing.
void* library_symbol(library_handle library, const char* name);
// Closes a library from library_open; false when the system refused
// (FreeLibrary or dlclose failed).  Null is ignored and gives true.
bool library_close(library_handle library);
// The system's text for the last library_open failure (may be empty).
std::string library_error();

// ---- files -------------------------------------------------------------------

// The path as the operating system takes it: on POSIX every '\' becomes '/'.
std::string native_path(const std::string& path);
// True when the path names an existing file or folder.
bool path_exists(const std::string& path);

// The system opens a file for one of three things, each with its own
// function below: to read it, to append to it (a log), or to create it anew
// (a temporary file).  Each takes the path through native_path and gives a
// stream in text mode (on Windows the runtime writes every LF as CR LF and
// reads CR LF as LF; elsewhere read_text_piece and read_text_block do the
// reading's part), or null with errno telling why.
//
// Only a regular file opens: a folder, a device or a FIFO gives null without
// blocking and before any byte moves (EISDIR or EINVAL, or the system's own
// reason, such as ENXIO for a FIFO that nobody reads, or EACCES for a folder
// on Windows).

// Opens a file for reading.  A symbolic link to a regular file is followed:
// a ghost may link its dictionaries from elsewhere.
std::FILE* open_read(const std::string& path);
// Opens a file for appending, creating it when it is missing.  Never through
// a link at the name, which could point anywhere (a log line may carry
// request text): a link gives null (ELOOP; EINVAL on Windows, where a link is
// a reparse point, opened itself and refused).  Nor into a file that has
// another name besides this one (a hard link, which may stand outside the
// folder): null (EMLINK, "Too many links").
std::FILE* open_append(const std::string& path);
// Creates a new file for writing.  Null (EEXIST) when anything is at the
// name already, a link to nothing included: nothing that stood there is
// written.
std::FILE* create_new(const std::string& path);
// Removes a file, or a link or FIFO itself (never what a link points to);
// true on success.  A folder is not removed.
bool remove_file(const std::string& path);
// Puts the file `from` in the place of `to` in one step, replacing a file
// that is there (rename; MoveFileEx on Windows).  False when the system
// refused, with errno telling why; both files are then as they were.
bool replace_file(const std::string& from, const std::string& to);

// A temporary file written from the start (text mode on Windows) that tells
// whether every byte reached the system: each write and the close are
// checked, and the first failure is kept.  After a failure further writes do
// nothing.  The destructor closes a file still open, without a verdict.
//
// The file is made anew, never reused: whatever is at the name is removed
// first (a stale file, or a link or FIFO itself, never what a link points
// to) and a new regular file created exclusively, so that a ghost folder
// prepared by someone else can neither make the writer wait nor send its
// bytes elsewhere.  Its callers write temporary files only (the save file's
// new copy, the script's plain copy) and rename or delete them afterwards: a
// file that must keep its identity (its links, its owner) is not for it.
class FileWriter {
  public:
    FileWriter() = default;
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Removes what is at path and creates a new file there (through
    // native_path); false when either fails, with error() telling why (a
    // folder at the name stays and gives EISDIR; EACCES on Windows).
    bool open(const std::string& path);
    void write(std::string_view text);
    // Flushes and closes the file: true only when the open, every write and
    // the close succeeded.
    bool close();
    // The errno value of the first failure; 0 while there was none.
    int error() const { return error_; }

  private:
    void fail(int error);

    std::FILE* file_ = nullptr;
    int error_ = 0;
};

// Reads one piece of a text file as fgets does: at most size-1 bytes, up to
// and including an LF.  CR LF arrives as LF on every platform.  The piece is
// NUL-terminated; its length (which counts NUL bytes read from the file) is
// returned, 0 at the end of the file or on a read error.  size must be >= 2.
std::size_t read_text_piece(char* buffer, std::size_t size, std::FILE* file);
// Reads the next bytes of a text file as read_text_piece does, but over line
// ends: at most size bytes (no terminator), CR LF arriving as LF, a CR at
// the block's end taking its LF with it.  0 at the end of the file or on a
// read error.  size must be >= 1.
std::size_t read_text_block(char* buffer, std::size_t size, std::FILE* file);

// Makes standard output binary, so that every byte written goes out as it
// is (on Windows the runtime would write each LF as CR LF); nothing to do
// elsewhere.  For a program that prints protocol texts exactly as they came.
void binary_standard_output();

// ---- time ------------------------------------------------------------------

// A calendar time: seconds since 1970-01-01 00:00:00 UTC.  64 bits wide in
// every build, because a 32-bit Windows runtime's time_t ends in January 2038.
using calendar_time = std::int64_t;

// The system clock now.
calendar_time current_time();
// Local time of a calendar time; false when the runtime gives none (for an
// extreme value).
bool local_time(calendar_time when, std::tm* out);
// Pauses the calling thread for the given number of seconds.
void sleep_seconds(unsigned long seconds);

// ---- stream sockets --------------------------------------------------------

using socket_handle = std::intptr_t;
constexpr socket_handle invalid_socket = -1;

// Starts the socket layer (Windows Sockets 1.1; nothing on POSIX).  Every
// successful net_startup is paired with one net_cleanup.
bool net_startup();
void net_cleanup();

// Resolves a host name or dotted address to an IPv4 address in network byte
// order (gethostbyname).  False when the name does not resolve.
bool resolve_host(const std::string& host, std::uint32_t* address);
// A new stream socket of the Internet family.
socket_handle tcp_socket();
// Connects to address:port, waiting at most timeout_seconds.
bool tcp_connect(socket_handle socket, std::uint32_t address, std::uint16_t port,
                 int timeout_seconds);
// Sends up to `length` bytes once, waiting at most timeout_seconds for room
// to send any: the number sent (at least 1 when length is), -1 on an error,
// -2 on a timeout.  A peer that closed early gives an error, never a signal.
long tcp_send(socket_handle socket, const char* data, std::size_t length, int timeout_seconds);
// Receives up to `length` bytes, waiting at most timeout_seconds: the number
// received, 0 when the peer closed, -1 on an error, -2 on a timeout.
long tcp_recv(socket_handle socket, char* data, std::size_t length, int timeout_seconds);
// Shuts both directions down.
void tcp_shutdown(socket_handle socket);
void tcp_close(socket_handle socket);

// A listening socket on 127.0.0.1.  port 0 picks a free port; the port bound
// is stored in *bound_port.  invalid_socket when the port is taken.
socket_handle tcp_listen_loopback(std::uint16_t port, std::uint16_t* bound_port);
// Accepts one connection, waiting at most timeout_seconds.
socket_handle tcp_accept(socket_handle listener, int timeout_seconds);

}  // namespace platform

#endif  // VETREL_PLATFORM_PLATFORM_H
