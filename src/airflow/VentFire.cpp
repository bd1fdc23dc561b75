#include "VentFire.h"

#include "AGridUtils.h"
#include "AUtils.h"
#include "CalcSettingsRanges.h"
#include "SchemeConsistency.h"
#include "VentEstimate.h"
#include "VentInput.h"
#include "VentPressure.h"
#include "VentResults.h"
#include "VentSolver.h"
#include "VentStability.h"

#include <QSet>
#include <QVector>

#include <cmath>
#include <limits>
#include <queue>
#include <utility>

double FireHeatDepression = 0;
double CriticalDepression = 0;
int32_t LastFireBranch = -1;
QString LastFireBranchName;
int32_t FirePlaPosition = -1;

namespace {

void Report(const TLogMessageProc& log, const QString& text) {
    // An error line that the log also shows in a message box.
    if (log)
        log(text, 0x1000000 | kLogErrorFlag, 0);
}

// No branch is marked as the fire's: the user is told where one is marked.
const QString kNoFireBranch =
    QStringLiteral("Ошибка: нет ветвей с ПЖ. Чтобы отметить ветвь пожара, введите ПЖ в столбец "
                   "\"Тип ветви\" ее строки на странице \"Сеть\" окна данных");

// Report numbers carry the user's separator.
QString F(const char* format, double v) {
    return FloatToStrFormat(format, v);
}

QString TypeOf(const TAStringGrid& g, int row) {
    return BranchTypeCodeOfRow(g, row);
}

// Column 3 of a row set to "ПЖ" while it lives, given back however the
// analysis ends: the grid is saved with the scheme. Set for the report
// alone: the fire's input is built from what the branch is (a fan's branch
// keeps its fan), the fire being named by its number.
class TFireTypeGuard {
public:
    TFireTypeGuard(TAStringGrid& g, int row) : m_grid(g), m_row(row), m_saved(g.Cells(dcType, row)) {
        g.SetCells(dcType, row, kTypeFire);
    }
    ~TFireTypeGuard() { m_grid.SetCells(dcType, m_row, m_saved); }
    TFireTypeGuard(const TFireTypeGuard&) = delete;
    TFireTypeGuard& operator=(const TFireTypeGuard&) = delete;

private:
    TAStringGrid& m_grid;
    int m_row;
    QString m_saved;
};

struct TFireWaitGuard {
    const TFireHooks& Hooks;
    ~TFireWaitGuard() {
        if (Hooks.WaitClose)
            Hooks.WaitClose();
    }
};

// Gives back every split that fire builds left in the arrays, also those of
// a build that failed after its split: the extra branches (the records
// without a number after the branches read) and their nodes, the last ones
// of the arrays, leave, and each fire branch ends at its own end node again.
// Without it every fire would keep a node, and after a few thousand fires in
// one session no fire input could be built.
void GiveBackFireSplits() {
    while (BranchCount >= 2 && NodeCount >= 1 && BranchArray[BranchCount].Number == 0) {
        const int m = NodeCount;
        int p = 0;
        for (int i = BranchCount - 1; i >= 1 && p == 0; --i)
            if (BranchArray[i].Number != 0 && BranchArray[i].EndNode == m)
                p = i;
        if (p == 0)
            break;
        JoinFireBranchOfInput(p);
    }
}

// Gives the splits back however an analysis ends.
struct TFireSplitGuard {
    ~TFireSplitGuard() { GiveBackFireSplits(); }
};

// The fire input of a fire in branch fireNumber alone (0: the one branch
// typed "ПЖ"): any other mark is an airway of it.
bool BuildFireInput(TNetworkTables& t, const QVector<TDrawingNodeInfo>& drawing,
                    const TLogMessageProc& log, int32_t fireNumber) {
    GiveBackFireSplits();
    int32_t arcs = 0;
    if (!BuildSolverInput(t, drawing, imFire, log, arcs, fireNumber)) {
        GiveBackFireSplits();
        return false;
    }
    // Without a fire branch nothing was split, and the last branch is no fire.
    if (BranchCount < 1 || BranchArray[BranchCount].TypeCode != kTypeFire ||
        BranchArray[BranchCount].Number != 0)
        return false;
    return true;
}

// The extra fire branch as a constant pressure source of h (mm), acting in
// the drawn direction of the fire branch. It is laid along the normal air
// (againstDrawing when that runs against the drawing), with its pressure
// turned to match: the same network, but the source carries its air forward,
// which lets the solve start from its estimate instead of from nothing.
void MakeFireSource(double h, bool againstDrawing) {
    TBranchDataRec& f = BranchArray[BranchCount];
    if (againstDrawing) {
        std::swap(f.StartNode, f.EndNode);
        h = -h;
    }
    f.RegulatorResistance = 0;
    f.FanA = f.FanB = 0;
    f.FanC = h;
    f.QTop = 0;
    f.Resistance = 0;
    f.HasCharacteristic = 1;
    f.TypeCode = h >= 0 ? kTypeFan : kTypeReversed;
}

// A fire's network is the drawn one with its fire branch split and a source
// in the extra branch: its solve begins at the normal flows, the extra branch
// carrying the fire branch's air. Any other layout begins as without them.
void StartAtNormalFlows(int natural, int p) {
    EstimateStartFlows.clear();
    const int m = NodeCount, x = BranchCount;
    if (!SummaryStartsAtNormalFlows || ArcCount != natural + 1 || x != natural + 1 || p < 1 || p > natural ||
        BranchArray[p].EndNode != m)
        return;
    const TBranchDataRec& extra = BranchArray[x];
    const double q = NormalFlow[p];
    EstimateStartFlows.assign(NormalFlow.begin(), NormalFlow.begin() + natural + 1);
    EstimateStartFlows.push_back(extra.StartNode == m ? q : extra.EndNode == m ? -q : 0.0);
}

TSolveStatus Solve() {
    double last = 0;
    return SolveAirDistribution(0, 0, CalcSettings.Precision, false, true, last);
}

// Why a branch with air has no velocity for the fire's spread.
QString NoSectionText() {
    return QStringLiteral("нет сечения (не заполнен столбец \"Сечение\" на странице \"Сеть\" "
                          "или в нем нет числа больше 0,01 м2)");
}

} // namespace

