/*
 * Turns plain coordinates into scheme figures. Each Add helper creates one figure tied to the
 * document, shapes it through the figure's own setters, then passes ownership to the document
 * through Put and returns a raw pointer, so a caller can go on changing a figure the document
 * already owns. FillEveryStoredField fills libraries and settings before figures, because signs
 * and pictures are looked up by name at the moment they are added. BuildNetwork uses only the two
 * branch helpers, on a computed grid.
 */
#include "SchemeFixtureBuilder.h"

#include <QImage>

#include <cmath>
#include <numbers>

// The sign name on the first record must stay equal to the name FillEveryStoredField passes to
// AddSign, or that sign ends up unbound. The literal is read back with QString::fromUtf8, so the
// source has to be compiled with UTF-8 strings.
const char* const SchemeFixtureBuilder::kFixtureLegendText =
    "B;Дверь;\rR;0;0;40;20;2;3;1;1;\rL;0;0;40;40;2;5;;\rS;10;10;Д;8;2;\rE\r";

TGBranchLine* SchemeFixtureBuilder::AddBranch(int32_t number, TGPoint a, TGPoint b,
                                              int32_t startNode, int32_t endNode,
                                              const QString& name, int layer) {
    auto f = std::make_unique<TGBranchLine>(&m_doc, layer);
    f->SetGeometry(a.X, a.Y, 0, b.X, b.Y, 0, 0, m_doc.DefaultColor, startNode, endNode, number, 0,
                   0, name);
    return Put(std::move(f));
}

TGBranchPolyline* SchemeFixtureBuilder::AddPolyline(int32_t number, const QVector<TGPoint>& pts,
                                                    int32_t startNode, int32_t endNode,
                                                    const QString& name, int layer) {
    auto f = std::make_unique<TGBranchPolyline>(&m_doc, layer);
    // With fewer than two points the geometry is skipped, yet the figure is still added to the
    // document in its constructed state.
    if (pts.size() >= 2) {
        // The ends first, so that they take the given node numbers.
        f->SetGeometry(pts.first().X, pts.first().Y, 0, pts.last().X, pts.last().Y, 0, 0,
                       m_doc.DefaultColor, startNode, endNode, number, 0, 0, name);
        // Vertices holds only the inner points, as the two ends already went in through
        // SetGeometry. Four points give a VertexCount of 2 and the points at indexes 1 and 2; two
        // points give 0 and an empty list.
        f->VertexCount = int32_t(pts.size()) - 2;
        f->Vertices = pts.mid(1, pts.size() - 2);
        // The direction is that of the last segment, not of the chord between the ends. For points
        // ending in {170, 20}, {200, -10} it is taken between those two. It is set before
        // ComputeTrig and UpdateBounds, so both run on the finished values.
        f->Angle = DirectionAngle(pts[pts.size() - 2], pts.last());
        f->ComputeTrig();
        f->UpdateBounds();
    }
    return Put(std::move(f));
}

TGLine* SchemeFixtureBuilder::AddLine(TGPoint a, TGPoint b, int layer) {
    auto f = std::make_unique<TGLine>(&m_doc, layer);
    f->SetPoints(a.X, a.Y, b.X, b.Y);
    return Put(std::move(f));
}

TGRectangle* SchemeFixtureBuilder::AddRectangle(TGPoint a, TGPoint b, int layer) {
    auto f = std::make_unique<TGRectangle>(&m_doc, layer);
    f->SetBox(a.X, a.Y, b.X, b.Y);
    return Put(std::move(f));
}

TGElipse* SchemeFixtureBuilder::AddEllipse(TGPoint a, TGPoint b, bool circle, int layer) {
    auto f = std::make_unique<TGElipse>(&m_doc, layer);
    f->SetBox(a.X, a.Y, b.X, b.Y, circle);
    return Put(std::move(f));
}

