// Labels and marks of a branch: number and name, actual flow, end-node
// pressures, the air arrow, the calculation-data box and the emergency-plan
// marker, and which of them lies under the mouse.

#include "AUtils.h"
#include "GBranch.h"
#include "GCanvas.h"
#include "GCollFigure.h"
#include "GLabelRoom.h"
#include "GNodes.h"

#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;

// A label angle never stands upside down.
double Upright(double a) {
    const int deg = RoundEven(a * 180.0 / kPi);
    if (deg > 90)
        return a - kPi;
    if (deg <= -90)
        return a + kPi;
    return a;
}

QPoint ToQ(TGPoint p) {
    return QPoint(p.X, p.Y);
}

// Corners of a bottom-aligned text of size (w, h) written at p turned by
// the escapement (tenths of a degree).
void TextQuad(QPoint p, int w, int h, int escapement, QPoint q[4]) {
    const double a = escapement / 10.0 * kPi / 180.0;
    const double cx = std::cos(a), sy = std::sin(a);
    auto at = [&](double u, double v) { // u along the text, v up from the bottom
        return QPoint(p.x() + RoundEven(u * cx - v * sy), p.y() - RoundEven(u * sy + v * cx));
    };
    q[0] = at(0, 0), q[1] = at(w, 0), q[2] = at(w, h), q[3] = at(0, h);
}

bool InQuad(QPoint p, const QPoint q[4]) {
    return PointInQuad(p.x(), p.y(), {q[0].x(), q[0].y()}, {q[1].x(), q[1].y()},
                       {q[2].x(), q[2].y()}, {q[3].x(), q[3].y()});
}

QPolygonF QuadPolygon(const QPoint q[4]) {
    return QPolygonF({QPointF(q[0]), QPointF(q[1]), QPointF(q[2]), QPointF(q[3])});
}

constexpr AColor kYellow = 0x00FFFF;

// A distance of the plan's drawing in the document's current units: the
// spatial view draws at another scale (the label scale is the ratio), and
// the labels keep the pixels they have beside their branch in the plan.
double PlanDistance(const TGCollFigure& d, double distance) {
    return d.SpatialViewActive && d.LabelScale > 0 ? distance * d.LabelScale : distance;
}


const QPoint* DrawnLabelQuad(const TGBranch& b) {
    // As the document's label pass decides (DrawBranchLabel).
    const TGCollFigure* d = b.Doc;
    if (!d || !(d->ShowNames || d->ShowBranchNumbers))
        return nullptr;
    if (d->ShowNames && !b.Name.isEmpty() && b.ShowName)
        return b.NameLabelQuad;
    const bool numberShown = d->ShowBranchNumbers && !(d->PositiveOnly && b.Number < 0);
    return numberShown && b.ShowNumberLabel ? b.NumberLabelQuad : nullptr;
}

// The lines of the branch's data box, none when it is not drawn.
QStringList DataBoxLines(const TGBranch& b) {
    QStringList lines;
    const TGCollFigure* d = b.Doc;
    if (!d || !b.Visible || b.Number <= 0 || !b.DataBox.Visible)
        return lines;
    const uint8_t on[5] = {d->LabelFlow, d->LabelSection, d->LabelVelocity, d->LabelLength,
                           d->LabelConcentration};
    static const char* const prefix[5] = {"Q=", "S=", "V=", "L=", "C="};
    for (int i = 0; i < 5; ++i)
        if (on[i] && !b.DataBox.Texts[i].isEmpty())
            lines << QString::fromUtf8(prefix[i]) + b.DataBox.Texts[i];
    return lines;
}

bool DataBoxShown(const TGBranch& b) {
    return b.Doc && b.Doc->ShowCalcData && !DataBoxLines(b).isEmpty();
}

