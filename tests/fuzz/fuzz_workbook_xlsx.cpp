// Any bytes as an .xlsx workbook, read within the bounds of an import: the
// reader never misbehaves, and every sheet it reads is written by the
// program's own .xlsx writer and reads back with the same cells (less the
// characters the writer drops), and once more the same.

#include "AWorkbookReader.h"
#include "AXlsxWriter.h"
#include "FuzzSupport.h"

#include <cstdio>
#include <cstring>

namespace {

// The cells of a sheet as (row, col) -> value, as the writer keeps them: a
// number as "N" and its bits (so that the comparison is exact), a text as
// "T" and the text.
using TCells = QMap<QPair<int, int>, QString>;

QString NumberValue(double v) {
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return QLatin1Char('N') + QString::number(bits);
}

double ValueNumber(const QString& value) {
    const quint64 bits = value.mid(1).toULongLong();
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TCells Kept(const TWorkbookSheet& sheet) {
    TCells cells;
    for (int r = 1; r <= sheet.LastRow(); ++r)
        for (int c = 1; c <= sheet.LastCol(); ++c) {
            const TWorkbookCell cell = sheet.Cell(r, c);
            if (cell.Kind == TWorkbookCellKind::Number) {
                cells.insert({r, c}, NumberValue(cell.Number));
            } else if (cell.Kind == TWorkbookCellKind::Text) {
                QString t = cell.Text;
                t.remove(QChar(0xFFFE));
                t.remove(QChar(0xFFFF));
                if (!t.isEmpty())
                    cells.insert({r, c}, QLatin1Char('T') + t);
            }
        }
    return cells;
}

// Writes the cells as one sheet and reads them back; false when the writer
// refuses them.
bool WriteAndRead(const TCells& cells, TCells& back) {
    TXlsxSheet out;
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
        if (it->startsWith(QLatin1Char('N')))
            out.SetNumber(it.key().first, it.key().second, ValueNumber(*it));
        else
            out.SetText(it.key().first, it.key().second, it->mid(1));
    }
    const QString path = vzfuzz::ScratchPath(QStringLiteral("out.xlsx"));
    QString error;
    if (!out.Save(path, &error)) {
        std::fprintf(stderr, "the writer says: %s\n", qPrintable(error));
        return false;
    }
    TAWorkbook book;
    vzfuzz::Check(book.Open(path, &error), "a written workbook reads back");
    const TWorkbookSheet* sheet = book.Sheet(out.Name);
    vzfuzz::Check(sheet != nullptr, "a written workbook has its sheet");
    back = Kept(*sheet);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TAWorkbook book;
    QString error;
    // Every sheet, within the bounds an import reads.
    if (!book.OpenXlsx(vzfuzz::Bytes(data, size), &error, TWorkbookBounds::ForImport({}))) {
        vzfuzz::Check(!error.isEmpty(), "a refused workbook gives its reason");
        vzfuzz::Check(book.SheetNames().isEmpty(), "a refused workbook holds no sheet");
        return 0;
    }
    for (const QString& name : book.SheetNames()) {
        const TWorkbookSheet* sheet = book.Sheet(name);
        vzfuzz::Check(sheet != nullptr, "a sheet is found by its name");
        vzfuzz::Check(sheet->LastRow() <= TWorkbookSheet::kMaxRows &&
                          sheet->LastCol() <= TWorkbookSheet::kMaxCols,
                      "a sheet stays within the sheet limits");
    }
    // The writer holds one sheet and texts of at most 32767 characters, as
    // Excel does; the first sheet is written back when it fits.
    if (book.SheetNames().isEmpty())
        return 0;
    const TCells cells = Kept(*book.Sheet(book.SheetNames().first()));
    if (cells.size() > 2000)
        return 0;
    for (const QString& v : cells)
        if (v.size() > 32768)
            return 0;
    TCells once, twice;
    vzfuzz::Check(WriteAndRead(cells, once), "the cells read are written");
    vzfuzz::Check(once == cells, "a sheet written reads back with the same cells");
    vzfuzz::Check(WriteAndRead(once, twice), "the cells read back are written");
    vzfuzz::Check(twice == once, "a sheet read back writes the same cells");
    return 0;
}
