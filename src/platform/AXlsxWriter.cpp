/*
 * Holds one sheet in memory and saves it as an .xlsx package. Cells, column widths and row heights
 * sit in maps keyed by 1-based numbers; a cell carries a value (a double, a text or nothing)
 * beside its borders, wrap and alignment, so formatting can exist without a value. Save turns the
 * keys into the 0-based indices of libxlsxwriter, lets it write a scratch file and reads that back
 * into memory. There the numbers are brought to full precision and the package is parsed again by
 * TAWorkbook and compared with the map. Only bytes that pass this comparison are written under the
 * target name.
 */
#include "AXlsxWriter.h"

#include "AAtomicFile.h"
#include "ADocxWriter.h"
#include "AWorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <stdexcept>
#include <unistd.h>

namespace {

// A paste turns these into numbers: digits with one decimal separator of
// either kind, an optional sign and exponent; blanks are ignored.
std::optional<double> numberOf(const QString& text) {
    // Commas become points before parsing, so "1 234,5" gives 1234.5, while "1,234.5" becomes
    // "1.234.5", fails to parse and stays a text.
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QChar(0x00A0))
            continue;
        s += c == QLatin1Char(',') ? QChar(QLatin1Char('.')) : c;
    }
    if (s.isEmpty())
        return std::nullopt;
    for (QChar c : s)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
              c == QLatin1Char('+') || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A cell's text as the workbook keeps it: U+FFFE and U+FFFF have no place in
// XML and are dropped (as in the Word writer).
QString keptText(const QString& text) {
    QString out = text;
    out.remove(QChar(0xFFFE));
    out.remove(QChar(0xFFFF));
    return out;
}

// The kept text as it goes into the package: a literal "_xHHHH_" gets its
// underscore escaped, since readers take that form for an escaped character
// (libxlsxwriter escapes the control characters themselves).
QString storableText(const QString& text) {
    // The lookahead consumes only the underscore, so adjoining forms are both caught:
    // "_x0041_x0042_" becomes "_x005F_x0041_x005F_x0042_". A reader turns each _x005F_ back into
    // an underscore, which is why readsBack compares with keptText and not with this form.
    static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    return keptText(text).replace(escapeLike, QStringLiteral("_x005F_"));
}

// libxlsxwriter writes numbers with 16 significant digits; the values that
// need a 17th are written again in the sheet part, each as the shortest form
// that reads back as the same double.
QByteArray exactNumbers(const QByteArray& sheetXml,
                        const QMap<QPair<int, int>, TXlsxSheet::Cell>& cells) {
    // Only cells without a type attribute match; texts carry t="s" and are passed over, so the
    // index of a shared string is never taken for a number.
    static const QRegularExpression number(
        QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"( s=\"[0-9]+\")?><v>([^<]*)</v></c>"));
    const QString xml = QString::fromUtf8(sheetXml);
    QString out;
    out.reserve(xml.size());
    qsizetype from = 0;
    for (auto it = number.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        int row = 0, col = 0;
        if (!ParseWorkbookCellRef(m.captured(1), row, col))
            continue;
        const auto cell = cells.constFind(qMakePair(row, col));
        if (cell == cells.constEnd() || cell->Value.typeId() != QMetaType::Double)
            continue;
        const double v = cell->Value.toDouble();
        // The value is rewritten only if the written digits read as another double. The sum 0.1 +
        // 0.2 is written as 0.3, which differs, and so becomes 0.30000000000000004; a plain 0.5 is
        // left alone.
        bool ok = false;
        if (m.captured(3).toDouble(&ok) == v && ok)
            continue;
        // Copies the text between the last replaced value and this one. Cells skipped above need
        // no copying of their own, since `from` moves only on a replacement.
        out += QStringView(xml).mid(from, m.capturedStart(3) - from);
        out += QString::number(v, 'g', QLocale::FloatingPointShortest);
        from = m.capturedEnd(3);
    }
    // A value cannot start at offset 0, so 0 means that nothing was replaced. Returning the same
    // bytes lets Save see that the package needs no rebuilding.
    if (from == 0)
        return sheetXml;
    out += QStringView(xml).mid(from);
    return out.toUtf8();
}

