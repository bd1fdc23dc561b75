// The face window driven as a user does: open, edit, save, reopen, the face
// list buttons, the questions about unsaved data, the modal edit of a face
// branch and the transfers between controls and records.

#include "ACodePage.h"
#include "AFormGeometryWidget.h"
#include "ASettings.h"
#include "AStringGrid.h"
#include "AUIConstants.h"
#include "AUIPropertyBox.h"
#include "AUtils.h"
#include "FaceWindowFixture.h"
#include "VentOzApp.h"
#include "VentOzData.h"
#include "VentOzDataPropertyBox.h"
#include "VentOzFields.h"
#include "VentOzIO.h"
#include "fVentOzMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Drives the face window through its own controls and checks the records behind it, the text the
// controls show, and the files and settings it writes. The window and the tests share one data
// set, OzData(), so each step can be followed from a typed text to a record and back. Questions
// and file dialogs are answered from the answer and chosenFile members, which must be set before
// the command runs; what was asked or said is collected in questions, fileDialogs and messages.
// PrintTo stands in the global namespace, beside QString, because googletest finds it there by
// argument lookup and can then print readable strings on failure.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

TEST_F(FaceWindowTest, OpenEditSaveAndReopenKeepsTheInput) {
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    // Kept in a local, since the reopening below needs the name after the data has been renewed.
    const QString path = OzData().OzFileName;
    ASSERT_EQ(f->lbFace->count(), 2);
    EXPECT_FALSE(OzData().OzModified);
    EXPECT_TRUE(f->windowTitle().endsWith(path));

    // An edit of the first face, then a click on the second one, then Save:
    // the edit reaches the file.
    type(f, "kdpl", QStringLiteral("0,5"));
    type(f, "edtObjekt", QStringLiteral("Шахта Пример"));
    EXPECT_TRUE(OzData().OzModified);
    // Selecting another face must first commit what was typed for the current one, or the 0,5
    // would be lost or land in the second face.
    clickFace(f, 1);
    type(f, "nl", QStringLiteral("17"));
    click(f, "BitBtnSave");
    EXPECT_FALSE(OzData().OzModified);
    // Both faces are checked: the first was committed by the change of selection, the second was
    // still the current one when Save was clicked.
    EXPECT_DOUBLE_EQ(face(0).ID.Kdpl, 0.5);
    EXPECT_DOUBLE_EQ(face(1).ID.People, 17);

    // The window goes and the data is renewed, so the values found after reopening can only come
    // from the file. The zero asserted below proves that the 0.5 has really left the memory.
    DestroyOzWindow();
    OzData().New();
    ASSERT_DOUBLE_EQ(face(0).ID.Kdpl, 0.0);
    f = CreateOzWindow(path);
    f->show();
    EXPECT_DOUBLE_EQ(face(0).ID.Kdpl, 0.5);
    // The control shows the number in its own format, two decimals with a comma, so the typed 0,5
    // comes back as 0,50.
    EXPECT_EQ(edit(f, "kdpl")->text(), QStringLiteral("0,50"));
    EXPECT_EQ(edit(f, "edtObjekt")->text(), QStringLiteral("Шахта Пример"));
    clickFace(f, 1);
    EXPECT_EQ(edit(f, "nl")->text(), QStringLiteral("17"));
}

TEST_F(FaceWindowTest, PreviousAndNextCommitAndStopAtTheEnds) {
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    clickFace(f, 1);
    type(f, "nl", QStringLiteral("33"));
    // The second face is the last, so Next has nowhere to go: the selection stays at 1, yet the
    // typed 33 must still reach the record.
    click(f, "BitBtnNext");
    EXPECT_EQ(f->SelectedFace(), 1);
    EXPECT_DOUBLE_EQ(face(1).ID.People, 33);

    click(f, "BitBtnPred");
    EXPECT_EQ(f->SelectedFace(), 0);
    type(f, "nl", QStringLiteral("44"));
    // The same at the other end: the selection is already 0, the 44 is committed, and the control
    // goes on showing it.
    click(f, "BitBtnPred");
    EXPECT_EQ(f->SelectedFace(), 0);
    EXPECT_DOUBLE_EQ(face(0).ID.People, 44);
    EXPECT_EQ(edit(f, "nl")->text(), QStringLiteral("44"));
}