bool RebuildFireInput(TRunEnvironment& env) {
    return BuildFireInput(RunTables(env), RunDrawing(env), env.Log, 0);
}

void UndoFireSplit(int) {
    GiveBackFireSplits();
}

int FindFireRow(const TAStringGrid& g, const TLogMessageProc& log) {
    int fires = 0, found = -1;
    for (int row = g.FixedRows(); row < g.RowCount(); ++row)
        if (GridRowNumber(g, row) > 0 && TypeOf(g, row) == kTypeFire) {
            ++fires;
            found = row;
        }
    if (fires == 0) {
        Report(log, kNoFireBranch);
        return -1;
    }
    if (fires > 1) {
        Report(log, QStringLiteral("Ошибка: больше одной ветви с ПЖ"));
        return -1;
    }
    return found;
}

bool FireStabilityAnalysis(TRunEnvironment& env, int32_t number, QStringList& reportList,
                           QStringList& richUst, int unitsFactor, const TFireHooks& hooks,
                           double& lastStep, int& lineCount, QString& excelText) {
    TNetworkTables& t = RunTables(env);
    TAStringGrid& g = t.TablData;
    excelText.clear();
    // The branch is named by the caller: the grid's current row follows the
    // log and the user, not the fire.
    const int row = number > 0 ? FindGridRowByInt(g, dcNumber, number) : -1;
    if (row < g.FixedRows() || BranchPositionOfNumber(number) < 1)
        return false;
    ReversedBranchMarks.fill(0);
    FireHeatDepression = 0;
    CriticalDepression = 0;
    const TFireSplitGuard split;
    const TEstimateStartScope startScope;
    const QVector<TDrawingNodeInfo> drawing = RunDrawing(env);

    // The depression serves this fire alone: column 18 of the row is a
    // shaft's natural draught, which every later run would take.
    double hT = 0;
    if (!AutoThermalDepression(g, row, unitsFactor, hooks.ThermalDialog, hT, hooks.Message))
        return false;
    FireHeatDepression = hT;
    if (!BuildFireInput(t, drawing, env.Log, number))
        return false;
    // A branch typed "ПЖ" for the gas-spread time is no second fire: said
    // once, since the figures are of this fire alone.
    if (const QString others = OtherFireMarksText(g, number, &t.TablVen);
        !others.isEmpty() && env.Log)
        env.Log(others, kLogBranchInfo, OtherFireMarks(g, number).first());
    int p = BranchPositionOfNumber(number);
    if (p < 1)
        return false;
    // The flows of a solve that failed or left a branch out of kilter are no
    // answer: the fire is refused, naming the branch, and nothing of it is
    // reported.
    const auto refuse = [&](const TSolveStatus& status) {
        FireHeatDepression = 0;
        CriticalDepression = 0;
        if (env.Log)
            env.Log(CandidateFailureLog(QStringLiteral("Пожар в ветви "), number, status),
                    kLogBranchError, status.FaultBranch != 0 ? status.FaultBranch : number);
        return false;
    };

    // The fire opposes the air when its depression acts against the normal
    // flow, whichever way the branch is drawn. The critical depression is
    // then what holds the air in the fire branch at a standstill, in the
    // direction of the normal flow.
    const double normal = CellFloat(g, dcFlowNormal, row);
    if (normal != 0 && hT != 0 && (hT > 0) != (normal > 0)) {
        const double dir = normal > 0 ? 1.0 : -1.0;
        FlowLowerBound[p] = FlowUpperBound[p] = dir * kCriticalFlow;
        BranchArray[p].RegulatorResistance = kFixedFlowRegulator;
        BranchArray[p].Resistance = kCriticalResistance;
        if (const TSolveStatus held = Solve(); !SolveBalanced(held))
            return refuse(held);
        const TBranchDataRec& b = BranchArray[p];
        CriticalDepression = std::abs(dir > 0 ? b.ForwardTerm : b.BackwardTerm);
        if (!BuildFireInput(t, drawing, env.Log, number))
            return false;
        p = BranchPositionOfNumber(number);
    }
    MakeFireSource(hT, normal < 0);
    const TSolveStatus fire = Solve();
    if (!SolveBalanced(fire))
        return refuse(fire);
    lastStep = fire.LastStep;

    const TFireTypeGuard fireType(g, row);
    const QString name = g.Cells(dcName, row);
    const bool perSecond = unitsFactor == 1;
    const double units = unitsFactor > 0 ? unitsFactor : 1;
    reportList.clear();
    // The title only above a report: a fire not computed leaves the page
    // as it was.
    richUst << QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ ПРОВЕТРИВАНИЯ ПРИ ПОЖАРЕ")
            << QStringLiteral("      ")
            << QStringLiteral("ПОЖАР В ВЕТВИ ") + QString::number(number) + QLatin1Char(' ') + name
            << QStringLiteral("Тепловая депрессия  ") + F("%8.1f", hT) + QStringLiteral("мм.вд.ст.")
            << (CriticalDepression != 0
                    ? QStringLiteral("Критическая депрессия  ") + F("%8.1f", CriticalDepression) +
                          QStringLiteral("мм.вд.ст.")
                    : QStringLiteral("Критическая депрессия          нет"))
            << QStringLiteral("      Д А Н Н Ы Е   О   П О Т Р Е Б И Т Е Л Я Х")
            << QStringLiteral("---------------------------------------------------!---------------"
                              "----------!")
            << (perSecond ? QStringLiteral("!номер! Тип !   Расход воздуха,м3/с   !Отклонение,%!   "
                                           "  Наименование        !")
                          : QStringLiteral("!Номер! Тип !  Расход воздуха,м3/мин. !Отклонение,%!   "
                                           "  Наименование        !"))
            << QStringLiteral("!ветви!ветви!требуем!норм.реж!авар.реж!            !               "
                              "          !")
            << QStringLiteral("!-----!-----!-------!--------!--------!------------!---------------"
                              "----------!");
    lineCount = 4;
    const QString unit = perSecond ? QStringLiteral("м3/с") : QStringLiteral("м3/мин");
    excelText = QStringLiteral("Пожар в ветви ") + QString::number(number) + QLatin1Char(' ') +
                name + QLatin1Char('\n') + QStringLiteral("Тепловая депрессия ") + F("%6.1f", hT) +
                QStringLiteral("мм.вд.ст.\n") +
                (CriticalDepression != 0 ? QStringLiteral("Критическая депрессия ") +
                                               F("%6.1f", CriticalDepression) +
                                               QStringLiteral("мм.вд.ст.\n")
                                         : QStringLiteral("Критическая депрессия нет\n")) +
                QStringLiteral("Номер\tТип\tТребуемый\tНормальный\tАварийный\tОтклонение,%"
                               "\tНаименование\n") +
                QStringLiteral("ветви\tветви\tрасход, ") + unit + QStringLiteral("\tрасход, ") +
                unit + QStringLiteral("\tрасход, ") + unit + QStringLiteral("\t \t \n");
    StabilityReportText = QStringLiteral("Номер ветви\tТип ветви\tТребуемый расход, ") + unit +
                          QStringLiteral("\tНормальный расход, ") + unit +
                          QStringLiteral("\tАварийный расход, ") + unit +
                          QStringLiteral("\tОтклонение, %\tНаименование\n");

    const QChar tab = QLatin1Char('\t');
    // Flows with the digits they have in the unit: hundredths of m3/s,
    // tenths of m3/min, as the other stability tables print them.
    const char* flowPicture = perSecond ? "%8.2f" : "%8.1f";
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
        const int32_t n = GridRowNumber(g, r);
        const int i = n > 0 ? BranchPositionOfNumber(n) : -1;
        if (i < 1)
            continue;
        // The normal flow as the run computed it, in the unit shown: not
        // the grid's text, rounded to whole m3/min.
        double qNormal = 0;
        if (FlowAirOf(g, dcFlowNormal, r, int(units), qNormal))
            qNormal *= units;
        const double Q = BranchArray[i].Flow;
        const double required = RequiredFlow[i];
        const bool reversed = (Q < 0 && qNormal > 0) || (Q > 0 && qNormal < 0);
        if (!(required > 0.01 || reversed))
            continue;
        reportList << QStringLiteral("    ");
        QString deviation = QStringLiteral(" ");
        if (required != 0)
            deviation = Q > 0 ? F("%6.1f", (Q - required) / required * 100) : QStringLiteral(" опр. ");
        if (reversed) {
            deviation = QStringLiteral(" опр. ");
            ReversedBranchMarks[i] = 1;
        }
        const QString type = TypeOf(g, r);
        const QString rowName = g.Cells(dcName, r);
        richUst << QStringLiteral("!") + QString::asprintf("%4d", n) + QStringLiteral(" !") +
                       type.leftJustified(5) + QStringLiteral("!") + F("%7.1f", required * units) +
                       QStringLiteral("!") + F(flowPicture, qNormal) + QStringLiteral("!") +
                       F(flowPicture, Q * units) + QStringLiteral("! ") +
                       deviation.rightJustified(7) + QStringLiteral("    !") +
                       rowName.leftJustified(25) + QStringLiteral("!");
        const QString text = QString::asprintf("%4d", n) + tab + type.leftJustified(5) + tab +
                             F("%7.1f", required * units) + tab + F("%8.1f", qNormal) + tab +
                             F("%8.1f", Q * units) + tab + deviation.rightJustified(7) + tab +
                             rowName.leftJustified(25) + QLatin1Char('\n');
        excelText += text;
        StabilityReportText += text;
        ++lineCount;
    }
    richUst << QStringLiteral("!--------------------------------------------------------------"
                              "----------------")
            << QStringLiteral("      ");
    // The fire's own figures for its report: the summary's candidates set
    // FireHeatDepression too.
    FireAnalysisReport.Branch = number;
    FireAnalysisReport.Name = name;
    FireAnalysisReport.WordText = StabilityReportText;
    FireAnalysisReport.HeatDepression = hT;
    FireAnalysisReport.CriticalDepression = CriticalDepression;
    return true;
}

