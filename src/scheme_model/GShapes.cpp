/*
 * Gives the simple drawn figures their starting style, file records, hit distances, grip handling
 * and drawing. A record is read or written base class first and then the figure's own part, so
 * GetDataSize, LoadFromStream and SaveToStream of a class have to agree on the same bytes for a
 * given version. After loading, values that follow from the stored points, such as a line's angle
 * or an arc's radius, are worked out again. World Y grows upward, so a normal box has Top above
 * Bottom in value. HitTest leaves its result in HitDistance, and Draw converts world points to
 * screen fields before it calls the canvas.
 */
#include "GShapes.h"

#include "GBranch.h"
#include "GCanvas.h"
#include "GCollFigure.h"
#include "GGeometry.h"

#include <algorithm>
#include <numbers>

namespace {
// Divides by the factor, so a factor above 1 shrinks the box: with f = 4 a Left of 100 becomes 25.
// The callers reject factors that are not positive, which keeps zero out of the division.
void ScaleRect(TGRect& r, double f) {
    r.Left = RoundEven(r.Left / f);
    r.Top = RoundEven(r.Top / f);
    r.Right = RoundEven(r.Right / f);
    r.Bottom = RoundEven(r.Bottom / f);
}

// The order left, top, right, bottom is the file's order and must match ReadRect.
void WriteRect(TGStreamWriter& s, const TGRect& r) {
    s.WriteCoord(r.Left), s.WriteCoord(r.Top), s.WriteCoord(r.Right), s.WriteCoord(r.Bottom);
}

TGRect ReadRect(TGStreamReader& s) {
    TGRect r;
    r.Left = s.ReadCoord();
    r.Top = s.ReadCoord();
    r.Right = s.ReadCoord();
    r.Bottom = s.ReadCoord();
    return r;
}

TGPoint ReadPoint(TGStreamReader& s) {
    // X is read in its own statement so that it is taken from the stream before Y.
    const int32_t x = s.ReadCoord();
    return {x, s.ReadCoord()};
}

void WritePoint(TGStreamWriter& s, TGPoint p) {
    s.WriteCoord(p.X), s.WriteCoord(p.Y);
}

// Pen and brush of an ellipse, arc or polygon from layer 0 (the document) or
// a higher layer's record.
void ShapeStyleFromLayer(TGCustomFigure& f, const TGCollFigure* doc, bool setWidth) {
    if (!doc)
        return;
    // Layer 0 and an index that is no longer valid both fall back to the document's defaults, so r
    // is null in either case.
    const bool own = f.LayerIndex > 0 && doc->Layers.IsValid(f.LayerIndex);
    const TGLayerRec* r = own ? &doc->Layers.Items[f.LayerIndex] : nullptr;
    // Polygons pass false here and keep the OwnWidth that the base class gave them.
    if (setWidth)
        f.OwnWidth = r ? r->Width : doc->DefaultWidth;
    f.PenBlock.Color = f.BrushBlock.Color = r ? r->Color : doc->DefaultColor;
    f.PenBlock.Width = r ? r->PenWidth : doc->DefaultPenWidth;
}
} // namespace

// ------------------------------------------------------------------ TGLine

TGLine::TGLine(TGCollFigure* doc, int layerIndex) : TGCustomFigure(doc, layerIndex) {
    TypeId = idLine;
    Kind = 1;
    LineType = cLineTypeDef;
    if (!doc)
        return;
    // The style is copied once, at creation. Layer 0 or an invalid index takes the document's
    // defaults, any other index takes its layer's record.
    const bool own = LayerIndex > 0 && doc->Layers.IsValid(LayerIndex);
    if (!own) {
        OwnWidth = doc->DefaultWidth;
        const int t = doc->EffectiveDefaultLineType();
        ApplyLineTypeTable(*this, t, doc->DefaultColor, doc->DefaultPenWidth);
        // Runs after the table so that the document's pen width is the one that stays for type 4.
        if (t == 4)
            PenBlock.Width = doc->DefaultPenWidth;
    } else {
        const TGLayerRec& r = doc->Layers.Items[LayerIndex];
        PenBlock.Width = r.PenWidth;
        OwnWidth = r.Width;
        // A layer stores its line type one lower than the table's code, so a stored 0 is passed as
        // 1. Draw makes the same shift.
        ApplyLineTypeTable(*this, r.LineType + 1, r.Color, r.PenWidth);
    }
}

