// Runs a fuzz target once over recorded inputs, without libFuzzer: every file
// of the folders (or the files) named on the command line, in name order.  The
// test suites run it over the seed corpus and the regressions of the target,
// so an input that once found a fault keeps being tried by every build.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// The regular files below a folder, or the path itself when it is a file; a
// missing path gives none (a target without regressions has no folder).
std::vector<fs::path> inputs_of(const fs::path& path) {
    std::vector<fs::path> files;
    if (fs::is_regular_file(path)) files.push_back(path);
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        for (const fs::path& file : inputs_of(argv[i])) {
            // Named before it runs: a crash leaves this as the last line.
            std::fprintf(stderr, "replay %s\n", file.string().c_str());
            std::ifstream in(file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size());
            ++count;
        }
    }
    std::fprintf(stderr, "%zu inputs replayed\n", count);
    // No input at all means the folders were not found: a mistake of the build.
    return count == 0 ? 1 : 0;
}
