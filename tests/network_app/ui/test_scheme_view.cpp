// Zoom and scroll arithmetic, the spatial view there and back, and the data
// window joined to the scheme window.

#include "AFormGeometryWidget.h"
#include "SchemeWindowFixture.h"

#include "ASettings.h"
#include "CadLog.h"
#include "CadView.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GSchemeFile.h"
#include "GSign.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "fData.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace {

// Positions copied by value, so a plan taken before a change of view can be compared with the
// document after it. Entry i of Figures and of Vertices belongs to figure i of the document, and
// Nodes follows the order of the node list.
struct TPlan {
    // Both points as X, Y, then the bounds as left, top, right, bottom. Some tests below compare
    // indexes 0 to 3 alone, so the points must stay in front.
    std::vector<std::array<int32_t, 8>> Figures;
    std::vector<QVector<TGPoint>> Vertices;
    std::vector<std::pair<int32_t, int32_t>> Nodes;
};

TPlan planOf(const TGCollFigure& d) {
    TPlan p;
    for (const auto& f : d.Figures) {
        p.Figures.push_back({f->FirstPoint.X, f->FirstPoint.Y, f->SecondPoint.X, f->SecondPoint.Y,
                             f->Bounds.Left, f->Bounds.Top, f->Bounds.Right, f->Bounds.Bottom});
        const auto* poly = dynamic_cast<const TGBranchPolyline*>(f.get());
        // A figure that is no polyline gets an empty list instead of none. That keeps Vertices as
        // long as Figures, and expectSamePlan walks both with one index.
        p.Vertices.push_back(poly ? poly->Vertices : QVector<TGPoint>{});
    }
    for (const TGCustomNode& n : d.Nodes.Items)
        p.Nodes.emplace_back(n.X, n.Y);
    return p;
}

void expectSamePlan(const TPlan& a, const TPlan& b) {
    // A fatal assertion leaves only this helper, not the test that called it. It is needed here
    // because the loop would otherwise read past the end of a shorter list.
    ASSERT_EQ(a.Figures.size(), b.Figures.size());
    for (size_t i = 0; i < a.Figures.size(); ++i) {
        EXPECT_EQ(a.Figures[i], b.Figures[i]) << "figure " << i;
        EXPECT_EQ(a.Vertices[i], b.Vertices[i]) << "figure " << i;
    }
    EXPECT_EQ(a.Nodes, b.Nodes);
}

// Every node gets real coordinates from its plan position and a depth.
void giveNodesCoordinates(TGCollFigure& d) {
    for (int i = 0; i < d.Nodes.Count(); ++i) {
        TGCustomNode& n = d.Nodes.Items[i];
        // The added 1 gives a node at plan point 0, 0 the coordinates 1, 1. A node whose RealX and
        // RealY are both zero counts as having no coordinates, and the spatial view is then
        // refused.
        n.RealX = n.X + 1;
        n.RealY = n.Y + 1;
        // Depths repeat every seven nodes: node 0 lies at 0, node 1 at -10, node 6 at -60, node 7
        // at 0 again. Neighbours in the list thus differ in depth, and turning the view has
        // something to show.
        n.RealZ = -10.0 * (i % 7);
    }
}

} // namespace

