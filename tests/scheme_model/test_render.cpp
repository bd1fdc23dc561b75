// Render tests: the scheme is painted into a QImage and the pixels that
// matter are checked.

#include "GCanvas.h"
#include "GJunctions.h"
#include "SchemeFixtureBuilder.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <numbers>

namespace {
// Each test builds a small document, sets its view so that world units map to known pixels, draws
// it into a 400 x 400 image and compares single pixels, colour counts or the bounding box of the
// ink. Drawing also writes results back into the document, such as node rectangles, text and sign
// bounds and label sizes, so several tests read those fields, and only after a render. The
// junction tests also call the geometry directly, without drawing. World y grows upward and screen
// y downward: at scale 1 the world point (100, 300) is the pixel (100, 100).
constexpr AColor kWhite = 0xFFFFFF;

// A document whose world (0..400, 0..400) is the 400 x 400 image at scale 1.
void SetUpView(TGCollFigure& d, double scale = 1.0) {
    // The view rectangle below is derived from this scale and the 400 pixel viewport, so it always
    // starts at the world origin. At scale 5 it spans 80 x 80 units; at 1.42 the division is cut
    // to 281 units.
    d.Scale = scale;
    d.ViewportWidth = 400;
    d.ViewportHeight = 400;
    // Every layer of every view is switched on, so that no object is missing from the picture
    // because of its layer.
    for (TGViewRec& v : d.SchemeViews)
        for (uint8_t& l : v.Layers)
            l = 1;
    d.DefaultLineType = 1;
    d.DefaultWidth = 2;
    d.DefaultPenWidth = 1;
    // Junctions are off by default; a test that wants the corners of double lines closed while
    // drawing switches them on itself.
    d.Junctions = 0;
    d.SetViewRect({0, int32_t(400 / scale), int32_t(400 / scale), 0}, true);
}

// Draws the document as it stands and returns the picture. The background goes both into the image
// and into Draw, because the colours of selected objects and of branch fills depend on it. With
// printing set, the size limits that hold on the screen are lifted. A second call on the same
// document overwrites the rectangles and bounds the first one left, so they must be read in
// between.
QImage Render(TGCollFigure& d, AColor background = kWhite, bool printing = false) {
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(ToQColor(background));
    QPainter p(&img);
    TGCanvas c(&p);
    // The visible list is refreshed before drawing, as tests add and change objects after the view
    // was set.
    d.UpdateVisibleList(true, 0);
    d.Draw(&c, QString(), background, 0, printing, false, false);
    return img;
}

// Gives the pixel in the same byte order as the colour constants, with blue in the high byte and
// red in the low one: 0xFFFF00 is cyan and 0xE0FFFF a pale yellow.
AColor Pixel(const QImage& img, int x, int y) {
    return FromQColor(img.pixelColor(x, y));
}

// Pixels of a colour in a screen rectangle.
int CountColour(const QImage& img, const QRect& r, AColor c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += Pixel(img, x, y) == c;
    return n;
}

// Bounding box of the pixels that differ from the background.
QRect Inked(const QImage& img, AColor background) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (Pixel(img, x, y) != background)
                r |= QRect(x, y, 1, 1);
    return r;
}
} // namespace

// The probed pixel lies two rows above the node's centre: inside a circle of radius 5, yet off the
// horizontal axis of the branch, so the branch cannot colour it when the node is absent.
TEST(RenderNodes, ColourByKindAndSize) {
    struct Case {
        int kind;
        int32_t nodeSize;
        AColor centre;
    } cases[] = {
        {0, 10, clGreen}, {1, 10, clBlue}, {0, 0, kWhite}, // no node circle at node size 0
    };
    for (const Case& c : cases) {
        TGCollFigure d;
        SetUpView(d);
        SchemeFixtureBuilder(d).AddBranch(1, {100, 300}, {300, 300}, 1, 2);
        d.DefaultLineType = 4; // a dotted line leaves the node centre to the node
        d.Nodes.Items[0].NodeKind = c.kind;
        d.NodeSize = c.nodeSize;
        const QImage img = Render(d);
        // World (100, 300) is screen (100, 100); the radius is 5 pixels.
        EXPECT_EQ(Pixel(img, 100, 98), c.centre) << c.kind << " " << c.nodeSize;
    }
}

