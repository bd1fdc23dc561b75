// The network tables text: round trip of every record kind, the reader's
// quirks, unsafe cell texts and .dan files.

#include "ACodePage.h"
#include "AUtils.h"
#include "GSchemeFile.h"
#include "NetworkArrays.h"
#include "NetworkTables.h"
#include "SchemeFixtureBuilder.h"
#include "TablesText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Round trips and hand-written records for the text form of the network tables. A text comes from
// WriteNetworkTablesText over filled source tables or is typed into a case, goes through this
// holder into empty tables, header, stamp and lists, and is then compared cell by cell. Other
// cases use the program-wide layer instead: ParseTablesIntoForm and LoadDataFile fill globals such
// as SchemeName and NetworkTables(), so those tests set the globals first and cannot count on
// fresh ones. The last cases append a record about kept results to a finished text, an order they
// need because the record speaks for the text before it.
struct Read {
    TNetworkTables t;
    TTablesTextHeader h;
    TStampDataRec stamp;
    TStampLists lists;
    // By default a record ends at its # mark only; with lineEnds a CR LF ends one too, as in .dan
    // files. The holder is not emptied between calls, so a second call on the same object shows
    // how the reader treats tables that already hold something.
    void operator()(const QString& text, int version = 28, bool lineEnds = false,
                    const TGCollFigure* doc = nullptr) {
        ReadNetworkTablesText(text, version, lineEnds, t, h, stamp, lists, doc);
    }
};

// Gives nearly every cell a text built from its row and column, so a lost or shifted field shows
// up as a mismatch and not as two equal blanks. Callers rely on the three branch rows, two node
// rows and two fan rows made here.
void fillEverything(TNetworkTables& t, TTablesTextHeader& h, TStampDataRec& s, TStampLists& l) {
    h.SchemeName = QStringLiteral("Шахта «Примерная»");
    h.SchemeVariant = QStringLiteral("Вариант 2");
    h.SurfaceNodeText = QStringLiteral("1;7;");
    // The header record holds these two as a number and a letter: the factor 60 is written as 60
    // and precision 1 as S, which the reader turns back into 1.
    h.Precision = 1;
    h.UnitsFactor = 60;
    h.OutsideTemperature = QStringLiteral("-12,5");
    h.MineTemperature = QStringLiteral("18");
    h.OutsidePressure = QStringLiteral("760");
    h.MinePressure = QStringLiteral("771.5");
    s.DesignationFontSize = 14;
    for (int i = 0; i < kStampTextCount; ++i)
        s.Text(i) = QStringLiteral("Текст %1").arg(i);
    s.ListXFontSize = 11, s.ListYFontSize = 12, s.ListZFontSize = 13, s.ListQFontSize = 15;
    l.X.Add(QStringLiteral("Объект"));
    l.Y.Add(QStringLiteral("Проект вентиляции"));
    l.Y.Add(QStringLiteral("горизонт -300"));
    l.Z.Add(QStringLiteral("Схема"));
    l.Q.Add(QStringLiteral("Организация"));

    t.TablData.SetRowCount(kHeaderRows + 3);
    // Data row r and column c hold dr_c, so the second row's fifth cell is d1_4. The test of the
    // kept results record searches for that very text to change a single cell, so a new pattern
    // here must be carried over there.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < kDataColCount; ++c)
            t.TablData.SetCells(c, kHeaderRows + r, QStringLiteral("d%1_%2").arg(r).arg(c));
    // Replaces the pattern text in the name column with quotes, a number sign and Cyrillic
    // letters, none of which are separators, so they must come back unchanged.
    t.TablData.SetCells(dcName, kHeaderRows + 1, QStringLiteral("Квершлаг №2 «Восточный»"));
    t.TablDavl.SetRowCount(kHeaderRows + 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < kNodeColCount; ++c)
            t.TablDavl.SetCells(c, kHeaderRows + r, QStringLiteral("%1.%2").arg(r + 1).arg(c));
    t.TablVen.SetRowCount(kHeaderRows + 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < kVenColCount; ++c)
            t.TablVen.SetCells(c, kHeaderRows + r, QStringLiteral("v%1%2").arg(r).arg(c));
    // Two rows are made but only the second is filled. The blank first row is there to show that
    // the writer leaves it out, after which the filled row is read back as row 0.
    t.TempTableM.SetRowCount(2);
    for (int c = 0; c < kRouteMColCount; ++c)
        t.TempTableM.SetCells(c, 1, QStringLiteral("m%1").arg(c));
    t.TempTableS.SetRowCount(1);
    for (int c = 0; c < kRouteSColCount; ++c)
        t.TempTableS.SetCells(c, 0, QStringLiteral("s%1").arg(c));
    // The value column gets 1, 11, 21 and so on up to 111 in the twelfth row, so two swapped rows
    // cannot compare as equal.
    for (int r = 0; r < kVPRowCount; ++r)
        t.TablVP.SetCells(kVPValueCol, r, QString::number(r * 10 + 1));
}

// One string for each row below the fixed header rows. Comparing the lists checks the number of
// rows as well as their cells, and a failure prints the whole row that differs.
QStringList dataRows(const TAStringGrid& g) {
    QStringList rows;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        rows.append(g.Rows(r).join(QLatin1Char('|')));
    return rows;
}

} // namespace

