#pragma once
// The report commands of the scheme window and its menu "Отчеты": text
// reports into new report windows, Word documents and Excel workbooks.

#include "TextReports.h"
#include "WordReports.h"

#include <functional>

class QMenu;
class QMenuBar;
class TGCollFigure;
class TReportRE;

// What the commands take from the scheme and data windows.
struct TReportsMenuHooks {
    std::function<TReportSource()> Source;
    std::function<TGCollFigure*()> Document;
    std::function<TAnalysisResults()> Analysis;
};

// A new report window with the lines inserted, shown non-modally. A text
// that would pass the size limit is not inserted: the window opens empty and
// the limit message is shown.
TReportRE* OpenTextReport(const QString& text);

// The page "Давление"; before any run since the document opened, the
// pressures its node table keeps; with none, "не рассчитано" and no window.
TReportRE* ShowPressureReport(const TReportSource& source);
TReportRE* ShowGeneralTableReport(const TReportSource& source, const TColSettings& columns);
TReportRE* ShowStatisticsReport(const TReportSource& source, bool emergency);
// The analyses of the page "Устойчивость" made on the data as they stand,
// with a closing line when the page keeps earlier ones; none, with
// "Устойчивость не расчитана", when no analysis is current.
TReportRE* ShowStabilityReport(const TReportSource& source);
// The closing line of that report when earlier analyses were left out.
inline const QString kEarlierAnalysesLeftOut =
    QStringLiteral("Расчеты, сделанные до изменения данных схемы или до расчета "
                   "воздухораспределения, в отчет не включены: они остаются на странице "
                   "\"Устойчивость\".");
TReportRE* ShowFansReport(const TReportSource& source);
// The consumer report of the last run in a modal report window; before any
// run since the document opened, that of the flows the file keeps; with
// none, "не рассчитаны" and no window.
void ShowConsumerReport(const TReportSource& source);

// The Word reports of the menu and of the run layer; false when nothing
// was written. The pressures, as the page's, fall back on those the node
// table keeps and say when there are none.
bool WordPressureReport(const TReportSource& source);
bool WordFireStabilityReport(const TReportSource& source, const TAnalysisResults& results);
bool WordDeviceStabilityReport(const TReportSource& source, const TAnalysisResults& results);
// The air balance under a title naming the result whose flows the scheme
// shows (FlowsTitle of the source).
bool WordAirBalanceReport(const TReportSource& source, const TGCollFigure* document);
// The Excel exports of the run layer.
bool ExportPressuresToExcel(const TReportSource& source);
bool ExportStabilityToExcel(const TReportSource& source, const TAnalysisResults& results);
bool ExcelAirBalanceReport(const TReportSource& source, const TGCollFigure* document);

// The menu "Отчеты" (N14) appended to the bar; its items carry their
// component names as object names.
QMenu* AddReportsMenu(QMenuBar* bar, const TReportsMenuHooks& hooks);