TEST_F(FaceWindowTest, CopyFaceInsertsAnEqualFace) {
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    clickFace(f, 1);
    type(f, "nl", QStringLiteral("21"));
    // Read before the copy, so that rows 1 and 2 can both be compared with the line as it stood.
    const QString line = f->lbFace->item(1)->text();
    click(f, "BitBtnCopy");
    ASSERT_EQ(f->lbFace->count(), 3);
    EXPECT_EQ(f->lbFace->item(1)->text(), line);
    EXPECT_EQ(f->lbFace->item(2)->text(), line);
    // The 21 was typed just before the copy and must be in both faces; a copy made from the record
    // before the edit is committed would miss it.
    EXPECT_DOUBLE_EQ(face(1).ID.People, 21);
    EXPECT_DOUBLE_EQ(face(2).ID.People, 21);
}

TEST_F(FaceWindowTest, FailedSaveKeepsTheModifiedFlag) {
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    // The folder does not exist, so the write itself must fail. The fixture's temporary folder
    // stays the root, so nothing outside it is touched.
    OzData().OzFileName = dir.filePath(QStringLiteral("no_such_folder/data.ngi"));
    type(f, "nl", QStringLiteral("5"));
    // A failed save answers false, as a caller about to replace the data must not go on. The
    // modified flag stays set, because the change exists only in memory.
    EXPECT_FALSE(VentOzApp_AskSave(false));
    EXPECT_TRUE(OzData().OzModified);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Не удалось сохранить файл")));
    EXPECT_TRUE(messages.last().contains(QStringLiteral(": папка не найдена")))
        << messages.last().toStdString();
}

TEST_F(FaceWindowTest, SaveWithoutAFileNameAsksForOne) {
    TOzMainForm* f = CreateOzWindow();
    f->show();
    ASSERT_TRUE(OzData().OzFileName.isEmpty());
    type(f, "nl", QStringLiteral("5"));
    chosenFile = dir.filePath(QStringLiteral("new.ngi"));
    click(f, "BitBtnSave");
    // There is one entry for each file dialog shown: true for a save dialog, false for an open
    // dialog. Comparing the whole list also proves that the user was asked just once.
    ASSERT_EQ(fileDialogs, QList<bool>{true});
    EXPECT_EQ(OzData().OzFileName, chosenFile);
    EXPECT_TRUE(QFile::exists(chosenFile));
    EXPECT_FALSE(OzData().OzModified);
}

TEST_F(FaceWindowTest, CancelInTheQuestionEndsTheCommand) {
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    type(f, "nl", QStringLiteral("5"));
    answer = ID::CANCEL;
    VentOzApp_OpenFile();
    // The question came, and the empty list of dialogs shows that the command ended there instead
    // of going on to choose a file.
    EXPECT_EQ(questions, QStringList{QStringLiteral("Сохранить данные?")});
    EXPECT_TRUE(fileDialogs.isEmpty());

    // "Новый" asks as well; Cancel keeps the data.
    click(f, "btnNew");
    // The list of questions keeps growing through the test, so 2 means one more since the open
    // command.
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(f->lbFace->count(), 2);

    // No: the open goes on to its dialog.
    answer = ID::NO;
    // An empty name stands for a file dialog left without a choice, so the open ends after its
    // dialog and loads nothing.
    chosenFile.clear();
    VentOzApp_OpenFile();
    EXPECT_EQ(fileDialogs, QList<bool>{false});
    click(f, "btnNew");
    // After No the two faces are dropped and the new data starts with a single face, whose line
    // ends with the default name.
    ASSERT_EQ(f->lbFace->count(), 1);
    EXPECT_TRUE(f->lbFace->item(0)->text().endsWith(QStringLiteral("Новая")));
}

