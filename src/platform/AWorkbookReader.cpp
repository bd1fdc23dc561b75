/*
 * Reads a spreadsheet file into sheets of cells held in memory, within bounds on cells and
 * unpacked bytes. TAWorkbook::Open picks the way by the first bytes of the file: a zip package is
 * parsed here, an OLE file is handed to a helper process whose output records are parsed. Both
 * ways charge a TBudget and build a local list of sheets, which becomes the workbook's own when
 * the whole reading succeeded. For a package the order is relationships, sheet list, shared texts,
 * then the sheets, since the later steps need names or texts from the earlier ones.
 */
#include "AWorkbookReader.h"

#include "AAtomicFile.h"

#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <zip.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

const QString kNotWorkbook = QStringLiteral("Файл не является книгой Excel");
const QString kDamaged = QStringLiteral("Книга Excel повреждена");

// Packs a cell position into one hash key with the column in the low 20 bits: row 12, column 28
// gives 12 * 1048576 + 28 = 12582940. A column of 2^20 or more would run into the row bits, so
// callers check the limits first.
qint64 cellKey(int row, int col) {
    return (qint64(row) << 20) | qint64(col);
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

QString tooManyCells(qint64 limit) {
    return QStringLiteral("Книга Excel слишком велика: больше %1 заполненных ячеек")
        .arg(QLocale(QLocale::Russian).toString(limit));
}

QString tooManyBytes(qint64 limit) {
    return QStringLiteral("Книга Excel слишком велика: её листы занимают больше %1 МБ")
        .arg(limit / (1024 * 1024));
}

// What one reading has left of its bounds; the first bound hit gives the
// reason.
struct TBudget {
    // Cells and Bytes count down and may go below zero; the limits stay as given, for the message.
    qint64 Cells;
    qint64 Bytes;
    qint64 CellLimit;
    qint64 ByteLimit;
    QString Refusal;

    explicit TBudget(const TWorkbookBounds& b)
        : Cells(b.MaxCells), Bytes(b.MaxXmlBytes), CellLimit(b.MaxCells),
          ByteLimit(b.MaxXmlBytes) {}
    bool TakeCell() {
        // The limit itself is allowed: with 2 cells the calls leave 1, 0 and -1, and the third is
        // refused.
        if (--Cells >= 0)
            return true;
        if (Refusal.isEmpty())
            Refusal = tooManyCells(CellLimit);
        return false;
    }
    bool TakeBytes(qint64 n) {
        // The bytes are unpacked already when they are charged, so a reading may pass the limit by
        // one block before it stops.
        Bytes -= n;
        if (Bytes >= 0)
            return true;
        if (Refusal.isEmpty())
            Refusal = tooManyBytes(ByteLimit);
        return false;
    }
};

// Excel writes characters that XML cannot hold as "_xHHHH_" (and a literal
// "_x" that would read as such an escape as "_x005F_x").
QString unescapeXlsx(const QString& text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // An escape is seven characters: in "_x000A_" the digits stand at i + 2 and the closing
        // underscore at i + 6. The loop then goes on after it, so "_x005F_x000A_" gives the text
        // "_x000A_" and is not decoded twice.
        if (text[i] == QLatin1Char('_') && i + 6 < n && text[i + 1] == QLatin1Char('x') &&
            text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            // Four characters that are not a hexadecimal number leave the underscore as plain
            // text.
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    // An escaped surrogate is a character only as half of a pair; alone it
    // reads as the replacement character, as any text the program writes.
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate())
            ++i;
        else if (out[i].isSurrogate())
            out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

// ---- .xlsx -------------------------------------------------------------------

// One part of the package, unpacked as it is read; reading fails once the
// budget of unpacked bytes is spent.
class TZipPartDevice : public QIODevice {
public:
    // The device takes over f and closes it in its destructor, but refers to the budget, which
    // must outlive it.
    TZipPartDevice(zip_file_t* f, TBudget& budget) : m_file(f), m_budget(budget) {
        // The reader asks for blocks of its own: no second buffer between.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~TZipPartDevice() override {
        close();
        zip_fclose(m_file);
    }
    bool isSequential() const override { return true; }
    bool Failed() const { return m_failed; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Once failed, it stays failed, so a caller can ask Failed() after the reading.
        if (m_failed)
            return -1;
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        // An unpacking error and a spent budget look the same to the XML reader; the budget's
        // Refusal tells them apart later.
        if (n < 0 || !m_budget.TakeBytes(n)) {
            m_failed = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
    TBudget& m_budget;
    bool m_failed = false;
};

class TZipPackage {
public:
    explicit TZipPackage(const QByteArray& bytes) : m_bytes(bytes) {
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t* src =
            zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &err);
        if (src) {
            m_zip = zip_open_from_source(src, ZIP_RDONLY, &err);
            // A successful open takes over the source; after a failed one it is still ours to
            // free.
            if (!m_zip)
                zip_source_free(src);
        }
        zip_error_fini(&err);
    }
    ~TZipPackage() {
        // The archive is opened to read, so it is dropped without writing; devices from Open must
        // be gone by then.
        if (m_zip)
            zip_discard(m_zip);
    }
    TZipPackage(const TZipPackage&) = delete;
    TZipPackage& operator=(const TZipPackage&) = delete;

    bool IsOpen() const { return m_zip != nullptr; }
    bool Has(const QString& name) const {
        return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }
    // The part as a device that unpacks while it is read; null when it is
    // missing or cannot be opened.
    std::unique_ptr<TZipPartDevice> Open(const QString& name, TBudget& budget) const {
        if (!m_zip)
            return nullptr;
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return nullptr;
        zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f)
            return nullptr;
        return std::make_unique<TZipPartDevice>(f, budget);
    }
    // A small part whole (relationships, the workbook's sheet list).
    bool Read(const QString& name, QByteArray& out, TBudget& budget) const {
        out.clear();
        auto dev = Open(name, budget);
        if (!dev)
            return false;
        // readAll returns what it got before an error, so Failed() decides whether the part is
        // whole.
        out = dev->readAll();
        return !dev->Failed();
    }

private:
    QByteArray m_bytes; // the source reads from it for the package's lifetime
    zip_t* m_zip = nullptr;
};

// Joins a relationship target to the folder of the part that names it.
QString resolveTarget(const QString& baseFolder, const QString& target) {
    // With the folder "xl", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and
    // "../a.xml" gives "a.xml". A target that starts with a slash counts from the package root; a
    // ".." at the root is ignored.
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
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a part at the root gives "_rels/", its
    // name and ".rels".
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
    // Malformed XML ends the loop, and the relationships read up to there are returned.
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
    // Kept now, because r.name() changes with each token; the loop ends at the closing tag of the
    // element it was called on, <si> or <is>.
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
    return unescapeXlsx(text);
}

// Every shared text is one cell's worth of the budget: a sheet can refer to
// each of them.
bool readSharedStrings(QIODevice& xml, QStringList& out, TBudget& budget) {
    QXmlStreamReader r(&xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            if (!budget.TakeCell())
                return false;
            // An empty text is added too: cells refer to the texts by position, and leaving one
            // out would shift the ones after it.
            out << readRichText(r);
        }
    }
    return !r.hasError();
}

bool parseXlsxNumber(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok); // always with a point, whatever the locale
    // Texts such as "inf" and "nan" convert as well, so the value is tested for being finite.
    return ok && std::isfinite(value);
}

