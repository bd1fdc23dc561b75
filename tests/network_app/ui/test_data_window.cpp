// The calculation-data window over the example mine: its pages, edits that
// mark the data modified and reach the scheme, the normal run from its
// button, the pickers, search and sorting, and fonts, column widths and
// geometry kept across a restart.
#include "SchemeWindowFixture.h"

#include "AGridUtils.h"
#include "SeparatorParams.h"
#include "ARegistrySettings.h"
#include "ASystem.h"
#include "AFormGeometryWidget.h"
#include "AUIConstants.h"
#include "AUIGrid.h"
#include "AUtils.h"
#include "AWideString.h"
#include "CadMainWin.h"
#include "GBranch.h"
#include "GScene.h"
#include "GSchemeFile.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "TablesText.h"
#include "VentRun.h"
#include "fData.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The path starts at the executable's folder, not the working directory, so the tests run from
// anywhere as long as Data lies beside the binary.
QString exampleMine() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Data/Пример.grh");
}

// The recorder below is handed over as a plain function pointer and cannot reach the fixture's
// members, so the texts live in a function-local static. They outlast a test, which is why SetUp
// and the tests that count boxes clear them first.
std::vector<QString>& boxTexts() {
    static std::vector<QString> texts;
    return texts;
}

// Takes the place of the message box: it keeps the text, ignores the other two arguments and
// answers OK at once, so no modal box stops a test.
int32_t recordBox(const AWideChar* text, const AWideChar*, int32_t) {
    boxTexts().push_back(AWideToQString(text));
    return ID::OK;
}




// Gives each test the example mine freshly loaded and a window over it. The scene, the tables and
// the modified flags are globals that outlive a test, so SetUp has to put every one it relies on
// back into a known state.
class DataWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = exampleMine();
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        SetMessageBoxProc(recordBox);
        boxTexts().clear();
        // The scene is made once per process and later tests only swap its document. It must exist
        // before the load, because LoadSchemeFile is given the document the scene currently holds.
        if (!Scene)
            CreateScene({}, {}, {});
        TSchemeReadResult result;
        std::unique_ptr<TGCollFigure> doc = LoadSchemeFile(path, *Scene->Document, 0, {}, result);
        ASSERT_TRUE(doc) << result.Error.toStdString();
        // Needs the new document while this function still owns it; after the move into the scene
        // below, doc is null.
        ParseTablesIntoForm(result.TablesText, result.Version, false, doc.get());
        doc->ResizeViewport(800, 600, true);
        SetSceneDocument(std::move(doc));
        // Other tests change these globals, for example DocumentKind is left at 3 by the test of
        // the small commands. The flags are lowered after the tables are parsed, so the load
        // itself cannot leave them raised.
        CalcSettings.Mode = 'N';
        DocumentKind = 1;
        DataGridModified = TablesModified = false;
        // The test's name is part of the key, so tests do not read each other's widths, fonts or
        // window places.
        settings = std::make_unique<TARegistrySettings>(
            QStringLiteral("Software\\VzTest\\") +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            QLatin1Char('\\'));
        makeForm();
    }
    void TearDown() override {
        // The window goes while the recorder is still installed, so a box raised during its
        // destruction is recorded and not shown.
        form.reset();
        SetMessageBoxProc(nullptr);
    }

    // Builds the window the way a start of the program would: the pages first, then the kept
    // settings for their grids, then the scheme's names. Tests use it again to play a restart.
    // They call form.reset() before it, because make_unique constructs the new window before the
    // old one is released and two would otherwise exist at once.
    void makeForm() {
        form = std::make_unique<TRVForm>();
        form->resize(1100, 700);
        form->BuildRuntimePages();
        form->LoadGridSettings(settings.get());
        form->ShowSchemeHeader();
    }

    // Focus events reach a widget only in an active window, so tests that depend on entering or
    // leaving a grid call this first. ProcessEvents lets the activation arrive before the test
    // goes on.
    void showActive() {
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        ProcessEvents();
    }

    TNetworkTables& tables() { return NetworkTables(); }
    TGCollFigure& doc() { return *Scene->Document; }
    // The row of the first branch of the table that has a figure.
    int firstBranchRow() {
        TAStringGrid& g = tables().TablData;
        // Starts below the header rows and takes the first row whose number the document knows, as
        // a table row need not have a figure on the scheme.
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            if (doc().IndexOfBranchNumber(CellInt(g, dcNumber, r)) >= 0)
                return r;
        // No row matched. Tests that assert a row above 0 stop here instead of reading the table
        // at -1.
        return -1;
    }

    // Outlives the window, so a second window can read what the first one saved. Being declared
    // before form, it is also destroyed after it.
    std::unique_ptr<TARegistrySettings> settings;
    std::unique_ptr<TRVForm> form;
};

} // namespace

