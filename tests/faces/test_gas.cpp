// Gas release of a face, its goaf and its section: one face per formula set
// checked against values worked by hand from the norms' formulas (the working
// is written beside each), the edge cases of the series rule, the layers, the
// second layer and the rock, and inputs that must stop the face or stay finite.

#include "AUtils.h"
#include "OzTestSupport.h"
#include "VentOzCalcUtils.h"
#include "VentOzData.h"
#include "VentOzGas.h"
#include "VentOzIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

constexpr double kTol = 1e-9;

using Gas = OzCalcTest;

// A longwall of the 1989 forecast: basin 5, Vdaf 25, depth 700, caving.
TOzCoalface longwall() {
    TOzCoalface f;
    InitOzCoalface(f);
    TIDz& d = f.ID;
    d.System = 0;
    d.LayerNo = 1;
    d.ShearerScheme = 2;
    d.Loz = 200;
    d.Lst = 1000;
    d.Lptk = 100;
    d.Vconv = 2;
    d.VconvGate = 2;
    d.Vptk = 1;
    d.Vdaf = 25;
    d.Depth = 700;
    d.RoofControl = 0;
    d.Gama = 1.3;
    d.Rweb = 0.8;
    d.Kpu = 0.02;
    d.Ash = 10;
    d.Moisture = 5;
    d.Tpr = 60;
    d.Tost = 30;
    d.Kuv = 1;
    d.ShearerHours = 12;
    d.Sdev = 10;
    d.SeamThickness = 2.5;
    d.Vdev = 10;
    d.C = 1;
    d.C2 = 0.5;
    f.Res.Bzd = 10;
    f.SchemeCode = {QChar(1), QChar(u'В'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(0)};
    return f;
}

TOzGasInput input(int method) {
    TOzGasInput in;
    in.method = method;
    in.X = 15;
    in.Xo = 3;
    in.Voch = 4;
    in.Ar = 1440;
    in.mb = 2;
    in.Kutv = 1.5;
    in.K11 = 0.82;
    in.Km = 0.6;
    return in;
}

// Every number of the results.
std::vector<double> resultNumbers(const TOzRes& r) {
    return {r.ArGas,    r.Ar,        r.Bzd,     r.Qoz,      r.Qdop,     r.Qvx,      r.Quch,    r.QozCH4,
            r.QozAccum, r.QozBlast,  r.QozPeople, r.QozDust, r.QozVmin, r.QozMax,   r.QozShield, r.Qsmk,
            r.Qvp,      r.Qdopprit,  r.Qob,     r.SozMax,   r.SozMin,   r.Koz,      r.Kutv,    r.X1,
            r.Xc,       r.X,         r.Xdaf,    r.Xo,       r.Ioz,      r.Ipl,      r.IplNoDeg, r.Iou,
            r.Iou1,     r.Iou2,      r.Ipov,    r.Iop,      r.Iep,      r.Isp,      r.IdegSp,  r.Ipor,
            r.Insl,     r.Ivp,       r.IvpDeg,  r.Ideg,     r.Iuch,     r.Imlc,     r.KnFace,  r.KnSection,
            r.Ko,       r.Voz,       r.qozr,    r.qozrNoDeg, r.qpl,     r.qvp,      r.qvpNoDeg, r.qvpDeg,
            r.quch,     r.quchCalc,  r.quchNoDeg, r.qou,    r.qou1,     r.qou2,     r.qopl,    r.qpor,
            r.qspTotal, r.qsp,       r.qsn,     r.qspDeg,   r.GasUnitQ, r.GasUnitH, r.A2,      r.IdegPl,
            r.IdegNsl,  r.Xog,       r.Qsupmax, r.Qdopk,    r.QvpPre,   r.Qvsh,     r.qvp_f,   r.qvu_f,
            r.qvp_n,    r.qvu_n,     r.Smin};
}

void expectFinite(const TOzCoalface& f, const std::string& what) {
    const auto values = resultNumbers(f.Res);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(std::isfinite(values[i])) << what << " result #" << i;
    for (double v : {f.ID.ShearerRate, f.ShieldWork1, f.ShieldWork2, f.ShieldWork3, f.ShieldWork4,
                     f.SeriesI[1], f.SeriesI[2], f.SeriesI[3]})
        EXPECT_TRUE(std::isfinite(v)) << what;
    EXPECT_FALSE(OzData().OzProtocol.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << what;
    EXPECT_FALSE(OzData().OzProtocol.contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << what;
}

TEST_F(Gas, Forecast1989) {
    TOzCoalface f = longwall();
    const TOzGasInput in = input(0);
    TOzGasOutput out;
    ASSERT_TRUE(CalcFaceGasRelease(f, in, out));
    const TOzRes& r = f.Res;
    // Тт = (1000/2 + 200/2)/60 = 10 min; basin 5 with 16 ≤ Vdaf 25 < 36: a2 = 0.115.
    EXPECT_EQ(r.A2, 0.115);
    // n = 0.21·Vоч·(0.002·(27 − 25)² + 1) = 0.84·1.008; k = 1; b2 = 0.25;
    // k1 = 1 − 0.115·10^0.25; Кпл = (200 − 2·10)/200 = 0.9.
    const double n = 0.21 * 4 * 1.008, k1 = 1 - 0.115 * std::pow(10.0, 0.25), kpl = 0.9;
    // X1 by [3.4]: 15·(1 − e^−n)·k1.
    EXPECT_NEAR(r.X1, 15 * (1 - std::exp(-n)) * k1, kTol);
    // qо.пл = X·Кпл·k·e^−n.
    const double qopl = 15 * kpl * std::exp(-n);
    EXPECT_NEAR(r.qopl, qopl, kTol);
    // Shuttle shearer: b3 = 1, b4 = 0; F = X·Кпл·(1 − e^−n); qо.у' = F·a2·Tт.л^b2 with
    // Tт.л = 200/(2·60); qо.у'' = F·a2·(Тт^b2 − Tт.л^b2); their sum F·a2·10^0.25.
    const double F = 15 * kpl * (1 - std::exp(-n)), ttl = 200.0 / 120;
    EXPECT_NEAR(r.qou1, F * 0.115 * std::pow(ttl, 0.25), kTol);
    EXPECT_NEAR(r.qou, F * 0.115 * std::pow(10.0, 0.25), kTol);
    // Scheme position 1 is "2": qпл = qо.пл + qо.у + Kэ.п·(X − Xo) [3.22]; Aр = 1440 makes I = q.
    const double qpl = qopl + r.qou + 0.02 * 12;
    EXPECT_NEAR(r.qpl, qpl, kTol);
    EXPECT_NEAR(r.Ipl, qpl, kTol);
    EXPECT_NEAR(r.Iou, r.qou, kTol);
    // Rock of basin 5 below 500 m: kn = 0.15 + 0.001·(700 − 500) = 0.35 [3.48].
    EXPECT_NEAR(r.qpor, 0.35 * qpl, kTol);
    EXPECT_TRUE(hasLine("kn = kn500+0,001*(Hпов-500) = 0,15+0,001*(700,00-500) = 0,35 [3.48]"));
    // Goaf [6.8]: qпор + Kэ.п·(X − Xo); no degassing.
    EXPECT_NEAR(r.qvp, 0.35 * qpl + 0.24, kTol);
    EXPECT_NEAR(r.Ivp, r.qvp, kTol);
    // Face [6.5] with Kв.п 0: qо.у' + qо.пл; section [6.6]: qо.у + qо.пл + qвп.
    EXPECT_NEAR(r.qozr, r.qou1 + qopl, kTol);
    EXPECT_NEAR(r.Ioz, r.qozr, kTol);
    EXPECT_NEAR(r.quch, r.qou + qopl + r.qvp, kTol);
    EXPECT_NEAR(r.Iuch, r.quch, kTol);
    EXPECT_EQ(r.quchCalc, r.quch);
    EXPECT_EQ(r.Ideg, 0.0);
    EXPECT_EQ(r.qvp_n, r.qvp);
    EXPECT_EQ(r.qvu_n, r.quch);
    EXPECT_EQ(out.kum, 1.0);
    EXPECT_TRUE(hasLine("--- Определяем qпл ---"));
    EXPECT_TRUE(hasLine("Схема работы комбайна: 2 - двухстороняя выемка угля"));
    expectFinite(f, "1989");
}

TEST_F(Gas, Forecast2002WithIsolatedRemoval) {
    TOzCoalface f = longwall();
    f.ID.ShearerScheme = 1;
    f.SchemeCode[5] = QChar(2);
    const TOzGasInput in = input(4);
    TOzGasOutput out;
    ASSERT_TRUE(CalcFaceGasRelease(f, in, out));
    const TOzRes& r = f.Res;
    // Кпл 0.9; one-way shearer: b3 0.6, b4 0.4; Tш = 1000/2, Tл = 200/(2·60).
    const double tsh = 500, tl = 200.0 / 120;
    const double ktu = 0.115 * (0.6 * std::pow(tsh, 0.25) + 0.4 * std::pow(tl, 0.25));
    const double ktu2 = 0.115 * 0.6 * (std::pow(tsh + tl, 0.25) - std::pow(tl, 0.25));
    // n1 = 0.21·(0.002·4 + 1); Km 0.5 (one-way); j = 1440/(12·60·0.5) = 4 t/min.
    const double n1 = 0.21 * 1.008;
    EXPECT_NEAR(f.ID.ShearerRate, 4.0, kTol);
    // K = e^(−n1/r)·(1 − Xo/X); Aplr = 1.3·2·200; G = j·X·Кпл·Km·Tm·60/1440.
    const double K = std::exp(-n1 / 0.8) * (1 - 3.0 / 15), aplr = 520, G = 4 * 15 * 0.9 * 0.5 * 12 * 60 / 1440.0;
    const double e = std::exp(-n1 * 1440 / aplr);
    const double ipl = ktu * G * (1 + K / ktu * (1 - ktu) * e);
    EXPECT_NEAR(r.Ipl, ipl, kTol);
    EXPECT_NEAR(r.Iou2, G * ktu2 * (1 - K * e), kTol);
    // Walls [3.15]: √10/2.5 ≥ 1 gives betta 1; a3(25) = 0.28 + 0.019·7; kT = √90 − √30.
    const double kT = std::sqrt(90.0) - std::sqrt(30.0);
    const double ipov = 0.0004 * 2.5 * 1 * 10 * (0.28 + 0.019 * 7) * 144 * kT;
    EXPECT_NEAR(r.Ipov, ipov, kTol);
    // Iоч = Iпл + Iпов; q оч.р = Iоч·1440/Aр; rock 0.35·qоч.р; goaf [6.8].
    EXPECT_NEAR(r.Ioz, ipl + ipov, kTol);
    EXPECT_NEAR(r.qozr, ipl + ipov, kTol);
    EXPECT_NEAR(r.qpl, ipl + ipov, kTol);
    EXPECT_NEAR(r.qpor, 0.35 * (ipl + ipov), kTol);
    EXPECT_NEAR(r.qvp, r.qpor + 0.24, kTol);
    // Section for method 4: qоч.р + qвп.
    EXPECT_NEAR(r.quch, r.qozr + r.qvp, kTol);
    EXPECT_NEAR(r.Iuch, r.quch, kTol);
    EXPECT_EQ(r.Imlc, 0.0);
    EXPECT_TRUE(hasLineStarting("Коэффициент К = "));
    EXPECT_TRUE(hasLine("Абсолютное газовыделение из угля на штреке Iпл.штр. = " + FloatToStrFixed(r.Iou2, 2) +
                        " [3.17.1] Временного Руководства 2002г  "));
    expectFinite(f, "2002");
}

TEST_F(Gas, Forecast2002WithoutShiftTimeStops) {
    TOzCoalface f = longwall();
    f.ID.ShearerHours = 0;
    f.SchemeCode[5] = QChar(1);
    TOzGasOutput out;
    EXPECT_FALSE(CalcFaceGasRelease(f, input(4), out));
    EXPECT_EQ(messages, QStringList{"Не задано \"Время работы комбайна в сутки, час\" (страница \"Технология\")"});
    EXPECT_TRUE(hasLine("Не задано \"Время работы комбайна в сутки, час\" (страница \"Технология\")"));
}

TEST_F(Gas, Forecast2010WithIsolatedRemoval) {
    TOzCoalface f = longwall();
    f.SchemeCode[5] = QChar(2);
    f.SchemeCode[2] = QChar(2); // "Ц": through the pillar between panels
    f.ID.Lmlc = 30;
    f.ID.Kdpl = 0.2;
    f.ID.Kdvp = 0.3;
    const TOzGasInput in = input(5);
    TOzGasOutput out;
    ASSERT_TRUE(CalcFaceGasRelease(f, in, out));
    const TOzRes& r = f.Res;
    // X' = 15·(1 − 0.2) = 12; Кпл = (200 − 20)/200.
    // Кту: a2 = 0.25·a3(25); T = 200/120 + 100/60 + 1000/120; shuttle: a2·T^(1/4).
    const double a2 = 0.25 * (0.28 + 0.019 * 7), T = 200.0 / 120 + 100.0 / 60 + 1000.0 / 120;
    const double ktu = a2 * std::pow(T, 0.25);
    // K = (1 − Xo/X')·e^(−n1/r); Iпл = (X'·Кпл·Aр/1440)·(Кту + K·(1 + Кту)·e^(−n1·Vоч)).
    const double n1 = 0.21 * 1.008, K = (1 - 3.0 / 12) * std::exp(-n1 / 0.8);
    const double ipl = 12 * 0.9 * (ktu + K * (1 + ktu) * std::exp(-n1 * 4));
    EXPECT_NEAR(r.Ipl, ipl, kTol);
    const double kT = std::sqrt(90.0) - std::sqrt(30.0);
    const double ipov = 0.0004 * 2.5 * 10 * (0.28 + 0.019 * 7) * 144 * kT;
    const double ioz = ipl + ipov;
    EXPECT_NEAR(r.Ioz, ioz, kTol);
    // Pillar zone [3.18]: Iоч·30/200.
    EXPECT_NEAR(r.Imlc, ioz * 30 / 200, kTol);
    // Rock [3.30]: 0.35·qоч.р; goaf [3.24]: qпор + Kэ.п·(X − Xo)·(1 − Kдпл).
    EXPECT_NEAR(r.qpor, 0.35 * ioz, kTol);
    const double qvp = 0.35 * ioz + 0.02 * 12 * 0.8;
    EXPECT_NEAR(r.qvp, qvp, kTol);
    // Kв = (1.09·Iоч + Iпов)/(1.5·(Iоч + Iпов)); Iвп = qвп + Iоч·(1 − Kв) + Iмл.ц [3.23], then ·(1 − 0.3).
    const double kv = (1.09 * ioz + ipov) / (1.5 * (ioz + ipov));
    const double ivp = (qvp + ioz * (1 - kv) + ioz * 0.15) * 0.7;
    EXPECT_NEAR(r.Ivp, ivp, kTol);
    EXPECT_NEAR(r.Iuch, ioz + ivp, kTol);
    // Degassing of the seam: X·Kдпл·Aр/1440 = 3; of the goaf: 0.02·12·0.8·0.3.
    EXPECT_NEAR(r.IdegPl, 3.0, kTol);
    EXPECT_NEAR(r.IvpDeg, 0.02 * 12 * 0.8 * 0.3, kTol);
    EXPECT_NEAR(r.Ideg, 3.0 + 0.02 * 12 * 0.8 * 0.3, kTol);
    EXPECT_TRUE(hasLineStarting("Абсалютная газообильность выработанного пространства Iвп = Iвп*(1-Kdvp) = "));
    EXPECT_TRUE(hasLineStarting("Абсолютное газовыделение из выработанного пространства Iвп = qвп*Aсут/1440 + "
                                "Iоч*(1-Kв) + Iмл.ц = "));
    EXPECT_TRUE(hasLine("kn = kn500+0,001*(Hпов-500) = 0,15+0,001*(700,00-500) = 0,35 [3.31]"));
    expectFinite(f, "2010");

    // Without goaf degassing there is no "(стр.60)" line and Iвп is not lowered.
    OzData().OzProtocol.clear();
    f.ID.Kdvp = 0;
    ASSERT_TRUE(CalcFaceGasRelease(f, in, out));
    EXPECT_FALSE(hasLineStarting("Абсалютная газообильность выработанного пространства"));
    EXPECT_NEAR(f.Res.Ivp, qvp + ioz * (1 - kv) + ioz * 0.15, kTol);
}

TEST_F(Gas, AnalogFace) {
    OzData().OzConfig.GasBasis = 1;
    TOzCoalface f = longwall();
    f.ID.Depth = 400;
    f.ID.Kdvp = 0.1;
    f.AnalogX = 14;
    f.AnalogDepth = 400;
    f.AnalogQoutFace = 5;
    f.AnalogQinFace = 1;
    f.AnalogQoutSection = 9;
    f.AnalogQinSection = 2;
    f.AnalogIvp = 2;
    f.AnalogAr = 1000;
    f.AnalogLoz = 180;
    TOzGasOutput out;
    ASSERT_TRUE(CalcFaceGasRelease(f, input(0), out));
    const TOzRes& r = f.Res;
    // Methods 0 to 3: c = (Aр/Aа)^0.6·(Lоч/Lа)^0.4·r with r = 1 (same depth).
    const double c = std::pow(1440.0 / 1000, 0.6) * std::pow(200.0 / 180, 0.4);
    EXPECT_NEAR(f.AnalogIoz, 4.0, kTol);
    EXPECT_NEAR(f.AnalogIuch, 7.0, kTol);
    EXPECT_NEAR(r.Ipl, 4 * c, kTol);
    EXPECT_NEAR(r.Ioz, 4 * c, kTol);
    EXPECT_NEAR(r.Iuch, 7 * c, kTol);
    EXPECT_NEAR(r.Ivp, 2 * c * 0.9, kTol);
    EXPECT_EQ(r.qvp_f, r.Ivp);
    EXPECT_EQ(r.qvu_f, r.Iuch);
    EXPECT_TRUE(hasLine(" -очистной выработки: " + FloatToStrFixed(4 * c, 2)));
    EXPECT_TRUE(hasLine(" - в очистной выработке (аналоге)[3.75;3.76]:     4,00"));
    expectFinite(f, "analog");
}

TEST_F(Gas, AnalogDepthThresholds) {
    OzData().OzConfig.GasBasis = 1;
    struct Case {
        double depth, analogDepth, ratio;
    };
    // 310 m below h0: the 50 m threshold, 40 m apart gives 1; 290 m: the 20 m one.
    for (const Case& c : {Case{310, 270, 1.0}, Case{310, 250, 12.0 / 11.0}, Case{290, 250, 12.0 / 11.0001},
                          Case{290, 275, 1.0}}) {
        TOzCoalface f = longwall();
        f.ID.Depth = c.depth;
        f.AnalogX = 14;
        f.AnalogDepth = c.analogDepth;
        f.AnalogQoutFace = 5;
        f.AnalogQinFace = 1;
        f.AnalogQoutSection = 9;
        f.AnalogAr = 1440;
        f.AnalogLoz = 200;
        TOzGasOutput out;
        ASSERT_TRUE(CalcFaceGasRelease(f, input(0), out));
        EXPECT_NEAR(f.Res.Ipl, 4 * c.ratio, kTol) << c.depth << " " << c.analogDepth;
    }
}

// An analog measured in full: its face's and section's streams, its goaf.
TOzCoalface measuredAnalog(int system) {
    TOzCoalface f = longwall();
    f.AnalogX = 14;
    f.AnalogDepth = 700;
    f.AnalogQoutFace = 5;
    f.AnalogQinFace = 1;
    f.AnalogQoutSection = 9;
    f.AnalogQinSection = 2;
    f.AnalogIvp = 2;
    f.AnalogAr = 1440;
    f.AnalogM = 2;
    f.AnalogLoz = 200;
    if (system == 3) {
        f.ID.System = 3;
        f.ID.Winning = 3;
        f.ID.Cycles = 3;
        f.ID.ChuteSpacing = 20;
    }
    return f;
}

const QString kFaceGroup =
    "(группа \"Метановыделение в очистном забое, м3/мин\", страница \"Аналог\")";
const QString kSectionGroup =
    "(группа \"Метановыделение на выемочном участке, м3/мин\", страница \"Аналог\")";

// A figure of the analog that its method reads, held as 0 (a field left
// empty), is asked for by name, the stream's with the heading it stands
// under, since the face's and the section's share their captions; the
// analog is never taken as lying at the surface or as giving off no
// methane. A field the method does not read refuses nothing.
TEST_F(Gas, AnAnalogWithoutAFigureItsMethodReadsIsRefusedByName) {
    OzData().OzConfig.GasBasis = 1;
    struct Case {
        const char* what;
        int method, system;
        double TOzCoalface::*field;
        QString refusal; // empty: the face is calculated without a message
    };
    const QString depth = "Не задано \"Глубина разработки,м\" (страница \"Аналог\")";
    const QString faceOut = "Не задано \"- в исходящей струе\" " + kFaceGroup;
    const QString sectionOut = "Не задано \"- в исходящей струе\" " + kSectionGroup;
    const Case cases[] = {
        {"depth", 0, 0, &TOzCoalface::AnalogDepth, depth},
        {"depth", 2, 0, &TOzCoalface::AnalogDepth, depth},
        {"depth, shield face", 0, 3, &TOzCoalface::AnalogDepth, depth},
        {"face's return", 0, 0, &TOzCoalface::AnalogQoutFace, faceOut},
        {"face's return", 2, 0, &TOzCoalface::AnalogQoutFace, faceOut},
        {"face's return", 4, 0, &TOzCoalface::AnalogQoutFace, faceOut},
        {"face's return", 5, 0, &TOzCoalface::AnalogQoutFace, faceOut},
        {"face's return, shield face", 0, 3, &TOzCoalface::AnalogQoutFace, faceOut},
        {"section's return", 0, 0, &TOzCoalface::AnalogQoutSection, sectionOut},
        {"section's return", 3, 0, &TOzCoalface::AnalogQoutSection, sectionOut},
        // The section's release comes from the face's by these.
        {"section's return", 4, 0, &TOzCoalface::AnalogQoutSection, ""},
        {"section's return", 5, 0, &TOzCoalface::AnalogQoutSection, ""},
        {"section's return, shield face", 0, 3, &TOzCoalface::AnalogQoutSection, ""},
        // Not read by the calculation at all.
        {"freshening stream", 0, 0, &TOzCoalface::AnalogQinFresh, ""},
        {"degassing", 0, 0, &TOzCoalface::AnalogIpipe, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ", method " << c.method);
        TOzCoalface f = measuredAnalog(c.system);
        f.*c.field = 0;
        TOzGasOutput out;
        messages.clear();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(CalcFaceGasRelease(f, input(c.method), out));
            EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
            continue;
        }
        EXPECT_FALSE(CalcFaceGasRelease(f, input(c.method), out));
        EXPECT_EQ(messages, QStringList{c.refusal});
        f = measuredAnalog(c.system);
        messages.clear();
        EXPECT_TRUE(CalcFaceGasRelease(f, input(c.method), out));
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    }
}

// An analog's intake streams and goaf may carry no methane: held as 0 they
// are calculated with, and the protocol says that 0 was taken, where the
// method reads them.
TEST_F(Gas, AnAnalogStreamWithoutMethaneIsNamedInTheProtocol) {
    OzData().OzConfig.GasBasis = 1;
    struct Case {
        int method, system;
        double TOzCoalface::*field;
        QString line; // empty: no such line, the method does not read it
    };
    const QString faceIn =
        "Не задано \"- в основной подающей струе\" " + kFaceGroup + ": принято 0";
    const QString sectionIn = "Не задано \"- в подающей струе\" " + kSectionGroup + ": принято 0";
    const QString goaf =
        "Не задано \"- из выработан. пространства\" " + kSectionGroup + ": принято 0";
    const Case cases[] = {
        {0, 0, &TOzCoalface::AnalogQinFace, faceIn},
        {4, 0, &TOzCoalface::AnalogQinFace, faceIn},
        {0, 3, &TOzCoalface::AnalogQinFace, faceIn},
        {0, 0, &TOzCoalface::AnalogQinSection, sectionIn},
        {4, 0, &TOzCoalface::AnalogQinSection, ""},
        {0, 0, &TOzCoalface::AnalogIvp, goaf},
        {5, 0, &TOzCoalface::AnalogIvp, goaf},
        {0, 3, &TOzCoalface::AnalogIvp, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << ", system " << c.system);
        TOzCoalface f = measuredAnalog(c.system);
        f.*c.field = 0;
        OzData().OzProtocol.clear();
        messages.clear();
        TOzGasOutput out;
        ASSERT_TRUE(CalcFaceGasRelease(f, input(c.method), out));
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        const QStringList taken = protocol().filter("принято 0");
        EXPECT_EQ(taken, c.line.isEmpty() ? QStringList{} : QStringList{c.line});
        // Given, the stream is calculated with and not named.
        f = measuredAnalog(c.system);
        OzData().OzProtocol.clear();
        ASSERT_TRUE(CalcFaceGasRelease(f, input(c.method), out));
        EXPECT_TRUE(protocol().filter("принято 0").isEmpty());
    }
}

TEST_F(Gas, AnalogFailuresStopTheFace) {
    OzData().OzConfig.GasBasis = 1;
    struct Case {
        int method;
        double analogX, analogAr, shearerHours;
        QString message;
    };
    // Each named by the caption and page of its field.
    const QString load = "Не задано \"Нагрузка на забой,т/сут\" (страница \"Аналог\")";
    for (const Case& c :
         {Case{0, 3, 1000, 12,
               "\"Природная метаноносность пласта\" (страница \"Аналог\") = 3,00 не больше "
               "остаточной газоносности Х0 = 3,00"},
          Case{0, 0, 1000, 12,
               "Не задано \"Природная метаноносность пласта\" (страница \"Аналог\")"},
          Case{0, 14, 0, 12, load}, Case{4, 14, 0, 12, load},
          Case{5, 14, 1000, 0,
               "Не задано \"Время работы комбайна в сутки, час\" (страница \"Технология\")"}}) {
        messages.clear();
        TOzCoalface f = longwall();
        f.AnalogX = c.analogX;
        f.AnalogAr = c.analogAr;
        f.AnalogM = 2;
        f.AnalogLoz = 180;
        f.AnalogQoutFace = 3;
        f.ID.ShearerHours = c.shearerHours;
        TOzGasOutput out;
        EXPECT_FALSE(CalcFaceGasRelease(f, input(c.method), out)) << c.method;
        EXPECT_EQ(messages, QStringList{c.message}) << c.method;
        expectFinite(f, "analog failure");
    }
}

// The a2 a run of the 2010 instruction keeps for the reports is the one its
// protocol used, by the forecast and by the analog alike, whatever an
// earlier run of another method left.
TEST_F(Gas, The2010RunKeepsTheA2ItsProtocolUsed) {
    for (int basis : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "gas basis " << basis);
        OzData().OzConfig.GasBasis = uint8_t(basis);
        OzData().OzProtocol.clear();
        TOzCoalface f = longwall();
        f.SchemeCode[5] = QChar(2);
        f.AnalogX = 14;
        f.AnalogDepth = 700;
        f.AnalogQoutFace = 5;
        f.AnalogQinFace = 1;
        f.AnalogAr = 1000;
        f.AnalogM = 2;
        f.AnalogLoz = 180;
        f.Res.A2 = 0.5;
        TOzGasOutput out;
        ASSERT_TRUE(CalcFaceGasRelease(f, input(5), out));
        // a2 = 0.25·a3 of the volatile yield.
        const double a2 = 0.25 * OzA3Linear(25);
        EXPECT_NEAR(f.Res.A2, a2, 1e-12);
        EXPECT_TRUE(protocol().join("\n").contains(
            "Коэффициент, характеризующий газоотдачу отбитого угля a2 = 0,25*a3 = 0,25*" +
            FloatToStrFixed(OzA3Linear(25), 2) + " = " + FloatToStrFixed(a2, 2) + " [3.12]"));
    }
}

TEST_F(Gas, Analog2002) {
    OzData().OzConfig.GasBasis = 1;
    TOzCoalface f = longwall();
    f.AnalogX = 14;
    f.AnalogDepth = 700;
    f.AnalogQoutFace = 5;
    f.AnalogQinFace = 1;
    f.AnalogIvp = 2;
    f.AnalogAr = 1000;
    f.AnalogM = 2;
    f.AnalogLoz = 180;
    TOzGasOutput out;
    ASSERT_TRUE(CalcFaceGasRelease(f, input(4), out));
    const TOzRes& r = f.Res;
    // Кту = a2·((1000/2)^(1/4) + (200/120)^(1/4)); o = (100 − 5 − 10)/100; n1 = 0.21·1.008.
    const double ktu = 0.115 * (std::pow(500.0, 0.25) + std::pow(200.0 / 120, 0.25));
    const double o = 0.85, n1 = 0.21 * 1.008, kpl = 0.9;
    // u = 1 + e^(−n1·Vоч/r)·(1 − Кту)/Кту; Xг = o·(Xo + (ΔIоч·1440/(Кту·Aа·Кпл·o) − Xo)/u).
    const double u = 1 + std::exp(-n1 * 4 / 0.8) * (1 - ktu) / ktu;
    const double xg = o * (3 + (4 * 1440 / (ktu * 1000 * kpl * o) - 3) / u);
    const double K = std::exp(-n1 / 0.8) * (xg - 3) / xg;
    // j = Aр/(Tm·60) = 2; Iпл = Кту·(j·Xг·Кпл·Tm·60/1440)·(1 + (K/Кту)·(1 − Кту)·e^(−n1·Vоч)).
    const double ipl = ktu * (2 * xg * kpl * 12 * 60 / 1440) * (1 + (K / ktu) * (1 - ktu) * std::exp(-n1 * 4));
    EXPECT_NEAR(f.ID.ShearerRate, 2.0, kTol);
    EXPECT_NEAR(r.Ipl, ipl, kTol);
    // Iвп = Iвп.а·(Lоч/Lа)·E(Aр, Gf)·P(Aр, Gf)·P(Aа, Ga)/E(Aа, Ga) with Gf = 2·200·1.3, Ga = 2·180·1.3.
    auto E = [&](double A, double G) { return 1 - std::exp(-2.8 * n1 * A / G); };
    auto P = [&](double A, double G) { return 1 + 2 * n1 * (ktu - 0.1) * A / G; };
    const double gf = 520, ga = 468;
    const double ivp = 2 * (200.0 / 180) * E(1440, gf) * P(1440, gf) * P(1000, ga) / E(1000, ga);
    EXPECT_NEAR(r.Ivp, ivp, kTol);
    // Kв of 2002 with Iвх 1 and Kут.в 1.5; Iуч = Iпл·(2 − Kв) + Iвп.
    const double kv = (ipl * std::log(1.5) / 0.5 + 1 / 1.5) / (ipl + 1);
    EXPECT_NEAR(r.Iuch, ipl * (2 - kv) + ivp, kTol);
    EXPECT_TRUE(hasLineStarting("Коэффициент Кв = (Iozpl*Ln(Kutv)/(Kutv-1)+Ivx/Kutv)/(Iozpl+Ivx) = ("));
    expectFinite(f, "analog 2002");
}

TEST_F(Gas, AnalogShieldFaceTakesThreeCycles) {
    OzData().OzConfig.GasBasis = 1;
    TOzCoalface f = longwall();
    f.ID.System = 3;
    f.ID.Winning = 3;
    f.ID.Cycles = 0;
    f.ID.ChuteSpacing = 20;
    f.AnalogX = 14;
    f.AnalogDepth = 700;
    f.AnalogQoutFace = 5;
    f.AnalogQinFace = 1;
    f.AnalogM = 2;
    f.AnalogLoz = 100;
    TOzGasOutput out;
    ASSERT_TRUE(CalcFaceGasRelease(f, input(0), out));
    EXPECT_EQ(f.ID.Cycles, 3.0);
    EXPECT_TRUE(hasLine("Не задано \"Число циклов взрывания в сутки\" (0): принято 3"));
    // Iпл = ΔIоч·mв·Lоч/(Mа·Lа)·r = 4·2·200/(2·100).
    EXPECT_NEAR(f.Res.Ipl, 8.0, kTol);
    EXPECT_NEAR(f.ShieldWork1, 400.0, kTol);
    EXPECT_NEAR(f.ShieldWork2, 9.0, kTol);
    // k у.м [3.13] with nch = 9, Lоч·mв = 400.
    EXPECT_NEAR(out.kum, 1 + std::exp(-0.4 * std::sqrt(1440.0 / 9)) * 8 * (1440.0 / 3) / 400, kTol);
}

TEST_F(Gas, ShieldSystem) {
    TOzCoalface f = longwall();
    f.ID.System = 3;
    f.ID.Kdpl = 0.1;
    f.ID.Loz = 60;
    f.ID.ChuteSpacing = 6;
    f.ID.ChuteSpeed = 20;
    f.ID.ChuteDiameter = 1;
    f.Alfa3 = 0.3;
    TOzGasInput in = input(0);
    in.mb = 4;
    in.Voch = 2;
    TOzGasOutput out;
    ASSERT_TRUE(CalcFaceGasRelease(f, in, out));
    const TOzRes& r = f.Res;
    // Thick seam (mв 4 > 3.5): no formulas of the general face; X' = 15·0.9.
    EXPECT_EQ(r.qopl, 0.0);
    // Working values: 3.142·1; Vоч; mв·Lоч = 240; 60/6 − 1 = 9.
    EXPECT_NEAR(f.ShieldWork4, 3.142, kTol);
    EXPECT_NEAR(f.ShieldWork1, 240, kTol);
    EXPECT_NEAR(f.ShieldWork2, 9, kTol);
    // Iпл = (X' − Xo)²·alfa3·Lоч·mв·(1 + 0.15·3.142·20·6/(2·60·4))·10^−4.
    const double g = 1 + 0.15 * 3.142 * 20 * 6 / (2 * 60 * 4.0);
    const double ipl = 10.5 * 10.5 * 0.3 * 240 * g * 1e-4;
    EXPECT_NEAR(r.Ipl, ipl, kTol);
    EXPECT_NEAR(r.IplNoDeg, 12 * 12 * 0.3 * 240 * g * 1e-4, kTol);
    // k у.м [3.15]: a = 1440/(12·60) = 2.
    const double kum = 1 + 0.01 * (10 * std::sqrt(ipl / 240) + 1) * 0.35 * 2 / ipl;
    EXPECT_NEAR(out.kum, kum, kTol);
    // qпл = 1440·Iпл·k у.м/Aр; qпл' = qпл + (X − Xo)·Kэ.п; the rock takes qпл.
    EXPECT_NEAR(r.qpl, ipl * kum + 12 * 0.02, kTol);
    EXPECT_NEAR(r.qpor, 0.35 * ipl * kum, kTol);
    EXPECT_EQ(r.qvp, 0.0); // no goaf step for the shield system
    expectFinite(f, "shield");
}

TEST_F(Gas, ShieldWithoutDataStops) {
    TOzCoalface f = longwall();
    f.ID.System = 3;
    f.ID.Loz = 0;
    f.ID.ShearerHours = 0;
    f.ID.ChuteSpacing = 0;
    TOzGasInput in = input(0);
    in.mb = 4;
    TOzGasOutput out;
    EXPECT_FALSE(CalcFaceGasRelease(f, in, out));
    EXPECT_EQ(messages, QStringList{"Не задано \"Длина очистного забоя, м\" (страница \"Забой\")"});
    // Panel systems without the values their formulas divide by.
    struct Case {
        int system;
        double gama, bkam, tpogr, jpogr;
        bool protocolLine;
        QString named;
    };
    const QString time = "Не задано \"Продолжительность погрузки, мин.\" (страница \"ЩО, ПШО\")";
    for (const Case& c :
         {Case{6, 0, 10, 25, 2, true, "Не задано \"Плотность угля, т/м3\" (страница \"Свита\")"},
          Case{7, 1.3, 0, 25, 2, true,
               "Не задано \"Ширина камеры (столба), м\" (страница \"ЩО, ПШО\")"},
          Case{6, 1.3, 10, 0, 2, false, time},
          Case{7, 1.3, 10, 25, 0, false,
               "Не задано \"Производительность погрузки, т/мин.\" (страница \"ЩО, ПШО\")"},
          Case{8, 1.3, 10, 0, 2, false, time}}) {
        messages.clear();
        OzData().OzProtocol.clear();
        TOzCoalface p = longwall();
        p.ID.System = uint8_t(c.system);
        p.ID.Gama = c.gama;
        p.ID.Bkam = c.bkam;
        p.ID.Tpogr = c.tpogr;
        p.ID.Jpogr = c.jpogr;
        p.ID.Dcykl = 50;
        EXPECT_FALSE(CalcFaceGasRelease(p, input(0), out)) << c.system;
        EXPECT_EQ(messages, QStringList{c.named}) << c.system;
        EXPECT_EQ(hasLine(c.named), c.protocolLine) << c.system;
        expectFinite(p, "panel without data");
    }
    // Blasting in a shield face without cycles: no k у.м.
    messages.clear();
    TOzCoalface g = longwall();
    g.ID.System = 3;
    g.ID.Winning = 3;
    g.ID.Cycles = 0;
    g.ID.ChuteSpacing = 20;
    EXPECT_FALSE(CalcFaceGasRelease(g, in, out));
    EXPECT_EQ(messages, QStringList{"Ошибка в данных по щитам: Не задано \"Число циклов "
                                    "взрывания в сутки\" (страница \"ЩО, ПШО\")"});
}

TEST_F(Gas, PanelSystem) {
    struct Case {
        double voch, ra;
    };
    // Vоч 2.5 is taken as 2 (half to even), ra 0.5; 3.5 as 4, ra 0.7.
    for (const Case& c : {Case{2.5, 0.5}, Case{3.5, 0.7}, Case{1.2, 0.4}, Case{7, 1.0}}) {
        TOzCoalface f = longwall();
        f.ID.System = 6;
        f.ID.Bkam = 10;
        f.ID.Dcykl = 50;
        f.ID.Tpogr = 25;
        f.Alfa3 = 0.3;
        TOzGasInput in = input(0);
        in.Voch = c.voch;
        TOzGasOutput out;
        ASSERT_TRUE(CalcFaceGasRelease(f, in, out)) << c.voch;
        // Кпл = 0.5·e^(−0.01·90)/√0.3 < 0.5, so 0.5; Xs = (Xo + (X − Xo)·0.5)·ra.
        const double xs = (3 + 12 * 0.5) * c.ra;
        // I = e^(−0.4·√(Dcykl/(gama·Bkam·mв))); Iпл = alfa3·0.25·(Xs − Xo)·Dcykl/Tpogr·I.
        const double I = std::exp(-0.4 * std::sqrt(50 / (1.3 * 10 * 2)));
        const double ipl = 0.3 * 0.25 * (xs - 3) * 50 / 25 * I;
        EXPECT_NEAR(f.Res.Ipl, ipl, kTol) << c.voch;
        EXPECT_NEAR(f.Res.IplNoDeg, 0.3 * 0.25 * (xs - 3) * 50 * I, kTol) << c.voch;
        EXPECT_NEAR(f.Res.qpl, ipl + 12 * 0.02, kTol) << c.voch;
        expectFinite(f, "panel");
    }
    // System 7 by loading productivity; system 8 takes the larger of 6 and 7.
    TOzCoalface f = longwall();
    f.ID.System = 7;
    f.ID.Bkam = 10;
    f.ID.Dcykl = 50;
    f.ID.Jpogr = 2;
    f.ID.Tpogr = 25;
    f.Alfa3 = 0.3;
    TOzGasOutput out;
    ASSERT_TRUE(CalcFaceGasRelease(f, input(0), out));
    const double i7 = std::pow(25.0, 0.25) * 2 * 0.3 * 0.25 * 12 * 0.5;
    EXPECT_NEAR(f.Res.Ipl, i7, kTol);
    f.ID.System = 8;
    ASSERT_TRUE(CalcFaceGasRelease(f, input(0), out));
    const double I = std::exp(-0.4 * std::sqrt(50 / (1.3 * 10 * 2)));
    const double i6 = 0.3 * 0.25 * ((3 + 6) * 0.7 - 3) * 2 * I; // Vоч 4: ra 0.7
    EXPECT_NEAR(f.Res.Ipl, std::max(i6, i7), kTol);
}

TEST_F(Gas, AnthraciteTakesTheExposedSurfaceRelease) {
    TOzCoalface f = longwall();
    f.ID.Vdaf = 5.5;
    TOzGasOutput out;
    ASSERT_TRUE(CalcFaceGasRelease(f, input(0), out));
    const TOzRes& r = f.Res;
    EXPECT_GT(r.qopl, 0.0);
    EXPECT_NEAR(r.qou, 0.25 * r.qopl, kTol);
    EXPECT_NEAR(r.qou1, 0.1 * r.qopl, kTol);
    EXPECT_NEAR(r.qou2, 0.15 * r.qopl, kTol);
    EXPECT_TRUE(hasLine("Для высокометаморфизированных антрацитов"));
    EXPECT_TRUE(hasLine("Относительная газообильность из отбитого угля qо.у = 0,25*qmpl = 0,25*" +
                        FloatToStrFixed(r.qopl, 2) + " = " + FloatToStrFixed(r.qou, 3) + " [стр.101]"));
}

TEST_F(Gas, ThickKgpSeamAtTheBoundUsesTheFaceFormulas) {
    TOzCoalface f = longwall();
    f.ID.System = 4;
    f.ID.Sobn = 1000;
    f.ID.Cycles = 3;
    f.ID.ChuteSpacing = 10;
    f.Alfa3 = 0.3;
    TOzGasInput in = input(0);
    in.mb = 3.5;
    TOzGasOutput out;
    ASSERT_TRUE(CalcFaceGasRelease(f, in, out));
    EXPECT_GT(f.Res.qopl, 0.0);
    // КГП: Iпл = Km·K11·alfa3·(X' − Xo)²·Sobn·10^−4 replaces the face's value.
    EXPECT_NEAR(f.Res.Ipl, 0.6 * 0.82 * 0.3 * 144 * 1000 * 1e-4, kTol);
    // k у.м [3.21] of КГП: 1 + 188.6·(Aр/Cycles)/Sobn (direction not "ПР").
    EXPECT_NEAR(out.kum, 1 + 188.6 * 480 / 1000, kTol);
}

TEST_F(Gas, SeriesRule) {
    TOzCoalface f = longwall();
    f.ID.SeriesCount = 3;
    TOzGasOutput out;
    // First face.
    f.ID.SeriesNo = 1;
    ASSERT_TRUE(CalcFaceGasRelease(f, input(0), out));
    const double first = f.Res.Ioz;
    EXPECT_EQ(f.SeriesI[1], first);
    EXPECT_EQ(out.ownSeriesI, first);
    // Second face with less methane: the first face's Iоч and C2.
    f.ID.SeriesNo = 2;
    f.ID.C = 1.0;
    OzData().OzProtocol.clear();
    TOzGasInput less = input(0);
    less.Ar = 720;
    ASSERT_TRUE(CalcFaceGasRelease(f, less, out));
    EXPECT_LT(f.SeriesI[2], first);
    EXPECT_EQ(f.Res.Ioz, first);
    EXPECT_EQ(f.ID.C, 0.5);
    EXPECT_EQ(f.Cused, 1.0);
    EXPECT_TRUE(hasLine("I оч.=" + FloatToStrFixed(first, 2) + " [ для 7.24 ]"));
    // Third face with more methane than the second: the sum of the three.
    f.ID.SeriesNo = 3;
    f.ID.C = 1.0;
    OzData().OzProtocol.clear();
    TOzGasInput more = input(0);
    more.Ar = 2000;
    ASSERT_TRUE(CalcFaceGasRelease(f, more, out));
    const double sum = f.SeriesI[1] + f.SeriesI[2] + f.SeriesI[3];
    EXPECT_NEAR(f.Res.Ioz, sum, kTol);
    EXPECT_EQ(f.ID.C, 1.0);
    EXPECT_TRUE(hasLine("I оч.=" + FloatToStrFixed(sum, 2) + " [ для 7.25 ]"));
    // A series number beyond three has no entry: nothing is written past them.
    f.ID.SeriesNo = 4;
    const auto before = f.SeriesI;
    ASSERT_TRUE(CalcFaceGasRelease(f, input(0), out));
    EXPECT_EQ(f.SeriesI, before);
}

TEST_F(Gas, SatellitesFromTheSuite) {
    OzData().OzConfig.SuiteFlag = 1;
    struct Case {
        int system, layer;
        bool copied;
        double total;
    };
    // Layers above 3 take the third layer's entries; system 3 copies nothing.
    for (const Case& c : {Case{0, 2, true, 2.0}, Case{0, 5, true, 3.0}, Case{1, 0, true, 1.0},
                          Case{3, 2, false, 0.0}}) {
        TOzCoalface f = longwall();
        f.ID.System = c.system;
        f.ID.LayerNo = c.layer;
        f.ID.SeamNo = 1;
        f.ID.ChuteSpacing = 10;
        f.Alfa3 = 0.3;
        const int k = AddOzPlast(f.Suite);
        f.Suite.Plast[size_t(k)].ID.Number = 1;
        f.Suite.Plast[size_t(k)].SatRelease = {1.0, 2.0, 3.0};
        f.Suite.Plast[size_t(k)].qspPodrLayer = {0.4, 0.8, 1.2};
        f.Suite.Plast[size_t(k)].qspNadrLayer = {0.6, 1.2, 1.8};
        TOzGasOutput out;
        ASSERT_TRUE(CalcFaceGasRelease(f, input(5), out)) << c.system << " " << c.layer;
        EXPECT_EQ(f.Res.qspTotal, c.total) << c.system << " " << c.layer;
        if (c.copied) {
            EXPECT_EQ(f.Res.qsp + f.Res.qsn, c.total);
            EXPECT_NEAR(f.Res.Isp, c.total, kTol); // Aр 1440
        }
    }
}

TEST_F(Gas, SecondLayerAndCoalLosses) {
    struct Case {
        double mn, X;
        bool secondLayer;
    };
    for (const Case& c : {Case{0.1, 15, false}, Case{0.5, 15, true}, Case{0.5, 3, true}}) {
        OzData().OzProtocol.clear();
        TOzCoalface f = longwall();
        f.ID.System = 2;
        f.ID.Tn = 30;
        f.UnminedThickness = c.mn;
        f.Res.Xdaf = 20;
        TOzGasInput in = input(0);
        in.X = c.X;
        TOzGasOutput out;
        ASSERT_TRUE(CalcFaceGasRelease(f, in, out));
        EXPECT_EQ(hasLineStarting("Газообильность 2 слоя qн.сл"), c.secondLayer) << c.mn;
        if (c.secondLayer && c.X == 15) {
            // Хc [3.19] = 0.42·√mn·(1 + e^(−0.03·Tn))·(1 − 0.02·Xg)·X.
            const double xc = 0.42 * std::sqrt(0.5) * (1 + std::exp(-0.9)) * 0.6 * 15;
            EXPECT_NEAR(f.Res.Xc, xc, kTol);
            // Iн.сл = Aр·(mn/mв)·(X − Хc)/1440.
            EXPECT_NEAR(f.Res.Insl, 0.25 * (15 - xc), kTol);
            EXPECT_NEAR(f.Res.Iep, 0.02 * 12, kTol);
        }
        if (c.X == 3) {
            EXPECT_TRUE(hasLine("Относительная газообильность потерь угля qэп = 0 [3.3] (X < X0)"));
            EXPECT_EQ(f.Res.Iep, 0.0);
        }
        expectFinite(f, "layered");
    }
    // Backfill without an exposure time: the message, and the calculation
    // stops rather than take the second layer's content as 0.
    OzData().OzProtocol.clear();
    TOzCoalface f = longwall();
    f.ID.System = 2;
    f.ID.RoofControl = 3;
    f.ID.Tn = 0;
    f.UnminedThickness = 0.5;
    TOzGasOutput out;
    EXPECT_FALSE(CalcFaceGasRelease(f, input(0), out));
    EXPECT_EQ(messages, QStringList{"Не задано \"Время обнажения надраб. слоя, сут\" (страница \"Забой\")"});
    EXPECT_FALSE(hasLineStarting("Газообильность 2 слоя qн.сл"));
}

// Each missing one named where the user types it, both in one message.
TEST_F(Gas, MissingLoadOrThicknessStops) {
    struct Case {
        double ar, mb;
        QString message;
    };
    const QString load = "Не задано \"Нагрузка на забой, т/сут\" (страница \"Забой\")";
    const QString thickness =
        "Не задано \"Вынимаемая мощность 1 сл (с прослоями) (mв.пр), м\" (страница \"Свита\")";
    for (const Case& c :
         {Case{0, 2, load}, Case{1440, 0, thickness}, Case{0, 0, load + "\n" + thickness}}) {
        messages.clear();
        TOzCoalface f = longwall();
        TOzGasInput in = input(0);
        in.Ar = c.ar;
        in.mb = c.mb;
        TOzGasOutput out;
        EXPECT_FALSE(CalcFaceGasRelease(f, in, out));
        EXPECT_EQ(messages, QStringList{c.message});
    }
}

TEST_F(Gas, NoNaNForFixturesAndAnEmptyFace) {
    TOzDataSet data;
    ASSERT_TRUE(ReadNgiFile(data, QStringLiteral(VZ_FIXTURES_DIR "/faces/two_faces_comma.ngi")));
    data.InsertOzFace(-1); // every field zero
    const TOzConfig saved = OzData().OzConfig;
    for (int basis : {0, 1})
        for (int method : {0, 2, 4, 5})
            for (size_t i = 0; i < data.OzCoalfaces.size(); ++i)
                for (double ar : {0.0, 900.0}) {
                    OzData().OzConfig = data.OzConfig;
                    OzData().OzConfig.GasBasis = uint8_t(basis);
                    OzData().OzProtocol.clear();
                    TOzCoalface f = data.OzCoalfaces[i];
                    TOzGasInput in = input(method);
                    in.Ar = ar;
                    in.mb = MinedThickness(f) > 0 ? MinedThickness(f) : 1.5;
                    in.Kutv = i == 2 ? 0.0 : 1.5;
                    TOzGasOutput out;
                    CalcFaceGasRelease(f, in, out);
                    expectFinite(f, "face " + std::to_string(i) + " method " + std::to_string(method) +
                                        " basis " + std::to_string(basis));
                    EXPECT_TRUE(std::isfinite(out.kum));
                    EXPECT_TRUE(std::isfinite(out.ownSeriesI));
                }
    OzData().OzConfig = saved;
}

// The unmined layer's degassing is a flow like every other part: the
// release per tonne that the degassing took off (qн.сл is what it left) at
// the load of the pass, so it grows with the load, under every method.
TEST_F(Gas, UnminedLayerDegassingIsAFlowUnderEveryMethod) {
    for (int method = 0; method <= 5; ++method) {
        double perTonne = 0.0;
        for (const double ar : {900.0, 1800.0}) {
            SCOPED_TRACE("method " + std::to_string(method) + ", Aр " + std::to_string(ar));
            OzData().OzProtocol.clear();
            TOzCoalface f = longwall();
            f.ID.System = 2;
            f.ID.Tn = 30;
            f.ID.KdegNtls = 0.3;
            f.UnminedThickness = 1.6;
            f.Res.Xdaf = 20;
            if (method >= 4)
                f.SchemeCode[5] = QChar(2);
            TOzGasInput in = input(method);
            in.Ar = ar;
            in.mb = 1.6;
            TOzGasOutput out;
            ASSERT_TRUE(CalcFaceGasRelease(f, in, out));
            const TOzRes& r = f.Res;
            // qн.сл = mn/mв·(X − Хc)·(1 − 0.3): what the degassing left.
            const double qnsl = (15 - r.Xc) * 0.7;
            ASSERT_GT(qnsl, 0.0);
            EXPECT_NEAR(r.IdegNsl, qnsl / 0.7 * 0.3 * ar / 1440, kTol);
            EXPECT_NEAR(r.Ideg, r.IdegSp + r.IdegPl + r.IvpDeg + r.IdegNsl, kTol);
            EXPECT_TRUE(hasLine("Количество отводимого метана дегазацией из невынимаемого слоя "
                                "Iдег.нсл = qnsl/(1-Kdeg_ntls)*Kdeg_ntls*Ar/1440 = " +
                                FloatToStrFixed(qnsl, 3) + "/(1-0,30)*0,30*" +
                                FloatToStrFixed(ar, 0) +
                                "/1440 = " + FloatToStrFixed(r.IdegNsl, 2) + " м3/мин"))
                << OzData().OzProtocol.toStdString();
            if (perTonne == 0.0)
                perTonne = r.IdegNsl / ar;
            else
                EXPECT_NEAR(r.IdegNsl / ar, perTonne, kTol);
        }
    }
}

} // namespace