// Whether the package holds the sheet's cells exactly: every value as it was
// set (texts as keptText makes them) and nothing else.
bool readsBack(const QByteArray& package, const QString& sheetName,
               const QMap<QPair<int, int>, TXlsxSheet::Cell>& cells, QString& reason) {
    TAWorkbook book;
    if (!book.OpenXlsx(package, &reason))
        return false;
    const TWorkbookSheet* read = book.Sheet(sheetName);
    // Set before the comparisons, so that each failure below returns this reason; a package that
    // cannot be opened keeps the reader's own.
    reason = QStringLiteral("книга записана не полностью");
    if (!read)
        return false;
    int count = 0;
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
        if (!it->Value.isValid())
            continue;
        const TWorkbookCell c = read->Cell(it.key().first, it.key().second);
        if (it->Value.typeId() == QMetaType::Double) {
            if (c.Kind != TWorkbookCellKind::Number || c.Number != it->Value.toDouble())
                return false;
            ++count;
        } else {
            // A text made up only of dropped characters is stored as an empty one, so the cell
            // must read as empty and is not counted.
            const QString text = keptText(it->Value.toString());
            if (text.isEmpty() ? !c.IsEmpty() : c.Text != text)
                return false;
            count += text.isEmpty() ? 0 : 1;
        }
    }
    // The loop proves that the expected cells are there; equal counts prove that the package holds
    // no others.
    return read->CellCount() == count;
}

// Bytes that the library's largest temporary file of the sheet may take:
// the row and cell markup around each value, and the value.
qint64 workbookBytesEstimate(const QMap<QPair<int, int>, TXlsxSheet::Cell>& cells) {
    // The map is ordered by row and then column, so a change of row is met once per row. Two rows
    // of three numbers give 4096 + 6 * 48 + 2 * 40 = 4464 bytes.
    qint64 bytes = 4096;
    int lastRow = 0;
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
        bytes += 48;
        if (it->Value.isValid() && it->Value.typeId() != QMetaType::Double)
            bytes += it->Value.toString().toUtf8().size();
        if (it.key().first != lastRow)
            bytes += 40, lastRow = it.key().first;
    }
    return bytes;
}

