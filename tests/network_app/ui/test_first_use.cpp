// The scheme and data windows as a new user meets them: the question before
// a command replaces edited data, texts that are no numbers, sorting, scheme
// kinds, a data file computed alone, favourites, headings, scroll bars and
// the data window brought back by "Данные".
#include "SchemeWindowFixture.h"

#include "ACodePage.h"
#include "AUIGrid.h"
#include "CadLog.h"
#include "CadView.h"
#include "NetworkTables.h"
#include "TablesText.h"
#include "VentRun.h"
#include "ZorvanApp.h"
#include "fData.h"
#include "GBranch.h"
#include "GCanvas.h"
#include "GSign.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include <map>
#include <ostream>

namespace {

// Handling one event can post others, such as the layout and paint work that follows showing a
// window, so the queue is run three times before a test looks at the result.
void processEvents() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// WriteOnly empties a file that already exists, and a short write counts as failure. The file is
// closed when f goes out of scope, so the caller can open the path as soon as this returns.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TNetworkTables& tables() {
    return NetworkTables();
}

// Returns the grid row of the first branch, skipping rows whose number cell does not read as
// positive. Without a branch the result is -1, which is no valid row, so callers open the example
// mine first.
int firstBranchRow() {
    const TAStringGrid& g = tables().TablData;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        if (CellInt(g, dcNumber, r) > 0)
            return r;
    return -1;
}

// Keyed by branch number, so two tables compare equal even if their rows stand in a different
// order. The flows are kept as trimmed text, which makes the comparison exact to the last printed
// digit. If a number occurs twice, the later row wins.
std::map<int, QString> normalFlows() {
    std::map<int, QString> out;
    const TAStringGrid& g = tables().TablData;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        if (const int n = CellInt(g, dcNumber, r); n > 0)
            out[n] = g.Cells(dcFlowNormal, r).trimmed();
    return out;
}

// ---- the question before a command replaces the document

enum class TCommand { New, Open, Favourite, DataFile };
// Names which of the three global "modified" flags a case raises. Each one alone has to be enough
// to bring up the question.
enum class TFlag { Scheme, DataGrid, Tables };

// One run of ReplaceQuestion: a command, the reason the document counts as edited, the user's
// reply and the expected outcome.
struct ReplaceCase {
    const char* name;
    TCommand command;
    TFlag flag;
    // An ID value queued in BoxAnswers before the command starts, as the reply to its question.
    int answer;
    // When false, the scheme is to be saved into a folder that the test does not create, so that
    // the save fails.
    bool saveWorks;
    // Whether the command may go on to replace the document. It is false after CANCEL and also
    // after YES when the save fails.
    bool proceeds;
};
// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplaceQuestion : public SchemeWindowTest,
                        public ::testing::WithParamInterface<ReplaceCase> {};

