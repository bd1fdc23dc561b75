// The analyses never take the flows of a solve that failed or left a branch
// out of kilter, and never hand the solver a negative resistance: the
// negative regulator of a fixed flow that regulation cannot give stays out
// of the emergencies (the log names its branch), a negative resistance is
// refused by the input, and an analysis whose solve is not balanced is
// refused with a log line that names the branch, its page, texts and grids
// as they were; a summary lists such a candidate as not computed.

#include "AGridUtils.h"
#include "AUtils.h"
#include "AirflowTestNet.h"
#include "VentFire.h"
#include "VentOptimal.h"
#include "VentStability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace airflow_test;

namespace {

// A constant pressure of 100 drives an intake (1), a working (2) beside a
// door (3, set resistance 100) and a return (4). With the working a fixed
// flow of 60 m3/s, more than the intake and the return let through at 100 mm,
// the normal run needs a negative regulator in it; its own resistance is
// less than that regulator's size.
TNet UnregulableMine(const QString& workingType = QStringLiteral("=")) {
    return {{{1, 1, 2, {}, 0.02},
             {2, 2, 3, workingType, 0.005, 60},
             {3, 2, 3, QStringLiteral("АУ"), 0.01, 0, 0, 0, 100},
             {4, 3, 5, {}, 0.03},
             {5, 5, 4, QStringLiteral("ЕТ"), 0, 0, 100}},
            {},
            {1, 4}};
}

class UnbalancedAnalyses : public ::testing::Test {
protected:
    void Prepare(const TNet& net) {
        LoadAnalysisNet(t, env, net);
        MessageCallback = [this](const QString& text) { messages << text; };
        env.Log = [this](const QString& text, int flags, int number) {
            log << text;
            if (flags & kLogBranchRef)
                named << number;
        };
        env.PressureLines = &pressure;
        fireHooks.Message = [this](const QString& text) { messages << text; };
        fireHooks.ThermalDialog = [](const TAStringGrid&, int, double& h) {
            h = 20;
            return true;
        };
        deviceHooks.Message = fireHooks.Message;
    }
    void TearDown() override {
        MessageCallback = nullptr;
        SolverKilterPassLimit = kMaxKilterPasses;
        SolverColdStartForced = false;
    }
    // From here on every solve is left out of kilter: one pass per arc and
    // step, from zero flows.
    static void UnbalanceLaterSolves() {
        SolverKilterPassLimit = 1;
        SolverColdStartForced = true;
    }
    int Row(int number) const { return FindGridRowByInt(t.TablData, dcNumber, number); }
    QStringList Column(int col) const {
        QStringList out;
        for (int r = 0; r < t.TablData.RowCount(); ++r)
            out << t.TablData.Cells(col, r);
        return out;
    }
    std::string Log() const { return log.join('\n').toStdString(); }
    // Every resistance the solver had is not negative, and the flows balance.
    void ExpectSoundSolve() {
        for (int i = 1; i <= BranchCount; ++i) {
            EXPECT_GE(BranchArray[i].Resistance, 0) << "branch " << BranchArray[i].Number;
            EXPECT_LT(std::abs(BranchArray[i].Flow), 1000) << "branch " << BranchArray[i].Number;
        }
        EXPECT_LT(WorstConservation(), 1e-6);
    }

