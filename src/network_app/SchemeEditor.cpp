/*
 * Turns mouse events on the drawing into selection, drawing, dragging, panning and deletion, and
 * keeps the branch and node tables in step with the document. MouseDown starts or finishes a step
 * of the current tool, MouseMove updates the pending world points and the rubber band, and MouseUp
 * ends grip drags and the middle-button pan; the tool and its half-made figure live in the one
 * shared editor object between events. The window is reached through optional hooks, so most steps
 * also work when a hook is not set. The free functions at the end write a branch to its table row,
 * take it in or out of the calculation by the sign of its number, and connect a document's
 * notifications to the tables.
 */
#include "SchemeEditor.h"

#include "AGridUtils.h"
#include "CadData.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GShapes.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "SchemeDataCommands.h"

#include <QElapsedTimer>

#include <cmath>
#include <cstdlib>

namespace {

// Tools whose pending rubber a right click drops; the arc is among them, so its step count is
// reset there too.
const int kLineTools[] = {stBranchLine, stBranchPolyline, stArc, stPolygon, stLine, stEllipse};
const int kRectTools[] = {stZoomRect,    stRectangle,  stPrintRect,
                          stGroupChoose, stGroupProps, stGoafRect};

// The array size is deduced, so a tool added to a list is searched without a count to keep up to
// date.
template <size_t N> bool oneOf(int tool, const int (&tools)[N]) {
    for (int t : tools)
        if (t == tool)
            return true;
    return false;
}

// Tool points are kept in world units and bands in screen pixels; this is the step from one to the
// other.
TGPoint screenOf(const TGCollFigure& d, TGPoint world) {
    return d.WorldPointToScreen(world);
}

// From (0, 0) to (2000, -500) gives "dx=1000.000000мм,dy=-250.000000мм": the differences are
// signed.
QString distanceText(TGPoint from, TGPoint to) {
    // World units are half millimetres.
    return QStringLiteral("dx=%1мм,dy=%2мм")
        .arg((to.X - from.X) * 0.5, 0, 'f', 6)
        .arg((to.Y - from.Y) * 0.5, 0, 'f', 6);
}

// A figure drawn, moved, reshaped or deleted. Branches and the nodes they
// join are the network, which the analyses read (also where the nodes lie:
// the goaf's lattice is laid by them); every other figure is only drawn and
// kept, and leaves the results current.
void markFigureChange(bool network) {
    if (network)
        SchemeModified = true;
    else
        SchemeModified.SetForSaving();
}

// The group holds a node or a branch.
bool groupHoldsNetwork(const TGCollFigure& d) {
    // A group entry holds the figure's index first and its type id second; one shorter than that
    // cannot be judged and is skipped.
    for (const QVector<int32_t>& e : d.Group)
        if (e.size() >= 2 && (e[1] == idNodes || e[1] == idBranchLine || e[1] == idBranchPolyline))
            return true;
    return false;
}

} // namespace

// One editor for the whole program, made at the first call. The free functions below find the
// hooks and the Editing state through it.
TSchemeEditor& SchemeEditor() {
    static TSchemeEditor editor;
    return editor;
}

// While a pause lives, Editing is 0 and SyncReportedBranch writes nothing. The value found is kept
// and put back at the end, so pauses can be nested.
TRowSyncPause::TRowSyncPause() : m_editing(SchemeEditor().Editing) {
    SchemeEditor().Editing = 0;
}

TRowSyncPause::~TRowSyncPause() {
    SchemeEditor().Editing = m_editing;
}

// One bit for each side the point lies beyond; 0 means inside or on the edge. For the rectangle 0,
// 0, 10, 10 the point (12, -1) gives 4 + 2 = 6.
int PointOutcode(int x, int y, const TGRect& r) {
    int code = 0;
    if (x < r.Left)
        code |= 8;
    else if (x > r.Right)
        code |= 4;
    if (y < r.Top)
        code |= 2;
    else if (y > r.Bottom)
        code |= 1;
    return code;
}

// Null until a scene with a document exists. The private click handlers rely on MouseDown having
// checked this.
TGCollFigure* TSchemeEditor::doc() const {
    return Scene ? Scene->Document.get() : nullptr;
}

int TSchemeEditor::layer() const {
    return Hooks.CurrentLayer ? Hooks.CurrentLayer() : 0;
}

void TSchemeEditor::setBand(const TRubberBand& band) {
    Band = band;
    FreshPaint = false;
    call(Hooks.OverlayChanged);
}

// With no band shown nothing is reported, so callers may erase freely without causing a repaint.
void TSchemeEditor::eraseBand() {
    if (Band.Kind == TRubberBand::None)
        return;
    Band = TRubberBand{};
    call(Hooks.OverlayChanged);
}

void TSchemeEditor::SetToolMode(int tool) {
    // The band of the tool left behind means nothing to the next one, and
    // its pending points must not become a figure of the next tool's kind.
    eraseBand();
    // Setting the tool already in use keeps its pending points; only its band goes. dragGrip
    // depends on this kind of repeat, since it sets the shaper on each move.
    if (tool != ToolMode) {
        RubberActive = false;
        RectActive = false;
        ArcStep = 0;
        VertexCount = 0;
    }
    // Stored before the hook runs, so a window that reads ToolMode there sees the new tool. The
    // hook is called even if the tool did not change.
    ToolMode = uint8_t(tool);
    if (Hooks.ToolModeSet)
        Hooks.ToolModeSet(tool);
}

