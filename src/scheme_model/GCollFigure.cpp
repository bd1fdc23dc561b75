#include "GCollFigure.h"

#include "GBranch.h"
#include "GShapes.h"
#include "GSign.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>

QString SchemeKindName(int kind) {
    static const char* const names[6] = {"Расчетная схема",       "Схема вентиляции", "Схема ПЛА ",
                                         "Противопожарная схема", "Схема ...",        ""};
    return kind >= 0 && kind < 6 ? QString::fromUtf8(names[kind]) : QString();
}

TGCollFigure::TGCollFigure() : Nodes(this) {
    Figures.reserve(10);
    VisibleList.reserve(10);
    const TGFontRec arial = TGFontRec::Make(QStringLiteral("Arial"), 10, clBlack);
    NamesFont = BranchNumberFont = DataFont = NodeNumberFont = TextFont = arial;
    SetViewRect(TGRect{}, true);
}

TGCollFigure::~TGCollFigure() = default;

std::unique_ptr<TGCollFigure> TGCollFigure::CreateReadTarget() const {
    auto d = std::make_unique<TGCollFigure>();
    d->OnBranchChanged = OnBranchChanged;
    d->OnNodeChanged = OnNodeChanged;
    d->OnFigureDeleted = OnFigureDeleted;
    d->OnSelect = OnSelect;
    d->OnConfirm = OnConfirm;
    d->OnNodeRemoved = OnNodeRemoved;
    d->OnNodeRenumbered = OnNodeRenumbered;
    d->OnBranchRenamed = OnBranchRenamed;
    d->OnRefreshProperties = OnRefreshProperties;
    d->OnMarkerBlink = OnMarkerBlink;
    d->MarkColor = MarkColor;
    d->MarksVisible = MarksVisible;
    d->SignSize = SignSize;
    d->NamesFont = NamesFont;
    d->BranchNumberFont = BranchNumberFont;
    d->DataFont = DataFont;
    d->NodeNumberFont = NodeNumberFont;
    d->TextFont = TextFont;
    d->Nodes.Items = Nodes.Items;
    d->Nodes.NextNegative = Nodes.NextNegative;
    d->Nodes.MaxAbsNumber = Nodes.MaxAbsNumber;
    d->Pictures = Pictures;
    d->Signs = Signs;
    std::memcpy(d->FileHeader, FileHeader, sizeof FileHeader);
    d->ViewRect = ViewRect;
    d->ViewCenter = ViewCenter;
    d->ViewportWidth = ViewportWidth;
    d->ViewportHeight = ViewportHeight;
    d->Scale = Scale;
    d->GripTolerance = GripTolerance;
    d->ShowGrid = ShowGrid;
    d->DrawPictures = DrawPictures;
    d->ShowNames = ShowNames;
    d->ShowNodeNumbers = ShowNodeNumbers;
    d->ShowBranchNumbers = ShowBranchNumbers;
    d->PositiveOnly = PositiveOnly;
    d->ShowBranchDirections = ShowBranchDirections;
    d->ShowFlows = ShowFlows;
    d->ShowPlaPositions = ShowPlaPositions;
    d->ShowPressures = ShowPressures;
    d->ShowAirDirections = ShowAirDirections;
    d->ShowCalcData = ShowCalcData;
    d->NegativeNodeNumbers = NegativeNodeNumbers;
    d->GridStep = GridStep;
    d->Junctions = Junctions;
    d->ArrowSize = ArrowSize;
    d->NodeSize = NodeSize;
    d->CenteredNode = CenteredNode;
    d->DataOffset = DataOffset;
    d->ArrowInside = ArrowInside;
    d->ArrowScale = ArrowScale;
    d->FrameColor = FrameColor;
    d->Frame = Frame;
    d->LeaderLength = LeaderLength;
    d->ArrowShift = ArrowShift;
    d->DefaultColor = DefaultColor;
    d->DefaultLineType = DefaultLineType;
    d->DefaultWidth = DefaultWidth;
    d->DefaultPenWidth = DefaultPenWidth;
    d->SettingsLayerIndex = SettingsLayerIndex;
    std::copy(std::begin(SchemeViews), std::end(SchemeViews), std::begin(d->SchemeViews));
    d->SchemeKind = SchemeKind;
    d->LabelFlow = LabelFlow;
    d->LabelSection = LabelSection;
    d->LabelVelocity = LabelVelocity;
    d->LabelLength = LabelLength;
    d->LabelConcentration = LabelConcentration;
    d->DataOffsetPx = DataOffsetPx;
    d->ArrowShiftPx = ArrowShiftPx;
    d->LabelScale = LabelScale;
    d->SpatialViewActive = SpatialViewActive;
    d->PlaFolder = PlaFolder;
    d->PhotoFolder = PhotoFolder;
    d->Layers = Layers;
    d->Plast = Plast;
    d->TipV = TipV;
    return d;
}

