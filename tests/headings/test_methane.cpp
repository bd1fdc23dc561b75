// Methane of a heading: Xr, the release into the heading and its face space,
// and the gas checks beside them.
#include "PvTestSupport.h"
#include "VentPvCalcBaseUtils.h"
#include "VentPvCalcMetan.h"
#include "VentPvCalcUtils.h"
#include "VentPvCalcXr.h"

#include <cmath>

namespace {

// Runs the methane, carbon dioxide and gas-check calculations on hand-worked inputs and compares
// three outputs: the numbers handed back, the protocol text and the messages to the user. A test
// fills the input structs, calls a calculation and reads the results from reference arguments or
// from TPvRD. Protocol and messages pile up within a test, so tests that call repeatedly clear
// them before counting lines or comparing whole lists. The tests of CalcPvMethane start from
// combineHeading and change a few fields, so a change to that baseline shifts the expected numbers
// in many of them.
class PvMethane : public PvCalcTest {
protected:
    // A number as the protocol prints it.
    static QString N(const char* text) { return sep(QString::fromLatin1(text)); }
};

// --- Xr ------------------------------------------------------------------------

TEST_P(PvMethane, XrGivenDirectly) {
    TPvIDAnalog a;
    a.X_X0 = 3.5;
    // The starting values are markers. Both strings must lose their "old" text, while ipovf must
    // still be -1 at the end, which shows that the direct value of X-Xo bypasses the release
    // formula.
    double ipovf = -1, kt = 0, tpr = 0, xr = 0;
    QString formula = QStringLiteral("old"), value = QStringLiteral("old");
    EXPECT_EQ(XrByActualRelease(3, a, ipovf, formula, value, kt, tpr, xr, 0, 0), 0);
    EXPECT_DOUBLE_EQ(xr, 3.5);
    EXPECT_EQ(formula, QStringLiteral("(X-Xo)"));
    EXPECT_EQ(value, QStringLiteral("(") + N("3.500") + QStringLiteral(")"));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("Расчет производится по фактическому метановыделению"),
                                    QStringLiteral("Xr задано в исходных данных; Xr = (X-Xo) = (") +
                                        N("3.500") + QStringLiteral(") = ") + N("3.50") +
                                        QStringLiteral(" м3/т")}));
    EXPECT_EQ(ipovf, -1); // nothing else computed
}

TEST_P(PvMethane, XrByNaturalContent) {
    // One row per branch. With Kd the content is reduced first: 20·(1-0.3) - 2 = 12. With Kd = 0
    // the factor also disappears from the printed formula: 20 - 2 = 18. X below Xo still returns
    // code 0 with -1.5, so refusing a negative Xr is left to the caller. X = 0 is the failing row.
    struct Case {
        double x, x0, kd;
        int code;
        double xr;
        QString formula, value;
    };
    const Case cases[] = {
        {20, 2, 0.3, 0, 12.0, QStringLiteral("(X*(1-Kd)-Xo)"),
         QStringLiteral("(") + N("20.00") + QStringLiteral("*(1-") + N("0.30") + QStringLiteral(")-") +
             N("2.00") + QStringLiteral(")")},
        {20, 2, 0, 0, 18.0, QStringLiteral("(X-Xo)"),
         QStringLiteral("(") + N("20.00") + QStringLiteral("-") + N("2.00") + QStringLiteral(")")},
        {2, 3.5, 0, 0, -1.5, QStringLiteral("(X-Xo)"),
         QStringLiteral("(") + N("2.00") + QStringLiteral("-") + N("3.50") + QStringLiteral(")")},
        {0, 2, 0, -1, 99, QString(), QString()},
    };
    for (const Case& c : cases) {
        // The failing row expects an empty protocol, so lines from the rows before it have to go.
        ClearPvProtocol();
        // 99 is a marker that the failing row expects back: on code -1 xr stays untouched, whereas
        // both texts are emptied.
        double xr = 99;
        QString value = QStringLiteral("x"), formula = QStringLiteral("x");
        EXPECT_EQ(XrByNaturalContent(xr, value, formula, c.x, c.x0, c.kd), c.code);
        EXPECT_DOUBLE_EQ(xr, c.xr);
        EXPECT_EQ(formula, c.formula);
        EXPECT_EQ(value, c.value);
        if (c.code == 0)
            EXPECT_EQ(lines().last(), QStringLiteral("Xr = ") + c.formula + QStringLiteral(" = ") +
                                          c.value + QStringLiteral(" = ") +
                                          FloatToStrFixed(c.xr, 2) + QStringLiteral(" м3/т"));
        else
            EXPECT_TRUE(lines().isEmpty());
    }
}