bool CalcFireEmergency(TRunEnvironment& env, int32_t fireBranch, QStringList& richUst,
                       const TFireHooks& hooks) {
    TNetworkTables& t = RunTables(env);
    QStringList scratch;
    QStringList& pressure = env.PressureLines ? *env.PressureLines : scratch;
    // A branch taken out of the calculation stops the fire's input: said
    // before the normal distribution it starts from, so that the refusal
    // leaves the flows shown before and names one cause.
    if (const QString taken = FireNegativeBranchesText(t.TablData); !taken.isEmpty()) {
        const int32_t first = FirstBranchBelowOne(t.TablData);
        if (env.Log)
            env.Log(taken, first < 0 ? kLogBranchError : kLogErrorFlag, first);
        if (hooks.Message)
            hooks.Message(taken);
        else
            ShowMessageText(taken);
        return false;
    }
    TSolveStatus normal;
    if (!CalcNaturalDistribution(env, ResultList, &normal) ||
        !NormalRunBalanced(normal, QStringLiteral("Пожар в ветви "), fireBranch, env.Log))
        return false;
    NodePressureTable(pressure, t.TablDavl, SurfaceNodeText, false);
    t.RebuildConsumers();
    CalcSettings.Mode = 'A';
    FireStabilityText.clear();
    double last = 0;
    int lines = 0;
    QString excel;
    const bool ok = FireStabilityAnalysis(env, fireBranch, ResultList, richUst,
                                          CalcSettings.UnitsFactor, hooks, last, lines, excel);
    if (!ok) {
        // The grids hold the normal distribution the fire started from, and
        // so do the arrays again: the routes read their flows.
        CalcSettings.Mode = 'N';
        RestoreNormalArrays(env);
        return false;
    }
    StabilityLineCount = lines;
    FireStabilityText = excel;
    WriteSolverResultsToGrids(t, CalcSettings.UnitsFactor, rmFire, last, env.Log);
    CalcNodePressures();
    NodePressureTable(pressure, t.TablDavl, SurfaceNodeText, true);
    return true;
}

