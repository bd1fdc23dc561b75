// The Excel export: exchange texts, sheet layouts, the written workbooks and
// their opening in an office program.

#include "ExcelReports.h"
#include "OfficeReadback.h"
#include "OfficeTestFixture.h"
#include "ReportFiles.h"
#include "ReportFixtures.h"
#include "WordReports.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportfx;
using namespace docxfx;

namespace {

using ExcelTest = OfficeReportTest;

using S = TXlsxSheet;

// Borders of a cell as "left top right bottom" weights (0, T thin, M medium).
QString borders(const TXlsxSheet& s, int row, int col) {
    // Coordinates start at 1, as in a spreadsheet, so cell F7 is asked for as row 7, column 6.
    const TXlsxSheet::Cell* c = s.CellAt(row, col);
    auto w = [](int v) {
        return v == S::WeightMedium ? QStringLiteral("M")
               : v == S::WeightThin ? QStringLiteral("T")
                                    : QStringLiteral("0");
    };
    // A null pointer means that the sheet keeps no record of that cell. It reads the same as a
    // cell without borders, so an expected "0000" can't tell the two apart.
    if (!c)
        return QStringLiteral("0000");
    // The order of these four terms fixes how every expected string in the tests below is read.
    // "MMT0" is a top left corner: medium left and top, thin right, no bottom.
    return w(c->Left) + w(c->Top) + w(c->Right) + w(c->Bottom);
}

// Builds a report text of title lines, two heading lines and one line per branch. branchText(2, 3)
// gives 2 + 2 + 3 = 7 lines; on the sheet they take rows 5 to 11, so the headings land on rows 7
// and 8 and the branches on rows 9 to 11.
QString branchText(int titles, int branches) {
    QStringList lines;
    for (int i = 0; i < titles; ++i)
        lines << QStringLiteral("Заголовок %1").arg(i + 1);
    // The second heading line has an empty field under the name, so both heading lines have four
    // fields and the units stay under their own columns.
    lines << QStringLiteral("Номер\tНаименование\tQ\tQав") << QStringLiteral("ветви\t\tм3/с\tм3/с");
    for (int i = 0; i < branches; ++i)
        lines << QStringLiteral("%1\tВетвь %1\t1,5\t0,7").arg(i + 1);
    // join() puts breaks only between lines, so the last one is added by hand to end the text with
    // a line break.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

// The sample grid is altered in two cells to set a number against a text. "1 000" must lose its
// grouping space and become 1000, while the name with a full stop in it must come through
// unchanged, although 12.5 beside it becomes 12,5.
TEST(ExcelTexts, BranchTextOverPrintedColumns) {
    TAStringGrid g;
    fillSmallBranchGrid(g);
    g.SetCells(5, 2, QStringLiteral("1 000"));
    g.SetCells(15, 2, QStringLiteral("Ствол №1. Клетевой"));
    int count = 0;
    const QString text = GridToClipboard(g, defaultPrintedColumns(), count);
    // The count handed back is the number of printed columns, ten here, not the 29 columns of the
    // grid.
    EXPECT_EQ(count, 10);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Five grid rows, each ended by a line break, split into six pieces, the last one empty. The
    // assertion stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(lines.size(), 6);
    // Each field is followed by a tab, the last one included. The two tabs in a row after 12,5
    // stand for the empty cell of column 9, which must keep its place or the later values would
    // shift left.
    EXPECT_EQ(lines[2],
              QStringLiteral("1\t1\t2\t0,0123\t1000\t12,5\t\t45,67\t2,5\tСтвол №1. Клетевой\t"));
    EXPECT_EQ(lines[5], QString());
}

// The grid is wider than either table, so the column limits show: the fan text ends after eight
// fields and the consumer text after six. "x" and "y" in the last two columns must appear in
// neither.
TEST(ExcelTexts, FanAndConsumerTextsTakeTheirOwnColumns) {
    TAStringGrid g;
    g.SetColCount(10);
    g.SetRowCount(3);
    g.SetFixedRows(2);
    g.SetRows(0, {"Нач. узел", "Тип", "Сопрот. выраб., km", "мм.вд.ст.", "", "", "", "", "", ""});
    // Each value probes the number test. "3.5" and "1 200" are numbers and become 3,5 and 1200;
    // "ВЦ 25" keeps its space and "a.b" its dot because neither is a number as a whole.
    g.SetRows(2, {"1", "ВЦ 25", "3.5", "a.b", "b", "c", "45.6", "1 200", "x", "y"});
    // Numbers take the decimal comma; texts, headings among them, stay as
    // written.
    EXPECT_EQ(FanGridToClipboard(g).split(QLatin1Char('\n'))[0],
              QStringLiteral("Нач. узел\tТип\tСопрот. выраб., km\tмм.вд.ст.\t\t\t\t\t"));
    EXPECT_EQ(FanGridToClipboard(g).split(QLatin1Char('\n'))[2],
              QStringLiteral("1\tВЦ 25\t3,5\ta.b\tb\tc\t45,6\t1200\t"));
    EXPECT_EQ(ConsumerGridToClipboard(g).split(QLatin1Char('\n'))[2],
              QStringLiteral("1\tВЦ 25\t3,5\ta.b\tb\tc\t"));
}

// Grid row r goes to sheet row r + 5: the two heading rows take 5 and 6, the three branches 7 to
// 9. Sheet columns count printed columns only, so grid column 15 becomes sheet column 10.
TEST(ExcelSheets, BranchTableLayout) {
    TAStringGrid g;
    fillSmallBranchGrid(g);
    g.SetCells(5, 3, QStringLiteral("1 000"));
    g.SetCells(15, 4, QStringLiteral("12"));
    const S s = GeneralTableSheet(g, QStringLiteral("Шахта"), QStringLiteral("В1"),
                                  defaultPrintedColumns());
    EXPECT_EQ(s.Name, QStringLiteral("Основная таблица"));
    EXPECT_EQ(s.TextAt(2, 1), QStringLiteral("Шахта"));
    EXPECT_EQ(s.TextAt(3, 1), QStringLiteral("В1"));
    EXPECT_EQ(s.PrintTitleRows(), QStringLiteral("$5:$6"));
    // Row 10 does hold a border, as the last frame case shows, but no content, so it doesn't count
    // as the last row.
    EXPECT_EQ(s.LastRow(), 9);
    EXPECT_EQ(s.LastCol(), 10);
    // Values and their kinds.
    EXPECT_EQ(s.CellAt(7, 6)->Value, QVariant(12.5));
    // "1 000" in the grid must arrive as the number 1000, with its grouping space gone, or a
    // spreadsheet could not calculate with it.
    EXPECT_EQ(s.CellAt(8, 5)->Value, QVariant(1000.0));
    EXPECT_EQ(s.CellAt(7, 10)->Value, QVariant(QStringLiteral("Ствол клетевой")));
    EXPECT_EQ(s.CellAt(9, 10)->Value, QVariant(QStringLiteral("12"))); // the name stays text
    EXPECT_EQ(s.CellAt(7, 1)->Value, QVariant(1.0));
    // Frame, header rule and data rules.
    struct B {
        int row, col;
        // The string follows the order built by borders(): left, top, right, bottom. The field
        // name suggests another order, so take care when adding a case.
        const char* lrtb;
    } cases[] = {{5, 1, "MMT0"}, {6, 1, "M0TM"},  {7, 1, "MMTT"},  {8, 1, "MTTT"},
                 {9, 1, "MTTM"}, {9, 10, "TTMM"}, {5, 10, "TMM0"}, {10, 1, "0M00"}};
    for (const B& b : cases)
        EXPECT_EQ(borders(s, b.row, b.col), QString::fromLatin1(b.lrtb)) << b.row << "," << b.col;
    EXPECT_TRUE(s.ColumnWidth(10).has_value());
    // The widths follow the printed settings, 4.0 for the name against 1.5 for the number. Only
    // their order is compared, so the test doesn't depend on the conversion to sheet units.
    EXPECT_GT(*s.ColumnWidth(10), *s.ColumnWidth(1));
}

// The fan and consumer tables follow the layout of the branch table, with headings on rows 5 and 6
// and data from row 7, plus a title in row 4, column 2.
TEST(ExcelSheets, FanAndConsumerSheets) {
    TNetworkTables t;
    t.TablVen.SetRows(2, {"1", "ВЦ-25", "30", "", "", "", "45.67", "210.5"});
    const S fans = FansSheet(t.TablVen, QStringLiteral("Ш"), QStringLiteral("В"));
    EXPECT_EQ(fans.Name, QStringLiteral("Вентиляторы"));
    EXPECT_EQ(fans.TextAt(4, 2), QStringLiteral("Характеристика вентиляторов"));
    EXPECT_EQ(fans.LastCol(), 8);
    // With a single data row the header rule is its top edge and the frame its bottom edge, so
    // both are medium, and only the inner left edge is thin.
    EXPECT_EQ(borders(fans, 7, 8), QStringLiteral("TMMM")); // one data row under the header rule
    t.TablConsumers.SetRows(2, {"5", "ОЗ", "12.5", "13", "104", "Лава"});
    const S consumers = ConsumersSheet(t.TablConsumers, QStringLiteral("Ш"), QStringLiteral("В"));
    EXPECT_EQ(consumers.Name, QStringLiteral("Потребители"));
    EXPECT_EQ(consumers.TextAt(4, 2), QStringLiteral("Потребители"));
    EXPECT_EQ(consumers.LastCol(), 6);
    EXPECT_EQ(consumers.PrintTitleRows(), QStringLiteral("$5:$6"));
}

// Runs four text reports through the same frame checks; top, bottom and width give the expected
// frame. The first two cases both pass 7, but the second has one more title line and says so with
// the final 3, which moves the frame from rows 7 to 11 down to 8 to 12.
TEST(ExcelSheets, TextReportFrames) {
    struct Case {
        const char* name;
        S sheet;
        int top, bottom, width;
        const char* titles;
        const char* sheetName;
    } cases[] = {
        {"device failure", BranchStabilitySheet(branchText(2, 3), "Ш", "В", 7), 7, 11, 8, "$7:$8",
         "Устойчивость"},
        {"fire", BranchStabilitySheet(branchText(3, 3), "Ш", "В", 7, 3), 8, 12, 8, "$8:$9",
         "Устойчивость"},
        {"balance",
         AirBalanceSheet(QStringLiteral("Баланс воздуха в шахте\nН\tК\tР\t%\n") +
                             QStringLiteral("класс\t 1.0\t \t \n").repeated(9),
                         "Ш", "В", 9),
         6, 15, 4, "$6:$6", "Баланс"},
        {"pressures",
         NodePressuresSheet(3,
                            QStringLiteral("Н\tД\tН\tД\tН\tД\tН\tД\n   1\t  0.00\t   2\t -1.50\t   "
                                           "3\t -2.00\t   4\t -3.00\n   5\t -4.00\t"),
                            "Ш", "В"),
         5, 7, 8, "$5:$6", "Давление"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sheet names are Cyrillic and need UTF-8 decoding; the title ranges below are plain
        // ASCII, so Latin-1 is enough for them.
        EXPECT_EQ(c.sheet.Name, QString::fromUtf8(c.sheetName));
        EXPECT_EQ(c.sheet.PrintTitleRows(), QString::fromLatin1(c.titles));
        // Medium frame round rows top..bottom, nothing above or below.
        EXPECT_EQ(c.sheet.CellAt(c.top, 1)->Top, S::WeightMedium);
        EXPECT_EQ(c.sheet.CellAt(c.bottom, 1)->Bottom, S::WeightMedium);
        // The corner is checked at the full width even when the last line is short. In the
        // pressures case that line fills two of eight columns, and the frame must still close at
        // column 8.
        EXPECT_EQ(c.sheet.CellAt(c.bottom, c.width)->Right, S::WeightMedium);
        // The cell above may exist just because it shares an edge with the frame, so a missing
        // cell is accepted as well. Its top edge is tested, since its bottom edge is the frame
        // line itself.
        const S::Cell* above = c.sheet.CellAt(c.top - 1, 1);
        EXPECT_TRUE(!above || above->Top == S::WeightNone);
        // The last line of the text lies inside the frame.
        EXPECT_EQ(c.sheet.LastRow(), c.bottom);
        EXPECT_EQ(c.sheet.TextAt(2, 1), QStringLiteral("Ш"));
    }
    // The heavy rule belongs under the last heading row: row 8 after two titles, row 9 after
    // three, and row 6 for the balance, which has a single heading row.
    EXPECT_EQ(cases[0].sheet.CellAt(8, 1)->Bottom, S::WeightMedium); // under the headings
    EXPECT_EQ(cases[1].sheet.CellAt(9, 1)->Bottom, S::WeightMedium);
    EXPECT_EQ(cases[2].sheet.CellAt(6, 1)->Bottom, S::WeightMedium);
    EXPECT_EQ(cases[2].sheet.CellAt(7, 1)->Bottom, S::WeightThin);
    EXPECT_EQ(cases[2].sheet.TextAt(4, 2), QString());
    EXPECT_EQ(cases[3].sheet.TextAt(4, 2), QStringLiteral("Давление в узлах"));
}

// These two summaries take set column widths and row heights, so most sizes are compared exactly.
// The note column is the exception: it has to be wider than 20.
TEST(ExcelSheets, SummariesAreFormattedInsteadOfFitted) {
    const QString fire =
        QStringLiteral("Ветвь\ta\tb\tc\td\te\tПримечание\n") +
        QStringLiteral("Лава 1\t1\t2\t3\t4\t5\tдлинное примечание к строке\n").repeated(3);
    const S f = FireStabilitySummarySheet(fire, 6); // frame rows 4 to 7
    EXPECT_EQ(f.PrintTitleRows(), QStringLiteral("$4:$4"));
    EXPECT_EQ(f.TextAt(4, 1), QStringLiteral("Ветвь"));
    EXPECT_EQ(*f.ColumnWidth(1), 25);
    EXPECT_EQ(*f.ColumnWidth(2), 10);
    EXPECT_GT(*f.ColumnWidth(7), 20);
    EXPECT_EQ(*f.RowHeight(4), 35);
    EXPECT_EQ(*f.RowHeight(5), 13);
    // Alignment depends on both row and column: column 3 is centred in the heading but
    // right-aligned in the data, while the branch and the note on either side are left-aligned.
    EXPECT_EQ(f.CellAt(4, 3)->HAlignment, S::HCenter);
    EXPECT_EQ(f.CellAt(5, 3)->HAlignment, S::HRight);
    EXPECT_EQ(f.CellAt(5, 1)->HAlignment, S::HLeft);
    EXPECT_EQ(f.CellAt(5, 7)->HAlignment, S::HLeft);
    EXPECT_TRUE(f.CellAt(5, 2)->Wrap);
    EXPECT_EQ(f.CellAt(5, 2)->VAlignment, S::VTop);
    EXPECT_EQ(f.CellAt(7, 1)->Bottom, S::WeightMedium);

    // Heading at row 5, three devices to row 7, the note at row 8 outside.
    const QString device = QStringLiteral("Устройство\ta\tb\tc\td\tЛава 1\tЛава 2\n") +
                           QStringLiteral("Дверь\t1\t2\t3\t4\t-5\t-6\n").repeated(2) +
                           QStringLiteral("Примечание\n");
    // The text has one heading, two device lines and a note, which take rows 5, 6 to 7 and 8. The
    // frame must therefore close under row 7, leaving the note below it.
    const S d = DeviceStabilitySummarySheet(device, 7, 7);
    EXPECT_EQ(d.PrintTitleRows(), QStringLiteral("$5:$5"));
    EXPECT_EQ(*d.RowHeight(5), 45);
    EXPECT_EQ(*d.ColumnWidth(1), 25);
    EXPECT_EQ(*d.ColumnWidth(3), 13);
    // The columns from the sixth on hold values per branch and are centred, unlike the plain
    // figures in column 3, which are right-aligned.
    EXPECT_EQ(d.CellAt(6, 6)->HAlignment, S::HCenter);
    EXPECT_EQ(d.CellAt(6, 3)->HAlignment, S::HRight);
    EXPECT_EQ(d.CellAt(7, 1)->Bottom, S::WeightMedium);
    EXPECT_EQ(d.TextAt(8, 1), QStringLiteral("Примечание"));
}

// A cell holding a list or a code goes to the sheet as the text the page
// shows: the reversed branches "37,40" are not the number 37,4, a fan type
// or a name that looks like a number stays as typed. The numbers beside
// them are still numbers.
TEST(ExcelSheets, ListsAndCodesStayTheTextsThePageShows) {
    TNetworkTables t;
    t.TablVen.SetRows(2, {"1", "1500", "30", "-0.5", "", "120", "45.67", "210.5"});
    t.TablConsumers.SetRows(2, {"5", "ОЗ", "12.5", "13", "104", "12.5"});
    TAStringGrid g;
    fillSmallBranchGrid(g);
    g.SetCells(dcType, 2, QStringLiteral("="));
    TColSettings columns = defaultPrintedColumns();
    // The type column is not among the default printed ones. Switched on, it comes after columns
    // 0, 1 and 2, so its code is looked for in sheet column 4.
    columns[dcType].Printed = 1;
    const QString fire = QStringLiteral("Ветвь\ta\tb\tc\td\te\tОпрокидывание\n"
                                        "37 Ствол\t10,00\t100,00\t9,00\t-5,0\t2,50\t37,40\n"
                                        "38 Уклон\t8,00\t50,00\t9,00\t3,0\t1,20\t38\n"
                                        "12 Лава 1-В\t2,50\t150,00\t8,00\t1,0\t0,50\t Устойчиво\n");
    // The deviation " 12/-5" is expected with its leading space, while "0,5000" in the same line
    // must become the number 0.5.
    const QString device = QStringLiteral("Устройство\ta\tb\tc\td\t  18(ОЗ) \n"
                                          "9 Дверь\t12,00\t0,5000\t3,20\t1,5\t 12/-5\n"
                                          "Примечание\n");
    // Two title lines and two heading lines put the data line on row 9. Its fields are padded: "
    // 18" must still be read as the number 18, but the type, name and category keep their spaces.
    const QString stability =
        QStringLiteral("Анализ устойчивости для ветви 9 Дверь\n"
                       "Сопротивление\n"
                       "Номер\tТип\tТребуемый\tНормальный\tАварийный\tОтклонение,%\t"
                       "Наименование\tКатегория\n"
                       "ветви\tветви\tрасход\tрасход\tрасход\t\t\t\n"
                       "  18\tОЗ   \t    2,5\t     2,6\t     1,9\t  -24,0\t1.2   \t  II\n");
    const QString sh = QStringLiteral("Ш"), var = QStringLiteral("В");
    struct Case {
        const char* name;
        TXlsxSheet sheet;
        int row, col;
        QVariant value;
    };
    const Case cases[] = {
        {"fire: a list of two", FireStabilitySummarySheet(fire, 4), 5, 7, QStringLiteral("37,40")},
        {"fire: a list of one", FireStabilitySummarySheet(fire, 4), 6, 7, QStringLiteral("38")},
        {"fire: the branch", FireStabilitySummarySheet(fire, 4), 5, 1, QStringLiteral("37 Ствол")},
        {"fire: a number beside", FireStabilitySummarySheet(fire, 4), 5, 3, 100.0},
        {"fire: the inclination", FireStabilitySummarySheet(fire, 4), 5, 5, -5.0},
        {"device: the deviations", DeviceStabilitySummarySheet(device, 6, 6), 6, 6,
         QStringLiteral(" 12/-5")},
        {"device: a number beside", DeviceStabilitySummarySheet(device, 6, 6), 6, 3, 0.5},
        {"one branch: the type", BranchStabilitySheet(stability, sh, var, 5), 9, 2,
         QStringLiteral("ОЗ   ")},
        {"one branch: the name", BranchStabilitySheet(stability, sh, var, 5), 9, 7,
         QStringLiteral("1.2   ")},
        {"one branch: the category", BranchStabilitySheet(stability, sh, var, 5), 9, 8,
         QStringLiteral("  II")},
        {"one branch: the number", BranchStabilitySheet(stability, sh, var, 5), 9, 1, 18.0},
        {"fans: the type", FansSheet(t.TablVen, sh, var), 7, 2, QStringLiteral("1500")},
        {"fans: the flow", FansSheet(t.TablVen, sh, var), 7, 7, 45.67},
        {"consumers: the type", ConsumersSheet(t.TablConsumers, sh, var), 7, 2,
         QStringLiteral("ОЗ")},
        {"consumers: the name", ConsumersSheet(t.TablConsumers, sh, var), 7, 6,
         QStringLiteral("12.5")},
        {"consumers: the required flow", ConsumersSheet(t.TablConsumers, sh, var), 7, 3, 12.5},
        {"branches: the type code", GeneralTableSheet(g, sh, var, columns), 7, 4,
         QStringLiteral("=")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TXlsxSheet::Cell* cell = c.sheet.CellAt(c.row, c.col);
        // A wrong row or column in a case gives no cell. The assertion ends the test there, before
        // the pointer is used below.
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Value, c.value);
    }
}

// Checks the file itself rather than the sheet object: the path comes from the recorded opener
// call, and the parts of the zip package are then read one by one.
TEST_F(ExcelTest, WorkbookReadsBackFromItsPackage) {
    TAStringGrid g;
    fillSmallBranchGrid(g);
    ASSERT_TRUE(ExcelReportGeneralTable(g, QStringLiteral("Шахта"), QStringLiteral("В1"),
                                        defaultPrintedColumns()));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("Книга 1.xlsx")));
    const QByteArray pkg = readFile(opened[0]);
    const QString book = QString::fromUtf8(ReadZipEntry(pkg, QStringLiteral("xl/workbook.xml")));
    EXPECT_TRUE(book.contains(QStringLiteral("name=\"Основная таблица\"")));
    // Repeated heading rows are stored in the workbook part as a reference to the sheet. The name
    // contains a space, so it has to be in single quotes.
    EXPECT_TRUE(book.contains(QStringLiteral("'Основная таблица'!$5:$6")));
    const QString sheet =
        QString::fromUtf8(ReadZipEntry(pkg, QStringLiteral("xl/worksheets/sheet1.xml")));
    // F7 is row 7, column 6, the cell the layout test expects to hold 12.5. In the file the number
    // has a decimal point, whatever separator the exchange texts use.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"F7\" s=\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>12.5</v>")));
    const QString strings =
        QString::fromUtf8(ReadZipEntry(pkg, QStringLiteral("xl/sharedStrings.xml")));
    EXPECT_TRUE(strings.contains(QStringLiteral("Очистной забой 1-й лавы")));
    const QString styles = QString::fromUtf8(ReadZipEntry(pkg, QStringLiteral("xl/styles.xml")));
    EXPECT_TRUE(styles.contains(QStringLiteral("style=\"medium\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("style=\"thin\"")));
}

TEST_F(ExcelTest, NothingToExportWritesNoWorkbook) {
    TNetworkTables t;
    TColSettings none = defaultPrintedColumns();
    // The loop variable must be a reference; a copy would leave the columns printed and the first
    // case would have something to export.
    for (auto& c : none)
        c.Printed = false;
    struct Case {
        const char* name;
        std::function<bool()> run;
        QString message;
    } cases[] = {
        {"no printed column", [&] { return ExcelReportGeneralTable(t.TablData, "Ш", "В", none); },
         kNoPrintedColumns},
        {"no consumers", [&] { return ExcelReportConsumers(t.TablConsumers, "Ш", "В"); },
         kNoConsumers},
        {"no pressures", [&] { return ExcelReportNodePressures(0, QString(), "Ш", "В"); },
         kNoPressures},
        {"no fire summary", [&] { return ExcelReportFireStabilitySummary(QString(), 0); },
         kStabilityNotComputed},
        {"no device summary", [&] { return ExcelReportDeviceStabilitySummary(QString(), 0, 7); },
         kStabilityNotComputed},
        {"no branch stability", [&] { return ExcelReportBranchStability(QString(), "Ш", "В", 0); },
         kStabilityNotComputed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages gather over the whole test, so they are emptied before each case. The
        // comparison below then demands exactly one message, the right one.
        messages.clear();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(messages, QStringList{c.message});
    }
    // Checked once after all the cases, so a file left by any of them shows up. A run folder that
    // was never created also lists as empty.
    EXPECT_TRUE(written().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

// Makes the export fail by giving it an ordinary file as its run folder, since no workbook can be
// created inside a file.
TEST_F(ExcelTest, FailedExportLeavesNoFileAndSaysSo) {
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SetReportRunFolder(blocked);
    TNetworkTables t;
    EXPECT_FALSE(ExcelReportFans(t.TablVen, QStringLiteral("Ш"), QStringLiteral("В")));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(opened.isEmpty());
    // The blocking file must still be there and empty, which shows that the export didn't write
    // its data into it.
    EXPECT_EQ(QFileInfo(blocked).size(), 0);
}

// Exports each of the eight reports once and has an office program convert them all, which catches
// packages that read back well but that such a program would refuse.
TEST_F(ExcelTest, OfficeOpensEveryWorkbook) {
    TAStringGrid g;
    fillSmallBranchGrid(g);
    TNetworkTables t;
    t.TablVen.SetRows(2, {"1", "ВЦ-25М", "30", "1.5", "-0.1", "0.01", "45.67", "210.5"});
    t.TablConsumers.SetRows(2, {"5", "ОЗ", "12.5", "13.1", "104.8", "Лава 1-В"});
    ASSERT_TRUE(ExcelReportGeneralTable(g, "Шахта Северная", "Вариант 1", defaultPrintedColumns()));
    ASSERT_TRUE(ExcelReportFans(t.TablVen, "Шахта Северная", "Вариант 1"));
    ASSERT_TRUE(ExcelReportConsumers(t.TablConsumers, "Шахта Северная", "Вариант 1"));
    ASSERT_TRUE(ExcelReportBranchStability(branchText(2, 3), "Шахта", "В", 7));
    ASSERT_TRUE(ExcelReportAirBalance(QStringLiteral("Баланс воздуха в шахте\nН\tК\tР\t%\n") +
                                          QStringLiteral("класс\t 1,0\t \t \n").repeated(9),
                                      "Шахта", "В", 9));
    ASSERT_TRUE(ExcelReportNodePressures(
        3, QStringLiteral("Номер узла\tДавление\n   1\t  0.00\t   2\t -1.50\n"), "Шахта", "В"));
    ASSERT_TRUE(ExcelReportFireStabilitySummary(
        QStringLiteral("Ветвь\ta\tb\tc\td\te\tПримечание\nЛава\t1\t2\t3\t4\t5\tнет\n"), 3));
    ASSERT_TRUE(ExcelReportDeviceStabilitySummary(
        QStringLiteral("Устройство\ta\tb\tc\td\tЛава 1\nДверь\t1\t2\t3\t4\t-5\nПримечание\n"), 6,
        6));
    // Each successful export must have called the opener once. These recorded paths are the input
    // of the conversion, so a missing one has to stop the test here.
    ASSERT_EQ(opened.size(), 8);
    QString log;
    const QStringList pdfs = convertToPdf(opened, dir.path(), &log);
    // The converter's log is printed on failure, as the count alone would not tell which workbook
    // was refused or why.
    ASSERT_EQ(pdfs.size(), 8) << log.toStdString();
    for (const QString& pdf : pdfs)
        EXPECT_GT(QFileInfo(pdf).size(), 1000) << pdf.toStdString();
    const QString pdf = dir.filePath(QStringLiteral("Книга 1.pdf"));
    // The first export was the branch table, so its PDF bears the name "Книга 1". Drawing its
    // first page shows that the result can be rendered and is not merely a file of some size.
    EXPECT_FALSE(firstPagePng(pdf, dir.filePath(QStringLiteral("vz_excel_report"))).isEmpty());
}
