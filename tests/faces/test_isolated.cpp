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

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using ozcalc::F2;

namespace {

// The mixing chamber's allowed concentration refused by the methods of 2002
// and 2010, named with its page.
const QString kMixingChamber =
    "Неверно задана допустимая концентрация в смесительной камере: \"Доп.конц. метана в смес. "
    "камере, %\" (страница \"Из.отвод\") = 0,50, должна быть не меньше 1";
const QString kMixingChamberEmpty =
    "Не задано \"Доп.конц. метана в смес. камере, %\" (страница \"Из.отвод\")";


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
        d.ShearerHours = 12;
        d.Rweb = 0.8;
        // Typed as the run would otherwise take them for itself: the steps
        // called alone below read them from the face.
        d.C = 1;
        d.Vmin = 0.25;
        d.Vmax = 4;
        d.Kpsh = 0.17;
        d.Kuv = 1;
        d.tVent = 30;
        d.Lptk = 100;
        // The .NGI text does not carry the transport speeds along the face
        // and the stage loader: their defaults survive a reload.
        d.Vconv = 1.1;
        d.Vptk = 1.1;
        d.Sdev = 10;
        d.Vdev = 10;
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
    // The face calculated by the method, then the entry alone on a copy of it
    // after the change; the protocol holds the entry's lines only.
    bool again(int method, int kind, const std::function<void(TOzCoalface&)>& change) {
        OzData().OzCoalfaces.clear();
        OzData().OzProtocol.clear();
        TOzCoalface& f = addFace(kind);
        EXPECT_TRUE(run(method)) << log.lines.join("\n").toStdString();
        g = f;
        // The methods of 1988 and 2000 leave their own face air in qvoz1;
        // the calculation finds it anew before the entry.
        g.Res.QozCH4 = g.Res.Qoz;
        change(g);
        OzData().OzProtocol.clear();
        messages.clear();
        TOzRes& r = g.Res;
        return CalcIsolatedRemoval(method, g, r.Qsmk, r.Qdop, r.Qvp, r.QvpPre, r.Qoz, r.KnSection, r.KnFace, r.Kutv,
                                   r.Iuch, r.Ivp, r.Ioz, 2);
    }
    // A number printed at the end of the first line that starts with the head.
    double numberAfter(const QString& head) const {
        QString t = protocol().filter(head).value(0);
        t = t.mid(t.indexOf(head) + head.size()).section(' ', 0, 0);
        return t.replace(',', '.').toDouble();
    }
    TOzCoalface g;

    // The protocol without the heading line that carries the date and time.
    QStringList timeless() const {
        QStringList l = protocol();
        if (!l.isEmpty())
            l.removeFirst();
        return l;
    }
    // The protocol of a first run as a second run of the same face writes
    // it: the defaults the first took are the face's values by then, and the
    // second takes none.
    static QStringList withoutDefaults(QStringList l) {
        l.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("Не задано \"")); });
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

// The first line where two protocols part, for a readable failure.
std::string firstDifference(const QStringList& a, const QStringList& b) {
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return "line " + std::to_string(i) + ": \"" + a.value(i).toStdString() + "\" vs \"" +
                   b.value(i).toStdString() + "\"";
    return "none";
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
    const QString schemeText = QStringLiteral(
        "При изолированном отводе метана необходимо указать схему 2 или 3: список \"1. степень "
        "обособленности разбавления вредностей по источникам выделения\" диалога \"Схема "
        "проветривания выемочного участка\" (поле \"Схема вентиляции\", страница \"Технология\"; "
        "диалог открывает \"*\" в конце строки поля или щелчок по ее клеткам)");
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
        // The protocol says what was taken for the field left empty.
        const QString taken =
            "Не задано \"Допустимая конц. метана в трубопроводе,%\" (0): принято 3,50";
        EXPECT_TRUE(texts[0].contains(taken)) << kind;
        texts[0].removeAll(taken);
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

// The fan variant reckons the drainage drift's resistance from the pillar's
// and the drift's lengths: without either the face stops, the field named,
// and holds no figure of the run; a zero resistance would size the unit for
// less than it must draw.
TEST_F(Isolated, FanVariantStopsWithoutThePillarOrTheDrift) {
    struct Case {
        int kind;
        std::function<void(TOzCoalface&)> change;
        QString message;
    };
    // The pillar's length every run reads is asked for before any figure.
    const QString pillar = "Не задано \"Длина выемочного столба, м\" (страница \"Забой\")";
    const QString drift = "Не указана длина неподдерживаемой части выработки, используемой для отвода "
                          "(\"Длина дренажной выработки, м\" (страница \"Из.отвод\") = 0)";
    const Case cases[] = {
        {2, [](TOzCoalface& f) { f.ID.Lst = 0; }, pillar},
        {3, [](TOzCoalface& f) { f.ID.Lst = 0; }, pillar},
        {2, [](TOzCoalface& f) { f.ID.Ldren = 0; }, drift},
        {3, [](TOzCoalface& f) { f.ID.Ldren = 0; }, drift},
        {2, [](TOzCoalface& f) { f.ID.DrainKind = 2; f.ID.Cdren = 1; f.ID.Ldren = 0; }, drift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " kind " + std::to_string(c.kind));
        OzData().OzCoalfaces.clear();
        OzData().OzProtocol.clear();
        messages.clear();
        TOzCoalface& f = addFace(c.kind);
        c.change(f);
        EXPECT_FALSE(run(0));
        EXPECT_TRUE(hasLine(c.message)) << protocol().join("\n").toStdString();
        EXPECT_TRUE(messages.contains(c.message)) << messages.join("|").toStdString();
        EXPECT_FALSE(hasLineStarting("Потери давления Hдрен"));
        EXPECT_FALSE(hasLineStarting("Рабочая точка Qvr = "));
        EXPECT_FALSE(hasLine(" ##### Расчет закончен !"));
        EXPECT_NE(f.Res.State, TOzResState::Held);
    }
    // The resistance itself refuses what it lacks.
    OzData().OzProtocol.clear();
    EXPECT_LT(DrainResistance1989(0, 100, 800, 0), 0.0);
    EXPECT_LT(DrainResistance1989(0, 100, 0, 1000), 0.0);
    EXPECT_LT(DrainResistance1989(0, 0, 800, 1000), 0.0);
    EXPECT_TRUE(hasLineStarting("Не определен объем очистного забоя"));
    EXPECT_GT(DrainResistance1989(0, 100, 800, 1000), 0.0);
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
        // The methods of 1988 and 2000 leave their own face air in qvoz1;
        // the calculation finds it anew before the entry.
        g.Res.QozCH4 = g.Res.Qoz;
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
    EXPECT_TRUE(messages.contains(
        "Не задано \"Допустимая конц. метана в трубопроводе,%\" (страница \"Из.отвод\")"));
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
          "Количество отводимого воздуха Qвп = Qvr*60/Kuttr = ", "Концентрация метана в трубопроводе ",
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
        const QStringList first = withoutDefaults(timeless());
        const Written results(f);
        EXPECT_TRUE(results.finite());
        EXPECT_TRUE(inOrder(removalLines(first), c.heads)) << c.method << " " << c.kind;
        OzData().OzProtocol.clear();
        ASSERT_TRUE(run(c.method));
        // A default a run takes for this run only is named again.
        EXPECT_EQ(withoutDefaults(timeless()), first) << c.method << " " << c.kind;
        EXPECT_TRUE(Written(f) == results) << c.method << " " << c.kind;
    }
}

