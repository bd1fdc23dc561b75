/*
 * Keeps a table of texts as a list of rows and offers it to Qt views as a table model. Both the
 * program's calls and a view's edits end in the same writing methods, which store the text, drop
 * the number kept beside the old one, raise the change counters and send the model signals. Each
 * row holds exactly as many texts as there are columns, and the fixed rows and columns stay fewer
 * than the total, so at least one data cell remains. Methods that shrink the grid or move its
 * headers restore these limits first and then pull the current cell back into the data area.
 */
#include "AStringGrid.h"

#include <QMetaMethod>

#include <algorithm>
#include <stdexcept>

namespace {

// The entries are null strings, which Qt compares equal to "", so writing "" into a fresh cell
// counts as no change.
QStringList emptyTexts(int cols) {
    QStringList row;
    row.reserve(cols);
    for (int i = 0; i < cols; ++i)
        row.append(QString());
    return row;
}

} // namespace

TAStringGrid::TRow TAStringGrid::emptyRow(int cols) {
    return TRow{emptyTexts(cols), {}};
}

// SetCellNumber keeps at most one entry per column, so the search can stop at the first match.
// Returning at once also matters because erase invalidates the iterator.
void TAStringGrid::forgetNumber(TRow& row, int col) {
    auto& numbers = row.Numbers;
    for (auto it = numbers.begin(); it != numbers.end(); ++it)
        if (it->first == col) {
            numbers.erase(it);
            return;
        }
}

TAStringGrid::TAStringGrid(QObject* parent) : TAStringGrid(5, 5, 1, 1, parent) {}

TAStringGrid::TAStringGrid(int colCount, int rowCount, int fixedCols, int fixedRows,
                           QObject* parent)
    : QAbstractTableModel(parent) {
    m_colCount = std::max(1, colCount);
    const int rows = std::max(1, rowCount);
    for (int r = 0; r < rows; ++r)
        m_rows.append(emptyRow(m_colCount));
    for (int c = 0; c < m_colCount; ++c)
        m_colWidths.append(m_defaultColWidth);
    m_colRevisions.fill(0, m_colCount);
    // Capped at one less than the count: 7 fixed rows asked for in a grid of 5 become 4. The
    // current cell then starts on the first data cell.
    m_fixedRows = std::clamp(fixedRows, 0, rows - 1);
    m_fixedCols = std::clamp(fixedCols, 0, m_colCount - 1);
    m_row = m_fixedRows;
    m_col = m_fixedCols;
}

TAStringGrid::~TAStringGrid() = default;

void TAStringGrid::SetRowCount(int count) {
    count = std::max(1, count);
    const int old = RowCount();
    if (count == old)
        return;
    // Counted before the model signals go out, so a listener that asks for ColRevision already
    // sees the new count.
    rowsChanged();
    if (count > old) {
        beginInsertRows(QModelIndex(), old, count - 1);
        for (int r = old; r < count; ++r)
            m_rows.append(emptyRow(m_colCount));
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), count, old - 1);
        m_rows.resize(count);
        endRemoveRows();
        // Must come before clampCurrent, which needs the lower limit not to exceed the upper one.
        // Shrinking to 2 rows with 3 fixed leaves 1 fixed row and row 1 as data.
        if (m_fixedRows >= count) {
            m_fixedRows = count - 1;
            emit FixedChanged();
        }
    }
    clampCurrent();
}

void TAStringGrid::SetColCount(int count) {
    count = std::max(1, count);
    const int old = m_colCount;
    if (count == old)
        return;
    rowsChanged();
    m_colRevisions.resize(count, 0);
    if (count > old) {
        beginInsertColumns(QModelIndex(), old, count - 1);
        // Every row grows, header rows too, because data and Cells index Texts by column without
        // looking at its length.
        for (TRow& row : m_rows)
            for (int c = old; c < count; ++c)
                row.Texts.append(QString());
        for (int c = old; c < count; ++c)
            m_colWidths.append(m_defaultColWidth);
        m_colCount = count;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), count, old - 1);
        for (TRow& row : m_rows) {
            row.Texts.erase(row.Texts.begin() + count, row.Texts.end());
            // Without this, a column removed and later added again would bring back its old
            // numbers beside empty texts.
            std::erase_if(row.Numbers, [count](const auto& n) { return n.first >= count; });
        }
        m_colWidths.resize(count);
        m_colCount = count;
        endRemoveColumns();
        if (m_fixedCols >= count) {
            m_fixedCols = count - 1;
            emit FixedChanged();
        }
    }
    clampCurrent();
}

