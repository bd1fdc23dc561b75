// The heading module's Word reports: the table texts and the written .docx
// read back from its XML.

#include "AStringGrid.h"
#include "OfficeReadback.h"
#include "PvTestSupport.h"
#include "VentPvCalc.h"
#include "VentPvReportWord.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

// GoogleTest finds this overload through the namespace of QString, so it has to stay in the global
// namespace and not move into the unnamed one below. With it, a failed comparison prints strings,
// and the elements of string lists, as quoted UTF-8 text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Base for the tests of the table texts, in which cells are separated by tabs and rows end with a
// newline. The builders are called directly here and no document is written. PvWordDocument adds
// the file and user interface side.
class PvWord : public PvCalcTest {
protected:
    void SetUp() override {
        PvCalcTest::SetUp();
        SetConveyorHeading(id);
        // The Word table takes the pipeline length from the heading itself, whereas the text
        // report receives it as an argument.
        id.Ltr = 620;
    }
    // Rows of a table text; every row has `cells` cells.
    static QStringList rowsOf(const QString& text, int cells) {
        QStringList rows = text.split(QLatin1Char('\n'));
        // Each row, the last one too, ends with a newline, so the split leaves an empty piece at
        // the end: "a\tb\nc\td\n" gives two rows and one empty string. That piece is checked and
        // dropped before the cells are counted.
        EXPECT_TRUE(rows.last().isEmpty());
        rows.removeLast();
        for (const QString& r : rows)
            EXPECT_EQ(r.count(QLatin1Char('\t')), cells - 1) << r.toStdString();
        return rows;
    }
    // A null xr stands for a heading without a calculated X-X0. The default lperem shows up in the
    // table of a paired heading.
    QStringList input(const double* xr = nullptr, double lperem = 230) const {
        QString text;
        BuildInputDataTable(id, analog, lperem, xr, text);
        return rowsOf(text, 2);
    }
    // "label\tvalue" with the value's points in the test's separator.
    // "label\tvalue" with a text value as it is.
    static QString text(const char* label, const char* value) {
        // Kept apart from row() for abbreviations such as "Одиночн.", whose point is not a decimal
        // separator and must not go through sep().
        return QString::fromUtf8(label) + QLatin1Char('\t') + QString::fromUtf8(value);
    }
    static QString row(const char* label, const char* value) {
        return QString::fromUtf8(label) + QLatin1Char('\t') + sep(QString::fromUtf8(value));
    }

    TPvID id;
    TPvIDAnalog analog;
};

} // namespace

TEST_P(PvWord, InputDataOfASingleHeading) {
    // The whole list is compared, so an extra row fails as well as a missing one. A single heading
    // driven by a combine has no blasting rows, no diesel rows and no ventilation time after
    // blasting.
    const QStringList expected = {
        QStringLiteral("Наименование показателей\tЗначения"),
        row("Средства проведения выработки", "Комбайн"),
        row("Место проведения выработки", "По углю"),
        text("Способ проведения выработки", "Одиночн."),
        row("Глубина проведения выработки, м", "650"),
        row("Длина выработки, м", "600"),
        row("Длина тупиковой части спар. выработок, м", "          "),
        row("Длина трубопровода, м", "620"),
        row("Cечение выработки в свету и по углю, м2", "12.5/10.2"),
        row("Полная мощность угольных пачек пласта, м", "1.20"),
        row("Средняя плотность угля, т/м3", "1.35"),
        row("Выход летучих веществ, %", "30.50"),
        row("Метаноносность угля Xг/X0г,м3/т", "8.0/2.6"),
        row("Коэффициент дегазации пласта, доли ед.", "0.40"),
        row("Скорость подвигания забоя, м/сут", "5.0"),
        row("Произв. комбайна,т/мин / Подв за цикл, м", "0.30/0.00"),
        row("Число одновременно работающих людей", "8"),
        row("Расстояние между перемычками, м", "-"),
        row("Ширина целика между спар. выработками, м", "-"),
        row("Диаметр трубопровода, м", "0.8"),
        row("Минимальная скорость движения воздуха,м/с", "0.25"),
        row("Допустимая по ПБ концентрация метана, %", "1.00"),
        row("Концентрация метана в поступающей струе, %", "0.05"),
        row("Число поворотов трубопровода на 90/45град.", "2/0"),
    };
    EXPECT_EQ(input(), expected);
}

