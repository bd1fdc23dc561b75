/*
 * Moves and scales the view over the scheme, and turns the plan into a projected spatial picture
 * and back. The functions share the document held by Scene. A view change settles the scale first,
 * because the view rectangle's half sizes are viewport pixels divided by it, then sets the
 * rectangle, refreshes the visible figures and redraws. Entering the spatial view copies the
 * plan's geometry into one static state, turning projects again from real coordinates, and leaving
 * either writes the copy back or lets the turned branches become the plan.
 */
#include "CadView.h"

#include "ASystem.h"
#include "AUIConstants.h"
#include "CadApp.h"
#include "CadData.h"
#include "CadLog.h"
#include "GBranch.h"
#include "GPrint.h"
#include "GCollFigure.h"
#include "GScene.h"
#include "PropertySheet.h"
#include "GSign.h"
#include "NetworkTables.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Both angles are in degrees and outlive a call: EnterSpatialView stores its arguments here, and
// RotateSpatialView projects by whatever they hold at that moment.
double AngleX = 90;
double AngleZ = 180;

namespace {

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

// The plan geometry the spatial view replaced, kept apart from the
// figures' own saved fields so that nothing the view or a figure does to
// those can lose it.
struct TFigurePlan {
    // Serves as an identity check and is never dereferenced: on the way back a record is used when
    // the figure at the same index is still this one, so a replaced or moved figure gets no
    // foreign geometry.
    const TGCustomFigure* Figure = nullptr;
    TGPoint First, Second;
    TGRect Bounds;
    QVector<TGPoint> Vertices;
    bool HasVertices = false;
};
struct TSpatialState {
    // Compared with the current document before anything is restored, so that the copy is not
    // written into another scheme.
    const TGCollFigure* Document = nullptr;
    std::vector<TFigurePlan> Figures;
    QVector<TGPoint> Nodes; // X, Y by node index
    // The real-world point of each legend sign, by figure index.
    std::vector<std::array<double, 3>> SignPoints;
};
TSpatialState& spatial() {
    static TSpatialState s;
    return s;
}

constexpr double kDeg = std::numbers::pi / 180.0;

// Turned first about X by a, then about Z by b (radians).
TGPoint project(double x, double y, double z, double a, double b) {
    // The intermediate depth is rounded before the second turn, so changing this to one rounding
    // at the end could shift points by a unit. With 90 and 180 degrees, (10, 20, 5) gives t = -20
    // and lands on (-10, 20): the height drops out.
    const double t = RoundEven(std::cos(a) * z - std::sin(a) * y);
    return TGPoint{RoundEven(std::cos(b) * x - std::sin(b) * t),
                   RoundEven(std::sin(b) * x + std::cos(b) * t)};
}

bool extentEmpty(const TGRect& r) {
    // Four zeros mean "no extent". A flat box, such as a vertical line at X = 5, is not empty;
    // FitScaleFor deals with a zero width or height.
    return r.Left == 0 && r.Right == 0 && r.Top == 0 && r.Bottom == 0;
}

double fitScaleOfExtent(const TGCollFigure& d) {
    TGRect r;
    GetSchemeExtent(r);
    if (extentEmpty(r))
        return 0;
    // Top is the larger Y in scheme rectangles, so the height is Top minus Bottom. A result of 0
    // means that no fit exists, and EnterSpatialView tests for it.
    return FitScaleFor(d.ViewportWidth, d.ViewportHeight, double(r.Right) - r.Left,
                       double(r.Top) - r.Bottom);
}

void setBranchPoints(TGBranch& b, TGPoint p1, TGPoint p2) {
    if (auto* line = dynamic_cast<TGBranchLine*>(&b)) {
        // Moving the ends is no new drawing of the branch: the labels the
        // user placed and turned keep their places for the plan (the
        // spatial view lays every label out at its branch).
        const uint8_t ownName = b.OwnNameLabel, ownNumber = b.OwnNumberLabel;
        const double labelAngle = b.LabelAngle;
        line->SetGeometry(p1.X, p1.Y, b.StartKey, p2.X, p2.Y, b.EndKey, 2, b.BrushBlock.Color, -1,
                          -1, -1, -1, -1);
        b.OwnNameLabel = ownName;
        b.OwnNumberLabel = ownNumber;
        b.LabelAngle = labelAngle;
    } else {
        // Other branches get their ends alone here; the caller must see to a polyline's vertices
        // and bounds.
        b.FirstPoint = p1;
        b.SecondPoint = p2;
    }
}

// Every figure and node placed for the angles (degrees).
void projectScheme(TGCollFigure& d, double angleX, double angleZ) {
    const double a = angleX * kDeg, b = angleZ * kDeg;
    for (int i = 0; i < d.Nodes.Count(); ++i)
        d.Nodes.ProjectNode(i, a, b);
    TSpatialState& s = spatial();
    // Each branch's ends looked up through one index: a scan per end would
    // make the turn of a large scheme quadratic.
    const QHash<int32_t, int> nodeIndexes = d.Nodes.FirstIndexesByNumber();
    auto realOf = [&](int32_t number, double out[4]) {
        const int k = nodeIndexes.value(number, -1);
        // A branch whose node number is not in the table gets zeros, so that end is projected from
        // the origin instead of stopping the whole turn.
        if (k < 0) {
            out[0] = out[1] = out[2] = out[3] = 0.0;
            return;
        }
        const TGCustomNode& n = d.Nodes.Items[k];
        out[0] = n.RealX;
        out[1] = n.RealY;
        out[2] = n.RealZ;
        out[3] = n.RealW;
    };
    for (size_t i = 0; i < d.Figures.size(); ++i) {
        TGCustomFigure* f = d.Figures[i].get();
        if (!f)
            continue;
        if (auto* sign = dynamic_cast<TGUO*>(f)) {
            // Signs have no real coordinates of their own, so they turn by the point
            // EnterSpatialView stored under the same index. A figure beyond the stored list falls
            // back to the origin.
            const auto& p = i < s.SignPoints.size() ? s.SignPoints[i] : std::array<double, 3>{};
            const TGPoint q = project(p[0], p[1], p[2], a, b);
            sign->FirstPoint = sign->SecondPoint = q;
            sign->Bounds = TGRect{q.X - 10, q.Y + 10, q.X + 10, q.Y - 10};
        } else if (f->IsBranch()) {
            auto* br = static_cast<TGBranch*>(f);
            double st[4], en[4];
            realOf(br->StartNode, st);
            realOf(br->EndNode, en);
            const TGPoint p1 = project(RoundEven(st[0]), RoundEven(st[1]), RoundEven(st[2]), a, b);
            const TGPoint p2 = project(RoundEven(en[0]), RoundEven(en[1]), RoundEven(en[2]), a, b);
            setBranchPoints(*br, p1, p2);
            if (auto* poly = dynamic_cast<TGBranchPolyline*>(f)) {
                // Vertices are plan points without a height, so they all gather at the turned
                // start and the branch runs straight between its ends. The plan copy in
                // TFigurePlan is what brings the bends back.
                for (TGPoint& v : poly->Vertices)
                    v = p1;
                poly->UpdateBounds();
            }
        } else {
            // Only branches and signs are drawn in the spatial view.
            f->FirstPoint = f->SecondPoint = TGPoint{};
        }
    }
}

// The box of the projected branches. Their labels keep their places from
// the plan until the next drawing lays them out on the projected branches,
// so a fresh projection is fitted to the branches alone.
TGRect projectedExtent(const TGCollFigure& d) {
    TGRect r{};
    bool any = false;
    for (const auto& f : d.Figures) {
        if (!f || !f->IsBranch())
            continue;
        // The box starts from the first branch and not from the zero rectangle, which would pull
        // the origin in: a lone branch from 100 to 200 must not give 0 to 200. Without branches
        // the zero rectangle is returned, which extentEmpty recognises.
        if (!any) {
            r = f->Bounds;
            any = true;
            continue;
        }
        GrowRect(r, f->Bounds);
    }
    return r;
}

// The view centred on the box at the current scale.
void centreOnExtent(TGCollFigure& d, const TGRect& r) {
    if (extentEmpty(r) || !(d.Scale > 0))
        return;
    // Summing as doubles keeps two large 32-bit coordinates from overflowing before the halving.
    const TGPoint c{RoundEven((double(r.Left) + r.Right) / 2),
                    RoundEven((double(r.Bottom) + r.Top) / 2)};
    // Half the viewport in scheme units: 800 pixels at scale 2 show 400 units, so 200 on each side
    // of the centre. Nothing is redrawn here; both callers do that afterwards.
    const int32_t hw = RoundEven(d.ViewportWidth / d.Scale / 2);
    const int32_t hh = RoundEven(d.ViewportHeight / d.Scale / 2);
    SetSchemeViewRect(TGRect{c.X - hw, c.Y + hh, c.X + hw, c.Y - hh}, ShowAllFigures);
    UpdateVisibleFigures();
}

} // namespace

