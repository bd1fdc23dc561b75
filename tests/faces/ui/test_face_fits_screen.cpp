// The face window on the screens of a laptop and of a small monitor: it
// opens inside the screen's work area and can be made no larger than it,
// after Расчет its results, its protocol and its frame (with the close
// button) are in view without a splitter to be dragged first, and every
// page of its tabs is reached by the tab bar's arrows and by Ctrl+Tab. On a
// wide screen the input half still takes half the window.
//
// Each screen size is a process of its own (the screen is the platform's
// and fixed at start-up): the table test runs the window's checks again in
// a child process for each size.

#include "FaceWindowFixture.h"
#include "ScreenOfSize.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include <gtest/gtest.h>

namespace {

using FaceFitsScreenTest = FaceWindowTest;

// The window's checks on the screen the child was started for.
TEST_F(FaceFitsScreenTest, OnTheScreenUnderTest) {
    const QSize screenSize = vztest::ScreenUnderTest();
    if (!screenSize.isValid())
        GTEST_SKIP() << "runs in the child process of ResultsProtocolAndFrameInViewOnEachScreen";
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(avail.size(), screenSize);

    // As the module opens it: made at its own size, shown, the example's
    // first face shown.
    const QString path = dir.filePath(QStringLiteral("Пример.NGI"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VZ_EXAMPLE_FACE_FILE), path));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    TOzMainForm* f = CreateOzWindow(path);
    f->show();
    clickFace(f, 0);
    QApplication::processEvents();
    ASSERT_TRUE(f->isMaximized());
    const QSize frame = (f->frameGeometry().size() - f->size()).expandedTo(QSize(0, 0));

    // The window can be made as small as the screen's work area, and opens
    // inside it, unmaximised too.
    const QSize least = f->minimumSizeHint().expandedTo(f->minimumSize());
    EXPECT_LE(least.width() + frame.width(), avail.width()) << least.width();
    EXPECT_LE(least.height() + frame.height(), avail.height()) << least.height();
    EXPECT_TRUE(avail.contains(f->frameGeometry())) << vztest::RectText(f->frameGeometry()).toStdString();
    EXPECT_LE(f->normalGeometry().width() + frame.width(), avail.width());
    EXPECT_LE(f->normalGeometry().height() + frame.height(), avail.height());

    messages.clear();
    calculate(f);
    QApplication::processEvents();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // The main results in view, figures and not "-"; every figure of the
    // page "Воздух" whole across (the page scrolls only downwards).
    ASSERT_EQ(f->PageResDan->currentIndex(), 0);
    for (const char* name :
         {"edtResAgf", "edtResAr", "edtResVoz", "edtResQoz", "edtResQvu", "edtResQin"}) {
        QLineEdit* e = edit(f, name);
        EXPECT_TRUE(vztest::WhollyInView(e));
        EXPECT_NE(e->text(), QStringLiteral("-")) << name;
    }
    auto* air = f->findChild<QWidget*>(QStringLiteral("TabAir"));
    ASSERT_NE(air, nullptr);
    for (QLineEdit* e : air->findChildren<QLineEdit*>()) {
        if (!e->isVisible())
            continue;
        const QRect r(e->mapTo(f, QPoint()), e->size());
        EXPECT_LE(r.right(), f->width()) << e->objectName().toStdString();
    }
    auto* airScroll = qobject_cast<QScrollArea*>(air->parentWidget()->parentWidget());
    ASSERT_NE(airScroll, nullptr);
    EXPECT_EQ(airScroll->horizontalScrollBar()->maximum(), 0);
    // The results' header: the whole pane is inside the window.
    auto* pnlResult = f->findChild<QWidget*>(QStringLiteral("pnlResult"));
    EXPECT_TRUE(vztest::WhollyInView(pnlResult));

