// System information: program name and folders, version texts and the
// version resource, the configuration file, standard menu texts, the run
// hooks (installed or not) and the events of the run.
#include "AAbstractSettings.h"
#include "AEvents.h"
#include "ASystem.h"
#include "ASystem0.h"
#include "AVersionResource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The hooks are plain function pointers with no user data, so they report through this shared
// list. Its order is what the tests compare, and SetUp empties it before each test.
QStringList g_log;

// Writes the flags in decimal, so 0x24 appears as 36 in the log. The answer 6 differs from the 0
// given without a hook and from the -1 given on failure, which shows that the hook's result is
// passed through.
int32_t logBox(const AWideChar* text, const AWideChar* caption, int32_t flags) {
    g_log << QStringLiteral("box %1|%2|%3")
                 .arg(AWideToQString(text), AWideToQString(caption))
                 .arg(flags);
    return 6;
}
// Fails on purpose, to show which callers turn an exception into a result and which let it pass.
int32_t throwingBox(const AWideChar*, const AWideChar*, int32_t) {
    throw std::runtime_error("box failed");
}
// The hook receives the title first, then the text and the details. System_ShowError is given just
// the last two, and the title comes from the program information.
void logError(const AWideChar* title, const AWideChar* text, const AWideChar* details) {
    g_log << QStringLiteral("error %1|%2|%3")
                 .arg(AWideToQString(title), AWideToQString(text), AWideToQString(details));
}
void logPump() {
    g_log << QStringLiteral("pump");
}
// Logs a different word from logPump, so the log tells which of the two message hooks ran.
void logFallbackPump() {
    g_log << QStringLiteral("fallback");
}
void throwingPump() {
    throw std::runtime_error("pump failed");
}
void logRun() {
    g_log << QStringLiteral("run");
}
void logTerminate() {
    g_log << QStringLiteral("terminate");
}
void logFinalize() {
    g_log << QStringLiteral("finalize");
}
void throwingTerminate() {
    throw std::runtime_error("terminate failed");
}
// The before-run handlers ignore their arguments and log the weight they are connected with, so
// the log shows the calling order directly.
void beforeRun100(int32_t, int32_t) {
    g_log << QStringLiteral("before 100");
}
void beforeRun2000(int32_t, int32_t) {
    g_log << QStringLiteral("before 2000");
}
void beforeRunLast(int32_t, int32_t) {
    g_log << QStringLiteral("before last");
}
void afterRun(int32_t owner, int32_t param) {
    g_log << QStringLiteral("after %1 %2").arg(owner).arg(param);
}

// Ends with a slash because the program folder is reported that way and file names are appended to
// it directly.
const QString kProgramDir = QStringLiteral("/opt/vz/bin/");

// Program information as the boot gives it, with the executable at exe.
int setInfo(const QString& exe, const QString& programName = QStringLiteral("Vezodozadiz"),
            const QString& dataDir = QStringLiteral(".\\Data\\"), const QString& configDir = {},
            const QString& title = QStringLiteral("\"Сольвиран\" 2011")) {
    // The path must be set before the program information, because the program folder, the
    // executable name and, with no name given, the program name are derived from it. An empty path
    // stands for the running executable.
    SetExecutablePathForTesting(exe);
    return System_SetProgramInfoEx(title, programName, 0x01080C04, QStringLiteral("\"Сольвиран\""),
                                   0x01080C00, QStringLiteral("ЗАО \"Тирванос\""), QString(),
                                   QStringLiteral("https://example.org/"),
                                   QStringLiteral("Программный комплекс"), dataDir, configDir);
}

// Hooks are process-wide. Without this, a throwing or logging hook from one test would still be
// called in the next one.
void resetHooks() {
    SetBeforeRunProc(nullptr);
    SetAfterRunProc(nullptr);
    SetRunProc(nullptr);
    SetTerminateProc(nullptr);
    SetFinalizeProc(nullptr);
    SetProcessMessagesProc(nullptr);
    SetDefaultProcessMessagesProc(nullptr);
    SetShowErrorProc(nullptr);
    SetMessageBoxProc(nullptr);
}

