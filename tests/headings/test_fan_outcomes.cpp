// How a heading's fan choice ends, on the shipped headings: a duct of no
// length, no fan that can give the air, a fan type not in the library, two
// fans through two ducts (their diameters, a second fan hardly needed), and
// what the results, the text and Word tables and the passport show of each.
#include "AStringGrid.h"
#include "AUtils.h"
#include "PvTestSupport.h"
#include "VentPvCalc.h"
#include "VentPvCalcFan.h"
#include "VentPvDataUtils.h"
#include "VentPvPassport.h"
#include "VentPvReportText.h"
#include "VentPvReportWord.h"

#include "ACodePage.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString kLibrary = QStringLiteral(VZ_DATA_DIR "/pv7k25.pvs");
const QString kShipped = QStringLiteral(VZ_DATA_DIR "/Пример.pvi");
const QString kTemplate = QStringLiteral(VZ_PROGRAM_FILES "/pvtxt.pvs");

class PvFanOutcome : public PvCalcTest {
protected:
    void SetUp() override {
        PvCalcTest::SetUp();
        const TPvReadResult r = LoadPviFile(kShipped, data);
        ASSERT_TRUE(r.Ok) << r.Reason.toStdString();
    }
    // Heading 1 of the shipped headings alone.
    void onlyFirst() { data.List().SetRowCount(2); }
    TPvFace& face(int n = 1) { return data.Faces()[n]; }
    bool run(int first = 1, int last = 1) {
        return CalculatePvHeadings(data, first, last, kLibrary, &stopped);
    }
    std::string protocol() const { return lines().join('\n').toStdString(); }
    std::string said() const { return messages().join('|').toStdString(); }
    // A long heading aired by two fans through two new flexible ducts of
    // 0.8 m, the diameter on the tab "Техн." left empty.
    void makeTwoFansTwoDucts(TPvFace& f, const char* section) {
        f.Input.Lp = QStringLiteral("1800");
        f.Input.Lpt = QStringLiteral("1800");
        f.Input.Ltr = 1800;
        f.Input.S = QString::fromUtf8(section);
        f.Input.Dtr = QString();
        f.Input.Pvv = QStringLiteral("Пример-6");
        f.Input.TipVmp2 = QStringLiteral("Пример-6");
        f.Input.Tiptr1_1 = f.Input.Tiptr2_1 = QStringLiteral("ГН");
        f.Input.Dtr1_1 = f.Input.Dtr2_1 = QStringLiteral("0.8");
        f.Input.Ltr1_1 = f.Input.Ltr2_1 = QStringLiteral("1800");
        f.Input.Udpr1_1 = f.Input.Udpr2_1 = QStringLiteral("0.001");
        f.Input.Lzvtr1_1 = f.Input.Lzvtr2_1 = QStringLiteral("20");
        f.Input.Spstr1_1 = f.Input.Spstr2_1 = QStringLiteral("РП");
    }
    bool anyMessageContains(const QString& text) const {
        for (const QString& m : messages())
            if (m.contains(text))
                return true;
        return false;
    }
    // The rows of a TAB table text.
    static QStringList tableRows(const QString& text) {
        QStringList rows = text.split(QLatin1Char('\n'));
        while (!rows.isEmpty() && rows.last().isEmpty())
            rows.removeLast();
        return rows;
    }
    static QString rowOf(const QString& text, const QString& label) {
        for (const QString& row : tableRows(text))
            if (row.startsWith(label + QLatin1Char('\t')))
                return row.section(QLatin1Char('\t'), 1);
        return QStringLiteral("<no row>");
    }

    TPvDataSet data;
    int stopped = -1;
};

