/*
 * Collects the state that the report commands print, from program globals and, when it is open,
 * the data window RVForm. CurrentReportSource supplies tables, titles and counts, while
 * CurrentAnalysisResults supplies the stability and fire texts with the reason a text cannot be
 * used. InstallReportsMenu hands both to the menu as functions, and the C entry builds its plain
 * table from the first.
 */
#include "CadReports.h"

#include "CadLog.h"
#include "GScene.h"
#include "NetworkReportsMenu.h"
#include "NetworkTables.h"
#include "GFigure.h"
#include "VentFire.h"
#include "VentRun.h"
#include "VentStability.h"
#include "fData.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

// Works in two layers: the program's values come first, then those of the data window replace
// them. The result holds a pointer to the tables, not a copy, so it must not outlive them.
TReportSource CurrentReportSource() {
    TReportSource s;
    s.Tables = &NetworkTables();
    s.SchemeName = SchemeName;
    s.Variant = SchemeVariant;
    s.Emergency = CalcSettings.Mode == 'A';
    bool earlier = false;
    s.FlowsTitle = ShownRunText(&earlier);
    if (earlier)
        s.FlowsTitle += kDataChangedSince;
    if (ResultState(krFlows) == TResultState::Earlier)
        s.ResultsNote = kResultsOfEarlierData;
    // Without the data window the counts, pressure and stability texts and active page keep the
    // defaults of TReportSource.
    if (!RVForm)
        return s;
    s.Tables = &RVForm->Tables();
    s.SchemeName = RVForm->NameSh->text();
    s.Variant = RVForm->NameVar->text();
    s.EmergencyVariant = RVForm->NameVarAv->text();
    s.BranchCount = RVForm->Label4->text();
    s.NodeCount = RVForm->Label6->text();
    s.PressureText = RVForm->PressureText();
    s.StabilityText = CurrentStabilityLines(&s.StabilityLeftOut).join(QLatin1Char('\n'));
    s.ActivePage = RVForm->ActivePage();
    return s;
}

TAnalysisResults CurrentAnalysisResults() {
    // The texts of the last analyses, the branch each was computed for and
    // the critical depression of the last fire.
    TAnalysisResults r;
    r.DeviceStabilityText = DeviceStabilityText;
    r.FireStabilityText = FireStabilityText;
    r.StabilityReportText = StabilityReportText;
    r.DeviceSummaryText = DeviceSummaryText;
    r.FireSummaryText = LastFireSummaryText;
    r.FireSummaryLineCount = LastFireSummaryLineCount;
    r.StabilityLineCount = StabilityLineCount;
    r.SummaryLineCount = DeviceSummaryLineCount;
    r.SummaryColumns = DeviceSummaryColumns;
    r.HeatDepression = FireHeatDepression;
    r.CriticalDepression = CriticalDepression;
    r.FireBranch = LastFireBranch > 0 ? LastFireBranch : 0;
    // The incident branch counts as the device's only in view mode 2; in mode 3, for instance,
    // DeviceBranch is 0 and the title has three lines.
    r.DeviceBranch = AnalysisViewMode == 2 ? IncidentBranchNumber : 0;
    r.Fire = FireAnalysisReport;
    r.Device = DeviceAnalysisReport;
    // The one-branch fire text has a third title line, the critical depression.
    r.StabilityTitleLines = AnalysisViewMode == 3 ? 3 : 2;
    // An empty string means the result is current and may be reported; otherwise the text says why
    // not.
    const auto whyNot = [](TKeptResult kind) {
        switch (ResultState(kind)) {
        case TResultState::Current:
            return QString();
        case TResultState::Earlier:
            return kStabilityEarlier;
        case TResultState::None:
            break;
        }
        return kStabilityNotComputed;
    };
    r.DeviceWhyNot = whyNot(krDeviceAnalysis);
    r.FireWhyNot = whyNot(krFireAnalysis);
    r.DeviceSummaryWhyNot = whyNot(krDeviceSummary);
    r.FireSummaryWhyNot = whyNot(krFireSummary);
    return r;
}

void InstallReportsMenu(QMenuBar* bar) {
    TReportsMenuHooks hooks;
    hooks.Source = CurrentReportSource;
    // Scene is read at each call, so the menu follows a scene replaced after installation.
    hooks.Document = [] { return Scene ? Scene->Document.get() : nullptr; };
    hooks.Analysis = CurrentAnalysisResults;
    AddReportsMenu(bar, hooks);
}

// Returns 0 on success and -1 for a null pointer or any exception, which must not cross the C
// boundary.
extern "C" int32_t ZorvanApp_GetNetworkTableText(AWideStr* text) {
    try {
        if (!text)
            return -1;
        // The incoming string is released here, so the caller must pass null or a string
        // AWideStr_Free accepts. It is nulled before the build so that a throw leaves no dangling
        // pointer.
        AWideStr_Free(*text);
        *text = nullptr;
        const TReportSource s = CurrentReportSource();
        // The variant names the normal run; on the emergency pages it is left out.
        const QString variant = s.ActivePage > 5 ? QString() : s.Variant;
        const QString out = BuildPlainTableText(s.SchemeName, variant, s.BranchCount, s.NodeCount,
                                                s.Tables->TablData, PrintedColumns);
        *text = QStringToAWide(out);
        return 0;
    } catch (...) {
        return -1;
    }
}
