// Faces ventilated one after another, computed on the example face record
// with "Номер послед.проветр.забоя" 1, 2, 3 in turn: each later face reads
// the release and the air the earlier ones stored, kept with the record
// through typing, switching faces, settings, Сохранить and Открыть; where
// they are absent the run is refused naming the face to compute first.

#include "AUtils.h"
#include "FaceWindowFixture.h"
#include "VentOzApp.h"
#include "VentOzAir.h"
#include "VentOzData.h"
#include "VentOzReport.h"
#include "VentOzReportWord.h"
#include "VentOzWriteDanMemo.h"
#include "fVentOzMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class FaceSeriesTest : public FaceWindowTest {
public:
    // The edit shown on its page, typed and left as the user does.
    static void typeField(TOzMainForm* f, const char* name, const QString& text) {
        QLineEdit* e = edit(f, name);
        for (int i = 0; i < f->PageIsxDan->count(); ++i)
            if (f->PageIsxDan->widget(i)->isAncestorOf(e))
                f->PageIsxDan->setCurrentIndex(i);
        QApplication::processEvents();
        typeKeys(f, e, text);
        pressEnter(e);
        emit e->editingFinished();
        QApplication::processEvents();
    }
    // Face 1 of a series of `count` on the example: c 1,00, c1 0,50.
    static void firstOfSeries(TOzMainForm* f, int count) {
        typeField(f, "npos", QString::number(count));
        typeField(f, "ipos", QStringLiteral("1"));
        typeField(f, "c", QStringLiteral("1,00"));
        typeField(f, "c1", QStringLiteral("0,50"));
    }
    static void position(TOzMainForm* f, int k) { typeField(f, "ipos", QString::number(k)); }
    static bool protocolHas(const QString& line) {
        return OzData().OzProtocol.split(QStringLiteral("\r\n")).contains(line);
    }
    static bool protocolHasStart(const QString& head) {
        for (const QString& l : OzData().OzProtocol.split(QStringLiteral("\r\n")))
            if (l.startsWith(head))
                return true;
        return false;
    }
    TOzMainForm* saveAndReopen(TOzMainForm* f) {
        click(f, "BitBtnSave");
        return reopenExample();
    }
};

#ifdef VZ_EXAMPLE_FACE_FILE