bool SetupFireBranch(TAStringGrid& g, int fireIndex, const TLogMessageProc& log,
                     std::array<int32_t, kMaxBranches + 1>& marks) {
    marks.fill(0);
    QVector<int> rowOf(BranchCount + 1, -1);
    // Air moves in it, but without a section no velocity was worked out.
    QVector<char> noSection(BranchCount + 1, 0);
    int fires = 0, fire = -1;
    for (int row = g.FixedRows(); row < g.RowCount(); ++row) {
        int n = 0;
        if (!TryTextToInt(g.Cells(dcNumber, row).trimmed(), n) || n <= 0)
            continue;
        const int p = BranchPositionOfNumber(n);
        if (p < 1)
            continue;
        TBranchDataRec& b = BranchArray[p];
        b.Flow = CellFloat(g, dcFlowEmergency, row);
        // The length typed; an empty cell keeps what the input worked out
        // from the nodes' places, or no length at all.
        if (double typed = 0; ReadCellNumber(g.Cells(dcLength, row), typed) == 1) {
            b.Length = typed;
            b.LengthUnknown = false;
        }
        b.Section = CellFloat(g, dcSection, row);
        Velocity[p] = CellFloat(g, dcVelocity, row);
        noSection[p] = !(b.Section > kLeastVelocitySection) && b.Flow != 0;
        // The mark names the fire's place; what the branch is computed as
        // (a fan's branch so marked is its fan) stays.
        b.FireMark = TypeOf(g, row) == kTypeFire;
        rowOf[p] = row;
        if (b.FireMark) {
            ++fires;
            fire = p;
        }
    }
    if (fireIndex < 0) {
        if (fires == 0) {
            Report(log, kNoFireBranch);
            return false;
        }
        if (fires > 1) {
            Report(log, QStringLiteral("Ошибка: больше одной ветви с ПЖ"));
            return false;
        }
        fireIndex = fire;
    }
    for (int p = 1; p <= BranchCount; ++p) {
        if (rowOf[p] < 0)
            continue;
        const TBranchDataRec& b = BranchArray[p];
        if (b.StartNode < 0 || b.StartNode > NodeCount || b.EndNode < 0 || b.EndNode > NodeCount) {
            if (log)
                log(QStringLiteral("Ошибка: Индекс ветви не правильный."), kLogErrorFlag, 0);
            return false;
        }
    }
    if (fireIndex < 1 || fireIndex > BranchCount)
        return false;

    // Each branch carries the gases from its upstream to its downstream end,
    // as the air flows. The earliest arrival at every node is a shortest
    // travel time from the middle of the fire branch: a search by arrival
    // time, so that a large network is not swept again and again. A branch
    // without a length, or with air but no section to give its velocity,
    // passes the gases in no time the search could know: searched once with
    // it taking no time (where the gases reach, and the earliest they could)
    // and once without it, a node's time is known only where both agree.
    const auto ends = [](const TBranchDataRec& b) {
        return b.Flow > 0 ? std::pair{b.StartNode, b.EndNode} : std::pair{b.EndNode, b.StartNode};
    };
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const auto spread = [&](bool unknownTakesNoTime) {
        const auto travel = [&](int p, double divisor) {
            if (noSection[p])
                return unknownTakesNoTime ? 0.0 : kNever;
            const double v = Velocity[p];
            if (v == 0)
                return 0.0;
            if (BranchArray[p].LengthUnknown)
                return unknownTakesNoTime ? 0.0 : kNever;
            return BranchArray[p].Length / (v * divisor);
        };
        QVector<double> time(NodeCount + 1, 0.0);
        QVector<char> done(NodeCount + 1, 0);
        using TItem = std::pair<double, int>;
        std::priority_queue<TItem, std::vector<TItem>, std::greater<>> queue;
        {
            double t = travel(fireIndex, 2 * 60);
            if (t == 0)
                t = kMinSpreadTime;
            const int w = ends(BranchArray[fireIndex]).second;
            time[w] = t;
            queue.push({t, w});
        }
        while (!queue.empty()) {
            const auto [t, u] = queue.top();
            queue.pop();
            if (done[u] || t > time[u] || t == kNever)
                continue;
            done[u] = 1;
            // The gases that reach a surface node leave the mine there: the
            // air that enters the mine at it is fresh.
            if (NodeArray[u].SurfaceKind != 0)
                continue;
            for (int k = NodeBranchStart[u]; k < NodeBranchStart[u + 1]; ++k) {
                const int p = NodeBranchList[k];
                if (p == fireIndex || p > BranchCount || rowOf[p] < 0)
                    continue;
                const auto [from, to] = ends(BranchArray[p]);
                if (from != u)
                    continue;
                const double arrive = t + travel(p, 60);
                if (time[to] < kMinSpreadTime || arrive < time[to]) {
                    if (done[to])
                        continue;
                    time[to] = arrive;
                    queue.push({arrive, to});
                }
            }
        }
        return time;
    };
    const QVector<double> earliest = spread(true);
    const QVector<double> known = spread(false);
    const auto timeKnown = [&](int node) {
        const double t = known[node];
        return t > 0 && t < kNever && t - earliest[node] <= 1e-9 * t;
    };

    for (int p = 1; p <= BranchCount; ++p) {
        const int row = rowOf[p];
        if (row < 0)
            continue;
        const auto [from, to] = ends(BranchArray[p]);
        const int node = p == fireIndex ? to : from;
        // A branch that takes its air from the surface carries none of it.
        const double t = p != fireIndex && NodeArray[node].SurfaceKind != 0 ? 0.0 : earliest[node];
        // Rows the gases do not reach lose the times of an earlier fire; a
        // row they reach keeps its mark whatever its time, which the routes
        // read as fire gases.
        if (t > 0) {
            marks[p] = p;
            if (BranchArray[p].LengthUnknown || noSection[p]) {
                g.SetCells(dcFireSpreadTime, row, QString());
                QStringList why;
                if (BranchArray[p].LengthUnknown)
                    why << NoLengthText();
                if (noSection[p])
                    why << NoSectionText();
                if (log)
                    log(QStringLiteral("Ветвь %1: %2, время распространения газов по ней и за "
                                       "ней не рассчитано")
                            .arg(BranchArray[p].Number)
                            .arg(why.join(QStringLiteral(", "))),
                        kLogBranchWarning, BranchArray[p].Number);
            } else {
                g.SetCells(dcFireSpreadTime, row,
                           timeKnown(node) ? FloatToStrFixed(known[node], 2) : QString());
            }
        } else {
            g.SetCells(dcFireSpreadTime, row, QString());
        }
    }
    return true;
}

