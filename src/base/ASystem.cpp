/*
 * Keeps the program's identity, folders, configuration object and UI callbacks in process-wide
 * state and serves them twice: as C++ functions on QString and as extern "C" procedures that stop
 * exceptions at the boundary. The calls build on each other: System_SetProgramInfo fills the
 * information and creates the run events, System_Init derives the .ini path from that information,
 * then come System_Run and System_Finalize. RunProgram reaches the connected event handlers
 * through the beforeRun and afterRun hooks. Nothing here takes a lock, so callers must not change
 * this state from several threads at once.
 */
#include "ASystem.h"

#include "AAbstractSettings.h"
#include "AEvents.h"
#include "ASettings.h"
#include "AVersionResource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace {

struct ProgramInfo {
    QString title;
    QString programName;
    std::uint32_t version = 0;
    QString versionText;
    QString productName;
    std::uint32_t productVersion = 0;
    QString productVersionText;
    QString company;
    QString rightsNotice;
    QString url;
    QString description;
    QString comments;
    QString dataDir;
    QString configDir;
    QString exePath;
    QString exeFileName;
    QString programDir;
};

ProgramInfo& info() {
    static ProgramInfo values;
    return values;
}

QString& exePathOverride() {
    static QString path;
    return path;
}

// Plain function pointers, null while nothing is installed, so a hook is tested before it is
// called. A pointer stays in use until a setter replaces it; its owner must empty the hook before
// the code behind it goes away.
struct Hooks {
    ASystemProc beforeRun = nullptr;
    ASystemProc run = nullptr;
    ASystemProc afterRun = nullptr;
    ASystemProc terminate = nullptr;
    ASystemProc finalize = nullptr;
    ASystemProc processMessages = nullptr;
    ASystemProc defaultProcessMessages = nullptr;
    AShowErrorProc showError = nullptr;
    AMessageBoxProc messageBox = nullptr;
};

Hooks g_hooks;
bool g_finalized = false;
TAEvent* g_beforeRunEvent = nullptr;
TAEvent* g_afterRunEvent = nullptr;

// The configuration object: g_config is the current one; g_ownedConfig holds
// it when System_Init opened it (an object given to SetConfig stays its
// caller's).
TAbstractSettings* g_config = nullptr;
std::unique_ptr<TAbstractSettings>& ownedConfig() {
    static std::unique_ptr<TAbstractSettings> config;
    return config;
}