// Opens the example, raises one flag, queues one answer and runs the command. The question is
// checked first, then the saved file, then the trace each command leaves when it goes on or stops.
TEST_P(ReplaceQuestion, AsksAsClosingDoesAndStopsWhenDataWouldBeLost) {
    const ReplaceCase& c = GetParam();
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    const QString opened = CurrentDocumentFile;
    const QString target = c.saveWorks ? TempPath(QStringLiteral("scheme.grh"))
                                       : TempPath(QStringLiteral("gone/scheme.grh"));
    // Set after the example is open, so that a YES saves to the temporary target, where the file's
    // existence can be checked below.
    CurrentSchemeFile = target;
    // Exactly one of the three flags ends up true and the other two are cleared, so a command that
    // overlooks one of them fails in the cases that raise it.
    SchemeModified = c.flag == TFlag::Scheme;
    DataGridModified = c.flag == TFlag::DataGrid;
    TablesModified = c.flag == TFlag::Tables;
    const QString favourite = TempPath(QStringLiteral("favourite.grh"));
    // The copy has a path of its own. Opening the example itself would leave the current file name
    // unchanged, and the check for a favourite could not tell success from refusal.
    ASSERT_TRUE(QFile::copy(ExampleMine(), favourite));
    // Boxes shown while the example was opening are dropped, so that entry 0 below is the question
    // asked by this command.
    BoxCalls().clear();
    BoxAnswers().push_back(c.answer);

    switch (c.command) {
    case TCommand::New:
        NewSchemeCommand();
        break;
    case TCommand::Open:
        OpenDocumentCommand();
        break;
    case TCommand::Favourite:
        OpenFavouriteCommand(favourite);
        break;
    case TCommand::DataFile:
        OpenDataFileDialog();
        break;
    }

    // This has to stop the test when nothing was asked, because the next lines index the first
    // entry.
    ASSERT_FALSE(BoxCalls().empty());
    EXPECT_EQ(BoxCalls()[0].Text, QStringLiteral("Сохранить данные?"));
    // As in the Win32 message box flags, the low four bits select the set of buttons. The mask
    // drops the icon and default button bits, which are not the subject here.
    EXPECT_EQ(BoxCalls()[0].Flags & 0xF, int(MB::YESNOCANCEL));
    // Only YES tries to save. With a working target the file must now exist; with the missing
    // folder it must not, as in NewYesSaveFailed.
    if (c.answer == ID::YES) {
        EXPECT_EQ(QFileInfo::exists(target), c.saveWorks);
    }
    switch (c.command) {
    case TCommand::New:
        // An empty file name and an empty figure list together show a new document. When the
        // command was stopped, both must still be those of the example.
        EXPECT_EQ(CurrentDocumentFile.isEmpty(), c.proceeds);
        EXPECT_EQ(Doc().Count() == 0, c.proceeds);
        if (c.proceeds) {
            EXPECT_FALSE(DrawWin->windowTitle().contains(QFileInfo(opened).fileName()))
                << DrawWin->windowTitle().toStdString();
            // Going on clears all the flags, even after NO, where the edits were dropped and not
            // saved.
            EXPECT_FALSE(DocumentModifiedAny());
        }
        break;
    case TCommand::Open:
    case TCommand::DataFile:
        // These two commands lead to a file dialog, so going on is seen from the count of dialogs
        // asked for: one, or none after a cancel or a failed save.
        EXPECT_EQ(openAsked, c.proceeds ? 1 : 0);
        break;
    case TCommand::Favourite:
        // Both sides are booleans: the favourite must be the current file when the command goes
        // on, and must not be when it stops.
        EXPECT_EQ(CurrentDocumentFile == QFileInfo(favourite).absoluteFilePath(), c.proceeds);
        break;
    }
    // A cancelled command must leave the edits marked as unsaved, or a later close would lose them
    // without asking.
    if (!c.proceeds && c.answer == ID::CANCEL) {
        EXPECT_TRUE(DocumentModifiedAny());
    }
}

// Parameter names become part of the test names, so they have to be unique and made of letters,
// digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Commands, ReplaceQuestion,
    ::testing::Values(
        ReplaceCase{"NewYes", TCommand::New, TFlag::Scheme, ID::YES, true, true},
        ReplaceCase{"NewNo", TCommand::New, TFlag::DataGrid, ID::NO, true, true},
        ReplaceCase{"NewCancel", TCommand::New, TFlag::Tables, ID::CANCEL, true, false},
        ReplaceCase{"NewYesSaveFailed", TCommand::New, TFlag::DataGrid, ID::YES, false, false},
        ReplaceCase{"OpenYes", TCommand::Open, TFlag::DataGrid, ID::YES, true, true},
        ReplaceCase{"OpenNo", TCommand::Open, TFlag::Tables, ID::NO, true, true},
        ReplaceCase{"OpenCancel", TCommand::Open, TFlag::Scheme, ID::CANCEL, true, false},
        ReplaceCase{"OpenYesSaveFailed", TCommand::Open, TFlag::Tables, ID::YES, false, false},
        ReplaceCase{"FavouriteYes", TCommand::Favourite, TFlag::Tables, ID::YES, true, true},
        ReplaceCase{"FavouriteNo", TCommand::Favourite, TFlag::Scheme, ID::NO, true, true},
        ReplaceCase{"FavouriteCancel", TCommand::Favourite, TFlag::DataGrid, ID::CANCEL, true,
                    false},
        ReplaceCase{"DataFileYes", TCommand::DataFile, TFlag::Scheme, ID::YES, true, true},
        ReplaceCase{"DataFileNo", TCommand::DataFile, TFlag::DataGrid, ID::NO, true, true},
        ReplaceCase{"DataFileCancel", TCommand::DataFile, TFlag::Tables, ID::CANCEL, true,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the cases above: a freshly opened document carries no edits, so the command
// returns true without showing a box.
TEST_F(SchemeWindowTest, NothingModifiedReplacesWithoutAQuestion) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    BoxCalls().clear();
    EXPECT_TRUE(NewSchemeCommand());
    EXPECT_TRUE(BoxCalls().empty());
    EXPECT_TRUE(CurrentDocumentFile.isEmpty());
}

// ---- numbers typed into the data window

struct CellCase {
    const char* name;
    // Serves both as the column of the view's model and as the column of the grid behind it.
    int col;
    // UTF-8 text, since some cases end in a Cyrillic letter.
    const char* text;
    // False means that the cell keeps its old text, the table stays unmodified and one message
    // naming the field appears.
    bool accepted;
};
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.name;
}

