// Extent, hit-testing, grips, snapping and the scene's procedures.

#include "GCanvas.h"
#include "GScene.h"
#include "SchemeFixtureBuilder.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <gtest/gtest.h>

namespace {
// World (0..400, 0..400) on a 400 x 400 view at scale 1: screen (x, 400 - y).
void SetUpView(TGCollFigure& d) {
    d.Scale = 1.0;
    d.ViewportWidth = 400;
    d.ViewportHeight = 400;
    d.GripTolerance = 3;
    for (TGViewRec& v : d.SchemeViews)
        for (uint8_t& l : v.Layers)
            l = 1;
    d.SetViewRect({0, 400, 400, 0}, true);
}

TGPoint Screen(int x, int y) {
    return {x, 400 - y};
}
} // namespace

TEST(Extent, OfFiguresAndTheirMarks) {
    {
        TGCollFigure d;
        EXPECT_EQ(d.GetExtent(), (TGRect{0, 0, 0, 0}));
    }
    {
        TGCollFigure d;
        SchemeFixtureBuilder b(d);
        b.AddRectangle({10, 50}, {40, 20});
        b.AddRectangle({-5, 10}, {0, -30});
        EXPECT_EQ(d.GetExtent(), (TGRect{-5, 50, 40, -30}));
    }
    {
        // A node label offset widens a branch's extent.
        TGCollFigure d;
        SchemeFixtureBuilder(d).AddBranch(1, {0, 0}, {100, 0}, 1, 2);
        d.Nodes.Items[1].LabelDX = 40;
        d.Nodes.Items[1].LabelDY = -25;
        EXPECT_EQ(d.GetExtent(), (TGRect{0, 0, 140, -25}));
    }
    {
        // The emergency-plan marker: its position +- SignSize * Scale / 3.
        TGCollFigure d;
        TGBranchLine* br = SchemeFixtureBuilder(d).AddBranch(1, {0, 0}, {100, 0}, 1, 2);
        d.ShowPlaPositions = 1;
        d.SignSize = 30;
        br->PlaMark.Position = {50, 200};
        // (101, -1) is the end node's label.
        EXPECT_EQ(d.GetExtent(), (TGRect{0, 210, 101, -1}));
    }
    {
        // A shown number label reaches above the branch.
        TGCollFigure d;
        TGBranchLine* br = SchemeFixtureBuilder(d).AddBranch(7, {0, 0}, {100, 0}, 1, 2);
        d.ShowBranchNumbers = 1;
        br->NumberLabelOffset = {50, 30};
        const TGRect e = d.GetExtent();
        EXPECT_GT(e.Top, 30 + 20); // the text's height at 10 points is about 40
        EXPECT_GT(e.Right, 50 + 20);
    }
}

TEST(Picking, FindAtTakesTheNearestFigureOrANode) {
    struct Case {
        TGPoint world; // the point clicked
        int figure;
        int node;
        bool result;
    } cases[] = {
        {{200, 101}, 0, -1, true},   // one unit off the branch
        {{200, 150}, 1, -1, true},   // on the line
        {{200, 125}, -1, -1, false}, // between them, too far from both
        {{101, 100}, -1, 0, true},   // a node beats the branch it ends
        {{350, 300}, 2, -1, true},   // on the rectangle's edge
    };
    TGCollFigure d;
    SetUpView(d);
    SchemeFixtureBuilder b(d);
    b.AddBranch(1, {100, 100}, {300, 100}, 1, 2);
    b.AddLine({100, 150}, {300, 150});
    b.AddRectangle({350, 350}, {390, 250});
    d.UpdateVisibleList(true, 0);
    for (const Case& c : cases) {
        int figure = -9, node = -9;
        const TGPoint s = Screen(c.world.X, c.world.Y);
        EXPECT_EQ(d.FindAt(s, figure, node), c.result) << c.world.X << "," << c.world.Y;
        if (c.result) {
            EXPECT_EQ(figure, c.figure) << c.world.X << "," << c.world.Y;
            EXPECT_EQ(node, c.node) << c.world.X << "," << c.world.Y;
        }
    }
}

