// The per-branch rules of the solver: kilter states, labelling and slacks,
// by branch kind, in the fine and the coarse mode.

#include "VentSolver.h"

#include <gtest/gtest.h>

using namespace KilterRules;

namespace {

// Stands for "no bound" on either side. The largest flow in these cases is 20, so a limit of
// 100000 either way never decides a result.
constexpr double kFree = 100000;

// Rows are filled by position. Airway() reads only Q, Df, Db and G; L and U go to the rule as
// separate arguments, and Expected counts only where a test compares it, so the Labelling and
// Slacks rows put 0 there.
struct TArcCase {
    const char* Name;
    double Q, L, U, Df, Db, G;
    int Expected;
};

// The resistance is fixed at 1, so the loss at flow Q is Q^2 and a step from 2 to 3 costs 9 - 4 =
// 5. The bounds are not stored in the record: a caller must hand them to the rule itself.
TBranchDataRec Airway(const TArcCase& c) {
    TBranchDataRec b;
    b.Resistance = 1;
    b.Flow = c.Q;
    b.ForwardTerm = c.Df;
    b.BackwardTerm = c.Db;
    b.RegulatorResistance = c.G;
    return b;
}

// A state of 1 asks for more flow, -1 for less, 0 leaves the branch alone. At flow 2 a step up
// costs 5, so a forward term of 4 is balanced and 6 asks for more; a step down gives back 4 - 1 =
// 3, so -8 still asks for less. Negative flows mirror this through the backward term: 5 is
// balanced, 6 is not. A regulator adds G * Q^2: at flow 3 with G = 1 it takes 9 of the 10 and
// holds, with G = 5 it would take 45.
TEST(KilterRules, AirwayFine) {
    const TArcCase cases[] = {
        {"below lower bound", 0, 2, kFree, 0, 0, 0, 1},
        {"negative flow at its lower bound", -2, -2, kFree, 0, 0, 0, 0},
        {"negative flow balanced", -2, -kFree, kFree, 0, 5, 0, 0},
        {"negative flow wants more backward", -2, -kFree, kFree, 0, 6, 0, -1},
        {"negative flow wants less backward", -2, -kFree, kFree, 0, -4, 0, 1},
        {"zero flow without pressure", 0, -kFree, kFree, 0, 0, 0, 0},
        {"zero flow pushed backward", 0, -kFree, kFree, 0, 2, 0, -1},
        {"zero flow pushed forward", 0, -kFree, kFree, 3, 0, 0, 1},
        {"zero flow at a closed bound", 0, -kFree, 0, 3, 0, 1e15, 0},
        {"zero flow at its bound, weak regulator", 0, -kFree, 0, 3, 0, 1, 1},
        {"positive flow balanced", 2, -kFree, kFree, 4, 0, 0, 0},
        {"positive flow too large", 2, -kFree, kFree, -8, 0, 0, -1},
        {"positive flow too small", 2, -kFree, kFree, 6, 0, 0, 1},
        {"fixed flow without regulator", 2, 2, 2, 6, 0, 0, 0},
        {"fixed flow with regulator", 2, 2, 2, 6, 0, 1, 0},
        {"at upper bound, regulator too weak", 2, -kFree, 2, 20, 0, 1, 1},
        {"above upper bound, regulator holds", 3, -kFree, 2, 10, 0, 1, 0},
        {"above upper bound, regulator too strong", 3, -kFree, 2, 10, 0, 5, -1},
        {"small flow, small surplus", 0.5, -kFree, kFree, -0.1, 0, 0, 0},
        {"small flow, negative surplus", 0.5, -kFree, kFree, -0.3, 0, 0, -1},
    };
    // With a unit step and unit resistance, the surplus after a move is a whole number for every
    // whole flow, so the rows can sit exactly on a limit.
    const TStep step{1, 1};
    const TTolerances fine = FineTolerances(1e-7);
    for (const TArcCase& c : cases)
        EXPECT_EQ(KilterState(Airway(c), c.L, c.U, akAirway, fcNone, step, fine), c.Expected)
            << c.Name;
}

// Each arc is judged twice with only the tolerances changed, so a differing state can come from
// nothing else.
TEST(KilterRules, CoarseBandsAreWider) {
    const TStep step{1, 1};
    // Just below a lower bound: the fine mode raises, the coarse mode leaves it.
    const TArcCase c{"", 0.004, 0.008, kFree, 0, 0, 0, 0};
    EXPECT_EQ(KilterState(Airway(c), c.L, c.U, akAirway, fcNone, step, FineTolerances(1e-7)), 1);
    EXPECT_EQ(KilterState(Airway(c), c.L, c.U, akAirway, fcNone, step, CoarseTolerances()), 0);
    // A pressure surplus of 5e-5 counts in the fine mode only.
    TBranchDataRec b;
    // Without resistance a step costs nothing and the surplus stays 5e-5. At a resistance of 1 the
    // unit step would cost 1 and hide it.
    b.Resistance = 0;
    b.ForwardTerm = 5e-5;
    EXPECT_EQ(KilterState(b, -kFree, kFree, akAirway, fcNone, step, FineTolerances(1e-7)), 1);
    EXPECT_EQ(KilterState(b, -kFree, kFree, akAirway, fcNone, step, CoarseTolerances()), 0);
}

// The curve is a * Q^2 + b * Q + c, by default 100 - Q^2, which reaches zero at Q = 10. The
// forward term of a running fan is its pressure rise negated, so df = -80 means it works against
// 80.
TBranchDataRec Fan(double q, double df, double a = -1, double b = 0, double c = 100) {
    TBranchDataRec r;
    r.FanA = a;
    r.FanB = b;
    r.FanC = c;
    // The top of the curve lies at -b / (2a), held at 0 or above. A constant pressure has a = 0
    // and must skip the division.
    r.QTop = a != 0 ? std::max(0.0, -b / (2 * a)) : 0;
    r.Flow = q;
    r.ForwardTerm = df;
    r.HasCharacteristic = 1;
    return r;
}

// At flow 5 the default curve gives 84 one step lower and 64 one step higher. A pressure of 80
// lies between them and is balanced, while 90 exceeds 84 and the flow must fall. The negative
// draught of -10 drives air backward: a counter pressure of 12 is left alone at zero flow, but
// 10.5 at flow -2 raises the flow, since there is backward flow to take away.
TEST(KilterRules, FanAndDraught) {
    struct {
        const char* Name;
        TBranchDataRec B;
        TArcKind Kind;
        TFanClamp Clamp;
        double L, U;
        int Expected;
    } cases[] = {
        {"fan never pushed to a negative flow", Fan(-1, 0), akFan, fcBelowTop, -kFree, kFree, 0},
        {"fan starts", Fan(0, 0), akFan, fcBelowTop, -kFree, kFree, 1},
        {"fan on its curve", Fan(5, -80), akFan, fcBelowTop, -kFree, kFree, 0},
        {"fan against too much pressure", Fan(5, -90), akFan, fcBelowTop, -kFree, kFree, -1},
        {"fan below one step", Fan(0.5, -99.5), akFan, fcBelowTop, -kFree, kFree, 0},
        {"fan past its zero pressure", Fan(20, 0), akFan, fcBelowTop, -kFree, kFree, 0},
        {"negative draught drives backward", Fan(0, 0, 0, 0, -10), akReversed, fcAboveTop, -kFree,
         kFree, -1},
        {"negative draught balanced", Fan(0, 12, 0, 0, -10), akReversed, fcAboveTop, -kFree, kFree,
         0},
        {"negative draught ignores a forward flow", Fan(1, 0, 0, 0, -10), akReversed, fcAboveTop,
         -kFree, kFree, 0},
        {"negative draught overdriven", Fan(-2, 10.5, 0, 0, -10), akReversed, fcAboveTop, -kFree,
         kFree, 1},
    };
    const TStep step{1, 1};
    for (const auto& c : cases)
        EXPECT_EQ(KilterState(c.B, c.L, c.U, c.Kind, c.Clamp, step, FineTolerances(1e-7)),
                  c.Expected)
            << c.Name;
}

// Unlike the plain fan, this kind is lowered at flow 5 even against 80, as long as it is above its
// lower bound; with the bound at 5 it stays. At zero flow a surplus starts it only if the upper
// bound leaves room.
TEST(KilterRules, SwitchedFan) {
    struct {
        const char* Name;
        double Q, Df, L, U;
        int Expected;
    } cases[] = {
        {"surplus, room above", 0, 1, -kFree, kFree, 1},
        {"surplus, at the upper bound", 0, 1, -kFree, 0, 0},
        {"below its lower bound", 0, -50, 5, kFree, 1},
        {"below one step", 0.5, -50, -kFree, kFree, 0},
        {"curve below the pressure", 5, -90, 0, kFree, -1},
        {"above its lower bound", 5, -80, 0, kFree, -1},
        {"at its lower bound", 5, -80, 5, kFree, 0},
    };
    const TStep step{1, 1};
    for (const auto& c : cases) {
        // Fan() marks the record with characteristic 1, so the 2 must be set after the call.
        TBranchDataRec b = Fan(c.Q, c.Df);
        b.HasCharacteristic = 2;
        EXPECT_EQ(KilterState(b, c.L, c.U, akSwitchedFan, fcBelowTop, step, FineTolerances(1e-7)),
                  c.Expected)
            << c.Name;
    }
}

// Flows 1 and 3 lie evenly about the top at 2, so the whole curve gives 103 at both: -1 + 4 + 100
// and -9 + 12 + 100. On the side that is cut off the result is 100, the constant term, and not the
// peak of 104.
TEST(KilterRules, FanCurveIsCutAtItsTop) {
    const TBranchDataRec b = Fan(0, 0, -1, 4, 100); // top at Q = 2
    EXPECT_DOUBLE_EQ(FanPressure(b, fcBelowTop, 1), 100);
    EXPECT_DOUBLE_EQ(FanPressure(b, fcBelowTop, 3), 103);
    EXPECT_DOUBLE_EQ(FanPressure(b, fcAboveTop, 3), 100);
    EXPECT_DOUBLE_EQ(FanPressure(b, fcAboveTop, 1), 103);
    EXPECT_DOUBLE_EQ(FanPressure(b, fcNone, 1), 103);
}

// The quadratic part is a difference of squares: 2 * (16 - 9) = 14 for a step up from 3, and 2 *
// (9 - 4) = 10 for a step down. The laminar part is 0.5 per unit of step and has the opposite sign
// in the backward functions.
TEST(KilterRules, SurplusFunctions) {
    TBranchDataRec b;
    b.Resistance = 2;
    b.LaminarResistance = 0.5;
    b.Flow = 3;
    b.ForwardTerm = 10;
    b.BackwardTerm = -4;
    EXPECT_DOUBLE_EQ(ForwardSurplusAfterIncrease(b, 1), 10 - 2 * 1 * 7 - 0.5);
    EXPECT_DOUBLE_EQ(ForwardSurplusAfterDecrease(b, 1), 10 + 2 * 1 * 5 + 0.5);
    EXPECT_DOUBLE_EQ(BackwardSurplusAfterIncrease(b, 1), -4 - 2 * 1 * 7 + 0.5);
    EXPECT_DOUBLE_EQ(BackwardSurplusAfterDecrease(b, 1), -4 + 2 * 1 * 5 - 0.5);
    b.RegulatorResistance = 3;
    // The flow is the argument, not the record's own: 3 * 2^2 = 12, where the stored flow of 3
    // would give 27.
    EXPECT_DOUBLE_EQ(RegulatorPressure(b, 2), 12);
}

// The answer is 1 for admitted, 0 for blocked and -1 for a branch to be passed over. The first
// airway is admitted with a forward term of 0, although a step up would cost 3, so a branch in
// kilter can still carry a label. The fan at flow 5 compares its next step: 64 covers 60 but not
// 90.
TEST(KilterRules, Labelling) {
    struct {
        const char* Name;
        TBranchDataRec B;
        TArcKind Kind;
        double L, U;
        int Dir, Stage, Expected;
    } cases[] = {
        {"airway forward, no counter pressure", Airway({"", 1, -kFree, kFree, 0, 0, 0, 0}),
         akAirway, -kFree, kFree, 1, 0, 1},
        {"airway forward against pressure", Airway({"", 1, -kFree, kFree, -1, 0, 0, 0}), akAirway,
         -kFree, kFree, 1, 0, 0},
        {"airway forward in stage 1 at its bound", Airway({"", 1, -kFree, 1, 0, 0, 0, 0}), akAirway,
         -kFree, 1, 1, 1, 0},
        {"airway backward, pressure allows", Airway({"", 1, -kFree, kFree, -1, 0, 0, 0}), akAirway,
         -kFree, kFree, -1, 0, 1},
        {"airway backward at its lower bound", Airway({"", 1, 1, kFree, -1, 0, 0, 0}), akAirway, 1,
         kFree, -1, 0, 0},
        {"fixed flow forward", Airway({"", 2, 2, 2, 0, 0, 1e9, 0}), akAirway, 2, 2, 1, 0, 0},
        {"fan forward on its curve", Fan(5, -60), akFan, -kFree, kFree, 1, 0, 1},
        {"fan forward beyond its curve", Fan(5, -90), akFan, -kFree, kFree, 1, 0, 0},
        {"fan backward below one step", Fan(0.5, -99), akFan, -kFree, kFree, -1, 0, 0},
        {"other source skipped", Fan(0, 0, 0, 0, 5), akOtherSource, -kFree, kFree, 1, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            Admissible(c.B, c.L, c.U, c.Kind, fcBelowTop, c.Dir, c.Stage, 1, FineTolerances(1e-7)),
            c.Expected)
            << c.Name;
}

// A slack is the pressure change that would let the branch admit a step in the given direction.
// 1e14 is the answer where no pressure change can help.
TEST(KilterRules, Slacks) {
    const TTolerances t = FineTolerances(1e-7);
    // Forward across an airway held back by 3: its depression must rise by 3.
    EXPECT_DOUBLE_EQ(Slack(Airway({"", 1, -kFree, kFree, -3, 0, 0, 0}), -kFree, kFree, akAirway,
                           fcNone, 1, false, 1, t),
                     3);
    // Backward across a negative flow: the backward surplus must fall.
    EXPECT_DOUBLE_EQ(Slack(Airway({"", -1, -kFree, kFree, 0, -2, 0, 0}), -kFree, kFree, akAirway,
                           fcNone, -1, false, 1, t),
                     2);
    // A fixed flow never admits a change.
    EXPECT_DOUBLE_EQ(
        Slack(Airway({"", 2, 2, 2, 0, 0, 0, 0}), 2, 2, akAirway, fcNone, 1, false, 1, t), 1e14);
    // Even a very strong regulator does not open a fixed flow, here in the backward direction.
    EXPECT_DOUBLE_EQ(
        Slack(Airway({"", 2, 2, 2, 0, 0, 1e9, 0}), 2, 2, akAirway, fcNone, -1, false, 1, t), 1e14);
    // The regulator at the upper bound adds its pressure at the next step.
    EXPECT_DOUBLE_EQ(
        Slack(Airway({"", 2, -kFree, 2, 1, 0, 1, 0}), -kFree, 2, akAirway, fcNone, 1, false, 1, t),
        9 - 1);
    // A fan: what its curve at the next step leaves.
    EXPECT_DOUBLE_EQ(Slack(Fan(5, -90), -kFree, kFree, akFan, fcBelowTop, 1, false, 1, t), 90 - 64);
    // With the flag set, the curve is read one step lower instead of one step higher: 100 - 4^2 =
    // 84 rather than 100 - 6^2 = 64, so the slack drops from 26 to 6.
    EXPECT_DOUBLE_EQ(Slack(Fan(5, -90), -kFree, kFree, akFan, fcBelowTop, 1, true, 1, t), 90 - 84);
    // Coarse: a fan below one step never admits less flow.
    EXPECT_DOUBLE_EQ(
        Slack(Fan(0.5, -90), -kFree, kFree, akFan, fcBelowTop, -1, false, 1, CoarseTolerances()),
        1e14);
}

} // namespace
