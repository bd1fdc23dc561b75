// Drawing of the branch lines: single, double, filled double and dashed, with
// or without the joints that the junction pass computed.

#include "GBranch.h"
#include "GCanvas.h"
#include "GCollFigure.h"

#include <cmath>
#include <numbers>

namespace {
// Turns a branch's world points into screen lines and polygons. Each draw takes the main colour
// first, lets the plan and calculation marks replace it, and then chooses the shape by line type.
// Straight and bent branches share one routine for the corner points of a double line. In junction
// mode the side and joint points are only read here, so they must have been computed beforehand.
// Except for the dotted type, the pen style is the one the caller left on the canvas.
constexpr double kPi = std::numbers::pi;

QPoint ToQ(TGPoint p) {
    return QPoint(p.X, p.Y);
}

// Screen offset of length w in the world direction a (screen y grows down).
QPoint Offset(double w, double a) {
    // The y part is negated because world angles turn counter-clockwise: w = 10 at a quarter turn
    // gives (0, -10), which is up on the screen.
    return QPoint(RoundEven(w * std::cos(a)), -RoundEven(w * std::sin(a)));
}

// The incident picture sits on the branch of the last fire or device-failure
// calculation.
void DrawIncident(const TGBranch& b, TGDrawContext& ctx, QPoint s1, QPoint s2) {
    // Number 0 in IncidentBranchNumber means no incident, so a branch that is itself numbered 0
    // gets no picture.
    if (b.Number != IncidentBranchNumber || IncidentBranchNumber == 0)
        return;
    if ((ctx.IncidentKind != 2 && ctx.IncidentKind != 3) || ctx.PictureFolder.isEmpty())
        return;
    const QPoint mid((s1.x() + s2.x()) / 2, (s1.y() + s2.y()) / 2);
    DrawStatusPicture(*ctx.Canvas, ctx.PictureFolder, mid, ctx.IncidentKind,
                      RoundEven(ctx.SignSize * ctx.Scale / 2));
}

// Emergency-plan colours and the marks of a calculation.
void ApplyMarkColours(const TGBranch& b, TGDrawContext& ctx, uint8_t t) {
    TGCanvas& c = *ctx.Canvas;
    if (ctx.ShowPlaPositions) {
        if (b.PlaMark.Value >= 0) {
            // A single line is painted with the pen alone, so the plan colour goes there; for the
            // other types it goes to the brush and the edge keeps the main colour.
            if (t == cLineType1)
                c.PenColor = b.PlaMark.Color;
            else
                c.BrushColor = b.PlaMark.Color;
        } else {
            c.BrushColor = ctx.BackgroundColor;
        }
    }
    // Runs after the plan colours and sets both pen and brush in either case, so the calculation
    // marks win when both displays are on.
    if (ctx.ShowMarks) {
        if (b.NegativeFlowMark) {
            c.PenColor = ctx.MarkColor;
            c.BrushColor = ctx.MarkColor;
        } else {
            c.BrushColor = ctx.BackgroundColor;
            c.PenColor = clBlack;
        }
    }
}
} // namespace

void TGBranch::Draw(TGDrawContext&) {
    // A bare branch has no shape of its own; its kinds draw themselves.
}

// Walks round the outline from S along the left side of h and back along the right. The width w is
// laid off on each side, so the line is 2w across. With S = (0, 0), E = (100, 0), h = 0, w = 4 and
// b = 20 the arrow's base is at x = 80 and its wings reach 4 + 20 / 5 = 8: (0, -4), (80, -4), (80,
// -8), (100, 0), (80, 8), (80, 4), (0, 4).
int TGBranchLine::SegmentOutline(QPoint S, QPoint E, double h, int w, int b, bool withArrow,
                                 QPoint out[7]) {
    const QPoint L = w != 0 ? Offset(w, h + kPi / 2) : QPoint();
    const QPoint R = w != 0 ? Offset(w, h - kPi / 2) : QPoint();
    if (!withArrow) {
        out[0] = S + L, out[1] = E + L, out[2] = E + R, out[3] = S + R;
        return 4;
    }
    const double r = w + b / 5.0;
    const QPoint LA = Offset(r, h + kPi / 2), RA = Offset(r, h - kPi / 2);
    const QPoint t = Offset(-b, h);
    const QPoint E1 = E + t;
    out[0] = S + L, out[1] = E1 + L, out[2] = E1 + LA, out[3] = E;
    out[4] = E1 + RA, out[5] = E1 + R, out[6] = S + R;
    return 7;
}