class DataCellText : public SchemeWindowTest, public ::testing::WithParamInterface<CellCase> {};

// Types through the real cell editor instead of calling a check directly, so the whole path from
// key press to grid, modified flag and message is covered.
TEST_P(DataCellText, ANumberColumnRefusesTextThatIsNoNumber) {
    const CellCase& c = GetParam();
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    ASSERT_NE(RVForm, nullptr);
    // The window has to be shown with the network page in front before the view is asked to open
    // an editor.
    RVForm->show();
    RVForm->SetActivePage(rvpNetwork);
    processEvents();
    TAStringGrid& g = tables().TablData;
    const int row = firstBranchRow();
    // Kept for the refused cases, where the cell must hold this text again after the edit.
    const QString old = g.Cells(c.col, row);
    // Cleared right before the edit, so that only this edit can account for the flag seen at the
    // end.
    DataGridModified = false;
    BoxCalls().clear();

    TAUIStringGrid* view = RVForm->TablData;
    // The heading rows count as rows in the model too, so the grid's row number is used here
    // without an offset.
    const QModelIndex idx = view->model()->index(row, c.col);
    view->setCurrentIndex(idx);
    view->edit(idx);
    processEvents();
    // The view creates its editor as a child of the viewport. It is found by type, and only exists
    // after edit() has been called.
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QString::fromUtf8(c.text));
    // Return ends the edit. Qt's item delegates commit the text through a queued call, so the grid
    // is read only after events have been processed again.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &enter);
    processEvents();

    EXPECT_EQ(g.Cells(c.col, row), c.accepted ? QString::fromUtf8(c.text) : old);
    EXPECT_EQ(DataGridModified, c.accepted);
    // A refusal names the field.
    const QString field = TNetworkTables::ColumnFieldName(g, c.col);
    // A refusal must give exactly one box, starting with the field's name in quotes. The size is
    // tested first, so an empty list is never indexed. For accepted text the whole condition must
    // be false.
    EXPECT_EQ(BoxTexts().size() == 1 && BoxTexts()[0].startsWith(QStringLiteral("Поле \"") + field +
                                                                 QStringLiteral("\": ")),
              !c.accepted)
        << BoxTexts().join(QLatin1Char('\n')).toStdString();
}

