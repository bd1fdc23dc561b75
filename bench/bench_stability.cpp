// Stability on device failure over a generated 6000-branch mine with 20
// device branches ("АУ"): the whole summary against the solves it is made of
// (the normal run and one input build and solve per device).

#include "../tests/airflow/AirflowTestNet.h"
#include "VentStability.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDevices = 20;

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
    airflow_test::TNet net = airflow_test::MineGridOfSize(branches);
    // Every twentieth airway gets a door; a few faces with required air.
    const int step = int(net.Branches.size()) / (kDevices + 1);
    for (int k = 1; k <= kDevices; ++k) {
        auto& b = net.Branches[k * step];
        b.Type = QStringLiteral("АУ");
        b.SetRegulator = 5;
    }
    for (int k = 0; k < 8; ++k) {
        auto& b = net.Branches[k * step + step / 2];
        b.Type = QStringLiteral("ОЗ");
        b.Required = 5;
    }
    n->Env.Tables = &n->Tables;
    n->Env.DrawingNodes = airflow_test::Load(n->Tables, net);
    auto& g = n->Tables.TablDavl;
    g.SetRowCount(g.FixedRows() + NodeCount);
    for (int i = 1; i <= NodeCount; ++i)
        g.SetCells(ncNumber, g.FixedRows() + i - 1, QString::number(NodeArray[i].Number));
    CopyNumberedRows(n->Tables.TablData, n->Rows);
    return n;
}

void BM_DeviceSummary(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)));
    QStringList report, rich;
    QString text;
    int lines = 0;
    for (auto _ : state) {
        PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
        rich.clear();
        DeviceStabilitySummary(n->Env, n->Rows, report, rich, {}, lines, text);
        benchmark::DoNotOptimize(text);
    }
    state.counters["branches"] = BranchCount;
    state.counters["devices"] = lines - 5;
    state.counters["per_device"] =
        benchmark::Counter(double(kDevices), benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

// The solves of the summary alone: the normal run, then per device the input
// build and the solve with the device's resistance replaced.
void BM_DeviceSolvesOnly(benchmark::State& state) {
    auto n = MakeNet(int(state.range(0)));
    QStringList report;
    for (auto _ : state) {
        PrepareNodeArrayFromDrawing(n->Env.DrawingNodes);
        CalcNaturalDistribution(n->Env, report);
        for (int r = n->Rows.FixedRows(); r < n->Rows.RowCount(); ++r) {
            if (n->Rows.Cells(dcType, r) != kTypeStability)
                continue;
            int32_t arcs = 0;
            BuildSolverInput(n->Tables, n->Env.DrawingNodes, imDeviceStability, {}, arcs);
            const int p = BranchPositionOfNumber(CellInt(n->Rows, dcNumber, r));
            BranchArray[p].Resistance += CalcSettings.RRegAv - 5;
            double last = 0;
            SolveAirDistribution(0, 0, CalcSettings.Precision, false, true, last);
        }
    }
    state.counters["branches"] = BranchCount;
}

} // namespace

BENCHMARK(BM_DeviceSummary)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeviceSolvesOnly)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