    TNetworkTables t;
    TRunEnvironment env;
    TFireHooks fireHooks;
    TStabilityHooks deviceHooks;
    QStringList log, pressure, messages, report, rich;
    QList<int> named;
};

const QString kLeftOut = QStringLiteral(
    "Ветвь 2: отрицательное сопротивление регулятора %1 в аварийном режиме не учитывается");

// ---- the negative regulator of the normal run stays out of the emergencies

TEST_F(UnbalancedAnalyses, TheNormalRunWarnsOfTheNegativeRegulatorAsBefore) {
    Prepare(UnregulableMine());
    TSolveStatus status;
    ASSERT_TRUE(CalcNaturalDistribution(env, report, &status)) << Log();
    EXPECT_TRUE(SolveBalanced(status)) << Log();
    EXPECT_EQ(BranchArray[BranchPositionOfNumber(2)].Flow, 60);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Недопустимый режим: для ветви 2 требуется отрицательное сопротивление регулятора")))
        << Log();
    EXPECT_LT(CellFloat(t.TablData, dcCalcRegulator, Row(2)), -0.005);
}

struct TEmergencyCase {
    const char* Name;
    bool Fire; // else the device in branch 3 fails
    int Branch;
};
void PrintTo(const TEmergencyCase& c, std::ostream* os) {
    *os << c.Name;
}

class NegativeRegulator : public UnbalancedAnalyses,
                          public ::testing::WithParamInterface<TEmergencyCase> {};

TEST_P(NegativeRegulator, TheEmergencyEndsBalancedWithoutIt) {
    const TEmergencyCase& c = GetParam();
    Prepare(UnregulableMine());
    int lines = 0;
    QString excel;
    const bool made = c.Fire ? CalcFireEmergency(env, c.Branch, rich, fireHooks)
                             : DeviceStabilityAnalysis(env, c.Branch, report, rich, 1, true,
                                                       deviceHooks, lines, excel);
    ASSERT_TRUE(made) << Log();
    // The critical depression's solve builds the input once more.
    EXPECT_GE(log.filter(kLeftOut.arg(FloatToStrFixed(
                             RegulatorFlowResistance[BranchPositionOfNumber(2)], 4)))
                  .size(),
              1)
        << Log();
    EXPECT_TRUE(named.contains(2));
    ExpectSoundSolve();
    // The flows of the emergency stand in the grid, none of thousands.
    for (int r = kHeaderRows; r < t.TablData.RowCount(); ++r)
        EXPECT_LT(std::abs(CellFloat(t.TablData, dcFlowEmergency, r)), 1000) << r;
}

INSTANTIATE_TEST_SUITE_P(Emergencies, NegativeRegulator,
                         ::testing::Values(TEmergencyCase{"FireInTheReturn", true, 4},
                                           TEmergencyCase{"FireInTheDoor", true, 3},
                                           TEmergencyCase{"FireInTheWorking", true, 2},
                                           TEmergencyCase{"DoorFails", false, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UnbalancedAnalyses, TheSummariesOfThatNetworkComputeEveryCandidate) {
    Prepare(UnregulableMine());
    for (int n : {2, 3, 4})
        t.TablData.SetCells(dcInclination, Row(n), QStringLiteral("10"));
    int lines = 0;
    QString working, summary;
    ASSERT_TRUE(FireStabilitySummary(env, true, rich, fireHooks, lines, working, summary)) << Log();
    EXPECT_FALSE(summary.contains(QStringLiteral("не рассчитано"))) << summary.toStdString();
    EXPECT_EQ(summary.count('\n'), 4) << summary.toStdString();
    TAStringGrid rows;
    CopyNumberedRows(t.TablData, rows);
    ASSERT_TRUE(DeviceStabilitySummary(env, rows, report, rich, deviceHooks, lines, summary))
        << Log();
    EXPECT_FALSE(summary.contains(QStringLiteral("не рассчитано"))) << summary.toStdString();
}

// ---- the input refuses a negative resistance

TEST_F(UnbalancedAnalyses, TheInputRefusesANegativeResistance) {
    struct TCase {
        int Col;
        const char* Text;
    };
    for (const TCase& c : {TCase{dcResistance, "-0.5"}, TCase{dcLaminar, "-1"}}) {
        SCOPED_TRACE(c.Text);
        Prepare(UnregulableMine(QString()));
        t.TablData.SetCells(c.Col, Row(4), QString::fromLatin1(c.Text));
        for (uint8_t mode : {imNatural, imOptimal, imDeviceStability, imFire}) {
            log.clear();
            named.clear();
            int32_t arcs = 0;
            EXPECT_FALSE(BuildSolverInput(t, env.DrawingNodes, mode, env.Log, arcs)) << int(mode);
            EXPECT_TRUE(
                log.contains(QStringLiteral("Ошибка: ветвь 4 сопротивление должно быть >=0")))
                << Log();
            EXPECT_TRUE(named.contains(4));
        }
    }
    // A negative emergency regulator typed into an ordinary branch stays out
    // of the emergency modes, named in the log; the natural mode never adds it.
    Prepare(UnregulableMine(QString()));
    t.TablData.SetCells(dcCalcRegulator, Row(2), QStringLiteral("-0.3"));
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(t, env.DrawingNodes, imDeviceStability, env.Log, arcs)) << Log();
    EXPECT_DOUBLE_EQ(BranchArray[BranchPositionOfNumber(2)].Resistance, 0.005);
    EXPECT_TRUE(log.contains(kLeftOut.arg(FloatToStrFixed(-0.3, 4)))) << Log();
}

// ---- an analysis whose solve is not balanced is refused

TEST_F(UnbalancedAnalyses, AFireNotBalancedIsRefusedNamingTheBranch) {
    Prepare(UnregulableMine(QString()));
    fireHooks.ThermalDialog = [](const TAStringGrid&, int, double& h) {
        UnbalanceLaterSolves();
        h = 20;
        return true;
    };
    const QStringList page{QStringLiteral("earlier page")};
    rich = page;
    FireStabilityText = QStringLiteral("earlier");
    EXPECT_FALSE(CalcFireEmergency(env, 4, rich, fireHooks));
    EXPECT_EQ(rich, page);
    const QStringList refused = log.filter(QStringLiteral("Пожар в ветви 4: не рассчитано: "));
    ASSERT_EQ(refused.size(), 1) << Log();
    EXPECT_TRUE(refused[0].contains(QStringLiteral("равновесие не достигнуто"))) << Log();
    EXPECT_TRUE(refused[0].contains(QStringLiteral("ветвь "))) << Log();
    EXPECT_TRUE(FireStabilityText.isEmpty());
    EXPECT_EQ(CalcSettings.Mode, 'N');
    EXPECT_EQ(FireHeatDepression, 0);
    for (int r = kHeaderRows; r < t.TablData.RowCount(); ++r)
        EXPECT_TRUE(t.TablData.Cells(dcFlowEmergency, r).isEmpty()) << r;
    for (int32_t m : ReversedBranchMarks)
        EXPECT_EQ(m, 0);
}

TEST_F(UnbalancedAnalyses, ADeviceFailureNotBalancedIsRefusedNamingTheBranch) {
    Prepare(UnregulableMine(QString()));
    deviceHooks.AskDeviceResistance = [](const QString&) {
        UnbalanceLaterSolves();
        return TDeviceAnswer::No;
    };
    ASSERT_TRUE(CalcNaturalDistribution(env, report)) << Log();
    const QStringList normal = Column(dcFlowNormal);
    const QStringList page{QStringLiteral("earlier page")};
    rich = page;
    int lines = 0;
    QString excel;
    EXPECT_FALSE(
        DeviceStabilityAnalysis(env, 3, report, rich, 1, false, deviceHooks, lines, excel));
    EXPECT_EQ(rich, page);
    const QStringList refused =
        log.filter(QStringLiteral("Отказ устройства в ветви 3: не рассчитано: "));
    ASSERT_EQ(refused.size(), 1) << Log();
    EXPECT_TRUE(refused[0].contains(QStringLiteral("равновесие не достигнуто"))) << Log();
    EXPECT_EQ(CalcSettings.Mode, 'N');
    for (int r = kHeaderRows; r < t.TablData.RowCount(); ++r)
        EXPECT_TRUE(t.TablData.Cells(dcFlowEmergency, r).isEmpty()) << r;
    EXPECT_EQ(Column(dcFlowNormal), normal);
}

TEST_F(UnbalancedAnalyses, SummariesListCandidatesNotBalancedAsNotComputed) {
    Prepare(UnregulableMine(QString()));
    t.TablData.SetCells(dcInclination, Row(4), QStringLiteral("10"));
    fireHooks.WaitCount = [](int done, int) {
        if (done == 0)
            UnbalanceLaterSolves();
    };
    int lines = 0;
    QString working, summary;
    ASSERT_TRUE(FireStabilitySummary(env, true, rich, fireHooks, lines, working, summary)) << Log();
    QStringList body = summary.split('\n', Qt::SkipEmptyParts).mid(1);
    ASSERT_EQ(body.size(), 1) << summary.toStdString();
    EXPECT_TRUE(body[0].startsWith(QStringLiteral("4 \t   0.00\t"))) << body[0].toStdString();
    EXPECT_TRUE(body[0].contains(QStringLiteral("\tне рассчитано: ")) &&
                body[0].contains(QStringLiteral("равновесие не достигнуто")))
        << body[0].toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("Пожар в ветви 4: не рассчитано: ")).size(), 1) << Log();
    EXPECT_TRUE(rich.filter(QStringLiteral("Сводный расчет выполнен не полностью")).size() == 1);

