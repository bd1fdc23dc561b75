#pragma once
// Networks for the air-distribution tests and benchmarks: a builder that
// writes branch, fan and node rows into the tables, a generator of mine-like
// grids, an independent check solver (Newton on node pressures) and the
// invariants a solved network must satisfy.

#include "NetworkArrays.h"
#include "NetworkTables.h"
#include "VentInput.h"
#include "VentRun.h"
#include "VentSolver.h"

#include <QVector>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace airflow_test {

struct TBranchRow {
    int Number;
    int Start;
    int End;
    QString Type = QString();
    double R = 0;
    double Required = 0; // m3/s with units factor 1
    double Draught = 0;  // column 18
    double Laminar = 0;
    double SetRegulator = 0;
};

struct TFanRow {
    int Branch;
    double A, B, C;
};

struct TNet {
    QVector<TBranchRow> Branches;
    QVector<TFanRow> Fans;
    QVector<int> Surface; // surface node numbers
};

inline QString Num(double v) {
    return QString::number(v, 'g', 12);
}

// Writes the network into the tables and lays out the drawing's nodes the way
// the scheme check leaves the node array. Returns the drawing.
inline QVector<TDrawingNodeInfo> Load(TNetworkTables& t, const TNet& net) {
    t.TablData.SetRowCount(kHeaderRows + std::max<int>(1, net.Branches.size()));
    for (int r = kHeaderRows; r < t.TablData.RowCount(); ++r)
        for (int c = 0; c < t.TablData.ColCount(); ++c)
            t.TablData.SetCells(c, r, QString());
    std::vector<int> order;
    std::map<int, bool> incoming;
    int row = kHeaderRows;
    for (const TBranchRow& b : net.Branches) {
        auto& g = t.TablData;
        g.SetCells(dcNumber, row, QString::number(b.Number));
        g.SetCells(dcStartNode, row, QString::number(b.Start));
        g.SetCells(dcEndNode, row, QString::number(b.End));
        g.SetCells(dcType, row, b.Type);
        g.SetCells(dcResistance, row, Num(b.R));
        if (b.Required > 0)
            g.SetCells(dcRequiredFlow, row, Num(b.Required));
        if (b.Draught != 0)
            g.SetCells(dcNaturalDraught, row, Num(b.Draught));
        if (b.Laminar != 0)
            g.SetCells(dcLaminar, row, Num(b.Laminar));
        if (b.SetRegulator != 0)
            g.SetCells(dcSetRegulator, row, Num(b.SetRegulator));
        ++row;
        for (int n : {b.Start, b.End})
            if (std::find(order.begin(), order.end(), n) == order.end())
                order.push_back(n);
        incoming[b.End] = true;
    }
    t.TablVen.SetRowCount(kHeaderRows + std::max<int>(1, net.Fans.size()));
    for (int c = 0; c < t.TablVen.ColCount(); ++c)
        t.TablVen.SetCells(c, kHeaderRows, QString());
    row = kHeaderRows;
    for (const TFanRow& f : net.Fans) {
        t.TablVen.SetCells(vcNumber, row, QString::number(f.Branch));
        t.TablVen.SetCells(vcA, row, Num(f.A));
        t.TablVen.SetCells(vcB, row, Num(f.B));
        t.TablVen.SetCells(vcC, row, Num(f.C));
        ++row;
    }
    QVector<TDrawingNodeInfo> drawing;
    for (int n : order) {
        const bool surface =
            std::find(net.Surface.begin(), net.Surface.end(), n) != net.Surface.end();
        drawing.push_back({n, surface, incoming.count(n) > 0});
    }
    PrepareNodeArrayFromDrawing(drawing);
    return drawing;
}

// A small network laid into the tables for the analyses, as a data file
// without a drawing: precision 2, every branch 300 m long and 10 m2 in
// section; the environment reads these tables and this drawing.
inline void LoadAnalysisNet(TNetworkTables& t, TRunEnvironment& env, const TNet& net) {
    CalcSettings = TCalcSettings();
    CalcSettings.Precision = 2;
    DocumentKind = 3;
    SurfaceNodeText.clear();
    env.Tables = &t;
    env.DrawingNodes = Load(t, net);
    for (int r = kHeaderRows; r < t.TablData.RowCount(); ++r) {
        t.TablData.SetCells(dcLength, r, QStringLiteral("300"));
        t.TablData.SetCells(dcSection, r, QStringLiteral("10"));
    }
}

