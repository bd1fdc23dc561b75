// Thermal depression of a fire in an inclined working: the formula, its
// checks, the branch data it reads and the automatic value of a fire row.

#include "AirflowTestNet.h"
#include "AUtils.h"
#include "VentTeplD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace airflow_test;

namespace {

// Checks the fire depression in two layers. The first tests give numbers straight to the formula,
// with the coefficient and the zone length worked out here on their own, so the expected values do
// not lean on the code under test. The FireRow tests go through the grid: SetUp loads a small net,
// fills the row of branch 2 and builds the solver input, then the tests change cells and read the
// branch data or ask for the automatic value. The settings and the inclination array are global,
// so each test starts from a fresh SetUp.
double Beta(double S, double Q) {
    return 0.003 * (5 * S / Q + 4) / std::sqrt(S);
}
// Grows linearly with tau: S = 4 and Q = 8 give (2 + 4) * 30 / 15 = 12 for tau = 30, and 36 for
// tau = 90.
double Zone(double S, double Q, double tau) {
    return (Q / S + 4) * tau / 15;
}
double SinDeg(double a) {
    return std::sin(a * std::numbers::pi / 180);
}

TEST(ThermalDepression, FormulaCases) {
    // With X = t the logarithm vanishes.
    for (double alpha : {5.0, 30.0, -12.0}) {
        // Passing t as X too makes the exponent 0, so the logarithm is of (H + 1) / (H + 1) = 1.
        // Only the t / 1.3 term is left: with t = 12 and 30 degrees, 1.2 * 0.5 * 12 / 1.3, about
        // 5.54.
        const double b = Beta(4, 8), t = Zone(4, 8, 30);
        EXPECT_NEAR(FireThermalDepression(t, b, t, alpha), 1.2 * SinDeg(alpha) * t / 1.3, 1e-12);
    }
    // The sine multiplies the whole expression, so a level working gives an exact zero and no
    // tolerance is needed, even with X far beyond the zone.
    EXPECT_EQ(FireThermalDepression(500, Beta(6, 10), Zone(6, 10, 60), 0), 0.0);
    // A worked value: S = 4, Q = 8, tau = 90, X = 200, alpha = 30.
    const double b = Beta(4, 8), t = Zone(4, 8, 90);
    // Here b = 0.00975 and t = 36, so H is about 3.20, the logarithm term about 96.05 and t / 1.3
    // about 27.69. Their sum times 1.2 * 0.5 gives about 74.24.
    const double H = 3.3 * (1 - std::exp(-10 * b * t));
    const double expected =
        1.2 * 0.5 * (std::log((H + 1) / (H * std::exp(-b * (200 - t)) + 1)) / b + t / 1.3);
    EXPECT_NEAR(CheckedThermalDepression(90, 200, 4, 30, 8), expected, 1e-9);
}

struct TRefusal {
    double X, S, Q;
    const char* Message;
};

// A refusal has three signs that must agree: a zero result, ok set to false and exactly one
// message. The zero alone would not do, since a level working gives it as a valid answer.
TEST(ThermalDepression, RefusedInputsGiveTheirMessageAndZero) {
    const TRefusal cases[] = {
        {200, 4, 0, "Ошибка в данных при расчете тепловой депрессии (Q <= 0)"},
        {200, 4, -3, "Ошибка в данных при расчете тепловой депрессии (Q <= 0)"},
        {200, 0, 8, "Ошибка в данных при расчете тепловой депрессии (S <= 0)"},
        {0, 4, 8, "Ошибка в данных при расчете тепловой депрессии (X <= 0)"},
        // All bad: the flow is checked first.
        {-1, -1, -1, "Ошибка в данных при расчете тепловой депрессии (Q <= 0)"},
    };
    for (const TRefusal& c : cases) {
        QStringList shown;
        // Starts as true, so that the check below proves the call itself cleared it.
        bool ok = true;
        const double h = CheckedThermalDepression(90, c.X, c.S, 30, c.Q, &ok,
                                                  [&](const QString& m) { shown << m; });
        EXPECT_EQ(h, 0.0);
        EXPECT_FALSE(ok);
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.Message)});
    }
}

