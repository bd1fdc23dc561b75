// The heading window's report view: the internal reports, RTF files, the
// modified marker and Undo, the ruler, printing and dropped files.
#include "PvWindowFixture.h"

#include "ARtf.h"
#include "VentPvCalc.h"
#include "VentPvProtocol.h"
#include "VentPvReportText.h"
#include "fPvReport.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>

namespace {

// The text comes with "\n" between paragraphs, so callers can split it there, and expected text
// with "\r\n" has to be converted before it is compared.
QString editorText(TPvMainForm* w) {
    return w->RepEditor->toPlainText();
}

} // namespace

// Puts scripted answers in place of the report's Save and Open dialogs, so the tests run without a
// user.
class PvReportTest : public PvWindowTest {
protected:
    void SetUp() override {
        PvWindowTest::SetUp();
        panel = w->pnlReport;
        ASSERT_NE(panel, nullptr);
        // Captures the fixture, not the answer's value, so a test can change reportSaveAnswer at
        // any time before the save. The counter shows whether the dialog was asked for at all.
        PvReportDialogs().Save = [this](const QString&, const QString&) {
            ++reportSaveAsked;
            return reportSaveAnswer;
        };
        // The dialog has two results: the file name it returns and the read-only choice it writes
        // through the reference.
        PvReportDialogs().Open = [this](const QString&, bool& readOnly) {
            readOnly = reportReadOnly;
            return reportOpenAnswer;
        };
    }
    // Belongs to the window w and must not be used after w is gone.
    TPvReportPanel* panel = nullptr;
    // An empty answer stands for a cancelled dialog.
    QString reportSaveAnswer, reportOpenAnswer;
    bool reportReadOnly = false;
    int reportSaveAsked = 0;
};

TEST_F(PvReportTest, InputDataOfTheCurrentHeadingLineForLine) {
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    select(2);
    // Typed but not stored: the report stores the controls first.
    type(QStringLiteral("h"), QStringLiteral("720"));
    w->MenuItem(QStringLiteral("miReportID"))->trigger();
    EXPECT_TRUE(w->ReportViewVisible());

    const TPvFace& face = w->Data().Faces()[2];
    // The typed 720 has reached the data, which shows that the menu command stored the controls
    // before it built the report.
    EXPECT_EQ(QString(face.Input.H), QStringLiteral("720"));
    TPvWork work;
    ConvertHeadingInput(w->Data().Common, face, work);
    work.Common = ConvertPvCommon(w->Data().Common);
    // Built with the program's own conversion and report functions, so the test checks which data
    // the window hands over, not the wording of the report.
    QStringList expected;
    // Its own distance between partitions; no Xr, as nothing was calculated.
    ReportPvInputData(expected, work.Common, work.ID, work.IDA, work.ID.Lpt, std::nullopt,
                      face.Input.Ltr);
    EXPECT_EQ(editorText(w).split(QLatin1Char('\n')), expected);
    EXPECT_TRUE(editorText(w).contains(QStringLiteral("720")));
}

