// The normal run as the scheme window calls it, without a window.

#include "AirflowTestNet.h"
#include "VentRun.h"

#include <gtest/gtest.h>

using namespace airflow_test;

namespace {

class NormalRun : public ::testing::Test {
protected:
    void SetUp() override {
        CalcSettings = TCalcSettings();
        DocumentKind = 3; // a data file: nothing to compare
        SchemeChecked = false;
        TNet net{{{1, 1, 2, {}, 0.5},
                  {2, 2, 3, {}, 0.3, 4.0},
                  {3, 2, 3, {}, 0.6},
                  {4, 3, 4, QStringLiteral("В")}},
                 {{4, -0.1, 0, 100}},
                 {1, 4}};
        env.Tables = &tables;
        env.DrawingNodes = Load(tables, net);
        tables.TablData.SetCells(dcGasFlow, kHeaderRows, "1.2");
        auto& g = tables.TablDavl;
        g.SetRowCount(g.FixedRows() + 4);
        for (int k = 0; k < 4; ++k)
            g.SetCells(ncNumber, g.FixedRows() + k, QString::number(k + 1));
        env.Log = [this](const QString& t, int, int) { log << t; };
        env.ClearLog = [this] { log.clear(); };
        env.SetStatus = [this](const QColor& c, const QString& t) {
            statusColor = c;
            status = t;
            ++statusCalls;
        };
        env.PressureLines = &pressureLines;
        env.ShowResults = [this] { ++shown; };
        SurfaceNodeText = QStringLiteral("1;4;");
    }
    TNetworkTables tables;
    TRunEnvironment env;
    QStringList log, pressureLines;
    QString status = QStringLiteral("old");
    QColor statusColor;
    int statusCalls = 0;
    int shown = 0;
};

TEST_F(NormalRun, FillsTheTablesAndReports) {
    DeviceStabilityText = QStringLiteral("old analysis");
    ReversedBranchMarks[2] = 1;
    EXPECT_EQ(ZorvanApp_RunAirDistribution(env), 0);
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    EXPECT_EQ(status, QStringLiteral("Нормальное воздухораспределение"));
    EXPECT_EQ(statusColor, QColor(Qt::black));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(CalcSettings.Mode, 'N');
    EXPECT_TRUE(DeviceStabilityText.isEmpty());
    EXPECT_EQ(ReversedBranchMarks[2], 0);
    EXPECT_TRUE(SchemeChecked);

    // Flows, depressions, gas and node pressures are in the grids.
    for (int r = kHeaderRows; r < kHeaderRows + 4; ++r) {
        EXPECT_FALSE(tables.TablData.Cells(dcFlowNormal, r).isEmpty()) << r;
        EXPECT_FALSE(tables.TablData.Cells(dcDepression, r).isEmpty()) << r;
        EXPECT_FALSE(tables.TablData.Cells(dcGasPercent, r).isEmpty()) << r;
    }
    EXPECT_FALSE(tables.TablDavl.Cells(ncPressure, tables.TablDavl.FixedRows() + 2).isEmpty());
    EXPECT_EQ(tables.TablDavl.Cells(ncIncoming, tables.TablDavl.FixedRows()),
              QStringLiteral("Поверхность"));
    EXPECT_TRUE(pressureLines.join('\n').contains(QStringLiteral("Д А В Л Е Н И Е")));
    ASSERT_FALSE(ResultList.isEmpty());
    EXPECT_EQ(ResultList[0], QStringLiteral("ЕСТЕСТВЕННОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ"));
    EXPECT_EQ(ResultList.size(), 1 + 7 + 1 + 1); // one consumer
    // The consumer grid was rebuilt from the required flows.
    EXPECT_EQ(tables.TablConsumers.Cells(ccNumber, kHeaderRows), QStringLiteral("2"));
}

// A network that nothing drives has zero flows, its right answer: the run
// says why, naming the fan and the natural draught it lacks. A fan, a
// natural draught or a fixed flow moves the air, and then nothing is said.
TEST_F(NormalRun, ANetworkThatNothingDrivesSaysSo) {
    struct TCase {
        const char* Name;
        QString FanType;  // of branch 4
        QString Draught;  // column 18 of branch 1, typed "ЕТ" when given
        QString Required; // branch 3 a fixed flow "=" when given
        bool Said;
    };
    const QString ET = QStringLiteral("ЕТ");
    for (const TCase& c :
         {TCase{"fan", QStringLiteral("В"), {}, {}, false}, TCase{"no fan", {}, {}, {}, true},
          TCase{"stopped fan", QStringLiteral("ВО"), {}, {}, true},
          TCase{"draught of 0", {}, QStringLiteral("0"), {}, true},
          TCase{"natural draught", {}, QStringLiteral("5"), {}, false},
          TCase{"fixed flow", {}, {}, QStringLiteral("3"), false}}) {
        SCOPED_TRACE(c.Name);
        auto& g = tables.TablData;
        g.SetCells(dcType, kHeaderRows + 3, c.FanType);
        if (c.FanType != QStringLiteral("В"))
            tables.TablVen.SetCells(vcNumber, kHeaderRows, QString());
        else
            tables.TablVen.SetCells(vcNumber, kHeaderRows, QStringLiteral("4"));
        g.SetCells(dcResistance, kHeaderRows + 3,
                   c.FanType.isEmpty() ? QStringLiteral("0.1") : QString());
        g.SetCells(dcType, kHeaderRows, c.Draught.isEmpty() ? QString() : ET);
        g.SetCells(dcNaturalDraught, kHeaderRows, c.Draught);
        g.SetCells(dcType, kHeaderRows + 2, c.Required.isEmpty() ? QString() : QStringLiteral("="));
        g.SetCells(dcRequiredFlow, kHeaderRows + 2, c.Required);
        ZorvanApp_RunAirDistribution(env);
        EXPECT_EQ(log.contains(NothingDrivesAirText()), c.Said) << log.join('\n').toStdString();
    }
}

TEST_F(NormalRun, FailedInputShowsNoSuccess) {
    ASSERT_EQ(ZorvanApp_RunAirDistribution(env), 0);
    const QString flow = tables.TablData.Cells(dcFlowNormal, kHeaderRows);
    const int nodeRow = tables.TablDavl.FixedRows() + 2;
    const QString pressure = tables.TablDavl.Cells(ncPressure, nodeRow);
    const QString gas = tables.TablData.Cells(dcGasPercent, kHeaderRows);
    // A duplicate branch number now.
    tables.TablData.SetCells(dcNumber, kHeaderRows + 2, "2");
    statusCalls = 0;
    shown = 0;
    const TRunResult r = CalcNormalDistribution(env);
    EXPECT_FALSE(r.InputOk);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), QStringLiteral("Ошибка: повторяется ветвь 2"));
    // The status says the run was not made and why, in the error colour.
    const QString header = kRunNotMadeText + QStringLiteral("Ошибка: повторяется ветвь 2");
    EXPECT_EQ(status, header);
    EXPECT_EQ(statusColor, ErrorTextColor());
    // The results of the run before are gone from the grids and the report,
    // and the emptied grids are shown.
    ASSERT_FALSE(flow.isEmpty());
    ASSERT_FALSE(pressure.isEmpty());
    ASSERT_FALSE(gas.isEmpty());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(tables.TablData.Cells(dcFlowNormal, kHeaderRows), QString());
    EXPECT_EQ(tables.TablDavl.Cells(ncPressure, nodeRow), QString());
    EXPECT_EQ(tables.TablData.Cells(dcGasPercent, kHeaderRows), QString());
    EXPECT_TRUE(pressureLines.isEmpty());
    ASSERT_GE(ResultList.size(), 2);
    EXPECT_EQ(ResultList[0], QStringLiteral("ЕСТЕСТВЕННОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ"));
    EXPECT_EQ(ResultList[1], header);
}

TEST_F(NormalRun, FlowsAreAlwaysToTheFinestStep) {
    CalcSettings.Precision = 0;
    const TRunResult r = CalcNormalDistribution(env);
    ASSERT_TRUE(r.InputOk);
    EXPECT_DOUBLE_EQ(r.Solve.LastStep, 1e-7);
}

TEST_F(NormalRun, SilentRunFillsTheGivenNodeGrid) {
    TAStringGrid nodes(8, 4, 0, 2);
    nodes.SetCells(ncNumber, 2, "2");
    nodes.SetCells(ncNumber, 3, "3");
    CalcNaturalDistributionSilently(env, nodes);
    EXPECT_FALSE(nodes.Cells(ncPressure, 2).isEmpty());
    EXPECT_EQ(nodes.Cells(ncIncoming, 2), QStringLiteral("1  "));
}

} // namespace
