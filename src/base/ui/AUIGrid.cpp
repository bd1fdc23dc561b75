/*
 * Shows string grids and data grids as Qt table views and exports grid operations as C functions.
 * A TAStringGrid is itself the model: its signals bring widths, heights and the current cell to
 * the view, and the view reports its own current cell back, with m_syncing breaking the circle.
 * Header rows stay in sight through a second table laid over the first, held columns by being
 * painted again on top of the scrolled ones. Drawing, hit testing and scrolling must therefore
 * agree on HeldCols. The data grid has titles but no rows, and its column layout can be kept in
 * settings.
 */
#include "AUIGrid.h"

#include "AAbstractSettings.h"
#include "AGridUtils.h"
#include "AStringGrid.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <stdexcept>

namespace {

// The header rows of a grid alone, for the frozen view.
class HeaderRowsProxy : public QSortFilterProxyModel {
public:
    HeaderRowsProxy(TAStringGrid* grid, QObject* parent)
        : QSortFilterProxyModel(parent), m_grid(grid) {
        setSourceModel(grid);
        setDynamicSortFilter(false);
    }
    // Must be called whenever FixedRows changes. That count is not model data, so the proxy can't
    // notice the change and would keep the old set of rows.
    void refresh() { invalidateFilter(); }

protected:
    // Takes rows 0 to FixedRows - 1, which gives a header row the same number in the proxy as in
    // the grid. The delegate relies on that when it asks the grid about a proxy index.
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        return m_grid && row < m_grid->FixedRows();
    }

private:
    QPointer<TAStringGrid> m_grid;
};

// How many pixels to either side of a column line the mouse still catches it: a line at 100 is
// caught from 97 to 103.
constexpr int ResizeGrip = 3;

// The width of the first `held` columns of a view, which stand at the left
// while the others scroll.
int heldColumnsWidth(const QTableView& v, int held) {
    int width = 0;
    for (int c = 0; c < held; ++c)
        if (!v.isColumnHidden(c))
            width += v.columnWidth(c);
    return width;
}

// Where a view shows a column: a held one at its place from the left, any
// other as the columns are scrolled.
int shownColumnLeft(const QTableView& v, int col, int held) {
    // sectionPosition counts from the start of the contents, columnViewportPosition takes the
    // scrolling off. Scrolled by 40, a held column at 30 stays at 30, while a free one at 180
    // shows at 140.
    return col < held ? v.horizontalHeader()->sectionPosition(col) : v.columnViewportPosition(col);
}

// Only the left edge is replaced; the row's place and the cell's size stay as the view worked them
// out.
QRect heldCellRect(const QTableView& v, const QModelIndex& index, QRect scrolled, int held) {
    if (index.isValid() && index.column() < held)
        scrolled.moveLeft(v.horizontalHeader()->sectionPosition(index.column()));
    return scrolled;
}

// The cell of a held column under a point of the viewport; `inHeld` tells
// whether the point lies over the held columns at all.
QModelIndex heldIndexAt(const QTableView& v, QPoint point, int held, bool& inHeld) {
    // The flag and the returned index tell different things. Over the held columns but below the
    // last row the index is invalid and the flag true; the caller must then not ask the view,
    // which would find the scrolled column lying underneath.
    inHeld = held > 0 && point.x() >= 0 && point.x() < heldColumnsWidth(v, held);
    if (!inHeld || !v.model())
        return {};
    const int row = v.rowAt(point.y());
    for (int c = 0; c < held; ++c) {
        if (v.isColumnHidden(c))
            continue;
        const int left = v.horizontalHeader()->sectionPosition(c);
        if (point.x() >= left && point.x() < left + v.columnWidth(c))
            return row >= 0 ? v.model()->index(row, c, v.rootIndex()) : QModelIndex();
    }
    return {};
}

// Paints the cells of the held columns, rows firstRow to lastRow, at their
// place over what the view painted for the scrolled columns, as the view
// paints a cell (panel, delegate, grid lines), with a darker line where the
// scrolled columns pass under them.
void paintHeldColumns(const QTableView& v, QPainter& p, QStyleOptionViewItem base, int held,
                      int firstRow, int lastRow) {
    const QAbstractItemModel* model = v.model();
    // An empty model makes the callers pass a last row of -1, which ends here.
    if (!model || held <= 0 || firstRow < 0 || lastRow < firstRow)
        return;
    const int width = heldColumnsWidth(v, held);
    if (width <= 0)
        return;
    // A grid line takes the last pixel at the right and at the bottom of a cell, so a cell of 150
    // by 16 is painted in 149 by 15.
    const int gridSize = v.showGrid() ? 1 : 0;
    const QColor line = QColor::fromRgba(
        static_cast<QRgb>(v.style()->styleHint(QStyle::SH_Table_GridLineColor, &base, &v)));
    if (v.isActiveWindow())
        base.state |= QStyle::State_Active;
    const int top = std::max(0, v.rowViewportPosition(firstRow));
    const int bottom =
        std::min(v.viewport()->height(), v.rowViewportPosition(lastRow) + v.rowHeight(lastRow));
    // The whole strip is wiped first, or the scrolled columns would show through wherever a cell
    // paints no background. It ends at the last row's lower edge and leaves the space below alone.
    p.fillRect(QRect(0, top, width, bottom - top), base.palette.brush(QPalette::Base));
    for (int r = firstRow; r <= lastRow; ++r) {
        if (v.isRowHidden(r))
            continue;
        const int y = v.rowViewportPosition(r);
        const int h = v.rowHeight(r);
        for (int c = 0; c < held; ++c) {
            if (v.isColumnHidden(c))
                continue;
            const int x = v.horizontalHeader()->sectionPosition(c);
            const int w = v.columnWidth(c);
            const QModelIndex index = model->index(r, c, v.rootIndex());
            // Each cell starts from a fresh copy of the base option, so that the selected or focus
            // state of one does not pass to the next.
            QStyleOptionViewItem o = base;
            o.rect = QRect(x, y, w - gridSize, h - gridSize);
            if (v.selectionModel() && v.selectionModel()->isSelected(index))
                o.state |= QStyle::State_Selected;
            if (index == v.currentIndex() && v.hasFocus())
                o.state |= QStyle::State_HasFocus;
            // The order matters: the panel is the background, the delegate paints over it, and the
            // grid lines come last so that neither covers them.
            v.style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &o, &p, &v);
            if (QAbstractItemDelegate* d = v.itemDelegateForIndex(index))
                d->paint(&p, o, index);
            if (gridSize) {
                p.setPen(line);
                p.drawLine(x + w - 1, y, x + w - 1, y + h - 1);
                p.drawLine(x, y + h - 1, x + w - 1, y + h - 1);
            }
        }
    }
    // Drawn after all cells, on the last pixel column of the strip, where it replaces the grid
    // line of the last held column.
    p.setPen(base.palette.color(QPalette::Dark));
    p.drawLine(width - 1, top, width - 1, bottom - 1);
}

} // namespace

