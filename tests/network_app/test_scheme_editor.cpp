// The mouse editing of the scheme driven headless: tables of clicks and
// moves on a document whose view maps screen (x, y) to world (x, 600 - y).

#include "AGridUtils.h"
#include "CadData.h"
#include "GBranch.h"
#include "GScene.h"
#include "GShapes.h"
#include "GSign.h"
#include "GTextPicture.h"
#include "NetworkTables.h"
#include "SchemeDataCommands.h"
#include "SchemeEditor.h"
#include "SchemeFixtureBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// One scripted mouse event in screen pixels. Run turns it into calls on the editor, and Shift is
// the only keyboard state a step can carry.
struct TStep {
    // The field has the same name as its unscoped enum, so the kinds are written TStep::Move and
    // so on.
    enum Kind { Move, Click, Right, Middle } Kind;
    int X = 0, Y = 0;
    bool Shift = false;
};

// A move with no button held. A drag cannot be written as steps, so tests that need one call
// MouseDown and MouseMove themselves.
TStep mv(int x, int y, bool shift = false) {
    return {TStep::Move, x, y, shift};
}
// A press and a release at one point, without a move before it, so the rubber band has not been
// brought to that point first. MoveClick adds the move.
TStep cl(int x, int y) {
    return {TStep::Click, x, y, false};
}
TStep rc(int x, int y) {
    return {TStep::Right, x, y, false};
}

// Each test gets a new scene and a reset editor. The hooks write what the editor asks of its
// window into the fields at the end of the class, and the tests compare those records.
class SchemeEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene has to exist before Doc() is used, since Doc() dereferences Scene->Document.
        CreateScene(nullptr, nullptr, [](int32_t n) { EnsureNodeRow(n); });
        TGCollFigure& d = Doc();
        d.Scale = 1.0;
        d.ViewportWidth = 800;
        d.ViewportHeight = 600;
        // The view is 800 by 600 world units over as many pixels with y pointing up, so screen
        // (100, 150) is world (100, 450). The expected coordinates in the tests rest on this.
        d.ViewRect = TGRect{0, 600, 800, 0};
        ConnectDocumentToTables(d);
        NetworkTables().ClearTables();
        // Reset after the tables are cleared, so a test that later finds the flag set knows its
        // own commands set it.
        SchemeModified = false;
        ImgFolder.clear();
        // The editor is a shared object, so a fresh value drops the tool, pending points and hooks
        // of the test before. It must come before the hooks are filled in, or they would be wiped
        // again.
        E() = TSchemeEditor{};
        TSchemeEditorHooks& h = E().Hooks;
        // Stands in for a repaint: the visible list is rebuilt at once, so a following click works
        // on the current figures.
        h.RefreshSchemeAll = [] { Scene->Document->UpdateVisibleList(true, 0); };
        h.UpdateVisibleFigures = h.RefreshSchemeAll;
        h.ShowMessage = [this](const QString& t) { messages << t; };
        h.ShowError = [this](const QString& t) { errors << t; };
        h.ToolModeSet = [this](int t) { toolsSet << t; };
        // An empty textAnswer plays the part of Cancel: the hook returns false and the editor
        // places no text.
        h.AskText = [this](TGFontRec&, QString& text) {
            text = textAnswer;
            return !textAnswer.isEmpty();
        };
        h.PrintRect = [this](const TGRect& r) { printed.push_back(r); };
        h.ZoomToRect = [this](const TGRect& r) { zoomed.push_back(r); };
        // The hook receives two corner points in whatever order they come, so they are normalized
        // to left, top, right, bottom before tests compare them.
        h.GoafRectangle = [this](TGPoint a, TGPoint b) { goaf.push_back(NormalRect(a, b)); };
        h.DataChanged = [this] { ++dataChanged; };
    }
    void TearDown() override { DestroyScene(); }

    static TGCollFigure& Doc() { return *Scene->Document; }
    static TSchemeEditor& E() { return SchemeEditor(); }

    void Tool(int tool) { E().SetToolMode(tool); }
    // Plays the steps in order on the shared editor. Editor state carries over between calls, so a
    // test can stop halfway, check the band or a pending point, and go on with another Run.
    void Run(const std::vector<TStep>& steps) {
        for (const TStep& s : steps) {
            // Built anew for each step, so a button pressed in one step is not seen as held in the
            // next.
            TShiftState shift;
            shift.Shift = s.Shift;
            switch (s.Kind) {
            case TStep::Move: {
                QString p0, p2;
                E().MouseMove(shift, s.X, s.Y, p0, p2);
                // panel0 holds the text of the latest move, even an empty one, while panel2 keeps
                // the last text that was not empty.
                panel0 = p0;
                if (!p2.isEmpty())
                    panel2 = p2;
                break;
            }
            case TStep::Click:
                // The pressed button is also set in the shift state, as it is in a real mouse
                // press.
                shift.Left = true;
                E().MouseDown(TSchemeButton::Left, shift, s.X, s.Y);
                E().MouseUp();
                break;
            case TStep::Right:
                shift.Right = true;
                E().MouseDown(TSchemeButton::Right, shift, s.X, s.Y);
                E().MouseUp();
                break;
            // Does nothing here; the middle button test calls the editor directly because it needs
            // the button held during a move.
            case TStep::Middle:
                break;
            }
        }
    }
    // Move to the point, then click there.
    void MoveClick(int x, int y) { Run({mv(x, y), cl(x, y)}); }

    // Counts the figures of one type by adding the result of the comparison, 1 for a match and 0
    // otherwise.
    int CountOf(int32_t typeId) const {
        int n = 0;
        for (int i = 0; i < Doc().Count(); ++i)
            n += Doc().GetFigure(i)->TypeId == typeId;
        return n;
    }
    // A branch row in TablData: number, start, end.
    static void PutRow(int row, int32_t number, int32_t start, int32_t end,
                       const QString& type = QString()) {
        // row is an index in the whole grid, header rows included, so the first data row is
        // kHeaderRows. The grid only grows here, and the columns not written keep their contents.
        // The type cell is overwritten even when type is empty.
        TAStringGrid& g = NetworkTables().TablData;
        if (g.RowCount() <= row)
            g.SetRowCount(row + 1);
        g.SetCells(dcNumber, row, QString::number(number));
        g.SetCells(dcStartNode, row, QString::number(start));
        g.SetCells(dcEndNode, row, QString::number(end));
        g.SetCells(dcType, row, type);
    }
    // Gives the grid index of the first data row whose trimmed cell equals text, or -1. Header
    // rows are skipped, so a title can never match.
    static int RowOf(const TAStringGrid& g, int col, const QString& text) {
        for (int r = kHeaderRows; r < g.RowCount(); ++r)
            if (g.Cells(col, r).trimmed() == text)
                return r;
        return -1;
    }

    // Records filled by the hooks and by Run. They belong to the fixture object, so they start
    // empty in each test but add up within one.
    QStringList messages, errors;
    QList<int> toolsSet;
    QString textAnswer;
    std::vector<TGRect> printed, zoomed, goaf;
    int dataChanged = 0;
    QString panel0, panel2;
};

