#include "AWorkbookReader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cmath>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

const QString kNotWorkbook = QStringLiteral("Файл не является книгой Excel");
const QString kDamaged = QStringLiteral("Книга Excel повреждена");

qint64 cellKey(int row, int col) {
    return (qint64(row) << 20) | qint64(col);
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// ---- .xlsx -------------------------------------------------------------------

class TZipPackage {
public:
    explicit TZipPackage(const QByteArray& bytes) : m_bytes(bytes) {
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t* src =
            zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &err);
        if (src) {
            m_zip = zip_open_from_source(src, ZIP_RDONLY, &err);
            if (!m_zip)
                zip_source_free(src);
        }
        zip_error_fini(&err);
    }
    ~TZipPackage() {
        if (m_zip)
            zip_discard(m_zip);
    }
    TZipPackage(const TZipPackage&) = delete;
    TZipPackage& operator=(const TZipPackage&) = delete;

    bool IsOpen() const { return m_zip != nullptr; }
    bool Has(const QString& name) const {
        return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }
    // The whole part; false when it is missing, damaged or too large.
    bool Read(const QString& name, QByteArray& out) const {
        out.clear();
        if (!m_zip)
            return false;
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return false;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0)
            return false;
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(TAWorkbook::kMaxPartBytes))
            return false;
        zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f)
            return false;
        // The stated size is not trusted: reading stops at the limit.
        char buf[65536];
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip_fread(f, buf, sizeof buf);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (out.size() + n > TAWorkbook::kMaxPartBytes) {
                ok = false;
                break;
            }
            out.append(buf, qsizetype(n));
        }
        zip_fclose(f);
        if (!ok)
            out.clear();
        return ok;
    }

private:
    QByteArray m_bytes; // the source reads from it for the package's lifetime
    zip_t* m_zip = nullptr;
};

// Joins a relationship target to the folder of the part that names it.
QString resolveTarget(const QString& baseFolder, const QString& target) {
    QString t = target;
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (t.startsWith(QLatin1Char('/')))
        return t.mid(1);
    QStringList parts = baseFolder.isEmpty()
                            ? QStringList()
                            : baseFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : t.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

QString folderOf(const QString& part) {
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : part.left(slash);
}

QString relsOf(const QString& part) {
    const QString folder = folderOf(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") +
           name + QStringLiteral(".rels");
}

struct TRelationship {
    QString Id, Type, Target;
};

QList<TRelationship> readRelationships(const QByteArray& xml) {
    QList<TRelationship> out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship")) {
            const auto a = r.attributes();
            out << TRelationship{a.value(QLatin1String("Id")).toString(),
                                 a.value(QLatin1String("Type")).toString(),
                                 a.value(QLatin1String("Target")).toString()};
        }
    }
    return out;
}

// Text of an <si> or <is> element: its <t> texts, without phonetic runs.
QString readRichText(QXmlStreamReader& r) {
    const QString end = r.name().toString();
    QString text;
    int phonetic = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (r.name() == QLatin1String("t") && phonetic == 0)
                text += r.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("rPh"))
                --phonetic;
            else if (r.name() == end)
                break;
        }
    }
    return text;
}

bool readSharedStrings(const QByteArray& xml, QStringList& out) {
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            if (out.size() >= TAWorkbook::kMaxCells)
                return false;
            out << readRichText(r);
        }
    }
    return !r.hasError();
}

bool parseXlsxNumber(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok); // always with a point, whatever the locale
    return ok && std::isfinite(value);
}

bool readSheetXml(const QByteArray& xml, const QStringList& shared, TWorkbookSheet& sheet,
                  qint64& cellCount) {
    QXmlStreamReader r(xml);
    int row = 0;
    int col = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("row")) {
            const QStringView rv = r.attributes().value(QLatin1String("r"));
            if (!rv.isEmpty()) {
                bool ok = false;
                row = rv.toInt(&ok);
                if (!ok || row < 1 || row > TWorkbookSheet::kMaxRows)
                    return false;
            } else if (++row > TWorkbookSheet::kMaxRows) {
                return false;
            }
            col = 0;
            continue;
        }
        if (r.name() != QLatin1String("c"))
            continue;
        if (row == 0)
            return false; // a cell outside a row
        const auto attrs = r.attributes();
        const QString ref = attrs.value(QLatin1String("r")).toString();
        if (!ref.isEmpty()) {
            int rr = 0;
            if (!ParseWorkbookCellRef(ref, rr, col) || rr != row)
                return false;
        } else if (++col > TWorkbookSheet::kMaxCols) {
            return false;
        }
        const QString type = attrs.value(QLatin1String("t")).toString();
        QString value;
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                if (r.name() == QLatin1String("v")) {
                    value = r.readElementText(QXmlStreamReader::IncludeChildElements);
                    hasValue = true;
                } else if (r.name() == QLatin1String("is")) {
                    inlineText = readRichText(r);
                    hasInline = true;
                } else {
                    r.skipCurrentElement();
                }
            } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
                break;
            }
        }
        if (r.hasError())
            return false;
        TWorkbookCell cell;
        if (type == QLatin1String("inlineStr")) {
            if (hasInline) {
                cell.Kind = TWorkbookCellKind::Text;
                cell.Text = inlineText;
            }
        } else if (!hasValue) {
            // A cell with a style only.
        } else if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= shared.size())
                return false;
            cell.Kind = TWorkbookCellKind::Text;
            cell.Text = shared[index];
        } else if (type == QLatin1String("str") || type == QLatin1String("e") ||
                   type == QLatin1String("d")) {
            cell.Kind = TWorkbookCellKind::Text;
            cell.Text = value;
        } else if (type == QLatin1String("b")) {
            cell.Kind = TWorkbookCellKind::Number;
            cell.Number = value.trimmed() == QLatin1String("1") ? 1.0 : 0.0;
        } else if (type.isEmpty() || type == QLatin1String("n")) {
            if (!parseXlsxNumber(value, cell.Number))
                return false;
            cell.Kind = TWorkbookCellKind::Number;
        } else {
            return false;
        }
        if (cell.Kind == TWorkbookCellKind::Text && cell.Text.isEmpty())
            cell.Kind = TWorkbookCellKind::Empty;
        if (!cell.IsEmpty()) {
            if (++cellCount > TAWorkbook::kMaxCells)
                return false;
            sheet.SetCell(row, col, cell);
        }
    }
    return !r.hasError();
}

