// The arrows of fresh and outgoing air and the regulated distributions, run
// headless as the scheme window's commands run them.

#include "AGridUtils.h"
#include "AirflowTestNet.h"
#include "CadData.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "SchemeFixtureBuilder.h"
#include "VentFire.h"
#include "VentGas.h"
#include "VentInput.h"
#include "VentResults.h"
#include "VentRun.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <functional>

using namespace airflow_test;

namespace {

// A mine laid into the tables and drawn on a scheme whose arrows all start
// in one colour, with a branch 99 that is not in the calculation.
class MineOnScheme : public ::testing::Test {
protected:
    void Lay(const TNet& mine, const QString& surfaceText) {
        CalcSettings = TCalcSettings();
        DocumentKind = 3;
        SchemeChecked = false;
        net = mine;
        env.Tables = &tables;
        env.DrawingNodes = Load(tables, net);
        env.Log = [this](const QString& t, int, int) { log << t; };
        SurfaceNodeText = surfaceText;
        SchemeFixtureBuilder b(doc);
        for (const TBranchRow& r : net.Branches)
            b.AddBranch(r.Number, {r.Start * 100, r.Number * 10}, {r.End * 100, r.Number * 10},
                        r.Start, r.End);
        b.AddBranch(99, {0, 0}, {10, 10}, 1, 99); // not in the calculation
        for (int f = 0; f < doc.Count(); ++f)
            doc.BranchAt(f)->ArrowMark.Color = 0x123456;
    }
    int rowOf(int number) const { return FindGridRowByInt(tables.TablData, dcNumber, number); }
    AColor colourOf(int number) const {
        return doc.BranchAt(doc.IndexOfBranchNumber(number))->ArrowMark.Color;
    }
    QStringList column17() const {
        QStringList out;
        for (int r = tables.TablData.FixedRows(); r < tables.TablData.RowCount(); ++r)
            out << tables.TablData.Cells(dcGasPercent, r);
        return out;
    }

    TNet net;
    TNetworkTables tables;
    TRunEnvironment env;
    TGCollFigure doc;
    QStringList log;
};

// Surface 1 -> 2, then two parallel ways 2 -> 3 (a face "ОЗ" and a
// gas-free bypass), 3 -> 4 return and a fan 4 -> 5 (surface). A side branch
// 2 -> 6 -> 3 carries a gas source "ТВ" on its second half.
class SmallMine : public MineOnScheme {
protected:
    void SetUp() override {
        Lay(TNet{{{1, 1, 2, {}, 0.05},
                  {2, 2, 3, QStringLiteral("ОЗ"), 0.4},
                  {3, 2, 3, {}, 0.6},
                  {4, 2, 6, {}, 0.5},
                  {5, 6, 3, QStringLiteral("ТВ"), 0.5},
                  {6, 3, 4, {}, 0.05},
                  {7, 4, 5, QStringLiteral("В")}},
                 {{7, -0.05, 0, 120}},
                 {1, 5}},
            QStringLiteral("1;5;"));
    }
};

TEST_F(SmallMine, ArrowsDownstreamOfFacesAndSourcesAreOutgoing) {
    ASSERT_TRUE(CalcNormalDistribution(env).InputOk) << log.join('\n').toStdString();
    const QStringList before = column17();
    QStringList asked;
    ASSERT_TRUE(ColourFreshAndOutgoingArrows(doc, tables, [&](const QString& q) {
        asked << q;
        return true;
    }));
    EXPECT_EQ(asked, QStringList({QStringLiteral("Цвета стрелок будут изменены!  Продолжить?")}));
    const struct {
        int branch;
        AColor colour;
    } expected[] = {{1, clRed},  {2, clBlue}, {3, clRed},     {4, clRed},
                    {5, clBlue}, {6, clBlue}, {7, clBlue}, {99, 0x123456}};
    for (const auto& e : expected)
        EXPECT_EQ(colourOf(e.branch), e.colour) << "branch " << e.branch;
    // The invented emissions never reach the user's table.
    EXPECT_EQ(column17(), before);
    for (int r = tables.TablData.FixedRows(); r < tables.TablData.RowCount(); ++r)
        EXPECT_TRUE(tables.TablData.Cells(dcGasFlow, r).isEmpty());
}

TEST_F(SmallMine, WithoutFacesOrSourcesTheTableDecides) {
    net.Branches[1].Type.clear();
    net.Branches[4].Type.clear();
    env.DrawingNodes = Load(tables, net);
    ASSERT_TRUE(CalcNormalDistribution(env).InputOk);
    // Column 17 as the user's own measurements left it.
    const int row3 = FindGridRowByInt(tables.TablData, dcNumber, 3);
    for (int r = tables.TablData.FixedRows(); r < tables.TablData.RowCount(); ++r)
        tables.TablData.SetCells(dcGasPercent, r, r == row3 ? QStringLiteral("0.4")
                                                            : QStringLiteral("0"));
    const QStringList before = column17();

    QStringList asked;
    EXPECT_FALSE(ColourFreshAndOutgoingArrows(doc, tables, [&](const QString& q) {
        asked << q;
        return asked.size() == 1;
    }));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last(), QStringLiteral("Нет ветвей типа ОЗ или ТВ!  Продолжить?"));
    EXPECT_EQ(colourOf(3), AColor(0x123456));