// Sets the ends together with everything derived from them. Code that changes FirstPoint or
// SecondPoint has to come through here, or Bounds, Vector, Angle and Trig go stale.
void TGLine::SetPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    FirstPoint = {x1, y1};
    SecondPoint = {x2, y2};
    Bounds = NormalRect(FirstPoint, SecondPoint);
    // The vector runs from the second point to the first: ends (0, 0) and (30, 10) give (-30,
    // -10).
    Vector[0] = x1 - x2;
    Vector[1] = y1 - y2;
    Angle = DirectionAngle(FirstPoint, SecondPoint);
    const double a = Angle, h = std::numbers::pi / 2;
    // The slots hold the cosine and sine of the angle, then the cosines of the angle plus and
    // minus a right angle, then the two sines in the same order. An angle of 0 gives about 1, 0,
    // 0, 0, 1, -1.
    Trig[0] = std::cos(a), Trig[1] = std::sin(a), Trig[2] = std::cos(a + h);
    Trig[3] = std::cos(a - h), Trig[4] = std::sin(a + h), Trig[5] = std::sin(a - h);
}

int TGLine::GetDataSize(int v) const {
    // Two points of two 4-byte coordinates each.
    return TGCustomFigure::GetDataSize(v) + 16;
}

void TGLine::LoadFromStream(TGStreamReader& s, int v) {
    TGCustomFigure::LoadFromStream(s, v);
    const TGPoint a = ReadPoint(s), b = ReadPoint(s);
    SetPoints(a.X, a.Y, b.X, b.Y);
}

int TGLine::SaveToStream(TGStreamWriter& s, int v) {
    // The length is measured from the stream position, so the returned value includes the common
    // record.
    const qsizetype start = s.Position();
    TGCustomFigure::SaveToStream(s, v);
    WritePoint(s, FirstPoint);
    WritePoint(s, SecondPoint);
    return int(s.Position() - start);
}

// Moves one end when the grab point P lies strictly within t of its grip, otherwise the whole
// line. With P (10, 10), Q (15, 12), C1 (11, 10) and t = 3 the shift is (5, 2) and the first point
// becomes (16, 12). If both grips are near, C1 wins.
void TGLine::ResizeByGrip(TGPoint P, TGPoint Q, TGPoint C1, TGPoint C2, int t) {
    const TGPoint d{Q.X - P.X, Q.Y - P.Y};
    auto near = [&](TGPoint c) { return std::abs(c.X - P.X) < t && std::abs(c.Y - P.Y) < t; };
    if (near(C1))
        FirstPoint = {C1.X + d.X, C1.Y + d.Y};
    else if (near(C2))
        SecondPoint = {C2.X + d.X, C2.Y + d.Y};
    else {
        FirstPoint = {FirstPoint.X + d.X, FirstPoint.Y + d.Y};
        SecondPoint = {SecondPoint.X + d.X, SecondPoint.Y + d.Y};
    }
    SetPoints(FirstPoint.X, FirstPoint.Y, SecondPoint.X, SecondPoint.Y);
}

// True is returned for every point, so a caller has to judge the hit by HitDistance.
bool TGLine::HitTest(TGPoint p) {
    HitDistance = DistanceToLine(p, FirstPoint, SecondPoint);
    return true;
}

