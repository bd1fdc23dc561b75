#include "VentOptimal.h"

#include "AUtils.h"
#include "NetworkArrays.h"
#include "VentPressure.h"
#include "VentResults.h"
#include "VentSolver.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kRegulatedLimit = 0.001;

void Reverse(TBranchDataRec& b) {
    std::swap(b.StartNode, b.EndNode);
    std::swap(b.ForwardTerm, b.BackwardTerm);
}

} // namespace

bool FanZeroPressureFlow(double a, double b, double c, double& flow) {
    if (!(a < 0))
        return false;
    const double disc = b * b - 4 * a * c;
    if (disc < 0)
        return false;
    flow = (-b - std::sqrt(disc)) / (2 * a);
    return true;
}

bool OptimalDistribution(TNetworkTables& tables, const QVector<TDrawingNodeInfo>& drawing,
                         QStringList& report, int precision, uint8_t mode,
                         const TLogMessageProc& log, const TProgressProc& progress) {
    const auto announce = [&](const QString& line) {
        report << line;
        if (progress)
            progress(line);
    };
    report.clear();
    report << QStringLiteral("ОПТИМАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ");
    int32_t arcs = 0;
    if (!BuildSolverInput(tables, drawing, mode, log, arcs))
        return false;
    // The flows of a solve that failed are no answer, and the stages after
    // it would start from them. So are those of a natural stage that left a
    // branch out of kilter; the regulated stages may leave one, under a
    // lower bound no air can reach: that is how they find the consumers the
    // fans cannot supply.
    const auto balanced = [&](const TSolveStatus& status, bool natural = false) {
        if (natural ? SolveBalanced(status) : status.Code == scOk)
            return true;
        const QString text =
            QStringLiteral("Распределение не рассчитано: ") + SolveFaultText(status);
        report << text;
        if (log)
            log(text, status.FaultBranch != 0 ? kLogBranchError : kLogErrorFlag,
                status.FaultBranch);
        return false;
    };
    double last = 0;
    if (!balanced(SolveAirDistribution(0, 0, precision, false, false, last, log), true))
        return false;

    for (int i = 1; i <= BranchCount; ++i) {
        TBranchDataRec& b = BranchArray[i];
        FlowLowerBound[i] = 0;
        b.HasCharacteristic = 0;
        if (b.Flow < -0.0001)
            Reverse(b);
        b.Flow = 0;
        FlowLowerBound[i] = RequiredFlow[i];
        if (mode == 2)
            b.RegulatorResistance = 10000;
        else if (b.TypeCode == kTypeRegulator)
            b.RegulatorResistance = 1000;
        b.ForwardTerm = b.BackwardTerm = 0;
        double top = 0;
        if (b.FanA < 0 && FanZeroPressureFlow(b.FanA, b.FanB, b.FanC, top))
            FlowUpperBound[i] = top;
    }

    bool impossible = false;
    const double resolution = FlowStepOfIndex(ScheduleLastIndex(precision, false));
    int iteration = 0;
    double fanSum = 0;
    bool repeat = false;
    do {
        ++iteration;
        announce(QStringLiteral("Итерация ") + QString::number(iteration));
        announce(QStringLiteral("1 этап "));
        if (!balanced(SolveAirDistribution(1, iteration, precision, false, false, last, log)))
            return false;
        const double previous = fanSum;
        fanSum = 0;
        for (int i = 1; i <= BranchCount; ++i)
            if (BranchArray[i].TypeCode == kTypeFan) {
                BranchArray[i].HasCharacteristic = 2;
                fanSum += BranchArray[i].Flow;
            }
        if (fanSum - previous < 0.009)
            impossible = true;
        for (int k = 1; k <= ArcCount; ++k) {
            const int i = BranchOrder[k];
            const TBranchDataRec& b = BranchArray[i];
            FlowLowerBound[i] = b.HasCharacteristic == 1   ? 0
                                : b.HasCharacteristic == 2 ? b.Flow
                                                           : -kFlowBoundFree;
            if (b.RegulatorResistance > kRegulatedLimit)
                FlowUpperBound[i] = b.Flow < RequiredFlow[i] ? RequiredFlow[i] : b.Flow;
        }
        announce(QStringLiteral("2 этап "));
        if (!balanced(SolveAirDistribution(2, iteration, precision, false, false, last, log)))
            return false;
        // A consumer counts as supplied once it lacks less than a tenth of
        // the solver's last flow step: a shortfall that small is rounding,
        // not a lack of air, while a whole step short is still short.
        // Counted to the last bit, it kept the loop going while the fans'
        // flow crept up, for hundreds of iterations, until the fans were
        // "exhausted" and the supply declared impossible although every
        // consumer had its air.
        repeat = false;
        for (int k = 1; k <= ArcCount && !repeat; ++k) {
            const int i = BranchOrder[k];
            repeat = std::abs(BranchArray[i].Flow) < RequiredFlow[i] - 0.1 * resolution;
        }
        // The verdict is for consumers still short of air, never for a
        // distribution that supplies them all.
        if (impossible && repeat) {
            report << QStringLiteral("Обеспечение потребителей невозможно");
            if (log)
                log(QStringLiteral("Обеспечение потребителей невозможно. См.Потребители"),
                    0x40 | 0x1000000, 0);
            break;
        }
        if (repeat)
            for (int k = 1; k <= ArcCount; ++k) {
                const int i = BranchOrder[k];
                TBranchDataRec& b = BranchArray[i];
                if (b.HasCharacteristic == 2 && b.Flow + 0.005 < FlowLowerBound[i])
                    FlowUpperBound[i] = b.Flow;
                if (b.Flow < -0.0001) {
                    Reverse(b);
                    b.Flow = -b.Flow;
                }
                FlowLowerBound[i] =
                    b.Flow >= RequiredFlow[i] ? b.Flow : std::trunc(RequiredFlow[i] * 10) / 10;
                if (b.RegulatorResistance > kRegulatedLimit)
                    FlowUpperBound[i] = kFlowBoundFree;
                if (b.HasCharacteristic > 0)
                    b.HasCharacteristic = 0;
            }
    } while (repeat);

    WriteSolverResultsToGrids(tables, CalcSettings.UnitsFactor, mode, last, log);
    CalcNodePressures();
    return true;
}

