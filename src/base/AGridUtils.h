#pragma once
// Helpers that every module uses on its string grids. Row and column numbers
// count from 0 and include the header rows; "data rows" are the rows from
// FixedRows on. A grid is never left without a data row: a cleared grid has
// FixedRows + 1 rows with the data row empty.
//
// The helpers leave exceptions (std::out_of_range for a bad address) to the
// caller; the guarded UI_ entries of the UI module turn them into -1.

#include <QChar>
#include <QString>

class TAStringGrid;
class TAbstractSettings;

// RowCount := FixedRows + 1 and the data row emptied.
void ClearGrid(TAStringGrid& grid);
// RowCount := n + 1, FixedRows := n, row n emptied.
void SetGridHeaderRows(TAStringGrid& grid, int n);
// count below FixedRows + 1 clears the grid; else RowCount := count.
void SetGridRowCount(TAStringGrid& grid, int count);
void ClearGridRow(TAStringGrid& grid, int row);
// The column's cells of the data rows emptied.
void ClearGridColumn(TAStringGrid& grid, int col);
// An empty row after the current row, which becomes the current row.
void InsertGridRow(TAStringGrid& grid);
// Removes a data row; the last remaining data row is cleared instead.
void DeleteGridRow(TAStringGrid& grid, int row);
void DeleteCurrentGridRow(TAStringGrid& grid);
// Removes every data row whose cell in the column equals the text exactly.
// Header rows are never removed.
void DeleteGridRowsWithText(TAStringGrid& grid, int col, const QString& text);
// The row and the next one exchange their texts; the next row becomes current.
// Nothing for the last row.
void SwapGridRowWithNext(TAStringGrid& grid, int row);
// The current row and the one above exchange their texts; the upper row
// becomes current. Nothing on the first data row.
void MoveCurrentGridRowUp(TAStringGrid& grid);
// The first data row whose cell in the column reads as the integer value (an
// unreadable cell counts as 0); -1 when there is none.
int FindGridRowByInt(const TAStringGrid& grid, int col, int value);
// Data rows sorted ascending by the current column, read as numbers with
// either decimal separator (unreadable cells count as 0). Equal values keep
// their order; the current row ends on the row reached by the last exchange.
void SortGridByFloatColumn(TAStringGrid& grid);
void SortGridByIntColumn(TAStringGrid& grid);

// The settings section of a column: prefix, separator, grid Name, separator,
// column designation.
QString GridColumnSection(const QString& prefix, QChar separator, const QString& gridName,
                          const QString& column);
// Each column's width from "Width" of its section; a missing value keeps the
// current width. A null settings object does nothing.
void LoadGridColumnWidths(TAStringGrid& grid, TAbstractSettings* settings, const QString& prefix,
                          QChar separator);
void SaveGridColumnWidths(const TAStringGrid& grid, TAbstractSettings* settings,
                          const QString& prefix, QChar separator);

// A cell of a library file whose fields each end in ";" and whose rows are
// lines: a ";" inside it becomes ",", a line end a blank, so that the cell
// reads back as the one field it was. True when anything was replaced.
bool MakeLibraryFieldSafe(QString& text);
