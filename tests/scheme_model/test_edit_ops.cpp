/*
 * Exercises the edits of a scheme document: free numbers, drawing order, creation of figures,
 * cutting a branch, group selection and moves, and grip drags. A test builds a small document with
 * SchemeFixtureBuilder or GroupFixture, runs an edit and compares the figures, the nodes and, in
 * some tests, the log of callbacks. Branch ends and nodes are linked, so a moved node shows in the
 * branch and both are checked. Moves and drags are measured from positions saved when the group or
 * grip was taken, which is why several tests repeat a call with the same start.
 */
#include "GScene.h"
#include "GSchemeFile.h"
#include "SchemeFixtureBuilder.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <tuple>

// A point in a failure message as "x,y".
static void PrintTo(const TGPoint& p, std::ostream* os) {
    *os << p.X << "," << p.Y;
}

namespace {

// What the document's callbacks were told, in order.
struct Calls {
    // One list serves the three callbacks, so the order between kinds of notification is checked
    // too, not just how often each came.
    QStringList log;
    // The callbacks capture this object, so it must neither move nor go away while the document is
    // being edited.
    void Install(TGCollFigure& d) {
        d.OnBranchChanged = [this](int32_t n) { log << QStringLiteral("branch %1").arg(n); };
        d.OnNodeChanged = [this](int32_t n) { log << QStringLiteral("node %1").arg(n); };
        d.OnSelect = [this](TGCollFigure*, int32_t i) {
            log << QStringLiteral("select %1").arg(i);
        };
    }
};

// Every figure tagged by its ObjectNumber, in list order.
QVector<int32_t> Order(const TGCollFigure& d) {
    QVector<int32_t> out;
    for (const auto& f : d.Figures)
        out << f->ObjectNumber;
    return out;
}

// Counts nodes at exactly this point; a result of 1 also shows that no second node was laid on top
// of the first.
int NodesAt(const TGCollFigure& d, TGPoint p) {
    int n = 0;
    for (const TGCustomNode& node : d.Nodes.Items)
        n += node.X == p.X && node.Y == p.Y;
    return n;
}

} // namespace

TEST(EditNumbering, NextFreeBranchAndPanelNumbers) {
    // The result is the first number missing between the absolute numbers in use, or else one past
    // the largest, returned negative as a temporary number. {1, 2, 4} gives -3. {5, 6} gives -7,
    // since the numbers below the smallest are not looked at. A text in the document acts like a
    // number 0, so {2, 3} beside a text gives -1. 3 and -3 count as the same number and give -4.
    struct Case {
        QVector<int32_t> branches;
        bool withText;
        int32_t expected;
    } cases[] = {
        {{1, 2, 4}, false, -3}, {{1, 2}, false, -3},  {{2, 3}, true, -1},   {{5, 6}, false, -7},
        {{}, false, -1},        {{-1, 2}, false, -3}, // a temporary -1 counts as 1
        {{4, 1, 2}, false, -3}, {{}, true, -1},       {{3, -3}, false, -4},
    };
    for (const Case& c : cases) {
        TGCollFigure d;
        SchemeFixtureBuilder fb(d);
        int x = 0;
        for (int32_t n : c.branches) {
            // Set after the geometry, which takes -1 for "no number".
            fb.AddBranch(0, {x, 0}, {x, 10}, 0, 0)->Number = n;
            x += 20;
        }
        if (c.withText)
            fb.AddText(QStringLiteral("Т"), {0, 0}, d.TextFont);
        EXPECT_EQ(d.NextFreeBranchNumber(), c.expected) << c.branches.size() << " " << c.withText;
    }

    // Panels differ from branches in one point: the search starts at 1 even when there are only
    // panels, so {2, 3} gives -1 here. Signs are ignored in the same way: {1, -2, 4} uses 1, 2 and
    // 4 and gives -3.
    struct PanelCase {
        QVector<int32_t> panels;
        int32_t expected;
    } panels[] = {{{-1, 2}, -3}, {{}, -1}, {{2, 3}, -1}, {{1, -2, 4}, -3}};
    for (const PanelCase& c : panels) {
        TGCollFigure d;
        SchemeFixtureBuilder fb(d);
        for (int32_t n : c.panels)
            fb.AddPanel({{0, 0}, {10, 0}, {5, 5}}, n);
        EXPECT_EQ(d.NextFreePanelNumber(), c.expected);
    }
}