TEST_F(FaceWindowTest, OpenFailuresLeaveTheData) {
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    const QString name = OzData().OzFileName;
    chosenFile = dir.filePath(QStringLiteral("missing.ngi"));
    VentOzApp_OpenFile();
    // The name and the list are checked after each failure: a reader that filled the live data
    // before it knew the file was good would change one of them.
    EXPECT_EQ(OzData().OzFileName, name);
    EXPECT_EQ(f->lbFace->count(), 2);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Не удается открыть файл")));

    chosenFile = copyFixture(QStringLiteral("unknown_tag.ngi"));
    VentOzApp_OpenFile();
    EXPECT_EQ(OzData().OzFileName, name);
    EXPECT_EQ(f->lbFace->count(), 2);

    // An empty line inside the file is said, with its number.
    chosenFile = dir.filePath(QStringLiteral("empty_line.ngi"));
    {
        // The inner block closes the file, and so flushes it, before the window tries to read it.
        QFile file(chosenFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("N;1;A;0;\r\n\r\nN;2;B;0;\r\n");
    }
    // Cleared so that the count of one below belongs to this open alone and not to the two
    // failures before it.
    messages.clear();
    VentOzApp_OpenFile();
    EXPECT_EQ(OzData().OzFileName, name);
    EXPECT_EQ(f->lbFace->count(), 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last(),
              QStringLiteral("Произошла ошибка при чтении файла ") + chosenFile +
                  QStringLiteral(": строка 2 пуста или не начинается с типа записи"));
}

TEST_F(FaceWindowTest, ARememberedFileThatIsGoneStartsNewData) {
    const QString path = copyFixture(QStringLiteral("two_faces_comma.ngi"));
    CreateOzWindow(path);
    DestroyOzWindow(); // remembers the file in the settings
    QFile::remove(path);
    OzData().New();
    // The data still names the removed file when the next window is created without a path. It
    // must end with one new face and an empty name, so that a later save cannot go to a file the
    // user no longer has.
    OzData().OzFileName = path;
    TOzMainForm* f = CreateOzWindow();
    EXPECT_EQ(f->lbFace->count(), 1);
    EXPECT_TRUE(OzData().OzFileName.isEmpty());
}

TEST_F(FaceWindowTest, ModalEditOfABranch) {
    // An empty text starts one new face; the caption names the branch;
    // closing without changes keeps the text.
    QString text;
    QString caption;
    QString firstLine;
    // OzEditModal returns only when the window is closed, so the user's steps must be queued
    // before the call. The zero timer fires inside the modal event loop, when the window exists.
    QTimer::singleShot(0, [&] {
        TOzMainForm* f = OzMainForm();
        caption = f->windowTitle();
        // The count is tested first because item(0) is null in an empty list; a missing face then
        // fails the check below instead of crashing inside the timer.
        firstLine = f->lbFace->count() ? f->lbFace->item(0)->text() : QString();
        f->close();
    });
    EXPECT_FALSE(OzEditModal(12, text));
    EXPECT_EQ(caption, QStringLiteral("Проветривание очистных забоев - Ветвь 12"));
    EXPECT_TRUE(firstLine.endsWith(QStringLiteral("Новая")));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(questions.isEmpty());

    // With a change and Yes: the edited text comes back.
    QFile in(kFixtures + QStringLiteral("two_faces_point.ngi"));
    ASSERT_TRUE(OzData().OzCoalfaces.size() == 1);
    {
        TOzDataSet set;
        // Read into a set of its own and written out as text, which gives the modal edit a branch
        // with two faces without loading them into the shared data.
        ASSERT_TRUE(ReadNgiFile(set, kFixtures + QStringLiteral("two_faces_comma.ngi")));
        WriteNgiText(set, 0, text);
    }
    const QString original = text;
    answer = ID::YES;
    QTimer::singleShot(0, [&] {
        TOzMainForm* f = OzMainForm();
        type(f, "nl", QStringLiteral("9"));
        f->close();
    });
    EXPECT_TRUE(OzEditModal(7, text));
    // Exactly one question in the whole test so far: the unchanged edit above asked nothing.
    EXPECT_EQ(questions, QStringList{QStringLiteral("Сохранить данные?")});
    TOzDataSet back;
    // The returned text is parsed again rather than compared as a string, so the check rests on
    // the records: both faces are still there and the first has 9 people.
    ASSERT_TRUE(ReadNgiText(back, text));
    ASSERT_EQ(back.OzCoalfaces.size(), 2u);
    EXPECT_DOUBLE_EQ(back.OzCoalfaces[0].ID.People, 9);

    // "Перейти к схеме" ends the edit with OK.
    QTimer::singleShot(0, [&] {
        TOzMainForm* f = OzMainForm();
        type(f, "nl", QStringLiteral("11"));
        click(f, "btnPerspectivaDraw");
    });
    EXPECT_TRUE(OzEditModal(7, text));
    ASSERT_TRUE(ReadNgiText(back, text));
    EXPECT_DOUBLE_EQ(back.OzCoalfaces[0].ID.People, 11);

    // Without changes: false and the text as it was.
    const QString before = text;
    QTimer::singleShot(0, [&] { OzMainForm()->close(); });
    EXPECT_FALSE(OzEditModal(7, text));
    EXPECT_EQ(text, before);
    // Shows that the edits above did change the text, so that the equality just before it is not
    // merely the untouched starting text.
    EXPECT_NE(before, original);
}

TEST_F(FaceWindowTest, APlainCommentIsNotEdited) {
    QString text = QStringLiteral("Лава закрыта до весны");
    bool shown = false;
    // Should the window open after all, this closes it, so that a failure is reported instead of
    // the test hanging in the modal loop.
    QTimer::singleShot(0, [&] {
        shown = OzMainForm() && OzMainForm()->isVisible();
        if (OzMainForm())
            OzMainForm()->close();
    });
    EXPECT_FALSE(OzEditModal(3, text));
    EXPECT_EQ(text, QStringLiteral("Лава закрыта до весны"));
    // When no window is shown, no event loop has run and the timer is still waiting. It is let run
    // here, while the local flag it captures by reference still exists.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(messages.contains(QStringLiteral("Произошла ошибка при чтении данных")));
}

TEST_F(FaceWindowTest, NumbersAreReadLeniently) {
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    struct TCase {
        const char* control;
        QString text;
        // A pointer to member lets each row of the table name the record field its control should
        // fill; the names need not match, as c1 fills C2.
        double TIDz::*field;
        double expected;
    };
    const TCase cases[] = {
        {"kdpl", QStringLiteral("0.5"), &TIDz::Kdpl, 0.5},
        {"kdpl", QStringLiteral("0,5"), &TIDz::Kdpl, 0.5},
        // A text that is no number is refused where it is typed: the value
        // stays.
        {"kdpl", QStringLiteral("abc"), &TIDz::Kdpl, 0.5},
        {"tm", QStringLiteral("1.5"), &TIDz::ShearerHours, 1.5},
        {"tm", QStringLiteral("x"), &TIDz::ShearerHours, 1.5},
        {"c1", QStringLiteral("0.3"), &TIDz::C2, 0.3},
        {"c0", QStringLiteral(" 0,05 "), &TIDz::Co, 0.05},
    };
    // The rows run in order on the same face, and the refused texts rely on the row before: abc
    // expects the 0.5 left by 0,5, and x expects the 1.5 typed above it. Reordering the table
    // would break them.
    for (const TCase& c : cases) {
        type(f, c.control, c.text);
        f->FormToFace(face(0));
        EXPECT_DOUBLE_EQ(face(0).ID.*(c.field), c.expected)
            << c.control << " " << c.text.toStdString();
    }
    // A text field is trimmed and cut, never turned into a number.
    type(f, "nameva", QStringLiteral("  Лава 1.2 аналог  "));
    f->FormToFace(face(0));
    EXPECT_EQ(face(0).AnalogName, QStringLiteral("Лава 1.2 аналог"));
}

TEST_F(FaceWindowTest, SeamRowsAreReadIntoTheSuite) {
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    TAStringGrid* g = f->SwGrid;
    // The two heading rows count as grid rows, so three rows leave one for a seam: grid row 2,
    // which is seam row 0 for GridRowToSeam.
    g->SetRowCount(3);
    const QStringList row = {"7", "k7", "0", "2",  "2",   "0", "20", "300",
                             "5", "15", "",  "10", "1,3", "",  "0",  "0"};
    for (int c = 0; c < row.size(); ++c)
        g->SetCells(c, 2, row[c]);
    TOzPlastID seam;
    f->GridRowToSeam(0, seam);
    EXPECT_EQ(seam.Number, 7);
    // No cell of the row holds 16, so X is not a plain copy of one, while Vg and Gama are the
    // cells 10 and 1,3.
    EXPECT_DOUBLE_EQ(seam.X, 16.0);
    EXPECT_DOUBLE_EQ(seam.Vg, 10.0);
    EXPECT_DOUBLE_EQ(seam.Gama, 1.3);

    // More than 64 rows: the first 64, with a warning in the log.
    g->SetRowCount(2 + 70);
    // Two headings and 70 seam rows end at grid row 71. Filling that last row makes the empty ones
    // before it count, which takes the suite over its limit; without it they would all be dropped
    // as an empty end.
    g->SetCells(0, 2 + 69, QStringLiteral("70")); // rows left empty at the end hold no seam
    f->GridToSuite();
    EXPECT_EQ(face(0).Suite.Count, kOzMaxSeams);
    ASSERT_GT(f->lbLog->count(), 0);
    EXPECT_TRUE(
        f->lbLog->item(f->lbLog->count() - 1)->text().startsWith(QStringLiteral("Warning: ")));
}

TEST_F(FaceWindowTest, BasinControls) {
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    ASSERT_EQ(OzData().OzConfig.Basin, 5);
    QWidget* a2 = edit(f, "a2");
    // isHidden tells the control's own state. isVisible would also be false for a control that is
    // merely on a tab page not in front, and would prove nothing here.
    EXPECT_TRUE(a2->isHidden());
    EXPECT_TRUE(f->lblA2->isHidden());
    EXPECT_TRUE(f->Panel16->isHidden());
    OzData().OzConfig.Basin = 3;
    // Changing the basin in the data does not touch the controls by itself; the configuration and
    // the face are shown again before the same controls are checked.
    f->ConfigToForm();
    f->SelectFace();
    EXPECT_FALSE(a2->isHidden());
    EXPECT_FALSE(f->lblA2->isHidden());
    EXPECT_FALSE(f->Panel16->isHidden());
}

TEST_F(FaceWindowTest, PropertyBoxRows) {
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    TPropertyBox1* box = f->PropertyBox;
    // Calls the box's change handler directly, as an edit in the row would; the result tells
    // whether the text was accepted.
    auto enter = [&](int row, const QString& t) { return box->OnValueChange(box, row, t); };

    EXPECT_TRUE(enter(ozrDepth, QStringLiteral("12,5")));
    EXPECT_DOUBLE_EQ(face(0).ID.Depth, 12.5);
    // Shows the face again from its record, so the text read next has gone through the number and
    // back.
    f->ShowFace(0);
    EXPECT_EQ(box->GetValue(ozrDepth), QStringLiteral("12,5")); // as typed
    EXPECT_FALSE(enter(ozrLoz, QStringLiteral("длинная")));
    // A depth typed in words is refused with a message naming the row; the
    // face keeps its depth.
    messages.clear();
    EXPECT_FALSE(enter(ozrDepth, QStringLiteral("шестьсот")));
    EXPECT_DOUBLE_EQ(face(0).ID.Depth, 12.5);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(),
              BadNumberText(QStringLiteral("Глубина разработки, м"), QStringLiteral("шестьсот")));

    // Cleared after the opening edits, so that the flag found set below comes from the two entries
    // that follow.
    OzData().OzModified = false;
    EXPECT_TRUE(enter(ozrTost, QStringLiteral("10")));
    EXPECT_TRUE(enter(ozrTpr, QStringLiteral("25,5")));
    // The preparation row is the sum of the two entries, 10 + 25,5 = 35,5, and follows them
    // without being typed.
    EXPECT_EQ(box->GetValue(ozrPreparation), QStringLiteral("35,5"));
    EXPECT_TRUE(OzData().OzModified);

    EXPECT_TRUE(enter(ozrName, QStringLiteral("Лава новая")));
    EXPECT_TRUE(f->lbFace->item(0)->text().endsWith(QStringLiteral("Лава новая")));
}

