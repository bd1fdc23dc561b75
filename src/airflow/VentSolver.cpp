/*
 * Solves the air flows of a branch network by an out-of-kilter method with a shrinking flow step.
 * SolveArrays walks the step schedule and, at each step, takes the branches in BranchOrder and
 * repeats passes until a branch is in kilter or its pass limit is reached. In a pass FindCycle
 * labels nodes from both ends of the branch, PotentialChange shifts the pressure terms when the
 * labels cannot grow, and AugmentCycle sends flow round the cycle found. The KilterRules functions
 * judge one branch and keep no state. The search state lives in the single static W, so two solves
 * must not overlap.
 */
#include "VentSolver.h"

#include "VentEstimate.h"
#include "VentInput.h"

#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int32_t ArcCount = 0;
// When set, StartSolve skips the estimate and the solve begins at the first schedule index from
// whatever the arrays hold; nothing is zeroed.
bool SolverColdStartForced = false;
// Passes allowed to one branch at one schedule step. A branch still out of kilter after them is
// marked and reported, and the solve goes on.
int SolverKilterPassLimit = kMaxKilterPasses;

namespace {
// Indexed from 1, with slot 0 as a filler. From there the steps strictly fall, which StartSolve
// relies on when it looks for the smallest step that still covers the estimate's error.
constexpr double kSchedule[kScheduleLength + 1] = {0,   16,  8,    4,     2,      1,
                                                   0.5, 0.1, 0.01, 0.001, 0.0001, 1e-7};
// Slack of an arc that no potential change can open. It must stay above the 1e13 test in
// PotentialChange even when halved there: 0.5 * 1e14 = 5e13.
constexpr double kNever = 1e14;
// Node labels of the two trees, 0 being unlabelled. The sum of an arc's end labels tells where it
// lies: 52 only for ends on opposite sides, 2 or 102 for the same side, 1 or 51 when one end is
// unlabelled.
constexpr int kSide1 = 1;
constexpr int kSide2 = 51;
} // namespace

double FlowStepOfIndex(int index) {
    return index >= 1 && index <= kScheduleLength ? kSchedule[index] : 0.0;
}

// From the third iteration on the solve begins with a step of 4 instead of 16.
int ScheduleFirstIndex(int iteration) {
    return iteration > 2 ? 3 : 1;
}

// Sets how fine the flows get: a fine solve ends at a step of 0.1 for precision 0, 0.001 for 1 and
// 1e-7 otherwise; a coarse one ends at 0.1 or 0.01.
int ScheduleLastIndex(int precision, bool fine) {
    if (fine)
        return precision == 0 ? 7 : precision == 1 ? 9 : 11;
    return precision == 0 ? 7 : 8;
}

void ResetFlowBounds() {
    FlowLowerBound.fill(-kFlowBoundFree);
    FlowUpperBound.fill(kFlowBoundFree);
}

void ResetArcMarks() {
    BranchOccurrence.fill(0);
}