// A mine-like grid: nx x ny junctions joined by airways, an intake shaft at
// one corner (and one at the middle of the first column), two exhaust shafts
// with fans at the far corners. Seeded resistances.
inline TNet MineGrid(int nx, int ny, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> r(0.004, 0.02);
    TNet net;
    auto id = [&](int x, int y) { return 10 + y * nx + x; };
    int number = 1;
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            if (x + 1 < nx)
                net.Branches.push_back({number++, id(x, y), id(x + 1, y), QString(), r(rng)});
            if (y + 1 < ny)
                net.Branches.push_back({number++, id(x, y), id(x, y + 1), QString(), r(rng)});
        }
    // Surface nodes 1..4; intakes 1, 2; outlets 3, 4 through the fans.
    net.Branches.push_back({number++, 1, id(0, 0), QString(), 0.002});
    net.Branches.push_back({number++, 2, id(0, ny / 2), QString(), 0.003});
    const int fan1 = number++;
    net.Branches.push_back({fan1, id(nx - 1, ny - 1), 3, QStringLiteral("В"), 0});
    const int fan2 = number++;
    net.Branches.push_back({fan2, id(nx - 1, 0), 4, QStringLiteral("В"), 0});
    net.Fans.push_back({fan1, -0.02, 0, 300});
    net.Fans.push_back({fan2, -0.03, 0, 250});
    net.Surface = {1, 2, 3, 4};
    return net;
}

// Grid size whose branch count is near the target.
inline TNet MineGridOfSize(int branches, unsigned seed = 7) {
    int n = 2;
    while (2 * (n + 1) * n + 4 <= branches)
        ++n;
    return MineGrid(n, n, seed);
}

// A mine grid with every kind of branch the solver treats apart: fixed
// flows, regulators, laminar parts, natural draught both ways and a fan whose
// curve has its top inside the working range.
inline TNet VariedMine(int branches, unsigned seed) {
    TNet net = MineGridOfSize(branches, seed);
    std::mt19937 rng(seed * 31 + 5);
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_real_distribution<double> share(0.2, 1.5);
    const int airways = int(net.Branches.size()) - 4;
    int fixed = 0;
    for (int k = 0; k < airways; ++k) {
        TBranchRow& b = net.Branches[k];
        const int p = pick(rng);
        if (p < 2 && fixed < 6) {
            b.Type = QStringLiteral("=");
            b.Required = share(rng);
            ++fixed;
        } else if (p < 6) {
            b.Type = QStringLiteral("Р");
            b.SetRegulator = 0.01 * share(rng);
        } else if (p < 14) {
            b.Laminar = 0.002 * share(rng);
        }
    }
    net.Branches[airways / 3].Type = QStringLiteral("ЕТ");
    net.Branches[airways / 3].Draught = 12;
    net.Branches[airways / 2 + 1].Type = QStringLiteral("ЕТ");
    net.Branches[airways / 2 + 1].Draught = -8;
    // A third exhaust fan with a rising start of its curve.
    const int fan = net.Branches.last().Number + 1;
    net.Branches.push_back({fan, net.Branches[airways / 4].End, 5, QStringLiteral("В")});
    net.Fans.push_back({fan, -0.02, 0.4, 180});
    net.Surface.push_back(5);
    return net;
}