TEST(EditOrder, MoveInOrderOrdersItsIndexesAndRefusesBadOnes) {
    // The figure at the higher index is taken out and put in at the lower one, whichever way round
    // the two are given, and those between shift up by one: both (3, 1) and (1, 3) turn 0 1 2 3 4
    // into 0 3 1 2 4. Equal indexes succeed and change nothing; an index outside the list is
    // refused and leaves the order as it was.
    struct Case {
        int i, j;
        bool ok;
        QVector<int32_t> order;
    } cases[] = {
        {3, 1, true, {0, 3, 1, 2, 4}},   {1, 3, true, {0, 3, 1, 2, 4}},
        {0, 4, true, {4, 0, 1, 2, 3}},   {2, 2, true, {0, 1, 2, 3, 4}},
        {-1, 2, false, {0, 1, 2, 3, 4}}, {1, 5, false, {0, 1, 2, 3, 4}},
        {5, 1, false, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TGCollFigure d;
        SchemeFixtureBuilder fb(d);
        // The number records where the figure started, so the order can be read back after the
        // move.
        for (int k = 0; k < 5; ++k)
            fb.AddRectangle({k, k}, {k + 5, k + 5})->ObjectNumber = k;
        EXPECT_EQ(d.MoveInOrder(c.i, c.j), c.ok) << c.i << "," << c.j;
        EXPECT_EQ(Order(d), c.order) << c.i << "," << c.j;
    }
    TGCollFigure empty;
    // Index 0 is already out of range in an empty document.
    EXPECT_FALSE(empty.MoveInOrder(0, 0));
}

TEST(EditCreators, EachCreatorAddsSelectsAndNotifiesAsItsKindDoes) {
    TGCollFigure d;
    d.DefaultColor = 0x123456;
    d.SignSize = 40;
    d.Layers.Add();
    d.Signs.LoadFromText(QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText));
    // Becomes figure 0 and brings nodes 1 and 2, so the first figure created below has index 1 and
    // the next free branch number is 2.
    SchemeFixtureBuilder(d).AddBranch(1, {0, 0}, {0, 50}, 1, 2);
    Calls calls;
    calls.Install(d);

    TGBranchLine* line = d.AddBranchLine(1, {0, 50}, {40, 50}, 0x00FF00);
    ASSERT_TRUE(line);
    // The new branch takes the next free number in its negative, temporary form.
    EXPECT_EQ(line->Number, -2);
    EXPECT_EQ(line->LayerIndex, 1);
    EXPECT_EQ(line->StartNode, 2); // found at the end of branch 1
    EXPECT_LT(line->EndNode, 0);   // made at its free end
    EXPECT_EQ(line->LocalBrushColor(), 0x00FF00);
    // The figure is selected first and its number is announced afterwards; the branch creators
    // below keep the same order.
    EXPECT_EQ(calls.log, QStringList({"select 1", "branch -2"}));

    calls.log.clear();
    TGBranchPolyline* poly = d.AddBranchPolyline(-3, {40, 50}, {80, 10}, 0x00FF00);
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->TypeId, idBranchPolyline);
    EXPECT_EQ(poly->LayerIndex, 0); // a layer below 0 is layer 0
    EXPECT_EQ(poly->Number, -3);
    // Vertices holds the bends between the two ends, so a fresh polyline of one segment has none.
    EXPECT_EQ(poly->VertexCount, 0);
    EXPECT_EQ(poly->SecondPoint, (TGPoint{80, 10}));
    EXPECT_EQ(calls.log, QStringList({"select 2", "branch -3"}));

    calls.log.clear();
    TGBranchPolyline_PodRabPl* panelLine = d.AddPodRabPolyline(0, {0, 0}, {-30, 0}, 0);
    ASSERT_TRUE(panelLine);
    // The class differs from an ordinary branch polyline but the TypeId does not, so TypeId alone
    // cannot tell the two apart.
    EXPECT_EQ(panelLine->TypeId, idBranchPolyline);
    EXPECT_EQ(panelLine->Number, 0);
    EXPECT_EQ(calls.log, QStringList({"select 3"})); // no number, no notification

    calls.log.clear();
    // This creator takes its numbers from the caller instead of looking for free ones: 9 becomes
    // the branch number, 30 and 31 the node numbers, and 7 and 1 the key and the kind of the start
    // node.
    TGBranchLine* ex =
        d.AddBranchLineEx(0, 100, 0, 7, 120, 0, 0, clRed, 30, 31, 9, 1, 0, QStringLiteral("Уклон"));
    ASSERT_TRUE(ex);
    EXPECT_EQ(ex->Number, 9);
    EXPECT_EQ(ex->Name, QStringLiteral("Уклон"));
    EXPECT_EQ(ex->StartNode, 30);
    EXPECT_EQ(ex->EndNode, 31);
    // StartNode is a node's number, while StartNodeIndex is its place in Nodes.Items; one cannot
    // be used for the other.
    EXPECT_EQ(d.Nodes.Items[ex->StartNodeIndex].Key, 7);
    EXPECT_EQ(d.Nodes.Items[ex->StartNodeIndex].NodeKind, 1);
    EXPECT_EQ(calls.log, QStringList({"select 4", "branch 9"}));

    calls.log.clear();
    const int before = d.Count();
    TGArc* arc = d.AddArc(0, {10, 0}, {0, 10}, {0, 0});
    TGElipse* el = d.AddEllipse(0, {0, 0}, {10, 4});
    TGLine* ln = d.AddLine(0, {3, 3}, {3, -5}, 0x0000AA);
    TGRectangle* rc = d.AddRectangle(0, {10, 0}, {0, 20});
    TGPolygon* pg = d.AddPolygon(0, {0, 0}, {10, 0});
    TGVStolb* vs = d.AddVStolb(0, {0, 0}, {0, 10});
    TGText* tx = d.AddText(0, QStringLiteral("Надпись"), {5, 6}, d.TextFont);
    TGPicture* pc = d.AddPicture(0, QStringLiteral("door"), 2, 16, 24, {100, 50, 0, 0});
    TGCustomUO laid;
    // The library sign is first laid out into a separate object, which AddSign then places at the
    // left and top of the given rectangle.
    d.Signs.LayoutSign(0, 40, 0.0, 1.0, laid);
    TGUO* sg = d.AddSign(0, laid, 30.0, 40, 0, {200, 100, 0, 0});
    ASSERT_TRUE(arc && el && ln && rc && pg && vs && tx && pc && sg);
    EXPECT_EQ(d.Count(), before + 9);
    EXPECT_EQ(d.Selected, d.Count() - 1);
    EXPECT_EQ(calls.log.size(), 9); // one selection each, nothing else
    EXPECT_EQ(arc->Radius, 10);
    // Taken from the height of 4 and not from the width of 10.
    EXPECT_EQ(el->Radius, 2);
    // The line goes from (3, 3) to (3, -5), toward smaller Y, so its angle is negative.
    EXPECT_EQ(ln->Angle, -std::numbers::pi / 2);
    EXPECT_EQ(ln->LocalBrushColor(), 0x0000AA);
    // Bounds are put in order whichever corners were given, and Top is the larger Y: (10, 0) and
    // (0, 20) give left 0, top 20, right 10, bottom 0.
    EXPECT_EQ(rc->Bounds, (TGRect{0, 20, 10, 0}));
    EXPECT_EQ(pg->VertexCount(), 2);
    // The same value that NextFreePanelNumber gives for a document without panels.
    EXPECT_EQ(vs->PanelNumber, -1);
    EXPECT_EQ(vs->VertexCount(), 2);
    EXPECT_EQ(tx->Text, QStringLiteral("Надпись"));
    EXPECT_EQ(tx->FirstPoint, (TGPoint{5, 6}));
    // The size arguments are height and then width, 16 and 24, and the picture hangs down from its
    // top left corner: 100 + 24 = 124 and 50 - 16 = 34.
    EXPECT_EQ(pc->Bounds, (TGRect{100, 50, 124, 34}));
    EXPECT_EQ(pc->LibraryIndex, 2);
    EXPECT_EQ(sg->FirstPoint, (TGPoint{200, 100}));
    EXPECT_EQ(sg->Angle, 30.0);
    EXPECT_EQ(sg->LibraryIndex, 0);
    EXPECT_EQ(sg->Sign.Name, QStringLiteral("Дверь"));
    // The box reaches a quarter of the sign size each way from the point, 40 / 4 = 10, and the
    // angle of 30 does not widen it.
    EXPECT_EQ(sg->Bounds, (TGRect{190, 110, 210, 90}));
}

