#pragma once
// Grid windows of the UI module: the view of a string grid (header rows
// frozen at the top, fixed columns drawn as headers), the property grid, the
// data grid of the UI table, and the UI table's grid entries.
//
// Object references crossing the UI table are QObject pointers passed as
// void*; texts are table wide strings (AWideString.h).

#include "AStringGrid.h"
#include "AWideString.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <memory>
#include <stdint.h>

class TAbstractSettings;

// The cell delegate of a string grid's view. Header cells (fixed rows and
// columns) look like buttons. A data cell may be shown otherwise than it is
// stored (a number with the user's decimal separator): it is painted and
// edited as shownText gives it, and an edit committed as shown keeps the
// stored text, so that only what the user changed is written.
// The text colour of a cell the program worked out (TAStringGrid::WorkedOutCell).
inline const QColor kWorkedOutTextColor = QColor(0, 0, 160);

class TAUIStringGridDelegate : public QStyledItemDelegate {
public:
    // Column and stored text to the text shown; empty: shown as stored.
    using TShownText = std::function<QString(int col, const QString& stored)>;

    // grid: the cells; model: the model of the view the delegate paints
    // (the grid, or a proxy of its header rows).
    TAUIStringGridDelegate(TAStringGrid* grid, const QAbstractItemModel* model, QObject* parent,
                           TShownText shownText = {});

    // The text a cell of the grid shows for its stored text.
    QString ShownText(const QModelIndex& index, const QString& stored) const;

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // Whether a typed text may go into the cell; false leaves the cell as it
    // was. Every text by default.
    virtual bool AcceptText(const QModelIndex& index, const QString& text) const;

private:
    QPointer<TAStringGrid> m_grid;
    const QAbstractItemModel* m_model;
    TShownText m_shownText;
};

// The cell editor of a table whose data cells are checked as they are
// typed: a text for which `refusal` gives a message is not taken (the cell
// keeps its value), and `tell` gets the message once the editor has closed,
// so that the message box's focus change does not commit the editor again.
class TAUICheckedCellDelegate : public TAUIStringGridDelegate {
public:
    // Why the text cannot stand in the cell (grid column and row); empty
    // when it can.
    using TRefusal = std::function<QString(int col, int row, const QString& text)>;
    using TTell = std::function<void(const QString& message)>;

    TAUICheckedCellDelegate(TAStringGrid* grid, QObject* parent, TRefusal refusal, TTell tell,
                            TShownText shownText = {});

protected:
    bool AcceptText(const QModelIndex& index, const QString& text) const override;

private:
    TRefusal m_refusal;
    TTell m_tell;
};

class TAUIGridCaptions;

// A QTableView over a TAStringGrid. The grid's header rows stay at the top
// while the data rows scroll, each caption over its column at every
// horizontal position, however the cells were scrolled; the grid's fixed
// columns, and as many data columns as the window holds, stay at the left
// while the other columns scroll sideways under them. The current cell
// follows the grid's Row and Col both ways; column widths and the row height
// follow the grid's ColWidths and DefaultRowHeight (a user's drag writes the
// width back to the grid).
class TAUIStringGrid : public QTableView {
    Q_OBJECT
public:
    // Shows grid (not owned), or a grid of its own when grid is null.
    explicit TAUIStringGrid(TAStringGrid* grid = nullptr, QWidget* parent = nullptr);
    ~TAUIStringGrid() override;

    TAStringGrid* Grid() const { return m_grid; }
    // The view showing the header rows over the top of the data rows.
    QTableView* FrozenView() const;
    // The first n data columns stay at the left while the others scroll
    // sideways; unlike the grid's fixed columns they stay data: a click
    // makes their cell current, keys reach them, they are edited and
    // searched. The columns then scroll by pixels, so that every column
    // comes whole into sight right of the held ones.
    void SetHeldCols(int n);
    // The columns held at the left: the grid's fixed columns, or the data
    // columns held, whichever are more.
    int HeldCols() const;
    // The width of the held columns, where the scrolled columns start.
    int HeldWidth() const;
    // In a grid the user types into, a key on a cell that takes no text (a
    // result) leaves the current cell where it is: Qt's type-ahead would move
    // it to another row whose text begins so.
    void keyboardSearch(const QString& search) override;

    // A held column's cells stand at the left whatever the scroll.
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFixed();
    void applyHeld();
    void applyWidths();
    void updateFrozenGeometry();
    void followColumns();
    void followGridCurrent(int col, int row);
    int fixedRowsHeight() const;

    QPointer<TAStringGrid> m_grid;
    TAUIGridCaptions* m_frozen = nullptr;
    int m_heldDataCols = 0;
    bool m_syncing = false;
    int m_dragCol = -1;
    int m_dragStartX = 0;
    int m_dragStartWidth = 0;
};

