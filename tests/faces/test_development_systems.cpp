// The shield and panel development systems through the whole face
// calculation: the face's methane and the air it needs, a data page left
// empty, the section air when a chosen isolated removal is not needed; and
// the figures a run keeps for the reports.

#include "OzTestSupport.h"
#include "VentOzCalc.h"
#include "VentOzCauses.h"
#include "VentOzData.h"
#include "VentOzIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class DevelopmentSystems : public OzFaceCalcTest {
protected:
    // The test longwall turned into a face of the system, its shield and
    // panel page filled; mined thickness mb.
    TOzCoalface& addFace(int system, double mb = 2) {
        TOzCoalface& f = AddOzTestLongwall();
        TIDz& d = f.ID;
        d.System = uint8_t(system);
        d.C = 1;
        d.ShearerHours = 12;
        d.ChuteSpacing = 10;
        d.ChuteSpeed = 20;
        d.Cycles = 3;
        d.Qleak = 50;
        d.Sobn = 500;
        d.Bkam = 6;
        d.Nchutes = 2;
        d.Dcykl = 150;
        d.Jpogr = 2.5;
        d.Tpogr = 60;
        d.Qvmp = 200;
        d.Nvmp = 2;
        TOzPlastID& seam = f.Suite.Plast[0].ID;
        seam.Mp = mb;
        seam.Mb1 = mb;
        f.Mech.Mmax = std::max(f.Mech.Mmax, mb + 0.5);
        return f;
    }
    QString run(TOzCoalface&, int method = 0) {
        OzTestLog log;
        const bool ok = CalculateOzFace(0, method, &log);
        return ok ? QString() : QStringLiteral("refused: ") + log.lines.join(QStringLiteral(" | "));
    }
};