TEST_P(PvMethane, XrByAnalogRelease) {
    // Basin 2, L = 0: Tпр = 0, Kт = 11·(1 − 0.91) = 0.99, formula [3.69].
    TPvIDAnalog a;
    a.Qa = 300;
    a.Ca = 0.6;
    a.Ca0 = 0.1; // Iпов.ф = 0.01·300·0.5 = 1.5
    a.Vpa = 4;
    a.Mpa = 1.5;
    a.K0 = 1.2;
    double ipovf = 0, kt = 0, tpr = 0, xr = 0;
    QString formula, value;
    ASSERT_EQ(XrByActualRelease(2, a, ipovf, formula, value, kt, tpr, xr, 0, 0), 0);
    EXPECT_DOUBLE_EQ(ipovf, 1.5);
    EXPECT_NEAR(kt, 0.99, 1e-12);
    // 1.2·480·1.5 / (1.5·4.001·0.99) = 864 / 5.941485 = 145.418 → 145.42
    EXPECT_DOUBLE_EQ(xr, 145.42);
    // On the analog path the value text holds the finished Xr, not the difference of two contents
    // as on the natural path. It is the text that stands for (X-Xo) in later formulas.
    EXPECT_EQ(value, QStringLiteral("(") + N("145.42") + QStringLiteral(")"));
    EXPECT_TRUE(hasLine(QStringLiteral("Xr = (X-Xo) = K0*480*Iпов.ф/(mп*vп.ф*Kт) = ") + N("1.20") +
                        QStringLiteral("*480*") + N("1.50") + QStringLiteral("/(") + N("1.50") +
                        QStringLiteral("*") + N("4.00") + QStringLiteral("*") + N("0.99") +
                        QStringLiteral(") = ") + N("145.42") + QStringLiteral(" м3/т [3.69]")));

    // The caps: basin 3 with Tпр = 400 days (Kт 20) takes 13.4; basin 1 stays below 11.
    struct Cap {
        int basin;
        double kt;
    };
    // The length here is 400.4·50 = 20020 m, so at 1 m a day the age is 20020/1.001 = 20000 days.
    // Basin 1 needs that much: its curve only approaches 11, and at 400 days it would still be
    // about 11·0.91·e^-8.8 = 0.0015 short, far outside the 1e-9 tolerance.
    for (Cap c : {Cap{3, 13.4}, Cap{1, 11.0}}) {
        a.Vpa = 1;
        ASSERT_EQ(XrByActualRelease(c.basin, a, ipovf, formula, value, kt, tpr, xr, 0, 400.4 * 50),
                  0);
        EXPECT_NEAR(kt, c.kt, 1e-9) << c.basin;
    }
    // The loop has already written Kt lines, one of them for basin 3. Clearing makes sure the line
    // found below comes from the 400-day call, where 400.4/1.001 = 400 and √400 = 20 is cut to
    // 13.4.
    ClearPvProtocol();
    a.Vpa = 1;
    ASSERT_EQ(XrByActualRelease(3, a, ipovf, formula, value, kt, tpr, xr, 0, 400.4), 0);
    EXPECT_TRUE(hasLine(QStringLiteral("Kt=") + N("13.400")));
}

TEST_P(PvMethane, ComputeXrAnswersMissingAnalogValues) {
    TPvID id;
    // Prm = 1 sends ComputeXr to the analog's actual release; 0 sends it to the natural content.
    id.Prm = 1;
    id.A2 = 0.25;
    TPvIDAnalog a;
    a.Qa = 300;
    a.Ca = 0.6;
    a.Ca0 = 0.9; // above Ca: taken as Ca, so the release is 0
    a.La = 200;
    TPvRD rd;
    double kt = 0, tpr = 0;
    EXPECT_TRUE(ComputeXr(5, id, a, rd, kt, tpr));
    // The whole list is compared, so the order of the three messages matters, and lowering Ca0 to
    // Ca must happen without a message of its own.
    EXPECT_EQ(messages(),
              (QStringList{QStringLiteral("Не задана скорость подвигания аналога. Принимаем IDA.Vpa = 10"),
                           QStringLiteral("Не задана  мощность пласта аналога. Принимаем IDA.Mpa = 2.0"),
                           QStringLiteral("Не задан коэф. увеличения газоносности аналога. Принимаем IDA.K0 = 1")}));
    // The defaults are written back into the caller's analog struct, so whatever uses it
    // afterwards sees 10, 2.0 and 1 instead of zeros.
    EXPECT_EQ(a.Vpa, 10);
    EXPECT_EQ(a.Mpa, 2.0);
    EXPECT_EQ(a.K0, 1);
    EXPECT_EQ(a.Ca0, 0.6);
    // With Ca0 equal to Ca the concentration difference is 0, so Xr is exactly 0. That counts as a
    // valid result: the call above returns true.
    EXPECT_EQ(rd.Xr, 0.0);
    // The age uses the default advance just filled in, 200/10.001, which shows that the missing
    // speed is replaced before Tпр is worked out.
    EXPECT_DOUBLE_EQ(tpr, RoundSig(5, 3, 200 / 10.001));
    EXPECT_TRUE(hasLine(QStringLiteral("       a2=") + N("0.2500")));
    EXPECT_TRUE(hasLine(QStringLiteral("       beta=") + N("1.000")));
}

