// The form-geometry helpers over a real top-level widget.
#include "AFormGeometryWidget.h"
#include "AIniSettings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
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

namespace {

// The scroll arrow of a tab bar, by its side.
QToolButton* tabArrow(QTabBar* bar, Qt::ArrowType arrow) {
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        if (b->arrowType() == arrow)
            return b;
    return nullptr;
}

// Pages too many for the window's width, the last of them hidden (as a
// window's page of hidden copies is): the arrows of the tab bar show each
// page's tab in turn, and Ctrl+Tab and Ctrl+Shift+Tab go round the pages the
// user sees from within a page's grid.
TEST(MakePagesReachable, EveryPageReachedByTheArrowsAndTheKeys) {
    const QStringList captions = {"Общие",        "Сеть",    "Вентиляторы",
                                  "Потребители",  "Узлы",    "Давление",
                                  "Устойчивость", "Выраб. простр."};
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* pages = new QTabWidget(&window);
    layout->addWidget(pages);
    QTableWidget* grid = nullptr;
    for (const QString& c : captions) {
        auto* page = new QWidget;
        auto* pl = new QVBoxLayout(page);
        if (!grid) {
            grid = new QTableWidget(4, 4, page);
            pl->addWidget(grid);
        }
        pages->addTab(page, c);
    }
    pages->addTab(new QWidget, QString());
    pages->setTabVisible(captions.size(), false);
    MakePagesReachable(pages);
    window.resize(300, 300);
    window.show();
    QApplication::processEvents();
    QTabBar* bar = pages->tabBar();
    ASSERT_LT(bar->width(), bar->sizeHint().width()) << "the tabs must overflow the bar";

    // The arrows: the right one takes the bar to the last tab the user sees.
    QToolButton* right = tabArrow(bar, Qt::RightArrow);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->isVisible());
    EXPECT_TRUE(right->isEnabled());
    const int last = int(captions.size()) - 1;
    for (int i = 0; i < 20 && right->isEnabled(); ++i) {
        right->click();
        QApplication::processEvents();
    }
    EXPECT_TRUE(bar->rect().contains(bar->tabRect(last)))
        << bar->tabRect(last).x() << "+" << bar->tabRect(last).width() << " in " << bar->width();

    // The keys from a cell of the grid on the first page.
    pages->setCurrentIndex(0);
    window.activateWindow();
    grid->setFocus();
    QApplication::processEvents();
    QList<int> seen;
    for (int i = 0; i < int(captions.size()); ++i) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
        QApplication::sendEvent(focus, &press);
        seen << pages->currentIndex();
    }
    EXPECT_EQ(seen, QList<int>({1, 2, 3, 4, 5, 6, 7, 0}));
    pages->setCurrentIndex(0);
    grid->setFocus();
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(grid, &back);
    EXPECT_EQ(pages->currentIndex(), last);
}

} // namespace
