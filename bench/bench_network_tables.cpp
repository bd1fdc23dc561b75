// The network tables text and the consistency check on the largest network
// the program takes (6000 branches, 5000 nodes).

#include "GCollFigure.h"
#include "GSchemeFile.h"
#include "NetworkArrays.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "SchemeFixtureBuilder.h"
#include "StampData.h"
#include "TablesText.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// One fixture for the whole program: a generated drawing and a branch table filled from it, so
// numbers and end nodes agree between the two.
struct Big {
    TGCollFigure doc;
    TNetworkTables t;
    TTablesTextHeader h;
    TStampDataRec stamp;
    TStampLists lists;
    Big() {
        SchemeFixtureBuilder::BuildNetwork(doc, 6000, 5000);
        // Count() takes in figures of every kind, so this is an upper bound. The row advances only
        // on a branch, which leaves surplus rows at the end.
        t.TablData.SetRowCount(kHeaderRows + doc.Count());
        int row = kHeaderRows;
        for (int f = 0; f < doc.Count(); ++f)
            if (const TGBranch* b = doc.BranchAt(f)) {
                // Cells go by position, so the empty strings hold places: the name has to stay
                // sixteenth.
                t.TablData.SetRows(row++,
                                   {QString::number(b->Number), QString::number(b->StartNode),
                                    QString::number(b->EndNode), "", "0,0123", "120", "11,2", "",
                                    "", "", "", "", "", "", "", b->Name});
            }
    }
};

Big& big() {
    // Built on the first call, which each benchmark makes before its timed loop. Later benchmarks
    // get the same object, with whatever earlier ones changed in it.
    static Big b;
    return b;
}

void BM_WriteTablesText(benchmark::State& state) {
    Big& b = big();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteNetworkTablesText(b.t, b.h, b.stamp, b.lists));
}
BENCHMARK(BM_WriteTablesText)->Unit(benchmark::kMillisecond);

void BM_ReadTablesText(benchmark::State& state) {
    Big& b = big();
    const QString text = WriteNetworkTablesText(b.t, b.h, b.stamp, b.lists);
    // A separate target keeps the shared branch table out of the read; from the second pass on it
    // already holds the previous pass's result.
    TNetworkTables t;
    for (auto _ : state)
        ReadNetworkTablesText(text, kSchemeFileVersion, false, t, b.h, b.stamp, b.lists, &b.doc);
}
BENCHMARK(BM_ReadTablesText)->Unit(benchmark::kMillisecond);

// What a save and an open add for the kept results' record: its fingerprint
// written and checked over the whole text.
void BM_KeptResultsRecord(benchmark::State& state) {
    Big& b = big();
    const QString text = WriteNetworkTablesText(b.t, b.h, b.stamp, b.lists);
    const QString context = QStringLiteral("50;0.05;3;90");
    for (auto _ : state) {
        // The record is made from the text without it, then appended, so joining the strings is
        // timed too. Both calls need the same context.
        const QString saved = text + KeptResultsRecordText(text, true, context);
        benchmark::DoNotOptimize(KeptResultsSaid(saved, context));
    }
}
BENCHMARK(BM_KeptResultsRecord)->Unit(benchmark::kMillisecond);

void BM_CompareSchemeWithData(benchmark::State& state) {
    Big& b = big();
    QString surface;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CompareSchemeWithData(b.doc, b.t.TablData, b.t.TablDavl, false, surface, {}));
}
BENCHMARK(BM_CompareSchemeWithData)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Removes the benchmark flags it knows from argv. The application object above outlives the
    // runs.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
