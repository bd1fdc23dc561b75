#pragma once
// The normal air-distribution run and the network module's run state. The
// run is headless: the scheme window hands in the tables, the scheme
// document (or the drawing's nodes) and its log, status and redraw hooks.

#include "NetworkArrays.h"
#include "NetworkTables.h"
#include "VentInput.h"
#include "VentSolver.h"

#include <QColor>
#include <QStringList>

#include <array>
#include <functional>

class TGCollFigure;

// ---- run state of the network module
extern bool SchemeChecked;   // the scheme was compared with the grids
extern int DocumentKind;     // 1 scheme, 2 Excel import, 3 data file without a drawing
extern int AnalysisViewMode; // 0 normal, 2 device failure, 3 fire
extern QStringList ResultList;
extern QString DeviceStabilityText;
extern QString FireStabilityText;
// The table of the last fire summary and its line count, while the summary
// is the last analysis (every run empties them): FireStabilityText also
// holds the text of a fire in one branch, which is no summary.
extern QString LastFireSummaryText;
extern int LastFireSummaryLineCount;

// ---- what the kept results were made on
// The results the module keeps beside the grids, each stamped with the data
// generation it was made on (DataGeneration of CadData) and the number of
// distributions the user had run. A change of the data makes every result
// made before it earlier. The one-branch analyses and the fire summary also
// end with the next distribution the user runs, which clears their texts;
// the device summary, the goaf's figure and the flows the grids hold (of
// the last distribution solved, the normal one of an analysis included)
// belong to the data alone.
enum TKeptResult {
    krFlows,
    krDeviceAnalysis,
    krFireAnalysis,
    krDeviceSummary,
    krFireSummary,
    krGoaf,
    krKeptResults
};
struct TResultStamp {
    bool Made = false;
    uint64_t Generation = 0;
    uint64_t Runs = 0;
};
enum class TResultState {
    None,    // not made, or ended by a distribution run since
    Current, // made on the data as they stand
    Earlier  // made, but the data changed since
};
// The distributions the user ran (normal, optimal, ideal).
extern uint64_t DistributionRuns;
// A stamp of the data as they stand now.
TResultStamp StampNow();
// The one rule: the state of a result made at stamp, of a kind that ends
// with a distribution run or not.
TResultState StampState(const TResultStamp& stamp, bool endsWithRun);
bool EndsWithRun(TKeptResult kind);
// The result was made now / its state.
void NoteResultMade(TKeptResult kind);
TResultState ResultState(TKeptResult kind);
TResultStamp ResultStamp(TKeptResult kind);

// The page "Устойчивость" is a journal: each analysis adds its tables (a
// summary starts the page anew), and the page keeps the earlier ones. The
// journal knows what each entry was made on. `before` and `after` are the
// page's lines around the analysis; one not made is never current.
void NoteStabilityPage(const QStringList& before, const QStringList& after, TKeptResult kind,
                       bool made);
// The lines of the entries that are current, in the page's order; the
// count of the entries left out (earlier ones, or not made) in `leftOut`.
QStringList CurrentStabilityLines(int* leftOut = nullptr);
// The page as it is shown: every entry in the page's order, each one the
// reports leave out under a line that says why (`Note`, empty for an entry
// that is current). `Revision` moves with every entry added or forgotten, so
// that the page is laid out again only when what it shows changes.
struct TStabilityPageBlock {
    QString Note;
    QStringList Lines;
    bool operator==(const TStabilityPageBlock&) const = default;
};
QVector<TStabilityPageBlock> StabilityPageBlocks();
uint64_t StabilityJournalRevision();
// The entries' own lines without the notes: what an analysis adds to.
QStringList StabilityJournalLines();
// The page's blocks as plain lines, each note above its entry.
QStringList StabilityPageLines(const QVector<TStabilityPageBlock>& blocks);
inline const QString kStabilityEntryEarlier =
    QStringLiteral("=== Расчет ниже получен до изменения данных схемы ===");
inline const QString kStabilityEntryBeforeRun =
    QStringLiteral("=== Расчет ниже сделан до последнего расчета воздухораспределения ===");
inline const QString kStabilityEntryNotMade = QStringLiteral("=== Расчет ниже не выполнен ===");
extern std::array<int32_t, kMaxBranches + 1> ReversedBranchMarks;
extern std::array<int32_t, kMaxBranches + 1> SpreadMarks;

