/*
 * Measures how fast an oversized workbook is turned away and how far the process's peak memory
 * rises meanwhile. The sheet is built as text, zipped with the two parts that lead to it, and
 * written to a temporary folder. Only the opening is timed. The memory figures come from Linux's
 * /proc, so the peak must be reset and the base read after the setup and before the loop.
 */
#include "ADocxWriter.h"
#include "AWorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Resident memory in KB: the current figure or the peak since the last reset.
static qint64 residentKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // From a line such as "VmRSS:   1234 kB" the name is cut off and the first word left, 1234, is
    // returned; a field that is not found gives 0.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Writing 5 to clear_refs sets the peak (VmHWM) back to the current resident size; without it the
// peak would still hold the setup's memory.
static void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A workbook bomb: a small .xlsx whose one sheet unpacks to millions of cells,
// opened with an import's bounds. It is to be refused in well under a second
// and without the memory its cells would take.
static void BM_WorkbookBombRefused(benchmark::State& state) {
    const int rows = int(state.range(0));
    QByteArray sheet = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
                       "spreadsheetml/2006/main\"><sheetData>";
    QByteArray row = "<row>";
    for (int c = 0; c < 16; ++c)
        row += "<c><v>1</v></c>";
    row += "</row>";
    // A row is 251 bytes, so a million rows take about 251 MB; reserving avoids repeated regrowth
    // and copying.
    sheet.reserve(qsizetype(rows) * row.size() + 100);
    for (int r = 0; r < rows; ++r)
        sheet += row;
    sheet += "</sheetData></worksheet>";
    const QByteArray book =
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
        "2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships\"><sheets><sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
        "</workbook>";
    // The id rId1 ties the sheet entry in the workbook part to the sheet's own path.
    const QByteArray rels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
        "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
        "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "</Relationships>";
    QByteArray package = BuildZipPackage({{QStringLiteral("xl/workbook.xml"), book},
                                                {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                                                {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
    // Frees the unpacked text before the base is read, so that it does not hide growth during
    // opening.
    sheet = QByteArray();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
    {
        // The inner scope closes the file, which flushes it before the workbook is opened.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(package);
    }
    const double fileKb = double(package.size()) / 1024.0;
    package = QByteArray();
    resetPeak();
    const qint64 before = residentKb("VmRSS:");
    bool refused = true;
    for (auto _ : state) {
        TAWorkbook wb;
        QString error;
        // One successful open turns the flag false for good, and later passes then skip Open.
        refused = refused && !wb.Open(path, &error, TWorkbookBounds::ForImport({QStringLiteral("Лист1")}));
    }
    state.counters["file_KB"] = fileKb;
    state.counters["cells_M"] = double(rows) * 16 / 1e6;
    // The peak is read after the loop, so it covers all passes together.
    state.counters["peak_growth_MB"] = double(residentKb("VmHWM:") - before) / 1024.0;
    if (!refused)
        state.SkipWithError("the bomb was opened");
}
BENCHMARK(BM_WorkbookBombRefused)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
