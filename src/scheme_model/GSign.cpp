/*
 * Places a library sign at an anchor point, keeps its record in the file and draws it primitive by
 * primitive. The figure stores the sign's name, library index, anchor, angle and caption, but not
 * its shapes. Each Draw finds the sign in the document's library, lays it out at the current size,
 * moves it to the anchor through SetSign and passes it to DrawSign. The caption is drawn last,
 * placed by the Bounds that SetSign has just computed.
 */
#include "GSign.h"

#include "GBranch.h"
#include "GCanvas.h"
#include "GCollFigure.h"
#include "GGeometry.h"
#include "GTextPicture.h"

#include <cmath>
#include <numbers>

TGUO::TGUO(TGCollFigure* doc, int layerIndex) : TGCustomFigure(doc, layerIndex) {
    TypeId = idSign;
    Kind = 3;
    BrushBlock.Color = 0;
}

// Only the anchor is scaled. The sign's points and Bounds are rebuilt from it by SetSign at the
// next Draw.
void TGUO::ScaleBy(double f) {
    if (!(f > 0))
        return;
    FirstPoint = {RoundEven(FirstPoint.X / f), RoundEven(FirstPoint.Y / f)};
}

int64_t TGUO::ScaledReach() const {
    return ReachOf(FirstPoint);
}

// Expects a sign laid out around the origin and moves it to the anchor. The sign is copied, so the
// caller's layout is not changed, but calling this with an already moved sign would shift it
// twice. Point slots run from 1 to 4.
void TGUO::SetSign(const TGCustomUO& sign, TGPoint anchor, double size) {
    Sign = sign;
    for (int i = 0; i < qBound(0, Sign.Count, 10); ++i)
        for (int p = 1; p <= 4; ++p) {
            Sign.Points[i][p].X += anchor.X;
            Sign.Points[i][p].Y += anchor.Y;
        }
    FirstPoint = anchor;
    const double labelScale = Doc ? Doc->LabelScale : 1.0;
    // Half the side of the box: size 40 at label scale 1 gives 10, so the box is 20 wide, half the
    // size.
    const int32_t h = RoundEven(size * labelScale / 4.0);
    Bounds = {anchor.X - h, anchor.Y + h, anchor.X + h, anchor.Y - h};
}

int TGUO::GetDataSize(int v) const {
    int n = TGCustomFigure::GetDataSize(v);
    if (v < 1)
        return n;
    // The fixed part is 44 bytes, including the two text length fields. Version 12 and later add
    // 18: four 4-byte values and two flag bytes. Older versions add 6 bytes of filler instead.
    n += 4 + 4 + 4 + 8 + 16 + 4 + TextByteLength(Caption) + 4 + TextByteLength(Sign.Name);
    if (v < 12)
        n += 4 + 2;
    else
        n += 18;
    return n;
}

void TGUO::LoadFromStream(TGStreamReader& s, int v) {
    TGCustomFigure::LoadFromStream(s, v);
    if (v < 1)
        return;
    // The value is read only to move past it; SaveToStream writes 0 in its place.
    s.ReadInt32();
    if (v < 12)
        s.ReadInt32();
    LibraryIndex = s.ReadInt32();
    Angle = s.ReadInt32();
    if (v < 12)
        s.Skip(2);
    // Braces guarantee that the two reads happen left to right, so X comes first.
    FirstPoint = {s.ReadCoord(), s.ReadCoord()};
    Bounds.Left = s.ReadCoord();
    Bounds.Top = s.ReadCoord();
    Bounds.Right = s.ReadCoord();
    Bounds.Bottom = s.ReadCoord();
    Caption = s.ReadText();
    Sign.Name = s.ReadText();
    // Older records lack these fields, and the figure keeps the values it had before the read.
    if (v >= 12) {
        Number = s.ReadInt32();
        OwnSize = s.ReadCoord();
        SignKind = s.ReadInt32();
        CaptionPlace = s.ReadInt32();
        HideCaption = s.ReadByte();
        UseOwnSize = s.ReadByte();
    }
}