    TearDown();
    TStabilityHooks hooks = deviceHooks;
    hooks.WaitCount = fireHooks.WaitCount;
    TAStringGrid rows;
    CopyNumberedRows(t.TablData, rows);
    ASSERT_TRUE(DeviceStabilitySummary(env, rows, report, rich, hooks, lines, summary)) << Log();
    body = summary.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(body.size(), 3) << summary.toStdString();
    EXPECT_TRUE(body[1].startsWith(QStringLiteral("3 ")) &&
                body[1].contains(QStringLiteral("\tне рассчитано: ")) &&
                body[1].contains(QStringLiteral("равновесие не достигнуто")))
        << body[1].toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("Отказ устройства в ветви 3: не рассчитано: ")).size(), 1)
        << Log();
}

// The normal run an analysis starts from is its base: when it is not
// balanced, the analysis is refused before its own solve, saying so.
TEST_F(UnbalancedAnalyses, AnAnalysisWhoseNormalRunIsNotBalancedIsRefused) {
    struct TCase {
        const char* Name;
        std::function<bool()> Run;
        const char* Said;
    };
    const TCase cases[] = {
        {"fire", [this] { return CalcFireEmergency(env, 4, rich, fireHooks); },
         "Пожар в ветви 4: не рассчитано: нормальный режим не рассчитан: "},
        {"device",
         [this] {
             int lines = 0;
             QString excel;
             return DeviceStabilityAnalysis(env, 3, report, rich, 1, true, deviceHooks, lines,
                                            excel);
         },
         "Отказ устройства в ветви 3: не рассчитано: нормальный режим не рассчитан: "},
        {"fire summary",
         [this] {
             int lines = 0;
             QString working, summary;
             return FireStabilitySummary(env, true, rich, fireHooks, lines, working, summary);
         },
         "Сводный расчет не выполнен: нормальный режим не рассчитан: "},
        {"device summary",
         [this] {
             int lines = 0;
             QString summary;
             TAStringGrid rows;
             CopyNumberedRows(t.TablData, rows);
             return DeviceStabilitySummary(env, rows, report, rich, deviceHooks, lines, summary);
         },
         "Сводный расчет не выполнен: нормальный режим не рассчитан: "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Prepare(UnregulableMine(QString()));
        t.TablData.SetCells(dcInclination, Row(4), QStringLiteral("10"));
        const QStringList page{QStringLiteral("earlier page")};
        rich = page;
        log.clear();
        UnbalanceLaterSolves();
        EXPECT_FALSE(c.Run());
        TearDown();
        EXPECT_EQ(rich, page);
        const QStringList said = log.filter(QString::fromUtf8(c.Said));
        ASSERT_EQ(said.size(), 1) << Log();
        EXPECT_TRUE(said[0].contains(QStringLiteral("равновесие не достигнуто"))) << Log();
        for (int r = kHeaderRows; r < t.TablData.RowCount(); ++r)
            EXPECT_TRUE(t.TablData.Cells(dcFlowEmergency, r).isEmpty()) << r;
    }
}

TEST_F(UnbalancedAnalyses, ARegulatedDistributionNotBalancedLeavesTheGridsAsTheyWere) {
    Prepare(MineGrid(8, 8));
    t.TablData.SetCells(dcRequiredFlow, Row(5), QStringLiteral("20"));
    ASSERT_TRUE(CalcNaturalDistribution(env, ResultList)) << Log();
    const QStringList flows = Column(dcFlowNormal), regulators = Column(dcCalcRegulator);
    const QStringList results = ResultList;
    QString status;
    env.SetStatus = [&status](const QColor&, const QString& text) { status = text; };
    for (uint8_t mode : {imOptimal, imIdeal}) {
        SCOPED_TRACE(int(mode));
        // The natural stage that starts it is left out of kilter.
        UnbalanceLaterSolves();
        log.clear();
        EXPECT_FALSE(RunRegulatedDistribution(env, mode));
        EXPECT_EQ(Column(dcFlowNormal), flows);
        EXPECT_EQ(Column(dcCalcRegulator), regulators);
        EXPECT_EQ(ResultList, results);
        EXPECT_TRUE(status.startsWith(kRunNotMadeText)) << status.toStdString();
        EXPECT_TRUE(status.contains(QStringLiteral("равновесие не достигнуто")))
            << status.toStdString();
        EXPECT_EQ(log.filter(QStringLiteral("Распределение не рассчитано: ")).size(), 1) << Log();
    }
}

} // namespace
