// The example face beyond the example: a later layer of its seam, the
// degassing of its seam and goaf, and the systems and removals for which a
// figure cannot be had, each saying why.

#include "OzTestSupport.h"
#include "VentOzCalc.h"
#include "VentOzCalcUtils.h"
#include "VentOzCauses.h"
#include "VentOzData.h"
#include "VentOzIO.h"
#include "VentOzMech.h"
#include "VentOzReportWord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class ExampleFace : public OzFaceCalcTest {
protected:
    // The example face as the window gives it to the calculation.
    TOzCoalface& example() {
        TOzDataSet read;
        EXPECT_TRUE(ReadNgiFile(read, QStringLiteral(VZ_EXAMPLE_FACE_FILE)));
        OzData().OzConfig = read.OzConfig;
        SetOzUnits(OzData().OzConfig, 1);
        OzData().OzCoalfaces = read.OzCoalfaces;
        TOzCoalface& f = OzData().OzCoalfaces.at(0);
        for (int i = 0; i < f.Suite.Count; ++i) {
            TOzPlastID& p = f.Suite.Plast[size_t(i)].ID;
            p.X = XdafToXgm(p.Az, p.W, p.Xg);
        }
        ClearSeamOrder(f.Suite);
        AppendSeamOrder(f.Suite, 2);
        return f;
    }
    bool run() {
        OzData().OzProtocol.clear();
        messages.clear();
        log.lines.clear();
        return CalculateOzFace(0, OzData().OzConfig.Method, &log);
    }
    static TOzCoalface& face() { return OzData().OzCoalfaces.at(0); }
    OzTestLog log;
};

// k5 of 3,2 m worked in two layers of 1,6 m, the order listing it twice: the
// face on layer 2 takes what layer 1 left of the seam, as the suite's table
// after layer 1 shows it; the face on layer 1 keeps the seam's content.
TEST_F(ExampleFace, ALaterLayerIsComputedFromWhatTheLayersAboveItLeft) {
    const auto twoLayers = [&](int layer) {
        TOzCoalface& f = example();
        TOzPlastID& k5 = f.Suite.Plast[1].ID;
        k5.Mp = 3.2;
        k5.Mb1 = 1.6;
        k5.Mb2 = 1.6;
        AppendSeamOrder(f.Suite, 2);
        f.ID.LayerNo = layer;
        EXPECT_TRUE(run()) << log.lines.join('\n').toStdString()
                           << messages.join('|').toStdString();
        return f;
    };
    const TOzCoalface first = twoLayers(1);
    EXPECT_NEAR(first.Res.X, 13.86, 1e-9);
    EXPECT_NEAR(first.Res.QozCH4, 948.69, 0.005);

    const TOzCoalface second = twoLayers(2);
    // The table after layer 1: k5's row of layer 2.
    const QString rowOfLayer2 =
        QStringLiteral("!    2 !              k5!  510,00 !    5,89 !    4,95 !");
    int tableRow = -1;
    const QStringList p = protocol();
    for (int i = 0; i < p.size() && tableRow < 0; ++i)
        if (p[i].startsWith(rowOfLayer2))
            tableRow = i;
    ASSERT_GE(tableRow, 0) << p.join('\n').toStdString();
    EXPECT_EQ(FloatToStrFixed(second.Res.X, 2), QStringLiteral("4,95"));
    EXPECT_EQ(FloatToStrFixed(second.Res.Xdaf, 2), QStringLiteral("5,89"));
    EXPECT_GE(second.Res.X, second.Res.Xo);
    EXPECT_GT(second.Res.QozCH4, 0.0);
    EXPECT_LT(second.Res.QozCH4, first.Res.QozCH4);
    EXPECT_LT(second.Res.Ioz, first.Res.Ioz);
}

