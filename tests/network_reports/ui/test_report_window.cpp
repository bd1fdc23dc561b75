// The report window of the network module and the text report commands.

#include "AUIConstants.h"
#include "CadData.h"
#include "NetworkReportsMenu.h"
#include "VentOptimal.h"
#include "ReportFixtures.h"
#include "VentRun.h"
#include "fOtchetRE.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace reportfx;

namespace {

// Collects the program's messages in a list and closes the report windows that a test leaves open,
// so the next test starts with none.
class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        messages.clear();
        MessageCallback = [this](const QString& text) { messages << text; };
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so it has to go before the fixture does.
        MessageCallback = nullptr;
        for (TReportRE* w : OpenReportWindows()) {
            // A modified report asks before it closes. Clearing the flag avoids the question, and
            // with it any AskHook a test has set, whose captured local variables no longer exist
            // by now.
            w->Editor->document()->setModified(false);
            w->close();
        }
        QApplication::processEvents();
        // Closed windows are deleted by a deferred event, which processEvents does not deliver
        // here. Sending it by hand deletes them before the next test begins.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList messages;
};

// Counts page objects in the raw bytes of the file, or gives -1 when it cannot be opened. The
// "[^s]" leaves out the "/Pages" node that holds the pages together. Reading as Latin-1 turns each
// byte into one character, so binary streams do no harm to the search.
int pdfPages(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    return int(
        QString::fromLatin1(data).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

TEST_F(ReportWindowTest, EveryReportOpensANewWindowCaptionedReport) {
    // Just the name is set. With no tables in the source the report still opens, and its two
    // counts stay blank.
    TReportSource s;
    s.SchemeName = QStringLiteral("Шахта");
    TReportRE* first = ShowStatisticsReport(s, false);
    TReportRE* second = ShowStatisticsReport(s, false);
    ASSERT_NE(first, second);
    EXPECT_EQ(OpenReportWindows().size(), 2);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Отчет  - Отчет1.rtf"));
    // The form's size, as far as the screen holds it with the frame.
    const QSize frame = first->frameGeometry().size() - first->size();
    const QSize avail = first->screen()->availableGeometry().size() - frame;
    // boundedTo takes the smaller width and the smaller height separately. With 800 by 600
    // available, the window would be 800 by 600 and not a scaled 861 by 738.
    EXPECT_EQ(first->size(), QSize(861, 738).boundedTo(avail));
    EXPECT_EQ(first->Editor->toPlainText(),
              QStringLiteral("Шахта\n\nКоличество ветвей \nКоличество узлов "));
    // Filling the window must not count as an edit, or closing an untouched report would ask to
    // save it.
    EXPECT_FALSE(first->Editor->document()->isModified());
}

TEST_F(ReportWindowTest, TextsAtTheSizeLimitLeaveTheWindowEmptyWithTheMessage) {
    TReportSource s;
    // The limit itself is already too long; the last part of the test shows that one character
    // fewer goes in.
    s.PressureText = QString(kReportSizeLimit, QLatin1Char('x'));
    s.StabilityText = s.PressureText;
    // A general table of more than 3.2 million characters.
    TNetworkTables t;
    // Two heading rows and 45000 branches. To pass 3.2 million characters, a row has to take more
    // than 71 in the report (3200000 / 45000 = 71.1), although just its number is filled in.
    t.TablData.SetRowCount(2 + 45000);
    for (int r = 2; r < t.TablData.RowCount(); ++r)
        t.TablData.SetCells(0, r, QString::number(r));
    // The source keeps a pointer, so the tables must live until the last report has been made.
    s.Tables = &t;

    struct Case {
        const char* name;
        std::function<TReportRE*()> run;
    } cases[] = {{"pressure", [&] { return ShowPressureReport(s); }},
                 {"stability", [&] { return ShowStabilityReport(s); }},
                 {"general", [&] { return ShowGeneralTableReport(s, defaultPrintedColumns()); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the comparison below means exactly one message from this
        // report.
        messages.clear();
        TReportRE* w = c.run();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->Editor->toPlainText().isEmpty());
        EXPECT_EQ(messages, QStringList{kReportTooLarge});
    }
    // Just below the limit the text goes in.
    messages.clear();
    // The cases above have run by now, so the source can be changed and used again.
    s.PressureText = QString(kReportSizeLimit - 1, QLatin1Char('y'));
    TReportRE* w = ShowPressureReport(s);
    EXPECT_EQ(w->Editor->toPlainText().size(), kReportSizeLimit - 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ReportWindowTest, ClosingAModifiedReportAsksFirst) {
    struct Case {
        // The answer to the question, then whether the window goes away and how often a file name
        // is asked for. Cancel keeps the window open; no and yes both close it.
        int answer;
        bool closes;
        int saves;
    } cases[] = {{ID::CANCEL, false, 0}, {ID::NO, true, 0}, {ID::YES, true, 1}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        TReportSource s;
        TReportRE* w = ShowStatisticsReport(s, false);
        // Turns null when the window is deleted, which is how the test tells closing from staying
        // open.
        QPointer<TReportRE> alive(w);
        QStringList asked;
        int saves = 0;
        // Takes the place of the question box, which would wait for a user. It records the text,
        // so being asked twice would show as well.
        w->AskHook = [&](const QString& text, int) {
            asked << text;
            return c.answer;
        };
        // Takes the place of the file dialog. The name is given without an extension, and the file
        // is expected below with ".rtf" added.
        w->SaveNameHook = [&] {
            ++saves;
            return dir.filePath(QStringLiteral("r%1").arg(c.answer));
        };
        // An untouched report closes without a question.
        w->Editor->textCursor().insertText(QStringLiteral("правка"));
        w->close();
        // The window is deleted by a deferred event. Without this line the pointer would still be
        // set in the cases that close.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Each window is called "Отчет1.rtf", even while the one from the cancelled case is still
        // open: the name is not counted up.
        EXPECT_EQ(asked, QStringList{QStringLiteral("Сохранить изменения Отчет1.rtf?")});
        EXPECT_EQ(alive.isNull(), c.closes);
        EXPECT_EQ(saves, c.saves);
        if (c.saves) {
            EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("r%1.rtf").arg(c.answer))));
        }
    }
    TReportRE* fresh = ShowStatisticsReport(TReportSource(), false);
    QPointer<TReportRE> alive(fresh);
    int asked = 0;
    fresh->AskHook = [&](const QString&, int) {
        ++asked;
        // Cancel would keep the window open, so an unwanted question would show in the pointer as
        // well as in the count.
        return ID::CANCEL;
    };
    fresh->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(ReportWindowTest, PagePrintBreaksBeforeHashLines) {
    QTemporaryDir dir;
    // Two of the four lines begin with "#", and each starts a page, which with the first page
    // makes three.
    TReportRE* w = OpenTextReport(QStringLiteral("Отчет\r\n#Лист 2\r\nстрока\r\n#Лист 3"));
    const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    w->PrintPages(printer);
    EXPECT_EQ(pdfPages(pdf), 3);
    const QStringList lines = TReportForm::PagePrintLines(w->Editor->toPlainText());
    // Each page begins with a line of one space and its text is indented by six. Before a line
    // with "#" come another space line and the form feed that ends the page.
    EXPECT_EQ(lines, QStringList({" ", "      Отчет", " ", "\f", " ", "      #Лист 2",
                                  "      строка", " ", "\f", " ", "      #Лист 3"}));
}

namespace {

// The scheme window as a user has it: filling the screen, with the menu
// "Отчеты" in its menu bar and a tool bar below.
class ReportsFromTheSchemeWindow : public ReportWindowTest {
protected:
    void SetUp() override {
        ReportWindowTest::SetUp();
        scheme.setWindowTitle(QStringLiteral("Схема"));
        TReportsMenuHooks hooks;
        // Gives the menu commands their data, so the tests can trigger a menu item as a user would
        // instead of calling the report functions.
        hooks.Source = [] {
            TReportSource s;
            s.SchemeName = QStringLiteral("Шахта");
            // A table wider than the report window's least width.
            s.PressureText = QStringLiteral("Узел ") + QString(150, QLatin1Char('-')) +
                             QStringLiteral(" конец строки");
            return s;
        };
        AddReportsMenu(scheme.menuBar(), hooks);
        scheme.addToolBar(QStringLiteral("Инструменты"))->addAction(QStringLiteral("Узел"));
        scheme.setCentralWidget(new QWidget);
        scheme.setGeometry(scheme.screen()->availableGeometry());
        scheme.show();
        scheme.activateWindow();
        QApplication::setActiveWindow(&scheme);
        QApplication::processEvents();
    }
    void TearDown() override {
        // The path of the current scheme is global, and a test that sets it would otherwise change
        // where later save dialogs start.
        CurrentSchemeFile.clear();
        ReportWindowTest::TearDown();
    }
    // The menu and tool bars of the scheme window on the screen.
    QRect bars() {
        QRect r;
        for (QWidget* w : {static_cast<QWidget*>(scheme.menuBar()),
                           static_cast<QWidget*>(scheme.findChild<QToolBar*>())})
            r |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        return r;
    }
    // Finds a command by its object name and not by its caption.
    QAction* item(const char* name) {
        return scheme.menuBar()->findChild<QAction*>(QString::fromLatin1(name));
    }
    QMainWindow scheme;
};

} // namespace

TEST_F(ReportsFromTheSchemeWindow, TextReportsOpenWholeOnTheScreenClearOfTheMenuAndTools) {
    const QRect screen = scheme.screen()->availableGeometry();
    for (const char* name : {"N16", "N20"}) {
        SCOPED_TRACE(name);
        const int before = int(OpenReportWindows().size());
        item(name)->trigger();
        QApplication::processEvents();
        ASSERT_EQ(OpenReportWindows().size(), before + 1);
        // The newest window is the last in the list. The first report stays open while the second
        // one is opened, so both positions are checked with the scheme window behind.
        TReportRE* w = OpenReportWindows().last();
        const QRect frame = w->frameGeometry();
        EXPECT_FALSE(frame.intersects(bars())) << frame.x() << "," << frame.y();
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // Its lines show whole unless the screen is narrower than they are.
        if (frame.width() < screen.width() - 10) {
            // A maximum of zero means there is nothing to scroll to at the side. On a screen too
            // narrow for the lines, a scroll bar is accepted.
            EXPECT_EQ(w->Editor->horizontalScrollBar()->maximum(), 0);
        }
        if (!qEnvironmentVariable("VZ_GRAB_DIR").isEmpty())
            w->grab().save(QDir(qEnvironmentVariable("VZ_GRAB_DIR"))
                               .filePath(QStringLiteral("report_%1.png").arg(QLatin1String(name))));
    }
    // The screen as the user sees it, the scheme window under the reports.
    if (!qEnvironmentVariable("VZ_GRAB_DIR").isEmpty())
        scheme.screen()->grabWindow(0).save(
            QDir(qEnvironmentVariable("VZ_GRAB_DIR")).filePath(QStringLiteral("report_screen.png")));
}

TEST_F(ReportsFromTheSchemeWindow, ConsumersOpenAtASizeThatShowsTheirTable) {
    // A run's consumer table, as the run lays it out.
    ResultList = ConsumerReportHeading(uint8_t(CalcSettings.UnitsFactor));
    ResultList << ConsumerReportLine(18, 12, 13, 12.5, 13.1);
    const QRect screen = scheme.screen()->availableGeometry();
    bool shown = false;
    // The command opens a modal window and does not return until that window closes. The check is
    // therefore queued first, runs inside the window's own event loop and closes it at the end.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TReportForm*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        shown = true;
        const QRect frame = w->frameGeometry();
        EXPECT_FALSE(frame.intersects(bars())) << frame.x() << "," << frame.y();
        EXPECT_TRUE(screen.contains(frame));
        // At least 640 by 480, or the screen less 40 where that is smaller: a screen 600 wide asks
        // for 560.
        EXPECT_GE(w->width(), std::min(640, screen.width() - 40));
        EXPECT_GE(w->height(), std::min(480, screen.height() - 40));
        EXPECT_EQ(w->Editor->horizontalScrollBar()->maximum(), 0);
        w->close();
    });
    item("N19")->trigger();
    ResultList.clear();
    // Fails the test if the queued check did not find its window; an ASSERT inside the lambda
    // leaves just the lambda.
    EXPECT_TRUE(shown);
}

