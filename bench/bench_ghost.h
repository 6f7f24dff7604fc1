// A ghost for a benchmark: a folder of its own in the system's temporary
// folder, removed with everything in it at the end, and vetrel loaded with it.
#ifndef VETREL_BENCH_BENCH_GHOST_H
#define VETREL_BENCH_BENCH_GHOST_H

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/library_client.h"

class GhostFolder {
  public:
    explicit GhostFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                (name + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        std::filesystem::create_directories(path_);
    }
    ~GhostFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    GhostFolder(const GhostFolder&) = delete;
    GhostFolder& operator=(const GhostFolder&) = delete;

    void write(const std::string& file, const std::string& text) const {
        std::ofstream(path_ / file, std::ios::binary) << text;
    }
    // Copies every file and folder of from into this folder.
    void copy_from(const std::string& from) const {
        std::filesystem::copy(from, path_,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    // With its separator, as a host passes it.
    std::string path() const { return (path_ / "").string(); }

  private:
    std::filesystem::path path_;
};

// Opens vetrel and loads the ghost; false, with the benchmark skipped, when
// the library does not open.
inline bool load_ghost(benchmark::State& state, host::LibraryClient& library,
                       const GhostFolder& ghost) {
    if (!library.open(VETREL_LIBRARY)) {
        state.SkipWithError(library.why().c_str());
        return false;
    }
    library.load(ghost.path());
    return true;
}

#endif  // VETREL_BENCH_BENCH_GHOST_H
