#pragma once
// The scheme document: the ordered figures of one scheme, its network nodes,
// its picture and sign libraries, fonts, display settings, views, layers,
// seams and working types, the selection, and the callbacks through which the
// scheme window learns about changes.
//
// Everything the scheme file carries lives in the document (also the view
// records, the label switches, the folders and the three tables), so a file
// can be read into a fresh document and handed over only when the read
// succeeded (see GSchemeFile.h).
//
// Stored in the scheme file: the figures, Nodes, the five fonts, SignSize,
// DefaultLineType, ArrowSize, NodeSize, DefaultWidth, DataOffset, ArrowScale,
// ArrowInside, the five Label* switches, Frame, LeaderLength, FrameColor,
// ShowCalcData, ArrowShift, PlaFolder, PhotoFolder, SchemeKind, SchemeViews,
// Layers, TipV, Plast, DrawPictures, NegativeNodeNumbers and the figure
// comments. In memory only: the view (ViewRect, Scale, viewport), the
// selection, the group, VisibleList, the marks, ShowGrid, GridStep, Junctions
// (set from the version after a read), ShowBranchDirections (cleared after a
// read), CenteredNode, DefaultColor, DefaultPenWidth, the Show* switches that
// the views set, PositiveOnly, SettingsLayerIndex, LabelScale and
// SpatialViewActive.

#include "GFigure.h"
#include "GGeometry.h"
#include "GImageLib.h"
#include "GLayers.h"
#include "GNodes.h"
#include "GSignLib.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

#pragma pack(push, 1)
// One scheme view, written to the scheme file byte for byte.
struct TGViewRec {
    uint8_t LineType = 0; // TVentLineType; 0 taken as 1
    uint8_t Reserved[3] = {};
    AColor Color = 0;
    int32_t Width = 0;
    uint8_t ShowBranchNumbers = 0;
    uint8_t ShowNodeNumbers = 0;
    uint8_t ShowNames = 0;
    uint8_t ShowFlows = 0;
    uint8_t ShowAirDirections = 0;
    uint8_t ShowPressures = 0;
    uint8_t ShowCalcData = 0;
    uint8_t ShowPlaPositions = 0;
    uint8_t Layers[12] = {}; // layer 0..11 visible in this view
    int32_t PenWidth = 0;
};
#pragma pack(pop)
static_assert(sizeof(TGViewRec) == 36, "a view record is 36 bytes");

constexpr int kSchemeViewCount = 5;
constexpr int kFileHeaderSize = 204;

// What a scheme built from a workbook import is: a whole new scheme, or
// branches added to the scheme drawn.
enum class TImportBuild { WholeScheme, AddToScheme };

// Name of a scheme kind 0..4 ("" outside).
QString SchemeKindName(int kind);

// Why a branch or a node cannot take a number another one has; the property
// grid and the data window refuse such a number with these words.
QString BranchNumberInUseText();
QString NodeNumberInUseText(int32_t oldNumber, int32_t newNumber);

// Log callback of loaders and checks: (text, flags, number).
using TLogProc = std::function<void(const QString&, int, int)>;
constexpr int kLogWarning = 48;

class TGBranch;
class TGCanvas;
class TGBranchLine;
class TGBranchPolyline;
class TGBranchPolyline_PodRabPl;
class TGArc;
class TGElipse;
class TGLine;
class TGRectangle;
class TGPolygon;
class TGVStolb;
class TGText;
class TGPicture;
class TGUO;
class TAStringGrid;
struct TGBranchMarkRec;
struct TImportedNode;

// Whether a screen or world point lies in a label's box: the origin is one
// corner, the width runs along the angle (radians) and the height along the
// angle + 90 degrees; mode 1 takes the angle as 0. Labels never stand upside
// down, so angles past a quarter turn are turned back by a half turn.
bool PointInLabelBox(TGPoint p, TGPoint origin, double width, double height, double angle,
                     int mode);