bool readSheetXml(QIODevice& xml, const QStringList& shared, TWorkbookSheet& sheet,
                  TBudget& budget) {
    QXmlStreamReader r(&xml);
    // Position of the last row and cell seen. References are optional: one that is missing means
    // the next position, so after "B5" a cell without one is column 3 of row 5.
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
            // The row part must agree with the enclosing <row>: "B6" inside row 5 is damage.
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
        // Each branch reads its child to the end tag, so the </c> that ends the loop is the cell's
        // own. Formulas fall under the skipped children; the cell keeps the stored result from
        // <v>.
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
        // Checked before the value is used: in a cut-off file it may be incomplete. A part that
        // ran out of byte budget ends up here as well.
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
            // Formula texts, error values such as "#N/A" and ISO dates are kept as the text they
            // are written in.
            cell.Kind = TWorkbookCellKind::Text;
            cell.Text = unescapeXlsx(value);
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
        // Empty text becomes an empty cell, which is neither stored nor charged to the budget.
        if (cell.Kind == TWorkbookCellKind::Text && cell.Text.isEmpty())
            cell.Kind = TWorkbookCellKind::Empty;
        if (!cell.IsEmpty()) {
            if (!budget.TakeCell())
                return false;
            sheet.SetCell(row, col, cell);
        }
    }
    return !r.hasError();
}

