// The module registry: lookups by exact name, Init and Done of records, the
// shutdown loop, the Boot guards, and the System holder's checked slots.
#include "AEvents.h"
#include "AModule.h"
#include "APlugins.h"
#include "ASystem.h"
#include "ASystem0.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Shows which Init and Done callbacks ran, and in what order.
QStringList g_log;

// Always removes entry 0, so each removal must shorten the registry for the loop to end.
void clearRegistry() {
    while (System_GetModuleCount() > 0)
        System_RemoveModuleAt(0);
}

// A record whose Name is owned by the test for the length of the call.
int registerModule(const QString& name, AModuleInitProc init = nullptr,
                   AModuleDoneProc done = nullptr, void* procs = nullptr,
                   uint32_t version = 0x00020600) {
    // The wide name is freed on return, so every test that later looks a module up also depends on
    // the registry having copied the name.
    AWideHolder wideName(name);
    // Zeroed first, so fields not set below are null or 0. The function returns the index of the
    // new record, or the error code of the registration.
    AModule02_Type record{};
    record.Version = version;
    record.Init = init;
    record.Done = done;
    record.Name = wideName.get();
    record.Procs = procs;
    return System_RegisterModule(&record);
}

QStringList registryNames() {
    QStringList names;
    for (int i = 0; i < System_GetModuleCount(); ++i)
        names << ModuleRegistry_Name(i);
    return names;
}

// The registry outlives a single test, so it is emptied both before and after. Otherwise records
// left by others would shift the indexes that the tests expect.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearRegistry();
        g_log.clear();
    }
    void TearDown() override {
        clearRegistry();
        // One test empties the System holder; later tests need the full table back.
        SetSystemProcs(&SystemProcs);
    }
};

TEST_F(RegistryTest, LookupsTakeTheFirstExactMatch) {
    int table = 0;
    EXPECT_EQ(registerModule(QStringLiteral("UI")), 0);
    EXPECT_EQ(registerModule(QStringLiteral("Utils")), 1);
    // The table pointer and version 7 tell this second "UI" apart from the first, which has a null
    // pointer and version 0x00020600.
    EXPECT_EQ(registerModule(QStringLiteral("UI"), nullptr, nullptr, &table, 7), 2);
    EXPECT_EQ(registerModule(QStringLiteral("Модуль")), 3);

    // Case, a missing last letter and a trailing blank each make a name different, in Cyrillic as
    // well as in Latin, and an empty name matches nothing.
    const struct {
        const char16_t* name;
        int index;
    } cases[] = {
        {u"UI", 0}, {u"ui", -1},  {u"Utils", 1},  {u"Util", -1},
        {u"", -1},  {u"UI ", -1}, {u"Модуль", 3}, {u"модуль", -1},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(ModuleRegistry_Find(name), c.index) << qPrintable(name);
        // The same lookup through the System holder must agree with the direct call.
        EXPECT_EQ(ASystem0::FindModule(name), c.index) << qPrintable(name);
    }

    // Removing a duplicate removes the first one only.
    ModuleRegistry_Remove(QStringLiteral("UI"));
    EXPECT_EQ(registryNames(), QStringList({"Utils", "UI", "Модуль"}));
    AModuleRecord rec;
    // With the first "UI" gone, the lookup now reaches the second one, as its version and table
    // show.
    ASSERT_TRUE(ModuleRegistry_Get(QStringLiteral("UI"), rec));
    EXPECT_EQ(rec.rec.Version, 7u);
    EXPECT_EQ(rec.rec.Procs, &table);
    // Removing a name that is not there does nothing.
    ModuleRegistry_Remove(QStringLiteral("ui"));
    EXPECT_EQ(System_GetModuleCount(), 3);
}