// The caption rows of a string grid's view: the grid's header rows alone,
// laid over the top of the cells. They never scroll by themselves: they
// stand exactly as far to the left as the cells do, in pixels, however the
// cells were scrolled (by columns or by pixels, by bar, wheel, keys, a
// click, a resize or new contents), and a wheel turned over them scrolls
// the cells.
class TAUIGridCaptions : public QTableView {
public:
    explicit TAUIGridCaptions(TAUIStringGrid* cells) : QTableView(cells), m_cells(cells) {
        // Makes the value of the scroll bar a pixel offset, so that FollowCells can set it
        // straight from the cells' offset.
        setHorizontalScrollMode(ScrollPerPixel);
    }

    void FollowCells() {
        if (!m_cells)
            return;
        // Read from the header and not from the cells' scroll bar, because the bar counts columns
        // when the cells scroll by columns, while the header's offset is in pixels in both modes.
        const int offset = m_cells->horizontalHeader()->offset();
        QScrollBar* bar = horizontalScrollBar();
        // The captions' own range may not know yet of what the cells show.
        if (bar->maximum() < offset)
            bar->setMaximum(offset);
        bar->setValue(offset);
    }
    // Called while the cells view is being destroyed. Afterwards held() gives 0, FollowCells does
    // nothing and the wheel is ignored, so the captions no longer reach for the other view.
    void Detach() { m_cells = nullptr; }

    QRect visualRect(const QModelIndex& index) const override {
        return heldCellRect(*this, index, QTableView::visualRect(index), held());
    }
    QModelIndex indexAt(const QPoint& point) const override {
        bool inHeld = false;
        const QModelIndex at = heldIndexAt(*this, point, held(), inHeld);
        // The flag decides and not the validity of the index: an invalid answer over the held
        // columns is final.
        return inHeld ? at : QTableView::indexAt(point);
    }

protected:
    void updateGeometries() override {
        QTableView::updateGeometries();
        // The base call works out the scroll range anew and may move the value with it, so the
        // captions are lined up again afterwards.
        FollowCells();
    }
    void scrollContentsBy(int dx, int dy) override {
        QTableView::scrollContentsBy(dx, dy);
        // Scrolling shifts what is already painted, the held columns included. Repainting the
        // whole viewport puts them back in place.
        if (dx != 0 && held() > 0)
            viewport()->update();
    }
    void paintEvent(QPaintEvent* event) override {
        QTableView::paintEvent(event);
        if (held() <= 0 || !model())
            return;
        // Opened only after the base has finished painting, as a widget can't have two painters
        // active at once.
        QPainter p(viewport());
        QStyleOptionViewItem base;
        initViewItemOption(&base);
        paintHeldColumns(*this, p, base, held(), 0, model()->rowCount(rootIndex()) - 1);
    }
    void wheelEvent(QWheelEvent* event) override {
        // Sent to the viewport, where the wheel would have arrived had the mouse been over the
        // cells.
        if (m_cells)
            QCoreApplication::sendEvent(m_cells->viewport(), event);
        else
            event->ignore();
    }

private:
    int held() const { return m_cells ? m_cells->HeldCols() : 0; }

    TAUIStringGrid* m_cells = nullptr;
};

// ---------------------------------------------------------------- TAUIStringGridDelegate

TAUIStringGridDelegate::TAUIStringGridDelegate(TAStringGrid* grid, const QAbstractItemModel* model,
                                               QObject* parent, TShownText shownText)
    : QStyledItemDelegate(parent), m_grid(grid), m_model(model), m_shownText(std::move(shownText)) {
}

// Turns a stored text into the one to display. Header cells, and grids for which no conversion was
// given, show the stored text. The conversion learns the column but not the row, so it has to be
// the same all the way down a column.
QString TAUIStringGridDelegate::ShownText(const QModelIndex& index, const QString& stored) const {
    if (!m_shownText || !m_grid || index.row() < m_grid->FixedRows() ||
        index.column() < m_grid->FixedCols())
        return stored;
    return m_shownText(index.column(), stored);
}

