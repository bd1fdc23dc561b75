// The data window over the example mine after a run: a column the run
// writes takes no typed value from any key or click, and the search of a
// column takes a number as the grid shows it.
#include "SchemeWindowFixture.h"

#include "AGridUtils.h"
#include "AUIGrid.h"
#include "AUtils.h"
#include "CadLog.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "SeparatorParams.h"
#include "TestSupport.h"
#include "fData.h"

#include <QTabBar>
#include <QTableWidget>

namespace {

class ComputedColumnsTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        DrawWin->Item(QStringLiteral("btnExtCalc"))->trigger();
        ProcessEvents();
        RVForm->resize(1200, 700);
        RVForm->show();
        RVForm->activateWindow();
        QApplication::setActiveWindow(RVForm);
        ProcessEvents();
        BoxCalls().clear();
    }
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        SchemeWindowTest::TearDown();
    }
    static void ShowPage(int page) {
        QTabBar* tabs = RVForm->PageControl1->tabBar();
        ClickAt(tabs, tabs->tabRect(page).center());
        ASSERT_EQ(RVForm->ActivePage(), page);
    }
    static QLineEdit* Editor(TAUIStringGrid* view) {
        return qobject_cast<QLineEdit*>(OpenCellEditor(view));
    }
    static void TypeKeys(QWidget* w, const QString& text) {
        for (const QChar ch : text)
            SendKey(w, 0, QString(ch));
    }
    // An editor opened on the cell, its text typed over, then Tab.
    static void TypeThenTab(TAUIStringGrid* view, int col, int row, const QString& text) {
        view->setFocus();
        view->setCurrentIndex(view->model()->index(row, col));
        view->edit(view->currentIndex());
        ProcessEvents();
        QLineEdit* editor = Editor(view);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        SendKey(editor, Qt::Key_Backspace);
        TypeKeys(editor, text);
        SendKey(editor, Qt::Key_Tab, QStringLiteral("\t"));
        ProcessEvents();
    }
    // Every way a user starts an edit, tried on the cell: typing over it,
    // F2, Enter, a click on the current cell and a double click (which on
    // the fan page opens the fan library instead). The text
    // of the first editor that opened, if any, is typed and taken.
    static bool AnyEditorOpens(TAUIStringGrid* view, int col, int row, bool doubleClick = true) {
        const QModelIndex idx = view->model()->index(row, col);
        const auto tryKey = [&](int key, const QString& text) {
            view->setFocus();
            view->setCurrentIndex(idx);
            SendKey(view, key, text);
            ProcessEvents();
            return Editor(view) != nullptr;
        };
        const auto tryClick = [&](bool twice) {
            view->setCurrentIndex(idx);
            const QPoint at = view->visualRect(idx).center();
            ClickAt(view->viewport(), at);
            if (twice) {
                QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at),
                                view->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(view->viewport(), &dbl);
                ProcessEvents();
            }
            return Editor(view) != nullptr;
        };
        bool opened = tryKey(Qt::Key_7, QStringLiteral("7")) || tryKey(Qt::Key_F2, QString()) ||
                      tryKey(Qt::Key_Return, QStringLiteral("\r")) || tryClick(false) ||
                      (doubleClick && tryClick(true));
        if (QLineEdit* e = Editor(view)) {
            TypeKeys(e, QStringLiteral("77"));
            SendKey(e, Qt::Key_Return, QStringLiteral("\r"));
            ProcessEvents();
        }
        return opened;
    }
};