TEST_P(PvWord, InputDataRowsByCase) {
    // Entries of present are complete rows that must occur somewhere in the table. Entries of
    // absent are beginnings of labels that no row may start with.
    struct Case {
        const char* what;
        std::function<void(TPvID&, TPvIDAnalog&)> set;
        QStringList present;
        QStringList absent;
    };
    const QList<Case> cases = {
        {"drill and blast, paired",
         [](TPvID& i, TPvIDAnalog&) {
             // Method 4 is printed as "БВР" and brings in the rows for explosive mass, advance per
             // blast and ventilation time.
             i.Spv = 4;
             i.Ppv = 2;
             i.B = 20;
             i.Bpor = 5.5;
             i.Lvz = 1.8;
         },
         {row("Средства проведения выработки", "БВР"),
          text("Способ проведения выработки", "Спарен."),
          row("Длина тупиковой части спар. выработок, м", "600"),
          row("Масса взрываемых ВВ по углю и породе, кг", "20.0/5.5"),
          row("Подвигание за взрывание, м", "1.8"), row("Расстояние между перемычками, м", "230"),
          row("Ширина целика между спар. выработками, м", "20"),
          row("Время проветривания после взрывания, мин", "30.0")},
         {}},
        {"kinds 4 and 5 print as kind 3",
         [](TPvID& i, TPvIDAnalog&) { i.Ppv = 5; },
         {text("Способ проведения выработки", "Од.со.сб")},
         {QStringLiteral("Масса взрываемых"), QStringLiteral("Время проветривания")}},
        {"diesel with all engine values",
         [](TPvID& i, TPvIDAnalog&) {
             i.Ndzv = 2;
             // The spaces around the type must be trimmed, as the expected row holds the bare
             // name.
             i.TipDzv = QStringLiteral(" ДЗ-8 ");
             i.Nmaxdzv = 80;
             i.Vdzv = 6.5;
             i.NobDzv = 2000;
             i.NcylDzv = 4;
             i.Qvgdzv = 0.05;
             i.CNo2 = 0.02;
             // Rounded to four decimals, this is expected as 0.0003.
             i.ANO2 = 0.00026;
         },
         {row("Количество дизелевозов", "2"), row("Тип дизелевоза", "ДЗ-8"),
          row("Мощность дизелевоза, квт.", "80.0"), row("Объем двигателя, л.", "6.5000"),
          row("Допустимая концетрация NO2, %", "0.0003")},
         {}},
        {"diesel with an engine value missing",
         [](TPvID& i, TPvIDAnalog&) {
             // ANO2 is left unset here. One missing engine value drops the engine rows as a group,
             // so even the engine volume, which is set, must not appear. The count of locomotives
             // stays.
             i.Ndzv = 1;
             i.TipDzv = QStringLiteral("ДЗ-8");
             i.Vdzv = 6.5;
             i.NobDzv = 2000;
             i.NcylDzv = 4;
             i.Qvgdzv = 0.05;
             i.CNo2 = 0.02;
         },
         {row("Количество дизелевозов", "1")},
         {QStringLiteral("Объем двигателя"), QStringLiteral("Допустимая концетрация")}},
    };
    for (const Case& c : cases) {
        // Each case starts from the same heading. Without the restore at the end of the loop, ANO2
        // from the third case would complete the engine data of the fourth and its rows would
        // appear. The analog heading needs no copy because none of the cases changes it.
        const TPvID saved = id;
        c.set(id, analog);
        const QStringList rows = input();
        for (const QString& p : c.present)
            EXPECT_TRUE(rows.contains(p)) << c.what << ": " << p.toStdString();
        for (const QString& a : c.absent)
            for (const QString& r : rows)
                EXPECT_FALSE(r.startsWith(a)) << c.what << ": " << r.toStdString();
        id = saved;
    }
}

