/*
 * Builds a word processor document in memory and saves it, and reads entries back out of such zip
 * packages. Blocks added to a TDocxDocument are kept in order; DocumentXml turns them into the
 * body, StylesXml writes the defaults and styles the body relies on, and Package joins both with
 * fixed relationship parts through BuildZipPackage. Save hands the finished bytes to
 * WriteFileAtomically, so the target is touched only once the whole package exists. An empty byte
 * array means failure along this path, with the reason in the optional error string. The table
 * style id and the part names are repeated in several places and must stay equal.
 */
#include "ADocxWriter.h"

#include "AAtomicFile.h"

#include <QXmlStreamWriter>

#include <zip.h>

#include <cmath>
#include <memory>

namespace {

// The A4 page, points.
constexpr double kA4Width = 595.3;
constexpr double kA4Height = 841.9;

// The XML writer matches elements to a prefix by this exact address, so the same text must be
// given to writeNamespace and to the element calls.
const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString R =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Points to twentieths of a point, the unit of widths and margins.
int twips(double points) {
    // Rounds to the nearest whole unit: the page width 595.3 gives 11906 and the height 841.9
    // gives 16838.
    return int(std::lround(points * 20.0));
}
// Points to half-points, the unit of font sizes.
int halfPoints(double points) {
    // The format holds no finer step than half a point: 10.5 gives 21, while 11.3 gives 22.6 and
    // is rounded to 23, which is 11.5 points.
    return int(std::lround(points * 2.0));
}

// A value that is neither centre nor right falls back to left, so an unknown alignment still gives
// valid markup.
QString jc(int alignment) {
    switch (alignment) {
    case TDocxDocument::AlignCenter:
        return QStringLiteral("center");
    case TDocxDocument::AlignRight:
        return QStringLiteral("right");
    default:
        return QStringLiteral("left");
    }
}

// Writes a child element whose whole content is one "val" attribute. The parent must still be open
// and its own attributes already written, since an attribute written afterwards would no longer
// belong to it.
void writeVal(QXmlStreamWriter& x, const QString& element, const QString& value) {
    x.writeStartElement(W, element);
    x.writeAttribute(W, QStringLiteral("val"), value);
    x.writeEndElement();
}

// A size of 0 or less and a false `bold` mean "not set here": the run then carries no properties
// and takes the defaults that StylesXml writes.
void writeRunText(QXmlStreamWriter& x, const QString& text, double size, bool bold) {
    x.writeStartElement(W, QStringLiteral("r"));
    if (size > 0 || bold) {
        x.writeStartElement(W, QStringLiteral("rPr"));
        if (bold)
            x.writeEmptyElement(W, QStringLiteral("b"));
        if (size > 0) {
            writeVal(x, QStringLiteral("sz"), QString::number(halfPoints(size)));
            // Complex-script text takes its size from szCs and not from sz, so both are written
            // with the same value.
            writeVal(x, QStringLiteral("szCs"), QString::number(halfPoints(size)));
        }
        x.writeEndElement();
    }
    // Tabs inside a cell or paragraph become Word's tab characters.
    const QStringList pieces = text.split(QLatin1Char('\t'));
    // A tab goes before every piece but the first, and empty pieces write no text. So "a", two
    // tabs and "b" split into "a", "" and "b", and come out as text, tab, tab, text.
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            x.writeEmptyElement(W, QStringLiteral("tab"));
        if (pieces[i].isEmpty())
            continue;
        x.writeStartElement(W, QStringLiteral("t"));
        // Without this attribute the word processor drops spaces at the start and end of the
        // piece. The "xml" prefix is predefined, so it needs no namespace declaration.
        x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        // XML 1.0 forbids most characters below 0x20, and one of them would make the whole
        // document unreadable. Line feeds are replaced too, so a line break inside a text becomes
        // a space and not a new line.
        QString clean;
        clean.reserve(pieces[i].size());
        for (QChar c : pieces[i])
            clean += (c.unicode() < 0x20) ? QChar(QLatin1Char(' ')) : c;
        x.writeCharacters(clean);
        x.writeEndElement();
    }
    x.writeEndElement();
}

