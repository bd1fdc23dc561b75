// The menu "Отчеты" of the scheme window over the example mine, and the
// module's table-text entry.
#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "NetworkReportsMenu.h"
#include "NetworkTables.h"
#include "ReportFiles.h"
#include "WordReports.h"
#include "ZorvanApp.h"
#include "fData.h"
#include "fOtchetRE.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QTextEdit>

#include <deque>

namespace {

// Gives null when no report window is open, so callers check it before reading the text. Otherwise
// it takes the end of OpenReportWindows, which the tests rely on being the window a menu item has
// just opened.
TReportRE* lastReport() {
    const QList<TReportRE*> list = OpenReportWindows();
    return list.isEmpty() ? nullptr : list.last();
}

// Clears each document's modified flag first, because a report with edits asks whether to save
// when it is closed.
void closeReports() {
    for (TReportRE* w : OpenReportWindows()) {
        w->Editor->document()->setModified(false);
        w->close();
    }
    // Deferred deletions wait for a running event loop, and a test body has none. Naming the
    // DeferredDelete type delivers them here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST_F(SchemeWindowTest, ReportMenuStandsAfterRoutesWithItsTextReports) {
    QStringList names;
    for (QAction* a : DrawWin->menuBar()->actions())
        names << a->objectName();
    const qsizetype ways = names.indexOf(QStringLiteral("miWays"));
    // A missing miWays gives -1, and the next check would then look at the first menu, so the test
    // stops here.
    ASSERT_GE(ways, 0);
    // value() gives an empty string past the end, so a miWays standing last fails the comparison
    // without an index out of range.
    EXPECT_EQ(names.value(ways + 1), QStringLiteral("N14"));
    for (const char* item : {"N15", "N16", "N17", "N18", "N19", "N20", "N21"})
        EXPECT_NE(DrawWin->findChild<QAction*>(QString::fromLatin1(item)), nullptr) << item;
}

TEST_F(SchemeWindowTest, GeneralTableOfTheExampleMineInItsWindowSavedAndReopened) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->Item(QStringLiteral("btnExtCalc"))->trigger();
    DrawWin->findChild<QAction*>(QStringLiteral("N17"))->trigger();
    TReportRE* w = lastReport();
    ASSERT_NE(w, nullptr);
    const QString text = w->Editor->toPlainText();
    // The run whose flows it prints, the title, three rules and one line
    // per grid row.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Нормальное воздухораспределение\n    О Б Щ А Я  Т "
                                               "А Б Л И Ц А")));
    const int rows = NetworkTables().TablData.RowCount();
    // A line break at the end of the text would add an empty element to the split, so the count
    // also holds the report to ending on its last line.
    EXPECT_EQ(text.split(QLatin1Char('\n')).size(), 5 + rows);
    vztest::SaveShot(w->grab(), QStringLiteral("vz_general_table_report.png"));

    // The name has no extension, so the DocumentName check below shows that FileSave adds .rtf
    // itself.
    const QString file = dir.filePath(QStringLiteral("общая"));
    w->SaveNameHook = [&] { return file; };
    ASSERT_TRUE(w->FileSave());
    EXPECT_EQ(w->DocumentName(), file + QStringLiteral(".rtf"));
    auto* reopened = new TReportRE;
    ASSERT_TRUE(reopened->LoadDocument(file + QStringLiteral(".rtf")));
    // Only the plain text is compared, so formatting lost in the RTF file would not show here.
    EXPECT_EQ(reopened->Editor->toPlainText(), text);
    closeReports();
}

