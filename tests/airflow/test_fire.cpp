// A fire in one branch: its emergency flows against an independent solve,
// the critical depression, the report texts, and the summary of a fire in
// every candidate branch.

#include "AirflowTestNet.h"
#include "AUtils.h"
#include "SmallMines.h"
#include "VentFire.h"
#include "VentStability.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace airflow_test;

namespace {

const QString OZ = QStringLiteral("ОЗ");
const QString AU = QStringLiteral("АУ");
const QString UP = QStringLiteral("УП");
const QString PJ = QStringLiteral("ПЖ");

// A constant pressure of 100 feeds an intake, a face (branch 2) in parallel
// with a door (branch 3, set resistance 100 in column 8) and a return. The
// face may be drawn against its air.
TNet FaceAndDoor(bool faceReversed, const QString& faceType = OZ) {
    return {{{1, 1, 2, {}, 0.02},
             faceReversed ? TBranchRow{2, 3, 2, faceType, 0.5, 12}
                          : TBranchRow{2, 2, 3, faceType, 0.5, 12},
             {3, 2, 3, AU, 0.01, 0, 0, 0, 100},
             {4, 3, 5, {}, 0.03},
             {5, 5, 4, QStringLiteral("ЕТ"), 0, 0, 100}},
            {},
            {1, 4}};
}

class FireFixture : public ::testing::Test {
protected:
    void Prepare(const TNet& net) {
        LoadAnalysisNet(t, env, net);
        MessageCallback = [this](const QString& text) { messages << text; };
        env.Log = [this](const QString& text, int, int) { log << text; };
        env.PressureLines = &pressure;
        hooks.Message = [this](const QString& text) { messages << text; };
        // The face is level: the dialog gives the depression held by the test.
        hooks.ThermalDialog = [this](const TAStringGrid&, int row, double& h) {
            ++dialogs;
            dialogRow = row;
            h = heldDepression;
            return true;
        };
    }
    void TearDown() override { MessageCallback = nullptr; }
    int RowOfBranch(int number) const {
        for (int r = kHeaderRows; r < t.TablData.RowCount(); ++r)
            if (t.TablData.Cells(dcNumber, r) == QString::number(number))
                return r;
        return -1;
    }
    QStringList Types() const {
        QStringList types;
        for (int r = 0; r < t.TablData.RowCount(); ++r)
            types << t.TablData.Cells(dcType, r);
        return types;
    }
    bool Fire(int branch, double hT) {
        heldDepression = hT;
        return FireStabilityAnalysis(env, branch, report, rich, CalcSettings.UnitsFactor, hooks,
                                     last, lines, excel);
    }
    // The check solver on the fire input with the extra branch a source of hT.
    TCheckResult CheckFire(int branch, double hT) {
        const int row = RowOfBranch(branch);
        const QString type = t.TablData.Cells(dcType, row);
        t.TablData.SetCells(dcType, row, PJ);
        int32_t arcs = 0;
        EXPECT_TRUE(BuildSolverInput(t, env.DrawingNodes, imFire, {}, arcs));
        t.TablData.SetCells(dcType, row, type);
        TBranchDataRec& f = BranchArray[BranchCount];
        f.HasCharacteristic = 1;
        f.FanA = f.FanB = 0;
        f.FanC = hT;
        f.Resistance = 0;
        const TCheckResult c = TCheckSolver().Solve();
        EXPECT_TRUE(c.Converged);
        return c;
    }
    // The pressure across the branch from its start to its end node with its
    // flow held at q (0: the branch closed), by the check solver.
    double HeldDrop(int branch, double q) {
        int32_t arcs = 0;
        EXPECT_TRUE(BuildSolverInput(t, env.DrawingNodes, imNatural, {}, arcs));
        const int p = BranchPositionOfNumber(branch);
        FlowLowerBound[p] = FlowUpperBound[p] = q;
        const TCheckResult c = TCheckSolver().Solve();
        EXPECT_TRUE(c.Converged);
        const TBranchDataRec& b = BranchArray[p];
        return c.Pressure[b.StartNode] - c.Pressure[b.EndNode];
    }

