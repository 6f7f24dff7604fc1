// Parsing a SHIORI request must stay linear in its size, whether the size is
// one long header value or very many headers.
#include <benchmark/benchmark.h>

#include <string>

#include "shiori/data/s20_data.h"

namespace {

void BM_ParseMegabyteHeaderValue(benchmark::State& state) {
    // The Sender value is 1 << 20 = 1,048,576 bytes of 'x' between short headers, so parse time
    // that grows faster than the value's length would show up here.
    const std::string request =
        "GET SHIORI/3.0\r\nID: OnTalk\r\nSender: " + std::string(1 << 20, 'x') +
        "\r\nCharset: Shift_JIS\r\n\r\n";
    for (auto _ : state) {
        // A new record each iteration, so every pass parses into an empty one.
        shiori::s20_data record;
        record.parse(request);
        benchmark::DoNotOptimize(record.Sender.size());
    }
    // Throughput over the whole request text, so the two requests' figures compare per byte.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * request.size()));
}
BENCHMARK(BM_ParseMegabyteHeaderValue)->Unit(benchmark::kMillisecond);

void BM_Parse100kHeaders(benchmark::State& state) {
    std::string request = "GET SHIORI/3.0\r\nID: OnTalk\r\n";
    // The names repeat every 1000 headers; i = 2345 writes "Reference345: value 2345".
    for (int i = 0; i < 100000; ++i) {
        request += "Reference" + std::to_string(i % 1000) + ": value " + std::to_string(i) + "\r\n";
    }
    request += "\r\n";
    for (auto _ : state) {
        shiori::s20_data record;
        record.parse(request);
        benchmark::DoNotOptimize(record.reference_count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * request.size()));
}
BENCHMARK(BM_Parse100kHeaders)->Unit(benchmark::kMillisecond);

}  // namespace
