// The normal run refused on a drawn scheme whose branch table holds 1000 or
// 6000 branches that the drawing lacks: the command of the scheme window's
// menu, one red line per missing branch through the scheme window's log
// into both log lists, each line selecting its branch's row in the data
// window's table, then the windows painted (offscreen). Times are wall
// times of the whole command and the paint after it; the counter "lines" is
// the log's length, so that a run that logs less is not taken for a fast
// one. The time at 6000 should stay within 8 times the time at 1000.

#include "ASystem.h"
#include "BenchWindows.h"
#include "AUIConstants.h"
#include "CadApp.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "SchemeFixtureBuilder.h"
#include "VentRun.h"
#include "fData.h"
#include "fDrawWin.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <clocale>

namespace {

// A new scheme with two drawn branches, 1 and 2, and a branch table of
// those two and `missing` more that the drawing lacks.
void LoadMine(int missing) {
    NewScheme();
    SchemeFixtureBuilder drawing(*Scene->Document);
    drawing.AddBranch(1, TGPoint{0, 0}, TGPoint{100, 0}, 1, 2);
    drawing.AddBranch(2, TGPoint{100, 0}, TGPoint{0, 100}, 2, 1);
    TAStringGrid& g = NetworkTables().TablData;
    g.SetRowCount(g.FixedRows() + 2 + missing);
    for (int i = 0; i < 2 + missing; ++i) {
        const int r = g.FixedRows() + i;
        g.SetCells(dcNumber, r, QString::number(i + 1));
        g.SetCells(dcStartNode, r, QString::number(i + 1));
        g.SetCells(dcEndNode, r, QString::number(i + 2));
        g.SetCells(dcResistance, r, QStringLiteral("0.01"));
        g.SetCells(dcName, r, QStringLiteral("Выработка %1").arg(i + 1));
    }
    g.SetCurrent(dcNumber, g.FixedRows());
    DocumentKind = 1;
    SchemeChecked = false;
}

void BM_RefusedRunLog(benchmark::State& state) {
    const int missing = int(state.range(0));
    QAction* run = DrawWin->Item(QStringLiteral("Zad_ER"));
    for (auto _ : state) {
        state.PauseTiming();
        ClearLog();
        LoadMine(missing);
        QApplication::processEvents();
        state.ResumeTiming();
        run->trigger();
        QApplication::processEvents();
    }
    state.counters["lines"] = double(DrawWin->lbLogger->count());
    if (DrawWin->lbLogger->count() < missing ||
        !DrawWin->PanelSost->text().startsWith(kRunNotMadeText))
        state.SkipWithError("the run was not refused over every missing branch");
}

} // namespace

BENCHMARK(BM_RefusedRunLog)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return bench_windows::runWindowBenchmarks(argc, argv, true);
}
