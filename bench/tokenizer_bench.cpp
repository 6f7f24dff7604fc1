// Cutting text into tokens must cost the same per byte whether the text is
// many short lines or one long line: the tokenizer reads from the front with
// an offset, never by erasing the front of the string.
#include <benchmark/benchmark.h>

#include <string>

#include "kit/tokenizer.h"

namespace {

constexpr std::size_t kSize = 1 << 20;

std::string short_lines() {
    std::string text;
    while (text.size() < kSize) text += "Argument1: some value, \"quoted text\"\r\n";
    return text;
}

std::string one_long_line() {
    std::string text;
    while (text.size() < kSize) text += "word \"quoted\" ";
    return text;
}

void BM_ShortLines(benchmark::State& state) {
    const std::string text = short_lines();
    std::string line;
    std::string token;
    for (auto _ : state) {
        kit::TextSource source(text);
        std::size_t tokens = 0;
        while (!source.empty()) {
            if (kit::get_line_token(line, source) == 0) continue;
            kit::TextSource words(line);
            while (kit::get_token(token, words, kit::TOKEN_WORD) != 0) ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ShortLines)->Unit(benchmark::kMillisecond);

void BM_OneLongLine(benchmark::State& state) {
    const std::string text = one_long_line();
    std::string token;
    for (auto _ : state) {
        kit::TextSource source(text);
        std::size_t tokens = 0;
        while (kit::get_token(token, source, kit::TOKEN_WORD) != 0) ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OneLongLine)->Unit(benchmark::kMillisecond);

// The whole long line as one line token, as a request header with a 1 MB
// value is read.
void BM_OneLongLineToken(benchmark::State& state) {
    const std::string text = one_long_line() + "\r\n";
    std::string token;
    for (auto _ : state) {
        kit::TextSource source(text);
        kit::get_line_token(token, source);
        benchmark::DoNotOptimize(token.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OneLongLineToken)->Unit(benchmark::kMillisecond);

}  // namespace
