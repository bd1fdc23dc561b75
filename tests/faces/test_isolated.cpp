// Isolated methane removal: the entry with its checks and dispatch, the 1989
// guide in both variants and the 1988 borehole method, alone and through the
// face calculation.

#include "OzTestSupport.h"
#include "VentOzCalc.h"
#include "VentOzCalcHelpers.h"
#include "VentOzCalcIsolated.h"
#include "VentOzCalcQvp.h"
#include "VentOzData.h"
#include "VentOzIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using ozcalc::F2;

namespace {

const QString kHeading = QStringLiteral("=== Расчет изолированного отвода метана ===");
const QString kNotNeeded = QStringLiteral("Изолированный отвод метана не требуется");

class Isolated : public OzFaceCalcTest {
protected:
    // The example longwall on scheme 2К with removal of the kind: a drainage
    // drift, a pipeline, boreholes and a gas-suction fan (invented values).
    TOzCoalface& addFace(int kind) {
        TOzCoalface& f = AddOzTestLongwall();
        f.SchemeCode = {QChar(1), QChar(u'К'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(kind)};
        TIDz& d = f.ID;
        d.Ldren = 800;
        d.Sdren = 8;
        d.Dtr = 0.8;
        d.Ltr = 1000;
        d.Lzv = 6;
        d.Kstpr = 0.001;
        d.Npov = 4;
        d.Ctr = 3.5;
        d.Csmk = 2;
        d.Lskv = 300;
        d.Dskv = 0.6;
        d.Nskv = 3;
        d.Rogp = 0.5;
        d.Lvp = 300;
        d.Lvp0 = 20;
        d.RockHardness = 4;
        d.Hjunction = 10;
        d.Fan.FanType = "ВГУ-пример";
        d.Fan.Qmin = 0.5;
        d.Fan.Qmax = 20;
        d.Fan.A = -10;
        d.Fan.B = 0;
        d.Fan.C = 2000;
        return f;
    }
    bool run(int method) {
        log.lines.clear();
        return CalculateOzFace(0, method, &log);
    }
    // The protocol without the heading line that carries the date and time.
    QStringList timeless() const {
        QStringList l = protocol();
        if (!l.isEmpty())
            l.removeFirst();
        return l;
    }

    OzTestLog log;
};

// The face's results that isolated removal writes.
struct Written {
    double Qsmk, Qvp, Qdop, Quch, Qvx, Qvsh, QozCH4, Qdopprit, GasUnitQ, GasUnitH, Csmk;
    QString GasUnitName;
    explicit Written(const TOzCoalface& f)
        : Qsmk(f.Res.Qsmk), Qvp(f.Res.Qvp), Qdop(f.Res.Qdop), Quch(f.Res.Quch), Qvx(f.Res.Qvx), Qvsh(f.Res.Qvsh),
          QozCH4(f.Res.QozCH4), Qdopprit(f.Res.Qdopprit), GasUnitQ(f.Res.GasUnitQ), GasUnitH(f.Res.GasUnitH),
          Csmk(f.ID.Csmk), GasUnitName(f.Res.GasUnitName) {}
    bool operator==(const Written&) const = default;
    bool finite() const {
        for (double v : {Qsmk, Qvp, Qdop, Quch, Qvx, Qvsh, QozCH4, Qdopprit, GasUnitQ, GasUnitH})
            if (!std::isfinite(v))
                return false;
        return true;
    }
};

// Lines from the heading of isolated removal on.
QStringList removalLines(const QStringList& all) {
    const qsizetype i = all.indexOf(kHeading);
    return i < 0 ? QStringList{} : all.mid(i - 1);
}

// Each head starts a line after the line that the previous head started.
testing::AssertionResult inOrder(const QStringList& lines, const QStringList& heads) {
    qsizetype at = 0;
    for (const QString& h : heads) {
        while (at < lines.size() && !lines[at].startsWith(h))
            ++at;
        if (at == lines.size())
            return testing::AssertionFailure() << "missing or out of order: " << h.toStdString();
        ++at;
    }
    return testing::AssertionSuccess();
}

// --- Entry --------------------------------------------------------------------------

TEST_F(Isolated, EntryDecidesWhetherToRun) {
    const QStringList heading{QString(), kHeading, QString()};
    const QString schemeText = QStringLiteral("При изолированном отводе метана необходимо указать схему 2 или 3");
    struct Case {
        const char* what;
        int method, p1, p3, p6;
        double qvoz1;
        bool result;
        QString extra; // a line and a message after the heading, or none
    };
    const Case cases[] = {
        {"no removal on scheme 1", 0, 0, 0, 0, 50, true, {}},
        {"removal on scheme 1", 0, 0, 0, 2, 150, false, schemeText},
        {"methane air below the face air", 1, 1, 0, 1, 99.99, true, kNotNeeded},
        {"methane air equal to the face air", 1, 1, 0, 1, 100, true, {}},
        {"pillar between faces", 1, 1, 2, 1, 50, true, {}},
        {"1988 underground", 1, 1, 0, 2, 150, true, {}},
        {"1988 drainage drift", 1, 1, 0, 1, 150, true, {}},
        {"2000 drainage drift", 3, 1, 0, 1, 150, true, {}},
    };
    for (const Case& c : cases) {
        OzData().OzCoalfaces.clear();
        OzData().OzProtocol.clear();
        messages.clear();
        TOzCoalface& f = addFace(c.p6);
        f.SchemeCode[0] = QChar(c.p1);
        f.SchemeCode[2] = QChar(c.p3);
        f.Res.QozCH4 = c.qvoz1;
        f.Res.Qsmk = 7;
        f.Res.Qvp = 8;
        EXPECT_EQ(CalcIsolatedRemoval(c.method, f, f.Res.Qsmk, f.Res.Qdop, f.Res.Qvp, 12.5, 100, 1.2, 1.3, 1.5, 5, 2,
                                      3, 2),
                  c.result)
            << c.what;
        QStringList expected = heading;
        if (!c.extra.isEmpty())
            expected << c.extra;
        EXPECT_EQ(protocol(), expected) << c.what;
        EXPECT_EQ(messages, c.extra.isEmpty() ? QStringList{} : QStringList{c.extra}) << c.what;
        EXPECT_EQ(f.Res.Qsmk, 0.0) << c.what;
        EXPECT_EQ(f.Res.Qvp, 12.5) << c.what;
    }
}

// Method 2 is the 1989 guide under another name.
TEST_F(Isolated, Method2RunsThe1989Guide) {
    for (int kind : {1, 2, 3}) {
        OzData().OzCoalfaces.clear();
        addFace(kind);
        ASSERT_TRUE(run(0)) << kind;
        TOzCoalface before = OzData().OzCoalfaces[0];
        QStringList texts[2];
        for (int method : {0, 2}) {
            TOzCoalface& f = OzData().OzCoalfaces[0];
            f = before;
            OzData().OzProtocol.clear();
            TOzRes& r = f.Res;
            EXPECT_TRUE(CalcIsolatedRemoval(method, f, r.Qsmk, r.Qdop, r.Qvp, r.QvpPre, r.Qoz, r.KnSection, r.KnFace,
                                            r.Kutv, r.Iuch, r.Ivp, r.Ioz, 2));
            texts[method / 2] = protocol();
            if (method == 0)
                before = f;
            else
                EXPECT_TRUE(Written(f) == Written(before)) << kind;
        }
        EXPECT_EQ(texts[0], texts[1]) << kind;
        EXPECT_GT(texts[0].size(), 10) << kind;
    }
}

// --- 1989 guide ---------------------------------------------------------------------

TEST_F(Isolated, FanVariantRefinesTheSectionAir) {
    for (int kind : {2, 3}) {
        OzData().OzCoalfaces.clear();
        OzData().OzProtocol.clear();
        TOzCoalface& f = addFace(kind);
        ASSERT_TRUE(run(0)) << kind;
        const TOzRes& r = f.Res;
        EXPECT_EQ(r.GasUnitName, "ВГУ-пример") << kind;
        EXPECT_GE(r.Qvsh, r.Qoz);
        EXPECT_DOUBLE_EQ(r.Quch, r.Qvsh + r.Qvp) << kind;
        EXPECT_EQ(r.Qvx, r.Quch) << kind;
        const QStringList p = protocol();
        EXPECT_EQ(p.at(p.size() - 2), "Уточненный расход воздуха на выемочном участке Qву = Qвш+Qвп = " + F2(r.Qvsh) +
                                          "+" + F2(r.Qvp) + " = " + F2(r.Quch) + " м3/мин [7.64]");
    }
}

// The drift air is raised to the face air when it falls below it.
TEST_F(Isolated, FanVariantTakesTheFaceAirForTheDrift) {
    TOzCoalface& f = addFace(2);
    ASSERT_TRUE(run(0));
    TOzCoalface g = f;
    OzData().OzProtocol.clear();
    TOzRes& r = g.Res;
    const double Qoz = 5000;
    r.QozCH4 = Qoz;
    ASSERT_TRUE(CalcIsolatedRemoval(0, g, r.Qsmk, r.Qdop, r.Qvp, r.QvpPre, Qoz, r.KnSection, r.KnFace, r.Kutv, r.Iuch,
                                    r.Ivp, r.Ioz, 2));
    EXPECT_EQ(r.Qvsh, Qoz);
    EXPECT_EQ(r.Quch, Qoz + r.Qvp);
    EXPECT_TRUE(hasLine("Qвш = 5000,00"));
}

// Without an allowed pipeline concentration the guide's 3.5 % holds in the
// intake formula and in the final check.
TEST_F(Isolated, FanVariantTakes35PercentForAMissingPipelineConcentration) {
    for (int kind : {2, 3}) {
        QStringList texts[3];
        std::optional<Written> results[3];
        const double ctr[3] = {0.0, 3.5, 2.0};
        for (int i = 0; i < 3; ++i) {
            OzData().OzCoalfaces.clear();
            OzData().OzProtocol.clear();
            TOzCoalface& f = addFace(kind);
            f.ID.Ctr = ctr[i];
            ASSERT_TRUE(run(0));
            texts[i] = timeless();
            results[i].emplace(f);
        }
        EXPECT_EQ(texts[0], texts[1]) << kind;
        EXPECT_TRUE(*results[0] == *results[1]) << kind;
        EXPECT_NE(texts[0], texts[2]) << kind;
        EXPECT_TRUE(hasLineStarting("Расход на всасе трубопровода Qтр = (50*Iвп*Kн)/(C-Co) = ")) << kind;
    }
}

// Which drainage concentration each variant takes, by the drainage kind and
// the given concentration.
TEST_F(Isolated, DrainageConcentrationByVariantAndKind) {
    struct Case {
        int kind, Mdren;
        double Cdren;
        bool kutvg, formula, given;
    };
    const Case cases[] = {
        {2, 0, 4, true, true, false},   {2, 1, 4, true, true, false},  {2, 2, 4, false, false, false},
        {2, 3, 4, false, false, false}, {1, 2, 0, true, true, false},  {1, 0, 4, false, false, true},
        {1, 3, 4, false, false, true},
    };
    for (const Case& c : cases) {
        OzData().OzCoalfaces.clear();
        OzData().OzProtocol.clear();
        TOzCoalface& f = addFace(c.kind);
        f.ID.DrainKind = c.Mdren;
        f.ID.Cdren = c.Cdren;
        ASSERT_TRUE(run(0)) << c.kind << " " << c.Mdren;
        const QString what = QString("kind %1 Mdren %2").arg(c.kind).arg(c.Mdren);
        EXPECT_EQ(hasLineStarting("Коэффициент Kутвг = ") || hasLineStarting("Коэффициет утечек воздуха через выработанное"),
                  c.kutvg)
            << what.toStdString();
        EXPECT_EQ(hasLineStarting("Концентрация метана в дренажной выработке Cд = (1-Kpv"), c.formula) << what.toStdString();
        EXPECT_EQ(hasLine("Концентрация метана в дренажной выработке Cд = 4,00% - исх.данные"), c.given)
            << what.toStdString();
        if (c.kind == 2 && c.Mdren >= 2) {
            // The drainage air of [7.66] at the given concentration.
            const TOzRes& r = f.Res;
            const double Kdvp = f.ID.Kpsh / (r.Kutv - 1);
            const double Kpv = 0.67 * (1 + 0.5 / r.Kutv);
            const double Kvpu = r.qvp_n / r.qvu_n;
            const double Qdv = 100 * r.Iuch * r.KnSection * Kdvp / (4 - f.ID.Co) * (1 - (1 - Kvpu) * Kpv);
            EXPECT_TRUE(hasLineStarting("Расход воздуха на выемочном участке Qву = Qvushtr+Qdv = " + F2(r.Qvsh) + "+" +
                                        F2(Qdv) + " = "))
                << what.toStdString();
        }
    }
}

// The fan works on the drainage drift and the pipeline, the pipeline's
// resistance reduced by its leakage underground; on the surface the route
// adds the boreholes and keeps the pipeline whole.
TEST_F(Isolated, FanVariantRouteResistance) {
    for (int kind : {2, 3}) {
        OzData().OzCoalfaces.clear();
        TOzCoalface& f = addFace(kind);
        ASSERT_TRUE(run(0));
        const TIDz& d = f.ID;
        const TOzRes& r = f.Res;
        ASSERT_GT(r.GasUnitQ, 0.0);
        ASSERT_GT(r.GasUnitH, 0.0);
        const double Rdren = DrainResistance1989(d.DrainKind, f.VozAux, d.Ldren, d.Lst);
        const double Rud = PipeSpecificResistance(0, 1, d.Dtr);
        const double Kuttr = PipeLeakageCoefII21(Rud, d.Lzv, d.Ltr, d.Dtr, d.Kstpr);
        const double Rtr = PipeResistance1989(d.Npov, d.Dtr, Kuttr, d.Ltr, Rud);
        const double R = kind == 2 ? Rdren + Rtr / Kuttr
                                   : Rdren + BoreholeResistance1989(d.BoreLining, d.Rogp, d.Nskv, d.Dskv, d.Lskv) + Rtr;
        EXPECT_NEAR(r.GasUnitH / (r.GasUnitQ * r.GasUnitQ), R, 1e-9 * R) << kind;
        EXPECT_NEAR(r.Qvp, r.GasUnitQ * 60 / Kuttr, 1e-9) << kind;
    }
}

// A section air below the least allowed is raised to it before the goaf
// leakage is found.
TEST_F(Isolated, FanVariantRaisesTheSectionAirToItsLeast) {
    TOzCoalface& f = addFace(2);
    ASSERT_TRUE(run(0));
    TOzCoalface g = f;
    g.ID.C = 2.5;
    OzData().OzProtocol.clear();
    double Qsmk = 0, Qvu = 0, Qvp = 0;
    const double Ivu = 10, knvu = 1.2;
    ASSERT_TRUE(CalcIsolatedRemoval1989Fan(g, Qsmk, Qvu, Qvp, 3.5, g.ID.Kstpr, knvu, 1.5, 0.3, Ivu, 3, 2));
    const double least = 100 * Ivu * knvu / (2 - g.ID.Co);
    EXPECT_TRUE(hasLine("Принимаем большее: Qву = " + F2(least) + " [7.64]"));
    EXPECT_TRUE(hasLineStarting("Утечки воздуха через выработанное пространство Qут = Qуч*(1-1/Kутв) = " + F2(least) +
                                "*(1-1/1,50) = " + F2(least / 3) + " "));
    EXPECT_EQ(Qvu, least);
}

// --- 1988 boreholes -----------------------------------------------------------------

TEST_F(Isolated, Tables1988) {
    struct Kutv {
        double k, Kp, k1v;
    };
    for (const Kutv c : {Kutv{0, 0.2, 0.91}, Kutv{0.17, 0.2, 0.91}, Kutv{0.171, 0.25, 0.91}, Kutv{1.0, 0.5, 0.79},
                         Kutv{1.23, 0.55, 0.76}, Kutv{3.5, 0.6, 0.72}, Kutv{3.51, 0, 0}}) {
        EXPECT_EQ(Table21Kp(c.k), c.Kp) << c.k;
        EXPECT_EQ(Table21K1v(c.k), c.k1v) << c.k;
    }
    struct Fsr {
        double f, r;
    };
    for (const Fsr c : {Fsr{0, 0.12}, Fsr{3, 0.12}, Fsr{3.01, 0.07}, Fsr{7, 0.05}, Fsr{20, 0.04}, Fsr{20.01, 0}})
        EXPECT_EQ(GoafSpecificResistance1988(c.f), c.r) << c.f;
}

TEST_F(Isolated, BoreholeConcentrationWarning) {
    // 100·1.806·1/(1·60) is 3.01 exactly in doubles.
    ASSERT_EQ(100.0 * 1.806 * 1.0 / (1.0 * 60.0), 3.01);
    EXPECT_EQ(BoreholeConcentration1988(1.806, 1.0, 1.0), 3.01);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(protocol().isEmpty());
    EXPECT_EQ(BoreholeConcentration1988(3.0, 1.0, 1.0), 5.0);
    EXPECT_EQ(messages, QStringList{"Концентрация метана в скважине больше 3% = 5,00"});
    EXPECT_EQ(protocol(), QStringList{"Концентрация метана в скважине больше 3% = 5,000"});
    // Without a fan's flow there is no concentration to warn of.
    messages.clear();
    take();
    EXPECT_EQ(BoreholeConcentration1988(3.0, 1.0, 0.0), 0.0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(protocol().isEmpty());
}

class Borehole1988 : public Isolated {
protected:
    // The example face calculated by the 1988 method, then the method alone
    // on a copy with the changes.
    void runAlone(const std::function<void(TOzCoalface&)>& change, double Kutv = 1.5, double Ioz = 6) {
        OzData().OzCoalfaces.clear();
        TOzCoalface& f = addFace(3);
        ASSERT_TRUE(run(1));
        g = f;
        change(g);
        OzData().OzProtocol.clear();
        messages.clear();
        Qoz = 500;
        Qvu = 700;
        Qvp = 11;
        result = CalcIsolatedRemovalBorehole1988(g, Qoz, Qvu, Qvp, g.ID.Ctr, 1.3, 1.4, Kutv, 0.35, 2.5, Ioz, 2);
    }
    TOzCoalface g;
    double Qoz = 0, Qvu = 0, Qvp = 0;
    bool result = false;
};

TEST_F(Borehole1988, AboveTheTableAllAirStaysInTheFace) {
    runAlone([](TOzCoalface&) {}, 3.6);
    ASSERT_TRUE(result);
    EXPECT_TRUE(hasLine("Kp = 0,0000 (табл.2.1)"));
    EXPECT_TRUE(hasLine("k1v = 0,0000 (табл.2.1)"));
    EXPECT_TRUE(hasLine("Qвх = " + F2(Qoz) + " [1,2]"));
    EXPECT_TRUE(hasLine("Qвп = 0,00 [5]"));
    EXPECT_EQ(g.Res.QozCH4, Qoz);
}

TEST_F(Borehole1988, InflowsThroughTheGoaf) {
    for (int Mprit : {0, 1}) {
        runAlone([Mprit](TOzCoalface& f) {
            f.ID.LeakPlace = uint8_t(Mprit);
            f.ID.QvuDop = 40;
        });
        ASSERT_TRUE(result);
        const TOzRes& r = g.Res;
        ASSERT_GT(r.GasUnitQ, 0.0);
        const double Qvx = Qoz / (1 - Table21Kp(1.5));
        if (Mprit == 1) {
            EXPECT_DOUBLE_EQ(Qvp, r.GasUnitQ * 60);
            EXPECT_EQ(r.Qdopprit, 0.0);
        } else {
            EXPECT_NEAR(Qvp, Qvx - Qoz, 1e-9);
            EXPECT_NEAR(r.Qdopprit, r.GasUnitQ * 60 - Qvp, 1e-9);
        }
        EXPECT_NEAR(Qvu, Qoz + Qvp, 1e-9);
    }
}

TEST_F(Borehole1988, StrongRocksLeaveOnlyTheBoreholes) {
    runAlone([](TOzCoalface& f) {
        f.ID.RockHardness = 25;
        f.ID.Hjunction = 0;
    });
    ASSERT_TRUE(result);
    EXPECT_TRUE(hasLine("Rвп = 0,0000 Hвп = 0,0000 (табл.2.3)"));
    // The design depression is the boreholes' alone.
    QString Hskv = protocol().filter("Сопротивление скважины Hскв = ").value(0).section(' ', 4, 4);
    Hskv.replace(',', '.');
    ASSERT_FALSE(Hskv.isEmpty());
    EXPECT_TRUE(protocol().filter("Расчетная точка установки Qv = ").value(0).endsWith(" Hv = " + F2(Hskv.toDouble())));
}

// A zero allowed pipeline concentration is an error of the data: the face
// stops instead of reading as calculated.
TEST_F(Isolated, Borehole1988StopsWithoutAPipelineConcentration) {
    TOzCoalface& f = addFace(3);
    f.ID.Ctr = 0;
    EXPECT_FALSE(run(1));
    EXPECT_TRUE(messages.contains("Не задана допустимая концентрация в трубопроводе"));
    EXPECT_FALSE(hasLine(" ##### Расчет закончен !"));
}

// No fan, no face methane: every result is a number and no concentration
// warning appears.
TEST_F(Borehole1988, WithoutFlowsNoNaN) {
    // A curve below zero has no duty point.
    runAlone([](TOzCoalface& f) { f.ID.Fan.C = -5; });
    ASSERT_TRUE(result);
    EXPECT_EQ(g.Res.GasUnitQ, 0.0);
    EXPECT_EQ(g.Res.GasUnitName, "не подобран");
    EXPECT_TRUE(Written(g).finite());
    EXPECT_FALSE(hasLineStarting("Концентрация метана в скважине"));
    EXPECT_TRUE(messages.isEmpty());
    // No face methane: no pipeline flow.
    runAlone([](TOzCoalface&) {}, 1.5, 0);
    ASSERT_TRUE(result);
    EXPECT_TRUE(hasLineStarting("Расчетная точка установки Qv = 0,0000 "));
    EXPECT_TRUE(Written(g).finite());
    EXPECT_TRUE(std::isfinite(Qoz) && std::isfinite(Qvu) && std::isfinite(Qvp));
}

// --- Through the face calculation ---------------------------------------------------

TEST_F(Isolated, FacesCalculateTheirMethodRepeatably) {
    struct Case {
        int method, kind;
        QStringList heads;
    };
    const QString m89 = "Расчет изолированного отвода метана. Руководство 1989г ";
    const QString refine = "Уточненный расход воздуха на выемочном участке Qву = Qвш+Qвп = ";
    const Case cases[] = {
        {0, 1,
         {kHeading, "Коэффициент доли выделения метана из выработанного пространства Kвпу", m89, "  ",
          "Абсолютное газовыделение из выработанного пространства Iвп = ", "Kд.в.п' = ",
          "Коэффициент доли метана поступающего", "Концентрация метана в дренажной выработке Cд = ",
          "Расход воздуха в вентиляционном штреке Qвш = ", "Расход воздуха в дренажной выработке Qдв = ",
          "Расход воздуха в выемочном участке Qуч = ", "Расход воздуха на подсвежение Qдоп = ",
          "Расход воздуха Qвх = Qвш+Qдв = ", "Коэффициент неравномерности газовыделения выработанного пространства",
          "Расход воздуха за смесительной камерой", "Производим проверку условия", " ##### Расчет закончен !"}},
        {0, 2,
         {kHeading, m89, "Абсолютное газовыделение", "Коэффициент эффективности изолированного отвода метана Kд.в.п = ",
          "Коэффициент Kутвг = ", "Расход воздуха в вентиляционном штреке Qвш = ",
          "Расход воздуха на выемочном участке Qву = Qvushtr+Qdv = ", "Минимально допустимый расход воздуха",
          "Принимаем большее: Qву = ", "--- Расчитываем режим работы газоотводящей установки ---",
          "Утечки воздуха через выработанное пространство", "Принимается большее Qтр = ",
          "- Расчитываем депрессию в дренажной выработке -", "Удельное сопротивление трубопровода RudTr = ",
          "- Коэффициент утечек (подсосов) воздуха Куттр -", "Необходимый расход на всасе вентилятора Q = ",
          "Расход воздуха за смесительной камерой", "Расчетная точка Qv = ", "Рабочая точка Qvr = ",
          "Количество отводимого воздуха Qвп = Qvr/Kuttr = ", "Концентрация метана в трубопроводе ",
          "Qвш принимается как большее значение", "Qвш = ", refine, " ##### Расчет закончен !"}},
        {0, 3,
         {kHeading, m89, "Расход воздуха в вентиляционном штреке Qвш = 100/(Cт-Co)", "Расход воздуха на всасе трубопровода Qтр = ",
          "Расход воздуха на участке Qву = Qвш+Qтр = ", "Принимаем большее: Qву = ", "Принимается большее Qтр = ",
          "Сопротивление скважины Rскв = ", "Депрессия скважины Hскв = ", "--- Сопротивление выработанного пространства ---",
          "Hvk = Hvp-Hl+Hdren+Hskv+Htr = ", "Расчетная точка Qv = ", "Рабочая точка Qvr = ", refine,
          " ##### Расчет закончен !"}},
        {1, 3,
         {kHeading, "Расчет изолированного отвода метана по скважине. Методика ВостНИИ, 1988г (Крамсолов)", "k1v = ", "Kp = ",
          "Ivx = ", "Iрп(Ioz) = ", "Kв = ", "Qвх = ", "Qисх = ", "Qвп = ", "Принимается большее. Qтр = Qвп+Qdop = ",
          "Сопротивление скважины Rскв = ", "Сопротивление выработанного пространства", "Rвп = ",
          "Расчетная точка установки Qv = ", "Рабочая точка Qvr = ", "Количество отводимого воздуха Qвп = ",
          "Qуч = Qоз+Qвп = ", " ##### Расчет закончен !"}},
    };
    for (const Case& c : cases) {
        OzData().OzCoalfaces.clear();
        OzData().OzProtocol.clear();
        TOzCoalface& f = addFace(c.kind);
        ASSERT_TRUE(run(c.method)) << c.method << " " << c.kind << log.lines.join("\n").toStdString();
        const QStringList first = timeless();
        const Written results(f);
        EXPECT_TRUE(results.finite());
        EXPECT_TRUE(inOrder(removalLines(first), c.heads)) << c.method << " " << c.kind;
        OzData().OzProtocol.clear();
        ASSERT_TRUE(run(c.method));
        EXPECT_EQ(timeless(), first) << c.method << " " << c.kind;
        EXPECT_TRUE(Written(f) == results) << c.method << " " << c.kind;
    }
}

} // namespace