TGArc* SchemeFixtureBuilder::AddArc(TGPoint start, TGPoint end, TGPoint centre, int layer) {
    auto f = std::make_unique<TGArc>(&m_doc, layer);
    f->SetPoints(start, end, centre);
    return Put(std::move(f));
}

TGPolygon* SchemeFixtureBuilder::AddPolygon(const QVector<TGPoint>& v, int layer) {
    auto f = std::make_unique<TGPolygon>(&m_doc, layer);
    // Vertices go in as pairs of previous and current point, so n points make n - 1 calls: four
    // points make three. A list with fewer than two points adds nothing, and the pair from last
    // back to first is not passed.
    for (int i = 1; i < v.size(); ++i)
        f->AddVertex(v[i - 1], v[i]);
    f->UpdateBounds();
    return Put(std::move(f));
}

TGVStolb* SchemeFixtureBuilder::AddPanel(const QVector<TGPoint>& v, int32_t panelNumber,
                                         int layer) {
    auto f = std::make_unique<TGVStolb>(&m_doc, panelNumber, layer);
    for (int i = 1; i < v.size(); ++i)
        f->AddVertex(v[i - 1], v[i]);
    f->UpdateBounds();
    return Put(std::move(f));
}

TGText* SchemeFixtureBuilder::AddText(const QString& text, TGPoint at, const TGFontRec& font,
                                      int layer) {
    auto f = std::make_unique<TGText>(&m_doc, layer);
    f->SetText(text, font, at);
    return Put(std::move(f));
}

TGPicture* SchemeFixtureBuilder::AddPicture(const QString& name, const TGRect& box, int layer) {
    auto f = std::make_unique<TGPicture>(&m_doc, layer);
    // Height is Top minus Bottom because Y grows upward: the box {300, 200, 340, 170} gives height
    // 30 and width 40. The library index is looked up now, so the picture has to be in the library
    // beforehand.
    f->SetPicture(name, m_doc.Pictures.IndexOfName(name), box.Top - box.Bottom,
                  box.Right - box.Left, box);
    return Put(std::move(f));
}

TGUO* SchemeFixtureBuilder::AddSign(const QString& name, TGPoint anchor, int32_t size,
                                    int32_t angleDegrees, int layer) {
    auto f = std::make_unique<TGUO>(&m_doc, layer);
    // The figure keeps whole degrees while the layout call below takes radians, so 45 is stored as
    // 45 and passed as about 0.785.
    f->Angle = angleDegrees;
    TGCustomUO laid;
    f->LibraryIndex = m_doc.Signs.LayoutSignByName(
        name, size, angleDegrees * std::numbers::pi / 180.0, m_doc.LabelScale, laid);
    // A negative index means the library has no such sign; the name is put in by hand so that
    // SetSign still receives it.
    if (f->LibraryIndex < 0)
        laid.Name = name;
    f->SetSign(laid, anchor, size);
    return Put(std::move(f));
}

