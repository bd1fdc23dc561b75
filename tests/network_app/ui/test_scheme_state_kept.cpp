// What the scheme window shows and which tool it holds after a user's step
// on the example mine: a route window closed gives back the view it found, a
// goaf drawn leaves the selection tool and its methane in the status line, a
// refused analysis names the run whose flows stand, a click shows the row of
// the figure it selected; and every tool of the tool bar and the Задачи menu
// used once, then a plain click on a branch.

#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AGridUtils.h"
#include "AUtils.h"
#include "CadEdit.h"
#include "CadLog.h"
#include "CadProps.h"
#include "CadRoutes.h"
#include "CadView.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GNodes.h"
#include "NetworkArrays.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "SchemeEditor.h"
#include "VentFire.h"
#include "VentInput.h"
#include "VentResults.h"
#include "VentRun.h"
#include "VentSearchRoads.h"
#include "ZorvanApp.h"
#include "ZorvanGoaf.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fWayPeople.h"
#include "fWaySaver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

#include <cstdio>
#include <deque>
#include <functional>

namespace {

// "Лава 1-В", emergency-plan position 1.
constexpr int32_t kFace = 18;
const QString kFaceCell = QStringLiteral("18 Лава 1-В");

class SchemeStateTest : public ExampleOnScreenTest {
protected:
    void SetUp() override {
        ExampleOnScreenTest::SetUp();
        WayPeopleIniPath = TempPath(QStringLiteral("Vezodozadiz.ini"));
        // The example's stored routes are not wanted: the windows build anew.
        for (TAStringGrid* stored : {&NetworkTables().TempTableM, &NetworkTables().TempTableS}) {
            stored->SetRowCount(1);
            for (int c = 0; c < stored->ColCount(); ++c)
                stored->SetCells(c, 0, QString());
        }
        box = DrawWin->PaintBox1;
    }
    void TearDown() override {
        delete FormPeople.data();
        delete FormSaver.data();
        RouteMode = 0;
        WayPeopleIniPath.clear();
        ExampleOnScreenTest::TearDown();
    }
    QString Header() const { return DrawWin->PanelSost->text(); }
    QString Panel3() const { return DrawWin->StatusPanels[3]->text(); }
    QAction* Tool(const char* name) { return DrawWin->Item(QString::fromLatin1(name)); }
    // The middle of a branch's first stretch on the screen.
    QPoint Middle(int32_t number) {
        const TGCustomFigure* f = Doc().GetFigure(Doc().IndexOfBranchNumber(number));
        if (!f)
            return {};
        TGPoint a = f->FirstPoint, b = f->SecondPoint;
        if (f->TypeId == idBranchPolyline) {
            const auto* p = static_cast<const TGBranchPolyline*>(f);
            if (p->Vertices.size() >= 2)
                a = p->Vertices[0], b = p->Vertices[1];
        }
        const TGPoint s = Doc().WorldPointToScreen(
            {int32_t((int64_t(a.X) + b.X) / 2), int32_t((int64_t(a.Y) + b.Y) / 2)});
        return {s.X, s.Y};
    }
    QPoint NodeOnScreen(int32_t node) {
        const TGPoint p = Doc().WorldPointToScreen(Doc().Nodes.GetNodePosition(node));
        return {p.X, p.Y};
    }
    // A branch that a click on its middle picks, as the drawing lies now.
    int32_t PickableBranch(QPoint& at, int32_t avoid = 0) {
        TGCollFigure& d = Doc();
        for (int i : QVector<int>(d.VisibleList)) {
            const TGBranch* b = d.BranchAt(i);
            if (!b || b->Number <= 0 || b->Number == avoid)
                continue;
            const QPoint m = Middle(b->Number);
            if (!box->rect().adjusted(20, 20, -20, -20).contains(m))
                continue;
            int figure = -1, node = -1;
            if (d.FindAt({m.x(), m.y()}, figure, node) && figure == i && node < 0) {
                at = m;
                return b->Number;
            }
        }
        return 0;
    }
    QImage SchemePicture() {
        ProcessEvents();
        return box->grab().toImage();
    }

