// The summaries over many candidates: one solver input serves every device
// and fire candidate and gives exactly what an input built anew for each of
// them gives, flows and lines alike, on a mine with every kind of branch;
// the node and branch counts stay those of the drawn network however many
// fires ran.

#include "AirflowTestNet.h"
#include "VentFire.h"
#include "VentSolver.h"
#include "VentStability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace airflow_test;

namespace {

// The summary mine with the branch kinds that the input reads apart: fixed
// flows, regulators, laminar parts, natural draught both ways, fans (one
// with its curve top in range), a stopped fan, a fixed flow that emergencies
// release; fans and draught sources are inclined candidates too.
QVector<TDrawingNodeInfo> LoadEveryKindMine(TNetworkTables& t, int branches, unsigned seed) {
    TNet net = VariedMine(branches, seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, 99);
    const int airways = int(net.Branches.size()) - 5;
    for (int k = 0; k < airways; ++k) {
        TBranchRow& b = net.Branches[k];
        if (!b.Type.isEmpty())
            continue;
        const int p = pick(rng);
        if (p < 25) {
            b.Type = QStringLiteral("АУ");
            b.SetRegulator = 0.5 + p;
        } else if (p < 30) {
            b.Type = QStringLiteral("УП");
        } else if (p < 32) {
            b.Type = QStringLiteral("ОЗ");
            b.Required = 2;
        }
    }
    net.Branches[airways / 5].Type = QStringLiteral("ВО");
    net.Branches[airways / 6].Type = QStringLiteral("П=");
    net.Branches[airways / 6].Required = 1.5;
    const QVector<TDrawingNodeInfo> drawing = Load(t, net);
    auto& g = t.TablData;
    std::uniform_int_distribution<int> incline(-20, 20);
    for (int r = kHeaderRows; r < g.RowCount(); ++r) {
        g.SetCells(dcLength, r, QString::number(100 + pick(rng) * 3));
        g.SetCells(dcSection, r, QString::number(6 + pick(rng) / 10));
        g.SetCells(dcInclination, r, QString::number(incline(rng)));
    }
    auto& nodes = t.TablDavl;
    nodes.SetRowCount(nodes.FixedRows() + NodeCount);
    for (int i = 1; i <= NodeCount; ++i)
        nodes.SetCells(ncNumber, nodes.FixedRows() + i - 1, QString::number(NodeArray[i].Number));
    return drawing;
}

// One run of a summary: its lines, its text and the flows of every candidate.
struct TSummaryRun {
    QStringList Rich;
    QString Text;
    int Lines = 0;
    bool Ok = false;
    std::vector<std::vector<double>> Flows;
    TShape Shape;
};

std::vector<double> Flows() {
    std::vector<double> f;
    for (int i = 1; i <= BranchCount; ++i)
        f.push_back(BranchArray[i].Flow);
    return f;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

enum class TSummaryKind { Devices, FireByType, FireByInclination };

class OneInputPerSummary : public ::testing::TestWithParam<TSummaryKind> {
protected:
    void SetUp() override {
        CalcSettings = TCalcSettings();
        CalcSettings.Precision = 2;
        DocumentKind = 3;
        SchemeChecked = true;
        SurfaceNodeText.clear();
        env.Tables = &t;
        env.DrawingNodes = LoadEveryKindMine(t, 160, 5);
        env.Log = [this](const QString& text, int, int) { log << text; };
        // The first run writes the grids' results (required flows with two
        // decimals among them) that every later run reads.
        QStringList report;
        ASSERT_TRUE(CalcNaturalDistribution(env, report));
        log.clear();
    }
    void TearDown() override {
        SummaryInputRebuiltPerCandidate = false;
        SummaryStartsAtNormalFlows = true;
    }

    TSummaryRun Run(bool rebuildEach) {
        SummaryInputRebuiltPerCandidate = rebuildEach;
        PrepareNodeArrayFromDrawing(env.DrawingNodes);
        TSummaryRun run;
        int total = 0;
        const auto count = [&](int done, int all) {
            total = all;
            if (done > 0)
                run.Flows.push_back(Flows());
        };
        QStringList report;
        QString working;
        switch (GetParam()) {
        case TSummaryKind::Devices: {
            TStabilityHooks hooks;
            hooks.WaitCount = count;
            TAStringGrid rows;
            CopyNumberedRows(t.TablData, rows);
            run.Ok =
                DeviceStabilitySummary(env, rows, report, run.Rich, hooks, run.Lines, run.Text);
            break;
        }
        case TSummaryKind::FireByType:
        case TSummaryKind::FireByInclination: {
            TFireHooks hooks;
            hooks.WaitCount = count;
            run.Ok = FireStabilitySummary(env, GetParam() == TSummaryKind::FireByInclination,
                                          run.Rich, hooks, run.Lines, working, run.Text);
            break;
        }
        }
        EXPECT_EQ(int(run.Flows.size()), total);
        run.Shape = ShapeOfArrays();
        return run;
    }

    TNetworkTables t;
    TRunEnvironment env;
    QStringList log;
};

TEST_P(OneInputPerSummary, GivesWhatAnInputPerCandidateGivesBitForBit) {
    const TSummaryRun each = Run(true);
    const QStringList eachLog = log;
    log.clear();
    const TSummaryRun once = Run(false);
    ASSERT_TRUE(each.Ok) << eachLog.join('\n').toStdString();
    ASSERT_TRUE(once.Ok) << log.join('\n').toStdString();
    EXPECT_EQ(log, eachLog);
    // Enough candidates to mean something.
    EXPECT_GT(each.Flows.size(), GetParam() == TSummaryKind::FireByType ? 5u : 25u);
    ASSERT_EQ(once.Flows.size(), each.Flows.size());
    for (size_t k = 0; k < each.Flows.size(); ++k)
        ASSERT_TRUE(SameBits(once.Flows[k], each.Flows[k])) << "candidate " << k;
    EXPECT_EQ(once.Rich, each.Rich);
    EXPECT_EQ(once.Text, each.Text);
    EXPECT_EQ(once.Lines, each.Lines);
    // The arrays end with the drawn network's counts and lists.
    EXPECT_EQ(once.Shape, each.Shape);
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(t, env.DrawingNodes, imNatural, {}, arcs));
    EXPECT_EQ(once.Shape, ShapeOfArrays());
}

// Every candidate's network is the drawn one changed in one place, and its
// solve begins at the normal flows; it ends where the solve begun at the
// estimate's own first flows ends, within what the method's tolerances leave
// open around airways with little loss per unit of flow.
TEST_P(OneInputPerSummary, BegunAtTheNormalFlowsEndsWhereItsOwnStartEnds) {
    SummaryStartsAtNormalFlows = false;
    const TSummaryRun own = Run(false);
    const QStringList ownLog = log;
    log.clear();
    SummaryStartsAtNormalFlows = true;
    const TSummaryRun normal = Run(false);
    ASSERT_TRUE(own.Ok) << ownLog.join('\n').toStdString();
    ASSERT_TRUE(normal.Ok) << log.join('\n').toStdString();
    EXPECT_EQ(log, ownLog);
    EXPECT_EQ(normal.Lines, own.Lines);
    EXPECT_EQ(normal.Rich.size(), own.Rich.size());
    EXPECT_EQ(normal.Shape, own.Shape);
    ASSERT_EQ(normal.Flows.size(), own.Flows.size());
    const double eps = KilterRules::FineTolerances(FlowStepOfIndex(11)).Eps;
    for (size_t k = 0; k < own.Flows.size(); ++k)
        for (size_t b = 0; b < own.Flows[k].size(); ++b) {
            const TBranchDataRec& r = BranchArray[b + 1];
            const double q = std::min(std::abs(own.Flows[k][b]), std::abs(normal.Flows[k][b]));
            const double slope = 2 * r.Resistance * q + r.LaminarResistance;
            double open = r.Resistance > 0 ? 2 * std::sqrt(2 * eps / r.Resistance) : 1.0;
            if (slope > 0)
                open = std::min(open, 4 * eps / slope);
            ASSERT_NEAR(normal.Flows[k][b], own.Flows[k][b], 1e-5 + open)
                << "candidate " << k << ", branch " << r.Number;
        }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OneInputPerSummary,
                         ::testing::Values(TSummaryKind::Devices, TSummaryKind::FireByType,
                                           TSummaryKind::FireByInclination),
                         [](const auto& info) {
                             switch (info.param) {
                             case TSummaryKind::Devices:
                                 return std::string("Devices");
                             case TSummaryKind::FireByType:
                                 return std::string("FireByType");
                             default:
                                 return std::string("FireByInclination");
                             }
                         });

// A network whose node array is nearly full: every fire needs one node for
// its split, and a summary whose fires kept theirs stopped after the first
// few with "номер узла больше 5001", its table half done.
TEST(FireSummaryNearTheNodeLimit, EveryCandidateFinishes) {
    CalcSettings = TCalcSettings();
    CalcSettings.Precision = 2;
    DocumentKind = 3;
    SchemeChecked = true;
    TNetworkTables t;
    TRunEnvironment env;
    env.Tables = &t;
    env.DrawingNodes = LoadSummaryMine(t, 220, 4);
    QStringList log;
    env.Log = [&](const QString& text, int, int) { log << text; };
    for (int n = 900000; env.DrawingNodes.size() < kMaxNodes - 2; ++n)
        env.DrawingNodes.push_back({n, false, false});
    PrepareNodeArrayFromDrawing(env.DrawingNodes);
    const int nodes = NodeCount;
    int candidates = 0;
    TFireHooks hooks;
    hooks.WaitCount = [&](int, int total) { candidates = total; };
    QStringList rich;
    QString working, summary;
    int lines = 0;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(FireStabilitySummary(env, false, rich, hooks, lines, working, summary))
            << log.join('\n').toStdString();
        EXPECT_GT(candidates, 4);
        EXPECT_GT(lines - 3, 4);
        EXPECT_TRUE(rich.filter(QStringLiteral("Расчет прерван")).isEmpty());
        EXPECT_EQ(NodeCount, nodes);
        EXPECT_TRUE(log.filter(QStringLiteral("номер узла больше")).isEmpty())
            << log.join('\n').toStdString();
    }
}