// An empty text gives a paragraph without a run, in which `size` and `bold` have no effect. Empty
// cells and the closing paragraph of the body are written this way.
void writeParagraph(QXmlStreamWriter& x, const QString& text, double size, bool bold,
                    int alignment) {
    x.writeStartElement(W, QStringLiteral("p"));
    // Paragraph properties have to stand before the runs. Left is the format's default and is left
    // out.
    if (alignment != TDocxDocument::AlignLeft) {
        x.writeStartElement(W, QStringLiteral("pPr"));
        writeVal(x, QStringLiteral("jc"), jc(alignment));
        x.writeEndElement();
    }
    if (!text.isEmpty())
        writeRunText(x, text, size, bold);
    x.writeEndElement();
}

// Rows, BoldRows and Aligns may be shorter than the table and are checked before they are indexed.
// Widths is not checked here: it must hold a value for every column below ColumnCount().
void writeTable(QXmlStreamWriter& x, const TDocxDocument::Table& t) {
    x.writeStartElement(W, QStringLiteral("tbl"));
    x.writeStartElement(W, QStringLiteral("tblPr"));
    // The borders come only from this style, found by its id; StylesXml must define the same id,
    // or the table is drawn without lines.
    writeVal(x, QStringLiteral("tblStyle"), QStringLiteral("TableGrid"));
    x.writeStartElement(W, QStringLiteral("tblW"));
    x.writeAttribute(W, QStringLiteral("w"), QStringLiteral("0"));
    x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("auto"));
    x.writeEndElement();
    // Fixed layout keeps the columns at the widths given below, whatever the cells hold; the
    // table's own width is left automatic.
    x.writeStartElement(W, QStringLiteral("tblLayout"));
    x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("fixed"));
    x.writeEndElement();
    x.writeStartElement(W, QStringLiteral("tblLook"));
    x.writeAttribute(W, QStringLiteral("val"), QStringLiteral("04A0"));
    x.writeEndElement();
    x.writeEndElement(); // tblPr

    // The grid and the cells' tcW are computed from the same Widths by the same rounding, so they
    // cannot disagree: 70.9 points gives 1418 in both.
    x.writeStartElement(W, QStringLiteral("tblGrid"));
    for (double w : t.Widths) {
        x.writeStartElement(W, QStringLiteral("gridCol"));
        x.writeAttribute(W, QStringLiteral("w"), QString::number(twips(w)));
        x.writeEndElement();
    }
    x.writeEndElement();

    for (int r = 0; r < t.Rows.size(); ++r) {
        // A row with no entry in BoldRows is not bold.
        const bool bold = r < t.BoldRows.size() && t.BoldRows[r];
        x.writeStartElement(W, QStringLiteral("tr"));
        for (int c = 0; c < t.ColumnCount(); ++c) {
            x.writeStartElement(W, QStringLiteral("tc"));
            x.writeStartElement(W, QStringLiteral("tcPr"));
            x.writeStartElement(W, QStringLiteral("tcW"));
            x.writeAttribute(W, QStringLiteral("w"), QString::number(twips(t.Widths[c])));
            x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
            x.writeEndElement();
            x.writeEndElement(); // tcPr
            const int align = r < t.Aligns.size() && c < t.Aligns[r].size() ? t.Aligns[r][c] : 0;
            // A cell must contain a paragraph even when it has no text, so a row that is too short
            // is filled with empty ones. Cells at or beyond ColumnCount() are not written.
            writeParagraph(x, c < t.Rows[r].size() ? t.Rows[r][c] : QString(), t.FontSize, bold,
                           align);
            x.writeEndElement(); // tc
        }
        x.writeEndElement(); // tr
    }
    x.writeEndElement(); // tbl
}

// Only encodes: nothing is escaped, so the text must already be well-formed XML.
QByteArray simpleXml(const QString& text) {
    return text.toUtf8();
}

} // namespace

