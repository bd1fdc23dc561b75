#pragma once
// The left panel of the scheme window as it shows the selection: the
// property grid with its edits and popup menus, the data grid of the
// selected branch, and the Сервис commands on the selected branch or node.

#include <QString>

#include <functional>

class QMenu;
class QObject;
struct TPropertySheet;

// The input box of the find and scale commands (caption, prompt, in/out
// text; false on Cancel) and the photograph's open dialog (the chosen file,
// empty on Cancel); tests replace them.
struct TPropertyPrompts {
    std::function<bool(const QString&, const QString&, QString&)> Input;
    std::function<QString(const QString& folder)> OpenPhoto;
};
TPropertyPrompts& PropertyPrompts();

// Fills both grids, the header and the branch menus from the selection.
void RefreshFigureGrids();
// What the property grid shows now.
TPropertySheet& CurrentPropertySheet();
// Connects PropGrid and DataGrid of the window to the editing below.
void InstallPropertyGrids();
// The popup of a property row (column 2 clicked); the menu shown, null when
// the row has none or opened a dialog instead.
QMenu* ShowPropertyMenu(int row);
// The value typed into a row, applied as Enter does.
void CommitPropertyText(int row, const QString& text);
// Enter in the data grid: the value into the table (and the group).
void CommitDataGridText(int row, const QString& text);

// The grids never show a value they do not keep. A text typed into a cell
// of the property or data grid is taken, with the checks and messages of
// Enter, when its cell is left (another cell, another page, the scheme,
// another window), and by every command first: TakeGridEditInProgress takes
// the text being typed or just left; false when it was refused (the message
// shown, the cell back to what is kept and in view) and the command stops.
bool TakeGridEditInProgress();
// A text is being typed into a cell of the grids, or was left and is about
// to be taken.
bool GridEditInProgress();
// The object is the open cell editor of the grids or lies within it.
bool IsGridCellEditor(const QObject* object);

// The Сервис commands.
void ReverseBranchCommand();
void CutBranchCommand();
void ResetBranchNodesCommand();
void ResetBranchStyleCommand();
void ResetAllBranchStylesCommand();
void FindBranchCommand();
void FindNodeCommand();
void ScaleSchemeCommand();
// btnImage.
void ShowFigurePhoto();
// Adds the items of the Сервис menu that act on the selection.
void AddSelectionServiceItems(QMenu* tools);
