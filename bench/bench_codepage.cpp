#include "ACodePage.h"

#include <benchmark/benchmark.h>

// Decoding and encoding a scheme-sized text (the tables text of a large network).
static void BM_CodePageRoundTrip(benchmark::State& state) {
    QString text;
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral("%1\tВетвь %1\t0,0125\t12.5\tОчистной забой\n").arg(i);
    for (auto _ : state) {
        const QByteArray bytes = CodePage1251::encode(text);
        benchmark::DoNotOptimize(CodePage1251::decode(bytes));
    }
}
BENCHMARK(BM_CodePageRoundTrip);

BENCHMARK_MAIN();