// A line step is 20 divided by the scale and a page step 150 divided by it, so the picture moves
// by the same amount at each zoom: 20 / 0.5 = 40, 150 / 3 = 50. A scale that is zero, negative or
// not a number gives step 0 instead of a division.
TEST(SchemeViewArithmetic, ScrollStepsFollowTheScale) {
    struct Case {
        double scale;
        bool page;
        int step;
    } cases[] = {{1.0, false, 20}, {1.0, true, 150}, {0.5, false, 40},
                 {0.5, true, 300}, {4.0, false, 5},  {3.0, true, 50},
                 {0.0, false, 0},  {-2.0, true, 0},  {std::nan(""), false, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ScrollStepForScale(c.scale, c.page), c.step) << c.scale << " " << c.page;
}

// The result is the smaller of picture width / extent width and picture height / extent height,
// times 0.95. In the first case the ratios are 10 and 5, and 5 * 0.95 = 4.75. A side of zero
// length drops out of the choice, and 0.0 as the result means that no fit exists.
TEST(SchemeViewArithmetic, FitScaleTakesTheSmallerRatioWithAMargin) {
    struct Case {
        double pw, ph, ew, eh, scale;
    } cases[] = {
        {1000, 500, 100, 100, 4.75}, // height decides
        {1000, 500, 1000, 10, 0.95}, // width decides
        {1000, 500, 200, 0, 4.75},   // one horizontal line: the width alone
        {1000, 500, 0, -50, 9.5},    // one vertical line, sides taken absolute
        {1000, 500, 0, 0, 0.0},      // a point does not fit
        {0, 500, 100, 100, 0.0},     // no picture
        {1000, -5, 100, 100, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FitScaleFor(c.pw, c.ph, c.ew, c.eh), c.scale)
            << c.pw << "x" << c.ph << " " << c.ew << "x" << c.eh;
}

// The tolerance is 3 divided by the scale, but not less than 3: scale 0.1 gives 30, while scale 10
// would give 0.3 and is raised to 3. Scales of zero and below also fall back to 3.
TEST(SchemeViewArithmetic, GripToleranceIsAtLeastThree) {
    const std::pair<double, int> cases[] = {{1.0, 3},  {0.5, 6}, {0.1, 30},
                                            {10.0, 3}, {0.0, 3}, {-1.0, 3}};
    for (const auto& [scale, tol] : cases)
        EXPECT_EQ(GripToleranceForScale(scale), tol) << scale;
}

// Each test starts with the example mine open and fitted into a window of known size, with the
// question on leaving the spatial view switched off. Tests that want the question set Scheme3D to
// 1 themselves.
class SchemeViewTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty document.
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        // The size comes before the fit, because the fit scale is worked out from the size of the
        // picture.
        DrawWin->resize(1000, 700);
        ZoomToFit();
        CalcSettings.Scheme3D = 0;
    }
    void TearDown() override {
        // Reset here as well as in SetUp, so that a test that set it to 1 does not leave the
        // question switched on for tests of other fixtures.
        CalcSettings.Scheme3D = 0;
        SchemeWindowTest::TearDown();
    }
};

TEST_F(SchemeViewTest, ScaleOfZeroOrBelowIsRefused) {
    const double scale = Doc().Scale;
    const TGRect view = Doc().ViewRect;
    // NaN needs its own case: each ordered comparison with it is false, so a test for "zero or
    // below" alone would let it through.
    for (double bad : {0.0, -1.0, std::nan("")}) {
        EXPECT_FALSE(SetSchemeScale(bad));
        EXPECT_EQ(Doc().Scale, scale);
    }
    // A view that somehow has no scale neither scrolls nor fits.
    Doc().Scale = 0;
    EXPECT_FALSE(ScrollSchemeView(1, false));
    // Without a scale the argument decides: false refuses the fit and leaves the scale at 0, true
    // fits anyway and so gives the document a usable scale again.
    EXPECT_FALSE(ZoomSchemeToFit(false));
    EXPECT_EQ(Doc().ViewRect.Left, view.Left);
    EXPECT_TRUE(ZoomSchemeToFit(true));
    EXPECT_GT(Doc().Scale, 0);
}