// Writes `bytes` bytes to a temporary file beside `target` with checked
// writes and removes it: 0, or the errno of the write that failed.
int probeWrite(const QString& target, qint64 bytes) {
    TSaveTemporaryFile probe(QFileInfo(target).absoluteFilePath());
    if (!probe.Ok())
        return probe.Error();
    const QByteArray block(64 * 1024, '\0');
    for (qint64 left = bytes; left > 0;) {
        // Writes at most one block at a time and goes on after a short write: 100000 bytes take
        // 65536 and then 34464 if nothing is cut short. An interrupted write is repeated; one that
        // takes no bytes counts as a full disk, since the loop would otherwise never end.
        const ssize_t n =
            ::write(probe.Fd(), block.constData(), size_t(qMin<qint64>(left, block.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        left -= n;
    }
    // Some file systems report a lack of space only when the data is flushed, so the writes alone
    // do not settle the answer.
    if (::fsync(probe.Fd()) != 0)
        return errno;
    return probe.CloseForWriting();
}

// The library's error in the user's words.
QString libraryError(lxw_error e) {
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("недостаточно памяти");
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("недопустимое имя листа");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("ячейка вне листа");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("слишком длинный текст ячейки");
    default:
        return QStringLiteral("ошибка записи книги (код %1)").arg(int(e));
    }
}

// Gives cells of the same look one shared format, found by a key of their seven attributes, so the
// workbook gets one format per distinct look and not one per cell. Null means a plain cell, which
// Save relies on to skip cells with neither value nor look. The formats belong to the workbook and
// die with workbook_close, so the cache must not be used after it or with another workbook.
lxw_format* formatFor(lxw_workbook* wb, QHash<QString, lxw_format*>& cache,
                      const TXlsxSheet::Cell& c) {
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(c.Left)
                            .arg(c.Top)
                            .arg(c.Right)
                            .arg(c.Bottom)
                            .arg(int(c.Wrap))
                            .arg(c.HAlignment)
                            .arg(c.VAlignment);
    if (key == QLatin1String("0|0|0|0|0|0|0"))
        return nullptr;
    if (lxw_format* f = cache.value(key))
        return f;
    lxw_format* f = workbook_add_format(wb);
    // A weight other than medium or thin draws no line.
    auto style = [](int weight) -> uint8_t {
        if (weight == TXlsxSheet::WeightMedium)
            return LXW_BORDER_MEDIUM;
        if (weight == TXlsxSheet::WeightThin)
            return LXW_BORDER_THIN;
        return LXW_BORDER_NONE;
    };
    format_set_left(f, style(c.Left));
    format_set_top(f, style(c.Top));
    format_set_right(f, style(c.Right));
    format_set_bottom(f, style(c.Bottom));
    if (c.Wrap)
        format_set_text_wrap(f);
    switch (c.HAlignment) {
    case TXlsxSheet::HCenter:
        format_set_align(f, LXW_ALIGN_CENTER);
        break;
    case TXlsxSheet::HLeft:
        format_set_align(f, LXW_ALIGN_LEFT);
        break;
    case TXlsxSheet::HRight:
        format_set_align(f, LXW_ALIGN_RIGHT);
        break;
    default:
        break;
    }
    if (c.VAlignment == TXlsxSheet::VTop)
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    cache.insert(key, f);
    return f;
}

// Checks the lower bounds only; methods that change cells get the upper ones from at(). A range
// whose end lies before its start passes, and the callers' loops then do nothing.
void checkRange(const TXlsxSheet::Range& r) {
    if (r.Row1 < 1 || r.Col1 < 1 || r.Row2 < 1 || r.Col2 < 1)
        throw std::out_of_range("a sheet row or column below 1");
}

} // namespace

// Returns the cell for changing and creates it when it is not there yet, so reading should go
// through CellAt. The limits equal those of TWorkbookSheet, so an address accepted here can also
// be read back after saving.
TXlsxSheet::Cell& TXlsxSheet::at(int row, int col) {
    if (row < 1 || col < 1 || row > 1048576 || col > 16384)
        throw std::out_of_range("a sheet row or column outside the sheet");
    return m_cells[qMakePair(row, col)];
}

// An empty text removes the value but keeps the cell and its formatting. Absence is always an
// invalid QVariant here, which is what LastRow, AutoFitColumns and Save test for.
void TXlsxSheet::SetText(int row, int col, const QString& text) {
    Cell& c = at(row, col);
    c.Value = text.isEmpty() ? QVariant() : QVariant(text);
}

void TXlsxSheet::SetNumber(int row, int col, double value) {
    at(row, col).Value = value;
}

// Lays tab-separated lines out from the given cell and returns the number of lines. One final line
// break ends the last line and does not start another: "a\tb\n1,5\t\n" is two lines, the second
// holding 1.5 and an empty field. The formatting of cells already there is kept.
int TXlsxSheet::PasteText(int row, int col, const QString& text, const QSet<int>& textColumns) {
    QString body = text;
    body.remove(QLatin1Char('\r'));
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    // Only a wholly empty text is no paste. A lone line break is one line with one empty field, so
    // it clears the value of the first cell and returns 1.
    if (body.isEmpty() && text.isEmpty())
        return 0;
    const QStringList lines = body.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        for (int j = 0; j < cells.size(); ++j) {
            const int c = col + j;
            const QString& t = cells[j];
            if (t.isEmpty()) {
                // An empty field clears an old value, but the lookup comes first so that it does
                // not create a cell where there was none.
                if (CellAt(row + i, c))
                    at(row + i, c).Value = QVariant();
                continue;
            }
            // The set holds column numbers of the sheet, not positions within the pasted line. In
            // such a column "007" stays a text; elsewhere it becomes the number 7.
            const std::optional<double> n = textColumns.contains(c) ? std::nullopt : numberOf(t);
            if (n)
                SetNumber(row + i, c, *n);
            else
                SetText(row + i, c, t);
        }
    }
    return int(lines.size());
}