// A node size of 30 is a diameter. On the screen it is cut to 16 pixels, a radius of 8, while in
// print the full 30 remains at scale 1.
TEST(RenderNodes, RadiusLimitedOnScreenNotInPrint) {
    TGCollFigure d;
    SetUpView(d);
    SchemeFixtureBuilder(d).AddBranch(1, {100, 300}, {300, 300}, 1, 2);
    d.NodeSize = 30;
    Render(d);
    EXPECT_EQ(d.Nodes.Items[0].ScreenRect.Right - d.Nodes.Items[0].ScreenRect.Left, 16);
    Render(d, kWhite, true);
    EXPECT_EQ(d.Nodes.Items[0].ScreenRect.Right - d.Nodes.Items[0].ScreenRect.Left, 30);
}

// The edge of a selected figure takes the inverse of its pen colour, not of what lies beneath:
// black on 0x808080 turns white, where inverting the background would give 0x7F7F7F. Black on
// white would vanish that way, so the pen keeps its colour.
TEST(RenderSelection, InvertsPenUnlessItsInverseIsTheBackground) {
    struct Case {
        AColor pen;
        AColor background;
        bool selected;
        AColor edge;
    } cases[] = {
        {clBlack, kWhite, false, clBlack},
        {clBlack, kWhite, true, clBlack},  // the inverse is the background: copy
        {clBlack, 0x808080, true, kWhite}, // inverted
        {clRed, kWhite, true, 0xFFFF00},   // red shows as cyan
        {clRed, kWhite, false, clRed},
    };
    for (const Case& c : cases) {
        TGCollFigure d;
        SetUpView(d);
        TGRectangle* r = SchemeFixtureBuilder(d).AddRectangle({100, 300}, {300, 100});
        // The figure must leave its layer's style, so that the pen and brush set next are the ones
        // drawn.
        r->UseLayerStyle = 0;
        r->SetLocalPenColor(c.pen);
        r->SetLocalBrushStyle(bsClear);
        // The rectangle is the only object, so index 0 selects it and -1 selects nothing.
        d.Selected = c.selected ? 0 : -1;
        const QImage img = Render(d, c.background);
        EXPECT_EQ(Pixel(img, 100, 200), c.edge) << std::hex << c.pen << " on " << c.background;
        EXPECT_EQ(Pixel(img, 200, 200), c.background); // the inside is not filled
    }
}

// The four scales give text heights of about 5.01, 6.00, 1.76 and 14.1 pixels. The first two close
// in on the limit: about five pixels is still left out, about six is drawn.
TEST(RenderText, TooSmallTextsAreNotDrawn) {
    // Size 1 point: 3.527 pixels per unit of scale.
    struct Case {
        double scale;
        bool drawn;
    } cases[] = {{1.42, false}, {1.70, true}, {0.5, false}, {4.0, true}};
    for (const Case& c : cases) {
        TGCollFigure d;
        SetUpView(d, c.scale);
        // Dividing by the scale keeps the text near the screen point (20, 200) at every scale, so
        // a missing text means it was suppressed and not that it fell outside the view.
        const TGPoint at{int32_t(20 / c.scale), int32_t(200 / c.scale)};
        SchemeFixtureBuilder(d).AddText(QStringLiteral("ШШШШ"), at,
                                        TGFontRec::Make(QStringLiteral("Arial"), 1));
        const QImage img = Render(d);
        EXPECT_EQ(Inked(img, kWhite).isValid(), c.drawn) << c.scale;
    }
}

