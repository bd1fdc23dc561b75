// Reading and writing a scheme of the program's largest size: 6000 branches
// between 5000 nodes.

#include "GSchemeFile.h"
#include "SchemeFixtureBuilder.h"

#include <benchmark/benchmark.h>

namespace {

const QByteArray& LargeScheme() {
    static const QByteArray bytes = [] {
        TGCollFigure doc;
        SchemeFixtureBuilder::BuildNetwork(doc, 6000, 5000);
        return WriteSchemeBytes(doc, QString(), QString());
    }();
    return bytes;
}

void BM_ReadScheme_6000Branches(benchmark::State& state) {
    const QByteArray& bytes = LargeScheme();
    for (auto _ : state) {
        TGCollFigure doc;
        const TSchemeReadResult r = ReadSchemeBytes(doc, bytes, 0);
        if (!r.Ok || doc.Count() != 6000 || doc.Nodes.Count() != 5000)
            state.SkipWithError("the generated scheme did not read back");
        benchmark::DoNotOptimize(doc.Count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ReadScheme_6000Branches)->Unit(benchmark::kMillisecond);

void BM_WriteScheme_6000Branches(benchmark::State& state) {
    TGCollFigure doc;
    const TSchemeReadResult r = ReadSchemeBytes(doc, LargeScheme(), 0);
    if (!r.Ok)
        state.SkipWithError("the generated scheme did not read back");
    for (auto _ : state) {
        const QByteArray out = WriteSchemeBytes(doc, QString(), QString());
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_WriteScheme_6000Branches)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