void TGLine::Draw(TGDrawContext& ctx) {
    if (!ctx.Canvas || !Doc)
        return;
    TGCanvas& c = *ctx.Canvas;
    ScreenFirst = Doc->WorldPointToScreen(FirstPoint);
    ScreenSecond = Doc->WorldPointToScreen(SecondPoint);
    const QPoint S(ScreenFirst.X, ScreenFirst.Y), E(ScreenSecond.X, ScreenSecond.Y);
    const TGLayerRec* layer = LayerRec();
    // The line's own type comes first, then the layer's, then the document's default.
    const int t = LineType != cLineTypeDef ? LineType
                  : layer                  ? layer->LineType + 1
                                           : Doc->EffectiveDefaultLineType();
    switch (t) {
    case cLineType1:
        // A width of 1 means a one-pixel line at every scale. Other widths are doubled and scaled:
        // width 3 at scale 0.5 gives 3 pixels.
        c.PenWidth = OwnWidth == 1 ? 1 : RoundEven(ctx.Scale * OwnWidth * 2);
        c.PenColor = c.BrushColor;
        // Has to follow the width calculation, because a pen that is not solid is held to one
        // pixel.
        if (c.PenStyle != psSolid)
            c.PenWidth = 1, c.BrushStyle = bsClear;
        c.Line(S, E);
        break;
    case cLineType2:
    case cLineType2b: {
        if (c.PenStyle != psSolid)
            c.PenWidth = 1, c.BrushStyle = bsClear;
        QPoint q[7];
        // The outline gets the scaled width without doubling, and 0 for a width of 1. Only the
        // first four of the seven points are drawn.
        const int w = OwnWidth != 1 ? RoundEven(ctx.Scale * OwnWidth) : 0;
        TGBranchLine::SegmentOutline(S, E, Angle, w, 0, false, q);
        c.Polygon(q, 4);
        break;
    }
    default:
        c.PenStyle = psDot, c.PenWidth = 1, c.BrushStyle = bsClear;
        c.Line(S, E);
        break;
    }
}

// ------------------------------------------------------------- TGRectangle

TGRectangle::TGRectangle(TGCollFigure* doc, int layerIndex) : TGCustomFigure(doc, layerIndex) {
    TypeId = idRectangle;
    Kind = 5;
    OwnWidth = 1;
}

// Accepts any two opposite corners. SetBox(8, 2, 3, 9) gives FirstPoint (3, 9), SecondPoint (8, 2)
// and a box with Left 3, Top 9, Right 8, Bottom 2.
void TGRectangle::SetBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    FirstPoint = {std::min(x1, x2), std::max(y1, y2)};
    SecondPoint = {std::max(x1, x2), std::min(y1, y2)};
    Bounds = {FirstPoint.X, FirstPoint.Y, SecondPoint.X, SecondPoint.Y};
}

void TGRectangle::ScaleBy(double f) {
    // Written as a negated comparison so that NaN is refused along with zero and negative factors.
    if (!(f > 0))
        return;
    ScaleRect(Bounds, f);
    ScaleRect(ScreenBounds, f);
}

int64_t TGRectangle::ScaledReach() const {
    return ReachOf(Bounds); // the screen box is no drawing coordinate
}

int TGRectangle::GetDataSize(int v) const {
    // Version 0 records carry no box of their own. The same test stands in the load and save
    // methods and must change in all three together.
    return TGCustomFigure::GetDataSize(v) + (v >= 1 ? 16 : 0);
}

void TGRectangle::LoadFromStream(TGStreamReader& s, int v) {
    TGCustomFigure::LoadFromStream(s, v);
    if (v >= 1)
        Bounds = ReadRect(s);
}

int TGRectangle::SaveToStream(TGStreamWriter& s, int v) {
    const qsizetype start = s.Position();
    TGCustomFigure::SaveToStream(s, v);
    if (v >= 1)
        WriteRect(s, Bounds);
    return int(s.Position() - start);
}

