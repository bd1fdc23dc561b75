// The left panel's grids of the scheme window keep what they show: a text
// typed into a cell of the data grid or the property grid and left without
// Enter, in each way a user leaves it, is taken with the checks of Enter
// before anything else acts; a refused text stops what the user did.
#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AUtils.h"
#include "CadLog.h"
#include "CadProps.h"
#include "GBranch.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "fData.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

double Flow(int32_t branch) {
    const int row = FindBranchRow(branch);
    return row > 0 ? TextToFloatDef(NetworkTables().TablData.Cells(dcFlowNormal, row), -1.0)
                   : -1.0;
}

class GridEditsTakenTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        // A copy of the example, so that saving writes into the test's folder.
        copy = TempPath(QStringLiteral("Пример.grh"));
        ASSERT_TRUE(QFile::copy(ExampleMine(), copy));
        ASSERT_TRUE(OpenDocumentByName(copy));
        DrawWin->resize(1400, 900);
        DrawWin->show();
        ProcessEvents();
        ZoomToFit();
        Utils_SetDecimalSeparator(QLatin1Char(','));
        DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
        ProcessEvents();
        SelectBranch(1);
        BoxCalls().clear();
    }
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        SchemeWindowTest::TearDown();
    }
    void SelectBranch(int32_t number) {
        Doc().SelectedNode = -1;
        Doc().Select(Doc().IndexOfBranchNumber(number));
        RefreshPropertyGrid();
    }
    QString Stored(int col, int32_t branch = 1) const {
        return NetworkTables().TablData.Cells(col, FindBranchRow(branch));
    }
    // Types the text into the grid's cell as a user does, without Enter.
    static QLineEdit* TypeWithoutEnter(QTableWidget* grid, int row, const QString& text) {
        for (int i = 0; i < DrawWin->PageBook->count(); ++i)
            if (DrawWin->PageBook->widget(i)->isAncestorOf(grid))
                DrawWin->PageBook->setCurrentIndex(i);
        ProcessEvents();
        grid->setFocus();
        grid->setCurrentCell(row, 1);
        grid->editItem(grid->item(row, 1));
        ProcessEvents();
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        if (!editor)
            return nullptr;
        editor->selectAll();
        SendKey(editor, Qt::Key_Backspace);
        for (const QChar ch : text)
            SendKey(editor, 0, QString(ch));
        return editor;
    }
    static void ClickToolButton(const char* name) {
        QAction* a = DrawWin->Item(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        QWidget* b = DrawWin->ToolBar1->widgetForAction(a);
        ASSERT_NE(b, nullptr) << name;
        ClickAt(b, b->rect().center());
    }
    // The item chosen with the mouse: its menu opened from the menu bar.
    static void ChooseMenuItem(const char* top, const char* item) {
        QAction* menuAction = DrawWin->Item(QString::fromLatin1(top));
        ASSERT_NE(menuAction, nullptr) << top;
        QMenuBar* bar = DrawWin->menuBar();
        ClickAt(bar, bar->actionGeometry(menuAction).center());
        QMenu* menu = menuAction->menu();
        if (!menu->isVisible())
            return; // refused: the menu did not open
        QAction* a = DrawWin->Item(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        ClickAt(menu, menu->actionGeometry(a).center());
        menu->close();
        ProcessEvents();
    }
    // The ways a user leaves a cell or starts a command; each is done after
    // the text has been typed.
    struct TWay {
        const char* name;
        std::function<void(QTableWidget* grid, int row)> leave;
        bool saves = false; // the file holds the result
    };
    std::vector<TWay> Ways() {
        return {
            {"another row",
             [](QTableWidget* grid, int row) {
                 const int other = row == 5 ? 6 : 5;
                 ClickAt(grid->viewport(), grid->visualItemRect(grid->item(other, 1)).center());
             }},
            {"another page",
             [](QTableWidget* grid, int) {
                 QTabBar* tabs = DrawWin->PageBook->tabBar();
                 const int page = DrawWin->PageBook->widget(0)->isAncestorOf(grid) ? 1 : 0;
                 ClickAt(tabs, tabs->tabRect(page).center());
             }},
            {"the scheme", [](QTableWidget*, int) { ClickOnScheme(QPoint(5, 5)); }},
            {"another window",
             [](QTableWidget*, int) {
                 RVForm->show();
                 ClickAt(RVForm->TablData->viewport(), QPoint(40, 60));
             }},
            {"the tool bar's run", [](QTableWidget*, int) { ClickToolButton("btnExtCalc"); }},
            {"the menu's run", [](QTableWidget*, int) { ChooseMenuItem("miRun", "Zad_ER"); }},
            {"save", [](QTableWidget*, int) { ClickToolButton("btnSave"); }, true},
            {"close",
             [](QTableWidget*, int) {
                 BoxAnswers().push_back(ID::YES); // "Сохранить данные?"
                 DrawWin->close();
                 ProcessEvents();
             },
             true},
        };
    }
    // Back to the example's copy as the file holds it, the window open.
    void Reopen() {
        DrawWin->show();
        ASSERT_TRUE(OpenDocumentByName(copy));
        ProcessEvents();
        SelectBranch(1);
    }

    // The file as the example holds it again, reopened.
    void StartAgainFromTheExample() {
        ASSERT_TRUE(QFile::remove(copy));
        ASSERT_TRUE(QFile::copy(ExampleMine(), copy));
        Reopen();
    }

    QString copy;
};

// The data grid: the resistance of branch 1 typed over and left.
TEST_F(GridEditsTakenTest, TheDataGridTakesWhatIsTypedInEveryWayTheCellIsLeft) {
    QTableWidget* grid = DrawWin->DataGrid;
    const double before = Flow(1);
    // The flow the typed resistance gives, typed with Enter and run.
    ASSERT_NE(TypeWithoutEnter(grid, dcResistance, QStringLiteral("0,021")), nullptr);
    SendKey(grid->viewport()->findChild<QLineEdit*>(), Qt::Key_Return, QStringLiteral("\r"));
    ProcessEvents();
    ASSERT_EQ(Stored(dcResistance), QStringLiteral("0,021"));
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    const double typedFlow = Flow(1);
    ASSERT_GT(std::abs(typedFlow - before), 1.0);
    ASSERT_TRUE(OpenDocumentByName(copy)); // back to the file's resistance
    SelectBranch(1);
    const QString original = Stored(dcResistance);

    for (const TWay& way : Ways()) {
        SCOPED_TRACE(way.name);
        BoxCalls().clear();
        ASSERT_NE(TypeWithoutEnter(grid, dcResistance, QStringLiteral("0,021")), nullptr);
        if (std::string(way.name) == "the scheme")
            vztest::SaveShot(DrawWin->grab(), QStringLiteral("vz_grid_edit_typed.png"));
        way.leave(grid, dcResistance);
        ProcessEvents();
        EXPECT_EQ(BoxCalls().size(), way.saves && std::string(way.name) == "close" ? 1u : 0u)
            << BoxTexts().join('\n').toStdString();
        if (way.saves) {
            Reopen();
        }
        EXPECT_EQ(Stored(dcResistance), QStringLiteral("0,021"));
        // The cell shows what is kept.
        SelectBranch(1);
        EXPECT_EQ(grid->item(dcResistance, 1)->text(), QStringLiteral("0,021"));
        if (std::string(way.name).find("run") != std::string::npos) {
            EXPECT_NEAR(Flow(1), typedFlow, 1e-9);
        }
        // The next way starts from the file's value.
        NetworkTables().TablData.SetCells(dcResistance, FindBranchRow(1), original);
        if (way.saves)
            StartAgainFromTheExample();
        SelectBranch(1);
    }
}

// The property grid: the name of branch 1 typed over and left.
TEST_F(GridEditsTakenTest, ThePropertyGridTakesWhatIsTypedInEveryWayTheCellIsLeft) {
    QTableWidget* grid = DrawWin->PropGrid;
    const int row = PropertyRowOfCode(idBranchLine, 2);
    const int index = Doc().IndexOfBranchNumber(1);
    const QString original = Doc().BranchAt(index)->Name;
    const QString typed = QStringLiteral("Ствол новый");
    for (const TWay& way : Ways()) {
        SCOPED_TRACE(way.name);
        BoxCalls().clear();
        ASSERT_NE(TypeWithoutEnter(grid, row, typed), nullptr);
        way.leave(grid, row);
        ProcessEvents();
        if (way.saves)
            Reopen();
        const int i = Doc().IndexOfBranchNumber(1);
        ASSERT_GE(i, 0);
        EXPECT_EQ(Doc().BranchAt(i)->Name, typed);
        SelectBranch(1);
        EXPECT_EQ(grid->item(row, 1)->text(), typed);
        Doc().BranchAt(i)->Name = original;
        if (way.saves)
            StartAgainFromTheExample();
        SelectBranch(1);
    }
}

// A text that the cell refuses stops the command: the message of Enter,
// the command not run, the cell back to what is kept and in view.
TEST_F(GridEditsTakenTest, ARefusedTextStopsTheCommand) {
    QTableWidget* data = DrawWin->DataGrid;
    const int lengthRow = FindBranchRow(1);
    const QString length = Stored(dcLength);
    // A mark in the flow cell that a run would overwrite.
    NetworkTables().TablData.SetCells(dcFlowNormal, lengthRow, QStringLiteral("run not made"));
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"tool bar", [] { ClickToolButton("btnExtCalc"); }},
        {"menu", [] { ChooseMenuItem("miRun", "Zad_ER"); }},
        {"save", [] { ClickToolButton("btnSave"); }},
        {"close", [] { DrawWin->close(); }},
    };
    SchemeModified = true; // closing would ask to save
    for (const auto& [name, run] : commands) {
        SCOPED_TRACE(name);
        BoxCalls().clear();
        ASSERT_NE(TypeWithoutEnter(data, dcLength, QStringLiteral("сто")), nullptr);
        run();
        ProcessEvents();
        ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
        EXPECT_TRUE(BoxCalls()[0].Text.contains(QStringLiteral("сто"))) << BoxCalls()[0].Text.toStdString();
        EXPECT_EQ(Stored(dcFlowNormal), QStringLiteral("run not made"));
        EXPECT_EQ(Stored(dcLength), length);
        EXPECT_TRUE(DrawWin->isVisible());
        EXPECT_EQ(data->item(dcLength, 1)->text(),
                  NetworkTables().ShownCellText(NetworkTables().TablData, dcLength, length));
        EXPECT_TRUE(DrawWin->PageBook->widget(DrawWin->PageBook->currentIndex())->isAncestorOf(data));
        EXPECT_EQ(data->currentRow(), dcLength);
    }
    vztest::SaveShot(DrawWin->grab(), QStringLiteral("vz_grid_edit_refused.png"));

    // The property grid: a node's X that is no number.
    const int node = Doc().Nodes.IndexOf(Doc().BranchAt(Doc().IndexOfBranchNumber(1))->StartNode);
    ASSERT_GE(node, 0);
    Doc().Select(-1);
    Doc().SelectedNode = node;
    RefreshPropertyGrid();
    QTableWidget* props = DrawWin->PropGrid;
    const int xRow = PropertyRowOfCode(idNodes, 40);
    const QString x = props->item(xRow, 1)->text();
    BoxCalls().clear();
    ASSERT_NE(TypeWithoutEnter(props, xRow, QStringLiteral("abc")), nullptr);
    ClickToolButton("btnExtCalc");
    ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(Stored(dcFlowNormal), QStringLiteral("run not made"));
    EXPECT_EQ(props->item(xRow, 1)->text(), x);
    EXPECT_EQ(props->currentRow(), xRow);
    // Typed again and right, the run goes.
    BoxCalls().clear();
    ASSERT_NE(TypeWithoutEnter(props, xRow, x), nullptr);
    ClickToolButton("btnExtCalc");
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_NE(Stored(dcFlowNormal), QStringLiteral("run not made"));
}

