// Air, concentration and coefficient formulas of the isolated methane removal:
// values and the protocol lines that show them, and the inputs on which a
// formula has no value (a zero flow, an allowed concentration not above the
// fresh air's, a zero divisor).

#include "OzTestSupport.h"
#include "VentOzCalcQvp.h"
#include "VentOzCalcUtils.h"

#include <cmath>
#include <functional>

namespace {

// Applies to the returned numbers, which are not rounded; the protocol shows them rounded and is
// compared as exact text.
constexpr double kEps = 1e-9;
// Given by code point because the Latin M, B and K look the same but are different characters and
// would not compare equal to these.
const QChar kM(0x041C), kB(0x0412), kK(0x041A); // М, В, К

// Two outputs are watched: protocol lines through take(), and user messages in the messages list.
// take() does not empty messages, so that list keeps growing within a test until it is cleared by
// hand.
class QvpFormulas : public OzCalcTest {};

// The divisor is the second argument. When it is 0 the share is 0 and the line is a short one
// without the quotient, not the usual line with the zero divisor remark.
TEST_F(QvpFormulas, GoafShareOfSectionRelease) {
    EXPECT_NEAR(GoafMethaneShareKvpu(3, 4), 0.75, kEps);
    EXPECT_EQ(take(), QStringList{QStringLiteral(
                          "Коэффициент доли выделения метана из выработанного пространства Kвпу = qв.п/qв.у = 3,00/4,00 = 0,750 [7.61]")});
    EXPECT_EQ(GoafMethaneShareKvpu(1.5, 0), 0.0);
    EXPECT_EQ(take(), QStringList{QStringLiteral(
                          "Коэффициент доли выделения метана из выработанного пространства Kвпу = 0")});
}

// The arguments run drift, ventilation drift, section, the reverse of the printed formula. In the
// first call 700 − 800 − 50 = −150 is what the protocol shows, while the caller gets 0, so a
// shortage is visible only in the line.
TEST_F(QvpFormulas, FresheningAirShowsTheSignedValueAndNeverReturnsBelowZero) {
    EXPECT_EQ(FresheningAir(50, 800, 700), 0.0);
    EXPECT_EQ(take(), QStringList{QStringLiteral(
                          "Расход воздуха на подсвежение Qдоп = Qуч-Qвш-Qдв = 700,00-800,00-50,00 = -150,00 = -2,50 м3/с [7.64]")});
    EXPECT_NEAR(FresheningAir(100, 500, 900), 300.0, kEps);
    EXPECT_EQ(FresheningAir(100, 500, 600), 0.0); // exactly used up
}

// The letter selects the rule. М and В show a plain value, 0.7 and 0.35, and К shows the quotient
// Kpv/(Kutv − 1), here 0.2/0.5 = 0.4.
TEST_F(QvpFormulas, EfficiencyOfTheFanVariant) {
    const QString head = QStringLiteral("Коэффициент эффективности изолированного отвода метана Kд.в.п = ");
    const QString tail = QStringLiteral(" (стр.140 Руководства)");
    EXPECT_NEAR(IsolatedRemovalEfficiency(kM, 1.5, 0.2), 0.7, kEps);
    EXPECT_EQ(take(), QStringList{head + QStringLiteral("0,70") + tail});
    EXPECT_NEAR(IsolatedRemovalEfficiency(kB, 1.5, 0.2), 0.35, kEps);
    EXPECT_EQ(take(), QStringList{head + QStringLiteral("0,35") + tail});
    EXPECT_NEAR(IsolatedRemovalEfficiency(kK, 1.5, 0.2), 0.4, kEps);
    EXPECT_EQ(take(), QStringList{head + QStringLiteral("Kpv/(Kutv-1) = 0,20/(1,50-1) = 0,40") + tail});

    // kpv 0: the formula gives 0, and 0.35 is taken.
    EXPECT_NEAR(IsolatedRemovalEfficiency(kK, 1.5, 0), 0.35, kEps);
    // The replacement is reported on a second line, so the protocol keeps both the computed zero
    // and the value actually used.
    EXPECT_EQ(take(), (QStringList{head + QStringLiteral("Kpv/(Kutv-1) = 0,00/(1,50-1) = 0,00") + tail,
                                   QStringLiteral("Принимаем коэффициент эффективности изолированного отвода метана Kд.в.п = 0,35")}));
    // No leakage through the goaf (Kutv 1): no quotient, 0.35 as for a zero result.
    const double k = IsolatedRemovalEfficiency(kK, 1.0, 0.2);
    EXPECT_NEAR(k, 0.35, kEps);
    const QStringList l = take();
    // ASSERT ends the test here if the count is wrong, which keeps the index below within the
    // list.
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0], head + QStringLiteral("Kpv/(Kutv-1) = 0,20/(1,00-1) = 0,00") + tail + kOzZeroDivisorRemark);
}

