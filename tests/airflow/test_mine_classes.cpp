// The solve of a freshly built network starts from the estimate on every
// class of mine that has a steady distribution, also where airways carry
// almost no air: exactly and almost balanced bridges, near-still airways
// between several fans and fixed-flow faces, twin entries. The method then
// finishes from there to the distribution that the start from zero reaches.

#include "AirflowTestNet.h"
#include "MineClasses.h"
#include "VentEstimate.h"
#include "VentInput.h"
#include "VentSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

using namespace airflow_test;

namespace {

struct TClassCase {
    int Class;
    int Branches;
    unsigned Seed;
};

TSolvedNet SolveNet(TNetworkTables& tables, const QVector<TDrawingNodeInfo>& drawing, bool cold,
                    const std::function<void()>& prepare = {}) {
    PrepareNodeArrayFromDrawing(drawing);
    TSolvedNet o = SolveFreshInput(tables, drawing, cold, 2, true, prepare);
    EXPECT_TRUE(o.Built) << o.BuildLog.join('\n').toStdString();
    return o;
}

// Both ends are steady distributions within the method's tolerances, and the
// flows agree to what those leave open: an arc is in kilter while its
// pressure surplus stays within the pressure tolerance, so around a cycle of
// airways with little loss per unit of flow (low resistance, or almost no
// air) the flows may shift by that tolerance over the loss's slope.
// Elsewhere they agree within 1e-5 m3/s.
void ExpectSameDistribution(const TSolvedNet& a, const TSolvedNet& b) {
    const double eps = KilterRules::FineTolerances(a.Last).Eps;
    ASSERT_EQ(a.Flow.size(), b.Flow.size());
    for (size_t k = 0; k < b.Flow.size(); ++k) {
        const TBranchDataRec& r = BranchArray[k + 1];
        const double q = std::min(std::abs(a.Flow[k]), std::abs(b.Flow[k]));
        const double slope = 2 * r.Resistance * q + r.LaminarResistance;
        double open = r.Resistance > 0 ? 2 * std::sqrt(2 * eps / r.Resistance) : 1.0;
        if (slope > 0)
            open = std::min(open, 4 * eps / slope);
        if (r.HasCharacteristic != 0 || FlowLowerBound[k + 1] == FlowUpperBound[k + 1])
            open = 0;
        EXPECT_NEAR(a.Flow[k], b.Flow[k], 1e-5 + open) << "branch " << r.Number;
    }
}

class MineClassStartsWarm : public ::testing::TestWithParam<TClassCase> {};

TEST_P(MineClassStartsWarm, AndEndsWhereTheColdStartEnds) {
    const TClassCase& c = GetParam();
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, MineOfClass(c.Class, c.Branches, c.Seed));
    const TSolvedNet cold = SolveNet(tables, drawing, true);
    const TSolvedNet warm = SolveNet(tables, drawing, false);

    ASSERT_EQ(warm.Status.Estimate, eoUsed)
        << "fell back to the cold start: outcome " << warm.Status.Estimate << " after "
        << warm.Status.NewtonIterations << " Newton iterations";
    EXPECT_GT(warm.Status.FirstIndex, cold.Status.FirstIndex);
    EXPECT_EQ(warm.Status.Code, scOk);
    EXPECT_EQ(cold.Status.Code, scOk);
    EXPECT_EQ(warm.Status.PassLimitArcs, 0);
    EXPECT_EQ(warm.Log, cold.Log);
    EXPECT_DOUBLE_EQ(warm.Last, cold.Last);
    EXPECT_LE(WorstConservation(), kEstimateBalance);
    EXPECT_LT(WorstCycleResidual(), 1e-6);
    ExpectSameDistribution(warm, cold);
}

INSTANTIATE_TEST_SUITE_P(Classes, MineClassStartsWarm,
                         ::testing::Values(TClassCase{mcGrid, 300, 1}, TClassCase{mcMixed, 300, 2},
                                           TClassCase{mcBalancedBridge, 8, 1},
                                           TClassCase{mcBalancedBridge, 300, 3},
                                           TClassCase{mcNearBalancedBridges, 300, 4},
                                           TClassCase{mcNearStill, 600, 5},
                                           TClassCase{mcTwinEntries, 400, 6}),
                         [](const auto& info) {
                             std::string name = MineClassName(info.param.Class);
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name + "_" + std::to_string(info.param.Branches);
                         });

