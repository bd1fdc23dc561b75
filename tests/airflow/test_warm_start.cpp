// A solve of a freshly built network starts from the pressure-Newton estimate
// and must end where the start from zero flows ends: the same flows within
// the last flow step, balanced nodes and cycles, the same codes and log
// lines. Where no trustworthy estimate exists the solve starts from zero
// exactly as before.

#include "AirflowTestNet.h"
#include "VentEstimate.h"
#include "VentInput.h"
#include "VentRun.h"
#include "VentSolver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

using namespace airflow_test;

namespace {

const QString kFan = QStringLiteral("В");

using TOutcome = TSolvedNet;
using TPrepare = std::function<void()>;

TOutcome Solve(TNetworkTables& tables, const QVector<TDrawingNodeInfo>& drawing, bool cold,
               int precision = 2, bool fine = true, const TPrepare& prepare = {}) {
    TOutcome o = SolveFreshInput(tables, drawing, cold, precision, fine, prepare);
    EXPECT_TRUE(o.Built) << o.BuildLog.join('\n').toStdString();
    return o;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// ------------------------------------------------------------ agreement
// A Wheatstone bridge whose diagonal carries almost no air.
TNet NearlyBalancedBridge() {
    return {{{1, 1, 2, {}, 0.1},
             {2, 2, 3, {}, 0.3},
             {3, 2, 4, {}, 0.6},
             {4, 3, 4, {}, 0.5}, // the diagonal: 0.3 / 0.6 almost 0.4 / 0.8
             {5, 3, 5, {}, 0.4},
             {6, 4, 5, {}, 0.80001},
             {7, 5, 6, kFan}},
            {{7, -0.08, 0, 150}},
            {1, 6}};
}

TNet DraughtBothWays() {
    return {{{1, 1, 2, {}, 0.4},
             {2, 2, 3, QStringLiteral("ЕТ"), 0, 0, 15},
             {3, 3, 4, {}, 0.6},
             {4, 2, 4, {}, 0.9},
             {5, 4, 5, kFan},
             {6, 3, 7, QStringLiteral("ЕТ"), 0, 0, -6},
             {7, 7, 8, {}, 0.7}},
            {{5, -0.1, 0, 80}},
            {1, 5, 8}};
}

// The reversed draught carries air against its sense; the laminar part of its
// airway does not count then.
TNet ReversedDraughtWithLaminar() {
    TNet net = DraughtBothWays();
    net.Branches[5].Laminar = 0.05;
    return net;
}

TNet SeveralFansLaminar() {
    TNet net{{{1, 1, 2, {}, 0.1},
              {2, 2, 3, {}, 0.4},
              {3, 2, 4, {}, 0.3},
              {4, 3, 4, {}, 0.8},
              {5, 3, 7, kFan},
              {6, 4, 8, kFan},
              {7, 4, 9, {}, 0.0}, // zero loss: ties node 4 to the surface
              {8, 9, 10, {}, 0.2}},
             {{5, -0.06, 0, 130}, {6, -0.04, 0, 90}},
             {1, 7, 8, 10}};
    for (TBranchRow& b : net.Branches)
        if (b.Type.isEmpty() && b.R > 0)
            b.Laminar = 0.03 * b.Number;
    return net;
}

TNet FixedFlows() {
    return {{{1, 1, 2, {}, 0.2},
             {2, 2, 3, {}, 0.4},
             {3, 2, 3, QStringLiteral("="), 0.4, 3.0},
             {4, 3, 4, {}, 0.3},
             {5, 3, 4, QStringLiteral("="), 0.2, 12.0}, // above its natural share
             {6, 4, 5, kFan}},
            {{6, -0.05, 0, 150}},
            {1, 5}};
}

struct TAgreementCase {
    const char* Name;
    std::function<TNet()> Net;
};

class WarmAgreesWithCold : public ::testing::TestWithParam<TAgreementCase> {};

TEST_P(WarmAgreesWithCold, SameDistributionCodesAndLog) {
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, GetParam().Net());
    const TOutcome cold = Solve(tables, drawing, true);
    const TOutcome warm = Solve(tables, drawing, false);

    EXPECT_EQ(cold.Status.Estimate, eoNotTried);
    ASSERT_EQ(warm.Status.Estimate, eoUsed) << "outcome " << warm.Status.Estimate;
    EXPECT_GT(warm.Status.NewtonIterations, 0);
    EXPECT_GT(warm.Status.FirstIndex, cold.Status.FirstIndex);
    EXPECT_EQ(warm.Status.Code, cold.Status.Code);
    EXPECT_EQ(warm.Status.Code, scOk);
    EXPECT_EQ(warm.Status.PassLimitArcs, cold.Status.PassLimitArcs);
    EXPECT_DOUBLE_EQ(warm.Last, cold.Last);
    EXPECT_EQ(warm.Log, cold.Log);
    for (size_t k = 0; k < cold.Flow.size(); ++k)
        EXPECT_NEAR(warm.Flow[k], cold.Flow[k], 1e-5) << "branch " << BranchArray[k + 1].Number;
    EXPECT_LT(WorstConservation(), 1e-6);
    EXPECT_LT(WorstCycleResidual(), 1e-6);
    // The independent check solve models neither zero-loss airways nor the
    // laminar part of a natural draught's airway.
    bool checkable = true;
    for (int b = 1; b <= BranchCount; ++b) {
        const TBranchDataRec& r = BranchArray[b];
        const double loss = r.Resistance + r.LaminarResistance;
        checkable = checkable &&
                    (r.HasCharacteristic != 0 ? r.FanA != 0 || r.FanB != 0 || loss == 0 : loss > 0);
    }
    if (!checkable)
        return;
    TCheckSolver check;
    const TCheckResult ref = check.Solve();
    ASSERT_TRUE(ref.Converged);
    for (int b = 1; b <= BranchCount; ++b) {
        EXPECT_NEAR(BranchArray[b].Flow, ref.Flow[b], 1e-5) << "branch " << BranchArray[b].Number;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Networks, WarmAgreesWithCold,
    ::testing::Values(TAgreementCase{"NearlyBalancedBridge", NearlyBalancedBridge},
                      TAgreementCase{"DraughtBothWays", DraughtBothWays},
                      TAgreementCase{"ReversedDraughtWithLaminar", ReversedDraughtWithLaminar},
                      TAgreementCase{"SeveralFansLaminar", SeveralFansLaminar},
                      TAgreementCase{"FixedFlows", FixedFlows},
                      TAgreementCase{"Grid100", [] { return MineGridOfSize(100, 3); }},
                      TAgreementCase{"Varied100", [] { return VariedMine(100, 1); }},
                      TAgreementCase{"Varied300", [] { return VariedMine(300, 2); }},
                      TAgreementCase{"Varied300b", [] { return VariedMine(300, 9); }},
                      TAgreementCase{"Varied1000", [] { return VariedMine(1000, 4); }}),
    [](const auto& info) { return std::string(info.param.Name); });

// Precision codes 0 and 1 stop the schedule where they always did, and the
// warm and the cold answer agree to the accuracy of that step; so in the
// coarse mode of the regulated distributions' first solve.
TEST(WarmStart, ShortSchedulesAgreeWithinTheirLastStep) {
    struct {
        int Precision;
        bool Fine;
        double Last;
    } cases[] = {{0, true, 0.1}, {1, true, 0.001}, {0, false, 0.1}, {1, false, 0.01}};
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, VariedMine(300, 2));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Precision) + (c.Fine ? " fine" : " coarse"));
        const TOutcome cold = Solve(tables, drawing, true, c.Precision, c.Fine);
        const TOutcome warm = Solve(tables, drawing, false, c.Precision, c.Fine);
        ASSERT_EQ(warm.Status.Estimate, eoUsed);
        EXPECT_EQ(warm.Status.FirstIndex, ScheduleLastIndex(c.Precision, c.Fine));
        EXPECT_DOUBLE_EQ(warm.Last, c.Last);
        EXPECT_DOUBLE_EQ(cold.Last, c.Last);
        EXPECT_EQ(warm.Status.Code, cold.Status.Code);
        EXPECT_EQ(warm.Log, cold.Log);
        // The start from zero itself stops up to one and a half steps off.
        for (size_t k = 0; k < cold.Flow.size(); ++k)
            EXPECT_NEAR(warm.Flow[k], cold.Flow[k], 2 * c.Last) << "branch " << k + 1;
        EXPECT_LT(WorstConservation(), 1e-6);
        EXPECT_LT(WorstCycleResidual(), 1e-6);
    }
}

