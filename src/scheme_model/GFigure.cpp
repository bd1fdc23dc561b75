/*
 * Resolves the style of a scheme figure, keeps a copy of that style per view, and reads and writes
 * the figure's common record. The current pen, brush, OwnWidth and layer flags are working values:
 * SaveStyleToView copies them into one of five view slots, ApplyViewStyle brings a slot back, and
 * SaveToStream writes only the slots. The effective getters choose between the figure's own
 * values, a layer record and the document defaults. The free functions at the end instead write
 * such a choice into the figure's own pen and brush, so a later change of layer or document does
 * not reach them until they run again.
 */
#include "GFigure.h"

#include "GCollFigure.h"

#include <cstring>

// The position is the kind byte, so the empty entries hold the places of 0 and 4; removing one
// would shift the names after it.
const QStringList FigureKindNames = {
    QString(),          QStringLiteral("Линия"),   QStringLiteral("Картинка"),
    QStringLiteral("Условное обозначение"), QString(), QStringLiteral("Прямоугольник"),
    QStringLiteral("Полигон"), QStringLiteral("Дуга"), QStringLiteral("Круг")};

// The position is the line type value that LineTypeFromName returns, so reordering the names
// changes what a chosen name stores.
const QStringList LineTypeNames = {QStringLiteral("По умолчанию"), QStringLiteral("Одинарная"),
                                   QStringLiteral("Двойная"), QStringLiteral("Двойная с заливкой"),
                                   QStringLiteral("Пунктирная")};

QString FigureKindName(int kind) {
    return kind >= 0 && kind < FigureKindNames.size() ? FigureKindNames[kind] : QString();
}

QString LineTypeName(int lineType) {
    return lineType >= 0 && lineType < LineTypeNames.size() ? LineTypeNames[lineType] : QString();
}

// A result of 0 is ambiguous: it is the position of the first name as well as the answer for
// unknown text.
uint8_t LineTypeFromName(const QString& name) {
    const qsizetype i = LineTypeNames.indexOf(name);
    return i < 0 ? 0 : uint8_t(i);
}

TGCustomFigure::TGCustomFigure(TGCollFigure* doc, int layerIndex)
    : Doc(doc), LayerIndex(layerIndex < 0 ? 0 : layerIndex) {
    // Fills the five slots from the member defaults, so applying a view to a new figure leaves its
    // style as it was.
    for (int v = 0; v < 5; ++v)
        SaveStyleToView(v);
}

AColor TGCustomFigure::DocDefaultColor() const {
    return Doc ? Doc->DefaultColor : 0;
}
uint8_t TGCustomFigure::DocDefaultLineType() const {
    // Without a document the answer is 1 and not 0, so LineType1 still yields a concrete type.
    return Doc ? Doc->EffectiveDefaultLineType() : uint8_t(1);
}
int32_t TGCustomFigure::DocDefaultWidth() const {
    return Doc ? Doc->DefaultWidth : 0;
}
int32_t TGCustomFigure::DocDefaultPenWidth() const {
    return Doc ? Doc->DefaultPenWidth : 0;
}

// Null sends the caller to the document defaults. Layer 0 gives null even when the table holds a
// record for it; LayerRecOrZero is the variant that uses that record.
const TGLayerRec* TGCustomFigure::LayerRec() const {
    if (!Doc || LayerIndex <= 0 || !Doc->Layers.IsValid(LayerIndex))
        return nullptr;
    return &Doc->Layers.Items[LayerIndex];
}

// An index past the table falls back to record 0 here, so null means no document or an empty layer
// table.
const TGLayerRec* TGCustomFigure::LayerRecOrZero() const {
    if (!Doc || Doc->Layers.Count() == 0)
        return nullptr;
    if (Doc->Layers.IsValid(LayerIndex))
        return &Doc->Layers.Items[LayerIndex];
    return &Doc->Layers.Items[0];
}

// The base divides nothing, which is why ScaledReach returns 0. An override that scales
// coordinates has to report them in ScaledReach too.
void TGCustomFigure::ScaleBy(double) {}

int64_t TGCustomFigure::ScaledReach() const {
    return 0;
}