// The shipped headings come out as they always did.
TEST_P(PvFanOutcome, ShippedHeadingsKeepTheirFigures) {
    struct Figures {
        int n;
        const char* type;
        const char* type2;
        const char* qvr;
        const char* hvr;
        const char* qzprAll;
        const char* dtr;
        const char* kuttr;
        double qvs, qtupik, qpp;
    };
    const Figures expect[] = {
        {1, "Пример-4", "", "261.2", "143", "191.4", "0.80", "1.370", 6.220000000000,
         4.270000000000, 4.270000000000},
        {2, "Пример-3", "", "196.7", "46", "183.0", "0.80", "1.076", 4.690000000000, 3.250000000000,
         0.000000000000},
        {3, "Пример-3", "", "196.7", "46", "183.0", "0.80", "1.076", 7.968101833791, 3.250000000000,
         8.565709471325},
        {4, "Пример-8", "", "198.2", "582", "176.4", "0.50", "1.134", 4.720000000000,
         3.270000000000, 3.270000000000},
        {5, "Пример-8", "", "315.0", "600", "222.0", "0.60", "1.454", 7.510000000000,
         5.100000000000, 5.100000000000},
    };
    ASSERT_TRUE(run(1, data.HeadingCount())) << said() << protocol();
    EXPECT_TRUE(messages().isEmpty()) << said();
    ASSERT_EQ(data.HeadingCount(), int(std::size(expect)));
    for (const Figures& e : expect) {
        SCOPED_TRACE(e.n);
        const TPvRD_M& r = face(e.n).Results;
        EXPECT_EQ(r.TipVmp, QString::fromUtf8(e.type));
        EXPECT_EQ(r.TipVmp2, QString::fromUtf8(e.type2));
        EXPECT_EQ(r.Qvr.text(), sep(QString::fromUtf8(e.qvr)));
        EXPECT_EQ(r.Hvr.text(), sep(QString::fromUtf8(e.hvr)));
        EXPECT_EQ(r.QzprAll.text(), sep(QString::fromUtf8(e.qzprAll)));
        EXPECT_EQ(r.Dtr.text(), sep(QString::fromUtf8(e.dtr)));
        EXPECT_EQ(r.Kuttr.text(), sep(QString::fromUtf8(e.kuttr)));
        EXPECT_NEAR(r.Qvs, e.qvs, 1e-9);
        EXPECT_NEAR(r.Qtupik, e.qtupik, 1e-9);
        EXPECT_NEAR(r.Qpp, e.qpp, 1e-9);
    }
}

// The whole duct length is typed on "Техн.", the first section's on
// "Трубопровод": a duct whose whole length is 0 is no duct a fan can work
// against, and the run says which field to fill.
TEST_P(PvFanOutcome, ADuctOfNoLengthIsRefusedNamingTheField) {
    onlyFirst();
    face().Input.Pvv = QString(); // the fan left to the program
    face().Input.Tiptr1_1 = QStringLiteral("ГН");
    face().Input.Udpr1_1 = QStringLiteral("0.001");
    face().Input.Lzvtr1_1 = QStringLiteral("20");
    face().Input.Spstr1_1 = QStringLiteral("РП");
    struct Case {
        const char* name;
        double ltr;
        const char* section;
        const char* prvdoc; // "1": along the heading, the steps lay the duct
        bool calculated;
        const char* named; // a part of the refusal
    };
    const Case cases[] = {
        {"whole length 0, first section 300", 0, "300", "0", false,
         "\"Длина трубопровода, м\" на странице \"Техн.\" равна 0 (на странице \"Трубопровод\" "
         "задана длина 1 участка трубопровода, 300 м"},
        {"whole length 0, no section", 0, "", "0", false,
         "не задана длина трубопровода: \"Длина трубопровода, м\" на странице \"Техн.\" равна 0"},
        {"whole length 300 typed", 300, "300", "0", true, nullptr},
        {"along the heading", 0, "300", "1", true, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        m_messages->Clear();
        ClearPvProtocol();
        face().Input.Ltr = k.ltr;
        face().Input.Ltr1_1 = QString::fromUtf8(k.section);
        data.Common.Prvdoc = QString::fromUtf8(k.prvdoc);
        EXPECT_EQ(run(), k.calculated) << said();
        const TPvRD_M& r = face().Results;
        if (!k.calculated) {
            ASSERT_EQ(messages().size(), 1) << said();
            EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(k.named))) << said();
            EXPECT_TRUE(messages()[0].contains(QStringLiteral("\"") + face().Input.Name +
                                               QStringLiteral("\"")));
            EXPECT_EQ(stopped, 1);
            EXPECT_FALSE(PvFaceHasResults(face())); // no fan figure of 0 stands
            continue;
        }
        EXPECT_TRUE(messages().isEmpty()) << said();
        EXPECT_TRUE(PvFanChosen(r)) << protocol();
        EXPECT_GT(TextToFloatDef(r.Qvr, 0), 0.0);
        EXPECT_GT(TextToFloatDef(r.Hvr, 0), 0.0);
    }
}

