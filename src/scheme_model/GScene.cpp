/*
 * Keeps the one scene of the program and lets the rest reach its document through free functions,
 * most of which just forward to it. CreateScene has to run first; without a document these calls
 * do nothing or return a neutral value such as null, 0 or -1. The work done here itself is
 * painting the view: background, grid dots, scheme, node marker, then the selection frame with its
 * grips. Colours, folders and flags are plain globals, shared by the painting code and by a table
 * of C functions handed out through CadDraw_Procs.
 */
#include "GScene.h"

#include "AWideString.h"
#include "CadData.h"
#include "GBranch.h"
#include "GCanvas.h"

#include <QPainter>

#include <cstdint>
#include <cstdlib>

// A borrowed pointer: g_scene owns the object, and CreateScene and DestroyScene set and clear the
// two together.
TGScene* Scene = nullptr;
namespace {
std::unique_ptr<TGScene> g_scene;
// Callers get the address of this holder, so it is refilled in place and never moved.
TCadDrawProcs g_cadDrawHolder{};
} // namespace

AColor BackColor = 0;
QString PhotoFolder;
QString PlaFolder;
uint8_t DrawOption = 0;
int32_t CurrentBranch = 0;
int32_t ReservedValue = 0;
TPageDecorator PageDecorator = nullptr;
uint8_t RouteShown = 0;
QVector<int32_t> RouteBranches;
int32_t IncidentBranchNumber = 0;

// The pointer is borrowed and good only until SetSceneDocument or DestroyScene, so each function
// asks for it again instead of keeping it.
static TGCollFigure* Doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

// A second call while a scene exists returns at once, and the callbacks passed to it are dropped.
// New ones take effect only after DestroyScene.
void CreateScene(std::function<void(int32_t)> onFigureDeleted,
                 std::function<void(int32_t)> onBranchChanged,
                 std::function<void(int32_t)> onNodeChanged) {
    if (g_scene)
        return;
    g_scene = std::make_unique<TGScene>();
    g_scene->Document = std::make_unique<TGCollFigure>();
    g_scene->Document->OnFigureDeleted = std::move(onFigureDeleted);
    g_scene->Document->OnBranchChanged = std::move(onBranchChanged);
    g_scene->Document->OnNodeChanged = std::move(onNodeChanged);
    // Published last, so that Doc() cannot return a document whose callbacks are not yet in place.
    Scene = g_scene.get();
}

// The document goes first, while the scene object still exists. The reset empties the pointer
// before deleting, so a call to Doc() during the document's destruction gets null rather than a
// dying object.
void DestroyScene() {
    if (g_scene)
        g_scene->Document.reset();
    g_scene.reset();
    Scene = nullptr;
}

// The old document is destroyed here, along with the callbacks CreateScene gave it, so the new one
// must bring its own. A null document leaves the current one in place; without a scene the one
// passed in is simply destroyed.
void SetSceneDocument(std::unique_ptr<TGCollFigure> doc) {
    if (Scene && doc)
        Scene->Document = std::move(doc);
}

int CadDraw_Init() {
    return 0;
}

void UpdateSceneVisibility(bool showAll) {
    if (TGCollFigure* d = Doc())
        d->UpdateVisibleList(showAll, Scene->SchemeType);
}

void RefreshSceneVisibility(bool showAll) {
    UpdateSceneVisibility(showAll);
}

void DrawScheme(TGCanvas* canvas, const QString& pictureFolder, AColor backColor, int resultMode,
                bool printing, bool quick, bool overview) {
    TGCollFigure* d = Doc();
    if (!canvas || !d)
        return;
    d->Draw(canvas, pictureFolder, backColor, resultMode, printing, quick, overview);
    // Drawn after the scheme so that the green route lies on top of the branches.
    if (RouteShown)
        d->DrawHighlightedBranches(*canvas, 0x008000, RouteBranches);
}

