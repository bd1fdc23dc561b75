#include "AGridUtils.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "AWorkbookReader.h"
#include "ExampleTablesWorkbook.h"
#include "FrimselWorkbook.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GSchemeFile.h"
#include "GTypes.h"
#include "NetworkTables.h"
#include "SchemeFixtureBuilder.h"
#include "TablesText.h"
#include "WorkbookImport.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

namespace {

const QList<TNodeRow> kThreeNodes = {
    {1, 100, 200, -300, 10, 20, "Да"}, {2, 150, 250, -310, 30, 40}, {3, 180, 260, -320, 50, 60}};
const QList<TBranchRow> kTwoBranches = {{1, 1, 2}, {2, 2, 3}};

// Fresh grids of the data window and what an import gives.
struct TImport {
    TNetworkTables Tables;
    int32_t Kind = 0;
    TImportArrays Arrays;
    QStringList Messages;
    QString Detail;
    int Result = 0;

    int Run(const QString& file, bool whole = true, const TGCollFigure* scheme = nullptr) {
        Result = ImportSchemeWorkbook(
            file, whole, Tables.TablData, Tables.TablDavl, Tables.TablVen, Kind, Arrays, scheme,
            [this](const QString& m) { Messages << m; }, &Detail);
        return Result;
    }
    QString Data(int col, int row) const { return Tables.TablData.Cells(col, row); }
    QString Node(int col, int row) const { return Tables.TablDavl.Cells(col, row); }
    QString Fan(int col, int row) const { return Tables.TablVen.Cells(col, row); }
};

class WorkbookImportTest : public testing::Test {
protected:
    void SetUp() override { Utils_SetDecimalSeparator(QLatin1Char('.')); }
    void TearDown() override { Utils_SetDecimalSeparator(QChar()); }

    QString write(const QList<TFixtureSheet>& sheets, const QString& name = "n.xlsx") {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(WriteXlsxFixture(path, sheets));
        return path;
    }
    QTemporaryDir m_dir;
};

const QString kFrimselMessage = QStringLiteral(
    " Отсутствует столбец X граф. Имеется новая версия программы Frimsel, поддерживающая "
    "экспорт экранных координат.");

} // namespace

TEST_F(WorkbookImportTest, ScreenCoordinatesGiveKind2AndScaledHiddenCells) {
    TImport im;
    ASSERT_EQ(im.Run(write({nodeSheet(kThreeNodes), branchSheet(kTwoBranches)})), 6);
    EXPECT_TRUE(im.Messages.isEmpty());
    EXPECT_EQ(im.Kind, 2);
    // Row 2 is the first data row.
    EXPECT_EQ(im.Node(ncNumber, 2), "1");
    EXPECT_EQ(im.Node(ncX, 2), "100.00");
    EXPECT_EQ(im.Node(ncY, 2), "200.00");
    EXPECT_EQ(im.Node(ncZ, 2), "-300.00");
    EXPECT_EQ(im.Node(kNodeScreenXCol, 2), "50.00");
    EXPECT_EQ(im.Node(kNodeScreenYCol, 2), "-100.00");
    EXPECT_EQ(im.Node(ncPressure, 2), "1"); // the surface node
    EXPECT_EQ(im.Node(ncPressure, 3), "0");
    EXPECT_EQ(im.Tables.TablDavl.RowCount(), 5);
    ASSERT_EQ(im.Arrays.Nodes.size(), 3);
    const TImportedNode& n = im.Arrays.Nodes[0];
    EXPECT_EQ(n.Key, 1);
    EXPECT_EQ(n.X, 50);
    EXPECT_EQ(n.Y, -100);
    EXPECT_EQ(n.Z, -300);
    EXPECT_EQ(n.Extra, 1);
    // Two branches and the spare record; ten polyline records.
    ASSERT_EQ(im.Arrays.Branches.size(), 3);
    EXPECT_EQ(im.Arrays.Branches[1].Number, 2);
    EXPECT_EQ(im.Arrays.Branches[1].StartKey, 2);
    EXPECT_EQ(im.Arrays.Branches[1].EndKey, 3);
    EXPECT_EQ(im.Arrays.Branches[1].Name, "Штрек");
    EXPECT_EQ(im.Arrays.Polylines.size(), 10);
    EXPECT_EQ(im.Data(dcNumber, 3), "2");
    EXPECT_EQ(im.Data(dcResistance, 3), "0.01000");
    EXPECT_EQ(im.Data(dcLength, 3), "100.00");
    EXPECT_EQ(im.Data(dcSection, 3), "10.00");
    EXPECT_EQ(im.Data(dcSeam, 3), "Пласт k5");
    EXPECT_EQ(im.Data(dcWorkingKind, 3), "Откаточный штрек");
    for (int col : {int(dcGasFlow), int(dcGasPercent), int(dcFireSpreadTime), int(dcType)})
        EXPECT_TRUE(im.Data(col, 3).isEmpty()) << col;
}

TEST_F(WorkbookImportTest, WithoutScreenColumnsKind1NamesFrimselAndNegatesX) {
    QStringList headings = kNodeHeadings;
    headings[4] = headings[5] = QString();
    TImport im;
    ASSERT_GE(im.Run(write({nodeSheet(kThreeNodes, headings), branchSheet(kTwoBranches)})), 0);
    EXPECT_EQ(im.Messages, QStringList({QStringLiteral("Лист \"Узлы\":") + kFrimselMessage +
                                        QStringLiteral("\nЛист \"Узлы\": Отсутствует столбец Y "
                                                       "граф.")}));
    EXPECT_EQ(im.Kind, 1);
    EXPECT_TRUE(im.Node(kNodeScreenXCol, 2).isEmpty());
    EXPECT_EQ(im.Arrays.Nodes[1].X, -150);
    EXPECT_EQ(im.Arrays.Nodes[1].Y, 250);
}

