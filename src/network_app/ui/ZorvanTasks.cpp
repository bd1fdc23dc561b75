#include "ZorvanTasks.h"

#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIDialogs.h"
#include "AUIGrid.h"
#include "AUIWaitCursor.h"
#include "AUtils.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadRoutes.h"
#include "CalcSettingsRanges.h"
#include "GCollFigure.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "VentFire.h"
#include "VentNaturalDraft.h"
#include "VentOptimal.h"
#include "VentPressure.h"
#include "VentResults.h"
#include "VentRun.h"
#include "VentStability.h"
#include "ZorvanApp.h"
#include "fData.h"
#include "fDrawWin.h"
#include "fEnterText.h"
#include "fVentOkno.h"
#include "fVentTeplD.h"
#include "fWait.h"

#include "GBranch.h"
#include "GFigure.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTextEdit>

#include <optional>

std::function<QString()> AskNaturalDraftFileName;

namespace {

// The wait window with its progress bar for an analysis over many
// candidates; installs the open, step and close hooks of any analysis and
// closes the window when it goes.
class TProgressWindow {
public:
    template <class Hooks> void Install(Hooks& hooks) {
        hooks.WaitOpen = [this](int steps) {
            m_form = std::make_unique<TWaitForm>(DrawWin);
            m_form->ProgressBar->setRange(0, std::max(steps, 1));
            m_form->show();
        };
        hooks.WaitStep = [this] {
            if (m_form) {
                m_form->ProgressBar->setValue(m_form->ProgressBar->value() + 1);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        };
        hooks.WaitClose = [this] { m_form.reset(); };
        // The engineer sees how far a summary over thousands of candidates
        // has come.
        hooks.WaitCount = [this](int done, int total) {
            if (m_form)
                m_form->lblText->setText(
                    QStringLiteral("Рассчитано %1 из %2").arg(done).arg(total));
        };
    }

private:
    std::unique_ptr<TWaitForm> m_form;
};

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

QString askReportName() {
    if (AskNaturalDraftFileName)
        return AskNaturalDraftFileName();
    // A text file proposed beside the scheme under the scheme's name; a new
    // scheme's report goes to the user's documents, never to the program's
    // folder (the working folder of a started program).
    const QString scheme = !CurrentSchemeFile.isEmpty() ? CurrentSchemeFile : CurrentDocumentFile;
    QString folder = scheme.isEmpty() ? QString() : QFileInfo(scheme).absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString base = scheme.isEmpty() ? QString() : QFileInfo(scheme).completeBaseName();
    const QString proposed = base.isEmpty() ? QStringLiteral("Естественная тяга.txt")
                                            : base + QStringLiteral(" - естественная тяга.txt");
    QString name;
    int filterIndex = 1;
    SaveFileDialog(name, folder, QStringLiteral("txt"), QDir(folder).filePath(proposed),
                   QStringLiteral("Текстовые файлы|*.txt|Все файлы|*"), filterIndex,
                   QStringLiteral("Сохранить расчет естественной тяги"));
    return name;
}

// The branch's row shown on the network page of the data window.
void showBranchRow(int32_t number) {
    SelectBranchRow(number);
    if (DrawWin)
        DrawWin->ShowDataPage(rvpNetwork);
}

} // namespace

int RunNaturalDraftCalculation() {
    ClearLog();
    const TNaturalDraftHeader header{OutsideTemperature, MineTemperature, OutsidePressure,
                                     MinePressure};
    TNaturalDraftHooks hooks;
    hooks.Log = SchemeLogCallback;
    hooks.MouthMessage = [](const QString& text) {
        ShowMsgBoxSafe(text, QString(), MB::OK | MB::ICONINFORMATION);
    };
    hooks.ShowNodeRow = [](int32_t number) {
        ShowNodeRow(number);
        if (DrawWin && RVForm)
            DrawWin->ShowDataPage(rvpNodes);
    };
    hooks.ShowBranchRow = showBranchRow;
    // The draughts as they were: Отмена in the report's dialog puts them back.
    TAStringGrid& branches = NetworkTables().TablData;
    QStringList before;
    for (int r = 0; r < branches.RowCount(); ++r)
        before << branches.Cells(dcNaturalDraught, r);
    auto draughtsChanged = [&] {
        for (int r = 0; r < branches.RowCount() && r < before.size(); ++r)
            if (branches.Cells(dcNaturalDraught, r) != before[r])
                return true;
        return false;
    };
    {
        // The check reads the tables into the calculation's arrays and solves
        // nothing: the arrays go back to the run shown when the command ends.
        const TSolverArraysKept arrays;
        bool ok = false;
        {
            TUIWaitCursor wait;
            // The surface nodes as a run takes them: a data file's are typed.
            TRunEnvironment env = SchemeRunEnvironment();
            ok = NaturalDraftCheck(NetworkTables(), RunDrawing(env), header, hooks);
        }
        // A refused check has no result to report: its reasons were shown.
        if (ok) {
            const QString name = askReportName();
            if (name.isEmpty()) {
                for (int r = 0; r < branches.RowCount() && r < before.size(); ++r)
                    branches.SetCells(dcNaturalDraught, r, before[r]);
            } else {
                QString error;
                const QStringList lines = NaturalDraftReportLines(
                    NetworkTables().TablData, SchemeName, SchemeVariant, header);
                if (!WriteNaturalDraftReport(name, lines, error))
                    ShowMessageText(error);
            }
        }
    }
    // The draughts stored are the scheme's data: closing asks to save them.
    if (draughtsChanged())
        DataGridModified = true;
    ShowResultsOnScheme();
    RedrawAndRefresh();
    return 0;
}

void RunThermalDepressionOfBranch() {
    ClearLog();
    TAStringGrid& branches = NetworkTables().TablData;
    // The branch chosen on the scheme; without one, the data window's row.
    int32_t number = SelectedBranchForTask();
    if (number <= 0 && branches.Row() >= branches.FixedRows())
        number = CellInt(branches, dcNumber, branches.Row());
    if (const QString why = PickedBranchProblem(number); !why.isEmpty()) {
        ShowMessageText(why);
        return;
    }
    RunNormalAirDistributionCommand();
    // The run may move the grid's current row; the dialog is for the branch
    // the user chose.
    const int row = FindBranchRow(number);
    if (row < 0)
        return;
    SelectBranchRow(number);
    const QFont font = RVForm && RVForm->TablData ? RVForm->TablData->font() : QApplication::font();
    // The depression chosen is stored in the branch's row: closing asks,
    // unless the row already held what was chosen.
    const QStringList before = branches.Rows(row);
    if (ThermalDepressionDialog(branches, row, CalcSettings.UnitsFactor, font, DrawWin) &&
        branches.Rows(row) != before)
        DataGridModified = true;
    ShowResultsOnScheme();
    RefreshPropertyGrid();
    RedrawScheme();
}

int32_t SelectedBranchForTask() {
    if (SelectedBranchNumber > 0)
        return SelectedBranchNumber;
    if (TGCollFigure* d = doc())
        if (const TGBranch* b = d->BranchAt(d->Selected); b && b->Number > 0)
            return b->Number;
    return 0;
}

QString PickedBranchProblem(int32_t number) {
    const QString ask = QStringLiteral("Укажите ветвь");
    if (number <= 0)
        return ask;
    if (FindBranchRow(number) >= 0)
        return QString();
    const QString n = QString::number(number);
    QString text = ask + QStringLiteral(": номера ") + n +
                   QStringLiteral(" нет в данных (на странице \"Сеть\" окна данных нет ветви ") +
                   n + QLatin1Char(')');
    // The scheme still shows the number: one of the two was renumbered.
    if (const TGCollFigure* d = doc(); d && d->IndexOfBranchNumber(number) >= 0)
        text += QStringLiteral(", а на схеме ветвь ") + n +
                QStringLiteral(" есть: номер изменен на схеме или в окне данных, сделайте их "
                               "одинаковыми");
    return text;
}

QString SchemeDisagreesText(const QString& what, int32_t number) {
    return what + QString::number(number) +
           QStringLiteral(" не рассчитан: схема не согласована с данными (см. журнал)");
}

namespace {

// The page "Устойчивость" as the analyses add to it: the journal's lines,
// without the notes the page shows above entries of earlier data.
QStringList stabilityLines() {
    return StabilityJournalLines();
}

// The analysis' lines noted in the journal, and the page laid out from it.
void showStabilityLines(const QStringList& before, const QStringList& lines, TKeptResult kind,
                        bool made) {
    NoteStabilityPage(before, lines, kind, made);
    if (!RVForm || !RVForm->RichUst)
        return;
    RVForm->ShowStabilityPage();
    // The result is on that page: the data window comes to the front at it.
    if (DrawWin)
        DrawWin->ShowDataPage(rvpStability);
    else
        RVForm->SetActivePage(rvpStability);
}

bool ensureSchemeChecked(TRunEnvironment& env) {
    return EnsureSchemeChecked(env);
}

TStabilityHooks stabilityHooks() {
    TStabilityHooks hooks;
    hooks.AskDeviceResistance = [](const QString& text) {
        switch (ShowMsgBoxSafe(text, GetTitle(), MB::YESNOCANCEL | MB::ICONINFORMATION)) {
        case ID::YES:
            return TDeviceAnswer::Yes;
        case ID::NO:
            return TDeviceAnswer::No;
        default:
            return TDeviceAnswer::Cancel;
        }
    };
    // The destroyed device's resistance from the window dialog on the
    // device's own row, which it never writes here.
    hooks.EditDeviceResistance = [](int row, double& resistance) {
        return ShowWindowResistanceDialog(QStringLiteral("Принять как нарушенное устройство"),
                                          NetworkTables().TablData, row, true, resistance);
    };
    return hooks;
}

// Why an analysis was not made: the user left its question or dialog, a
// message it showed, or else the first error (or warning) of its log.
// The environment's log is watched while the reason lives.
// The result mode of the flows the scheme showed when the analysis under way
// began (-1: none).
std::optional<int> g_shownBeforeAnalysis;

int shownFlowsMode() {
    return GridsHoldFlows() ? GridsResultMode() : -1;
}

class TNotMadeReason {
public:
    explicit TNotMadeReason(TRunEnvironment& env) : m_env(env), m_oldLog(env.Log) {
        m_log.Watch(env);
        g_shownBeforeAnalysis = shownFlowsMode();
    }
    ~TNotMadeReason() {
        m_env.Log = m_oldLog;
        g_shownBeforeAnalysis.reset();
    }
    TNotMadeReason(const TNotMadeReason&) = delete;
    TNotMadeReason& operator=(const TNotMadeReason&) = delete;
    // The analysis' messages: shown, and the first one kept.
    TMessageProc Messages() {
        return [this](const QString& text) {
            if (m_message.isEmpty())
                m_message = text;
            ShowMessageText(text);
        };
    }
    void Left(const QString& what) {
        if (m_left.isEmpty())
            m_left = what;
    }
    // The reason; `unsaid` when the analysis stopped without a word.
    QString Text(const QString& unsaid) const {
        if (!m_left.isEmpty())
            return m_left;
        if (!m_message.isEmpty())
            return m_message;
        return m_log.Empty() ? unsaid : m_log.Text();
    }

private:
    TRunEnvironment& m_env;
    TLogMessageProc m_oldLog;
    TFirstLogReason m_log;
    QString m_left, m_message;
};

// An analysis that was not made: the scheme shows the normal distribution
// the grids hold, without the marks and the picture of an earlier analysis,
// under a header that says the analysis was not made and why, as a refused
// normal run says it. The branch's name stands beside the header already.
void showAnalysisNotMade(const QString& what, const QString& why) {
    const int before = g_shownBeforeAnalysis.value_or(shownFlowsMode());
    AnalysisViewMode = 0;
    IncidentBranchNumber = 0;
    ShowNormalDistribution();
    // The analysis may have replaced the flows shown before it (a regulated
    // distribution by its own normal run): the header then names the run
    // whose flows the scheme shows.
    QString text = kRunNotMadeText + what + QStringLiteral(": ") + why;
    if (const int now = shownFlowsMode(); now >= 0 && now != before) {
        const QString drawn = ShownRunHeader();
        text += QStringLiteral(" (на схеме: ") +
                (drawn.isEmpty() ? DistributionTitle(now) : drawn) + QLatin1Char(')');
    }
    SetStatusText(ErrorTextColor(), text);
}

QString branchTitle(int32_t branch) {
    const int row = FindBranchRow(branch);
    return QString::number(branch) + QLatin1Char(' ') +
           (row >= 0 ? NetworkTables().TablData.Cells(dcName, row) : QString());
}

// The analysis of one branch with its picture on the scheme; false when it
// could not run. Unless silent, an analysis not made says so in the header.
bool runDeviceAnalysis(TRunEnvironment& env, int32_t branch, bool silent) {
    SelectBranchRow(branch);
    TNotMadeReason why(env);
    QStringList pressure;
    env.PressureLines = &pressure;
    const QStringList before = stabilityLines();
    QStringList rich = before;
    DeviceStabilityText.clear();
    int lines = 0;
    QString excel;
    TStabilityHooks hooks = stabilityHooks();
    hooks.Message = why.Messages();
    hooks.AskDeviceResistance = [&why, ask = hooks.AskDeviceResistance](const QString& text) {
        const TDeviceAnswer a = ask(text);
        if (a == TDeviceAnswer::Cancel)
            why.Left(QStringLiteral("отменен"));
        return a;
    };
    hooks.EditDeviceResistance = [&why, edit = hooks.EditDeviceResistance](int row, double& r) {
        if (edit(row, r))
            return true;
        why.Left(QStringLiteral("сопротивление нарушенного устройства не задано"));
        return false;
    };
    const bool ok = DeviceStabilityAnalysis(env, branch, ResultList, rich, CalcSettings.UnitsFactor,
                                            silent, hooks, lines, excel);
    env.PressureLines = nullptr;
    showStabilityLines(before, rich, krDeviceAnalysis, ok);
    if (RVForm)
        RVForm->ShowPressureText(pressure);
    // The row of the branch analysed, whatever the run's log selected.
    SelectBranchRow(branch);
    if (!ok) {
        if (!silent)
            showAnalysisNotMade(QStringLiteral("отказ вент. устройства в ветви ") +
                                    QString::number(branch),
                                why.Text(QStringLiteral("см. журнал")));
        return false;
    }
    StabilityLineCount = lines;
    DeviceStabilityText = excel;
    NoteResultMade(krDeviceAnalysis);
    AnalysisViewMode = 2;
    IncidentBranchNumber = branch;
    ShowResultsOnScheme();
    RouteWindowsFollowAnalysis();
    RedrawAndRefresh();
    return true;
}

// The summaries need a run that counted branches; without any they say so
// in the log and in a message (true).
bool reportNoBranches() {
    if (ArcCount > 0)
        return false;
    const QString text = QStringLiteral("Нет ветвей для расчета (BranchsCount = 0).");
    AddLogLine(text);
    ShowMessageText(text);
    return true;
}

} // namespace

void ShowNormalDistribution() {
    // The program is in the mode of the flows shown: a later redraw (a unit
    // switch, the arrows coloured) draws them again, not the emergency
    // column that an analysis before it left empty.
    if (const int held = GridsResultMode(); held == rmNormal || held == rmOptimal || held == rmIdeal)
        CalcSettings.Mode = 'N';
    if (TGCollFigure* d = doc()) {
        d->MarkBranches(nullptr, 0, {});
        d->HideMarks();
    }
    ShowFlowsOnScheme('N');
    RefreshPropertyGrid();
    // The distribution the grids hold, which may be a regulated one that an
    // analysis refused before its own run left standing.
    const int mode = GridsResultMode();
    SetStatusText(QColor(Qt::black),
                  DistributionTitle(mode == rmOptimal || mode == rmIdeal ? mode : rmNormal));
    SetResultView(0);
}

namespace {

// The scenarios of a summary are tabulated on the page, none of them is the
// scheme's picture: the scheme shows the normal distribution that the
// summary started from (the grids hold it again), with its flows and its
// header, without the marks of an earlier fire or device failure. The
// candidates were solved in the arrays: they, the page "Давление" and the
// pressure reports, which read them, get that distribution back as well.
void showSummaryStartingPoint(TRunEnvironment& env) {
    // Nor does it mark the branch of the device analysis it began with.
    AnalysisViewMode = 0;
    IncidentBranchNumber = 0;
    if (GridsResultMode() == rmNormal) {
        RestoreNormalArrays(env);
        // The consumer report of that distribution, as its run wrote it.
        ResultList = {QStringLiteral("ЕСТЕСТВЕННОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ")};
        ConsumerReport(ResultList, CalcSettings.UnitsFactor);
        QStringList pressure;
        NodePressureTable(pressure, RunTables(env).TablDavl, SurfaceNodeText, false);
        if (RVForm)
            RVForm->ShowPressureText(pressure);
    }
    ShowNormalDistribution();
}

// The summaries start from the silent analysis of the selected branch, or of
// the first branch when none is selected.
void analyseSelectedOrFirstBranch(TRunEnvironment& env) {
    int32_t branch = SelectedBranchForTask();
    if (branch <= 0 && BranchCount >= 1)
        branch = BranchArray[1].Number;
    ResultList.clear();
    AnalysisViewMode = 0;
    if (const QString why = PickedBranchProblem(branch); !why.isEmpty())
        ShowMessageText(why);
    else if (!ensureSchemeChecked(env))
        ShowMessageText(SchemeDisagreesText(QStringLiteral("Отказ устройства в ветви "), branch));
    else
        runDeviceAnalysis(env, branch, true);
}

} // namespace

void RunDeviceFailure() {
    ClearLog();
    AnalysisViewMode = 0;
    TUIWaitCursor wait;
    TRunEnvironment env = SchemeRunEnvironment();
    const int32_t branch = SelectedBranchForTask();
    if (const QString why = PickedBranchProblem(branch); !why.isEmpty()) {
        ShowMessageText(why);
        return;
    }
    if (!ensureSchemeChecked(env)) {
        ShowMessageText(SchemeDisagreesText(QStringLiteral("Отказ устройства в ветви "), branch));
        return;
    }
    if (!runDeviceAnalysis(env, branch, false))
        return;
    SetStatusText(QColor(Qt::red),
                  QStringLiteral("Отказ вент. устройства в ветви ") + branchTitle(branch));
}

void RunDeviceStabilitySummary() {
    // Said once, before the runs: every device would be refused alike.
    if (const QString bad = CalcSettingProblem({&TCalcSettings::RRegAv}); !bad.isEmpty()) {
        ShowMessageText(bad);
        return;
    }
    ClearLog();
    TRunEnvironment env = SchemeRunEnvironment();
    // The normal run first: the branch count of an earlier run may be stale
    // (none yet after opening a scheme). A refused one has said why in the
    // header and the log: no box gives another cause.
    const TRunResult normal = CalcNormalDistribution(env);
    if (!normal.Compared || !normal.InputOk)
        return;
    if (reportNoBranches())
        return;
    TUIWaitCursor wait;
    DeviceStabilityText.clear();
    analyseSelectedOrFirstBranch(env);

    TAStringGrid rows;
    CopyNumberedRows(NetworkTables().TablData, rows);
    QStringList pressure;
    env.PressureLines = &pressure;
    const QStringList before = stabilityLines();
    QStringList rich = before;
    DeviceSummaryText.clear();
    TProgressWindow progress;
    TStabilityHooks hooks;
    progress.Install(hooks);
    int lines = 0;
    QString summary;
    TNotMadeReason why(env);
    hooks.Message = why.Messages();
    const bool made = DeviceStabilitySummary(env, rows, ResultList, rich, hooks, lines, summary);
    if (made) {
        StabilityLineCount = lines;
        DeviceSummaryText = summary;
        NoteResultMade(krDeviceSummary);
    }
    showStabilityLines(before, rich, krDeviceSummary, made);
    if (RVForm)
        RVForm->ShowPressureText(pressure);
    showSummaryStartingPoint(env);
    if (!made)
        showAnalysisNotMade(QStringLiteral("сводный расчет устойчивости для вент.устр."),
                            why.Text(QStringLiteral("см. журнал")));
}

void ShowReversedBranches() {
    if (TGCollFigure* d = doc()) {
        const QVector<int32_t> marks(ReversedBranchMarks.begin(), ReversedBranchMarks.end());
        d->MarkBranches(&marks, 0xFFFF,
                        [](int32_t number) { return BranchPositionOfNumber(number); });
    }
    SetResultView(1);
    RedrawScheme();
}

namespace {

// The fire's hooks; the thermal dialog of a level working gives its value to
// this fire alone.
TFireHooks fireHooks() {
    TFireHooks hooks;
    hooks.ThermalDialog = [](const TAStringGrid& g, int row, double& depression) {
        const QFont font =
            RVForm && RVForm->TablData ? RVForm->TablData->font() : QApplication::font();
        TThermalChoice choice;
        if (!ChooseThermalDepression(g, row, CalcSettings.UnitsFactor, font, DrawWin, choice))
            return false;
        return TryTextToFloat(choice.Depression, depression);
    };
    return hooks;
}

// The marks of one value per branch position on the scheme, in a colour.
void markBranches(const std::array<int32_t, kMaxBranches + 1>& values, AColor colour) {
    if (TGCollFigure* d = doc()) {
        const QVector<int32_t> marks(values.begin(), values.end());
        d->MarkBranches(&marks, colour,
                        [](int32_t number) { return BranchPositionOfNumber(number); });
    }
}

// The emergency run of the fire in branch number with its pages in the data
// window; the branch's row stays the data window's current row.
bool runFireEmergency(TRunEnvironment& env, int32_t number, const TFireHooks& hooks) {
    QStringList pressure;
    env.PressureLines = &pressure;
    const QStringList before = stabilityLines();
    QStringList rich = before;
    const bool ok = CalcFireEmergency(env, number, rich, hooks);
    env.PressureLines = nullptr;
    showStabilityLines(before, rich, krFireAnalysis, ok);
    if (ok)
        NoteResultMade(krFireAnalysis);
    SelectBranchRow(number);
    if (RVForm) {
        RVForm->ShowPressureText(pressure);
        RVForm->TablDataExit();
    }
    return ok;
}

// The fire in branch number is what the scheme, the route windows and the
// fire picture show: its flows on the scheme, its name and its
// emergency-plan position remembered.
void showFireFigures(int32_t number) {
    const int row = FindBranchRow(number);
    AnalysisViewMode = 3;
    IncidentBranchNumber = number;
    LastFireBranchName = row >= 0 ? NetworkTables().TablData.Cells(dcName, row) : QString();
    FirePlaPosition = -1;
    if (TGCollFigure* d = doc())
        if (const TGBranch* b = d->BranchAt(d->IndexOfBranchNumber(number)))
            FirePlaPosition = b->PlaMark.Value > 0 ? b->PlaMark.Value : -1;
    ShowResultsOnScheme();
    RefreshPropertyGrid();
}

void setFireButtonHint() {
    if (!DrawWin)
        return;
    if (QAction* a = DrawWin->Item(QStringLiteral("btnFire")))
        a->setToolTip(FireButtonHint());
}

// The fire in branch number, with the fire picture on the scheme; a fire
// not made says so in the header.
bool calcFireMode(int32_t number) {
    TRunEnvironment env = SchemeRunEnvironment();
    TNotMadeReason why(env);
    TFireHooks hooks = fireHooks();
    hooks.Message = why.Messages();
    hooks.ThermalDialog = [&why, dialog = hooks.ThermalDialog](const TAStringGrid& g, int row,
                                                               double& depression) {
        if (dialog(g, row, depression))
            return true;
        why.Left(QStringLiteral("тепловая депрессия не выбрана"));
        return false;
    };
    const bool ok = runFireEmergency(env, number, hooks);
    if (!ok) {
        showAnalysisNotMade(QStringLiteral("пожар в ветви ") + QString::number(number),
                            why.Text(QStringLiteral("тепловая депрессия не рассчитана: проверьте "
                                                    "длину, сечение, угол наклона и расход")));
        return false;
    }
    const int p = BranchPositionOfNumber(number);
    if (p > 0)
        SetupFireBranch(NetworkTables().TablData, p, SchemeLogCallback, SpreadMarks);
    showFireFigures(number);
    markBranches(ReversedBranchMarks, 0xFFFF);
    SetResultView(1);
    SetStatusText(QColor(Qt::red), QStringLiteral("Пожар в ветви ") + QString::number(number) +
                                       QLatin1Char(' ') + LastFireBranchName);
    return ok;
}

} // namespace

QString FireButtonHint() {
    return LastFireBranch >= 0
               ? QStringLiteral("Расчитать пожар в выработке ") + QString::number(LastFireBranch)
               : QString();
}

void RunFireInBranch(int32_t number) {
    ClearLog();
    LastFireBranch = number;
    setFireButtonHint();
    TUIWaitCursor wait;
    TRunEnvironment env = SchemeRunEnvironment();
    AnalysisViewMode = 0;
    // A branch deleted or renumbered since it was picked has no row and no
    // place in the arrays.
    if (const QString why = PickedBranchProblem(number); !why.isEmpty())
        ShowMessageText(why);
    else if (!ensureSchemeChecked(env))
        ShowMessageText(SchemeDisagreesText(QStringLiteral("Пожар в ветви "), number));
    else
        calcFireMode(number);
    if (DrawWin)
        DrawWin->SetChecked(QStringLiteral("miQData"), true);
}

void RunFireInSelectedBranch() {
    RunFireInBranch(SelectedBranchForTask());
}

void RepeatFireCalculation() {
    if (LastFireBranch >= 0)
        RunFireInBranch(LastFireBranch);
}

bool RunGasSpreadTime() {
    ClearLog();
    // A refusal leaves the mode of the figures the grids hold: the reports
    // title an emergency only for an emergency run's figures.
    const char mode = CalcSettings.Mode;
    CalcSettings.Mode = 'A';
    TAStringGrid& g = NetworkTables().TablData;
    // The flows and the spread belong to one fire: that of the "ПЖ" branch.
    const int row = FindFireRow(g, SchemeLogCallback);
    if (row < 0) {
        CalcSettings.Mode = mode;
        return false;
    }
    TUIWaitCursor wait;
    const int32_t number = CellInt(g, dcNumber, row);
    TRunEnvironment env = SchemeRunEnvironment();
    if (!ensureSchemeChecked(env)) {
        CalcSettings.Mode = mode;
        return false;
    }
    // The fire shown so far, when it is another one than that of the "ПЖ"
    // branch, is named: its figures leave the grids and the scheme.
    const int32_t shown = AnalysisViewMode == 3 ? IncidentBranchNumber : 0;
    TNotMadeReason why(env);
    TFireHooks hooks = fireHooks();
    hooks.Message = why.Messages();
    if (!runFireEmergency(env, number, hooks)) {
        // Refused before its normal distribution, the grids hold what they
        // held, in the mode they had.
        if (CalcSettings.Mode == 'A')
            CalcSettings.Mode = mode;
        // Without the fire's flows there is no spread: none is computed
        // from the normal flows the grids hold.
        showAnalysisNotMade(QStringLiteral("пожар в ветви ") + QString::number(number),
                            why.Text(QStringLiteral("см. журнал")));
        return false;
    }
    const bool ok = SetupFireBranch(g, -1, SchemeLogCallback, SpreadMarks);
    // The figures are those of the "ПЖ" branch's fire: the scheme, the
    // header, the fire button and the route windows name it, and its spread
    // is drawn at once.
    LastFireBranch = number;
    setFireButtonHint();
    showFireFigures(number);
    ShowFireSpread();
    const QString fire = QStringLiteral("Пожар в ветви ") + QString::number(number) +
                         QLatin1Char(' ') + LastFireBranchName;
    SetStatusText(QColor(Qt::red), fire);
    // A spread refused has said why in the log already.
    if (ok) {
        QString line =
            QStringLiteral("Время распространения газов рассчитано для пожара в ветви ") +
            QString::number(number) + QLatin1Char(' ') + LastFireBranchName +
            QStringLiteral(" (ветвь с типом ПЖ)");
        if (shown > 0 && shown != number)
            line += QStringLiteral(", а не для показанного до этого пожара в ветви ") +
                    QString::number(shown);
        SchemeLogCallback(line, kLogBranchInfo, number);
    }
    RedrawAndRefresh();
    return ok;
}

void ShowFireSpread() {
    markBranches(SpreadMarks, 255);
    SetResultView(2);
}

void RunFireStabilitySummary() {
    ClearLog();
    // Right after opening a scheme no run has counted its branches yet.
    if (ArcCount <= 0) {
        TRunEnvironment first = SchemeRunEnvironment();
        const TRunResult normal = CalcNormalDistribution(first);
        if (!normal.Compared || !normal.InputOk)
            return;
    }
    if (reportNoBranches())
        return;
    // A branch taken out of the calculation stops every fire of the summary
    // alike: said once, before the question, in the box, the header and
    // the log.
    if (const QString taken = FireNegativeBranchesText(NetworkTables().TablData);
        !taken.isEmpty()) {
        const int32_t first = FirstBranchBelowOne(NetworkTables().TablData);
        SchemeLogCallback(taken, first < 0 ? kLogBranchError : kLogErrorFlag, first);
        ShowMessageText(taken);
        showAnalysisNotMade(QStringLiteral("сводный расчет устойчивости при пожарах"), taken);
        return;
    }
    // The question names the least angle: no run is offered on one that
    // no working can have.
    if (const QString bad = CalcSettingProblem({&TCalcSettings::MinUgol, &TCalcSettings::TPog});
        !bad.isEmpty()) {
        ShowMessageText(bad);
        return;
    }
    TUIWaitCursor wait;
    const bool byInclination =
        ShowMsgBoxSafe(FireSummaryQuestion(), GetTitle(), MB::YESNO | MB::ICONQUESTION) == ID::YES;
    TRunEnvironment env = SchemeRunEnvironment();
    analyseSelectedOrFirstBranch(env);

    FireStabilityText.clear();
    DeviceStabilityText.clear();
    QStringList pressure;
    env.PressureLines = &pressure;
    const QStringList before = stabilityLines();
    QStringList rich = before;
    TProgressWindow progress;
    TFireHooks hooks = fireHooks();
    progress.Install(hooks);
    int lines = 0;
    QString working, summary;
    TNotMadeReason why(env);
    hooks.Message = why.Messages();
    const bool made =
        FireStabilitySummary(env, byInclination, rich, hooks, lines, working, summary);
    if (made)
        NoteResultMade(krFireSummary);
    StabilityLineCount = lines;
    DeviceStabilityText = working;
    FireStabilityText = summary;
    showStabilityLines(before, rich, krFireSummary, made);
    showSummaryStartingPoint(env);
    if (!made)
        showAnalysisNotMade(QStringLiteral("сводный расчет устойчивости при пожарах"),
                            why.Text(QStringLiteral("см. журнал")));
}

QIcon FireButtonIcon() {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath flame(QPointF(12, 2));
    flame.cubicTo(QPointF(15, 8), QPointF(21, 11), QPointF(19, 17));
    flame.cubicTo(QPointF(18, 21), QPointF(15, 22), QPointF(12, 22));
    flame.cubicTo(QPointF(8, 22), QPointF(5, 20), QPointF(5, 16));
    flame.cubicTo(QPointF(5, 11), QPointF(10, 9), QPointF(12, 2));
    p.setPen(QPen(QColor(170, 30, 0), 1));
    p.setBrush(QColor(235, 70, 20));
    p.drawPath(flame);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 40));
    p.drawEllipse(QPointF(12, 17), 3.5, 4.5);
    return QIcon(pm);
}