    TNetworkTables t;
    TRunEnvironment env;
    TFireHooks hooks;
    QStringList log, pressure, messages, report, rich;
    double heldDepression = 0, last = 0;
    int dialogs = 0, dialogRow = -1, lines = 0;
    QString excel;
};

// ------------------------------------------------------------ one fire

struct TFireCase {
    bool FaceReversed;
    double Depression;
};

class FireInTheFace : public FireFixture, public ::testing::WithParamInterface<TFireCase> {};

TEST_P(FireInTheFace, FlowsAndCriticalDepressionAgreeWithIndependentSolves) {
    const TFireCase c = GetParam();
    Prepare(FaceAndDoor(c.FaceReversed));
    const QStringList types = Types();
    ASSERT_TRUE(CalcNaturalDistribution(env, report));
    const double normal = CellFloat(t.TablData, dcFlowNormal, RowOfBranch(2));
    ASSERT_NE(normal, 0);
    ASSERT_EQ(normal < 0, c.FaceReversed);

    ASSERT_TRUE(Fire(2, c.Depression)) << log.join('\n').toStdString();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(dialogRow, RowOfBranch(2));
    EXPECT_EQ(Types(), types);
    EXPECT_DOUBLE_EQ(FireHeatDepression, c.Depression);
    std::vector<double> got(6, 0.0);
    for (int n = 1; n <= 5; ++n)
        got[n] = BranchArray[BranchPositionOfNumber(n)].Flow;
    const int face = BranchPositionOfNumber(2);
    // The split is undone: the face ends at its drawn end node again, and the
    // extra branch and node are out of the arrays.
    EXPECT_EQ(BranchArray[face].EndNode, FindNodeIndex(c.FaceReversed ? 2 : 3));
    EXPECT_EQ(BranchCount, 5);
    EXPECT_EQ(NodeCount, 5);

    const TCheckResult want = CheckFire(2, c.Depression);
    for (int n = 1; n <= 5; ++n)
        EXPECT_NEAR(got[n], want.Flow[BranchPositionOfNumber(n)], 1e-4) << "branch " << n;

    // The fire opposes the air when its depression pushes against the normal
    // flow, however the face is drawn.
    const bool opposing = (c.Depression > 0) != (normal > 0);
    if (!opposing) {
        EXPECT_EQ(CriticalDepression, 0);
        EXPECT_TRUE(rich.contains(QStringLiteral("Критическая депрессия          нет")));
        EXPECT_EQ(got[2] > 0, normal > 0); // supported, never reversed
        return;
    }
    const double dir = normal > 0 ? 1 : -1;
    const double closed = std::abs(HeldDrop(2, 0));
    const double held = std::abs(HeldDrop(2, dir * kCriticalFlow));
    EXPECT_GT(CriticalDepression, 0);
    EXPECT_NEAR(CriticalDepression, held, 1e-3);
    EXPECT_NEAR(CriticalDepression, closed, 0.05);
    // A depression beyond the critical one reverses the face, a smaller one
    // does not.
    const bool reversed = (got[2] > 0) != (normal > 0);
    EXPECT_EQ(reversed, std::abs(c.Depression) > CriticalDepression)
        << "h_T " << c.Depression << " h_C " << CriticalDepression;
    EXPECT_EQ(ReversedBranchMarks[face], reversed ? 1 : 0);
    EXPECT_TRUE(rich.contains(QStringLiteral("Критическая депрессия  ") +
                              QString::asprintf("%8.1f", CriticalDepression) +
                              QStringLiteral("мм.вд.ст.")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FireInTheFace,
    ::testing::Values(TFireCase{false, 20}, TFireCase{false, -20}, TFireCase{false, -60},
                      TFireCase{false, -99}, TFireCase{false, -120}, TFireCase{true, 20},
                      TFireCase{true, -20}, TFireCase{true, -60}, TFireCase{true, -99},
                      TFireCase{true, 99}, TFireCase{true, 120}),
    [](const auto& info) {
        return std::string(info.param.FaceReversed ? "Reversed" : "Drawn") +
               (info.param.Depression < 0 ? "Minus" : "Plus") +
               std::to_string(int(std::abs(info.param.Depression)));
    });

class FireAnalysis : public FireFixture {
protected:
    void SetUp() override { Prepare(FaceAndDoor(false)); }
};

TEST_F(FireAnalysis, ReportHeadingsAndTexts) {
    t.TablData.SetCells(dcName, RowOfBranch(2), QStringLiteral("Лава 2"));
    ASSERT_TRUE(CalcNaturalDistribution(env, report));
    ASSERT_TRUE(Fire(2, -150));
    const QString h = QString::asprintf("%8.1f", CriticalDepression);
    const QStringList want{
        QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ ПРОВЕТРИВАНИЯ ПРИ ПОЖАРЕ"),
        QStringLiteral("      "),
        QStringLiteral("ПОЖАР В ВЕТВИ 2 Лава 2"),
        QStringLiteral("Тепловая депрессия    -150.0мм.вд.ст."),
        QStringLiteral("Критическая депрессия  ") + h + QStringLiteral("мм.вд.ст."),
        QStringLiteral("      Д А Н Н Ы Е   О   П О Т Р Е Б И Т Е Л Я Х"),
        QStringLiteral("---------------------------------------------------!-------------------------!"),
        QStringLiteral("!номер! Тип !   Расход воздуха,м3/с   !Отклонение,%!     Наименование        !"),
        QStringLiteral("!ветви!ветви!требуем!норм.реж!авар.реж!            !                         !"),
        QStringLiteral("!-----!-----!-------!--------!--------!------------!-------------------------!")};
    ASSERT_GE(rich.size(), want.size() + 2);
    EXPECT_EQ(rich.mid(0, want.size()).join('\n').toStdString(), want.join('\n').toStdString());
    EXPECT_EQ(rich.last(), QStringLiteral("      "));
    EXPECT_EQ(rich[rich.size() - 2],
              QStringLiteral("!") + QString(78, QLatin1Char('-')));

    // The face reversed: listed with " опр. " and its type "ПЖ" of the fire.
    const int face = BranchPositionOfNumber(2);
    const double Q = BranchArray[face].Flow;
    ASSERT_LT(Q, 0);
    const double normal = CellFloat(t.TablData, dcFlowNormal, RowOfBranch(2));
    const QString line = QStringLiteral("!   2 !ПЖ   !   12.0!") + QString::asprintf("%8.2f", normal) +
                         QStringLiteral("!") + QString::asprintf("%8.2f", Q) +
                         QStringLiteral("!   опр.     !Лава 2                   !");
    EXPECT_TRUE(rich.contains(line)) << rich.join('\n').toStdString();
    const QString row = QStringLiteral("   2\tПЖ   \t   12.0\t") + QString::asprintf("%8.1f", normal) +
                        QStringLiteral("\t") + QString::asprintf("%8.1f", Q) +
                        QStringLiteral("\t  опр. \tЛава 2                   \n");
    EXPECT_TRUE(excel.startsWith(
        QStringLiteral("Пожар в ветви 2 Лава 2\nТепловая депрессия -150.0мм.вд.ст.\nКритическая "
                       "депрессия ") +
        QString::asprintf("%6.1f", CriticalDepression) +
        QStringLiteral("мм.вд.ст.\nНомер\tТип\tТребуемый\tНормальный\tАварийный\tОтклонение,%"
                       "\tНаименование\nветви\tветви\tрасход, м3/с\tрасход, м3/с\tрасход, "
                       "м3/с\t \t \n")))
        << excel.toStdString();
    EXPECT_TRUE(excel.contains(row)) << excel.toStdString();
    EXPECT_TRUE(StabilityReportText.startsWith(QStringLiteral(
        "Номер ветви\tТип ветви\tТребуемый расход, м3/с\tНормальный расход, м3/с\tАварийный "
        "расход, м3/с\tОтклонение, %\tНаименование\n")));
    EXPECT_TRUE(StabilityReportText.contains(row));
    EXPECT_EQ(lines, 4 + int(report.size()));
}

TEST_F(FireAnalysis, PerMinuteHeadingsAndSupportingFire) {
    CalcSettings.UnitsFactor = 60;
    ASSERT_TRUE(CalcNaturalDistribution(env, report));
    ASSERT_TRUE(Fire(2, 30));
    EXPECT_TRUE(rich.contains(QStringLiteral(
        "!Номер! Тип !  Расход воздуха,м3/мин. !Отклонение,%!     Наименование        !")));
    EXPECT_TRUE(rich.contains(QStringLiteral("Критическая депрессия          нет")));
    EXPECT_TRUE(excel.contains(QStringLiteral("Критическая депрессия нет\n")));
    EXPECT_TRUE(excel.contains(
        QStringLiteral("ветви\tветви\tрасход, м3/мин\tрасход, м3/мин\tрасход, м3/мин\t \t \n")));
}

TEST_F(FireAnalysis, FailuresKeepTheTypes) {
    const QStringList types = Types();
    ASSERT_TRUE(CalcNaturalDistribution(env, report));
    // The dialog cancelled.
    hooks.ThermalDialog = [](const TAStringGrid&, int, double&) { return false; };
    EXPECT_FALSE(FireStabilityAnalysis(env, 2, report, rich, 1, hooks, last, lines, excel));
    EXPECT_EQ(Types(), types);
    // Not made: no title over nothing on the page.
    EXPECT_TRUE(rich.isEmpty()) << rich.join('\n').toStdString();
    // The fire input refused: the dialog leaves a branch that starts where it ends.
    hooks.ThermalDialog = [this](const TAStringGrid&, int, double& h) {
        h = -20;
        t.TablData.SetCells(dcEndNode, RowOfBranch(4), QStringLiteral("3"));
        return true;
    };
    EXPECT_FALSE(FireStabilityAnalysis(env, 2, report, rich, 1, hooks, last, lines, excel));
    EXPECT_EQ(Types(), types);
    EXPECT_FALSE(log.isEmpty());
    EXPECT_TRUE(rich.isEmpty()) << rich.join('\n').toStdString();
}

// A fire is an analysis, not an edit of the mine: its depression serves it
// alone, so column 18 (the draught of a shaft) and every other input stay,
// and the normal run after it gives the whole table it gave before. The
// fire in the draught's own branch, in a working fed by it, supporting and
// opposing the air.
TEST_F(FireAnalysis, TheNormalRunAfterAFireGivesTheTableItGaveBefore) {
    const auto table = [this] {
        QStringList cells;
        for (int r = 0; r < t.TablData.RowCount(); ++r)
            cells << t.TablData.Rows(r).join(QLatin1Char('|'));
        return cells;
    };
    ASSERT_TRUE(CalcNaturalDistribution(env, report));
    const QStringList before = table();
    ASSERT_EQ(t.TablData.Cells(dcNaturalDraught, RowOfBranch(5)), QStringLiteral("100"));
    for (int branch : {5, 2}) {
        for (double hT : {30.0, -60.0}) {
            SCOPED_TRACE(QStringLiteral("fire in %1, h %2").arg(branch).arg(hT).toStdString());
            heldDepression = hT;
            ASSERT_TRUE(CalcFireEmergency(env, branch, rich, hooks))
                << log.join('\n').toStdString();
            EXPECT_DOUBLE_EQ(FireHeatDepression, heldDepression);
            EXPECT_EQ(t.TablData.Cells(dcNaturalDraught, RowOfBranch(5)), QStringLiteral("100"));
            EXPECT_TRUE(t.TablData.Cells(dcNaturalDraught, RowOfBranch(2)).isEmpty());
            ASSERT_TRUE(CalcNaturalDistribution(env, report));
            EXPECT_EQ(table().join('\n').toStdString(), before.join('\n').toStdString());
        }
    }
}

TEST_F(FireAnalysis, AnyNumberOfFiresLeavesTheArraysAsTheyWere) {
    ASSERT_TRUE(CalcNaturalDistribution(env, report));
    ASSERT_EQ(NodeCount, 5);
    const TShape drawn = ShapeOfArrays();
    const auto fireThatFailsAfterItsSplit = [&] {
        // The fire branch's number twice: the fire input splits the branch,
        // then refuses the repeated number.
        hooks.ThermalDialog = [this](const TAStringGrid&, int, double& h) {
            h = -20;
            t.TablData.SetCells(dcNumber, RowOfBranch(4), QStringLiteral("2"));
            return true;
        };
        EXPECT_FALSE(FireStabilityAnalysis(env, 2, report, rich, 1, hooks, last, lines, excel));
        EXPECT_TRUE(log.contains(QStringLiteral("Ошибка: повторяется ветвь 2")));
        t.TablData.SetCells(dcNumber, kHeaderRows + 3, QStringLiteral("4"));
        hooks.ThermalDialog = [this](const TAStringGrid&, int, double& h) {
            h = heldDepression;
            return true;
        };
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Supporting, then opposing the air (two fire inputs for the critical
        // depression), then a fire input refused after its split.
        ASSERT_TRUE(CalcNaturalDistribution(env, report));
        ASSERT_TRUE(Fire(2, 20)) << log.join('\n').toStdString();
        EXPECT_EQ(ShapeOfArrays(), drawn);
        ASSERT_TRUE(Fire(2, -150)) << log.join('\n').toStdString();
        EXPECT_EQ(ShapeOfArrays(), drawn);
        fireThatFailsAfterItsSplit();
        EXPECT_EQ(NodeCount, drawn.Nodes);
        EXPECT_EQ(BranchCount, drawn.Branches);
        ASSERT_TRUE(CalcFireEmergency(env, 2, rich, hooks)) << log.join('\n').toStdString();
        EXPECT_EQ(ShapeOfArrays(), drawn);
    }
}

TEST_F(FireAnalysis, EmergencyRunWritesFlowsAndSpreadSeesTheDrawnNetwork) {
    const QStringList types = Types();
    heldDepression = -150;
    ASSERT_TRUE(CalcFireEmergency(env, 2, rich, hooks)) << log.join('\n').toStdString();
    EXPECT_EQ(CalcSettings.Mode, 'A');
    EXPECT_EQ(Types(), types);
    EXPECT_FALSE(FireStabilityText.isEmpty());
    EXPECT_GT(StabilityLineCount, 4);
    const int face = BranchPositionOfNumber(2);
    EXPECT_NEAR(CellFloat(t.TablData, dcFlowEmergency, RowOfBranch(2)), BranchArray[face].Flow,
                0.01);
    ASSERT_LT(BranchArray[face].Flow, 0);
    // The fire overturns the whole circuit: the gases go back through the
    // face to node 2, out by the intake and round through the door; the
    // return and the source, now upstream, stay clear.
    ASSERT_LT(BranchArray[BranchPositionOfNumber(1)].Flow, 0);
    std::array<int32_t, kMaxBranches + 1> marks{};
    ASSERT_TRUE(SetupFireBranch(t.TablData, face, env.Log, marks));
    for (int n : {1, 2, 3, 4, 5}) {
        const int p = BranchPositionOfNumber(n);
        const bool reached = n <= 3;
        EXPECT_EQ(marks[p], reached ? p : 0) << n;
        EXPECT_EQ(t.TablData.Cells(dcFireSpreadTime, RowOfBranch(n)).isEmpty(), !reached) << n;
    }
}

TEST_F(FireAnalysis, FireRowOfTheGasSpread) {
    QStringList got;
    const TLogMessageProc proc = [&](const QString& m, int, int) { got << m; };
    EXPECT_EQ(FindFireRow(t.TablData, proc), -1);
    EXPECT_EQ(got, QStringList{QStringLiteral(
                       "Ошибка: нет ветвей с ПЖ. Чтобы отметить ветвь пожара, введите ПЖ в столбец "
                       "\"Тип ветви\" ее строки на странице \"Сеть\" окна данных")});
    t.TablData.SetCells(dcType, RowOfBranch(4), QStringLiteral(" П Ж "));
    got.clear();
    EXPECT_EQ(FindFireRow(t.TablData, proc), RowOfBranch(4));
    EXPECT_TRUE(got.isEmpty());
    t.TablData.SetCells(dcType, RowOfBranch(1), PJ);
    EXPECT_EQ(FindFireRow(t.TablData, proc), -1);
    EXPECT_EQ(got, QStringList{QStringLiteral("Ошибка: больше одной ветви с ПЖ")});
}

// The fire input of "the ПЖ branch" has one fire: two marks are refused,
// naming both; a fire named by its number splits that branch alone.
TEST_F(FireAnalysis, TheFireInputSplitsOneBranch) {
    t.TablData.SetCells(dcType, RowOfBranch(4), PJ);
    t.TablData.SetCells(dcType, RowOfBranch(1), QStringLiteral(" П Ж "));
    QStringList got;
    env.Log = [&](const QString& m, int, int) { got << m; };
    EXPECT_FALSE(RebuildFireInput(env));
    EXPECT_EQ(got.join('\n').toStdString(),
              "Ошибка: больше одной ветви с ПЖ (ветви 1, 4): пожар рассчитывается в одной ветви");
    UndoFireSplit(0);
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(t, env.DrawingNodes, imNatural, {}, arcs));
    const int drawn = BranchCount;
    for (int32_t fire : {1, 4, 2}) {
        SCOPED_TRACE(fire);
        ASSERT_TRUE(BuildSolverInput(t, env.DrawingNodes, imFire, env.Log, arcs, fire));
        EXPECT_EQ(BranchCount, drawn + 1);
        EXPECT_EQ(arcs, drawn + 1);
        // The extra branch continues the named branch; the other mark is an
        // airway.
        EXPECT_EQ(BranchArray[BranchPositionOfNumber(fire)].EndNode, NodeCount);
        for (int32_t n : {1, 4})
            EXPECT_TRUE(BranchArray[BranchPositionOfNumber(n)].TypeCode.isEmpty()) << n;
        UndoFireSplit(0);
        EXPECT_EQ(BranchCount, drawn);
    }
    EXPECT_EQ(OtherFireMarks(t.TablData, 4), QVector<int32_t>{1});
    EXPECT_EQ(OtherFireMarksText(t.TablData, 4).toStdString(),
              "ветвь 1 с типом ПЖ рассчитана в этом пожаре как обычная выработка: пожар только в "
              "ветви 4");
    EXPECT_EQ(OtherFireMarksText(t.TablData, 0).toStdString(),
              "ветви 1, 4 с типом ПЖ рассчитаны в пожарах других ветвей как обычная выработка");
}

// ------------------------------------------------------------ the summary

TEST(FireSummaryTexts, ReversalColumn) {
    EXPECT_EQ(ReversalColumnText({}), QStringLiteral(" Устойчиво"));
    EXPECT_EQ(ReversalColumnText({7, 12, 305}), QStringLiteral("7,12,305"));
    // Four-digit numbers: 13 of them make 64 characters, the first list of
    // 60 or more; the rest is left out.
    QVector<int32_t> many;
    for (int n = 1001; n <= 1020; ++n)
        many << n;
    const QString cut = ReversalColumnText(many);
    EXPECT_EQ(cut, QStringLiteral("1001,1002,1003,1004,1005,1006,1007,1008,1009,1010,1011,1012,"
                                  "1013,..."));
    // A list that reaches 60 with its last number is still marked as cut.
    QVector<int32_t> twelve(many.begin(), many.begin() + 12);
    twelve[0] = 10001; // 60 characters
    EXPECT_EQ(ReversalColumnText(twelve).right(4), QStringLiteral(",..."));
}

TEST(FireSummaryTexts, InclinationKeepsItsSignWhateverTheList) {
    TFireSummaryRow r{25, QStringLiteral("Uklon 3"), 4.567, 300, 9.5, -12.34, -35.126, {}};
    QVector<int32_t> many;
    for (int n = 1001; n <= 1020; ++n)
        many << n;
    for (const QString& list : {ReversalColumnText({}), ReversalColumnText(many)}) {
        r.Reversals = list;
        // The flow in the unit of the calculation.
        EXPECT_EQ(FireSummaryText(r, 1).toStdString(),
                  ("25 Uklon 3\t   4.57\t 300.00\t 9.50\t-12.3\t -35.13\t" + list + "\n")
                      .toStdString());
        EXPECT_EQ(FireSummaryText(r, 60).toStdString(),
                  ("25 Uklon 3\t    274\t 300.00\t 9.50\t-12.3\t -35.13\t" + list + "\n")
                      .toStdString());
        EXPECT_EQ(FireSummaryLine(r).toStdString(),
                  QString::asprintf("!%4s %-40s : %7.2f : %-68s:", "25", "Uklon 3", -35.126,
                                    list.toUtf8().constData())
                      .toStdString());
    }
}

class FireSummaryRun : public FireFixture {
protected:
    bool Summarise(bool byInclination) {
        return FireStabilitySummary(env, byInclination, rich, hooks, lines, working, summary);
    }
    void SetUp() override {
        hooks.WaitOpen = [this](int steps) {
            ++opened;
            waitSteps = steps;
        };
        hooks.WaitStep = [this] { ++stepped; };
        hooks.WaitClose = [this] { ++closed; };
    }
    QString working = QStringLiteral("old"), summary;
    int opened = 0, closed = 0, stepped = 0, waitSteps = 0;
};

const QStringList kSummaryHead{
    QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ СХЕМЫ ПРИ ПОЖАРАХ"), QString(130, QLatin1Char('-')),
    QStringLiteral("!    №  и наименование                         :  Тепл.  :  Номера ветвей, в "
                   "которых происходит опрокидывание струи             !"),
    QStringLiteral("!     ветви с пожаром                          :  депр.  :                     "
                   "                                                 !"),
    QStringLiteral("!----------------------------------------------:----------------------------"
                   "----------------------------------------------------!")};
const QString kSummaryHeader = QStringLiteral(
    "Наименование ветви с пожаром\tРасход воздуха, м3/с\tДлина участка, м\tСечение, "
    "м2\tУгол наклона\tТепл. депр.\tНомера ветвей, в которых происходит опрокидывание струи\n");

// Without a candidate there is nothing to summarise: no table of headings
// alone, which would read as a mine where no fire reverses the air, but a
// word naming what is missing; the page keeps what it held.
TEST_F(FireSummaryRun, ByTypeWithoutCandidatesSaysSo) {
    Prepare(FaceAndDoor(false));
    const QStringList types = Types();
    QStringList said;
    hooks.Message = [&](const QString& text) { said << text; };
    rich = QStringList{QStringLiteral("held")};
    ASSERT_FALSE(Summarise(false));
    EXPECT_EQ(rich, QStringList{QStringLiteral("held")});
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].toStdString(),
              "Нет ветвей для расчета пожарной устойчивости по типу ветви: ни одна ветвь не имеет "
              "тип \"УП\" (столбец \"Тип ветви\" на странице \"Сеть\")");
    EXPECT_TRUE(log.join('\n').contains(said[0])) << log.join('\n').toStdString();
    EXPECT_EQ(Types(), types);
    // The wait window of the normal run closes with the refusal.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(FireSummaryRun, OneCandidateLineAgainstAnIndependentSolve) {
    Prepare(FaceAndDoor(false, UP));
    const int row = RowOfBranch(2);
    t.TablData.SetCells(dcName, row, QStringLiteral("Lava 2"));
    t.TablData.SetCells(dcInclination, row, QStringLiteral("-10"));
    // A level candidate of the same type gives no line.
    t.TablData.SetCells(dcType, RowOfBranch(4), UP);
    const QStringList types = Types();
    ASSERT_TRUE(Summarise(false)) << log.join('\n').toStdString();
    EXPECT_EQ(Types(), types);
    ASSERT_EQ(rich.size(), kSummaryHead.size() + 2) << rich.join('\n').toStdString();
    EXPECT_EQ(lines, 4);

    // The normal flow, the depression after TPog minutes, and the flows of the
    // fire by the check solver.
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(t, env.DrawingNodes, imNatural, {}, arcs));
    const TCheckResult normal = TCheckSolver().Solve();
    const int face = BranchPositionOfNumber(2);
    const double Q = normal.Flow[face];
    ASSERT_GT(Q, 0);
    const double hT = CheckedThermalDepression(90, 300, 10, -10, Q);
    ASSERT_LT(hT, 0);
    const TCheckResult fire = CheckFire(2, hT);
    QStringList reversed;
    for (int n = 1; n <= 5; ++n) {
        const int p = BranchPositionOfNumber(n);
        if ((fire.Flow[p] > 0) != (normal.Flow[p] > 0))
            reversed << QString::number(n);
    }
    const QString column = reversed.isEmpty() ? QStringLiteral(" Устойчиво") : reversed.join(',');
    EXPECT_EQ(rich[kSummaryHead.size()].toStdString(),
              QString::asprintf("!   2 %-40s : %7.2f : %-68s:", "Lava 2", hT,
                                column.toUtf8().constData())
                  .toStdString());
    EXPECT_EQ(summary.toStdString(),
              (kSummaryHeader + QStringLiteral("2 Lava 2\t") +
               QString::asprintf("%7.2f", fire.Flow[face]) +
               QStringLiteral("\t 300.00\t10.00\t-10.0\t") + QString::asprintf("%7.2f", hT) +
               QLatin1Char('\t') + column + QLatin1Char('\n'))
                  .toStdString());
}