// Keeps the larger of the two distances from RubberAnchor and drops the other. With the anchor at
// (100, 100), the point (130, 110) becomes (130, 100); equal distances keep the vertical.
void TSchemeEditor::axisLock(int& x, int& y) const {
    if (std::abs(y - RubberAnchor.Y) < std::abs(x - RubberAnchor.X))
        y = RubberAnchor.Y;
    else
        x = RubberAnchor.X;
}

TGPoint TSchemeEditor::SnapPoint(int x, int y) const {
    const TGCollFigure* d = doc();
    return SnapToNodeOrGrid(x, y, kNodeSnapTolerance, d && d->ShowGrid);
}

// Screen point in, world point out. A visible node within the tolerance wins over the grid, and
// its exact coordinates are returned, so ends put on the same node compare equal. The first such
// node in list order is taken, not the nearest. Without a document the point comes back
// unconverted.
TGPoint TSchemeEditor::SnapToNodeOrGrid(int x, int y, int tolerance, bool grid) const {
    const TGCollFigure* d = doc();
    if (!d)
        return TGPoint{x, y};
    TGPoint p = d->ScreenToWorld(x, y);
    if (grid)
        SnapToGridSafe(p, p.X, p.Y, d->GridStep);
    // The square is in screen pixels, so the reach of a node looks the same at any zoom. Its edge
    // counts: with a tolerance of 5, a node 5 pixels away is taken.
    const TGRect square{x - tolerance, y - tolerance, x + tolerance, y + tolerance};
    for (const TGCustomNode& n : d->Nodes.Items) {
        if (!n.NodeVisible)
            continue;
        const TGPoint s = d->WorldToScreen(n.X, n.Y);
        if (PointOutcode(s.X, s.Y, square) == 0)
            return TGPoint{n.X, n.Y};
    }
    return p;
}

// ---- mouse down ---------------------------------------------------------------

void TSchemeEditor::MouseDown(TSchemeButton button, const TShiftState& shift, int x, int y) {
    const TEditingScope editing;
    TGCollFigure* d = doc();
    if (!d)
        return;
    FreshPaint = false;
    // The middle button pans whatever the tool was. Neither branch at the end handles this button,
    // and MouseUp then goes to selection, not back to the earlier tool.
    if (button == TSchemeButton::Middle) {
        ToolStart = ToolEnd = d->ScreenToWorld(x, y);
        SetToolMode(stPanMiddle);
    }
    // In selection Shift means adding to the group, so the point must stay where the user clicked;
    // with other tools it holds the line to one axis.
    if (ToolMode != stSelect && shift.Shift)
        axisLock(x, y);
    // Adds the branch under the mouse to the group with any tool; the click still goes on to the
    // tool itself below.
    if (button == TSchemeButton::Left && shift.Alt) {
        d->PickNodeAt(x, y);
        call(Hooks.RedrawAndRefresh);
        d->AddSelectedBranchToGroup();
    }
    if (button == TSchemeButton::Right)
        rightDown(x, y);
    else if (button == TSchemeButton::Left)
        leftDown(shift, x, y);
}

// Abandons the step in progress and ends in selection, whatever the tool. Segments of a polyline
// or polygon already clicked are in the document and stay, so for those tools the right click
// finishes the figure rather than discarding it.
void TSchemeEditor::rightDown(int x, int y) {
    TGCollFigure* d = doc();
    d->Group.clear();
    if (oneOf(ToolMode, kLineTools)) {
        eraseBand();
        RubberActive = false;
        ArcStep = 0;
    } else if (ToolMode == stShaper) {
        // A node dragged with the left button held goes back where it was.
        if (EditCode == 2) {
            // The same call as in dragGrip with GrabPoint, the place where the grip was taken, as
            // the target instead of the mouse. Only code 2, a node, is put back this way.
            if (d->DragEdit(EditCode, GripIndex, GripCorners, GrabPoint, ToolStart, GripVertex))
                SchemeModified = true;
        }
        EditCode = 0;
        call(Hooks.RedrawScheme);
    } else if (ToolMode == stPan) {
        call(Hooks.RedrawScheme);
    } else if (oneOf(ToolMode, kRectTools)) {
        SetToolMode(stSelect);
        RectActive = false;
        ToolStart = ToolEnd = d->ScreenToWorld(x, y);
        RubberAnchor = RubberTip = screenOf(*d, ToolStart);
        eraseBand();
    } else if (ToolMode == stGroupMove) {
        RubberActive = false;
    }
    SetToolMode(stSelect);
    call(Hooks.UpdateVisibleFigures);
}

