#pragma once
// Classes of mine networks on which a start estimate of the air distribution
// is hard to have: bridges whose diagonals carry exactly or almost no air,
// large mines with many near-still airways between several fans and
// fixed-flow faces, twin entries joined by cross-cuts. Each generator takes
// the number of branches it should come near, so that tests take small cases
// and the benchmarks large ones.

#include "AirflowTestNet.h"

#include <random>
#include <string>
#include <vector>

namespace airflow_test {

enum TMineClass : int {
    mcGrid = 0,
    mcMixed = 1,
    mcBalancedBridge = 2,
    mcNearBalancedBridges = 3,
    mcNearStill = 4,
    mcTwinEntries = 5,
};
constexpr int kMineClassCount = 6;

inline const char* MineClassName(int c) {
    static const char* names[kMineClassCount] = {
        "grid", "mixed", "balanced-bridge", "near-balanced-bridges", "near-still", "twin-entries"};
    return c >= 0 && c < kMineClassCount ? names[c] : "?";
}

// A ladder of Wheatstone bridges between an intake trunk and a return trunk:
// every rung is a bridge a -> b, a -> c, b -> c (the diagonal), b -> d,
// c -> d. R(a,b) * R(c,d) = R(a,c) * R(b,d) makes the diagonal's flow exactly
// zero whatever the rest of the mine does; imbalance > 0 spoils that ratio by
// a relative amount between imbalance * 1e-4 and imbalance, so that the
// diagonals carry from about 1e-6 to 1e-3 m3/s.
inline TNet BridgeLadder(int branches, double imbalance, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> base(0.05, 0.4);
    std::uniform_int_distribution<int> ratio(1, 4);
    std::uniform_real_distribution<double> logSpoil(-4, 0);
    TNet net;
    const int rungs = std::max(1, (branches - 6) / 7);
    int number = 1;
    // Intake trunk nodes 1000 + k, return trunk nodes 2000 + k, bridge
    // middles 3000 + 2k and 3001 + 2k. Surface nodes 1..3.
    auto in = [](int k) { return 1000 + k; };
    auto out = [](int k) { return 2000 + k; };
    net.Branches.push_back({number++, 1, in(0), QString(), 0.001});
    for (int k = 0; k < rungs; ++k) {
        const int b = 3000 + 2 * k, c = 3001 + 2 * k;
        // Ratios of small powers of two keep the balance exact in binary.
        const double rab = 0.0625 * ratio(rng), rac = 0.0625 * ratio(rng);
        const double scale = 0.0625 * ratio(rng);
        double rbd = rab * scale * 4, rcd = rac * scale * 4;
        if (imbalance > 0)
            rcd *= 1 + imbalance * std::pow(10.0, logSpoil(rng));
        net.Branches.push_back({number++, in(k), b, QString(), rab});
        net.Branches.push_back({number++, in(k), c, QString(), rac});
        net.Branches.push_back({number++, b, c, QString(), base(rng)});
        net.Branches.push_back({number++, b, out(k), QString(), rbd});
        net.Branches.push_back({number++, c, out(k), QString(), rcd});
        if (k + 1 < rungs) {
            net.Branches.push_back({number++, in(k), in(k + 1), QString(), 0.0004});
            net.Branches.push_back({number++, out(k + 1), out(k), QString(), 0.0004});
        }
    }
    // Two exhaust fans at the start of the return trunk, one at its far end
    // through a shaft of its own.
    const int f1 = number++, f2 = number++;
    net.Branches.push_back({f1, out(0), 2, QStringLiteral("В")});
    net.Branches.push_back({number++, out(rungs - 1), 9000, QString(), 0.002});
    net.Branches.push_back({f2, 9000, 3, QStringLiteral("В")});
    net.Fans.push_back({f1, -0.004, 0, 400});
    net.Fans.push_back({f2, -0.01, 0, 300});
    net.Surface = {1, 2, 3};
    return net;
}

// The smallest exactly balanced bridge: eight branches, one fan.
inline TNet BalancedBridge8() {
    return {{{1, 1, 2, {}, 0.1},
             {2, 2, 3, {}, 0.25},
             {3, 2, 4, {}, 0.5},
             {4, 3, 4, {}, 0.3}, // the diagonal: 0.25 / 0.5 = 0.375 / 0.75
             {5, 3, 5, {}, 0.375},
             {6, 4, 5, {}, 0.75},
             {7, 5, 6, {}, 0.05},
             {8, 6, 7, QStringLiteral("В")}},
            {{8, -0.08, 0, 150}},
            {1, 7}};
}

// A large grid mine with several fans, fixed-flow faces, and dozens of
// near-still airways: cross-cuts of exactly and almost balanced bridges laid
// beside grid airways, and blind headings whose far ends no air passes.
inline TNet NearStillMine(int branches, unsigned seed) {
    const int still = std::max(4, branches / 100); // bridges beside airways
    const int blind = std::max(2, branches / 200); // blind headings
    TNet net = MineGridOfSize(branches - 4 * still - blind - 6, seed);
    std::mt19937 rng(seed * 17 + 3);
    const int airways = int(net.Branches.size()) - 4;
    std::uniform_int_distribution<int> pickAirway(0, airways - 1);
    std::uniform_real_distribution<double> logSpoil(-12, -8);
    int number = net.Branches.last().Number + 1;
    int node = 50000;
    // A bridge beside an airway u -> v: u -> a, a -> v, u -> b, b -> v and the
    // cross-cut a -> b, whose ends differ in pressure by less than 1e-7.
    std::vector<char> used(size_t(airways), 0);
    for (int k = 0; k < still; ++k) {
        int i = pickAirway(rng);
        while (used[size_t(i)] || !net.Branches[i].Type.isEmpty())
            i = (i + 1) % airways;
        used[size_t(i)] = 1;
        const TBranchRow w = net.Branches[i];
        const int a = node++, b = node++;
        const double r = 2 * w.R;
        const double spoil = k % 3 == 0 ? 0.0 : std::pow(10.0, logSpoil(rng));
        net.Branches.push_back({number++, w.Start, a, QString(), r});
        net.Branches.push_back({number++, a, w.End, QString(), r});
        net.Branches.push_back({number++, w.Start, b, QString(), 3 * r});
        net.Branches.push_back({number++, b, w.End, QString(), 3 * r * (1 + spoil)});
        net.Branches.push_back({number++, a, b, QString(), 0.5});
        // The airway itself becomes the cross-cut's neighbour: drop it.
        net.Branches[i].R = 0;
        net.Branches[i].Type = QStringLiteral("x");
    }
    // Dropped airways go; the rows keep their numbers unique.
    QVector<TBranchRow> kept;
    for (const TBranchRow& b : net.Branches)
        if (b.Type != QStringLiteral("x"))
            kept.push_back(b);
    net.Branches = kept;
    // The grid's own airways now stand first, then its shafts and fans.
    const int gridAirways = airways - still;
    for (int k = 0; k < blind; ++k) {
        const int i = pickAirway(rng) % gridAirways;
        net.Branches.push_back({number++, net.Branches[i].End, node++, QString(), 0.05});
    }
    // Fixed-flow faces on grid airways, near the share they would take.
    std::uniform_real_distribution<double> face(0.5, 2.5);
    for (int k = 0, placed = 0; placed < 8 && k < 4 * airways; ++k) {
        TBranchRow& b = net.Branches[pickAirway(rng) % gridAirways];
        if (!b.Type.isEmpty() || b.R <= 0 || b.Start < 10 || b.End < 10)
            continue;
        b.Type = QStringLiteral("=");
        b.Required = face(rng);
        ++placed;
    }
    // Two more exhaust fans on the grid's far side.
    const int n = int(std::sqrt(double(branches) / 2));
    for (int f = 0; f < 2; ++f) {
        const int fan = number++;
        const int at = net.Branches[(f + 1) * gridAirways / 3].End;
        net.Branches.push_back({fan, at, 6 + f, QStringLiteral("В")});
        net.Fans.push_back({fan, -0.03 - 0.01 * f, 0, double(200 + 20 * f + n)});
        net.Surface.push_back(6 + f);
    }
    return net;
}

// Twin intake entries A and B and twin return entries C and D, joined by
// cross-cuts at every pillar, with fixed-flow faces between the intake and the
// return pairs and leaky stoppings everywhere else. Both halves are alike, so
// the cross-cuts carry almost no air; a few pillars differ slightly.
inline TNet TwinEntries(int branches, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-1e-6, 1e-6);
    std::uniform_real_distribution<double> segment(0.00002, 0.00004);
    // Per pillar: 4 entry segments, 2 cross-cuts, 2 stoppings; a face pair at
    // every 10th.
    const int pillars = std::max(3, int(branches / 8.2));
    auto A = [](int k) { return 10000 + k; };
    auto B = [](int k) { return 20000 + k; };
    auto C = [](int k) { return 30000 + k; };
    auto D = [](int k) { return 40000 + k; };
    TNet net;
    int number = 1;
    net.Branches.push_back({number++, 1, A(0), QString(), 0.0005});
    net.Branches.push_back({number++, 1, B(0), QString(), 0.0005});
    for (int k = 0; k < pillars; ++k) {
        if (k + 1 < pillars) {
            const double r = segment(rng);
            const double spoil = k % 50 == 7 ? jitter(rng) : 0.0;
            net.Branches.push_back({number++, A(k), A(k + 1), QString(), r});
            net.Branches.push_back({number++, B(k), B(k + 1), QString(), r * (1 + spoil)});
            net.Branches.push_back({number++, C(k + 1), C(k), QString(), r});
            net.Branches.push_back({number++, D(k + 1), D(k), QString(), r});
        }
        net.Branches.push_back({number++, A(k), B(k), QString(), 0.8});
        net.Branches.push_back({number++, C(k), D(k), QString(), 0.8});
        if (k % 10 == 5) {
            net.Branches.push_back({number++, A(k), C(k), QStringLiteral("="), 0.02, 1.5});
            net.Branches.push_back({number++, B(k), D(k), QStringLiteral("="), 0.02, 1.5});
        } else {
            net.Branches.push_back({number++, A(k), C(k), QString(), 40});
            net.Branches.push_back({number++, B(k), D(k), QString(), 40});
        }
    }
    const int f1 = number++, f2 = number++;
    net.Branches.push_back({f1, C(0), 2, QStringLiteral("В")});
    net.Branches.push_back({f2, D(0), 3, QStringLiteral("В")});
    net.Fans.push_back({f1, -0.02, 0, 600});
    net.Fans.push_back({f2, -0.02, 0, 600});
    net.Surface = {1, 2, 3};
    return net;
}

// A network of the class near the given number of branches.
inline TNet MineOfClass(int mineClass, int branches, unsigned seed = 1) {
    switch (mineClass) {
    case mcGrid:
        return MineGridOfSize(branches, seed + 2);
    case mcMixed:
        return VariedMine(branches, seed + 3);
    case mcBalancedBridge:
        return branches <= 8 ? BalancedBridge8() : BridgeLadder(branches, 0, seed);
    case mcNearBalancedBridges:
        return BridgeLadder(branches, 1e-2, seed + 11);
    case mcNearStill:
        return NearStillMine(branches, seed);
    case mcTwinEntries:
        return TwinEntries(branches, seed);
    }
    return {};
}

} // namespace airflow_test