QString ReversalColumnText(const QVector<int32_t>& reversed) {
    QString list;
    for (int32_t n : reversed) {
        if (list.size() >= kReversalListLimit)
            break;
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += QString::number(n);
    }
    if (list.isEmpty())
        return QStringLiteral(" Устойчиво");
    return list.size() >= kReversalListLimit ? list + QStringLiteral(",...") : list;
}

QString FireSummaryLine(const TFireSummaryRow& r) {
    return QStringLiteral("!") + QString::number(r.Number).rightJustified(4) + QLatin1Char(' ') +
           r.Name.leftJustified(40) + QStringLiteral(" : ") + F("%7.2f", r.Depression) +
           QStringLiteral(" : ") + r.Reversals.leftJustified(68) + QLatin1Char(':');
}

QString FireSummaryText(const TFireSummaryRow& r, int unitsFactor) {
    // The inclination keeps its sign in every line: it tells a rising fire
    // branch from a falling one. The flow is in the unit of the calculation:
    // hundredths of m3/s, whole m3/min.
    const QChar tab = QLatin1Char('\t');
    const QString flow = unitsFactor == 60 ? F("%7.0f", r.Flow * 60) : F("%7.2f", r.Flow);
    return QString::number(r.Number) + QLatin1Char(' ') + r.Name + tab + flow + tab +
           F("%7.2f", r.Length) + tab + F("%5.2f", r.Section) + tab + F("%4.1f", r.Inclination) +
           tab + F("%7.2f", r.Depression) + tab + r.Reversals + QLatin1Char('\n');
}