TEST(TablesText, RoundTripOfEveryRecordKind) {
    TNetworkTables src;
    TTablesTextHeader h;
    TStampDataRec stamp;
    TStampLists lists;
    fillEverything(src, h, stamp, lists);
    const QString text = WriteNetworkTablesText(src, h, stamp, lists);
    // The closing line end matters: without line-end mode, a last record that ends in # but has no
    // line end after it is lost, as the first case of ReaderQuirks shows.
    EXPECT_TRUE(text.endsWith(QStringLiteral("#\r\n")));
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("A;Шахта «Примерная»;Вариант 2;60;S;;N;M;0;-12,5;")));

    // Reading goes into a new holder, so a value that matches the source can only have come
    // through the text.
    Read in;
    in(text);
    EXPECT_EQ(in.h.SchemeName, h.SchemeName);
    EXPECT_EQ(in.h.SchemeVariant, h.SchemeVariant);
    EXPECT_EQ(in.h.SurfaceNodeText, h.SurfaceNodeText);
    EXPECT_EQ(in.h.UnitsFactor, 60);
    EXPECT_EQ(in.h.Precision, 1);
    EXPECT_EQ(in.h.OutsideTemperature, h.OutsideTemperature);
    EXPECT_EQ(in.h.MineTemperature, h.MineTemperature);
    EXPECT_EQ(in.h.OutsidePressure, h.OutsidePressure);
    EXPECT_EQ(in.h.MinePressure, h.MinePressure);
    EXPECT_EQ(in.stamp.DesignationFontSize, 14);
    for (int i = 0; i < kStampTextCount; ++i)
        EXPECT_EQ(in.stamp.Text(i), stamp.Text(i)) << i;
    EXPECT_EQ(in.stamp.ListXFontSize, 11);
    EXPECT_EQ(in.stamp.ListYFontSize, 12);
    EXPECT_EQ(in.stamp.ListZFontSize, 13);
    EXPECT_EQ(in.stamp.ListQFontSize, 15);
    EXPECT_EQ(in.lists.X.Items(), lists.X.Items());
    EXPECT_EQ(in.lists.Y.Items(), lists.Y.Items());
    EXPECT_EQ(in.lists.Z.Items(), lists.Z.Items());
    EXPECT_EQ(in.lists.Q.Items(), lists.Q.Items());

    EXPECT_EQ(dataRows(in.t.TablData), dataRows(src.TablData));
    EXPECT_EQ(dataRows(in.t.TablDavl), dataRows(src.TablDavl));
    EXPECT_EQ(dataRows(in.t.TablVen), dataRows(src.TablVen));
    // Route rows without text are not written; the rest come back in order.
    ASSERT_EQ(in.t.TempTableM.RowCount(), 2);
    // The source's blank row 0 was not written, so its row 1 is now row 0. The row count of 2 is
    // one more than the single row read.
    EXPECT_EQ(in.t.TempTableM.Rows(0), src.TempTableM.Rows(1));
    EXPECT_EQ(in.t.TempTableS.Rows(0), src.TempTableS.Rows(0));
    for (int r = 0; r < kVPRowCount; ++r)
        EXPECT_EQ(in.t.TablVP.Cells(kVPValueCol, r), src.TablVP.Cells(kVPValueCol, r));
    // Header rows are the grids' own.
    EXPECT_EQ(in.t.TablData.Cells(dcName, 0), QStringLiteral(" Наименование  "));

    // Writing again gives the same text.
    TTablesTextHeader h2 = in.h;
    // The second writing starts from what was read, so it would differ if the reader dropped or
    // altered something the writer puts out, even in a field not compared above.
    EXPECT_EQ(WriteNetworkTablesText(in.t, h2, in.stamp, in.lists), text);
}

// One text with the way to read it and the tables expected. An empty data list means the branch
// table kept just its blank row, an empty nodeXYZ means the node is not looked at, and routeS is
// compared in every case, with one blank row as its resting state.
struct QuirkCase {
    const char* name;
    const char* text;
    int version;
    bool lineEnds;
    // Expected TablData rows ("a|b|..." of the first 4 columns), TablDavl
    // columns 4..6 of the first row, TempTableS rows (column 0).
    QStringList data;
    QString nodeXYZ;
    QStringList routeS;
};

// Joins the first n cells with bars, blanks included: a row holding 1, 2 and 3 gives 1|2|3| for n
// = 4, where the closing bar stands before the empty fourth cell.
QString firstCols(const TAStringGrid& g, int row, int n) {
    QStringList cells;
    for (int c = 0; c < n; ++c)
        cells.append(g.Cells(c, row));
    return cells.join(QLatin1Char('|'));
}