TEST_F(PvReportTest, ProtocolAndResultTextsGoIntoTheEditor) {
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    // "0" puts all headings into the run; "1" would take just the one shown.
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
    w->Calculate();
    // The all-headings table names every heading of the scope.
    const QString all = w->MemoOb->toPlainText();
    for (int n = 1; n <= w->Data().HeadingCount(); ++n)
        EXPECT_TRUE(all.contains(w->Data().Faces()[n].Input.Name)) << n;
    EXPECT_TRUE(all.contains(QStringLiteral("Р Е З У Л Ь Т А Т Ы")));

    w->MenuItem(QStringLiteral("Rez_Protokol"))->trigger();
    // The protocol has "\r\n" line ends, the editor "\n".
    EXPECT_EQ(editorText(w),
              GetPvProtocolText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    w->MenuItem(QStringLiteral("Rez_Protokol"))->trigger(); // replaces, not appends
    EXPECT_EQ(editorText(w),
              GetPvProtocolText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // Emptied first, so the text found next must come from the command and not from the one before
    // it.
    w->RepEditor->clear();
    w->MenuItem(QStringLiteral("miReportRes1"))->trigger();
    EXPECT_EQ(editorText(w), w->Memo1w->toPlainText());
    w->RepEditor->clear();
    w->MenuItem(QStringLiteral("miReportResOb"))->trigger();
    EXPECT_EQ(editorText(w), all);
    EXPECT_TRUE(w->MenuItem(QStringLiteral("miReportPasport"))->isEnabled());
}

TEST_F(PvReportTest, InputDataTakesXrOnlyFromAHeadingThatWasCalculated) {
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    // With "1" heading 1 alone is calculated, which leaves heading 2 without results for the
    // second half of the test.
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("1"));
    w->Calculate();
    ASSERT_EQ(w->LastCalculatedHeading, 1);
    // PvWork() holds the last run, so the figure is copied right after it.
    const double xr = PvWork().RD.Xr;
    w->MenuItem(QStringLiteral("miReportID"))->trigger();
    // Kept now, because the report of heading 2 will replace it in the same editor.
    const QString one = editorText(w);
    w->RepEditor->clear();
    select(2);
    w->MenuItem(QStringLiteral("miReportID"))->trigger();
    const TPvFace& face = w->Data().Faces()[2];
    TPvWork work;
    ConvertHeadingInput(w->Data().Common, face, work);
    work.Common = ConvertPvCommon(w->Data().Common);
    QStringList expected;
    ReportPvInputData(expected, work.Common, work.ID, work.IDA, work.ID.Lpt, std::nullopt,
                      face.Input.Ltr);
    EXPECT_EQ(editorText(w).split(QLatin1Char('\n')), expected);
    QStringList withXr;
    // Reuses work: its Common part was set above and serves both headings, so just the heading's
    // own input is converted again.
    ConvertHeadingInput(w->Data().Common, w->Data().Faces()[1], work);
    // A calculated heading reports Lperem and Xr from its run, where heading 2 above had its input
    // Lpt and no Xr.
    ReportPvInputData(withXr, work.Common, work.ID, work.IDA, PvWork().RD.Lperem, xr,
                      w->Data().Faces()[1].Input.Ltr);
    EXPECT_EQ(one.split(QLatin1Char('\n')), withXr);
}

TEST_F(PvReportTest, SavedAsRtfAndReadBackWithItsCyrillicText) {
    w->ShowReportPanel();
    // Text set through the panel counts as a change: the marker in the status bar and the Undo
    // button both follow from it.
    panel->SetWholeText(QStringLiteral("Отчет по выработкам\nВторая строка"));
    EXPECT_TRUE(panel->Modified());
    EXPECT_EQ(panel->StatusPanels[1]->text(), QStringLiteral("Изменен"));
    EXPECT_TRUE(panel->RepUndoButton->isEnabled());

    // Unnamed: Save asks for a name; .txt becomes .rtf.
    reportSaveAnswer = dir.filePath(QStringLiteral("отчет.txt"));
    ASSERT_TRUE(panel->SaveReport());
    const QString rtf = dir.filePath(QStringLiteral("отчет.rtf"));
    EXPECT_EQ(reportSaveAsked, 1);
    EXPECT_EQ(panel->FileName, rtf);
    // The extension is replaced before writing, so no file is left under the name the dialog gave.
    EXPECT_FALSE(QFile::exists(reportSaveAnswer));
    EXPECT_FALSE(panel->Modified());
    EXPECT_EQ(panel->StatusPanels[1]->text(), QString());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Отчет  - отчет.rtf"));
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Looks at the contents, since the .rtf name alone would not prove the format.
    EXPECT_TRUE(IsRtfData(f.readAll()));

    // An existing file asks first; No leaves it alone.
    panel->SetWholeText(QStringLiteral("Другой текст"));
    PvAnswers() = {ID::NO};
    reportSaveAnswer = rtf;
    EXPECT_FALSE(panel->SaveReportAs());
    EXPECT_EQ(boxesWith(QStringLiteral("OK для перезаписи ") + rtf), 1);
    // A refused overwrite is not a save, so the changes must still count as unsaved.
    EXPECT_TRUE(panel->Modified());

    // Read back.
    panel->SetModified(false);
    // The editor held "Другой текст" until now, so the first report's lines can come only from the
    // file, which also proves that No left it unchanged.
    EXPECT_TRUE(panel->LoadReportFile(rtf));
    EXPECT_TRUE(editorText(w).contains(QStringLiteral("Отчет по выработкам")));
    EXPECT_TRUE(editorText(w).contains(QStringLiteral("Вторая строка")));
    EXPECT_FALSE(panel->Modified());
}

TEST_F(PvReportTest, FailedWriteIsShownAndTheTextStaysModified) {
    w->ShowReportPanel();
    panel->SetWholeText(QStringLiteral("Текст"));
    // The folders do not exist, so the write must fail. With a name already set, Save goes
    // straight to the file without the dialog.
    panel->FileName = dir.filePath(QStringLiteral("нет/такой/папки.rtf"));
    PvBoxes().clear();
    EXPECT_FALSE(panel->SaveReport());
    EXPECT_TRUE(panel->Modified());
    ASSERT_EQ(PvBoxes().size(), 1u);
    EXPECT_TRUE(PvBoxes().front().text.startsWith(QStringLiteral("Не удалось сохранить отчет")));

    // AskSaveReport goes on only after a save that succeeded.
    PvAnswers() = {ID::YES};
    // Yes leads to a save to the same missing folder; its failure has to stop whatever the caller
    // was about to do, or the text would be lost.
    EXPECT_FALSE(panel->AskSaveReport());
    // Without a name Save turns to the dialog, which makes a cancelled dialog the next way to
    // fail.
    panel->FileName.clear();
    reportSaveAnswer.clear(); // the save dialog cancelled
    PvAnswers() = {ID::YES};
    EXPECT_FALSE(panel->AskSaveReport());
    PvAnswers() = {ID::CANCEL};
    EXPECT_FALSE(panel->AskSaveReport());
    PvAnswers() = {ID::NO};
    // No is the one answer here that goes on without a saved file.
    EXPECT_TRUE(panel->AskSaveReport());
}

TEST_F(PvReportTest, ClosingWithAModifiedReportAsksFirst) {
    w->show();
    w->ShowReportPanel();
    panel->SetWholeText(QStringLiteral("Текст"));
    PvAnswers() = {ID::CANCEL};
    // QWidget::close returns false when the window refuses the close event, here because the
    // question was cancelled.
    EXPECT_FALSE(w->close());
    // Yes with the save dialog cancelled: still open.
    PvAnswers() = {ID::YES};
    EXPECT_FALSE(w->close());
    PvAnswers() = {ID::NO};
    EXPECT_TRUE(w->close());
}

TEST_F(PvReportTest, UndoAndFontCommands) {
    w->ShowReportPanel();
    panel->SetModified(false);
    EXPECT_FALSE(panel->RepUndoButton->isEnabled());
    // Inserted rather than set as a whole: setPlainText would reset the editor's undo history and
    // leave nothing to undo.
    w->RepEditor->insertPlainText(QStringLiteral("абв"));
    EXPECT_TRUE(panel->RepUndoButton->isEnabled());
    panel->RepUndoButton->trigger();
    EXPECT_EQ(editorText(w), QString());

    w->RepEditor->setPlainText(QStringLiteral("Строка"));
    // The font commands below act on the selection, so the whole text is selected first.
    w->RepEditor->selectAll();
    panel->SetFontSizeText(QStringLiteral("14"));
    EXPECT_EQ(w->RepEditor->textCursor().charFormat().fontPointSize(), 14.0);
    panel->SetFontSizeText(QStringLiteral("abc")); // not a number: ignored
    EXPECT_EQ(w->RepEditor->textCursor().charFormat().fontPointSize(), 14.0);
    // setChecked emits toggled() but not triggered(), so the bold format has to follow the checked
    // state and not a click.
    panel->RepBoldButton->setChecked(true);
    EXPECT_GE(w->RepEditor->textCursor().charFormat().fontWeight(), int(QFont::Bold));
    // 2 means centred in this call; the editor's own alignment is a set of flags, hence the test
    // with & below.
    panel->SetAlignment(2);
    EXPECT_TRUE(w->RepEditor->alignment() & Qt::AlignHCenter);
    // Brings the buttons and the status bar in line with the cursor before they are read.
    panel->UpdateReportToolbar();
    EXPECT_TRUE(panel->RepCenterAlign->isChecked());
    EXPECT_TRUE(panel->RepCopyButton->isEnabled()); // text selected
    // Row and column count from 1. With the whole word selected the cursor stands at its end, yet
    // column 1 is shown: the place given is the start of the selection.
    EXPECT_EQ(panel->StatusPanels[0]->text(), QStringLiteral("Строка:   1   Столбец:   1"));
}

struct TRulerCase {
    // In points. The left indent is counted from the first line's indent, not from the margin, so
    // it can be positive while the first line hangs out to the left.
    double first, left, right;
    // In pixels along the ruler, at 4/3 pixel to a point.
    int firstMark, leftMark, rightMark; // ruler 400 wide
};

TEST(PvRuler, MarksFromIndentsAndBack) {
    // Second row: the first mark is 30 * 4/3 + 2 = 42, the left one (30 + 15) * 4/3 + 2 = 62, the
    // right one 386 - 13 = 373, as 10 * 4/3 is cut to 13. Third row: -9 gives -12 + 2 = -10, and
    // the left mark stands at (18 - 9) * 4/3 + 2 = 14.
    const TRulerCase cases[] = {
        {0, 0, 0, 2, 2, 386},
        {30, 15, 10, 42, 62, 373},
        {-9, 18, 0, -10, 14, 386},
        {7.5, 0, 3.3, 12, 12, 382},
    };
    for (const TRulerCase& c : cases) {
        EXPECT_EQ(PvRuler::FirstMarkLeft(c.first), c.firstMark) << c.first;
        // Needs both indents, because the left one is relative to the first.
        EXPECT_EQ(PvRuler::LeftMarkLeft(c.left, c.first), c.leftMark) << c.left;
        EXPECT_EQ(PvRuler::RightMarkLeft(400, c.right), c.rightMark) << c.right;
    }
    // Back from the marks with a drag offset of 5 (a 10-pixel mark).
    EXPECT_EQ(PvRuler::FirstIndentFromMark(42, 5), 30);
    // Mark 62 lies about 45 points from the edge; less the first indent of 30 this leaves 15.
    EXPECT_EQ(PvRuler::LeftIndentFromMark(62, 5, 30), 15);
    // Runs the other way: the mark is 13 pixels left of 386, its place at no indent, which is 10
    // points again.
    EXPECT_EQ(PvRuler::RightIndentFromMark(400, 373, 5), 10);
    EXPECT_EQ(PvRuler::FirstIndentFromMark(0, 5), 0); // -1 * 3/4 truncates to 0
    // -11 * 3/4 = -8.25 is cut towards zero to -8, although the mark at -10 came from an indent of
    // -9: a trip there and back can lose a point.
    EXPECT_EQ(PvRuler::FirstIndentFromMark(-10, 5), -8);
}

TEST_F(PvReportTest, FirstIndentDragKeepsTheLeftIndentMark) {
    // The size is fixed and the window shown, so the ruler is laid out before positions are read
    // from it.
    w->resize(900, 600);
    w->show();
    w->ShowReportPanel();
    w->RepEditor->setPlainText(QStringLiteral("Абзац отчета"));
    panel->UpdateReportToolbar();
    const int leftBefore = panel->RepLeftInd->x();
    // Drag the first-line mark 40 pixels to the right.
    panel->StartRulerDrag(panel->RepFirstInd, panel->RepFirstInd->width() / 2);
    // Positions are relative to the mark, which was gripped at its middle, so adding 40 to the
    // middle moves it by 40 pixels.
    panel->MoveRulerMark(panel->RepFirstInd, panel->RepFirstInd->width() / 2 + 40);
    panel->EndRulerDrag(panel->RepFirstInd);
    const QTextBlockFormat bf = w->RepEditor->textCursor().blockFormat();
    // Qt counts textIndent from leftMargin, so the first line's place is their sum. 40 pixels were
    // dragged; the bound of 20 leaves room for rounding.
    EXPECT_GT(bf.leftMargin() + bf.textIndent(), 20.0); // the first line moved
    // The left indent is relative to the first line, so the drag must take from it what it adds to
    // the first indent. The 2 pixels allow for truncation in the conversions.
    EXPECT_NEAR(panel->RepLeftInd->x(), leftBefore, 2); // the other lines did not
    EXPECT_FALSE(panel->RulerDragging);
    // 100 pairs of a TAB and "|", and one more character.
    EXPECT_EQ(panel->RulerCaption().size(), 201);
    EXPECT_EQ(panel->RulerCaption().count(QLatin1Char('|')), 100);
}

TEST_F(PvReportTest, RulerMarksStandAtTheParagraphsIndents) {
    w->resize(900, 600);
    w->show();
    w->ShowReportPanel();
    w->RepEditor->setPlainText(QStringLiteral("Абзац отчета"));
    QTextBlockFormat indented;
    indented.setLeftMargin(40); // pixels of the text: 30 points
    // textCursor() returns a copy, but a format set through it changes the document itself.
    w->RepEditor->textCursor().setBlockFormat(indented);
    panel->UpdateReportToolbar();
    // The marks stand over the text's edge: trunc(30 * 4/3) + 2.
    EXPECT_EQ(panel->RepFirstInd->x(), 42);
    // No text indent was set, so the first line and the others start at the same place and both
    // marks coincide.
    EXPECT_EQ(panel->RepLeftInd->x(), 42);
    // Saves a picture for looking at when the variable is set; no check depends on it.
    if (qEnvironmentVariableIsSet("VZ_GRAB_DIR"))
        w->grab().save(QDir(qEnvironmentVariable("VZ_GRAB_DIR")).filePath("pv_report.png"));
}

TEST_F(PvReportTest, PrintsToAPdfFile) {
    w->RepEditor->setPlainText(QStringLiteral("Печать отчета по выработкам"));
    panel->FileName = QStringLiteral("отчет.rtf");
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    // Takes the place of the print dialog: it directs the printer to a file, and true stands for
    // the user's OK.
    PvReportDialogs().Print = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    panel->RepPrintButton->trigger();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
    // The signature alone would pass for a file broken off after its header, so a least size is
    // asked for too.
    EXPECT_GT(f.size(), 500);
}

TEST_F(PvReportTest, ADroppedFileIsLoadedOnceTheReportViewWasShown) {
    const QString file = dir.filePath(QStringLiteral("dropped.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("Перенесенный файл").toUtf8());
    }
    auto drop = [&] { return w->DropReportFile(file); };
    // Before the report view has been shown once, the drop is refused and the editor stays
    // untouched.
    EXPECT_FALSE(drop());
    EXPECT_FALSE(w->acceptDrops());
    EXPECT_EQ(editorText(w), QString()); // not yet accepted
    w->ShowReportPanel();
    // Back to the work view on purpose: having shown the report once is what counts, not which
    // view is visible.
    w->ShowWorkPanel();
    EXPECT_TRUE(w->acceptDrops());
    EXPECT_TRUE(drop()); // accepted for the rest of the window's life, even from the work view
    EXPECT_EQ(editorText(w), QStringLiteral("Перенесенный файл"));
    EXPECT_EQ(w->PvReportFileName, file);

    // The same through Qt's drop event on the window.
    w->RepEditor->clear();
    // The second drop starts from an empty, unmodified report, so the text found afterwards can
    // come only from the event.
    panel->SetModified(false);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    // Qt offers a drop only to a widget that accepted the drag's entry. The events are sent by
    // hand here, so acceptance is checked separately.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
    EXPECT_EQ(editorText(w), QStringLiteral("Перенесенный файл"));
}

TEST_F(PvReportTest, CaptionFollowsTheVisibleView) {
    w->ShowReportPanel();
    // The title is worked out only on this call, so it is needed after each switch; with no report
    // name set it is the bare word.
    w->UpdateCaption();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Отчет"));
    w->ShowWorkPanel(); // switching does not recompute it
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Отчет"));
    w->UpdateCaption();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Проветривание подготовительных забоев"));
}
