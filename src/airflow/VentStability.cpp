/*
 * Works out what happens to the air flows when a ventilation device on a branch is destroyed. One
 * path treats a single branch chosen by the caller, the other runs over the device rows of a grid
 * and puts them into one table. Both solve the normal distribution first and go on only if it is
 * balanced. They then build the solver input again, put the destroyed resistance into the device's
 * branch, solve once more and compare the flows with the required and the normal ones. The
 * calculation arrays and CalcSettings are shared globals that each build and solve overwrites, so
 * normal flows must be taken from the grid or copied aside before the emergency solve.
 */
#include "VentStability.h"

#include "AGridUtils.h"
#include "AUtils.h"
#include "CalcSettingsRanges.h"
#include "NetworkArrays.h"
#include "VentEstimate.h"
#include "VentInput.h"
#include "VentPressure.h"
#include "VentResults.h"
#include "VentSolver.h"

#include <QSet>

// When true, the summary builds the solver input anew for each device instead of restoring the
// kept copy. The numbers fed to the solver are meant to be the same either way; only the work
// differs.
bool SummaryInputRebuiltPerCandidate = false;
// When true, the summary hands the normal flows to the start estimate, because each device's
// network differs from the normal one in a single resistance.
bool SummaryStartsAtNormalFlows = true;
QString DeviceSummaryText;
QString StabilityReportText;
int StabilityLineCount = 0;
int DeviceSummaryLineCount = 0;
int DeviceSummaryColumns = 0;
TBranchAnalysisReport DeviceAnalysisReport;
TBranchAnalysisReport FireAnalysisReport;

namespace {

// The most consumer columns the summary table has. Further consumers get neither a heading nor a
// deviation, but their normal flows are still stored.
constexpr int kSummaryColumns = 10;
// The summary's two flow columns: "Норм. расход" and "Авар. расход" over
// their unit.
constexpr int kSummaryFlowWidth = 12;

// Messages go to the caller's hook when it is set, so that an analysis can run without a message
// box.
void Show(const TStabilityHooks& hooks, const QString& text) {
    if (hooks.Message)
        hooks.Message(text);
    else
        ShowMessageText(text);
}

// Report numbers carry the user's separator.
QString F(const char* format, double v) {
    return FloatToStrFormat(format, v);
}

} // namespace

QString DeviceResistanceQuestion(const QString& branchName, double resistance) {
    return QStringLiteral("Сопротивление нарушенного устройства на ветви ") + branchName +
           QStringLiteral(" указано ") + F("%8.4f", resistance) + QStringLiteral("  Изменить?");
}

namespace {

// The node page of the run: the environment's lines, or dropped.
QStringList& PressureLinesOf(TRunEnvironment& env, QStringList& scratch) {
    // The result refers either to the environment's list or to scratch, so scratch must live as
    // long as the reference is used. Both callers declare it in their own body for that reason.
    return env.PressureLines ? *env.PressureLines : scratch;
}

// Chooses the branches that become summary columns. The comparison is exact, so it expects the
// bare code, without spaces or a prefix. The analysis of a single branch does not use it: there a
// row is chosen by its required flow or by a reversal.
bool IsConsumerType(const QString& code) {
    return code == kTypeFace || code == QLatin1String("ВМ") || code == kTypeLocalFan;
}

// The normal distribution with the node page (not emergency) and the
// consumer grid refreshed; false when its input failed.
bool NaturalRunWithPages(TRunEnvironment& env, QStringList& reportList, QStringList& pressure,
                         TSolveStatus* status = nullptr) {
    // True means only that the run was made, not that its flows are balanced. Callers must pass
    // status and check it before using the flows.
    if (!CalcNaturalDistribution(env, reportList, status))
        return false;
    TNetworkTables& t = RunTables(env);
    NodePressureTable(pressure, t.TablDavl, SurfaceNodeText, false);
    t.RebuildConsumers();
    return true;
}

// Closes the wait window however the summary ends.
struct TWaitGuard {
    // Held by reference, so the hooks must outlive the guard. It is created right after the window
    // opens, which makes every later return close it.
    const TStabilityHooks& Hooks;
    ~TWaitGuard() {
        if (Hooks.WaitClose)
            Hooks.WaitClose();
    }
};

} // namespace

// Returns 0 for a header row, a row outside the grid, and text that is not a positive integer.
// Callers can therefore test for > 0 and need no range check of their own.
int32_t GridRowNumber(const TAStringGrid& g, int row) {
    if (row < g.FixedRows() || row >= g.RowCount())
        return 0;
    int n = 0;
    return TryTextToInt(g.Cells(dcNumber, row).trimmed(), n) && n > 0 ? n : 0;
}

