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

TReportRE* ShowPressureReport(const TReportSource& source);
TReportRE* ShowGeneralTableReport(const TReportSource& source, const TColSettings& columns);
TReportRE* ShowStatisticsReport(const TReportSource& source, bool emergency);
// The page "Устойчивость"; none, with "Устойчивость не расчитана", when it
// holds an earlier analysis than the last run.
TReportRE* ShowStabilityReport(const TReportSource& source);
TReportRE* ShowFansReport(const TReportSource& source);
// The consumer report of the last run in a modal report window.
void ShowConsumerReport();

// The Word reports of the menu and of the run layer; false when nothing
// was written.
bool WordPressureReport(const TReportSource& source);
bool WordFireStabilityReport(const TReportSource& source, const TAnalysisResults& results);
bool WordDeviceStabilityReport(const TReportSource& source, const TAnalysisResults& results);
bool WordAirBalanceReport(const TGCollFigure* document);
// The Excel exports of the run layer.
bool ExportPressuresToExcel(const TReportSource& source);
bool ExportStabilityToExcel(const TReportSource& source, const TAnalysisResults& results);
bool ExcelAirBalanceReport(const TReportSource& source, const TGCollFigure* document);

// The menu "Отчеты" (N14) appended to the bar; its items carry their
// component names as object names.
QMenu* AddReportsMenu(QMenuBar* bar, const TReportsMenuHooks& hooks);