namespace {

// Non-default values in every field of the common record.
void FillCommon(TGCustomFigure& f, int i) {
    // The index i shifts many of the values, so that two figures whose fields get mixed up can be
    // told apart.
    f.LineType = cLineType2;
    f.Spare[0] = uint8_t(7 + i);
    f.Spare[1] = uint8_t(9 + i);
    f.Reserved192 = 1000 + i;
    f.ImageName = QStringLiteral("фото%1.jpg").arg(i);
    f.ViewVisible[1] = 0;
    f.ViewVisible[3] = 0;
    // Replaces the layer given to the Add helper: even i gives 1, odd i gives 2.
    f.LayerIndex = 1 + i % 2;
    f.ObjectNumber = 500 + i;
    f.Caption = QStringLiteral("Подпись %1").arg(i);
    f.Comment = QStringLiteral("Комментарий %1").arg(i);
    // Each pass fills the figure's current style and then stores it as view v, so SaveStyleToView
    // must come after the assignments. For i = 0, view 2 gets width 4 and colour 0x030609.
    for (int v = 0; v < 5; ++v) {
        f.PenBlock.Color = 0x010203 * (v + 1) + i;
        f.PenBlock.Width = 2 + v;
        f.PenBlock.Style = psDash;
        f.BrushBlock.Color = 0x102030 + v + i;
        f.BrushBlock.Style = bsCross;
        f.OwnWidth = 5 + v;
        f.UseLayerWidth = uint8_t(v % 2);
        f.UseLayerStyle = 0;
        f.SaveStyleToView(v);
        f.ViewStyles[v].Unused[0] = uint8_t(v + 1); // kept byte for byte
    }
}

void FillBranch(TGBranch& b, int i) {
    b.OwnNameLabel = 1;
    b.NameLabelOffset = {11 + i, -12};
    b.OwnNumberLabel = 1;
    b.NumberLabelOffset = {-13, 14 + i};
    b.UseLayerWidth = 0;
    b.UseLayerStyle = 0;
    b.ArrowFollowsBranch = 0;
    b.ShowName = 0;
    b.ShowNumberLabel = 0;
    // The values depend on both mark and figure, so a swapped order shows: mark 2 of figure 1 gets
    // 301. The extra 1 in the position keeps mark 0 off the origin, at {1, -1}.
    for (int m = 0; m < 6; ++m) {
        TGBranchMarkRec& r = b.MarkInFileOrder(m);
        r.Value = 100 * (m + 1) + i;
        r.Position = {20 * m + 1, -20 * m - 1};
        r.MarkVisible = 0;
        r.Color = 0x00AA00 + m;
        r.Flag = 1;
        r.MarkAngle = 0.25 * (m + 1);
        r.OwnPosition = 1;
    }
    // This is 0xFF0000, the same value as clBlue, since red sits in the low byte.
    b.ArrowMark.Color = 16711680;
    b.ActualFlow = 12.345 + i;
    b.PlaPosition = 7 + i;
    b.LabelAngle = 0.5;
    b.DataBox.Anchor = {33, -44};
    b.DataBox.Placed = 1;
    b.DataBox.Visible = 0;
    // Symbols are counted from 1 here; 1, 3 and 5 become used, while 2, 4 and 6 do not.
    for (int s = 1; s <= 6; ++s)
        b.Symbols[s].Used = uint8_t(s % 2);
    b.WorkingTypeIndex = 1;
    b.SeamIndex = 1;
}

} // namespace

