#pragma once
// The form-geometry helpers over a top-level QWidget (its objectName() is the
// form's name, its geometry() and normalGeometry() the bounds).

#include "AFormGeometry.h"

class QTabWidget;
class QWidget;

class AFormGeometryWidget : public IFormGeometry {
public:
    explicit AFormGeometryWidget(QWidget* widget) : m_widget(widget) {}

    QString formName() const override;
    QRect normalBounds() const override;
    void setNormalBounds(const QRect& bounds) override;
    TWindowState windowState() const override;
    void setWindowState(TWindowState state) override;
    QRect workArea(const QRect& bounds) const override;
    QMargins frameMargins() const override;
    void noteFitted(const QRect& kept, const QRect& fitted) override;
    QRect boundsToKeep() const override;

private:
    QWidget* m_widget;
};

// Conveniences over the adapter.
bool LoadFormGeometry(QWidget* form, TAbstractSettings* settings);
bool LoadFormGeometryEx(QWidget* form, TAbstractSettings* settings, const QString& section);
int SaveFormGeometry(QWidget* form, TAbstractSettings* settings);
int SaveFormGeometryEx(QWidget* form, TAbstractSettings* settings, const QString& section);
bool ReadFormBounds(QWidget* form, TAbstractSettings* settings, const QString& section,
                    bool positionOnly = false);
int WriteFormBounds(QWidget* form, TAbstractSettings* settings, const QString& section);

// The work area (the screen less its panels) of the screen that a window
// with these bounds opens on: the screen under the bounds' middle, else the
// window's own screen, else the primary one. Without bounds, the window's
// own bounds.
QRect ScreenWorkArea(const QWidget* window, const QRect& bounds = QRect());
// Every window is given this work area in place of its screen's (a test of
// a screen of another size); an empty rectangle gives the screens' back.
void SetScreenWorkAreaOverride(const QRect& area);
// The window manager's frame around a window: its own once shown, else that
// of another shown window of the program, else none.
QMargins WindowFrameMargins(const QWidget* window);
// Brings a window as it stands inside its work area: a window larger than
// the area is made as large as the area (its least size with it), then
// moved just as far as it takes for all of it, frame included, to be on
// the screen. A maximised or full-screen window is left alone.
void FitWindowToScreen(QWidget* window);
// The window's present bounds are the program's choice for this screen, in
// place of kept (none: a place of the program's, not the user's): while
// the window stands there, a save writes kept (or no bounds), so that a
// size cut for a small screen does not come back on a large one.
void MarkPlacedForScreen(QWidget* window, const QRect& kept = QRect());
// From now on (on) every window and dialog of the program is fitted to its
// work area (FitWindowToScreen) as it is shown; off ends it.
void InstallScreenFit(bool on = true);
// Every page of a tabbed window can be reached at any width: the tab bar
// scrolls with its arrows (a hidden tab at its end included), and Ctrl+Tab
// and Ctrl+Shift+Tab (Ctrl+PgDown, Ctrl+PgUp) go to the next and previous
// page from anywhere in the pages, a grid's cell included.
void MakePagesReachable(QTabWidget* pages);

// Places a window that a command of source opens, where it hides nothing of
// source that the user still works with: to the right or the left of source
// when the screen has room there, else below or above it, else (source fills
// the screen) in source's lower right corner, below its menu and tool bars.
// The window's size is cut so that it fits on the screen with its frame; its
// size is not changed otherwise.
// Without a source the window is centred on its screen.
void PlaceBesideWindow(QWidget* window, const QWidget* source);
