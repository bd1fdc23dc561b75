#include "VentOzMech.h"

#include "ACodePage.h"
#include "ANumberField.h"
#include "ASystem.h"
#include "AStringGrid.h"
#include "AUtils.h"

#include <QFile>

#include <algorithm>

const QString MechLibraryFile = QStringLiteral("ng7t5.ngs");

namespace {
// Headers of columns 1..8; the spaced-out words run across two columns.
const char16_t* const kHeader0[kMechCols] = {u"",         u"Тип крепи", u" М о щ н",
                                             u"о с т ь ", u" С е ч е",  u"н и е",
                                             u" У д е л ь.", u" с о п р .", u"Признак"};
const char16_t* const kHeader1[kMechCols] = {u"",         u"(компл,агр)", u"   мин. ",
                                             u"  макс. ", u"   мин. ",    u"  макс.",
                                             u"  макс.",  u"   мин.",     u"щит.агр."};
const int kColWidths[kMechCols] = {38, 78, 69, 67, 67, 75, 83, 76, 82};

// Columns 2 to 7 hold the ranges; the others are texts.
bool isNumberColumn(int col) {
    return col >= 2 && col <= 7;
}
} // namespace

QString MechCellText(int col, const QString& cell) {
    // A type name such as "1 КМ 130" keeps its blanks: faces find their support
    // by it.
    if (!isNumberColumn(col))
        return TrimText(cell);
    return ReplaceComma(cell, QLatin1Char('.'), true);
}

TOzMechLibrary::TOzMechLibrary()
    : m_grid(std::make_unique<TAStringGrid>(kMechCols, kMechHeaderRows + 1, 0, kMechHeaderRows)) {
    m_grid->SetName(QStringLiteral("TablSrMex"));
    m_grid->SetEditable(true);
    for (int c = 0; c < kMechCols; ++c)
        m_grid->SetColWidths(c, kColWidths[c]);
}

TOzMechLibrary::~TOzMechLibrary() = default;

void TOzMechLibrary::LoadMechLibrary(const QString& folder) {
    for (int c = 1; c < kMechCols; ++c) {
        m_grid->SetCells(c, 0, QString::fromUtf16(kHeader0[c]));
        m_grid->SetCells(c, 1, QString::fromUtf16(kHeader1[c]));
    }
    QString dir = folder.isEmpty() ? GetDataDir() : folder;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    m_path = dir + MechLibraryFile;
    ReadMechFile(m_path);
}

void TOzMechLibrary::ReadMechFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) && !file.open(QIODevice::ReadOnly))
        return;
    const QString text = CodePage1251::decode(file.readAll());
    file.close();
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line
    int row = kMechHeaderRows - 1;
    for (QString line : lines) {
        ++row;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (m_grid->RowCount() <= row)
            m_grid->SetRowCount(row + 1);
        QStringList cells(kMechCols);
        if (line.contains(QLatin1Char(';'))) {
            const QStringList parts = line.split(QLatin1Char(';'));
            // The text after the last ";" is not a cell; cells past the
            // grid's nine columns are not kept. A type name or mark is taken
            // as a save keeps it, without blanks or control characters at
            // its ends, so that it is looked up by the same name before and
            // after a save.
            for (int c = 0; c + 1 < parts.size() && c < kMechCols; ++c)
                cells[c] = isNumberColumn(c) ? parts.at(c) : MechCellText(c, parts.at(c));
        }
        m_grid->SetRows(row, cells);
    }
    m_grid->SetRowCount(row + 1);
    if (m_grid->RowCount() > kMechHeaderRows)
        m_grid->SetFixedRows(kMechHeaderRows);
}

int TOzMechLibrary::FindRow(const QString& name) const {
    // A name typed into the grid compares as a save will keep it.
    for (int r = kMechHeaderRows; r < m_grid->RowCount(); ++r)
        if (MechCellText(1, m_grid->Cells(1, r)) == name)
            return r;
    return -1;
}

bool TOzMechLibrary::CopyMechByName(const QString& name, TOzSrMex& mech, QString* refused) const {
    const int r = FindRow(name);
    return r >= 0 && CopyMechRow(r, mech, refused);
}

