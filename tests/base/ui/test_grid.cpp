/*
 * Checks the string grid model and its view, the data grid and the UI_ entry points by driving
 * real widgets and reading back what they show. A test changes the model or the view, or sends
 * mouse, wheel and key events straight to a widget, runs the event loop so that layout and
 * scrolling settle, and then compares model, main view and the frozen view that paints the header
 * rows. The wide-grid tests share one table of scroll actions, and each test resets the scroll
 * position and window size before an action. Model calls take the column before the row, while Qt
 * indexes take the row first, so the same cell appears in both orders.
 */
#include "AAbstractSettings.h"
#include "AStringGrid.h"
#include "AUIGrid.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Stands in for a settings store by keeping section and key, joined by a bar, in one map. Tests
// read and alter the map directly, so they can check the exact paths written and plant odd values.
class MemorySettings : public TAbstractSettings {
public:
    QMap<QString, int> values;
    static QString key(const QString& s, const QString& k) { return s + QStringLiteral("|") + k; }
    int ReadInteger(const QString& s, const QString& k, int def) override {
        // A key that was never written gives the caller's default, which is how a loader can tell
        // that nothing is stored.
        return values.value(key(s, k), def);
    }
    bool WriteInteger(const QString& s, const QString& k, int v) override {
        values[key(s, k)] = v;
        return true;
    }
};

// A network-table-like grid: two header rows and many data rows.
class GridView : public ::testing::Test {
protected:
    void SetUp() override {
        // The arguments are columns, rows, fixed columns and fixed rows. The two fixed rows are 0
        // and 1, so data starts at row 2.
        grid = new TAStringGrid(4, 202, 1, 2);
        grid->SetName(QStringLiteral("TablData"));
        for (int c = 0; c < 4; ++c) {
            grid->SetCells(c, 0, QStringLiteral("Заголовок %1").arg(c));
            grid->SetCells(c, 1, QStringLiteral("ед. %1").arg(c));
        }
        // Each text names its own row and column, so a wrong cell shows at once. The 200 data rows
        // of 20 pixels far exceed the 300-pixel window, which guarantees vertical scrolling.
        for (int r = 2; r < grid->RowCount(); ++r)
            for (int c = 0; c < 4; ++c)
                grid->SetCells(c, r, QStringLiteral("%1:%2").arg(r).arg(c));
        grid->SetDefaultRowHeight(20);
        view = std::make_unique<TAUIStringGrid>(grid);
        // Parenting hands the model to the view, which deletes it on destruction. The raw pointer
        // below is valid only while the view lives and must not be deleted separately.
        grid->setParent(view.get());
        view->resize(400, 300);
        view->show();
        // Showing and laying out the views leaves events in the queue; geometry read before they
        // run could be out of date.
        QApplication::processEvents();
    }

    TAStringGrid* grid = nullptr;
    std::unique_ptr<TAUIStringGrid> view;
};

// Positions are local to the given widget, which for an item view must be its viewport. The event
// is delivered before the call returns, and a release reports no button as still held.
void sendMouse(QWidget* w, QEvent::Type type, QPoint pos) {
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST_F(GridView, HeaderRowsStayOnTopWhileDataRowsScroll) {
    QTableView* frozen = view->FrozenView();
    ASSERT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->model()->rowCount(), 2);
    // Two header rows of 20 pixels each give 40.
    EXPECT_EQ(frozen->height(), 40);
    EXPECT_EQ(frozen->geometry().top(), view->viewport()->geometry().top());

    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(frozen->geometry().top(), view->viewport()->geometry().top());
    EXPECT_EQ(frozen->model()->index(0, 1).data().toString(), QStringLiteral("Заголовок 1"));

    // Going back to the first data row shows it below the header rows.
    grid->SetCurrent(1, 150);
    // The jump comes from row 150, so the view has to scroll back up instead of finding row 2
    // already in sight.
    grid->SetCurrent(1, 2);
    QApplication::processEvents();
    // The frozen view lies over the top of the viewport, so a row merely scrolled to the
    // viewport's top would be hidden behind it. The row has to start at pixel 40 or lower.
    EXPECT_GE(view->visualRect(grid->index(2, 1)).top(), frozen->height());

    // Without fixed rows there is nothing to freeze, and the overlay has to go or it would cover
    // data.
    grid->SetFixedRows(0);
    QApplication::processEvents();
    EXPECT_FALSE(frozen->isVisible());
}

