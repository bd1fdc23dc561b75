// The Word reports: table texts, widths, the run's document and the written
// .docx package, and the air balance.

#include "AUtils.h"
#include "NetworkTables.h"
#include "OfficeReadback.h"
#include "OfficeTestFixture.h"
#include "ReportFiles.h"
#include "ReportFixtures.h"
#include "SchemeFixtureBuilder.h"
#include "WordReports.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportfx;
using namespace docxfx;

namespace {

// Gives each test its own Word server. The report functions reach that server through global state
// and append to the one document it holds, so a server left from an earlier test would add its
// blocks, and its LastFile, to the checks here.
class WordTest : public OfficeReportTest {
protected:
    void SetUp() override {
        // The base fixture goes up first and comes down last, because the server writes into the
        // run folder and reports through the hooks that belong to the base.
        OfficeReportTest::SetUp();
        FreeWordServer();
        CreateWordServer();
    }
    void TearDown() override {
        FreeWordServer();
        // The separator is a setting of the whole process. The null character withdraws what a
        // test chose, so a comma set here does not reach the number texts of later tests.
        Utils_SetDecimalSeparator(QChar());
        OfficeReportTest::TearDown();
    }
    // Reads the document back from the file on disk, not from the server's memory, so the checks
    // cover the packing as well. The latest file holds the reports appended so far, not just the
    // last one.
    DocInfo lastDocument() {
        return parseDocument(
            ReadZipEntry(readFile(WordServer()->LastFile()), QStringLiteral("word/document.xml")));
    }
};

// Builds a grid of two heading rows and two consumers. The headings are copied from the program's
// own table, so width checks meet the real heading words. In the reports the two heading rows fold
// into one, which is why these four grid rows become a table of three.
void fillConsumerGrid(TAStringGrid& g) {
    TNetworkTables t;
    g.SetColCount(kConsumerColCount);
    g.SetRowCount(4);
    g.SetFixedRows(2);
    for (int c = 0; c < kConsumerColCount; ++c) {
        g.SetCells(c, 0, t.TablConsumers.Cells(c, 0));
        g.SetCells(c, 1, t.TablConsumers.Cells(c, 1));
    }
    // The numbers are stored with a point, so a test that chooses the comma can see the
    // conversion.
    g.SetRows(2, {"5", "ОЗ", "12.5", "13.1", "104.8", "Лава 1-В"});
    g.SetRows(3, {"9", "ТЗ", "3", "2.2", "73.3", "Забой 2-В"});
}

} // namespace

// The user's separator for one test.
struct SeparatorScope {
    explicit SeparatorScope(QChar c) { Utils_SetDecimalSeparator(c); }
    // Runs also when a failed ASSERT leaves the test early. It resets to the null character and
    // not to the earlier value, so an inner scope would cancel an outer one.
    ~SeparatorScope() { Utils_SetDecimalSeparator(QChar()); }
};

// Fields are joined by semicolons and rows by line breaks, with no break after the last row. The
// empty field of branches 1 and 10 stays as ";;", so the columns after it keep their places.
TEST(WordTexts, GeneralTableKeepsNamesAndGivesNumbersTheUsersSeparator) {
    SeparatorScope comma(QLatin1Char(','));
    TAStringGrid g;
    fillSmallBranchGrid(g);
    // Spaces inside and after a number are dropped along with the change of separator: "1 500.5 "
    // is expected as "1500,5".
    g.SetCells(5, 3, QStringLiteral("1 500.5 "));
    // A name that contains a number must come through untouched: the point of "№2.1" does not
    // become a comma and the double space stays.
    g.SetCells(15, 4, QStringLiteral("Вент. ствол  №2.1"));
    const QString expected = QStringLiteral(
        "Номер ветви;Нач. узел;Кон. узел;Сопр. km;Длина м;Сеч. м2;Р.рас km;Расход м3/с;Депрес. "
        "мм;Наименование выработки\n"
        "1;1;2;0,0123;120;12,5;;45,67;2,5;Ствол клетевой\n"
        "2;2;3;0,5;1500,5;9;0,25;30,1;13,35;Очистной забой 1-й лавы\n"
        "10;3;1;0,0004;80;20;;75,77;2,3;Вент. ствол  №2.1");
    EXPECT_EQ(GridToWordText(g, defaultPrintedColumns()), expected);
}