void TGRectangle::ResizeByGrip(TGPoint P, TGPoint Q, TGPoint C1, TGPoint C2, int t) {
    TGCustomFigure::ResizeByGrip(P, Q, C1, C2, t);
    // The base class may leave the two points in any order after a drag; SetBox sorts them again
    // and rebuilds Bounds.
    SetBox(FirstPoint.X, FirstPoint.Y, SecondPoint.X, SecondPoint.Y);
}

bool TGRectangle::HitTest(TGPoint p) {
    // A large distance is set first so that a miss does not leave the value of an earlier test
    // behind.
    HitDistance = 10000.0;
    if (!TGCustomFigure::HitTest(p))
        return false;
    // The distance to the nearest of the four sides, computed in double so that far coordinates
    // cannot overflow. For a box from (0, 0) to (200, 100) and the point (30, 50) the candidates
    // are 30, 170, 50 and 50, and the result is 30.
    HitDistance =
        std::min({std::abs(double(p.X) - Bounds.Left), std::abs(double(Bounds.Right) - p.X),
                  std::abs(double(Bounds.Top) - p.Y), std::abs(double(p.Y) - Bounds.Bottom)});
    return true;
}

void TGRectangle::Draw(TGDrawContext& ctx) {
    if (!ctx.Canvas || !Doc)
        return;
    ScreenBounds = Doc->WorldRectToScreen(Bounds);
    ctx.Canvas->Rectangle(ScreenBounds.Left, ScreenBounds.Top, ScreenBounds.Right,
                          ScreenBounds.Bottom);
}

// ---------------------------------------------------------------- TGElipse

TGElipse::TGElipse(TGCollFigure* doc, int layerIndex) : TGCustomFigure(doc, layerIndex) {
    TypeId = idElipse;
    Kind = 8;
    UseLayerStyle = 0;
    // Must come before the two style lines below only in the sense that it sets colour and widths;
    // the solid pen and clear brush then make the figure an outline without fill.
    ShapeStyleFromLayer(*this, doc, true);
    PenBlock.Style = psSolid;
    BrushBlock.Style = bsClear;
}

void TGElipse::SetBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool circle) {
    // In circle mode the first point is the centre and the second lies on the circle. SetBox(0, 0,
    // 3, 4, true) gives Radius 5 and a box from -5 to 5 both ways.
    if (circle) {
        Center = {x1, y1};
        Radius = RoundEven(std::hypot(double(x1) - x2, double(y1) - y2));
        Bounds = {x1 - Radius, y1 + Radius, x1 + Radius, y1 - Radius};
        FirstPoint = {Bounds.Left, Bounds.Top};
        SecondPoint = {Bounds.Right, Bounds.Bottom};
        return;
    }
    FirstPoint = {std::min(x1, x2), std::max(y1, y2)};
    SecondPoint = {std::max(x1, x2), std::min(y1, y2)};
    Bounds = {FirstPoint.X, FirstPoint.Y, SecondPoint.X, SecondPoint.Y};
    // Half of the shorter side in whole numbers: a box 7 wide and 10 high gives min(3, 5) = 3.
    // Center is not set on this path; HitTest derives it from Bounds.
    Radius = std::min((Bounds.Right - Bounds.Left) / 2, (Bounds.Top - Bounds.Bottom) / 2);
}

void TGElipse::ReadEllipsePart(TGStreamReader& s) {
    const TGRect r = ReadRect(s);
    // Going through SetBox sorts the stored corners and sets FirstPoint, SecondPoint and Radius,
    // which the record does not hold in this part.
    SetBox(r.Left, r.Top, r.Right, r.Bottom, false);
}

void TGElipse::WriteEllipsePart(TGStreamWriter& s) const {
    WriteRect(s, Bounds);
}

int TGElipse::GetDataSize(int v) const {
    return TGCustomFigure::GetDataSize(v) + 16;
}

