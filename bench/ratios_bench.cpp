// Every case of the performance table against its floor, in one run.
//
// The floor of a case reads the same bytes the cheapest way there is: memchr
// for each line end and a copy of each line.  A case is a row below: a name,
// the ratio to its floor it must stay under, the input it reads and one pass
// over that input.  bench_main.cpp prints the ratios after the figures.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "kit/saori_data.h"
#include "kit/tokenizer.h"
#include "shiori/data/s20_data.h"

namespace {

constexpr std::size_t kFourMegabytes = std::size_t{4} << 20;
constexpr int kManyHeaders = 100000;

// One pass of the floor: memchr for every LF, then a copy of the line.
void floor_pass(const std::string& text) {
    std::string line;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* stop = lf != nullptr ? static_cast<const char*>(lf) : end;
        line.assign(p, static_cast<std::size_t>(stop - p));
        benchmark::DoNotOptimize(line.data());
        p = stop + 1;
    }
}

std::string repeat_to_size(const std::string& piece, std::size_t size) {
    std::string text;
    text.reserve(size + piece.size());
    while (text.size() < size) text += piece;
    return text;
}

std::string short_lines() {
    return repeat_to_size(
        "Argument1: some value, \"quoted text\" " + std::string("\x82\xcd\x82\xa2") + "\r\n",
        kFourMegabytes);
}

std::string one_long_line() {
    return repeat_to_size("word \"quoted\" \x95\x5c ", kFourMegabytes) + "\r\n";
}

std::string request_with_long_value() {
    return "GET SHIORI/3.0\r\nID: OnTalk\r\nSender: " + std::string(kFourMegabytes, 'x') +
           "\r\nCharset: Shift_JIS\r\n\r\n";
}

std::string request_with_many_headers() {
    std::string request = "GET SHIORI/3.0\r\nID: OnTalk\r\n";
    for (int i = 0; i < kManyHeaders; ++i) {
        request += "Reference" + std::to_string(i % 1000) + ": value " + std::to_string(i) + "\r\n";
    }
    return request + "\r\n";
}

std::string saori_request_with_many_arguments() {
    std::string request = "EXECUTE SAORI/1.0\r\nSender: bench\r\nCharset: Shift_JIS\r\n";
    for (int i = 0; i < kManyHeaders; ++i) {
        request += "Argument" + std::to_string(i % 65536) + ": value " + std::to_string(i) + "\r\n";
    }
    return request + "\r\n";
}

void lines_and_words(const std::string& text) {
    kit::TextSource source(text);
    std::string line;
    std::string word;
    std::size_t words = 0;
    while (!source.empty()) {
        if (kit::get_line_token(line, source) == 0) continue;
        std::string_view rest = line;
        for (;;) {
            rest.remove_prefix(kit::read_token(word, rest, kit::TOKEN_WORD));
            if (word.empty()) break;
            ++words;
        }
    }
    benchmark::DoNotOptimize(words);
}

void line_token(const std::string& text) {
    kit::TextSource source(text);
    std::string line;
    kit::get_line_token(line, source);
    benchmark::DoNotOptimize(line.data());
}

void words(const std::string& text) {
    kit::TextSource source(text);
    std::string word;
    std::size_t words = 0;
    while (kit::get_token(word, source, kit::TOKEN_WORD) != 0) ++words;
    benchmark::DoNotOptimize(words);
}

void s20_parse(const std::string& text) {
    shiori::s20_data record;
    record.parse(text);
    benchmark::DoNotOptimize(record.Sender.data());
}

void saori_parse(const std::string& text) {
    kit::Saori_data record;
    record.parse(text);
    benchmark::DoNotOptimize(record.Argument.data());
}

struct Row {
    const char* name;
    double goal;
    std::string (*input)();
    void (*pass)(const std::string& input);
};

const Row kRows[] = {
    {"tokenizer lines+words, 4 MB of short lines", 8, short_lines, lines_and_words},
    {"get_line_token, one 4 MB line", 8, one_long_line, line_token},
    {"words of one 4 MB line", 8, one_long_line, words},
    {"s20_data::parse, one 4 MB header value", 8, request_with_long_value, s20_parse},
    {"s20_data::parse, 100k headers", 8, request_with_many_headers, s20_parse},
    {"Saori_data::parse, 100k arguments", 8, saori_request_with_many_arguments, saori_parse},
};

void register_rows() {
    for (const Row& row : kRows) {
        auto input = std::make_shared<const std::string>(row.input());
        benchmark::RegisterBenchmark((std::string("floor:") + row.name).c_str(),
                                     [input](benchmark::State& state) {
                                         for (auto _ : state) floor_pass(*input);
                                     })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(row.name, [input, row](benchmark::State& state) {
            for (auto _ : state) row.pass(*input);
            state.counters["goal"] = row.goal;
            state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->size()));
        })->Unit(benchmark::kMillisecond);
    }
}

const bool kRegistered = (register_rows(), true);

}  // namespace
