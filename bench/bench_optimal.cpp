// The optimal and the ideal distribution on generated mines of 1000, 3000
// and 6000 branches: with ten faces that need 3 m3/s each, and with some
// fifty faces whose required flows carry two decimals, a third of them above
// their natural flow. The whole distribution, its iterations, the time of
// one stage solve, and which verdict it reached.

#include "../tests/airflow/ConsumerMine.h"
#include "VentOptimal.h"
#include "VentRun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

// The thread's processor time in milliseconds: other work on the machine
// does not count in the stage solves.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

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

// The consumer mine, at precision 0 and 2 (range 1): the stage solves timed
// apart, in processor time, through the progress lines, which the
// distribution writes just before each solve; the total in wall time.
void ConsumerDistribution(benchmark::State& state, uint8_t mode) {
    CalcSettings = TCalcSettings();
    CalcSettings.Precision = uint8_t(state.range(1));
    DocumentKind = 3;
    TNetworkTables tables;
    const airflow_test::TConsumerMine mine =
        airflow_test::LoadConsumerMine(tables, int(state.range(0)));
    QStringList report;
    double stage1 = 0, stage2 = 0, total = 0;
    int solves1 = 0, solves2 = 0;
    for (auto _ : state) {
        double mark = 0;
        int stage = 0; // the stage whose solve runs since mark
        auto close = [&](double now) {
            const double ms = now - mark;
            if (stage == 1) {
                stage1 += ms;
                ++solves1;
            } else if (stage == 2) {
                stage2 += ms;
                ++solves2;
            }
        };
        const auto progress = [&](const QString& line) {
            const double now = CpuMs();
            if (line.startsWith(QStringLiteral("Итерация")))
                return;
            close(now);
            stage = line.startsWith(QLatin1Char('1')) ? 1 : 2;
            mark = now;
        };
        PrepareNodeArrayFromDrawing(mine.Drawing);
        const auto start = Clock::now();
        OptimalDistribution(tables, mine.Drawing, report, CalcSettings.Precision, mode, {},
                            progress);
        const auto end = Clock::now();
        // The last stage 2 ends where the results writing begins; counted
        // with it, it is over by a few milliseconds at most.
        close(CpuMs());
        total += std::chrono::duration<double>(end - start).count();
        benchmark::DoNotOptimize(report);
    }
    const double runs = double(state.iterations());
    const double step = FlowStepOfIndex(ScheduleLastIndex(CalcSettings.Precision, false));
    int shortOf = 0;
    double worst = 0;
    for (size_t c = 0; c < mine.Consumers.size(); ++c) {
        const int i = BranchPositionOfNumber(mine.Consumers[c]);
        const double lack = mine.Required[c] - std::abs(BranchArray[i].Flow);
        worst = std::max(worst, lack);
        shortOf += lack > step ? 1 : 0;
    }
    double fans = 0;
    for (int i = 1; i <= BranchCount; ++i)
        if (BranchArray[i].TypeCode == QStringLiteral("В"))
            fans += BranchArray[i].Flow;
    state.counters["branches"] = BranchCount;
    state.counters["consumers"] = double(mine.Consumers.size());
    state.counters["above_natural"] = mine.AboveNatural;
    state.counters["iterations"] = double(report.filter(QStringLiteral("Итерация ")).size());
    state.counters["impossible"] =
        report.contains(QStringLiteral("Обеспечение потребителей невозможно")) ? 1 : 0;
    state.counters["stage1_ms"] = solves1 ? stage1 / solves1 : 0;
    state.counters["stage2_ms"] = solves2 ? stage2 / solves2 : 0;
    state.counters["total_s"] = total / runs;
    state.counters["short_faces"] = shortOf;
    state.counters["worst_lack"] = worst;
    state.counters["fans/natural"] = mine.NaturalFanTotal > 0 ? fans / mine.NaturalFanTotal : 0;
}

void BM_ConsumerMineOptimal(benchmark::State& state) {
    ConsumerDistribution(state, imOptimal);
}

void BM_ConsumerMineIdeal(benchmark::State& state) {
    ConsumerDistribution(state, imIdeal);
}

} // namespace

BENCHMARK(BM_ConsumerMineOptimal)
    ->ArgsProduct({{1000, 3000, 6000}, {0, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ConsumerMineIdeal)
    ->ArgsProduct({{1000, 3000, 6000}, {0, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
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