// Degassing of the seam 0,25 and of the goaf 0,35 under every method the
// example face runs by: each part is computed, the seam's part is what the
// face's release is spared, and the total is their sum, as the Word report
// shows them too. Without degassing every part and the total are 0.
TEST_F(ExampleFace, EveryPartOfTheDegassingIsComputedAndTheyMakeTheTotal) {
    struct TCase {
        const char* what;
        int method;
        int removal;
    };
    const TCase cases[] = {
        {"1989 guide, scheme 2К without removal", 0, 0}, {"1989 guide, removal by a pipe", 0, 2},
        {"1998 guide, removal by a pipe", 2, 2},         {"2002 guide, removal by a pipe", 4, 2},
        {"2010 instruction, removal by a pipe", 5, 2},
    };
    for (const TCase& c : cases) {
        for (const bool degassed : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (degassed ? ", degassed" : ", no degassing"));
            TOzCoalface& f = example();
            OzData().OzConfig.Method = uint8_t(c.method);
            f.SchemeCode[5] = QChar(c.removal);
            f.ID.Kdpl = degassed ? 0.25 : 0.0;
            f.ID.Kdvp = degassed ? 0.35 : 0.0;
            ASSERT_TRUE(run()) << log.lines.join('\n').toStdString()
                               << messages.join('|').toStdString();
            const TOzRes& r = f.Res;
            EXPECT_EQ(r.IdegPl > 0.0, degassed) << r.IdegPl;
            EXPECT_EQ(r.IvpDeg > 0.0, degassed) << r.IvpDeg;
            EXPECT_NEAR(r.Ideg, r.IdegSp + r.IdegPl + r.IvpDeg + r.IdegNsl, 1e-12);
            EXPECT_EQ(r.Ideg > 0.0, degassed);
            if (degassed) {
                EXPECT_TRUE(hasLineStarting(
                    QStringLiteral("Количество отводимого метана дегазацией из пласта Iдег.пл")));
            }

            QString text;
            BuildFaceResultsTable(f, OzData().OzConfig, text);
            const QStringList rows = text.split(QLatin1Char('\n'));
            const int total = int(rows.indexOf(QStringLiteral("- Отводимое дегазаций (всего);") +
                                               FloatToStrFixed(r.Ideg, 2)));
            ASSERT_GE(total, 0) << text.toStdString();
            EXPECT_EQ(rows.value(total + 1),
                      QStringLiteral("-- из пласта;") + FloatToStrFixed(r.IdegPl, 2));
            EXPECT_EQ(rows.value(total + 2), QStringLiteral("-- из выработанного пространства;") +
                                                 FloatToStrFixed(r.IvpDeg, 2));
            EXPECT_EQ(rows.value(total + 3),
                      QStringLiteral("-- из спутников;") + FloatToStrFixed(r.IdegSp, 2));
        }
    }
}

// A face of the hydraulic system gets no air by methane: the protocol and
// the results say why, and the air is that of the other factors.
TEST_F(ExampleFace, AHydraulicFaceSaysWhyItHasNoAirByMethane) {
    TOzCoalface& f = example();
    f.ID.System = 5;
    f.SchemeCode[5] = QChar(0);
    ASSERT_TRUE(run()) << log.lines.join('\n').toStdString();
    EXPECT_EQ(f.Res.QozCH4, 0.0);
    EXPECT_GT(f.Res.Qoz, 0.0);
    const QString why = OzNoMethaneAirCause(f);
    ASSERT_FALSE(why.isEmpty());
    EXPECT_TRUE(why.contains(QStringLiteral("гидравлической системы разработки (Г)")));
    EXPECT_EQ(protocol().count(why), 1);
    EXPECT_TRUE(OzResultCauses(0, f).contains(why));
    // A longwall has its air by methane and no such cause.
    TOzCoalface& longwall = example();
    ASSERT_TRUE(run());
    EXPECT_GT(longwall.Res.QozCH4, 0.0);
    EXPECT_TRUE(OzResultCauses(0, longwall).isEmpty());
}