// Estimates the width of a single line from a table of character classes, without loading a font,
// so the result does not depend on the fonts installed.
double TDocxDocument::TextWidthPoints(const QString& text, double fontSize, bool bold) {
    // Advance widths in thousandths of an em, each a little above the
    // widest of the serif faces the documents are set in (regular; bold
    // adds a tenth).
    static const QString wideLower = QStringLiteral("жшщюыфмmwЖ");
    static const QString wideUpper = QStringLiteral("ЖШЩЮЫФМДMWОQ%@");
    static const QString narrow = QStringLiteral(".,:;!|'ilIj ");
    static const QString middle = QStringLiteral("()[]-/\\\"ъьгзэсtfr");
    double ems = 0;
    for (const QChar c : text) {
        // The first class that matches decides, so the order matters. "I" is narrow (300) before
        // it could count as a capital (780), and "Ж", present in both wide lists, fails the
        // isLower() test and gets 1000, not 800.
        double w;
        if (c.isDigit())
            w = 510;
        else if (narrow.contains(c))
            w = 300;
        else if (middle.contains(c))
            w = 460;
        else if (wideLower.contains(c) && c.isLower())
            w = 800;
        else if (wideUpper.contains(c))
            w = 1000;
        else if (c.isUpper())
            w = 780;
        else if (c.isLetter())
            w = 560;
        else
            w = 600;
        ems += w;
    }
    // For example "Ша" at 12 points is 1000 + 560 = 1560 thousandths, so 18.72 points, or about
    // 20.59 in bold.
    return ems / 1000.0 * fontSize * (bold ? 1.1 : 1.0);
}

// The display name of the grid style. Tables refer to the style by its id, not by this name.
QString TDocxDocument::TableGridStyleName() {
    return QStringLiteral("Сетка таблицы");
}

// The order of the calls is the order in the document.
void TDocxDocument::AddParagraph(const Paragraph& paragraph) {
    m_blocks.append(paragraph);
}

// Size, weight and alignment keep the defaults of Paragraph.
void TDocxDocument::AddParagraph(const QString& text) {
    Paragraph p;
    p.Text = text;
    AddParagraph(p);
}

void TDocxDocument::AddTable(const Table& table) {
    m_blocks.append(table);
}

// The pointers lead into the document's own blocks, so a change made through them shows in the
// next DocumentXml(). Adding a block may move the stored ones; fetch the pointers again after
// that.
QList<TDocxDocument::Table*> TDocxDocument::Tables() {
    QList<Table*> out;
    for (auto& block : m_blocks)
        if (auto* t = std::get_if<Table>(&block))
            out << t;
    return out;
}

// The room between the side margins, in points. With both margins at 56.7 it is 481.9 upright and
// 728.5 in landscape.
double TDocxDocument::TextWidthOfPage() const {
    return (Landscape ? kA4Height : kA4Width) - LeftMargin - RightMargin;
}

// Splits text into rows of equal length. Without a positive `columns` the longest line sets the
// count. With ";" and 2 columns, the lines "a;b;c" and "d" give ["a", "b;c"] and ["d", ""].
QList<QStringList> TDocxDocument::SplitTableText(const QString& text, QChar separator,
                                                 int columns) {
    QString body = text;
    body.remove(QLatin1Char('\r'));
    // One final line feed ends the last line and does not start another; a second one does count
    // as an empty row.
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    QList<QStringList> rows;
    // Only a truly empty text gives no rows. A lone line feed leaves an empty body too, but still
    // stands for one row of empty cells.
    if (body.isEmpty() && text.isEmpty())
        return rows;
    int widest = 0;
    for (const QString& line : body.split(QLatin1Char('\n'))) {
        rows.append(line.split(separator));
        widest = std::max(widest, int(rows.last().size()));
    }
    const int n = columns > 0 ? columns : widest;
    for (QStringList& row : rows) {
        // Surplus cells are joined from the right with their separator put back, so no text is
        // lost: "c" and "d" become "c;d", then "b;c;d". Splitting gives each line at least one
        // cell, so n is at least 1 here and the row still has a last cell after takeLast().
        while (row.size() > n && n > 0) {
            const QString last = row.takeLast();
            row.last() += separator + last;
        }
        while (row.size() < n)
            row.append(QString());
    }
    return rows;
}