bool TOzMechLibrary::CopyMechRow(int r, TOzSrMex& mech, QString* refused) const {
    if (r < kMechHeaderRows || r >= m_grid->RowCount())
        return false;
    // An empty, inverted or unreadable range would reach the face as 0 or
    // as a range no thickness fits.
    const QString why = MechRowError(*m_grid, r);
    if (!why.isEmpty()) {
        if (refused)
            *refused = why;
        return false;
    }
    auto num = [&](int c) { return TextToFloatDef(m_grid->Cells(c, r), 0.0); };
    mech.Name = MechCellText(1, m_grid->Cells(1, r));
    mech.Mmin = num(2);
    mech.Mmax = num(3);
    mech.Smin = num(4);
    mech.Smax = num(5);
    mech.Rmax = num(6);
    mech.Rmin = num(7);
    // The row is copied whole: an empty mark is no shield unit, whatever
    // the row chosen before it was.
    const QString mark = MechCellText(8, m_grid->Cells(8, r));
    mech.Shield = mark.isEmpty() ? TOzSrMex{}.Shield : mark.at(0);
    return true;
}

namespace {
const char* const kNumberCaptions[kMechCols] = {nullptr,
                                                nullptr,
                                                "Мощность мин., м",
                                                "Мощность макс., м",
                                                "Сечение мин., м2",
                                                "Сечение макс., м2",
                                                "Удельное сопротивление макс.",
                                                "Удельное сопротивление мин.",
                                                nullptr};

QString cellError(const TAStringGrid& grid, int col, int row, const QString& text,
                  const TNumberRange& range, bool required) {
    return LibraryCellError(row - kMechHeaderRows + 1, grid.Cells(1, row),
                            QString::fromUtf8(kNumberCaptions[col]), text, range, required);
}

// Thicknesses, sections and resistances are never negative, and far below a
// million of their units: a value of 1e300 gives no face.
const TNumberRange kRange = TNumberRange::Between(0, 1e6);
} // namespace

QString MechCellError(const TAStringGrid& grid, int col, int row, const QString& text) {
    return isNumberColumn(col) ? cellError(grid, col, row, text, kRange, false) : QString();
}

QString MechRowError(const TAStringGrid& grid, int row, int* col) {
    auto refused = [col](int c, const QString& why) {
        if (col)
            *col = c;
        return why;
    };
    // The thickness and the section ranges give the face's least section;
    // the resistances are for reading only and may stay empty.
    for (int c = 2; c <= 7; ++c)
        if (QString why = cellError(grid, c, row, grid.Cells(c, row), kRange, c <= 5);
            !why.isEmpty())
            return refused(c, why);
    // Each range's мин is not above its макс: no thickness would fit, or the
    // section would shrink as the seam grows.
    for (const int c : {2, 4}) {
        TNumberRange range = TNumberRange::Between(0, TextToFloatDef(grid.Cells(c + 1, row), 0.0));
        range.Unit = QStringLiteral("(не больше значения поля \"%1\")")
                         .arg(QString::fromUtf8(kNumberCaptions[c + 1]));
        if (QString why = cellError(grid, c, row, grid.Cells(c, row), range, true); !why.isEmpty())
            return refused(c, why);
    }
    return QString();
}

namespace {
// No cell holds more than blanks: no support, which a save keeps as it is.
bool isBlankRow(const TAStringGrid& grid, int row) {
    for (int c = 0; c < kMechCols; ++c)
        if (!TrimText(grid.Cells(c, row)).isEmpty())
            return false;
    return true;
}
} // namespace

QString MechLibraryError(const TAStringGrid& grid, int* col, int* row, int firstRow, int lastRow) {
    const int last = lastRow < 0 ? grid.RowCount() - 1 : std::min(lastRow, grid.RowCount() - 1);
    for (int r = std::max(firstRow, kMechHeaderRows); r <= last; ++r) {
        if (isBlankRow(grid, r))
            continue;
        const QString why = MechRowError(grid, r, col);
        if (!why.isEmpty()) {
            if (row)
                *row = r;
            return why;
        }
    }
    return QString();
}

bool WriteMechFile(const QString& path, const TAStringGrid& grid, QString* reason) {
    QString text;
    for (int r = kMechHeaderRows; r < grid.RowCount(); ++r) {
        for (int c = 0; c < kMechCols; ++c)
            text += MechCellText(c, grid.Cells(c, r)) + QLatin1Char(';');
        text += QStringLiteral("\r\n");
    }
    return OzWriteTextFile(path, text, reason);
}

bool FindMechByName(const QString& name, TOzSrMex& mech, const QString& folder, QString* refused) {
    TOzMechLibrary library;
    library.LoadMechLibrary(folder);
    return library.CopyMechByName(name, mech, refused);
}
