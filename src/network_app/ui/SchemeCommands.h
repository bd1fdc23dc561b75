#pragma once
// Commands of the scheme window's menus that open small windows or repair
// the scheme: check and repair, the help file, the legend editor.

#include <QString>

// "Проверка и исправление схемы": negative node numbers made positive
// without duplicates, then a redraw.
void CheckAndRepairSchemeCommand();

// The program's help file (program folder + "Doc/Vezodozadiz.hlp").
QString ProgramHelpFile();
// "Справка по программе": the help file through the desktop when it exists,
// else a message naming it.
void ShowProgramHelp();

// "Редактор условных обозначений": the legend editor of the run, made once,
// with the legend text of the last scheme read.
void ShowLegendEditor();
// Closes the legend editor when it is open, asking first about typed text;
// false when the user keeps it open.
bool CloseLegendEditor();
