// Helpers for the tests of the monitor and the test console: client folders
// written from a list of files, and a working directory changed for the
// length of a test (the monitor's default folders are relative paths on
// POSIX, where a backslash acts as '/').
#ifndef VETREL_MONITOR_PLUGIN_TESTS_SETI_FILES_H
#define VETREL_MONITOR_PLUGIN_TESTS_SETI_FILES_H

#include <string>
#include <utility>
#include <vector>

namespace setitest {

// One file of a folder tree: a relative name ('/' between folders) and its
// bytes.
using File = std::pair<std::string, std::string>;

// Writes every file below root (which ends with a separator), creating the
// folders on the way.
void write_tree(const std::string& root, const std::vector<File>& files);

// The folder of the examples that the tests share (ends with a separator).
std::string examples_dir();

// Makes `folder` the process's working directory until destroyed, then
// goes back.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const std::string& folder);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    std::string previous_;
};

}  // namespace setitest

#endif  // VETREL_MONITOR_PLUGIN_TESTS_SETI_FILES_H
