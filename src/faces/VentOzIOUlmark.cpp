#include "VentOzIOUlmark.h"

#include "AGridUtils.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "AWorkbookCells.h"
#include "AWorkbookReader.h"

#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <cmath>

namespace {

void tell(const TOzImportMessageProc& message, const QString& text) {
    if (message)
        message(text);
}

// The borehole number of a row: a whole number only; an empty cell, a text
// or a fraction belongs to no borehole.
bool rowBorehole(const TWorkbookSheet& sheet, int row, int& number) {
    const TWorkbookCell c = sheet.Cell(row, 2);
    if (c.Kind == TWorkbookCellKind::Number) {
        if (!std::isfinite(c.Number) || c.Number != std::trunc(c.Number) ||
            std::fabs(c.Number) > 2147483647.0)
            return false;
        number = int(c.Number);
        return true;
    }
    if (c.Kind == TWorkbookCellKind::Text)
        return TryTextToInt(c.Text, number);
    return false;
}

} // namespace

bool CheckUlmarkBorehole(const QString& fileName, const QString& boreholeText, TAStringGrid& grid,
                         const TOzImportMessageProc& message) {
    int number = 0;
    if (boreholeText.trimmed().isEmpty() || !TryTextToInt(boreholeText, number)) {
        tell(message, QStringLiteral("Укажите № скажины"));
        return false;
    }
    return ImportUlmarkColumn(fileName, number, grid, message);
}

bool ImportUlmarkColumn(const QString& fileName, int borehole, TAStringGrid& grid,
                        const TOzImportMessageProc& message) {
    TAWorkbook book;
    const QString sheetName = QStringLiteral("KOLON");
    QString reason;
    const TWorkbookSheet* sheet =
        book.Open(fileName, &reason, TWorkbookBounds::ForImport({sheetName}))
            ? book.Sheet(sheetName)
            : nullptr;
    if (!sheet) {
        tell(message, WorkbookRefusalMessage(reason));
        return false;
    }
    // The cells a seam row is made of: the sheet column, the grid column it
    // goes to, the field of the seam it fills and the values the field can
    // take. The name may stay empty; every number is taken by the
    // calculation, so none is taken from an empty cell.
    struct TColumn {
        int SheetCol;
        int GridCol;
        const char* Field;
        TNumberRange Range;
    };
    static const TColumn kColumns[] = {
        {3, 1, nullptr, {}},
        {4, 2, "Расстояние от верхнего, м", TNumberRange::NotNegative()},
        {5, 3, "Полная мощность угольных пачек (mп), м", TNumberRange::Positive()},
        {6, 9, "Зольность угля, %", TNumberRange::Between(0, 100)},
        {7, 8, "Влажность угля, %", TNumberRange::Between(0, 100)},
    };
    QList<QStringList> rows;
    TWorkbookCellErrors errors;
    for (int i = 2; i <= sheet->LastRow(); ++i) {
        int number = 0;
        if (!rowBorehole(*sheet, i, number) || number != borehole)
            continue;
        QStringList cells;
        for (const TColumn& c : kColumns) {
            double value = 0;
            QString why;
            if (c.Field && !ReadWorkbookNumber(*sheet, i, c.SheetCol, QString::fromUtf8(c.Field),
                                               c.Range, value, why))
                errors.Add(why);
            cells << WorkbookCellText(sheet->Cell(i, c.SheetCol));
        }
        rows << cells;
    }
    // The seams typed stay unless the borehole's rows are read whole.
    if (!errors.IsEmpty()) {
        tell(message, QStringLiteral("Колонка скважины № %1 не загружена, свита не изменена:\n")
                              .arg(borehole) +
                          errors.Text());
        return false;
    }
    if (rows.isEmpty()) {
        tell(message, QStringLiteral("Скважины № %1 нет в листе \"%2\" файла \"%3\"; свита не "
                                     "изменена.")
                          .arg(borehole)
                          .arg(sheetName, QFileInfo(fileName).fileName()));
        return false;
    }

    ClearGrid(grid);
    const int first = grid.FixedRows();
    grid.SetRowCount(first + int(rows.size()));
    for (int k = 0; k < rows.size(); ++k) {
        const int r = first + k;
        ClearGridRow(grid, r);
        grid.SetCells(0, r, QString::number(k + 1));
        for (int j = 0; j < int(std::size(kColumns)); ++j)
            grid.SetCells(kColumns[j].GridCol, r, rows[k][j]);
    }
    return true;
}
