#pragma once
// The mouse editing of the scheme: the editor state and the mouse-down,
// move and up handlers that draw branches, polylines, shapes, texts and
// signs, drag grips, move groups, pan and zoom; and the branch rows of
// TablData that follow the branch figures (writing, excluding, deleting).
//
// Nothing here knows a widget: the handlers take screen points of the
// picture, a button and the shift state, work on the scene's document and
// the network tables, and reach the window only through the hooks (all may
// be unset). The rubber band is state the window paints over its cached
// picture of the scheme, so one band follows the mouse and none is left
// behind.

#include "GScene.h"
#include "GTypes.h"

#include <QString>

#include <functional>

class TGBranch;
class TGCollFigure;
class TAStringGrid;

// Tool codes of the scheme window.
enum TSchemeTool : uint8_t {
    stSelect = 1,
    stBranchLine = 2,
    stBranchPolyline = 3,
    stArc = 4,
    stText = 5,
    stPicture = 6,
    stShaper = 7,
    stPan = 8,
    stPanMiddle = 9,
    stPolygon = 10,
    stZoomIn = 11,
    stZoomOut = 12,
    stZoomRect = 13,
    stRectangle = 15,
    stPrintRect = 16,
    stRoutePick = 17,
    stGroupChoose = 18,
    stGroupMove = 19,
    stReorder = 20,
    stGroupProps = 21,
    stGoafRect = 24,
    stLine = 25,
    stEllipse = 26,
};

enum class TSchemeButton { Left, Right, Middle };

// Most points of a branch polyline or a polygon drawn with the mouse.
constexpr int kMaxToolVertices = 10;
// Half side of the square around a node that a click snaps to (pixels).
constexpr int kNodeSnapTolerance = 3;

// What the window draws over the picture (screen pixels).
struct TRubberBand {
    enum Kind { None, Line, Rect, Chord, ArcBand } Kind = None;
    TGPoint A, B;    // line ends, rectangle corners; the chord's two points
    TGPoint Mid;     // ArcBand: the mouse point between A and B
    int Radius = 0;  // Chord: the circle about B
    friend bool operator==(const TRubberBand&, const TRubberBand&) = default;
};

// The picture or legend sign that tool 6 places.
struct TChosenPicture {
    bool IsPicture = false;
    QString Name;
    int Index = 0;
};

struct TSchemeEditorHooks {
    // The cursor of the picture and the pressed tool button.
    std::function<void(int tool)> ToolModeSet;
    // The picture's cursor alone (size-all after a group rectangle).
    std::function<void()> SizeAllCursor;
    std::function<void()> RedrawScheme;
    std::function<void()> RedrawAndRefresh;
    std::function<void()> RefreshSchemeAll;
    std::function<void()> RefreshPropertyGrid;
    std::function<void()> UpdateVisibleFigures;
    // Only the rubber band changed: the cached picture is painted again
    // with the new band over it.
    std::function<void()> OverlayChanged;
    // A message (the point limit) and a refusal with the stop icon.
    std::function<void(const QString&)> ShowMessage;
    std::function<void(const QString&)> ShowError;
    // A Yes/No question of the document (renumbering a numbered node); true
    // for Yes.
    std::function<bool(const QString&)> Confirm;
    // The text-entry dialog; false on Cancel.
    std::function<bool(TGFontRec& font, QString& text)> AskText;
    // The print dialog for a world rectangle.
    std::function<void(const TGRect&)> PrintRect;
    std::function<void(int x, int y)> ZoomInAt;
    std::function<void(int x, int y)> ZoomOutAt;
    std::function<void(const TGRect&)> ZoomToRect;
    // Tool 21 chose its group: the property panel comes forward.
    std::function<void()> GroupPropertiesChosen;
    // Tool 24: the goaf rectangle's two world corners.
    std::function<void(TGPoint, TGPoint)> GoafRectangle;
    // Tool 17: a branch clicked while a route is edited (its number).
    std::function<void(int32_t)> RouteBranchClicked;
    // The layer new figures go to.
    std::function<int()> CurrentLayer;
    // The data changed: the comparison with the scheme must run again.
    std::function<void()> DataChanged;
    // Rows deleted from a group: its data row and, for a fan, the fan page.
    std::function<void(int32_t)> ShowBranchRow;
    std::function<void()> ShowFanPage;
    // A node number confirmed for the data grid's cell (col, row).
    std::function<void(int col, int row, const QString&)> SetDataGridCell;
    // After a branch left the tables: results onto the scheme again and the
    // external data recompiled.
    std::function<void()> BranchTablesChanged;
    // Every figure shown whatever the scheme kind (the view's pan keeps it).
    std::function<bool()> ShowAll;
    // The coordinates status panel 0 shows for a world point (the spatial
    // view shows them turned).
    std::function<TGPoint(TGPoint)> ShownCoordinates;
};

class TSchemeEditor {
public:
    TSchemeEditorHooks Hooks;