// ---- arithmetic -----------------------------------------------------------------

int ScrollStepForScale(double scale, bool page) {
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    if (!(scale > 0))
        return 0;
    // The step is a fixed distance on screen turned into scheme units: at scale 0.5 a line is 40
    // units and a page 300. At a very large scale it rounds to 0, which ScrollSchemeView treats as
    // no movement.
    return RoundEven((page ? 150.0 : 20.0) / scale);
}

double FitScaleFor(double pictureWidth, double pictureHeight, double extentWidth,
                   double extentHeight) {
    if (!(pictureWidth > 0) || !(pictureHeight > 0))
        return 0;
    const double ew = std::abs(extentWidth), eh = std::abs(extentHeight);
    if (ew == 0 && eh == 0)
        return 0;
    // The tighter direction decides, and a flat extent is fitted by its other side alone to avoid
    // dividing by zero. A 1000 x 500 picture over a 2000 x 500 extent gives 0.5 and 1.0, so 0.5,
    // and the 5 percent margin makes it 0.475.
    double k;
    if (ew == 0)
        k = pictureHeight / eh;
    else if (eh == 0)
        k = pictureWidth / ew;
    else
        k = std::min(pictureHeight / eh, pictureWidth / ew);
    return 0.95 * k;
}

int GripToleranceForScale(double scale) {
    if (!(scale > 0))
        return 3;
    // Three screen pixels in scheme units, but not below 3 units: scale 0.5 gives 6, while scale 2
    // gives 2 and is raised to 3.
    return std::max(3, RoundEven(3.0 / scale));
}