QString NoFireCandidateText(const TFireCandidateSearch& s) {
    const QString least = FloatToStrFixed(CalcSettings.MinUgol, 2);
    const QString unfit = QStringLiteral(" не задана длина или сечение либо нет расхода воздуха в "
                                         "нормальном режиме");
    QString why;
    if (!s.NoDepression.isEmpty()) {
        why = (s.ByInclination ? QStringLiteral("тепловая депрессия пожара в ветвях с углом "
                                                "наклона от %1 град. (%2) равна 0")
                                     .arg(least, BranchNumberList(s.NoDepression))
                               : QStringLiteral("тепловая депрессия пожара в ветвях с типом "
                                                "\"УП\" (%1) равна 0: угол наклона не задан или "
                                                "равен 0")
                                     .arg(BranchNumberList(s.NoDepression)));
        if (!s.Unfit.isEmpty())
            why += QStringLiteral(", у ветвей %1").arg(BranchNumberList(s.Unfit)) + unfit;
    } else if (!s.Unfit.isEmpty()) {
        why =
            (s.ByInclination
                 ? QStringLiteral("у ветвей с углом наклона от %1 град. (%2)")
                       .arg(least, BranchNumberList(s.Unfit))
                 : QStringLiteral("у ветвей с типом \"УП\" (%1)").arg(BranchNumberList(s.Unfit))) +
            unfit;
    } else if (!s.ByInclination) {
        why = QStringLiteral("ни одна ветвь не имеет тип \"УП\" (столбец \"Тип ветви\" на "
                             "странице \"Сеть\")");
    } else if (s.AnyInclination) {
        why = QStringLiteral("ни одна ветвь не наклонена на %1 град. или больше (наибольший угол "
                             "наклона %2 град.)")
                  .arg(least, FloatToStrFixed(s.Steepest, 2));
    } else if (s.AnyHeight) {
        why = QStringLiteral("ни в одной ветви нет угла наклона: он не задан (столбец \"Угол "
                             "наклона\" на странице \"Сеть\") и не получен из вертикальных "
                             "отметок Z ее узлов");
    } else {
        why = QStringLiteral("ни в одной ветви не задан угол наклона (столбец \"Угол наклона\" на "
                             "странице \"Сеть\") и ни у одного узла не задана вертикальная "
                             "отметка Z (страница \"Узлы\"), по которой он рассчитывается");
    }
    return (s.ByInclination
                ? QStringLiteral("Нет ветвей для расчета пожарной устойчивости по углу наклона: ")
                : QStringLiteral("Нет ветвей для расчета пожарной устойчивости по типу ветви: ")) +
           why;
}

QString FireSummaryQuestion() {
    return QStringLiteral("Делать расчет пожарной устойчивости в ветвях с углом больше ") +
           FloatToStrFixed(CalcSettings.MinUgol, 2) +
           QStringLiteral(" (да) или по указаному типу ветви (нет)?");
}