void TGElipse::LoadFromStream(TGStreamReader& s, int v) {
    TGCustomFigure::LoadFromStream(s, v);
    ReadEllipsePart(s);
}

int TGElipse::SaveToStream(TGStreamWriter& s, int v) {
    const qsizetype start = s.Position();
    TGCustomFigure::SaveToStream(s, v);
    WriteEllipsePart(s);
    return int(s.Position() - start);
}

void TGElipse::ResizeByGrip(TGPoint P, TGPoint Q, TGPoint C1, TGPoint C2, int t) {
    TGCustomFigure::ResizeByGrip(P, Q, C1, C2, t);
    SetBox(FirstPoint.X, FirstPoint.Y, SecondPoint.X, SecondPoint.Y, false);
}

bool TGElipse::HitTest(TGPoint p) {
    // Recomputed on each test, since resizing and loading change Bounds without touching Center.
    Center = {Bounds.Left + (Bounds.Right - Bounds.Left) / 2,
              Bounds.Bottom + (Bounds.Top - Bounds.Bottom) / 2};
    HitDistance = DistanceToCircle(Center, p, Radius);
    return true;
}

void TGElipse::Draw(TGDrawContext& ctx) {
    if (!ctx.Canvas || !Doc)
        return;
    TGCanvas& c = *ctx.Canvas;
    if (c.PenStyle != psSolid)
        c.PenWidth = 1;
    ScreenBounds = Doc->WorldRectToScreen(Bounds);
    c.Ellipse(ScreenBounds.Left, ScreenBounds.Top, ScreenBounds.Right, ScreenBounds.Bottom);
}

// ------------------------------------------------------------------- TGArc

TGArc::TGArc(TGCollFigure* doc, int layerIndex) : TGElipse(doc, layerIndex) {
    // The ellipse constructor has already set its own type, kind and style; only the type and kind
    // are replaced.
    TypeId = idArc;
    Kind = 7;
}

void TGArc::SetPoints(TGPoint start, TGPoint end, TGPoint centre) {
    FirstPoint = start;
    SecondPoint = end;
    Center = centre;
    UpdateRadius();
}

// Takes the radius from the start point alone, so the end point does not affect it. Start (30, 40)
// with centre (0, 0) gives 50 and a box from -50 to 50 both ways. A start point on the centre
// gives 100, so the circle never collapses to nothing.
void TGArc::UpdateRadius() {
    const double d = std::hypot(double(FirstPoint.X) - Center.X, double(FirstPoint.Y) - Center.Y);
    Radius = d == 0 ? 100 : RoundEven(d);
    Bounds = {Center.X - Radius, Center.Y + Radius, Center.X + Radius, Center.Y - Radius};
}

void TGArc::FitCenter() {
    // Radius must still hold its former value here, because the centre is sought for the two ends
    // and that radius. UpdateRadius then brings Radius and Bounds in line with the rounded centre.
    ArcCenter(FirstPoint.X, FirstPoint.Y, SecondPoint.X, SecondPoint.Y, Radius, Center);
    UpdateRadius();
}

// The end grip is tested first, then the start, then the centre, and the tolerance is inclusive.
// Dragging an end refits the centre, dragging the centre shifts all three points and so keeps the
// shape. A grab near none of them changes nothing.
void TGArc::MoveGrip(TGPoint P, TGPoint Q, TGPoint sg, TGPoint eg, TGPoint cg, int t) {
    const TGPoint d{Q.X - P.X, Q.Y - P.Y};
    auto near = [&](TGPoint g) { return std::abs(g.X - P.X) <= t && std::abs(g.Y - P.Y) <= t; };
    if (near(eg)) {
        SecondPoint = {eg.X + d.X, eg.Y + d.Y};
        FitCenter();
    } else if (near(sg)) {
        FirstPoint = {sg.X + d.X, sg.Y + d.Y};
        FitCenter();
    } else if (near(cg)) {
        FirstPoint = {sg.X + d.X, sg.Y + d.Y};
        SecondPoint = {eg.X + d.X, eg.Y + d.Y};
        Center = {cg.X + d.X, cg.Y + d.Y};
        UpdateRadius();
    }
}