TEST_F(RegistryTest, RegisteredCopiesOwnTheirNames) {
    QString name = QStringLiteral("Settings");
    registerModule(name);
    // The record's name was freed when registerModule returned.
    EXPECT_EQ(ModuleRegistry_Name(0), QStringLiteral("Settings"));
    AModuleRecord out;
    ASSERT_TRUE(ModuleRegistry_Get(QStringLiteral("Settings"), out));
    // The registry's own copies go here, yet the name in out must still be readable. A fetched
    // record therefore owns its name as well.
    clearRegistry();
    EXPECT_EQ(AWideToQString(out.rec.Name), QStringLiteral("Settings"));
}

TEST_F(RegistryTest, GetModuleClearsTheOutputFirst) {
    int table = 0;
    registerModule(QStringLiteral("Utils"), nullptr, nullptr, &table);
    AModuleRecord out;
    ASSERT_TRUE(ModuleRegistry_Get(QStringLiteral("Utils"), out));
    EXPECT_EQ(out.rec.Procs, &table);
    EXPECT_EQ(out.rec.Version, 0x00020600u);
    // A miss frees the old name and leaves a zero record.
    EXPECT_FALSE(ModuleRegistry_Get(QStringLiteral("utils"), out));
    EXPECT_EQ(out.rec.Name, nullptr);
    EXPECT_EQ(out.rec.Procs, nullptr);
    EXPECT_EQ(out.rec.Version, 0u);
    // With neither a name nor an output record the call must still return false.
    EXPECT_FALSE(System_GetModule(nullptr, nullptr));
}

TEST_F(RegistryTest, ModuleNameOutsideTheRegistryIsEmpty) {
    registerModule(QStringLiteral("A"));
    registerModule(QStringLiteral("B"));
    const struct {
        int index;
        const char* name;
    } cases[] = {{-1, ""}, {0, "A"}, {1, "B"}, {2, ""}, {1000, ""}};
    for (const auto& c : cases) {
        // Starts with a text, so an index outside the registry has to replace it with an empty one
        // and not merely leave it alone.
        AWideHolder out(QStringLiteral("old text"));
        System_GetModuleName(out.out(), c.index);
        EXPECT_EQ(out.text(), QLatin1String(c.name)) << c.index;
    }
}

// A module's Init result is passed on as it is, here 5. An exception, a missing Init and an
// unknown name all give -1, so the result alone does not tell them apart; the log shows whether an
// Init ran.
TEST_F(RegistryTest, InitModuleResults) {
    registerModule(QStringLiteral("Good"), [] {
        g_log << QStringLiteral("Good");
        return int32_t(5);
    });
    // The return type is spelled out because the body only throws. A deduced void would not
    // convert to the Init pointer type.
    registerModule(QStringLiteral("Throws"), []() -> int32_t {
        g_log << QStringLiteral("Throws");
        throw std::runtime_error("init failed");
    });
    registerModule(QStringLiteral("NoInit"));
    const struct {
        const char* name;
        int result;
        const char* ran;
    } cases[] = {
        {"Good", 5, "Good"},      {"Throws", -1, "Throws"}, {"NoInit", -1, nullptr},
        {"Missing", -1, nullptr}, {"good", -1, nullptr},
    };
    for (const auto& c : cases) {
        g_log.clear();
        EXPECT_EQ(ModuleRegistry_Init(QLatin1String(c.name)), c.result) << c.name;
        EXPECT_EQ(g_log, c.ran ? QStringList{QLatin1String(c.ran)} : QStringList()) << c.name;
    }
}

TEST_F(RegistryTest, RegisterRefusesNoRecord) {
    EXPECT_EQ(System_RegisterModule(nullptr), -1);
    EXPECT_EQ(System_GetModuleCount(), 0);
    // On an empty registry both -1 and 0 are outside, and neither call may do harm.
    System_RemoveModuleAt(-1);
    System_RemoveModuleAt(0);
}

// ---- Shutdown -------------------------------------------------------------------

