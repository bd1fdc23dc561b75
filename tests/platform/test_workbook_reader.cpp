/*
 * Checks that .xlsx and .xls workbooks open into sheets found by exact name and cells found by row
 * and column counted from 1, and that damaged or oversized files are refused with a message. The
 * books come from a fixture writer, from XML parts zipped here by hand, or from an office
 * converter that makes the .xls form; tests that need the converter are skipped without it. An
 * .xls is read by a separate helper process, which some tests replace with shell scripts. That
 * replacement holds for the whole process, so each such test puts the real helper back straight
 * after opening the book.
 */
#include "AWorkbookReader.h"
#include "WorkbookFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Opening for writing empties an existing file, so one path can serve many cases in turn. A short
// write counts as a failure, and the file is closed on return, before the caller opens it again.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A package of our own parts, for what the fixture writer never produces.
bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
    int err = 0;
    // ZIP_TRUNCATE drops what an earlier case left under the same name. Without it, the shared
    // strings of one damaged package would still be there for the next case, which is meant to
    // have none.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    QList<QByteArray> keep; // the sources read from these until the close
    for (const auto& [name, data] : parts) {
        // The source is given a bare pointer and, with the last argument 0, never frees it. The
        // list shares ownership of the bytes, and its growth moves only the QByteArray handles,
        // not the bytes they point to.
        keep << data;
        zip_source_t* s = zip_source_buffer(z, keep.last().constData(), keep.last().size(), 0);
        if (!s || zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE) < 0) {
            // The archive owns the source only after a successful add, so until then it is freed
            // here; zip_source_free accepts null. Discarding closes the archive without writing
            // anything.
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    // The parts are read and compressed only now, so this has to run while the kept byte arrays
    // still exist.
    return zip_close(z) == 0;
}

// The smallest workbook part that names a sheet. Its r:id has to match the Id in the relationships
// below, which lead to the sheet's own part.
const QByteArray kWorkbookXml =
    "<?xml version=\"1.0\"?><workbook "
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// The target is relative to the xl folder: "worksheets/sheet1.xml" means xl/worksheets/sheet1.xml,
// the name writeBook gives the sheet part. Change one and the other has to follow.
const QByteArray kWorkbookRels =
    "<?xml version=\"1.0\"?><Relationships "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";

// The rows go in as they are, without escaping or checking, so that a test can pass broken XML on
// purpose.
QByteArray sheetXml(const QByteArray& rows) {
    return "<?xml version=\"1.0\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           rows + "</sheetData></worksheet>";
}

// A one-sheet workbook ("Лист1") of the given sheet part and shared texts.
bool writeBook(const QString& path, const QByteArray& sheet, const QByteArray& shared = {}) {
    // There is no [Content_Types].xml among the parts: the tests that open such a book rely on the
    // reader not asking for it.
    QList<QPair<QString, QByteArray>> parts{
        {QStringLiteral("xl/workbook.xml"), kWorkbookXml},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}};
    // Without shared texts the part is left out altogether, so the reader meets a book with no
    // table rather than an empty one.
    if (!shared.isEmpty())
        parts << qMakePair(QStringLiteral("xl/sharedStrings.xml"), shared);
    return writeZip(path, parts);
}

// Sample data with texts, numbers, booleans, gaps and an empty row 8. expectMixedSheet repeats
// these values, so the two have to change together. The blank at the end of "Узел " is deliberate:
// text must not be trimmed.
TFixtureSheet mixedSheet() {
    TFixtureSheet s{QStringLiteral("Данные"), {}};
    // Rows 1 to 3 stay empty: the used range starts lower.
    s.Set(4, 1, "Узел ").Set(4, 2, "Х м").Set(4, 3, "Поверхностный");
    s.Set(5, 1, 12.0).Set(5, 2, -1.25).Set(5, 3, "Да");
    s.Set(6, 1, 13.0).Set(6, 2, 1e6);
    // The booleans are the only cells in columns 4 and 5, so a reader that does not see them finds
    // column 3 as the last one. Row 9 stays the last row either way.
    s.SetBool(7, 4, true).SetBool(7, 5, false);
    s.Set(9, 2, "строка\nвторая");
    return s;
}