TEST_F(SchemeViewTest, FitShowsTheWholeExtentCentred) {
    TGRect r;
    GetSchemeExtent(r);
    ASSERT_TRUE(ZoomSchemeToFit(true));
    const TGRect v = Doc().ViewRect;
    EXPECT_LE(v.Left, r.Left);
    EXPECT_GE(v.Right, r.Right);
    // Y grows upwards in the scheme, so Top is the larger number and the two vertical comparisons
    // run opposite to the horizontal ones.
    EXPECT_GE(v.Top, r.Top);
    EXPECT_LE(v.Bottom, r.Bottom);
    // The centres may differ by 2 units, which leaves room for rounding.
    EXPECT_NEAR((v.Left + v.Right) / 2.0, (r.Left + r.Right) / 2.0, 2);
    EXPECT_NEAR((v.Top + v.Bottom) / 2.0, (r.Top + r.Bottom) / 2.0, 2);
    // The tolerance depends on the scale, so a zoom has to renew it; otherwise figures would be
    // gripped with the reach of the former zoom.
    EXPECT_EQ(Doc().GripTolerance, GripToleranceForScale(Doc().Scale));
}

TEST_F(SchemeViewTest, ScrollBarsAndKeysMoveTheViewByTheirSteps) {
    // At scale 0.5 a line step is 20 / 0.5 = 40 and a page step 150 / 0.5 = 300, the numbers in
    // the table. Codes 0 and 1 are a line back and forth, 2 and 3 a page. Vertically, back means a
    // larger Top, as Y grows upwards. Other codes move nothing.
    ASSERT_TRUE(SetSchemeScale(0.5));
    struct Case {
        int code;
        bool horizontal;
        int dx, dy;
    } cases[] = {{0, true, -40, 0}, {1, true, 40, 0},   {2, true, -300, 0}, {3, true, 300, 0},
                 {0, false, 0, 40}, {1, false, 0, -40}, {2, false, 0, 300}, {3, false, 0, -300},
                 {4, true, 0, 0},   {-1, false, 0, 0}};
    for (const Case& c : cases) {
        const TGRect before = Doc().ViewRect;
        // The returned position is 50 for each code here, including the two that do not move the
        // view.
        EXPECT_EQ(ScrollSchemeByBar(c.code, c.horizontal), 50);
        EXPECT_EQ(Doc().ViewRect.Left - before.Left, c.dx) << c.code << " " << c.horizontal;
        // Right is checked along with Left, so a change of the view's width would not pass as a
        // scroll.
        EXPECT_EQ(Doc().ViewRect.Right - before.Right, c.dx) << c.code << " " << c.horizontal;
        EXPECT_EQ(Doc().ViewRect.Top - before.Top, c.dy) << c.code << " " << c.horizontal;
    }
    // The bar's thumb then stands where the view now is.
    const TGRect before = Doc().ViewRect;
    // triggerAction runs the same slider action as a click beside the thumb, so this goes through
    // the bar's own signals and not straight into the scroll function.
    DrawWin->ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(DrawWin->ScrollBar1->value(), SchemeBarState(true).Value);
    EXPECT_EQ(Doc().ViewRect.Left - before.Left, 300);
}