int TGUO::SaveToStream(TGStreamWriter& s, int v) {
    const qsizetype start = s.Position();
    TGCustomFigure::SaveToStream(s, v);
    if (v >= 1) {
        s.WriteInt32(0);
        if (v < 12)
            s.WriteInt32(0);
        s.WriteInt32(LibraryIndex);
        // The angle is in degrees and stored whole, so 45.4 comes back as 45.
        s.WriteInt32(RoundEven(Angle));
        if (v < 12)
            s.WriteZeros(2);
        s.WriteCoord(FirstPoint.X), s.WriteCoord(FirstPoint.Y);
        s.WriteCoord(Bounds.Left), s.WriteCoord(Bounds.Top);
        s.WriteCoord(Bounds.Right), s.WriteCoord(Bounds.Bottom);
        s.WriteText(Caption);
        s.WriteText(Sign.Name);
        if (v >= 12) {
            s.WriteInt32(Number);
            s.WriteCoord(OwnSize);
            s.WriteInt32(SignKind);
            s.WriteInt32(CaptionPlace);
            s.WriteByte(HideCaption);
            s.WriteByte(UseOwnSize);
        }
    }
    return int(s.Position() - start);
}

// Projects the saved 3D ends onto the drawing plane for a view turned by V and tilted by A, both
// in radians. Y and Z are first combined into m, which is then rotated together with X. With both
// angles 0 the result is simply (X, Z).
void TGUO::ResetEndPoints(double V, double A) {
    auto project = [&](double X, double Y, double Z) {
        const int32_t m = RoundEven(Z * std::cos(A) - Y * std::sin(A));
        return TGPoint{RoundEven(X * std::cos(V) - m * std::sin(V)),
                       RoundEven(X * std::sin(V) + m * std::cos(V))};
    };
    // StartKey and EndKey serve as the third coordinate of the two ends.
    FirstPoint = project(SavedFirstExtra[0], SavedFirstExtra[1], StartKey);
    SecondPoint = project(SavedSecondExtra[0], SavedSecondExtra[1], EndKey);
    Bounds = {FirstPoint.X - 10, FirstPoint.Y + 10, FirstPoint.X + 10, FirstPoint.Y - 10};
}

