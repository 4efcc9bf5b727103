// The host program's XML printer on deeply nested texts: time and output grow with the text's length,
// not with its depth squared (100,000 levels once ran out of memory).

#include <benchmark/benchmark.h>

#include <string>

#include "XmlPrettyPrint.h"

namespace {

std::string nested(long levels) {
    std::string xml;
    for (long i = 0; i < levels; ++i) xml += "<level n=\"1\">";
    for (long i = 0; i < levels; ++i) xml += "</level>";
    return xml;
}

void BM_PrettyPrintNested(benchmark::State& state) {
    const std::string xml = nested(state.range(0));
    size_t printed = 0;
    for (auto _ : state) {
        const std::string shown = prettyXml(xml);
        printed = shown.size();
        benchmark::DoNotOptimize(shown.data());
    }
    state.SetComplexityN(state.range(0));
    state.counters["printedBytes"] = static_cast<double>(printed);
}
BENCHMARK(BM_PrettyPrintNested)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