TEST(TablesText, ReaderQuirks) {
    // A field ends at its semicolon, which is why junk after the last one is dropped. In the
    // LF-only case the line feed ends nothing, so both lines are one record: its fourth field is
    // the line feed and the D after it, and since control characters turn into #, the cell reads
    // #D. In the version 22 case the fields 10, 20, 30 are Z, X, Y and land as X 20, Y 30, Z 10;
    // from version 23 they are X, Y, Z.
    const QuirkCase cases[] = {
        {"last record without a line end is lost",
         "D;1;2;3;;#\r\nD;4;5;6;;#",
         28,
         false,
         {"1|2|3|"},
         "",
         {""}},
        {"a fan row record", "D;5;1;2;В;#\r\n", 28, false, {"5|1|2|В"}, "", {""}},
        {"unknown and lowercase tags are skipped",
         "d;9;9;9;#\r\nK;1;#\r\nD;1;2;3;#\r\n",
         28,
         false,
         {"1|2|3|"},
         "",
         {""}},
        {"empty records are skipped", "##\r\n#D;1;2;3;#\r\n", 28, false, {"1|2|3|"}, "", {""}},
        {"a row record without a separator changes nothing",
         "D#\r\nD;7;8;9;#\r\n",
         28,
         false,
         {"7|8|9|"},
         "",
         {""}},
        {"dan: a line without # is a record",
         "D;1;2;3;\r\nD;4;5;6;\r\n",
         0,
         true,
         {"1|2|3|", "4|5|6|"},
         "",
         {""}},
        {"dan: # ends the record inside a line",
         "D;1;2;3;#D;4;5;6;\r\n",
         0,
         true,
         {"1|2|3|", "4|5|6|"},
         "",
         {""}},
        {"dan: LF-only text has no line ends",
         "D;1;2;3;\nD;4;5;6;\n",
         0,
         true,
         {"1|2|3|#D"},
         "",
         {""}},
        {"text after the last separator is no field",
         "D;1;2;3;junk#\r\n",
         28,
         false,
         {"1|2|3|"},
         "",
         {""}},
        {"node record at version 22 carries Z X Y",
         "N;5;;;;10;20;30;#\r\n",
         22,
         false,
         {},
         "20|30|10",
         {""}},
        {"node record at version 23 carries X Y Z",
         "N;5;;;;10;20;30;#\r\n",
         23,
         false,
         {},
         "10|20|30",
         {""}},
        {"node record of a dan file carries Z X Y",
         "N;5;;;;10;20;30;\r\n",
         0,
         true,
         {},
         "20|30|10",
         {""}},
        {"P before S shifts the rescuers' rows",
         "P;1;#\r\nS;a;#\r\nS;b;#\r\n",
         28,
         false,
         {},
         "",
         {"", "a", "b", ""}},
        {"P after S keeps them",
         "S;a;#\r\nS;b;#\r\nP;1;#\r\n",
         28,
         false,
         {},
         "",
         {"a", "b", "", ""}},
        {"control bytes of branch fields become #",
         "D;1;2;3;;;;;;;;;;;;;Штрек\tА;#\r\n",
         28,
         false,
         {"1|2|3|"},
         "",
         {""}},
    };
    for (const QuirkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Read in;
        in(QString::fromUtf8(c.text), c.version, c.lineEnds);
        QStringList data;
        // A table that received no branch still has one blank data row. Rows are collected only
        // when the first cell has text or there is more than one data row, so a text of node
        // records alone gives an empty list and not a list with one blank row.
        if (!in.t.TablData.Cells(0, kHeaderRows).isEmpty() ||
            in.t.TablData.RowCount() > kHeaderRows + 1)
            for (int r = kHeaderRows; r < in.t.TablData.RowCount(); ++r)
                data.append(firstCols(in.t.TablData, r, 4));
        EXPECT_EQ(data, c.data);
        // Row 2 is the first node row, right below the two header rows.
        if (!c.nodeXYZ.isEmpty()) {
            EXPECT_EQ(QStringList({in.t.TablDavl.Cells(ncX, 2), in.t.TablDavl.Cells(ncY, 2),
                                   in.t.TablDavl.Cells(ncZ, 2)})
                          .join(QLatin1Char('|')),
                      c.nodeXYZ);
        }
        QStringList s;
        // Every row is taken, blank ones too, because the cases with a P record differ only in
        // where the blank row falls: before a and b when P comes first, after them when it comes
        // last.
        for (int r = 0; r < in.t.TempTableS.RowCount(); ++r)
            s.append(in.t.TempTableS.Cells(0, r));
        EXPECT_EQ(s, c.routeS);
    }
    // The table above compares four columns, while the name is the sixteenth field, so the text
    // with the tab is read once more to see the tab become # in the name itself.
    Read in;
    in(QStringLiteral("D;1;2;3;;;;;;;;;;;;;Штрек\tА;#\r\n"));
    EXPECT_EQ(in.t.TablData.Cells(dcName, 2), QStringLiteral("Штрек#А"));
}

// The worked-out marks name rows counted from the first data row: a row of
// the table is marked, and one no table can have (a damaged file), however
// large or small its number, is skipped without overflowing an integer.
TEST(TablesText, WorkedOutMarksOutsideTheTableAreSkipped) {
    TNetworkTables src;
    TTablesTextHeader h;
    TStampDataRec stamp;
    TStampLists lists;
    fillEverything(src, h, stamp, lists);
    // All three rows get the same inclination, so a mark put on the wrong row could not be told
    // from the text and has to show in the check of each row below.
    for (int r = 0; r < 3; ++r)
        src.TablData.SetCells(dcInclination, kHeaderRows + r, QStringLiteral("12"));
    // Only the middle data row is marked. Rows are counted from zero in the text, so kHeaderRows +
    // 1 is written as row 1.
    SetWorkedOutCell(src.TablData, dcInclination, kHeaderRows + 1, QStringLiteral("12"), 12);
    const QString text = WriteNetworkTablesText(src, h, stamp, lists);
    const QString mark = QStringLiteral("%1=1").arg(dcInclination);
    // The loop below works by replacing this piece of text. Were it not there, the replacement
    // would do nothing and every case would pass on the unchanged text.
    ASSERT_TRUE(text.contains(mark)) << text.toStdString();
    // The rows are 0 to 2, so 3 is just past the end and -1 would be a header row. Adding the two
    // header rows to 2147483646 or 2147483647 goes beyond a 32-bit integer, and 99999999999 does
    // not fit in one at all. Row 1 is in each list, once after a bad number, so skipping one entry
    // must not end the list.
    for (const char* rows : {"1", "1,2147483647", "2147483647,1", "1,-2147483648", "1,-1,3",
                             "1,99999999999", "1,2147483646"}) {
        SCOPED_TRACE(rows);
        Read in;
        in(QString(text).replace(mark, QStringLiteral("%1=%2").arg(dcInclination).arg(rows)));
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(WorkedOutCell(in.t.TablData, dcInclination, kHeaderRows + r), r == 1) << r;
    }
}

