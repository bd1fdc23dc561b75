// Air for a heading: the face factors, the heading air, diesel locomotives,
// the fan supply into the duct, its depression and paired headings.
#include "AStringGrid.h"
#include "PvTestSupport.h"
#include "VentPvCalcBaseUtils.h"
#include "VentPvCalcQ.h"

#include <cmath>

namespace {

// The message about a fresh air as rich in methane as the air may be.
const QString kBadConcentrationText = QStringLiteral(
    "Неверно задана концентрация метана: концентрация в свежей струе (поле \"Концентрация в "
    "свежей струе,%\" и поле \"у ВМП\" на странице \"Дополн.\") должна быть меньше "
    "допустимой (поле \"Допустимая концентрация метана,%\" на странице \"Дополн.\")");

// Fixture for the heading air tests. Its fields are the arguments of CalcPvAir: rd carries inputs
// such as Izp, Ip and Dtr into the call and the computed air out of it. The fields outlive a call,
// so a second run() in one test starts from what the first one left, unless the test calls reset()
// or sets the fields again.
class PvAir : public PvCalcTest {
protected:
    // The protocol checks compare whole lines, so each printed value must go through here to match
    // the comma run. Constants inside the printed formulas, such as 1.78 or 0.59, keep their point
    // with both separators and stay outside N.
    static QString N(const char* text) { return sep(QString::fromLatin1(text)); }

    // A single coal heading by combine, 300 m, 12 m², one standard duct of
    // 0.5 m and 200 m; methane Izp 1.0 and Ip 2.0 m³/min.
    void SetUp() override {
        // This override replaces the base set-up, so it has to be called by hand: without it there
        // would be no protocol level, no separator and no message collector, and messages() would
        // dereference a null pointer.
        PvCalcTest::SetUp();
        reset();
    }
    // Puts back the inputs and results only. The grid, the protocol lines and the collected
    // messages stay, so a loop that checks lines or messages has to clear them itself.
    void reset() {
        face = TPvFace();
        id = TPvID();
        co = TPvIDCO();
        rd = TPvRD();
        leak = 0;
        id.Vmin = 0.25;
        id.S = 12;
        id.C = 1.0;
        id.Spv = 0;
        id.Mpv = 0;
        id.Ppv = 1;
        id.Nl = 10;
        id.Lp = 300;
        id.Kp = 1;
        id.Tiptr1_1 = 1;
        face.Input.Ltr = 200;
        rd.Izp = 1.0;
        rd.Ip = 2.0;
        rd.Dtr = 0.5;
        rd.Kol_trub = 1;
    }
    // rd is passed whole and its Qu_met once more as an argument of its own, so both name the same
    // field. c0x is the methane concentration at the fan; 0 means that none is given.
    bool run(int basin = 3, double c0x = 0.0) {
        return CalcPvAir(basin, face, id, leak, grid, rd.Qu_met, c0x, co, rd);
    }
    // id as a drill-and-blast heading: B 2 kg, Prv 0.8, T 30 min, Izpmax 2.0.
    void blasting() {
        // Only changes fields of id and rd, so it must come after reset(), which would wipe them.
        // Spv 4 selects the blasting formulas in place of the combine ones.
        id.Spv = 4;
        id.B = 2;
        id.Prv = 0.8;
        id.T = 30;
        id.A2 = 0.3;
        rd.Izpmax = 2.0;
    }