// Grades a deviation in percent, where a shortfall is negative. A type written with a prefix up to
// "=" is cut to the code after it. The limits belong to the better category: for a face -20 is
// still I, -35 is II, -50 is still II and -51 is III. For a local fan the same -35 is already III.
// A surplus gives I, and any other type gives an empty text.
QString StabilityCategory(const QString& typeCode, double deviation) {
    QString code = typeCode.trimmed();
    const int eq = code.indexOf(QLatin1Char('='));
    if (eq >= 0)
        code = code.mid(eq + 1);
    code = UpperCaseText(code.trimmed());
    double first = 0, second = 0;
    if (code == kTypeFace) {
        first = -20;
        second = -50;
    } else if (code == kTypeLocalFan) {
        first = -10;
        second = -30;
    } else {
        return QString();
    }
    if (deviation >= first)
        return QStringLiteral("I");
    if (deviation >= second)
        return QStringLiteral("II");
    return QStringLiteral("III");
}

// Required and Emergency are in m3/s and are multiplied here, while NormalShown must already be in
// the unit shown. With factor 60 a required flow of 5 prints as 300.0, and a NormalShown of 300
// prints as 300.0 too. Padding does not cut, so a name longer than 25 characters moves the borders
// to its right.
QString StabilityRowLine(const TStabilityRow& r, int unitsFactor) {
    return QStringLiteral("!") + QString::asprintf("%4d", r.Number) + QStringLiteral(" !") +
           r.Type.leftJustified(5) + QStringLiteral("!") + F("%7.1f", r.Required * unitsFactor) +
           QStringLiteral("!") + F("%8.1f", r.NormalShown) + QStringLiteral("!") +
           F("%8.1f", r.Emergency * unitsFactor) + QStringLiteral("! ") +
           r.Deviation.rightJustified(7) + QStringLiteral("    ! ") + r.Name.leftJustified(25) +
           QStringLiteral("!    ") + r.Category.rightJustified(3) + QStringLiteral("  !");
}

// The same values and units as StabilityRowLine, separated by tabs. It ends with a line break
// because its callers append it to running texts, whereas the page takes separate lines.
QString StabilityRowText(const TStabilityRow& r, int unitsFactor) {
    const QChar tab = QLatin1Char('\t');
    return QString::asprintf("%4d", r.Number) + tab + r.Type.leftJustified(5) + tab +
           F("%7.1f", r.Required * unitsFactor) + tab + F("%8.1f", r.NormalShown) + tab +
           F("%8.1f", r.Emergency * unitsFactor) + tab + r.Deviation.rightJustified(7) + tab +
           r.Name.leftJustified(25) + tab + r.Category.rightJustified(3) + QLatin1Char('\n');
}

// Wraps the bare code in a status whose other fields keep their defaults, so the text can name
// neither a branch at fault nor arcs left by the pass limit. Use the status overload when those
// are known.
QString CandidateFailureText(int code) {
    TSolveStatus status;
    status.Code = code;
    return CandidateFailureText(status);
}

QString CandidateFailureLog(const QString& what, int32_t number, int code) {
    TSolveStatus status;
    status.Code = code;
    return CandidateFailureLog(what, number, status);
}

// Meant for an unbalanced status only: SolveFaultText is empty for a balanced one, and the line
// would then end after the colon.
QString CandidateFailureText(const TSolveStatus& status) {
    return QStringLiteral("не рассчитано: ") + SolveFaultText(status);
}

QString CandidateFailureLog(const QString& what, int32_t number, const TSolveStatus& status) {
    return what + QString::number(number) + QStringLiteral(": ") + CandidateFailureText(status);
}

// The text names the branch being analysed, while the log entry points to the branch where the
// solver stopped. Without such a branch the entry is a general error, since there is no row to go
// to.
bool NormalRunBalanced(const TSolveStatus& status, const QString& what, int32_t number,
                       const TLogMessageProc& log) {
    if (SolveBalanced(status))
        return true;
    if (log)
        log(what + QString::number(number) +
                QStringLiteral(": не рассчитано: нормальный режим не рассчитан: ") +
                SolveFaultText(status),
            status.FaultBranch != 0 ? kLogBranchError : kLogErrorFlag, status.FaultBranch);
    return false;
}

// Unlike NormalRunBalanced it passes no branch, as the failure concerns the whole table, and it
// asks for a message box through kLogShowBox.
bool SummaryNormalRunBalanced(const TSolveStatus& status, const TLogMessageProc& log) {
    if (SolveBalanced(status))
        return true;
    if (log)
        log(QStringLiteral("Сводный расчет не выполнен: нормальный режим не рассчитан: ") +
                SolveFaultText(status),
            kLogErrorFlag | kLogShowBox, 0);
    return false;
}

// Closes a table that could not be finished. An empty candidate leaves out its part together with
// the colon, and an empty reason is replaced by a general one, so the line never ends without an
// explanation.
QString SummaryInterruptedLine(const QString& reason, const QString& candidate) {
    return QStringLiteral("! Расчет прерван, таблица не полная: ") +
           (candidate.isEmpty() ? QString() : candidate + QStringLiteral(": ")) +
           (reason.isEmpty() ? QStringLiteral("исходные данные не приняты") : reason);
}

