// Route search: speed tables, weights, the searches towards surface nodes,
// fresh air and branches, the fire-gas checks and the route toolbar glue.

#include "AirflowTestNet.h"
#include "CadData.h"
#include "NetworkTables.h"
#include "VentInput.h"
#include "VentRun.h"
#include "VentSearchRoads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>

namespace {

struct TRow {
    int Number;
    int Start;
    int End;
    double Length;
    double Flow = 1;
    double Incl = 0;
    double Height = 0;
    QString Type = QString();
};

// Lays the rows into the calculation arrays as the solver input would leave
// them: nodes by first appearance, heights by branch number.
void Load(const QVector<TRow>& rows, const QVector<int>& surface) {
    ClearBranchArrays();
    ResetNodeArray();
    ClearNodeArrays();
    Height.fill(0);
    int p = 0;
    for (const TRow& r : rows) {
        ++p;
        TBranchDataRec& b = BranchArray[size_t(p)];
        b = TBranchDataRec();
        b.Number = r.Number;
        b.StartNode = r.Start ? AddNodeNumber(r.Start) : 0;
        b.EndNode = r.End ? AddNodeNumber(r.End) : 0;
        b.LengthUnknown = std::isnan(r.Length);
        b.Length = b.LengthUnknown ? 0 : r.Length;
        b.Flow = r.Flow;
        b.TypeCode = r.Type;
        Inclination[size_t(p)] = r.Incl;
        if (r.Number >= 1 && r.Number <= kMaxBranches)
            Height[size_t(r.Number)] = r.Height;
    }
    BranchCount = p;
    for (int n : surface)
        NodeArray[size_t(FindNodeIndex(n))].SurfaceKind = 1;
}

// A branch neither typed nor worked out from its nodes.
constexpr double kNoLength = std::numeric_limits<double>::quiet_NaN();

// QList's own comparison of two empty lists may hand memcmp a null pointer.
std::vector<int32_t> V(const QVector<int32_t>& list) {
    return {list.begin(), list.end()};
}

std::span<const int32_t> NoSmoke() {
    static const std::array<int32_t, kMaxBranches + 1> none{};
    return none;
}

class Routes : public ::testing::Test {
protected:
    void SetUp() override {
        RouteBranchList.clear();
        ExcludedBranches.clear();
        RejectedBranches.clear();
        ActiveRouteWindow = 0;
        MinersRouteWindow = {};
        RescuerRouteWindow = {};
        RouteSchemeHooks = {};
        Smoke.fill(0);
        MessageCallback = [this](const QString& t) { Messages << t; };
        LogMessageCallback = [this](const QString& t, int, int) { LogLines << t; };
        MinersRouteWindow.SetCurrentRouteText = [this](const QString& t) { MinersCell = t; };
        RescuerRouteWindow.SetCurrentRouteText = [this](const QString& t) { RescuerCell = t; };
    }
    void TearDown() override {
        MessageCallback = {};
        LogMessageCallback = {};
        MinersRouteWindow = {};
        RescuerRouteWindow = {};
        RouteSchemeHooks = {};
        ExcludedBranches.clear();
        RejectedBranches.clear();
        Height.fill(0);
    }
    // Kind 1 (nearest surface node) from the start node of a branch.
    TRouteResult ToSurface(int startBranch, int weightKind, int startEnd = 0) {
        return FindRoute(startBranch, startEnd, rsSurfaceNode, 0, sfMiners, weightKind, 1, 0, 1,
                         Smoke, ExcludedBranches);
    }
    void Mark(int number) { Smoke[size_t(FindBranchIndex(number))] = 1; }