TEST(WordTexts, ConsumersAndFansAreTabSeparatedWithTheUsersSeparator) {
    SeparatorScope comma(QLatin1Char(','));
    TAStringGrid consumers;
    fillConsumerGrid(consumers);
    // Taking the sections from 1 on cuts off the heading line and leaves the two consumers.
    EXPECT_EQ(ConsumersTabText(consumers).section(QLatin1Char('\n'), 1),
              QStringLiteral("5\tОЗ\t12,5\t13,1\t104,8\tЛава 1-В\n9\tТЗ\t3\t2,2\t73,3\tЗабой 2-В"));
    TNetworkTables t;
    // "210 .5" has a space before the point and must still come out as "210,5", while the fan's
    // name, which also holds digits, stays as it is.
    t.TablVen.SetRows(2, {"1", "ВЦ-25", "30", "1.5", "-0.1", "0.01", "45.67", "210 .5"});
    const QString fans = FansTabText(t.TablVen);
    const QStringList lines = fans.split(QLatin1Char('\n'));
    // Two heading rows and one fan give two lines, since the heading rows are folded together
    // column by column. Seven tabs then separate eight columns.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].count(QLatin1Char('\t')), 7);
    // A folded heading is the upper cell, a space and the lower cell.
    EXPECT_EQ(lines[0].section(QLatin1Char('\t'), 0, 0),
              t.TablVen.Cells(0, 0) + QLatin1Char(' ') + t.TablVen.Cells(0, 1));
    EXPECT_EQ(lines[1], QStringLiteral("1\tВЦ-25\t30\t1,5\t-0,1\t0,01\t45,67\t210,5"));
}

TEST(WordTexts, GeneralTableWidthsShare750Points) {
    // The ten widths are in the ratio of nine columns of 3 parts to a last column, the name, of 8
    // parts. That makes 35 parts: 750 / 35 = 21.43, so 3 parts are 64.29 and 8 parts are 171.43.
    const QVector<double> w = GeneralTableWidths(defaultPrintedColumns());
    ASSERT_EQ(w.size(), 10);
    double sum = 0;
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(w[i], i == 9 ? 171.43 : 64.29, 0.005) << i;
        sum += w[i];
    }
    // The sum is held tighter than the single widths because it must come from unrounded values:
    // nine times 64.29 plus 171.43 would give 750.04 and fail.
    EXPECT_NEAR(sum, 750, 0.001);
    TColSettings none = defaultPrintedColumns();
    for (auto& c : none)
        c.Printed = false;
    // With no column left there is nothing to share the width among, and the result is an empty
    // list.
    EXPECT_TRUE(GeneralTableWidths(none).isEmpty());
}