// The gas-suction unit of the example with a tenth of its pressure cannot
// give the removal's air: the protocol and the results name what it gives,
// what is needed and how much it lacks.
TEST_F(ExampleFace, AGasSuctionUnitThatFallsShortSaysByHowMuch) {
    TOzCoalface& f = example();
    f.ID.Fan.C = 100;
    ASSERT_TRUE(run()) << log.lines.join('\n').toStdString();
    const TOzRes& r = f.Res;
    ASSERT_EQ(r.GasUnitName, QStringLiteral("не подобран"));
    ASSERT_GT(r.GasUnitQneed, r.GasUnitQ);
    const QString gives = FloatToStrFixed(r.GasUnitQ * 60, 0),
                  needs = FloatToStrFixed(r.GasUnitQneed * 60, 0);
    const QString lacks = FloatToStrFixed(r.GasUnitQneed * 60 - r.GasUnitQ * 60, 0);
    const QString why = OzGasUnitShortCause(f);
    EXPECT_TRUE(why.startsWith(
        QStringLiteral("Газоотсасывающая установка \"ВГУ-пример\" не подобрана: на сети "
                       "газоотвода она дает ") +
        gives + QStringLiteral(" м3/мин при депрессии ")))
        << why.toStdString();
    EXPECT_TRUE(
        why.contains(QStringLiteral(", а требуется ") + needs + QStringLiteral(" м3/мин при ")));
    EXPECT_TRUE(why.contains(QStringLiteral("(не хватает ") + lacks + QStringLiteral(" м3/мин")));
    EXPECT_TRUE(hasLine(why));
    EXPECT_TRUE(OzResultCauses(0, f).contains(why));
    // The example's own unit is chosen and says nothing.
    TOzCoalface& chosen = example();
    ASSERT_TRUE(run());
    EXPECT_EQ(chosen.Res.GasUnitName, QStringLiteral("ВГУ-пример"));
    EXPECT_TRUE(OzGasUnitShortCause(chosen).isEmpty());
}

// БОШ and ВУП have no goaf leakage (Kут.в 1): a removal through a drainage
// working gets no goaf air. The face is computed as without the removal, with
// its section air, and the protocol and results say why the removal does not
// apply; a removal by boreholes still applies.
TEST_F(ExampleFace, ARemovalNoGoafAirCanFeedLeavesTheSectionAsWithoutIt) {
    const auto panel = [&](int system, int removal) -> TOzCoalface& {
        TOzCoalface& f = example();
        f.ID.System = uint8_t(system);
        f.SchemeCode[5] = QChar(removal);
        f.ID.Bkam = 5;
        f.ID.Dcykl = 100;
        f.ID.Jpogr = 2;
        f.ID.Tpogr = 60;
        return f;
    };
    for (const int system : {7, 8}) {
        SCOPED_TRACE(system == 7 ? "БОШ" : "ВУП");
        TOzCoalface& without = panel(system, 0);
        ASSERT_TRUE(run()) << log.lines.join('\n').toStdString();
        const double section = without.Res.Quch;
        ASSERT_GT(section, 0.0);
        for (const int removal : {1, 2}) {
            SCOPED_TRACE(removal);
            TOzCoalface& f = panel(system, removal);
            ASSERT_TRUE(run()) << log.lines.join('\n').toStdString()
                               << messages.join('|').toStdString();
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            EXPECT_EQ(f.Res.Kutv, 1.0);
            EXPECT_NEAR(f.Res.Quch, section, 1e-9 * section);
            EXPECT_EQ(f.Res.Qvp, 0.0);
            const QString why = OzRemovalNotApplicableCause(0, f);
            ASSERT_FALSE(why.isEmpty());
            EXPECT_TRUE(why.contains(QStringLiteral("Kут.в = 1,00 (система разработки ") +
                                     (system == 7 ? QStringLiteral("БОШ") : QStringLiteral("ВУП")) +
                                     QStringLiteral(")")));
            EXPECT_TRUE(hasLine(why));
            EXPECT_TRUE(OzResultCauses(0, f).contains(why));
            EXPECT_FALSE(hasLine(QStringLiteral("=== Расчет изолированного отвода метана ===")));
        }
        TOzCoalface& boreholes = panel(system, 3);
        boreholes.ID.Nskv = 2;
        boreholes.ID.Dskv = 0.3;
        boreholes.ID.Lskv = 100;
        ASSERT_TRUE(run()) << log.lines.join('\n').toStdString();
        EXPECT_TRUE(OzRemovalNotApplicableCause(0, boreholes).isEmpty());
        EXPECT_TRUE(hasLine(QStringLiteral("=== Расчет изолированного отвода метана ===")));
    }
}