// --- Method of 2000 -----------------------------------------------------------------

TEST_F(Isolated, FaceAir2000) {
    struct Case {
        double Kutv, Ioz;
    };
    for (const Case c : {Case{1.5, 6}, Case{0.5, 3}, Case{1.5, 0}}) {
        take();
        double Kp = 0, Qoz = -1;
        CalcFaceAir2000(Kp, Qoz, 0.05, 1.0, 1.4, c.Kutv, c.Ioz);
        EXPECT_DOUBLE_EQ(Kp, 1.1 * c.Kutv / (1.2 * c.Kutv + 1) + 0.1);
        // Kpv1 = ln(x)/(x − 1), x = 1/(1 − 0.5·Kp); Kpv = Kpv1 while the face gives methane.
        const double x = 1 / (1 - 0.5 * Kp), Kpv1 = std::log(x) / (x - 1);
        const double Kpv = c.Ioz > 0 ? Kpv1 : 0;
        EXPECT_NEAR(Qoz, 100 * c.Ioz * 1.4 * Kpv / 0.95, 1e-9);
        EXPECT_TRUE(hasLine("Кпв1 = " + FloatToStrFixed(Kpv1, 4) + " [5]"));
        EXPECT_TRUE(hasLine("Коэффициент выноса метана из очистного забоя Кпв= " + FloatToStrGrouped(Kpv, 4) + " [4] "));
        EXPECT_GT(Kpv1, 0.0);
        EXPECT_LT(Kpv1, 1.0);
    }
}

// A goaf shorter than 100 m is reckoned as 100 m; the face keeps its length.
TEST_F(Isolated, Method2000GoafOfAtLeast100m) {
    ASSERT_TRUE(again(3, 2, [](TOzCoalface& f) { f.ID.Lvp = 100; }));
    const QStringList at100 = protocol();
    const Written written100(g);
    ASSERT_TRUE(again(3, 2, [](TOzCoalface& f) { f.ID.Lvp = 40; }));
    EXPECT_EQ(protocol(), at100);
    EXPECT_TRUE(Written(g) == written100);
    EXPECT_EQ(g.ID.Lvp, 40.0);
    ASSERT_TRUE(again(3, 2, [](TOzCoalface& f) { f.ID.Lvp = 300; }));
    EXPECT_NE(protocol(), at100);
}

// A drainage working turns the goaf into an aerodynamically active channel.
TEST_F(Isolated, Method2000ActiveChannel) {
    for (double Ldren : {0.0, 800.0}) {
        ASSERT_TRUE(again(3, 3, [Ldren](TOzCoalface& f) { f.ID.Ldren = Ldren; }));
        const bool channel = Ldren > 0;
        EXPECT_EQ(hasLine(" Используется аэродинмически активный канал, (Ldren > 0), см. формулу 10"), channel);
        EXPECT_TRUE(hasLineStarting("Депрессия выработанного пространства Hвп = ")) << Ldren;
        EXPECT_EQ(count("Депрессия выработанного пространства Hвп = "), channel ? 2 : 1);
        EXPECT_EQ(hasLineStarting("Концентрация метана в дренажной выработке (расчетная)"), channel);
        if (channel) {
            const double R = numberAfter("Rвп = "), Q = numberAfter("Qтр = Qвп+Qdop = ");
            const double k = 0.02, s = std::sqrt(4 * k * Ldren * Q / R + 1) - 1;
            const QStringList h = protocol().filter("[10] ");
            ASSERT_EQ(h.size(), 1);
            const double H = QString(h[0].section(" = ", 1, 1).section(' ', 0, 0)).replace(',', '.').toDouble();
            EXPECT_NEAR(H, R * R / (4 * k * Ldren) * s * s, 0.05);
        }
    }
}

// Underground the design flow counts the dilution air twice: the pipeline
// flow holds it, and the chamber takes it once more; on the surface once.
TEST_F(Isolated, Method2000DesignFlow) {
    for (int kind : {2, 3}) {
        ASSERT_TRUE(again(3, kind, [](TOzCoalface& f) {
            f.ID.QvuDop = 30;
            f.ID.Ldren = 0;
        }));
        const double Qvp = numberAfter("Расход воздуха для изолированного отвода Qвп = ");
        const double Qtr = numberAfter("Принимается большее. Qтр = Qвп+Qdop = ");
        EXPECT_NEAR(Qtr, Qvp + 30, 0.011);
        const double Qv = numberAfter("Расчетная точка Qv = ");
        EXPECT_NEAR(Qv, (kind == 2 ? Qtr + 30 : Qtr) / 60, 1e-3) << kind;
    }
}

