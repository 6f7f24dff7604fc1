// Compiling a script must cost the same per line whatever its length: one
// pass of the scanner, the parser and the code generator, then the label
// resolution and the code dump that every load runs.  The script grows in
// blocks of 16 lines (declarations, comments, a string constant, an
// assignment and an if-else) that compile to 18 instructions, so that even
// the longest script stays below the code array's 5000 instructions and
// every size does the same work per line.
//
// The compiler traces every token and instruction on standard output; the
// program sends that to the null device and its figures to standard error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "script/compiler.h"
#include "shiori/data/logcode.h"

namespace {

constexpr int kLinesPerBlock = 16;

std::string script_of(int lines) {
    std::string text;
    for (int block = 0; block < lines / kLinesPerBlock; ++block) {
        std::string n = std::to_string(block);
        text += "// block " + n + ": a counter, a word and a list\n";
        text += "int count" + n + ";\n";
        text += "char word" + n + ";\n";
        text += "char list" + n + "[];\n";
        text += "/* the counter starts\n   at the block's number */\n";
        text += "count" + n + " = " + n + ";\n";
        text += "strcpy(word" + n + ", \"hello, world " + n + "\");\n";
        text += "if (count" + n + " > 5)\n";
        text += "{\n";
        text += "    strcpy(list" + n + "[1], word" + n + ");\n";
        text += "}\n";
        text += "else\n";
        text += "    count" + n + " = 0;\n";
        text += "\n";
        text += "// end of block " + n + "\n";
    }
    return text;
}

void BM_CompileScript(benchmark::State& state) {
    // Whole blocks only: the line count the figures are given for.
    const int lines = static_cast<int>(state.range(0)) / kLinesPerBlock * kLinesPerBlock;
    std::string path = (std::filesystem::temp_directory_path() /
                        ("vetrel-bench-" + std::to_string(lines) + ".vtl"))
                           .string();
    {
        platform::FileWriter out;
        out.open(path);
        path = out.path();  // beside a file left at the name by an earlier run
        out.write(script_of(lines));
        out.close();
    }
    std::int32_t instructions = 0;
    for (auto _ : state) {
        script::Symbol symbols;
        script::Scanner scanner;
        script::Code code;
        script::NodeArea nodes;
        script::Script script;
        shiori::logcode log;
        std::FILE* file = platform::open_read(path);
        int result = script::compile_script(file, scanner, symbols, code, nodes, script, log);
        std::fclose(file);
        benchmark::DoNotOptimize(result);
        instructions = code.code_count();
    }
    std::remove(path.c_str());
    state.SetComplexityN(lines);
    state.counters["instructions"] = instructions;
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CompileScript)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
