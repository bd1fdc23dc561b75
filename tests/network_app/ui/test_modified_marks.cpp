// Which commands and edits of the scheme and data windows change the mine's
// data, as closing the program sees it: one row per command or page, with
// whether "Сохранить данные?" is asked afterwards. A new command that
// changes the data gets its row here.
#include "SchemeWindowFixture.h"

#include "AUIGrid.h"
#include "CadMainWin.h"
#include "GBranch.h"
#include "GFigure.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "ZorvanApp.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fPrint.h"
#include "fSettings.h"
#include "fStamp.h"
#include "fVentOkno.h"
#include "fVentTeplD.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

// Opens the example mine anew for each row of a table, lets the row run a command or an edit, then
// tries to close the program with Cancel queued as the answer and compares whether the save
// question came with what the row expects. The rows are lambdas outside the class that get the
// fixture as an argument, so the helpers they use are public. Dialogs are driven by handlers given
// to WhenModal before the command that opens them. All rows run in one test on one fixture, so
// whatever the loop does not put back carries over to later rows.
class ModifiedMarksTest : public ExampleOnScreenTest {
protected:
    void SetUp() override {
        ExampleOnScreenTest::SetUp();
        // The lambda reads draughtReport when the command asks for a name, so the path set on the
        // next line counts, and so does a later change by a row.
        AskNaturalDraftFileName = [this] { return draughtReport; };
        draughtReport = TempPath(QStringLiteral("тяга.txt"));
        // The test clears the three flags after each opening, so a mark left by merely loading the
        // example would show here and not there.
        ASSERT_FALSE(DocumentModifiedAny());
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture and must be gone before the fixture is.
        AskNaturalDraftFileName = nullptr;
        ExampleOnScreenTest::TearDown();
    }

public:
    // A click on the picture in the middle of the branch's first stretch.
    void ClickBranch(int32_t number) {
        const int i = Doc().IndexOfBranchNumber(number);
        // A failed ASSERT returns from this helper alone; the calling row goes on with the failure
        // recorded.
        ASSERT_GE(i, 0) << number;
        const TGCustomFigure* f = Doc().GetFigure(i);
        TGPoint a = f->FirstPoint, b = f->SecondPoint;
        // A polyline is clicked between its first two vertices, any other figure between its two
        // points. Vertices (0,0) and (100,40) give the world point (50,20), which is then turned
        // into screen coordinates.
        if (f->TypeId == idBranchPolyline) {
            const auto* p = static_cast<const TGBranchPolyline*>(f);
            ASSERT_GE(p->Vertices.size(), 2);
            a = p->Vertices[0], b = p->Vertices[1];
        }
        const TGPoint s = Doc().WorldToScreen((a.X + b.X) / 2, (a.Y + b.Y) / 2);
        ClickOnScheme(QPoint(s.X, s.Y));
    }
    TRVForm* DataWindow(int page) {
        // Comes before any use of RVForm, which may still be null until the window has been shown.
        DrawWin->ShowDataWindow();
        RVForm->SetActivePage(page);
        ProcessEvents();
        return RVForm;
    }
    void Run(const char* item) { Trigger(item); }
    TGCollFigure& Figures() { return Doc(); }
    // The file name the natural draught command gets instead of asking for one. SetUp alone fills
    // it.
    QString draughtReport;
};

// The settings dialog as Сервис opens it, handed to f; then "Принять".
void AcceptSettings(ModifiedMarksTest& t, const std::function<void(TSettingsForm&)>& f) {
    // Set inside the handler, so a command that opens no dialog fails the check below instead of
    // passing unnoticed.
    bool shown = false;
    // Registered before the command runs, because a modal dialog holds the caller until it is
    // closed. The captured locals are still alive then, as the handler runs inside t.Run.
    WhenModal([&](QWidget* w) {
        auto* form = qobject_cast<TSettingsForm*>(w);
        ASSERT_NE(form, nullptr);
        shown = true;
        // The caller's changes go in before the accepting click, so that the click takes them
        // over.
        f(*form);
        form->OKBtn->click();
    });
    t.Run("OptionsMenuItem");
    EXPECT_TRUE(shown);
}