// The stored texts are written with the user's separator, as the
// computed numbers beside them; the grid keeps them as stored.
TEST(WordTexts, StabilityTitlesNameTheAnalysedBranch) {
    TAStringGrid g;
    fillSmallBranchGrid(g);
    // Row 3 is branch 2 and row 4 is branch 10. Both values are stored as text with a point, and
    // the titles below must show them with a comma.
    g.SetCells(18, 3, QStringLiteral("1.25"));
    g.SetCells(8, 4, QStringLiteral("0.9"));
    g.SetRow(2); // the current row is another branch
    Utils_SetDecimalSeparator(QLatin1Char(','));
    // The argument 2 is a branch number, not a row: the title finds row 3 although row 2 is
    // current. A critical depression of zero is written as the word "нет" with a space after it.
    EXPECT_EQ(FireStabilityTitle(g, 2, 1.25, 0),
              QStringLiteral("Пожар в ветви 2 Очистной забой 1-й лавы\nТепловая депрессия  1,25"
                             "  Критическая депрессия  нет "));
    // A critical depression that is not zero gets four decimals, so 3.14159 becomes 3,1416.
    EXPECT_EQ(FireStabilityTitle(g, 2, 1.25, 3.14159).section(QLatin1Char('\n'), 1),
              QStringLiteral("Тепловая депрессия  1,25  Критическая депрессия    3,1416"));
    // The two resistances are formatted differently. The stored 0.9 keeps its own digits and
    // changes just its separator, while the computed 0.05 is padded to four decimals.
    EXPECT_EQ(
        DeviceStabilityTitle(g, 10, 0.05),
        QStringLiteral("Анализ устойчивости для ветви 10 Вент. ствол\nСопротивление "
                       "вент.устройства  0,9  Сопротивление нарушенного устройства   0,0500"));
    // This test has no fixture to reset the separator. The checks above are EXPECTs, which do not
    // leave the test, so this line is reached even when they fail.
    Utils_SetDecimalSeparator(QChar());
}

// Two reports are written in one run. Each writes the whole document under the next number, so the
// second file must contain both reports and the first remains a file of its own.
TEST_F(WordTest, ReportsAppendInOrderToTheRunsDocument) {
    Utils_SetDecimalSeparator(QLatin1Char(','));
    TAStringGrid g;
    fillSmallBranchGrid(g);
    ASSERT_TRUE(WordReportGeneralTable(QStringLiteral("Шахта\nВ1\nТаблица\nДанные о выработках"), g,
                                       defaultPrintedColumns()));
    const QString first = WordServer()->LastFile();
    TAStringGrid consumers;
    fillConsumerGrid(consumers);
    ASSERT_TRUE(WordReportConsumers(QStringLiteral("Шахта\nВ1\nПотребители"), consumers));
    const QString second = WordServer()->LastFile();
    EXPECT_NE(first, second);
    // Each written file is handed to the opener once, in the order of writing.
    EXPECT_EQ(opened, QStringList({first, second}));
    EXPECT_TRUE(first.endsWith(QStringLiteral("Отчет 1.docx")));
    EXPECT_TRUE(second.endsWith(QStringLiteral("Отчет 2.docx")));

    const DocInfo d = lastDocument();
    // Flattens the document to one string per block, with a table shown by its number of rows, so
    // that a single comparison covers both content and order.
    QStringList order;
    for (const Block& b : d.Blocks)
        order << (b.IsTable ? QStringLiteral("<table %1>").arg(b.Rows.size()) : b.Text);
    // Each line of a title becomes a paragraph. Table 4 is a heading and three branches, table 3 a
    // heading and two consumers. The second report's title follows the first table directly, and
    // the one empty paragraph stands at the very end.
    EXPECT_EQ(order, QStringList({"Шахта", "В1", "Таблица", "Данные о выработках", "<table 4>",
                                  "Шахта", "В1", "Потребители", "<table 3>", ""}));
    // The page is landscape since the general table set it.
    EXPECT_EQ(d.Orient, QStringLiteral("landscape"));

    const Block& general = d.Blocks[4];
    EXPECT_EQ(general.Style, QStringLiteral("TableGrid"));
    ASSERT_EQ(general.Grid.size(), 10);
    // The 750 pt of 64.29 and 171.43 pt columns, narrowed to the 714.3 pt
    // between the margins of the landscape page by the room each column has
    // beyond its widest word (and less the little that a column too narrow
    // for its widest heading word takes from them).
    EXPECT_NEAR(general.Grid[0], 1251, 5);
    EXPECT_NEAR(general.Grid[9], 3188, 5);
    int generalWidth = 0;
    for (int w : general.Grid)
        generalWidth += w;
    // 714.3 pt times 20 is 14286. The tolerance of 10 leaves room for rounding ten columns to
    // whole units.
    EXPECT_NEAR(generalWidth, 14286, 10);
    EXPECT_EQ(general.Rows[1][3].Text, QStringLiteral("0,0123"));
    EXPECT_EQ(general.Rows[2][9].Text, QStringLiteral("Очистной забой 1-й лавы"));
    for (const CellInfo& c : general.Rows[0]) {
        EXPECT_TRUE(c.Bold);
        EXPECT_EQ(c.Align, QStringLiteral("center"));
    }
    EXPECT_FALSE(general.Rows[1][0].Bold);
    // An empty Align means that the cell carries no alignment of its own, so the text stands at
    // the left.
    EXPECT_EQ(general.Rows[1][0].Align, QString());

    // Index 8 comes after the five blocks of the first report and the three title paragraphs of
    // the second.
    const Block& consumerTable = d.Blocks[8];
    // The layout's widths, widened where a heading word is longer
    // ("Обеспеченность,", "Требуемый", "Расчетный", "Номер").
    const QList<int> layout{900, 900, 1400, 1400, 2000, 2400};
    ASSERT_EQ(consumerTable.Grid.size(), layout.size());
    // The widths are lower bounds because a long heading word may widen a column. The last column
    // has no such word and is checked exactly below.
    for (int c = 0; c < layout.size(); ++c)
        EXPECT_GE(consumerTable.Grid[c], layout[c]) << c;
    EXPECT_EQ(consumerTable.Grid[5], 2400);
    EXPECT_EQ(consumerTable.Rows[1][0].Align, QStringLiteral("right"));
    EXPECT_EQ(consumerTable.Rows[1][5].Align, QString()); // the last column left
    EXPECT_EQ(consumerTable.Rows[0][5].Align, QStringLiteral("center"));

    // Styles are a separate entry of the package. Tables refer to the style by its id,
    // "TableGrid", whatever name Word shows for it, so the id must be present here too.
    const QByteArray styles = ReadZipEntry(readFile(second), QStringLiteral("word/styles.xml"));
    EXPECT_TRUE(QString::fromUtf8(styles).contains(
        QStringLiteral("w:styleId=\"TableGrid\"><w:name w:val=\"Сетка таблицы\"/>")));
    EXPECT_TRUE(QString::fromUtf8(styles).contains(QStringLiteral("<w:insideV w:val=\"single\"")));
}