// Differs from BrushColor for layer 0 or a stale index: this one takes the colour of layer record
// 0, BrushColor that of the document.
AColor TGCustomFigure::GetMainColor() const {
    if (!UseLayerStyle)
        return BrushBlock.Color;
    const TGLayerRec* r = LayerRecOrZero();
    return r ? r->Color : 0;
}

AColor TGCustomFigure::BrushColor() const {
    if (!UseLayerStyle)
        return BrushBlock.Color;
    const TGLayerRec* r = LayerRec();
    return r ? r->Color : DocDefaultColor();
}

// Under the layer style the fill follows the document's default line type; neither the layer
// record nor the figure's own LineType is consulted.
uint8_t TGCustomFigure::BrushStyle() const {
    if (!UseLayerStyle)
        return BrushBlock.Style;
    return (Doc && Doc->DefaultLineType == cLineType2) ? bsClear : bsSolid;
}

AColor TGCustomFigure::PenColor() const {
    if (!UseLayerStyle)
        return PenBlock.Color;
    const TGLayerRec* r = LayerRec();
    return r ? r->Color : DocDefaultColor();
}

uint8_t TGCustomFigure::PenStyle() const {
    return UseLayerStyle ? uint8_t(psSolid) : PenBlock.Style;
}

int32_t TGCustomFigure::PenWidth() const {
    return UseLayerStyle ? DocDefaultPenWidth() : PenBlock.Width;
}

// The layer width counts only when both flags are set; with either one off, OwnWidth is returned.
int32_t TGCustomFigure::LineWidth() const {
    if (UseLayerStyle && UseLayerWidth) {
        const TGLayerRec* r = LayerRec();
        return r ? r->Width : DocDefaultWidth();
    }
    return OwnWidth;
}

// A layer stores its line type counted from 0 while figures count from 1, 0 being kept for the
// default. A layer value of 2 therefore comes back as 3.
uint8_t TGCustomFigure::LineType1() const {
    if (LineType != cLineTypeDef)
        return LineType;
    const TGLayerRec* r = LayerRec();
    return r ? uint8_t(r->LineType + 1) : DocDefaultLineType();
}

// Must run after an edit of the current style for the edit to survive a view change or a save. A
// view outside 0..4 is ignored.
void TGCustomFigure::SaveStyleToView(int view) {
    if (view < 0 || view >= 5)
        return;
    TGFigureStyleRec& s = ViewStyles[view];
    s.LineType = LineType;
    s.Pen = PenBlock;
    s.Brush = BrushBlock;
    s.OwnWidth = OwnWidth;
    s.UseLayerWidth = UseLayerWidth;
    s.UseLayerStyle = UseLayerStyle;
}

// Overwrites the current style, so changes not yet copied by SaveStyleToView are lost.
void TGCustomFigure::ApplyViewStyle(int view) {
    if (view < 0 || view >= 5)
        return;
    const TGFigureStyleRec& s = ViewStyles[view];
    LineType = s.LineType;
    PenBlock = s.Pen;
    BrushBlock = s.Brush;
    OwnWidth = s.OwnWidth;
    UseLayerWidth = s.UseLayerWidth;
    UseLayerStyle = s.UseLayerStyle;
}

QString TGCustomFigure::GetLayerName() const {
    if (!Doc || !Doc->Layers.IsValid(LayerIndex))
        return QStringLiteral("Не определен");
    return Doc->Layers.Items[LayerIndex].Name;
}

// Kind 1 ignores both the layer and UseLayerWidth: an explicit line type selects OwnWidth, the
// default one the document's width. Other kinds take the layer width, with record 0 standing in
// for a stale index, or 0 when there are no layers.
int32_t TGCustomFigure::GetDrawWidth() const {
    if (Kind == 1)
        return LineType != cLineTypeDef ? OwnWidth : DocDefaultWidth();
    if (UseLayerWidth) {
        const TGLayerRec* r = LayerRecOrZero();
        return r ? r->Width : 0;
    }
    return OwnWidth;
}