// A line between two cells belongs to both, so it is set on both sides; otherwise the neighbour
// could keep an older weight that contradicts it. The right edge of B2:B3 sets Right on B2 and B3
// and Left on C2 and C3. Neighbours that do not exist yet are created, without a value.
void TXlsxSheet::SetBorder(const Range& r, int edge, int weight) {
    checkRange(r);
    for (int row = r.Row1; row <= r.Row2; ++row)
        for (int col = r.Col1; col <= r.Col2; ++col) {
            switch (edge) {
            case EdgeLeft:
                if (col == r.Col1) {
                    at(row, col).Left = weight;
                    if (col > 1)
                        at(row, col - 1).Right = weight;
                }
                break;
            case EdgeRight:
                if (col == r.Col2) {
                    at(row, col).Right = weight;
                    at(row, col + 1).Left = weight;
                }
                break;
            case EdgeTop:
                if (row == r.Row1) {
                    at(row, col).Top = weight;
                    if (row > 1)
                        at(row - 1, col).Bottom = weight;
                }
                break;
            case EdgeBottom:
                if (row == r.Row2) {
                    at(row, col).Bottom = weight;
                    at(row + 1, col).Top = weight;
                }
                break;
            case InsideVertical:
                // The last column is left out, so only lines between columns of the range are
                // drawn: A to C gives A|B and B|C. The rows below are treated alike.
                if (col < r.Col2) {
                    at(row, col).Right = weight;
                    at(row, col + 1).Left = weight;
                }
                break;
            case InsideHorizontal:
                if (row < r.Row2) {
                    at(row, col).Bottom = weight;
                    at(row + 1, col).Top = weight;
                }
                break;
            default:
                throw std::out_of_range("unknown border edge");
            }
        }
}

// Creates the cells of the range that do not exist yet, so the setting also holds for empty cells
// and for values set later; the two alignment setters do the same. A large range therefore costs
// one map entry per cell.
void TXlsxSheet::SetWrap(const Range& r, bool on) {
    checkRange(r);
    for (int row = r.Row1; row <= r.Row2; ++row)
        for (int col = r.Col1; col <= r.Col2; ++col)
            at(row, col).Wrap = on;
}

void TXlsxSheet::SetHAlign(const Range& r, int align) {
    checkRange(r);
    for (int row = r.Row1; row <= r.Row2; ++row)
        for (int col = r.Col1; col <= r.Col2; ++col)
            at(row, col).HAlignment = align;
}

void TXlsxSheet::SetVAlign(const Range& r, int align) {
    checkRange(r);
    for (int row = r.Row1; row <= r.Row2; ++row)
        for (int col = r.Col1; col <= r.Col2; ++col)
            at(row, col).VAlignment = align;
}

void TXlsxSheet::SetColumnWidth(const Range& r, double width) {
    checkRange(r);
    for (int col = r.Col1; col <= r.Col2; ++col)
        m_colWidths[col] = width;
}

void TXlsxSheet::SetRowHeight(const Range& r, double height) {
    checkRange(r);
    for (int row = r.Row1; row <= r.Row2; ++row)
        m_rowHeights[row] = height;
}

// Sets each width from the longest line found within the given rows; cells outside them do not
// count. Ten characters give 10 * 1.1 + 1 = 12, and 240 would give 265 and are held at 255, the
// widest column Excel allows. A column without values gets 8.43, Excel's usual width. Numbers are
// measured with the 15 digits that TextAt shows.
void TXlsxSheet::AutoFitColumns(const Range& r) {
    checkRange(r);
    for (int col = r.Col1; col <= r.Col2; ++col) {
        int longest = 0;
        for (int row = r.Row1; row <= r.Row2; ++row) {
            const Cell* c = CellAt(row, col);
            if (!c || !c->Value.isValid())
                continue;
            QString t = c->Value.typeId() == QMetaType::Double
                            ? QString::number(c->Value.toDouble(), 'g', 15)
                            : c->Value.toString();
            for (const QString& line : t.split(QLatin1Char('\n')))
                longest = std::max(longest, int(line.size()));
        }
        // Character widths of the default font with a little room.
        m_colWidths[col] = longest == 0 ? 8.43 : std::min(255.0, longest * 1.1 + 1.0);
    }
}

