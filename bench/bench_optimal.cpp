// The optimal and the ideal distribution on generated mines of 1000, 3000
// and 6000 branches with ten faces that need air: the whole distribution,
// its iterations and the time per iteration, and which verdict it reached.

#include "../tests/airflow/AirflowTestNet.h"
#include "VentOptimal.h"
#include "VentRun.h"

#include <benchmark/benchmark.h>

namespace {

void Distribution(benchmark::State& state, uint8_t mode) {
    CalcSettings = TCalcSettings();
    CalcSettings.Precision = 2;
    DocumentKind = 3;
    TNetworkTables tables;
    const QVector<TDrawingNodeInfo> drawing =
        airflow_test::LoadSummaryMine(tables, int(state.range(0)));
    QStringList report;
    for (auto _ : state) {
        PrepareNodeArrayFromDrawing(drawing);
        OptimalDistribution(tables, drawing, report, CalcSettings.Precision, mode, {});
        benchmark::DoNotOptimize(report);
    }
    const int iterations = int(report.filter(QStringLiteral("Итерация ")).size());
    state.counters["branches"] = BranchCount;
    state.counters["iterations"] = iterations;
    state.counters["impossible"] =
        report.contains(QStringLiteral("Обеспечение потребителей невозможно")) ? 1 : 0;
    state.counters["s_per_iteration"] = benchmark::Counter(
        double(std::max(iterations, 1)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OptimalDistribution(benchmark::State& state) {
    Distribution(state, imOptimal);
}

void BM_IdealDistribution(benchmark::State& state) {
    Distribution(state, imIdeal);
}

} // namespace

BENCHMARK(BM_OptimalDistribution)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(6000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_IdealDistribution)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(6000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_MAIN();