struct TSheetEntry {
    QString Name, RelId;
};

bool readXlsx(const QByteArray& bytes, const TWorkbookBounds& bounds,
              std::vector<std::unique_ptr<TWorkbookSheet>>& sheets, QString* error) {
    TZipPackage zip(bytes);
    if (!zip.IsOpen()) {
        setError(error, kDamaged);
        return false;
    }
    TBudget budget(bounds);
    // A refusal for a bound hit has its own reason; anything else is damage.
    auto damaged = [&] {
        setError(error, budget.Refusal.isEmpty() ? kDamaged : budget.Refusal);
        return false;
    };
    // The workbook part is found through the package's relationships, with the usual place as the
    // fallback.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    QByteArray xml;
    if (zip.Read(QStringLiteral("_rels/.rels"), xml, budget))
        for (const TRelationship& rel : readRelationships(xml))
            if (rel.Type.endsWith(QLatin1String("/officeDocument"))) {
                workbookPart = resolveTarget(QString(), rel.Target);
                break;
            }
    // Read also fails for a missing part, which is allowed here; a spent budget is not, and shows
    // in Refusal.
    if (!budget.Refusal.isEmpty())
        return damaged();
    if (!zip.Read(workbookPart, xml, budget)) {
        // A zip archive without this part is some other kind of file, not a damaged workbook.
        if (!zip.Has(workbookPart) && budget.Refusal.isEmpty()) {
            setError(error, kNotWorkbook);
            return false;
        }
        return damaged();
    }
    QList<TSheetEntry> entries;
    {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("sheet")) {
                const auto a = r.attributes();
                QString id;
                // The relationship id carries a namespace prefix ("r:id"), so it is looked up by
                // its local name; the prefix may differ between writers.
                for (const QXmlStreamAttribute& at : a)
                    if (at.name() == QLatin1String("id"))
                        id = at.value().toString();
                const QString name = a.value(QLatin1String("name")).toString();
                // Sheets not asked for are left out here, so their parts are not unpacked and use
                // no budget.
                if (bounds.Sheets.isEmpty() || bounds.Sheets.contains(name))
                    entries << TSheetEntry{name, id};
            }
        }
        if (r.hasError())
            return damaged();
    }
    QHash<QString, QString> targets;
    QString sharedPart = resolveTarget(folderOf(workbookPart), QStringLiteral("sharedStrings.xml"));
    if (zip.Read(relsOf(workbookPart), xml, budget))
        for (const TRelationship& rel : readRelationships(xml)) {
            const QString target = resolveTarget(folderOf(workbookPart), rel.Target);
            targets.insert(rel.Id, target);
            if (rel.Type.endsWith(QLatin1String("/sharedStrings")))
                sharedPart = target;
        }
    if (!budget.Refusal.isEmpty())
        return damaged();
    QStringList shared;
    if (!entries.isEmpty() && zip.Has(sharedPart)) {
        auto dev = zip.Open(sharedPart, budget);
        if (!dev || !readSharedStrings(*dev, shared, budget))
            return damaged();
    }
    // The shared texts are held once; only the cells count from here on.
    budget.Cells = bounds.MaxCells;
    for (const TSheetEntry& e : entries) {
        // Chart sheets and the like have no cells; a worksheet part that is
        // named but missing is damage.
        const QString part = targets.value(e.RelId);
        auto sheet = std::make_unique<TWorkbookSheet>(e.Name);
        if (!part.isEmpty() && zip.Has(part)) {
            auto dev = zip.Open(part, budget);
            if (!dev || !readSheetXml(*dev, shared, *sheet, budget))
                return damaged();
        } else if (!part.isEmpty() && part.contains(QLatin1String("worksheets/"))) {
            return damaged();
        }
        // A sheet without cells is still listed, so SheetNames gives it.
        sheets.push_back(std::move(sheet));
    }
    return true;
}

