// Every case of the performance table against its floor, in one run.
//
// The floor of a text case reads the same bytes the cheapest way there is:
// memchr for each line end and a copy of each line.  Such a case is a row of
// kRows: a name, the ratio to its floor it must stay under, the input it
// reads and one pass over that input.  The cases of the request road and the
// script machine have floors of their own (kPairs), and the peak memory of
// one large request is counted by the allocator below.  bench_main.cpp
// prints the ratios after the figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#include <unistd.h>
#endif

#include "bench/ghost_folder.h"
#include "bench/read_dict_pass.h"
#include "kit/saori_data.h"
#include "kit/status_text.h"
#include "kit/tokenizer.h"
#include "shiori/data/s20_data.h"
#include "shiori/road/expand.h"
#include "shiori/road/ghost.h"
#include "shiori/road/request.h"
#include "shiori/road/shiori_load.h"

#ifdef __GLIBC__
// Every allocation of the program counted, by the size the allocator really
// gives, so that a benchmark can read the peak of the live bytes.
namespace {
std::size_t live_bytes = 0;
std::size_t peak_bytes = 0;

void* counted(void* p) {
    if (p == nullptr) throw std::bad_alloc();
    live_bytes += malloc_usable_size(p);
    if (live_bytes > peak_bytes) peak_bytes = live_bytes;
    return p;
}
}  // namespace

void* operator new(std::size_t n) { return counted(std::malloc(n != 0 ? n : 1)); }
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    live_bytes -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#endif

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

constexpr int kWordLines = 100000;
constexpr int kWordsPerLine = 10;

// 1M words: lines of ten words, the lines spread over 1,000 entries.
std::string dictionary_text() {
    std::string text;
    for (int i = 0; i < kWordLines; ++i) {
        text += "entry" + std::to_string(i % 1000) + " :";
        for (int k = 0; k < kWordsPerLine; ++k) {
            text += " word" + std::to_string(i) + "_" + std::to_string(k) +
                    (k + 1 < kWordsPerLine ? "," : "\n");
        }
    }
    return text;
}

void BM_ReadDict(benchmark::State& state) {
    bench::GhostFolder folder("vetrel-ratios-dict");
    folder.write("words.txt", dictionary_text());
    bench::read_dict_passes(state, folder.path() + "words.txt");
    state.SetItemsProcessed(state.iterations() * kWordLines * kWordsPerLine);
}

void BM_ReadDictFloor(benchmark::State& state) {
    const std::string text = dictionary_text();
    for (auto _ : state) floor_pass(text);
}

// A ghost loaded from write_talking_ghost's folder, its load's traces gone
// to the null device.
struct TalkingGhost {
    bench::GhostFolder folder{"vetrel-ratios-talk"};
    shiori::Ghost ghost;
    TalkingGhost() {
        bench::write_talking_ghost(folder);
        shiori::shiori_load(ghost, folder.path());
    }
};

void BM_Shiori3Get(benchmark::State& state) {
    TalkingGhost talking;
    const std::string request = bench::talk_request();
    std::string text;
    for (auto _ : state) {
        text = request;
        shiori::answer_request(talking.ghost, text);
        benchmark::DoNotOptimize(text.data());
    }
    if (!bench::is_talk_answer(text))
        state.SkipWithError("no sentence with its inline event answered");
}

// Parse of the same request, and encode of an answer of the same value.
void BM_Shiori3GetFloor(benchmark::State& state) {
    TalkingGhost talking;
    const std::string request = bench::talk_request();
    std::string answer_text = request;
    shiori::answer_request(talking.ghost, answer_text);
    // The value as the answer's Value line carries it (the parser takes no
    // Value line: it is no request header).
    const std::string value_line = "\r\nValue: ";
    const std::size_t from = answer_text.find(value_line) + value_line.size();
    const std::string value = answer_text.substr(from, answer_text.find("\r\n", from) - from);
    std::string text;
    for (auto _ : state) {
        shiori::s20_data query;
        query.parse(request);
        shiori::s20_data answer;
        answer.set_command_code(kit::kStatusOk);
        answer.set_command_version(shiori::SHIORI_3_0);
        answer.set_buffer(value);
        answer.encode(text, query.answered_request());
        benchmark::DoNotOptimize(text.data());
    }
    if (text != answer_text) state.SkipWithError("the floor's answer is not the road's");
}

// A script of straight arithmetic (the machine's jumps go only forward).
std::string arithmetic_script() {
    std::string script = "int a; int b; int c;\n";
    for (int i = 0; i < 2000; ++i) {
        script += "a = a + " + std::to_string(i) + "; b = a * 3 - b / 7; c = -b + (a & 255);\n";
    }
    return script;
}