// The bounds are worked out while the text is drawn, in world units and for the turned text. They
// are brought back to the screen and must enclose all the ink, with two pixels allowed on each
// side for rounding and soft edges.
TEST(RenderText, RotatedTextStaysInItsBounds) {
    for (double angle : {0.0, 90.0, 30.0, -45.0}) {
        TGCollFigure d;
        SetUpView(d);
        TGText* t = SchemeFixtureBuilder(d).AddText(QStringLiteral("Штрек №5"), {200, 200},
                                                    TGFontRec::Make(QStringLiteral("Arial"), 5));
        t->Angle = angle;
        const QImage img = Render(d);
        const QRect ink = Inked(img, kWhite);
        ASSERT_TRUE(ink.isValid()) << angle;
        const TGRect sb = d.WorldRectToScreen(t->Bounds);
        const QRect bounds(QPoint(sb.Left, sb.Top), QPoint(sb.Right, sb.Bottom));
        EXPECT_TRUE(bounds.adjusted(-2, -2, 2, 2).contains(ink))
            << angle << ": ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
            << ink.height() << " bounds " << bounds.x() << "," << bounds.y() << " "
            << bounds.width() << "x" << bounds.height();
        if (angle == 90.0) { // turned upright: taller than wide
            EXPECT_GT(t->Bounds.Top - t->Bounds.Bottom, 3 * (t->Bounds.Right - t->Bounds.Left));
        }
    }
}

// With a positive flow the arrow points from the branch's start to its end, here to the right. It
// spans x 175 to 225, and the windows cover its two ends. The shaft puts red into both, hence the
// demand for more than twice as much at the head.
TEST(RenderArrow, PointsAgainstTheBranchWhenTheFlowIsNegative) {
    for (double flow : {5.0, -5.0}) {
        TGCollFigure d;
        SetUpView(d);
        d.DefaultLineType = 4;
        TGBranchLine* b = SchemeFixtureBuilder(d).AddBranch(1, {100, 100}, {300, 100}, 1, 2);
        b->ActualFlow = flow;
        b->ArrowMark.Color = clRed;
        d.ShowAirDirections = 1;
        d.ArrowScale = 10; // 50 pixels long at scale 1
        d.ArrowShiftPx = 30;
        d.DefaultPenWidth = 1;
        const QImage img = Render(d);
        // Centred on (200, 130) world = (200, 270) screen; the head is the
        // end with most red.
        const int left = CountColour(img, QRect(170, 255, 20, 30), clRed);
        const int right = CountColour(img, QRect(210, 255, 20, 30), clRed);
        if (flow < 0)
            EXPECT_GT(left, 2 * right) << left << " " << right;
        else
            EXPECT_GT(right, 2 * left) << left << " " << right;
    }
}

// The branch is 8 units long and the arrow scale is 10, so the arrow is dropped altogether, not
// shortened to fit.
TEST(RenderArrow, NotDrawnOnABranchShorterThanTheArrowScale) {
    TGCollFigure d;
    SetUpView(d);
    d.DefaultLineType = 4;
    TGBranchLine* b = SchemeFixtureBuilder(d).AddBranch(1, {100, 100}, {108, 100}, 1, 2);
    b->ArrowMark.Color = clRed;
    d.ShowAirDirections = 1;
    d.ArrowScale = 10;
    const QImage img = Render(d);
    EXPECT_EQ(CountColour(img, QRect(0, 0, 400, 400), clRed), 0);
}

// The mark's colour decides the shape as well as the paint: blue gives tail strokes and a head
// left unfilled, red gives no tail and a solid head.
TEST(RenderArrow, BlueMarkedArrowHasATailAndAnOpenHead) {
    for (AColor colour : {clBlue, clRed}) {
        TGCollFigure d;
        SetUpView(d);
        d.DefaultLineType = 4;
        TGBranchLine* b = SchemeFixtureBuilder(d).AddBranch(1, {100, 100}, {300, 100}, 1, 2);
        b->ArrowMark.Color = colour;
        d.ShowAirDirections = 1;
        d.ArrowScale = 10;
        d.ArrowInside = 1; // centred on the branch: (200, 300) screen
        d.MarksVisible = 1;
        const QImage img = Render(d);
        // The tip is at x 225, the tail at x 175; the head is 16 pixels long.
        // (213, 299) lies inside the head, off the shaft.
        const int tail = CountColour(img, QRect(174, 290, 3, 6), colour);
        if (colour == clBlue) {
            EXPECT_GT(tail, 0);
            EXPECT_EQ(Pixel(img, 213, 299), kWhite);
        } else {
            EXPECT_EQ(tail, 0);
            EXPECT_EQ(Pixel(img, 213, 299), colour);
        }
    }
}

