// The goaf leakage coefficient, the load limit by the gas factor, the air by
// factors and the load loop, with their protocol lines.

#include "AUtils.h"
#include "OzTestSupport.h"
#include "VentOzAir.h"
#include "VentOzData.h"
#include "VentOzFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

namespace {

// Absolute tolerance for figures the tests work out again themselves. Where a function returns a
// fixed constant or a plain input, the tests compare exactly instead.
constexpr double kTol = 1e-9;
// Common start of the coefficient's protocol line. The tests add the value with two decimals and a
// tail that names the formula, so a change of wording breaks several of them at once.
const QString kLeak = QStringLiteral("Коэффициент утечек воздуха через выработанное пространство Кутв = ");

using Air = OzCalcTest;

// p1 and p6 are stored as character codes counted from 0, so p1 is one less than the digit of the
// scheme: 0 with К is "1К" in the protocol, 2 with В is "3В". The default p6 of 0 means no
// isolated removal.
TOzCoalface face(int p1, QChar p2, int p6 = 0) {
    TOzCoalface f;
    InitOzCoalface(f);
    f.SchemeCode = {QChar(p1), p2, QChar(0), QChar(u'в'), QChar(u'п'), QChar(p6)};
    return f;
}

// A longwall that the whole loop can calculate: basin 5, method 0.
TOzCoalface loopFace() {
    // The suite stays empty, which is enough for method 0. Tests of method 5 add a seam with the
    // number in SeamNo, because that method looks it up.
    TOzCoalface f = face(1, QChar(u'В'));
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
    d.Gama = 1.3;
    d.Rweb = 0.8;
    d.Kpu = 0.02;
    d.Ash = 10;
    d.Moisture = 5;
    d.Tpr = 60;
    d.Tost = 30;
    d.Kuv = 1;
    d.ShearerHours = 12;
    d.SeamThickness = 2;
    d.Kextr = 98;
    d.Vmax = 4;
    d.Vmin = 0.25;
    d.People = 10;
    d.tVent = 30;
    d.C = 1;
    d.Co = 0.05;
    // The loop takes these from the results, not from the inputs, so they have to be there before
    // it starts. The two sections differ on purpose: the maximum air uses 5 and the minimum speed
    // under method 5 uses 6, so a mix-up shows.
    f.Res.Bzd = 10;
    f.Res.SozMin = 5;
    f.Res.SozMax = 6;
    return f;
}

// --- Goaf leakage ----------------------------------------------------------------

TEST_F(Air, LeakageByBasinAndScheme) {
    struct Case {
        int basin, p1;
        char16_t p2;
        int roofControl;
        double k;
        QString tail;
    };
    // The 3 is RockHardness, and the 5 and the 2 are the third and last arguments of the calls
    // below. The values are about 1.217 for [7.51] and 1.213 for [7.52], which still differ in the
    // two decimals of the protocol: 1,22 and 1,21.
    const double e751 = 1 + 0.5 * 2 * std::exp(0.24 * 3 - 0.45 * 5);
    const double e752 = 1 + 0.13 * 2 * std::exp(0.35 * 3 - 0.25 * 5);
    // The formula depends on basin, scheme digit and letter together: 1М takes [7.52] in basin 1,
    // while 2М takes [7.51] in basin 2. The rows with 1.0 have no formula, and the last one shows
    // that roofControl 3 overrides the scheme, which alone would give [7.52].
    const Case cases[] = {
        {1, 0, u'В', 0, e751, " [7.51]"},
        {0, 0, u'В', 0, e751, " [7.51]"}, // basin 0 as basins 1 and 2
        {2, 1, u'М', 0, e751, " [7.51]"},
        {1, 2, u'В', 0, e751, " [7.51]"},
        {1, 0, u'М', 0, e752, " [7.52]"},
        {1, 0, u'К', 0, 1.0, ""},
        {1, 2, u'М', 0, 1.0, ""},
        {1, 0, u'М', 3, 1.0, " для упр. кровлей полной закладкой"},
    };
    for (const Case& c : cases) {
        OzData().OzConfig.Basin = uint8_t(c.basin);
        TOzCoalface f = face(c.p1, QChar(c.p2));
        f.ID.RockHardness = 3;
        f.ID.RoofControl = uint8_t(c.roofControl);
        EXPECT_NEAR(CalcGoafLeakage(f, 0, 5, 4, 2), c.k, kTol) << c.basin << c.p1;
        // Comparing the whole list also proves that a call writes exactly one line. Since take()
        // empties the protocol, each case sees only its own.
        EXPECT_EQ(take(), QStringList{kLeak + FloatToStrFixed(c.k, 2) + c.tail}) << c.basin << c.p1;
    }
    // Partial backfill halves the excess over 1 (1 stays 1).
    OzData().OzConfig.Basin = 1;
    // The [7.52] figure of 1.2129 becomes (1.2129 + 1) / 2 = 1.1064, printed as 1,11.
    TOzCoalface f = face(0, QChar(u'М'));
    f.ID.RockHardness = 3;
    f.ID.RoofControl = 2;
    EXPECT_NEAR(CalcGoafLeakage(f, 0, 5, 4, 2), (e752 + 1) / 2, kTol);
    EXPECT_EQ(take().last(), kLeak + FloatToStrFixed((e752 + 1) / 2, 2) +
                                 " [7.51] или [7.52] для упр.кровлей част.закладкой (uk=2)");
    // With К the basin rule gives 1, so there is no excess to halve and the result is exactly 1.
    f.SchemeCode[1] = QChar(u'К');
    EXPECT_EQ(CalcGoafLeakage(f, 0, 5, 4, 2), 1.0);
    take();
    // Methods 4 and 5 without isolated removal take the basin rules.
    f.SchemeCode[1] = QChar(u'М');
    // Roof control goes back to 0, or the partial backfill set above would still halve the result.
    // Position 6 is 0 in this face, which keeps methods 4 and 5 away from their own formulas.
    f.ID.RoofControl = 0;
    EXPECT_NEAR(CalcGoafLeakage(f, 4, 5, 4, 2), e752, kTol);
    EXPECT_NEAR(CalcGoafLeakage(f, 5, 5, 4, 2), e752, kTol);
}

// System 1 in basin 4 has its own choice of formula. 1К, which gives 1 in basin 1, here gives
// about 1.761, and 3В moves from [7.51] to the same figure. The final 0.1 of that formula is Kpsh.
TEST_F(Air, LeakageWithoutLayers) {
    OzData().OzConfig.Basin = 4;
    const double e754 = 1 + 0.7 * 2 * std::exp(0.15 * 3 - 0.24 * 5) + 0.1;
    const double e752 = 1 + 0.13 * 2 * std::exp(0.35 * 3 - 0.25 * 5);
    struct Case {
        int p1;
        char16_t p2;
        double k;
        QString tail;
    };
    for (const Case& c : {Case{0, u'К', e754, " - для бесслоевых систем разработки. Схема 1К"},
                          Case{2, u'В', e754, " - для бесслоевых систем разработки. Схема 3В"},
                          Case{0, u'М', e752, " - для бесслоевых систем разработки. Схема 1М"},
                          Case{2, u'М', 1.0, " - для бесслоевых систем разработки. Схема 3М"}}) {
        TOzCoalface f = face(c.p1, QChar(c.p2));
        f.ID.RockHardness = 3;
        // Set for every case, though only the first two expect it in the result: the figure for 1М
        // has no such term, and 3М stays at 1.
        f.ID.Kpsh = 0.1;
        f.ID.System = 1;
        EXPECT_NEAR(CalcGoafLeakage(f, 0, 5, 4, 2), c.k, kTol);
        EXPECT_TRUE(take().at(0).endsWith(c.tail));
    }
}

// In basin 7 the coefficient is looked up by system, roof control, layer, direction and thickness
// instead of being calculated, so the comparison is exact.
TEST_F(Air, LeakageTable711) {
    OzData().OzConfig.Basin = 7;
    struct Case {
        int system, roofControl, layer;
        const char16_t* direction;
        double mb, k;
    };
    // The pair 3.6 and 3.5 fixes the bound for system 3: 3.5 itself still belongs to the lower
    // value of 1.7. For system 4 the layers below the first depend on direction, but roof control
    // 2 brings even those back to 1. Systems 5 and 8 give 1.
    for (const Case& c : {Case{2, 0, 1, u"", 2, 1.6}, Case{2, 1, 1, u"", 2, 1.25}, Case{2, 3, 1, u"", 2, 1.25},
                          Case{3, 0, 1, u"", 3.6, 2.0}, Case{3, 0, 1, u"", 3.5, 1.7}, Case{4, 0, 1, u"", 2, 1.6},
                          Case{4, 0, 2, u"ПР", 2, 3.8}, Case{4, 0, 3, u"ПД", 2, 4.5}, Case{4, 2, 2, u"ПР", 2, 1.0},
                          Case{5, 0, 1, u"", 2, 1.0}, Case{8, 0, 1, u"", 2, 1.0}}) {
        TOzCoalface f = face(0, QChar(u'М'));
        f.ID.System = uint8_t(c.system);
        f.ID.RoofControl = uint8_t(c.roofControl);
        f.ID.LayerNo = c.layer;
        f.ID.Direction = QString::fromUtf16(c.direction);
        EXPECT_EQ(CalcGoafLeakage(f, 0, 5, 4, c.mb), c.k) << c.system << " " << c.roofControl;
        EXPECT_EQ(take(), QStringList{kLeak + FloatToStrFixed(c.k, 2) + " [Табл.7.11]"});
    }
}

TEST_F(Air, Leakage2002) {
    // Position 6 set to 3 together with method 4 leads to the 2002 formula. The same method with
    // position 6 at 0 takes the basin rules.
    TOzCoalface f = face(0, QChar(u'М'), 3);
    f.ID.RockHardness = 2;
    f.ID.Loz = 200;
    f.ID.Ldren = 300; // longer than the face: l1 = 1
    f.ID.Lvp = 500;   // beyond the active zone: l2 = 1
    // The expected figure is built with l1, l2 and k1 all equal to 1; the second term of k1 is
    // multiplied by 0. Ksx comes to about 1.002.
    const double a = 0.3 + 0.18, l1 = 1, ksx = 0.125 * 2 * (1 + 2.2 * (1 + std::exp(-1.0)));
    const double H = 37.2 * ksx * 2 * (1 - 0.73 * std::exp(-0.4 * a * 4));
    // The expected formula holds only while the goaf length of 500 lies beyond H, here about 49.
    // If changed inputs break that, the test stops here instead of comparing against a wrong
    // figure.
    ASSERT_LT(H, 500);
    const double u = 1 + 1.16, k1 = 1 + 6 * 0 / std::exp(u + 1.5 * std::exp(-u));
    // Comes to about 1.154, under the floor, so the call is expected to return 1.2 and the check
    // of the line "Принимается" below does run.
    const double k = 1 + ksx * std::exp(0.15 * 2 / a * k1 - 0.25 * 5 * (1 + l1));
    EXPECT_NEAR(CalcGoafLeakage(f, 4, 5, 4, 2), std::max(k, 1.2), kTol);
    const QStringList l = take();
    // The lines are picked by position, so a line added to or taken from the protocol earlier on
    // shifts all the checks after it.
    EXPECT_EQ(l.at(1), "Расчет Кут по Временному Руководству 2002г (Методика ВостНИИ 2002)");
    EXPECT_EQ(l.at(3), "Коэффициент Кг = 1,00 (Изолированный отвод метана по скваж.)");
    EXPECT_EQ(l.at(4), "Расстояние от забоя до рабочего участка дренажной выработки Lg = 500 м");
    EXPECT_TRUE(l.at(5).contains("*(1+2,2*1,00*(1+Exp(-1,00))) = "));
    EXPECT_TRUE(l.at(7).contains("(1+1,16*1,00)"));
    // The floor of 1.2 applies only below it.
    if (k < 1.2) {
        EXPECT_EQ(l.at(9), "Принимается Кутв = 1,20");
    }
    // Thin seam and wide face: the formula falls below 1.2.
    f.SchemeCode[5] = QChar(1);
    // The third argument rises from 5 to 12, which makes the negative exponent much larger and
    // leaves almost nothing above 1.
    EXPECT_EQ(CalcGoafLeakage(f, 4, 12, 4, 0.5), 1.2);
    EXPECT_TRUE(take().contains("Принимается Кутв = 1,20"));
    // Without a goaf length there is no value.
    f.ID.Lvp = 0;
    // −1 stands for "no value". A real coefficient here is at least 1.2, so callers can tell the
    // two apart.
    EXPECT_EQ(CalcGoafLeakage(f, 4, 5, 4, 2), -1.0);
    EXPECT_EQ(take().last(),
              "Не задано \"Длина выработанного пространства, м\" (страница \"Из.отвод\")");
}

TEST_F(Air, Leakage2010) {
    TOzCoalface f = face(0, QChar(u'М'), 2);
    f.ID.RockHardness = 2;
    f.ID.Loz = 200;
    f.ID.Ldren = 250;
    f.ID.Lvp = 0; // not used by the 2010 rule
    // A thickness of 3 lifts the figure to about 1.238, so the formula itself is compared here.
    // With a thickness of 2 it would be about 1.159 and the floor would hide it.
    const double a = 0.48, ksx = 0.125 * 3 * (2.968 + 1.176);
    const double k = 1 + ksx * std::exp(0.15 * 2 / a - 0.25 * 5 * 2);
    EXPECT_NEAR(CalcGoafLeakage(f, 5, 5, 4, 3), std::max(k, 1.2), kTol);
    const QStringList l = take();
    EXPECT_EQ(l.at(3), "L1 = LП.В/Loz = 250,00/200,00 = 1,25");
    // 250/200 = 1.25 is written to the protocol first and only then limited to 1, so both lines
    // are expected.
    EXPECT_EQ(l.at(4), "Принимаем L1 = 1");
    // Now the formula gives only about 1.001 and the floor takes over, with its own page reference
    // in the line.
    EXPECT_EQ(CalcGoafLeakage(f, 5, 12, 4, 0.5), 1.2);
    EXPECT_TRUE(take().contains("Принимается Кутв = 1,20 [стр. 46]"));
}

// --- Load limit by the gas factor ------------------------------------------------

TOzGasFactorInput gasInput() {
    // A consistent base that tests alter one field at a time. Ar5 is five times Ar and has to be
    // changed with it.
    TOzGasFactorInput in;
    in.QozMax = 1000;
    in.quchCalc = 8;
    in.qozr = 5;
    in.Iuch = 6;
    in.Ipl = 3;
    in.Ioz = 4;
    in.Xo = 3;
    in.X = 15;
    in.ArTech = 1200;
    in.Ar5 = 6000;
    in.Ar = 1200;
    in.Koz = 1.2;
    in.Kutv = 1.4;
    in.K11 = 0.82;
    in.Km = 0.6;
    return in;
}

TEST_F(Air, GasFactorWithoutFaceReleaseIsFiveTimesTheLoad) {
    TOzCoalface f = face(1, QChar(u'В'));
    f.ID.Vmax = 4;
    f.Res.SozMin = 5;
    TOzGasFactorInput in = gasInput();
    // No release in the face means that gas sets no real limit. The function then returns 6000,
    // five times the load of 1200, without using the power formula, which would raise 0 to a
    // negative power.
    in.qozr = 0;
    double Qr = 0;
    EXPECT_EQ(CalcLoadByGasFactor(f, in, Qr), 6000.0);
    // Qr is an output and is filled although no formula for the load ran: 60·4·5·1.2 = 1440, from
    // Vmax, SozMin and Koz.
    EXPECT_EQ(Qr, 60 * 4 * 5 * 1.2);
    const QStringList l = take();
    ASSERT_EQ(l.size(), 2); // the air and qр lines, none for Agf
    EXPECT_EQ(l.at(1), "Расчетная относительная газообильность очистной выработки qр = qоч = 0,00 м3/т [Табл.6.1]");
}

TEST_F(Air, GasFactorScheme1K) {
    TOzCoalface f = face(0, QChar(u'К'));
    double Qr = 0;
    // The face sets neither Vmax nor SozMin, yet Qr is 1000: for 1К it is taken straight from
    // QozMax.
    TOzGasFactorInput in = gasInput();
    in.method = 2;
    const double agf = CalcLoadByGasFactor(f, in, Qr);
    EXPECT_EQ(Qr, 1000.0); // Qр.max stays Qоч.max with no line
    const QStringList l = take();
    EXPECT_EQ(l.at(0), "Расчетная относительная газообильность очистной выработки qр = qоч = 5,00 м3/т [Табл.6.1] (Руков.1989)");
    // No margin of the permissible concentration: the power of 0 gives 0, no limit.
    EXPECT_EQ(agf, 0.0);
    // The analog path: Iр = 0 for "1К", so Aгф = Aр.тех.
    OzData().OzConfig.GasBasis = 1;
    // GasBasis 1 turns to the analog face. The fixture resets the configuration after the test, so
    // the switch does not reach the next one.
    EXPECT_EQ(CalcLoadByGasFactor(f, in, Qr), 1200.0);
    EXPECT_TRUE(take().contains("Iр = 0,00 [Табл.6.4]"));
}

TEST_F(Air, GasFactorByFormula62AndGivenAir) {
    TOzCoalface f = face(1, QChar(u'В'));
    f.ID.Vmax = 4;
    f.ID.C = 1;
    f.ID.Co = 0.05;
    f.Res.SozMin = 5;
    struct Case {
        double given, qr;
        bool line;
    };
    // A given maximum only ever lowers Qр.
    for (const Case& c : {Case{0, 1440, false}, Case{2000, 1440, false}, Case{900, 900, true}}) {
        f.ID.QmaxGiven = c.given;
        double Qr = 0;
        TOzGasFactorInput in = gasInput();
        const double agf = CalcLoadByGasFactor(f, in, Qr);
        EXPECT_EQ(Qr, c.qr);
        // 0.95 is C − Co, that is 1 − 0.05. The tolerance below is wider than kTol because the
        // results run into the thousands.
        const double want = UtilsPower(5 * 1200 / 1440.0, -1.67) * UtilsPower(0.95 * c.qr / 194, 1.93) * 1200;
        EXPECT_NEAR(agf, want, 1e-6);
        const QStringList l = take();
        EXPECT_EQ(l.contains("Принимаем максимально возможное количество воздуха в очистном забое Qр = Qmax = 900,00 м3/мин "
                             "(задано в исходных данных)"),
                  c.line);
        EXPECT_EQ(l.last(), "Максимальная нагрузка по газовому фактору Agf = ((qр*Aр/1440)^-1,67)*((Qр*(C-Co)/194)^1,93)*Aр = ((5,00*1200/1440)^-1,67)*((" +
                                FloatToStrFixed(c.qr, 2) + "*(1,00-0,05)/194)^1,93)*1200,00 = " + FloatToStrFixed(want, 2) +
                                " т/сут [6.2]");
    }
}

TEST_F(Air, GasFactorShieldAndKgp) {
    TOzCoalface f = face(0, QChar(u'М'));
    f.ID.System = 3;
    f.ID.Cycles = 4;
    f.ID.C = 1;
    f.ID.Kdpl = 0.8; // (1 − 0.8)·15 = 3 ≤ Xo
    f.Alfa3 = 0.3;
    f.ShieldQ1 = 0.9;
    f.ShieldQ2 = 70;
    f.Huch = 10;
    f.VozAux = 40;
    TOzGasFactorInput in = gasInput();
    double Qr = 0;
    // v is (1 − 0.8)·15 − 3, which is not above 0, so the formula is left out. The load is split
    // into 1200/4 = 300 a cycle and multiplied back to 1200.
    EXPECT_EQ(CalcLoadByGasFactor(f, in, Qr), 1200.0); // Azc = Aр/ncsh, Aгф = Aр
    EXPECT_EQ(take(), (QStringList{"Количество угля, отбиваемое за цикл Azc = Ar/ncsh = 1200,00/4,00 = 300,00 [6.12]",
                                   "Максимальная нагрузка на забой по газовому фактору Agf = Azc*ncsh = 300,00*4,00 = 1200,00 [6.11]"}));
    // КГП squares the negative v and uses the formula.
    f.ID.System = 4;
    f.ID.Kdpl = 0.9; // v = 1.5 − 3 = −1.5
    // 2.25 is v squared, followed by Km, K11 and Alfa3; D is 0.3321. With √(10·40) = 20 a cycle
    // gives about 4780 t, and the four cycles about 19122.
    const double D = 2.25 * 0.6 * 0.82 * 0.3;
    const double azc = 1.26 * 70 * 0.9 * 1 * std::sqrt(400.0) / D;
    EXPECT_NEAR(CalcLoadByGasFactor(f, in, Qr), azc * 4, 1e-9);
    EXPECT_TRUE(take().at(0).startsWith("Уголь,отбиваемый за цикл Azc = (1,26*Kalfa*Ktd*(C-Co)*Sqrt(Hvu*Voz))/"));
    // No cycles: −1 with the line and the message naming the field.
    f.ID.Cycles = 0;
    // The protocol gets only the short line, while the message also names the field and its page.
    // A change to one text does not cover the other.
    EXPECT_EQ(CalcLoadByGasFactor(f, in, Qr), -1.0);
    EXPECT_EQ(take(), QStringList{"Ошибка в данных по щитам"});
    EXPECT_EQ(
        messages,
        QStringList{"Ошибка в данных по щитам: Не задано \"Число циклов взрывания в сутки\" "
                    "(страница \"ЩО, ПШО\")"});
    // A negative Hвu·Voz has no root: −1, never NaN.
    f.ID.Cycles = 4;
    f.Huch = -10;
    const double agf = CalcLoadByGasFactor(f, in, Qr);
    // The exact comparison also catches NaN, which is equal to nothing, −1 included.
    EXPECT_EQ(agf, -1.0);
}

TEST_F(Air, GasFactorOtherSystems) {
    // These systems have no gas formula at all: the technical load comes back unchanged and two
    // lines say so.
    for (int system : {5, 6, 7, 8}) {
        TOzCoalface f = face(0, QChar(u'М'));
        f.ID.System = uint8_t(system);
        double Qr = 0;
        EXPECT_EQ(CalcLoadByGasFactor(f, gasInput(), Qr), 1200.0);
        EXPECT_EQ(take(), (QStringList{"Нагрузка на забой по газовому фактору принимается равной заданной по техническим факторам",
                                       "Максимальная нагрузка на забой по горнотехническому фактору = 1200,00 т/сут"}));
    }
}

TEST_F(Air, GasFactorOfAnAnalogFace) {
    OzData().OzConfig.GasBasis = 1;
    TOzCoalface f = face(1, QChar(u'В'));
    f.ID.Vmax = 4;
    f.ID.C = 1;
    f.ID.Loz = 200;
    f.Res.SozMin = 5;
    f.AnalogLoz = 180;
    TOzGasFactorInput in = gasInput();
    double Qr = 0;
    // [6.16] with Iр = Iоч = 4, Qр = 1440.
    const double want = std::pow(4.0, -1.67) * std::pow(1440.0 / 194, 1.93) * std::pow(200.0 / 180, -0.67) * 1200;
    EXPECT_NEAR(CalcLoadByGasFactor(f, in, Qr), want, 1e-6);
    EXPECT_EQ(take().last(), "Нагрузка по газовому фактору Agf = " + FloatToStrFixed(want, 2) + " [6.16]");
    // No face length of the analog.
    f.AnalogLoz = 0;
    EXPECT_EQ(CalcLoadByGasFactor(f, in, Qr), -1.0);
    EXPECT_EQ(messages, QStringList{"Не задано \"Длина очистного забоя,м\" (страница \"Аналог\")"});
    // A permissible concentration at the fresh air's: no power of 0, no limit.
    f.AnalogLoz = 180;
    // C − Co is now 0. This path answers −1, whereas the 1К case without a margin returns 0, so
    // callers have to treat both as "no limit found".
    f.ID.Co = 1;
    EXPECT_EQ(CalcLoadByGasFactor(f, in, Qr), -1.0);
    // Face with no methane: Aр.тех, no line.
    take();
    // Co is still 1 here, so this also fixes the order of the checks: a face without release is
    // let through before the concentrations are looked at, and before any line is written.
    in.Ioz = 0;
    EXPECT_EQ(CalcLoadByGasFactor(f, in, Qr), 1200.0);
    EXPECT_TRUE(take().isEmpty());
}

// --- Air by factors ----------------------------------------------------------------

// Scheme 1М without leakage through the goaf (full backfill, Kут.в 1): the
// air by methane is the [7.21] figure, and only the check of local
// accumulations, whose formulas divide by Kут.в − 1, is left out with a line
// saying why. With leakage, or with the goaf degassed, the check runs.
TEST_F(Air, MethaneAir1MWithoutLeakage) {
    struct Case {
        const char* what;
        double kutv, kdvp;
        bool checked;
    };
    // The check runs when Kut.в is above 1 or when Kdvp is large enough. The second row shows that
    // 0.01 is not enough, the third that 0.5 is, even with a coefficient of 1.
    const Case cases[] = {
        {"Kут.в 1", 1.0, 0.0, false},
        {"Kут.в below 1", 0.9, 0.01, false},
        {"Kут.в 1 with the goaf degassed", 1.0, 0.5, true},
        {"Kут.в 1.2", 1.2, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        take();
        TOzCoalface f = loopFace();
        f.SchemeCode[0] = QChar(0);
        f.SchemeCode[1] = QChar(u'М');
        f.ID.Kdvp = c.kdvp;
        f.Res.Ioz = 5;
        // Starts from a value other than 0, so that the 0 expected below proves that Ko was
        // written and not just left alone.
        f.Res.Ko = 7;
        TOzMethaneAirInput in;
        in.Kn = 1.5;
        in.Kutv = c.kutv;
        in.Qr = 1000;
        in.Ivp = 2;
        // 100·5·1.5/0.95 = 789.47, where 0.95 is C − Co. The protocol shows it as 789,5.
        const double q = 100 * 5 * 1.5 / 0.95;
        EXPECT_NEAR(CalcQozByMethane(f, in), q, kTol);
        const QStringList l = take();
        // Stops this test before the at() calls below could read past the end of a shorter list.
        ASSERT_GE(l.size(), 3);
        EXPECT_TRUE(l.at(0).endsWith(" м3/с [7.21]"));
        EXPECT_EQ(l.at(1), "Необходимое количествo воздуха:");
        EXPECT_EQ(l.at(2), "- По выделению метана " + FloatToStrFixed(q, 1) + " м3/мин [7.21]");
        const QString skipped = "Проверка по местным скоплениям метана не производится: Кут.в = " +
                                FloatToStrFixed(c.kutv, 2) +
                                ", утечек воздуха через выработанное пространство нет";
        EXPECT_EQ(l.contains(skipped), !c.checked);
        EXPECT_EQ(l.last().startsWith("- По скоплениям метана "), c.checked)
            << l.last().toStdString();
        if (!c.checked) {
            EXPECT_EQ(l.size(), 4);
            EXPECT_EQ(f.Res.Ko, 0.0);
        }
        // The whole air by methane of the face takes the figure.
        take();
        // Runs on the same face after CalcQozByMethane, and stores the figure in Res instead of
        // returning it. QozAccum may be 0 when the check is skipped, but not the −1 of a missing
        // value.
        ASSERT_TRUE(CalcQozMethane(f, in));
        EXPECT_NEAR(f.Res.QozCH4, q, kTol);
        EXPECT_GE(f.Res.QozAccum, 0.0);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    }
}

TEST_F(Air, MethaneAir2002WithoutMethane) {
    TOzCoalface f = loopFace();
    f.SchemeCode[5] = QChar(2);
    // No release gives air of 0, not an error: both protocol lines are still written, even though
    // Iin is not 0.
    f.Res.Ioz = 0;
    TOzMethaneAirInput in;
    in.method = 4;
    in.Kutv = 1.5;
    in.Iin = 0.5;
    EXPECT_EQ(CalcQozByMethane(f, in), 0.0);
    const QStringList l = take();
    EXPECT_TRUE(l.contains("Расход воздуха: Qисх = 0,00 м3/мин [3.2] (Инстр.2002)"));
    EXPECT_TRUE(l.contains("- По выделению метана 0,0 м3/мин [3.2] (Руков.2002)"));
}

TEST_F(Air, MethaneAirOfShieldAtTheBound) {
    TOzCoalface f = loopFace();
    f.ID.System = 3;
    f.ID.Qleak = 20;
    f.ShieldQ1 = 0.9;
    f.ShieldQ2 = 70;
    f.Huch = 10;
    f.VozAux = 40;
    f.Res.Ioz = 5;
    TOzMethaneAirInput in;
    in.Kn = 1.5;
    in.Kutv = 1.4;
    in.Qr = 5000;
    in.kum = 1.1;
    // At a thickness of 3.5 this factor takes the place of Kn, so 1.1 and not 1.5 enters the
    // expected figure.
    in.mb = 3.5;
    ASSERT_TRUE(CalcQozMethane(f, in));
    // 550/(0.95·0.9) + 20 = 663.27: ShieldQ1 divides and Qleak is added at the end. QozShield is a
    // second figure, 20·70 + 20 = 1420.
    const double q = 100 * 5 * 1.1 / (0.95 * 0.9) + 20;
    EXPECT_NEAR(f.Res.QozCH4, q, kTol);
    EXPECT_NEAR(f.Res.QozShield, std::sqrt(400.0) * 70 + 20, kTol);
    EXPECT_TRUE(take().contains("  - По выделению метана " + FloatToStrFixed(q, 2) + " [7.26]"));
    // Just under 3.5 the same shield face falls back to [7.21], with Kn and without the leakage
    // term, and gives 789.47. The bound therefore belongs to the shield rule.
    in.mb = 3.49;
    ASSERT_TRUE(CalcQozMethane(f, in));
    EXPECT_NEAR(f.Res.QozCH4, 100 * 5 * 1.5 / 0.95, kTol);
    EXPECT_TRUE(take().at(0).endsWith(" м3/с [7.21]"));
}

TEST_F(Air, AccumulationsWithoutLeakageAreZero) {
    struct Case {
        char16_t p2;
        double kutv;
    };
    // Both formulas divide by Kut.в − 1. At 1 that is a division by 0, and below 1 the power 1.5
    // of a negative number would be NaN, so values on both sides are tried.
    for (const Case& c : {Case{u'М', 1.0}, Case{u'М', 0.8}, Case{u'В', 1.0}, Case{u'В', 0.5}}) {
        EXPECT_EQ(CalcKo(0, 0, QChar(c.p2), 10, c.kutv, 800, 0.5, 2, 0), 0.0);
        EXPECT_EQ(CalcQozAccum(0, 0, QChar(c.p2), 10, c.kutv, 0.5, 0.99, 2, 0), 0.0);
        const QStringList l = take();
        ASSERT_EQ(l.size(), 2);
        EXPECT_EQ(l.at(0), "  Коэф. местных скоплений Ko = 0");
        EXPECT_TRUE(l.at(1).contains(" = 0,00 м3/мин = 0,00 м3/с [5."));
    }
    // With leakage: [5.1] and [5.2].
    const double ko = 1434 * 2 * std::sqrt(10.0) / std::pow(0.4 * 800, 1.5);
    EXPECT_NEAR(CalcKo(0, 0, QChar(u'М'), 10, 1.4, 800, 0.5, 2, 0), ko, kTol);
    EXPECT_NEAR(CalcQozAccum(0, 0, QChar(u'В'), 10, 1.4, 0.5, 0.99, 2, 0), 113.2 * 2 * 0.5 / (0.4 * 0.99), kTol);
    take();
    EXPECT_TRUE(messages.isEmpty());
    // A second argument of 1 with М also gives 0, but with a message, unlike the silent 0 of a
    // face without leakage.
    EXPECT_EQ(CalcQozAccum(0, 1, QChar(u'М'), 10, 1.4, 0.5, 0.99, 2, 0), 0.0);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(Air, BlastPeopleDustVminQob) {
    // Method 5 leaves blasting out. The next two calls give about 22.67 for system 0 and 11 for
    // system 3, which has a formula of its own. Only two lines come from the three calls.
    EXPECT_EQ(CalcQozBlast(5, 0, false, 40, 10, 30), 0.0);
    EXPECT_NEAR(CalcQozBlast(0, 0, false, 40, 10, 30), 34 * 20 / 30.0, kTol);
    EXPECT_NEAR(CalcQozBlast(0, 3, false, 8, 27, 30), 27.5 / 30 * 3 * 4, 1e-9);
    EXPECT_EQ(take().size(), 2);
    // Without a ventilation time neither formula has a value.
    for (int system : {0, 3}) {
        // The time divides both formulas, so 0 yields −1, with the same text in the protocol and
        // in the messages.
        messages.clear();
        EXPECT_EQ(CalcQozBlast(0, system, false, 40, 10, 0), -1.0);
        EXPECT_EQ(take(), QStringList{"Не задано \"Время проветривания, мин\" (страница \"Технология\")"});
        EXPECT_EQ(messages, QStringList{"Не задано \"Время проветривания, мин\" (страница \"Технология\")"});
    }
    // The figure is 60 under both methods; only the reference at the end of the line differs, and
    // method 5 has none.
    EXPECT_EQ(CalcQozPeople(5, 10), 60.0);
    EXPECT_EQ(CalcQozPeople(0, 10), 60.0);
    EXPECT_EQ(take(), (QStringList{"- По числу людей,одновременно работающих в оч.выработке Qvoz = 6*nl = 6*10,00 = 60,00 м3/мин",
                                   "- По числу людей,одновременно работающих в оч.выработке Qvoz = 6*nl = 6*10,00 = 60,00 м3/мин [7.36]"}));
    // Air for dust is 0 under method 5 whatever the flag says, and under method 0 when the flag is
    // "0". Otherwise it is 60·1.2·2·5 = 720.
    EXPECT_EQ(CalcQozDust(5, "1", 1.2, 2, 5), 0.0);
    EXPECT_EQ(CalcQozDust(0, "0", 1.2, 2, 5), 0.0);
    EXPECT_NEAR(CalcQozDust(0, "1", 1.2, 2, 5), 720, kTol);
    // Method 5 takes the larger section, 6, and method 0 the smaller, 5, which gives 108 and 90.
    EXPECT_NEAR(CalcQozVmin(5, 1.2, 0.25, 6, 5), 60 * 6 * 0.25 * 1.2, kTol);
    EXPECT_NEAR(CalcQozVmin(0, 1.2, 0.25, 6, 5), 60 * 5 * 0.25 * 1.2, kTol);
    take();
    EXPECT_NEAR(CalcQob(0.05, 1, 1.5, 2), 100 * 2 * 1.5 / 0.95, kTol);
    // The permissible concentration equals that of the fresh air, so the divisor is 0. The
    // function returns 0 and reports it, so the message is the only sign that the figure is
    // missing.
    EXPECT_EQ(CalcQob(1, 1, 1.5, 2), 0.0);
    EXPECT_EQ(messages.last(), OzAllowedConcentrationText(1, 1));
}

TEST_F(Air, SectionKnAndInlet) {
    // The two calls differ in the third argument alone, 3 against 0, and that moves the
    // coefficient from 2.3 to 2.6.
    EXPECT_EQ(CalcKnSection(0, 9, 3, 10), 2.6);
    EXPECT_EQ(CalcKnSection(0, 9, 0, 10), 2.3);
    EXPECT_EQ(take(), (QStringList{"Коэффициент неравномерности газовыделения участка Кн = 2,60 [7.22]",
                                   "Коэффициент неравномерности газовыделения участка Кн = 2,30 [7.22]"}));
    // With isolated removal the inlet air is 800·(1.4 + 0.2) = 1280. With a second argument of 0
    // the 900 of the face passes through unchanged, and 900/60 gives the 15 m³/s of the line.
    EXPECT_NEAR(CalcQvx(4, 2, 0.2, 1.4, 800, 900), 800 * 1.6, kTol);
    EXPECT_EQ(CalcQvx(4, 0, 0.2, 1.4, 800, 900), 900.0);
    const QStringList l = take();
    EXPECT_EQ(l.at(0), "Коэффициент, учитывающий утечки воздуха через выработанное пространство Kп.ш = 0,20 [Табл.7.10 - Руков]");
    EXPECT_EQ(l.last(), "Qвх = Qоч = 900,00 м3/мин = 15,00 м3/с");
}

// --- The load loop -----------------------------------------------------------------

TEST_F(Air, InputChecks) {
    // Each case spoils a valid face through change and names the one message expected. The
    // thickness is kept apart because it is an argument of the calls, not a field of the face.
    struct Case {
        int method;
        std::function<void(TOzCoalface&)> change;
        double mb;
        QString message;
    };
    const Case cases[] = {
        {0, [](TOzCoalface& f) { f.ID.Loz = 0; }, 2,
         "Не задано \"Длина очистного забоя, м\" (страница \"Забой\")"},
        {0, [](TOzCoalface&) {}, 0,
         "Не задано \"Вынимаемая мощность 1 сл (с прослоями) (mв.пр), м\" (страница \"Свита\")"},
        {0, [](TOzCoalface& f) { f.ID.Kextr = 0; }, 2,
         "\"Коэффициент извлечения угля %\" (страница \"Забой\") = 0,00: коэффициент извлечения "
         "угля в забое должен быть от 0 до 100 %"},
        {0, [](TOzCoalface& f) { f.ID.Kextr = 100.5; }, 2,
         "\"Коэффициент извлечения угля %\" (страница \"Забой\") = 100,50: коэффициент извлечения "
         "угля в забое должен быть от 0 до 100 %"},
        {0, [](TOzCoalface& f) { f.ID.Gama = 0; }, 2,
         "Не задано \"Плотность угля, т/м3\" (страница \"Свита\")"},
        {5, [](TOzCoalface& f) { f.ID.SeamNo = 7; }, 2,
         "\"Номер пласта в свите\" (страница \"Забой\"): не найден пласт 7"},
        {0, [](TOzCoalface& f) { f.ID.Vconv = 0; }, 2,
         "Не задано \"Скорость транспортирования угля по очистному забою, м/с\" (страница "
         "\"Забой\")"},
        // All that is missing, in one message.
        {0,
         [](TOzCoalface& f) {
             f.ID.Loz = 0;
             f.ID.Gama = 0;
             f.ID.Vconv = 0;
         },
         2,
         "Не задано \"Длина очистного забоя, м\" (страница \"Забой\")\nНе задано \"Плотность угля, "
         "т/м3\" (страница \"Свита\")\nНе задано \"Скорость транспортирования угля по очистному "
         "забою, "
         "м/с\" (страница \"Забой\")"},
        {0, [](TOzCoalface& f) { f.ID.VconvGate = 0; }, 2,
         "Не задано \"Скорость транспорт. угля на участке (по штреку), м/с\" (страница \"Забой\")"},
        {5,
         [](TOzCoalface& f) {
             f.ID.Vptk = 0;
             f.SchemeCode[5] = QChar(2);
         },
         2,
         "Не задано \"Скорость транспортирования угля по перегружателю, м/с\" (страница "
         "\"Забой\")"},
    };
    for (const Case& c : cases) {
        messages.clear();
        TOzCoalface f = loopFace();
        // Method 5 looks up the seam and needs the section and speed of the working. Supplying
        // them for every case keeps other complaints out of the message under test.
        const int k = AddOzPlast(f.Suite);
        f.Suite.Plast[size_t(k)].ID.Number = 1;
        f.ID.SeamNo = 1;
        f.ID.Sdev = 10;
        f.ID.Vdev = 10;
        // Has to come after the set-up above, which would otherwise overwrite a spoiled field such
        // as SeamNo 7.
        c.change(f);
        EXPECT_FALSE(CheckFaceInput(f, c.method, c.mb)) << c.message.toStdString();
        EXPECT_EQ(messages, QStringList{c.message});
        messages.clear();
        // The whole calculation has to stop at the same check and report it once, with nothing
        // added by later steps.
        EXPECT_FALSE(CalcFaceAndSection(f, c.method, false, 3, 15, 1000, 0, 1.2, c.mb));
        EXPECT_EQ(messages, QStringList{c.message});
    }
    // A face appended with every field zero stops at its first missing value.
    TOzDataSet data;
    data.InsertOzFace(-1);
    messages.clear();
    EXPECT_FALSE(CalcFaceAndSection(data.OzCoalfaces[0], 0, false, 0, 0, 0, 0, 0, 0));
    ASSERT_EQ(messages.size(), 1);
    // Only the start is compared, because a face of zeros lacks more than these two values and the
    // message goes on to list the rest.
    EXPECT_TRUE(messages[0].startsWith("Не задано \"Длина очистного забоя, м\" (страница "
                                       "\"Забой\")\nНе задано \"Вынимаемая мощность 1 сл"))
        << messages[0].toStdString();
}

TEST_F(Air, LoadBelowTheGasLimitRunsOnePass) {
    OzData().OzConfig.LoadLimitMode = 2;
    TOzCoalface f = loopFace();
    // Arguments after the flag: 3 and 15 correspond to Xo and X of the gas input, 1000 is the
    // load, and the last one is the thickness.
    ASSERT_TRUE(CalcFaceAndSection(f, 0, false, 3, 15, 1000, 0, 1.2, 2));
    EXPECT_EQ(count("Расчет проводится для нагрузки Aр = "), 1);
    EXPECT_GT(f.Res.ArGas, 1000.0);
    EXPECT_EQ(f.Res.Ar, 1000.0);
    // The air of the face is the largest of the six factors. Without isolated removal the inlet
    // air equals it.
    const double qoz = std::max({f.Res.QozCH4, f.Res.QozAccum, f.Res.QozBlast, f.Res.QozPeople, f.Res.QozDust,
                                 f.Res.QozVmin});
    EXPECT_EQ(f.Res.Qoz, qoz);
    EXPECT_EQ(f.Res.Qvx, qoz);
    // Load over length, thickness, density and extraction: 1000/509.6 is about 1.96 m a day. Kextr
    // is given in percent, hence 0.98.
    EXPECT_NEAR(f.Res.Voz, 1000 / (200 * 2 * 1.3 * 0.98), kTol);
    EXPECT_EQ(f.UnminedThickness, 0.0);
    EXPECT_TRUE(OzData().OzProtocol.contains("Принимается наибольшее значение. Qоч = " + FloatToStrFixed(qoz, 2)));
}

TEST_F(Air, LoadLimitModes) {
    struct Case {
        int mode;
        bool gasLine, airLine, lowered;
    };
    // Mode 0 applies neither limit and keeps 3000, mode 1 applies only the one by air, and mode 2
    // both. A line in the protocol says which limit is ignored, so gasLine and airLine are true
    // where the limit is off.
    for (const Case& c : {Case{0, true, true, false}, Case{1, true, false, true}, Case{2, false, false, true}}) {
        OzData().OzProtocol.clear();
        OzData().OzConfig.LoadLimitMode = uint8_t(c.mode);
        TOzCoalface f = loopFace();
        ASSERT_TRUE(CalcFaceAndSection(f, 0, false, 3, 15, 3000, 0, 1.2, 2)) << c.mode;
        const QString& p = OzData().OzProtocol;
        EXPECT_EQ(p.contains("Ограничение нагрузки на забой по газовому фактору [6.2] и [6.16] в расчете не учитываются."),
                  c.gasLine)
            << c.mode;
        EXPECT_EQ(p.contains("Не учитывается ограничение нагрузки на забой по максимальному расходу воздуха через забой"),
                  c.airLine)
            << c.mode;
        EXPECT_EQ(f.Res.Ar < 3000, c.lowered) << c.mode;
        if (c.mode == 1) {
            // One block per pass, each load 3 % below the last, until the air fits.
            const int passes = count("Расчет проводится для нагрузки Aр = ");
            EXPECT_GT(passes, 1);
            // The first pass uses the full 3000, the second 2910, the third 2822.7. The last pass
            // fits and lowers nothing, hence one "Уменьшаем" line fewer than passes.
            EXPECT_NEAR(f.Res.Ar, 3000 * std::pow(0.97, passes - 1), 1e-6);
            EXPECT_EQ(count("Необходимое кол-во воздуха больше максимального. Уменьшаем нагрузку на забой!"), passes - 1);
            EXPECT_LE(f.Res.Qoz, f.Res.QozMax);
        }
    }
}

TEST_F(Air, HundredPassesStop) {
    OzData().OzConfig.LoadLimitMode = 1;
    TOzCoalface f = loopFace();
    // Air for people does not depend on the load, so lowering it never helps: 6000 stays above the
    // maximum of 1440. Only the cap of 100 passes ends the loop.
    f.ID.People = 1000; // 6000 m³/min, always above the maximum
    EXPECT_FALSE(CalcFaceAndSection(f, 0, false, 3, 15, 1000, 0, 1.2, 2));
    EXPECT_EQ(count("Расчет проводится для нагрузки Aр = "), 100);
    EXPECT_EQ(messages, QStringList{"Произошла внутренняя ошибка при вычислении кол-ва воздуха (P_Woz). Возможно это "
                                    "произошло из-за того, что Коэф.дегазации выраб.простр. = 0"});
}

// A shield face of the loop with its cycles of blasting a day.
TOzCoalface shieldFace(double cycles) {
    // cycles is left to the caller, because 0 is itself a case: it makes the gas limit impossible
    // to calculate.
    TOzCoalface f = loopFace();
    f.ID.System = 3;
    f.ID.Cycles = cycles;
    f.ID.ChuteSpacing = 10;
    f.Alfa3 = 0.3;
    f.ShieldQ1 = 0.9;
    f.ShieldQ2 = 70;
    f.Huch = 10;
    f.VozAux = 40;
    return f;
}

TEST_F(Air, ShieldAtTheBoundIsNotLowered) {
    OzData().OzConfig.LoadLimitMode = 1;
    TOzCoalface f = shieldFace(3);
    f.ID.People = 1000;
    // The same 1000 people drive an ordinary longwall through all 100 passes. A shield face at a
    // thickness of 3.5 is accepted after one, with the load kept and a marked line in the
    // protocol.
    ASSERT_TRUE(CalcFaceAndSection(f, 0, false, 3, 15, 1000, 0, 1.2, 3.5));
    EXPECT_EQ(count("Расчет проводится для нагрузки Aр = "), 1);
    EXPECT_EQ(f.Res.Ar, 1000.0);
    EXPECT_EQ(count(" **  Полученное значение Qоч "), 1);
}

// Aгф of a КГП face made exactly 1200.5: Azc = 1.26·Kalfa·Ktd·(C − Co)·√(Hвu·Voz)/D
// with D = v²·Km·K11·alfa3 = 1 (X 0: Km 1; no preparation time: K11 1).
TOzCoalface kgpFace(double agf) {
    TOzCoalface f = loopFace();
    f.ID.System = 4;
    f.ID.Cycles = 1;
    f.ID.ChuteSpacing = 10;
    f.ID.Sobn = 1;
    f.ID.Tost = 0;
    f.ID.Tpr = 0;
    f.ID.C = 1;
    f.ID.Co = 0;
    f.Alfa3 = 1;
    f.ShieldQ1 = 1;
    // Cancels the 1.26 of the formula, and with one cycle the limit equals Azc. The result is agf
    // only if the caller passes 1 and 0 as the two arguments after the flag, which makes v = −1
    // and its square 1.
    f.ShieldQ2 = agf / 1.26;
    f.Huch = 1;
    f.VozAux = 1;
    return f;
}

TEST_F(Air, GasLimitRoundsHalfToEven) {
    OzData().OzConfig.LoadLimitMode = 2;
    TOzCoalface f = kgpFace(1200.5);
    ASSERT_TRUE(CalcFaceAndSection(f, 0, false, 1, 0, 1500, 0, 1.2, 2));
    EXPECT_EQ(f.Res.ArGas, 1200.5);
    // 1200.5 rounds to the even 1200, and the next load is one less, 1199. Rounding the half up
    // would give 1200. The second pass lies under the limit, so there are two in all.
    EXPECT_EQ(f.Res.Ar, 1199.0);
    EXPECT_EQ(count("Расчет проводится для нагрузки Aр = "), 2);
    EXPECT_TRUE(OzData().OzProtocol.contains("Расчет проводится для нагрузки Aр = 1199 т/сут"));
}

TEST_F(Air, GasLimitBelowOneAndAHalfStops) {
    OzData().OzConfig.LoadLimitMode = 2;
    // 1.25 would round to 1, and one less leaves a load of 0, so the calculation has to stop with
    // a message instead of running another pass.
    TOzCoalface f = kgpFace(1.25);
    EXPECT_FALSE(CalcFaceAndSection(f, 0, false, 1, 0, 1500, 0, 1.2, 2));
    EXPECT_EQ(messages, QStringList{"Нагрузка на забой по газовому фактору меньше 1,5 т/сут: расчет невозможен"});
}

// A formula of the face that has no value for the data stops the face with
// a message naming the input it lacks; no "no value" −1 stands as the load
// limit or the air by methane of a face calculated.
TEST_F(Air, AFormulaWithoutValueStopsTheFaceByName) {
    struct Case {
        const char* what;
        int method;
        std::function<void(TOzCoalface&)> change;
        QString message;
    };
    const Case cases[] = {
        {"a shield face without blasting cycles", 0, [](TOzCoalface& f) { f = shieldFace(0); },
         "Система разработки Щ: не задано \"Число циклов взрывания в сутки\" (страница \"ЩО, "
         "ПШО\")"},
        {"the second face of a series with no concentration for it", 0,
         [](TOzCoalface& f) {
             // The second face of a series is judged by C2 and not by C. With C2 at 0 against Co
             // 0.05 there is no margin to divide by.
             f.ID.SeriesCount = 2;
             f.ID.SeriesNo = 2;
             f.ID.C2 = 0;
             f.SeriesI[1] = 1000;
         },
         OzAllowedConcentrationText(0, 0.05)},
        {"isolated removal by the 2002 guide without the goaf's length", 4,
         [](TOzCoalface& f) {
             f.SchemeCode = {QChar(1), QChar(u'К'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(2)};
             f.ID.Lvp = 0;
             // Section and speed are given so that the missing goaf length is the only thing left
             // to report. Two cases below leave them out in turn.
             f.ID.Sdev = 10;
             f.ID.Vdev = 10;
         },
         "Не задано \"Длина выработанного пространства, м\" (страница \"Из.отвод\")"},
        // The wall release of the fresh-air working, which the guide adds to
        // the face's with the removal, grows with the working's speed and
        // section: neither is taken as 0.
        {"isolated removal by the 2002 guide without the fresh-air working's speed and section", 4,
         [](TOzCoalface& f) {
             f.SchemeCode = {QChar(1), QChar(u'К'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(3)};
             f.ID.Sdev = 0;
             f.ID.Vdev = 0;
         },
         "Не задано \"Площадь поперечного сечения подготовительной выработки в свету, м2\" "
         "(страница \"Забой\")\nНе задано \"Скорость проведения подготовительной выработки, "
         "м/сут\" (страница \"Забой\")"},
        {"isolated removal by the 2002 guide without the fresh-air working's speed", 4,
         [](TOzCoalface& f) {
             f.SchemeCode = {QChar(1), QChar(u'К'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(3)};
             f.ID.Sdev = 10;
             f.ID.Vdev = 0;
         },
         "Не задано \"Скорость проведения подготовительной выработки, м/сут\" (страница "
         "\"Забой\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        TOzCoalface f = loopFace();
        c.change(f);
        EXPECT_FALSE(CalcFaceAndSection(f, c.method, false, 3, 15, 1000, 0, 1.2, 2));
        // Exactly one message is allowed: the failing formula is named once and no general error
        // follows it.
        EXPECT_EQ(messages, QStringList{c.message});
    }
}

TEST_F(Air, MissingVentilationTimeStops) {
    TOzCoalface f = loopFace();
    f.ID.tVent = 0;
    EXPECT_FALSE(CalcFaceAndSection(f, 0, false, 3, 15, 1000, 0, 1.2, 2));
    EXPECT_EQ(messages, QStringList{"Не задано \"Время проветривания, мин\" (страница \"Технология\")"});
    // The face stops before the largest factor is chosen, so no air figure is left that could be
    // taken for a finished result.
    EXPECT_EQ(f.Res.Qoz, 0.0);
    EXPECT_EQ(f.Res.Qvx, 0.0);
}

TEST_F(Air, Method5Omissions) {
    TOzCoalface f = loopFace();
    const int k = AddOzPlast(f.Suite);
    f.Suite.Plast[size_t(k)].ID.Number = 1;
    f.ID.SeamNo = 1;
    f.ID.Sdev = 10;
    f.ID.Vdev = 10;
    // With this flag and Vopt, method 0 would call for air against dust. They are set so that the
    // 0 expected below comes from the method and not from missing input.
    f.ID.DustFlag = "1";
    f.ID.Vopt = 2;
    f.ID.Iob = 1;
    f.ID.tVent = 0; // no blasting factor under method 5, so not needed
    ASSERT_TRUE(CalcFaceAndSection(f, 5, false, 3, 15, 1000, 0, 1.2, 2));
    EXPECT_EQ(f.Res.QozBlast, 0.0);
    EXPECT_EQ(f.Res.QozDust, 0.0);
    // 108, from SozMax of 6, while QozMax below is 1440 from SozMin of 5: one run uses both
    // sections.
    EXPECT_NEAR(f.Res.QozVmin, 60 * 6 * 0.25 * 1.2, kTol);
    EXPECT_GT(f.Res.Qob, 0.0);
    EXPECT_NEAR(f.Res.QozMax, 60 * 4 * 5 * 1.2, kTol);
    EXPECT_FALSE(OzData().OzProtocol.contains("Коэффициент дренирования угольного массива"));
}

} // namespace