class TGCollFigure {
public:
    TGCollFigure();
    ~TGCollFigure();
    TGCollFigure(const TGCollFigure&) = delete;
    TGCollFigure& operator=(const TGCollFigure&) = delete;

    // A document with this one's settings, views, tables, fonts, libraries,
    // nodes and callbacks, but no figures: the target of a file read.
    std::unique_ptr<TGCollFigure> CreateReadTarget() const;

    // List and selection.
    int Count() const { return int(Figures.size()); }
    int Add(std::unique_ptr<TGCustomFigure> figure);
    TGCustomFigure* GetFigure(int index) const;
    TGCustomFigure* GetSelected() const { return GetFigure(Selected); }
    TGCollNode& GetNodes() { return Nodes; }
    void Select(int index);
    void SelectNext();
    void SelectPrevious();
    int IndexOfBranchNumber(int32_t number) const;
    bool SelectByBranchNumber(int32_t number);
    void ClearList();
    void DeleteSelected();
    void NotifyBranchChanged(int32_t number);
    void NotifyNodeChanged(int32_t number);
    TGBranch* BranchAt(int index) const;

    // Node bookkeeping.
    void RecountNodeUse();
    void RebuildNodeBranches();
    void RebuildNodeUse();
    void ResolveBranchNodeIndexes();
    // The document moves every branch end of that node number onto the point.
    void MoveBranchEndsOfNode(int32_t nodeNumber, TGPoint p);

    // Views and coordinates.
    void ApplySchemeView(int kind);
    void UpdateVisibleList(bool showAll, int schemeKind);
    void SetViewRect(const TGRect& rect, bool showAll);
    void ResizeViewport(int width, int height, bool showAll);
    void ZoomInAt(TGPoint screenPoint, bool showAll);
    void ZoomOut(bool showAll);
    void ZoomToRect(const TGRect& worldRect, bool showAll);
    int ScrollView(int direction, int step, bool showAll);
    bool CenterOnNode(int32_t nodeNumber, bool showAll);
    TGPoint WorldToScreen(int32_t x, int32_t y) const;
    TGPoint WorldPointToScreen(TGPoint p) const { return WorldToScreen(p.X, p.Y); }
    TGRect WorldRectToScreen(const TGRect& r) const;
    TGPoint ScreenToWorld(int32_t sx, int32_t sy) const;
    int32_t FontHeightFor(const TGFontRec& font) const;

    // Settings and marks.
    void SetSignSize(int32_t size);
    // A document begun here (new, or imported whole) is drawn in units of
    // its own: the fonts of a fresh document, and label, node, arrow, sign
    // and offset sizes that read on the screen at the scale it is now drawn
    // at, whatever the document before it used.
    void FitSizesToView();
    // Divides every visible figure by the factor; a factor that is not a
    // number above 0, or one that would put a figure beyond the file's
    // bounds (below ScaleVisibleLeastFactor), is refused (false) and the
    // drawing stays as it was.
    bool ScaleVisibleBy(double factor);
    bool ScaleVisibleByText(const QString& text);
    // The answer of the factor prompt as a number (a point or a comma).
    static bool ReadScaleFactor(const QString& text, double& factor);
    // The least factor that keeps every visible figure within the file's
    // bounds; 0 when the visible figures hold no coordinate to divide.
    double ScaleVisibleLeastFactor() const;
    // The farthest reach of what scaling the visible figures divides.
    int64_t VisibleScaledReach() const;
    void ShowMarks(AColor color);
    void HideMarks() { MarksVisible = 0; }
    // values[branchIndex(number)] > 0 marks a branch; branchIndex gives -1 for
    // a branch the arrays do not hold.
    void MarkBranches(const QVector<int32_t>* values, AColor color,
                      const std::function<int(int32_t)>& branchIndex);
    void MarkNegativeFlowBranches(const std::function<bool(int32_t)>& flowIsNegative);
    int32_t NextFreePanelNumber() const;