TGPoint FreeFlowLabelPlace(const TGBranch& b, double a, QSize ext) {
    const TGCollFigure* Doc = b.Doc;
    // The branch's own label and data box and its nodes' numbers are drawn
    // before it (the document draws them first). The flow takes the first of
    // these places that covers none of them and lies within the branch's
    // length: beside the label on its side of the branch, after it and then
    // before it, each half a line clear of it; then on the other side, at
    // the middle, after it and before it.
    TGPoint p1, p2;
    b.LabelSegment(p1, p2);
    const double D = PlanDistance(*Doc, Doc->DataOffsetPx);
    const double k = 1.0 / Doc->Scale; // world units a pixel
    const double w = ext.width() * k, h = ext.height() * k, gap = h / 2;
    const double ux = std::cos(a), uy = std::sin(a); // along the text, world (Y up)
    const double px = -uy, py = ux;                  // to the label's side
    const double mx = (double(p1.X) + p2.X) / 2, my = (double(p1.Y) + p2.Y) / 2;
    const double half = std::hypot(double(p2.X) - p1.X, double(p2.Y) - p1.Y) / 2;

    const QPoint* label = DrawnLabelQuad(b);
    const double labelHalf =
        label ? std::hypot(double(label[1].x()) - label[0].x(), double(label[1].y()) - label[0].y()) *
                    k / 2
              : 0;
    // What the flow must keep clear of, each with its weight: the branch's
    // own label and data box before its nodes' numbers.
    struct TCovered {
        QPolygonF Area;
        int Weight;
    };
    QVector<TCovered> covered;
    if (label)
        covered.push_back({QuadPolygon(label), 4});
    if (DataBoxShown(b)) {
        const TGRect& r = b.DataBox.Bounds;
        covered.push_back({QPolygonF(QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom))), 4});
    }
    // The numbers of its end nodes too, drawn before the data layers.
    if (Doc->ShowNodeNumbers && b.Nodes)
        for (int32_t i : {b.StartNodeIndex, b.EndNodeIndex})
            if (b.Nodes->IsValid(i)) {
                const TGCustomNode& n = b.Nodes->Items[i];
                if (n.NodeVisible && n.ShowLabel && !(Doc->PositiveOnly && n.Number < 0))
                    covered.push_back({QPolygonF(QRectF(n.LabelScreenX,
                                                        n.LabelScreenY - n.LabelHeight,
                                                        n.LabelWidth, n.LabelHeight)),
                                       2});
            }
    const int esc = EscapementFor(a);
    struct TPlace {
        double Along; // of the text's start from the middle
        double Side;  // of its baseline from the line, towards the label's side
    };
    const TPlace places[] = {{labelHalf + gap, D},        {-(labelHalf + gap + w), D},
                             {-w / 2, -(D + h)},          {gap, -(D + h)},
                             {-(gap + w), -(D + h)}};
    auto origin = [&](const TPlace& p) {
        return TGPoint{RoundEven(mx + ux * p.Along + px * p.Side),
                       RoundEven(my + uy * p.Along + py * p.Side)};
    };
    // Where every place covers something, the one that covers least.
    auto cost = [&](const TPlace& p) {
        const TGPoint s = Doc->WorldPointToScreen(origin(p));
        QPoint q[4];
        TextQuad(QPoint(s.X, s.Y), ext.width(), ext.height(), esc, q);
        const QPolygonF text = QuadPolygon(q);
        int c = p.Along >= -half && p.Along + w <= half ? 0 : 1;
        for (const TCovered& other : covered)
            if (SharedArea(text, other.Area) > 1.0) // more than touching at an edge
                c += other.Weight;
        return c;
    };
    const TPlace* best = nullptr;
    int bestCost = 0;
    for (const TPlace& p : places)
        if (const int c = cost(p); !best || c < bestCost) {
            best = &p;
            bestCost = c;
            if (c == 0)
                break;
        }
    return origin(*best);
}
// The screen point a label text centred on the anchor starts at.
QPoint LabelTextStart(const TGCollFigure& d, TGPoint anchor, QSize ext, double a) {
    return ToQ(d.WorldPointToScreen(anchor)) -
           QPoint(RoundEven(ext.width() * std::cos(a) / 2), -RoundEven(ext.width() * std::sin(a) / 2));
}

