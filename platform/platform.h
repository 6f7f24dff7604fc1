// The thin layer between the system and the operating system.
//
// Everything the libraries and programs take from Windows or from the parts
// of the C runtime that differ between Windows and POSIX goes through here:
// memory blocks that cross a library boundary, dynamic libraries, stream
// sockets, the existence test of a path, text files (read, appended to,
// created, and reached inside a folder without a link), sleeping and local
// time; and, for the test suites, memory pages that end at an unreadable one.
// There is one POSIX and one Win32 implementation; nothing else in the tree
// includes <windows.h>, <dlfcn.h> or socket headers.
//
// No file or socket opened here goes to a program that the host starts
// after loading a library: each is close-on-exec on POSIX; on Windows its
// handle is not inheritable, and the runtime is told so of a file.
//
// Paths: on POSIX a '\' in a path acts as '/', so a ghost written for Windows
// names its files the same way everywhere.  Text files are read as the
// Windows runtime reads them in text mode: CR LF arrives as LF, a lone CR
// stays a CR.
#ifndef VETREL_PLATFORM_PLATFORM_H
#define VETREL_PLATFORM_PLATFORM_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// ---- memory pages ------------------------------------------------------------

// Readable and writable pages of at least size bytes, followed at once by a
// page that no access may touch, so that reading one byte past the readable
// pages stops the program.  For the test suites' buffers that must end
// exactly where a text ends.  *readable gets the size of the readable pages
// (size rounded up to whole pages, at least one); null when the system
// refuses.
char* guarded_pages(std::size_t size, std::size_t* readable);
// Gives back the pages of guarded_pages, readable being what it reported.
void free_guarded_pages(char* pages, std::size_t readable);

// ---- the running program ---------------------------------------------------

// The path of the running program's file, for the test suites' fixtures that
// lie beside it; empty when the system does not tell it.
std::string program_path();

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
// a reparse point, opened itself and refused, and where under Wine, which
// follows a Unix link even then, a file whose final path lies outside the
// folder the path names counts as a link).  Links among the folders of the
// path are the caller's and are followed.  Nor into a file that has another
// name besides this one (a hard link, which may stand outside the folder):
// null (EMLINK, "Too many links").
std::FILE* open_append(const std::string& path);
// Creates a new file for writing.  Null (EEXIST) when anything is at the
// name already, a link to nothing included: nothing that stood there is
// written.
std::FILE* create_new(const std::string& path);
// Removes a file, or a link or FIFO itself (never what a link points to);
// true on success.  A folder is not removed.
bool remove_file(const std::string& path);

// A temporary file written from the start (text mode on Windows) that tells
// whether every byte reached the system: each write and the close are
// checked, and the first failure is kept.  After a failure further writes do
// nothing.  The destructor closes a file still open, without a verdict.
class FileWriter {
  public:
    FileWriter() = default;
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Makes a new file of this writer's own, never opening one that is
    // there: created exclusively at path, or, when anything stands at that
    // name already (a file of the folder, another writer's new file, one
    // left by a crash, a link, a FIFO or a folder), beside it at path
    // followed by a suffix of this writer's own (FileReplacement tells its
    // form).  Nothing that stood at a name is removed or written, so that a
    // folder prepared by someone else can neither make the writer wait nor
    // send its bytes elsewhere, and two writers never take each other's
    // file.  path() tells the name made, which the caller removes after
    // use.  False when no file can be made, with error() telling why.
    bool open(const std::string& path);
    const std::string& path() const { return path_; }
    void write(std::string_view text);
    // Flushes and closes the file: true only when the open, every write and
    // the close succeeded.
    bool close();
    // The errno value of the first failure; 0 while there was none.
    int error() const { return error_; }

  private:
    friend class FileReplacement;

    // Writes into a file opened elsewhere; null counts as an open that
    // failed, with errno telling why.
    bool adopt(std::FILE* file);
    // Makes the writer's own new file with create, given the suffix of each
    // name tried: none first when plain_first, then the writer's own
    // suffixes, a name that is taken (EEXIST) passed over for the next.
    // *suffix is the one made, or the last one tried.
    bool create_own(const std::function<std::FILE*(const std::string& suffix)>& create,
                    bool plain_first, std::string* suffix);
    static unsigned long process_id();
    void fail(int error);

    std::FILE* file_ = nullptr;
    std::string path_;
    int error_ = 0;
};

// ---- a file inside a folder ----------------------------------------------------

// True when the name is a relative path that cannot leave the folder it is
// appended to by its text: not empty, no leading separator, no colon (a
// drive, or a stream of a file on Windows), and no part made of dots (and
// blanks) alone that holds two dots or more, which Windows or POSIX may read
// as the parent folder.  Every '\' and '/' byte counts as a separator, as
// POSIX reads them.
bool stays_in_folder(const std::string& name);

// A file named by a relative name inside a folder (the ghost's), reached
// from that folder without following a link in any part of the name: each
// folder part of the name is opened from the one before it, and a part that
// is a link (a symbolic link; on Windows also a junction, and under Wine a
// Unix link, which Wine follows: a part or file whose final path is not in
// the folder before it) leads out of the folder as a ".." part would.  The
// folder itself may be reached through links: it is the host's.  On POSIX
// the last folder is kept open and the file is reached from it; on Windows
// every folder part is kept open, shared for reading and writing but not for
// deleting, so that none can be renamed, removed or replaced by a link while
// the file is used.
class ConfinedFile {
  public:
    ConfinedFile() = default;
    // Lets the folders go.
    ~ConfinedFile();
    ConfinedFile(const ConfinedFile&) = delete;
    ConfinedFile& operator=(const ConfinedFile&) = delete;

