// The document's drawing pass (figures, then the label layers over them),
// its extent, and picking: the figure, node or grip under a point.

#include "GBranch.h"
#include "GCanvas.h"
#include "GCollFigure.h"
#include "GLabelRoom.h"
#include "GShapes.h"
#include "GSign.h"
#include "GTextPicture.h"

#include <QFontMetrics>

#include <cmath>
#include <optional>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;

// Restores the canvas's pen and brush also when drawing throws.
class TCanvasGuard {
public:
    // The state is copied on construction, so the guard must be made before the first change to
    // the pen or brush; Draw's early return then restores the canvas too.
    explicit TCanvasGuard(TGCanvas& c) : m_c(c), m_state(c.SaveState()) {}
    ~TCanvasGuard() { m_c.RestoreState(m_state); }

private:
    TGCanvas& m_c;
    TGCanvas::TState m_state;
};

// A branch shows when its own flag, its working type and its seam all allow it. An index outside
// its list, such as -1, hides nothing, so a branch with no type or seam assigned still shows.
bool BranchShown(const TGCollFigure& d, const TGBranch& b) {
    if (!b.Visible)
        return false;
    const int i = b.WorkingTypeIndex;
    if (i >= 0 && i < d.TipV.Count() && !d.TipV.Items[i].Visible)
        return false;
    // A seam switched off in the menu hides its branches as a type does.
    const int s = b.SeamIndex;
    return s < 0 || s >= d.Plast.Count() || d.Plast.Items[s].Flag != 0;
}

// Bottom is the smaller Y and Top the larger. Rounding goes outward so that the point is never cut
// off: (10.2, -3.5) gives a Left of at most 10, a Right of at least 11, a Bottom of at most -4 and
// a Top of at least -3.
void Grow(TGRect& r, double x, double y) {
    r.Left = std::min(r.Left, int32_t(std::floor(x)));
    r.Right = std::max(r.Right, int32_t(std::ceil(x)));
    r.Bottom = std::min(r.Bottom, int32_t(std::floor(y)));
    r.Top = std::max(r.Top, int32_t(std::ceil(y)));
}

// A text of (w, h) pixels at a world anchor, turned by a, in world units.
void GrowByText(TGRect& r, TGPoint at, double w, double h, double a) {
    // The text runs along (c, s) and rises along (-s, c). At a = 0 the corners are the anchor,
    // then w to the right, w right and h up, and h up; at a quarter turn the text runs up and its
    // height extends to the left.
    const double c = std::cos(a), s = std::sin(a);
    Grow(r, at.X, at.Y);
    Grow(r, at.X + w * c, at.Y + w * s);
    Grow(r, at.X + w * c - h * s, at.Y + w * s + h * c);
    Grow(r, at.X - h * s, at.Y + h * c);
}

// The grips of a branch's labels and marks (name, number, data box, flow,
// emergency-plan position, arrow), as against its vertices.
bool IsLabelGrip(int code) {
    return code == 4 || code == 5 || code == 10 || code == 13;
}

// Turns text that would read upside down by half a turn: 135 degrees becomes -45, and -90 becomes
// 90, so both vertical directions read the same way. Only one half turn is applied, so the angle
// is expected within -180 to 180 degrees.
double UprightAngle(double a) {
    const int deg = RoundEven(a * 180.0 / kPi);
    if (deg > 90)
        return a - kPi;
    if (deg < -89)
        return a + kPi;
    return a;
}
} // namespace

// The box starts at corner o, runs w along the text and h across it; mode 1 means level text
// whatever the angle. With o = (100, 50), w = 40, h = 10 and an angle of 0 or 180 degrees, the
// corners are (100, 50), (140, 50), (140, 60) and (100, 60). They are passed in order round the
// box, which makes them a quadrilateral that does not cross itself.
bool PointInLabelBox(TGPoint p, TGPoint o, double w, double h, double a, int mode) {
    if (mode == 1)
        a = 0;
    a = UprightAngle(a);
    const double c = std::cos(a), s = std::sin(a);
    const TGPoint A = o;
    const TGPoint B{RoundEven(o.X + w * c), RoundEven(o.Y + w * s)};
    const TGPoint C{RoundEven(o.X + w * c - h * s), RoundEven(o.Y + w * s + h * c)};
    const TGPoint D{RoundEven(o.X - h * s), RoundEven(o.Y + h * c)};
    return PointInQuad(p.X, p.Y, A, B, C, D);
}

