#pragma once
// Branch figures: the airways of the network, each a numbered edge between
// two numbered nodes, drawn straight (TGBranchLine, 1001) or through
// intermediate vertices (TGBranchPolyline, 1002).
//
// Stored (branch record): Number, Name, the own label anchors (as 0, 0 when
// not own; the own flags are derived from them on reading), UseLayerWidth,
// ArrowFollowsBranch, ShowName, ShowNumberLabel, the first six marks (Value,
// Position, MarkVisible, Color, Flag, MarkAngle, OwnPosition; ActualFlow in
// thousandths through FlowMark, PlaPosition through PlaMark; UseLayerStyle
// copied into every mark), Angle, LabelAngle, the data box's anchor, placed
// and visible flags, the symbols' Used flags, WorkingTypeIndex, SeamIndex, the
// two points, the keys and the node numbers, and the polyline's vertices.
// In memory only: Direction (the stored points already follow it), Mark7 and
// Mark8, the marks' screen positions and text sizes, the symbols' points and
// values, NegativeFlowMark, Trig, the node indexes, the label sizes, the data
// box texts and the junction and outline points of the drawing.

#include "GFigure.h"
#include "GGeometry.h"
#include "GLayers.h"

#include <QPoint>
#include <QVector>

class TGCollNode;
class TGCanvas;

struct TGBranchMarkRec {
    int32_t Value = -1;
    TGPoint Position;
    TGPoint ScreenPosition;
    int32_t TextSize[2] = {};
    uint8_t MarkVisible = 1;
    AColor Color = 0;
    uint8_t Flag = 0;
    double MarkAngle = 0.0;
    uint8_t OwnPosition = 0;
};

struct TGBranchSymbol {
    uint8_t Used = 0;
    TGPoint Position;
    int32_t Value = 0;
};

constexpr int32_t kNoNodeIndex = 268435455;

// A measured flow ("Qф=", the Value of a branch's FlowMark) is the whole
// number the user typed or a workbook gave, kept as given; the mark's Flag
// holds the unit it was given in (1 m3/s, 60 m3/min; 0: the unit the
// document's tables are in, as files written before it was kept say; 100:
// hundredths of m3/s, a flow given in m3/s with decimals). A switch of the
// unit shown changes no such number, only how it is shown.
constexpr uint8_t kFlowUnitsOfTables = 0;
constexpr uint8_t kFlowHundredthsPerSecond = 100;
// Whether the Flag names the unit of the number (1, 60, 100), rather than
// leaving it to the tables'.
inline bool FlowUnitIsKept(uint8_t flag) {
    return flag == 1 || flag == 60 || flag == kFlowHundredthsPerSecond;
}
// The unit the application shows flows in (1 or 60), when it tells it;
// without it a measured flow is shown as given.
extern int (*FlowUnitsShown)();
// The measured flow of the mark as shown in `unitsShown` (1 or 60; 0 shows
// it as given): its own number in its own unit, otherwise the same air in
// whole m3/min or in m3/s to two decimals, trailing zeros dropped, with the
// user's decimal separator. Empty for no flow (-1).
QString MeasuredFlowText(const TGBranchMarkRec& mark, int unitsShown);

class TGBranch : public TGCustomFigure {
public:
    TGBranch(TGCollFigure* doc, int layerIndex);

    void ScaleBy(double factor) override;
    int64_t ScaledReach() const override;
    AColor GetMainColor() const override;
    int GetDataSize(int version) const override;
    void LoadFromStream(TGStreamReader& s, int version) override;
    int SaveToStream(TGStreamWriter& s, int version) override;
    void ResetEndPoints(double angle1, double angle2) override;
    bool IsVisible(const TGRect& view, bool showAll, int schemeView) override;
    void Draw(TGDrawContext& ctx) override;

    virtual void SetDirection(uint8_t d);
    virtual double GetAngleAtNode(int32_t nodeNumber) const;
    virtual int MoveNodeEnd(int32_t nodeNumber, TGPoint p);
    virtual void SetGeometry(int32_t x1, int32_t y1, int32_t startKey, int32_t x2, int32_t y2,
                             int32_t endKey, int mode, AColor color, int32_t startNumber,
                             int32_t endNumber, int32_t branchNumber, int32_t startKind,
                             int32_t endKind, const QString& name = QString());