// No fan of the library can give the heading its air: the box says so with
// the cause, the air the heading needs is shown, and no fan figure stands as
// a 0; the list goes on.
TEST_P(PvFanOutcome, NoFanFitsTellsWhyAndShowsTheAirNeeded) {
    data.List().SetRowCount(3); // heading 2 follows and is calculated
    face(2) = face(1);
    face(2).Input.Number = 2;
    face(1).Input.S = QStringLiteral("61"); // 15.25 m³/s by the least air speed
    face(1).Input.Pvv = QString();
    data.Common.Pei = QStringLiteral("0"); // air in m³/s
    ASSERT_TRUE(run(1, 2)) << said() << protocol();
    const TPvRD_M& r = face(1).Results;
    EXPECT_FALSE(PvFanChosen(r));
    EXPECT_TRUE(PvFanChosen(face(2).Results)) << protocol();

    // The box: the heading, the air needed, what the last attempt asked of a
    // fan and the most a fan gives on that duct.
    ASSERT_EQ(messages().size(), 1) << said();
    const QString box = messages()[0];
    for (const QString& part :
         {QStringLiteral("Для \"") + face(1).Input.Name +
              QStringLiteral("\" вентилятор не подобран"),
          QStringLiteral("Требуемый расход воздуха: в забое ") + sep(QStringLiteral("15.25")) +
              QStringLiteral(" м3/с (915 м3/мин)"),
          QStringLiteral("Требуемая подача "), QStringLiteral(" при депрессии "),
          QStringLiteral("Наибольшая подача вентиляторов библиотеки на этот трубопровод ")})
        EXPECT_TRUE(box.contains(part)) << part.toStdString() << "\n" << box.toStdString();
    EXPECT_TRUE(lines().contains(QStringLiteral("### ") +
                                 QString(box).replace(QLatin1Char('\n'), QLatin1Char(' '))));

    // The results: the air needed stands, the fan's figures are none.
    EXPECT_EQ(r.Qzp.text(), sep(QStringLiteral("15.25")));
    EXPECT_GT(r.Qu_prin, 15.25);
    for (const QString& t : {r.Qvr.text(), r.Hvr.text(), r.QzprAll.text()})
        EXPECT_TRUE(t.isEmpty()) << t.toStdString();

    // The text table of the tab "По длине выработки" and of the report.
    const QStringList text = PvLengthTableLines(face(1), false);
    const QString row = text.at(10);
    const QStringList cells = row.split(QLatin1Char('!'));
    ASSERT_EQ(cells.size(), 14) << row.toStdString();
    EXPECT_EQ(cells[3].trimmed(), QStringLiteral("не подо-"));
    for (int c : {4, 5, 11})
        EXPECT_EQ(cells[c].trimmed(), QStringLiteral("-")) << c;
    EXPECT_EQ(cells[9].trimmed(), QStringLiteral("915"));
    EXPECT_EQ(cells[10].trimmed(), FloatToStrFixed(r.Qu_prin * 60, 0));
    EXPECT_TRUE(text.at(11).contains(QStringLiteral("бран")));
    EXPECT_EQ(text.last(), PvNoFanNote());

    // The Word tables: the air needed at the face and the mouth, and none of
    // the fan's figures as a 0.
    QString general;
    BuildResultsTable(face(1), 0, false, general);
    EXPECT_EQ(rowOf(general, QStringLiteral("- в забое :")), sep(QStringLiteral("15.25")));
    const QStringList mouth =
        general.split(QLatin1Char('\n'))
            .filter(QRegularExpression(QStringLiteral("^- в устье тупика\t")));
    ASSERT_EQ(mouth.size(), 2) << general.toStdString();
    EXPECT_EQ(mouth[0].section(QLatin1Char('\t'), 1), FloatToStrFixed(r.Qu_prin, 2));
    EXPECT_EQ(mouth[1].section(QLatin1Char('\t'), 1), QStringLiteral("-"));
    for (const char* label :
         {"- в забое", "Подача вентиляционной установки, м3/с",
          "Расход воздуха в месте устан. ВМП, м3/с", "Расход в устье воздуховыдающей выработки",
          "Депрессия трубопровода, даПа"})
        EXPECT_EQ(rowOf(general, QString::fromUtf8(label)), QStringLiteral("-")) << label;
    const QStringList all =
        BuildHeadingRow(1, face(1).Input.Name, face(1), 0).split(QLatin1Char('\t'));
    ASSERT_EQ(all.size(), 12);
    for (int c : {3, 4, 9, 10})
        EXPECT_EQ(all[c], QStringLiteral("-")) << c;
    EXPECT_EQ(all[7], sep(QStringLiteral("15.25")));
    EXPECT_EQ(all[8], FloatToStrFixed(r.Qu_prin, 2));
    const QStringList cellsOfLength = face(1).LengthText2.split(QLatin1Char('\t'));
    ASSERT_EQ(cellsOfLength.size(), 11);
    for (int c : {3, 4, 9})
        EXPECT_EQ(cellsOfLength[c], QStringLiteral("-")) << c;
    EXPECT_EQ(cellsOfLength[7], sep(QStringLiteral("915.0")));
}

