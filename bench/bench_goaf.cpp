// The goaf lattice at the largest size the branch numbers allow (n = 326
// rows, 5550 branches): drawing into a document and the full calculation of
// its rows; the temperature pass (n + 8 passes over the cells) at the largest
// size its own number check lets through (n = 167).

#include "GCollFigure.h"
#include "NetworkTables.h"
#include "VentGoaf.h"
#include "VentGoafTemp.h"
#include "VentInput.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 326;

constexpr int kTemperatureRows = 167;

// A goaf of the rows (cells of 1 m along the goaf).
void setGoaf(TNetworkTables& t, int rows = kRows) {
    const char* const v[kVPRowCount] = {"200", "3",   "",    "5",  "14",  "1",
                                        "2",   "2.0", "0.4", "20", "100", "100"};
    for (int r = 0; r < kVPRowCount; ++r)
        t.TablVP.SetCells(kVPValueCol, r, QString::fromLatin1(v[r]));
    t.TablVP.SetCells(kVPValueCol, vpGoafLength, QString::number(rows));
    ReadGoafParameters(t.TablVP);
}

// A document with the drawn lattice and its rows.
struct TDrawn {
    TGCollFigure Doc;
    TNetworkTables Tables;
};

std::unique_ptr<TDrawn> Drawn(int rows = kRows) {
    auto d = std::make_unique<TDrawn>();
    setGoaf(d->Tables, rows);
    double q = 0;
    BuildGoafGrid(gmDraw, 0, 0, rows * 100, 8000, 0, &d->Doc, d->Tables.TablData, d->Tables.TablVP,
                  q);
    ReadGoafParameters(d->Tables.TablVP);
    return d;
}

void BM_GoafDraw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<TDrawn>();
        setGoaf(d->Tables);
        state.ResumeTiming();
        double q = 0;
        benchmark::DoNotOptimize(BuildGoafGrid(gmDraw, 0, 0, kRows * 100, 8000, 0, &d->Doc,
                                               d->Tables.TablData, d->Tables.TablVP, q));
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GoafDraw)->Unit(benchmark::kMillisecond);

void BM_GoafFullCalculation(benchmark::State& state) {
    auto d = Drawn();
    for (auto _ : state) {
        double q = 0;
        benchmark::DoNotOptimize(
            BuildGoafGrid(gmFull, 0, 0, 0, 0, 0, nullptr, d->Tables.TablData, d->Tables.TablVP, q));
    }
}
BENCHMARK(BM_GoafFullCalculation)->Unit(benchmark::kMillisecond);

void BM_GoafTemperatures(benchmark::State& state) {
    auto d = Drawn(kTemperatureRows);
    double q = 0;
    BuildGoafGrid(gmFull, 0, 0, 0, 0, 0, nullptr, d->Tables.TablData, d->Tables.TablVP, q);
    for (auto _ : state)
        if (CalcGoafTemperatures(d->Tables.TablData).Passes != kTemperatureRows + 8)
            state.SkipWithError("the pass did not run");
}
BENCHMARK(BM_GoafTemperatures)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