    ASSERT_TRUE(ColourFreshAndOutgoingArrows(doc, tables, [](const QString&) { return true; }));
    EXPECT_EQ(colourOf(3), clBlue);
    EXPECT_EQ(colourOf(2), clRed);
    EXPECT_EQ(colourOf(99), AColor(0x123456)) << "no row: the colour stays";
    EXPECT_EQ(column17(), before);
}

TEST_F(SmallMine, CancelChangesNothing) {
    ASSERT_TRUE(CalcNormalDistribution(env).InputOk);
    EXPECT_FALSE(ColourFreshAndOutgoingArrows(doc, tables, [](const QString&) { return false; }));
    for (int f = 0; f < doc.Count(); ++f)
        EXPECT_EQ(doc.BranchAt(f)->ArrowMark.Color, AColor(0x123456));
}

// The gas is spread over the flows of the arrays only while they hold a
// solve of the data as they stand: tables read and not solved (an opening),
// data changed since the run, or arrays emptied give no colour and no
// question; arrays a command read for itself and gave back colour as the
// run does.
TEST_F(SmallMine, ArrowsNeedASolveOfTheDataAsTheyStand) {
    const struct {
        const char* moment;
        std::function<void(TNetworkTables&)> after;
        bool colours;
    } cases[] = {
        {"right after the run", [](TNetworkTables&) {}, true},
        {"the tables read again, as an opening reads them",
         [](TNetworkTables& t) { ASSERT_TRUE(RebuildSolverInput(t, true, {})); }, false},
        {"the data changed since the run", [](TNetworkTables&) { NoteDataChanged(); }, false},
        {"the arrays emptied", [](TNetworkTables&) { ForgetSolverInput(); }, false},
        {"the tables read for a command's checks and given back",
         [](TNetworkTables& t) {
             const TSolverArraysKept kept;
             ASSERT_TRUE(RebuildSolverInput(t, true, {}));
         },
         true},
    };
    ASSERT_TRUE(CalcNormalDistribution(env).InputOk);
    ASSERT_TRUE(ColourFreshAndOutgoingArrows(doc, tables, [](const QString&) { return true; }));
    QList<AColor> ofTheRun;
    for (int f = 0; f < doc.Count(); ++f)
        ofTheRun << doc.BranchAt(f)->ArrowMark.Color;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        ASSERT_TRUE(CalcNormalDistribution(env).InputOk);
        for (int f = 0; f < doc.Count(); ++f)
            doc.BranchAt(f)->ArrowMark.Color = 0x123456;
        const QStringList before = column17();
        c.after(tables);
        EXPECT_EQ(SolvedArraysOfDataAsTheyStand(), c.colours);
        QStringList asked;
        EXPECT_EQ(ColourFreshAndOutgoingArrows(doc, tables,
                                               [&](const QString& q) {
                                                   asked << q;
                                                   return true;
                                               }),
                  c.colours);
        EXPECT_EQ(asked.size(), c.colours ? 1 : 0);
        for (int f = 0; f < doc.Count(); ++f)
            EXPECT_EQ(doc.BranchAt(f)->ArrowMark.Color,
                      c.colours ? ofTheRun[f] : AColor(0x123456))
                << "branch " << doc.BranchAt(f)->Number;
        EXPECT_EQ(column17(), before);
    }
}

