// The parts of the normal air-distribution run on generated mine grids of
// 1000, 3000 and 6000 branches: the input, the solve, the results written
// into the grids, the node pressures with their table, the gas
// concentrations and the consumer table, each timed in turn as the run has
// them; then the whole run of the menu command, and how many times its
// solve the whole run costs. On the plain grid (range 1 = 0), on the grid
// whose faces and headings emit methane (1), which the gas spread carries
// through the network in several passes, and on the consumer mine of the
// regulated distributions' benchmark with methane (2), and on the
// design-office mine of tests/airflow/DesignOfficeMine.h, whose solve is
// fast, without methane (3) and with its faces emitting (4), and on the
// plain grid drawn as a scheme (5), whose run checks the drawing against the
// tables as the scheme window's run does: once, and not again while nothing
// the check reads changed (check_ms, the check of a run after a run). Times
// are of the thread's processor, so that other work on the machine does not
// count.

#include "../tests/airflow/ConsumerMine.h"
#include "../tests/airflow/DesignOfficeMine.h"
#include "Airflow.h"
#include "CadData.h"
#include "GCollFigure.h"
#include "SchemeFixtureBuilder.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <random>

namespace {

// The thread's processor time in milliseconds.
double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Empties the result cells a run writes, so that every run writes them anew
// as the first run after an edit of the airways does. The texts of the
// branches at each node stay: they change only with the network's shape.
void ClearResults(TNetworkTables& t) {
    TAStringGrid& d = t.TablData;
    for (int r = d.FixedRows(); r < d.RowCount(); ++r)
        for (int c : {dcCalcRegulator, dcFlowNormal, dcFlowEmergency, dcVelocity, dcDepression,
                      dcGasPercent})
            d.SetCells(c, r, QString());
    TAStringGrid& n = t.TablDavl;
    for (int r = n.FixedRows(); r < n.RowCount(); ++r)
        n.SetCells(ncPressure, r, QString());
}

// The drawing of a generated network: a branch figure for each row, its
// surface nodes marked as such.
std::unique_ptr<TGCollFigure> drawnNetwork(const airflow_test::TNet& net) {
    auto doc = std::make_unique<TGCollFigure>();
    SchemeFixtureBuilder b(*doc);
    auto pos = [](int n) { return TGPoint{(n % 101) * 100, (n / 101) * 100}; };
    doc->Nodes.BeginBulk();
    for (const airflow_test::TBranchRow& r : net.Branches)
        b.AddBranch(r.Number, pos(r.Start), pos(r.End), r.Start, r.End);
    doc->Nodes.EndBulk();
    for (int s : net.Surface)
        doc->Nodes.SetNodeKind(doc->Nodes.IndexOf(s), 1);
    return doc;
}

void BM_NormalRunParts(benchmark::State& state) {
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    DocumentKind = 3;
    SchemeChecked = true;
    TRunEnvironment env;
    env.Tables = &tables;
    std::unique_ptr<TGCollFigure> drawing;
    QStringList pressureLines;
    env.PressureLines = &pressureLines;
    if (state.range(1) == 2) {
        env.DrawingNodes = airflow_test::LoadConsumerMine(tables, int(state.range(0))).Drawing;
    } else if (state.range(1) >= 3) {
        env.DrawingNodes =
            airflow_test::LoadDesignOfficeMine(tables, int(state.range(0)), state.range(1) == 4)
                .Drawing;
    } else {
        const airflow_test::TNet net = airflow_test::MineGridOfSize(int(state.range(0)));
        env.DrawingNodes = airflow_test::Load(tables, net);
        if (state.range(1) == 5)
            drawing = drawnNetwork(net);
        auto& g = tables.TablDavl;
        g.SetRowCount(g.FixedRows() + NodeCount);
        for (int i = 1; i <= NodeCount; ++i)
            g.SetCells(ncNumber, g.FixedRows() + i - 1, QString::number(NodeArray[i].Number));
    }
    if (state.range(1) == 1 || state.range(1) == 2) {
        // About one airway in twelve emits 0.1 to 9 m3/min, typed with
        // either separator.
        std::mt19937 rng(17);
        std::uniform_int_distribution<int> pick(0, 99);
        std::uniform_real_distribution<double> emission(0.1, 9);
        TAStringGrid& d = tables.TablData;
        for (int r = d.FixedRows(); r < d.RowCount(); ++r)
            if (pick(rng) < 8) {
                QString text = QString::number(emission(rng), 'f', 2);
                if (pick(rng) < 50)
                    text.replace(QLatin1Char('.'), QLatin1Char(','));
                d.SetCells(dcGasFlow, r, text);
            }
    }

    if (drawing) {
        // A scheme's run: the first one compares the drawing with the tables.
        DocumentKind = 1;
        SchemeChecked = false;
        env.Document = drawing.get();
        PrepareNodeArrayFromDrawing(env.DrawingNodes);
        if (!CalcNormalDistribution(env).Compared) {
            state.SkipWithError("the drawing does not agree with the tables");
            return;
        }
    }

    double input = 0, solve = 0, results = 0, pressures = 0, gas = 0, consumers = 0, run = 0;
    double check = 0;
    int passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearResults(tables);
        state.ResumeTiming();
        const double t0 = Now();
        PrepareNodeArrayFromDrawing(env.DrawingNodes);
        int32_t arcs = 0;
        BuildSolverInput(tables, env.DrawingNodes, imNatural, {}, arcs);
        const double t1 = Now();
        double last = 0;
        SolveAirDistribution(0, 0, 2, false, true, last);
        const double t2 = Now();
        // The write alone: the gas spread that the grids' write ends with
        // is measured on its own below.
        WriteSolverResults(tables.TablData, tables.TablVen, tables.TablConsumers, last,
                           CalcSettings.UnitsFactor, rmNormal, {});
        const double t3 = Now();
        CalcNodePressures();
        NodePressureTable(pressureLines, tables.TablDavl, SurfaceNodeText, false);
        const double t4 = Now();
        passes = CalcGasConcentrations(tables.TablData, ArcCount);
        const double t5 = Now();
        QStringList lines;
        ConsumerReport(lines, CalcSettings.UnitsFactor);
        tables.RebuildConsumers();
        state.PauseTiming();
        ClearResults(tables);
        state.ResumeTiming();
        const double t6 = Now();
        // The whole run of the menu command, as one.
        PrepareNodeArrayFromDrawing(env.DrawingNodes);
        const TRunResult r = CalcNormalDistribution(env);
        benchmark::DoNotOptimize(r);
        const double t7 = Now();
        // The check a run after this one makes, on its own.
        if (drawing)
            benchmark::DoNotOptimize(EnsureSchemeChecked(env));
        check += Now() - t7;
        input += t1 - t0;
        solve += t2 - t1;
        results += t3 - t2;
        pressures += t4 - t3;
        gas += t5 - t4;
        consumers += t6 - t5;
        run += t7 - t6;
    }
    const double n = double(state.iterations());
    state.counters["branches"] = BranchCount;
    state.counters["nodes"] = NodeCount;
    state.counters["gas_passes"] = passes;
    state.counters["input_ms"] = input / n;
    state.counters["solve_ms"] = solve / n;
    state.counters["results_ms"] = results / n;
    state.counters["pressure_ms"] = pressures / n;
    state.counters["gas_ms"] = gas / n;
    state.counters["consumers_ms"] = consumers / n;
    state.counters["run_ms"] = run / n;
    state.counters["run/solve"] = run / solve;
    if (drawing)
        state.counters["check_ms"] = check / n;
    static const char* const labels[] = {"grid",
                                         "grid, methane",
                                         "consumer mine, methane",
                                         "design-office mine",
                                         "design-office mine, methane",
                                         "grid, drawn"};
    state.SetLabel(labels[state.range(1)]);
}

} // namespace

BENCHMARK(BM_NormalRunParts)
    ->ArgsProduct({{1000, 3000, 6000}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK_MAIN();