    TPvFace face;
    TPvID id;
    TPvIDCO co;
    TPvRD rd;
    int leak = 0;
    TAStringGrid grid{15, 2, 0, 2};
};

// Follows one heading through the whole chain: the largest face factor gives Qzp, methane gives
// the heading air, the duct gives leakage and resistance, and these give the fan supply and the
// depression.
TEST_P(PvAir, SingleHeadingThroughToTheDuctDepression) {
    ASSERT_TRUE(run());
    // Face: Vmin·S = 3.0; methane 1.0·100/60 = 1.667; people 6·10/60 = 1.0.
    EXPECT_DOUBLE_EQ(rd.Qzp1, 3.0);
    EXPECT_DOUBLE_EQ(rd.Qzp2, 1.667);
    EXPECT_DOUBLE_EQ(rd.Qzp4, 1.0);
    EXPECT_EQ(rd.Qzp5, 0.0);
    // The face air is the largest of the factors, not their sum: 3.0 out of 3.0, 1.667, 1.0 and 0.
    EXPECT_DOUBLE_EQ(rd.Qzp, 3.0);
    // Heading by methane: 2.0·100/60 = 3.33 ≥ Qzp.
    EXPECT_DOUBLE_EQ(rd.Qu_met, 3.33);
    EXPECT_DOUBLE_EQ(rd.Qpt, 3.33);
    // Duct of 200 m at 3.0 m³/s: 1 + 1.78e-6·0.25·200²·3 = 1.0534; the dead end
    // of a single heading has no length, so it leaks nothing.
    EXPECT_DOUBLE_EQ(rd.Kuttr, 1.0534);
    EXPECT_DOUBLE_EQ(rd.Kuttrt, 1.0);
    // 0.1770 per metre over 200 m gives 35.4; with no bends and no second duct section the other
    // terms of the formula are zero.
    EXPECT_DOUBLE_EQ(rd.Rtr1, 35.4);
    // Supply 3.0·1.0534 = 3.1602; the dead end needs 3.33: 3.33 + 0.1602 = 3.49.
    EXPECT_DOUBLE_EQ(rd.Qvk, 3.49);
    // Uses the leakage coefficient 1.0534, not the 1.05 that the protocol prints. With 1.05 the
    // result would be about 407 and not the printed 406.
    const double hv = 3.49 * 3.49 * 35.4 * std::pow(0.59 / 1.0534 + 0.41, 2); // 405.77
    EXPECT_NEAR(rd.Hvk, hv, 1e-9);
    EXPECT_EQ(rd.Qvr, rd.Qvk);
    EXPECT_EQ(rd.Hvr, rd.Hvk);
    EXPECT_DOUBLE_EQ(rd.Qp, 3.33);
    // A single heading leaves the paired results alone.
    EXPECT_EQ(rd.Qupar, 0.0);
    EXPECT_EQ(rd.Qupark, 0.0);
    EXPECT_EQ(rd.Qvs_min, 0.0);
    EXPECT_EQ(rd.Ksb, 0.0);

    EXPECT_TRUE(hasLine(QStringLiteral("Qzp1 = ") + N("3.000") + QStringLiteral(" м3/с = ") + N("180.00") +
                        QStringLiteral(" м3/мин [7.12]")));
    // The air per minute comes from the already rounded 1.667: times 60 it is 100.02, where the
    // unrounded value would give 100.00.
    EXPECT_TRUE(hasLine(QStringLiteral("Qzp2 = ") + N("1.667") + QStringLiteral(" м3/с = ") + N("100.02") +
                        QStringLiteral(" м3/мин [7.4]")));
    EXPECT_TRUE(hasLine(QStringLiteral("Коэффициент утечек воздуха: Kут.тр = 1+1.78*(10^-6)*(Dt^2)*(Lt^2)*Qz = 1+1.78*(10^-6)*(") +
                        N("0.50") + "^2)*(" + N("200.00") + "^2)*" + N("3.00") + " = " + N("1.0534") +
                        QStringLiteral(" [7.93]")));
    EXPECT_TRUE(hasLine(QStringLiteral("Сопротивление трубопровода: Rтр = Rud1*(Ltr1+20.0*Dtr*n1+10.0*Dtr*n2)+Rud2*Ltr2 = ") +
                        N("0.1770") + "*(" + N("200.00") + "+20.0*" + N("0.50") + "*" + N("0.00") +
                        "+10.0*" + N("0.50") + "*" + N("0.00") + ")+" + N("0.00") + "*" + N("0.00") +
                        " = " + N("35.400") + QStringLiteral(" [7.97]")));
    // Here the air per minute comes from the unrounded supply: 3.1602 · 60 = 189.61, while the
    // printed 3.16 would give 189.60.
    EXPECT_TRUE(hasLine(QStringLiteral("Подача вентилятора на трубопровод: Qв = Qз.п*Kут.тр = ") + N("3.00") +
                        "*" + N("1.05") + " = " + N("3.16") + QStringLiteral(" м3/с = ") + N("189.61") +
                        QStringLiteral(" м3/мин [7.101]")));
    EXPECT_TRUE(hasLine(QStringLiteral("Депрессия трубопровода Hv = (Qв^2)*Rтр.г*(0.59/Kут.тр+0.41)^2 = (") +
                        N("3.49") + "^2)*" + N("35.40") + "*(0.59/" + N("1.05") + "+0.41)^2 = 406" +
                        QStringLiteral(" даПа [7.104]")));
    EXPECT_TRUE(hasLine(QStringLiteral("    Расход воздуха в выработке(тупике) по метану: Qп = (Iп*Kн*100)/((C-C0)*60) = (") +
                        N("2.00") + "*" + N("1.00") + "*100)/((" + N("1.00") + "-" + N("0.00") + ")*60) = " +
                        N("3.33") + QStringLiteral(" м3/с = ") + N("199.80") + QStringLiteral(" м3/мин [7.6]")));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(PvAir, DrillAndBlast) {
    blasting();
    ASSERT_TRUE(run());
    // [7.5] with ktd 0.8 (S 12 > 10): 1200·0.3·2/(2·0.8·60) = 7.5.
    EXPECT_DOUBLE_EQ(rd.Qzp2, 7.5);
    EXPECT_TRUE(hasLine(QStringLiteral("    Коэффициент турбулентной диффузии                ktd=    ") + N("0.8")));
    EXPECT_TRUE(hasLine(QStringLiteral("Vвв = 100*Bуг+40*Bпор = 100*") + N("2.00") + "+40*" + N("0.00") +
                        " = " + N("200.00") + QStringLiteral(" л [7.8]")));
    // [7.7]: lpk 300, Sср 12, Kуттр 1.0534 of the duct at Qzp1; 1.5396 → 1.54.
    const double qzp3 =
        RoundSig(5, 3, 2.25 / (60.0 * 30) * std::cbrt(144.0 * 200 * 300 * 300 * 0.8 / (1.0534 * 1.0534)));
    EXPECT_DOUBLE_EQ(rd.Qzp3, qzp3);
    // The value above is built with the same formula and rounding as the expectation; this line
    // ties it to a figure worked out by hand, so that a slip in the test's formula shows too.
    EXPECT_NEAR(qzp3, 1.54, 0.0005);
    EXPECT_TRUE(hasLine(QStringLiteral("По газам,образующимся при БВР    [7.7]: Qzp3 = ") +
                        FloatToStrFixed(qzp3, 3) + QStringLiteral(" м3/с = ") +
                        FloatToStrFixed(qzp3 * 60, 2) + QStringLiteral(" м3/мин")));
    EXPECT_TRUE(hasLine(QStringLiteral("По выделению метана ( БВР )      [7.5]: Qzp2 = ") + N("7.500") +
                        QStringLiteral(" м3/с = ") + N("450.00") + QStringLiteral(" м3/мин")));
    // Methane from blasting now exceeds the 3.0 of the minimum speed and decides the face air.
    EXPECT_DOUBLE_EQ(rd.Qzp, 7.5);

    // ktd 1.0 at exactly 10 m².
    ClearPvProtocol();
    id.S = 10;
    ASSERT_TRUE(run());
    EXPECT_TRUE(hasLine(QStringLiteral("    Коэффициент турбулентной диффузии                ktd=    ") + N("1.0")));
    id.S = 10.01;
    // Needed because hasLine searches all lines collected so far: the first run of this test has
    // already printed ktd 0.8, and that line would satisfy the check below.
    ClearPvProtocol();
    ASSERT_TRUE(run());
    EXPECT_TRUE(hasLine(QStringLiteral("    Коэффициент турбулентной диффузии                ktd=    ") + N("0.8")));
}

TEST_P(PvAir, BlastingLengthIsCappedAt500) {
    blasting();
    // Returns the blasting gas factor for a kind of heading and its two lengths. The check inside
    // is an EXPECT because an ASSERT returns without a value and does not compile in a lambda that
    // returns a number.
    auto qzp3For = [&](int ppv, double lp, double lpt) {
        id.Ppv = (unsigned char)ppv;
        id.Lp = lp;
        id.Lpt = lpt;
        // A paired heading without the distance between partitions makes the call return false, so
        // it is set before each run.
        rd.Lperem = 100;
        leak = 0;
        EXPECT_TRUE(run());
        return rd.Qzp3;
    };
    const double at500 = qzp3For(1, 500, 0);
    // Exact equality is meant: above the cap the length enters the formula as the same 500, so the
    // results agree to the last bit.
    EXPECT_EQ(qzp3For(1, 800, 0), at500);
    EXPECT_LT(qzp3For(1, 400, 0), at500);
    // A paired heading counts its dead end, also capped.
    EXPECT_EQ(qzp3For(2, 900, 800), at500);
    // Lp stays at 900 in both paired calls and only Lpt changes, which shows that the dead end
    // sets the length here.
    EXPECT_LT(qzp3For(2, 900, 400), at500);
}

TEST_P(PvAir, StoppageAndFactorTies) {
    blasting();
    // A stoppage of exactly 10 still counts the blasting factors. Just above it the gas factor
    // drops to 0 and the methane factor takes over the methane air of the heading.
    id.Tost = 10;
    ASSERT_TRUE(run());
    EXPECT_GT(rd.Qzp3, 0.0);
    EXPECT_DOUBLE_EQ(rd.Qzp2, 7.5);
    id.Tost = 10.5;
    ASSERT_TRUE(run());
    EXPECT_EQ(rd.Qzp3, 0.0);
    EXPECT_EQ(rd.Qzp2, rd.Qu_met);

    struct Case {
        double vmin, s, nl, izp, qzp;
    };
    // Minimum speed and people both 1.0; and every factor 0.
    for (Case c : {Case{0.1, 10, 10, 0, 1.0}, Case{0, 10, 0, 0, 0.0}}) {
        // Fresh structures, so that the blasting inputs and the results of the runs above cannot
        // become the largest factor. In the first case 0.1 · 10 and 6 · 10 / 60 both give 1.0, and
        // a tie must give 1.0 and not a sum.
        TPvID h;
        h.Vmin = c.vmin;
        h.S = c.s;
        h.Nl = c.nl;
        h.C = 1;
        h.Ppv = 1;
        h.Tiptr1_1 = 1;
        TPvRD r;
        r.Izp = c.izp;
        r.Dtr = 0.5;
        int f = 0;
        ASSERT_TRUE(CalcPvAir(3, face, h, f, grid, r.Qu_met, 0, co, r));
        EXPECT_DOUBLE_EQ(r.Qzp, c.qzp);
    }

    // CO2 with Ccomax equal to Ccop: no division, no factor.
    TPvIDCO equal;
    equal.Ccomax = 0.5;
    equal.Ccop = 0.5;
    rd.ICO2 = 1.0;
    // Back to a combine heading with no stoppage: the blasting factor of 7.5 would otherwise hide
    // the carbon dioxide factor of 3.333 in Qzp.
    id.Spv = 0;
    id.Tost = 0;
    ASSERT_TRUE(CalcPvAir(3, face, id, leak, grid, rd.Qu_met, 0, equal, rd));
    EXPECT_EQ(rd.Qzp5, 0.0);
    equal.Ccomax = 1.0; // 100·1/0.5/60 = 3.333
    ASSERT_TRUE(CalcPvAir(3, face, id, leak, grid, rd.Qu_met, 0, equal, rd));
    EXPECT_DOUBLE_EQ(rd.Qzp5, 3.333);
    EXPECT_DOUBLE_EQ(rd.Qzp, 3.333);
}

// Each case spoils one input of a good blasting heading. The call must return false with exactly
// one message and stop before the later factors.
TEST_P(PvAir, InputChecksEndTheCall) {
    struct Case {
        const char* what;
        std::function<void(TPvID&, TPvRD&)> setUp;
        double c0x;
        QString message;
        // Checks the usable value that the call writes back into id in place of the bad one, for
        // example Lp 100 for 0. It is null where the case checks no such value.
        std::function<void(const TPvID&)> fix;
    };
    const QString conc = kBadConcentrationText;
    const QString explosive = QStringLiteral("Не задан расход ВВ: поле \"Масса ВВ по углю, кг\" или поле \"Масса ВВ по породе, кг\" "
                        "на странице \"Техн.\"");
    // In the second case C is 3, above the 2 % at the fan, and the call is still refused, so the
    // limit there belongs to [7.5] and not to C. A negative water coefficient gets the same
    // message as zero.
    const Case cases[] = {
        {"C not above C0x", [](TPvID& h, TPvRD&) { h.C = 0.5; }, 0.5, conc,
         [](const TPvID& h) { EXPECT_EQ(h.C, 1.0); }},
        {"[7.5] at 2 % at the fan", [](TPvID& h, TPvRD&) { h.C = 3; }, 2.0, conc, nullptr},
        {"no explosive", [](TPvID& h, TPvRD&) { h.B = 0; }, 0, explosive, nullptr},
        {"negative explosive on rock", [](TPvID& h, TPvRD&) { h.Bpor = -10; }, 0,
         explosive, nullptr},
        {"water coefficient 1.01", [](TPvID& h, TPvRD&) { h.Prv = 1.01; }, 0,
         QStringLiteral("Коэффициент обводненности должен быть < 1"), nullptr},
        {"water coefficient 0", [](TPvID& h, TPvRD&) { h.Prv = 0; }, 0,
         QStringLiteral("Коэффициент обводненности не должен быть = 0"), nullptr},
        {"negative water coefficient", [](TPvID& h, TPvRD&) { h.Prv = -0.5; }, 0,
         QStringLiteral("Коэффициент обводненности не должен быть = 0"), nullptr},
        {"no heading length", [](TPvID& h, TPvRD&) { h.Lp = 0; }, 0,
         QStringLiteral("Не задана длина выработки: поле \"Длина выработки (до ВМП), м\" на странице \"Техн.\""),
         [](const TPvID& h) { EXPECT_EQ(h.Lp, 100); }},
        {"no airing time", [](TPvID& h, TPvRD&) { h.T = 0; }, 0,
         QStringLiteral("Не задано время проветривания: поле \"Время проветривания, мин\" на странице \"Дополн.\""),
         [](const TPvID& h) { EXPECT_EQ(h.T, 30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages->Clear();
        // Reset comes first, since the previous case left either its bad input or the replaced
        // value in id.
        reset();
        blasting();
        c.setUp(id, rd);
        rd.Qzp4 = -7; // untouched after an end before the people factor
        EXPECT_FALSE(run(3, c.c0x));
        EXPECT_EQ(messages(), QStringList{c.message})
            << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rd.Qzp4, -7);
        // A refused concentration must not leave a division by zero behind as an infinity or a
        // NaN.
        EXPECT_TRUE(std::isfinite(rd.Qzp2));
        if (c.fix)
            c.fix(id);
    }
    // The water coefficient of 1 is accepted.
    reset();
    blasting();
    id.Prv = 1;
    EXPECT_TRUE(run());
}

TEST_P(PvAir, NonUniformityCoefficient) {
    struct Case {
        int basin;
        unsigned char mpv, spv;
        double face, heading;
    };
    // The order of the rules shows in the rows: Spv 3 gives 1.35 for face and heading even in
    // basin 9, where Mpv 3 alone gives the heading 3.3. With Spv 3, Mpv 7 goes further and takes
    // the coefficient from the methane inflow. Outside Spv 3 the face stays at 1.
    const Case cases[] = {
        {9, 3, 0, 1.0, 3.3}, {9, 4, 0, 1.0, 3.3}, {9, 0, 0, 1.0, 2.4}, {5, 3, 0, 1.0, 1.0},
        {9, 3, 3, 1.35, 1.35}, {3, 0, 3, 1.35, 1.35},
        {3, 7, 3, 3.0, 3.0}, // hydraulic sublevel mining: KnHydraulic(Izp 1.0)
    };
    for (const Case& c : cases) {
        reset();
        id.Mpv = c.mpv;
        id.Spv = c.spv;
        ASSERT_TRUE(run(c.basin));
        EXPECT_TRUE(hasLine(QStringLiteral("Kн = ") + FloatToStrFixed(c.face, 2))) << c.basin;
        EXPECT_TRUE(hasLine(QStringLiteral("    Коэфф. неравномерности газовыделения: Kн = ") +
                            FloatToStrFixed(c.heading, 2)))
            << c.basin << " " << int(c.mpv);
        // The same coefficients recur between the cases, so a line left by an earlier one would
        // hide a wrong value in a later one.
        ClearPvProtocol();
    }
    const std::pair<double, double> kn[] = {{0, 4.5},      {0.5, 3.75}, {1, 3.0},  {2.5, 2.05},
                                            {6.5, 1.625}, {7, 1.6},    {9, 1.6}};
    for (auto [izp, k] : kn)
        EXPECT_NEAR(KnHydraulic(izp), k, 1e-12) << izp;
}

// Covers the three ways to the diesel air: from power alone, from a given exhaust output and from
// an output worked out from the engine data. In the given-output example the zero passed for the
// fourth argument is replaced by 0.00025, and the 0.85 belongs to two locomotives: the
// single-locomotive cases below come out without it.
TEST_P(PvAir, DieselLocomotives) {
    bool ok = false;
    // No specific output: 5·100/60/0.735 = 11.3379 → 11.34, whatever the count.
    EXPECT_DOUBLE_EQ(DieselAir(1, 0.8, 0, 0, 0, 0, 0, 100, 0, ok), 11.34);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(DieselAir(2, 0.8, 0, 0, 0, 0, 0, 100, 0, ok), 11.34);
    EXPECT_TRUE(hasLine(QStringLiteral("    Расход воздуха в выработке для дизелевозов: Qдзв = ") + N("680.40") +
                        QStringLiteral(" м3/мин.")));
    EXPECT_TRUE(hasLine(QStringLiteral("    Qдзв = 100 квт/0.735*5м3/мин. = ") + N("680.40")));
    // Given output: √0.81·(0.02/0.00025)·2·100·0.5·0.85/60 = 102.
    EXPECT_DOUBLE_EQ(DieselAir(2, 0.81, 0.02, 0, 0, 0, 0, 100, 0.5, ok), 102.0);
    // Output 1.0 is worked out from the engine: 10·2000/2·(4/4)/100/1000 = 0.1.
    ClearPvProtocol();
    DieselAir(1, 1, 0.02, 0.00025, 2000, 10, 4, 100, 1.0, ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(hasLine(QStringLiteral("    Удельный выход выхлопных газов, м3/мин/квт ") + N("0.10") +
                        QStringLiteral(" (Vдв*Nоб/2*(Nц/4)/Nдв)")));
    // A given output is used and printed as the field keeps it, never
    // rounded to two decimals: √1·(0.02/0.00025)·100·qvg/60.
    const struct {
        double qvg;
        // The printed form has at least two decimals and more where the value needs them: 0.5
        // shows as 0.50, but 0.0875 keeps all four.
        const char* shown;
        double q;
    } given[] = {{0.085, "0.085", 11.33}, {0.0875, "0.0875", 11.67}, {0.5, "0.50", 66.67}};
    for (const auto& g : given) {
        SCOPED_TRACE(g.shown);
        ClearPvProtocol();
        EXPECT_DOUBLE_EQ(DieselAir(1, 1, 0.02, 0.00025, 0, 0, 0, 100, g.qvg, ok), g.q);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(hasLine(QStringLiteral("    Удельный выход выхлопных газов, м3/мин/квт ") +
                            N(g.shown) + QStringLiteral(" (Vдв*Nоб/2*(Nц/4)/Nдв)")))
            << lines().join('\n').toStdString();
    }
    // ... which needs the engine power.
    EXPECT_EQ(DieselAir(1, 1, 0.02, 0.00025, 2000, 10, 4, 0, 1.0, ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Не задана мощность двигателя дизелевоза")});
    // The next check compares the full list of messages, so the one about the engine power has to
    // go first.
    m_messages->Clear();
    // The coefficient goes under a square root, so a negative one is refused before the formula is
    // used.
    EXPECT_EQ(DieselAir(1, -0.2, 0.02, 0.00025, 0, 0, 0, 100, 0.5, ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Коэффициент обводненности не должен быть = 0")});

    // In the heading: the diesel air replaces a smaller heading air.
    id.Ndzv = 1;
    // No exhaust output is set in id, so the air follows from power alone: 11.34, well above the
    // 3.33 that methane needs.
    id.Nmaxdzv = 100;
    ASSERT_TRUE(run());
    EXPECT_DOUBLE_EQ(rd.QpDzv, 11.34);
    EXPECT_DOUBLE_EQ(rd.Qpt, 11.34);
    // Equal to the heading air (3.33): taken as well. 5·29.37/44.1 = 3.3299.
    ClearPvProtocol();
    id.Nmaxdzv = 29.37;
    ASSERT_TRUE(run());
    EXPECT_DOUBLE_EQ(rd.QpDzv, 3.33);
    EXPECT_TRUE(hasLine(QStringLiteral("    Расход воздуха в выработке принят по дизелевозам Qp = ") + N("3.33") +
                        QStringLiteral(" м3/с = ") + N("199.80") + QStringLiteral(" м3/мин")));
    // Engine data that give nothing fail the call.
    id.Qvgdzv = 1.0;
    // Output 1.0 asks for the engine formula, which divides by the power. With power 0 DieselAir
    // fails, and CalcPvAir passes that failure on.
    id.Nmaxdzv = 0;
    EXPECT_FALSE(run());
}

TEST_P(PvAir, FanSupplyAndDepression) {
    struct Case {
        int kol;
        double qpt, qvk;
    };
    // Qzp 2.0, Kuttr 1.3, Kuttrt 1.1: a = 2.2, leak 0.4.
    // Two ducts: 1.3 each, 1.1 to the dead end, leak 0.2; Qpt/2 = 1.25 raises it to 1.45.
    const Case cases[] = {{1, 2.5, 2.9}, {1, 2.0, 2.6}, {2, 2.5, 1.45}, {2, 2.0, 1.3}};
    // For one duct with Qpt 2.5 the dead end gets only 2.2, so the supply becomes 2.5 + 0.4 = 2.9.
    // With Qpt 2.0 the 2.2 is enough and the supply stays 2.0 · 1.3 = 2.6. For two ducts the same
    // comparison is made with half the air in each.
    for (Case c : cases) {
        TPvRD r;
        r.Qzp = 2.0;
        r.Kuttr = 1.3;
        r.Kuttrt = 1.1;
        r.Qpt = c.qpt;
        r.Kol_trub = c.kol;
        FanSupplyWithCheck(r);
        EXPECT_DOUBLE_EQ(r.Qvk, c.qvk) << c.kol << " " << c.qpt;
    }
    // The printed supply is the one before the check against Qpt: 2.0 · 1.3 / 2 = 1.30, times 60
    // is 78.00, also in the case that is then raised to 1.45.
    EXPECT_TRUE(hasLine(QStringLiteral("    Подача вентилятора на 1 трубопровод: Qv = ") + N("1.30") + " = " +
                        N("78.00") + QStringLiteral(" [7.101]")));
    // Hv = 9·50·(0.59/1.25 + 0.41)² = 350.07.
    ClearPvProtocol();
    EXPECT_NEAR(DuctDepression(1.25, 50, 3.0), 350.0658, 1e-4);
    // Comparing the whole list also proves that a single line is written.
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Депрессия трубопровода Hv = (Qв^2)*Rтр.г*(0.59/Kут.тр+0.41)^2 = (") +
                                   N("3.00") + "^2)*" + N("50.00") + "*(0.59/" + N("1.25") +
                                   "+0.41)^2 = 350" + QStringLiteral(" даПа [7.104]")});
    ClearPvProtocol();
    // The leakage coefficient is a divisor in the formula; for 0 the function returns 0 and writes
    // nothing to the protocol.
    EXPECT_EQ(DuctDepression(0, 50, 3.0), 0.0);
    EXPECT_TRUE(lines().isEmpty());
}

TEST_P(PvAir, PairedMouthAirByKind) {
    // Iptupik 1.0, Ipovu_v 0.5: Iп.пар = 3.0, [7.16] 300/(1 − 0) = 300 m³/min = 5 m³/s.
    struct Case {
        int kind;
        double quparIn, qupark, qupar;
    };
    // Kind 2 takes the whole 5.0 and kind 3 half of it, while kinds 4 and 5 keep the qupark handed
    // in. qupar only grows: an incoming 4.0 stands against 2.5, and an incoming 0 is raised to
    // qupark.
    const Case cases[] = {
        {2, 0, 5.0, 5.0}, {3, 0, 2.5, 2.5}, {3, 4.0, 2.5, 4.0}, {4, 0, 1.5, 1.5}, {5, 2.0, 1.5, 2.0},
    };
    for (Case c : cases) {
        double qupark = c.kind >= 4 ? 1.5 : 0, qupar = c.quparIn;
        ASSERT_TRUE(PairedMouthAir(c.kind, qupark, qupar, 1.0, 0.5, 0, 0, 1.0, 2));
        EXPECT_DOUBLE_EQ(qupark, c.qupark) << c.kind;
        EXPECT_DOUBLE_EQ(qupar, c.qupar) << c.kind;
    }
    // The concentration at the fan, when given, replaces C0: not below C is refused.
    double qupark = 0, qupar = 0;
    EXPECT_FALSE(PairedMouthAir(2, qupark, qupar, 1.0, 0.5, 0, 1.0, 1.0, 2));
    EXPECT_EQ(messages(), QStringList{kBadConcentrationText});
    ASSERT_TRUE(PairedMouthAir(2, qupark, qupar, 1.0, 0.5, 0, 0.5, 1.0, 2));
    // With 0.5 at the fan the divisor is halved: 300 / (1 − 0.5) = 600 m³/min = 10 m³/s.
    EXPECT_DOUBLE_EQ(qupark, 10.0);
}

TEST_P(PvAir, PairedHeadingInTheCall) {
    id.Ppv = 2;
    id.Lpt = 100;
    id.Ksb = 3;
    rd.Iptupik = 1.0;
    rd.Ipovu_v = 0.5;
    rd.Lperem = 100;
    ASSERT_TRUE(run());
    // [7.6] 1.0·100/60 = 1.67; [7.14] 0.5·100/(0.5·60) = 1.67; [7.16] 5.0.
    EXPECT_DOUBLE_EQ(rd.Qp, 1.67);
    EXPECT_DOUBLE_EQ(rd.Qvs_min, 1.67);
    EXPECT_DOUBLE_EQ(rd.Ksb, 3.0);
    EXPECT_DOUBLE_EQ(rd.Qupark, 5.0);
    EXPECT_DOUBLE_EQ(rd.Qupar, 5.0);
    // Without the distance between partitions: message, 100 m, false, air still computed.
    rd.Lperem = 0;
    // Cleared because a larger old value would be kept; the 5.0 below then proves that the air was
    // computed again despite the false result.
    rd.Qupar = 0;
    EXPECT_FALSE(run());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Не задано расстояние между перемычками")});
    // The replacement distance is stored in rd, so the next call no longer reports it as missing.
    EXPECT_EQ(rd.Lperem, 100);
    EXPECT_DOUBLE_EQ(rd.Qupar, 5.0);
    // Incoming air at 0.5 % leaves nothing for [7.14].
    m_messages->Clear();
    // C is 1.0 and above both concentrations, so the refusal comes from [7.14] alone, whose limit
    // is 0.5.
    id.C0 = 0.5;
    EXPECT_FALSE(run(3, 0.4));
    EXPECT_EQ(messages(), QStringList{kBadConcentrationText});
}

// The first heading of the pair comes as stored results in face, partly as text, and the second
// comes in rd. The call joins both and writes the common air back into face.
TEST_P(PvAir, SecondHeadingOfAPair) {
    id.C = 1.0;
    id.C0 = 0;
    id.Kp = 1.0;
    face.Input.Ksb = QStringLiteral("4");
    face.Results.Qvs = 5.0;
    // The stored texts have a point in the comma run too and must give the same 6.0 there.
    face.Results.Iptupik = QStringLiteral("1.00");
    face.Results.Ipovu_v = QStringLiteral("0.80");
    rd.Iptupik = 1.0;
    rd.Ipovu_v = 0.8; // (1 + 0.8 + 1 + 0.8)·100/60 = 6.0
    ASSERT_TRUE(CalcPairedHeadingsAir(face, id, rd));
    EXPECT_DOUBLE_EQ(rd.Ksb, 4);
    EXPECT_NEAR(rd.Qupark, 6.0, 1e-12);
    EXPECT_NEAR(rd.Qupar, 6.0, 1e-12);
    EXPECT_NEAR(face.Results.Qpp, 6.0, 1e-12);
    // The larger of two values wins: 1.1 · Qvs = 5.5 by [7.15] against 6.0 by methane. As methane
    // wins, Qvs is worked back as 6.0 / 1.1 = 5.4545, printed per minute as 327.27.
    EXPECT_NEAR(face.Results.Qvs, 6.0 / 1.1, 1e-12);
    EXPECT_NEAR(face.Results.Pr_qpp, 6.0, 1e-12);
    EXPECT_TRUE(hasLine(QStringLiteral("     расход воздуха  в устье парралельной выработоки [7.15] :                 Qupar = ") +
                        N("330.00")));
    EXPECT_TRUE(hasLine(QStringLiteral("    раллельной выработке qvs=   ") + N("327.27")));
    // With a smaller methane air the [7.15] value stands and Qvs stays.
    ClearPvProtocol();
    // Set again because the call above has overwritten Qvs with 5.4545.
    face.Results.Qvs = 5.0;
    rd.Iptupik = rd.Ipovu_v = 0;
    // Empty texts count as no methane, which leaves 1.1 · 5.0 = 5.5 as the result and no
    // recalculation line in the protocol.
    face.Results.Iptupik = QString();
    face.Results.Ipovu_v = QString();
    ASSERT_TRUE(CalcPairedHeadingsAir(face, id, rd));
    EXPECT_NEAR(rd.Qupar, 5.5, 1e-12);
    EXPECT_NEAR(face.Results.Qvs, 5.0, 1e-12);
    EXPECT_EQ(countLinesStarting(QStringLiteral("    Перерасчет")), 0);
    // The fans' supplies add to the air at the fan location.
    rd.Qvr1 = 1.0;
    rd.Qvr2 = 1.0;
    // 3.0 + 1.0 + 1.0 = 5.0 at the fans, times 1.1 gives 5.5 again.
    face.Results.Qvs = 3.0;
    ASSERT_TRUE(CalcPairedHeadingsAir(face, id, rd));
    EXPECT_NEAR(rd.Qupar, 5.5, 1e-12);
    // C not above C0 is refused.
    id.C0 = 1.0;
    EXPECT_FALSE(CalcPairedHeadingsAir(face, id, rd));
}

// Parameterized tests run only when instantiated; this gives each test above a point run and a
// comma run.
PV_INSTANTIATE(PvAir);

} // namespace
