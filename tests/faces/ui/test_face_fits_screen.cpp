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
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using FaceFitsScreenTest = FaceWindowTest;

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The widget is in view whole: nothing of it is cut by the window, a pane
// or a scroll area it lies in.
::testing::AssertionResult WhollyInView(const QWidget* w) {
    if (!w->isVisible())
        return ::testing::AssertionFailure() << w->objectName().toStdString() << " hidden";
    const QWidget* window = w->window();
    const QRect whole(w->mapTo(window, QPoint()), w->size());
    QRect shown = whole;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        shown &= QRect(p->mapTo(window, QPoint()), p->size());
        if (p == window)
            break;
    }
    if (shown != whole)
        return ::testing::AssertionFailure()
               << w->objectName().toStdString() << " at " << rectText(whole).toStdString()
               << " shows only " << rectText(shown).toStdString() << " in a window "
               << rectText(window->rect()).toStdString();
    return ::testing::AssertionSuccess();
}

// Each page of the tab widget is reached from the first by Ctrl+Tab typed
// where the focus is, and the tab bar's arrows (when the tabs do not fit)
// lead to its last tab.
void ExpectEveryPageReached(QTabWidget* tabs) {
    SCOPED_TRACE(tabs->objectName().toStdString());
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    for (int i = 1; i <= tabs->count(); ++i) {
        QWidget* page = tabs->currentWidget();
        QWidget* focus = page;
        for (QWidget* child : page->findChildren<QWidget*>())
            if (child->isVisible() && child->focusPolicy() != Qt::NoFocus) {
                focus = child;
                break;
            }
        focus->setFocus();
        QApplication::processEvents();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : focus;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
        EXPECT_EQ(tabs->currentIndex(), i % tabs->count())
            << "Ctrl+Tab in " << target->objectName().toStdString();
        tabs->setCurrentIndex(i % tabs->count());
    }
    QTabBar* bar = tabs->tabBar();
    EXPECT_TRUE(bar->usesScrollButtons());
    const QRect last = bar->tabRect(tabs->count() - 1);
    if (last.right() >= bar->width()) {
        // The arrow towards the last tab: pressed until it greys.
        QToolButton* right = nullptr;
        for (QToolButton* b : bar->findChildren<QToolButton*>())
            if (b->isVisible() && (!right || b->x() > right->x()))
                right = b;
        ASSERT_NE(right, nullptr) << "no arrows on a tab bar too narrow for its tabs";
        EXPECT_TRUE(right->isEnabled());
        for (int n = 0; n < 3 * tabs->count() && right->isEnabled(); ++n) {
            right->click();
            QApplication::processEvents();
        }
        const QRect shown = bar->tabRect(tabs->count() - 1);
        EXPECT_LE(shown.right(), bar->width()) << "the last tab stays out of view";
    }
}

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
    EXPECT_TRUE(avail.contains(f->frameGeometry())) << rectText(f->frameGeometry()).toStdString();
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
        EXPECT_TRUE(WhollyInView(e));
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
    EXPECT_TRUE(WhollyInView(pnlResult));

    // The protocol in view, with room for several of its lines.
    ASSERT_EQ(f->ToolsPageControl->currentIndex(), 1);
    EXPECT_FALSE(f->reProtocol->toPlainText().isEmpty());
    EXPECT_TRUE(WhollyInView(f->reProtocol));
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
            ExpectEveryPageReached(tabs);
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

} // namespace
