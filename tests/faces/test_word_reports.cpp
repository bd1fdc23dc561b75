// The face module's Word reports: the table texts and the .docx documents
// read back from their XML.

#include "OfficeReadback.h"
#include "OzReportFixture.h"
#include "VentOzReportWord.h"
#include "VentOzWriteDanMemo.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Each test calls the real report writers with the desktop and the dialogs replaced by recorders:
// opened keeps the paths handed to the opener, messages and waits the texts shown. The documents
// are then read back from the last recorded path. waitDepth rises with ShowWait and falls with
// FreeWait, so 0 after a report means that its wait box was closed, on the failing path too.
class OzWordTest : public OzReportTest {
protected:
    void SetUp() override {
        OzReportTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The documents go below the temporary folder, so they stay readable for the whole test
        // and are removed when dir is destroyed.
        SetReportRunFolder(dir.filePath(QStringLiteral("run")));
        // Reports are appended to one document held by the session. Without the reset, tables of
        // an earlier test would be counted in this one.
        ResetOzReportSession();
        // DocumentOpener outlives the fixture while the lambda holds this, so TearDown has to put
        // another opener back. Returning true reports the document as opened; a false makes the
        // report add a message.
        DocumentOpener = [this](const QString& f) {
            opened << f;
            return true;
        };
        ui.Message = [this](const QString& t) { messages << t; };
        ui.ShowWait = [this](const QString& caption, const QString& text) {
            waits << caption + QLatin1Char('|') + text;
            ++waitDepth;
        };
        ui.FreeWait = [this] { --waitDepth; };
        data.OzCoalfaces = {OzReportFace()};
        // Units 1 prints air in m³/min and units 0 in m³/s. Tests that switch to 0 do so on their
        // own copy of data, which is built anew for each test.
        SetOzUnits(data.OzConfig, 1);
    }
    void TearDown() override {
        DocumentOpener = OpenWithDesktop;
        SetReportRunFolder(QString());
        ResetOzReportSession();
        OzReportTest::TearDown();
    }
    // A .docx is a zip archive whose text lies in word/document.xml. At least one document must
    // have been opened before, as last() may not be called on an empty list.
    docxfx::DocInfo lastDocument() const {
        return docxfx::parseDocument(ReadZipEntry(docxfx::readFile(opened.last()),
                                                  QStringLiteral("word/document.xml")));
    }
    // Splits a two-column table text and checks its form on the way. Every row ends with a line
    // feed, so "a;1\nb;2\n" splits into "a;1", "b;2" and an empty piece, which is checked and
    // dropped. Each row must hold the separator exactly once, or a label or value containing it
    // would shift the columns; only the "old" line that a caller puts in beforehand is exempt.
    QStringList rowsOf(const QString& text, QChar sep) const {
        QStringList rows = text.split(QLatin1Char('\n'));
        EXPECT_TRUE(rows.last().isEmpty());
        rows.removeLast();
        for (const QString& r : rows)
            if (r != QLatin1String("old")) {
                EXPECT_EQ(r.count(sep), 1) << r.toStdString();
            }
        return rows;
    }

    QTemporaryDir dir;
    QStringList opened, messages, waits;
    int waitDepth = 0;
    TReportUi ui;
    TOzDataSet data;
};

} // namespace

TEST_F(OzWordTest, AirWithUnitAndCharacterCount) {
    EXPECT_EQ(FormatAirWithUnit(612.4, data.OzConfig), QStringLiteral(", м3/мин;612"));
    // Halves go to the even neighbour.
    EXPECT_EQ(FormatAirWithUnit(612.5, data.OzConfig), QStringLiteral(", м3/мин;612"));
    // 613.5 becomes 614 under either rule; it is 612.5 giving 612 that tells rounding to even from
    // rounding halves up.
    EXPECT_EQ(FormatAirWithUnit(613.5, data.OzConfig), QStringLiteral(", м3/мин;614"));
    SetOzUnits(data.OzConfig, 0);
    // 612.4 / 60 = 10.2067, printed with two decimals in m³/s, where m³/min is printed as a whole
    // number.
    EXPECT_EQ(FormatAirWithUnit(612.4, data.OzConfig), QStringLiteral(", м3/с;10,21"));
    Utils_SetDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(FormatAirWithUnit(612.4, data.OzConfig), QStringLiteral(", м3/с;10.21"));
    // A divisor left unset follows the units.
    data.OzConfig.UnitDivisor = 0;
    // With units 0 the missing divisor is taken as 60, so 120 gives 2.00 instead of a division by
    // zero.
    EXPECT_EQ(FormatAirInUnits(120, data.OzConfig), QStringLiteral("2.00"));
    // Five characters go in and three are counted. The \n also ends the hex escape: a b directly
    // after \x07 would be read as one more hex digit.
    EXPECT_EQ(CountOzWordTextChars(QStringLiteral("a\x07\nb\r")), 3);
}