TEST(EditCreators, PictureOrSignTakesTheBitmapSizeOrTheLibrarySign) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage img(16, 8, QImage::Format_RGB32);
    img.fill(Qt::white);
    ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("vent.bmp"))));

    TGCollFigure d;
    d.SignSize = 20;
    d.Signs.LoadFromText(QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText));
    d.Pictures.Add(QStringLiteral("door"), QImage(30, 12, QImage::Format_RGB32));
    // Left and top give the place; the rectangle has no extent, so the size has to come from the
    // bitmap or the sign.
    const TGRect at{40, 60, 40, 60};

    struct Case {
        // For a picture the name has no extension and the folder may end with a slash or not. The
        // 16 by 8 file placed at (40, 60) gives right 56 and bottom 52. For a sign the name stays
        // empty and the index chooses it, so index 3 fails as it lies outside the library. An
        // empty or unknown picture name fails as well.
        QString name;
        int index;
        bool picture;
        QString folder;
        bool made;
        TGRect bounds;
    } cases[] = {
        {"vent", 0, true, dir.path(), true, {40, 60, 56, 52}},
        {"vent", 0, true, dir.path() + "/", true, {40, 60, 56, 52}},
        {"door", 0, true, dir.path(), true, {40, 60, 70, 48}}, // no file: the library's size
        {"нет", 0, true, dir.path(), false, {}},
        {"", 0, true, dir.path(), false, {}},
        {"", 0, false, "", true, {35, 65, 45, 55}},
        {"", 3, false, "", false, {}},
    };
    for (const Case& c : cases) {
        const int before = d.Count();
        TGCustomFigure* f = d.AddPictureOrSign(0, c.name, c.index, c.picture, at, c.folder);
        EXPECT_EQ(f != nullptr, c.made) << c.name.toStdString() << " " << c.picture;
        // A refused picture or sign must leave no half-made figure in the list.
        EXPECT_EQ(d.Count(), before + (c.made ? 1 : 0));
        if (!f)
            continue;
        EXPECT_EQ(f->TypeId, c.picture ? idPicture : idSign);
        EXPECT_EQ(f->Bounds, c.bounds) << c.name.toStdString();
    }
}

TEST(EditCreators, SceneWrappersPassTheLayerAndTheDefaultColour) {
    // The free functions below work on the global Scene, so it has to exist before they are
    // called.
    CreateScene({}, {}, {});
    ASSERT_TRUE(Scene);
    TGCollFigure& d = *Scene->Document;
    d.DefaultColor = 0x00AA00;
    d.Layers.Add();
    TGLine* l = AddLine(1, {0, 0}, {10, 0});
    ASSERT_TRUE(l);
    EXPECT_EQ(l->LayerIndex, 1);
    EXPECT_EQ(l->LocalBrushColor(), 0x00AA00);
    EXPECT_TRUE(AddArc(0, {1, 0}, {0, 1}, {0, 0}));
    EXPECT_TRUE(AddEllipse(0, {0, 0}, {4, 4}));
    EXPECT_TRUE(AddPolygon(0, {0, 0}, {4, 4}));
    EXPECT_TRUE(AddRectangle(0, {0, 0}, {4, 4}));
    EXPECT_TRUE(AddVStolb(0, {0, 0}, {4, 4}));
    EXPECT_TRUE(AddText(0, QStringLiteral("Т"), {0, 0}, d.TextFont));
    EXPECT_FALSE(AddPicture(0, QStringLiteral("нет"), 0, true, {}, QString()));
    // The seven figures made above; the picture that was not found adds nothing.
    EXPECT_EQ(d.Count(), 7);
    DestroyScene();
    // Without a scene the wrappers return null instead of reaching for a document.
    EXPECT_FALSE(AddLine(0, {0, 0}, {1, 1}));
}

TEST(EditCut, CutBranchSplitsAtTheMidpoint) {
    TGCollFigure d;
    d.DefaultColor = 0x0000AA;
    SchemeFixtureBuilder fb(d);
    // Holds number 2 and nodes 5 and 6, so that the cut has to choose its numbers around an
    // existing branch.
    fb.AddBranch(2, {30, 30}, {40, 30}, 5, 6);
    // The ends are odd numbers apart on purpose of the check: the midpoint (5.5, 2.5) becomes (5,
    // 2), and the halves differ in length.
    TGBranchLine* B = fb.AddBranch(-4, {0, 0}, {11, 5}, -1, 7, QStringLiteral("Штрек 3"));
    B->FlowMark.Value = 120;
    B->PlaMark.Value = 3;
    B->PlaMark.Color = clRed;
    B->Mark2.Value = 2;
    B->Mark4.Value = 4;
    B->ArrowMark.Color = clBlue;
    B->Mark6.Value = 6;
    B->Mark7.Value = 7;
    B->Mark8.Value = 8;
    B->PlaPosition = 3;
    B->ShowName = 0;
    B->ShowNumberLabel = 0;
    B->SeamIndex = 2;
    B->WorkingTypeIndex = 1;
    // The ends in the mine: the cut's node lies between them.
    for (auto [number, x, y, z] : {std::tuple{-1, 1000.0, 2000.0, -300.0},
                                   std::tuple{7, 1110.0, 2050.0, -250.0}}) {
        // -1 is a real, temporary node number here and not a sign for "no node", so it must be
        // found.
        const int i = d.Nodes.IndexOf(number);
        ASSERT_GE(i, 0);
        d.Nodes.SetRealX(i, x);
        d.Nodes.SetRealY(i, y);
        d.Nodes.SetRealZ(i, z);
    }
    // A selection other than the branch to be cut, so that its return after the cut can be seen.
    d.Selected = 0;
    Calls calls;
    calls.Install(d);

    TGBranchLine* N = d.CutBranch(B, 0);
    ASSERT_TRUE(N);
    // The original figure keeps the half toward its second end; the new one gets the half from the
    // first end to the midpoint.
    EXPECT_EQ(B->FirstPoint, (TGPoint{5, 2}));
    EXPECT_EQ(B->SecondPoint, (TGPoint{11, 5}));
    EXPECT_EQ(N->FirstPoint, (TGPoint{0, 0}));
    EXPECT_EQ(N->SecondPoint, (TGPoint{5, 2}));
    EXPECT_EQ(B->LocalBrushColor(), 0x0000AA);
    // Cutting makes the temporary number -4 permanent as 4, and the new half ends up with a
    // positive number too.
    EXPECT_EQ(B->Number, 4);
    EXPECT_EQ(N->Number, 3); // the gap below branch 4
    EXPECT_EQ(N->Name, QStringLiteral("Штрек 3"));
    for (int i = 0; i < 8; ++i) {
        // MarkInFileOrder returns a reference to the mark itself, so comparing addresses picks out
        // the flow mark, whose value is not copied. Its colour is, and is compared below with the
        // others.
        if (&N->MarkInFileOrder(i) != &N->FlowMark) {
            EXPECT_EQ(N->MarkInFileOrder(i).Value, B->MarkInFileOrder(i).Value) << i;
        }
        EXPECT_EQ(N->MarkInFileOrder(i).Color, B->MarkInFileOrder(i).Color) << i;
    }
    // The measured flow and the plan's marker stay with the numbered piece.
    EXPECT_EQ(B->FlowMark.Value, 120);
    EXPECT_EQ(N->FlowMark.Value, -1);
    EXPECT_EQ(B->PlaMark.MarkVisible, 1);
    EXPECT_EQ(N->PlaMark.MarkVisible, 0);
    EXPECT_EQ(N->PlaPosition, 3);
    EXPECT_EQ(N->ShowName, 0);
    EXPECT_EQ(N->ShowNumberLabel, 0);
    EXPECT_EQ(N->SeamIndex, 2);
    EXPECT_EQ(N->WorkingTypeIndex, 1);
    // One node at the midpoint, positive, used by both halves.
    ASSERT_EQ(NodesAt(d, {5, 2}), 1);
    const int mid = d.Nodes.IndexAtPoint(5, 2);
    EXPECT_GT(d.Nodes.Items[mid].Number, 0);
    EXPECT_EQ(d.Nodes.Items[mid].UseCount, 2);
    // (5, 2) lies at sqrt(29) / (sqrt(29) + sqrt(45)) of the drawn branch.
    const double t = std::sqrt(29.0) / (std::sqrt(29.0) + std::sqrt(45.0));
    EXPECT_NEAR(d.Nodes.Items[mid].RealX, 1000 + t * 110, 1e-9);
    EXPECT_NEAR(d.Nodes.Items[mid].RealY, 2000 + t * 50, 1e-9);
    EXPECT_NEAR(d.Nodes.Items[mid].RealZ, -300 + t * 50, 1e-9);
    EXPECT_EQ(B->StartNode, d.Nodes.Items[mid].Number);
    EXPECT_EQ(N->EndNode, d.Nodes.Items[mid].Number);
    EXPECT_EQ(N->StartNode, -1);
    EXPECT_EQ(B->EndNode, 7);
    // Four nodes were there before, 5, 6, -1 and 7, and the cut adds one.
    EXPECT_EQ(d.Nodes.Count(), 5);
    EXPECT_EQ(d.Selected, 0); // back where it was, without OnSelect
    const QString midNode = QStringLiteral("node %1").arg(d.Nodes.Items[mid].Number);
    // The midpoint's node is announced first, then the old branch under its permanent number. The
    // new half is created like any other branch, selected and announced as -3, and then announced
    // again as 3.
    EXPECT_EQ(calls.log, QStringList({midNode, "branch 4", "select 2", "branch -3", "branch 3"}));
}