// Two-click tools use RubberActive to tell the first click from the second. The second takes its
// end from ToolEnd, which MouseMove set, so the figure ends where the band was shown.
void TSchemeEditor::leftDown(const TShiftState& shift, int x, int y) {
    TGCollFigure* d = doc();
    switch (ToolMode) {
    case stSelect:
        if (shift.Shift) {
            d->PickNodeAt(x, y);
            d->AddSelectedBranchToGroup();
        } else {
            TGPoint anchor;
            // The hit test fills in the code, index, vertex and corners that dragGrip uses later.
            // A hit can still leave EditCode at 0, and then no drag is prepared.
            if (d->GripHitTest({x, y}, EditCode, GripIndex, anchor, GripVertex, GripCorners)) {
                if (EditCode != 0) {
                    // GrabPoint keeps the starting place for rightDown. RubberTip is set to the
                    // same place on the screen, so that a MouseMove reported there does not count
                    // as a drag.
                    GrabPoint = ToolEnd = ToolStart = anchor;
                    RubberAnchor = RubberTip = screenOf(*d, anchor);
                }
                // A grip only taken changes nothing: the drag that moves it
                // marks the scheme modified.
                d->Group.clear();
            } else {
                d->PickNodeAt(x, y);
                if (shift.Ctrl) {
                    // One Ctrl click can add both a node and a figure: the node goes in here, the
                    // figure below with the node set aside for the moment.
                    if (d->SelectedNode >= 0)
                        d->AddToGroup(d->Selected);
                    if (d->Selected >= 0) {
                        // AddToGroup takes the node while one is selected.
                        const int node = d->SelectedNode;
                        d->SelectedNode = -1;
                        d->AddToGroup(d->Selected);
                        d->SelectedNode = node;
                    }
                } else {
                    d->Group.clear();
                }
            }
        }
        call(Hooks.RedrawAndRefresh);
        break;
    case stShaper: {
        TGPoint anchor;
        // Unlike selection, a miss here changes neither the selection nor the group.
        if (d->GripHitTest({x, y}, EditCode, GripIndex, anchor, GripVertex, GripCorners)) {
            if (EditCode != 0) {
                GrabPoint = ToolEnd = ToolStart = anchor;
                RubberAnchor = RubberTip = screenOf(*d, anchor);
            }
            call(Hooks.RedrawScheme);
        }
        break;
    }
    case stPan:
    case stPanMiddle:
        ToolStart = ToolEnd = d->ScreenToWorld(x, y);
        break;
    case stBranchLine:
        if (!RubberActive) {
            ToolStart = ToolEnd = SnapPoint(x, y);
            RubberAnchor = RubberTip = screenOf(*d, ToolStart);
            RubberActive = true;
            break;
        }
        // Both ends at one point would make a branch from a node to itself,
        // which no calculation accepts: the user is told so, and the rubber
        // waits for another point.
        if (ToolStart == ToolEnd) {
            // ToolEnd equals ToolStart also when the mouse has not moved since the first click, so
            // a double click on one spot ends here as well.
            refuseSameNodeBranch();
            break;
        }
        // The number comes from the document with the new branch. If none was made, nothing is
        // marked as modified, but the rubber still ends.
        if (TGBranchLine* b = d->AddBranchLine(layer(), ToolStart, ToolEnd, d->DefaultColor)) {
            SelectBranchByNumber(b->Number);
            call(Hooks.RefreshSchemeAll);
            SchemeModified = true;
        }
        RubberActive = false;
        eraseBand();
        break;
    case stBranchPolyline:
    case stPolygon:
        multiPointClick(x, y);
        break;
    case stLine:
    case stEllipse:
        // The figure must be added before the lines below overwrite ToolStart and ToolEnd with
        // this click.
        if (RubberActive) {
            if (ToolMode == stLine)
                d->AddLine(layer(), ToolStart, ToolEnd, d->DefaultColor);
            else
                d->AddEllipse(layer(), ToolStart, ToolEnd);
            call(Hooks.RefreshSchemeAll);
            markFigureChange(false);
            RubberActive = false;
            eraseBand();
        } else {
            RubberActive = true;
        }
        ToolStart = ToolEnd = SnapPoint(x, y);
        RubberAnchor = RubberTip = screenOf(*d, ToolStart);
        break;
    case stArc:
        // An arc takes three clicks: step 0 stores the first end, step 1 the second end and shows
        // the chord, step 2 makes the arc through the document with the mouse position, unsnapped,
        // as the third point.
        if (ArcStep == 0) {
            RubberActive = true;
            ArcPoint1 = SnapPoint(x, y);
            RubberTip = screenOf(*d, ArcPoint1);
            ArcStep = 1;
        } else if (ArcStep == 1) {
            ArcPoint2 = SnapPoint(x, y);
            RubberTip = screenOf(*d, ArcPoint2);
            const TGPoint a = screenOf(*d, ArcPoint1);
            // The band's radius starts as the chord length in pixels: ends at (100, 100) and (130,
            // 140) give 50. Ends that coincide would give 0, so anything below 1 becomes 100.
            // MouseMove carries this radius on in Band.
            const int r =
                RoundEven(std::hypot(double(RubberTip.X - a.X), double(RubberTip.Y - a.Y)));
            ArcMouse = RubberTip;
            setBand({TRubberBand::Chord, a, RubberTip, RubberTip, r < 1 ? 100 : r});
            ArcStep = 2;
        } else {
            d->AddArc(layer(), ArcPoint1, ArcPoint2, d->ScreenToWorld(x, y));
            call(Hooks.RefreshSchemeAll);
            markFigureChange(false);
            ArcStep = 0;
            RubberActive = false;
            eraseBand();
        }
        break;
    case stText: {
        QString text;
        // Without the hook, or when the question is cancelled, no figure is added and the scheme
        // stays unmodified.
        if (Hooks.AskText && Hooks.AskText(d->TextFont, text)) {
            d->AddText(layer(), text, d->ScreenToWorld(x, y), d->TextFont);
            call(Hooks.RefreshSchemeAll);
            markFigureChange(false);
        }
        break;
    }
    case stPicture: {
        const TGPoint p = d->ScreenToWorld(x, y);
        // Both corners of the rectangle are the clicked point: the click gives a place, not a
        // size.
        d->AddPictureOrSign(layer(), ChosenPicture.Name, ChosenPicture.Index,
                            ChosenPicture.IsPicture, TGRect{p.X, p.Y, p.X, p.Y}, ImgFolder);
        call(Hooks.RefreshSchemeAll);
        markFigureChange(false);
        break;
    }
    case stZoomIn:
        if (Hooks.ZoomInAt)
            Hooks.ZoomInAt(x, y);
        break;
    case stZoomOut:
        if (Hooks.ZoomOutAt)
            Hooks.ZoomOutAt(x, y);
        break;
    case stZoomRect:
    case stRectangle:
    case stGroupChoose:
    case stGroupProps:
    case stGoafRect:
        rectangleClick(x, y);
        break;
    case stPrintRect:
        // The first click opens the rectangle, the second closes it. ToolEnd starts equal to
        // ToolStart, so two clicks without a move between them give an empty rectangle instead of
        // one with an old corner.
        RectActive = !RectActive;
        if (RectActive) {
            ToolStart = ToolEnd = d->ScreenToWorld(x, y);
            RubberAnchor = RubberTip = screenOf(*d, ToolStart);
        } else {
            eraseBand();
            RubberAnchor = RubberTip = TGPoint{};
            if (Hooks.PrintRect)
                Hooks.PrintRect(NormalRect(ToolStart, ToolEnd));
            call(Hooks.UpdateVisibleFigures);
            call(Hooks.RedrawAndRefresh);
        }
        break;
    case stRoutePick: {
        // Each branch clicked leaves the route being edited; the tool stays
        // until the route window chooses another one.
        RoutePickActive = false;
        // A click that hits a node is ignored even if a branch is selected with it; only a click
        // on the branch itself is reported.
        d->PickNodeAt(x, y);
        const TGBranch* b = d->BranchAt(d->Selected);
        if (b && d->SelectedNode < 0 && Hooks.RouteBranchClicked)
            Hooks.RouteBranchClicked(b->Number);
        break;
    }
    case stGroupMove:
        ToolStart = SnapPoint(x, y);
        break;
    case stReorder:
        ReorderByClick(x, y);
        break;
    default:
        break;
    }
}