class SystemTest : public ::testing::Test {
protected:
    // The version resource is switched off so that the texts come from setInfo alone. The test
    // that needs the resource switches it on itself.
    void SetUp() override {
        g_log.clear();
        VersionResource::setEnabled(false);
    }
    // Undoes the process-wide state. The real events table is put back before the events are
    // cleared, since one test replaces it. Clearing is needed because a repeated call for the
    // program information keeps the events with their handlers, so they would otherwise run in
    // later tests.
    void TearDown() override {
        resetHooks();
        FreeConfig();
        VersionResource::setEnabled(true);
        SetExecutablePathForTesting(QString());
        SetEventsProcs(&EventsProcs);
        EventClear(GetBeforeRunEvent());
        EventClear(GetAfterRunEvent());
    }
};

// The suffix ".exe" is cut only in lower case and only if something remains before it: "x.exe"
// gives "x", while "Tool.EXE" and ".exe" stay whole. A given name is taken as it is, even when it
// ends in ".exe".
TEST_F(SystemTest, ProgramNameFromTheExecutable) {
    const struct {
        const char* exe;
        const char* given;
        const char* name;
    } cases[] = {
        {"Tool.exe", "", "Tool"},
        {"a.ex", "", "a.ex"},
        {"Tool.EXE", "", "Tool.EXE"},
        {".exe", "", ".exe"},
        {"x.exe", "", "x"},
        {"Tool", "", "Tool"},
        {"Tool.exe", "Tool.exe", "Tool.exe"},
        {"Other", "Vezodozadiz", "Vezodozadiz"},
    };
    for (const auto& c : cases) {
        // The title is passed empty so that it falls back to the program name, which is checked
        // together with the name itself.
        ASSERT_EQ(
            setInfo(kProgramDir + QLatin1String(c.exe), QLatin1String(c.given), {}, {}, QString()),
            0);
        EXPECT_EQ(GetProgramName(), QLatin1String(c.name)) << c.exe << " / " << c.given;
        EXPECT_EQ(GetTitle(), QLatin1String(c.name)) << "an empty title is the program name";
        EXPECT_EQ(GetExeFileName(), QLatin1String(c.exe));
        EXPECT_EQ(GetProgramDir(), kProgramDir);
    }
}

TEST_F(SystemTest, BackslashPathOfTheExecutableGivesAProgramFolderWithSlash) {
    // No program name is passed, so both the folder and the name have to be split from a path with
    // backslashes. The separators become slashes and the drive stays.
    setInfo(QStringLiteral("C:\\Program Files\\Vz\\Tool.exe"), QString());
    EXPECT_EQ(GetProgramDir(), QStringLiteral("C:/Program Files/Vz/"));
    EXPECT_EQ(GetProgramName(), QStringLiteral("Tool"));
}

TEST_F(SystemTest, RunningExecutableIsTheDefault) {
    setInfo(QString());
    EXPECT_EQ(GetProgramDir(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    EXPECT_EQ(GetExePath(), QCoreApplication::applicationFilePath());
}

// A text that begins with "." or ".." is resolved against the program folder, and an empty text
// gives that folder itself. A plain relative name such as "Data\" is not joined to it; just its
// separators change. A final separator is kept or left out as in the input: ".\" ends with a
// slash, "." does not.
TEST_F(SystemTest, FolderExpansion) {
    setInfo(kProgramDir + QStringLiteral("Vezodozadiz"));
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"", "/opt/vz/bin/"},
        {".\\Data\\", "/opt/vz/bin/Data/"},
        {"./Data/", "/opt/vz/bin/Data/"},
        {".\\Data", "/opt/vz/bin/Data"},
        {"..\\Data\\", "/opt/vz/Data/"},
        {".\\a\\..\\b\\.\\c\\", "/opt/vz/bin/b/c/"},
        {".", "/opt/vz/bin"},
        {".\\", "/opt/vz/bin/"},
        {"D:\\Data\\", "D:/Data/"},
        {"/srv/data/", "/srv/data/"},
        {"Data\\", "Data/"},
    };
    // In ".\a\..\b\.\c\" the ".." cancels "a" and the inner "." disappears, which leaves "b/c/"
    // below the program folder.
    for (const auto& c : cases)
        EXPECT_EQ(ExpandProgramPath(QLatin1String(c.text)), QLatin1String(c.expanded)) << c.text;
    // The data and configuration folders of the program information expand.
    EXPECT_EQ(GetDataDir(), QStringLiteral("/opt/vz/bin/Data/"));
    EXPECT_EQ(GetConfigDir(), kProgramDir);
    // The folders are now swapped round: an empty data folder becomes the program folder, and an
    // absolute configuration folder just gets its separators changed.
    setInfo(kProgramDir + QStringLiteral("Vezodozadiz"), QStringLiteral("V"), QString(),
            QStringLiteral("D:\\Cfg\\"));
    EXPECT_EQ(GetDataDir(), kProgramDir);
    EXPECT_EQ(GetConfigDir(), QStringLiteral("D:/Cfg/"));
    // The setter stores its text without expansion, so a caller that wants a full path has to
    // expand it before the call.
    EXPECT_EQ(SetDataDir(QStringLiteral(".\\raw\\")), 0);
    EXPECT_EQ(GetDataDir(), QStringLiteral(".\\raw\\")) << "set unchanged";
}