// With X not below the zone length, H * exp(-b * (X - t)) is at most H, so the logarithm is not
// negative and the added t / 1.3 keeps the bracket above zero. The sign of the sine then decides
// the sign of the result. Below the zone length this argument no longer holds.
TEST(ThermalDepression, LongAirwaysTakeTheSignOfTheirInclination) {
    int checked = 0;
    for (double S : {2.5, 6.0, 14.0})
        for (double Q : {0.5, 5.0, 40.0})
            for (double tau : {10.0, 90.0, 150.0})
                for (double extra : {0.0, 1.0, 250.0, 3000.0})
                    for (double alpha : {-60.0, -3.0, 2.0, 45.0}) {
                        // An extra of 0 is the boundary itself, where the logarithm vanishes and t
                        // / 1.3 alone must keep the result from being zero.
                        const double X = Zone(S, Q, tau) + extra;
                        const double h = CheckedThermalDepression(tau, X, S, alpha, Q);
                        ASSERT_TRUE(std::isfinite(h));
                        EXPECT_EQ(h > 0, alpha > 0) << S << ' ' << Q << ' ' << tau << ' ' << X;
                        EXPECT_NE(h, 0.0);
                        ++checked;
                    }
    EXPECT_EQ(checked, 3 * 3 * 3 * 4 * 4);
}

// ------------------------------------------------------------ a fire row

class FireRow : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings outlive a test, and FireRowAuto changes the units factor, so they are put
        // back before the net is loaded.
        CalcSettings = TCalcSettings();
        TNet net{{{1, 1, 2, {}, 0.02}, {2, 2, 3, {}, 0.3}, {3, 3, 4, QStringLiteral("В")}},
                 {{3, -0.1, 0, 100}},
                 {1, 4}};
        drawing = Load(t, net);
        auto& d = t.TablDavl;
        d.SetRowCount(d.FixedRows() + 4);
        // Heights of nodes 1 to 4 in order. Branch 2 goes from 250 to 200; the length is measured
        // along the slope, so the sine is -50 / 100.
        const double z[4] = {300, 250, 200, 300};
        for (int k = 0; k < 4; ++k) {
            d.SetCells(ncNumber, d.FixedRows() + k, QString::number(k + 1));
            d.SetCells(ncZ, d.FixedRows() + k, Num(z[k]));
        }
        auto& g = t.TablData;
        // Branch 2 falls 50 m over 100 m: -30 degrees.
        g.SetCells(dcLength, row, QStringLiteral("100"));
        g.SetCells(dcSection, row, QStringLiteral("4"));
        g.SetCells(dcFlowNormal, row, QStringLiteral("8"));
        g.SetCells(dcName, row, QStringLiteral("Уклон 2"));
        int32_t arcs = 0;
        // Comes after the cells are filled, because the build takes its data from these tables.
        // The tests then look up branch 2 by its position in the built input.
        ASSERT_TRUE(BuildSolverInput(t, drawing, imNatural, {}, arcs));
    }
    TNetworkTables t;
    QVector<TDrawingNodeInfo> drawing;
    // The second data row, which holds branch 2; the tests rely on the branches being loaded in
    // the order of the net above.
    const int row = kHeaderRows + 1;
};

// The cell text must read exactly -30, while the number in the array comes from floating-point
// trigonometry and gets a tolerance.
TEST_F(FireRow, InclinationFromTheNodeElevations) {
    const TBranchFireData d = ReadBranchFireData(t.TablData, row);
    EXPECT_EQ(d.Number, QStringLiteral("2"));
    EXPECT_EQ(d.Inclination, QStringLiteral("-30"));
    EXPECT_EQ(d.Length, QStringLiteral("100"));
    EXPECT_EQ(d.Section, QStringLiteral("4"));
    EXPECT_EQ(d.Flow, QStringLiteral("8"));
    EXPECT_EQ(d.Name, QStringLiteral("Уклон 2"));
    EXPECT_NEAR(Inclination[BranchPositionOfNumber(2)], -30, 1e-9);
    // A typed inclination is taken as it stands.
    t.TablData.SetCells(dcInclination, row, QStringLiteral("12"));
    EXPECT_EQ(ReadBranchFireData(t.TablData, row).Inclination, QStringLiteral("12"));
}