// Group mixes figures and nodes in one list: the first number of an entry is the index, the second
// the kind. Without the kind test, figure 3 would count as grouped whenever node 3 is. Entries
// shorter than two numbers are passed over.
bool TGCollFigure::IsInGroup(int index) const {
    for (const QVector<int32_t>& e : Group)
        if (e.size() >= 2 && e[1] != idNodes && e[0] == index)
            return true;
    return false;
}

bool TGCollFigure::IsNodeInGroup(int index) const {
    for (const QVector<int32_t>& e : Group)
        if (e.size() >= 2 && e[1] == idNodes && e[0] == index)
            return true;
    return false;
}

// May leave the canvas in NotCopy mode, so the caller has to set Copy again before drawing
// anything else.
void TGCollFigure::DrawFigure(int index, TGCanvas& c, bool selected, TGDrawContext& ctx) {
    TGCustomFigure* f = GetFigure(index);
    if (!f)
        return;
    if (f->TypeId == idPicture && !DrawPictures)
        return;
    if (f->IsBranch() && !BranchShown(*this, *static_cast<TGBranch*>(f)))
        return;
    // The pen colour has to be on the canvas before the mode is chosen below, because that test
    // reads it back from there. The background's top byte is masked off, so only its three colour
    // bytes are compared.
    c.PenWidth = f->PenWidth();
    c.PenColor = f->PenColor();
    c.PenStyle = f->PenStyle();
    c.BrushColor = f->BrushColor();
    c.BrushStyle = f->BrushStyle();
    // A selected figure shows in the inverse of its pen colour, unless that
    // inverse is the background itself.
    c.PenMode = selected && InvertColor(c.PenColor) != (ctx.BackgroundColor & 0xFFFFFF)
                    ? TPenMode::NotCopy
                    : TPenMode::Copy;
    const bool spatial = SpatialViewActive;
    // In the spatial view only branches and signs draw; the other kinds listed are plan-only. A
    // kind missing from this list draws nothing, so a new figure type needs a case here.
    switch (f->TypeId) {
    case idBranchLine:
    case idBranchPolyline:
    case idSign:
        f->Draw(ctx);
        break;
    case idArc:
    case idText:
    case idPicture:
    case idRectangle:
    case idElipse:
    case idPolygon:
    case idLine:
    case idVStolb:
        if (!spatial)
            f->Draw(ctx);
        break;
    default:
        break;
    }
}

