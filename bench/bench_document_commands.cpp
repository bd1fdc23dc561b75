// The passes over a whole mine that the commands of the scheme and data
// windows make, on a drawn scheme of 1000 and of 6000 branches (5/6 as many
// nodes) with its branch and node tables: the check of scheme and data
// before a run and by "Проверка соответствия схемы и расчета", the copy of
// the tables onto the figures after every run and open, the drawing of an
// imported workbook's scheme, "Генерация расчетных данных", the data
// window's "Сортировка по колонке", the node recount before a save,
// "Удаление тупиков" and "Удалить ветви с отрицательными номерами". Each
// grows with the mine:
// the 6000 case reports its time over the 1000 case's (x_vs_1000), which stays near 6 for a pass
// that grows as the mine does (somewhat above, as its data outgrow the caches).

#include "AGridUtils.h"
#include "BenchScale.h"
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

#include <map>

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

void BM_CheckSchemeAgainstData(benchmark::State& state) {
    TMine& m = mine(int(state.range(0)));
    QString surface;
    bench_scale::timeScaled(
        state, "BM_CheckSchemeAgainstData", [] {},
        [&] {
            benchmark::DoNotOptimize(CompareSchemeWithData(m.Doc, m.Tables.TablData,
                                                           m.Tables.TablDavl, false, surface, {}));
        });
}
BENCHMARK(BM_CheckSchemeAgainstData)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

void BM_CopyResultsToScene(benchmark::State& state) {
    TMine& m = mine(int(state.range(0)));
    bench_scale::timeScaled(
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
    bench_scale::timeScaled(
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
    bench_scale::timeScaled(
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
    bench_scale::timeScaled(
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
    bench_scale::timeScaled(
        state, "BM_RecountNodeUse", [] {}, [&] { m.Doc.RecountNodeUse(); });
}
BENCHMARK(BM_RecountNodeUse)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

// A spur from every tenth node to a node of its own, with its row; the
// spurs numbered from 100001 upwards, or with sign -1 from -100001 down.
void addSpurs(TMine& m, int sign) {
    SchemeFixtureBuilder b(m.Doc);
    TAStringGrid& data = m.Tables.TablData;
    const int nodes = m.Doc.Nodes.Count();
    int32_t number = 100000 * sign, node = 100000;
    for (int i = 0; i < nodes; i += 10) {
        // A copy: the spur's new node may move the list.
        const TGCustomNode n = m.Doc.Nodes.Items[i];
        number += sign;
        b.AddBranch(number, {n.X, n.Y}, {n.X + 30, n.Y + 30}, n.Number, ++node);
        const int r = data.RowCount();
        data.SetRowCount(r + 1);
        data.SetRows(r,
                     {QString::number(number), QString::number(n.Number), QString::number(node)});
    }
}

// "Удаление тупиков" on the mine with a dead-end spur at every tenth node
// (each spur's branch and row go; the check with its fix takes the same road).
void BM_RemoveDeadEnds(benchmark::State& state) {
    std::unique_ptr<TMine> m;
    bench_scale::timeScaled(
        state, "BM_RemoveDeadEnds",
        [&] {
            m = std::make_unique<TMine>(int(state.range(0)));
            addSpurs(*m, 1);
        },
        [&] { RemoveDeadEnds(m->Doc, m->Tables); });
}
BENCHMARK(BM_RemoveDeadEnds)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

// "Удалить ветви с отрицательными номерами" on the mine with every tenth
// branch numbered negative (its row too) and a negatively numbered spur to
// a node of its own at every tenth node: each such branch, its row and a
// node of its own go.
void BM_DeleteNegativeBranches(benchmark::State& state) {
    std::unique_ptr<TMine> m;
    bench_scale::timeScaled(
        state, "BM_DeleteNegativeBranches",
        [&] {
            m = std::make_unique<TMine>(int(state.range(0)));
            TAStringGrid& data = m->Tables.TablData;
            for (int f = 9; f < m->Doc.Count(); f += 10) {
                TGBranch* b = m->Doc.BranchAt(f);
                b->Number = -b->Number;
                data.SetCells(dcNumber, kHeaderRows + f, QString::number(b->Number));
            }
            addSpurs(*m, -1);
        },
        [&] { DeleteNegativeBranches(m->Doc, m->Tables); });
}
BENCHMARK(BM_DeleteNegativeBranches)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
