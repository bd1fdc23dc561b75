#include "VentRun.h"

#include "CadData.h"
#include "GCollFigure.h"
#include "SchemeConsistency.h"
#include "VentFire.h"
#include "VentOptimal.h"
#include "VentPressure.h"
#include "VentResults.h"
#include "VentStability.h"

#include <algorithm>

bool SchemeChecked = false;
int DocumentKind = 0;
int AnalysisViewMode = 0;
QStringList ResultList;
QString DeviceStabilityText;
QString FireStabilityText;
QString LastFireSummaryText;
int LastFireSummaryLineCount = 0;
uint64_t DistributionRuns = 0;
std::array<int32_t, kMaxBranches + 1> ReversedBranchMarks{};
std::array<int32_t, kMaxBranches + 1> SpreadMarks{};

TNetworkTables& RunTables(TRunEnvironment& env) {
    return env.Tables ? *env.Tables : NetworkTables();
}

QVector<TDrawingNodeInfo> RunDrawing(TRunEnvironment& env) {
    // A data file has no drawing: its surface nodes are the typed text,
    // unless the caller hands in the nodes itself (headless runs).
    if (DocumentKind == 3 && env.DrawingNodes.isEmpty())
        return SurfaceNodesOfText(SurfaceNodeText, RunTables(env).TablData);
    if (env.Document)
        return DrawingNodesOf(env.Document->GetNodes());
    return env.DrawingNodes;
}

namespace {

// A normal run leaves no texts or marks of an earlier emergency behind.
void beginNormalRun() {
    CalcSettings.Mode = 'N';
    DeviceStabilityText.clear();
    FireStabilityText.clear();
    LastFireSummaryText.clear();
    LastFireSummaryLineCount = 0;
    ReversedBranchMarks.fill(0);
    SpreadMarks.fill(0);
}

// The spread times of a fire are the fire's result: a normal run leaves
// none in the branch grid, where the normal view and a saved file would
// show them as this run's.
void clearSpreadTimes(TAStringGrid& data) {
    if (dcFireSpreadTime >= data.ColCount())
        return;
    for (int r = data.FixedRows(); r < data.RowCount(); ++r)
        if (!data.Cells(dcFireSpreadTime, r).isEmpty())
            data.SetCells(dcFireSpreadTime, r, QString());
}

std::array<TResultStamp, krKeptResults> g_stamps{};

struct TStabilityEntry {
    QStringList Lines;
    TKeptResult Kind = krDeviceAnalysis;
    TResultStamp Made;
};
QVector<TStabilityEntry> g_journal;
uint64_t g_journalRevision = 0;

} // namespace

TResultStamp StampNow() {
    return {true, DataGeneration, DistributionRuns};
}

TResultState StampState(const TResultStamp& stamp, bool endsWithRun) {
    if (!stamp.Made || (endsWithRun && stamp.Runs != DistributionRuns))
        return TResultState::None;
    return stamp.Generation == DataGeneration ? TResultState::Current : TResultState::Earlier;
}

bool EndsWithRun(TKeptResult kind) {
    return kind == krDeviceAnalysis || kind == krFireAnalysis || kind == krFireSummary;
}

void NoteResultMade(TKeptResult kind) {
    g_stamps[kind] = StampNow();
}

TResultState ResultState(TKeptResult kind) {
    return StampState(g_stamps[kind], EndsWithRun(kind));
}

TResultStamp ResultStamp(TKeptResult kind) {
    return g_stamps[kind];
}

void NoteStabilityPage(const QStringList& before, const QStringList& after, TKeptResult kind,
                       bool made) {
    TStabilityEntry entry;
    entry.Kind = kind;
    if (made)
        entry.Made = StampNow();
    // An analysis adds its tables below the page; one that starts the page
    // anew (a summary) leaves nothing of the journal before it.
    const bool added =
        after.size() >= before.size() && std::equal(before.begin(), before.end(), after.begin());
    if (added) {
        entry.Lines = after.mid(before.size());
    } else {
        g_journal.clear();
        entry.Lines = after;
    }
    if (!entry.Lines.isEmpty())
        g_journal.append(entry);
    ++g_journalRevision;
}

