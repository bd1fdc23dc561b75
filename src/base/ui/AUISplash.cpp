/*
 * Builds the start-up splash window, feeds it progress, and takes it down again once the program
 * is about to run. One shared state record holds the window, its control handles, the clock and
 * the flags. Module initialisation binds and initialises the modules it depends on, then calls
 * ShowSplash, which connects the closing handler, builds the window and starts the clock.
 * SplashStep then works on that window until WaitAndCloseSplash or CloseSplash deletes it. With
 * the splash disabled, the window is still built but hidden, so steps keep counting.
 */
#include "AUISplash.h"

#include "AAbstractSettings.h"
#include "AModule.h"
#include "ASettings0.h"
#include "ASystem.h"
#include "AUIControls.h"
#include "AUIShell.h"
#include "AUtils0.h"
#include "AUtilsModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QThread>

#include <limits>

namespace {

constexpr int32_t kLastWeight = std::numeric_limits<int32_t>::max();
constexpr qint64 kMinimumShowMs = 1000;

struct TSplashState {
    bool moduleInitialised = false;
    // Stays true after WaitAndCloseSplash, so a later ShowSplash returns 0 without building a new
    // window. CloseSplash is what clears it.
    bool shown = false;
    // Turns null by itself when the widget is deleted elsewhere. The raw handles below do not, so
    // test this pointer before using them.
    QPointer<QWidget> window;
    AUIObject titlePanel = nullptr;
    AUIObject messagePanel = nullptr;
    AUIObject image = nullptr;
    AUIObject titleLabel = nullptr;
    AUIObject progressBar = nullptr;
    AUIObject memo = nullptr;
    QString picturePath;
    QElapsedTimer shownTime;
    bool disabled = false;
};

// The record is created on first call, so it does not depend on the order in which static objects
// are initialised.
TSplashState& splash() {
    static TSplashState state;
    return state;
}

AUIObject panelAt(AUIObject parent, int left, int top, int width, int height) {
    AUIObject panel = UI_CreatePanel(parent, 0);
    UI_SetPosition(panel, left, top);
    UI_SetSize(panel, width, height);
    UI_SetColor(panel, 0xFFFFFF);
    return panel;
}

// The black form shows through as a frame around the two white panels: 8 + 557 leaves 8 of the 573
// pixels at the right, and 63 + 226 leaves 6 of the 295 at the bottom, the same as the gap between
// the panels (8 + 49 = 57, next top 63).
void buildWindow() {
    auto& s = splash();
    AUIObject form = UI_CreateForm();
    s.window = static_cast<QWidget*>(UIObj(form));
    s.window->setObjectName(QStringLiteral("SplashForm"));
    UI_SetColor(form, 0x000000);
    UI_SetFormBorderStyle(form, 0);
    UI_SetFormStyle(form, 3);
    UI_SetClientSize(form, 573, 295);
    UI_CenterForm(form, 0);

    s.titlePanel = panelAt(form, 8, 8, 557, 49);
    UI_SetName(s.titlePanel, AWideHolder(QStringLiteral("TitlePanel")).get());
    s.image = UI_CreateImage(s.titlePanel);
    UI_SetName(s.image, AWideHolder(QStringLiteral("Image")).get());
    UI_SetSize(s.image, 168, 47);
    UI_SetAlign(s.image, UIAlign::Left);

    const QString title = GetTitle();
    const TSplashTitleFont font = SplashTitleFont(title);
    s.titleLabel = UI_CreateLabel(s.titlePanel);
    UI_SetName(s.titleLabel, AWideHolder(QStringLiteral("TitleLabel")).get());
    UI_SetColor(s.titleLabel, 0xFFFFFF);
    UI_SetText(s.titleLabel, AWideHolder(title).get());
    UI_SetFont(s.titleLabel, AWideHolder(QStringLiteral("Calisto MT")).get(), font.size);
    UI_SetPosition(s.titleLabel, font.left, 0);

    s.messagePanel = panelAt(form, 8, 63, 557, 226);
    UI_SetName(s.messagePanel, AWideHolder(QStringLiteral("MessagePanel")).get());
    s.progressBar = UI_CreateProgressBar(s.messagePanel, 100);
    UI_SetName(s.progressBar, AWideHolder(QStringLiteral("ProgressBar")).get());
    UI_SetSize(s.progressBar, 556, 14);
    // The bar takes the bottom edge first, and the memo then fills what is left of the panel.
    UI_SetAlign(s.progressBar, UIAlign::Bottom);
    s.memo = UI_CreateMemo(s.messagePanel, true);
    UI_SetName(s.memo, AWideHolder(QStringLiteral("Memo")).get());
    UI_SetAlign(s.memo, UIAlign::Client);
    UI_SetReadOnly(s.memo, true);
    UI_SetScrollBars(s.memo, 3);
    UI_SetWordWrap(s.memo, false);
}

// Only drops the references and deletes nothing. Callers take ownership of the window beforehand.
void forgetWindow() {
    auto& s = splash();
    s.window = nullptr;
    s.titlePanel = s.messagePanel = s.image = s.titleLabel = s.progressBar = s.memo = nullptr;
}

void pumpAndWait(int milliseconds) {
    QApplication::processEvents();
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace

// The limits are exclusive: 20 characters still give size 24, 21 to 40 give size 20, and 41 or
// more give size 16. The left edge shrinks along with the size to make room for longer titles.
TSplashTitleFont SplashTitleFont(const QString& title) {
    if (title.size() > 40)
        return {16, 10};
    if (title.size() > 20)
        return {20, 50};
    return {24, 176};
}

QWidget* SplashWindow() {
    return splash().window.data();
}

qint64 SplashShownMilliseconds() {
    return splash().shownTime.isValid() ? splash().shownTime.elapsed() : -1;
}

bool IsSplashDisabledFor(const QStringList& params, TAbstractSettings* config) {
    for (const QString& p : params) {
        // An empty parameter ends the scan, so a switch after it is not seen and the configuration
        // decides. A null configuration means not disabled.
        if (p.isEmpty())
            break;
        if (p.toUpper() == QStringLiteral("-NOSPLASH"))
            return true;
    }
    return config && config->ReadBool(QStringLiteral("App"), QStringLiteral("NoSplash"), false);
}

bool IsSplashDisabled() {
    QStringList params;
    for (int i = 1;; ++i) {
        QString p = GetParamStr(i);
        if (p.isEmpty())
            break;
        params << p;
    }
    return IsSplashDisabledFor(params, GetConfig());
}

int ShowSplash() {
    auto& s = splash();
    if (s.shown)
        return 0;
    if (System_Init() < 0 || UI_Init() < 0)
        return -1;
    if (Utils_Init() < 0)
        return -2;
    ConnectBeforeRun(SplashBeforeRun, kLastWeight);
    if (!s.window)
        buildWindow();
    // The clock starts before the picture is loaded, so loading time counts towards the minimum
    // show time.
    s.shownTime.start();
    // The search runs only while no path is stored, and a .png wins over a .bmp. A path once found
    // is kept for later shows.
    if (s.picturePath.isEmpty()) {
        const QString base = GetDataDir() + GetProgramName();
        if (QFileInfo::exists(base + QStringLiteral(".png")))
            s.picturePath = base + QStringLiteral(".png");
        else if (QFileInfo::exists(base + QStringLiteral(".bmp")))
            s.picturePath = base + QStringLiteral(".bmp");
    }
    if (!s.picturePath.isEmpty() && QFileInfo::exists(s.picturePath))
        UI_LoadImage(s.image, AWideHolder(s.picturePath).get());
    s.disabled = IsSplashDisabled();
    if (s.disabled) {
        s.window->hide();
    } else {
        UI_SetVisible(UIHandle(s.window.data()), true);
        QApplication::processEvents();
    }
    s.shown = true;
    return 0;
}

int SplashStep(const QString& text) {
    auto& s = splash();
    if (!s.window)
        return -1;
    int position = UI_StepProgressBar(s.progressBar);
    if (!text.isEmpty())
        UI_AddMemoLine(s.memo, AWideHolder(text).get());
    return position;
}

// The test matters because the wait loop calls show() and would bring a hidden window onto the
// screen. A disabled splash therefore stays hidden until CloseSplash.
void SplashBeforeRun(int32_t, int32_t) {
    if (!splash().disabled)
        WaitAndCloseSplash();
}

int WaitAndCloseSplash() {
    auto& s = splash();
    if (!s.window)
        return 0;
    // Rechecks the window on each pass because handling events may delete it. If 400 ms have
    // passed, about twelve sleeps of 50 ms remain; after a second or more there is no wait.
    while (s.window && s.shownTime.isValid() && s.shownTime.elapsed() < kMinimumShowMs) {
        s.window->show();
        s.window->raise();
        pumpAndWait(50);
    }
    // The references are cleared first and the window is deleted when this owner leaves scope, so
    // code run by its destructor finds no splash.
    std::unique_ptr<QWidget> owned(s.window.data());
    forgetWindow();
    return 0;
}

// Closes at once, without the minimum time, and lets ShowSplash build a window again.
int CloseSplash() {
    auto& s = splash();
    std::unique_ptr<QWidget> owned(s.window.data());
    forgetWindow();
    s.shown = false;
    return 0;
}

int32_t UISplash_ModuleInit() {
    auto& s = splash();
    if (s.moduleInitialised)
        return 0;
    AModuleRecord ui;
    if (!ModuleRegistry_Get(QStringLiteral("UI"), ui))
        return -1;
    // Procedures are bound before the modules are initialised and before ShowSplash, which calls
    // through to them.
    BindUIProcs(ui.rec.Procs);
    AModuleRecord utils;
    if (!ModuleRegistry_Get(QStringLiteral("Utils"), utils))
        return -1;
    BindUtilsProcs(utils.rec.Procs);
    if (ModuleRegistry_Init(QStringLiteral("UI")) < 0)
        return -1;
    if (ModuleRegistry_Init(QStringLiteral("Utils")) < 0)
        return -2;
    AModuleRecord settings;
    // Settings is optional: when it is not registered, or its initialisation fails, the splash
    // still goes ahead.
    if (ModuleRegistry_Get(QStringLiteral("Settings"), settings)) {
        BindSettingsProcs(settings.rec.Procs);
        ModuleRegistry_Init(QStringLiteral("Settings"));
    }
    int result = ShowSplash();
    s.moduleInitialised = true;
    return result;
}

void UISplash_ModuleDone() {
    CloseSplash();
    splash().moduleInitialised = false;
}

int32_t UISplash_Boot() {
    // A second registration under the same name is refused with -1.
    if (ModuleRegistry_Find(QStringLiteral("UISplash")) >= 0)
        return -1;
    static void* const kEmptyTable[8] = {};
    AWideHolder name(QStringLiteral("UISplash"));
    AModule02_Type record{};
    record.Version = 0x00020600u;
    record.Init = UISplash_ModuleInit;
    record.Done = UISplash_ModuleDone;
    record.Name = name.get();
    record.Procs = const_cast<void**>(kEmptyTable);
    return System_RegisterModule(&record) < 0 ? -1 : 0;
}
