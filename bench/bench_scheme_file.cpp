// Reading and writing a scheme of the program's largest size: 6000 branches
// between 5000 nodes.

#include "GSchemeFile.h"
#include "SchemeFixtureBuilder.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// The scheme is generated once, on the first call, and shared by the benchmarks here. They take it
// before their timed loops, so generation is never measured.
const QByteArray& LargeScheme() {
    static const QByteArray bytes = [] {
        TGCollFigure doc;
        SchemeFixtureBuilder::BuildNetwork(doc, 6000, 5000);
        return WriteSchemeBytes(doc, QString(), QString());
    }();
    return bytes;
}

void BM_ReadScheme_6000Branches(benchmark::State& state) {
    const QByteArray& bytes = LargeScheme();
    for (auto _ : state) {
        // A new document each pass, so reading starts from an empty one; its making and
        // destruction are part of the measured time.
        TGCollFigure doc;
        const TSchemeReadResult r = ReadSchemeBytes(doc, bytes, 0);
        if (!r.Ok || doc.Count() != 6000 || doc.Nodes.Count() != 5000)
            state.SkipWithError("the generated scheme did not read back");
        benchmark::DoNotOptimize(doc.Count());
    }
    // Widened to 64 bits before the product, which many passes over a large file could push past
    // 32 bits.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ReadScheme_6000Branches)->Unit(benchmark::kMillisecond);

// The same scheme with its node block cut out: every node is made and
// numbered from the branch ends. Should stay within twice the time above.
const QByteArray& LargeSchemeWithoutNodes() {
    static const QByteArray bytes = [] {
        const QByteArray& full = LargeScheme();
        const qsizetype header = 204;
        int32_t id = 0, length = 0;
        // A block opens with two 4-byte integers, id and length; memcpy reads them at an offset
        // that need not be aligned.
        std::memcpy(&id, full.constData() + header, 4);
        std::memcpy(&length, full.constData() + header + 4, 4);
        // When another block comes first, nothing is cut and the bytes stay whole.
        if (id != idNodes)
            return full;
        // The length leaves out the 8-byte block head: with length 100, bytes 204 to 311 are
        // dropped and the rest resumes at 312.
        return full.left(header) + full.mid(header + 8 + length);
    }();
    return bytes;
}

void BM_ReadScheme_6000Branches_NoNodeBlock(benchmark::State& state) {
    const QByteArray& bytes = LargeSchemeWithoutNodes();
    for (auto _ : state) {
        TGCollFigure doc;
        const TSchemeReadResult r = ReadSchemeBytes(doc, bytes, 0);
        if (!r.Ok || doc.Count() != 6000 || doc.Nodes.Count() != 5000)
            state.SkipWithError("the scheme without nodes did not read");
        benchmark::DoNotOptimize(doc.Count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ReadScheme_6000Branches_NoNodeBlock)->Unit(benchmark::kMillisecond);

void BM_WriteScheme_6000Branches(benchmark::State& state) {
    TGCollFigure doc;
    // Reading happens once, outside the loop, so that only writing is timed.
    const TSchemeReadResult r = ReadSchemeBytes(doc, LargeScheme(), 0);
    if (!r.Ok)
        state.SkipWithError("the generated scheme did not read back");
    for (auto _ : state) {
        const QByteArray out = WriteSchemeBytes(doc, QString(), QString());
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_WriteScheme_6000Branches)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