// A mine for the summaries at scale: a mine grid whose airways have lengths,
// sections and inclinations, about three in ten of them carry a ventilation
// device ("АУ", set resistance in column 8), about four in ten rise or fall
// by 3 degrees or more, one in twenty is a fire candidate by type ("УП"),
// and a few faces ("ОЗ") need air. Loaded into the tables; returns the
// drawing.
inline QVector<TDrawingNodeInfo> LoadSummaryMine(TNetworkTables& t, int branches,
                                                 unsigned seed = 11) {
    TNet net = MineGridOfSize(branches, seed);
    std::mt19937 rng(seed * 7 + 3);
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_real_distribution<double> length(80, 400), section(6, 16), door(0.5, 20);
    std::uniform_int_distribution<int> steep(3, 25), gentle(0, 2);
    const int airways = int(net.Branches.size()) - 4;
    for (int k = 0; k < airways; ++k) {
        TBranchRow& b = net.Branches[k];
        const int p = pick(rng);
        if (p < 29) {
            b.Type = QStringLiteral("АУ");
            b.SetRegulator = door(rng);
        } else if (p < 34) {
            b.Type = QStringLiteral("УП");
        }
    }
    for (int k = 1; k <= 10; ++k) {
        TBranchRow& b = net.Branches[k * airways / 11];
        b.Type = QStringLiteral("ОЗ");
        b.SetRegulator = 0;
        b.Required = 3;
    }
    const QVector<TDrawingNodeInfo> drawing = Load(t, net);
    auto& g = t.TablData;
    for (int r = kHeaderRows; r < kHeaderRows + airways; ++r) {
        g.SetCells(dcLength, r, Num(std::round(length(rng))));
        g.SetCells(dcSection, r, Num(std::round(section(rng) * 10) / 10));
        const int incline = pick(rng) < 40 ? steep(rng) : gentle(rng);
        g.SetCells(dcInclination, r, QString::number(pick(rng) < 50 ? incline : -incline));
    }
    auto& nodes = t.TablDavl;
    nodes.SetRowCount(nodes.FixedRows() + NodeCount);
    for (int i = 1; i <= NodeCount; ++i)
        nodes.SetCells(ncNumber, nodes.FixedRows() + i - 1, QString::number(NodeArray[i].Number));
    return drawing;
}

// What the arrays say about the shape of the network.
struct TShape {
    int Branches = 0, Nodes = 0, Arcs = 0;
    std::vector<int> NodeNumbers, Ends, Incidence;
    bool operator==(const TShape&) const = default;
};

inline TShape ShapeOfArrays() {
    TShape s{BranchCount, NodeCount, ArcCount, {}, {}, {}};
    for (int i = 1; i <= NodeCount; ++i)
        s.NodeNumbers.push_back(NodeArray[i].Number);
    for (int i = 1; i <= BranchCount; ++i) {
        s.Ends.push_back(BranchArray[i].StartNode);
        s.Ends.push_back(BranchArray[i].EndNode);
    }
    for (int i = 1; i <= NodeCount + 1; ++i)
        s.Incidence.push_back(NodeBranchStart[i]);
    for (int k = NodeBranchStart[1]; k < NodeBranchStart[NodeCount + 1]; ++k)
        s.Incidence.push_back(NodeBranchList[k]);
    return s;
}

// Forces the cold start of every solve while it lives.
struct TColdStart {
    TColdStart() { SolverColdStartForced = true; }
    ~TColdStart() { SolverColdStartForced = false; }
    TColdStart(const TColdStart&) = delete;
    TColdStart& operator=(const TColdStart&) = delete;
};

// One solve of freshly built arrays, from the estimate or (cold) from zero,
// after prepare has had its say on the arrays; what it left in them.
struct TSolvedNet {
    bool Built = false;
    QStringList BuildLog;
    TSolveStatus Status;
    double Last = -1;
    QStringList Log;
    std::vector<double> Flow, Df, Db;
};

inline TSolvedNet SolveFreshInput(TNetworkTables& tables, const QVector<TDrawingNodeInfo>& drawing,
                                  bool cold, int precision = 2, bool fine = true,
                                  const std::function<void()>& prepare = {}) {
    TSolvedNet o;
    int32_t arcs = 0;
    o.Built = BuildSolverInput(
        tables, drawing, imNatural, [&](const QString& t, int, int) { o.BuildLog << t; }, arcs);
    if (prepare)
        prepare();
    SolverColdStartForced = cold;
    o.Status = SolveAirDistribution(0, 0, precision, false, fine, o.Last,
                                    [&](const QString& t, int, int) { o.Log << t; });
    SolverColdStartForced = false;
    for (int b = 1; b <= BranchCount; ++b) {
        o.Flow.push_back(BranchArray[b].Flow);
        o.Df.push_back(BranchArray[b].ForwardTerm);
        o.Db.push_back(BranchArray[b].BackwardTerm);
    }
    return o;
}