// The same coefficient chosen by a digit and a letter together. The digit counts from 0 while the
// printed scheme name counts from 1, so digit 2 with В is shown as 3В.
TEST_F(QvpFormulas, EfficiencyByScheme) {
    const struct {
        int digit;
        QChar letter;
        double value;
        QString scheme;
        // True for the К schemes, which write the quotient on a line of its own. Scheme 3В has the
        // same value 0.4 but writes only the result line.
        bool extraLine;
    } cases[] = {{0, kM, 0.7, "1М", false},  {0, kB, 0.35, "1В", false}, {2, kB, 0.4, "3В", false},
                 {0, kK, 0.4, "1К", true},   {1, kK, 0.4, "2К", true},   {1, kM, 0.35, "2М", false},
                 {2, kM, 0.35, "3М", false}, {1, kB, 0.35, "2В", false}};
    for (const auto& c : cases) {
        EXPECT_NEAR(IsolatedRemovalEfficiencyScheme(c.digit, c.letter, 1.5, 0.2), c.value, kEps) << c.scheme.toStdString();
        QStringList expected;
        if (c.extraLine)
            expected << QStringLiteral("Kд.в.п' = Kpv/(Kutv-1) = 0,20/(1,50-1) = 0,40");
        // The value is formatted with the same two decimals as the protocol, so one template
        // serves the fixed and the computed schemes.
        expected << QStringLiteral("Коэффициент эффективности изолированного отвода метана Kд.в.п' = ") +
                        FloatToStrFixed(c.value, 2) + QStringLiteral(" (стр.140 Руководства) (Схема ") + c.scheme +
                        QStringLiteral(")");
        EXPECT_EQ(take(), expected);
    }
}