// A decimal comma and an empty cell are accepted in a number column, but trailing letters are not.
// The coefficient may carry a shape letter after a hyphen, yet the part before it must be a
// number: "25-К" passes and "x-А" is refused. Name and type take free text.
INSTANTIATE_TEST_SUITE_P(
    Columns, DataCellText,
    ::testing::Values(CellCase{"ResistanceWord", dcResistance, "abc", false},
                      CellCase{"ResistanceComma", dcResistance, "12,5", true},
                      CellCase{"ResistanceEmpty", dcResistance, "", true},
                      CellCase{"LengthWithLetters", dcLength, "12m", false},
                      CellCase{"NodeWord", dcStartNode, "x", false},
                      CellCase{"CoefficientWithShape", dcAeroCoef, "25-К", true},
                      CellCase{"CoefficientWordWithShape", dcAeroCoef, "x-А", false},
                      CellCase{"NameTakesText", dcName, "abc", true},
                      CellCase{"TypeTakesText", dcType, "Р", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchemeWindowTest, AFileCarryingTextInANumberColumnIsComputedWithAWarning) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    TAStringGrid& g = tables().TablData;
    const int row = firstBranchRow();
    const int number = CellInt(g, dcNumber, row);
    // Written straight into the grid, past the cell editor that would refuse it, as text arriving
    // from a file would be.
    g.SetCells(dcLength, row, QStringLiteral("abc"));
    RunNormalAirDistributionCommand();
    const QStringList lines = LogLines();
    const QString prefix = QStringLiteral("Предупреждение: ветвь %1,").arg(number);
    // One single line must hold the branch number, the field and the offending text. Parts
    // scattered over several messages do not count.
    bool found = false;
    for (const QString& l : lines)
        found |= l.contains(prefix) && l.contains(QStringLiteral("Длина")) &&
                 l.contains(QStringLiteral("\"abc\""));
    EXPECT_TRUE(found) << lines.join(QLatin1Char('\n')).toStdString();
    // The run goes on.
    EXPECT_FALSE(g.Cells(dcFlowNormal, row).trimmed().isEmpty());
}

// ---- sorting by the current column

class SortCurrentColumn : public SchemeWindowTest, public ::testing::WithParamInterface<int> {};

// Sorting takes its column from the current cell, so the test first checks that the view's
// selection reached the grid, then presses the button and compares neighbouring rows.
TEST_P(SortCurrentColumn, SortsByTheColumnOfTheCurrentCell) {
    const int col = GetParam();
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    RVForm->show();
    RVForm->SetActivePage(rvpNetwork);
    processEvents();
    TAUIStringGrid* view = RVForm->TablData;
    TAStringGrid& g = tables().TablData;
    view->setFocus();
    // The second data row is chosen, so the loop below has rows both above and below the cell that
    // was current.
    view->setCurrentIndex(view->model()->index(g.FixedRows() + 1, col));
    processEvents();
    EXPECT_EQ(g.Col(), col);
    RVForm->BitBtnSort->click();
    processEvents();
    // The sort must leave the same column current, or a second press would sort by another one.
    EXPECT_EQ(g.Col(), col);
    // Values are compared as numbers: 9 has to come before 10, which an order by text would turn
    // round. Starting one row below the first data row keeps the headings out of the comparison,
    // and equal values are allowed.
    for (int r = g.FixedRows() + 1; r < g.RowCount(); ++r)
        EXPECT_LE(CellFloat(g, col, r - 1), CellFloat(g, col, r)) << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(Columns, SortCurrentColumn,
                         ::testing::Values(int(dcNumber), int(dcStartNode), int(dcEndNode),
                                           int(dcResistance), int(dcLength), int(dcSection)),
                         [](const auto& info) { return "Column" + std::to_string(info.param); });

// ---- scheme kinds

TEST_F(SchemeWindowTest, EverySchemeKindDrawsTheExampleAndShowAllSaysSo) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->ShowAllObjects();
    // The count with everything shown is the measure for each kind. It must be positive, or the
    // comparisons would hold for an empty drawing.
    const auto all = Doc().VisibleList.size();
    ASSERT_GT(all, 0);
    // Kinds 0 to 4 are set one after another without a reset between them, so a kind that hides
    // figures would also show up in the kinds after it.
    for (int k = 0; k < 5; ++k) {
        DrawWin->SetSchemeKind(k);
        EXPECT_EQ(Doc().VisibleList.size(), all) << "kind " << k;
    }
    DrawWin->ShowAllObjects();
    EXPECT_EQ(Doc().VisibleList.size(), all);
}

// ---- a data file opened alone

TEST_F(SchemeWindowTest, ADataFileAloneComputesTheFlowsOfTheScheme) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    ASSERT_EQ(RunNormalAirDistributionCommand(), 0);
    // A copy, because opening the data file below replaces the table these flows come from.
    const auto scheme = normalFlows();
    ASSERT_FALSE(scheme.empty());
    // A blank first flow would mean that the run wrote nothing, and two blank tables would compare
    // equal.
    ASSERT_FALSE(scheme.begin()->second.isEmpty());

    const QString dan = TempPath(QStringLiteral("mine.dan"));
    // The tables are written out as text and encoded in code page 1251 before being opened as a
    // document of their own.
    ASSERT_TRUE(writeAll(dan, CodePage1251::encode(WriteNetworkTablesText())));
    ASSERT_TRUE(OpenDocumentByName(dan));
    // The document must be recognised as data only, with no figures, so the next run has nothing
    // but the tables to work from.
    ASSERT_EQ(DocumentKind, 3);
    ASSERT_EQ(Doc().Count(), 0);
    // Only messages of the second run may count in the check for complaints about surface points.
    ClearLog();
    RunNormalAirDistributionCommand();
    EXPECT_FALSE(LogLines().join(QLatin1Char('\n')).contains(QStringLiteral("точек поверхности")));
    EXPECT_EQ(normalFlows(), scheme);
}

// ---- headings, favourites, menus, scroll bars, the data window

TEST_F(SchemeWindowTest, FlowHeadingsKeepTheirUnitAfterARead) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    // Row 1 is a heading row that carries the units. Reading a file fills the same grid and must
    // not overwrite these texts.
    EXPECT_EQ(tables().TablData.Cells(dcRequiredFlow, 1), QStringLiteral("расх.,м3/с"));
    EXPECT_EQ(tables().TablData.Cells(dcFlowNormal, 1), QStringLiteral("нор.реж, м3/с"));
    EXPECT_EQ(tables().TablVen.Cells(vcFlow, 1), QStringLiteral("воздуха, м3/с"));
    RunNormalAirDistributionCommand();
    // Compared with the heading after another read, so neither a run nor a reload may change the
    // unit.
    const QString afterRun = tables().TablData.Cells(dcRequiredFlow, 1);
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    EXPECT_EQ(tables().TablData.Cells(dcRequiredFlow, 1), afterRun);
}

