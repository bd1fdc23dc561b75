/*
 * Drives the report window, the report creation calls and the clipboard helpers with no user at
 * the screen. The window takes its file names, answers and print target from virtual methods,
 * which a derived form overrides to answer from fields the test fills beforehand and to record
 * what was asked or reported. A fixture gives the window tests a fresh form and a temporary folder
 * that is made the current one. Saving and printing go through real files: the test lets the form
 * write, then reads the bytes, page count or word positions back and compares them.
 */
#include "ARtf.h"
#include "AUIClipboard.h"
#include "AUIConstants.h"
#include "fReport.h"
#include "fSimpleReport.h"

#include "PdfText.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The report window with its dialogs answered by the test.
class TestReportForm : public TReportForm {
public:
    // Not used up by an opening: each FileOpen gets the same name until the test sets another.
    QString openName;
    bool openReadOnly = false;
    QStringList saveNames; // answers of the save dialog, in order; empty = cancel
    // Taken from the front, one for each question. Once the list is empty Ask returns ID::CANCEL,
    // so a question the test did not foresee ends as a cancel instead of waiting for a user.
    QList<int> answers;    // answers of the questions, in order
    QStringList questions;
    QStringList errors;
    QString pdfPath; // the print dialog's choice; empty = cancel
    // Counts cancelled dialogs too, so a test can tell "asked and cancelled" from "not asked at
    // all".
    int saveDialogs = 0;

protected:
    QString AskOpenFileName(bool* readOnly) override {
        *readOnly = openReadOnly;
        return openName;
    }
    QString AskSaveFileName() override {
        ++saveDialogs;
        return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    }
    // The text is recorded before the answer is chosen, so even a question that gets the default
    // cancel shows up in the list. The second argument plays no part in the answer.
    int Ask(const QString& text, int) override {
        questions << text;
        return answers.isEmpty() ? ID::CANCEL : answers.takeFirst();
    }
    // Returning false is the cancel and leaves the printer untouched. Otherwise the output goes to
    // a PDF file; page size and orientation keep the values the caller gave the printer.
    bool AskPrinter(QPrinter& printer) override {
        if (pdfPath.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        return true;
    }
    void ShowError(const QString& text) override { errors << text; }
};

// Text as the user types it: the editor is modified afterwards.
void typeText(TReportForm& form, const QString& text) {
    // Replacing the selection is an edit, so it sets the modified flag that the save questions
    // depend on. QTextEdit's setPlainText would instead leave the document unmodified with an
    // empty undo history.
    form.Editor->selectAll();
    form.Editor->insertPlainText(text);
}

// A file that cannot be opened and an empty file both give an empty array. Tests that must tell
// them apart check QFile::exists, and the PDF tests look for the "%PDF-" header.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int pdfPageCount(const QByteArray& pdf) {
    // The lookahead keeps the page tree's "/Type /Pages" node out of the count: a file with one
    // page holds one "/Type /Page" and one "/Type /Pages" and must give 1.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot upset the
    // conversion or the search.
    return int(QString::fromLatin1(pdf).count(page));
}

// Cyrillic, a character outside Windows-1251 and an RTF special.
const QString ReportText = QStringLiteral("Расход воздуха Q ≥ 12,5 м³/с\n{узел} 7\tветвь 12");

// The folder becomes the current one before the form is created, so a file saved under a bare name
// such as the default one would land there and not in the folder the tests were started from.
class ReportWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(dir.path());
        form = std::make_unique<TestReportForm>();
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(oldCurrent); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Declared before the form on purpose: members are destroyed in reverse order, so the form is
    // gone before its folder is deleted.
    QTemporaryDir dir;
    QString oldCurrent;
    std::unique_ptr<TestReportForm> form;
};

} // namespace

