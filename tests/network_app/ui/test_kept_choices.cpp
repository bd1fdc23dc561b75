// What a user chooses in the scheme window and its dialogs stays chosen:
// a choice that a save keeps makes closing ask, a choice of what the
// analyses read makes their results earlier as well, and Отмена leaves what
// was there.
#include "SchemeWindowFixture.h"

#include "CadLog.h"
#include "CadProps.h"
#include "GBranch.h"
#include "GFigure.h"
#include "NameLists.h"
#include "PropertySheet.h"
#include "Rv_bvu.h"
#include "SchemeCommands.h"
#include "VentDeviceLibrary.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace {

// Opens the example mine for each row of a case table, makes one choice through the fixture's
// helpers as a user would, then checks two things: whether the data generation moved and whether
// closing asks to save. Two more tests apply the same question to text typed into the legend
// editor and to edits in the device library. The helpers are public because the table's lambdas
// are not members and reach the fixture by reference. Message boxes take their answers from a
// queue, so an answer has to be pushed before the action that asks.
class KeptChoicesTest : public ExampleOnScreenTest {
protected:
    void SetUp() override {
        ExampleOnScreenTest::SetUp();
        savedPhoto = PropertyPrompts().OpenPhoto;
        // The lambda reads photoAnswer when the dialog would open, not now, so ChoosePhoto can set
        // a new path before each call. It captures this, so the hook must not outlive the fixture.
        PropertyPrompts().OpenPhoto = [this](const QString&) { return photoAnswer; };
    }
    void TearDown() override {
        // Put back before the base class tears down, since the replacement points into this
        // object.
        PropertyPrompts().OpenPhoto = savedPhoto;
        ExampleOnScreenTest::TearDown();
    }

public:
    TGCollFigure& Figures() { return Doc(); }
    QString Temp(const QString& name) const { return TempPath(name); }
    TGBranch& Select(int32_t number) {
        // EXPECT rather than ASSERT: a fatal assertion returns void and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(Doc().SelectByBranchNumber(number)) << number;
        RefreshPropertyGrid();
        return *Doc().BranchAt(Doc().Selected);
    }
    // The row of the code in the property grid, and the item of its popup
    // with the caption (the first one), as a user clicks them.
    void Choose(int code, const QString& caption) {
        // The row is looked up for the selected branch, so Select has to come first. A failed
        // ASSERT here leaves this helper alone; the calling case runs on to its own expectations.
        const int row = SelectedPropertyRow(Doc(), code);
        ASSERT_GT(row, 0) << code;
        QMenu* menu = ShowPropertyMenu(row);
        ASSERT_NE(menu, nullptr) << code;
        QAction* item = nullptr;
        // The loop does not stop at a match; the test of item keeps the first of several equal
        // captions.
        for (QAction* a : menu->actions())
            if (!item && a->text() == caption)
                item = a;
        ASSERT_NE(item, nullptr) << caption.toStdString();
        item->trigger();
        menu->close();
        ProcessEvents();
    }
    // "..." of the photograph's row, the file dialog answered with the path
    // (empty: Отмена).
    void ChoosePhoto(const QString& path) {
        photoAnswer = path;
        const int row = SelectedPropertyRow(Doc(), 33);
        ASSERT_GT(row, 0);
        // This row gives no popup: the call itself runs the file dialog, which the hook answers,
        // and returns null.
        EXPECT_EQ(ShowPropertyMenu(row), nullptr);
        ProcessEvents();
    }
    // Writes into the test's temporary folder, under a name of its own, so the example's file
    // stays as it was for the next case.
    bool Save() { return SaveSchemeToName(TempPath(QStringLiteral("шахта.grh"))); }

    QString photoAnswer;
    std::function<QString(const QString&)> savedPhoto;
};

// What each case leaves: closing asks; the results of the analyses became
// earlier (what the solver reads changed).
struct TKeptCase {
    const char* What;
    // Takes the fixture as an argument because the table is static and outlives the test object
    // that first builds it.
    std::function<void(KeptChoicesTest&)> Do;
    bool Asks;
    bool DataChanged;
};

