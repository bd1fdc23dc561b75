#pragma once
// The mechanisation library "ng7t5.ngs": powered supports and units with the
// ranges the face calculation needs. The library is a grid of 9 columns with
// two header rows; one data row per file line, each cell followed by ";".
// The window that browses and edits it shows this grid.

#include "VentOzData.h"

#include <QString>

#include <memory>

class TAStringGrid;

extern const QString MechLibraryFile; // "ng7t5.ngs"
constexpr int kMechCols = 9;
constexpr int kMechHeaderRows = 2;

// The headless library: its grid and the path of its file.
class TOzMechLibrary {
public:
    TOzMechLibrary();
    ~TOzMechLibrary();
    TOzMechLibrary(const TOzMechLibrary&) = delete;
    TOzMechLibrary& operator=(const TOzMechLibrary&) = delete;

    TAStringGrid& Grid() { return *m_grid; }
    const TAStringGrid& Grid() const { return *m_grid; }
    const QString& Path() const { return m_path; }

    // Writes the header texts, takes the path of the library in the folder
    // (the data folder by default) and reads the file.
    void LoadMechLibrary(const QString& folder = QString());
    // Fills the grid from the file; a file that cannot be opened leaves the
    // grid as it was. The text columns (0, 1 and 8) are taken as a save
    // writes them (MechCellText), the numbers as the file holds them.
    void ReadMechFile(const QString& path);
    // The first data row whose column 1, as a save keeps it (MechCellText),
    // equals the name exactly: its values into `mech`, the whole row (Name :=
    // name; an empty column 8 makes it no shield unit); true. False and `mech`
    // untouched when there is none, or when the row is refused (MechRowError;
    // its message then goes to `refused`).
    bool CopyMechByName(const QString& name, TOzSrMex& mech, QString* refused = nullptr) const;
    // The same for the data row `row` itself (a row chosen in the window):
    // Name := its type as a save keeps it. False and `mech` untouched for a
    // header row, a row past the end or a row MechRowError refuses.
    bool CopyMechRow(int row, TOzSrMex& mech, QString* refused = nullptr) const;
    // The first data row whose column 1 as a save keeps it equals the name;
    // -1 when none.
    int FindRow(const QString& name) const;

private:
    std::unique_ptr<TAStringGrid> m_grid;
    QString m_path;
};

// A cell as the file keeps it: the numbers of columns 2 to 7 without blanks
// and with a decimal point, the texts with their inner blanks, without blanks
// and control characters at their ends.
QString MechCellText(int col, const QString& cell);
// Why the text cannot stand in a number cell (columns 2 to 7: the thickness,
// section and resistance ranges) of grid row `row`: no number (either
// decimal separator is read), negative, or above a million; the message names the
// row (its number among the supports, from 1, and its type) and the column.
// Empty for a number of the range, an empty text and any text of the other
// columns.
QString MechCellError(const TAStringGrid& grid, int col, int row, const QString& text);
// Why data row `row` can be neither saved nor copied into a face: a number
// MechCellError refuses, an empty thickness or section (columns 2 to 5, which
// the face's least section needs; the resistances may stay empty), or a
// range whose мин is above its макс; the message names the row and the
// column, which goes to col. Empty for a row a face can take.
QString MechRowError(const TAStringGrid& grid, int row, int* col = nullptr);
// The message for the first of the data rows from `firstRow` to `lastRow`
// (-1: the last) that MechRowError refuses, rows with no cell filled passed
// over (no support); its column and row in col and row; empty when there is
// none.
QString MechLibraryError(const TAStringGrid& grid, int* col = nullptr, int* row = nullptr,
                         int firstRow = kMechHeaderRows, int lastRow = -1);

// Writes rows 2.. of the grid, each cell as MechCellText gives it,
// Windows-1251, atomically. False, with the reason when asked, when the file
// cannot be written.
bool WriteMechFile(const QString& path, const TAStringGrid& grid, QString* reason = nullptr);

// Looks the name up in the library of the folder (the data folder by default);
// a row that is refused is not taken (CopyMechByName).
bool FindMechByName(const QString& name, TOzSrMex& mech, const QString& folder = QString(),
                    QString* refused = nullptr);