// A goaf calculation refused leaves the data window on the goaf's page; the
// general table and the fans then print the tables as they stand, also
// after a new normal run.
TEST_F(SchemeWindowTest, ReportsAfterARefusedGoafCalculationPrintTheTables) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->Item(QStringLiteral("btnExtCalc"))->trigger();
    BoxCalls().clear();
    DrawWin->Item(QStringLiteral("Zad_VP_Rrl"))->trigger();
    // The rest of the test means something only after a refusal, so it stops if the message did
    // not come.
    ASSERT_TRUE(BoxTexts().join('\n').contains(QStringLiteral("не заданы номера первой ветви")))
        << BoxTexts().join('\n').toStdString();
    // Taken once, before the loop: the second pass must print as many rows as the first, although
    // a run comes between them.
    const int rows = NetworkTables().TablData.RowCount();
    for (const char* after : {"the refusal", "a new normal run"}) {
        SCOPED_TRACE(after);
        // The first pass prints straight after the refusal; only the second makes a run before its
        // reports.
        if (QString::fromLatin1(after) != QStringLiteral("the refusal"))
            DrawWin->Item(QStringLiteral("btnExtCalc"))->trigger();
        // Drops the messages of the steps before, so that the check at the end of the pass sees
        // only those of the two reports.
        BoxCalls().clear();
        DrawWin->findChild<QAction*>(QStringLiteral("N17"))->trigger();
        TReportRE* w = lastReport();
        ASSERT_NE(w, nullptr);
        const QString table = w->Editor->toPlainText();
        EXPECT_TRUE(table.contains(QStringLiteral("О Б Щ А Я  Т А Б Л И Ц А")));
        EXPECT_EQ(table.split(QLatin1Char('\n')).size(), 5 + rows) << table.toStdString();
        DrawWin->findChild<QAction*>(QStringLiteral("N18"))->trigger();
        // The general table's window is still open, so a last window other than w shows that N18
        // opened one of its own.
        ASSERT_NE(lastReport(), w);
        EXPECT_FALSE(lastReport()->Editor->toPlainText().trimmed().isEmpty());
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    }
    closeReports();
}

// Closing the program asks for every report window with edits, as for the
// scheme: a Cancel keeps the program and every report open; once every
// question is answered the reports close without a second question.
TEST_F(SchemeWindowTest, ClosingTheProgramAsksForEveryEditedReport) {
    TReportRE* first = OpenTextReport(QStringLiteral("первый"));
    TReportRE* plain = OpenTextReport(QStringLiteral("без правок"));
    TReportRE* second = OpenTextReport(QStringLiteral("второй"));
    QStringList asked;
    std::deque<int> answers;
    for (TReportRE* w : {first, plain, second}) {
        // Read before the edits below change the text, and captured by value because the hook
        // outlives this pass of the loop.
        const QString name = w->Editor->toPlainText();
        w->AskHook = [&asked, &answers, name](const QString& text, int) {
            asked << name + QStringLiteral(": ") + text;
            // A question beyond the planned answers gets Cancel: front() on an empty deque is
            // undefined, and the refused close makes the test fail.
            if (answers.empty())
                return int(ID::CANCEL);
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
    }
    // Only first and second are edited. The hook of plain records as well, so its absence from
    // asked shows that an unedited report is not asked about.
    first->Editor->textCursor().insertText(QStringLiteral("правка "));
    second->Editor->textCursor().insertText(QStringLiteral("правка "));
    // The question is the same for both edited reports, which is why the hook puts the window's
    // own text before it.
    const QString question = QStringLiteral("Сохранить изменения Отчет1.rtf?");

    // The first report takes No, plain is passed over and the second takes Cancel, which refuses
    // the whole close. The No must not have closed the first report or dropped its edits by then.
    answers = {ID::NO, ID::CANCEL};
    EXPECT_FALSE(DrawWin->close());
    EXPECT_TRUE(DrawWin->isVisible());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("первый: ") + question,
                                  QStringLiteral("второй: ") + question}));
    // Pending deletions are delivered before the count, so that it cannot include a window already
    // due to go.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(OpenReportWindows().size(), 3);
    for (TReportRE* w : OpenReportWindows())
        EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(first->Editor->document()->isModified());
    vztest::SaveShot(second->grab(), QStringLiteral("vz_report_asked_on_close.png"));

    // Yes saves the first report, No lets the second one's edits go.
    const QString file = dir.filePath(QStringLiteral("первый"));
    first->SaveNameHook = [&] { return file; };
    asked.clear();
    answers = {ID::YES, ID::NO};
    EXPECT_TRUE(DrawWin->close());
    // A repeated question would be the third: it would find answers empty, get Cancel and keep the
    // program open.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".rtf")));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(OpenReportWindows().isEmpty());
}

TEST_F(SchemeWindowTest, TableTextEntryGivesThePlainTable) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    const TZorvanAppProcs* procs = ZorvanApp_Procs();
    ASSERT_NE(procs->GetNetworkTableText, nullptr);
    // The string starts with old text on purpose: the entry must replace it, so the first line
    // below is 23 and not the old word.
    AWideStr out = QStringToAWide(QStringLiteral("старое"));
    ASSERT_EQ(procs->GetNetworkTableText(&out), 0);
    const QStringList lines = AWideToQString(out).split(QStringLiteral("\r\n"));
    // The lines are QStrings of their own by now, so the entry's string can be freed before a
    // check that may leave the test.
    AWideStr_Free(out);
    ASSERT_GT(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("23"));
    EXPECT_EQ(lines[2], RVForm->NameSh->text());
    // Seven elements of the split are not table rows, and an eighth comes when NameVar is filled.
    // What remains must match the grid without its header rows, which RowCount includes.
    EXPECT_EQ(lines.size() - 7 - (RVForm->NameVar->text().isEmpty() ? 0 : 1),
              NetworkTables().TablData.RowCount() - kHeaderRows);
}