namespace {
double Dist(TGPoint p, TGPoint q) {
    const double dx = double(q.X) - p.X, dy = double(q.Y) - p.Y;
    const double d2 = dx * dx + dy * dy;
    return d2 > 0 ? std::sqrt(d2) : 0.0;
}

int Sign3(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

double Dir(TGPoint p, TGPoint q) {
    const double dx = double(q.X) - p.X, dy = double(q.Y) - p.Y, d = Dist(p, q);
    constexpr double pi = std::numbers::pi;
    if (dy == 0)
        return 0.0;
    if (std::fabs(dy) < 0.005 * d / 206264.806247)
        return (1 - Sign3(dx)) * pi / 2 - std::atan(dx / dy);
    // The usual case, an angle counted counter-clockwise from the X axis: (10, 10) gives pi/2 -
    // pi/4 = pi/4, and (10, -10) gives 3pi/2 + pi/4 = 7pi/4.
    return (2 - Sign3(dy)) * pi / 2 - std::atan(dx / dy);
}
} // namespace

TGPoint TGUO::GetAnchorOnBranch(int32_t number) const {
    if (!Doc)
        return {};
    // An unknown branch number gives the default point, the same as a figure without a document.
    const int i = Doc->IndexOfBranchNumber(number);
    if (i < 0)
        return {};
    const TGBranch* b = Doc->BranchAt(i);
    double start[4], end[4];
    Doc->Nodes.GetNodeCoords(b->StartNode, start);
    Doc->Nodes.GetNodeCoords(b->EndNode, end);
    const TGPoint A0 = b->SavedFirstPoint, B0 = b->SavedSecondPoint, S = FirstPoint;
    const TGPoint A1{RoundEven(start[0]), RoundEven(start[1])};
    const TGPoint B1{RoundEven(end[0]), RoundEven(end[1])};
    const double d0 = Dist(A0, B0), dS = Dist(A0, S);
    const double delta = Dir(A0, B0) - Dir(A0, S);
    const double a = Dir(A1, B1) - delta;
    const double d1 = Dist(A1, B1);
    // The anchor's distance from the branch start grows with the branch: 50 on a branch once 200
    // long and now 300 gives 75. If either length is zero the distance is 0, which avoids the
    // division and puts the result on the start node.
    const double n = (d1 > 0 && d0 > 0) ? dS * d1 / d0 : 0.0;
    constexpr double pi = std::numbers::pi;
    return {RoundEven(std::cos(pi / 2 - a) * n + A1.X), RoundEven(std::cos(pi - a) * n + A1.Y)};
}

void TGUO::DrawSign(TGCanvas& c, int32_t left, int32_t top, double scale, AColor fill) {
    const double L = Doc ? Doc->LabelScale : 1.0;
    const double D = Doc ? Doc->DefaultPenWidth : 1.0;
    // Every primitive changes pen and brush, so the state is saved here and restored at the end
    // for the caption and later figures.
    const TGCanvas::TState saved = c.SaveState();
    c.PenMode = TPenMode::Copy;
    const int n = qBound(0, Sign.Count, kSignMaxPrimitives);
    for (int i = 0; i < n; ++i) {
        QPoint sp[5];
        for (int p = 1; p <= 4; ++p) {
            const TGPoint w = Sign.Points[i][p];
            // Y is flipped because the world's grows upward and the screen's downward. With left
            // 100, top 200 and scale 0.5, the point (140, 180) lands on (20, 10).
            Sign.ScreenPoints[i][p] = {RoundEven((double(w.X) - left) * scale),
                                       RoundEven((double(top) - w.Y) * scale)};
            sp[p] = QPoint(Sign.ScreenPoints[i][p].X, Sign.ScreenPoints[i][p].Y);
        }
        const int32_t* P = Sign.Params[i];
        auto bounded = [&](int32_t w) {
            // The scaled width never exceeds the nominal one: width 2 at scale 0.25 and label
            // scale 1 gives 1, while at scale 3 the 12 is cut to 2. A width of 0 or less takes the
            // document's pen width.
            return w > 0 ? std::min(RoundEven(w * scale * L * 2), w) : RoundEven(D);
        };
        // Fill colour, pen colour and fill style codes of a shape.
        auto shapeStyle = [&](int32_t fillCode, int32_t penCode, int32_t styleCode) {
            // Defaults are set for each shape so that nothing carries over from the previous one.
            // A code of 0, or one the palette does not have, keeps the default.
            c.BrushStyle = bsSolid, c.BrushColor = fill;
            c.PenStyle = psSolid, c.PenColor = clBlack;
            AColor col;
            if (fillCode > 0 && SignPaletteColor(fillCode, col))
                c.BrushColor = col;
            if (penCode > 0 && SignPaletteColor(penCode, col))
                c.PenColor = col;
            if (styleCode >= 1 && styleCode <= 7)
                c.BrushStyle = uint8_t(styleCode);
        };
        switch (Sign.Kinds[i]) {
        case u'a':
            shapeStyle(P[1], P[2], P[3]);
            c.PenWidth = bounded(P[0]);
            c.Pie(sp[1].x(), sp[1].y(), sp[2].x(), sp[2].y(), sp[4].x(), sp[4].y(), sp[3].x(),
                  sp[3].y());
            break;
        case u'c': {
            shapeStyle(P[2], P[3], P[4]);
            c.PenWidth = bounded(P[1]);
            // The first parameter is the radius and point 3 the centre.
            const int r = RoundEven(P[0] * scale);
            Sign.ScreenSizes[i] = r;
            c.Ellipse(sp[3].x() - r, sp[3].y() - r, sp[3].x() + r, sp[3].y() + r);
            break;
        }
        case u'l': {
            c.BrushStyle = bsSolid, c.BrushColor = fill;
            c.PenStyle = psSolid, c.PenColor = clBlack;
            c.PenWidth = bounded(P[0]);
            AColor col;
            if (P[1] > 0 && SignPaletteColor(P[1], col))
                c.PenColor = col;
            // Must follow the width and colour above, since a dotted line overrides the width with
            // 1.
            if (P[2] > 0)
                c.BrushStyle = bsClear, c.PenStyle = psDot, c.PenWidth = 1;
            c.Line(sp[1], sp[2]);
            break;
        }
        case u'r': {
            shapeStyle(P[1], P[2], P[3]);
            c.PenWidth = P[0] > 0 ? P[0] : RoundEven(D);
            const QPoint q[4] = {sp[1], sp[2], sp[3], sp[4]};
            c.Polygon(q, 4);
            break;
        }
        case u't': {
            shapeStyle(P[1], P[2], P[3]);
            c.PenWidth = bounded(P[0]);
            const QPoint q[3] = {sp[1], sp[2], sp[3]};
            c.Polygon(q, 3);
            break;
        }
        case u's': {
            const int px = RoundEven(P[0] * scale * L);
            Sign.ScreenSizes[i] = px;
            AColor col = clBlack;
            if (P[1] > 0)
                SignPaletteColor(P[1], col);
            // The size is in points, as a font's size is.
            TGFontRec f = TGFontRec::Make(QStringLiteral("Arial"), px, col);
            // Converts points to pixels at 96 per inch: 12 becomes 16.
            c.SetFont(f, -RoundEven(px * 96.0 / 72.0), 0);
            c.BrushStyle = bsClear;
            c.TextAlign = TTextAlign::Top;
            c.TextOut(sp[3].x(), sp[3].y(), QString(QChar(Sign.Chars[i])));
            break;
        }
        default:
            break;
        }
    }
    c.RestoreState(saved);
}

void TGUO::Draw(TGDrawContext& ctx) {
    if (!ctx.Canvas || !Doc)
        return;
    TGCanvas& c = *ctx.Canvas;
    // The sign's own size applies only when its flag is set and the size is positive; otherwise
    // the document's common size is used.
    double size = UseOwnSize && OwnSize > 0 ? OwnSize : Doc->SignSize;
    // On the screen a sign never grows past 100 pixels.
    if (!ctx.Printing && size * ctx.Scale > 100)
        size = RoundEven(100 / ctx.Scale);
    TGCustomUO laid;
    // The stored index is trusted only while the library entry at that place still has the sign's
    // name; otherwise the name is looked up. The index found is kept, so the next Draw can skip
    // the search.
    int idx = LibraryIndex >= 0 && LibraryIndex < Doc->Signs.Count() &&
                      Doc->Signs.Items[LibraryIndex].Name == Sign.Name
                  ? LibraryIndex
                  : Doc->Signs.IndexOfName(Sign.Name);
    // A sign that is not in the library draws nothing, its caption included.
    if (idx < 0)
        return;
    LibraryIndex = idx;
    Doc->Signs.LayoutSign(idx, size, Angle * std::numbers::pi / 180.0, Doc->LabelScale, laid);
    // Has to come before DrawSign, which reads the moved points, and before the caption, which
    // needs the new Bounds.
    SetSign(laid, FirstPoint, size);
    DrawSign(c, Doc->ViewRect.Left, Doc->ViewRect.Top, Doc->Scale, c.PenColor);
    if (!HideCaption && !Caption.isEmpty()) {
        const TGRect sr = Doc->WorldRectToScreen(Bounds);
        DrawCaption(c, *Doc, Caption, QRect(QPoint(sr.Left, sr.Top), QPoint(sr.Right, sr.Bottom)),
                    CaptionPlace, true);
    }
}