TEST_F(OzWordTest, InitialDataTableText) {
    TOzCoalface& face = data.OzCoalfaces[0];
    // The line put in beforehand shows that the builder appends to the text, and it moves every
    // table row down by one index.
    QString text = QStringLiteral("old\n");
    data.OzConfig.GasBasis = 0;
    BuildFaceInitialDataTable(face, data.OzConfig, text);
    const QStringList rows = rowsOf(text, QLatin1Char('\t'));
    EXPECT_EQ(rows[0], QStringLiteral("old"));
    EXPECT_EQ(rows[1], QStringLiteral("Наименование параметра\tЗначение"));
    EXPECT_EQ(rows[2], QStringLiteral("Номер пласта в свите\t3"));
    EXPECT_EQ(rows[5], QStringLiteral("Схема проветривания\t2МНВТ"));
    EXPECT_EQ(rows[6], QStringLiteral("Тип косплекса\tКМ-138"));
    EXPECT_TRUE(rows.contains(QStringLiteral("Природная газоносность (с.б.м.), м3/т\t17,20")));
    EXPECT_TRUE(rows.contains(QStringLiteral("Коэф. газоотдачи из отбитого угля\t0,123")));
    // A zero coefficient prints as a bare 0 and 0.15 later as 0,15, while the web width below
    // keeps two decimals as 0,80.
    EXPECT_TRUE(rows.contains(QStringLiteral("Коэф. дегазации надрабатываемых пластов\t0")));
    // No blasting, no shield system, no dust flag, no analog face.
    for (const char* head : {"Масса одновременно", "Расстояние между углесп", "Признак проведения",
                             "Лава-аналог"})
        EXPECT_EQ(text.count(QString::fromUtf8(head)), 0) << head;
    EXPECT_EQ(rows.last(), QStringLiteral("Ширина захвата выемочной машины\t0,80"));

    // Together these settings bring in the rows that the first pass had to lack: blasting, shield
    // system, dust calculation and the analog face.
    face.ID.Explosive = 12;
    face.ID.System = 3;
    face.ID.DustFlag = QStringLiteral("1");
    face.ID.KdegSn = 0.15;
    // The scheme code holds the character with code 3, not the digit '3'.
    face.SchemeCode[5] = QChar(ushort(3));
    data.OzConfig.GasBasis = 1;
    text.clear();
    BuildFaceInitialDataTable(face, data.OzConfig, text);
    const QStringList more = rowsOf(text, QLatin1Char('\t'));
    // The text was cleared, so there is no "old" row and index 5 is the place that rows[6] had in
    // the first pass.
    EXPECT_EQ(more[5], QStringLiteral("Предусматривается изолированный отвод метана\t по скваж."));
    EXPECT_TRUE(more.contains(QStringLiteral("Масса одновременно взрываемых ВВ, кг\t12")));
    EXPECT_TRUE(more.contains(QStringLiteral("Число циклов при щитовой системе\t0")));
    EXPECT_TRUE(more.contains(QStringLiteral("Признак проведения расчета вентиляции по пыли (0/1)\t1")));
    EXPECT_TRUE(more.contains(QStringLiteral("Коэф. дегазации надрабатываемых пластов\t0,15")));
    const int analog = int(more.indexOf(QStringLiteral("Лава-аналог\tЛава 5-бис")));
    // indexOf gives -1 for a missing row, and the size check below would then count from a wrong
    // place.
    ASSERT_GT(analog, 0);
    // The analog block closes the table: its heading row and the 14 rows after it.
    EXPECT_EQ(more.size() - analog, 15);
    EXPECT_EQ(more.last(), QStringLiteral("Расход метана из выраб. пространсва, м3/мин.\t0,00"));
}