    // Editor state (one set for the one scheme window).
    uint8_t ToolMode = stSelect;
    bool RubberActive = false;
    bool RectActive = false;
    int ArcStep = 0;
    int VertexCount = 0;
    int EditCode = 0;
    int GripIndex = 0;
    int GripVertex = 0;
    TGPoint GripCorners[3];
    TGPoint ToolStart, ToolEnd;
    TGPoint RubberAnchor, RubberTip;
    TGPoint ArcPoint1, ArcPoint2;
    TGPoint ArcMouse; // the previous mouse point of the arc's third step
    TGPoint GrabPoint;
    bool FreshPaint = false;
    TChosenPicture ChosenPicture;
    uint8_t RouteMode = 0;
    bool RoutePickActive = false;
    TRubberBand Band;
    // Above 0 while an editing action of the window runs: only then does a
    // branch reported by the document take its row (a document being read
    // or imported reports its branches too).
    int Editing = 0;

    void SetToolMode(int tool);
    void MouseDown(TSchemeButton button, const TShiftState& shift, int x, int y);
    // panel2 holds the current text of status panel 2 and receives the new
    // one; panel0 receives the coordinate text.
    void MouseMove(const TShiftState& shift, int x, int y, QString& panel0, QString& panel2);
    void MouseUp();
    // Esc and the start of every open.
    void ClearSelection();
    // A repaint of the whole picture leaves no band on it.
    void PictureRepainted() { FreshPaint = true; }

    // Snapping: the grid when on, then a visible node within the tolerance.
    TGPoint SnapPoint(int x, int y) const;
    TGPoint SnapToNodeOrGrid(int x, int y, int tolerance, bool grid) const;

    void ReorderByClick(int x, int y);
    void SelectNextFigure();
    void SelectPreviousFigure();

    // Deleting with the rows of the tables.
    void DeleteSelectedFigure();
    void DeleteFigureWithRows(TAStringGrid& branchGrid, TAStringGrid& fanGrid);
    void DeleteGroupFigures();
    void DeleteGroupMember(TAStringGrid& branchGrid, TAStringGrid& fanGrid);

private:
    TGCollFigure* doc() const;
    int layer() const;
    void call(const std::function<void()>& f) const {
        if (f)
            f();
    }
    void setBand(const TRubberBand& band);
    void eraseBand();
    void axisLock(int& x, int& y) const;
    void leftDown(const TShiftState& shift, int x, int y);
    void rightDown(int x, int y);
    void multiPointClick(int x, int y);
    // A branch from a node to itself is not drawn: the user is told why.
    void refuseSameNodeBranch();
    void rectangleClick(int x, int y);
    void dragGrip(int x, int y);
};

// The editor of the scheme window.
TSchemeEditor& SchemeEditor();

// 4-bit code of a point against a rectangle: 8 left, 4 right, 2 above
// (y < Top), 1 below (y > Bottom); 0 inside, edges included.
int PointOutcode(int x, int y, const TGRect& r);

// A build that writes the rows of the branches it adds itself (the goaf
// lattice, thousands of branches found through its own index) pauses the
// editor's row sync for its lifetime, so no row is written twice.
class TRowSyncPause {
public:
    TRowSyncPause();
    ~TRowSyncPause();
    TRowSyncPause(const TRowSyncPause&) = delete;
    TRowSyncPause& operator=(const TRowSyncPause&) = delete;

private:
    int m_editing;
};

// Counts an editing action for its lifetime.
class TEditingScope {
public:
    TEditingScope() { ++SchemeEditor().Editing; }
    ~TEditingScope() { --SchemeEditor().Editing; }
    TEditingScope(const TEditingScope&) = delete;
    TEditingScope& operator=(const TEditingScope&) = delete;
};

// ---- branch rows of TablData
// The data row whose column 0, trimmed, is the number; -1 when none.
int BranchRowOfNumber(const TAStringGrid& grid, int32_t number);
// The branch's figure is the document's selected figure.
void SyncBranchRow(TGBranch& branch);
// The document reported the branch number: during an editing action, the
// selected branch of that number takes its row (SyncBranchRow).
void SyncReportedBranch(int32_t number);
bool ConfirmBranchNode(int code, int32_t node);
void WriteBranchRow(const TGBranch& branch, TAStringGrid& grid);
// Number, ends and name into the row; a row below 0 is a free one (the
// first or second data row when its number is empty, else a new last row),
// cleared first. The row written.
int WriteBranchRowAt(const TGBranch& branch, TAStringGrid& grid, int row);
// Takes the branch into the run's table or out of it (its number negative);
// a change of its row marks the document as a change of the data.
void SetBranchInCalculation(TGBranch& branch, bool include);
void MarkBranchExcluded(TGBranch& branch);
void RenameNodeInBranchTable(const QString& oldText, const QString& newText);

// The node's TablDavl row, appended when it has none.
void EnsureNodeRow(int32_t nodeNumber);
// The tables and the window follow the document: a node that leaves the
// drawing takes its TablDavl row along, a branch renamed on the scheme
// renames its TablData row, a renumbering of a numbered node asks first
// (Confirm), and the property grid shows the document's changes. Set on every
// document the scheme window receives.
void ConnectDocumentToTables(TGCollFigure& doc);
