// The solver against an independent Newton solve and the invariants of a
// steady distribution, on hand-built and generated networks.

#include "AirflowTestNet.h"
#include "VentInput.h"
#include "VentSolver.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace airflow_test;

namespace {

// A Cyrillic letter; the Latin B that looks the same is a different character and would not
// compare equal.
const QString kFan = QStringLiteral("В");

// Name also becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores and needs each to be unique.
struct TNetCase {
    const char* Name;
    TNet Net;
};
// The case's name, not its bytes, in the test log.
void PrintTo(const TNetCase& c, std::ostream* os) {
    *os << c.Name;
}

// A branch row holds number, start node, end node, type, resistance, required flow and natural
// draught, with trailing fields left out. A fan row holds its branch and the factors a, b and c of
// its curve. The last list names the surface nodes.
TNet Series() {
    return {{{1, 1, 2, {}, 0.5}, {2, 2, 3, {}, 0.3}, {3, 3, 4, kFan}}, {{3, -0.1, 0, 100}}, {1, 4}};
}

// Branches 2 and 3 share one pressure drop, so their flows stand as sqrt(0.9 / 0.4) = 1.5 to 1.
// Together they act as a resistance of 0.144.
TNet Parallel() {
    return {{{1, 1, 2, {}, 0.2},
             {2, 2, 3, {}, 0.4},
             {3, 2, 3, {}, 0.9},
             {4, 3, 5, {}, 0.1},
             {5, 5, 6, kFan}},
            {{5, -0.05, 0, 120}},
            {1, 6}};
}

// Branch 4 bridges two paths, so the net cannot be reduced to series and parallel parts. Without
// it, node 3 would have lost 0.3 of the drop from node 2 to 5 and node 4 already 0.75, so its air
// runs from 3 to 4.
TNet Diagonal() {
    return {{{1, 1, 2, {}, 0.1},
             {2, 2, 3, {}, 0.3},
             {3, 2, 4, {}, 0.6},
             {4, 3, 4, {}, 0.5}, // the diagonal
             {5, 3, 5, {}, 0.7},
             {6, 4, 5, {}, 0.2},
             {7, 5, 6, kFan}},
            {{7, -0.08, 0, 150}},
            {1, 6}};
}

// Each fan has its own surface node, and branch 4 couples the two: a change at one fan shifts the
// flow of the other.
TNet TwoFans() {
    return {{{1, 1, 2, {}, 0.1},
             {2, 2, 3, {}, 0.4},
             {3, 2, 4, {}, 0.3},
             {4, 3, 4, {}, 0.8},
             {5, 3, 7, kFan},
             {6, 4, 8, kFan}},
            {{5, -0.06, 0, 130}, {6, -0.04, 0, 90}},
            {1, 7, 8}};
}

// The draught of 15 helps only the path through node 3, so the parallel branch 4 gets less than
// its resistance alone would give it.
TNet NaturalDraught() {
    return {{{1, 1, 2, {}, 0.4},
             {2, 2, 3, QStringLiteral("ЕТ"), 0, 0, 15},
             {3, 3, 4, {}, 0.6},
             {4, 2, 4, {}, 0.9},
             {5, 4, 5, kFan}},
            {{5, -0.1, 0, 80}},
            {1, 5}};
}

// Airways 1 to 6 get laminar resistances from 0.05 to 0.30, each a different one. The fan is left
// out because its type is not empty.
TNet Laminar() {
    TNetCase c{"", Diagonal()};
    for (TBranchRow& b : c.Net.Branches)
        if (b.Type.isEmpty())
            b.Laminar = 0.05 * b.Number;
    return c.Net;
}

// Both fans draw air out, so node 6 lies below the surface pressure and branch 8 takes air in. Its
// flow is negative, which brings the backward term into the checks.
TNet SeveralIntakesOutlets() {
    return {{{1, 1, 3, {}, 0.2},
             {2, 2, 4, {}, 0.3},
             {3, 3, 4, {}, 0.5},
             {4, 3, 5, {}, 0.4},
             {5, 4, 6, {}, 0.35},
             {6, 5, 6, {}, 0.25},
             {7, 5, 8, kFan},
             {8, 6, 9, {}, 0.6}, // an outlet without a fan
             {9, 6, 10, kFan}},
            {{7, -0.07, 0, 140}, {9, -0.05, 0, 110}},
            {1, 2, 8, 9, 10}};
}

// Unregulated, branches 2 and 3 would split sqrt(150 / 0.35), about 20.7, into equal halves of
// 10.3.
TNet FixedFlow() {
    // Branch 3 is held below its natural share: its regulator takes the rest.
    return {{{1, 1, 2, {}, 0.2},
             {2, 2, 3, {}, 0.4},
             {3, 2, 3, QStringLiteral("="), 0.4, 3.0},
             {4, 3, 4, kFan}},
            {{4, -0.05, 0, 150}},
            {1, 4}};
}

class SolverAgreement : public ::testing::TestWithParam<TNetCase> {};

// BuildSolverInput hands the network to the solver through globals such as BranchArray and
// BranchCount, so the order is load, build, solve and only then check.
TEST_P(SolverAgreement, AgreesWithNewtonAndKeepsInvariants) {
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, GetParam().Net);
    QStringList log;
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(
        tables, drawing, imNatural, [&](const QString& t, int, int) { log << t; }, arcs))
        << log.join('\n').toStdString();
    // A value the schedule cannot produce, so the later check proves that the solver wrote the
    // last step.
    double last = -1;
    const TSolveStatus st = SolveAirDistribution(0, 0, 2, false, true, last, {});
    ASSERT_EQ(st.Code, scOk);
    EXPECT_EQ(st.PassLimitArcs, 0);
    EXPECT_DOUBLE_EQ(last, 1e-7);

    EXPECT_LT(WorstConservation(), 1e-6);
    EXPECT_LT(WorstCycleResidual(), 1e-6);

    TCheckSolver check;
    const TCheckResult ref = check.Solve();
    // The reference flows mean nothing unless Newton converged, so the test stops here before
    // comparing any.
    ASSERT_TRUE(ref.Converged);
    for (int b = 1; b <= BranchCount; ++b)
        EXPECT_NEAR(BranchArray[b].Flow, ref.Flow[b], 1e-4) << "branch " << BranchArray[b].Number;

    // Ordinary airways carry no regulator: their drop is their own loss.
    for (int b = 1; b <= BranchCount; ++b) {
        const TBranchDataRec& r = BranchArray[b];
        // Fans and fixed flows are left out: their forward term holds the fan's pressure or the
        // regulator's share and is not near zero.
        if (r.HasCharacteristic == 0 && r.TypeCode.isEmpty()) {
            EXPECT_NEAR(r.Flow >= 0 ? r.ForwardTerm : r.BackwardTerm, 0.0, 1e-4)
                << "branch " << r.Number;
        }
    }
    // Fixed-flow branches end at exactly their flow.
    for (int b = 1; b <= BranchCount; ++b)
        if (BranchArray[b].TypeCode == kTypeFixedFlow) {
            // Tighter than the last step of 1e-7, so a flow that is one step off fails.
            EXPECT_NEAR(BranchArray[b].Flow, RequiredFlow[b], 1e-9);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Networks, SolverAgreement,
    ::testing::Values(TNetCase{"Series", Series()}, TNetCase{"Parallel", Parallel()},
                      TNetCase{"Diagonal", Diagonal()}, TNetCase{"TwoFans", TwoFans()},
                      TNetCase{"NaturalDraught", NaturalDraught()}, TNetCase{"Laminar", Laminar()},
                      TNetCase{"SeveralIntakesOutlets", SeveralIntakesOutlets()},
                      TNetCase{"FixedFlow", FixedFlow()}, TNetCase{"Grid6", MineGrid(6, 5, 3)},
                      TNetCase{"Grid10", MineGrid(10, 10, 11)}),
    [](const auto& info) { return std::string(info.param.Name); });