// Tab out of the typed required flow moves on without an editor on the
// run's flow, on the page "Сеть" and on the page "Потребители"; the flows
// stay the run's.
TEST_F(ComputedColumnsTest, TabFromTheRequiredFlowOpensNoEditorOnTheRunsFlow) {
    TNetworkTables& t = RVForm->Tables();
    const struct {
        const char* what;
        int page;
        int32_t branch;
        int typedCol, computedCol;
    } cases[] = {{"Сеть", rvpNetwork, 5, dcRequiredFlow, dcFlowNormal},
                 {"Потребители", rvpConsumers, 21, ccRequired, ccComputed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowPage(c.page);
        TAUIStringGrid* view = c.page == rvpNetwork ? RVForm->TablData : RVForm->TablConsumers;
        const TAStringGrid& g = *view->Grid();
        const int row = FindGridRowByInt(g, 0, c.branch);
        ASSERT_GT(row, 1);
        const int dataRow = FindBranchRow(c.branch);
        const QString flow = t.TablData.Cells(dcFlowNormal, dataRow);
        ASSERT_FALSE(flow.trimmed().isEmpty());

        TypeThenTab(view, c.typedCol, row, QStringLiteral("15"));
        EXPECT_EQ(Editor(view), nullptr);
        // Typing on goes nowhere: the cell and the branch keep the run's flow.
        TypeKeys(view, QStringLiteral("99"));
        SendKey(view, Qt::Key_Return, QStringLiteral("\r"));
        ProcessEvents();
        if (QLineEdit* e = Editor(view))
            SendKey(e, Qt::Key_Escape);
        ProcessEvents();
        EXPECT_EQ(t.TablData.Cells(dcFlowNormal, dataRow), flow);
        if (c.page == rvpConsumers) {
            EXPECT_EQ(g.Cells(ccComputed, row), flow);
        }
        EXPECT_TRUE(ShownNumberText(t.TablData.Cells(dcRequiredFlow, dataRow)) ==
                    ShownNumberText(QStringLiteral("15")));
    }
}

// Every column a run writes, on every grid of the window, takes no editor
// from any key or click; a column of input beside them still does.
TEST_F(ComputedColumnsTest, NoKeyOrClickEditsAComputedColumn) {
    TNetworkTables& t = RVForm->Tables();
    const struct {
        const char* grid;
        int page;
        TAUIStringGrid* TRVForm::*view;
        QList<int> computed;
        int input;
    } cases[] = {
        {"Сеть",
         rvpNetwork,
         &TRVForm::TablData,
         {dcFlowNormal, dcFlowEmergency, dcVelocity, dcDepression, dcGasPercent, dcFireSpreadTime},
         dcLength},
        {"Вентиляторы", rvpFans, &TRVForm::TablVen, {vcFlow, vcDepression}, vcA},
        {"Потребители",
         rvpConsumers,
         &TRVForm::TablConsumers,
         {ccNumber, ccComputed, ccProvision},
         ccName},
        {"Узлы", rvpNodes, &TRVForm::TablDavl, {ncPressure, ncIncoming, ncOutgoing}, ncZ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        ShowPage(c.page);
        TAUIStringGrid* view = RVForm->*c.view;
        const TAStringGrid& g = *view->Grid();
        const int row = g.FixedRows() + 1;
        for (const int col : c.computed) {
            SCOPED_TRACE(col);
            const QString before = g.Cells(col, row);
            EXPECT_FALSE(AnyEditorOpens(view, col, row, c.page != rvpFans));
            EXPECT_EQ(g.Cells(col, row), before);
        }
        EXPECT_TRUE(AnyEditorOpens(view, c.input, row, c.page != rvpFans));
        // The computed cells look apart from the typed ones.
        view->clearSelection();
        view->setCurrentIndex(QModelIndex());
        ProcessEvents();
        const QImage shot = view->viewport()->grab().toImage();
        vztest::SaveShot(RVForm->grab(), QStringLiteral("vz_computed_columns_%1.png").arg(c.page));
        auto corner = [&](int col) {
            const QRect cell = view->visualRect(view->model()->index(row, col));
            return shot.pixelColor(cell.topLeft() + QPoint(3, 3));
        };
        EXPECT_NE(corner(c.computed.first()), corner(c.input));
    }
    // The left panel of the scheme window: the run's flow is not typed
    // there either.
    TAStringGrid& data = t.TablData;
    Doc().Select(Doc().IndexOfBranchNumber(5));
    RefreshPropertyGrid();
    QTableWidgetItem* flow = DrawWin->DataGrid->item(dcFlowNormal, 1);
    ASSERT_NE(flow, nullptr);
    EXPECT_FALSE(flow->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(DrawWin->DataGrid->item(dcLength, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(data.Cells(dcFlowNormal, FindBranchRow(5)).isEmpty());
    // Nor a node's pressure among its properties.
    Doc().Select(-1);
    Doc().SelectedNode = Doc().Nodes.IndexOf(6);
    RefreshPropertyGrid();
    int pressureRows = 0;
    for (int r = 1; r < DrawWin->PropGrid->rowCount(); ++r) {
        const bool editable = DrawWin->PropGrid->item(r, 1)->flags() & Qt::ItemIsEditable;
        if (PropertyCodeOfRow(idNodes, r) == 39) {
            ++pressureRows;
            EXPECT_FALSE(editable);
        } else if (PropertyCodeOfRow(idNodes, r) == 42) {
            EXPECT_TRUE(editable) << "Z";
        }
    }
    EXPECT_EQ(pressureRows, 1);
}

// A key typed on a computed cell opens nothing and leaves the current cell
// where it is (no type-ahead jump to another row).
TEST_F(ComputedColumnsTest, AKeyOnAComputedCellLeavesTheCurrentCell) {
    ShowPage(rvpNetwork);
    TAUIStringGrid* view = RVForm->TablData;
    const QModelIndex idx = view->model()->index(FindBranchRow(5), dcFlowNormal);
    for (const auto& [key, text] : {std::pair{int(Qt::Key_7), QStringLiteral("7")},
                                    std::pair{int(Qt::Key_4), QStringLiteral("4")}}) {
        view->setFocus();
        view->setCurrentIndex(idx);
        SendKey(view, key, text);
        ProcessEvents();
        EXPECT_EQ(view->currentIndex(), idx) << text.toStdString();
        EXPECT_EQ(Editor(view), nullptr);
    }
}

// The regulator column holds the regulator a fixed flow needs, which the
// run computes, and on any other branch the emergency regulator the user
// types, which the emergency runs read: the first takes no editor, the
// second is typed and kept through a run.
TEST_F(ComputedColumnsTest, TheRegulatorColumnIsTypedOnlyWhereItIsNoResult) {
    ShowPage(rvpNetwork);
    TAStringGrid& data = RVForm->Tables().TablData;
    const int fixed = FindBranchRow(7), airway = FindBranchRow(5);
    ASSERT_EQ(data.Cells(dcType, fixed).trimmed(), kTypeFixedFlow);
    ASSERT_NE(data.Cells(dcType, airway).trimmed(), kTypeFixedFlow);
    const QString computed = data.Cells(dcCalcRegulator, fixed);
    EXPECT_FALSE(AnyEditorOpens(RVForm->TablData, dcCalcRegulator, fixed));
    EXPECT_EQ(data.Cells(dcCalcRegulator, fixed), computed);

    EXPECT_TRUE(AnyEditorOpens(RVForm->TablData, dcCalcRegulator, airway));
    const QString typed = data.Cells(dcCalcRegulator, airway);
    EXPECT_EQ(ShownNumberText(typed), ShownNumberText(QStringLiteral("777")));
    DrawWin->Item(QStringLiteral("btnExtCalc"))->trigger();
    ProcessEvents();
    EXPECT_EQ(ShownNumberText(data.Cells(dcCalcRegulator, airway)),
              ShownNumberText(QStringLiteral("777.0000")));
}

// Сервис → Поиск по колонке: the box opens with the value as the grid
// shows it, and a number is found typed with either separator.
class ColumnSearchTest : public ComputedColumnsTest, public ::testing::WithParamInterface<QChar> {};

TEST_P(ColumnSearchTest, TakesANumberAsTheGridShowsIt) {
    Utils_SetDecimalSeparator(GetParam());
    const QChar sep = GetParam();
    ShowPage(rvpNetwork);
    TAStringGrid& g = RVForm->Tables().TablData;
    // A resistance stored with a point, another to be found.
    const int start = FindBranchRow(5), target = FindBranchRow(21);
    g.SetCells(dcResistance, start, QStringLiteral("0.0021"));
    g.SetCells(dcResistance, target, QStringLiteral("0.12"));
    const struct {
        QString typed;
        bool found;
    } cases[] = {{QStringLiteral("0,12"), true},
                 {QStringLiteral("0.12"), true},
                 {QStringLiteral("0,1234567"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        BoxCalls().clear();
        g.SetCurrent(dcResistance, start);
        QString prefilled;
        RVForm->Hooks.AskText = [&](const QString&, const QString&, QString& text) {
            prefilled = text;
            text = c.typed;
            return true;
        };
        RVForm->SearchCurrentColumn();
        EXPECT_EQ(prefilled, QStringLiteral("0") + sep + QStringLiteral("0021"));
        EXPECT_EQ(g.Row(), c.found ? target : start);
        EXPECT_EQ(BoxTexts().isEmpty(), c.found) << BoxTexts().join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, ColumnSearchTest, vztest::BothSeparators(),
                         vztest::SeparatorParamName());

} // namespace