// A fan type typed that the library lacks: the heading is refused, the box
// names the heading and the type.
TEST_P(PvFanOutcome, ATypedFanNotInTheLibraryIsNamedWithItsHeading) {
    data.List().SetRowCount(3);
    face(1).Input.Pvv = QStringLiteral("Нет-такого");
    EXPECT_FALSE(run(1, 2));
    EXPECT_EQ(stopped, 1);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages()[0],
              QStringLiteral("Выработка 1 \"") + face(1).Input.Name +
                  QStringLiteral("\": Вентилятор Нет-такого не найден в библиотеке"));
}

// Two fans through two ducts of 0.8 m, the diameter of "Техн." left empty:
// the ducts are computed, shown and reported at 0.8 m, each fan with its own
// figures and their connection.
TEST_P(PvFanOutcome, TwoFansTwoDuctsAtTheTypedDiameters) {
    onlyFirst();
    makeTwoFansTwoDucts(face(), "12.5");
    face().Input.S = QStringLiteral("16");
    ASSERT_TRUE(run()) << said() << protocol();
    const TPvRD_M& r = face().Results;
    ASSERT_TRUE(PvFanChosen(r)) << protocol();
    EXPECT_EQ(r.TipVmp, QStringLiteral("Пример-6"));
    EXPECT_EQ(r.TipVmp2, QStringLiteral("Пример-6"));
    EXPECT_EQ(r.Dtr.text(), sep(QStringLiteral("0.80")));
    // Every resistance counts the bends at the duct's own diameter.
    int resistances = 0;
    for (const QString& l : lines())
        if (l.startsWith(QStringLiteral("Сопротивление трубопровода: Rтр = "))) {
            ++resistances;
            EXPECT_TRUE(l.contains(QStringLiteral("+20.0*") + sep(QStringLiteral("0.80")) +
                                   QLatin1Char('*')))
                << l.toStdString();
        }
    EXPECT_GT(resistances, 0);
    EXPECT_FALSE(QString::fromStdString(protocol()).contains(sep(QStringLiteral("0.50"))));

    // The text table: a row of each fan's own figures, then their connection.
    const TPvRD& rd = PvWork().RD;
    const QStringList text = PvLengthTableLines(face(), false);
    ASSERT_GE(text.size(), 13);
    const QStringList fan1 = text.at(10).split(QLatin1Char('!'));
    const QStringList fan2 = text.at(11).split(QLatin1Char('!'));
    ASSERT_EQ(fan1.size(), 14);
    ASSERT_EQ(fan2.size(), 14);
    EXPECT_EQ(fan1[3].trimmed(), QStringLiteral("Пример-6"));
    EXPECT_EQ(fan1[4].trimmed(), FloatToStrFixed(rd.Qvr1 * 60, 1));
    EXPECT_EQ(fan1[11].trimmed(), FloatToStrFixed(rd.Hvr1, 0));
    EXPECT_EQ(fan1[12].trimmed(), sep(QStringLiteral("0.80")));
    EXPECT_EQ(fan2[3].trimmed(), QStringLiteral("Пример-6"));
    EXPECT_EQ(fan2[4].trimmed(), FloatToStrFixed(rd.Qvr2 * 60, 1));
    EXPECT_EQ(fan2[11].trimmed(), FloatToStrFixed(rd.Hvr2, 0));
    EXPECT_EQ(fan2[12].trimmed(), sep(QStringLiteral("0.80")));
    EXPECT_EQ(text.at(12).split(QLatin1Char('!')).value(3).trimmed(), TrimText(r.Sxema1));
    EXPECT_FALSE(TrimText(r.Sxema1).isEmpty());

    // The Word tables and the passport.
    QString general;
    BuildResultsTable(face(), 0, false, general);
    EXPECT_EQ(rowOf(general, QStringLiteral("Диаметр  трубопровода, м")),
              sep(QStringLiteral("0.80")));
    EXPECT_EQ(rowOf(general, QStringLiteral("Тип ВМП ")), QStringLiteral("Пример-6 + Пример-6"));
    const QStringList all =
        BuildHeadingRow(1, face().Input.Name, face(), 0).split(QLatin1Char('\t'));
    EXPECT_EQ(all.value(2), QStringLiteral("Пример-6 + Пример-6 ") + TrimText(r.Sxema1));
    EXPECT_EQ(all.value(11), sep(QStringLiteral("0.80")));
    EXPECT_EQ(face().LengthText2.split(QLatin1Char('\t')).value(10), sep(QStringLiteral("0.80")));
    const QString passport = BuildPvPassportText(data, kTemplate, nullptr);
    for (const QString& l : text)
        EXPECT_TRUE(passport.contains(l + QStringLiteral("\r\n"))) << l.toStdString();
}