// Expects a document whose Plast table already has its first entry, since Items[0] is written
// before anything is added to that table.
void SchemeFixtureBuilder::FillEveryStoredField(TGCollFigure& doc) {
    // Libraries, tables, settings.
    doc.Signs.LoadFromText(QString::fromUtf8(kFixtureLegendText));
    QImage door(8, 6, QImage::Format_RGB888);
    door.fill(Qt::red);
    // Must come before AddPicture below, which finds "door" by name.
    doc.Pictures.Add(QStringLiteral("door"), door);
    const int l1 = doc.Layers.Add();
    doc.Layers.Items[l1].Name = QStringLiteral("Вентиляция");
    doc.Layers.Items[l1].LineType = 1;
    doc.Layers.Items[l1].Color = 0x0000FF;
    doc.Layers.Items[l1].Width = 8;
    doc.Layers.Items[l1].PenWidth = 3;
    const int l2 = doc.Layers.Add();
    // Index is set apart from the position l2, so code that confuses the two gives a different
    // result.
    doc.Layers.Items[l2].Index = 42;
    doc.Layers.Items[l2].Color = 0x00FF00;
    doc.Plast.Items[0].Name = QStringLiteral("Пласт K1");
    doc.Plast.Items[0].Color = 0x123456;
    doc.Plast.Items[0].Value[3] = 9;
    doc.Plast.Items[0].Flag = 0;
    doc.Plast.Add(QStringLiteral("Пласт K2"));
    doc.TipV.AddItem(QStringLiteral("Штрек"), 2, 4, 0x00FFFF, 0);
    doc.SignSize = 60;
    doc.NamesFont = TGFontRec::Make(QStringLiteral("Times New Roman"), 9, 0x0000FF, fsItalic);
    doc.NodeNumberFont = TGFontRec::Make(QStringLiteral("Courier New"), 11, 0x00FF00, fsBold);
    doc.BranchNumberFont = TGFontRec::Make(QStringLiteral("Arial"), 12, 0xFF0000, fsUnderline);
    doc.DataFont = TGFontRec::Make(QStringLiteral("Arial Narrow"), 7, 0x808080, fsStrikeOut);
    doc.TextFont = TGFontRec::Make(QStringLiteral("Verdana"), 14, 0x008080, 0);
    doc.DefaultLineType = cLineType2b;
    doc.ArrowSize = 13;
    doc.NodeSize = 17;
    doc.DefaultWidth = 19;
    doc.DataOffset = doc.DataOffsetPx = 23;
    doc.ArrowScale = 29;
    doc.ArrowInside = 1;
    doc.LabelFlow = doc.LabelSection = doc.LabelLength = doc.LabelVelocity = 1;
    doc.LabelConcentration = 1;
    doc.Frame = 1;
    doc.LeaderLength = 31;
    doc.FrameColor = 0x00C0C0;
    doc.ShowCalcData = 1;
    doc.ArrowShift = doc.ArrowShiftPx = 37;
    doc.PlaFolder = QStringLiteral("C:\\ПЛА\\");
    doc.PhotoFolder = QStringLiteral("фото/");
    doc.DrawPictures = 1;
    doc.NegativeNodeNumbers = 1;
    doc.SchemeKind = 3;
    for (int v = 0; v < kSchemeViewCount; ++v) {
        TGViewRec& r = doc.SchemeViews[v];
        // Cycles through 1 to 4 and so never stores cLineTypeDef, which would defer to the layer
        // or document.
        r.LineType = uint8_t(1 + v % 4);
        r.Reserved[1] = uint8_t(v);
        r.Color = 0x111111 * (v + 1);
        r.Width = 10 + v;
        r.ShowBranchNumbers = r.ShowNames = r.ShowPressures = r.ShowPlaPositions = 1;
        // Neighbouring views get opposite patterns: view 0 starts 0, 1, 0 and view 1 starts 1, 0,
        // 1.
        for (int l = 0; l < 12; ++l)
            r.Layers[l] = uint8_t((l + v) % 2);
        r.PenWidth = 2 + v;
    }

    // One figure of every kind.
    SchemeFixtureBuilder b(doc);
    // Shared figure counter. FillBranch reads it first and FillCommon advances it, so both calls
    // for one branch use the same number.
    int i = 0;
    TGBranchLine* line = b.AddBranch(5, {0, 0}, {100, 50}, 1, 2, QStringLiteral("Штрек 1"), 1);
    line->StartKey = 3; // keys of the ends travel with the record
    FillBranch(*line, i);
    FillCommon(*line, i++);
    // Starts at the point and node number where the first branch ends, so the two meet at node 2.
    // The far end has a negative number.
    TGBranchPolyline* poly = b.AddPolyline(6, {{100, 50}, {150, 80}, {170, 20}, {200, -10}}, 2, -3,
                                           QStringLiteral("Уклон"), 2);
    FillBranch(*poly, i);
    FillCommon(*poly, i++);
    FillCommon(*b.AddArc({10, 0}, {0, 10}, {0, 0}), i++);
    TGFontRec tf = TGFontRec::Make(QStringLiteral("Arial"), 16, 0x0000FF, fsBold);
    tf.Unused2[1] = 5; // unused bytes stay as they are
    TGText* text = b.AddText(QStringLiteral("Ствол №1"), {-40, 90}, tf);
    // The half degree makes a loss of the fraction visible.
    text->Angle = 30.5;
    // Bounds are given by hand, as UpdateBounds needs a text extent measured in pixels.
    text->Bounds = {-40, 95, 20, 80};
    FillCommon(*text, i++);
    TGPicture* pic = b.AddPicture(QStringLiteral("door"), {300, 200, 340, 170});
    pic->PictureAngle = 90;
    pic->Number = 12;
    pic->OwnSize = 70;
    pic->ReservedWord = 3;
    pic->DeviceKind = 5;
    pic->CaptionPlace = 3;
    pic->HideCaption = 1;
    pic->UseOwnSize = 1;
    FillCommon(*pic, i++);
    TGUO* sign = b.AddSign(QStringLiteral("Дверь"), {250, 250}, 80, 45);
    sign->Number = 4;
    sign->OwnSize = 90;
    sign->SignKind = 3;
    sign->CaptionPlace = 2;
    sign->HideCaption = 1;
    sign->UseOwnSize = 1;
    FillCommon(*sign, i++);
    FillCommon(*b.AddRectangle({-100, -100}, {-50, -60}), i++);
    FillCommon(*b.AddEllipse({-200, 0}, {-160, 30}, false), i++);
    FillCommon(*b.AddPolygon({{0, -200}, {40, -200}, {40, -160}, {10, -150}}), i++);
    FillCommon(*b.AddLine({-10, 300}, {60, 330}), i++);
    FillCommon(*b.AddPanel({{500, 0}, {560, 0}, {560, 40}}, -2), i++);

    // Nodes: every stored field away from its default.
    for (int n = 0; n < doc.Nodes.Count(); ++n) {
        TGCustomNode& node = doc.Nodes.Items[n];
        node.LabelDX = 5 + n;
        node.LabelDY = -6 - n;
        node.ShowLabel = 0;
        node.Leader = 1;
        node.NodeKind = n % 2;
        node.Key = node.Key == 0 ? 0 : node.Key;
    }
    // Matches the StartKey given to the first branch above.
    doc.Nodes.Items[0].Key = 3;
}

