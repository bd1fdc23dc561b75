/*
 * Exercises a key-and-value store modelled on the Windows registry that keeps the tree of a root
 * in a file under the user's configuration folder. A store opens a key by path first, then reads
 * and writes typed values in it. The fixture removes one base key of the default root before and
 * after each test, so tests that touch another root clean up after themselves. Several tests use
 * two stores, or edit the tree file directly, to show that the file is what stores share.
 */
#include "ARegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

const QString kBase = QStringLiteral("Software\\VzStoreTest");

class RegistryStoreTest : public ::testing::Test {
protected:
    // The tree file outlives the process, so a run that was cut short may have left keys behind.
    // Deleting an absent key only returns false.
    void SetUp() override { ARegistryStore().deleteKey(kBase); }
    void TearDown() override { ARegistryStore().deleteKey(kBase); }
};

TEST_F(RegistryStoreTest, TreeLivesInTheUsersConfigFolder) {
    const QString file = ARegistryStore::storageFile(RegistryRoot::CurrentUser);
    EXPECT_EQ(file, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        "/Vezodozadiz/registry/HKEY_CURRENT_USER.json");
    EXPECT_TRUE(file.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    ARegistryStore s;
    ASSERT_TRUE(s.openKey(kBase + "\\Common", true));
    s.writeInteger("X", 1);
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(RegistryStoreTest, OpenWithoutCreateFailsForMissingKeyAndCreateMakesParents) {
    ARegistryStore s;
    EXPECT_FALSE(s.openKey(kBase + "\\A\\B", false));
    ASSERT_TRUE(s.openKey(kBase + "\\A\\B", true));
    s.closeKey();
    EXPECT_TRUE(s.keyExists(kBase + "\\A"));
    EXPECT_TRUE(s.keyExists(kBase + "\\a\\b"));                 // case-insensitive
    EXPECT_TRUE(s.openKey("\\" + kBase + "\\A\\\\B\\", false)); // stray backslashes
}

TEST_F(RegistryStoreTest, TypedValuesAndWrongTypes) {
    ARegistryStore s;
    ASSERT_TRUE(s.openKey(kBase + "\\Types", true));
    // A negative number has to keep its sign through the DWord type.
    s.writeInteger("Count", -42);
    // Backslashes separate keys in a path, but inside a value they are plain text and must come
    // back unchanged.
    s.writeString("Name", QStringLiteral("Шахта №1 \\ path, x/y"));
    EXPECT_EQ(s.valueType("count"), ARegistryStore::ValueType::DWord);
    EXPECT_EQ(s.valueType("NAME"), ARegistryStore::ValueType::String);
    EXPECT_EQ(s.readInteger("COUNT"), -42);
    EXPECT_EQ(s.readString("name"), QStringLiteral("Шахта №1 \\ path, x/y"));
    // Values are not converted between types: a mismatch throws just as an absent name does.
    EXPECT_THROW(s.readInteger("Name"), ERegistryError);
    EXPECT_THROW(s.readString("Count"), ERegistryError);
    EXPECT_THROW(s.readString("Missing"), ERegistryError);
    // Overwriting with another case keeps the name as created and may change the type.
    s.writeString("COUNT", "7");
    EXPECT_EQ(s.valueNames(), QStringList({"Count", "Name"}));
    EXPECT_EQ(s.valueType("Count"), ARegistryStore::ValueType::String);
    EXPECT_TRUE(s.deleteValue("count"));
    EXPECT_FALSE(s.deleteValue("count"));
    EXPECT_EQ(s.valueNames(), QStringList({"Name"}));
}

TEST_F(RegistryStoreTest, TwoStoresSeeEachOthersWrites) {
    ARegistryStore a, b;
    ASSERT_TRUE(a.openKey(kBase + "\\Shared", true));
    a.writeInteger("One", 1);
    ASSERT_TRUE(b.openKey(kBase + "\\Shared", false));
    EXPECT_EQ(b.readInteger("One"), 1);
    b.writeInteger("Two", 2);
    // a writes again: b's value must survive (every write reads the file first).
    a.writeInteger("Three", 3);
    ASSERT_TRUE(b.openKey(kBase + "\\Shared", false));
    // Names come in the order they were written; sorted, "Three" would stand before "Two".
    EXPECT_EQ(b.valueNames(), QStringList({"One", "Two", "Three"}));
}

TEST_F(RegistryStoreTest, DeleteKeyRemovesSubkeysOnly) {
    ARegistryStore s;
    ASSERT_TRUE(s.openKey(kBase + "\\Del\\Sub\\Deep", true));
    ASSERT_TRUE(s.openKey(kBase + "\\Delta", true)); // shares the prefix, not a subkey
    s.closeKey();
    EXPECT_TRUE(s.deleteKey(kBase + "\\DEL"));
    EXPECT_FALSE(s.keyExists(kBase + "\\Del"));
    EXPECT_FALSE(s.keyExists(kBase + "\\Del\\Sub\\Deep"));
    EXPECT_TRUE(s.keyExists(kBase + "\\Delta"));
    EXPECT_FALSE(s.deleteKey(kBase + "\\Del"));
}

TEST_F(RegistryStoreTest, OtherRootsAreSeparateTreesAndUnknownRootsAreRefused) {
    ARegistryStore machine(RegistryRoot::LocalMachine);
    ASSERT_TRUE(machine.openKey(kBase, true));
    machine.writeInteger("M", 1);
    EXPECT_FALSE(ARegistryStore().keyExists(kBase));
    // The fixture clears the default root only, so this key has to be removed here.
    machine.deleteKey(kBase);

    // A number that is no known root can still be constructed with; the refusal comes later, as
    // false from openKey and as an exception from a write.
    ARegistryStore odd(0x1234);
    EXPECT_FALSE(odd.rootSupported());
    EXPECT_FALSE(odd.openKey(kBase, true));
    EXPECT_THROW(odd.writeInteger("X", 1), ERegistryError);
}

TEST_F(RegistryStoreTest, UnreadableFileIsKeptAsideOnTheNextWrite) {
    const QString file = ARegistryStore::storageFile(RegistryRoot::CurrentUser);
    {
        // Saves a good tree holding the key first, so that its absence later can only come from
        // the damaged file.
        ARegistryStore s;
        ASSERT_TRUE(s.openKey(kBase, true));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ not json");
    f.close();
    ARegistryStore s;
    // A file that does not parse reads as an empty tree and does not throw.
    EXPECT_FALSE(s.keyExists(kBase));
    ASSERT_TRUE(s.openKey(kBase, true));
    s.writeInteger("Fresh", 5);
    EXPECT_TRUE(QFileInfo::exists(file + ".bad"));
    ASSERT_TRUE(s.openKey(kBase, false));
    EXPECT_EQ(s.readInteger("Fresh"), 5);
}

TEST_F(RegistryStoreTest, FailedSaveThrows) {
    // A folder where the tree file should be: nothing can be saved there.
    const QString file = ARegistryStore::storageFile(RegistryRoot::CurrentConfig);
    ASSERT_TRUE(QDir().mkpath(file));
    ARegistryStore s(RegistryRoot::CurrentConfig);
    // Creating a key has to be saved too, but that failure is reported by false, while a failed
    // value write throws.
    EXPECT_FALSE(s.openKey(kBase, true));
    EXPECT_THROW(s.writeInteger("Lost", 2), ERegistryError);
    // Left in place, the folder would block this root's tree for later runs.
    QDir(file).removeRecursively();
}

} // namespace