// The anchor of a label laid out at its branch, moved aside where the room
// of the pass says the place is taken: to the other side of the branch,
// along it, then a line or two farther out; the first free place wins, and
// where none is free the one that covers least. The place it gets is taken.
TGPoint RoomyLabelAnchor(const TGCollFigure& d, TLabelRoom& room, TGPoint anchor, double a,
                         QSize ext, int esc) {
    const double k = d.Scale > 0 ? 1.0 / d.Scale : 0; // world units a pixel
    const double w = ext.width(), h = ext.height();
    const double D = PlanDistance(d, d.DataOffsetPx) * d.Scale; // pixels
    const double across = -(2 * D + h);                          // to the other side
    const double along = w / 2 + h / 2;
    const double line = 1.2 * h;
    const struct {
        double Up, Along; // pixels: up from the text's side, along the text
    } shifts[] = {{0, 0},
                  {across, 0},
                  {0, along},
                  {0, -along},
                  {across, along},
                  {across, -along},
                  {line, 0},
                  {across - line, 0},
                  {line, along},
                  {line, -along},
                  {across - line, along},
                  {across - line, -along},
                  {2 * line, 0},
                  {across - 2 * line, 0}};
    const double ux = std::cos(a), uy = std::sin(a); // along the text, world (Y up)
    const double px = -uy, py = ux;                  // up from it
    QVector<TGPoint> anchors;
    QVector<QPolygonF> places;
    for (const auto& s : shifts) {
        const TGPoint at{anchor.X + RoundEven((px * s.Up + ux * s.Along) * k),
                         anchor.Y + RoundEven((py * s.Up + uy * s.Along) * k)};
        QPoint q[4];
        TextQuad(LabelTextStart(d, at, ext, a), ext.width(), ext.height(), esc, q);
        anchors << at;
        places << QuadPolygon(q);
    }
    return anchors[room.Place(places)];
}
} // namespace

void TGBranch::LabelSegment(TGPoint& a, TGPoint& b) const {
    a = FirstPoint;
    b = SecondPoint;
    if (TypeId == idBranchPolyline) {
        const auto* p = static_cast<const TGBranchPolyline*>(this);
        if (!p->Vertices.isEmpty())
            a = p->Vertices.last();
    }
}

TGPoint TGBranch::LabelMiddle() const {
    TGPoint a, b;
    LabelSegment(a, b);
    return {int32_t((int64_t(a.X) + b.X) / 2), int32_t((int64_t(a.Y) + b.Y) / 2)};
}

void TGBranch::ShiftOwnPlaces(TGPoint d) {
    if (d.X == 0 && d.Y == 0)
        return;
    auto shift = [d](TGPoint& p) { p.X += d.X, p.Y += d.Y; };
    if (OwnNameLabel)
        shift(NameLabelOffset);
    if (OwnNumberLabel)
        shift(NumberLabelOffset);
    if (DataBox.Placed)
        shift(DataBox.Anchor);
    // The marks move with the branch whether placed or not: a mark's default
    // place is worked out again as it is drawn, and an arrow turned by hand
    // later stands where its position says.
    for (int i = 0; i < 8; ++i)
        shift(MarkInFileOrder(i).Position);
}

void TGBranch::ForgetOwnPlaces() {
    OwnNameLabel = 0;
    OwnNumberLabel = 0;
    DataBox.Placed = 0;
    for (int i = 0; i < 8; ++i)
        MarkInFileOrder(i).OwnPosition = 0;
    ArrowFollowsBranch = 1;
    LabelAngle = -1.0;
}

void TGBranch::ForgetDrawnLabels() {
    std::fill(std::begin(NameLabelQuad), std::end(NameLabelQuad), QPoint());
    std::fill(std::begin(NumberLabelQuad), std::end(NumberLabelQuad), QPoint());
    DataBox.Bounds = TGRect{};
    FlowMark.TextSize[0] = FlowMark.TextSize[1] = 0;
}