// Adds nothing when no candidate failed, so a complete table carries no such line. The same text
// goes to the page and to the log.
void ReportFailedCandidates(QStringList& richUst, const TLogMessageProc& log, int failed,
                            int total) {
    if (failed <= 0)
        return;
    const QString text = QStringLiteral("Сводный расчет выполнен не полностью: не рассчитано ") +
                         QString::number(failed) + QStringLiteral(" из ") + QString::number(total) +
                         QStringLiteral(" (см. протокол)");
    richUst << text;
    if (log)
        log(text, kLogErrorFlag | 0x1000000, 0);
}

namespace {
// A flow of the summary in the unit of the calculation: hundredths of m3/s,
// whole m3/min.
QString summaryFlow(double airPerSecond, int unitsFactor, int width) {
    // Only the factor 60 means m3/min; any other value shows m3/s. SummaryFlowUnit makes the same
    // test, so number and unit agree: 2.5 m3/s prints as 2.50, or as 150 with factor 60.
    const bool perSecond = unitsFactor != 60;
    // Builds the printf format from the column width: 12 gives "%12.2f" for m3/s and "%12.0f" for
    // m3/min.
    const QByteArray format = "%" + QByteArray::number(width) + (perSecond ? ".2f" : ".0f");
    return F(format.constData(), perSecond ? airPerSecond : airPerSecond * 60);
}
} // namespace

QString SummaryFlowUnit(int unitsFactor) {
    return unitsFactor == 60 ? QStringLiteral("м3/мин") : QStringLiteral("м3/с");
}

// The name takes exactly 28 characters, cut on the right or padded on the left, so the borders
// stay in line.
QString SummaryRowLine(const TSummaryRow& r, int unitsFactor) {
    const QString name = r.Name.size() > 28 ? r.Name.left(28) : r.Name.rightJustified(28);
    QString line = QStringLiteral("|") + r.Number.rightJustified(4) + QLatin1Char(' ') + name +
                   QStringLiteral(" | ") + F("%7.2f", r.Section) + QStringLiteral("|  ") +
                   F("%8.4f", r.DeviceResistance) + QStringLiteral("|") +
                   summaryFlow(r.Normal, unitsFactor, kSummaryFlowWidth) + QStringLiteral("|");
    // A failed device keeps its resistance and normal flow, but its emergency cell stays blank and
    // the reason stands in place of the deviations. Flows of an unbalanced solve thus never reach
    // the table.
    if (!r.Failure.isEmpty())
        return line + QString(kSummaryFlowWidth, QLatin1Char(' ')) + QStringLiteral("| ") +
               r.Failure;
    line += summaryFlow(r.Emergency, unitsFactor, kSummaryFlowWidth) + QStringLiteral("|");
    for (const auto& [fromRequired, fromNormal] : r.Deviations)
        line += QLatin1Char(' ') + F("%3.0f", fromRequired) + QLatin1Char('/') +
                F("%3.0f", fromNormal) + QStringLiteral(" :");
    return line;
}

QString SummaryRowText(const TSummaryRow& r, int unitsFactor) {
    const QChar tab = QLatin1Char('\t');
    QString text = r.Number + QLatin1Char(' ') + r.Name + tab + F("%6.2f", r.Section) + tab +
                   F("%8.4f", r.DeviceResistance) + tab + summaryFlow(r.Normal, unitsFactor, 6) +
                   tab;
    // The text already ends with a tab, so the second one leaves the emergency cell empty and the
    // reason falls into the first deviation column.
    if (!r.Failure.isEmpty())
        return text + tab + r.Failure + QLatin1Char('\n');
    text += unitsFactor == 60 ? summaryFlow(r.Emergency, unitsFactor, 6) : F("%6.1f", r.Emergency);
    for (const auto& [fromRequired, fromNormal] : r.Deviations)
        text += tab + QLatin1Char(' ') + F("%3.0f", fromRequired).trimmed() + QLatin1Char('/') +
                F("%3.0f", fromNormal).trimmed();
    return text + QLatin1Char('\n');
}