    // The protocol in view, with room for several of its lines.
    ASSERT_EQ(f->ToolsPageControl->currentIndex(), 1);
    EXPECT_FALSE(f->reProtocol->toPlainText().isEmpty());
    EXPECT_TRUE(vztest::WhollyInView(f->reProtocol));
    EXPECT_GE(f->reProtocol->viewport()->height(), 6 * f->reProtocol->fontMetrics().lineSpacing())
        << f->reProtocol->viewport()->height();

    // No pane can be dragged away to a splitter's line.
    for (const char* name : {"spLeft", "spMain", "spBottom"}) {
        auto* split = f->findChild<QSplitter*>(QString::fromLatin1(name));
        ASSERT_NE(split, nullptr) << name;
        EXPECT_FALSE(split->childrenCollapsible()) << name;
    }

    // On a wide screen the input half takes half the window, as it always has.
    if (avail.width() >= 1600) {
        EXPECT_NEAR(f->pnlData->width(), f->width() / 2 - 10, 4);
    }
    vztest::SaveShot(f->grab(), QStringLiteral("face_window_%1x%2.png")
                                    .arg(screenSize.width())
                                    .arg(screenSize.height()));

    // Every page of the window's tabs, at the least width as well.
    for (const bool narrowest : {false, true}) {
        SCOPED_TRACE(narrowest ? "least size" : "as opened");
        if (narrowest) {
            f->setWindowState(Qt::WindowNoState);
            f->resize(least);
            QApplication::processEvents();
        }
        for (QTabWidget* tabs : {f->PageIsxDan, f->PageResDan, f->ToolsPageControl})
            vztest::ExpectEveryPageReached(tabs);
    }
}

TEST_F(FaceFitsScreenTest, ResultsProtocolAndFrameInViewOnEachScreen) {
    const QSize screens[] = {QSize(1366, 768), QSize(1024, 768), QSize(1920, 1080)};
    for (const QSize& size : screens) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const vztest::TScreenRun run =
            vztest::RunOnScreenOfSize(QStringLiteral("FaceFitsScreenTest.OnTheScreenUnderTest"), size);
        EXPECT_TRUE(run.Passed) << run.Output.toStdString();
    }
}

// Every window and dialog of the module on the screen it runs on, for a
// person to look at: only when VZ_SWEEP_DIR names a folder.
TEST_F(FaceFitsScreenTest, SweepOfTheModulesWindows) {
    const QString folder = qEnvironmentVariable("VZ_SWEEP_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "VZ_SWEEP_DIR not set";
    const QString path = dir.filePath(QStringLiteral("Пример.NGI"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VZ_EXAMPLE_FACE_FILE), path));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    TOzMainForm* f = CreateOzWindow(path);
    f->show();
    clickFace(f, 0);
    QApplication::processEvents();
    calculate(f);
    QApplication::processEvents();
    vztest::TWindowSweep sweep(folder);
    sweep.Record(QStringLiteral("face window"), f);
    for (int i = 0; i < f->PageIsxDan->count(); ++i) {
        f->PageIsxDan->setCurrentIndex(i);
        QApplication::processEvents();
        sweep.Record(QStringLiteral("face window page ") + f->PageIsxDan->tabText(i), f);
    }
    f->PageIsxDan->setCurrentIndex(0);
    for (const char* star : {"Label61", "Label9", "Label107", "Label129"})
        sweep.Command(QStringLiteral("pick ") + QString::fromLatin1(star),
                      [&] { f->StarClicked(QString::fromLatin1(star)); });
    for (const char* item : {"miSettings", "Dan_SrMex", "miGazUst", "miProtocol", "miFaceInputTable",
                             "miFaceResults", "miAllFaces", "miAirByFactors", "miSuiteTable",
                             "miSuiteMethane", "miAbout"}) {
        QAction* a = f->Item(QString::fromLatin1(item));
        if (!a)
            continue;
        sweep.Command(a->text().trimmed(), [a] { a->trigger(); });
    }
    sweep.Command(QStringLiteral("fan graph"), [&] { click(f, "btnVenGraf"); });
    f->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    sweep.Record(QStringLiteral("face window unmaximised"), f);
}

} // namespace
