#include "AGridUtils.h"

#include "AAbstractSettings.h"
#include "AStringGrid.h"
#include "AUtils.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <queue>
#include <stdexcept>
#include <vector>

namespace {

void checkRow(const TAStringGrid& grid, int row) {
    if (row < 0 || row >= grid.RowCount())
        throw std::out_of_range("Grid index out of range");
}

void checkDataRow(const TAStringGrid& grid, int row) {
    if (row < grid.FixedRows() || row >= grid.RowCount())
        throw std::out_of_range("Grid index out of range");
}

// Integer cell with the blanks of a formatted number removed; unreadable → 0.
int cellInt(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(' '));
    return TextToIntDef(t, 0);
}

double cellFloat(const QString& text) {
    const double v = TextToFloatDef(text, 0.0);
    return std::isfinite(v) ? v : 0.0;
}

// The order and the current row of repeated passes over the data rows
// exchanging neighbours whose upper key is greater, as the grid has always
// sorted: stable, and the current row ends on the row reached by the last
// exchange. The passes are not made one by one, which takes a time that grows
// as the square of the rows: every pass moves each row that a greater one
// precedes one place up, so the passes that exchange anything are as many as
// the most greater rows any row has before it (P), the order after them is
// the stable order of the keys, and only the rows that the last of them
// exchanges are found by making it, on the order after P - 1 passes. After k
// passes the rows stand as a heap of k + 1 rows gives them out, the least
// first, the k greatest staying for the end.
template <typename Key> void bubbleSortRows(TAStringGrid& grid, const std::vector<Key>& keys) {
    const int first = grid.FixedRows();
    const int n = int(keys.size());
    // Rows ranked by key, equal keys in their order: the places of a
    // Fenwick tree that counts, for each row, the greater rows before it.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int a, int b) { return keys[a] < keys[b]; });
    std::vector<int> rank(n);
    for (int i = 0; i < n; ++i)
        rank[order[i]] = i;
    std::vector<int> tree(n + 1, 0);
    int passes = 0;
    for (int i = 0; i < n; ++i) {
        int notGreater = 0;
        // Rows before i of a lower rank: of a smaller key, or equal and earlier.
        for (int k = rank[i]; k > 0; k -= k & -k)
            notGreater += tree[k];
        passes = std::max(passes, i - notGreater);
        for (int k = rank[i] + 1; k <= n; k += k & -k)
            ++tree[k];
    }
    if (passes == 0)
        return;
    // The rows after passes - 1 passes, then the last pass made on them.
    const int k = passes - 1;
    auto greater = [&rank](int a, int b) { return rank[a] > rank[b]; };
    std::priority_queue<int, std::vector<int>, decltype(greater)> heap(greater);
    std::vector<int> before;
    before.reserve(n);
    for (int i = 0; i < n; ++i) {
        heap.push(i);
        if (int(heap.size()) > k) {
            before.push_back(heap.top());
            heap.pop();
        }
    }
    for (; !heap.empty(); heap.pop())
        before.push_back(heap.top());
    int lastReached = -1;
    for (int i = 0; i + 1 < n; ++i)
        if (keys[before[i]] > keys[before[i + 1]]) {
            std::swap(before[i], before[i + 1]);
            lastReached = i + 1;
        }
    QList<int> full;
    full.reserve(grid.RowCount());
    for (int r = 0; r < first; ++r)
        full.append(r);
    for (int i = 0; i < n; ++i)
        full.append(first + order[i]);
    grid.PermuteRows(full);
    grid.SetRow(first + lastReached);
}

} // namespace

void ClearGrid(TAStringGrid& grid) {
    grid.SetRowCount(grid.FixedRows() + 1);
    ClearGridRow(grid, grid.FixedRows());
}

void SetGridHeaderRows(TAStringGrid& grid, int n) {
    if (n < 0)
        throw std::out_of_range("Grid index out of range");
    grid.SetRowCount(n + 1);
    grid.SetFixedRows(n);
    ClearGridRow(grid, n);
}

void SetGridRowCount(TAStringGrid& grid, int count) {
    if (count < grid.FixedRows() + 1)
        ClearGrid(grid);
    else
        grid.SetRowCount(count);
}