TEST_F(SchemeViewTest, SpatialViewThereAndBackLeavesEveryFigureWhereItWas) {
    giveNodesCoordinates(Doc());
    const TPlan plan = planOf(Doc());
    const double scale = Doc().Scale;
    ASSERT_TRUE(DrawWin->ShowSpatial());
    EXPECT_TRUE(Doc().SpatialViewActive);
    // isVisibleTo asks whether the bar would show if the window were shown, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(DrawWin->ScrollBar3dX->isVisibleTo(DrawWin));
    EXPECT_FALSE(DrawWin->Item(QStringLiteral("btnSx3D"))->isEnabled());
    // Something moved, and the figures that are not drawn stand at the origin.
    int moved = 0, atOrigin = 0, others = 0;
    for (size_t i = 0; i < Doc().Figures.size(); ++i) {
        const TGCustomFigure& f = *Doc().Figures[i];
        // The comparison yields a bool that adds 0 or 1. One changed coordinate of the first point
        // is enough to count the figure as moved.
        moved += f.FirstPoint.X != plan.Figures[i][0] || f.FirstPoint.Y != plan.Figures[i][1];
        if (!f.IsBranch() && !dynamic_cast<const TGUO*>(&f)) {
            ++others;
            atOrigin += f.FirstPoint.X == 0 && f.FirstPoint.Y == 0;
        }
    }
    EXPECT_GT(moved, 10);
    EXPECT_EQ(atOrigin, others);

    // Setting the value from code sends the same signal as dragging the bar, and both the angle
    // and the status text have to follow it.
    DrawWin->ScrollBar3dZ->setValue(120);
    EXPECT_EQ(AngleZ, 120);
    EXPECT_TRUE(
        DrawWin->StatusPanels[3]->text().startsWith(QStringLiteral("Угол вокруг оси Z= 120")));

    ASSERT_TRUE(DrawWin->ShowPlan());
    EXPECT_FALSE(Doc().SpatialViewActive);
    EXPECT_FALSE(DrawWin->ScrollBar3dX->isVisibleTo(DrawWin));
    // The view was turned once more after it was entered, and still the positions must match
    // exactly. They are whole numbers; only the scale below, a floating-point value, gets a
    // relative tolerance.
    expectSamePlan(planOf(Doc()), plan);
    EXPECT_DOUBLE_EQ(Doc().LabelScale, 1.0);
    EXPECT_NEAR(Doc().Scale, scale, scale * 1e-9);
    // With Scheme3D at 0 the way back puts no question and simply restores the plan.
    EXPECT_TRUE(BoxCalls().empty());
}

TEST_F(SchemeViewTest, KeepingTheTurnedBranchesStillGivesTheOtherFiguresTheirPlace) {
    giveNodesCoordinates(Doc());
    // With this setting at 1, LeaveSpatialView asks whether to keep the turned scheme. Box answers
    // are queued before the call that shows the box.
    CalcSettings.Scheme3D = 1;
    const TPlan plan = planOf(Doc());
    ASSERT_TRUE(EnterSpatialView(90, 180));
    // Taken while the spatial view is still active, since these are the positions the branches
    // must keep after the answer No.
    TPlan turned = planOf(Doc());
    BoxAnswers().push_back(ID::NO);
    ASSERT_TRUE(LeaveSpatialView());
    // The question says what each answer keeps and what it loses.
    ASSERT_EQ(BoxTexts(),
              QStringList{QStringLiteral(
                  "Сохранить ориентацию схемы?\n"
                  "Да — ветви и узлы вернутся на план, как они нарисованы.\n"
                  "Нет — повернутая схема станет планом: ветви и узлы останутся, как они "
                  "повернуты сейчас, а их расположение на плане будет потеряно.")});
    const TPlan after = planOf(Doc());
    for (size_t i = 0; i < Doc().Figures.size(); ++i) {
        const TGCustomFigure& f = *Doc().Figures[i];
        // After No only the branches keep their turned points. The rest, including those that
        // stood at the origin in the spatial view, must be back at their place on the plan.
        const auto& want = f.IsBranch() ? turned.Figures[i] : plan.Figures[i];
        EXPECT_EQ(after.Figures[i][0], want[0]) << i;
        EXPECT_EQ(after.Figures[i][1], want[1]) << i;
        EXPECT_EQ(after.Figures[i][2], want[2]) << i;
        EXPECT_EQ(after.Figures[i][3], want[3]) << i;
    }
    // Yes gives everything back.
    ASSERT_TRUE(EnterSpatialView(90, 180));
    BoxAnswers().push_back(ID::YES);
    ASSERT_TRUE(LeaveSpatialView());
    // Compared with the plan after the first round, not the one from the start: the answer No made
    // the turned scheme the plan, and Yes now returns to that one.
    expectSamePlan(planOf(Doc()), after);
}

