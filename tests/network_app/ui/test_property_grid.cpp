// The left panel of the scheme window: the property grid and its popup,
// the data grid, and the Сервис commands on the selection.

#include "SchemeWindowFixture.h"
#include "SeparatorParams.h"
#include "TestSupport.h"

#include "AUIDialogs.h"
#include "AUtils.h"
#include "CadLog.h"
#include "CadProps.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeEditor.h"
#include "SchemeFixtureBuilder.h"
#include "ZorvanApp.h"
#include "ZorvanTasks.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>

namespace {

// Two branches that meet at node 6, with matching table rows, so that a test can compare the
// document, the table and the panel after one action.
class PropertyGridTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        // The base fixture goes first, since the lines below already use DrawWin and the document.
        SchemeWindowTest::SetUp();
        DrawWin->resize(1200, 800);
        DrawWin->show();
        QApplication::processEvents();
        SchemeFixtureBuilder fx(Doc());
        fx.AddBranch(5, {0, 0}, {400, 0}, 5, 6, QStringLiteral("Штрек 1"));
        fx.AddBranch(6, {400, 0}, {400, 300}, 6, 7, QStringLiteral("Уклон"));
        Doc().RecountNodeUse();
        TAStringGrid& g = NetworkTables().TablData;
        // Data starts below the header rows: row kHeaderRows belongs to branch 5 and the next one
        // to branch 6.
        g.SetRowCount(kHeaderRows + 2);
        const char* rows[2][4] = {{"5", "5", "6", "ОЗ"}, {"6", "6", "7", ""}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                g.SetCells(c, kHeaderRows + r, QString::fromUtf8(rows[r][c]));
        // Only branch 5 gets a value in column 22; the rotation test expects its sign to flip.
        g.SetCells(22, kHeaderRows, QStringLiteral("3"));
        UpdateVisibleFigures();
        grid = DrawWin->PropGrid;
    }
    void TearDown() override {
        // The separator is shared by the whole process, so a test that changed it must not pass it
        // on to the next.
        Utils_SetDecimalSeparator(QChar());
        SchemeWindowTest::TearDown();
    }
    // Takes the position in the document, not the branch number: Select(0) picks branch 5. The
    // node selection is cleared first so that the grid describes the branch, and the grid is
    // refreshed explicitly.
    void Select(int index) {
        Doc().SelectedNode = -1;
        Doc().Select(index);
        RefreshPropertyGrid();
    }
    // A cell without an item reads as an empty string, so a missing cell fails a comparison
    // instead of crashing the test.
    QString Cell(int row, int col) const {
        const QTableWidgetItem* it = grid->item(row, col);
        return it ? it->text() : QString();
    }
    bool Enabled(const char* name) const {
        return DrawWin->Item(QString::fromLatin1(name))->isEnabled();
    }
    QTableWidget* grid = nullptr;
};

TEST_F(PropertyGridTest, BranchRowsHeaderSelectionAndMenus) {
    Select(0);
    // Row 0 is the header, so 18 rows mean 17 properties.
    EXPECT_EQ(grid->rowCount(), 18);
    EXPECT_EQ(Cell(0, 0), QStringLiteral("Свойство"));
    EXPECT_EQ(Cell(2, 0), QStringLiteral("Номер"));
    EXPECT_EQ(Cell(2, 1), QStringLiteral("5"));
    EXPECT_EQ(Cell(3, 1), QStringLiteral("Штрек 1"));
    EXPECT_EQ(Cell(2, 2), QStringLiteral("..."));
    EXPECT_TRUE(DrawWin->pnlNameStat->text().startsWith(QStringLiteral("Ветвь 5")));
    EXPECT_EQ(SelectedBranchNumber, 5);
    EXPECT_EQ(SelectedBranchName, QStringLiteral("Штрек 1"));
    EXPECT_EQ(SelectedBranchForTask(), 5);
    for (const char* item : {"miRotateBr", "MResetBranch", "MCutBranch", "miVentOZ"})
        EXPECT_TRUE(Enabled(item)) << item;
    EXPECT_FALSE(DrawWin->Item(QStringLiteral("MMergeBranch"))->isEnabled());
    EXPECT_FALSE(DrawWin->Item(QStringLiteral("MResteNBr"))->isVisible());
    EXPECT_TRUE(Enabled("btnFromExt"));
    // The data grid shows the branch's row.
    EXPECT_EQ(DrawWin->DataGrid->item(3, 1)->text(), QStringLiteral("ОЗ"));

    Select(1);
    EXPECT_FALSE(Enabled("miVentOZ")) << "not a face";
    EXPECT_TRUE(Enabled("miRotateBr"));

    // A node: seven rows; nothing: the header row and an empty one.
    Doc().Select(-1);
    // SelectedNode is an index, so node number 6 has to be looked up first.
    Doc().SelectedNode = Doc().Nodes.IndexOf(6);
    RefreshPropertyGrid();
    EXPECT_EQ(grid->rowCount(), 8);
    EXPECT_TRUE(DrawWin->pnlNameStat->text().startsWith(QStringLiteral("Узел 6, Вертикальная отметка")));
    // 0 stands for no selected branch.
    EXPECT_EQ(SelectedBranchNumber, 0);
    EXPECT_FALSE(Enabled("miRotateBr"));
    Doc().SelectedNode = -1;
    RefreshPropertyGrid();
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_TRUE(DrawWin->pnlNameStat->text().isEmpty());
}