void TAUIStringGridDelegate::initStyleOption(QStyleOptionViewItem* option,
                                             const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // m_model is the grid for the cells view and the proxy for the caption rows. For an index of
    // any other model the row and column would not be places in the grid, so the cell keeps its
    // plain look.
    if (!m_grid || index.model() != m_model)
        return;
    // Header cells look like buttons, as in the system.
    if (index.row() < m_grid->FixedRows() || index.column() < m_grid->FixedCols()) {
        option->backgroundBrush = option->palette.button();
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::ButtonText));
        return;
    }
    // A column only the program writes looks apart from those the user types.
    if (m_grid->Editable() && m_grid->ReadOnlyCell(index.column(), index.row()))
        option->backgroundBrush = option->palette.alternateBase();
    // A figure the program worked out where the user may type one stands in
    // another colour and slanted: typed over, it becomes the user's.
    if (m_grid->WorkedOutCell(index.column(), index.row())) {
        option->palette.setColor(QPalette::Text, kWorkedOutTextColor);
        option->font.setItalic(true);
    }
    option->text = ShownText(index, option->text);
}

// The base fills the editor with the stored text; a line edit then gets the shown form, so the
// user goes on from what the cell displayed. Other editors keep the stored value.
void TAUIStringGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(ShownText(index, line->text()));
}

// Ends in one of three ways: the text is refused, it is unchanged, or it is written. If 0.5 is
// stored and shown as 50%, leaving 50% in the editor writes nothing; without that test the shown
// form would replace the stored one.
void TAUIStringGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                          const QModelIndex& index) const {
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && !AcceptText(index, line->text()))
        return;
    // A text left as shown keeps its stored form.
    if (line && line->text() == ShownText(index, index.data(Qt::EditRole).toString()))
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}

// The plain delegate takes any text. A subclass overrides this to refuse one, and setModelData
// then leaves the model as it was.
bool TAUIStringGridDelegate::AcceptText(const QModelIndex&, const QString&) const {
    return true;
}

// ---------------------------------------------------------------- TAUICheckedCellDelegate

TAUICheckedCellDelegate::TAUICheckedCellDelegate(TAStringGrid* grid, QObject* parent,
                                                 TRefusal refusal, TTell tell, TShownText shownText)
    : TAUIStringGridDelegate(grid, grid, parent, std::move(shownText)),
      m_refusal(std::move(refusal)), m_tell(std::move(tell)) {}

// The refusal function answers with a reason, and an empty reason means the text is accepted.
// Without such a function every text passes.
bool TAUICheckedCellDelegate::AcceptText(const QModelIndex& index, const QString& text) const {
    const QString why = m_refusal ? m_refusal(index.column(), index.row(), text) : QString();
    if (why.isEmpty())
        return true;
    // The message waits for the event loop because this runs in the middle of a commit, where a
    // modal window would take the focus from the closing editor. The function and the reason are
    // copied into the lambda, so it doesn't depend on the delegate still being there.
    if (m_tell)
        QTimer::singleShot(0, [tell = m_tell, why] { tell(why); });
    return false;
}

// ---------------------------------------------------------------- TAUIStringGrid

TAUIStringGrid::TAUIStringGrid(TAStringGrid* grid, QWidget* parent) : QTableView(parent) {
    // Only a grid made here gets the view as its parent; one passed in keeps the owner it has.
    if (!grid)
        grid = new TAStringGrid(this);
    m_grid = grid;
    setModel(grid);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The minimum sizes are lowered so that the style's own minimum can't override the grid's
    // values: rows may be 1 pixel high and columns may shrink to nothing.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setItemDelegate(new TAUIStringGridDelegate(grid, grid, this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);

    // The caption view reads the grid through the proxy, and its delegate is given the proxy as
    // its model. Given the grid instead, it would take the caption cells for foreign ones and
    // leave them unstyled.
    auto* proxy = new HeaderRowsProxy(grid, this);
    m_frozen = new TAUIGridCaptions(this);
    m_frozen->setObjectName(QStringLiteral("FrozenRows"));
    m_frozen->setModel(proxy);
    m_frozen->setItemDelegate(new TAUIStringGridDelegate(grid, proxy, m_frozen));
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setSelectionMode(QAbstractItemView::NoSelection);
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->horizontalHeader()->hide();
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setMinimumSectionSize(1);
    m_frozen->horizontalHeader()->setMinimumSectionSize(0);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // over a column line.
    m_frozen->viewport()->setMouseTracking(true);
    m_frozen->viewport()->installEventFilter(this);
    // The viewport and the caption view are both children of this widget, so their stacking
    // decides which is seen; the captions have to lie on top.
    viewport()->stackUnder(m_frozen);

    connect(grid, &TAStringGrid::FixedChanged, this, [this, proxy] {
        // The proxy goes first, so that the caption view already has its new rows when the sizes
        // are set.
        proxy->refresh();
        applyFixed();
        applyHeld();
    });
    // Widths are decided in the grid and passed on to both views, which keeps the column lines of
    // captions and cells on the same pixels.
    connect(grid, &TAStringGrid::ColWidthChanged, this, [this](int col, int width) {
        setColumnWidth(col, width);
        m_frozen->setColumnWidth(col, width);
    });
    // Catches width changes made on the view directly, which do not go through the grid's signal.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { followColumns(); });
    connect(grid, &TAStringGrid::RowHeightChanged, this, [this] { applyFixed(); });
    connect(grid, &TAStringGrid::CurrentChanged, this, &TAUIStringGrid::followGridCurrent);
    connect(grid, &QAbstractItemModel::columnsInserted, this, [this] { applyWidths(); });
    connect(grid, &QAbstractItemModel::rowsInserted, this, [this] { updateFrozenGeometry(); });
    connect(grid, &QAbstractItemModel::rowsRemoved, this, [this] {
        updateFrozenGeometry();
        // Qt picks another current cell by itself when rows go; this puts the grid's choice back
        // in force.
        followGridCurrent(m_grid->Col(), m_grid->Row());
    });

    // The signals above tell only of later changes. What the grid already holds has to be taken
    // over once by hand.
    applyFixed();
    followGridCurrent(grid->Col(), grid->Row());
}