// Node coordinates beyond what a scheme file holds (a data file's import
// takes them, naming them) turn into a spatial view beyond it too: kept as
// the plan, they would make a scheme no save writes, so the plan comes back
// with a word, and the scheme still saves.
TEST_F(SchemeViewTest, TurnedNodesBeyondTheFileBoundsDoNotBecomeThePlan) {
    giveNodesCoordinates(Doc());
    // Set after giveNodesCoordinates, which would overwrite it. One node this far out is enough to
    // carry the turned scheme beyond the bounds.
    Doc().Nodes.Items[0].RealX = 3e8;
    CalcSettings.Scheme3D = 1;
    const TPlan plan = planOf(Doc());
    ASSERT_TRUE(EnterSpatialView(90, 0));
    BoxAnswers().push_back(ID::NO);
    ASSERT_TRUE(LeaveSpatialView());
    // The first text is the question, the second the refusal. The plan returns although the answer
    // was No.
    ASSERT_EQ(BoxTexts().size(), 2);
    EXPECT_TRUE(BoxTexts()[1].startsWith(
        QStringLiteral("Повернутая схема выходит за допустимые пределы координат")))
        << BoxTexts()[1].toStdString();
    expectSamePlan(planOf(Doc()), plan);
    QString error;
    EXPECT_TRUE(SaveSchemeFile(TempPath(QStringLiteral("Схема.grh")), Doc(), {}, {}, &error))
        << error.toStdString();
}

