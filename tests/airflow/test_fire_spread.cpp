// The spread of fire gases along the emergency air from the fire branch.

#include "AirflowTestNet.h"
#include "AUtils.h"
#include "VentFire.h"
#include "VentResults.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace airflow_test;

namespace {

const QString PJ = QStringLiteral("ПЖ");

// A random connected network between an intake and a fan outlet, solved, with
// its emergency columns (12, 13) written as an emergency run leaves them.
struct TSpreadNet {
    TNetworkTables T;
    QVector<TDrawingNodeInfo> Drawing;
    int Branches = 0;

    explicit TSpreadNet(unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> r(0.01, 0.5), len(20, 900), sec(4, 20);
        const int inner = 4 + int(rng() % 9);
        TNet net;
        int number = 1;
        net.Branches.push_back({number++, 1, 2, {}, 0.01});
        for (int i = 2; i < inner + 1; ++i)
            net.Branches.push_back({number++, i, i + 1, {}, r(rng)});
        const int extra = 2 + int(rng() % (inner + 2));
        for (int k = 0; k < extra; ++k) {
            const int a = 2 + int(rng() % inner), b = 2 + int(rng() % inner);
            if (a != b)
                net.Branches.push_back({number++, a, b, {}, r(rng)});
        }
        const int fan = number++;
        net.Branches.push_back({fan, inner + 1, 99, QStringLiteral("В")});
        net.Fans.push_back({fan, -0.01, 0, 200});
        net.Surface = {1, 99};
        Drawing = Load(T, net);
        Branches = net.Branches.size();
        for (int row = kHeaderRows; row < kHeaderRows + Branches; ++row) {
            T.TablData.SetCells(dcLength, row, Num(std::round(len(rng))));
            T.TablData.SetCells(dcSection, row, Num(std::round(sec(rng))));
        }
        int32_t arcs = 0;
        EXPECT_TRUE(BuildSolverInput(T, Drawing, imNatural, {}, arcs));
        double last = 0;
        SolveAirDistribution(0, 0, 2, false, true, last);
        WriteSolverResultsToGrids(T, 1, rmDeviceStability, last, {});
    }
    int Row(int k) const { return kHeaderRows + k; }
};

// Reference: arrival times at the nodes, by repeated relaxation until
// nothing changes, from the grid's texts alone; the gases do not pass
// `closedRow` while air moves in it.
std::map<int, double> ReferenceTimes(const TAStringGrid& g, int fireRow, int rows,
                                     int closedRow = -1) {
    struct TEdge {
        int From, To;
        double Minutes;
    };
    std::vector<TEdge> edges;
    auto edge = [&](int row, double divisor) {
        const double q = CellFloat(g, dcFlowEmergency, row);
        const int s = CellInt(g, dcStartNode, row), e = CellInt(g, dcEndNode, row);
        const double v = CellFloat(g, dcVelocity, row), L = CellFloat(g, dcLength, row);
        return TEdge{q > 0 ? s : e, q > 0 ? e : s, v == 0 ? 0.0 : L / (v * divisor)};
    };
    std::map<int, double> t;
    const TEdge f = edge(fireRow, 120);
    t[f.To] = f.Minutes == 0 ? 0.0001 : f.Minutes;
    for (int row = kHeaderRows; row < kHeaderRows + rows; ++row)
        if (row != fireRow && (row != closedRow || CellFloat(g, dcFlowEmergency, row) == 0))
            edges.push_back(edge(row, 60));
    for (bool changed = true; changed;) {
        changed = false;
        for (const TEdge& e : edges) {
            if (!t.count(e.From))
                continue;
            const double arrive = t[e.From] + e.Minutes;
            if (!t.count(e.To) || arrive < t[e.To] - 1e-12) {
                t[e.To] = arrive;
                changed = true;
            }
        }
    }
    return t;
}

// The node whose arrival time a row shows: the fire branch's downstream
// end, any other branch's upstream end.
int TimedNode(const TAStringGrid& g, int row, int fireRow) {
    const double q = CellFloat(g, dcFlowEmergency, row);
    const int s = CellInt(g, dcStartNode, row), e = CellInt(g, dcEndNode, row);
    return row == fireRow ? (q > 0 ? e : s) : (q > 0 ? s : e);
}

TEST(FireSpread, TimesAreShortestTravelTimesOnRandomNetworks) {
    int reached = 0, upstream = 0, against = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        TSpreadNet n(seed);
        auto& g = n.T.TablData;
        const int fireRow = n.Row(int(seed % (n.Branches - 1)));
        g.SetCells(dcType, fireRow, PJ);
        for (int k = 0; k < n.Branches; ++k)
            g.SetCells(dcFireSpreadTime, n.Row(k), QStringLiteral("99")); // an earlier fire
        std::array<int32_t, kMaxBranches + 1> marks{};
        QStringList log;
        ASSERT_TRUE(SetupFireBranch(g, -1, [&](const QString& m, int, int) { log << m; }, marks))
            << seed;
        EXPECT_TRUE(log.isEmpty());
        const std::map<int, double> t = ReferenceTimes(g, fireRow, n.Branches);
        for (int k = 0; k < n.Branches; ++k) {
            const int row = n.Row(k);
            const double q = CellFloat(g, dcFlowEmergency, row);
            const auto it = t.find(TimedNode(g, row, fireRow));
            const double want = it == t.end() ? 0.0 : it->second;
            const int p = BranchPositionOfNumber(CellInt(g, dcNumber, row));
            against += q < 0;
            if (want > 0) {
                ++reached;
                EXPECT_EQ(g.Cells(dcFireSpreadTime, row), FloatToStrFixed(want, 2))
                    << "seed " << seed << " row " << row;
                EXPECT_EQ(marks[p], p);
            } else {
                ++upstream;
                EXPECT_TRUE(g.Cells(dcFireSpreadTime, row).isEmpty()) << "seed " << seed;
                EXPECT_EQ(marks[p], 0);
            }
        }
    }
    // The cases met: reached and upstream branches, air against the drawing.
    EXPECT_GT(reached, 100);
    EXPECT_GT(upstream, 40);
    EXPECT_GT(against, 10);
}