// A field the run needs that a new face holds as 0, where 0 is no value of
// it (no people, rocks of no strength, no shearer hours where they divide),
// is asked for as an empty one is: named with its page, all of them in the
// one refusal, before any figure. The example itself computes.
TEST_F(ExampleFace, AZeroThatIsNoValueIsAskedForByNameAndPage) {
    example();
    ASSERT_TRUE(run()) << log.lines.join('\n').toStdString();
    struct Case {
        std::function<void(TOzCoalface&)> change;
        QStringList named;
    };
    const QString people =
        QStringLiteral("Не задано \"Количество людей\" (страница \"Технология\")");
    const QString rocks = QStringLiteral("Не задано \"Крепость пород\" (страница \"Технология\")");
    const QString hours = QStringLiteral(
        "Не задано \"Время работы комбайна в сутки, час\" (страница \"Технология\")");
    const Case cases[] = {
        {[](TOzCoalface& f) { f.ID.People = 0; }, {people}},
        {[](TOzCoalface& f) { f.ID.RockHardness = 0; }, {rocks}},
        {[](TOzCoalface& f) { f.ID.Sfresh = 0; },
         {QStringLiteral(
             "Не задано \"Сечение вентиляционного штрека,м2\" (страница \"Дополнительные\")")}},
        {[](TOzCoalface& f) { f.ID.Depth = 0; },
         {QStringLiteral("Не задано \"Глубина разработки, м\" (страница \"Забой\")")}},
        // The analog's release under the guide of 2002 divides by the hours.
        {[](TOzCoalface& f) {
             f.ID.ShearerHours = 0;
             OzData().OzConfig.GasBasis = 1;
             OzData().OzConfig.Method = 4;
         },
         {hours}},
        {[](TOzCoalface& f) {
             f.ID.People = f.ID.RockHardness = 0;
             f.ID.ShearerHours = 0;
             OzData().OzConfig.GasBasis = 1;
             OzData().OzConfig.Method = 5;
         },
         {hours, people, rocks}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.join('|').toStdString());
        TOzCoalface& f = example();
        c.change(f);
        EXPECT_FALSE(run());
        for (const QString& named : c.named) {
            EXPECT_TRUE(messages.contains(named)) << messages.join('|').toStdString();
            EXPECT_TRUE(log.lines.contains(QStringLiteral("Error: ") + named));
        }
        EXPECT_EQ(messages.size(), c.named.size()) << messages.join('|').toStdString();
        EXPECT_EQ(f.Res.State, TOzResState::None);
        EXPECT_FALSE(hasLineStarting(QStringLiteral("--- Расчет вспомогательных")));
    }
    // The shearer's hours where nothing divides by them: the example's
    // method computes as before.
    example().ID.ShearerHours = 0;
    EXPECT_TRUE(run()) << messages.join('|').toStdString();
    EXPECT_NEAR(face().Res.Qoz, 989, 0.5);
}

// A face added to the list starts with what every run needs empty, not with
// zeros a run would take as typed; so does the face of new data.
TEST_F(ExampleFace, AFaceAddedStartsWithTheFieldsARunNeedsEmpty) {
    example();
    OzData().InsertOzFace(1);
    OzData().InsertOzFace(-1);
    for (const TOzCoalface& f : {OzData().OzCoalfaces.at(1), OzData().OzCoalfaces.at(2)})
        for (const double* field : {&f.ID.RockHardness, &f.ID.People, &f.ID.ShearerHours,
                                    &f.ID.Depth, &f.ID.Sfresh, &f.Mech.Mmin})
            EXPECT_TRUE(OzNumberEmpty(f, field));
    // The face beside it keeps its own.
    EXPECT_FALSE(OzNumberEmpty(face(), &face().ID.RockHardness));
}