TEST_F(QvpFormulas, ConcentrationsAndZeroFlows) {
    // Numerator 1 − 0.8·0.5 = 0.6, divisor 0.5·0.8·2 = 0.8, hence 0.75.
    EXPECT_NEAR(CalcDrainConcentrationCd(2, 0.5, 0.8), 0.75, kEps);
    EXPECT_EQ(take(), QStringList{QStringLiteral(
                          "Концентрация метана в дренажной выработке Cд = (1-Kpv*(1-Kvpu))/((1-Kvpu)*Kpv*Kutvg) = (1-0,80*(1-0,50))/((1-0,50)*0,80*2,00) = 0,750 [7.68]")});

    EXPECT_NEAR(CalcDrainConcentrationCdr(60, 1, 3), 5.0, kEps);
    EXPECT_EQ(take(), QStringList{QStringLiteral(
                          "Концентрация метана в дренажной выработке (расчетная) Cdr = 100*Iв.п*Kн/Qvutvp = 100*3,00*1,00/60,00 = 5,00 %")});
    // A zero flow gives 0 here without writing anything, unlike the pipe concentration below,
    // which explains its zero in a line.
    EXPECT_EQ(CalcDrainConcentrationCdr(0, 1, 3), 0.0);
    EXPECT_TRUE(take().isEmpty());

    const QString pipe = QStringLiteral(
        "Концентрация метана в трубопроводе = 100*Iв.п*Kн/Qvr = 100*3,00*1,00/60,00 = 5,00");
    // The first argument is the method: 5 adds the clause reference to the line and 4 leaves it
    // out, with the same value of 5.
    EXPECT_NEAR(CalcPipeConcentration(5, 60, 1, 3), 5.0, kEps);
    EXPECT_NEAR(CalcPipeConcentration(4, 60, 1, 3), 5.0, kEps);
    EXPECT_EQ(take(), (QStringList{pipe + QStringLiteral(" % [5.7]"), pipe + QStringLiteral(" %")}));
    EXPECT_EQ(CalcPipeConcentration(5, -1, 1, 3), 0.0);
    EXPECT_EQ(take(), QStringList{QStringLiteral("Концентрация метана в трубопроводе = 0,00 % (Qvr <= 0)")});

    // The limit comes first. Only a concentration strictly above a given limit is reported as
    // exceeding it, and then the same text goes to both the protocol and the messages.
    EXPECT_NEAR(CheckPipeConcentration(4, 60, 3), 5.0, kEps);
    EXPECT_EQ(take(), QStringList{QStringLiteral("Концентрация метана в трубопроводе 5,00 больше 4,00")});
    EXPECT_EQ(messages, QStringList{QStringLiteral("Концентрация метана в трубопроводе 5,00 больше 4,00")});
    EXPECT_NEAR(CheckPipeConcentration(0, 60, 3), 5.0, kEps); // no limit given: shown only
    EXPECT_NEAR(CheckPipeConcentration(5, 60, 3), 5.0, kEps); // at the limit
    EXPECT_EQ(take(), (QStringList{QStringLiteral("Концентрация метана в трубопроводе 5,00"),
                                   QStringLiteral("Концентрация метана в трубопроводе 5,00")}));
    // Still the single message from the first check, which shows that neither a missing limit nor
    // an exact match raised another.
    EXPECT_EQ(messages.size(), 1);

    // The flow is per second here: 100·3·1/(1·60) = 5, where the pipe formulas above take 60 per
    // minute directly.
    EXPECT_NEAR(CalcFanConcentration(1, 1, 3), 5.0, kEps);
    EXPECT_EQ(take(), QStringList{QStringLiteral("Концентрация метана у вентилятора = 5,00 %")});

    // No fan found: the flow is 0, and so is the concentration, with a remark.
    EXPECT_EQ(CheckPipeConcentration(2, 0, 3), 0.0);
    EXPECT_EQ(CalcFanConcentration(0, 1, 3), 0.0);
    EXPECT_EQ(take(), (QStringList{QStringLiteral("Концентрация метана в трубопроводе 0,00 % (Qvp <= 0)"),
                                   QStringLiteral("Концентрация метана у вентилятора = 0,00 % (Qvr <= 0)")}));
}

// For the first coefficient, 0.5/2.5 = 0.2, so the result is 0.67·1.2 = 0.804.
TEST_F(QvpFormulas, CoefficientsOfLeakageAndShare) {
    EXPECT_NEAR(CoefKpv(2.5), 0.67 * 1.2, kEps);
    EXPECT_EQ(take(), QStringList{QStringLiteral(
                          "Коэффициент доли метана поступающего из призабойного пространства в выработанное Kпв = 0,67*(1+0,5/Kут.в) = 0,67*(1+0,5/2,50) = 0,804 [7.67]")});

    // The flag changes only the wording where it can be compared: kinds 0 and 1 have equal values
    // but different lines. Without the flag the clause reference follows the kind, 7.70 for 1 and
    // 7.69 for 3.
    const struct {
        int kind;
        bool fan;
        // Kept at full precision because the line shows three decimals. The first value equals
        // 0.13·2·e^1.8.
        double value;
        QString line;
    } cases[] = {
        {0, true, 1.572908340747366, QStringLiteral("Коэффициент Kутвг = 1,573  (7.69-7.71)")},
        {1, false, 1.572908340747366,
         QStringLiteral("Коэффициет утечек воздуха через выработанное пр. из очистного забоя Kутвг = 1,573 [7.70]")},
        {2, true, 66.88176453550143, QStringLiteral("Коэффициент Kутвг = 66,882  (7.69-7.71)")},
        {3, false, 19.161946361894906,
         QStringLiteral("Коэффициет утечек воздуха через выработанное пр. из очистного забоя Kутвг = 19,162 [7.69]")},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(GoafLeakageCoefKutvg(c.kind, c.fan, 50, 5, 5, 2), c.value, 1e-9) << c.kind;
        EXPECT_EQ(take(), QStringList{c.line});
    }
}

