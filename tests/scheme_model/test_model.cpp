/*
 * Exercises the scheme document model without a window: sign and picture libraries, layer and type
 * tables, node numbering, figure styles, branch and shape geometry, selection and view sizes. Most
 * tests build a TGCollFigure, often through SchemeFixtureBuilder, apply one operation and compare
 * public fields. Figures take default styles and layers from the document they were created on, so
 * a test changes the document and then asks the figure. What must survive saving is passed through
 * WriteSchemeBytes and ReadSchemeBytes into a second document. Each test makes its own objects, so
 * no test depends on another having run.
 */
#include "ACodePage.h"
#include "GSchemeFile.h"
#include "SchemeFixtureBuilder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numbers>

// A point in a failure message as "x,y".
static void PrintTo(const TGPoint& p, std::ostream* os) {
    *os << p.X << "," << p.Y;
}

namespace {
constexpr double kPi = std::numbers::pi;

// A failed ASSERT_TRUE returns from this helper only: the failure is recorded, but the calling
// test carries on without the file.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(SignText, RecordsAndOptionalFields) {
    // Each row pairs a sign line with the one record it must produce. The kind is stored in lower
    // case whichever case the line uses, and a field that is not a number, like the x in the R
    // row, reads as 0.
    struct Case {
        const char* line;
        char16_t kind;
        TGPoint p1, p2;
        int32_t params[5];
    } cases[] = {
        {"L;0;0;40;0;", u'l', {0, 0}, {40, 0}, {0, 0, 0, 0, 0}},
        {"L;0;0;40;0;;", u'l', {0, 0}, {40, 0}, {1, 0, 0, 0, 0}}, // empty width reads 1
        {"l;1;2;3", u'l', {1, 2}, {0, 0}, {0, 0, 0, 0, 0}},       // fields need their ';'
        {"L;0;0;40;40;2;5;;", u'l', {0, 0}, {40, 40}, {2, 5, 0, 0, 0}},
        {"R;0;0;10;20;3;x;2;4;", u'r', {0, 0}, {10, 0}, {3, 0, 2, 4, 0}},
        {"C;5;6;7;;1;", u'c', {0, 0}, {0, 0}, {7, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        TGCustomUO sign;
        bool ended = false;
        ASSERT_TRUE(ParseSignLine(sign, QString::fromUtf8(c.line), ended)) << c.line;
        ASSERT_EQ(sign.Count, 1) << c.line;
        EXPECT_EQ(sign.Kinds[0], c.kind) << c.line;
        // The two points are looked up in slots 1 and 2, while parameters count from 0.
        EXPECT_EQ(sign.Points[0][1], c.p1) << c.line;
        EXPECT_EQ(sign.Points[0][2], c.p2) << c.line;
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(sign.Params[0][k], c.params[k]) << c.line << " param " << k;
    }
    TGCustomUO sign;
    bool ended = false;
    // An empty line and an unknown letter both return false and leave no record behind, which the
    // count of 0 further down confirms.
    EXPECT_FALSE(ParseSignLine(sign, QString(), ended));
    EXPECT_FALSE(ParseSignLine(sign, QStringLiteral("Q;1;"), ended));
    // A character record without its character is skipped, not read past.
    EXPECT_TRUE(ParseSignLine(sign, QStringLiteral("S;1;2;;8;"), ended));
    EXPECT_EQ(sign.Count, 0);
    EXPECT_TRUE(ParseSignLine(sign, QStringLiteral("S;1;2;Ж;8;3;"), ended));
    EXPECT_EQ(sign.Chars[0], u'Ж');
    EXPECT_EQ(sign.Params[0][1], 3);
    // The S line already holds one record, so twelve more would make 13; the sign stops at 9 and
    // the surplus lines are dropped.
    for (int i = 0; i < 12; ++i)
        ParseSignLine(sign, QStringLiteral("L;0;0;1;1;"), ended);
    EXPECT_EQ(sign.Count, 9);
    EXPECT_TRUE(ParseSignLine(sign, QStringLiteral("E"), ended));
    EXPECT_TRUE(ended);
}

TEST(SignLibrary, LegendTextFilesAndLayout) {
    TGCollUO lib;
    lib.LoadFromText(QStringLiteral("B;X;\rR;0;0;10;10;\rE"));
    EXPECT_EQ(lib.Count(), 0); // the last line has no carriage return
    // Empty lines ahead of the first B are skipped, and the closing carriage return completes the
    // E line, so the sign is now accepted.
    lib.LoadFromText(QStringLiteral("\r\rB;X;\rR;0;0;10;10;\rE\r"));
    ASSERT_EQ(lib.Count(), 1);
    lib.LoadFromText(QStringLiteral("B;X;\rL;0;0;40;0;\rE\r"));
    ASSERT_EQ(lib.Count(), 1); // replaced in place
    EXPECT_EQ(lib.Items[0].Kinds[0], u'l');

    TGCustomUO laid;
    // The line from 0,0 to 40,0 comes out 80 long and turned a quarter circle, so its end lands on
    // 0,80. The return value is the sign's index, or -1 when no name matches exactly, as with the
    // lower-case x.
    EXPECT_EQ(lib.LayoutSignByName(QStringLiteral("X"), 80, kPi / 2, 1.0, laid), 0);
    EXPECT_EQ(laid.Points[0][1], (TGPoint{0, 0}));
    EXPECT_EQ(laid.Points[0][2], (TGPoint{0, 80}));
    EXPECT_EQ(lib.LayoutSignByName(QStringLiteral("x"), 80, 0, 1.0, laid), -1);

    QTemporaryDir dir;
    // The file is written in Windows-1251 with CRLF line ends, a # line and indented records, so
    // loading has to decode the names and strip the indent before parsing.
    WriteFile(dir.filePath(QStringLiteral("a.uo")),
              CodePage1251::encode(QStringLiteral("# знаки\r\nB;Дверь;\r\n  L;0;0;40;0;\r\nE\r\nB;"
                                                  "Обрыв;\r\nL;0;0;1;1;\r\n")));
    TGCollUO files;
    files.LoadFolder(dir.path() + QLatin1Char('/'));
    ASSERT_EQ(files.Count(), 1); // the unclosed sign is dropped
    EXPECT_EQ(files.Items[0].Name, QStringLiteral("Дверь"));
    // An empty width field would read 1, so 0 shows that neither the indent nor the line end was
    // taken for a further field.
    EXPECT_EQ(files.Items[0].Params[0][0], 0);
}

TEST(PictureLibrary, LoadsBitmapsOnceByExactName) {
    QTemporaryDir dir;
    QImage img(6, 4, QImage::Format_RGB888);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("door.bmp"))));
    ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("fan.bmp"))));
    WriteFile(dir.filePath(QStringLiteral("broken.bmp")), "not a bitmap");
    TGCollImg lib;
    lib.LoadFolder(dir.path() + QLatin1Char('/'));
    // The second pass over the same folder adds nothing because both names are already present,
    // and the unreadable broken.bmp never counts, which leaves 2.
    lib.LoadFolder(dir.path() + QLatin1Char('/'));
    EXPECT_EQ(lib.Count(), 2);
    EXPECT_EQ(lib.IndexOfName(QStringLiteral("fan")), 1);
    EXPECT_EQ(lib.IndexOfName(QStringLiteral("Fan")), -1);
    EXPECT_EQ(lib.Add(QStringLiteral("door"), img), -1);
    // A folder that does not exist leaves the pictures already loaded in place.
    lib.LoadFolder(dir.filePath(QStringLiteral("missing/")));
    EXPECT_EQ(lib.Count(), 2);

    // A quarter turn swaps the sides, so 40 by 20 becomes 20 by 40.
    const QImage turned = TGPicture::RotatedBitmap(QImage(40, 20, QImage::Format_RGB888), 90);
    EXPECT_EQ(turned.size(), QSize(20, 40));
}