// The data window's grids the same: a cell being typed into is taken
// before a click on the window's buttons acts (they take no focus).
TEST_F(GridEditsTakenTest, TheDataWindowTakesWhatIsTypedBeforeItsButtonsAct) {
    RVForm->show();
    RVForm->SetActivePage(rvpNetwork);
    ProcessEvents();
    TAUIStringGrid* view = RVForm->TablData;
    const int row = FindBranchRow(1);
    auto typeWithoutEnter = [&](int col, const QString& text) {
        const QModelIndex idx = view->model()->index(row, col);
        view->setFocus();
        view->setCurrentIndex(idx);
        view->edit(idx);
        ProcessEvents();
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        SendKey(editor, Qt::Key_Backspace);
        for (const QChar ch : text)
            SendKey(editor, 0, QString(ch));
    };
    const double before = Flow(1);
    typeWithoutEnter(dcResistance, QStringLiteral("0,021"));
    ClickAt(RVForm->btnCalc, RVForm->btnCalc->rect().center());
    EXPECT_EQ(Stored(dcResistance), QStringLiteral("0,021"));
    EXPECT_GT(std::abs(Flow(1) - before), 1.0);
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();

    // Refused: the run is not made, the cell keeps its value.
    NetworkTables().TablData.SetCells(dcFlowNormal, row, QStringLiteral("run not made"));
    const QString length = Stored(dcLength);
    typeWithoutEnter(dcLength, QStringLiteral("сто"));
    ClickAt(RVForm->btnCalc, RVForm->btnCalc->rect().center());
    ProcessEvents();
    EXPECT_EQ(Stored(dcLength), length);
    EXPECT_EQ(Stored(dcFlowNormal), QStringLiteral("run not made"));
    EXPECT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
}

} // namespace
