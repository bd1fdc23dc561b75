/*
 * Keeps the application's one main window and the state around it, starts and stops the UI on it,
 * runs the message loop, shows message boxes and fills the procedure tables through which other
 * modules call the UI. The state sits in two static structs reached through shell() and
 * workbench(). UI_Init comes first: it sets the system hooks and has a factory or
 * CreateDefaultMainWindow make the window. RunApplication then restores its position, shows it and
 * loops until CloseMainWindow, or the window's closing or destruction, ends the loop. UI_Done
 * takes everything down.
 */
#include "AUIShell.h"
#include "AGuard.h"

#include "AAbstractSettings.h"
#include "ACollections.h"
#include "AFormGeometry.h"
#include "AFormGeometryWidget.h"
#include "AModule.h"
#include "AReportDocs.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIControls.h"
#include "AUIDialogs.h"
#include "AUIGrid.h"
#include "AUIPropertyBox.h"
#include "AUITrayIcon.h"
#include "fReport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QGridLayout>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <memory>

namespace {

// The default main window: its close query goes to CloseMainWindow while the
// UI holds it as the main window.
class TUIMainForm : public QMainWindow {
public:
    // False once the close has been handed to CloseMainWindow, either from closeEvent or by
    // CloseMainWindow called directly. A close event that comes later is simply accepted and does
    // not save the position a second time.
    bool closeQuery = true;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (closeQuery) {
            closeQuery = false;
            CloseMainWindow();
        }
        event->accept();
    }
};

// Declared ahead because the watch below calls it, while its body needs shell(), which comes after
// the watch.
void endRunLoop();

// Ends the message loop when the main window has closed (the close was not
// refused) or was destroyed, as the platform does for its main form.
class TMainWindowWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            // A filter sees the close event before the window does, so the outcome is not known
            // yet. The zero timer runs the check after the window has answered: still visible
            // means the close was refused and the loop goes on. The guarded pointer covers a
            // window deleted in between, which counts as closed.
            QPointer<QObject> window(watched);
            QTimer::singleShot(0, this, [window] {
                auto* w = qobject_cast<QWidget*>(window.data());
                if (!w || !w->isVisible())
                    endRunLoop();
            });
        }
        // The event is only observed; returning true would keep it from the window, which then
        // could not close.
        return false;
    }
};

struct TUIShellState {
    // The main window may be freed by its owner (the scheme window is freed by
    // the network module before the UI finalises): a guarded pointer, so the
    // UI never touches a window that is gone.
    QPointer<QWidget> mainWindow;
    // The menu UI_AddDefaultMenus adds to. Like the other widgets here it is held by a guarded
    // pointer, since its window may be destroyed first, which turns the pointer null.
    QPointer<QObject> menuRoot;
    QPointer<QWidget> toolBar;
    QPointer<QWidget> statusBar;
    // Borrowed, not owned: the settings must stay alive until CloseMainWindow has saved the
    // position through them.
    TAbstractSettings* geometrySettings = nullptr;
    // When true, geometrySettings() ignores the pointer above and asks GetConfig() at each use, so
    // no configuration pointer is kept here.
    bool geometryFromConfig = false;
    // Whether the window is wanted on the screen, not whether it is there now. UI_Init sets it to
    // true, UI_ShowMainWindow changes it, and RunApplication leaves the window hidden when it is
    // false.
    bool shown = false;
    // Makes the main window in place of CreateDefaultMainWindow; it has to be set before UI_Init,
    // which is where it is called.
    TUIProc factory = nullptr;
    TUIProc aboutProc = nullptr;
    int aboutWidth = 0;
    int aboutHeight = 0;
    // Handed to ReadFormGeometry whenever the main window's position is restored.
    int defaultWindowState = 0;
    QPointer<QWidget> leftPanel;
    QPointer<QWidget> clientPanel;
    QPointer<QWidget> rightPanel;
    // Made by the first UI_GetTrayIcon and freed in UI_Done.
    std::unique_ptr<TAUITrayIcon> trayIcon;
    // The default main window belongs to the UI.
    std::unique_ptr<QMainWindow> ownedMainWindow;
    // Made by the first RunApplication and kept afterwards: it is also the context of the
    // connection to the window's destroyed signal.
    std::unique_ptr<TMainWindowWatch> watch;
    // True while RunApplication's loop runs: only that loop is ended, a
    // request made outside it would end the next modal loop instead.
    bool inRun = false;
};

// A static inside the function is built at the first call, so the state is ready even for a caller
// that runs during the start-up of another source file.
TUIShellState& shell() {
    static TUIShellState state;
    return state;
}

void endRunLoop() {
    if (shell().inRun)
        QCoreApplication::exit(0);
}

// The settings the main window's position is kept in, or null when it is not kept. CloseMainWindow
// and RestoreMainWindowPosition take null as a sign to skip the position.
TAbstractSettings* geometrySettings() {
    auto& s = shell();
    return s.geometryFromConfig ? GetConfig() : s.geometrySettings;
}

void showErrorHook(const AWideChar* title, const AWideChar* text, const AWideChar* details) {
    UI_ShowError(title, text, details);
}

void terminateHook() {
    TerminateApplication();
}
void runHook() {
    RunApplication();
}
void processMessagesHook() {
    ProcessApplicationMessages();
}

