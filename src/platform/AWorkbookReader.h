#pragma once
// Reading Excel workbooks without Excel: .xlsx (a zip package of XML parts)
// and the older binary .xls. The kind is told by the file's first bytes, not
// by its extension. A workbook is read whole into memory; its sheets are
// found by name and their cells addressed by 1-based row and column, as Excel
// addresses them. A cell is empty, a number or a text; booleans read as the
// numbers 1 and 0, dates and error values as their texts.
//
// Every count, index and length of the file is checked: a foreign, truncated
// or damaged file gives false and a Russian reason, never a crash.
//
// An import reads only the sheets it needs, within bounds of cells and of
// unpacked bytes that fit what it can use (TWorkbookBounds), so a small file
// that unpacks to millions of cells is refused quickly in little memory. The
// parts of an .xlsx are unpacked as they are parsed, never whole. An .xls is
// read by a helper process (vz_xls_reader, beside the program) under limits
// of memory and time, since the .xls library cannot be trusted with damaged
// files; whatever goes wrong there reads as a damaged workbook, once the
// helper has refused the file twice (a run stopped for its time or output is
// not repeated).

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

enum class TWorkbookCellKind { Empty, Number, Text };

struct TWorkbookCell {
    TWorkbookCellKind Kind = TWorkbookCellKind::Empty;
    double Number = 0.0;
    QString Text;

    bool IsEmpty() const { return Kind == TWorkbookCellKind::Empty; }
};

class TWorkbookSheet {
public:
    explicit TWorkbookSheet(const QString& name = QString()) : m_name(name) {}

    QString Name() const { return m_name; }
    // The last row and column that hold a non-empty cell; 0 for an empty
    // sheet. Leading empty rows and columns count, so these are the row and
    // column numbers of the used range's far corner.
    int LastRow() const { return m_lastRow; }
    int LastCol() const { return m_lastCol; }
    // The number of non-empty cells.
    qsizetype CellCount() const { return m_cells.size(); }
    // 1-based; any address outside the sheet reads as empty.
    TWorkbookCell Cell(int row, int col) const;
    // Stores a cell (an empty one is dropped); false for an address outside
    // 1 .. kMaxRows, 1 .. kMaxCols.
    bool SetCell(int row, int col, const TWorkbookCell& cell);

    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxCols = 16384;

private:
    QString m_name;
    QHash<qint64, TWorkbookCell> m_cells;
    int m_lastRow = 0;
    int m_lastCol = 0;
};

// What a reading may take: the sheets by name (empty: every sheet), the cells
// holding a value over all of them, and the bytes the .xlsx parts unpack to.
struct TWorkbookBounds {
    QStringList Sheets;
    qint64 MaxCells = 20 * 1000 * 1000;
    qint64 MaxXmlBytes = qint64(1024) * 1024 * 1024;

    // Bounds of an import of the named sheets: a scheme of several thousand
    // branches or a column of a few hundred seams with room to spare.
    static TWorkbookBounds ForImport(const QStringList& sheets);
};

class TAWorkbook {
public:
    TAWorkbook();
    ~TAWorkbook();
    TAWorkbook(const TAWorkbook&) = delete;
    TAWorkbook& operator=(const TAWorkbook&) = delete;

    // Reads the file; on failure the workbook is empty and `error` (when
    // given) holds the reason.
    bool Open(const QString& fileName, QString* error = nullptr,
              const TWorkbookBounds& bounds = TWorkbookBounds());
    // The same for the bytes of an .xlsx package held in memory.
    bool OpenXlsx(const QByteArray& package, QString* error = nullptr,
                  const TWorkbookBounds& bounds = TWorkbookBounds());

    QStringList SheetNames() const;
    // The sheet with exactly this name; null when there is none.
    const TWorkbookSheet* Sheet(const QString& name) const;

    // Limits of what is read, against damaged or hostile files.
    static constexpr qint64 kMaxPartBytes = 256 * 1024 * 1024;
    static constexpr qint64 kMaxCells = 20 * 1000 * 1000;
    // Limits of the .xls helper process.
    static constexpr qint64 kXlsMemoryBytes = 192 * 1024 * 1024;
    static constexpr int kXlsSeconds = 10;

    // The program run to read an .xls (the helper beside the program when
    // empty); tests put a helper that fails on purpose here.
    static void SetXlsReaderForTesting(const QString& program);

private:
    std::vector<std::unique_ptr<TWorkbookSheet>> m_sheets;
};

// What an import says when the reader refused its workbook: "Неправильный
// файл" followed by the reader's reason ("Книга Excel слишком велика ...",
// "Книга Excel повреждена", ...); the bare words when there is no reason.
QString WorkbookRefusalMessage(const QString& reason);

// The Excel column letters of a 1-based column ("A", "Z", "AA"); empty
// outside 1 .. kMaxCols.
QString WorkbookColumnName(int col);
// Splits a cell reference ("B12", "$B$12") into 1-based row and column;
// false for anything else or an address outside the sheet limits.
bool ParseWorkbookCellRef(const QString& ref, int& row, int& col);
