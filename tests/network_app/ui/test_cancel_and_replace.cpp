// Отмена stores nothing, every command that replaces the open scheme asks
// first, a dialog stores its number as a number, and a window destroyed with
// the cursor in one of its fields runs none of the field's handlers.
#include "SchemeWindowFixture.h"

#include "AUIGrid.h"
#include "AWideString.h"
#include "CadApp.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadProps.h"
#include "GFigure.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "ZorvanApp.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fSettings.h"
#include "fVentOkno.h"
#include "fVentOzMain.h"
#include "VentOzApp.h"
#include "VentPvApp.h"
#include "fPvMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>

namespace {

// Looks the row up by branch number at each call, so the same call can be compared before and
// after the scheme is opened again.
QString cell(int col, int32_t branch) {
    return NetworkTables().TablData.Cells(col, FindBranchRow(branch));
}

// Puts a hook in place of the save dialog of the natural draught report. The hook answers with
// draughtReport as it stands at the moment of the call, so a test can change the answer between
// two commands; an empty string plays Cancel.
class CancelAndReplaceTest : public ExampleOnScreenTest {
protected:
    void SetUp() override {
        ExampleOnScreenTest::SetUp();
        AskNaturalDraftFileName = [this] { return draughtReport; };
    }
    void TearDown() override {
        // The hook holds this fixture's address, so it is dropped before the fixture goes.
        AskNaturalDraftFileName = nullptr;
        ExampleOnScreenTest::TearDown();
    }
    QString draughtReport;
};

// Runs the same command twice: once with a report name, to prove that it changes the table, then
// on a freshly opened scheme with an empty name, where the cells must keep their first values.
TEST_F(CancelAndReplaceTest, CancelInTheNaturalDraughtSaveDialogStoresNoDraught) {
    QStringList before;
    for (int32_t b : {1, 2})
        before << cell(dcNaturalDraught, b);
    // What the check stores when its report is saved.
    draughtReport = TempPath(QStringLiteral("тяга.txt"));
    Trigger("Zad_ET");
    const QString stored = cell(dcNaturalDraught, 1);
    // If saving stored the value already there, the Cancel half below would pass without proving
    // anything.
    ASSERT_NE(stored, before[0]);

    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    // Cleared so that the last check of the test speaks of the cancelled command alone.
    SchemeModified = DataGridModified = TablesModified = false;
    draughtReport.clear();
    Trigger("Zad_ET");
    EXPECT_EQ(cell(dcNaturalDraught, 1), before[0]);
    EXPECT_EQ(cell(dcNaturalDraught, 2), before[1]);
    EXPECT_FALSE(DocumentModifiedAny());
}

TEST_F(CancelAndReplaceTest, CancelInTheSettingsLeavesTheLayersAsTheyWere) {
    // A layer of its own, with a figure on it, that the dialog deletes.
    const int added = Doc().Layers.Add();
    Doc().Layers.Items[added].Name = QStringLiteral("Трубопровод");
    // Branch 8 is moved to the new layer, so deleting that layer in the dialog concerns a figure
    // too; after Cancel the figure must still carry the same layer index.
    const int figure = Doc().IndexOfBranchNumber(8);
    ASSERT_GE(figure, 0);
    Doc().GetFigure(figure)->LayerIndex = added;
    // The layer was added straight to the document, so the combo is filled again before its count
    // is compared with the number of layers.
    FillLayerCombo();
    QStringList names;
    for (const TGLayerRec& l : Doc().Layers.Items)
        names << l.Name;

    struct TStep {
        const char* What;
        std::function<void(TSettingsForm*)> Do;
    };
    const TStep steps[] = {
        {"a layer added", [](TSettingsForm* f) { f->BAddLayer->click(); }},
        {"a layer deleted",
         [added](TSettingsForm* f) {
             f->LBLayers->setCurrentRow(added);
             f->BDeleteLayer->click();
         }},
        {"one added and one deleted",
         [added](TSettingsForm* f) {
             f->BAddLayer->click();
             f->LBLayers->setCurrentRow(added);
             f->BDeleteLayer->click();
         }},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.What);
        QStringList inDialog;
        // Set up before the dialog is shown, because the handler has to act while it is open. It
        // makes the change, notes the layer names as the dialog has left them, and presses Cancel
        // last.
        WhenModal([&](QWidget* w) {
            auto* f = qobject_cast<TSettingsForm*>(w);
            ASSERT_NE(f, nullptr);
            s.Do(f);
            for (const TGLayerRec& l : Doc().Layers.Items)
                inDialog << l.Name;
            f->CancelBtn->click();
        });
        CadApp_ShowSettings();
        EXPECT_NE(inDialog, names); // the dialog did change them
        QStringList after;
        for (const TGLayerRec& l : Doc().Layers.Items)
            after << l.Name;
        EXPECT_EQ(after, names);
        EXPECT_EQ(Doc().GetFigure(figure)->LayerIndex, added);
        EXPECT_EQ(DrawWin->cbLayer->count(), names.size());
    }
}