    enum class Reach {
        inside,   // every folder part is opened
        outside,  // the name's text or a link among its folder parts leaves the folder
        failed,   // a folder part does not open (errno: ENOENT, ENOTDIR, ...), or the
                  // name ends with a separator (EISDIR)
    };
    // Reaches the folder of `name` from `folder`, which is empty (the current
    // folder) or ends with its separator.  The file itself is not looked at.
    Reach reach(const std::string& folder, const std::string& name);

    // Opens the file for reading as open_read does, but not through a link
    // at its name and only when it has no other name (a hard link, which may
    // stand outside the folder): null with errno (ELOOP, or EINVAL on
    // Windows, for a link; EMLINK for a file with another name).  Only after
    // reach() gave inside.
    std::FILE* open_read() const;
    // The folder followed by the name, as reach() was given them: the path
    // that messages name.
    const std::string& path() const { return path_; }

  private:
    friend class FileReplacement;

    // The parts of a name between its separators, without empty and "."
    // parts; the last part (the file's own name) is cut off into *leaf, and
    // is empty when the name ends with a separator.
    static std::vector<std::string> folder_parts(const std::string& name, std::string* leaf);
    Reach open_folders(const std::string& folder, const std::vector<std::string>& parts);
    void let_go();
    // What is done with a file of the reached folder, named by its own name.
    std::FILE* create_new(const std::string& leaf) const;
    bool rename(const std::string& from_leaf, const std::string& to_leaf) const;
    bool remove(const std::string& leaf) const;

    std::string path_;
    std::string leaf_;
    // POSIX: the descriptor of the file's folder, -1 while none.  Windows:
    // the folder's path, ending with its separator, its final path as the
    // system tells it (empty when it does not), and the handles that keep
    // every folder part of the name in place.
    int folder_ = -1;
    std::string folder_path_;
    std::wstring folder_final_path_;
    std::vector<void*> held_;
};

// A file inside a folder written anew and put in the place of the old one
// only when every byte reached the system: the new file is made beside it
// and renamed over it in one step, so that a full disk or a size limit
// leaves the old file whole.
//
// The new file belongs to this writer alone: it is created exclusively under
// a name that no other writer uses, the target's name followed by
// ".<process id>-<number>.tmp", where the number counts the new files of
// this copy of the library (two hosts, or two copies of the library in one
// host, may save the same file at once); a name that is taken is passed
// over for the next number.  Nothing is ever removed that this writer did
// not make: a new file left by a crash stays, and so does a file of the
// folder that happens to have such a name.  A new file that was not put in
// place is removed, here or by the destructor.
class FileReplacement {
  public:
    // The target must stay reached for as long as this object lives.
    explicit FileReplacement(const ConfinedFile& target) : target_(target) {}
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the new file (text mode on Windows); false when it cannot be
    // made, with failed_path() and error() telling which and why.
    bool open();
    void write(std::string_view text) { writer_.write(text); }
    // Closes the new file and puts it in the place of the target: true when
    // every byte was written and the rename succeeded.  Otherwise the new
    // file is gone, the target is as it was, and failed_path() and error()
    // tell which file failed (the new one, or the target when the rename
    // was refused) and why.
    bool commit();
    const std::string& failed_path() const { return failed_path_; }
    int error() const { return error_; }

  private:
    bool fail(const std::string& path, int error);

    const ConfinedFile& target_;
    FileWriter writer_;
    std::string new_leaf_;
    std::string new_path_;
    bool made_ = false;
    std::string failed_path_;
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
// order (getaddrinfo; gethostbyname on Windows).  False when the name does
// not resolve.
bool resolve_host(const std::string& host, std::uint32_t* address);
// A new stream socket of the Internet family.
socket_handle tcp_socket();
// The waits of the socket functions are given to the millisecond, so that a
// caller with one deadline for a whole exchange can wait exactly what is
// left of it.  A negative wait is no wait.

// Connects to address:port, waiting at most timeout.
bool tcp_connect(socket_handle socket, std::uint32_t address, std::uint16_t port,
                 std::chrono::milliseconds timeout);
// What tcp_send and tcp_recv give when their wait ran out.
constexpr long tcp_timed_out = -2;
// Sends up to `length` bytes once, waiting at most timeout for room to send
// any: the number sent (at least 1 when length is), -1 on an error,
// tcp_timed_out on a timeout.  A peer that closed early gives an error,
// never a signal.
long tcp_send(socket_handle socket, const char* data, std::size_t length,
              std::chrono::milliseconds timeout);
// Receives up to `length` bytes, waiting at most timeout: the number
// received, 0 when the peer closed, -1 on an error, tcp_timed_out on a
// timeout.
long tcp_recv(socket_handle socket, char* data, std::size_t length,
              std::chrono::milliseconds timeout);
// Shuts both directions down.
void tcp_shutdown(socket_handle socket);
void tcp_close(socket_handle socket);

// A listening socket on 127.0.0.1.  port 0 picks a free port; the port bound
// is stored in *bound_port.  invalid_socket when the port is taken.
socket_handle tcp_listen_loopback(std::uint16_t port, std::uint16_t* bound_port);
// Accepts one connection, waiting at most timeout.
socket_handle tcp_accept(socket_handle listener, std::chrono::milliseconds timeout);

}  // namespace platform

#endif  // VETREL_PLATFORM_PLATFORM_H