// The title block's editor, handed to f; then OK.
void AcceptStamp(const std::function<void(TStampForm&)>& f) {
    // Works like AcceptSettings, but the editor is opened by a direct call and not through a menu
    // item, so no fixture is needed.
    bool shown = false;
    WhenModal([&](QWidget* w) {
        auto* form = qobject_cast<TStampForm*>(w);
        ASSERT_NE(form, nullptr);
        shown = true;
        f(*form);
        form->BitBtn1->click();
    });
    ShowStampEditor();
    EXPECT_TRUE(shown);
}

// The Вид menu's item of the scheme kind shown, and of another kind.
const char* SchemeKindItem(bool shown) {
    static const char* const kItems[5] = {"MsxRasch", "MsxVent", "MsxPLA", "MsxPPog", "MsxN4"};
    // Keeps the index inside the five items, whose order has to follow the SchemeType values.
    const int kind = std::clamp(Scene->SchemeType, 0, 4);
    // The other kind is the next one, wrapping round: kind 1 gives item 2, kind 4 gives (4 + 1) %
    // 5 = 0.
    return kItems[shown ? kind : (kind + 1) % 5];
}

// Finds a node's grid row by comparing the trimmed cell text with the decimal number, so " 2 "
// matches 2 but "02" does not. The first match wins; -1 means no such node and is no valid row.
int NodeRow(int32_t number) {
    const TAStringGrid& g = NetworkTables().TablDavl;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        if (g.Cells(ncNumber, r).trimmed() == QString::number(number))
            return r;
    return -1;
}

// One row of the table. Asks also settles the result of closing: the question is answered with
// Cancel, so a row that asks must leave the program open.
struct TMarkCase {
    const char* What;
    std::function<void(ModifiedMarksTest&)> Do;
    bool Asks; // closing asks "Сохранить данные?" afterwards
};

