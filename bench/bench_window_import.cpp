// A Frimsel workbook of 1000 and of 6000 branches opened in the scheme
// window (Файл → Открыть with the workbook filter, the road of "Импорт схемы
// Frimsel → Вся схема" too): the tables filled, the scheme drawn from them,
// checked against the data and shown. Each branch the drawing makes is told
// to the window once the drawing stands, not one by one, so the 6000 case
// takes about six times the 1000 case (x_vs_1000).

#include "ASystem.h"
#include "BenchWindows.h"
#include "AUIConstants.h"
#include "AWideString.h"
#include "BenchScale.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GNodes.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "SchemeDataCommands.h"
#include "SchemeFixtureBuilder.h"
#include "fDrawWin.h"

#include "../tests/support/FrimselWorkbook.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cmath>

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// Writes the sheets as a workbook and times its opening in the scheme
// window, on a new scheme each time.
void timeOpening(benchmark::State& state, const std::string& name, const QString& fileName,
                 const QList<TFixtureSheet>& sheets) {
    const QString book = folder().filePath(fileName);
    if (!WriteXlsxFixture(book, sheets)) {
        state.SkipWithError("the workbook was not written");
        return;
    }
    bool opened = true;
    // The drawing of the scheme before is done untimed.
    bench_scale::timeScaled(
        state, name,
        [] {
            NewScheme();
            QApplication::processEvents();
        },
        [&] { opened = LoadDocument(book, 2, true) && opened; });
    if (!opened)
        state.SkipWithError("the workbook was not opened");
    state.counters["figures"] = Scene && Scene->Document ? Scene->Document->Count() : 0;
    state.counters["nodes"] = Scene && Scene->Document ? Scene->Document->Nodes.Count() : 0;
}

void BM_OpenWorkbookInSchemeWindow(benchmark::State& state) {
    const int branches = int(state.range(0));
    const int side = int(std::ceil(std::sqrt(branches / 2.0))) + 1;
    timeOpening(state, "BM_OpenWorkbookInSchemeWindow", QStringLiteral("сеть%1.xlsx").arg(branches),
                GridNetworkWorkbook(side, side, branches));
}
BENCHMARK(BM_OpenWorkbookInSchemeWindow)
    ->Arg(1000)
    ->Arg(6000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A Frimsel workbook of a network of about `nodes` nodes (the square
// above it) that all lie at one place (a node sheet without coordinates: every X and Y 0), opened in the
// scheme window: the nodes are moved apart along X, node by node in row
// order, in time that grows near linearly with their number.
void BM_OpenWorkbookNodesAtOnePlace(benchmark::State& state) {
    const int nodes = int(state.range(0));
    const int side = int(std::ceil(std::sqrt(double(nodes))));
    QList<TFixtureSheet> sheets = GridNetworkWorkbook(side, side, nodes, false);
    for (TFixtureCell& c : sheets[0].Cells)
        if (c.Row >= 5 && (c.Col == 2 || c.Col == 3))
            c.Value = 0.0;
    timeOpening(state, "BM_OpenWorkbookNodesAtOnePlace",
                QStringLiteral("одно место%1.xlsx").arg(nodes), sheets);
}
BENCHMARK(BM_OpenWorkbookNodesAtOnePlace)
    ->Arg(1000)
    ->Arg(6000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// Workbooks whose sheets run to row 1000, 6000 and 100 000: a network of up
// to 6000 branches, and below it blank rows down to the last (a cell of
// blanks there, as a sheet once longer leaves): blank node rows are no
// nodes, and the rows cost their reading only.
void BM_OpenWorkbookOfRows(benchmark::State& state) {
    const int rows = int(state.range(0));
    const int branches = std::min(rows, 6000);
    const int side = int(std::ceil(std::sqrt(branches / 2.0))) + 1;
    QList<TFixtureSheet> sheets = GridNetworkWorkbook(side, side, branches);
    for (TFixtureSheet& s : sheets)
        s.Set(rows + 4, 20, QStringLiteral(" ")); // beside the columns read
    timeOpening(state, "BM_OpenWorkbookOfRows", QStringLiteral("строки%1.xlsx").arg(rows), sheets);
}
BENCHMARK(BM_OpenWorkbookOfRows)
    ->Arg(1000)
    ->Arg(6000)
    ->Arg(100000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// "Удалить ветви с отрицательными номерами" in the scheme window, without
// the normal run that follows it: a drawn mine of 1000 and of 6000
// branches with its tables, every tenth branch numbered negative (its row
// too) and a negatively numbered spur to a node of its own at every tenth
// node. The window hears of the deletions once, when they are all made.
void BM_DeleteNegativeBranchesInSchemeWindow(benchmark::State& state) {
    const int branches = int(state.range(0));
    bench_scale::timeScaled(
        state, "BM_DeleteNegativeBranchesInSchemeWindow",
        [&] {
            NewScheme();
            // Drawn apart from the window, which hears of it when it is shown.
            std::unique_ptr<TGCollFigure> d = std::make_unique<TGCollFigure>();
            SchemeFixtureBuilder::BuildNetwork(*d, branches, branches * 5 / 6);
            SchemeFixtureBuilder b(*d);
            const int nodes = d->Nodes.Count();
            int32_t number = -100000, node = 100000;
            for (int i = 0; i < nodes; i += 10) {
                const TGCustomNode n = d->Nodes.Items[i];
                b.AddBranch(--number, {n.X, n.Y}, {n.X + 30, n.Y + 30}, n.Number, ++node);
            }
            TNetworkTables& t = NetworkTables();
            t.TablData.SetRowCount(kHeaderRows + d->Count());
            for (int f = 0; f < d->Count(); ++f) {
                TGBranch* br = d->BranchAt(f);
                if (f % 10 == 9 && br->Number > 0)
                    br->Number = -br->Number;
                t.TablData.SetRows(kHeaderRows + f, {QString::number(br->Number),
                                                     QString::number(br->StartNode),
                                                     QString::number(br->EndNode)});
            }
            t.TablDavl.SetRowCount(kHeaderRows + d->Nodes.Count());
            for (int i = 0; i < d->Nodes.Count(); ++i)
                t.TablDavl.SetCells(ncNumber, kHeaderRows + i,
                                    QString::number(d->Nodes.Items[i].Number));
            TGCollFigure* shown = Scene->Document.get();
            d->OnFigureDeleted = shown->OnFigureDeleted;
            d->OnBranchChanged = shown->OnBranchChanged;
            d->OnNodeChanged = shown->OnNodeChanged;
            d->OnSelect = shown->OnSelect;
            d->OnNodeRemoved = shown->OnNodeRemoved;
            d->OnRefreshProperties = shown->OnRefreshProperties;
            SetSceneDocument(std::move(d));
            RefreshSchemeAll();
        },
        [&] { DeleteNegativeBranches(*Scene->Document, NetworkTables()); });
    state.counters["figures"] = Scene && Scene->Document ? Scene->Document->Count() : 0;
}
BENCHMARK(BM_DeleteNegativeBranchesInSchemeWindow)
    ->Arg(1000)
    ->Arg(6000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench_windows::runWindowBenchmarks(argc, argv, false, folder().path() + QLatin1Char('/'));
}
