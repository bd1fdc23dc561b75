// The fire summary on generated mines of 1000, 3000 and 6000 branches, with
// its candidates by type ("УП", about one airway in twenty) and by
// inclination (about four airways in ten): the whole summary and its time
// per candidate, against one input build in fire mode (what each candidate
// would cost if the input were built anew for it) and one fire solve.

#include "../tests/airflow/AirflowTestNet.h"
#include "VentFire.h"

#include <benchmark/benchmark.h>

namespace {

struct TBenchNet {
    TNetworkTables Tables;
    TRunEnvironment Env;
};

std::unique_ptr<TBenchNet> MakeNet(int branches) {
    auto n = std::make_unique<TBenchNet>();
    CalcSettings = TCalcSettings();
    CalcSettings.Precision = 2;
    DocumentKind = 3;
    SchemeChecked = true;
    n->Env.Tables = &n->Tables;
    n->Env.DrawingNodes = airflow_test::LoadSummaryMine(n->Tables, branches);
    return n;
}

void FireSummary(benchmark::State& state, bool byInclination) {
    auto n = MakeNet(int(state.range(0)));
    QStringList rich;
    QString working, summary;
    int lines = 0, candidates = 0;
    TFireHooks hooks;
    hooks.WaitCount = [&](int, int total) { candidates = total; };
    int nodes = 0, branches = 0;
    for (auto _ : state) {
        PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
        FireStabilitySummary(n->Env, byInclination, rich, hooks, lines, working, summary);
        nodes = NodeCount;
        branches = BranchCount;
        benchmark::DoNotOptimize(summary);
    }
    state.counters["branches"] = branches;
    state.counters["nodes"] = nodes;
    state.counters["candidates"] = candidates;
    state.counters["lines"] = lines - 3;
    state.counters["s_per_candidate"] = benchmark::Counter(
        double(std::max(candidates, 1)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FireSummaryByType(benchmark::State& state) {
    FireSummary(state, false);
}

void BM_FireSummaryByInclination(benchmark::State& state) {
    FireSummary(state, true);
}

// What the summary no longer pays per candidate: one input build in fire mode.
void BM_FireInputBuild(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)));
    for (auto _ : state) {
        PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
        int32_t arcs = 0;
        BuildSolverInput(n->Tables, n->Env.DrawingNodes, imFire, {}, arcs);
        benchmark::DoNotOptimize(arcs);
    }
    state.counters["branches"] = BranchCount;
}

// The yardstick: one normal run of the same mine.
void BM_NormalRun(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)));
    for (auto _ : state) {
        PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
        SchemeChecked = true;
        const TRunResult r = CalcNormalDistribution(n->Env);
        benchmark::DoNotOptimize(r);
    }
    state.counters["branches"] = BranchCount;
}

} // namespace

BENCHMARK(BM_FireSummaryByType)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(6000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_FireSummaryByInclination)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(6000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_FireInputBuild)->Arg(1000)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalRun)->Arg(1000)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
