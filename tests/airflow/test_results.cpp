// Results into the grids, node pressures and their tables, gas
// concentrations, the consumer table and the printed columns.

#include "AIniSettings.h"
#include "AUtils.h"
#include "AirflowTestNet.h"
#include "VentColumns.h"
#include "VentGas.h"
#include "VentOptimal.h"
#include "VentPressure.h"
#include "VentResults.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

using namespace airflow_test;

namespace {

// What one call of the log callback delivered, kept so that a test can check the message's flags
// and branch number as well as its text.
struct TLogLine {
    QString Text;
    int Flags;
    int Number;
};

// A chain of three branches, 1 -> 2 -> 3 -> 4, with the fan in the last one and the surface at
// both ends. Branch n stands at BranchArray[n] and in grid row kHeaderRows + n - 1; the tests
// below use both facts without looking the positions up. A test changes net first, then calls
// Build, then lays flows by hand or solves, and calls Write last.
class Results : public ::testing::Test {
protected:
    void SetUp() override {
        CalcSettings = TCalcSettings();
        net = {{{1, 1, 2, {}, 0.5}, {2, 2, 3, {}, 0.3}, {3, 3, 4, QStringLiteral("В")}},
               {{3, -0.1, 0, 100}},
               {1, 4}};
    }
    // Fills the grids and the solver's arrays but does not solve. Flows and terms set by a test
    // must come after this call, and a test that needs a fresh state calls it again. A failed
    // assertion here leaves this helper, not the test that called it.
    void Build() {
        drawing = Load(tables, net);
        ASSERT_TRUE(BuildSolverInput(tables, drawing, imNatural, {}, arcs));
    }
    // The log is emptied first, so it holds the messages of the latest write alone, even when a
    // test writes several times.
    void Write(uint8_t units, uint8_t mode, double step = 1e-7) {
        log.clear();
        WriteSolverResults(tables.TablData, tables.TablVen, tables.TablConsumers, step, units, mode,
                           [this](const QString& t, int f, int n) {
                               log.push_back({t, f, n});
                           });
    }
    QString Cell(int col, int number) {
        for (int r = kHeaderRows; r < tables.TablData.RowCount(); ++r)
            if (tables.TablData.Cells(dcNumber, r) == QString::number(number))
                return tables.TablData.Cells(col, r);
        return QStringLiteral("<none>");
    }
    // Joins the whole part and the decimals with the separator in force, so the expected texts
    // hold under a point as well as a comma.
    QString Dec(const char* a, const char* b) {
        return QString::fromUtf8(a) + Utils_DecimalSeparator() + QString::fromUtf8(b);
    }
    TNet net;
    TNetworkTables tables;
    QVector<TDrawingNodeInfo> drawing;
    std::vector<TLogLine> log;
    int32_t arcs = 0;
};

TEST_F(Results, FlowsInTheUsersUnits) {
    net.Branches[0].Required = 2;
    CalcSettings.UnitsFactor = 60;
    net.Branches[0].Required = 120; // m3/min
    Build();
    // Flows are held in m3/s whatever the user's units: 1.5 is shown as 1.5 * 60 = 90 without
    // decimals per minute, and as 1.50 per second. The requirement was typed per minute and comes
    // back as 120.00, not multiplied again.
    BranchArray[1].Flow = 1.5;
    Write(60, rmNormal);
    EXPECT_EQ(Cell(dcFlowNormal, 1), QStringLiteral("90"));
    EXPECT_EQ(Cell(dcRequiredFlow, 1), Dec("120", "00"));
    EXPECT_EQ(tables.TablData.Cells(dcFlowNormal, 1), QStringLiteral("нор.реж, м3/мин"));
    EXPECT_EQ(tables.TablConsumers.Cells(ccRequired, 1), QStringLiteral("расход, м3/мин"));
    // The same arrays written again in other units: the cells and the unit in the column headings
    // must both follow the argument of the write.
    Write(1, rmNormal);
    EXPECT_EQ(Cell(dcFlowNormal, 1), Dec("1", "50"));
    EXPECT_EQ(tables.TablVen.Cells(vcFlow, 1), QStringLiteral("воздуха, м3/с"));
}

TEST_F(Results, VelocityNeedsASection) {
    Build();
    BranchArray[1].Flow = 2;
    // A section of 0.01 counts as no section, since the flow of 2 would otherwise show 200 m/s.
    // Branch 2 has a usable section: 2 / 4 = 0.50.
    tables.TablData.SetCells(dcSection, kHeaderRows, "0.01");
    tables.TablData.SetCells(dcSection, kHeaderRows + 1, "4");
    BranchArray[2].Flow = 2;
    Write(1, rmNormal);
    EXPECT_TRUE(Cell(dcVelocity, 1).isEmpty());
    EXPECT_EQ(Cell(dcVelocity, 2), Dec("0", "50"));
}

TEST_F(Results, EmergencyModesWriteColumnTwelve) {
    Build();
    BranchArray[1].Flow = 2;
    // An emergency result leaves the normal column alone; it is empty here because no normal
    // result was written before.
    Write(1, rmDeviceStability);
    EXPECT_TRUE(Cell(dcFlowNormal, 1).isEmpty());
    EXPECT_EQ(Cell(dcFlowEmergency, 1), Dec("2", "00"));
}

// Column 9 of a branch without a fixed flow is the regulator typed for the
// emergencies: every result mode leaves it for the next run to read; the
// regulator a fixed flow needs is the normal modes' result alone.
TEST_F(Results, ATypedRegulatorStaysInEveryMode) {
    // Branch 2 becomes a fixed flow, so one write shows both kinds of row: a typed regulator in
    // branch 1 and a computed one in branch 2.
    net.Branches[1].Type = QStringLiteral("=");
    net.Branches[1].Required = 2;
    // A typed number comes back with four decimals in the normal modes if that loses nothing.
    // 0.123456 would turn into 0.1235, so its text stays; so do zero, an empty cell and a text
    // that is no number.
    const struct {
        const char* typed; // column 9 of the airway 1, as the input read it
        double read;
        const char* normal; // what the normal modes show; null: as typed
    } cases[] = {
        {"5", 5, "5.0000"},          {"0.5", 0.5, "0.5000"}, {"0.123456", 0.123456, nullptr},
        {"х", 0, nullptr},           {"0", 0, nullptr},      {"", 0, nullptr},
        {"-0.25", -0.25, "-0.2500"},
    };
    for (const auto& c : cases) {
        for (uint8_t mode : {rmNormal, rmOptimal, rmIdeal, rmDeviceStability, rmFire}) {
            // Built anew for each mode, so that a cell rewritten by one mode is not taken for the
            // typed text of the next.
            Build();
            const QString typed = QString::fromUtf8(c.typed);
            tables.TablData.SetCells(dcCalcRegulator, kHeaderRows, typed);
            // The cell was filled after the build had read the grid, so the value the input would
            // have read is set by hand beside it.
            RegulatorFlowResistance[1] = c.read;
            BranchArray[1].Flow = 2;
            BranchArray[2].Flow = 2;
            BranchArray[2].ForwardTerm = 40;
            // A figure left from another run: the normal modes must replace it with the computed
            // regulator, 40 / 2^2 = 10, and the emergency modes must clear it.
            tables.TablData.SetCells(dcCalcRegulator, kHeaderRows + 1, "9.9");
            Write(1, mode);
            // Relies on the order of the mode constants: normal, optimal and ideal come before the
            // emergency modes.
            const bool normal = mode <= rmIdeal;
            QString expected = typed;
            if (c.normal)
                expected = QString::fromUtf8(c.normal).replace('.', Utils_DecimalSeparator());
            EXPECT_EQ(Cell(dcCalcRegulator, 1).toStdString(), expected.toStdString())
                << c.typed << " mode " << int(mode);
            // The fixed flow's regulator: computed in the normal modes,
            // none in an emergency.
            EXPECT_EQ(Cell(dcCalcRegulator, 2).isEmpty(), !normal) << int(mode);
        }
    }
}

// A row the run did not solve keeps what was typed in it.
TEST_F(Results, ARowOutOfTheRunKeepsItsTypedCells) {
    Build();
    const int row = kHeaderRows;
    // A negative number takes the row out of the results. It is changed after the build, so the
    // arrays still hold the branch and the write has to go by the grid.
    tables.TablData.SetCells(dcNumber, row, QStringLiteral("-1"));
    tables.TablData.SetCells(dcCalcRegulator, row, QStringLiteral("3.5"));
    tables.TablData.SetCells(dcRequiredFlow, row, QStringLiteral("12"));
    for (uint8_t mode : {rmNormal, rmFire}) {
        Write(1, mode);
        EXPECT_EQ(tables.TablData.Cells(dcCalcRegulator, row).toStdString(), "3.5");
        EXPECT_EQ(tables.TablData.Cells(dcRequiredFlow, row).toStdString(), "12");
    }
}

TEST_F(Results, RegulatorOfAFixedFlowBranch) {
    net.Branches[1].Type = QStringLiteral("=");
    net.Branches[1].Required = 2;
    Build();
    // With no airway resistance in the grid the whole surplus falls to the regulator: 40 mm / 2^2
    // = 10.0000.
    tables.TablData.SetCells(dcResistance, kHeaderRows + 1, QString());
    BranchArray[2].Flow = 2;
    BranchArray[2].ForwardTerm = 40;
    Write(1, rmNormal);
    EXPECT_EQ(Cell(dcCalcRegulator, 2), Dec("10", "0000"));
    // The depression is that of the airway plus the held term. The fixed flow branch is solved
    // with a resistance of 0.00001, not the 0.3 of the net, which adds 0.00004 mm at a flow of 2.
    EXPECT_DOUBLE_EQ(BranchDepressions[2], 0.00001 * 4 + 40);

    // The airway's own resistance is taken off the total: 10 - 2.5 = 7.5.
    tables.TablData.SetCells(dcResistance, kHeaderRows + 1, "2.5");
    Write(1, rmNormal);
    EXPECT_EQ(Cell(dcCalcRegulator, 2), Dec("7", "5000"));

    // Too little pressure: the regulator would have to be negative.
    BranchArray[2].ForwardTerm = -8;
    // -8 / 2^2 = -2, less the airway's 2.5, gives -4.5. The negative figure is still written to
    // the cell, and one warning naming the branch goes with it.
    Write(1, rmNormal);
    EXPECT_TRUE(Cell(dcCalcRegulator, 2).startsWith('-'));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Text, QStringLiteral("Недопустимый режим: для ветви 2 требуется отрицательное "
                                          "сопротивление регулятора"));
    EXPECT_EQ(log[0].Flags, kLogBranchWarning);
    EXPECT_EQ(log[0].Number, 2);
}