TEST_F(GridView, CurrentCellFollowsBothWays) {
    grid->SetCurrent(3, 50);
    EXPECT_EQ(view->currentIndex(), grid->index(50, 3));

    view->setCurrentIndex(grid->index(7, 2));
    EXPECT_EQ(grid->Row(), 7);
    EXPECT_EQ(grid->Col(), 2);

    // A header cell never becomes current.
    view->setCurrentIndex(grid->index(0, 0));
    // Events run first so that any deferred step is finished before the view is asked for its
    // current cell, which has to be back at row 7, column 2.
    QApplication::processEvents();
    EXPECT_EQ(grid->Row(), 7);
    EXPECT_EQ(view->currentIndex(), grid->index(7, 2));

    grid->SetRowCount(5); // rows removed under the current cell
    QApplication::processEvents();
    // Five rows leave row 4 as the last one, so the current cell moves from row 7 to row 4 and
    // keeps its column.
    EXPECT_EQ(view->currentIndex(), grid->index(4, 2));
}

TEST_F(GridView, ColumnWidthsFollowTheGridAndTheMouse) {
    // One width set in the model has to reach both views, or captions and cells would drift apart.
    grid->SetColWidths(1, 77);
    EXPECT_EQ(view->columnWidth(1), 77);
    EXPECT_EQ(view->FrozenView()->columnWidth(1), 77);

    // Drag the line after column 0 in the header rows 20 pixels to the right.
    QWidget* vp = view->FrozenView()->viewport();
    // The line between two columns lies at the left edge of the column plus its width. The press
    // must land there to start a resize, and y = 5 is inside the first header row.
    const int line = view->FrozenView()->columnViewportPosition(0) + grid->ColWidths(0);
    const int before = grid->ColWidths(0);
    sendMouse(vp, QEvent::MouseButtonPress, QPoint(line, 5));
    sendMouse(vp, QEvent::MouseMove, QPoint(line + 20, 5));
    sendMouse(vp, QEvent::MouseButtonRelease, QPoint(line + 20, 5));
    // The dragged width must arrive in the model and come back to the main view, not just change
    // in the frozen view where the mouse was.
    EXPECT_EQ(grid->ColWidths(0), before + 20);
    EXPECT_EQ(view->columnWidth(0), before + 20);
}

TEST(PropertyGrid, LayoutAndOwnership) {
    QWidget parent;
    TAUIStringGrid* view = CreatePropertyGrid(&parent);
    ASSERT_NE(view, nullptr);
    // The parent widget owns the new view, so the test deletes nothing itself.
    EXPECT_EQ(view->parent(), &parent);
    const TAStringGrid* g = view->Grid();
    EXPECT_EQ(g->ColCount(), 4);
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->FixedCols(), 1);
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_EQ(g->Rows(0), QStringList({"№", "Subject", "Property", "Object"}));
    const int widths[] = {30, 150, 150, 150};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(view->columnWidth(c), widths[c]);
    EXPECT_EQ(view->rowHeight(1), 16);
}

