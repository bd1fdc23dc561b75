#pragma once
// The scheme window: the program's main window, with the scheme drawn in its
// paint box, the layer combo, the bold status text, the log list, the data
// grid of the selected branch and the four status-bar panels.

#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QScrollBar;
class QSplitter;
class QTabWidget;
class QLabel;
class QListWidget;
class QMenu;
class QStatusBar;
class QTableWidget;
class QToolBar;

// Paints the scene's document; its size is the viewport of the scheme.
class TSchemePaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TSchemePaintBox(QWidget* parent = nullptr);
    // Paints the cached picture again with the editor's rubber band over it.
    void UpdateOverlay();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The wheel zooms around the cursor.
    void wheelEvent(QWheelEvent* event) override;
    // The mouse runs the editor (SchemeEditor.h).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The view of the last fit made here: while the user leaves it as it
    // is, a new size of the box fits the scheme again.
    bool m_fitted = false;
    // The scheme as last drawn; the band is painted over it.
    QPixmap m_picture;
    bool m_overlayOnly = false;
    double m_fitScale = 0;
    int32_t m_fitCentreX = 0, m_fitCentreY = 0;
};

class TDrawWin : public QMainWindow {
    Q_OBJECT
public:
    explicit TDrawWin(QWidget* parent = nullptr);
    ~TDrawWin() override;

    QToolBar* ToolBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanels[4] = {};
    QLabel* PanelSost = nullptr;
    QComboBox* cbLayer = nullptr;
    QComboBox* ComboBox2 = nullptr; // paper format
    TSchemePaintBox* PaintBox1 = nullptr;
    QListWidget* lbLogger = nullptr;
    QTableWidget* DataGrid = nullptr;
    QToolBar* ToolBarWay = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* pnlNameStat = nullptr;
    QTabWidget* PageBook = nullptr;
    QTableWidget* PropGrid = nullptr;
    QSplitter* spLeft = nullptr;
    QSplitter* spBottom = nullptr;
    QTabWidget* PageControlBottom = nullptr;
    QPlainTextEdit* memProtocol = nullptr;
    QScrollBar* ScrollBar1 = nullptr;   // horizontal
    QScrollBar* ScrollBar2 = nullptr;   // vertical
    QScrollBar* ScrollBar3dX = nullptr; // angle about X
    QScrollBar* ScrollBar3dZ = nullptr; // angle about Z
    // The favourites: file paths in menu order.
    QStringList Favourites;

    // A menu item or tool button by its object name (null when absent).
    QAction* Item(const QString& name) const;
    bool Checked(const QString& name) const;
    void SetChecked(const QString& name, bool on);
    // The document's name in the window titles (this and the data window).
    void UpdateCaptions();
    // The favourite items below the separator of Избранное.
    void RebuildFavouritesMenu();
    void OpenFavourite(const QString& path);
    void AddFavourite(const QString& path);
    void RemoveFavourite(const QString& path);
    // Switches to and from the spatial view; false when it did not switch.
    bool ShowSpatial();
    bool ShowPlan();
    // The caption, the 2D and 3D buttons and the angle bars follow the view
    // the document shows (also after a command left the spatial view).
    void UpdateSpatialControls();
    void SetSchemeKind(int kind);
    // The submenus of working types and seams from the document's tables:
    // one check item per entry, its check the entry's visibility.
    void UpdateTypeMenu();
    void UpdateSeamMenu();
    // Toggles the item with the tag, then copies every item's check into the
    // visibility of the entry with the same index, and redraws.
    void TypeItemClick(int tag);
    void SeamItemClick(int tag);
    void ShowAllObjects();
    void ShowDataWindow();
    // The data window in front at the page that holds a command's result.
    void ShowDataPage(int page);
    // The scroll bars' thumbs to the view's place in the drawing.
    void SyncScrollBars();
    // The left panel shown on its properties page.
    void ShowPropertyPanel();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* addTopMenu(const QString& name, const QString& caption);
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, bool checkable,
                     void (*handler)());
    void buildMenus();
    void buildToolBar();
    void onAngleBar(bool xAxis, int value);

    QMenu* m_favourites = nullptr;
    QMenu* m_ways = nullptr;
    QMenu* m_types = nullptr; // mTipV
    QMenu* m_seams = nullptr; // mPl
    bool m_closing = false;
};

// The window's start-up: the editor, the data window and its connection to
// the scheme window.
void InitSchemeWindow();

// The one scheme window; null before it is made and after it is freed.
extern TDrawWin* DrawWin;