// Each click commits the segment shown by the band and starts the next. Click 1 only sets the
// start, click 2 creates the figure from the first segment, and click 3 and later ones add a
// vertex to the selected figure, which therefore must stay selected while it is drawn.
void TSchemeEditor::multiPointClick(int x, int y) {
    TGCollFigure* d = doc();
    const bool polyline = ToolMode == stBranchPolyline;
    // No rubber means the last figure was finished or dropped, so this click is the first of a new
    // one.
    if (!RubberActive)
        VertexCount = 0;
    // Past the limit the count is not taken back, so further clicks are refused too until the
    // rubber is dropped. The figure keeps the vertices it has.
    ++VertexCount;
    if (VertexCount > kMaxToolVertices) {
        const QString text = polyline
                                 ? QStringLiteral("Превышено максимальное число ветвей полилинии")
                                 : QStringLiteral("Превышено максимальное число ветвей полигона");
        if (Hooks.ShowMessage)
            Hooks.ShowMessage(text);
        return;
    }
    // A polyline that would end where it starts joins a node to itself.
    if (polyline && VertexCount >= 2) {
        // At the second click no figure exists yet and the start is ToolStart; later ToolStart has
        // moved on, and the start is the first point of the figure itself.
        const TGCustomFigure* f = VertexCount == 2 ? nullptr : d->GetSelected();
        if (ToolEnd == (f ? f->FirstPoint : ToolStart)) {
            // The refused click is not counted, so the next one is handled as the same step.
            --VertexCount;
            refuseSameNodeBranch();
            return;
        }
    }
    if (VertexCount == 2) {
        if (polyline)
            d->AddBranchPolyline(layer(), ToolStart, ToolEnd, d->DefaultColor);
        else
            d->AddPolygon(layer(), ToolStart, ToolEnd);
        call(Hooks.RefreshSchemeAll);
        markFigureChange(polyline);
    } else if (VertexCount > 2) {
        // The type is checked before the cast because the selection decides which figure is
        // extended; with another kind selected no vertex is added.
        TGCustomFigure* f = d->GetSelected();
        if (polyline && f && f->TypeId == idBranchPolyline)
            static_cast<TGBranchPolyline*>(f)->AddVertex(ToolStart, ToolEnd, d->DefaultColor);
        else if (!polyline && f && f->TypeId == idPolygon)
            static_cast<TGPolygon*>(f)->AddVertex(ToolStart, ToolEnd);
        call(Hooks.RefreshSchemeAll);
        markFigureChange(polyline);
    }
    // Only now may the points move on: the calls above needed the old ToolStart and ToolEnd as the
    // finished segment.
    ToolStart = ToolEnd = SnapPoint(x, y);
    RubberAnchor = RubberTip = screenOf(*d, ToolStart);
    RubberActive = true;
}

void TSchemeEditor::refuseSameNodeBranch() {
    if (Hooks.ShowMessage)
        Hooks.ShowMessage(SameNodeBranchText());
}

