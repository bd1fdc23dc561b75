#include "VentOptimal.h"

#include "AUtils.h"
#include "NetworkArrays.h"
#include "VentPressure.h"
#include "VentResults.h"
#include "VentSolver.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kRegulatedLimit = 0.001;
// A drop off its branch's characteristic by less than this, in mm of water
// column, is below what the page shows (two decimals): no fault.
constexpr double kDropMargin = 0.01;

void Reverse(TBranchDataRec& b) {
    std::swap(b.StartNode, b.EndNode);
    std::swap(b.ForwardTerm, b.BackwardTerm);
}

// The branch's airway loss R*q*|q| + Rl*q.
double Loss(const TBranchDataRec& b, double q) {
    return b.Resistance * q * std::abs(q) + b.LaminarResistance * q;
}

// The pressure drop from start to end node that the solver's state says.
double Drop(const TBranchDataRec& b) {
    return b.Flow >= 0 ? Loss(b, b.Flow) + b.ForwardTerm : Loss(b, b.Flow) - b.BackwardTerm;
}

QString FlowText(double q) {
    return QString::number(q * CalcSettings.UnitsFactor, 'f', CalcSettings.UnitsFactor == 1 ? 2 : 0)
        .replace(QLatin1Char('.'), Utils_DecimalSeparator());
}

QString DropText(double h) {
    return QString::number(h, 'f', 2).replace(QLatin1Char('.'), Utils_DecimalSeparator());
}

QString FlowUnit() {
    return CalcSettings.UnitsFactor == 1 ? QStringLiteral(" м3/с") : QStringLiteral(" м3/мин");
}

} // namespace