// Separators are given as "-" because their own text is usually empty, which would look like a
// nameless entry to the checks for blank texts.
QStringList menuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST_F(SchemeWindowTest, AFavouriteIsListedAtOnceAndKeptAfterARestart) {
    auto* marks = DrawWin->findChild<QMenu*>(QStringLiteral("miBookmarksMenu"));
    ASSERT_NE(marks, nullptr);
    // No file is written at this path, so listing a favourite must not depend on its existence.
    // The Cyrillic name also has to survive being stored and read back.
    const QString path = TempPath(QStringLiteral("любимая.grh"));
    DrawWin->AddFavourite(path);
    EXPECT_TRUE(menuTexts(marks).contains(path));

    // Destroying and creating the main window stands for a restart. The favourites have to come
    // back from the stored settings.
    FreeMainWindow();
    ASSERT_EQ(CreateMainWindow(), 0);
    ReadSchemeWindowSettings(SchemeRegistry);
    EXPECT_EQ(DrawWin->Favourites, QStringList{path});
    // The earlier pointer belonged to the destroyed window, so the menu is looked up again in the
    // new one.
    marks = DrawWin->findChild<QMenu*>(QStringLiteral("miBookmarksMenu"));
    ASSERT_NE(marks, nullptr);
    EXPECT_TRUE(menuTexts(marks).contains(path));

    CurrentDocumentFile = path;
    DrawWin->RemoveFavourite(path);
    EXPECT_FALSE(menuTexts(marks).contains(path));
    // Removal has to reach the stored settings as well as the menu, or the entry would return at
    // the next start.
    EXPECT_TRUE(ReadFavourites(SchemeRegistry).isEmpty());
}

TEST_F(SchemeWindowTest, SubmenusListNamedEntriesAndNewEmptiesThem) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    auto* seams = DrawWin->findChild<QMenu*>(QStringLiteral("mPlMenu"));
    auto* types = DrawWin->findChild<QMenu*>(QStringLiteral("mTipVMenu"));
    ASSERT_NE(seams, nullptr);
    ASSERT_NE(types, nullptr);
    // The whole list is compared, so a second or unnamed entry fails as well as a wrong name.
    EXPECT_EQ(menuTexts(seams), QStringList{QStringLiteral("k5 (учебный)")});
    ASSERT_FALSE(types->actions().isEmpty());
    for (const QString& t : menuTexts(types))
        EXPECT_FALSE(t.trimmed().isEmpty());
    EXPECT_TRUE(NewSchemeCommand());
    // The same menu objects are examined again: a new scheme empties them and must not replace
    // them, since these pointers are still in use.
    EXPECT_TRUE(seams->actions().isEmpty());
    EXPECT_TRUE(types->actions().isEmpty());
}

// The input alternates descriptions and patterns, split by "|". A pattern is added in brackets
// only if the description does not show it yet, and semicolons between patterns become spaces:
// "Оба|*.a;*.b" gives "Оба (*.a *.b)".
TEST(OpenFilters, ADescriptionShowingItsPatternGetsNoSecondOne) {
    EXPECT_EQ(DialogNameFilters(QStringLiteral("Схемы (*.grh)|*.grh|Данные|*.dan|Оба|*.a;*.b")),
              (QStringList{QStringLiteral("Схемы (*.grh)"), QStringLiteral("Данные (*.dan)"),
                           QStringLiteral("Оба (*.a *.b)")}));
}

TEST_F(SchemeWindowTest, ScrollBarThumbsFollowTheView) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->show();
    processEvents();
    // Fitting first gives a known start. Zooming in three times at the middle then leaves part of
    // the scheme outside the view on each side, so the bars have room to move.
    ZoomToFit();
    for (int i = 0; i < 3; ++i)
        ZoomInAtPoint(DrawWin->PaintBox1->width() / 2, DrawWin->PaintBox1->height() / 2);
    const int x = DrawWin->ScrollBar1->value();
    const int y = DrawWin->ScrollBar2->value();
    EXPECT_GT(DrawWin->ScrollBar1->maximum(), 0);
    ASSERT_TRUE(ScrollSchemeView(1, true)); // right
    EXPECT_GT(DrawWin->ScrollBar1->value(), x);
    ASSERT_TRUE(ScrollSchemeView(3, true)); // down
    EXPECT_GT(DrawWin->ScrollBar2->value(), y);
    // Dragging the thumb moves the view.
    const int left = Doc().ViewRect.Left;
    // One step of the bar equals one unit of the view rectangle, so taking 100 from the value must
    // move the left edge by exactly 100.
    ScrollSchemeToBarValue(true, DrawWin->ScrollBar1->value() - 100);
    EXPECT_EQ(Doc().ViewRect.Left, left - 100);
}