TEST_F(OzWordTest, ResultsTableText) {
    QString text;
    BuildFaceResultsTable(data.OzCoalfaces[0], data.OzConfig, text);
    // This table is split at semicolons, because its labels and its decimal numbers contain
    // commas.
    const QStringList rows = rowsOf(text, QLatin1Char(';'));
    EXPECT_EQ(rows[0], QStringLiteral("Наменование параметра;Значение"));
    // The content per dry ash-free mass, as the label names it.
    EXPECT_EQ(rows[1], QStringLiteral(
                           "Метаноносность угля (после подработки/надработки) (с.б.м.), м3/т;17,20"));
    EXPECT_EQ(rows[7], QStringLiteral(
                           "Макс.расход воздуха,который можно подать в оч.выработку, м3/мин;1500"));
    EXPECT_TRUE(rows.contains(
        QStringLiteral("Принятый расход воздуха для проветривания очистной выработки, м3/мин;612")));
    // Group headings carry the separator as well, followed by nothing here and by a single space
    // in the air heading below, so that they still make two cells.
    EXPECT_TRUE(rows.contains(QStringLiteral("Абсолютное метановыделение, м3/мин:;")));
    EXPECT_TRUE(rows.contains(QStringLiteral("-- из спутников;0,00")));
    EXPECT_TRUE(rows.contains(
        QStringLiteral("Расход воздуха для проветривания очистной выработки,м3/мин : ; ")));
    EXPECT_TRUE(rows.contains(QStringLiteral("Расход воздуха на подсвежение;180,00")));
    // No blasting air: no blasting row.
    EXPECT_EQ(text.count(QStringLiteral("по газам, образующимся")), 0);
    // Any blasting air brings its row in: 30 m³/min is 30 / 60 = 0,50 m³/s.
    data.OzCoalfaces[0].Res.QozBlast = 30;
    SetOzUnits(data.OzConfig, 0);
    text.clear();
    BuildFaceResultsTable(data.OzCoalfaces[0], data.OzConfig, text);
    EXPECT_TRUE(text.contains(QStringLiteral("   - по газам, образующимся при взрывных работах;0,50\n")));
    // The division takes the unrounded air: the 612 printed in m³/min would give 612 / 60 = 10,20,
    // not 10,21.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Принятый расход воздуха для проветривания очистной выработки, м3/с;10,21\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("   - по выделению метана;2,00\n")));
}

TEST_F(OzWordTest, SatelliteTableText) {
    // Unlike the face tables, which append, this builder replaces what the text held.
    QString text = QStringLiteral("replaced");
    BuildSatelliteTable(data.OzCoalfaces[0].Suite, text);
    const QStringList rows = text.split(QLatin1Char('\n'));
    // One heading, three seams and the empty piece after the last line feed.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].count(QLatin1Char('\t')), 5);
    EXPECT_EQ(rows[1], QStringLiteral("2\tПласт 2\t18,250\t15,100\t3,500\t1,234"));
    EXPECT_EQ(rows[3], QStringLiteral("3\tПласт 3\t17,200\t14,460\t4,500\t0,000"));
    TOzSvita empty;
    BuildSatelliteTable(empty, text);
    // A suite without seams still gives the heading row.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 1);
}

