#include "VentRun.h"

#include "GCollFigure.h"
#include "SchemeConsistency.h"
#include "VentFire.h"
#include "VentGas.h"
#include "VentOptimal.h"
#include "VentPressure.h"
#include "VentResults.h"
#include "VentStability.h"

bool SchemeChecked = false;
int DocumentKind = 0;
int AnalysisViewMode = 0;
QStringList ResultList;
QString DeviceStabilityText;
QString FireStabilityText;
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
    ReversedBranchMarks.fill(0);
    SpreadMarks.fill(0);
}

} // namespace

void ForgetRunResults() {
    ForgetSolverInput();
    beginNormalRun();
    ResultList.clear();
    SchemeChecked = false;
    AnalysisViewMode = 0;
    DeviceSummaryText.clear();
    StabilityReportText.clear();
    StabilityLineCount = 0;
    FireHeatDepression = 0;
    CriticalDepression = 0;
    LastFireBranch = -1;
    LastFireBranchName.clear();
    FirePlaPosition = -1;
}

bool CheckSchemeAgainstData(TRunEnvironment& env, int flag) {
    if (env.ClearLog)
        env.ClearLog();
    SurfaceNodeText.clear();
    if (!env.Document)
        return true;
    TNetworkTables& t = RunTables(env);
    return CompareSchemeWithData(*env.Document, t.TablData, t.TablDavl, flag != 0, SurfaceNodeText,
                                 env.Log);
}

bool CalcNaturalDistribution(TRunEnvironment& env, QStringList& lines, TSolveStatus* status) {
    TNetworkTables& t = RunTables(env);
    beginNormalRun();
    int32_t arcs = 0;
    const bool ok = BuildSolverInput(t, RunDrawing(env), imNatural, env.Log, arcs);
    if (ok) {
        double last = 0;
        const TSolveStatus s = SolveAirDistribution(0, 0, 2, false, true, last, env.Log);
        if (status)
            *status = s;
        WriteSolverResultsToGrids(t, CalcSettings.UnitsFactor, rmNormal, last, env.Log);
        CalcNodePressures();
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
    if (DocumentKind == 3)
        SchemeChecked = true;
    if (!SchemeChecked)
        SchemeChecked = CheckSchemeAgainstData(env, 0);
    return SchemeChecked;
}

} // namespace

TRunResult CalcNormalDistribution(TRunEnvironment& env) {
    TRunResult result;
    TNetworkTables& t = RunTables(env);
    if (!schemeReadyForRun(env))
        return result;
    result.Compared = true;

    result.InputOk = CalcNaturalDistribution(env, ResultList, &result.Solve);
    if (!result.InputOk) {
        // Nothing was solved: the grids keep their last results, and the
        // status must not claim a new distribution.
        if (env.SetStatus)
            env.SetStatus(QColor(Qt::red), QString());
        return result;
    }
    QStringList scratch;
    NodePressureTable(env.PressureLines ? *env.PressureLines : scratch, t.TablDavl, SurfaceNodeText,
                      false);
    result.GasPasses = CalcGasConcentrations(t.TablData, ArcCount);
    t.RebuildConsumers();
    if (env.ShowResults)
        env.ShowResults();
    if (env.SetStatus)
        env.SetStatus(QColor(Qt::black), QStringLiteral("Нормальное воздухораспределение"));
    return result;
}

bool RunRegulatedDistribution(TRunEnvironment& env, uint8_t mode) {
    TNetworkTables& t = RunTables(env);
    if (!schemeReadyForRun(env))
        return false;
    beginNormalRun();
    OptimalDistribution(t, RunDrawing(env), ResultList, CalcSettings.Precision, mode, env.Log,
                        env.Progress);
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

int ZorvanApp_RunAirDistribution(TRunEnvironment& env) {
    if (DocumentKind == 3 && env.ClearLog)
        env.ClearLog();
    CalcNormalDistribution(env);
    return 0;
}

void CalcNaturalDistributionSilently(TRunEnvironment& env, TAStringGrid& nodeGrid) {
    QStringList first, second;
    CalcNaturalDistribution(env, first);
    NodePressureTable(second, nodeGrid, SurfaceNodeText, false);
    RunTables(env).RebuildConsumers();
}