// A factor that is 0, blank, not a number or written as 60,0 falls back to 1, while blanks around
// 60 do no harm. For precision S gives 1, T or an empty field gives 2, and other letters give 0;
// case counts, so a small s gives 0 and not 1.
TEST(TablesText, HeaderFieldConversions) {
    struct Case {
        const char* units;
        const char* precision;
        int factor;
        int prec;
    } cases[] = {
        {"60", "S", 60, 1}, {"1", "T", 1, 2},      {"0", "D", 1, 0},    {"abc", "s", 1, 0},
        {"", "", 1, 2},     {" 60 ", " T", 60, 2}, {"60,0", "X", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + "/" + c.precision);
        Read in;
        // The record stops after the precision field. Header fields it does not reach, such as the
        // mine pressure, must come back empty.
        in(QStringLiteral("A;Имя;Вар;%1;%2;#\r\n")
               .arg(QString::fromUtf8(c.units), QString::fromUtf8(c.precision)));
        EXPECT_EQ(in.h.UnitsFactor, c.factor);
        EXPECT_EQ(in.h.Precision, c.prec);
        EXPECT_EQ(in.h.SchemeName, QStringLiteral("Имя"));
        EXPECT_TRUE(in.h.MinePressure.isEmpty());
    }
}

TEST(TablesText, StampListsKeepEightItemsAndEWithoutSeparatorChangesNothing) {
    Read in;
    in.stamp.Designation = QStringLiteral("old");
    // The first field of an X record is the font size, here 9, and the items follow. Ten are given
    // and eight kept, so item 7, counted from zero, is 8, and the items 9 and 10 are dropped.
    in(QStringLiteral("X;9;1;2;3;4;5;6;7;8;9;10;#\r\nE#\r\nE;abc;Обозн;#\r\n"));
    EXPECT_EQ(in.stamp.ListXFontSize, 9);
    EXPECT_EQ(in.lists.X.Count(), 8);
    EXPECT_EQ(in.lists.X.Item(7), QStringLiteral("8"));
    EXPECT_EQ(in.stamp.DesignationFontSize, 0); // "abc" reads as 0
    EXPECT_EQ(in.stamp.Designation, QStringLiteral("Обозн"));
}

// Semicolon and # end fields and records, and a CR LF ends a record in line-end mode, so such
// characters inside a value would break the text apart. The writer puts a comma for the semicolon,
// № for # and a blank for each of CR and LF, which is why two blanks stand before the last word of
// the name.
TEST(TablesText, UnsafeCellsAreReplacedAndLogged) {
    TNetworkTables src;
    TTablesTextHeader h;
    TStampDataRec stamp;
    TStampLists lists;
    src.TablData.SetCells(dcNumber, 2, QStringLiteral("12"));
    src.TablData.SetCells(dcName, 2, QStringLiteral("Штрек;#1\r\nнижний"));
    src.TablData.SetCells(dcLength, 2, QStringLiteral("120"));
    stamp.Designation = QStringLiteral("ВД#1");
    QStringList log;
    QList<int> flags, numbers;
    // The callback gets a message, a kind and a number. For a cell of the branch table the number
    // is that of the branch, 12 here, taken from the row's own number cell.
    const QString text =
        WriteNetworkTablesText(src, h, stamp, lists, [&](const QString& m, int f, int n) {
            log.append(m);
            flags.append(f);
            numbers.append(n);
        });
    // One entry for each value changed, not for each character: the name holds four unsafe
    // characters and is logged once, the designation once.
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(flags.contains(kLogBranchWarning));
    EXPECT_TRUE(numbers.contains(12));

    Read in;
    in(text);
    // The later columns did not shift.
    EXPECT_EQ(in.t.TablData.Cells(dcLength, 2), QStringLiteral("120"));
    EXPECT_EQ(in.t.TablData.Cells(dcName, 2), QStringLiteral("Штрек,№1  нижний"));
    EXPECT_EQ(in.t.TablData.Cells(dcNumber, 2), QStringLiteral("12"));
    EXPECT_EQ(in.stamp.Designation, QStringLiteral("ВД№1"));
}