// Every command that puts another scheme in place of the open one asks
// first; Cancel keeps the open scheme and its unsaved edit.
TEST_F(CancelAndReplaceTest, EveryCommandThatReplacesTheSchemeAsksFirst) {
    struct TCase {
        const char* What;
        std::function<void()> Do;
    };
    const TCase cases[] = {
        {"Файл → Новый", [this] { Trigger("New1"); }},
        {"Файл → Открыть", [this] { Trigger("Open1"); }},
        {"Импорт схемы Frimsel → Вся схема", [this] { Trigger("Imp_FrimselAll"); }},
        {"Импорт из файла .dan", [this] { Trigger("miImportDan"); }},
        {"a favourite", [] { OpenFavouriteCommand(ExampleMine()); }},
        {"another module's open (CadApp's OpenFile)",
         [] {
             AWideStr name = QStringToAWide(ExampleMine());
             // A cancelled question must reach the calling module as false, the same answer as for
             // a file that can't be opened.
             EXPECT_FALSE(CadApp_OpenFile(name));
             AWideStr_Free(name);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from the example as stored in its file, not from the edit left by the
        // case before.
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        DrawWin->ShowDataWindow();
        RVForm->SetActivePage(rvpNetwork);
        // The edit goes in through the grid, as a user's would; the next line makes sure that it
        // reached the table, since otherwise there would be nothing to lose.
        TypeIntoGridCell(RVForm->TablData, dcResistance, FindBranchRow(1), QStringLiteral("0.021"));
        ASSERT_EQ(cell(dcResistance, 1), QStringLiteral("0.021"));
        BoxCalls().clear();
        openAsked = 0;
        // A command that skipped the question would get a valid file here and really replace the
        // scheme, so the 0.021 checked below would be lost and the case would fail.
        openAnswer = ExampleMine(); // what the dialog would choose, if shown
        BoxAnswers().push_back(ID::CANCEL);
        c.Do();
        // An answer that no question took must not be left for the next case.
        BoxAnswers().clear();
        EXPECT_TRUE(BoxTexts().contains(QStringLiteral("Сохранить данные?")))
            << BoxTexts().join('\n').toStdString();
        // The question has to come before the file dialog: after Cancel the dialog is not shown
        // even once.
        EXPECT_EQ(openAsked, 0);
        EXPECT_EQ(cell(dcResistance, 1), QStringLiteral("0.021"));
        EXPECT_TRUE(DocumentModifiedAny());
        openAnswer.clear();
    }
}

// The result field may show its number with blanks around it, while the table must hold the bare
// number. The text is read from the dialog before the button that takes the result is pressed, and
// the cell is then compared with its trimmed form.
TEST_F(CancelAndReplaceTest, WindowResistanceIsStoredAsANumber) {
    Doc().SelectByBranchNumber(8);
    QString shown;
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<TCalcWindowDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->Edit2->setText(QStringLiteral("Окно в перемычке"));
        d->Edit3->setText(QStringLiteral("4"));
        d->BitBtnRas->click();
        shown = d->Edit5->text();
        d->BitBtnVyb->click();
    });
    Trigger("Zad_ROkno");
    // An empty result would make the comparison below pass on two empty strings.
    ASSERT_FALSE(shown.trimmed().isEmpty());
    EXPECT_EQ(cell(dcSetRegulator, 8), shown.trimmed());
    EXPECT_FALSE(cell(dcSetRegulator, 8).startsWith(QLatin1Char(' ')));
    EXPECT_EQ(cell(dcName, 8), QStringLiteral("Окно в перемычке"));
}

