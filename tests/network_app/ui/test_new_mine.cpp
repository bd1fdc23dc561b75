// A new mine begun where a user begins one, with the example open: by
// Файл → Новый and the mouse, or imported whole from a workbook. Its labels
// read as the example's do, every branch and node drawn is picked by a click
// before and after a save and a reopen, and a branch from a node to itself
// is refused in words that say so.

#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AGridUtils.h"
#include "AUtils.h"
#include "CadLog.h"
#include "CadProps.h"
#include "FrimselWorkbook.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GNodes.h"
#include "GPrint.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "SchemeEditor.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fPrint.h"
#include "fSettings.h"
#include "fVentBkVent.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>

#include <ostream>

namespace {

// The heights in pixels of a branch-number label and a node-number label.
struct TLabelHeights {
    double Branch = 0;
    double Node = 0;
};

// The largest drawn label heights of the branches listed and their nodes.
TLabelHeights drawnHeights(const TGCollFigure& d, const QVector<int32_t>& branches) {
    TLabelHeights h;
    for (int32_t number : branches) {
        const TGBranch* b = d.BranchAt(d.IndexOfBranchNumber(number));
        if (!b)
            continue;
        h.Branch = std::max(h.Branch, double(b->NumberLabelSize[1]));
        for (int32_t node : {b->StartNode, b->EndNode}) {
            const int i = d.Nodes.IndexOf(node);
            if (i >= 0)
                h.Node = std::max(h.Node, double(d.Nodes.Items[i].LabelHeight));
        }
    }
    return h;
}

enum class TOrigin { Drawn, Imported };

struct TNewMineCase {
    const char* Name;
    TOrigin Origin;
};
void PrintTo(const TNewMineCase& c, std::ostream* os) {
    *os << c.Name;
}

class NewMineTest : public ExampleOnScreenTest, public ::testing::WithParamInterface<TNewMineCase> {
protected:
    void SetUp() override {
        ExampleOnScreenTest::SetUp();
        Utils_SetDecimalSeparator(QLatin1Char('.'));
        box = DrawWin->PaintBox1;
        // The example as a user sees it whole on a screen of the usual size.
        bool fitted = false;
        PaintWholeScheme(Doc(), QSize(1600, 850), DrawWin->font(), fitted);
        ASSERT_TRUE(fitted);
        QVector<int32_t> all;
        for (int i = 0; i < Doc().Count(); ++i)
            if (const TGBranch* b = Doc().BranchAt(i); b && b->Number > 0)
                all << b->Number;
        example = drawnHeights(Doc(), all);
        ASSERT_GT(example.Branch, 4);
        ASSERT_GT(example.Node, 4);
        ZoomToFit();
        ProcessEvents();
    }
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        ExampleOnScreenTest::TearDown();
    }

    // Three branches in a chain drawn by the mouse on a new document.
    void DrawThreeBranches() {
        Trigger("New1");
        const int W = box->width(), H = box->height();
        const QPoint pts[4] = {
            {W / 5, H / 4}, {W / 2, H / 4}, {W / 2, H * 3 / 4}, {W * 4 / 5, H * 3 / 4}};
        for (int i = 0; i < 3; ++i) {
            Trigger("btnBranchLine");
            ClickOnScheme(pts[i]);
            ClickOnScheme(pts[i + 1]);
        }
        Trigger("btnSelect");
        ProcessEvents();
        for (int i = 0; i < Doc().Count(); ++i)
            if (const TGBranch* b = Doc().BranchAt(i))
                branches << b->Number;
    }
    void ImportWorkbook() {
        const QString path = TempPath(QStringLiteral("сеть.xlsx"));
        ASSERT_TRUE(WriteXlsxFixture(path, GridNetworkWorkbook(3, 3, 8)));
        openAnswer = path;
        openIndex = 2;
        Trigger("Imp_FrimselAll");
        ProcessEvents();
        branches = {1, 2, 3};
    }

    // The middle of a branch and its two ends on the screen.
    QPoint Middle(int32_t number) {
        const TGBranch* b = Doc().BranchAt(Doc().IndexOfBranchNumber(number));
        const TGPoint m =
            Doc().WorldPointToScreen({int32_t((int64_t(b->FirstPoint.X) + b->SecondPoint.X) / 2),
                                      int32_t((int64_t(b->FirstPoint.Y) + b->SecondPoint.Y) / 2)});
        return {m.X, m.Y};
    }
    QPoint NodeOnScreen(int32_t node) {
        const TGPoint p = Doc().WorldPointToScreen(Doc().Nodes.GetNodePosition(node));
        return {p.X, p.Y};
    }