// Only the icon bits of the flags are looked at; the button and default-button bits are read by
// UIMessageBox itself.
QMessageBox::Icon iconOf(int flags) {
    switch (flags & MB::ICONMASK) {
    case MB::ICONHAND:
        return QMessageBox::Critical;
    case MB::ICONQUESTION:
        return QMessageBox::Question;
    case MB::ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB::ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Restores the cursor the screen had, whatever way the box ends.
class TArrowCursor {
public:
    // Qt keeps override cursors as a stack: this pushes an arrow over, say, a wait cursor, and the
    // destructor pops it. The copies are deleted because a second destructor would pop a cursor
    // that someone else had set.
    TArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~TArrowCursor() { QApplication::restoreOverrideCursor(); }
    TArrowCursor(const TArrowCursor&) = delete;
    TArrowCursor& operator=(const TArrowCursor&) = delete;
};

// Workbench state.
struct TWorkbenchState {
    // Set when UIWorkbench_ModuleInit has got past binding the UI table and cleared by
    // UIWorkbench_ModuleDone; while it is set, another init returns 0 at once.
    bool moduleDone = false;
    // Keeps UIWorkbench_Init from making a second page control until UIWorkbench_Done clears it.
    bool initDone = false;
    // The page control that UIWorkbench_AddPage fills; null before UIWorkbench_Init and again once
    // the control is destroyed.
    QPointer<QObject> pages;
};

TWorkbenchState& workbench() {
    static TWorkbenchState state;
    return state;
}

} // namespace

// ---- Settings of the shell ----------------------------------------------

void UI_SetAboutProc(TUIProc proc) {
    shell().aboutProc = proc;
}
void UI_SetAboutBoxSize(int width, int height) {
    shell().aboutWidth = width;
    shell().aboutHeight = height;
}
int UI_AboutBoxWidth() {
    return shell().aboutWidth;
}
int UI_AboutBoxHeight() {
    return shell().aboutHeight;
}
void UI_SetDefaultWindowState(int code) {
    shell().defaultWindowState = code;
}
int UI_DefaultWindowState() {
    return shell().defaultWindowState;
}

QWidget* UIMainWindow() {
    return shell().mainWindow.data();
}
QObject* UIMainMenuRoot() {
    return shell().menuRoot.data();
}
bool UI_IsDefaultMainWindow() {
    auto& s = shell();
    // The first test matters: with no main window and no owned one both pointers are null and
    // would compare equal.
    return s.mainWindow && s.mainWindow == s.ownedMainWindow.get();
}
QObject* UIWorkbenchPageControl() {
    return workbench().pages.data();
}

// ---- Init and Done ------------------------------------------------------

int UI_Init() {
    auto& s = shell();
    // An existing main window means the UI is already up, so repeated calls, such as the one from
    // UIWorkbench_Init, change nothing and succeed.
    if (s.mainWindow)
        return 0;
    // The two base libraries come before anything else. A failure here returns before any hook is
    // set, so nothing has to be undone.
    if (AStrings_Init() < 0)
        return -2;
    if (System_Init() < 0)
        return -3;
    s.shown = true;
    // Every window and dialog opens inside the work area of its screen.
    InstallScreenFit();
    // From here on the system layer reaches the UI through these hooks. They are set before the
    // window is made, so that they already work while a factory runs.
    SetProcessMessagesProc(processMessagesHook);
    SetShowErrorProc(showErrorHook);
    SetMessageBoxProc(UI_MessageBox);
    SetTerminateProc(terminateHook);
    SetRunProc(runHook);

    // The icon file lies in the data directory under the program's name, for example "app.ico" for
    // a program named "app". A missing file is passed over in silence.
    const QString iconPath = GetDataDir() + GetProgramName() + QStringLiteral(".ico");
    if (QFileInfo::exists(iconPath)) {
        QImageReader reader(iconPath);
        // The file is decoded once just to find out whether it can be read, as a QIcon made from a
        // bad file reports no error. A bad icon gives a message, and the start goes on without it.
        QImage image = reader.read();
        if (image.isNull())
            ShowMsgSafe(QStringLiteral("Ошибка при загрузке изображения ") + iconPath);
        else
            QApplication::setWindowIcon(QIcon(iconPath));
    }

    try {
        // A factory has to make its window known itself, for instance through UI_SetMainWindow;
        // the result is not checked here. If it does not, UIMainWindow() stays null and
        // RunApplication returns at once.
        if (s.factory)
            s.factory();
        else
            CreateDefaultMainWindow();
    } catch (...) {
        ShowMsgSafe(QStringLiteral("Произошла ошибка при создании главного окна"));
        return -100;
    }
    return 0;
}

int UI_Done() {
    auto& s = shell();
    try {
        // The icon goes before the registries are emptied, and an exception in this part is
        // dropped so that the window is still closed and freed below.
        s.trayIcon.reset();
        ClearUIObjectRegistry();
        ClearMenuItemRegistry();
    } catch (...) {
    }
    // The order counts: CloseMainWindow saves the position from the living window, and only then
    // may the owned window be deleted. A window made by a factory is hidden by this call but not
    // deleted, as its owner does that.
    CloseMainWindow();
    s.ownedMainWindow.reset();
    SetProcessMessagesProc(nullptr);
    SetMessageBoxProc(nullptr);
    SetTerminateProc(nullptr);
    SetRunProc(nullptr);
    return 0;
}

int32_t UI_ModuleInit() {
    return UI_Init();
}
void UI_ModuleDone() {
    UI_Done();
}

// ---- Main window ----------------------------------------------------------

QWidget* CreateDefaultMainWindow() {
    auto& s = shell();
    // A default window left from before is deleted by this assignment, since the UI owns it
    // through the pointer.
    s.ownedMainWindow = std::make_unique<TUIMainForm>();
    QMainWindow* form = s.ownedMainWindow.get();
    form->move(0, 0);
    form->resize(800, 600);
    RegisterUIObject(form);
    s.mainWindow = form;
    // The position is read under the object name, so a window named differently would not find
    // what was stored for "MainForm".
    form->setObjectName(QStringLiteral("MainForm"));
    form->setWindowTitle(GetProgramName());
    BuildMainWindowLayout(form, 1 | 2 | 4 | 8, nullptr);
    // Must follow BuildMainWindowLayout: that ends in UI_SetMainWindow, which sets
    // geometryFromConfig to false and would undo this choice.
    UI_SetMainWindowGeometryFromConfig(form);
    if (QObject* menu = MenuRootOf(form))
        RegisterUIObject(menu);
    return form;
}

void UI_SetMainWindowGeometryFromConfig(QWidget* form) {
    // Only the current main window may switch its settings source; a call for another form, or for
    // null, is ignored.
    if (form && form == shell().mainWindow) {
        shell().geometrySettings = nullptr;
        shell().geometryFromConfig = true;
    }
}

// Puts the standard parts on a QMainWindow and makes it the main window. The flags are bits: 1 the
// menu bar, 2 the tool bar, 4 the status bar, 8 the dock panels with their splitters; 1 | 2 | 4 |
// 8 = 15 builds them all. Anything but a QMainWindow is left as it is and does not become the main
// window.
void BuildMainWindowLayout(QWidget* widget, int flags, TAbstractSettings* settings) {
    auto* form = qobject_cast<QMainWindow*>(widget);
    if (!form)
        return;
    auto& s = shell();
    QWidget* toolBar = nullptr;
    QWidget* statusBar = nullptr;
    if (flags & 2) {
        toolBar = CreateToolBar(form);
        toolBar->setObjectName(QStringLiteral("MainToolBar"));
        // Hidden at first, like the dock panels below: an empty bar would take up room for
        // nothing.
        toolBar->hide();
    }
    if (flags & 4) {
        auto* bar = new QStatusBar(form);
        bar->setObjectName(QStringLiteral("StatusBar"));
        form->setStatusBar(bar);
        statusBar = bar;
    }
    if (flags & 8) {
        // Sides 0 and 2 make a splitter that lies flat and is 3 pixels high; the other sides make
        // an upright one 3 pixels wide. So side 2 above the bottom dock gets height 3, and side 1
        // beside the left dock gets width 3.
        auto makeSplitter = [](QWidget* parent, int side, bool visible) {
            auto* splitter = static_cast<QWidget*>(UI_CreateSplitter(parent, side));
            if (!splitter)
                return splitter;
            if (side == 0 || side == 2)
                splitter->resize(splitter->width(), 3);
            else
                splitter->resize(3, splitter->height());
            splitter->setVisible(visible);
            return splitter;
        };
        // The size is the one across the docked edge: the height for a bottom dock, the width for
        // the others. The panel starts hidden and keeps that size for when it is shown.
        auto makeDock = [](QObject* parent, const char* name, int align, int size) {
            TUIPanel* panel = CreatePanel(parent);
            panel->setObjectName(QString::fromLatin1(name));
            if (align == UIAlign::Bottom)
                panel->resize(panel->width(), size);
            else
                panel->resize(size, panel->height());
            SetWidgetAlign(panel, align);
            panel->hide();
            return panel;
        };
        // The panels are nested. The form holds the left dock and the outer panel, the outer panel
        // holds the right dock and the inner panel, and the inner one holds the bottom dock. The
        // bottom dock therefore spans only the client area, between the side docks.
        s.leftPanel = makeDock(form, "LeftDockPanel", UIAlign::Left, 50);
        makeSplitter(form, 1, false);
        TUIPanel* outer = CreatePanel(form);
        outer->setFrameShape(QFrame::NoFrame);
        outer->setObjectName(QStringLiteral("OuterClientPanel"));
        SetWidgetAlign(outer, UIAlign::Client);
        s.rightPanel = makeDock(outer, "RightDockPanel", UIAlign::Right, 50);
        makeSplitter(outer, 3, false);
        TUIPanel* inner = CreatePanel(outer);
        inner->setFrameShape(QFrame::NoFrame);
        inner->setObjectName(QStringLiteral("ClientPanel"));
        SetWidgetAlign(inner, UIAlign::Client);
        s.clientPanel = inner;
        // This dock is not kept in the shell state; it can be reached by its object name.
        makeDock(inner, "BottomDockPanel", UIAlign::Bottom, 50);
        makeSplitter(inner, 2, true);
    }
    if (flags & 1) {
        auto* menu = new QMenuBar(form);
        menu->setObjectName(QStringLiteral("MainMenu"));
        form->setMenuBar(menu);
    }
    // Last, because UI_SetMainWindow looks for the window's menu and would not find a menu bar
    // added after it.
    UI_SetMainWindow(form, toolBar, statusBar, settings);
}

// Saves the position, forgets the window, hides it and ends the loop. The window is not deleted
// here. With no window there is nothing to do, so a second call is harmless.
void CloseMainWindow() {
    auto& s = shell();
    QWidget* window = s.mainWindow.data();
    if (!window) {
        s.mainWindow = nullptr;
        return;
    }
    // TUIMainForm has no Q_OBJECT, so qobject_cast cannot pick it out among the QMainWindows;
    // dynamic_cast can. A window of another class has no such flag and is passed over.
    if (auto* form = dynamic_cast<TUIMainForm*>(window))
        form->closeQuery = false;
    // Saved while s.mainWindow is still set, as SaveMainWindowPosition takes the window from
    // there. The settings are dropped right after, so the position cannot be written again from a
    // hidden window.
    if (geometrySettings()) {
        SaveMainWindowPosition();
        s.geometrySettings = nullptr;
        s.geometryFromConfig = false;
    }
    s.mainWindow = nullptr;
    s.toolBar = nullptr;
    s.statusBar = nullptr;
    window->hide();
    endRunLoop();
}

void RestoreMainWindowPosition() {
    QWidget* window = UIMainWindow();
    TAbstractSettings* settings = geometrySettings();
    if (!window || !settings)
        return;
    // The position is looked up under the window's object name, so the name has to be set before
    // this runs.
    AFormGeometryWidget geometry(window);
    ReadFormGeometry(geometry, settings, window->objectName(), shell().defaultWindowState);
}

void SaveMainWindowPosition() {
    QWidget* window = UIMainWindow();
    if (window)
        SaveFormGeometry(window, geometrySettings());
}

void ProcessApplicationMessages() {
    QApplication::processEvents();
}

void RunApplication() {
    auto& s = shell();
    // Before the window is shown, so that it appears at its stored place instead of jumping there.
    RestoreMainWindowPosition();
    QWidget* window = UIMainWindow();
    if (!window)
        return;
    if (!s.watch)
        s.watch = std::make_unique<TMainWindowWatch>();
    // Two ways to end the loop are watched: the filter sees a close, and the destroyed signal
    // covers a window deleted without one. The connection stays after the loop; endRunLoop then
    // does nothing, as inRun is false.
    window->installEventFilter(s.watch.get());
    QPointer<QWidget> guard(window);
    QObject::connect(window, &QObject::destroyed, s.watch.get(), [] { endRunLoop(); });
    // A window already on the screen is left as it is, and so is one that UI_ShowMainWindow(false)
    // asked to keep hidden: the loop then runs without it.
    if (s.shown && window->isHidden()) {
        if (window->windowState() & Qt::WindowMaximized)
            window->showMaximized();
        else
            window->show();
    }
    // Set only around exec(), so endRunLoop has no effect before the loop starts or after it ends.
    s.inRun = true;
    QApplication::exec();
    s.inRun = false;
    // The window may have been deleted while the loop ran; the guard is null then and there is no
    // filter to remove.
    if (guard)
        guard->removeEventFilter(s.watch.get());
}

void TerminateApplication() {
    // The loop is not ended here directly: CloseMainWindow does it in its last step, after the
    // position is saved.
    CloseMainWindow();
}

// A procedure set with UI_SetAboutProc replaces the default box for this menu item.
void AboutMenuClick(AUIObject, void*) {
    if (shell().aboutProc)
        shell().aboutProc();
    else
        ShowDefaultAboutBox();
}

void ExitMenuClick(AUIObject, void*) {
    System_Finalize();
}

int ShowDefaultAboutBox() {
    ShowAboutForm(shell().aboutWidth, shell().aboutHeight);
    return 0;
}

namespace {

// The message box as Qt sizes it, from its text: as wide as the text up to a
// readable width, wrapped at words beyond it, never wider than the screen.
// On top of that the box is made at least as wide as its title bar needs to
// show the title whole: beside the window's icon and its three buttons, in
// the bold face title bars use, so that a short question under a long
// module title does not show the title cut. The width is given to the whole
// box after Qt's sizing, not as a minimum to the text's label: that would
// replace the width the text itself needs, and a longer text would be cut.
// A word wider than the screen allows (a long path or file name) is wrapped
// anywhere in it, and the box is as high as the lines that gives.
class TMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* e) override {
        // Qt's own handler goes first, as it sizes the box from the text; fit() run before it
        // would have its width overwritten.
        const bool done = QMessageBox::event(e);
        switch (e->type()) {
        // The events on which Qt sizes the box anew from its text.
        case QEvent::LayoutRequest:
        case QEvent::FontChange:
        case QEvent::ApplicationFontChange:
        case QEvent::StyleChange:
        case QEvent::WindowTitleChange:
            fit();
            break;
        default:
            break;
        }
        return done;
    }
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        fit();
        // A move while the box is being shown may be undone by the showing:
        // it is checked again once the box is up.
        QTimer::singleShot(0, this, [this] { fit(); });
    }

