// The fan library file: reading with the filters, writing back with the
// hidden lines in their places, the records taken from a row, the curve fit
// of a row and the shipped library.

#include "ACodePage.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "VentFanCurve.h"
#include "VentFanLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Returns void because ASSERT_TRUE needs it; a failed open ends this helper but not the calling
// test. The file is truncated on opening, and closing it as f goes out of scope puts the bytes on
// disk before the reader opens the path.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that can't be opened and an empty file both give an empty array, so a test that must tell
// them apart checks for the file separately.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A library line of 15 fields in Windows-1251 with CR LF.
QByteArray line(const QString& text) {
    return CodePage1251::encode(text) + "\r\n";
}

// Starts after the fixed rows, so the header texts never get into the list, and the position in
// the result is the data row index, not the grid row.
QStringList column(const TAStringGrid& g, int col) {
    QStringList out;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        out << g.Cells(col, r);
    return out;
}

// Gives each test its own folder and a fresh grid. The decimal separator lives outside the
// fixture, so SetUp fixes it to a point and TearDown hands it a null QChar; otherwise the setting
// would carry over into the tests run after it in the same process.
class FanLibraryFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Utils_SetDecimalSeparator(QLatin1Char('.'));
    }
    void TearDown() override { Utils_SetDecimalSeparator(QChar()); }
    QString path(const QString& name = QStringLiteral("Ventilators.bib")) const {
        return dir.filePath(name);
    }

    // Deleted with its contents when the fixture is destroyed, so files written through path()
    // need no cleanup and can't meet those of another test.
    QTemporaryDir dir;
    TAStringGrid grid;
};

} // namespace

TEST_F(FanLibraryFile, MissingFileGivesAnEmptyGridOfTheLibraryShape) {
    // The grid starts with more rows than the result, so the test also shows that a failed read
    // shrinks it and doesn't leave old rows behind.
    grid.SetRowCount(9);
    EXPECT_FALSE(ReadFanLibrary(path(QStringLiteral("absent.bib")), kFanFilterAll, grid));
    EXPECT_EQ(grid.ColCount(), kFanLibColCount);
    EXPECT_EQ(grid.FixedRows(), kFanLibHeaderRows);
    // One empty data row stays below the two header rows, so row 2 can be read and filled even
    // when there is no file.
    EXPECT_EQ(grid.RowCount(), kFanLibHeaderRows + 1);
    EXPECT_EQ(grid.Rows(2).join(QString()), QString());
    EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("Признак"));
    EXPECT_EQ(grid.Cells(8, 0), QStringLiteral("Hr=A*Q^2+B*Q+C"));
    // The А and В of the second header row are Cyrillic, the C is Latin.
    EXPECT_EQ(grid.Cells(6, 1), QStringLiteral("    А"));
    EXPECT_EQ(grid.Cells(7, 1), QStringLiteral("    В"));
    EXPECT_EQ(grid.Cells(8, 1), QStringLiteral("    C"));
}

TEST_F(FanLibraryFile, LinesAreCutAtEachSeparator) {
    // Five lines go in and four rows come out: ";;;" is row 2, the line without separators row 3,
    // the "ВО-1" line row 4 and the line without CR LF row 5. With the two header rows that makes
    // a RowCount of 6.
    writeBytes(path(), line(QStringLiteral(";;;")) + line(QStringLiteral("без разделителей")) +
                           "\r\n" + line(QStringLiteral("+;ВО-1;1;30;хвост")) +
                           QByteArray("+;last;no line end;"));
    ASSERT_TRUE(ReadFanLibrary(path(), kFanFilterAll, grid));
    // The empty line takes no row; a line without ";" takes an empty one.
    ASSERT_EQ(grid.RowCount(), 6);
    for (int c = 0; c < kFanLibColCount; ++c) {
        EXPECT_EQ(grid.Cells(c, 2), QString()) << c;
        EXPECT_EQ(grid.Cells(c, 3), QString()) << c;
    }
    EXPECT_EQ(grid.Rows(4).mid(0, 5),
              (QStringList{"+", "ВО-1", "1", "30", QString()}))
        << "the text after the last separator is dropped";
    EXPECT_EQ(grid.Cells(1, 5), QStringLiteral("last"));
    // A field counts once its closing ";" is met, so this one is kept although the file ends right
    // after it, while "хвост" in the row above is lost.
    EXPECT_EQ(grid.Cells(2, 5), QStringLiteral("no line end"));
}