TEST(EditCut, ABranchWithoutARoomForAMidpointIsNotCut) {
    struct Case {
        // No whole point lies strictly between these ends, so a midpoint would fall on one of them
        // and leave a half without length.
        TGPoint a, b;
    } cases[] = {
        {{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}, {{0, 0}, {1, 1}}, {{-1, -1}, {0, 0}}, {{4, 4}, {4, 4}}};
    for (const Case& c : cases) {
        TGCollFigure d;
        TGBranchLine* B = SchemeFixtureBuilder(d).AddBranch(-2, c.a, c.b, 1, 2);
        Calls calls;
        calls.Install(d);
        EXPECT_FALSE(d.CutBranch(B, 0));
        EXPECT_EQ(d.Count(), 1);
        EXPECT_EQ(B->FirstPoint, c.a);
        EXPECT_EQ(B->SecondPoint, c.b);
        // The refusal has to come before anything is changed: the temporary number is not made
        // permanent and no node is added.
        EXPECT_EQ(B->Number, -2);
        EXPECT_EQ(B->StartNode, 1);
        // When both ends lie on the same point they share a single node.
        EXPECT_EQ(d.Nodes.Count(), c.a == c.b ? 1 : 2);
        EXPECT_TRUE(calls.log.isEmpty());
    }
    TGCollFigure d;
    EXPECT_FALSE(d.CutBranch(nullptr, 0));
}

namespace {

// A scheme with one figure of every kind, some inside the rectangle from
// (0, 0) to (40, 40) and some not.
struct GroupFixture {
    // Holds the figures; the pointers below refer into it, so the fixture is passed by reference
    // and not copied.
    TGCollFigure d;
    TGBranchLine* branch;   // (10,10)-(20,10): inside, follows its nodes
    TGBranchPolyline* poly; // only its first vertex inside
    TGLine* lineSecond;     // only its second end inside
    TGLine* lineOrigin;     // its first end at the world origin, inside
    TGLine* lineInside;     // both ends inside
    TGArc* arc;             // its points inside, its circle not
    TGText* text;
    TGPicture* picture;
    TGUO* sign;
    TGRectangle* rect;
    TGRectangle* rectOut; // reaches outside: not taken
    TGElipse* ellipse;
    TGPolygon* polygon;
    TGVStolb* panel; // a panel is never taken

    GroupFixture() {
        d.SignSize = 8;
        d.GripTolerance = 1;
        d.Signs.LoadFromText(QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText));
        SchemeFixtureBuilder fb(d);
        branch = fb.AddBranch(1, {10, 10}, {20, 10}, 1, 2);
        poly = fb.AddPolyline(2, {{-50, -50}, {15, 15}, {60, 60}, {70, -50}}, 3, 4);
        lineSecond = fb.AddLine({100, 100}, {35, 35});
        lineOrigin = fb.AddLine({0, 0}, {-20, -20});
        lineInside = fb.AddLine({5, 30}, {25, 35});
        arc = fb.AddArc({5, 5}, {35, 5}, {20, 5});
        text = fb.AddText(QStringLiteral("Т"), {3, 38}, d.TextFont);
        picture = fb.AddPicture(QStringLiteral("door"), {1, 39, 11, 29});
        sign = fb.AddSign(QStringLiteral("Дверь"), {30, 10}, 8, 0);
        rect = fb.AddRectangle({2, 2}, {8, 8});
        rectOut = fb.AddRectangle({30, 30}, {50, 50});
        ellipse = fb.AddEllipse({20, 20}, {26, 24}, false);
        polygon = fb.AddPolygon({{12, 2}, {18, 2}, {15, 8}});
        panel = fb.AddPanel({{21, 21}, {23, 21}, {22, 23}}, 1);
    }
};

// A group entry is an index, a type and then the saved coordinates. For a node the type is idNodes
// and the index counts nodes, so figure 0 and node 0 both start with 0 and the flag tells them
// apart. The result is empty if there is no such entry.
QVector<int32_t> EntryOf(const TGCollFigure& d, int index, bool node = false) {
    for (const QVector<int32_t>& e : d.Group)
        if (e.size() >= 2 && e[0] == index && (e[1] == idNodes) == node)
            return e;
    return {};
}

} // namespace