// In an editable grid a typed character opens the editor; the base's search would use it to jump
// to a matching cell instead.
void TAUIStringGrid::keyboardSearch(const QString& search) {
    if (!m_grid || !m_grid->Editable())
        QTableView::keyboardSearch(search);
}

TAUIStringGrid::~TAUIStringGrid() {
    // A grid owned by this view dies after the view part of the object: its
    // last signals must not reach the view any more, nor the caption rows
    // ask it where the cells stand.
    if (m_grid)
        m_grid->disconnect(this);
    m_frozen->Detach();
}

QTableView* TAUIStringGrid::FrozenView() const {
    return m_frozen;
}

void TAUIStringGrid::SetHeldCols(int n) {
    n = std::max(0, n);
    if (n == m_heldDataCols)
        return;
    m_heldDataCols = n;
    applyHeld();
}

// The larger of the fixed columns and the number asked for, but no more than there are columns.
// With 1 fixed, 3 asked for and 2 present the result is 2. The number asked for is kept, so it
// takes full effect once more columns arrive.
int TAUIStringGrid::HeldCols() const {
    if (!m_grid)
        return 0;
    return std::min(std::max(m_grid->FixedCols(), m_heldDataCols), m_grid->ColCount());
}

int TAUIStringGrid::HeldWidth() const {
    return heldColumnsWidth(*this, HeldCols());
}

void TAUIStringGrid::applyHeld() {
    // Scrolled by columns, a column narrower than the held ones could never
    // come whole into sight right of them.
    if (HeldCols() > 0)
        setHorizontalScrollMode(ScrollPerPixel);
    viewport()->update();
    m_frozen->viewport()->update();
    // A growing strip may now cover the current cell, and scrollTo brings it out again.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

// Qt places an open editor by this rectangle, so the shifted answer is what keeps an editor in a
// held column over its cell.
QRect TAUIStringGrid::visualRect(const QModelIndex& index) const {
    return heldCellRect(*this, index, QTableView::visualRect(index), HeldCols());
}

QModelIndex TAUIStringGrid::indexAt(const QPoint& point) const {
    bool inHeld = false;
    const QModelIndex at = heldIndexAt(*this, point, HeldCols(), inHeld);
    return inHeld ? at : QTableView::indexAt(point);
}

// The base knows only the scrolled places of the cells. Without the added strip, a change of
// selection would leave the held cells painted in their old state.
QRegion TAUIStringGrid::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region = QTableView::visualRegionForSelection(selection);
    const int held = HeldCols();
    if (held <= 0)
        return region;
    const int width = HeldWidth();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.left() >= held)
            continue;
        const int top = rowViewportPosition(range.top());
        const int bottom = rowViewportPosition(range.bottom()) + rowHeight(range.bottom());
        // Covers the full held width for the rows of the range, even if fewer of those columns are
        // selected; the extra area just gets repainted.
        region += QRect(0, top, width, bottom - top);
    }
    return region;
}

void TAUIStringGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    const int held = HeldCols();
    if (held <= 0 || !model())
        return;
    const int rows = model()->rowCount(rootIndex());
    int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    // No row at the top edge means there are no cells to paint.
    if (first < 0)
        return;
    // The rows end above the lower edge of the viewport, so the last one is taken.
    if (last < 0)
        last = rows - 1;
    QPainter p(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    paintHeldColumns(*this, p, base, held, first, last);
}

void TAUIStringGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (dx != 0 && HeldCols() > 0) {
        // The held columns were moved with the rest: shown again in place,
        // an editor in one of them with them.
        viewport()->update();
        updateEditorGeometries();
    }
    if (m_frozen)
        m_frozen->FollowCells();
}

void TAUIStringGrid::updateGeometries() {
    QTableView::updateGeometries();
    // The constructor sets the model before it creates the caption view, and Qt can call this
    // override in between.
    if (m_frozen) {
        followColumns();
        updateFrozenGeometry();
    }
}

void TAUIStringGrid::followColumns() {
    // A column the window hides (or shows again) takes its caption with it,
    // whenever it was hidden: before or after the grid got its columns.
    const int count = std::min(model()->columnCount(), m_frozen->model()->columnCount());
    for (int c = 0; c < count; ++c) {
        const bool hidden = isColumnHidden(c);
        // This runs at each new layout of the view, so values are set only where they differ.
        if (m_frozen->isColumnHidden(c) != hidden)
            m_frozen->setColumnHidden(c, hidden);
        // A hidden column reports a width of 0. Copying that would lose the caption's width for
        // the time the column is shown again.
        if (!hidden && m_frozen->columnWidth(c) != columnWidth(c))
            m_frozen->setColumnWidth(c, columnWidth(c));
    }
}

// Takes row heights, widths and the number of header rows over from the grid. The geometry comes
// last because the height of the caption view is the sum of the row heights set before.
void TAUIStringGrid::applyFixed() {
    if (!m_grid)
        return;
    verticalHeader()->setDefaultSectionSize(m_grid->DefaultRowHeight());
    m_frozen->verticalHeader()->setDefaultSectionSize(m_grid->DefaultRowHeight());
    applyWidths();
    m_frozen->setVisible(m_grid->FixedRows() > 0);
    updateFrozenGeometry();
}

// The grid's widths win here: a width set only on the view is overwritten.
void TAUIStringGrid::applyWidths() {
    if (!m_grid)
        return;
    for (int c = 0; c < m_grid->ColCount(); ++c) {
        setColumnWidth(c, m_grid->ColWidths(c));
        m_frozen->setColumnWidth(c, m_grid->ColWidths(c));
    }
}