TEST_F(WorkbookImportTest, NodesAtOnePointAreMovedApartInRowOrder) {
    struct Case {
        const char* name;
        bool screen;
        int col;
        QStringList expected;
    };
    const Case cases[] = {
        {"screen", true, kNodeScreenXCol, {"50.00", "51.00", "52.00", "60.00"}},
        {"real", false, ncX, {"7.00", "8.00", "9.00", "7.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList headings = kNodeHeadings;
        if (!c.screen)
            headings[4] = headings[5] = QString();
        // The fourth node lies elsewhere (screen) or at another Y (real).
        const QList<TNodeRow> rows = {
            {1, 7, 5, 0, 10, 20}, {2, 7, 5, 0, 10, 20}, {3, 7, 5, 0, 10, 20}, {4, 7, 9, 0, 12, 20}};
        TImport im;
        ASSERT_GE(im.Run(write({nodeSheet(rows, headings), branchSheet(kTwoBranches)})), 0);
        QStringList got;
        for (int r = 2; r < 6; ++r)
            got << im.Node(c.col, r);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(WorkbookImportTest, BranchCellsFansAndRegulators) {
    struct Case {
        const char* name;
        TBranchRow row;
        QString type, resistance, regulator, depression;
        QStringList fanRow; // number, name, A, C; empty: no fan
    };
    const Case cases[] = {
        {"fan",
         {7, 1, 2, "Ствол", 50, 90, 20, 0.2, 0.5, 120},
         "В",
         "",
         "0.30",
         "120.00",
         {"7", "Ствол", "-0.50000", "120.0"}},
        {"regulator",
         {8, 1, 2, "Сбойка", 50, 0, 8, 0.01, 0.02, 0},
         "",
         "0.01000",
         "0.01",
         "0.00",
         {}},
        {"equal resistances",
         {9, 1, 2, "Штрек", 50, 0, 8, 0.01, 0.01, 0},
         "",
         "0.01000",
         "",
         "0.00",
         {}},
        {"depression that rounds to 0.0",
         {10, 1, 2, "Штрек", 50, 0, 8, 0.01, 0.01, 0.04},
         "",
         "0.01000",
         "",
         "0.04",
         {}},
        // A regulator takes the digits of the resistances it comes from.
        {"regulator of three decimals",
         {11, 1, 2, "Сбойка", 50, 0, 8, 0.01, 0.035, 0},
         "",
         "0.01000",
         "0.025",
         "0.00",
         {}},
        {"another regulator of three decimals",
         {12, 1, 2, "Сбойка", 50, 0, 8, 0.02, 0.051, 0},
         "",
         "0.02000",
         "0.031",
         "0.00",
         {}},
        {"fan of more digits",
         {13, 1, 2, "Ствол", 50, 90, 20, 0.2, 0.512345, 120.25},
         "В",
         "",
         "0.312345",
         "120.25",
         {"13", "Ствол", "-0.512345", "120.25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TImport im;
        ASSERT_GE(im.Run(write({nodeSheet(kThreeNodes), branchSheet({c.row})})), 0);
        EXPECT_EQ(im.Data(dcType, 2), c.type);
        EXPECT_EQ(im.Data(dcResistance, 2), c.resistance);
        EXPECT_EQ(im.Data(dcSetRegulator, 2), c.regulator);
        EXPECT_EQ(im.Data(dcDepression, 2), c.depression);
        if (c.fanRow.isEmpty()) {
            EXPECT_EQ(im.Tables.TablVen.RowCount(), 4);
            EXPECT_TRUE(im.Fan(vcNumber, 2).isEmpty());
        } else {
            EXPECT_EQ(im.Tables.TablVen.RowCount(), 3);
            EXPECT_EQ(QStringList({im.Fan(vcNumber, 2), im.Fan(vcFanType, 2), im.Fan(vcA, 2),
                                   im.Fan(vcC, 2)}),
                      c.fanRow);
            EXPECT_TRUE(im.Fan(vcB, 2).isEmpty());
        }
    }
}

// A number is kept to the digits the workbook gives, and never shown with
// fewer decimals than its column's usual form.
TEST_F(WorkbookImportTest, NumbersKeepTheDigitsTheWorkbookGives) {
    enum TGrid { gNodes, gData };
    struct TCase {
        const char* name;
        bool nodes; // the cell is on "Узлы", else on "Ветви"
        int col;
        double value;
        TGrid grid;
        int gridCol;
        const char* kept;
    };
    const TCase cases[] = {
        {"node X", true, 2, 100.125, gNodes, ncX, "100.125"},
        {"node Y", true, 3, 200.0625, gNodes, ncY, "200.0625"},
        {"node Z", true, 4, -300.5, gNodes, ncZ, "-300.50"},
        // Surveyed coordinates carry more significant digits than a general
        // number text keeps.
        {"surveyed X", true, 2, 5712345.6789, gNodes, ncX, "5712345.6789"},
        {"surveyed Y", true, 3, 13512345.678, gNodes, ncY, "13512345.678"},
        {"surveyed Z", true, 4, -1234.56789, gNodes, ncZ, "-1234.56789"},
        {"screen X far off", true, 5, 1234567.891, gNodes, kNodeScreenXCol, "6172839.455"},
        {"screen X", true, 5, 10.123, gNodes, kNodeScreenXCol, "50.615"},
        {"screen Y", true, 6, 20.07, gNodes, kNodeScreenYCol, "-100.35"},
        {"length", false, 5, 50.125, gData, dcLength, "50.125"},
        {"inclination", false, 6, 12.345, gData, dcInclination, "12.345"},
        {"section", false, 7, 8.375, gData, dcSection, "8.375"},
        {"resistance", false, 8, 0.0123456, gData, dcResistance, "0.0123456"},
        {"additional depression", false, 10, 0.045, gData, dcDepression, "0.045"},
        {"height", false, 11, 123.456, gData, dcHeight, "123.456"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TFixtureSheet> book = {nodeSheet(kThreeNodes), branchSheet(kTwoBranches)};
        book[c.nodes ? 0 : 1].Put(5, c.col, c.value);
        TImport im;
        ASSERT_GE(im.Run(write(book)), 0) << im.Detail.toStdString();
        EXPECT_EQ(c.grid == gNodes ? im.Node(c.gridCol, 2) : im.Data(c.gridCol, 2),
                  QString::fromUtf8(c.kept));
    }
    // Nodes set apart keep their digits too.
    QStringList real = kNodeHeadings;
    real[4] = real[5] = QString();
    TImport im;
    ASSERT_GE(im.Run(write({nodeSheet({{1, 7.125, 5, 0, 0, 0}, {2, 7.125, 5, 0, 0, 0}}, real),
                            branchSheet({{1, 1, 2}})})),
              0);
    EXPECT_EQ(im.Node(ncX, 3), "8.125");
    // So do surveyed ones, with the user's separator.
    Utils_SetDecimalSeparator(QLatin1Char(','));
    TImport far;
    ASSERT_GE(far.Run(write({nodeSheet({{1, 5712345.6789, 13512345.678, 0, 0, 0},
                                        {2, 5712345.6789, 13512345.678, 0, 0, 0}},
                                       real),
                             branchSheet({{1, 1, 2}})},
                            "far.xlsx")),
              0);
    EXPECT_EQ(far.Node(ncX, 2), "5712345,6789");
    EXPECT_EQ(far.Node(ncY, 2), "13512345,678");
    EXPECT_EQ(far.Node(ncX, 3), "5712346,6789");
}

// A node the drawing cannot hold is named with its cell, whatever the cell
// holds, and nothing is imported (two nodes at one such place would be set
// apart beyond the integers); the farthest place allowed imports, its nodes
// set apart as anywhere.
TEST_F(WorkbookImportTest, ANodeTheDrawingCannotHoldIsNamed) {
    QStringList real = kNodeHeadings;
    real[4] = real[5] = QString();
    struct TCase {
        bool screen;
        int col; // of the sheet
        const char* letter;
        const char* field;
        const char* allowed;
    };
    const TCase cases[] = {
        {false, 2, "B", "Х м", "от -100000000 до 100000000"},
        {false, 3, "C", "Y м", "от -100000000 до 100000000"},
        {true, 5, "E", "X граф.", "от -20000000 до 20000000"},
        {true, 6, "F", "Y граф.", "от -20000000 до 20000000"},
    };
    // Two nodes at each place.
    const double places[] = {2147483647.0, 2147483647.0, -1e17, -1e17};
    const char* shown[] = {"2147483647", "2147483647", "-1E17", "-1E17"};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.field);
        QList<TNodeRow> nodes;
        QStringList named;
        for (int i = 0; i < 4; ++i) {
            TNodeRow n{double(i + 1), 0, 0, 0, 0, 0};
            double* cells[] = {&n.X, &n.Y, nullptr, &n.SX, &n.SY};
            *cells[c.col - 2] = places[i];
            nodes << n;
            named << QStringLiteral("Лист \"Узлы\", строка %1, столбец %2. Поле \"%3\": значение "
                                    "%4 недопустимо. Введите число %5.")
                         .arg(5 + i)
                         .arg(QString::fromUtf8(c.letter), QString::fromUtf8(c.field),
                              QString::fromUtf8(shown[i]), QString::fromUtf8(c.allowed));
        }
        TImport im;
        EXPECT_EQ(im.Run(write({nodeSheet(nodes, c.screen ? kNodeHeadings : real),
                                branchSheet(kTwoBranches)})),
                  kImportOtherError);
        EXPECT_EQ(im.Detail.toStdString(), named.join(QLatin1Char('\n')).toStdString());
        EXPECT_TRUE(im.Arrays.Nodes.isEmpty());
    }
    TImport edge;
    ASSERT_GE(edge.Run(write({nodeSheet({{1, 1e8, -1e8, 0, 0, 0}, {2, 1e8, -1e8, 0, 0, 0}}, real),
                              branchSheet({{1, 1, 2}})})),
              0)
        << edge.Detail.toStdString();
    EXPECT_EQ(edge.Node(ncX, 3), "100000001.00");
    ASSERT_EQ(edge.Arrays.Nodes.size(), 2);
    EXPECT_EQ(edge.Arrays.Nodes[1].X, -100000001);
    EXPECT_EQ(edge.Arrays.Nodes[1].Y, -100000000);
}

TEST_F(WorkbookImportTest, NumbersTakeTheUsersDecimalSeparator) {
    Utils_SetDecimalSeparator(QLatin1Char(','));
    TImport im;
    ASSERT_GE(im.Run(write({nodeSheet(kThreeNodes),
                            branchSheet({{7, 1, 2, "Ствол", 50.5, 90, 20, 0.2, 0.5, 120}})})),
              0);
    EXPECT_EQ(im.Node(kNodeScreenXCol, 2), "50,00");
    EXPECT_EQ(im.Data(dcLength, 2), "50,50");
    EXPECT_EQ(im.Fan(vcA, 2), "-0,50000");
    EXPECT_EQ(im.Fan(vcC, 2), "120,0");
    EXPECT_EQ(im.Arrays.Nodes[0].X, 50);
}

TEST_F(WorkbookImportTest, MissingColumnsAreReportedInOrder) {
    QStringList nodes = kNodeHeadings;
    nodes[0] = "узел "; // lower case: not recognised
    nodes[2] = "У м";   // Cyrillic У instead of Latin Y
    QStringList branches = kBranchHeadings;
    for (int i : {4, 6, 7, 8, 9})
        branches[i] = QString();
    TImport im;
    // The node number is read on the first row: the import fails there, after
    // the node messages and before the branch ones.
    EXPECT_EQ(im.Run(write({nodeSheet(kThreeNodes, nodes), branchSheet(kTwoBranches, branches)})),
              kImportOtherError);
    // A refused import tells everything in its one failure: no notes besides.
    EXPECT_TRUE(im.Messages.isEmpty());
    EXPECT_EQ(im.Detail, "В листе \"Узлы\" нет столбца \"Узел \".\nВ листе \"Узлы\" нет "
                         "столбца \"Y м\".");

    TImport im2;
    ASSERT_GE(im2.Run(write({nodeSheet(kThreeNodes), branchSheet(kTwoBranches, branches)})), 0);
    // One message, each column with its sheet.
    EXPECT_EQ(im2.Messages, QStringList({"Лист \"Ветви\": Отсутствует столбец Длина м\n"
                                         "Лист \"Ветви\": Отсутствует столбец Сечение м2\n"
                                         "Лист \"Ветви\": Отсутствует столбец R km\n"
                                         "Лист \"Ветви\": Отсутствует столбец R сумм. km\n"
                                         "Лист \"Ветви\": Отсутствует столбец Доп. депр. даПа"}));
    EXPECT_TRUE(im2.Data(dcLength, 2).isEmpty());
    EXPECT_TRUE(im2.Data(dcSetRegulator, 2).isEmpty());
}

// A cell the network is built or solved with is a number of its range, or
// the import stops and its message names the sheet, row, column and what the
// cell holds; the box the user sees carries it.
TEST_F(WorkbookImportTest, ACellTheNetworkNeedsIsANumberOfItsRangeOrNamed) {
    using TValue = std::variant<double, QString, bool>;
    struct TCase {
        bool nodes; // the cell is on "Узлы", else on "Ветви"
        int row, col;
        TValue value; // an empty text: the cell is left empty
        const char* named;
    };
    const TCase cases[] = {
        {false, 6, 5, QStringLiteral("12,5 м"),
         "Лист \"Ветви\", строка 6, столбец E. Поле \"Длина м\": \"12,5 м\" не является числом. "
         "Введите число."},
        {false, 5, 7, -3.0,
         "Лист \"Ветви\", строка 5, столбец G. Поле \"Сечение м2\": значение -3 недопустимо. "
         "Введите число от 0 до 1000."},
        {false, 6, 8, -0.5,
         "Лист \"Ветви\", строка 6, столбец H. Поле \"R km\": значение -0.5 недопустимо. "
         "Введите число от 0 до 1000000."},
        // What typing refuses in the column's cell is refused here as well.
        {false, 6, 5, 150000.0,
         "Лист \"Ветви\", строка 6, столбец E. Поле \"Длина м\": значение 150000 недопустимо. "
         "Введите число от 0 до 100000."},
        {false, 5, 8, 2000000.0,
         "Лист \"Ветви\", строка 5, столбец H. Поле \"R km\": значение 2000000 недопустимо. "
         "Введите число от 0 до 1000000."},
        {false, 5, 9, 2000000.0,
         "Лист \"Ветви\", строка 5, столбец I. Поле \"R сумм. km\": значение 2000000 "
         "недопустимо. Введите число от 0 до 1000000."},
        {false, 6, 11, -2.5,
         "Лист \"Ветви\", строка 6, столбец K. Поле \"Высота м\": значение -2.5 недопустимо. "
         "Введите число от 0 до 1000."},
        {true, 6, 4, 150000.0,
         "Лист \"Узлы\", строка 6, столбец D. Поле \"Z м\": значение 150000 недопустимо. "
         "Введите число от -100000 до 100000."},
        {false, 6, 2, QString(),
         "Лист \"Ветви\", строка 6, столбец B. Поле \"Нач. узел\" не заполнено. Введите "
         "число."},
        {false, 6, 3, 2.5,
         "Лист \"Ветви\", строка 6, столбец C. Поле \"Кон. узел\": \"2.5\" не является целым "
         "числом. Введите целое число."},
        {false, 5, 1, QStringLiteral("1а"),
         "Лист \"Ветви\", строка 5, столбец A. Поле \"Ветвь\": \"1а\" не является числом. "
         "Введите число."},
        {false, 5, 6, 120.0,
         "Лист \"Ветви\", строка 5, столбец F. Поле \"Угол град\": значение 120 недопустимо. "
         "Введите число от -90 до 90."},
        {true, 6, 4, QString(),
         "Лист \"Узлы\", строка 6, столбец D. Поле \"Z м\" не заполнено. Введите число."},
        {true, 5, 2, QStringLiteral("нет"),
         "Лист \"Узлы\", строка 5, столбец B. Поле \"Х м\": \"нет\" не является числом. "
         "Введите число."},
        {true, 7, 6, QString(),
         "Лист \"Узлы\", строка 7, столбец F. Поле \"Y граф.\" не заполнено. Введите число."},
        // A node row without its number, though it has its coordinates.
        {true, 7, 1, QString(),
         "Лист \"Узлы\", строка 7, столбец A. Поле \"Узел\" не заполнено. Введите число."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.named);
        QList<TFixtureSheet> book = {nodeSheet(kThreeNodes), branchSheet(kTwoBranches)};
        book[c.nodes ? 0 : 1].Put(c.row, c.col, c.value);
        TImport im;
        EXPECT_EQ(im.Run(write(book)), kImportOtherError);
        EXPECT_EQ(im.Detail, QString::fromUtf8(c.named));
        EXPECT_EQ(SchemeImportFailureMessage(im.Result, "F", im.Detail),
                  QStringLiteral("Произошла ошибка при импорте данных из \"F\":\n") +
                      QString::fromUtf8(c.named));
    }

    // Every refused cell is named, nodes first; past ten, how many more.
    QList<TFixtureSheet> book = {nodeSheet(kThreeNodes), branchSheet(kTwoBranches)};
    book[0].Put(5, 4, QString());
    QList<TBranchRow> twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << TBranchRow{double(i), 1, 2};
    book[1] = branchSheet(twelve);
    for (int r = 5; r <= 16; ++r)
        book[1].Put(r, 8, QStringLiteral("нет"));
    TImport im;
    EXPECT_EQ(im.Run(write(book)), kImportOtherError);
    const QStringList lines = im.Detail.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], "Лист \"Узлы\", строка 5, столбец D. Поле \"Z м\" не заполнено. "
                        "Введите число.");
    EXPECT_EQ(lines[9], "Лист \"Ветви\", строка 13, столбец H. Поле \"R km\": \"нет\" не "
                        "является числом. Введите число.");
    EXPECT_EQ(lines[10], "И еще ячеек с ошибками: 3.");
}

// An empty cell is taken where it means something plain: no inclination or
// height given (the cell stays empty, as without the column), no additional
// depression (no fan), no total resistance (no regulator); a row with
// nothing in it is an empty row. A fan's total resistance is its curve, so
// a fan needs it.
TEST_F(WorkbookImportTest, AnEmptyCellIsTakenOnlyWhereItMeansSomething) {
    TFixtureSheet sheet = branchSheet({{1, 1, 2, "Штрек", 50, 3, 8, 0.01, 0.02, 0},
                                       {0, 0, 0},
                                       {3, 2, 3, "Ствол", 50, 90, 20, 0.2, 0.5, 120}});
    for (int col : {6, 9, 10, 11})
        sheet.Put(5, col, QString());
    TImport im;
    ASSERT_GE(im.Run(write({nodeSheet(kThreeNodes), sheet})), 0) << im.Detail.toStdString();
    for (int col :
         {int(dcInclination), int(dcHeight), int(dcDepression), int(dcType), int(dcSetRegulator)})
        EXPECT_TRUE(im.Data(col, 2).isEmpty()) << col;
    EXPECT_EQ(im.Data(dcResistance, 2), "0.01000");
    EXPECT_EQ(im.Tables.TablData.Rows(3), QStringList(im.Tables.TablData.ColCount(), QString()));
    EXPECT_EQ(im.Data(dcType, 4), "В");
    EXPECT_EQ(im.Fan(vcNumber, 2), "3");

    sheet.Put(7, 9, QString());
    TImport fan;
    EXPECT_EQ(fan.Run(write({nodeSheet(kThreeNodes), sheet}, "fan.xlsx")), kImportOtherError);
    EXPECT_EQ(fan.Detail, "Лист \"Ветви\", строка 7, столбец I. Поле \"R сумм. km\" не "
                          "заполнено. Введите число.");
}

// A column without which no node can be read is named when it is missing,
// whatever the nodes are, and nothing is imported.
TEST_F(WorkbookImportTest, ANeededColumnMissingIsNamed) {
    struct TCase {
        int col; // of kNodeHeadings, 1-based
        bool surface;
        const char* named;
    };
    const TCase cases[] = {
        {8, false, "В листе \"Узлы\" нет столбца \"Выход\"."},
        {8, true, "В листе \"Узлы\" нет столбца \"Выход\"."},
        {7, false, "В листе \"Узлы\" нет столбца \"Поверхностный\"."},
        {4, false, "В листе \"Узлы\" нет столбца \"Z м\"."},
        {6, false, "В листе \"Узлы\" нет столбца \"Y граф.\"."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.named);
        QStringList headings = kNodeHeadings;
        headings[c.col - 1] = QString();
        QList<TNodeRow> nodes = kThreeNodes;
        for (TNodeRow& n : nodes)
            n.Surface = c.surface ? "Да" : "Нет";
        TFixtureSheet sheet = nodeSheet(nodes, headings);
        sheet.Cells.removeIf([&](const TFixtureCell& x) { return x.Col == c.col; });
        TImport im;
        EXPECT_EQ(im.Run(write({sheet, branchSheet(kTwoBranches)})), kImportOtherError);
        EXPECT_EQ(im.Detail, QString::fromUtf8(c.named));
    }
    // Two at once are named together.
    QStringList headings = kNodeHeadings;
    headings[0] = headings[7] = QString();
    TImport im;
    EXPECT_EQ(im.Run(write({nodeSheet(kThreeNodes, headings), branchSheet(kTwoBranches)})),
              kImportOtherError);
    EXPECT_EQ(im.Detail, "В листе \"Узлы\" нет столбца \"Узел \".\nВ листе \"Узлы\" нет "
                         "столбца \"Выход\".");
}

TEST_F(WorkbookImportTest, BranchHeadingMustMatchExactly) {
    for (const char* heading : {"ветвь ", "Ветвь", "ВЕТВЬ "}) {
        SCOPED_TRACE(heading);
        QStringList branches = kBranchHeadings;
        branches[0] = QString::fromUtf8(heading);
        TImport im;
        EXPECT_EQ(im.Run(write({nodeSheet(kThreeNodes), branchSheet(kTwoBranches, branches)})),
                  kImportOtherError);
        EXPECT_EQ(im.Detail, "В листе \"Ветви\" нет столбца \"Ветвь \".");
    }
}

TEST_F(WorkbookImportTest, RowsUpToTheLastUsedRowAndNoneWithoutData) {
    // Rows 1 to 3 are empty, so the used range has fewer rows than the last
    // row's number; every row down to the last is read.
    TImport im;
    const QList<TBranchRow> eight = {{1, 1, 2}, {2, 2, 3}, {3, 1, 3}, {4, 3, 1}};
    EXPECT_EQ(im.Run(write({nodeSheet(kThreeNodes), branchSheet(eight)})), 8);
    EXPECT_EQ(im.Data(dcNumber, 5), "4");
    EXPECT_EQ(im.Tables.TablData.RowCount(), 6);

    // Headings only: nothing imported, nothing fails.
    TImport empty;
    EXPECT_EQ(empty.Run(write({nodeSheet({}), branchSheet({})})), 4);
    EXPECT_EQ(empty.Arrays.Branches.size(), 1); // the spare record only
    EXPECT_TRUE(empty.Arrays.Nodes.isEmpty());
    EXPECT_TRUE(empty.Data(dcNumber, 2).isEmpty());
    EXPECT_EQ(empty.Tables.TablData.RowCount(), 3);
}

TEST_F(WorkbookImportTest, AddModeSkipsKnownNumbersAndAppendsFans) {
    TGCollFigure scheme;
    SchemeFixtureBuilder b(scheme);
    b.AddBranch(1, {0, 0}, {100, 0}, 1, 2);
    b.AddBranch(-2, {100, 0}, {200, 0}, 2, 3);
    ASSERT_EQ(scheme.Nodes.Count(), 3);

    TImport im;
    TNetworkTables& t = im.Tables;
    // What the grids hold already: two branch rows, one fan, three nodes.
    t.TablData.SetRowCount(4);
    t.TablData.SetCells(dcNumber, 2, "1");
    t.TablData.SetCells(dcNumber, 3, "-2");
    t.TablVen.SetRowCount(4); // a fan and an empty row after it
    t.TablVen.SetCells(vcNumber, 2, "1");
    t.TablVen.SetCells(vcA, 2, "-1.00000");
    t.TablDavl.SetRowCount(5);
    for (int r = 2; r < 5; ++r)
        t.TablDavl.SetCells(ncNumber, r, QString::number(r - 1));

    const QList<TNodeRow> nodes = {{2, 0, 0, 0, 1, 1}, {4, 10, 10, 0, 2, 2}};
    const QList<TBranchRow> rows = {{1, 1, 2},
                                    {2, 2, 3}, // its negative is in the scheme
                                    {0, 0, 0}, // an empty sheet row
                                    {5, 3, 4, "Ствол", 10, 0, 10, 0.1, 0.3, 200}};
    ASSERT_GE(im.Run(write({nodeSheet(nodes), branchSheet(rows)}), false, &scheme), 0);
    // Node 2 is known; node 4 goes after the three rows.
    EXPECT_EQ(t.TablDavl.RowCount(), 6);
    EXPECT_EQ(im.Node(ncNumber, 5), "4");
    // Rows for the empty sheet row and branch 5, after the two rows.
    EXPECT_EQ(t.TablData.RowCount(), 6);
    EXPECT_TRUE(im.Data(dcNumber, 4).isEmpty());
    EXPECT_EQ(im.Data(dcNumber, 5), "5");
    // The fan already there stays; the new one follows it.
    EXPECT_EQ(im.Fan(vcA, 2), "-1.00000");
    EXPECT_EQ(im.Fan(vcNumber, 3), "5");
    EXPECT_EQ(im.Fan(vcA, 3), "-0.30000");
    EXPECT_EQ(t.TablVen.RowCount(), 4);
    // The scheme's nodes first, then the imported one.
    ASSERT_EQ(im.Arrays.Nodes.size(), 4);
    EXPECT_EQ(im.Arrays.Nodes[0].Key, scheme.Nodes.Items[0].Number);
    EXPECT_EQ(im.Arrays.Nodes[3].Key, 4);
    EXPECT_EQ(im.Arrays.Nodes[3].X, 10);
    ASSERT_EQ(im.Arrays.Branches.size(), 2);
    EXPECT_EQ(im.Arrays.Branches[0].Number, 5);
    // The rows of the branches the scheme has are not added, and said so.
    EXPECT_EQ(im.Messages, QStringList{QStringLiteral(
                               "Ветви 1, 2 уже есть на схеме: их строки листа \"Ветви\" не "
                               "добавлены.")});
}

TEST_F(WorkbookImportTest, FailuresGiveTheirCodes) {
    const QString random = m_dir.filePath("random.xlsx");
    {
        QFile f(random);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, '\x5a'));
    }
    TFixtureSheet other{QStringLiteral("Лист1"), {}};
    other.Set(1, 1, "x");
    TFixtureSheet textNumber = branchSheet(kTwoBranches);
    textNumber.Set(5, 5, "сто"); // a length that is no number
    TFixtureSheet stray = branchSheet(kTwoBranches);
    stray.Set(500000, 2, 1.0); // a cell far below the network
    struct Case {
        const char* name;
        QString file;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"random bytes", random, kImportWrongFile, "Неправильный файл"},
        {"missing file", m_dir.filePath("нет.xlsx"), kImportWrongFile, "Неправильный файл"},
        {"no node sheet", write({other}, "a.xlsx"), kImportNoNodeSheet,
         "Отсутствует лист \"Узлы\"."},
        {"no branch sheet", write({nodeSheet(kThreeNodes)}, "b.xlsx"), kImportOtherError,
         "Произошла ошибка при импорте данных из \"F\""},
        {"text in a number cell", write({nodeSheet(kThreeNodes), textNumber}, "c.xlsx"),
         kImportOtherError, "Произошла ошибка при импорте данных из \"F\""},
        {"stray cell far below", write({nodeSheet(kThreeNodes), stray}, "d.xlsx"),
         kImportOtherError, "Произошла ошибка при импорте данных из \"F\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TImport im;
        EXPECT_EQ(im.Run(c.file), c.code);
        EXPECT_EQ(SchemeImportFailureMessage(c.code, "F"), QString::fromUtf8(c.message));
    }
}

TEST_F(WorkbookImportTest, XlsAndXlsxGiveTheSameGrids) {
    const QString xlsx =
        write({nodeSheet(kThreeNodes),
               branchSheet({{1, 1, 2, "Ствол\nклетевой", 50, 90, 20, 0.2, 0.5, 120},
                            {2, 2, 3},
                            {3, 3, 1, "Сбойка", 12.345, 3, 7, 0.01, 0.02}})});
    if (OfficeConverter().isEmpty())
        GTEST_SKIP() << "no office converter";
    const QString xls = ConvertToXls(xlsx);
    ASSERT_FALSE(xls.isEmpty());
    TImport a, b;
    ASSERT_EQ(a.Run(xlsx), 7);
    ASSERT_EQ(b.Run(xls), 7);
    EXPECT_EQ(a.Data(dcName, 2), "Ствол клетевой");
    for (const auto& [ga, gb] : {std::pair{&a.Tables.TablData, &b.Tables.TablData},
                                 std::pair{&a.Tables.TablDavl, &b.Tables.TablDavl},
                                 std::pair{&a.Tables.TablVen, &b.Tables.TablVen}}) {
        ASSERT_EQ(ga->RowCount(), gb->RowCount());
        for (int r = 0; r < ga->RowCount(); ++r)
            EXPECT_EQ(ga->Rows(r), gb->Rows(r)) << ga->Name().toStdString() << " row " << r;
    }
    EXPECT_EQ(a.Arrays.Nodes.size(), b.Arrays.Nodes.size());
}

namespace {

// The literal rule for nodes at one rounded place, pair by pair in row order.
QStringList SpreadPairByPair(QList<double> x, const QList<double>& y) {
    for (int pass = 0; pass < 10; ++pass) {
        bool moved = false;
        for (int a = 0; a < x.size(); ++a)
            for (int b = a + 1; b < x.size(); ++b)
                if (RoundEven(x[a]) == RoundEven(x[b]) && RoundEven(y[a]) == RoundEven(y[b])) {
                    x[b] = TextToFloatDef(FloatToStrFixed(x[b] + 1, 2), 0);
                    moved = true;
                }
        if (!moved)
            break;
    }
    QStringList texts;
    for (double v : x)
        texts << FloatToStrFixed(v, 2);
    return texts;
}

} // namespace

// A workbook that gives the run what it needs for each row imports whole: a
// branch with its resistance needs no length or section, a fan no airway
// resistance; what is not given stays empty.
TEST_F(WorkbookImportTest, WorkbooksWithoutLengthsAndSectionsImportWhole) {
    const QString example = QString::fromUtf8(VZ_EXAMPLE_MINE_FILE);
    TGCollFigure current;
    TSchemeReadResult read;
    std::unique_ptr<TGCollFigure> doc = LoadSchemeFile(example, current, 0, {}, read);
    ASSERT_TRUE(doc) << read.Error.toStdString();
    ParseTablesIntoForm(read.TablesText, read.Version, false, doc.get());
    const TNetworkTables& exampleTables = NetworkTables();
    const int exampleBranches = exampleTables.TablData.RowCount() - kHeaderRows;
    const int exampleNodes = exampleTables.TablDavl.RowCount() - kHeaderRows;

    QList<TFixtureSheet> grid = GridNetworkWorkbook(23, 23, 1000);
    grid[1].Cells.removeIf([](const TFixtureCell& c) {
        return c.Row >= 5 && (c.Col == 5 || c.Col == 7 || (c.Row == 5 && c.Col == 8));
    });
    struct TCase {
        const char* name;
        QList<TFixtureSheet> book;
        int branches, nodes;
    };
    const TCase cases[] = {
        {"the example's tables", ExampleTablesWorkbook(exampleTables), exampleBranches,
         exampleNodes},
        {"a generated network of 1000 branches", grid, 1000, 23 * 23},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TImport im;
        ASSERT_GE(im.Run(write(c.book, QStringLiteral("whole.xlsx"))), 0)
            << im.Detail.toStdString();
        EXPECT_EQ(im.Tables.TablData.RowCount() - kHeaderRows, c.branches);
        EXPECT_EQ(im.Arrays.Branches.size(), c.branches + 1);
        EXPECT_EQ(im.Arrays.Nodes.size(), c.nodes);
        int fans = 0;
        for (int r = kHeaderRows; r < im.Tables.TablData.RowCount(); ++r) {
            EXPECT_FALSE(im.Data(dcNumber, r).isEmpty()) << r;
            EXPECT_TRUE(im.Data(dcLength, r).isEmpty()) << r;
            EXPECT_TRUE(im.Data(dcSection, r).isEmpty()) << r;
            fans += im.Data(dcType, r) == kTypeFan;
        }
        EXPECT_GE(fans, 1);
        EXPECT_EQ(im.Tables.TablVen.RowCount() - kHeaderRows, fans);
    }
}

// Nodes at one rounded place are moved apart as the pair-by-pair rule moves
// them, however many share it and wherever the moved ones land.
TEST_F(WorkbookImportTest, NodesSharingAPlaceAreSpreadAsPairByPair) {
    QList<QList<double>> xs, ys;
    // A thousand nodes at one place, as a node sheet without coordinates.
    xs << QList<double>(1000, 0.0);
    ys << QList<double>(1000, 0.0);
    // One node already where the first moved one goes.
    xs << QList<double>{1, 0, 0, 0, 0};
    ys << QList<double>{0, 0, 0, 0, 0};
    // Halves round to the even neighbour, negative places too.
    QRandomGenerator random(122);
    const double values[] = {0, 0.5, 1, 1.5, 2, 2.4, 2.5, -0.5, -1.5, 3, 0.49};
    for (int k = 0; k < 12; ++k) {
        QList<double> x, y;
        for (int i = 0; i < 40; ++i) {
            x << values[random.bounded(int(std::size(values)))];
            y << double(random.bounded(2));
        }
        xs << x;
        ys << y;
    }
    QStringList real = kNodeHeadings;
    real[4] = real[5] = QString();
    for (int k = 0; k < xs.size(); ++k) {
        SCOPED_TRACE(k);
        QList<TNodeRow> rows;
        for (int i = 0; i < xs[k].size(); ++i)
            rows << TNodeRow{double(i + 1), xs[k][i], ys[k][i], -10, 0, 0};
        TImport im;
        ASSERT_GE(im.Run(write({nodeSheet(rows, real), branchSheet(kTwoBranches)})), 0)
            << im.Detail.toStdString();
        QStringList got;
        for (int i = 0; i < rows.size(); ++i)
            got << im.Node(ncX, kHeaderRows + i);
        EXPECT_EQ(got, SpreadPairByPair(xs[k], ys[k]));
        if (k == 0) {
            EXPECT_EQ(got.last(), "999.00");
        }
    }
}

// Blank rows of the node sheet are no nodes: they leave no row in the grid
// and nothing at 0, 0, wherever they stand; blank rows after the last
// branch leave no branch row either.
TEST_F(WorkbookImportTest, BlankNodeRowsAreNoNodes) {
    TFixtureSheet sheet = nodeSheet(kThreeNodes);
    // The third node far below, after thousands of blank rows.
    sheet.Cells.removeIf([](const TFixtureCell& c) { return c.Row == 7; });
    const TNodeRow third = kThreeNodes[2];
    const double v[6] = {third.Number, third.X, third.Y, third.Z, third.SX, third.SY};
    for (int c = 0; c < 6; ++c)
        sheet.Set(5007, c + 1, v[c]);
    sheet.Set(5007, 7, "Нет").Set(5007, 8, "Нет");
    sheet.Set(6, 9, QStringLiteral("  ")); // blanks beside the columns read
    TFixtureSheet branches = branchSheet(kTwoBranches);
    branches.Set(5007, 2, QStringLiteral(" "));
    TImport im;
    ASSERT_EQ(im.Run(write({sheet, branches})), 5007) << im.Detail.toStdString();
    EXPECT_EQ(im.Tables.TablData.RowCount(), kHeaderRows + 2);
    EXPECT_EQ(im.Tables.TablDavl.RowCount(), kHeaderRows + 3);
    EXPECT_EQ(im.Node(ncNumber, kHeaderRows + 2), "3");
    ASSERT_EQ(im.Arrays.Nodes.size(), 3);
    EXPECT_EQ(im.Arrays.Nodes[2].Key, 3);
    EXPECT_EQ(im.Arrays.Nodes[2].X, 250);
}

// A workbook whose sheets cannot be read is refused with one failure that
// names every sheet and column, and tells no column besides.
TEST_F(WorkbookImportTest, EmptySheetsAreNamedInOneFailure) {
    TFixtureSheet emptyNodes{QStringLiteral("Узлы"), {}};
    TFixtureSheet emptyBranches{QStringLiteral("Ветви"), {}};
    TFixtureSheet headedTooHigh = nodeSheet(kThreeNodes);
    for (TFixtureCell& c : headedTooHigh.Cells)
        if (c.Row == 4)
            c.Row = 1;
    TFixtureSheet other{QStringLiteral("Лист1"), {}};
    other.Set(1, 1, "x");
    struct TCase {
        const char* name;
        QList<TFixtureSheet> book;
        int code;
        const char* box;
    };
    const TCase cases[] = {
        {"empty sheets",
         {emptyNodes, emptyBranches},
         kImportOtherError,
         "Произошла ошибка при импорте данных из \"F\":\nЛист \"Узлы\" пуст.\nЛист \"Ветви\" "
         "пуст."},
        {"headings in another row",
         {headedTooHigh, branchSheet({}, {})},
         kImportOtherError,
         "Произошла ошибка при импорте данных из \"F\":\nВ листе \"Узлы\" нет заголовков "
         "столбцов в строке 4.\nЛист \"Ветви\" пуст."},
        {"no branch sheet",
         {nodeSheet(kThreeNodes)},
         kImportOtherError,
         "Произошла ошибка при импорте данных из \"F\":\nОтсутствует лист \"Ветви\"."},
        {"neither sheet",
         {other},
         kImportNoNodeSheet,
         "Отсутствует лист \"Узлы\".\nОтсутствует лист \"Ветви\"."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TImport im;
        EXPECT_EQ(im.Run(write(c.book, QStringLiteral("empty.xlsx"))), c.code);
        EXPECT_EQ(SchemeImportFailureMessage(im.Result, "F", im.Detail), QString::fromUtf8(c.box));
        EXPECT_TRUE(im.Messages.isEmpty());
    }
}

// The import tells how far it has come, and stops when asked, failing
// without a row handed over.
TEST_F(WorkbookImportTest, ProgressIsToldAndTheImportCanBeStopped) {
    const QString file = write(GridNetworkWorkbook(20, 20, 700));
    TImport whole;
    QList<QPair<int, int>> told;
    whole.Result = ImportSchemeWorkbook(file, true, whole.Tables.TablData, whole.Tables.TablDavl,
                                        whole.Tables.TablVen, whole.Kind, whole.Arrays, nullptr, {},
                                        &whole.Detail, [&](int done, int total) {
                                            told << qMakePair(done, total);
                                            return true;
                                        });
    ASSERT_GE(whole.Result, 0);
    ASSERT_GE(told.size(), 3);
    EXPECT_EQ(told.last(), qMakePair(1100, 1100));
    for (int i = 1; i < told.size(); ++i)
        EXPECT_GT(told[i].first, told[i - 1].first);

    TImport stopped;
    int calls = 0;
    stopped.Result =
        ImportSchemeWorkbook(file, true, stopped.Tables.TablData, stopped.Tables.TablDavl,
                             stopped.Tables.TablVen, stopped.Kind, stopped.Arrays, nullptr, {},
                             &stopped.Detail, [&](int, int) { return ++calls < 2; });
    EXPECT_EQ(stopped.Result, kImportStopped);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(SchemeImportFailureMessage(stopped.Result, "F", stopped.Detail),
              "Импорт схемы из \"F\" остановлен; открытая схема не изменена.");
}

// ---- measured flows --------------------------------------------------------------

namespace {

struct TFlowScheme {
    TGCollFigure Doc;
    TFlowScheme() {
        SchemeFixtureBuilder b(Doc);
        for (int n : {7, 12, 20})
            b.AddBranch(n, {0, n * 10}, {100, n * 10}, n, n + 1);
        // Flows of their own, their labels hidden, as a scheme import
        // leaves a branch.
        for (int i = 0; i < Doc.Count(); ++i) {
            Doc.BranchAt(i)->FlowMark.Value = 99;
            Doc.BranchAt(i)->FlowMark.MarkVisible = 0;
        }
    }
    int Flow(int number) const {
        return Doc.BranchAt(Doc.IndexOfBranchNumber(number))->FlowMark.Value;
    }
};

} // namespace

TEST_F(WorkbookImportTest, MeasuredFlowsAttachToTheirBranches) {
    TFixtureSheet s{QStringLiteral("Лист1"), {}};
    s.Set(1, 1, "Факт");
    s.Set(2, 1, 12.0).Set(2, 2, 35.0);
    s.Set(3, 1, 7.0).Set(3, 2, 20.0);
    s.Set(4, 1, 0.0).Set(4, 2, 1.0);   // number 0
    s.Set(5, 1, -12.0).Set(5, 2, 1.0); // negative
    s.Set(7, 1, 20.0);                 // no flow
    s.Set(8, 1, 555.0).Set(8, 2, 5.0); // no such branch
    s.Set(9, 1, " ");                  // blanks only: an empty row
    s.Set(10, 1, "  ").Set(10, 2, " ");
    TFlowScheme f;
    QStringList messages;
    EXPECT_EQ(
        ImportActualFlowsWorkbook(write({s}), f.Doc, [&](const QString& m) { messages << m; }), 2);
    // A flow for a branch the scheme does not draw is named, not dropped
    // without a word.
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "Фактические расходы не приняты:\n"
                            "Лист \"Лист1\", строка 4, столбец A: ветви 0 нет на схеме\n"
                            "Лист \"Лист1\", строка 5, столбец A: ветви -12 нет на схеме\n"
                            "Лист \"Лист1\", строка 8, столбец A: ветви 555 нет на схеме")});
    EXPECT_EQ(f.Flow(12), 35);
    EXPECT_EQ(f.Flow(7), 20);
    EXPECT_EQ(f.Flow(20), 99);
    // A flow taken is drawn wherever the measured flows are shown; a branch
    // the workbook does not list keeps its label as it was.
    const auto shown = [&f](int number) {
        return f.Doc.BranchAt(f.Doc.IndexOfBranchNumber(number))->FlowMark.MarkVisible;
    };
    EXPECT_EQ(shown(12), 1);
    EXPECT_EQ(shown(7), 1);
    EXPECT_EQ(shown(20), 0);
}