int TGArc::GetDataSize(int v) const {
    // Three points of 8 bytes, on top of the ellipse's box, which stays part of the arc's record.
    return TGElipse::GetDataSize(v) + 24;
}

void TGArc::LoadFromStream(TGStreamReader& s, int v) {
    TGElipse::LoadFromStream(s, v);
    // The ellipse part has just put the box corners into FirstPoint and SecondPoint, so the arc's
    // own points have to be read after it.
    FirstPoint = ReadPoint(s);
    SecondPoint = ReadPoint(s);
    Center = ReadPoint(s);
    UpdateRadius();
    // The circle through the points of a nearly straight arc can reach far
    // beyond the drawing; its box is written as bounds, which the next read
    // would refuse, so this read refuses it.
    const auto out = [](int32_t c) { return !TSchemeFileBounds::CoordinateFits(c); };
    if (out(Bounds.Left) || out(Bounds.Top) || out(Bounds.Right) || out(Bounds.Bottom))
        throw TGStreamError("радиус дуги " + std::to_string(Radius) +
                            " выводит её за допустимые пределы координат");
}

int TGArc::SaveToStream(TGStreamWriter& s, int v) {
    const qsizetype start = s.Position();
    TGElipse::SaveToStream(s, v);
    WritePoint(s, FirstPoint);
    WritePoint(s, SecondPoint);
    WritePoint(s, Center);
    return int(s.Position() - start);
}

bool TGArc::HitTest(TGPoint p) {
    HitDistance = 10000.0;
    const int32_t g = Doc ? Doc->GripTolerance : 3;
    // The box is widened by the grip tolerance, or by 3 without a document, so that a click just
    // outside the curve still counts.
    if (p.X < Bounds.Left - g || p.X > Bounds.Right + g || p.Y < Bounds.Bottom - g ||
        p.Y > Bounds.Top + g)
        return false;
    HitDistance = DistanceToCircle(Center, p, Radius);
    return true;
}

void TGArc::Draw(TGDrawContext& ctx) {
    if (!ctx.Canvas || !Doc)
        return;
    TGCanvas& c = *ctx.Canvas;
    ScreenFirst = Doc->WorldPointToScreen(FirstPoint);
    ScreenSecond = Doc->WorldPointToScreen(SecondPoint);
    if (c.PenStyle != psSolid)
        c.PenWidth = 1;
    ScreenBounds = Doc->WorldRectToScreen(Bounds);
    c.Arc(ScreenBounds.Left, ScreenBounds.Top, ScreenBounds.Right, ScreenBounds.Bottom,
          ScreenFirst.X, ScreenFirst.Y, ScreenSecond.X, ScreenSecond.Y);
}

// --------------------------------------------------------------- TGPolygon

TGPolygon::TGPolygon(TGCollFigure* doc, int layerIndex) : TGCustomFigure(doc, layerIndex) {
    TypeId = idPolygon;
    Kind = 6;
    // A new polygon has one placeholder vertex and LastVertex 0, the state that AddVertex takes as
    // not yet started.
    Vertices.resize(1);
    ScreenVertices.resize(11);
    LastVertex = 0;
    UseLayerStyle = 0;
    ShapeStyleFromLayer(*this, doc, false);
    PenBlock.Style = psSolid;
    BrushBlock.Style = bsClear;
}