TEST(DataGrid, CreationAndColumns) {
    QWidget parent;
    parent.resize(300, 200);
    // Kind 0 is the string grid and kind 1 the data grid; another number gives null.
    EXPECT_EQ(UI_CreateGrid(&parent, 2), nullptr);
    // The cast to QObject comes first so that qobject_cast can check the real class of the
    // returned object.
    auto* prop = qobject_cast<TAUIStringGrid*>(static_cast<QObject*>(UI_CreateGrid(&parent, 0)));
    ASSERT_NE(prop, nullptr);
    auto* data = qobject_cast<TAUIDataGrid*>(static_cast<QObject*>(UI_CreateGrid(&parent, 1)));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->parent(), &parent);
    ASSERT_NE(parent.layout(), nullptr);
    EXPECT_GE(parent.layout()->indexOf(data), 0) << "the data grid fills its parent";

    AWideHolder field(QStringLiteral("NAME")), title(QStringLiteral("Название"));
    UI_AddGridColumn(data, field.get(), title.get(), 120);
    EXPECT_EQ(data->ColumnCount(), 1);
    EXPECT_EQ(data->FieldName(0), QStringLiteral("NAME"));
    EXPECT_EQ(data->model()->headerData(0, Qt::Horizontal).toString(), title.text());
    EXPECT_EQ(data->ColumnWidth(0), 120);

    QObject source;
    UI_SetGridDataSource(data, &source);
    EXPECT_EQ(data->DataSource(), &source);

    // The numbers after the column are the grid width, the percentage and the minimum. 33 percent
    // of 200 is 66, above the minimum of 50; in the next call the minimum of 80 wins.
    UI_SetGridColumnWidth(data, 0, 200, 33, 50);
    EXPECT_EQ(data->ColumnWidth(0), 66);
    UI_SetGridColumnWidth(data, 0, 200, 33, 80);
    EXPECT_EQ(data->ColumnWidth(0), 80);
    // Here the order is grid width, percentage, minimum and maximum. The share of 530 comes to 246
    // and is cut to the maximum of 200.
    UI_FitGridColumnWidth(data, 0, 530, 50, 60, 200);
    EXPECT_EQ(data->ColumnWidth(0), 200);
    UI_SetGridColumnWidth(data, 9, 200, 33, 80); // no such column: nothing, no exception
}

// The expected widths follow one rule: take 30 from the grid width, apply the percentage, round a
// half to the even number, subtract 4, then clamp. For 530 at 25 percent that is 500, 125 and 121;
// for 44 it is 14, 3.5, 4 and 0.
TEST(DataGrid, FitColumnWidthCases) {
    struct Case {
        int gridWidth, percent, minimum, maximum, width;
    } cases[] = {
        {530, 50, 60, 200, 200}, // 246 above the maximum
        {530, 10, 60, 200, 60},  // 46 below the minimum
        {530, 25, 10, 500, 121}, // 125 - 4
        {40, 25, -100, 100, -2}, // 2.5 rounds to 2
        {44, 25, -100, 100, 0},  // 3.5 rounds to 4
        {20, 25, -100, 100, -6}, // -2.5 rounds to -2
        {18, 25, -100, 100, -7}, // -3 exactly
    };
    // The rounding cases use a minimum of -100 so that small and negative results come through
    // unclamped.
    for (const Case& c : cases)
        EXPECT_EQ(FitGridColumnWidth(c.gridWidth, c.percent, c.minimum, c.maximum), c.width)
            << c.gridWidth << " " << c.percent;
    // 199 times 50 over 100 is 99.5, and the fraction is dropped; unlike the fitted width, nothing
    // is rounded to even.
    EXPECT_EQ(GridColumnWidthFromPercent(199, 50, 0), 99) << "integer division";
}