// Between the runs of face 1 and face 2 of a series of two, each way the
// user goes on with the record: where face 1's figures stand face 2 gets the
// air of the series (its release rule and freshening from face 1's); where
// they are not on the record (its data changed since its run, a setting it
// was calculated with changed) face 2 is refused naming face 1 as the one to
// calculate first. A stopped run of face 2 leaves face 1's figures.
TEST_F(FaceSeriesTest, FaceTwoTakesFaceOnesFiguresOrIsRefusedNamingFaceOne) {
    using TStep = std::function<TOzMainForm*(FaceSeriesTest*, TOzMainForm*)>;
    auto typing = [](const char* name, const char* text) -> TStep {
        return [name, text](FaceSeriesTest*, TOzMainForm* f) {
            typeField(f, name, QString::fromUtf8(text));
            return f;
        };
    };
    const struct {
        const char* what;
        TStep step;
        bool refused;
    } cases[] = {
        {"nothing", [](FaceSeriesTest*, TOzMainForm* f) { return f; }, false},
        {"Сохранить and Открыть",
         [](FaceSeriesTest* t, TOzMainForm* f) { return t->saveAndReopen(f); }, false},
        {"a header text of page Общие", typing("edtRegnom", "ПР-ОЗ-2"), false},
        {"another face shown and back",
         [](FaceSeriesTest*, TOzMainForm* f) {
             OzData().AddOzFace(19, QStringLiteral("Лава 2"), 400);
             f->RefreshFaceList();
             clickFace(f, 1);
             clickFace(f, 0);
             return f;
         },
         false},
        {"a run of face 2 stopped (c1 no more than the fresh air's methane)",
         [](FaceSeriesTest*, TOzMainForm* f) {
             position(f, 2);
             typeField(f, "kdpl", QStringLiteral("0,30"));
             typeField(f, "c0", QStringLiteral("0,50"));
             calculate(f);
             EXPECT_TRUE(noFigure(f));
             EXPECT_TRUE(protocolHas(QStringLiteral(" ##### Ошибки в данных.Расчет прекращен.")));
             typeField(f, "c0", QStringLiteral("0,05"));
             return f;
         },
         false},
        {"face 1's degassing typed again", typing("kdpl", "0,10"), true},
        {"the load limit of page Общие", typing("OgrNagr", "1"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TOzMainForm* f = openExample();
        firstOfSeries(f, 2);
        calculate(f);
        ASSERT_FALSE(noFigure(f));
        f = c.step(this, f);
        position(f, 2);
        typeField(f, "kdpl", QStringLiteral("0,30"));
        messages.clear();
        calculate(f);
        if (c.refused) {
            EXPECT_TRUE(noFigure(f));
            EXPECT_FALSE(protocolHasStart(QStringLiteral("I оч.=")));
            ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
            EXPECT_TRUE(messages[0].contains(
                QStringLiteral("\"Номер послед.проветр.забоя\" (страница \"Технология\") = 2")))
                << messages[0].toStdString();
            EXPECT_TRUE(messages[0].contains(QStringLiteral("рассчитайте сначала забой 1")));
        } else {
            EXPECT_NEAR(face(0).Res.Qoz, 2088.72, 0.005) << messages.join('|').toStdString();
            EXPECT_EQ(shownQoz(f), 2089.0);
            EXPECT_TRUE(protocolHas(QStringLiteral("I оч.=6,26 [ для 7.24 ]")));
            EXPECT_TRUE(protocolHas(QStringLiteral("  Q доп = 1099,33")));
        }
        DestroyOzWindow();
        OzData().New();
    }
}

// Faces of a series kept as one record each (the fixture's «Лава 3-1/3-2/
// 3-3») hold no link to each other: the second and the third are refused
// naming face 1 to calculate first on their own record, never computed as if
// the faces before them released nothing.
TEST_F(FaceSeriesTest, FacesOfASeriesOnSeparateRecordsAreRefusedNamingTheFirst) {
    TOzMainForm* f = open(QStringLiteral("suite_shield_series.ngi"));
    ASSERT_EQ(OzData().OzCoalfaces.size(), 5u);
    clickFace(f, 2);
    calculate(f);
    EXPECT_NEAR(face(2).Res.Qoz, 578.66, 0.005) << messages.join('|').toStdString();
    for (int i : {3, 4}) {
        SCOPED_TRACE(i);
        clickFace(f, i);
        messages.clear();
        calculate(f);
        EXPECT_TRUE(noFigure(f));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("рассчитайте сначала забой 1")))
            << messages[0].toStdString();
    }
}