// Adds the edge from p to q: p overwrites the last vertex and q goes after it. The edges (0,
// 0)-(50, 0) and (50, 0)-(50, 50) leave LastVertex at 2. An edge that then ends at (1, 1) with a
// tolerance of 3 closes the figure and LastVertex stays 2. The closing point remains in the array
// past LastVertex, so count by LastVertex and not by the array's size.
void TGPolygon::AddVertex(TGPoint p, TGPoint q) {
    if (Vertices.size() < LastVertex + 2)
        Vertices.resize(LastVertex + 2);
    Vertices[LastVertex] = p;
    Vertices[LastVertex + 1] = q;
    if (LastVertex == 0) {
        FirstPoint = p;
        SecondPoint = q;
        Bounds = NormalRect(p, q);
        LastVertex = 1;
        return;
    }
    const int32_t g = Doc ? Doc->GripTolerance : 3;
    if (std::abs(q.X - Vertices[0].X) <= g && std::abs(q.Y - Vertices[0].Y) <= g)
        return; // closed on the first vertex
    ++LastVertex;
    SecondPoint = q;
    for (TGPoint x : {p, q}) {
        Bounds.Left = std::min(Bounds.Left, x.X);
        Bounds.Right = std::max(Bounds.Right, x.X);
        Bounds.Bottom = std::min(Bounds.Bottom, x.Y);
        Bounds.Top = std::max(Bounds.Top, x.Y);
    }
}

void TGPolygon::UpdateBounds() {
    // Starts from an inside-out box so that the first vertex replaces all four sides. With no
    // vertices the inside-out box is what remains.
    TGRect r{999999, -999999, -999999, 999999};
    for (int i = 0; i <= LastVertex && i < Vertices.size(); ++i) {
        const TGPoint v = Vertices[i];
        r.Left = std::min(r.Left, v.X);
        r.Right = std::max(r.Right, v.X);
        r.Top = std::max(r.Top, v.Y);
        r.Bottom = std::min(r.Bottom, v.Y);
    }
    Bounds = r;
}

void TGPolygon::ScaleBy(double f) {
    if (!(f > 0))
        return;
    ScaleRect(Bounds, f);
    ScaleRect(ScreenBounds, f);
    for (TGPoint& v : Vertices)
        ScalePointBy(v, f);
}

int64_t TGPolygon::ScaledReach() const {
    int64_t r = ReachOf(Bounds);
    // Covers the entire array, spare entry included, because ScaleBy scales every entry too.
    for (const TGPoint& v : Vertices)
        r = std::max(r, ReachOf(v));
    return r;
}

int TGPolygon::GetDataSize(int v) const {
    // A 4-byte index and 8 bytes per vertex: LastVertex 2 adds 4 + 24 = 28. An empty polygon, with
    // LastVertex -1, adds only the index.
    return TGCustomFigure::GetDataSize(v) + 4 + 8 * std::max(0, LastVertex + 1);
}

void TGPolygon::ReadPolygonPart(TGStreamReader& s) {
    // The file holds the index of the last vertex, not the count, so -1 is a valid empty polygon.
    const int32_t last = s.ReadInt32();
    if (last < -1)
        throw TGStreamError("неверное число вершин многоугольника");
    // Checked before the array is allocated, and in 64 bits because adding 1 to the largest index
    // would overflow 32.
    s.CheckCount(int64_t(last) + 1, 8, "вершин многоугольника");
    QVector<TGPoint> v(last + 1);
    for (TGPoint& p : v)
        p = ReadPoint(s);
    // The vertices are read into a local array first, so a read that throws leaves the figure's
    // own array as it was.
    Vertices = std::move(v);
    LastVertex = last;
    if (ScreenVertices.size() < Vertices.size() + 1)
        ScreenVertices.resize(Vertices.size() + 1);
}

void TGPolygon::WritePolygonPart(TGStreamWriter& s) const {
    s.WriteInt32(LastVertex);
    // value() yields a default point when LastVertex runs past the array, which keeps the bytes
    // written equal to the count announced.
    for (int i = 0; i <= LastVertex; ++i)
        WritePoint(s, Vertices.value(i));
}

void TGPolygon::LoadFromStream(TGStreamReader& s, int v) {
    TGCustomFigure::LoadFromStream(s, v);
    ReadPolygonPart(s);
    UpdateBounds();
}