// Compares a book with mixedSheet. Pass false for booleans when the format loses them: the last
// column is then 3 instead of 5, and row 7 is not compared. A failed ASSERT here leaves only this
// helper, and the calling test goes on.
void expectMixedSheet(const TAWorkbook& wb, bool booleans = true) {
    const TWorkbookSheet* s = wb.Sheet(QStringLiteral("Данные"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->LastRow(), 9);
    EXPECT_EQ(s->LastCol(), booleans ? 5 : 3);
    struct Case {
        int row, col;
        TWorkbookCellKind kind;
        double number;
        const char* text;
    };
    // Besides filled cells, the table asks for gaps and for places outside any sheet, such as row
    // 0 or column 70000: these read as Empty, so a caller needs no range check first. True reads
    // as the number 1 and false as 0.
    const Case cases[] = {
        {4, 1, TWorkbookCellKind::Text, 0, "Узел "},
        {4, 2, TWorkbookCellKind::Text, 0, "Х м"},
        {5, 1, TWorkbookCellKind::Number, 12, ""},
        {5, 2, TWorkbookCellKind::Number, -1.25, ""},
        {5, 3, TWorkbookCellKind::Text, 0, "Да"},
        {6, 2, TWorkbookCellKind::Number, 1e6, ""},
        {6, 3, TWorkbookCellKind::Empty, 0, ""},
        {7, 4, TWorkbookCellKind::Number, 1, ""},
        {7, 5, TWorkbookCellKind::Number, 0, ""},
        {9, 2, TWorkbookCellKind::Text, 0, "строка\nвторая"},
        {1, 1, TWorkbookCellKind::Empty, 0, ""},
        {0, 1, TWorkbookCellKind::Empty, 0, ""},
        {1, 0, TWorkbookCellKind::Empty, 0, ""},
        {-5, 70000, TWorkbookCellKind::Empty, 0, ""},
    };
    for (const Case& c : cases) {
        if (!booleans && c.row == 7)
            continue;
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        const TWorkbookCell cell = s->Cell(c.row, c.col);
        EXPECT_EQ(cell.Kind, c.kind);
        // Only the field that belongs to the kind is compared; the 0 and "" that fill the other
        // column of the table are not checked.
        if (c.kind == TWorkbookCellKind::Number) {
            EXPECT_DOUBLE_EQ(cell.Number, c.number);
        } else if (c.kind == TWorkbookCellKind::Text) {
            EXPECT_EQ(cell.Text, QString::fromUtf8(c.text));
        }
    }
}

} // namespace

TEST(WorkbookReader, XlsxSheetsByNameAndCellsByRowAndColumn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("книга.xlsx"));
    TFixtureSheet other{QStringLiteral("Второй"), {}};
    other.Set(1, 1, "x");
    ASSERT_TRUE(WriteXlsxFixture(path, {mixedSheet(), other}));
    TAWorkbook wb;
    QString error;
    ASSERT_TRUE(wb.Open(path, &error)) << error.toStdString();
    // Sheets are listed in the order of the book; sorted by name, "Второй" would come first.
    EXPECT_EQ(wb.SheetNames(), QStringList({QStringLiteral("Данные"), QStringLiteral("Второй")}));
    EXPECT_EQ(wb.Sheet(QStringLiteral("данные")), nullptr); // names are exact
    expectMixedSheet(wb);
}

TEST(WorkbookReader, XlsForm) {
    if (OfficeConverter().isEmpty())
        GTEST_SKIP() << "no office converter";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("книга.xlsx"));
    ASSERT_TRUE(WriteXlsxFixture(path, {mixedSheet()}));
    const QString xls = ConvertToXls(path);
    ASSERT_FALSE(xls.isEmpty());
    TAWorkbook wb;
    QString error;
    ASSERT_TRUE(wb.Open(xls, &error)) << error.toStdString();
    EXPECT_EQ(wb.SheetNames(), QStringList({QStringLiteral("Данные")}));
    // The .xls reader does not see boolean cells: they read as empty.
    expectMixedSheet(wb, false);
}