// Calls AppendWordTable on a bare document, with no server and no file, so what is checked is the
// layout that each spec gives.
TEST_F(WordTest, TableLayoutsOfTheReports) {
    struct Case {
        const char* name;
        TWordTableSpec spec;
        QString text;
        // In twentieths of a point. The fans' widths add up to 9354, which is the 467.7 pt between
        // the margins. The device summary has one spec for five and for seven columns: the grid
        // has as many widths as the text has columns.
        QList<int> grid;
        // Alignments of the first row below the heading, where an empty string means none is set.
        // The pressures' text gives that row fewer cells than the heading, and eight are still
        // expected: a short row is filled up to the table's width.
        QStringList row2Aligns;
        bool boldHeading;
    } cases[] = {
        // The fans' 475 pt narrowed to the 467.7 pt between the margins of
        // the portrait page, each column by the room it has beyond its words.
        {"fans",
         FansSpec(),
         QStringLiteral("a\tb\tc\td\te\tf\tg\th\n1\t2\t3\t4\t5\t6\t7\t8"),
         {888, 1572, 1084, 1182, 1182, 985, 1182, 1279},
         {"right", "", "right", "right", "right", "right", "right", "right"},
         true},
        {"pressures",
         NodePressuresSpec(),
         QStringLiteral("Н\tД\tН\tД\tН\tД\tН\tД\n   1\t  0.00\t   2\t -1.50\t"),
         {900, 1200, 900, 1200, 900, 1200, 900, 1200},
         {"right", "right", "right", "right", "right", "", "right", "right"},
         false},
        {"device summary 5",
         DeviceSummarySpec(),
         QStringLiteral("a\tb\tc\td\te\n1\t2\t3\t4\t5"),
         {3000, 1400, 1700, 1600, 1600},
         {"", "right", "right", "right", "right"},
         true},
        {"device summary 7",
         DeviceSummarySpec(),
         QStringLiteral("a\tb\tc\td\te\tf\tg\n1\t2\t3\t4\t5\t6\t7"),
         {3000, 1400, 1700, 1600, 1600, 1100, 1100},
         {"", "right", "right", "right", "right", "", ""},
         true},
        {"balance",
         AirBalanceSpec(),
         QStringLiteral("a\tb\tc\td\n1\t2\t3\t4"),
         {3000, 1400, 1700, 1600},
         {"", "", "", ""},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDocxDocument doc;
        AppendWordTable(doc, QStringLiteral("Заголовок"), c.text, c.spec);
        const DocInfo d = parseDocument(doc.DocumentXml());
        // The title, the table and the empty paragraph that closes the document.
        ASSERT_EQ(d.Blocks.size(), 3);
        const Block& t = d.Blocks[1];
        EXPECT_EQ(t.Grid, c.grid);
        QStringList aligns;
        for (const CellInfo& cell : t.Rows[1])
            aligns << cell.Align;
        EXPECT_EQ(aligns, c.row2Aligns);
        EXPECT_EQ(t.Rows[0][0].Bold, c.boldHeading);
        EXPECT_EQ(t.Rows[0][0].Align, QStringLiteral("center"));
    }
    // The balance sets 30-point margins and a portrait page.
    TDocxDocument doc;
    // Set beforehand so that the portrait page checked below has to come from the spec and not
    // from the document's default.
    doc.Landscape = true;
    AppendWordTable(doc, QStringLiteral("Баланс"), QStringLiteral("a\tb"), AirBalanceSpec());
    const DocInfo d = parseDocument(doc.DocumentXml());
    // 30 points times 20. The empty Orient below stands for portrait, which is what a page without
    // that attribute is.
    EXPECT_EQ(d.LeftMargin, 600);
    EXPECT_EQ(d.RightMargin, 600);
    EXPECT_EQ(d.Orient, QString());
}

// The report is refused as a whole: one message, and no title paragraph, file or opened document
// left behind.
TEST_F(WordTest, NoPrintedColumnWritesNothing) {
    TAStringGrid g;
    fillSmallBranchGrid(g);
    TColSettings none = defaultPrintedColumns();
    for (auto& c : none)
        c.Printed = false;
    EXPECT_FALSE(WordReportGeneralTable(QStringLiteral("Т"), g, none));
    EXPECT_EQ(messages, QStringList{kNoPrintedColumns});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(WordServer()->Document().IsEmpty());
    EXPECT_TRUE(QDir(ReportRunFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(WordTest, FailedWriteLeavesTheRunsDocumentAsItWas) {
    // A first report that succeeds gives the document, the last file and the list of opened files
    // something to be compared with after the failure.
    ASSERT_TRUE(WordReportNodePressures(QStringLiteral("Давление"), QStringLiteral("a\tb\n1\t2")));
    const int blocks = WordServer()->Document().BlockCount();
    const QString last = WordServer()->LastFile();
    // The run folder became a file: nothing can be written there.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // From here on a path below the run folder leads through an ordinary file, so creating the
    // next report fails on each platform without any change of permissions.
    SetReportRunFolder(blocked);
    TNetworkTables t;
    EXPECT_FALSE(WordReportFans(QStringLiteral("Вентиляторы"), t.TablVen));
    EXPECT_EQ(messages.size(), 1);
    // The title and table of the failed report must not stay in the server's document, or the next
    // report that succeeds would carry them into its file.
    EXPECT_EQ(WordServer()->Document().BlockCount(), blocks);
    EXPECT_EQ(WordServer()->LastFile(), last);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(WordTest, NothingOpensTheDocumentAndTheMessageNamesIt) {
    // An opener that returns false stands for a computer with no program for the file. The report
    // still counts as written and returns true. The user gets one message with the path, in the
    // platform's own separators, to find the file by.
    DocumentOpener = [](const QString&) { return false; };
    ASSERT_TRUE(WordReportNodePressures(QStringLiteral("Давление"), QStringLiteral("a\tb")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(WordServer()->LastFile())));
}

TEST(AirBalance, ClassesSumTheFlowsOfTheirBranches) {
    TGCollFigure doc;
    SchemeFixtureBuilder b(doc);
    // The third argument is the balance class that the type belongs to: 0 here, 4 for the faces.
    const int zero = doc.TipV.AddItem(QStringLiteral("Вне баланса"), 0, 0, 0, 1);
    const int faces = doc.TipV.AddItem(QStringLiteral("Лавы"), 0, 4, 0, 1);
    // The flow is text, as in a data box. Point and comma are both read, the sign is dropped and
    // an empty text adds nothing. Type -1 means no type, and such a branch is counted in class 0.
    struct Br {
        int number, type;
        const char* flow;
    } branches[] = {
        {1, zero, "10.5"}, {2, zero, "-2,5"}, {3, faces, "4.24"}, {4, faces, ""}, {5, -1, "1"}};
    for (const Br& br : branches) {
        TGBranchLine* line = b.AddBranch(br.number, {0, 0}, {10, 0}, 1, 2);
        line->WorkingTypeIndex = br.type;
        line->DataBox.Texts[0] = QString::fromUtf8(br.flow);
    }
    QString error;
    Utils_SetDecimalSeparator(QLatin1Char('.'));
    const std::optional<QString> text = AirBalanceText(doc, false, &error);
    ASSERT_TRUE(text);
    const QStringList lines = text->split(QLatin1Char('\n'));
    // One head, nine classes numbered 0 to 8 and the empty piece after the final line break. Class
    // n therefore stands in line n + 1.
    ASSERT_EQ(lines.size(), 11);
    // The data boxes' flows are in the unit of the calculation, named in
    // the head.
    const uint8_t units = CalcSettings.UnitsFactor;
    for (const auto& [factor, unit] : {std::pair{1, "м3/с"}, std::pair{60, "м3/мин"}}) {
        CalcSettings.UnitsFactor = uint8_t(factor);
        EXPECT_EQ(AirBalanceText(doc, false, &error)->section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("Наименование\tКоличество воздуха по модели, ") +
                      QString::fromUtf8(unit) +
                      QStringLiteral("\tРасчетное количество\t% от общего количества"));
    }
    CalcSettings.UnitsFactor = units;
    // 10.5 + 2.5 + 1 = 14.0, the last being the branch with no type. Sums have one decimal in a
    // field of eight characters, and the two columns after them hold a single space.
    EXPECT_EQ(lines[1], QStringLiteral("В баланс не включается\t    14.0\t \t "));
    // 4.24 and the empty flow give 4.2.
    EXPECT_EQ(lines[5], QStringLiteral("Выемочные участки\t     4.2\t \t "));
    EXPECT_EQ(lines[9], QStringLiteral("Камеры\t     0.0\t \t "));
    EXPECT_EQ(lines[10], QString());
    Utils_SetDecimalSeparator(QLatin1Char(','));
    // With true the text gains a title line above the head. The sums follow the separator in force
    // at the time of the call.
    const std::optional<QString> excel = AirBalanceText(doc, true, &error);
    ASSERT_TRUE(excel);
    EXPECT_TRUE(excel->startsWith(QStringLiteral("Баланс воздуха в шахте\nНаименование\t")));
    EXPECT_TRUE(excel->contains(QStringLiteral("Внешние утечки\t     0,0\t")));
    Utils_SetDecimalSeparator(QChar());

    // Class 9 is one past the last. A single branch of such a type makes the whole text fail, and
    // the error names the branch by its number: index 3 is branch 4.
    doc.TipV.AddItem(QStringLiteral("Ошибка"), 0, 9, 0, 1);
    doc.BranchAt(3)->WorkingTypeIndex = doc.TipV.Count() - 1;
    EXPECT_FALSE(AirBalanceText(doc, false, &error));
    EXPECT_EQ(error, QStringLiteral("Ошибка в индексе баланса для ветви 4"));
}

TEST_F(WordTest, TableHeadingsBreakOnlyBetweenWords) {
    // The reports' own headings, as an office suite lays them out; the
    // general table last, so that the document's page is its landscape one.
    Utils_SetDecimalSeparator(QLatin1Char(','));
    // An empty scheme is enough, because the balance lists its classes even when their sums are
    // zero and this test looks at headings.
    TGCollFigure scheme;
    const std::optional<QString> balance = AirBalanceText(scheme, false, nullptr);
    ASSERT_TRUE(balance);
    ASSERT_TRUE(WordReportAirBalance(QStringLiteral("Шахта\nВ1\nБаланс"), *balance));
    TAStringGrid consumers;
    fillConsumerGrid(consumers);
    ASSERT_TRUE(WordReportConsumers(QStringLiteral("Шахта\nВ1\nПотребители"), consumers));
    TNetworkTables t;
    t.TablVen.SetRows(2, {"1", "ВЦ-25М", "30", "1.5", "-0.1", "0.01", "45.67", "210.5"});
    ASSERT_TRUE(WordReportFans(QStringLiteral("Шахта\nВ1\nВентиляторы"), t.TablVen));
    TAStringGrid g;
    fillSmallBranchGrid(g);
    ASSERT_TRUE(WordReportGeneralTable(QStringLiteral("Шахта\nВ1\nДанные о выработках"), g,
                                       defaultPrintedColumns()));
    QString log;
    const QString pdf = convertToPdf(WordServer()->LastFile(), dir.path(), &log);
    // Without a converter or a word extractor there is nothing to compare, so the test is skipped
    // and not failed.
    if (pdf.isEmpty())
        GTEST_SKIP() << log.toStdString();
    const QStringList words = pdfWords(pdf);
    if (words.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const DocInfo d = lastDocument();
    // Compared as one string so that a failure prints the broken words themselves.
    EXPECT_EQ(wordsBrokenInHeadings(d, words).join(QLatin1Char(' ')).toStdString(), "");
    // When the variable is set, the pages are also saved as pictures to look at. The outcome of
    // this step does not affect the test.
    if (const char* out = std::getenv("VZ_GRAB_DIR")) {
        QProcess::execute(
            QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
             QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("word_tables"))});
    }
}

TEST_F(WordTest, OfficeOpensTheRunsDocument) {
    TAStringGrid g;
    fillSmallBranchGrid(g);
    ASSERT_TRUE(WordReportGeneralTable(QStringLiteral("Шахта\nВ1\nТаблица\nДанные о выработках"), g,
                                       defaultPrintedColumns()));
    TNetworkTables t;
    t.TablVen.SetRows(2, {"1", "ВЦ-25М", "30", "1.5", "-0.1", "0.01", "45.67", "210.5"});
    ASSERT_TRUE(WordReportFans(QStringLiteral("Шахта\nВ1\nВентиляторы"), t.TablVen));
    QString log;
    const QString pdf = convertToPdf(WordServer()->LastFile(), dir.path(), &log);
    // Here a missing converter is a failure, unlike in the heading test: opening the file in an
    // office suite is the very thing being checked.
    ASSERT_FALSE(pdf.isEmpty()) << log.toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // Turning the first page into a picture shows that the PDF can be read, which its size alone
    // does not tell.
    const QString png = firstPagePng(pdf, dir.filePath(QStringLiteral("vz_word_report")));
    EXPECT_FALSE(png.isEmpty());
}