TEST(Tables, LayersSeamsWorkingTypes) {
    // A new table already holds one layer at position 0, which is why the first Add returns 1.
    TGLayers layers;
    EXPECT_EQ(layers.Items[0].Name, QStringLiteral("Ветви"));
    EXPECT_EQ(layers.Add(), 1);
    EXPECT_EQ(layers.Items[1].Name, QStringLiteral("Слой 1"));
    layers.Add(), layers.Add();
    // Layer 3 moves down into position 2 but keeps Index 3, so after a deletion a layer's position
    // and its Index can differ.
    layers.Delete(2);
    ASSERT_EQ(layers.Count(), 3);
    EXPECT_EQ(layers.Items[2].Index, 3);

    TGLayers only;
    QByteArray bytes;
    TGStreamWriter w(bytes);
    // A table with just the initial layer takes 4 bytes, room for a 32-bit value but no layer
    // name. Reading it into the three-layer table drops the extra layers and still leaves the
    // initial one, under its usual name.
    only.WriteToStream(w);
    EXPECT_EQ(bytes.size(), 4);
    TGStreamReader r(bytes);
    layers.ReadFromStream(r);
    EXPECT_EQ(layers.Count(), 1);
    EXPECT_EQ(layers.Items[0].Name, QStringLiteral("Ветви"));

    TGPlast seams;
    seams.Add(QStringLiteral("K1"));
    EXPECT_EQ(seams.IndexOfName(QStringLiteral("k1")), -1);
    TGTipV types;
    types.AddItem(QStringLiteral("Штрек"), 0, 1, 0, 1);
    types.AddItem(QStringLiteral("Лава"), 4, 1, 0, 1);
    // Type 1 has line type 0 and -1 names no type, so both give the fallback passed as second
    // argument; type 2 has its own line type, 4.
    EXPECT_EQ(types.GetLineType(1, 2), 2);
    EXPECT_EQ(types.GetLineType(-1, 2), 2);
    EXPECT_EQ(types.GetLineType(2, 2), 4);
}