// Returns true only when the whole table was made. Refusals before the heading is written leave
// the page as it was, though the normal run may already have refreshed the grids.
bool DeviceStabilityAnalysis(TRunEnvironment& env, int32_t number, QStringList& reportList,
                             QStringList& richUst, int unitsFactor, bool silent,
                             const TStabilityHooks& hooks, int& lineCount, QString& excelText) {
    TNetworkTables& t = RunTables(env);
    TAStringGrid& g = t.TablData;
    // The device's branch is named by the caller: the grid's current row
    // follows the log and the user, not the analysis. A header, an empty row
    // or a number the input does not hold has no place in the arrays.
    const int row = number > 0 ? FindGridRowByInt(g, dcNumber, number) : -1;
    // The -1 of an unusable number lies below FixedRows even in a grid without header rows, so one
    // test covers it as well as a header row.
    if (row < g.FixedRows()) {
        Show(hooks, QStringLiteral("Укажите ветвь"));
        return false;
    }
    if (const QString bad = CalcSettingProblem({&TCalcSettings::RRegAv}); !bad.isEmpty()) {
        Show(hooks, bad);
        return false;
    }
    // Tested before anything is solved, because destroying a device of unknown resistance would
    // only add to the branch: an airway of 0.5 with a destroyed value of 0.1 would become 0.6 and
    // let less air through.
    if (DeviceWithoutResistance(g, row)) {
        const QString text = DeviceWithoutResistanceText(number);
        if (env.Log)
            env.Log(text, kLogBranchError, number);
        Show(hooks, text);
        return false;
    }
    QStringList scratch;
    QStringList& pressure = PressureLinesOf(env, scratch);
    const QString what = QStringLiteral("Отказ устройства в ветви ");
    TSolveStatus normal;
    // The normal run comes first because the table below reads its flows from the grid. The
    // balance is tested only after the run succeeded, since status means nothing before that.
    if (!NaturalRunWithPages(env, reportList, pressure, &normal) ||
        !NormalRunBalanced(normal, what, number, env.Log))
        return false;
    // A grid row is not enough: the branch must also have a position in the calculation arrays,
    // which count from 1.
    if (BranchPositionOfNumber(number) < 1) {
        Show(hooks, QStringLiteral("Укажите ветвь"));
        return false;
    }
    // Clears the marks of an earlier analysis; the table loop sets them again for branches whose
    // flow turns round.
    ReversedBranchMarks.fill(0);
    reportList.clear();

    const QString name = g.Cells(dcName, row);
    double destroyed = CalcSettings.RRegAv;
    if (!silent) {
        // With no hook the answer counts as No and the resistance from the settings is kept.
        // Cancel ends the analysis, and so does an editor that returns false.
        const TDeviceAnswer answer =
            hooks.AskDeviceResistance
                ? hooks.AskDeviceResistance(
                      DeviceResistanceQuestion(BranchNameInText(number, name), destroyed))
                : TDeviceAnswer::No;
        if (answer == TDeviceAnswer::Cancel)
            return false;
        if (answer == TDeviceAnswer::Yes && hooks.EditDeviceResistance &&
            !hooks.EditDeviceResistance(row, destroyed))
            return false;
        // It goes into the branch's resistance, which is never negative.
        if (!(destroyed >= 0)) {
            Show(hooks, QStringLiteral("Сопротивление нарушенного устройства должно быть >=0"));
            return false;
        }
    }
    // Only an analysis that is made opens its report on the page and puts
    // the grids into the emergency state.
    CalcSettings.Mode = 'A';
    // Remembers where this report begins, so that an unbalanced solve can remove its heading and
    // leave earlier reports on the page.
    const qsizetype pageLines = richUst.size();
    richUst << QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ ПРОВЕТРИВАНИЯ");

    // The stored text may carry either separator; the report shows the
    // user's, as beside it.
    const QString resistanceLine = QStringLiteral("Сопротивление вент.устройства  ") +
                                   ShownNumberText(g.Cells(dcSetRegulator, row)) +
                                   QStringLiteral("  Сопротивление нарушенного устройства ") +
                                   F("%8.4f", destroyed);
    const bool perSecond = unitsFactor == 1;
    richUst << QStringLiteral("      ")
            << QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ ") + QString::number(number) + QLatin1Char(' ') +
                   name
            << resistanceLine << QStringLiteral("      Д А Н Н Ы Е   О   П О Т Р Е Б И Т Е Л Я Х")
            << QStringLiteral("---------------------------------------------------!-----------"
                              "---------------!---------!")
            << (perSecond ? QStringLiteral("!номер! Тип !   Расход воздуха,м3/с   !Отклонение,%!  "
                                           "    Наименование        !Категория!")
                          : QStringLiteral("!номер! Тип !  Расход воздуха,м3/мин. !Отклонение,%!  "
                                           "    Наименование        !Категория!"))
            << QStringLiteral("!ветви!ветви!требуем!норм.реж!авар.реж!            !           "
                              "               !         !")
            << QStringLiteral("!-----!-----!-------!--------!--------!------------!-----------"
                              "---------------!---------!");
    lineCount = 4;
    excelText = QStringLiteral("Анализ устойчивости для ветви ") + QString::number(number) +
                QLatin1Char(' ') + name + QLatin1Char('\n') + resistanceLine + QLatin1Char('\n') +
                QStringLiteral("Номер\tТип\tТребуемый\tНормальный\tАварийный\tОтклонение,%"
                               "\tНаименование\tКатегория\n") +
                (perSecond ? QStringLiteral("ветви\tветви\tрасход, м3/с\tрасход, м3/с\tрасход, "
                                            "м3/с\t\t\t\n")
                           : QStringLiteral("ветви\tветви\tрасход,м3/мин\tрасход,м3/мин\tрасход,"
                                            "м3/мин\t\t\t\n"));
    const QString unit = perSecond ? QStringLiteral("м3/с") : QStringLiteral("м3/мин");
    // Starts the text anew, so it holds the latest analysis only. Unlike excelText it has a single
    // heading row, with the unit written into the column names.
    StabilityReportText = QStringLiteral("Номер ветви\tТип ветви\tТребуемый расход, ") + unit +
                          QStringLiteral("\tНормальный расход, ") + unit +
                          QStringLiteral("\tАварийный расход, ") + unit +
                          QStringLiteral("\tОтклонение,%\tНаименование\tКатегория\n");

    int32_t arcs = 0;
    // Fills the arrays afresh for the emergency solve. The normal flows in them are gone from here
    // on, which is why the loop below takes them from the grid.
    if (!BuildSolverInput(t, RunDrawing(env), imDeviceStability, env.Log, arcs))
        return false;
    // Looked up again because the arrays have just been rebuilt.
    const int device = BranchPositionOfNumber(number);
    if (device < 1)
        return false;
    // Set, not added to: the branch's own resistance plus the destroyed device's replaces whatever
    // the build put there. With 0.05 for the airway, 10 for the device and 0.2 for the destroyed
    // one the result is 0.25.
    BranchArray[device].Resistance = CellFloat(g, dcResistance, row) + destroyed;
    double last = 0;
    const TSolveStatus status =
        SolveAirDistribution(0, 0, CalcSettings.Precision, false, true, last, env.Log);
    if (!SolveBalanced(status)) {
        // The flows of such a solve are no answer: nothing of it is shown,
        // the page and the grids keep the normal distribution.
        richUst.erase(richUst.begin() + pageLines, richUst.end());
        CalcSettings.Mode = 'N';
        RestoreNormalArrays(env);
        // The entry points to the branch where the solver failed, or to the device's branch when
        // none is known.
        if (env.Log)
            env.Log(CandidateFailureLog(what, number, status), kLogBranchError,
                    status.FaultBranch != 0 ? status.FaultBranch : number);
        return false;
    }

    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
        const int32_t n = GridRowNumber(g, r);
        const int p = n > 0 ? BranchPositionOfNumber(n) : -1;
        if (p < 1)
            continue;
        // The normal flow as the run computed it, in the unit shown: not
        // the grid's text, rounded to whole m3/min after a switch.
        double normal = 0;
        // FlowAirOf gives m3/s, so factor 60 turns 2.5 into 150, the unit NormalShown requires.
        if (FlowAirOf(g, dcFlowNormal, r, unitsFactor, normal))
            normal *= unitsFactor == 60 ? 60 : 1;
        const double Q = BranchArray[p].Flow;
        const double required = RequiredFlow[p];
        // Only the signs are compared, so it does not matter that Q is in m3/s and normal in the
        // unit shown. A flow that is zero on either side does not count as reversed.
        const bool reversed = (Q < 0 && normal > 0) || (Q > 0 && normal < 0);
        // Lists a branch of whatever type if it requires air, and one that requires none only if
        // its flow turned round.
        if (!(required > 0.01 || reversed))
            continue;
        // One entry for each table row; the list was emptied after the normal run, so its length
        // equals the number of rows.
        reportList << QStringLiteral("    ");
        TStabilityRow line;
        line.Number = n;
        line.Type = BranchTypeCodeOfRow(g, r);
        line.Required = required;
        line.NormalShown = normal;
        line.Emergency = Q;
        line.Name = g.Cells(dcName, r);
        line.Deviation = QStringLiteral(" ");
        // Without a required flow there is no deviation, so no category.
        if (required != 0) {
            // Both flows are in m3/s: Q = 4 against a required 5 gives -20, which for a face is
            // still category I. At Q = -1 the text is the reversal word, but the category still
            // comes from the number, -120, hence III.
            const double d = (Q - required) / required * 100;
            line.Deviation = Q > 0 ? F("%6.1f", d) : QStringLiteral(" опр. ");
            line.Category = StabilityCategory(line.Type, d);
        }
        // Overrides the percentage, which also covers a flow that was negative in the normal run
        // and is now positive. The category worked out above stays.
        if (reversed) {
            line.Deviation = QStringLiteral(" опр. ");
            ReversedBranchMarks[p] = 1;
        }
        richUst << StabilityRowLine(line, unitsFactor);
        const QString text = StabilityRowText(line, unitsFactor);
        excelText += text;
        StabilityReportText += text;
        ++lineCount;
    }
    richUst << QStringLiteral("!--------------------------------------------------------------"
                              "----------------------!")
            << QStringLiteral("      ");
    // The report's title prints what this analysis printed and solved with.
    DeviceAnalysisReport.Branch = number;
    DeviceAnalysisReport.Name = name;
    DeviceAnalysisReport.WordText = StabilityReportText;
    DeviceAnalysisReport.DeviceResistance = g.Cells(dcSetRegulator, row);
    DeviceAnalysisReport.DestroyedResistance = destroyed;
    WriteSolverResultsToGrids(t, uint8_t(unitsFactor), rmDeviceStability, last, env.Log);
    // The node page was made from the normal distribution earlier. The pressures are computed from
    // the emergency flows first, then the page is made again with the emergency flag set.
    CalcNodePressures();
    NodePressureTable(pressure, t.TablDavl, SurfaceNodeText, true);
    if (row < g.RowCount())
        g.SetRow(row);
    return true;
}