// The bytes are read from the highest down: 0x01080C04 gives 1, 8, 12 and 4. With three parts the
// lowest byte is dropped, not rounded into the one before it.
TEST_F(SystemTest, VersionTexts) {
    const struct {
        uint32_t version;
        const char* four;
        const char* three;
    } cases[] = {
        {0x01080C04, "1.8.12.4", "1.8.12"},
        {0x00020600, "0.2.6.0", "0.2.6"},
        {0x00000000, "0.0.0.0", "0.0.0"},
        {0xFFFFFFFF, "255.255.255.255", "255.255.255"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionToText(c.version, 4), QLatin1String(c.four));
        EXPECT_EQ(VersionToText(c.version, 3), QLatin1String(c.three));
    }
}

TEST_F(SystemTest, VersionResourceReplacesTheTextsItHolds) {
    // With the resource off, the texts are built from the numbers passed in: product version
    // 0x01080C00 shown in three parts is "1.8.12".
    setInfo(kProgramDir + QStringLiteral("Tool.exe"), QString());
    EXPECT_EQ(GetVersionStr(), QStringLiteral("1.8.12.4"));
    EXPECT_EQ(GetProductVersionStr(), QStringLiteral("1.8.12"));
    EXPECT_EQ(GetProgramName(), QStringLiteral("Tool"));
    EXPECT_TRUE(GetComments().isEmpty());

    VersionResource::setEnabled(true);
    // The information is set again with the resource on. The program name is still passed empty,
    // yet the result is the resource's name and no longer "Tool" from the executable.
    setInfo(kProgramDir + QStringLiteral("Tool.exe"), QString());
    EXPECT_EQ(GetProgramName(), QStringLiteral("Vezodozadiz")) << "InternalName";
    EXPECT_EQ(GetTitle(), QStringLiteral("\"Сольвиран\" 2011")) << "never replaced";
    EXPECT_EQ(GetVersionStr(), VersionResource::queryString(QStringLiteral("FileVersion")));
    // The resource text "1.8" replaces the one made from the number. The getter of the same name
    // in ASystem0 still builds "1.8.12" from the number, so the two can differ.
    EXPECT_EQ(GetProductVersionStr(), QStringLiteral("1.8"));
    EXPECT_EQ(GetCompanyName(), QStringLiteral("ЗАО \"Тирванос\""));
    EXPECT_EQ(GetDescription(), QStringLiteral("Программный комплекс"))
        << "an empty resource text replaces nothing";
    EXPECT_EQ(GetRightsNotice(), VersionResource::queryString(QStringLiteral("LegalCopyright")));
    EXPECT_EQ(GetComments(), VersionResource::queryString(QStringLiteral("Comments")));
    EXPECT_FALSE(GetComments().isEmpty());
    EXPECT_EQ(GetUrl(), QStringLiteral("https://example.org/"));
    // The numbers stay, and the table's version slots are made from them.
    EXPECT_EQ(GetVersion(), 0x01080C04u);
    EXPECT_EQ(GetProductVersion(), 0x01080C00u);
    EXPECT_EQ(ASystem0::GetProductVersionStr(), QStringLiteral("1.8.12"));
    EXPECT_EQ(ASystem0::GetVersionStr(), QStringLiteral("1.8.12.4"));
}