TEST(Nodes, FindNumberReleaseRenumber) {
    TGCollFigure doc;
    TGCollNode& n = doc.Nodes;
    EXPECT_EQ(n.NextFreeNumber(), -1);
    const int a = n.FindOrAddNode(0, 0, 0, 1, 0);
    // The place and the key match the first node, so that node is returned with one more use and
    // the requested -1 is ignored.
    EXPECT_EQ(n.FindOrAddNode(0, 0, 0, -1, 0), a);
    EXPECT_EQ(n.Items[a].UseCount, 2);
    n.FindOrAddNode(10, 0, 3, 2, 0);
    EXPECT_EQ(n.FindOrAddNode(10, 0, 5, -1, 0), 2); // another key: another node
    // The requested -1 is not taken either: 1 and 2 are both in use, so the smallest free number
    // gives -3.
    EXPECT_EQ(n.Items[2].Number, -3);
    int removed = 0;
    doc.OnNodeRemoved = [&](int32_t) { ++removed; };
    // Node 1 was found or added twice, so the first release only lowers its use count; the second
    // removes it and fires OnNodeRemoved once.
    EXPECT_FALSE(n.ReleaseNode(1));
    EXPECT_TRUE(n.ReleaseNode(1));
    EXPECT_EQ(removed, 1);
    // The result tells the cases apart: 2 for an unchanged number, 0 when another node has the
    // wanted number, 1 when renumbered, -1 when the confirmation is declined.
    EXPECT_EQ(n.RenumberNode(2, 2), 2);
    EXPECT_EQ(n.RenumberNode(-3, 2), 0);
    bool asked = false;
    // The comma expression records that the question was put and then answers no. A node with a
    // negative number is renumbered without asking, one with a positive number only after a yes.
    doc.OnConfirm = [&](const QString&) { return asked = true, false; };
    EXPECT_EQ(n.RenumberNode(-3, 7), 1);
    EXPECT_FALSE(asked);
    EXPECT_EQ(n.RenumberNode(7, 8), -1);
    EXPECT_TRUE(asked);
}

