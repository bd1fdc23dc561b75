#include "VentEstimate.h"

#include "NetworkArrays.h"
#include "NetworkTables.h"
#include "VentSolver.h"

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>
#include <vector>

int EstimateNewtonLimit = 40;
std::vector<double> EstimateStartFlows;

namespace {

// Newton's method counts as converged when its largest flow change falls to
// this fraction of the largest flow of the network.
constexpr double kConverged = 1e-11;
// Below this fraction an iteration that no longer shrinks the change fast has
// reached the rounding of the pressure system: the iterate is as good as it
// gets, and the method finishes it.
constexpr double kRoundingFloor = 1e-8;
// The airway loss of the estimate is R*Q*sqrt(Q^2 + q0^2) + Rl*Q instead of
// R*Q*|Q| + Rl*Q, with q0 = sqrt(kSmoothPressure / R): smooth through zero
// flow, with a slope of at least R*q0, so that an airway with almost no air
// gets a bounded conductance (the pressure system keeps its digits) and
// Newton converges quadratically also there. The loss differs from the
// airway's by at most kSmoothPressure / 2, far below the method's pressure
// tolerance, so the method finds the estimate in kilter.
constexpr double kSmoothPressure = 1e-10;
// Newton starts on a much smoother loss and sharpens it by this factor per
// iteration down to kSmoothPressure: an airway whose flow tends to zero then
// follows its root instead of halving its flow at every iteration, as Newton
// does on a loss that is quadratic down to zero.
// The sharpening starts once the flows have settled on the smooth loss to
// this fraction of the largest flow.
constexpr double kSmoothStart = 1e-2;
constexpr double kSmoothSharpen = 1e-4;
constexpr double kSmoothSettled = 1e-2;
// Steps smaller than this fraction of the network's largest flow are taken
// whole: the energy's changes are then lost in the rounding of its terms.
constexpr double kLineSearchFrom = 1e-4;
// An iterate whose last flow change is below this fraction of the largest
// flow is close enough for the method to finish, converged or not.
constexpr double kCloseEnough = 1e-5;
// Started next to its answer, Newton keeps the last factorisation of its
// pressure system (the chord method) once its change falls below this
// fraction of the largest flow and the last iteration shrank it by
// kChordContraction at least: the slopes then move too little to slow it
// down much, and a solve with the kept factors costs a fraction of a new
// factorisation. A kept factorisation that shrinks the change by less is
// made anew.
constexpr double kChordFrom = 1e-4;
constexpr double kChordContraction = 0.05;
// Halvings of a Newton step that does not lower the network's energy.
constexpr int kLineSearchHalvings = 12;

enum TArcModel : uint8_t {
    amRegular = 0, // flow from the pressure difference, Newton's unknown
    amFixed = 1,   // flow given by its bounds
    amSource = 2,  // constant pressure rise, flow by conservation
};

using TMatrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

// Scratch of the estimate, kept for the program: its vectors keep their
// capacity from one solve to the next.
struct TEstimateWork {
    // Pressure groups: node 0 is the atmosphere, every surface node belongs to
    // it. p(node) = p(Parent) + Offset.
    std::vector<int> Parent;
    std::vector<double> Offset;
    std::vector<int> Index; // by group root: row of the pressure system, -1 none
    std::vector<uint8_t> Model;
    std::vector<double> Rise;       // amSource: pressure rise from start to end
    std::vector<int> Rs, Re;        // rows of the start and end group, -1 atmosphere
    std::vector<double> OffsetDrop; // offset(end) - offset(start)
    std::vector<int> SlotS, SlotE, SlotSE;
    std::vector<double> Q, D, G;
    std::vector<double> Smooth; // q0 of each airway's smoothed loss
    std::vector<double> Step, Trial;
    std::vector<int> Uf;          // spanning forest of the conservation pass
    std::vector<double> Pressure; // by node
    std::vector<double> Balance;  // by node: outflow
    // Graph of groups (for reachability) and the spanning forest along which
    // conservation is made exact.
    std::vector<int> AdjStart, Adj, Queue;
    std::vector<uint8_t> Seen;
    std::vector<int> ParentArc;
    TMatrix M;
    // The pattern the factorisation was last analysed for: a series of
    // solves of one network (one candidate after another) keeps it, and the
    // ordering is not computed again.
    std::vector<int> AnalysedOuter, AnalysedInner;
    Eigen::VectorXd Rhs, P;
    Eigen::SimplicialLLT<TMatrix, Eigen::Lower, Eigen::AMDOrdering<int>> Llt;
};

TEstimateWork E;

int NodeOf(int i) {
    return NodeArray[i].SurfaceKind != 0 ? 0 : i;
}

int Find(int i) {
    int r = i;
    double off = 0;
    while (E.Parent[r] != r) {
        off += E.Offset[r];
        r = E.Parent[r];
    }
    int x = i;
    while (E.Parent[x] != x) {
        const int next = E.Parent[x];
        const double o = E.Offset[x];
        E.Parent[x] = r;
        E.Offset[x] = off;
        off -= o;
        x = next;
    }
    return r;
}

// p(e) = p(s) + rise. False when s and e are tied already.
bool Tie(int s, int e, double rise) {
    const int rs = Find(s), re = Find(e);
    if (rs == re)
        return false;
    const double os = E.Offset[s] * (s != rs), oe = E.Offset[e] * (e != re);
    if (rs == 0) {
        E.Parent[re] = rs;
        E.Offset[re] = os + rise - oe;
    } else {
        E.Parent[rs] = re;
        E.Offset[rs] = oe - rise - os;
    }
    return true;
}

bool IsFree(int b) {
    return FlowLowerBound[b] <= -kFlowBoundFree && FlowUpperBound[b] >= kFlowBoundFree;
}

// The model of an arc, or false when the estimate does not cover it.
bool Classify(int b, TArcModel& model, double& rise) {
    const TBranchDataRec& r = BranchArray[b];
    const KilterRules::TArcKind kind = KilterRules::ArcKindOf(r);
    rise = 0;
    if (!(r.Resistance >= 0) || !(r.LaminarResistance >= 0))
        return false;
    const bool fixed = FlowLowerBound[b] == FlowUpperBound[b];
    if (!fixed && !IsFree(b))
        return false;
    if (fixed) {
        model = amFixed;
        return kind == KilterRules::akAirway && std::isfinite(FlowLowerBound[b]);
    }
    const bool lossy = r.Resistance > 0 || r.LaminarResistance > 0;
    switch (kind) {
    case KilterRules::akAirway:
        model = lossy ? amRegular : amSource;
        return true;
    case KilterRules::akFan:
    case KilterRules::akReversed:
        if (r.FanA == 0 && r.FanB == 0) {
            // A natural draught: a pure pressure source, or with the
            // laminar part of its airway a source behind a loss.
            model = lossy ? amRegular : amSource;
            rise = r.FanC;
            return true;
        }
        model = amRegular;
        return kind == KilterRules::akFan && (r.FanA < 0 || (r.FanA == 0 && r.FanB < 0));
    default:
        return false;
    }
}

// The fan pressure of the estimate: the whole parabola. Only a fan working on
// the right of its top is accepted at the end, where the clamp is void.
bool HasCurve(const TBranchDataRec& r) {
    const KilterRules::TArcKind kind = KilterRules::ArcKindOf(r);
    return kind == KilterRules::akFan || kind == KilterRules::akReversed;
}
double CurveRise(const TBranchDataRec& r, double q) {
    if (!HasCurve(r))
        return 0;
    return (r.FanA * q + r.FanB) * q + r.FanC;
}
double CurveSlope(const TBranchDataRec& r, double q) {
    if (!HasCurve(r))
        return 0;
    return 2 * r.FanA * q + r.FanB;
}

// The smoothed loss of an arc of the estimate, its slope, and its energy (the
// integral of the loss over the flow).
double SmoothLoss(const TBranchDataRec& r, double q0, double q) {
    return r.Resistance * q * std::sqrt(q * q + q0 * q0) + r.LaminarResistance * q;
}
double SmoothSlope(const TBranchDataRec& r, double q0, double q) {
    const double root = std::sqrt(q * q + q0 * q0);
    return (r.Resistance > 0 ? r.Resistance * (q * q + root * root) / root : 0.0) +
           r.LaminarResistance;
}
double ArcEnergy(const TBranchDataRec& r, double q0, double offsetDrop, double q) {
    const double s = q * q + q0 * q0;
    double e =
        r.Resistance / 3 * s * std::sqrt(s) + r.LaminarResistance * q * q / 2 + offsetDrop * q;
    if (HasCurve(r))
        e -= ((r.FanA / 3 * q + r.FanB / 2) * q + r.FanC) * q;
    return e;
}

// A first flow: fans at half their pressure at zero flow, airways at 1 m3/s.
double FirstFlow(const TBranchDataRec& r) {
    if (KilterRules::ArcKindOf(r) != KilterRules::akFan)
        return 1.0;
    const double a = r.FanA, b = r.FanB, c = r.FanC;
    const double top = std::max(r.QTop, 0.0);
    double q = top + 1.0;
    if (a < 0) {
        const double disc = b * b - 2 * a * c;
        if (disc >= 0)
            q = (-b - std::sqrt(disc)) / (2 * a);
    } else if (b < 0 && c > 0) {
        q = -c / (2 * b);
    }
    return std::max(q, top + 1.0);
}

int SlotOf(const TMatrix& m, int row, int col) {
    const int* inner = m.innerIndexPtr();
    const int* lo = inner + m.outerIndexPtr()[col];
    const int* hi = inner + m.outerIndexPtr()[col + 1];
    return int(std::lower_bound(lo, hi, row) - inner);
}

// True when E.M has the pattern the factorisation was analysed for.
bool PatternAnalysed() {
    const int cols = int(E.M.cols()) + 1, nonZeros = int(E.M.nonZeros());
    return int(E.AnalysedOuter.size()) == cols && int(E.AnalysedInner.size()) == nonZeros &&
           std::equal(E.AnalysedOuter.begin(), E.AnalysedOuter.end(), E.M.outerIndexPtr()) &&
           std::equal(E.AnalysedInner.begin(), E.AnalysedInner.end(), E.M.innerIndexPtr());
}

// One Newton solve over the models in E.Model; flows into E.Q and node
// pressures into E.Pressure. With start flows (by arc) Newton begins there,
// on the sharp loss at once: they are the answer of a network next to this
// one.
TEstimateOutcome Attempt(int arcs, int nodes, const double* start, TEstimate& result) {
    const size_t na = size_t(arcs) + 1, nn = size_t(nodes) + 1;
    // Constant-pressure branches tie the pressures of their ends.
    E.Parent.resize(nn);
    E.Offset.assign(nn, 0.0);
    for (size_t i = 0; i < nn; ++i)
        E.Parent[i] = NodeOf(int(i)) == 0 ? 0 : int(i);
    for (int b = 1; b <= arcs; ++b)
        if (E.Model[b] == amSource) {
            const TBranchDataRec& r = BranchArray[b];
            if (!Tie(NodeOf(r.StartNode), NodeOf(r.EndNode), E.Rise[b]))
                return (eoSourceLoop);
        }
    for (int i = 1; i <= nodes; ++i)
        Find(i);

    // Rows of the pressure system: groups joined by some airway or fan.
    E.Index.assign(nn, -1);
    E.Rs.assign(na, -1);
    E.Re.assign(na, -1);
    E.OffsetDrop.assign(na, 0.0);
    int rows = 0;
    auto offsetOf = [](int node) {
        return node == 0 || E.Parent[node] == node ? 0.0 : E.Offset[node];
    };
    for (int b = 1; b <= arcs; ++b) {
        if (E.Model[b] != amRegular)
            continue;
        const TBranchDataRec& r = BranchArray[b];
        const int s = NodeOf(r.StartNode), e = NodeOf(r.EndNode);
        const int gs = Find(s), ge = Find(e);
        E.OffsetDrop[b] = offsetOf(e) - offsetOf(s);
        if (gs == ge)
            continue; // its own loop: the flow follows from the offsets alone
        for (int g : {gs, ge})
            if (g != 0 && E.Index[g] < 0)
                E.Index[g] = rows++;
        E.Rs[b] = gs == 0 ? -1 : E.Index[gs];
        E.Re[b] = ge == 0 ? -1 : E.Index[ge];
    }

    // Every row must reach the atmosphere through airways and fans: a part
    // held only by fixed flows has no pressure level of its own.
    E.AdjStart.assign(size_t(rows) + 2, 0);
    for (int b = 1; b <= arcs; ++b)
        if (E.Model[b] == amRegular && E.Rs[b] != E.Re[b]) {
            ++E.AdjStart[size_t(E.Rs[b] + 2)];
            ++E.AdjStart[size_t(E.Re[b] + 2)];
        }
    for (int k = 1; k <= rows + 1; ++k)
        E.AdjStart[size_t(k)] += E.AdjStart[size_t(k - 1)];
    E.Adj.resize(size_t(E.AdjStart[size_t(rows + 1)]));
    {
        std::vector<int> fill(E.AdjStart.begin(), E.AdjStart.end() - 1);
        for (int b = 1; b <= arcs; ++b)
            if (E.Model[b] == amRegular && E.Rs[b] != E.Re[b]) {
                E.Adj[size_t(fill[size_t(E.Rs[b] + 1)]++)] = E.Re[b];
                E.Adj[size_t(fill[size_t(E.Re[b] + 1)]++)] = E.Rs[b];
            }
    }
    // Vertex v + 1 of this graph is row v; vertex 0 the atmosphere.
    E.Seen.assign(size_t(rows) + 1, 0);
    E.Queue.clear();
    E.Queue.push_back(-1);
    E.Seen[0] = 1;
    for (size_t h = 0; h < E.Queue.size(); ++h) {
        const int v = E.Queue[h];
        for (int k = E.AdjStart[size_t(v + 1)]; k < E.AdjStart[size_t(v + 2)]; ++k) {
            const int w = E.Adj[size_t(k)];
            if (!E.Seen[size_t(w + 1)]) {
                E.Seen[size_t(w + 1)] = 1;
                E.Queue.push_back(w);
            }
        }
    }
    if (int(E.Queue.size()) != rows + 1)
        return (eoDisconnected);

    // The pattern of the lower triangle and each arc's places in it.
    {
        std::vector<Eigen::Triplet<double, int>> entries;
        entries.reserve(size_t(rows) + size_t(arcs) * 3);
        for (int v = 0; v < rows; ++v)
            entries.emplace_back(v, v, 0.0);
        for (int b = 1; b <= arcs; ++b)
            if (E.Rs[b] >= 0 && E.Re[b] >= 0 && E.Rs[b] != E.Re[b])
                entries.emplace_back(std::max(E.Rs[b], E.Re[b]), std::min(E.Rs[b], E.Re[b]), 0.0);
        E.M.resize(rows, rows);
        E.M.setFromTriplets(entries.begin(), entries.end());
        E.M.makeCompressed();
    }
    E.SlotS.assign(na, -1);
    E.SlotE.assign(na, -1);
    E.SlotSE.assign(na, -1);
    for (int b = 1; b <= arcs; ++b) {
        const int s = E.Rs[b], e = E.Re[b];
        if (E.Model[b] != amRegular || s == e)
            continue;
        if (s >= 0)
            E.SlotS[b] = SlotOf(E.M, s, s);
        if (e >= 0)
            E.SlotE[b] = SlotOf(E.M, e, e);
        if (s >= 0 && e >= 0)
            E.SlotSE[b] = SlotOf(E.M, std::max(s, e), std::min(s, e));
    }
    if (rows > 0 && !PatternAnalysed()) {
        E.AnalysedOuter.clear();
        E.AnalysedInner.clear();
        E.Llt.analyzePattern(E.M);
        if (E.Llt.info() != Eigen::Success)
            return (eoFactorisation);
        E.AnalysedOuter.assign(E.M.outerIndexPtr(), E.M.outerIndexPtr() + E.M.cols() + 1);
        E.AnalysedInner.assign(E.M.innerIndexPtr(), E.M.innerIndexPtr() + E.M.nonZeros());
    }

    // Outflow of the fixed flows, by row.
    E.Rhs.setZero(rows);
    Eigen::VectorXd fixedOut = Eigen::VectorXd::Zero(rows);
    for (int b = 1; b <= arcs; ++b) {
        if (E.Model[b] != amFixed)
            continue;
        const TBranchDataRec& r = BranchArray[b];
        const int gs = Find(NodeOf(r.StartNode)), ge = Find(NodeOf(r.EndNode));
        if (gs != 0 && E.Index[gs] >= 0)
            fixedOut[E.Index[gs]] += FlowLowerBound[b];
        if (ge != 0 && E.Index[ge] >= 0)
            fixedOut[E.Index[ge]] -= FlowLowerBound[b];
    }

    E.Q.assign(na, 0.0);
    E.D.assign(na, 0.0);
    E.G.assign(na, 0.0);
    E.Step.assign(na, 0.0);
    E.Trial.assign(na, 0.0);
    E.Smooth.assign(na, 0.0);
    for (int b = 1; b <= arcs; ++b)
        E.Q[b] = E.Model[b] == amRegular ? (start ? start[b] : FirstFlow(BranchArray[b]))
                 : E.Model[b] == amFixed ? FlowLowerBound[b]
                                         : 0.0;
    double smooth = start ? kSmoothPressure : kSmoothStart;
    for (int b = 1; b <= arcs; ++b) {
        const double R = BranchArray[b].Resistance;
        E.Smooth[b] = E.Model[b] == amRegular && R > 0 ? std::sqrt(smooth / R) : 0.0;
    }
    // The energy of the network (the sum of the integrals of the arcs'
    // characteristics) over the flows q, and the size of its terms.
    auto energy = [&](const std::vector<double>& q, double& size) {
        double sum = 0;
        size = 0;
        for (int b = 1; b <= arcs; ++b)
            if (E.Model[b] == amRegular) {
                const double e =
                    ArcEnergy(BranchArray[b], E.Smooth[b], E.OffsetDrop[b], q[size_t(b)]);
                sum += e;
                size += std::abs(e);
            }
        return sum;
    };

    // Newton: for each arc, drop = G(Q) with G = h(Q) - fan rise + offset
    // drop; linearised, Q' = Q + (dp - G) / D, and conservation of Q' at every
    // row gives the pressures. From the second iteration on the flows are
    // conserved (start flows are from the first) and the step descends on
    // the energy; a step that does not lower it is halved.
    bool converged = false, refactor = true;
    double contraction = 1; // the last change over the one before
    double previous = 0;
    double* values = E.M.valuePtr();
    double scale = 1;
    for (int it = 1; it <= EstimateNewtonLimit && !converged; ++it) {
        ++result.Iterations;
        const bool sharp = smooth <= kSmoothPressure;
        if (!sharp && it > 1 && previous <= kSmoothSettled * scale) {
            smooth = std::max(kSmoothPressure, smooth * kSmoothSharpen);
            for (int b = 1; b <= arcs; ++b) {
                const double R = BranchArray[b].Resistance;
                E.Smooth[b] = E.Model[b] == amRegular && R > 0 ? std::sqrt(smooth / R) : 0.0;
            }
        }
        // The chord step solves with the slopes of the last factorisation;
        // the flows it gives are conserved all the same. It pays only once
        // Newton converges fast: while the change still shrinks slowly (an
        // airway whose flow goes to nothing), the slopes move too much.
        const bool chord = start && sharp && !refactor && previous <= kChordFrom * scale &&
                           contraction <= kChordContraction;
        refactor = false;
        if (!chord)
            std::fill(values, values + E.M.nonZeros(), 0.0);
        E.Rhs = -fixedOut;
        for (int b = 1; b <= arcs; ++b) {
            if (E.Model[b] != amRegular)
                continue;
            const TBranchDataRec& r = BranchArray[b];
            const double q = E.Q[b], q0 = E.Smooth[b];
            E.G[b] = SmoothLoss(r, q0, q) - CurveRise(r, q) + E.OffsetDrop[b];
            if (chord) {
                const int s = E.Rs[b], e = E.Re[b];
                if (s == e)
                    continue;
                const double carried = q - E.G[b] / E.D[b];
                if (s >= 0)
                    E.Rhs[s] -= carried;
                if (e >= 0)
                    E.Rhs[e] += carried;
                continue;
            }
            double d = SmoothSlope(r, q0, q) - CurveSlope(r, q);
            // Left of a fan's top the parabola rises with the flow: its
            // slope's size keeps the system positive definite, and a fan
            // that stays there is refused below.
            if (!(d > 0))
                d = std::max(std::abs(d), r.Resistance * q0 + r.LaminarResistance + 1e-9);
            E.D[b] = d;
            const int s = E.Rs[b], e = E.Re[b];
            if (s == e)
                continue;
            const double c = 1 / d, carried = q - E.G[b] * c;
            if (s >= 0) {
                values[E.SlotS[b]] += c;
                E.Rhs[s] -= carried;
            }
            if (e >= 0) {
                values[E.SlotE[b]] += c;
                E.Rhs[e] += carried;
            }
            if (E.SlotSE[b] >= 0)
                values[E.SlotSE[b]] -= c;
        }
        if (rows > 0) {
            if (!chord) {
                E.Llt.factorize(E.M);
                if (E.Llt.info() != Eigen::Success)
                    return (eoFactorisation);
            }
            E.P = E.Llt.solve(E.Rhs);
            if (E.Llt.info() != Eigen::Success)
                return (eoFactorisation);
        }
        double largest = 0, descent = 0;
        for (int b = 1; b <= arcs; ++b) {
            if (E.Model[b] != amRegular)
                continue;
            const int s = E.Rs[b], e = E.Re[b];
            const double dp = s == e ? 0.0 : (s >= 0 ? E.P[s] : 0.0) - (e >= 0 ? E.P[e] : 0.0);
            const double step = (dp - E.G[b]) / E.D[b];
            if (!std::isfinite(step))
                return (eoNotFinite);
            E.Step[b] = step;
            largest = std::max(largest, std::abs(step));
            descent -= E.D[b] * step * step;
        }
        double alpha = 1;
        if ((it > 1 || start) && largest > kLineSearchFrom * scale) {
            double size = 0;
            const double before = energy(E.Q, size);
            // Differences of the energy below the rounding of its terms say
            // nothing: near the answer the full step is taken.
            const double noise = 1e-13 * size;
            for (int h = 0; h < kLineSearchHalvings; ++h) {
                for (int b = 1; b <= arcs; ++b)
                    E.Trial[b] = E.Model[b] == amRegular ? E.Q[b] + alpha * E.Step[b] : E.Q[b];
                double trialSize = 0;
                const double after = energy(E.Trial, trialSize);
                if (after <= before + 1e-4 * alpha * descent + noise)
                    break;
                if (h + 1 == kLineSearchHalvings)
                    alpha = 1;
                else
                    alpha *= 0.5;
            }
        }
        scale = 1;
        for (int b = 1; b <= arcs; ++b)
            if (E.Model[b] == amRegular) {
                E.Q[b] += alpha * E.Step[b];
                scale = std::max(scale, std::abs(E.Q[b]));
            }
        const double change = alpha * largest;
        result.FlowChange = change;
        // A chord step that shrinks the change slowly has not reached the
        // rounding: its slopes are stale, and the next step makes them anew.
        converged = sharp && (change <= kConverged * scale ||
                              (!chord && alpha == 1 && change <= kRoundingFloor * scale &&
                               change > 0.25 * previous));
        refactor = chord && !(change <= kChordContraction * previous);
        contraction = previous > 0 ? change / previous : 1;
        previous = change;
    }
    // Out of iterations, an iterate on the airways' own loss that is already
    // close is still a good start: the method finishes it from the step that
    // its error calls for.
    if (!converged && !(smooth <= kSmoothPressure && previous <= kCloseEnough * scale))
        return (eoNoConvergence);

    // Node pressures: the last system's, which the last flows answer.
    E.Pressure.assign(nn, 0.0);
    for (int i = 1; i <= nodes; ++i) {
        const int n = NodeOf(i);
        if (n == 0)
            continue;
        const int g = Find(n);
        const double base = g == 0 || E.Index[g] < 0 ? 0.0 : E.P[E.Index[g]];
        E.Pressure[size_t(i)] = base + offsetOf(n);
        if (!std::isfinite(E.Pressure[size_t(i)]))
            return (eoNotFinite);
    }

    // Conservation, exactly: the constant-pressure branches take their flows
    // from it, and what Newton's rounding left at the nodes is carried along
    // a spanning forest of the other free arcs, from its leaves towards its
    // roots (the atmosphere first). The method changes flows only around
    // cycles, so whatever imbalance it is handed it keeps.
    E.Balance.assign(nn, 0.0);
    for (int b = 1; b <= arcs; ++b) {
        const TBranchDataRec& r = BranchArray[b];
        E.Balance[size_t(NodeOf(r.StartNode))] += E.Q[b];
        E.Balance[size_t(NodeOf(r.EndNode))] -= E.Q[b];
    }
    E.Uf.resize(nn);
    for (size_t i = 0; i < nn; ++i)
        E.Uf[i] = int(i);
    auto root = [](int x) {
        while (E.Uf[size_t(x)] != x) {
            E.Uf[size_t(x)] = E.Uf[size_t(E.Uf[size_t(x)])];
            x = E.Uf[size_t(x)];
        }
        return x;
    };
    E.Seen.assign(na, 0); // by arc: in the forest
    for (int pass = 0; pass < 2; ++pass)
        for (int b = 1; b <= arcs; ++b) {
            if (E.Model[b] != (pass == 0 ? amSource : amRegular))
                continue;
            const TBranchDataRec& r = BranchArray[b];
            const int s = root(NodeOf(r.StartNode)), e = root(NodeOf(r.EndNode));
            if (s == e)
                continue;
            E.Uf[size_t(std::max(s, e))] = std::min(s, e);
            E.Seen[size_t(b)] = 1;
        }
    E.AdjStart.assign(nn + 1, 0);
    for (int b = 1; b <= arcs; ++b)
        if (E.Seen[size_t(b)]) {
            ++E.AdjStart[size_t(NodeOf(BranchArray[b].StartNode)) + 1];
            ++E.AdjStart[size_t(NodeOf(BranchArray[b].EndNode)) + 1];
        }
    for (size_t k = 1; k <= nn; ++k)
        E.AdjStart[k] += E.AdjStart[k - 1];
    E.Adj.resize(size_t(E.AdjStart[nn]));
    {
        std::vector<int> fill(E.AdjStart.begin(), E.AdjStart.end() - 1);
        for (int b = 1; b <= arcs; ++b)
            if (E.Seen[size_t(b)]) {
                E.Adj[size_t(fill[size_t(NodeOf(BranchArray[b].StartNode))]++)] = b;
                E.Adj[size_t(fill[size_t(NodeOf(BranchArray[b].EndNode))]++)] = b;
            }
    }
    E.Seen.assign(nn, 0); // by node: reached
    E.ParentArc.assign(nn, 0);
    E.Queue.clear();
    for (int top = 0; top <= nodes; ++top) {
        if (E.Seen[size_t(top)] || (top != 0 && NodeOf(top) == 0))
            continue;
        const size_t first = E.Queue.size();
        E.Queue.push_back(top);
        E.Seen[size_t(top)] = 1;
        for (size_t h = first; h < E.Queue.size(); ++h) {
            const int u = E.Queue[h];
            for (int k = E.AdjStart[size_t(u)]; k < E.AdjStart[size_t(u) + 1]; ++k) {
                const int b = E.Adj[size_t(k)];
                const TBranchDataRec& r = BranchArray[b];
                const int s = NodeOf(r.StartNode), e = NodeOf(r.EndNode);
                const int v = s == u ? e : s;
                if (E.Seen[size_t(v)])
                    continue;
                E.Seen[size_t(v)] = 1;
                E.ParentArc[size_t(v)] = b;
                E.Queue.push_back(v);
            }
        }
        for (size_t h = E.Queue.size(); h-- > first + 1;) {
            const int v = E.Queue[h];
            const int b = E.ParentArc[size_t(v)];
            const TBranchDataRec& r = BranchArray[b];
            const int s = NodeOf(r.StartNode), e = NodeOf(r.EndNode);
            // The arc takes what v still lacks; it leaves v when v is its start.
            const double q = s == v ? -E.Balance[size_t(v)] : E.Balance[size_t(v)];
            E.Q[b] += q;
            E.Balance[size_t(s)] += q;
            E.Balance[size_t(e)] -= q;
        }
    }
    // A part of the network that reaches the atmosphere through no free arc
    // keeps what its fixed flows bring: with no steady distribution there,
    // the estimate has nothing to offer.
    E.Balance.assign(nn, 0.0);
    for (int b = 1; b <= arcs; ++b) {
        const TBranchDataRec& r = BranchArray[b];
        E.Balance[size_t(NodeOf(r.StartNode))] += E.Q[b];
        E.Balance[size_t(NodeOf(r.EndNode))] -= E.Q[b];
    }
    for (int i = 1; i <= nodes; ++i)
        if (NodeOf(i) != 0 && !(std::abs(E.Balance[size_t(i)]) <= kEstimateBalance))
            return (eoUnbalanced);

    // Fans on the right of their top and short of their zero pressure;
    // pressure sources of type "В" never carry air backwards in the solver.
    for (int b = 1; b <= arcs; ++b) {
        const TBranchDataRec& r = BranchArray[b];
        const double q = E.Q[b];
        if (!std::isfinite(q))
            return (eoNotFinite);
        if (KilterRules::ArcKindOf(r) != KilterRules::akFan)
            continue;
        if (E.Model[b] == amSource ? q < -kEstimateBalance
                                   : !(q > r.QTop && q > 0 && CurveRise(r, q) > -1e-9))
            return (eoOffCurve);
    }

    return eoUsed;
}

// Classifies the arcs and runs Newton over them.
TEstimateOutcome Estimate(int arcs, int nodes, const double* start, TEstimate& result) {
    const size_t na = size_t(arcs) + 1;
    E.Model.assign(na, amRegular);
    E.Rise.assign(na, 0.0);
    for (int b = 1; b <= arcs; ++b) {
        TArcModel m = amRegular;
        double rise = 0;
        if (!Classify(b, m, rise))
            return eoUnsupported;
        E.Model[b] = m;
        E.Rise[b] = rise;
    }

    // A natural draught against its sense of type "ВР" is tested by the
    // solver on its pressure alone: the laminar part of its airway counts only
    // while the flow is positive. Such a branch is solved again as a pure
    // pressure source, and must keep its sense then.
    for (int attempt = 1;; ++attempt) {
        const TEstimateOutcome o = Attempt(arcs, nodes, start, result);
        if (o != eoUsed)
            return o;
        bool changed = false;
        for (int b = 1; b <= arcs; ++b)
            if (KilterRules::ArcKindOf(BranchArray[b]) == KilterRules::akReversed &&
                E.Model[b] == amRegular && E.Q[b] < 0) {
                E.Model[b] = amSource;
                changed = true;
            }
        if (!changed)
            break;
        if (attempt == 2)
            return eoOffCurve;
    }
    for (int b = 1; b <= arcs; ++b) {
        const TBranchDataRec& r = BranchArray[b];
        if (KilterRules::ArcKindOf(r) == KilterRules::akReversed && E.Model[b] == amSource &&
            (r.Resistance > 0 || r.LaminarResistance > 0) && E.Q[b] > kEstimateBalance)
            return eoOffCurve;
    }
    return eoUsed;
}

} // namespace

