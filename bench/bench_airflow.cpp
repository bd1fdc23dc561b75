// Normal air-distribution runs of generated mine-like networks: grids of
// airways between two intake shafts and two exhaust shafts with fans.

#include "../tests/airflow/AirflowTestNet.h"
#include "Airflow.h"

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
    auto& g = n->Tables.TablDavl;
    g.SetRowCount(g.FixedRows() + NodeCount);
    for (int i = 1; i <= NodeCount; ++i)
        g.SetCells(ncNumber, g.FixedRows() + i - 1, QString::number(NodeArray[i].Number));
    return n;
}

void BM_NormalRun(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)));
    TRunResult r;
    for (auto _ : state) {
        PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
        r = CalcNormalDistribution(n->Env);
        benchmark::DoNotOptimize(r);
    }
    state.counters["branches"] = BranchCount;
    state.counters["nodes"] = NodeCount;
    state.counters["augmentations"] = double(r.Solve.Augmentations);
    state.counters["potential_changes"] = double(r.Solve.PotentialChanges);
    state.counters["gas_passes"] = r.GasPasses;
}

// The stages apart: input, solve, results, pressures, gas.
void BM_Stage(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)));
    const int stage = int(state.range(1));
    int32_t arcs = 0;
    PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
    BuildSolverInput(n->Tables, n->Env.DrawingNodes, imNatural, {}, arcs);
    double last = 0;
    SolveAirDistribution(0, 0, 2, false, true, last);
    for (auto _ : state) {
        switch (stage) {
        case 0:
            PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
            BuildSolverInput(n->Tables, n->Env.DrawingNodes, imNatural, {}, arcs);
            break;
        case 1:
            state.PauseTiming();
            PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
            BuildSolverInput(n->Tables, n->Env.DrawingNodes, imNatural, {}, arcs);
            state.ResumeTiming();
            SolveAirDistribution(0, 0, 2, false, true, last);
            break;
        case 2:
            WriteSolverResultsToGrids(n->Tables, 1, 0, last, {});
            break;
        case 3: {
            CalcNodePressures();
            QStringList lines;
            NodePressureTable(lines, n->Tables.TablDavl, SurfaceNodeText, false);
            break;
        }
        case 4:
            CalcGasConcentrations(n->Tables.TablData, ArcCount);
            break;
        }
    }
    static const char* names[] = {"input", "solve", "results", "pressures", "gas"};
    state.SetLabel(names[stage]);
}

} // namespace

BENCHMARK(BM_NormalRun)->Arg(100)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stage)->ArgsProduct({{1000, 6000}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