bool SetSchemeScale(double scale) {
    TGCollFigure* d = doc();
    // A refused scale leaves the document untouched. An accepted one also renews the grip
    // tolerance, so setting Scale directly would leave the two out of step.
    if (!d || !(scale > 0) || !std::isfinite(scale))
        return false;
    d->Scale = scale;
    d->GripTolerance = GripToleranceForScale(scale);
    return true;
}

// ---- zoom and scroll ------------------------------------------------------------

bool ZoomSchemeToFit(bool newScale) {
    TGCollFigure* d = doc();
    if (!d)
        return false;
    TGRect r;
    GetSchemeExtent(r);
    if (extentEmpty(r))
        return false;
    // With newScale false the present scale stays and the view is just centred on the extent;
    // LeaveSpatialView relies on this after it has put the plan's scale back.
    if (newScale &&
        !SetSchemeScale(FitScaleFor(d->ViewportWidth, d->ViewportHeight, double(r.Right) - r.Left,
                                    double(r.Top) - r.Bottom)))
        return false;
    // A kept scale has not passed SetSchemeScale in this call, and the half sizes below divide by
    // it.
    if (!(d->Scale > 0))
        return false;
    const TGPoint c{RoundEven((double(r.Left) + r.Right) / 2),
                    RoundEven((double(r.Bottom) + r.Top) / 2)};
    const int32_t hw = RoundEven(d->ViewportWidth / d->Scale / 2);
    const int32_t hh = RoundEven(d->ViewportHeight / d->Scale / 2);
    SetSchemeViewRect(TGRect{c.X - hw, c.Y + hh, c.X + hw, c.Y - hh}, ShowAllFigures);
    UpdateVisibleFigures();
    RedrawScheme();
    return true;
}