TEST_F(SystemTest, TableGettersGiveTheStoredValues) {
    setInfo(kProgramDir + QStringLiteral("Vezodozadiz"));
    // The slots share one signature, so a plain function pointer can hold each of them. The first
    // three are compared with the direct getters, the rest with the values that setInfo passed or
    // derived.
    const struct {
        QString (*slot)();
        QString value;
    } cases[] = {
        {ASystem0::GetCompanyName, GetCompanyName()},
        {ASystem0::GetRightsNotice, GetRightsNotice()},
        {ASystem0::GetDescription, GetDescription()},
        {ASystem0::GetProgramName, QStringLiteral("Vezodozadiz")},
        {ASystem0::GetProgramName2, QStringLiteral("Vezodozadiz")},
        {ASystem0::GetProgramDir, kProgramDir},
        {ASystem0::GetProductName, QStringLiteral("\"Сольвиран\"")},
        {ASystem0::GetTitle, QStringLiteral("\"Сольвиран\" 2011")},
        {ASystem0::GetUrl, QStringLiteral("https://example.org/")},
        {ASystem0::GetDataDir, kProgramDir + QStringLiteral("Data/")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.slot(), c.value);
}

// Three pairs of menu and key have a standard text; other pairs return the caller's default, here
// "X". Both parts must match exactly, including case, and a known key under another menu does not
// count: "Modules" belongs to the empty menu, not to "File".
TEST_F(SystemTest, StandardMenuTexts) {
    const struct {
        const char16_t* menu;
        const char16_t* key;
        const char16_t* text;
    } cases[] = {
        {u"About", u"MenuText", u"О программе..."},
        {u"Tools", u"Options", u"Настройки..."},
        {u"", u"Modules", u"Модули"},
        {u"Tools", u"MenuText", u"X"},
        {u"about", u"MenuText", u"X"},
        {u"About", u"menutext", u"X"},
        {u"About", u"Options", u"X"},
        {u"File", u"Modules", u"X"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ASystem0::GetStdMenuText(QString::fromUtf16(c.menu), QString::fromUtf16(c.key),
                                           QStringLiteral("X")),
                  QString::fromUtf16(c.text))
            << QString::fromUtf16(c.menu).toStdString() << "/"
            << QString::fromUtf16(c.key).toStdString();
    }
}

// Message and run calls without a hook answer 0 and log nothing, so a program without a user
// interface can make them.
TEST_F(SystemTest, HooksNotInstalledDoNothing) {
    resetHooks();
    AWideHolder text(QStringLiteral("t")), caption(QStringLiteral("c"));
    EXPECT_EQ(System_MessageBox(text.get(), caption.get(), 0), 0);
    EXPECT_EQ(System_ShowMessage(text.get()), 0);
    EXPECT_EQ(ShowMsg(QStringLiteral("t")), 0);
    System_ShowError(text.get(), caption.get());
    System_ProcessMessages();
    // The result 1 means that neither the hook nor the fallback is set. It differs from 0, when
    // one of them ran, and from -1, when it threw.
    EXPECT_EQ(CallProcessMessages(), 1);
    EXPECT_EQ(RunProgram(), 0);
    System_Terminate();
    EXPECT_EQ(FinalizeProgram(), 0);
    EXPECT_TRUE(g_log.isEmpty());
}

TEST_F(SystemTest, MessagesGoThroughTheHooks) {
    setInfo(kProgramDir + QStringLiteral("Vezodozadiz"));
    SetMessageBoxProc(logBox);
    SetShowErrorProc(logError);
    AWideHolder text(QStringLiteral("Текст")), caption(QStringLiteral("Заголовок"));
    // The short form supplies the program title as caption and 0 as flags, as the first log entry
    // shows.
    EXPECT_EQ(System_ShowMessage(text.get()), 6);
    EXPECT_EQ(System_MessageBox(text.get(), caption.get(), 0x24), 6);
    System_ShowError(text.get(), caption.get());
    EXPECT_EQ(g_log, QStringList({"box Текст|\"Сольвиран\" 2011|0", "box Текст|Заголовок|36",
                                  "error \"Сольвиран\" 2011|Текст|Заголовок"}));

    // A failing box: the table and the Safe forms report -1, the plain form
    // lets the exception pass.
    SetMessageBoxProc(throwingBox);
    EXPECT_EQ(System_ShowMessage(text.get()), -1);
    EXPECT_EQ(System_MessageBox(text.get(), caption.get(), 0), -1);
    EXPECT_EQ(ShowMsgSafe(QStringLiteral("x")), -1);
    EXPECT_EQ(ShowMsgBoxSafe(QStringLiteral("x"), QStringLiteral("y"), 0), -1);
    EXPECT_THROW(ShowMsg(QStringLiteral("x")), std::runtime_error);

    // The hook setters of the table.
    SystemHolder.System_SetMessageBoxProc(logBox);
    // The log still holds the three entries from above and would break the comparison.
    g_log.clear();
    EXPECT_EQ(ShowMsgBox(QStringLiteral("a"), QStringLiteral("b"), 1), 6);
    EXPECT_EQ(g_log, QStringList({"box a|b|1"}));
}

TEST_F(SystemTest, ProcessMessagesHookAndFallback) {
    SetDefaultProcessMessagesProc(logFallbackPump);
    EXPECT_EQ(CallProcessMessages(), 0);
    System_ProcessMessages(); // the table procedure uses no fallback
    EXPECT_EQ(g_log, QStringList({"fallback"}));
    // The fallback stays installed here. The log shows "pump" and no second "fallback", so the
    // fallback is used just while the main hook is null.
    SetProcessMessagesProc(logPump);
    EXPECT_EQ(CallProcessMessages(), 0);
    System_ProcessMessages();
    EXPECT_EQ(g_log, QStringList({"fallback", "pump", "pump"}));
    SetProcessMessagesProc(throwingPump);
    EXPECT_EQ(CallProcessMessages(), -1);
    // The table procedure returns nothing, so the check is that the exception does not escape from
    // this call.
    System_ProcessMessages();
    // The main hook must be removed first, otherwise the fallback would not be reached. A failing
    // fallback is reported as -1 as well.
    SetProcessMessagesProc(nullptr);
    SystemHolder.System_SetDefaultProcessMessagesProc(throwingPump);
    EXPECT_EQ(CallProcessMessages(), -1);
}

TEST_F(SystemTest, RunRunsBeforeRunHandlersByWeightThenTheLoopThenAfterRun) {
    // Has to come first: the handlers below are connected to events that must exist by then.
    ASSERT_EQ(setInfo(kProgramDir + QStringLiteral("Vezodozadiz")), 0);
    ASSERT_NE(GetBeforeRunEvent(), nullptr);
    EXPECT_EQ(AEvents0::GetName(GetBeforeRunEvent()), QStringLiteral("BeforeRun"));
    EXPECT_EQ(AEvents0::GetName(GetAfterRunEvent()), QStringLiteral("AfterRun"));
    EXPECT_EQ(SystemHolder.System_GetBeforeRunEvent(), GetBeforeRunEvent());

    // The handlers are connected in the order last, 2000, 100 so that the log can prove the
    // sorting by weight. 2147483647 is the largest 32-bit weight, which puts its handler at the
    // end.
    EXPECT_EQ(SystemHolder.System_ConnectBeforeRun(beforeRunLast, 2147483647), 0);
    EXPECT_EQ(ConnectBeforeRun(beforeRun2000, 2000), 0);
    EXPECT_EQ(SystemHolder.System_ConnectBeforeRun(beforeRun100, 100), 0);
    EXPECT_EQ(SystemHolder.System_ConnectAfterRun(afterRun, 0), 0);
    SetRunProc(logRun);
    EXPECT_EQ(System_Run(), 0);
    // Handlers with a lower weight run first, then the run hook, then the after-run handler, which
    // receives 0 for both arguments.
    EXPECT_EQ(g_log, QStringList({"before 100", "before 2000", "before last", "run", "after 0 0"}));

    // The results agree with the handler's position in weight order: 2000 stands second and gives
    // 1, and the lone after-run handler gives 0. Disconnecting the same handler again gives -1.
    EXPECT_EQ(SystemHolder.System_DisconnectBeforeRun(beforeRun2000), 1);
    EXPECT_EQ(DisconnectBeforeRun(beforeRun2000), -1);
    EXPECT_EQ(SystemHolder.System_DisconnectAfterRun(afterRun), 0);

    // A second call keeps the events and their handlers.
    TAEvent* before = GetBeforeRunEvent();
    setInfo(kProgramDir + QStringLiteral("Vezodozadiz"));
    EXPECT_EQ(GetBeforeRunEvent(), before);
    // Three handlers were connected and one was removed, so two remain. A rebuilt event would have
    // none.
    EXPECT_EQ(EventCount(before), 2);
}

TEST_F(SystemTest, ProgramInfoNeedsTheEventsModule) {
    // The table is copied so that its entries can be changed without touching the real one.
    AEventsProcs_Type procs = EventsProcs;
    procs.Events_Init = nullptr;
    SetEventsProcs(&procs);
    // An absent init procedure gives -2, while one that is present but fails gives -3, so a caller
    // can tell the two apart.
    EXPECT_EQ(setInfo(kProgramDir + QStringLiteral("Other")), -2);
    procs.Events_Init = [] { return int32_t(-1); };
    SetEventsProcs(&procs);
    EXPECT_EQ(setInfo(kProgramDir + QStringLiteral("Other")), -3);
    SetEventsProcs(&EventsProcs);
    EXPECT_EQ(setInfo(kProgramDir + QStringLiteral("Other")), 0);
}

TEST_F(SystemTest, FinalizeSetsTheFlagAndCallsTheHooks) {
    SetTerminateProc(logTerminate);
    SetFinalizeProc(logFinalize);
    EXPECT_EQ(System_Finalize(), 0);
    EXPECT_TRUE(IsFinalized());
    EXPECT_TRUE(SystemHolder.System_IsFinalized());
    // The terminate hook runs before the finalize hook, and System_Terminate alone calls just the
    // first of them.
    EXPECT_EQ(g_log, QStringList({"terminate", "finalize"}));
    g_log.clear();
    SystemHolder.System_Terminate();
    EXPECT_EQ(g_log, QStringList({"terminate"}));
    SetTerminateProc(throwingTerminate);
    // A terminate hook that throws makes finalizing return -1. The flag was set by the successful
    // call above, and the failure does not clear it.
    EXPECT_EQ(FinalizeProgram(), -1);
    SystemHolder.System_Terminate(); // the table procedure lets nothing out
    EXPECT_TRUE(IsFinalized());
}

TEST_F(SystemTest, ParamStrAndShellExecute) {
    EXPECT_EQ(ASystem0::GetParamStr(0), QCoreApplication::arguments().value(0));
    // An index below zero or beyond the arguments gives an empty text instead of an error.
    EXPECT_TRUE(ASystem0::GetParamStr(-1).isEmpty());
    EXPECT_TRUE(ASystem0::GetParamStr(100000).isEmpty());

    QTemporaryDir dir;
    // The results follow the Win32 convention in which values above 32 mean success. "print" gives
    // 31 even for an existing program, an empty or absent file gives 2, and a started one gives
    // 33. An empty operation acts like "open", and backslashes in the path are accepted.
    const struct {
        const char* operation;
        QString file;
        int result;
    } cases[] = {
        {"print", QStringLiteral("/bin/true"), 31},
        {"open", QString(), 2},
        {"open", dir.path() + QStringLiteral("/missing.doc"), 2},
        {"open", QStringLiteral("/bin/true"), 33},
        {"", QStringLiteral("\\bin\\true"), 33},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ASystem0::ShellExecute(QLatin1String(c.operation), c.file, QString(), dir.path()),
                  c.result)
            << c.operation << " " << c.file.toStdString();
}

// ---- Configuration ------------------------------------------------------------------

class CountingSettings : public TAbstractSettings {
public:
    // Counts the calls and releases nothing, so a test can see how often the object was closed and
    // still use it afterwards.
    void Close() override { ++closed; }
    int closed = 0;
};

// Moves the program folder into a temporary directory, where configuration files can be written
// for real.
class ConfigTest : public SystemTest {
protected:
    void SetUp() override {
        // The base setup must run first: it switches the version resource off before setInfo is
        // called, so the name stays the one passed in.
        SystemTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_programDir = m_dir.path() + QLatin1Char('/');
        setInfo(m_programDir + QStringLiteral("Vezodozadiz"));
    }
    // The file is named after the program and lies in the program folder, because setInfo leaves
    // the configuration folder empty. It is opened without text mode so that the line ends are
    // written as given, and it is closed on return, before System_Init reads it.
    void writeIni(const QByteArray& text) {
        QFile ini(m_programDir + QStringLiteral("Vezodozadiz.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text);
    }
    QTemporaryDir m_dir;
    QString m_programDir;
};

TEST_F(ConfigTest, DataPathOfTheConfigurationReplacesTheDataFolder) {
    const struct {
        const char* ini;
        QString dataDir;
    } cases[] = {
        {"[App]\r\nDataPath=.\\Other\\\r\n", QStringLiteral("Other/")},
        {"[App]\r\nDataPath=\r\n", QStringLiteral("Data/")},
        {"[App]\r\nNoSplash=True\r\n", QStringLiteral("Data/")},
        {"[Other]\r\nDataPath=.\\Wrong\\\r\n", QStringLiteral("Data/")},
    };
    for (const auto& c : cases) {
        // Puts the data folder back to "Data/" for each case. Otherwise "Other/" from the first
        // case would remain and hide that an empty or absent DataPath changes nothing.
        setInfo(m_programDir + QStringLiteral("Vezodozadiz"));
        writeIni(c.ini);
        // Reads the configuration and applies DataPath from the section [App]. The same key in
        // [Other] is ignored, and a relative path is resolved against the program folder.
        EXPECT_EQ(System_Init(), 0);
        EXPECT_NE(GetConfig(), nullptr);
        EXPECT_EQ(GetDataDir(), m_programDir + c.dataDir) << c.ini;
    }
    // An absolute path is used as written, without the program folder in front.
    writeIni("[App]\r\nDataPath=/srv/vz/data/\r\n");
    System_Init();
    EXPECT_EQ(GetDataDir(), QStringLiteral("/srv/vz/data/"));
}

TEST_F(ConfigTest, MissingConfigurationKeepsTheDataFolder) {
    // The absence of the file is not an error: the result is 0 and the data folder from the
    // program information stays.
    EXPECT_EQ(System_Init(), 0);
    EXPECT_EQ(GetDataDir(), m_programDir + QStringLiteral("Data/"));
    EXPECT_EQ(ASystem0::GetConfig(), GetConfig());
}

TEST_F(ConfigTest, ConfigurationObjectIsReplacedAndClosed) {
    // This object lives on the stack, so the system may close it but must not delete it.
    CountingSettings given;
    SystemHolder.System_SetConfig(&given);
    EXPECT_EQ(GetConfig(), &given);
    EXPECT_EQ(given.closed, 0) << "SetConfig closes nothing";
    // System_Init closes the object it replaces (and frees only its own).
    System_Init();
    EXPECT_EQ(given.closed, 1);
    TAbstractSettings* opened = GetConfig();
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, &given);
    // This time the object being replaced is one that System_Init opened itself, so it is freed as
    // well as closed.
    System_Init();
    EXPECT_NE(GetConfig(), nullptr);

    SetConfig(&given);
    // Closes the object a second time, hence the count of 2, and clears the pointer. This also
    // keeps the FreeConfig call in TearDown away from the local object, which no longer exists by
    // then.
    EXPECT_EQ(FreeConfig(), 0);
    EXPECT_EQ(given.closed, 2);
    EXPECT_EQ(GetConfig(), nullptr);
}

} // namespace