int TGPolygon::SaveToStream(TGStreamWriter& s, int v) {
    const qsizetype start = s.Position();
    TGCustomFigure::SaveToStream(s, v);
    WritePolygonPart(s);
    return int(s.Position() - start);
}

void TGPolygon::ResizeByGrip(TGPoint P, TGPoint Q, TGPoint C1, TGPoint C2, int t) {
    TGCustomFigure::ResizeByGrip(P, Q, C1, C2, t);
    UpdateBounds();
}

bool TGPolygon::HitTest(TGPoint p) {
    const int n = std::min<int>(LastVertex + 1, int(Vertices.size()));
    if (n <= 0) {
        HitDistance = 10000.0;
        return true;
    }
    // The closing edge from the last vertex to the first is the starting value, and the loop
    // covers the others.
    double best = DistanceToLine(p, Vertices[n - 1], Vertices[0]);
    for (int i = 0; i + 1 < n; ++i)
        best = std::min(best, DistanceToLine(p, Vertices[i], Vertices[i + 1]));
    HitDistance = best;
    return true;
}

void TGPolygon::Draw(TGDrawContext& ctx) {
    if (!ctx.Canvas || !Doc)
        return;
    // Limited by the array as well as by LastVertex, so that neither can lead past the stored
    // vertices.
    const int n = std::min<int>(VertexCount(), int(Vertices.size()));
    ScreenVertices.resize(std::max(n, 0));
    QVector<QPoint> q(std::max(n, 0));
    for (int i = 0; i < n; ++i) {
        ScreenVertices[i] = Doc->WorldPointToScreen(Vertices[i]);
        q[i] = QPoint(ScreenVertices[i].X, ScreenVertices[i].Y);
    }
    ctx.Canvas->Polygon(q.constData(), n);
}

// ---------------------------------------------------------------- TGVStolb

TGVStolb::TGVStolb(TGCollFigure* doc, int32_t panelNumber, int layerIndex)
    : TGPolygon(doc, layerIndex) {
    TypeId = idVStolb;
    PanelNumber = panelNumber;
    PenBlock.Color = clBlack;
    BrushBlock.Color = doc ? doc->DefaultColor : 0;
    PenBlock.Width = doc ? doc->DefaultPenWidth : 1;
    PenBlock.Style = psSolid;
    BrushBlock.Style = bsSolid;
    // Comes last so that the five views receive the colours and styles set just above.
    for (int v = 0; v < 5; ++v)
        SaveStyleToView(v);
}

int TGVStolb::GetDataSize(int v) const {
    return TGPolygon::GetDataSize(v) + 4;
}

void TGVStolb::LoadFromStream(TGStreamReader& s, int v) {
    TGPolygon::LoadFromStream(s, v);
    // The number follows the vertices in the record, so the polygon part must be read first.
    PanelNumber = s.ReadInt32();
    Update();
}

int TGVStolb::SaveToStream(TGStreamWriter& s, int v) {
    const qsizetype start = s.Position();
    TGPolygon::SaveToStream(s, v);
    s.WriteInt32(PanelNumber);
    return int(s.Position() - start);
}

void TGVStolb::ResizeByGrip(TGPoint P, TGPoint Q, TGPoint C1, TGPoint C2, int t) {
    TGPolygon::ResizeByGrip(P, Q, C1, C2, t);
    Update();
}

void TGVStolb::Draw(TGDrawContext& ctx) {
    if (!ctx.Canvas)
        return;
    TGCanvas& c = *ctx.Canvas;
    // Replaces whatever pen and brush the canvas had, so the panel is drawn filled grey regardless
    // of its stored colours.
    c.PenWidth = 1, c.PenStyle = psSolid, c.PenColor = clGray;
    c.BrushColor = clGray, c.BrushStyle = bsSolid;
    TGPolygon::Draw(ctx);
}