// Returns true even if some devices could not be solved: they are named in their rows and counted
// at the end. It returns false when the table could not be started, or when an input build failed
// part way, and then the rows made so far stay with a line saying why.
bool DeviceStabilitySummary(TRunEnvironment& env, const TAStringGrid& rows,
                            QStringList& reportList, QStringList& richUst,
                            const TStabilityHooks& hooks, int& lineCount, QString& summaryText) {
    TNetworkTables& t = RunTables(env);
    if (const QString bad = CalcSettingProblem({&TCalcSettings::RRegAv}); !bad.isEmpty()) {
        Show(hooks, bad);
        return false;
    }
    // The rows come from a grid given by the caller, so a row index says nothing about a position
    // in the arrays; that is looked up by branch number later.
    const auto isDevice = [&](int r) {
        return r >= rows.FixedRows() && BranchTypeCodeOfRow(rows, r) == kTypeStability;
    };
    // A first pass over the grid, so that the count is known before the normal run and the
    // progress display. Devices without a resistance are collected to be named under the table.
    int total = 0;
    bool anyDevice = false;
    QStringList unset;
    for (int r = 0; r < rows.RowCount(); ++r) {
        if (!isDevice(r))
            continue;
        anyDevice = true;
        if (DeviceWithoutResistance(rows, r))
            unset << rows.Cells(dcNumber, r).trimmed();
        else
            ++total;
    }
    // An empty table would read as a mine whose devices all hold: the
    // summary says instead that there is no device to destroy.
    if (total == 0) {
        const QString text = anyDevice ? DevicesWithoutResistanceText(unset) : NoDeviceText();
        if (env.Log)
            env.Log(text, kLogErrorFlag, 0);
        Show(hooks, text);
        return false;
    }
    // The window is opened with the number of grid rows because WaitStep is called for each row,
    // devices or not. WaitCount, in contrast, counts devices only.
    if (hooks.WaitOpen)
        hooks.WaitOpen(rows.RowCount());
    const TWaitGuard wait{hooks};
    QStringList scratch;
    QStringList& pressure = PressureLinesOf(env, scratch);
    TSolveStatus normal;
    if (!NaturalRunWithPages(env, reportList, pressure, &normal))
        return false;
    // Every device would be compared with flows that are no answer; the
    // page keeps what it held.
    if (!SummaryNormalRunBalanced(normal, env.Log))
        return false;

    QVector<int> consumers;
    QString headings, wordHeadings;
    // Copies the flow of every branch before the next input build overwrites it. The loop
    // therefore goes on after the tenth consumer: the normal flow is needed for the devices'
    // branches too, not only for the columns.
    for (int i = 1; i <= BranchCount; ++i) {
        NormalFlow[i] = BranchArray[i].Flow;
        const QString& code = BranchArray[i].TypeCode;
        if (!IsConsumerType(code) || consumers.size() >= kSummaryColumns)
            continue;
        consumers.push_back(i);
        const bool face = code == kTypeFace;
        headings += QString::asprintf("%4d", BranchArray[i].Number) +
                    (face ? QStringLiteral("(ОЗ) |") : QStringLiteral("(ВМП)|"));
        wordHeadings += QLatin1Char('\t') + QString::number(BranchArray[i].Number) +
                        (face ? QStringLiteral("(ОЗ) ") : QStringLiteral("(ВМП)"));
    }
    headings += QString(9 * (kSummaryColumns - int(consumers.size())), QLatin1Char(' '));

    CalcSettings.Mode = 'A';
    // The flows in the unit of the calculation, as every table shows them.
    const int units = CalcSettings.UnitsFactor;
    const QString unit = SummaryFlowUnit(units);
    // Centres the unit in its column: "м3/мин" has 6 characters, is padded on the right to 9 and
    // then on the left to 12, which leaves 3 spaces on each side.
    const QString unitCell = unit.leftJustified(unit.size() + (kSummaryFlowWidth - unit.size()) / 2)
                                 .rightJustified(kSummaryFlowWidth);
    const QString flowRule(kSummaryFlowWidth, QLatin1Char('-'));
    // 164 is the width with flow columns of 6 characters. Two columns of 12 add 6 each, giving
    // 176.
    const int width = 164 + 2 * (kSummaryFlowWidth - 6);
    // The summary replaces the page, while the analysis of one branch appends to it. It is emptied
    // only here, after the normal run has proved usable.
    richUst.clear();
    richUst << QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ СХЕМЫ ПРИ НАРУШЕНИИ ВЕНТИЛЯЦИОННЫХ СООРУЖЕНИЙ")
            << QString(width, QLatin1Char('-'))
            << QStringLiteral("|       Номер и наименование       |Сечение |Сопрот.   |Норм. расход"
                              "|Авар. расход"
                              "|     Изменение расходов по ветвям, %                              "
                              "                           |")
            << QStringLiteral("|     ветви с вент. устройством    |выр-ки  |вент.устр.|") +
                   unitCell + QLatin1Char('|') + unitCell + QLatin1Char('|') + headings +
                   QLatin1Char('|')
            << QStringLiteral("|----------------------------------|--------|----------|") +
                   flowRule + QLatin1Char('|') + flowRule +
                   QStringLiteral("|------------------------------------------------------------"
                                  "---------------------------------|");
    summaryText = QStringLiteral("Наименование ветви с вент. устройством\tСечение выработки, "
                                 "м2\tСопротивление вент. устройств \tНормальный расход "
                                 "воздуха, ") +
                  unit + QStringLiteral("\tАварийный расход воздуха, ") + unit + wordHeadings +
                  QLatin1Char('\n');
    lineCount = 5;

    const QVector<TDrawingNodeInfo> drawing = RunDrawing(env);
    int done = 0, failed = 0;
    if (hooks.WaitCount)
        hooks.WaitCount(0, total);
    // One input for every device: each device changes only its own
    // resistance, and the input is given back before the next one.
    TKeptSolverInput kept;
    // Each device's network differs from the drawn one in one branch: its
    // solve begins at the normal flows.
    const TEstimateStartScope startScope;
    QString lastError;
    // The input is the drawn network's for every candidate: what its build
    // says of a branch is said once, however often it is built.
    QSet<QString> said;
    // Keeps the latest text for the interruption line before testing for a repeat, so the reason
    // is known even if the message itself is not logged again. Two messages count as the same only
    // if flags, branch number and text all agree.
    const TLogMessageProc log = [&](const QString& text, int flags, int number) {
        lastError = text;
        const QString line = QString::number(flags) + QLatin1Char(' ') + QString::number(number) +
                             QLatin1Char(' ') + text;
        if (env.Log && !said.contains(line)) {
            said.insert(line);
            env.Log(text, flags, number);
        }
    };
    for (int r = 0; r < rows.RowCount(); ++r) {
        if (hooks.WaitStep)
            hooks.WaitStep();
        if (!isDevice(r) || DeviceWithoutResistance(rows, r))
            continue;
        // Builds for the first device that has a resistance, then only under the test switch.
        if (!kept.Kept() || SummaryInputRebuiltPerCandidate) {
            int32_t arcs = 0;
            if (!BuildSolverInput(t, drawing, imDeviceStability, log, arcs)) {
                const QString line = SummaryInterruptedLine(lastError);
                richUst << line;
                summaryText += line + QLatin1Char('\n');
                if (env.Log)
                    env.Log(line, kLogErrorFlag | 0x1000000, 0);
                return false;
            }
            // Copies positions 0..ArcCount, one element more than ArcCount, so that an index means
            // the same branch position in both arrays. The test on ArcCount keeps the range within
            // the branches whose flows were stored.
            if (SummaryStartsAtNormalFlows && ArcCount >= 1 && ArcCount <= BranchCount)
                EstimateStartFlows.assign(NormalFlow.begin(), NormalFlow.begin() + ArcCount + 1);
            // Must come before the resistance below is changed; otherwise the next device would
            // start from a network in which this one is still destroyed.
            kept.Keep();
        } else {
            // Given back before the next solve, so that the arrays keep the
            // last device's flows when the summary ends, as the run left them.
            kept.Restore();
        }
        const int32_t number = GridRowNumber(rows, r);
        // A device without a position in the arrays is counted as done, so the progress reaches
        // the total, but it gets no row and is not counted as failed.
        const int p = number > 0 ? BranchPositionOfNumber(number) : -1;
        ++done;
        if (p < 1) {
            if (hooks.WaitCount)
                hooks.WaitCount(done, total);
            continue;
        }
        const double deviceR = CellFloat(rows, dcSetRegulator, r);
        // The built resistance includes the device's, so that share is taken out before the
        // destroyed one is added: 10.05 - 10 + 0.2 = 0.25, the same as the analysis of one branch
        // sets directly.
        BranchArray[p].Resistance = BranchArray[p].Resistance - deviceR + CalcSettings.RRegAv;
        double last = 0;
        // Called without a log; a failure is reported below together with the device's branch,
        // which the solver does not know.
        const TSolveStatus status =
            SolveAirDistribution(0, 0, CalcSettings.Precision, false, true, last);

        TSummaryRow line;
        line.Number = rows.Cells(dcNumber, r).trimmed();
        line.Name = rows.Cells(dcName, r);
        line.Section = BranchArray[p].Section;
        line.DeviceResistance = deviceR;
        line.Normal = NormalFlow[p];
        // Filled in for a failed solve too, but the row functions do not print it once Failure is
        // set.
        line.Emergency = BranchArray[p].Flow;
        if (!SolveBalanced(status)) {
            // The flows of a failed or unbalanced solve mean nothing: the
            // device is named as not computed, and the others go on from
            // the kept input.
            ++failed;
            line.Failure = CandidateFailureText(status);
            if (env.Log)
                env.Log(CandidateFailureLog(QStringLiteral("Отказ устройства в ветви "), number,
                                            status),
                        kLogBranchError, number);
        } else {
            for (int c : consumers) {
                // Percentages against the required flow q and the normal flow n: Q = 4 with q = 5
                // and n = 4.5 gives -20 and -11.1, printed as "-20/-11". A zero base gives 0
                // instead of a division by zero, so a 0 may also mean that no flow was required.
                const double Q = BranchArray[c].Flow, q = RequiredFlow[c], n = NormalFlow[c];
                line.Deviations.push_back(
                    {q == 0 ? 0.0 : (Q - q) / q * 100, n == 0 ? 0.0 : (Q - n) / n * 100});
            }
        }
        richUst << SummaryRowLine(line, units);
        summaryText += SummaryRowText(line, units);
        ++lineCount;
        if (hooks.WaitCount)
            hooks.WaitCount(done, total);
    }
    const QString note = QStringLiteral("Примечание: В числителе - изменения относительно "
                                        "требуемого количества воздуха, в знаменателе - "
                                        "относительно нормального расхода");
    richUst << QString(width - 1, QLatin1Char('-')) << note;
    summaryText += note;
    // Names the devices left out of the table, so that their absence is not taken for a good
    // result.
    if (!unset.isEmpty()) {
        const QString text = DevicesWithoutResistanceText(unset);
        richUst << text;
        summaryText += QLatin1Char('\n') + text;
        if (env.Log)
            env.Log(text, kLogKindWarning, 0);
    }
    ReportFailedCandidates(richUst, env.Log, failed, total);
    DeviceSummaryLineCount = lineCount;
    // The five fixed columns are name with number, section, device resistance, normal flow and
    // emergency flow; one more follows for each consumer.
    DeviceSummaryColumns = 5 + int(consumers.size());
    return true;
}