// Paints in layers, each over the one before: figures, branch names and numbers, nodes and their
// numbers, then plan positions, pressures, arrows, data boxes and flows. Moving a block changes
// what covers what.
void TGCollFigure::Draw(TGCanvas* canvas, const QString& pictureFolder, AColor background,
                        int branchOption, bool printing, bool dragging, bool withoutLabels,
                        int /*nodeOption*/) {
    if (!canvas)
        return;
    TGCanvas& c = *canvas;
    const bool marks = !withoutLabels && !printing && MarksVisible;
    // A drag repaint neither recomputes the junctions nor draws in junction mode, as the same flag
    // goes into the context and to DrawNodes.
    const bool junctions = Junctions && !dragging;
    if (junctions) {
        RebuildNodeBranches();
        ComputeJunctions();
    }
    TCanvasGuard guard(c);
    // This changes the document's own field, not a local copy: 60001 becomes 10 and stays so after
    // the pass, while 60000 is kept.
    if (ArrowScale > 60000)
        ArrowScale = 10;
    TGDrawContext ctx;
    ctx.Canvas = &c;
    ctx.Scale = Scale * LabelScale;
    ctx.PictureFolder = pictureFolder;
    ctx.IncidentKind = branchOption;
    ctx.BackgroundColor = background;
    ctx.MarkColor = MarkColor;
    ctx.ShowPlaPositions = ShowPlaPositions;
    ctx.ShowMarks = marks;
    ctx.JunctionMode = junctions;
    ctx.ShowBranchDirections = ShowBranchDirections;
    ctx.Printing = printing;
    ctx.ArrowSize = ArrowSize;
    ctx.SignSize = SignSize;
    for (int i : VisibleList) {
        DrawFigure(i, c, i == Selected || IsInGroup(i), ctx);
        // DrawFigure may have left NotCopy for a selected figure; the labels below, and any figure
        // that sets no mode of its own, rely on Copy.
        c.PenMode = TPenMode::Copy;
    }
    // The nodes are skipped here as well as the labels. Returning before the boxes are forgotten
    // keeps those of the last full pass.
    if (dragging || withoutLabels)
        return;
    // The label boxes picking tries are those of this pass: a label hidden
    // since the last one catches no click.
    for (const auto& f : Figures)
        if (f->IsBranch())
            static_cast<TGBranch*>(f.get())->ForgetDrawnLabels();
    // Done even with ShowNodeNumbers off; otherwise node numbers that have just been hidden would
    // keep their boxes.
    Nodes.ForgetLabelBoxes();

    // Applies the same test as DrawFigure, so a branch hidden by its type or seam gets no label,
    // marker or data box either.
    auto eachVisibleBranch = [&](auto&& fn) {
        for (int i : VisibleList)
            if (TGBranch* b = BranchAt(i); b && BranchShown(*this, *b))
                fn(*b);
    };

    // Branch names and numbers. In the spatial view each stands clear of
    // those drawn before it where there is room.
    std::optional<TLabelRoom> room;
    // Stays alive until Draw returns, not just for the names and numbers; in the plan view it is
    // never created.
    if (SpatialViewActive)
        room.emplace();
    if (ShowNames || ShowBranchNumbers) {
        c.BrushStyle = bsClear;
        c.TextAlign = TTextAlign::Bottom;
        c.PenMode = TPenMode::Copy;
        eachVisibleBranch([&](TGBranch& b) {
            // A name needs the document's switch, a non-empty text and the branch's own flag.
            // Where it shows, its font is the one passed for the whole label, even if the number
            // is written too.
            const bool nameShown = ShowNames && !b.Name.isEmpty() && b.ShowName;
            if (!nameShown && !ShowBranchNumbers)
                return;
            b.DrawBranchLabel(c, PositiveOnly, ShowBranchNumbers, nameShown,
                              nameShown ? NamesFont : BranchNumberFont);
        });
    }

    // Nodes and their labels.
    int r = RoundEven(Scale * LabelScale * NodeSize / 2);
    if (!printing)
        r = std::min(r, 8);
    Nodes.DrawNodes(c, r, junctions);
    // The pressures are written by the branches below, in red beside the
    // number; the node labels carry the numbers only.
    if (ShowNodeNumbers)
        Nodes.DrawNodeLabels(c, NodeNumberFont, true, false, PositiveOnly);

    // Data layers.
    c.BrushStyle = bsClear;
    c.TextAlign = TTextAlign::Bottom;
    if (ShowPlaPositions) {
        const TGBranch* sel = BranchAt(Selected);
        // Without a selected branch the position passed is -1.
        const int32_t position = sel ? sel->PlaMark.Value : -1;
        bool blink = false;
        // Branches whose number is not yet positive, as NextFreeBranchNumber hands them out, get
        // no marker. The |= matters: it calls DrawPlaMarker for each numbered branch, whereas a
        // short-circuiting || would stop drawing markers after the first that blinks.
        eachVisibleBranch([&](TGBranch& b) {
            if (b.Number > 0)
                blink |= b.DrawPlaMarker(c, DataFont, printing, position);
        });
        // Raised once per pass, however many markers blink.
        if (blink && OnMarkerBlink)
            OnMarkerBlink();
    }
    if (ShowPressures)
        eachVisibleBranch([&](TGBranch& b) { b.DrawNodePressures(c, DataFont, ShowNodeNumbers); });
    if (ShowAirDirections)
        eachVisibleBranch(
            [&](TGBranch& b) { b.DrawArrowMark(c, MarksVisible, ArrowScale, ArrowInside); });
    if (ShowCalcData)
        eachVisibleBranch([&](TGBranch& b) {
            // The bounds of the box as drawn are used again when CutBranch places the data boxes
            // of the two pieces, so they have to match what is on the screen.
            b.DrawDataBox(c, LeaderLength > 0, Frame, DataFont, Scale * LabelScale, FrameColor,
                          LeaderLength);
        });
    // The measured flows last: each finds a place clear of its branch's
    // label and data box, which stand where this pass has just put them.
    if (ShowFlows) {
        c.BrushStyle = bsClear;
        c.TextAlign = TTextAlign::Bottom;
        eachVisibleBranch([&](TGBranch& b) { b.DrawFlowLabel(c, DataFont); });
    }
}