TEST(WorkbookReader, InlineStringsRichTextAndCellsWithoutReferences) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.xlsx"));
    // Text 0 is split into two runs, "Фа" and "кт", which have to be joined into "Факт". The rPh
    // element holds a phonetic hint, and its "ф" must not be added. Text 1 is a plain one.
    const QByteArray shared =
        "<?xml version=\"1.0\"?><sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><r><t>Фа</t></r><r><t>кт</t></r><rPh><t>ф</t></rPh></si><si><t>два</t></si></sst>";
    // Only A2 states its place. The cells after it count on from there to B2, C2, D2 and E2, and
    // the row without a number follows row 2 as row 3. D2 has a style but no value: it reads as
    // empty yet takes up its column, or 2.5E1 would land in column 4. For the formula cell the
    // stored result is read, not the formula.
    const QByteArray rows =
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>встроенный</t>"
        "</is></c><c t=\"str\"><f>A1</f><v>формула</v></c><c s=\"3\"/><c><v>2.5E1</v></c></row>"
        "<row><c t=\"e\"><v>#DIV/0!</v></c><c t=\"s\"><v>1</v></c></row>";
    ASSERT_TRUE(writeBook(path, sheetXml(rows), shared));
    TAWorkbook wb;
    QString error;
    ASSERT_TRUE(wb.Open(path, &error)) << error.toStdString();
    const TWorkbookSheet* s = wb.Sheet(QStringLiteral("Лист1"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Cell(2, 1).Text, QStringLiteral("Факт"));
    EXPECT_EQ(s->Cell(2, 2).Text, QStringLiteral("встроенный"));
    EXPECT_EQ(s->Cell(2, 3).Text, QStringLiteral("формула"));
    EXPECT_TRUE(s->Cell(2, 4).IsEmpty());
    EXPECT_DOUBLE_EQ(s->Cell(2, 5).Number, 25.0);
    // An error value is kept as its text, not refused and not turned into a number.
    EXPECT_EQ(s->Cell(3, 1).Text, QStringLiteral("#DIV/0!"));
    EXPECT_EQ(s->Cell(3, 2).Text, QStringLiteral("два"));
    EXPECT_EQ(s->LastRow(), 3);
    // The last column is the widest of all rows: row 2 reaches column 5, while the last row has
    // two cells.
    EXPECT_EQ(s->LastCol(), 5);
}