// Uses the heights of the view's rows and not the grid's default, so the captions cover exactly
// the pixels those rows take up.
int TAUIStringGrid::fixedRowsHeight() const {
    int h = 0;
    if (m_grid)
        for (int r = 0; r < m_grid->FixedRows(); ++r)
            h += rowHeight(r);
    return h;
}

// Lays the captions over the top of the viewport, no higher than the viewport itself: three header
// rows of 16 need 48 pixels, but in a viewport 40 high they get 40.
void TAUIStringGrid::updateFrozenGeometry() {
    const QRect vp = viewport()->geometry();
    m_frozen->setGeometry(vp.left(), vp.top(), vp.width(),
                          std::min(fixedRowsHeight(), vp.height()));
    m_frozen->FollowCells();
}

void TAUIStringGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

// Keys can't lead into the header cells: a move that would end in one leaves the current cell
// where it is.
QModelIndex TAUIStringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (m_grid && next.isValid() &&
        (next.row() < m_grid->FixedRows() || next.column() < m_grid->FixedCols()))
        return currentIndex();
    return next;
}

void TAUIStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int held = HeldCols();
    if (held > 0 && index.isValid() && index.column() < held) {
        // A held column is in sight at every horizontal position: only the
        // rows scroll to it.
        const int x = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(x);
    } else {
        QTableView::scrollTo(index, hint);
        // A column brought into sight under the held ones comes out right
        // of them.
        const int width = held > 0 && index.isValid() ? HeldWidth() : 0;
        QScrollBar* bar = horizontalScrollBar();
        // Scrolls back until the column's left edge is clear of the held strip or the bar is at
        // its minimum. By pixels one step is enough: with a strip of 180 and a left edge at 140
        // the bar goes back 40. By columns it goes one column at a time and measures again. A
        // width of 0 skips the loop.
        for (int left = columnViewportPosition(index.column());
             width > 0 && left < width && bar->value() > bar->minimum();
             left = columnViewportPosition(index.column())) {
            if (horizontalScrollMode() == ScrollPerPixel)
                bar->setValue(bar->value() - (width - left));
            else
                bar->setValue(bar->value() - 1);
        }
    }
    if (!m_grid || !index.isValid())
        return;
    const int fixed = m_grid->FixedRows();
    if (index.row() < fixed)
        return;
    // The first data rows of the view lie under the frozen header rows.
    if (verticalScrollMode() == ScrollPerItem) {
        // Here the bar's value is the number of the top row. With one header row, row 10 needs a
        // value of 9 at most: row 9 then lies under the captions and row 10 right below them.
        if (verticalScrollBar()->value() > index.row() - fixed)
            verticalScrollBar()->setValue(std::max(0, index.row() - fixed));
    } else if (visualRect(index).top() < fixedRowsHeight()) {
        // Scrolls back by the hidden part alone: with captions 16 high and the cell's top at 6,
        // that is 10 pixels.
        verticalScrollBar()->setValue(verticalScrollBar()->value() -
                                      (fixedRowsHeight() - visualRect(index).top()));
    }
}

void TAUIStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // While m_syncing is set the change came from the grid, and reporting it back would start the
    // circle again.
    if (m_syncing || !m_grid || !current.isValid())
        return;
    if (current.row() < m_grid->FixedRows() || current.column() < m_grid->FixedCols()) {
        // A header cell cannot be current: back to the grid's current cell.
        QTimer::singleShot(0, this, [this] {
            // Runs from the event loop, after Qt has finished the change of cell it is in the
            // middle of now. The grid is tested again because time has passed since.
            if (m_grid)
                followGridCurrent(m_grid->Col(), m_grid->Row());
        });
        return;
    }
    // SetCurrent makes the grid announce its new cell, which leads to followGridCurrent; the flag
    // makes that call return at once. Note that the grid takes column then row, a model index row
    // then column.
    m_syncing = true;
    m_grid->SetCurrent(current.column(), current.row());
    m_syncing = false;
}

void TAUIStringGrid::followGridCurrent(int col, int row) {
    if (m_syncing || !m_grid)
        return;
    const QModelIndex idx = m_grid->index(row, col);
    // A place outside the grid, as in one without rows, is ignored, and a cell that is already
    // current needs no work.
    if (!idx.isValid() || idx == currentIndex())
        return;
    m_syncing = true;
    setCurrentIndex(idx);
    m_syncing = false;
}