private:
    int titleRoom() const {
        QFont bold = font();
        bold.setBold(true);
        // A style may report a very low title bar, so a button is counted as at least 24 pixels.
        // With 24, a title 200 pixels wide asks for 200 + 4 * 24 + 32 = 328 pixels.
        const int button = std::max(24, style()->pixelMetric(QStyle::PM_TitleBarHeight));
        return QFontMetrics(bold).horizontalAdvance(windowTitle()) + 4 * button + 32;
    }

    // Sizes and places the box in one pass: the width from text and title, then long words, then
    // the height, then scrolling if it is too high, then the position. Each step uses the result
    // of the one before. It may run many times for one box and leaves a box that already fits
    // alone.
    void fit() {
        QLayout* grid = layout();
        // The object name is the one Qt gives the text's label. If no such label is found, the box
        // keeps the size Qt gave it. The flag stops a nested call, since the sizing below can
        // itself bring events that lead back here.
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!isVisible() || !grid || !label || fitting)
            return;
        fitting = true;
        const QRect avail = ScreenWorkArea(this);
        // The window's frame, as far as it is known, stays on the screen too.
        QMargins margins = WindowFrameMargins(this);
        // A frame not known yet (the window manager tells it once the box is
        // up) is taken as a title bar's height above and a border below, so
        // that the box placed now stays on the screen when it comes.
        if (margins.isNull() && frameGeometry() == geometry()) {
            const int border = std::max(1, style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
            margins = QMargins(border, std::max(24, style()->pixelMetric(QStyle::PM_TitleBarHeight)),
                               border, border);
        }
        // Only a frame that is really there counts in the width, while the height also takes in
        // the assumed margins. With an assumed title bar of 24 and border of 1, frameTop is 24 and
        // frameHigh 25.
        const int frame = std::max(0, frameGeometry().width() - geometry().width());
        const int frameTop = std::max(margins.top(), geometry().top() - frameGeometry().top());
        const int frameHigh = std::max(std::max(0, frameGeometry().height() - geometry().height()),
                                       frameTop + margins.bottom());
        // The wider of Qt's width and the title's, but no more than the screen. A box of 300 with
        // a title needing 420 on a screen of 1920 with a frame of 16 becomes min(420, 1904) = 420.
        int width = std::min(std::max(this->width(), titleRoom()), avail.width() - frame);
        // Before the height is measured, as breaking a long word adds lines that the height must
        // include.
        const bool longWord = label->wordWrap() && wrapLongWords(*grid, *label, width);
        grid->activate();
        int height = grid->hasHeightForWidth() ? grid->totalHeightForWidth(width)
                                               : grid->totalMinimumSize().height();
        // A text higher than the screen scrolls in the box, its buttons below
        // it on the screen.
        const int room = avail.height() - frameHigh;
        // Scrolling is tried only when the text does not fit. The layout is then measured again:
        // the scroll area may need more width, and the height is held to the room on the screen.
        if (height > room && scrollText(*label, width, room)) {
            grid->activate();
            width = std::min(std::max(width, grid->totalMinimumSize().width()),
                             avail.width() - frame);
            height = std::min(room, grid->hasHeightForWidth() ? grid->totalHeightForWidth(width)
                                                             : grid->totalMinimumSize().height());
        }
        // Nothing is touched when the size is right and the box with its frame lies within the
        // work area. Without this test each later fit() would resize and move the box again.
        if (width != this->width() || height != this->height() ||
            !avail.contains(geometry().marginsAdded(QMargins(0, frameTop, 0, frameHigh - frameTop)))) {
            // Widened about its middle, and kept on the screen.
            const QPoint middle = geometry().center();
            setFixedSize(width, height);
            QRect placed(QPoint(), size());
            placed.moveCenter(middle);
            // std::clamp needs its upper bound not below the lower one, hence the std::max: a box
            // too wide for the screen starts at the left edge. With a work area from 0 to 1919, a
            // width of 420 and a frame of 16, the left side may lie between 0 and 1920 - 420 - 16
            // = 1484.
            placed.moveLeft(std::clamp(placed.left(), avail.left(),
                                       std::max(avail.left(), avail.right() + 1 - width - frame)));
            placed.moveTop(std::clamp(placed.top(), avail.top() + frameTop,
                                      std::max(avail.top() + frameTop,
                                               avail.bottom() + 1 - height - (frameHigh - frameTop))));
            // move() places the frame, as far as there is one yet.
            move(placed.left(), placed.top() - std::max(0, geometry().top() - frameGeometry().top()));
        }
        if (longWord) // the sizing may have laid the text out anew
            wrapAnywhere(*label);
        // The changes above post a layout request to the box itself, and event() would answer it
        // with another fit(). It is dropped, because the layout has just been settled.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        fitting = false;
    }

    // The label put into a scroll area of its place (once), the area as
    // high as leaves the box `room` pixels high in the width. False when
    // the label is not in the box's grid.
    bool scrollText(QLabel& label, int width, int room) {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (!grid)
            return false;
        // Found by name on later calls, so the label is moved only once and afterwards only the
        // height is set anew.
        auto* scroll = findChild<QScrollArea*>(QStringLiteral("MessageScroll"));
        if (!scroll) {
            const int at = grid->indexOf(&label);
            if (at < 0)
                return false;
            // The text keeps the width the box gives it.
            const int own = label.minimumWidth() > 0 ? label.minimumWidth()
                                                     : label.minimumSizeHint().width();
            // What the grid needs besides the label is taken off the width. With a width of 600, a
            // grid minimum of 380 and a label minimum of 300, the rest needs 80 and the text gets
            // 520.
            const int textRoom = std::max(own, width - (grid->totalMinimumSize().width() - own));
            int row = 0, col = 0, rows = 1, cols = 1;
            // The cell, its span and its alignment are read before the label is taken out, so that
            // the scroll area can go into exactly the same place.
            grid->getItemPosition(at, &row, &col, &rows, &cols);
            const Qt::Alignment align = grid->itemAt(at)->alignment();
            grid->removeWidget(&label);
            scroll = new QScrollArea(this);
            scroll->setObjectName(QStringLiteral("MessageScroll"));
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Minimum sizes that wrapLongWords or Qt gave the label are dropped; from here on the
            // scroll area holds the width.
            label.setMinimumSize(0, 0);
            scroll->setWidget(&label);
            // Changing a widget's parent hides it, so the label has to be shown again.
            label.show();
            scroll->setMinimumWidth(textRoom);
            grid->addWidget(scroll, row, col, rows, cols, align);
            scroll->show();
        }
        // What the box holds besides the text, with the text three lines high.
        const int least = label.fontMetrics().height() * 3;
        // The area is first fixed at three lines just to measure the rest of the box. With lines
        // of 16 that is 48; if the box then needs 150, the rest takes 102.
        scroll->setFixedHeight(least);
        grid->activate();
        const int besides = (grid->hasHeightForWidth() ? grid->totalHeightForWidth(width)
                                                       : grid->totalMinimumSize().height()) -
                            least;
        // The area gets what the rest leaves: with a room of 700 and 102 for the rest it is 598
        // high. On a very low screen it still keeps its three lines.
        scroll->setFixedHeight(std::max(least, room - besides));
        return true;
    }

    // A word wider than the label's room in a box of the width: the label
    // takes that room instead of the word's width, its text wraps at words
    // and anywhere within such a word, and it is as high as those lines.
    // True when there is such a word.
    static bool wrapLongWords(QLayout& grid, QLabel& label, int width) {
        const int own =
            label.minimumWidth() > 0 ? label.minimumWidth() : label.minimumSizeHint().width();
        // With a box width of 500, a grid minimum of 700 and a label asking for 620, the rest
        // needs 80 and the label has 420 left. As 620 is more than 420, the label is set to 420
        // and its text broken there.
        const int room = width - (grid.totalMinimumSize().width() - own);
        if (label.minimumSizeHint().width() <= room || room <= 0 ||
            !label.findChild<QTextDocument*>())
            return false;
        label.setMinimumWidth(room);
        wrapAnywhere(label);
        // Measured after the wrap mode is set; before it, the lines added by breaking the word
        // would not be counted and the text would be cut at the bottom.
        label.setMinimumHeight(label.heightForWidth(room));
        return true;
    }
    static void wrapAnywhere(QLabel& label) {
        auto* text = label.findChild<QTextDocument*>();
        if (!text)
            return;
        // Laid out first: a label whose text is still to be laid out would
        // set its own wrap again.
        label.heightForWidth(std::max(1, label.minimumWidth()));
        QTextOption option = text->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        text->setDefaultTextOption(option);
    }

    // True while fit() works, so that a call from within it returns at once.
    bool fitting = false;
};

} // namespace