// At scale 5 a sign of size 40 is held to size 20 on the screen but keeps its size in print. Its
// bounds come out half as wide as the size, hence 10 and 20. Drawing recomputes them, so each is
// checked right after its own render.
TEST(RenderSign, SizeLimitedOnScreenNotInPrint) {
    TGCollFigure d;
    SetUpView(d, 5.0);
    d.Signs.LoadFromText(QStringLiteral("B;X;\rR;-20;-20;20;20;\rE\r"));
    d.SignSize = 40;
    TGUO* s = SchemeFixtureBuilder(d).AddSign(QStringLiteral("X"), {40, 40}, 40, 0);
    Render(d);
    EXPECT_EQ(s->Bounds.Right - s->Bounds.Left, 10); // size 20
    Render(d, kWhite, true);
    EXPECT_EQ(s->Bounds.Right - s->Bounds.Left, 20); // size 40
}

// Drawing corrects the setting in the document itself, so the replaced value stays after the
// picture is done.
TEST(RenderScheme, ArrowScaleOutOfRangeIsReplaced) {
    TGCollFigure d;
    SetUpView(d);
    d.ArrowScale = 70000;
    Render(d);
    EXPECT_EQ(d.ArrowScale, 10);
}

// The width counts from the axis to each side, so a width of 10 puts the outlines at y 190 and
// 210, 20 pixels apart. The given colour goes to the fill, and the outline stays black.
TEST(RenderScheme, DoubleLineWithFillIsOutlinedAndFilled) {
    TGCollFigure d;
    SetUpView(d);
    d.DefaultLineType = 3;
    d.DefaultWidth = 10;
    d.DefaultColor = clGreen;
    TGBranchLine* b = SchemeFixtureBuilder(d).AddBranch(1, {100, 200}, {300, 200}, 1, 2);
    ApplyLineTypeTable(*b, cLineType2b, clGreen, 1);
    b->UseLayerStyle = 0;
    const QImage img = Render(d);
    EXPECT_EQ(Pixel(img, 150, 200), clGreen); // fill
    EXPECT_EQ(Pixel(img, 150, 190), clBlack); // outline, 10 pixels off the axis
    EXPECT_EQ(Pixel(img, 150, 180), kWhite);
}

// Two double-line branches at a right angle: the outer sides meet at the
// outer corner and the inner sides at the inner corner.
TEST(Junctions, RightAngleIsMitred) {
    // On the screen A runs right along y 300 and B then runs up along x 200. SideStart is the side
    // to the right of the direction of travel and SideEnd the one to the left; the suffix 1 marks
    // the branch's start and 2 its end. So A's right side at y 310 meets B's at x 210, which gives
    // (210, 310), and the left sides meet at (190, 290).
    TGCollFigure d;
    SetUpView(d);
    d.DefaultLineType = 2;
    d.DefaultWidth = 10;
    SchemeFixtureBuilder b(d);
    TGBranchLine* A = b.AddBranch(1, {100, 100}, {200, 100}, 1, 2);
    TGBranchLine* B = b.AddBranch(2, {200, 100}, {200, 200}, 2, 3);
    A->OwnWidth = B->OwnWidth = 10;
    A->LineType = B->LineType = cLineType2;
    // The branches at each node are gathered first, since a junction is worked out from the
    // branches that meet there.
    d.RebuildNodeBranches();
    d.ComputeJunctions();
    EXPECT_EQ(A->SideStart2, QPoint(210, 310));
    EXPECT_EQ(B->SideStart1, QPoint(210, 310));
    EXPECT_EQ(A->SideEnd2, QPoint(190, 290));
    EXPECT_EQ(B->SideEnd1, QPoint(190, 290));
    // Index 1 stands for the branch's end and index 0 for its start: A ends at the shared node and
    // B begins there.
    EXPECT_EQ(A->JunctionState[1], 2);
    EXPECT_EQ(B->JunctionState[0], 2);
    // The lone ends keep their plain corners.
    EXPECT_EQ(A->SideStart1, QPoint(100, 310));
    EXPECT_EQ(A->SideEnd1, QPoint(100, 290));
    // The sides already meet at both corners, so the node needs no extra line to close the gap.
    EXPECT_EQ(d.Nodes.Items[d.Nodes.IndexOf(2)].NoJunction, 1);
}