TEST(WorkbookReader, DamagedPackagesAreRefusedWithAReason) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray shared;
        QByteArray rows;
    };
    // Each case breaks one rule, and that is enough to refuse the whole book. A sheet has 1048576
    // rows and its last column is XFD, so row 1048577 and column XFE are each one step too far.
    // 1e999 is well-formed but overflows a double. Index 5 points into a table that is not there,
    // and -1 lies before a table of one text.
    const Case cases[] = {
        {"shared index beyond the table", "",
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>"},
        {"negative shared index", "<sst><si><t>a</t></si></sst>",
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>-1</v></c></row>"},
        {"number that is no number", "", "<row r=\"1\"><c r=\"A1\"><v>abc</v></c></row>"},
        {"row beyond the sheet", "", "<row r=\"1048577\"><c><v>1</v></c></row>"},
        {"row zero", "", "<row r=\"0\"><c><v>1</v></c></row>"},
        {"column beyond the sheet", "", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"},
        {"cell of another row", "", "<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>"},
        {"broken XML", "", "<row r=\"1\"><c r=\"A1\"><v>1</v></row>"},
        {"infinite number", "", "<row r=\"1\"><c r=\"A1\"><v>1e999</v></c></row>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
        QList<QPair<QString, QByteArray>> parts = {
            {QStringLiteral("xl/workbook.xml"), kWorkbookXml},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
            {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(c.rows)}};
        if (!c.shared.isEmpty())
            parts << qMakePair(QStringLiteral("xl/sharedStrings.xml"), c.shared);
        ASSERT_TRUE(writeZip(path, parts));
        TAWorkbook wb;
        QString error;
        EXPECT_FALSE(wb.Open(path, &error));
        EXPECT_FALSE(error.isEmpty());
        // The workbook part is intact and names a sheet, yet after a failed open none may be
        // listed, so a caller cannot work with a half-read book.
        EXPECT_TRUE(wb.SheetNames().isEmpty());
    }
}

TEST(WorkbookReader, ForeignTruncatedAndRandomFilesGiveMessages) {
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("good.xlsx"));
    ASSERT_TRUE(WriteXlsxFixture(xlsx, {mixedSheet()}));
    QFile f(xlsx);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    // The first string is only a label for the trace. Every content is written to the same x.xlsx,
    // so the name always promises a workbook and the content has to be judged by itself.
    QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("empty"), QByteArray()},
        {QStringLiteral("text"), QByteArray("Узел;Х м\n1;2\n")},
        {QStringLiteral("zip without a workbook"), QByteArray()},
        {QStringLiteral("OLE header only"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)},
    };
    ASSERT_TRUE(writeZip(dir.filePath(QStringLiteral("plain.zip")),
                         {{QStringLiteral("readme.txt"), QByteArray("hello")}}));
    QFile z(dir.filePath(QStringLiteral("plain.zip")));
    ASSERT_TRUE(z.open(QIODevice::ReadOnly));
    // Fills the "zip without a workbook" entry by its position, so that entry has to stay third in
    // the list.
    files[2].second = z.readAll();
    // The end record of a ZIP without a comment takes 22 bytes: cutting 22 removes exactly that
    // record, and cutting 1 leaves it a byte short. The small cuts end within the first entries.
    for (int cut :
         {10, 30, 100, 400, int(good.size()) / 2, int(good.size()) - 22, int(good.size()) - 1})
        files << qMakePair(QStringLiteral("truncated at %1").arg(cut), good.left(cut));
    // A fixed seed gives the same files on every run, so a failure can be repeated. Lengths run
    // from 1 to 4999, as the upper bound is not included.
    QRandomGenerator rng(12345);
    for (int i = 0; i < 20; ++i) {
        QByteArray bytes(int(rng.bounded(1, 5000)), Qt::Uninitialized);
        for (char& b : bytes)
            b = char(rng.bounded(256));
        if (i % 2 == 0)
            bytes.replace(0, 4, "PK\x03\x04"); // looks like a package
        files << qMakePair(QStringLiteral("random %1").arg(i), bytes);
    }
    // The good package with bytes flipped in its compressed data.
    for (int i = 0; i < 20; ++i) {
        // Eight bytes are overwritten at random places. A new byte may equal the old one, so a
        // copy can even come out unchanged.
        QByteArray bytes = good;
        for (int k = 0; k < 8; ++k)
            bytes[int(rng.bounded(int(bytes.size())))] = char(rng.bounded(256));
        files << qMakePair(QStringLiteral("flipped %1").arg(i), bytes);
    }
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(QStringLiteral("x.xlsx"));
        ASSERT_TRUE(writeBytes(path, bytes));
        TAWorkbook wb;
        QString error;
        // Opening may succeed, since a changed byte need not matter to the reader. What is
        // required is that no content crashes it and that each refusal carries a message.
        if (!wb.Open(path, &error)) {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    TAWorkbook wb;
    QString error;
    EXPECT_FALSE(wb.Open(dir.filePath(QStringLiteral("нет такого.xlsx")), &error));
    // A file that cannot be opened gets its own message, so the user is not told that a workbook
    // is damaged when the path is wrong.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось открыть файл")));
}

TEST(WorkbookReader, TruncatedXlsGivesAMessage) {
    if (OfficeConverter().isEmpty())
        GTEST_SKIP() << "no office converter";
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("good.xlsx"));
    ASSERT_TRUE(WriteXlsxFixture(xlsx, {mixedSheet()}));
    const QString xls = ConvertToXls(xlsx);
    ASSERT_FALSE(xls.isEmpty());
    QFile f(xls);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    QRandomGenerator rng(777);
    QList<QByteArray> variants;
    // The cut at 8 leaves just the OLE signature, and the one at 512 just the compound file's
    // header. The later cuts lose part of the content behind it.
    for (int cut : {8, 512, 1024, int(good.size()) / 2, int(good.size()) - 100})
        variants << good.left(cut);
    for (int i = 0; i < 10; ++i) {
        QByteArray bytes = good;
        // Changes start at byte 512, behind the header, so the file is still taken for an .xls and
        // the damage reaches the code that reads the content.
        for (int k = 0; k < 16; ++k)
            bytes[int(rng.bounded(512, int(bytes.size())))] = char(rng.bounded(256));
        variants << bytes;
    }
    for (int i = 0; i < variants.size(); ++i) {
        SCOPED_TRACE(i);
        const QString path = dir.filePath(QStringLiteral("cut.xls"));
        ASSERT_TRUE(writeBytes(path, variants[i]));
        TAWorkbook wb;
        QString error;
        // As with the .xlsx files, a changed copy may still open; only a refusal without a message
        // is an error.
        if (!wb.Open(path, &error)) {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

TEST(WorkbookReader, CellReferencesAndColumnNames) {
    struct Case {
        const char* ref;
        bool ok;
        int row, col;
    };
    // Letters count in base 26 without a zero: AA is 26 + 1 = 27, and XFD is 24*676 + 6*26 + 4 =
    // 16384, the last column. AAAA would be 18279, past the end. Dollar signs are accepted and
    // dropped. The last case looks like A1 but starts with a Cyrillic letter, which is no column.
    const Case cases[] = {{"A1", true, 1, 1},
                          {"$B$12", true, 12, 2},
                          {"Z3", true, 3, 26},
                          {"AA1", true, 1, 27},
                          {"XFD1048576", true, 1048576, 16384},
                          {"XFE1", false, 0, 0},
                          {"A1048577", false, 0, 0},
                          {"A0", false, 0, 0},
                          {"1A", false, 0, 0},
                          {"", false, 0, 0},
                          {"AAAA1", false, 0, 0},
                          {"A1B", false, 0, 0},
                          {"А1", false, 0, 0} /* Cyrillic А */};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        int row = 0, col = 0;
        EXPECT_EQ(ParseWorkbookCellRef(QString::fromUtf8(c.ref), row, col), c.ok);
        // Row and column are compared only after a success; what a refused reference leaves in
        // them is not promised.
        if (c.ok) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(col, c.col);
            // Turns the numbers back into a reference, which has to match the input without its
            // dollar signs: "$B$12" gives row 12 and column 2, then "B12".
            EXPECT_EQ(WorkbookColumnName(col) + QString::number(row),
                      QString::fromUtf8(c.ref).remove(QLatin1Char('$')));
        }
    }
    // Columns run from 1 to 16384; a number just outside gives an empty name instead of a wrong
    // one.
    EXPECT_TRUE(WorkbookColumnName(0).isEmpty());
    EXPECT_TRUE(WorkbookColumnName(16385).isEmpty());
}

TEST(WorkbookReader, EscapedCharactersAreRestored) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("escaped.xlsx"));
    // A character XML cannot carry is stored as _xHHHH_ with its code in hex. An underscore that
    // would start such a form by chance is itself stored as _x005F_. Restoring is a single pass:
    // "_x005F_x0041_" becomes "_x0041_" and is not decoded again to "A". "_xZZZZ_" has no hex
    // digits, so it stays as it is.
    const QByteArray shared =
        "<?xml version=\"1.0\"?><sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>a_x0001_b_x000D_</t></si><si><t>_x005F_x0041_ и _xZZZZ_</t></si></sst>";
    // An escaped surrogate makes a character only with its other half; a
    // lone one reads as the replacement character, so that the text can be
    // written again.
    const QByteArray rows = "<row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c>"
                            "<c t=\"inlineStr\"><is><t>_x0009_</t></is></c>"
                            "<c t=\"inlineStr\"><is><t>a_xD800_b</t></is></c>"
                            "<c t=\"inlineStr\"><is><t>_xDC00__xD83D_</t></is></c>"
                            "<c t=\"inlineStr\"><is><t>_xD83D__xDE00_</t></is></c></row>";
    ASSERT_TRUE(writeBook(path, sheetXml(rows), shared));
    TAWorkbook wb;
    QString error;
    ASSERT_TRUE(wb.Open(path, &error)) << error.toStdString();
    const TWorkbookSheet* s = wb.Sheet(QStringLiteral("Лист1"));
    ASSERT_NE(s, nullptr);
    // The literal is split because a hex escape takes every hex digit that follows: "\x01b" would
    // be one character.
    EXPECT_EQ(s->Cell(1, 1).Text, QStringLiteral("a\x01" "b\r"));
    EXPECT_EQ(s->Cell(1, 2).Text, QStringLiteral("_x0041_ и _xZZZZ_"));
    EXPECT_EQ(s->Cell(1, 3).Text, QStringLiteral("\t"));
    EXPECT_EQ(s->Cell(1, 4).Text, QStringLiteral("a\uFFFDb"));
    // The halves stand in the wrong order, low before high, so they do not pair up, and each is
    // replaced on its own.
    EXPECT_EQ(s->Cell(1, 5).Text, QStringLiteral("\uFFFD\uFFFD"));
    // D83D followed by DE00 is a proper pair and makes the single character U+1F600, given here by
    // its four UTF-8 bytes.
    EXPECT_EQ(s->Cell(1, 6).Text, QString::fromUtf8("\xF0\x9F\x98\x80"));
}