// Stored texts written with a point are shown with the user's comma, as
// the computed numbers beside them; Enter on a value left as shown keeps the
// stored text, a typed value is taken as typed.
TEST_F(PropertyGridTest, TheDataGridShowsEveryNumberWithTheUsersSeparator) {
    Utils_SetDecimalSeparator(QLatin1Char(','));
    TAStringGrid& g = NetworkTables().TablData;
    const int row = kHeaderRows;
    struct TCell {
        int col;
        const char* stored;
        const char* shown;
    };
    // Besides plain numbers, the cases cover a value already stored with a comma and a number with
    // a letter suffix, which is still converted. A name such as "Штрек 1.2" must keep its point,
    // because it is text.
    const TCell cells[] = {
        {dcResistance, "0.0021", "0,0021"}, {dcLength, "28.3", "28,3"},
        {dcSection, "5.3", "5,3"},          {dcNaturalDraught, "1.25", "1,25"},
        {dcFlowNormal, "66,98", "66,98"},   {dcAeroCoef, "25.5-А", "25,5-А"},
        {dcName, "Штрек 1.2", "Штрек 1.2"}, {dcType, "ОЗ", "ОЗ"},
    };
    for (const TCell& c : cells)
        g.SetCells(c.col, row, QString::fromUtf8(c.stored));
    Select(0);
    QTableWidget* data = DrawWin->DataGrid;
    for (const TCell& c : cells) {
        EXPECT_EQ(data->item(c.col, 1)->text(), QString::fromUtf8(c.shown)) << c.col;
        // Showing a value must not rewrite the table: "0.0021" stays stored while the grid
        // displays "0,0021".
        EXPECT_EQ(g.Cells(c.col, row), QString::fromUtf8(c.stored)) << c.col;
    }
    DrawWin->ShowPropertyPanel();
    // Brings the tab page that holds the data grid to the front, whether the grid is the page
    // itself or lies deeper inside it.
    for (QTabWidget* tabs : DrawWin->findChildren<QTabWidget*>())
        if (tabs->indexOf(data) >= 0 || tabs->isAncestorOf(data))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(data) || tabs->widget(i) == data)
                    tabs->setCurrentIndex(i);
    QApplication::processEvents();
    if (!qEnvironmentVariable("VZ_SHOTS").isEmpty())
        DrawWin->grab().save(qEnvironmentVariable("VZ_SHOTS") + QStringLiteral("/property_grid_numbers.png"));

    // Edits one value the way a user would. The table column serves as the grid row, and a null
    // typed leaves the editor's text as shown.
    auto enter = [&](int col, const QString* typed) {
        data->setFocus();
        data->setCurrentCell(col, 1);
        data->editItem(data->item(col, 1));
        auto* editor = data->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        if (typed)
            editor->setText(*typed);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &key);
        // Qt's item delegate commits on Return through a queued call, so the table changes only
        // when events are processed. The second pass takes up what the first one queued.
        QApplication::processEvents();
        QApplication::processEvents();
    };
    enter(dcResistance, nullptr);
    // The editor held "0,0021", so storing its text blindly would have replaced the point.
    EXPECT_EQ(g.Cells(dcResistance, row), QStringLiteral("0.0021"));
    const QString typed = QStringLiteral("0,003");
    enter(dcLength, &typed);
    EXPECT_EQ(g.Cells(dcLength, row), typed);
}