TEST(DataGrid, ColumnsToAndFromTheSettings) {
    TAUIDataGrid grid;
    grid.setObjectName(QStringLiteral("Grid1"));
    grid.AddColumn(QStringLiteral("A"), QStringLiteral("a"), 50);
    grid.AddColumn(QStringLiteral("B"), QStringLiteral("b"), 60);
    grid.AddColumn(QStringLiteral("C"), QStringLiteral("c"), 70);
    // Moving a section changes only its visual position; the logical numbers of A, B and C remain
    // 0, 1 and 2.
    grid.horizontalHeader()->moveSection(2, 0); // C A B
    MemorySettings settings;
    AWideHolder prefix(QStringLiteral("Forms")), sep(QStringLiteral("\\"));
    // Each column is stored under prefix, separator, grid name, separator and field name. Index is
    // the visual position, so C is saved with 0 although it was added last.
    UI_SaveGridColumns(&grid, &settings, prefix.get(), sep.get());
    EXPECT_EQ(settings.values.value(QStringLiteral("Forms\\Grid1\\C|Index")), 0);
    EXPECT_EQ(settings.values.value(QStringLiteral("Forms\\Grid1\\A|Index")), 1);
    EXPECT_EQ(settings.values.value(QStringLiteral("Forms\\Grid1\\B|Width")), 60);

    TAUIDataGrid other;
    other.setObjectName(QStringLiteral("Grid1"));
    other.AddColumn(QStringLiteral("A"), QStringLiteral("a"), 10);
    other.AddColumn(QStringLiteral("B"), QStringLiteral("b"), 10);
    other.AddColumn(QStringLiteral("C"), QStringLiteral("c"), 10);
    // A stored width of 0 would make the column vanish, so B is expected to keep its own 10 while
    // A and C take 50 and 70.
    settings.values[QStringLiteral("Forms\\Grid1\\B|Width")] = 0; // ignored
    // Columns are matched by grid and field name, which is why this second grid bears the same
    // object name.
    UI_LoadGridColumns(&other, &settings, prefix.get(), sep.get());
    EXPECT_EQ(other.ColumnWidth(0), 50);
    EXPECT_EQ(other.ColumnWidth(1), 10);
    EXPECT_EQ(other.ColumnWidth(2), 70);
    // logicalIndex takes a visual position: the first place shows logical column 2, which is C,
    // and the next shows A.
    EXPECT_EQ(other.horizontalHeader()->logicalIndex(0), 2);
    EXPECT_EQ(other.horizontalHeader()->logicalIndex(1), 0);

    // A stored position outside the columns keeps the order.
    TAUIDataGrid third;
    third.setObjectName(QStringLiteral("Grid1"));
    third.AddColumn(QStringLiteral("A"), QStringLiteral("a"), 10);
    third.AddColumn(QStringLiteral("B"), QStringLiteral("b"), 10); // stored at 2
    // B is stored at position 2, but two columns have only positions 0 and 1. A remains first even
    // though 1 is stored for it, and its width of 50 is still taken.
    UI_LoadGridColumns(&third, &settings, prefix.get(), sep.get());
    EXPECT_EQ(third.horizontalHeader()->logicalIndex(0), 0);
    EXPECT_EQ(third.ColumnWidth(0), 50);
}

TEST(GuardedGridEntries, WorkOnGridsAndRefuseOtherObjects) {
    TAStringGrid model(2, 4, 0, 1);
    for (int r = 1; r < 4; ++r)
        model.SetCells(0, r, QString::number(r));
    // This model has no parent, so both objects live on the stack. The view is declared after the
    // model and is therefore destroyed before it.
    TAUIStringGrid view(&model);
    model.SetRow(1);
    // The current row trades places with the one below and stays current: row 1 holding 1 becomes
    // row 2, and the 2 moves up.
    EXPECT_EQ(UI_MoveGridRowDown(&view), 0);
    EXPECT_EQ(model.Cols(0), QStringList({"", "2", "1", "3"}));
    EXPECT_EQ(model.Row(), 2);
    // The entry points accept the model as well as its view, and both lead to the same rows.
    EXPECT_EQ(UI_MoveGridRowUp(&model), 0);
    EXPECT_EQ(model.Cols(0), QStringList({"", "1", "2", "3"}));
    // The current row is 1 again after the move up, so the row holding 1 is the one removed.
    EXPECT_EQ(UI_DeleteGridRow(&view), 0);
    EXPECT_EQ(model.Cols(0), QStringList({"", "2", "3"}));
    EXPECT_EQ(UI_ClearGrid(&view), 0);
    // Clearing keeps the fixed row and one data row, not an empty table.
    EXPECT_EQ(model.RowCount(), 2);

    QWidget notAGrid;
    TAUIDataGrid dataGrid;
    // A plain widget, a grid of the other kind and a null pointer are each answered with -1, which
    // keeps a wrong handle from being used as a string grid.
    for (void* object : {static_cast<void*>(&notAGrid), static_cast<void*>(&dataGrid),
                         static_cast<void*>(nullptr)}) {
        EXPECT_EQ(UI_ClearGrid(object), -1);
        EXPECT_EQ(UI_DeleteGridRow(object), -1);
        EXPECT_EQ(UI_MoveGridRowDown(object), -1);
        EXPECT_EQ(UI_MoveGridRowUp(object), -1);
    }
}