TEST_P(PvWord, InputDataByTheAnalogHeading) {
    id.Prm = 1;
    analog.Nameva = QStringLiteral(" Штрек 3-бис ");
    analog.Datea = QStringLiteral("12/03/25");
    analog.La = 450;
    analog.Qa = 250;
    // Passed by pointer and printed with two decimals, so 6.123 becomes 6.12.
    const double xr = 6.123;
    const QStringList rows = input(&xr);
    EXPECT_TRUE(rows.contains(row("Метаноносность угля x,x0, м3/т", "         ")));
    // The analog block is found by its first row, and the checks below count from there, so rows
    // added earlier in the table do not disturb them. The spaces around the stored name must be
    // gone.
    const int at = int(rows.indexOf(row("Наименование выработки-аналога", "Штрек 3-бис")));
    // indexOf gives -1 when the row is missing. Stopping here keeps the indexing below within the
    // list.
    ASSERT_GT(at, 0);
    EXPECT_EQ(rows.size() - at, 12);
    EXPECT_EQ(rows[at + 1], row("Дата проведения расчета", "12/03/25"));
    EXPECT_EQ(rows[at + 2], row("Длина выработки", "450.00"));
    EXPECT_EQ(rows[at + 7], row("Фактический расход воздуха,  м3/мин", "250.00"));
    EXPECT_EQ(rows[at + 10], QStringLiteral("  Р е з у л ь т а т ы  р а с ч е т а \t"));
    EXPECT_EQ(rows[at + 11], row("Природная метаноносность ( X-X0 )", "6.12"));
    // Xr of another heading is never printed for this one.
    EXPECT_EQ(input().last(), QStringLiteral("Природная метаноносность ( X-X0 )\t"));
}