void ZoomInAtPoint(int x, int y) {
    if (!doc())
        return;
    ZoomSchemeInAt(TGPoint{x, y}, ShowAllFigures);
    UpdateVisibleFigures();
    RedrawScheme();
}

void ZoomOutAtPoint(int, int) {
    TGCollFigure* d = doc();
    if (!d)
        return;
    // Unlike zooming in, zooming out takes no position, so the point passed in has no effect.
    d->ZoomOut(ShowAllFigures);
    UpdateVisibleFigures();
    RedrawScheme();
}

bool ScrollSchemeView(int direction, bool page) {
    TGCollFigure* d = doc();
    if (!d || direction < 0 || direction > 3)
        return false;
    const int step = ScrollStepForScale(d->Scale, page);
    if (step == 0)
        return false;
    ScrollScheme(direction, step, ShowAllFigures);
    UpdateVisibleFigures();
    RedrawScheme();
    return true;
}

int ScrollSchemeByBar(int code, bool horizontal) {
    if (code >= 0 && code <= 3) {
        // Directions 0 and 1 belong to the horizontal bar, 2 and 3 to the vertical one. Codes 0
        // and 1 are small steps, 2 and 3 page steps, with the parity giving the sense: code 3 on
        // the vertical bar is direction 3 by a page. Other codes move nothing, and the result is
        // 50 either way.
        const int direction = (horizontal ? 0 : 2) + (code % 2);
        ScrollSchemeView(direction, code >= 2);
    }
    return 50;
}

namespace {

// The extent of the drawing and the view together, so that the view always
// lies inside the bar's range.
TGRect barSpan(const TGCollFigure& d) {
    TGRect span = d.ViewRect;
    const TGRect e = d.GetExtent();
    // An empty extent is left out, as its zeros would stretch the span to the origin.
    if (!extentEmpty(e))
        GrowRect(span, e);
    return span;
}

TSchemeBarState barState(const TGRect& span, const TGRect& v, bool horizontal) {
    TSchemeBarState st;
    // The differences are taken in 64 bits because two 32-bit edges can lie further apart than an
    // int holds; the results are clamped back into int range afterwards.
    const int64_t full = horizontal ? int64_t(span.Right) - span.Left : int64_t(span.Top) - span.Bottom;
    const int64_t page = horizontal ? int64_t(v.Right) - v.Left : int64_t(v.Top) - v.Bottom;
    // A bar counts downwards while scheme Y grows upwards, so the vertical value is the distance
    // from the span's top to the view's top. For a horizontal span of 0 to 1000 and a view of 200
    // to 500, the page is 300, the maximum 700 and the value 200.
    const int64_t value = horizontal ? int64_t(v.Left) - span.Left : int64_t(span.Top) - v.Top;
    st.Page = int(std::clamp<int64_t>(page, 1, INT32_MAX));
    st.Maximum = int(std::clamp<int64_t>(full - page, 0, INT32_MAX));
    st.Value = int(std::clamp<int64_t>(value, 0, st.Maximum));
    return st;
}

} // namespace

TSchemeBarState SchemeBarState(bool horizontal) {
    const TGCollFigure* d = doc();
    return d ? barState(barSpan(*d), d->ViewRect, horizontal) : TSchemeBarState{};
}

void SchemeBarStates(TSchemeBarState& horizontal, TSchemeBarState& vertical) {
    horizontal = vertical = TSchemeBarState{};
    const TGCollFigure* d = doc();
    if (!d)
        return;
    // The span is worked out once for both bars, which saves a second pass for the extent compared
    // with two calls of SchemeBarState.
    const TGRect span = barSpan(*d);
    horizontal = barState(span, d->ViewRect, true);
    vertical = barState(span, d->ViewRect, false);
}

void ScrollSchemeToBarValue(bool horizontal, int value) {
    TGCollFigure* d = doc();
    if (!d)
        return;
    // The view moves by the difference from the value the bar would show now, so the span's origin
    // need not be known here. Going from 200 to 250 adds 50 to both horizontal edges, or takes 50
    // from both vertical ones, and the view keeps its size.
    const int64_t delta = int64_t(value) - SchemeBarState(horizontal).Value;
    if (delta == 0)
        return;
    TGRect r = d->ViewRect;
    if (horizontal) {
        r.Left = int32_t(r.Left + delta);
        r.Right = int32_t(r.Right + delta);
    } else {
        r.Top = int32_t(r.Top - delta);
        r.Bottom = int32_t(r.Bottom - delta);
    }
    SetSchemeViewRect(r, ShowAllFigures);
    UpdateVisibleFigures();
    RedrawScheme();
}

