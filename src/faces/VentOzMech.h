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
    // equals the name exactly: its values into `mech` (Name := name; Shield
    // only when column 8 as saved is not empty); true. False and `mech`
    // untouched when there is none.
    bool CopyMechByName(const QString& name, TOzSrMex& mech) const;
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
// Writes rows 2.. of the grid, each cell as MechCellText gives it,
// Windows-1251, atomically. False, with the reason when asked, when the file
// cannot be written.
bool WriteMechFile(const QString& path, const TAStringGrid& grid, QString* reason = nullptr);

// Looks the name up in the library of the folder (the data folder by default).
bool FindMechByName(const QString& name, TOzSrMex& mech, const QString& folder = QString());