// ---- .xls ---------------------------------------------------------------------

QString& xlsReaderOverride() {
    static QString program;
    return program;
}

QString xlsReaderProgram() {
    if (!xlsReaderOverride().isEmpty())
        return xlsReaderOverride();
    // Beside the running executable, whatever the working folder.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // /proc/self/exe is a Linux link to the running program; the helper is looked for in the same
    // folder.
    return QFileInfo(self.symLinkTarget()).absolutePath() + QStringLiteral("/vz_xls_reader");
}

// Reads the helper's records; false for anything it would not write.
class TXlsRecords {
public:
    // Holds a reference to b, which must stay unchanged while records are read.
    explicit TXlsRecords(const QByteArray& b) : m_b(b) {}
    bool AtEnd() const { return m_pos >= m_b.size(); }
    bool Byte(char& c) {
        if (m_pos + 1 > m_b.size())
            return false;
        c = m_b[m_pos++];
        return true;
    }
    bool U32(quint32& v) {
        if (m_pos + 4 > m_b.size())
            return false;
        const auto* p = reinterpret_cast<const uchar*>(m_b.constData() + m_pos);
        // Low byte first, whatever the machine's byte order: 01 02 00 00 gives 513.
        v = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
        m_pos += 4;
        return true;
    }
    bool Double(double& d) {
        quint32 lo = 0, hi = 0;
        if (!U32(lo) || !U32(hi))
            return false;
        // The low word comes first; memcpy turns the 64 bits into a double without a conversion of
        // the number.
        const quint64 bits = quint64(hi) << 32 | lo;
        std::memcpy(&d, &bits, 8);
        return std::isfinite(d);
    }
    bool Text(QString& t) {
        quint32 n = 0;
        // The length is compared with the bytes left before it is used, so a false length cannot
        // move m_pos past the end.
        if (!U32(n) || n > quint32(m_b.size() - m_pos))
            return false;
        t = QString::fromUtf8(m_b.constData() + m_pos, qsizetype(n));
        m_pos += n;
        return true;
    }

private:
    const QByteArray& m_b;
    qsizetype m_pos = 0;
};

// How one run of the helper ended.
enum class TXlsRun {
    Read,    // the cells are in the sheets
    Refused, // the helper failed on its own (an error status, a crash, output it never writes)
    Final    // not started, stopped for its time or output, or too many cells: said in `error`
};