// The first click keeps the corner twice, in pixels for the band and in world units for the
// result. The second clears the band and does what the tool is for.
void TSchemeEditor::rectangleClick(int x, int y) {
    TGCollFigure* d = doc();
    RectActive = !RectActive;
    if (RectActive) {
        RubberAnchor = RubberTip = TGPoint{x, y};
        ToolStart = d->ScreenToWorld(x, y);
        return;
    }
    eraseBand();
    RubberAnchor = RubberTip = TGPoint{};
    switch (ToolMode) {
    case stZoomRect:
        // Only the zoom takes its second corner from the click itself; the other tools here use
        // the ToolEnd that MouseMove left.
        ToolEnd = d->ScreenToWorld(x, y);
        if (Hooks.ZoomToRect)
            Hooks.ZoomToRect(NormalRect(ToolStart, ToolEnd));
        call(Hooks.RefreshSchemeAll);
        break;
    case stRectangle:
        d->AddRectangle(layer(), ToolStart, ToolEnd);
        call(Hooks.RefreshSchemeAll);
        markFigureChange(false);
        break;
    case stGroupChoose: {
        int last = 0;
        d->SelectInRect(ToolStart, ToolEnd, last);
        // Set directly, not through SetToolMode, so the ToolModeSet hook is not called; the cursor
        // is changed by its own hook. The next left drag moves the group.
        ToolMode = stGroupMove;
        call(Hooks.SizeAllCursor);
        call(Hooks.RefreshSchemeAll);
        break;
    }
    case stGroupProps: {
        int last = 0;
        d->SelectInRect(ToolStart, ToolEnd, last);
        // The document reports 0 also when the rectangle took no figure:
        // the selection comes from the group itself, none when it is empty.
        int chosen = -1;
        // The last entry that is not a node wins. It must be selected before the property grid is
        // refreshed, which happens next.
        for (const QVector<int32_t>& e : d->Group)
            if (e.size() >= 2 && e[1] != idNodes)
                chosen = e[0];
        d->Select(chosen);
        call(Hooks.RefreshPropertyGrid);
        call(Hooks.GroupPropertiesChosen);
        call(Hooks.SizeAllCursor);
        call(Hooks.RefreshSchemeAll);
        break;
    }
    case stGoafRect:
        // One goaf a rectangle: the tool ends with it, made or refused, so
        // that the next click selects as the user expects.
        SetToolMode(stSelect);
        // ToolStart and ToolEnd are still valid here: SetToolMode clears the pending state but not
        // these points.
        if (Hooks.GoafRectangle)
            Hooks.GoafRectangle(ToolStart, ToolEnd);
        call(Hooks.RefreshSchemeAll);
        break;
    default:
        break;
    }
}

// ---- mouse move ---------------------------------------------------------------

void TSchemeEditor::MouseMove(const TShiftState& shift, int x, int y, QString& panel0,
                              QString& panel2) {
    TGCollFigure* d = doc();
    if (!d)
        return;
    // Taken before the axis lock, so the status panel shows the real mouse position even while
    // Shift holds the line straight.
    TGPoint shown = d->ScreenToWorld(x, y);
    if (Hooks.ShownCoordinates)
        shown = Hooks.ShownCoordinates(shown);
    QElapsedTimer timer;
    timer.start();

    if (shift.Shift)
        axisLock(x, y);
    switch (ToolMode) {
    case stSelect:
    case stShaper:
        // A grip must have been taken by leftDown (EditCode is not 0) and the mouse must have left
        // the place where it was taken.
        if (shift.Left && EditCode != 0 && TGPoint{x, y} != RubberTip)
            dragGrip(x, y);
        break;
    case stBranchLine:
    case stBranchPolyline:
    case stPolygon:
    case stLine:
    case stEllipse:
        if (RubberActive) {
            // Worked out again from the world point on each move, since a zoom or scroll between
            // two clicks changes where it lies on the screen.
            RubberAnchor = screenOf(*d, ToolStart);
            ToolEnd = SnapPoint(x, y);
            RubberTip = screenOf(*d, ToolEnd);
            setBand({TRubberBand::Line, RubberAnchor, RubberTip, {}, 0});
            panel2 = distanceText(ToolStart, ToolEnd);
        }
        break;
    case stArc:
        if (RubberActive) {
            RubberAnchor = screenOf(*d, ArcPoint1);
            if (ArcStep < 2) {
                ToolEnd = SnapPoint(x, y);
                RubberTip = screenOf(*d, ToolEnd);
                setBand({TRubberBand::Line, RubberAnchor, RubberTip, {}, 0});
                panel2 = distanceText(ArcPoint1, ToolEnd);
            } else {
                // Both ends are fixed by now: RubberTip stays at the second one, and only the
                // mouse point changes the shape.
                ArcMouse = TGPoint{x, y};
                setBand({TRubberBand::ArcBand, RubberAnchor, RubberTip, ArcMouse, Band.Radius});
            }
        }
        break;
    case stPan:
    case stPanMiddle:
        panel2 = QStringLiteral("MovePaint");
        if (shift.Left || shift.Middle) {
            ToolEnd = d->ScreenToWorld(x, y);
            // The grabbed world point stays under the mouse.
            TGRect r = d->ViewRect;
            // If world X 1000 was grabbed and the mouse is now over 1200, dx is -200: a view of 0
            // to 5000 becomes -200 to 4800, and the mouse is over 1000 again. ToolStart therefore
            // needs no update between moves.
            const int32_t dx = ToolStart.X - ToolEnd.X, dy = ToolStart.Y - ToolEnd.Y;
            r.Left += dx, r.Right += dx, r.Top += dy, r.Bottom += dy;
            SetSchemeViewRect(r, Hooks.ShowAll ? Hooks.ShowAll() : true);
            call(Hooks.RedrawScheme);
        }
        break;
    case stZoomRect:
    case stRectangle:
    case stPrintRect:
    case stGroupChoose:
    case stGroupProps:
    case stGoafRect:
        if (RectActive) {
            RubberTip = TGPoint{x, y};
            setBand({TRubberBand::Rect, RubberAnchor, RubberTip, {}, 0});
            ToolEnd = d->ScreenToWorld(x, y);
        }
        break;
    case stGroupMove:
        if (shift.Left) {
            ToolEnd = d->ScreenToWorld(x, y);
            d->MoveGroup(ToolStart, ToolEnd);
            // An empty group or a drag that has not left its start marks nothing. Whether the
            // results become outdated depends on what the group holds.
            if (!d->Group.isEmpty() && (ToolEnd.X != ToolStart.X || ToolEnd.Y != ToolStart.Y))
                markFigureChange(groupHoldsNetwork(*d));
            call(Hooks.RedrawScheme);
        }
        break;
    default:
        break;
    }
    panel0 = QStringLiteral("x= %1, y= %2, T= %3").arg(shown.X).arg(shown.Y).arg(timer.elapsed());
}