TEST_F(SmallMine, RegulatedDistributionsSupplyTheConsumers) {
    // The face needs more than it gets naturally; the bypass is a regulator.
    net.Branches[1].Required = 11.0;
    net.Branches[2].Type = QStringLiteral("Р");
    for (uint8_t mode : {uint8_t(1), uint8_t(2)}) {
        SCOPED_TRACE(int(mode));
        env.DrawingNodes = Load(tables, net);
        ASSERT_TRUE(CalcNormalDistribution(env).InputOk);
        const int face = FindGridRowByInt(tables.TablData, dcNumber, 2);
        ASSERT_LT(CellFloat(tables.TablData, dcFlowNormal, face), 11.0);
        log.clear();
        ASSERT_TRUE(RunRegulatedDistribution(env, mode));
        EXPECT_GE(CellFloat(tables.TablData, dcFlowNormal, face), 11.0 - 1e-3)
            << log.join('\n').toStdString();
        // The throttled bypass shows the regulator's share in its depression.
        const int bypass = FindGridRowByInt(tables.TablData, dcNumber, 3);
        const double q = CellFloat(tables.TablData, dcFlowNormal, bypass);
        EXPECT_GT(CellFloat(tables.TablData, dcDepression, bypass), 0.6 * q * q + 1.0);
        ASSERT_FALSE(ResultList.isEmpty());
        // The report names its distribution.
        EXPECT_EQ(ResultList.first(), mode == 1 ? QStringLiteral("ОПТИМАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ")
                                                : QStringLiteral("ИДЕАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ"));
        EXPECT_TRUE(ResultList.contains(QStringLiteral("        Д А Н Н Ы Е   О   П О Т Р Е Б И Т Е Л Я Х")));
        EXPECT_TRUE(ResultList.filter(QRegularExpression(QStringLiteral("^!   2 !"))).size() == 1)
            << ResultList.join('\n').toStdString();
        // The consumer grid shows the face.
        EXPECT_GE(FindGridRowByInt(tables.TablConsumers, ccNumber, 2), 0);
    }
}

TEST_F(SmallMine, ImpossibleSupplyIsReported) {
    net.Branches[1].Required = 400.0;
    env.DrawingNodes = Load(tables, net);
    ASSERT_TRUE(CalcNormalDistribution(env).InputOk);
    log.clear();
    ASSERT_TRUE(RunRegulatedDistribution(env, 1));
    EXPECT_TRUE(log.contains(QStringLiteral("Обеспечение потребителей невозможно. См.Потребители")))
        << log.join('\n').toStdString();
    EXPECT_TRUE(ResultList.contains(QStringLiteral("Обеспечение потребителей невозможно")));
}

// A mine closed through one surface node, as network models of mines often
// are: node 1 feeds the intake shaft 1 and takes the fan drift 10. The face
// 3 ("ОЗ", 3 m3/min of methane) and the door 5 (a regulator) lie between the
// intake drift 2 and the return 4; the side way 6, 7 joins the return at
// 5; the return shaft 8, the fan 9.
class OneSurfaceNodeMine : public MineOnScheme {
protected:
    void SetUp() override {
        Lay(TNet{{{1, 1, 2, {}, 0.01},
                  {2, 2, 3, {}, 0.05},
                  {3, 3, 4, QStringLiteral("ОЗ"), 0.4, 12},
                  {4, 4, 5, {}, 0.05},
                  {5, 3, 5, QStringLiteral("Р"), 0.6},
                  {6, 2, 6, {}, 0.3},
                  {7, 6, 5, {}, 0.3},
                  {8, 5, 7, {}, 0.02},
                  {9, 7, 8, QStringLiteral("В")},
                  {10, 8, 1, {}, 0.01}},
                 {{9, -0.05, 0, 120}},
                 {1}},
            QStringLiteral("1;"));
        for (int r = kHeaderRows; r < tables.TablData.RowCount(); ++r) {
            tables.TablData.SetCells(dcLength, r, QStringLiteral("300"));
            tables.TablData.SetCells(dcSection, r, QStringLiteral("10"));
        }
        tables.TablData.SetCells(dcGasFlow, rowOf(3), QStringLiteral("3"));
    }
    // The concentration of a branch that carries the face's 3 m3/min and
    // fresh air only, over the arrays' flow.
    static double FaceGasPercent(int number) {
        const double q = std::abs(BranchArray[BranchPositionOfNumber(number)].Flow);
        const double gas = 3.0 / 60;
        return 100 * gas / (q + gas);
    }
    double Percent(int number) const {
        return CellFloat(tables.TablData, dcGasPercent, rowOf(number));
    }
    static constexpr int kFresh[] = {1, 2, 5, 6, 7};     // fed from the surface alone
    static constexpr int kOutgoing[] = {3, 4, 8, 9, 10}; // the face's air
};