// A pass over many nodes looks numbers up in an index instead of scanning
// the list: it finds the node that IndexOf finds, the first of a number met
// twice, also while the pass renumbers nodes, and the branch lists, mine
// coordinates and pressures that the passes hand out go to that node.
TEST(Nodes, NumberIndexFindsTheNodeIndexOfFinds) {
    TGCollFigure doc;
    TGCollNode& n = doc.Nodes;
    const int32_t numbers[] = {4, 7, 4, -2, 9, 7, 4};
    // Nodes go straight into Items so that numbers can repeat: 4 sits at positions 0, 2 and 6, and
    // 7 at 1 and 5.
    for (int i = 0; i < int(std::size(numbers)); ++i) {
        TGCustomNode node;
        node.Number = numbers[i];
        node.X = i * 10;
        n.Items.append(node);
    }
    // The copy is taken before any renumbering, so both lists start equal and can be compared
    // after every step.
    TGCollNode plain = n;
    TNodeNumberIndex index(n);
    const QHash<int32_t, int> first = n.FirstIndexesByNumber();
    // 5 is in no node, so the default of -1 has to agree with what IndexOf returns for a missing
    // number.
    for (int32_t k : {4, 7, -2, 9, 5})
        EXPECT_EQ(first.value(k, -1), n.IndexOf(k)) << k;
    // Renumberings, refused ones among them, taken alike with and without
    // the index.
    const QPair<int32_t, int32_t> steps[] = {{4, 5},  {4, 9},  {4, 11}, {7, 4}, {4, 7},
                                             {7, 12}, {-2, 4}, {5, 13}, {4, 4}};
    // The index must follow each change: once position 0 no longer holds 4, the first 4 is at
    // position 2. Passing the index to RenumberNode is what keeps it current, as it is built only
    // once.
    for (const auto& [from, to] : steps) {
        EXPECT_EQ(n.RenumberNode(from, to, &index), plain.RenumberNode(from, to)) << from << to;
        for (int i = 0; i < n.Count(); ++i) {
            ASSERT_EQ(n.Items[i].Number, plain.Items[i].Number) << i;
            EXPECT_EQ(index.First(n.Items[i].Number), n.IndexOf(n.Items[i].Number)) << i;
        }
        for (int32_t k : {from, to})
            EXPECT_EQ(index.First(k), n.IndexOf(k)) << k;
    }

    TGCollFigure net;
    SchemeFixtureBuilder b(net);
    b.AddBranch(1, {0, 0}, {100, 0}, 1, 2);
    b.AddBranch(2, {100, 0}, {200, 0}, 2, 3);
    b.AddBranch(3, {200, 0}, {300, 0}, 3, 1);
    // A node numbered 2 again after the first: the branches are the first's.
    TGCustomNode again;
    again.Number = 2;
    again.X = 900;
    // Appending directly bypasses the use counting, so only the rebuild below settles which
    // branches belong to which node.
    net.Nodes.Items.append(again);
    net.RebuildNodeUse();
    const int two = net.Nodes.IndexOf(2);
    EXPECT_EQ(net.Nodes.Items[two].Incoming, QVector<int32_t>{1});
    EXPECT_EQ(net.Nodes.Items[two].Outgoing, QVector<int32_t>{2});
    EXPECT_TRUE(net.Nodes.Items.last().Incoming.isEmpty());
    EXPECT_TRUE(net.Nodes.Items.last().Outgoing.isEmpty());
}

// Numbering new nodes while a scheme is read in bulk gives the same numbers
// as one node at a time: the smallest k with neither k nor -k in use, also
// next to the extreme numbers a file may carry.
TEST(Nodes, BulkNumberingMatchesSingleNumbering) {
    // With 1, 2 and 4 taken, the next new nodes get -3 and then -5. INT32_MIN is among the cases
    // because its positive counterpart does not fit in 32 bits, so plain negation would overflow.
    const QVector<int32_t> existing[] = {
        {}, {1, 2, 4}, {-1, 3}, {INT32_MIN, INT32_MAX, -2}, {5, 6, 7, -8}};
    for (const QVector<int32_t>& numbers : existing) {
        TGCollFigure single, bulk;
        for (TGCollFigure* d : {&single, &bulk})
            for (int i = 0; i < numbers.size(); ++i)
                d->Nodes.FindOrAddNode(i * 10, 0, 0, numbers[i], 0);
        bulk.Nodes.BeginBulk();
        // Each pass uses a fresh x, so every call adds a node instead of finding an earlier one.
        // The 0 asks for a number to be assigned.
        for (int k = 0; k < 12; ++k) {
            const int a = single.Nodes.FindOrAddNode(1000 + k, 5, 0, 0, 0);
            const int b = bulk.Nodes.FindOrAddNode(1000 + k, 5, 0, 0, 0);
            ASSERT_EQ(single.Nodes.Items[a].Number, bulk.Nodes.Items[b].Number) << k;
        }
        // Compared after the bulk section is closed, when the counter must stand where single
        // additions left it.
        bulk.Nodes.EndBulk();
        EXPECT_EQ(single.Nodes.NextNegative, bulk.Nodes.NextNegative);
    }
}