// The workbook's flows are in the unit shown and kept as a typed flow is: the
// file keeps whole numbers, so m3/s with decimals go in as hundredths of
// m3/s, and a flow of m3/min with decimals is rounded (halves to even); a
// figure the file changes is said, by cell.
TEST_F(WorkbookImportTest, MeasuredFlowValuesAreKeptAsTheFileKeepsThem) {
    struct Case {
        std::variant<double, QString> value;
        int units;
        int expected;
        uint8_t flag;
        const char* said;
    };
    const Case cases[] = {
        {12.5, 1, 1250, 100, ""},
        {13.5, 1, 1350, 100, ""},
        {QString("12,5"), 1, 1250, 100, ""},
        {2.515, 1, 252, 100, "2.515 м3/с сохранен как 2.52 м3/с"},
        {3.36 + 1.0, 1, 436, 100, ""}, // 4.3599999...: the figure kept is the one given
        {QString("40"), 1, 40, 0, ""},
        {-3.0, 1, 99, 0, nullptr},
        {12.6, 60, 13, 0, "12.6 м3/мин сохранен как 13 м3/мин"},
        {12.5, 60, 12, 0, "12.5 м3/мин сохранен как 12 м3/мин"},
        {40.0, 60, 40, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        CalcSettings.UnitsFactor = c.units;
        TFixtureSheet s{QStringLiteral("Лист1"), {}};
        s.Set(1, 1, "Факт").Set(2, 1, 12.0);
        s.Cells << TFixtureCell{
            2, 2,
            std::holds_alternative<double>(c.value)
                ? std::variant<double, QString, bool>(std::get<double>(c.value))
                : std::variant<double, QString, bool>(std::get<QString>(c.value))};
        TFlowScheme f;
        QStringList messages;
        ImportActualFlowsWorkbook(write({s}), f.Doc, [&](const QString& m) { messages << m; });
        EXPECT_EQ(f.Flow(12), c.expected);
        EXPECT_EQ(f.Doc.BranchAt(f.Doc.IndexOfBranchNumber(12))->FlowMark.Flag, c.flag);
        if (!c.said)
            continue;
        if (*c.said)
            EXPECT_EQ(messages, QStringList{QStringLiteral("Фактические расходы округлены: файл "
                                                           "схемы хранит их целыми числами.\n"
                                                           "Лист \"Лист1\", строка 2, столбец B: ") +
                                            QString::fromUtf8(c.said)});
        else
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    }
    CalcSettings.UnitsFactor = 1;
}

// A row whose branch number is no whole number, or whose flow is no number,
// is named in one message; the branch keeps its flow, and the other rows are
// taken.
TEST_F(WorkbookImportTest, MeasuredFlowCellsThatAreNoNumberAreNamed) {
    using TValue = std::variant<double, QString, bool>;
    struct TCase {
        TValue number, flow; // an empty text: the cell is left empty
        const char* named;
    };
    const TCase cases[] = {
        {12.0, QStringLiteral("abc"),
         "Лист \"Лист1\", строка 3, столбец B. Поле \"Фактический расход\": \"abc\" не "
         "является числом. Введите число."},
        {QStringLiteral("abc"), 5.0,
         "Лист \"Лист1\", строка 3, столбец A. Поле \"Номер ветви\": \"abc\" не является "
         "числом. Введите число."},
        {12.5, 5.0,
         "Лист \"Лист1\", строка 3, столбец A. Поле \"Номер ветви\": \"12.5\" не является "
         "целым числом. Введите целое число."},
        {QString(), 5.0,
         "Лист \"Лист1\", строка 3, столбец A. Поле \"Номер ветви\" не заполнено. Введите "
         "число."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.named);
        TFixtureSheet s{QStringLiteral("Лист1"), {}};
        s.Set(1, 1, "Факт").Set(2, 1, 7.0).Set(2, 2, 20.0);
        s.Put(3, 1, c.number).Put(3, 2, c.flow);
        TFlowScheme f;
        QStringList messages;
        EXPECT_EQ(
            ImportActualFlowsWorkbook(write({s}), f.Doc, [&](const QString& m) { messages << m; }),
            1);
        EXPECT_EQ(messages,
                  QStringList{QStringLiteral("Фактические расходы не приняты из ячеек:\n") +
                              QString::fromUtf8(c.named)});
        EXPECT_EQ(f.Flow(7), 20);
        EXPECT_EQ(f.Flow(12), 99);
    }
}

// A measured flow is above 0 and below what any mine carries; -1, the mark of
// no flow, is no flow either. Any other is named, and its branch keeps its
// flow.
TEST_F(WorkbookImportTest, MeasuredFlowsOutsideTheirRangeAreNamed) {
    struct TCase {
        double flow;
        const char* shown;
    };
    const TCase cases[] = {{1e300, "1E300"}, {-5, "-5"}, {-1, "-1"}, {0, "0"}, {100001, "100001"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.shown);
        TFixtureSheet s{QStringLiteral("Лист1"), {}};
        s.Set(1, 1, "Факт").Set(2, 1, 7.0).Set(2, 2, 20.0).Set(3, 1, 12.0).Set(3, 2, c.flow);
        TFlowScheme f;
        QStringList messages;
        EXPECT_EQ(
            ImportActualFlowsWorkbook(write({s}), f.Doc, [&](const QString& m) { messages << m; }),
            1);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].toStdString(),
                  QStringList{QStringLiteral("Фактические расходы не приняты из ячеек:\nЛист "
                                             "\"Лист1\", строка 3, столбец B. Поле "
                                             "\"Фактический расход\": значение %1 недопустимо. "
                                             "Введите число больше 0 и не больше 100000.")
                                  .arg(QString::fromUtf8(c.shown))}[0]
                      .toStdString());
        EXPECT_EQ(f.Flow(7), 20);
        EXPECT_EQ(f.Flow(12), 99);
    }
}

