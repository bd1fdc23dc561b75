#include "VentDeviceLibrary.h"

#include "AAtomicFile.h"
#include "AGridUtils.h"
#include "ACodePage.h"
#include "ANumberField.h"
#include "AStringGrid.h"
#include "CalcSettingsRanges.h"

#include <QFile>

namespace {

// The two header rows' texts of each column.
const char* const kHeaderTexts[kVentDeviceColCount][kVentDeviceHeaderRows] = {
    {"Наименование", ""},
    {"Аэрод.", "сопрот."},
    {"Коэф.аэрод.", "сопротивления"},
    {"Примечание", ""},
};

} // namespace

void WriteVentDeviceHeaders(TAStringGrid& grid) {
    grid.SetColCount(kVentDeviceColCount);
    if (grid.RowCount() < kVentDeviceHeaderRows + 1)
        grid.SetRowCount(kVentDeviceHeaderRows + 1);
    grid.SetFixedRows(kVentDeviceHeaderRows);
    grid.SetFixedCols(0);
    for (int r = 0; r < kVentDeviceHeaderRows; ++r)
        for (int c = 0; c < kVentDeviceColCount; ++c)
            grid.SetCells(c, r, QString::fromUtf8(kHeaderTexts[c][r]));
}

namespace {

QStringList fileLines(const QByteArray& bytes) {
    // Whole lines, however long they are; a final line end ends the last
    // line rather than starting another.
    QStringList lines = CodePage1251::decode(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

bool readAll(const QString& fileName, QByteArray& bytes) {
    // A second try, as a file briefly held by another program may open then.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
            return true;
        }
    }
    return false;
}

} // namespace

bool ReadVentDeviceLibrary(const QString& fileName, TAStringGrid& grid) {
    WriteVentDeviceHeaders(grid);
    QByteArray bytes;
    const bool ok = readAll(fileName, bytes);
    const QStringList lines = ok ? fileLines(bytes) : QStringList();
    const int rows = lines.size() < 2 ? 5 : int(lines.size()) + kVentDeviceHeaderRows;
    grid.SetRowCount(rows);
    for (int r = kVentDeviceHeaderRows; r < rows; ++r)
        grid.SetRows(r, QStringList());
    for (int k = 0; k < lines.size(); ++k) {
        QStringList fields = lines[k].split(QLatin1Char(';'));
        fields.removeLast(); // after the last ";", or the whole line without one
        while (fields.size() > kVentDeviceColCount)
            fields.removeLast();
        grid.SetRows(kVentDeviceHeaderRows + k, fields);
    }
    return ok;
}

QString VentDeviceColumnCaption(int col) {
    if (col < 0 || col >= kVentDeviceColCount)
        return QString();
    return (QString::fromUtf8(kHeaderTexts[col][0]) + QLatin1Char(' ') +
            QString::fromUtf8(kHeaderTexts[col][1]))
        .trimmed();
}

QString VentDeviceCellError(const TAStringGrid& grid, int col, int row, const QString& text) {
    if (col != vdResistance && col != vdCoefficient)
        return QString();
    // A device's resistance and coefficient are taken into a branch's row
    // and solved with: a letter, a negative value or one of 300 digits
    // would give no distribution, or a wrong one.
    static const TNumberRange kRange = TNumberRange::Between(0, kMaxResistance);
    return LibraryCellError(row - kVentDeviceHeaderRows + 1, grid.Cells(vdName, row),
                            VentDeviceColumnCaption(col), text, kRange);
}

QString VentDeviceLibraryError(const TAStringGrid& grid, int* col, int* row) {
    return FirstGridCellError(
        grid, kVentDeviceHeaderRows, -1, vdResistance, vdCoefficient,
        [&grid](int c, int r, const QString& text) {
            return VentDeviceCellError(grid, c, r, text);
        },
        col, row);
}

TVentDeviceSaveResult WriteVentDeviceLibrary(const QString& fileName, const TAStringGrid& grid) {
    TVentDeviceSaveResult result;
    QString text;
    for (int r = kVentDeviceHeaderRows; r < grid.RowCount(); ++r) {
        for (int c = 0; c < kVentDeviceColCount; ++c) {
            QString cell = grid.Cells(c, r);
            if (MakeLibraryFieldSafe(cell))
                ++result.Replaced;
            text += cell + QLatin1Char(';');
        }
        text += QStringLiteral("\r\n");
    }
    result.Ok = WriteFileAtomically(fileName, CodePage1251::encode(text), &result.Reason);
    return result;
}