// Built at the first call and kept for the whole run. The lambdas capture no fixture, they receive
// it, so the table does not depend on the life of a test object.
const std::vector<TMarkCase>& MarkCases() {
    static const std::vector<TMarkCase> cases = {
        // ---- the data window's pages
        {"Сеть: a resistance typed",
         [](ModifiedMarksTest& t) {
             TRVForm* f = t.DataWindow(rvpNetwork);
             TypeIntoGridCell(f->TablData, dcResistance, FindBranchRow(1), QStringLiteral("0.021"));
         },
         true},
        {"Вентиляторы: a fan row added",
         [](ModifiedMarksTest& t) { t.DataWindow(rvpFans)->btnVenAdd->click(); }, true},
        {"Потребители: a required flow typed",
         [](ModifiedMarksTest& t) {
             TRVForm* f = t.DataWindow(rvpConsumers);
             // The row typed into is the first one below the fixed rows, so the grid must have at
             // least one data row.
             ASSERT_GT(f->Tables().TablConsumers.RowCount(), f->Tables().TablConsumers.FixedRows());
             TypeIntoGridCell(f->TablConsumers, ccRequired, f->Tables().TablConsumers.FixedRows(),
                              QStringLiteral("7"));
         },
         true},
        {"Узлы: Z of node 2 typed",
         [](ModifiedMarksTest& t) {
             TRVForm* f = t.DataWindow(rvpNodes);
             const int row = NodeRow(2);
             ASSERT_GE(row, 0);
             TypeIntoGridCell(f->TablDavl, ncZ, row, QStringLiteral("-310"));
             // Shows that the grid took the value; a refused entry then fails here and not just as
             // a missing question.
             EXPECT_EQ(f->Tables().TablDavl.Cells(ncZ, row), QStringLiteral("-310"));
         },
         true},
        {"Узлы: Очистить столбец",
         [](ModifiedMarksTest& t) {
             TRVForm* f = t.DataWindow(rvpNodes);
             // The popup's command works on the current cell's column, so the cell is set before
             // the action is triggered.
             f->Tables().TablDavl.SetCurrent(ncZ, NodeRow(2));
             f->NodePopup->findChild<QAction*>(QStringLiteral("ClearColumn"))->trigger();
             EXPECT_TRUE(f->Tables().TablDavl.Cells(ncZ, NodeRow(2)).isEmpty());
         },
         true},
        {"Выраб. простр.: the goaf length typed",
         [](ModifiedMarksTest& t) {
             TRVForm* f = t.DataWindow(rvpGoaf);
             // Arguments are column, then row: the values stand in column 1 and vpGoafLength picks
             // the row.
             TypeIntoGridCell(f->TablVP, 1, vpGoafLength, QStringLiteral("200"));
             EXPECT_EQ(f->Tables().TablVP.Cells(1, vpGoafLength), QStringLiteral("200"));
         },
         true},
        {"Общие: the outside temperature typed",
         [](ModifiedMarksTest& t) {
             TypeIntoEdit(t.DataWindow(rvpGeneral)->Tnar, QStringLiteral("10"));
             // Reads the stored variable and not the edit, so the typed text must have got through
             // to the data.
             EXPECT_EQ(OutsideTemperature, QStringLiteral("10"));
         },
         true},
        {"Общие: the scheme's name typed",
         [](ModifiedMarksTest& t) {
             TypeIntoEdit(t.DataWindow(rvpGeneral)->NameSh, QStringLiteral("Шахта"));
             EXPECT_EQ(SchemeName, QStringLiteral("Шахта"));
         },
         true},
        // ---- the task commands that store values
        {"Задачи: Расчет тепловой депрессии выработки, Выбор",
         [](ModifiedMarksTest& t) {
             // Stands in for a click on the branch. The loop sets it back to 0 before the next
             // row.
             SelectedBranchNumber = 26;
             bool shown = false;
             WhenModal([&](QWidget* w) {
                 auto* form = qobject_cast<TTeplDForm*>(w);
                 ASSERT_NE(form, nullptr);
                 shown = true;
                 form->BitBtnRas->click();
                 form->BitBtnVyb->click();
             });
             t.Run("Zad_TD");
             EXPECT_TRUE(shown);
         },
         true},
        {"Задачи: Расчет естественной тяги, saved", [](ModifiedMarksTest& t) { t.Run("Zad_ET"); },
         true},
        {"Задачи: Расчет сопротивления окна, Принять",
         [](ModifiedMarksTest& t) {
             t.Figures().SelectByBranchNumber(8);
             WhenModal([](QWidget* w) {
                 auto* d = qobject_cast<TCalcWindowDialog*>(w);
                 ASSERT_NE(d, nullptr);
                 d->Edit2->setText(QStringLiteral("Окно"));
                 d->Edit3->setText(QStringLiteral("4"));
                 d->BitBtnRas->click();
                 d->BitBtnVyb->click();
             });
             t.Run("Zad_ROkno");
         },
         true},
        // ---- the settings the scheme file keeps (the unit and the precision
        // after a first Принять as opened, so that they alone are new)
        {"Настройки: the other flow unit, Принять",
         [](ModifiedMarksTest& t) {
             AcceptSettings(t, [](TSettingsForm&) {});
             SchemeModified = DataGridModified = TablesModified = false;
             const uint8_t before = CalcSettings.UnitsFactor;
             AcceptSettings(t, [](TSettingsForm& form) {
                 // Picks the button of the unit not in use: factor 1 checks button 1, any other
                 // factor checks button 0.
                 form.RBUnits[CalcSettings.UnitsFactor == 1 ? 1 : 0]->setChecked(true);
             });
             EXPECT_NE(CalcSettings.UnitsFactor, before);
         },
         true},
        {"Настройки: another precision, Принять",
         [](ModifiedMarksTest& t) {
             AcceptSettings(t, [](TSettingsForm&) {});
             SchemeModified = DataGridModified = TablesModified = false;
             const uint8_t before = CalcSettings.Precision;
             AcceptSettings(t, [](TSettingsForm& form) {
                 // Steps to the next of three choices, 0 to 1, 1 to 2 and 2 to 0, so the value
                 // differs whatever it was.
                 form.RBPrecision[(CalcSettings.Precision + 1) % 3]->setChecked(true);
             });
             EXPECT_NE(CalcSettings.Precision, before);
         },
         true},
        {"Настройки: a seam's name typed, Принять",
         [](ModifiedMarksTest& t) {
             AcceptSettings(t, [](TSettingsForm& form) {
                 form.LBSeams->setCurrentRow(0);
                 form.ESeamName->setText(QStringLiteral("Пласт k8"));
             });
             EXPECT_EQ(t.Figures().Plast.Items[0].Name, QStringLiteral("Пласт k8"));
         },
         true},
        {"Вид: Расчетные данные", [](ModifiedMarksTest& t) { t.Run("MPrData"); }, true},
        {"Вид: another scheme kind", [](ModifiedMarksTest& t) { t.Run(SchemeKindItem(false)); },
         true},
        {"Сервис: Штамп, a stage typed, OK",
         [](ModifiedMarksTest&) {
             AcceptStamp([](TStampForm& form) { form.Edit6->setText(QStringLiteral("РП")); });
         },
         true},
        // ---- what changes nothing
        {"Настройки: Принять as opened",
         [](ModifiedMarksTest& t) { AcceptSettings(t, [](TSettingsForm&) {}); }, false},
        {"Настройки: a unit switched and switched back, Принять",
         [](ModifiedMarksTest& t) {
             AcceptSettings(t, [](TSettingsForm& form) {
                 // The button of the unit in use. With factor 1 it is 0, so button 1 is checked
                 // first and then button 0 again: the dialog is accepted as it was opened, and
                 // touching the buttons must not count as a change.
                 const int shown = CalcSettings.UnitsFactor == 1 ? 0 : 1;
                 form.RBUnits[1 - shown]->setChecked(true);
                 form.RBUnits[shown]->setChecked(true);
             });
         },
         false},
        {"Вид: the scheme kind shown", [](ModifiedMarksTest& t) { t.Run(SchemeKindItem(true)); },
         false},
        {"Сервис: Штамп, OK as it stood",
         [](ModifiedMarksTest&) { AcceptStamp([](TStampForm&) {}); }, false},
        {"Файл: Печать, Отмена",
         [](ModifiedMarksTest& t) {
             WhenModal([](QWidget* w) {
                 auto* dlg = qobject_cast<TPrintDlg*>(w);
                 ASSERT_NE(dlg, nullptr);
                 dlg->CanselButton->click();
             });
             t.Run("Print1");
         },
         false},
        {"Файл: Редактор условных обозначений",
         [](ModifiedMarksTest& t) {
             t.Run("MEditUO");
             // The command returns with this window still open, so it is looked up by object name
             // and closed here, not by a modal handler.
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (w->objectName() == QStringLiteral("LegendForm"))
                     w->close();
         },
         false},
        {"a plain click on a branch", [](ModifiedMarksTest& t) { t.ClickBranch(8); }, false},
        {"a row chosen in the data window",
         [](ModifiedMarksTest& t) {
             TRVForm* f = t.DataWindow(rvpNetwork);
             f->TablData->setCurrentIndex(f->TablData->model()->index(FindBranchRow(5), dcName));
             ProcessEvents();
         },
         false},
        {"Сеть: a length typed as it stands",
         [](ModifiedMarksTest& t) {
             TRVForm* f = t.DataWindow(rvpNetwork);
             const int row = FindBranchRow(1);
             // The cell's own text is typed back: an edit that is committed but leaves the same
             // value must not mark the data.
             TypeIntoGridCell(f->TablData, dcLength, row, f->Tables().TablData.Cells(dcLength, row));
         },
         false},
        {"Узлы: Z of node 2 typed as it stands",
         [](ModifiedMarksTest& t) {
             TRVForm* f = t.DataWindow(rvpNodes);
             const int row = NodeRow(2);
             ASSERT_GE(row, 0);
             TypeIntoGridCell(f->TablDavl, ncZ, row, f->Tables().TablDavl.Cells(ncZ, row));
         },
         false},
        {"Общие: the outside temperature retyped as it stands",
         [](ModifiedMarksTest& t) {
             TRVForm* f = t.DataWindow(rvpGeneral);
             const QString before = f->Tnar->text();
             // With an empty field the retyping would prove nothing.
             ASSERT_FALSE(before.isEmpty());
             TypeIntoEdit(f->Tnar, before);
             EXPECT_EQ(f->Tnar->text(), before);
             EXPECT_EQ(OutsideTemperature, before);
         },
         false},
        {"Общие: the scheme's name retyped as it stands",
         [](ModifiedMarksTest& t) {
             TRVForm* f = t.DataWindow(rvpGeneral);
             TypeIntoEdit(f->NameSh, f->NameSh->text());
         },
         false},
        {"Общие: a temperature refused and put back",
         [](ModifiedMarksTest& t) {
             TRVForm* f = t.DataWindow(rvpGeneral);
             const QString before = f->Tsh->text();
             TypeIntoEdit(f->Tsh, QStringLiteral("abc"));
             // Text that is no number must be replaced by the earlier value in the edit, and the
             // stored variable must stay as it was.
             EXPECT_EQ(f->Tsh->text(), before);
             EXPECT_EQ(MineTemperature, before);
         },
         false},
        {"Общие: a pressure typed and not yet left",
         [](ModifiedMarksTest& t) {
             TRVForm* f = t.DataWindow(rvpGeneral);
             // The key replaces the selected text and the edit is never finished, so the change is
             // still pending when closing begins. It has to be asked about all the same, which is
             // why this row expects true.
             f->Pnar->setFocus();
             f->Pnar->selectAll();
             SendKey(f->Pnar, Qt::Key_unknown, QStringLiteral("7"));
         },
         true},
        {"Сеть: the type picked as the row has it",
         [](ModifiedMarksTest& t) {
             TRVForm* f = t.DataWindow(rvpNetwork);
             TAStringGrid& data = f->Tables().TablData;
             const int row = FindBranchRow(1);
             const QString type = data.Cells(dcType, row);
             data.SetCurrent(dcType, row);
             f->TablDataDblClick();
             ASSERT_TRUE(f->VybTip->isVisible());
             int line = -1;
             // Finds the picker's line by the type code in its text, the last match winning; -1
             // stays if no line has the row's code.
             for (int i = 0; i < f->VybTip->count(); ++i)
                 if (TypeCodeOfPickerLine(f->VybTip->item(i)->text()) == type.trimmed())
                     line = i;
             ASSERT_GE(line, 0) << type.toStdString();
             f->VybTip->setCurrentRow(line);
             SendKey(f->VybTip, Qt::Key_Return, QStringLiteral("\r"));
             EXPECT_EQ(data.Cells(dcType, row), type);
         },
         false},
        {"Задачи: Расчет тепловой депрессии выработки, Выбор of what the row holds",
         [](ModifiedMarksTest& t) {
             // The second time with the flow of the first, so that the
             // depression chosen is the one the row holds.
             QString flow;
             for (int pass = 0; pass < 2; ++pass) {
                 SelectedBranchNumber = 26;
                 // Drops the mark of the first pass, which really stores a depression, so that the
                 // second pass alone is judged. The other two flags are not cleared, so the first
                 // pass must not set them either.
                 DataGridModified = false;
                 WhenModal([&flow, pass](QWidget* w) {
                     auto* form = qobject_cast<TTeplDForm*>(w);
                     ASSERT_NE(form, nullptr);
                     // The first pass notes the flow the dialog offers before calculating; the
                     // second enters the same flow, so the calculation gives the depression
                     // already in the row.
                     if (pass == 0)
                         flow = form->Edit6->text();
                     else
                         form->Edit6->setText(flow);
                     form->BitBtnRas->click();
                     form->BitBtnVyb->click();
                 });
                 t.Run("Zad_TD");
             }
         },
         false},
        // The scheme kind shown keeps the switch, and its file with it.
        {"Вид: branch numbers", [](ModifiedMarksTest& t) { t.Run("MNumBr"); }, true},
        {"Задачи: Нормальное воздухораспределение", [](ModifiedMarksTest& t) { t.Run("Zad_ER"); },
         false},
        {"Задачи: Расчет естественной тяги, its save dialog cancelled",
         [](ModifiedMarksTest& t) {
             // Nothing fills the name again within the test, so every later row would find it
             // empty too. The row that saves the draught report has to stay above this one.
             t.draughtReport.clear();
             t.Run("Zad_ET");
         },
         false},
        {"Задачи: Расчет сопротивления окна, Отмена",
         [](ModifiedMarksTest& t) {
             t.Figures().SelectByBranchNumber(8);
             WhenModal([](QWidget* w) {
                 auto* d = qobject_cast<TCalcWindowDialog*>(w);
                 ASSERT_NE(d, nullptr);
                 d->Edit2->setText(QStringLiteral("Окно"));
                 d->Edit3->setText(QStringLiteral("4"));
                 d->BitBtnRas->click();
                 // The inputs are those of the accepting row above and only the last button
                 // differs, so calculating alone must not mark the data.
                 d->BitBtnVyx->click();
             });
             t.Run("Zad_ROkno");
         },
         false},
        {"Задачи: Расчет тепловой депрессии выработки, closed without Выбор",
         [](ModifiedMarksTest& t) {
             SelectedBranchNumber = 26;
             WhenModal([](QWidget* w) {
                 auto* form = qobject_cast<TTeplDForm*>(w);
                 ASSERT_NE(form, nullptr);
                 form->BitBtnRas->click();
                 form->BitBtnVyx->click();
             });
             t.Run("Zad_TD");
         },
         false},
    };
    return cases;
}