// The data window destroyed, as closing the program destroys it, while the
// cursor is in one of its fields with a text typed: the field's handlers
// (which would refuse the text and put the old value back into the header)
// never run on the window being destroyed.
TEST_F(CancelAndReplaceTest, DataWindowDestroyedWithTheCursorInAField) {
    // Pairs the object name of a field with the global string that the field writes to.
    struct TCase {
        const char* Field;
        QString* Value;
    };
    const TCase cases[] = {{"Tnar", &OutsideTemperature},
                           {"Tsh", &MineTemperature},
                           {"Pnar", &OutsidePressure},
                           {"Psh", &MinePressure},
                           {"NameSh", &SchemeName}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Field);
        // Each turn ends with the windows destroyed, so from the second turn on they are built
        // again and the example is opened anew; the first turn uses the window of the fixture.
        if (!DrawWin) {
            ASSERT_EQ(CreateMainWindow(), 0);
            ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        }
        DrawWin->ShowDataWindow();
        RVForm->SetActivePage(rvpGeneral);
        RVForm->show();
        RVForm->activateWindow();
        // A field gets the application's focus only in an active window. Without this the cursor
        // would not be in the field when the window goes, and the test would miss its case.
        QApplication::setActiveWindow(RVForm);
        ProcessEvents();
        auto* edit = RVForm->findChild<QLineEdit*>(QString::fromLatin1(c.Field));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        ProcessEvents();
        ASSERT_EQ(QApplication::focusWidget(), edit);
        edit->selectAll();
        // A letter can't be read as a temperature or a pressure, so a handler run on leaving the
        // field would have a reason to refuse it. The key code is unknown and only the text
        // counts, so the letter acts as plain typing.
        SendKey(edit, Qt::Key_unknown, QStringLiteral("ж"));
        // The global follows the typing at once, before the field is left; the same value must
        // still be there after the destruction.
        ASSERT_EQ(*c.Value, QStringLiteral("ж"));
        // Emptied just before the destruction, so that a box found afterwards can only come from
        // it.
        BoxCalls().clear();
        FreeMainWindow();
        ProcessEvents();
        EXPECT_EQ(RVForm, nullptr);
        EXPECT_EQ(*c.Value, QStringLiteral("ж"));
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    }
}

} // namespace