QStringList ConsumerReportHeading(uint8_t unitsFactor) {
    QStringList lines;
    lines << QStringLiteral("    ")
          << QStringLiteral("        Д А Н Н Ы Е   О   П О Т Р Е Б И Т Е Л Я Х")
          << QString(79, QLatin1Char('-'))
          << QStringLiteral(
                 "!номер!начальный!конечный!требуемый!текущий! обеспе- !     Наименование       !")
          << QStringLiteral(
                 "!ветви!   узел  !  узел  ! расход  ! расход!ченность !                        !");
    if (unitsFactor == 1)
        lines << QStringLiteral(
            "!     !         !        ! куб.м/с !куб.м/с!    %    !                        !");
    else
        lines << QStringLiteral(
            "!     !         !        ! куб.м/м !куб.м/м!    %    !                        !");
    lines << QStringLiteral(
        "!-----!---------!--------!---------!-------!---------!------------------------!");
    return lines;
}

QString ConsumerReportLine(int32_t number, int32_t startNode, int32_t endNode, double required,
                           std::optional<double> flow) {
    const QChar sep = Utils_DecimalSeparator();
    const auto known = [&](double value, int width) {
        return flow ? WidthResultText(value, width, 1, sep)
                    : QString(width - 1, QLatin1Char(' ')) + QLatin1Char('-');
    };
    return QStringLiteral("!") + QString::asprintf("%4d", number) + QStringLiteral(" !") +
           QString::asprintf("%4d", startNode) + QStringLiteral("    !") +
           QString::asprintf("%4d", endNode) + QStringLiteral(" !") +
           WidthResultText(required, 6, 1, sep) + QStringLiteral("     !") +
           known(flow.value_or(0), 6) + QStringLiteral("   ! ") +
           known(flow.value_or(0) / required * 100, 5) + QStringLiteral("   ") +
           QStringLiteral("! ") + QString(25, QLatin1Char(' ')) + QStringLiteral("!");
}

QString ConsumerReportEnd() {
    return QString(80, QLatin1Char('-'));
}

void ConsumerReport(QStringList& lines, uint8_t unitsFactor) {
    const double f = unitsFactor == 0 ? 1.0 : double(unitsFactor);
    lines << ConsumerReportHeading(unitsFactor);
    for (int i = 1; i <= BranchCount; ++i) {
        const double req = RequiredFlow[i];
        if (!(req > kConsumerListedFlow))
            continue;
        const TBranchDataRec& b = BranchArray[i];
        lines << ConsumerReportLine(b.Number, NodeArray[b.StartNode].Number,
                                    NodeArray[b.EndNode].Number, req * f, b.Flow * f);
    }
    lines << ConsumerReportEnd();
}
