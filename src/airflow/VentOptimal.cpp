#include "VentOptimal.h"

#include "AUtils.h"
#include "NetworkArrays.h"
#include "VentPressure.h"
#include "VentResults.h"
#include "VentSolver.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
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

// A branch's state read in one of its two directions: the drop from its
// start node to its end node, and the part of the drop beyond the airway's
// loss that a regulator takes up or a fan makes, along that direction.
struct TAirReading {
    double Drop = 0;
    double Extra = 0;
};

TAirReading Reading(const TBranchDataRec& b, bool backward) {
    const double loss = Loss(b, b.Flow);
    return backward ? TAirReading{loss - b.BackwardTerm, b.BackwardTerm}
                    : TAirReading{loss + b.ForwardTerm, b.ForwardTerm};
}

// The reading in the direction the branch's air takes: the solver keeps
// the term of the side its flow runs on.
TAirReading AlongAir(const TBranchDataRec& b) {
    return Reading(b, b.Flow < 0);
}

// Whether a part of the drop beyond the airway's loss, along the air, is one
// the branch can have: at most its fan's curve raises it, at most its
// regulator limit times q^2 takes it up against the air, else nothing. The
// margins are what one flow step of the solve moves them by, and tol.
bool ExtraFits(const TBranchDataRec& b, double extra, double step, double tol) {
    const double a = std::abs(b.Flow);
    const double margin =
        b.Resistance * step * (2 * a + step) + std::abs(b.LaminarResistance) * step + tol;
    if (b.HasCharacteristic > 0 || b.TypeCode == kTypeFan || b.TypeCode == kTypeReversed) {
        const double q = b.Flow;
        const double curve = b.FanA * q * q + b.FanB * q + b.FanC;
        const double slope =
            std::abs(2 * b.FanA * a + b.FanB) * step + std::abs(b.FanA) * step * step;
        return -extra <= std::max(curve, b.FanC) + slope + margin;
    }
    const double limit = b.RegulatorResistance > kRegulatedLimit
                             ? b.RegulatorResistance * (a + step) * (a + step)
                             : 0.0;
    return extra >= -margin && extra <= limit + margin;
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

// The reading of a branch without air (within rounding, of either sign):
// by the sign its flow came to rest with, whose side the solver moved it on
// last (one the regulation turned back ends at -0), or the other where only
// that one fits.
TAirReading ClosedReading(const TBranchDataRec& b, double step) {
    const bool backward = std::signbit(b.Flow);
    const TAirReading first = Reading(b, backward);
    if (ExtraFits(b, first.Extra, step, kDropMargin))
        return first;
    const TAirReading other = Reading(b, !backward);
    return ExtraFits(b, other.Extra, step, kDropMargin) ? other : first;
}

} // namespace

