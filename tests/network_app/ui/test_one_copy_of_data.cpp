// The mine's data have one copy, the branch and node tables: the data
// window's pages and the left panel show what the tables hold and write
// back only what the user typed there, as typed, before any command acts;
// a branch's name is one name everywhere; what cannot stand in a field is
// refused or replaced as it is typed, named.
#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AGridUtils.h"
#include "AUtils.h"
#include "CadLog.h"
#include "CadProps.h"
#include "GBranch.h"
#include "GSchemeFile.h"
#include "GScene.h"
#include "GTextPicture.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "StampData.h"
#include "fAngle.h"
#include "fData.h"
#include "fStamp.h"
#include "fWayPeople.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <functional>

namespace {

void ClickToolButton(const char* name) {
    QAction* a = DrawWin->Item(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    QWidget* b = DrawWin->ToolBar1->widgetForAction(a);
    ASSERT_NE(b, nullptr) << name;
    ClickAt(b, b->rect().center());
}

// Keys typed into the focused editor, one character at a time.
void TypeKeys(QWidget* editor, const QString& text) {
    for (const QChar ch : text)
        SendKey(editor, 0, QString(ch));
}

// The record of a saved scheme file's tables text that holds the text,
// from its start to its end mark; empty when none does.
QString FileLine(const QString& path, const QString& part) {
    TSchemeReadResult result;
    if (!Scene || !LoadSchemeFile(path, *Scene->Document, 0, {}, result))
        return {};
    const QString& text = result.TablesText;
    const qsizetype at = text.indexOf(part);
    if (at < 0)
        return {};
    const qsizetype start = text.lastIndexOf(QLatin1Char('\n'), at) + 1;
    return text.mid(start, text.indexOf(QLatin1Char('#'), at) - start);
}

class OneCopyTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        copy = TempPath(QStringLiteral("Пример.grh"));
        ASSERT_TRUE(QFile::copy(ExampleMine(), copy));
        ASSERT_TRUE(OpenDocumentByName(copy));
        DrawWin->resize(1400, 900);
        DrawWin->show();
        ProcessEvents();
        Utils_SetDecimalSeparator(QLatin1Char(','));
        BoxCalls().clear();
    }
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        SchemeWindowTest::TearDown();
    }
    TAStringGrid& Data() { return NetworkTables().TablData; }
    TAStringGrid& Consumers() { return NetworkTables().TablConsumers; }
    QString Stored(int col, int32_t branch) { return Data().Cells(col, FindBranchRow(branch)); }
    int ConsumerRow(int32_t branch) {
        return FindGridRowByInt(Consumers(), ccNumber, branch);
    }
    void SelectBranch(int32_t number) {
        Doc().SelectedNode = -1;
        Doc().Select(Doc().IndexOfBranchNumber(number));
        RefreshPropertyGrid();
    }
    void Run() {
        ClickToolButton("btnExtCalc");
        ProcessEvents();
    }
    void Save() {
        ClickToolButton("btnSave");
        ProcessEvents();
    }
    void Reopen() {
        ASSERT_TRUE(OpenDocumentByName(copy));
        ProcessEvents();
    }
    // The data window on the page.
    void ShowPage(int page) {
        RVForm->show();
        ProcessEvents();
        QTabBar* tabs = RVForm->PageControl1->tabBar();
        ClickAt(tabs, tabs->tabRect(page).center());
        ASSERT_EQ(RVForm->ActivePage(), page);
    }
    // Types into a cell of a data window's grid as a user does: the editor
    // opened on the cell, its text typed over; the editor is left open.
    QLineEdit* TypeInto(TAUIStringGrid* view, int col, int row, const QString& text) {
        const QModelIndex idx = view->model()->index(row, col);
        view->setFocus();
        view->setCurrentIndex(idx);
        view->edit(idx);
        ProcessEvents();
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        if (!editor)
            return nullptr;
        editor->selectAll();
        SendKey(editor, Qt::Key_Backspace);
        TypeKeys(editor, text);
        return editor;
    }
    static void Enter(QLineEdit* editor) {
        SendKey(editor, Qt::Key_Return, QStringLiteral("\r"));
        ProcessEvents();
    }
    // Types into the left panel's grid row, the editor left open.
    static QLineEdit* TypeIntoPanel(QTableWidget* grid, int row, const QString& text) {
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
        TypeKeys(editor, text);
        return editor;
    }

    QString copy;
};

