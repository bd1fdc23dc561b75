#pragma once
// The fan library files ("Ventilators.bib" of main and local fans,
// "pv7k25.pvs" of the heading module): one fan per line in Windows-1251,
// lines ended by CR LF, 15 fields each followed by ";". Read into and written
// from a string grid of 2 header rows and 15 columns, headless, so that the
// library window and the heading calculation share one reader.

#include "FanRecords.h"

#include <QList>
#include <QString>

class TAStringGrid;

inline const QString kFanLibraryFile = QStringLiteral("Ventilators.bib");
inline const QString kHeadingFanLibraryFile = QStringLiteral("pv7k25.pvs");

// Columns of the library grid, one per field of a line.
enum TFanLibCol : int {
    flPresence = 0, // "+" or "*" in use, "-" not in use
    flType = 1,
    flScheme = 2, // connection scheme
    flAngle = 3,  // blade angle
    flQmin = 4,
    flQmax = 5,
    flA = 6, // Hr = A*Q^2 + B*Q + C
    flB = 7,
    flC = 8,
    flQ1 = 9,
    flH1 = 10,
    flQ2 = 11,
    flH2 = 12,
    flQ3 = 13,
    flH3 = 14,
    kFanLibColCount = 15
};
constexpr int kFanLibHeaderRows = 2;

// Line filters of the reader.
enum TFanLibFilter : int {
    kFanFilterAll = 0,      // every line (any value other than 1 and 2)
    kFanFilterNoUnused = 1, // lines beginning with "-" hidden
    kFanFilterInUse = 2     // only lines beginning with "+" or "*"
};

// Shapes the grid as the library grid (15 columns, 2 header rows) and writes
// the two header rows.
void WriteFanLibraryHeaders(TAStringGrid& grid);

// What the grid does not show of the file, so that a save of the shown rows
// loses nothing of it: the lines a filter hid, each remembered with the
// number of shown rows that stood before it in the file, and the line each
// shown row was read from. A row that still holds what its line gave is
// written back as that line stands: a line without ";" (an empty row), one
// of empty fields, text after the last ";" or beyond the 15th field stay in
// the file as the user wrote them.
class TFanLibraryHidden {
public:
    struct TLine {
        int Before = 0; // shown data rows before the line (its row's data index for RowLines)
        QString Text;   // the line as read
    };
    QList<TLine> Lines;
    QList<TLine> RowLines;

    void Clear() {
        Lines.clear();
        RowLines.clear();
    }
    bool IsEmpty() const { return Lines.isEmpty(); }
    // A row was inserted at data index (0 for the first data row): hidden
    // lines and rows from that place on move down with the rows after it.
    void RowInserted(int dataIndex);
    // The row at data index was removed; its line goes with it.
    void RowRemoved(int dataIndex);
};

// Reads a library file into the grid: the grid is shaped and emptied, every
// non-empty line the filter accepts takes the next row (the first at row 2),
// its fields cut at each ";" (a line without ";" gives an empty row). A file
// that cannot be opened leaves the grid with one empty data row and gives
// false (no message). Lines the filter hides, and the line of every row, go
// to hidden when given.
bool ReadFanLibrary(const QString& fileName, int filter, TAStringGrid& grid,
                    TFanLibraryHidden* hidden = nullptr);

struct TFanLibrarySaveResult {
    bool Ok = false;
    QString Error;         // the reason in Russian when not Ok
    int ReplacedCells = 0; // cells whose ";" or line breaks were replaced
};

// Writes every data row that holds any text (15 fields each followed by ";",
// CR LF) with the hidden lines back in their places, atomically: a failed
// write leaves the old file whole. A row that still holds what the line it
// was read from gave is written as that line (an empty row too). A ";"
// inside a cell would shift the later fields when read back, so it becomes
// "," (line breaks become blanks), in the grid as in the file, and is counted
// in the result.
TFanLibrarySaveResult WriteFanLibrary(const QString& fileName, TAStringGrid& grid,
                                      const TFanLibraryHidden* hidden = nullptr);

// The fan of a grid row: type, blade angle (its first 4 characters) and the
// numbers (0 where a cell is not a number).
void GetVentilator(const TAStringGrid& grid, int row, TVentilator& fan);
// Type, blade angle, A, B, C of a grid row as texts into the first five
// fields; the last two stay as they are.
void GetPumpRecStr(const TAStringGrid& grid, int row, TPumpRecStr& rec);

// The name of a column as a message about one of its cells gives it:
// "Q min, м3/сек", "Коэффициент A", "Q1".
QString FanLibraryColumnCaption(int col);

// Why the text cannot stand in the cell of a number column (scheme, angle,
// Qmin to H3) of grid row `row`: no number (either decimal separator is
// read), or outside the values a fan can have; the message names the row
// (its number among the fans, from 1, and its type when it has one) and the
// column. Empty for a number of the range, an empty text and any text of the
// presence and type columns.
QString FanLibraryCellError(const TAStringGrid& grid, int col, int row, const QString& text);
// The message for the first cell of the data rows from `firstRow` to
// `lastRow` (-1: the last) that FanLibraryCellError refuses, its column and
// row in col and row; empty when there is none.
QString FanLibraryError(const TAStringGrid& grid, int* col = nullptr, int* row = nullptr,
                        int firstRow = kFanLibHeaderRows, int lastRow = -1);

// The curve through Q1, H1 ... Q3, H3 of the row into A and B with 5
// decimals and C with 3, in the user's decimal separator. False and nothing
// changed, with the message, when a point is empty (Q3 and H3 may be: a
// curve through two points), no number, outside 0 to 1000000, or the points give no
// curve ("Неправильно заданы точки"). Points that are no falling
// characteristic are fitted, with a warning that names them.
bool FitFanCurve(TAStringGrid& grid, int row, QString* message = nullptr,
                 QString* warning = nullptr);