TEST_F(OzWordTest, TwoReportsFollowOneAnotherInOneDocument) {
    ASSERT_TRUE(WordFaceInitialData(data, 0, ui));
    ASSERT_TRUE(WordFaceResults(data, 0, ui));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // Each report saves and opens the document again, so two calls give two paths, and the last
    // one holds both reports.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(waits, QStringList(2, QStringLiteral("Ждите|Передача в Word...")));
    EXPECT_EQ(waitDepth, 0);

    const docxfx::DocInfo doc = lastDocument();
    EXPECT_NE(doc.Orient, QStringLiteral("landscape"));
    QStringList texts;
    QList<int> tables;
    for (int i = 0; i < doc.Blocks.size(); ++i) {
        if (doc.Blocks[i].IsTable)
            tables << i;
        else
            texts << doc.Blocks[i].Text;
    }
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(texts.mid(0, 3), (QStringList{QStringLiteral("Исходные данные по забою"),
                                            QStringLiteral("Лава 7-12"), QStringLiteral("Таблица ")}));
    EXPECT_EQ(texts.mid(3, 3), (QStringList{QStringLiteral("Результаты расчета по забою"),
                                            QStringLiteral("Лава 7-12"), QStringLiteral("Таблица ")}));
    EXPECT_EQ(texts.at(6),
              QStringLiteral("  Примечание: Расчет произведен по природной газоносности"));

    const docxfx::Block& first = doc.Blocks[tables[0]];
    // The table style's id; its name in styles.xml is "Сетка таблицы".
    EXPECT_EQ(first.Style, QStringLiteral("TableGrid"));
    const QByteArray styles =
        ReadZipEntry(docxfx::readFile(opened.last()), QStringLiteral("word/styles.xml"));
    EXPECT_TRUE(QString::fromUtf8(styles).contains(QStringLiteral("w:val=\"Сетка таблицы\"")));
    // 350 and 70 points, the value column widened to its widest word.
    ASSERT_EQ(first.Grid.size(), 2);
    // Grid widths are in twentieths of a point: 350 × 20 = 7000 and 70 × 20 = 1400. The value
    // column is only bounded from below, since the widening depends on its words.
    EXPECT_EQ(first.Grid[0], 7000);
    EXPECT_GE(first.Grid[1], 1400);
    EXPECT_EQ(first.Rows[0][0].Text, QStringLiteral("Наименование параметра"));
    EXPECT_TRUE(first.Rows[0][0].Bold);
    EXPECT_EQ(first.Rows[0][1].Align, QStringLiteral("center"));
    EXPECT_FALSE(first.Rows[1][0].Bold);
    EXPECT_EQ(first.Rows[1][0].Align, QString());
    EXPECT_EQ(first.Rows[1][1].Align, QStringLiteral("right"));
    EXPECT_EQ(first.Rows[1][1].Text, QStringLiteral("3"));

    const docxfx::Block& second = doc.Blocks[tables[1]];
    bool found = false;
    for (const auto& row : second.Rows)
        if (row[0].Text == QStringLiteral("Принятый расход воздуха для проветривания очистной "
                                          "выработки, м3/мин")) {
            EXPECT_EQ(row[1].Text, QStringLiteral("612"));
            found = true;
        }
    EXPECT_TRUE(found);
    for (const auto& row : second.Rows)
        EXPECT_FALSE(row[0].Text.contains(QStringLiteral("взрывных")));
}

TEST_F(OzWordTest, SuiteReportsAreLandscapeAndNoFaceWritesNothing) {
    // The data holds one face, so both -1 and 3 are outside the list. Such calls return before the
    // wait box is shown, which the empty waits below prove.
    EXPECT_FALSE(WordFaceInitialData(data, -1, ui));
    EXPECT_FALSE(WordFaceResults(data, 3, ui));
    EXPECT_FALSE(WordSatelliteResults(data, -1, ui));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(waits.isEmpty());

    ASSERT_TRUE(WordSuiteInitialData(
        QStringLiteral("№\tНаименование\tРасстояние\n1\tПласт 1\t120\n"), ui));
    ASSERT_TRUE(WordSatelliteResults(data, 0, ui));
    const docxfx::DocInfo doc = lastDocument();
    EXPECT_EQ(doc.Orient, QStringLiteral("landscape"));
    QList<docxfx::Block> tables;
    for (const auto& b : doc.Blocks)
        if (b.IsTable)
            tables << b;
    ASSERT_EQ(tables.size(), 2);
    // The layout's 40 and 100 points, the names' column widened to
    // "Наименование".
    EXPECT_EQ(tables[0].Grid.value(0), 800);
    EXPECT_GE(tables[0].Grid.value(1), 2000);
    EXPECT_EQ(tables[0].Rows[1][0].Align, QStringLiteral("right"));
    EXPECT_EQ(tables[0].Rows[1][1].Align, QString());
    EXPECT_EQ(tables[0].Rows[1][2].Align, QStringLiteral("right"));
    // The layout's widths, each widened to its widest heading word.
    const QList<int> layout{1000, 3000, 1500, 1500, 1500, 1500};
    // Asserted, not expected, as the loop below indexes the grid by the layout's columns.
    ASSERT_EQ(tables[1].Grid.size(), layout.size());
    for (int c = 0; c < layout.size(); ++c)
        EXPECT_GE(tables[1].Grid[c], layout[c]) << c;
    EXPECT_EQ(tables[1].Rows.size(), 4);
    EXPECT_TRUE(tables[1].Rows[0][3].Bold);
    EXPECT_EQ(tables[1].Rows[0][1].Align, QStringLiteral("center"));
}

