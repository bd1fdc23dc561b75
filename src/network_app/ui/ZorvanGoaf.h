#pragma once
// The goaf commands of the scheme window (menu "Задачи" > "Выработанное
// пространство"): the lattice drawn from a rectangle of the scheme, its full
// calculation with the air distribution and its coal temperatures.

#include "GTypes.h"

#include <QString>

#include <functional>

// Tool of the scheme window that takes the goaf rectangle with two clicks.
constexpr int kGoafTool = 24;

// Reads the tables again and builds the goaf in the mode (0 draws it from
// the rectangle start..end in world coordinates, 1 computes it, 2 rebuilds
// its cells). methane gets the goaf's release in m3/min. A refused build
// shows the goaf page of the data window and gives false.
bool BuildGoaf(int mode, TGPoint start, TGPoint end, double& methane);

// "Выделение метана из ВП " + the release + "м3/мин." in panel 3.
QString GoafMethaneText(double methane);

// The second click of the goaf tool: the lattice drawn on the current layer
// from the rectangle (world coordinates), its release in panel 3, the
// results on the scheme and a redraw. 0.
int GoafRectangleDrawn(TGPoint start, TGPoint end);

// "Создать": asks to show the goaf's bounds, then selects the goaf tool with
// the cross cursor.
void GoafCreateCommand();
// How the scheme window takes a tool; unset, only the cursor changes.
extern std::function<void(int tool)> SelectSchemeTool;

// "Полный расчет" and "Расчет утечек и температуы": the build in mode 1 or 2,
// then (only after a build) the air distribution and the coal temperatures.
void RunGoafCalculation();
void RunGoafLeakageAndTemperature();

class QMenu;
// The submenu "Выработанное пространство" (Zad_VP) at the end of the menu.
void InstallGoafMenu(QMenu* tasks);
