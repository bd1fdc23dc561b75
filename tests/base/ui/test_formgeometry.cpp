// The form-geometry helpers over a real top-level widget.
#include "AFormGeometryWidget.h"
#include "AIniSettings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class WidgetGeometryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TIniSettings ini{dir.filePath("forms.ini")};
};

TEST_F(WidgetGeometryTest, NormalWidgetRoundTrips) {
    QWidget w;
    w.setObjectName("TRVForm");
    w.setGeometry(40, 50, 320, 240);
    w.show();
    EXPECT_EQ(SaveFormGeometry(&w, &ini), 1);
    EXPECT_EQ(ini.ReadInteger("TRVForm", "Width", -1), 320);
    EXPECT_EQ(ini.ReadInteger("TRVForm", "WindowState", -1), 0);

    QWidget again;
    again.setObjectName("TRVForm");
    again.setGeometry(0, 0, 100, 100);
    ASSERT_TRUE(LoadFormGeometry(&again, &ini));
    EXPECT_EQ(again.geometry(), QRect(40, 50, 320, 240));
    EXPECT_FALSE(again.isMaximized());
}

TEST_F(WidgetGeometryTest, MaximisedWidgetKeepsItsNormalBounds) {
    QWidget w;
    w.setObjectName("TDrawWin");
    w.setGeometry(60, 70, 400, 300);
    w.show();
    ASSERT_EQ(SaveFormGeometry(&w, &ini), 1);
    w.setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(w.isMaximized());
    ASSERT_EQ(SaveFormGeometry(&w, &ini), 1);
    EXPECT_EQ(ini.ReadInteger("TDrawWin", "WindowState", -1), 2);
    EXPECT_EQ(ini.ReadInteger("TDrawWin", "Width", -1), 400);

    QWidget again;
    again.setObjectName("TDrawWin");
    ASSERT_TRUE(LoadFormGeometry(&again, &ini));
    EXPECT_TRUE(again.isMaximized());
    EXPECT_EQ(again.normalGeometry(), QRect(60, 70, 400, 300));
    again.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(again.geometry(), QRect(60, 70, 400, 300));
}

TEST_F(WidgetGeometryTest, NoWidgetOrNoStore) {
    QWidget w;
    EXPECT_FALSE(LoadFormGeometry(static_cast<QWidget*>(nullptr), &ini));
    EXPECT_EQ(SaveFormGeometry(static_cast<QWidget*>(nullptr), &ini), 0);
    EXPECT_EQ(SaveFormGeometry(&w, nullptr), 0);
}

// A window opened from another goes where all of it, frame included, is on
// the screen and clear of the other's menu and tool bars, whether it is
// shown for the first time or again.
TEST(PlaceBesideWindow, TheWholeFrameStaysOnTheScreenClearOfTheSourcesBars) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect source; // the source's frame, in screen fractions of 100
        QSize window; // the window's wish; 0: the screen's
        bool shownBefore;
    } cases[] = {
        {"left half, a window as tall as the screen", {0, 0, 50, 100}, {200, 0}, false},
        {"left half, shown before", {0, 0, 50, 100}, {200, 0}, true},
        {"right half", {50, 0, 50, 100}, {0, 0}, false},
        {"top half, a wide window", {0, 0, 100, 50}, {0, 150}, false},
        {"whole screen", {0, 0, 100, 100}, {300, 250}, false},
        {"whole screen, a window larger than it", {0, 0, 100, 100}, {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMainWindow source;
        source.menuBar()->addMenu(QStringLiteral("Отчеты"));
        source.addToolBar(QStringLiteral("Инструменты"))->addAction(QStringLiteral("Узел"));
        source.setCentralWidget(new QWidget);
        source.show();
        QApplication::processEvents();
        const QSize frame = source.frameGeometry().size() - source.size();
        const auto part = [&](int x, int w) { return x * w / 100; };
        source.move(screen.topLeft() + QPoint(part(c.source.x(), screen.width()),
                                              part(c.source.y(), screen.height())));
        source.resize(QSize(part(c.source.width(), screen.width()),
                            part(c.source.height(), screen.height())) -
                      frame);
        QApplication::processEvents();
        const QRect bars(source.menuBar()->mapToGlobal(QPoint(0, 0)),
                         source.centralWidget()->mapToGlobal(QPoint(source.width(), 0)));

        QWidget window(nullptr, Qt::Window);
        if (c.shownBefore) {
            window.show();
            QApplication::processEvents();
            window.hide();
        }
        window.resize(c.window.width() ? c.window.width() : screen.width(),
                      c.window.height() ? c.window.height() : screen.height());
        PlaceBesideWindow(&window, &source);
        window.show();
        QApplication::processEvents();
        const QRect placed = window.frameGeometry();
        EXPECT_TRUE(screen.contains(placed))
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        EXPECT_FALSE(placed.intersects(bars)) << placed.x() << "," << placed.y();
    }
}

} // namespace