int TGCollFigure::Add(std::unique_ptr<TGCustomFigure> figure) {
    if (!figure)
        return -1;
    figure->Doc = this;
    Figures.push_back(std::move(figure));
    return Count() - 1;
}

TGCustomFigure* TGCollFigure::GetFigure(int index) const {
    return index >= 0 && index < Count() ? Figures[size_t(index)].get() : nullptr;
}

TGBranch* TGCollFigure::BranchAt(int index) const {
    TGCustomFigure* f = GetFigure(index);
    return f && f->IsBranch() ? static_cast<TGBranch*>(f) : nullptr;
}

void TGCollFigure::Select(int index) {
    Selected = index;
    if (OnSelect)
        OnSelect(this, index);
}

void TGCollFigure::SelectNext() {
    if (Selected == -1)
        Selected = Count() - 1;
    else if (Selected >= Count() - 1)
        Selected = 0;
    else
        ++Selected;
}

void TGCollFigure::SelectPrevious() {
    if (Selected == -1 || Selected == 0)
        Selected = Count() - 1;
    else
        --Selected;
}

int TGCollFigure::IndexOfBranchNumber(int32_t number) const {
    for (int i = 0; i < Count(); ++i)
        if (const TGBranch* b = BranchAt(i); b && b->Number == number)
            return i;
    return -1;
}

bool TGCollFigure::SelectByBranchNumber(int32_t number) {
    const int i = IndexOfBranchNumber(number);
    if (i < 0)
        return false;
    Selected = i;
    return true;
}

void TGCollFigure::ClearList() {
    Figures.clear();
    VisibleList.clear();
    Selected = -1;
}

void TGCollFigure::DeleteSelected() {
    if (Count() == 0 || Selected < 0 || Selected >= Count())
        return;
    const int old = Selected;
    if (const TGBranch* b = BranchAt(old)) {
        Nodes.ReleaseNode(b->StartNode);
        Nodes.ReleaseNode(b->EndNode);
    }
    Figures.erase(Figures.begin() + old);
    Selected = 0;
    ResolveBranchNodeIndexes();
    if (OnFigureDeleted)
        OnFigureDeleted(old);
}

void TGCollFigure::NotifyBranchChanged(int32_t number) {
    if (OnBranchChanged)
        OnBranchChanged(number);
}

void TGCollFigure::NotifyNodeChanged(int32_t number) {
    if (OnNodeChanged)
        OnNodeChanged(number);
}

void TGCollFigure::RecountNodeUse() {
    RebuildNodeBranches();
    Nodes.RemoveUnused();
}

void TGCollFigure::RebuildNodeBranches() {
    Nodes.ClearTouchingFigures();
    const QHash<int32_t, int> byNumber = Nodes.FirstIndexesByNumber();
    for (int f = 0; f < Count(); ++f) {
        const TGBranch* b = BranchAt(f);
        if (!b)
            continue;
        const int s = byNumber.value(b->StartNode, -1);
        if (s >= 0)
            Nodes.AddTouchingFigure(s, f);
        const int e = byNumber.value(b->EndNode, -1);
        if (e >= 0 && e != s)
            Nodes.AddTouchingFigure(e, f);
    }
}

void TGCollFigure::RebuildNodeUse() {
    Nodes.ClearBranchLists();
    // The first node of a number takes the branch, as AddOutgoing and
    // AddIncoming find it, without a scan of the nodes per branch.
    const QHash<int32_t, int> byNumber = Nodes.FirstIndexesByNumber();
    for (int f = 0; f < Count(); ++f) {
        const TGBranch* b = BranchAt(f);
        if (!b || b->Number <= 0)
            continue;
        if (const int s = byNumber.value(b->StartNode, -1); s >= 0)
            Nodes.Items[s].Outgoing.append(b->Number);
        if (const int e = byNumber.value(b->EndNode, -1); e >= 0)
            Nodes.Items[e].Incoming.append(b->Number);
    }
}