TEST_F(DataWindowTest, PagesShowTheExampleMine) {
    // The rest of the program reaches the window through the global RVForm, so constructing the
    // form must have set it.
    ASSERT_EQ(RVForm, form.get());
    QTabWidget* pages = form->PageControl1;
    const QStringList captions = {"Общие",        "Сеть",           "Вентиляторы",
                                  "Потребители",  "Узлы",           "Давление",
                                  "Устойчивость", "Выраб. простр.", ""};
    // An assertion that ends the test, because the loop below indexes captions by the number of
    // pages.
    ASSERT_EQ(pages->count(), captions.size());
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_EQ(pages->tabText(i), captions[i]) << i;
    // A hidden tab still counts in count(), so the list above has nine captions with an empty one
    // at the end.
    EXPECT_FALSE(pages->isTabVisible(rvpHidden));
    EXPECT_EQ(form->ActivePage(), rvpNetwork);

    // The grids show the tables read from the scheme.
    const TNetworkTables& t = tables();
    EXPECT_GT(t.TablData.RowCount() - kHeaderRows, 40);
    EXPECT_EQ(form->TablData->model()->rowCount(), t.TablData.RowCount());
    EXPECT_EQ(form->TablData->model()->columnCount(), kDataColCount);
    // The example mine has two fans. Other tests type into the first of them, at row kHeaderRows.
    EXPECT_EQ(form->TablVen->model()->rowCount(), kHeaderRows + 2);
    EXPECT_GT(form->TablDavl->model()->rowCount(), kHeaderRows + 10);
    // The Qt model is addressed as (row, column), the grid's Cells as (column, row); both orders
    // occur in this file. The spaces around the caption belong to the stored text.
    EXPECT_EQ(form->TablData->model()->index(0, dcName).data().toString(),
              QStringLiteral(" Наименование  "));
    EXPECT_EQ(form->TablData->model()->index(1, dcResistance).data().toString(),
              QStringLiteral("выраб., km"));
    // This table lies on its side: each parameter is a row, with its caption in column 0 and its
    // value in column kVPValueCol.
    EXPECT_EQ(form->TablVP->model()->index(vpFaceLength, 0).data().toString(),
              QStringLiteral("Длина очистного забоя, м"));
    EXPECT_EQ(form->NameSh->text(), SchemeName);
    EXPECT_EQ(form->NameVar->text(), SchemeVariant);
    EXPECT_FALSE(form->NameSh->text().isEmpty());

    // Every header text fits its column.
    for (TAUIStringGrid* v : {form->TablData, form->TablVen, form->TablConsumers, form->TablDavl}) {
        // Measured with the view's own font and with 4 pixels to spare: a caption 70 pixels wide
        // passes in a column of 75 (70 < 71) and fails in one of 74.
        const QFontMetrics fm(v->font());
        for (int c = 0; c < v->Grid()->ColCount(); ++c)
            for (int r = 0; r < kHeaderRows; ++r)
                EXPECT_LT(fm.horizontalAdvance(v->Grid()->Cells(c, r).trimmed()),
                          v->columnWidth(c) - 4)
                    << v->objectName().toStdString() << " column " << c;
    }

    // The window's buttons and menu.
    const char* const buttons[] = {"btnCalc", "btnCalculator", "BitBtn5",
                                   "btnFind", "BitBtnSort",    "btnShowDrawWin"};
    // The buttons are looked up by object name, so renaming one in the form breaks this check
    // although the button still works.
    for (const char* name : buttons)
        EXPECT_NE(form->findChild<QToolButton*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(form->btnCalc->toolTip(), QStringLiteral("Расчет ест.распр."));
    EXPECT_EQ(form->menuBar()->actions().size(), 1);
    EXPECT_EQ(form->menuBar()->actions()[0]->text(), QStringLiteral("Сервис"));

    // Pictures for a person to look at, taken only when the variable is set. Nothing is checked
    // here, and a save that fails goes unnoticed.
    if (qEnvironmentVariableIsSet("VZ_GRAB_DIR")) {
        form->show();
        ProcessEvents();
        const QDir dir(qEnvironmentVariable("VZ_GRAB_DIR"));
        form->grab().save(dir.filePath("data_window.png"));
        for (int page : {rvpGeneral, rvpFans, rvpConsumers, rvpNodes, rvpGoaf}) {
            form->SetActivePage(page);
            ProcessEvents();
            form->grab().save(dir.filePath(QStringLiteral("data_window_%1.png").arg(page)));
        }
    }
}

TEST_F(DataWindowTest, TypedBranchEditMarksTheDataAndSelectsTheBranchOnTheScheme) {
    int refreshed = 0;
    // Counts from before the window is shown, so focus changes on the way are included; the check
    // at the end therefore asks for at least one refresh and not an exact number.
    form->Hooks.RefreshPropertyGrid = [&] { ++refreshed; };
    showActive();
    const int row = firstBranchRow();
    ASSERT_GT(row, 0);
    const int32_t number = CellInt(tables().TablData, dcNumber, row);

    form->TablData->setFocus();
    ProcessEvents();
    TypeIntoGridCell(form->TablData, dcLength, row, QStringLiteral("123.5"));
    EXPECT_EQ(tables().TablData.Cells(dcLength, row), QStringLiteral("123.5"));
    EXPECT_TRUE(DataGridModified);
    // The two flags are separate: the branch grid raises DataGridModified alone, the fan grid
    // TablesModified alone, as the next test shows from the other side.
    EXPECT_FALSE(TablesModified);

    // Leaving the grid for another control selects the row's branch.
    CurrentBranch = 0;
    // The typed edit may already have selected the branch, so the selection is emptied here. Focus
    // has to be back on the grid before it moves to NameSh, since it is the leaving that selects.
    doc().Select(-1);
    form->TablData->setFocus();
    ProcessEvents();
    form->NameSh->setFocus();
    ProcessEvents();
    EXPECT_EQ(CurrentBranch, number);
    ASSERT_NE(doc().GetSelected(), nullptr);
    // Selected is an index among the figures, not a branch number, hence the lookup.
    EXPECT_EQ(doc().Selected, doc().IndexOfBranchNumber(number));
    EXPECT_GE(refreshed, 1);
}

TEST_F(DataWindowTest, TypedFanEditMarksTheTables) {
    showActive();
    form->SetActivePage(rvpFans);
    // The decimal comma is kept in the cell as typed and not turned into a point.
    TypeIntoGridCell(form->TablVen, vcA, kHeaderRows, QStringLiteral("-0,5"));
    EXPECT_EQ(tables().TablVen.Cells(vcA, kHeaderRows), QStringLiteral("-0,5"));
    EXPECT_TRUE(TablesModified);
    EXPECT_FALSE(DataGridModified);

    // Inserting and deleting fan rows mark them as well.
    TablesModified = false;
    const int rows = tables().TablVen.RowCount();
    form->btnVenAdd->click();
    EXPECT_EQ(tables().TablVen.RowCount(), rows + 1);
    EXPECT_TRUE(TablesModified);
    // Lowered again before the second click, so that deleting has to raise the flag by itself.
    TablesModified = false;
    form->btnVenDelete->click();
    EXPECT_EQ(tables().TablVen.RowCount(), rows);
    EXPECT_TRUE(TablesModified);
}

// The fan page's blade angle is a number of degrees from -90 to 90, or
// empty (a fan without adjustable blades): a text that is no number or an
// angle no fan has is refused as typed, and the cell keeps its value.
TEST_F(DataWindowTest, TheFanPagesBladeAngleTakesOnlyAnAngle) {
    showActive();
    form->SetActivePage(rvpFans);
    TAStringGrid& fans = tables().TablVen;
    const int row = kHeaderRows;
    // One line per typed text. The refused ones cover a text, a number far out of range and one
    // just past the limit; the taken ones a whole angle, one with a decimal comma and the empty
    // cell.
    struct {
        const char* Typed;
        const char* Why; // empty: taken
    } cases[] = {
        {"abc", "Поле \"Угол лопаток\": \"abc\" не является числом. Введите число от -90 до 90."},
        {"1e300", "Поле \"Угол лопаток\": значение 1e300 недопустимо"},
        {"-91", "Поле \"Угол лопаток\": значение -91 недопустимо"},
        {"35", ""},
        {"-12,5", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Written straight into the table, past the editor's check, so each case starts from 20.
        // After "-91" the cell must read 20 again, after "35" it must read 35.
        fans.SetCells(vcBladeAngle, row, QStringLiteral("20"));
        boxTexts().clear();
        TypeIntoGridCell(form->TablVen, vcBladeAngle, row, QString::fromUtf8(c.Typed));
        ProcessEvents();
        const QString why = QString::fromUtf8(c.Why);
        if (why.isEmpty()) {
            // A taken angle stays exactly as typed, so "-12,5" keeps its comma.
            EXPECT_EQ(fans.Cells(vcBladeAngle, row), QString::fromUtf8(c.Typed));
            EXPECT_TRUE(boxTexts().empty());
            continue;
        }
        EXPECT_EQ(fans.Cells(vcBladeAngle, row), QStringLiteral("20"));
        // Ends the test unless exactly one box came, because the next line reads the first entry.
        ASSERT_EQ(boxTexts().size(), 1u);
        EXPECT_TRUE(boxTexts()[0].startsWith(why)) << boxTexts()[0].toStdString();
    }
}

TEST_F(DataWindowTest, ConsumerEditsGoBackIntoTheBranchTable) {
    TNetworkTables& t = tables();
    // The consumer rows are rebuilt before the first one is read, so the number below belongs to a
    // current row.
    t.RebuildConsumers();
    ASSERT_GT(t.TablConsumers.RowCount(), kHeaderRows);
    const int32_t number = CellInt(t.TablConsumers, ccNumber, kHeaderRows);
    ASSERT_GT(number, 0);
    showActive();
    form->SetActivePage(rvpConsumers);
    form->TablConsumers->setFocus();
    TypeIntoGridCell(form->TablConsumers, ccRequired, kHeaderRows, QStringLiteral("7.25"));
    TypeIntoGridCell(form->TablConsumers, ccName, kHeaderRows, QStringLiteral("Лава 1-бис"));
    // Focus leaves the grid before the branch table is checked, as when a user goes on to another
    // field.
    form->NameSh->setFocus();
    ProcessEvents();
    // Found by branch number, because a consumer's row in its own table says nothing about its row
    // in the branch table.
    const int row = FindGridRowByInt(t.TablData, dcNumber, number);
    ASSERT_GT(row, 0);
    // 7.25 is exact in binary, so comparing for equality holds without a tolerance.
    EXPECT_EQ(CellFloat(t.TablData, dcRequiredFlow, row), 7.25);
    EXPECT_EQ(t.TablData.Cells(dcName, row), QStringLiteral("Лава 1-бис"));
    EXPECT_EQ(CurrentBranch, number);
}

TEST_F(DataWindowTest, CalcButtonRunsTheNormalDistributionIntoGridsAndScheme) {
    TNetworkTables& t = tables();
    // The loaded file may bring flows of its own. With the column emptied, any flow found below
    // was written by this run.
    for (int r = t.TablData.FixedRows(); r < t.TablData.RowCount(); ++r)
        t.TablData.SetCells(dcFlowNormal, r, QString());
    int shown = 0;
    form->Hooks.RedrawScheme = [&] { ++shown; };
    form->btnCalc->click();

    // Flows in the branch grid as the view shows them, node pressures, the
    // counts of the page "Общие" and the pressure report.
    const int row = firstBranchRow();
    ASSERT_GT(row, 0);
    // Taken through the view's model and not from the table, because the text shown here is what
    // the branch's box on the scheme must repeat.
    const QString flow = form->TablData->model()->index(row, dcFlowNormal).data().toString();
    EXPECT_FALSE(flow.isEmpty());
    EXPECT_FALSE(t.TablDavl.Cells(ncPressure, kHeaderRows + 1).isEmpty());
    EXPECT_FALSE(t.TablVen.Cells(vcFlow, kHeaderRows).isEmpty());
    EXPECT_EQ(form->Label4->text().toInt(), SolverInputCounts.Arcs);
    EXPECT_GT(SolverInputCounts.Arcs, 40);
    EXPECT_TRUE(form->MemoDavl->toPlainText().contains(QStringLiteral("Д А В Л Е Н И Е")));
    // One run redraws the scheme once, not once per table or branch.
    EXPECT_EQ(shown, 1);

    // The flows are on the scheme's branches too.
    const int32_t number = CellInt(t.TablData, dcNumber, row);
    // BranchAt takes a figure's index, so the number from the table is turned into an index first.
    const TGBranch* b = doc().BranchAt(doc().IndexOfBranchNumber(number));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->DataBox.Texts[0], flow);
    // The box carries the flow as shown, while ActualFlow must match the number held in the table.
    EXPECT_DOUBLE_EQ(b->ActualFlow, CellFloat(t.TablData, dcFlowNormal, row));

    if (qEnvironmentVariableIsSet("VZ_GRAB_DIR")) {
        form->show();
        ProcessEvents();
        form->grab().save(
            QDir(qEnvironmentVariable("VZ_GRAB_DIR")).filePath("data_window_run.png"));
    }
}

// The pressure and stability pages show what a run wrote and what the
// reports print: a key typed there would be lost at the next run or note
// without a word, so the pages take none (their text can still be copied).
TEST_F(DataWindowTest, ThePagesARunWritesTakeNoTypedText) {
    // The run puts text on the pressure page, so a key that deleted something would show there
    // too.
    form->btnCalc->click();
    QWidget* const pages[] = {form->MemoDavl, form->RichUst};
    for (QWidget* page : pages) {
        SCOPED_TRACE(page->objectName().toStdString());
        // The two editors have no common base with toPlainText, so the page's type is asked first.
        // The static_cast is right only while every entry of pages is one of these two kinds.
        auto text = [&] {
            if (auto* plain = qobject_cast<QPlainTextEdit*>(page))
                return plain->toPlainText();
            return static_cast<QTextEdit*>(page)->toPlainText();
        };
        const QString before = text();
        page->setFocus();
        // Sent to the page directly, so the window need not be shown or active. One key would
        // insert a letter, the other remove one.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(page, &press);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(page, &del);
        EXPECT_EQ(text(), before);
    }
    // PressureText, which hands the report to other code, must give the very text on the page.
    EXPECT_EQ(form->PressureText(), form->MemoDavl->toPlainText());
}

TEST_F(DataWindowTest, CalcButtonUsesTheSchemeWindowsRunWhenInstalled) {
    int runs = 0;
    // Once this hook is set, the button calls it instead of the window's own calculation. It
    // writes nothing here, so the flow column must stay as it was.
    form->Hooks.RunAirDistribution = [&] {
        ++runs;
        return 0;
    };
    const QString before = tables().TablData.Cells(dcFlowNormal, kHeaderRows);
    form->btnCalc->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(tables().TablData.Cells(dcFlowNormal, kHeaderRows), before);
}

TEST_F(DataWindowTest, ColumnWidthsFontsAndGeometrySurviveARestart) {
    // Fresh settings give the default fonts.
    EXPECT_EQ(form->TablData->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(form->TablData->font().pointSize(), 10);
    EXPECT_EQ(form->MemoDavl->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(form->RichUst->font().pointSize(), 10);

    TAUIStringGrid* const views[] = {form->TablData,   form->TablVen,       form->TablDanRev,
                                     form->TablVenRev, form->TablConsumers, form->TablDavl};
    std::vector<std::vector<int>> widths;
    int k = 0;
    for (TAUIStringGrid* v : views) {
        std::vector<int> w;
        for (int c = 0; c < v->Grid()->ColCount(); ++c) {
            // Column c of grid k gets 40 + 7c + k, for example 63 for column 3 of grid 2. As k
            // stays below 7, no two cells of this scheme share a width, and a width restored to
            // the wrong column or grid is noticed.
            v->Grid()->SetColWidths(c, 40 + 7 * c + k);
            w.push_back(40 + 7 * c + k);
        }
        widths.push_back(w);
        ++k;
    }
    QFont big(QStringLiteral("Arial"));
    big.setPointSize(12);
    form->TablData->setFont(big);
    // A screen that holds the window.
    SetScreenWorkAreaOverride(QRect(0, 0, 1920, 1050));
    form->show();
    form->setGeometry(60, 70, 900, 600);
    ProcessEvents();
    // Read back after the events have run, because the window system may change the geometry that
    // was asked for.
    const QRect geometry = form->geometry();
    // Must come before the window is destroyed, since the widths, the font and the place are read
    // from its live widgets.
    form->SaveGridSettings(settings.get());

    form.reset();
    for (TAUIStringGrid* v : views)
        (void)v; // gone with the window
    makeForm();
    // The pointers in views died with the first window, so the grids are fetched anew. The order
    // must match that of views, because widths is paired with them by position.
    TAUIStringGrid* const again[] = {form->TablData,   form->TablVen,       form->TablDanRev,
                                     form->TablVenRev, form->TablConsumers, form->TablDavl};
    for (size_t g = 0; g < std::size(again); ++g)
        for (int c = 0; c < again[g]->Grid()->ColCount(); ++c) {
            EXPECT_EQ(again[g]->Grid()->ColWidths(c), widths[g][size_t(c)])
                << again[g]->objectName().toStdString() << " " << c;
            // The table's width and the view's own column are checked separately: the first could
            // be restored without reaching the screen.
            EXPECT_EQ(again[g]->columnWidth(c), widths[g][size_t(c)]);
        }
    EXPECT_EQ(form->TablData->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(form->TablData->font().pointSize(), 12);
    // The font was set on the branch grid only; the fan grid comes back at 12 points as well, so
    // the grids share one kept font.
    EXPECT_EQ(form->TablVen->font().pointSize(), 12);
    // Rows stay twice the font size high.
    EXPECT_EQ(tables().TablData.DefaultRowHeight(), 24);
    form->show();
    ProcessEvents();
    // Only the size is compared here, not the position.
    EXPECT_EQ(form->geometry().size(), geometry.size());
    // The override is global and TearDown does not touch it, so it is handed back here.
    SetScreenWorkAreaOverride(QRect());
}

TEST_F(DataWindowTest, TypePickerWritesTheCodeOfTheChosenLine) {
    showActive();
    TAStringGrid& g = tables().TablData;
    const int row = firstBranchRow();
    // The double-click handler works on the grid's current cell, so setting that cell stands for
    // the place of the click.
    g.SetCurrent(dcType, row);
    form->TablDataDblClick();
    ASSERT_TRUE(form->VybTip->isVisible());
    // The picker opens 10 pixels right of the type column: the grid's own x, plus 10, plus the
    // widths of columns 0 up to and including dcType.
    int left = form->TablData->x() + 10;
    for (int c = 0; c <= dcType; ++c)
        left += g.ColWidths(c);
    EXPECT_EQ(form->VybTip->x(), left);
    // The picker only shown changes nothing; a line taken does.
    EXPECT_FALSE(DataGridModified);

    struct Case {
        int line;
        QString code;
    };
    for (const Case& c :
         {Case{3, QStringLiteral("ВО")}, Case{0, QString()}, Case{8, QStringLiteral("ВМП")}}) {
        form->TablDataDblClick();
        form->VybTip->setCurrentRow(c.line);
        SendKey(form->VybTip, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(g.Cells(dcType, row), c.code) << c.line;
        EXPECT_FALSE(form->VybTip->isVisible());
        EXPECT_TRUE(DataGridModified);
    }
    // Any other typed key only closes the picker.
    DataGridModified = false;
    form->TablDataDblClick();
    // Another line is made current first, so a picker that took its line on closing would change
    // the cell.
    form->VybTip->setCurrentRow(2);
    SendKey(form->VybTip, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(form->VybTip->isVisible());
    EXPECT_EQ(g.Cells(dcType, row), QStringLiteral("ВМП"));
    EXPECT_FALSE(DataGridModified);

    // On another page a double click changes nothing.
    DataGridModified = false;
    // The handler is called directly while the fan page is in front, so it has to look at the
    // active page itself.
    form->SetActivePage(rvpFans);
    form->TablDataDblClick();
    EXPECT_FALSE(form->VybTip->isVisible());
    EXPECT_FALSE(DataGridModified);
}

TEST_F(DataWindowTest, DevicePickerFillsTheColumnDoubleClicked) {
    TAStringGrid& g = tables().TablData;
    const int row = firstBranchRow();
    // The hook fills both values each time and the column decides which is used: the resistance
    // and regulator columns take the first, 2.5, and the aerodynamic coefficient takes the second,
    // 12. Returning true means a device was chosen.
    form->Hooks.PickVentDevice = [](QString& r, QString& k) {
        r = QStringLiteral("2.5");
        k = QStringLiteral("12");
        return true;
    };
    for (int col : {dcResistance, dcSetRegulator, dcAeroCoef}) {
        g.SetCurrent(col, row);
        form->TablDataDblClick();
    }
    EXPECT_EQ(g.Cells(dcResistance, row), QStringLiteral("2.5"));
    EXPECT_EQ(g.Cells(dcSetRegulator, row), QStringLiteral("2.5"));
    EXPECT_EQ(g.Cells(dcAeroCoef, row), QStringLiteral("12"));
}

TEST_F(DataWindowTest, SearchLooksBelowThenFromTheTop) {
    TAStringGrid& g = tables().TablData;
    const int last = g.RowCount() - 1;
    // Halfway between the first data row and the last, rounded down: with first row 2 and last row
    // 49 it is 25. Both passes then have rows to look through.
    const int middle = (g.FixedRows() + last) / 2;
    // The expected rows hold only while the example mine has neither number at another row that
    // the search reaches sooner.
    const QString above = g.Cells(dcNumber, g.FixedRows() + 1);
    const QString below = g.Cells(dcNumber, last - 1);
    struct Case {
        const char* what;
        int start;
        QString text;
        int found; // -1 not found
    };
    // From the last row the first pass has nothing below it, so only the second can find the text.
    // The last case goes through both passes in vain.
    const Case cases[] = {
        {"below the current row", middle, below, last - 1},
        {"only above: second pass", middle, above, g.FixedRows() + 1},
        {"from the last row", last, above, g.FixedRows() + 1},
        {"nowhere", middle, QStringLiteral("нет такого"), -1},
    };
    // A low window, so the rows do not all fit and a match may have to be scrolled into view.
    form->resize(900, 400);
    form->show();
    ProcessEvents();
    for (const Case& c : cases) {
        boxTexts().clear();
        g.SetCurrent(dcNumber, c.start);
        QString prompt;
        // Plays the user at the prompt: it checks that the field opens with the current cell's
        // text, then answers through the reference. It is set anew for each case because it
        // captures that case and its prompt.
        form->Hooks.AskText = [&](const QString& caption, const QString& p, QString& text) {
            EXPECT_EQ(caption, QStringLiteral("Поиск"));
            prompt = p;
            EXPECT_EQ(text, g.Cells(dcNumber, c.start));
            text = c.text;
            return true;
        };
        form->SearchCurrentColumn();
        EXPECT_EQ(prompt, QStringLiteral("Укажите Номер ветви")) << c.what;
        if (c.found < 0) {
            // A failed search leaves the current row where it was.
            EXPECT_EQ(g.Row(), c.start) << c.what;
            EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("Значение не найдено")});
        } else {
            EXPECT_EQ(g.Row(), c.found) << c.what;
            EXPECT_TRUE(boxTexts().empty()) << c.what;
            EXPECT_GE(c.found, GridTopRow(*form->TablData)) << c.what;
            EXPECT_LE(c.found, GridBottomRow(*form->TablData)) << c.what;
        }
    }
}

TEST_F(DataWindowTest, FoundRowOutOfSightComesTwoRowsBelowTheTop) {
    form->resize(900, 400);
    form->show();
    ProcessEvents();
    TAUIStringGrid& view = *form->TablData;
    TAStringGrid& g = *view.Grid();
    SetGridTopRow(view, 2);
    const int target = g.RowCount() / 2;
    // The test means something only if the target lies below the rows in sight; a larger window or
    // a shorter table would end it here.
    ASSERT_GT(target, GridBottomRow(view));
    const QString text = g.Cells(dcNumber, target);
    ASSERT_TRUE(FindTextInColumn(view, text, dcNumber, g.RowCount() - 1, 2));
    EXPECT_EQ(g.Row(), target);
    // With the target at row 24, for example, the top row becomes 22, so two rows before the match
    // stay visible.
    EXPECT_EQ(GridTopRow(view), target - 2);
    // A visible match leaves the top row alone.
    const int top = GridTopRow(view);
    ASSERT_TRUE(
        FindTextInColumn(view, g.Cells(dcNumber, top + 1), dcNumber, g.RowCount() - 1, top));
    EXPECT_EQ(GridTopRow(view), top);
    // The range is given as last row, then first row. From 4 to 3 there is nothing to search, so
    // the result is false although the text is in the table.
    EXPECT_FALSE(FindTextInColumn(view, text, dcNumber, 3, 4));
}

TEST_F(DataWindowTest, SortingByNodeColumnReadsIntegers) {
    TAStringGrid& g = tables().TablData;
    // Sorting goes by the current column, so the cell is set first.
    g.SetCurrent(dcEndNode, g.FixedRows());
    form->SortActivePage(rvpNetwork);
    // A busy cursor set for the sort must be gone afterwards, or it would stay over the whole
    // program.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Compared as integers, because as text 10 would come before 9. Equal neighbours are allowed,
    // since several branches may end in one node.
    for (int r = g.FixedRows() + 1; r < g.RowCount(); ++r)
        EXPECT_LE(CellInt(g, dcEndNode, r - 1), CellInt(g, dcEndNode, r)) << r;
    // Node table by pressure after a run.
    form->btnCalc->click();
    TAStringGrid& n = tables().TablDavl;
    // The pressures come from the run just made, so it has to precede the sort.
    n.SetCurrent(ncPressure, n.FixedRows());
    form->SortActivePage(rvpNodes);
    for (int r = n.FixedRows() + 1; r < n.RowCount(); ++r)
        EXPECT_LE(CellFloat(n, ncPressure, r - 1), CellFloat(n, ncPressure, r)) << r;
}

TEST_F(DataWindowTest, ShowRowOnSchemeCentresTheBranchAndShowsTheSchemeWindow) {
    int shownWindow = 0;
    form->Hooks.ShowSchemeWindow = [&] { ++shownWindow; };
    TAStringGrid& g = tables().TablData;
    const int row = firstBranchRow();
    const int32_t number = CellInt(g, dcNumber, row);
    g.SetCurrent(dcNumber, row);
    form->SetActivePage(rvpNetwork);
    form->btnShowDrawWin->click();
    EXPECT_EQ(CurrentBranch, number);
    ASSERT_NE(doc().GetSelected(), nullptr);
    const TGRect box = doc().GetSelected()->Bounds;
    const TGRect view = doc().ViewRect;
    // The middle of the view goes to the top right corner of the branch's bounds, not to their
    // centre. The tolerance takes up rounding: with a view from 0 to 800 the middle is 400, and
    // box.Right may be 398 to 402.
    EXPECT_NEAR((view.Left + view.Right) / 2.0, box.Right, 2);
    EXPECT_NEAR((view.Top + view.Bottom) / 2.0, box.Top, 2);
    EXPECT_EQ(shownWindow, 1);

    // On the node page the node is remembered and no branch is current.
    TAStringGrid& n = tables().TablDavl;
    // Called directly this time and not through the button; the scheme window is still asked for,
    // which brings the count to 2.
    n.SetCurrent(ncNumber, kHeaderRows + 3);
    form->SetActivePage(rvpNodes);
    form->ShowRowOnScheme();
    EXPECT_EQ(form->CurrentNode(), CellInt(n, ncNumber, kHeaderRows + 3));
    EXPECT_EQ(CurrentBranch, 0);
    EXPECT_EQ(shownWindow, 2);
}

TEST_F(DataWindowTest, AZeroSchemeScaleLeavesTheViewAlone) {
    TAStringGrid& g = tables().TablData;
    g.SetCurrent(dcNumber, firstBranchRow());
    form->SetActivePage(rvpNetwork);
    // The view cannot be worked out from a scale of zero or below, so it must stay as it is. The
    // branch is selected all the same.
    for (double scale : {0.0, -1.0}) {
        doc().Scale = scale;
        const TGRect before = doc().ViewRect;
        form->ShowRowOnScheme();
        EXPECT_EQ(doc().ViewRect, before) << scale;
        EXPECT_NE(doc().GetSelected(), nullptr);
    }
}

TEST_F(DataWindowTest, SmallCommandsOfTheWindow) {
    TNetworkTables& t = tables();
    // The left column held and let go; the branch numbers stay data.
    form->BitBtn5->click();
    // Holding is a matter of the view alone: the table's FixedCols stays 0, so column 0 is not
    // turned into a header. A second click lets go again.
    EXPECT_EQ(form->TablData->HeldCols(), 1);
    EXPECT_EQ(t.TablData.FixedCols(), 0);
    form->BitBtn5->click();
    EXPECT_EQ(form->TablData->HeldCols(), 0);

    // The node page's pop-up empties the current column.
    t.TablDavl.SetCurrent(ncX, kHeaderRows);
    form->NodePopup->actions()[0]->trigger();
    for (int r = kHeaderRows; r < t.TablDavl.RowCount(); ++r)
        EXPECT_TRUE(t.TablDavl.Cells(ncX, r).isEmpty());
    EXPECT_EQ(form->NodePopup->actions()[0]->text(), QStringLiteral("Очистить столбец"));

    // Selecting a node row shows the node page.
    form->SetActivePage(rvpNetwork);
    // Takes a node's number, not a row, and must switch from the network page by itself.
    ShowNodeRow(CellInt(t.TablDavl, ncNumber, kHeaderRows + 1));
    EXPECT_EQ(form->ActivePage(), rvpNodes);

    // The surface nodes are taken from the edit only for a data file.
    form->edtUzPov->setReadOnly(false);
    form->edtUzPov->setText(QStringLiteral("1;2;"));
    // Differs from the text in the edit, so it shows which one won: kind 1 keeps "5;", kind 3
    // takes "1;2;".
    SurfaceNodeText = QStringLiteral("5;");
    form->edtUzPovExit();
    EXPECT_EQ(SurfaceNodeText, QStringLiteral("5;"));
    DocumentKind = 3;
    form->edtUzPovExit();
    EXPECT_EQ(SurfaceNodeText, QStringLiteral("1;2;"));

    // Clearing keeps the header rows and one empty row.
    form->ClearTables();
    // One empty row stays below the headers, so the table still has a row to type into.
    EXPECT_EQ(t.TablData.RowCount(), kHeaderRows + 1);
    EXPECT_EQ(t.TablData.Cells(dcNumber, 0), QStringLiteral("Номер"));
    EXPECT_EQ(form->edtUzPov->text(), SurfaceNodeText);
}

// The goaf page as a user meets it: every caption whole beside its value,
// the values with the user's decimal separator (the tables keep what was
// written), a value typed with either separator taken and a text that is no
// number refused.
class GoafPageTest : public DataWindowTest, public ::testing::WithParamInterface<QChar> {
protected:
    void TearDown() override {
        // The separator is global, so the choice is taken back here, or later tests would run with
        // it.
        Utils_SetDecimalSeparator(QChar());
        DataWindowTest::TearDown();
    }
    // What the cell's editor opens with, as F2 shows it.
    QString shownInEditor(TAUIStringGrid* view, int row) {
        const QModelIndex idx = view->model()->index(row, kVPValueCol);
        view->setCurrentIndex(idx);
        view->edit(idx);
        ProcessEvents();
        // Any line edit under the viewport is taken for the editor, so an earlier one must be gone
        // before the next call. That is why the function closes the editor and lets events run
        // before it returns.
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        // A text no cell holds makes the comparison fail with a readable message instead of
        // following a null pointer.
        if (!editor)
            return QStringLiteral("<no editor>");
        const QString text = editor->text();
        // Escape closes the editor without writing, so looking at a value does not change it.
        SendKey(editor, Qt::Key_Escape);
        ProcessEvents();
        return text;
    }
};

TEST_P(GoafPageTest, ShowsItsValuesWithTheUsersSeparator) {
    // SetUp has already built the window, so the page must apply the separator when it shows a
    // value and not only when it is built.
    Utils_SetDecimalSeparator(GetParam());
    const QString s = GetParam();
    TAStringGrid& vp = tables().TablVP;
    // The stored texts have a point whatever the separator. The checks below rest on these two
    // values of the example mine.
    ASSERT_EQ(vp.Cells(kVPValueCol, vpSeamThickness), QStringLiteral("1.9"));
    ASSERT_EQ(vp.Cells(kVPValueCol, vpLumpDiameter), QStringLiteral("0.4"));
    form->SetActivePage(rvpGoaf);
    showActive();
    TAUIStringGrid* view = form->TablVP;
    vztest::GrabWhenAsked(form.get(), QStringLiteral("goaf_page"), GetParam());

    EXPECT_EQ(shownInEditor(view, vpSeamThickness), QStringLiteral("1") + s + QStringLiteral("9"));
    EXPECT_EQ(shownInEditor(view, vpLumpDiameter), QStringLiteral("0") + s + QStringLiteral("4"));
    // A whole number has no separator and reads the same in both runs.
    EXPECT_EQ(shownInEditor(view, vpFaceLength), QStringLiteral("240"));
    // Enter on a value left as shown keeps the stored text.
    TypeIntoGridCell(view, kVPValueCol, vpSeamThickness, QStringLiteral("1") + s + QStringLiteral("9"));
    // With a comma as the separator the editor shows 1,9, and Enter on it must not store 1,9 over
    // 1.9.
    EXPECT_EQ(vp.Cells(kVPValueCol, vpSeamThickness), QStringLiteral("1.9"));
    // Either separator is taken; a text that is no number is refused.
    TypeIntoGridCell(view, kVPValueCol, vpLumpDiameter, QStringLiteral("0,45"));
    // A changed value is stored as typed, also when its separator is not the chosen one.
    EXPECT_EQ(vp.Cells(kVPValueCol, vpLumpDiameter), QStringLiteral("0,45"));
    TypeIntoGridCell(view, kVPValueCol, vpLumpDiameter, QStringLiteral("0.5"));
    EXPECT_EQ(vp.Cells(kVPValueCol, vpLumpDiameter), QStringLiteral("0.5"));
    boxTexts().clear();
    // The first character is a letter, not a zero, so the text looks like a number but is none.
    TypeIntoGridCell(view, kVPValueCol, vpLumpDiameter, QStringLiteral("о,5"));
    ProcessEvents();
    EXPECT_EQ(vp.Cells(kVPValueCol, vpLumpDiameter), QStringLiteral("0.5"));
    EXPECT_EQ(boxTexts(),
              std::vector<QString>{QStringLiteral(
                  "Поле \"Диаметр кусков породы, м\": \"о,5\" не является числом. Введите "
                  "число больше 0 и не больше 10.")});

    // Every caption whole, and its value beside it in sight.
    const QFontMetrics fm(view->font());
    for (int r = 0; r < kVPRowCount; ++r)
        EXPECT_LT(fm.horizontalAdvance(vp.Cells(0, r)), view->columnWidth(0) - 4) << r;
    // The two columns together must fit the viewport, so the values can be seen without scrolling
    // sideways.
    EXPECT_LE(view->columnWidth(0) + view->columnWidth(kVPValueCol), view->viewport()->width());
    EXPECT_GE(view->columnWidth(kVPValueCol), fm.horizontalAdvance(QStringLiteral("0000,00")));
}

// Runs every TEST_P of the class once for each separator, so a test added there has to hold for
// both.
INSTANTIATE_TEST_SUITE_P(BothSeparators, GoafPageTest, vztest::BothSeparators(),
                         vztest::SeparatorParamName());

// A data window kept at (1050, 450) at 850x600 on a 1920x1080 screen, the
// program started again on a 1366x768 one: the window and its buttons come
// back whole on the screen, and a window left as it came keeps the large
// screen's place for that screen.
TEST_F(DataWindowTest, KeptPlaceComesBackInsideASmallerScreen) {
    // The window from SetUp has already read its settings, so it is dropped and a new one made
    // after the values below are written.
    form.reset();
    const QString section = QStringLiteral("RVForm");
    settings->WriteInteger(section, QStringLiteral("Left"), 1050);
    settings->WriteInteger(section, QStringLiteral("Top"), 450);
    settings->WriteInteger(section, QStringLiteral("Width"), 850);
    settings->WriteInteger(section, QStringLiteral("Height"), 600);
    settings->WriteInteger(section, QStringLiteral("WindowState"), 0);
    // The kept window would reach 1050 + 850 = 1900 across and 450 + 600 = 1050 down, past 1366
    // and 728. To fit, its left edge may be at most 516 and its top at most 128, less whatever the
    // frame takes.
    const QRect laptop(0, 0, 1366, 728);
    SetScreenWorkAreaOverride(laptop);
    InstallScreenFit(); // as the program does
    makeForm();
    form->show();
    ProcessEvents();
    // The frame is included, so the title bar must be on the screen as well.
    const QRect placed = form->frameGeometry();
    EXPECT_TRUE(laptop.contains(placed))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    // 850x600 fits the smaller screen, so only the place may change, not the size.
    EXPECT_EQ(form->size(), QSize(850, 600));
    for (QToolButton* b : form->Panel1->findChildren<QToolButton*>()) {
        if (!b->isVisible())
            continue;
        // The button's position is relative to its panel and is turned into screen coordinates
        // before the comparison.
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_TRUE(laptop.contains(r)) << b->objectName().toStdString();
    }
    // Nobody moved the window, so saving must write the large screen's 1050 and 450 and not the
    // place it was shifted to. The default of -1 would give away a missing value.
    form->SaveGridSettings(settings.get());
    EXPECT_EQ(settings->ReadInteger(section, QStringLiteral("Left"), -1), 1050);
    EXPECT_EQ(settings->ReadInteger(section, QStringLiteral("Top"), -1), 450);
    // Both settings are global, so they are undone here for the tests that follow.
    InstallScreenFit(false);
    SetScreenWorkAreaOverride(QRect());
}