// The refusal of a later face on a record that holds no earlier ones says
// what to do on this record: type face 1's data there, with "Номер
// послед.проветр.забоя" 1, and compute it first. The seam's gas content by
// mined mass stays read-only: it is worked out, never typed.
TEST_F(FaceSeriesTest, TheRefusalSaysFaceOnesDataAreTypedOnThisRecordFirst) {
    TOzMainForm* f = open(QStringLiteral("suite_shield_series.ngi"));
    ASSERT_EQ(OzData().OzCoalfaces.size(), 5u);
    const struct {
        int row;
        int position;
        QStringList said;
    } cases[] = {
        {3, 2,
         {QStringLiteral("введите на этой записи данные забоя 1 с \"Номер послед.проветр.забоя\" = 1 "
                         "и рассчитайте сначала забой 1"),
          QStringLiteral("затем введите на ней данные забоя 2 с \"Номер послед.проветр.забоя\" = 2 "
                         "и рассчитайте забой 2")}},
        {4, 3,
         {QStringLiteral("введите на этой записи данные забоя 1 с \"Номер послед.проветр.забоя\" = 1 "
                         "и рассчитайте сначала забой 1"),
          QStringLiteral("затем так же данные забоя 2 с \"Номер послед.проветр.забоя\" = 2"),
          QStringLiteral("затем введите на ней данные забоя 3 с \"Номер послед.проветр.забоя\" = 3 "
                         "и рассчитайте забой 3")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        clickFace(f, c.row);
        ASSERT_EQ(face(c.row).ID.SeriesNo, c.position);
        messages.clear();
        calculate(f);
        EXPECT_TRUE(noFigure(f));
        ASSERT_EQ(messages.size(), 1);
        for (const QString& part : c.said)
            EXPECT_TRUE(messages[0].contains(part)) << part.toStdString() << "\n"
                                                    << messages[0].toStdString();
    }
    EXPECT_TRUE(edit(f, "edtX")->isReadOnly());
}

// «Копировать забой» and «Добавить забой» after face 1 of a series was
// computed on the example: the new record holds no figures of face 1, which
// were computed on the other record. Its face 2 is refused naming face 1
// (never 2088,72 from the other record's face 1, whatever that face becomes
// later), while the record it came from goes on with its own: face 1 changed
// (degassing 0,10) and computed, then face 2 on it gives 1907,78.
TEST_F(FaceSeriesTest, AFaceCopiedOrAddedHoldsNoSeriesFiguresOfAnother) {
    for (const char* command : {"BitBtnCopy", "btnInsert"}) {
        SCOPED_TRACE(command);
        TOzMainForm* f = openExample();
        firstOfSeries(f, 2);
        calculate(f);
        ASSERT_NEAR(face(0).SeriesQ[1], 989.39, 0.005);
        click(f, command);
        ASSERT_EQ(OzData().OzCoalfaces.size(), 2u);
        ASSERT_EQ(f->SelectedFace(), 0);
        if (std::string(command) == "btnInsert") {
            // Face 1's data typed on the added record, as the file has them.
            TOzCoalface& added = face(0);
            const TOzCoalface& from = face(1);
            added.ID = from.ID;
            added.Suite = from.Suite;
            added.SchemeCode = from.SchemeCode;
            added.Mech = from.Mech;
            added.EmptyNumbers = from.EmptyNumbers;
            added.UnreadNumbers = from.UnreadNumbers;
            clickFace(f, 1);
            clickFace(f, 0);
        }
        position(f, 2);
        typeField(f, "kdpl", QStringLiteral("0,30"));
        messages.clear();
        calculate(f);
        EXPECT_TRUE(noFigure(f)) << edit(f, "edtResQoz")->text().toStdString();
        EXPECT_EQ(face(0).Res.State, TOzResState::None);
        EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages.value(0).contains(QStringLiteral("рассчитайте сначала забой 1")))
            << messages.value(0).toStdString();
        // Face 1 changed on the record it was computed on, and computed.
        clickFace(f, 1);
        typeField(f, "kdpl", QStringLiteral("0,10"));
        calculate(f);
        // The new record is refused again; the other one takes face 1's
        // new figures.
        clickFace(f, 0);
        messages.clear();
        calculate(f);
        EXPECT_TRUE(noFigure(f));
        EXPECT_EQ(face(0).Res.State, TOzResState::None);
        EXPECT_EQ(messages.size(), 1u);
        clickFace(f, 1);
        position(f, 2);
        typeField(f, "kdpl", QStringLiteral("0,30"));
        calculate(f);
        EXPECT_NEAR(face(1).Res.Qoz, 1907.78, 0.005) << messages.join('|').toStdString();
        // The file keeps the new record without any series figure.
        f = saveAndReopen(f);
        for (size_t k = 1; k <= 3; ++k)
            EXPECT_EQ(face(0).SeriesHeld[k], TOzSeriesHeld::None) << k;
        EXPECT_EQ(face(1).SeriesHeld[1], TOzSeriesHeld::ReleaseAndAir);
        DestroyOzWindow();
        OzData().New();
    }
}

// A series of three, face 2 degassed by 0,30, face 3 not: face 3 from faces
// 1 and 2 (its release by the sum of the three, Qуч by the series air), and
// the last face's report prints the release and air of each face.
TEST_F(FaceSeriesTest, FaceThreeTakesBothEarlierFacesAndTheReportPrintsThem) {
    TOzMainForm* f = openExample();
    firstOfSeries(f, 3);
    calculate(f);
    const TOzCoalface first = face(0);
    position(f, 2);
    typeField(f, "kdpl", QStringLiteral("0,30"));
    calculate(f);
    position(f, 3);
    typeField(f, "kdpl", QStringLiteral("0,00"));
    calculate(f);
    const TOzCoalface& c = face(0);
    EXPECT_NEAR(c.SeriesQ[3], 2324.57, 0.005) << messages.join('|').toStdString();
    EXPECT_TRUE(protocolHas(QStringLiteral("I оч.=16,91 [ для 7.25 ]")));
    EXPECT_TRUE(protocolHas(QStringLiteral("  Q оч = 2324,57")));
    EXPECT_TRUE(protocolHas(QStringLiteral("  Q уч = 4609,40")));
    QStringList lines;
    BuildFaceResultsText(1, 1, 0, lines, c);
    const QString text = lines.join('\n');
    for (int k = 1; k <= 3; ++k) {
        EXPECT_GT(c.SeriesI[size_t(k)], 0.0) << k;
        EXPECT_GT(c.SeriesQ[size_t(k)], 0.0) << k;
        EXPECT_TRUE(text.contains(FormatResultCell(c.SeriesI[size_t(k)]))) << k;
        EXPECT_TRUE(text.contains(FormatResultCell(c.SeriesQ[size_t(k)]))) << k;
    }
    EXPECT_EQ(c.SeriesI[1], first.SeriesI[1]);
    EXPECT_EQ(c.SeriesQ[1], first.SeriesQ[1]);
}

// The same series of three with the air in m³/s ("Ед.измерения" 0) and in
// m³/min: the Word results of the last face print the air and freshening of
// each face in the unit of the air rows' heading, beside the methane factor,
// and read as the text report does; in m³/min as the record holds them.
TEST_F(FaceSeriesTest, TheSeriesReportsPrintEachFacesAirInTheUnitOfTheirHeading) {
    struct TCase {
        const char* units;
        QStringList air, freshening;
        const char* methane;
    } cases[] = {
        {"0", {"16,49", "34,81", "38,74"}, {"0,00", "18,32", "3,93"}, "38,74"},
        {"1", {"989,39", "2088,72", "2324,57"}, {"0,00", "1099,33", "235,85"}, "2324,57"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.units);
        TOzMainForm* f = openExample();
        typeField(f, "pei", QString::fromLatin1(c.units));
        firstOfSeries(f, 3);
        calculate(f);
        position(f, 2);
        typeField(f, "kdpl", QStringLiteral("0,30"));
        calculate(f);
        position(f, 3);
        typeField(f, "kdpl", QStringLiteral("0,00"));
        calculate(f);
        ASSERT_NEAR(face(0).SeriesQ[3], 2324.57, 0.005) << messages.join('|').toStdString();
        QString table;
        BuildFaceResultsTable(face(0), OzData().OzConfig, table);
        QString text;
        ASSERT_TRUE(BuildOzTextReport(OzData(), 0, TOzTextReport::FaceResults, text));
        auto word = [&](const QString& label) {
            for (const QString& r : table.split(QLatin1Char('\n')))
                if (r.section(QLatin1Char(';'), 0, 0) == label)
                    return r.section(QLatin1Char(';'), 1);
            return QStringLiteral("(нет строки)");
        };
        auto plain = [&](const QString& label) {
            for (const QString& l : text.split(QStringLiteral("\r\n")))
                if (l.startsWith(QLatin1Char('!') + label + QLatin1Char(' ')))
                    return l.mid(69, 10).trimmed();
            return QStringLiteral("(нет строки)");
        };
        const QString methane = QStringLiteral("   - по выделению метана");
        EXPECT_EQ(word(methane), QString::fromLatin1(c.methane));
        EXPECT_EQ(plain(methane), QString::fromLatin1(c.methane));
        for (int k = 1; k <= 3; ++k) {
            const QString air =
                QStringLiteral("Принятый расход воздуха для проветривания %1-го очист.забоя").arg(k);
            const QString fresh =
                QStringLiteral("Расход воздуха на подсвежение %1-го очистного забоя").arg(k);
            EXPECT_EQ(word(air), c.air[k - 1]) << k;
            EXPECT_EQ(plain(air), c.air[k - 1]) << k;
            EXPECT_EQ(word(fresh), c.freshening[k - 1]) << k;
            EXPECT_EQ(plain(fresh), c.freshening[k - 1]) << k;
        }
        DestroyOzWindow();
        OzData().New();
    }
}

// The 2010 instruction and the 2002 guide with isolated removal store no air
// of a series face: the freshening step and the air rows of the report,
// which would run on 0 (0,00 / 174,00 / 348,00), are left out with a word;
// the release of each face is reported.
TEST_F(FaceSeriesTest, NoSeriesAirFromZeroWhereTheMethodStoresNone) {
    for (int method : {5, 4}) {
        SCOPED_TRACE(method);
        TOzMainForm* f = openExample();
        OzData().OzConfig.Method = uint8_t(method);
        firstOfSeries(f, 3);
        calculate(f);
        position(f, 2);
        typeField(f, "kdpl", QStringLiteral("0,30"));
        calculate(f);
        EXPECT_TRUE(protocolHasStart(QStringLiteral("Расход воздуха и подсвежение последовательно")));
        position(f, 3);
        typeField(f, "kdpl", QStringLiteral("0,00"));
        calculate(f);
        const TOzCoalface& c = face(0);
        ASSERT_EQ(c.Res.State, TOzResState::Held) << messages.join('|').toStdString();
        if (method == 5)
            EXPECT_NEAR(c.Res.Qoz, 1949.77, 0.005);
        EXPECT_FALSE(protocolHasStart(QStringLiteral("  Q доп = ")));
        EXPECT_FALSE(protocolHasStart(QStringLiteral("  Q оч = ")));
        EXPECT_FALSE(protocolHasStart(QStringLiteral("  Q уч = ")));
        EXPECT_TRUE(protocolHas(OzSeriesAirLeftOutText(
            method == 5 ? QStringLiteral("по Инструкции 2010 г")
                        : QStringLiteral("по Временному руководству 2002 г при изолированном отводе метана"))));
        QStringList lines;
        BuildFaceResultsText(1, 1, 0, lines, c);
        const QString text = lines.join('\n');
        EXPECT_FALSE(text.contains(QStringLiteral("Принятый расход воздуха для проветривания 1-го")));
        EXPECT_FALSE(text.contains(QStringLiteral("Расход воздуха на подсвежение 3-го")));
        EXPECT_TRUE(text.contains(OzSeriesAirLeftOutNote()));
        for (int k = 1; k <= 3; ++k)
            EXPECT_TRUE(text.contains(FormatResultCell(c.SeriesI[size_t(k)]))) << k;
        QString table;
        BuildFaceResultsTable(c, OzData().OzConfig, table);
        EXPECT_FALSE(table.contains(QStringLiteral("Принятый расход воздуха для проветривания 2-го")));
        EXPECT_TRUE(table.contains(QStringLiteral("Абсолютное метановыделение в 3-ем оч.забое, м3/мин;") +
                                   FormatFixed2(c.SeriesI[3])));
        DestroyOzWindow();
        OzData().New();
    }
}

// Under the 2002 guide and the 2010 instruction face 2 takes face 1's
// release with c1 for its run alone: the typed c stays 1,00, and face 1
// calculated again gives its own figures.
TEST_F(FaceSeriesTest, TheTypedConcentrationStaysAfterTheSecondFace) {
    const struct {
        int method;
        double qoz, quch;
    } cases[] = {{5, 836.45, 1169.41}, {4, 806.96, 1458.86}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        TOzMainForm* f = openExample();
        OzData().OzConfig.Method = uint8_t(c.method);
        firstOfSeries(f, 2);
        calculate(f);
        EXPECT_NEAR(face(0).Res.Qoz, c.qoz, 0.005) << messages.join('|').toStdString();
        EXPECT_NEAR(face(0).Res.Quch, c.quch, 0.005);
        position(f, 2);
        typeField(f, "kdpl", QStringLiteral("0,30"));
        calculate(f);
        EXPECT_TRUE(protocolHasStart(QStringLiteral("I оч.=")));
        EXPECT_EQ(face(0).ID.C, 1.0);
        EXPECT_EQ(edit(f, "c")->text(), QStringLiteral("1,00"));
        // A run stopped after the rule took c1 (c1 no more than the fresh
        // air's methane): c stays too.
        const QString c0 = edit(f, "c0")->text();
        typeField(f, "c0", QStringLiteral("0,50"));
        calculate(f);
        EXPECT_TRUE(protocolHasStart(QStringLiteral("I оч.=")));
        EXPECT_TRUE(protocolHas(QStringLiteral(" ##### Ошибки в данных.Расчет прекращен.")));
        EXPECT_EQ(face(0).ID.C, 1.0);
        EXPECT_EQ(edit(f, "c")->text(), QStringLiteral("1,00"));
        typeField(f, "c0", c0);
        position(f, 1);
        typeField(f, "kdpl", QStringLiteral("0,00"));
        calculate(f);
        EXPECT_NEAR(face(0).Res.Qoz, c.qoz, 0.005);
        EXPECT_NEAR(face(0).Res.Quch, c.quch, 0.005);
        DestroyOzWindow();
        OzData().New();
    }
}

#endif

} // namespace