int TGBranchLine::DrawSegment(int w, int b, QPoint out[7], bool withArrow) const {
    // The half turn swaps the left and right sides and the way the arrow's base is set back; the
    // tip stays at ScreenSecond.
    const double h = Direction ? Angle : Angle + kPi;
    return SegmentOutline(ToQ(ScreenFirst), ToQ(ScreenSecond), h, w, b, withArrow, out);
}

void TGBranchLine::Draw(TGDrawContext& ctx) {
    if (!ctx.Canvas || !Doc)
        return;
    TGCanvas& c = *ctx.Canvas;
    const uint8_t t = GetLineTypeOfBranch();
    c.PenColor = GetMainColor();
    ApplyMarkColours(*this, ctx, t);
    // Must precede DrawSegment, which builds the outline from these two stored points.
    ScreenFirst = Doc->WorldPointToScreen(FirstPoint);
    ScreenSecond = Doc->WorldPointToScreen(SecondPoint);
    const QPoint S = ToQ(ScreenFirst), E = ToQ(ScreenSecond);
    DrawIncident(*this, ctx, S, E);
    const int w = RoundEven(ctx.Scale * GetDrawWidth());
    switch (t) {
    case cLineType3:
        c.PenStyle = psDot, c.PenWidth = 1, c.BrushStyle = bsClear;
        c.Line(S, E);
        return;
    case cLineType1:
        c.PenWidth = w;
        if (c.PenStyle != psSolid)
            c.PenWidth = 1, c.BrushStyle = bsClear;
        c.Line(S, E);
        return;
    default:
        break;
    }
    // No arrow in junction mode: the fill below takes the first four points as the plain corners,
    // and with an arrow the third would be a wing.
    QPoint outline[7];
    const int n = DrawSegment(w, RoundEven(ctx.ArrowSize * ctx.Scale), outline,
                              ctx.ShowBranchDirections && !ctx.JunctionMode);
    if (c.PenStyle != psSolid)
        c.PenWidth = 1;
    if (t == cLineType2b) {
        if (ctx.JunctionMode) {
            QPoint q[4] = {outline[0], outline[1], outline[2], outline[3]};
            // State 2 replaces the square corners at that end with the junction's side points;
            // SideEnd is the left side, SideStart the right.
            if (JunctionState[0] == 2)
                q[0] = SideEnd1, q[3] = SideStart1;
            if (JunctionState[1] == 2)
                q[1] = SideEnd2, q[2] = SideStart2;
            const AColor pen = c.PenColor;
            const int32_t pw = c.PenWidth;
            // The edge takes the fill colour so that no line crosses the open ends.
            c.PenColor = c.BrushColor, c.PenWidth = 1;
            c.Polygon(q, 4);
            c.PenColor = pen, c.PenWidth = pw;
        } else {
            const AColor pen = c.PenColor;
            c.PenColor = clBlack;
            c.Polygon(outline, n);
            c.PenColor = pen;
        }
    }
    // Only the two long sides are drawn here, leaving the ends open towards the neighbouring
    // branches.
    if (ctx.JunctionMode) {
        c.Line(SideStart1, SideStart2);
        c.Line(SideEnd1, SideEnd2);
    } else {
        c.BrushStyle = bsClear;
        c.Polygon(outline, n);
    }
}

