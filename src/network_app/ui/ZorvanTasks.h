#pragma once
// The analysis commands of the menu "Задачи" that run an analysis of the
// air-distribution layer over the program's tables and show its results in
// the data window and on the scheme.

#include <QString>

#include <functional>

// "Расчет естественной тяги": the check, then (only after success) the report
// file chosen by the user, the results on the scheme and a redraw; 0.
int RunNaturalDraftCalculation();
// The report's file name; empty for Cancel. Unset: the save dialog. Tests
// replace it.
extern std::function<QString()> AskNaturalDraftFileName;

// "Расчет тепловой депрессии выработки": the selected branch's row, the
// normal distribution, the dialog, the refresh.
void RunThermalDepressionOfBranch();

// "Отказ вентиляционного устройства": the destroyed device in the selected
// branch, its report on the page "Устойчивость" and its picture on the scheme.
void RunDeviceFailure();
// "Сводный расчет устойчивости для вент.устр.": the selected branch's
// analysis without a question, then every "АУ" branch in turn.
void RunDeviceStabilitySummary();
// "Опрокинутые ветви": the branches the last analysis reversed, marked.
void ShowReversedBranches();

// The branch the commands work on: the one the scheme window selected, else
// the selected branch figure; 0 when none.
int32_t SelectedBranchForTask();