void TSchemeEditor::dragGrip(int x, int y) {
    TGCollFigure* d = doc();
    // From here the tool is the shaper, which lets rightDown put a dragged node back; MouseUp
    // returns to selection. The switch does not touch EditCode or the grip data, so the drag goes
    // on.
    SetToolMode(stShaper);
    ToolEnd = d->ScreenToWorld(x, y);
    // A node moved moves the network's branches; the labels, boxes, texts,
    // signs, pictures, shapes and a polyline's bends are only drawn.
    if (d->DragEdit(EditCode, GripIndex, GripCorners, ToolEnd, ToolStart, GripVertex))
        markFigureChange(EditCode == 2);
    call(Hooks.RedrawScheme);
}

// Releasing the button ends only drags and the middle-button pan. Drawing tools work by clicks and
// must keep their state here.
void TSchemeEditor::MouseUp() {
    EditCode = 0;
    if (ToolMode == stSelect || ToolMode == stShaper || ToolMode == stPanMiddle) {
        SetToolMode(stSelect);
        call(Hooks.RedrawScheme);
    }
}

// Drops the selection and any half-made figure but keeps the tool. VertexCount needs no reset, as
// multiPointClick starts from 0 when the rubber is inactive. The band is cleared without the
// OverlayChanged hook.
void TSchemeEditor::ClearSelection() {
    EditCode = 0;
    RubberActive = false;
    RectActive = false;
    ArcStep = 0;
    Band = TRubberBand{};
    if (TGCollFigure* d = doc()) {
        d->Group.clear();
        d->Select(-1);
        d->SelectedNode = -1;
    }
    call(Hooks.RefreshPropertyGrid);
}

void TSchemeEditor::ReorderByClick(int x, int y) {
    TGCollFigure* d = doc();
    if (!d)
        return;
    const int s = d->Selected;
    const int node = d->SelectedNode;
    // A click on no figure puts the earlier selection back and keeps the tool, so the user can
    // click again.
    if (!d->PickNodeAt(x, y) || d->Selected < 0) {
        d->Select(s);
        d->SelectedNode = node;
        return;
    }
    if (d->MoveInOrder(d->Selected, s))
        call(Hooks.UpdateVisibleFigures);
    d->Select(-1);
    call(Hooks.RedrawAndRefresh);
    SetToolMode(stSelect);
}

void TSchemeEditor::SelectNextFigure() {
    if (TGCollFigure* d = doc())
        d->SelectNext();
    call(Hooks.RedrawAndRefresh);
}

void TSchemeEditor::SelectPreviousFigure() {
    if (TGCollFigure* d = doc())
        d->SelectPrevious();
    call(Hooks.RedrawAndRefresh);
}

// ---- deleting -----------------------------------------------------------------

void TSchemeEditor::DeleteSelectedFigure() {
    TGCollFigure* d = doc();
    if (!d || !d->GetSelected())
        return;
    // Asked before the deletion, because afterwards the figure is no longer there to ask.
    const bool branch = d->GetSelected()->IsBranch();
    TNetworkTables& t = NetworkTables();
    DeleteFigureWithRows(t.TablData, t.TablVen);
    if (branch)
        call(Hooks.BranchTablesChanged);
    call(Hooks.RedrawScheme);
}

void TSchemeEditor::DeleteFigureWithRows(TAStringGrid& branchGrid, TAStringGrid& fanGrid) {
    TGCollFigure* d = doc();
    if (!d)
        return;
    const bool branch = d->BranchAt(d->Selected) != nullptr;
    if (const TGBranch* b = d->BranchAt(d->Selected)) {
        // The rows go first, while the figure can still give its number; DataChanged is called
        // only if a row was really deleted.
        const int32_t n = b->Number;
        d->SelectByBranchNumber(n);
        if (DeleteBranchRows(branchGrid, fanGrid, n))
            call(Hooks.DataChanged);
    }
    d->DeleteSelected();
    markFigureChange(branch);
}

