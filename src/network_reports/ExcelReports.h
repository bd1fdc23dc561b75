#pragma once
// The Excel export of the network tables: each report is one new workbook
// with one framed, titled and named sheet, written as .xlsx to a new
// numbered file of the run's folder and opened in the desktop's office
// program. The tables travel as tab-separated texts, as a paste would take
// them; the clipboard is not used.

#include "AXlsxWriter.h"
#include "VentColumns.h"

#include <QString>

class TAStringGrid;

inline const QString kNoPressures = QStringLiteral("Не проведен расчет");
inline const QString kNoConsumers = QStringLiteral("Нет потребителей");

// ---- exchange texts: cells each followed by a tab, rows ended by a line feed

// Every row of the grid over the printed columns; numbers with decimal
// commas and no blanks, the name column unchanged. count: printed columns.
QString GridToClipboard(const TAStringGrid& grid, const TColSettings& columns, int& count);
// Every row over the grid's 8 (fans) or 6 (consumers) columns, numbers with
// decimal commas and no blanks; the fan's type and the consumer's type and
// name unchanged. Every sheet writes the cells that hold a name, a code or a
// list (a type code, "37,40" of reversed branches, "12/-5" of deviations)
// as the texts the page shows, never as numbers.
QString FanGridToClipboard(const TAStringGrid& grid);
QString ConsumerGridToClipboard(const TAStringGrid& grid);
// True when some data row of the grid holds text.
bool GridHasData(const TAStringGrid& grid);

// ---- the sheets (1-based rows and columns as the office program counts)

TXlsxSheet GeneralTableSheet(const TAStringGrid& grid, const QString& scheme,
                             const QString& variant, const TColSettings& columns);
TXlsxSheet FansSheet(const TAStringGrid& grid, const QString& scheme, const QString& variant);
TXlsxSheet ConsumersSheet(const TAStringGrid& grid, const QString& scheme, const QString& variant);
TXlsxSheet NodePressuresSheet(int count, const QString& text, const QString& scheme,
                              const QString& variant);
// titleLines: 2 for a device failure, 3 for a fire; the frame starts at the
// first heading line.
TXlsxSheet BranchStabilitySheet(const QString& text, const QString& scheme, const QString& variant,
                                int count, int titleLines = 2);
// The text's first line is its title "Баланс воздуха в шахте", the second
// the heading, then count class lines.
TXlsxSheet AirBalanceSheet(const QString& text, const QString& scheme, const QString& variant,
                           int count);
TXlsxSheet FireStabilitySummarySheet(const QString& text, int count);
TXlsxSheet DeviceStabilitySummarySheet(const QString& text, int count, int columns);

// ---- the commands; false when no workbook was written (a message was shown)

bool SaveAndOpenWorkbook(const TXlsxSheet& sheet);
bool ExcelReportGeneralTable(const TAStringGrid& grid, const QString& scheme,
                             const QString& variant, const TColSettings& columns);
bool ExcelReportFans(const TAStringGrid& grid, const QString& scheme, const QString& variant);
bool ExcelReportConsumers(const TAStringGrid& grid, const QString& scheme, const QString& variant);
bool ExcelReportNodePressures(int count, const QString& text, const QString& scheme,
                              const QString& variant);
bool ExcelReportBranchStability(const QString& text, const QString& scheme, const QString& variant,
                                int count, int titleLines = 2);
bool ExcelReportAirBalance(const QString& text, const QString& scheme, const QString& variant,
                           int count);
bool ExcelReportFireStabilitySummary(const QString& text, int count);
bool ExcelReportDeviceStabilitySummary(const QString& text, int count, int columns);