QByteArray TDocxDocument::DocumentXml() const {
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    // Declared before the first element, the namespaces land on the root, and the whole tree can
    // use the short prefix.
    x.writeNamespace(W, QStringLiteral("w"));
    x.writeNamespace(R, QStringLiteral("r"));
    x.writeStartElement(W, QStringLiteral("document"));
    x.writeStartElement(W, QStringLiteral("body"));
    for (const auto& block : m_blocks) {
        if (const auto* p = std::get_if<Paragraph>(&block))
            writeParagraph(x, p->Text, p->FontSize, p->Bold, p->Alignment);
        else
            writeTable(x, std::get<Table>(block));
    }
    // A table is always followed by a paragraph, as the word processor keeps it.
    if (m_blocks.isEmpty() || std::holds_alternative<Table>(m_blocks.last()))
        writeParagraph(x, QString(), 0, false, AlignLeft);

    const double a4w = kA4Width, a4h = kA4Height;
    // The section properties must be the last child of the body; new blocks belong before them.
    x.writeStartElement(W, QStringLiteral("sectPr"));
    x.writeStartElement(W, QStringLiteral("pgSz"));
    // Landscape needs both the swapped sides (16838 by 11906) and the orient attribute below.
    x.writeAttribute(W, QStringLiteral("w"), QString::number(twips(Landscape ? a4h : a4w)));
    x.writeAttribute(W, QStringLiteral("h"), QString::number(twips(Landscape ? a4w : a4h)));
    if (Landscape)
        x.writeAttribute(W, QStringLiteral("orient"), QStringLiteral("landscape"));
    x.writeEndElement();
    x.writeStartElement(W, QStringLiteral("pgMar"));
    x.writeAttribute(W, QStringLiteral("top"), QString::number(twips(56.7)));
    // The side margins are the fields TextWidthOfPage() subtracts, so widths computed from it fit
    // the page. Top and bottom are fixed at 56.7 points, that is 1134.
    x.writeAttribute(W, QStringLiteral("right"), QString::number(twips(RightMargin)));
    x.writeAttribute(W, QStringLiteral("bottom"), QString::number(twips(56.7)));
    x.writeAttribute(W, QStringLiteral("left"), QString::number(twips(LeftMargin)));
    x.writeAttribute(W, QStringLiteral("header"), QStringLiteral("708"));
    x.writeAttribute(W, QStringLiteral("footer"), QStringLiteral("708"));
    x.writeAttribute(W, QStringLiteral("gutter"), QStringLiteral("0"));
    x.writeEndElement();
    x.writeEndElement(); // sectPr
    x.writeEndElement(); // body
    x.writeEndElement(); // document
    x.writeEndDocument();
    return out;
}