TEST_P(PvMethane, ComputeXrRefusesAnalogWithoutLength) {
    TPvID id;
    id.Prm = 1;
    TPvIDAnalog a;
    a.Qa = 300;
    a.Ca = 0.6;
    a.Vpa = 5;
    a.Mpa = 2;
    a.K0 = 1;
    a.La = 0; // basin 3 on: Kт = 0 and [3.70] would divide by it
    TPvRD rd;
    double kt = 0, tpr = 0;
    // The other analog values are filled in, so no default message can appear and the list holds
    // the refusal alone. Unlike a missing speed or thickness, a missing length has no default and
    // ends the call with false.
    EXPECT_FALSE(ComputeXr(3, id, a, rd, kt, tpr));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Не задана длина выработки аналога")});
    EXPECT_TRUE(std::isfinite(rd.Xr));
    // Natural content without X fails as well, and says why.
    m_messages->Clear();
    id.Prm = 0;
    EXPECT_FALSE(ComputeXr(3, id, a, rd, kt, tpr));
    EXPECT_EQ(messages().size(), 1);
}

// --- Methane release -----------------------------------------------------------

// A coal heading by combine of basin 3: Mp 2 (β 1), Vg 30 (α3 0.40778), natural
// Xr 10, Sug 10, Lc 0.8, Gama 1.3, J 2, a2 0.2, b2 0.3, Lpu 20.
void combineHeading(TPvID& id) {
    // Resetting the whole struct first drops anything a caller had set before, so fields not named
    // below hold their defaults. Tests must therefore make their own changes after this call, not
    // before it.
    id = TPvID();
    id.Name = QStringLiteral("Штрек");
    id.Prm = 0;
    // X0 keeps its default and no degassing is set, so Xr comes out as the full 10 used in the
    // sums of the tests below.
    id.X = 10;
    id.Spv = 0;
    id.Mpv = 0;
    id.Ppv = 1;
    id.Lp = 200;
    id.Lpt = 0;
    id.Vp = 5;
    id.Mp = 2;
    id.S = 12;
    id.Vg = 30;
    id.Sug = 10;
    id.Lc = 0.8;
    id.Gama = 1.3;
    id.J = 2;
    id.A2 = 0.2;
    id.B2 = 0.3;
    // The face space is the last 20 m. Its age is 20/5.001, about 4 days, which gives the round Kт
    // = 2 in the expected values.
    id.Lpu = 20;
}

TEST_P(PvMethane, RockHeadingHasNoMethane) {
    TPvFace face;
    face.Input.Number = 4;
    TPvID id;
    combineHeading(id);
    // Mpv = 1 marks a heading without coal. The other fields still describe a gassy coal seam, so
    // the zeros below can only come from this switch.
    id.Mpv = 1;
    TPvIDAnalog a;
    TPvKwer k;
    TPvRD rd;
    // The sevens show that the early exit writes zeros itself and does not leave results from an
    // earlier pass in place.
    rd.Ip = rd.Izp = rd.Ipovf = 7;
    EXPECT_TRUE(CalcPvMethane(face, id, a, k, rd, 3));
    EXPECT_EQ(rd.Ip, 0.0);
    EXPECT_EQ(rd.Izp, 0.0);
    EXPECT_EQ(rd.Ipovf, 0.0);
    // Comparing the full list proves that the calculation stops after the heading's title and
    // lengths, with no formula lines following.
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("*** * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *"),
                           QStringLiteral("Выработка 4 Штрек"),
                           QStringLiteral("Длина выработки = 200"),
                           QStringLiteral("Длина тупика = 0")}));
}

