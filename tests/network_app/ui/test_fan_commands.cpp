// The fan library and the fan graph reached from the scheme window and the
// data window of the example mine.

#include "SchemeWindowFixture.h"

#include "ACodePage.h"
#include "AUIGrid.h"
#include "CadFans.h"
#include "NetworkTables.h"
#include "VentFanLibrary.h"
#include "ZorvanApp.h"
#include "fData.h"
#include "fVentBkVent.h"
#include "fVentGrafic.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

class FanCommandsTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        ASSERT_NE(RVForm, nullptr);
        // Drops the messages that opening the mine may have produced, so the tests see only their
        // own.
        BoxCalls().clear();
    }
    // The graph window and the selected branch are globals that outlive a test. Both are reset,
    // because the next test may expect no window and no selection.
    void TearDown() override {
        delete GraficForm;
        SelectedBranchNumber = 0;
        SchemeWindowTest::TearDown();
    }
    // Call this before the action that opens the library: the action blocks in the modal window,
    // and the timer fires inside it. The function is captured by value because this call has
    // returned by then. If act leaves the window open, it is rejected, so that the blocked action
    // can go on.
    static void whenLibraryOpen(const std::function<void(TVentBkVentForm&)>& act) {
        QTimer::singleShot(0, [act] {
            auto* form = qobject_cast<TVentBkVentForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            act(*form);
            if (form->isVisible())
                form->reject();
        });
    }
    // Counts pixels of exactly pure red; blended shades at the edge of a smoothed line do not
    // count. Each match adds 1, as a bool converted to int.
    static int redPixels(const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == QColor(Qt::red).rgb();
        return n;
    }
};

} // namespace

TEST_F(FanCommandsTest, DirectoryMenuBrowsesTheFanLibrary) {
    QAction* item = DrawWin->Item(QStringLiteral("miSpravVen"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Вентиляторы"));
    auto* menu = DrawWin->findChild<QMenu*>(QStringLiteral("miDirectoriesMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->menuAction()->isVisible());
    EXPECT_TRUE(menu->actions().contains(item));

    // Shows that the callback really got the form; otherwise its checks could be missed without
    // notice.
    bool opened = false;
    whenLibraryOpen([&](TVentBkVentForm& form) {
        opened = true;
        EXPECT_FALSE(form.btnOk->isEnabled()) << "read-only: nothing to choose";
        EXPECT_EQ(form.FileName(), GetDataDir() + QStringLiteral("Ventilators.bib"));
    });
    item->trigger();
    EXPECT_TRUE(opened);
}

TEST_F(FanCommandsTest, ToolButtonShowsTheGraphOfTheSelectedFanBranch) {
    QAction* button = DrawWin->Item(QStringLiteral("btnVenGraf"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("График вентилятора"));
    // Other branches, and no selection, show nothing; a branch the data do
    // not hold is refused by its number.
    for (int32_t branch : {0, 1, 9999}) {
        SelectedBranchNumber = branch;
        button->trigger();
        EXPECT_EQ(GraficForm, nullptr) << branch;
        EXPECT_EQ(BoxTexts().join('|').startsWith(QStringLiteral(
                      "Укажите ветвь: номера 9999 нет в данных")),
                  branch == 9999)
            << BoxTexts().join('|').toStdString();
        // Cleared on each pass, so the text compared belongs to one branch only: 0 and 1 must not
        // give the refusal, 9999 must.
        BoxCalls().clear();
    }
    SelectedBranchNumber = 50;
    button->trigger();
    ASSERT_NE(GraficForm, nullptr);
    EXPECT_TRUE(GraficForm->isVisible());
    // An open window is not enough: more than 100 red pixels show that something was drawn in it.
    EXPECT_GT(redPixels(GraficForm->Picture()), 100);
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(FanCommandsTest, DataWindowPicksAFanIntoTheFanGrid) {
    // A library of its own in a data folder of its own.
    const QString folder = TempPath(QString());
    QFile lib(folder + QStringLiteral("/Ventilators.bib"));
    ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
    // One record in code page 1251, with fields split by semicolons, decimal commas and a CRLF
    // end.
    lib.write(CodePage1251::encode(
        QStringLiteral("+;ПримерВО-1;1;30;40;120;-0,02778;2,27778;275,556;50;320;80;280;110;190;"
                       "\r\n")));
    // Closed before the library is opened, so that the buffered record is on disk.
    lib.close();
    // The closing slash is needed because the file name is joined straight on to the folder, as
    // GetDataDir() + "Ventilators.bib".
    SetDataDir(folder + QLatin1Char('/'));

    RVForm->SetActivePage(rvpFans);
    TAStringGrid& ven = NetworkTables().TablVen;
    ven.SetRow(2);
    // Unlike the menu's read-only view, here the choice is enabled. Row 2 of the library grid
    // holds the single record, and the button accepts it.
    whenLibraryOpen([](TVentBkVentForm& form) {
        EXPECT_TRUE(form.btnOk->isEnabled());
        form.Grid().SetRow(2);
        form.btnOk->click();
    });
    // Double-clicks row 2, the row made current above; the call returns only when the library
    // window has closed.
    emit RVForm->TablVen->doubleClicked(RVForm->TablVen->model()->index(2, 1));
    // The row takes the record's fields 2, 4, 7, 8 and 9: the name, 30, -0,02778, 2,27778 and
    // 275,556. The 43 is not in the record, so it is the row's own.
    EXPECT_EQ(ven.Rows(2).mid(0, 6),
              (QStringList{"43", "ПримерВО-1", "30", "-0,02778", "2,27778", "275,556"}));
    EXPECT_TRUE(TablesModified);
}

TEST_F(FanCommandsTest, DataWindowShowsTheGraphOfTheCurrentFanRow) {
    RVForm->SetActivePage(rvpFans);
    // The data window goes by the grid's current row, so no branch is selected on the scheme here.
    NetworkTables().TablVen.SetRow(3);
    RVForm->btnVenGraf->click();
    ASSERT_NE(GraficForm, nullptr);
    EXPECT_TRUE(GraficForm->isVisible());
    EXPECT_GT(redPixels(GraficForm->Picture()), 100);
}

TEST_F(FanCommandsTest, Screenshot) {
    const QString shots = qEnvironmentVariable("VZ_SHOT_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "no VZ_SHOT_DIR";
    RVForm->btnCalc->click();
    RVForm->SetActivePage(rvpFans);
    NetworkTables().TablVen.SetRow(2);
    RVForm->btnVenGraf->click();
    ASSERT_NE(GraficForm, nullptr);
    GraficForm->resize(600, 480);
    // Lets the new size be laid out before the window is grabbed; the scheme window below needs
    // the same.
    QApplication::processEvents();
    GraficForm->grab().save(shots + QStringLiteral("/example_mine_fan_graph.png"));
    DrawWin->resize(1100, 700);
    QApplication::processEvents();
    DrawWin->grab().save(shots + QStringLiteral("/scheme_window.png"));
}
