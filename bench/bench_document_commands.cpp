// The passes over a whole mine that the commands of the scheme and data
// windows make, on a drawn scheme of 1000 and of 6000 branches (5/6 as many
// nodes) with its branch and node tables: the check of scheme and data
// before a run and by "Проверка соответствия схемы и расчета", the copy of
// the tables onto the figures after every run and open, the drawing of an
// imported workbook's scheme, "Генерация расчетных данных", the data
// window's "Сортировка по колонке" and the node recount before a save. Each grows with the mine:
// the 6000 case reports its time over the 1000 case's (x_vs_1000), which stays near 6 for a pass
// that grows as the mine does (somewhat above, as its data outgrow the caches).

#include "AGridUtils.h"
#include "CadData.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GNodes.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "SchemeDataCommands.h"
#include "SchemeFixtureBuilder.h"
#include "WorkbookImport.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <string>

namespace {

// A drawn mine with its tables: a row per branch figure, a row per node
// with its coordinates and a pressure.
struct TMine {
    TGCollFigure Doc;
    TNetworkTables Tables;
    explicit TMine(int branches) {
        SchemeFixtureBuilder::BuildNetwork(Doc, branches, branches * 5 / 6);
        TAStringGrid& data = Tables.TablData;
        data.SetRowCount(kHeaderRows + Doc.Count());
        int row = kHeaderRows;
        for (int f = 0; f < Doc.Count(); ++f)
            if (const TGBranch* b = Doc.BranchAt(f))
                data.SetRows(row++,
                             {QString::number(b->Number), QString::number(b->StartNode),
                              QString::number(b->EndNode), "", "0,0123",
                              QString::number(120 + (b->Number * 7919) % 400), "11,2", "", "", "",
                              "", QString::number(10 + b->Number % 30), "", "2,1", "", b->Name});
        TAStringGrid& nodes = Tables.TablDavl;
        nodes.SetRowCount(nodes.FixedRows() + Doc.Nodes.Count());
        for (int i = 0; i < Doc.Nodes.Count(); ++i) {
            const TGCustomNode& n = Doc.Nodes.Items[i];
            const int r = nodes.FixedRows() + i;
            nodes.SetCells(ncNumber, r, QString::number(n.Number));
            nodes.SetCells(ncPressure, r, QString::number(-10.0 * i, 'f', 2));
            nodes.SetCells(ncX, r, QString::number(n.X));
            nodes.SetCells(ncY, r, QString::number(n.Y));
            nodes.SetCells(ncZ, r, QString::number(-(i % 50)));
        }
    }
};

TMine& mine(int branches) {
    static std::map<int, std::unique_ptr<TMine>> mines;
    auto& m = mines[branches];
    if (!m)
        m = std::make_unique<TMine>(branches);
    return *m;
}

// The thread's processor time in seconds, so that other work on the
// machine does not count.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs `prepare` untimed and `run` timed in every iteration; reports the
// processor time of `run` (ms) and, for the 6000 case, its ratio to the
// 1000 case's.
template <class Prepare, class Run>
void timeScaled(benchmark::State& state, const std::string& name, Prepare prepare, Run run) {
    static std::map<std::string, double> at1000;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const double t0 = threadSeconds();
        run();
        total += threadSeconds() - t0;
    }
    const double each = total / double(state.iterations());
    state.counters["ms"] = each * 1e3;
    if (state.range(0) == 1000)
        at1000[name] = each;
    else if (const auto it = at1000.find(name); it != at1000.end() && it->second > 0)
        state.counters["x_vs_1000"] = each / it->second;
}

void BM_CheckSchemeAgainstData(benchmark::State& state) {
    TMine& m = mine(int(state.range(0)));
    QString surface;
    timeScaled(
        state, "BM_CheckSchemeAgainstData", [] {},
        [&] {
            benchmark::DoNotOptimize(CompareSchemeWithData(m.Doc, m.Tables.TablData,
                                                           m.Tables.TablDavl, false, surface, {}));
        });
}
BENCHMARK(BM_CheckSchemeAgainstData)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

void BM_CopyResultsToScene(benchmark::State& state) {
    TMine& m = mine(int(state.range(0)));
    timeScaled(
        state, "BM_CopyResultsToScene", [] {},
        [&] { CopyResultsToScene(m.Doc, m.Tables.TablData, m.Tables.TablDavl, 'N'); });
}
BENCHMARK(BM_CopyResultsToScene)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

// The figures of a workbook's scheme built from the import arrays, with the
// nodes' mine coordinates from the node table.
void BM_BuildSchemeFromImport(benchmark::State& state) {
    TMine& m = mine(int(state.range(0)));
    QVector<TImportedNode> nodes;
    for (const TGCustomNode& n : m.Doc.Nodes.Items)
        nodes << TImportedNode{n.Number, n.X, n.Y, 0, 0};
    QVector<TBranchRuxel> branches;
    for (int f = 0; f < m.Doc.Count(); ++f)
        if (const TGBranch* b = m.Doc.BranchAt(f))
            branches << TBranchRuxel{b->Number, b->StartNode, b->EndNode, 0, 0, 0, 0, b->Name};
    branches << TBranchRuxel{}; // the spare record the import appends
    std::unique_ptr<TGCollFigure> doc;
    timeScaled(
        state, "BM_BuildSchemeFromImport",
        [&] {
            doc = std::make_unique<TGCollFigure>();
            ImportedNodes = nodes;
            ImportedBranches = branches;
        },
        [&] {
            int32_t kind = 0;
            doc->BuildFromImport(0, m.Tables.TablDavl, kind);
        });
}
BENCHMARK(BM_BuildSchemeFromImport)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

void BM_GenerateDataFromScheme(benchmark::State& state) {
    TMine& m = mine(int(state.range(0)));
    TNetworkTables tables;
    QString surface;
    timeScaled(
        state, "BM_GenerateDataFromScheme", [] {},
        [&] { GenerateDataFromScheme(m.Doc, tables, surface, {}); });
}
BENCHMARK(BM_GenerateDataFromScheme)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

// "Сортировка по колонке" of the branch table by the branch number, its rows
// standing in reverse order.
void BM_SortBranchTable(benchmark::State& state) {
    TMine& m = mine(int(state.range(0)));
    const int col = int(state.range(1));
    TAStringGrid reversed;
    CopyGridContents(m.Tables.TablData, reversed);
    const int first = reversed.FixedRows(), last = reversed.RowCount() - 1;
    for (int a = first, b = last; a < b; ++a, --b)
        reversed.ExchangeRows(a, b);
    TAStringGrid g;
    timeScaled(
        state, "BM_SortBranchTable",
        [&] {
            CopyGridContents(reversed, g);
            g.SetCurrent(col, g.FixedRows());
        },
        [&] {
            if (col <= dcEndNode)
                SortGridByIntColumn(g);
            else
                SortGridByFloatColumn(g);
        });
}
BENCHMARK(BM_SortBranchTable)
    ->Args({1000, dcNumber})
    ->Args({6000, dcNumber})
    ->Unit(benchmark::kMillisecond);

// Before every save: the nodes' branch lists rebuilt and the unused dropped.
void BM_RecountNodeUse(benchmark::State& state) {
    TMine& m = mine(int(state.range(0)));
    timeScaled(
        state, "BM_RecountNodeUse", [] {}, [&] { m.Doc.RecountNodeUse(); });
}
BENCHMARK(BM_RecountNodeUse)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