TEST(EditGroup, SelectInRectTakesWhatLiesInside) {
    GroupFixture g;
    TGCollFigure& d = g.d;
    d.Group.append({99, idRectangle}); // replaced, not kept
    int last = -1;
    // Any two opposite corners will do: here bottom right and top left.
    d.SelectInRect({40, 0}, {0, 40}, last);
    EXPECT_EQ(last, 12); // the polygon; the panel after it is not taken

    // Figures taken, by index.
    QVector<int> taken;
    for (const QVector<int32_t>& e : d.Group)
        if (e[1] != idNodes)
            taken << e[0];
    // 10 reaches past the rectangle and 13 is the panel.
    EXPECT_EQ(taken, (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}));
    // The two nodes of the straight branch (the line ends are no nodes).
    int nodes = 0;
    for (const QVector<int32_t>& e : d.Group)
        nodes += e[1] == idNodes;
    EXPECT_EQ(nodes, 2);
    EXPECT_EQ(EntryOf(d, d.Nodes.IndexOf(1), true), (QVector<int32_t>{0, idNodes, 10, 10}));

    // A straight branch saves no points of its own, since its two nodes have entries that carry
    // them.
    EXPECT_EQ(EntryOf(d, 0), (QVector<int32_t>{0, idBranchLine}));
    // For each bend inside, its index and its point are saved. The bend at (60, 60) lies outside,
    // so a move will leave it where it is.
    EXPECT_EQ(EntryOf(d, 1), (QVector<int32_t>{1, idBranchPolyline, 0, 15, 15}));
    // Each end has a flag before its point: 0 for an end that stays, 1 for one that moves.
    EXPECT_EQ(EntryOf(d, 2), (QVector<int32_t>{2, idLine, 0, 100, 100, 1, 35, 35}));
    // The flag is needed here, because a taken end at (0, 0) could not be told from an empty one
    // by its coordinates.
    EXPECT_EQ(EntryOf(d, 3), (QVector<int32_t>{3, idLine, 1, 0, 0, 0, -20, -20}));
    EXPECT_EQ(EntryOf(d, 4), (QVector<int32_t>{4, idLine, 1, 5, 30, 1, 25, 35}));
    // First point, second point and centre. These decide whether the arc is taken, although its
    // circle of radius 15 reaches down to Y = -10.
    EXPECT_EQ(EntryOf(d, 5), (QVector<int32_t>{5, idArc, 5, 5, 35, 5, 20, 5}));
    EXPECT_EQ(EntryOf(d, 6), (QVector<int32_t>{6, idText, 3, 38}));
    EXPECT_EQ(EntryOf(d, 7), (QVector<int32_t>{7, idPicture, 1, 39, 11, 29}));
    EXPECT_EQ(EntryOf(d, 8), (QVector<int32_t>{8, idSign, 30, 10}));
    // The bounds come first, left 12, top 8, right 18, bottom 2, and then the three vertices.
    EXPECT_EQ(EntryOf(d, 12), (QVector<int32_t>{12, idPolygon, 12, 8, 18, 2, 12, 2, 18, 2, 15, 8}));
    EXPECT_TRUE(d.IsInGroup(0));
    EXPECT_FALSE(d.IsInGroup(10));
    EXPECT_FALSE(d.IsInGroup(13));

    d.SelectInRect({500, 500}, {600, 600}, last);
    EXPECT_TRUE(d.Group.isEmpty());
    // 0 is also the index of a real figure, so an empty selection has to be recognised by the
    // empty group.
    EXPECT_EQ(last, 0);
}

TEST(EditGroup, MoveGroupMovesEachEntryFromWhereItWasTaken) {
    GroupFixture g;
    TGCollFigure& d = g.d;
    int last = 0;
    d.SelectInRect({0, 0}, {40, 40}, last);
    const TGRect signBounds = g.sign->Bounds;
    const TGPoint signPoint = g.sign->Sign.Points[0][1];
    // Twice: each move starts from the saved points, not from the last move.
    d.MoveGroup({100, 100}, {150, 150});
    // The shift is the second point less the first, (7, -3), and is applied to the saved points.
    // Had the moves added up, it would be (57, 47).
    d.MoveGroup({0, 0}, {7, -3});

    // The ends arrive here through nodes 1 and 2, as the branch's own entry has nothing to move.
    EXPECT_EQ(g.branch->FirstPoint, (TGPoint{17, 7}));
    EXPECT_EQ(g.branch->SecondPoint, (TGPoint{27, 7}));
    EXPECT_EQ(d.Nodes.GetNodePosition(1), (TGPoint{17, 7}));
    EXPECT_EQ(g.poly->Vertices, (QVector<TGPoint>{{22, 12}, {60, 60}}));
    EXPECT_EQ(g.poly->FirstPoint, (TGPoint{-50, -50}));
    EXPECT_EQ(g.lineSecond->FirstPoint, (TGPoint{100, 100}));
    EXPECT_EQ(g.lineSecond->SecondPoint, (TGPoint{42, 32}));
    EXPECT_EQ(g.lineOrigin->FirstPoint, (TGPoint{7, -3})); // the end at the origin moves
    EXPECT_EQ(g.lineOrigin->SecondPoint, (TGPoint{-20, -20}));
    // Bounds are worked out again from the moved end and the one that stayed.
    EXPECT_EQ(g.lineOrigin->Bounds, (TGRect{-20, -3, 7, -20}));
    EXPECT_EQ(g.lineInside->FirstPoint, (TGPoint{12, 27}));
    EXPECT_EQ(g.lineInside->SecondPoint, (TGPoint{32, 32}));
    EXPECT_EQ(g.arc->FirstPoint, (TGPoint{12, 2}));
    EXPECT_EQ(g.arc->SecondPoint, (TGPoint{42, 2}));
    EXPECT_EQ(g.arc->Center, (TGPoint{27, 2}));
    EXPECT_EQ(g.arc->Radius, 15);
    EXPECT_EQ(g.text->FirstPoint, (TGPoint{10, 35}));
    EXPECT_EQ(g.picture->Bounds, (TGRect{8, 36, 18, 26}));
    EXPECT_EQ(g.sign->FirstPoint, (TGPoint{37, 7}));
    EXPECT_EQ(g.sign->Bounds, (TGRect{signBounds.Left + 7, signBounds.Top - 3, signBounds.Right + 7,
                                      signBounds.Bottom - 3}));
    // The outline points of a sign are drawing coordinates and not relative to FirstPoint, so they
    // must be shifted with it.
    EXPECT_EQ(g.sign->Sign.Points[0][1], (TGPoint{signPoint.X + 7, signPoint.Y - 3}));
    EXPECT_EQ(g.rect->FirstPoint, (TGPoint{9, 5}));
    EXPECT_EQ(g.rect->SecondPoint, (TGPoint{15, -1}));
    EXPECT_EQ(g.rectOut->Bounds, (TGRect{30, 50, 50, 30}));
    EXPECT_EQ(g.ellipse->Bounds, (TGRect{27, 21, 33, 17}));
    EXPECT_EQ(g.polygon->Vertices.mid(0, 3), (QVector<TGPoint>{{19, -1}, {25, -1}, {22, 5}}));
    EXPECT_EQ(g.polygon->Bounds, (TGRect{19, 5, 25, -1}));
    EXPECT_EQ(g.panel->Vertex(0), (TGPoint{21, 21}));
}

