#pragma once
// The fixed-width text reports of the network module (general table, fans,
// statistics) and the plain table text of the module's programming
// interface. Everything here is text built from the network tables; the
// report window only shows it.

#include "VentColumns.h"
#include "VentPressure.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class TAStringGrid;
class TNetworkTables;

// A report's text plus the text already in its window must stay below this
// many characters.
constexpr int kReportSizeLimit = 3200000;
// The line of a report whose results were computed before the data last
// changed.
inline const QString kResultsOfEarlierData =
    QStringLiteral("Расчетные значения получены до изменения данных схемы");
// Shown when a report would pass the limit.
inline const QString kReportTooLarge = QStringLiteral("Отчет превышает 32К ");

// What the reports read of the data window: the tables, the header texts,
// the page texts and the active page.
struct TReportSource {
    const TNetworkTables* Tables = nullptr; // the program's tables when null
    QString SchemeName;                     // NameSh
    QString Variant;                        // NameVar
    QString EmergencyVariant;               // NameVarAv
    QString BranchCount;                    // Label4
    QString NodeCount;                      // Label6
    QString PressureText;                   // the page "Давление"
    // The analyses of the page "Устойчивость" made on the data as they
    // stand (and the one-branch ones after the last distribution run), and
    // how many earlier ones the page keeps beside them.
    QString StabilityText;
    int StabilityLeftOut = 0;
    // The result whose flows the scheme shows, as the header names it, with
    // the note when the data changed since; empty when it names none.
    QString FlowsTitle;
    // kResultsOfEarlierData when the grids' results (flows, pressures, fan
    // points) were computed before the data last changed; else empty.
    QString ResultsNote;
    int ActivePage = 0;                     // index of the data window's page
    // An analysis left the emergency state (mode 'A'); the next normal run
    // or the normal view ends it.
    bool Emergency = false;
};
// The source's tables, or the program's when it names none.
const TNetworkTables& ReportTables(const TReportSource& source);

// What a report says of a result that no run made since the document opened
// and that the file does not keep.
inline const QString kFlowsNotComputed =
    QStringLiteral("Расходы воздуха не рассчитаны: выполните расчет воздухораспределения");
inline const QString kPressuresNotComputed =
    QStringLiteral("Давление в узлах не рассчитано: выполните расчет воздухораспределения");

// The consumer table as the page "Потребители" shows it, built from the
// branch table as it stands, whether its flows came from a run or a file:
// the page fills its own grid only when it is shown.
std::unique_ptr<TAStringGrid> ReportConsumerTable(const TReportSource& source);
// The text report's consumer table of the flows the branch table holds (a
// file's, before any run since it opened), laid out as a run lays it out:
// the consumers whose required flow is above kConsumerListedFlow m3/s, the
// flows in the display unit; empty when no branch holds a computed flow.
QStringList KeptConsumerReportLines(const TAStringGrid& branches, int unitsFactor);
// The pressures the node table holds, in node number order; none when no
// run since the document opened nor the file gave any.
QVector<TNodePressureText> KeptNodePressures(const TAStringGrid& nodes);
// The page "Давление" of those pressures, laid out as the page lays out a
// run's; empty when the node table holds none.
QStringList KeptPressurePageLines(const TAStringGrid& nodes);

// Lines are joined with CR LF, as the reports count their size.
QString JoinReportLines(const QStringList& lines);
// True when a text of textChars characters fits beside existingChars.
bool ReportFits(qsizetype existingChars, qsizetype textChars);

// The printed columns for the flows the branch grid holds: while it holds
// an emergency's flows (in their own column, the normal one empty) the
// emergency column takes the place and width of a printed normal column that
// it does not have already, so that a table prints the flows it is about.
TColSettings ColumnsForFlowsOf(const TColSettings& columns, const TAStringGrid& grid);
// The general table of the branch grid over the printed columns 0..19; the
// emergency line first when emergencyVariant is given (not null).
QStringList TextReportGeneralTable(const TAStringGrid& grid, const TColSettings& columns,
                                   const QString* emergencyVariant = nullptr);
// The fan characteristics with the names of the fans' branches.
QStringList TextReportFans(const TAStringGrid& branchGrid, const TAStringGrid& fanGrid,
                           const QString* emergencyVariant = nullptr);
// Scheme name, variant (or "Аварийный режим " + the emergency variant), the
// branch and node counts.
QStringList StatisticsReportLines(const TReportSource& source, bool emergency);

// The general table and the fans by the active page: pages below 6 use the
// working grids, page 6 and the pages after it the emergency copies with the
// emergency line while the emergency state lasts and the working grids after
// it.
QStringList GeneralTableReportLines(const TReportSource& source, const TColSettings& columns);
QStringList FansReportLines(const TReportSource& source);

// The branch table as plain text for the module's table entry; lines joined
// with CR LF.
QString BuildPlainTableText(const QString& schemeName, const QString& variant,
                            const QString& branchCount, const QString& nodeCount,
                            const TAStringGrid& grid, const TColSettings& columns);