// Writes the document-wide defaults and the styles Normal, TableNormal and TableGrid. Runs without
// a size of their own, and the font of all runs, depend on this part.
QByteArray TDocxDocument::StylesXml() const {
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    x.writeNamespace(W, QStringLiteral("w"));
    x.writeStartElement(W, QStringLiteral("styles"));

    x.writeStartElement(W, QStringLiteral("docDefaults"));
    x.writeStartElement(W, QStringLiteral("rPrDefault"));
    x.writeStartElement(W, QStringLiteral("rPr"));
    x.writeStartElement(W, QStringLiteral("rFonts"));
    // The format picks a font by script group, so the same name is given for each of the four;
    // otherwise some characters could appear in another face.
    for (const char* a : {"ascii", "hAnsi", "cs", "eastAsia"})
        x.writeAttribute(W, QString::fromLatin1(a), FontName);
    x.writeEndElement();
    writeVal(x, QStringLiteral("sz"), QString::number(halfPoints(DefaultFontSize)));
    writeVal(x, QStringLiteral("szCs"), QString::number(halfPoints(DefaultFontSize)));
    writeVal(x, QStringLiteral("lang"), QStringLiteral("ru-RU"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeStartElement(W, QStringLiteral("pPrDefault"));
    x.writeStartElement(W, QStringLiteral("pPr"));
    // With the "auto" rule a line is counted in 240ths, so 240 is single spacing; "after" 0 leaves
    // no gap between paragraphs.
    x.writeStartElement(W, QStringLiteral("spacing"));
    x.writeAttribute(W, QStringLiteral("after"), QStringLiteral("0"));
    x.writeAttribute(W, QStringLiteral("line"), QStringLiteral("240"));
    x.writeAttribute(W, QStringLiteral("lineRule"), QStringLiteral("auto"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement(); // docDefaults

    // Paragraphs in the body name no style, so they take the one marked as default.
    x.writeStartElement(W, QStringLiteral("style"));
    x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("paragraph"));
    x.writeAttribute(W, QStringLiteral("default"), QStringLiteral("1"));
    x.writeAttribute(W, QStringLiteral("styleId"), QStringLiteral("Normal"));
    writeVal(x, QStringLiteral("name"), QStringLiteral("Normal"));
    x.writeEmptyElement(W, QStringLiteral("qFormat"));
    x.writeEndElement();

    x.writeStartElement(W, QStringLiteral("style"));
    x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("table"));
    x.writeAttribute(W, QStringLiteral("default"), QStringLiteral("1"));
    x.writeAttribute(W, QStringLiteral("styleId"), QStringLiteral("TableNormal"));
    writeVal(x, QStringLiteral("name"), QStringLiteral("Normal Table"));
    x.writeStartElement(W, QStringLiteral("tblPr"));
    x.writeStartElement(W, QStringLiteral("tblCellMar"));
    // Each side keeps 108 twentieths, or 5.4 points, free. Text in a cell therefore has 10.8
    // points less than its column's width, which matters when widths are chosen from
    // TextWidthPoints().
    for (const char* side : {"left", "right"}) {
        x.writeStartElement(W, QString::fromLatin1(side));
        x.writeAttribute(W, QStringLiteral("w"), QStringLiteral("108"));
        x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();

    // The grid style: single borders on every edge, inside lines included.
    x.writeStartElement(W, QStringLiteral("style"));
    x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("table"));
    x.writeAttribute(W, QStringLiteral("styleId"), QStringLiteral("TableGrid"));
    writeVal(x, QStringLiteral("name"), TableGridStyleName());
    writeVal(x, QStringLiteral("basedOn"), QStringLiteral("TableNormal"));
    x.writeStartElement(W, QStringLiteral("tblPr"));
    x.writeStartElement(W, QStringLiteral("tblBorders"));
    for (const char* edge : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
        x.writeStartElement(W, QString::fromLatin1(edge));
        x.writeAttribute(W, QStringLiteral("val"), QStringLiteral("single"));
        // Border widths are in eighths of a point, so 4 is half a point.
        x.writeAttribute(W, QStringLiteral("sz"), QStringLiteral("4"));
        x.writeAttribute(W, QStringLiteral("space"), QStringLiteral("0"));
        x.writeAttribute(W, QStringLiteral("color"), QStringLiteral("auto"));
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();

    x.writeEndElement(); // styles
    x.writeEndDocument();
    return out;
}

// Returns the whole package, or an empty array with `error` set by BuildZipPackage.
QByteArray TDocxDocument::Package(QString* error) const {
    // A part without an Override counts as plain XML by its extension. A new kind of part needs
    // its own entry here, besides a relationship that leads to it.
    const QByteArray contentTypes = simpleXml(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "</Types>"));
    // A reader starts from this relationship to find the main document.
    const QByteArray rels = simpleXml(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/>"
        "</Relationships>"));
    // The target is relative to the folder of document.xml, so "styles.xml" means word/styles.xml.
    const QByteArray docRels = simpleXml(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "</Relationships>"));
    // These names must match the paths in the three texts above, or the word processor cannot find
    // the parts.
    return BuildZipPackage({{QStringLiteral("[Content_Types].xml"), contentTypes},
                            {QStringLiteral("_rels/.rels"), rels},
                            {QStringLiteral("word/_rels/document.xml.rels"), docRels},
                            {QStringLiteral("word/document.xml"), DocumentXml()},
                            {QStringLiteral("word/styles.xml"), StylesXml()}},
                           error);
}