TEST_P(PvWord, GeneralResultsWithAndWithoutDiesel) {
    TPvFace face;
    TPvRD_M& r = face.Results;
    // Some results are stored as finished text and others as numbers. Texts keep the decimals they
    // came with, while numbers are rounded by the table: 4.567 to 4.57 and 6.004 to 6.00, but the
    // components of the face flow to three decimals.
    r.Izp = QStringLiteral("1.25");
    r.Iptupik = QStringLiteral("0.40");
    r.Ip = QStringLiteral("1.65");
    r.Qzp = QStringLiteral("3.10");
    r.Qzp1 = 2.5;
    r.Qzp2 = 3.1;
    r.Qzp3 = 0;
    r.Qzp4 = 0.48;
    r.QpDzv = 1.2345;
    r.QzprAll = QStringLiteral("3.40");
    r.Qtupik = 4.567;
    r.Qvr = QStringLiteral("5.20");
    r.Qvs = 0.5;
    r.Qpp = 6.004;
    r.Hvr = QStringLiteral("2150");
    r.TipVmp = QStringLiteral("ВМЭ-6");
    r.Sxema1 = QStringLiteral("послед.");
    r.Dtr = QStringLiteral("0.80");
    r.Kuttr = QStringLiteral("1.250");
    r.Qu_prin = 7.25;
    r.Complete = true; // as a calculation leaves them
    QString text;
    // The 0 selects m³/s and the false leaves out the diesel row. The second call below uses 1 for
    // m³/min and true.
    BuildResultsTable(face, 0, false, text);
    // Stored texts read from a file carry a point: every number is shown
    // with the user's separator all the same.
    const QStringList expected = {
        QStringLiteral("Наименование параметров\tЗначение"),
        QStringLiteral("Метановыделение, м3/мин :\t"),
        row("- в призабойное пространство", "1.25"),
        row("- в тупиковую часть", "0.40"),
        row("- суммарное на устье воздуховыдающей выработки", "1.65"),
        QStringLiteral("Требуемый расход воздуха, м3/с :\t"),
        row("- в забое :", "3.10"),
        row("  -- по миним.скорости воздуха", "2.500"),
        row("  -- по выделению метана", "3.100"),
        row("  -- по газам, образ.при взрывах", "0.000"),
        row("  -- по макс.числу людей в выр-ке", "0.480"),
        row("- в устье тупика", "7.25"), // the air the dead end needs, as the panel shows it
        QStringLiteral("Расход воздуха по произв. вентилятора, м3/с:\t"),
        row("- в забое", "3.40"),
        row("- в устье тупика", "4.57"),
        row("Подача вентиляционной установки, м3/с", "5.20"),
        row("Расход воздуха в месте устан. ВМП, м3/с", "0.50"),
        row("Расход в устье воздуховыдающей выработки", "6.00"),
        QStringLiteral("Депрессия трубопровода, даПа\t2150"),
        QStringLiteral("Тип ВМП \tВМЭ-6"),
        QStringLiteral("Способ соединения\tпослед."),
        row("Диаметр  трубопровода, м", "0.80"),
        row("Коэф.утечек трубопровода", "1.250"),
    };
    EXPECT_EQ(rowsOf(text, 2), expected);

    // A second fan type is joined to the first with a plus sign in the same row, so it adds no row
    // of its own.
    r.TipVmp2 = QStringLiteral("ВМЭ-5");
    text.clear();
    BuildResultsTable(face, 1, true, text);
    const QStringList rows = rowsOf(text, 2);
    // The one additional row is the diesel row. The size is asserted first because row 12 is read
    // next.
    ASSERT_EQ(rows.size(), expected.size() + 1);
    // The diesel row comes right after the dead-end row at index 11. Its value is 1.2345 m³/s
    // times 60, or 74.07, shown with one decimal as 74.1.
    EXPECT_EQ(rows[12], row("  -- по дизелевозам (в тупике и выработке)", "74.1"));
    // In m³/min: 0.5 m³/s of Qvs prints 30.0, and the captions say so.
    EXPECT_TRUE(rows.contains(row("Расход воздуха в месте устан. ВМП, м3/мин", "30.0")));
    EXPECT_TRUE(rows.contains(QStringLiteral("Требуемый расход воздуха, м3/мин :\t")));
    EXPECT_TRUE(rows.contains(QStringLiteral("Расход воздуха по произв. вентилятора, м3/мин:\t")));
    for (const QString& r : rows)
        EXPECT_FALSE(r.contains(QStringLiteral("м3/с"))) << r.toStdString();
    // 2.5 m³/s times 60. The three decimals used for m³/s give way to one.
    EXPECT_TRUE(rows.contains(row("  -- по миним.скорости воздуха", "150.0")));
    EXPECT_TRUE(rows.contains(QStringLiteral("Тип ВМП \tВМЭ-6 + ВМЭ-5")));
}