// Ducts of different diameters: each fan's row and the results show each.
TEST_P(PvFanOutcome, TwoDuctsOfDifferentDiameters) {
    onlyFirst();
    makeTwoFansTwoDucts(face(), "16");
    face().Input.Dtr2_1 = QStringLiteral("1.0");
    ASSERT_TRUE(run()) << said() << protocol();
    const TPvRD_M& r = face().Results;
    ASSERT_TRUE(PvFanChosen(r)) << protocol();
    ASSERT_FALSE(TrimText(r.TipVmp2).isEmpty());
    EXPECT_EQ(r.Dtr.text(), sep(QStringLiteral("0.80/1.00")));
    const QStringList text = PvLengthTableLines(face(), false);
    EXPECT_EQ(text.at(10).split(QLatin1Char('!')).value(12).trimmed(), sep(QStringLiteral("0.80")));
    EXPECT_EQ(text.at(11).split(QLatin1Char('!')).value(12).trimmed(), sep(QStringLiteral("1.00")));
}

// One fan of two nearly gives the face its air: the second is sized for a
// share, the heading gets figures and the headings after it are computed.
TEST_P(PvFanOutcome, ASecondFanHardlyNeededNeverStopsTheList) {
    data.List().SetRowCount(8);
    for (int n = 2; n <= 7; ++n) {
        face(n) = face(1);
        face(n).Input.Number = n;
        face(n).Input.Name = QStringLiteral("Выработка %1").arg(n);
    }
    makeTwoFansTwoDucts(face(4), "12.5");
    ASSERT_TRUE(run(1, 7)) << said() << protocol();
    EXPECT_EQ(stopped, 0);
    EXPECT_TRUE(messages().isEmpty()) << said();
    EXPECT_TRUE(QString::fromStdString(protocol())
                    .contains(QStringLiteral("1-й вентилятор один дает требуемый расход в забое")))
        << protocol();
    const TPvRD_M& r = face(4).Results;
    EXPECT_TRUE(PvFanChosen(r));
    EXPECT_EQ(r.TipVmp2, QStringLiteral("Пример-6"));
    for (int n = 5; n <= 7; ++n)
        EXPECT_TRUE(PvFanChosen(face(n).Results)) << n;
}

