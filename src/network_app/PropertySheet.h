#pragma once
// What the property grid of the scheme window shows and changes: the rows
// of each figure kind with their property codes, the names and values of
// the selected figure or node, the header text, the popup menu of a row and
// the effect of a typed value or a menu choice on the figure, its group and
// the network tables.
//
// Nothing here knows a widget; dialogs and the window are reached through
// the hooks of SchemeEditor().Hooks and the dialog hooks below.

#include "GTypes.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class TGCollFigure;
class TGCustomFigure;

// Row tables: row 1 is the first row under the header row 0.
int PropertyRowCount(int32_t typeId);
// 0 outside 1..count.
int PropertyCodeOfRow(int32_t typeId, int row);
// 0 when the kind has no such property.
int PropertyRowOfCode(int32_t typeId, int code);
QString PropertyRowName(int32_t typeId, int row);

extern const QStringList YesNoNames;

// The grid's content for the selection.
struct TPropertySheet {
    int32_t TypeId = 0; // the figure's type id, idNodes for a node
    QStringList Names;  // PropertyNames: row 0 "Свойство"
    QStringList Values; // PropertyValues: row 0 "Значение"
    QString Header;     // pnlNameStat
    bool Filled = false;
    bool Branch = false;     // a branch or an extraction panel
    bool FaceBranch = false; // a branch whose row has the type "ОЗ"
    int BranchRow = -1;      // the branch's TablData row
    // The branch caption: status panel 2 and the buttons it enables.
    QString CaptionPanel;
    bool AddExtEnabled = false;
    bool FromExtEnabled = false;
    // The selection values the analyses read.
    int32_t BranchNumber = 0;
    QString BranchName;
    int32_t PlaPosition = 0;
    int32_t NodeNumber = 0;

    int RowOf(int code) const { return PropertyRowOfCode(TypeId, code); }
    QString Value(int code) const;
    // Into the row of the code when 0 < row < the value count.
    void SetValue(int code, const QString& text);
};

// Fills the sheet for the document's selected figure or node; false (an
// empty sheet) when nothing is selected. schemeKind is the view whose
// visibility the "Видимость" row shows.
bool FillPropertySheet(TGCollFigure& doc, TPropertySheet& sheet, int schemeKind);

// The selected row's code, or 0 (a node counts when only a node is
// selected).
int SelectedPropertyCode(const TGCollFigure& doc, int row);
int SelectedPropertyRow(const TGCollFigure& doc, int code);

// The edit mask of a code in the system's mask notation ("" none; null
// string: the mask stays as it was).
QString PropertyEditMask(int code);
// Why a node number typed in the property grid (a node, or a branch's
// start or end) cannot be taken: empty, 0 or no whole number would number
// the node 0. Empty when it can.
QString NodeNumberTypedError(const QString& field, const QString& text);

// Applies the typed value of the row (Enter); the sheet's values keep the
// typed text. False when nothing was applied. refused (when given) is set
// when the value was refused with a message to the user.
bool ApplyPropertyEdit(TGCollFigure& doc, TPropertySheet& sheet, int row,
                       const QString& oldValue, bool* refused = nullptr);

// ---- the popup of a row
struct TPropertyMenuItem {
    QString Caption; // "-" for a separator
    bool Checked = false;
    int Tag = 0;
};
struct TPropertyMenu {
    int Tag = 0; // the code the menu acts on; 0 when the row has no menu
    QVector<TPropertyMenuItem> Items;
};
// The items of the row's code for the selected figure (or node).
// Remembers the node of a node menu for ApplyPropertyMenuCommand.
TPropertyMenu BuildPropertyMenu(TGCollFigure& doc, int code);
// A clicked item of the menu with that tag; group: the group-properties
// tool is on, and the group takes the change too.
void ApplyPropertyMenuCommand(TGCollFigure& doc, const TPropertyMenuItem& item, int code,
                              bool group);

// Dialogs of the menu commands (unset: the command does nothing).
struct TPropertyDialogs {
    // Each changes the figure and gives true when it changed.
    std::function<bool(TGCustomFigure&)> AskFigureAngle;    // a text's angle
    std::function<bool(class TGBranch&)> AskBranchTextAngle; // the name label's angle
    std::function<bool(class TGBranch&)> AskBranchAngle;     // the arrow's angle
    // A colour; false on Cancel.
    std::function<bool(AColor& color)> AskColor;
    // The pen-and-brush dialog on the figure's style; false on Cancel.
    std::function<bool(TGCustomFigure& figure)> EditStyle;
    // A node's real X, Y or Z changed: the spatial view places it again.
    std::function<void(int nodeIndex)> NodeCoordinatesChanged;
};
TPropertyDialogs& PropertyDialogs();

// ---- data grid
// The value of data-grid row (a TablData column) into the selected
// branch's row; with a group (and a row above 3) into every group branch's
// row as well. The window's data grid follows through SetDataGridCell.
void CommitDataGridCell(TGCollFigure& doc, int dataRow, const QString& value);

// ---- commands of the Сервис menu on the selection
// The branch's direction reversed with its row: start and end swapped in
// the figure and the row, the inclination (column 22) negated.
bool ReverseSelectedBranch(TGCollFigure& doc);
// The figure as a question about it names it: "Ветвь 13 \"Штрек\"",
// "Текст \"...\"", "Прямоугольник", ...
QString FigureDescription(const TGCustomFigure& figure);
// Cuts the selected straight branch. The figure that keeps the branch's
// number runs from the cut to the old end and keeps everything that belongs
// to the branch as a whole (type, fan, regulators, draught, required flow,
// gas, people); the new branch, from the old start to the cut, is an ordinary
// airway of the same working (IsAirwayColumn), and the two share the length
// and the resistances by their drawn lengths. A node the cut makes takes the
// mine coordinates of the ends in proportion to the cut, in the node table
// and on the figure. The new branch or null.
class TGBranchLine* CutSelectedBranch(TGCollFigure& doc, int layer);
// Whether a TablData column describes the airway (copied to both pieces of a
// cut branch) rather than the branch as a whole or a result.
bool IsAirwayColumn(int column);
// Keeps the zoom and centres the view on the top-right corner of the
// figure's box; false without that figure or with a scale of 0 or less
// (the view is left alone). The find commands, the position search, the
// data window's rows and the spatial view all centre this way.
bool CentreViewOnFigure(TGCollFigure& doc, int index, bool showAll);
// The branch selected (SelectBranchByNumber) and the view centred on it;
// false when no branch has the number.
bool CenterViewOnBranch(TGCollFigure& doc, int32_t number, bool showAll);
// The messages of the find commands for an answer: empty when found (and
// the view centred), else the text to show.
QString FindBranchByText(TGCollFigure& doc, const QString& answer, bool showAll);
QString FindNodeByText(TGCollFigure& doc, const QString& answer, bool showAll);
// The photograph's path of the selected figure (folder joined with "/"),
// empty when it has none.
QString FigurePhotoPath(const TGCollFigure& doc, const QString& photoFolder);