// A branch whose time no one knows: without a length (none typed, its nodes
// nowhere on the plan), or without a section (so no air velocity), as a
// branch drawn by the mouse starts. It passes the gases on, so every branch
// beyond it keeps its mark, but it and every branch the gases might reach
// sooner through it get no time, and it is named once in the log.
struct TUnknownTimeCase {
    const char* Name;
    bool ClearLength;
    const char* Section; // nullptr: the section stays
    const char* Told;    // what the log line says after "Ветвь N: "
};

void PrintTo(const TUnknownTimeCase& c, std::ostream* os) {
    *os << c.Name;
}

class FireSpreadUnknownTime : public ::testing::TestWithParam<TUnknownTimeCase> {};

TEST_P(FireSpreadUnknownTime, PassesTheGasesButNoTime) {
    const TUnknownTimeCase& c = GetParam();
    int named = 0, unknownBeyond = 0, knownBeyond = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        TSpreadNet n(seed);
        auto& g = n.T.TablData;
        const int fireRow = n.Row(int(seed % (n.Branches - 1)));
        const int emptyRow = n.Row(int((seed + 1) % (n.Branches - 1)));
        g.SetCells(dcType, fireRow, PJ);
        if (c.ClearLength)
            g.SetCells(dcLength, emptyRow, QString());
        if (c.Section) {
            // As the run leaves a row without a section: no velocity.
            g.SetCells(dcSection, emptyRow, QString::fromUtf8(c.Section));
            g.SetCells(dcVelocity, emptyRow, QString());
        }
        int32_t arcs = 0;
        ASSERT_TRUE(BuildSolverInput(n.T, n.Drawing, imNatural, {}, arcs));
        const int32_t emptyNumber = CellInt(g, dcNumber, emptyRow);
        std::array<int32_t, kMaxBranches + 1> marks{};
        QStringList log;
        QVector<int> logged;
        ASSERT_TRUE(SetupFireBranch(
            g, -1,
            [&](const QString& m, int f, int number) {
                log << m;
                logged << number;
                EXPECT_EQ(f, kLogBranchWarning);
            },
            marks))
            << seed;
        // Where the gases go: as if the branch took no time; when: only
        // where going round it gives the same.
        const std::map<int, double> soonest = ReferenceTimes(g, fireRow, n.Branches);
        const std::map<int, double> round = ReferenceTimes(g, fireRow, n.Branches, emptyRow);
        bool reachedEmpty = false;
        for (int k = 0; k < n.Branches; ++k) {
            const int row = n.Row(k);
            const int node = TimedNode(g, row, fireRow);
            const double early = soonest.count(node) ? soonest.at(node) : 0.0;
            const double late = round.count(node) ? round.at(node) : 0.0;
            const int p = BranchPositionOfNumber(CellInt(g, dcNumber, row));
            EXPECT_EQ(marks[p], early > 0 ? p : 0) << "seed " << seed << " row " << row;
            if (row == emptyRow) {
                reachedEmpty = early > 0;
                EXPECT_TRUE(g.Cells(dcFireSpreadTime, row).isEmpty()) << "seed " << seed;
            } else if (early > 0 && std::abs(late - early) < 1e-9) {
                ++knownBeyond;
                EXPECT_EQ(g.Cells(dcFireSpreadTime, row), FloatToStrFixed(late, 2))
                    << "seed " << seed << " row " << row;
            } else {
                unknownBeyond += early > 0;
                EXPECT_TRUE(g.Cells(dcFireSpreadTime, row).isEmpty())
                    << "seed " << seed << " row " << row;
            }
        }
        if (reachedEmpty) {
            ++named;
            ASSERT_EQ(log.size(), 1) << seed;
            EXPECT_EQ(logged, QVector<int>{emptyNumber});
            const QString told =
                QStringLiteral("Ветвь %1: ").arg(emptyNumber) + QString::fromUtf8(c.Told);
            EXPECT_TRUE(log[0].startsWith(told)) << log[0].toStdString();
            EXPECT_TRUE(log[0].endsWith(
                QStringLiteral(", время распространения газов по ней и за ней не рассчитано")))
                << log[0].toStdString();
        } else {
            EXPECT_TRUE(log.isEmpty()) << seed;
        }
    }
    // The cases met: the branch reached and named, times known round it and
    // times that only it could have given.
    EXPECT_GT(named, 5);
    EXPECT_GT(unknownBeyond, 5);
    EXPECT_GT(knownBeyond, 20);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FireSpreadUnknownTime,
    ::testing::Values(
        TUnknownTimeCase{"no length", true, nullptr, "нет длины (не заполнен столбец"},
        TUnknownTimeCase{"no section", false, "", "нет сечения (не заполнен столбец \"Сечение\""},
        TUnknownTimeCase{"section typed 0", false, "0", "нет сечения (не заполнен столбец"},
        TUnknownTimeCase{"section of blanks", false, "  ", "нет сечения"},
        TUnknownTimeCase{"section no number", false, "S", "нет сечения"},
        TUnknownTimeCase{"neither", true, "",
                         "нет длины (не заполнен столбец \"Длина\" на странице "
                         "\"Сеть\", а по X, Y узлов на странице \"Узлы\" она "
                         "не вычисляется), нет сечения"}),
    [](const ::testing::TestParamInfo<TUnknownTimeCase>& info) {
        return std::to_string(info.index);
    });

