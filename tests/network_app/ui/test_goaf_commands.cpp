// The goaf submenu of Задачи on the example mine, as a user works it: the
// question of "Создать", the rectangle's lattice drawn on the current layer
// at the face of a longwall, its full calculation, and a refused build.
#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AUIGrid.h"
#include "AUtils.h"
#include "CadEdit.h"
#include "CadView.h"
#include "GBranch.h"
#include "GNodes.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "SchemeEditor.h"
#include "VentGoaf.h"
#include "VentInput.h"
#include "VentRun.h"
#include "ZorvanGoaf.h"
#include "fData.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTabWidget>

namespace {

class GoafCommandsTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        BoxCalls().clear();
        SelectSchemeTool = [this](int tool) { tools << tool; };
    }
    void TearDown() override {
        SelectSchemeTool = nullptr;
        SchemeWindowTest::TearDown();
    }
    QString panel3() const { return DrawWin->StatusPanels[3]->text(); }
    QString cell(int col, int32_t branch) const {
        const int row = FindBranchRow(branch);
        return row < 0 ? QStringLiteral("<no row>") : NetworkTables().TablData.Cells(col, row);
    }
    QList<int> tools;
};

TEST_F(GoafCommandsTest, SubmenuStandsInItsPlaceAmongTheTasks) {
    QMenu* run = DrawWin->findChild<QMenu*>(QStringLiteral("miRunMenu"));
    ASSERT_NE(run, nullptr);
    QAction* vp = DrawWin->Item(QStringLiteral("Zad_VP"));
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->text(), QStringLiteral("Выработанное пространство"));
    QStringList tasks;
    for (QAction* a : run->actions())
        tasks << a->objectName();
    EXPECT_EQ(tasks, QStringList({"Zad_ER", "N36", "N37", "Zad_OtkazVU", "Zad_ObUst", "N8",
                                  "Zad_TD", "Zad_Pojar", "Zad_PogUst", "N11", "Zad_ET", "Zad_ROkno",
                                  "Zad_svish", "Zad_VP", "N13"}));
    struct Item {
        const char* name;
        const char* caption;
        bool shown;
    };
    const Item items[] = {{"Zad_VP_Create", "Создать", true},
                          {"Zad_VP_Rrl", "Полный расчет", true},
                          {"Zad_VP_UTT", "Расчет утечек и температуы", false},
                          {"Zad_VP_Delete", "Удалить", false}};
    QStringList order;
    for (QAction* a : vp->menu()->actions())
        order << a->objectName();
    EXPECT_EQ(order, QStringList({"Zad_VP_Create", "Zad_VP_Rrl", "Zad_VP_UTT", "Zad_VP_Delete"}));
    for (const Item& i : items) {
        QAction* a = DrawWin->Item(QString::fromLatin1(i.name));
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(i.caption));
        EXPECT_EQ(a->isVisible(), i.shown) << i.name;
        EXPECT_EQ(a->isEnabled(), i.shown) << i.name;
    }
}

TEST_F(GoafCommandsTest, CreateAsksThenTakesTheGoafTool) {
    BoxAnswers().push_back(ID::NO);
    DrawWin->Item(QStringLiteral("Zad_VP_Create"))->trigger();
    ASSERT_EQ(BoxCalls().size(), 1u);
    EXPECT_EQ(BoxCalls()[0].Text,
              QStringLiteral("Укажите границы выработанного пространста. Продолжить?"));
    EXPECT_TRUE(tools.isEmpty());
    EXPECT_NE(DrawWin->PaintBox1->cursor().shape(), Qt::CrossCursor);

    BoxAnswers().push_back(ID::YES);
    DrawWin->Item(QStringLiteral("Zad_VP_Create"))->trigger();
    EXPECT_EQ(tools, QList<int>({kGoafTool}));
    EXPECT_EQ(DrawWin->PaintBox1->cursor().shape(), Qt::CrossCursor);
}

TEST_F(GoafCommandsTest, RefusedBuildStopsAndShowsTheGoafPage) {
    // The example draws no goaf: its first numbers are empty.
    const QString flow = cell(dcFlowNormal, 18);
    const QString status = panel3();
    DrawWin->Item(QStringLiteral("Zad_VP_Rrl"))->trigger();
    ASSERT_FALSE(BoxCalls().empty());
    EXPECT_TRUE(
        BoxTexts().join('\n').contains(QStringLiteral("Выработанное пространство не создано")))
        << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(RVForm->ActivePage(), rvpGoaf);
    EXPECT_EQ(cell(dcFlowNormal, 18), flow); // no distribution ran
    EXPECT_TRUE(cell(dcCoalTemperature, 18).isEmpty());
    // No goaf was made: the status line keeps what it showed.
    EXPECT_EQ(panel3(), status);
}