TEST_F(Results, NearZeroFlowTakesAHundredTimesTheSurplus) {
    Build();
    BranchArray[1].Flow = 0.0005;
    BranchArray[1].ForwardTerm = 0.5;
    BranchArray[1].RegulatorResistance = 1000;
    // The airway's part is 0.5 * 0.0005^2 = 1.25e-7 mm, far above the tolerance of 1e-12, so a
    // result that left it out beside the term of 0.5 would fail.
    EXPECT_NEAR(BranchDepression(1, 1e-7), 0.5 * 0.0005 * 0.0005 + 0.5, 1e-12);
    BranchArray[1].RegulatorResistance = 20; // caps 100 * 0.5
    BranchDepression(1, 1e-7);
}

// A fan row of a branch out of the run, taken out of the calculation (its
// row on page "Сеть" numbered -77) or no branch at all, shows no figures:
// those it had were another run's.
TEST_F(Results, AFanRowOfABranchOutOfTheRunShowsNoFigures) {
    // 77 is no branch of this network. -3 is branch 3 with its sign turned: it must not be matched
    // to the running fan by its absolute value.
    for (const char* number : {"77", "-3"}) {
        SCOPED_TRACE(number);
        Build();
        // The old row count is the index of the row about to be added, below the row of the real
        // fan. The texts "old" stand in it so that clearing can be told from leaving alone.
        const int r = tables.TablVen.RowCount();
        tables.TablVen.SetRowCount(r + 1);
        tables.TablVen.SetCells(vcNumber, r, number);
        tables.TablVen.SetCells(vcFlow, r, "old");
        tables.TablVen.SetCells(vcDepression, r, "old");
        // At 10 m3/s the fan gives 100 - 0.1 * 10^2 = 90 mm. Its term has the opposite sign, and
        // the table shows it with that sign.
        BranchArray[3].Flow = 10;
        BranchArray[3].ForwardTerm = -90;
        Write(1, rmNormal);
        EXPECT_EQ(tables.TablVen.Cells(vcFlow, r), QString());
        EXPECT_EQ(tables.TablVen.Cells(vcDepression, r), QString());
        // The row of the fan that did run keeps getting its figures, so the clearing is limited to
        // the added row.
        EXPECT_EQ(tables.TablVen.Cells(vcFlow, kHeaderRows), Dec("10", "00"));
        EXPECT_EQ(tables.TablVen.Cells(vcDepression, kHeaderRows),
                  QStringLiteral("-90") + Utils_DecimalSeparator() + "00");
    }
}