// A branch moved by a group move or a node or bend drag takes along what
// stands beside it: the data box and the labels placed by hand and the marks
// go as far as the branch's middle went. A straight branch whose end moves
// gives its name and number labels back to the places its geometry gives
// them, as every setting of its ends does.
TEST(EditGroup, MovedBranchesTakeTheirLabelsDataBoxAndMarksAlong) {
    struct Case {
        const char* what;
        std::function<void(GroupFixture&)> move;
        // How far the middle of each branch goes. The polyline's labels stand by its last segment,
        // from (60, 60) to (70, -50). When just the bend at (60, 60) moves, the middle of that
        // segment goes half as far: a move by (10, -20) gives (5, -10), and a drag to (80, 70),
        // which is (20, 10), gives (10, 5).
        TGPoint branchShift, polyShift; // of the straight branch and the polyline
        bool straightLabelsToDefault;
    } cases[] = {
        {"the straight branch and its nodes in the group",
         [](GroupFixture& g) {
             int last = 0;
             g.d.SelectInRect({0, 0}, {40, 40}, last);
             g.d.MoveGroup({100, 100}, {150, 150}); // from its saved points
             g.d.MoveGroup({0, 0}, {7, -3});
         },
         {7, -3},
         {0, 0}, // a bend away from the labels' segment moved
         true},
        {"the polyline's last bend in the group",
         [](GroupFixture& g) {
             // This rectangle holds the bend at (60, 60) and no other part of the polyline.
             int last = 0;
             g.d.SelectInRect({50, 50}, {65, 65}, last);
             g.d.MoveGroup({0, 0}, {10, -20});
         },
         {0, 0},
         {5, -10},
         false},
        {"a move and back again",
         [](GroupFixture& g) {
             int last = 0;
             g.d.SelectInRect({0, 0}, {40, 40}, last);
             g.d.MoveGroup({0, 0}, {9, 5});
             // A shift of zero puts the group back on its saved points, and what stands beside the
             // branches has to come back with it.
             g.d.MoveGroup({0, 0}, {0, 0});
         },
         {0, 0},
         {0, 0},
         true},
        {"the straight branch's start node dragged",
         [](GroupFixture& g) {
             const TGPoint none[3] = {};
             // Two steps of one drag. The node goes (2, 4) in all and the middle of the branch
             // half of that, (1, 2); the steps must not be counted twice.
             for (TGPoint to : {TGPoint{11, 12}, TGPoint{12, 14}})
                 g.d.DragEdit(2, 0, none, to, {10, 10}, 0);
         },
         {1, 2},
         {0, 0},
         true},
        {"the polyline's last bend dragged",
         [](GroupFixture& g) {
             const TGPoint none[3] = {};
             g.d.DragEdit(9, 1, none, {80, 70}, {}, 1);
         },
         {0, 0},
         {10, 5},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GroupFixture g;
        struct TPlaced {
            TGBranch* Branch;
            TGPoint Shift;
        };
        const TPlaced placed[] = {{g.branch, c.branchShift}, {g.poly, c.polyShift}};
        // Five different places, so that a label given another one's position is noticed.
        const TGPoint name{100, 200}, number{110, 210}, box{120, 220}, flow{130, 230},
            arrow{140, 240};
        for (const TPlaced& p : placed) {
            TGBranch& b = *p.Branch;
            // 1 marks these as placed by hand. For the arrow the sense is reversed:
            // ArrowFollowsBranch must be 0 for its Position to be its own.
            b.OwnNameLabel = b.OwnNumberLabel = b.DataBox.Placed = 1;
            b.NameLabelOffset = name, b.NumberLabelOffset = number, b.DataBox.Anchor = box;
            b.FlowMark.OwnPosition = 1, b.FlowMark.Position = flow;
            b.ArrowFollowsBranch = 0, b.ArrowMark.Position = arrow;
        }
        c.move(g);
        auto moved = [](TGPoint p, TGPoint d) { return TGPoint{p.X + d.X, p.Y + d.Y}; };
        for (const TPlaced& p : placed) {
            const TGBranch& b = *p.Branch;
            SCOPED_TRACE(b.Number);
            if (&b == g.branch && c.straightLabelsToDefault) {
                // The labels have gone back to their default places, so the positions set above no
                // longer count and just the flags are checked.
                EXPECT_EQ(b.OwnNameLabel, 0);
                EXPECT_EQ(b.OwnNumberLabel, 0);
            } else {
                EXPECT_EQ(b.NameLabelOffset, moved(name, p.Shift));
                EXPECT_EQ(b.NumberLabelOffset, moved(number, p.Shift));
                EXPECT_EQ(b.OwnNameLabel, 1);
                EXPECT_EQ(b.OwnNumberLabel, 1);
            }
            // The data box and the marks keep their own places and are shifted even where the
            // labels were reset.
            EXPECT_EQ(b.DataBox.Anchor, moved(box, p.Shift));
            EXPECT_EQ(b.FlowMark.Position, moved(flow, p.Shift));
            EXPECT_EQ(b.ArrowMark.Position, moved(arrow, p.Shift));
            EXPECT_EQ(b.DataBox.Placed, 1);
            EXPECT_EQ(b.FlowMark.OwnPosition, 1);
            EXPECT_EQ(b.ArrowFollowsBranch, 0);
        }
    }
}

TEST(EditGroup, AddersKeepOneEntryPerFigureOrNode) {
    TGCollFigure d;
    SchemeFixtureBuilder fb(d);
    fb.AddBranch(1, {0, 0}, {10, 0}, 1, 2);
    fb.AddRectangle({0, 0}, {5, 5});

    // A click group: Alt adds the selected branch, Ctrl the figure or node.
    d.Selected = 0;
    // The adders return the entry's place in the group. Adding the same figure again, by either of
    // them, returns the place it already has.
    EXPECT_EQ(d.AddSelectedBranchToGroup(), 0);
    EXPECT_EQ(d.AddToGroup(0), 0);
    EXPECT_EQ(d.AddSelectedBranchToGroup(), 0);
    EXPECT_EQ(d.AddToGroup(1), 1);
    EXPECT_EQ(d.AddToGroup(1), 1);
    d.SelectedNode = 0; // node 0 and figure 0 are different members
    // While a node is selected the figure index is ignored: both this call and the next mean node
    // 0 and return its place, 2.
    EXPECT_EQ(d.AddToGroup(1), 2);
    EXPECT_EQ(d.AddToGroup(0), 2);
    d.SelectedNode = -1;
    EXPECT_EQ(d.Group.size(), 3);
    EXPECT_TRUE(d.IsInGroup(0));
    EXPECT_TRUE(d.IsInGroup(1));
    EXPECT_TRUE(d.IsNodeInGroup(0));
    EXPECT_FALSE(d.IsNodeInGroup(1));
    // Entries made by a click hold index and type alone, unlike those of SelectInRect.
    EXPECT_EQ(d.Group[1], (QVector<int32_t>{1, idRectangle}));

    d.Selected = 1; // not a branch
    EXPECT_EQ(d.AddSelectedBranchToGroup(), -1);
    d.Selected = -1;
    EXPECT_EQ(d.AddSelectedBranchToGroup(), -1);
    // The document has figures 0 and 1, so 7 is refused.
    EXPECT_EQ(d.AddToGroup(7), -1);
    EXPECT_EQ(d.Group.size(), 3);

    // An entry without saved points moves nothing.
    d.MoveGroup({0, 0}, {5, 5});
    EXPECT_EQ(d.GetFigure(1)->Bounds, (TGRect{0, 5, 5, 0}));
    EXPECT_EQ(d.Nodes.GetNodePosition(1), (TGPoint{0, 0}));

    // The arrow record goes to every grouped branch.
    TGBranchMarkRec arrow;
    arrow.Color = clRed;
    arrow.Position = {3, 4};
    d.SetGroupBranchStyle(0, arrow);
    const TGBranch* b = d.BranchAt(0);
    EXPECT_EQ(b->ArrowMark.Color, clRed);
    EXPECT_EQ(b->ArrowMark.Position, (TGPoint{3, 4}));
    // The arrow brought its own position, which would have no effect if the arrow still followed
    // the branch.
    EXPECT_EQ(b->ArrowFollowsBranch, 0);
}

namespace {

// Every position of the fixture that a grip drag may change, by name.
std::map<std::string, std::string> Snapshot(const GroupFixture& g) {
    std::map<std::string, std::string> s;
    auto pt = [](TGPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); };
    auto rc = [&](const TGRect& r) { return pt({r.Left, r.Top}) + ";" + pt({r.Right, r.Bottom}); };
    for (int i = 0; i < g.d.Count(); ++i) {
        const TGCustomFigure* f = g.d.GetFigure(i);
        const std::string k = "f" + std::to_string(i) + ".";
        s[k + "first"] = pt(f->FirstPoint);
        s[k + "second"] = pt(f->SecondPoint);
        s[k + "bounds"] = rc(f->Bounds);
        if (f->IsBranch()) {
            const auto* b = static_cast<const TGBranch*>(f);
            // The flag follows the point without a separator: "15,201" is the point (15, 20) with
            // the flag 1. Despite the field's name the point is a place in the drawing, not an
            // offset.
            s[k + "name"] = pt(b->NameLabelOffset) + std::to_string(b->OwnNameLabel);
            s[k + "number"] = pt(b->NumberLabelOffset) + std::to_string(b->OwnNumberLabel);
            s[k + "data"] = pt(b->DataBox.Anchor) + std::to_string(b->DataBox.Placed);
        }
        // The fixture has one branch polyline, one arc and one sign, so they are read through its
        // typed pointers.
        if (f->TypeId == idBranchPolyline)
            for (int v = 0; v < g.poly->Vertices.size(); ++v)
                s[k + "v" + std::to_string(v)] = pt(g.poly->Vertices[v]);
        if (f->TypeId == idPolygon || f->TypeId == idVStolb) {
            const auto* p = static_cast<const TGPolygon*>(f);
            for (int v = 0; v < p->VertexCount(); ++v)
                s[k + "v" + std::to_string(v)] = pt(p->Vertex(v));
        }
        if (f->TypeId == idArc)
            s[k + "centre"] = pt(g.arc->Center);
        if (f->TypeId == idSign)
            s[k + "shape"] = pt(g.sign->Sign.Points[0][1]);
    }
    for (int n = 0; n < g.d.Nodes.Count(); ++n) {
        const TGCustomNode& node = g.d.Nodes.Items[n];
        const std::string k = "n" + std::to_string(n) + ".";
        s[k + "pos"] = pt({node.X, node.Y});
        // These are true offsets from the node: a label dragged to (25, 13) beside the node at
        // (20, 10) gives "5,3".
        s[k + "label"] = pt({node.LabelDX, node.LabelDY});
    }
    return s;
}

} // namespace

