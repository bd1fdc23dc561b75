#pragma once
// Stability of the ventilation when a ventilation device (door, stopping,
// regulator) is destroyed: the emergency distribution for one device with
// the deviations of the consumers from their required air and their
// stability categories, and the summary over every device branch ("АУ").
// The results are lines of the page "Устойчивость" and tab-separated texts
// that the Word and Excel exports take.

#include "VentRun.h"

#include <QString>
#include <QStringList>

#include <functional>

// Texts of the last stability analysis, read by the report commands.
extern QString DeviceSummaryText;   // the summary over all devices (Word and Excel)
extern QString StabilityReportText; // the one-device analysis, Word column names
extern int StabilityLineCount;      // lines of the tab-separated text
// The line count and the column count (5 + its consumer columns) of the
// last device summary made, kept with DeviceSummaryText: the analyses after
// it change StabilityLineCount but leave the summary's text.
extern int DeviceSummaryLineCount;
extern int DeviceSummaryColumns;

// A one-branch analysis as its report prints it, kept by the last analysis
// of its kind that was made (one not made leaves it): no later run (the
// candidates of a summary, a normal run, another analysis) nor an edit of
// the branch table or the settings changes the title or the table of the
// analysis reported.
struct TBranchAnalysisReport {
    int32_t Branch = 0; // 0: none made
    QString Name;       // column 15 as it stood
    QString WordText;   // the table, Word column names
    // A device failure: column 8 (the set device resistance) as it stood,
    // and the destroyed device's resistance the analysis solved with (the
    // setting, or what the window dialog gave).
    QString DeviceResistance;
    double DestroyedResistance = 0;
    // A fire: h_T and h_C (0 when none) of this fire.
    double HeatDepression = 0;
    double CriticalDepression = 0;
};
extern TBranchAnalysisReport DeviceAnalysisReport; // the last one-device analysis
extern TBranchAnalysisReport FireAnalysisReport;   // the last fire in one branch

// Answers of the question about the destroyed device's resistance.
enum class TDeviceAnswer { Yes, No, Cancel };

struct TStabilityHooks {
    // The Yes/No/Cancel question about the destroyed device's resistance.
    // Unset: No.
    std::function<TDeviceAnswer(const QString&)> AskDeviceResistance;
    // The resistance of the destroyed device edited for the device's row of
    // the branch grid; false when cancelled. Unset: the setting's value stays.
    std::function<bool(int row, double& resistance)> EditDeviceResistance;
    // The wait window: opened with a step count, stepped, closed. Unset:
    // nothing is shown.
    std::function<void(int steps)> WaitOpen;
    std::function<void()> WaitStep;
    std::function<void()> WaitClose;
    // The summary's count: called with 0 and the number of candidates before
    // the first, then after each candidate while the arrays still hold its
    // solve. Unset: not counted.
    std::function<void(int done, int total)> WaitCount;
    // A message the user must see. Unset: ShowMessageText.
    TMessageProc Message;
};

// Test and measurement switch: the summaries build the solver input anew for
// every candidate instead of changing one built input and giving it back.
extern bool SummaryInputRebuiltPerCandidate;
// Test and measurement switch: false makes every candidate's solve begin at
// the estimate's own first flows instead of the normal distribution's.
extern bool SummaryStartsAtNormalFlows;

// The cell text of a candidate whose solve failed, and the log line that
// names it.
QString CandidateFailureText(int code);
QString CandidateFailureLog(const QString& what, int32_t number, int code);
// The same for a solve that failed or left a branch out of kilter, naming
// the branch at fault.
QString CandidateFailureText(const TSolveStatus& status);
QString CandidateFailureLog(const QString& what, int32_t number, const TSolveStatus& status);
// The normal run that an analysis starts from, when its solve is no result:
// the analysis is refused with a log line that names the branch at fault.
// True when the analysis may go on.
bool NormalRunBalanced(const TSolveStatus& status, const QString& what, int32_t number,
                       const TLogMessageProc& log);
// The same for a summary: the log line, shown to the user, says that the
// summary was not made.
bool SummaryNormalRunBalanced(const TSolveStatus& status, const TLogMessageProc& log);
// The last line of a table whose summary stopped before its end, with the
// candidate it stopped at when it names one.
QString SummaryInterruptedLine(const QString& reason, const QString& candidate = QString());
// Closes a table some of whose candidates failed: the line goes onto the
// table and, shown to the user, into the log.
void ReportFailedCandidates(QStringList& richUst, const TLogMessageProc& log, int failed,
                            int total);