    // Style lookups used by the figures.
    uint8_t EffectiveDefaultLineType() const {
        return DefaultLineType == 0 ? uint8_t(1) : DefaultLineType;
    }
    int32_t LoadedVersion() const;

    // Drawing (the pass over the visible figures and the label layers) and
    // picking. printing: a print page or preview; dragging: a grip or the
    // view is being dragged (no junctions, nodes or labels); withoutLabels:
    // no marks and no label layers. branchOption is the incident kind that
    // the branches pass to their incident picture.
    void Draw(TGCanvas* canvas, const QString& pictureFolder, AColor background, int branchOption,
              bool printing, bool dragging, bool withoutLabels, int nodeOption = 0);
    void DrawFigure(int index, TGCanvas& canvas, bool selected, struct TGDrawContext& ctx);
    // The listed branches traced in a thick line of the colour.
    void DrawHighlightedBranches(TGCanvas& canvas, AColor color, const QVector<int32_t>& numbers);
    // World rectangle of everything drawn, labels included.
    TGRect GetExtent() const;
    bool FindAt(TGPoint screen, int& figure, int& node);
    bool PickNodeAt(int x, int y);
    // Which grip of the selected figure (or which node, node label or figure)
    // lies under a screen point: code, figure index, anchor, vertex index and
    // the figure's defining points.
    bool GripHitTest(TGPoint screen, int& code, int& index, TGPoint& anchor, int& vertex,
                     TGPoint corners[3]);
    // Double-line junctions in screen pixels for the current view.
    void ComputeJunctions();
    bool IsInGroup(int index) const;
    bool IsNodeInGroup(int index) const;

    // Editing operations (GEditOps.cpp, GGroupOps.cpp, GPropertyOps.cpp,
    // GImportBuild.cpp). Every creator builds the figure on the layer, gives
    // it its geometry, appends it, selects it (OnSelect) and returns it.
    TGBranchLine* AddBranchLine(int layer, TGPoint a, TGPoint b, AColor color);
    TGBranchLine* AddBranchLineEx(int layer, int32_t x1, int32_t y1, int32_t startKey, int32_t x2,
                                  int32_t y2, int32_t endKey, AColor color, int32_t startNumber,
                                  int32_t endNumber, int32_t number, int32_t startKind,
                                  int32_t endKind, const QString& name);
    // A straight branch between two imported node records (number, position,
    // key from the rounded Z, kind).
    TGBranchLine* AddBranchFromRecord(int layer, const TImportedNode& from, const TImportedNode& to,
                                      int32_t number, const QString& name);
    TGBranchPolyline* AddBranchPolyline(int layer, TGPoint a, TGPoint b, AColor color);
    TGBranchPolyline_PodRabPl* AddPodRabPolyline(int layer, TGPoint a, TGPoint b, AColor color);
    TGArc* AddArc(int layer, TGPoint start, TGPoint end, TGPoint centre);
    TGElipse* AddEllipse(int layer, TGPoint a, TGPoint b);
    TGLine* AddLine(int layer, TGPoint a, TGPoint b, AColor color);
    TGRectangle* AddRectangle(int layer, TGPoint a, TGPoint b);
    TGPolygon* AddPolygon(int layer, TGPoint a, TGPoint b);
    TGVStolb* AddVStolb(int layer, TGPoint a, TGPoint b);
    TGText* AddText(int layer, const QString& text, TGPoint at, const TGFontRec& font);
    TGPicture* AddPicture(int layer, const QString& name, int libraryIndex, int32_t height,
                          int32_t width, const TGRect& rect);
    TGUO* AddSign(int layer, const TGCustomUO& laidOut, double angle, double size, int libraryIndex,
                  const TGRect& rect);
    // A library sign laid out at SignSize, or a picture sized from its bitmap
    // file in the picture folder; null when neither can be made.
    TGCustomFigure* AddPictureOrSign(int layer, const QString& name, int libraryIndex,
                                     bool isPicture, const TGRect& rect,
                                     const QString& pictureFolder);