TRegulationFault RegulatedFlowsFault(double step) {
    TRegulationFault fault;
    const int nodes = std::clamp(NodeCount, 0, kMaxNodes);
    const int branches = std::clamp(BranchCount, 0, kMaxBranches);
    const auto joins = [&](const TBranchDataRec& b) {
        return b.StartNode >= 1 && b.StartNode <= nodes && b.EndNode >= 1 && b.EndNode <= nodes;
    };
    // Flow kept at every node under ground (the surface nodes meet in the
    // atmosphere).
    std::vector<double> in(nodes + 1, 0.0), out(nodes + 1, 0.0);
    double largest = 0;
    for (int i = 1; i <= branches; ++i) {
        const TBranchDataRec& b = BranchArray[i];
        if (!joins(b))
            continue;
        const double q = b.Flow;
        (q >= 0 ? out[b.StartNode] : in[b.StartNode]) += std::abs(q);
        (q >= 0 ? in[b.EndNode] : out[b.EndNode]) += std::abs(q);
        largest = std::max(largest, std::abs(q));
    }
    // The solver's flows are sums of its flow steps: what is left of them
    // at a node, or in a branch the regulation closed, is rounding.
    const double flowTol = 1e-6 * std::max(1.0, largest);
    for (int n = 1; n <= nodes; ++n)
        if (NodeArray[n].SurfaceKind == 0 && std::abs(in[n] - out[n]) > flowTol) {
            fault.Node = NodeArray[n].Number;
            fault.Text = QStringLiteral("узел %1: расход не сохраняется (приходит %2, уходит %3%4)")
                             .arg(fault.Node)
                             .arg(FlowText(in[n]), FlowText(out[n]), FlowUnit());
            return fault;
        }
    const auto closed = [&](const TBranchDataRec& b) { return std::abs(b.Flow) <= flowTol; };

    // One pressure at every node, grown from the atmosphere over a spanning
    // forest that crosses a branch without air only where no branch with
    // air reaches the node (a 0-1 search: a branch with air costs nothing,
    // one without costs one), since such a branch holds whatever drop its
    // regulator allows and so says least of the pressures.
    std::vector<double> p(nodes + 1, 0.0);
    std::vector<int> cost(nodes + 1, std::numeric_limits<int>::max()), via(nodes + 1, 0);
    std::vector<char> done(nodes + 1, 0);
    std::deque<int> queue;
    const auto grow = [&] {
        while (!queue.empty()) {
            const int u = queue.front();
            queue.pop_front();
            if (done[u])
                continue;
            done[u] = 1;
            if (via[u] != 0) {
                const TBranchDataRec& b = BranchArray[via[u]];
                const int from = b.StartNode == u ? b.EndNode : b.StartNode;
                const double drop = closed(b) ? ClosedReading(b, step).Drop : AlongAir(b).Drop;
                p[u] = b.StartNode == u ? p[from] + drop : p[from] - drop;
            }
            for (int k = NodeBranchStart[u]; k < NodeBranchStart[u + 1]; ++k) {
                const int i = NodeBranchList[k];
                if (i < 1 || i > branches || !joins(BranchArray[i]))
                    continue;
                const TBranchDataRec& b = BranchArray[i];
                const int v = b.StartNode == u ? b.EndNode : b.StartNode;
                const int c = cost[u] + (closed(b) ? 1 : 0);
                if (done[v] || c >= cost[v])
                    continue;
                cost[v] = c;
                via[v] = i;
                if (c == cost[u])
                    queue.push_front(v);
                else
                    queue.push_back(v);
            }
        }
    };
    for (int n = 1; n <= nodes; ++n)
        if (NodeArray[n].SurfaceKind != 0) {
            cost[n] = 0;
            queue.push_back(n);
        }
    grow();
    for (int n = 1; n <= nodes; ++n)
        if (!done[n]) {
            cost[n] = 0;
            queue.push_back(n);
            grow();
        }
    double scale = 1;
    for (int n = 1; n <= nodes; ++n)
        scale = std::max(scale, std::abs(p[n]));
    // What the solver leaves of a drop beyond its flow step: its own
    // pressure tolerance and the rounding of sums as large as the network's
    // pressures, both below what the page shows.
    const double dropTol = kDropMargin + 1e-6 * scale;

    // Each branch's drop answers its airway, fan and regulator, read in the
    // direction its air takes; a branch without air may hold, either way,
    // what its regulator holds at one flow step. Its drop is then also that
    // of the node pressures: none other is held by its flow.
    const auto branchFault = [&](const TBranchDataRec& b, double drop, double q) {
        fault.Branch = b.Number;
        fault.Text = QStringLiteral("ветвь %1: депрессия %2 мм вод.ст. при расходе %3%4 не "
                                    "отвечает ее сопротивлению, вентилятору и регулятору")
                         .arg(b.Number)
                         .arg(DropText(drop), FlowText(q), FlowUnit());
        return fault;
    };
    for (int i = 1; i <= branches; ++i) {
        const TBranchDataRec& b = BranchArray[i];
        if (!joins(b))
            continue;
        const double between = p[b.StartNode] - p[b.EndNode];
        if (closed(b)) {
            if (!IsFixedFlowType(b.TypeCode) && !ExtraFits(b, between, step, dropTol) &&
                !ExtraFits(b, -between, step, dropTol))
                return branchFault(b, between, 0.0);
            continue;
        }
        const TAirReading along = AlongAir(b);
        if (!IsFixedFlowType(b.TypeCode) && !ExtraFits(b, along.Extra, step, dropTol))
            return branchFault(b, along.Drop, b.Flow);
        if (std::abs(between - along.Drop) > dropTol) {
            fault.Branch = b.Number;
            fault.Text = QStringLiteral("ветвь %1: депрессия %2 мм вод.ст. не равна разности "
                                        "давлений ее узлов %3")
                             .arg(b.Number)
                             .arg(DropText(along.Drop), DropText(between));
            return fault;
        }
    }
    return fault;
}