void doneA() {
    g_log << QStringLiteral("A");
}
// Removes its own record while the shutdown loop is still working on it.
void doneSelfRemoving() {
    g_log << QStringLiteral("Self");
    ModuleRegistry_Remove(QStringLiteral("Self"));
}
// Logs before it throws, so the test can see that it ran and that the loop went on after the
// exception.
void doneThrows() {
    g_log << QStringLiteral("Throws");
    throw std::runtime_error("done failed");
}
// Removes a module registered after it, whose Done the loop has not reached yet.
void doneRemovesLater() {
    g_log << QStringLiteral("Remover");
    ModuleRegistry_Remove(QStringLiteral("Victim"));
}
void doneVictim() {
    g_log << QStringLiteral("Victim");
}
void donePlugins() {
    g_log << QStringLiteral("APlugins");
}

// The shutdown loop has to cope with callbacks that change the registry under it. NoDone has
// nothing to run, the exception from Throws does not stop the loop, and Victim is gone before its
// turn. The second "A" in the log comes from Last, which shares doneA.
TEST_F(RegistryTest, FinalizeRunsEveryDoneOnceInRegistrationOrder) {
    registerModule(QStringLiteral("A"), nullptr, doneA);
    registerModule(QStringLiteral("Self"), nullptr, doneSelfRemoving);
    registerModule(QStringLiteral("NoDone"));
    registerModule(QStringLiteral("Throws"), nullptr, doneThrows);
    registerModule(QStringLiteral("Remover"), nullptr, doneRemovesLater);
    registerModule(QStringLiteral("Victim"), nullptr, doneVictim);
    registerModule(QStringLiteral("Last"), nullptr, doneA);

    FinalizeAllModules();

    // "Self" removed itself and is not removed a second time (which would
    // drop "NoDone" unfinalised); "Victim" was removed by another Done.
    EXPECT_EQ(g_log, QStringList({"A", "Self", "Throws", "Remover", "A"}));
    EXPECT_EQ(System_GetModuleCount(), 0);
}

// Finalising goes by record, not by name: two records of one name mean two Done calls.
TEST_F(RegistryTest, RecordRegisteredTwiceIsFinalisedTwice) {
    registerModule(QStringLiteral("UI"), nullptr, doneA);
    registerModule(QStringLiteral("UI"), nullptr, doneA);
    FinalizeAllModules();
    EXPECT_EQ(g_log, QStringList({"A", "A"}));
    EXPECT_EQ(System_GetModuleCount(), 0);
    // An empty registry finalises nothing.
    FinalizeAllModules();
    EXPECT_EQ(g_log.size(), 2);
}

// Registered second, APlugins is still finalised last. The record here is the test's own and holds
// only a logging Done, so it is the name that sets the order. Renaming that module would let
// plug-ins go before the modules that live in them.
TEST_F(RegistryTest, PluginLoaderIsFinalisedAfterAllOtherModules) {
    registerModule(QStringLiteral("ACollections"), nullptr, doneA);
    registerModule(QStringLiteral("APlugins"), nullptr, donePlugins);
    registerModule(QStringLiteral("Self"), nullptr, doneSelfRemoving);
    registerModule(QStringLiteral("Victim"), nullptr, doneVictim);
    FinalizeAllModules();
    EXPECT_EQ(g_log, QStringList({"A", "Self", "Victim", "APlugins"}));
    EXPECT_EQ(System_GetModuleCount(), 0);
}

// ---- Boot guards ------------------------------------------------------------------