// Checks the state right after construction, then how the buttons and the status line follow
// typing and selecting. The order matters: the three edit buttons must be seen disabled before the
// first edit enables Undo.
TEST_F(ReportWindow, NewWindowLayout) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Отчет  - Отчет1.rtf"));
    EXPECT_EQ(form->DocumentName(), QStringLiteral("Отчет1.rtf"));
    EXPECT_EQ(form->geometry(), QRect(10, 10, 300, 300));
    EXPECT_TRUE(form->IsUntitled());
    EXPECT_EQ(form->Ruler->height(), 26);
    EXPECT_EQ(form->Editor->font().family(), QStringLiteral("Courier New"));
    auto* undo = form->findChild<QToolButton*>(QStringLiteral("UndoButton"));
    auto* copy = form->findChild<QToolButton*>(QStringLiteral("CopyButton"));
    auto* cut = form->findChild<QToolButton*>(QStringLiteral("CutButton"));
    ASSERT_TRUE(undo && copy && cut);
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Отменить "));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(cut->isEnabled());

    form->Editor->insertPlainText(QStringLiteral("строка\nвторая"));
    EXPECT_TRUE(undo->isEnabled());
    auto* modified = form->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
    EXPECT_EQ(modified->text(), QStringLiteral("Изменен"));
    // Compares the label's real width with the width its text needs, since a label that is too
    // narrow would still return the full word from text().
    EXPECT_GE(modified->width(), modified->fontMetrics().horizontalAdvance(modified->text()))
        << "the word is read whole";
    if (!qEnvironmentVariable("VZ_SHOTS").isEmpty())
        form->grab().save(qEnvironmentVariable("VZ_SHOTS") + QStringLiteral("/report_modified.png"));
    auto* position = form->findChild<QLabel*>(QStringLiteral("StatusPanel0"));
    EXPECT_EQ(position->text(), QStringLiteral("Строка:   2   Столбец:   7"));

    // Selects the first word with the anchor at 0 and the moving end at 6. The panel must then
    // show column 1, where the selection begins, and not column 7, where the cursor stands.
    QTextCursor c = form->Editor->textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    form->Editor->setTextCursor(c);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_EQ(position->text(), QStringLiteral("Строка:   1   Столбец:   1"));
}

TEST_F(ReportWindow, ToolsFollowAndChangeTheSelection) {
    // The margin of 40 pixels is 30 points at 96 dots per inch. The ruler marker stands at
    // trunc(30 * 4/3) + 2 = 42, and with a text indent of zero the first-line marker falls on the
    // same place as the left one.
    QTextBlockFormat indented;
    indented.setLeftMargin(40); // first line at 30 pt
    indented.setTextIndent(0);
    form->Editor->textCursor().setBlockFormat(indented);
    // Called by hand because a new block format moves neither the cursor nor the selection, so
    // nothing else would be sure to refresh the ruler.
    form->SelectionChange();
    EXPECT_EQ(form->FirstInd->x(), 42); // trunc(30 * 4/3) + 2
    EXPECT_EQ(form->LeftInd->x(), 42);

    // The spin box must change both the format for the next typed text and the editor's own font;
    // the two are checked separately because one can change without the other.
    form->FontSize->setValue(14);
    EXPECT_DOUBLE_EQ(form->Editor->currentCharFormat().fontPointSize(), 14);
    EXPECT_EQ(form->Editor->font().pointSize(), 14);

    // With nothing selected, the button has to alter the format that the next insertion takes.
    form->findChild<QToolButton*>(QStringLiteral("BoldButton"))->setChecked(true);
    form->Editor->insertPlainText(QStringLiteral("жирный"));
    QTextCursor c(form->Editor->document());
    // A cursor reports the format of the character before it, so position 2 reads the second
    // inserted letter. Position 0 has no character before it.
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
}