void TSchemeEditor::DeleteGroupFigures() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    // Each figure once, however often the group names it: a repeated entry
    // would otherwise delete the figure that moved into its place.
    QVector<int32_t> indexes;
    for (const QVector<int32_t>& e : d->Group)
        if (e.size() >= 2 && e[1] != idNodes && !indexes.contains(e[0]))
            indexes.append(e[0]);
    // The entries are indexes into the figure list, which the deletions below shift, so the group
    // must not keep them.
    d->Group.clear();
    TNetworkTables& t = NetworkTables();
    for (int i = 0; i < indexes.size(); ++i) {
        // Figures deleted before it and standing before it moved it up.
        int at = indexes[i];
        // For the indexes 7, 2, 9: figure 7 goes first, 2 is unaffected by that, and 9 has two
        // deleted figures before it, so it now stands at 7.
        for (int j = 0; j < i; ++j)
            if (indexes[j] < indexes[i])
                --at;
        if (!d->GetFigure(at))
            continue;
        d->Select(at);
        DeleteGroupMember(t.TablData, t.TablVen);
    }
    SetToolMode(stSelect);
    call(Hooks.RedrawScheme);
}

void TSchemeEditor::DeleteGroupMember(TAStringGrid& branchGrid, TAStringGrid& fanGrid) {
    TGCollFigure* d = doc();
    if (!d)
        return;
    // Decided before DeleteSelected, since the selected figure is what tells a branch from the
    // rest.
    markFigureChange(d->BranchAt(d->Selected) != nullptr);
    if (const TGBranch* b = d->BranchAt(d->Selected)) {
        // A branch taken out of the calculation goes with its rows as well,
        // its fan row among them.
        const int32_t n = b->Number;
        // The rows are looked up first so that the window can show them before they go. Branch -12
        // with no fan row -12 and no branch row 12 owns the fan row 12. Number 0 is left out
        // because an empty cell would match it as an integer.
        const int row = n != 0 ? BranchRowOfNumber(branchGrid, n) : -1;
        const int fanRow = n != 0 ? FindGridRowByInt(fanGrid, vcNumber,
                                                     FanRowNumberOfBranch(branchGrid, fanGrid, n))
                                  : -1;
        if (row >= 0 || fanRow >= 0) {
            if (row >= 0 && Hooks.ShowBranchRow)
                Hooks.ShowBranchRow(n);
            if (fanRow >= 0)
                call(Hooks.ShowFanPage);
            DeleteBranchRows(branchGrid, fanGrid, n);
            call(Hooks.DataChanged);
        }
    }
    d->DeleteSelected();
}

// ---- branch rows ----------------------------------------------------------------

int BranchRowOfNumber(const TAStringGrid& grid, int32_t number) {
    // Compares texts, not integers, so an empty cell does not match 0. The first match counts; -1
    // means there is none.
    const QString text = QString::number(number);
    for (int r = kHeaderRows; r < grid.RowCount(); ++r)
        if (grid.Cells(dcNumber, r).trimmed() == text)
            return r;
    return -1;
}

// Puts the branch into the calculation: the number becomes positive, then the ends are confirmed,
// then the row is written. The ends come before the row because the row copies them.
// ConfirmBranchNode works on the document's selected figure, so `branch` is expected to be that
// one. A refused node does not stop the row from being written.
void SyncBranchRow(TGBranch& branch) {
    if (branch.Number < 0)
        branch.Number = -branch.Number;
    ConfirmBranchNode(4, branch.StartNode);
    ConfirmBranchNode(5, branch.EndNode);
    WriteBranchRow(branch, NetworkTables().TablData);
    if (SchemeEditor().Hooks.DataChanged)
        SchemeEditor().Hooks.DataChanged();
}

void SyncReportedBranch(int32_t number) {
    TGCollFigure* d = Scene ? Scene->Document.get() : nullptr;
    // Reports are followed only while an edit is under way, and only for the branch that is
    // selected; others leave the table as it is.
    if (!d || SchemeEditor().Editing <= 0)
        return;
    TGBranch* b = d->BranchAt(d->Selected);
    if (b && b->Number == number)
        SyncBranchRow(*b);
}

// Turns a negative node number positive: code 4 is the start node and 5 the end node. For node -7
// the document is asked to take "7"; if it refuses, the message is shown, the tables stay as they
// were and false is returned. A number of 0 or more needs nothing.
bool ConfirmBranchNode(int code, int32_t node) {
    TGCollFigure* d = Scene ? Scene->Document.get() : nullptr;
    if (!d || node >= 0)
        return true;
    const TSchemeEditorHooks& h = SchemeEditor().Hooks;
    const QString text = QString::number(-node);
    QString message;
    if (!d->SetSelectedProperty(code, text, message)) {
        if (h.ShowError)
            h.ShowError(message);
        return false;
    }
    if (h.SetDataGridCell)
        h.SetDataGridCell(1, code == 4 ? 1 : 2, text);
    // Other branches at the node still name it by the old text, so the whole table follows, and
    // the change is announced last, once the table agrees.
    RenameNodeInBranchTable(QString::number(node), text);
    d->NotifyNodeChanged(-node);
    return true;
}

void WriteBranchRow(const TGBranch& branch, TAStringGrid& grid) {
    // The row may still carry the number with the other sign: after SyncBranchRow turned -12 into
    // 12, the second search finds the row -12 and it is rewritten as 12 instead of being
    // duplicated.
    int row = BranchRowOfNumber(grid, branch.Number);
    if (row < 0)
        row = BranchRowOfNumber(grid, -branch.Number);
    WriteBranchRowAt(branch, grid, row);
}