QStringList CurrentStabilityLines(int* leftOut) {
    QStringList lines;
    int left = 0;
    for (const TStabilityEntry& e : std::as_const(g_journal)) {
        if (StampState(e.Made, EndsWithRun(e.Kind)) == TResultState::Current)
            lines << e.Lines;
        else
            ++left;
    }
    if (leftOut)
        *leftOut = left;
    return lines;
}

QVector<TStabilityPageBlock> StabilityPageBlocks() {
    QVector<TStabilityPageBlock> blocks;
    blocks.reserve(g_journal.size());
    for (const TStabilityEntry& e : std::as_const(g_journal)) {
        TStabilityPageBlock b;
        b.Lines = e.Lines;
        switch (StampState(e.Made, EndsWithRun(e.Kind))) {
        case TResultState::Current:
            break;
        case TResultState::Earlier:
            b.Note = kStabilityEntryEarlier;
            break;
        case TResultState::None:
            // Made, and ended by a distribution run on the same data; or
            // never made.
            b.Note = e.Made.Made ? kStabilityEntryBeforeRun : kStabilityEntryNotMade;
            break;
        }
        blocks.append(b);
    }
    return blocks;
}

uint64_t StabilityJournalRevision() {
    return g_journalRevision;
}

QStringList StabilityJournalLines() {
    QStringList lines;
    for (const TStabilityEntry& e : std::as_const(g_journal))
        lines << e.Lines;
    return lines;
}

QStringList StabilityPageLines(const QVector<TStabilityPageBlock>& blocks) {
    QStringList lines;
    for (const TStabilityPageBlock& b : blocks) {
        if (!b.Note.isEmpty())
            lines << b.Note;
        lines << b.Lines;
    }
    return lines;
}

void ForgetRunResults() {
    g_stamps.fill(TResultStamp());
    g_journal.clear();
    ++g_journalRevision;
    ForgetSolverInput();
    ForgetNormalRun();
    SetGridsResultMode(-1);
    beginNormalRun();
    ResultList.clear();
    SchemeChecked = false;
    AnalysisViewMode = 0;
    DeviceSummaryText.clear();
    StabilityReportText.clear();
    DeviceSummaryLineCount = 0;
    DeviceSummaryColumns = 0;
    DeviceAnalysisReport = TBranchAnalysisReport();
    FireAnalysisReport = TBranchAnalysisReport();
    StabilityLineCount = 0;
    FireHeatDepression = 0;
    CriticalDepression = 0;
    LastFireBranch = -1;
    LastFireBranchName.clear();
    FirePlaPosition = -1;
}

namespace {
// What the last comparison compared, as it left it.
uint64_t g_checkedFingerprint = 0;
const TGCollFigure* g_checkedDocument = nullptr;

// What says, without a pass over the mine, that nothing the fingerprint
// reads changed: the data's generation (every edit of the drawing's
// branches and nodes advances it), the drawing's counts of figures and
// nodes, and the revisions of the branch table's number and node columns
// and of the node table's numbers (which a table pasted, replaced or
// sorted advances). A run writes none
// of these, so a run after a run takes no fingerprint again.
struct TCheckStamp {
    const TGCollFigure* Document = nullptr;
    const TAStringGrid* Grid = nullptr;
    uint64_t Generation = 0;
    uint64_t Columns = 0;
    qsizetype Figures = -1;
    qsizetype Nodes = -1;
    bool operator==(const TCheckStamp&) const = default;
};
TCheckStamp g_fingerprintStamp;

TCheckStamp checkStamp(const TGCollFigure& doc, const TAStringGrid& grid,
                       const TAStringGrid& nodes) {
    return {&doc,
            &grid,
            DataGeneration,
            grid.ColRevision(dcNumber) + grid.ColRevision(dcStartNode) +
                grid.ColRevision(dcEndNode) + nodes.ColRevision(ncNumber),
            doc.Count(),
            doc.Nodes.Items.size()};
}

// The fingerprint of the drawing and the branch table, taken again only
// when the stamp says something it reads may have changed.
bool fingerprintUnchanged(const TGCollFigure& doc, const TAStringGrid& grid,
                          const TAStringGrid& nodes) {
    const TCheckStamp stamp = checkStamp(doc, grid, nodes);
    if (stamp == g_fingerprintStamp)
        return true;
    if (SchemeDataFingerprint(doc, grid, &nodes) != g_checkedFingerprint)
        return false;
    g_fingerprintStamp = stamp;
    return true;
}
} // namespace