TEST_F(FanLibraryFile, LongLinesKeepTheirSeparators) {
    // Fields long enough that separators stand at and beyond position 256.
    QStringList fields;
    // With 40 characters and a ";" per field, the sixth separator is character 246 and the seventh
    // 287. Each field repeats a different letter, so a wrong cut shows up in the comparison.
    for (int i = 0; i < kFanLibColCount; ++i)
        fields << QString(40, QChar(u'а' + i));
    writeBytes(path(), line(fields.join(QLatin1Char(';')) + QLatin1Char(';')));
    ASSERT_TRUE(ReadFanLibrary(path(), kFanFilterAll, grid));
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Rows(2), fields);
}

// The filter is a plain int, not one of the named constants, so a case can also pass a value that
// has no name.
struct FilterCase {
    const char* name;
    int filter;
    QStringList types;
};
// The case's name, not its bytes, in the test log.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

class FanLibraryFilter : public FanLibraryFile,
                         public ::testing::WithParamInterface<FilterCase> {};

// The five marks cover plus, minus, star, a minus after a space, and nothing. The mark is compared
// without trimming: " -" doesn't count as unused, so D passes the filter that drops B, but it
// isn't in use either.
TEST_P(FanLibraryFilter, KeepsTheLinesOfTheFilter) {
    writeBytes(path(), line(QStringLiteral("+;A;")) + line(QStringLiteral("-;B;")) +
                           line(QStringLiteral("*;C;")) + line(QStringLiteral(" -;D;")) +
                           line(QStringLiteral(";E;")));
    ASSERT_TRUE(ReadFanLibrary(path(), GetParam().filter, grid));
    EXPECT_EQ(column(grid, flType), GetParam().types);
}

// The lambda turns the case name into the end of the test name, so names must be unique and hold
// only characters that GoogleTest accepts there. The value 7 shows that an unknown filter hides
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Filters, FanLibraryFilter,
    ::testing::Values(FilterCase{"All", kFanFilterAll, {"A", "B", "C", "D", "E"}},
                      FilterCase{"NotMarkedUnused", kFanFilterNoUnused, {"A", "C", "D", "E"}},
                      FilterCase{"InUseOnly", kFanFilterInUse, {"A", "C"}},
                      FilterCase{"AnyOtherValue", 7, {"A", "B", "C", "D", "E"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FanLibraryFile, SaveAndReloadGiveTheSameRows) {
    // The numbers mix decimal commas and points on purpose: cells are kept as text, so "-0,02778"
    // and "1.5" must come back unchanged whatever separator is set.
    const QByteArray original =
        line(QStringLiteral("+;ПримерВО-1;1;30;40;120;-0,02778;2,27778;275,556;50;320;80;280;110;"
                            "190;")) +
        line(QStringLiteral("-;ПримерВМ-2;2;0;1;4;-15,0;30,0;248,75;1.5;260;2.5;230;3.5;170;")) +
        line(QStringLiteral("*;;;;;;;;;;;;;;;"));
    writeBytes(path(), original);
    ASSERT_TRUE(ReadFanLibrary(path(), kFanFilterAll, grid));
    // A second read serves as the reference, because WriteFanLibrary may change the cells of the
    // grid it is given when it replaces separators.
    TAStringGrid first;
    ReadFanLibrary(path(), kFanFilterAll, first);

    const TFanLibrarySaveResult r = WriteFanLibrary(path(QStringLiteral("copy.bib")), grid);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.ReplacedCells, 0);
    // Every line ends with ";" and CR LF, in Windows-1251: the same bytes.
    EXPECT_EQ(readBytes(path(QStringLiteral("copy.bib"))), original);
    TAStringGrid again;
    ASSERT_TRUE(ReadFanLibrary(path(QStringLiteral("copy.bib")), kFanFilterAll, again));
    ASSERT_EQ(again.RowCount(), first.RowCount());
    for (int r2 = 0; r2 < first.RowCount(); ++r2)
        EXPECT_EQ(again.Rows(r2), first.Rows(r2)) << r2;
}

// The grid holds one empty data row after the failed read, yet no line is written for it.
// Existence is checked separately, since readBytes gives the same result for an absent file.
TEST_F(FanLibraryFile, SavingAnEmptyGridCreatesAnEmptyFile) {
    ReadFanLibrary(path(QStringLiteral("absent.bib")), kFanFilterAll, grid);
    const TFanLibrarySaveResult r = WriteFanLibrary(path(QStringLiteral("new.bib")), grid);
    ASSERT_TRUE(r.Ok);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("new.bib"))));
    EXPECT_TRUE(readBytes(path(QStringLiteral("new.bib"))).isEmpty());
}