// The normal run passes through the estimate, and its report is the one the
// start from zero gives.
TEST(WarmStart, NormalRunStartsFromTheEstimate) {
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    DocumentKind = 3;
    SchemeChecked = true;
    TRunEnvironment env;
    env.Tables = &tables;
    env.DrawingNodes = Load(tables, VariedMine(300, 2));
    TRunResult cold;
    QStringList coldReport;
    {
        const TColdStart forced;
        cold = CalcNormalDistribution(env);
        coldReport = ResultList;
    }
    PrepareNodeArrayFromDrawing(env.DrawingNodes);
    const TRunResult warm = CalcNormalDistribution(env);
    ASSERT_TRUE(warm.InputOk);
    EXPECT_EQ(warm.Solve.Estimate, eoUsed);
    EXPECT_EQ(warm.Solve.FirstIndex, ScheduleLastIndex(2, true));
    EXPECT_EQ(cold.Solve.FirstIndex, 1);
    EXPECT_EQ(warm.Solve.Code, cold.Solve.Code);
    EXPECT_EQ(ResultList, coldReport);
}

// The largest mine the arrays hold, with every kind of branch: the estimate
// carries it, and the state it leaves is a steady distribution. On this mine
// Newton's flow changes stall at the rounding of the pressure system.
TEST(WarmStart, LargestMineKeepsEveryInvariant) {
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, VariedMine(6000, 1));
    const TOutcome warm = Solve(tables, drawing, false);
    ASSERT_EQ(warm.Status.Estimate, eoUsed);
    EXPECT_EQ(warm.Status.Code, scOk);
    EXPECT_EQ(warm.Status.PassLimitArcs, 0);
    EXPECT_TRUE(warm.Log.isEmpty()) << warm.Log.join('\n').toStdString();
    EXPECT_LT(WorstConservation(), 1e-6);
    EXPECT_LT(WorstCycleResidual(), 1e-6);
    for (int b = 1; b <= BranchCount; ++b)
        if (BranchArray[b].TypeCode == kTypeFixedFlow) {
            EXPECT_DOUBLE_EQ(BranchArray[b].Flow, RequiredFlow[b]);
        }
}