// ---- the spatial view -----------------------------------------------------------

bool SpatialViewOn() {
    const TGCollFigure* d = doc();
    return d && d->SpatialViewActive;
}

bool EnterSpatialView(double angleX, double angleZ) {
    TGCollFigure* d = doc();
    if (!d || d->SpatialViewActive)
        return false;
    // Zero in both X and Y counts as "not filled in"; a zero height alone passes. The first such
    // node is shown to the user, and the refusal comes before anything is saved or turned, so the
    // plan stays as it was.
    if (CalcSettings.Scheme3D == 0)
        for (const TGCustomNode& n : d->Nodes.Items)
            if (n.RealX == 0 && n.RealY == 0) {
                ShowMsgSafe(QStringLiteral("В таблице узлов не заданы координаты узла ") +
                            QString::number(n.Number));
                CenterSchemeOnNode(n.Number, ShowAllFigures);
                d->CenteredNode = n.Number;
                RedrawAndRefresh();
                return false;
            }
    // Must be measured before projectScheme moves the branches, since afterwards the extent would
    // be that of the turned scheme.
    const double fit2D = fitScaleOfExtent(*d);
    AngleX = angleX;
    AngleZ = angleZ;

    TSpatialState& s = spatial();
    s = TSpatialState{};
    s.Document = d;
    s.Nodes.reserve(d->Nodes.Count());
    for (const TGCustomNode& n : d->Nodes.Items)
        s.Nodes << TGPoint{n.X, n.Y};
    // The lists run parallel to the document's figures, empty slots included, so one index serves
    // both on the way back.
    s.Figures.resize(d->Figures.size());
    s.SignPoints.assign(d->Figures.size(), {0, 0, 0});
    for (size_t i = 0; i < d->Figures.size(); ++i) {
        TGCustomFigure* f = d->Figures[i].get();
        if (!f)
            continue;
        TFigurePlan& p = s.Figures[i];
        p.Figure = f;
        p.First = f->FirstPoint;
        p.Second = f->SecondPoint;
        p.Bounds = f->Bounds;
        if (auto* poly = dynamic_cast<TGBranchPolyline*>(f)) {
            p.Vertices = poly->Vertices;
            p.HasVertices = true;
        }
        f->SavedFirstPoint = f->FirstPoint;
        f->SavedSecondPoint = f->SecondPoint;
    }
    // Signs on a branch keep their place along it; the point is worked out
    // from the plan before anything moves.
    for (size_t i = 0; i < d->Figures.size(); ++i)
        if (auto* sign = dynamic_cast<TGUO*>(d->Figures[i].get());
            sign && sign->Number > 0 && d->IndexOfBranchNumber(sign->Number) >= 0) {
            // X and Y come from the sign's place on the plan, and the third coordinate from the
            // branch's start node. A sign without a known branch keeps the zeros assigned above
            // and is projected from the origin.
            const TGPoint at = sign->GetAnchorOnBranch(sign->Number);
            const TGBranch* br = d->BranchAt(d->IndexOfBranchNumber(sign->Number));
            double st[4];
            d->Nodes.GetNodeCoords(br->StartNode, st);
            s.SignPoints[i] = {double(at.X), double(at.Y), double(RoundEven(st[2]))};
        }
    // Comes after the plan copy and the sign points are complete, because it overwrites the
    // geometry both are taken from.
    projectScheme(*d, AngleX, AngleZ);
    d->SpatialViewActive = true;

    const TGRect projected = projectedExtent(*d);
    const double fit3D =
        extentEmpty(projected)
            ? 0
            : FitScaleFor(d->ViewportWidth, d->ViewportHeight,
                          double(projected.Right) - projected.Left,
                          double(projected.Top) - projected.Bottom);
    // The turned mine opens fitted to the window, whatever part of the plan
    // was zoomed to or selected; its labels keep the size they have on the
    // whole plan.
    if (fit2D > 0 && fit3D > 0) {
        // The ratio is also the way back: with a plan fit of 0.5 and a turned fit of 0.25 it is 2,
        // and LeaveSpatialView multiplies the scale by it to reach 0.5 again. Zooming in the
        // spatial view carries over in proportion.
        d->LabelScale = fit2D / fit3D;
        SetSchemeScale(fit3D);
        centreOnExtent(*d, projected);
    }
    RedrawScheme();
    return true;
}

