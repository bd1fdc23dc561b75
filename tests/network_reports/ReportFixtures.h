#pragma once
// Small network tables shared by the report tests.

#include "AStringGrid.h"
#include "NetworkTables.h"
#include "VentColumns.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace reportfx {

// Columns 0, 1, 2, 4, 5, 6, 9, 11, 14 and 15 printed, 1.5 cm wide but the
// name at 4.0 cm: the printed columns a new installation starts with.
inline TColSettings defaultPrintedColumns() {
    TColSettings cols(kPrintedColumnCount);
    for (int i = 0; i < cols.size(); ++i) {
        cols[i].Printed = false;
        cols[i].Width = i == 15 ? 4.0 : 1.5;
    }
    for (int i : {0, 1, 2, 4, 5, 6, 9, 11, 14, 15})
        cols[i].Printed = true;
    return cols;
}

inline void setRow(TAStringGrid& g, int row, const QStringList& cellsByCol,
                   const QList<int>& cols) {
    for (int i = 0; i < cols.size(); ++i)
        g.SetCells(cols[i], row, cellsByCol.value(i));
}

// A branch grid of 29 columns: two header rows and three branches.
inline void fillSmallBranchGrid(TAStringGrid& g) {
    g.SetColCount(kDataColCount);
    g.SetRowCount(5);
    g.SetFixedRows(2);
    const QList<int> cols{0, 1, 2, 4, 5, 6, 9, 11, 14, 15};
    setRow(g, 0,
           {"Номер", "Нач.", "Кон.", "Сопр.", "Длина", "Сеч.", "Р.рас", "Расход", "Депрес.",
            "Наименование"},
           cols);
    setRow(g, 1, {"ветви", "узел", "узел", "km", "м", "м2", "km", "м3/с", "мм", "выработки"}, cols);
    setRow(g, 2, {"1", "1", "2", "0.0123", "120", "12.5", "", "45.67", "2.5", "Ствол клетевой"},
           cols);
    setRow(g, 3,
           {"2", "2", "3", "0.5", "1500", "9", "0.25", "30.1", "13.35", "Очистной забой 1-й лавы"},
           cols);
    setRow(g, 4, {"10", "3", "1", "0.0004", "80", "20", "", "75.77", "2.3", "Вент. ствол"}, cols);
    g.SetCells(3, 2, QStringLiteral("В"));
}

inline QString readFixture(const QString& name) {
    QFile f(QStringLiteral(VZ_REPORT_FIXTURES "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing fixture %1>").arg(name);
    return QString::fromUtf8(f.readAll());
}

} // namespace reportfx