// The branches enclose about 4.3 degrees. A mitre of sides 10 pixels off the axis would shoot out
// some 267 pixels, 10 / sin(2.15 degrees), so the plain corners are kept and a line between two of
// them closes the joint.
TEST(Junctions, SharpAngleKeepsCornersAndDrawsAJunctionLine) {
    TGCollFigure d;
    SetUpView(d);
    SchemeFixtureBuilder b(d);
    // A comes in along +x, B leaves almost straight back.
    TGBranchLine* A = b.AddBranch(1, {100, 200}, {300, 200}, 1, 2);
    TGBranchLine* B = b.AddBranch(2, {300, 200}, {100, 215}, 2, 3);
    A->OwnWidth = B->OwnWidth = 10;
    A->LineType = B->LineType = cLineType2;
    d.RebuildNodeBranches();
    d.ComputeJunctions();
    const TGCustomNode& n = d.Nodes.Items[d.Nodes.IndexOf(2)];
    EXPECT_EQ(n.NoJunction, 0);
    const QPoint a(n.JunctionLine[0].X, n.JunctionLine[0].Y);
    const QPoint c(n.JunctionLine[1].X, n.JunctionLine[1].Y);
    // The line joins two corners 10 pixels from the node.
    EXPECT_NEAR(std::hypot(a.x() - 300.0, a.y() - 200.0), 10, 1.5);
    EXPECT_NEAR(std::hypot(c.x() - 300.0, c.y() - 200.0), 10, 1.5);
}

// The first two points are one side line and the last two the other, with the second of each pair
// being the corner at the node. Lines that do not cross, both vertical or of equal slope, yield
// the first line's corner. In the second case the lines meet at (20, 10), past (10, 10) and past
// (20, 5), so both would have to be lengthened.
TEST(Junctions, IntersectSideLines) {
    struct Case {
        QPoint p1, p2, p3, p4;
        QPoint x;
        bool beyond, within;
    } cases[] = {
        // Both vertical: the corner P2.
        {{0, 0}, {0, 10}, {5, 0}, {5, 10}, {0, 10}, false, true},
        // Horizontal meets vertical past both corners.
        {{0, 10}, {10, 10}, {20, 0}, {20, 5}, {20, 10}, true, false},
        // Crossing inside both segments.
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}, false, true},
        // Parallel horizontal lines: equal slopes.
        {{0, 0}, {10, 0}, {20, 0}, {10, 0}, {10, 0}, false, true},
    };
    for (const Case& c : cases) {
        bool beyond = false, within = false;
        const QPoint x = IntersectSideLines(c.p1, c.p2, c.p3, c.p4, beyond, within);
        EXPECT_EQ(x, c.x) << c.x.x() << "," << c.x.y();
        EXPECT_EQ(beyond, c.beyond) << c.x.x() << "," << c.x.y();
        // When the meeting point lies beyond the corners, the other flag carries no meaning and is
        // not compared.
        if (!beyond) {
            EXPECT_EQ(within, c.within) << c.x.x() << "," << c.x.y();
        }
    }
}

