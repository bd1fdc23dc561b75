// The device summary on generated mines of 1000, 3000 and 6000 branches with
// about three devices ("АУ") in ten airways: the whole summary and its time
// per device, against what each device would cost if the solver input were
// built anew for it (one input build) and what its solve costs.

#include "../tests/airflow/AirflowTestNet.h"
#include "VentEstimate.h"
#include "VentStability.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

struct TBenchNet {
    TNetworkTables Tables;
    TRunEnvironment Env;
    TAStringGrid Rows;
};

std::unique_ptr<TBenchNet> MakeNet(int branches) {
    auto n = std::make_unique<TBenchNet>();
    CalcSettings = TCalcSettings();
    CalcSettings.Precision = 2;
    DocumentKind = 3;
    SchemeChecked = true;
    n->Env.Tables = &n->Tables;
    n->Env.DrawingNodes = airflow_test::LoadSummaryMine(n->Tables, branches);
    CopyNumberedRows(n->Tables.TablData, n->Rows);
    return n;
}

void BM_DeviceSummary(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)));
    QStringList report, rich;
    QString text;
    int lines = 0, devices = 0;
    TStabilityHooks hooks;
    hooks.WaitCount = [&](int, int total) { devices = total; };
    for (auto _ : state) {
        PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
        rich.clear();
        DeviceStabilitySummary(n->Env, n->Rows, report, rich, hooks, lines, text);
        benchmark::DoNotOptimize(text);
    }
    state.counters["branches"] = BranchCount;
    state.counters["devices"] = devices;
    state.counters["lines"] = lines - 5;
    state.counters["s_per_device"] = benchmark::Counter(
        double(std::max(devices, 1)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// What the summary no longer pays per device: one input build in the
// stability mode.
void BM_DeviceInputBuild(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)));
    for (auto _ : state) {
        int32_t arcs = 0;
        BuildSolverInput(n->Tables, n->Env.DrawingNodes, imDeviceStability, {}, arcs);
        benchmark::DoNotOptimize(arcs);
    }
    state.counters["branches"] = BranchCount;
}

// What it still pays: one device destroyed and solved on the built input.
void BM_DeviceSolve(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)));
    int32_t arcs = 0;
    BuildSolverInput(n->Tables, n->Env.DrawingNodes, imDeviceStability, {}, arcs);
    TKeptSolverInput kept;
    kept.Keep();
    int device = 0;
    for (int i = 1; i <= BranchCount && device == 0; ++i)
        if (BranchArray[i].TypeCode == kTypeStability)
            device = i;
    TSolveStatus status;
    for (auto _ : state) {
        TBranchDataRec& b = BranchArray[device];
        b.Resistance = b.Resistance - b.RegulatorResistance + CalcSettings.RRegAv;
        double last = 0;
        status = SolveAirDistribution(0, 0, CalcSettings.Precision, false, true, last);
        kept.Restore();
    }
    state.counters["branches"] = BranchCount;
    state.counters["estimate"] = status.Estimate;
}

// Every device's solve on the built input, begun at the normal flows as the
// summary begins it (range 1) or at the estimate's own first flows (range
// 0), split by how the method started: from the start estimate (warm) or
// from zero (cold). The summary's time per device is their mix.
void BM_DeviceSolvesByStart(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)));
    int32_t arcs = 0;
    BuildSolverInput(n->Tables, n->Env.DrawingNodes, imDeviceStability, {}, arcs);
    TKeptSolverInput kept;
    kept.Keep();
    const TEstimateStartScope startScope;
    if (state.range(1) != 0) {
        double last = 0;
        SolveAirDistribution(0, 0, CalcSettings.Precision, false, true, last);
        EstimateStartFlows.assign(size_t(ArcCount) + 1, 0.0);
        for (int i = 1; i <= ArcCount; ++i)
            EstimateStartFlows[size_t(i)] = BranchArray[i].Flow;
    }
    int warm = 0, cold = 0, started = 0;
    long long newton = 0;
    double warmSeconds = 0, coldSeconds = 0;
    for (auto _ : state) {
        for (int i = 1; i <= BranchCount; ++i) {
            if (BranchArray[i].TypeCode != kTypeStability)
                continue;
            kept.Restore();
            // The device destroyed as the summary destroys it: its set
            // resistance (column 8) replaced by that of a destroyed device.
            TBranchDataRec& b = BranchArray[i];
            b.Resistance = b.Resistance - b.RegulatorResistance + CalcSettings.RRegAv;
            double last = 0;
            const auto t0 = std::chrono::steady_clock::now();
            const TSolveStatus status =
                SolveAirDistribution(0, 0, CalcSettings.Precision, false, true, last);
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            newton += status.NewtonIterations;
            started += status.EstimateStarted ? 1 : 0;
            if (status.Estimate == eoUsed) {
                ++warm;
                warmSeconds += s;
            } else {
                ++cold;
                coldSeconds += s;
            }
        }
    }
    state.counters["warm"] = warm;
    state.counters["cold"] = cold;
    state.counters["from_normal"] = started;
    state.counters["newton"] = warm + cold ? double(newton) / (warm + cold) : 0;
    state.counters["ms_warm"] = warm ? 1000 * warmSeconds / warm : 0;
    state.counters["ms_cold"] = cold ? 1000 * coldSeconds / cold : 0;
}

} // namespace

BENCHMARK(BM_DeviceSolvesByStart)
    ->ArgsProduct({{1000, 3000, 6000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_DeviceSummary)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(6000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_DeviceInputBuild)->Arg(1000)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceSolve)->Arg(1000)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