// Branch 2 runs from node 2 to node 3. A node without a height (its Z
// empty, or 0, which the run reads as no mark) leaves the angle unknown:
// named, not worked out, and the automatic depression asks it as for a level
// working.
TEST_F(FireRow, AnAngleFromANodeWithoutAHeightIsUnknown) {
    const struct {
        const char* Name;
        int32_t Node;
        const char* Height;
    } cases[] = {{"start cleared", 2, ""}, {"end typed 0", 3, "0"}, {"end blank", 3, " "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Run again by hand for each case, so that the height blanked by the case before is back
        // and just one node lacks its height.
        SetUp();
        auto& d = t.TablDavl;
        d.SetCells(ncZ, d.FixedRows() + c.Node - 1, QString::fromLatin1(c.Height));
        int32_t arcs = 0;
        ASSERT_TRUE(BuildSolverInput(t, drawing, imNatural, {}, arcs));
        // Taken after the build and before the read, so a difference would show that reading the
        // row wrote an angle it could not know.
        const double before = Inclination[BranchPositionOfNumber(2)];
        const TBranchFireData f = ReadBranchFireData(t.TablData, row);
        EXPECT_TRUE(f.Inclination.isEmpty()) << f.Inclination.toStdString();
        EXPECT_EQ(f.NoHeightNode, c.Node);
        EXPECT_EQ(Inclination[BranchPositionOfNumber(2)], before);
        int dialogs = 0;
        double h = -1;
        EXPECT_TRUE(AutoThermalDepression(
            t.TablData, row, 1,
            [&](const TAStringGrid&, int, double& chosen) {
                ++dialogs;
                // A positive value cannot be mistaken for a computed one: with the -30 degrees of
                // the intact heights the result would be negative.
                chosen = 4.25;
                return true;
            },
            h));
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(h, 4.25);
    }
}

TEST_F(FireRow, RowOutsideTheArraysLeavesThemAlone) {
    // A row added after the input was built: its number is no branch.
    auto& g = t.TablData;
    g.SetRowCount(g.RowCount() + 1);
    const int added = g.RowCount() - 1;
    // The built input has branches 1 to 3, so 77 has no position in the inclination array, and the
    // read must not write to some other element instead.
    g.SetCells(dcNumber, added, QStringLiteral("77"));
    g.SetCells(dcStartNode, added, QStringLiteral("1"));
    g.SetCells(dcEndNode, added, QStringLiteral("3"));
    const auto before = Inclination;
    const TBranchFireData d = ReadBranchFireData(g, added);
    EXPECT_TRUE(d.Inclination.isEmpty());
    EXPECT_TRUE(Inclination == before);
    // A header row likewise.
    ReadBranchFireData(g, 0);
    EXPECT_TRUE(Inclination == before);
}

// Flow is the text of the flow cell and Units its divisor: "480" with 60 and "8" with 1 are the
// same flow of 8. A minus sign must not change the result either, as the formula is expected to
// get the flow's size.
struct TAutoCase {
    const char* Name;
    const char* Flow;
    int Units;
};

class FireRowAuto : public FireRow, public ::testing::WithParamInterface<TAutoCase> {};

TEST_P(FireRowAuto, GivesTheNinetyMinuteValueAndLeavesTheRow) {
    const TAutoCase& c = GetParam();
    // The factor is set in the global settings and also passed as an argument below; the two must
    // stay the same within a case.
    CalcSettings.UnitsFactor = uint8_t(c.Units);
    t.TablData.SetCells(dcFlowNormal, row, QString::fromLatin1(c.Flow));
    // Copied after the flow is typed, so the comparison at the end covers just what the call does
    // to the row.
    const QStringList cells = t.TablData.Rows(row);
    int dialogs = 0;
    double h = 0;
    ASSERT_TRUE(AutoThermalDepression(
        t.TablData, row, c.Units,
        [&](const TAStringGrid&, int, double&) {
            ++dialogs;
            return true;
        },
        h));
    EXPECT_EQ(dialogs, 0);
    // Tau is 90 and the other inputs are those of SetUp, which gives about -43.48. The result may
    // be rounded to two decimals, hence the comparison of texts and the tolerance of 0.005.
    const double expected = CheckedThermalDepression(90, 100, 4, -30, 8);
    EXPECT_EQ(FloatToStrFixed(h, 2), FloatToStrFixed(expected, 2));
    EXPECT_NEAR(h, expected, 0.005);
    EXPECT_LT(expected, 0);
    // The fire's value is its own: column 18, the name and the inclination
    // stay as they were.
    EXPECT_EQ(t.TablData.Rows(row), cells);
}

INSTANTIATE_TEST_SUITE_P(Cases, FireRowAuto,
                         ::testing::Values(TAutoCase{"PerSecond", "8", 1},
                                           TAutoCase{"PerMinute", "480", 60},
                                           TAutoCase{"AgainstTheDrawing", "-8", 1},
                                           TAutoCase{"AgainstPerMinute", "-480", 60}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FireRow, HorizontalWorkingAsksTheDialog) {
    // The typed 0 takes the place of the -30 degrees the heights would give.
    t.TablData.SetCells(dcInclination, row, QStringLiteral("0"));
    // A marker: the chosen value goes back through h, and this column must still hold the text at
    // the end.
    t.TablData.SetCells(dcNaturalDraught, row, QStringLiteral("old"));
    int calls = 0;
    int dialogRow = -1;
    // The dialog's answer becomes the result of the call; the chosen value is checked only when
    // the dialog was accepted.
    for (bool answer : {false, true}) {
        double h = -1;
        EXPECT_EQ(AutoThermalDepression(
                      t.TablData, row, 1,
                      [&](const TAStringGrid&, int r, double& chosen) {
                          ++calls;
                          dialogRow = r;
                          chosen = 7.5;
                          return answer;
                      },
                      h),
                  answer);
        if (answer) {
            EXPECT_EQ(h, 7.5);
        }
    }
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(dialogRow, row);
    double h = 0;
    // With no dialog to ask, a level working yields no value and the call returns false.
    EXPECT_FALSE(AutoThermalDepression(t.TablData, row, 1, {}, h));
    EXPECT_EQ(t.TablData.Cells(dcNaturalDraught, row), QStringLiteral("old"));
}

TEST_F(FireRow, UnreadableOrRefusedDataGiveNothing) {
    t.TablData.SetCells(dcNaturalDraught, row, QStringLiteral("old"));
    QStringList shown;
    const auto note = [&](const QString& m) { shown << m; };
    double h = 0;
    // A number the depression needs and has not: the branch and the fields
    // are named.
    t.TablData.SetCells(dcSection, row, QStringLiteral("abc"));
    // No dialog is passed, so bad data must end in a message and false. A field with unreadable
    // text is named with that text in quotes.
    EXPECT_FALSE(AutoThermalDepression(t.TablData, row, 1, {}, h, note));
    EXPECT_EQ(shown,
              QStringList{t.TablData.Cells(dcNumber, row)
                              .prepend(QStringLiteral(
                                  "Ошибка в данных при расчете тепловой депрессии: в ветви "))
                              .append(QStringLiteral(" не заданы числом: сечение "
                                                     "(\"abc\")"))});
    shown.clear();
    const QString length = t.TablData.Cells(dcLength, row);
    t.TablData.SetCells(dcLength, row, QString());
    t.TablData.SetCells(dcSection, row, QString());
    EXPECT_FALSE(AutoThermalDepression(t.TablData, row, 1, {}, h, note));
    ASSERT_EQ(shown.size(), 1);
    // Empty fields are named without quotes, in one message for both, the length before the
    // section.
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral(" не заданы числом: длина, сечение")))
        << shown[0].toStdString();
    shown.clear();
    // The length is put back so that the section is the only fault left. "0" reads as a number, so
    // it passes the check of the fields and is refused by the S <= 0 check of the formula's
    // inputs.
    t.TablData.SetCells(dcLength, row, length);
    t.TablData.SetCells(dcSection, row, QStringLiteral("0"));
    EXPECT_FALSE(AutoThermalDepression(t.TablData, row, 1, {}, h, note));
    EXPECT_EQ(shown, QStringList{QStringLiteral(
                         "Ошибка в данных при расчете тепловой депрессии (S <= 0)")});
    EXPECT_EQ(t.TablData.Cells(dcNaturalDraught, row), QStringLiteral("old"));
}

} // namespace