namespace {

// A data set of four headings of the four kinds, each with its own results.
void fillHeadings(TPvDataSet& data) {
    // Grid row 0 is left for the captions, so headings 1 to 4 have the same index in the list and
    // in Faces().
    data.List().SetRowCount(5);
    // In the all-headings table these kinds are expected after the name as "1 пар.", "2 пар." and
    // "2 спар.", and the last adds nothing.
    const char* kinds[] = {"1П", "2П", "СП", "ОД"};
    for (int n = 1; n <= 4; ++n) {
        TPvFace& f = data.Faces()[n];
        f.Input.Number = n;
        f.Input.Name = QStringLiteral("Выработка %1").arg(n);
        data.List().SetCells(0, n, QString::number(n));
        data.List().SetCells(1, n, f.Input.Name);
        f.Input.Ppv = QString::fromUtf8(kinds[n - 1]);
        TPvRD_M& r = f.Results;
        r.TipVmp = QStringLiteral("ВМЭ-%1").arg(n + 4);
        r.Sxema1 = QStringLiteral("послед.");
        // The padding here and in Hvr and Dtr is deliberate: the tables must show the values
        // trimmed.
        r.Qvr = QStringLiteral(" 5.20 ");
        r.Qvs = 0.5;
        r.Izp = QStringLiteral("1.25");
        r.Iptupik = QStringLiteral("0.40");
        r.QzprAll = QStringLiteral("3.40");
        r.Qtupik = 4.5;
        r.Qpp = 6;
        r.Hvr = QStringLiteral("     2150");
        r.Dtr = QStringLiteral(" 0.80");
        // Two lines per heading. arg() replaces both %1 markers, so heading 2 gets lines starting
        // with 200, which tells later whose rows were printed. The carriage returns must not reach
        // the table.
        f.LengthText2 = QStringLiteral("%1\t100\tВМЭ-6\r\n%1\t200\tВМЭ-6\r\n").arg(n * 100);
        // As a calculation of this session leaves them.
        r.Complete = true;
    }
    // The fourth heading got no fan; the last heading calculated had one.
    data.Faces()[4].Results.TipVmp = QStringLiteral("        ");
    // This is state shared by the whole program. If a row were taken from the last calculation and
    // not from its own heading, the fourth one would show this fan. PvWordDocument clears the
    // state in TearDown.
    PvWork().RD.TipVmp = QStringLiteral("ВМЭ-8");
}

} // namespace

TEST_P(PvWord, AllHeadingsRows) {
    TPvDataSet data;
    fillHeadings(data);
    QString text;
    // The arguments after the data are the unit, 0 for m³/s, and the first and last heading, both
    // included: four headings and the caption row make five rows.
    BuildAllHeadingsRows(data, 0, 1, 4, text);
    const QStringList rows = rowsOf(text, 12);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[0].startsWith(
        QStringLiteral("Номер\tНименование выработки\tТип ВМП и схема соединения\t")));
    // Every number in the user's separator, stored texts too.
    EXPECT_EQ(rows[1], QStringLiteral("1\tВыработка 1 1 пар.\tВМЭ-5 послед.\t") +
                           sep(QStringLiteral("5.20\t0.50\t1.25\t0.40\t3.40\t4.50\t6.00")) +
                           QStringLiteral("\t2150\t") + sep(QStringLiteral("0.80")));
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("2\tВыработка 2 2 пар.\t")));
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("3\tВыработка 3 2 спар.\t")));
    EXPECT_TRUE(rows[4].startsWith(QStringLiteral("4\tВыработка 4\tне подо- послед.\t")));
    // The text is not cleared first, and heading 2 is still expected in row 1, so the call has to
    // replace the old content. In m³/min the numeric flows are multiplied by 60 (0.5 to 30.0, 4.5
    // to 270.0, 6 to 360.0), while the stored texts 5.20 and 3.40 appear as they are.
    BuildAllHeadingsRows(data, 1, 2, 2, text);
    EXPECT_EQ(rowsOf(text, 12)[1],
              QStringLiteral("2\tВыработка 2 2 пар.\tВМЭ-6 послед.\t") +
                  sep(QStringLiteral("5.20\t30.0\t1.25\t0.40\t3.40\t270.0\t360.0")) +
                  QStringLiteral("\t2150\t") + sep(QStringLiteral("0.80")));
    EXPECT_TRUE(rowsOf(text, 12)[0].contains(QStringLiteral("Расход воздуха у ВМП, м3/мин")));
    EXPECT_FALSE(rowsOf(text, 12)[0].contains(QStringLiteral("м3/с")));
}