TEST(Junctions, DrawnRightAngleHasAClosedOuterCorner) {
    TGCollFigure d;
    SetUpView(d);
    d.Junctions = 1;
    d.DefaultLineType = 2;
    SchemeFixtureBuilder b(d);
    TGBranchLine* A = b.AddBranch(1, {100, 100}, {200, 100}, 1, 2);
    TGBranchLine* B = b.AddBranch(2, {200, 100}, {200, 200}, 2, 3);
    for (TGBranchLine* x : {A, B}) {
        x->OwnWidth = 10, x->LineType = cLineType2, x->UseLayerStyle = 0;
        x->SetLocalPenColor(clBlack);
    }
    const QImage img = Render(d);
    // A's plain end is at x 200 and B's at y 300, so these two pixels are black only if both outer
    // sides were lengthened to (210, 310).
    EXPECT_EQ(Pixel(img, 205, 310), clBlack); // the outer side runs on to the corner
    EXPECT_EQ(Pixel(img, 210, 305), clBlack);
    EXPECT_EQ(Pixel(img, 200, 300), kWhite); // the gap between the sides stays open
}

// A small scheme with every layer switched on; its picture can be kept with
// VZ_SAVE_PNG for a look. Checked: every layer leaves its colour.
TEST(RenderScheme, EveryLayerOfASmallScheme) {
    TGCollFigure d;
    SetUpView(d, 1.0);
    d.DefaultLineType = 3;
    d.DefaultWidth = 6;
    d.DefaultColor = 0xF0D0A0;
    d.Junctions = 1;
    d.NodeSize = 10;
    d.SignSize = 30;
    d.ShowNames = d.ShowBranchNumbers = d.ShowNodeNumbers = 1;
    d.ShowAirDirections = d.ShowPlaPositions = d.ShowCalcData = 1;
    d.LabelFlow = d.LabelLength = 1;
    d.Frame = 1;
    d.FrameColor = 0xE0FFFF;
    d.LeaderLength = 20;
    d.ArrowScale = 5;
    d.ArrowShiftPx = 12;
    d.DataOffsetPx = 10;
    d.NamesFont = d.BranchNumberFont = d.NodeNumberFont = d.DataFont =
        TGFontRec::Make(QStringLiteral("Arial"), 3);
    SchemeFixtureBuilder b(d);
    QVector<TGBranch*> br;
    br << b.AddBranch(1, {40, 350}, {200, 350}, 1, 2, QStringLiteral("Штрек"));
    br << b.AddBranch(2, {200, 350}, {360, 350}, 2, 3, QStringLiteral("Штрек 2"));
    br << b.AddBranch(3, {200, 350}, {200, 150}, 2, 4, QStringLiteral("Уклон"));
    br << b.AddPolyline(4, {{200, 150}, {300, 120}, {360, 200}}, 4, 5, QStringLiteral("Лава"));
    br << b.AddBranch(5, {40, 350}, {40, 60}, 1, 6, QStringLiteral("Ствол"));
    for (TGBranch* x : br) {
        x->OwnWidth = 6;
        x->ArrowMark.Color = clRed;
        x->DataBox.Texts[0] = QStringLiteral("12.5");
        x->DataBox.Texts[3] = QStringLiteral("340");
    }
    br[0]->ActualFlow = -3; // the arrow turns back
    br[2]->PlaMark.Value = 7;
    br[2]->PlaMark.Color = 0x00C0FF; // fills its branch and its marker
    // 6 is a node's number, not its place in the list, so it is looked up. Kind 1 makes the node
    // blue.
    d.Nodes.Items[d.Nodes.IndexOf(6)].NodeKind = 1;
    TGText* t = b.AddText(QStringLiteral("Ствол №1"), {60, 90},
                          TGFontRec::Make(QStringLiteral("Times New Roman"), 5, clBlue));
    t->Angle = 30;
    const QImage img = Render(d);
    // The variable names an existing folder, to which the file name is added; when it is unset or
    // empty nothing is saved, and a failed save does not fail the test.
    if (const QByteArray out = qgetenv("VZ_SAVE_PNG"); !out.isEmpty())
        img.save(QString::fromLocal8Bit(out) + QStringLiteral("/small-scheme.png"));
    const QRect all(0, 0, 400, 400);
    // With positions shown a branch is filled in its position's colour, the
    // others in the background.
    EXPECT_GT(CountColour(img, all, 0x00C0FF), 1000);
    EXPECT_EQ(CountColour(img, all, 0xF0D0A0), 0);
    EXPECT_GT(CountColour(img, all, clGreen), 50);   // nodes
    EXPECT_GT(CountColour(img, all, clBlue), 50);    // the surface node and the text
    EXPECT_GT(CountColour(img, all, clRed), 50);     // arrows and the marker ring
    EXPECT_GT(CountColour(img, all, 0xE0FFFF), 200); // data boxes
}