// Whether a solve starts warm must not hang on rounding: a change of one
// resistance in its last bit leaves every solve of these mines warm.
TEST(WarmStartOnRounding, WhateverTheLastBitOfAResistance) {
    for (const int mineClass : {mcBalancedBridge, mcNearBalancedBridges, mcTwinEntries}) {
        TNetworkTables tables;
        CalcSettings = TCalcSettings();
        const auto drawing = Load(tables, MineOfClass(mineClass, 200, 7));
        for (int b = 1; b <= 40; ++b)
            for (const double toward : {0.0, 1.0}) {
                const TSolvedNet warm = SolveNet(tables, drawing, false, [&] {
                    double& r = BranchArray[b].Resistance;
                    r = std::nextafter(r, toward);
                });
                ASSERT_EQ(warm.Status.Estimate, eoUsed)
                    << MineClassName(mineClass) << ", branch " << b << ": outcome "
                    << warm.Status.Estimate;
                EXPECT_LE(WorstConservation(), kEstimateBalance);
            }
    }
}

// A network next to a solved one (an airway's resistance a tenth or ten
// times what it was, as a destroyed or a closed device makes it) begins at
// the solved flows: Newton needs fewer iterations, and the method ends where
// it ends begun at the estimate's own first flows.
TEST(StartAtSolvedFlows, NextToASolvedNetworkEndsWhereItsOwnStartEnds) {
    int own = 0, started = 0;
    for (const int mineClass : {mcGrid, mcNearStill, mcTwinEntries, mcBalancedBridge}) {
        TNetworkTables tables;
        CalcSettings = TCalcSettings();
        const auto drawing = Load(tables, MineOfClass(mineClass, 300, 8));
        const TSolvedNet solved = SolveNet(tables, drawing, false);
        const TEstimateStartScope scope;
        for (int b = 5; b <= int(solved.Flow.size()); b += int(solved.Flow.size()) / 7)
            for (const double factor : {0.1, 10.0}) {
                SCOPED_TRACE(std::string(MineClassName(mineClass)) + ", branch " +
                             std::to_string(b) + " x" + std::to_string(factor));
                const auto change = [&] { BranchArray[b].Resistance *= factor; };
                EstimateStartFlows.clear();
                const TSolvedNet fromOwn = SolveNet(tables, drawing, false, change);
                EstimateStartFlows.assign(1, 0.0);
                EstimateStartFlows.insert(EstimateStartFlows.end(), solved.Flow.begin(),
                                          solved.Flow.end());
                const TSolvedNet fromSolved = SolveNet(tables, drawing, false, change);
                ASSERT_EQ(fromOwn.Status.Estimate, eoUsed);
                ASSERT_EQ(fromSolved.Status.Estimate, eoUsed);
                EXPECT_FALSE(fromOwn.Status.EstimateStarted);
                EXPECT_TRUE(fromSolved.Status.EstimateStarted);
                EXPECT_EQ(fromSolved.Status.Code, scOk);
                EXPECT_EQ(fromSolved.Status.PassLimitArcs, 0);
                EXPECT_EQ(fromSolved.Log, fromOwn.Log);
                EXPECT_LE(WorstConservation(), kEstimateBalance);
                EXPECT_LT(WorstCycleResidual(), 1e-6);
                ExpectSameDistribution(fromSolved, fromOwn);
                own += fromOwn.Status.NewtonIterations;
                started += fromSolved.Status.NewtonIterations;
            }
    }
    // Counted over the classes: where airways go still, Newton from the
    // solved flows can take as many iterations as from its own.
    EXPECT_LT(started, own * 3 / 4);
}

// Start flows that do not fit the network, or are no numbers, are passed
// over: the solve is, bit for bit, the one begun at the estimate's own
// first flows.
TEST(StartAtSolvedFlows, FlowsThatDoNotFitArePassedOver) {
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, MineOfClass(mcMixed, 200, 9));
    const TSolvedNet own = SolveNet(tables, drawing, false);
    const TEstimateStartScope scope;
    const size_t arcs = own.Flow.size();
    std::vector<double> withNaN(arcs + 1, 1.0);
    withNaN[arcs / 2] = std::nan("");
    for (const std::vector<double>& flows :
         {std::vector<double>(arcs, 1.0), std::vector<double>(arcs + 2, 1.0), withNaN}) {
        EstimateStartFlows = flows;
        const TSolvedNet o = SolveNet(tables, drawing, false);
        EXPECT_FALSE(o.Status.EstimateStarted);
        EXPECT_EQ(o.Status.NewtonIterations, own.Status.NewtonIterations);
        EXPECT_EQ(0, std::memcmp(o.Flow.data(), own.Flow.data(), arcs * sizeof(double)));
        EXPECT_EQ(0, std::memcmp(o.Df.data(), own.Df.data(), arcs * sizeof(double)));
    }
}

} // namespace