// Outlines each visible-list branch that bears one of the numbers. Several branches with one
// number are all drawn, and a number that no branch has is ignored.
void TGCollFigure::DrawHighlightedBranches(TGCanvas& c, AColor color,
                                           const QVector<int32_t>& numbers) {
    TCanvasGuard guard(c);
    c.PenWidth = RoundEven(DefaultWidth * Scale);
    c.PenColor = color;
    c.PenStyle = psSolid;
    c.PenMode = TPenMode::Copy;
    c.BrushStyle = bsClear;
    for (int32_t number : numbers)
        for (int i : VisibleList) {
            const TGBranch* b = BranchAt(i);
            if (!b || b->Number != number || !b->Visible)
                continue;
            // The path runs from the first point through the bends of a polyline to the second
            // point, in screen pixels: a plain line gives two points, a polyline with three
            // vertices five.
            QVector<QPoint> path;
            auto add = [&](TGPoint w) {
                const TGPoint s = WorldPointToScreen(w);
                path.append(QPoint(s.X, s.Y));
            };
            add(b->FirstPoint);
            if (b->TypeId == idBranchPolyline)
                for (const TGPoint& v : static_cast<const TGBranchPolyline*>(b)->Vertices)
                    add(v);
            add(b->SecondPoint);
            c.Polyline(path.constData(), int(path.size()));
        }
}

TGRect TGCollFigure::GetExtent() const {
    if (Figures.empty())
        return {};
    TGRect r = Figures.front()->Bounds;
    // Pixels per world unit. Text is measured in pixels and divided by k, so 60 pixels at k = 0.5
    // cover 120 world units; the extent therefore depends on the current zoom.
    const double k = Scale * LabelScale;
    // Node labels keep their plan offsets in pixels (see DrawNodeLabels).
    const double labelK = SpatialViewActive && LabelScale > 0 ? LabelScale : 1.0;
    auto metrics = [&](const TGFontRec& f) {
        return QFontMetrics(MakeSchemeFont(f, FontHeightAtScale(k, f.Size)));
    };
    // Each font is measured at most once per call, and only when some branch shows that kind of
    // label.
    std::optional<QFontMetrics> numberFm, nameFm, dataFm;
    for (const auto& fp : Figures) {
        const TGCustomFigure& f = *fp;
        if (SpatialViewActive && !f.IsBranch())
            continue;
        GrowRect(r, f.Bounds);
        if (!f.IsBranch())
            continue;
        const auto& b = static_cast<const TGBranch&>(f);
        // Only the anchor of a node's label is taken in, not the size of its text.
        for (int32_t idx : {b.StartNodeIndex, b.EndNodeIndex})
            if (Nodes.IsValid(idx)) {
                const TGCustomNode& n = Nodes.Items[idx];
                Grow(r, double(n.X) + n.LabelDX * labelK, double(n.Y) + n.LabelDY * labelK);
            }
        // Guards the divisions by k below. Written as a negation, it also stops a NaN scale; the
        // bounds and node labels have been counted by then.
        if (!(k > 0))
            continue;
        TGPoint p1, p2;
        b.LabelSegment(p1, p2);
        // Labels follow the branch's label segment, turned upright by the same rule
        // PointInLabelBox uses.
        const double a = UprightAngle(DirectionAngle(p1, p2));
        if (ShowBranchNumbers && b.ShowNumberLabel) {
            if (!numberFm)
                numberFm.emplace(metrics(BranchNumberFont));
            const QString t = QStringLiteral("(%1)").arg(b.Number);
            GrowByText(r, b.NumberLabelOffset, numberFm->horizontalAdvance(t) / k,
                       numberFm->height() / k, a);
        }
        if (ShowNames && b.ShowName && !b.Name.isEmpty()) {
            if (!nameFm)
                nameFm.emplace(metrics(NamesFont));
            GrowByText(r, b.NameLabelOffset, nameFm->horizontalAdvance(b.Name) / k,
                       nameFm->height() / k, a);
        }
        if (ShowFlows) {
            if (!dataFm)
                dataFm.emplace(metrics(DataFont));
            // A fixed sample text stands in for the flow, so the room reserved does not vary with
            // the measured value.
            GrowByText(r, b.FlowMark.Position,
                       dataFm->horizontalAdvance(QStringLiteral("[00000]")) / k,
                       dataFm->height() / k, a);
        }
        if (ShowPlaPositions) {
            const int32_t m = RoundEven(SignSize * k / 3);
            Grow(r, double(b.PlaMark.Position.X) - m, double(b.PlaMark.Position.Y) - m);
            Grow(r, double(b.PlaMark.Position.X) + m, double(b.PlaMark.Position.Y) + m);
        }
    }
    return r;
}