// ---------------------------------------------------------------- pressures
TEST_F(Results, PressuresFollowTheFlow) {
    // A loss in proportion to the flow, beside the quadratic one, so that the pressure of node 3
    // shows whether both are counted.
    net.Branches[1].Laminar = 0.2;
    Build();
    double last = 0;
    // The pressures are taken from the solved flows, so the solve comes first. The balance 0.8 q^2
    // + 0.2 q = 100 - 0.1 q^2 gives q of about 10.43: node 2 lies near -54.4 mm and node 3 near
    // -89.1, which the fan makes up again.
    SolveAirDistribution(0, 0, 2, false, true, last);
    CalcNodePressures();
    const double q = BranchArray[1].Flow;
    EXPECT_NEAR(NodeArray[FindNodeIndex(2)].Pressure, -0.5 * q * q, 1e-4);
    EXPECT_NEAR(NodeArray[FindNodeIndex(3)].Pressure, -0.5 * q * q - 0.3 * q * q - 0.2 * q, 1e-4);
    // The outlet is pressure 0 again across the fan.
    EXPECT_NEAR(NodeArray[FindNodeIndex(4)].Pressure, 0.0, 1e-4);
}

TEST_F(Results, NoIntakeLeavesPressuresAtZero) {
    Build();
    // With the air turned round, node 1 is a surface node that air leaves by.
    for (int b = 1; b <= BranchCount; ++b)
        BranchArray[b].Flow = -1; // air enters at node 4 through the fan branch
    // Node 4, where the air now comes in, is no longer surface. No intake is left to start from,
    // and the pressures must stay at zero instead of being counted from the outlet.
    NodeArray[FindNodeIndex(4)].SurfaceKind = 0;
    CalcNodePressures();
    for (int i = 1; i <= NodeCount; ++i)
        EXPECT_EQ(NodeArray[i].Pressure, 0.0);
}