TEST(TablesText, ArbitraryContentNeverCrashes) {
    // Random bytes and pathological records: the reader keeps the grids sound.
    QString noise;
    // A fixed seed and unsigned arithmetic, which wraps modulo 2 to the 32nd, give the same noise
    // on every run, so a failure can be repeated. The upper bits pick the character because the
    // low bits of such a generator repeat after few steps, and the - 1 keeps the string's closing
    // zero out of the pool.
    quint32 x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        const char pool[] = "ADNVMSPUEQXYZ;#\r\n0123456789,.- ";
        noise += QLatin1Char(pool[(x >> 16) % (sizeof(pool) - 1)]);
    }
    for (bool lineEnds : {false, true}) {
        Read in;
        in(noise, 0, lineEnds);
        // What must hold after any input: at least one data row under the headers, the column
        // count and the fixed rows of TablVP unchanged, and no list longer than its capacity.
        EXPECT_GE(in.t.TablData.RowCount(), kHeaderRows + 1);
        EXPECT_EQ(in.t.TablData.ColCount(), kDataColCount);
        EXPECT_EQ(in.t.TablVP.RowCount(), kVPRowCount);
        EXPECT_LE(in.lists.Q.Count(), kStampListCapacity);
    }
    // One holder takes three texts in turn. The last has 200 empty fields, far more than the
    // table's 29 columns; the surplus must be ignored, and the table must still end with a single
    // data row.
    Read in;
    in(QString());
    in(QStringLiteral("#"));
    in(QStringLiteral("D;") + QString(200, QLatin1Char(';')) + QStringLiteral("#\r\n"));
    EXPECT_EQ(in.t.TablData.RowCount(), kHeaderRows + 1);
}

TEST(TablesText, ReadingRebuildsTheNodeArrayFromTheScheme) {
    TGCollFigure doc;
    SchemeFixtureBuilder b(doc);
    b.AddBranch(1, {0, 0}, {100, 0}, 7, 3);
    b.AddBranch(2, {100, 0}, {200, 0}, 3, 9);
    // The node array is a global, so it is emptied and given a stale node 55, which has to be gone
    // after the reading.
    NodeCount = 0;
    AddNodeNumber(55);
    Read in;
    // The text names only nodes 7 and 3, so node 9 can come only from the drawing passed as the
    // last argument. The branches 7 to 3 and 3 to 9 share node 3, which is listed once: three
    // nodes, in the order met, counted from index 1.
    in(QStringLiteral("D;1;7;3;#\r\n"), 28, false, &doc);
    ASSERT_EQ(NodeCount, 3);
    EXPECT_EQ(NodeArray[1].Number, 7);
    EXPECT_EQ(NodeArray[2].Number, 3);
    EXPECT_EQ(NodeArray[3].Number, 9);
}

TEST(TablesText, DataFileLinesAndGlobals) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.dan"));
    // The file does not exist yet, so loading has to report failure.
    EXPECT_FALSE(LoadDataFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Windows-1251 bytes; LF-only and CR LF lines; the last without a line end.
    QByteArray bytes = "A;\xd8\xe0\xf5\xf2\xe0;V;60;T;#\n"
                       "D;1;2;3;;;;;;;;;;;;;\xd8\xf2\xf0\xe5\xea;\r\n"
                       "N;2;;;;5;6;7;\n"
                       "U;2;";
    f.write(bytes);
    // Closing writes out the buffered bytes. LoadDataFile opens the path anew and could otherwise
    // find a short or empty file.
    f.close();
    SchemeName = QStringLiteral("прежнее");
    ASSERT_TRUE(LoadDataFile(path));
    EXPECT_EQ(SchemeName, QStringLiteral("Шахта"));
    EXPECT_EQ(CalcSettings.UnitsFactor, 60);
    EXPECT_EQ(CalcSettings.Precision, 2);
    const TNetworkTables& t = NetworkTables();
    EXPECT_EQ(t.TablData.Cells(dcName, 2), QStringLiteral("Штрек"));
    EXPECT_EQ(t.TablDavl.Cells(ncZ, 2), QStringLiteral("5")); // Z X Y in .dan files
    // The U record's text is kept with its closing semicolon. It is also the last line of the file
    // and has no line end, so this shows that such a line still counts in a data file.
    EXPECT_EQ(SurfaceNodeText, QStringLiteral("2;"));
    // A lone CR, a lone LF and a CR LF each count as one line end and come out as CR LF, and the
    // last line is given one too. This matters because the reader itself takes only CR LF as a
    // line end.
    EXPECT_EQ(DataFileText("a\rb\r\nc\nd"), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
}

// A file read as a data file must be one: a scheme file, a file that is no
// text and a text without a branch, node or fan row are refused with a
// message that names the file, and the tables stay as they were. Every text
// the writer makes, and the hand-made lines a data file may hold, still read.
TEST(TablesText, ADataFileIsReadOnlyWhenItIsOne) {
    TGCollFigure doc;
    SchemeFixtureBuilder(doc).AddBranch(1, {0, 0}, {100, 0}, 1, 2);
    QTemporaryDir dir;
    const QString current = QStringLiteral("D;1;1;2;;;;;;;;;;;;;Штрек;#\r\nN;1;#\r\nN;2;#\r\n");
    // The bytes include a proper branch record after the zeros, so the refusal must come from the
    // content not being text and not from a lack of rows. The literal form keeps the embedded
    // zeros, where a plain C string would stop at the first.
    const QByteArray binary = QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\r\nD;1;2;3;#\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
        bool read;
        const char* why; // a word of the refusal
    } cases[] = {
        {"scheme file", WriteSchemeBytes(doc, current, QString()), false, "схем"},
        {"binary file", binary, false, "не текстовый"},
        {"text without rows",
         CodePage1251::encode(QStringLiteral("A;Шахта;;1;T;#\r\nОтчёт о проветривании\r\n")),
         false, "нет ни одной строки"},
        {"empty file", QByteArray(), false, "нет ни одной строки"},
        {"written text", CodePage1251::encode(current + QStringLiteral("P;1;2;#\r\n")), true, ""},
        {"a line without #, LF ends", QByteArray("A;x;;1;T;#\nD;5;1;2\n"), true, ""},
        {"node rows only", QByteArray("N;7;;;;1;2;3;\r\n"), true, ""},
        {"fan row only, end-of-text mark", QByteArray("V;1;2;#\r\n\x1a"), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".dan"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        f.close();
        // Each case starts from the same tables, since a case that reads its file replaces them.
        // The two globals are set after this call because parsing a text without a header record
        // empties them, and the snapshot comes last so that it includes them.
        ParseTablesIntoForm(current, 28, false);
        SchemeName = QStringLiteral("Прежняя");
        SurfaceNodeText = QStringLiteral("1;");
        const QString before = WriteNetworkTablesText();
        QString error;
        EXPECT_EQ(LoadDataFile(path, nullptr, &error), c.read) << error.toStdString();
        if (c.read) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            continue;
        }
        // The message must give the full path in quotation marks, besides the word that tells this
        // refusal from the others.
        EXPECT_TRUE(error.contains(QStringLiteral("\"") + path + QStringLiteral("\"")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.why))) << error.toStdString();
        // Writing the globals again and comparing with the snapshot shows that a refused file has
        // not altered the tables halfway.
        EXPECT_EQ(WriteNetworkTablesText(), before);
        EXPECT_EQ(SchemeName, QStringLiteral("Прежняя"));
        EXPECT_EQ(SurfaceNodeText, QStringLiteral("1;"));
    }
}