TEST_F(WorkbookImportTest, MeasuredFlowsRefusedWorkbooks) {
    TFixtureSheet lower{QStringLiteral("Лист1"), {}};
    lower.Set(1, 1, "факт").Set(2, 1, 12.0).Set(2, 2, 35.0);
    TFixtureSheet other{QStringLiteral("Sheet1"), {}};
    other.Set(1, 1, "Факт").Set(2, 1, 12.0).Set(2, 2, 35.0);
    TFixtureSheet only{QStringLiteral("Лист1"), {}};
    only.Set(1, 1, "Факт");
    struct Case {
        const char* name;
        QString file;
        QStringList messages;
        int result;
    };
    const Case cases[] = {
        {"lower case", write({lower}, "l.xlsx"), {"Ошибка в файле. Нет слова \"Факт\" "}, -1},
        {"no Лист1", write({other}, "o.xlsx"), {"Неправильный файл"}, -1},
        {"no file", m_dir.filePath("nothing.xlsx"), {}, -1},
        {"only the heading", write({only}, "h.xlsx"), {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFlowScheme f;
        QStringList messages;
        EXPECT_EQ(
            ImportActualFlowsWorkbook(c.file, f.Doc, [&](const QString& m) { messages << m; }),
            c.result);
        if (c.messages.isEmpty() && c.result < 0) {
            // The reader's reason after the words.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].startsWith(
                QStringLiteral("Неправильный файл. Не удалось открыть файл")))
                << messages[0].toStdString();
        } else {
            EXPECT_EQ(messages, c.messages);
        }
        EXPECT_EQ(f.Flow(12), 99);
    }
}

