#pragma once
// The scheme window's commands that keep the data and the drawing in step,
// the device library and the calculator, the arrows of fresh and outgoing
// air, the branches with a set resistance, and the regulated distributions.

#include <QString>

class TRVForm;

// "Генерация расчетных данных".
void GenerateDataCommand();
// "Удаление тупиков".
void RemoveDeadEndsCommand();
// "Удалить ветви с отрицательными номерами", then the normal run.
void DeleteNegativeBranchesCommand();
// "Калькулятор": the desktop's calculator, or a message that none is found.
void RunCalculator();
// "База вент. устройств": the device library in edit mode.
void OpenVentDeviceLibrary();
// The device library in pick mode for the current row of the branch table.
bool PickVentDeviceForRow(QString& resistance, QString& coefficient);
// "Стрелки: свежая - исходящая".
void ColourArrowsCommand();
// "Ветви с заданным R".
void ShowSetResistanceBranches();
// "Опт.распределение" and "Идеальн.распределение".
void RunOptimalDistribution();
void RunIdealDistribution();

// The data window's calculator and device-picker hooks.
void InstallDataCommandHooks(TRVForm& form);