const std::vector<TKeptCase>& KeptCases() {
    // Built once, on the first call; the lambdas capture nothing, so the reference returned stays
    // good for later callers.
    static const std::vector<TKeptCase> cases = {
        // ---- the rows of the property popup
        {"Видимость: hidden in another scheme kind",
         [](KeptChoicesTest& t) {
             TGBranch& b = t.Select(29);
             // The kind after the one shown, wrapping within 0 to 4: 1 gives 2, and 4 gives (4 +
             // 1) % 5 = 0. The clamp brings a value outside the range to its nearest end first.
             const int kind = (std::clamp(Scene->SchemeType, 0, 4) + 1) % 5;
             const uint8_t before = b.ViewVisible[kind];
             t.Choose(34, SchemeKindName(kind));
             EXPECT_NE(b.ViewVisible[kind], before);
         },
         true, false},
        {"Слой: another layer",
         [](KeptChoicesTest& t) {
             // Added before the branch is selected, so that there is a layer at index 1 to move
             // to.
             t.Figures().Layers.Add();
             TGBranch& b = t.Select(29);
             ASSERT_EQ(b.LayerIndex, 0);
             t.Choose(35, t.Figures().Layers.Items[1].Name);
             EXPECT_EQ(b.LayerIndex, 1);
         },
         true, false},
        {"Тип выработки: another working type",
         [](KeptChoicesTest& t) {
             TGBranch& b = t.Select(29);
             ASSERT_GT(t.Figures().TipV.Count(), 2);
             // Picks 1 or 2, whichever the branch does not have: 1 gives 2, while 0 and 2 give 1.
             // The count above 2 guarantees that both indexes exist.
             const int other = b.WorkingTypeIndex == 1 ? 2 : 1;
             t.Choose(44, t.Figures().TipV.Items[other].Name);
             EXPECT_EQ(b.WorkingTypeIndex, other);
         },
         true, false},
        {"Пласт: another seam",
         [](KeptChoicesTest& t) {
             TGBranch& b = t.Select(29);
             ASSERT_EQ(t.Figures().Plast.Count(), 2);
             // With exactly two seams this swaps them: 0 gives 1 and 1 gives 0.
             const int other = 1 - b.SeamIndex;
             t.Choose(45, t.Figures().Plast.Items[other].Name);
             EXPECT_EQ(b.SeamIndex, other);
         },
         true, false},
        {"Название: Выводить?",
         [](KeptChoicesTest& t) {
             TGBranch& b = t.Select(29);
             const uint8_t before = b.ShowName;
             t.Choose(2, QStringLiteral("Выводить?"));
             EXPECT_NE(b.ShowName, before);
         },
         true, false},
        {"Факт.расход: Выводить?",
         [](KeptChoicesTest& t) {
             // No field is checked here; the case rests on the runner's closing question alone.
             t.Select(29);
             t.Choose(8, QStringLiteral("Выводить?"));
         },
         true, false},
        {"Расч. данные: Выводить?",
         [](KeptChoicesTest& t) {
             t.Select(29);
             t.Choose(32, QStringLiteral("Выводить?"));
         },
         true, false},
        {"Позиция ПЛА: an accident kind",
         [](KeptChoicesTest& t) {
             t.Select(29);
             t.Choose(9, AccidentKindNames[0]);
         },
         true, false},
        {"Ширина: По умолчанию",
         [](KeptChoicesTest& t) {
             t.Select(29);
             t.Choose(6, QStringLiteral("По умолчанию"));
         },
         true, false},
        {"Нач. узел: Узел поверхности",
         [](KeptChoicesTest& t) {
             const TGBranch& b = t.Select(29);
             // The kind belongs to the node, not to the branch, so the node is found through the
             // branch's start node. This is the one case in the table that expects the data
             // generation to move.
             const int node = t.Figures().Nodes.IndexOf(b.StartNode);
             ASSERT_GE(node, 0);
             ASSERT_EQ(t.Figures().Nodes.Items[node].NodeKind, 0);
             t.Choose(4, NodeKindNames[1]);
             EXPECT_EQ(t.Figures().Nodes.Items[node].NodeKind, 1);
         },
         true, true},
        {"Слой: the layer the branch is on",
         [](KeptChoicesTest& t) {
             t.Select(29);
             // Picking what is already set must count as no change. Index 0 is the layer of branch
             // 29 in the example, as the other layer case asserts.
             t.Choose(35, t.Figures().Layers.Items[0].Name);
         },
         false, false},
        {"Пласт: the seam the branch has",
         [](KeptChoicesTest& t) {
             const TGBranch& b = t.Select(29);
             t.Choose(45, t.Figures().Plast.Items[b.SeamIndex].Name);
         },
         false, false},
        // ---- the photograph
        {"Изображение: a photo chosen",
         [](KeptChoicesTest& t) {
             TGBranch& b = t.Select(29);
             t.ChoosePhoto(t.Temp(QStringLiteral("ствол.jpg")));
             // The dialog answers with a full path, but the branch keeps the file name alone.
             EXPECT_EQ(b.ImageName, QStringLiteral("ствол.jpg"));
         },
         true, false},
        {"Изображение: another photo chosen after a save",
         [](KeptChoicesTest& t) {
             TGBranch& b = t.Select(29);
             t.ChoosePhoto(t.Temp(QStringLiteral("ствол.jpg")));
             ASSERT_TRUE(t.Save());
             // The save must leave nothing modified; otherwise the question on closing could come
             // from the first photo and prove nothing about the second.
             ASSERT_FALSE(DocumentModifiedAny());
             t.ChoosePhoto(t.Temp(QStringLiteral("штрек.jpg")));
             EXPECT_EQ(b.ImageName, QStringLiteral("штрек.jpg"));
         },
         true, false},
        {"Изображение: Отмена in the file dialog keeps the photo",
         [](KeptChoicesTest& t) {
             TGBranch& b = t.Select(29);
             // Set directly rather than through the dialog, so that the cancelled choice is the
             // one step under test.
             b.ImageName = QStringLiteral("ствол.jpg");
             t.ChoosePhoto(QString());
             EXPECT_EQ(b.ImageName, QStringLiteral("ствол.jpg"));
             EXPECT_EQ(CurrentPropertySheet().Value(33), QStringLiteral("ствол.jpg"));
         },
         false, false},
        {"Изображение: the same photo chosen again",
         [](KeptChoicesTest& t) {
             TGBranch& b = t.Select(29);
             b.ImageName = QStringLiteral("ствол.jpg");
             // The full path differs from the kept text, but its file name is the same, so nothing
             // is modified.
             t.ChoosePhoto(t.Temp(QStringLiteral("ствол.jpg")));
         },
         false, false},
    };
    return cases;
}