// The turned branches kept as the plan take what the user placed beside
// them on the old plan: every label, data box and mark stands at its branch
// again; the plan given back keeps every place.
TEST_F(SchemeViewTest, TurnedBranchesKeptAsThePlanTakeTheirLabelsAlong) {
    struct Case {
        int answer;
        bool placesKept;
    } cases[] = {{ID::NO, false}, {ID::YES, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Opened anew for each answer, because the case before has replaced the plan and dropped
        // the placements. The pointer to the branch is fetched again for the same reason: it
        // belongs to the document just opened.
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        ZoomToFit();
        giveNodesCoordinates(Doc());
        CalcSettings.Scheme3D = 1;
        TGBranch* b = Doc().BranchAt(Doc().IndexOfBranchNumber(13));
        ASSERT_NE(b, nullptr);
        // One branch gets six placements by hand: name label, number label, two marks, the arrow
        // and the label angle. The counter below therefore has more to find than data boxes.
        b->OwnNameLabel = b->OwnNumberLabel = 1;
        b->NameLabelOffset = b->NumberLabelOffset = {b->FirstPoint.X + 500, b->FirstPoint.Y};
        b->FlowMark.OwnPosition = b->PlaMark.OwnPosition = 1;
        b->ArrowFollowsBranch = 0;
        b->LabelAngle = 0.5;
        auto placedByHand = [&] {
            int placed = 0;
            for (int i = 0; i < Doc().Count(); ++i)
                if (const TGBranch* f = Doc().BranchAt(i)) {
                    // Each flag adds 0 or 1. For the angle, -1.0 is the value that counts as not
                    // set by the user, so the 0.5 given above adds one.
                    placed += f->DataBox.Placed + f->OwnNameLabel + f->OwnNumberLabel +
                              !f->ArrowFollowsBranch + (f->LabelAngle != -1.0);
                    for (int m = 0; m < 8; ++m)
                        placed += f->MarkInFileOrder(m).OwnPosition;
                }
            return placed;
        };
        const int before = placedByHand();
        ASSERT_GE(before, 55 + 6); // every data box and what branch 13 was given
        ASSERT_TRUE(EnterSpatialView(90, 180));
        BoxAnswers().push_back(c.answer);
        ASSERT_TRUE(LeaveSpatialView());
        // After No, not a single hand placement may be left, since each was made for the old plan.
        // After Yes the count must be what it was.
        EXPECT_EQ(placedByHand(), c.placesKept ? before : 0);
    }
}

TEST_F(SchemeViewTest, NodeWithoutCoordinatesKeepsThePlan) {
    giveNodesCoordinates(Doc());
    ASSERT_GT(Doc().Nodes.Count(), 3);
    TGCustomNode& n = Doc().Nodes.Items[2];
    // Both coordinates at zero stand for "not given", and one such node is enough to refuse the
    // spatial view.
    n.RealX = n.RealY = 0;
    const TPlan plan = planOf(Doc());
    EXPECT_FALSE(DrawWin->ShowSpatial());
    EXPECT_FALSE(Doc().SpatialViewActive);
    EXPECT_TRUE(DrawWin->Item(QStringLiteral("btnSx3D"))->isEnabled());
    ASSERT_EQ(BoxCalls().size(), 1u);
    // The message names the node by its number, which the user sees in the table, and not by its
    // index 2 in the list.
    EXPECT_EQ(BoxCalls()[0].Text, QStringLiteral("В таблице узлов не заданы координаты узла ") +
                                      QString::number(n.Number));
    const TPlan after = planOf(Doc());
    EXPECT_EQ(after.Figures, plan.Figures);
}

TEST_F(SchemeViewTest, SaveAsInTheSpatialViewWritesThePlan) {
    giveNodesCoordinates(Doc());
    const TPlan plan = planOf(Doc());
    ASSERT_TRUE(EnterSpatialView(90, 180));
    saveAnswer = TempPath(QStringLiteral("plan.grh"));
    ASSERT_TRUE(SaveSchemeAsCommand());
    // The command leaves the spatial view before it writes, so the open document and the file both
    // hold the plan.
    EXPECT_FALSE(Doc().SpatialViewActive);
    expectSamePlan(planOf(Doc()), plan);
    ASSERT_TRUE(OpenDocumentByName(saveAnswer));
    const TPlan read = planOf(Doc());
    ASSERT_EQ(read.Figures.size(), plan.Figures.size());
    for (size_t i = 0; i < plan.Figures.size(); ++i) {
        // The file is held to the two points of each figure; bounds and vertices are not compared
        // after reading.
        EXPECT_EQ(read.Figures[i][0], plan.Figures[i][0]) << i;
        EXPECT_EQ(read.Figures[i][1], plan.Figures[i][1]) << i;
        EXPECT_EQ(read.Figures[i][2], plan.Figures[i][2]) << i;
        EXPECT_EQ(read.Figures[i][3], plan.Figures[i][3]) << i;
    }
}

TEST_F(SchemeViewTest, NewSchemeAndOpeningLeaveTheSpatialView) {
    giveNodesCoordinates(Doc());
    ASSERT_TRUE(EnterSpatialView(90, 180));
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    EXPECT_FALSE(Doc().SpatialViewActive);
    EXPECT_DOUBLE_EQ(Doc().LabelScale, 1.0);
    // Opening replaced the document and with it the coordinates given above, so the new nodes need
    // theirs before the view can be entered again.
    giveNodesCoordinates(Doc());
    ASSERT_TRUE(EnterSpatialView(90, 180));
    NewScheme();
    EXPECT_FALSE(Doc().SpatialViewActive);
}

// ---- the data window beside the scheme window

TEST_F(SchemeViewTest, DataWindowIsJoinedToTheSchemeWindow) {
    ASSERT_NE(RVForm, nullptr);
    // The data window has the scheme window as its parent yet is a window of its own. Qt then
    // keeps it above the parent and destroys it with the parent.
    EXPECT_EQ(RVForm->parentWidget(), DrawWin);
    EXPECT_TRUE(RVForm->isWindow());
    EXPECT_TRUE(RVForm->windowTitle().endsWith(QStringLiteral(".Расчетные данные - ") +
                                               CurrentDocumentFile));
    // Log lines reach both lists.
    const int before = RVForm->lbLogger->count();
    AddLogLine(QStringLiteral("строка"));
    EXPECT_EQ(RVForm->lbLogger->count(), before + 1);
    EXPECT_EQ(RVForm->lbLogger->item(before)->text(), QStringLiteral("строка"));
    // The header reaches the page "Общие"; the surface nodes of a scheme file
    // are not typed.
    EXPECT_EQ(RVForm->NameSh->text(), SchemeName);
    EXPECT_TRUE(RVForm->edtUzPov->isReadOnly());
    // "Окно расчетных данных" shows it.
    RVForm->hide();
    DrawWin->Item(QStringLiteral("btnData"))->trigger();
    EXPECT_TRUE(RVForm->isVisible());
}

TEST_F(SchemeViewTest, EditInTheDataWindowReachesTheSchemeThroughTheRun) {
    ASSERT_NE(RVForm, nullptr);
    RVForm->btnCalc->click();
    EXPECT_FALSE(RVForm->MemoDavl->toPlainText().isEmpty());
    // A branch with flow; its resistance is raised a hundredfold.
    const TGBranch* b = nullptr;
    for (int i = 0; i < Doc().Count() && !b; ++i)
        if (const TGBranch* c = Doc().BranchAt(i);
            c && c->Number > 0 && std::abs(c->ActualFlow) > 1)
            b = c;
    ASSERT_NE(b, nullptr);
    // Copied now, because b points at the figure itself and the second run overwrites its flow.
    const double flow = b->ActualFlow;
    const int row = FindBranchRow(b->Number);
    ASSERT_GE(row, 0);
    TAStringGrid& data = NetworkTables().TablData;
    const double r = CellFloat(data, dcResistance, row);
    ASSERT_GT(r, 0);
    data.SetCells(dcResistance, row, QString::number(r * 100));
    RVForm->btnCalc->click();
    // Absolute values, as a flow can be negative. With a hundred times the resistance the flow has
    // to fall by more than a tenth, which proves that the run read the edited cell.
    EXPECT_LT(std::abs(b->ActualFlow), std::abs(flow) * 0.9);
    EXPECT_EQ(b->DataBox.Texts[0], data.Cells(dcFlowNormal, row));
}

TEST_F(SchemeViewTest, WheelOverTheDataWindowMovesItsGridOneLine) {
    ASSERT_NE(RVForm, nullptr);
    RVForm->SetActivePage(rvpNetwork);
    QAbstractItemView* grid = reinterpret_cast<QAbstractItemView*>(RVForm->TablData);
    grid->setCurrentIndex(grid->model()->index(5, 1));
    const QPointF at(20, 20);
    // A delta of 120 is one notch of a usual wheel, and a negative one turns it towards the user:
    // one row down, from 5 to 6.
    QWheelEvent down(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // Sent to the viewport, because a Qt scroll area receives its wheel events there.
    QApplication::sendEvent(grid->viewport(), &down);
    EXPECT_EQ(grid->currentIndex().row(), 6);
    QWheelEvent up(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &up);
    EXPECT_EQ(grid->currentIndex().row(), 5);
}

TEST_F(SchemeViewTest, WindowGeometryAndFavouritesSurviveARestart) {
    // A screen the window fits on: on a smaller one its place is fitted in.
    SetScreenWorkAreaOverride(QRect(0, 0, 1920, 1050));
    // The destructor lifts the override even when a fatal assertion below ends the test early.
    struct TOverrideReset {
        ~TOverrideReset() { SetScreenWorkAreaOverride(QRect()); }
    } reset;
    DrawWin->showNormal();
    DrawWin->setGeometry(40, 60, 900, 640);
    DrawWin->AddFavourite(ExampleMine());
    const QRect geometry = DrawWin->geometry();
    SaveSchemeWindowSettings(SchemeRegistry);
    // Destroying and creating the window stands for the restart, so the size and the favourites
    // can only come back from the saved settings.
    FreeMainWindow();
    ASSERT_EQ(CreateMainWindow(), 0);
    ReadSchemeWindowSettings(SchemeRegistry);
    EXPECT_EQ(DrawWin->geometry().size(), geometry.size());
    EXPECT_EQ(DrawWin->Favourites, QStringList{ExampleMine()});
    // Three fixed entries come first in the menu, so the first favourite is at index 3.
    // QList::value gives a null pointer when there is no such entry, and the assertion catches
    // that.
    QAction* item =
        DrawWin->findChild<QMenu*>(QStringLiteral("miBookmarksMenu"))->actions().value(3);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), ExampleMine());
    DrawWin->RemoveFavourite(ExampleMine());
    EXPECT_TRUE(DrawWin->Favourites.isEmpty());
    EXPECT_EQ(DrawWin->findChild<QMenu*>(QStringLiteral("miBookmarksMenu"))->actions().size(), 3);
}