bool CheckSchemeAgainstData(TRunEnvironment& env, int flag) {
    if (env.ClearLog)
        env.ClearLog();
    SurfaceNodeText.clear();
    g_checkedDocument = env.Document;
    g_checkedFingerprint = 0;
    g_fingerprintStamp = TCheckStamp();
    if (!env.Document)
        return true;
    TNetworkTables& t = RunTables(env);
    const bool ok = CompareSchemeWithData(*env.Document, t.TablData, t.TablDavl, flag != 0,
                                          SurfaceNodeText, env.Log);
    g_checkedFingerprint = SchemeDataFingerprint(*env.Document, t.TablData, &t.TablDavl);
    g_fingerprintStamp = checkStamp(*env.Document, t.TablData, t.TablDavl);
    return ok;
}

bool EnsureSchemeChecked(TRunEnvironment& env) {
    if (DocumentKind == 3) {
        SchemeChecked = true;
        return true;
    }
    if (SchemeChecked && env.Document &&
        (env.Document != g_checkedDocument ||
         !fingerprintUnchanged(*env.Document, RunTables(env).TablData, RunTables(env).TablDavl)))
        SchemeChecked = false;
    if (!SchemeChecked)
        SchemeChecked = CheckSchemeAgainstData(env, 0);
    return SchemeChecked;
}

bool CalcNaturalDistribution(TRunEnvironment& env, QStringList& lines, TSolveStatus* status,
                             int* gasPasses) {
    TNetworkTables& t = RunTables(env);
    beginNormalRun();
    clearSpreadTimes(t.TablData);
    int32_t arcs = 0;
    const bool ok = BuildSolverInput(t, RunDrawing(env), imNatural, env.Log, arcs);
    if (ok) {
        double last = 0;
        const TSolveStatus s = SolveAirDistribution(0, 0, 2, false, true, last, env.Log);
        if (status)
            *status = s;
        const int passes =
            WriteSolverResultsToGrids(t, CalcSettings.UnitsFactor, rmNormal, last, env.Log);
        if (gasPasses)
            *gasPasses = passes;
        CalcNodePressures();
        NoteResultMade(krFlows);
        // The zero flows of such a network are its right answer; what the
        // user has to hear is why.
        if (env.Log && !InputDrivesAir())
            env.Log(NothingDrivesAirText(), kLogKindWarning, 0);
    }
    lines.clear();
    lines << QStringLiteral("ЕСТЕСТВЕННОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ");
    ConsumerReport(lines, CalcSettings.UnitsFactor);
    return ok;
}

namespace {

// A run starts in the normal view and only on a scheme that agrees with the
// grids (a data file has no drawing to compare).
bool schemeReadyForRun(TRunEnvironment& env) {
    AnalysisViewMode = 0;
    return EnsureSchemeChecked(env);
}

} // namespace