TEST_F(SchemeWindowTest, DataButtonRestoresAMinimisedDataWindow) {
    ASSERT_NE(RVForm, nullptr);
    RVForm->show();
    // A minimised window still counts as visible in Qt, so showing it again is not enough. The
    // minimised state itself has to be cleared, which is checked separately below.
    RVForm->showMinimized();
    processEvents();
    DrawWin->ShowDataWindow();
    processEvents();
    EXPECT_FALSE(RVForm->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(RVForm->isVisible());
}

TEST_F(SchemeWindowTest, AFailedOpenLogsTheFileAndTheReasonInRussian) {
    const QString bad = TempPath(QStringLiteral("битый.grh"));
    // Plain text instead of a scheme, so the file opens but its content cannot be read as a
    // document.
    ASSERT_TRUE(writeAll(bad, QByteArray("not a scheme at all, just some bytes")));
    ClearLog();
    EXPECT_FALSE(OpenDocumentByName(bad));
    EXPECT_TRUE(BoxTexts().contains(QStringLiteral("Ошибка загрузки документа")));
    const QString log = LogLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("битый.grh"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("файл"))) << log.toStdString();
    // The English article serves as a marker for untranslated text: a reason passed on in English
    // would very likely contain it.
    EXPECT_FALSE(log.contains(QStringLiteral("the "))) << log.toStdString();
}

} // namespace

namespace {

TEST_F(SchemeWindowTest, AirArrowsShowAtTheWholeMineViewAfterARun) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->resize(1400, 900);
    DrawWin->show();
    processEvents();
    ZoomToFit();
    // The run comes before both pictures, so its results are the same in each and only the arrow
    // switch differs.
    ASSERT_EQ(RunNormalAirDistributionCommand(), 0);
    // The result boxes are switched off so that they cannot cover the arrows.
    Doc().ShowCalcData = 0;
    Doc().ShowAirDirections = 0;
    const QImage without = DrawWin->PaintBox1->grab().toImage();
    Doc().ShowAirDirections = 1;
    const QImage with = DrawWin->PaintBox1->grab().toImage();
    // The loop reads both pictures at the same coordinates, so their sizes must agree.
    ASSERT_EQ(with.size(), without.size());
    int changed = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            changed += with.pixel(x, y) != without.pixel(x, y);
    // Arrows of a few pixels on every branch.
    EXPECT_GT(changed, 100) << "arrow scale " << Doc().ArrowScale << " scale " << Doc().Scale
                            << " label scale " << Doc().LabelScale;
}

} // namespace