TEST_F(PropertyGridTest, EnterAppliesTheTypedName) {
    Select(0);
    // The row is looked up by property code, so the test does not depend on the order of the rows.
    const int row = PropertyRowOfCode(idBranchLine, 2);
    grid->setFocus();
    grid->setCurrentCell(row, 1);
    grid->editItem(grid->item(row, 1));
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Штрек 2"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // The commit after Return is queued, so the name is not in the document until these passes
    // have run.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(Doc().BranchAt(0)->Name, QStringLiteral("Штрек 2"));
    // An edit in the grid must also mark the scheme as unsaved.
    EXPECT_TRUE(SchemeModified);
}

TEST_F(PropertyGridTest, PopupOfTheNumberRowExcludesTheBranch) {
    Select(0);
    // The menu is returned while still open, which lets the test read and trigger its actions
    // without a nested loop.
    QMenu* menu = ShowPropertyMenu(PropertyRowOfCode(idBranchLine, 3));
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Выводить?"), QStringLiteral("Убрать из расчета")}));
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    menu->actions()[1]->trigger();
    menu->close();
    // Exclusion is kept as a negative number: 5 becomes -5, and the document and the table have to
    // agree on it.
    EXPECT_EQ(Doc().BranchAt(0)->Number, -5);
    EXPECT_EQ(NetworkTables().TablData.Cells(dcNumber, kHeaderRows), QStringLiteral("-5"));
}

TEST_F(PropertyGridTest, ScreenshotOfTheGridWithItsPopup) {
    Select(0);
    DrawWin->ShowPropertyPanel();
    QApplication::processEvents();
    QMenu* menu = ShowPropertyMenu(PropertyRowOfCode(idBranchLine, 9));
    ASSERT_NE(menu, nullptr);
    QApplication::processEvents();
    // The window with the popup drawn where it stands.
    QImage shot = DrawWin->grab().toImage();
    // The popup is a window of its own and is absent from the main window's grab, so it is painted
    // in at its screen position converted to window coordinates.
    QPainter p(&shot);
    p.drawPixmap(DrawWin->mapFromGlobal(menu->pos()), menu->grab());
    // Painting has to end before the image is handed on for saving.
    p.end();
    vztest::SaveShot(shot, QStringLiteral("vz_property_grid.png"));
    menu->close();
}

TEST_F(PropertyGridTest, ServiceCommandsOnTheSelection) {
    Select(0);
    DrawWin->Item(QStringLiteral("miRotateBr"))->trigger();
    // Branch 5 ran from node 5 to node 6, so after the turn it starts at 6. The table row follows,
    // and the 3 in column 22 becomes -3.
    EXPECT_EQ(Doc().BranchAt(0)->StartNode, 6);
    EXPECT_EQ(NetworkTables().TablData.Cells(dcStartNode, kHeaderRows), QStringLiteral("6"));
    EXPECT_EQ(NetworkTables().TablData.Cells(22, kHeaderRows), QStringLiteral("-3"));

    QStringList asked;
    QString answer;
    // Stands in for the input dialog: text arrives holding the offered value and leaves holding
    // the answer, and true means the user confirmed. Joining the three strings lets one comparison
    // check caption, prompt and offer.
    PropertyPrompts().Input = [&](const QString& caption, const QString& prompt, QString& text) {
        asked << caption + QLatin1Char('|') + prompt + QLatin1Char('|') + text;
        text = answer;
        return true;
    };
    answer = QStringLiteral("6");
    DrawWin->Item(QStringLiteral("NBrnSearch"))->trigger();
    EXPECT_EQ(asked.last(), QStringLiteral("Поиск ветви|Введите номер ветви|0"));
    // Selected is an index: branch number 6 sits at position 1.
    EXPECT_EQ(Doc().Selected, 1);
    EXPECT_EQ(DrawWin->Item(QStringLiteral("NBrnSearch"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    answer = QStringLiteral("12");
    DrawWin->Item(QStringLiteral("NNodeSearch"))->trigger();
    // Neither branch uses node 12, so the search must report it in a message box.
    EXPECT_EQ(BoxTexts().last(), QString::fromUtf8("Узел c номером 12 не найден"));
    answer = QStringLiteral("7");
    DrawWin->Item(QStringLiteral("NNodeSearch"))->trigger();
    // CenteredNode holds the node's number, unlike SelectedNode, which holds an index.
    EXPECT_EQ(Doc().CenteredNode, 7);
    EXPECT_TRUE(DrawWin->pnlNameStat->text().startsWith(QStringLiteral("Узел 7")));

    // The scale asks once and takes that answer.
    asked.clear();
    answer = QStringLiteral("2");
    // Copied before the command, which changes the branch in place. The factor divides: with 2, an
    // end at (400, 300) moves to (200, 150).
    const TGPoint end = Doc().BranchAt(1)->SecondPoint;
    DrawWin->Item(QStringLiteral("ChangeScale"))->trigger();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("Введите коэффициент|2.0")));
    EXPECT_EQ(Doc().BranchAt(1)->SecondPoint, (TGPoint{end.X / 2, end.Y / 2}));

    // Style resets: the selected branch, then every branch.
    for (int i : {0, 1})
        Doc().BranchAt(i)->UseLayerStyle = 0;
    Select(1);
    DrawWin->Item(QStringLiteral("MResetBranch"))->trigger();
    EXPECT_EQ(Doc().BranchAt(1)->UseLayerStyle, 1);
    EXPECT_EQ(Doc().BranchAt(0)->UseLayerStyle, 0);
    DrawWin->Item(QStringLiteral("MResetBranchAll"))->trigger();
    EXPECT_EQ(Doc().BranchAt(0)->UseLayerStyle, 1);

    // The photograph.
    Select(0);
    DrawWin->Item(QStringLiteral("btnImage"))->trigger();
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("Не задано изображение"));
}