TEST_F(FireSummaryRun, AFireThatReversesNothingIsStable) {
    // Rising with the air: the fire supports the ventilation.
    Prepare(FaceAndDoor(false));
    t.TablData.SetCells(dcInclination, RowOfBranch(2), QStringLiteral("8"));
    CalcSettings.MinUgol = 5;
    ASSERT_TRUE(Summarise(true));
    ASSERT_EQ(rich.size(), kSummaryHead.size() + 2);
    EXPECT_TRUE(rich[kSummaryHead.size()].endsWith(QStringLiteral(" : ") +
                                                   QStringLiteral(" Устойчиво").leftJustified(68) +
                                                   QLatin1Char(':')));
    EXPECT_TRUE(summary.endsWith(QStringLiteral("\t Устойчиво\n")));
    // Below the minimum inclination the branch is no candidate, and with no
    // other the summary says why.
    CalcSettings.MinUgol = 8.5;
    QStringList said;
    hooks.Message = [&](const QString& text) { said << text; };
    ASSERT_FALSE(Summarise(true));
    EXPECT_EQ(rich.size(), kSummaryHead.size() + 2);
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].toStdString(),
              "Нет ветвей для расчета пожарной устойчивости по углу наклона: ни одна ветвь не "
              "наклонена на 8.50 град. или больше (наибольший угол наклона 8.00 град.)");
}