int TGCustomFigure::GetDataSize(int version) const {
    // The 257 fixed bytes are those of SaveToStream: 8 up to Reserved192, 4 for the ImageName
    // length, 4 + 5 for the view flags, 8 for the layer and object numbers, 4 for the Caption
    // length, and 4 + 220 for the styles. A field added there must be added here.
    int n = 257 + TextByteLength(ImageName) + TextByteLength(Caption);
    if (version == 27)
        n += 4 + TextByteLength(Comment);
    return n;
}

// Two layouts share this reader. From version 22 the record carries five view styles; older
// records carry a single current style, whose fields appeared step by step, and what a version
// lacks keeps its present value.
void TGCustomFigure::LoadFromStream(TGStreamReader& s, int version) {
    Comment.clear();
    if (version >= 22) {
        Kind = s.ReadByte();
        LineType = s.ReadByte();
        s.ReadBytes(Spare, 2);
        Reserved192 = s.ReadInt32();
        ImageName = s.ReadText();
        // Counts other than 5 and 220 fill what fits and skip the rest.
        const int32_t nv = s.ReadInt32();
        s.CheckCount(nv, 1, "флагов видов");
        s.ReadBytes(ViewVisible, qMin<int32_t>(nv, 5));
        s.Skip(nv - qMin<int32_t>(nv, 5));
        LayerIndex = s.ReadInt32();
        ObjectNumber = s.ReadInt32();
        Caption = s.ReadText();
        const int32_t ns = s.ReadInt32();
        s.CheckCount(ns, 1, "стилей видов");
        const int32_t take = qMin<int32_t>(ns, int32_t(sizeof ViewStyles));
        s.ReadBytes(ViewStyles, take);
        s.Skip(ns - take);
        if (version == 27)
            Comment = s.ReadText();
        if (LayerIndex < 0) // a layer index is never below 0
            LayerIndex = 0;
        // The current pen, brush and widths have not been touched on this path; they stay stale
        // until ApplyViewStyle is called for a view.
        return;
    }
    Kind = s.ReadByte();
    LineType = s.ReadByte();
    s.ReadBytes(Spare, 2);
    OwnWidth = s.ReadInt32();
    BrushBlock.Color = s.ReadInt32();
    Reserved192 = s.ReadInt32();
    if (version >= 17)
        ImageName = s.ReadText();
    if (version >= 18) {
        const int32_t k = s.ReadInt32();
        s.CheckCount(k, 1, "флагов видов");
        s.ReadBytes(ViewVisible, qMin<int32_t>(k, 5));
        s.Skip(k - qMin<int32_t>(k, 5));
    }
    if (version >= 20) {
        LayerIndex = s.ReadInt32();
        ObjectNumber = s.ReadInt32();
        // The whole brush block replaces the colour read earlier from the same record.
        s.ReadBytes(&BrushBlock, sizeof BrushBlock);
        s.ReadBytes(&PenBlock, sizeof PenBlock);
        Caption = s.ReadText();
    }
    if (version >= 21) {
        UseLayerWidth = s.ReadByte();
        UseLayerStyle = s.ReadByte();
    }
    if (LayerIndex < 0)
        LayerIndex = 0;
    // An old record has one style for all views, so it is copied to each slot. This has to come
    // last, after the fields it copies have been read.
    for (int v = 0; v < 5; ++v)
        SaveStyleToView(v);
}

