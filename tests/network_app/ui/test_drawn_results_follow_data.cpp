// What a result draws on the example mine follows the data as the reports
// do: a route drawn through a branch deleted since leaves the scheme with a
// word, a route built on a fire of the data as they stand reads as current,
// a fan's working point and the flows drawn after an edit say so, and the
// overview follows every edit and move of the view.
#include "ReportWindowFixture.h"
#include "TestSupport.h"

#include "CadLog.h"
#include "CadProps.h"
#include "CadRoutes.h"
#include "CadView.h"
#include "GBranch.h"
#include "GFigure.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "VentFire.h"
#include "VentRun.h"
#include "VentSearchRoads.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fNavigator.h"
#include "fVentGrafic.h"
#include "fWayPeople.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

namespace {

QString cell(int col, int32_t branch) {
    return NetworkTables().TablData.Cells(col, FindBranchRow(branch));
}

const QString kFireDataChanged = QStringLiteral("(данные изменены после расчета пожара)");

class DrawnResultsTest : public ReportWindowTest {
protected:
    void SetUp() override {
        ReportWindowTest::SetUp();
        WayPeopleIniPath = TempPath(QStringLiteral("Vezodozadiz.ini"));
        LastFireBranch = -1;
        DrawWin->resize(1200, 800);
        RVForm->show();
        ProcessEvents();
    }
    void TearDown() override {
        delete FormPeople.data();
        delete GraficForm;
        FreeNavigator();
        RouteMode = 0;
        ReportWindowTest::TearDown();
    }

public:
    // The text typed into the branch's row on the page Сеть; the row is
    // found again by `number` after the edit.
    void Type(int col, int32_t branch, const QString& text, int32_t number = 0) {
        TypeIntoBranchRow(col, branch, text);
        ASSERT_EQ(cell(col, number ? number : branch), text);
    }
    // Branch 13 deleted on the scheme, as the user deletes it.
    void DeleteBranch(int32_t number) {
        ASSERT_EQ(SelectBranchByNumber(number), 0);
        RefreshPropertyGrid();
        BoxAnswers() = {ID::YES};
        Trigger("btnDelete");
        ASSERT_LT(Doc().IndexOfBranchNumber(number), 0);
        ASSERT_LT(FindBranchRow(number), 0);
    }

protected:
    QString Header() const { return DrawWin->PanelSost->text(); }
};

// ---- routes

// Position 4's stored route through branch 13 shown green, then 13 deleted
// or renumbered: the route leaves the scheme, and the log says why.
TEST_F(DrawnResultsTest, ARouteDrawnThroughABranchGoneSinceLeavesTheSchemeWithAWord) {
    struct TCase {
        const char* Name;
        std::function<void(DrawnResultsTest&)> Edit;
    };
    const TCase cases[] = {
        {"deleted on the scheme", [](DrawnResultsTest& t) { t.DeleteBranch(13); }},
        {"renumbered in the data window",
         [](DrawnResultsTest& t) { t.Type(dcNumber, 13, QStringLiteral("913"), 913); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        int at = -1;
        for (int i = 0; i < Doc().Count() && at < 0; ++i)
            if (const TGBranch* b = Doc().BranchAt(i); b && b->PlaMark.Value == 4)
                at = i;
        ASSERT_GE(at, 0);
        Doc().Select(at);
        Trigger("WayWorker");
        ASSERT_FALSE(FormPeople.isNull());
        TAStringGrid& g = FormPeople->Grid();
        int shown = -1;
        for (int r = 1; r < g.RowCount() && shown < 0; ++r) {
            QVector<int32_t> route;
            ParseRouteText(g.Cells(6, r), route);
            if (route.contains(13))
                shown = r;
        }
        ASSERT_GE(shown, 1) << "no stored route of position 4 through branch 13";
        g.SetCurrent(6, shown);
        // The scheme has green of its own; the route adds its own to it.
        const QColor green(0, 0x80, 0);
        const int own = CountPixelsOf(DrawWin->PaintBox1->grab().toImage(), green);
        BoxCalls().clear();
        Trigger("ToolView");
        ASSERT_EQ(RouteShown, 1) << BoxTexts().join('\n').toStdString();
        ASSERT_TRUE(RouteBranches.contains(13));
        ASSERT_GT(CountPixelsOf(DrawWin->PaintBox1->grab().toImage(), green), own + 100)
            << "the route drawn green";

        ClearLog();
        c.Edit(*this);

        ProcessEvents();
        EXPECT_EQ(RouteShown, 0);
        EXPECT_TRUE(RouteBranches.isEmpty());
        EXPECT_LT(CountPixelsOf(DrawWin->PaintBox1->grab().toImage(), green), own + 20)
            << "the route is still drawn";
        const QStringList log = LogLines();
        ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
        EXPECT_TRUE(
            log[0].startsWith(QStringLiteral("W: Маршрут снят со схемы: ветвей 13 нет в схеме")))
            << log[0].toStdString();
        delete FormPeople.data();
        RouteMode = 0;
    }
}

// A fire in 29, its miners' route built, a length edited (the window says
// the fire is of earlier data), then the fire in 29 again and the route
// built on it: the window reads as current.
TEST_F(DrawnResultsTest, ARouteRebuiltOnANewFireCarriesNoNote) {
    FireIn(29);
    Trigger("WayWorker");
    ASSERT_FALSE(FormPeople.isNull());
    TAStringGrid& g = FormPeople->Grid();
    g.SetCells(0, 1, QStringLiteral("18 Лава 1-В"));
    g.SetCells(2, 1, TFormPeople::TargetKinds()[0]);
    g.SetCurrent(5, 1);
    Trigger("ToolCreate");
    ASSERT_FALSE(g.Cells(6, 1).isEmpty());
    const QString heading = FormPeople->TextMain->text();
    ASSERT_FALSE(heading.contains(kFireDataChanged));

    Type(dcLength, 9, QString::number(cell(dcLength, 9).toDouble() * 4));
    ASSERT_TRUE(FormPeople->TextMain->text().endsWith(kFireDataChanged))
        << FormPeople->TextMain->text().toStdString();

    FireIn(29);
    ASSERT_FALSE(FormPeople.isNull());
    EXPECT_EQ(FormPeople->TextMain->text(), heading);
    g.SetCurrent(5, 1);
    BoxCalls().clear();
    Trigger("ToolCreate");
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_FALSE(g.Cells(6, 1).isEmpty());
    EXPECT_EQ(FormPeople->TextMain->text(), heading);
}

// ---- the fan graph

// Нормальное, fan 43's graph open, then a coefficient A typed on the page
// Вентиляторы: the curve is drawn anew and the run's working point is no
// longer shown as current; a run draws it as current again.
TEST_F(DrawnResultsTest, AFanGraphAfterATypedCoefficientShowsNoEarlierWorkingPointAsCurrent) {
    Trigger("Zad_ER");
    RVForm->SetActivePage(rvpFans);
    ProcessEvents();
    TAStringGrid& ven = NetworkTables().TablVen;
    ASSERT_EQ(ven.Cells(vcNumber, 2).trimmed(), QStringLiteral("43"));
    ven.SetRow(2);
    RVForm->btnVenGraf->click();
    ASSERT_NE(GraficForm, nullptr);
    const QImage current = GraficForm->Picture();
    ASSERT_GT(CountPixelsOf(current, Qt::green), 20) << "the run's working point";
    EXPECT_FALSE(GraficForm->Graph().WorkingPointEarlier);

    const double a = ven.Cells(vcA, 2).replace(',', '.').toDouble();
    ASSERT_LT(a, 0);
    RVForm->activateWindow();
    ProcessEvents();
    TypeIntoGridCell(RVForm->TablVen, vcA, 2, QString::number(a * 1.5));
    ASSERT_NE(GraficForm, nullptr);
    const QImage edited = GraficForm->Picture();
    vztest::SaveShot(GraficForm->grab(), QStringLiteral("vz_fan_graph_earlier_point.png"));
    EXPECT_EQ(CountPixelsOf(edited, Qt::green), 0) << "an earlier working point drawn as current";
    EXPECT_TRUE(GraficForm->Graph().WorkingPointEarlier);
    EXPECT_GT(CountPixelsOf(edited, kEarlierWorkingPointColour), 20) << "the earlier point";
    EXPECT_GT(CountPixelsOf(edited, kEarlierWorkingPointNoteColour), 20) << "the note";
    // The graph asked for again says the same.
    RVForm->btnVenGraf->click();
    EXPECT_EQ(CountPixelsOf(GraficForm->Picture(), Qt::green), 0);
    EXPECT_TRUE(GraficForm->Graph().WorkingPointEarlier);

    // An edit elsewhere makes the run's point earlier as well.
    Trigger("Zad_ER");
    ASSERT_GT(CountPixelsOf(GraficForm->Picture(), Qt::green), 20);
    Type(dcResistance, 9, QStringLiteral("0.5"));
    EXPECT_EQ(CountPixelsOf(GraficForm->Picture(), Qt::green), 0);
    EXPECT_TRUE(GraficForm->Graph().WorkingPointEarlier);

    Trigger("Zad_ER");
    EXPECT_GT(CountPixelsOf(GraficForm->Picture(), Qt::green), 20);
    EXPECT_EQ(CountPixelsOf(GraficForm->Picture(), kEarlierWorkingPointNoteColour), 0);
}

// ---- the flows

// The gas spread of a fire in 26 with a view chosen after the run (also when
// it stood before it), then 26's resistance edited: the fire's name, which the
// header keeps whatever view is chosen, says the flows precede the edit, and so
// does another view chosen; a run of the data as they stand leaves no note.
TEST_F(DrawnResultsTest, FlowsDrawnAfterAnEditCarryANoteWhateverTheView) {
    struct TCase {
        const char* Item;
        const char* Other;
        QString Name;
        bool ChosenFirst;
    };
    const TCase cases[] = {
        {"MsxAll", "MsxVent", QStringLiteral("Все объекты"), false},
        {"MsxVent", "MsxAll", QStringLiteral("Схема вентиляции"), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString() + (c.ChosenFirst ? ", chosen first" : ""));
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        if (c.ChosenFirst)
            Trigger(c.Item);
        NetworkTables().TablData.SetCells(dcType, FindBranchRow(26), QStringLiteral("ПЖ"));
        Trigger("N13");
        ASSERT_EQ(FireAnalysisReport.Branch, 26) << BoxTexts().join('\n').toStdString();
        ASSERT_FALSE(cell(dcFlowEmergency, 26).isEmpty());
        // The spread names its fire, as a fire does, whatever view stood
        // before it, and a view chosen then keeps the fire's name.
        const QString fire = QStringLiteral("Пожар в ветви 26 ") + cell(dcName, 26);
        EXPECT_EQ(Header(), fire);
        Trigger(c.Item);
        ASSERT_EQ(Header(), fire);

        Type(dcResistance, 26, QStringLiteral("0.045"));
        EXPECT_EQ(Header(), fire + kDataChangedSince) << Header().toStdString();
        vztest::SaveShot(DrawWin->grab(), QStringLiteral("vz_view_header_flows_earlier.png"));
        Trigger(c.Other);
        EXPECT_TRUE(Header().endsWith(kDataChangedSince)) << Header().toStdString();

        // The spread again on the data as they stand: the view's name alone.
        Trigger("N13");
        EXPECT_FALSE(Header().endsWith(kDataChangedSince)) << Header().toStdString();
        // A run named in the header stays named whatever view is chosen.
        Trigger("Zad_ER");
        Trigger("MsxAll");
        EXPECT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
    }
}

// No flows on the scheme (no run, or a run not made, which empties the
// grids): a view's name and an edit say nothing of flows there are none of.
TEST_F(DrawnResultsTest, AViewsNameWithoutFlowsCarriesNoNote) {
    for (const bool run : {false, true}) {
        SCOPED_TRACE(run ? "a run not made" : "no run");
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        if (run) {
            Type(dcEndNode, 9, QString());
            Trigger("Zad_ER");
            ASSERT_TRUE(cell(dcFlowNormal, 26).isEmpty());
            BoxCalls().clear();
        }
        Trigger("MsxAll");
        Type(dcResistance, 26, QStringLiteral("0.045"));
        EXPECT_EQ(Header(), QStringLiteral("Все объекты"));
    }
}

// ---- the overview

// The world an overview of 200 x 150 pixels shows of a scheme: the scheme
// in its middle, six pixels clear of the nearer edges.
TEST(NavigatorGeometry, TheSchemeStandsWholeInTheMiddle) {
    struct TCase {
        TGRect Scheme;
        TGRect Shown;
    };
    // 2000 x 1000 units in 188 x 138 pixels: 0.094 a unit, so 2128 x 1596
    // units around the centre (0, 100).
    const TCase cases[] = {
        {{-1000, 600, 1000, -400}, {-1064, 898, 1064, -698}},
        {{-1000, 0, 1000, 0}, {-1064, 798, 1064, -798}}, // one level line
        {{0, 0, 0, 0}, {0, 0, 0, 0}},                    // nothing to show
    };
    for (const TCase& c : cases) {
        const TGRect r = NavigatorExtent(c.Scheme, 200, 150);
        EXPECT_EQ(r, c.Shown) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
}

class OverviewTest : public DrawnResultsTest {
protected:
    // The overview as the screen shows it, and the same drawn afresh.
    void ExpectOverviewOfScheme(TNavigatorForm* nav) {
        ProcessEvents();
        const QImage shown =
            nav->ImageNavigator->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const TGRect frame = nav->Frame();
        nav->DrawNavigatorView();
        const QImage fresh = nav->Picture();
        EXPECT_EQ(shown, fresh.copy(0, 0, shown.width(), shown.height()));
        const TGRect extent = nav->Extent();
        const double k =
            NavigatorScale(extent, nav->ImageNavigator->width(), nav->ImageNavigator->height());
        EXPECT_EQ(frame, NavigatorFrame(extent, Doc().ViewRect, k));
    }
};

TEST_F(OverviewTest, TheOverviewFollowsADeletedBranchAndAMovedView) {
    TNavigatorForm* nav = ShowNavigator();
    ASSERT_NE(nav, nullptr);
    ProcessEvents();
    const QImage before = nav->Picture();

    DeleteBranch(13);
    ExpectOverviewOfScheme(nav);
    EXPECT_NE(nav->Picture(), before);

    // Ctrl+F: the view moves onto the branch farthest from its centre.
    const TGRect view = Doc().ViewRect;
    int32_t far = 0;
    double farthest = -1;
    for (int i = 0; i < Doc().Count(); ++i)
        if (const TGBranch* b = Doc().BranchAt(i)) {
            const double dx = (b->Bounds.Left + b->Bounds.Right) / 2.0 - Doc().ViewCenter.X;
            const double dy = (b->Bounds.Top + b->Bounds.Bottom) / 2.0 - Doc().ViewCenter.Y;
            if (dx * dx + dy * dy > farthest) {
                farthest = dx * dx + dy * dy;
                far = b->Number;
            }
        }
    const auto saved = PropertyPrompts().Input;
    PropertyPrompts().Input = [far](const QString&, const QString&, QString& text) {
        text = QString::number(far);
        return true;
    };
    Trigger("NBrnSearch");
    PropertyPrompts().Input = saved;
    ASSERT_NE(Doc().ViewRect, view) << far;
    ExpectOverviewOfScheme(nav);
}

// A pan moves only the frame; a turn of the spatial view moves the view
// and the drawing at once, and the overview draws the scheme anew.
TEST_F(OverviewTest, TheOverviewFollowsAPanAndATurnOfTheSpatialView) {
    TNavigatorForm* nav = ShowNavigator();
    ASSERT_NE(nav, nullptr);
    ProcessEvents();
    const QImage before = nav->Picture();
    ASSERT_TRUE(SetSchemeScale(Doc().Scale * 4));
    const TGRect view = Doc().ViewRect;
    ASSERT_TRUE(ScrollSchemeView(1, true));
    ASSERT_NE(Doc().ViewRect, view);
    ExpectOverviewOfScheme(nav);
    EXPECT_NE(nav->Frame(), TGRect{});

    ASSERT_TRUE(DrawWin->ShowSpatial());
    ProcessEvents();
    ExpectOverviewOfScheme(nav);
    const QImage flat = nav->Picture();
    DrawWin->ScrollBar3dZ->setValue(90);
    ProcessEvents();
    ExpectOverviewOfScheme(nav);
    EXPECT_NE(nav->Picture(), flat);
    EXPECT_NE(nav->Picture(), before);
}

// The whole scheme is drawn inside the overview: nothing of it touches the
// picture's edges, at the window's size and at a wider one.
TEST_F(OverviewTest, TheOverviewShowsTheWholeScheme) {
    TNavigatorForm* nav = ShowNavigator();
    ASSERT_NE(nav, nullptr);
    for (const QSize size : {QSize(400, 284), QSize(700, 284), QSize(300, 400)}) {
        SCOPED_TRACE(size.width());
        nav->resize(size);
        ProcessEvents();
        nav->DrawNavigatorView();
        QImage pic = nav->Picture();
        vztest::SaveShot(pic, QStringLiteral("vz_overview_%1.png").arg(size.width()));
        // The red frame is the view, not the scheme: drawn without it.
        const QRgb white = QColor(Qt::white).rgb(), red = QColor(Qt::red).rgb();
        int inked = 0;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x) {
                const QRgb p = pic.pixel(x, y);
                if (p == white || p == red)
                    continue;
                ++inked;
                const bool edge = x == 0 || y == 0 || x == pic.width() - 1 || y == pic.height() - 1;
                EXPECT_FALSE(edge) << x << "," << y;
                if (edge)
                    return;
            }
        EXPECT_GT(inked, 500);
    }
}

} // namespace
