// A ghost for a benchmark: a folder of its own in the system's temporary
// folder, removed with everything in it at the end, and vetrel loaded with it.
#ifndef VETREL_BENCH_BENCH_GHOST_H
#define VETREL_BENCH_BENCH_GHOST_H

#include <benchmark/benchmark.h>

#include <string>

#include "bench/ghost_folder.h"
#include "host/library_client.h"

using bench::GhostFolder;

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