TEST_F(Results, SurfaceNodeWithoutBranchesSeedsNothing) {
    Build();
    ++NodeCount;
    NodeArray[NodeCount] = TNodeDataRec();
    NodeArray[NodeCount].Number = 50;
    NodeArray[NodeCount].SurfaceKind = 1;
    // A node's branches run from its own start index up to the start of the next node. Equal
    // starts give the added node an empty range; without this line its end would be whatever the
    // array held there.
    NodeBranchStart[NodeCount + 1] = NodeBranchStart[NodeCount];
    CalcNodePressures();
    EXPECT_EQ(NodeArray[NodeCount].Pressure, 0.0);
}

// Five nodes over four pairs of columns make two lines. The printed table is filled downwards: 1,
// 3, 5 on the first line, 2, 4 on the second. No pressures are calculated, so zeros are printed.
TEST_F(Results, PressureTableLayout) {
    net = {{{1, 1, 2, {}, 1}, {2, 2, 3, {}, 1}, {3, 3, 4, {}, 1}, {4, 4, 5, QStringLiteral("В")}},
           {{4, -0.1, 0, 100}},
           {1, 5}};
    Build();
    auto& g = tables.TablDavl;
    g.SetRowCount(g.FixedRows() + 5);
    // The grid lists the nodes from 5 down to 1, the reverse of their order in the network, so its
    // cells come out right only if rows are found by node number.
    for (int k = 0; k < 5; ++k)
        g.SetCells(ncNumber, g.FixedRows() + k, QString::number(5 - k));
    QStringList lines;
    NodePressureTable(lines, g, QStringLiteral("1;5"), true);
    // The title of the emergency mode, five lines of heading, two lines of nodes and the closing
    // rule.
    ASSERT_EQ(lines.size(), 1 + 5 + 2 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("Аварийный режим"));
    EXPECT_EQ(lines[6],
              QStringLiteral("!   1 !    0.00 !   3 !    0.00 !   5 !    0.00 !     !         !"));
    EXPECT_EQ(lines[7],
              QStringLiteral("!   2 !    0.00 !   4 !    0.00 !     !         !     !         !"));
    EXPECT_EQ(lines[8], QString(65, '-'));
    // "1;5" lacks the closing ";" of node 5: only node 1 is marked.
    const int row1 = g.FixedRows() + 4, row5 = g.FixedRows();
    EXPECT_EQ(g.Cells(ncIncoming, row1), QStringLiteral("Поверхность"));
    EXPECT_EQ(g.Cells(ncOutgoing, row5), QString());
    EXPECT_EQ(g.Cells(ncIncoming, row5), QStringLiteral("4  "));

    QString text;
    int count = 0;
    NodePressureTabText(text, count);
    // The heading and two lines of nodes. Unlike the printed table, this text puts node 5 last,
    // and it ends with a tab and no line break.
    EXPECT_EQ(count, 3);
    // Depressions are in millimetres of water, never of mercury.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "Номер узла\tДавление в узле, мм вод. ст.\tНомер узла\tДавление в узле, мм вод. ст.\t"
        "Номер узла\tДавление в узле, мм вод. ст.\tНомер узла\tДавление в узле, мм вод. ст.\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("рт")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("   5\t    0.00\t")));
}

