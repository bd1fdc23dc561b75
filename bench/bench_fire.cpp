// A fire in each of 20 candidate branches ("УП", inclined) of a generated
// 6000-branch mine: the whole summary, time per candidate, against the
// normal run that each candidate must not exceed by more than a tenth.

#include "../tests/airflow/AirflowTestNet.h"
#include "VentFire.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCandidates = 20;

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
    airflow_test::TNet net = airflow_test::MineGridOfSize(branches);
    const int step = int(net.Branches.size()) / (kCandidates + 1);
    n->Env.Tables = &n->Tables;
    n->Env.DrawingNodes = airflow_test::Load(n->Tables, net);
    auto& g = n->Tables.TablData;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
        g.SetCells(dcLength, r, QStringLiteral("250"));
        g.SetCells(dcSection, r, QStringLiteral("12"));
    }
    // Candidates rising and falling, so that some fires oppose their air.
    for (int k = 1; k <= kCandidates; ++k) {
        const int r = g.FixedRows() + k * step;
        g.SetCells(dcType, r, QStringLiteral("УП"));
        g.SetCells(dcInclination, r, k % 2 ? QStringLiteral("12") : QStringLiteral("-15"));
    }
    auto& nodes = n->Tables.TablDavl;
    nodes.SetRowCount(nodes.FixedRows() + NodeCount);
    for (int i = 1; i <= NodeCount; ++i)
        nodes.SetCells(ncNumber, nodes.FixedRows() + i - 1, QString::number(NodeArray[i].Number));
    return n;
}

void BM_FireSummary(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)));
    QStringList rich;
    QString working, summary;
    int lines = 0;
    for (auto _ : state) {
        PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
        FireStabilitySummary(n->Env, false, rich, {}, lines, working, summary);
        benchmark::DoNotOptimize(summary);
    }
    state.counters["branches"] = BranchCount;
    state.counters["candidates"] = lines - 3;
    state.counters["per_candidate"] =
        benchmark::Counter(double(kCandidates), benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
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

BENCHMARK(BM_FireSummary)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NormalRun)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
