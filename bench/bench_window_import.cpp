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

void BM_OpenWorkbookInSchemeWindow(benchmark::State& state) {
    const int branches = int(state.range(0));
    const int side = int(std::ceil(std::sqrt(branches / 2.0))) + 1;
    const QString book = folder().filePath(QStringLiteral("сеть%1.xlsx").arg(branches));
    if (!WriteXlsxFixture(book, GridNetworkWorkbook(side, side, branches))) {
        state.SkipWithError("the workbook was not written");
        return;
    }
    bool opened = true;
    bench_scale::timeScaled(
        state, "BM_OpenWorkbookInSchemeWindow", [] { NewScheme(); },
        [&] { opened = LoadDocument(book, 2, true) && opened; });
    if (!opened)
        state.SkipWithError("the workbook was not opened");
    state.counters["figures"] = Scene && Scene->Document ? Scene->Document->Count() : 0;
}
BENCHMARK(BM_OpenWorkbookInSchemeWindow)
    ->Arg(1000)
    ->Arg(6000)
    ->Iterations(3)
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