    // Every branch by a click on its middle and every node by a click on it:
    // each selected and shown in the left panel.
    void ExpectEachPickedByAClick(const char* when, bool nodesToo = true) {
        SCOPED_TRACE(when);
        box->grab();
        TGCollFigure& d = Doc();
        for (int32_t number : branches) {
            const QPoint m = Middle(number);
            ASSERT_TRUE(box->rect().contains(m)) << number;
            ClickOnScheme(m);
            EXPECT_EQ(d.Selected, d.IndexOfBranchNumber(number)) << "branch " << number;
            EXPECT_EQ(d.SelectedNode, -1) << "branch " << number;
            EXPECT_GT(DrawWin->PropGrid->rowCount(), 1) << "branch " << number;
            box->grab();
        }
        for (int32_t number : nodesToo ? branches : QVector<int32_t>{}) {
            const TGBranch* b = d.BranchAt(d.IndexOfBranchNumber(number));
            for (int32_t node : {b->StartNode, b->EndNode}) {
                ClickOnScheme(NodeOnScreen(node));
                EXPECT_EQ(d.SelectedNode, d.Nodes.IndexOf(node)) << "node " << node;
                EXPECT_EQ(d.Selected, -1) << "node " << node;
                EXPECT_GT(DrawWin->PropGrid->rowCount(), 1) << "node " << node;
                box->grab();
            }
        }
    }
    void ExpectEachPickedByAClickOf(const QVector<int32_t>& numbers) {
        const QVector<int32_t> kept = branches;
        branches = numbers;
        ExpectEachPickedByAClick("reopened and run");
        branches = kept;
    }
    void ExpectReadableLabels(const char* when) {
        SCOPED_TRACE(when);
        box->grab();
        const TLabelHeights h = drawnHeights(Doc(), branches);
        EXPECT_GE(h.Branch, example.Branch * 0.5) << example.Branch;
        EXPECT_LE(h.Branch, example.Branch * 2.5) << example.Branch;
        EXPECT_GE(h.Node, example.Node * 0.5) << example.Node;
        EXPECT_LE(h.Node, example.Node * 2.5) << example.Node;
    }
    // Вид → Номера → Ветвей and Узлов ticked or not.
    void ShowNumbers(bool shown) {
        for (const char* item : {"MNumBr", "MNumNd"})
            if (DrawWin->Checked(QString::fromLatin1(item)) != shown)
                Trigger(item);
        ASSERT_EQ(bool(Doc().ShowBranchNumbers), shown);
        ASSERT_EQ(bool(Doc().ShowNodeNumbers), shown);
    }

    // A branch from a node to itself, drawn by two clicks on one node or
    // typed into the grid, is refused by the words that say so.
    void ExpectSameNodeBranchRefused() {
        TGCollFigure& d = Doc();
        const int figures = d.Count();
        const TGBranch* first = d.BranchAt(d.IndexOfBranchNumber(branches[0]));
        const QPoint node = NodeOnScreen(first->StartNode);
        BoxCalls().clear();
        Trigger("btnBranchLine");
        ClickOnScheme(node);
        ClickOnScheme(node);
        Trigger("btnSelect");
        EXPECT_EQ(d.Count(), figures);
        EXPECT_TRUE(BoxTexts().contains(QStringLiteral(
            "Ветвь не может начинаться и заканчиваться в одном узле: укажите другой конечный "
            "узел")))
            << BoxTexts().join(QLatin1Char('|')).toStdString();
        // A polyline led back to the node it started from: the last click is
        // refused, the points before it stay.
        BoxCalls().clear();
        Trigger("btnBranchPolyline");
        ClickOnScheme(node);
        ClickOnScheme(node + QPoint(40, 60));
        ClickOnScheme(node);
        ClickOnScheme(node + QPoint(40, 60), Qt::RightButton);
        ASSERT_EQ(d.Count(), figures + 1);
        const TGBranch* drawn = d.BranchAt(figures);
        ASSERT_NE(drawn, nullptr);
        EXPECT_NE(drawn->StartNode, drawn->EndNode);
        EXPECT_EQ(BoxTexts().size(), 1);
        EXPECT_EQ(BoxTexts().value(0), SameNodeBranchText());
        Trigger("btnSelect");
        d.Select(figures);
        SchemeEditor().DeleteSelectedFigure();
        ASSERT_EQ(d.Count(), figures);

        const int32_t loop = branches[1];
        const int row = FindBranchRow(loop);
        ASSERT_GE(row, 0);
        const QString start = NetworkTables().TablData.Cells(dcStartNode, row).trimmed();
        const QString end = NetworkTables().TablData.Cells(dcEndNode, row).trimmed();
        TypeIntoGridCell(RVForm->TablData, dcEndNode, row, start);
        ASSERT_EQ(NetworkTables().TablData.Cells(dcEndNode, row).trimmed(), start);
        DrawWin->lbLogger->clear();
        Trigger("Zad_ER");
        // The check against the scheme says it when it runs; the run's own
        // reading of the rows says it otherwise.
        const QString log = LogLines().join(QLatin1Char('|'));
        EXPECT_TRUE(
            log.contains(QStringLiteral("Ветвь %1 начинается и заканчивается в одном узле (%2)")
                             .arg(loop)
                             .arg(start)) ||
            log.contains(QStringLiteral("ветвь %1 начальный номер равен конечному").arg(loop)))
            << log.toStdString();
        TypeIntoGridCell(RVForm->TablData, dcEndNode, row, end);
        BoxCalls().clear();
    }