// Finds which of nine grips lies within t of P and moves the matching edges by the vector from P
// to Q. Grip 0 is the centre and shifts the whole figure, the even ones are edge middles, and the
// odd ones are corners. With no grip in reach the points stay unchanged.
void TGCustomFigure::ResizeByGrip(TGPoint P, TGPoint Q, TGPoint C1, TGPoint C2, int t) {
    const TGPoint d{Q.X - P.X, Q.Y - P.Y};
    const int32_t cx = C1.X + (C2.X - C1.X) / 2;
    const int32_t cy = C2.Y + (C1.Y - C2.Y) / 2;
    const TGPoint grips[9] = {{cx, cy},     {C1.X, C2.Y}, {C1.X, cy},   {C1.X, C1.Y}, {cx, C1.Y},
                              {C2.X, C1.Y}, {C2.X, cy},   {C2.X, C2.Y}, {cx, C2.Y}};
    int g = -1;
    // The search runs on after a match, so where grips of a small figure overlap the highest index
    // wins.
    for (int i = 0; i < 9; ++i)
        if (std::abs(grips[i].X - P.X) <= t && std::abs(grips[i].Y - P.Y) <= t)
            g = i;
    TGPoint& F = FirstPoint;
    TGPoint& S = SecondPoint;
    switch (g) {
    case 0:
        F = {C1.X + d.X, C1.Y + d.Y};
        S = {C2.X + d.X, C2.Y + d.Y};
        break;
    // Corner grips use d.X for both axes, so width and height change by the same amount and
    // vertical movement of the pointer has no effect. Dragging this corner by d.X = 5 makes both 5
    // smaller.
    case 1:
        F.X = C1.X + d.X;
        S.Y = C2.Y + d.X;
        break;
    case 2:
        F.X = C1.X + d.X;
        break;
    case 3:
        F.X = C1.X + d.X;
        F.Y = C1.Y - d.X;
        break;
    case 4:
        F.Y = C1.Y + d.Y;
        break;
    case 5:
        S.X = C2.X + d.X;
        F.Y = C1.Y + d.X;
        break;
    case 6:
        S.X = C2.X + d.X;
        break;
    case 7:
        S.X = C2.X + d.X;
        S.Y = C2.Y - d.X;
        break;
    case 8:
        S.Y = C2.Y + d.Y;
        break;
    default:
        break;
    }
}

// Writes the version 22 layout whatever the version; only the trailing Comment depends on it.
// Returns the number of bytes written.
int TGCustomFigure::SaveToStream(TGStreamWriter& s, int version) {
    const qsizetype start = s.Position();
    s.WriteByte(Kind);
    s.WriteByte(LineType);
    s.WriteBytes(Spare, 2);
    s.WriteInt32(Reserved192);
    s.WriteText(ImageName);
    s.WriteInt32(5);
    s.WriteBytes(ViewVisible, 5);
    s.WriteInt32(LayerIndex);
    s.WriteInt32(ObjectNumber);
    s.WriteText(Caption);
    s.WriteInt32(int32_t(sizeof ViewStyles));
    s.WriteBytes(ViewStyles, sizeof ViewStyles);
    if (version == 27)
        s.WriteText(Comment);
    return int(s.Position() - start);
}

void TGCustomFigure::ResetEndPoints(double, double) {
    FirstPoint = {};
    SecondPoint = {};
}

// An axis on which the bounds have no extent is not tested, since a flat figure could otherwise be
// hit only at one exact coordinate. The two flags record which axis was skipped.
bool TGCustomFigure::HitTest(TGPoint p) {
    ZeroWidth = Bounds.Right == Bounds.Left;
    ZeroHeight = Bounds.Top == Bounds.Bottom;
    return (ZeroWidth || (Bounds.Left <= p.X && p.X <= Bounds.Right)) &&
           (ZeroHeight || (Bounds.Bottom <= p.Y && p.Y <= Bounds.Top));
}

bool TGCustomFigure::IsVisible(const TGRect& v, bool showAll, int view) {
    bool inView = false;
    if (view >= 0 && view < 5 && ViewVisible[view]) {
        // Layers past the 12 of a view record have no switch: they are shown.
        inView = true;
        if (Doc && LayerIndex >= 0 && LayerIndex < 12)
            inView = Doc->SchemeViews[view].Layers[LayerIndex] != 0;
    }
    // Y grows upward, so Top is the larger value. The comparisons are strict: bounds that only
    // touch the view's edge do not overlap it. showAll overrides the view and layer switches but
    // not this test.
    const bool overlaps = Bounds.Right > v.Left && Bounds.Left < v.Right && Bounds.Top > v.Bottom &&
                          Bounds.Bottom < v.Top;
    Visible = (inView || showAll) && overlaps;
    return Visible;
}

void TGCustomFigure::Draw(TGDrawContext&) {
    // Drawn by the scene.
}