struct TSheetEntry {
    QString Name, RelId;
};

bool readXlsx(const QByteArray& bytes, std::vector<std::unique_ptr<TWorkbookSheet>>& sheets,
              QString* error) {
    TZipPackage zip(bytes);
    if (!zip.IsOpen()) {
        setError(error, kDamaged);
        return false;
    }
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    QByteArray xml;
    if (zip.Read(QStringLiteral("_rels/.rels"), xml))
        for (const TRelationship& rel : readRelationships(xml))
            if (rel.Type.endsWith(QLatin1String("/officeDocument"))) {
                workbookPart = resolveTarget(QString(), rel.Target);
                break;
            }
    if (!zip.Read(workbookPart, xml)) {
        setError(error, zip.Has(workbookPart) ? kDamaged : kNotWorkbook);
        return false;
    }
    QList<TSheetEntry> entries;
    {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("sheet")) {
                const auto a = r.attributes();
                QString id;
                for (const QXmlStreamAttribute& at : a)
                    if (at.name() == QLatin1String("id"))
                        id = at.value().toString();
                entries << TSheetEntry{a.value(QLatin1String("name")).toString(), id};
            }
        }
        if (r.hasError()) {
            setError(error, kDamaged);
            return false;
        }
    }
    QHash<QString, QString> targets;
    QString sharedPart = resolveTarget(folderOf(workbookPart), QStringLiteral("sharedStrings.xml"));
    if (zip.Read(relsOf(workbookPart), xml))
        for (const TRelationship& rel : readRelationships(xml)) {
            const QString target = resolveTarget(folderOf(workbookPart), rel.Target);
            targets.insert(rel.Id, target);
            if (rel.Type.endsWith(QLatin1String("/sharedStrings")))
                sharedPart = target;
        }
    QStringList shared;
    if (zip.Has(sharedPart)) {
        if (!zip.Read(sharedPart, xml) || !readSharedStrings(xml, shared)) {
            setError(error, kDamaged);
            return false;
        }
    }
    qint64 cellCount = 0;
    for (const TSheetEntry& e : entries) {
        // Chart sheets and the like have no cells; a worksheet part that is
        // named but missing is damage.
        const QString part = targets.value(e.RelId);
        auto sheet = std::make_unique<TWorkbookSheet>(e.Name);
        if (!part.isEmpty() && zip.Has(part)) {
            if (!zip.Read(part, xml) || !readSheetXml(xml, shared, *sheet, cellCount)) {
                setError(error, kDamaged);
                return false;
            }
        } else if (!part.isEmpty() && part.contains(QLatin1String("worksheets/"))) {
            setError(error, kDamaged);
            return false;
        }
        sheets.push_back(std::move(sheet));
    }
    return true;
}

// ---- .xls ---------------------------------------------------------------------

class TFreeXlHandle {
public:
    ~TFreeXlHandle() {
        if (Handle)
            freexl_close(Handle);
    }
    const void* Handle = nullptr;
};

