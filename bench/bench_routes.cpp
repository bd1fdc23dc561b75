// Route searches on the generated mine-like network after a normal solve:
// the fresh-air search (every branch a candidate, both of its nodes targets)
// and the nearest surface node, with time and length weights. Target: under
// one second per route on 6000 branches.

#include "../tests/airflow/AirflowTestNet.h"
#include "Airflow.h"
#include "VentSearchRoads.h"

#include <benchmark/benchmark.h>

namespace {

struct TBenchNet {
    TNetworkTables Tables;
    TRunEnvironment Env;
};

std::unique_ptr<TBenchNet> MakeNet(int branches) {
    auto n = std::make_unique<TBenchNet>();
    CalcSettings = TCalcSettings();
    DocumentKind = 3;
    SchemeChecked = true;
    n->Env.Tables = &n->Tables;
    n->Env.DrawingNodes = airflow_test::Load(n->Tables, airflow_test::MineGridOfSize(branches));
    auto& g = n->Tables.TablData;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> length(20, 400);
    std::uniform_int_distribution<int> height(0, 3);
    const char* heights[] = {"", "1.0", "1.5", "2.5"};
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
        g.SetCells(dcLength, r, QString::number(length(rng)));
        g.SetCells(dcHeight, r, QString::fromLatin1(heights[height(rng)]));
    }
    auto& nodes = n->Tables.TablDavl;
    nodes.SetRowCount(nodes.FixedRows() + NodeCount);
    for (int i = 1; i <= NodeCount; ++i)
        nodes.SetCells(ncNumber, nodes.FixedRows() + i - 1, QString::number(NodeArray[i].Number));
    PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
    CalcNormalDistribution(n->Env);
    LoadBranchHeights(g);
    return n;
}

// range(0): branches; range(1): search kind; range(2): weight kind.
void BM_Route(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)));
    const int kind = int(state.range(1));
    const int weights = int(state.range(2));
    static const std::array<int32_t, kMaxBranches + 1> noSmoke{};
    ExcludedBranches.clear();
    const int32_t start = BranchArray[size_t(BranchCount / 2)].Number;
    TRouteResult r;
    for (auto _ : state) {
        r = FindRoute(start, 0, kind, 0, sfMiners, weights, kAtmosphereBreathable, kWorkExploration,
                      1, noSmoke, ExcludedBranches);
        benchmark::DoNotOptimize(r);
    }
    state.counters["branches"] = BranchCount;
    state.counters["route_steps"] = double(r.Branches.size());
    state.counters["found"] = r.Found ? 1 : 0;
    state.SetLabel(kind == rsFreshAir ? (weights == wkTime ? "fresh air, time" : "fresh air, length")
                                      : (weights == wkTime ? "surface, time" : "surface, length"));
}

// Fresh air from inside a fire zone: the branches of a band of positions
// around the start carry fire gases, so that many candidates are rejected
// and searched again. range(0): branches; range(1): band width in branches.
void BM_RouteThroughSmoke(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)));
    std::vector<int32_t> smoke(kMaxBranches + 1, 0);
    const int middle = BranchCount / 2;
    const int half = int(state.range(1)) / 2;
    for (int p = std::max(1, middle - half); p <= std::min(BranchCount, middle + half); ++p)
        smoke[size_t(p)] = 1;
    ExcludedBranches.clear();
    const int32_t start = BranchArray[size_t(middle)].Number;
    TRouteResult r;
    for (auto _ : state) {
        r = FindRoute(start, 0, rsFreshAir, 0, sfMiners, wkTime, kAtmosphereBreathable,
                      kWorkExploration, 1, smoke, ExcludedBranches);
        benchmark::DoNotOptimize(r);
    }
    state.counters["route_steps"] = double(r.Branches.size());
    state.counters["found"] = r.Found ? 1 : 0;
    state.counters["rejected"] = double(RejectedBranches.size());
}

} // namespace

BENCHMARK(BM_RouteThroughSmoke)
    ->ArgsProduct({{6000}, {200, 1000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Route)
    ->ArgsProduct({{1000, 6000}, {rsFreshAir, rsSurfaceNode}, {wkTime, wkLength}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