// The consumer page after a run: a required flow typed there reaches the
// branch table before the data window's run, the scheme window's run and
// the save act, with Enter or without; the run does not refill the page
// over it; every digit typed is kept.
TEST_F(OneCopyTest, RequiredFlowsTypedOnTheConsumerPageReachTheRunAndTheFile) {
    Run();
    ShowPage(rvpConsumers);
    TAUIStringGrid* view = RVForm->TablConsumers;
    ASSERT_GT(ConsumerRow(18), 0);
    ASSERT_GT(ConsumerRow(21), 0);

    struct TCase {
        const char* name;
        int32_t branch;
        const char* typed;
        bool enter;
        std::function<void()> command;
        bool saves;
    };
    const TCase cases[] = {
        {"(a) no Enter, the data window's run", 18, "1,2345", false,
         [] { ClickAt(RVForm->btnCalc, RVForm->btnCalc->rect().center()); }, false},
        {"(b) Enter, the data window's run", 21, "0,125", true,
         [] { ClickAt(RVForm->btnCalc, RVForm->btnCalc->rect().center()); }, false},
        {"(b) Enter, the scheme window's run", 21, "0,375", true, [this] { Run(); }, false},
        {"(c) Enter, the scheme window's save", 18, "7,5", true, [this] { Save(); }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = QString::fromUtf8(c.typed);
        QLineEdit* editor = TypeInto(view, ccRequired, ConsumerRow(c.branch), typed);
        ASSERT_NE(editor, nullptr);
        if (c.enter)
            Enter(editor);
        c.command();
        ProcessEvents();
        EXPECT_EQ(Stored(dcRequiredFlow, c.branch).toStdString(), typed.toStdString());
        const int row = ConsumerRow(c.branch);
        ASSERT_GT(row, 0);
        EXPECT_EQ(view->model()->index(row, ccRequired).data().toString(), typed);
        // The provision of what was typed and of the air the run computed,
        // not of a rounded copy of either.
        double computed = 0;
        ASSERT_TRUE(FlowAirOf(Consumers(), ccComputed, row, 1, computed));
        EXPECT_NEAR(computed, CellFloat(Consumers(), ccComputed, row), 0.005);
        const double required = TextToFloatDef(typed, 0);
        EXPECT_EQ(Consumers().Cells(ccProvision, row).trimmed(),
                  FloatToStrWidth(computed / required * 100, 5, 1).trimmed());
        if (c.saves) {
            EXPECT_TRUE(FileLine(copy, QStringLiteral("\nD;%1;").arg(c.branch))
                            .contains(QLatin1Char(';') + typed + QLatin1Char(';')))
                << FileLine(copy, QStringLiteral("\nD;%1;").arg(c.branch)).toStdString();
        }
    }
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    vztest::SaveShot(RVForm->grab(), QStringLiteral("vz_one_copy_consumers.png"));
}

// A required flow typed on page "Сеть" survives a visit to the consumer
// page: the page shows it, and a click there writes nothing stale back.
TEST_F(OneCopyTest, AnEditOnTheNetworkPageSurvivesAVisitToTheConsumerPage) {
    Run();
    ShowPage(rvpConsumers); // the page filled before the edit
    ShowPage(rvpNetwork);
    QLineEdit* editor =
        TypeInto(RVForm->TablData, dcRequiredFlow, FindBranchRow(21), QStringLiteral("0,125"));
    ASSERT_NE(editor, nullptr);
    Enter(editor);
    ASSERT_EQ(Stored(dcRequiredFlow, 21), QStringLiteral("0,125"));
    ShowPage(rvpConsumers);
    TAUIStringGrid* view = RVForm->TablConsumers;
    const int row = ConsumerRow(21);
    ASSERT_GT(row, 0);
    EXPECT_EQ(view->model()->index(row, ccRequired).data().toString(), QStringLiteral("0,125"));
    ClickAt(view->viewport(), view->visualRect(view->model()->index(row, ccName)).center());
    ShowPage(rvpNetwork);
    EXPECT_EQ(Stored(dcRequiredFlow, 21), QStringLiteral("0,125"));
    // The left panel's edit the same, the consumer page shown meanwhile.
    ShowPage(rvpConsumers);
    SelectBranch(21);
    QLineEdit* panel = TypeIntoPanel(DrawWin->DataGrid, dcRequiredFlow, QStringLiteral("0,25"));
    ASSERT_NE(panel, nullptr);
    Enter(panel);
    ProcessEvents();
    EXPECT_EQ(view->model()->index(ConsumerRow(21), ccRequired).data().toString(),
              QStringLiteral("0,25"));
    ClickAt(view->viewport(), view->visualRect(view->model()->index(row, ccName)).center());
    ShowPage(rvpNetwork);
    Save();
    EXPECT_EQ(Stored(dcRequiredFlow, 21), QStringLiteral("0,25"));
    EXPECT_TRUE(FileLine(copy, QStringLiteral("\nD;21;")).contains(QStringLiteral(";0,25;")))
        << FileLine(copy, QStringLiteral("\nD;21;")).toStdString();
}

// The Свойства tab shows a node's marks as the node table holds them.
TEST_F(OneCopyTest, TheNodePropertiesShowWhatTheNodeTableHolds) {
    const int index = Doc().Nodes.IndexOf(1);
    ASSERT_GE(index, 0);
    const int row = FindGridRowByInt(NetworkTables().TablDavl, ncNumber, 1);
    ASSERT_GT(row, 0);
    const QString z0 = NetworkTables().TablDavl.Cells(ncZ0, row);
    ASSERT_FALSE(z0.trimmed().isEmpty());
    ASSERT_NE(TextToFloatDef(z0, 0), 0.0);
    Doc().Select(-1);
    Doc().SelectedNode = index;
    RefreshPropertyGrid();
    QTableWidget* props = DrawWin->PropGrid;
    const int z0Row = PropertyRowOfCode(idNodes, 43);
    EXPECT_EQ(TextToFloatDef(props->item(z0Row, 1)->text(), -1), TextToFloatDef(z0, 0));
    // Every mark as the table holds it.
    const std::pair<int, int> marks[] = {{40, ncX}, {41, ncY}, {42, ncZ}, {43, ncZ0}};
    for (const auto& [code, col] : marks) {
        const QString stored = NetworkTables().TablDavl.Cells(col, row);
        if (!stored.trimmed().isEmpty()) {
            EXPECT_EQ(props->item(PropertyRowOfCode(idNodes, code), 1)->text(),
                      ShownNumberText(stored.trimmed()))
                << code;
        }
    }
}

// A branch renamed in the left panel's table is renamed everywhere: the
// figure (the scheme's header, the Свойства tab), the stored routes and the
// file, also after reopening.
TEST_F(OneCopyTest, ARenamedBranchHasOneNameEverywhere) {
    const QString fresh = QStringLiteral("Лава 1-В бис");
    const QString old = Doc().BranchAt(Doc().IndexOfBranchNumber(18))->Name;
    ASSERT_FALSE(old.isEmpty());
    ASSERT_FALSE(FileLine(copy, QStringLiteral(";18 ") + old).isEmpty())
        << "the example's routes name branch 18";
    SelectBranch(18);
    QLineEdit* editor = TypeIntoPanel(DrawWin->DataGrid, dcName, fresh);
    ASSERT_NE(editor, nullptr);
    Enter(editor);
    // The header at once, without another selection.
    EXPECT_TRUE(DrawWin->pnlNameStat->text().contains(fresh))
        << DrawWin->pnlNameStat->text().toStdString();
    auto expectRenamed = [&] {
        EXPECT_EQ(Stored(dcName, 18), fresh);
        EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(18))->Name, fresh);
        SelectBranch(18);
        EXPECT_EQ(DrawWin->PropGrid->item(PropertyRowOfCode(idBranchLine, 2), 1)->text(), fresh);
        EXPECT_TRUE(DrawWin->pnlNameStat->text().contains(fresh))
            << DrawWin->pnlNameStat->text().toStdString();
    };
    expectRenamed();
    Save();
    EXPECT_FALSE(FileLine(copy, QStringLiteral(";18 ") + fresh).isEmpty());
    EXPECT_TRUE(FileLine(copy, QStringLiteral(";18 ") + old + QLatin1Char(';')).isEmpty());
    Reopen();
    expectRenamed();

    // Typed on the data window's pages the same.
    const QString third = QStringLiteral("Лава 1-В тер");
    ShowPage(rvpNetwork);
    QLineEdit* e = TypeInto(RVForm->TablData, dcName, FindBranchRow(18), third);
    ASSERT_NE(e, nullptr);
    Enter(e);
    EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(18))->Name, third);
    const QString fourth = QStringLiteral("Лава 1-В кват");
    Run();
    ShowPage(rvpConsumers);
    e = TypeInto(RVForm->TablConsumers, ccName, ConsumerRow(18), fourth);
    ASSERT_NE(e, nullptr);
    Enter(e);
    EXPECT_EQ(Stored(dcName, 18), fourth);
    EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(18))->Name, fourth);
}