// The airways add up to 0.5 + 0.3 = 0.8, which gives a flow of about 10.54. The fan then raises
// 100 - 11.11 = 88.89, equal to the loss 0.8 * 111.11.
TEST(Solver, SeriesMatchesTheClosedForm) {
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, Series());
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(tables, drawing, imNatural, {}, arcs));
    double last = 0;
    SolveAirDistribution(0, 0, 2, false, true, last);
    // 0.8 Q^2 = 100 - 0.1 Q^2
    const double q = std::sqrt(100 / 0.9);
    for (int b = 1; b <= 3; ++b)
        EXPECT_NEAR(BranchArray[b].Flow, q, 1e-5);
    // The fan's additional depression is its pressure rise, negated.
    EXPECT_NEAR(BranchArray[3].ForwardTerm, -(100 - 0.1 * q * q), 1e-4);
}

// With branch 3 held at 3, branch 2 carries about 14 and drops about 78. Branch 3 itself loses
// only 0.4 * 9 = 3.6, which leaves some 74 to its regulator.
TEST(Solver, FixedFlowNeedsAPositiveRegulator) {
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, FixedFlow());
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(tables, drawing, imNatural, {}, arcs));
    double last = 0;
    SolveAirDistribution(0, 0, 2, false, true, last);
    const int fixed = FindBranchIndex(3);
    EXPECT_DOUBLE_EQ(BranchArray[fixed].Flow, 3.0);
    EXPECT_GT(BranchArray[fixed].ForwardTerm, 0.0);
}