void TGBranchPolyline::Draw(TGDrawContext& ctx) {
    if (!ctx.Canvas || !Doc)
        return;
    TGCanvas& c = *ctx.Canvas;
    const uint8_t t = LineType != cLineTypeDef ? LineType : Doc->EffectiveDefaultLineType();
    c.PenColor = GetMainColor();
    ApplyMarkColours(*this, ctx, t);
    const int b = RoundEven(ctx.ArrowSize * ctx.Scale);
    const int w = RoundEven(ctx.Scale * OwnWidth);
    const int nseg = int(Vertices.size()) + 1;
    // Only the count is compared, so a vertex moved without a change in number does not refresh
    // the angles here.
    if (SegmentAngles.size() != nseg)
        UpdateBounds();
    // Kept because the loop changes the pen colour and brush style for single segments.
    const AColor penColor = c.PenColor;
    const AColor fillColor = c.BrushColor;
    const uint8_t brushStyle = c.BrushStyle;
    QPoint s1, s2;
    for (int k = 0; k < nseg; ++k) {
        s1 = ToQ(Doc->WorldPointToScreen(SegmentStart(k)));
        s2 = ToQ(Doc->WorldPointToScreen(SegmentEnd(k)));
        if (k == 0)
            ScreenFirst = {s1.x(), s1.y()};
        switch (t) {
        case cLineType3:
            c.PenStyle = psDot, c.PenWidth = 1, c.BrushStyle = bsClear;
            c.Line(s1, s2);
            continue;
        case cLineType1:
            // One width for every segment, so a bent branch looks like a
            // straight one.
            c.PenWidth = OwnWidth == 1 ? 1 : w;
            if (c.PenStyle != psSolid)
                c.PenWidth = 1, c.BrushStyle = bsClear;
            c.Line(s1, s2);
            continue;
        default:
            break;
        }
        if (c.PenStyle != psSolid)
            c.PenWidth = 1, c.BrushStyle = bsClear;
        if (ctx.JunctionMode) {
            // Segment k runs from joint k - 1 to joint k, and the outer ends use the side points.
            // With two vertices, segment 1 lies between joints 0 and 1. A missing joint reads as
            // (0, 0).
            const QPoint r1 = k == 0 ? SideStart1 : RightJoints.value(k - 1);
            const QPoint r2 = k == nseg - 1 ? SideStart2 : RightJoints.value(k);
            const QPoint l1 = k == 0 ? SideEnd1 : LeftJoints.value(k - 1);
            const QPoint l2 = k == nseg - 1 ? SideEnd2 : LeftJoints.value(k);
            if (t == cLineType2b) {
                // Left side forwards, right side backwards; any other order could make the polygon
                // cross itself.
                const QPoint q[4] = {l1, l2, r2, r1};
                c.PenColor = c.BrushColor;
                c.Polygon(q, 4);
                c.PenColor = penColor;
            }
            c.Line(r1, r2);
            c.Line(l1, l2);
            continue;
        }
        QPoint outline[7];
        // Only the last segment carries the arrowhead, at the branch's second point.
        const bool arrow = k == nseg - 1 && ctx.ShowBranchDirections;
        // Width 1 passes 0, which collapses both sides onto the axis.
        const int n = SegmentOutline(s1, s2, SegmentAngles.value(k), OwnWidth != 1 ? w : 0, b,
                                     arrow, outline);
        c.BrushStyle = t == cLineType2 ? uint8_t(bsClear) : brushStyle;
        c.Polygon(outline, n);
    }
    // After the loop s1 and s2 still hold the last segment, so the incident picture sits on its
    // middle, not on the middle of the whole branch.
    ScreenSecond = {s2.x(), s2.y()};
    DrawIncident(*this, ctx, s1, s2);
    // Round the joints of a filled double line (single lines have round
    // caps already; a hollow double line keeps its gap).
    if (!ctx.JunctionMode && !Vertices.isEmpty() && t == cLineType2b) {
        c.PenColor = fillColor, c.BrushStyle = bsSolid, c.BrushColor = fillColor;
        c.PenWidth = 1, c.PenStyle = psSolid;
        // The radius equals the side offset w, so each circle just spans the double line; drawn
        // after all segments, it covers the outline edges that meet at the vertex.
        const int r = w;
        if (r > 0)
            for (const TGPoint& v : Vertices) {
                const TGPoint sp = Doc->WorldPointToScreen(v);
                c.Ellipse(sp.X - r, sp.Y - r, sp.X + r + 1, sp.Y + r + 1);
            }
    }
}