// What the run needs of the scheme window. Every hook may be unset.
struct TRunEnvironment {
    TNetworkTables* Tables = nullptr; // the program's tables when null
    TGCollFigure* Document = nullptr; // the scheme document, if any
    // The drawing's nodes when there is no document (headless runs).
    QVector<TDrawingNodeInfo> DrawingNodes;
    TLogMessageProc Log;
    std::function<void()> ClearLog;
    std::function<void(const QColor&, const QString&)> SetStatus;
    QStringList* PressureLines = nullptr; // the page "Давление"
    // Selection of the current row's branch, results onto the scheme,
    // property grid, negative-flow marks and redraw: the window's part.
    std::function<void()> ShowResults;
    // The progress lines of a regulated distribution as they are written
    // (the window shows them while the run goes on).
    std::function<void(const QString&)> Progress;
};

struct TRunResult {
    bool Compared = false; // the scheme agreed with the grids
    bool InputOk = false;  // the solver input was built
    TSolveStatus Solve;
    int GasPasses = 0;
};

// The environment's tables (the program's when unset) and the drawing's
// nodes (from its document when it has one).
TNetworkTables& RunTables(TRunEnvironment& env);
QVector<TDrawingNodeInfo> RunDrawing(TRunEnvironment& env);

// The colour of the header above the scheme, and of the log's lines, that
// report an error.
inline QColor ErrorTextColor() {
    return QColor(200, 0, 0);
}
// The beginnings of the header of a run that was not made, or was made only
// in part; the first reason of the log follows.
inline const QString kRunNotMadeText = QStringLiteral("Расчет не выполнен: ");
inline const QString kRunMadeInPartText = QStringLiteral("Расчет выполнен не полностью: ");

// The first reason of a run's log: its first error, or its first warning
// when it has no error; the node or branch it names goes with it.
class TFirstLogReason {
public:
    void Note(const QString& text, int flags, int number);
    // The reason; "см. журнал" when the log got neither.
    QString Text() const;
    bool Empty() const { return m_error.isEmpty() && m_warning.isEmpty(); }
    // The environment's log, noted here before it goes on; the reason must
    // outlive the environment's use.
    void Watch(TRunEnvironment& env);

private:
    QString m_error, m_warning;
};

// The whole run of the menu command; returns what happened. A run that is
// not made (the scheme disagrees with the grids, the solver input is refused)
// says so in the header with the first reason of the log, in the error
// colour, and empties the results of the run before from the grids, the
// reports and the scheme.
TRunResult CalcNormalDistribution(TRunEnvironment& env);
// "Опт.распределение" (mode 1) and "Идеальн.распределение" (mode 2), on a
// cleared log: the regulated distribution into the grids and ResultList, then the consumer
// table; its node pressures into the node grid and the page "Давление", the
// consumer grid rebuilt and the results shown. False when the
// scheme disagrees with the grids, or when the distribution was not made
// (its input refused, a solve failed, its natural stage left a branch out of
// kilter, or its final flows do not balance): then the header says why, and
// the grids and ResultList keep what they held.
bool RunRegulatedDistribution(TRunEnvironment& env, uint8_t mode);
// The name of a distribution (result mode 0, 1 or 2) as the header above
// the scheme and the reports of its figures name it.
QString DistributionTitle(int mode);
// The first line of a regulated distribution's report list.
inline const QString kOptimalReportHeading = QStringLiteral("ОПТИМАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ");
// The command entry: clears the log and runs; 0.
int ZorvanApp_RunAirDistribution(TRunEnvironment& env);
// Input, solve, results (the gas concentrations of its flows among them)
// and node pressures; the report heading and the consumer table into lines
// in either case. False when the input failed.
bool CalcNaturalDistribution(TRunEnvironment& env, QStringList& lines,
                             TSolveStatus* status = nullptr, int* gasPasses = nullptr);
// After an analysis that was not made: the arrays hold the normal
// distribution again (its input, flows and node pressures), as the grids
// show it, without a line in the log (the normal run has said its own) and
// without a change to the grids.
void RestoreNormalArrays(TRunEnvironment& env);
// A natural distribution whose reports are dropped; nodeGrid gets the
// pressure columns. False when its input was refused (the log says why).
bool CalcNaturalDistributionSilently(TRunEnvironment& env, TAStringGrid& nodeGrid,
                                     TSolveStatus* status = nullptr);
// Forgets every result of the document that was open: the solver's arrays
// and counts, the reports' lines and texts, the analysis marks, the last fire
// and the emergency state. A new or another document starts from nothing.
void ForgetRunResults();
// The comparison of scheme and grids; true when they agree. Without a
// document there is nothing to compare and the answer is true.
bool CheckSchemeAgainstData(TRunEnvironment& env, int flag);
// The comparison before a calculation: made once for the data the check
// found in agreement with the drawing, and again as soon as the drawing or
// the branch table differs from what it compared (a data file imported, a
// table pasted or replaced, a branch drawn), as after an open. A data file
// opened alone has no drawing to compare. True when they agree.
bool EnsureSchemeChecked(TRunEnvironment& env);
