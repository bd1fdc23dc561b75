// The plug-in loader and the library registry, with small fixture plug-ins
// copied into a temporary Plugins/ tree. The fixtures log "<name>:<step>"
// through the System table's message box, which the test hooks.
#include "AAbstractSettings.h"
#include "ALibraries.h"
#include "AModule.h"
#include "APlugins.h"
#include "ASystem.h"
#include "AVersionResource.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Filled by logHook and by lambdas of the tests. Tests clear it just before the step they check,
// so that Boot messages of the loading do not mix in.
QStringList g_log;

// Takes the place of the message box: the text goes to g_log, the caption and flags are ignored,
// and nothing waits for a user.
int32_t logHook(const AWideChar* text, const AWideChar*, int32_t) {
    g_log << AWideToQString(text);
    return 0;
}

// The macro must be a string literal, since it is joined to "/" at compile time.
QString fixture(const QString& name) {
    return QStringLiteral(VZ_FIXTURE_PLUGIN_DIR "/") + name + QStringLiteral(".so");
}

// Entry 0 is removed until the count is 0, so the loop relies on each removal shortening the
// registry by one.
void clearRegistry() {
    while (System_GetModuleCount() > 0)
        System_RemoveModuleAt(0);
}

// Names come from the library handles and so follow the file, not the fixture: a copy of alpha
// saved as m.so is listed as "m".
QStringList loadedNames() {
    QStringList names;
    for (int i = 0; i < Plugins_CountList(); ++i)
        names << Libraries_GetModuleName(Plugins_At(i).Handle);
    return names;
}

// The hook, the boot check, the module registry and the plug-in list are shared by the whole
// process, so SetUp starts from a known state and TearDown puts it back after each test.
class PluginsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        g_log.clear();
        clearRegistry();
        // Must be set before anything is loaded, as the fixtures already report from their Boot.
        SetMessageBoxProc(logHook);
        SetPluginBootCheck(PluginBootCheck);
        m_plugins = m_dir.path() + QStringLiteral("/Plugins/");
        QDir().mkpath(m_plugins);
    }

    void TearDown() override {
        // Plug-ins are unloaded while the hook is still set, so that the messages of their Done
        // steps still reach logHook.
        Plugins_UnloadAll();
        clearRegistry();
        FreeConfig();
        SetMessageBoxProc(nullptr);
        SetPluginBootCheck(nullptr);
        // One test switches version resources off; the others must find them on again.
        VersionResource::setEnabled(true);
        // Runs after every test of this fixture, so a load that is refused but keeps its library
        // open is caught even where the test itself does not count libraries.
        EXPECT_EQ(Libraries_Count(), 0) << "a library stayed loaded";
    }

    // Copies a fixture to Plugins/<sub>/<file> (sub empty: Plugins/ itself).
    QString place(const QString& fixtureName, const QString& sub, const QString& file = {}) {
        const QString folder = sub.isEmpty() ? m_plugins : m_plugins + sub + QLatin1Char('/');
        QDir().mkpath(folder);
        const QString target =
            folder + (file.isEmpty() ? fixtureName + QStringLiteral(".so") : file);
        // QFile::copy does not overwrite, so placing the same target twice in one test fails here.
        EXPECT_TRUE(QFile::copy(fixture(fixtureName), target)) << qPrintable(target);
        return target;
    }

    // Deletes the tree when the fixture object is destroyed, which comes after TearDown has
    // unloaded the copied libraries.
    QTemporaryDir m_dir;
    // Ends with a slash; place and the tests append names to it directly.
    QString m_plugins;
};