TEST(FigureStyle, LayerRulesAndADeletedLayer) {
    TGCollFigure doc;
    doc.DefaultColor = 0x777777;
    doc.DefaultPenWidth = 3;
    doc.DefaultLineType = cLineType2;
    const int l = doc.Layers.Add();
    doc.Layers.Add();
    doc.Layers.Items[2].Color = 255;
    // The negative layer passed here is stored as 0. On layer 0 the pen colour comes from the
    // document's default.
    TGRectangle r(&doc, -3);
    EXPECT_EQ(r.LayerIndex, 0);
    EXPECT_EQ(r.PenColor(), 0x777777);
    EXPECT_EQ(r.BrushStyle(), bsClear);
    r.LayerIndex = 2;
    // Layer 2 has a colour of its own, which serves both pen and brush, while the pen width still
    // comes from the document.
    EXPECT_EQ(r.PenColor(), 255);
    EXPECT_EQ(r.BrushColor(), 255);
    EXPECT_EQ(r.PenWidth(), 3);
    r.LayerIndex = 1;
    EXPECT_EQ(r.LineType1(), cLineType1);
    // The layer goes while the figure still points past the table.
    r.LayerIndex = 2;
    // Deleting from the highest position down keeps l valid, since removing 2 does not shift 1.
    // The figure still says layer 2, which now matches nothing, so colour and line type fall back
    // to the document's defaults.
    doc.Layers.Delete(2);
    doc.Layers.Delete(l);
    EXPECT_EQ(r.PenColor(), 0x777777);
    EXPECT_EQ(r.LineType1(), cLineType2);
    EXPECT_EQ(r.GetLayerName(), QStringLiteral("Не определен"));
    ApplyLineTypeStyle(r); // not a line: nothing
    TGLine line(&doc, 0);
    // Layer 9 was never in the table; resolving the style must still give the line the document's
    // default colour.
    line.LayerIndex = 9;
    ApplyLineTypeStyle(line);
    ResolveLineTypeStyle(line);
    EXPECT_EQ(AColor(line.PenBlock.Color), 0x777777);
}

TEST(Branches, AnglesDirectionAndTheZeroAngle) {
    TGCollFigure doc;
    SchemeFixtureBuilder b(doc);
    TGBranchLine* h = b.AddBranch(1, {0, 0}, {10, 0}, 1, 2);
    EXPECT_DOUBLE_EQ(h->Angle, 0.0);
    EXPECT_DOUBLE_EQ(h->GetAngleAtNode(1), 0.0);
    // The angle at a node looks from that node towards the other end, so the same horizontal
    // branch gives 0 at node 1 and pi at node 2.
    EXPECT_DOUBLE_EQ(h->GetAngleAtNode(2), kPi);
    // Reversing exchanges points and nodes together, so node 2 stays at its place and still sees
    // the branch at pi.
    h->SetDirection(0);
    EXPECT_EQ(h->StartNode, 2);
    EXPECT_DOUBLE_EQ(h->GetAngleAtNode(2), kPi);
    EXPECT_DOUBLE_EQ(b.AddBranch(2, {0, 10}, {0, 0}, 3, 4)->Angle, -kPi / 2);
    // Coinciding ends have no direction; pi / 2 is the fixed answer, the same as DirectionAngle
    // gives for equal points.
    EXPECT_DOUBLE_EQ(b.AddBranch(3, {5, 5}, {5, 5}, 5, 5)->Angle, kPi / 2);
    QByteArray out;
    TGStreamWriter w(out);
    // The branch is turned back first because only an angle of exactly 0 is at stake. Saving
    // changes the object itself: its Angle is 0.001 afterwards, not just the value in the stream.
    h->SetDirection(1);
    h->SaveToStream(w, 28);
    EXPECT_DOUBLE_EQ(h->Angle, 0.001);

    // A polyline reversed keeps its path.
    TGBranchPolyline* p = b.AddPolyline(4, {{0, 0}, {5, 5}, {10, 0}, {20, 0}}, 6, 7);
    p->SetDirection(0);
    EXPECT_EQ(p->FirstPoint, (TGPoint{20, 0}));
    // The ends are kept in FirstPoint and SecondPoint, so Vertices holds just the inner points,
    // and a reversal has to reverse their order too.
    EXPECT_EQ(p->Vertices, (QVector<TGPoint>{{10, 0}, {5, 5}}));
    // One with no intermediate vertex is written with one point record.
    TGBranchPolyline* p0 = b.AddPolyline(5, {{0, 50}, {10, 50}}, 8, 9);
    EXPECT_EQ(p0->VertexCount, 0);
    QByteArray bytes = WriteSchemeBytes(doc, {}, {});
    TGCollFigure back;
    ASSERT_TRUE(ReadSchemeBytes(back, bytes, 0).Ok);
    // GetFigure takes a list position, not a branch number: three straight branches and the first
    // polyline fill 0 to 3, so 4 is the polyline numbered 5. The cast is unchecked and relies on
    // that order.
    EXPECT_TRUE(static_cast<TGBranchPolyline*>(back.GetFigure(4))->Vertices.isEmpty());
    EXPECT_EQ(static_cast<TGBranchPolyline*>(back.GetFigure(4))->VertexCount, 0);
}