// An empty length between two nodes on the plan is worked out from them, and
// the gases take that time, never none.
TEST(FireSpread, AnEmptyLengthBetweenNodesOnThePlanIsTheirDistance) {
    TSpreadNet n(11);
    auto& g = n.T.TablData;
    const int fireRow = n.Row(0);
    g.SetCells(dcType, fireRow, PJ);
    std::array<int32_t, kMaxBranches + 1> marks{};
    ASSERT_TRUE(SetupFireBranch(g, -1, {}, marks));
    QStringList typed;
    int row = -1;
    for (int k = 0; k < n.Branches; ++k) {
        typed << g.Cells(dcFireSpreadTime, n.Row(k));
        if (row < 0 && n.Row(k) != fireRow && !typed.back().isEmpty() &&
            CellFloat(g, dcVelocity, n.Row(k)) > 0)
            row = n.Row(k);
    }
    ASSERT_GE(row, 0);
    // Its nodes as far apart on the plan as its length says.
    TAStringGrid& nodes = n.T.TablDavl;
    nodes.SetRowCount(nodes.FixedRows() + 2);
    const int r = nodes.FixedRows();
    nodes.SetCells(ncNumber, r, g.Cells(dcStartNode, row));
    nodes.SetCells(ncX, r, QStringLiteral("1000"));
    nodes.SetCells(ncY, r, QStringLiteral("2000"));
    nodes.SetCells(ncNumber, r + 1, g.Cells(dcEndNode, row));
    nodes.SetCells(ncX, r + 1, QStringLiteral("1000"));
    nodes.SetCells(ncY, r + 1, QString::number(2000 + CellFloat(g, dcLength, row), 'g', 12));
    g.SetCells(dcLength, row, QString());
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(n.T, n.Drawing, imNatural, {}, arcs));
    QStringList log;
    ASSERT_TRUE(SetupFireBranch(
        g, -1, [&](const QString& m, int, int) { log << m; }, marks));
    QStringList worked;
    for (int k = 0; k < n.Branches; ++k)
        worked << g.Cells(dcFireSpreadTime, n.Row(k));
    EXPECT_EQ(worked, typed);
    EXPECT_TRUE(log.isEmpty()) << log.join('|').toStdString();
}

