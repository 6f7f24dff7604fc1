/*
 * Writes test folder trees file by file, creating the folders each file needs, and moves the
 * process's working directory for one scope, restoring the saved directory on destruction.
 */
#include "monitor_plugin/tests/seti_files.h"

#include <filesystem>

#include "testing/test_support.h"

namespace setitest {

namespace fs = std::filesystem;

void write_tree(const std::string& root, const std::vector<File>& files) {
    for (const File& file : files) {
        const fs::path target = fs::path(root) / fs::path(file.first);
        fs::create_directories(target.parent_path());
        testsupport::write_file(target.string(), file.second);
    }
}

std::string examples_dir() { return std::string(SETI_EXAMPLES_DIR) + "/"; }

WorkingDirectory::WorkingDirectory(const std::string& folder)
    : previous_(fs::current_path().string()) {
    fs::current_path(fs::path(folder));
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code error;
    // The error_code overload does not throw, so a failed restore cannot throw out of the
    // destructor.
    fs::current_path(fs::path(previous_), error);
}

}  // namespace setitest