bool HasRequiredFlow() {
    for (int i = 1; i <= std::clamp(BranchCount, 0, kMaxBranches); ++i)
        if (RequiredFlow[i] > 0)
            return true;
    return false;
}

QString NoRequiredFlowText() {
    return QStringLiteral("ни в одной ветви не задан требуемый расход воздуха (столбец \"Треб. "
                          "расх.\" на странице \"Сеть\"): потребителей, которых надо обеспечить "
                          "воздухом, нет");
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

namespace {

// The arrays as the input build left them for a regulated distribution:
// what a solve of the network with the regulation found starts from.
struct TBuiltNetwork {
    std::vector<TBranchDataRec> Branches;
    std::vector<double> Lower, Upper;
};

TBuiltNetwork KeepBuiltNetwork() {
    const int n = std::clamp(BranchCount, 0, kMaxBranches);
    TBuiltNetwork kept;
    kept.Branches.assign(BranchArray.begin(), BranchArray.begin() + n + 1);
    kept.Lower.assign(FlowLowerBound.begin(), FlowLowerBound.begin() + n + 1);
    kept.Upper.assign(FlowUpperBound.begin(), FlowUpperBound.begin() + n + 1);
    return kept;
}

// The regulator limit the distribution of the mode gives a branch.
double RegulatorLimitOfMode(const TBranchDataRec& b, uint8_t mode) {
    if (mode == imIdeal)
        return 10000;
    return b.TypeCode == kTypeRegulator ? 1000 : b.RegulatorResistance;
}

// The flow the regulation aims a consumer at once the first stages have
// not given it its requirement: the requirement in m3/s cut (not rounded)
// to one decimal.
double AimedFlow(double required) {
    return std::trunc(required * 10) / 10;
}

// A consumer is short of its air when it lacks more than a tenth of the last
// flow step of what the regulation aims it at: a shortfall that small is
// rounding, and one below the requirement's cut is the method's own. A
// requirement below a tenth, which the cut would take to nothing, is judged
// whole.
bool ShortOfAir(double flow, double required, double step) {
    const double aim = AimedFlow(required);
    return std::abs(flow) < (aim > 0 ? aim : required) - 0.1 * step;
}

// The consumers the flows in the arrays leave short of their air
// (ShortOfAir), each with its flow and requirement (the first ten, and how
// many more), and the first of them.
struct TUnsupplied {
    QString Text;
    int32_t First = 0;
};

TUnsupplied UnsuppliedConsumers(double step) {
    TUnsupplied out;
    QStringList named;
    int count = 0;
    for (int i = 1; i <= std::clamp(BranchCount, 0, kMaxBranches); ++i) {
        const double q = std::abs(BranchArray[i].Flow);
        if (!ShortOfAir(q, RequiredFlow[i], step))
            continue;
        if (++count <= 10)
            named << QStringLiteral("ветвь %1 (%2 из %3%4)")
                         .arg(BranchArray[i].Number)
                         .arg(FlowText(q), FlowText(RequiredFlow[i]), FlowUnit());
        if (out.First == 0)
            out.First = BranchArray[i].Number;
    }
    out.Text = QStringLiteral("не обеспечены воздухом: ") + named.join(QStringLiteral(", "));
    if (count > 10)
        out.Text += QStringLiteral(" и еще %1").arg(count - 10);
    return out;
}

// Solves the network again with the regulators the regulated stages found
// (a branch's part of its drop beyond its airway's loss, against its air,
// taken as a resistance; a branch closed by its regulator gets its whole
// limit), starting from the built arrays as a natural distribution does,
// and gives the regulators back their part of the drop, so that the
// results show them as the stages would. False when that solve is not
// balanced or its flows fail the check.
bool SolveWithRegulationFound(const TBuiltNetwork& built, uint8_t mode, int precision, double step,
                              double& last) {
    const int n = int(built.Branches.size()) - 1;
    std::vector<double> regulator(n + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        const TBranchDataRec& b = BranchArray[i];
        const TBranchDataRec& was = built.Branches[i];
        const double limit = RegulatorLimitOfMode(was, mode);
        if (IsFixedFlowType(was.TypeCode) || was.HasCharacteristic > 0 ||
            was.TypeCode == kTypeFan || !(limit > kRegulatedLimit))
            continue;
        const double q = b.Flow;
        if (std::abs(q) > step * 1e-3) {
            regulator[i] = std::clamp(AlongAir(b).Extra / (q * q), 0.0, limit);
        } else if (std::max(b.ForwardTerm, b.BackwardTerm) > kDropMargin) {
            regulator[i] = limit;
        }
    }
    for (int i = 1; i <= n; ++i) {
        BranchArray[i] = built.Branches[i];
        BranchArray[i].Resistance += regulator[i];
        FlowLowerBound[i] = built.Lower[i];
        FlowUpperBound[i] = built.Upper[i];
    }
    const TSolveStatus status = SolveAirDistribution(0, 0, precision, false, false, last);
    for (int i = 1; i <= n; ++i) {
        TBranchDataRec& b = BranchArray[i];
        b.Resistance = built.Branches[i].Resistance;
        const double part = regulator[i] * b.Flow * b.Flow;
        (b.Flow < 0 ? b.BackwardTerm : b.ForwardTerm) += part;
        b.RegulatorResistance = RegulatorLimitOfMode(built.Branches[i], mode);
    }
    return SolveBalanced(status) && RegulatedFlowsFault(step).Text.isEmpty();
}

} // namespace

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
    const TBuiltNetwork built = KeepBuiltNetwork();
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
    // Without a consumer the regulation has nothing to give air to: its
    // stages would throttle every branch, the fans too, to no air at all, a
    // picture of nothing that reads like a result.
    if (!HasRequiredFlow())
        return refuse(NoRequiredFlowText(), kLogErrorFlag, 0);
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
        // A consumer counts as supplied once it has what the regulation
        // aims it at, less a tenth of the solver's last flow step: a
        // shortfall that small is rounding, not a lack of air, while a whole
        // step short is still short. Counted to the last bit, it kept the
        // loop going while the fans' flow crept up, for hundreds of
        // iterations, until the fans were "exhausted" and the supply
        // declared impossible although every consumer had its air; judged
        // against the whole requirement, a consumer held at the
        // requirement's cut to one decimal stayed "short" of air the method
        // never aims at, and the supply was declared impossible at once.
        repeat = false;
        for (int k = 1; k <= ArcCount && !repeat; ++k) {
            const int i = BranchOrder[k];
            repeat = ShortOfAir(BranchArray[i].Flow, RequiredFlow[i], resolution);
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
                FlowLowerBound[i] = b.Flow >= RequiredFlow[i] ? b.Flow : AimedFlow(RequiredFlow[i]);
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

    // The regulated stages may stop at their pass limit, or under a lower
    // bound no air can reach: their final flows are the distribution only
    // when they balance. Where they do not, the network is solved again
    // with the regulation they found, which balances it; only where that
    // fails too is there no distribution to show, and the refusal then
    // names the consumers that cannot be supplied. A supply found
    // impossible is said with the refusal, in the box the verdict has, so
    // that the box, the header and the log tell one cause.
    bool resolved = false;
    if (const TRegulationFault fault = RegulatedFlowsFault(resolution); !fault.Text.isEmpty()) {
        const TUnsupplied unsupplied = short_ ? UnsuppliedConsumers(resolution) : TUnsupplied();
        if (!SolveWithRegulationFound(built, mode, precision, resolution, last)) {
            if (short_)
                report << QStringLiteral("Обеспечение потребителей невозможно");
            const int flags = fault.Branch != 0 ? kLogBranchError
                              : fault.Node != 0 ? (kLogKindError | kLogNodeRef)
                                                : kLogErrorFlag;
            if (short_)
                return refuse(QStringLiteral("обеспечение потребителей невозможно, а "
                                             "сбалансированное распределение не найдено; ") +
                                  unsupplied.Text,
                              kLogBranchError | kLogShowBox, unsupplied.First);
            return refuse(fault.Text, flags, fault.Branch != 0 ? fault.Branch : fault.Node);
        }
        resolved = true;
        const QString text =
            QStringLiteral("Расходы последнего этапа регулирования не сбалансированы (") +
            fault.Text +
            QStringLiteral("): показано распределение, рассчитанное заново с найденными "
                           "регуляторами");
        report << text;
        if (log)
            log(text, kLogKindInfo, 0);
    }
    if (log && !resolved)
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