void SchemeFixtureBuilder::BuildNetwork(TGCollFigure& doc, int branches, int nodes) {
    SchemeFixtureBuilder b(doc);
    // About twice as many columns as rows: 50 nodes give 10 columns and 5 rows. The minimum of 2
    // covers tiny counts.
    const int cols = std::max(2, int(std::ceil(std::sqrt(nodes * 2.0))));
    auto pos = [&](int k) { return TGPoint{(k % cols) * 100, (k / cols) * 100}; };
    // Must stay paired with EndBulk at the end; a return added between them would skip it.
    doc.Nodes.BeginBulk();
    int made = 0;
    // A path through every node first, then rungs between rows.
    for (int k = 0; k + 1 < nodes && made < branches; ++k) {
        ++made;
        const TGPoint a = pos(k), c = pos(k + 1);
        // The polyline's inner vertex lies midway in X and 30 above the start. With 10 columns,
        // branch 10 runs from {900, 0} to {0, 100} through {450, 30}.
        if (made % 10 == 0)
            b.AddPolyline(made, {a, {(a.X + c.X) / 2, a.Y + 30}, c}, k + 1, k + 2,
                          QStringLiteral("Ветвь %1").arg(made));
        else
            b.AddBranch(made, a, c, k + 1, k + 2, QStringLiteral("Ветвь %1").arg(made));
    }
    // Numbering continues from the path. Each rung joins a node to the one directly above it, so
    // 50 nodes in 10 columns allow 49 + 40 = 89 branches at most, and a larger request stops
    // there.
    for (int k = 0; k + cols < nodes && made < branches; k += 1) {
        ++made;
        b.AddBranch(made, pos(k), pos(k + cols), k + 1, k + cols + 1,
                    QStringLiteral("Сбойка %1").arg(made));
    }
    doc.Nodes.EndBulk();
}
