#pragma once
// The Word reports of the network module, written as .docx documents of our
// own: every report of one program run appends its title paragraphs and its
// table to the run's document, which is then written to a new numbered file
// and opened in the desktop's office program.

#include "ADocxWriter.h"
#include "AReportDocs.h"
#include "VentColumns.h"
#include "VentStability.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class TAStringGrid;
class TGCollFigure;

// What the stability reports read of the last analyses. Empty texts mean
// the analysis has not run.
struct TAnalysisResults {
    QString DeviceStabilityText; // one-branch device failure
    QString FireStabilityText;   // fire (one branch or summary)
    QString StabilityReportText; // the table of the last one-branch analysis
    QString DeviceSummaryText;   // the device-stability summary
    QString FireSummaryText;     // the fire summary, while it is the last analysis
    int FireSummaryLineCount = 0;
    int StabilityLineCount = 0;
    int StabilityTitleLines = 2;   // title lines of the one-branch text (3 for a fire)
    int SummaryColumns = 0;        // column count of the device summary
    int SummaryLineCount = 0;      // line count of the device summary
    // The run layer's last values (a summary's candidate sets the thermal
    // depression, a fire left the branch); the reports take Fire and Device.
    double HeatDepression = 0;     // the thermal depression last computed
    double CriticalDepression = 0; // of the last fire; 0 when none
    int FireBranch = 0;            // the branches the analyses were run for
    int DeviceBranch = 0;
    // The one-branch analyses as their reports print them: title figures
    // and table of each, as the analysis made them.
    TBranchAnalysisReport Fire;
    TBranchAnalysisReport Device;
    // Why each result is not reported: empty while it is of the data as they
    // stand; otherwise the message that says it was not computed, or that the
    // data changed since it was.
    QString DeviceWhyNot;
    QString FireWhyNot;
    QString DeviceSummaryWhyNot;
    QString FireSummaryWhyNot;
};

inline const QString kStabilityNotComputed = QStringLiteral("Устойчивость не расчитана");
inline const QString kStabilityEarlier =
    QStringLiteral("Устойчивость не расчитана для данных схемы, как они есть: данные изменены "
                   "после расчета");
inline const QString kNoPrintedColumns =
    QStringLiteral("Не выбран ни один столбец таблицы для печати. Отметьте столбцы в настройках.");

// ---- table texts

// The printed branch columns, ";" between cells; numbers with decimal
// commas and no blanks, the name unchanged; no line feed after the last row.
QString GridToWordText(const TAStringGrid& grid, const TColSettings& columns);
// Tab-separated consumer (6 columns) and fan (8 columns) tables.
QString ConsumersTabText(const TAStringGrid& grid);
QString FansTabText(const TAStringGrid& grid);
// The widths in points of the printed columns: 750 points shared by the
// width settings. Empty when no column is printed.
QVector<double> GeneralTableWidths(const TColSettings& columns);

// The air balance of the scheme's branches by the balance classes of their
// working types; for Excel the line "Баланс воздуха в шахте" comes first.
// Nothing (and *error set) when a type's class lies outside 0..8.
std::optional<QString> AirBalanceText(const TGCollFigure& doc, bool forExcel, QString* error);

// ---- how the network reports lay their tables out (TWordTableSpec, AReportDocs)

TWordTableSpec GeneralTableSpec(const TColSettings& columns);
TWordTableSpec ConsumersSpec();
TWordTableSpec FansSpec();
TWordTableSpec NodePressuresSpec();
TWordTableSpec BranchStabilitySpec();
TWordTableSpec DeviceSummarySpec();
TWordTableSpec FireSummarySpec();
TWordTableSpec AirBalanceSpec();

// ---- the run's document

// The document the network module's reports append to; its messages go to
// the scheme window. Made by the network module's start; null before.
TDocxReportSession* WordServer();
void CreateWordServer();
void FreeWordServer();

// ---- the reports; false when nothing was written (the message was shown)

bool WordReportGeneralTable(const QString& title, const TAStringGrid& grid,
                            const TColSettings& columns);
bool WordReportConsumers(const QString& title, const TAStringGrid& consumers);
bool WordReportFans(const QString& title, const TAStringGrid& fans);
bool WordReportNodePressures(const QString& title, const QString& text);
bool WordReportBranchStability(const QString& title, const QString& text);
bool WordReportDeviceStabilitySummary(const QString& title, const QString& text);
bool WordReportFireStabilitySummary(const QString& title, const QString& text);
bool WordReportAirBalance(const QString& title, const QString& text);

// The one-branch stability titles of an analysis made: its branch, name and
// figures as the analysis kept them (the fire's own depressions, the
// destroyed resistance the device failure solved with).
QString FireStabilityTitle(const TBranchAnalysisReport& fire);
QString DeviceStabilityTitle(const TBranchAnalysisReport& device);
// The same with the name and the set device resistance read from the
// branch's row, found by its number.
QString FireStabilityTitle(const TAStringGrid& grid, int branch, double heatDepression,
                           double criticalDepression);
QString DeviceStabilityTitle(const TAStringGrid& grid, int branch, double destroyedResistance);
