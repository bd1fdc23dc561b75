#pragma once
// The scheme window: the program's main window, with the scheme drawn in its
// paint box, the layer combo, the bold status text, the log list, the data
// grid of the selected branch and the four status-bar panels.

#include <QMainWindow>
#include <QWidget>

class QAction;
class QComboBox;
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The wheel zooms around the cursor.
    void wheelEvent(QWheelEvent* event) override;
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
    TSchemePaintBox* PaintBox1 = nullptr;
    QListWidget* lbLogger = nullptr;
    QTableWidget* DataGrid = nullptr;

    // A menu item or tool button by its object name (null when absent).
    QAction* Item(const QString& name) const;
    bool Checked(const QString& name) const;
    void SetChecked(const QString& name, bool on);
    // The document's name in the window title.
    void UpdateCaptions();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMenu* addTopMenu(const QString& name, const QString& caption);
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, bool checkable,
                     void (*handler)());
    void buildMenus();
    void buildToolBar();
};

// The one scheme window; null before it is made and after it is freed.
extern TDrawWin* DrawWin;