// Follows one document through cancel, first save, silent second save and reload. Each step relies
// on the name and the modified flag left by the step before.
TEST_F(ReportWindow, UntitledSaveGoesThroughSaveAs) {
    typeText(*form, ReportText);
    // Cancelling the dialog writes nothing, in particular not the default
    // name in the current folder.
    EXPECT_FALSE(form->FileSave());
    EXPECT_EQ(form->saveDialogs, 1);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Отчет1.rtf"))));
    EXPECT_TRUE(form->Editor->document()->isModified());

    // The text filter still writes rich text under ".rtf".
    form->saveNames << path(QStringLiteral("расход.txt"));
    EXPECT_TRUE(form->FileSave());
    // The extension is replaced, not added: "расход.txt" becomes "расход.rtf", and the document
    // name and the title must show the name really written.
    const QString saved = path(QStringLiteral("расход.rtf"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("расход.txt"))));
    EXPECT_TRUE(IsRtfData(readAll(saved)));
    EXPECT_EQ(form->DocumentName(), saved);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Отчет  - расход.rtf"));
    EXPECT_FALSE(form->Editor->document()->isModified());
    EXPECT_FALSE(form->IsUntitled());

    // A titled report saves under its name without asking.
    form->Editor->append(QStringLiteral("ещё"));
    EXPECT_TRUE(form->FileSave());
    // Still 2, one for the cancelled dialog and one for the accepted one, which proves that the
    // last save opened none.
    EXPECT_EQ(form->saveDialogs, 2);

    // Read back in a new window.
    TestReportForm reader;
    ASSERT_TRUE(reader.LoadDocument(saved));
    // append() starts a new paragraph, hence the "\n" before the added word. The comparison also
    // shows that the braces, the tab and the character outside the code page survive the way
    // through RTF.
    EXPECT_EQ(reader.Editor->toPlainText(), ReportText + QStringLiteral("\nещё"));
    EXPECT_EQ(reader.DocumentName(), saved);
    EXPECT_FALSE(reader.Editor->document()->isModified());
    // Loading must leave no undo step, or the user could undo the freshly opened report away.
    EXPECT_FALSE(reader.Editor->document()->isUndoAvailable());
}

