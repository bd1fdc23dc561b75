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
        const double width = i == 15 ? 4.0 : 1.5;
        if (!settings) {
            columns[i] = {true, width};
            continue;
        }
        columns[i].Printed =
            settings->ReadBool(section, QStringLiteral("Chec") + QString::number(i), true);
        columns[i].Width = settings->ReadFloat(
            section,
            QStringLiteral("SKol") + QString::number(i).rightJustified(2, QLatin1Char('0')), width);
    }
}