// All calls run before the protocol is taken once, so the expected lines must stay in call order.
// The inputs are round: with a concentration difference of 1, 100·5·1.2 = 600 is the common
// factor.
TEST_F(QvpFormulas, AirQuantities) {
    EXPECT_NEAR(SectionAir(1.2, 5, 0.05, 1), 100 / 0.95 * 6, 1e-9);
    // 0.5 + 0.4·0.5 = 0.7 gives 420. The minimum below also comes to 420 but by another formula,
    // so the printed line is what tells them apart.
    EXPECT_NEAR(VentDriftAir(0.5, 0.8, 0.5, 1.2, 5, 0, 1), 600 * (1 - 0.5 + 0.5 * 0.8 * 0.5), 1e-9);
    EXPECT_NEAR(VentDriftAirMin(0.2, 0.5, 0.5, 1.2, 5, 0, 1), 600 * (0.5 + 0.5 * 0.5 * 0.8), 1e-9);
    EXPECT_NEAR(DrainWorkingAir(0.5, 0.8, 0.5, 1.2, 5, 0, 2), 150 * 0.6, 1e-9);
    // Computes the drift air itself, with the same inputs as the call before, and adds it to 300.
    // It writes two lines, one for the drift and one for the sum, which is why there are more
    // lines than calls.
    EXPECT_NEAR(SectionAirWithDrain(300, 0.5, 0.8, 0.5, 1.2, 5, 0, 2), 390, 1e-9);
    EXPECT_NEAR(PipeIntakeAir(0.2, 0.5, 0.5, 1.2, 5, 0, 1), 600 * 0.25 * 0.8, 1e-9);
    EXPECT_NEAR(GoafLeakage(1.25, 1000), 200, 1e-9);
    // The flow goes in per second and comes out per minute: 6·60/1.2 = 300.
    EXPECT_NEAR(RemovedAirQvp(1.2, 6), 300, 1e-9);
    const QStringList l = take();
    const QStringList expected{
        QStringLiteral("Расход воздуха в выемочном участке Qуч = 100/(C-C0)*Iуч*Kн.уч = 100/(1,00-0,05)*5,00*1,20 = 631,58 м3/мин = 10,53 м3/с [7.46]"),
        QStringLiteral("Расход воздуха в вентиляционном штреке Qвш = (100*Iуч*Kн.ву/(C-Co))*(1-Kд.в.п+Kп.в*Kд.в.п*(1-Kв.п.у)) = (100*5,00*1,20/(1,00-0,00))*(1-0,50+0,80*0,50*(1-0,50)) = 420,00 м3/мин = 7,00 м3/с [7.65]"),
        QStringLiteral("Расход воздуха в вентиляционном штреке Qвш = 100/(Cт-Co)*Iуч*Kн.уч*((1-Kвпу)+Kвпу*(1-Kд.в.п)*(1-Kд.в.о)) = 100/(1,00-0,00)*5,00*1,20*((1-0,50)+0,50*(1-0,50)*(1-0,20)) = 420,00 м3/мин = 7,00 м3/с [7.59] (минимальный)"),
        QStringLiteral("Расход воздуха в дренажной выработке Qдв = (100*Iуч*Kн.уч*Kд.в.п/(Cдоп-Co))*(1-Kвп*(1-Kв.п.у)) = (100*5,00*1,20*0,50/(2,00-0,00))*(1-0,80*(1-0,50)) = 90,00 м3/мин = 1,50 м3/с [7.66]"),
        QStringLiteral("Расход воздуха в  дренажной выработке Qдв = 100/(Cdr-Co)*Ivu*Knvu*Kdotv*(1-Kpv*(1-Kvpu)) = 90,00 [7.66]"),
        QStringLiteral("Расход воздуха на выемочном участке Qву = Qvushtr+Qdv = 300,00+90,00 = 390,00 м3/мин = 6,50 м3/с [7.64]"),
        QStringLiteral("Расход воздуха на всасе трубопровода Qтр = 100/(C-C0)*Ivu*Knvu*Kvpu*Kdotv*(1-Kdvp) = 100/(1,00-0,00)*5,00*1,20*0,50*0,50*(1-0,20) = 120,00 м3/мин = 2,00 м3/с [7.60]"),
        QStringLiteral("Утечки воздуха через выработанное пространство Qут = Qуч*(1-1/Kутв) = 1000,00*(1-1/1,25) = 200,00 м3/мин (II.2.4)"),
        QStringLiteral("Количество отводимого воздуха Qвп = Qvr*60/Kuttr = 6,00*60/1,20 = 300,00 м3/мин [7.58]"),
    };
    EXPECT_EQ(l, expected);
}