// ---------------------------------------------------------------- the rules
namespace KilterRules {

// A HasCharacteristic of 2 decides before TypeCode is looked at; TypeCode tells the kinds apart
// only when it is 1.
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

// Goes by TypeCode alone, so a switched fan can carry a clamp as well. For an airway the answer
// has no effect, because the airway rules do not read the fan curve.
TFanClamp FanClampOf(const TBranchDataRec& b) {
    if (b.TypeCode == kTypeFan)
        return fcBelowTop;
    if (b.TypeCode == kTypeReversed)
        return fcAboveTop;
    return fcNone;
}

// MinAugment follows the last step, so AugmentCycle does not move less flow than the finest step
// of the schedule. ThetaStart caps one potential change at 1e6, well below kNever.
TTolerances FineTolerances(double lastStep) {
    TTolerances t;
    t.Fine = true;
    t.Eps = 1e-8;
    t.Tau = 1e-7;
    t.ZeroBand = 1e-7;
    t.LowBand = 1e-7;
    t.UpBand = 1e-7;
    t.MinAugment = lastStep;
    t.ThetaStart = 1e6;
    return t;
}

// ThetaStart equals kNever, so theta stays above 1e13 when no cut arc has a finite slack, and
// PotentialChange can recognise that case.
TTolerances CoarseTolerances() {
    TTolerances t;
    t.Fine = false;
    t.Eps = 0.0001;
    t.Tau = 0.001;
    t.ZeroBand = 0.001;
    t.LowBand = 0.005;
    t.UpBand = 0.001;
    t.MinAugment = 0.001;
    t.ThetaStart = 1e14;
    return t;
}

// On the clamped side of QTop the pressure is held at FanC, the polynomial's own value at zero
// flow. At QTop itself the polynomial applies.
double FanPressure(const TBranchDataRec& b, TFanClamp clamp, double q) {
    if (clamp == fcBelowTop && q < b.QTop)
        return b.FanC;
    if (clamp == fcAboveTop && q > b.QTop)
        return b.FanC;
    return b.FanA * q * q + b.FanB * q + b.FanC;
}

// The surplus is updated by the change in loss instead of being recomputed: R(Q+x)^2 - RQ^2 =
// Rx(2Q+x). With R = 2, Q = 3 and x = 1 that is 2 * 7 = 14, the same as 32 - 18. AugmentCycle
// stores these results back, so the terms stay in step with the flow only if all changes of flow
// go through these four functions.
double ForwardSurplusAfterIncrease(const TBranchDataRec& b, double x) {
    return b.ForwardTerm - b.Resistance * x * (2 * b.Flow + x) - b.LaminarResistance * x;
}
double ForwardSurplusAfterDecrease(const TBranchDataRec& b, double x) {
    return b.ForwardTerm + b.Resistance * x * (2 * b.Flow - x) + b.LaminarResistance * x;
}
// The mirror for reversed flow, where raising Q towards zero lowers the loss. With R = 2, Q = -3
// and x = 1 the quadratic part is 2 * (-6 + 1) = -10, so the surplus gains 10, as the loss goes
// from 18 to 8; the laminar part changes sign for the same reason.
double BackwardSurplusAfterIncrease(const TBranchDataRec& b, double x) {
    return b.BackwardTerm - b.Resistance * x * (2 * b.Flow + x) + b.LaminarResistance * x;
}
double BackwardSurplusAfterDecrease(const TBranchDataRec& b, double x) {
    return b.BackwardTerm + b.Resistance * x * (2 * b.Flow - x) - b.LaminarResistance * x;
}

namespace {

// Returns 1 when the flow must rise, -1 when it must fall and 0 in kilter, judged by the surplus
// one step away. Take R = 1, no laminar part, wide bounds, a step of 1 and a forward surplus of 10
// at zero flow. At Q = 2 the surplus is 6 and another unit leaves 6 - 5 = 1, so the answer is 1.
// At Q = 3 it is 1, another unit leaves -6 and one unit back leaves 6, so the answer is 0.
int KilterAirway(const TBranchDataRec& b, double L, double U, const TStep& st,
                 const TTolerances& t) {
    const double Q = b.Flow, eps = t.Eps, d0 = st.Delta0, d = st.Delta;
    const double Df = b.ForwardTerm, Db = b.BackwardTerm, R = b.Resistance;
    // A flow short of its lower bound must rise whatever the pressure terms say.
    if (L > Q + t.LowBand)
        return 1;
    if (Q <= -t.ZeroBand) {
        // Reversed flow resting on its lower bound cannot grow further, so it counts as in kilter
        // without a look at the surplus.
        if (L > Q - t.LowBand)
            return 0;
        if (BackwardSurplusAfterDecrease(b, d) > eps)
            return -1;
        // A full step would carry a small reversed flow across zero, where this formula no longer
        // fits. The quadratic loss is then given back whole, as if the flow had stopped.
        const double x = -Q >= d0 ? BackwardSurplusAfterIncrease(b, d) : R * Q * Q + Db;
        return x <= -eps ? 1 : 0;
    }
    if (Q <= t.ZeroBand) {
        // Around zero either direction may start. Forward is tried first, and reversed flow only
        // if forward gains nothing and the lower bound leaves room below zero.
        if (ForwardSurplusAfterIncrease(b, d) <= eps)
            return L <= Q - t.LowBand && BackwardSurplusAfterDecrease(b, d) > eps ? -1 : 0;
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
        // The regulator matters only when the flow is at or above its upper bound and a whole step
        // can be taken back.
        if (Q < d0 || U > Q - t.UpBand)
            return 0;
        return upperTest();
    }
    if (U > Q + t.UpBand)
        return 1;
    // With practically no regulator resistance there is nothing to compare the surplus with, so a
    // flow at its bound stays there. Otherwise the flow passes the bound when the regulator holds
    // less than the surplus.
    if (b.RegulatorResistance < eps)
        return 0;
    if (RegulatorPressure(b, Q + (t.Fine ? d0 : t.UpBand)) < Df - eps)
        return 1;
    if (Q >= d0 && U <= Q - t.UpBand)
        return upperTest();
    return 0;
}

int KilterSwitchedFan(const TBranchDataRec& b, TFanClamp clamp, double L, double U, const TStep& st,
                      const TTolerances& t) {
    const double Q = b.Flow, eps = t.Eps, d0 = st.Delta0, Df = b.ForwardTerm;
    // A positive surplus drives the flow up to its bound by itself; the fan curve is consulted
    // only when the branch needs the fan's help.
    if (Df > eps)
        return U >= Q + t.UpBand ? 1 : 0;
    if (L > Q + t.LowBand && FanPressure(b, clamp, Q + d0) + Df > eps)
        return 1;
    // Less than a step of flow is left alone, so a fall cannot turn the fan's flow round.
    if (Q < d0)
        return 0;
    if (FanPressure(b, clamp, Q - d0) < -Df - eps)
        return -1;
    // Above the lower bound a negative surplus alone is enough to bring the flow down, even where
    // the fan could overcome it.
    return Q - t.LowBand >= L && Df < -eps ? -1 : 0;
}

// Looks for the flow where the curve meets -ForwardTerm, to within a step; the flow bounds are not
// consulted. With the curve 100 - q^2, QTop = 0, ForwardTerm = -60 and a step of 1, Q = 5 gives 64
// - 60 = 4 and rises. At Q = 6 a rise leaves 51 - 60 < 0 and a fall 75 - 60 > 0, so it stays.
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

// Acts only where both the flow and the pressure one step lower are zero or negative, and ignores
// the flow bounds. A rise needs at least a step of flow in hand, so it cannot carry the flow past
// zero.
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

// Only the airway rule reads step.Delta, the others work from Delta0. A caller must therefore set
// both, as ArcKilterState does.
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

// Tells whether a tree may grow across the arc with its flow rising (dir > 0) or falling. The
// answer 0 puts the arc in the cut, where its slack limits the potential change; -1 leaves it out
// of both tree and cut.
int Admissible(const TBranchDataRec& b, double L, double U, TArcKind kind, TFanClamp clamp, int dir,
               int stage, double delta0, const TTolerances& t) {
    if (kind == akOtherSource)
        return -1;
    const double Q = b.Flow, tau = t.Tau, eps = t.Eps;
    const double Df = b.ForwardTerm, Db = b.BackwardTerm;
    // In stage 1 the upper bound is firm: a rise beyond it is refused before the regulator is
    // considered.
    if (dir > 0 && stage == 1 && Q + tau > U)
        return 0;
    bool ok = false;
    switch (kind) {
    case akAirway:
        if (dir > 0) {
            // At or above the upper bound a rise needs a surplus that covers the regulator's
            // pressure at the raised flow.
            if (Q >= U)
                ok = RegulatorPressure(b, Q + delta0) <= Df + eps;
            else if (Q < -tau)
                ok = Db <= eps ||
                     (Q + tau <= L && delta0 <= -Q && RegulatorPressure(b, Q) >= Db - eps);
            else
                ok = !(Df < -eps && Q + tau > L);
        } else if (Q - tau >= L) {
            // Reached only with room above the lower bound. For forward flow a fall is open once
            // the surplus is used up, or above the upper bound if the regulator takes up what is
            // left.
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

// The potential shift still needed before the arc admits flow in direction dir. PotentialChange
// moves the terms so that a finite slack falls by exactly theta; keep the signs here matched to
// the ones there. For the current arc, which lies in the cut against its wanted direction, the
// slack is the surplus that keeps it out of kilter. When it is used up, potentials alone have
// settled the arc.
double Slack(const TBranchDataRec& b, double L, double U, TArcKind kind, TFanClamp clamp, int dir,
             bool current, double delta0, const TTolerances& t) {
    const double Q = b.Flow, tau = t.Tau;
    const double Df = b.ForwardTerm, Db = b.BackwardTerm;
    if (dir > 0) {
        // At its upper bound and without a regulator to take the extra pressure, the arc cannot
        // open at any potential.
        if (U <= Q + tau && b.RegulatorResistance <= tau)
            return kNever;
        if (kind == akAirway) {
            if (Q < -tau)
                return Q + tau <= L && delta0 <= -Q ? Db - RegulatorPressure(b, Q) : Db;
            if (Q + tau < U)
                return -Df;
            if (current && Q - tau <= U)
                return -Df;
            // Beyond the upper bound the surplus has to overcome the regulator, so its pressure at
            // the raised flow is added to the distance.
            return RegulatorPressure(b, Q + delta0) - Df;
        }
        if (kind == akSwitchedFan && L < Q - tau)
            return -Df;
        // The current arc reads the curve on the other side of its flow, which gives the same
        // expression as its kilter test; its slack thus reaches zero when that test is met.
        return -Df - FanPressure(b, clamp, current ? Q - delta0 : Q + delta0);
    }
    // An airway at its lower bound cannot lose flow, so it must not limit theta.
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

// One entry of a node's incidence list: the branch's other end, and the
// branch signed + when the node is its start, - when it is its end.
struct TIncidence {
    int32_t Other;
    int32_t Arc;
};

// What the scan does with a signed arc, kept until the arc's flow or
// additional depressions change, the step changes or the arc becomes or stops
// being the current arc: Admissible's answer (1 label across, 0 cut, -1 skip),
// 0 for the current arc, or kAdmUnknown.
constexpr int8_t kAdmUnknown = 2;

// Scratch of one solve: fixed storage, allocated once for the program.
struct TSolverWork {
    // 0, kSide1 or kSide2. Outside SetLabel only LabelStep writes a side here, and only for nodes
    // off the surface, so the FirstSurface fields stay right.
    std::array<uint8_t, kMaxNodes + 2> Label{};
    // Signed arc by which a node was labelled. It is not cleared between passes, so it means
    // something only for nodes labelled in the current one.
    std::array<int32_t, kMaxNodes + 2> Pred{};
    std::array<int32_t, kMaxNodes + 2> Queue{}; // 1-based
    // Every node labelled in a pass stands in the queue or here (the two
    // ends of the current arc, and nodes dropped from the queue): only they
    // need clearing for the next pass.
    std::array<int32_t, kMaxNodes + 4> Dropped{};
    int DroppedLen = 0;
    std::array<uint8_t, kMaxNodes + 2> Surface{};
    // The lowest labelled surface node of each side (by label), 0 none.
    int FirstSurface1 = 0, FirstSurface2 = 0;
    // Incidence of node i: Incidence[IncidenceStart[i] .. IncidenceStart[i + 1] - 1].
    std::array<TIncidence, 2 * kMaxBranches + 2> Incidence{};
    std::array<int32_t, kMaxNodes + 2> IncidenceStart{};
    std::array<int32_t, kMaxBranches + 1> ArcStart{};
    std::array<int32_t, kMaxBranches + 1> ArcEnd{};
    // By signed arc + kMaxBranches.
    std::array<int8_t, 2 * kMaxBranches + 1> Adm{};
    // Each branch can be cut from both of its ends within one scan.
    std::array<int32_t, 2 * kMaxBranches + 4> CutList{};
    std::array<int32_t, 2 * kMaxBranches + 4> Cycle{};
    std::array<uint8_t, kMaxBranches + 1> Kind{};
    std::array<uint8_t, kMaxBranches + 1> Clamp{};
    std::array<uint8_t, kMaxBranches + 1> PassLimit{};
    int QueueLen = 0;
    int Head = 0;
    int CutLen = 0;
    int CurArc = 0;
    int CurState = 0;
    // The nodes where the two trees met. Closing is the signed arc that joins them, or 0 when the
    // atmosphere does.
    int Meet1 = 0, Meet2 = 0;
    int Closing = 0;
    // 1 while only one side still grows, which decides whether a cross arc enters the cut once or
    // twice.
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

// AugmentCycle may leave Delta shortened, so it is set back to the full step before the state is
// judged.
int ArcKilterState(int b) {
    W.Step.Delta = W.Step.Delta0;
    return KilterState(BranchArray[b], FlowLowerBound[b], FlowUpperBound[b], KindOf(b), ClampOf(b),
                       W.Step, W.Tol);
}

double ArcSlack(int signedArc) {
    const int b = std::abs(signedArc);
    return Slack(BranchArray[b], FlowLowerBound[b], FlowUpperBound[b], KindOf(b), ClampOf(b),
                 signedArc > 0 ? 1 : -1, b == W.CurArc, W.Step.Delta0, W.Tol);
}

int8_t ScanAction(int signedArc) {
    const int b = std::abs(signedArc);
    // The answer 0 keeps the current arc in the cut, so neither tree can grow through it.
    if (b == W.CurArc)
        return 0;
    return int8_t(Admissible(BranchArray[b], FlowLowerBound[b], FlowUpperBound[b], KindOf(b),
                             ClampOf(b), signedArc > 0 ? 1 : -1, W.Stage, W.Step.Delta0, W.Tol));
}

// The scan's action for the signed arc (+ its flow would rise), remembered.
inline int ArcScanAction(int signedArc) {
    int8_t& known = W.Adm[size_t(signedArc + kMaxBranches)];
    if (known == kAdmUnknown) [[unlikely]]
        known = ScanAction(signedArc);
    return known;
}

// The arc's flow or additional depressions changed, or its currency.
inline void ForgetAdmissible(int b) {
    W.Adm[size_t(kMaxBranches + b)] = kAdmUnknown;
    W.Adm[size_t(kMaxBranches - b)] = kAdmUnknown;
}

inline int OtherEnd(int b, int node) {
    return W.ArcStart[b] == node ? W.ArcEnd[b] : W.ArcStart[b];
}

inline void SetLabel(int node, uint8_t label) {
    W.Label[node] = label;
    if (!W.Surface[node])
        return;
    int& first = label == kSide1 ? W.FirstSurface1 : W.FirstSurface2;
    if (first == 0 || node < first)
        first = node;
}

// Works from the queue and dropped list of the pass before, so it must run before FindCycle
// refills them.
void ClearLabels() {
    for (int k = 1; k <= W.QueueLen; ++k)
        W.Label[W.Queue[k]] = 0;
    for (int k = 1; k <= W.DroppedLen; ++k)
        W.Label[W.Dropped[k]] = 0;
    W.DroppedLen = 0;
    W.FirstSurface1 = W.FirstSurface2 = 0;
}

// A newly labelled surface node either closes a cycle through the atmosphere
// with the lowest surface node of the other side or stops its side from
// growing: 1 cycle, -1 restart, 0 nothing.
int SurfaceLink(int v) {
    if (!W.Surface[v])
        return 0;
    const int opposite = W.Label[v] == kSide1 ? kSide2 : kSide1;
    const int s = opposite == kSide1 ? W.FirstSurface1 : W.FirstSurface2;
    if (s != 0) {
        W.Closing = 0;
        W.Meet1 = v;
        W.Meet2 = s;
        return 1;
    }
    // The side that reached the surface is done, as only the other side's arrival there is still
    // needed. Its nodes leave the queue but keep their labels. The queue has been packed, so Head
    // and the cut list no longer fit it and the caller must scan again.
    int kept = 0;
    for (int k = 1; k <= W.QueueLen; ++k) {
        const int node = W.Queue[k];
        if (W.Label[node] == opposite)
            W.Queue[++kept] = node;
        else
            W.Dropped[++W.DroppedLen] = node;
    }
    W.QueueLen = kept;
    W.SurfaceFlag = 1;
    return -1;
}

void PrintArc(QTextStream& out, int signedArc) {
    const int b = std::abs(signedArc);
    const TBranchDataRec& r = BranchArray[b];
    out << QString::asprintf("a=%5d i=%3d j=%3d sp[i]=%1d sp[j]=%1d f=%g lo=%7.1f", signedArc,
                             r.StartNode, r.EndNode, int(W.Label[r.StartNode]),
                             int(W.Label[r.EndNode]), r.Flow, FlowLowerBound[b])
        << '\n';
    out << QString::asprintf(" hi=%7.1f ndd=%5d c=%e c1=%e", FlowUpperBound[b], W.CurArc,
                             r.ForwardTerm, r.BackwardTerm)
        << '\n';
}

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
    // Labels may have spread since an arc was cut. An arc with both ends now on one side is
    // dropped, because shifting that side leaves its pressure difference unchanged.
    int kept = 0;
    for (int k = 1; k <= W.CutLen; ++k) {
        const int a = W.CutList[k];
        const int b = std::abs(a);
        const int ls = W.Label[W.ArcStart[b]], le = W.Label[W.ArcEnd[b]];
        if ((ls == 0) != (le == 0) || ls + le == kSide1 + kSide2)
            W.CutList[++kept] = a;
    }
    W.CutLen = kept;

    double theta = W.Tol.ThetaStart;
    for (int k = 1; k <= W.CutLen; ++k) {
        const int a = W.CutList[k];
        const int b = std::abs(a);
        double s = ArcSlack(a);
        // While both sides grow, a cross arc stands in the cut twice, once from each end, and with
        // the same sign. It takes theta twice below, so a slack of 10 allows a theta of 5. With
        // one side growing it is listed once and counts in full.
        if (W.Label[W.ArcStart[b]] + W.Label[W.ArcEnd[b]] == kSide1 + kSide2 && W.SurfaceFlag == 0)
            s *= 0.5;
        if (s < theta)
            theta = s;
    }
    // Nothing in the cut can open. Stage 2 treats this as an error; otherwise a CurState of 0
    // tells SolveArrays to give the branch up at this step, and the return of 1 ends the pass.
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
            // Both terms hang on the same pressure difference with opposite signs, so they move
            // together.
            r.ForwardTerm += theta;
            r.BackwardTerm -= theta;
        } else {
            r.ForwardTerm -= theta;
            r.BackwardTerm += theta;
        }
        ForgetAdmissible(b);
        // The change opens an arc once its slack is within Eps, and several may open together.
        if (ArcSlack(a) >= W.Tol.Eps)
            continue;
        const int s = W.ArcStart[b], e = W.ArcEnd[b];
        const int ls = W.Label[s], le = W.Label[e];
        if (ls != 0 && le == 0) {
            SetLabel(e, uint8_t(ls));
            W.Pred[e] = a;
            W.Queue[++W.QueueLen] = e;
        } else if (le != 0 && ls == 0) {
            SetLabel(s, uint8_t(le));
            W.Pred[s] = a;
            W.Queue[++W.QueueLen] = s;
        } else if (ls + le == kSide1 + kSide2) {
            W.Closing = a;
            W.Meet1 = s;
            W.Meet2 = e;
            // The loop runs on instead of returning: the rest of the cut must get its theta too,
            // or the terms would no longer match one set of potentials.
            done = true;
        }
    }
    if (done)
        return 1;
    if (W.QueueLen < firstNew)
        return W.Tol.Fine ? scNoNewNodeFine : scNoNewNodeCoarse;
    const int lastNew = W.QueueLen;
    for (int k = firstNew; k <= lastNew && k <= W.QueueLen; ++k) {
        const int r = SurfaceLink(W.Queue[k]);
        if (r != 0)
            return r;
    }
    // Only the new nodes need scanning; the cut collected from the older ones stays valid and is
    // added to.
    W.Head = firstNew;
    return 0;
}

// Scans the queue from its head.
int LabelStep() {
    // Points at the middle of the table, so a negative signed arc indexes it directly.
    const int8_t* __restrict const action = W.Adm.data() + kMaxBranches;
    uint8_t* __restrict const label = W.Label.data();
    const uint8_t* __restrict const surface = W.Surface.data();
    int32_t* __restrict const pred = W.Pred.data();
    int32_t* __restrict const queue = W.Queue.data();
    int32_t* __restrict const cut = W.CutList.data();
    const TIncidence* __restrict const incidence = W.Incidence.data();
    const int32_t* __restrict const incidenceStart = W.IncidenceStart.data();
    int cutLen = W.CutLen, queueLen = W.QueueLen;
    int head = W.Head;
    // The loop works on local copies, which must be written back before anything that reads W's
    // queue or cut list is called.
    auto save = [&] {
        W.CutLen = cutLen;
        W.QueueLen = queueLen;
        W.Head = head;
    };
    for (; head <= queueLen; ++head) {
        const int u = queue[head];
        const int lu = label[u];
        // On the side grown from the far end the directions turn round.
        const int turn = lu == kSide2 ? -1 : 1;
        const TIncidence* e = incidence + incidenceStart[u];
        const TIncidence* const end = incidence + incidenceStart[u + 1];
        for (; e != end; ++e) {
            const int v = e->Other;
            const int lv = label[v];
            // An arc inside one side neither extends the tree nor belongs to the cut.
            if (lv == lu)
                continue;
            const int a = turn * e->Arc;
            int act = action[a];
            if (act == kAdmUnknown) [[unlikely]]
                act = ArcScanAction(a);
            if (act <= 0) {
                // Written without a test and counted only when the action is 0; a skipped arc's
                // entry is overwritten by the next. CutList's spare slots cover the write past the
                // counted end.
                cut[cutLen + 1] = a;
                cutLen += act == 0;
                continue;
            }
            if ((lv | surface[v]) != 0) [[unlikely]] {
                save();
                if (lv != 0) {
                    W.Closing = a;
                    W.Meet1 = u;
                    W.Meet2 = v;
                    return 1;
                }
                SetLabel(v, uint8_t(lu));
                W.Pred[v] = a;
                W.Queue[++W.QueueLen] = v;
                // Here v lies on the surface, so the result is a cycle or a restart and not 0; the
                // half-finished scan of u is not resumed.
                return SurfaceLink(v);
            }
            label[v] = uint8_t(lu);
            pred[v] = a;
            queue[++queueLen] = v;
        }
    }
    save();
    return PotentialChange();
}

// Collects the cycle's signed arcs: both predecessor paths back to the
// current arc's start node, then the closing arc.
int CollectCycle() {
    // FindCycle gives a Pred entry to the current arc's end node only. The path through that node
    // therefore picks up the current arc once, and the other path stops at the root without it.
    const int root = W.ArcStart[W.CurArc];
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
    // The potential change alone used up the current arc's slack, so there is no flow to move.
    if (std::abs(W.Closing) == W.CurArc)
        return;
    ++W.Augmentations;
    const int n = CollectCycle();
    const double tau = W.Tol.Tau;
    double& d = W.Step.Delta;
    d = W.Step.Delta0;
    for (int k = 1; k <= n; ++k) {
        const int a = W.Cycle[k];
        const int b = std::abs(a);
        const double Q = BranchArray[b].Flow, L = FlowLowerBound[b], U = FlowUpperBound[b];
        if (a > 0) {
            // The step is shortened so that no arc passes zero or a bound on the way, since the
            // surplus formula or the rule changes there. With a step of 4, an arc rising from -1.5
            // allows 1.5, and one rising from 9 to an upper bound of 10 allows 1.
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
        // The floor keeps tiny distances from stalling the method; a flow may overshoot its limit
        // by less than this amount.
        d = std::max(d, W.Tol.MinAugment);
    }
    for (int k = 1; k <= n; ++k) {
        const int a = W.Cycle[k];
        const int b = std::abs(a);
        TBranchDataRec& r = BranchArray[b];
        if (a > 0) {
            // Only the term on the flow's own side carries its loss, so the other stays as it is.
            // The term must be updated before Flow, because the formulas start from the old flow.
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
        ForgetAdmissible(b);
    }
}

// One pass for the current arc: grow labels until a cycle is found.
// 1 cycle (or the arc given up), <= -2 an error.
int FindCycle(int state) {
    const int cur = W.CurArc;
    int t, s;
    if (state == 1) {
        t = W.ArcEnd[cur];
        s = W.ArcStart[cur];
        // The arc is entered with the sign of the wanted change, and the rest of the cycle follows
        // from it. The other end is the root of CollectCycle and needs no entry.
        W.Pred[t] = cur;
    } else {
        t = W.ArcStart[cur];
        s = W.ArcEnd[cur];
        W.Pred[s] = -cur;
    }
    ClearLabels();
    SetLabel(t, kSide1);
    SetLabel(s, kSide2);
    W.Dropped[++W.DroppedLen] = t;
    W.Dropped[++W.DroppedLen] = s;
    W.QueueLen = 0;
    if (!W.Surface[t])
        W.Queue[++W.QueueLen] = t;
    if (!W.Surface[s])
        W.Queue[++W.QueueLen] = s;
    // An end on the surface has nothing to grow towards, so its side is finished from the start.
    W.SurfaceFlag = W.QueueLen < 2 ? 1 : 0;
    if (W.QueueLen == 0) {
        // Both ends on the surface: the atmosphere closes the cycle at once.
        W.Closing = 0;
        W.Meet1 = t;
        W.Meet2 = s;
        return 1;
    }
    for (;;) {
        // A restart begins again at the queue's head with an empty cut, but keeps the labels and
        // predecessors already set.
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

// The solve's own copies of what the scans read on every step: node sides,
// branch ends and incidence with the far ends at hand.
void PrepareWork(int arcs, int nodes) {
    for (int k = 1; k <= arcs; ++k) {
        const TBranchDataRec& r = BranchArray[k];
        W.Kind[k] = ArcKindOf(r);
        W.Clamp[k] = FanClampOf(r);
        W.PassLimit[k] = 0;
        W.ArcStart[k] = r.StartNode;
        W.ArcEnd[k] = r.EndNode;
    }
    for (int i = 1; i <= nodes + 1; ++i)
        W.Surface[i] = i <= nodes && NodeArray[i].SurfaceKind != 0;
    // The scans run over nodes 1..nodes and the lists of the input step.
    int next = 0;
    for (int u = 1; u <= nodes; ++u) {
        W.IncidenceStart[u] = next;
        for (int k = NodeBranchStart[u]; k < NodeBranchStart[u + 1]; ++k) {
            const int b = NodeBranchList[k];
            const TBranchDataRec& r = BranchArray[b];
            const bool leaving = r.StartNode == u;
            W.Incidence[size_t(next++)] = {leaving ? r.EndNode : r.StartNode, leaving ? b : -b};
            W.ArcStart[b] = r.StartNode;
            W.ArcEnd[b] = r.EndNode;
        }
    }
    // Closes the range of the last node, which LabelStep reads as IncidenceStart[u + 1].
    W.IncidenceStart[nodes + 1] = next;
    W.Label.fill(0);
    W.QueueLen = 0;
    W.DroppedLen = 0;
    W.FirstSurface1 = W.FirstSurface2 = 0;
}

// The start of a solve: from the estimate when one can be had and the arrays
// are freshly built, else from the arrays as they are. Returns the schedule
// index to begin at.
int StartSolve(int arcs, int nodes, int first, int last, TSolveStatus& status) {
    status.FirstIndex = first;
    if (SolverColdStartForced)
        return first;
    const TEstimate e = EstimateAirDistribution(arcs, nodes);
    status.Estimate = e.Outcome;
    status.NewtonIterations = e.Iterations;
    status.EstimateStarted = e.Started;
    if (e.Outcome != eoUsed)
        return first;
    // The smallest step that still covers the estimate's error with room.
    int start = first;
    // For a FlowChange of 0.03 the step must be at least 0.3, so the walk from 16 stops at 0.5, as
    // the next step is 0.1.
    while (start < last && kSchedule[start + 1] >= 10 * e.FlowChange)
        ++start;
    // The method starts at the finest step at which every arc is in kilter:
    // an estimate a little off for some arcs is finished from a coarser step.
    // When no step finds every arc in kilter, the estimate models something
    // otherwise than the method (a regulator that cannot hold its fixed
    // flow), and the solve starts from zero instead.
    for (;; --start) {
        W.Step.Delta0 = kSchedule[start];
        bool inKilter = true;
        for (int k = 1; k <= arcs && inKilter; ++k)
            inKilter = ArcKilterState(k) == 0;
        if (inKilter)
            break;
        if (start == first) {
            for (int k = 1; k <= arcs; ++k) {
                TBranchDataRec& r = BranchArray[k];
                // Zero flow goes with zero terms: no loss and equal potentials. Clearing the flows
                // alone would leave surpluses that belong to the estimate.
                r.Flow = r.ForwardTerm = r.BackwardTerm = 0;
            }
            status.Estimate = eoOutOfKilter;
            return first;
        }
    }
    status.FirstIndex = start;
    return start;
}

} // namespace

namespace {
// Kept out of line: inlined beside the draught split, the method's loops
// were laid out anew by the compiler and ran a twentieth slower.
[[gnu::noinline]] TSolveStatus SolveArrays(int stage, int iteration, int precision, bool altFlow,
                                           bool fine, double& lastStep,
                                           const TLogMessageProc& log) {
    TSolveStatus status;
    const int first = ScheduleFirstIndex(iteration);
    const int last = ScheduleLastIndex(precision, fine);
    const double deltaMin = kSchedule[last];
    lastStep = deltaMin;
    status.LastStep = deltaMin;

    const int arcs = std::clamp(ArcCount, 0, kMaxBranches);
    const int nodes = std::clamp(NodeCount, 0, kMaxNodes);
    // The method works on Flow only, so the alternative flows are swapped in here and back after
    // the loop, also when the solve ends with an error.
    if (altFlow)
        for (int k = 1; k <= arcs; ++k)
            std::swap(BranchArray[k].Flow, BranchArray[k].AltFlow);

    W.Stage = stage;
    W.Tol = fine ? FineTolerances(deltaMin) : CoarseTolerances();
    W.Augmentations = W.PotentialChanges = 0;
    // Must come before StartSolve, whose kilter tests read the kinds and clamps set here, as well
    // as the tolerances above.
    PrepareWork(arcs, nodes);
    const int start = StartSolve(arcs, nodes, first, last, status);

    const int passLimit = SolverKilterPassLimit;
    int code = scOk;
    for (int j = start; j <= last && code == scOk; ++j) {
        W.Step.Delta0 = kSchedule[j];
        W.Step.Delta = W.Step.Delta0;
        // Admissible depends on the step, so no remembered answer holds for the next one.
        W.Adm.fill(kAdmUnknown);
        for (int k = 1; k <= arcs && code == scOk; ++k) {
            const int a = BranchOrder[k];
            if (a < 1 || a > arcs)
                continue;
            // Being current is part of the remembered answer, so both the old and the new current
            // arc are forgotten.
            ForgetAdmissible(W.CurArc);
            W.CurArc = a;
            ForgetAdmissible(a);
            int passes = 0;
            int state = ArcKilterState(a);
            // The state is judged anew after each pass, because one augmentation may move less
            // than the branch needs.
            while (state != 0 && passes < passLimit) {
                ++passes;
                W.CurState = state;
                const int res = FindCycle(state);
                if (res <= -2) {
                    code = res;
                    status.FaultBranch = BranchArray[a].Number;
                    break;
                }
                if (W.CurState == 0)
                    break;
                AugmentCycle();
                state = ArcKilterState(a);
            }
            if (code == scOk && passes >= passLimit && state != 0)
                W.PassLimit[a] = 1;
        }
        // A step counts as reached only when the whole branch order went through it without an
        // error.
        if (code == scOk) {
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
        ++status.PassLimitArcs;
        // A fire's extra branch has no number of its own to name.
        if (status.FaultBranch == 0)
            status.FaultBranch = BranchArray[k].Number;
        if (log)
            log(QStringLiteral("Ветвь %1: равновесие не достигнуто за %2 итераций")
                    .arg(BranchArray[k].Number)
                    .arg(passLimit),
                kLogBranchWarning, BranchArray[k].Number);
    }
    if (code != scOk && log)
        log(QStringLiteral("Неопределенная ошибка PRSW ") + QString::number(code),
            kLogErrorFlag | 0x1000000, 0);
    return status;
}
} // namespace

// An error code takes precedence over the pass limit, and a solve with neither gives an empty
// text. The limit is read when the text is built, so it must still be the one the solve ran with.
QString SolveFaultText(const TSolveStatus& s) {
    const QString branch =
        s.FaultBranch != 0 ? QStringLiteral("ветвь ") + QString::number(s.FaultBranch) : QString();
    if (s.Code != scOk)
        return QStringLiteral("неопределенная ошибка PRSW ") + QString::number(s.Code) +
               (branch.isEmpty() ? QString() : QStringLiteral(" (") + branch + QLatin1Char(')'));
    if (s.PassLimitArcs > 0)
        return (branch.isEmpty() ? QString() : branch + QStringLiteral(": ")) +
               QStringLiteral("равновесие не достигнуто за ") +
               QString::number(SolverKilterPassLimit) + QStringLiteral(" итераций");
    return QString();
}

TSolveStatus SolveAirDistribution(int stage, int iteration, int precision, bool altFlow, bool fine,
                                  double& lastStep, const TLogMessageProc& log) {
    // The flows of this solve are driven by what the arrays hold: no fire
    // taken out of them before.
    FireSourceTerms = TFireSourceTerms();
    // The method's pressure sources carry no loss: a draught in an airway
    // of its own resistance is solved as the airway and its source.
    TDraughtSourceSplit draughts;
    // The split object above is a named local, so it lives through the solve and the note that
    // follows it.
    const TSolveStatus status = SolveArrays(stage, iteration, precision, altFlow, fine, lastStep, log);
    NoteSolverArraysSolved();
    return status;
}