// A negative length or section is refused by name wherever it is typed, as
// letters are; zero and an empty cell stay allowed.
TEST_F(OneCopyTest, ANegativeLengthOrSectionIsRefusedByName) {
    struct TCase {
        const char* name;
        int col;
        const char* field;
        const char* typed;
        bool enter;
        bool refused;
    };
    const TCase cases[] = {
        {"length, Enter", dcLength, "Длина м", "-7", true, true},
        {"length, left", dcLength, "Длина м", "-7", false, true},
        {"section, Enter", dcSection, "Сеч. кв.м", "-3", true, true},
        {"section, left", dcSection, "Сеч. кв.м", "-3", false, true},
        {"length zero", dcLength, "", "0", true, false},
        {"section empty", dcSection, "", "", true, false},
    };
    // The left panel's data grid.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("left panel: ") + c.name);
        Reopen();
        SelectBranch(1);
        BoxCalls().clear();
        const QString before = Stored(c.col, 1);
        QLineEdit* editor = TypeIntoPanel(DrawWin->DataGrid, c.col, QString::fromUtf8(c.typed));
        ASSERT_NE(editor, nullptr);
        if (c.enter)
            Enter(editor);
        else
            ClickAt(DrawWin->DataGrid->viewport(),
                    DrawWin->DataGrid->visualItemRect(DrawWin->DataGrid->item(dcName, 1)).center());
        ProcessEvents();
        if (c.refused) {
            EXPECT_EQ(Stored(c.col, 1), before);
            ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
            EXPECT_TRUE(BoxCalls()[0].Text.contains(QString::fromUtf8(c.field)))
                << BoxCalls()[0].Text.toStdString();
            EXPECT_TRUE(BoxCalls()[0].Text.contains(QString::fromUtf8(c.typed)));
        } else {
            EXPECT_EQ(Stored(c.col, 1), QString::fromUtf8(c.typed));
            EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
        }
    }
    // The data window's branch page.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("data window: ") + c.name);
        Reopen();
        ShowPage(rvpNetwork);
        BoxCalls().clear();
        const QString before = Stored(c.col, 1);
        QLineEdit* editor =
            TypeInto(RVForm->TablData, c.col, FindBranchRow(1), QString::fromUtf8(c.typed));
        ASSERT_NE(editor, nullptr);
        if (c.enter)
            Enter(editor);
        else
            ClickAt(RVForm->btnCalc, RVForm->btnCalc->rect().center());
        ProcessEvents();
        if (c.refused) {
            EXPECT_EQ(Stored(c.col, 1), before);
            ASSERT_GE(BoxCalls().size(), 1u);
            EXPECT_TRUE(BoxCalls()[0].Text.contains(QString::fromUtf8(c.field)))
                << BoxCalls()[0].Text.toStdString();
        } else {
            EXPECT_EQ(Stored(c.col, 1), QString::fromUtf8(c.typed));
            EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
        }
    }
}

