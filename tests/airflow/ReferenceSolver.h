/*
 * Balances the air flows of a network by an out-of-kilter search: for each flow step of a falling
 * schedule it walks the arcs in BranchOrder and, while an arc breaks its pressure or bound rule,
 * looks for a cycle through it and shifts flow around that cycle. Labels grow from both ends of
 * the arc; when they stall, the pressure terms of the cut arcs are moved instead. KilterRules
 * judges single arcs and keeps no state. Results are written into the global BranchArray, so
 * bounds, adjacency and order must be filled before SolveAirDistribution. The scratch W is shared,
 * so solves must not overlap.
 */
#pragma once
// A frozen copy of the network solver as it stood before its data layout was
// reworked for speed. The working solver must reproduce its flows and
// additional depressions bit for bit; never edit this copy to follow it.

#include "NetworkArrays.h"
#include "NetworkTables.h"

#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The production solver's arc count, set by the solver input.
extern int32_t ArcCount;

namespace reference_solver {

// Flow bounds of an unbounded branch.
constexpr double kFlowBoundFree = 100000.0;
// Passes spent on one arc within one flow step before it is left as it is.
constexpr int kMaxKilterPasses = 1000;
// Indexes 1..11 of the flow-step schedule.
constexpr int kScheduleLength = 11;
double FlowStepOfIndex(int index);

// Result codes of a solve.
enum TSolveCode : int {
    scOk = 0,
    scRestart = -1,        // internal: scanning restarts after a surface link
    // Failures must stay at -2 or below: FindCycle passes them up beside 1 for a found cycle, and
    // SolveAirDistribution stops only on res <= -2.
    scNoNewNodeFine = -5,  // a potential change opened no new node
    scNoFiniteChange = -6, // stage 2, coarse mode: no finite potential change
    scNoNewNodeCoarse = -7,
};

struct TSolveStatus {
    int Code = scOk;
    double LastStep = 0;   // the last augmentation amount
    int PassLimitArcs = 0; // arcs left out of kilter by the pass limit
    long long Augmentations = 0;
    long long PotentialChanges = 0;
};

// First and last schedule index for the arguments of SolveAirDistribution.
int ScheduleFirstIndex(int iteration);
int ScheduleLastIndex(int precision, bool fine);

// The rules of one arc, as the solver applies them. Each works on the current
// values of the record; L and U are the arc's flow bounds.
namespace KilterRules {

enum TArcKind : uint8_t {
    akAirway = 0,      // characteristic state 0: airway with an optional regulator
    akFan = 1,         // state 1, type "В": fan or positive natural draught
    akReversed = 2,    // state 1, type "ВР": negative natural draught
    akOtherSource = 3, // state 1, any other type: never labelled
    akSwitchedFan = 4, // state 2: fan switched on by the regulated distributions
};
TArcKind ArcKindOf(const TBranchDataRec& b);

// How the fan curve is cut at its top: "В" gives C below Qtop, "ВР" above.
enum TFanClamp : uint8_t { fcNone = 0, fcBelowTop = 1, fcAboveTop = 2 };
TFanClamp FanClampOf(const TBranchDataRec& b);

// Tolerances of the fine and the coarse mode.
struct TTolerances {
    // The mode changes rules as well as margins: the regulator test at an upper bound, the slack
    // of sources with little flow, and the way out when no cut arc can open all depend on it.
    bool Fine = true;
    double Eps;      // on pressures
    double Tau;      // flows near zero and near bounds in the labelling
    double ZeroBand; // the zero band of the kilter test
    double LowBand;  // lower-bound margin of the kilter test
    double UpBand;   // upper-bound margin of the kilter test
    double MinAugment;
    double ThetaStart;
};
TTolerances FineTolerances(double lastStep);
TTolerances CoarseTolerances();

struct TStep {
    // Kilter tests take their flow thresholds and fan points from Delta0 and the change of
    // resistance drop from Delta; ArcKilterState makes the two equal before each test.
    double Delta0; // current step of the schedule
    double Delta;  // current augmentation amount
};

double FanPressure(const TBranchDataRec& b, TFanClamp clamp, double q);
inline double RegulatorPressure(const TBranchDataRec& b, double q) {
    return b.RegulatorResistance * q * q;
}
double ForwardSurplusAfterIncrease(const TBranchDataRec& b, double x);
double ForwardSurplusAfterDecrease(const TBranchDataRec& b, double x);
double BackwardSurplusAfterIncrease(const TBranchDataRec& b, double x);
double BackwardSurplusAfterDecrease(const TBranchDataRec& b, double x);

// 1 the flow must rise, -1 fall, 0 in kilter.
int KilterState(const TBranchDataRec& b, double L, double U, TArcKind kind, TFanClamp clamp,
                const TStep& step, const TTolerances& tol);

// Whether the arc may be labelled across in direction dir (+1 its flow would
// rise, -1 fall): 1 yes, 0 no (it goes to the cut list), -1 skipped.
int Admissible(const TBranchDataRec& b, double L, double U, TArcKind kind, TFanClamp clamp, int dir,
               int stage, double delta0, const TTolerances& tol);

// How much the arc's additional depression must still change before it
// admits flow in direction dir; 1e14 means never.
double Slack(const TBranchDataRec& b, double L, double U, TArcKind kind, TFanClamp clamp, int dir,
             bool current, double delta0, const TTolerances& tol);

} // namespace KilterRules

namespace {
constexpr double kSchedule[kScheduleLength + 1] = {0,   16,  8,    4,     2,      1,
                                                   0.5, 0.1, 0.01, 0.001, 0.0001, 1e-7};
// The slack of an arc that no potential change can open. Halved in PotentialChange it is 5e13,
// which still exceeds the 1e13 tested there.
constexpr double kNever = 1e14;
// With 0 for an unlabelled node, the labels of two ends add up to 0, 1, 2, 51, 52 or 102. Only 52
// means one end on each side, so a single sum tests that in either order; new values must keep
// this sum unique.
constexpr int kSide1 = 1;
constexpr int kSide2 = 51;
} // namespace

// An index outside 1..11 gives 0 without reading the table; index 7 gives 0.1.
inline double FlowStepOfIndex(int index) {
    return index >= 1 && index <= kScheduleLength ? kSchedule[index] : 0.0;
}

// Iterations up to the second open with step 16, later ones with step 4. The last index is at
// least 7, so a solve has at least one step to run.
int ScheduleFirstIndex(int iteration) {
    return iteration > 2 ? 3 : 1;
}

// The smallest step is 0.1, 0.001 or 1e-7 in fine mode for precision 0, 1 or anything else, and
// 0.1 or 0.01 in coarse mode for precision 0 or anything else.
int ScheduleLastIndex(int precision, bool fine) {
    if (fine)
        return precision == 0 ? 7 : precision == 1 ? 9 : 11;
    return precision == 0 ? 7 : 8;
}

// ---------------------------------------------------------------- the rules
namespace KilterRules {

// HasCharacteristic decides first and the type only matters within state 1. A switched fan
// therefore has one kind whatever its type, while FanClampOf still cuts its curve by that type.
TArcKind ArcKindOf(const TBranchDataRec& b) {
    if (b.HasCharacteristic == 2)
        return akSwitchedFan;
    if (b.HasCharacteristic == 1) {
        if (b.TypeCode == kTypeFan)
            return akFan;
        if (b.TypeCode == kTypeReversed)
            return akReversed;
        return akOtherSource;
    }
    return akAirway;
}

TFanClamp FanClampOf(const TBranchDataRec& b) {
    if (b.TypeCode == kTypeFan)
        return fcBelowTop;
    if (b.TypeCode == kTypeReversed)
        return fcAboveTop;
    return fcNone;
}

// The last step of the schedule becomes the least augmentation, so with precision 0 no cycle is
// shifted by less than 0.1.
TTolerances FineTolerances(double lastStep) {
    TTolerances t;
    t.Fine = true;
    t.Eps = 1e-8;
    t.Tau = 1e-7;
    t.ZeroBand = 1e-7;
    t.LowBand = 1e-7;
    t.UpBand = 1e-7;
    t.MinAugment = lastStep;
    // Caps a potential change. If no cut arc has a finite slack, theta stays here, nothing opens,
    // and the solve ends with scNoNewNodeFine.
    t.ThetaStart = 1e6;
    return t;
}

TTolerances CoarseTolerances() {
    TTolerances t;
    t.Fine = false;
    t.Eps = 0.0001;
    t.Tau = 0.001;
    t.ZeroBand = 0.001;
    t.LowBand = 0.005;
    t.UpBand = 0.001;
    t.MinAugment = 0.001;
    // Equal to kNever, so a theta above 1e13 after the scan of the cut list shows that no arc in
    // it can be opened.
    t.ThetaStart = 1e14;
    return t;
}

// At q equal to QTop neither cut applies and the parabola is used; without a clamp it holds for
// any q.
double FanPressure(const TBranchDataRec& b, TFanClamp clamp, double q) {
    if (clamp == fcBelowTop && q < b.QTop)
        return b.FanC;
    if (clamp == fcAboveTop && q > b.QTop)
        return b.FanC;
    return b.FanA * q * q + b.FanB * q + b.FanC;
}

// The term loses what the drop gains: R(Q+x)^2 - RQ^2 = Rx(2Q+x), plus the laminar part. With R =
// 0.5, Q = 2, x = 1 that is 0.5 * 1 * 5 = 2.5, the same as 4.5 - 2. Flow must still hold its old
// value when this is called.
double ForwardSurplusAfterIncrease(const TBranchDataRec& b, double x) {
    return b.ForwardTerm - b.Resistance * x * (2 * b.Flow + x) - b.LaminarResistance * x;
}
double ForwardSurplusAfterDecrease(const TBranchDataRec& b, double x) {
    return b.ForwardTerm + b.Resistance * x * (2 * b.Flow - x) + b.LaminarResistance * x;
}
// For reversed flow a rise of Q makes the drop smaller, so the term grows: 2Q + x is negative
// while x is under twice the reversed flow. With R = 0.5, Q = -2, x = 1 the quadratic part adds
// 1.5, which is 2 - 0.5.
double BackwardSurplusAfterIncrease(const TBranchDataRec& b, double x) {
    return b.BackwardTerm - b.Resistance * x * (2 * b.Flow + x) + b.LaminarResistance * x;
}
double BackwardSurplusAfterDecrease(const TBranchDataRec& b, double x) {
    return b.BackwardTerm + b.Resistance * x * (2 * b.Flow - x) - b.LaminarResistance * x;
}

namespace {

// A flow below its lower bound must rise whatever the pressures say. After that the sign of the
// flow picks the term: BackwardTerm for reversed air, ForwardTerm for forward air, and both
// directions are tried in the zero band. Tests look one step ahead, so an arc that a step would
// push past balance counts as in kilter.
int KilterAirway(const TBranchDataRec& b, double L, double U, const TStep& st,
                 const TTolerances& t) {
    const double Q = b.Flow, eps = t.Eps, d0 = st.Delta0, d = st.Delta;
    const double Df = b.ForwardTerm, Db = b.BackwardTerm, R = b.Resistance;
    if (L > Q + t.LowBand)
        return 1;
    if (Q <= -t.ZeroBand) {
        if (L > Q - t.LowBand)
            return 0;
        if (BackwardSurplusAfterDecrease(b, d) > eps)
            return -1;
        // With less than a full step of reversed flow the test stops at zero flow, where the drop
        // RQ^2 is gone. R = 0.5, Q = -2, d0 = 4, Db = -3 gives 2 - 3 = -1, so the flow must rise.
        const double x = -Q >= d0 ? BackwardSurplusAfterIncrease(b, d) : R * Q * Q + Db;
        return x <= -eps ? 1 : 0;
    }
    if (Q <= t.ZeroBand) {
        if (ForwardSurplusAfterIncrease(b, d) <= eps)
            return L <= Q - t.LowBand && BackwardSurplusAfterDecrease(b, d) > eps ? -1 : 0;
        // Still air already at its upper bound may rise only if the surplus exceeds what the
        // regulator holds there.
        if (U <= Q + t.UpBand)
            return RegulatorPressure(b, Q + t.UpBand) < Df - eps ? 1 : 0;
        return 1;
    }
    // The regulator at the upper bound holds what the decrease would leave.
    auto upperTest = [&] {
        return RegulatorPressure(b, Q - d0) <= ForwardSurplusAfterDecrease(b, d) + eps ? 0 : -1;
    };
    if (ForwardSurplusAfterIncrease(b, d) <= eps) {
        if (L > Q - t.LowBand)
            return 0;
        const double x = Q >= d0 ? ForwardSurplusAfterDecrease(b, d) : R * Q * Q + Df;
        if (x < -eps)
            return -1;
        if (Q < d0 || U > Q - t.UpBand)
            return 0;
        return upperTest();
    }
    if (U > Q + t.UpBand)
        return 1;
    // From here the flow has reached its upper bound and a surplus remains. Without a regulator
    // nothing can take it up, and the arc is left as it is; otherwise it rises only when the
    // surplus is more than the regulator's pressure.
    if (b.RegulatorResistance < eps)
        return 0;
    if (RegulatorPressure(b, Q + (t.Fine ? d0 : t.UpBand)) < Df - eps)
        return 1;
    if (Q >= d0 && U <= Q - t.UpBand)
        return upperTest();
    return 0;
}

// The fan may supply pressure only to hold the lower bound. A positive ForwardTerm raises the flow
// up to U without the fan; a negative one with the flow above L means the fan is pushing more air
// than asked, so the flow must fall. Flows under one step are not lowered.
int KilterSwitchedFan(const TBranchDataRec& b, TFanClamp clamp, double L, double U, const TStep& st,
                      const TTolerances& t) {
    const double Q = b.Flow, eps = t.Eps, d0 = st.Delta0, Df = b.ForwardTerm;
    if (Df > eps)
        return U >= Q + t.UpBand ? 1 : 0;
    if (L > Q + t.LowBand && FanPressure(b, clamp, Q + d0) + Df > eps)
        return 1;
    if (Q < d0)
        return 0;
    if (FanPressure(b, clamp, Q - d0) < -Df - eps)
        return -1;
    return Q - t.LowBand >= L && Df < -eps ? -1 : 0;
}

// The fan pressure one step up and one step down brackets the balance. With A = -0.02, B = 0, C =
// 600, Q = 96 and d0 = 4 the pressures are 400 and 430.72: Df = -350 asks for a rise, -500 for a
// fall, and -410 lies between them and is in kilter.
int KilterFan(const TBranchDataRec& b, TFanClamp clamp, const TStep& st, const TTolerances& t) {
    const double Q = b.Flow, eps = t.Eps, d0 = st.Delta0, Df = b.ForwardTerm;
    const double up = FanPressure(b, clamp, Q + d0);
    if (up < 0 || Q < 0)
        return 0;
    if (up + Df > eps)
        return 1;
    if (Q < d0)
        return 0;
    return FanPressure(b, clamp, Q - d0) + Df < -eps ? -1 : 0;
}

// Works only while the flow and the pressure one step down are both zero or negative; otherwise
// the source counts as in kilter. A rise is asked for only if the flow is at least one step in
// size.
int KilterOtherSource(const TBranchDataRec& b, TFanClamp clamp, const TStep& st,
                      const TTolerances& t) {
    const double Q = b.Flow, eps = t.Eps, d0 = st.Delta0, Df = b.ForwardTerm;
    const double down = FanPressure(b, clamp, Q - d0);
    if (!(down <= 0 && Q <= 0))
        return 0;
    if (down < -Df - eps)
        return -1;
    if (std::abs(Q) >= d0)
        return FanPressure(b, clamp, Q + d0) + Df > eps ? 1 : 0;
    return 0;
}

} // namespace

int KilterState(const TBranchDataRec& b, double L, double U, TArcKind kind, TFanClamp clamp,
                const TStep& step, const TTolerances& tol) {
    switch (kind) {
    case akAirway:
        return KilterAirway(b, L, U, step, tol);
    case akSwitchedFan:
        return KilterSwitchedFan(b, clamp, L, U, step, tol);
    case akFan:
        return KilterFan(b, clamp, step, tol);
    case akReversed:
    case akOtherSource:
        return KilterOtherSource(b, clamp, step, tol);
    }
    return 0;
}

// The margins mostly lean towards admitting flow, so that an arc within Eps of balance is labelled
// rather than cut. Each case here has its counterpart in Slack; change them together, or a
// potential change may open an arc that this test still refuses.
int Admissible(const TBranchDataRec& b, double L, double U, TArcKind kind, TFanClamp clamp, int dir,
               int stage, double delta0, const TTolerances& t) {
    if (kind == akOtherSource)
        return -1;
    const double Q = b.Flow, tau = t.Tau, eps = t.Eps;
    const double Df = b.ForwardTerm, Db = b.BackwardTerm;
    // In stage 1 no arc is labelled to rise past its upper bound; in other stages an airway may do
    // so if its regulator pressure fits the surplus.
    if (dir > 0 && stage == 1 && Q + tau > U)
        return 0;
    bool ok = false;
    switch (kind) {
    case akAirway:
        // A flow at or under its lower bound may rise against a negative ForwardTerm, while a fall
        // is never admitted once it would start from the lower bound or below it.
        if (dir > 0) {
            if (Q >= U)
                ok = RegulatorPressure(b, Q + delta0) <= Df + eps;
            else if (Q < -tau)
                ok = Db <= eps ||
                     (Q + tau <= L && delta0 <= -Q && RegulatorPressure(b, Q) >= Db - eps);
            else
                ok = !(Df < -eps && Q + tau > L);
        } else if (Q - tau >= L) {
            if (Q <= tau)
                ok = Db >= -eps;
            else
                ok = Df <= eps ||
                     (Q - tau >= U && Q >= delta0 && RegulatorPressure(b, Q) >= Df - eps);
        }
        break;
    case akFan:
        if (dir > 0)
            ok = -Df <= FanPressure(b, clamp, Q + delta0) + tau;
        else
            ok = Q >= delta0 && -Df >= FanPressure(b, clamp, Q - delta0) - eps;
        break;
    case akReversed:
        // Mirrors the fan: a rise is judged at Q - delta0 and a fall at Q + delta0, with the
        // comparisons turned round.
        if (dir > 0)
            ok = -Df >= FanPressure(b, clamp, Q - delta0) - tau;
        else
            ok = Q <= delta0 && -Df <= FanPressure(b, clamp, Q + delta0) + eps;
        break;
    case akSwitchedFan:
        if (dir > 0)
            ok = (Df >= 0 || Q - tau <= L) && FanPressure(b, clamp, Q + delta0) >= -Df - eps &&
                 Q + tau <= U;
        else
            ok = Q >= delta0 && (Q - tau >= L || FanPressure(b, clamp, Q) + Df <= eps);
        break;
    case akOtherSource:
        break;
    }
    return ok ? 1 : 0;
}

// Signs are chosen so that moving the terms by theta lowers the slack by exactly theta in either
// direction: going up it holds -Df or Db, and PotentialChange then adds theta to Df and takes it
// from Db.
double Slack(const TBranchDataRec& b, double L, double U, TArcKind kind, TFanClamp clamp, int dir,
             bool current, double delta0, const TTolerances& t) {
    const double Q = b.Flow, tau = t.Tau;
    const double Df = b.ForwardTerm, Db = b.BackwardTerm;
    if (dir > 0) {
        if (U <= Q + tau && b.RegulatorResistance <= tau)
            return kNever;
        if (kind == akAirway) {
            if (Q < -tau)
                return Q + tau <= L && delta0 <= -Q ? Db - RegulatorPressure(b, Q) : Db;
            if (Q + tau < U)
                return -Df;
            if (current && Q - tau <= U)
                return -Df;
            return RegulatorPressure(b, Q + delta0) - Df;
        }
        if (kind == akSwitchedFan && L < Q - tau)
            return -Df;
        // The current arc stands in the cut list against the direction it needs, so it is measured
        // at the point its kilter test used. A fan at Q = 10 with step 1 that must rise is entered
        // as falling and measured at 11; when this slack runs out, the fan is back in kilter.
        return -Df - FanPressure(b, clamp, current ? Q - delta0 : Q + delta0);
    }
    if (L >= Q - tau && kind == akAirway)
        return kNever;
    if (kind != akAirway) {
        if (!t.Fine && Q < delta0)
            return kNever;
        return FanPressure(b, clamp, current ? Q + delta0 : Q - delta0) + Df;
    }
    if (Q <= tau)
        return -Db;
    if (current && U <= Q + tau && U >= Q - tau && Q >= delta0)
        return Df - RegulatorPressure(b, Q);
    return Df;
}

} // namespace KilterRules

// ---------------------------------------------------------------- the solve
namespace {

using namespace KilterRules;

// Scratch of one solve: fixed storage, allocated once for the program.
struct TSolverWork {
    // 0 for a node not reached in this pass, otherwise kSide1 or kSide2.
    std::array<int32_t, kMaxNodes + 2> Label{};
    // Signed arc through which the node was labelled, positive if the cycle raises its flow. It is
    // not cleared between passes, so read it only for nodes labelled in the current one.
    std::array<int32_t, kMaxNodes + 2> Pred{};
    std::array<int32_t, kMaxNodes + 2> Queue{}; // 1-based
    std::array<int32_t, kMaxNodes + 2> SurfaceNodes{};
    // Each branch can be cut from both of its ends within one scan.
    std::array<int32_t, 2 * kMaxBranches + 4> CutList{};
    std::array<int32_t, 2 * kMaxBranches + 4> Cycle{};
    std::array<uint8_t, kMaxBranches + 1> Kind{};
    std::array<uint8_t, kMaxBranches + 1> Clamp{};
    std::array<uint8_t, kMaxBranches + 1> PassLimit{};
    int SurfaceCount = 0;
    int QueueLen = 0;
    int Head = 0;
    int CutLen = 0;
    int CurArc = 0;
    // The state being repaired. PotentialChange sets it to 0 to tell SolveAirDistribution to give
    // the arc up.
    int CurState = 0;
    int Meet1 = 0, Meet2 = 0;
    // Signed arc that joins Meet1 to Meet2, or 0 when the atmosphere joins them.
    int Closing = 0;
    // 1 while a single side grows, because the other has reached the surface.
    int SurfaceFlag = 0;
    int Stage = 0;
    TStep Step{};
    TTolerances Tol{};
    long long Augmentations = 0;
    long long PotentialChanges = 0;
};

TSolverWork W;

inline TArcKind KindOf(int b) {
    return TArcKind(W.Kind[b]);
}
inline TFanClamp ClampOf(int b) {
    return TFanClamp(W.Clamp[b]);
}

int ArcKilterState(int b) {
    // Augmenting may have cut Delta down to a bound; the next test must look a full step ahead
    // again.
    W.Step.Delta = W.Step.Delta0;
    return KilterState(BranchArray[b], FlowLowerBound[b], FlowUpperBound[b], KindOf(b), ClampOf(b),
                       W.Step, W.Tol);
}

double ArcSlack(int signedArc) {
    const int b = std::abs(signedArc);
    return Slack(BranchArray[b], FlowLowerBound[b], FlowUpperBound[b], KindOf(b), ClampOf(b),
                 signedArc > 0 ? 1 : -1, b == W.CurArc, W.Step.Delta0, W.Tol);
}

inline int OtherEnd(int b, int node) {
    const TBranchDataRec& r = BranchArray[b];
    return r.StartNode == node ? r.EndNode : r.StartNode;
}

inline bool IsSurface(int node) {
    return NodeArray[node].SurfaceKind != 0;
}

// A newly labelled surface node either closes a cycle through the atmosphere
// or stops its side from growing: 1 cycle, -1 restart, 0 nothing.
int SurfaceLink(int v) {
    if (!IsSurface(v))
        return 0;
    const int opposite = W.Label[v] == kSide1 ? kSide2 : kSide1;
    for (int k = 1; k <= W.SurfaceCount; ++k) {
        const int s = W.SurfaceNodes[k];
        if (W.Label[s] == opposite) {
            W.Closing = 0;
            W.Meet1 = v;
            W.Meet2 = s;
            return 1;
        }
    }
    // This side now has the potential of the atmosphere and must stay put, so its nodes leave the
    // queue but keep their labels for the other side to meet. The restart then rebuilds the cut
    // list without its entries. It happens at most once in a pass, since the next surface node
    // belongs to the other side and closes the cycle.
    int kept = 0;
    for (int k = 1; k <= W.QueueLen; ++k)
        if (W.Label[W.Queue[k]] == opposite)
            W.Queue[++kept] = W.Queue[k];
    W.QueueLen = kept;
    W.SurfaceFlag = 1;
    return -1;
}

void PrintArc(QTextStream& out, int signedArc) {
    const int b = std::abs(signedArc);
    const TBranchDataRec& r = BranchArray[b];
    out << QString::asprintf("a=%5d i=%3d j=%3d sp[i]=%1d sp[j]=%1d f=%g lo=%7.1f", signedArc,
                             r.StartNode, r.EndNode, W.Label[r.StartNode], W.Label[r.EndNode],
                             r.Flow, FlowLowerBound[b])
        << '\n';
    out << QString::asprintf(" hi=%7.1f ndd=%5d c=%e c1=%e", FlowUpperBound[b], W.CurArc,
                             r.ForwardTerm, r.BackwardTerm)
        << '\n';
}

// Writes the cut list and then the arcs behind the labelled nodes to stdout, not to the caller's
// log, just before scNoFiniteChange is returned.
void PrintDiagnostics() {
    QTextStream out(stdout);
    out << "===========\n";
    for (int k = 1; k <= W.CutLen; ++k)
        PrintArc(out, W.CutList[k]);
    out << "*****\n";
    for (int k = 1; k <= W.QueueLen; ++k) {
        const int p = W.Pred[W.Queue[k]];
        const int b = std::abs(p);
        if (b < 1)
            continue;
        const TBranchDataRec& r = BranchArray[b];
        out << QString::asprintf("a=%5d i=%3d j=%3d f=%g", p, r.StartNode, r.EndNode, r.Flow)
            << '\n';
    }
    out.flush();
}

// The dual step: when no cycle can be grown, the potentials of the labelled
// nodes move until some cut arc admits flow.
int PotentialChange() {
    ++W.PotentialChanges;
    // Arcs cut early in the scan may since have had both ends labelled on the same side. They no
    // longer cross the cut, and moving their terms would spoil them.
    int kept = 0;
    for (int k = 1; k <= W.CutLen; ++k) {
        const int a = W.CutList[k];
        const TBranchDataRec& r = BranchArray[std::abs(a)];
        const int ls = W.Label[r.StartNode], le = W.Label[r.EndNode];
        if ((ls == 0) != (le == 0) || ls + le == kSide1 + kSide2)
            W.CutList[++kept] = a;
    }
    W.CutLen = kept;

    double theta = W.Tol.ThetaStart;
    for (int k = 1; k <= W.CutLen; ++k) {
        const int a = W.CutList[k];
        const TBranchDataRec& r = BranchArray[std::abs(a)];
        double s = ArcSlack(a);
        // While both sides grow, an arc between them is in the cut list twice, once from each end,
        // and receives theta twice. A slack of 6 therefore counts as 3. With one side at rest it
        // is listed once and counts in full.
        if (W.Label[r.StartNode] + W.Label[r.EndNode] == kSide1 + kSide2 && W.SurfaceFlag == 0)
            s *= 0.5;
        if (s < theta)
            theta = s;
    }
    // Outside stage 2 a hopeless arc is given up: the 1 returned looks like a cycle, but the zero
    // CurState stops the caller before it augments.
    if (!W.Tol.Fine && theta > 1e13) {
        if (W.Stage == 2) {
            PrintDiagnostics();
            return scNoFiniteChange;
        }
        W.CurState = 0;
        return 1;
    }

    const int firstNew = W.QueueLen + 1;
    bool done = false;
    for (int k = 1; k <= W.CutLen; ++k) {
        const int a = W.CutList[k];
        const int b = std::abs(a);
        TBranchDataRec& r = BranchArray[b];
        if (a > 0) {
            r.ForwardTerm += theta;
            r.BackwardTerm -= theta;
        } else {
            r.ForwardTerm -= theta;
            r.BackwardTerm += theta;
        }
        if (ArcSlack(a) >= W.Tol.Eps)
            continue;
        const int s = r.StartNode, e = r.EndNode;
        const int ls = W.Label[s], le = W.Label[e];
        if (ls != 0 && le == 0) {
            W.Label[e] = ls;
            W.Pred[e] = a;
            W.Queue[++W.QueueLen] = e;
        } else if (le != 0 && ls == 0) {
            W.Label[s] = le;
            W.Pred[s] = a;
            W.Queue[++W.QueueLen] = s;
        } else if (ls + le == kSide1 + kSide2) {
            W.Closing = a;
            W.Meet1 = s;
            W.Meet2 = e;
            // The loop must run on, because the rest of the cut arcs still need the same shift to
            // keep their terms consistent with the moved potentials.
            done = true;
        }
    }
    if (done)
        return 1;
    // Scanning again without a new node would find the same cut, so this ends the solve instead of
    // looping.
    if (W.QueueLen < firstNew)
        return W.Tol.Fine ? scNoNewNodeFine : scNoNewNodeCoarse;
    const int lastNew = W.QueueLen;
    for (int k = firstNew; k <= lastNew && k <= W.QueueLen; ++k) {
        const int r = SurfaceLink(W.Queue[k]);
        if (r != 0)
            return r;
    }
    // Nodes scanned before need no second look: their cut arcs are still in the list, so the scan
    // goes on with the new nodes only.
    W.Head = firstNew;
    return 0;
}

// Scans the queue breadth first. Returns 1 when the two sides meet and scRestart after a surface
// node; once the queue is used up, the answer is that of PotentialChange, where 0 asks for another
// call.
int LabelStep() {
    while (W.Head <= W.QueueLen) {
        const int u = W.Queue[W.Head];
        const int lu = W.Label[u];
        for (int k = NodeBranchStart[u]; k < NodeBranchStart[u + 1]; ++k) {
            const int b = NodeBranchList[k];
            const TBranchDataRec& r = BranchArray[b];
            const bool leaving = r.StartNode == u;
            const int v = leaving ? r.EndNode : r.StartNode;
            if (W.Label[v] == lu)
                continue;
            // Side 1 carries the cycle's flow away from the current arc and side 2 carries it
            // back, so the same arc leaving u rises on side 1 and falls on side 2.
            int dir = leaving ? 1 : -1;
            if (lu == kSide2)
                dir = -dir;
            // Never crossed, or the two sides would meet over the very arc to be repaired. As a
            // cut arc it can still come into balance by a potential change.
            if (b == W.CurArc) {
                W.CutList[++W.CutLen] = dir * b;
                continue;
            }
            const int adm = Admissible(r, FlowLowerBound[b], FlowUpperBound[b], KindOf(b),
                                       ClampOf(b), dir, W.Stage, W.Step.Delta0, W.Tol);
            if (adm < 0)
                continue;
            if (adm == 0) {
                W.CutList[++W.CutLen] = dir * b;
                continue;
            }
            if (W.Label[v] != 0) {
                W.Closing = dir * b;
                W.Meet1 = u;
                W.Meet2 = v;
                return 1;
            }
            W.Label[v] = lu;
            W.Pred[v] = dir * b;
            W.Queue[++W.QueueLen] = v;
            const int link = SurfaceLink(v);
            if (link != 0)
                return link;
        }
        ++W.Head;
    }
    return PotentialChange();
}

// Collects the cycle's signed arcs: both predecessor paths back to the
// current arc's start node, then the closing arc.
int CollectCycle() {
    // The current arc enters the cycle through the Pred that FindCycle gave its end node,
    // whichever side that node is on; both walks therefore stop at the start node.
    const int root = BranchArray[W.CurArc].StartNode;
    int n = 0;
    int m1 = W.Meet1, m2 = W.Meet2;
    if (W.Label[m1] != kSide1)
        std::swap(m1, m2);
    for (int start : {m1, m2}) {
        int x = start;
        // A path never holds more arcs than there are nodes.
        for (int guard = 0; x != root && guard <= NodeCount + 1; ++guard) {
            const int p = W.Pred[x];
            const int b = std::abs(p);
            if (b < 1)
                break;
            W.Cycle[++n] = p;
            x = OtherEnd(b, x);
        }
    }
    if (W.Closing != 0)
        W.Cycle[++n] = W.Closing;
    return n;
}

void AugmentCycle() {
    // A potential change alone has brought the current arc to balance. No flow moves, and the
    // caller's next kilter test settles the matter.
    if (std::abs(W.Closing) == W.CurArc)
        return;
    ++W.Augmentations;
    const int n = CollectCycle();
    const double tau = W.Tol.Tau;
    double& d = W.Step.Delta;
    d = W.Step.Delta0;
    // The step is cut so that no arc of the cycle jumps over zero, where its drop changes sign, or
    // over its next bound. With a step of 4, a rising arc at Q = -1.5 limits it to 1.5, and one at
    // 98 with U = 100 limits it to 2.
    for (int k = 1; k <= n; ++k) {
        const int a = W.Cycle[k];
        const int b = std::abs(a);
        const double Q = BranchArray[b].Flow, L = FlowLowerBound[b], U = FlowUpperBound[b];
        if (a > 0) {
            if (Q <= -tau)
                d = std::min(d, -Q);
            else if (Q + tau < L && d > L - Q)
                d = L - Q;
            else if (Q + tau < U && d > U - Q)
                d = U - Q;
        } else {
            if (Q - tau > U && d > Q - U)
                d = Q - U;
            else if (Q - tau > L && d > Q - L)
                d = Q - L;
            else if (tau < Q && Q < d)
                d = Q;
        }
        // Keeps each augmentation from shrinking to nothing near a bound; a flow may overshoot
        // that bound by up to this amount.
        d = std::max(d, W.Tol.MinAugment);
    }
    for (int k = 1; k <= n; ++k) {
        const int a = W.Cycle[k];
        TBranchDataRec& r = BranchArray[std::abs(a)];
        if (a > 0) {
            // The term belonging to the flow's present direction is updated, and before the flow
            // itself, because the surplus formulas need the old value.
            if (r.Flow <= -tau)
                r.BackwardTerm = BackwardSurplusAfterIncrease(r, d);
            else
                r.ForwardTerm = ForwardSurplusAfterIncrease(r, d);
            r.Flow += d;
        } else {
            if (r.Flow < tau)
                r.BackwardTerm = BackwardSurplusAfterDecrease(r, d);
            else
                r.ForwardTerm = ForwardSurplusAfterDecrease(r, d);
            r.Flow -= d;
        }
    }
}

// One pass for the current arc: grow labels until a cycle is found.
// 1 cycle (or the arc given up), <= -2 an error.
int FindCycle(int state) {
    const TBranchDataRec& r = BranchArray[W.CurArc];
    int t, s;
    if (state == 1) {
        t = r.EndNode;
        s = r.StartNode;
        W.Pred[t] = W.CurArc;
    } else {
        t = r.StartNode;
        s = r.EndNode;
        W.Pred[s] = -W.CurArc;
    }
    // Sides start at the node the flow enters and the node it leaves, so labels of the last pass
    // must go first.
    std::fill(W.Label.begin(), W.Label.begin() + NodeCount + 2, 0);
    W.Label[t] = kSide1;
    W.Label[s] = kSide2;
    W.QueueLen = 0;
    if (!IsSurface(t))
        W.Queue[++W.QueueLen] = t;
    if (!IsSurface(s))
        W.Queue[++W.QueueLen] = s;
    // A surface end is not queued, so its side stays still from the start, as after a restart in
    // SurfaceLink.
    W.SurfaceFlag = W.QueueLen < 2 ? 1 : 0;
    if (W.QueueLen == 0) {
        // Both ends on the surface: the atmosphere closes the cycle at once.
        W.Closing = 0;
        W.Meet1 = t;
        W.Meet2 = s;
        return 1;
    }
    // A restart keeps the labels and the shortened queue but empties the cut list, which the new
    // scan fills again from the side still growing.
    for (;;) {
        W.Head = 1;
        W.CutLen = 0;
        int res;
        do {
            res = LabelStep();
        } while (res == 0);
        if (res == scRestart)
            continue;
        return res;
    }
}

} // namespace

TSolveStatus SolveAirDistribution(int stage, int iteration, int precision, bool altFlow, bool fine,
                                  double& lastStep, const TLogMessageProc& log) {
    TSolveStatus status;
    const int first = ScheduleFirstIndex(iteration);
    const int last = ScheduleLastIndex(precision, fine);
    const double deltaMin = kSchedule[last];
    // Stands if the very first step fails.
    lastStep = deltaMin;
    status.LastStep = deltaMin;

    const int arcs = std::clamp(ArcCount, 0, kMaxBranches);
    const int nodes = std::clamp(NodeCount, 0, kMaxNodes);
    // The solver works on Flow alone, so the alternative flows are swapped in here and back at the
    // end. Do not return between the two swaps, even on an error.
    if (altFlow)
        for (int k = 1; k <= arcs; ++k)
            std::swap(BranchArray[k].Flow, BranchArray[k].AltFlow);

    W.Stage = stage;
    W.Tol = fine ? FineTolerances(deltaMin) : CoarseTolerances();
    W.Augmentations = W.PotentialChanges = 0;
    for (int k = 1; k <= arcs; ++k) {
        W.Kind[k] = ArcKindOf(BranchArray[k]);
        W.Clamp[k] = FanClampOf(BranchArray[k]);
        W.PassLimit[k] = 0;
    }
    W.SurfaceCount = 0;
    for (int i = 1; i <= nodes; ++i)
        if (NodeArray[i].SurfaceKind != 0)
            W.SurfaceNodes[++W.SurfaceCount] = i;

    int code = scOk;
    for (int j = first; j <= last && code == scOk; ++j) {
        W.Step.Delta0 = kSchedule[j];
        W.Step.Delta = W.Step.Delta0;
        for (int k = 1; k <= arcs && code == scOk; ++k) {
            // Entries of the order that name no arc are passed over, so an arc missing from it is
            // never repaired for its own sake, though cycles of others may change it.
            const int a = BranchOrder[k];
            if (a < 1 || a > arcs)
                continue;
            W.CurArc = a;
            int passes = 0;
            int state = ArcKilterState(a);
            while (state != 0 && passes < kMaxKilterPasses) {
                ++passes;
                W.CurState = state;
                const int res = FindCycle(state);
                if (res <= -2) {
                    code = res;
                    break;
                }
                if (W.CurState == 0)
                    break;
                AugmentCycle();
                state = ArcKilterState(a);
            }
            // The mark outlives the flow step: an arc that ran out of passes once is reported even
            // if a smaller step balances it later.
            if (code == scOk && passes >= kMaxKilterPasses && state != 0)
                W.PassLimit[a] = 1;
        }
        if (code == scOk) {
            // The kilter test has put Delta back to Delta0, so this is the schedule step just
            // finished, 0.001 after index 9. A failing step keeps the value of the one before.
            lastStep = W.Step.Delta;
            status.LastStep = lastStep;
        }
    }

    if (altFlow)
        for (int k = 1; k <= arcs; ++k)
            std::swap(BranchArray[k].Flow, BranchArray[k].AltFlow);

    status.Code = code;
    status.Augmentations = W.Augmentations;
    status.PotentialChanges = W.PotentialChanges;
    for (int k = 1; k <= arcs; ++k) {
        if (!W.PassLimit[k])
            continue;
        // Counted with or without a log, and the solve still returns scOk if nothing else went
        // wrong; callers must look at this count to see unbalanced arcs.
        ++status.PassLimitArcs;
        if (log)
            log(QStringLiteral("Ветвь %1: равновесие не достигнуто за %2 итераций")
                    .arg(BranchArray[k].Number)
                    .arg(kMaxKilterPasses),
                kLogBranchWarning, BranchArray[k].Number);
    }
    if (code != scOk && log)
        log(QStringLiteral("Неопределенная ошибка PRSW ") + QString::number(code),
            kLogErrorFlag | 0x1000000, 0);
    return status;
}

} // namespace reference_solver