namespace {

// A cell editor open in a grid of the scheme window or of the data window,
// with a text typed, when the windows are destroyed: clean, and the text is
// not taken into the tables of a window that is going.
class DestroyedWithOpenEditorTest : public CancelAndReplaceTest {
public:
    // Opens the editor of the cell and types into it; the editor.
    QLineEdit* OpenEditor(QAbstractItemView* view, const QModelIndex& index, const QString& text) {
        // The view's window must be active and the view focused before an editor is opened, or the
        // editor would not hold the focus when the window is destroyed.
        QWidget* w = view->window();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ProcessEvents();
        view->setFocus();
        view->setCurrentIndex(index);
        QLineEdit* editor = nullptr;
        // An activation moved elsewhere closes the editor: opened again.
        for (int attempt = 0; attempt < 3 && !editor; ++attempt) {
            if (QApplication::activeWindow() != w) {
                QApplication::setActiveWindow(w);
                ProcessEvents();
            }
            view->edit(index);
            ProcessEvents();
            // The open editor is a child of the viewport, not of the view itself, and is found
            // there by its type.
            editor = view->viewport()->findChild<QLineEdit*>();
            // An editor found while another window is active does not count, and the next attempt
            // opens it again. After three attempts without success the caller gets null.
            if (editor && QApplication::activeWindow() != w)
                editor = nullptr;
        }
        if (!editor)
            return nullptr;
        editor->setFocus();
        editor->selectAll();
        // One key event for each character, so "0.5" is three events. No Enter follows: the text
        // stays in the editor and is not yet committed to the model.
        for (const QChar c : text)
            SendKey(editor, Qt::Key_unknown, QString(c));
        ProcessEvents();
        return editor;
    }
};

TEST_F(DestroyedWithOpenEditorTest, EveryGridOfTheTwoWindows) {
    struct TCase {
        const char* Grid;
        // Called inside the loop, once the windows exist, so the globals DrawWin and RVForm are
        // read fresh in every case and never kept from windows already destroyed.
        std::function<QLineEdit*(DestroyedWithOpenEditorTest&)> Open;
    };
    const TCase cases[] = {
        {"the scheme window's data grid",
         [](DestroyedWithOpenEditorTest& t) {
             Scene->Document->SelectByBranchNumber(8);
             // The selection is made on the document directly, so the grids are refreshed by hand
             // to show branch 8 before a cell is opened.
             RefreshPropertyGrid();
             QTableWidget* g = DrawWin->DataGrid;
             // In this grid the fields run down and the value is in column 1, so dcResistance is
             // the row. In the data window's branch grid below, the same constant is the column
             // and the row comes from the branch number.
             return t.OpenEditor(g, g->model()->index(dcResistance, 1), QStringLiteral("0.5"));
         }},
        {"the scheme window's property grid",
         [](DestroyedWithOpenEditorTest& t) {
             Scene->Document->SelectByBranchNumber(8);
             RefreshPropertyGrid();
             QTableWidget* g = DrawWin->PropGrid;
             // Takes the first row whose value can be edited, as not every row need be; if there
             // is none, the null returned fails the case.
             for (int r = 1; r < g->rowCount(); ++r)
                 if (g->item(r, 1) && (g->item(r, 1)->flags() & Qt::ItemIsEditable))
                     return t.OpenEditor(g, g->model()->index(r, 1), QStringLiteral("7"));
             return static_cast<QLineEdit*>(nullptr);
         }},
        {"the data window's branch grid",
         [](DestroyedWithOpenEditorTest& t) {
             DrawWin->ShowDataWindow();
             RVForm->SetActivePage(rvpNetwork);
             return t.OpenEditor(RVForm->TablData,
                                 RVForm->TablData->model()->index(FindBranchRow(8), dcResistance),
                                 QStringLiteral("0.5"));
         }},
        {"the data window's goaf grid",
         [](DestroyedWithOpenEditorTest& t) {
             DrawWin->ShowDataWindow();
             RVForm->SetActivePage(rvpGoaf);
             // As in the scheme window's data grid, the field is the row here and column 1 holds
             // the value.
             return t.OpenEditor(RVForm->TablVP, RVForm->TablVP->model()->index(vpGoafLength, 1),
                                 QStringLiteral("200"));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Grid);
        if (!DrawWin) {
            ASSERT_EQ(CreateMainWindow(), 0);
            ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
            // A window built again inside the loop has to be given a size and shown here, since an
            // editor needs a visible grid.
            DrawWin->resize(1400, 900);
            DrawWin->show();
            ProcessEvents();
        }
        QLineEdit* editor = c.Open(*this);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), editor)
            << QApplication::focusWidget()->metaObject()->className() << " "
            << QApplication::focusWidget()->objectName().toStdString() << " "
            << editor->metaObject()->className();
        BoxCalls().clear();
        // Destroys the data window along with the scheme window, so this one call serves all four
        // cases.
        FreeMainWindow();
        ProcessEvents();
        EXPECT_EQ(DrawWin, nullptr);
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    }
}

} // namespace