    std::array<int32_t, kMaxBranches + 1> Smoke{};
    QStringList Messages;
    QStringList LogLines;
    QString MinersCell;
    QString RescuerCell;
};

// ------------------------------------------------------------ speed tables

TEST(RouteSpeeds, MinersTablesByRowColumnAndClimb) {
    struct Case {
        double h, incl;
        bool climb;
        double speed;
    };
    const Case cases[] = {
        {0, 5, false, 52.5},      // no height: highest row
        {0, 10, true, 52.5},      // 10 degrees still column 1
        {0, 10.01, true, 35},     // over 10: column 2 (A)
        {0, 10.01, false, 49},    // (B)
        {0.6, 10, true, 21},      // 0.6: lowest row
        {0.6, 10, false, 21},     //
        {1.19, 10.01, true, 17.5}, // row 3 column 2 (A)
        {1.2, 10.01, false, 35},  // 1.2: row 2 (B)
        {1.2, 60, true, 14},      // 60 still column 4
        {1.79, 60.01, false, 5.6}, // over 60: column 5 (B)
        {1.8, 60, true, 17.5},    // 1.8: row 1
        {1.8, 60.01, true, 7},    //
        {2.5, -25, true, 24.5},   // the absolute inclination counts
        {2.5, 25, false, 31.5},   //
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(MinerSpeed(c.h, c.incl, c.climb), c.speed)
            << "h=" << c.h << " incl=" << c.incl << " climb=" << c.climb;
}

TEST(RouteSpeeds, RescueTablesByCodesRowsAndColumns) {
    struct TableCase {
        int atmosphere, work;
        bool climb;
        int table;
    };
    const TableCase tables[] = {
        {kAtmosphereBreathable, kWorkExploration, false, 1},
        {kAtmosphereBreathable, kWorkExploration, true, 2},
        {kAtmosphereBreathable, kWorkTransportCasualty, false, 4},
        {kAtmosphereBreathable, kWorkAccidentLiquidation, true, 7},
        {kAtmosphereUnbreathable, kWorkTransportCasualty, false, 9},
        {kAtmosphereUnbreathable, kWorkTransportCasualty, true, 10},
        {kAtmosphereUnbreathable, kWorkAccidentLiquidation, false, 0}, // 11
        {kAtmosphereUnbreathable, kWorkAccidentLiquidation, true, 0},  // 12
        {0, 0, false, 0},
    };
    for (const TableCase& c : tables)
        EXPECT_EQ(RescuerTableNumber(c.atmosphere, c.work, c.climb), c.table)
            << c.atmosphere << "+" << c.work << "+" << c.climb;

    struct SpeedCase {
        int table;
        double h, incl, speed;
    };
    const SpeedCase speeds[] = {
        {1, 0, 10, 54},       // no height: row 7
        {1, 2.0, 10, 54},     // 2.0: row 7
        {1, 1.99, 15, 35.6},  // row 6, column 2
        {2, 0.6, 10.01, 6.9}, // row 1, column 2
        {2, 2.5, 40, 16.2},   // column 5
        {9, 0.79, 70, 1.6},   // row 1, column 6
        {9, 1.2, 30, 6.4},    // row 4, column 4
        {10, 0.8, 70.01, 0.8}, // row 2, column 7
        {10, 1.7, -20, 9.4},  // row 6, column 3
        {11, 2.5, 0, 0},      // outside the tables
    };
    for (const SpeedCase& c : speeds)
        EXPECT_DOUBLE_EQ(RescuerSpeed(c.table, c.h, c.incl), c.speed)
            << "table " << c.table << " h=" << c.h << " incl=" << c.incl;
}

TEST(RouteSpeeds, ClimbingStepAndPassableHeights) {
    EXPECT_TRUE(StepClimbs(true, 5));
    EXPECT_FALSE(StepClimbs(true, 0));
    EXPECT_FALSE(StepClimbs(true, -5));
    EXPECT_TRUE(StepClimbs(false, 0));
    EXPECT_TRUE(StepClimbs(false, -5));
    EXPECT_FALSE(StepClimbs(false, 5));
    for (double h : {0.0, 0.6, 1.2, 1.8, 3.0})
        EXPECT_TRUE(WorkingPassable(h)) << h;
    for (double h : {0.01, 0.3, 0.59})
        EXPECT_FALSE(WorkingPassable(h)) << h;
}

// ------------------------------------------------------------ weights

TEST_F(Routes, TimeArcsOfASlopeDifferAndLowOrFireBranchesAreClosed) {
    Load({{1, 1, 2, 98, 1, 25, 2.5},
          {2, 2, 3, 50, 1, 0, 0.59},
          {3, 3, 4, 50, 1, 0, 0.6},
          {4, 4, 5, 50, 1, 0, 0, QStringLiteral("ПЖ")}},
         {5});
    TRvWin_Graph time(4, NoSmoke(), 0, 1, wkTime, ExcludedBranches);
    time.BuildTimeWeights(sfMiners);
    const auto& w = time.ArcWeights();
    ASSERT_EQ(w.size(), 8u);
    EXPECT_DOUBLE_EQ(w[0], 98 / 24.5); // forward climbs
    EXPECT_DOUBLE_EQ(w[1], 98 / 31.5); // backward descends
    EXPECT_EQ(w[2], kRouteProhibited);
    EXPECT_EQ(w[3], kRouteProhibited);
    EXPECT_DOUBLE_EQ(w[4], 50 / 21.0); // 0.6 m is walked
    EXPECT_DOUBLE_EQ(w[5], 50 / 21.0);
    EXPECT_EQ(w[6], kRouteProhibited);
    EXPECT_EQ(w[7], kRouteProhibited);

    TRvWin_Graph length(4, NoSmoke(), 0, 1, wkLength, ExcludedBranches);
    length.BuildLengthWeights();
    EXPECT_EQ(length.ArcWeights(), (std::vector<double>{98, kRouteProhibited, 50, 50}));
}

// ------------------------------------------------------------ hand case

// A route walked again on the arrays gives what the search gave it, in both
// families and by both weights; a route the arrays cannot walk from its node
// is no route of these data.
TEST_F(Routes, ARouteWalkedAgainOnTheArraysGivesTheSearchsFigures) {
    Load({{99, 50, 60, 10},
          {7, 10, 20, 300, 1, 0, 2.5},
          {8, 10, 30, 150, 1, 25, 1.5},
          {9, 30, 20, 50, 1, -12, 0.9},
          {11, 20, 40, 80, 1, 35}},
         {40});
    struct TCase {
        int Family, Weight, Atmosphere, Work;
    };
    const TCase cases[] = {{sfMiners, wkTime, 1, 0},
                           {sfMiners, wkLength, 1, 0},
                           {sfRescuers, wkTime, kAtmosphereUnbreathable, kWorkTransportCasualty},
                           {sfRescuers, wkLength, kAtmosphereBreathable, kWorkAccidentLiquidation}};
    for (const TCase& c : cases)
        for (int end : {0, 1}) {
            const TRouteResult r =
                FindRoute(8, end, c.Family == sfMiners ? rsSurfaceNode : rsRescuerToBranch, 11,
                          c.Family, c.Weight, c.Atmosphere, c.Work, 0, Smoke, ExcludedBranches);
            ASSERT_TRUE(r.Found) << c.Family << c.Weight << end;
            const TRouteFigures f =
                RouteFiguresOnArrays(r.Branches, r.StartNode, c.Family, c.Atmosphere, c.Work);
            ASSERT_TRUE(f.Fits);
            EXPECT_EQ(RouteLengthText(f.Length), RouteLengthText(r.Length));
            EXPECT_NEAR(f.Time, r.Time, 1e-9) << c.Family << c.Weight << end;
        }
    // An inclination changed since: the same route takes another time.
    const TRouteFigures before = RouteFiguresOnArrays({8, 9, 11}, 10, sfMiners, 1, 0);
    Inclination[size_t(FindBranchIndex(8))] = 5;
    const TRouteFigures after = RouteFiguresOnArrays({8, 9, 11}, 10, sfMiners, 1, 0);
    ASSERT_TRUE(before.Fits && after.Fits);
    EXPECT_DOUBLE_EQ(after.Length, before.Length);
    // Climbing 1.5 m high: 21 m/min at 25 degrees, 35 at 5.
    EXPECT_NEAR(after.Time - before.Time, 150 / 35.0 - 150 / 21.0, 1e-9);
    EXPECT_NEAR(after.Time, 150 / 35.0 + 50 / 21.0 + 80 / 17.5, 1e-9);
    EXPECT_EQ(RouteTimeText(after.Time), QStringLiteral("11 мин"));

    const std::pair<QVector<int32_t>, int32_t> noRoutes[] = {
        {{8, 11}, 10},     // 8 ends at 30, 11 leaves 20
        {{8, 9, 11}, 20},  // not from this node
        {{8, 12}, 10},     // no branch 12
        {{}, 10},          // nothing to walk
        {{8, 9, 11}, 77}}; // no node 77
    for (const auto& [route, node] : noRoutes)
        EXPECT_FALSE(RouteFiguresOnArrays(route, node, sfMiners, 1, 0).Fits) << node;
    // A working now too low, or without a length, is not walked.
    Height[9] = 0.5;
    EXPECT_FALSE(RouteFiguresOnArrays({8, 9}, 10, sfMiners, 1, 0).Fits);
    Height[9] = 0.9;
    BranchArray[size_t(FindBranchIndex(9))].LengthUnknown = true;
    EXPECT_FALSE(RouteFiguresOnArrays({8, 9}, 10, sfMiners, 1, 0).Fits);
}

TEST_F(Routes, LevelWayIsQuickerAndClimbingWayIsShorter) {
    // Branch 99 comes first, so node 10 is not at position 1 and branch
    // numbers are not positions.
    Load({{99, 50, 60, 10},
          {7, 10, 20, 300, 1, 0, 2.5},
          {8, 10, 30, 150, 1, 25, 2.5},
          {9, 30, 20, 50, 1, 0, 2.5}},
         {20});
    QVector<int32_t> written;
    int32_t writtenStart = 0;
    double writtenLength = 0, writtenTime = 0;
    MinersRouteWindow.WriteMinersRouteResult = [&](const QVector<int32_t>& b, int32_t s, double l,
                                                   double t) {
        written = b;
        writtenStart = s;
        writtenLength = l;
        writtenTime = t;
    };

    const TRouteResult byLength = ToSurface(7, wkLength);
    ASSERT_TRUE(byLength.Found);
    EXPECT_EQ(V(byLength.Branches), (std::vector<int32_t>{8, 9}));
    EXPECT_EQ(byLength.StartNode, 10);
    EXPECT_DOUBLE_EQ(byLength.Length, 200);
    EXPECT_NEAR(byLength.Time, 150 / 24.5 + 50 / 52.5, 1e-12);
    EXPECT_NEAR(byLength.Time, 7.07, 0.01);
    EXPECT_EQ(V(written), V(byLength.Branches));
    EXPECT_EQ(writtenStart, 10);
    EXPECT_EQ(writtenLength, byLength.Length);
    EXPECT_EQ(writtenTime, byLength.Time);

    const TRouteResult byTime = ToSurface(7, wkTime);
    ASSERT_TRUE(byTime.Found);
    EXPECT_EQ(V(byTime.Branches), (std::vector<int32_t>{7}));
    EXPECT_DOUBLE_EQ(byTime.Length, 300);
    EXPECT_NEAR(byTime.Time, 300 / 52.5, 1e-12);
    EXPECT_NEAR(byTime.Time, 5.71, 0.01);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
}

// ------------------------------------------------------------ random networks

struct TRefArc {
    int From, To, Branch;
    double W;
};

// The weights of the rows by the rules of the search, computed here.
std::vector<TRefArc> RefArcs(const QVector<TRow>& rows, int weightKind,
                             const QVector<int32_t>& excluded) {
    std::vector<TRefArc> arcs;
    for (const TRow& r : rows) {
        const bool closed = (r.Height > 0 && r.Height < 0.6) || excluded.contains(r.Number);
        if (weightKind == wkLength) {
            const double w = closed ? kRouteProhibited : r.Length;
            arcs.push_back({r.Start, r.End, r.Number, w});
            arcs.push_back({r.End, r.Start, r.Number, w});
        } else {
            arcs.push_back({r.Start, r.End, r.Number,
                            closed ? kRouteProhibited : r.Length / MinerSpeed(r.Height, r.Incl, r.Incl > 0)});
            arcs.push_back({r.End, r.Start, r.Number,
                            closed ? kRouteProhibited : r.Length / MinerSpeed(r.Height, r.Incl, r.Incl <= 0)});
        }
    }
    return arcs;
}

// Bellman-Ford distances from a node over the arcs.
std::map<int, double> RefDistances(const std::vector<TRefArc>& arcs, int from) {
    std::map<int, double> d;
    d[from] = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (const TRefArc& a : arcs) {
            auto it = d.find(a.From);
            if (it == d.end())
                continue;
            const double c = it->second + a.W;
            auto jt = d.find(a.To);
            if (jt == d.end() || c < jt->second - 1e-9) {
                d[a.To] = c;
                changed = true;
            }
        }
    }
    return d;
}

struct TWalk {
    bool Connected = true;
    double Length = 0;
    double Time = 0;
    int End = 0;
};

// Length and time of a branch list walked from a node.
TWalk WalkRoute(const QVector<TRow>& rows, int from, const QVector<int32_t>& branches) {
    TWalk w;
    int at = from;
    for (int32_t n : branches) {
        auto it = std::find_if(rows.begin(), rows.end(), [n](const TRow& r) { return r.Number == n; });
        if (it == rows.end() || (it->Start != at && it->End != at)) {
            w.Connected = false;
            return w;
        }
        const bool forward = it->Start == at;
        w.Length += it->Length;
        w.Time += it->Length / MinerSpeed(it->Height, it->Incl, StepClimbs(forward, it->Incl));
        at = forward ? it->End : it->Start;
    }
    w.End = at;
    return w;
}

QVector<TRow> RandomNetwork(std::mt19937& rng, int nodes, int branches) {
    std::uniform_int_distribution<int> node(1, nodes);
    std::uniform_int_distribution<int> len(5, 400);
    std::uniform_int_distribution<int> incl(-70, 70);
    const double heights[] = {0, 0, 0.4, 0.6, 1.0, 1.5, 2.0, 3.0};
    std::uniform_int_distribution<int> hi(0, 7);
    QVector<TRow> rows;
    // A spanning chain keeps most of the network connected.
    for (int i = 2; i <= nodes; ++i)
        rows.push_back({int(rows.size()) + 100, i - 1, i, double(len(rng)), 1, double(incl(rng)),
                        heights[hi(rng)]});
    while (rows.size() < branches) {
        const int a = node(rng), b = node(rng);
        if (a == b)
            continue;
        rows.push_back({int(rows.size()) + 100, a, b, double(len(rng)), 1, double(incl(rng)),
                        heights[hi(rng)]});
    }
    std::shuffle(rows.begin(), rows.end(), rng);
    return rows;
}

TEST_F(Routes, RandomNetworksGiveReferenceShortestRoutes) {
    std::mt19937 rng(2024);
    int found = 0;
    for (int round = 0; round < 60; ++round) {
        const int nodes = 4 + round % 9;
        const QVector<TRow> rows = RandomNetwork(rng, nodes, nodes + 2 + round % 7);
        const QVector<int> surface = {nodes, 1 + round % nodes};
        Load(rows, surface);
        ExcludedBranches.clear();
        if (round % 3 == 0)
            AddExcludedBranch(rows[round % rows.size()].Number);
        for (int weightKind : {wkTime, wkLength}) {
            const TRow& start = rows[(round * 7) % rows.size()];
            const std::map<int, double> d =
                RefDistances(RefArcs(rows, weightKind, ExcludedBranches), start.Start);
            double best = kRouteProhibited;
            for (int s : surface)
                if (auto it = d.find(s); it != d.end())
                    best = std::min(best, it->second);
            SCOPED_TRACE(testing::Message() << "round " << round << " weights " << weightKind);
            Messages.clear();
            const TRouteResult r = ToSurface(start.Number, weightKind);
            if (!(best < kRouteProhibited)) {
                EXPECT_FALSE(r.Found);
                EXPECT_EQ(MinersCell, QString::fromUtf8(kRouteNotFound));
                continue;
            }
            ASSERT_TRUE(r.Found);
            ++found;
            EXPECT_EQ(r.StartNode, start.Start);
            const TWalk w = WalkRoute(rows, start.Start, r.Branches);
            ASSERT_TRUE(w.Connected);
            EXPECT_TRUE(surface.contains(w.End) || r.Branches.isEmpty());
            const double cost = weightKind == wkTime ? r.Time : r.Length;
            EXPECT_NEAR(cost, best, 1e-9 * std::max(1.0, best));
            EXPECT_NEAR(r.Length, w.Length, 1e-9 * std::max(1.0, w.Length));
            EXPECT_NEAR(r.Time, w.Time, 1e-9 * std::max(1.0, w.Time));
            for (int32_t n : r.Branches)
                EXPECT_FALSE(ExcludedBranches.contains(n));
        }
    }
    EXPECT_GT(found, 60);
}

// Tries read from kept searches over the whole graph give exactly what a
// search towards each target alone gives, rejections and penalties included.
TEST_F(Routes, SharedSearchesEqualSearchPerTarget) {
    std::mt19937 rng(77);
    std::bernoulli_distribution smoke(0.3);
    std::uniform_int_distribution<int> flowSign(-1, 1);
    int withRoute = 0, withRejections = 0;
    for (int round = 0; round < 50; ++round) {
        const int nodes = 5 + round % 10;
        QVector<TRow> rows = RandomNetwork(rng, nodes, nodes + 4 + round % 9);
        for (TRow& r : rows)
            r.Flow = flowSign(rng);
        Load(rows, {nodes, 1});
        Smoke.fill(0);
        for (int p = 1; p <= BranchCount; ++p)
            Smoke[size_t(p)] = smoke(rng) ? 1 : 0;
        for (int weightKind : {wkTime, wkLength})
            for (int kind : {rsFreshAir, rsSurfaceNode, rsMinersToBranch}) {
                SCOPED_TRACE(testing::Message() << "round " << round << " weights " << weightKind
                                                << " kind " << kind);
                struct Outcome {
                    double Cost;
                    bool Found;
                    QVector<int32_t> Branches;
                    QVector<int32_t> Rejected;
                };
                Outcome out[2];
                for (int shared : {0, 1}) {
                    RejectedBranches.clear();
                    TRvWin_Graph g(BranchCount, Smoke, 0, 1, weightKind, ExcludedBranches);
                    g.SharedSearches = shared == 1;
                    if (weightKind == wkLength)
                        g.BuildLengthWeights();
                    else
                        g.BuildTimeWeights(sfMiners);
                    const int s = g.StartVertexOf(1 + round % BranchCount, round % 2);
                    const int target = 1 + (round * 5) % BranchCount;
                    const double c = kind == rsFreshAir       ? g.SearchFreshAir(s)
                                     : kind == rsSurfaceNode ? g.SearchNearestSurfaceNode(s)
                                                             : g.SearchToBranch(s, target);
                    out[shared] = {c, g.Found(), g.BestBranchNumbers(), RejectedBranches};
                }
                EXPECT_EQ(out[0].Cost, out[1].Cost);
                EXPECT_EQ(out[0].Found, out[1].Found);
                EXPECT_EQ(V(out[0].Branches), V(out[1].Branches));
                EXPECT_EQ(V(out[0].Rejected), V(out[1].Rejected));
                withRoute += out[1].Found ? 1 : 0;
                withRejections += out[1].Rejected.isEmpty() ? 0 : 1;
            }
    }
    EXPECT_GT(withRoute, 60);
    EXPECT_GT(withRejections, 12);
}

// ------------------------------------------------------------ fire gases

TEST_F(Routes, FirstSmokyStepWithTheAirIsPenalisedButKept) {
    // 1 -a-> 2 -b-> 3 (surface): a smoky with the air, b smoky against it.
    // 1 -c-> 4 -d-> 5 (surface): clean, longer.
    struct Case {
        double cleanLength;
        QVector<int32_t> route;
    };
    const Case cases[] = {
        {300, {11, 12}},  // 100 x 20 = 2000 > 600: the clean way
        {3000, {1, 2}},   // 100 x 20 = 2000 < 6000: the smoky way, raw length
    };
    for (const Case& c : cases) {
        Load({{1, 1, 2, 10, 5},
              {2, 2, 3, 10, 5},
              {11, 1, 4, c.cleanLength / 2},
              {12, 4, 5, c.cleanLength / 2}},
             {3, 5});
        Smoke.fill(0);
        Mark(1);
        Smoke[size_t(FindBranchIndex(2))] = 1;
        BranchArray[size_t(FindBranchIndex(2))].Flow = -5; // against the step
        const TRouteResult r = ToSurface(1, wkLength);
        ASSERT_TRUE(r.Found);
        EXPECT_EQ(V(r.Branches), V(c.route));
        EXPECT_DOUBLE_EQ(r.Length, c.route.front() == 1 ? 20 : c.cleanLength);
        EXPECT_TRUE(RejectedBranches.isEmpty());
    }
}

TEST_F(Routes, SmokyStepAgainstTheAirIsRejectedAndTriedAgainUpToElevenTimes) {
    // Parallel smoky branches from 1 to the surface node 2 against the air,
    // and one clean, longer branch beside them.
    for (int smoky : {10, 11}) {
        QVector<TRow> rows;
        for (int i = 0; i < smoky; ++i)
            rows.push_back({i + 1, 1, 2, 10.0 + i, -1});
        rows.push_back({50, 1, 2, 500, -1});
        rows.push_back({60, 3, 1, 5, 1}); // the start branch
        Load(rows, {2});
        Smoke.fill(0);
        for (int i = 1; i <= smoky; ++i)
            Mark(i);
        MinersCell.clear();
        const TRouteResult r = ToSurface(60, wkLength, 1);
        SCOPED_TRACE(smoky);
        EXPECT_EQ(RejectedBranches.size(), std::min(smoky, kRouteTries));
        if (smoky < kRouteTries) {
            ASSERT_TRUE(r.Found);
            EXPECT_EQ(V(r.Branches), (std::vector<int32_t>{50})); // the arc used, not the first parallel
            EXPECT_DOUBLE_EQ(r.Length, 500);
        } else {
            EXPECT_FALSE(r.Found);
            EXPECT_EQ(MinersCell, QString::fromUtf8(kRouteNotFound));
        }
    }
}

TEST_F(Routes, EquallyCheapCandidatesKeepTheEarlier) {
    // Two surface nodes at the same distance; the one earlier in the node
    // order wins, in either order.
    for (bool node20First : {true, false}) {
        QVector<TRow> rows = {{1, 10, 20, 100}, {2, 10, 30, 100}};
        if (!node20First)
            rows = {{2, 10, 30, 100}, {1, 10, 20, 100}};
        // Node order: 10, then the end of the first row.
        Load(rows, {20, 30});
        const TRouteResult r = ToSurface(1, wkLength);
        ASSERT_TRUE(r.Found);
        EXPECT_EQ(V(r.Branches), (std::vector<int32_t>{node20First ? 1 : 2}));
    }
    // Fresh air: candidates in branch order.
    Load({{5, 1, 2, 10}, {6, 2, 3, 50}, {7, 2, 4, 50}, {8, 3, 9, 1}, {9, 4, 9, 1}}, {9});
    Mark(5);
    Mark(6);
    Mark(7);
    BranchArray[size_t(FindBranchIndex(6))].Flow = 1;
    BranchArray[size_t(FindBranchIndex(7))].Flow = 1;
    const TRouteResult r =
        FindRoute(5, 0, rsFreshAir, 0, sfMiners, wkLength, 1, 0, 1, Smoke, ExcludedBranches);
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(V(r.Branches), (std::vector<int32_t>{5, 6})); // 6 leads to branch 8 before 7 to 9
}

TEST_F(Routes, ExcludedBranchStaysExcludedUntilTheListIsEmptied) {
    Load({{1, 1, 2, 10}, {2, 2, 3, 10}, {3, 2, 4, 30}, {4, 4, 3, 30}}, {3});
    EXPECT_EQ(AddExcludedBranch(2), 0);
    EXPECT_EQ(AddExcludedBranch(2), -1);
    EXPECT_EQ(AddExcludedBranch(7), 1);
    for (int round = 0; round < 2; ++round) {
        const TRouteResult r = FindRoute(1, 0, rsRescuerToBranch, 4, sfRescuers, wkLength, 1, 0, 2,
                                         Smoke, ExcludedBranches);
        ASSERT_TRUE(r.Found);
        EXPECT_EQ(V(r.Branches), (std::vector<int32_t>{1, 3})) << round;
    }
    const TRouteResult miners = ToSurface(1, wkTime);
    ASSERT_TRUE(miners.Found);
    EXPECT_EQ(V(miners.Branches), (std::vector<int32_t>{1, 3, 4}));
    ExcludedBranches.clear();
    const TRouteResult again = ToSurface(1, wkTime);
    EXPECT_EQ(V(again.Branches), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(AddRejectedBranch(9), 0);
    EXPECT_EQ(AddRejectedBranch(9), -1);
}

// ------------------------------------------------------------ sound handling

TEST_F(Routes, ParallelBranchesReportTheOneWalked) {
    for (int weightKind : {wkTime, wkLength}) {
        Load({{1, 1, 2, 100}, {2, 1, 2, 50}, {3, 5, 1, 10}}, {2});
        const TRouteResult r = ToSurface(3, weightKind, 1);
        ASSERT_TRUE(r.Found);
        EXPECT_EQ(V(r.Branches), (std::vector<int32_t>{2}));
        EXPECT_DOUBLE_EQ(r.Length, 50);
        EXPECT_NEAR(r.Time, 50 / 52.5, 1e-12);
    }
}

TEST_F(Routes, LongRoutesHaveNoStepLimit) {
    QVector<TRow> rows;
    for (int i = 1; i <= 450; ++i)
        rows.push_back({i, i, i + 1, 2});
    Load(rows, {451});
    for (int weightKind : {wkTime, wkLength}) {
        const TRouteResult r = ToSurface(1, weightKind);
        ASSERT_TRUE(r.Found);
        ASSERT_EQ(r.Branches.size(), 450);
        EXPECT_EQ(r.Branches.front(), 1);
        EXPECT_EQ(r.Branches.back(), 450);
        EXPECT_NEAR(r.Length, 900, 1e-9);
    }
}

TEST_F(Routes, UnbreathableAirWithLiquidationIsRefusedOnce) {
    Load({{1, 1, 2, 10, 1, 20}, {2, 2, 3, 10, 1, -20}, {3, 3, 4, 10}}, {4});
    for (int weightKind : {wkTime, wkLength}) {
        Messages.clear();
        RescuerCell.clear();
        const TRouteResult r =
            FindRoute(1, 0, rsRescuerToBranch, 3, sfRescuers, weightKind, kAtmosphereUnbreathable,
                      kWorkAccidentLiquidation, 2, Smoke, ExcludedBranches);
        EXPECT_FALSE(r.Found);
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].contains(QStringLiteral("выход за размеры массива")));
        EXPECT_EQ(RescuerCell, QString::fromUtf8(kRouteNotFound));
    }
    // Tables 9 and 10 are inside.
    const TRouteResult ok =
        FindRoute(1, 0, rsRescuerToBranch, 3, sfRescuers, wkLength, kAtmosphereUnbreathable,
                  kWorkTransportCasualty, 2, Smoke, ExcludedBranches);
    ASSERT_TRUE(ok.Found);
    // 1 climbs forward (table 10), 2 descends (9), 3 is reached at its start.
    EXPECT_EQ(V(ok.Branches), (std::vector<int32_t>{1, 2}));
    EXPECT_NEAR(ok.Time, 10 / 11.4 + 10 / 13.9, 1e-12);
    EXPECT_DOUBLE_EQ(ok.Length, 20);
}