TEST_F(KeptChoicesTest, AChoiceThatASaveKeepsIsAskedAboutOnClosing) {
    for (const TKeptCase& c : KeptCases()) {
        SCOPED_TRACE(c.What);
        // Opened afresh for each case, so that no case sees the edits of the one before.
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        SchemeModified = DataGridModified = TablesModified = false;
        // Taken after the opening and before the choice, so a difference can come only from the
        // case itself.
        const uint64_t generation = DataGeneration;
        c.Do(*this);
        ProcessEvents();
        EXPECT_EQ(DataGeneration != generation, c.DataChanged);
        BoxCalls().clear();
        // Cancel makes the close fail if the question comes. A case that does not ask leaves this
        // answer in the queue, hence the clearing after the call.
        BoxAnswers().push_back(ID::CANCEL);
        const bool closed = QueryCloseScheme();
        BoxAnswers().clear();
        EXPECT_EQ(BoxTexts().contains(QStringLiteral("Сохранить данные?")), c.Asks);
        EXPECT_EQ(closed, !c.Asks);
    }
}

} // namespace

namespace {

// Text typed into the legend editor is asked about when the program closes:
// Отмена keeps the program and the editor open, Нет lets both close.
TEST_F(KeptChoicesTest, ClosingTheProgramAsksAboutTheLegendEditorsTypedText) {
    Trigger("MEditUO");
    QWidget* legend = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("LegendForm"))
            legend = w;
    ASSERT_NE(legend, nullptr);
    auto* editor = legend->findChild<QPlainTextEdit*>(QStringLiteral("EditorUO"));
    ASSERT_NE(editor, nullptr);
    editor->appendPlainText(QStringLiteral("B;Перемычка новая;"));
    // The typed text does not count as a change of the document, so the question below has to come
    // from the editor's own state.
    ASSERT_FALSE(DocumentModifiedAny());