// Types 1 to 3 differ in outline colour and fill; type 4 ignores w and draws a dotted pen of width
// 1. The brush colour is set even where the brush is clear, so GetMainColor can still return c.
// Any other type leaves the figure unchanged.
void ApplyLineTypeTable(TGCustomFigure& f, int t, AColor c, int32_t w) {
    switch (t) {
    case 1:
        f.PenBlock.Color = c, f.BrushBlock.Color = c, f.PenBlock.Width = w;
        f.PenBlock.Style = psSolid, f.BrushBlock.Style = bsSolid;
        break;
    case 2:
        f.PenBlock.Color = c, f.BrushBlock.Color = c, f.PenBlock.Width = w;
        f.PenBlock.Style = psSolid, f.BrushBlock.Style = bsClear;
        break;
    case 3:
        f.PenBlock.Color = clBlack, f.BrushBlock.Color = c, f.PenBlock.Width = w;
        f.PenBlock.Style = psSolid, f.BrushBlock.Style = bsSolid;
        break;
    case 4:
        f.PenBlock.Color = clBlack, f.BrushBlock.Color = c, f.PenBlock.Width = 1;
        f.PenBlock.Style = psDot, f.BrushBlock.Style = bsClear;
        break;
    default:
        break;
    }
}

namespace {
bool IsLineLike(const TGCustomFigure& f) {
    return f.IsBranch() || f.TypeId == idLine;
}

const TGLayerRec* SafeLayer(const TGCustomFigure& f, int index) {
    if (!f.Doc || !f.Doc->Layers.IsValid(index))
        return nullptr;
    return &f.Doc->Layers.Items[index];
}
} // namespace

// Layer 0 takes colour, width and type from the document here, whereas ApplyLineTypeStyle uses the
// record of layer 0. OwnWidth is not changed.
void ResolveLineTypeStyle(TGCustomFigure& f) {
    if (!IsLineLike(f) || !f.Doc)
        return;
    const TGLayerRec* r = f.LayerIndex != 0 ? SafeLayer(f, f.LayerIndex) : nullptr;
    const AColor c = r ? r->Color : f.Doc->DefaultColor;
    const int32_t w = r ? r->PenWidth : f.Doc->DefaultPenWidth;
    const int t = f.LineType != cLineTypeDef ? f.LineType
                  : r                        ? r->LineType + 1
                                             : f.Doc->EffectiveDefaultLineType();
    ApplyLineTypeTable(f, t, c, w);
}

// Besides pen and brush this sets OwnWidth, and it does so even when the line type is outside the
// table.
void ApplyLineTypeStyle(TGCustomFigure& f) {
    if (!IsLineLike(f) || !f.Doc)
        return;
    // A layer past the table takes the document as its source.
    const TGLayerRec* r = f.LayerIndex >= 0 ? SafeLayer(f, f.LayerIndex) : nullptr;
    f.OwnWidth = r ? r->Width : f.Doc->DefaultWidth;
    const int t = f.LineType != cLineTypeDef ? f.LineType
                  : r                        ? r->LineType + 1
                                             : f.Doc->EffectiveDefaultLineType();
    ApplyLineTypeTable(f, t, r ? r->Color : f.Doc->DefaultColor,
                       r ? r->PenWidth : f.Doc->DefaultPenWidth);
}

// Takes the layer as an argument and does not change LayerIndex. A figure with UseLayerStyle set
// draws its values from the document and not from that layer.
void SetFigureLineStyleFromLayer(TGCustomFigure& f, int t, int layer) {
    if (!f.Doc)
        return;
    const TGLayerRec* r = f.UseLayerStyle ? nullptr : SafeLayer(f, layer);
    const bool docSource = f.UseLayerStyle || !r;
    const AColor c = docSource ? f.Doc->DefaultColor : r->Color;
    const int32_t w = docSource ? f.Doc->DefaultPenWidth : r->PenWidth;
    if (t >= 1 && t <= 3) {
        ApplyLineTypeTable(f, t, c, w);
    } else if (t == 4) {
        // Unlike the shared table, a dotted line here keeps the layer's colour in its pen; black
        // is used only when the document is the source.
        f.PenBlock.Color = docSource ? clBlack : c;
        f.BrushBlock.Color = c;
        f.PenBlock.Width = 1;
        f.PenBlock.Style = psDot;
        f.BrushBlock.Style = bsClear;
    }
}