    uint8_t GetLineTypeOfBranch() const;

    // Labels and marks, drawn by the document's label pass for visible
    // branches.
    void DrawBranchLabel(TGCanvas& c, bool positiveOnly, bool numbersShown, bool nameShown,
                         const TGFontRec& font);
    void DrawFlowLabel(TGCanvas& c, const TGFontRec& font);
    void DrawNodePressures(TGCanvas& c, const TGFontRec& font, bool numbersShown);
    void DrawArrowMark(TGCanvas& c, bool markerFlag, int32_t arrowScale, bool arrowInside);
    void DrawDataBox(TGCanvas& c, bool leader, bool frame, const TGFontRec& font, double scale,
                     AColor frameColor, int32_t leaderLength);
    // The emergency-plan marker; true when it belongs to the selected branch's
    // position (the caller highlights it).
    bool DrawPlaMarker(TGCanvas& c, const TGFontRec& font, bool printing, int32_t selectedPosition);
    // Which part of the selected branch lies under a screen point: code 4
    // name label, 5 number label, 13 data box, 10 a mark (index 1 flow, 3
    // position, 5 arrow), 9 a polyline vertex.
    bool BranchGripTest(TGPoint screen, bool namesShown, TGPoint& outPoint, int& outIndex,
                        int& code, int32_t signSize, double scale, int32_t tolerance,
                        bool arrowsShown, bool positionsShown, bool flowsShown, bool numbersShown);
    void SetArrowAngle(double degrees);
    // The middle of the segment the labels lie along: where the data box,
    // the labels and the marks take their default places from.
    TGPoint LabelMiddle() const;
    // The labels and the data box the user placed by hand, and every mark,
    // move by d, as the branch's middle moved.
    void ShiftOwnPlaces(TGPoint d);
    // Every label, the data box and every mark return to the place the
    // branch's geometry gives them, the arrow along the branch.
    void ForgetOwnPlaces();
    // The segment along which labels lie: a straight branch's two points, a
    // polyline's last vertex (or first point) and its second point.
    void LabelSegment(TGPoint& a, TGPoint& b) const;
    // The label's drawn corners on the screen (for picking).
    QPoint NameLabelQuad[4], NumberLabelQuad[4];
    // The screen places of its labels, data box and flow as the drawing
    // pass begins: what the pass does not draw again cannot be grabbed.
    void ForgetDrawnLabels();
    // The marks in the order of the file: Flow, 2, Pla, 4, Arrow, 6, 7, 8.
    TGBranchMarkRec& MarkInFileOrder(int i);
    const TGBranchMarkRec& MarkInFileOrder(int i) const;
    void ComputeTrig();
    static int MarkRecordSize(int version);
    // The last read stopped inside the record (more marks than it can hold):
    // the points and nodes were not read.
    bool RecordStopped() const { return m_recordStopped; }

    TGCollProperty DataBox;
    uint8_t ReservedOne = 1;
    TGCollNode* Nodes = nullptr;
    uint8_t Direction = 1;
    int32_t Number = 0;
    int32_t StartNode = 0;
    int32_t EndNode = 0;
    int32_t StartNodeIndex = kNoNodeIndex;
    int32_t EndNodeIndex = kNoNodeIndex;
    QString Name;
    TGPoint NameLabelOffset, NumberLabelOffset;
    int32_t NameLabelSize[2] = {};
    int32_t NumberLabelSize[2] = {};
    uint8_t ShowName = 1;
    uint8_t ShowNumberLabel = 1;
    int32_t MarkCount = 6;
    TGBranchMarkRec ArrowMark, Mark2, PlaMark;
    double ActualFlow = 0.0;
    int32_t PlaPosition = -1;
    TGBranchMarkRec Mark4, Mark6, Mark7, Mark8, FlowMark;
    int32_t Reserved32 = 0;
    TGBranchSymbol Symbols[7]; // 1..6 used
    uint8_t ArrowFollowsBranch = 1;
    uint8_t NegativeFlowMark = 0;
    uint8_t OwnNameLabel = 0;
    uint8_t OwnNumberLabel = 0;
    int32_t SeamIndex = -1;
    int32_t WorkingTypeIndex = -1;
    long double Trig[6] = {};
    double LabelAngle = -1.0;

protected:
    int BranchPartSize(int version) const;
    void WriteBranchPart(TGStreamWriter& s, int version);
    // Mark positions and the arrow after an old record without an angle.
    void PlaceArrowFromDirection(TGPoint from, TGPoint to);
    bool m_recordStopped = false;
    void LoadBranchPart(TGStreamReader& s, int version);
};