TEST_F(GridView, LooksLikeAGridWithFrozenHeaderRows) {
    // Row 60 is far below the window, so the data has scrolled under the header rows when the
    // picture is taken.
    grid->SetCurrent(2, 60);
    QApplication::processEvents();
    const QImage image = view->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The header rows keep their button colour over the scrolled data rows.
    const QColor header = image.pixelColor(view->viewport()->x() + 100, view->viewport()->y() + 10);
    EXPECT_EQ(header, view->palette().color(QPalette::Button));
    // The picture is written out only on request, through the environment variable, so a normal
    // run leaves no file behind.
    if (qEnvironmentVariableIsSet("VZ_GRAB_DIR"))
        image.save(QDir(qEnvironmentVariable("VZ_GRAB_DIR")).filePath("grid.png"));
}

namespace {

// A wide table like the branch table: two caption rows over columns of
// uneven widths, more than a window shows, and many rows.
class WideGrid : public ::testing::TestWithParam<QAbstractItemView::ScrollMode> {
protected:
    static constexpr int Cols = 24;
    void SetUp() override {
        grid = new TAStringGrid(Cols, 120, 0, 2);
        for (int c = 0; c < Cols; ++c) {
            grid->SetCells(c, 0, QStringLiteral("Кол.%1").arg(c));
            grid->SetCells(c, 1, QStringLiteral("ед.%1").arg(c));
            // Widths run unevenly between 40 and 129: columns 0 to 3 get 40, 77, 114 and 61. With
            // equal widths, captions shifted by a whole column could still line up with the cells.
            grid->SetColWidths(c, 40 + (c * 37) % 90);
        }
        for (int r = 2; r < grid->RowCount(); ++r)
            for (int c = 0; c < Cols; ++c)
                grid->SetCells(c, r, QStringLiteral("%1:%2").arg(r).arg(c));
        grid->SetDefaultRowHeight(20);
        grid->SetEditable(true);
        view = std::make_unique<TAUIStringGrid>(grid);
        grid->setParent(view.get());
        // Every test of this fixture runs once scrolling by whole columns and once by pixels, as
        // the parameter says.
        view->setHorizontalScrollMode(GetParam());
        view->resize(500, 300);
        view->show();
        QApplication::processEvents();
    }

    // The left edge of each column's caption and of its cells, as each is
    // painted.
    int captionLeft(int col) const {
        // The frozen view has a model of its own holding just the header rows, so the index must
        // come from that model and not from the grid.
        QTableView* f = view->FrozenView();
        return f->visualRect(f->model()->index(0, col)).left();
    }
    // Any data row would do, since the left edge depends on the column alone.
    int cellLeft(int col) const { return view->visualRect(grid->index(5, col)).left(); }
    // Every caption stands where its column starts.
    void expectCaptionsOverColumns(const char* what) const {
        // Differences are collected over all columns and reported in one failure, which shows
        // whether a single caption or the whole row is off.
        QStringList apart;
        for (int c = 0; c < Cols; ++c)
            if (view->isColumnHidden(c) != view->FrozenView()->isColumnHidden(c))
                apart << QStringLiteral("%1: hidden in one of the two").arg(c);
            else if (!view->isColumnHidden(c) && captionLeft(c) != cellLeft(c))
                apart << QStringLiteral("%1: caption %2, cells %3")
                             .arg(c)
                             .arg(captionLeft(c))
                             .arg(cellLeft(c));
        EXPECT_TRUE(apart.isEmpty()) << what << ": " << apart.join("; ").toStdString();
    }