bool TAUIStringGrid::eventFilter(QObject* watched, QEvent* event) {
    // Columns are resized by dragging a column line in the header rows.
    if (watched == m_frozen->viewport() && m_grid) {
        auto columnLineAt = [this](int x) {
            const int held = HeldCols();
            const int heldWidth = HeldWidth();
            for (int c = 0; c < m_grid->ColCount(); ++c) {
                // A column is found by its right edge: with widths of 30 and 150, x = 182 is
                // within reach of the line at 180 and gives column 1. The search runs from the
                // left, so of two lines equally in reach the left column wins.
                const int right = shownColumnLeft(*m_frozen, c, held) + m_frozen->columnWidth(c);
                if (c >= held && right < heldWidth)
                    continue; // passed under the held columns
                if (std::abs(x - right) <= ResizeGrip)
                    return c;
            }
            return -1;
        };
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            const int c = columnLineAt(me->position().toPoint().x());
            // Only the left button on a line starts a drag. Other presses fall through to the base
            // and are not swallowed.
            if (me->button() == Qt::LeftButton && c >= 0) {
                m_dragCol = c;
                m_dragStartX = me->position().toPoint().x();
                m_dragStartWidth = m_grid->ColWidths(c);
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(event);
            const int x = me->position().toPoint().x();
            if (m_dragCol >= 0) {
                // Counted from where the drag began and not from the last move, so stopping at
                // zero leaves no error behind. Started at x = 180 with width 150, x = 200 gives
                // 170, and x = 10 gives -20, held at 0. The grid's signal then resizes both views.
                m_grid->SetColWidths(m_dragCol, std::max(0, m_dragStartWidth + x - m_dragStartX));
                return true;
            }
            // Reached only when no column is being dragged, so the cursor keeps its shape during a
            // drag.
            m_frozen->viewport()->setCursor(columnLineAt(x) >= 0 ? Qt::SplitHCursor
                                                                 : Qt::ArrowCursor);
            break;
        }
        case QEvent::MouseButtonRelease:
            if (m_dragCol >= 0) {
                m_dragCol = -1;
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

TAUIStringGrid* CreatePropertyGrid(QWidget* parent) {
    auto* grid = new TAStringGrid(4, 2, 1, 1);
    auto* view = new TAUIStringGrid(grid, parent);
    // The view needs the grid when it is built, so the parent can be set only afterwards. From
    // here on the grid is destroyed along with the view.
    grid->setParent(view);
    view->setObjectName(QStringLiteral("PropertyGrid"));
    grid->SetCells(0, 0, QStringLiteral("№"));
    grid->SetCells(1, 0, QStringLiteral("Subject"));
    grid->SetCells(2, 0, QStringLiteral("Property"));
    grid->SetCells(3, 0, QStringLiteral("Object"));
    const int widths[] = {30, 150, 150, 150};
    for (int c = 0; c < 4; ++c)
        grid->SetColWidths(c, widths[c]);
    grid->SetDefaultRowHeight(16);
    return view;
}

// ---------------------------------------------------------------- TAUIDataGrid

class TAUIDataGrid::Model : public QAbstractTableModel {
public:
    QStringList titles;
    // The model holds titles and no records, so the view shows a header over an empty body.
    int rowCount(const QModelIndex& = QModelIndex()) const override { return 0; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        // A flat table has no columns below a cell, which is what a valid parent would ask about.
        return parent.isValid() ? 0 : int(titles.size());
    }
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return titles.value(section);
        return QVariant();
    }
    void add(const QString& title) {
        // The begin and end calls tell the attached view of the new column. Its header has the
        // section by the time add returns, and AddColumn relies on that to set the width.
        beginInsertColumns(QModelIndex(), int(titles.size()), int(titles.size()));
        titles.append(title);
        endInsertColumns();
    }
};

TAUIDataGrid::TAUIDataGrid(QWidget* parent) : QTableView(parent), m_model(new Model) {
    setObjectName(QStringLiteral("DataGrid"));
    setModel(m_model.get());
    // Lets the user drag columns into another order. Column numbers in this class stay logical
    // ones, in the order of adding; only the header knows the order on screen.
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setMinimumSectionSize(0);
}

TAUIDataGrid::~TAUIDataGrid() {
    // The members are destroyed before the base view is, so the view has to let go of the model
    // while it still exists.
    setModel(nullptr);
}

// Field names and titles are two lists that share one index, so each call must add to both. The
// new column is the last of them, hence size - 1.
void TAUIDataGrid::AddColumn(const QString& fieldName, const QString& title, int width) {
    m_fields.append(fieldName);
    m_model->add(title);
    setColumnWidth(int(m_fields.size()) - 1, width);
}

QString TAUIDataGrid::Title(int column) const {
    return m_model->titles.value(column);
}

int TAUIDataGrid::ColumnWidth(int column) const {
    return columnWidth(column);
}

void TAUIDataGrid::SetColumnWidth(int column, int width) {
    // Throws for an unknown column. The C functions that lead here catch it, so their callers see
    // only that nothing changed.
    if (column < 0 || column >= ColumnCount())
        throw std::out_of_range("Grid index out of range");
    setColumnWidth(column, width);
}

// ---------------------------------------------------------------- widths

int GridColumnWidthFromPercent(int base, int percent, int minimum) {
    // Multiplied in 64 bits so that a large base can't overflow before the division. The fraction
    // is cut off: 50 percent of 333 is 166, and a minimum of 200 would raise that to 200.
    const int w = int((long long)base * percent / 100);
    return w < minimum ? minimum : w;
}

void FitGridColumnsToTexts(TAUIStringGrid& view, int maxWidth) {
    TAStringGrid* grid = view.Grid();
    if (!grid)
        return;
    // With this library's delegate the text is measured as displayed, which may be longer or
    // shorter than the stored one; with another delegate the stored text counts.
    const auto* delegate = dynamic_cast<const TAUIStringGridDelegate*>(view.itemDelegate());
    const QFontMetrics fm(view.font());
    // The cell's text margins on both sides and the grid line.
    const int room =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) +
        fm.averageCharWidth() + 1;
    for (int c = 0; c < grid->ColCount(); ++c) {
        int widest = 0;
        // Header rows are measured too, so a long caption widens its column like any other text.
        for (int r = 0; r < grid->RowCount(); ++r) {
            const QString stored = grid->Cells(c, r);
            const QString shown =
                delegate ? delegate->ShownText(grid->index(r, c), stored) : stored;
            widest = std::max(widest, fm.horizontalAdvance(shown));
        }
        // Written to the grid, whose signal passes the width on to the views. A column without
        // texts still gets the margins. With a limit of 300, a text of 280 and margins of 15 give
        // 295; a text of 290 would give 305 and is cut to 300.
        grid->SetColWidths(c, std::min(maxWidth, widest + room));
    }
}

int WindowWidthForColumns(const QTableView& grid, int extra) {
    int width = 2 * grid.frameWidth() + extra;
    if (grid.verticalHeader()->isVisible())
        width += grid.verticalHeader()->width();
    // The vertical scroll bar is counted whether or not it is showing, so that its appearing
    // doesn't take width from the columns.
    width += grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < (grid.model() ? grid.model()->columnCount() : 0); ++c)
        if (!grid.isColumnHidden(c))
            width += grid.columnWidth(c);
    const QScreen* screen = grid.screen();
    // Leaves 20 pixels of the usable screen width free: on 1920 the result is at most 1900.
    if (screen)
        width = std::min(width, screen->availableGeometry().width() - 20);
    return width;
}

