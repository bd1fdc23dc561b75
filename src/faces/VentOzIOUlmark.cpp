#include "VentOzIOUlmark.h"

#include "AGridUtils.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "AWorkbookReader.h"

#include <QList>
#include <QStringList>

#include <cmath>

namespace {

void tell(const TOzImportMessageProc& message, const QString& text) {
    if (message)
        message(text);
}

// The text that the cell's value converts to.
QString cellText(const TWorkbookSheet& sheet, int row, int col) {
    const TWorkbookCell c = sheet.Cell(row, col);
    switch (c.Kind) {
    case TWorkbookCellKind::Number:
        return FloatToStrGeneral(c.Number);
    case TWorkbookCellKind::Text:
        return c.Text;
    case TWorkbookCellKind::Empty:
        break;
    }
    return QString();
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
    // Sheet columns C, D, E, F, G and the grid columns they go to.
    static const int kSheetCols[] = {3, 4, 5, 6, 7};
    static const int kGridCols[] = {1, 2, 3, 9, 8};
    QList<QStringList> rows;
    for (int i = 2; i <= sheet->LastRow(); ++i) {
        int number = 0;
        if (!rowBorehole(*sheet, i, number) || number != borehole)
            continue;
        QStringList cells;
        for (int col : kSheetCols)
            cells << cellText(*sheet, i, col);
        rows << cells;
    }

    ClearGrid(grid);
    if (rows.isEmpty())
        return true;
    const int first = grid.FixedRows();
    grid.SetRowCount(first + int(rows.size()));
    for (int k = 0; k < rows.size(); ++k) {
        const int r = first + k;
        ClearGridRow(grid, r);
        grid.SetCells(0, r, QString::number(k + 1));
        for (int j = 0; j < 5; ++j)
            grid.SetCells(kGridCols[j], r, rows[k][j]);
    }
    return true;
}