// First numbers typed on the goaf page that no lattice of "Создать" carries:
// the face's branch and node of the example (a natural misreading of the
// fields), and numbers above all of the mine's. The full calculation refuses,
// names what does not match and leaves every grid as it was.
TEST_F(GoafCommandsTest, FirstNumbersWithoutTheirLatticeAreRefused) {
    const struct {
        const char* Branch;
        const char* Node;
        const char* Said;
    } cases[] = {
        {"18", "12", "не образуют выработанное пространство"},
        {"1000", "1000", "нет ветвей выработанного пространства с номерами от 1010"},
    };
    TNetworkTables& t = NetworkTables();
    auto all = [](const TAStringGrid& g) {
        QStringList cells;
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.ColCount(); ++c)
                cells << g.Cells(c, r);
        return cells;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Branch);
        RVForm->SetActivePage(rvpGeneral);
        // Typed into the page as the user types them.
        QAbstractItemModel* page = RVForm->TablVP->model();
        ASSERT_TRUE(
            page->setData(page->index(vpFirstBranch, kVPValueCol), QString::fromLatin1(c.Branch)));
        ASSERT_TRUE(
            page->setData(page->index(vpFirstNode, kVPValueCol), QString::fromLatin1(c.Node)));
        ASSERT_EQ(t.TablVP.Cells(kVPValueCol, vpFirstBranch), QString::fromLatin1(c.Branch));
        const QStringList data = all(t.TablData), nodes = all(t.TablDavl), vp = all(t.TablVP);
        const QString status = panel3();
        BoxCalls().clear();
        DrawWin->Item(QStringLiteral("Zad_VP_Rrl"))->trigger();
        QApplication::processEvents();
        // Beside the refusal no methane figure stands: none was computed.
        EXPECT_FALSE(panel3().contains(QStringLiteral("Выделение метана")))
            << panel3().toStdString();
        ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
        const QString said = BoxCalls()[0].Text;
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.Said))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("номер начальной ветви ВП %1").arg(c.Branch)))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Расчет не выполнен"))) << said.toStdString();
        EXPECT_EQ(all(t.TablData), data);
        EXPECT_EQ(all(t.TablDavl), nodes);
        EXPECT_EQ(all(t.TablVP), vp);
        EXPECT_EQ(RVForm->ActivePage(), rvpGoaf);
        // Nothing was computed: the status line keeps what it showed.
        EXPECT_EQ(panel3(), status);
    }
    // The example's shafts keep their flows on the next run.
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    QApplication::processEvents();
    double shaft = 0;
    ASSERT_TRUE(TryTextToFloat(cell(dcFlowNormal, 1), shaft))
        << cell(dcFlowNormal, 1).toStdString();
    EXPECT_NEAR(shaft, 66.98, 0.005);
}

