#include "VentDeviceLibrary.h"

#include "AAtomicFile.h"
#include "AGridUtils.h"
#include "ACodePage.h"
#include "AStringGrid.h"

#include <QFile>

void WriteVentDeviceHeaders(TAStringGrid& grid) {
    grid.SetColCount(kVentDeviceColCount);
    if (grid.RowCount() < kVentDeviceHeaderRows + 1)
        grid.SetRowCount(kVentDeviceHeaderRows + 1);
    grid.SetFixedRows(kVentDeviceHeaderRows);
    grid.SetFixedCols(0);
    grid.SetRows(0, {QStringLiteral("Наименование"), QStringLiteral("Аэрод."),
                     QStringLiteral("Коэф.аэрод."), QStringLiteral("Примечание")});
    grid.SetRows(1, {QString(), QStringLiteral("сопрот."), QStringLiteral("сопротивления"),
                     QString()});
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