// Both rows are 1-based and included. PrintTitleRows and Save take a first row below 1 as no
// title, which is why such a row is refused here.
void TXlsxSheet::SetPrintTitleRows(int first, int last) {
    if (first < 1 || last < first)
        throw std::out_of_range("print title rows");
    m_titleFirst = first;
    m_titleLast = last;
}

QString TXlsxSheet::PrintTitleRows() const {
    if (m_titleFirst < 1)
        return QString();
    return QStringLiteral("$%1:$%2").arg(m_titleFirst).arg(m_titleLast);
}

// Looks a cell up without creating it. Null means that the address was never touched; a cell that
// is found may still have no value, only formatting.
const TXlsxSheet::Cell* TXlsxSheet::CellAt(int row, int col) const {
    auto it = m_cells.constFind(qMakePair(row, col));
    return it == m_cells.constEnd() ? nullptr : &*it;
}

QString TXlsxSheet::TextAt(int row, int col) const {
    const Cell* c = CellAt(row, col);
    if (!c || !c->Value.isValid())
        return QString();
    // Fifteen digits are for display: 0.1 + 0.2 reads here as "0.3", though Save stores the exact
    // double.
    if (c->Value.typeId() == QMetaType::Double)
        return QString::number(c->Value.toDouble(), 'g', 15);
    return c->Value.toString();
}

std::optional<double> TXlsxSheet::ColumnWidth(int col) const {
    auto it = m_colWidths.constFind(col);
    if (it == m_colWidths.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<double> TXlsxSheet::RowHeight(int row) const {
    auto it = m_rowHeights.constFind(row);
    if (it == m_rowHeights.constEnd())
        return std::nullopt;
    return *it;
}

// Looks at values only. The last key of the map will not do, since it may belong to a cell that
// has just a border or an alignment.
int TXlsxSheet::LastRow() const {
    int last = 0;
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it)
        if (it->Value.isValid())
            last = std::max(last, it.key().first);
    return last;
}

int TXlsxSheet::LastCol() const {
    int last = 0;
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it)
        if (it->Value.isValid())
            last = std::max(last, it.key().second);
    return last;
}