TEST_F(Routes, UnknownBranchesAndNodesAnswerNotFound) {
    Load({{1, 1, 2, 10}, {2, 2, 3, 10}, {3, 0, 3, 10}}, {3});
    struct Case {
        int start, kind, target;
    };
    const Case cases[] = {
        {99, rsSurfaceNode, 0},    // no such start branch
        {3, rsSurfaceNode, 0},     // a branch without a start node
        {1, rsMinersToBranch, 77}, // no such target
        {1, rsRescuerToBranch, 3}, // a target outside the graph
    };
    for (const Case& c : cases) {
        Messages.clear();
        MinersCell.clear();
        const TRouteResult r = FindRoute(c.start, 0, c.kind, c.target, sfMiners, wkLength, 1, 0, 1,
                                         Smoke, ExcludedBranches);
        EXPECT_FALSE(r.Found) << c.start << " " << c.target;
        EXPECT_EQ(Messages.size(), 1);
        EXPECT_EQ(MinersCell, QString::fromUtf8(kRouteNotFound));
    }
}

// A branch without a length is never walked as 0 m: a route through it, or
// one it might undercut once its length is known, is refused naming it; a
// route that no length of it could beat is the route.
TEST_F(Routes, ABranchWithoutALengthIsNamedWhereItCouldDecideTheRoute) {
    struct Case {
        const char* Name;
        double Length11;
        int Kind;
        int Weights;
        std::vector<int32_t> Route;
        double RouteLength;
        std::vector<int32_t> Without;
    };
    const Case cases[] = {
        {"the shortest way runs through it", kNoLength, rsSurfaceNode, wkLength, {}, 0, {11}},
        {"by time as well", kNoLength, rsSurfaceNode, wkTime, {}, 0, {11}},
        {"typed, it is walked", 150, rsSurfaceNode, wkTime, {11, 12}, 250, {}},
        {"typed longer, the other way", 250, rsSurfaceNode, wkLength, {13}, 300, {}},
        {"a team to a branch beyond another one", 150, rsRescuerToBranch, wkTime, {}, 0, {14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.clear();
        MinersCell.clear();
        RescuerCell.clear();
        // 14 leads off the way to a node from which 15 climbs to the
        // surface: whatever its length, 14 and 15 are no shorter way out.
        Load({{10, 5, 6, 40},
              {11, 6, 7, c.Length11},
              {12, 7, 1, 100},
              {13, 6, 1, 300},
              {14, 6, 8, kNoLength},
              {15, 8, 1, 500}},
             {1});
        const bool team = c.Kind == rsRescuerToBranch;
        const TRouteResult r = FindRoute(10, 1, c.Kind, team ? 15 : 0, team ? sfRescuers : sfMiners,
                                         c.Weights, kAtmosphereBreathable, kWorkExploration,
                                         team ? 2 : 1, Smoke, ExcludedBranches);
        EXPECT_EQ(V(r.WithoutLength), c.Without);
        if (c.Without.empty()) {
            ASSERT_TRUE(r.Found);
            EXPECT_EQ(V(r.Branches), c.Route);
            EXPECT_DOUBLE_EQ(r.Length, c.RouteLength);
            EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
            continue;
        }
        EXPECT_FALSE(r.Found);
        EXPECT_EQ(team ? RescuerCell : MinersCell, QString::fromUtf8(kRouteNotFound));
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(
            Messages[0].startsWith(QStringLiteral("Маршрут из узла 6 не построен: у ветви %1 "
                                                  "нет длины (не заполнен столбец "
                                                  "\"Длина\" на странице \"Сеть\"")
                                       .arg(c.Without[0])))
            << Messages[0].toStdString();
    }
}

// Candidates through fire gases with the air cost a hundredfold, and a way
// rejected for fire gases against the air is tried again without them. A
// way tried through a branch without a length whose least cost is under
// that of the route found might, with its length, have sent the search
// elsewhere: it is named. One that no try took is not.
TEST_F(Routes, AWayWithoutALengthThatMightHaveDecidedAPenalisedRouteIsNamed) {
    // From node 2 the surface lies behind smoky branch 2 (with the air,
    // 100 m), behind 4 without a length and smoky 5 (against the air, 90 m)
    // or behind 6 without a length and 7 (5000 m).
    Load({{1, 1, 2, 10},
          {2, 2, 9, 100},
          {4, 2, 3, kNoLength},
          {5, 3, 9, 90, -1},
          {6, 2, 4, kNoLength},
          {7, 4, 9, 5000}},
         {9});
    Mark(2);
    Mark(5);
    const TRouteResult r = ToSurface(1, wkLength, 1);
    EXPECT_FALSE(r.Found);
    EXPECT_EQ(V(r.WithoutLength), (std::vector<int32_t>{4}));
    // Typed, the search takes it as it is: 4 leads into 5's smoke against
    // the air whatever its length, and the route runs through 2's smoke.
    BranchArray[size_t(FindBranchIndex(4))].LengthUnknown = false;
    BranchArray[size_t(FindBranchIndex(4))].Length = 30;
    const TRouteResult typed = ToSurface(1, wkLength, 1);
    ASSERT_TRUE(typed.Found);
    EXPECT_EQ(V(typed.Branches), (std::vector<int32_t>{2}));
    EXPECT_TRUE(typed.WithoutLength.isEmpty());
}

TEST_F(Routes, RouteTimeCountsAWorkingOfExactlyPointSix) {
    Load({{1, 1, 2, 42, 1, 0, 0.6}, {2, 2, 3, 21, 1, 0, 1.2}}, {3});
    const TRouteResult r = ToSurface(1, wkLength);
    ASSERT_TRUE(r.Found);
    EXPECT_NEAR(r.Time, 42 / 21.0 + 21 / 35.0, 1e-12);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
}

TEST_F(Routes, StartAtTheSurfaceIsARouteOfZeroLength) {
    Load({{1, 1, 2, 10}}, {1});
    const TRouteResult r = ToSurface(1, wkTime);
    EXPECT_TRUE(r.Found);
    EXPECT_TRUE(r.Branches.isEmpty());
    EXPECT_EQ(r.Length, 0);
    EXPECT_TRUE(Messages.contains(QStringLiteral("Путь нулевой длины")));
}

// ------------------------------------------------------------ glue

TEST(RouteText, ParsesBranchListsAndRefusesDamagedText) {
    QStringList log;
    LogMessageCallback = [&log](const QString& t, int, int) { log << t; };
    struct Case {
        QString text;
        QVector<int32_t> list;
        bool logged;
    };
    const Case cases[] = {
        {QString(), {}, false},
        {QStringLiteral("  Путь не найден "), {}, false},
        {QStringLiteral("5"), {5}, false},
        {QStringLiteral(" 12, 15,7 "), {12, 15, 7}, false},
        {QStringLiteral("12,x,7"), {}, true},
        {QStringLiteral("1,,2"), {}, true},
        {QStringLiteral("3.5"), {}, true},
    };
    for (const Case& c : cases) {
        log.clear();
        QVector<int32_t> list = {99};
        ParseRouteText(c.text, list);
        EXPECT_EQ(V(list), V(c.list)) << c.text.toStdString();
        EXPECT_EQ(!log.isEmpty(), c.logged) << c.text.toStdString();
    }
    LogMessageCallback = {};
}

TEST_F(Routes, BuildRouteMarksTheCurrentRowsRouteAndShowsTheRouteView) {
    Load({{4, 1, 2, 10}, {5, 2, 3, 10}, {6, 3, 4, 10}}, {4});
    for (int window : {1, 2}) {
        TRouteWindowHooks& hooks = window == 1 ? MinersRouteWindow : RescuerRouteWindow;
        uint8_t calcWindow = 0;
        hooks.CalcRoutes = [&](uint8_t w, QVector<int32_t>&) {
            calcWindow = w;
            return 7;
        };
        hooks.CurrentRouteText = [] { return QStringLiteral("6, 4"); };
        QVector<int32_t> marks;
        int colour = 0, view = 0;
        RouteSchemeHooks.MarkBranches = [&](const QVector<int32_t>& m, int c) {
            marks = m;
            colour = c;
        };
        RouteSchemeHooks.SetResultView = [&](int k) { view = k; };
        ActiveRouteWindow = uint8_t(window);
        const int result = window == 1 ? BuildMinersRoute() : BuildRescuerRoute();
        EXPECT_EQ(result, 7);
        EXPECT_EQ(calcWindow, window);
        EXPECT_EQ(V(RouteBranchList), (std::vector<int32_t>{6, 4}));
        EXPECT_EQ(V(marks), (std::vector<int32_t>{0, 1, 0, 1}));
        EXPECT_EQ(colour, 255);
        EXPECT_EQ(view, 2);
    }
}

TEST(RouteHeights, HeightsAreReadByBranchNumber) {
    TNetworkTables t;
    t.TablData.SetRowCount(kHeaderRows + 2);
    t.TablData.SetCells(dcNumber, kHeaderRows, QStringLiteral("17"));
    t.TablData.SetCells(dcHeight, kHeaderRows, QStringLiteral("2.4"));
    t.TablData.SetCells(dcNumber, kHeaderRows + 1, QStringLiteral("3"));
    t.TablData.SetCells(dcHeight, kHeaderRows + 1, QString());
    Height.fill(9);
    LoadBranchHeights(t.TablData);
    EXPECT_DOUBLE_EQ(BranchHeight(17), 2.4);
    EXPECT_DOUBLE_EQ(BranchHeight(3), 0);
    EXPECT_DOUBLE_EQ(BranchHeight(1), 0);
    EXPECT_DOUBLE_EQ(BranchHeight(kMaxBranches + 5), 0);
    Height.fill(0);
}

// A route's time is the rounded number of minutes whatever its size: no
// conversion to an integer type turns a large one into another.
TEST(RouteText, TimesAreRoundedMinutesOfAnySize) {
    const std::pair<double, QString> cases[] = {
        {97.6, QStringLiteral("98 мин")},
        {2.5, QStringLiteral("2 мин")}, // half to even
        {3.5, QStringLiteral("4 мин")},
        {0.4, QStringLiteral("0 мин")},
        {-0.2, QStringLiteral("0 мин")},
        {1e12, QStringLiteral("1000000000000 мин")},
        {1.9e97, QString::number(1.9e97, 'f', 0) + QStringLiteral(" мин")},
    };
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(RouteTimeText(minutes), text) << minutes;
    EXPECT_TRUE(RouteTimeText(1.9e97).startsWith(QStringLiteral("19")));
}

// The stored routes of every position follow the data: worked out again on
// a read of the data as they stand, the mark dropped; where they cannot be,
// left as the latest worked out (a window names them, "Сохранить маршрут"
// marks them).
TEST(StoredRoutes, FiguresAreWorkedOutOnTheDataAsTheyStand) {
    using namespace airflow_test;
    TNetworkTables t;
    CalcSettings = TCalcSettings();
    // 1 -> 2 -> 3 -> 4 (fan), level, no heights: 52.5 m/min for miners,
    // 54 for a team in breathable air exploring (table 1, row 7).
    const TNet net{{{1, 1, 2, {}, 0.5}, {2, 2, 3, {}, 0.3}, {3, 3, 4, QStringLiteral("В")}},
                   {{3, -0.1, 0, 100}},
                   {1, 4}};
    Load(t, net);
    t.TablData.SetCells(dcLength, kHeaderRows, QStringLiteral("100"));
    t.TablData.SetCells(dcLength, kHeaderRows + 1, QStringLiteral("200"));
    Height.fill(0);
    auto rows = [&](const QList<QStringList>& m, const QList<QStringList>& s) {
        t.TempTableM.SetRowCount(int(m.size()));
        for (int r = 0; r < m.size(); ++r)
            t.TempTableM.SetRows(r, m[r]);
        t.TempTableS.SetRowCount(int(s.size()));
        for (int r = 0; r < s.size(); ++r)
            t.TempTableS.SetRows(r, s[r]);
    };
    const QString unchecked = kRouteFiguresUncheckedMark;
    auto miners = [&](const QString& length, const QString& time, const QString& route) {
        return QStringList{"1", "1 A", "Из начального (1)", "ближайший узел поверхности", "",
                           length, time, route};
    };
    auto team = [&](const QString& length, const QString& time) {
        return QStringList{"1", "2", "1 A", "2 B", length, time, "2"};
    };
    auto figures = [](const TAStringGrid& g, int row, int col) {
        return (g.Cells(col, row) + " / " + g.Cells(col + 1, row)).toStdString();
    };

    // Nothing read: left alone.
    ForgetSolverInput();
    rows({miners("250 м", "5 мин", "1,2")}, {team("200 м" + unchecked, "4 мин" + unchecked)});
    EXPECT_FALSE(FollowStoredRouteFigures(t.TempTableM, t.TempTableS));
    EXPECT_EQ(figures(t.TempTableM, 0, 5), "250 м / 5 мин");
    EXPECT_EQ(figures(t.TempTableS, 0, 4), "200 м (не проверено) / 4 мин (не проверено)");

    // Read: worked out, the marks gone; a team's figures that one pair of
    // codes gives stand, others stay as they are; so does a route the data
    // cannot walk.
    ASSERT_TRUE(RebuildSolverInput(t, true, {}));
    ASSERT_TRUE(BranchGeometryOfDataAsTheyStand());
    rows({miners("250 м" + unchecked, "5 мин" + unchecked, "1,2"), miners("1 м", "1 мин", "1,7"),
          miners("", "", "")},
         {team("200 м" + unchecked, "4 мин" + unchecked), team("200 м", "99 мин")});
    EXPECT_TRUE(FollowStoredRouteFigures(t.TempTableM, t.TempTableS));
    EXPECT_EQ(figures(t.TempTableM, 0, 5), "300 м / 6 мин");
    EXPECT_EQ(figures(t.TempTableM, 1, 5), "1 м / 1 мин");
    EXPECT_EQ(figures(t.TempTableM, 2, 5), " / ");
    EXPECT_EQ(figures(t.TempTableS, 0, 4), "200 м / 4 мин");
    EXPECT_EQ(figures(t.TempTableS, 1, 4), "200 м / 99 мин");
    const TRouteRowFigures earlier =
        WorkOutRouteRowFigures(t.TempTableS, 1, 4, TeamRouteStartNode("1 A"), sfRescuers,
                               RescuerCodePairs());
    EXPECT_EQ(earlier.State, TRouteFiguresState::Earlier);

    // The data changed since: the latest worked out stay until the next
    // read, which works them out again.
    t.TablData.SetCells(dcLength, kHeaderRows, QStringLiteral("400"));
    NoteDataChanged();
    EXPECT_FALSE(FollowStoredRouteFigures(t.TempTableM, t.TempTableS));
    EXPECT_EQ(figures(t.TempTableM, 0, 5), "300 м / 6 мин");
    EXPECT_EQ(WorkOutRouteRowFigures(t.TempTableM, 0, 5, 1, sfMiners, {{1, 0}}).State,
              TRouteFiguresState::Unchecked);
    ASSERT_TRUE(RebuildSolverInput(t, true, {}));
    EXPECT_TRUE(FollowStoredRouteFigures(t.TempTableM, t.TempTableS));
    // 600 m at 52.5 m/min.
    EXPECT_EQ(figures(t.TempTableM, 0, 5), "600 м / 11 мин");
    ForgetSolverInput();
}

// Every search starts from the mine as it stands and the user's own
// exclusions: the branches an earlier search of either window rejected (on
// this mine, or on a document made since) never close a later one.
TEST_F(Routes, ASearchNeverTakesWhatAnEarlierSearchRejected) {
    struct Case {
        const char* Name;
        QVector<TRow> Rows;
        QVector<int> Surface;
        QVector<int32_t> Route; // the rescuers' route from 1 to 3
        double Length;
    };
    // 1 -> 2 -> 3 -> 4 (surface at 1): branch 2 carries fire gases with the
    // air 2 -> 3, so the miners' way from node 3 to the surface (over 2
    // against the air) is rejected; the team walks it all the same. The
    // second mine has a longer way round (5 -> 6) that a left rejection
    // would have sent the team along.
    const Case cases[] = {
        {"OnlyWay", {{1, 1, 2, 100}, {2, 2, 3, 200}, {3, 3, 4, 100}}, {1}, {2}, 200},
        {"LongerWayRound",
         {{1, 1, 2, 100}, {2, 2, 3, 200}, {3, 3, 4, 100}, {5, 2, 5, 300}, {6, 5, 3, 300}},
         {1},
         {2},
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const bool leftByAnotherDocument : {false, true}) {
            Load(c.Rows, c.Surface);
            Smoke.fill(0);
            Mark(2);
            RejectedBranches.clear();
            if (leftByAnotherDocument) {
                // What a miners' search on the document before left.
                RejectedBranches = {2};
            } else {
                const TRouteResult miners = FindRoute(3, 0, rsSurfaceNode, 0, sfMiners, wkLength,
                                                      1, 0, 1, Smoke, ExcludedBranches);
                ASSERT_TRUE(RejectedBranches.contains(2));
                (void)miners;
            }
            for (int atmosphere : {kAtmosphereBreathable, kAtmosphereUnbreathable}) {
                RescuerCell.clear();
                const TRouteResult team = FindRoute(1, 1, rsRescuerToBranch, 3, sfRescuers,
                                                    wkLength, atmosphere, 0, 2, Smoke,
                                                    ExcludedBranches);
                ASSERT_TRUE(team.Found) << RescuerCell.toStdString();
                EXPECT_EQ(V(team.Branches), V(c.Route));
                EXPECT_DOUBLE_EQ(team.Length, c.Length);
            }
        }
    }
    // The user's own exclusions still hold.
    Load(cases[0].Rows, cases[0].Surface);
    ExcludedBranches = {2};
    EXPECT_FALSE(FindRoute(1, 1, rsRescuerToBranch, 3, sfRescuers, wkLength, 1, 0, 2, Smoke,
                           ExcludedBranches)
                     .Found);
}

// A route through fire gases names them; a fresh-air search that finds
// nothing says why.
TEST_F(Routes, FireGasesOnARouteAndNoFreshAirAreSaid) {
    // 1 -> 2 -> 3 -> 4 (surface), the air with the walk, every branch smoky.
    Load({{1, 1, 2, 200, 5}, {2, 2, 3, 200, 5}, {3, 3, 4, 150, 5}}, {4});
    for (int n : {1, 2, 3})
        Mark(n);
    const TRouteResult out = ToSurface(2, wkTime);
    ASSERT_TRUE(out.Found);
    EXPECT_EQ(V(out.SmokyBranches), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(RouteNoteText(out),
              QStringLiteral("Маршрут проходит по ветвям с пожарными газами: 2, 3."));

    MinersCell.clear();
    const TRouteResult fresh =
        FindRoute(2, 0, rsFreshAir, 0, sfMiners, wkTime, 1, 0, 1, Smoke, ExcludedBranches);
    EXPECT_FALSE(fresh.Found);
    EXPECT_EQ(MinersCell, QString::fromUtf8(kRouteNotFound));
    EXPECT_EQ(RouteNoteText(fresh),
              QStringLiteral("Путь не найден: в сети нет ветвей со свежей струей: по расчету "
                             "пожара пожарные газы доходят до всех ветвей."));

    // Fresh air behind a smoky branch whose air comes towards the walker.
    Load({{1, 1, 2, 200, 5}, {2, 3, 2, 200, 5}, {3, 3, 4, 150, 5}}, {4});
    Smoke.fill(0);
    Mark(1);
    Mark(2);
    const TRouteResult against =
        FindRoute(1, 1, rsFreshAir, 0, sfMiners, wkTime, 1, 0, 1, Smoke, ExcludedBranches);
    EXPECT_FALSE(against.Found);
    EXPECT_EQ(RouteNoteText(against),
              QStringLiteral("Путь не найден: все пути к свежей струе идут навстречу струе с "
                             "пожарными газами (ветви 2)."));

    // Contrast: a smoke-free route says nothing.
    Smoke.fill(0);
    const TRouteResult clean = ToSurface(1, wkTime, 1);
    ASSERT_TRUE(clean.Found);
    EXPECT_TRUE(RouteNoteText(clean).isEmpty());
}

// A node at height 0 counts as one without a height (files and imports
// write 0 for a height never given): a shaft at such a collar is taken as
// level, and the run's log and the route name the node and the branches.
TEST_F(Routes, AShaftTakenAsLevelAtAZeroHeightIsNamed) {
    using namespace airflow_test;
    // 1 (collar) -shaft 100 m-> 2 -200 m-> 3 -adit 600 m-> 4 (mouth); the
    // level at -100 (or +50), the surface at 0 (or +150).
    const TNet net{{{1, 1, 2, {}, 0.1}, {2, 2, 3, {}, 0.1}, {3, 3, 4, {}, 0.1}}, {}, {1, 4}};
    struct Case {
        const char* Name;
        double Surface, Level;
        QVector<int32_t> Route;
        QString Time;
        QStringList Log;
        QString Note;
    };
    const QString levelLog = QStringLiteral(
        "Внимание: у узла %1 на странице \"Узлы\" в столбце \"Вертикальная отметка Z\" 0 или "
        "пусто, а 0 считается не заданной отметкой; угол наклона ветви %2 не определен по "
        "отметкам, и она считается как горизонтальная. Задайте узлу отметку, отличную от 0, или "
        "углы наклона ветвей.");
    const Case cases[] = {
        {"SurfaceAtZero",
         0,
         -100,
         {2, 1},
         QStringLiteral("6 мин"), // 300 m at 52.5 m/min, the shaft as level
         {levelLog.arg(1).arg(1), levelLog.arg(4).arg(3)},
         QStringLiteral("Ветви 1 (узел 1) взяты как горизонтальные: отметка Z узла на странице "
                        "\"Узлы\" равна 0 или пуста, а 0 считается не заданной отметкой, и "
                        "подъем по ним не учтен во времени.")},
        // The climb up the shaft (90 degrees, 7 m/min) loses to the adit.
        {"SurfaceAt150", 150, 50, {3}, QStringLiteral("11 мин"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TNetworkTables t;
        CalcSettings = TCalcSettings();
        const auto drawing = Load(t, net);
        for (auto [row, length] : {std::pair(0, 100), std::pair(1, 200), std::pair(2, 600)})
            t.TablData.SetCells(dcLength, kHeaderRows + row, QString::number(length));
        auto& g = t.TablDavl;
        g.SetRowCount(g.FixedRows() + 4);
        for (int n = 1; n <= 4; ++n) {
            g.SetCells(ncNumber, g.FixedRows() + n - 1, QString::number(n));
            g.SetCells(ncZ, g.FixedRows() + n - 1,
                       Num(n == 1 || n == 4 ? c.Surface : c.Level));
        }
        QStringList log;
        int32_t arcs = 0;
        ASSERT_TRUE(BuildSolverInput(
            t, drawing, imNatural, [&](const QString& text, int, int) { log << text; }, arcs));
        EXPECT_EQ(log, c.Log);
        for (int p = 1; p <= BranchCount; ++p)
            BranchArray[size_t(p)].Flow = 1;
        Smoke.fill(0);
        const TRouteResult r = ToSurface(2, wkTime, 1);
        ASSERT_TRUE(r.Found);
        EXPECT_EQ(V(r.Branches), V(c.Route));
        EXPECT_EQ(RouteTimeText(r.Time), c.Time);
        EXPECT_EQ(RouteNoteText(r), c.Note);
    }
    ForgetSolverInput();
}

} // namespace