// A label's text is not kept for comparison, so its width stands in for it: the expected text is
// measured in the same font and size and compared with the width that drawing stored. A label with
// a name in it is stored as the name label, a bare number as the number label.
TEST(RenderLabels, TextOfTheBranchLabel) {
    struct Case {
        int32_t number;
        const char* name;
        bool names, numbers, positiveOnly;
        const char* text; // "" for no label
        bool nameLabel;
    } cases[] = {
        {4, "Штрек", true, true, false, "(4) Штрек", true},
        {4, "Штрек", false, true, false, "(4)", false},
        {4, "Штрек", true, false, false, "Штрек", true},
        {-4, "Штрек", true, true, true, "Штрек", true}, // negatives hidden
        {-4, "", false, true, true, "", false},         // nothing left to show
        {-4, "", false, true, false, "(-4)", false},
    };
    for (const Case& c : cases) {
        TGCollFigure d;
        SetUpView(d);
        d.ShowNames = c.names;
        d.ShowBranchNumbers = c.numbers;
        d.PositiveOnly = c.positiveOnly;
        // Both fonts are the same, so one measuring font serves whichever of the two labels is
        // drawn.
        d.NamesFont = d.BranchNumberFont = TGFontRec::Make(QStringLiteral("Arial"), 4);
        TGBranchLine* b = SchemeFixtureBuilder(d).AddBranch(c.number, {100, 200}, {300, 200}, 1, 2,
                                                            QString::fromUtf8(c.name));
        Render(d);
        QImage probe(10, 10, QImage::Format_RGB32);
        QPainter p(&probe);
        TGCanvas canvas(&p);
        canvas.SetFont(d.NamesFont, d.FontHeightFor(d.NamesFont));
        const int expected = canvas.TextExtent(QString::fromUtf8(c.text)).width();
        const int got = c.nameLabel ? b->NameLabelSize[0] : b->NumberLabelSize[0];
        EXPECT_EQ(got, expected) << c.text;
        // With no text both widths must be zero, so that no label lingers under the other kind.
        if (!*c.text) {
            EXPECT_EQ(b->NameLabelSize[0], 0);
            EXPECT_EQ(b->NumberLabelSize[0], 0);
        }
    }
}

TEST(RenderLabels, LabelAngleIsTurnedUpright) {
    TGCollFigure d;
    SetUpView(d);
    d.ShowBranchNumbers = 1;
    TGBranchLine* b = SchemeFixtureBuilder(d).AddBranch(3, {100, 200}, {300, 200}, 1, 2);
    b->LabelAngle = 2.0; // about 115 degrees: drawn at 2.0 - pi
    Render(d);
    const QPoint along = b->NumberLabelQuad[1] - b->NumberLabelQuad[0];
    // The quad's first edge runs along the text. Its y is negated because screen y points down,
    // and the tolerance covers corners rounded to whole pixels.
    const double drawn = std::atan2(-along.y(), along.x());
    EXPECT_NEAR(drawn, 2.0 - std::numbers::pi, 0.05);
}