TEST_F(FanLibraryFile, HiddenLinesGoBackInTheirPlaces) {
    writeBytes(path(), line(QStringLiteral("-;U1;")) + line(QStringLiteral("+;A;")) +
                           line(QStringLiteral("-;U2;")) + line(QStringLiteral("-;U3;")) +
                           line(QStringLiteral("+;B;")) + line(QStringLiteral("+;C;")) +
                           line(QStringLiteral("-;U4;")));
    TFanLibraryHidden hidden;
    // The hidden object collects the lines the filter leaves out, here the four marked "-", and
    // must be passed to the save of the same grid; it ties those lines to the places of the shown
    // rows.
    ASSERT_TRUE(ReadFanLibrary(path(), kFanFilterNoUnused, grid, &hidden));
    ASSERT_EQ(column(grid, flType), (QStringList{"A", "B", "C"}));
    ASSERT_EQ(hidden.Lines.size(), 4);

    // Edits of the shown rows: B changed, a row after A inserted, C removed.
    grid.SetCells(flType, 3, QStringLiteral("B2"));
    // Grid calls count the two header rows and the calls on hidden don't, so grid row 3 is data
    // row 1. Each insertion or removal is reported right after it is made, because later indices
    // refer to the rows as they then stand.
    grid.InsertRows(3);
    grid.SetRows(3, {"+", "N"});
    hidden.RowInserted(1);
    // After the insertion the rows are A, N, B2, C in grid rows 2 to 5, so C is grid row 5 and
    // data row 3.
    grid.RemoveRows(5);
    hidden.RowRemoved(3);
    ASSERT_TRUE(WriteFanLibrary(path(), grid, &hidden).Ok);

    TAStringGrid all;
    ASSERT_TRUE(ReadFanLibrary(path(), kFanFilterAll, all));
    // U2 and U3 stood before B and stay before B2, so the inserted N comes directly after A. U4
    // keeps its place at the end although C, the row before it, is gone.
    EXPECT_EQ(column(all, flType), (QStringList{"U1", "A", "N", "U2", "U3", "B2", "U4"}));
    // The hidden lines are written as they were read.
    EXPECT_TRUE(readBytes(path()).startsWith(line(QStringLiteral("-;U1;"))));
}