// Small files that unpack to far more than an import can use are refused by
// the import's bounds, with a reason; only the sheets asked for are read.
TEST(WorkbookReader, WorkbookBombsAreRefusedWithinTheImportBounds) {
    QTemporaryDir dir;
    const TWorkbookBounds bounds = TWorkbookBounds::ForImport({QStringLiteral("Лист1")});
    QByteArray manyCells;
    // Eight cells go into each row. Rounding the division down loses at most 7 cells, and the ten
    // extra rows add 80, so the count always ends above the bound.
    const qint64 rows = bounds.MaxCells / 8 + 10;
    manyCells.reserve(rows * 80);
    for (qint64 r = 1; r <= rows; ++r) {
        manyCells += "<row>";
        for (int c = 0; c < 8; ++c)
            manyCells += "<c><v>1</v></c>";
        manyCells += "</row>";
    }
    // Blanks alone pass the limit on unpacked XML, though the sheet holds no cell at all and the
    // run compresses to almost nothing.
    const QByteArray blanks(bounds.MaxXmlBytes + 1024, ' ');
    struct Case {
        const char* name;
        QByteArray sheet;
        const char* reason;
    };
    // The last field is a piece of the message that tells which bound was hit: the number of
    // filled cells or the size in megabytes.
    const Case cases[] = {
        {"cells", sheetXml(manyCells), "заполненных ячеек"},
        {"bytes", sheetXml(blanks), "МБ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xlsx"));
        ASSERT_TRUE(writeBook(path, c.sheet));
        // Proves that the packed file is small, so the refusal has to come from what it unpacks
        // to, not from its size on disk.
        EXPECT_LT(QFileInfo(path).size(), 1024 * 1024);
        TAWorkbook wb;
        QString error;
        EXPECT_FALSE(wb.Open(path, &error, bounds));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Книга Excel слишком велика")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        // A sheet the import does not ask for is not read at all.
        TAWorkbook other;
        TWorkbookBounds elsewhere = bounds;
        elsewhere.Sheets = {QStringLiteral("Узлы")};
        // The sheet asked for is not in the book, and that is no failure of opening: the caller
        // finds out when Sheet returns null.
        EXPECT_TRUE(other.Open(path, &error, elsewhere)) << error.toStdString();
        EXPECT_EQ(other.Sheet(QStringLiteral("Лист1")), nullptr);
    }
}