// The split of a built input and its return, against the fire build itself.
TEST(FireSplitOfABuiltInput, IsTheBuildsSplitAndGoesBackWhole) {
    CalcSettings = TCalcSettings();
    TNetworkTables t;
    const QVector<TDrawingNodeInfo> drawing = LoadEveryKindMine(t, 120, 3);
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(t, drawing, imFire, {}, arcs));
    const TShape drawn = ShapeOfArrays();
    for (int p : {1, 7, BranchCount / 2, BranchCount - 1}) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(SplitFireBranchOfInput(p, {}));
        const TShape split = ShapeOfArrays();
        JoinFireBranchOfInput(p);
        EXPECT_EQ(ShapeOfArrays(), drawn);
        // The build with the branch typed as the fire lays the same arrays.
        int row = kHeaderRows;
        while (CellInt(t.TablData, dcNumber, row) != BranchArray[p].Number)
            ++row;
        const QString type = t.TablData.Cells(dcType, row);
        t.TablData.SetCells(dcType, row, kTypeFire);
        ASSERT_TRUE(BuildSolverInput(t, drawing, imFire, {}, arcs));
        t.TablData.SetCells(dcType, row, type);
        EXPECT_EQ(split, ShapeOfArrays());
        JoinFireBranchOfInput(p);
        EXPECT_EQ(ShapeOfArrays(), drawn);
        ASSERT_TRUE(BuildSolverInput(t, drawing, imFire, {}, arcs));
    }
}

} // namespace