// Writes number, ends and name and returns the row used. A given row keeps its other columns,
// which hold data the drawing does not have.
int WriteBranchRowAt(const TGBranch& branch, TAStringGrid& grid, int row) {
    if (row < 0) {
        // A negative row means the branch needs a new one: one of the first two data rows if its
        // number cell is empty, otherwise a row added at the end. Empty rows further down are not
        // looked for.
        const int first = kHeaderRows;
        if (first < grid.RowCount() && grid.Cells(dcNumber, first).trimmed().isEmpty())
            row = first;
        else if (first + 1 < grid.RowCount() && grid.Cells(dcNumber, first + 1).trimmed().isEmpty())
            row = first + 1;
        else {
            row = grid.RowCount();
            grid.SetRowCount(row + 1);
        }
        // An empty number cell does not mean an empty row; without this the branch would take over
        // values left in the other columns.
        ClearGridRow(grid, row);
    }
    grid.SetCells(dcNumber, row, QString::number(branch.Number));
    grid.SetCells(dcStartNode, row, QString::number(branch.StartNode));
    grid.SetCells(dcEndNode, row, QString::number(branch.EndNode));
    grid.SetCells(dcName, row, branch.Name);
    return row;
}

namespace {

// The branch's row of the table (by its number or its negative) as texts;
// none when the table has no row of it.
QStringList branchRowTexts(const TAStringGrid& grid, int32_t number) {
    int row = BranchRowOfNumber(grid, number);
    if (row < 0)
        row = BranchRowOfNumber(grid, -number);
    return row < 0 ? QStringList() : grid.Rows(row);
}

} // namespace

void SetBranchInCalculation(TGBranch& branch, bool include) {
    const TAStringGrid& grid = NetworkTables().TablData;
    // Copied before anything changes, to be compared below. A missing row gives an empty list, so
    // a row that appears counts as a change too.
    const QStringList before = branchRowTexts(grid, branch.Number);
    if (include) {
        SyncBranchRow(branch);
    } else {
        if (branch.Number > 0)
            branch.Number = -branch.Number;
        MarkBranchExcluded(branch);
    }
    // The network the run reads changed, by whichever command.
    if (branchRowTexts(grid, branch.Number) != before)
        SchemeModified = true;
    if (SchemeEditor().Hooks.RefreshPropertyGrid)
        SchemeEditor().Hooks.RefreshPropertyGrid();
}

// Expects the number to be negative already. A row that carries it is left alone; a row under the
// positive number gets only its number cell changed, so the rest of its data waits for the branch
// to be put back.
void MarkBranchExcluded(TGBranch& branch) {
    TAStringGrid& grid = NetworkTables().TablData;
    const int32_t n = branch.Number;
    if (BranchRowOfNumber(grid, n) >= 0)
        return;
    const int row = BranchRowOfNumber(grid, -n);
    if (row >= 0)
        grid.SetCells(dcNumber, row, QString::number(n));
    else
        SyncBranchRow(branch);
}

// Matches whole trimmed texts, so "7" does not touch "17" or "-7".
void RenameNodeInBranchTable(const QString& oldText, const QString& newText) {
    TAStringGrid& grid = NetworkTables().TablData;
    for (int r = kHeaderRows; r < grid.RowCount(); ++r)
        for (int c : {int(dcStartNode), int(dcEndNode)})
            if (grid.Cells(c, r).trimmed() == oldText)
                grid.SetCells(c, r, newText);
}

// Adds a row with only the number filled in; a node that already has one keeps it, so repeated
// calls are harmless.
void EnsureNodeRow(int32_t nodeNumber) {
    TAStringGrid& g = NetworkTables().TablDavl;
    const QString text = QString::number(nodeNumber);
    for (int r = kHeaderRows; r < g.RowCount(); ++r)
        if (g.Cells(ncNumber, r).trimmed() == text)
            return;
    const int row = g.RowCount();
    g.SetRowCount(row + 1);
    g.SetCells(ncNumber, row, text);
}

// The handlers capture nothing and look up the tables and the editor when they run, so they hold
// no reference to `doc` and use the hooks as set at that moment.
void ConnectDocumentToTables(TGCollFigure& doc) {
    doc.OnNodeRemoved = [](int32_t number) { NetworkTables().DeleteNodeRow(number); };
    doc.OnNodeRenumbered = [](int32_t oldNumber, int32_t newNumber) {
        NetworkTables().RenumberNodeRow(oldNumber, newNumber);
    };
    doc.OnBranchRenumbered = [](int32_t oldNumber, int32_t newNumber) {
        NetworkTables().RenumberBranchRows(oldNumber, newNumber);
    };
    doc.OnBranchRenamed = [](int32_t number, const QString& name) {
        // Only a branch with a positive number passes its new name on to the table.
        if (number > 0)
            SetBranchNameInTable(number, name);
    };
    // Without a window to ask, the renumbering goes ahead.
    doc.OnConfirm = [](const QString& question) {
        const TSchemeEditorHooks& h = SchemeEditor().Hooks;
        return !h.Confirm || h.Confirm(question);
    };
    doc.OnRefreshProperties = [] {
        if (SchemeEditor().Hooks.RefreshPropertyGrid)
            SchemeEditor().Hooks.RefreshPropertyGrid();
    };
}