// Two fans on ducts of 0.8 and 1.0 m, calculated, written and read back:
// the heading names both fans beside the pair's supply and each fan beside
// its own figures, and the air it needs stands as the calculation left it.
TEST_P(PvFanOutcome, TwoFansReadBackAsTheCalculationLeftThem) {
    onlyFirst();
    makeTwoFansTwoDucts(face(), "16");
    face().Input.Dtr2_1 = QStringLiteral("1.0");
    face().Input.TipVmp2 = QStringLiteral("Пример-9");
    ASSERT_TRUE(run()) << said() << protocol();
    const TPvRD_M computed = face().Results;
    ASSERT_TRUE(PvFanChosen(computed)) << protocol();
    ASSERT_EQ(computed.TipVmp2, QStringLiteral("Пример-9"));
    ASSERT_GT(computed.Qvr1, 0);
    ASSERT_GT(computed.Qvr2, 0);
    const QStringList rowsComputed = PvLengthTableLines(face(), false);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("two.pvi"));
    ASSERT_TRUE(WritePviFile(file, data));
    TPvDataSet back;
    ASSERT_TRUE(LoadPviFile(file, back).Ok);
    const TPvFace& f = back.Faces()[1];
    const TPvRD_M& r = f.Results;
    EXPECT_TRUE(r.Complete);
    EXPECT_EQ(r.TipVmp, QStringLiteral("Пример-6"));
    EXPECT_EQ(r.TipVmp2, QStringLiteral("Пример-9"));
    // Every figure to the last bit, the texts with the file's point.
    for (double TPvRD_M::*d :
         {&TPvRD_M::Qzp1, &TPvRD_M::Qzp2, &TPvRD_M::Qzp3, &TPvRD_M::Qzp4, &TPvRD_M::Qzp5,
          &TPvRD_M::QpDzv, &TPvRD_M::Qpp, &TPvRD_M::Pr_qpp, &TPvRD_M::Qu_met, &TPvRD_M::Qu_prin,
          &TPvRD_M::Qtupik, &TPvRD_M::Qvs, &TPvRD_M::C0vmp, &TPvRD_M::Qvr1, &TPvRD_M::Hvr1,
          &TPvRD_M::Qvr2, &TPvRD_M::Hvr2})
        EXPECT_DOUBLE_EQ(r.*d, computed.*d);
    for (auto t : {&TPvRD_M::Qzp, &TPvRD_M::Iptupik, &TPvRD_M::Ipovu_v})
        EXPECT_EQ(r.*t, PvNormalisedText(computed.*t));
    EXPECT_EQ(r.Dtr.text(), QStringLiteral("0.80/1.00"));

    // The table along the heading: each fan's row as the calculation gave it.
    const QStringList rows = PvLengthTableLines(f, false);
    ASSERT_GE(rows.size(), 12);
    for (int i : {10, 11}) {
        const QStringList a = rowsComputed.at(i).split(QLatin1Char('!'));
        const QStringList b = rows.at(i).split(QLatin1Char('!'));
        ASSERT_EQ(b.size(), 14) << rows.at(i).toStdString();
        for (int c : {3, 4, 11, 12})
            EXPECT_EQ(b[c].trimmed(), a[c].trimmed()) << i << " " << c;
    }
    // The general results and the row of every heading name both fans.
    QString general;
    BuildResultsTable(f, 0, false, general);
    EXPECT_EQ(rowOf(general, QStringLiteral("Тип ВМП ")), QStringLiteral("Пример-6 + Пример-9"));
    EXPECT_EQ(rowOf(general, QStringLiteral("- в устье тупика")).isEmpty(), false);
    const QStringList all = BuildHeadingRow(1, f.Input.Name, f, 0).split(QLatin1Char('\t'));
    EXPECT_TRUE(all.value(2).startsWith(QStringLiteral("Пример-6 + Пример-9 ")));
    // Both diameters, as the user reads numbers.
    EXPECT_EQ(rowOf(general, QStringLiteral("Диаметр  трубопровода, м")),
              sep(QStringLiteral("0.80/1.00")));
    EXPECT_EQ(all.value(11), sep(QStringLiteral("0.80/1.00")));
}