// A row of the mechanisation library is copied whole: "ПримерКМ-3" chosen
// after the shield unit "ПримерАЩ-1" leaves no shield mark, and the face
// computes as the example (Qоч 989, not a shield face's 1346).
TEST_F(ExampleFace, ALibraryRowIsCopiedWholeItsEmptyMarkToo) {
    TOzMechLibrary library;
    library.LoadMechLibrary(QStringLiteral(VZ_DATA_DIR));
    TOzCoalface& f = example();
    ASSERT_TRUE(run());
    const double qoz = f.Res.Qoz;
    EXPECT_NEAR(qoz, 989, 0.5);
    ASSERT_TRUE(library.CopyMechByName(QStringLiteral("ПримерАЩ-1"), f.Mech));
    ASSERT_EQ(f.Mech.Shield, QLatin1Char('1'));
    ASSERT_TRUE(library.CopyMechByName(QStringLiteral("ПримерКМ-3"), f.Mech));
    EXPECT_EQ(f.Mech.Shield, TOzSrMex{}.Shield);
    ASSERT_TRUE(run()) << log.lines.join('\n').toStdString();
    EXPECT_EQ(f.Res.Qoz, qoz);
    // Chosen by its row, as the window does.
    ASSERT_TRUE(library.CopyMechByName(QStringLiteral("ПримерАЩ-1"), f.Mech));
    ASSERT_TRUE(library.CopyMechRow(library.FindRow(QStringLiteral("ПримерКМ-3")), f.Mech));
    EXPECT_EQ(f.Mech.Shield, TOzSrMex{}.Shield);
}

// Every method that reads a field of the removal's route asks for it when it
// is empty: the boreholes' length under 1989, 1988 and 1998, the joints'
// permeability of the pipeline under 2000, as the other methods do.
TEST_F(ExampleFace, EveryMethodAsksForTheRouteFieldsItReads) {
    const QString length =
        QStringLiteral("Не задано \"Длина скважины, м\" (страница \"Из.отвод\")");
    const QString joints =
        QStringLiteral("Не задано \"Коэф.стыковой воздухопроницаемости\" (страница \"Из.отвод\")");
    struct Case {
        int method;
        int removal;
        QString named;
    };
    for (const Case& c :
         {Case{0, 3, length}, Case{1, 3, length}, Case{2, 3, length}, Case{3, 2, joints}}) {
        SCOPED_TRACE(c.method);
        TOzCoalface& f = example();
        OzData().OzConfig.Method = uint8_t(c.method);
        f.SchemeCode[5] = QChar(c.removal);
        f.ID.Dskv = 0.3;
        f.ID.Nskv = 2;
        f.ID.Lskv = c.removal == 3 ? 0 : 100;
        if (c.removal == 2)
            f.ID.Kstpr = 0;
        EXPECT_FALSE(run());
        EXPECT_TRUE(hasLine(c.named)) << protocol().join('\n').toStdString();
        EXPECT_TRUE(messages.contains(c.named)) << messages.join('|').toStdString();
        // Given, the route computes.
        TOzCoalface& given = example();
        OzData().OzConfig.Method = uint8_t(c.method);
        given.SchemeCode[5] = QChar(c.removal);
        given.ID.Dskv = 0.3;
        given.ID.Nskv = 2;
        given.ID.Lskv = 100;
        EXPECT_TRUE(run()) << messages.join('|').toStdString();
        EXPECT_FALSE(hasLine(c.named));
    }
}

// The time since the stop that a run takes for two empty times is the run's:
// the face keeps its times as given, so a time typed after a run gives the
// figures of the same data typed before any run.
TEST_F(ExampleFace, TheDefaultTimeSinceTheStopIsTheRunsOnly) {
    TOzCoalface& fresh = example();
    fresh.ID.Tpr = 30;
    ASSERT_TRUE(run());
    const TOzRes typedFirst = fresh.Res;

    TOzCoalface& f = example();
    ASSERT_EQ(f.ID.Tost + f.ID.Tpr, 0.0);
    OzSetNumberEmpty(f, &f.ID.Tost, true);
    ASSERT_TRUE(run());
    EXPECT_TRUE(
        hasLineStarting(QStringLiteral("Не задано \"Время с остановки проведения выработки")));
    EXPECT_EQ(f.ID.Tost, 0.0);
    EXPECT_TRUE(OzNumberEmpty(f, &f.ID.Tost));
    f.ID.Tpr = 30;
    ASSERT_TRUE(run());
    EXPECT_FALSE(
        hasLineStarting(QStringLiteral("Не задано \"Время с остановки проведения выработки")));
    EXPECT_EQ(f.Res.Qvx, typedFirst.Qvx);
    EXPECT_EQ(f.Res.Quch, typedFirst.Quch);
}

} // namespace