// ---------------------------------------------------------------- gas
TEST_F(Results, GasMixesDownstream) {
    // Two intakes meet at node 3; only one carries methane.
    net = {{{1, 1, 3, {}, 0.5},
            {2, 2, 3, {}, 0.5},
            {3, 3, 4, {}, 0.1},
            {4, 4, 5, QStringLiteral("В")}},
           {{4, -0.1, 0, 100}},
           {1, 2, 5}};
    Build();
    double last = 0;
    SolveAirDistribution(0, 0, 2, false, true, last);
    // Typed with a comma and per minute: 0.6 / 60 = 0.01 m3/s of methane.
    tables.TablData.SetCells(dcGasFlow, kHeaderRows, QStringLiteral("0,6")); // m3/min
    const int passes = CalcGasConcentrations(tables.TablData, ArcCount);
    // A network without emissions is done in one pass, as the next test shows; methane carried on
    // past node 3 needs more.
    EXPECT_GT(passes, 1);
    const double q1 = BranchArray[1].Flow, q3 = BranchArray[3].Flow;
    const double g = 0.01; // m3/s
    // The gas adds to the volume it is mixed into, so it stands in the divisor too. With about
    // 8.77 m3/s in branch 1 and 17.54 in branch 3 that is near 0.114 and 0.057 percent.
    EXPECT_NEAR(BranchArray[1].GasPercent, 100 * g / (q1 + g), 1e-9);
    EXPECT_NEAR(BranchArray[3].GasPercent, 100 * g / (q3 + g), 1e-6);
    EXPECT_EQ(BranchArray[2].GasPercent, 0.0);
    // Branch 2 brings clean air to the junction: it shows a zero, not an empty cell, and nothing
    // flows back into it from node 3.
    EXPECT_EQ(tables.TablData.Cells(dcGasPercent, kHeaderRows + 1), Dec("0", "000"));
}

TEST_F(Results, GasWithoutEmissionsTakesOnePass) {
    Build();
    EXPECT_EQ(CalcGasConcentrations(tables.TablData, ArcCount), 1);
    // Gas released into still air: the mixing formula would give 100 * g / (0 + g) = 100 percent,
    // and the expected result is zero.
    BranchArray[1].Flow = 0;
    tables.TablData.SetCells(dcGasFlow, kHeaderRows, "5");
    CalcGasConcentrations(tables.TablData, ArcCount);
    EXPECT_EQ(BranchArray[1].GasPercent, 0.0);
}