TEST_F(OzWordTest, AFailedWriteIsAMessageAndTheDocumentStays) {
    ASSERT_TRUE(WordFaceInitialData(data, 0, ui));
    // The count is taken before the failing report: its blocks must be withdrawn again, or the
    // next successful write would carry them too.
    const int blocks = OzReportSession().Document().BlockCount();
    // The run folder becomes a file: nothing can be written into it.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A folder cannot be created below a regular file, so the write fails whatever rights the test
    // runs with.
    SetReportRunFolder(blocked + QStringLiteral("/sub"));
    EXPECT_FALSE(WordFaceResults(data, 0, ui));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(waitDepth, 0);
    EXPECT_EQ(OzReportSession().Document().BlockCount(), blocks);

    // No program to open the document: it is written and the message names it.
    SetReportRunFolder(dir.filePath(QStringLiteral("run2")));
    DocumentOpener = [](const QString&) { return false; };
    messages.clear();
    // The report succeeds once the document is written; an opener that fails adds a message but
    // does not turn the result into false.
    EXPECT_TRUE(WordFaceResults(data, 0, ui));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Забои 1.docx")));
}

// Read from a file a face holds only the results of its R line: the Word
// results print "-" for the rest and say that Расчет gives it.
TEST_F(OzWordTest, ResultsTableOfAFaceReadFromAFile) {
    TOzCoalface& face = data.OzCoalfaces[0];
    // Stored keeps the accepted air at 612 and prints dashes for figures that were not read, since
    // 0,00 would pass for a calculated result.
    face.Res.State = TOzResState::Stored;
    QString text;
    BuildFaceResultsTable(face, data.OzConfig, text);
    const QStringList rows = rowsOf(text, QLatin1Char(';'));
    EXPECT_TRUE(rows.contains(QStringLiteral(
        "Принятый расход воздуха для проветривания очистной выработки, м3/мин;612")));
    EXPECT_TRUE(rows.contains(QStringLiteral("- в очистном забое (всего);-")));
    EXPECT_TRUE(rows.contains(
        QStringLiteral("Метаноносность угля (после подработки/надработки) (с.б.м.), м3/т;-")));
    EXPECT_FALSE(rows.contains(QStringLiteral("-- из спутников;0,00")));
    // With None not even the accepted air is known, so its row holds a dash as well.
    face.Res.State = TOzResState::None;
    text.clear();
    BuildFaceResultsTable(face, data.OzConfig, text);
    EXPECT_TRUE(rowsOf(text, QLatin1Char(';'))
                    .contains(QStringLiteral(
                        "Принятый расход воздуха для проветривания очистной выработки, м3/мин;-")));
    text.clear();
    BuildFaceInitialDataTable(face, data.OzConfig, text);
    EXPECT_TRUE(text.contains(QStringLiteral("Природная газоносность (г.м.), м3/т\t-\n")));
}