// Lines a row does not hold whole (no ";" at all, only empty fields, text
// after the last ";", a 16th field) are saved as they stand while their rows
// are untouched; an edited row is written from its cells, a removed row's
// line goes with it.
TEST_F(FanLibraryFile, LinesTheGridDoesNotHoldWholeStayAsTheyStand) {
    const QByteArray original =
        line(QStringLiteral("Вентиляторы главного проветривания")) +
        line(QStringLiteral("+;ВО-1;1;30;40;120;-0,02778;2,27778;275,556;50;320;80;280;110;190;")) +
        line(QStringLiteral(";;;")) + line(QStringLiteral("+;ВМ-2;2;0;1;4;хвост")) +
        line(QStringLiteral("*;a;b;c;d;e;f;g;h;i;j;k;l;m;n;лишнее;")) +
        line(QStringLiteral("-;скрытый"));
    writeBytes(path(), original);
    // The last line, marked "-", is a shown row under the first filter and a hidden line under the
    // second; both ways must give back the same bytes.
    for (int filter : {int(kFanFilterAll), int(kFanFilterNoUnused)}) {
        SCOPED_TRACE(filter);
        TFanLibraryHidden hidden;
        ASSERT_TRUE(ReadFanLibrary(path(), filter, grid, &hidden));
        const int rows = grid.RowCount();
        EXPECT_EQ(grid.Rows(2), QStringList(kFanLibColCount)); // the line without ";"
        const QString copy = path(QStringLiteral("copy.bib"));
        const TFanLibrarySaveResult r = WriteFanLibrary(copy, grid, &hidden);
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        EXPECT_EQ(readBytes(copy), original);
        TAStringGrid again;
        ASSERT_TRUE(ReadFanLibrary(copy, filter, again));
        ASSERT_EQ(again.RowCount(), rows);
        // Starts below the two header rows. The copy is read without a hidden object, so this
        // compares what the cells show, not the kept line texts.
        for (int row = 2; row < rows; ++row)
            EXPECT_EQ(again.Rows(row), grid.Rows(row)) << row;
    }

    // Read with every line: the title row removed, "ВМ-2" edited.
    TFanLibraryHidden hidden;
    ASSERT_TRUE(ReadFanLibrary(path(), kFanFilterAll, grid, &hidden));
    grid.RemoveRows(2);
    hidden.RowRemoved(0);
    // Removing the title moved "ВМ-2" from grid row 5 to row 4. The hidden object isn't told of a
    // cell edit, yet the save must notice it: the line comes out with the new scheme, without
    // "хвост", and filled up to 15 fields.
    grid.SetCells(flScheme, 4, QStringLiteral("3"));
    ASSERT_TRUE(WriteFanLibrary(path(), grid, &hidden).Ok);
    EXPECT_EQ(
        readBytes(path()),
        line(QStringLiteral("+;ВО-1;1;30;40;120;-0,02778;2,27778;275,556;50;320;80;280;110;190;")) +
            line(QStringLiteral(";;;")) + line(QStringLiteral("+;ВМ-2;3;0;1;4;;;;;;;;;;")) +
            line(QStringLiteral("*;a;b;c;d;e;f;g;h;i;j;k;l;m;n;лишнее;")) +
            line(QStringLiteral("-;скрытый")));
}

TEST_F(FanLibraryFile, SeparatorsInsideCellsAreReplaced) {
    ReadFanLibrary(path(QStringLiteral("absent.bib")), kFanFilterAll, grid);
    // Two cells of this row hold a ";", which would split them into extra fields on the next read.
    // Each is saved as a comma.
    grid.SetRows(2, {"+", "ВО;1", "1", "30", "40", "120", "-0;5", "1", "200"});
    grid.SetRowCount(4);
    grid.SetRows(3, {"+", "две\r\nстроки"});
    const TFanLibrarySaveResult r = WriteFanLibrary(path(), grid);
    ASSERT_TRUE(r.Ok);
    // The count is of cells, not characters: "ВО;1", "-0;5" and the cell with the line break make
    // three, although CR and LF are two characters and each becomes a space.
    EXPECT_EQ(r.ReplacedCells, 3);
    // The replacement is made in the grid as well as in the file, so what is shown after a save
    // matches what a reload gives.
    EXPECT_EQ(grid.Cells(flType, 2), QStringLiteral("ВО,1"));
    EXPECT_EQ(grid.Cells(flA, 2), QStringLiteral("-0,5"));

    TAStringGrid back;
    ReadFanLibrary(path(), kFanFilterAll, back);
    ASSERT_EQ(back.RowCount(), 4);
    EXPECT_EQ(back.Rows(2), grid.Rows(2)) << "no field shifted";
    EXPECT_EQ(back.Cells(flType, 3), QStringLiteral("две  строки"));
}

TEST_F(FanLibraryFile, AFailedSaveIsReportedAndLeavesTheFileWhole) {
    const QByteArray original = line(QStringLiteral("+;A;"));
    writeBytes(path(), original);
    ReadFanLibrary(path(), kFanFilterAll, grid);
    // Makes the grid differ from the file, so a write that reached the library by mistake would
    // show in the final byte comparison.
    grid.SetCells(flType, 2, QStringLiteral("B"));
    const TFanLibrarySaveResult r =
        WriteFanLibrary(dir.filePath(QStringLiteral("no/such/folder/x.bib")), grid);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Error.startsWith(QStringLiteral("Не удалось"))) << r.Error.toStdString();
    // A folder in the way of the file: nothing written, nothing lost.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("busy.bib")));
    EXPECT_FALSE(WriteFanLibrary(path(QStringLiteral("busy.bib")), grid).Ok);
    EXPECT_EQ(readBytes(path()), original);
}