TEST(Shapes, GeometrySettersAndScaling) {
    TGCollFigure doc;
    SchemeFixtureBuilder b(doc);
    TGRectangle* r = b.AddRectangle({10, 0}, {0, 20});
    // The corners may be given in any order; they are sorted so that FirstPoint is the left one
    // with the larger y.
    EXPECT_EQ(r->FirstPoint, (TGPoint{0, 20}));
    EXPECT_EQ(r->Bounds, (TGRect{0, 20, 10, 0}));
    EXPECT_TRUE(r->HitTest({2, 5}));
    // HitTest leaves the distance to the outline in HitDistance: 2,5 lies 2 units from the side at
    // x = 0.
    EXPECT_EQ(r->HitDistance, 2);
    EXPECT_FALSE(r->HitTest({20, 5}));
    TGElipse* c = b.AddEllipse({0, 0}, {3, 4}, true);
    EXPECT_EQ(c->Radius, 5);
    EXPECT_EQ(c->Bounds, (TGRect{-5, 5, 5, -5}));
    EXPECT_EQ(b.AddEllipse({0, 0}, {10, 4}, false)->Radius, 2);
    TGArc* a = b.AddArc({0, 0}, {5, 5}, {0, 0});
    EXPECT_EQ(a->Radius, 100);
    TGPolygon* p = b.AddPolygon({{0, 0}, {10, 0}, {10, 10}, {1, 1}});
    EXPECT_EQ(p->VertexCount(), 3); // closed on the first vertex
    TGPolygon* four = b.AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 20}});
    EXPECT_EQ(four->LastVertex, 3);
    // Beyond the base figure's data come 4 bytes and then four vertices of two 32-bit coordinates,
    // 4 * 8 = 32.
    EXPECT_EQ(four->GetDataSize(28), four->TGCustomFigure::GetDataSize(28) + 4 + 32);
    TGText* t = b.AddText(QStringLiteral("abc"), {100, 51}, TGFontRec::Make("Arial", 10));
    // The text size is given in pixels and divided by the scale of 2: 100 by 20 becomes 50 by 10,
    // so the right edge is 150 and the bottom 51 - 10 = 41.
    t->UpdateBounds(100, 20, 0, 2);
    EXPECT_EQ(t->Bounds, (TGRect{100, 51, 150, 41}));
    const TGRect circle = c->Bounds;
    // ScaleBy divides, so 2 halves the drawing. The text's y of 51 gives 25.5, which rounds to the
    // even 26.
    for (auto& f : doc.Figures)
        f->ScaleBy(2);
    EXPECT_EQ(r->Bounds, (TGRect{0, 10, 5, 0}));
    EXPECT_EQ(four->Vertex(2), (TGPoint{5, 5}));
    EXPECT_EQ(c->Bounds, circle);
    EXPECT_EQ(t->FirstPoint, (TGPoint{50, 26}));
    for (auto& f : doc.Figures)
        f->ScaleBy(0); // refused
    EXPECT_EQ(r->Bounds, (TGRect{0, 10, 5, 0}));
    EXPECT_FALSE(doc.ScaleVisibleByText(QStringLiteral("-2")));
    // A decimal comma is accepted in the typed factor; a negative factor is turned down with
    // false.
    EXPECT_TRUE(doc.ScaleVisibleByText(QStringLiteral("2,0")));
}