// -1 stands for no value. Red comes only from the data font here, so any red pixel means that a
// label was written.
TEST(RenderLabels, FlowLabelWithoutValueWritesNothing) {
    for (int32_t value : {-1, 250}) {
        TGCollFigure d;
        SetUpView(d);
        d.DefaultLineType = 4;
        d.ShowFlows = 1;
        TGBranchLine* b = SchemeFixtureBuilder(d).AddBranch(3, {100, 200}, {300, 200}, 1, 2);
        b->FlowMark.Value = value;
        d.DataFont = TGFontRec::Make(QStringLiteral("Arial"), 4, clRed);
        const QImage img = Render(d);
        EXPECT_EQ(CountColour(img, QRect(0, 0, 400, 400), clRed) > 0, value != -1) << value;
    }
}

TEST(RenderLabels, DataBoxSizeFollowsItsLines) {
    QImage img(400, 400, QImage::Format_RGB32);
    QPainter p(&img);
    TGCanvas c(&p);
    const TGFontRec f = TGFontRec::Make(QStringLiteral("Arial"), 4);
    const QStringList lines{QStringLiteral("Q=12.5"), QStringLiteral("S=10.2"),
                            QStringLiteral("L=1340")};
    // The lines are measured in the font the box will use, at the same scale; otherwise the
    // expected size would not match.
    c.SetFont(f, FontHeightAtScale(1.0, 4));
    int w = 0;
    for (const QString& s : lines)
        w = std::max(w, c.TextExtent(s).width());
    const int h = c.TextExtent(lines[0]).height();
    // The branch's middle on the screen at (200, 200).
    const QRect box =
        DrawTextBox(c, lines, true, false, true, f, 1.0, 0xE0FFFF, 20, {200, 200}, {});
    EXPECT_EQ(box.topLeft(), QPoint(220, 220)); // the middle (200, 200) + 20 right and down
    // The box is a tenth wider than its widest line, and each of its three lines takes 1.1 times
    // the text height.
    EXPECT_EQ(box.width(), RoundEven(w * 1.1));
    EXPECT_EQ(box.height(), RoundEven(3 * 1.1 * h));
    // Its own place, and the leader's length at the label scale.
    EXPECT_EQ(DrawTextBox(c, lines, true, true, true, f, 1.0, 0, 20, {200, 200}, {50, 60})
                  .topLeft(),
              QPoint(50, 60));
    // The leader shrinks with the label scale: 20 at scale 0.5 moves the box only 10 pixels right
    // and down.
    EXPECT_EQ(DrawTextBox(c, lines, true, false, true, f, 0.5, 0, 20, {200, 200}, {}).topLeft(),
              QPoint(210, 210));
    // Without lines there is no box to place, and the rectangle passed in last comes back
    // unchanged.
    EXPECT_EQ(DrawTextBox(c, {}, true, false, true, f, 1.0, 0, 20, {200, 200}, {},
                          QRect(1, 2, 3, 4)),
              QRect(1, 2, 3, 4));
}

// Run the wrong way round, the arc would cover the other three quarters, which is why points at
// 225 and -45 degrees must stay empty.
TEST(RenderShapes, ArcRunsCounterClockwiseFromStartToEnd) {
    TGCollFigure d;
    SetUpView(d);
    // Centre (200, 200), start on +x, end on +y: the upper right quarter.
    TGArc* a = SchemeFixtureBuilder(d).AddArc({300, 200}, {200, 300}, {200, 200});
    a->UseLayerStyle = 0;
    a->SetLocalPenColor(clBlack);
    const QImage img = Render(d);
    // A point at 45 degrees on a radius of 100 lies 70.7, rounded to 71, from the centre along
    // each axis: the pixel (271, 129).
    const int r = 100, off = RoundEven(r / std::sqrt(2.0));
    // A window of 5 x 5 pixels is searched, since the rounded point may miss a thin curve by a
    // pixel.
    auto inkNear = [&](int x, int y) {
        return CountColour(img, QRect(x - 2, y - 2, 5, 5), clBlack) > 0;
    };
    EXPECT_TRUE(inkNear(200 + off, 200 - off));  // 45 degrees, screen y up
    EXPECT_FALSE(inkNear(200 - off, 200 + off)); // 225 degrees
    EXPECT_FALSE(inkNear(200 + off, 200 + off)); // -45 degrees
}