// ------------------------------------------------------------ fallbacks
TNet Bridge() {
    TNet net = NearlyBalancedBridge();
    net.Branches[5].R = 0.2;
    return net;
}

// A fan whose curve rises to its top at 50 m3/s, against a network that lets
// through far less: it works left of its top.
TNet FanLeftOfTop() {
    return {
        {{1, 1, 2, {}, 0.5}, {2, 2, 3, {}, 0.5}, {3, 3, 4, kFan}}, {{3, -0.02, 2.0, 100}}, {1, 4}};
}

TNet ParallelDraughts() {
    return {{{1, 1, 2, {}, 0.4},
             {2, 2, 3, QStringLiteral("ЕТ"), 0, 0, 15},
             {3, 2, 3, QStringLiteral("ЕТ"), 0, 0, 10},
             {4, 3, 4, kFan}},
            {{4, -0.1, 0, 80}},
            {1, 4}};
}

// Nodes 3 and 4 hang from the rest only by fixed flows.
TNet HeldByFixedFlows() {
    return {{{1, 1, 2, {}, 0.2},
             {2, 2, 3, QStringLiteral("="), 0, 5.0},
             {3, 3, 4, {}, 0.3},
             {4, 4, 2, QStringLiteral("="), 0, 5.0},
             {5, 2, 5, kFan}},
            {{5, -0.1, 0, 100}},
            {1, 5}};
}