TEST_P(PvWord, ResultsAlongTheLength) {
    TPvDataSet data;
    fillHeadings(data);
    QString text;
    BuildLengthTable(data, 2, 3, text);
    // Split by hand because the stored lines have three cells under eleven captions, which
    // rowsOf() would report. One caption row, two rows for each of two headings and the empty
    // piece after the last newline make six.
    const QStringList rows = text.split(QLatin1Char('\n'));
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0].split(QLatin1Char('\t')).size(), 11);
    EXPECT_TRUE(
        rows[0].startsWith(QStringLiteral("Длина выра ботки/ тупика\tДлина трубо провода\t")));
    EXPECT_TRUE(rows[0].endsWith(
        QStringLiteral("\tДепрес сия трубо провода, дапа\tДиаметр трубо провода, м")));
    EXPECT_EQ(rows[1], QStringLiteral("200\t100\tВМЭ-6"));
    EXPECT_EQ(rows[4], QStringLiteral("300\t200\tВМЭ-6"));
}

namespace {

// Writes real documents into a temporary folder and reads them back. The callbacks record what a
// user would see: opened collects the files, shown the messages, waits the wait windows. The
// opener, the report folder, the Word server and PvWork() outlive a test, so SetUp prepares them
// and TearDown puts them back.
class PvWordDocument : public PvWord {
protected:
    void SetUp() override {
        PvWord::SetUp();
        ASSERT_TRUE(dir.isValid());
        SetReportRunFolder(dir.filePath(QStringLiteral("run")));
        // Reports are appended to the document the server holds, so blocks left by an earlier test
        // would shift the block indexes checked here.
        FreePvWordServer();
        // Records the path and reports success without starting a desktop program.
        DocumentOpener = [this](const QString& f) {
            opened << f;
            return true;
        };
        ui.Message = [this](const QString& t) { shown << t; };
        ui.ShowWait = [this](const QString& caption, const QString& text) {
            waits << caption + QLatin1Char('|') + text;
            // Goes up with each window shown and down with each one freed, so a value other than 0
            // after a report means the calls were not paired.
            ++waitDepth;
        };
        ui.FreeWait = [this] { --waitDepth; };
        fillHeadings(data);
        data.Common.Datras = QStringLiteral("01.02.2026");
        data.Common.Regnom = QStringLiteral("12-34");
        data.Common.Pei = QStringLiteral("1");
        data.Faces()[2].Input.H = QStringLiteral("650");
    }
    void TearDown() override {
        // The replaced opener captures this fixture and must not remain in the global after the
        // fixture is destroyed.
        DocumentOpener = OpenWithDesktop;
        SetReportRunFolder(QString());
        FreePvWordServer();
        PvWork() = TPvWork();
        PvWord::TearDown();
    }
    // Reads the file opened last, so at least one report must have succeeded before the call.
    QByteArray documentXml() const {
        return ReadZipEntry(docxfx::readFile(opened.last()), QStringLiteral("word/document.xml"));
    }

    QTemporaryDir dir;
    QStringList opened, shown, waits;
    int waitDepth = 0;
    TReportUi ui;
    TPvDataSet data;
};

} // namespace