QString slashes(const QString& path) {
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

// Tries the test override, then Qt, then the Linux link to the running program. Qt needs an
// application object to give its path, so the link serves calls made before one exists.
QString runningExecutable() {
    if (!exePathOverride().isEmpty())
        return slashes(exePathOverride());
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

// An empty program name is taken from the executable's file name, which loses
// a trailing ".exe" (exact case) when something stands before it.
QString programNameFromFile(const QString& fileName) {
    if (fileName.size() > 4 && fileName.endsWith(QLatin1String(".exe"), Qt::CaseSensitive))
        return fileName.left(fileName.size() - 4);
    return fileName;
}

// Order matters: the executable path gives programDir, ExpandProgramPath resolves both folders
// against programDir, the file name can supply the program name, and that name can supply the
// title. Every field is rewritten, so a second call leaves nothing of the first.
void storeProgramInfo(const QString& title, const QString& programName, std::uint32_t version,
                      const QString& productName, std::uint32_t productVersion,
                      const QString& company, const QString& rightsNotice, const QString& url,
                      const QString& description, const QString& dataDir,
                      const QString& configDir) {
    ProgramInfo& p = info();
    p.title = title;
    p.programName = programName;
    p.version = version;
    p.versionText = VersionToText(version, 4);
    p.productName = productName;
    p.productVersion = productVersion;
    p.productVersionText = VersionToText(productVersion, 3);
    p.company = company;
    p.rightsNotice = rightsNotice;
    p.url = url;
    p.description = description;
    // No parameter carries the comments; clearing them drops a text left by an earlier call.
    p.comments.clear();

    p.exePath = runningExecutable();
    // For "/opt/app/tool.exe" cut is 8, giving "tool.exe" and "/opt/app/" with its slash. Without
    // a slash cut is -1, so the whole path becomes the file name and the folder is empty.
    const qsizetype cut = p.exePath.lastIndexOf(QLatin1Char('/'));
    p.exeFileName = p.exePath.mid(cut + 1);
    p.programDir = p.exePath.left(cut + 1);

    p.dataDir = ExpandProgramPath(dataDir);
    p.configDir = ExpandProgramPath(configDir);
    if (p.programName.isEmpty())
        p.programName = programNameFromFile(p.exeFileName);
    // Runs before the version resource is applied, so a title filled here keeps this name even
    // when InternalName then replaces programName.
    if (p.title.isEmpty())
        p.title = p.programName;
}

// The version resource replaces every text it holds; the numbers stay.
void applyVersionResource() {
    if (!VersionResource::exists())
        return;
    ProgramInfo& p = info();
    // Pairs each resource key with the field it overrides. Title and URL have no key and keep
    // their values; InternalName changes programName and with it the .ini name that System_Init
    // builds.
    const struct {
        const char* key;
        QString* value;
    } keys[] = {
        {"ProductName", &p.productName},     {"ProductVersion", &p.productVersionText},
        {"InternalName", &p.programName},    {"FileVersion", &p.versionText},
        {"LegalCopyright", &p.rightsNotice}, {"CompanyName", &p.company},
        {"FileDescription", &p.description}, {"Comments", &p.comments},
    };
    for (const auto& k : keys) {
        const QString text = VersionResource::queryString(QLatin1String(k.key)).left(255);
        if (!text.isEmpty())
            *k.value = text;
    }
}

void runBeforeRunEvent() {
    AEvents0::Run(g_beforeRunEvent, 0);
}
void runAfterRunEvent() {
    AEvents0::Run(g_afterRunEvent, 0);
}

} // namespace

// ---- Program information -----------------------------------------------------

int System_SetProgramInfo(const QString& title, const QString& programName, std::uint32_t version,
                          const QString& productName, std::uint32_t productVersion,
                          const QString& company, const QString& rightsNotice, const QString& url,
                          const QString& description, const QString& dataDir) {
    // The empty configuration folder expands to the program folder, so the .ini file then lies
    // beside the executable.
    return System_SetProgramInfoEx(title, programName, version, productName, productVersion,
                                   company, rightsNotice, url, description, dataDir, QString());
}

// Both failure returns come before anything is stored, so earlier information and hooks survive
// them. Success also resets the data folder to the argument, so System_Init has to follow for
// DataPath to apply again.
int System_SetProgramInfoEx(const QString& title, const QString& programName, std::uint32_t version,
                            const QString& productName, std::uint32_t productVersion,
                            const QString& company, const QString& rightsNotice, const QString& url,
                            const QString& description, const QString& dataDir,
                            const QString& configDir) {
    if (!EventsHolder.Events_Init)
        return -2;
    if (EventsHolder.Events_Init() < 0)
        return -3;
    // The events live to the end of the process; a second call keeps them and
    // the handlers already connected.
    if (!g_afterRunEvent)
        g_afterRunEvent = AEvents0::CreatePWChar(0, QStringLiteral("AfterRun"));
    if (!g_beforeRunEvent)
        g_beforeRunEvent = AEvents0::CreatePWChar(0, QStringLiteral("BeforeRun"));
    // Puts the event runners into both hooks, replacing procedures that SetBeforeRunProc or
    // SetAfterRunProc installed earlier.
    g_hooks.afterRun = runAfterRunEvent;
    g_hooks.beforeRun = runBeforeRunEvent;

    storeProgramInfo(title, programName, version, productName, productVersion, company,
                     rightsNotice, url, description, dataDir, configDir);
    // Has to follow storeProgramInfo, which writes the same fields and would undo the resource's
    // texts.
    applyVersionResource();
    return 0;
}

QString GetTitle() {
    return info().title;
}
QString GetProgramName() {
    return info().programName;
}
std::uint32_t GetVersion() {
    return info().version;
}
QString GetVersionStr() {
    return info().versionText;
}
std::uint32_t GetProductVersion() {
    return info().productVersion;
}
QString GetProductVersionStr() {
    return info().productVersionText;
}
QString GetProductName() {
    return info().productName;
}
QString GetCompanyName() {
    return info().company;
}
QString GetRightsNotice() {
    return info().rightsNotice;
}
QString GetUrl() {
    return info().url;
}
QString GetDescription() {
    return info().description;
}
QString GetComments() {
    return info().comments;
}
QString GetDataDir() {
    return info().dataDir;
}
QString GetProgramDir() {
    return info().programDir;
}
QString GetConfigDir() {
    return info().configDir;
}
QString GetExePath() {
    return info().exePath;
}
QString GetExeFileName() {
    return info().exeFileName;
}

// Nothing is expanded, unlike the folder given to System_SetProgramInfo: "./db" stays "./db". A
// later System_Init replaces the value when the configuration has a DataPath.
int SetDataDir(const QString& dir) {
    info().dataDir = dir;
    return 0;
}

void SetExecutablePathForTesting(const QString& path) {
    exePathOverride() = path;
}

QString ExpandProgramPath(const QString& text) {
    const QString path = slashes(text);
    if (path.isEmpty())
        return info().programDir;
    // Looks at the first character alone: ".cache" also lands under the program folder, while
    // "data/" is returned as a relative path.
    if (!path.startsWith(QLatin1Char('.')))
        return path;
    // cleanPath works on the text, not the disk, and drops a trailing slash, which is put back for
    // folders. With the program folder "/opt/app/", "../db/" gives "/opt/db/"; "../../" gives "/",
    // and the second test keeps that from becoming "//".
    QString full = QDir::cleanPath(info().programDir + path);
    if (path.endsWith(QLatin1Char('/')) && !full.endsWith(QLatin1Char('/')))
        full += QLatin1Char('/');
    return full;
}

QString VersionToText(std::uint32_t version, int parts) {
    QStringList numbers;
    for (int i = 0; i < parts && i < 4; ++i)
        numbers << QString::number((version >> (24 - 8 * i)) & 0xFF);
    return numbers.join(QLatin1Char('.'));
}

// Qt returns an empty list while no application object exists, so every index then gives an empty
// text.
QString GetParamStr(int index) {
    const QStringList args = QCoreApplication::arguments();
    if (index < 0 || index >= args.size())
        return {};
    return args.at(index);
}

QString GetStdMenuText(const QString& menu, const QString& key, const QString& def) {
    if (menu == QLatin1String("About") && key == QLatin1String("MenuText"))
        return QStringLiteral("О программе...");
    if (menu == QLatin1String("Tools") && key == QLatin1String("Options"))
        return QStringLiteral("Настройки...");
    if (menu.isEmpty() && key == QLatin1String("Modules"))
        return QStringLiteral("Модули");
    return def;
}

// Chooses between starting a program directly and handing a document or URL to the desktop. 33
// says that a process was started, not that the document was opened.
int ShellExecuteFile(const QString& operation, const QString& file, const QString& parameters,
                     const QString& folder) {
    constexpr int kStarted = 33;
    constexpr int kNotFound = 2;
    constexpr int kNoAssociation = 31;
    if (!operation.isEmpty() && operation.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return kNoAssociation;
    const bool isUrl = file.contains(QLatin1String("://"));
    const QString target = isUrl ? file : slashes(file);
    if (target.isEmpty())
        return kNotFound;
    const QString workDir = slashes(folder);
    const QFileInfo fi(target);
    bool started = false;
    // The execute permission decides, not the name's ending, so a document that has it is started
    // as a program. A folder goes to the desktop.
    if (!isUrl && fi.isFile() && fi.isExecutable()) {
        // A program with its parameters, started directly.
        started = QProcess::startDetached(fi.absoluteFilePath(), QProcess::splitCommand(parameters),
                                          workDir);
    } else {
        // Checked here because a started xdg-open would count as success even for a file that does
        // not exist.
        if (!isUrl && !fi.exists())
            return kNotFound;
        // The desktop's application for the document; the name goes as one
        // argument, never through a shell.
        started = QProcess::startDetached(QStringLiteral("xdg-open"), {target}, workDir);
    }
    return started ? kStarted : kNotFound;
}

QStringList& DesktopCalculatorPrograms() {
    static QStringList programs{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                QStringLiteral("mate-calc"),        QStringLiteral("galculator"),
                                QStringLiteral("qalculate-gtk"),    QStringLiteral("speedcrunch"),
                                QStringLiteral("xcalc")};
    return programs;
}

bool StartDesktopCalculator() {
    // A program that is found but fails to start does not end the search; the next name is tried.
    for (const QString& name : DesktopCalculatorPrograms()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return true;
    }
    return false;
}

QString NoDesktopCalculatorMessage() {
    return QStringLiteral("Калькулятор не найден. Установите калькулятор рабочего стола "
                          "(например, gnome-calculator, kcalc или galculator).");
}

// ---- Configuration -------------------------------------------------------------

int System_Init() {
    // The parts are joined without a separator, so configDir must end with "/": "/opt/app/" and
    // "tool" give "/opt/app/tool.ini". Before the program information is stored both parts are
    // empty.
    const QString path = info().configDir + info().programName + QStringLiteral(".ini");
    std::unique_ptr<TAbstractSettings> fresh(Settings_CreateIniSafe(path));
    // The current object may be one that a caller set; it is closed here but not deleted. The
    // assignment to ownedConfig() below deletes the previously owned object, current or not.
    if (g_config) {
        Settings_CloseSafe(g_config);
    }
    ownedConfig() = std::move(fresh);
    g_config = ownedConfig().get();
    if (g_config) {
        // A DataPath beginning with "." counts from the program folder, not from the folder of the
        // .ini file. An empty one keeps the data folder already stored.
        const QString dataPath =
            g_config->readText(QStringLiteral("App"), QStringLiteral("DataPath"), QString());
        if (!dataPath.isEmpty())
            info().dataDir = ExpandProgramPath(dataPath);
    }
    return 0;
}

TAbstractSettings* GetConfig() {
    return g_config;
}

void SetConfig(TAbstractSettings* settings) {
    // The object System_Init opened stays alive (a caller may still use it)
    // until the next System_Init or FreeConfig.
    g_config = settings;
}

int FreeConfig() {
    // Closes whichever object is current, then clears the pointer before the owned object is
    // deleted, so GetConfig() cannot return a deleted one. An object set by a caller is not
    // deleted here.
    if (g_config)
        Settings_CloseSafe(g_config);
    g_config = nullptr;
    ownedConfig().reset();
    return 0;
}

// ---- Messages --------------------------------------------------------------------

int ShowMsgBox(const QString& text, const QString& caption, int flags) {
    if (!g_hooks.messageBox)
        return 0;
    AWideHolder t(text), c(caption);
    return g_hooks.messageBox(t.get(), c.get(), flags);
}

int ShowMsg(const QString& text) {
    return ShowMsgBox(text, info().title, 0);
}

int ShowMsgSafe(const QString& text) {
    try {
        return ShowMsg(text);
    } catch (...) {
        return -1;
    }
}

int ShowMsgBoxSafe(const QString& text, const QString& caption, int flags) {
    try {
        return ShowMsgBox(text, caption, flags);
    } catch (...) {
        return -1;
    }
}

void ShowError(const QString& text, const QString& details) {
    if (!g_hooks.showError)
        return;
    AWideHolder title(info().title), t(text), d(details);
    g_hooks.showError(title.get(), t.get(), d.get());
}

// ---- Run hooks --------------------------------------------------------------------

void SetBeforeRunProc(ASystemProc proc) {
    // Takes the place of the event runner from System_SetProgramInfoEx; RunProgram then no longer
    // fires BeforeRun for its connected handlers.
    g_hooks.beforeRun = proc;
}
void SetAfterRunProc(ASystemProc proc) {
    g_hooks.afterRun = proc;
}
void SetRunProc(ASystemProc proc) {
    g_hooks.run = proc;
}
void SetTerminateProc(ASystemProc proc) {
    g_hooks.terminate = proc;
}
void SetFinalizeProc(ASystemProc proc) {
    g_hooks.finalize = proc;
}
void SetProcessMessagesProc(ASystemProc proc) {
    g_hooks.processMessages = proc;
}
void SetDefaultProcessMessagesProc(ASystemProc proc) {
    g_hooks.defaultProcessMessages = proc;
}
void SetShowErrorProc(AShowErrorProc proc) {
    g_hooks.showError = proc;
}
void SetMessageBoxProc(AMessageBoxProc proc) {
    g_hooks.messageBox = proc;
}

// An exception from one hook leaves the later ones uncalled, so AfterRun does not fire when run
// throws. Each pointer is read just before its call, so beforeRun may still install run.
int RunProgram() {
    if (g_hooks.beforeRun)
        g_hooks.beforeRun();
    if (g_hooks.run)
        g_hooks.run();
    if (g_hooks.afterRun)
        g_hooks.afterRun();
    return 0;
}

int System_Run() {
    return RunProgram();
}

// The flag goes up before the hooks, so they already see IsFinalized() as true. When terminate
// throws, finalize is skipped. Earlier calls are not checked for: a second one runs the hooks
// again.
int FinalizeProgram() {
    g_finalized = true;
    try {
        if (g_hooks.terminate)
            g_hooks.terminate();
        if (g_hooks.finalize)
            g_hooks.finalize();
        return 0;
    } catch (...) {
        return -1;
    }
}

int System_Finalize() {
    return FinalizeProgram();
}

bool IsFinalized() {
    return g_finalized;
}

int CallProcessMessages() {
    // The main hook wins; the default one is a fallback for when no main hook is installed.
    const ASystemProc proc =
        g_hooks.processMessages ? g_hooks.processMessages : g_hooks.defaultProcessMessages;
    if (!proc)
        return 1;
    try {
        proc();
        return 0;
    } catch (...) {
        return -1;
    }
}

// ---- Events of the run ------------------------------------------------------------

TAEvent* GetBeforeRunEvent() {
    return g_beforeRunEvent;
}
TAEvent* GetAfterRunEvent() {
    return g_afterRunEvent;
}
// The event is null until System_SetProgramInfoEx has created it, so handlers are connected after
// that call.
int ConnectBeforeRun(AEventProc proc, int weight) {
    return AEvents0::Connect(g_beforeRunEvent, proc, weight);
}
int DisconnectBeforeRun(AEventProc proc) {
    return AEvents0::Disconnect(g_beforeRunEvent, proc);
}
int ConnectAfterRun(AEventProc proc, int weight) {
    return AEvents0::Connect(g_afterRunEvent, proc, weight);
}
int DisconnectAfterRun(AEventProc proc) {
    return AEvents0::Disconnect(g_afterRunEvent, proc);
}

// ---- Table procedures ---------------------------------------------------------------

namespace {
// Common frame of the text procedures: value() runs inside the try, so its exception ends here
// instead of reaching a C caller. The assignment is then not reached and out keeps its earlier
// text.
template <typename F> void guardedOut(AWideStr* out, F&& value) {
    try {
        AWideAssign(out, value());
    } catch (...) {
    }
}
} // namespace

extern "C" {

void System_GetCompanyName(AWideStr* out) {
    guardedOut(out, GetCompanyName);
}
void System_GetRightsNotice(AWideStr* out) {
    guardedOut(out, GetRightsNotice);
}
void System_GetDescription(AWideStr* out) {
    guardedOut(out, GetDescription);
}
void System_GetProgramName(AWideStr* out) {
    guardedOut(out, GetProgramName);
}
void System_GetProgramDir(AWideStr* out) {
    guardedOut(out, GetProgramDir);
}
void System_GetProductName(AWideStr* out) {
    guardedOut(out, GetProductName);
}
// Formats the packed number again, so it can differ from GetProductVersionStr, whose stored text a
// version resource may have replaced. System_GetVersionStr works the same way.
void System_GetProductVersionStr(AWideStr* out) {
    guardedOut(out, [] { return VersionToText(info().productVersion, 3); });
}
void System_GetProgramName2(AWideStr* out) {
    guardedOut(out, GetProgramName);
}
void System_GetVersionStr(AWideStr* out) {
    guardedOut(out, [] { return VersionToText(info().version, 4); });
}
void System_GetTitle(AWideStr* out) {
    guardedOut(out, GetTitle);
}
void System_GetUrl(AWideStr* out) {
    guardedOut(out, GetUrl);
}
void System_GetDataDir(AWideStr* out) {
    guardedOut(out, GetDataDir);
}

TAbstractSettings* System_GetConfig(void) {
    return g_config;
}
bool System_IsFinalized(void) {
    return g_finalized;
}

void System_GetStdMenuText(AWideStr* out, const AWideChar* menu, const AWideChar* key,
                           const AWideChar* def) {
    // The arguments are converted inside the lambda so that guardedOut covers the conversions too.
    guardedOut(out, [&] {
        return GetStdMenuText(AWideToQString(menu), AWideToQString(key), AWideToQString(def));
    });
}

// Uses the main hook alone; the default one is reached through CallProcessMessages.
void System_ProcessMessages(void) {
    try {
        if (g_hooks.processMessages)
            g_hooks.processMessages();
    } catch (...) {
    }
}

void System_SetConfig(TAbstractSettings* settings) {
    SetConfig(settings);
}

void System_ShowError(const AWideChar* text, const AWideChar* details) {
    try {
        ShowError(AWideToQString(text), AWideToQString(details));
    } catch (...) {
    }
}

int32_t System_ShowMessage(const AWideChar* text) {
    try {
        return ShowMsg(AWideToQString(text));
    } catch (...) {
        return -1;
    }
}

int32_t System_MessageBox(const AWideChar* text, const AWideChar* caption, int32_t flags) {
    try {
        return ShowMsgBox(AWideToQString(text), AWideToQString(caption), flags);
    } catch (...) {
        return -1;
    }
}

// Shares the flag with FinalizeProgram but runs the terminate hook alone; the finalize hook is
// left to System_Finalize. After an exception the flag stays set.
void System_Terminate(void) {
    g_finalized = true;
    try {
        if (g_hooks.terminate)
            g_hooks.terminate();
    } catch (...) {
    }
}

void System_SetDefaultProcessMessagesProc(ASystemProc proc) {
    SetDefaultProcessMessagesProc(proc);
}
void System_SetRunProc(ASystemProc proc) {
    SetRunProc(proc);
}
void System_SetFinalizeProc(ASystemProc proc) {
    SetFinalizeProc(proc);
}
void System_SetShowErrorProc(AShowErrorProc proc) {
    SetShowErrorProc(proc);
}
void System_SetMessageBoxProc(AMessageBoxProc proc) {
    SetMessageBoxProc(proc);
}

TAEvent* System_GetAfterRunEvent(void) {
    return g_afterRunEvent;
}
TAEvent* System_GetBeforeRunEvent(void) {
    return g_beforeRunEvent;
}

// -1 reports an exception here; otherwise the value of the Events holder passes through unchanged.
int32_t System_ConnectAfterRun(AEventProc proc, int32_t weight) {
    try {
        return ConnectAfterRun(proc, weight);
    } catch (...) {
        return -1;
    }
}
int32_t System_DisconnectAfterRun(AEventProc proc) {
    try {
        return DisconnectAfterRun(proc);
    } catch (...) {
        return -1;
    }
}
int32_t System_ConnectBeforeRun(AEventProc proc, int32_t weight) {
    try {
        return ConnectBeforeRun(proc, weight);
    } catch (...) {
        return -1;
    }
}
int32_t System_DisconnectBeforeRun(AEventProc proc) {
    try {
        return DisconnectBeforeRun(proc);
    } catch (...) {
        return -1;
    }
}

// Unlike guardedOut, a failure empties out, so the caller does not read a text from an earlier
// use. The inner try covers an exception from the emptying itself.
void System_GetParamStr(AWideStr* out, int32_t index) {
    try {
        AWideAssign(out, GetParamStr(index));
    } catch (...) {
        try {
            AWideStr_Assign(out, nullptr, 0);
        } catch (...) {
        }
    }
}

int32_t System_ShellExecute(const AWideChar* operation, const AWideChar* file,
                            const AWideChar* parameters, const AWideChar* folder) {
    try {
        return ShellExecuteFile(AWideToQString(operation), AWideToQString(file),
                                AWideToQString(parameters), AWideToQString(folder));
    } catch (...) {
        return -1;
    }
}

} // extern "C"