TEST_F(SchemeWindowTest, WordItemsWriteTheRunsDocumentOrSayWhatIsMissing) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->Item(QStringLiteral("btnExtCalc"))->trigger();
    SetReportRunFolder(dir.filePath(QStringLiteral("run")));
    QStringList opened;
    // Records each file handed over for opening and reports success, so that nothing is opened on
    // the desktop during the test.
    DocumentOpener = [&](const QString& f) {
        opened << f;
        return true;
    };
    CreateWordServer();
    BoxCalls().clear();
    // Only a distribution run has been made, so each of the four stability items must answer with
    // one message and open nothing.
    for (const char* item : {"N26", "N27", "miReportWordUst1", "N110"})
        DrawWin->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    ASSERT_EQ(BoxCalls().size(), 4u);
    for (const TBoxCall& c : BoxCalls())
        EXPECT_EQ(c.Text, kStabilityNotComputed);
    EXPECT_TRUE(opened.isEmpty());

    for (const char* item : {"N22", "N23", "N24", "N25", "miReportWordBalans"})
        DrawWin->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    EXPECT_EQ(opened.size(), 5);
    // The five items add to one document, so the file opened last holds all the reports checked
    // below.
    EXPECT_EQ(WordServer()->LastFile(), opened.value(4));
    QFile f(WordServer()->LastFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A .docx file is a zip archive whose main text is the entry word/document.xml.
    const QString xml =
        QString::fromUtf8(ReadZipEntry(f.readAll(), QStringLiteral("word/document.xml")));
    // Every report's title and table, in menu order.
    qsizetype at = 0;
    for (const char* title : {"Данные о выработках", "Потребители", "Вентиляторы",
                              "Давление в узлах", "Баланс воздуха в шахте"}) {
        // Searching from the last title found makes a title standing too early count as missing,
        // with -1.
        const qsizetype found = xml.indexOf(QString::fromUtf8(title), at);
        EXPECT_GT(found, at) << title;
        // With -1 for a missing title, max keeps the old position, so one failure does not send
        // the later searches back to the start.
        at = std::max(at, found);
    }
    // The closing bracket keeps tags such as <w:tblPr> out of the count, which leaves one match
    // for each table.
    EXPECT_EQ(xml.count(QStringLiteral("<w:tbl>")), 5);
    // The opener refers to the local list opened, so it is replaced before that list goes out of
    // scope.
    DocumentOpener = OpenWithDesktop;
    SetReportRunFolder(QString());
}

TEST_F(SchemeWindowTest, ExcelItemsWriteWorkbooksOrSayWhatIsMissing) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->Item(QStringLiteral("btnExtCalc"))->trigger();
    SetReportRunFolder(dir.filePath(QStringLiteral("excel")));
    QStringList opened;
    DocumentOpener = [&](const QString& f) {
        opened << f;
        return true;
    };
    BoxCalls().clear();
    for (const char* item : {"N33", "N34", "N111"})
        DrawWin->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    ASSERT_EQ(BoxCalls().size(), 3u);
    for (const TBoxCall& c : BoxCalls())
        EXPECT_EQ(c.Text, kStabilityNotComputed);
    EXPECT_TRUE(opened.isEmpty());

    // The three refusals are still recorded, and the check below expects no message at all.
    BoxCalls().clear();
    for (const char* item : {"N29", "N30", "N31", "N32", "N35"})
        DrawWin->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    EXPECT_EQ(BoxCalls().size(), 0u);
    ASSERT_EQ(opened.size(), 5);
    // Unlike the Word items, each Excel item writes a file of its own: i = 0 expects "Книга
    // 1.xlsx" and i = 4 "Книга 5.xlsx". Starting at 1 also shows that the refused items used up no
    // number.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(opened[i].endsWith(QStringLiteral("Книга %1.xlsx").arg(i + 1)));
    DocumentOpener = OpenWithDesktop;
    SetReportRunFolder(QString());
}