    QWidget* box = nullptr;
    TLabelHeights example;
    QVector<int32_t> branches;
};

TEST_P(NewMineTest, ReadsAndIsPickedBeforeAndAfterReopen) {
    if (GetParam().Origin == TOrigin::Drawn)
        DrawThreeBranches();
    else
        ImportWorkbook();
    ASSERT_EQ(branches.size(), 3);
    // Nothing stays selected from the example.
    EXPECT_EQ(Doc().SelectedNode, -1);
    ShowNumbers(true);

    ExpectReadableLabels("at the start view");
    vztest::SaveShot(DrawWin->grab(), QStringLiteral("vz_new_mine_%1.png").arg(GetParam().Name));
    ExpectEachPickedByAClick("with the numbers shown");
    ShowNumbers(false);
    ExpectEachPickedByAClick("with the numbers hidden");
    ShowNumbers(true);
    ExpectSameNodeBranchRefused();

    const QString path = TempPath(QStringLiteral("новая.grh"));
    ASSERT_TRUE(SaveSchemeToName(path));
    Trigger("New1");
    ASSERT_TRUE(OpenDocumentByName(path));
    ProcessEvents();
    ShowNumbers(true);
    ExpectReadableLabels("reopened at its fit view");
    ExpectEachPickedByAClick("reopened");
    // Closer in, where the labels grow over the lines.
    for (int i = 0; i < 12; ++i)
        Doc().ZoomInAt(TGPoint{Middle(branches[0]).x(), Middle(branches[0]).y()}, true);
    UpdateVisibleFigures();
    branches = {branches[0]};
    ExpectEachPickedByAClick("zoomed in", false);
}

// The example at its fit view and closer in: a click on a branch's middle
// selects the branch, one on a node the node, whatever was selected before
// and whatever label stands near.
TEST_F(NewMineTest, ClicksOnTheExampleSelectAsBefore) {
    ZoomToFit();
    for (int zoom = 0; zoom < 2; ++zoom) {
        SCOPED_TRACE(zoom == 0 ? "fit view" : "closer in");
        TGCollFigure& d = Doc();
        box->grab();
        int branchesPicked = 0, branchesTried = 0;
        for (int i : QVector<int>(d.VisibleList)) {
            const TGBranch* b = d.BranchAt(i);
            if (!b || b->Number <= 0)
                continue;
            const QPoint m = Middle(b->Number);
            if (!box->rect().adjusted(5, 5, -5, -5).contains(m))
                continue;
            ++branchesTried;
            // Where the drawing itself is nearest another figure or a node,
            // the click picks that; elsewhere the branch.
            int figure = -1, node = -1;
            if (!d.FindAt({m.x(), m.y()}, figure, node) || figure != i)
                continue;
            ++branchesPicked;
            ClickOnScheme(m);
            EXPECT_EQ(d.Selected, i) << "branch " << b->Number;
            EXPECT_EQ(d.SelectedNode, -1) << "branch " << b->Number;
            box->grab();
        }
        EXPECT_GT(branchesTried, 5);
        EXPECT_GE(branchesPicked * 10, branchesTried * 8);
        for (int n = 0; n < d.Nodes.Count(); ++n) {
            const QPoint p = NodeOnScreen(d.Nodes.Items[n].Number);
            if (!box->rect().adjusted(5, 5, -5, -5).contains(p))
                continue;
            int figure = -1, node = -1;
            if (!d.FindAt({p.x(), p.y()}, figure, node) || node != n)
                continue;
            ClickOnScheme(p);
            EXPECT_EQ(d.SelectedNode, n) << "node " << d.Nodes.Items[n].Number;
            box->grab();
        }
        // At such small scales a step of the zoom adds a hundredth.
        d.ZoomInAt({box->width() / 2, box->height() / 2}, true);
        UpdateVisibleFigures();
    }
}