// Shows a modal box for MB flags and returns the ID of the button pressed. An empty caption is
// replaced by the program's title, and the box belongs to the active window, if there is one.
int UIMessageBox(const QString& text, const QString& caption, int flags) {
    TMessageBox box(iconOf(flags), caption.isEmpty() ? GetTitle() : caption, text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    struct TButton {
        int id;
        QMessageBox::ButtonRole role;
        const char* text;
    };
    static const TButton kOk{ID::OK, QMessageBox::AcceptRole, "OK"};
    static const TButton kCancel{ID::CANCEL, QMessageBox::RejectRole, "Отмена"};
    static const TButton kAbort{ID::ABORT, QMessageBox::RejectRole, "Прервать"};
    static const TButton kRetry{ID::RETRY, QMessageBox::AcceptRole, "Повтор"};
    static const TButton kIgnore{ID::IGNORE, QMessageBox::AcceptRole, "Пропустить"};
    static const TButton kYes{ID::YES, QMessageBox::YesRole, "Да"};
    static const TButton kNo{ID::NO, QMessageBox::NoRole, "Нет"};
    std::vector<TButton> buttons;
    // Stays 0 for the abort/retry/ignore and yes/no boxes, where no escape button is set.
    // QMessageBox then gives Escape to the single button with a reject or no role, which is
    // "Прервать" in the first and "Нет" in the second.
    int escapeId = 0;
    switch (flags & MB::TYPEMASK) {
    case MB::OKCANCEL:
        buttons = {kOk, kCancel};
        escapeId = ID::CANCEL;
        break;
    case MB::ABORTRETRYIGNORE:
        buttons = {kAbort, kRetry, kIgnore};
        break;
    case MB::YESNOCANCEL:
        buttons = {kYes, kNo, kCancel};
        escapeId = ID::CANCEL;
        break;
    case MB::YESNO:
        buttons = {kYes, kNo};
        break;
    case MB::RETRYCANCEL:
        buttons = {kRetry, kCancel};
        escapeId = ID::CANCEL;
        break;
    default:
        buttons = {kOk};
        escapeId = ID::OK;
        break;
    }
    // The default button's bits, shifted down to an index: 0x100 gives 1, which is "Нет" in a
    // yes/no box. An index beyond the buttons, such as 2 in that box, falls back to the first one.
    int defaultIndex = ((flags & MB::DEFMASK) >> 8);
    if (defaultIndex >= int(buttons.size()))
        defaultIndex = 0;
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box.addButton(QString::fromUtf8(buttons[i].text), buttons[i].role);
        // Named after the result ID, so a button can be found without knowing its caption.
        b->setObjectName(QStringLiteral("Button%1").arg(buttons[i].id));
        made.emplace_back(b, buttons[i].id);
        if (int(i) == defaultIndex)
            box.setDefaultButton(b);
        if (buttons[i].id == escapeId)
            box.setEscapeButton(b);
    }
    // Lives until the function returns, so the arrow is shown for as long as the box is up, even
    // if the caller had set a wait cursor.
    TArrowCursor arrow;
    box.exec();
    for (auto& [button, id] : made)
        if (box.clickedButton() == button)
            return id;
    // Reached when the box ended without a button being pressed; the caller still gets a valid ID.
    return escapeId ? escapeId : ID::CANCEL;
}