// Each measured release of the page "Аналог" stands under the heading the
// run names it by when it is left empty, so that the face's and the
// section's streams, which share their captions, are told apart.
TEST_F(FaceWindowTest, TheAnalogsReleasesStandUnderTheHeadingsTheRunNames) {
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    QWidget* page = f->findChild<QWidget*>(QStringLiteral("TabAnalog"));
    ASSERT_NE(page, nullptr);
    auto* grid = qobject_cast<QGridLayout*>(page->layout());
    ASSERT_NE(grid, nullptr);
    for (const char* name : {"iozvix1", "iozvx1", "iozvx2", "ivuvix1", "ivuvx1", "Ivpa", "Ideg"}) {
        SCOPED_TRACE(name);
        const TOzField* field = OzField(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr);
        ASSERT_FALSE(field->Group.isEmpty());
        // Starts at -1 because getItemPosition leaves its outputs alone when the control is not in
        // this grid, and the check below then fails with a clear cause.
        int row = -1, col = 0, rowSpan = 0, colSpan = 0;
        grid->getItemPosition(grid->indexOf(edit(f, name)), &row, &col, &rowSpan, &colSpan);
        ASSERT_GE(row, 0);
        // The nearest heading above it: a label across the row.
        QString heading;
        for (int r = row - 1; r >= 0 && heading.isEmpty(); --r) {
            QLayoutItem* item = grid->itemAtPosition(r, 0);
            auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
            if (!label)
                continue;
            int ir = 0, ic = 0, rs = 0, cs = 0;
            grid->getItemPosition(grid->indexOf(label), &ir, &ic, &rs, &cs);
            // Only a label that spans several columns is a heading; a caption beside its field
            // takes one column and is passed over, and the climb goes on.
            if (cs > 1)
                heading = label->text();
        }
        EXPECT_EQ(heading, "<b>" + field->Group + "</b>");
    }
}