    // Index of a figure of this document, -1 for any other.
    int IndexOfFigure(const TGCustomFigure* figure) const;
    // The temporary number of a new branch: the first gap in the sorted
    // absolute branch numbers (other figures count as 0), negated.
    int32_t NextFreeBranchNumber() const;
    // Cuts the branch at the midpoint of its two points: the branch keeps the
    // second half, a new branch (returned) takes the first. A branch too
    // short to have a midpoint apart from its ends is refused (null).
    TGBranchLine* CutBranch(TGBranch* branch, int layer);
    // The figure at the larger index moves to the smaller one.
    bool MoveInOrder(int i, int j);

    // Group selection. Entry cells: index, type id, then what a move starts
    // from: 1002 (vertex index, x, y) per taken vertex; 1003 the start, end
    // and centre; 1004, 1006 the anchor; 1005, 1008, 1009 the bounds; 1007
    // the node position; 1010 the bounds and every vertex; 1011 per end a
    // taken flag and the point. Entries made by a click hold no points.
    // Both adders keep one entry per figure or node and give its position.
    int AddSelectedBranchToGroup();
    int AddToGroup(int index);
    void SelectInRect(TGPoint a, TGPoint b, int& lastIndex);
    // Moves the group by to - from from where it was taken, held within the
    // file's bounds: it stops where its farthest figure or node meets them.
    void MoveGroup(TGPoint from, TGPoint to);
    // The group moved by the offset from where it was taken, unheld.
    void MoveGroupBy(TGPoint offset);
    void MoveNode(int nodeIndex, int32_t x, int32_t y);
    // Applies a grip drag with the data of GripHitTest; always true. The
    // grip is held within the file's bounds, and a figure moved or reshaped
    // by it stops where its box meets them.
    bool DragEdit(int code, int index, const TGPoint corners[3], TGPoint newPoint, TGPoint anchor,
                  int vertex);
    // The drag itself, unheld.
    void ApplyGripDrag(int code, int index, const TGPoint corners[3], TGPoint newPoint,
                       TGPoint anchor, int vertex);
    // Every grouped branch takes the arrow record and the arrow-follows flag.
    void SetGroupBranchStyle(uint8_t followsBranch, const TGBranchMarkRec& arrow);

    // Property codes of the property grid applied from their text.
    bool SetFigureProperty(TGCustomFigure* figure, int code, const QString& text, QString& message);
    bool SetSelectedProperty(int code, const QString& text, QString& message);
    bool SetBranchNumber(TGBranch* branch, int32_t number, QString& message);
    bool RenumberNodeEverywhere(int32_t oldNumber, int32_t newNumber, QString& message);
    void ResetSelectedBranchNodes();
    void ResetSelectedStyle();
    void CopyMarksToGroup(int index);
    AColor CopyFromPositionMate(int index, AColor defaultColor);
    // The figures of an imported scheme from ImportedBranches and
    // ImportedNodes; the nodes the build makes take their real coordinates
    // from the node grid. A whole scheme takes the imported look (default
    // width and line type, view record 0, scheme kind 0 in schemeKind);
    // branches added to a drawn scheme change nothing of what it has: they
    // are drawn in its look and view, as branches drawn by hand are, and
    // schemeKind is the kind it shows. Empties the import arrays; 0.
    int BuildFromImport(int layer, const TAStringGrid& nodeGrid, int32_t& schemeKind,
                        TImportBuild build = TImportBuild::WholeScheme);
    // Width and style of a figure from its layer or the document, as a scheme
    // view applies them.
    void ResolveFigureStyle(TGCustomFigure& f, int32_t version);