TXlsRun readXlsOnce(const QString& fileName, const TWorkbookBounds& bounds,
                    std::vector<std::unique_ptr<TWorkbookSheet>>& sheets, QString* error) {
    QProcess helper;
    // Standard output carries the records alone; messages go nowhere, and there is nothing to read
    // on standard input.
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.setStandardErrorFile(QProcess::nullDevice());
    helper.setStandardInputFile(QProcess::nullDevice());
    // The order is the helper's calling convention: memory in bytes, seconds, cell limit, file,
    // then the wanted sheet names. The path is absolute, so it does not depend on the folder the
    // helper runs in.
    QStringList args{QString::number(TAWorkbook::kXlsMemoryBytes),
                     QString::number(TAWorkbook::kXlsSeconds), QString::number(bounds.MaxCells),
                     QFileInfo(fileName).absoluteFilePath()};
    args += bounds.Sheets;
    helper.start(xlsReaderProgram(), args, QIODevice::ReadOnly);
    if (!helper.waitForStarted(5000)) {
        setError(error, helper.error() == QProcess::FailedToStart
                            ? QStringLiteral("Не удалось запустить чтение книги Excel: "
                                             "программа чтения не найдена")
                            : QStringLiteral("Не удалось запустить чтение книги Excel"));
        return TXlsRun::Final;
    }
    // The output is gathered as it comes, within the byte bound, and the
    // helper is stopped once its time is up (its own processor limit does
    // not count a wait).
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (helper.state() != QProcess::NotRunning) {
        // Waits at most 50 ms at a time, so that the limits below are checked even while the
        // helper is silent.
        helper.waitForReadyRead(50);
        out += helper.readAllStandardOutput();
        if (out.size() > bounds.MaxXmlBytes || clock.elapsed() > TAWorkbook::kXlsSeconds * 1000) {
            helper.kill();
            helper.waitForFinished(5000);
            setError(error, kDamaged);
            return TXlsRun::Final;
        }
    }
    // Output that arrived just before the exit may still be unread when the loop ends.
    out += helper.readAllStandardOutput();
    // Status 3 is the helper's way to say that it passed the cell limit given to it.
    if (helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 3) {
        setError(error, tooManyCells(bounds.MaxCells));
        return TXlsRun::Final;
    }
    // Set in advance for the refusals below; reading the end record clears it.
    setError(error, kDamaged);
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0 ||
        !out.startsWith("VZXLS1\n"))
        return TXlsRun::Refused;
    // Drops the seven bytes of the "VZXLS1\n" mark before the record reader takes its reference to
    // out.
    out.remove(0, 7);
    TXlsRecords in(out);
    TBudget budget(bounds);
    TWorkbookSheet* sheet = nullptr;
    for (;;) {
        char kind = 0;
        if (!in.Byte(kind))
            break;
        // 'E' counts as the end when it is the last byte. Output that stops without it runs into
        // the failed Byte above and is refused, so a cut-off result does not pass for a whole one.
        if (kind == 'E' && in.AtEnd()) {
            setError(error, QString());
            return TXlsRun::Read;
        }
        if (kind == 'S') {
            QString name;
            if (!in.Text(name))
                break;
            sheets.push_back(std::make_unique<TWorkbookSheet>(name));
            sheet = sheets.back().get();
            continue;
        }
        quint32 row = 0, col = 0;
        // A cell record must follow a sheet record, whose sheet it goes to.
        if (!sheet || (kind != 'N' && kind != 'T') || !in.U32(row) || !in.U32(col))
            break;
        TWorkbookCell cell;
        if (kind == 'N') {
            cell.Kind = TWorkbookCellKind::Number;
            if (!in.Double(cell.Number))
                break;
        } else {
            cell.Kind = TWorkbookCellKind::Text;
            if (!in.Text(cell.Text) || cell.Text.isEmpty())
                break;
        }
        if (!budget.TakeCell()) {
            sheets.clear();
            setError(error, budget.Refusal);
            return TXlsRun::Final;
        }
        // The clamp keeps a large unsigned number from turning negative as an int; SetCell then
        // refuses it as out of range.
        if (!sheet->SetCell(int(qMin<quint32>(row, INT_MAX)), int(qMin<quint32>(col, INT_MAX)),
                            cell))
            break;
    }
    // Sheets read so far are dropped, so the second run starts with an empty list.
    sheets.clear();
    return TXlsRun::Refused;
}

