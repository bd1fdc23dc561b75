#pragma once
// Fire in a branch: the thermal and the critical depression of the fire, the
// emergency flows with the reversed branches, the spread of the fire gases
// along the air from the fire branch (travel times, minutes, of the branches
// downstream) and the summary of a fire in every candidate branch in turn.
// Headless: the dialog of a horizontal working, the wait window and the
// candidate question are hooks of the caller.

#include "NetworkArrays.h"
#include "NetworkTables.h"
#include "VentRun.h"
#include "VentTeplD.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// ---- state of the last fire analysis, read by the reports and the routes
extern double FireHeatDepression; // h_T of the last fire, mm of water column
extern double CriticalDepression; // h_C of the last fire; 0 when there is none
// The branch of the last fire in one working (-1 before the first one), its
// name and its emergency-plan position (-1 when it has none).
extern int32_t LastFireBranch;
extern QString LastFireBranchName;
extern int32_t FirePlaPosition;

// Flow at which the critical depression holds the fire branch, m3/s.
constexpr double kCriticalFlow = 0.01;
// Resistance of the fire branch while its flow is held.
constexpr double kCriticalResistance = 0.00001;
// Reversal lists of the summary are cut once they are this long.
constexpr int kReversalListLimit = 60;

struct TFireHooks {
    // The thermal-depression dialog for a horizontal fire branch; unset: the
    // analysis fails for such a branch.
    TThermalDialogProc ThermalDialog;
    // Messages of the thermal-depression checks; unset: ShowMessageText.
    TMessageProc Message;
    // The wait window of the summary: opened with a step count, stepped,
    // closed. Unset: nothing is shown.
    std::function<void(int steps)> WaitOpen;
    std::function<void()> WaitStep;
    std::function<void()> WaitClose;
    // The summary's count: called with 0 and the number of candidates before
    // the first, then after each candidate while the arrays still hold its
    // solve. Unset: not counted.
    std::function<void(int done, int total)> WaitCount;
};

// Builds the solver input in fire mode: the "ПЖ" branch is split at a new
// node, and the part beyond it, the last branch of the arrays, is the one
// the fire drives. False when the input failed (its reasons in the log).
bool RebuildFireInput(TRunEnvironment& env);
// Gives the fire branch back the end node that the split moved to the extra
// branch, and takes the extra branch and node out of the arrays (the branch
// and node counts as before the fire), so that later passes over the arrays
// see the drawn network. Any number of fires leaves the arrays as they were.
void UndoFireSplit(int firePosition);

// The fire in branch fireBranch (a branch number), after a natural
// distribution: h_T of the working (FireHeatDepression), h_C when the fire
// opposes the normal air, the emergency solve, and the report on richUst
// with its tab-separated texts (Excel into excelText, Word into
// StabilityReportText). Marks the reversed branches. The branch table's
// input is left as it was: column 3 of the fire row keeps its type and
// column 18 (a shaft's natural draught) its value whatever happens. False,
// with nothing added to richUst, when the branch has no row or place in the
// arrays, the depression was not given (the dialog left) or refused, or the
// fire input failed.
bool FireStabilityAnalysis(TRunEnvironment& env, int32_t fireBranch, QStringList& reportList,
                           QStringList& richUst, int unitsFactor, const TFireHooks& hooks,
                           double& lastStep, int& lineCount, QString& excelText);

// The emergency run of a fire in branch fireBranch: the natural distribution
// with its pages, the fire analysis, the emergency flows into the grids and
// the node pressures of the emergency. FireStabilityText gets the Excel text
// and StabilityLineCount its line count. The analysis' result.
bool CalcFireEmergency(TRunEnvironment& env, int32_t fireBranch, QStringList& richUst,
                       const TFireHooks& hooks);

// The fire gases from the fire branch (its array position, or -1 for the one
// branch of type "ПЖ"), over the emergency flows, lengths, sections and
// velocities of the branch grid (columns 12, 5, 6, 13). Column 19 gets the
// time at which the gases reach each branch; rows they do not reach are
// emptied. The gases leave the mine at a surface node: a branch that takes
// its air from one is not reached. marks[i] is i for every branch reached,
// else 0. False, with its
// message in the log, when there is no fire branch or more than one.
bool SetupFireBranch(TAStringGrid& branches, int fireIndex, const TLogMessageProc& log,
                     std::array<int32_t, kMaxBranches + 1>& marks);

// The row of the one branch of type "ПЖ"; -1 after the log's message when
// there is none or more than one.
int FindFireRow(const TAStringGrid& branches, const TLogMessageProc& log);

// The smallest spread time, given to the fire branch's downstream end when
// the air in it stands.
constexpr double kMinSpreadTime = 0.0001;

// One candidate of the summary.
struct TFireSummaryRow {
    int32_t Number = 0;
    QString Name;
    double Flow = 0;        // the fire branch's flow in the fire, m3/s
    double Length = 0;      // m
    double Section = 0;     // m2
    double Inclination = 0; // degrees, with its sign
    double Depression = 0;  // h_T
    QString Reversals;      // the column text
};
// The reversal column: the numbers joined by "," while shorter than the
// limit, ",..." after a list cut, " Устойчиво" for none.
QString ReversalColumnText(const QVector<int32_t>& reversed);
QString FireSummaryLine(const TFireSummaryRow& r);
// The summary's tab-separated line; the flow in the unit of the calculation
// (units factor 1: m3/s, 60: m3/min).
QString FireSummaryText(const TFireSummaryRow& r, int unitsFactor);

// A fire in every candidate in turn: inclined branches (|inclination| at
// least MinUgol) when byInclination, else the branches of type "УП". One
// fire input serves every candidate: each splits its own branch, is solved
// and gives the input back. Replaces richUst with the table; summaryText
// gets its tab-separated text and workingText is emptied. A candidate whose
// solve fails gets a line that says so, and the log names it. Column 3 keeps
// its types, the node and branch counts stay, and the wait window closes on
// every path. False when an input failed: the lines so far stay, closed by a
// line that says the table is not complete; false too, with richUst as it
// was, when no branch is a candidate whose fire has a thermal depression
// (said with NoFireCandidateText in a message and the log).
bool FireStabilitySummary(TRunEnvironment& env, bool byInclination, QStringList& richUst,
                          const TFireHooks& hooks, int& lineCount, QString& workingText,
                          QString& summaryText);

// What the summary's search for candidates found, for the word on why it
// found none: branches chosen (by angle or by type) that lack a length, a
// section or a normal flow; candidates whose fire has no thermal depression;
// whether any candidate burns; whether any branch has an inclination, the
// steepest one and whether any node has a height.
struct TFireCandidateSearch {
    bool ByInclination = true;
    QList<int32_t> Unfit;
    QList<int32_t> NoDepression;
    bool Burning = false;
    bool AnyInclination = false;
    double Steepest = 0;
    bool AnyHeight = false;
};
// Why no branch is a candidate of the summary, naming what is missing.
QString NoFireCandidateText(const TFireCandidateSearch& search);

// The question of the summary's candidates.
QString FireSummaryQuestion();