TEST_F(SchemeViewTest, ArrowKeysScrollTheSchemeButNotTheGrids) {
    ASSERT_TRUE(SetSchemeScale(1.0));
    struct Case {
        Qt::Key key;
        int dx, dy;
    } cases[] = {{Qt::Key_Left, -20, 0},
                 {Qt::Key_Right, 20, 0},
                 {Qt::Key_Up, 0, 20},
                 {Qt::Key_Down, 0, -20}};
    for (const Case& c : cases) {
        const TGRect before = Doc().ViewRect;
        QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
        // sendEvent returns after the event has been handled, so the view can be read at once.
        QApplication::sendEvent(DrawWin, &key);
        EXPECT_EQ(Doc().ViewRect.Left - before.Left, c.dx) << c.key;
        EXPECT_EQ(Doc().ViewRect.Top - before.Top, c.dy) << c.key;
    }
    // With the data grid focused the arrows are the grid's.
    DrawWin->show();
    DrawWin->activateWindow();
    DrawWin->PageBook->setCurrentIndex(1);
    DrawWin->DataGrid->setFocus();
    QApplication::processEvents();
    // A platform may not hand the focus to the grid; this part is then skipped instead of failing.
    if (QApplication::focusWidget() == DrawWin->DataGrid) {
        const TGRect before = Doc().ViewRect;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(DrawWin, &key);
        EXPECT_EQ(Doc().ViewRect.Left, before.Left);
    }
    // Esc drops the selection.
    Doc().Selected = 0;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(DrawWin, &esc);
    EXPECT_EQ(Doc().Selected, -1);
}