// A workbook the reader refuses is named with the reader's reason by both
// imports: an .xls the reading helper calls damaged, one it finds too large
// (a stand-in helper says so), a file that is no workbook.
TEST_F(WorkbookImportTest, RefusedWorkbooksAreNamedWithTheReadersReason) {
    const QString damaged = m_dir.filePath("damaged.xls");
    const QString large = m_dir.filePath("large.xls");
    const QString text = m_dir.filePath("text.xlsx");
    for (const QString& file : {damaged, large, text}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file == text
                    ? QByteArray("Узлы;Ветви\n")
                    : QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(4096, '\0'));
    }
    const QString tooLarge = m_dir.filePath("too_large.sh");
    {
        QFile f(tooLarge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 3\n");
    }
    ASSERT_TRUE(QFile::setPermissions(tooLarge, QFile::ReadOwner | QFile::ExeOwner));
    struct Case {
        const char* name;
        QString file;
        QString helper;
        QString message;
    };
    const Case cases[] = {
        {"damaged", damaged, QString(),
         QStringLiteral("Неправильный файл. Книга Excel повреждена")},
        {"too large", large, tooLarge,
         QStringLiteral(
             "Неправильный файл. Книга Excel слишком велика: больше %1 заполненных ячеек")
             .arg(QLocale(QLocale::Russian).toString(250000))},
        {"no workbook", text, QString(),
         QStringLiteral("Неправильный файл. Файл не является книгой Excel")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAWorkbook::SetXlsReaderForTesting(c.helper);
        TImport im;
        EXPECT_EQ(im.Run(c.file), kImportWrongFile);
        EXPECT_EQ(SchemeImportFailureMessage(im.Result, "F", im.Detail), c.message);
        TFlowScheme f;
        QStringList messages;
        EXPECT_EQ(
            ImportActualFlowsWorkbook(c.file, f.Doc, [&](const QString& m) { messages << m; }), -1);
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_EQ(f.Flow(12), 99);
        TAWorkbook::SetXlsReaderForTesting(QString());
    }
}