TEST_F(FaceWindowTest, ATypedTextThatIsNoNumberIsRefusedWhereItIsTyped) {
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    clickFace(f, 0);
    // Remembered because a refused text must give way to this number in the control.
    const double people = face(0).ID.People;
    messages.clear();
    QLineEdit* nl = edit(f, "nl");
    nl->setText(QStringLiteral("8OO"));
    // setText does not emit editingFinished, so the end of the typing is signalled by hand; the
    // check of the text hangs on that signal.
    emit nl->editingFinished();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last(),
              BadNumberText(QStringLiteral("Количество людей"), QStringLiteral("8OO")));
    EXPECT_EQ(nl->text(), FloatToStrPicture(people, 0));
    // A whole number, or nothing, passes without a word.
    for (const char* typed : {"12", "12.0", ""}) {
        nl->setText(QString::fromUtf8(typed));
        emit nl->editingFinished();
    }
    EXPECT_EQ(messages.size(), 1);
    // People are counted whole: a fraction is refused by name, as typed.
    nl->setText(QStringLiteral("12,5"));
    emit nl->editingFinished();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("\"Количество людей\": значение 12,5")))
        << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("целое число")));
}

TEST_F(FaceWindowTest, CalculateShowsTheProtocol) {
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    // Takes the selection away, so that the calculation has no face to work on and must say so
    // instead of starting.
    f->lbFace->setCurrentRow(-1);
    EXPECT_FALSE(f->CalculateFace(-1));
    EXPECT_TRUE(messages.contains(QStringLiteral("Выберите очистной забой для расчета")));
    clickFace(f, 0);
    f->CalculateFace(0);
    EXPECT_FALSE(OzData().OzProtocol.isEmpty());
    EXPECT_FALSE(f->findChild<QWidget*>(QStringLiteral("reProtocol")) == nullptr);
    // Any change of input empties the results.
    type(f, "nl", QStringLiteral("3"));
    EXPECT_EQ(edit(f, "edtResQoz")->text(), QStringLiteral("-"));
}