bool FireStabilitySummary(TRunEnvironment& env, bool byInclination, QStringList& richUst,
                          const TFireHooks& hooks, int& lineCount, QString& workingText,
                          QString& summaryText) {
    TNetworkTables& t = RunTables(env);
    TAStringGrid& g = t.TablData;
    const QString bad = byInclination
                            ? CalcSettingProblem({&TCalcSettings::MinUgol, &TCalcSettings::TPog})
                            : CalcSettingProblem({&TCalcSettings::TPog});
    if (!bad.isEmpty()) {
        if (hooks.Message)
            hooks.Message(bad);
        else
            ShowMessageText(bad);
        return false;
    }
    if (hooks.WaitOpen)
        hooks.WaitOpen(g.RowCount());
    const TFireWaitGuard wait{hooks};
    TSolveStatus normal;
    // Without its normal distribution (its input refused: the log says
    // why) every fire would be compared with flows of no run, and so would
    // they be with flows that are no answer; the page keeps what it held.
    if (!CalcNaturalDistributionSilently(env, t.TablDavl, &normal) ||
        !SummaryNormalRunBalanced(normal, env.Log))
        return false;
    const int natural = BranchCount;
    for (int i = 1; i <= natural; ++i)
        NormalFlow[i] = BranchArray[i].Flow;
    CalcSettings.Mode = 'A';

    // The positions of the natural input hold for every fire input: the
    // extra branch comes after them.
    struct TCandidate {
        int Row;
        int Position;
        TBranchDataRec Record;
        double Inclination;
    };
    QVector<TCandidate> candidates;
    TFireCandidateSearch search;
    search.ByInclination = byInclination;
    for (int row = g.FixedRows(); row < g.RowCount(); ++row) {
        const int32_t number = GridRowNumber(g, row);
        const int p = number > 0 ? BranchPositionOfNumber(number) : -1;
        if (p < 1)
            continue;
        const TBranchDataRec& b = BranchArray[p];
        search.AnyInclination = search.AnyInclination || Inclination[p] != 0;
        search.Steepest = std::max(search.Steepest, std::abs(Inclination[p]));
        const bool chosen = byInclination ? std::abs(Inclination[p]) >= CalcSettings.MinUgol
                                          : b.TypeCode == kTypeStabilitySummary;
        if (!chosen)
            continue;
        if (b.Section <= 0 || b.Length <= 0 || NormalFlow[p] == 0) {
            search.Unfit << b.Number;
            continue;
        }
        candidates.push_back({row, p, b, Inclination[p]});
        const double Q = std::abs(NormalFlow[p]);
        if (CheckedThermalDepression(CalcSettings.TPog, b.Length, b.Section, Inclination[p], Q,
                                     nullptr, [](const QString&) {}) == 0)
            search.NoDepression << b.Number;
        else
            search.Burning = true;
    }
    for (int i = 1; i <= NodeCount && !search.AnyHeight; ++i)
        search.AnyHeight = NodeArray[i].Z != 0;
    // A table of headings alone would read as a mine where no fire reverses
    // the air: the summary says instead that no branch is a candidate, and
    // why, and the page keeps what it held.
    if (!search.Burning) {
        const QString text = NoFireCandidateText(search);
        if (env.Log)
            env.Log(text, kLogErrorFlag, 0);
        if (hooks.Message)
            hooks.Message(text);
        else
            ShowMessageText(text);
        return false;
    }
    if (const QString others = OtherFireMarksText(g, 0, &t.TablVen); !others.isEmpty() && env.Log)
        env.Log(others, kLogBranchInfo, OtherFireMarks(g, 0).first());

    richUst.clear();
    richUst << QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ СХЕМЫ ПРИ ПОЖАРАХ") << QString(130, QLatin1Char('-'))
            << QStringLiteral("!    №  и наименование                         :  Тепл.  :  Номера "
                              "ветвей, в которых происходит опрокидывание струи             !")
            << QStringLiteral("!     ветви с пожаром                          :  депр.  :          "
                              "                                                            !")
            << QStringLiteral("!----------------------------------------------:-------------------"
                              "-------------------------------------------------------------!");
    const int units = CalcSettings.UnitsFactor;
    summaryText = QStringLiteral("Наименование ветви с пожаром\tРасход воздуха, ") +
                  (units == 60 ? QStringLiteral("м3/мин") : QStringLiteral("м3/с")) +
                  QStringLiteral("\tДлина участка, м\tСечение, м2\tУгол наклона\tТепл. "
                                 "депр.\tНомера ветвей, в которых происходит опрокидывание "
                                 "струи\n");
    lineCount = 3;
    const auto finish = [&] {
        // The summary's own text for its reports, also when it stopped short.
        LastFireSummaryText = summaryText;
        LastFireSummaryLineCount = lineCount;
        workingText.clear();
        richUst << QStringLiteral("!-----------------------------------------------------------"
                                  "--------------------------------------------------------------"
                                  "------");
    };

    const QVector<TDrawingNodeInfo> drawing = RunDrawing(env);
    const int total = int(candidates.size());
    int done = 0, failed = 0;
    if (hooks.WaitCount)
        hooks.WaitCount(0, total);
    QString lastError;
    // The input is the drawn network's for every candidate: what its build
    // says of a branch is said once, however often it is built.
    QSet<QString> said;
    const TLogMessageProc log = [&](const QString& text, int flags, int number) {
        lastError = text;
        const QString line = QString::number(flags) + QLatin1Char(' ') + QString::number(number) +
                             QLatin1Char(' ') + text;
        if (env.Log && !said.contains(line)) {
            said.insert(line);
            env.Log(text, flags, number);
        }
    };
    const auto interrupted = [&](const TCandidate& c) {
        const QString line = SummaryInterruptedLine(
            lastError, QStringLiteral("пожар в ветви ") + QString::number(c.Record.Number));
        richUst << line;
        summaryText += line + QLatin1Char('\n');
        if (env.Log)
            env.Log(line, kLogErrorFlag | 0x1000000, 0);
        finish();
        return false;
    };
    const TFireSplitGuard split;

    // One fire input for every candidate: the input of the drawn network in
    // fire mode without a fire, in which a candidate only splits its own
    // branch (a fan or a draught source keeps its characteristic, the extra
    // branch takes the thermal depression). A branch typed "ПЖ" for the
    // gas-spread time burns in no candidate's fire but its own.
    TKeptSolverInput kept;
    bool keptStale = false;
    const auto keepBase = [&] {
        int32_t arcs = 0;
        GiveBackFireSplits();
        if (!BuildSolverInput(t, drawing, imFire, log, arcs, -1)) {
            GiveBackFireSplits();
            return false;
        }
        kept.Keep();
        keptStale = false;
        return true;
    };

    int next = 0;
    for (int row = 0; row < g.RowCount(); ++row) {
        if (hooks.WaitStep)
            hooks.WaitStep();
        if (next >= candidates.size() || candidates[next].Row != row)
            continue;
        const TCandidate& c = candidates[next++];
        ++done;
        const double Q = std::abs(NormalFlow[c.Position]);
        const double hT = CheckedThermalDepression(CalcSettings.TPog, c.Record.Length,
                                                   c.Record.Section, c.Inclination, Q, nullptr,
                                                   [](const QString&) {});
        FireHeatDepression = hT;
        if (hT == 0) {
            if (hooks.WaitCount)
                hooks.WaitCount(done, total);
            continue;
        }
        if (!SummaryInputRebuiltPerCandidate && !kept.Kept() && !keepBase())
            return interrupted(c);
        const bool alone = SummaryInputRebuiltPerCandidate;
        if (alone) {
            if (!BuildFireInput(t, drawing, log, c.Record.Number))
                return interrupted(c);
        } else {
            // The kept input is given back before each candidate, so that
            // the arrays keep the last candidate's flows when the summary
            // ends, as before.
            if (!keptStale)
                kept.Restore();
            else if (!keepBase())
                return interrupted(c);
            if (!SplitFireBranchOfInput(c.Position, log))
                return interrupted(c);
        }
        MakeFireSource(hT, NormalFlow[c.Position] < 0);
        StartAtNormalFlows(natural, c.Position);
        const TSolveStatus status = Solve();
        TFireSummaryRow line;
        line.Number = c.Record.Number;
        line.Name = g.Cells(dcName, row);
        line.Flow = BranchArray[c.Position].Flow;
        line.Length = c.Record.Length;
        line.Section = c.Record.Section;
        line.Inclination = c.Inclination;
        line.Depression = hT;
        if (!SolveBalanced(status)) {
            // The flows of a failed or unbalanced solve mean nothing: the
            // candidate is named as not computed, and the others go on from
            // the input.
            ++failed;
            line.Flow = 0;
            line.Reversals = CandidateFailureText(status);
            if (env.Log)
                env.Log(
                    CandidateFailureLog(QStringLiteral("Пожар в ветви "), c.Record.Number, status),
                    kLogBranchError, c.Record.Number);
        } else {
            QVector<int32_t> reversed;
            for (int i = 1; i <= natural; ++i) {
                const double q = BranchArray[i].Flow, n = NormalFlow[i];
                if ((q > 0 && n < 0) || (q < 0 && n > 0))
                    reversed.push_back(BranchArray[i].Number);
            }
            line.Reversals = ReversalColumnText(reversed);
        }
        richUst << FireSummaryLine(line);
        summaryText += FireSummaryText(line, units);
        ++lineCount;
        if (hooks.WaitCount)
            hooks.WaitCount(done, total);
        // The candidate's split goes at once: the counts of the arrays stay
        // those of the drawn network between candidates and after the last.
        if (alone) {
            GiveBackFireSplits();
            keptStale = true; // its input was built for it alone
        } else {
            JoinFireBranchOfInput(c.Position);
        }
    }
    ReportFailedCandidates(richUst, env.Log, failed, total);
    finish();
    return true;
}