// The gas that leaves the mine at node 1 never comes back down the intake,
// whichever distribution or emergency gave the flows.
TEST_F(OneSurfaceNodeMine, GasLeavesAtTheSurfaceInEveryDistribution) {
    const struct {
        const char* name;
        std::function<bool(TRunEnvironment&)> run;
    } cases[] = {
        {"Нормальное", [](TRunEnvironment& e) { return CalcNormalDistribution(e).InputOk; }},
        {"Опт.", [](TRunEnvironment& e) { return RunRegulatedDistribution(e, imOptimal); }},
        {"Идеальн.", [](TRunEnvironment& e) { return RunRegulatedDistribution(e, imIdeal); }},
        {"пожар в ветви 4",
         [](TRunEnvironment& e) {
             TFireHooks hooks;
             hooks.ThermalDialog = [](const TAStringGrid&, int, double& h) {
                 h = 5;
                 return true;
             };
             hooks.Message = [](const QString&) {};
             QStringList rich;
             return CalcFireEmergency(e, 4, rich, hooks);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CalcNormalDistribution(env).InputOk) << log.join('\n').toStdString();
        ASSERT_TRUE(c.run(env)) << log.join('\n').toStdString();
        for (int n : kFresh)
            EXPECT_EQ(Percent(n), 0.0) << "branch " << n;
        // The face, the return and the fan drift carry the face's own gas
        // in their own air.
        for (int n : {3, 4, 8, 10})
            EXPECT_NEAR(Percent(n), FaceGasPercent(n), 0.001) << "branch " << n;
        EXPECT_GT(Percent(3), 0.1);
    }
}

// "Стрелки: свежая - исходящая": the intake fresh, the face's air outgoing,
// with the face's emission typed or the one the command gives a face.
TEST_F(OneSurfaceNodeMine, ArrowsTellTheIntakeFromTheReturn) {
    for (const char* emission : {"3", ""}) {
        SCOPED_TRACE(emission);
        tables.TablData.SetCells(dcGasFlow, rowOf(3), QString::fromUtf8(emission));
        ASSERT_TRUE(CalcNormalDistribution(env).InputOk) << log.join('\n').toStdString();
        ASSERT_TRUE(ColourFreshAndOutgoingArrows(doc, tables, [](const QString&) { return true; }));
        for (int n : kFresh)
            EXPECT_EQ(colourOf(n), clRed) << "branch " << n;
        for (int n : kOutgoing)
            EXPECT_EQ(colourOf(n), clBlue) << "branch " << n;
    }
}

// The fire gases of a fire in the return leave the mine at node 1: they
// reach no branch fed from the surface, neither in column 19 nor in the
// marks that give the escape routes their smoky branches.
TEST_F(OneSurfaceNodeMine, FireGasesLeaveAtTheSurface) {
    ASSERT_TRUE(CalcNormalDistribution(env).InputOk) << log.join('\n').toStdString();
    // The distribution as the emergency's flows, as an emergency run leaves them.
    WriteSolverResultsToGrids(tables, 1, rmDeviceStability, 0, {});
    auto& g = tables.TablData;
    g.SetCells(dcType, rowOf(4), QStringLiteral("ПЖ"));
    std::array<int32_t, kMaxBranches + 1> marks{};
    ASSERT_TRUE(SetupFireBranch(g, -1, env.Log, marks)) << log.join('\n').toStdString();
    for (int n : kFresh) {
        EXPECT_EQ(marks[size_t(BranchPositionOfNumber(n))], 0) << "branch " << n;
        EXPECT_TRUE(g.Cells(dcFireSpreadTime, rowOf(n)).isEmpty()) << "branch " << n;
    }
    for (int n : {4, 8, 9, 10}) {
        EXPECT_GT(marks[size_t(BranchPositionOfNumber(n))], 0) << "branch " << n;
        EXPECT_GT(CellFloat(g, dcFireSpreadTime, rowOf(n)), 0.0) << "branch " << n;
    }
}

} // namespace