// The existing file stays untouched until the final atomic write, so a failure in any step before
// it leaves the old workbook as it was.
bool TXlsxSheet::Save(const QString& fileName, QString* error) const {
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Не удалось записать книгу %1: %2").arg(fileName, why);
        return false;
    };
    // libxlsxwriter's own writes (its temporary files of the sheet data and
    // the package) go unchecked, and a write beyond a file-size limit would
    // end the program: the watch turns it into a failed write and notes it.
    const TFileSizeLimitWatch sizeLimit;
    // Why the library's package did not come out whole: the limit, or what a
    // checked write of as many bytes beside the target meets, as the other
    // savers name it; else the library's own word.
    auto libraryFailed = [&](const QString& fallback) {
        // The limit is asked about first, since it is already known to have been hit; the probe
        // writes to disk again and is worth its cost only when the cause is still open.
        if (sizeLimit.Exceeded())
            return fail(FileErrorReason(EFBIG));
        if (const int err = probeWrite(fileName, workbookBytesEstimate(m_cells)))
            return fail(FileErrorReason(err));
        return fail(fallback);
    };
    // The package goes to a temporary file of the save beside the target (a
    // killed save's goes at the next save into the folder) and reaches the
    // target name only whole.
    const QFileInfo target(fileName);
    TSaveTemporaryFile scratch(target.absoluteFilePath());
    if (!scratch.Ok())
        return fail(FileErrorReason(scratch.Error()));
    scratch.CloseForWriting(); // the library writes it by name
    // The library's own temporary files go beside the target too, not to
    // TMPDIR or /tmp: what is cut there is found by the reading back below.
    const QByteArray tmpdir = QFile::encodeName(target.absolutePath());
    // The braces zero the remaining options. The library gets a pointer into `tmpdir`, so that
    // array stays a named local until the workbook is closed.
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* wb = workbook_new_opt(scratch.Name().constData(), &options);
    if (!wb)
        return libraryFailed(QStringLiteral("книга не создана"));
    // Excel allows 31 characters in a sheet name. The shortened name is kept in a variable because
    // the reading back must look the sheet up by it.
    const QString sheetName = Name.left(31);
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.toUtf8().constData());
    if (!ws) {
        // Closing is what frees the workbook, so it is needed on this path too.
        workbook_close(wb);
        return fail(QStringLiteral("недопустимое имя листа \"%1\"").arg(sheetName));
    }
    QHash<QString, lxw_format*> formats;
    for (auto it = m_colWidths.constBegin(); it != m_colWidths.constEnd(); ++it)
        worksheet_set_column(ws, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(),
                             nullptr);
    for (auto it = m_rowHeights.constBegin(); it != m_rowHeights.constEnd(); ++it)
        worksheet_set_row(ws, lxw_row_t(it.key() - 1), it.value(), nullptr);
    lxw_error result = LXW_NO_ERROR;
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd() && !result; ++it) {
        const lxw_row_t r = lxw_row_t(it.key().first - 1);
        const lxw_col_t c = lxw_col_t(it.key().second - 1);
        lxw_format* f = formatFor(wb, formats, *it);
        // A cell without a value is written only for its look, as a blank; with no look either it
        // is left out of the file.
        if (!it->Value.isValid()) {
            if (f)
                result = worksheet_write_blank(ws, r, c, f);
        } else if (it->Value.typeId() == QMetaType::Double) {
            result = worksheet_write_number(ws, r, c, it->Value.toDouble(), f);
        } else {
            result = worksheet_write_string(
                ws, r, c, storableText(it->Value.toString()).toUtf8().constData(), f);
        }
    }
    // Titles on rows 1 to 3 are passed as 0 to 2.
    if (!result && m_titleFirst > 0)
        result = worksheet_repeat_rows(ws, lxw_row_t(m_titleFirst - 1), lxw_row_t(m_titleLast - 1));
    // Closed even after a failed cell, since this both writes the package and frees the workbook.
    // The cell's error is reported first: it lies in the content, so the disk is not probed for
    // it.
    const lxw_error closed = workbook_close(wb);
    if (result)
        return fail(libraryError(result));
    if (closed)
        return libraryFailed(libraryError(closed));
    QFile in(scratch.FileName());
    if (!in.open(QIODevice::ReadOnly))
        return fail(FileDeviceReason(in));
    QByteArray data = in.readAll();
    in.close();
    if (data.isEmpty())
        return libraryFailed(QStringLiteral("книга пуста"));
    // The workbook has a single sheet, so its data is always in the first sheet part.
    const QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    QList<TZipEntry> parts = ReadZipEntries(data);
    for (TZipEntry& part : parts)
        if (part.Name == sheetPart) {
            const QByteArray exact = exactNumbers(part.Data, m_cells);
            // The package is built anew only if some number changed; otherwise the library's own
            // bytes go on as they are.
            if (exact != part.Data) {
                part.Data = exact;
                QString why;
                data = BuildZipPackage(parts, &why);
                if (data.isEmpty())
                    return fail(why);
            }
            break;
        }
    // The package must hold every cell as set before it replaces the old
    // file.
    QString readBack;
    // Checks the bytes that will be written, after any rebuilding. Data cut short by an unchecked
    // write of the library shows up here, so the failure goes through libraryFailed to look for a
    // cause on the disk.
    if (!readsBack(data, sheetName, m_cells, readBack))
        return libraryFailed(readBack);
    QString reason;
    if (!WriteFileAtomically(fileName, data, &reason))
        return fail(reason);
    return true;
}