// The .xls helper process: whatever goes wrong in it (a crash, a hang,
// output it would never write) reads as a damaged workbook, and the program
// goes on.
TEST(WorkbookReader, AFailingXlsHelperGivesADamagedWorkbook) {
    QTemporaryDir dir;
    const QString xls = dir.filePath(QStringLiteral("книга.xls"));
    // The OLE signature followed by zeros is enough for the file to be handed to the helper. The
    // scripts never look at it, so only their own behaviour decides the result.
    ASSERT_TRUE(writeBytes(xls, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                    QByteArray(4096, '\0')));
    struct Case {
        const char* name;
        const char* script;
    };
    // Output has to start with the VZXLS1 line. After it, "garbage" states an impossible length
    // for a sheet name, "cell outside a sheet" gives a number before any sheet, and "no end" stops
    // without the closing mark, which must not pass for an empty book. In "hang", exec makes the
    // shell itself become sleep, so stopping the helper leaves no child running.
    const Case cases[] = {
        {"crash", "kill -SEGV $$\n"},
        {"abort", "kill -ABRT $$\n"},
        {"garbage", "printf 'VZXLS1\\nS\\377\\377\\377\\377'\n"},
        {"cell outside a sheet", "printf 'VZXLS1\\nN\\1\\0\\0\\0\\1\\0\\0\\0'\n"},
        {"no end", "printf 'VZXLS1\\n'\n"},
        {"foreign", "echo hello\n"},
        {"failure", "exit 1\n"},
        {"hang", "exec sleep 600\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = dir.filePath(QStringLiteral("helper.sh"));
        // The script of the previous case was left readable and executable but not writable, so an
        // ordinary user could not open it for writing again.
        QFile::remove(program);
        ASSERT_TRUE(writeBytes(program, QByteArray("#!/bin/sh\n") + c.script));
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        TAWorkbook::SetXlsReaderForTesting(program);
        TAWorkbook wb;
        QString error;
        // The result is kept and the real helper put back before any check, so that a failing
        // check cannot leave the script in place for later tests.
        const bool ok = wb.Open(xls, &error);
        TAWorkbook::SetXlsReaderForTesting(QString());
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, QStringLiteral("Книга Excel повреждена"));
        EXPECT_TRUE(wb.SheetNames().isEmpty());
    }
}

