// A dictionary file read with read_dict alone, as a ghost's load reads each
// of its dictionaries.
#ifndef VETREL_BENCH_READ_DICT_PASS_H
#define VETREL_BENCH_READ_DICT_PASS_H

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "shiori/data/dic_data.h"
#include "shiori/data/dic_file.h"
#include "shiori/data/logcode.h"

namespace bench {

// Reads the file at path into a fresh dictionary at every iteration of
// state; giving the dictionary back is not measured.
inline void read_dict_passes(benchmark::State& state, const std::string& path) {
    shiori::dic_file reader;
    shiori::logcode log;
    for (auto _ : state) {
        auto dictionary = std::make_unique<shiori::dic_data>();
        reader.read_dict(*dictionary, log, path);
        state.PauseTiming();
        dictionary.reset();
        state.ResumeTiming();
    }
}

}  // namespace bench

#endif  // VETREL_BENCH_READ_DICT_PASS_H