// The .xls library has been seen to read memory it never set on some files,
// so that one run may refuse a file that the next one reads: a file the
// helper refuses is read once more before it is called damaged. A run that
// had to be stopped, or that found too many cells, is not repeated.
bool readXls(const QString& fileName, const TWorkbookBounds& bounds,
             std::vector<std::unique_ptr<TWorkbookSheet>>& sheets, QString* error) {
    TXlsRun run = readXlsOnce(fileName, bounds, sheets, error);
    if (run == TXlsRun::Refused)
        run = readXlsOnce(fileName, bounds, sheets, error);
    return run == TXlsRun::Read;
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
        // m_lastRow and m_lastCol are not lowered, so they are bounds that may lie past the last
        // filled cell.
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

TWorkbookBounds TWorkbookBounds::ForImport(const QStringList& sheets) {
    TWorkbookBounds b;
    b.Sheets = sheets;
    b.MaxCells = 250 * 1000;
    b.MaxXmlBytes = 48 * 1024 * 1024;
    return b;
}

void TAWorkbook::SetXlsReaderForTesting(const QString& program) {
    xlsReaderOverride() = program;
}

bool TAWorkbook::OpenXlsx(const QByteArray& package, QString* error,
                          const TWorkbookBounds& bounds) {
    // Cleared first: a failed open leaves an empty workbook, and pointers from Sheet are dead
    // after the call either way.
    m_sheets.clear();
    std::vector<std::unique_ptr<TWorkbookSheet>> sheets;
    if (!readXlsx(package, bounds, sheets, error))
        return false;
    m_sheets = std::move(sheets);
    return true;
}

bool TAWorkbook::Open(const QString& fileName, QString* error, const TWorkbookBounds& bounds) {
    m_sheets.clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Не удалось открыть файл: ") + FileDeviceReason(f));
        return false;
    }
    if (f.size() > kMaxPartBytes) {
        setError(error, QStringLiteral("Файл слишком велик"));
        return false;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    // Start of an OLE compound file. The array has no closing zero, so its length is given where
    // it is used.
    static const char kOle[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    std::vector<std::unique_ptr<TWorkbookSheet>> sheets;
    bool ok = false;
    // The content decides, not the file extension. The second mark is that of an archive without
    // entries, which readXlsx then refuses as not a workbook.
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
        ok = readXlsx(bytes, bounds, sheets, error);
    else if (bytes.startsWith(QByteArray(kOle, 8)))
        ok = readXls(fileName, bounds, sheets, error);
    else
        setError(error, kNotWorkbook);
    if (ok)
        m_sheets = std::move(sheets);
    return ok;
}

QString WorkbookRefusalMessage(const QString& reason) {
    const QString words = QStringLiteral("Неправильный файл");
    return reason.isEmpty() ? words : words + QStringLiteral(". ") + reason;
}

QStringList TAWorkbook::SheetNames() const {
    QStringList out;
    for (const auto& s : m_sheets)
        out << s->Name();
    return out;
}

const TWorkbookSheet* TAWorkbook::Sheet(const QString& name) const {
    // Names are compared with case. The sheet stays owned by the workbook and is gone after the
    // next Open or OpenXlsx.
    for (const auto& s : m_sheets)
        if (s->Name() == name)
            return s.get();
    return nullptr;
}

QString WorkbookColumnName(int col) {
    if (col < 1 || col > TWorkbookSheet::kMaxCols)
        return {};
    QString out;
    // Column letters are digits from 1 to 26 without a zero, hence the col - 1: 28 gives B from 27
    // % 26 = 1, then 27 / 26 = 1 gives A, so "AB".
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
        // "AB" gives 1, then 1 * 26 + 2 = 28. A fourth letter here and an eighth digit below are
        // refused, which also keeps the sums small.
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
    // i != n refuses anything after the digits, such as the range "A1:B2".
    if (digits == 0 || i != n || c < 1 || c > TWorkbookSheet::kMaxCols || r < 1 ||
        r > TWorkbookSheet::kMaxRows)
        return false;
    // Written at the very end, so a failed call leaves row and col as they were.
    row = int(r);
    col = int(c);
    return true;
}