// Why no branch is a candidate, for each thing that keeps one out.
TEST(FireSummaryTexts, NoCandidateSaysWhy) {
    const double least = CalcSettings.MinUgol;
    CalcSettings.MinUgol = 3;
    const QString head = QStringLiteral("Нет ветвей для расчета пожарной устойчивости по ");
    struct TCase {
        TFireCandidateSearch Search;
        const char* Why;
    };
    auto search = [](bool byAngle, auto change) {
        TFireCandidateSearch s;
        s.ByInclination = byAngle;
        change(s);
        return s;
    };
    const TCase cases[] = {
        {search(true, [](TFireCandidateSearch&) {}),
         "углу наклона: ни в одной ветви не задан угол наклона (столбец \"Угол наклона\" на "
         "странице \"Сеть\") и ни у одного узла не задана вертикальная отметка Z (страница "
         "\"Узлы\"), по которой он рассчитывается"},
        {search(true, [](TFireCandidateSearch& s) { s.AnyHeight = true; }),
         "углу наклона: ни в одной ветви нет угла наклона: он не задан (столбец \"Угол наклона\" "
         "на странице \"Сеть\") и не получен из вертикальных отметок Z ее узлов"},
        {search(true,
                [](TFireCandidateSearch& s) {
                    s.AnyInclination = true;
                    s.Steepest = 2;
                }),
         "углу наклона: ни одна ветвь не наклонена на 3.00 град. или больше (наибольший угол "
         "наклона 2.00 град.)"},
        {search(true,
                [](TFireCandidateSearch& s) {
                    s.Unfit = {4, 7};
                }),
         "углу наклона: у ветвей с углом наклона от 3.00 град. (4, 7) не задана длина или "
         "сечение либо нет расхода воздуха в нормальном режиме"},
        {search(false, [](TFireCandidateSearch&) {}),
         "типу ветви: ни одна ветвь не имеет тип \"УП\" (столбец \"Тип ветви\" на странице "
         "\"Сеть\")"},
        {search(false, [](TFireCandidateSearch& s) { s.Unfit = {9}; }),
         "типу ветви: у ветвей с типом \"УП\" (9) не задана длина или сечение либо нет расхода "
         "воздуха в нормальном режиме"},
        {search(false,
                [](TFireCandidateSearch& s) {
                    s.NoDepression = {5};
                    s.Unfit = {9};
                }),
         "типу ветви: тепловая депрессия пожара в ветвях с типом \"УП\" (5) равна 0: угол "
         "наклона не задан или равен 0, у ветвей 9 не задана длина или сечение либо нет расхода "
         "воздуха в нормальном режиме"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(NoFireCandidateText(c.Search).toStdString(),
                  (head + QString::fromUtf8(c.Why)).toStdString());
    }
    CalcSettings.MinUgol = least;
}

TEST_F(FireSummaryRun, AFailedFireInputKeepsTypesAndClosesTheWaitWindow) {
    Prepare(FaceAndDoor(false, UP));
    t.TablData.SetCells(dcInclination, RowOfBranch(2), QStringLiteral("-10"));
    // A row with a negative number: the normal run leaves it out, the fire
    // input refuses it.
    t.TablData.SetRowCount(t.TablData.RowCount() + 1);
    const int extra = t.TablData.RowCount() - 1;
    t.TablData.SetCells(dcNumber, extra, QStringLiteral("-7"));
    t.TablData.SetCells(dcStartNode, extra, QStringLiteral("3"));
    t.TablData.SetCells(dcEndNode, extra, QStringLiteral("5"));
    const QStringList types = Types();
    EXPECT_FALSE(Summarise(false));
    EXPECT_EQ(Types(), types);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    // The message names the branch taken out and how to bring it back.
    EXPECT_TRUE(messages.contains(
        QStringLiteral("В сети есть ветви с отрицательным номером: ветвь 7 убрана из расчета "
                       "(номер -7): верните ее в расчет: Свойства, Номер, \"Ввести в расчет\"")))
        << messages.join('\n').toStdString();
    // The table says that it stops short, and at which candidate; so does
    // its text for the reports.
    const QString stop = QStringLiteral("! Расчет прерван, таблица не полная: пожар в ветви 2: ");
    ASSERT_GE(rich.size(), 2);
    EXPECT_TRUE(rich[rich.size() - 2].startsWith(stop)) << rich.join('\n').toStdString();
    EXPECT_TRUE(summary.contains(stop));
    EXPECT_TRUE(log.filter(stop).size() == 1) << log.join('\n').toStdString();
}

// ------------------------------------------------------------ node pressures

// Every run that writes node pressures, on the small mines: the pressures
// are those of the flows with every source that drove them, the fire's
// thermal depression included. Each branch drops, from its start node to
// its end node, what its airway loses (with the regulators the run's input
// gave it), less its fan's pressure and, in the fire's branch, less the
// fire's depression; the surface nodes meet the atmosphere at 0.
enum class TPressureRun { Normal, Fire, FireOfTheMark, DeviceFailure };

struct TPressureCase {
    const char* Name;
    TSmallMine Mine;
    TPressureRun Run;
    int Branch;
    double FanFlow; // the fan's flow as the run gives it today; 0: not held
};

void PrintTo(const TPressureCase& c, std::ostream* os) {
    *os << c.Name;
}

class RunPressures : public FireFixture, public ::testing::WithParamInterface<TPressureCase> {
protected:
    double P(int node) const { return NodeArray[FindNodeIndex(node)].Pressure; }
};

TEST_P(RunPressures, CloseAroundEveryLoopWithEverySourceThatDroveTheFlows) {
    const TPressureCase c = GetParam();
    Prepare(SmallMineNet(c.Mine));
    SmallMineCells(t);
    const bool fire = c.Run == TPressureRun::Fire || c.Run == TPressureRun::FireOfTheMark;
    switch (c.Run) {
    case TPressureRun::Normal:
        ASSERT_TRUE(CalcNaturalDistribution(env, report)) << log.join('\n').toStdString();
        break;
    case TPressureRun::FireOfTheMark:
        // The gas-spread time's fire: the branch typed "ПЖ".
        t.TablData.SetCells(dcType, RowOfBranch(c.Branch), PJ);
        [[fallthrough]];
    case TPressureRun::Fire:
        ASSERT_TRUE(CalcFireEmergency(env, c.Branch, rich, hooks))
            << log.join('\n').toStdString() << messages.join('\n').toStdString();
        ASSERT_GT(FireHeatDepression, 1);
        break;
    case TPressureRun::DeviceFailure:
        ASSERT_TRUE(DeviceStabilityAnalysis(env, c.Branch, report, rich, 1, true,
                                            TStabilityHooks{}, lines, excel))
            << log.join('\n').toStdString();
        break;
    }
    for (int s : {1, 6})
        EXPECT_NEAR(P(s), 0, 0.05) << "surface node " << s;
    for (int i = 1; i <= BranchCount; ++i) {
        const TBranchDataRec& b = BranchArray[i];
        const double q = b.Flow;
        double drop = b.Resistance * q * std::abs(q) + b.LaminarResistance * q;
        if (b.HasCharacteristic > 0)
            drop -= b.FanA * q * q + b.FanB * q + b.FanC;
        if (fire && b.Number == c.Branch)
            drop -= FireHeatDepression;
        EXPECT_NEAR(P(NodeArray[b.StartNode].Number) - P(NodeArray[b.EndNode].Number), drop, 0.05)
            << "branch " << b.Number << " Q " << q;
    }
    // The fan's inlet is the fan's pressure below the atmosphere.
    const double fan = BranchArray[BranchPositionOfNumber(smFanDrift)].Flow;
    EXPECT_NEAR(P(5), -SmallMineFanPressure(fan), 0.05);
    if (c.FanFlow > 0) {
        EXPECT_NEAR(fan, c.FanFlow, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SmallMines, RunPressures,
    ::testing::Values(
        TPressureCase{"LineNormal", TSmallMine::Line, TPressureRun::Normal, 0, 0},
        TPressureCase{"LineFire", TSmallMine::Line, TPressureRun::Fire, smReturn, 52.36},
        TPressureCase{"LineFireOfTheMark", TSmallMine::Line, TPressureRun::FireOfTheMark,
                      smReturn, 52.36},
        TPressureCase{"DistrictFire", TSmallMine::District, TPressureRun::Fire, smReturn, 0},
        TPressureCase{"RegulatedFire", TSmallMine::Regulated, TPressureRun::Fire, smReturn, 0},
        TPressureCase{"HeadingNormal", TSmallMine::Heading, TPressureRun::Normal, 0, 0},
        TPressureCase{"HeadingFire", TSmallMine::Heading, TPressureRun::Fire, smReturn, 58.15},
        TPressureCase{"HeadingDoorDestroyed", TSmallMine::Heading, TPressureRun::DeviceFailure,
                      8, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------------------------ a held flow

// A branch held at its flow in normal air keeps, in every emergency, the
// whole throttle that held it there, counted once: its airway and the
// regulator the normal run worked out, which already holds the one typed.
TEST_F(FireFixture, AFlowHeldInNormalAirKeepsItsWholeThrottleCountedOnce) {
    Prepare(SmallMineNet(TSmallMine::Regulated));
    SmallMineCells(t);
    ASSERT_TRUE(CalcNaturalDistribution(env, report)) << log.join('\n').toStdString();
    const int held = BranchPositionOfNumber(6);
    const double q = BranchArray[held].Flow;
    ASSERT_NEAR(q, 10, 0.01);
    // B-G's whole throttle: its drop over its flow squared.
    const double drop = NodeArray[FindNodeIndex(2)].Pressure - NodeArray[FindNodeIndex(7)].Pressure;
    const double whole = drop / (q * q);
    EXPECT_NEAR(CellFloat(t.TablData, dcCalcRegulator, RowOfBranch(6)), whole - 0.01, 1e-4);
    for (uint8_t mode : {uint8_t(imDeviceStability), uint8_t(imFire)}) {
        int32_t arcs = 0;
        ASSERT_TRUE(BuildSolverInput(t, env.DrawingNodes, mode, {}, arcs)) << int(mode);
        EXPECT_NEAR(BranchArray[BranchPositionOfNumber(6)].Resistance, whole, 1e-3) << int(mode);
    }
    ASSERT_TRUE(CalcFireEmergency(env, smReturn, rich, hooks)) << log.join('\n').toStdString();
    const double inFire = BranchArray[BranchPositionOfNumber(6)].Flow;

    // The same mine with B-G an airway of that whole throttle, no "=".
    TNet same = SmallMineNet(TSmallMine::Regulated);
    for (TBranchRow& b : same.Branches)
        if (b.Number == 6) {
            b.Type.clear();
            b.R = whole;
            b.SetRegulator = 0;
        }
    Prepare(same);
    SmallMineCells(t);
    ASSERT_TRUE(CalcFireEmergency(env, smReturn, rich, hooks)) << log.join('\n').toStdString();
    EXPECT_NEAR(inFire, BranchArray[BranchPositionOfNumber(6)].Flow, 0.01);
}

} // namespace
