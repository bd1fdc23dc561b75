// The regulated distributions' verdict on a generated mine: where the faces
// can have their air the distribution supplies them and says nothing of
// impossibility; where the fans cannot deliver what one face needs, it says
// so. On a small mine of the kind a design office brings, the verdict and the
// iteration count, and the progress lines a window shows during the run.
// The check of the final flows on a small network whose state is laid by
// hand, and on a generated one whose regulation closes a branch it turned.

#include "AGridUtils.h"
#include "AirflowTestNet.h"
#include "ConsumerMine.h"
#include "SmallMines.h"
#include "VentOptimal.h"
#include "VentRun.h"

#include <gtest/gtest.h>

using namespace airflow_test;

namespace {

const QString kImpossible = QStringLiteral("Обеспечение потребителей невозможно");

class RegulatedVerdict : public ::testing::Test {
protected:
    void SetUp() override {
        CalcSettings = TCalcSettings();
        CalcSettings.Precision = 2;
        DocumentKind = 3;
        drawing = LoadSummaryMine(t, 300);
        log = [this](const QString& text, int, int) { messages << text; };
    }
    void Distribute(uint8_t mode) {
        PrepareNodeArrayFromDrawing(drawing);
        OptimalDistribution(t, drawing, report, CalcSettings.Precision, mode, log);
    }
    // The faces that the distribution left short by more than its last
    // flow step.
    int ShortFaces() const {
        const double step = FlowStepOfIndex(ScheduleLastIndex(CalcSettings.Precision, false));
        int shortOf = 0;
        for (int i = 1; i <= BranchCount; ++i)
            if (RequiredFlow[i] > 0 && std::abs(BranchArray[i].Flow) < RequiredFlow[i] - step)
                ++shortOf;
        return shortOf;
    }
    TNetworkTables t;
    QVector<TDrawingNodeInfo> drawing;
    QStringList report, messages;
    TLogMessageProc log;
};

TEST_F(RegulatedVerdict, SuppliedFacesAreNoImpossibleSupply) {
    // Every branch may be throttled: the ten faces get their 3 m3/s. A
    // shortfall at the last bit of a flow once kept the loop running while
    // the fans crept up, until it declared the supply impossible.
    Distribute(imIdeal);
    EXPECT_FALSE(report.contains(kImpossible)) << report.join('\n').toStdString();
    EXPECT_TRUE(messages.filter(kImpossible).isEmpty());
    EXPECT_EQ(ShortFaces(), 0);
    EXPECT_LT(report.filter(QStringLiteral("Итерация ")).size(), 10);
}

TEST_F(RegulatedVerdict, AFaceBeyondTheFansIsImpossible) {
    // One face needs more than both fans give at no pressure at all.
    int face = -1;
    for (int r = t.TablData.FixedRows(); r < t.TablData.RowCount() && face < 0; ++r)
        if (t.TablData.Cells(dcType, r) == QStringLiteral("ОЗ"))
            face = r;
    ASSERT_GE(face, 0);
    t.TablData.SetCells(dcRequiredFlow, face, QStringLiteral("250"));
    for (uint8_t mode : {uint8_t(imOptimal), uint8_t(imIdeal)}) {
        SCOPED_TRACE(int(mode));
        messages.clear();
        Distribute(mode);
        EXPECT_TRUE(report.contains(kImpossible)) << report.join('\n').toStdString();
        // Said as the verdict over a distribution that is made: the best
        // the fans can give, balanced.
        EXPECT_TRUE(messages.contains(kImpossible + QStringLiteral(". См.Потребители")))
            << messages.join('\n').toStdString();
        EXPECT_TRUE(messages.filter(QStringLiteral("Распределение не рассчитано")).isEmpty())
            << messages.join('\n').toStdString();
        EXPECT_LT(WorstConservation(), 1e-6);
        EXPECT_LT(WorstCycleResidual(), 1e-6);
        EXPECT_GE(ShortFaces(), 1);
    }
}

// Some fifteen faces whose required flows carry two decimals, every third
// above its natural flow. The optimal distribution may throttle only the
// doors, and the faces above their natural flow stay short by metres per
// second: it ends with the verdict that supply is impossible. The ideal one
// throttles anything, and its faces get their requirements cut to one
// decimal, which is what it aims them at: no verdict. Each after the
// iterations pinned here.
TEST(ConsumerMine, VerdictAndIterationsOfASmallMine) {
    const struct {
        uint8_t Mode;
        int Iterations;
        int ShortByMoreThanTheCut; // faces short by more than 0.1 m3/s
        bool Impossible;
    } cases[] = {{imOptimal, 11, 5, true}, {imIdeal, 4, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        CalcSettings = TCalcSettings();
        CalcSettings.Precision = 2;
        DocumentKind = 3;
        TNetworkTables t;
        const TConsumerMine mine = LoadConsumerMine(t, 400, 15);
        ASSERT_EQ(mine.Consumers.size(), 15u);
        EXPECT_EQ(mine.AboveNatural, 5);
        PrepareNodeArrayFromDrawing(mine.Drawing);
        QStringList report, progress, messages;
        OptimalDistribution(
            t, mine.Drawing, report, CalcSettings.Precision, c.Mode,
            [&](const QString& text, int, int) { messages << text; },
            [&](const QString& line) { progress << line; });
        EXPECT_EQ(report.filter(QStringLiteral("Итерация ")).size(), c.Iterations);
        EXPECT_EQ(report.contains(kImpossible), c.Impossible);
        EXPECT_EQ(messages.contains(kImpossible + QStringLiteral(". См.Потребители")),
                  c.Impossible)
            << messages.join('\n').toStdString();
        EXPECT_TRUE(messages.filter(QStringLiteral("Распределение не рассчитано")).isEmpty())
            << messages.join('\n').toStdString();
        int shortOf = 0, shortOfTheCut = 0;
        for (size_t k = 0; k < mine.Consumers.size(); ++k) {
            const int i = BranchPositionOfNumber(mine.Consumers[k]);
            const double q = std::abs(BranchArray[i].Flow);
            shortOf += q < mine.Required[k] - 0.1 - 1e-9 ? 1 : 0;
            shortOfTheCut += q < std::trunc(mine.Required[k] * 10) / 10 - 0.001 ? 1 : 0;
        }
        EXPECT_EQ(shortOf, c.ShortByMoreThanTheCut);
        // The verdict is said exactly where a face stays short of its aim.
        EXPECT_EQ(shortOfTheCut > 0, c.Impossible);
        // The window is told every progress line, in the report's order.
        QStringList written;
        for (const QString& line : report)
            if (line.startsWith(QStringLiteral("Итерация ")) ||
                line.endsWith(QStringLiteral("этап ")))
                written << line;
        EXPECT_EQ(progress, written);
        EXPECT_EQ(progress.value(0), QStringLiteral("Итерация 1"));
        EXPECT_EQ(progress.value(1), QStringLiteral("1 этап "));
        EXPECT_EQ(progress.value(2), QStringLiteral("2 этап "));
    }
}

// A fan draws 10 m3/s from the surface through 2 -> 5 -> 3 to the surface
// again; branch 5, drawn from 5 to 2, carries no air: its regulator holds
// the drop between the two nodes, which the airways 2 -> 5 and 5 -> 3 share
// as the case needs. Laid by the input build, then given the state the
// solver leaves.
class ClosedBranchCheck : public ::testing::Test {
protected:
    void SetUp() override {
        CalcSettings = TCalcSettings();
        CalcSettings.Precision = 2;
        DocumentKind = 3;
    }
    // held: the drop from node 2 to node 5 that branch 5 holds, in mm.
    void Lay(double held) {
        TNet net;
        net.Branches = {{1, 1, 2, QStringLiteral("В")},
                        {2, 2, 5, QString(), held / 100},
                        {3, 5, 3, QString(), (50 - held) / 100},
                        {4, 3, 4, QString(), 0.5},
                        {5, 5, 2, QString(), 0.01}};
        net.Fans = {{1, -0.1, 0, 110}};
        net.Surface = {1, 4};
        const QVector<TDrawingNodeInfo> drawing = Load(t, net);
        int32_t arcs = 0;
        ASSERT_TRUE(BuildSolverInput(t, drawing, imIdeal, {}, arcs));
        for (int n = 1; n <= 4; ++n) {
            TBranchDataRec& b = Branch(n);
            b.Flow = 10;
            const double loss = b.Resistance * 100;
            // A fan's term is its pressure, against the air.
            b.ForwardTerm = n == 1 ? -100 : 0;
            b.BackwardTerm = -b.ForwardTerm - loss;
        }
    }
    static TBranchDataRec& Branch(int number) {
        return BranchArray[BranchPositionOfNumber(number)];
    }
    TNetworkTables t;
};

TEST_F(ClosedBranchCheck, ABranchWithoutAirHoldsWhatItsRegulatorAllowsEitherWay) {
    const double step = 0.01; // the last flow step of precision 2
    const struct {
        const char* What;
        double Flow;  // branch 5's flow: +0 or -0
        double Held;  // the drop from node 2 to node 5 it holds
        double Limit; // its regulator limit
        int32_t Fault;
    } cases[] = {
        // The regulation turned it (2 -> 5), closed it and turned it back.
        {"turned back, -0, holds within its limit", -0.0, 0.5, 10000, 0},
        {"left at +0 as the solver had it, holds within its limit", +0.0, 0.5, 10000, 0},
        // 10000 * 0.01^2 = 1 mm at one flow step.
        {"turned back, -0, holds at its limit", -0.0, 1.0, 10000, 0},
        {"holds more than its regulator at one flow step", -0.0, 5.0, 10000, 5},
        {"no regulator, holds a drop without air", -0.0, 0.5, 0, 5},
        {"no regulator, no drop", -0.0, 0.0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Lay(c.Held);
        TBranchDataRec& b = Branch(5);
        b.Flow = c.Flow;
        b.RegulatorResistance = c.Limit;
        // Drawn 5 -> 2, its drop is -held: the term the solver kept is the
        // forward one of the turned branch, which turning it back made the
        // backward one. Left as the solver had it, it runs 2 -> 5.
        b.ForwardTerm = -c.Held;
        b.BackwardTerm = c.Held;
        if (!std::signbit(c.Flow)) {
            std::swap(b.StartNode, b.EndNode);
            std::swap(b.ForwardTerm, b.BackwardTerm);
        }
        const TRegulationFault fault = RegulatedFlowsFault(step);
        EXPECT_EQ(fault.Branch, c.Fault) << fault.Text.toStdString();
        EXPECT_EQ(fault.Node, 0);
        if (c.Fault != 0) {
            EXPECT_TRUE(fault.Text.startsWith(QStringLiteral("ветвь 5: депрессия ")))
                << fault.Text.toStdString();
        }
    }
}

// A branch whose air does not answer its airway and regulator is still
// named, whichever way its air runs.
TEST_F(ClosedBranchCheck, ABranchWithAirBeyondItsRegulatorIsNamed) {
    for (const double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign);
        Lay(0.5);
        Branch(5).Flow = -0.0;
        Branch(5).RegulatorResistance = 10000;
        Branch(5).ForwardTerm = -0.5;
        Branch(5).BackwardTerm = 0.5;
        // Branch 3 drawn the other way round: its air runs from end to start.
        TBranchDataRec& b = Branch(3);
        if (sign < 0) {
            std::swap(b.StartNode, b.EndNode);
            std::swap(b.ForwardTerm, b.BackwardTerm);
            b.Flow = -b.Flow;
        }
        // 49.5 mm over 10 m3/s: 0.495 of which its regulator would need
        // 0.295 beside the airway's 0.2, above its limit of 0.1.
        b.Resistance = 0.2;
        b.RegulatorResistance = 0.1;
        (sign > 0 ? b.ForwardTerm : b.BackwardTerm) = 29.5;
        EXPECT_EQ(RegulatedFlowsFault(0.01).Branch, 3);
        b.RegulatorResistance = 0.3;
        EXPECT_EQ(RegulatedFlowsFault(0.01).Branch, 0)
            << RegulatedFlowsFault(0.01).Text.toStdString();
    }
}

// The ideal distribution of a small generated mine turns branches whose air
// runs against their drawing and closes one of them: turned back, it ends at
// -0. The distribution is made, and its flows balance.
TEST(RegulatedVerdictOfASmallMine, ABranchTurnedAndClosedIsNoFault) {
    CalcSettings = TCalcSettings();
    CalcSettings.Precision = 2;
    DocumentKind = 3;
    TNetworkTables t;
    const QVector<TDrawingNodeInfo> drawing = LoadSummaryMine(t, 120);
    PrepareNodeArrayFromDrawing(drawing);
    QStringList report, errors;
    const bool made = OptimalDistribution(t, drawing, report, CalcSettings.Precision, imIdeal,
                                          [&](const QString& text, int flags, int) {
                                              if (flags & kLogErrorFlag)
                                                  errors << text;
                                          });
    EXPECT_TRUE(made) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    int closedTurned = 0;
    for (int i = 1; i <= BranchCount; ++i)
        closedTurned += BranchArray[i].Flow == 0 && std::signbit(BranchArray[i].Flow) ? 1 : 0;
    EXPECT_GE(closedTurned, 1);
    EXPECT_LT(WorstConservation(), 1e-6);
    EXPECT_LT(WorstCycleResidual(), 1e-6);
}

// The district mine with the face's requirement a share of its normal flow,
// typed as a user types it: m3/s with two decimals, or whole m3/min. The
// regulation aims a consumer at its requirement cut to one decimal of m3/s:
// a face that gets that much is supplied, under Опт. and Идеальн. alike,
// and neither the report nor the message says otherwise; a face that needs
// three times what the fan gives it is still impossible to supply.
struct TDistrictVerdictCase {
    const char* Name;
    double Share;
    int Units;
    bool Impossible;
};

void PrintTo(const TDistrictVerdictCase& c, std::ostream* os) {
    *os << c.Name;
}

class DistrictVerdict : public ::testing::TestWithParam<TDistrictVerdictCase> {};

TEST_P(DistrictVerdict, ImpossibleOnlyWhereTheFaceStaysShortOfTheMethodsAim) {
    const TDistrictVerdictCase c = GetParam();
    TNetworkTables t;
    TRunEnvironment env;
    LoadSmallMine(t, env, SmallMineNet(TSmallMine::District));
    CalcSettings.UnitsFactor = uint8_t(c.Units);
    QStringList lines;
    ASSERT_TRUE(CalcNaturalDistribution(env, lines));
    const double normal = std::abs(BranchArray[BranchPositionOfNumber(smFace)].Flow);
    const QString typed = c.Units == 1 ? QString::number(c.Share * normal, 'f', 2)
                                       : QString::number(std::round(c.Share * normal * 60));
    const double required = typed.toDouble() / c.Units;
    const int row = SmallMineRow(t, smFace);
    for (uint8_t mode : {uint8_t(imOptimal), uint8_t(imIdeal)}) {
        SCOPED_TRACE(int(mode));
        t.TablData.SetCells(dcRequiredFlow, row, typed);
        QStringList report, messages;
        PrepareNodeArrayFromDrawing(env.DrawingNodes);
        OptimalDistribution(t, env.DrawingNodes, report, CalcSettings.Precision, mode,
                            [&](const QString& text, int, int) { messages << text; });
        const double face = std::abs(BranchArray[BranchPositionOfNumber(smFace)].Flow);
        EXPECT_EQ(report.contains(kImpossible), c.Impossible)
            << typed.toStdString() << " gives " << face * c.Units << "\n"
            << report.join('\n').toStdString();
        EXPECT_EQ(messages.contains(kImpossible + QStringLiteral(". См.Потребители")),
                  c.Impossible)
            << messages.join('\n').toStdString();
        if (!c.Impossible)
            EXPECT_GE(face, std::trunc(required * 10) / 10 - 0.001) << typed.toStdString();
        else
            EXPECT_LT(face, required - 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SmallMines, DistrictVerdict,
    ::testing::Values(TDistrictVerdictCase{"WholeNormalFlow", 1.0, 1, false},
                      TDistrictVerdictCase{"NineTenths", 0.9, 1, false},
                      TDistrictVerdictCase{"Half", 0.5, 1, false},
                      TDistrictVerdictCase{"WholeNormalFlowPerMinute", 1.0, 60, false},
                      TDistrictVerdictCase{"FourFifthsPerMinute", 0.8, 60, false},
                      TDistrictVerdictCase{"ThreeTimes", 3.0, 1, true},
                      TDistrictVerdictCase{"ThreeTimesPerMinute", 3.0, 60, true}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