// A coarser precision code may only loosen the agreement with the reference; the balance at the
// nodes is held to 1e-6 for all three codes.
TEST(Solver, PrecisionCodeStopsTheScheduleEarly) {
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, Diagonal());
    struct {
        int Precision;
        double Step;
        double Tolerance;
    } cases[] = {{0, 0.1, 0.5}, {1, 0.001, 0.01}, {2, 1e-7, 1e-5}};
    for (const auto& c : cases) {
        int32_t arcs = 0;
        // The solver leaves its flows in the shared arrays, so each case builds its input anew.
        ASSERT_TRUE(BuildSolverInput(tables, drawing, imNatural, {}, arcs));
        double last = 0;
        SolveAirDistribution(0, 0, c.Precision, false, true, last);
        EXPECT_DOUBLE_EQ(last, c.Step);
        EXPECT_LT(WorstConservation(), 1e-6);
        TCheckSolver check;
        const TCheckResult ref = check.Solve();
        for (int b = 1; b <= BranchCount; ++b)
            EXPECT_NEAR(BranchArray[b].Flow, ref.Flow[b], c.Tolerance) << c.Precision;
    }
}

// The surface nodes 1 and 3 close the cycle. The draught of 10 meets 0.4 * Q^2, so the flow is 5
// in both branches.
TEST(Solver, TwoSurfaceNodesJoinThroughTheAtmosphere) {
    // One airway between two surface nodes with a natural draught beside it.
    TNet net{{{1, 1, 2, QStringLiteral("ЕТ"), 0, 0, 10}, {2, 2, 3, {}, 0.4}}, {}, {1, 3}};
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, net);
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(tables, drawing, imNatural, {}, arcs));
    double last = 0;
    EXPECT_EQ(SolveAirDistribution(0, 0, 2, false, true, last).Code, scOk);
    EXPECT_NEAR(BranchArray[2].Flow, std::sqrt(10 / 0.4), 1e-5);
    EXPECT_NEAR(BranchArray[1].Flow, BranchArray[2].Flow, 1e-9);
}

// Both ends of the fan are at surface pressure, so it runs where its own curve reaches zero: 50 =
// 0.1 * Q^2, about 22.36. Branches 2 and 3 join the same two nodes with nothing to drive them and
// stay at zero.
TEST(Solver, BranchBetweenTwoSurfaceNodesIsSolved) {
    // A fan between two surface nodes works against the atmosphere alone.
    TNet net{{{1, 1, 3, kFan}, {2, 1, 2, {}, 0.5}, {3, 2, 3, {}, 0.5}}, {{1, -0.1, 0, 50}}, {1, 3}};
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, net);
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(tables, drawing, imNatural, {}, arcs));
    double last = 0;
    QStringList log;
    EXPECT_EQ(SolveAirDistribution(0, 0, 2, false, true, last,
                                   [&](const QString& t, int, int) { log << t; })
                  .Code,
              scOk);
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    EXPECT_NEAR(BranchArray[1].Flow, std::sqrt(500.0), 1e-5);
    EXPECT_NEAR(BranchArray[2].Flow, 0.0, 1e-6);
}

// Iterations 0 to 2 begin at index 1 with a step of 16; from 3 on the two largest steps are
// skipped and the step begins at 4.
TEST(Solver, IterationNumberStartsTheScheduleLater) {
    struct {
        int Iteration;
        int First;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 3}, {7, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(ScheduleFirstIndex(c.Iteration), c.First) << c.Iteration;
    EXPECT_DOUBLE_EQ(FlowStepOfIndex(ScheduleFirstIndex(3)), 4.0);
    EXPECT_DOUBLE_EQ(FlowStepOfIndex(ScheduleFirstIndex(0)), 16.0);
}

// Precision 0 ends at 0.1 in either mode. Above that the coarse mode ends at 0.01, while the fine
// mode goes on to 0.001 and 1e-7. A code of 5 acts like 2.
TEST(Solver, ScheduleRangeByPrecision) {
    struct {
        int Precision;
        bool Fine;
        int Last;
        double Step;
    } cases[] = {{0, true, 7, 0.1},  {1, true, 9, 0.001}, {2, true, 11, 1e-7}, {5, true, 11, 1e-7},
                 {0, false, 7, 0.1}, {1, false, 8, 0.01}, {2, false, 8, 0.01}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScheduleLastIndex(c.Precision, c.Fine), c.Last) << c.Precision << c.Fine;
        EXPECT_DOUBLE_EQ(FlowStepOfIndex(c.Last), c.Step);
    }
}

// Node 3 touches no other branch and is not a surface node, so the 5 that enter it cannot leave.
// The input is still accepted, and only the solver reports the error.
TEST(Solver, ErrorLeavesTheLastStepDefinedAndReportsIt) {
    // A fixed flow that no cycle can carry: the branch hangs from a dead end.
    TNet net{{{1, 1, 2, {}, 0.1}, {2, 2, 3, QStringLiteral("="), 0, 5.0}, {3, 2, 4, kFan}},
             {{3, -0.1, 0, 100}},
             {1, 4}};
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, net);
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(tables, drawing, imNatural, {}, arcs));
    // Starts out invalid, so the 1e-7 expected below must have been set on the error path too.
    double last = -1;
    QStringList log;
    const TSolveStatus st = SolveAirDistribution(0, 0, 2, false, true, last,
                                                 [&](const QString& t, int, int) { log << t; });
    EXPECT_NE(st.Code, scOk);
    EXPECT_DOUBLE_EQ(last, 1e-7);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Неопределенная ошибка PRSW -")));
}

} // namespace