// The first day of a new user: a small mine drawn by the mouse on a new
// document, each branch filled where a user fills it (the property grid and
// the data row of the left panel, the data window), the fan's outlet marked
// a surface node, a fan picked from the library, and Нормальное balances it.
TEST_F(NewMineTest, AMineDrawnFromNewIsFilledAndRunToABalance) {
    Trigger("New1");
    TGCollFigure& d = Doc();
    const int W = box->width(), H = box->height();
    // A: the intake shaft's top, B its bottom, C the return shaft's bottom,
    // D its top at the fan, E a district between B and C.
    const QPoint A{W * 15 / 100, H * 15 / 100}, B{W * 15 / 100, H * 6 / 10},
        C{W * 85 / 100, H * 6 / 10}, D{W * 85 / 100, H * 15 / 100}, E{W / 2, H * 85 / 100};
    const QPoint ends[][2] = {{A, B}, {B, C}, {B, E}, {E, C}, {C, D}};
    for (const auto& e : ends) {
        Trigger("btnBranchLine");
        ClickOnScheme(e[0]);
        ClickOnScheme(e[1]);
    }
    Trigger("btnSelect");
    ASSERT_EQ(d.Count(), 5);
    QVector<int32_t> numbers;
    for (int i = 0; i < d.Count(); ++i)
        numbers << d.BranchAt(i)->Number;
    for (int32_t n : numbers)
        ASSERT_GE(FindBranchRow(n), 0) << n;
    auto pick = [&](int32_t number) {
        const TGBranch* b = d.BranchAt(d.IndexOfBranchNumber(number));
        ClickOnScheme(
            (QPoint(d.WorldPointToScreen(b->FirstPoint).X, d.WorldPointToScreen(b->FirstPoint).Y) +
             QPoint(d.WorldPointToScreen(b->SecondPoint).X,
                    d.WorldPointToScreen(b->SecondPoint).Y)) /
            2);
        ASSERT_EQ(d.Selected, d.IndexOfBranchNumber(number));
    };
    // The property grid names the shaft; the left panel's data row gives it
    // its resistance.
    pick(numbers[0]);
    DrawWin->ShowPropertyPanel();
    ProcessEvents();
    QTableWidget* props = DrawWin->PropGrid;
    TypeIntoPropertyRow(props, PropertyRowOfCode(idBranchLine, 2),
                        QStringLiteral("Ствол воздухоподающий"));
    EXPECT_EQ(d.BranchAt(0)->Name, QStringLiteral("Ствол воздухоподающий"));
    TypeIntoPropertyRow(DrawWin->DataGrid, dcResistance, QStringLiteral("0,002"));
    const TAStringGrid& data = NetworkTables().TablData;
    EXPECT_EQ(data.Cells(dcResistance, FindBranchRow(numbers[0])), QStringLiteral("0,002"));
    // The data window gives the others theirs and makes the last a fan's.
    RVForm->show();
    RVForm->SetActivePage(rvpNetwork);
    ProcessEvents();
    const char* resistances[] = {"", "0,02", "0,03", "0,03", "0,003"};
    for (int k = 1; k < 5; ++k)
        TypeIntoGridCell(RVForm->TablData, dcResistance, FindBranchRow(numbers[k]),
                         QString::fromUtf8(resistances[k]));
    TypeIntoGridCell(RVForm->TablData, dcType, FindBranchRow(numbers[4]), QStringLiteral("В"));
    // The fan from the library, on the fan page.
    RVForm->SetActivePage(rvpFans);
    ProcessEvents();
    TAStringGrid& ven = NetworkTables().TablVen;
    int fanRow = FindGridRowByInt(ven, 0, numbers[4]);
    if (fanRow < 0) {
        fanRow = ven.FixedRows();
        TypeIntoGridCell(RVForm->TablVen, 0, fanRow, QString::number(numbers[4]));
    }
    ven.SetRow(fanRow);
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TVentBkVentForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->Grid().SetRow(form->Grid().FixedRows());
        form->btnOk->click();
        chosen = true;
    });
    emit RVForm->TablVen->doubleClicked(RVForm->TablVen->model()->index(fanRow, 1));
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(ven.Cells(1, fanRow).trimmed().isEmpty());
    // The two shafts' tops are on the surface.
    QVector<int32_t> surface;
    for (const QPoint& top : {A, D}) {
        ClickOnScheme(top);
        ASSERT_GE(d.SelectedNode, 0);
        surface << d.Nodes.Items[d.SelectedNode].Number;
        QMenu* menu = ShowPropertyMenu(PropertyRowOfCode(idNodes, 38));
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Узел поверхности"))
                a->trigger();
        menu->close();
        EXPECT_EQ(d.Nodes.Items[d.SelectedNode].NodeKind, 1);
    }

    DrawWin->lbLogger->clear();
    BoxCalls().clear();
    Trigger("Zad_ER");
    for (const QString& line : LogLines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("E:"))) << line.toStdString();
    auto flow = [&](int k) {
        return TextToFloatDef(data.Cells(dcFlowNormal, FindBranchRow(numbers[k])), 0.0);
    };
    EXPECT_GT(flow(0), 1.0);
    EXPECT_NEAR(flow(0), flow(4), 0.01 * flow(0));
    EXPECT_NEAR(flow(0), flow(1) + flow(2), 0.01 * flow(0));
    EXPECT_NEAR(flow(2), flow(3), 0.01 * flow(0));
    EXPECT_GT(flow(1), flow(2)) << "the shorter way takes more air";
    // The scheme shows the flows at once, as the example's does: each
    // branch's data box with its flow, under "Расчетные данные" checked,
    // and the scheme settings accepted as they open keep it so.
    auto flowsDrawn = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(DrawWin->Checked(QStringLiteral("MPrData")));
        EXPECT_TRUE(d.ShowCalcData);
        EXPECT_TRUE(d.LabelFlow);
        for (int k = 0; k < 5; ++k) {
            const TGBranch* b = d.BranchAt(d.IndexOfBranchNumber(numbers[k]));
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->DataBox.Visible) << numbers[k];
            EXPECT_NEAR(TextToFloatDef(b->DataBox.Texts[0], -1.0), flow(k), 0.01) << numbers[k];
        }
    };
    flowsDrawn("after Нормальное");
    WhenModal([](QWidget* w) {
        auto* form = qobject_cast<TSettingsForm*>(w);
        ASSERT_NE(form, nullptr);
        form->OKBtn->click();
    });
    Trigger("OptionsMenuItem");
    flowsDrawn("after the settings accepted");
    vztest::SaveShot(DrawWin->grab(), QStringLiteral("vz_new_mine_run.png"));

    // Saved, reopened and run again: the same flows; then printed to a PDF
    // sheet whose drawing carries ink.
    double before[5];
    for (int k = 0; k < 5; ++k)
        before[k] = flow(k);
    const QString path = TempPath(QStringLiteral("первая шахта.grh"));
    ASSERT_TRUE(SaveSchemeToName(path));
    Trigger("New1");
    ASSERT_TRUE(OpenDocumentByName(path));
    ProcessEvents();
    // The document read is another one than the one saved.
    for (int32_t node : surface)
        EXPECT_EQ(Doc().Nodes.Items[Doc().Nodes.IndexOf(node)].NodeKind, 1) << node;
    Trigger("Zad_ER");
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(flow(k), before[k], 0.01) << k;
    ExpectEachPickedByAClickOf(numbers);

    const QString pdf = TempPath(QStringLiteral("первая шахта.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    TGRect extent;
    GetSchemeExtent(extent);
    TPrintJob job;
    job.FormatRect = SheetSizeByName(QStringLiteral("A4"), false);
    job.WorldRect = {extent.Left - 100, extent.Top + 100, extent.Right + 100, extent.Bottom - 100};
    job.Portrait = false;
    TQtPrintTarget target(printer);
    PrintScheme(target, job);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        return;
    const QString prefix = TempPath(QStringLiteral("page"));
    QProcess::execute(pdftoppm, {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                 QStringLiteral("1"), pdf, prefix});
    const QStringList pages =
        QDir(TempPath(QString())).entryList({QStringLiteral("page*.png")}, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());
    const QImage page(TempPath(pages.first()));
    int ink = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ink += page.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(ink, 100);
    vztest::SaveShot(page, QStringLiteral("vz_new_mine_pdf.png"));
}

INSTANTIATE_TEST_SUITE_P(Origins, NewMineTest,
                         ::testing::Values(TNewMineCase{"Drawn", TOrigin::Drawn},
                                           TNewMineCase{"Imported", TOrigin::Imported}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