// ------------------------------------------------------------ check solver
struct TCheckResult {
    bool Converged = false;
    std::vector<double> Flow;     // by branch position
    std::vector<double> Pressure; // by node position; surface nodes 0
    int Iterations = 0;
};

// Newton on node pressures for h = R*Q|Q| + Rl*Q, fans H = A*Q^2 + B*Q + C on
// the right of their top, constant-pressure sources (natural draught),
// fixed-flow branches as known flows. All surface nodes form one atmosphere
// node of pressure 0. Reads the arrays laid by BuildSolverInput.
class TCheckSolver {
public:
    TCheckResult Solve() {
        const int nb = BranchCount, nn = NodeCount;
        // Groups of nodes tied by pressure sources: p(node) = p(rep) + off.
        parent.assign(nn + 1, 0);
        offset.assign(nn + 1, 0.0);
        std::iota(parent.begin(), parent.end(), 0);
        for (int i = 1; i <= nn; ++i)
            if (NodeArray[i].SurfaceKind != 0)
                parent[i] = 0; // the atmosphere
        for (int b = 1; b <= nb; ++b) {
            if (!IsSource(b))
                continue;
            const TBranchDataRec& r = BranchArray[b];
            // p_end = p_start + C
            Unite(r.StartNode, r.EndNode, r.FanC);
        }
        std::vector<int> unknown(nn + 1, -1);
        int m = 0;
        for (int i = 1; i <= nn; ++i) {
            const int g = Find(i);
            if (g != 0 && unknown[g] < 0)
                unknown[g] = m++;
        }
        std::vector<double> x(m, 0.0);
        auto pressures = [&](const std::vector<double>& xv) {
            std::vector<double> p(nn + 1, 0.0);
            for (int i = 1; i <= nn; ++i) {
                const int g = Find(i);
                p[i] = (g == 0 ? 0.0 : xv[unknown[g]]) + offset[i];
            }
            return p;
        };
        TCheckResult res;
        std::vector<double> F(m), J(size_t(m) * m);
        auto evaluate = [&](const std::vector<double>& xv, bool jac) {
            std::fill(F.begin(), F.end(), 0.0);
            if (jac)
                std::fill(J.begin(), J.end(), 0.0);
            const auto p = pressures(xv);
            for (int b = 1; b <= nb; ++b) {
                if (IsSource(b))
                    continue;
                const TBranchDataRec& r = BranchArray[b];
                double dq = 0;
                const double q = FlowOf(b, p[r.StartNode] - p[r.EndNode], dq);
                const int gs = Find(r.StartNode), ge = Find(r.EndNode);
                const int us = gs == 0 ? -1 : unknown[gs], ue = ge == 0 ? -1 : unknown[ge];
                if (us >= 0)
                    F[us] -= q;
                if (ue >= 0)
                    F[ue] += q;
                if (!jac || us == ue)
                    continue;
                if (us >= 0) {
                    J[size_t(us) * m + us] -= dq;
                    if (ue >= 0)
                        J[size_t(us) * m + ue] += dq;
                }
                if (ue >= 0) {
                    J[size_t(ue) * m + ue] -= dq;
                    if (us >= 0)
                        J[size_t(ue) * m + us] += dq;
                }
            }
            double norm = 0;
            for (double f : F)
                norm = std::max(norm, std::abs(f));
            return norm;
        };
        double norm = evaluate(x, true);
        for (int it = 0; it < 200 && norm > 1e-11; ++it) {
            res.Iterations = it + 1;
            std::vector<double> A = J, rhs(m);
            for (int k = 0; k < m; ++k)
                rhs[k] = -F[k];
            const std::vector<double> dx = SolveLinear(A, rhs, m);
            double step = 1.0;
            std::vector<double> trial(m);
            double trialNorm = norm;
            for (int h = 0; h < 40; ++h, step *= 0.5) {
                for (int k = 0; k < m; ++k)
                    trial[k] = x[k] + step * dx[k];
                trialNorm = evaluate(trial, false);
                if (trialNorm < norm)
                    break;
            }
            x = trial;
            norm = evaluate(x, true);
        }
        res.Converged = norm <= 1e-9;
        res.Pressure = pressures(x);
        res.Flow.assign(nb + 1, 0.0);
        for (int b = 1; b <= nb; ++b) {
            if (IsSource(b))
                continue;
            const TBranchDataRec& r = BranchArray[b];
            double dq = 0;
            res.Flow[b] = FlowOf(b, res.Pressure[r.StartNode] - res.Pressure[r.EndNode], dq);
        }
        ResolveSourceFlows(res.Flow);
        return res;
    }

private:
    std::vector<int> parent;
    std::vector<double> offset;

