// The SHIORI library as the host drives it, through its exports: loading a
// ghost with a large dictionary, and answering SHIORI/3.0 requests from
// conditional sentences.  The SHIORI log is off, as it is in a ghost that
// is not being debugged.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_ghost.h"
#include "bench/read_dict_pass.h"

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

// A dictionary as ghosts write them: sentences of Japanese text with
// sakura-script escapes, most of them long lines, and lists of Japanese
// words.  Read with read_dict alone, as the load reads every dictionary.
std::string japanese_dictionary() {
    static const char* const kPhrases[] = {
        "\x8d\xa1\x93\xfa\x82\xcd\x82\xa2\x82\xa2\x93\x56\x8b\x43\x82\xc5\x82\xb7\x82\xcb\x81"
        "\x42",  // 今日はいい天気ですね。
        "\x82\xa8\x92\x83\x82\xc5\x82\xe0\x88\xf9\x82\xdd\x82\xdc\x82\xb5\x82\xe5\x82\xa4\x82"
        "\xa9\x81\x42",  // お茶でも飲みましょうか。
        "\x82\xbf\x82\xe5\x82\xc1\x82\xc6\x96\xb0\x82\xad\x82\xc8\x82\xc1\x82\xc4\x82\xab\x82"
        "\xdc\x82\xb5\x82\xbd\x81\x63\x81\x63",  // ちょっと眠くなってきました……
        "\x82\xbb\x82\xa4\x82\xa2\x82\xa6\x82\xce\x81\x41",  // そういえば、
        "\x96\xbe\x93\xfa\x82\xcd\x89\x4a\x82\xe7\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xe6\x81"
        "\x42",  // 明日は雨らしいですよ。
        "\x83\x5c\x83\x74\x83\x40\x82\xc5\x8b\x78\x82\xdd\x82\xdc\x82\xb5\x82\xe5\x82\xa4\x81"
        "\x42",  // ソファで休みましょう。
    };
    static const char* const kWords[] = {
        "\x82\xe8\x82\xf1\x82\xb2",                                  // りんご
        "\x82\xdd\x82\xa9\x82\xf1",                                  // みかん
        "\x82\xd4\x82\xc7\x82\xa4",                                  // ぶどう
        "\x82\xb2\x8e\xe5\x90\x6c\x97\x6c",                          // ご主人様
        "\x82\xa8\x8b\x41\x82\xe8\x82\xc8\x82\xb3\x82\xa2\x81\x49",  // お帰りなさい！
    };
    const char* const kBreaks[] = {"\\n", "\\w9", "\\n\\n[half]", "\\u\\s[10]", "\\h\\s[5]"};
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        if (i % 4 == 0) {
            text += "word" + std::to_string(i % 500) + " :";
            for (int k = 0; k < 8; ++k) {
                text += std::string(" ") + kWords[(i + k) % 5] + kWords[(i + 2 * k) % 5];
                text += k < 7 ? "," : "\n";
            }
            continue;
        }
        text += "vetrel event OnTalk reference0[r" + std::to_string(i % 10) + "] : \\h\\s[0]";
        for (int k = 0; k < 2 + i % 19; ++k) {
            text += kPhrases[(i + k) % 6];
            if (k % 2 == 1) text += kBreaks[(i + k) % 5];
        }
        text += "\\e\n";
    }
    return text;
}

void BM_ReadDictOfJapaneseSentences(benchmark::State& state) {
    GhostFolder ghost("vetrel-bench-japanese");
    const std::string text = japanese_dictionary();
    ghost.write("words.txt", text);
    bench::read_dict_passes(state, ghost.path() + "words.txt");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDictOfJapaneseSentences)->Unit(benchmark::kMillisecond);

}  // namespace