// The property grid: 4 columns, 2 rows, 1 fixed column and row, header
// texts "№", "Subject", "Property", "Object", widths 30, 150, 150, 150, row
// height 16. Owned and parented by parent; not registered.
TAUIStringGrid* CreatePropertyGrid(QWidget* parent);

// The data grid of the UI table (kind 1): columns named by field, with
// titles and widths; bound to a data source object. No module of the program
// fills it with records.
class TAUIDataGrid : public QTableView {
    Q_OBJECT
public:
    explicit TAUIDataGrid(QWidget* parent = nullptr);
    ~TAUIDataGrid() override;

    void AddColumn(const QString& fieldName, const QString& title, int width);
    int ColumnCount() const { return int(m_fields.size()); }
    QString FieldName(int column) const { return m_fields.value(column); }
    QString Title(int column) const;
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    QObject* DataSource() const { return m_dataSource.data(); }
    void SetDataSource(QObject* source) { m_dataSource = source; }

private:
    class Model;
    std::unique_ptr<Model> m_model;
    QStringList m_fields;
    QPointer<QObject> m_dataSource;
};

// Every column of the view as wide as its widest text, header rows
// included, as the view shows it, with room for the cell's margins; no
// column wider than maxWidth.
void FitGridColumnsToTexts(TAUIStringGrid& view, int maxWidth);

// The width of a window around the grid that shows every column of it: the
// columns, the row header, the frame, a vertical scroll bar and extra for
// what lies beside the grid; no wider than the screen the window is on.
int WindowWidthForColumns(const QTableView& grid, int extra);

// Column width from a share of a base width: base * percent div 100, at
// least minimum.
int GridColumnWidthFromPercent(int base, int percent, int minimum);
// Column width fitted to a grid: round((gridWidth - 30) * percent / 100)
// (ties to even) less 4, kept between minimum and maximum.
int FitGridColumnWidth(int gridWidth, int percent, int minimum, int maximum);

// Data-grid columns to and from the settings: per column the section
// prefix + separator + grid name + separator + field name, values "Index"
// (position) and "Width".
void SaveDataGridColumns(TAUIDataGrid& grid, TAbstractSettings* settings, const QString& prefix,
                         QChar separator);
void LoadDataGridColumns(TAUIDataGrid& grid, TAbstractSettings* settings, const QString& prefix,
                         QChar separator);

// The editor of a cell open in the view (a QLineEdit for a text cell), or
// null. An item view leaves an edit open while the user clicks what takes
// no focus (a tool button, a menu, a tab, a picture): a command must take
// what the editor holds first.
QWidget* OpenCellEditor(const QAbstractItemView* view);
// Whether the object is that editor or lies within it (its context menu).
bool IsOpenCellEditor(const QAbstractItemView* view, const QObject* object);
// Closes the open editor as leaving its cell closes it: the delegate takes
// its text (commitData, with the delegate's own checks) and the editor
// goes. False when no editor was open.
bool CommitOpenCellEditor(QAbstractItemView* view);

// The string grid behind a grid object: a TAStringGrid itself or the grid of
// a TAUIStringGrid; null for anything else.
TAStringGrid* StringGridOf(QObject* object);

// UI table slots 56 to 62. Objects are QObject* as void*; settings are
// TAbstractSettings* as void*. Every entry catches every exception.
void UI_AddGridColumn(void* grid, const AWideChar* fieldName, const AWideChar* title,
                      int32_t width);
// kind 0: the property grid; kind 1: a data grid filling parent; else null.
// Owned and parented by parent (a QWidget); not registered.
void* UI_CreateGrid(void* parent, int32_t kind);
// separator: a text whose first character separates the section parts.
void UI_LoadGridColumns(void* grid, void* settings, const AWideChar* prefix,
                        const AWideChar* separator);
void UI_SaveGridColumns(void* grid, void* settings, const AWideChar* prefix,
                        const AWideChar* separator);
void UI_SetGridColumnWidth(void* grid, int32_t column, int32_t base, int32_t percent,
                           int32_t minimum);
void UI_FitGridColumnWidth(void* grid, int32_t column, int32_t gridWidth, int32_t percent,
                           int32_t minimum, int32_t maximum);
void UI_SetGridDataSource(void* grid, void* dataSource);

// Guarded string-grid entries for the longwall-face module: 0, or -1 when
// the object is no string grid (TAStringGrid or TAUIStringGrid) or on an
// exception.
int32_t UI_ClearGrid(void* grid);
int32_t UI_DeleteGridRow(void* grid);
int32_t UI_MoveGridRowDown(void* grid);
int32_t UI_MoveGridRowUp(void* grid);