TEST_F(GoafCommandsTest, DrawnAtAFaceTheGoafIsComputedWithTheMine) {
    TGCollFigure& d = Doc();
    // The face "Лава 1-В" runs from node 11 to node 12; the goaf lies behind
    // it, 300 m to the west.
    const TGPoint a = d.Nodes.GetNodePosition(11), b = d.Nodes.GetNodePosition(12);
    ASSERT_EQ(a.X, b.X);
    const int figures = d.Count();
    DrawWin->cbLayer->setCurrentIndex(0);
    GoafRectangleDrawn(a, {a.X - 3000, b.Y});
    const int n = 30; // 300 m in cells of 10 m
    ASSERT_EQ(d.Count() - figures, 8 + 17 * n) << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(SchemeModified);
    // Drawn, the lattice has no methane yet: no figure, not even a 0.
    EXPECT_FALSE(panel3().contains(QStringLiteral("Выделение метана"))) << panel3().toStdString();
    TAStringGrid& vp = NetworkTables().TablVP;
    EXPECT_EQ(vp.Cells(kVPValueCol, vpFirstBranch), "100");
    EXPECT_EQ(vp.Cells(kVPValueCol, vpFirstNode), "100");
    for (int i = figures; i < d.Count(); ++i)
        EXPECT_EQ(d.GetFigure(i)->LayerIndex, 0);
    // The lattice hangs on the face's two nodes.
    const TGBranch* first = d.BranchAt(d.IndexOfBranchNumber(110));
    const TGBranch* last = d.BranchAt(d.IndexOfBranchNumber(117));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->StartNode, 11);
    EXPECT_EQ(last->EndNode, 12);
    // The face of the goaf takes the longwall's resistance in eight parts, as
    // the user gives it.
    for (int32_t k = 110; k <= 117; ++k)
        NetworkTables().TablData.SetCells(dcResistance, FindBranchRow(k), "0.01625");

    DrawWin->Item(QStringLiteral("Zad_VP_Rrl"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(panel3().startsWith(QStringLiteral("Выделение метана из ВП ")));
    double methane = 0;
    ASSERT_TRUE(TryTextToFloat(panel3().mid(23).remove(QStringLiteral("м3/мин.")), methane))
        << panel3().toStdString();
    EXPECT_GT(methane, 0);
    EXPECT_FALSE(cell(dcResistance, 118).isEmpty());
    EXPECT_FALSE(cell(dcFlowNormal, 118).isEmpty()) << BoxTexts().join('\n').toStdString();
    EXPECT_FALSE(cell(dcCoalTemperature, 118).isEmpty());
    EXPECT_EQ(cell(dcCoalTemperature, 1), QStringLiteral("21"));

    DrawWin->resize(1400, 900);
    vztest::SaveShot(DrawWin->grab(), QStringLiteral("goaf_scheme.png"));
    TGRect around;
    around.Left = a.X - 3300;
    around.Right = a.X + 300;
    around.Top = a.Y + 300;
    around.Bottom = b.Y - 300;
    d.ZoomToRect(around, true);
    vztest::SaveShot(DrawWin->PaintBox1->grab(), QStringLiteral("goaf_scheme_zoom.png"));
}

// The example's goaf drawn at its face, with its coal loss or its inflow
// temperature left empty: the full calculation refuses, naming the field and
// its page, shows the page and computes nothing; typed again, it computes
// the goaf of the example.
TEST_F(GoafCommandsTest, FullCalculationAsksForTheLossAndTheInflowTemperature) {
    DrawTheExamplesGoaf();
    TAStringGrid& vp = NetworkTables().TablVP;
    struct TCase {
        int Row;
        const char* Said;
    };
    for (const TCase& c :
         {TCase{vpCoalLoss, "Не заданы потери угля (поле «Потери угля, %» на странице "
                            "«Выраб. простр.»)"},
          TCase{vpInflowTemperature, "Не задана температура поступающего воздуха (поле "
                                     "«Температура поступающего воздуха» на странице "
                                     "«Выраб. простр.»)"}}) {
        SCOPED_TRACE(c.Row);
        const QString typed = vp.Cells(kVPValueCol, c.Row);
        vp.SetCells(kVPValueCol, c.Row, QString());
        RVForm->SetActivePage(rvpGeneral);
        const QString status = panel3();
        BoxCalls().clear();
        DrawWin->Item(QStringLiteral("Zad_VP_Rrl"))->trigger();
        QApplication::processEvents();
        ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
        EXPECT_TRUE(BoxCalls()[0].Text.startsWith(QString::fromUtf8(c.Said)))
            << BoxCalls()[0].Text.toStdString();
        EXPECT_EQ(RVForm->ActivePage(), rvpGoaf);
        EXPECT_TRUE(cell(dcResistance, 118).isEmpty());
        EXPECT_TRUE(cell(dcFlowNormal, 118).isEmpty());
        EXPECT_TRUE(cell(dcCoalTemperature, 118).isEmpty());
        EXPECT_EQ(panel3(), status);
        vp.SetCells(kVPValueCol, c.Row, typed);
    }
    BoxCalls().clear();
    DrawWin->Item(QStringLiteral("Zad_VP_Rrl"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(panel3(), QStringLiteral("Выделение метана из ВП 1.3597м3/мин."))
        << BoxTexts().join('\n').toStdString();
    // The leakage and temperature pass gives no methane: the full
    // calculation's figure stands, not a 0.
    DrawWin->Item(QStringLiteral("Zad_VP_UTT"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(panel3().startsWith(QStringLiteral("Выделение метана из ВП 1.3597м3/мин.")))
        << panel3().toStdString();
    EXPECT_EQ(cell(dcCoalTemperature, 1), QStringLiteral("21"));
    double coal = 0;
    ASSERT_TRUE(TryTextToFloat(cell(dcCoalTemperature, 118), coal))
        << cell(dcCoalTemperature, 118).toStdString();
    EXPECT_NEAR(coal, 21.50, 0.005);
}

TEST_F(GoafCommandsTest, CreateAndTwoClicksOnTheSchemeDrawTheLatticeThatIsComputed) {
    // The window's own tool selection, as its start installs it.
    SelectSchemeTool = nullptr;
    InstallSchemeEditorHooks();
    DrawWin->resize(1400, 900);
    DrawWin->show();
    QApplication::processEvents();
    TGCollFigure& d = Doc();
    const TGPoint a = d.Nodes.GetNodePosition(11), b = d.Nodes.GetNodePosition(12);
    ASSERT_EQ((a.Y - b.Y) % 10, 0);
    // Ten world units a pixel from a corner on that grid: the clicks fall
    // exactly on the face's nodes, as a user's would with the nodes in view.
    ASSERT_TRUE(SetSchemeScale(0.1));
    const int32_t left = a.X - 3500, top = a.Y + 300;
    SetSchemeViewRect({left, top, left + 10 * d.ViewportWidth, top - 10 * d.ViewportHeight}, true);
    const QPoint faceTop((a.X - left) / 10, (top - a.Y) / 10);
    const QPoint farCorner((a.X - 3000 - left) / 10, (top - b.Y) / 10);
    const int layer = DrawWin->cbLayer->count() - 1;
    DrawWin->cbLayer->setCurrentIndex(layer);

    BoxAnswers().push_back(ID::YES);
    DrawWin->Item(QStringLiteral("Zad_VP_Create"))->trigger();
    EXPECT_EQ(SchemeEditor().ToolMode, kGoafTool);
    EXPECT_EQ(DrawWin->PaintBox1->cursor().shape(), Qt::CrossCursor);
    const int figures = d.Count();
    SchemeChecked = true;
    ClickOnScheme(faceTop);
    MoveOnScheme(farCorner);
    EXPECT_EQ(SchemeEditor().Band.Kind, TRubberBand::Rect);
    ClickOnScheme(farCorner);
    const int n = 30;
    ASSERT_EQ(d.Count() - figures, 8 + 17 * n) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(SchemeEditor().Band.Kind, TRubberBand::None);
    EXPECT_TRUE(SchemeModified);
    EXPECT_FALSE(SchemeChecked); // new rows: compared again before a run
    const TGBranch* first = d.BranchAt(d.IndexOfBranchNumber(110));
    const TGBranch* last = d.BranchAt(d.IndexOfBranchNumber(117));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->StartNode, 11);
    EXPECT_EQ(last->EndNode, 12);
    // Every lattice branch on the current layer with exactly one data row:
    // the editor's row sync and the lattice build write the same row.
    QSet<int32_t> lattice;
    for (int i = figures; i < d.Count(); ++i) {
        EXPECT_EQ(d.GetFigure(i)->LayerIndex, layer);
        if (const TGBranch* br = d.BranchAt(i))
            lattice.insert(br->Number);
    }
    const TAStringGrid& data = NetworkTables().TablData;
    int rows = 0;
    for (int r = kHeaderRows; r < data.RowCount(); ++r)
        rows += lattice.contains(data.Cells(dcNumber, r).trimmed().toInt());
    EXPECT_EQ(rows, lattice.size());

    for (int32_t k = 110; k <= 117; ++k)
        NetworkTables().TablData.SetCells(dcResistance, FindBranchRow(k), "0.01625");
    DrawWin->Item(QStringLiteral("Zad_VP_Rrl"))->trigger();
    QApplication::processEvents();
    double methane = 0;
    ASSERT_TRUE(TryTextToFloat(panel3().mid(23).remove(QStringLiteral("м3/мин.")), methane))
        << panel3().toStdString();
    EXPECT_GT(methane, 0);
    EXPECT_FALSE(cell(dcFlowNormal, 118).isEmpty()) << BoxTexts().join('\n').toStdString();
    EXPECT_FALSE(cell(dcCoalTemperature, 118).isEmpty());
    vztest::SaveShot(DrawWin->grab(), QStringLiteral("goaf_mouse_scheme.png"));
}

} // namespace
