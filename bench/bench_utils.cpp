// Conversions that run for every grid cell of the network tables.
#include "AUtils.h"

#include <benchmark/benchmark.h>

static void BM_TryTextToFloat(benchmark::State& state) {
    // One pass converts all four texts, so the reported time covers four calls, the last on a text
    // that is no number.
    const QString texts[] = {QStringLiteral(" 12,5 "), QStringLiteral("1 500.25"),
                             QStringLiteral("-0.0034"), QStringLiteral("abc")};
    double v = 0;
    for (auto _ : state)
        for (const QString& t : texts)
            benchmark::DoNotOptimize(TryTextToFloat(t, v));
}
BENCHMARK(BM_TryTextToFloat);

static void BM_FloatToStrFixed(benchmark::State& state) {
    double x = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToStrFixed(x, 3));
        // The value moves on each pass (0.1, 1.47, 2.84), so the calls format differing digits.
        x += 1.37;
    }
}
BENCHMARK(BM_FloatToStrFixed);

BENCHMARK_MAIN();