    BoxCalls().clear();
    BoxAnswers().push_back(ID::CANCEL);
    EXPECT_FALSE(DrawWin->close());
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Сохранить данные?")});
    EXPECT_TRUE(DrawWin->isVisible());
    EXPECT_TRUE(legend->isVisible());
    EXPECT_TRUE(editor->toPlainText().endsWith(QStringLiteral("B;Перемычка новая;")));

    BoxCalls().clear();
    // The text survived the cancelled close, so the second attempt asks again, once.
    BoxAnswers().push_back(ID::NO);
    EXPECT_TRUE(DrawWin->close());
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Сохранить данные?")});
    EXPECT_FALSE(legend->isVisible());
}

} // namespace

namespace {

// The device library with edits not saved asks before "Отмена" or "Выбор"
// drops them: Отмена of the question keeps the window and the edits, Нет
// closes and leaves the file as it was, Да saves them and closes.
TEST_F(KeptChoicesTest, TheDeviceLibraryAsksBeforeItsEditsAreDropped) {
    const QString path = Temp(QStringLiteral("VentConstructions.bib"));
    const QString question = QStringLiteral("Сохранить изменения в библиотеке вент. устройств?");
    for (const bool pick : {false, true}) {
        // Each button meets all three answers, six rounds in all. The library is written anew in
        // every round, because the round answered Да leaves its edit in the file.
        for (const int answer : {int(ID::CANCEL), int(ID::NO), int(ID::YES)}) {
            SCOPED_TRACE((pick ? "Выбор, " : "Отмена, ") + std::to_string(answer));
            {
                // A library of one example device.
                TAStringGrid lib;
                WriteVentDeviceHeaders(lib);
                // The header rows plus one: the device stands in the first row below them, at
                // index kVentDeviceHeaderRows.
                lib.SetRowCount(kVentDeviceHeaderRows + 1);
                lib.SetRows(kVentDeviceHeaderRows,
                            {QStringLiteral("Перемычка (пример)"), QStringLiteral("50"),
                             QStringLiteral("1"), QStringLiteral("пример")});
                ASSERT_TRUE(WriteVentDeviceLibrary(path, lib).Ok);
            }
            const int row = kVentDeviceHeaderRows;
            TBiblVUForm form;
            form.LoadFile(path);
            form.show();
            const QString before = form.Grid().Cells(vdNote, row);
            form.Grid().SetCells(vdNote, row, QStringLiteral("своя"));
            BoxCalls().clear();
            BoxAnswers().push_back(answer);
            (pick ? form.OKBtn : form.CancelBtn)->click();
            BoxAnswers().clear();
            EXPECT_EQ(BoxTexts(), QStringList{question});
            EXPECT_EQ(form.isVisible(), answer == ID::CANCEL);
            if (answer != ID::CANCEL) {
                // The answer Нет drops the edits but not the button's meaning: Выбор still ends as
                // Accepted.
                EXPECT_EQ(form.result(), pick ? QDialog::Accepted : QDialog::Rejected);
            }
            // Read back from the file into a separate grid, since the form's own grid shows the
            // edit whether or not it was saved.
            TAStringGrid back;
            ReadVentDeviceLibrary(path, back);
            EXPECT_EQ(back.Cells(vdNote, row), answer == ID::YES ? QStringLiteral("своя") : before);
        }
    }
    // Unchanged, it closes without a question.
    TBiblVUForm form;
    // The file now holds the edit saved by the last round; loading it must not count as a change.
    form.LoadFile(path);
    form.show();
    BoxCalls().clear();
    form.CancelBtn->click();
    EXPECT_TRUE(BoxCalls().empty());
    EXPECT_FALSE(form.isVisible());
}

} // namespace