TEST_P(PvWordDocument, ReportsAppendToOneDocument) {
    ASSERT_TRUE(WordHeadingInputData(data, 2, ui));
    docxfx::DocInfo doc = docxfx::parseDocument(documentXml());
    EXPECT_NE(doc.Orient, QStringLiteral("landscape"));
    // The title's four lines and the table (and the closing paragraph of the body).
    ASSERT_GE(doc.Blocks.size(), 5);
    EXPECT_TRUE(doc.Blocks[4].IsTable);
    EXPECT_EQ(doc.Blocks[0].Text, QStringLiteral("01.02.2026  12-34"));
    EXPECT_EQ(doc.Blocks[1].Text, QStringLiteral("Таблица"));
    EXPECT_EQ(doc.Blocks[2].Text,
              QStringLiteral("Исходные данные для расчета проветривания выработки"));
    EXPECT_EQ(doc.Blocks[3].Text, QStringLiteral("Выработка 2"));
    const docxfx::Block& input = doc.Blocks[4];
    EXPECT_EQ(input.Style, QStringLiteral("TableGrid"));
    // The layout's 350 and 70 points, the value column widened to its
    // widest word ("Значения").
    ASSERT_EQ(input.Grid.size(), 2);
    // Grid widths are in twentieths of a point: 350 points are 7000 and 70 points are 1400. The
    // value column may be wider, hence the lower bound in the next check.
    EXPECT_EQ(input.Grid[0], 7000);
    EXPECT_GE(input.Grid[1], 1400);
    EXPECT_TRUE(input.Rows[0][0].Bold);
    EXPECT_EQ(input.Rows[0][0].Align, QStringLiteral("center"));
    // Row 0 holds the captions, so index 4 is the fourth data row. Its value is the depth set for
    // heading 2 in SetUp.
    EXPECT_EQ(input.Rows[4][0].Text, QStringLiteral("Глубина проведения выработки, м"));
    EXPECT_EQ(input.Rows[4][1].Text, QStringLiteral("650"));
    EXPECT_EQ(input.Rows[4][1].Align, QStringLiteral("right"));
    // An empty string means the paragraph carries no alignment of its own, as is expected of text
    // columns. Number columns are set to the right.
    EXPECT_EQ(input.Rows[4][0].Align, QString());
    EXPECT_FALSE(input.Rows[4][0].Bold);
    // Word stores font sizes in half points, so 24 is 12 points. The 22 checked further down is 11
    // points.
    EXPECT_TRUE(documentXml().contains("<w:sz w:val=\"24\"/>"));
    EXPECT_EQ(waits, QStringList{QStringLiteral("Передача в Word|")});
    EXPECT_EQ(waitDepth, 0);

    ASSERT_TRUE(WordHeadingResultsByLength(data, 1, 2, ui));
    ASSERT_TRUE(WordAllHeadingsResults(data, 1, 4, ui));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
    // The all-headings report shows no wait window.
    EXPECT_EQ(waits.size(), 2);
    ASSERT_EQ(opened.size(), 3);
    // Parsed again from the last file, which must hold the tables of all three reports in the
    // order they were made.
    doc = docxfx::parseDocument(documentXml());
    EXPECT_EQ(doc.Orient, QStringLiteral("landscape"));
    QList<docxfx::Block> tables;
    for (const auto& b : doc.Blocks)
        if (b.IsTable)
            tables << b;
    ASSERT_EQ(tables.size(), 3);
    EXPECT_EQ(tables[0].Rows[4][1].Text, QStringLiteral("650"));
    const docxfx::Block& length = tables[1];
    // The layout's widths, each column widened to its widest heading word
    // within the landscape page.
    const QList<int> lengthLayout{1000, 1100, 1500, 1200, 1100, 1300, 1300, 1100, 1100, 1200, 1200};
    ASSERT_EQ(length.Grid.size(), lengthLayout.size());
    int lengthWidth = 0;
    for (int c = 0; c < lengthLayout.size(); ++c) {
        EXPECT_GE(length.Grid[c], lengthLayout[c]) << c;
        lengthWidth += length.Grid[c];
    }
    // 714.3 points times 20 is 14286. Each of the eleven columns may add one unit by rounding.
    EXPECT_LE(lengthWidth, 14286 + 11); // 714.3 points between the margins, each column rounded
    // The caption row and two stored lines for each of headings 1 and 2.
    EXPECT_EQ(length.Rows.size(), 5);
    EXPECT_EQ(length.Rows[1][0].Align, QStringLiteral("right"));
    EXPECT_EQ(length.Rows[1][2].Align, QString());
    EXPECT_TRUE(length.Rows[0][2].Bold);
    EXPECT_EQ(length.Rows[0][2].Align, QStringLiteral("center"));
    EXPECT_TRUE(documentXml().contains("<w:sz w:val=\"22\"/>"));
    const docxfx::Block& all = tables[2];
    // The twelve columns' headings do not fit side by side at 12 points:
    // a smaller size, and the columns share the page.
    ASSERT_EQ(all.Grid.size(), 12);
    int allWidth = 0;
    for (int w : all.Grid)
        allWidth += w;
    EXPECT_LE(allWidth, 14286 + 12);     // the page between its margins, each column rounded
    EXPECT_GT(all.Grid[1], all.Grid[0]); // the names' column stays the widest of the first
    EXPECT_EQ(all.Rows.size(), 5);
    EXPECT_EQ(all.Rows[4][2].Text, QStringLiteral("не подо- послед."));
    EXPECT_EQ(all.Rows[4][1].Align, QString());
    EXPECT_EQ(all.Rows[4][2].Align, QString());
    EXPECT_EQ(all.Rows[4][3].Align, QStringLiteral("right"));
    // Qvs is 0.5 m³/s in the data, so 30.0 shows that this table was written in m³/min.
    EXPECT_EQ(all.Rows[1][4].Text, sep(QStringLiteral("30.0")));
}

