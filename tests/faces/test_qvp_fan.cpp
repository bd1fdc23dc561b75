// Duty point of the gas-suction fan on the gas-removal network: the fan curve
// H = A·Q² + B·Q + C against H = R·Q², the working range and the design point.

#include "FanRecords.h"
#include "OzTestSupport.h"
#include "VentOzCalcQvp.h"

namespace {

// Each comparison against take() also empties the protocol, so a case sees just the lines its own
// call wrote.
class QvpFan : public OzCalcTest {};

// The curve coefficients come first, then the bounds of the working range. Together with R they
// give (A − R)·Q² + B·Q + C = 0, whose root is the duty flow.
TVentilator fan(double A, double B, double C, double Qmin, double Qmax) {
    TVentilator f;
    f.FanType = QStringLiteral("ВЦГ-7");
    f.A = A;
    f.B = B;
    f.C = C;
    f.Qmin = Qmin;
    f.Qmax = Qmax;
    return f;
}

const QString kNotChosen = QStringLiteral("Вентилятор не подобран");

TEST_F(QvpFan, DutyPointCases) {
    // The bounds are appended to this text with two decimals and a comma, as in 10,00..19,99.
    const QString range = QStringLiteral(
        "Вентилятор не подобран. Расчетная точка не попадает в диапазон работы вентилятора ");
    const struct {
        const char* name;
        TVentilator f;
        // Qreq and Hreq are minimums and equality passes: at the root 20 a required flow of 20 is
        // accepted and 20.01 is refused.
        double R, Qreq, Hreq;
        bool ok;
        // Outputs are checked on refusal too: a short flow or depression still reports 20 and 400,
        // a root outside the range reports Q with H 0, and a negative discriminant reports two
        // zeros.
        double Qvr, Hvr;
        QString line;
    } cases[] = {
        // −Q² + 400 = 0: the larger root 20, H 400.
        {"inside", fan(0, 0, 400, 10, 30), 1, 15, 300, true, 20, 400, "Рабочая точка Qvr = 20,0000 Hvr = 400,00"},
        {"design point met exactly", fan(0, 0, 400, 10, 30), 1, 20, 400, true, 20, 400,
         "Рабочая точка Qvr = 20,0000 Hvr = 400,00"},
        {"root at Qmin", fan(0, 0, 400, 20, 30), 1, 0, 0, true, 20, 400, "Рабочая точка Qvr = 20,0000 Hvr = 400,00"},
        {"root at Qmax", fan(0, 0, 400, 10, 20), 1, 0, 0, true, 20, 400, "Рабочая точка Qvr = 20,0000 Hvr = 400,00"},
        {"flow short", fan(0, 0, 400, 10, 30), 1, 20.01, 0, false, 20, 400, kNotChosen},
        {"depression short", fan(0, 0, 400, 10, 30), 1, 0, 400.01, false, 20, 400, kNotChosen},
        {"above the range", fan(0, 0, 400, 10, 19.99), 1, 0, 0, false, 20, 0, range + QStringLiteral("10,00..19,99")},
        {"below the range", fan(0, 0, 400, 20.01, 30), 1, 0, 0, false, 20, 0, range + QStringLiteral("20,01..30,00")},
        {"negative discriminant", fan(0, 0, -400, 0, 30), 1, 0, 0, false, 0, 0,
         " дискриминант отрицательный : D=-1600,000"},
        // −Q² + 20·Q − 100 = 0: one root, 10.
        {"zero discriminant", fan(0, 20, -100, 0, 30), 1, 0, 0, true, 10, 100,
         "Рабочая точка Qvr = 10,0000 Hvr = 100,00"},
        // No network resistance: a flow without depression is no duty point.
        {"no resistance", fan(-1, 0, 400, 0, 30), 0, 0, 0, false, 20, 0, kNotChosen},
        // A = R: the curves meet where −10·Q + 200 = 0.
        {"linear", fan(1, -10, 200, 10, 30), 1, 0, 0, true, 20, 400, "Рабочая точка Qvr = 20,0000 Hvr = 400,00"},
        {"linear without slope", fan(1, 0, 200, 0, 30), 1, 0, 0, false, 0, 0, kNotChosen},
    };
    for (const auto& c : cases) {
        // No case expects −1, so an output the function leaves unwritten fails the comparison.
        double Qvr = -1, Hvr = -1;
        EXPECT_EQ(FindFanDutyPoint(c.f, Qvr, Hvr, c.R, c.Qreq, c.Hreq), c.ok) << c.name;
        EXPECT_NEAR(Qvr, c.Qvr, 1e-9) << c.name;
        EXPECT_NEAR(Hvr, c.Hvr, 1e-9) << c.name;
        EXPECT_EQ(take(), QStringList{c.line}) << c.name;
    }
}

// With R = 0 and C = 0 the equation −Q² = 0 gives Q = H = 0. That point is accepted while nothing
// is required, but a required flow of 0.1 refuses it.
TEST_F(QvpFan, NoResistanceAndNoFlowIsAcceptedForAZeroDesignPoint) {
    double Qvr = -1, Hvr = -1;
    EXPECT_TRUE(FindFanDutyPoint(fan(-1, 0, 0, 0, 30), Qvr, Hvr, 0, 0, 0));
    EXPECT_EQ(Qvr, 0.0);
    EXPECT_EQ(Hvr, 0.0);
    EXPECT_FALSE(FindFanDutyPoint(fan(-1, 0, 0, 0, 30), Qvr, Hvr, 0, 0.1, 0));
}

} // namespace