TEST_F(ReportWindow, SaveAsAsksBeforeOverwriting) {
    const QString target = path(QStringLiteral("a.rtf"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A known content that is not RTF, so any write by the form shows as a difference from "old".
    f.write("old");
    f.close();
    form->Editor->setPlainText(QStringLiteral("новое"));

    // The accepting answer has to come last: the file keeps "old" through the two refusals, and
    // after ID::YES it no longer does, so a later refusal could not be checked this way.
    struct Case {
        int answer;
        bool written;
    } cases[] = {{ID::NO, false}, {ID::CANCEL, false}, {ID::YES, true}};
    for (const Case& c : cases) {
        form->saveNames << target;
        form->answers << c.answer;
        EXPECT_EQ(form->FileSaveAs(), c.written);
        EXPECT_EQ(form->questions.last(), QStringLiteral("OK для перезаписи %1").arg(target));
        EXPECT_EQ(readAll(target) != "old", c.written) << c.answer;
    }
    // A cancelled dialog later writes nothing, even with a name chosen before.
    form->Editor->setPlainText(QStringLiteral("другое"));
    // No save name is left in the list, so the dialog is cancelled. The file must keep its bytes
    // and the form the name it got from the accepted case.
    const QByteArray before = readAll(target);
    EXPECT_FALSE(form->FileSaveAs());
    EXPECT_EQ(readAll(target), before);
    EXPECT_EQ(form->DocumentName(), target);
}

TEST_F(ReportWindow, FailedSaveIsReportedAndChangesNothing) {
    // A plain file stands where the save path needs a folder, so "file/report.rtf" cannot be
    // created whatever rights the user running the tests has.
    QFile blocker(path(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    typeText(*form, ReportText);
    form->saveNames << path(QStringLiteral("file/report.rtf"));
    EXPECT_FALSE(form->FileSave());
    // Fatal on purpose, as the next line reads the first element of the list.
    ASSERT_EQ(form->errors.size(), 1);
    EXPECT_TRUE(form->errors[0].startsWith(QStringLiteral("Не удалось сохранить файл")));
    // After a failure the report must stay untitled and modified, so that the user can save again
    // and is still asked before the text is dropped.
    EXPECT_EQ(form->DocumentName(), QStringLiteral("Отчет1.rtf"));
    EXPECT_TRUE(form->IsUntitled());
    EXPECT_TRUE(form->Editor->document()->isModified());
}

TEST_F(ReportWindow, NewAndOpenAskToSaveChanges) {
    typeText(*form, QStringLiteral("несохраненный текст"));
    // The three answers to the same question are tried in turn. Cancel and a yes whose save is
    // cancelled must both keep the text, so the same unsaved text serves until the no clears it.
    form->answers << ID::CANCEL;
    form->FileNew();
    // value(0) gives an empty string if nothing was asked, which fails the comparison instead of
    // reading past the end of the list.
    EXPECT_EQ(form->questions.value(0), QStringLiteral("Сохранить изменения Отчет1.rtf?"));
    EXPECT_EQ(form->Editor->toPlainText(), QStringLiteral("несохраненный текст"));

    // Yes with a save dialog that is cancelled keeps the text.
    form->answers << ID::YES;
    form->FileNew();
    EXPECT_EQ(form->Editor->toPlainText(), QStringLiteral("несохраненный текст"));

    form->answers << ID::NO;
    form->FileNew();
    EXPECT_TRUE(form->Editor->toPlainText().isEmpty());
    EXPECT_FALSE(form->Editor->document()->isModified());

    // Open a plain text file in the code page; nothing is asked now.
    const QString txt = path(QStringLiteral("plain.txt"));
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Single-byte Cyrillic, expected back as "Узел 5". The space after the last escape ends it; a
    // digit directly behind would be read as part of the hexadecimal number. The CR LF pair must
    // arrive as one "\n".
    f.write("\xD3\xE7\xE5\xEB 5\r\n");
    f.close();
    form->openName = txt;
    form->openReadOnly = true;
    // Counted beforehand because the list already holds the questions of the steps above; an
    // unmodified document must add none.
    const qsizetype asked = form->questions.size();
    form->FileOpen();
    EXPECT_EQ(form->questions.size(), asked);
    EXPECT_EQ(form->Editor->toPlainText(), QStringLiteral("Узел 5\n"));
    EXPECT_TRUE(form->Editor->isReadOnly());
    EXPECT_EQ(form->DocumentName(), txt);

    // A missing file is reported and leaves the window as it was.
    form->openName = path(QStringLiteral("нет.rtf"));
    form->FileOpen();
    ASSERT_EQ(form->errors.size(), 1);
    // In the user's words, not the system's English.
    EXPECT_EQ(form->errors[0],
              QStringLiteral("Не удалось открыть файл %1: файл не найден").arg(form->openName));
    EXPECT_EQ(form->DocumentName(), txt);
    EXPECT_EQ(form->Editor->toPlainText(), QStringLiteral("Узел 5\n"));
}

// Each text line gets six blanks in front. The list opens with a line of one blank, and a "#" in
// the first column puts a blank, a form feed and another blank before its line. Thus "a\n#2" gives
// six entries, while " #no" starts no page because its "#" stands in the second column.
TEST(ReportPagePrint, LinesAndPageBreaks) {
    const QString blank = QStringLiteral(" ");
    const QString ff = QStringLiteral("\f");
    struct Case {
        const char* name;
        QString text;
        QStringList lines;
    } cases[] = {
        {"NoHashLines", QStringLiteral("a\nb"), {blank, "      a", "      b"}},
        {"HashOnFirstLine",
         QStringLiteral("#1\nx"),
         {blank, blank, ff, blank, "      #1", "      x"}},
        {"HashInside", QStringLiteral("a\n#2"), {blank, "      a", blank, ff, blank, "      #2"}},
        {"HashNotAtStart", QStringLiteral(" #no"), {blank, "       #no"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TReportForm::PagePrintLines(c.text), c.lines) << c.name;
}

TEST_F(ReportWindow, PrintsToPdf) {
    // The text goes in through setPlainText and the target through pdfPath, which the form asks
    // for by way of AskPrinter.
    form->Editor->setPlainText(ReportText);
    form->pdfPath = path(QStringLiteral("whole.pdf"));
    form->FilePrint();
    const QByteArray whole = readAll(form->pdfPath);
    ASSERT_TRUE(whole.startsWith("%PDF-")) << "no PDF written";
    EXPECT_EQ(pdfPageCount(whole), 1);

    // Page by page: each "#" line starts a new page.
    form->Editor->setPlainText(QStringLiteral("Шапка\n#Лист 1\nданные\n#Лист 2\nданные"));
    form->pdfPath = path(QStringLiteral("pages.pdf"));
    form->FilePrintPages();
    const QByteArray pages = readAll(form->pdfPath);
    ASSERT_TRUE(pages.startsWith("%PDF-"));
    // One page for the heading before the first "#" and one for each of the two "#" lines: 1 + 2 =
    // 3.
    EXPECT_EQ(pdfPageCount(pages), 3);

    // A long text without "#" lines flows over several pages.
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("строка %1").arg(i);
    form->Editor->setPlainText(many.join(QLatin1Char('\n')));
    form->pdfPath = path(QStringLiteral("long.pdf"));
    form->FilePrintPages();
    EXPECT_GT(pdfPageCount(readAll(form->pdfPath)), 1);

    // With the path cleared AskPrinter returns false, so this checks that FilePrint comes back
    // quietly from a cancelled dialog.
    form->pdfPath.clear(); // cancelled print dialog
    form->FilePrint();
}

// A table wider than the page, printed whole and page by page on A4 either
// way round: every line stands whole on one line of the paper the user
// chose, its text set smaller by one factor for all lines so that the
// borders stay one above the other; a text that fits keeps its size.
TEST_F(ReportWindow, ATableWiderThanThePagePrintsEveryLineWhole) {
    // Word positions are read out of the PDF by an external program, so without it the test is
    // skipped and not failed.
    if (vztest::PdfToTextProgram().isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    // 170 characters: wider than A4 either way round at the editor's size.
    const QString rule = QStringLiteral("!") + QString(168, QLatin1Char('-')) + QStringLiteral("!");
    // Built as wide as the rule: 1 + 20 + 1 + 147 + 1 = 170 characters. A positive field width
    // pads on the left, so the name ends right at the closing "!" and the two are read back as one
    // word.
    const QString row = QStringLiteral("!%1!%2!")
                            .arg(QStringLiteral("12"), 20)
                            .arg(QStringLiteral("Ствол вспомогательный"), 147);
    const QStringList wide{QStringLiteral("    О Б Щ А Я  Т А Б Л И Ц А"), rule, row, rule};
    const QString title = QStringLiteral("Таблица");

    struct Case {
        const char* name;
        bool pageByPage;
        QPageLayout::Orientation orientation;
    } cases[] = {{"whole, portrait", false, QPageLayout::Portrait},
                 {"whole, landscape", false, QPageLayout::Landscape},
                 {"page by page, portrait", true, QPageLayout::Portrait},
                 {"page by page, landscape", true, QPageLayout::Landscape}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The height of the title's word: of the text at its own size, and
        // beside the wide table.
        auto print = [&](const QStringList& lines, const QString& name) {
            form->Editor->setPlainText(lines.join(QLatin1Char('\n')));
            // The printer is built here and handed straight to the form, because the test's
            // AskPrinter sets no paper and the four cases differ in just that.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path(name));
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(c.orientation);
            if (c.pageByPage)
                form->PrintPages(printer);
            else
                form->PrintDocument(printer);
            // Read while the printer object still lives, so both print methods must have finished
            // the file before they return.
            return vztest::PdfPages(path(name));
        };
        // Gives 0 when the title is not found, which then fails the lower bounds below. The
        // table's own heading cannot be mistaken for it, as its letters are set apart by blanks
        // and read as single-letter words.
        auto titleHeight = [&](const QList<vztest::TPdfPage>& pages) {
            for (const vztest::TPdfWord& w : pages.value(0).Words)
                if (w.Text == title)
                    return w.Box.height();
            return 0.0;
        };
        const QString name = QStringLiteral("%1.pdf").arg(QString::fromLatin1(c.name));
        // The title alone gives the reference height; the same title above the table shows how far
        // the text was shrunk. The prefix keeps the two PDFs of a case apart.
        const QList<vztest::TPdfPage> own = print({title}, QStringLiteral("own-") + name);
        const QList<vztest::TPdfPage> pages = print(QStringList{title} + wide, name);
        ASSERT_EQ(pages.size(), 1);
        // The paper as chosen.
        const QSizeF a4 =
            c.orientation == QPageLayout::Portrait ? QSizeF(595.3, 841.9) : QSizeF(841.9, 595.3);
        // A4 is 210 by 297 mm, or 595.3 by 841.9 points; a swapped or ignored orientation misses
        // by far more than the tolerance of 1.
        EXPECT_NEAR(pages[0].Size.width(), a4.width(), 1);
        EXPECT_NEAR(pages[0].Size.height(), a4.height(), 1);
        // Every line whole on one line of the page, nothing beyond its edge.
        const QStringList printed = vztest::PdfLines(path(name));
        // Compared without blanks, since the padding between the words need not come back from a
        // PDF with the same number of spaces.
        QStringList seen;
        for (const QString& l : printed)
            seen << vztest::WithoutBlanks(l);
        for (const QString& l : wide)
            EXPECT_TRUE(seen.contains(vztest::WithoutBlanks(l))) << l.toStdString();
        for (const vztest::TPdfWord& w : pages[0].Words)
            EXPECT_LE(w.Box.right(), pages[0].Size.width()) << w.Text.toStdString();
        // The borders of the rows one above the other: the closing "!" of
        // the name's row stands where the rule's ends.
        QMap<int, double> rights; // of each line of the table, by its top
        for (const vztest::TPdfWord& w : pages[0].Words)
            if (w.Text.endsWith(QLatin1Char('!'))) {
                // Words on one line share a rounded top, which serves as the key. The row has
                // several words ending in "!", such as the first border and "12!", so the largest
                // right edge is kept as the closing border.
                double& r = rights[int(std::lround(w.Box.top()))];
                r = std::max(r, w.Box.right());
            }
        // Rule, row and rule. The search above finds both equal rules with one match, so this
        // count is what proves that each was printed.
        ASSERT_EQ(rights.size(), 3);
        for (const double r : rights)
            EXPECT_NEAR(r, rights.first(), 0.5);
        // Set smaller beside the wide table; at its own size alone.
        const double ownHeight = titleHeight(own), fitted = titleHeight(pages);
        // For a title 12 points high alone, the one beside the table must lie between 3.6 and
        // 10.8: clearly smaller, yet not shrunk to nothing.
        EXPECT_GT(ownHeight, 11.25);
        EXPECT_LT(ownHeight, 14.0);
        EXPECT_GT(fitted, 0.3 * ownHeight);
        EXPECT_LT(fitted, 0.9 * ownHeight);
    }
}

// Kind 0 gives the rich report, kind 1 the plain one, and the unknown kinds 2 and 5 give null. The
// caller owns the result, hence the unique_ptr around each created window.
TEST(ReportCreation, KindsAndTableEntries) {
    std::unique_ptr<QDialog> rich(CreateReportWindow(0, ReportText));
    auto* report = qobject_cast<TReportForm*>(rich.get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Editor->toPlainText(), ReportText);
    // Creating must not show the window; that is left to the caller.
    EXPECT_FALSE(report->isVisible());

    std::unique_ptr<QDialog> simple(CreateReportWindow(1, QStringLiteral("a\nб")));
    auto* memo = qobject_cast<TSimpleReportForm*>(simple.get());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Memo->blockCount(), 2);
    EXPECT_EQ(memo->windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(memo->size(), QSize(312, 363));

    EXPECT_EQ(CreateReportWindow(2, QString()), nullptr);

    // Holds the text for both calls below that take its pointer, so it has to stay in scope until
    // the second one.
    AWideHolder text(QStringLiteral("Таблица"));
    std::unique_ptr<QObject> viaTable(static_cast<QObject*>(UI_CreateReport(0, text.get())));
    ASSERT_NE(qobject_cast<TReportForm*>(viaTable.get()), nullptr);
    EXPECT_EQ(qobject_cast<TReportForm*>(viaTable.get())->Editor->toPlainText(),
              QStringLiteral("Таблица"));
    EXPECT_EQ(UI_CreateReport(5, text.get()), nullptr);
    std::unique_ptr<QObject> empty(static_cast<QObject*>(UI_NewReport()));
    ASSERT_NE(qobject_cast<TReportForm*>(empty.get()), nullptr);
    EXPECT_TRUE(qobject_cast<TReportForm*>(empty.get())->Editor->toPlainText().isEmpty());
}

TEST(ReportCreation, ShowReportTextIsModalWithTheFont) {
    QString seenText;
    QString seenFamily;
    // Queued before the modal call and run by that call's own event loop. Finding the form as the
    // active modal widget proves that it is modal, and closing it lets ShowReportText return. The
    // captured locals outlive the callback because the call blocks.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TReportForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        seenText = form->Editor->toPlainText();
        seenFamily = form->Editor->font().family();
        form->close();
    });
    const QFont font(QStringLiteral("Liberation Serif"), 12);
    ShowReportText(QStringLiteral("Потребители"), &font);
    // Both strings start empty, so these checks also fail if the callback did not reach the form.
    EXPECT_EQ(seenText, QStringLiteral("Потребители"));
    EXPECT_EQ(seenFamily, QStringLiteral("Liberation Serif"));
}

TEST(Clipboard, UnicodeTextReplacesTheContent) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    CopyTextToClipboard(QStringLiteral("Таблица"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("Таблица"));
    // Seven letters and nothing more: a terminating zero copied along would make the size 8.
    EXPECT_EQ(clipboard->text().size(), 7);

    CopyTextToClipboard(QString()); // an empty text leaves the clipboard
    EXPECT_EQ(clipboard->text(), QStringLiteral("Таблица"));

    // Tabs and line breaks must stay as they are, since they part the cells and rows of a table
    // when it is pasted.
    CopyTextToClipboard(QStringLiteral("1\t2,5\n3\t≥4"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("1\t2,5\n3\t≥4"));

    EXPECT_EQ(ClearClipboard(), 0);
    EXPECT_TRUE(clipboard->text().isEmpty());
}

TEST_F(ReportWindow, LooksLikeAReportWindow) {
    form->resize(640, 420);
    form->Editor->setPlainText(QStringLiteral("        Отчет о распределении воздуха\n\n"
                                              "  Ветвь   Q, м³/с   h, даПа   R, кмюрг\n"
                                              "  -----   -------   -------   --------\n"
                                              "      1     12,50     34,10     0,2180\n"
                                              "      2      8,75     12,03     0,1571\n"));
    // Shown and given its pending events first, so that the picture is taken after the layout has
    // settled.
    form->show();
    QApplication::processEvents();
    const QImage image = form->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // A grabbed image is measured in device pixels: at a ratio of 2 the window of 640 by 420 gives
    // 1280 by 840.
    EXPECT_EQ(image.size(), form->size() * image.devicePixelRatio());
    if (qEnvironmentVariableIsSet("VZ_GRAB_DIR"))
        image.save(QDir(qEnvironmentVariable("VZ_GRAB_DIR")).filePath("report.png"));
    form->close();
}