void TAStringGrid::SetFixedRows(int n) {
    if (n < 0 || n >= RowCount())
        throw std::out_of_range("Fixed row count must be less than row count");
    if (n == m_fixedRows)
        return;
    // Moving the header rows changes which cells of a column are data, so it counts as a change in
    // every column. SetFixedCols leaves the counters alone.
    rowsChanged();
    m_fixedRows = n;
    // The whole grid is announced, with no role list and so for all roles, since the flags of its
    // cells depend on the fixed counts.
    emit dataChanged(index(0, 0), index(RowCount() - 1, m_colCount - 1));
    emit FixedChanged();
    clampCurrent();
}

void TAStringGrid::SetFixedCols(int n) {
    if (n < 0 || n >= m_colCount)
        throw std::out_of_range("Fixed column count must be less than column count");
    if (n == m_fixedCols)
        return;
    m_fixedCols = n;
    emit dataChanged(index(0, 0), index(RowCount() - 1, m_colCount - 1));
    emit FixedChanged();
    clampCurrent();
}

void TAStringGrid::SetCurrent(int col, int row) {
    // In a 5-row grid with one fixed row, row 9 becomes 4 and row 0 becomes 1. The signal goes out
    // only if the clamped cell differs from the current one.
    col = std::clamp(col, m_fixedCols, m_colCount - 1);
    row = std::clamp(row, m_fixedRows, RowCount() - 1);
    if (col == m_col && row == m_row)
        return;
    m_col = col;
    m_row = row;
    emit CurrentChanged(m_col, m_row);
}

// Call it after the counts and fixed counts are final; it is silent when the current cell still
// fits.
void TAStringGrid::clampCurrent() {
    const int col = std::clamp(m_col, m_fixedCols, m_colCount - 1);
    const int row = std::clamp(m_row, m_fixedRows, RowCount() - 1);
    if (col != m_col || row != m_row) {
        m_col = col;
        m_row = row;
        emit CurrentChanged(m_col, m_row);
    }
}

QString TAStringGrid::Cells(int col, int row) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_colCount)
        return QString();
    return m_rows[row].Texts[col];
}

void TAStringGrid::SetCells(int col, int row, const QString& text) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_colCount)
        throw std::out_of_range("Grid index out of range");
    // The const access avoids detaching the shared list just to compare. Equal text leaves here,
    // which is why the cell's number survives it.
    if (std::as_const(m_rows)[row].Texts[col] == text)
        return;
    TRow& r = m_rows[row];
    r.Texts[col] = text;
    if (!r.Numbers.empty())
        forgetNumber(r, col);
    // Counted whether or not a view is connected, so code that polls ColRevision does not depend
    // on the signal.
    textChanged(col);
    // A calculation writes tens of thousands of cells: the change is told
    // only when a view listens, with one list of roles for every change.
    static const QMetaMethod changed = QMetaMethod::fromSignal(&TAStringGrid::dataChanged);
    if (!isSignalConnected(changed))
        return;
    static const QList<int> roles = {Qt::DisplayRole, Qt::EditRole};
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i, roles);
}

QStringList TAStringGrid::Rows(int row) const {
    if (row < 0 || row >= RowCount())
        return emptyTexts(m_colCount);
    return m_rows[row].Texts;
}

void TAStringGrid::SetRows(int row, const QStringList& texts) {
    if (row < 0 || row >= RowCount())
        throw std::out_of_range("Grid index out of range");
    // With 5 columns, 3 texts get two empty ones added, and of 7 the last two are dropped.
    QStringList fresh = texts.mid(0, m_colCount);
    while (fresh.size() < m_colCount)
        fresh.append(QString());
    TRow& r = m_rows[row];
    for (int c = 0; c < m_colCount; ++c)
        if (std::as_const(r.Texts)[c] != fresh[c]) {
            // Only columns whose text differs are counted and lose their number, while the signal
            // below covers the row in any case.
            textChanged(c);
            if (!r.Numbers.empty())
                forgetNumber(r, c);
        }
    r.Texts = fresh;
    emit dataChanged(index(row, 0), index(row, m_colCount - 1), {Qt::DisplayRole, Qt::EditRole});
}

QStringList TAStringGrid::Cols(int col) const {
    QStringList out;
    out.reserve(RowCount());
    for (const TRow& row : m_rows)
        out.append(col >= 0 && col < m_colCount ? row.Texts[col] : QString());
    return out;
}

// Sends no signal and raises no counter. Write the text first and the number after it, since a new
// text would forget the number.
void TAStringGrid::SetCellNumber(int col, int row, double value) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_colCount)
        throw std::out_of_range("Grid index out of range");
    auto& numbers = m_rows[row].Numbers;
    for (auto& n : numbers)
        if (n.first == col) {
            n.second = value;
            return;
        }
    numbers.emplace_back(col, value);
}

