// Small helpers that the test suites of every subsystem share: a fresh
// temporary folder per test, whole-file reading and writing in binary, the
// things a folder may hold at a file's name that are no regular file, a
// child process whose files cannot grow past a size and a watchdog (both
// POSIX only), and capture of standard output.
#ifndef VETREL_TESTING_TEST_SUPPORT_H
#define VETREL_TESTING_TEST_SUPPORT_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The bytes of a string literal, NUL bytes included (the terminator not).
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// A new empty folder, removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path, ending with a path separator, so that a file name
    // can be appended directly, as the libraries do with their base folder.
    const std::string& path() const { return path_; }
    // path() + name.
    std::string file(const std::string& name) const { return path_ + name; }
    // Copies every file and folder inside `folder` into this one, replacing
    // files of the same names.
    void copy_from(const std::string& folder) const;

  private:
    std::string path_;
};

// Writes the bytes as they are (no line end conversion).
void write_file(const std::string& path, const std::string& bytes);
// The whole file's bytes; empty when it does not open.
std::string read_file(const std::string& path);
// The whole file as a text-mode reader gets it, which is how to read back a
// file the code under test wrote in text mode (its logs): on Windows the
// runtime turns CR LF into LF again; elsewhere the bytes are as they are.
// Empty when the file does not open.
std::string read_text_file(const std::string& path);
bool file_exists(const std::string& path);
// The names in the folder that begin with prefix (every name for an empty
// one), in order: what a writer left beside its file, say.
std::vector<std::string> names_beginning_with(const std::string& folder, const std::string& prefix);

// Something a ghost or client folder may hold under a file's name that is
// not a regular file and must never be read as one.
struct NotAFile {
    const char* label;
    // Creates it at path.
    void (*make)(const std::string& path);
};
// Every kind this system can make: a folder everywhere; on POSIX also a
// FIFO without a writer and a symbolic link to /dev/zero, which never ends.
const std::vector<NotAFile>& not_a_file_kinds();

// A folder of Unix symbolic links that the Windows run prepares beside the
// test programs (in unix-links\<set>\, by scripts/windows-tests.sh): under
// Wine a Windows program makes no link, and sees a Unix link as the file or
// folder it points to.  Each set holds outside\ (empty) and ghost\, where sub
// links to ..\outside, direct.txt to ..\outside\secret.txt and vetrel_log.txt
// to ..\outside\log.txt, and real\ is a folder; linked is a link to ghost.
// The set "log" has script_log2.txt linking to ..\outside\log.txt as well.
// The path ends with a separator; empty when the set is not there, and
// always on POSIX, where a test makes its own links.
std::string unix_links(const std::string& set);

#ifndef _WIN32
// Runs body in a child process whose files cannot grow past max_bytes
// (RLIMIT_FSIZE with SIGXFSZ ignored, so a write past the limit fails with
// EFBIG, as writes fail on a full disk).  The child's exit code is body's
// result (0-255); -1 when the child did not exit by itself.  Nothing the
// child changes in memory reaches the caller: it reports through files or
// its result.  POSIX only: Windows has no file size limit of a process.
int run_with_file_size_limit(long max_bytes, const std::function<int()>& body);

// Ends the test program, saying `what` on standard error, when it is still
// alive `seconds` after construction (SIGALRM); destruction calls it off.
// For a test whose fault is a wait that never ends, such as an open of a
// FIFO whose other end nobody opens: the fault then fails the test instead
// of holding the suite.  No timing check: the limit is far above any run.
// One at a time.
class Watchdog {
  public:
    Watchdog(unsigned seconds, const char* what);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};
#endif

// Captures what the process writes to standard output between construction
// and take().
class StdoutCapture {
  public:
    StdoutCapture();
    ~StdoutCapture();
    std::string take();

  private:
    bool taken_ = false;
};

}  // namespace testsupport

#endif  // VETREL_TESTING_TEST_SUPPORT_H