// Scaling the drawing takes everything a branch draws along with it: the
// labels and the data box placed by hand keep their place beside the branch,
// scaled by the same factor, and through a save; the marks return to the
// places the branch gives them; a box without a place of its own stays
// without one, at its branch.
TEST(Branches, ScalingTakesTheLabelsAndTheDataBoxAlong) {
    struct Case {
        const char* what;
        bool polyline;
        bool placed;
        double factor;
    } cases[] = {
        {"straight, placed, halved", false, true, 2.0},
        {"straight, placed, doubled", false, true, 0.5},
        {"polyline, placed, halved", true, true, 2.0},
        {"polyline, placed, by 3", true, true, 3.0},
        {"straight, not placed, halved", false, false, 2.0},
        {"polyline, not placed, doubled", true, false, 0.5},
    };
    // Repeats the expected arithmetic, division and then rounding halves to even, so 3001 / 2 =
    // 1500.5 gives 1500.
    auto scaled = [](TGPoint p, double f) {
        return TGPoint{RoundEven(p.X / f), RoundEven(p.Y / f)};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGCollFigure doc;
        SchemeFixtureBuilder fb(doc);
        TGBranch* b = c.polyline
                          ? static_cast<TGBranch*>(
                                fb.AddPolyline(7, {{1000, 2000}, {3001, 2500}, {5000, 1001}}, 1, 2))
                          : fb.AddBranch(7, {1000, 2000}, {5000, 1001}, 1, 2);
        // Several coordinates are odd on purpose: halving them produces .5 values, where a
        // different rounding would show.
        const TGPoint name{3100, 2601}, number{2900, 2403}, box{3350, 1401};
        b->OwnNameLabel = b->OwnNumberLabel = c.placed;
        b->NameLabelOffset = name;
        b->NumberLabelOffset = number;
        b->DataBox.Placed = c.placed;
        b->DataBox.Anchor = box;
        // The marks, the arrow flag and the label angle are set away from their defaults,
        // otherwise the resets checked below could not be told from doing nothing.
        b->FlowMark.Position = {3000, 1777};
        b->FlowMark.OwnPosition = 1;
        b->ArrowFollowsBranch = 0;
        b->LabelAngle = 0.7;

        b->ScaleBy(c.factor);
        EXPECT_EQ(b->FirstPoint, scaled({1000, 2000}, c.factor));
        EXPECT_EQ(b->SecondPoint, scaled({5000, 1001}, c.factor));
        EXPECT_EQ(b->DataBox.Placed, uint8_t(c.placed));
        EXPECT_EQ(b->OwnNameLabel, uint8_t(c.placed));
        EXPECT_EQ(b->OwnNumberLabel, uint8_t(c.placed));
        EXPECT_EQ(b->DataBox.Anchor, scaled(box, c.factor));
        EXPECT_EQ(b->NameLabelOffset, scaled(name, c.factor));
        EXPECT_EQ(b->NumberLabelOffset, scaled(number, c.factor));
        // The marks go back to their default places, the arrow along.
        EXPECT_EQ(b->FlowMark.OwnPosition, 0);
        EXPECT_EQ(b->FlowMark.Position, scaled({3000, 1777}, c.factor));
        EXPECT_EQ(b->ArrowFollowsBranch, 1);
        EXPECT_EQ(b->LabelAngle, -1.0);

        // Сохранить and Открыть keep the places.
        TGCollFigure back;
        ASSERT_TRUE(ReadSchemeBytes(back, WriteSchemeBytes(doc, {}, {}), 0).Ok);
        const TGBranch* r = back.BranchAt(0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->DataBox.Placed, uint8_t(c.placed));
        EXPECT_EQ(r->DataBox.Anchor, scaled(box, c.factor));
        // After reading back, label offsets are compared only when the labels have places of their
        // own; the data box anchor is compared in both cases.
        if (c.placed) {
            EXPECT_EQ(r->NameLabelOffset, scaled(name, c.factor));
            EXPECT_EQ(r->NumberLabelOffset, scaled(number, c.factor));
        }
    }
}

