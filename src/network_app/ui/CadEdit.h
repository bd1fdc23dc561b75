#pragma once
// The scheme window's side of the mouse editing: the editor's hooks onto the
// window, the tool buttons and cursors of the tools, and the commands of the
// editing buttons (delete, sign, add to the calculation, names from the
// table, previous and next figure).

class QCursor;

// Connects the editor of SchemeEditor.h to the scheme window.
void InstallSchemeEditorHooks();
// The editor's tool, its pressed button and its cursor.
void SetToolMode(int tool);
// The buttons' pressed states and the picture's cursor for a tool.
void ApplyToolModeToWindow(int tool);
// The cursors of our own for zoom in, zoom out and zoom to a rectangle
// (1, 2, 3).
QCursor SchemeZoomCursor(int which);

// btnDeleteClick: the group after "Удалить объекты?", else the selected
// figure after "Удалить объект?".
void DeleteButtonClick();
// btnPicClick: asks for a picture or legend sign to place.
void PicButtonClick();
// btnAddExt: the selected branch into the calculation.
void AddBranchToCalculationClick();
// btnFromExt: the selected branch takes the name of its data row.
void CopyNameFromTableClick();
// Esc: the selection cleared, the select tool, a redraw.
void EscapeCommand();