// The pipeline concentration is the methane per minute over the fan's flow
// per minute: a few per cent, never sixty times that.
TEST_F(Isolated, Method2000PipelineConcentrationInConsistentUnits) {
    ASSERT_TRUE(again(3, 2, [](TOzCoalface& f) { f.ID.Ldren = 0; }));
    const QStringList c = protocol().filter("Концентрация метана в трубопроводе = 100*Iв.п*Kн/Qvr = 100*");
    ASSERT_FALSE(c.isEmpty());
    // The method runs once per pass of the load loop; the last pass counts.
    const QStringList parts = QString(c.last()).remove(QStringLiteral(" %")).replace(',', '.').split(QLatin1Char('='));
    const QStringList factors = parts[2].trimmed().mid(4).split(QRegularExpression(QStringLiteral("[*/]")));
    ASSERT_EQ(factors.size(), 3) << c.last().toStdString();
    const double Ivp = factors[0].toDouble(), Kn = factors[1].toDouble(), Q = factors[2].toDouble();
    const QString point = protocol().filter("Рабочая точка Qvr = ").last();
    const double Qvr = point.section(QStringLiteral("Qvr = "), 1).section(' ', 0, 0).replace(',', '.').toDouble();
    EXPECT_NEAR(Q, Qvr * 60, 0.02);
    EXPECT_NEAR(parts[3].trimmed().toDouble(), 100 * Ivp * Kn / Q, 0.01);
    EXPECT_LT(parts[3].trimmed().toDouble(), 10.0);
}

// Inflows through additional workings leave the goaf without QvuDop even
// when the pipeline's dilution air was the larger.
TEST_F(Isolated, Method2000InflowsOutsideTheGoaf) {
    double H[2] = {}, R[2] = {}, Qtr[2] = {};
    for (int Mprit : {0, 1}) {
        ASSERT_TRUE(again(3, 2, [Mprit](TOzCoalface& f) {
            f.ID.LeakPlace = uint8_t(Mprit);
            f.ID.QvuDop = 10;
            f.ID.Ctr = 0.5;
            f.ID.Ldren = 0;
        }));
        EXPECT_TRUE(hasLineStarting("Дополнительно для разбавления метана в трубопроводе Qdop = "));
        H[Mprit] = numberAfter("Депрессия выработанного пространства Hвп = ");
        R[Mprit] = numberAfter("Аэродинмическое сопротивление выработанного пространства Rвп = ");
        Qtr[Mprit] = numberAfter("Принимается большее. Qтр = Qвп+Qdop = ");
        EXPECT_NEAR(g.Res.Qvp,
                    Mprit == 1 ? g.Res.GasUnitQ * 60 : numberAfter("Расход воздуха для изолированного отвода Qвп = "), 0.01);
    }
    EXPECT_EQ(Qtr[0], Qtr[1]);
    EXPECT_NEAR(H[0], R[0] * (Qtr[0] - 10), 0.01);
    EXPECT_NEAR(H[1], R[1] * Qtr[1], 0.01);
}