void TGBranch::DrawBranchLabel(TGCanvas& c, bool positiveOnly, bool numbersShown, bool nameShown,
                               const TGFontRec& font) {
    if (!Doc || !Visible)
        return;
    const bool numberShown = numbersShown && !(positiveOnly && Number < 0);
    QString text;
    if (numberShown && nameShown)
        text = QStringLiteral("(%1) %2").arg(Number).arg(Name);
    else if (numberShown)
        text = QStringLiteral("(%1)").arg(Number);
    else if (nameShown)
        text = Name;
    else
        return;
    TGPoint* offset;
    int32_t* size;
    uint8_t own;
    QPoint* quad;
    if (nameShown) {
        offset = &NameLabelOffset, size = NameLabelSize, own = OwnNameLabel, quad = NameLabelQuad;
    } else if (ShowNumberLabel) {
        offset = &NumberLabelOffset, size = NumberLabelSize, own = OwnNumberLabel;
        quad = NumberLabelQuad;
    } else {
        return;
    }
    TGPoint p1, p2;
    LabelSegment(p1, p2);
    double a = DirectionAngle(p1, p2);
    if (LabelAngle != -1.0 && !Doc->SpatialViewActive)
        a = LabelAngle;
    a = Upright(a);
    // A label the user placed on the plan keeps that place, which means
    // nothing in the spatial view: there it stands at its branch as the
    // others do, and keeps its place for the plan.
    const bool placed = own && !Doc->SpatialViewActive;
    TGPoint anchor = *offset;
    if (!placed) {
        const double D = PlanDistance(*Doc, Doc->DataOffsetPx);
        const TGPoint mid{int32_t((int64_t(p1.X) + p2.X) / 2), int32_t((int64_t(p1.Y) + p2.Y) / 2)};
        anchor = {mid.X - RoundEven(D * std::sin(a)), mid.Y + RoundEven(D * std::cos(a))};
    }
    const int esc = EscapementFor(a);
    c.SetFont(font, Doc->FontHeightFor(font), esc);
    const QSize ext = c.TextExtent(text);
    size[0] = ext.width(), size[1] = ext.height();
    if (TLabelRoom* room = placed ? nullptr : TLabelRoom::Current())
        anchor = RoomyLabelAnchor(*Doc, *room, anchor, a, ext, esc);
    if (!placed && !own)
        *offset = anchor;
    const QPoint sp = placed ? ToQ(Doc->WorldPointToScreen(anchor))
                             : LabelTextStart(*Doc, anchor, ext, a);
    c.TextOut(sp.x(), sp.y(), text);
    TextQuad(sp, ext.width(), ext.height(), esc, quad);
}

int (*FlowUnitsShown)() = nullptr;

QString MeasuredFlowText(const TGBranchMarkRec& mark, int unitsShown) {
    if (mark.Value == -1)
        return QString();
    // The number is the air in m3/s times the unit it was given in.
    const int given = FlowUnitIsKept(mark.Flag) ? mark.Flag : unitsShown;
    // Hundredths are no unit shown: they read as m3/s unless m3/min are.
    if (given == kFlowHundredthsPerSecond && unitsShown != 60)
        unitsShown = 1;
    if (given == unitsShown || given == 0 || (unitsShown != 1 && unitsShown != 60))
        return QString::number(mark.Value);
    const double air = double(mark.Value) / given;
    if (unitsShown == 60)
        return QString::number(RoundEven(air * 60));
    QString text = QString::number(air, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), Utils_DecimalSeparator());
}

void TGBranch::DrawFlowLabel(TGCanvas& c, const TGFontRec& font) {
    if (!Doc || !Visible || Number <= 0 || !FlowMark.MarkVisible || FlowMark.Value == -1)
        return;
    TGPoint p1, p2;
    LabelSegment(p1, p2);
    const double a = Upright(DirectionAngle(p1, p2));
    const QString text =
        QStringLiteral("Qф=") + MeasuredFlowText(FlowMark, FlowUnitsShown ? FlowUnitsShown() : 0);
    const int esc = EscapementFor(a);
    c.SetFont(font, Doc->FontHeightFor(font), esc);
    const QSize ext = c.TextExtent(text);
    FlowMark.TextSize[0] = ext.width(), FlowMark.TextSize[1] = ext.height();
    // A flow placed by hand on the plan stands at its branch in the spatial
    // view, as the branch's label does, and keeps its place for the plan.
    TGPoint at = FlowMark.Position;
    if ((!FlowMark.OwnPosition || Doc->SpatialViewActive) && Doc->Scale > 0) {
        at = FreeFlowLabelPlace(*this, a, ext);
        if (!FlowMark.OwnPosition)
            FlowMark.Position = at;
    }
    FlowMark.ScreenPosition = Doc->WorldPointToScreen(at);
    c.TextOut(FlowMark.ScreenPosition.X, FlowMark.ScreenPosition.Y, text);
}