// The positive branch number of a row; 0 for a header, an empty or a
// non-numeric row.
int32_t GridRowNumber(const TAStringGrid& g, int row);

// The stability category of a listed consumer: from the type code after its
// first "=" (trimmed, upper case), "ОЗ" I from -20 %, II from -50 %, else
// III; "ВМП" I from -10 %, II from -30 %, else III; other types none.
QString StabilityCategory(const QString& typeCode, double deviation);

// One listed row of the one-device analysis.
struct TStabilityRow {
    int32_t Number = 0;
    QString Type;           // column 3
    double Required = 0;    // m3/s
    double NormalShown = 0; // column 11 as the grid holds it
    double Emergency = 0;   // m3/s
    QString Deviation;      // "%6.1f" of the deviation, " опр. " or " "
    QString Name;
    QString Category;
};
// The row as a line of the page, and its eight values tab-separated.
QString StabilityRowLine(const TStabilityRow& r, int unitsFactor);
QString StabilityRowText(const TStabilityRow& r, int unitsFactor);

// One device of the summary and its consumer columns (deviations, %, from
// the required and from the normal flow).
struct TSummaryRow {
    QString Number; // column 0 text
    QString Name;
    double Section = 0;
    double DeviceResistance = 0; // column 8
    double Normal = 0;           // m3/s
    double Emergency = 0;        // m3/s
    QVector<QPair<double, double>> Deviations;
    // Why the device's emergency could not be computed; then it stands in
    // place of the emergency flow and the deviations.
    QString Failure;
};
// The flows printed in the unit of the calculation (units factor 1: m3/s,
// 60: m3/min), the unit its column heads name.
QString SummaryRowLine(const TSummaryRow& r, int unitsFactor);
QString SummaryRowText(const TSummaryRow& r, int unitsFactor);
QString SummaryFlowUnit(int unitsFactor);

// The destroyed device in branch `branch` (a branch number). Appends its
// report to richUst, sets the reversed-branch marks, writes the emergency
// flows into the grids and the tab-separated texts into the out arguments
// (and the Word text into StabilityReportText). With silent no question is
// asked. False when nothing was analysed (the branch has no row or no place
// in the arrays, the question or the dialog cancelled, a failed input); then
// richUst is left as it was and the grids hold the normal distribution.
bool DeviceStabilityAnalysis(TRunEnvironment& env, int32_t branch, QStringList& reportList,
                             QStringList& richUst, int unitsFactor, bool silent,
                             const TStabilityHooks& hooks, int& lineCount, QString& excelText);

// Every "АУ" row of rows (a copy of the numbered branch rows) destroyed in
// turn, on one input built for all of them. Replaces richUst with the summary
// table; summaryText gets the tab-separated table. A device whose solve fails
// gets a line that says so, and the log names it. The wait window closes on
// every path. False when the normal distribution or the input failed: the
// lines so far stay, closed by a line that says the table is not complete;
// false too, with richUst as it was, when no row is typed "АУ" (said with
// NoDeviceText in a message and the log). A device without its resistance
// (DeviceWithoutResistance) has no row in the table: the page and the log
// name it below the table, and when no device has its resistance the
// summary is not made, said as such.
bool DeviceStabilitySummary(TRunEnvironment& env, const TAStringGrid& rows,
                            QStringList& reportList, QStringList& richUst,
                            const TStabilityHooks& hooks, int& lineCount, QString& summaryText);

// Why the summary is not made when no branch is typed "АУ".
QString NoDeviceText();

// Whether the row is a device ("АУ") whose own resistance, column 8 "Зад.R
// регул", is empty: destroyed, its branch would take the destroyed device's
// resistance on top of its airway's and grow stronger, which is no failure.
bool DeviceWithoutResistance(const TAStringGrid& branches, int row);
// The refusal of such a device's failure, naming the branch, the field and
// its page.
QString DeviceWithoutResistanceText(int32_t number);
// The summary's word on the devices it leaves out for it, by number.
QString DevicesWithoutResistanceText(const QStringList& numbers);

// The numbered rows of the grid: its header rows, then every row whose
// column 0 holds a positive integer, in order.
void CopyNumberedRows(const TAStringGrid& from, TAStringGrid& to);

// The question before a device's stability: the resistance of the damaged
// device, with the user's separator; the branch as BranchNameInText names it.
QString DeviceResistanceQuestion(const QString& branchName, double resistance);