TRegulationFault RegulatedFlowsFault(double step) {
    TRegulationFault fault;
    const int nodes = std::clamp(NodeCount, 0, kMaxNodes);
    const int branches = std::clamp(BranchCount, 0, kMaxBranches);
    // Flow kept at every node under ground (the surface nodes meet in the
    // atmosphere).
    std::vector<double> in(nodes + 1, 0.0), out(nodes + 1, 0.0);
    double largest = 0;
    for (int i = 1; i <= branches; ++i) {
        const TBranchDataRec& b = BranchArray[i];
        if (b.StartNode < 1 || b.StartNode > nodes || b.EndNode < 1 || b.EndNode > nodes)
            continue;
        const double q = b.Flow;
        (q >= 0 ? out[b.StartNode] : in[b.StartNode]) += std::abs(q);
        (q >= 0 ? in[b.EndNode] : out[b.EndNode]) += std::abs(q);
        largest = std::max(largest, std::abs(q));
    }
    const double flowTol = 1e-6 * std::max(1.0, largest);
    for (int n = 1; n <= nodes; ++n)
        if (NodeArray[n].SurfaceKind == 0 && std::abs(in[n] - out[n]) > flowTol) {
            fault.Node = NodeArray[n].Number;
            fault.Text = QStringLiteral("узел %1: расход не сохраняется (приходит %2, уходит %3%4)")
                             .arg(fault.Node)
                             .arg(FlowText(in[n]), FlowText(out[n]), FlowUnit());
            return fault;
        }
    // Each branch's drop answers its airway, fan and regulator: the part of
    // the drop beyond the airway's loss is a regulator's (at most its limit
    // times q^2, against the air), a fan's (at most its curve), or nothing.
    // A fixed flow's regulator is whatever holds the flow. The margin is
    // what one flow step of the solve moves the drop.
    for (int i = 1; i <= branches; ++i) {
        const TBranchDataRec& b = BranchArray[i];
        if (b.TypeCode == kTypeFixedFlow)
            continue;
        const double q = b.Flow;
        const double a = std::abs(q);
        const double extra = q >= 0 ? b.ForwardTerm : b.BackwardTerm; // along the air
        const double margin = b.Resistance * step * (2 * a + step) +
                              std::abs(b.LaminarResistance) * step + kDropMargin;
        bool fits = true;
        if (b.HasCharacteristic > 0 || b.TypeCode == kTypeFan || b.TypeCode == kTypeReversed) {
            const double curve = b.FanA * q * q + b.FanB * q + b.FanC;
            const double slope = std::abs(2 * b.FanA * a + b.FanB) * step +
                                 std::abs(b.FanA) * step * step;
            fits = -extra <= std::max(curve, b.FanC) + slope + margin;
        } else {
            const double limit = b.RegulatorResistance > kRegulatedLimit
                                     ? b.RegulatorResistance * (a + step) * (a + step)
                                     : 0.0;
            fits = extra >= -margin && extra <= limit + margin;
        }
        if (!fits) {
            fault.Branch = b.Number;
            fault.Text = QStringLiteral("ветвь %1: депрессия %2 мм вод.ст. при расходе %3%4 не "
                                        "отвечает ее сопротивлению, вентилятору и регулятору")
                             .arg(b.Number)
                             .arg(DropText(Drop(b)), FlowText(q), FlowUnit());
            return fault;
        }
    }
    // One pressure at every node: grown from the atmosphere over a spanning
    // forest, then every branch's drop checked against it.
    const int nb = nodes;
    std::vector<double> p(nodes + 1, 0.0);
    std::vector<char> seen(nodes + 1, 0);
    std::vector<int> queue;
    queue.reserve(nodes);
    const auto grow = [&] {
        for (size_t h = 0; h < queue.size(); ++h) {
            const int u = queue[h];
            for (int k = NodeBranchStart[u]; k < NodeBranchStart[u + 1]; ++k) {
                const int i = NodeBranchList[k];
                if (i < 1 || i > branches)
                    continue;
                const TBranchDataRec& b = BranchArray[i];
                const int v = b.StartNode == u ? b.EndNode : b.StartNode;
                if (v < 1 || v > nodes || seen[v])
                    continue;
                p[v] = b.StartNode == u ? p[u] - Drop(b) : p[u] + Drop(b);
                seen[v] = 1;
                queue.push_back(v);
            }
        }
    };
    for (int n = 1; n <= nb; ++n)
        if (NodeArray[n].SurfaceKind != 0) {
            seen[n] = 1;
            queue.push_back(n);
        }
    grow();
    for (int n = 1; n <= nb; ++n)
        if (!seen[n]) {
            seen[n] = 1;
            queue.assign(1, n);
            grow();
        }
    double scale = 1;
    for (int n = 1; n <= nodes; ++n)
        scale = std::max(scale, std::abs(p[n]));
    for (int i = 1; i <= branches && nb > 0; ++i) {
        const TBranchDataRec& b = BranchArray[i];
        if (b.StartNode < 1 || b.StartNode > nodes || b.EndNode < 1 || b.EndNode > nodes)
            continue;
        const double residual = p[b.StartNode] - p[b.EndNode] - Drop(b);
        if (std::abs(residual) > 1e-6 * scale + kDropMargin) {
            fault.Branch = b.Number;
            fault.Text = QStringLiteral("ветвь %1: депрессия %2 мм вод.ст. не равна разности "
                                        "давлений ее узлов %3")
                             .arg(b.Number)
                             .arg(DropText(Drop(b)), DropText(p[b.StartNode] - p[b.EndNode]));
            return fault;
        }
    }
    return fault;
}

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
    // What the user can do about a refusal: bring back the branches taken
    // out of the calculation, which cut the network where it is refused.
    const QString takenOut = BranchesTakenOutText(tables.TablData);
    const auto refuse = [&](const QString& why, int flags, int number) {
        const QString text = QStringLiteral("Распределение не рассчитано: ") + why +
                             (takenOut.isEmpty() ? QString() : QStringLiteral("; ") + takenOut);
        report << text;
        if (log)
            log(text, flags, number);
        return false;
    };
    // The flows of a solve that failed are no answer, and the stages after
    // it would start from them. So are those of a natural stage that left a
    // branch out of kilter; the regulated stages may leave one, under a
    // lower bound no air can reach: that is how they find the consumers the
    // fans cannot supply. Whether their final flows are a distribution is
    // checked at the end.
    const auto balanced = [&](const TSolveStatus& status, bool natural = false) {
        if (natural ? SolveBalanced(status) : status.Code == scOk)
            return true;
        return refuse(SolveFaultText(status),
                      status.FaultBranch != 0 ? kLogBranchError : kLogErrorFlag,
                      status.FaultBranch);
    };
    double last = 0;
    if (!balanced(SolveAirDistribution(0, 0, precision, false, false, last, log), true))
        return false;

    // The branches a regulated stage left at its pass limit: told once, at
    // the end, with whether the final flows hold.
    QList<int32_t> passLimited;
    const TLogMessageProc stageLog = [&](const QString& text, int flags, int number) {
        if (flags == kLogBranchWarning) {
            if (!passLimited.contains(number))
                passLimited << number;
            return;
        }
        if (log)
            log(text, flags, number);
    };

    // The regulation turns a branch whose air runs against its drawing; its
    // results are written back in the drawn direction.
    std::vector<uint8_t> turned(std::clamp(BranchCount, 0, kMaxBranches) + 1, 0);
    const auto turn = [&](int i) {
        Reverse(BranchArray[i]);
        turned[i] ^= 1;
    };
    for (int i = 1; i <= BranchCount; ++i) {
        TBranchDataRec& b = BranchArray[i];
        FlowLowerBound[i] = 0;
        b.HasCharacteristic = 0;
        if (b.Flow < -0.0001)
            turn(i);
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
    bool short_ = false;
    do {
        ++iteration;
        announce(QStringLiteral("Итерация ") + QString::number(iteration));
        announce(QStringLiteral("1 этап "));
        if (!balanced(SolveAirDistribution(1, iteration, precision, false, false, last, stageLog)))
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
        if (!balanced(SolveAirDistribution(2, iteration, precision, false, false, last, stageLog)))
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
        // distribution that supplies them all; it is told once the flows
        // are known to hold.
        if (impossible && repeat) {
            short_ = true;
            break;
        }
        if (repeat)
            for (int k = 1; k <= ArcCount; ++k) {
                const int i = BranchOrder[k];
                TBranchDataRec& b = BranchArray[i];
                if (b.HasCharacteristic == 2 && b.Flow + 0.005 < FlowLowerBound[i])
                    FlowUpperBound[i] = b.Flow;
                if (b.Flow < -0.0001) {
                    turn(i);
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

    // Every branch back in its drawn direction: a branch the regulation
    // turned carries a negative flow, as in the normal run, so that every
    // node balances on the page and every arrow points the way the air goes.
    for (int i = 1; i < int(turned.size()); ++i)
        if (turned[i]) {
            TBranchDataRec& b = BranchArray[i];
            Reverse(b);
            b.Flow = -b.Flow;
            const double lower = FlowLowerBound[i];
            FlowLowerBound[i] = -FlowUpperBound[i];
            FlowUpperBound[i] = -lower;
        }

    // The regulated stages may stop at their pass limit: their final flows
    // are the distribution only when they balance. A supply found
    // impossible on flows that do not balance is said with the refusal, in
    // the box the verdict has, so that the box, the header and the log tell
    // one cause.
    if (const TRegulationFault fault = RegulatedFlowsFault(resolution); !fault.Text.isEmpty()) {
        if (short_)
            report << QStringLiteral("Обеспечение потребителей невозможно");
        const int flags = fault.Branch != 0 ? kLogBranchError
                          : fault.Node != 0 ? (kLogKindError | kLogNodeRef)
                                            : kLogErrorFlag;
        return refuse(short_ ? QStringLiteral("обеспечение потребителей невозможно, а расходы "
                                              "регулирования не сбалансированы: ") +
                                   fault.Text
                             : fault.Text,
                      short_ ? flags | kLogShowBox : flags,
                      fault.Branch != 0 ? fault.Branch : fault.Node);
    }
    if (log)
        for (int32_t number : std::as_const(passLimited))
            log(QStringLiteral("Ветвь %1: равновесие не достигнуто за %2 итераций на шаге "
                               "регулирования, но итоговые расходы сбалансированы: результат верен")
                    .arg(number)
                    .arg(SolverKilterPassLimit),
                kLogBranchInfo, number);
    if (short_) {
        report << QStringLiteral("Обеспечение потребителей невозможно");
        if (log)
            log(QStringLiteral("Обеспечение потребителей невозможно. См.Потребители"),
                kLogKindInfo | kLogShowBox, 0);
    }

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