    TAStringGrid* grid = nullptr;
    std::unique_ptr<TAUIStringGrid> view;
};

// The angle is in eighths of a degree, so 120 is one notch of a common wheel. A negative x scrolls
// to the right.
void sendWheel(QWidget* w, QPoint angle) {
    const QPointF at(20, 20);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// The key goes straight to the given widget, so the test does not depend on the window system
// granting it focus.
void sendKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Handling one event can post others, such as a layout that moves a scroll bar, so several passes
// are made before anything is measured.
void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The name goes into failure messages; the action is run on a view that the caller has put back to
// scroll position 0 and a width of 500.
struct TScrollCase {
    const char* what;
    std::function<void(TAUIStringGrid&)> act;
};

// The callers do not reset the current cell, the rows or the column widths between cases, so an
// action that needs a certain cell sets it first. The case that replaces the contents comes last
// because its rows and widths would carry over into any case after it.
const TScrollCase kScrollCases[] = {
    {"one arrow step",
     [](TAUIStringGrid& v) {
         v.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
     }},
    {"three arrow steps",
     [](TAUIStringGrid& v) {
         for (int i = 0; i < 3; ++i)
             v.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
     }},
    {"one page",
     [](TAUIStringGrid& v) {
         v.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
     }},
    {"thumb dragged to the middle",
     [](TAUIStringGrid& v) {
         v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum() / 2);
     }},
    {"End then Left",
     [](TAUIStringGrid& v) {
         // End and Left work from the current cell, so the start is fixed in a data row near the
         // left edge.
         v.Grid()->SetCurrent(1, 5);
         v.setFocus();
         sendKey(&v, Qt::Key_End);
         sendKey(&v, Qt::Key_Left);
     }},
    {"Tab seven times",
     [](TAUIStringGrid& v) {
         v.Grid()->SetCurrent(0, 5);
         v.setFocus();
         for (int i = 0; i < 7; ++i)
             sendKey(&v, Qt::Key_Tab);
     }},
    {"sideways wheel over the cells",
     [](TAUIStringGrid& v) { sendWheel(v.viewport(), QPoint(-120, 0)); }},
    {"sideways wheel over the captions",
     [](TAUIStringGrid& v) { sendWheel(v.FrozenView()->viewport(), QPoint(-120, 0)); }},
    {"a wider window after a scroll",
     [](TAUIStringGrid& v) {
         // Widening shortens the scroll range, so a bar standing at its end has to move back on
         // its own, and the captions have to follow without any scroll by the user.
         v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum());
         settle();
         v.resize(800, 300);
     }},
    {"a click on a cell after an arrow step",
     [](TAUIStringGrid& v) {
         v.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
         settle();
         // A point 3 pixels from the right edge can hit a column that is only partly shown, and
         // making it current can scroll the view once more.
         const int x = v.viewport()->width() - 3;
         const QModelIndex at = v.indexAt(QPoint(x, 100));
         // A failed assertion leaves only this lambda; the calling test goes on to its own checks.
         ASSERT_TRUE(at.isValid());
         const QPointF p(x, 100);
         QMouseEvent press(QEvent::MouseButtonPress, p, v.viewport()->mapToGlobal(p),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(v.viewport(), &press);
         QMouseEvent release(QEvent::MouseButtonRelease, p, v.viewport()->mapToGlobal(p),
                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
         QApplication::sendEvent(v.viewport(), &release);
     }},
    {"new contents after a scroll to the end",
     [](TAUIStringGrid& v) {
         v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum());
         settle();
         // As a document is read: rows emptied and filled, widths fitted.
         TAStringGrid& g = *v.Grid();
         // Three rows are the two header rows and a single data row, so the data nearly vanishes
         // before it grows back to 60 rows.
         g.SetRowCount(3);
         g.SetRowCount(60);
         // The new widths lie between 30 and 99, which still adds up to far more than the window,
         // so the bar keeps a range to scroll.
         for (int c = 0; c < g.ColCount(); ++c)
             g.SetColWidths(c, 30 + (c * 53) % 70);
     }},
};

} // namespace

TEST_P(WideGrid, CaptionsStayOverTheirColumnsHoweverTheCellsScroll) {
    for (const TScrollCase& c : kScrollCases) {
        // Each case starts from the left edge at the usual size; otherwise the widened window or
        // an earlier scroll would change what the action does.
        view->horizontalScrollBar()->setValue(0);
        view->resize(500, 300);
        settle();
        c.act(*view);
        settle();
        // Without movement the alignment check would pass trivially, so the action must really
        // have scrolled.
        EXPECT_GT(view->horizontalScrollBar()->value(), 0) << c.what << ": the cells moved";
        expectCaptionsOverColumns(c.what);
    }
}