TEST(TablesText, ReadWithoutHeaderEmptiesNameButKeepsTemperatures) {
    OutsideTemperature = QStringLiteral("5");
    SchemeName = QStringLiteral("x");
    SurfaceNodeText = QStringLiteral("1;");
    // This text has no header and no surface node record. The name and the surface nodes are
    // emptied, so those of an earlier scheme do not linger, while the outside temperature keeps
    // its value.
    ParseTablesIntoForm(QStringLiteral("D;1;2;3;#\r\n"), 28, false);
    EXPECT_TRUE(SchemeName.isEmpty());
    EXPECT_TRUE(SurfaceNodeText.isEmpty());
    EXPECT_EQ(OutsideTemperature, QStringLiteral("5"));
    // The global writer and reader agree.
    SchemeName = QStringLiteral("Шахта");
    const QString text = WriteNetworkTablesText();
    // Cleared between writing and reading, so the name found afterwards must have come out of the
    // text.
    SchemeName.clear();
    ParseTablesIntoForm(text, 28, false);
    EXPECT_EQ(SchemeName, QStringLiteral("Шахта"));
    EXPECT_EQ(NetworkTables().TablData.Cells(dcEndNode, 2), QStringLiteral("3"));
}

// What a text says of the results it keeps: a record every reader skips,
// written last; current only for the very text and context it was written
// with, and in no other place of the text.
// The record names the distribution whose flows the text keeps; a record
// without the name (of an earlier version) names none and still speaks for
// the text, and so does one with it for a reader that knows only the
// fingerprint.
TEST(TablesText, TheKeptResultsRecordNamesItsDistribution) {
    TNetworkTables src;
    TTablesTextHeader h;
    TStampDataRec stamp;
    TStampLists lists;
    fillEverything(src, h, stamp, lists);
    const QString text = WriteNetworkTablesText(src, h, stamp, lists);
    const QString context = QStringLiteral("50;0.05;3;90;1s;2");
    const struct {
        int written; // the mode written (-1: none)
        bool current;
    } cases[] = {{-1, true}, {0, true}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // The record is worked out from the finished text and then appended to it. The context
        // string must be the same in writing and asking; as both match here, only the current flag
        // decides the answer, whatever mode is named.
        const QString kept = text + KeptResultsRecordText(text, c.current, context, c.written);
        EXPECT_EQ(KeptResultsRunMode(kept), c.written);
        EXPECT_EQ(KeptResultsSaid(kept, context),
                  c.current ? TKeptResultsSaid::Current : TKeptResultsSaid::Earlier);
    }
    EXPECT_EQ(KeptResultsRunMode(text), -1);
    // The record of an earlier version, written before the name came.
    EXPECT_EQ(KeptResultsRunMode(text + QStringLiteral("r;1;;#\r\n")), -1);
}

