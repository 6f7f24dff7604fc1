/*
 * Implements the shared test helpers. TempDir makes a uniquely named folder under the system temp
 * path, removes it recursively on destruction, and keeps a trailing separator in path_ that
 * copy_from strips again. The file helpers read and write whole files through std::filesystem
 * paths. On POSIX, run_with_file_size_limit forks a child under RLIMIT_FSIZE and returns its exit
 * code, and Watchdog arms SIGALRM with a handler that reads a file-scope message. StdoutCapture
 * wraps gtest's stdout capture and flushes stdio around it so that buffered text lands on the
 * right side.
 */
#include "testing/test_support.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform.h"

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // Shared by every TempDir, so two constructions with the same clock stamp still get different
    // names.
    static std::atomic<unsigned> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path base = fs::temp_directory_path();
    // Loops until create_directory reports a newly made folder; an existing name or an error moves
    // on to the next counter value.
    for (;;) {
        fs::path candidate =
            base / ("vetrel-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            path_ = candidate.string();
            break;
        }
    }
    // Appended only after creation, so the separator never reaches create_directory.
    path_ += static_cast<char>(fs::path::preferred_separator);
}

TempDir::~TempDir() {
    std::error_code error;
    // The error_code overload keeps the destructor from throwing; a failure leaves the folder
    // behind.
    fs::remove_all(fs::path(path_), error);
}

void TempDir::copy_from(const std::string& folder) const {
    // Named with its separator, the folder is not found by the Windows
    // runtime's stat, and std::filesystem::copy then takes it for missing,
    // fails to create it because it exists, and returns without an error,
    // having copied nothing.
    const fs::path self = fs::path(path_).parent_path();
    fs::copy(fs::path(folder), self,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string read_text_file(const std::string& path) {
    std::ifstream in{fs::path(path)};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool file_exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::path(path), error);
}

std::vector<std::string> names_beginning_with(const std::string& folder,
                                              const std::string& prefix) {
    std::vector<std::string> names;
    // Without an error_code, a missing folder throws filesystem_error and fails the test.
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // Matches the prefix only at position 0.
        if (name.rfind(prefix, 0) == 0) names.push_back(std::move(name));
    }
    // Sorted because directory iteration order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<NotAFile>& not_a_file_kinds() {
    static const std::vector<NotAFile> kinds = {
        {"folder", [](const std::string& path) { fs::create_directory(fs::path(path)); }},
#ifndef _WIN32
        {"fifo", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }},
        {"link_to_dev_zero",
         [](const std::string& path) { fs::create_symlink("/dev/zero", fs::path(path)); }},
#endif
    };
    return kinds;
}

#ifdef _WIN32
std::string unix_links(const std::string& set) {
    const std::string own = platform::program_path();
    if (own.empty()) return std::string();
    const fs::path folder = fs::path(own).parent_path() / "unix-links" / set;
    std::error_code error;
    // A set counts as present only when its ghost subfolder exists.
    if (!fs::is_directory(folder / "ghost", error)) return std::string();
    return folder.string() + "\\";
}
#else
std::string unix_links(const std::string&) { return std::string(); }
#endif

#ifndef _WIN32
int run_with_file_size_limit(long max_bytes, const std::function<int()>& body) {
    // Whatever is buffered now would otherwise go out twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Soft and hard limits are equal, so the child cannot raise its own limit.
        const rlimit limit{static_cast<rlim_t>(max_bytes), static_cast<rlim_t>(max_bytes)};
        // Ignored, so a write past the limit returns EFBIG instead of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // 255 reports that setrlimit failed and body never ran.
        int result = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? body() : 255;
        // _exit skips stdio's own flushing at exit, so buffered output must go out here.
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    // A failed wait or a death by signal both give -1.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

namespace {
// The handler may only make async-signal-safe calls, so it reads the message from this pointer;
// the string must outlive the Watchdog.
const char* watchdog_what = "";

void watchdog_bites(int) {
    const char head[] = "\nwatchdog: still waiting: ";
    // sizeof head - 1 leaves out the terminator.
    ssize_t ignored = ::write(2, head, sizeof head - 1);
    ignored = ::write(2, watchdog_what, std::strlen(watchdog_what));
    ignored = ::write(2, "\n", 1);
    (void)ignored;
    ::_exit(1);
}
}  // namespace

Watchdog::Watchdog(unsigned seconds, const char* what) {
    watchdog_what = what;
    // The handler is installed before the alarm is armed, so the signal never meets the default
    // action.
    std::signal(SIGALRM, watchdog_bites);
    ::alarm(seconds);
}

Watchdog::~Watchdog() {
    ::alarm(0);
    std::signal(SIGALRM, SIG_DFL);
}
#endif

StdoutCapture::StdoutCapture() {
    // Flushed first so that output buffered before construction is not captured.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
}

StdoutCapture::~StdoutCapture() {
    // Ends gtest's redirection even when the test never called take().
    if (!taken_) take();
}

std::string StdoutCapture::take() {
    // Flushes stdio buffers so text still held there is part of the capture.
    std::fflush(stdout);
    taken_ = true;
    return testing::internal::GetCapturedStdout();
}

}  // namespace testsupport