TEST_P(PvMethane, SingleCombineHeading) {
    TPvFace face;
    face.Input.Number = 1;
    TPvID id;
    combineHeading(id);
    TPvIDAnalog a;
    TPvKwer k;
    TPvRD rd;
    ASSERT_TRUE(CalcPvMethane(face, id, a, k, rd, 3));
    // Tпр = 200/5.001 → 40 days, Kт = √40 = 6.3246;
    // Iпов = 4e-4·2·1·5·0.40778·10²·6.3246 = 1.0316 → 1.03.
    EXPECT_DOUBLE_EQ(rd.Ipov, 1.03);
    // Tу = 10·0.8·1.3/2.001 = 5.197, Kту = 0.2·5.197^0.3 = 0.3279 → 0.33,
    // Ioup = 10·2·0.33 = 6.6.
    EXPECT_DOUBLE_EQ(rd.Ioup, 6.6);
    // The total adds the already rounded parts, 1.03 + 6.60, so it agrees with the sum printed in
    // the protocol.
    EXPECT_DOUBLE_EQ(rd.Ip, 7.63);
    EXPECT_DOUBLE_EQ(rd.Iptupik, 7.63);
    // Face space of 20 m: Tпр = 4, Kт = 2, Izpov = 0.3262 → 0.33.
    EXPECT_DOUBLE_EQ(rd.Izpov, 0.33);
    // The broken coal is released at the face, so the full 6.6 enters here too; only the surface
    // part shrinks from 1.03 to 0.33.
    EXPECT_DOUBLE_EQ(rd.Izp, 6.93);
    // The factors are rounded for printing only. Multiplying the printed 0.41 and 6.32 would give
    // 1.036, that is 1.04, while the unrounded α3 and Kт give 1.03. Ktu in the next check behaves
    // differently: it is rounded to 0.33 before use, since 0.3279 would give 6.56 instead of 6.60.
    EXPECT_TRUE(hasLine(QStringLiteral("Iпов = 4*0.0001*mп*Beta*vп*Alfa3*((X-Xo)^n1)*Kт = 4*0.0001*") +
                        N("2.00") + "*" + N("1.00") + "*" + N("5.00") + "*" + N("0.41") + "*((" +
                        N("10.00") + "-" + N("0.00") + ")^" + N("2.00") + ")*" + N("6.32") + " = " +
                        N("1.03") + QStringLiteral(" м3/мин [3.50]")));
    EXPECT_TRUE(hasLine(QStringLiteral("Ioup = (X-Xo)*J*Ktu = (") + N("10.00") + "-" + N("0.00") +
                        ")*" + N("2.00") + "*" + N("0.33") + " = " + N("6.60") +
                        QStringLiteral(" м3/мин [3.53]")));
    EXPECT_TRUE(hasLine(QStringLiteral("Iп = Iпов+Iо.у.п = ") + N("1.03") + "+" + N("6.60") + " = " +
                        N("7.63") + QStringLiteral(" м3/мин [3.49]")));
    EXPECT_TRUE(hasLine(QStringLiteral("Iз.п = Iпов.з+Iо.у.п = ") + N("0.33") + "+" + N("6.60") +
                        " = " + N("6.93") + QStringLiteral("[3.49]")));
    EXPECT_TRUE(hasLine(QStringLiteral("    Tу=  ") + N("5.197") + QStringLiteral("  Kту=  ") +
                        N("0.330")));
    EXPECT_TRUE(hasLine(QStringLiteral("*** Метановыделение в призабойное пространство (20м) ***")));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(PvMethane, PairedHeading) {
    // "СП": the dead end of 80 m, from the fan to the mouth 200 − 80 m.
    TPvFace face;
    TPvID id;
    combineHeading(id);
    // Ppv = 2 makes the heading one of a pair. Its length then splits at Lpt into the dead end and
    // the stretch from the fan to the mouth, and each part gets its own age and Kт.
    id.Ppv = 2;
    id.Lpt = 80;
    TPvIDAnalog a;
    TPvKwer k;
    TPvRD rd;
    ASSERT_TRUE(CalcPvMethane(face, id, a, k, rd, 3));
    // Dead end: Tпр = 80/5.001 → 16, Kт = 4: 0.16311·4 = 0.6524 → 0.65.
    EXPECT_DOUBLE_EQ(rd.Ipovtupik, 0.65);
    EXPECT_DOUBLE_EQ(rd.Ioup, 6.6);
    EXPECT_DOUBLE_EQ(rd.Iptupik, 7.25);
    // Fan to mouth: Tпр 40, Tпр1 = 80/5.001 = 15.997, Kт = 6.3246 − 3.9996 = 2.3250:
    // 0.16311·2.3250 = 0.37924 → 0.38.
    EXPECT_DOUBLE_EQ(rd.Ipovu_v, 0.38);
    // Both workings: 2·(7.25 + 0.38) = 15.26.
    EXPECT_DOUBLE_EQ(rd.Ip, 15.26);
    // The face value is the same as for the single heading. It depends on the 20 m at the face and
    // on the broken coal, so neither the shorter dead end nor the doubling for two workings
    // touches it.
    EXPECT_DOUBLE_EQ(rd.Izp, 6.93);
    EXPECT_TRUE(hasLine(QStringLiteral("Всего от устья до забоя Iptupik = Ipovt+Ioup = ") + N("0.65") +
                        "+" + N("6.60") + " = " + N("7.25") + QStringLiteral(" м3/мин [3.49]")));
    EXPECT_TRUE(hasLine(QStringLiteral("    Всего в спаренные выработки   2*(Ip:=Iptupik+Ipovu_v) = ") +
                        N("15.26")));
}

TEST_P(PvMethane, DrillAndBlast) {
    TPvFace face;
    TPvID id;
    combineHeading(id);
    // Spv = 4 replaces the combine's broken-coal formula, driven by output J, with the blasting
    // one, driven by the advance per round Lvz.
    id.Spv = 4;
    id.Lvz = 2;
    TPvIDAnalog a;
    TPvKwer k;
    TPvRD rd;
    ASSERT_TRUE(CalcPvMethane(face, id, a, k, rd, 3));
    // Ioup [3.56] = 0.009·10·10·1.3·2 = 2.34; Izpmax [3.57] = 0.05·10·2·10·1.3 = 13.0.
    EXPECT_DOUBLE_EQ(rd.Ioup, 2.34);
    // The surface release does not depend on the way of driving, so 1.03 from the combine heading
    // returns here: 1.03 + 2.34.
    EXPECT_DOUBLE_EQ(rd.Ip, 3.37);
    EXPECT_DOUBLE_EQ(rd.Izpmax, 13.0);
    // For blasting the peak after the shot stands as the face release, instead of Izpov + Ioup,
    // which would be only 0.33 + 2.34 = 2.67.
    EXPECT_DOUBLE_EQ(rd.Izp, 13.0);
    EXPECT_TRUE(hasLine(QStringLiteral("Iз.п.max = 0.05*Sуг*Lвз*(X-Xo)*Gama = 0.05*") + N("10.00") +
                        "*" + N("2.00") + "*(" + N("10.00") + "-" + N("0.00") + ")*" + N("1.30") +
                        " = " + N("13.00") + QStringLiteral(" м3/мин [3.57]")));
    // After a stoppage of more than 10 days nothing is released at the face.
    id.Tost = 11;
    // rd still holds 13.0 from the first call, so the zeros below must be written by this pass.
    ASSERT_TRUE(CalcPvMethane(face, id, a, k, rd, 3));
    EXPECT_EQ(rd.Izpmax, 0.0);
    EXPECT_EQ(rd.Izp, 0.0);
}

TEST_P(PvMethane, StoppageInBasinOne) {
    TPvFace face;
    TPvID id;
    combineHeading(id);
    // A stoppage moves the ageing window instead of just lengthening it: the curve at 30 days is
    // subtracted from the curve at 70. The release therefore drops; without the stoppage Kт would
    // be about 6.85 rather than 3.03.
    id.Tost = 30;
    TPvIDAnalog a;
    TPvKwer k;
    TPvRD rd;
    ASSERT_TRUE(CalcPvMethane(face, id, a, k, rd, 1));
    // Tпр = 40 + 30 = 70; Kт = 11(1 − 0.91e^−1.54) − 11(1 − 0.91e^−0.66) = 8.854 − 5.826 = 3.028;
    // n1 = 1, α3 = 5.2: 4e-4·2·1·5·5.2·10·3.0277 = 0.6298 → 0.63. Broken coal 0 after the stoppage.
    EXPECT_DOUBLE_EQ(rd.Ipov, 0.63);
    EXPECT_EQ(rd.Ioup, 0.0);
    EXPECT_TRUE(hasLine(QStringLiteral("Iпов = 4*0.0001*mп*Beta*vп*Alfa3*((X-Xo)^n1)*Kт = 4*0.0001*") +
                        N("2.00") + "*" + N("1.00") + "*" + N("5.00") + "*" + N("5.20") + "*((" +
                        N("10.00") + "-" + N("0.00") + ")^" + N("1.00") + ")*" + N("3.03") + " = " +
                        N("0.63") + QStringLiteral(" м3/мин [3.50]")));
}

TEST_P(PvMethane, CrosscutCountsSeamsNearerThanItsLength) {
    struct Case {
        std::vector<double> distances;
        double lp;
        int lastSeam; // the last "Iv" line of the heading step
    };
    // In the first row the seam at 30 m lies within the 50 m heading and the one at 60 m does not,
    // so the lines end at Iv1. The second row has all seven seams within 100 m. The third has
    // none, leaving just Iv0 for the heading's own surfaces.
    const Case cases[] = {
        {{30, 60}, 50, 1},
        {{10, 20, 30, 40, 50, 60, 70}, 100, 7},
        {{}, 50, 0},
    };
    for (const Case& c : cases) {
        ClearPvProtocol();
        TPvFace face;
        TPvID id;
        combineHeading(id);
        id.Mpv = 6;
        id.Lp = c.lp;
        // 5 m is shorter than the nearest seam distance in the table, 10 m. With the baseline's 20
        // m the face step would reach that seam as well, and its line would be printed twice.
        id.Lpu = 5;
        TPvIDAnalog a;
        TPvKwer k;
        // A crosscut needs a dip other than 0; the table of failures below covers the refusal.
        k.Upp = 30;
        for (size_t i = 0; i < c.distances.size(); ++i)
            k.Kwer[i] = {c.distances[i], 1.0};
        TPvRD rd;
        ASSERT_TRUE(CalcPvMethane(face, id, a, k, rd, 3));
        // The loop runs to 8, one past the longest seam list here, so a surplus line after the
        // last counted seam would be noticed too.
        for (int s = 0; s <= 8; ++s) {
            const QString iv = QStringLiteral("    Iv") + QString::number(s) + QStringLiteral(" = ");
            // Heading step and face step (5 m: own surfaces only) both print Iv0.
            EXPECT_EQ(countLinesStarting(iv), s == 0 ? 2 : (s <= c.lastSeam ? 1 : 0)) << s;
        }
        EXPECT_TRUE(std::isfinite(rd.Ip));
        EXPECT_GT(rd.Ipov, 0.0);
    }
}

// A crossed seam's distance and thickness are used as typed, at every pass
// over the heading: the first pass does not leave them rounded for the next.
TEST_P(PvMethane, CrossedSeamsAreUsedAsTypedAtEveryPass) {
    TPvFace face;
    TPvID id;
    combineHeading(id);
    id.Mpv = 6;
    id.Lp = 100;
    id.Lpu = 5;
    TPvIDAnalog a;
    TPvKwer k;
    k.Upp = 30;
    // The digits are chosen so that rounding to one decimal, or to two for the thickness, would
    // change them and show up in the exact comparisons below.
    k.Kwer[0] = {30.25, 1.255};
    k.Kwer[1] = {40.05, 0.875};
    TPvRD rd;
    ASSERT_TRUE(CalcPvMethane(face, id, a, k, rd, 3));
    const double first = rd.Ip;
    EXPECT_DOUBLE_EQ(k.Kwer[0][0], 30.25);
    EXPECT_DOUBLE_EQ(k.Kwer[0][1], 1.255);
    EXPECT_DOUBLE_EQ(k.Kwer[1][0], 40.05);
    EXPECT_DOUBLE_EQ(k.Kwer[1][1], 0.875);
    // The protocol prints them with every digit they have.
    EXPECT_EQ(countLinesStarting(QStringLiteral("    k(1)=") + N("30.25") +
                                 QStringLiteral("       mk(1)=") + N("1.255") +
                                 QStringLiteral(" ")),
              1)
        << lines().join('\n').toStdString();
    // A fresh result struct goes with the same id and k, so equal totals come from unchanged
    // inputs and not from values left by the first pass.
    TPvRD again;
    ASSERT_TRUE(CalcPvMethane(face, id, a, k, again, 3));
    EXPECT_DOUBLE_EQ(again.Ip, first);
}

TEST_P(PvMethane, ZeroXrWritesNoSurfaceLine) {
    TPvFace face;
    TPvID id;
    combineHeading(id);
    // X0 equal to X is the boundary: Xr = 0 passes and yields no surface release, while X0 = 12 in
    // the table of failures gives -2 and is refused.
    id.X0 = 10; // Xr = 0
    TPvIDAnalog a;
    TPvKwer k;
    TPvRD rd;
    ASSERT_TRUE(CalcPvMethane(face, id, a, k, rd, 3));
    EXPECT_EQ(rd.Ipov, 0.0);
    for (const QString& l : lines())
        EXPECT_FALSE(l.endsWith(QStringLiteral("[3.50]"))) << l.toStdString();
}

TEST_P(PvMethane, FailuresAndTheirDefaults) {
    // Each case spoils the good baseline in one way. check receives id as well as rd because
    // defaults are written back into the input; it may be empty when the message and the false
    // result are all there is to verify.
    struct Case {
        const char* what;
        std::function<void(TPvID&, TPvKwer&)> setUp;
        QString message;
        std::function<void(const TPvID&, const TPvRD&)> check;
    };
    // A default does not turn a failure into a success. With Vp = 0 the input becomes 10 and with
    // J = 0 it becomes 5, yet CalcPvMethane still returns false, so callers cannot read a
    // filled-in value as approval.
    const Case cases[] = {
        {"no advance speed",
         [](TPvID& id, TPvKwer&) { id.Vp = 0; },
         QStringLiteral("Не задана скорость подвигания. Принимаем ID.Vp = 10"),
         [](const TPvID& id, const TPvRD&) { EXPECT_EQ(id.Vp, 10); }},
        {"no machine output",
         [](TPvID& id, TPvKwer&) { id.J = 0; },
         QStringLiteral("Не задана производительность комбайна"),
         [](const TPvID& id, const TPvRD&) { EXPECT_EQ(id.J, 5.0); }},
        {"negative Xr",
         [](TPvID& id, TPvKwer&) { id.X0 = 12; },
         QStringLiteral("Неверно задана газоносность: метаноносность меньше остаточной (поле "
                        "\"Метаноносность (Х или Хг), м3/т\" на странице \"Геология\", поле "
                        "\"Коэф.дегазации\" на странице \"Техн.\", поле \"Без расчета  (X-X0)\" "
                        "на странице \"Аналог\")."),
         nullptr},
        {"crosscut with a dip of 0",
         [](TPvID& id, TPvKwer& k) {
             id.Mpv = 6;
             k.Upp = 0;
         },
         QStringLiteral("Неверно задан угол падения пластов квершлага"),
         [](const TPvID&, const TPvRD& rd) { EXPECT_TRUE(std::isfinite(rd.Ip)); }},
        {"pillar height of 0",
         [](TPvID& id, TPvKwer&) {
             id.Mpv = 7;
             // Spv = 3 together with Mpv = 7 brings in the pillar height, Hcel less the working's
             // height. Here it is negative, 3 - 3.46, and Ioup has to end as 0.
             id.Spv = 3;
             id.Hcel = 3; // √12 = 3.46 > 3
         },
         QStringLiteral("Неверно задана высота целика: поле \"Высота подэтажа\" на странице "
                        "\"Дополн.\" не больше высоты выработки"),
         [](const TPvID&, const TPvRD& rd) {
             EXPECT_EQ(rd.Ioup, 0.0);
             EXPECT_TRUE(std::isfinite(rd.Ip));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages->Clear();
        TPvFace face;
        TPvID id;
        combineHeading(id);
        TPvIDAnalog a;
        TPvKwer k;
        // This has to follow combineHeading, which would otherwise wipe the spoiled field.
        c.setUp(id, k);
        TPvRD rd;
        EXPECT_FALSE(CalcPvMethane(face, id, a, k, rd, 3));
        // The list only has to contain the message, so a case may post others besides it.
        EXPECT_TRUE(messages().contains(c.message)) << messages().join('|').toStdString();
        // Calling an empty std::function throws, and the negative Xr case passes nullptr.
        if (c.check)
            c.check(id, rd);
    }
}

TEST_P(PvMethane, PillarDegassingTakesTheVolatileYield) {
    TPvID id;
    id.S = 9;
    id.Mp = 4; // √9 < 4: h = Hcel − S/Mp = 20 − 2.25
    id.Hcel = 20;
    id.TdegCel = 10;
    id.Vg = 30;
    double k1 = 0, k2 = 0;
    ASSERT_TRUE(PillarDegassingKdc(5, id, 10, k1));
    id.Vp = 7; // the advance speed plays no part
    ASSERT_TRUE(PillarDegassingKdc(5, id, 10, k2));
    // Exact equality is intended: the two calls differ in Vp alone, so any influence of the
    // advance speed would show.
    EXPECT_EQ(k1, k2);
    // By hand: β 0.88, α3 0.40778; A = 1 + 0.78·17.75/(0.88·0.40778·10) = 4.8582,
    // B = 22.602; 10/B ≤ 1: Kдц = 1 − √(0.44244)/3 = 0.77828 → 0.778.
    EXPECT_NEAR(k1, 0.778, 1e-12);
    // k1 still holds 0.778 here, so the 0.0 expected next shows that a refusal also overwrites the
    // output.
    EXPECT_FALSE(PillarDegassingKdc(5, id, 0, k1)); // Xr 0
    EXPECT_EQ(k1, 0.0);
}

// --- Gas checks ----------------------------------------------------------------

TEST_P(PvMethane, ResidualContentX0) {
    struct Case {
        int basin;
        double v, b;
    };
    // Basin 1 is interpolated: at 8.5 the value lies 0.5/4 of the way down a 1.2 drop from 5.3,
    // giving 5.15, and below a yield of 2 it stays at 12.1. Basin 5 jumps instead, from 3.5 at 8
    // to 3 at 8.01. A yield of 0 gives 0 in basins 1, 3 and 5, while basin numbers 0 and 10 give a
    // flat 2.5, even for a yield of 0.
    const Case cases[] = {
        {1, 5, 8.7},   {1, 8, 5.3},   {1, 8.5, 5.3 - 0.5 * 1.2 / 4},
        {1, 2, 12.1},  {1, 1, 12.1},  {1, 0, 0},    {1, 60, 1.7}, {9, 50, 1.7},
        {3, 10, 7},    {3, 12, 7},    {4, 15, 6.5}, {8, 55, 2},   {3, 0, 0},
        {5, 30, 2.5},  {5, 8, 3.5},   {5, 8.01, 3}, {5, 0, 0},
        {6, 15, 5.5},  {7, 20, 1.3},  {0, 15, 2.5}, {10, 0, 2.5},
    };
    // Zero moisture and ash leave the table value unscaled. The extra check after the loop uses 6
    // and 14, together 20 percent, hence the factor 0.8.
    for (const Case& c : cases)
        EXPECT_NEAR(ResidualGasContentX0(c.basin, c.v, 0, 0), c.b, 1e-9) << c.basin << " " << c.v;
    // The moisture and ash factor.
    EXPECT_NEAR(ResidualGasContentX0(1, 5, 6, 14), 8.7 * 0.8, 1e-9);
}

TEST_P(PvMethane, CarbonDioxide) {
    TPvID id;
    id.Vp = 5;
    id.Lp = 300;
    id.Mp = 2;
    id.Sug = 9; // √9 ≥ 2: m′ = Mp
    struct Case {
        const char* what;
        TPvIDCO co;
        double lp;
        bool ok;
        QString message;
    };
    // Two complete inputs, one for natural oxidation and one for a measured release, serve as
    // bases; each broken variant is a copy with one value removed. noF1 is built separately: it
    // has U25 already but no F1, and must still be refused.
    TPvIDCO natural;
    natural.F1 = 4;
    natural.O2 = 9;
    natural.Tp = 20;
    TPvIDCO noO2 = natural;
    noO2.O2 = 0;
    TPvIDCO noF1;
    noF1.U25 = 0.001;
    TPvIDCO actual;
    actual.Qco = 500;
    actual.Lco = 200;
    actual.Cco = 0.3;
    actual.Ccop = 0.05;
    TPvIDCO noLco = actual;
    noLco.Lco = 0;
    TPvIDCO noCcop = actual;
    noCcop.Ccop = 0;
    const Case cases[] = {
        {"nothing to compute", TPvIDCO(), 300, true, QString()},
        {"natural", natural, 300, true, QString()},
        {"no degree of oxidation", noO2, 300, false,
         QStringLiteral("Не задана степень метаморфизма для выработки7")},
        {"no F1", noF1, 300, false, QStringLiteral("Не задана константа F1 для выработки7")},
        {"actual", actual, 300, true, QString()},
        {"no analog length", noLco, 300, false, QStringLiteral("Не задана длина выработки для СО2 7")},
        {"no surface CO2", noCcop, 300, false,
         QStringLiteral("Не задана концентрация CO2 на поверхности7")},
        {"heading length 0", natural, 0, false, QStringLiteral("Не задана длина выработки 7")},
        {"negative heading length", actual, -20, false, QStringLiteral("Не задана длина выработки 7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages->Clear();
        // ComputeCO2 takes the struct by reference and stores the U25 it works out, so each case
        // runs on a copy.
        TPvIDCO co = c.co;
        TPvID h = id;
        h.Lp = c.lp;
        TPvRD rd;
        EXPECT_EQ(ComputeCO2(7, 3, h, co, rd), c.ok);
        EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // This holds for the refused cases as well: a zero heading or analog length must not leave
        // an infinity or NaN in the result.
        EXPECT_TRUE(std::isfinite(rd.ICO2));
    }
    // O2 = 9 takes the second U25 formula: (0.079·16 + 4.8 + 21.6)/1e5 = 0.00027664 → 0.0003.
    TPvIDCO co = natural;
    TPvRD rd;
    ASSERT_TRUE(ComputeCO2(1, 3, id, co, rd));
    EXPECT_DOUBLE_EQ(co.U25, 0.0003);
    // Starting again from natural removes the U25 stored by the previous call, so the value
    // checked below is worked out from the new degree of oxidation.
    co = natural;
    co.O2 = 8.9; // (0.053·16 + 4 + 6.3)/1e5 = 0.000111 → 0.0001
    ASSERT_TRUE(ComputeCO2(1, 3, id, co, rd));
    EXPECT_DOUBLE_EQ(co.U25, 0.0001);
    // By actual release: Iф = 0.01·500·0.25 = 1.25; basin 3: 0.25·1.25·(1.5 + 3) = 1.40625 → 1.41.
    co = actual;
    ASSERT_TRUE(ComputeCO2(1, 3, id, co, rd));
    EXPECT_DOUBLE_EQ(rd.ICO2, 1.41);
}

TEST_P(PvMethane, SensorSetting) {
    // The coefficient does not follow dtr steadily: 0.6 and 1.0 both give 30.12, and only 0.8
    // among these values gives 16.98.
    struct Case {
        double dtr, k, u;
    };
    // Qzp 2 m³/s: 120/16.98 = 7.067 → 7.07; 120/30.12 = 3.984 → 3.98.
    for (Case c : {Case{0.8, 16.98, 7.07}, Case{0.6, 30.12, 3.98}, Case{1.0, 30.12, 3.98}}) {
        // The last two cases expect the same Куст line, so without clearing the third could pass
        // on the line of the second.
        ClearPvProtocol();
        EXPECT_DOUBLE_EQ(DsvSetting(2.0, c.dtr), c.u);
        EXPECT_TRUE(hasLine(QStringLiteral("    Куст = ") + FloatToStrFixed(c.k, 2)));
    }
}

TEST_P(PvMethane, GassingUpTime) {
    TPvID id;
    id.Lpt = 1000;
    // The dead end of 1000 m exceeds 125 days of advance, so the gassing length is the smaller
    // figure, 250 m.
    id.Vp = 2; // capped at 125·2 = 250 m
    id.S = 10;
    id.Ppv = 1;
    TPvRD rd;
    rd.Izp = 1;
    rd.Ip = 2;
    rd.Qzpr = 5;
    GassingUpTime(id, rd);
    EXPECT_TRUE(hasLine(QStringLiteral("    Длина загазования lг= 250")));
    EXPECT_EQ(countLinesStarting(QStringLiteral("    Продолжительность")), 2);
    // No gassing length: the level-2 line and no division by it.
    ClearPvProtocol();
    id.Lpt = 0;
    // Messages were not cleared before this call, so the exact list below also shows that the
    // complete input above posted none.
    GassingUpTime(id, rd);
    EXPECT_TRUE(hasLine(QStringLiteral("Не определена длина загазования тупика")));
    EXPECT_EQ(countLinesStarting(QStringLiteral("    Концентрация")), 0);
    // ... and a message naming the field that lacks its value, which stops
    // the heading: no advance, or no dead end.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Не определена длина загазования тупика: не "
                                                     "задано поле \"Длина тупика (от сбойки), "
                                                     "м\"")});
    m_messages->Clear();
    // The dead end is given again so that only the advance is missing. The cap then becomes 125·0
    // = 0 m, and the message has to name the speed field instead of the length.
    id.Lpt = 100;
    id.Vp = 0;
    GassingUpTime(id, rd);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Не определена длина загазования тупика: не "
                                                     "задано поле \"Скорость подвигания, "
                                                     "м/сутки\"")});
    m_messages->Clear();
    // No face air.
    ClearPvProtocol();
    id.Vp = 2;
    rd.Qzpr = 0;
    GassingUpTime(id, rd);
    // Being the last line, it shows that nothing further is calculated once the face air is found
    // to be 0.
    EXPECT_EQ(lines().last(), QStringLiteral("Не определено количество воздуха в забое"));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Не определено количество воздуха в забое")));
}

// Bodies written with TEST_P run only for an instantiated suite, so without this line none of the
// checks above would execute.
PV_INSTANTIATE(PvMethane);

} // namespace