    void FireInTheFaceWithItsSpread() {
        Doc().Select(Doc().IndexOfBranchNumber(kFace));
        RunFireInBranch(kFace);
        ASSERT_EQ(AnalysisViewMode, 3);
        Trigger("miFireVetvi");
        ASSERT_TRUE(DrawWin->Checked(QStringLiteral("miFireVetvi")));
        BoxCalls().clear();
    }
    // Whether every branch carries the mark of the fire's spread, and only
    // those.
    bool MarksAreTheSpread() {
        const TGCollFigure& d = Doc();
        for (int i = 0; i < d.Count(); ++i) {
            const TGBranch* b = d.BranchAt(i);
            if (!b || b->Number <= 0)
                continue;
            const int p = BranchPositionOfNumber(b->Number);
            const bool spread = p > 0 && p < int(SpreadMarks.size()) && SpreadMarks[p] > 0;
            if (bool(b->NegativeFlowMark) != spread)
                return false;
        }
        return true;
    }
    void BuildMinersRoute() {
        Trigger("WayWorker");
        ASSERT_FALSE(FormPeople.isNull()) << BoxTexts().join('\n').toStdString();
        TAStringGrid& g = FormPeople->Grid();
        g.SetCells(0, 1, kFaceCell);
        g.SetCells(2, 1, TFormPeople::TargetKinds()[0]);
        g.SetCurrent(5, 1);
        ASSERT_TRUE(Tool("ToolCreate")->isEnabled());
        Tool("ToolCreate")->trigger();
        ASSERT_FALSE(g.Cells(6, 1).isEmpty());
    }
    void BuildRescuersRoute() {
        Trigger("WayVGSH");
        ASSERT_FALSE(FormSaver.isNull()) << BoxTexts().join('\n').toStdString();
        TAStringGrid& s = FormSaver->Grid();
        s.SetCells(0, 1, QStringLiteral("1"));
        s.SetCells(1, 1, QStringLiteral("1 Ствол главный"));
        s.SetCells(2, 1, kFaceCell);
        s.SetCurrent(5, 1);
        ASSERT_TRUE(Tool("ToolCreate")->isEnabled());
        Tool("ToolCreate")->trigger();
        ASSERT_FALSE(s.Cells(5, 1).isEmpty());
    }

