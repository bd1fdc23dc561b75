#pragma once
// The analysis commands of the menu "Задачи" that run an analysis of the
// air-distribution layer over the program's tables and show its results in
// the data window and on the scheme.

#include <QIcon>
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
// The normal distribution the grids hold, on the scheme without analysis
// marks, under the header "Нормальное воздухораспределение"; the view
// "Нормальное распределение" checked.
void ShowNormalDistribution();
// "Опрокинутые ветви": the branches the last analysis reversed, marked.
void ShowReversedBranches();

// "Пожар в выработке": the fire in the selected branch.
void RunFireInSelectedBranch();
// The tool button btnFire: the fire in the last fire branch again, when
// there has been one.
void RepeatFireCalculation();
// The fire in branch number: the emergency flows, the reversed branches, the
// spread of the fire gases and the fire picture at the branch; refused in a
// box that says why when the branch has no row or the scheme disagrees with
// the data.
void RunFireInBranch(int32_t number);
// "Сводный расчет устойчивости при пожарах": the silent device analysis of
// the selected branch, then a fire in every candidate in turn.
void RunFireStabilitySummary();
// "Расчет времени распр. газов": the fire in the one "ПЖ" branch and the
// spread of its gases; false with the log's message when there is none or
// more than one.
bool RunGasSpreadTime();
// "Распространение пожара": the branches the fire gases reach, in red.
void ShowFireSpread();
// A flame, the picture of btnFire.
QIcon FireButtonIcon();
// The hint of btnFire for the last fire branch ("" before the first fire).
QString FireButtonHint();

// The branch the commands work on: the one the scheme window selected, else
// the selected branch figure; 0 when none.
int32_t SelectedBranchForTask();
// Why a command cannot take branch number as the branch it asks for: "Укажите
// ветвь" when none is picked, and, naming it, when the data hold no branch of
// that number (renumbered on the scheme or in the data window, or deleted).
// Empty when the branch has its row.
QString PickedBranchProblem(int32_t number);
// The box of a command refused because the scheme disagrees with the data
// (the check's lines in the log): what was not done, for branch number.
QString SchemeDisagreesText(const QString& what, int32_t number);