// "Уменьшение (увеличение) координат" asks in the program's input dialog:
// the factor it offers has the user's separator, and a factor typed with
// either separator is taken.
class ScaleFactorTest : public PropertyGridTest, public ::testing::WithParamInterface<QChar> {
protected:
    // The prompt handler is global, so the saved one is put back before the base fixture is taken
    // down.
    void TearDown() override {
        PropertyPrompts().Input = saved;
        PropertyGridTest::TearDown();
    }
    // Initialised when the fixture is constructed, which is before the test body installs its own
    // handler.
    std::function<bool(const QString&, const QString&, QString&)> saved = PropertyPrompts().Input;
};

TEST_P(ScaleFactorTest, OffersItsFactorWithTheUsersSeparator) {
    Utils_SetDecimalSeparator(GetParam());
    const QString s = GetParam();
    // Sends the prompt to the real dialog, so that the offered text and the parsing of the answer
    // are both exercised.
    PropertyPrompts().Input = [](const QString& caption, const QString& prompt, QString& text) {
        return ShowInputQuery(caption, prompt, text);
    };
    // The whole scheme in view: the command scales what the view shows.
    ZoomToFit();
    UpdateVisibleFigures();
    const TGPoint end = Doc().BranchAt(1)->SecondPoint;
    struct {
        const char* typed; // null: the factor as offered
        bool halves;
    } answers[] = {{nullptr, true}, {"0,5", false}, {"0.5", false}};
    // Carried from one answer to the next, as the document is not reset in between: an end at
    // (400, 300) goes to (200, 150), back to (400, 300), then to (800, 600).
    TGPoint expected = end;
    for (const auto& a : answers) {
        QString offered;
        // Has to be arranged before the trigger, which blocks while the dialog is open. The
        // captured locals stay alive because the command returns within the same pass of the loop.
        WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            offered = dialog->textValue();
            vztest::GrabWhenAsked(dialog, QStringLiteral("scale_factor"), GetParam());
            // With null the dialog is accepted untouched, so the program must be able to read back
            // its own offer, "2,0" or "2.0".
            if (a.typed)
                dialog->setTextValue(QString::fromUtf8(a.typed));
            dialog->accept();
        });
        DrawWin->Item(QStringLiteral("ChangeScale"))->trigger();
        EXPECT_EQ(offered, QStringLiteral("2") + s + QStringLiteral("0"));
        // A factor of 2 halves the coordinates, 0.5 doubles them.
        expected = a.halves ? TGPoint{expected.X / 2, expected.Y / 2}
                                  : TGPoint{expected.X * 2, expected.Y * 2};
        EXPECT_EQ(Doc().BranchAt(1)->SecondPoint, expected) << (a.typed ? a.typed : "offered");
    }
    // A rejected factor would show this message; neither separator may cause it, whichever one the
    // user has set.
    EXPECT_TRUE(BoxTexts().filter(QStringLiteral("Недопустимое значение")).isEmpty());
}

// Runs the test once for each separator, so "0,5" and "0.5" are each tried as the user's own form
// and as the other one.
INSTANTIATE_TEST_SUITE_P(BothSeparators, ScaleFactorTest, vztest::BothSeparators(),
                         vztest::SeparatorParamName());

} // namespace