TEST(Document, ListSelectionAndView) {
    TGCollFigure doc;
    EXPECT_EQ(doc.Add(nullptr), -1);
    doc.SelectNext();
    EXPECT_EQ(doc.Selected, -1);
    SchemeFixtureBuilder b(doc);
    b.AddBranch(1, {0, 0}, {10, 0}, 1, 2);
    b.AddBranch(2, {10, 0}, {20, 0}, 2, 3);
    int deleted = -1;
    doc.OnFigureDeleted = [&](int32_t i) { deleted = i; };
    doc.Select(0);
    doc.DeleteSelected();
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(doc.Nodes.Count(), 2); // node 2 stays with one use less
    EXPECT_EQ(doc.Nodes.Items[doc.Nodes.IndexOf(2)].UseCount, 1);
    // No new selection is needed: Selected stays 0 after the first deletion, and the second branch
    // has moved into that position. Once the list is empty Selected is still 0, so only
    // GetSelected tells that nothing is there.
    doc.DeleteSelected();
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_EQ(doc.Selected, 0);
    EXPECT_EQ(doc.GetSelected(), nullptr);

    doc.Scale = 0.1;
    doc.ZoomOut(true);
    EXPECT_DOUBLE_EQ(doc.Scale, 0.09);
    doc.Scale = 10;
    doc.ZoomToRect({0, 100, 100, 0}, true);
    EXPECT_EQ(doc.GripTolerance, 1);
    // The rectangle is 50000 wide and reaches 150000; it is shifted, not cut, so the right edge
    // stops at 100000 and the left one lands on 50000.
    doc.SetViewRect({100000, 10, 150000, 0}, true);
    EXPECT_EQ(doc.ViewRect.Right, 100000);
    EXPECT_EQ(doc.ViewRect.Left, 50000);
    // A view that carries line type 0 leaves the document with default line type 1.
    doc.SchemeViews[2].LineType = 0;
    doc.ApplySchemeView(2);
    EXPECT_EQ(doc.DefaultLineType, 1);
}

// A document begun at any scale, after one whose sizes belonged to another
// (fonts 110 units high, signs of 300): its labels read as a screen's text,
// its nodes, arrows and signs are of a size a user sees and picks.
TEST(Document, NewDocumentSizesReadAtTheScaleItIsDrawnAt) {
    for (const double scale : {0.0086, 0.0235, 0.25, 0.56, 1.0, 1.7, 2.5}) {
        SCOPED_TRACE(scale);
        TGCollFigure doc;
        // The old font differs from the expected one in face, size, colour and style, so a field
        // left over from it would fail a check below.
        const TGFontRec old = TGFontRec::Make(QStringLiteral("Courier New"), 110, 0xFF, fsBold);
        doc.NamesFont = doc.BranchNumberFont = doc.DataFont = doc.NodeNumberFont = doc.TextFont = old;
        doc.SignSize = 300;
        doc.NodeSize = 40;
        doc.ArrowScale = 150;
        doc.DataOffset = doc.DataOffsetPx = 40;
        doc.Scale = scale;
        doc.FitSizesToView();
        // The scale is read back from the document after the fitting, so the pixel sizes use the
        // scale it actually ends with.
        const double k = doc.Scale;
        for (const TGFontRec* f : {&doc.NamesFont, &doc.BranchNumberFont, &doc.DataFont,
                                   &doc.NodeNumberFont, &doc.TextFont}) {
            EXPECT_EQ(f->FaceName(), QStringLiteral("Arial"));
            EXPECT_EQ(f->Color, clBlack);
            EXPECT_EQ(f->Style, 0);
            // FontHeightFor returns a negative height, hence the sign change before comparing
            // pixels.
            const int px = -doc.FontHeightFor(*f);
            EXPECT_GE(px, 6);
            EXPECT_LE(px, 16);
        }
        auto pixels = [k](int32_t units) { return units * k; };
        EXPECT_GE(pixels(doc.NodeSize) / 2, 2.0);
        EXPECT_LE(pixels(doc.NodeSize) / 2, 8.0);
        // At scale 0.0086 the old size of 300 would be under 3 pixels and at 2.5 it would be 750,
        // so the size in units must follow the scale; 30 pixels at 0.0086 takes about 3489 units.
        EXPECT_GE(pixels(doc.SignSize), 30.0);
        EXPECT_LE(pixels(doc.SignSize), 100.0);
        EXPECT_GE(5 * pixels(doc.ArrowScale), 10.0);
        EXPECT_LE(5 * pixels(doc.ArrowScale), 40.0);
        EXPECT_EQ(doc.DataOffsetPx, doc.DataOffset);
        // The offsets and the leader have only an upper limit here, so that labels stay close to
        // what they describe.
        EXPECT_LE(pixels(doc.DataOffsetPx), 12.0);
        EXPECT_LE(pixels(doc.ArrowShiftPx), 16.0);
        EXPECT_LE(pixels(doc.LeaderLength), 24.0);
    }
}