// The title block shows what the file holds: ";" and "#" typed become ","
// and "№" as they are typed, and the field is named.
TEST_F(OneCopyTest, TheStampShowsWhatTheFileHolds) {
    StampData.Clear();
    StampLists.Clear();
    TStampForm form;
    form.LoadFields();
    form.show();
    ProcessEvents();
    QLineEdit* sheet = form.TextEdit(2);
    sheet->setFocus();
    TypeKeys(sheet, QStringLiteral("1;2#"));
    ProcessEvents();
    EXPECT_EQ(sheet->text(), QStringLiteral("1,2№"));
    // Told in the editor's note line, which takes no keys; no box.
    ASSERT_NE(form.LNote, nullptr);
    EXPECT_TRUE(form.LNote->isVisible());
    EXPECT_TRUE(form.LNote->text().contains(QStringLiteral("\"Лист\"")))
        << form.LNote->text().toStdString();
    form.Memo3->setFocus();
    TypeKeys(form.Memo3, QStringLiteral("План; #2"));
    ProcessEvents();
    EXPECT_EQ(form.Memo3->toPlainText(), QStringLiteral("План, №2"));
    vztest::SaveShot(form.grab(), QStringLiteral("vz_one_copy_stamp.png"));
    EXPECT_TRUE(form.LNote->text().contains(QStringLiteral("\"Наименование документа\"")));
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    form.StoreFields();
    EXPECT_EQ(StampData.Sheet, QStringLiteral("1,2№"));
    EXPECT_EQ(StampLists.Y.Item(0), QStringLiteral("План, №2"));
    StampData.Clear();
    StampLists.Clear();
}