    // Callbacks (may be unset).
    // The scheme window refreshes its property grid.
    std::function<void()> OnRefreshProperties;
    // A drawn emergency-plan marker belongs to the selected branch's position.
    std::function<void()> OnMarkerBlink;
    std::function<void(int32_t)> OnBranchChanged;
    std::function<void(int32_t)> OnNodeChanged;
    std::function<void(int32_t)> OnFigureDeleted;
    std::function<void(TGCollFigure*, int32_t)> OnSelect;
    // Asked before an existing node number is replaced; unset means yes.
    std::function<bool(const QString&)> OnConfirm;
    // A node left the collection (its row of the node grid goes too).
    std::function<void(int32_t)> OnNodeRemoved;
    // A node took another number (old, new) by an edit of the document: its
    // row of the node grid takes the new number with it.
    std::function<void(int32_t, int32_t)> OnNodeRenumbered;
    // A branch was renamed (its name cell in the branch grid follows).
    std::function<void(int32_t, const QString&)> OnBranchRenamed;
    // A branch took another number (old, new) by an edit of the document:
    // its rows of the branch and fan grids and the stored routes follow.
    std::function<void(int32_t, int32_t)> OnBranchRenumbered;

    TGPoint HighlightMarkerPos;
    uint8_t HighlightMarkerKind = 0;
    int32_t HighlightMarkerNumber = 0;
    AColor MarkColor = 0;
    uint8_t MarksVisible = 0;
    QVector<int32_t> VisibleList;
    int32_t Selected = -1;
    int32_t SignSize = 0;
    TGFontRec NamesFont, BranchNumberFont, DataFont, NodeNumberFont;
    TGCollNode Nodes;
    int32_t SelectedNode = -1;
    TGFontRec TextFont;
    TGCollImg Pictures;
    TGCollUO Signs;
    std::vector<std::unique_ptr<TGCustomFigure>> Figures;
    uint8_t FileHeader[kFileHeaderSize] = {};
    TGRect ViewRect;
    TGPoint ViewCenter;
    int32_t ViewportWidth = 0;
    int32_t ViewportHeight = 0;
    double Scale = 1.0;
    int32_t GripTolerance = 3;
    uint8_t ShowGrid = 0;
    uint8_t DrawPictures = 0;
    uint8_t ShowNames = 0;
    uint8_t ShowNodeNumbers = 0;
    uint8_t ShowBranchNumbers = 0;
    uint8_t PositiveOnly = 0;
    uint8_t ShowBranchDirections = 0;
    uint8_t ShowFlows = 0;
    uint8_t ShowPlaPositions = 0;
    uint8_t ShowPressures = 0;
    uint8_t ShowAirDirections = 0;
    uint8_t ShowCalcData = 0;
    uint8_t NegativeNodeNumbers = 0;
    int32_t GridStep = 0;
    AColor GridColor = clGray; // the grid dots of the scheme view
    uint8_t Junctions = 1;
    int32_t ArrowSize = 0;
    int32_t NodeSize = 0;
    int32_t CenteredNode = 0;
    int32_t DataOffset = 0;
    uint8_t ArrowInside = 0;
    int32_t ArrowScale = 0;
    AColor FrameColor = 0;
    uint8_t Frame = 0;
    int32_t LeaderLength = 0;
    QVector<QVector<int32_t>> Group;
    int32_t ArrowShift = 0;
    AColor DefaultColor = 0;
    uint8_t DefaultLineType = 0;
    int32_t DefaultWidth = 0;
    int32_t DefaultPenWidth = 0;
    int32_t SettingsLayerIndex = 0;

    // State that the system keeps beside the document, held here per document.
    TGViewRec SchemeViews[kSchemeViewCount];
    int32_t SchemeKind = 0; // the scene's current scheme kind
    uint8_t LabelFlow = 0;
    uint8_t LabelSection = 0;
    uint8_t LabelVelocity = 0;
    uint8_t LabelLength = 0;
    uint8_t LabelConcentration = 0;
    int32_t DataOffsetPx = 30;
    int32_t ArrowShiftPx = 30;
    double LabelScale = 1.0;
    bool SpatialViewActive = false;
    QString PlaFolder;
    QString PhotoFolder;
    TGLayers Layers;
    TGPlast Plast;
    TGTipV TipV;
};