// The last of a series of three on one record (989,39 / 2088,72 / 2324,57
// m³/min, freshening 0 / 1099,33 / 235,85): in each air unit the Word
// results print the air and freshening of each face in the unit of the air
// rows' heading, beside the methane factor, and the text report prints the
// same figures.
TEST_F(OzWordTest, TheSeriesAirStandsInTheUnitOfItsHeadingAsInTheTextReport) {
    TOzCoalface& face = data.OzCoalfaces[0];
    face.ID.SeriesCount = 3;
    face.ID.SeriesNo = 3;
    // The series lists are indexed by face number from 1; element 0 is a filler.
    face.SeriesI = {0, 6.26, 13.22, 16.91};
    face.SeriesQ = {0, 989.39, 2088.72, 2324.57};
    // The freshening is the step from one face's air to the next: 2088.72 - 989.39 = 1099.33 and
    // 2324.57 - 2088.72 = 235.85.
    face.QdopPos = {0, 0, 1099.33, 235.85};
    const auto both = TOzSeriesHeld::ReleaseAndAir;
    face.SeriesHeld = {TOzSeriesHeld::None, both, both, both};
    face.Res.QozCH4 = 2324.57;
    struct TCase {
        int units;
        const char* heading; // the air rows' heading of the Word table
        QStringList air, freshening;
        const char* methane;
    };
    // The m³/s figures are the same air divided by 60: 989.39 / 60 = 16,49, 1099.33 / 60 = 18,32
    // and 2324.57 / 60 = 38,74.
    const TCase cases[] = {
        {0, "Расход воздуха для проветривания очистной выработки,м3/c : ",
         {"16,49", "34,81", "38,74"}, {"0,00", "18,32", "3,93"}, "38,74"},
        {1, "Расход воздуха для проветривания очистной выработки,м3/мин : ",
         {"989,39", "2088,72", "2324,57"}, {"0,00", "1099,33", "235,85"}, "2324,57"},
    };
    const char* const airLabels[] = {"Принятый расход воздуха для проветривания 1-го очист.забоя",
                                     "Принятый расход воздуха для проветривания 2-го очист.забоя",
                                     "Принятый расход воздуха для проветривания 3-го очист.забоя"};
    const char* const freshLabels[] = {"Расход воздуха на подсвежение 1-го очистного забоя",
                                       "Расход воздуха на подсвежение 2-го очистного забоя",
                                       "Расход воздуха на подсвежение 3-го очистного забоя"};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.units);
        SetOzUnits(data.OzConfig, c.units);
        QString table;
        BuildFaceResultsTable(face, data.OzConfig, table);
        const QStringList rows = rowsOf(table, QLatin1Char(';'));
        QStringList text;
        BuildFaceResultsText(data.OzConfig.Units, data.OzConfig.UnitDivisor, 0, text, face);
        // The value of a row of the Word table and of the text report.
        auto word = [&](const QString& label) {
            for (const QString& r : rows)
                if (r.section(QLatin1Char(';'), 0, 0) == label)
                    return r.section(QLatin1Char(';'), 1);
            return QStringLiteral("(нет строки)");
        };
        // A line of the text report starts with '!' and the label, and its value stands in the ten
        // characters from position 69. The space required after the label keeps a longer label
        // with the same beginning from matching. A missing row returns a text that no expected
        // number equals.
        auto plain = [&](const QString& label) {
            for (const QString& l : text)
                if (l.startsWith(QLatin1Char('!') + label + QLatin1Char(' ')))
                    return l.mid(69, 10).trimmed();
            return QStringLiteral("(нет строки)");
        };
        const int heading = int(rows.indexOf(QString::fromUtf8(c.heading) + QStringLiteral("; ")));
        ASSERT_GE(heading, 0) << table.toStdString();
        const QString methane = QStringLiteral("   - по выделению метана");
        EXPECT_EQ(word(methane), QString::fromUtf8(c.methane));
        EXPECT_EQ(plain(methane), QString::fromUtf8(c.methane));
        for (int k = 0; k < 3; ++k) {
            const QString air = QString::fromUtf8(airLabels[k]);
            const QString fresh = QString::fromUtf8(freshLabels[k]);
            // The row must come after the heading, because only the heading names the unit. A
            // missing row gives -1 and fails here too.
            EXPECT_GT(int(rows.indexOf(air + QLatin1Char(';') + word(air))), heading);
            EXPECT_EQ(word(air), c.air[k]) << k + 1;
            EXPECT_EQ(plain(air), c.air[k]) << k + 1;
            EXPECT_EQ(word(fresh), c.freshening[k]) << k + 1;
            EXPECT_EQ(plain(fresh), c.freshening[k]) << k + 1;
        }
        // The release of each face stays in m³/min, as its label says.
        EXPECT_EQ(word(QStringLiteral("Абсолютное метановыделение в 2-ом оч.забое, м3/мин")),
                  QStringLiteral("13,22"));
    }
}