// ---------------------------------------------------------------- reports
TEST_F(Results, ConsumerTable) {
    net.Branches[0].Required = 2;
    net.Branches[1].Required = 0.05; // not listed
    Build();
    // Air running against the drawing still supplies the consumer. The flow is printed with its
    // sign, but the deviation uses its size: (1 - 2) / 2 = -50 percent, where the signed flow
    // would give -150.
    BranchArray[1].Flow = -1;
    QStringList lines;
    ConsumerReport(lines, 1);
    // Seven lines of heading, the one consumer listed and the closing rule.
    ASSERT_EQ(lines.size(), 7 + 1 + 1);
    EXPECT_EQ(lines[7], QStringLiteral("!   1 !   1    !   2 !   2.0     !  -1.0   ! -50.0   ! ") +
                            QString(25, ' ') + "!");
    EXPECT_EQ(lines[7].size(), 81);
    EXPECT_EQ(lines[8], QString(80, '-'));
    QStringList perMinute;
    ConsumerReport(perMinute, 60);
    EXPECT_TRUE(perMinute[5].contains(QStringLiteral("куб.м/м")));
}

// The zero of -0.1 q^2 + 100 is sqrt(1000), about 31.6. With -100 the discriminant is -40 and
// there is no root; with no quadratic term the formula would divide by zero. Both are refused, and
// the caller's value stays as it was.
TEST(FanZeroPressure, NegativeDiscriminantGivesNoBound) {
    double q = -1;
    EXPECT_TRUE(FanZeroPressureFlow(-0.1, 0, 100, q));
    EXPECT_NEAR(q, std::sqrt(1000.0), 1e-12);
    q = -1;
    EXPECT_FALSE(FanZeroPressureFlow(-0.1, 0, -100, q));
    EXPECT_EQ(q, -1);
    EXPECT_FALSE(FanZeroPressureFlow(0, 1, 100, q));
}

TEST(PrintedColumns, DefaultsAndStoredValues) {
    QTemporaryDir dir;
    TIniSettings settings(dir.filePath("s.ini"));
    TColSettings cols(kPrintedColumnCount);
    // The settings file is new, so this first read shows the defaults: the column at index 15 is
    // wider than the others.
    ReadPrintedColumns(&settings, cols, "OtchetTabl");
    for (int i = 0; i < kPrintedColumnCount; ++i) {
        EXPECT_TRUE(cols[i].Printed);
        EXPECT_DOUBLE_EQ(cols[i].Width, i == 15 ? 4.0 : 1.5);
    }
    // Both keys count columns from zero, but the number is unpadded in one and has two digits in
    // the other: Chec3 is cols[3], SKol04 is cols[4].
    settings.WriteBool("OtchetTabl", "Chec3", false);
    settings.WriteFloat("OtchetTabl", "SKol04", 2.25);
    ReadPrintedColumns(&settings, cols, "OtchetTabl");
    for (int i = 0; i < kPrintedColumnCount; ++i)
        EXPECT_EQ(cols[i].Printed, i != 3);
    EXPECT_DOUBLE_EQ(cols[4].Width, 2.25);
    // A set of another size takes the plain defaults: the values just stored for columns 3 and 4
    // are not applied to it, and what it held before is overwritten.
    TColSettings other(5, TColSetting{false, 9});
    ReadPrintedColumns(&settings, other, "OtchetTabl");
    for (const TColSetting& c : other) {
        EXPECT_TRUE(c.Printed);
        EXPECT_DOUBLE_EQ(c.Width, 1.5);
    }
}

} // namespace