TEstimate EstimateAirDistribution(int arcs, int nodes) {
    TEstimate result;
    auto fail = [&](TEstimateOutcome o) {
        result.Outcome = o;
        return result;
    };
    if (arcs < 1 || nodes < 1)
        return fail(eoUnsupported);
    // A fresh build leaves +0 everywhere; the solver's fallback writes it back.
    auto fresh = [](double x) { return x == 0 && !std::signbit(x); };
    for (int b = 1; b <= arcs; ++b) {
        const TBranchDataRec& r = BranchArray[b];
        if (!fresh(r.Flow) || !fresh(r.ForwardTerm) || !fresh(r.BackwardTerm))
            return fail(eoNotFresh);
    }

    // Newton from the given start flows, and from its own first flows when
    // that does not lead to an estimate.
    const bool started = EstimateStartFlows.size() == size_t(arcs) + 1 &&
                         std::all_of(EstimateStartFlows.begin() + 1, EstimateStartFlows.end(),
                                     [](double q) { return std::isfinite(q); });
    TEstimateOutcome o = eoNotTried;
    if (started) {
        o = Estimate(arcs, nodes, EstimateStartFlows.data(), result);
        result.Started = o == eoUsed;
    }
    if (o != eoUsed)
        o = Estimate(arcs, nodes, nullptr, result);
    if (o != eoUsed)
        return fail(o);
    // The solver's own bookkeeping: the forward term carries the loss of a
    // positive flow, the backward term that of a negative one, each the rest
    // of the pressure drop seen in its direction.
    for (int b = 1; b <= arcs; ++b) {
        TBranchDataRec& r = BranchArray[b];
        const double q = E.Q[b];
        const double drop = E.Pressure[size_t(r.StartNode)] - E.Pressure[size_t(r.EndNode)];
        const double loss = r.Resistance * q * std::abs(q) + r.LaminarResistance * q;
        r.Flow = q;
        r.ForwardTerm = q > 0 ? drop - loss : drop;
        r.BackwardTerm = q < 0 ? loss - drop : -drop;
    }
    result.Outcome = eoUsed;
    return result;
}
