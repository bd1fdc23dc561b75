#pragma once
// The string grid: the one table of texts that every grid of the program uses
// (network tables, face and heading tables, the property grid). Header rows
// and columns live inside the grid as its first FixedRows rows and FixedCols
// columns, as the system has them. The grid is headless: a window shows it
// through a view (TAUIStringGrid), calculations and file readers work on it
// directly.
//
// Cell addressing follows the system: Cells(col, row), column first.

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TAStringGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    // A grid of 5 x 5 cells with one fixed row and column, as a new grid of
    // the class library starts.
    explicit TAStringGrid(QObject* parent = nullptr);
    TAStringGrid(int colCount, int rowCount, int fixedCols, int fixedRows,
                 QObject* parent = nullptr);
    ~TAStringGrid() override;

    // The grid's Name, the key of its column widths in the settings.
    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    int RowCount() const { return int(m_rows.size()); }
    // At least 1. Rows added at the end are empty; fewer rows than FixedRows + 1
    // lower FixedRows to count - 1.
    void SetRowCount(int count);
    int ColCount() const { return m_colCount; }
    void SetColCount(int count);
    int FixedRows() const { return m_fixedRows; }
    // Throws std::out_of_range unless 0 <= n < RowCount.
    void SetFixedRows(int n);
    int FixedCols() const { return m_fixedCols; }
    // Throws std::out_of_range unless 0 <= n < ColCount.
    void SetFixedCols(int n);

    // The current cell; always a data cell while the grid has one.
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    void SetRow(int row) { SetCurrent(m_col, row); }
    void SetCol(int col) { SetCurrent(col, m_row); }
    // Moves the current cell; a cell outside the data area is clamped into it.
    void SetCurrent(int col, int row);

    // Cell text; an address outside the grid reads as empty text.
    QString Cells(int col, int row) const;
    // Throws std::out_of_range for an address outside the grid.
    void SetCells(int col, int row, const QString& text);
    // All texts of a row (ColCount entries).
    QStringList Rows(int row) const;
    // Sets a row's texts; missing entries become empty, extra ones are dropped.
    void SetRows(int row, const QStringList& texts);
    // All texts of a column (RowCount entries).
    QStringList Cols(int col) const;

    // A number kept beside a cell's text: the value the text was written
    // from, at the precision it was computed with (a run's flow, which the
    // cell shows rounded in the unit shown). It goes with its row when rows
    // are exchanged, reordered, inserted or removed, and stands while the
    // cell keeps its text: a new text (SetCells, SetRows, an edit) forgets
    // it, the same text written again keeps it. Throws std::out_of_range for
    // an address outside the grid.
    void SetCellNumber(int col, int row, double value);
    // False when the cell keeps no number (or lies outside the grid).
    bool CellNumber(int col, int row, double& value) const;
    // The cell keeps its text and no number beside it any more.
    void ForgetCellNumber(int col, int row);

    // How often the texts of a column changed: every text written that
    // differs from the one before, and every change of the rows (added,
    // removed, exchanged, reordered, the header rows moved) counts. Equal
    // counts mean nothing changed in the column since; the count itself
    // says nothing else.
    uint64_t ColRevision(int col) const;

    // Exchanges the texts of two whole rows (fixed columns included).
    void ExchangeRows(int a, int b);
    // Inserts empty rows before row (row == RowCount appends).
    void InsertRows(int row, int count = 1);
    // Removes rows; the grid keeps at least one row and FixedRows < RowCount.
    void RemoveRows(int row, int count = 1);
    // Reorders the rows: new row i takes old row order[i]. order must be a
    // permutation of 0 .. RowCount - 1.
    void PermuteRows(const QList<int>& order);

    // Column widths and the row height in pixels, kept with the grid so that a
    // window shows what the program set (and what the settings restored).
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);

    // In-place editing of data cells from a view (off by default).
    bool Editable() const { return m_editable; }
    void SetEditable(bool on) { m_editable = on; }
    // Columns of an editable grid that no view edits by any key or click:
    // what only the program writes (a run's results). Their cells still
    // change through SetCells.
    void SetReadOnlyCols(const QList<int>& cols) { m_readOnlyCols = cols; }
    bool ReadOnlyCol(int col) const { return m_readOnlyCols.contains(col); }
    // Cells that are a result on some rows and typed on others: the rule
    // tells, for a data cell, whether only the program writes it there.
    using TReadOnlyRule = std::function<bool(const TAStringGrid&, int col, int row)>;
    void SetReadOnlyRule(TReadOnlyRule rule) { m_readOnlyRule = std::move(rule); }
    bool ReadOnlyCell(int col, int row) const {
        return ReadOnlyCol(col) || (m_readOnlyRule && m_readOnlyRule(*this, col, row));
    }

    // Cells whose text the program worked out where the user may also type
    // one: the rule tells, for a data cell, whether its text is the
    // program's; a view shows such a cell apart from a typed one.
    using TWorkedOutRule = std::function<bool(const TAStringGrid&, int col, int row)>;
    void SetWorkedOutRule(TWorkedOutRule rule) { m_workedOutRule = std::move(rule); }
    bool WorkedOutCell(int col, int row) const {
        return m_workedOutRule && m_workedOutRule(*this, col, row);
    }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void CurrentChanged(int col, int row);
    void FixedChanged();
    void ColWidthChanged(int col, int width);
    void RowHeightChanged(int height);

private:
    void clampCurrent();
    void rowsChanged() { ++m_rowsRevision; }
    void textChanged(int col) { ++m_colRevisions[col]; }

    // A row's texts and the numbers kept beside some of them (column, value).
    struct TRow {
        QStringList Texts;
        std::vector<std::pair<int, double>> Numbers;
    };
    static TRow emptyRow(int cols);
    void forgetNumber(TRow& row, int col);

    QList<TRow> m_rows;
    QList<uint64_t> m_colRevisions;
    uint64_t m_rowsRevision = 0;
    QList<int> m_colWidths;
    int m_colCount = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_row = 0;
    int m_col = 0;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    bool m_editable = false;
    QList<int> m_readOnlyCols;
    TReadOnlyRule m_readOnlyRule;
    TWorkedOutRule m_workedOutRule;
};