TEST(EditDrag, EachGripCodeMovesExactlyItsPart) {
    struct Case {
        int code;
        int index; // figure index, or node index for codes 2 and 7
        TGPoint anchor, to;
        int vertex;
        // Whatever is not listed must stay as it was. The rectangle's corner dragged to (11, 0)
        // ends at (11, -1), since the 6 by 6 figure stays as high as it is wide: from (2, 8) it
        // becomes 9 by 9. The arc moved by (0, 3) keeps its radius of 15, so its box runs from 8 +
        // 15 = 23 down to 8 - 15 = -7.
        std::map<std::string, std::string> changed;
    } cases[] = {
        {2,
         0,
         {10, 10},
         {12, 14},
         0,
         {{"n0.pos", "12,14"}, {"f0.first", "12,14"}, {"f0.bounds", "12,14;20,10"}}},
        {3, 6, {3, 38}, {4, 30}, 0, {{"f6.first", "4,30"}, {"f6.bounds", "4,30;25,-5"}}},
        {4, 0, {}, {15, 20}, 0, {{"f0.name", "15,201"}}},
        {5, 0, {}, {16, 21}, 0, {{"f0.number", "16,211"}}},
        {6, 7, {6, 34}, {100, 100}, 0, {{"f7.bounds", "95,105;105,95"}}},
        {7, 1, {}, {25, 13}, 0, {{"n1.label", "5,3"}}},
        {8,
         8,
         {30, 10},
         {33, 12},
         0,
         {{"f8.first", "33,12"}, {"f8.bounds", "31,14;35,10"}, {"f8.shape", ""}}},
        {9, 1, {}, {80, 70}, 1, {{"f1.v1", "80,70"}, {"f1.bounds", "-50,70;80,-50"}}},
        {10, 0, {}, {80, 70}, 1, {}},
        {11, 9, {8, 2}, {11, 0}, 0, {{"f9.second", "11,-1"}, {"f9.bounds", "2,8;11,-1"}}},
        {12, 12, {}, {15, 20}, 2, {{"f12.v2", "15,20"}, {"f12.bounds", "12,20;18,2"}}},
        {13, 0, {}, {18, 3}, 0, {{"f0.data", "18,31"}}},
        {14, 13, {}, {30, 30}, 0, {}},
        {15, 4, {5, 30}, {7, 29}, 0, {{"f4.first", "7,29"}, {"f4.bounds", "7,35;25,29"}}},
        {16,
         11,
         {23, 22},
         {24, 22},
         0,
         {{"f11.first", "21,24"}, {"f11.second", "27,20"}, {"f11.bounds", "21,24;27,20"}}},
        {17,
         5,
         {20, 5},
         {20, 8},
         0,
         {{"f5.first", "5,8"},
          {"f5.second", "35,8"},
          {"f5.centre", "20,8"},
          {"f5.bounds", "5,23;35,-7"}}},
        {11, 4, {5, 30}, {7, 29}, 0, {}}, // a code on another kind of figure
        {99, 0, {10, 10}, {12, 14}, 0, {}},
    };
    for (const Case& c : cases) {
        GroupFixture g;
        TGPoint corners[3] = {};
        // For codes 2 and 7 the index counts nodes, so looking up a figure with it would give an
        // unrelated one.
        if (const TGCustomFigure* f =
                c.code == 2 || c.code == 7 ? nullptr : g.d.GetFigure(c.index)) {
            corners[0] = f->FirstPoint;
            corners[1] = f->SecondPoint;
            if (f->TypeId == idArc)
                corners[2] = g.arc->Center;
        }
        const auto before = Snapshot(g);
        // True comes back even for an unknown code or the wrong kind of figure, so the result does
        // not tell whether anything moved.
        EXPECT_TRUE(g.d.DragEdit(c.code, c.index, corners, c.to, c.anchor, c.vertex));
        const auto after = Snapshot(g);
        std::map<std::string, std::string> changed;
        // at() throws on a key missing from the first snapshot, so a drag that adds a vertex fails
        // the test as well.
        for (const auto& [key, value] : after)
            if (before.at(key) != value)
                changed[key] = key.ends_with("shape") ? std::string() : value;
        EXPECT_EQ(changed, c.changed) << "code " << c.code << " index " << c.index;
    }
}