TEST_F(Isolated, Method2000StopsOnMissingData) {
    struct Case {
        int kind;
        std::function<void(TOzCoalface&)> change;
        QString message;
    };
    const Case cases[] = {
        {2, [](TOzCoalface& f) { f.ID.Cdren = 0; },
         "Не задано \"Доп.конц. метана в дренажной выр.,%\" (страница \"Из.отвод\")"},
        {2, [](TOzCoalface& f) { f.ID.Ctr = 0; },
         "Не задано \"Допустимая конц. метана в трубопроводе,%\" (страница \"Из.отвод\")"},
        {2, [](TOzCoalface& f) { f.ID.Dtr = 0; },
         "Не задано \"Диаметр трубопровода,м\" (страница \"Из.отвод\")"},
        {2, [](TOzCoalface& f) { f.ID.Lzv = 0; },
         "Не задано \"Длина звена трубопровода,м\" (страница \"Из.отвод\")"},
        {3, [](TOzCoalface& f) { f.ID.Dskv = 0; },
         "Не задано \"Диаметр скважины, м\" (страница \"Из.отвод\")"},
        {3, [](TOzCoalface& f) { f.ID.Lskv = 0; },
         "Не задано \"Длина скважины, м\" (страница \"Из.отвод\")"},
        {2, [](TOzCoalface& f) { f.ID.RockHardness = 0; },
         "Не задано \"Крепость пород\" (страница \"Технология\")"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(again(3, c.kind, c.change)) << c.message.toStdString();
        EXPECT_TRUE(messages.contains(c.message)) << messages.join("|").toStdString();
    }
    // No diameter is put into the face in place of the one not given: the
    // refusal names the field, and the field stays as it was.
    EXPECT_FALSE(again(3, 2, [](TOzCoalface& f) { f.ID.Dtr = 0; }));
    EXPECT_EQ(g.ID.Dtr, 0.0);
    EXPECT_TRUE(hasLine("Не задано \"Диаметр трубопровода,м\" (страница \"Из.отвод\")"));
    EXPECT_FALSE(hasLineStarting("Не задано \"Диаметр трубопровода,м\" (0): принято"));
}

// A unit on the surface under the guides of 2002 and 2010 with neither
// boreholes nor a pipeline given (a new face's) has no route: it is asked
// for by its fields and page, before any figure of the unit; with either
// route given the face runs.
TEST_F(Isolated, ASurfaceUnitWithoutBoreholesOrPipelineIsAskedForItsRoute) {
    const QString asked =
        "Не задано \"Длина скважины, м\" (страница \"Из.отвод\") или \"Длина трубопровода,м\" "
        "(страница \"Из.отвод\"): газ из выработанного пространства к вентиляторной установке на "
        "поверхности отводится по скважинам или по трубопроводу";
    const struct {
        int method;
        double Lskv, Ltr;
        bool refused;
    } cases[] = {
        {4, 0, 0, true},    {5, 0, 0, true},     {4, 300, 0, false},
        {5, 300, 0, false}, {4, 0, 1000, false}, {5, 0, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " " << c.Lskv << " " << c.Ltr);
        OzData().OzCoalfaces.clear();
        TOzCoalface& f = addFace(3);
        f.ID.Lskv = c.Lskv;
        f.ID.Ltr = c.Ltr;
        messages.clear();
        OzData().OzProtocol.clear();
        EXPECT_EQ(run(c.method), !c.refused) << log.lines.join('\n').toStdString();
        EXPECT_EQ(messages.contains(asked), c.refused) << messages.join('|').toStdString();
        if (c.refused) {
            EXPECT_FALSE(hasLineStarting("Расчетная точка"));
            EXPECT_FALSE(hasLine(" ##### Расчет закончен !"));
        }
    }
}

// The goaf's leakage coefficient Кпш of the guide of 2002 is named as the
// run took it: typed, "по исходным данным"; left empty, the default the run
// takes, which the face does not keep.
TEST_F(Isolated, TheLeakageCoefficientOf2002IsNamedAsTaken) {
    for (const double kpsh : {0.17, 0.0}) {
        SCOPED_TRACE(kpsh);
        OzData().OzCoalfaces.clear();
        OzData().OzProtocol.clear();
        TOzCoalface& f = addFace(3);
        f.ID.Kpsh = kpsh;
        ASSERT_TRUE(run(4)) << log.lines.join('\n').toStdString();
        EXPECT_EQ(hasLine("Коэффициент Кпш = 0,1700 по исходным данным "), kpsh != 0.0);
        EXPECT_EQ(hasLine("Коэффициент Кпш = 0,1700 принят по умолчанию"), kpsh == 0.0);
        EXPECT_EQ(hasLine("Не задано \"Коэф.утечек через ВП (табл. 7.10)\" (0): принято 0,17"),
                  kpsh == 0.0);
        EXPECT_EQ(f.ID.Kpsh, kpsh);
    }
}

// A pipeline's diameter left empty is asked for by every method that lays
// the pipeline, run after run and after a switch of the method: no run
// leaves a diameter of its own in the field for the next to take as typed.
TEST_F(Isolated, APipelineDiameterLeftEmptyIsAskedAfterEverySwitch) {
    TOzCoalface& f = addFace(2);
    f.ID.Dtr = 0;
    OzSetNumberEmpty(f, &f.ID.Dtr, true);
    const QString asked = "Не задано \"Диаметр трубопровода,м\" (страница \"Из.отвод\")";
    for (const int method : {3, 3, 4, 5, 3}) {
        SCOPED_TRACE(method);
        messages.clear();
        OzData().OzProtocol.clear();
        EXPECT_FALSE(run(method));
        EXPECT_TRUE(messages.join('|').contains(asked)) << messages.join('|').toStdString();
        EXPECT_EQ(f.ID.Dtr, 0.0);
        EXPECT_TRUE(OzNumberEmpty(f, &f.ID.Dtr));
    }
}

// A face that does not advance gives the goaf its limiting resistance, not NaN.
TEST_F(Isolated, Method2000WithoutAdvance) {
    ASSERT_TRUE(again(3, 2, [](TOzCoalface& f) { f.Res.Voz = 0; }));
    EXPECT_TRUE(hasLine("Аэродинмическое сопротивление выработанного пространства Rвп = 0,8000 [9]" + kOzZeroDivisorRemark));
    EXPECT_TRUE(Written(g).finite());
}

// --- Method of 2002 -----------------------------------------------------------------

// A pillar between faces sends all incoming air to the removal; with a
// surface fan the section air is the removed air.
TEST_F(Isolated, Method2002PillarBetweenFaces) {
    ASSERT_TRUE(again(4, 3, [](TOzCoalface& f) { f.SchemeCode[2] = QChar(2); }));
    const double Qvx = numberAfter("Расход воздуха Qвх = ");
    EXPECT_NEAR(numberAfter("Принимается Qв = Qвп+Qdop = "), Qvx, 0.011);
    EXPECT_EQ(g.Res.Quch, g.Res.Qvp);
    EXPECT_EQ(g.Res.Qvx, g.Res.Quch);
    EXPECT_FALSE(hasLineStarting("Qуч = Qоз+Qвп = "));
}

// Without a pipeline nothing leaks into it and it adds no resistance.
TEST_F(Isolated, Method2002WithoutPipeline) {
    ASSERT_TRUE(again(4, 3, [](TOzCoalface& f) {
        f.ID.Ltr = 0;
        f.ID.QvuDop = 0;
    }));
    const double Qgv = numberAfter("Принимается Qв = Qвп+Qdop = ");
    EXPECT_NEAR(numberAfter("Расчетная точка Qv = "), Qgv / 60, 1e-3);
    EXPECT_FALSE(hasLineStarting("Аэродинмическое сопротивление трубопровода"));
    ASSERT_GT(g.Res.GasUnitQ, 0.0);
    EXPECT_DOUBLE_EQ(g.Res.Qvp, g.Res.GasUnitQ * 60);
}

// More face air than incoming air leaves the goaf no flow.
TEST_F(Isolated, Method2002NegativeGoafFlow) {
    ASSERT_TRUE(again(4, 2, [](TOzCoalface& f) {
        f.Res.Kutv = 0.5;
        f.ID.LeakPlace = 0;
    }));
    EXPECT_LT(numberAfter("Qвп = "), 0.0);
    EXPECT_TRUE(hasLineStarting("Параметр Re (аналог числа Рейнольдса для выработанного пространства) Re = Qв.п*rкв/(F*rл) = 0,00*"));
    EXPECT_TRUE(hasLine("Rвп = 0,0000 [4.1]" + kOzZeroDivisorRemark));
    EXPECT_TRUE(Written(g).finite());
}

// With the chamber on the outgoing air the section takes the chamber's air
// and no incoming air is reckoned.
TEST_F(Isolated, Method2002ChamberOnTheReturn) {
    ASSERT_TRUE(again(4, 2, [](TOzCoalface& f) { f.ID.MixPlace = 0; }));
    EXPECT_EQ(g.Res.Quch, g.Res.Qsmk);
    EXPECT_EQ(g.Res.Qvx, 0.0);
    EXPECT_TRUE(hasLine("Qуч = Qоз = Qс.к. = " + F2(g.Res.Qsmk)));
    EXPECT_DOUBLE_EQ(g.Res.Qvp, g.Res.GasUnitQ * 60);
}

// The chamber takes the fan's flow of this run, whatever an earlier run left.
TEST_F(Isolated, Method2002ChamberAtThisRunsFanFlow) {
    OzData().OzCoalfaces.clear();
    TOzCoalface& f = addFace(2);
    ASSERT_TRUE(run(4));
    const Written clean(f);
    ASSERT_GT(f.Res.GasUnitQ, 0.0);
    // The example's chamber air by methane is below the fan's flow.
    EXPECT_DOUBLE_EQ(f.Res.Qsmk, f.Res.GasUnitQ * 60);
    f.Res.GasUnitQ = 100;
    OzData().OzProtocol.clear();
    ASSERT_TRUE(run(4));
    EXPECT_TRUE(Written(f) == clean);
    // The raise is printed after the duty point.
    EXPECT_TRUE(inOrder(protocol(), {"Рабочая точка Qvr = ", "Принимаем расход воздуха в смесительной камере Q смес.кам. = Qvr*60 = "}));
}

TEST_F(Isolated, Method2002StopsOnErrorsOfTheData) {
    struct Case {
        int kind;
        std::function<void(TOzCoalface&)> change;
        QString message;
    };
    const Case cases[] = {
        {1, [](TOzCoalface& f) { f.ID.Csmk = 0.5; }, kMixingChamber},
        {2, [](TOzCoalface& f) { f.ID.Csmk = 0.5; }, kMixingChamber},
        {2, [](TOzCoalface& f) { f.ID.Csmk = 0; }, kMixingChamberEmpty},
        {1, [](TOzCoalface& f) { f.ID.Ldren = 0; },
         "Не задано \"Длина дренажной выработки, м\" (страница \"Из.отвод\")"},
        {1, [](TOzCoalface& f) { f.ID.Cdren = 0; },
         "Не задано \"Доп.конц. метана в дренажной выр.,%\" (страница \"Из.отвод\")"},
        {3, [](TOzCoalface& f) { f.ID.Kstpr = 0; },
         "Не задано \"Коэф.стыковой воздухопроницаемости\" (страница \"Из.отвод\")"},
        {3, [](TOzCoalface& f) { f.ID.Ctr = 0; },
         "Не задано \"Допустимая конц. метана в трубопроводе,%\" (страница \"Из.отвод\")"},
        {3, [](TOzCoalface& f) { f.ID.Lzv = 0; },
         "Не задано \"Длина звена трубопровода,м\" (страница \"Из.отвод\")"},
        // A supported drift's resistance needs its section.
        {1,
         [](TOzCoalface& f) {
             f.ID.DrainKind = 2;
             f.ID.Sdren = 0;
         },
         "Не задано сечение дренажного штрека (\"Сечение дренажной выработки,м\" (страница \"Из.отвод\") = 0)"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(again(4, c.kind, c.change)) << c.message.toStdString();
        EXPECT_TRUE(messages.contains(c.message)) << messages.join("|").toStdString();
    }
    // A goaf depression that cannot be found stops it too.
    const QString toBackfill =
        "Не указано расстояние от забоя лавы до зоны подбучивания пород кровли: \"Расстояние от "
        "забоя до зоны подбучивания, м\" (страница \"Из.отвод\")";
    EXPECT_FALSE(again(4, 3, [](TOzCoalface& f) { f.ID.Lvp0 = 0; }));
    EXPECT_TRUE(hasLine(toBackfill));
    // In the box too, not in the protocol alone.
    EXPECT_TRUE(messages.contains(toBackfill)) << messages.join("|").toStdString();
    // A surface fan needs no chamber.
    EXPECT_TRUE(again(4, 3, [](TOzCoalface& f) { f.ID.Csmk = 0.5; }));
}

// --- Instruction of 2010 ------------------------------------------------------------

// The drainage drift alone: the goaf and the drift are reckoned, no fan.
TEST_F(Isolated, Method2010DrainageDriftHasNoFan) {
    ASSERT_TRUE(again(5, 1, [](TOzCoalface& f) {
        f.Res.GasUnitQ = 5;
        f.Res.GasUnitH = 300;
        f.Res.GasUnitName = "старый";
    }));
    EXPECT_TRUE(hasLineStarting("Депрессия дренажного штрека Hдрен = "));
    EXPECT_FALSE(hasLine("--- Расчет депрессии в вентиляционных скважинах ---"));
    EXPECT_EQ(g.Res.GasUnitQ, 0.0);
    EXPECT_EQ(g.Res.GasUnitH, 0.0);
    EXPECT_EQ(g.Res.GasUnitName, "");
}

// QvuDop always joins the goaf gas; the section air has the dilution air on
// top of the incoming air underground, the incoming air alone with a surface
// fan.
TEST_F(Isolated, Method2010SectionAndGoafAir) {
    for (int kind : {2, 3}) {
        ASSERT_TRUE(again(5, kind, [](TOzCoalface& f) {
            f.ID.QvuDop = 25;
            f.ID.Ctr = 0.8;
        }));
        const TOzRes& r = g.Res;
        ASSERT_GT(r.Qdop, 0.0);
        EXPECT_DOUBLE_EQ(r.Qvp, r.QvpPre + 25 + r.Qdop);
        EXPECT_DOUBLE_EQ(r.Quch, kind == 2 ? r.Qvx + r.Qdop : r.Qvx) << kind;
        EXPECT_EQ(hasLineStarting("Qуч = Qвх+Qоб = "), kind == 3);
    }
}

// A negative goaf gas removes nothing; the goaf's resistance is then 0.
TEST_F(Isolated, Method2010NegativeGoafGas) {
    ASSERT_TRUE(again(5, 2, [](TOzCoalface& f) {
        f.Res.QvpPre = -300;
        f.ID.QvuDop = 0;
    }));
    EXPECT_EQ(g.Res.Qvp, 0.0);
    EXPECT_TRUE(hasLineStarting("Принимается Qгв = Qвп+Qдоп+Qпод = -300,00+"));
    EXPECT_TRUE(hasLineStarting("Сопротивление выработаного пространства Rвп = Hvp/(Qvp/60)^2 = 0,00/(0,00/60)^2 = 0,0000" +
                                kOzZeroDivisorRemark));
    EXPECT_TRUE(Written(g).finite());
}

// Without a rigid pipeline the fan draws the goaf gas as it is.
TEST_F(Isolated, Method2010WithoutPipeline) {
    ASSERT_TRUE(again(5, 3, [](TOzCoalface& f) { f.ID.Ltr = 0; }));
    const double Qgv = g.Res.Qvp;
    EXPECT_TRUE(hasLineStarting("Расчетная точка Q = " + F2(Qgv / 60) + " м3/с H = "));
    EXPECT_FALSE(hasLineStarting("Расход воздуха, отводимого по трубопроводу с учетом притечек"));
}

// No fan fits: the concentration at the fan is 0 with the remark.
TEST_F(Isolated, Method2010WithoutAFanFlow) {
    ASSERT_TRUE(again(5, 2, [](TOzCoalface& f) { f.ID.Fan.C = -5; }));
    EXPECT_EQ(g.Res.GasUnitName, "не подобран");
    EXPECT_TRUE(hasLineStarting("Концентрация метана у вентилятора C = 100*Ivp*Knvu/(Qvr*60) = "));
    EXPECT_TRUE(protocol().filter("Концентрация метана у вентилятора C = ").value(0).endsWith(" = 0,00%" + kOzZeroDivisorRemark));
    EXPECT_TRUE(Written(g).finite());
}

TEST_F(Isolated, Method2010StopsOnErrorsOfTheData) {
    struct Case {
        int kind;
        std::function<void(TOzCoalface&)> change;
        QString message;
    };
    const Case cases[] = {
        {1, [](TOzCoalface& f) { f.ID.Csmk = 0.5; }, kMixingChamber},
        {2, [](TOzCoalface& f) { f.ID.Csmk = 0.5; }, kMixingChamber},
        {2, [](TOzCoalface& f) { f.ID.Csmk = 0; }, kMixingChamberEmpty},
        {1, [](TOzCoalface& f) { f.ID.Ldren = 0; },
         "Не задано \"Длина дренажной выработки, м\" (страница \"Из.отвод\")"},
        {1, [](TOzCoalface& f) { f.ID.Cdren = 0; },
         "Не задано \"Доп.конц. метана в дренажной выр.,%\" (страница \"Из.отвод\")"},
        {2, [](TOzCoalface& f) { f.ID.Kstpr = 0; },
         "Не задано \"Коэф.стыковой воздухопроницаемости\" (страница \"Из.отвод\")"},
        {2, [](TOzCoalface& f) { f.ID.Ctr = 0; },
         "Не задано \"Допустимая конц. метана в трубопроводе,%\" (страница \"Из.отвод\")"},
        {2, [](TOzCoalface& f) { f.ID.Lzv = 0; },
         "Не задано \"Длина звена трубопровода,м\" (страница \"Из.отвод\")"},
        // A supported drift's resistance needs its section.
        {1,
         [](TOzCoalface& f) {
             f.ID.DrainKind = 3;
             f.ID.Sdren = 0;
         },
         "Не задано сечение дренажного штрека (\"Сечение дренажной выработки,м\" (страница \"Из.отвод\") = 0)"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(again(5, c.kind, c.change)) << c.message.toStdString();
        EXPECT_TRUE(messages.contains(c.message)) << messages.join("|").toStdString();
        EXPECT_TRUE(hasLine(c.message)) << c.message.toStdString();
    }
    const QString shortGoaf = "Длина выработаного пространства указана меньше 100 м: \"Длина "
                              "выработанного пространства, м\" (страница \"Из.отвод\") = 50,00";
    EXPECT_FALSE(again(5, 2, [](TOzCoalface& f) { f.ID.Lvp = 50; }));
    EXPECT_TRUE(hasLine(shortGoaf));
    EXPECT_TRUE(messages.contains(shortGoaf)) << messages.join("|").toStdString();
    // A fan on the surface has no mixing chamber: its concentration is not
    // asked for, whatever the field holds.
    for (const double csmk : {0.0, 0.5}) {
        EXPECT_TRUE(again(5, 3, [csmk](TOzCoalface& f) { f.ID.Csmk = csmk; }))
            << messages.join("|").toStdString();
        EXPECT_FALSE(messages.join("|").contains("смес")) << messages.join("|").toStdString();
    }
}

// --- Figures of the route ----------------------------------------------------------

// A figure of the route that the method reads and the face holds as 0 (a
// field left empty) is asked for by name and page before any figure of the
// route: a borehole of no diameter is no flame arrester alone, no boreholes
// are no route without resistance, a pipe of no diameter has friction.
// What a method names itself is asked for as before.
TEST_F(Isolated, AnEmptyFigureOfTheRouteIsAskedForByName) {
    const QString diameter = "Не задано \"Диаметр скважины, м\" (страница \"Из.отвод\")";
    const QString pipe = "Не задано \"Диаметр трубопровода,м\" (страница \"Из.отвод\")";
    const QString count = "Не задано \"Количество скважин\" (страница \"Из.отвод\")";
    const QString boreholes =
        "Не указано кол-во скважин (\"Количество скважин\" (страница \"Из.отвод\") = 0)";
    const auto noDiameter = [](TOzCoalface& f) { f.ID.Dskv = 0; };
    const auto noPipe = [](TOzCoalface& f) { f.ID.Dtr = 0; };
    const auto noCount = [](TOzCoalface& f) { f.ID.Nskv = 0; };
    struct Case {
        int method, kind;
        std::function<void(TOzCoalface&)> change;
        QString message;
    };
    const Case cases[] = {
        {1, 3, noDiameter, diameter},
        {0, 3, noDiameter, diameter},
        {2, 3, noDiameter, diameter},
        {4, 2, noDiameter, diameter},
        {4, 3, noDiameter, diameter},
        {5, 2, noDiameter, diameter},
        {5, 3, noDiameter, diameter},
        {4, 2, noPipe, pipe},
        {4, 3, noPipe, pipe},
        {5, 2, noPipe, pipe},
        {5, 3, noPipe, pipe},
        {4, 3, noCount, count},
        {5, 3, noCount, count},
        {3, 3, noCount, count},
        // Asked for by the method itself, as before.
        {0, 2, noPipe, "Не задано \"Диаметр трубопровода,м\" (страница \"Из.отвод\")"},
        {0, 3, noCount, boreholes},
        {1, 3, noCount, boreholes},
        {3, 2, noPipe, "Не задано \"Диаметр трубопровода,м\" (страница \"Из.отвод\")"},
        {3, 3, noDiameter, "Не задано \"Диаметр скважины, м\" (страница \"Из.отвод\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << ", kind " << c.kind << ": "
                                        << c.message.toStdString());
        EXPECT_FALSE(again(c.method, c.kind, c.change));
        EXPECT_TRUE(messages.contains(c.message)) << messages.join("|").toStdString();
        EXPECT_FALSE(hasLineStarting("Рабочая точка Qvr = "));
        EXPECT_FALSE(hasLineStarting("Расчетная точка"));
    }
    // Without boreholes or a pipeline the route needs none of their figures.
    EXPECT_TRUE(again(4, 3, [](TOzCoalface& f) {
        f.ID.Lskv = 0;
        f.ID.Dskv = 0;
        f.ID.Nskv = 0;
    }));
    EXPECT_TRUE(again(5, 3, [](TOzCoalface& f) {
        f.ID.Ltr = 0;
        f.ID.Dtr = 0;
    }));
    EXPECT_TRUE(again(5, 1, [](TOzCoalface& f) {
        f.ID.Dskv = 0;
        f.ID.Dtr = 0;
        f.ID.Nskv = 0;
    }));
}

// --- Every method and kind through the face calculation -----------------------------

TEST_F(Isolated, EveryMethodAndKindRepeatsItselfAndAfterAReload) {
    struct Case {
        int method, kind;
        QStringList heads;
    };
    const Case cases[] = {
        {0, 1, {"Расчет изолированного отвода метана. Руководство 1989г "}},
        {0, 2, {"Расчет изолированного отвода метана. Руководство 1989г ", "Рабочая точка Qvr = "}},
        {0, 3, {"Расчет изолированного отвода метана. Руководство 1989г ", "Рабочая точка Qvr = "}},
        {1, 3, {"Расчет изолированного отвода метана по скважине.", "Рабочая точка Qvr = "}},
        {3, 1, {}},
        {3, 2,
         {"Методика Сорендала, 2000г ", "Расход воздуха за смесительной камерой", "Коэффициент распределения воздуха Kp = ",
          "Кпв1 = ", "Коэффициент выноса метана из очистного забоя Кпв= ", "Расход воздуха для очистного забоя",
          "Расход воздуха для проветривания выемочного участка Qву = ", "Расход воздуха для изолированного отвода Qвп = ",
          "Принимается большее. Qтр = Qвп+Qdop = ", "Аэродинмическое сопротивление выработанного пространства Rвп = ",
          "Депрессия выработанного пространства Hвп = ", " Используется аэродинмически активный канал",
          "Коэффициент утечек (подсосов) воздуха Куттр = ", "Аэродинмическое сопротивление трубопровода Rtr = ",
          "Депрессия трубопровода", "Расчетная точка Qv = ", "Рабочая точка Qvr = ", "Количество отводимого воздуха Qвп = ",
          "Qdopprit = Qvr*60-Qvp = ", "Qуч = Qоз+Qвп = ", "Дополнительные притечки, м3/мин = ",
          "Концентрация метана в трубопроводе = ", " ##### Расчет закончен !"}},
        {3, 3,
         {"Методика Сорендала, 2000г ", "Коэффициент распределения воздуха Kp = ", "Аэродинамическое сопротивление скважин Rскв = ",
          "Общая депресия по маршруту = ", "Расчетная точка Qv = ", "Рабочая точка Qvr = ", "Qуч = Qоз+Qвп = "}},
        {4, 1,
         {"Коэффициент неравномерности газовыделения выработанного пространства", "Расход воздуха за смесительной камерой",
          " Методика ВостНИИ, 2002г", "Расход воздуха Qисх = ", "Расход воздуха Qвх = ", "Qвп = ",
          "Концентрация метана в дренажной выработке (расчетная)", "Принимается Qгв = Qвп+Qdop = ",
          "--- Сопротивление выработанного пространства ---", "Rвп = ", "Сопротивление дренажного штрека:", "Rдрен = ",
          "Qуч = Qоз + Qс.к. = ", "Qвх = Qисх(Qоз)+Qвп = ", " ##### Расчет закончен !"}},
        {4, 2,
         {" Методика ВостНИИ, 2002г", "Принимается Qв = Qвп+Qdop = ", "Rвп = ", "Сопротивление скважин Rскв = ",
          "Аэродинмическое сопротивление трубопровода Rtr = ", "Расчетная точка Qv = ", "Рабочая точка Qvr = ",
          "Концентрация метана у вентилятора = ", "Qуч = Qоз + Qс.к. = "}},
        {4, 3,
         {" Методика ВостНИИ, 2002г", "Расчетная точка Qv = ", "Рабочая точка Qvr = ", "Концентрация метана у вентилятора = ",
          "Количество отводимого воздуха Qвп = Rz.Qvr*60/Kuttr", "Qуч = Qоз+Qвп = ", "Дополнительные притечки Qdopprit = "}},
        {5, 1,
         {"Коэффициент неравномерности газовыделения выработанного пространства", "Расход воздуха за смесительной камерой",
          "=== Расчет параметров газоотводящей сети ===", "--- Расчет депресии в выработанном пространстве ---",
          "Расчет по инструкции 2010г", "Принимается Qгв = Qвп+Qдоп+Qпод = ", "Сопротивление выработаного пространства Rвп = ",
          "--- Расчет депрессии в газооводящих (дренажных) выработках ---", "Сопротивление дренажного штрека Rдрен = R*Ldren = ",
          "Депрессия дренажного штрека Hдрен = ", " ##### Расчет закончен !"}},
        {5, 2,
         {"Расчет по инструкции 2010г", "--- Расчет депрессии в вентиляционных скважинах ---",
          "--- Расчте депрессии в жестком газоотводящем трубопроводе ---",
          "Расход воздуха, отводимого по трубопроводу с учетом притечек Qтр' = ", "Депрессия трупопровода Hтр = ",
          "Расчетная точка Q = ", "Общее сопротивление сети R = Rvp+Rdren+Rskv+Rtr = ",
          "Вентилятор ВГУ-пример Характеристика: H = A*Q^2+B*Q+C = -10,00*Q^2+0,00*Q+2000,00", "Рабочая точка Qvr = ",
          "Концентрация метана у вентилятора C = ", " ##### Расчет закончен !"}},
        {5, 3, {"Расчет по инструкции 2010г", "Рабочая точка Qvr = ", "Концентрация метана у вентилятора C = ", "Qуч = Qвх+Qоб = "}},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.method) + " kind " + std::to_string(c.kind);
        OzData().OzCoalfaces.clear();
        OzData().OzProtocol.clear();
        TOzCoalface& f = addFace(c.kind);
        ASSERT_TRUE(run(c.method)) << what << log.lines.join("\n").toStdString();
        const QStringList first = withoutDefaults(timeless());
        const Written results(f);
        EXPECT_TRUE(results.finite()) << what;
        EXPECT_TRUE(inOrder(removalLines(first), QStringList{kHeading} + c.heads)) << what;
        if (c.kind >= 2) {
            EXPECT_FALSE(f.Res.GasUnitName.isEmpty()) << what;
        }

        OzData().OzProtocol.clear();
        ASSERT_TRUE(run(c.method)) << what;
        EXPECT_TRUE(withoutDefaults(timeless()) == first)
            << what << " " << firstDifference(withoutDefaults(timeless()), first);
        EXPECT_TRUE(Written(OzData().OzCoalfaces[0]) == results) << what;

        QString text;
        WriteNgiText(OzData(), 0, text);
        const double X = OzData().OzCoalfaces[0].Suite.Plast[0].ID.X;
        ASSERT_TRUE(ReadNgiText(OzData(), text)) << what;
        ASSERT_EQ(OzData().OzCoalfaces.size(), 1u);
        // The text carries neither the content per mined mass nor the mining
        // order; the window sets them before a calculation.
        TOzSvita& suite = OzData().OzCoalfaces[0].Suite;
        suite.Plast[0].ID.X = X;
        AppendSeamOrder(suite, 1);
        OzData().OzProtocol.clear();
        ASSERT_TRUE(run(c.method)) << what;
        EXPECT_TRUE(withoutDefaults(timeless()) == first)
            << what << " " << firstDifference(withoutDefaults(timeless()), first);
        EXPECT_TRUE(Written(OzData().OzCoalfaces[0]) == results) << what;
    }
}

// The 1989 drainage drift takes the mixing chamber's concentration as 1 %
// at least, for that run: it says so when it raises the value given, and
// the face keeps the value typed.
TEST_F(Isolated, Drain1989NamesTheChamberConcentrationTaken) {
    for (const double csmk : {0.0, 0.5, 2.0}) {
        SCOPED_TRACE(csmk);
        EXPECT_TRUE(again(0, 1, [csmk](TOzCoalface& f) { f.ID.Csmk = csmk; }));
        EXPECT_EQ(g.ID.Csmk, csmk);
        EXPECT_EQ(hasLine("\"Доп.конц. метана в смес. камере, %\" " + FloatToStrFixed(csmk, 2) +
                          " меньше 1: принято 1,00"),
                  csmk < 1.0);
    }
}

// A chamber's 0,50 run under the 1989 guide and the method switched to the
// guide of 2002: refused there as when typed there, never run with the 1 %
// the 1989 run took for itself.
TEST_F(Isolated, TheChamberConcentrationThe1989RunRaisedIsJudgedAsTypedAfterASwitch) {
    OzData().OzCoalfaces.clear();
    TOzCoalface& f = addFace(1);
    f.ID.Csmk = 0.5;
    ASSERT_TRUE(run(0)) << log.lines.join('\n').toStdString();
    EXPECT_EQ(f.ID.Csmk, 0.5);
    messages.clear();
    EXPECT_FALSE(run(4));
    const QString switched = messages.join('|');
    OzData().OzCoalfaces.clear();
    TOzCoalface& typed = addFace(1);
    typed.ID.Csmk = 0.5;
    messages.clear();
    EXPECT_FALSE(run(4));
    EXPECT_EQ(switched, messages.join('|'));
    EXPECT_TRUE(switched.contains("смес")) << switched.toStdString();
}

} // namespace