struct ScriptGhost {
    bench::GhostFolder folder{"vetrel-ratios-script"};
    shiori::Ghost ghost;
    ScriptGhost() {
        folder.write("vetrel.ini", "script : bench.vtl\nrandomseed : 1\n");
        folder.write("bench.vtl", arithmetic_script());
        shiori::shiori_load(ghost, folder.path());
    }
    script::Machine& machine() { return ghost.engine.script_machine; }
    std::int32_t instructions() { return ghost.engine.script_code.code_count(); }
};

void BM_ScriptMachine(benchmark::State& state) {
    ScriptGhost script;
    for (auto _ : state) script.machine().exec_code();
    state.SetItemsProcessed(state.iterations() * script.instructions());
}

// The trace lines of one run, each written with one fwrite, as the machine
// must at least do.
void BM_ScriptMachineFloor(benchmark::State& state) {
    ScriptGhost script;
    std::vector<std::string> lines;
#ifdef __GLIBC__
    // The lines of one run, caught in a file in place of standard output.
    std::string trace_path = script.folder.path() + "trace.txt";
    std::fflush(stdout);
    const int saved = dup(fileno(stdout));
    if (std::freopen(trace_path.c_str(), "w", stdout) == nullptr) std::abort();
    script.machine().exec_code();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::FILE* trace = std::fopen(trace_path.c_str(), "r");
    char line[256];
    while (trace != nullptr && std::fgets(line, sizeof line, trace) != nullptr)
        lines.emplace_back(line);
    if (trace != nullptr) std::fclose(trace);
#endif
    if (lines.size() != static_cast<std::size_t>(script.instructions()))
        state.SkipWithError("the trace has not one line per instruction");
    for (auto _ : state) {
        for (const std::string& l : lines) std::fwrite(l.data(), 1, l.size(), stdout);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

// 1 MB of a sentence without references or inline codes.
std::string plain_sentence() {
    return repeat_to_size("\\h\\s[0]Hello, \x8d\xa1\x93\xfa\x82\xcd good day. ",
                          std::size_t{1} << 20);
}

void BM_ExpandPlain(benchmark::State& state) {
    shiori::Ghost ghost;
    shiori::s20_data request;
    shiori::s20_data output;
    shiori::s20_data source;
    const std::string text = plain_sentence();
    source.set_buffer(text);
    for (auto _ : state) {
        shiori::expand_text(ghost, request, output, source, ' ', 0);
        // A plain sentence expands to itself: the next pass walks it again.
        source.Buffer.swap(output.Buffer);
    }
    if (source.Buffer != text) state.SkipWithError("the sentence did not expand to itself");
}

void BM_ExpandPlainFloor(benchmark::State& state) {
    const std::string text = plain_sentence();
    for (auto _ : state) floor_pass(text);
}

struct Pair {
    const char* name;
    double goal;
    void (*floor)(benchmark::State&);
    void (*run)(benchmark::State&);
};

const Pair kPairs[] = {
    {"read_dict, 1M words", 25, BM_ReadDictFloor, BM_ReadDict},
    {"SHIORI/3.0 GET, 100 conditions, 3 refs, inline event", 4, BM_Shiori3GetFloor, BM_Shiori3Get},
    {"script machine, per instruction (with trace)", 2, BM_ScriptMachineFloor, BM_ScriptMachine},
    {"a plain sentence of 1 MB expanded", 20, BM_ExpandPlainFloor, BM_ExpandPlain},
};

constexpr std::size_t kFiftyMegabytes = std::size_t{50} << 20;

// The peak of the live bytes while one request of 50 MB (its Reference1)
// goes the host request's road, counted from before the request text exists.
void BM_PeakMemory(benchmark::State& state) {
    TalkingGhost talking;
    const std::string request = bench::talk_request(std::string(kFiftyMegabytes, 'x'));
    for (auto _ : state) {
#ifdef __GLIBC__
        const std::size_t before = live_bytes;
        peak_bytes = live_bytes;
#endif
        {
            std::string text = request;  // what the host's block becomes
            shiori::answer_request(talking.ghost, text);
            benchmark::DoNotOptimize(text.data());
        }
#ifdef __GLIBC__
        state.counters["peak_bytes"] = static_cast<double>(peak_bytes - before);
#endif
    }
    state.counters["input_bytes"] = static_cast<double>(request.size());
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

void register_pairs() {
    for (const Pair& pair : kPairs) {
        benchmark::RegisterBenchmark((std::string("floor:") + pair.name).c_str(), pair.floor)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(pair.name, [pair](benchmark::State& state) {
            pair.run(state);
            state.counters["goal"] = pair.goal;
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("peak memory, one 50 MB request", BM_PeakMemory)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

const bool kRegistered = (register_rows(), register_pairs(), true);

}  // namespace