QString RotateSpatialView() {
    TGCollFigure* d = doc();
    if (!d || !d->SpatialViewActive)
        return {};
    // Branch ends are projected from the nodes' real coordinates and not from the previous
    // picture, so rounding does not build up over many turns. The scale is left alone; the view is
    // just centred again.
    projectScheme(*d, AngleX, AngleZ);
    centreOnExtent(*d, projectedExtent(*d));
    const QString text = QStringLiteral("Угол вокруг оси Z= ") + QString::number(AngleZ) +
                         QStringLiteral("град., угол вокруг оси X= ") + QString::number(AngleX) +
                         QStringLiteral("град.");
    RedrawScheme();
    return text;
}

bool LeaveSpatialView(bool ask) {
    TGCollFigure* d = doc();
    TSpatialState& s = spatial();
    if (!d || !d->SpatialViewActive) {
        // Without an active spatial view a leftover copy is dropped, and the call still counts as
        // success.
        s = TSpatialState{};
        return true;
    }
    // A scheme drawn from real coordinates may keep the turned branches as
    // its plan; everything else always gets the plan back.
    bool restoreBranches = true;
    // The question appears when the caller allows it and Scheme3D is 1. Yes brings the plan back;
    // any other answer keeps the turned branches, subject to the range check below.
    if (ask && CalcSettings.Scheme3D == 1)
        restoreBranches =
            ShowMsgBoxSafe(QStringLiteral("Сохранить ориентацию схемы?\n"
                                          "Да — ветви и узлы вернутся на план, как они нарисованы.\n"
                                          "Нет — повернутая схема станет планом: ветви и узлы "
                                          "останутся, как они повернуты сейчас, а их расположение "
                                          "на плане будет потеряно."),
                           GetTitle(), MB::YESNO | MB::ICONQUESTION) == ID::YES;
    // The turned nodes, and the branch ends on them, become the plan only
    // within what a scheme file holds: beyond it no save could write them.
    if (!restoreBranches &&
        std::any_of(d->Nodes.Items.cbegin(), d->Nodes.Items.cend(), [](const TGCustomNode& n) {
            // One node with either coordinate out of range is enough to overrule the user's
            // choice, because the turned scheme is kept as a whole or not at all.
            return !TSchemeFileBounds::CoordinateFits(n.X) ||
                   !TSchemeFileBounds::CoordinateFits(n.Y);
        })) {
        ShowMsgBoxSafe(QStringLiteral("Повернутая схема выходит за допустимые пределы координат "
                                      "(от %1 до %2) и не может стать планом: ветви и узлы "
                                      "вернутся на план. Проверьте координаты узлов в таблице "
                                      "узлов.")
                           .arg(-TSchemeFileBounds::kMaxCoordinate)
                           .arg(TSchemeFileBounds::kMaxCoordinate),
                       GetTitle(), MB::ICONWARNING);
        restoreBranches = true;
    }
    if (s.Document == d) {
        for (size_t i = 0; i < d->Figures.size() && i < s.Figures.size(); ++i) {
            TGCustomFigure* f = d->Figures[i].get();
            const TFigurePlan& p = s.Figures[i];
            // Figures added or replaced since the view was entered have no matching record and
            // keep their present geometry.
            if (!f || p.Figure != f)
                continue;
            if (f->IsBranch() && !restoreBranches) {
                // The turned branch is the plan now: what was placed by
                // hand beside it on the old plan stands by it again.
                static_cast<TGBranch*>(f)->ForgetOwnPlaces();
                continue;
            }
            if (f->IsBranch())
                setBranchPoints(*static_cast<TGBranch*>(f), p.First, p.Second);
            // Written after setBranchPoints, so that the exact copies of the ends, vertices and
            // bounds have the last word over what that call worked out.
            f->FirstPoint = p.First;
            f->SecondPoint = p.Second;
            if (auto* poly = dynamic_cast<TGBranchPolyline*>(f); poly && p.HasVertices)
                poly->Vertices = p.Vertices;
            f->Bounds = p.Bounds;
        }
        // Nodes go with the branches: restoring one without the other would part the branch ends
        // from their nodes.
        if (restoreBranches)
            for (int i = 0; i < d->Nodes.Count() && i < s.Nodes.size(); ++i) {
                d->Nodes.Items[i].X = s.Nodes[i].X;
                d->Nodes.Items[i].Y = s.Nodes[i].Y;
            }
    }
    // The figures' own saved fields are brought level with the final geometry, whether it was
    // restored or kept turned, so they hold no points from before.
    for (auto& f : d->Figures)
        if (f) {
            f->SavedFirstPoint = f->FirstPoint;
            f->SavedSecondPoint = f->SecondPoint;
            if (auto* poly = dynamic_cast<TGBranchPolyline*>(f.get()))
                poly->SavedVertices = poly->Vertices;
        }
    d->Nodes.SavePositions();
    s = TSpatialState{};
    d->SpatialViewActive = false;
    if (!(d->LabelScale > 0))
        d->LabelScale = 1.0;
    // When the product is not a usable scale the old one stays, and the grip tolerance is worked
    // out for it here, as SetSchemeScale changed nothing.
    if (!SetSchemeScale(d->Scale * d->LabelScale))
        d->GripTolerance = GripToleranceForScale(d->Scale);
    d->LabelScale = 1.0;
    // The view still lies where the projection was; without a selected
    // figure to centre on, the plan's middle comes back at the plan's scale.
    if (!CentreViewOnFigure(*d, d->Selected, ShowAllFigures))
        ZoomSchemeToFit(false);
    UpdateVisibleFigures();
    RedrawScheme();
    return true;
}

