/*
 * Declares figures that share one contract from TGCustomFigure: size, load, save, resize, hit test
 * and draw. The arc builds on the ellipse and the panel on the polygon, each calling its parent's
 * load and save before its own part. Setters such as SetPoints and SetBox keep the derived fields
 * in step with the points, so prefer them to writing the fields directly.
 */
#pragma once
// Plain drawing figures: lines, rectangles, ellipses, arcs, polygons and
// extraction panels.
//
// Stored after the common record: the line's two points; the rectangle's and
// the ellipse's Bounds; the arc's start, end and centre (after the ellipse
// part); the polygon's vertices; the panel's number. Derived on reading: the
// line's vector and Angle, the ellipse's and arc's Radius and Bounds, the
// polygon's Bounds. In memory only: screen vertices and outline offsets.

#include "GFigure.h"

#include <QVector>

class TGLine : public TGCustomFigure {
public:
    TGLine(TGCollFigure* doc, int layerIndex);
    int GetDataSize(int version) const override;
    void LoadFromStream(TGStreamReader& s, int version) override;
    int SaveToStream(TGStreamWriter& s, int version) override;
    void ResizeByGrip(TGPoint grab, TGPoint to, TGPoint c1, TGPoint c2, int tolerance) override;
    bool HitTest(TGPoint p) override;
    void Draw(TGDrawContext& ctx) override;

    void SetPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    // First point minus second, set by SetPoints.
    int32_t Vector[2] = {};
    // Cosines and sines of Angle and of the directions a right angle to either side, set by
    // SetPoints.
    double Trig[6] = {};
};

class TGRectangle : public TGCustomFigure {
public:
    TGRectangle(TGCollFigure* doc, int layerIndex);
    void ScaleBy(double factor) override;
    int64_t ScaledReach() const override;
    int GetDataSize(int version) const override;
    void LoadFromStream(TGStreamReader& s, int version) override;
    int SaveToStream(TGStreamWriter& s, int version) override;
    void ResizeByGrip(TGPoint grab, TGPoint to, TGPoint c1, TGPoint c2, int tolerance) override;
    bool HitTest(TGPoint p) override;
    void Draw(TGDrawContext& ctx) override;

    // Takes opposite corners in any order.
    void SetBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
};

class TGElipse : public TGCustomFigure {
public:
    TGElipse(TGCollFigure* doc, int layerIndex);
    int GetDataSize(int version) const override;
    void LoadFromStream(TGStreamReader& s, int version) override;
    int SaveToStream(TGStreamWriter& s, int version) override;
    void ResizeByGrip(TGPoint grab, TGPoint to, TGPoint c1, TGPoint c2, int tolerance) override;
    bool HitTest(TGPoint p) override;
    void Draw(TGDrawContext& ctx) override;

    // With circle true, the first pair is the centre and the second a point on the circle;
    // otherwise they are opposite corners.
    void SetBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool circle);

    // For a plain ellipse this is current only after HitTest or a circle SetBox; an arc stores it
    // in the file.
    TGPoint Center;
    // Half the shorter side for a box, the distance from centre to start for an arc.
    int32_t Radius = 0;

protected:
    void ReadEllipsePart(TGStreamReader& s);
    void WriteEllipsePart(TGStreamWriter& s) const;
};

class TGArc : public TGElipse {
public:
    TGArc(TGCollFigure* doc, int layerIndex);
    int GetDataSize(int version) const override;
    void LoadFromStream(TGStreamReader& s, int version) override;
    int SaveToStream(TGStreamWriter& s, int version) override;
    bool HitTest(TGPoint p) override;
    void Draw(TGDrawContext& ctx) override;

    void SetPoints(TGPoint start, TGPoint end, TGPoint centre);
    // Call after changing the start or the centre; it rebuilds Radius and Bounds.
    void UpdateRadius();
    // Needs a valid Radius on entry, and finds the centre from it and the two ends.
    void FitCenter();
    // The grips are the positions before the drag; the new points are computed from them and not
    // from the fields.
    void MoveGrip(TGPoint grab, TGPoint to, TGPoint startGrip, TGPoint endGrip, TGPoint centreGrip,
                  int tolerance);
};

class TGPolygon : public TGCustomFigure {
public:
    TGPolygon(TGCollFigure* doc, int layerIndex);
    void ScaleBy(double factor) override;
    int64_t ScaledReach() const override;
    int GetDataSize(int version) const override;
    void LoadFromStream(TGStreamReader& s, int version) override;
    int SaveToStream(TGStreamWriter& s, int version) override;
    void ResizeByGrip(TGPoint grab, TGPoint to, TGPoint c1, TGPoint c2, int tolerance) override;
    bool HitTest(TGPoint p) override;
    void Draw(TGDrawContext& ctx) override;

    void AddVertex(TGPoint p, TGPoint q);
    void UpdateBounds();
    // Counts by LastVertex, as Vertices can hold one entry more after a closing edge.
    int VertexCount() const { return LastVertex + 1; }
    // Gives a default point for an index out of range.
    TGPoint Vertex(int i) const { return Vertices.value(i); }

    // LastVertex + 1 vertices (the editor places at most 10).
    QVector<TGPoint> Vertices;
    // Resized and refilled on each Draw.
    QVector<TGPoint> ScreenVertices;
    // Index of the last vertex in use: 0 before the first edge, -1 for an empty polygon read from
    // a file.
    int32_t LastVertex = 0;

protected:
    void ReadPolygonPart(TGStreamReader& s);
    void WritePolygonPart(TGStreamWriter& s) const;
};

class TGVStolb : public TGPolygon {
public:
    TGVStolb(TGCollFigure* doc, int32_t panelNumber, int layerIndex);
    int GetDataSize(int version) const override;
    void LoadFromStream(TGStreamReader& s, int version) override;
    int SaveToStream(TGStreamWriter& s, int version) override;
    void ResizeByGrip(TGPoint grab, TGPoint to, TGPoint c1, TGPoint c2, int tolerance) override;
    void Draw(TGDrawContext& ctx) override;

    void Update() {}

    // Stored as the last 4 bytes of the record.
    int32_t PanelNumber = 0;
};