void TGCollFigure::ResolveBranchNodeIndexes() {
    const QHash<int32_t, int> byNumber = Nodes.FirstIndexesByNumber();
    for (int f = 0; f < Count(); ++f)
        if (TGBranch* b = BranchAt(f)) {
            b->StartNodeIndex = byNumber.value(b->StartNode, -1);
            b->EndNodeIndex = byNumber.value(b->EndNode, -1);
        }
}

void TGCollFigure::MoveBranchEndsOfNode(int32_t nodeNumber, TGPoint p) {
    for (int f = 0; f < Count(); ++f)
        if (TGBranch* b = BranchAt(f))
            if (b->StartNode == nodeNumber || b->EndNode == nodeNumber)
                b->MoveNodeEnd(nodeNumber, p);
}

int32_t TGCollFigure::LoadedVersion() const {
    int32_t v;
    std::memcpy(&v, FileHeader + 4, 4);
    return v;
}

void TGCollFigure::ApplySchemeView(int kind) {
    if (kind < 0 || kind >= kSchemeViewCount)
        return;
    const TGViewRec& r = SchemeViews[kind];
    DefaultLineType = r.LineType == 0 ? 1 : r.LineType;
    DefaultColor = r.Color;
    DefaultWidth = r.Width;
    DefaultPenWidth = r.PenWidth;
    ShowBranchNumbers = r.ShowBranchNumbers;
    ShowNodeNumbers = r.ShowNodeNumbers;
    ShowNames = r.ShowNames;
    ShowFlows = r.ShowFlows;
    ShowAirDirections = r.ShowAirDirections;
    ShowPressures = r.ShowPressures;
    ShowCalcData = r.ShowCalcData;
    ShowPlaPositions = r.ShowPlaPositions;
    const int32_t version = LoadedVersion();
    for (auto& fp : Figures) {
        if (version >= 22)
            fp->ApplyViewStyle(kind);
        ResolveFigureStyle(*fp, version);
    }
}

void TGCollFigure::ResolveFigureStyle(TGCustomFigure& f, int32_t version) {
    // Layer 0, or a layer past the table, takes the document's defaults.
    const TGLayerRec* layer =
        (f.LayerIndex > 0 && Layers.IsValid(f.LayerIndex)) ? &Layers.Items[f.LayerIndex] : nullptr;
    if (f.UseLayerWidth)
        f.OwnWidth = layer ? layer->Width : DefaultWidth;
    const bool lineLike = f.IsBranch() || f.TypeId == idLine;
    auto apply = [&](int t, AColor c) {
        switch (t) {
        case 1:
            f.PenBlock.Color = c, f.BrushBlock.Color = c;
            f.PenBlock.Style = psSolid, f.BrushBlock.Style = bsSolid;
            break;
        case 2:
            f.PenBlock.Color = c, f.BrushBlock.Color = c;
            f.PenBlock.Style = psSolid, f.BrushBlock.Style = bsClear;
            break;
        case 3:
            f.PenBlock.Color = clBlack, f.BrushBlock.Color = c;
            f.PenBlock.Style = psSolid, f.BrushBlock.Style = bsSolid;
            break;
        case 4:
            f.PenBlock.Color = c, f.BrushBlock.Color = c;
            f.PenBlock.Style = psDot, f.BrushBlock.Style = bsClear;
            f.LineType = 1;
            f.PenBlock.Width = 1;
            break;
        default:
            break;
        }
    };
    if (f.UseLayerStyle && lineLike) {
        f.PenBlock.Width = layer ? layer->PenWidth : DefaultPenWidth;
        const int t = f.LineType != 0 ? f.LineType
                      : layer         ? layer->LineType + 1
                                      : EffectiveDefaultLineType();
        apply(t, layer ? layer->Color : DefaultColor);
    } else if (!f.UseLayerStyle && version < 21) {
        f.PenBlock.Width = 1;
        apply(f.LineType != 0 ? f.LineType : EffectiveDefaultLineType(), f.BrushBlock.Color);
    }
}

void TGCollFigure::UpdateVisibleList(bool showAll, int schemeKind) {
    VisibleList.clear();
    for (int i = 0; i < Count(); ++i)
        if (Figures[size_t(i)]->IsVisible(ViewRect, showAll, schemeKind))
            VisibleList.append(i);
}