QString NoDeviceText() {
    return QStringLiteral("Нет ветвей с вентиляционными устройствами: ни одна ветвь не имеет тип "
                          "\"АУ\" (столбец \"Тип ветви\" на странице \"Сеть\")");
}

// Only a blank cell counts as missing: a written 0 is a value. Rows of other types give false, so
// callers need not sort them out first.
bool DeviceWithoutResistance(const TAStringGrid& branches, int row) {
    return BranchTypeCodeOfRow(branches, row) == kTypeStability &&
           TrimText(branches.Cells(dcSetRegulator, row)).isEmpty();
}

namespace {

// Shared by the messages for one device and for several, so both name the same column. It is a
// plain byte string, hence the fromUtf8 at each use.
const char* const kDeviceResistanceField =
    "не задано сопротивление вент. устройства (столбец \"Зад.R регул\" на странице \"Сеть\")";

} // namespace

QString DeviceWithoutResistanceText(int32_t number) {
    return QStringLiteral("Отказ устройства в ветви %1 (тип \"АУ\") не рассчитывается: ")
               .arg(number) +
           QString::fromUtf8(kDeviceResistanceField) +
           QStringLiteral(", а без него нарушенное устройство только усилило бы ветвь");
}

QString DevicesWithoutResistanceText(const QStringList& numbers) {
    return QStringLiteral("Не рассчитан отказ устройств в ветвях типа \"АУ\" ") +
           numbers.join(QStringLiteral(", ")) + QStringLiteral(": ") +
           QString::fromUtf8(kDeviceResistanceField);
}

// Copies the heading and the rows that have a branch number, closing the gaps. A heading followed
// by rows 5, blank and 7 becomes a grid of three rows.
void CopyNumberedRows(const TAStringGrid& from, TAStringGrid& to) {
    to.SetColCount(from.ColCount());
    to.SetRowCount(from.RowCount());
    // Leaves at least one row below the fixed ones, even if the source consists of heading rows
    // only.
    const int fixed = std::min(from.FixedRows(), from.RowCount() - 1);
    to.SetFixedRows(fixed);
    // The next row to write. It falls behind the source row with each one left out, and at the end
    // it is the number of rows kept.
    int out = 0;
    for (; out < fixed; ++out)
        to.SetRows(out, from.Rows(out));
    for (int r = fixed; r < from.RowCount(); ++r)
        if (GridRowNumber(from, r) > 0)
            to.SetRows(out++, from.Rows(r));
    // The grid was sized for all source rows and is now cut to those written, but one row below
    // the heading remains in any case.
    to.SetRowCount(std::max(out, fixed + 1));
    // With no numbered row copied, that remaining row is blanked, as it may still show what the
    // target grid held before.
    if (out == fixed)
        for (int c = 0; c < to.ColCount(); ++c)
            to.SetCells(c, fixed, QString());
}