void TFirstLogReason::Note(const QString& text, int flags, int number) {
    const int kind = flags & kLogKindMask;
    if (kind != kLogKindError && kind != kLogKindWarning)
        return;
    if (!m_error.isEmpty() || (kind == kLogKindWarning && !m_warning.isEmpty()))
        return;
    QString reason = text;
    if (flags & kLogBranchRef) {
        if (!text.contains(QString::number(number)))
            reason = QStringLiteral("ветвь %1: %2").arg(number).arg(text);
    } else if (flags & kLogNodeRef) {
        if (!text.contains(QStringLiteral("узел ") + QString::number(number)))
            reason = QStringLiteral("узел %1: %2").arg(number).arg(text);
    }
    (kind == kLogKindError ? m_error : m_warning) = reason;
}

QString TFirstLogReason::Text() const {
    if (!m_error.isEmpty())
        return m_error;
    return m_warning.isEmpty() ? QStringLiteral("см. журнал") : m_warning;
}

void TFirstLogReason::Watch(TRunEnvironment& env) {
    env.Log = [this, log = env.Log](const QString& text, int flags, int number) {
        Note(text, flags, number);
        if (log)
            log(text, flags, number);
    };
}

namespace {

// A run that was not made leaves no result of an earlier one where the user
// would take it for this run's: the result columns of the grids, the node
// pressures, the solver's arrays (the pressure and consumer reports read
// them) and the scheme's labels are emptied, and the report says why. The
// arrays are rebuilt from a fresh comparison of scheme and grids next time.
void clearResultsOfFailedRun(TRunEnvironment& env, const QString& header) {
    TNetworkTables& t = RunTables(env);
    TAStringGrid& data = t.TablData;
    for (int r = data.FixedRows(); r < data.RowCount(); ++r) {
        for (int col : {dcFlowNormal, dcFlowEmergency, dcVelocity, dcDepression, dcGasPercent,
                        dcFireSpreadTime})
            data.SetCells(col, r, QString());
        // The regulator a fixed-flow branch needs is a result (and so is one
        // an earlier run left on a branch that is no fixed flow now); on any
        // other branch the column holds the typed emergency regulator.
        if (IsFixedFlowType(BranchTypeCodeOfRow(data, r)) ||
            WorkedOutCell(data, dcCalcRegulator, r))
            data.SetCells(dcCalcRegulator, r, QString());
    }
    for (int r = t.TablVen.FixedRows(); r < t.TablVen.RowCount(); ++r) {
        t.TablVen.SetCells(vcFlow, r, QString());
        t.TablVen.SetCells(vcDepression, r, QString());
    }
    for (int r = t.TablDavl.FixedRows(); r < t.TablDavl.RowCount(); ++r)
        t.TablDavl.SetCells(ncPressure, r, QString());
    if (env.PressureLines)
        env.PressureLines->clear();
    ForgetSolverInput();
    // The grids hold no flows now: nothing of earlier data stands in them.
    NoteResultMade(krFlows);
    if (DocumentKind != 3)
        SchemeChecked = false;
    ResultList.clear();
    ResultList << QStringLiteral("ЕСТЕСТВЕННОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ") << header;
    ConsumerReport(ResultList, CalcSettings.UnitsFactor);
    t.RebuildConsumers();
    if (env.ShowResults)
        env.ShowResults();
}

} // namespace

TRunResult CalcNormalDistribution(TRunEnvironment& env) {
    TRunResult result;
    // The run ends the analyses made before it, made or refused.
    ++DistributionRuns;
    TNetworkTables& t = RunTables(env);
    // The header names the first reason the log got when the run is not
    // made, or made only in part.
    TFirstLogReason reason;
    TRunEnvironment watched = env;
    reason.Watch(watched);
    auto failed = [&](const QString& what) {
        const QString header = what + reason.Text();
        clearResultsOfFailedRun(env, header);
        if (env.SetStatus)
            env.SetStatus(ErrorTextColor(), header);
    };
    if (!schemeReadyForRun(watched)) {
        beginNormalRun();
        failed(kRunNotMadeText);
        return result;
    }
    result.Compared = true;

    result.InputOk = CalcNaturalDistribution(watched, ResultList, &result.Solve, &result.GasPasses);
    if (!result.InputOk) {
        failed(kRunNotMadeText);
        return result;
    }
    QStringList scratch;
    NodePressureTable(env.PressureLines ? *env.PressureLines : scratch, t.TablDavl, SurfaceNodeText,
                      false);
    t.RebuildConsumers();
    if (env.ShowResults)
        env.ShowResults();
    if (env.SetStatus) {
        // The solver stopped on an error: the flows it reached are shown,
        // under a header that says they are not the whole answer.
        if (!SolveBalanced(result.Solve))
            env.SetStatus(ErrorTextColor(), kRunMadeInPartText + reason.Text());
        else
            env.SetStatus(QColor(Qt::black), DistributionTitle(rmNormal));
    }
    return result;
}