namespace {
// Where a view of the size of `view` may stand: within 100000 units of the
// origin, or as far as the drawing reaches and half the view beyond.
TGRect viewLimits(const TGCollFigure& d, const TGRect& view) {
    constexpr int64_t kWorld = 100000;
    int64_t left = -kWorld, right = kWorld, bottom = -kWorld, top = kWorld;
    // A mine drawn at its survey coordinates lies millions of units out: the
    // view may go as far as its figures and nodes, and half a view beyond,
    // so that the farthest of them can stand in the middle of the window.
    bool any = false;
    TGRect e{};
    auto grow = [&](const TGRect& b) {
        if (!any) {
            e = b;
            any = true;
            return;
        }
        e.Left = std::min(e.Left, std::min(b.Left, b.Right));
        e.Right = std::max(e.Right, std::max(b.Left, b.Right));
        e.Bottom = std::min(e.Bottom, std::min(b.Bottom, b.Top));
        e.Top = std::max(e.Top, std::max(b.Bottom, b.Top));
    };
    for (const auto& f : d.Figures)
        if (f)
            grow(f->Bounds);
    for (const TGCustomNode& n : d.Nodes.Items)
        grow(TGRect{n.X, n.Y, n.X, n.Y});
    if (any) {
        const int64_t hw = std::llabs(int64_t(view.Right) - view.Left) / 2;
        const int64_t hh = std::llabs(int64_t(view.Top) - view.Bottom) / 2;
        left = std::min(left, int64_t(e.Left) - hw);
        right = std::max(right, int64_t(e.Right) + hw);
        bottom = std::min(bottom, int64_t(e.Bottom) - hh);
        top = std::max(top, int64_t(e.Top) + hh);
    }
    auto fit = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return TGRect{fit(left), fit(top), fit(right), fit(bottom)};
}
} // namespace

void TGCollFigure::SetViewRect(const TGRect& rect, bool showAll) {
    if (std::llabs(rect.Left) + std::llabs(rect.Right) == 0 ||
        std::llabs(rect.Top) + std::llabs(rect.Bottom) == 0) {
        const int32_t hw = RoundEven((ViewportWidth / 2) / Scale);
        const int32_t hh = RoundEven((ViewportHeight / 2) / Scale);
        ViewRect = {-hw, hh, hw, -hh};
        ViewCenter = {};
    } else {
        TGRect r = rect;
        auto shiftX = [&](int64_t d) {
            r.Left = int32_t(r.Left + d), r.Right = int32_t(r.Right + d);
        };
        auto shiftY = [&](int64_t d) {
            r.Top = int32_t(r.Top + d), r.Bottom = int32_t(r.Bottom + d);
        };
        const TGRect lim = viewLimits(*this, r);
        if (r.Right > lim.Right)
            shiftX(int64_t(lim.Right) - r.Right);
        if (r.Left < lim.Left)
            shiftX(int64_t(lim.Left) - r.Left);
        if (r.Top > lim.Top)
            shiftY(int64_t(lim.Top) - r.Top);
        if (r.Bottom < lim.Bottom)
            shiftY(int64_t(lim.Bottom) - r.Bottom);
        ViewRect = r;
        ViewCenter = {r.Left + (r.Right - r.Left) / 2, r.Top + (r.Bottom - r.Top) / 2};
    }
    UpdateVisibleList(showAll, SchemeKind);
}

void TGCollFigure::ResizeViewport(int width, int height, bool showAll) {
    ViewportWidth = width;
    ViewportHeight = height;
    const int32_t hw = RoundEven(width / Scale) / 2, hh = RoundEven(height / Scale) / 2;
    SetViewRect({ViewCenter.X - hw, ViewCenter.Y + hh, ViewCenter.X + hw, ViewCenter.Y - hh},
                showAll);
}

static int32_t ToleranceFor(double scale) {
    return std::max(1, RoundEven(3.0 / scale));
}

void TGCollFigure::ZoomInAt(TGPoint P, bool showAll) {
    const int32_t hw0 = RoundEven(ViewportWidth / Scale) / 2;
    const int32_t hh0 = RoundEven(ViewportHeight / Scale) / 2;
    if ((std::max(ViewportWidth, ViewportHeight) / 2) / Scale > 10)
        Scale = Scale <= 0.1 ? Scale + 0.01 : Scale * 1.1;
    GripTolerance = ToleranceFor(Scale);
    const int32_t ox = (-RoundEven((ViewportWidth / 2.0 - P.X) / Scale)) / 8;
    const int32_t oy = RoundEven((ViewportHeight / 2.0 - P.Y) / Scale) / 8;
    const int32_t hw1 = RoundEven(ViewportWidth / Scale) / 2;
    const int32_t hh1 = RoundEven(ViewportHeight / Scale) / 2;
    const int32_t dx = hw0 - hw1, dy = hh0 - hh1;
    const TGRect v = ViewRect;
    SetViewRect({v.Left + dx + ox, v.Top - dy + oy, v.Right - dx + ox, v.Bottom + dy + oy},
                showAll);
}

