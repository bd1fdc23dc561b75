#pragma once
// The route commands of the scheme window: the menu Маршруты, the route tool
// bar ToolBarWay, the exclusion of a clicked branch (tool 17) and the branch
// picked on the scheme for a route window.

#include <cstdint>

class TDrawWin;
class QMenu;

// The menu items and the nine tool buttons, disabled; the links of the
// route windows and of the route search to this window.
void InstallRouteCommands(TDrawWin* win, QMenu* ways);

// group 0: view, edit, save; 1: the two branch choices; 2: build; 3: all
// nine; 4: trash, view, open, close. Groups 0 to 2 only in fire mode (3).
void EnableRouteTools(int group, int mode, bool on);
// Route lists emptied, route mode 0, the emergency-plan positions shown, the
// route hidden, redraw.
void ResetRouteView();
// Every route tool off, then ResetRouteView.
void CloseRouteView(int mode);
// "Маршруты вывода горнорабочих" / "Маршруты движения ВГСЧ" on a figure.
void OpenMinersRoutesForBranch(int figureIndex);
void OpenRescuerRoutesForBranch(int figureIndex);

// After an analysis: an open route window follows the analysis shown. A
// window of a fire that is no longer the one shown is closed (its close
// handling asks about unsaved routes) and opened again for the fire shown,
// or stays closed when no fire is shown; a window of stored routes opened
// outside fire mode is opened for a fire made since. A window the user keeps
// (Cancel) says that it belongs to an earlier calculation.
void RouteWindowsFollowAnalysis();
// The data changed: a route window opened for a fire says that its fire is
// of the data as they were, and a route drawn through a branch the scheme
// no longer has leaves the scheme with a word in the log.
void RouteWindowsFollowData();
// The stored routes' lengths and times (every position's, window open or
// not) worked out again on the data as they stand when the arrays hold them
// (after an opening's read, after a calculation), so that a save files the
// latest worked out.
void StoredRoutesFollowData();

// Before the document is closed or replaced: the open route window's
// question about routes not yet stored (Yes stores them with the scheme,
// which the scheme's own question then covers); false on Cancel.
bool QueryRoutesNotStored();

// Another document replaced the one the route windows were opened for:
// they close. Routes not stored go with the closed document, since the
// table they would be stored into is now the new document's.
void CloseRouteWindowsOfClosedDocument();

// Tool 17: the branch clicked on the scheme is excluded from the routes and
// the route of the active route window is built again. The mouse handling of
// the scheme calls it with the clicked branch's number.
void ExcludeRouteBranch(int32_t number);

// The tool mode a route window asked for: 17 while branches are excluded
// from the route. The scheme window takes it as its tool, so each branch
// clicked reaches ExcludeRouteBranch from the mouse handling.
extern int RouteToolMode;

// A branch pick for a route window is pending ("Выбрать ветвь на схеме").
extern bool RouteBranchPickPending;
// The branch selected on the scheme while a pick is pending goes into the
// active route window's current cell; true when it was taken.
bool DeliverPickedRouteBranch(int32_t number);
// After a click on the scheme while a pick is pending: the branch the click
// left selected (also one that was selected already, or whose label or
// bend was hit) goes into the route window; a click on a node or on empty
// ground keeps the pick pending.
void TakeClickedRouteBranch();