// ---- fit to a sheet -------------------------------------------------------------

double SheetFitScale(const TGRect& sheet, const TGRect& extent, double screenDpi) {
    const double ew = std::abs(double(extent.Right) - extent.Left);
    const double eh = std::abs(double(extent.Top) - extent.Bottom);
    if (ew == 0 && eh == 0)
        return 1.0;
    // At 96 dpi the factor is 3.2. A 210 x 297 sheet and a 2100 x 1000 extent give 0.32 across and
    // about 0.95 down, and the smaller is taken so that both directions fit. An empty extent has
    // already returned 1.0.
    const double k = screenDpi * 0.8 / 24;
    const double sw = std::abs(double(sheet.Right) - sheet.Left);
    const double sh = std::abs(double(sheet.Bottom) - sheet.Top);
    if (ew == 0)
        return k * sh / eh;
    if (eh == 0)
        return k * sw / ew;
    return std::min(k * sh / eh, k * sw / ew);
}

void FitSchemeToSheet(const QString& format) {
    TGCollFigure* d = doc();
    if (!d)
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    if (!SetSchemeScale(SheetFitScale(SheetSizeByFormat(format), d->GetExtent(), dpi)))
        return;
    d->GripTolerance = GripToleranceForScale(d->Scale);
    const TGRect& v = d->ViewRect;
    // The view's present middle is kept, not the middle of the drawing, and it must be read before
    // SetSchemeViewRect because v refers to the document's own rectangle. The sums are 64-bit to
    // avoid overflow.
    const TGPoint c{int32_t((int64_t(v.Left) + v.Right) / 2), int32_t((int64_t(v.Bottom) + v.Top) / 2)};
    const int32_t hw = RoundEven(d->ViewportWidth / d->Scale) / 2;
    const int32_t hh = RoundEven(d->ViewportHeight / d->Scale) / 2;
    SetSchemeViewRect(TGRect{c.X - hw, c.Y + hh, c.X + hw, c.Y - hh}, ShowAllFigures);
    RefreshSchemeAll();
}
