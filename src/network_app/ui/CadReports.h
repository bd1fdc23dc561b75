#pragma once
// The scheme window's side of the report commands: what the reports read of
// the data window, the menu "Отчеты" and the module's table-text entry.

#include "AWideString.h"
#include "TextReports.h"
#include "WordReports.h"

#include <cstdint>

class QMenuBar;

// The data window's texts and page, and the program's tables.
TReportSource CurrentReportSource();
// The texts of the last analyses that the stability reports read.
TAnalysisResults CurrentAnalysisResults();
// The menu "Отчеты" of the scheme window.
void InstallReportsMenu(QMenuBar* bar);

extern "C" {
// Slot 20 of the ZorvanApp table: the branch table as plain text; 0.
int32_t ZorvanApp_GetNetworkTableText(AWideStr* text);
}