TEST_F(ReportsFromTheSchemeWindow, SaveAsStartsBesideTheSchemeWithRussianFilters) {
    QTemporaryDir dir;
    // A folder name in Cyrillic checks that the path reaches the dialog unharmed.
    const QString folder = dir.filePath(QStringLiteral("шахта"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder exists but the scheme file does not: its path alone decides where the dialog
    // starts.
    CurrentSchemeFile = folder + QStringLiteral("/Пример.grh");
    item("N16")->trigger();
    ASSERT_FALSE(OpenReportWindows().isEmpty());
    TReportRE* w = OpenReportWindows().last();
    struct {
        bool asked = false;
        QString directory, proposed, filter;
        QStringList filters;
    } seen;
    // Queued before the call, since FileSaveAs waits for the dialog. What the dialog shows is
    // copied out, because it is gone when the checks below run.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen.asked = true;
        seen.directory = QDir(dialog->directory()).canonicalPath();
        seen.proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        seen.filters = dialog->nameFilters();
        seen.filter = dialog->selectedNameFilter();
        // Rejecting the dialog ends the wait and makes FileSaveAs return false, with no file
        // written.
        dialog->reject();
    });
    EXPECT_FALSE(w->FileSaveAs());
    ASSERT_TRUE(seen.asked);
    // Both sides are made canonical, since a temporary folder may be reached through a symbolic
    // link and the plain texts could differ.
    EXPECT_EQ(seen.directory, QDir(folder).canonicalPath());
    EXPECT_EQ(seen.proposed, QStringLiteral("Отчет1.rtf"));
    EXPECT_EQ(seen.filter, QStringLiteral("Документы RTF (*.rtf *.RTF)"));
    EXPECT_EQ(seen.filters, (QStringList{QStringLiteral("Документы RTF (*.rtf *.RTF)"),
                                         QStringLiteral("Текстовые файлы (*.txt *.TXT)")}));
}