TEST_F(FanLibraryFile, RecordsOfARow) {
    writeBytes(path(), line(QStringLiteral("+;ПримерВО-1;2;35/30;40;120,5;-0,0125;0.5;200;50;"
                                           "300;80;260;x;190;")));
    ASSERT_TRUE(ReadFanLibrary(path(), kFanFilterAll, grid));
    TVentilator fan;
    // Preset to show that GetVentilator leaves this field of the record alone.
    fan.Text1 = QStringLiteral("kept");
    GetVentilator(grid, 2, fan);
    EXPECT_EQ(fan.Text1, QStringLiteral("kept"));
    EXPECT_EQ(fan.FanType, QStringLiteral("ПримерВО-1"));
    // The angle is cut to four characters here, while the string record below takes "35/30" whole.
    EXPECT_EQ(fan.BladeAngle, QStringLiteral("35/3"));
    EXPECT_DOUBLE_EQ(fan.Qmin, 40);
    // The cell reads "120,5" and the one for B "0.5": both decimal signs are understood, though
    // the separator in force is the point.
    EXPECT_DOUBLE_EQ(fan.Qmax, 120.5);
    EXPECT_DOUBLE_EQ(fan.A, -0.0125);
    EXPECT_DOUBLE_EQ(fan.B, 0.5);
    EXPECT_DOUBLE_EQ(fan.C, 200);
    // Flows before pressures; a cell that is no number reads as 0.
    EXPECT_DOUBLE_EQ(fan.Q1, 50);
    EXPECT_DOUBLE_EQ(fan.Q2, 80);
    EXPECT_DOUBLE_EQ(fan.Q3, 0);
    EXPECT_DOUBLE_EQ(fan.H1, 300);
    EXPECT_DOUBLE_EQ(fan.H2, 260);
    EXPECT_DOUBLE_EQ(fan.H3, 190);

    TPumpRecStr rec;
    // The row fills the first five fields: type, angle and the three coefficients. The sixth must
    // keep this text and the seventh stays empty.
    rec.Fields[5] = QStringLiteral("six");
    GetPumpRecStr(grid, 2, rec);
    EXPECT_EQ(QStringList(rec.Fields.begin(), rec.Fields.end()),
              (QStringList{"ПримерВО-1", "35/30", "-0,0125", "0.5", "200", "six", ""}));
}

// For a case that must fail, abc repeats the texts the coefficient cells held before the fit,
// which means that nothing was written.
struct FitCase {
    const char* name;
    QChar separator;
    QStringList points; // Q1 H1 Q2 H2 Q3 H3
    bool ok;
    QStringList abc;
};
// The case's name, not its bytes, in the test log.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

// Sets the separator in the test body, since it differs by case, and so needs only the reset
// afterwards.
class FanCurveFit : public ::testing::TestWithParam<FitCase> {
protected:
    void TearDown() override { Utils_SetDecimalSeparator(QChar()); }
};

TEST_P(FanCurveFit, WritesTheCoefficientsOfTheRow) {
    const FitCase& c = GetParam();
    Utils_SetDecimalSeparator(c.separator);
    TAStringGrid grid;
    WriteFanLibraryHeaders(grid);
    // The nine leading cells end with "a", "b", "c" in the coefficient columns, so untouched cells
    // are easy to tell from results. The six point values fill the remaining columns as flow and
    // pressure pairs.
    grid.SetRows(2, QStringList{"+", "F", "1", "30", "", "", "a", "b", "c"} + c.points);
    EXPECT_EQ(FitFanCurve(grid, 2), c.ok);
    EXPECT_EQ((QStringList{grid.Cells(flA, 2), grid.Cells(flB, 2), grid.Cells(flC, 2)}), c.abc);
}