void TGCollFigure::ZoomOut(bool showAll) {
    const int32_t hw0 = RoundEven(ViewportWidth / Scale) / 2;
    const int32_t hh0 = RoundEven(ViewportHeight / Scale) / 2;
    if (Scale > 0.1)
        Scale *= 0.9;
    else if (Scale > 0.01)
        Scale -= 0.01;
    GripTolerance = ToleranceFor(Scale);
    const int32_t hw1 = RoundEven(ViewportWidth / Scale) / 2;
    const int32_t hh1 = RoundEven(ViewportHeight / Scale) / 2;
    const int32_t dx = hw1 - hw0, dy = hh1 - hh0;
    const TGRect v = ViewRect;
    SetViewRect({v.Left - dx, v.Top + dy, v.Right + dx, v.Bottom - dy}, showAll);
}

void TGCollFigure::ZoomToRect(const TGRect& R, bool showAll) {
    const int64_t w = std::llabs(int64_t(R.Right) - R.Left);
    const int64_t h = std::llabs(int64_t(R.Bottom) - R.Top);
    if (w == 0 || h == 0)
        return;
    if (w > 10 && h > 10) {
        const double s = std::min(double(ViewportWidth) / w, double(ViewportHeight) / h);
        if (s > Scale)
            Scale = s;
    }
    GripTolerance = ToleranceFor(Scale);
    ViewCenter = {R.Left + (R.Right - R.Left) / 2, R.Top + (R.Bottom - R.Top) / 2};
    const int32_t hw = RoundEven(ViewportWidth / Scale) / 2;
    const int32_t hh = RoundEven(ViewportHeight / Scale) / 2;
    SetViewRect({ViewCenter.X - hw, ViewCenter.Y + hh, ViewCenter.X + hw, ViewCenter.Y - hh},
                showAll);
}

int TGCollFigure::ScrollView(int direction, int step, bool showAll) {
    TGRect v = ViewRect;
    switch (direction) {
    case 0:
        v.Left -= step, v.Right -= step;
        break;
    case 1:
        v.Left += step, v.Right += step;
        break;
    case 2:
        v.Top += step, v.Bottom += step;
        break;
    case 3:
        v.Top -= step, v.Bottom -= step;
        break;
    default:
        return -1;
    }
    SetViewRect(v, showAll);
    return -1;
}

bool TGCollFigure::CenterOnNode(int32_t number, bool showAll) {
    const int i = Nodes.IndexOf(number);
    if (i < 0)
        return false;
    CenteredNode = number;
    SelectedNode = i;
    ViewCenter = {Nodes.Items[i].X, Nodes.Items[i].Y};
    const int32_t hw = RoundEven((ViewportWidth / 2) / Scale);
    const int32_t hh = RoundEven((ViewportHeight / 2) / Scale);
    SetViewRect({ViewCenter.X - hw, ViewCenter.Y + hh, ViewCenter.X + hw, ViewCenter.Y - hh},
                showAll);
    return true;
}

TGPoint TGCollFigure::WorldToScreen(int32_t x, int32_t y) const {
    return {ScreenCoord((double(x) - ViewRect.Left) * Scale),
            ScreenCoord((double(ViewRect.Top) - y) * Scale)};
}

TGRect TGCollFigure::WorldRectToScreen(const TGRect& r) const {
    const TGPoint a = WorldToScreen(r.Left, r.Top), b = WorldToScreen(r.Right, r.Bottom);
    return {a.X, a.Y, b.X, b.Y};
}

TGPoint TGCollFigure::ScreenToWorld(int32_t sx, int32_t sy) const {
    return {RoundEven(sx / Scale) + ViewRect.Left, ViewRect.Top - RoundEven(sy / Scale)};
}

int32_t TGCollFigure::FontHeightFor(const TGFontRec& font) const {
    return FontHeightAtScale(Scale * LabelScale, font.Size);
}