void TGBranch::DrawNodePressures(TGCanvas& c, const TGFontRec& font, bool numbersShown) {
    if (!Doc || !Visible || Number <= 0 || !Nodes)
        return;
    const TGCanvas::TState saved = c.SaveState();
    c.SetFont(font, Doc->FontHeightFor(font), 0);
    if (c.FontHeight() != 0) {
        c.TextAlign = TTextAlign::Top;
        c.BrushStyle = bsClear;
        c.FontColor = clRed;
        for (int32_t idx : {StartNodeIndex, EndNodeIndex}) {
            if (!Nodes->IsValid(idx))
                continue;
            const TGCustomNode& n = Nodes->Items[idx];
            if (!n.ShowLabel)
                continue;
            QPoint p = ToQ(Nodes->LabelScreenPoint(n));
            if (numbersShown && n.NodeVisible)
                p.rx() += n.LabelWidth;
            const QString text = QStringLiteral("[%1]").arg(n.PressureText);
            c.TextOut(p.x(), p.y(), text);
            const QSize ext = c.TextExtent(text);
            Mark4.TextSize[0] = ext.width(), Mark4.TextSize[1] = ext.height();
        }
    }
    c.RestoreState(saved);
}

void TGBranch::DrawArrowMark(TGCanvas& c, bool markerFlag, int32_t arrowScale, bool arrowInside) {
    if (!Doc || !Visible || Number <= 0 || !ArrowMark.MarkVisible)
        return;
    TGPoint prev, end;
    LabelSegment(prev, end);
    const TGPoint s0 = Doc->WorldPointToScreen(FirstPoint), s1 = Doc->WorldPointToScreen(end);
    const double scale = Doc->Scale * Doc->LabelScale;
    // The arrow scale is a length of the drawing, as a legend sign's size
    // is: on the screen it is that length at the current scale, so the arrows
    // stay with the branches at every zoom.
    if (std::hypot(double(s1.X) - s0.X, double(s1.Y) - s0.Y) <= arrowScale * scale)
        return;
    // An arrow placed by hand keeps the angle the user gave it.
    double d0 = ArrowMark.MarkAngle;
    if (ArrowFollowsBranch) {
        d0 = DirectionAngle(prev, end);
        ArrowMark.MarkAngle = d0;
    }
    const double d = ActualFlow < 0 ? d0 + kPi : d0;
    const double L = 5.0 * arrowScale * scale;
    TGPoint anchor;
    if (ArrowFollowsBranch) {
        anchor = {int32_t((int64_t(prev.X) + end.X) / 2), int32_t((int64_t(prev.Y) + end.Y) / 2)};
        if (!arrowInside) {
            const double A = PlanDistance(*Doc, Doc->ArrowShiftPx);
            anchor.X -= std::abs(RoundEven(A * std::cos(d0 + kPi / 2)));
            anchor.Y += std::abs(RoundEven(A * std::sin(d0 + kPi / 2)));
        }
    } else {
        anchor = ArrowMark.Position;
    }
    const TGPoint sp = Doc->WorldPointToScreen(anchor);
    ArrowMark.ScreenPosition = sp;
    QPointF P(sp.X, sp.Y);
    QPointF T = P + QPointF(L * std::cos(d), -L * std::sin(d));
    const double h = RoundEven(0.33 * L);
    QPointF b1 = T - h * QPointF(std::cos(d + 0.3), -std::sin(d + 0.3));
    QPointF b2 = T - h * QPointF(std::cos(d - 0.3), -std::sin(d - 0.3));
    QPointF t1 = P - (h / 2) * QPointF(std::sin(d), std::cos(d));
    QPointF t2 = P + (h / 2) * QPointF(std::sin(d), std::cos(d));
    if (ArrowFollowsBranch) {
        const QPointF back = (T - P) / 2;
        P -= back, T -= back, b1 -= back, b2 -= back, t1 -= back, t2 -= back;
    }
    const TGCanvas::TState saved = c.SaveState();
    c.PenStyle = psSolid;
    c.PenWidth = Doc->DefaultPenWidth;
    c.PenColor = c.BrushColor = ArrowMark.Color;
    c.PenMode = TPenMode::Copy;
    const bool tail = markerFlag && ArrowMark.Color == clBlue;
    c.BrushStyle = tail ? bsClear : bsSolid;
    c.Line(P.toPoint(), T.toPoint());
    const QPoint head[3] = {T.toPoint(), b1.toPoint(), b2.toPoint()};
    c.Polygon(head, 3);
    if (tail)
        c.Line(t1.toPoint(), t2.toPoint());
    c.RestoreState(saved);
}