// A file whose depth and number of people are texts opens as ever, and the
// calculation names them until the user types numbers for them.
TEST_F(FaceWindowTest, FileTextsThatAreNoNumbersAreNamedInTheProtocolUntilTyped) {
    QFile fixture(kFixtures + QStringLiteral("two_faces_comma.ngi"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QString text = CodePage1251::decode(fixture.readAll());
    // Counted before the replacements, when the original pieces are still in the text. If the
    // fixture file changes, the assertion below fails here rather than in a misleading check
    // further on.
    const int spoilt = text.count(QStringLiteral("N;1;Лава 24-15;420,5;")) +
                       text.count(QStringLiteral(";18,00;12,00;"));
    text.replace(QStringLiteral("N;1;Лава 24-15;420,5;"),
                 QStringLiteral("N;1;Лава 24-15;шестьсот;"));
    text.replace(QStringLiteral(";18,00;12,00;"), QStringLiteral(";18,00;1o;"));
    ASSERT_EQ(spoilt, 2);
    const QString file = dir.filePath(QStringLiteral("лава.ngi"));
    ASSERT_TRUE(OzWriteTextFile(file, text));

    TOzMainForm* f = CreateOzWindow(file);
    f->show();
    ASSERT_EQ(f->lbFace->count(), 2);
    // Opening stays silent and takes 0 for both texts; the user hears of them only through the
    // protocol.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(face(0).ID.Depth, 0.0);
    EXPECT_EQ(face(0).ID.People, 0.0);
    const QString depthLine = QStringLiteral(
        "Не число в данных очистного забоя \"Лава 24-15\": Depth = \"шестьсот\", принято 0");
    const QString peopleLine = QStringLiteral(
        "Не число в данных очистного забоя \"Лава 24-15\": People = \"1o\", принято 0");
    // Collects just the protocol lines about texts that are no numbers, so the comparisons below
    // do not depend on the rest of the protocol.
    auto named = [&] {
        QStringList out;
        for (const QString& l : f->reProtocol->toPlainText().split(QLatin1Char('\n')))
            if (l.startsWith(QStringLiteral("Не число")))
                out << l.trimmed();
        return out;
    };
    clickFace(f, 0);
    f->CalculateSelectedCommand();
    EXPECT_EQ(named(), QStringList({depthLine, peopleLine}));
    // The second face read cleanly.
    clickFace(f, 1);
    f->CalculateSelectedCommand();
    EXPECT_EQ(named(), QStringList());

    clickFace(f, 0);
    // Numbers typed replace the texts, also a 0 that equals the value taken.
    EXPECT_TRUE(f->PropertyBox->OnValueChange(f->PropertyBox, ozrDepth, QStringLiteral("600")));
    f->CalculateSelectedCommand();
    // Typing the depth removes its line alone; the number of people is still the unreadable text
    // from the file.
    EXPECT_EQ(named(), QStringList{peopleLine});
    QLineEdit* nl = edit(f, "nl");
    nl->setText(QStringLiteral("0"));
    // setText clears the modified mark of a QLineEdit, so it must be set after the text and before
    // the signal. Without it a 0 over a 0 would look like a field merely left.
    nl->setModified(true); // as the user's keys leave it
    emit nl->editingFinished();
    f->CalculateSelectedCommand();
    EXPECT_EQ(named(), QStringList());
    EXPECT_EQ(face(0).ID.Depth, 600.0);
    EXPECT_EQ(face(0).ID.People, 0.0);
}

// The extension decides, in any case and with a blank after it; only the last one counts, so
// lava.ngi.bak is refused, as is an empty parameter.
TEST(FaceCommandLine, OnlyANgiFileOpensTheWindow) {
    const std::pair<const char*, bool> cases[] = {
        {"/data/Лава.ngi", true},     {"/data/ЛАВА.NGI", true}, {"/data/lava.Ngi ", true},
        {"/data/lava.grh", false},    {"/data/lava", false},    {"", false},
        {"/data/lava.ngi.bak", false}};
    for (const auto& [param, opens] : cases)
        EXPECT_EQ(IsOzCommandLineFile(QString::fromUtf8(param)), opens) << param;
}

TEST_F(FaceWindowTest, LogLines) {
    TOzMainForm* f = CreateOzWindow();
    f->AddError(QStringLiteral("нет данных"), 0);
    // The second argument differs from the call before, yet the line is the same, and the repeated
    // text is kept as a line of its own.
    f->AddError(QStringLiteral("нет данных"), 5);
    f->AddWarning(QStringLiteral("мало"), 0);
    EXPECT_EQ(f->Reserved1(), 0);
    ASSERT_EQ(f->lbLog->count(), 3);
    EXPECT_EQ(f->lbLog->item(0)->text(), QStringLiteral("Error: нет данных"));
    EXPECT_EQ(f->lbLog->item(1)->text(), QStringLiteral("Error: нет данных"));
    EXPECT_EQ(f->lbLog->item(2)->text(), QStringLiteral("Warning: мало"));
}

} // namespace

namespace {

// The window after a calculation, in both air units; with VZ_FACE_SHOTS set
// the pages are saved there as pictures.
TEST_F(FaceWindowTest, ResultsAfterACalculation) {
    TOzMainForm* f = open(QStringLiteral("suite_shield_series.ngi"));
    f->showNormal(); // the offscreen screen is small; the pictures show a desktop's size
    f->resize(1400, 900);
    const QString shots = qEnvironmentVariable("VZ_FACE_SHOTS");
    auto shot = [&](const QString& name) {
        if (!shots.isEmpty())
            f->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    clickFace(f, 0);
    for (const QString& unit : {QStringLiteral("0"), QStringLiteral("1")}) {
        type(f, "pei", unit);
        f->CalculateSelectedCommand();
        QApplication::processEvents();
        const TOzRes& r = face(0).Res;
        // With unit 1 the control shows Qoz as it is, without decimals; with unit 0 it shows a
        // sixtieth of it with two. A Qoz of 600 would thus be 600 or 10 with two decimals.
        const double qoz = unit == QStringLiteral("1") ? r.Qoz : r.Qoz / 60.0;
        EXPECT_EQ(edit(f, "edtResQoz")->text(),
                  FloatToStrPicture(qoz, unit == QStringLiteral("1") ? 0 : 2));
        EXPECT_FALSE(f->reProtocol->toPlainText().isEmpty());
        shot(QStringLiteral("calculated_") + unit);
    }
    // Pages are picked by position, so the picture names hold only while the order of the tabs
    // stays.
    f->PageIsxDan->setCurrentIndex(1);
    f->PageResDan->setCurrentIndex(1);
    shot(QStringLiteral("face_page"));
    f->PageIsxDan->setCurrentIndex(7);
    shot(QStringLiteral("suite_page"));
    f->PageIsxDan->setCurrentIndex(5);
    shot(QStringLiteral("isolated_page"));
    f->PageIsxDan->setCurrentIndex(2);
    shot(QStringLiteral("tech_page"));
}

// The fan graph stays open beside the window; closed later, it keeps its
// place in the module's settings, which are still there to take it.
TEST_F(FaceWindowTest, TheFanGraphClosedLaterKeepsItsPlace) {
    // A screen the graph fits on, so that its place is the one it is moved to.
    SetScreenWorkAreaOverride(QRect(0, 0, 1920, 1050));
    // The override outlives the test, so a destructor puts it back; it also runs when a failed
    // ASSERT returns early.
    struct TOverrideReset {
        ~TOverrideReset() { SetScreenWorkAreaOverride(QRect()); }
    } reset;
    TOzMainForm* f = open(QStringLiteral("two_faces_comma.ngi"));
    clickFace(f, 0);
    click(f, "btnVenGraf");
    QApplication::processEvents();
    QWidget* graph = nullptr;
    // The graph is a separate top-level window, found by its class name; hidden ones are passed
    // over, as an earlier graph may still exist.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->inherits("TGraficForm"))
            graph = t;
    ASSERT_NE(graph, nullptr);
    // Other work in the window first, then the graph is closed.
    clickFace(f, 1);
    QApplication::processEvents();
    graph->move(37, 41);
    // Read back rather than taken as 37, since move places the window with its frame while
    // geometry leaves the frame out.
    const int left = graph->geometry().x();
    graph->close();
    QApplication::processEvents();
    std::unique_ptr<TAbstractSettings> s(Settings_CreateRegistrySafe(kOzSettingsRoot));
    ASSERT_NE(s, nullptr);
    // The default of -1 differs from the expected place, so a value that was never written fails
    // the check.
    EXPECT_EQ(s->ReadInteger(QStringLiteral("GraficForm"), QStringLiteral("Left"), -1), left);
}

} // namespace