// A file the helper refuses is read once more before it is called damaged,
// so that a helper that fails by chance does not decide the outcome; a
// refusal for too many cells is the file's own and is not repeated.
TEST(WorkbookReader, AnXlsTheHelperRefusesIsReadOnceMore) {
    QTemporaryDir dir;
    const QString xls = dir.filePath(QStringLiteral("книга.xls"));
    ASSERT_TRUE(writeBytes(xls, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                    QByteArray(4096, '\0')));
    // The helper counts its runs in a file beside it; a sheet "A" of one
    // number is what it reads when it does.
    const char* const counted = "n=$(cat \"$0.runs\" 2>/dev/null || echo 0)\n"
                                "echo $((n + 1)) > \"$0.runs\"\n";
    // One whole answer of the helper: the heading line, S with the length and name of a sheet, N
    // with row, column and an eight-byte double, and E as the end. Numbers are little-endian, so
    // \1\0\0\0 is 1, and the double is 1.0. The escape \77 ends before E, which is no octal digit.
    const char* const reads = "printf 'VZXLS1\\nS\\1\\0\\0\\0AN\\1\\0\\0\\0\\1\\0\\0\\0"
                              "\\0\\0\\0\\0\\0\\0\\360\\77E'\n";
    struct Case {
        const char* name;
        QByteArray script;
        bool ok;
        int runs;
        const char* error;
    };
    // In the scripts n is the number of earlier runs. "fails once" sees 0 and exits with 2; on the
    // second run n is 1, the test before && is false, and the sheet is printed, which makes 2
    // runs. "always fails" also stops at 2, so there is just one retry. Exit code 3 reports too
    // many cells and ends after 1 run.
    const Case cases[] = {
        {"fails once", QByteArray("[ \"$n\" = 0 ] && exit 2\n") + reads, true, 2, ""},
        {"crashes once", QByteArray("[ \"$n\" = 0 ] && kill -SEGV $$\n") + reads, true, 2, ""},
        {"always fails", "exit 2\n", false, 2, "Книга Excel повреждена"},
        {"reads at once", reads, true, 1, ""},
        {"too many cells", "exit 3\n", false, 1, "Книга Excel слишком велика"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a program name of its own, since the counter file is named after the
        // program: a shared name would carry the count over into the next case.
        const QString program = dir.filePath(QString::fromLatin1(c.name).replace(' ', '_'));
        ASSERT_TRUE(writeBytes(program, QByteArray("#!/bin/sh\n") + counted + c.script));
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        TAWorkbook::SetXlsReaderForTesting(program);
        TAWorkbook wb;
        QString error;
        const bool ok = wb.Open(xls, &error);
        TAWorkbook::SetXlsReaderForTesting(QString());
        EXPECT_EQ(ok, c.ok) << error.toStdString();
        // When the second run succeeds, no message of the first failure may remain.
        if (c.ok)
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
        QFile runs(program + QStringLiteral(".runs"));
        ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
        EXPECT_EQ(runs.readAll().trimmed().toInt(), c.runs);
        if (c.ok) {
            ASSERT_NE(wb.Sheet(QStringLiteral("A")), nullptr);
            EXPECT_EQ(wb.Sheet(QStringLiteral("A"))->Cell(1, 1).Number, 1.0);
        }
    }
}

TEST(WorkbookReader, TheXlsHelperReadsOnlyTheSheetsAskedFor) {
    if (OfficeConverter().isEmpty())
        GTEST_SKIP() << "no office converter";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("книга.xlsx"));
    TFixtureSheet other{QStringLiteral("Второй"), {}};
    other.Set(1, 1, "x");
    ASSERT_TRUE(WriteXlsxFixture(path, {mixedSheet(), other}));
    const QString xls = ConvertToXls(path);
    ASSERT_FALSE(xls.isEmpty());
    TAWorkbook wb;
    QString error;
    TWorkbookBounds bounds = TWorkbookBounds::ForImport({QStringLiteral("Второй")});
    ASSERT_TRUE(wb.Open(xls, &error, bounds)) << error.toStdString();
    // The book has two sheets, but the one not asked for is not even listed.
    EXPECT_EQ(wb.SheetNames(), QStringList({QStringLiteral("Второй")}));
    EXPECT_EQ(wb.Sheet(QStringLiteral("Второй"))->Cell(1, 1).Text, QStringLiteral("x"));
    bounds = TWorkbookBounds::ForImport({QStringLiteral("Данные")});
    // The sheet holds more than three filled cells even without its booleans, so this bound has to
    // refuse it. The same object is opened again here, after a successful open.
    bounds.MaxCells = 3;
    EXPECT_FALSE(wb.Open(xls, &error, bounds));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Книга Excel слишком велика"))) << error.toStdString();
}