TEST(FireSpread, StandingAirInTheFireBranch) {
    TSpreadNet n(7);
    auto& g = n.T.TablData;
    const int fireRow = n.Row(2);
    g.SetCells(dcType, fireRow, PJ);
    g.SetCells(dcVelocity, fireRow, QStringLiteral("0"));
    std::array<int32_t, kMaxBranches + 1> marks{};
    ASSERT_TRUE(SetupFireBranch(g, -1, {}, marks));
    EXPECT_EQ(g.Cells(dcFireSpreadTime, fireRow), FloatToStrFixed(0.0001, 2));
    const int p = BranchPositionOfNumber(CellInt(g, dcNumber, fireRow));
    EXPECT_EQ(marks[p], p);
    const std::map<int, double> t = ReferenceTimes(g, fireRow, n.Branches);
    const double q = CellFloat(g, dcFlowEmergency, fireRow);
    EXPECT_DOUBLE_EQ(t.at(q > 0 ? CellInt(g, dcEndNode, fireRow) : CellInt(g, dcStartNode, fireRow)),
                     0.0001);
}

TEST(FireSpread, NeedsExactlyOneFireBranch) {
    TSpreadNet n(3);
    auto& g = n.T.TablData;
    std::array<int32_t, kMaxBranches + 1> marks{};
    marks[1] = 5;
    QStringList log;
    int flags = 0;
    const auto proc = [&](const QString& m, int f, int) {
        log << m;
        flags = f;
    };
    EXPECT_FALSE(SetupFireBranch(g, -1, proc, marks));
    EXPECT_EQ(log, QStringList{QStringLiteral(
                       "Ошибка: нет ветвей с ПЖ. Чтобы отметить ветвь пожара, введите ПЖ в столбец "
                       "\"Тип ветви\" ее строки на странице \"Сеть\" окна данных")});
    EXPECT_EQ(flags & 0xF0, kLogErrorFlag);
    EXPECT_EQ(marks[1], 0);
    g.SetCells(dcType, n.Row(1), PJ);
    g.SetCells(dcType, n.Row(3), QStringLiteral(" П Ж"));
    log.clear();
    EXPECT_FALSE(SetupFireBranch(g, -1, proc, marks));
    EXPECT_EQ(log, QStringList{QStringLiteral("Ошибка: больше одной ветви с ПЖ")});
    // A fire branch given by position needs no "ПЖ".
    EXPECT_TRUE(SetupFireBranch(g, BranchPositionOfNumber(CellInt(g, dcNumber, n.Row(2))), proc,
                                marks));
}

} // namespace
