// The main of the benchmarks that drive the SHIORI library: the library
// prints traces to standard output, which goes to the null device so that
// writing it is not measured; the figures go to standard error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>

namespace {

#ifdef _WIN32
const char kNullDevice[] = "NUL";
#else
const char kNullDevice[] = "/dev/null";
#endif

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::fflush(stdout);
    if (std::freopen(kNullDevice, "w", stdout) == nullptr) return 1;
    // Plain text: the figures often end up in a file.
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