// An .xls whose stated size is the whole sheet (one cell at its far corner)
// makes FreeXL reserve room for every cell: the helper's memory limit stops
// it, and the workbook is refused without the program's own memory growing.
TEST(WorkbookReader, AnXlsStatingAHugeSheetIsRefused) {
    if (OfficeConverter().isEmpty())
        GTEST_SKIP() << "no office converter";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("corner.xlsx"));
    TFixtureSheet s{QStringLiteral("Лист1"), {}};
    // These are the last row and column an .xls sheet can have: two filled cells state a range of
    // 65536 * 256 = 16777216 cells.
    s.Set(1, 1, "начало").Set(65536, 256, "угол");
    ASSERT_TRUE(WriteXlsxFixture(path, {s}));
    const QString xls = ConvertToXls(path);
    ASSERT_FALSE(xls.isEmpty());
    // The small file shows that the danger lies in the stated range, not in the amount of data.
    EXPECT_LT(QFileInfo(xls).size(), 1024 * 1024);
    TAWorkbook wb;
    QString error;
    EXPECT_FALSE(wb.Open(xls, &error, TWorkbookBounds::ForImport({QStringLiteral("Лист1")})));
    // Either message is accepted, because the test does not fix how the helper ends when its
    // memory runs out; it only requires a refusal with one of the known reasons.
    EXPECT_TRUE(error == QStringLiteral("Книга Excel повреждена") ||
                error.startsWith(QStringLiteral("Книга Excel слишком велика")))
        << error.toStdString();
}