namespace {

// Returns the first figure whose sign has this name, or null if there is none. The pointer stays
// owned by the document and is valid only while the figure is in its list.
TGUO* mainFanSign(TGCollFigure& d) {
    for (auto& f : d.Figures)
        if (auto* u = dynamic_cast<TGUO*>(f.get());
            u && u->Sign.Name == QStringLiteral("Вентилятор главного проветривания"))
            return u;
    return nullptr;
}

// The box of the pixels that differ from the corner's colour.
QRect drawnBox(const QImage& img) {
    // The corner is taken as background, so nothing may be drawn there. A picture of one colour
    // gives an empty box, and joining the first pixel to that empty box gives just the pixel.
    const QRgb back = img.pixel(0, 0);
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != back)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Does nothing unless VZ_SHOTS names a folder. Pictures saved under the same name replace each
// other, so in a loop the last one remains.
void shotIfAsked(const QImage& img, const char* name) {
    if (const QByteArray dir = qgetenv("VZ_SHOTS"); !dir.isEmpty())
        img.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

// The main fan's sign grows with the zoom, in the plan and in the spatial
// view, until it reaches the hundred pixels a sign may take on the screen.
TEST_F(SchemeWindowTest, TheMainFanSignScalesWithTheZoom) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->resize(1400, 900);
    DrawWin->show();
    processEvents();
    for (const bool spatial : {false, true}) {
        SCOPED_TRACE(spatial ? "spatial view" : "plan");
        ZoomToFit();
        if (spatial) {
            ASSERT_TRUE(EnterSpatialView(90, 180));
        }
        TGUO* fan = mainFanSign(Doc());
        ASSERT_NE(fan, nullptr);
        QList<int> radii;
        for (int step = 0; step < 8; ++step) {
            const double scale = Doc().Scale;
            const TGPoint at = fan->FirstPoint;
            // Half the view in world units around the fan, so that it stays in the middle at each
            // zoom. A viewport 1400 pixels wide at scale 0.5 gives 1400 / 0.5 / 2 = 1400 units to
            // either side.
            const int32_t hw = RoundEven(Doc().ViewportWidth / scale / 2);
            const int32_t hh = RoundEven(Doc().ViewportHeight / scale / 2);
            // The top edge is the larger Y, as world Y grows upwards while screen Y grows
            // downwards.
            SetSchemeViewRect(TGRect{at.X - hw, at.Y + hh, at.X + hw, at.Y - hh}, true);
            UpdateVisibleFigures();
            const QImage img = DrawWin->PaintBox1->grab().toImage();
            if (step == 4)
                shotIfAsked(img, spatial ? "fan_spatial.png" : "fan_plan.png");
            // Read after the picture has been taken, so that the size belongs to this zoom step
            // and not to the one before.
            radii << fan->Sign.ScreenSizes[0]; // the radius of its circle
            // The scale doubles each time, so below the cap the radius must double too, less one
            // pixel for rounding: after 10 at least 19 is required. After 20 the demand is min(30,
            // 39) = 30, since the cap stops further growth.
            SetSchemeScale(scale * 2);
        }
        // The circle is 14 of the sign's 40 units: 35 pixels at the cap, give
        // or take the whole world units that a sign is laid out in.
        for (int i = 1; i < radii.size(); ++i)
            EXPECT_GE(radii[i], std::min(30, 2 * radii[i - 1] - 1)) << radii[i - 1];
        // After seven doublings the sign must have reached its cap. The range from 30 to 40 lies
        // around the expected 35 pixels, which is 14 / 40 of a hundred.
        EXPECT_GE(radii.last(), 30);
        EXPECT_LE(radii.last(), 40) << [&] { QStringList l; for (int r : radii) l << QString::number(r); return l.join(u' ').toStdString(); }() << " label scale " << Doc().LabelScale;
        if (spatial) {
            // The spatial view comes second in the loop and is left here, so the document ends in
            // the plan.
            EXPECT_TRUE(LeaveSpatialView());
        }
    }
}

// "3D схема" fits the projected mine into the view, and the plan comes back
// as it was.
TEST_F(SchemeWindowTest, TheSpatialViewFitsTheMineIntoTheView) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->resize(1400, 900);
    DrawWin->show();
    processEvents();
    ZoomToFit();
    const QImage plan = DrawWin->PaintBox1->grab().toImage();
    // Only the outline of the drawing is kept for the comparison at the end, so small differences
    // inside it do not matter.
    const QRect planBox = drawnBox(plan);

    ASSERT_TRUE(DrawWin->ShowSpatial());
    processEvents();
    for (const int angle : {180, 120, 60}) {
        SCOPED_TRACE(angle);
        // Turning the bar must redraw and refit the mine, as the same limits are applied at each
        // of the three angles.
        DrawWin->ScrollBar3dZ->setValue(angle);
        const QImage img = DrawWin->PaintBox1->grab().toImage();
        shotIfAsked(img, "spatial.png");
        const QRect box = drawnBox(img);
        const QSize view = img.size();
        // Filling the view one way or the other, and centred.
        EXPECT_TRUE(box.width() > view.width() * 0.6 || box.height() > view.height() * 0.6)
            << box.width() << "x" << box.height() << " of " << view.width() << "x" << view.height();
        // The middle of the drawing may be off by less than a sixth of the view: in a view 1200
        // pixels wide, by less than 200.
        EXPECT_LT(std::abs(box.center().x() - view.width() / 2), view.width() / 6);
        EXPECT_LT(std::abs(box.center().y() - view.height() / 2), view.height() / 6);
    }
    ASSERT_TRUE(DrawWin->ShowPlan());
    processEvents(); // the angle bars leave the view its room again
    ZoomToFit();
    const QImage back = DrawWin->PaintBox1->grab().toImage();

    shotIfAsked(plan, "plan_before.png");
    shotIfAsked(back, "plan_after.png");
    EXPECT_EQ(drawnBox(back), planBox);
}