// The difference of allowed and fresh air concentrations is the divisor, and these cases make it
// zero or negative. −1 marks the refusal, as distinct from 0, which other formulas return for a
// zero flow.
TEST_F(QvpFormulas, AllowedConcentrationNotAboveFreshAirStopsEveryFormulaOverTheDifference) {
    const std::function<double()> cases[] = {
        [] { return SectionAir(1.2, 5, 1, 1); },
        [] { return VentDriftAir(0.5, 0.8, 0.5, 1.2, 5, 1, 0.5); },
        [] { return VentDriftAirMin(0.2, 0.5, 0.5, 1.2, 5, 1, 1); },
        [] { return DrainWorkingAir(0.5, 0.8, 0.5, 1.2, 5, 1, 1); },
        [] { return SectionAirWithDrain(300, 0.5, 0.8, 0.5, 1.2, 5, 2, 1); },
        [] { return PipeIntakeAir(0.2, 0.5, 0.5, 1.2, 5, 0.5, 0.5); },
        [] { return MixingChamberAir(5, 1, 1, 1, 1, 1, 0, 5, 3); },
        [] { return MixingChamberAir(0, 0, 1, 0, 1, 1, 0, 5, 3); },
    };
    const QString text = QStringLiteral("Неправильно задана допустимая концентрация метана");
    int i = 0;
    for (const auto& c : cases) {
        // Needed because messages outlive take(); otherwise the second case would find the first
        // one's text as well.
        messages.clear();
        EXPECT_EQ(c(), -1.0) << i;
        // Exactly one line also holds for the section air with drain: the refusal of its inner
        // drift formula is passed on as −1, without a sum line or a second report.
        EXPECT_EQ(take(), QStringList{text}) << i;
        EXPECT_EQ(messages, QStringList{text}) << i;
        ++i;
    }
    // The 1989 intake writes its unevenness coefficient first.
    EXPECT_EQ(PipeIntakeAir1989(1, 1000, 1, 1, 25), -1.0);
    const QStringList l = take();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l.last(), text);
}

// Division by a zero coefficient is shown as 0,00 in the normal formula line, and the remark is
// attached to the end of that line.
TEST_F(QvpFormulas, RemovedAirWithoutLeakageCoefficient) {
    EXPECT_EQ(RemovedAirQvp(0, 5), 0.0);
    EXPECT_EQ(take(), QStringList{QStringLiteral("Количество отводимого воздуха Qвп = Qvr*60/Kuttr = 5,00*60/0,00 = 0,00 м3/мин [7.58]") +
                                  kOzZeroDivisorRemark});
}

// The two candidates are 50·I·Kн/(C − Co) and 0.3·1.3·Q, and the result is the larger one.
TEST_F(QvpFormulas, PipeIntake1989TakesTheLargerOfTwoEqualValues) {
    // I above 20: Кн 1.28, so 50·23.4·1.28/1.28 = 1170 = 0.3·1.3·3000.
    EXPECT_NEAR(PipeIntakeAir1989(1, 3000, 0, 1.28, 23.4), 1170, 1e-9);
    const QStringList l = take();
    // The coefficient line comes first, then both candidates, so the protocol shows the one that
    // was not taken too.
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[1], QStringLiteral("Расход на всасе трубопровода Qтр = (50*Iвп*Kн)/(C-Co) = (50*1,28*23,40)/(1,28-0,00) = 1170,00 (II.2.7)"));
    EXPECT_EQ(l[2], QStringLiteral("Qтр = 0,3*Kutper*Qvutvp = 0,3*1,30*3000,00 = 1170,00 (II.2.8)"));
    // 0.39·1000 = 390 stays below 1170, so the methane formula decides; in the next call 0.39·4000
    // = 1560 exceeds it and the flow formula decides.
    EXPECT_NEAR(PipeIntakeAir1989(1, 1000, 0, 1.28, 23.4), 1170, 1e-9);
    EXPECT_NEAR(PipeIntakeAir1989(1, 4000, 0, 1.28, 23.4), 1560, 1e-9);
}

