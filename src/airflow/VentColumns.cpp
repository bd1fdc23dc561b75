#include "VentColumns.h"

#include "AAbstractSettings.h"

TColSettings PrintedColumns(kPrintedColumnCount);

void ReadPrintedColumns(TAbstractSettings* settings, TColSettings& columns,
                        const QString& section) {
    if (columns.size() != kPrintedColumnCount) {
        for (TColSetting& c : columns)
            c = TColSetting();
        return;
    }
    for (int i = 0; i < kPrintedColumnCount; ++i) {
        // Each value falls back to what the entry holds, so the caller's
        // presets survive an empty registry; a fresh entry takes the
        // column's default width (the name column is wider).
        const double width =
            (i == 15 && columns[i].Width == TColSetting().Width) ? 4.0 : columns[i].Width;
        if (!settings) {
            columns[i].Width = width;
            continue;
        }
        columns[i].Printed = settings->ReadBool(
            section, QStringLiteral("Chec") + QString::number(i), columns[i].Printed);
        columns[i].Width = settings->ReadFloat(
            section,
            QStringLiteral("SKol") + QString::number(i).rightJustified(2, QLatin1Char('0')), width);
    }
}
