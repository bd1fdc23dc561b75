// Normal air-distribution runs of generated mine-like networks: grids of
// airways between two intake shafts and two exhaust shafts with fans.

#include "../tests/airflow/AirflowTestNet.h"
#include "Airflow.h"
#include "VentEstimate.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

struct TBenchNet {
    TNetworkTables Tables;
    TRunEnvironment Env;
};

std::unique_ptr<TBenchNet> MakeNet(int branches, bool varied = false) {
    auto n = std::make_unique<TBenchNet>();
    CalcSettings = TCalcSettings();
    DocumentKind = 3;
    SchemeChecked = true;
    n->Env.Tables = &n->Tables;
    n->Env.DrawingNodes =
        airflow_test::Load(n->Tables, varied ? airflow_test::VariedMine(branches, 4)
                                             : airflow_test::MineGridOfSize(branches));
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
            // The write alone; the gas spread it ends with is stage 4.
            WriteSolverResults(n->Tables.TablData, n->Tables.TablVen, n->Tables.TablConsumers,
                               last, 1, 0, {});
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

// The whole normal run, input to results, started from zero flows (range 2
// = 1) and from the estimate (0), on the plain grid (range 1 = 0) and on the
// grid with fixed flows, regulators, laminar parts and natural draught (1).
// The warm run also reports how far its flows lie from the cold run's.
void BM_NormalRunStart(benchmark::State& state) {
    static std::map<std::pair<int64_t, int64_t>, std::vector<double>> coldFlows;
    auto n = MakeNet(int(state.range(0)), state.range(1) != 0);
    const bool cold = state.range(2) != 0;
    SolverColdStartForced = cold;
    TRunResult r;
    for (auto _ : state) {
        PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
        r = CalcNormalDistribution(n->Env);
        benchmark::DoNotOptimize(r);
    }
    SolverColdStartForced = false;
    // The comparison is made on fresh tables: a run writes its results back
    // into the grids that the next run reads.
    if (!cold) {
        n = MakeNet(int(state.range(0)), state.range(1) != 0);
        PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
        r = CalcNormalDistribution(n->Env);
    }
    std::vector<double>& coldFlow = coldFlows[{state.range(0), state.range(1)}];
    if (cold && state.iterations() == 1) {
        coldFlow.clear();
        for (int b = 1; b <= BranchCount; ++b)
            coldFlow.push_back(BranchArray[b].Flow);
    } else if (int(coldFlow.size()) == BranchCount) {
        double worst = 0;
        for (int b = 1; b <= BranchCount; ++b)
            worst = std::max(worst, std::abs(BranchArray[b].Flow - coldFlow[size_t(b - 1)]));
        state.counters["worst_flow_difference"] = worst;
        state.counters["worst_imbalance"] = airflow_test::WorstConservation();
        state.counters["worst_cycle_residual"] = airflow_test::WorstCycleResidual();
    }
    state.counters["branches"] = BranchCount;
    state.counters["estimate"] = r.Solve.Estimate;
    state.counters["newton_iterations"] = r.Solve.NewtonIterations;
    state.counters["first_index"] = r.Solve.FirstIndex;
    state.counters["augmentations"] = double(r.Solve.Augmentations);
    state.counters["potential_changes"] = double(r.Solve.PotentialChanges);
    state.counters["pass_limit_arcs"] = r.Solve.PassLimitArcs;
    state.SetLabel(std::string(state.range(1) ? "varied " : "grid ") +
                   (state.range(2) ? "cold" : "warm"));
}

// Where the warm solve's time goes: the estimate alone, and the whole solve.
void BM_WarmParts(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)), true);
    int32_t arcs = 0;
    double last = 0;
    TEstimate e;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
        BuildSolverInput(n->Tables, n->Env.DrawingNodes, imNatural, {}, arcs);
        state.ResumeTiming();
        if (state.range(1) == 0)
            e = EstimateAirDistribution(ArcCount, NodeCount);
        else
            SolveAirDistribution(0, 0, 2, false, true, last);
    }
    state.counters["newton_iterations"] = e.Iterations;
    state.SetLabel(state.range(1) == 0 ? "estimate" : "solve");
}

} // namespace

BENCHMARK(BM_NormalRunStart)->ArgsProduct({{6000}, {0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmParts)->ArgsProduct({{6000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalRun)->Arg(100)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stage)->ArgsProduct({{1000, 6000}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