// The results write formats its numbers without FloatToStrFixed's
// allocations; the texts must be the same, digit for digit, for values of
// every size, rounding cases, both separators and every decimal count used.
TEST(ResultTexts, SameAsTheGeneralFormatter) {
    // A fixed seed, so a failing value turns up again on the next run.
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-12, 12);
    // Picked by hand: both zeros, decimals ending in 5 that binary can hold exactly (0.125) or
    // cannot (2.675), small negatives that round to zero, carries through nines and numbers of
    // many digits.
    std::vector<double> values = {
        0.0,   -0.0,   0.005,    0.015,  0.025,  1.005,   2.675,   -2.675,      0.125,
        0.375, 99.995, 999.9999, 1e-7,   -1e-7,  9.99995, 0.44999, 1234567.125, 12345678.125,
        1e10,  1e11,   5e-5,     -0.004, -0.005, 0.5,     1.5,     2.5,         123456789.5};
    for (int k = 0; k < 20000; ++k)
        values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
    // Half a unit of the third decimal is added to a value of three decimals: a mantissa of
    // 1.23456 gives 123.456 + 0.0005 = 123.4565, a tie for the three-decimal format.
    for (int k = 0; k < 2000; ++k) // values on the decimal grid of the columns
        values.push_back(double(int(mantissa(rng) * 1e5)) / 1000 + 0.0005);
    // Values whose shortest digits run just past the ten kept, ending in a 5
    // (a midpoint, or a value beside it) or in 4 and 6, and runs of nines.
    std::uniform_int_distribution<long long> ten(1000000000LL, 9999999999LL);
    for (int k = 0; k < 3000; ++k)
        for (const char* last : {"5", "4", "6", "49", "51", "9999999"}) {
            // Ten digits, the ending and an exponent: 1234567890, "5" and e-10 make 1.2345678905.
            // Built as text because arithmetic would disturb the last digits, and without a
            // decimal point, so strtod reads it alike in any locale.
            const QByteArray text = QByteArray::number(ten(rng)) + last + "e" +
                                    QByteArray::number(exponent(rng) - 10);
            values.push_back(std::strtod(text.constData(), nullptr));
        }
    // These two carry through the whole number when rounded to ten digits and gain a digit in
    // front.
    values.push_back(9999999999.5);
    values.push_back(0.99999999995);
    for (const QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        // The general formatter takes the separator from this shared setting, the fast one from
        // its argument; they must agree for the texts to be comparable.
        Utils_SetDecimalSeparator(sep);
        for (double v : values)
            for (int decimals : {0, 2, 3, 4}) {
                ASSERT_EQ(FixedResultText(v, decimals, sep), FloatToStrFixed(v, decimals))
                    << v << " with " << decimals << " decimals";
            }
    }
    // The separator is shared by the whole process; it is put back to unset so that later tests do
    // not inherit the comma.
    Utils_SetDecimalSeparator(QChar());
}

// The input reads number cells without TryTextToFloat's allocations; it must
// take and refuse exactly the same texts.
TEST(ResultTexts, CellNumbersReadAsTheGeneralReader) {
    // Beside ordinary numbers: spaces inside and around, both separators in one text, unfinished
    // exponents, lone signs, digits of another script, and values that overflow or lie below the
    // normal range of a double.
    const QStringList texts = {QString(),
                               QStringLiteral(" "),
                               QStringLiteral("0"),
                               QStringLiteral("1.5"),
                               QStringLiteral("1,5"),
                               QStringLiteral(" 2 500,25 "),
                               QStringLiteral("-0,001"),
                               QStringLiteral("+3"),
                               QStringLiteral(".5"),
                               QStringLiteral("5."),
                               QStringLiteral("-.5"),
                               QStringLiteral("1e5"),
                               QStringLiteral("1E-3"),
                               QStringLiteral("1e"),
                               QStringLiteral("e5"),
                               QStringLiteral("1.2.3"),
                               QStringLiteral("1,2.3"),
                               QStringLiteral("abc"),
                               QStringLiteral("1a"),
                               QStringLiteral("\t7\t"),
                               QStringLiteral("7\t8"),
                               QStringLiteral("1e400"),
                               QStringLiteral("-"),
                               QStringLiteral("+"),
                               QStringLiteral("."),
                               QStringLiteral("0.1234567890123456789"),
                               QStringLiteral("١٢"),
                               QStringLiteral("\u00a05"),
                               QStringLiteral("12345678901234567890e-10"),
                               QStringLiteral("4.9e-324"),
                               QStringLiteral("2.2250738585072011e-308")};
    for (const QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        Utils_SetDecimalSeparator(sep);
        for (const QString& t : texts) {
            // Different starting values: if both readers accepted a text but left the number
            // unset, the comparison below would still fail.
            double fast = -1, general = -2;
            const bool a = TryCellToFloat(t, fast), b = TryTextToFloat(t, general);
            ASSERT_EQ(a, b) << t.toStdString();
            if (a) {
                // Compared by bytes, so a zero of the other sign or a difference in the last bit
                // counts as a failure.
                ASSERT_EQ(std::memcmp(&fast, &general, sizeof fast), 0) << t.toStdString();
            }
        }
    }
    Utils_SetDecimalSeparator(QChar());
}