void TGCollFigure::SetSignSize(int32_t size) {
    SignSize = size;
    for (auto& fp : Figures)
        if (fp->TypeId == idSign) {
            auto* s = static_cast<TGUO*>(fp.get());
            TGCustomUO laid;
            if (Signs.LayoutSignByName(s->Sign.Name, size, s->Angle * std::numbers::pi / 180.0,
                                       LabelScale, laid) >= 0)
                s->SetSign(laid, s->FirstPoint, size);
        }
}

void TGCollFigure::FitSizesToView() {
    const double k = Scale * LabelScale;
    if (!(k > 0) || !std::isfinite(k))
        return;
    // The world length of so many pixels, at least one unit.
    auto units = [k](double pixels) {
        return RoundEven(std::clamp(pixels / k, 1.0, 1000000.0));
    };
    // Character heights as a screen's own text: the labels about 9 pixels,
    // as the example's read whole, the texts a little larger.
    const TGFontRec label =
        TGFontRec::Make(QStringLiteral("Arial"), units(9.0 / kFontPixelsPerSize), clBlack);
    NamesFont = BranchNumberFont = DataFont = NodeNumberFont = label;
    TextFont = TGFontRec::Make(QStringLiteral("Arial"), units(12.0 / kFontPixelsPerSize), clBlack);
    NodeSize = units(6);      // a node circle 6 pixels across
    ArrowSize = units(10);    // the head of a double line's direction arrow
    ArrowScale = units(4);    // an air arrow 5 x ArrowScale long: 20 pixels
    DataOffset = DataOffsetPx = units(4);
    ArrowShift = ArrowShiftPx = units(8);
    LeaderLength = units(12);
    SetSignSize(units(60));
}

int64_t TGCollFigure::VisibleScaledReach() const {
    int64_t reach = 0;
    for (int i : VisibleList)
        if (const TGCustomFigure* f = GetFigure(i))
            reach = std::max(reach, f->ScaledReach());
    return reach;
}

double TGCollFigure::ScaleVisibleLeastFactor() const {
    return double(VisibleScaledReach()) / TSchemeFileBounds::kMaxCoordinate;
}

bool TGCollFigure::ScaleVisibleBy(double factor) {
    if (!(factor > 0) || !std::isfinite(factor))
        return false;
    // Checked before any figure moves: a factor that sends one beyond the
    // bounds leaves the whole drawing as it was. Up to half a unit over the
    // bound rounds back onto it.
    if (!TSchemeFileBounds::CoordinateFits(double(VisibleScaledReach()) / factor - 0.5))
        return false;
    for (int i : VisibleList)
        if (TGCustomFigure* f = GetFigure(i))
            f->ScaleBy(factor);
    return true;
}

bool TGCollFigure::ReadScaleFactor(const QString& text, double& factor) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    factor = t.toDouble(&ok);
    return ok;
}

bool TGCollFigure::ScaleVisibleByText(const QString& text) {
    double f = 0;
    return ReadScaleFactor(text, f) && ScaleVisibleBy(f);
}

void TGCollFigure::ShowMarks(AColor color) {
    MarkColor = color;
    MarksVisible = 1;
}

void TGCollFigure::MarkBranches(const QVector<int32_t>* values, AColor color,
                                const std::function<int(int32_t)>& branchIndex) {
    for (int f = 0; f < Count(); ++f) {
        TGBranch* b = BranchAt(f);
        if (!b || b->Number <= 0)
            continue;
        if (!values) {
            b->NegativeFlowMark = 0;
            continue;
        }
        const int i = branchIndex ? branchIndex(b->Number) : -1;
        b->NegativeFlowMark = (i >= 0 && i < values->size() && (*values)[i] > 0) ? 1 : 0;
    }
    if (values)
        ShowMarks(color);
}

void TGCollFigure::MarkNegativeFlowBranches(const std::function<bool(int32_t)>& flowIsNegative) {
    for (int f = 0; f < Count(); ++f)
        if (TGBranch* b = BranchAt(f))
            b->NegativeFlowMark =
                (b->Number > 0 && flowIsNegative && flowIsNegative(b->Number)) ? 1 : 0;
    ShowMarks(clYellow);
}

int32_t TGCollFigure::NextFreePanelNumber() const {
    QSet<int64_t> used;
    for (const auto& fp : Figures)
        if (fp->TypeId == idVStolb)
            used.insert(std::llabs(int64_t(static_cast<const TGVStolb*>(fp.get())->PanelNumber)));
    int32_t k = 1;
    while (used.contains(k))
        ++k;
    return -k;
}