namespace {

// The face window of the example face destroyed, as closing the program
// destroys it, with a cell editor of its seam and order grids open and a
// text typed: clean, nothing asked or told.
TEST_F(DestroyedWithOpenEditorTest, TheFaceWindowsGrids) {
    const QString face = QFileInfo(ExampleMine()).absolutePath() + QStringLiteral("/Пример.NGI");
    ASSERT_TRUE(QFileInfo::exists(face));
    // The face is opened from a copy in the temporary folder, so nothing done here can change the
    // example.
    const QString copy = TempPath(QStringLiteral("Пример.NGI"));
    ASSERT_TRUE(QFile::copy(face, copy));
    // QFile::copy carries the permissions over, so a copy of a read-only example would be
    // read-only too.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    for (const char* grid : {"tblSw", "Tabl_Mpr"}) {
        SCOPED_TRACE(grid);
        TOzMainForm* f = CreateOzWindow(copy);
        ASSERT_NE(f, nullptr);
        f->resize(1400, 900);
        f->show();
        f->lbFace->setCurrentRow(0);
        ProcessEvents();
        auto* view = f->findChild<TAUIStringGrid*>(QString::fromLatin1(grid));
        ASSERT_NE(view, nullptr);
        // The page that holds the grid shown.
        for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                tabs->setCurrentWidget(w);
        ProcessEvents();
        const TAStringGrid* g = view->Grid();
        ASSERT_NE(g, nullptr);
        // The first cell past the fixed ones, kept inside the grid. With 1 fixed row and 5 rows
        // this is row 1; with the header row alone it falls back to row 0. The column is at least
        // 1 whenever the grid has two columns or more.
        const int row = std::min(g->FixedRows(), g->RowCount() - 1);
        const int col = std::min(std::max(g->FixedCols(), 1), g->ColCount() - 1);
        QLineEdit* editor = OpenEditor(view, view->model()->index(row, col), QStringLiteral("5"));
        if (!editor) {
            ADD_FAILURE() << "no editor";
            // The window is destroyed on this path too, so the next grid starts with a window of
            // its own.
            DestroyOzWindow();
            continue;
        }
        EXPECT_EQ(QApplication::focusWidget(), editor);
        BoxCalls().clear();
        // Destroyed with the editor still open and its text uncommitted, which is the state under
        // test.
        DestroyOzWindow();
        ProcessEvents();
        EXPECT_EQ(OzMainForm(), nullptr);
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    }
}

} // namespace

namespace {

// The heading window destroyed with a cell editor of its headings list or
// its crosscut grid open and a text typed: clean, nothing asked or told.
TEST_F(DestroyedWithOpenEditorTest, TheHeadingWindowsGrids) {
    for (const char* grid : {"TablWyr", "TablKwer"}) {
        SCOPED_TRACE(grid);
        // Fills the global PvMainForm, which FreePvForms must set back to null at the end of each
        // turn.
        CreatePvForms();
        TPvMainForm* f = PvMainForm;
        ASSERT_NE(f, nullptr);
        f->resize(1400, 900);
        f->show();
        ProcessEvents();
        auto* view = f->findChild<TAUIStringGrid*>(QString::fromLatin1(grid));
        ASSERT_NE(view, nullptr);
        // A page of a QTabWidget sits in an inner stack, so the tab widget is two parents above
        // its page. The climb goes on up to the form and so turns every nested tab widget to the
        // page that holds the grid.
        for (QWidget* w = view; w && w != f; w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                tabs->setCurrentWidget(w);
        ProcessEvents();
        const TAStringGrid* g = view->Grid();
        ASSERT_NE(g, nullptr);
        const int row = std::min(g->FixedRows(), g->RowCount() - 1);
        const int col = std::min(std::max(g->FixedCols(), 1), g->ColCount() - 1);
        QLineEdit* editor = OpenEditor(view, view->model()->index(row, col), QStringLiteral("5"));
        // A check that does not stop the test, so the forms are freed below even when no editor
        // opened.
        EXPECT_NE(editor, nullptr);
        if (editor) {
            EXPECT_EQ(QApplication::focusWidget(), editor);
        }
        BoxCalls().clear();
        // With the flag cleared the form has no unsaved change of its own to ask about, so a box
        // seen below would come from the open editor.
        f->PvModified = false;
        FreePvForms();
        ProcessEvents();
        EXPECT_EQ(PvMainForm, nullptr);
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    }
}

} // namespace