// The angle dialog takes a typed angle, also one that reads as the shown
// rounding of the stored one; confirmed untouched, the stored one stays.
TEST_F(OneCopyTest, TheAngleDialogTakesTheTypedAngle) {
    TGText text(&Doc(), 0);
    text.Angle = 12.7;
    QString shown;
    WhenModal([&shown](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("MaskEditAngle"));
        shown = edit->text();
        edit->selectAll();
        TypeKeys(edit, QStringLiteral("13"));
        w->findChild<QPushButton*>(QStringLiteral("BitBtnOk"))->click();
    });
    ASSERT_TRUE(AskFigureAngle(text));
    EXPECT_EQ(shown, QStringLiteral("13"));
    EXPECT_EQ(text.Angle, 13.0);

    text.Angle = 12.7;
    WhenModal([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("BitBtnOk"))->click(); });
    ASSERT_TRUE(AskFigureAngle(text));
    EXPECT_EQ(text.Angle, 12.7);
}

// The other fields that travel in the data records take ";" and "#" as the
// file holds them, as they are typed, the field named: the branch name in
// either window's tables and the property grid, the scheme's header.
TEST_F(OneCopyTest, TheTablesFieldsShowWhatTheFileHolds) {
    const QString typed = QStringLiteral("Штрек;1#");
    const QString kept = QStringLiteral("Штрек,1№");
    struct TCase {
        const char* name;
        const char* field;
        std::function<void()> type;
    };
    const TCase cases[] = {
        {"the data window's branch page", "Наименование выработки",
         [&] {
             ShowPage(rvpNetwork);
             Enter(TypeInto(RVForm->TablData, dcName, FindBranchRow(1), typed));
         }},
        {"the left panel's data grid", "Наименование",
         [&] {
             SelectBranch(1);
             Enter(TypeIntoPanel(DrawWin->DataGrid, dcName, typed));
         }},
        {"the property grid", "Название",
         [&] {
             SelectBranch(1);
             Enter(TypeIntoPanel(DrawWin->PropGrid, PropertyRowOfCode(idBranchLine, 2), typed));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen();
        BoxCalls().clear();
        c.type();
        ProcessEvents();
        EXPECT_EQ(Stored(dcName, 1), kept);
        EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(1))->Name, kept);
        ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
        EXPECT_TRUE(BoxCalls()[0].Text.contains(QString::fromUtf8(c.field)))
            << BoxCalls()[0].Text.toStdString();
    }
    // The scheme's name on page "Общие".
    BoxCalls().clear();
    ShowPage(rvpGeneral);
    RVForm->NameSh->setFocus();
    RVForm->NameSh->selectAll();
    TypeKeys(RVForm->NameSh, typed);
    ProcessEvents();
    EXPECT_EQ(RVForm->NameSh->text(), kept);
    EXPECT_EQ(SchemeName, kept);
    // Told in the page's note line while the typing goes on, not in a box
    // that would take the next keys.
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    ASSERT_NE(RVForm->LNote, nullptr);
    EXPECT_FALSE(RVForm->LNote->isHidden());
    EXPECT_TRUE(RVForm->LNote->text().contains(QStringLiteral("\"Наименование\"")))
        << RVForm->LNote->text().toStdString();
    vztest::SaveShot(RVForm->grab(), QStringLiteral("vz_one_copy_header_note.png"));
}