// The record keeps the air of the run's flows, which the grids keep beside
// the flows' rounded texts: read back, each flow whose text still rounds
// its air has that air again, whatever the text's unit; a flow changed
// since, and a record written before the air was kept, give none.
TEST(TablesText, TheKeptResultsRecordKeepsTheRunsAir) {
    TNetworkTables src;
    TTablesTextHeader h;
    TStampDataRec stamp;
    TStampLists lists;
    fillEverything(src, h, stamp, lists); // m3/min
    TAStringGrid& d = src.TablData;
    const int r0 = kHeaderRows, r1 = kHeaderRows + 1, r2 = kHeaderRows + 2;
    // The text is the flow in m3/min and the number beside it the air in m3/s: 17.6412 times 60 is
    // 1058.47, which rounds to 1058. Likewise 36.8417 gives 2210.5, shown as 2211, and the fan's
    // 0.02 gives 1,2. The pairs must agree this way, or reading back would drop the air.
    d.SetCells(dcFlowNormal, r0, QStringLiteral("1058"));
    d.SetCellNumber(dcFlowNormal, r0, 17.641234567890123);
    d.SetCells(dcFlowNormal, r1, QString()); // a row the run did not reach
    d.SetCells(dcFlowEmergency, r1, QString());
    d.SetCells(dcFlowNormal, r2, QString());
    d.SetCells(dcFlowEmergency, r2, QStringLiteral("2211"));
    d.SetCellNumber(dcFlowEmergency, r2, 36.8417);
    d.SetCells(dcFlowEmergency, r0, QString());
    src.TablVen.SetCells(vcFlow, kHeaderRows + 1, QStringLiteral("1,2"));
    src.TablVen.SetCellNumber(vcFlow, kHeaderRows + 1, 0.02);
    const QString text = WriteNetworkTablesText(src, h, stamp, lists);
    const QString context = QStringLiteral("50;0.05;3;90;1s;2");

    struct TAir {
        int col, row;
        double air; // -1: none kept
    };
    const QList<TAir> asRun = {{dcFlowNormal, r0, 17.641234567890123},
                               {dcFlowNormal, r1, -1},
                               {dcFlowEmergency, r2, 36.8417}};
    // In the changed case 1058 becomes 1100 after the record was made. The kept 17.6412 no longer
    // rounds to that text, so this flow has no air, while the other branch flow and the fan keep
    // theirs: each flow is judged by itself.
    const struct {
        const char* name;
        QString text;
        bool lineEnds;
        QList<TAir> branches;
        double fan; // the second fan's air; -1: none
        int mode;
    } cases[] = {
        {"as written", text + KeptResultsRecordText(text, true, context, 0, &src), false, asRun,
         0.02, 0},
        {"as written, without a mode", text + KeptResultsRecordText(text, false, context, -1, &src),
         false, asRun, 0.02, -1},
        {"as a data file's lines", text + KeptResultsRecordText(text, true, context, 1, &src), true,
         asRun, 0.02, 1},
        {"a flow changed since",
         QString(text + KeptResultsRecordText(text, true, context, 0, &src))
             .replace(QStringLiteral(";1058;"), QStringLiteral(";1100;")),
         false,
         {{dcFlowNormal, r0, -1}, {dcFlowEmergency, r2, 36.8417}},
         0.02,
         0},
        {"a record written before the air was kept",
         text + QStringLiteral("r;1;;0;#\r\n"),
         false,
         {{dcFlowNormal, r0, -1}, {dcFlowEmergency, r2, -1}},
         -1,
         0},
        {"no record", text, false, {{dcFlowNormal, r0, -1}}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Read read;
        read(c.text, 28, c.lineEnds);
        // The same text without its record, for comparison. The pattern cannot cross a line feed
        // and is tied to the end of the text, so it removes the last line only.
        Read plain;
        plain(QString(c.text).remove(QRegularExpression(QStringLiteral("r;[^\\n]*$"))), 28,
              c.lineEnds);
        EXPECT_EQ(dataRows(read.t.TablData), dataRows(plain.t.TablData))
            << "the texts read are those of the text without the record";
        for (const TAir& a : c.branches) {
            // Set to -1 beforehand: where the cell has no number the variable stays as it is,
            // which is what the -1 in the cases stands for.
            double air = -1;
            read.t.TablData.CellNumber(a.col, a.row, air);
            EXPECT_EQ(air, a.air) << "column " << a.col << " row " << a.row;
        }
        double fan = -1;
        read.t.TablVen.CellNumber(vcFlow, kHeaderRows + 1, fan);
        EXPECT_EQ(fan, c.fan);
        // Readers that know only the fingerprint and the mode read them.
        EXPECT_EQ(KeptResultsRunMode(c.text), c.mode);
    }
    // Case 0 is the text as written and case 3 the one with the changed flow. The change breaks
    // the match for the text as a whole, so its results count as earlier ones although two of the
    // flows still have their air.
    EXPECT_EQ(KeptResultsSaid(cases[0].text, context), TKeptResultsSaid::Current);
    EXPECT_EQ(KeptResultsSaid(cases[3].text, context), TKeptResultsSaid::Earlier);
}

TEST(TablesText, TheKeptResultsRecordSpeaksOnlyForTheTextBeforeIt) {
    TNetworkTables src;
    TTablesTextHeader h;
    TStampDataRec stamp;
    TStampLists lists;
    fillEverything(src, h, stamp, lists);
    const QString text = WriteNetworkTablesText(src, h, stamp, lists);
    const QString context = QStringLiteral("50;0.05;3;90;1s;2");
    const QString current = text + KeptResultsRecordText(text, true, context);
    const QString earlier = text + KeptResultsRecordText(text, false, context);

    // Every reader of the text skips the record: the tables read are those
    // of the text without it.
    for (const bool lineEnds : {false, true}) {
        Read plain, recorded;
        plain(text, 28, lineEnds);
        recorded(current, 28, lineEnds);
        EXPECT_EQ(dataRows(recorded.t.TablData), dataRows(plain.t.TablData));
        EXPECT_EQ(dataRows(recorded.t.TablVen), dataRows(plain.t.TablVen));
        EXPECT_EQ(dataRows(recorded.t.TablDavl), dataRows(plain.t.TablDavl));
        // Compared by count because a record can add a blank row to this table without any text,
        // as P does in ReaderQuirks.
        EXPECT_EQ(recorded.t.TempTableS.RowCount(), plain.t.TempTableS.RowCount());
        EXPECT_EQ(recorded.h.SchemeName, plain.h.SchemeName);
    }

    QString changed = current;
    // Changes one cell, the fifth of the second branch row, and leaves the record as it was. The
    // check after it makes sure that the text searched for was really there.
    changed.replace(QStringLiteral("d1_4;"), QStringLiteral("d1_5;"));
    ASSERT_NE(changed, current);
    QString recordFirst = current;
    // Taking the text out of the whole leaves the record alone, and adding the text behind it puts
    // the record first. Such a record is not at the end and must count as none.
    recordFirst.remove(text);
    recordFirst += text;
    const struct {
        const char* what;
        QString text;
        QString context;
        TKeptResultsSaid said;
    } cases[] = {
        {"current, as written", current, context, TKeptResultsSaid::Current},
        {"current, read with other settings", current, QStringLiteral("60;0.05;3;90;1s;2"),
         TKeptResultsSaid::Earlier},
        {"current, a cell changed since", changed, context, TKeptResultsSaid::Earlier},
        {"earlier, as written", earlier, context, TKeptResultsSaid::Earlier},
        {"no record", text, context, TKeptResultsSaid::Nothing},
        {"the record not last", recordFirst, context, TKeptResultsSaid::Nothing},
        {"an empty text", QString(), context, TKeptResultsSaid::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeptResultsSaid(c.text, c.context), c.said);
    }
    // A text with a character the file's code page lacks is fingerprinted
    // as the file holds it.
    TTablesTextHeader h2 = h;
    h2.SchemeVariant = QStringLiteral("Вариант ✓");
    const QString odd = WriteNetworkTablesText(src, h2, stamp, lists);
    // Encoding and decoding stands for saving and loading. The check mark has no place in
    // Windows-1251 and comes back as another character, so a fingerprint taken from the text in
    // memory would not match the loaded one.
    const QString stored =
        CodePage1251::decode(CodePage1251::encode(odd + KeptResultsRecordText(odd, true, context)));
    EXPECT_EQ(KeptResultsSaid(stored, context), TKeptResultsSaid::Current);
}

// The values of a data file that typing refuses in their cells are named,
// with their page and branch or node, the first ten and how many more; the
// numbers that tie rows to the drawing are the scheme check's.
TEST(TablesText, ValuesTypingRefusesAreNamed) {
    TNetworkTables t;
    TAStringGrid& d = t.TablData;
    d.SetRowCount(kHeaderRows + 2);
    const int r = kHeaderRows;
    d.SetCells(dcNumber, r, QStringLiteral("5"));
    d.SetCells(dcStartNode, r, QStringLiteral("1"));
    d.SetCells(dcEndNode, r, QStringLiteral("2"));
    d.SetCells(dcLength, r, QStringLiteral("150000"));
    d.SetCells(dcHeight, r, QStringLiteral("-2.5"));
    d.SetCells(dcName, r, QStringLiteral("Штрек"));
    d.SetCells(dcFlowNormal, r, QStringLiteral("12.3")); // a run's
    // A branch out of the calculation, with a temporary node.
    d.SetCells(dcNumber, r + 1, QStringLiteral("-6"));
    d.SetCells(dcStartNode, r + 1, QStringLiteral("-1"));
    d.SetCells(dcLength, r + 1, QStringLiteral("100"));
    t.TablDavl.SetRowCount(kHeaderRows + 1);
    t.TablDavl.SetCells(ncNumber, r, QStringLiteral("14"));
    t.TablDavl.SetCells(ncZ, r, QStringLiteral("150000"));
    t.TablVen.SetRowCount(kHeaderRows + 1);
    t.TablVen.SetCells(vcNumber, r, QStringLiteral("5"));
    t.TablVen.SetCells(vcA, r, QStringLiteral("abc"));
    // Four refusals are expected, in the order branches, fans, nodes: a length above 100000, a
    // height below 0, a coefficient that is no number and a Z above 100000. The branch number -6
    // and the node -1 add none.
    const QStringList lines = TypedRuleRefusals(t);
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "Сеть, ветвь 5: Поле \"Длина м\": значение 150000 недопустимо. Введите "
                        "число от 0 до 100000.");
    EXPECT_EQ(lines[1], "Сеть, ветвь 5: Поле \"Высота выр-ки\": значение -2.5 недопустимо. "
                        "Введите число от 0 до 1000.");
    EXPECT_TRUE(lines[2].startsWith("Вентиляторы, ветвь 5: Поле \"Коэф. А\": \"abc\" не является "
                                    "числом."))
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], "Узлы, узел 14: Поле \"Вертикальная отметка Z\": значение 150000 "
                        "недопустимо. Введите число от -100000 до 100000.");

    // Past the shown ones, how many more.
    d.SetRowCount(kHeaderRows + 12);
    // Twelve lengths of -1 join the three refusals left from above, the first row's height, the
    // fan and the node, which makes 15. Ten are shown and the eleventh line tells of the other 5.
    for (int i = 0; i < 12; ++i) {
        d.SetCells(dcNumber, r + i, QString::number(10 + i));
        d.SetCells(dcLength, r + i, QStringLiteral("-1"));
    }
    const QStringList many = TypedRuleRefusals(t, 10);
    ASSERT_EQ(many.size(), 11);
    EXPECT_EQ(many.last(), "И еще значений вне допустимых: 5.");

    // Data typing takes say nothing.
    TNetworkTables clean;
    clean.TablData.SetRowCount(kHeaderRows + 1);
    // A minus sign before a branch number marks a branch out of the calculation and is no fault in
    // the value, so these data must give an empty list.
    clean.TablData.SetCells(dcNumber, r, QStringLiteral("-5"));
    clean.TablData.SetCells(dcLength, r, QStringLiteral("100"));
    EXPECT_TRUE(TypedRuleRefusals(clean).isEmpty());
}