// Takes a screen point. On success either node is set and figure is -1, or the reverse. On failure
// figure may still hold a hit that was too far away, so callers must go by the result.
bool TGCollFigure::FindAt(TGPoint P, int& figure, int& node) {
    const TGPoint W = ScreenToWorld(P.X, P.Y);
    figure = -1;
    node = -1;
    double best = 1000.0;
    const int32_t g = GripTolerance;
    for (int i = 0; i < Count(); ++i) {
        TGCustomFigure& f = *Figures[size_t(i)];
        if (!f.Visible)
            continue;
        // A cheap test on the bounds, widened by the tolerance, spares most figures the exact
        // HitTest.
        if (W.X < f.Bounds.Left - g || W.X > f.Bounds.Right + g || W.Y < f.Bounds.Bottom - g ||
            W.Y > f.Bounds.Top + g)
            continue;
        // HitTest must run first, as HitDistance is read straight after it. The strict comparison
        // lets the earlier figure win a tie.
        if (f.HitTest(W) && f.HitDistance < best) {
            figure = i;
            best = f.HitDistance;
        }
    }
    for (int i = 0; i < Nodes.Count(); ++i) {
        const TGCustomNode& n = Nodes.Items[i];
        // Widened to 64 bits, since the difference of two distant 32-bit coordinates may not fit
        // in 32.
        const int64_t dx = std::llabs(int64_t(n.X) - W.X), dy = std::llabs(int64_t(n.Y) - W.Y);
        // A node beats the figure found if it lies within twice the tolerance on both axes and, on
        // at least one, no further than the figure. With g = 10 and best = 3, a node off by (15,
        // 2) wins and one off by (15, 4) does not. The first such node is taken, not the nearest.
        if (dx <= 2 * g && dy <= 2 * g && (dx <= best || dy <= best)) {
            node = i;
            figure = -1;
            return true;
        }
    }
    return best < g;
}

bool TGCollFigure::PickNodeAt(int x, int y) {
    int figure = -1, node = -1;
    if (FindAt({x, y}, figure, node)) {
        Select(figure);
        // Set after Select, so the node found has the last word whatever Select does to the node
        // selection. For a node, figure is -1 and the figure selection is cleared.
        SelectedNode = node;
    } else {
        Select(-1);
        SelectedNode = -1;
    }
    // Runs after a miss too, so that the properties follow the cleared selection.
    if (OnRefreshProperties)
        OnRefreshProperties();
    return SelectedNode >= 0 || Selected >= 0;
}