TEST_F(RegistryTest, BootsRegisterOnceAndGuardTheirNames) {
    // Succeeds without making a record, so AEvents below gets index 0 and APlugins index 1. A
    // repeated Boot is refused with a code of its own, -3 for AEvents and -1 for APlugins, and
    // adds no record.
    EXPECT_EQ(System_Boot(), 0);
    EXPECT_EQ(System_GetModuleCount(), 0);
    EXPECT_EQ(AEvents_Boot(), 0);
    EXPECT_EQ(APlugins_Boot(), 1);
    EXPECT_EQ(AEvents_Boot(), -3);
    EXPECT_EQ(APlugins_Boot(), -1);
    EXPECT_EQ(registryNames(), QStringList({"AEvents", "APlugins"}));
    AModuleRecord rec;
    ASSERT_TRUE(ModuleRegistry_Get(QStringLiteral("AEvents"), rec));
    EXPECT_EQ(rec.rec.Version, 0x00020600u);
    EXPECT_EQ(rec.rec.Procs, nullptr);
    EXPECT_EQ(ModuleRegistry_Init(QStringLiteral("AEvents")), 0);
    ASSERT_TRUE(ModuleRegistry_Get(QStringLiteral("APlugins"), rec));
    EXPECT_EQ(rec.rec.Procs, nullptr);
    // Leaves no plug-in boot check set for the tests that follow.
    SetPluginBootCheck(nullptr);
}

// ---- The System holder ------------------------------------------------------------

TEST_F(RegistryTest, RegistrySlotsOfTheSystemTable) {
    EXPECT_EQ(SystemHolder.System_GetModuleCount, &System_GetModuleCount);
    AModule02_Type record{};
    AWideHolder name(QStringLiteral("Utils"));
    record.Name = name.get();
    // One record registered twice gives two entries, 0 and 1. The registry does not refuse
    // duplicates; the Boot functions guard their own names.
    EXPECT_EQ(SystemHolder.System_RegisterModule(&record), 0);
    EXPECT_EQ(ASystem0::RegisterModule(record), 1);
    EXPECT_EQ(ASystem0::GetModuleCount(), 2);
    EXPECT_EQ(ASystem0::GetModuleName(1), QStringLiteral("Utils"));
    AModuleRecord out;
    EXPECT_TRUE(ASystem0::GetModule(QStringLiteral("Utils"), out));
    // The slot is filled and the module exists but has no Init, hence -1. A missing provider would
    // give -2.
    EXPECT_EQ(ASystem0::InitModule(QStringLiteral("Utils")), -1);
    // Takes out one of the two entries of this name, so one is left.
    ASystem0::RemoveModule(QStringLiteral("Utils"));
    EXPECT_EQ(ASystem0::GetModuleCount(), 1);
}

TEST_F(RegistryTest, EmptySlotsOfTheSystemHolderReportAMissingProvider) {
    // Registered before the holder is emptied. The -2 results below therefore come from the empty
    // slots and not from an empty registry, and the last check can find this module again.
    registerModule(QStringLiteral("UI"));
    SetSystemProcs(nullptr);
    AModuleRecord out;
    EXPECT_EQ(ASystem0::GetModuleCount(), -2);
    EXPECT_EQ(ASystem0::FindModule(QStringLiteral("UI")), -2);
    EXPECT_FALSE(ASystem0::GetModule(QStringLiteral("UI"), out));
    EXPECT_TRUE(ASystem0::GetModuleName(0).isEmpty());
    EXPECT_EQ(ASystem0::InitModule(QStringLiteral("UI")), -2);
    EXPECT_EQ(ASystem0::MessageBox(QStringLiteral("t"), QStringLiteral("c"), 0), -2);
    EXPECT_EQ(ASystem0::ConnectBeforeRun(nullptr, 1), -2);
    EXPECT_EQ(ASystem0::GetConfig(), nullptr);
    EXPECT_FALSE(ASystem0::IsFinalized());
    EXPECT_TRUE(ASystem0::GetProgramDir().isEmpty());
    ASystem0::RemoveModule(QStringLiteral("UI"));
    EXPECT_EQ(AEvents_Boot(), -2) << "the Events Boot goes through the System holder";
    // Neither the removal nor the AEvents Boot got through the empty holder: "UI" is still there
    // and nothing was added.
    EXPECT_EQ(System_GetModuleCount(), 1);

    // Set copies a whole table again.
    EXPECT_EQ(SetSystemProcs(&SystemProcs), 0);
    EXPECT_EQ(ASystem0::FindModule(QStringLiteral("UI")), 0);
}

} // namespace