void ClearGridRow(TAStringGrid& grid, int row) {
    checkRow(grid, row);
    grid.SetRows(row, QStringList());
}

void ClearGridColumn(TAStringGrid& grid, int col) {
    if (col < 0 || col >= grid.ColCount())
        throw std::out_of_range("Grid index out of range");
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
        grid.SetCells(col, r, QString());
}

void InsertGridRow(TAStringGrid& grid) {
    const int row = grid.Row() + 1;
    grid.InsertRows(row, 1);
    grid.SetCurrent(grid.FixedCols(), row);
}

void DeleteGridRow(TAStringGrid& grid, int row) {
    checkDataRow(grid, row);
    if (grid.RowCount() > grid.FixedRows() + 1)
        grid.RemoveRows(row, 1);
    else
        ClearGrid(grid);
}

void DeleteCurrentGridRow(TAStringGrid& grid) {
    DeleteGridRow(grid, grid.Row());
}

void DeleteGridRowsWithText(TAStringGrid& grid, int col, const QString& text) {
    if (col < 0 || col >= grid.ColCount())
        throw std::out_of_range("Grid index out of range");
    // One pass from the bottom: removing a row never moves the rows still to be
    // checked, and a last data row that is cleared instead of removed is not
    // looked at again (an empty search text would otherwise match it forever).
    for (int r = grid.RowCount() - 1; r >= grid.FixedRows(); --r) {
        if (grid.Cells(col, r) == text)
            DeleteGridRow(grid, r);
    }
}

void SwapGridRowWithNext(TAStringGrid& grid, int row) {
    checkRow(grid, row);
    if (row >= grid.RowCount() - 1)
        return;
    grid.ExchangeRows(row, row + 1);
    grid.SetRow(row + 1);
}

void MoveCurrentGridRowUp(TAStringGrid& grid) {
    const int row = grid.Row();
    if (row <= grid.FixedRows())
        return;
    grid.ExchangeRows(row, row - 1);
    grid.SetRow(row - 1);
}

int FindGridRowByInt(const TAStringGrid& grid, int col, int value) {
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        if (cellInt(grid.Cells(col, r)) == value)
            return r;
    }
    return -1;
}

void SortGridByFloatColumn(TAStringGrid& grid) {
    std::vector<double> keys;
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
        keys.push_back(cellFloat(grid.Cells(grid.Col(), r)));
    bubbleSortRows(grid, keys);
}

void SortGridByIntColumn(TAStringGrid& grid) {
    std::vector<int> keys;
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
        keys.push_back(cellInt(grid.Cells(grid.Col(), r)));
    bubbleSortRows(grid, keys);
}

QString GridColumnSection(const QString& prefix, QChar separator, const QString& gridName,
                          const QString& column) {
    return prefix + separator + gridName + separator + column;
}

void LoadGridColumnWidths(TAStringGrid& grid, TAbstractSettings* settings, const QString& prefix,
                          QChar separator) {
    if (!settings)
        return;
    for (int c = 0; c < grid.ColCount(); ++c) {
        const QString section =
            GridColumnSection(prefix, separator, grid.Name(), QString::number(c));
        grid.SetColWidths(
            c, settings->ReadInteger(section, QStringLiteral("Width"), grid.ColWidths(c)));
    }
}

void SaveGridColumnWidths(const TAStringGrid& grid, TAbstractSettings* settings,
                          const QString& prefix, QChar separator) {
    if (!settings)
        return;
    for (int c = 0; c < grid.ColCount(); ++c) {
        const QString section =
            GridColumnSection(prefix, separator, grid.Name(), QString::number(c));
        settings->WriteInteger(section, QStringLiteral("Width"), grid.ColWidths(c));
    }
}

bool MakeLibraryFieldSafe(QString& text) {
    bool changed = false;
    for (QChar& c : text) {
        if (c == QLatin1Char(';')) {
            c = QLatin1Char(',');
            changed = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            c = QLatin1Char(' ');
            changed = true;
        }
    }
    return changed;
}