// The limit is the first argument and the concentration is 100·3·1/60 = 5. A limit of 2 needs
// 60·(5/2 − 1) = 90 of extra air. At the limit only the concentration line is written, and a zero
// flow writes nothing.
TEST_F(QvpFormulas, DilutionOfTheDrainageDrift) {
    EXPECT_EQ(DrainDilutionAir(5, 60, 1, 3), 0.0); // at the limit
    EXPECT_EQ(take().size(), 1);
    EXPECT_NEAR(DrainDilutionAir(2, 60, 1, 3), 90, 1e-9);
    EXPECT_EQ(take().last(), QStringLiteral(
                                 "Дополнительно для разбавления метана в дренажном штреке Qdop = Qvutvp*(Ctr/Cdren-1) = 60,00*(5,00/2,00-1) = 90,00 м3/мин = 1,50 м3/с"));
    EXPECT_EQ(DrainDilutionAir(2, 0, 1, 3), 0.0);
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(QvpFormulas, DilutionOfThePipeline) {
    const QString conc = QStringLiteral(
        "Концентрация метана в трубопроводе = 100*Iв.п*Kн/Qvr = 100*3,00*1,00/60,00 = 5,00 %");
    // Method 3 goes through the calculation twice, each pass with its own concentration line, and
    // returns 90, not the sum. The first result line has four decimals and another name for the
    // limit.
    EXPECT_NEAR(PipeDilutionAir(3, 2, 60, 1, 3), 90, 1e-9);
    EXPECT_EQ(take(), (QStringList{
                          conc,
                          QStringLiteral("Дополнительно для разбавления метана в трубопроводе Qdop = Qvutvp*(Ctr/Ctr_max-1) = 90,0000 м3/мин"),
                          conc,
                          QStringLiteral("Дополнительно для разбавления метана в трубопроводе Qdop = Qvutvp*(Ctr/CtrMax-1) = 60,00*(5,00/2,00-1) = 90,00 м3/мин = 1,50 м3/с"),
                      }));
    // Method 5 reaches the same 90 but words its last line as the formula of clause 5.6, with an
    // added flow of 0,00.
    EXPECT_NEAR(PipeDilutionAir(5, 2, 60, 1, 3), 90, 1e-9);
    EXPECT_EQ(take().last(), QStringLiteral(
                                 "Дополнительно для разбавления метана в трубопроводе Qпод = (Qв.п+Qдоп)*(Cв.п/Cв.доп-1) = (60,00+0,00)*(5,00/2,00-1) = 90,00 м3/мин = 1,50 м3/с [5.6]"));
    // Under the limit: the concentration lines only.
    EXPECT_EQ(PipeDilutionAir(3, 6, 60, 1, 3), 0.0);
    // Method 3 still writes its two concentration lines here, while method 0 below writes one.
    EXPECT_EQ(take().size(), 2);
    EXPECT_EQ(PipeDilutionAir(0, 5, 60, 1, 3), 0.0);
    EXPECT_EQ(take().size(), 1);

    // A limit that is zero or negative counts as not given. Both calls return −1 and raise the
    // message, but the protocol line appears only in the call with method 0.
    const QString noLimit = QStringLiteral(
        "Не задано \"Допустимая конц. метана в трубопроводе,%\" (страница \"Из.отвод\")");
    EXPECT_EQ(PipeDilutionAir(0, 0, 60, 1, 3), -1.0);
    EXPECT_EQ(take(), QStringList{noLimit});
    EXPECT_EQ(PipeDilutionAir(3, -1, 60, 1, 3), -1.0);
    EXPECT_TRUE(take().isEmpty());
    EXPECT_EQ(messages, (QStringList{noLimit, noLimit}));
    EXPECT_LT(PipeDilutionAir(0, -1, 60, 1, 3), 0.0);
}

TEST_F(QvpFormulas, MixingChamberByMethodAndPlace) {
    const QString head = QStringLiteral("Расход воздуха за смесительной камерой Q смес.кам. = ");
    const struct {
        int method, Msmk;
        // Ikonv is added to the section release by method 4, 100·(5 + 1)/2 = 300, and ignored by
        // method 3, which gives 250 with the same inputs.
        double Ikonv, Q;
        // The texts before and after the two quantities, which the loop formats from Q per minute
        // and Q/60 per second.
        QString formula, clause;
    } cases[] = {
        {5, 1, 0, 150, "100*Iвп*Kн/(C-Co) = 100*3,00*1,00/(2,00-0,00) = ", " м3/с [4.15]"},
        {4, 0, 1, 300, "100*(Iву+Iоб)*Kн/(C-Co) = 100*(5,00+1,00)*1,00/(2,00-0,00) = ", " м3/с [4.17]"},
        {5, 0, 0, 250, "100*Iву*Kн/(C-Co) = 100*5,00*1,00/(2,00-0,00) = ", " м3/с [4.16]"},
        {0, 1, 1, 75, "100*Iвп*Kн*Kdotv/(C-Co) = 100*3,00*1,00*0,50/(2,00-0,00) = ",
         " м3/с [П.2.11] (Рук.1989)"},
        {3, 0, 1, 250, "100*Iву*Kн/(C-Co) = 100*5,00*1,00/(2,00-0,00) = ", " м3/с [П.2.10] (Рук.1989)"},
    };
    for (const auto& c : cases) {
        // The fixed 0.5 is the removal coefficient. It enters only the case with method 0,
        // 100·3·0.5/2 = 75, and leaves the method 5 result at 150.
        EXPECT_NEAR(MixingChamberAir(c.method, c.Msmk, 0, 2, 0.5, 1, c.Ikonv, 5, 3), c.Q, 1e-9) << c.method;
        EXPECT_EQ(take(), QStringList{head + c.formula + FloatToStrFixed(c.Q, 2) + QStringLiteral(" м3/мин = ") +
                                      FloatToStrFixed(c.Q / 60, 2) + c.clause});
    }
}

// A quotient with a zero divisor is taken as 0 and the rest of the formula goes on: Kpv becomes
// 0.67·(1 + 0) and the leakage 1000·(1 − 0) = 1000. Scheme 3В stays at 0, whereas the fan variant
// above replaces a zero by 0.35.
TEST_F(QvpFormulas, ZeroDivisorsGiveFiniteValuesAndMarkTheLine) {
    const struct {
        const char* name;
        // The lambdas need no capture for kB because it is a namespace constant with static
        // storage.
        std::function<double()> fn;
        double value;
    } cases[] = {
        {"Cd", [] { return CalcDrainConcentrationCd(0, 0.5, 0.8); }, 0.0},
        {"Kpv", [] { return CoefKpv(0); }, 0.67},
        {"Kutvg", [] { return GoafLeakageCoefKutvg(0, false, 0, 5, 5, 2); }, 0.13 * 2 * std::exp(0.5 - 1.2)},
        {"3В", [] { return IsolatedRemovalEfficiencyScheme(2, kB, 1, 0.2); }, 0.0},
        {"Qут", [] { return GoafLeakage(0, 1000); }, 1000.0},
        {"Qdop", [] { return DrainDilutionAir(0, 60, 1, 3); }, 0.0},
        {"Rоб", [] { return PipeResistance1989(2, 0.5, 0, 100, 0.04); }, 2.32},
    };
    for (const auto& c : cases) {
        const double v = c.fn();
        EXPECT_TRUE(std::isfinite(v)) << c.name;
        EXPECT_NEAR(v, c.value, 1e-9) << c.name;
        // The remark has to close the last line written, so a formula that adds another line after
        // the marked one would fail here.
        EXPECT_TRUE(take().last().endsWith(kOzZeroDivisorRemark)) << c.name;
    }
}

} // namespace