void TGBranch::DrawDataBox(TGCanvas& c, bool leader, bool frame, const TGFontRec& font,
                           double scale, AColor frameColor, int32_t leaderLength) {
    const QStringList lines = DataBoxLines(*this);
    if (lines.isEmpty())
        return;
    TGPoint a, b;
    LabelSegment(a, b);
    // The box stands at the branch's middle as the document draws it; the
    // scale given sizes the text and the leader only, which in the spatial
    // view differs from the document's scale.
    const TGPoint mid{int32_t((int64_t(a.X) + b.X) / 2), int32_t((int64_t(a.Y) + b.Y) / 2)};
    const TGPoint m = Doc->WorldPointToScreen(mid);
    TGPoint own = Doc->WorldPointToScreen(DataBox.Anchor);
    bool ownPlace = DataBox.Placed && !Doc->SpatialViewActive;
    if (TLabelRoom* room = ownPlace ? nullptr : TLabelRoom::Current()) {
        // Where boxes would lie on one another, this one goes below the one
        // before, to the branch's other side, or above the branch.
        const TGCanvas::TState saved = c.SaveState();
        const QSize size = TextBoxSize(c, lines, font, scale);
        c.RestoreState(saved);
        const int l = RoundEven(leaderLength * scale);
        const int down = size.height() + 2, left = -(2 * l + size.width());
        const int up = -(2 * l + size.height());
        const QRect box = room->PlaceBox(QRect(QPoint(m.X + l, m.Y + l), size),
                                         {{0, 0},
                                          {0, down},
                                          {left, 0},
                                          {left, down},
                                          {0, up},
                                          {left, up},
                                          {0, 2 * down},
                                          {left, 2 * down},
                                          {0, up - down},
                                          {left, up - down}});
        own = {box.left(), box.top()};
        ownPlace = true;
    }
    const QRect r = DrawTextBox(c, lines, leader, ownPlace, frame, font, scale, frameColor,
                                leaderLength, QPoint(m.X, m.Y), QPoint(own.X, own.Y));
    DataBox.Bounds = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool TGBranch::DrawPlaMarker(TGCanvas& c, const TGFontRec& font, bool printing,
                             int32_t selectedPosition) {
    if (!Doc || !Visible || Number <= 0 || !PlaMark.MarkVisible || PlaMark.Value <= 0)
        return false;
    const double k = Doc->Scale * Doc->LabelScale;
    if (FontHeightAtScale(k, font.Size) == 0)
        return false;
    const QString text = QString::number(PlaMark.Value);
    c.SetFont(font, FontHeightAtScale(k, font.Size), 0);
    const QSize ext = c.TextExtent(text);
    if (!PlaMark.OwnPosition) {
        TGPoint p1, p2;
        LabelSegment(p1, p2);
        double a = DirectionAngle(p1, p2);
        const int deg = RoundEven(a * 180.0 / kPi);
        if (deg > 90 || deg < -89)
            a += kPi;
        const double s = Doc->SignSize;
        PlaMark.Position = {
            int32_t((int64_t(p1.X) + p2.X) / 2) + RoundEven(s * std::sin(a) / 2 * Doc->LabelScale),
            int32_t((int64_t(p1.Y) + p2.Y) / 2) + RoundEven(s * std::cos(a) / 2 * Doc->LabelScale)};
    }
    int r = RoundEven(k * Doc->SignSize / 3);
    if (!printing)
        r = std::min(r, 20);
    const int inner = RoundEven(r * 3 / 4.0);
    const TGPoint sp = Doc->WorldPointToScreen(PlaMark.Position);
    PlaMark.ScreenPosition = sp;
    const TGCanvas::TState saved = c.SaveState();
    c.PenMode = TPenMode::Copy, c.PenStyle = psSolid, c.PenWidth = 1, c.BrushStyle = bsSolid;
    const int x = sp.X, y = sp.Y;
    switch (PlaMark.Flag) {
    case 2:
        c.PenColor = clBlack, c.BrushColor = kYellow;
        c.Pie(x - r, y - r, x + r, y + r, x + r, y, x - r, y);
        c.BrushColor = clRed;
        c.Pie(x - r, y - r, x + r, y + r, x - r, y, x + r, y);
        break;
    default: {
        static const AColor ring[5] = {clRed, kYellow, clRed, clBlack, clBlue};
        const AColor rc = PlaMark.Flag < 5 ? ring[PlaMark.Flag] : clRed;
        c.PenColor = rc, c.BrushColor = rc;
        c.Ellipse(x - r, y - r, x + r, y + r);
        break;
    }
    }
    c.PenColor = clBlack, c.BrushColor = PlaMark.Color;
    c.Ellipse(x - inner, y - inner, x + inner, y + inner);
    c.BrushStyle = bsClear;
    c.TextAlign = TTextAlign::Top;
    c.TextOut(x - ext.width() / 2, y - ext.height() / 2, text);
    c.RestoreState(saved);
    if (selectedPosition > 0 && PlaMark.Value == selectedPosition) {
        Doc->HighlightMarkerPos = PlaMark.Position;
        Doc->HighlightMarkerKind = PlaMark.Flag;
        Doc->HighlightMarkerNumber = PlaMark.Value;
        return true;
    }
    return false;
}

bool TGBranch::BranchGripTest(TGPoint screen, bool namesShown, TGPoint& outPoint, int& outIndex,
                              int& code, int32_t signSize, double scale, int32_t tolerance,
                              bool arrowsShown, bool positionsShown, bool flowsShown,
                              bool numbersShown) {
    const QPoint P(screen.X, screen.Y);
    bool hit = false;
    if (namesShown && InQuad(P, NameLabelQuad)) {
        code = 4, outPoint = NameLabelOffset, hit = true;
    }
    if (!hit && numbersShown && InQuad(P, NumberLabelQuad)) {
        code = 5, outPoint = NumberLabelOffset, hit = true;
    }
    if (!hit && DataBox.Bounds.Right > DataBox.Bounds.Left && P.x() >= DataBox.Bounds.Left &&
        P.x() < DataBox.Bounds.Right && P.y() >= DataBox.Bounds.Top &&
        P.y() < DataBox.Bounds.Bottom) {
        code = 13, hit = true;
        outPoint = Doc ? Doc->ScreenToWorld(DataBox.Bounds.Left, DataBox.Bounds.Top) : TGPoint{};
    }
    // The marks are small: a square of the tolerance in pixels, at least 3.
    const int tp = std::max(3, RoundEven(tolerance * scale));
    auto near = [&](TGPoint s) {
        return std::abs(s.X - P.x()) <= tp && std::abs(s.Y - P.y()) <= tp;
    };
    if (flowsShown && FlowMark.MarkVisible) {
        const TGPoint s = FlowMark.ScreenPosition;
        if (P.x() >= s.X && P.x() < s.X + FlowMark.TextSize[0] && P.y() <= s.Y &&
            P.y() > s.Y - FlowMark.TextSize[1]) {
            code = 10, outIndex = 1, outPoint = FlowMark.Position, hit = true;
        }
    }
    if (positionsShown && PlaMark.MarkVisible && near(PlaMark.ScreenPosition)) {
        const int32_t cc = RoundEven(signSize * scale / 3);
        code = 10, outIndex = 3, hit = true;
        outPoint = {PlaMark.Position.X + cc, PlaMark.Position.Y + 2 * cc};
    }
    if (arrowsShown && ArrowMark.MarkVisible && !ArrowFollowsBranch &&
        near(ArrowMark.ScreenPosition)) {
        code = 10, outIndex = 5, outPoint = ArrowMark.Position, hit = true;
    }
    if (TypeId == idBranchPolyline && Doc) {
        const TGPoint W = Doc->ScreenToWorld(screen.X, screen.Y);
        const auto* pl = static_cast<const TGBranchPolyline*>(this);
        for (int i = 0; i < pl->Vertices.size(); ++i) {
            const TGPoint v = pl->Vertices[i];
            if (std::abs(v.X - W.X) <= tolerance && std::abs(v.Y - W.Y) <= tolerance) {
                code = 9, outIndex = i, outPoint = v, hit = true;
                break;
            }
        }
    }
    return hit;
}

void TGBranch::SetArrowAngle(double degrees) {
    ArrowMark.MarkAngle = degrees * kPi / 180.0;
    ArrowFollowsBranch = 0;
}

void SetBranchPropertyText(TGBranch& b, int key, const QString& text) {
    int i = -1;
    switch (key) {
    case 1:
        i = 0;
        break;
    case 2:
        i = 1;
        break;
    case 4:
        i = 2;
        break;
    case 8:
        i = 3;
        break;
    case 16:
        i = 4;
        break;
    default:
        return;
    }
    b.DataBox.Texts[i] = text;
}
