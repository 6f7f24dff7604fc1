// The main of the benchmarks that drive the SHIORI library: the library
// prints traces to standard output, which goes to the null device so that
// writing it is not measured; the figures go to standard error.
//
// A benchmark named "floor:X" is the floor of the benchmark named X: after
// the figures comes a table of every X against its floor, with the goal that
// X carries in its "goal" counter.  With repetitions, the fastest run of each
// counts, as the one least disturbed by the rest of the machine.  A benchmark
// with the counters "peak_bytes" and "input_bytes" measures memory: its
// largest peak is compared with 3 times its input plus 1 MB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

#ifdef _WIN32
const char kNullDevice[] = "NUL";
#else
const char kNullDevice[] = "/dev/null";
#endif

const char kFloorPrefix[] = "floor:";

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const double ns =
                run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.function_name;
            auto found = fastest_.find(name);
            if (found == fastest_.end()) {
                fastest_[name] = ns;
                order_.push_back(name);
            } else {
                found->second = std::min(found->second, ns);
            }
            auto peak = run.counters.find("peak_bytes");
            auto input = run.counters.find("input_bytes");
            if (peak != run.counters.end() && input != run.counters.end()) {
                Memory& memory = memory_[name];
                memory.peak = std::max(memory.peak, peak->second.value);
                memory.input = input->second.value;
            }
            auto goal = run.counters.find("goal");
            if (goal != run.counters.end()) goals_[name] = goal->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const std::string& name : order_) {
            auto floor = fastest_.find(kFloorPrefix + name);
            if (floor == fastest_.end() || floor->second <= 0) continue;
            if (!header) {
                std::fprintf(stderr, "\n%-52s %12s %12s %8s %6s\n", "case", "time us", "floor us",
                             "ratio", "goal");
                header = true;
            }
            const double ratio = fastest_[name] / floor->second;
            auto goal = goals_.find(name);
            std::fprintf(stderr, "%-52s %12.1f %12.1f %7.1fx", name.c_str(), fastest_[name] / 1e3,
                         floor->second / 1e3, ratio);
            if (goal != goals_.end()) {
                std::fprintf(stderr, " %5.0fx %s", goal->second,
                             ratio <= goal->second ? "met" : "OVER");
            }
            std::fputc('\n', stderr);
        }
        for (const auto& [name, memory] : memory_) {
            const double limit = 3 * memory.input + kMegabyte;
            std::fprintf(stderr,
                         "\n%-52s peak %.1f MB for %.1f MB: %.2fx its size, goal 3x + 1 MB %s\n",
                         name.c_str(), memory.peak / kMegabyte, memory.input / kMegabyte,
                         memory.peak / memory.input, memory.peak <= limit ? "met" : "OVER");
        }
    }

  private:
    struct Memory {
        double peak = 0;
        double input = 0;
    };
    static constexpr double kMegabyte = 1 << 20;

    std::map<std::string, Memory> memory_;
    std::map<std::string, double> fastest_;
    std::map<std::string, double> goals_;
    std::vector<std::string> order_;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Freed memory stays with the process, as the floor's does: otherwise
    // glibc hands megabyte blocks back to the system after every pass and
    // the figures measure page faults (tens of microseconds each on a
    // virtual machine) instead of the code.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::fflush(stdout);
    if (std::freopen(kNullDevice, "w", stdout) == nullptr) return 1;
    // Plain text: the figures often end up in a file.
    RatioReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