// A file written before the R line kept the second fan: a heading whose
// input asks for two fans shows no result until it is calculated, never one
// fan's name beside the pair's supply; a heading of one fan keeps what the
// line held.
TEST_P(PvFanOutcome, AnOlderFilesTwoFanResultsAreNotTakenForOneFan) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.pvi"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const QString text = QStringLiteral(
        "N;1;Пара вентиляторов;\r\n"
        "D;0;0.25;20;0;1;0.05;30;1;2;1;0;0;0;0;0;0;0;0;0;1800;0.8;0.001;20;0;0;0;1800;1.0;0.001;"
        "20;0;0;0;ГН;;ГН;;Пример-6;РП;;РП;;\r\n"
        "R;0.81;2.34;;;;;;;6.1;;409.6;9.1;325;Пример-6;*|*2т*|*;0.80/1.00;1.114;\r\n"
        "N;2;Один вентилятор;\r\n"
        "R;0.81;2.34;;;;;;;3.52;;4.1;3.6;1950;ВМЭ-6;1-ВМП;0.80;1.114;\r\n");
    out.write(CodePage1251::encode(text));
    out.close();
    TPvDataSet old;
    ASSERT_TRUE(LoadPviFile(file, old).Ok);
    EXPECT_FALSE(PvFaceHasResults(old.Faces()[1]));
    EXPECT_EQ(old.Faces()[1].Results.TipVmp, QString());
    const TPvRD_M& one = old.Faces()[2].Results;
    EXPECT_FALSE(one.Complete);
    EXPECT_EQ(one.TipVmp, QStringLiteral("ВМЭ-6"));
    EXPECT_EQ(one.Qvr.text(), QStringLiteral("4.1"));
    EXPECT_EQ(one.TipVmp2, QString());
}