TNet FixedFlowIntoDeadEnd() {
    return {{{1, 1, 2, {}, 0.1}, {2, 2, 3, QStringLiteral("="), 0, 5.0}, {3, 2, 4, kFan}},
            {{3, -0.1, 0, 100}},
            {1, 4}};
}

// Ten fixed flows beside a free airway; their regulators cannot hold the drop
// once the test makes them weak.
TNet WeakRegulators() {
    TNet net{
        {{1, 1, 2, {}, 0.05}, {2, 2, 3, {}, 0.5}, {3, 3, 4, kFan}}, {{3, -0.05, 0, 150}}, {1, 4}};
    for (int k = 0; k < 10; ++k)
        net.Branches.push_back({10 + k, 2, 3, QStringLiteral("="), 0, 1.0});
    return net;
}

void SolveOnceFromZero() {
    const TColdStart cold;
    double last = 0;
    SolveAirDistribution(0, 0, 2, false, true, last);
}

struct TFallbackCase {
    const char* Name;
    std::function<TNet()> Net;
    TPrepare Prepare;
    TEstimateOutcome Outcome;
    int NewtonLimit = 40;
};

class WarmFallsBackToCold : public ::testing::TestWithParam<TFallbackCase> {
protected:
    void TearDown() override { EstimateNewtonLimit = 40; }
};

// The fallback is the start from zero itself: bit for bit the cold solve.
TEST_P(WarmFallsBackToCold, BitForBitTheColdSolve) {
    const TFallbackCase& c = GetParam();
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, c.Net());
    EstimateNewtonLimit = c.NewtonLimit;
    const TOutcome cold = Solve(tables, drawing, true, 2, true, c.Prepare);
    const TOutcome warm = Solve(tables, drawing, false, 2, true, c.Prepare);
    EXPECT_EQ(warm.Status.Estimate, c.Outcome);
    EXPECT_EQ(warm.Status.FirstIndex, cold.Status.FirstIndex);
    EXPECT_EQ(warm.Status.Code, cold.Status.Code);
    EXPECT_EQ(warm.Status.Augmentations, cold.Status.Augmentations);
    EXPECT_EQ(warm.Status.PotentialChanges, cold.Status.PotentialChanges);
    EXPECT_EQ(warm.Log, cold.Log);
    EXPECT_TRUE(SameBits(warm.Flow, cold.Flow));
    EXPECT_TRUE(SameBits(warm.Df, cold.Df));
    EXPECT_TRUE(SameBits(warm.Db, cold.Db));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WarmFallsBackToCold,
    ::testing::Values(
        TFallbackCase{"NewtonTooSlow", Bridge, {}, eoNoConvergence, 1},
        TFallbackCase{"FanLeftOfItsTop", FanLeftOfTop, {}, eoOffCurve},
        TFallbackCase{"NotFinite", Bridge,
                      [] { BranchArray[7].FanC = std::numeric_limits<double>::quiet_NaN(); },
                      eoNotFinite},
        TFallbackCase{"DraughtsInParallel", ParallelDraughts, {}, eoSourceLoop},
        TFallbackCase{"HeldByFixedFlows", HeldByFixedFlows, {}, eoDisconnected},
        TFallbackCase{"FixedFlowIntoDeadEnd", FixedFlowIntoDeadEnd, {}, eoUnbalanced},
        TFallbackCase{"LowerBoundOnly", Bridge, [] { FlowLowerBound[2] = 1.0; }, eoUnsupported},
        TFallbackCase{"ContinuedSolve", Bridge, SolveOnceFromZero, eoNotFresh},
        TFallbackCase{"WeakRegulators", WeakRegulators,
                      [] {
                          for (int b = 1; b <= BranchCount; ++b)
                              if (BranchArray[b].TypeCode == kTypeFixedFlow)
                                  BranchArray[b].RegulatorResistance = 1e-6;
                      },
                      eoOutOfKilter}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