bool readXls(const QString& fileName, std::vector<std::unique_ptr<TWorkbookSheet>>& sheets,
             QString* error) {
    TFreeXlHandle h;
    const QByteArray path = QFile::encodeName(fileName);
    int opened = 0;
    {
#if defined(__SANITIZE_ADDRESS__)
        // FreeXL 1.0.6 loses a buffer of its own when it refuses some damaged
        // files, with no handle to free it through; the leak checker is not
        // to count it as ours.
        __lsan::ScopedDisabler libraryLeak;
#endif
        opened = freexl_open(path.constData(), &h.Handle);
    }
    if (opened != FREEXL_OK || !h.Handle) {
        setError(error, kDamaged);
        return false;
    }
    unsigned int count = 0;
    if (freexl_get_info(h.Handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count > 65535) {
        setError(error, kDamaged);
        return false;
    }
    qint64 cellCount = 0;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(h.Handle, (unsigned short)i, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(h.Handle, (unsigned short)i) != FREEXL_OK) {
            setError(error, kDamaged);
            return false;
        }
        auto sheet = std::make_unique<TWorkbookSheet>(name ? QString::fromUtf8(name) : QString());
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(h.Handle, &rows, &cols) != FREEXL_OK ||
            rows > unsigned(TWorkbookSheet::kMaxRows) || cols > TWorkbookSheet::kMaxCols) {
            setError(error, kDamaged);
            return false;
        }
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(h.Handle, r, c, &v) != FREEXL_OK) {
                    setError(error, kDamaged);
                    return false;
                }
                TWorkbookCell cell;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.Kind = TWorkbookCellKind::Number;
                    cell.Number = v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    if (!std::isfinite(v.value.double_value)) {
                        setError(error, kDamaged);
                        return false;
                    }
                    cell.Kind = TWorkbookCellKind::Number;
                    cell.Number = v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (v.value.text_value && *v.value.text_value) {
                        cell.Kind = TWorkbookCellKind::Text;
                        cell.Text = QString::fromUtf8(v.value.text_value);
                    }
                    break;
                default:
                    break;
                }
                if (cell.IsEmpty())
                    continue;
                if (++cellCount > TAWorkbook::kMaxCells) {
                    setError(error, kDamaged);
                    return false;
                }
                sheet->SetCell(int(r) + 1, int(c) + 1, cell);
            }
        sheets.push_back(std::move(sheet));
    }
    return true;
}

} // namespace

// ---- the sheet -----------------------------------------------------------------

TWorkbookCell TWorkbookSheet::Cell(int row, int col) const {
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
        return {};
    return m_cells.value(cellKey(row, col));
}

bool TWorkbookSheet::SetCell(int row, int col, const TWorkbookCell& cell) {
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
        return false;
    if (cell.IsEmpty()) {
        m_cells.remove(cellKey(row, col));
        return true;
    }
    m_cells.insert(cellKey(row, col), cell);
    m_lastRow = std::max(m_lastRow, row);
    m_lastCol = std::max(m_lastCol, col);
    return true;
}

// ---- the workbook --------------------------------------------------------------

TAWorkbook::TAWorkbook() = default;
TAWorkbook::~TAWorkbook() = default;

bool TAWorkbook::Open(const QString& fileName, QString* error) {
    m_sheets.clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Не удалось открыть файл: ") + f.errorString());
        return false;
    }
    if (f.size() > kMaxPartBytes) {
        setError(error, QStringLiteral("Файл слишком велик"));
        return false;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    static const char kOle[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    std::vector<std::unique_ptr<TWorkbookSheet>> sheets;
    bool ok = false;
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
        ok = readXlsx(bytes, sheets, error);
    else if (bytes.startsWith(QByteArray(kOle, 8)))
        ok = readXls(fileName, sheets, error);
    else
        setError(error, kNotWorkbook);
    if (ok)
        m_sheets = std::move(sheets);
    return ok;
}

QStringList TAWorkbook::SheetNames() const {
    QStringList out;
    for (const auto& s : m_sheets)
        out << s->Name();
    return out;
}

const TWorkbookSheet* TAWorkbook::Sheet(const QString& name) const {
    for (const auto& s : m_sheets)
        if (s->Name() == name)
            return s.get();
    return nullptr;
}

QString WorkbookColumnName(int col) {
    if (col < 1 || col > TWorkbookSheet::kMaxCols)
        return {};
    QString out;
    while (col > 0) {
        const int d = (col - 1) % 26;
        out.prepend(QChar(u'A' + d));
        col = (col - 1) / 26;
    }
    return out;
}

bool ParseWorkbookCellRef(const QString& ref, int& row, int& col) {
    int i = 0;
    const int n = int(ref.size());
    if (i < n && ref[i] == QLatin1Char('$'))
        ++i;
    qint64 c = 0;
    int letters = 0;
    for (; i < n && ref[i].isLetter() && ref[i].unicode() < 128; ++i, ++letters) {
        c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        if (letters >= 3)
            return false;
    }
    if (letters == 0)
        return false;
    if (i < n && ref[i] == QLatin1Char('$'))
        ++i;
    qint64 r = 0;
    int digits = 0;
    for (; i < n && ref[i] >= QLatin1Char('0') && ref[i] <= QLatin1Char('9'); ++i, ++digits) {
        r = r * 10 + (ref[i].unicode() - u'0');
        if (digits >= 7)
            return false;
    }
    if (digits == 0 || i != n || c < 1 || c > TWorkbookSheet::kMaxCols || r < 1 ||
        r > TWorkbookSheet::kMaxRows)
        return false;
    row = int(r);
    col = int(c);
    return true;
}