TEST_F(SchemeViewTest, SchemeKindItemsActLikeRadioItemsWithShowAllApart) {
    static const char* const kKinds[5] = {"MsxRasch", "MsxVent", "MsxPLA", "MsxPPog", "MsxN4"};
    for (int k = 0; k < 5; ++k) {
        DrawWin->Item(QString::fromLatin1(kKinds[k]))->trigger();
        // The place of the item in kKinds is also its scheme type. The inner loop checks that
        // exactly one of the five items is marked.
        EXPECT_EQ(Scene->SchemeType, k);
        EXPECT_FALSE(ShowAllFigures);
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(DrawWin->Checked(QString::fromLatin1(kKinds[j])), j == k) << k << " " << j;
        EXPECT_FALSE(DrawWin->Checked(QStringLiteral("MsxAll")));
        EXPECT_EQ(DrawWin->PanelSost->text(), SchemeKindName(k));
    }
    EXPECT_TRUE(Doc().ShowPlaPositions || Scene->SchemeType != 2);
    // "Показать все объекты" stays checked when clicked again and keeps the kind.
    for (int i = 0; i < 2; ++i) {
        // Triggering a checkable action flips its mark, so the second click would clear it unless
        // the handler set it again.
        DrawWin->Item(QStringLiteral("MsxAll"))->trigger();
        EXPECT_TRUE(DrawWin->Checked(QStringLiteral("MsxAll")));
    }
    EXPECT_TRUE(ShowAllFigures);
    // Still 4, the kind chosen last in the loop above: showing all objects does not change the
    // kind.
    EXPECT_EQ(Scene->SchemeType, 4);
    EXPECT_EQ(DrawWin->PanelSost->text(), QStringLiteral("Все объекты"));
}