bool RunRegulatedDistribution(TRunEnvironment& env, uint8_t mode) {
    TNetworkTables& t = RunTables(env);
    if (env.ClearLog)
        env.ClearLog();
    if (!schemeReadyForRun(env))
        return false;
    TFirstLogReason reason;
    TRunEnvironment watched = env;
    reason.Watch(watched);
    const QStringList before = ResultList;
    // Not made, the distribution leaves the arrays as it found them: the
    // grids keep the figures of before, and so do the pressure reports,
    // which read the arrays (a normal distribution solved again here would
    // give them figures no grid shows, beside an optimal one or of other
    // data).
    TSolverArraysKept arrays;
    if (!OptimalDistribution(t, RunDrawing(env), ResultList, CalcSettings.Precision, mode,
                             watched.Log, env.Progress)) {
        // Not made: the grids, the reports and the scheme keep the results
        // of before, under a header that says why.
        ResultList = before;
        if (env.SetStatus)
            env.SetStatus(ErrorTextColor(), kRunNotMadeText + DistributionTitle(mode) +
                                                QStringLiteral(": ") + reason.Text());
        return false;
    }
    arrays.Release();
    ++DistributionRuns;
    beginNormalRun();
    clearSpreadTimes(t.TablData);
    NoteResultMade(krFlows);
    // The report names the distribution it is of: the ideal one is no
    // optimal one.
    if (mode == imIdeal && !ResultList.isEmpty() && ResultList.first() == kOptimalReportHeading)
        ResultList.first() = QStringLiteral("ИДЕАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ");
    ConsumerReport(ResultList, CalcSettings.UnitsFactor);
    // The distribution recomputed the pressures in the arrays; the node grid
    // and the page show them, not those of the run before.
    QStringList scratch;
    NodePressureTable(env.PressureLines ? *env.PressureLines : scratch, t.TablDavl, SurfaceNodeText,
                      false);
    t.RebuildConsumers();
    if (env.ShowResults)
        env.ShowResults();
    return true;
}

QString DistributionTitle(int mode) {
    switch (mode) {
    case rmOptimal:
        return QStringLiteral("Опт.распределение");
    case rmIdeal:
        return QStringLiteral("Идеальн.распределение");
    default:
        return QStringLiteral("Нормальное воздухораспределение");
    }
}

int ZorvanApp_RunAirDistribution(TRunEnvironment& env) {
    // Every run starts on an empty log: a message of an earlier command
    // must not stand under this run's result as if it were its own.
    if (env.ClearLog)
        env.ClearLog();
    CalcNormalDistribution(env);
    return 0;
}

void RestoreNormalArrays(TRunEnvironment& env) {
    int32_t arcs = 0;
    if (!BuildSolverInput(RunTables(env), RunDrawing(env), imNatural, {}, arcs))
        return;
    double last = 0;
    SolveAirDistribution(0, 0, 2, false, true, last);
    CalcNodePressures();
}

bool CalcNaturalDistributionSilently(TRunEnvironment& env, TAStringGrid& nodeGrid,
                                     TSolveStatus* status) {
    QStringList first, second;
    const bool ok = CalcNaturalDistribution(env, first, status);
    NodePressureTable(second, nodeGrid, SurfaceNodeText, false);
    RunTables(env).RebuildConsumers();
    return ok;
}