    static bool IsFixed(int b) {
        return FlowLowerBound[b] == FlowUpperBound[b] &&
               std::abs(FlowLowerBound[b]) < kFlowBoundFree;
    }
    static bool IsSource(int b) {
        const TBranchDataRec& r = BranchArray[b];
        return r.HasCharacteristic == 1 && r.FanA == 0 && r.FanB == 0;
    }

    int Find(int i) {
        if (parent[i] == i)
            return i;
        const int root = Find(parent[i]);
        if (parent[i] != root) {
            offset[i] += offset[parent[i]];
            parent[i] = root;
        }
        return root;
    }
    // p(e) = p(s) + c
    void Unite(int s, int e, double c) {
        const int rs = Find(s), re = Find(e);
        if (rs == re)
            return;
        // p(e) = p(re) + off(e); p(s) = p(rs) + off(s)
        if (re != 0) {
            parent[re] = rs;
            offset[re] = offset[s] + c - offset[e];
        } else {
            parent[rs] = re;
            offset[rs] = offset[e] - c - offset[s];
        }
    }

    // Flow from start to end for the pressure difference x = p_s - p_e.
    static double FlowOf(int b, double x, double& dq) {
        const TBranchDataRec& r = BranchArray[b];
        if (IsFixed(b)) {
            dq = 0;
            return FlowLowerBound[b];
        }
        if (r.HasCharacteristic == 1) {
            // Rise p_e - p_s = A q^2 + B q + C on the right of the top.
            const double A = r.FanA, B = r.FanB, C = r.FanC, rise = -x;
            const double D = B * B - 4 * A * (C - rise);
            if (D <= 1e-12) {
                dq = 1e-3;
                return -B / (2 * A);
            }
            dq = 1 / std::sqrt(D);
            return (-B - std::sqrt(D)) / (2 * A);
        }
        const double R = r.Resistance, Rl = r.LaminarResistance;
        double q;
        if (R <= 0)
            q = x / Rl;
        else
            q = std::copysign((-Rl + std::sqrt(Rl * Rl + 4 * R * std::abs(x))) / (2 * R), x);
        dq = 1 / (2 * R * std::max(std::abs(q), 1e-4) + Rl);
        return q;
    }

    static std::vector<double> SolveLinear(std::vector<double>& A, std::vector<double> b, int n) {
        for (int c = 0; c < n; ++c) {
            int piv = c;
            for (int r = c + 1; r < n; ++r)
                if (std::abs(A[size_t(r) * n + c]) > std::abs(A[size_t(piv) * n + c]))
                    piv = r;
            if (piv != c) {
                for (int k = 0; k < n; ++k)
                    std::swap(A[size_t(c) * n + k], A[size_t(piv) * n + k]);
                std::swap(b[c], b[piv]);
            }
            const double d = A[size_t(c) * n + c];
            if (std::abs(d) < 1e-300)
                continue;
            for (int r = c + 1; r < n; ++r) {
                const double f = A[size_t(r) * n + c] / d;
                if (f == 0)
                    continue;
                for (int k = c; k < n; ++k)
                    A[size_t(r) * n + k] -= f * A[size_t(c) * n + k];
                b[r] -= f * b[c];
            }
        }
        std::vector<double> x(n, 0.0);
        for (int c = n - 1; c >= 0; --c) {
            double s = b[c];
            for (int k = c + 1; k < n; ++k)
                s -= A[size_t(c) * n + k] * x[k];
            const double d = A[size_t(c) * n + c];
            x[c] = std::abs(d) < 1e-300 ? 0 : s / d;
        }
        return x;
    }