TEST(EditDrag, ARepeatedSignDragFollowsTheMouse) {
    GroupFixture g;
    // The place of the sign before the drag; every step passes this same point, as a mouse drag
    // does. Adding up the steps of 3, 5 and 6 in X would carry the sign to 44 instead of 36.
    const TGPoint grab = g.sign->FirstPoint;
    const TGPoint none[3] = {};
    for (TGPoint to : {TGPoint{33, 12}, TGPoint{35, 14}, TGPoint{36, 15}})
        g.d.DragEdit(8, 8, none, to, grab, 0);
    EXPECT_EQ(g.sign->FirstPoint, (TGPoint{36, 15}));
}

// A drawing moved by the mouse as far as the mouse goes stays a drawing that
// a save writes and the next open reads: the group stops where its farthest
// figure meets the bounds of the scheme file, every grip is held within them
// and a text, picture or sign moved whole stops where its box meets them.
TEST(EditDrag, MovesAndDragsStopAtTheBoundsOfTheSchemeFile) {
    constexpr int32_t kMax = TSchemeFileBounds::kMaxCoordinate;
    // So close to the int32 limits that adding a coordinate of 10 to the first X would overflow.
    // The last Y lies just 7 past the bound.
    const TGPoint far[] = {{INT32_MAX - 5, INT32_MIN + 5}, {INT32_MIN + 5, kMax + 7}};
    // True if the document can be written in the current version and the bytes read back into an
    // empty one. The messages of both steps go into why.
    auto writtenAndRead = [](TGCollFigure& d, std::string& why) {
        QString error;
        const QByteArray bytes = WriteSchemeBytes(d, {}, {}, kSchemeFileVersion, &error);
        TGCollFigure back;
        const TSchemeReadResult r = ReadSchemeBytes(back, bytes, 0);
        why = (error + QLatin1Char(' ') + r.Detail).toStdString();
        return !bytes.isEmpty() && r.Ok;
    };
    for (const TGPoint to : far) {
        SCOPED_TRACE(testing::Message() << to.X << "," << to.Y);
        {
            GroupFixture g;
            int last = 0;
            g.d.SelectInRect({0, 0}, {40, 40}, last);
            g.d.MoveGroup({0, 0}, to);
            std::string why;
            EXPECT_TRUE(writtenAndRead(g.d, why)) << "group: " << why;
            // It went as far as it could: its farthest end lies on the bound.
            const TGPoint at = g.d.Nodes.GetNodePosition(1);
            // The group stops as a whole, so node 1 may end short of the bound while another
            // figure touches it. The margin of 100 covers that spread, as the points taken lie
            // between 0 and 40.
            EXPECT_TRUE(to.X > 0 ? at.X > kMax - 100 : at.X < -kMax + 100) << at.X;
        }
        // Grip codes: the node, a text, the name and number labels, a
        // picture, a node's number, a sign, a bend, a rectangle's corner, a
        // polygon's vertex, the data block, a line's end, an ellipse's grip.
        for (const auto& [code, index, vertex] :
             std::vector<std::tuple<int, int, int>>{{2, 0, 0},
                                                    {3, 6, 0},
                                                    {4, 0, 0},
                                                    {5, 0, 0},
                                                    {6, 7, 0},
                                                    {7, 1, 0},
                                                    {8, 8, 0},
                                                    {9, 1, 1},
                                                    {11, 9, 0},
                                                    {12, 12, 2},
                                                    {13, 0, 0},
                                                    {15, 4, 0},
                                                    {16, 11, 0}}) {
            // A fresh fixture for each code, so that a figure already held at the bound cannot
            // hide the next failure.
            GroupFixture g;
            TGPoint corners[3] = {};
            if (const TGCustomFigure* f = code == 2 || code == 7 ? nullptr : g.d.GetFigure(index)) {
                corners[0] = f->FirstPoint;
                corners[1] = f->SecondPoint;
            }
            const TGPoint grab =
                code == 2 || code == 7 ? TGPoint{} : g.d.GetFigure(index)->FirstPoint;
            g.d.DragEdit(code, index, corners, to, grab, vertex);
            std::string why;
            EXPECT_TRUE(writtenAndRead(g.d, why)) << "code " << code << ": " << why;
        }
    }
}