namespace {
// Rounds to the nearest multiple of the step, with exact halves going to the lower one: for step
// 10, 16 gives 20, 15 gives 10 and -15 gives -20. The sums run in 64 bits so that adding a step
// near the int32 limits cannot overflow.
int32_t SnapOne(int32_t C, int32_t step) {
    const int32_t r = std::abs(C % step);
    int64_t v;
    if (C >= 0)
        v = r <= step / 2.0 ? int64_t(C) - r : int64_t(C) + step - r;
    else
        v = r < step / 2.0 ? int64_t(C) + r : int64_t(C) - step + r;
    // A result pushed past the bound takes one step back: 100006 with step 10 rounds to 100010 and
    // ends as 100000.
    if (v > 100000)
        v -= step;
    if (v < -100000)
        v += step;
    return int32_t(v);
}

void SnapPoint(TGPoint& p, int32_t x, int32_t y, int32_t step) {
    // A step of zero would make the remainder a division by zero, so the point is left as it was.
    if (step <= 0)
        return;
    p = {SnapOne(x, step), SnapOne(y, step)};
}

void DrawGridDots(TGCanvas& c, const TGCollFigure& d, int width, int height) {
    // The scale is held as a whole number with 16 fractional bits: 0.5 becomes 32768, and 40 world
    // units give (40 * 32768) >> 16 = 20 pixels. A scale so small that it rounds to 0 must stop
    // here, as it is a divisor below.
    const int64_t s16 = RoundEven(d.Scale * 65536);
    if (s16 <= 0 || d.GridStep <= 0)
        return;
    const TGRect& v = d.ViewRect;
    // World coordinates of the right and bottom edges: 800 pixels at scale 0.5 reach 1600 units
    // from the left. World Y grows upward, so the bottom is found by subtracting.
    const int64_t xr = v.Left + (int64_t(width) * 65536) / s16;
    const int64_t yb = v.Top - (int64_t(height) * 65536) / s16;
    TGPoint p0, p1;
    SnapPoint(p0, v.Left, v.Top, d.GridStep);
    SnapPoint(p1, int32_t(xr), int32_t(yb), d.GridStep);
    QVector<QPoint> dots;
    for (int64_t y = p0.Y; y > p1.Y; y -= d.GridStep) {
        // Snapping may put the first row on or above the top edge; such rows are passed over.
        if (v.Top - y <= 0)
            continue;
        const int py = int(((v.Top - y) * s16) >> 16);
        for (int64_t x = p0.X; x < p1.X;) {
            // The step is added before the dot is placed, so the column at p0.X is left out and
            // the last one falls on p1.X.
            x += d.GridStep;
            if (x - v.Left > 0)
                dots.append(QPoint(int(((x - v.Left) * s16) >> 16), py));
        }
    }
    QPainter* p = c.Painter();
    p->save();
    // Width 0 is a cosmetic pen in Qt: one pixel wide whatever the painter's transform.
    p->setPen(QPen(ToQColor(d.GridColor), 0));
    p->drawPoints(dots.constData(), int(dots.size()));
    p->restore();
}
} // namespace