// When packing fails, `error` already holds the reason and no file is touched.
bool TDocxDocument::Save(const QString& fileName, QString* error) const {
    const QByteArray data = Package(error);
    if (data.isEmpty())
        return false;
    QString reason;
    if (!WriteFileAtomically(fileName, data, &reason)) {
        // The reason comes without the file name, so it is added here. Both values go into one
        // arg() call, so a "%1" or "%2" within the file name is not taken for a placeholder.
        if (error)
            *error = QStringLiteral("Не удалось записать файл %1: %2").arg(fileName, reason);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- zip

namespace {

// Gives up one reference; the source itself goes with its last one.
struct ZipSourceDeleter {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

// The library's error in the user's words (its own texts are English).
QString zipError(zip_error_t* e) {
    switch (zip_error_code_zip(e)) {
    case ZIP_ER_MEMORY:
        return QStringLiteral("недостаточно памяти");
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
        return QStringLiteral("ошибка записи");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("ошибка чтения");
    default:
        return QStringLiteral("ошибка упаковки документа");
    }
}

} // namespace

// Packs the entries in the order given into a zip held in memory. Two entries of the same name
// make it fail, since libzip refuses to add the second. `error` is set only on failure.
QByteArray BuildZipPackage(const QList<TZipEntry>& entries, QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = QStringLiteral("Не удалось собрать документ: %1").arg(why);
        return QByteArray();
    };
    zip_error_t zerr;
    zip_error_init(&zerr);
    // Starts as an empty buffer that libzip enlarges as the archive is written into it.
    std::unique_ptr<zip_source_t, ZipSourceDeleter> src(
        zip_source_buffer_create(nullptr, 0, 0, &zerr));
    if (!src) {
        const QString why = zipError(&zerr);
        zip_error_fini(&zerr);
        return fail(why);
    }
    // The opened archive owns a reference and releases it in zip_close or zip_discard. This extra
    // one keeps the buffer alive afterwards, so that the finished bytes can be read from `src`.
    zip_source_keep(src.get());
    zip_t* archive = zip_open_from_source(src.get(), ZIP_TRUNCATE, &zerr);
    if (!archive) {
        const QString why = zipError(&zerr);
        zip_error_fini(&zerr);
        return fail(why);
    }
    // From here on errors are kept by the archive itself and fetched with zip_get_error.
    zip_error_fini(&zerr);
    for (const TZipEntry& e : entries) {
        // libzip copies nothing until zip_close: keep the bytes alive by
        // letting it take its own copy. An empty part has no bytes to own
        // (libzip would not free a copy of none).
        void* copy = nullptr;
        if (!e.Data.isEmpty()) {
            // The block must come from malloc, because libzip releases it with free().
            copy = malloc(size_t(e.Data.size()));
            if (!copy) {
                zip_discard(archive);
                return fail(QStringLiteral("недостаточно памяти"));
            }
            memcpy(copy, e.Data.constData(), size_t(e.Data.size()));
        }
        zip_source_t* part =
            zip_source_buffer(archive, copy, zip_uint64_t(e.Data.size()), copy ? 1 : 0);
        // Until the source exists the copy is still ours to free; afterwards the source owns it.
        if (!part) {
            free(copy);
            // The reason must be read before zip_discard, which destroys the error along with the
            // archive.
            const QString why = zipError(zip_get_error(archive));
            zip_discard(archive);
            return fail(why);
        }
        // Success hands `part` over to the archive; after a failure it still has to be freed here.
        // The flag marks the name as UTF-8.
        if (zip_file_add(archive, e.Name.toUtf8().constData(), part, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(part);
            const QString why = zipError(zip_get_error(archive));
            zip_discard(archive);
            return fail(why);
        }
    }
    // Only now are the entries compressed and written into the buffer. A failed close leaves the
    // archive open, so it must be discarded.
    if (zip_close(archive) < 0) {
        const QString why = zipError(zip_get_error(archive));
        zip_discard(archive);
        return fail(why);
    }
    QByteArray out;
    // Opens the same source again, now to read the finished archive.
    if (zip_source_open(src.get()) < 0)
        return fail(QStringLiteral("архив не читается"));
    char buf[65536];
    zip_int64_t n;
    // Zero ends the data and a negative count is an error. Both leave the loop, so the sign is
    // tested after the source is closed.
    while ((n = zip_source_read(src.get(), buf, sizeof buf)) > 0)
        out.append(buf, qsizetype(n));
    zip_source_close(src.get());
    if (n < 0 || out.isEmpty())
        return fail(QStringLiteral("архив не читается"));
    return out;
}

namespace {

// Runs `use` on the package opened for reading; false when it is no zip.
template <class Use>
bool withArchive(const QByteArray& package, Use use) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The bytes are borrowed, not copied: `package` must outlive the archive, which it does
    // because the archive is closed before the return.
    zip_source_t* src =
        zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &zerr);
    if (!src) {
        zip_error_fini(&zerr);
        return false;
    }
    zip_t* archive = zip_open_from_source(src, ZIP_RDONLY, &zerr);
    zip_error_fini(&zerr);
    if (!archive) {
        // The archive takes the source over only when opening succeeds; otherwise it is freed
        // here.
        zip_source_free(src);
        return false;
    }
    // `archive` is valid only during this call, so `use` must copy whatever it wants to keep.
    use(archive);
    zip_close(archive);
    return true;
}

// The entry's whole data; null when it cannot be read.
QByteArray readEntry(zip_t* archive, zip_uint64_t index) {
    zip_stat_t st;
    zip_stat_init(&st);
    // The buffer is sized from this value, so an entry whose size is not known cannot be read.
    if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return {};
    zip_file_t* f = zip_fopen_index(archive, index, 0);
    if (!f)
        return {};
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    // A short count, or -1 for a failed read, rejects the entry, so cut data never passes for
    // whole.
    if (got != zip_int64_t(st.size))
        return {};
    // An entry of no bytes has to come back empty but not null, because ReadZipEntries takes null
    // for a failed read.
    return out.isNull() ? QByteArray("") : out;
}

} // namespace

// Null when the package is no zip, has no entry of exactly this name, or the entry cannot be read;
// the caller cannot tell these apart. An entry that exists but is empty gives an empty array that
// is not null.
QByteArray ReadZipEntry(const QByteArray& package, const QString& name) {
    QByteArray out;
    withArchive(package, [&](zip_t* archive) {
        const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), 0);
        if (index >= 0)
            out = readEntry(archive, zip_uint64_t(index));
    });
    return out;
}

// All or nothing: if the second of five entries is unreadable, the loop stops there and the result
// is an empty list, not the first entry alone. A package that is no zip gives an empty list as
// well.
QList<TZipEntry> ReadZipEntries(const QByteArray& package) {
    QList<TZipEntry> out;
    bool whole = true;
    withArchive(package, [&](zip_t* archive) {
        const zip_int64_t n = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < n && whole; ++i) {
            const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
            TZipEntry e{name ? QString::fromUtf8(name) : QString(),
                        readEntry(archive, zip_uint64_t(i))};
            // Tested before the entry is appended, but acted on only by the loop's condition and
            // the final return, which drops what was collected.
            whole = name && !e.Data.isNull();
            out << e;
        }
    });
    return whole ? out : QList<TZipEntry>();
}