int FitGridColumnWidth(int gridWidth, int percent, int minimum, int maximum) {
    // (gridWidth - 30) * percent / 100 rounded with halves to the even
    // neighbour, in integers so that no rounding mode is involved.
    const long long n = (long long)(gridWidth - 30) * percent;
    // For a grid of 135 and 50 percent, n is 5250: q = 52 with rest 50, and 52 is even, so it
    // stays. For 137, n is 5350: q = 53 is odd and goes up to 54.
    long long q = n / 100;
    // The remainder takes the sign of n, so a grid narrower than 30 gives a negative one, and the
    // second branch rounds it the same way downwards.
    const long long rem = n % 100;
    if (rem > 50 || (rem == 50 && q % 2 != 0))
        ++q;
    else if (rem < -50 || (rem == -50 && q % 2 != 0))
        --q;
    // The 4 pixels come off after the rounding and before the limits, so the limits hold for the
    // final width: 52 becomes 48, and 54 becomes 50.
    int w = int(q) - 4;
    if (w < minimum)
        w = minimum;
    else if (w > maximum)
        w = maximum;
    return w;
}

// Each column gets a section of its own, named from the prefix, the separator, the grid's object
// name and the field name. Loading finds it only if all four are the same again. The index stored
// is the place on screen, not the logical number.
void SaveDataGridColumns(TAUIDataGrid& grid, TAbstractSettings* settings, const QString& prefix,
                         QChar separator) {
    if (!settings)
        return;
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        const QString section =
            GridColumnSection(prefix, separator, grid.objectName(), grid.FieldName(c));
        settings->WriteInteger(section, QStringLiteral("Index"),
                               grid.horizontalHeader()->visualIndex(c));
        settings->WriteInteger(section, QStringLiteral("Width"), grid.ColumnWidth(c));
    }
}

void LoadDataGridColumns(TAUIDataGrid& grid, TAbstractSettings* settings, const QString& prefix,
                         QChar separator) {
    if (!settings)
        return;
    try {
        const int count = grid.ColumnCount();
        QList<int> positions;
        for (int c = 0; c < count; ++c) {
            const QString section =
                GridColumnSection(prefix, separator, grid.objectName(), grid.FieldName(c));
            const int w = settings->ReadInteger(section, QStringLiteral("Width"), -1);
            // A missing width reads as -1 and leaves the column as it is; so does a stored 0 or a
            // negative number.
            if (w > 0)
                grid.SetColumnWidth(c, w);
            // A column without a stored place asks for its own logical number, so with nothing
            // stored at all the order is that of adding.
            positions.append(settings->ReadInteger(section, QStringLiteral("Index"), c));
        }
        // The stored positions restore the order only when they are a valid
        // arrangement of the columns; anything else keeps the current order.
        QList<bool> seen(count, false);
        // For three columns 2, 0, 1 is accepted, while 0, 0, 1 is refused for its duplicate and 0,
        // 1, 3 for its range. The widths read above stay applied even then.
        for (int p : positions) {
            if (p < 0 || p >= count || seen[p])
                return;
            seen[p] = true;
        }
        QHeaderView* header = grid.horizontalHeader();
        // Fills the places from the left; a later move shifts only sections further right, so
        // finished places stay put. With 2, 0, 1 stored, column 1 goes to place 0, column 2 to
        // place 1 and column 0 ends at place 2.
        for (int target = 0; target < count; ++target) {
            const int logical = int(positions.indexOf(target));
            header->moveSection(header->visualIndex(logical), target);
        }
    } catch (...) {
        // loading ends silently
    }
}

// Gives null when the current cell has no editor. A widget set on that cell with setIndexWidget is
// found in the same way and counts as an editor too.
QWidget* OpenCellEditor(const QAbstractItemView* view) {
    // Editing starts at the current cell and ends when another becomes
    // current.
    return view ? view->indexWidget(view->currentIndex()) : nullptr;
}

// True for the editor itself and for any widget below it. An object that is no widget gives false.
bool IsOpenCellEditor(const QAbstractItemView* view, const QObject* object) {
    const QWidget* editor = OpenCellEditor(view);
    if (!editor)
        return false;
    // Across windows: an editor's context menu is a window of its own.
    for (auto* w = qobject_cast<const QWidget*>(object); w; w = w->parentWidget())
        if (w == editor)
            return true;
    return false;
}

bool CommitOpenCellEditor(QAbstractItemView* view) {
    QWidget* editor = OpenCellEditor(view);
    if (!editor)
        return false;
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex());
    if (!delegate)
        delegate = view->itemDelegate();
    // The view listens to these signals and does its usual work: the first writes the text through
    // setModelData, the second removes the editor. The commit has to come first, while the editor
    // still holds the text. The result tells that an editor was open, not that its text was
    // accepted.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// Takes either the grid or the view showing it, so the functions below work with both kinds of