TEST_P(PvWordDocument, TableHeadingsBreakOnlyBetweenWords) {
    ASSERT_TRUE(WordHeadingResults(data, 1, ui));
    ASSERT_TRUE(WordHeadingResultsByLength(data, 1, 2, ui));
    ASSERT_TRUE(WordAllHeadingsResults(data, 1, 4, ui));
    QString log;
    // Real line breaks appear only after layout, so the document is converted to PDF and its words
    // are read back. Where the conversion gives no file or no words, the test is skipped and does
    // not fail.
    const QString pdf = docxfx::convertToPdf(opened.last(), dir.path(), &log);
    if (pdf.isEmpty())
        GTEST_SKIP() << log.toStdString();
    const QStringList words = docxfx::pdfWords(pdf);
    if (words.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const docxfx::DocInfo doc = docxfx::parseDocument(documentXml());
    // Comparing the joined words with an empty string makes a failure name the words that were
    // broken.
    EXPECT_EQ(docxfx::wordsBrokenInHeadings(doc, words).join(QLatin1Char(' ')), QString());
    // Optional: with this variable set, the pages are also saved as PNG images in that folder for
    // viewing. The outcome of the command does not affect the test.
    if (const char* out = std::getenv("VZ_GRAB_DIR"))
        QProcess::execute(
            QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
             QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("pv_word_tables"))});
}

TEST_P(PvWordDocument, NoResultsBeforeACalculation) {
    // The range 0 to 0 covers none of the headings filled in SetUp. Both reports must refuse, each
    // with one message, and neither may open or leave a file.
    EXPECT_FALSE(WordAllHeadingsResults(data, 0, 0, ui));
    EXPECT_FALSE(WordHeadingResultsByLength(data, 0, 0, ui));
    EXPECT_EQ(shown, QStringList(2, kPvNoResults));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("run"))).entryList(QDir::Files).isEmpty());
}

TEST_P(PvWordDocument, AFailedWriteNeverReadsAsSuccess) {
    ASSERT_TRUE(WordHeadingResults(data, 1, ui));
    // Taken after a successful report, so that the final check can tell whether the failed one
    // left its blocks in the document.
    const int blocks = PvWordServer()->Document().BlockCount();
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A regular file stands where the parent folder should be, so the folder cannot be created and
    // the write fails.
    SetReportRunFolder(blocked + QStringLiteral("/sub"));
    EXPECT_FALSE(WordHeadingResults(data, 1, ui));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Не удалось записать файл")));
    EXPECT_EQ(opened.size(), 1);
    // The wait window has to be closed on the failing path too.
    EXPECT_EQ(waitDepth, 0);
    // The content of the failed report must be taken out again, or the next successful report
    // would carry it along.
    EXPECT_EQ(PvWordServer()->Document().BlockCount(), blocks);
}

PV_INSTANTIATE(PvWord);
PV_INSTANTIATE(PvWordDocument);
