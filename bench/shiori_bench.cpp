// The SHIORI library as the host drives it, through its exports: loading a
// ghost with a large dictionary, and answering SHIORI/3.0 requests from
// conditional sentences.  The SHIORI log is off, as it is in a ghost that
// is not being debugged.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_ghost.h"

namespace {

// 100,000 words: 5,000 plain entries of 10 words, and 50,000 event answers
// spread over 1,000 events, each with a condition and a reference.
std::string large_dictionary() {
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "word" + std::to_string(i) + " :";
        for (int k = 0; k < 10; ++k)
            text += " w" + std::to_string(i) + "_" + std::to_string(k) + (k < 9 ? "," : "\n");
    }
    for (int i = 0; i < 50000; ++i) {
        text += "vetrel event OnEvent" + std::to_string(i % 1000) + " reference0[x" +
                std::to_string(i % 7) + "|y] : \\h\\s[0]Sentence " + std::to_string(i) +
                " with ${word" + std::to_string(i % 5000) + "}.\\e\n";
    }
    return text;
}

void BM_LoadGhostOf100kWords(benchmark::State& state) {
    GhostFolder ghost("vetrel-bench-load");
    ghost.write("vetrel.ini", "dict : words.txt\nrandomseed : 1\n");
    ghost.write("words.txt", large_dictionary());
    for (auto _ : state) {
        host::LibraryClient library;
        if (!library.open(VETREL_LIBRARY)) {
            state.SkipWithError(library.why().c_str());
            break;
        }
        library.load(ghost.path());
        state.PauseTiming();
        library.unload();
        library.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadGhostOf100kWords)->Unit(benchmark::kMillisecond);

// 100 sentences of one event, each with two conditions; the request's
// references let 10 of them be chosen; the sentence chosen expands three
// references and an inline event.
void BM_Shiori3RequestsFrom100ConditionalSentences(benchmark::State& state) {
    GhostFolder ghost("vetrel-bench-requests");
    bench::write_talking_ghost(ghost);
    host::LibraryClient library;
    if (!load_ghost(state, library, ghost)) return;
    const std::string request = bench::talk_request();
    std::string answer;
    for (auto _ : state) {
        library.request(request, &answer);
        benchmark::DoNotOptimize(answer.data());
    }
    if (!bench::is_talk_answer(answer))
        state.SkipWithError("no sentence with its inline event answered");
    state.SetItemsProcessed(state.iterations());
    library.unload();
}
BENCHMARK(BM_Shiori3RequestsFrom100ConditionalSentences);

}  // namespace
