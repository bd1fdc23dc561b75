#pragma once
// The writing half of the workbook stand-in: one named sheet whose cells,
// borders, widths, heights, wrapping and alignments are set the way a
// spreadsheet program is driven (ranges of 1-based rows and columns, borders
// by edge), then written as an .xlsx workbook with libxlsxwriter.

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

class TXlsxSheet {
public:
    // Edge codes and line weights of the spreadsheet program.
    enum Edge : int {
        EdgeLeft = 7,
        EdgeTop = 8,
        EdgeBottom = 9,
        EdgeRight = 10,
        InsideVertical = 11,
        InsideHorizontal = 12
    };
    enum Weight : int { WeightNone = 0, WeightThin = 2, WeightMedium = -4138 };
    enum HAlign : int { HGeneral = 0, HCenter = -4108, HLeft = -4131, HRight = -4152 };
    enum VAlign : int { VBottom = 0, VTop = -4160 };

    struct Range {
        int Row1, Col1, Row2, Col2; // 1-based, inclusive
    };

    struct Cell {
        QVariant Value; // QString or double; invalid when empty
        int Left = WeightNone, Top = WeightNone, Right = WeightNone, Bottom = WeightNone;
        bool Wrap = false;
        int HAlignment = HGeneral;
        int VAlignment = VBottom;
    };

    QString Name = QStringLiteral("Лист1");

    // A number or a text into one cell (1-based); a row or column below 1
    // throws std::out_of_range, as the program's automation error.
    void SetText(int row, int col, const QString& text);
    void SetNumber(int row, int col, double value);
    // A tab and line-feed text placed from the top-left cell, as a paste of
    // Unicode text: a cell whose text reads as a number (either separator,
    // blanks ignored) becomes that number, any other a text; the columns in
    // textColumns (1-based sheet columns) always stay text. A final line feed
    // ends the last row. Returns the number of rows placed.
    int PasteText(int row, int col, const QString& text, const QSet<int>& textColumns = {});

    void SetBorder(const Range& range, int edge, int weight);
    void SetWrap(const Range& range, bool on);
    void SetHAlign(const Range& range, int align);
    void SetVAlign(const Range& range, int align);
    void SetColumnWidth(const Range& range, double width);
    void SetRowHeight(const Range& range, double height);
    // Widths of the range's columns fitted to the longest text of the
    // range's cells.
    void AutoFitColumns(const Range& range);
    // Print title rows, 1-based inclusive; "$a:$b" as the sheet shows it.
    void SetPrintTitleRows(int first, int last);
    QString PrintTitleRows() const;

    const Cell* CellAt(int row, int col) const;
    QString TextAt(int row, int col) const;
    std::optional<double> ColumnWidth(int col) const;
    std::optional<double> RowHeight(int row) const;
    int LastRow() const;
    int LastCol() const;

    // The workbook with this one sheet, written atomically; false with
    // *error set (nothing is left behind then).
    bool Save(const QString& fileName, QString* error = nullptr) const;

private:
    Cell& at(int row, int col);

    QMap<QPair<int, int>, Cell> m_cells; // (row, col)
    QHash<int, double> m_colWidths;
    QHash<int, double> m_rowHeights;
    int m_titleFirst = 0, m_titleLast = 0;
};