    QWidget* box = nullptr;
};

// ---- the route windows give back the view they found --------------------

struct TRouteCloseCase {
    const char* Name;
    bool Rescuers;
    bool ByToolBar; // "Закрыть форму" of the route bar, else the window's close box
};
void PrintTo(const TRouteCloseCase& c, std::ostream* os) {
    *os << c.Name;
}

class RouteWindowClosed : public SchemeStateTest,
                          public ::testing::WithParamInterface<TRouteCloseCase> {};

TEST_P(RouteWindowClosed, GivesBackTheFiresSpreadAndThePlanViewItFound) {
    const TRouteCloseCase c = GetParam();
    FireInTheFaceWithItsSpread();
    ASSERT_TRUE(MarksAreTheSpread());
    const QString header = Header();
    const bool planChecked = DrawWin->Checked(QStringLiteral("MsxPLA"));
    const uint8_t planShown = Doc().ShowPlaPositions;
    const QImage before = SchemePicture();

    if (c.Rescuers)
        BuildRescuersRoute();
    else
        BuildMinersRoute();
    // The route is drawn over the spread while its window is open.
    EXPECT_FALSE(MarksAreTheSpread());
    BoxCalls().clear();
    BoxAnswers().push_back(ID::NO); // "Сохранить изменения в файл?"
    if (c.ByToolBar) {
        Tool("ToolWayClose")->trigger();
    } else if (c.Rescuers) {
        FormSaver->close();
    } else {
        FormPeople->close();
    }
    ProcessEvents();
    EXPECT_EQ(RouteMode, 0);
    EXPECT_EQ(BoxTexts().join('\n'), QStringLiteral("Сохранить изменения в файл?"));

    EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miFireVetvi")));
    EXPECT_TRUE(MarksAreTheSpread());
    EXPECT_EQ(Header(), header);
    EXPECT_EQ(DrawWin->Checked(QStringLiteral("MsxPLA")), planChecked);
    EXPECT_EQ(Doc().ShowPlaPositions, planShown);
    EXPECT_EQ(RouteShown, 0);
    // The picture is the one before the window: the spread in red, the
    // faces and headings drawn with their lines.
    const QImage after = SchemePicture();
    EXPECT_TRUE(after == before);
    if (!(after == before)) {
        vztest::SaveShot(QPixmap::fromImage(before),
                         QStringLiteral("route_closed_before_%1.png").arg(c.Name));
        vztest::SaveShot(QPixmap::fromImage(after),
                         QStringLiteral("route_closed_after_%1.png").arg(c.Name));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, RouteWindowClosed,
                         ::testing::Values(TRouteCloseCase{"MinersByToolBar", false, true},
                                           TRouteCloseCase{"MinersByCloseBox", false, false},
                                           TRouteCloseCase{"RescuersByToolBar", true, true},
                                           TRouteCloseCase{"RescuersByCloseBox", true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// "Построить маршрут" with the start chosen and the target not: the button
// acts and names what is missing.
TEST_F(SchemeStateTest, BuildingARouteWithoutItsTargetSaysWhatIsMissing) {
    FireInTheFaceWithItsSpread();
    Trigger("WayWorker");
    ASSERT_FALSE(FormPeople.isNull());
    TAStringGrid& g = FormPeople->Grid();
    g.SetCurrent(0, 1);
    Tool("ToolChoose")->trigger();
    ClickOnScheme(Middle(kFace));
    ProcessEvents();
    ASSERT_EQ(g.Cells(0, 1), kFaceCell);
    ASSERT_TRUE(Tool("ToolCreate")->isEnabled());
    BoxCalls().clear();
    Tool("ToolCreate")->trigger();
    EXPECT_EQ(BoxTexts().join('\n'),
              QStringLiteral("Маршрут не построен: не задано, куда выводить горнорабочих. "
                             "Щелкните ячейку \"Куда\" и выберите цель маршрута из списка."));
    EXPECT_TRUE(g.Cells(6, 1).isEmpty());

    BoxAnswers().push_back(ID::NO);
    Tool("ToolWayClose")->trigger();
    Trigger("WayVGSH");
    ASSERT_FALSE(FormSaver.isNull());
    TAStringGrid& s = FormSaver->Grid();
    s.SetCells(1, 1, QStringLiteral("1 Ствол главный"));
    s.SetCurrent(5, 1);
    ASSERT_TRUE(Tool("ToolCreate")->isEnabled());
    BoxCalls().clear();
    Tool("ToolCreate")->trigger();
    // The team's list, shown on the first cell, gave its first team.
    EXPECT_EQ(BoxTexts().join('\n').toStdString(),
              QStringLiteral("Маршрут не построен: не заполнена ячейка \"Куда\".").toStdString());
    s.SetCells(0, 1, QString());
    BoxCalls().clear();
    Tool("ToolCreate")->trigger();
    EXPECT_EQ(BoxTexts().join('\n').toStdString(),
              QStringLiteral("Маршрут не построен: не заполнены ячейки \"Отделение\", \"Куда\".")
                  .toStdString());
    EXPECT_TRUE(s.Cells(5, 1).isEmpty());
}

// ---- the goaf tool ends with its goaf ------------------------------------

TEST_F(SchemeStateTest, AGoafDrawnLeavesTheSelectionAndItsMethane) {
    TGCollFigure& d = Doc();
    const TGPoint a = d.Nodes.GetNodePosition(11), b = d.Nodes.GetNodePosition(12);
    ASSERT_TRUE(SetSchemeScale(0.1));
    const int32_t left = a.X - 3500, top = a.Y + 300;
    SetSchemeViewRect({left, top, left + 10 * d.ViewportWidth, top - 10 * d.ViewportHeight}, true);
    const QPoint faceTop((a.X - left) / 10, (top - a.Y) / 10);
    const QPoint farCorner((a.X - 3000 - left) / 10, (top - b.Y) / 10);

    BoxAnswers().push_back(ID::YES);
    Trigger("Zad_VP_Create");
    ASSERT_EQ(SchemeEditor().ToolMode, stGoafRect);
    BoxCalls().clear();
    const int figures = d.Count();
    ClickOnScheme(faceTop);
    ClickOnScheme(farCorner);
    ASSERT_GT(d.Count(), figures + 8) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(SchemeEditor().ToolMode, stSelect);
    EXPECT_TRUE(Tool("btnSelect")->isChecked());
    for (int32_t k = 110; k <= 117; ++k)
        NetworkTables().TablData.SetCells(dcResistance, FindBranchRow(k), "0.01625");
    Trigger("Zad_VP_Rrl");
    const QString methane = Panel3();
    ASSERT_TRUE(methane.startsWith(QStringLiteral("Выделение метана из ВП ")));
    ASSERT_NE(methane, GoafMethaneText(0)) << methane.toStdString();

    // Two plain clicks on branches select them; no second goaf is begun.
    const int drawn = d.Count();
    QPoint at;
    const int32_t first = PickableBranch(at);
    ASSERT_GT(first, 0);
    ClickOnScheme(at);
    EXPECT_EQ(d.Selected, d.IndexOfBranchNumber(first));
    QPoint other;
    const int32_t second = PickableBranch(other, first);
    ASSERT_GT(second, 0);
    ClickOnScheme(other);
    EXPECT_EQ(d.Selected, d.IndexOfBranchNumber(second));
    EXPECT_EQ(d.Count(), drawn);
    EXPECT_EQ(Panel3(), methane);
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();

    // A goaf refused (a rectangle too small) keeps the goaf's figure.
    BoxAnswers().push_back(ID::YES);
    Trigger("Zad_VP_Create");
    ClickOnScheme(at);
    ClickOnScheme(at + QPoint(1, 1));
    EXPECT_EQ(SchemeEditor().ToolMode, stSelect);
    EXPECT_EQ(d.Count(), drawn);
    EXPECT_EQ(Panel3(), methane);
}

// No document change leaves a tool armed for the next one.
TEST_F(SchemeStateTest, NoToolStaysArmedAcrossADocumentChange) {
    const struct {
        const char* What;
        std::function<void()> Arm;
        int Tool;
    } tools[] = {
        {"goaf",
         [this] {
             BoxAnswers().push_back(ID::YES);
             Trigger("Zad_VP_Create");
         },
         stGoafRect},
        {"rectangle", [this] { Trigger("btnRectangle"); }, stRectangle},
        {"branch line, one end placed",
         [this] {
             Trigger("btnBranchLine");
             ClickOnScheme({100, 100});
         },
         stBranchLine},
    };
    const struct {
        const char* What;
        std::function<void()> Change;
    } changes[] = {
        {"Файл → Новый", [this] { Trigger("New1"); }},
        {"Файл → Открыть", [] { ASSERT_TRUE(OpenDocumentByName(ExampleMine())); }},
    };
    for (const auto& change : changes)
        for (const auto& tool : tools) {
            SCOPED_TRACE(std::string(change.What) + ", " + tool.What);
            ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
            ZoomToFit();
            tool.Arm();
            ASSERT_EQ(SchemeEditor().ToolMode, tool.Tool);
            SchemeModified = false;
            BoxAnswers().push_back(ID::NO);
            change.Change();
            BoxAnswers().clear();
            EXPECT_EQ(SchemeEditor().ToolMode, stSelect);
            EXPECT_FALSE(SchemeEditor().RubberActive);
            EXPECT_FALSE(SchemeEditor().RectActive);
            EXPECT_TRUE(Tool("btnSelect")->isChecked());
        }
}

// ---- a refused analysis names the run whose flows stand -------------------

TEST_F(SchemeStateTest, ARefusedFireAfterTheIdealDistributionNamesTheRunDrawn) {
    Trigger("N37");
    const QString ideal = Header();
    ASSERT_FALSE(ideal.isEmpty());
    const int idealMode = GridsResultMode();
    // The incline's section emptied: its thermal depression cannot be found.
    const int32_t incline = 26;
    NetworkTables().TablData.SetCells(dcSection, FindBranchRow(incline), QString());
    Doc().Select(Doc().IndexOfBranchNumber(incline));
    RefreshPropertyGrid();
    BoxCalls().clear();
    Trigger("Zad_Pojar");
    const QString header = Header();
    ASSERT_TRUE(header.startsWith(kRunNotMadeText + QStringLiteral("пожар в ветви 26: ")))
        << header.toStdString();
    // The fire's own normal run replaced the ideal flows before it was
    // refused: the header names the run whose flows the scheme shows.
    ASSERT_NE(GridsResultMode(), idealMode);
    const QString drawn = ShownRunHeader();
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_NE(drawn, ideal);
    EXPECT_TRUE(header.contains(QStringLiteral(" (на схеме: ") + drawn + QLatin1Char(')')))
        << header.toStdString() << " / " << drawn.toStdString();
}

// ---- a click shows the row of the figure it selected -----------------------

TEST_F(SchemeStateTest, EachClickShowsTheRowOfTheFigureItSelected) {
    DrawWin->ShowDataWindow();
    ProcessEvents();
    TGCollFigure& d = Doc();
    const QPoint node = NodeOnScreen(11);
    int figure = -1, picked = -1;
    ASSERT_TRUE(d.FindAt({node.x(), node.y()}, figure, picked));
    ASSERT_EQ(picked, d.Nodes.IndexOf(11));
    QPoint branchAt = Middle(29);
    ASSERT_TRUE(d.FindAt({branchAt.x(), branchAt.y()}, figure, picked));
    ASSERT_EQ(figure, d.IndexOfBranchNumber(29));
    const TAStringGrid& data = NetworkTables().TablData;
    const TAStringGrid& nodes = NetworkTables().TablDavl;
    auto nodeRow = [&](int32_t n) { return FindGridRowByInt(nodes, 0, n); };

    const struct {
        const char* What;
        QPoint At;
        int Page;
        int32_t Number;
    } clicks[] = {
        {"node 11", node, rvpNodes, 11},
        {"branch 29 after node 11", branchAt, rvpNetwork, 29},
        {"node 11 after branch 29", node, rvpNodes, 11},
        {"branch 29 again", branchAt, rvpNetwork, 29},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.What);
        ClickOnScheme(c.At);
        ProcessEvents();
        EXPECT_EQ(RVForm->ActivePage(), c.Page);
        if (c.Page == rvpNetwork) {
            EXPECT_EQ(data.Row(), FindBranchRow(c.Number));
            EXPECT_EQ(CurrentPropertySheet().BranchNumber, c.Number);
        } else {
            EXPECT_EQ(nodes.Row(), nodeRow(c.Number));
            EXPECT_EQ(CurrentPropertySheet().NodeNumber, c.Number);
        }
    }
}

// ---- every tool once, then a plain click on a branch -----------------------

struct TToolUse {
    const char* Item;                // the tool's action
    std::function<void(QPoint)> Use; // used once, near a point
    int After;                       // the tool held afterwards
    bool ClickSelects;               // a plain click selects the branch
};

TEST_F(SchemeStateTest, EveryToolUsedOnceThenAPlainClick) {
    auto twoClicks = [](QPoint p) {
        ClickOnScheme(p + QPoint(-30, -30));
        ClickOnScheme(p + QPoint(-60, -50));
    };
    auto oneClick = [](QPoint p) { ClickOnScheme(p + QPoint(-30, -30)); };
    // The text tool's dialog answered with a text.
    const auto askText = SchemeEditor().Hooks.AskText;
    SchemeEditor().Hooks.AskText = [](TGFontRec&, QString& text) {
        text = QStringLiteral("Надпись");
        return true;
    };
    const std::vector<TToolUse> uses = {
        {"btnSelect", oneClick, stSelect, true},
        // A grip dragged or not, the shaper gives the mouse back to the
        // selection when the button is let go.
        {"btnShaper", oneClick, stSelect, true},
        {"btnMove", twoClicks, stGroupMove, false},
        {"btnPropGroup", twoClicks, stGroupProps, false},
        {"btnDrawMove", oneClick, stPan, false},
        // A click on nothing reorders nothing and keeps the tool; the click
        // on the branch brings it forward, selects nothing and ends it.
        {"btnForwardPlan", oneClick, stReorder, false},
        {"btnBranchLine", twoClicks, stBranchLine, false},
        {"btnLine", twoClicks, stLine, false},
        {"btnArc",
         [](QPoint p) {
             ClickOnScheme(p + QPoint(-30, -30));
             ClickOnScheme(p + QPoint(-60, -30));
             ClickOnScheme(p + QPoint(-45, -50));
         },
         stArc, false},
        {"btnElipse", twoClicks, stEllipse, false},
        {"btnRectangle", twoClicks, stRectangle, false},
        {"btnText", oneClick, stText, false},
        {"btnZoomIn", oneClick, stZoomIn, false},
        {"btnZoomOut", oneClick, stZoomOut, false},
        {"btnZoomRect", twoClicks, stZoomRect, false},
        {"Zad_VP_Create", twoClicks, stSelect, true},
    };
    std::string table;
    for (const TToolUse& u : uses) {
        SCOPED_TRACE(u.Item);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        ZoomToFit();
        ProcessEvents();
        QPoint at;
        const int32_t branch = PickableBranch(at);
        ASSERT_GT(branch, 0);
        if (std::string(u.Item) == "Zad_VP_Create")
            BoxAnswers().push_back(ID::YES);
        Trigger(u.Item);
        u.Use(at);
        ProcessEvents();
        const int held = SchemeEditor().ToolMode;
        EXPECT_EQ(held, u.After);
        // The view may have moved (zoom, pan): the branch is found again.
        at = Middle(branch);
        Doc().Select(-1);
        Doc().SelectedNode = -1;
        const int figures = Doc().Count();
        ClickOnScheme(at);
        ProcessEvents();
        const bool selected = Doc().Selected == Doc().IndexOfBranchNumber(branch);
        EXPECT_EQ(selected, u.ClickSelects);
        char line[200];
        std::snprintf(line, sizeof line, "%-15s after use: tool %2d; click: tool %2d, %s%s\n",
                      u.Item, held, int(SchemeEditor().ToolMode),
                      selected ? "branch selected" : "branch not selected",
                      Doc().Count() != figures ? ", a figure made" : "");
        table += line;
        // Back to the select tool for the next one.
        ClickOnScheme(at, Qt::RightButton);
        BoxCalls().clear();
        BoxAnswers().clear();
    }
    SchemeEditor().Hooks.AskText = askText;

    // The commands of Задачи that run at once, each followed by a plain
    // click on a branch: the click selects, and the header still names what
    // the command showed.
    const struct {
        const char* Item;
        std::deque<int> Answers;
    } commands[] = {
        {"Zad_ER", {}},    {"N36", {}}, {"N37", {}},
        {"Zad_Pojar", {}}, {"N13", {}}, {"Zad_svish", {ID::YES}},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.Item);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        ZoomToFit();
        Doc().Select(Doc().IndexOfBranchNumber(kFace));
        RefreshPropertyGrid();
        BoxAnswers() = c.Answers;
        Trigger(c.Item);
        ProcessEvents();
        const QString header = Header();
        const int held = SchemeEditor().ToolMode;
        QPoint at;
        const int32_t branch = PickableBranch(at, kFace);
        ASSERT_GT(branch, 0);
        ClickOnScheme(at);
        ProcessEvents();
        const bool selected = Doc().Selected == Doc().IndexOfBranchNumber(branch);
        EXPECT_EQ(held, stSelect);
        EXPECT_TRUE(selected);
        EXPECT_EQ(Header(), header);
        char line[400];
        std::snprintf(line, sizeof line, "%-15s after use: tool %2d; click: %s; header \"%s\"\n",
                      c.Item, held, selected ? "branch selected" : "branch not selected",
                      header.toUtf8().constData());
        table += line;
        BoxCalls().clear();
        BoxAnswers().clear();
    }
    if (qEnvironmentVariableIsSet("VZ_PRINT_TOOLS"))
        std::printf("%s", table.c_str());
}

} // namespace