// ---- Table procedures -------------------------------------------------------

extern "C" {

// Returns the wish kept in the shell state, not what the widget itself reports.
bool UI_IsMainWindowVisible(void) {
    return shell().shown;
}

AUIObject UI_AddDefaultMenus(void) {
    return guarded<AUIObject>(nullptr, [&]() -> AUIObject {
        QObject* root = UIMainMenuRoot();
        QObject* file =
            AddChildMenuItem(root, QStringLiteral("File"), QStringLiteral("Файл"), nullptr, 100);
        AddChildMenuItem(file, QStringLiteral("Exit"), QStringLiteral("Выход"), ExitMenuClick,
                         10000);
        QObject* help =
            AddChildMenuItem(root, QStringLiteral("Help"), QStringLiteral("?"), nullptr, 1000);
        return UIHandle(AddChildMenuItem(help, QStringLiteral("About"),
                                         QStringLiteral("О программе..."), AboutMenuClick, 1000));
    });
}

void UI_ProcessMessages(void) {
    swallow([] { QApplication::processEvents(); });
}

void UI_ShowMainWindow(bool visible) {
    auto& s = shell();
    // Remembered even when there is no window yet, and RunApplication goes by it later. UI_Init
    // sets it back to true, so hiding has to be asked for after that.
    s.shown = visible;
    QWidget* window = UIMainWindow();
    if (!window)
        return;
    if (visible) {
        // Unlike show(), this also brings back a minimised window; raising and activating it then
        // puts it in front of the others.
        window->showNormal();
        window->raise();
        window->activateWindow();
    } else {
        window->hide();
    }
}

void UI_ShowHelp(void) {
    swallow([] {
        // The help file lies beside the program with its last extension replaced: "app.exe" gives
        // "app.hlp", and "app.new.exe" gives "app.new.hlp".
        QFileInfo exe(GetProgramDir() + GetProgramName());
        const QString path = GetProgramDir() + exe.completeBaseName() + QStringLiteral(".hlp");
        if (!OpenExistingDocument(path))
            ShowMsgSafe(QStringLiteral("Файл справки не найден: ") + path);
    });
}

void UI_Terminate(void) {
    swallow([] { TerminateApplication(); });
}

void UI_ShowAbout(void) {
    swallow([] { ShowDefaultAboutBox(); });
}

int32_t UI_ShowError(const AWideChar* caption, const AWideChar* text, const AWideChar* details) {
    return guarded(-1, [&] {
        ShowErrorForm(AWideToQString(caption), AWideToQString(text), AWideToQString(details));
        return 0;
    });
}

int32_t UI_MessageBox(const AWideChar* text, const AWideChar* caption, int32_t flags) {
    return guarded(
        0, [&] { return UIMessageBox(AWideToQString(text), AWideToQString(caption), flags); });
}

AUIObject UI_GetMainToolBar(void) {
    return UIHandle(shell().toolBar.data());
}

AUIObject UI_SetMainToolBar(AUIObject toolBar) {
    // An object that is not a widget leaves no main tool bar at all; the handle passed in is
    // returned either way.
    shell().toolBar = qobject_cast<QWidget*>(UIObj(toolBar));
    return toolBar;
}

AUIObject UI_GetMainWindow(void) {
    return UIHandle(UIMainWindow());
}
AUIObject UI_GetLeftPanel(void) {
    return UIHandle(shell().leftPanel.data());
}
AUIObject UI_GetClientPanel(void) {
    return UIHandle(shell().clientPanel.data());
}
AUIObject UI_GetRightPanel(void) {
    return UIHandle(shell().rightPanel.data());
}

// Names a main window without its parts: tool bar, status bar and settings are forgotten. With no
// settings its position is neither restored by RunApplication nor saved by CloseMainWindow, unless
// settings are given afterwards.
void UI_SetMainWindowForm(AUIObject form) {
    auto& s = shell();
    s.mainWindow = qobject_cast<QWidget*>(UIObj(form));
    s.toolBar = nullptr;
    s.statusBar = nullptr;
    s.geometrySettings = nullptr;
    s.geometryFromConfig = false;
}

void UI_SetMainWindowFactory(TUIProc factory) {
    shell().factory = factory;
}

void UI_SetMainWindow(AUIObject form, AUIObject toolBar, AUIObject statusBar, void* settings) {
    auto& s = shell();
    auto* window = qobject_cast<QWidget*>(UIObj(form));
    // A null or non-widget form just takes the main window away; the other fields keep their
    // values.
    if (!window) {
        s.mainWindow = nullptr;
        return;
    }
    RegisterUIObject(window);
    s.mainWindow = window;
    if (QObject* menu = MenuRootOf(window)) {
        RegisterUIObject(menu);
        s.menuRoot = menu;
    }
    s.toolBar = qobject_cast<QWidget*>(UIObj(toolBar));
    s.statusBar = qobject_cast<QWidget*>(UIObj(statusBar));
    // The caller must pass a real TAbstractSettings, as the cast from void* checks nothing. Null
    // means the position is not kept.
    s.geometrySettings = static_cast<TAbstractSettings*>(settings);
    s.geometryFromConfig = false;
}

int32_t UI_InitEntry(void) {
    return guarded(-1, [] { return UI_Init(); });
}
int32_t UI_DoneEntry(void) {
    return guarded(-1, [] { return UI_Done(); });
}

AUIObject UI_GetTrayIcon(void) {
    return guarded<AUIObject>(nullptr, [] {
        auto& s = shell();
        // Made on first use and registered so that it can be passed around as a handle.
        // UI_FindTrayIcon does not create one and only returns what is there.
        if (!s.trayIcon) {
            s.trayIcon = std::make_unique<TAUITrayIcon>();
            RegisterUIObject(s.trayIcon.get());
        }
        return UIHandle(s.trayIcon.get());
    });
}

AUIObject UI_FindTrayIcon(void) {
    return UIHandle(shell().trayIcon.get());
}

AUIObject UI_GetTrayIconMenu(AUIObject trayIcon) {
    return guarded<AUIObject>(nullptr, [&]() -> AUIObject {
        auto* icon = qobject_cast<TAUITrayIcon*>(UIObj(trayIcon));
        return icon ? UIHandle(icon->popupMenu()) : nullptr;
    });
}

bool UI_LoadFormPosition(AUIObject form, void* settings) {
    return guarded(false, [&] {
        auto* w = qobject_cast<QWidget*>(UIObj(form));
        return w && LoadFormGeometry(w, static_cast<TAbstractSettings*>(settings));
    });
}

bool UI_LoadFormPositionAs(AUIObject form, void* settings, const AWideChar* section) {
    auto* w = qobject_cast<QWidget*>(UIObj(form));
    return w && LoadFormGeometryEx(w, static_cast<TAbstractSettings*>(settings),
                                   AWideToQString(section));
}

int32_t UI_SaveFormPosition(AUIObject form, void* settings) {
    return guarded(0, [&] { return UI_SaveFormPosition2(form, settings); });
}

int32_t UI_SaveFormPosition2(AUIObject form, void* settings) {
    auto* w = qobject_cast<QWidget*>(UIObj(form));
    return w ? SaveFormGeometry(w, static_cast<TAbstractSettings*>(settings)) : 0;
}

int32_t UI_SaveFormPositionAs(AUIObject form, void* settings, const AWideChar* section) {
    auto* w = qobject_cast<QWidget*>(UIObj(form));
    return w ? SaveFormGeometryEx(w, static_cast<TAbstractSettings*>(settings),
                                  AWideToQString(section))
             : 0;
}

// ---- UIWorkbench ------------------------------------------------------------

AUIObject UIWorkbench_AddPage(const AWideChar* name, const AWideChar* caption) {
    return guarded<AUIObject>(nullptr, [&]() -> AUIObject {
        // There are no pages before UIWorkbench_Init, and null is returned then.
        QObject* pages = workbench().pages.data();
        return pages ? UI_AddPage(UIHandle(pages), name, caption) : nullptr;
    });
}

int32_t UIWorkbench_Init(void) {
    auto& w = workbench();
    if (w.initDone)
        return 0;
    // The UI has to be up first, as the page control is placed on the client panel that the main
    // window's layout makes.
    if (UI_Init() < 0)
        return -2;
    w.pages = UIObj(UI_CreatePageControl(UI_GetClientPanel()));
    w.initDone = true;
    return 0;
}

int32_t UIWorkbench_Done(void) {
    // Only the flag is cleared; the page control itself is not deleted here.
    workbench().initDone = false;
    return 0;
}

} // extern "C"