TEST_P(WideGrid, ColumnsHiddenByTheWindowTakeTheirCaptionsWithThem) {
    // The choice covers a single column near the left, two neighbours in the middle and the last
    // column, where the scroll range ends.
    for (int c : {2, 9, 10, 23})
        view->setColumnHidden(c, true);
    settle();
    for (const TScrollCase& c : kScrollCases) {
        view->horizontalScrollBar()->setValue(0);
        view->resize(500, 300);
        settle();
        c.act(*view);
        settle();
        expectCaptionsOverColumns(c.what);
    }
    view->setColumnHidden(9, false);
    // The width is changed after the column is shown again, so the frozen view has to take over
    // both the visibility and the new width.
    grid->SetColWidths(9, 71);
    settle();
    EXPECT_FALSE(view->FrozenView()->isColumnHidden(9));
    EXPECT_EQ(view->FrozenView()->columnWidth(9), 71);
    expectCaptionsOverColumns("shown again");
}

TEST_P(WideGrid, HeldColumnStaysAtTheLeftHoweverTheOthersScroll) {
    view->SetHeldCols(1);
    // Set again after the held columns so that the test runs in the mode of its parameter whatever
    // the call before does to it.
    view->setHorizontalScrollMode(GetParam());
    grid->SetCurrent(3, 5);
    settle();
    ASSERT_EQ(view->HeldWidth(), grid->ColWidths(0));
    // The strip covers the held column over the full height of the viewport, captions included, in
    // the coordinates of the view that grab expects.
    const QRect strip(view->viewport()->pos(),
                      QSize(view->HeldWidth(), view->viewport()->height()));
    // The reference picture is taken with the current cell in column 3, outside the strip, and
    // before any sideways scroll.
    const QImage shown = view->grab(strip).toImage();
    for (const TScrollCase& c : kScrollCases) {
        view->horizontalScrollBar()->setValue(0);
        view->resize(500, 300);
        settle();
        c.act(*view);
        settle();
        EXPECT_GT(view->horizontalScrollBar()->value(), 0) << c.what << ": the cells moved";
        expectCaptionsOverColumns(c.what);
        EXPECT_EQ(cellLeft(0), 0) << c.what;
        EXPECT_EQ(captionLeft(0), 0) << c.what;
        // New contents change the width and the rows of the held column, so the reference picture
        // no longer applies.
        if (QString(c.what).startsWith("new contents"))
            continue;
        // The held column looks as it did before the scroll, captions and
        // cells (the same rows shown).
        view->verticalScrollBar()->setValue(0);
        settle();
        EXPECT_EQ(view->grab(strip).toImage(), shown) << c.what;
    }
}

TEST_P(WideGrid, EveryColumnComesWholeIntoSightRightOfTheHeldOnes) {
    view->SetHeldCols(2);
    view->setHorizontalScrollMode(GetParam());
    settle();
    const int width = view->HeldWidth();
    // The two held columns are 40 and 77 pixels wide, 117 together.
    ASSERT_EQ(width, grid->ColWidths(0) + grid->ColWidths(1));
    // The order jumps between the far right and the left, so columns have to be brought into sight
    // from both directions.
    for (int col : {23, 2, 12, 3, 22, 5}) {
        grid->SetCurrent(col, 40);
        settle();
        const QRect cell = view->visualRect(grid->index(40, col));
        // A column scrolled just to the viewport's left edge would lie under the held ones, so its
        // cell has to begin where they end.
        EXPECT_GE(cell.left(), width) << col;
        EXPECT_LE(cell.right(), view->viewport()->width()) << col;
        // Looking up the cell from its centre shows that the mouse would reach this column and not
        // a held one painted over it.
        EXPECT_EQ(view->indexAt(cell.center()), grid->index(40, col)) << col;
        expectCaptionsOverColumns("column brought into sight");
    }
}