    // Flows of the sources by conservation, peeling leaves of their forest;
    // the surface nodes count as one node.
    static void ResolveSourceFlows(std::vector<double>& flow) {
        const int nb = BranchCount, nn = NodeCount;
        auto node = [](int i) { return NodeArray[i].SurfaceKind != 0 ? 0 : i; };
        std::vector<double> balance(nn + 1, 0.0); // inflow - outflow of known branches
        std::vector<std::vector<int>> pending(nn + 1);
        for (int b = 1; b <= nb; ++b) {
            const TBranchDataRec& r = BranchArray[b];
            if (IsSource(b)) {
                pending[node(r.StartNode)].push_back(b);
                pending[node(r.EndNode)].push_back(b);
                continue;
            }
            balance[node(r.StartNode)] -= flow[b];
            balance[node(r.EndNode)] += flow[b];
        }
        std::vector<char> done(nb + 1, 0);
        for (bool progress = true; progress;) {
            progress = false;
            for (int i = 1; i <= nn; ++i) {
                std::vector<int> open;
                for (int b : pending[i])
                    if (!done[b])
                        open.push_back(b);
                if (open.size() != 1)
                    continue;
                const int b = open[0];
                const TBranchDataRec& r = BranchArray[b];
                // Conservation at i decides the source's flow.
                const double q = node(r.EndNode) == i ? -balance[i] : balance[i];
                flow[b] = q;
                done[b] = 1;
                balance[node(r.StartNode)] -= q;
                balance[node(r.EndNode)] += q;
                progress = true;
            }
        }
    }
};

// ------------------------------------------------------------ invariants
// The pressure drop from start to end that the solver's state says.
inline double SolverDrop(int b) {
    const TBranchDataRec& r = BranchArray[b];
    const double Q = r.Flow;
    const double loss = r.Resistance * Q * Q + r.LaminarResistance * std::abs(Q);
    return Q >= 0 ? loss + r.ForwardTerm : -(loss + r.BackwardTerm);
}

// Largest imbalance of flow over the underground nodes.
inline double WorstConservation() {
    std::vector<double> bal(NodeCount + 1, 0.0);
    for (int b = 1; b <= BranchCount; ++b) {
        bal[BranchArray[b].StartNode] -= BranchArray[b].Flow;
        bal[BranchArray[b].EndNode] += BranchArray[b].Flow;
    }
    double worst = 0;
    for (int i = 1; i <= NodeCount; ++i)
        if (NodeArray[i].SurfaceKind == 0)
            worst = std::max(worst, std::abs(bal[i]));
    return worst;
}

// Largest cycle residual: potentials grown over a spanning tree from the
// atmosphere, then every branch checked against them.
inline double WorstCycleResidual() {
    const int nn = NodeCount;
    std::vector<double> p(nn + 1, 0.0);
    std::vector<char> seen(nn + 1, 0);
    std::vector<int> queue;
    for (int i = 1; i <= nn; ++i)
        if (NodeArray[i].SurfaceKind != 0) {
            seen[i] = 1;
            queue.push_back(i);
        }
    if (queue.empty() && nn > 0) {
        seen[1] = 1;
        queue.push_back(1);
    }
    for (size_t h = 0; h < queue.size(); ++h) {
        const int u = queue[h];
        for (int k = NodeBranchStart[u]; k < NodeBranchStart[u + 1]; ++k) {
            const int b = NodeBranchList[k];
            const TBranchDataRec& r = BranchArray[b];
            const int v = r.StartNode == u ? r.EndNode : r.StartNode;
            if (seen[v])
                continue;
            p[v] = r.StartNode == u ? p[u] - SolverDrop(b) : p[u] + SolverDrop(b);
            seen[v] = 1;
            queue.push_back(v);
        }
    }
    double worst = 0;
    for (int b = 1; b <= BranchCount; ++b) {
        const TBranchDataRec& r = BranchArray[b];
        worst = std::max(worst, std::abs(p[r.StartNode] - p[r.EndNode] - SolverDrop(b)));
    }
    return worst;
}

} // namespace airflow_test