int32_t UIWorkbench_ModuleInit() {
    auto& w = workbench();
    if (w.moduleDone)
        return 0;
    // The UI module is initialised first and its registered table is then bound into the holder. A
    // failure returns before moduleDone is set, so the call can be made again.
    if (ModuleRegistry_Init(QStringLiteral("UI")) < 0)
        return -2;
    AModuleRecord record;
    if (!ModuleRegistry_Get(QStringLiteral("UI"), record))
        return -1;
    BindUIProcs(record.rec.Procs);
    int result = UIWorkbench_Init();
    w.moduleDone = true;
    return result;
}

void UIWorkbench_ModuleDone() {
    ModuleRegistry_Remove(QStringLiteral("UIWorkbench"));
    workbench().moduleDone = false;
    UIWorkbench_Done();
}

// ---- The tables, the records and the holders ----------------------------------

extern "C" {

// Callers find a procedure by its place, so the order is part of the interface: moving or
// inserting an entry makes them call another function, which the compiler notices only where the
// signatures differ. Slots count from 0; UI_PropertyBoxAdd is 89 and UI_CreatePropertyBox 93. The
// null groups hold places open.
const TUIProcTable UIProcTable = {
    UI_IsMainWindowVisible,
    UI_GetTrayIcon,
    UI_AddDefaultMenus,
    UI_ProcessMessages,
    UI_ShowMainWindow,
    UI_ShowHelp,
    UI_Terminate,
    UI_CreatePanel,
    UI_CreateButton,
    UI_FreeObject,
    UI_FreeAndNil,
    UI_GetEnabled,
    UI_GetHeight,
    UI_GetHint,
    UI_GetName,
    UI_GetText,
    UI_GetVisible,
    UI_GetWidth,
    UI_SetAlign,
    UI_SetClientSize,
    UI_SetColor,
    UI_SetEnabled,
    UI_SetFocus,
    UI_SetHint,
    UI_SetName,
    UI_SetOnChange,
    UI_SetOnClick,
    UI_SetPosition,
    UI_SetSize,
    UI_SetText,
    UI_SetVisible,
    UI_SetWidth,
    UI_CreateDataSource,
    UI_SetDataSourceOnChange,
    UI_ShowAbout,
    UI_SelectDate,
    UI_SelectColor,
    UI_SelectDateRange,
    UI_ShowError,
    UI_SelectFont,
    UI_GetDialogForm,
    UI_InputString,
    UI_InputPassword,
    UI_InputStringEx,
    UI_Login,
    UI_MessageBox,
    UI_CreateDialog,
    UI_OpenFileDialog,
    UI_OpenFileDialogEx,
    UI_SaveFileDialog,
    UI_SaveFileDialogEx,
    UI_GetEditDate,
    UI_GetEditFloat,
    UI_GetEditInt,
    UI_CreateEdit,
    UI_CreateEditEx,
    UI_AddGridColumn,
    UI_CreateGrid,
    UI_LoadGridColumns,
    UI_SaveGridColumns,
    UI_SetGridColumnWidth,
    UI_FitGridColumnWidth,
    UI_SetGridDataSource,
    UI_CreateImage,
    UI_LoadImage,
    UI_CreateLabel,
    UI_SetFont,
    UI_AddListItem,
    UI_ClearList,
    UI_CreateListBox,
    UI_GetMainToolBar,
    UI_SetMainToolBar,
    UI_FindTrayIcon,
    UI_GetMainWindow,
    UI_AddMenuItem,
    UI_AddMenuItemByPath,
    UI_GetLeftPanel,
    UI_GetClientPanel,
    UI_GetRightPanel,
    UI_SetMainWindowForm,
    UI_GetMenuItems,
    UI_CreatePopupMenu,
    UI_AddSubMenuItem,
    UI_RegisterMenuItem,
    UI_FindMenuItem,
    UI_AddPage,
    UI_CreatePageControl,
    UI_CreateProgressBar,
    UI_StepProgressBar,
    UI_PropertyBoxAdd,
    UI_PropertyBoxAddEx,
    UI_PropertyBoxGetValue,
    UI_PropertyBoxSetValue,
    UI_CreatePropertyBox,
    UI_CreateSplitter,
    UI_AddMemoLine,
    UI_CreateMemo,
    UI_SetMemoFont,
    UI_SetReadOnly,
    UI_SetScrollBars,
    UI_SetWordWrap,
    UI_AddToolButton,
    UI_CreateToolBar,
    UI_GetTrayIconMenu,
    UI_AddTreeNode,
    UI_CreateTreeView,
    UI_FreeForm,
    UI_GetFormMenu,
    UI_LoadFormPosition,
    UI_LoadFormPositionAs,
    UI_CreateForm,
    UI_SaveFormPosition,
    UI_SaveFormPositionAs,
    UI_SetFormBorderStyle,
    UI_SetFormStyle,
    UI_CenterForm,
    UI_ShowModal,
    UI_NewReport,
    UI_CreateWaitWindow,
    UI_StepWaitWindow,
    UI_SetMainWindowFactory,
    UI_SetMainWindow,
    UI_CreateReport,
    UI_GetCalendarDate,
    UI_CreateCalendar,
    UI_SetCalendarMonth,
    UI_CreateTextBox,
    UI_SetTextBoxText,
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    UI_InitEntry,
    UI_DoneEntry,
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Bound by position as well, with the null group after the three procedures.
const TUIWorkbenchProcTable UIWorkbenchProcs = {
    UIWorkbench_AddPage,
    UIWorkbench_Init,
    UIWorkbench_Done,
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

int32_t UI_Boot(void) {
    AWideHolder name(QStringLiteral("UI"));
    AModule02_Type record{};
    record.Version = 0x00020600u;
    record.Init = UI_ModuleInit;
    record.Done = UI_ModuleDone;
    record.Name = name.get();
    // The record's field is not const but the table is, so nothing may write through this pointer.
    // A module that wants other procedures changes its holder instead.
    record.Procs = const_cast<TUIProcTable*>(&UIProcTable);
    return System_RegisterModule(&record);
}

int32_t UIWorkbench_Boot(void) {
    // A module already registered under this name is kept, and the second boot is refused with -1.
    if (ModuleRegistry_Find(QStringLiteral("UIWorkbench")) >= 0)
        return -1;
    AWideHolder name(QStringLiteral("UIWorkbench"));
    AModule02_Type record{};
    record.Version = 0x00020600u;
    record.Init = UIWorkbench_ModuleInit;
    record.Done = UIWorkbench_ModuleDone;
    record.Name = name.get();
    record.Procs = const_cast<TUIWorkbenchProcTable*>(&UIWorkbenchProcs);
    System_RegisterModule(&record);
    return 0;
}

} // extern "C"

namespace {
// The holder is a copy that starts as this module's own table, so UIProcs() can be used before
// anything is bound. Binding overwrites the contents but not the address: a reference from
// UIProcs() stays valid and sees the new procedures.
TUIProcTable& uiHolder() {
    static TUIProcTable holder = UIProcTable;
    return holder;
}
TUIWorkbenchProcTable& workbenchHolder() {
    static TUIWorkbenchProcTable holder = UIWorkbenchProcs;
    return holder;
}
} // namespace

int SetUIProcs(const TUIProcTable* table) {
    // The whole table is copied, so the caller's need not live on, and later changes to it have no
    // effect here. Null keeps the present one.
    if (table)
        uiHolder() = *table;
    return 0;
}

// Takes the untyped pointer a module record carries. It must point to a complete TUIProcTable,
// since all of it is copied without a check.
void BindUIProcs(const void* table) {
    if (table)
        uiHolder() = *static_cast<const TUIProcTable*>(table);
}

const TUIProcTable& UIProcs() {
    return uiHolder();
}

// The same rule as for the UI table: a copy is taken, and null changes nothing.
int SetUIWorkbenchProcs(const TUIWorkbenchProcTable* table) {
    if (table)
        workbenchHolder() = *table;
    return 0;
}

void BindUIWorkbenchProcs(const void* table) {
    if (table)
        workbenchHolder() = *static_cast<const TUIWorkbenchProcTable*>(table);
}

const TUIWorkbenchProcTable& UIWorkbenchHolder() {
    return workbenchHolder();
}
