#pragma once
// A test that needs a screen of a given size runs again in a child process
// of the same executable whose one (offscreen) screen has that size: the
// platform takes its screens at start-up only, so each size is a process of
// its own. The child finds the size it was started for in ScreenUnderTest()
// and does nothing (skips) when started directly. Beside it, the checks
// such a test makes of a window on that screen.

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace vztest {

inline constexpr const char* kScreenUnderTestVar = "VZ_SCREEN_UNDER_TEST";

// The screen size this process was started for by RunOnScreenOfSize; an
// invalid size when it was not.
inline QSize ScreenUnderTest() {
    const QStringList parts = qEnvironmentVariable(kScreenUnderTestVar).split(QLatin1Char('x'));
    if (parts.size() != 2)
        return QSize();
    return QSize(parts[0].toInt(), parts[1].toInt());
}

struct TScreenRun {
    bool Passed = false;
    QString Output; // what the child wrote, for the failure message
};

// Runs the test `test` ("Suite.Name") of this executable on a screen of
// `size`; passed when the child ran that one test and it passed.
inline TScreenRun RunOnScreenOfSize(const QString& test, const QSize& size) {
    TScreenRun run;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        run.Output = QStringLiteral("no temporary folder");
        return run;
    }
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    {
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly)) {
            run.Output = QStringLiteral("cannot write ") + config;
            return run;
        }
        f.write(QStringLiteral("{\"screens\":[{\"name\":\"test\",\"x\":0,\"y\":0,\"width\":%1,"
                               "\"height\":%2,\"logicalDpi\":96,\"logicalBaseDpi\":96,"
                               "\"dpr\":1}]}")
                    .arg(size.width())
                    .arg(size.height())
                    .toUtf8());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QString::fromLatin1(kScreenUnderTestVar),
               QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + test});
    if (!child.waitForStarted(30000) || !child.waitForFinished(240000)) {
        child.kill();
        child.waitForFinished();
        run.Output = QStringLiteral("the child did not finish\n") +
                     QString::fromLocal8Bit(child.readAll());
        return run;
    }
    run.Output = QString::fromLocal8Bit(child.readAll());
    run.Passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                 run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")) &&
                 !run.Output.contains(QStringLiteral("[  SKIPPED ]"));
    return run;
}

inline QString RectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The widget is in view whole: nothing of it is cut by the window, a pane
// or a scroll area it lies in.
inline ::testing::AssertionResult WhollyInView(const QWidget* w) {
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
               << w->objectName().toStdString() << " at " << RectText(whole).toStdString()
               << " shows only " << RectText(shown).toStdString() << " in a window "
               << RectText(window->rect()).toStdString();
    return ::testing::AssertionSuccess();
}

// Each page of the tab widget is reached from the first by Ctrl+Tab typed
// where the focus is, and the tab bar's arrows (when the tabs do not fit)
// lead to its last tab.
inline void ExpectEveryPageReached(QTabWidget* tabs) {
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

// A sweep of a module's windows for a person to read: each command's
// window (modal or not) is recorded with its size and place, whether its
// frame lies inside the screen's work area, and its picture, in the folder
// VZ_SWEEP_DIR names; then it is closed.
class TWindowSweep {
public:
    explicit TWindowSweep(const QString& folder) : m_folder(folder) {}
    void Record(const QString& name, QWidget* w) {
        const QRect avail = w->screen() ? w->screen()->availableGeometry() : QRect();
        const QRect f = w->frameGeometry();
        m_lines << QStringLiteral("%1 — %2x%3 at %4,%5 — %6")
                       .arg(name)
                       .arg(f.width())
                       .arg(f.height())
                       .arg(f.x())
                       .arg(f.y())
                       .arg(avail.contains(f) ? QStringLiteral("inside")
                                              : QStringLiteral("OUTSIDE the work area"));
        w->grab().save(QStringLiteral("%1/%2.png").arg(m_folder, QString(name).replace(QLatin1Char(' '), QLatin1Char('_'))));
    }
    // Runs the command and records the window it opens.
    void Command(const QString& name, const std::function<void()>& command) {
        QList<QWidget*> before;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible())
                before << t;
        bool seen = false;
        std::function<void()> look;
        int tries = 0;
        look = [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (t->isVisible() && !before.contains(t) && !qobject_cast<QMenu*>(t))
                        w = t;
            if (w) {
                seen = true;
                Record(name, w);
                w->close();
                return;
            }
            if (++tries < 20)
                QTimer::singleShot(100, look);
        };
        QTimer::singleShot(300, look);
        command();
        QElapsedTimer waited;
        waited.start();
        while (!seen && tries < 20 && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!seen)
            m_lines << name + QStringLiteral(" — no window");
    }
    ~TWindowSweep() {
        QFile f(m_folder + QStringLiteral("/sweep.txt"));
        if (f.open(QIODevice::Append))
            f.write((m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }

private:
    QString m_folder;
    QStringList m_lines;
};

} // namespace vztest