TEST_P(WideGrid, HeldDataColumnIsClickedTypedAndReachedByKeys) {
    view->SetHeldCols(1);
    view->setHorizontalScrollMode(GetParam());
    view->setFocus();
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 2);
    settle();
    const int scrolled = view->horizontalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // A click on a cell of the held column makes that cell current and
    // leaves the other columns where they are.
    const QRect cell = view->visualRect(grid->index(8, 0));
    // The rectangle has to be where the held cell is shown, although the other columns are
    // scrolled to the middle; the click is aimed by it.
    const QPointF p = cell.center();
    QMouseEvent press(QEvent::MouseButtonPress, p, view->viewport()->mapToGlobal(p), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, view->viewport()->mapToGlobal(p),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &release);
    settle();
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(grid->Row(), 8);
    // Making a cell current normally scrolls it into sight, but a held cell is in sight already,
    // so the bar must not move.
    EXPECT_EQ(view->horizontalScrollBar()->value(), scrolled);

    // Right goes on to the first scrolled column shown whole; Left comes
    // back to the held one.
    sendKey(view.get(), Qt::Key_Right);
    settle();
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_GE(cellLeft(1), view->HeldWidth());
    // Right may have scrolled column 1 into sight, so the position is read afresh; Left must then
    // leave it as it is.
    const int back = view->horizontalScrollBar()->value();
    sendKey(view.get(), Qt::Key_Left);
    settle();
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(view->horizontalScrollBar()->value(), back);

    // Typed into where it is shown, with the columns scrolled.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    settle();
    // The editor is opened at the far right end of the scroll range, where column 0 would be out
    // of sight if it were not held.
    view->edit(view->currentIndex());
    settle();
    // Item views create their editor as a child of the viewport, so its geometry is in the same
    // coordinates as the cells.
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_LT(editor->geometry().left(), view->HeldWidth());
    EXPECT_GE(editor->geometry().left(), 0);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 3);
    settle();
    EXPECT_LT(editor->geometry().left(), view->HeldWidth()) << "the editor stays on its cell";
    editor->setText(QStringLiteral("808"));
    // Return commits the text to the model; the check below reads column 0, row 8, the cell
    // clicked at the start.
    sendKey(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(grid->Cells(0, 8), QStringLiteral("808"));
}

TEST_P(WideGrid, FixedColumnOfTheGridIsHeldAsACaption) {
    grid->SetFixedCols(1);
    view->setHorizontalScrollMode(GetParam());
    settle();
    // The view takes the held count from the fixed columns of the grid, with no call to
    // SetHeldCols here.
    EXPECT_EQ(view->HeldCols(), 1);
    grid->SetCurrent(5, 9);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    settle();
    EXPECT_EQ(cellLeft(0), 0);
    expectCaptionsOverColumns("fixed column");
    // A click on it leaves the current cell where it was.
    const QPointF p = view->visualRect(grid->index(9, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, view->viewport()->mapToGlobal(p), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    settle();
    EXPECT_EQ(grid->Col(), 5);
    // Painted as a caption over the scrolled cells.
    const QImage image = view->viewport()->grab().toImage();
    // The sample lies 3 pixels in and 2 pixels down, near the cell's corner, so that it meets the
    // background and not the text.
    EXPECT_EQ(image.pixelColor(3, view->rowViewportPosition(9) + 2),
              view->palette().color(QPalette::Button));
    // Its column line is still dragged in the caption rows.
    QWidget* captions = view->FrozenView()->viewport();
    // The fixed column starts at 0 even with the bar at its end, so its right line lies at its own
    // width.
    const int line = grid->ColWidths(0);
    const int before = line;
    sendMouse(captions, QEvent::MouseButtonPress, QPoint(line, 5));
    sendMouse(captions, QEvent::MouseMove, QPoint(line + 15, 5));
    sendMouse(captions, QEvent::MouseButtonRelease, QPoint(line + 15, 5));
    EXPECT_EQ(grid->ColWidths(0), before + 15);
    settle();
    expectCaptionsOverColumns("fixed column widened");
}

// The bar counts columns in the first mode and pixels in the second, so the tests compare its
// value with 0, its maximum or an earlier reading and not with fixed numbers.
INSTANTIATE_TEST_SUITE_P(ByColumnAndByPixel, WideGrid,
                         ::testing::Values(QAbstractItemView::ScrollPerItem,
                                           QAbstractItemView::ScrollPerPixel));