// Gives the frame in screen pixels: the two corners for tool mode 21, the union of the group for
// mode 1, otherwise the selected figure's bounds. A selected figure is required in all three
// cases; without one F stays untouched.
bool SelectionFrame(uint8_t toolMode, TGPoint B, TGPoint A, TGRect& F) {
    TGCollFigure* d = Doc();
    if (!d || !d->GetSelected())
        return false;
    if (toolMode == 21) {
        F = d->WorldRectToScreen({B.X, B.Y, A.X, A.Y});
    } else if (toolMode == 1 && !d->Group.isEmpty()) {
        // Open on every side: a mine at its survey coordinates lies beyond
        // any round bound.
        TGRect u{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
        for (const QVector<int32_t>& e : d->Group) {
            // A group entry holds an index and then a kind. Nodes are skipped because their index
            // does not refer to a figure.
            if (e.size() < 2 || e[1] == idNodes)
                continue;
            const TGCustomFigure* f = d->GetFigure(e[0]);
            if (!f)
                continue;
            u.Left = std::min(u.Left, f->Bounds.Left);
            // World Y grows upward, so the bottom takes the minimum and the top the maximum.
            u.Bottom = std::min(u.Bottom, f->Bounds.Bottom);
            u.Top = std::max(u.Top, f->Bounds.Top);
            u.Right = std::max(u.Right, f->Bounds.Right);
        }
        F = d->WorldRectToScreen(u);
    } else {
        F = d->WorldRectToScreen(d->GetSelected()->Bounds);
    }
    return true;
}

// The first four squares sit in the corners, the last two in the middle of the longer sides. A
// frame of 100 x 40 at the origin compares 20 with 50 and gets them at top and bottom, g[4] being
// {47, 0, 52, 5}. A square frame gets them left and right.
void FrameGrips(const TGRect& F, TGRect g[6]) {
    const int32_t L = F.Left, T = F.Top, R = F.Right, B = F.Bottom;
    g[0] = {L, T, L + 5, T + 5};
    g[1] = {R - 5, B - 5, R, B};
    g[2] = {L, B - 5, L + 5, B};
    g[3] = {R - 5, T, R, T + 5};
    if (std::abs((B - T) / 2) < (R - L) / 2) {
        const int32_t mx = (L + R) / 2;
        g[4] = {mx - 3, T, mx + 2, T + 5};
        g[5] = {mx - 3, B - 5, mx + 2, B};
    } else {
        const int32_t my = (T + B) / 2;
        g[4] = {L, my - 3, L + 5, my + 2};
        g[5] = {R - 5, my - 3, R, my + 2};
    }
}

// Paints from back to front, so the order of the steps decides what covers what. The canvas state
// is saved at the start and restored at the end, which keeps the pens and brushes set here from
// reaching the caller.
void PaintSchemeView(TGCanvas* canvas, uint8_t toolMode, AColor backColor, int width, int height,
                     int resultMode, bool showGrid, bool whiteBackground, bool showNodeMarker,
                     const QFont& font, TGPoint cornerB, TGPoint cornerA) {
    TGCollFigure* d = Doc();
    if (!canvas || !d)
        return;
    TGCanvas& c = *canvas;
    const TGCanvas::TState saved = c.SaveState();
    c.FillRect(QRect(0, 0, width, height), whiteBackground ? 0xFFFFFF : backColor);
    if (showGrid)
        DrawGridDots(c, *d, width, height);
    DrawScheme(canvas, ImgFolder, BackColor, resultMode, false, toolMode == 8, whiteBackground);
    c.PenWidth = 1, c.PenStyle = psSolid, c.BrushStyle = bsClear;
    c.Painter()->setFont(font);
    if (showNodeMarker) {
        c.PenColor = clRed;
        // Half the side of the marker, which follows the zoom up to 10 pixels: a node size of 20
        // at scale 0.5 gives 5, a square 10 pixels wide.
        const int a = std::min(RoundEven(d->NodeSize * d->Scale / 2), 10);
        const TGPoint p = d->WorldPointToScreen(cornerA);
        c.Rectangle(p.X - a, p.Y - a, p.X + a, p.Y + a);
    }
    // The marker above was drawn with a clear brush, so the scheme shows through it; the grips are
    // filled with white.
    c.BrushStyle = bsSolid;
    c.PenColor = clRed, c.BrushColor = 0xFFFFFF, c.PenMode = TPenMode::Copy;
    TGRect F;
    if (SelectionFrame(toolMode, cornerB, cornerA, F)) {
        TGRect g[6];
        FrameGrips(F, g);
        for (const TGRect& r : g)
            c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
        c.FocusRect(QRect(QPoint(F.Left, F.Top), QPoint(F.Right, F.Bottom)));
    }
    c.RestoreState(saved);
}

TGArc* AddArc(int layer, TGPoint start, TGPoint end, TGPoint centre) {
    TGCollFigure* d = Doc();
    return d ? d->AddArc(layer, start, end, centre) : nullptr;
}

TGElipse* AddEllipse(int layer, TGPoint a, TGPoint b) {
    TGCollFigure* d = Doc();
    return d ? d->AddEllipse(layer, a, b) : nullptr;
}

TGPolygon* AddPolygon(int layer, TGPoint a, TGPoint b) {
    TGCollFigure* d = Doc();
    return d ? d->AddPolygon(layer, a, b) : nullptr;
}

TGRectangle* AddRectangle(int layer, TGPoint a, TGPoint b) {
    TGCollFigure* d = Doc();
    return d ? d->AddRectangle(layer, a, b) : nullptr;
}

TGVStolb* AddVStolb(int layer, TGPoint a, TGPoint b) {
    TGCollFigure* d = Doc();
    return d ? d->AddVStolb(layer, a, b) : nullptr;
}

TGText* AddText(int layer, const QString& text, TGPoint at, const TGFontRec& font) {
    TGCollFigure* d = Doc();
    return d ? d->AddText(layer, text, at, font) : nullptr;
}

TGCustomFigure* AddPicture(int layer, const QString& name, int libraryIndex, bool isPicture,
                           const TGRect& rect, const QString& pictureFolder) {
    TGCollFigure* d = Doc();
    return d ? d->AddPictureOrSign(layer, name, libraryIndex, isPicture, rect, pictureFolder)
             : nullptr;
}

TGLine* AddLine(int layer, TGPoint a, TGPoint b) {
    TGCollFigure* d = Doc();
    // The colour is passed explicitly from the document's default.
    return d ? d->AddLine(layer, a, b, d->DefaultColor) : nullptr;
}

int32_t GetBranchNumberOfFigure(int index) {
    const TGCollFigure* d = Doc();
    const TGBranch* b = d ? d->BranchAt(index) : nullptr;
    // 0 stands for a figure that is not a branch as well as for no document.
    return b ? b->Number : 0;
}

int32_t GetSelectedFigureIndex() {
    const TGCollFigure* d = Doc();
    return d ? d->Selected : -1;
}

// Returns 0 when the branch was selected, -2 when the selection failed, and -1 without a document
// or after an exception.
int32_t SelectBranchByNumber(int32_t number) {
    try {
        TGCollFigure* d = Doc();
        if (!d)
            return -1;
        return d->SelectByBranchNumber(number) ? 0 : -2;
    } catch (...) {
        return -1;
    }
}

bool GetBranchComment(int index, QString& text) {
    const TGCollFigure* d = Doc();
    const TGBranch* b = d ? d->BranchAt(index) : nullptr;
    // The text is overwritten in every case; only the result tells an empty comment from a figure
    // that is no branch.
    text = b ? b->Comment : QString();
    return b != nullptr;
}

bool SetBranchComment(int index, const QString& text) {
    TGCollFigure* d = Doc();
    TGBranch* b = d ? d->BranchAt(index) : nullptr;
    if (!b)
        return false;
    b->Comment = text;
    return true;
}

bool IsBranchFigure(int index) {
    const TGCollFigure* d = Doc();
    return d && d->BranchAt(index) != nullptr;
}

bool IsFigureInCurrentView(const TGCustomFigure* f) {
    // The scheme type is used as an index below, so a value outside the known views has to be
    // turned away first.
    if (!f || !Scene || Scene->SchemeType < 0 || Scene->SchemeType >= kSchemeViewCount)
        return false;
    return f->ViewVisible[Scene->SchemeType] != 0;
}

void SetFigureLineType(TGCustomFigure* f, uint8_t lineType) {
    TGCollFigure* d = Doc();
    if (!f || !d)
        return;
    // The figure keeps 0 as it is, meaning the document's default, and only the style applied
    // below is resolved. With a default of 3, 0 is stored and 3 is drawn. A figure on a layer
    // above 0 just stores the value.
    f->LineType = lineType;
    const int t = lineType == 0 ? d->DefaultLineType : lineType;
    if (f->LayerIndex <= 0)
        SetFigureLineStyleFromLayer(*f, t, f->LayerIndex);
}

void GetSchemeExtent(TGRect& rect) {
    const TGCollFigure* d = Doc();
    rect = d ? d->GetExtent() : TGRect{};
}

int ScrollScheme(int direction, int step, bool showAll) {
    TGCollFigure* d = Doc();
    return d ? d->ScrollView(direction, step, showAll) : -1;
}

bool CenterSchemeOnNode(int32_t node, bool showAll) {
    TGCollFigure* d = Doc();
    return d && d->CenterOnNode(node, showAll);
}

void SaveSelectionStylesToView() {
    TGCollFigure* d = Doc();
    if (!d)
        return;
    // Scene needs no test of its own: Doc() returns a document only when there is a scene.
    if (TGCustomFigure* f = d->GetSelected())
        f->SaveStyleToView(Scene->SchemeType);
    for (const QVector<int32_t>& e : d->Group)
        if (e.size() >= 2 && e[1] != idNodes)
            if (TGCustomFigure* f = d->GetFigure(e[0]))
                f->SaveStyleToView(Scene->SchemeType);
}

void SetSchemeViewRect(const TGRect& rect, bool showAll) {
    if (TGCollFigure* d = Doc())
        d->SetViewRect(rect, showAll);
}

void ResizeSchemeViewport(int width, int height, bool showAll) {
    if (TGCollFigure* d = Doc())
        d->ResizeViewport(width, height, showAll);
}

void ZoomSchemeInAt(TGPoint p, bool showAll) {
    if (TGCollFigure* d = Doc())
        d->ZoomInAt(p, showAll);
}

AColor GetBackColor() {
    return BackColor;
}

QString GetPhotoFolder() {
    return PhotoFolder;
}

QString GetPlaFolder() {
    return PlaFolder;
}

// SnapPoint assigns the point only after both coordinates are computed, so after a swallowed
// exception it still holds its old value.
void SnapToGridSafe(TGPoint& p, int32_t x, int32_t y, int32_t step) {
    try {
        SnapPoint(p, x, y, step);
    } catch (...) {
    }
}

// Packs the keys and buttons into one number, which MouseShiftStateBits unpacks again: Ctrl with
// the left button is 4 + 8 = 12. The two must change together.
int ShiftStateBits(const TShiftState& s) {
    return (s.Shift ? 1 : 0) | (s.Alt ? 2 : 0) | (s.Ctrl ? 4 : 0) | (s.Left ? 8 : 0) |
           (s.Right ? 16 : 0) | (s.Middle ? 32 : 0) | (s.Double ? 64 : 0);
}

TShiftState MouseShiftStateBits(int b) {
    TShiftState s;
    s.Shift = b & 1, s.Alt = b & 2, s.Ctrl = b & 4, s.Left = b & 8;
    s.Right = b & 16, s.Middle = b & 32, s.Double = b & 64;
    return s;
}

// ---------------------------------------------------------------- CadDraw

extern "C" {
void CadDraw_SetPageDecorator(TPageDecorator decorator) {
    PageDecorator = decorator;
}
int32_t CadDraw_GetSchemeType(void) {
    return Scene ? Scene->SchemeType : 0;
}
int32_t CadDraw_GetBackColor(void) {
    return BackColor;
}
uint8_t CadDraw_GetFlag(void) {
    return DrawOption;
}
void CadDraw_GetPhotoFolder(AWideStr* out) {
    // An exception must not leave a function called from C, so it ends here.
    try {
        AWideAssign(out, PhotoFolder);
    } catch (...) {
    }
}
void CadDraw_SetBackColor(int32_t color) {
    BackColor = color;
}
void CadDraw_SetPhotoFolder(const AWideChar* folder) {
    try {
        PhotoFolder = AWideToQString(folder);
    } catch (...) {
    }
}
void CadDraw_SetFlag(int32_t flag) {
    // Only the low byte is kept: 256 becomes 0.
    DrawOption = uint8_t(flag & 0xFF);
}
int32_t CadDraw_GetCurrentBranch(void) {
    return CurrentBranch;
}
int32_t CadDraw_GetReservedValue(void) {
    return ReservedValue;
}
void CadDraw_SnapToGrid(TGPointC* p, int32_t x, int32_t y, int32_t step) {
    if (!p)
        return;
    // The C point is copied into the scene's own type and back, so a step of 0 or less writes the
    // same values again.
    TGPoint q{p->X, p->Y};
    SnapToGridSafe(q, x, y, step);
    p->X = q.X, p->Y = q.Y;
}
}

namespace {
// The entries are matched by position, so their order must be that of the members of
// TCadDrawProcs. Several share a signature, and swapping two of those would still compile.
const TCadDrawProcs kCadDrawProcs = {
    CadDraw_SetPageDecorator, CadDraw_GetSchemeType,    CadDraw_GetBackColor,   CadDraw_GetFlag,
    CadDraw_GetPhotoFolder,   CadDraw_SetBackColor,     CadDraw_SetPhotoFolder, CadDraw_SetFlag,
    CadDraw_GetCurrentBranch, CadDraw_GetReservedValue, CadDraw_SnapToGrid,     {}};
// The holder is filled once when the unit starts, as the boot does again.
[[maybe_unused]] const bool g_holderFilled = (g_cadDrawHolder = kCadDrawProcs, true);
} // namespace

int CadDraw_Boot() {
    g_cadDrawHolder = kCadDrawProcs;
    return 0;
}

// The holder lives as long as the program, so the caller may keep the pointer and must not free
// it.
const TCadDrawProcs* CadDraw_Procs() {
    return &g_cadDrawHolder;
}