// ---- the branch tool ----------------------------------------------------------

TEST_F(SchemeEditorTest, BranchToolMakesOneBranchPerTwoDistinctClicks) {
    // RubberPending tells whether a first point is still waiting for its second after the last
    // step.
    struct Case {
        const char* Name;
        std::vector<TStep> Steps;
        int Branches;
        bool RubberPending;
    };
    // A second click on the start is ignored and the start stays pending, which is why the third
    // case still gets its branch from (100, 100). In the last case the click at (50, 10) ends a
    // branch and the one at (90, 10) begins another, hence one branch and a pending point.
    const std::vector<Case> cases = {
        {"two clicks", {mv(100, 100), cl(100, 100), mv(300, 100), cl(300, 100)}, 1, false},
        {"same point twice", {mv(100, 100), cl(100, 100), cl(100, 100)}, 0, true},
        {"same point, then elsewhere",
         {mv(100, 100), cl(100, 100), cl(100, 100), mv(100, 300), cl(100, 300)},
         1,
         false},
        {"three clicks start the next", {cl(10, 10), mv(50, 10), cl(50, 10), cl(90, 10)}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Figures, nodes and the pending point are dropped before each case. A node left over
        // could attract a click, and a start left pending by the second case would turn the first
        // click of the next into an end.
        Doc().ClearList();
        Doc().Nodes.Clear();
        E().RubberActive = false;
        Tool(stBranchLine);
        Run(c.Steps);
        EXPECT_EQ(CountOf(idBranchLine), c.Branches);
        EXPECT_EQ(E().RubberActive, c.RubberPending);
    }
    // The made branch runs between the two world points and is selected.
    Doc().ClearList();
    Doc().Nodes.Clear();
    E().RubberActive = false;
    // The branch tool is still active from the loop, so the clicks draw without choosing it again.
    Run({mv(100, 100), cl(100, 100), mv(300, 150), cl(300, 150)});
    const TGBranch* b = Doc().BranchAt(Doc().Selected);
    ASSERT_NE(b, nullptr);
    // Screen y 100 becomes 600 - 100 = 500, and 150 becomes 450 for the other end.
    EXPECT_EQ(b->FirstPoint, (TGPoint{100, 500}));
    EXPECT_EQ(b->SecondPoint, (TGPoint{300, 450}));
    EXPECT_NE(b->StartNode, b->EndNode);
    // A drawn branch begins with a negative number, which keeps it out of the calculation until
    // SetBranchInCalculation makes the number positive.
    EXPECT_EQ(b->Number, -1) << "the first branch of an empty scheme";
    EXPECT_TRUE(SchemeModified);
    EXPECT_EQ(E().Band.Kind, TRubberBand::None) << "no band is left behind";
}

// The check for a repeated point has to work on the snapped point, not on the raw mouse position,
// or a branch with both ends on one node would appear.
TEST_F(SchemeEditorTest, SecondEndSnappedToTheFirstNodeMakesNoBranch) {
    Tool(stBranchLine);
    Run({mv(100, 100), cl(100, 100), mv(300, 100), cl(300, 100)});
    ASSERT_EQ(CountOf(idBranchLine), 1);
    // A new branch from that node, ended 2 pixels beside the same node.
    Run({mv(100, 100), cl(100, 100), mv(102, 98), cl(102, 98)});
    // The click at (102, 98) snaps back to the start at (100, 100), so it counts as the same point
    // again: no second branch, and the start keeps waiting.
    EXPECT_EQ(CountOf(idBranchLine), 1);
    EXPECT_TRUE(E().RubberActive);
}

TEST_F(SchemeEditorTest, RubberLineFollowsTheMouseAndShowsDistances) {
    Tool(stLine);
    Run({cl(100, 100), mv(140, 100)});
    EXPECT_EQ(E().Band.Kind, TRubberBand::Line);
    // The band is kept in screen pixels, unlike the figures: its start stays (100, 100) and is not
    // turned into world (100, 500).
    EXPECT_EQ(E().Band.A, (TGPoint{100, 100}));
    EXPECT_EQ(E().Band.B, (TGPoint{140, 100}));
    // The 40 pixels moved along x show as 20 mm, so at scale 1.0 one pixel stands for half a
    // millimetre.
    EXPECT_EQ(panel2, QStringLiteral("dx=20.000000мм,dy=0.000000мм"));
    // The cut after 13 characters falls inside the y value: the mouse is at world (140, 500), and
    // only the first two digits of 500 are compared.
    EXPECT_EQ(panel0.left(13), QStringLiteral("x= 140, y= 50"));
    Run({mv(160, 120)});
    EXPECT_EQ(E().Band.B, (TGPoint{160, 120})) << "one band, at the new point";
}

// ---- snapping --------------------------------------------------------------------

TEST_F(SchemeEditorTest, SnapsToNodeWithinThreePixelsAndToTheGrid) {
    // With a step of 50 the grid points near the node are multiples of 50, so a snap to the node
    // at (103, 497) can be told from a snap to the grid at (100, 500).
    Doc().ShowGrid = 1;
    Doc().GridStep = 50;
    // A node off the grid at world (103, 497) = screen (103, 103).
    SchemeFixtureBuilder(Doc()).AddBranch(1, {103, 497}, {403, 497}, 1, 2);
    // X and Y are screen pixels, Expected is the world point.
    struct Case {
        int X, Y;
        TGPoint Expected;
    };
    // (106, 106) is 3 pixels off on both axes and still takes the node, so the limit is inclusive
    // and counted per axis. (100, 100) lies exactly on a grid point, yet the node wins. (107, 103)
    // and (103, 99) are 4 off on one axis and fall to the grid. (130, 170) is world (130, 430) and
    // rounds to the nearest grid point, (150, 450).
    const Case cases[] = {
        {103, 103, {103, 497}}, {106, 106, {103, 497}}, {100, 100, {103, 497}},
        {107, 103, {100, 500}}, {130, 170, {150, 450}}, {103, 99, {100, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        EXPECT_EQ(E().SnapPoint(c.X, c.Y), c.Expected);
    }
    // A branch clicked near the node ends exactly on it.
    Tool(stBranchLine);
    // The second click is world (105, 499), 2 units from the node on each axis, so the end takes
    // the node's exact position.
    Run({mv(200, 300), cl(200, 300), mv(105, 101), cl(105, 101)});
    const TGBranch* b = Doc().BranchAt(Doc().Selected);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->SecondPoint, (TGPoint{103, 497}));
    // The branch joins the existing node 1 instead of getting a new node at the same place.
    EXPECT_EQ(b->EndNode, 1);
}

TEST_F(SchemeEditorTest, ShiftLocksTheLineToAnAxis) {
    Tool(stLine);
    // The click itself comes without Shift, so the line must end at the point locked by the last
    // move. The move is 100 across and 30 down; the longer side decides, giving a horizontal line.
    Run({cl(100, 100), mv(200, 130, true), cl(200, 130)});
    ASSERT_EQ(CountOf(idLine), 1);
    const TGCustomFigure* l = Doc().GetFigure(0);
    EXPECT_EQ(l->FirstPoint.Y, l->SecondPoint.Y) << "horizontal";
    Tool(stLine);
    // Here the move is 20 across and 200 down, so the lock goes to the vertical axis.
    Run({cl(100, 100), mv(120, 300, true), cl(120, 300)});
    ASSERT_EQ(CountOf(idLine), 2);
    const TGCustomFigure* v = Doc().GetFigure(1);
    EXPECT_EQ(v->FirstPoint.X, v->SecondPoint.X) << "vertical";
}

// ---- polylines and polygons --------------------------------------------------------

TEST_F(SchemeEditorTest, PolylineAndPolygonStopAtTenPoints) {
    // One row per tool: the figure type it must create and the message shown when the limit is
    // reached.
    struct Case {
        int Tool;
        int32_t TypeId;
        QString Message;
    };
    const Case cases[] = {
        {stBranchPolyline, idBranchPolyline,
         QStringLiteral("Превышено максимальное число ветвей полилинии")},
        {stPolygon, idPolygon, QStringLiteral("Превышено максимальное число ветвей полигона")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tool);
        Doc().ClearList();
        Doc().Nodes.Clear();
        messages.clear();
        Tool(c.Tool);
        // Ten points from (50, 100) to (590, 140), 60 pixels apart in a zigzag, so none lies
        // within snapping distance of another.
        for (int i = 0; i < 10; ++i)
            MoveClick(50 + 60 * i, 100 + (i % 2) * 40);
        EXPECT_TRUE(messages.isEmpty());
        // The eleventh click is refused with one message, and the figure keeps its ten points.
        MoveClick(700, 500);
        EXPECT_EQ(messages, QStringList{c.Message});
        ASSERT_EQ(CountOf(c.TypeId), 1);
        const TGCustomFigure* f = Doc().GetFigure(0);
        // The two types count differently. The polygon's VertexCount() covers all its points,
        // while the polyline's VertexCount leaves out FirstPoint and SecondPoint, so 2 is added.
        const int points = c.TypeId == idPolygon
                               ? static_cast<const TGPolygon*>(f)->VertexCount()
                               : static_cast<const TGBranchPolyline*>(f)->VertexCount + 2;
        EXPECT_EQ(points, 10);
        EXPECT_TRUE(E().RubberActive) << "pending until a right click";
        // The right click only ends the drawing; the figure already exists by then.
        Run({rc(700, 500)});
        EXPECT_EQ(E().ToolMode, stSelect);
        EXPECT_FALSE(E().RubberActive);
    }
}

TEST_F(SchemeEditorTest, RightClickKeepsFourPointsAndReturnsToSelect) {
    Tool(stBranchPolyline);
    for (int i = 0; i < 4; ++i)
        MoveClick(100 + 100 * i, 100 + 50 * (i % 2));
    // The mouse has moved on to (600, 300) when the right button is pressed; that position must
    // not become a fifth point.
    Run({mv(600, 300), rc(600, 300)});
    ASSERT_EQ(CountOf(idBranchPolyline), 1);
    const auto* p = static_cast<const TGBranchPolyline*>(Doc().GetFigure(0));
    EXPECT_EQ(p->VertexCount + 2, 4);
    // The last left click was at screen (400, 150), so the polyline ends at world (400, 450).
    EXPECT_EQ(p->SecondPoint, (TGPoint{400, 450}));
    EXPECT_EQ(E().ToolMode, stSelect);
    // The editor must also report the change through the ToolModeSet hook, not just switch its own
    // field.
    EXPECT_EQ(toolsSet.last(), stSelect);
    EXPECT_EQ(E().Band.Kind, TRubberBand::None);
}

// ---- lines, ellipses, arcs, texts, signs --------------------------------------------

TEST_F(SchemeEditorTest, LinesAndEllipsesTakeTwoClicksAndTheThirdStartsTheNext) {
    // The first pair sets the element type for the whole list, and the cast makes the tool an int
    // there.
    for (auto [tool, typeId] : {std::pair{int(stLine), idLine}, {int(stEllipse), idElipse}}) {
        SCOPED_TRACE(tool);
        Doc().ClearList();
        Tool(tool);
        MoveClick(100, 100);
        EXPECT_EQ(CountOf(typeId), 0);
        MoveClick(200, 150);
        EXPECT_EQ(CountOf(typeId), 1);
        EXPECT_FALSE(E().RubberActive);
        // A finished line does not pass its end on as the next start: this click only sets a new
        // first point, so the count stays at 1.
        MoveClick(300, 300);
        EXPECT_EQ(CountOf(typeId), 1);
        EXPECT_TRUE(E().RubberActive);
        MoveClick(350, 320);
        EXPECT_EQ(CountOf(typeId), 2);
        const TGCustomFigure* f = Doc().GetFigure(1);
        // The clicks (300, 300) and (350, 320) are world (300, 300) and (350, 280). Normalizing
        // makes the comparison independent of which corner the figure stores first.
        EXPECT_EQ(NormalRect(f->FirstPoint, f->SecondPoint), (TGRect{300, 300, 350, 280}));
    }
}

// ArcStep counts the clicks taken so far: 1 and 2 for the two ends, then back to 0 once the third
// click has made the arc.
TEST_F(SchemeEditorTest, ArcTakesThreeClicks) {
    Tool(stArc);
    MoveClick(100, 100);
    EXPECT_EQ(E().ArcStep, 1);
    MoveClick(200, 100);
    EXPECT_EQ(E().ArcStep, 2);
    EXPECT_EQ(E().Band.Kind, TRubberBand::Chord);
    // The radius of the band equals the distance between the two clicked ends, 200 - 100 = 100.
    EXPECT_EQ(E().Band.Radius, 100);
    // The first move after the second click turns the chord into an arc band that passes on the
    // mouse position as Mid, again in screen pixels. No figure exists yet.
    Run({mv(150, 60)});
    EXPECT_EQ(E().Band.Kind, TRubberBand::ArcBand);
    EXPECT_EQ(E().Band.Mid, (TGPoint{150, 60}));
    EXPECT_EQ(CountOf(idArc), 0);
    Run({cl(150, 60)});
    ASSERT_EQ(CountOf(idArc), 1);
    const auto* a = static_cast<const TGArc*>(Doc().GetFigure(0));
    EXPECT_EQ(a->FirstPoint, (TGPoint{100, 500}));
    EXPECT_EQ(a->SecondPoint, (TGPoint{200, 500}));
    // Center takes the third clicked point as it is: screen (150, 60) is world (150, 540).
    EXPECT_EQ(a->Center, (TGPoint{150, 540}));
    EXPECT_EQ(E().ArcStep, 0);
    EXPECT_EQ(E().Band.Kind, TRubberBand::None);
}

TEST_F(SchemeEditorTest, TextAndSignArePlacedAtEveryClick) {
    Tool(stText);
    textAnswer = QStringLiteral("Штрек 1");
    // One click is enough for a text: it is placed at world (120, 400), with no second point to
    // wait for.
    Run({cl(120, 200)});
    textAnswer.clear(); // Cancel
    // The empty answer makes AskText return false, so this click must add nothing and the count
    // stays at 1.
    Run({cl(130, 210)});
    ASSERT_EQ(CountOf(idText), 1);
    const auto* t = static_cast<const TGText*>(Doc().GetFigure(0));
    EXPECT_EQ(t->Text, QStringLiteral("Штрек 1"));
    EXPECT_EQ(t->FirstPoint, (TGPoint{120, 400}));

    Doc().Signs.LoadFromText(QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText));
    // Checked with ASSERT because the first sign is read by index just below.
    ASSERT_GT(Doc().Signs.Count(), 0);
    Doc().SignSize = 20;
    Tool(stPicture);
    E().ChosenPicture = TChosenPicture{false, Doc().Signs.Items[0].Name, 0};
    // Each click places a sign of its own and the tool stays active, so two clicks give two
    // figures.
    Run({cl(300, 300), cl(400, 300)});
    EXPECT_EQ(CountOf(idSign), 2);
    EXPECT_EQ(E().ToolMode, stPicture);
}

// ---- rectangle tools -----------------------------------------------------------------

TEST_F(SchemeEditorTest, RectangleToolsActOnTheDraggedRectangle) {
    Tool(stZoomRect);
    Run({cl(100, 100), mv(300, 200), cl(300, 200)});
    ASSERT_EQ(zoomed.size(), 1u);
    // Top is larger than bottom because world y points up: screen y 100 and 200 give 500 and 400.
    EXPECT_EQ(zoomed[0], (TGRect{100, 500, 300, 400}));
    EXPECT_EQ(E().ToolMode, stZoomRect) << "the tool stays";

    Tool(stRectangle);
    // Stopped between the clicks to see the band, which is in screen pixels, before the second
    // click removes it.
    Run({cl(100, 100), mv(150, 130)});
    EXPECT_EQ(E().Band.Kind, TRubberBand::Rect);
    EXPECT_EQ(E().Band.B, (TGPoint{150, 130}));
    Run({mv(200, 150), cl(200, 150)});
    ASSERT_EQ(CountOf(idRectangle), 1);
    EXPECT_EQ(Doc().GetFigure(0)->Bounds, (TGRect{100, 500, 200, 450}));
    EXPECT_EQ(E().Band.Kind, TRubberBand::None);

    Tool(stPrintRect);
    Run({cl(10, 10), mv(90, 60), cl(90, 60)});
    ASSERT_EQ(printed.size(), 1u);
    // Screen y 10 and 60 give the world top 590 and bottom 540.
    EXPECT_EQ(printed[0], (TGRect{10, 590, 90, 540}));

    Tool(stGoafRect);
    Run({cl(10, 10), mv(90, 60), cl(90, 60)});
    ASSERT_EQ(goaf.size(), 1u);
    EXPECT_EQ(goaf[0], (TGRect{10, 590, 90, 540}));

    // A right click ends a rectangle tool.
    Tool(stZoomRect);
    Run({cl(100, 100), mv(300, 200), rc(300, 200)});
    EXPECT_EQ(E().ToolMode, stSelect);
    EXPECT_FALSE(E().RectActive);
    // Still the single entry from the start of the test: the right click drops the rectangle
    // without zooming.
    EXPECT_EQ(zoomed.size(), 1u);
}

TEST_F(SchemeEditorTest, GroupIsChosenThenMoved) {
    SchemeFixtureBuilder fx(Doc());
    fx.AddBranch(1, {100, 500}, {200, 500}, 1, 2);
    fx.AddBranch(2, {200, 500}, {200, 400}, 2, 3);
    fx.AddBranch(3, {600, 100}, {700, 100}, 4, 5);
    // The fixture adds branches straight to the document, so the use counts of the nodes and the
    // visible list are brought up to date by hand.
    Doc().RecountNodeUse();
    Doc().UpdateVisibleList(true, 0);
    Tool(stGroupChoose);
    // The rectangle covers world x 50 to 250 and y 350 to 550. That holds nodes 1, 2 and 3 and
    // leaves out branch 3 with nodes 4 and 5. The second click also switches the tool to moving.
    Run({cl(50, 50), mv(250, 250), cl(250, 250)});
    EXPECT_EQ(E().ToolMode, stGroupMove);
    EXPECT_FALSE(Doc().Group.isEmpty());
    // Drag the group by (+50, -20) screen pixels.
    TShiftState left;
    // The button stays down from the press to the release, which Run cannot express.
    left.Left = true;
    E().MouseDown(TSchemeButton::Left, left, 150, 150);
    QString p0, p2;
    E().MouseMove(left, 200, 170, p0, p2);
    E().MouseUp();
    // The mouse goes 50 right and 20 down on the screen, which is +50 and -20 in the world: node 1
    // goes from (100, 500) to (150, 480), and node 3 from (200, 400) to (250, 380).
    EXPECT_EQ(Doc().Nodes.GetNodePosition(1), (TGPoint{150, 480}));
    EXPECT_EQ(Doc().Nodes.GetNodePosition(3), (TGPoint{250, 380}));
    EXPECT_EQ(Doc().Nodes.GetNodePosition(4), (TGPoint{600, 100})) << "outside stays";
}

TEST_F(SchemeEditorTest, GroupPropertiesSelectTheLastFigureOrNothing) {
    SchemeFixtureBuilder fx(Doc());
    fx.AddBranch(1, {100, 500}, {200, 500}, 1, 2);
    fx.AddBranch(2, {200, 500}, {200, 400}, 2, 3);
    Doc().RecountNodeUse();
    int chosen = 0;
    E().Hooks.GroupPropertiesChosen = [&] { ++chosen; };
    Tool(stGroupProps);
    Run({cl(50, 50), mv(250, 250), cl(250, 250)});
    // Both branches lie in the rectangle; the one with the higher index, 1, ends up selected, and
    // the hook is called once for the whole group.
    EXPECT_EQ(Doc().Selected, 1);
    EXPECT_EQ(chosen, 1);
    // An empty rectangle chooses no figure at all.
    Doc().Select(0);
    // This is world x 500 to 550, y 50 to 100, where nothing is drawn. Figure 0 was selected just
    // before, so -1 shows that the old selection was really cleared.
    Run({cl(500, 500), mv(550, 550), cl(550, 550)});
    EXPECT_EQ(Doc().Selected, -1);
}

// ---- grips, pan, reorder -------------------------------------------------------------

TEST_F(SchemeEditorTest, NodeDragFollowsTheMouseAndRightClickReturnsIt) {
    SchemeFixtureBuilder(Doc()).AddBranch(1, {100, 500}, {300, 500}, 1, 2);
    Doc().RecountNodeUse();
    Doc().UpdateVisibleList(true, 0);
    TShiftState left;
    left.Left = true;
    E().MouseDown(TSchemeButton::Left, left, 300, 100); // node 2
    // EditCode is set while a node or grip is held and returns to 0 when the button is released.
    EXPECT_EQ(E().EditCode, 2);
    QString p0, p2;
    // The press alone does not change the tool; this checks that after the first move with the
    // node held the editor is in stShaper.
    E().MouseMove(left, 320, 140, p0, p2);
    EXPECT_EQ(E().ToolMode, stShaper);
    EXPECT_EQ(Doc().Nodes.GetNodePosition(2), (TGPoint{320, 460}));
    // The end of the branch has to follow its node, or the drawing and the node list would
    // disagree.
    EXPECT_EQ(Doc().BranchAt(0)->SecondPoint, (TGPoint{320, 460}));
    TShiftState both = left;
    // The right button is pressed while the left is still down, which cancels the drag: the node
    // goes back to (300, 500), and the tool returns to select even before the release.
    both.Right = true;
    E().MouseDown(TSchemeButton::Right, both, 320, 140);
    EXPECT_EQ(Doc().Nodes.GetNodePosition(2), (TGPoint{300, 500}));
    EXPECT_EQ(E().ToolMode, stSelect);
    E().MouseUp();
    EXPECT_EQ(E().EditCode, 0);

    // A drag released normally keeps the new place and ends in select.
    E().MouseDown(TSchemeButton::Left, left, 300, 100);
    // Starts again from (300, 500), which also shows that the cancelled drag left nothing behind.
    E().MouseMove(left, 310, 100, p0, p2);
    E().MouseUp();
    EXPECT_EQ(Doc().Nodes.GetNodePosition(2), (TGPoint{310, 500}));
    EXPECT_EQ(E().ToolMode, stSelect);
}

TEST_F(SchemeEditorTest, MiddlePanReturnsToSelectWhilePanToolStays) {
    QString p0, p2;
    TShiftState middle;
    middle.Middle = true;
    // No tool was chosen: the middle button itself starts the temporary pan from select mode, and
    // its release ends it.
    E().MouseDown(TSchemeButton::Middle, middle, 400, 300);
    EXPECT_EQ(E().ToolMode, stPanMiddle);
    E().MouseMove(middle, 450, 320, p0, p2);
    // During a pan the second panel text is this fixed word instead of distances.
    EXPECT_EQ(p2, QStringLiteral("MovePaint"));
    // The grabbed world point (400, 300) is under the mouse.
    EXPECT_EQ(Doc().ScreenToWorld(450, 320), (TGPoint{400, 300}));
    E().MouseUp();
    EXPECT_EQ(E().ToolMode, stSelect);

    Tool(stPan);
    TShiftState left;
    left.Left = true;
    E().MouseDown(TSchemeButton::Left, left, 100, 100);
    // The middle pan has already shifted the view, so 600 - y no longer holds; the grabbed point
    // is read from the current view instead.
    const TGPoint grabbed = Doc().ScreenToWorld(100, 100);
    E().MouseMove(left, 60, 80, p0, p2);
    EXPECT_EQ(Doc().ScreenToWorld(60, 80), grabbed);
    E().MouseUp();
    // Panning with the chosen tool keeps that tool after the release, unlike the middle button.
    EXPECT_EQ(E().ToolMode, stPan);
}

TEST_F(SchemeEditorTest, AnotherToolDropsThePendingPoints) {
    Tool(stLine);
    MoveClick(100, 100);
    ASSERT_TRUE(E().RubberActive);
    // Changing the tool must drop the waiting start of the line. Otherwise the next click would
    // join it into a branch from (100, 100) to (300, 300).
    Tool(stBranchLine);
    EXPECT_FALSE(E().RubberActive);
    MoveClick(300, 300);
    EXPECT_EQ(Doc().Count(), 0) << "the line's start makes no branch";
    EXPECT_TRUE(E().RubberActive);
    Tool(stZoomRect);
    // A rectangle is left half drawn, with its band on the screen, before the tool changes to
    // another rectangle tool.
    Run({cl(10, 10), mv(50, 50)});
    Tool(stRectangle);
    EXPECT_FALSE(E().RectActive);
    EXPECT_EQ(E().Band.Kind, TRubberBand::None);
}

TEST_F(SchemeEditorTest, EscClearsEverything) {
    SchemeFixtureBuilder(Doc()).AddBranch(1, {100, 500}, {300, 500}, 1, 2);
    Doc().Select(0);
    Doc().AddSelectedBranchToGroup();
    Tool(stArc);
    // Leaves an arc with one end set, so that selection, group, pending point and band all have
    // something to clear.
    MoveClick(10, 10);
    E().ClearSelection();
    EXPECT_EQ(Doc().Selected, -1);
    EXPECT_TRUE(Doc().Group.isEmpty());
    EXPECT_FALSE(E().RubberActive);
    EXPECT_EQ(E().ArcStep, 0);
    EXPECT_EQ(E().Band.Kind, TRubberBand::None);
}

// ---- rows of the tables ---------------------------------------------------------------

TEST_F(SchemeEditorTest, ExcludingAndIncludingKeepsTheSameRow) {
    TGBranch* b = SchemeFixtureBuilder(Doc()).AddBranch(12, {0, 0}, {100, 0}, 3, 4);
    PutRow(2, 7, 1, 2);
    PutRow(3, 12, 3, 4);
    Doc().Select(1 - 1);
    // Each change of the network the run reads is a change of the data, by
    // whichever command it comes; a command that changes nothing marks
    // nothing.
    auto changesData = [](const std::function<void()>& command) {
        SchemeModified = false;
        const uint64_t generation = DataGeneration;
        command();
        return SchemeModified && DataGeneration != generation;
    };
    EXPECT_TRUE(changesData([b] { SetBranchInCalculation(*b, false); }));
    // Taking a branch out of the calculation only negates its number, 12 to -12, so its row can be
    // found again by the absolute value.
    EXPECT_EQ(b->Number, -12);
    const TAStringGrid& g = NetworkTables().TablData;
    EXPECT_EQ(g.Cells(dcNumber, 3), QStringLiteral("-12"));
    // Two header rows and two data rows: the row was rewritten in place and none was appended.
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_TRUE(changesData([b] { SetBranchInCalculation(*b, true); }));
    EXPECT_EQ(b->Number, 12);
    EXPECT_EQ(g.Cells(dcNumber, 3), QStringLiteral("12"));
    EXPECT_EQ(g.Cells(dcNumber, 2), QStringLiteral("7"));
    EXPECT_EQ(g.RowCount(), 4);
    // The branch is already in the calculation, so the call changes nothing and must leave both
    // signs untouched.
    EXPECT_FALSE(changesData([b] { SetBranchInCalculation(*b, true); }));
}

TEST_F(SchemeEditorTest, NewBranchBetweenTemporaryNodesGetsPositiveNodesAndRows) {
    std::vector<std::tuple<int, int, QString>> cells;
    // Records each cell the editor writes to the data grid, as column, row and text.
    E().Hooks.SetDataGridCell = [&](int c, int r, const QString& t) { cells.emplace_back(c, r, t); };
    PutRow(2, 1, 1, 2);
    SchemeFixtureBuilder(Doc()).AddBranch(1, {0, 0}, {100, 0}, 1, 2);
    Doc().RecountNodeUse();
    Tool(stBranchLine);
    Run({mv(400, 100), cl(400, 100), mv(500, 100), cl(500, 100)});
    TGBranch* b = Doc().BranchAt(Doc().Selected);
    ASSERT_NE(b, nullptr);
    ASSERT_LT(b->Number, 0);
    ASSERT_LT(b->StartNode, 0);
    ASSERT_LT(b->EndNode, 0);
    // Nodes drawn by hand carry negative temporary numbers; including the branch keeps their
    // absolute values. They are saved here because the call below changes the fields.
    const int32_t start = -b->StartNode, end = -b->EndNode;
    SetBranchInCalculation(*b, true);
    EXPECT_GT(b->Number, 0);
    EXPECT_EQ(b->StartNode, start);
    EXPECT_EQ(b->EndNode, end);
    const TNetworkTables& t = NetworkTables();
    // The number is chosen by the editor, so the row is looked up by it instead of being assumed.
    const int row = RowOf(t.TablData, dcNumber, QString::number(b->Number));
    ASSERT_GE(row, 0);
    EXPECT_EQ(t.TablData.Cells(dcStartNode, row), QString::number(start));
    EXPECT_EQ(t.TablData.Cells(dcEndNode, row), QString::number(end));
    // Both nodes also need a row in the node table, not just the branch in its own.
    EXPECT_GE(RowOf(t.TablDavl, ncNumber, QString::number(start)), 0);
    EXPECT_GE(RowOf(t.TablDavl, ncNumber, QString::number(end)), 0);
    // Exactly two cells of column 1 are written, the start node in row 1 and the end node in row
    // 2.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0], std::make_tuple(1, 1, QString::number(start)));
    EXPECT_EQ(cells[1], std::make_tuple(1, 2, QString::number(end)));
    EXPECT_GT(dataChanged, 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SchemeEditorTest, WriteBranchRowTakesTheRowOfTheNumberOrAFreeOne) {
    TGBranch* b = SchemeFixtureBuilder(Doc()).AddBranch(5, {0, 0}, {100, 0}, 8, 9, "Уклон");
    TAStringGrid& g = NetworkTables().TablData;
    struct Case {
        const char* Name;
        // Here 0 stands for a row whose number cell is empty.
        std::vector<int32_t> Rows; // column 0 of the data rows
        int Expected;
    };
    // Data rows begin at grid row 2, so {3, 5, 7} has branch 5 in row 3, and -5 is matched by its
    // absolute value. In the last case row 4 is empty, yet the branch goes to a new row 5: an
    // empty row is taken here only if it is the first or second data row.
    const std::vector<Case> cases = {
        {"own row", {3, 5, 7}, 3},        {"negated row", {3, -5}, 3},
        {"first empty", {0}, 2},          {"second empty", {4, 0}, 3},
        {"appended", {4, 6, 0}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearGrid(g);
        for (size_t i = 0; i < c.Rows.size(); ++i) {
            PutRow(int(kHeaderRows + i), c.Rows[i], 1, 2);
            // A marker in a column WriteBranchRow has no value for, used below to see whether the
            // old contents were kept or wiped.
            g.SetCells(5, int(kHeaderRows + i), QStringLiteral("120"));
            // PutRow has written the text "0", which is not an empty cell, so it is blanked here.
            if (c.Rows[i] == 0)
                g.SetCells(dcNumber, int(kHeaderRows + i), QString());
        }
        WriteBranchRow(*b, g);
        // Stops the case before cells of a row that was not appended are read.
        ASSERT_LT(c.Expected, g.RowCount());
        EXPECT_EQ(g.Cells(dcNumber, c.Expected), QStringLiteral("5"));
        EXPECT_EQ(g.Cells(dcStartNode, c.Expected), QStringLiteral("8"));
        EXPECT_EQ(g.Cells(dcName, c.Expected), QStringLiteral("Уклон"));
        // True only if the expected row held 5 or -5 before the call. The size check comes first
        // because the appended row has no entry in Rows: there 5 - 2 = 3 is past the last index.
        const bool own = c.Rows.size() > size_t(c.Expected - kHeaderRows) &&
                         std::abs(c.Rows[size_t(c.Expected - kHeaderRows)]) == 5;
        // The branch's own row keeps the marker 120; a row taken over must not carry data from its
        // former use.
        EXPECT_EQ(g.Cells(5, c.Expected).isEmpty(), !own) << "a newly taken row is emptied";
    }
}

TEST_F(SchemeEditorTest, DeletingAFanBranchRemovesItsFanRow) {
    SchemeFixtureBuilder fx(Doc());
    fx.AddBranch(3, {0, 0}, {100, 0}, 1, 2);
    fx.AddBranch(4, {100, 0}, {200, 0}, 2, 3);
    Doc().RecountNodeUse();
    PutRow(2, 3, 1, 2);
    // The type marks branch 4 as a fan, and the fan table names it by number in column 0.
    PutRow(3, 4, 2, 3, QStringLiteral("В"));
    TAStringGrid& fans = NetworkTables().TablVen;
    fans.SetRowCount(kHeaderRows + 2);
    fans.SetCells(0, kHeaderRows, QStringLiteral("9"));
    fans.SetCells(0, kHeaderRows + 1, QStringLiteral("4"));
    int afterwards = 0;
    E().Hooks.BranchTablesChanged = [&] { ++afterwards; };
    Doc().Select(1);
    E().DeleteSelectedFigure();
    EXPECT_EQ(Doc().Count(), 1);
    EXPECT_EQ(Doc().BranchAt(0)->Number, 3);
    EXPECT_EQ(RowOf(NetworkTables().TablData, dcNumber, QStringLiteral("4")), -1);
    EXPECT_EQ(RowOf(fans, 0, QStringLiteral("4")), -1);
    // The row of the other fan keeps its place, so only the matching row was removed.
    EXPECT_EQ(RowOf(fans, 0, QStringLiteral("9")), kHeaderRows);
    // The hook is called once for the whole deletion, not once per table.
    EXPECT_EQ(afterwards, 1);
    EXPECT_TRUE(SchemeModified);
}

TEST_F(SchemeEditorTest, RouteToolHandsOverEveryClickedBranchAndStays) {
    // Screen (x, y) is world (x, 600 - y): branch 3 lies along y = 500,
    // branch 4 along y = 400.
    SchemeFixtureBuilder fx(Doc());
    fx.AddBranch(3, {0, 100}, {200, 100}, 1, 2);
    fx.AddBranch(4, {0, 200}, {200, 200}, 3, 4);
    Doc().RecountNodeUse();
    Doc().UpdateVisibleList(true, 0);
    QList<int32_t> clicked;
    E().Hooks.RouteBranchClicked = [&](int32_t n) { clicked << n; };
    Tool(stRoutePick);
    // In world terms the clicks are (100, 100) on branch 3, (100, 200) on branch 4, (100, 300) on
    // empty ground, (0, 100) on node 1, and branch 3 again.
    Run({cl(100, 500), cl(100, 400), cl(100, 300), cl(0, 500), cl(100, 500)});
    // Empty ground and a node hand over nothing; the same branch twice is
    // two clicks.
    EXPECT_EQ(clicked, QList<int32_t>({3, 4, 3}));
    EXPECT_EQ(E().ToolMode, stRoutePick);
}

TEST_F(SchemeEditorTest, GroupDeleteRemovesExactlyTheChosenBranchesOnce) {
    SchemeFixtureBuilder fx(Doc());
    for (int i = 0; i < 6; ++i)
        fx.AddBranch(i + 1, {100 * i, 0}, {100 * i + 100, 0}, i + 1, i + 2);
    Doc().RecountNodeUse();
    for (int i = 0; i < 6; ++i)
        PutRow(kHeaderRows + i, i + 1, i + 1, i + 2);
    // Branches 2, 4 and 5; branch 4 named twice, a node in between.
    Doc().Group = {{3, idBranchLine}, {1, idBranchLine}, {0, idNodes}, {3, idBranchLine},
                   {4, idBranchLine}};
    // Entries hold an index and a type, and removing a figure shifts the indexes after it. If the
    // repeated entry 3 were applied twice, the second time would hit branch 5, which has moved
    // into place 3. The node entry with index 0 must not remove branch 1 either.
    E().DeleteGroupFigures();
    QList<int32_t> left;
    for (int i = 0; i < Doc().Count(); ++i)
        left << Doc().BranchAt(i)->Number;
    EXPECT_EQ(left, (QList<int32_t>{1, 3, 6}));
    const TAStringGrid& g = NetworkTables().TablData;
    for (int n : {2, 4, 5})
        EXPECT_EQ(RowOf(g, dcNumber, QString::number(n)), -1) << n;
    for (int n : {1, 3, 6})
        EXPECT_GE(RowOf(g, dcNumber, QString::number(n)), 0) << n;
    EXPECT_EQ(E().ToolMode, stSelect);
}

TEST_F(SchemeEditorTest, NodeLeavingTheDrawingLosesItsNodeRow) {
    SchemeFixtureBuilder fx(Doc());
    fx.AddBranch(1, {0, 0}, {100, 0}, 1, 2);
    fx.AddBranch(2, {100, 0}, {200, 0}, 2, 3);
    Doc().RecountNodeUse();
    for (int n : {1, 2, 3})
        EnsureNodeRow(n);
    Doc().Select(1);
    E().DeleteSelectedFigure();
    const TAStringGrid& nodes = NetworkTables().TablDavl;
    // Node 3 was used by branch 2 alone, so its row goes with the branch.
    EXPECT_EQ(RowOf(nodes, ncNumber, QStringLiteral("3")), -1);
    EXPECT_GE(RowOf(nodes, ncNumber, QStringLiteral("2")), 0) << "still used by branch 1";
    EXPECT_GE(RowOf(nodes, ncNumber, QStringLiteral("1")), 0);
}

// A node renumbered takes its record along; the nodes of a branch drawn
// afterwards take the free numbers and start without a record, whatever
// rows those numbers had; deleting that branch leaves every other node's
// record where it is.
TEST_F(SchemeEditorTest, NewNodesStartWithoutARecordAndTheirDeletionKeepsOthers) {
    SchemeFixtureBuilder fx(Doc());
    fx.AddBranch(1, {0, 0}, {100, 0}, 1, 2);
    fx.AddBranch(2, {100, 0}, {0, 100}, 2, 1);
    Doc().RecountNodeUse();
    PutRow(2, 1, 1, 2);
    PutRow(3, 2, 2, 1);
    TAStringGrid& nodes = NetworkTables().TablDavl;
    // Returns the four marks of a node. A missing row gives its own text, so it is not confused
    // with a row whose cells are all empty.
    auto marks = [&](int32_t number) {
        const int row = RowOf(nodes, ncNumber, QString::number(number));
        if (row < 0)
            return QStringList{QStringLiteral("(no row)")};
        QStringList m;
        for (int c = ncX; c <= ncZ0; ++c)
            m << nodes.Cells(c, row);
        return m;
    };
    // Makes sure the node has a row, then writes the four marks into consecutive columns starting
    // at ncX.
    auto put = [&](int32_t number, const QStringList& m) {
        EnsureNodeRow(number);
        const int row = RowOf(nodes, ncNumber, QString::number(number));
        for (int k = 0; k < 4; ++k)
            nodes.SetCells(ncX + k, row, m[k]);
    };
    const QStringList first = {"1000", "100", "-210", "160"};
    const QStringList second = {"1100", "110", "-211", "161"};
    const QStringList leftBehind = {"1400", "140", "-214", "164"};
    put(1, first);
    put(2, second);
    put(3, leftBehind); // a record of no node, as an older file may hold
    QString message;
    // Frees number 1 in the drawing; the record with the marks must move to 20 and leave no row
    // under the old number.
    ASSERT_TRUE(Doc().RenumberNodeEverywhere(1, 20, message)) << message.toStdString();
    EXPECT_EQ(marks(20), first);
    EXPECT_EQ(marks(1), QStringList{QStringLiteral("(no row)")});

    // The record of no node that gives way is named with its marks.
    QStringList logged;
    // Messages are caught in a local list. The former callback is kept because this one refers to
    // that local and must not outlive the test.
    const TLogMessageProc kept = std::exchange(
        LogMessageCallback, [&](const QString& text, int, int) { logged << text; });
    Tool(stBranchLine);
    Run({mv(400, 100), cl(400, 100), mv(500, 100), cl(500, 100)});
    TGBranch* b = Doc().BranchAt(Doc().Selected);
    ASSERT_NE(b, nullptr);
    SetBranchInCalculation(*b, true);
    LogMessageCallback = kept;
    // Number 1 was freed by the renumbering, 2 is in use, and 3 belongs to no drawn node although
    // it has a row.
    ASSERT_EQ(QList<int32_t>({b->StartNode, b->EndNode}), QList<int32_t>({1, 3}))
        << "the new nodes take the free numbers";
    // One message only, for node 3: number 1 had no row left, so nothing was thrown away there.
    EXPECT_EQ(logged, QStringList{QStringLiteral(
                          "Узел 3: строка таблицы узлов с этим номером не была записью ни одного "
                          "узла схемы; ее отметки (X 1400, Y 140, Z -214, Z0 164) узлу не "
                          "переданы и удалены")});
    const QStringList empty = {"", "", "", ""};
    EXPECT_EQ(marks(1), empty);
    EXPECT_EQ(marks(3), empty);
    // The old height must not reach the drawn nodes either, not just the table.
    for (int32_t n : {1, 3})
        EXPECT_EQ(Doc().Nodes.Items[Doc().Nodes.IndexOf(n)].RealZ, 0.0) << n;

    // The new branch is still selected. Its nodes 1 and 3 go with their rows, while 20 and 2 keep
    // their marks.
    E().DeleteSelectedFigure();
    EXPECT_EQ(marks(20), first);
    EXPECT_EQ(marks(2), second);
    EXPECT_EQ(marks(1), QStringList{QStringLiteral("(no row)")});
    EXPECT_EQ(marks(3), QStringList{QStringLiteral("(no row)")});
}

// A branch whose end nodes carry the numbers of nodes drawn elsewhere (two
// shaft mouths used by one branch each) goes with its own nodes: the mine's
// nodes and their records stay, deleted one by one or as negative branches.
TEST_F(SchemeEditorTest, DeletingABranchKeepsTheNodesOfItsNumbersDrawnElsewhere) {
    for (bool negatives : {false, true}) {
        SCOPED_TRACE(negatives ? "negative branches deleted" : "the branch deleted");
        // The second pass needs an untouched scene and tables, so the fixture is taken down and
        // built again within the test.
        TearDown();
        SetUp();
        SchemeFixtureBuilder fx(Doc());
        fx.AddBranch(1, {0, 0}, {100, 0}, 1, 2);
        // Its ends repeat the numbers 1 and 2 at other places, so looking nodes up by number alone
        // would find those of branch 1.
        fx.AddBranch(-500, {300, 300}, {400, 300}, 1, 2);
        Doc().RecountNodeUse();
        PutRow(2, 1, 1, 2);
        TAStringGrid& nodes = NetworkTables().TablDavl;
        for (int32_t n : {1, 2}) {
            EnsureNodeRow(n);
            // Marks -201 and -202, different for each node, so a record lost or swapped would be
            // noticed below.
            nodes.SetCells(ncZ, RowOf(nodes, ncNumber, QString::number(n)),
                           QString::number(-200 - n));
        }
        if (negatives) {
            // The return value is the number of branches deleted; only the one numbered -500 is
            // negative.
            ASSERT_EQ(DeleteNegativeBranches(Doc(), NetworkTables()), 1);
        } else {
            Doc().Select(1);
            E().DeleteSelectedFigure();
        }
        ASSERT_EQ(Doc().Count(), 1);
        QList<TGPoint> left;
        // The nodes are compared by position, since both pairs carry the same numbers.
        for (const TGCustomNode& n : Doc().Nodes.Items)
            left << TGPoint{n.X, n.Y};
        EXPECT_EQ(left, (QList<TGPoint>{{0, 0}, {100, 0}})) << "the mine's nodes stay";
        for (int32_t n : {1, 2}) {
            const int row = RowOf(nodes, ncNumber, QString::number(n));
            ASSERT_GE(row, 0) << n;
            EXPECT_EQ(nodes.Cells(ncZ, row), QString::number(-200 - n));
        }
    }
}

TEST_F(SchemeEditorTest, RenameNodeInBranchTableTouchesOnlyNodeColumns) {
    PutRow(2, 5, 5, 6);
    PutRow(3, 6, 7, 5);
    // Replaces the 7 with a padded 5: the comparison has to trim the cell, and the new text is
    // written without the spaces.
    NetworkTables().TablData.SetCells(dcStartNode, 3, QStringLiteral(" 5 "));
    RenameNodeInBranchTable(QStringLiteral("5"), QStringLiteral("9"));
    const TAStringGrid& g = NetworkTables().TablData;
    // The branch number is also 5 but is not a node, so it must stay.
    EXPECT_EQ(g.Cells(dcNumber, 2), QStringLiteral("5"));
    EXPECT_EQ(g.Cells(dcStartNode, 2), QStringLiteral("9"));
    EXPECT_EQ(g.Cells(dcStartNode, 3), QStringLiteral("9"));
    EXPECT_EQ(g.Cells(dcEndNode, 3), QStringLiteral("9"));
}

// The outcode is a sum of bits: 8 for x below 10, 4 for x above 30, 2 for y below 20, 1 for y
// above 40. A point on an edge gets 0.
TEST(PointOutcode, EdgesCountAsInside) {
    const TGRect r{10, 20, 30, 40};
    EXPECT_EQ(PointOutcode(10, 20, r), 0);
    EXPECT_EQ(PointOutcode(30, 40, r), 0);
    EXPECT_EQ(PointOutcode(9, 30, r), 8);
    EXPECT_EQ(PointOutcode(31, 30, r), 4);
    EXPECT_EQ(PointOutcode(20, 19, r), 2);
    EXPECT_EQ(PointOutcode(20, 41, r), 1);
    // Left of the rectangle and above y 40 at once: 8 + 1 = 9.
    EXPECT_EQ(PointOutcode(5, 50, r), 9);
}

} // namespace
