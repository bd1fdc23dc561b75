// The solver's results are what users see: every flow and additional
// depression must stay bit for bit as the frozen reference copy computes
// them, on generated mines of every branch kind, in the fine and the coarse
// mode, at every schedule range and in the stages of the regulated runs.
// The reference starts from zero flows: so does the solver here (the start
// estimate is the subject of its own tests).

#include "AirflowTestNet.h"
#include "ReferenceSolver.h"
#include "VentInput.h"
#include "VentSolver.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <functional>
#include <sstream>

using namespace airflow_test;

namespace {

// Everything the solver reads or writes, by branch position.
struct TArcState {
    std::vector<double> Flow, Alt, Df, Db, L, U, G;
    std::vector<int> Start, End, Kind;
};

TArcState Capture() {
    TArcState s;
    for (int b = 1; b <= BranchCount; ++b) {
        const TBranchDataRec& r = BranchArray[b];
        s.Flow.push_back(r.Flow);
        s.Alt.push_back(r.AltFlow);
        s.Df.push_back(r.ForwardTerm);
        s.Db.push_back(r.BackwardTerm);
        s.L.push_back(FlowLowerBound[b]);
        s.U.push_back(FlowUpperBound[b]);
        s.G.push_back(r.RegulatorResistance);
        s.Start.push_back(r.StartNode);
        s.End.push_back(r.EndNode);
        s.Kind.push_back(r.HasCharacteristic);
    }
    return s;
}

void Restore(const TArcState& s) {
    for (int b = 1; b <= BranchCount; ++b) {
        TBranchDataRec& r = BranchArray[b];
        const size_t k = size_t(b - 1);
        r.Flow = s.Flow[k];
        r.AltFlow = s.Alt[k];
        r.ForwardTerm = s.Df[k];
        r.BackwardTerm = s.Db[k];
        FlowLowerBound[b] = s.L[k];
        FlowUpperBound[b] = s.U[k];
        r.RegulatorResistance = s.G[k];
        r.StartNode = s.Start[k];
        r.EndNode = s.End[k];
        r.HasCharacteristic = s.Kind[k];
    }
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The first difference, or an empty text.
std::string Difference(const TArcState& want, const TArcState& got) {
    const std::pair<const char*, const std::vector<double> TArcState::*> fields[] = {
        {"flow", &TArcState::Flow},
        {"alternative flow", &TArcState::Alt},
        {"forward term", &TArcState::Df},
        {"backward term", &TArcState::Db}};
    for (const auto& [name, field] : fields)
        for (size_t k = 0; k < (want.*field).size(); ++k)
            if (!SameBits((want.*field)[k], (got.*field)[k])) {
                std::ostringstream out;
                out.precision(17);
                out << name << " of branch " << BranchArray[k + 1].Number << ": "
                    << (want.*field)[k] << " expected, " << (got.*field)[k] << " got";
                return out.str();
            }
    return {};
}

struct TSolveArgs {
    int Stage = 0, Iteration = 0, Precision = 2;
    bool AltFlow = false, Fine = true;
};

// Solves with both solvers from the same arrays and requires equal results;
// the arrays are left as the working solver leaves them.
void SolveBoth(const TSolveArgs& a, const std::string& what) {
    SCOPED_TRACE(what);
    const TColdStart cold;
    const TArcState input = Capture();
    QStringList refLog, log;
    double refLast = -1, last = -1;
    reference_solver::TSolveStatus want;
    {
        // The solver solves a draught in an airway of its own resistance as
        // the airway and its source: the reference method solves the same.
        const TDraughtSourceSplit draughts;
        want = reference_solver::SolveAirDistribution(
            a.Stage, a.Iteration, a.Precision, a.AltFlow, a.Fine, refLast,
            [&](const QString& t, int, int) { refLog << t; });
    }
    const TArcState wantState = Capture();
    Restore(input);
    const TSolveStatus got =
        SolveAirDistribution(a.Stage, a.Iteration, a.Precision, a.AltFlow, a.Fine, last,
                             [&](const QString& t, int, int) { log << t; });
    const TArcState gotState = Capture();

    EXPECT_EQ(got.Code, want.Code);
    EXPECT_TRUE(SameBits(last, refLast)) << last << " " << refLast;
    EXPECT_TRUE(SameBits(got.LastStep, want.LastStep));
    EXPECT_EQ(got.PassLimitArcs, want.PassLimitArcs);
    EXPECT_EQ(got.Augmentations, want.Augmentations);
    EXPECT_EQ(got.PotentialChanges, want.PotentialChanges);
    EXPECT_EQ(log, refLog);
    const std::string diff = Difference(wantState, gotState);
    EXPECT_TRUE(diff.empty()) << diff;
}

struct TReferenceCase {
    const char* Name;
    std::function<TNet()> Net;
};
// The case's name, not its bytes, in the test log.
void PrintTo(const TReferenceCase& c, std::ostream* os) {
    *os << c.Name;
}

class MatchesReference : public ::testing::TestWithParam<TReferenceCase> {
protected:
    void SetUp() override {
        CalcSettings = TCalcSettings();
        drawing = Load(tables, GetParam().Net());
        Build();
    }
    void Build() {
        int32_t arcs = 0;
        QStringList log;
        ASSERT_TRUE(BuildSolverInput(
            tables, drawing, imNatural, [&](const QString& t, int, int) { log << t; }, arcs))
            << log.join('\n').toStdString();
    }
    TNetworkTables tables;
    QVector<TDrawingNodeInfo> drawing;
};

// The normal run's solve, and the same network solved again from its own
// result with the alternative flow.
TEST_P(MatchesReference, NaturalFine) {
    SolveBoth({}, "normal");
    for (int b = 1; b <= BranchCount; ++b)
        BranchArray[b].AltFlow = BranchArray[b].Flow * 0.9;
    TSolveArgs alt;
    alt.AltFlow = true;
    alt.Iteration = 3;
    SolveBoth(alt, "alternative flow from step 4");
}

TEST_P(MatchesReference, CoarseAndShortSchedules) {
    const TSolveArgs cases[] = {{0, 0, 0, false, false}, {0, 0, 1, false, false},
                                {0, 0, 0, false, true},  {0, 3, 1, false, true},
                                {1, 0, 2, false, false}, {2, 0, 1, false, false}};
    for (const TSolveArgs& a : cases) {
        Build();
        SolveBoth(a, "stage " + std::to_string(a.Stage) + " precision " +
                         std::to_string(a.Precision) + (a.Fine ? " fine" : " coarse"));
    }
}

// The solves of a regulated distribution: required flows as lower bounds,
// fans switched on, then bounds taken from the first stage.
TEST_P(MatchesReference, RegulatedStages) {
    SolveBoth({0, 0, 1, false, false}, "natural coarse");
    for (int i = 1; i <= BranchCount; ++i) {
        TBranchDataRec& b = BranchArray[i];
        b.HasCharacteristic = 0;
        if (b.Flow < -0.0001) {
            std::swap(b.StartNode, b.EndNode);
            std::swap(b.ForwardTerm, b.BackwardTerm);
        }
        b.Flow = 0;
        FlowLowerBound[i] = RequiredFlow[i];
        if (b.TypeCode == kTypeRegulator)
            b.RegulatorResistance = 1000;
        b.ForwardTerm = b.BackwardTerm = 0;
        if (b.FanA < 0) {
            const double disc = b.FanB * b.FanB - 4 * b.FanA * b.FanC;
            if (disc >= 0)
                FlowUpperBound[i] = (-b.FanB - std::sqrt(disc)) / (2 * b.FanA);
        }
    }
    // Incidence follows the reversed branches.
    for (int iteration = 1; iteration <= 2; ++iteration) {
        SolveBoth({1, iteration, 1, false, false}, "stage 1");
        for (int i = 1; i <= BranchCount; ++i)
            if (BranchArray[i].TypeCode == kTypeFan)
                BranchArray[i].HasCharacteristic = 2;
        for (int i = 1; i <= BranchCount; ++i) {
            const TBranchDataRec& b = BranchArray[i];
            FlowLowerBound[i] = b.HasCharacteristic == 1   ? 0
                                : b.HasCharacteristic == 2 ? b.Flow
                                                           : -kFlowBoundFree;
            if (b.RegulatorResistance > 0.001)
                FlowUpperBound[i] = std::max(b.Flow, RequiredFlow[i]);
        }
        SolveBoth({2, iteration, 1, false, false}, "stage 2");
        for (int i = 1; i <= BranchCount; ++i) {
            TBranchDataRec& b = BranchArray[i];
            FlowLowerBound[i] = b.Flow >= RequiredFlow[i] ? b.Flow : RequiredFlow[i] * 0.9;
            FlowUpperBound[i] = kFlowBoundFree;
            if (b.HasCharacteristic > 0)
                b.HasCharacteristic = 0;
        }
    }
}

TNet DeadEndFixedFlow() {
    // No cycle can carry the fixed flow: the solve stops on an error.
    return {{{1, 1, 2, {}, 0.1}, {2, 2, 3, QStringLiteral("="), 0, 5.0}, {3, 2, 4, kTypeFan}},
            {{3, -0.1, 0, 100}},
            {1, 4}};
}

TNet AtmosphereOnly() {
    return {{{1, 1, 3, kTypeFan}, {2, 1, 2, {}, 0.5}, {3, 2, 3, {}, 0.5}, {4, 1, 3, {}, 2.0}},
            {{1, -0.1, 0, 50}},
            {1, 3}};
}

INSTANTIATE_TEST_SUITE_P(
    Networks, MatchesReference,
    ::testing::Values(TReferenceCase{"DeadEndFixedFlow", DeadEndFixedFlow},
                      TReferenceCase{"AtmosphereOnly", AtmosphereOnly},
                      TReferenceCase{"Grid100", [] { return MineGridOfSize(100); }},
                      TReferenceCase{"Varied100", [] { return VariedMine(100, 1); }},
                      TReferenceCase{"Varied300", [] { return VariedMine(300, 2); }},
                      TReferenceCase{"Varied300b", [] { return VariedMine(300, 9); }},
                      TReferenceCase{"Grid1000", [] { return MineGridOfSize(1000); }}),
    [](const auto& info) { return std::string(info.param.Name); });

// The largest case once, the normal run only: long under the sanitizers.
TEST(MatchesReferenceLarge, Varied1000) {
    TNetworkTables tables;
    CalcSettings = TCalcSettings();
    const auto drawing = Load(tables, VariedMine(1000, 4));
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(tables, drawing, imNatural, {}, arcs));
    SolveBoth({}, "normal");
}

} // namespace