// Every shield and panel face is aired by the methane that its own formulas
// give the face, by the formula of its system.
TEST_F(DevelopmentSystems, AirByMethaneComesFromTheFacesMethane) {
    struct Case {
        int system;
        double mb;
        QString formula; // the tail of the protocol's line of the air by methane
    };
    const Case cases[] = {
        {3, 2, " м3/мин [7.21]"},
        {3, 4, " [7.26]"},
        {4, 2, " м3/мин [7.21]"},
        {4, 4, " [7.26]"},
        {6, 2, " [1.8] (Методики для ПШО)"},
        {7, 2, " [1.10] (Методики для ПШО)"},
        {8, 2, " [ 1.8, 1.10 Методики для ПШО ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "system " << c.system << ", mb " << c.mb);
        OzData().OzCoalfaces.clear();
        OzData().OzProtocol.clear();
        TOzCoalface& f = addFace(c.system, c.mb);
        ASSERT_EQ(run(f), QString());
        const TOzRes& r = f.Res;
        EXPECT_GT(r.Ipl, 0.0);
        EXPECT_EQ(r.Ioz, r.Ipl);
        EXPECT_TRUE(hasLine("Абсолютное газовыделение в очистной забой Iоч = I оч.пл = " +
                            FloatToStrFixed(r.Ioz, 2) + " м3/мин"));
        EXPECT_GT(r.QozCH4, 0.0);
        const double margin = f.ID.C - f.ID.Co;
        if (c.system >= 6)
            EXPECT_NEAR(r.QozCH4, 100 * r.Ioz * 12 * 0.25 * f.Alfa3 / margin, 1e-9);
        else if (c.mb < 3.5)
            EXPECT_NEAR(r.QozCH4, 100 * r.Ioz * r.KnFace / margin, 1e-9);
        else
            EXPECT_GT(r.QozCH4, 100 * r.Ioz / (margin * f.ShieldQ1));
        bool found = false;
        for (const QString& l : protocol())
            found = found || (l.contains("По выделению метана") && l.endsWith(c.formula));
        EXPECT_TRUE(found);
        EXPECT_GE(r.Qoz, r.QozCH4);
    }
}

// A system whose page lacks what its formulas divide by is refused, the
// field named, before any figure.
TEST_F(DevelopmentSystems, AnEmptyPageIsRefusedByName) {
    struct Case {
        int system;
        std::function<void(TIDz&)> empty;
        QString message;
    };
    const Case cases[] = {
        {3, [](TIDz& d) { d.Cycles = 0; },
         "Система разработки Щ: не задано \"Число циклов взрывания в сутки\" (страница \"ЩО, "
         "ПШО\")"},
        {4, [](TIDz& d) { d.Cycles = 0; },
         "Система разработки КГП: не задано \"Число циклов взрывания в сутки\" (страница \"ЩО, "
         "ПШО\")"},
        {4, [](TIDz& d) { d.Sobn = 0; },
         "Система разработки КГП: не задано \"Площадь обнаж.пласта по 2-му слою,м2\" (страница "
         "\"Дополнительные\")"},
        {6, [](TIDz& d) { d.Tpogr = 0; },
         "Система разработки ПШО: не задано \"Продолжительность погрузки, мин.\" (страница \"ЩО, "
         "ПШО\")"},
        {7, [](TIDz& d) { d.Jpogr = 0; },
         "Система разработки БОШ: не задано \"Производительность погрузки, т/мин.\" (страница "
         "\"ЩО, ПШО\")"},
        {8, [](TIDz& d) { d.Bkam = 0; },
         "Система разработки ВУП: не задано \"Ширина камеры (столба), м\" (страница \"ЩО, ПШО\")"},
        // The face's methane is that of the coal of a cycle.
        {6, [](TIDz& d) { d.Dcykl = 0; },
         "Система разработки ПШО: не задано \"Кол-во угля, отбиваемое за цикл, т\" (страница "
         "\"ЩО, ПШО\")"},
        {7, [](TIDz& d) { d.Dcykl = 0; },
         "Система разработки БОШ: не задано \"Кол-во угля, отбиваемое за цикл, т\" (страница "
         "\"ЩО, ПШО\")"},
        {8, [](TIDz& d) { d.Dcykl = 0; },
         "Система разработки ВУП: не задано \"Кол-во угля, отбиваемое за цикл, т\" (страница "
         "\"ЩО, ПШО\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "system " << c.system);
        OzData().OzCoalfaces.clear();
        OzData().OzProtocol.clear();
        messages.clear();
        TOzCoalface& f = addFace(c.system);
        c.empty(f.ID);
        EXPECT_NE(run(f), QString());
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_FALSE(hasLine(" ##### Расчет закончен !"));
        EXPECT_FALSE(hasLineStarting("Расчет проводится для нагрузки"));
        EXPECT_NE(f.Res.State, TOzResState::Held);
    }
}

// A removal chosen for a face that turns out not to need it (its people
// need more air than its methane) leaves the section aired as the same face
// without a removal.
TEST_F(DevelopmentSystems, SectionAirWhenTheRemovalIsNotNeeded) {
    for (int system : {0, 3, 4, 6, 7, 8}) {
        SCOPED_TRACE(testing::Message() << "system " << system);
        OzData().OzCoalfaces.clear();
        TOzCoalface& plain = addFace(system);
        plain.ID.People = 250;
        plain.SchemeCode = {QChar(1), QChar(u'К'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(0)};
        ASSERT_EQ(run(plain), QString());
        const TOzRes without = plain.Res;
        ASSERT_GT(without.Quch, 0.0);

        OzData().OzCoalfaces.clear();
        OzData().OzProtocol.clear();
        messages.clear();
        TOzCoalface& f = addFace(system);
        f.ID.People = 250;
        f.SchemeCode = {QChar(1), QChar(u'К'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(1)};
        ASSERT_EQ(run(f), QString()) << messages.join("|").toStdString();
        // A panel system leaks no air through its goaf (Kут.в 1): its removal
        // by a working cannot apply, and the protocol says so before asking
        // whether it is needed.
        if (f.Res.Kutv <= 1.0)
            EXPECT_TRUE(hasLine(OzRemovalNotApplicableCause(OzData().OzConfig.Method, f)));
        else
            EXPECT_TRUE(messages.contains("Изолированный отвод метана не требуется"));
        EXPECT_EQ(f.Res.Qoz, without.Qoz);
        EXPECT_EQ(f.Res.Quch, without.Quch);
        EXPECT_EQ(f.Res.Qvp, 0.0);
        EXPECT_TRUE(hasLineStarting("Количество воздуха для выемочного участка Qуч"));
    }
}

// A shield or panel face whose methane needs its isolated removal has its
// section's methane (the face's: no goaf release is forecast for these
// systems), and so the section air of the removal.
TEST_F(DevelopmentSystems, TheRemovalOfAShieldOrPanelFaceHasItsSectionMethane) {
    // Through a drainage drift, and with a fan where the goaf leaks (the
    // panel systems' Kут.в of 1 leaves the fan variant no drift concentration).
    for (int system : {3, 4, 7, 8}) {
        for (int kind : {1, 2}) {
            if (kind == 2 && system > 4)
                continue;
            SCOPED_TRACE(testing::Message() << "system " << system << ", removal " << kind);
            OzData().OzCoalfaces.clear();
            OzData().OzProtocol.clear();
            messages.clear();
            TOzCoalface& f = addFace(system);
            TIDz& d = f.ID;
            d.Ldren = 500;
            d.Sdren = 8;
            d.Ltr = 800;
            d.Dtr = 0.8;
            d.Lzv = 4;
            d.Kstpr = 0.001;
            d.Ctr = 3;
            d.Lvp0 = 20;
            d.Fan.A = -0.1;
            d.Fan.B = 10;
            d.Fan.C = 300;
            d.Fan.Qmin = 5;
            d.Fan.Qmax = 50;
            f.SchemeCode = {QChar(1), QChar(u'К'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(kind)};
            ASSERT_EQ(run(f), QString()) << messages.join("|").toStdString();
            ASSERT_FALSE(messages.contains("Изолированный отвод метана не требуется"));
            EXPECT_GT(f.Res.Ioz, 0.0);
            EXPECT_EQ(f.Res.Iuch, f.Res.Ioz);
            EXPECT_TRUE(hasLine("Абсолютное газовыделение из выемочного участка Iуч = Iоч = " +
                                FloatToStrFixed(f.Res.Iuch, 2) + " м3/мин"));
            EXPECT_GE(f.Res.Quch, f.Res.Qoz);
            EXPECT_GT(f.Res.Qvx, 0.0);
        }
    }
}

// The analog's methane of the main intake and of the freshening stream are
// two values: both kept in the file, the main intake taken off the face's
// outgoing methane.
TEST_F(DevelopmentSystems, TheAnalogsTwoIntakesAreKeptApart) {
    TOzCoalface& f = addFace(0);
    f.AnalogX = 14;
    f.AnalogDepth = 700;
    f.AnalogQoutFace = 5.2;
    f.AnalogQinFace = 0.3;
    f.AnalogQinFresh = 0;
    f.AnalogAr = 1000;
    f.AnalogLoz = 180;
    QString text;
    WriteNgiText(OzData(), 0, text);
    f.AnalogQinFace = 0;
    f.AnalogQinFresh = 0.7;
    QString second;
    WriteNgiText(OzData(), 0, second);

    TOzDataSet read;
    ASSERT_TRUE(ReadNgiText(read, text));
    ASSERT_EQ(read.OzCoalfaces.size(), 1u);
    EXPECT_EQ(read.OzCoalfaces[0].AnalogQinFace, 0.3);
    EXPECT_EQ(read.OzCoalfaces[0].AnalogQinFresh, 0.0);
    TOzDataSet read2;
    ASSERT_TRUE(ReadNgiText(read2, second));
    EXPECT_EQ(read2.OzCoalfaces[0].AnalogQinFace, 0.0);
    EXPECT_EQ(read2.OzCoalfaces[0].AnalogQinFresh, 0.7);

    OzData().OzConfig.GasBasis = 1;
    f.AnalogQinFace = 0.3;
    f.AnalogQinFresh = 0;
    // The section's release is scaled from the analog's own.
    f.AnalogQoutSection = 9;
    ASSERT_EQ(run(f), QString());
    EXPECT_NEAR(f.AnalogIoz, 4.9, 1e-12);
    EXPECT_TRUE(hasLine(" - в очистной выработке (аналоге)[3.75;3.76]:     4,90"));
}

// A shield face by an analog with its blasting cycles left empty: the run
// takes 3 for itself and names it, run after run; the face keeps its field
// empty, so a run by the gas content asks for it as ever.
TEST_F(DevelopmentSystems, AShieldByAnAnalogTakesItsCyclesForTheRunOnly) {
    TOzCoalface& f = addFace(3);
    f.ID.Cycles = 0;
    OzSetNumberEmpty(f, &f.ID.Cycles, true);
    f.AnalogX = 14;
    f.AnalogDepth = 700;
    f.AnalogQoutFace = 5.2;
    f.AnalogQinFace = 0.3;
    f.AnalogAr = 1000;
    f.AnalogM = 2;
    f.AnalogLoz = 180;
    f.AnalogQoutSection = 9;
    OzData().OzConfig.GasBasis = 1;
    const QString taken = "Не задано \"Число циклов взрывания в сутки\" (0): принято 3";
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        OzData().OzProtocol.clear();
        ASSERT_EQ(run(f), QString()) << messages.join("|").toStdString();
        EXPECT_TRUE(hasLine(taken));
        EXPECT_EQ(f.ID.Cycles, 0.0);
        EXPECT_TRUE(OzNumberEmpty(f, &f.ID.Cycles));
    }
    OzData().OzConfig.GasBasis = 0;
    EXPECT_NE(run(f), QString());
}

// The short codes as the pick lists hand them back, padded to their widths,
// and as typed; a text of no list keeps the reading it always had.
TEST(DevelopmentSystemCodes, PaddedCodesReadAsTheirCodes) {
    struct Case {
        QString text;
        int system, roofRocks;
    };
    const Case cases[] = {
        {"СТ ", 0, -1}, {"СП ", 1, -1}, {"СЛ ", 2, -1}, {"Щ  ", 3, -1}, {"КГП", 4, -1},
        {"Г  ", 5, -1}, {"ПШО", 6, -1}, {"БОШ", 7, -1}, {"ВУП", 8, -1}, {"щ", 0, -1},
        {"И ", -1, 1},  {"П ", -1, 2},  {"ПС", -1, 3},  {"ГС", -1, 4},  {"С ", -1, 5},
        {"П", -1, 2},   {"пс", -1, 3},  {"", 0, 2},     {"XYZ", 0, 2},
    };
    for (const Case& c : cases) {
        if (c.system >= 0) {
            EXPECT_EQ(SystemFromText(c.text), c.system) << c.text.toStdString();
        }
        if (c.roofRocks >= 0) {
            EXPECT_EQ(RoofRocksFromText(c.text), c.roofRocks) << c.text.toStdString();
        }
    }
}

} // namespace