TEST_F(ModifiedMarksTest, EveryCommandThatChangesTheDataIsAskedAboutOnClosing) {
    // Every row on the example as just opened; the window's own state after
    // a row is put back by opening the example again.
    for (const TMarkCase& c : MarkCases()) {
        SCOPED_TRACE(c.What);
        // Stops the whole test on failure, as the rows would otherwise run on the document the
        // previous row left.
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        // Cleared after the opening, so that neither the previous row nor the loading counts for
        // this one.
        SchemeModified = DataGridModified = TablesModified = false;
        SelectedBranchNumber = 0;
        BoxCalls().clear();
        // A failed ASSERT inside a row leaves just its lambda; the closing check and the remaining
        // rows still run.
        c.Do(*this);
        ProcessEvents();
        // Forgets the boxes the row itself raised, after pending events have been handled, so that
        // the texts read below come from closing alone.
        BoxCalls().clear();
        // Cancel makes closing stop without saving, so the example's file stays as it was for the
        // next row.
        BoxAnswers().push_back(ID::CANCEL);
        const bool closed = QueryCloseScheme();
        // A row that raises no question leaves the answer unused; left in the queue, it would
        // answer a box of a later row.
        BoxAnswers().clear();
        const bool asked = BoxTexts().contains(QStringLiteral("Сохранить данные?"));
        EXPECT_EQ(asked, c.Asks) << c.What;
        // Checked apart from the question: a row that asks gives asked true and closed false, a
        // row that does not gives asked false and closed true.
        EXPECT_EQ(closed, !c.Asks) << c.What;
        // The window may never have been created, for instance when the first rows that run do not
        // use it.
        if (RVForm)
            RVForm->hide();
    }
}

} // namespace
