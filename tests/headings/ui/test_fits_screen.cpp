// The heading window on the screens of a laptop and of a small monitor: it
// opens inside the screen's work area and can be made no larger than it;
// after Расчет the captions of its results stand whole beside their
// values, which are in view without scrolling sideways; every page of its
// tabs is reached by the tab bar's arrows and by Ctrl+Tab.
//
// Each screen size is a process of its own (the screen is the platform's
// and fixed at start-up): the table test runs the window's checks again in
// a child process for each size.

#include "PvWindowFixture.h"
#include "ScreenOfSize.h"
#include "TestSupport.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using PvFitsScreenTest = PvWindowTest;

// The caption shows its whole text: on one line, or wrapped with every line
// and every word in view.
::testing::AssertionResult CaptionWhole(const QLabel* l) {
    const QFontMetrics fm = l->fontMetrics();
    const QMargins m = l->contentsMargins();
    const int inner = l->width() - m.left() - m.right();
    if (!l->wordWrap()) {
        if (inner >= fm.horizontalAdvance(l->text()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << l->text().toStdString() << " cut to " << inner;
    }
    for (const QString& word : l->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (fm.horizontalAdvance(word) > inner)
            return ::testing::AssertionFailure() << "the word " << word.toStdString() << " of "
                                                 << l->text().toStdString() << " cut to " << inner;
    if (l->height() < l->heightForWidth(l->width()))
        return ::testing::AssertionFailure() << l->text().toStdString() << " shows "
                                             << l->height() << " px of its "
                                             << l->heightForWidth(l->width());
    return ::testing::AssertionSuccess();
}

// The window's checks on the screen the child was started for.
TEST_F(PvFitsScreenTest, OnTheScreenUnderTest) {
    const QSize screenSize = vztest::ScreenUnderTest();
    if (!screenSize.isValid())
        GTEST_SKIP() << "runs in the child process of ResultCaptionsWholeBesideTheirValues";
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(avail.size(), screenSize);

    // As the module shows it.
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    ShowPvWindow();
    QApplication::processEvents();
    ASSERT_TRUE(w->isMaximized());
    const QSize frame = (w->frameGeometry().size() - w->size()).expandedTo(QSize(0, 0));
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    EXPECT_LE(least.width() + frame.width(), avail.width()) << least.width();
    EXPECT_LE(least.height() + frame.height(), avail.height()) << least.height();
    EXPECT_TRUE(avail.contains(w->frameGeometry()))
        << vztest::RectText(w->frameGeometry()).toStdString();
    EXPECT_LE(w->normalGeometry().width() + frame.width(), avail.width());
    EXPECT_LE(w->normalGeometry().height() + frame.height(), avail.height());

    w->Calculate();
    QApplication::processEvents();
    ASSERT_EQ(w->PageRez->currentIndex(), 0);
    auto* page = w->findChild<QWidget*>(QStringLiteral("tsResults"));
    ASSERT_NE(page, nullptr);
    auto* scroll = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "the results scroll sideways";
    auto* grid = qobject_cast<QGridLayout*>(page->layout());
    ASSERT_NE(grid, nullptr);
    const QWidget* viewport = scroll->viewport();
    int shownValues = 0;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QLayoutItem* captionItem = grid->itemAtPosition(r, 0);
        auto* caption = captionItem ? qobject_cast<QLabel*>(captionItem->widget()) : nullptr;
        if (!caption || !caption->isVisible())
            continue;
        SCOPED_TRACE(caption->objectName().toStdString());
        EXPECT_TRUE(CaptionWhole(caption));
        const QRect captionInView(caption->mapTo(viewport, QPoint()), caption->size());
        EXPECT_LE(captionInView.right(), viewport->width() - 1) << "the caption runs out of view";
        QLayoutItem* valueItem = grid->itemAtPosition(r, 1);
        auto* value = valueItem ? qobject_cast<QLabel*>(valueItem->widget()) : nullptr;
        if (!value)
            continue;
        // Beside it, on its row, and across in view.
        EXPECT_LE(caption->geometry().right(), value->geometry().left());
        EXPECT_TRUE(caption->geometry().top() < value->geometry().bottom() &&
                    value->geometry().top() < caption->geometry().bottom());
        const QRect inView(value->mapTo(viewport, QPoint()), value->size());
        EXPECT_GE(inView.left(), 0);
        EXPECT_LE(inView.right(), viewport->width() - 1) << value->objectName().toStdString();
        if (inView.bottom() < viewport->height())
            ++shownValues;
    }
    // The first figures in view as the page opens, the whole pane inside
    // the window.
    EXPECT_GE(shownValues, 8);
    EXPECT_TRUE(vztest::WhollyInView(w->findChild<QWidget*>(QStringLiteral("pnlRes"))));
    EXPECT_TRUE(vztest::WhollyInView(w->Editor));
    vztest::SaveShot(w->grab(), QStringLiteral("heading_window_%1x%2.png")
                                    .arg(screenSize.width())
                                    .arg(screenSize.height()));

    // Every page of the window's tabs, at the least width as well.
    for (const bool narrowest : {false, true}) {
        SCOPED_TRACE(narrowest ? "least size" : "as opened");
        if (narrowest) {
            w->setWindowState(Qt::WindowNoState);
            w->resize(least);
            QApplication::processEvents();
        }
        for (QTabWidget* tabs : {w->PageControl1, w->PageRez})
            vztest::ExpectEveryPageReached(tabs);
    }
}

TEST_F(PvFitsScreenTest, ResultCaptionsWholeBesideTheirValues) {
    const QSize screens[] = {QSize(1366, 768), QSize(1024, 768), QSize(1920, 1080)};
    for (const QSize& size : screens) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const vztest::TScreenRun run =
            vztest::RunOnScreenOfSize(QStringLiteral("PvFitsScreenTest.OnTheScreenUnderTest"), size);
        EXPECT_TRUE(run.Passed) << run.Output.toStdString();
    }
}

// Every window and dialog of the module on the screen it runs on, for a
// person to look at: only when VZ_SWEEP_DIR names a folder.
TEST_F(PvFitsScreenTest, SweepOfTheModulesWindows) {
    const QString folder = qEnvironmentVariable("VZ_SWEEP_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "VZ_SWEEP_DIR not set";
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    ShowPvWindow();
    QApplication::processEvents();
    w->Calculate();
    QApplication::processEvents();
    vztest::TWindowSweep sweep(folder);
    sweep.Record(QStringLiteral("heading window"), w);
    for (int i = 0; i < w->PageControl1->count(); ++i) {
        w->PageControl1->setCurrentIndex(i);
        QApplication::processEvents();
        sweep.Record(QStringLiteral("heading window page ") + w->PageControl1->tabText(i), w);
    }
    for (int i = 1; i < w->PageRez->count(); ++i) {
        w->PageRez->setCurrentIndex(i);
        QApplication::processEvents();
        sweep.Record(QStringLiteral("heading window results ") + w->PageRez->tabText(i), w);
    }
    w->PageRez->setCurrentIndex(0);
    for (const char* item : {"Dan_KoefVent", "Nastr", "N3"}) {
        QAction* a = w->MenuItem(QString::fromLatin1(item));
        if (!a)
            continue;
        sweep.Command(a->text().trimmed(), [a] { a->trigger(); });
    }
    sweep.Command(QStringLiteral("fan graphs"), [&] { w->ButonGrafic->click(); });
    for (const char* item : {"miReportID", "Rez_Protokol"}) {
        w->MenuItem(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        sweep.Record(QStringLiteral("report view ") + QString::fromLatin1(item), w);
    }
    w->ShowWorkPanel();
    w->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    sweep.Record(QStringLiteral("heading window unmaximised"), w);
}

} // namespace