// The points (1, 2), (2, 5), (3, 10) lie on H = Q^2 + 1, hence 1, 0, 1. With a zero or empty third
// point the curve is H = A*Q^2 + C: A = (5 - 2) / (4 - 1) = 1, C = 1 and B = 0. A and B are
// written with five decimals and C with three, using the separator in force. Two points at one
// flow give no curve.
INSTANTIATE_TEST_SUITE_P(
    Points, FanCurveFit,
    ::testing::Values(
        FitCase{"ThreePoints", '.', {"1", "2", "2", "5", "3", "10"}, true,
                {"1.00000", "0.00000", "1.000"}},
        FitCase{"ThreePointsComma", ',', {"1", "2", "2", "5", "3", "10"}, true,
                {"1,00000", "0,00000", "1,000"}},
        FitCase{"ThirdPointZero", '.', {"1", "2", "2", "5", "0", "0"}, true,
                {"1.00000", "0.00000", "1.000"}},
        FitCase{"ThirdPointEmpty", ',', {"1,0", "2", "2.0", "5", "", ""}, true,
                {"1,00000", "0,00000", "1,000"}},
        FitCase{"FanLikeCurve", '.', {"50", "320", "80", "280", "110", "190"}, true,
                {"-0.02778", "2.27778", "275.556"}},
        FitCase{"EqualFlows", '.', {"2", "2", "2", "5", "3", "10"}, false, {"a", "b", "c"}},
        FitCase{"ThirdRepeatsAFlow", '.', {"1", "2", "2", "5", "2", "7"}, false,
                {"a", "b", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FanCurve, FitPumpCurveFillsTheRecord) {
    TVentilator fan;
    fan.Q1 = 1, fan.H1 = 2, fan.Q2 = 2, fan.H2 = 5, fan.Q3 = 3, fan.H3 = 10;
    ASSERT_TRUE(FitPumpCurve(fan));
    EXPECT_NEAR(fan.A, 1, 1e-12);
    EXPECT_NEAR(fan.B, 0, 1e-12);
    EXPECT_NEAR(fan.C, 1, 1e-12);
    // A value the fit would not give for these points, so the last check shows that a failed fit
    // leaves A as it was.
    fan.A = fan.B = fan.C = -3;
    fan.H2 = fan.H1; // a flat pair gives no curve
    EXPECT_FALSE(FitPumpCurve(fan));
    EXPECT_EQ(fan.A, -3);
}

TEST(FanCurve, NiceStepTable) {
    // The expected steps are a tenth of x rounded up: to a whole number up to 100, to 15 for 120
    // and 150, and to tens in the larger cases. So 81 gives 9, 150.5 gives 20 and 201 gives 30.
    // Small positive values give at least 1; zero and negative values give 0.
    const struct {
        double x;
        int step;
    } cases[] = {{120, 15}, {80, 8},  {81, 9},   {100, 10}, {250, 30}, {150, 15}, {150.5, 20},
                 {200, 20}, {201, 30}, {350, 40}, {4, 1},   {0.2, 1},  {0, 0},    {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NiceStep(c.x), c.step) << c.x;
}

TEST(ShippedFanLibrary, ExampleFansWithConsistentCurves) {
    // VZ_DATA_DIR must be defined by the build as a string literal, since it is joined to the file
    // name at compile time.
    const QString file = QStringLiteral(VZ_DATA_DIR "/Ventilators.bib");
    const QByteArray bytes = readBytes(file);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    TAStringGrid grid;
    ASSERT_TRUE(ReadFanLibrary(file, kFanFilterAll, grid));
    EXPECT_GE(grid.RowCount() - grid.FixedRows(), 10);
    bool unused = false;
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        // Windows-1251 decodes to the Cyrillic example names.
        EXPECT_TRUE(grid.Cells(flType, r).startsWith(QStringLiteral("Пример"))) << r;
        unused = unused || grid.Cells(flPresence, r) == QStringLiteral("-");
        TVentilator fan;
        GetVentilator(grid, r, fan);
        // A negative A bends the curve downwards and a positive C puts the pressure at zero flow
        // above zero.
        EXPECT_LT(fan.A, 0) << r;
        EXPECT_GT(fan.C, 0) << r;
        EXPECT_LT(fan.Qmin, fan.Qmax) << r;
        // The three points lie on the curve written beside them.
        for (auto [q, h] : {std::pair{fan.Q1, fan.H1}, {fan.Q2, fan.H2}, {fan.Q3, fan.H3}}) {
            // The tolerance is one percent of the point's pressure, which leaves room for the
            // rounding of the coefficients in the file.
            EXPECT_NEAR(fan.A * q * q + fan.B * q + fan.C, h, 0.01 * h) << r;
            EXPECT_GE(q, fan.Qmin) << r;
            EXPECT_LE(q, fan.Qmax) << r;
        }
    }
    EXPECT_TRUE(unused) << "a fan marked unused shows the filters";
}