// Tries the selected figure's grips first, then node labels, nodes and finally any figure, so the
// selection can be grabbed where others overlap it. The outputs filled depend on the code:
// corners, for instance, are set only for arcs, rectangles, ellipses and lines.
bool TGCollFigure::GripHitTest(TGPoint P, int& code, int& index, TGPoint& anchor, int& vertex,
                               TGPoint corners[3]) {
    const TGPoint W = ScreenToWorld(P.X, P.Y);
    code = 0;
    bool hit = false;
    // Labels lie over the drawing: one is grabbed only where no figure or
    // node other than the selected figure lies under the point, so that a
    // label never keeps what it covers from the mouse.
    std::optional<bool> drawingUnder;
    // The search runs at most once per call, and only if a label is hit. Its answer is judged
    // against the selection at that moment, so it must not be asked for after Selected changes.
    auto otherUnder = [&] {
        if (!drawingUnder) {
            int figure = -1, node = -1;
            drawingUnder = FindAt(P, figure, node) && (node >= 0 || figure != Selected);
        }
        return *drawingUnder;
    };
    auto inBounds = [&](const TGCustomFigure& f) {
        return PointInBoxTolerant(W.X, W.Y, f.Bounds, Scale);
    };
    // Sets anchor and vertex as well as answering. The reach is a square, limits excluded: with a
    // tolerance of 10, offsets of (9, 9) hit and (10, 0) misses.
    auto vertexNear = [&](const TGPolygon& p) {
        for (int i = 0; i < std::min<int>(p.VertexCount(), int(p.Vertices.size())); ++i) {
            const TGPoint v = p.Vertices[i];
            if (std::abs(v.X - W.X) < GripTolerance && std::abs(v.Y - W.Y) < GripTolerance) {
                anchor = v;
                vertex = i;
                return true;
            }
        }
        return false;
    };
    if (TGCustomFigure* f = GetSelected()) {
        switch (f->TypeId) {
        case idBranchLine:
        case idBranchPolyline: {
            int idx = -1;
            hit = static_cast<TGBranch*>(f)->BranchGripTest(
                P, ShowNames, anchor, idx, code, SignSize, Scale * LabelScale, GripTolerance,
                ShowAirDirections, ShowPlaPositions, ShowFlows, ShowBranchNumbers);
            // Only label grips give way; a vertex grip holds even with something else beneath.
            // Clearing hit lets the search below find what the label covers.
            if (hit && IsLabelGrip(code) && otherUnder())
                hit = false, code = 0;
            if (hit)
                vertex = idx;
            break;
        }
        case idArc:
            if ((hit = inBounds(*f))) {
                const auto* a = static_cast<TGArc*>(f);
                corners[0] = a->FirstPoint, corners[1] = a->SecondPoint, corners[2] = a->Center;
                anchor = W, code = 17;
            }
            break;
        case idText:
            if ((hit = inBounds(*f)))
                anchor = f->FirstPoint, code = 3;
            break;
        case idPicture:
            if ((hit = DrawPictures && inBounds(*f))) {
                // The centre is found by adding half the extent to an edge, as the sum of two
                // large coordinates could overflow.
                anchor = {f->Bounds.Left + (f->Bounds.Right - f->Bounds.Left) / 2,
                          f->Bounds.Bottom + (f->Bounds.Top - f->Bounds.Bottom) / 2};
                code = 6;
            }
            break;
        case idSign:
            if ((hit = inBounds(*f)))
                anchor = f->FirstPoint, code = 8;
            break;
        case idRectangle:
            hit = true;
            corners[0] = f->FirstPoint, corners[1] = f->SecondPoint, anchor = W, code = 11;
            break;
        case idElipse:
            if ((hit = inBounds(*f)))
                corners[0] = f->FirstPoint, corners[1] = f->SecondPoint, anchor = W, code = 16;
            break;
        case idPolygon:
            if ((hit = vertexNear(*static_cast<TGPolygon*>(f))))
                code = 12;
            break;
        case idLine:
            if ((hit = inBounds(*f)))
                corners[0] = f->FirstPoint, corners[1] = f->SecondPoint, anchor = W, code = 15;
            break;
        case idVStolb:
            if ((hit = vertexNear(*static_cast<TGPolygon*>(f))))
                code = 14;
            break;
        default:
            break;
        }
        if (hit)
            index = Selected;
    }
    if (!hit) {
        TGPoint pos;
        // NodeLabelAt takes the screen point P, while NodeAt below takes the world point W.
        int n = Nodes.NodeLabelAt(P, pos);
        if (n >= 0 && otherUnder())
            n = -1;
        if (n >= 0) {
            code = 7, index = n, anchor = pos, hit = true;
        } else if ((n = Nodes.NodeAt(W, pos, GripTolerance)) >= 0) {
            code = 2, index = n, anchor = pos, hit = true;
            Selected = -1;
            SelectedNode = n;
        } else {
            int figure = -1, node = -1;
            if (FindAt(P, figure, node)) {
                // Selected as any other selection is, so that the
                // document's selection hook hears of a click too.
                Select(figure);
                SelectedNode = node;
                // When FindAt returned a node, index is -1 here and the node is found in
                // SelectedNode.
                index = figure;
                code = 0;
                hit = true;
            }
        }
    }
    // A miss leaves the selection as it was, unlike in PickNodeAt, so there is nothing to refresh.
    if (hit && OnRefreshProperties)
        OnRefreshProperties();
    return hit;
}