TEST_F(PluginsTest, StartUpLoadsCheckedLibrariesOfSubfoldersOnly) {
    struct Case {
        const char* fixture;
        const char* sub;
        bool loaded;
    };
    const Case cases[] = {
        {"alpha", "A", true},     // all four exports, version 0x00020005
        {"beta", "B", true},      // version 0x00020001
        {"wrongver", "C", false}, // version 0x00030000
        {"noboot", "D", false},   // no Plugin_Boot
        {"nodone", "E", false},   // no Plugin_Done
        {"bootfail", "F", false}, // Plugin_Boot < 0
        {"modplug", "", false},   // directly in Plugins/
    };
    for (const Case& c : cases)
        place(QLatin1String(c.fixture), QLatin1String(c.sub));
    // An empty file whose name contains ".so" but does not end in it. It lies directly in Plugins/
    // beside modplug.so and must not add to the two plug-ins counted below.
    QFile plain(m_plugins + QStringLiteral("notes.so.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));

    APlugins_LoadFolder(m_plugins);

    for (const Case& c : cases)
        EXPECT_EQ(IndexOfPlugin(QLatin1String(c.fixture)) >= 0, c.loaded) << c.fixture;
    // Only alpha and beta remain. The log below shows how far the others came: wrongver, noboot
    // and nodone were turned away before any Boot ran, while bootfail was booted, refused for its
    // negative result and not given a Done.
    EXPECT_EQ(Plugins_Count(), 2);
    // Only libraries that got so far were booted; rejected ones are unloaded.
    EXPECT_EQ(g_log, QStringList({"alpha:Boot", "beta:Boot", "bootfail:Boot"}));
    EXPECT_EQ(Libraries_Count(), 2);
    // The start-up version test is restored afterwards.
    EXPECT_EQ(RequiredPluginVersion, 0x00030100u);
    EXPECT_EQ(PluginVersionMask, 0xFFFF0000u);
}

// The start-up refuses version 0x00030000, yet the same file loads afterwards. Under the mask
// 0xFFFF0000 both that version and the required 0x00030100 come to 0x00030000, so they agree in
// the part that counts.
TEST_F(PluginsTest, VersionTestOfLaterLoadsDiffersFromStartUp) {
    const QString path = place(QStringLiteral("wrongver"), QStringLiteral("A"));
    APlugins_LoadFolder(m_plugins);
    EXPECT_EQ(Plugins_Count(), 0);
    // Owns the wide text, so it must live until the call through the holder has returned.
    AWideHolder widePath(path);
    EXPECT_TRUE(PluginsHolder.Plugins_LoadPlugin(widePath.get()));
    EXPECT_EQ(Plugins_Count(), 1);
}

TEST_F(PluginsTest, LoadOrderFollowsNamesOfFoldersAndFiles) {
    // Created out of order; the listing is sorted by name.
    place(QStringLiteral("alpha"), QStringLiteral("b"), QStringLiteral("m.so"));
    place(QStringLiteral("beta"), QStringLiteral("a"), QStringLiteral("z.so"));
    place(QStringLiteral("alpha"), QStringLiteral("a"), QStringLiteral("c.so"));
    APlugins_LoadFolder(m_plugins);
    // Folder "a" comes before "b", and within "a" the file c.so comes before z.so, which gives c,
    // z, m. The two copies of alpha are separate files and so count as two plug-ins.
    EXPECT_EQ(loadedNames(), QStringList({"c", "z", "m"}));
}

TEST_F(PluginsTest, MissingFolderLoadsNothing) {
    APlugins_LoadFolder(m_dir.path() + QStringLiteral("/NoSuchFolder/"));
    EXPECT_EQ(Plugins_Count(), 0);
    EXPECT_TRUE(g_log.isEmpty());
}

TEST_F(PluginsTest, SecondLoadOfAListedLibraryIsRefused) {
    // A library of version 0x0003 passes the version test of later loads.
    const QString path = place(QStringLiteral("wrongver"), QStringLiteral("A"));
    // The added "/./" makes the path a different string, so comparing paths alone would not notice
    // the repeat.
    const QString samePath = m_plugins + QStringLiteral("A/./wrongver.so");
    EXPECT_TRUE(Plugins_LoadPluginPath(path));
    EXPECT_FALSE(Plugins_LoadPluginPath(path));
    // Another spelling of the same file gives the same library.
    EXPECT_FALSE(Plugins_LoadPluginPath(samePath));
    EXPECT_EQ(Plugins_Count(), 1);
    // A refused load must leave no second entry behind, or the single UnloadAll below would not
    // empty the library registry.
    EXPECT_EQ(Libraries_Count(), 1);
    EXPECT_EQ(g_log, QStringList({"wrongver:Boot"})) << "refused before its boot";
    EXPECT_TRUE(Plugins_UnloadAll());
    // Finalised once; unloaded once (TearDown checks the library registry).
    EXPECT_EQ(g_log, QStringList({"wrongver:Boot", "wrongver:Done"}));
}

TEST_F(PluginsTest, UnloadByIndexAndUnloadAllKeepLoadOrder) {
    place(QStringLiteral("alpha"), QStringLiteral("A"));
    place(QStringLiteral("beta"), QStringLiteral("B"));
    place(QStringLiteral("modplug"), QStringLiteral("C"));
    APlugins_LoadFolder(m_plugins);
    ASSERT_EQ(Plugins_Count(), 3);
    g_log.clear();

    // With three plug-ins the valid indexes are 0 to 2, so 3 is the first one past the end. A
    // refused index must not run any Done.
    EXPECT_FALSE(Plugins_Unload(5));
    EXPECT_FALSE(Plugins_Unload(3));
    EXPECT_FALSE(Plugins_Unload(-1));
    EXPECT_TRUE(g_log.isEmpty());

    // Takes out the middle entry; the other two stay in the list and are finalised later in the
    // order they were loaded.
    EXPECT_TRUE(Plugins_Unload(1));
    EXPECT_EQ(g_log, QStringList({"beta:Done"}));
    EXPECT_EQ(loadedNames(), QStringList({"alpha", "modplug"}));

    g_log.clear();
    EXPECT_TRUE(Plugins_UnloadAll());
    EXPECT_EQ(g_log, QStringList({"alpha:Done", "modplug:Done"}));
    EXPECT_EQ(Plugins_Count(), 0);
}

TEST_F(PluginsTest, BootSectionInitialisesNamedPluginsFirst) {
    VersionResource::setEnabled(false);
    const QString configDir = m_dir.path() + QLatin1Char('/');
    // The program name and the folder given here lead to PlugTest.ini. That file must be written
    // and closed before System_Init, after which a configuration has to exist.
    ASSERT_EQ(System_SetProgramInfoEx({}, QStringLiteral("PlugTest"), 0, {}, 0, {}, {}, {}, {}, {},
                                      configDir),
              0);
    QFile ini(configDir + QStringLiteral("PlugTest.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The missing keys 2 and 4 to 6 do not end the reading, since key 7 still takes effect. Key 1
    // names no loaded plug-in and is passed over.
    ini.write("[Boot]\r\nInitPlugin0=beta\r\nInitPlugin1=nosuch\r\nInitPlugin3=Alpha\r\n"
              "InitPlugin7=alpha\r\nInitPlugin8=beta\r\n");
    ini.close();
    ASSERT_EQ(System_Init(), 0);
    ASSERT_NE(GetConfig(), nullptr);

    place(QStringLiteral("alpha"), QStringLiteral("A"));
    place(QStringLiteral("beta"), QStringLiteral("B"));
    APlugins_LoadFolder(m_plugins);
    g_log.clear();

    // Through the Plugins holder, as the start-up does. Names compare exactly
    // ("Alpha" is no plug-in) and only keys 0 to 7 count.
    EXPECT_EQ(PluginsHolder.Plugins_Init(), 0);
    // Keys 0 and 7 give beta and alpha first; then all plug-ins follow in load order, alpha and
    // beta. A plug-in named in the section is therefore initialised twice, and its Init has to
    // bear that.
    EXPECT_EQ(g_log, QStringList({"beta:Init", "alpha:Init", "alpha:Init", "beta:Init"}));
}

TEST_F(PluginsTest, WithoutConfigurationAllPluginsInitialiseInLoadOrder) {
    // With no configuration there is no Boot section, so each plug-in is initialised just once.
    // The order comes from the folders A and B, not from the order of the place calls.
    FreeConfig();
    place(QStringLiteral("beta"), QStringLiteral("B"));
    place(QStringLiteral("alpha"), QStringLiteral("A"));
    APlugins_LoadFolder(m_plugins);
    g_log.clear();
    EXPECT_EQ(InitPlugins(), 0);
    EXPECT_EQ(g_log, QStringList({"alpha:Init", "beta:Init"}));
    // Two plug-ins are loaded, so 2 is one past the last index.
    EXPECT_EQ(CallPluginInit(2), -1);
    EXPECT_EQ(CallPluginDone(-1), -1);
}

TEST_F(PluginsTest, ModuleOfAPluginIsFinalisedBeforeThePluginIsUnloaded) {
    ASSERT_GE(APlugins_Boot(), 0);
    EXPECT_EQ(APlugins_Boot(), -1) << "registered once";
    ASSERT_GE(ModuleRegistry_Find(QStringLiteral("APlugins")), 0);
    // Registered after the plug-in's own module, to show that modules on both sides of it are
    // finalised before the plug-in goes.
    AModule02_Type late{};
    late.Done = [] { g_log << QStringLiteral("Late:Done"); };
    AWideHolder lateName(QStringLiteral("Late"));
    late.Name = lateName.get();

    place(QStringLiteral("modplug"), QStringLiteral("M"));
    APlugins_LoadFolder(m_plugins);
    ASSERT_EQ(Plugins_Count(), 1);
    System_RegisterModule(&late);
    // The registry now reads APlugins, PlugModule (registered by the plug-in), Late.
    ASSERT_EQ(ModuleRegistry_Name(1), QStringLiteral("PlugModule"));
    EXPECT_EQ(ModuleRegistry_Init(QStringLiteral("PlugModule")), 0);
    g_log.clear();

    // APlugins was registered first but must be finalised last: its Done unloads the plug-ins, and
    // the Done of PlugModule is code inside modplug. Going strictly by registration order would
    // call into a library that is already unloaded.
    FinalizeAllModules();

    EXPECT_EQ(g_log, QStringList({"PlugModule:Done", "Late:Done", "modplug:Done"}));
    EXPECT_EQ(System_GetModuleCount(), 0);
    EXPECT_EQ(Plugins_Count(), 0);
}

TEST_F(PluginsTest, EmptyHolderSlotsReportAMissingProvider) {
    // With the slots empty, calls that return a number give -2, which differs from the -1 of a bad
    // index, and calls that return a bool give false. LoadFolder has no result and must simply
    // return.
    SetPluginsProcs(nullptr);
    EXPECT_FALSE(APlugins0::LoadPlugin(fixture(QStringLiteral("alpha"))));
    EXPECT_EQ(APlugins0::Count(), -2);
    EXPECT_EQ(APlugins0::Init(), -2);
    EXPECT_EQ(APlugins0::Done(), -2);
    EXPECT_FALSE(APlugins0::Unload(0));
    EXPECT_FALSE(APlugins0::UnloadAll());
    APlugins0::LoadFolder(m_plugins);
    // The holder is shared with the other tests, so its table has to be put back. The counts of 0
    // that follow show that the calls made in between loaded nothing.
    SetPluginsProcs(&PluginsProcs);
    EXPECT_EQ(APlugins0::Count(), 0);
    EXPECT_EQ(Plugins_Count(), 0);
}

class LibrariesTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Frees whatever a failed test left loaded. Entries made with Libraries_Add and a made-up
        // handle must be gone before this point.
        while (Libraries_Count() > 0)
            Libraries_FreeAt(0);
    }
};

TEST_F(LibrariesTest, SameNameLoadsOnce) {
    const QString path = fixture(QStringLiteral("alpha"));
    const ALibHandle first = Libraries_Load(path);
    ASSERT_NE(first, nullptr);
    // The second load gives back the first handle and adds no entry or count of its own, so the
    // single Libraries_Free below is enough to empty the registry.
    EXPECT_EQ(Libraries_Load(path), first);
    EXPECT_EQ(Libraries_Count(), 1);
    EXPECT_EQ(Libraries_GetModuleName(first), QStringLiteral("alpha"));
    void* proc = nullptr;
    EXPECT_TRUE(Libraries_GetProc(first, QStringLiteral("Plugin_Version"), &proc));
    EXPECT_EQ(reinterpret_cast<APluginVersionProc>(proc)(), 0x00020005u);
    EXPECT_FALSE(Libraries_GetProc(first, QStringLiteral("NoSuchExport"), &proc));
    EXPECT_TRUE(Libraries_Free(first));
    EXPECT_EQ(Libraries_Count(), 0);
}

TEST_F(LibrariesTest, FailuresGiveNoHandle) {
    EXPECT_EQ(Libraries_Load(QString()), nullptr);
    EXPECT_EQ(System_LoadLibrary(QStringLiteral("/no/such/library.so")), nullptr);
    EXPECT_EQ(Libraries_Count(), 0);
    // Freeing a null handle counts as success, and a handle that was never loaded has an empty
    // name.
    EXPECT_TRUE(Libraries_Free(nullptr));
    EXPECT_TRUE(System_GetLibraryName(reinterpret_cast<ALibHandle>(0x1234)).isEmpty());
}

TEST_F(LibrariesTest, DeleteIgnoresIndexesOutsideAndMovesTheLastEntry) {
    // The addresses serve only as three distinct handles. No library stands behind them, so the
    // test takes the entries out with Libraries_Delete and leaves none for TearDown to free.
    int dummy[3];
    Libraries_Add(QStringLiteral("a"), &dummy[0]);
    Libraries_Add(QStringLiteral("b"), &dummy[1]);
    Libraries_Add(QStringLiteral("c"), &dummy[2]);
    for (int index : {-1, 3, 100})
        Libraries_Delete(index);
    EXPECT_EQ(Libraries_Count(), 3);
    // From a, b, c the last entry moves into the gap, giving c, b. The index of c changes from 2
    // to 0 while b keeps 1, so an index must not be kept across a delete.
    Libraries_Delete(0);
    EXPECT_EQ(Libraries_IndexOfName(QStringLiteral("c")), 0);
    EXPECT_EQ(Libraries_IndexOfHandle(&dummy[1]), 1);
    EXPECT_EQ(Libraries_IndexOfName(QStringLiteral("a")), -1);
    EXPECT_EQ(Libraries_IndexOfName(QStringLiteral("C")), -1);
    Libraries_Delete(1);
    Libraries_Delete(0);
    EXPECT_EQ(Libraries_Count(), 0);
}

} // namespace
