// The whole optimal and ideal distribution, timed in the thread's processor
// time (best of the repetitions), on the mines of 1000, 3000 and 6000
// branches the regulated distributions meet: the summary mine, the consumer
// mine and the design-office mine (range 1 = 0, 1, 2). Besides the time it
// reports whether the distribution was made (not refused) and whether its
// last stage had to be solved again, the iterations, the verdict, and a
// check sum of the flows, so that two builds can be compared line for line:
// the same figures mean the same distribution.

#include "../tests/airflow/ConsumerMine.h"
#include "../tests/airflow/DesignOfficeMine.h"
#include "VentOptimal.h"
#include "VentRun.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void Regulated(benchmark::State& state, uint8_t mode) {
    CalcSettings = TCalcSettings();
    CalcSettings.Precision = 2;
    DocumentKind = 3;
    TNetworkTables tables;
    QVector<TDrawingNodeInfo> drawing;
    static const char* const labels[] = {"summary mine", "consumer mine", "design-office mine"};
    const int branches = int(state.range(0));
    switch (state.range(1)) {
    case 0:
        drawing = airflow_test::LoadSummaryMine(tables, branches);
        break;
    case 1:
        drawing = airflow_test::LoadConsumerMine(tables, branches).Drawing;
        break;
    default:
        drawing = airflow_test::LoadDesignOfficeMine(tables, branches).Drawing;
        break;
    }
    QStringList report;
    double best = 1e300, sum = 0;
    bool made = false;
    QString refusal;
    const TLogMessageProc log = [&](const QString& text, int flags, int) {
        if ((flags & kLogErrorFlag) && refusal.isEmpty())
            refusal = text;
    };
    for (auto _ : state) {
        PrepareNodeArrayFromDrawing(drawing);
        const double t0 = CpuMs();
        refusal.clear();
        made = OptimalDistribution(tables, drawing, report, CalcSettings.Precision, mode, log);
        const double ms = CpuMs() - t0;
        best = std::min(best, ms);
        sum += ms;
        benchmark::DoNotOptimize(report);
    }
    // Flows weighted by position, to tell one distribution from another.
    double check = 0;
    for (int i = 1; i <= BranchCount; ++i)
        check += BranchArray[i].Flow * (1 + (i % 97) * 1e-3);
    state.counters["branches"] = BranchCount;
    // 0: refused (the arrays then hold what the refusal left).
    state.counters["made"] = made ? 1 : 0;
    state.counters["solved_again"] =
        report.filter(QStringLiteral("Расходы последнего этапа регулирования не сбалансированы"))
                .isEmpty()
            ? 0
            : 1;
    state.counters["iterations"] = double(report.filter(QStringLiteral("Итерация ")).size());
    state.counters["impossible"] =
        report.contains(QStringLiteral("Обеспечение потребителей невозможно")) ? 1 : 0;
    state.counters["flow_check"] = check;
    state.counters["best_ms"] = best;
    state.counters["mean_ms"] = sum / double(state.iterations());
    state.SetLabel(made ? labels[state.range(1)]
                        : std::string(labels[state.range(1)]) +
                              ", refused: " + refusal.toStdString());
}

void BM_Optimal(benchmark::State& state) {
    Regulated(state, imOptimal);
}

void BM_Ideal(benchmark::State& state) {
    Regulated(state, imIdeal);
}

} // namespace

BENCHMARK(BM_Optimal)
    ->ArgsProduct({{1000, 3000, 6000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_Ideal)
    ->ArgsProduct({{1000, 3000, 6000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_MAIN();