// handle. Null or any other object gives null.
TAStringGrid* StringGridOf(QObject* object) {
    if (auto* grid = qobject_cast<TAStringGrid*>(object))
        return grid;
    if (auto* view = qobject_cast<TAUIStringGrid*>(object))
        return view->Grid();
    return nullptr;
}

// ---------------------------------------------------------------- table entries

namespace {

// An untyped pointer can't be adjusted for base classes, so the handle must have been made from a
// QObject pointer. This is why UI_CreateGrid casts to QObject before it returns.
QObject* objectOf(void* p) {
    return static_cast<QObject*>(p);
}

// Only the first character counts; an empty text gives the null character.
QChar separatorOf(const AWideChar* text) {
    const QString s = AWideToQString(text);
    return s.isEmpty() ? QChar() : s.at(0);
}

// The data grid is tried first, then the string grid or its view; any other object is passed over
// silently.
void setColumnWidthOf(QObject* object, int column, int width) {
    if (auto* data = qobject_cast<TAUIDataGrid*>(object)) {
        data->SetColumnWidth(column, width);
    } else if (TAStringGrid* grid = StringGridOf(object)) {
        grid->SetColWidths(column, width);
    }
}

// Result codes of the row operations below: 0 when the operation ran through, -1 when the handle
// leads to no string grid or an exception was thrown.
template <typename F> int32_t guardedGrid(void* object, F&& f) {
    try {
        TAStringGrid* grid = StringGridOf(objectOf(object));
        if (!grid)
            return -1;
        f(*grid);
        return 0;
    } catch (...) {
        return -1;
    }
}

} // namespace

void UI_AddGridColumn(void* grid, const AWideChar* fieldName, const AWideChar* title,
                      int32_t width) {
    try {
        if (auto* g = qobject_cast<TAUIDataGrid*>(objectOf(grid)))
            g->AddColumn(AWideToQString(fieldName), AWideToQString(title), width);
    } catch (...) {
    }
}

// Kind 0 makes a property grid and kind 1 a data grid; any other kind gives null. If the parent is
// no widget the grid has no owner, and the caller has to destroy it.
void* UI_CreateGrid(void* parent, int32_t kind) {
    try {
        auto* p = qobject_cast<QWidget*>(objectOf(parent));
        if (kind == 0)
            return static_cast<QObject*>(CreatePropertyGrid(p));
        if (kind == 1) {
            auto* grid = new TAUIDataGrid(p);
            if (p) {
                // The data grid fills its parent.
                QLayout* layout = p->layout();
                // A layout the parent already has is used as it stands, margins included; only one
                // made here gets margins of zero.
                if (!layout) {
                    layout = new QVBoxLayout(p);
                    layout->setContentsMargins(0, 0, 0, 0);
                }
                layout->addWidget(grid);
            }
            return static_cast<QObject*>(grid);
        }
    } catch (...) {
    }
    return nullptr;
}

// The settings pointer is cast without a check, so it has to be a TAbstractSettings pointer and
// not one to a derived class with another address. A grid of any other kind is left alone.
void UI_LoadGridColumns(void* grid, void* settings, const AWideChar* prefix,
                        const AWideChar* separator) {
    try {
        if (auto* g = qobject_cast<TAUIDataGrid*>(objectOf(grid)))
            LoadDataGridColumns(*g, static_cast<TAbstractSettings*>(settings),
                                AWideToQString(prefix), separatorOf(separator));
    } catch (...) {
    }
}

void UI_SaveGridColumns(void* grid, void* settings, const AWideChar* prefix,
                        const AWideChar* separator) {
    try {
        if (auto* g = qobject_cast<TAUIDataGrid*>(objectOf(grid)))
            SaveDataGridColumns(*g, static_cast<TAbstractSettings*>(settings),
                                AWideToQString(prefix), separatorOf(separator));
    } catch (...) {
    }
}

// The width is a share of the given base with a lower limit only: 25 percent of 640 gives 160.
void UI_SetGridColumnWidth(void* grid, int32_t column, int32_t base, int32_t percent,
                           int32_t minimum) {
    try {
        setColumnWidthOf(objectOf(grid), column,
                         GridColumnWidthFromPercent(base, percent, minimum));
    } catch (...) {
    }
}

// Differs from UI_SetGridColumnWidth in taking 30 pixels off the grid's width first, in rounding
// instead of cutting, and in having an upper limit as well.
void UI_FitGridColumnWidth(void* grid, int32_t column, int32_t gridWidth, int32_t percent,
                           int32_t minimum, int32_t maximum) {
    try {
        setColumnWidthOf(objectOf(grid), column,
                         FitGridColumnWidth(gridWidth, percent, minimum, maximum));
    } catch (...) {
    }
}

void UI_SetGridDataSource(void* grid, void* dataSource) {
    try {
        if (auto* g = qobject_cast<TAUIDataGrid*>(objectOf(grid)))
            g->SetDataSource(objectOf(dataSource));
    } catch (...) {
    }
}

int32_t UI_ClearGrid(void* grid) {
    return guardedGrid(grid, [](TAStringGrid& g) { ClearGrid(g); });
}

int32_t UI_DeleteGridRow(void* grid) {
    return guardedGrid(grid, [](TAStringGrid& g) { DeleteCurrentGridRow(g); });
}

// Swaps the current row with the one below it, so the current row is the upper one of the pair.
int32_t UI_MoveGridRowDown(void* grid) {
    return guardedGrid(grid, [](TAStringGrid& g) { SwapGridRowWithNext(g, g.Row()); });
}

int32_t UI_MoveGridRowUp(void* grid) {
    return guardedGrid(grid, [](TAStringGrid& g) { MoveCurrentGridRowUp(g); });
}