void TAStringGrid::ForgetCellNumber(int col, int row) {
    if (row < 0 || row >= RowCount())
        return;
    TRow& r = m_rows[row];
    if (r.Numbers.empty())
        return;
    forgetNumber(r, col);
    static const QMetaMethod changed = QMetaMethod::fromSignal(&TAStringGrid::dataChanged);
    if (isSignalConnected(changed)) {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
}

// value is left untouched when the result is false.
bool TAStringGrid::CellNumber(int col, int row, double& value) const {
    if (row < 0 || row >= RowCount())
        return false;
    for (const auto& n : m_rows[row].Numbers)
        if (n.first == col) {
            value = n.second;
            return true;
        }
    return false;
}

// One row counter serves all columns, so a row change costs a single increment: 3 row changes and
// 2 text changes in a column give 5. A column outside the grid gets the row part alone.
uint64_t TAStringGrid::ColRevision(int col) const {
    return m_rowsRevision + (col >= 0 && col < m_colCount ? m_colRevisions[col] : 0);
}

void TAStringGrid::ExchangeRows(int a, int b) {
    if (a < 0 || a >= RowCount() || b < 0 || b >= RowCount())
        throw std::out_of_range("Grid index out of range");
    if (a == b)
        return;
    rowsChanged();
    m_rows.swapItemsAt(a, b);
    // The range runs from the upper to the lower row, so the rows between them are announced too.
    emit dataChanged(index(std::min(a, b), 0), index(std::max(a, b), m_colCount - 1),
                     {Qt::DisplayRole, Qt::EditRole});
}

void TAStringGrid::InsertRows(int row, int count) {
    if (row < 0 || row > RowCount())
        throw std::out_of_range("Grid index out of range");
    if (count <= 0)
        return;
    rowsChanged();
    beginInsertRows(QModelIndex(), row, row + count - 1);
    // Inserting at the same place each time is fine because the new rows are all alike. Nothing
    // needs clamping, since a larger grid keeps the fixed counts and the current cell in range.
    for (int i = 0; i < count; ++i)
        m_rows.insert(row, emptyRow(m_colCount));
    endInsertRows();
}

void TAStringGrid::RemoveRows(int row, int count) {
    if (row < 0 || count < 0 || row + count > RowCount())
        throw std::out_of_range("Grid index out of range");
    // Removing 5 rows from row 0 of a 5-row grid takes rows 0 to 3, and the last one stays.
    count = std::min(count, RowCount() - 1);
    if (count <= 0)
        return;
    rowsChanged();
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    if (m_fixedRows >= RowCount()) {
        m_fixedRows = RowCount() - 1;
        emit FixedChanged();
    }
    clampCurrent();
}

void TAStringGrid::PermuteRows(const QList<int>& order) {
    if (order.size() != RowCount())
        throw std::invalid_argument("Row order must list every row once");
    // The order is checked in full before any row moves, so a bad one throws with the grid
    // unchanged. The right length, range and no repeats together make it a permutation; a repeated
    // row would be taken a second time after its contents had been moved out. With {2, 0, 1} the
    // old row 2 comes first.
    QList<bool> seen(RowCount(), false);
    for (int r : order) {
        if (r < 0 || r >= RowCount() || seen[r])
            throw std::invalid_argument("Row order must list every row once");
        seen[r] = true;
    }
    rowsChanged();
    QList<TRow> fresh;
    fresh.reserve(order.size());
    for (int r : order)
        fresh.append(std::move(m_rows[r]));
    m_rows = std::move(fresh);
    emit dataChanged(index(0, 0), index(RowCount() - 1, m_colCount - 1),
                     {Qt::DisplayRole, Qt::EditRole});
}

void TAStringGrid::SetDefaultColWidth(int width) {
    m_defaultColWidth = width;
    // Overwrites widths set for single columns as well, so set the default before them.
    for (int c = 0; c < m_colCount; ++c)
        SetColWidths(c, width);
}

void TAStringGrid::SetDefaultRowHeight(int height) {
    if (height == m_defaultRowHeight)
        return;
    m_defaultRowHeight = height;
    emit RowHeightChanged(height);
}

int TAStringGrid::ColWidths(int col) const {
    return col >= 0 && col < m_colCount ? m_colWidths[col] : m_defaultColWidth;
}

void TAStringGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= m_colCount)
        throw std::out_of_range("Grid index out of range");
    if (m_colWidths[col] == width)
        return;
    m_colWidths[col] = width;
    emit ColWidthChanged(col, width);
}

int TAStringGrid::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : RowCount();
}

int TAStringGrid::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_colCount;
}

QVariant TAStringGrid::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= RowCount() || index.column() >= m_colCount)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[index.row()].Texts[index.column()];
    return QVariant();
}

bool TAStringGrid::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= RowCount() ||
        index.column() >= m_colCount)
        return false;
    // Going through SetCells gives an edit the same counting, forgetting of the number and signal
    // as a write by the program.
    SetCells(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags TAStringGrid::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Header cells leave here, so the read-only rule is asked about data cells only.
    if (index.row() < m_fixedRows || index.column() < m_fixedCols)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable && !ReadOnlyCell(index.column(), index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}