// The box about the second fan of two speaks of its own duct; the input-data
// reports print the ducts as typed on "Трубопровод".
TEST_P(PvFanOutcome, DiametersAreThoseOfTheDuctSpokenOf) {
    onlyFirst();
    makeTwoFansTwoDucts(face(), "30");
    face().Input.Dtr2_1 = QStringLiteral("1.0");
    // A second fan too weak for the air the first leaves missing.
    face().Input.TipVmp2 = QStringLiteral("Пример-3");
    ASSERT_TRUE(run()) << said() << protocol();
    ASSERT_FALSE(PvFanChosen(face().Results)) << protocol();
    ASSERT_FALSE(messages().isEmpty());
    const QString box = messages().last();
    ASSERT_TRUE(box.contains(QStringLiteral("(2-й вентилятор)"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral(" м, диаметр ") + sep(QStringLiteral("1.00")) +
                             QStringLiteral(" м (трубопровод 2-го вентилятора)")))
        << box.toStdString();

    // The input as the reports take it.
    const TPvWork& w = PvWork();
    ASSERT_EQ(w.ID.Dtr, 0);
    QStringList text;
    ReportPvInputData(text, w.Common, w.ID, w.IDA, 0, std::nullopt, face().Input.Ltr);
    const QString all = text.join(QLatin1Char('\n'));
    auto textRow = [&](const QString& label) {
        for (const QString& l : text)
            if (l.startsWith(QLatin1Char(':') + label))
                return l.mid(44).chopped(1).trimmed(); // ":" label ":" value ":"
        return QStringLiteral("<no row>");
    };
    EXPECT_EQ(textRow(QStringLiteral("Диаметр трубопровода, м")), sep(QStringLiteral("0.80")));
    EXPECT_EQ(textRow(QStringLiteral("Тип 2-го вентилятора")), QStringLiteral("Пример-3"));
    EXPECT_EQ(textRow(QStringLiteral("Трубопровод 1, участок 1: диаметр, м")),
              sep(QStringLiteral("0.80")));
    EXPECT_EQ(textRow(QStringLiteral("Трубопровод 2, участок 1: диаметр, м")),
              sep(QStringLiteral("1.00")));
    EXPECT_EQ(textRow(QStringLiteral("Трубопровод 2, участок 1: тип/соедин.")),
              QStringLiteral("ГН/РП"));
    EXPECT_EQ(textRow(QStringLiteral("Трубопровод 2, участок 1: длина, м")),
              QStringLiteral("1800"));
    EXPECT_FALSE(all.contains(QStringLiteral("участок 2"))) << all.toStdString();
    for (const QString& l : text)
        EXPECT_TRUE(l.size() <= 55) << l.toStdString();
    QString word;
    BuildInputDataTable(w.ID, w.IDA, 0, nullptr, word);
    EXPECT_EQ(rowOf(word, QStringLiteral("Диаметр трубопровода, м")), sep(QStringLiteral("0.8")));
    EXPECT_EQ(rowOf(word, QStringLiteral("Трубопровод 2, участок 1: диаметр, м")),
              sep(QStringLiteral("1.00")));

    // Nothing typed anywhere: the calculation chooses, and the report says so.
    TPvID none = w.ID;
    none.Dtr = none.Dtr1_1 = 0;
    EXPECT_EQ(PvInputDiameterText(none, 2), QStringLiteral("подбор"));
}

// A fan type longer than its column goes on in the lines below it: every
// "!" of the table along the heading stands under the header's, whatever the
// names and figures, one fan or two.
TEST_P(PvFanOutcome, TheTableAlongTheHeadingKeepsItsColumnsForLongNames) {
    onlyFirst();
    makeTwoFansTwoDucts(face(), "16");
    face().Input.Dtr2_1 = QStringLiteral("1.0");
    face().Input.TipVmp2 = QStringLiteral("Пример-9");
    ASSERT_TRUE(run()) << said() << protocol();
    TPvFace& f = face();
    f.LengthText1.clear(); // as after a file is read
    f.Results.TipVmp = QStringLiteral("Пример-6 с регулятором");
    f.Results.TipVmp2 = QStringLiteral("Пример-9 (реверс)");
    const auto bars = [](const QString& line) {
        QList<int> at;
        for (int i = 0; i < line.size(); ++i)
            if (line.at(i) == QLatin1Char('!'))
                at << i;
        return at;
    };
    const QStringList lines = PvLengthTableLines(f, false);
    const QList<int> header = bars(lines.at(9));
    ASSERT_EQ(header.size(), 13);
    QString types;
    int rows = 0;
    for (int i = 10; i < lines.size() && lines.at(i).startsWith(QLatin1Char('!')); ++i, ++rows) {
        EXPECT_EQ(bars(lines.at(i)), header) << lines.at(i).toStdString();
        types += lines.at(i).split(QLatin1Char('!')).value(3);
    }
    EXPECT_GE(rows, 5);
    EXPECT_TRUE(types.contains(QStringLiteral("Пример-6 с регулятором")));
    EXPECT_TRUE(types.contains(QStringLiteral("Пример-9 (реверс)")));
}

PV_INSTANTIATE(PvFanOutcome);

} // namespace