// An open route window names a renamed branch by its new name, so that
// storing its routes keeps it.
TEST_F(OneCopyTest, AnOpenRouteWindowTakesARenamedBranch) {
    const QString old = Doc().BranchAt(Doc().IndexOfBranchNumber(18))->Name;
    FormPeople = new TFormPeople(DrawWin);
    FormPeople->LoadRoutes(1, NetworkTables().TempTableM);
    auto cellsNaming = [](const QString& text) {
        int n = 0;
        const TAStringGrid& g = FormPeople->Grid();
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.ColCount(); ++c)
                n += g.Cells(c, r) == text;
        return n;
    };
    const int named = cellsNaming(QStringLiteral("18 ") + old);
    ASSERT_GT(named, 0);
    const QString fresh = QStringLiteral("Лава 1-В бис");
    SelectBranch(18);
    Enter(TypeIntoPanel(DrawWin->PropGrid, PropertyRowOfCode(idBranchLine, 2), fresh));
    EXPECT_EQ(cellsNaming(QStringLiteral("18 ") + fresh), named);
    FormPeople->SetPosition(1);
    ASSERT_TRUE(FormPeople->StoreRoutes(NetworkTables().TempTableM));
    Save();
    EXPECT_FALSE(FileLine(copy, QStringLiteral(";18 ") + fresh).isEmpty());
    delete FormPeople.data();
}

// What is typed in the data window reaches what the left panel and the
// scheme show of the same branch or node.
TEST_F(OneCopyTest, TheLeftPanelAndTheSchemeFollowTheDataWindow) {
    SelectBranch(1);
    ShowPage(rvpNetwork);
    Enter(TypeInto(RVForm->TablData, dcLength, FindBranchRow(1), QStringLiteral("123,5")));
    ProcessEvents();
    EXPECT_EQ(DrawWin->DataGrid->item(dcLength, 1)->text(), QStringLiteral("123,5"));

    const int index = Doc().Nodes.IndexOf(1);
    ASSERT_GE(index, 0);
    Doc().Select(-1);
    Doc().SelectedNode = index;
    RefreshPropertyGrid();
    ShowPage(rvpNodes);
    const int row = FindGridRowByInt(NetworkTables().TablDavl, ncNumber, 1);
    Enter(TypeInto(RVForm->TablDavl, ncZ0, row, QStringLiteral("215,5")));
    Enter(TypeInto(RVForm->TablDavl, ncZ, row, QStringLiteral("180,25")));
    ProcessEvents();
    EXPECT_EQ(Doc().Nodes.Items[index].RealW, 215.5);
    EXPECT_EQ(Doc().Nodes.Items[index].RealZ, 180.25);
    EXPECT_EQ(DrawWin->PropGrid->item(PropertyRowOfCode(idNodes, 43), 1)->text(),
              QStringLiteral("215,5"));
    EXPECT_EQ(DrawWin->PropGrid->item(PropertyRowOfCode(idNodes, 42), 1)->text(),
              QStringLiteral("180,25"));
}

} // namespace