// A figure taken by a click tells the document's selection hook, however
// the click reached it: through the grips of the selected figure or the
// plain pick.
TEST(Picking, AClickedFigureIsReportedToTheSelectionHook) {
    TGCollFigure d;
    SetUpView(d);
    SchemeFixtureBuilder b(d);
    b.AddBranch(1, {100, 100}, {300, 100}, 1, 2);
    b.AddBranch(2, {100, 200}, {300, 200}, 3, 4);
    d.UpdateVisibleList(true, 0);
    QVector<int32_t> told;
    d.OnSelect = [&told](TGCollFigure*, int32_t index) { told << index; };
    d.Select(0);
    told.clear();
    int code = -1, index = -1, vertex = -1;
    TGPoint anchor, corners[3];
    ASSERT_TRUE(d.GripHitTest(Screen(200, 201), code, index, anchor, vertex, corners));
    EXPECT_EQ(d.Selected, 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(told, QVector<int32_t>{1});
    told.clear();
    ASSERT_TRUE(d.PickNodeAt(Screen(200, 101).X, Screen(200, 101).Y));
    EXPECT_EQ(d.Selected, 0);
    EXPECT_EQ(told, QVector<int32_t>{0});
}

TEST(Picking, NodeAgainstABranchAtHalfAUnit) {
    // The node 2 units to the left; the branch 0.5 away. The node wins when
    // one of its offsets is within the branch's distance.
    TGCollFigure d;
    SetUpView(d);
    d.GripTolerance = 3;
    SchemeFixtureBuilder b(d);
    b.AddBranch(1, {98, 100}, {98, 300}, 1, 2); // vertical: distance |x - 98|
    d.UpdateVisibleList(true, 0);
    int figure = -1, node = -1;
    // Point (100, 100): node 1 is at dx 2, dy 0; the branch is 2 away.
    EXPECT_TRUE(d.FindAt(Screen(100, 101), figure, node));
    EXPECT_EQ(node, 0);
}

TEST(Picking, GripCodesOfTheSelectedFigure) {
    struct Case {
        int figureIndex;
        TGPoint world;
        int code;
    } cases[] = {
        {0, {50, 350}, 11},  // a rectangle answers any point
        {1, {210, 330}, 16}, // in the ellipse's bounds
        {2, {300, 250}, 12}, // on a polygon vertex
        {3, {150, 60}, 15},  // in the line's bounds
        {4, {60, 130}, 3},   // in the text's bounds
    };
    TGCollFigure d;
    SetUpView(d);
    SchemeFixtureBuilder b(d);
    b.AddRectangle({20, 380}, {80, 320});
    b.AddEllipse({200, 350}, {260, 310}, false);
    b.AddPolygon({{300, 250}, {350, 250}, {330, 200}});
    b.AddLine({100, 50}, {200, 80});
    b.AddText(QStringLiteral("Ствол"), {50, 140}, TGFontRec::Make(QStringLiteral("Arial"), 5));
    d.UpdateVisibleList(true, 0);
    for (const Case& c : cases) {
        d.Selected = c.figureIndex;
        int code = -1, index = -1, vertex = -1;
        TGPoint anchor, corners[3];
        EXPECT_TRUE(
            d.GripHitTest(Screen(c.world.X, c.world.Y), code, index, anchor, vertex, corners))
            << c.figureIndex;
        EXPECT_EQ(code, c.code) << c.figureIndex;
        EXPECT_EQ(index, c.figureIndex);
    }
    // Away from the selected line: the node, figure or nothing decides.
    d.Selected = 3;
    int code = -1, index = -1, vertex = -1;
    TGPoint anchor, corners[3];
    EXPECT_FALSE(d.GripHitTest(Screen(5, 200), code, index, anchor, vertex, corners));
}

TEST(Picking, BranchGripsLabelBeforeDataBox) {
    TGCollFigure d;
    SetUpView(d);
    d.ShowNames = 1;
    TGBranchLine* br =
        SchemeFixtureBuilder(d).AddBranch(1, {100, 100}, {300, 100}, 1, 2, QStringLiteral("Штрек"));
    d.UpdateVisibleList(true, 0);
    QImage img(400, 400, QImage::Format_RGB32);
    QPainter p(&img);
    TGCanvas c(&p);
    d.Draw(&c, QString(), 0xFFFFFF, 0, false, false, false);
    // A data box over the label: the label is reported.
    const QPoint mid = (br->NameLabelQuad[0] + br->NameLabelQuad[2]) / 2;
    br->DataBox.Bounds = {mid.x() - 5, mid.y() - 5, mid.x() + 5, mid.y() + 5};
    d.Selected = 0;
    int code = -1, index = -1, vertex = -1;
    TGPoint anchor, corners[3];
    ASSERT_TRUE(d.GripHitTest({mid.x(), mid.y()}, code, index, anchor, vertex, corners));
    EXPECT_EQ(code, 4);
    EXPECT_EQ(anchor, br->NameLabelOffset);
}

// Labels lie over the drawing. Branch 1 has a number label as large as the
// branch, which branch 2 crosses; the number of node 3, branch 2's lower
// end, stands over branch 2 too. A label is grabbed only where nothing else
// is under the mouse; a label hidden since it was drawn is grabbed nowhere.
TEST(Picking, ALabelNeverKeepsWhatItCoversFromTheMouse) {
    TGCollFigure d;
    SetUpView(d);
    d.NodeSize = 4;
    d.BranchNumberFont.Size = d.NodeNumberFont.Size = 20; // 71 pixels high
    SchemeFixtureBuilder b(d);
    TGBranchLine* first = b.AddBranch(1, {50, 100}, {350, 100}, 1, 2);
    b.AddBranch(2, {200, 130}, {200, 380}, 3, 4);
    d.Nodes.Items[d.Nodes.IndexOf(3)].LabelDX = -20;
    d.UpdateVisibleList(true, 0);
    QImage img(400, 400, QImage::Format_RGB32);
    auto draw = [&](bool branchNumbers, bool nodeNumbers) {
        d.ShowBranchNumbers = branchNumbers;
        d.ShowNodeNumbers = nodeNumbers;
        img.fill(Qt::white);
        QPainter p(&img);
        TGCanvas c(&p);
        d.Draw(&c, QString(), 0xFFFFFF, 0, false, false, false);
    };
    draw(true, true);
    const QRect numberBox = QPolygon(QList<QPoint>(std::begin(first->NumberLabelQuad),
                                                   std::end(first->NumberLabelQuad)))
                                .boundingRect();
    const TGCustomNode& node3 = d.Nodes.Items[d.Nodes.IndexOf(3)];
    const QRect nodeBox(node3.LabelScreenX, node3.LabelScreenY - node3.LabelHeight,
                        node3.LabelWidth, node3.LabelHeight);
    // The places of the cases stand where the drawing put the labels.
    const QPoint underNumber(200, 400 - 140), underNode(200, 400 - 175);
    ASSERT_TRUE(numberBox.contains(underNumber));
    ASSERT_TRUE(nodeBox.contains(underNode));
    const QPoint numberAlone{numberBox.right() - 2, numberBox.center().y()};
    const QPoint nodeAlone{nodeBox.right() - 2, underNode.y()};

    struct Case {
        const char* Name;
        bool BranchNumbers, NodeNumbers;
        int SelectedBefore;
        QPoint At;
        bool Hit;
        int Code;
        int SelectedAfter;
    } cases[] = {
        {"branch 2 under branch 1's label", true, false, 0, underNumber, true, 0, 1},
        {"branch 2 under node 3's label", false, true, -1, underNode, true, 0, 1},
        {"branch 1's label over nothing", true, false, 0, numberAlone, true, 5, 0},
        {"node 3's label over nothing", false, true, -1, nodeAlone, true, 7, -1},
        {"branch 1's label hidden", false, false, 0, numberAlone, false, 0, 0},
        {"node 3's label hidden", false, false, -1, nodeAlone, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        draw(c.BranchNumbers, c.NodeNumbers);
        d.Selected = c.SelectedBefore;
        d.SelectedNode = -1;
        int code = -1, index = -1, vertex = -1;
        TGPoint anchor, corners[3];
        EXPECT_EQ(d.GripHitTest({c.At.x(), c.At.y()}, code, index, anchor, vertex, corners), c.Hit);
        if (c.Hit) {
            EXPECT_EQ(code, c.Code);
        }
        EXPECT_EQ(d.Selected, c.SelectedAfter);
    }
}

TEST(Picking, PointInLabelBox) {
    struct Case {
        TGPoint p;
        double angle;
        int mode;
        bool in;
    } cases[] = {
        {{5, 2}, 0.0, 0, true},
        {{5, 6}, 0.0, 0, false},
        {{-2, 5}, 1.5707963267948966, 0, true},  // turned up: the box stands left of the origin
        {{-2, 5}, 1.5707963267948966, 1, false}, // mode 1 ignores the angle
        {{5, 2}, 3.14159, 0, true},              // upside down is turned back
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointInLabelBox(c.p, {0, 0}, 10, 4, c.angle, c.mode), c.in)
            << c.p.X << "," << c.p.Y << " " << c.angle;
}

TEST(Snapping, ToTheNearestMultipleOfTheStep) {
    struct Case {
        int32_t c, step, expected;
    } cases[] = {
        {14, 10, 10},         {15, 10, 10},           {16, 10, 20}, {-14, 10, -10},
        {-15, 10, -20},       {-16, 10, -20},         {0, 10, 0},   {100004, 10, 100000},
        {100006, 10, 100000}, {-100006, 10, -100000}, {7, 0, 99},   {7, -5, 99},
    };
    for (const Case& c : cases) {
        TGPoint p{99, 99};
        SnapToGridSafe(p, c.c, c.c, c.step);
        EXPECT_EQ(p, (TGPoint{c.expected, c.expected})) << c.c << " step " << c.step;
        TGPointC q{99, 99};
        CadDraw_Procs()->SnapToGrid(&q, c.c, c.c, c.step);
        EXPECT_EQ(q.X, c.expected);
    }
}

TEST(Scene, FrameGripsFollowTheLongerSide) {
    struct Case {
        TGRect frame;
        TGRect middle1, middle2;
    } cases[] = {
        // Wider than high: middle grips on the top and bottom edges.
        {{0, 0, 100, 20}, {47, 0, 52, 5}, {47, 15, 52, 20}},
        // Square: on the left and right edges.
        {{0, 0, 40, 40}, {0, 17, 5, 22}, {35, 17, 40, 22}},
    };
    for (const Case& c : cases) {
        TGRect g[6];
        FrameGrips(c.frame, g);
        EXPECT_EQ(g[0], (TGRect{0, 0, 5, 5}));
        EXPECT_EQ(g[1],
                  (TGRect{c.frame.Right - 5, c.frame.Bottom - 5, c.frame.Right, c.frame.Bottom}));
        EXPECT_EQ(g[4], c.middle1);
        EXPECT_EQ(g[5], c.middle2);
    }
}

TEST(Scene, LifeCycleProceduresAndTable) {
    DestroyScene();
    CreateScene(nullptr, nullptr, nullptr);
    ASSERT_NE(Scene, nullptr);
    TGCollFigure* first = Scene->Document.get();
    CreateScene(nullptr, nullptr, nullptr); // keeps the first scene
    EXPECT_EQ(Scene->Document.get(), first);
    EXPECT_EQ(Scene->SchemeType, 0);
    SchemeFixtureBuilder b(*first);
    b.AddRectangle({0, 10}, {10, 0});
    b.AddBranch(12, {0, 0}, {50, 0}, 1, 2);
    EXPECT_EQ(GetBranchNumberOfFigure(1), 12);
    EXPECT_EQ(GetBranchNumberOfFigure(0), 0);
    EXPECT_EQ(GetBranchNumberOfFigure(5), 0);
    EXPECT_TRUE(IsBranchFigure(1));
    EXPECT_FALSE(IsBranchFigure(0));
    EXPECT_EQ(SelectBranchByNumber(12), 0);
    EXPECT_EQ(GetSelectedFigureIndex(), 1);
    EXPECT_EQ(SelectBranchByNumber(13), -2);
    EXPECT_TRUE(SetBranchComment(1, QStringLiteral("замер")));
    QString text;
    EXPECT_TRUE(GetBranchComment(1, text));
    EXPECT_EQ(text, QStringLiteral("замер"));
    EXPECT_FALSE(SetBranchComment(0, text));
    EXPECT_FALSE(GetBranchComment(0, text));
    EXPECT_TRUE(text.isEmpty());
    first->Figures[0]->ViewVisible[3] = 0;
    Scene->SchemeType = 3;
    EXPECT_FALSE(IsFigureInCurrentView(first->Figures[0].get()));
    EXPECT_TRUE(IsFigureInCurrentView(first->Figures[1].get()));
    EXPECT_FALSE(IsFigureInCurrentView(nullptr));

    ASSERT_EQ(CadDraw_Boot(), 0);
    const TCadDrawProcs* t = CadDraw_Procs();
    EXPECT_EQ(t->GetSchemeType(), 3);
    t->SetBackColor(0x123456);
    EXPECT_EQ(GetBackColor(), 0x123456);
    t->SetFlag(0x1FF);
    EXPECT_EQ(t->GetFlag(), 0xFF);
    EXPECT_EQ(t->GetReservedValue(), 0);
    DestroyScene();
    EXPECT_EQ(Scene, nullptr);
}

TEST(Scene, PaintedViewShowsGridFrameAndGrips) {
    DestroyScene();
    CreateScene(nullptr, nullptr, nullptr);
    TGCollFigure& d = *Scene->Document;
    SetUpView(d);
    d.GridStep = 50;
    d.GridColor = 0x0000FF;
    SchemeFixtureBuilder(d).AddRectangle({100, 300}, {300, 200});
    d.UpdateVisibleList(true, 0);
    d.Selected = 0;
    QImage img(400, 400, QImage::Format_RGB32);
    QPainter p(&img);
    TGCanvas c(&p);
    BackColor = 0xFFFFFF;
    PaintSchemeView(&c, 1, 0xFFFFFF, 400, 400, 0, true, false, false, QFont(), {}, {});
    p.end();
    EXPECT_EQ(FromQColor(img.pixelColor(50, 50)), 0x0000FF); // a grid dot at (50, 350)
    EXPECT_EQ(FromQColor(img.pixelColor(51, 50)), 0xFFFFFF);
    // The corner grip at the frame's top-left: red outline, white inside.
    EXPECT_EQ(FromQColor(img.pixelColor(104, 102)), clRed);
    EXPECT_EQ(FromQColor(img.pixelColor(102, 102)), 0xFFFFFF);
    DestroyScene();
}
