// The normal run on classes of mines on which a start estimate is hard to
// have (grid, mixed, exactly balanced bridges, near-balanced bridges, many
// near-still airways, twin entries with fixed-flow faces), each at 1000, 3000
// and 6000 branches. Per class and size: how the solve started (the
// estimate's outcome, 1 = used; the first schedule index), Newton's
// iterations, and the time of the input build, the solve, the results write
// and the whole normal run.

#include "../tests/airflow/MineClasses.h"
#include "Airflow.h"
#include "VentEstimate.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_MineClass(benchmark::State& state) {
    const int mineClass = int(state.range(0));
    const int branches = int(state.range(1));
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    DocumentKind = 3;
    SchemeChecked = true;
    TRunEnvironment env;
    env.Tables = &tables;
    env.DrawingNodes = airflow_test::Load(tables, airflow_test::MineOfClass(mineClass, branches));
    auto& g = tables.TablDavl;
    g.SetRowCount(g.FixedRows() + NodeCount);
    for (int i = 1; i <= NodeCount; ++i)
        g.SetCells(ncNumber, g.FixedRows() + i - 1, QString::number(NodeArray[i].Number));

    double input = 0, solve = 0, results = 0, stages = 0, run = 0;
    TSolveStatus status;
    for (auto _ : state) {
        // The stages one after the other, as the run has them.
        const auto t0 = Clock::now();
        PrepareNodeArrayFromDrawing(env.DrawingNodes);
        int32_t arcs = 0;
        BuildSolverInput(tables, env.DrawingNodes, imNatural, {}, arcs);
        const auto t1 = Clock::now();
        double last = 0;
        status = SolveAirDistribution(0, 0, 2, false, true, last);
        const auto t2 = Clock::now();
        WriteSolverResultsToGrids(tables, CalcSettings.UnitsFactor, rmNormal, last, {});
        const auto t3 = Clock::now();
        // The whole run of the menu command: input to results, node
        // pressures, gas, consumers.
        PrepareNodeArrayFromDrawing(env.DrawingNodes);
        const TRunResult r = CalcNormalDistribution(env);
        benchmark::DoNotOptimize(r);
        const auto t4 = Clock::now();
        input += Ms(t0, t1);
        solve += Ms(t1, t2);
        results += Ms(t2, t3);
        stages += Ms(t0, t3);
        run += Ms(t3, t4);
    }
    const double n = double(state.iterations());
    state.counters["branches"] = BranchCount;
    state.counters["estimate"] = status.Estimate;
    state.counters["first_index"] = status.FirstIndex;
    state.counters["newton"] = status.NewtonIterations;
    state.counters["augment"] = double(status.Augmentations);
    state.counters["input_ms"] = input / n;
    state.counters["solve_ms"] = solve / n;
    state.counters["results_ms"] = results / n;
    state.counters["in_to_res_ms"] = stages / n;
    state.counters["run_ms"] = run / n;
    state.counters["in_to_res/solve"] = stages / solve;
    state.counters["conservation"] = airflow_test::WorstConservation();
    state.SetLabel(airflow_test::MineClassName(mineClass));
}

} // namespace

BENCHMARK(BM_MineClass)
    ->ArgsProduct({{airflow_test::mcGrid, airflow_test::mcMixed, airflow_test::mcBalancedBridge,
                    airflow_test::mcNearBalancedBridges, airflow_test::mcNearStill,
                    airflow_test::mcTwinEntries},
                   {1000, 3000, 6000}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

BENCHMARK_MAIN();
