// Requests from outside that used to slow the library for good, or for
// seconds: through the exports of vetrel, as the host sends them.  The
// logs are off.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_ghost.h"

namespace {

// The sample ghost's script and dictionary, without its logs and plug-in.
const char kQuietSampleConfig[] =
    "dict : dic\\talk.txt\nrandomseed : 1024\nscript : ghost.vtl\ngreeting_time : evening\n";

const char kOneReference[] =
    "GET SHIORI/3.0\r\nSender: bench\r\nID: OnGreet\r\nReference0: morning\r\n\r\n";
const char kReference65535[] = "GET SHIORI/3.0\r\nID: OnGreet\r\nReference65535: x\r\n\r\n";

// A one-reference request to the sample ghost; with a first argument of 1,
// after one request that named Reference65535.  The second argument is 0
// for the ghost without its logs, 1 for its configuration as it comes (both
// logs on, written at every message).
void BM_OneReferenceRequest(benchmark::State& state) {
    GhostFolder ghost("vetrel-bench-reference");
    ghost.copy_from(VETREL_SAMPLE_GHOST);
    if (state.range(1) == 0) ghost.write("vetrel.ini", kQuietSampleConfig);
    host::LibraryClient library;
    if (!load_ghost(state, library, ghost)) return;
    std::string answer;
    if (state.range(0) == 1) library.request(kReference65535, &answer);
    for (auto _ : state) {
        library.request(kOneReference, &answer);
        benchmark::DoNotOptimize(answer.data());
    }
    if (answer.compare(0, 17, "SHIORI/3.0 200 OK") != 0) state.SkipWithError("no sentence");
    library.unload();
}
BENCHMARK(BM_OneReferenceRequest)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

std::string words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " a";
    return text;
}

struct Flood {
    const char* label;
    std::string dictionary;
    std::string reference0;
};

// Sentences whose inline events run the script again and again.
const Flood kFloods[] = {
    // A word that runs an event and then itself twice: a tree of references
    // that only the expansion budget stops, with an inline event of 200
    // words in the request that makes 400 System symbols.
    {"tree_with_200_words",
     "t : $(vetrel_event OnX)${t}${t}\n"
     "vetrel event OnTest : ${System.Request.Reference0}${t}\n",
     "$(vetrel_event OnX" + words(199) + ")"},
    {"tree_with_hello",
     "t : $(vetrel_event OnX)${t}${t}\n"
     "vetrel event OnTest : ${System.Request.Reference0}${t}\n",
     "hello"},
    // An event whose sentence runs itself twice: the nesting bound stops it.
    {"self_calling_event",
     "vetrel event OnX : x$(vetrel_event OnX)$(vetrel_event OnX)\n"
     "vetrel event OnTest : ${System.Request.Reference0}$(vetrel_event OnX)\n",
     "hello"},
    // The most System symbols a request can make, then inline events side
    // by side.
    {"events_after_255_words",
     "vetrel event OnTest : ${System.Request.Reference0}" +
         [] {
             std::string text;
             for (int i = 0; i < 2000; ++i) text += "$(vetrel_event OnY)";
             return text;
         }() +
         "\nvetrel event OnY : y\n",
     "$(vetrel_event OnX" + words(255) + ")"},
    // One line of 50,000 inline events, side by side.
    {"wide_sentence", "vetrel event OnTest : ${System.Request.Reference0}\n",
     [] {
         std::string text;
         for (int i = 0; i < 50000; ++i) text += "$(vetrel_event OnY " + std::to_string(i) + ")";
         return text;
     }()},
};

// One request of each flood to a ghost without a script (argument 0) or
// with the sample ghost's script (argument 1).
void BM_InlineEventFlood(benchmark::State& state) {
    const Flood& flood = kFloods[state.range(0)];
    state.SetLabel(flood.label);
    GhostFolder ghost("vetrel-bench-flood");
    ghost.copy_from(VETREL_SAMPLE_GHOST);
    ghost.write("vetrel.ini", state.range(1) == 1 ? "dict : flood.txt\nscript : ghost.vtl\n"
                                                  : "dict : flood.txt\n");
    ghost.write("flood.txt", flood.dictionary);
    const std::string request =
        "GET SHIORI/3.0\r\nID: OnTest\r\nReference0: " + flood.reference0 + "\r\n\r\n";
    host::LibraryClient library;
    if (!load_ghost(state, library, ghost)) return;
    std::string answer;
    for (auto _ : state) {
        library.request(request, &answer);
        benchmark::DoNotOptimize(answer.data());
    }
    library.unload();
}
BENCHMARK(BM_InlineEventFlood)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