class TGBranchLine : public TGBranch {
public:
    TGBranchLine(TGCollFigure* doc, int layerIndex);

    int GetDataSize(int version) const override;
    void LoadFromStream(TGStreamReader& s, int version) override;
    int SaveToStream(TGStreamWriter& s, int version) override;
    void ResetEndPoints(double angle1, double angle2) override;
    bool HitTest(TGPoint p) override;
    void SetDirection(uint8_t d) override;
    double GetAngleAtNode(int32_t nodeNumber) const override;
    int MoveNodeEnd(int32_t nodeNumber, TGPoint p) override;
    void SetGeometry(int32_t x1, int32_t y1, int32_t startKey, int32_t x2, int32_t y2,
                     int32_t endKey, int mode, AColor color, int32_t startNumber, int32_t endNumber,
                     int32_t branchNumber, int32_t startKind, int32_t endKind,
                     const QString& name = QString()) override;
    void Draw(TGDrawContext& ctx) override;

    // The double-line outline on the screen from ScreenFirst to ScreenSecond:
    // 4 points, or 7 with an arrowhead; returns the count.
    int DrawSegment(int w, int arrowLength, QPoint out[7], bool withArrow) const;
    // The outline of a segment from S to E drawn in the direction h (radians,
    // world sense); without width the side offsets are left out.
    static int SegmentOutline(QPoint S, QPoint E, double h, int w, int b, bool withArrow,
                              QPoint out[7]);

    int32_t Vector[2] = {};
    int32_t JunctionState[2] = {};
    // Side points of a double line at its ends (screen), from the junction
    // pass: R side at the first and second end, L side likewise.
    QPoint SideStart1, SideStart2, SideEnd1, SideEnd2;

protected:
    void WriteLinePart(TGStreamWriter& s, int version) const;
    void ReadLinePart(TGStreamReader& s, int version);
    // Sets the branch up from its end points and keys as a read does (mode 1
    // of SetGeometry from version 24 on, 0 before).
    void ApplyLinePart(TGPoint p1, TGPoint p2, int32_t k1, int32_t k2, int mode);
};

class TGBranchPolyline : public TGBranchLine {
public:
    TGBranchPolyline(TGCollFigure* doc, int layerIndex);

    void ScaleBy(double factor) override;
    int64_t ScaledReach() const override;
    int GetDataSize(int version) const override;
    void LoadFromStream(TGStreamReader& s, int version) override;
    int SaveToStream(TGStreamWriter& s, int version) override;
    void ResetEndPoints(double angle1, double angle2) override;
    bool HitTest(TGPoint p) override;
    void SetDirection(uint8_t d) override;
    double GetAngleAtNode(int32_t nodeNumber) const override;
    int MoveNodeEnd(int32_t nodeNumber, TGPoint p) override;
    void Draw(TGDrawContext& ctx) override;

    void AddVertex(TGPoint p, TGPoint q, AColor color);
    // The end of a polyline being drawn moves on to q: the branch ends on
    // the node there, one of its own when none stands there. True when the
    // end node changed.
    bool MoveEndTo(TGPoint q);
    void UpdateBounds();
    // The segment's start and end (segment 0..VertexCount).
    TGPoint SegmentStart(int k) const;
    TGPoint SegmentEnd(int k) const;

    QVector<TGPoint> Vertices;
    int32_t VertexCount = -1;
    QVector<double> SegmentAngles;
    QVector<QPoint> RightJoints, LeftJoints; // screen, per intermediate vertex
    QVector<TGPoint> SavedVertices;
};

// Stores a text of the branch's data box: key 1 flow, 2 section, 4 velocity,
// 8 length, 16 concentration; other keys change nothing.
void SetBranchPropertyText(TGBranch& b, int key, const QString& text);

// A polyline made by the document's panel tool; saved and read back as a
// TGBranchPolyline.
class TGBranchPolyline_PodRabPl : public TGBranchPolyline {
public:
    using TGBranchPolyline::TGBranchPolyline;
    int32_t Unused = 0;
};