// A seam switched off in Вид → Пласты takes its branches out of the drawing,
// and switched on again gives the same picture.
TEST_F(SchemeWindowTest, AHiddenSeamHidesItsBranchesInTheDrawing) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->resize(1400, 900);
    DrawWin->show();
    processEvents();
    ZoomToFit();
    auto* seams = DrawWin->findChild<QMenu*>(QStringLiteral("mPlMenu"));
    ASSERT_NE(seams, nullptr);
    ASSERT_EQ(seams->actions().size(), 1);
    QAction* seam = seams->actions().first();
    ASSERT_TRUE(seam->isChecked());
    // The menu action carries the seam's index, the same number that branches hold in SeamIndex
    // and that selects the entry in Plast.
    const int index = seam->data().toInt();
    int inSeam = 0, branches = 0;
    for (auto& f : Doc().Figures)
        if (f->IsBranch()) {
            ++branches;
            inSeam += static_cast<TGBranch*>(f.get())->SeamIndex == index;
        }
    // Every branch of the example lies in its one seam.
    ASSERT_EQ(inSeam, branches);
    // Counts pixels with a grey value below 96 of 255, so that pale colours and the background are
    // left out.
    auto dark = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 96;
        return n;
    };
    const QImage shown = DrawWin->PaintBox1->grab().toImage();
    // Triggering a checkable action flips its mark and runs its handler, just as a click in the
    // menu does.
    seam->trigger();
    EXPECT_FALSE(seam->isChecked());
    EXPECT_EQ(Doc().Plast.Items[index].Flag, 0);
    const QImage hidden = DrawWin->PaintBox1->grab().toImage();
    shotIfAsked(hidden, "seam_hidden.png");
    // Nothing is left but what no branch draws: the picture with every
    // branch switched off one by one.
    for (auto& f : Doc().Figures)
        if (f->IsBranch())
            static_cast<TGBranch*>(f.get())->Visible = 0;
    // The seam is on again here, so the branches' own Visible flags are the only thing hiding them
    // in the reference picture.
    seam->trigger();
    const QImage noBranches = DrawWin->PaintBox1->grab().toImage();
    for (auto& f : Doc().Figures)
        if (f->IsBranch())
            static_cast<TGBranch*>(f.get())->Visible = 1;
    EXPECT_LT(dark(hidden), dark(shown) / 2) << dark(hidden) << " of " << dark(shown);
    // The two pictures may differ by a fiftieth of the dark pixels of the full one: with 5000 of
    // them, by at most 100.
    EXPECT_LE(std::abs(dark(hidden) - dark(noBranches)), dark(shown) / 50)
        << dark(hidden) << " against " << dark(noBranches);
    // Off and on once more, after the branches were made visible again, so the picture must match
    // the first one pixel for pixel.
    seam->trigger();
    seam->trigger();
    EXPECT_TRUE(seam->isChecked());
    EXPECT_EQ(DrawWin->PaintBox1->grab().toImage(), shown);
}

} // namespace

namespace {

// The example mine computed and shown whole: no two branches' Q and V boxes
// lie on each other.
TEST_F(SchemeWindowTest, TheExampleMinesDataBoxesStandApartAtTheWholeMineView) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->show();
    processEvents();
    // The boxes show computed values, so the run has to come before the painting.
    ASSERT_EQ(RunNormalAirDistributionCommand(), 0);
    // Two proportions of the picture, since the scale and with it the room between branches
    // depends on the shape.
    for (const QSize size : {QSize(1400, 700), QSize(1200, 800)}) {
        bool fitted = false;
        // Painting places the boxes, so their bounds are read afterwards and anew for each size.
        const QImage img = PaintWholeScheme(Doc(), size, DrawWin->font(), fitted);
        ASSERT_TRUE(fitted);
        shotIfAsked(img, "whole_mine.png");
        QList<std::pair<int, QRect>> boxes;
        for (auto& f : Doc().Figures)
            if (f->IsBranch()) {
                auto* b = static_cast<TGBranch*>(f.get());
                const TGRect r = b->DataBox.Bounds;
                // Right and Bottom lie just outside the box, while a QRect made from two points
                // includes both corners. Left 10 and Right 30 become 10 to 29, 20 pixels wide, so
                // boxes that merely touch do not count as overlapping.
                boxes.append({b->Number, QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1))});
            }
        // Guards against a pass with few or no boxes, where the pair loop would find nothing to
        // object to.
        ASSERT_GT(boxes.size(), 50);
        for (int i = 0; i < boxes.size(); ++i) {
            // An empty rectangle would slip through the overlap check, so each box must have a
            // real area first.
            EXPECT_FALSE(boxes[i].second.isEmpty()) << boxes[i].first;
            for (int j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].second.intersects(boxes[j].second))
                    << "branches " << boxes[i].first << " and " << boxes[j].first;
        }
    }
}

} // namespace
