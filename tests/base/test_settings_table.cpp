// The Settings table through its client holder: the guarded AString_Type slots
// against the wide-string slots that let an exception pass.
#include "ACollections.h"
#include "AIniFile.h"
#include "AIniSettings.h"
#include "AModule.h"
#include "ARegistryStore.h"
#include "ASettings0.h"
#include "ASettingsModule.h"
#include "AUtils.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Owns an AString_Type built from a QString and frees its Str buffer when it goes out of scope.
// Copying is deleted because two copies would free the same buffer.
struct AStr {
    AString_Type rec{};
    explicit AStr(const QString& s) { AStrAssign(&rec, s); }
    ~AStr() { AWideStr_Free(rec.Str); }
    AStr(const AStr&) = delete;
    AStr& operator=(const AStr&) = delete;
    // The address operator is overloaded, so `&as` in a call passes the inner record as a const
    // pointer, not the address of this wrapper. A slot that writes into the record gets it through
    // ptr() instead.
    const AString_Type* operator&() const { return &rec; }
    AString_Type* ptr() { return &rec; }
};

// Deletes the settings object behind a handle at scope end. Deleting is separate from
// ASettings0_Close: a test may close the store, go on using the handle, and still leave the object
// to this destructor. Copying is deleted to avoid a double delete.
struct Owned {
    ASettingsHandle h;
    explicit Owned(ASettingsHandle handle) : h(handle) {}
    ~Owned() { delete SettingsFromHandle(h); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};

class SettingsTableTest : public ::testing::Test {
protected:
    // The holder and the registry outlive a single test, so both are put back here. Values left
    // under this key would otherwise show up in the next registry test, and a rebound holder would
    // change what the slots return.
    void TearDown() override {
        SetSettingsProcs();
        ARegistryStore().deleteKey("Software\\VzTableTest");
    }
    QTemporaryDir dir;
    // An ini store whose folder does not exist: every write fails.
    QString unwritable() const { return dir.filePath("no/folder/x.ini"); }
};

TEST_F(SettingsTableTest, WideSlotsRoundTripThroughAnIniStore) {
    // Section, key and value are Cyrillic, so the round trip also covers text that plain ASCII
    // handling would damage.
    AWideHolder path(dir.filePath("a.ini")), sec(QStringLiteral("Секция")),
        key(QStringLiteral("Ключ"));
    Owned s(ASettings0_CreateIni(path.get()));
    ASSERT_TRUE(s.h);
    AWideHolder val(QStringLiteral("Значение"));
    EXPECT_TRUE(ASettings0_WriteString(s.h, sec.get(), key.get(), val.get()));
    AWideHolder i(QStringLiteral("I")), f(QStringLiteral("F")), b(QStringLiteral("B")),
        d(QStringLiteral("D")), def(QStringLiteral("def"));
    EXPECT_TRUE(ASettings0_WriteInteger(s.h, sec.get(), i.get(), -5));
    EXPECT_TRUE(ASettings0_WriteFloat(s.h, sec.get(), f.get(), 2.5));
    EXPECT_TRUE(ASettings0_WriteBool(s.h, sec.get(), b.get(), true));
    EXPECT_TRUE(ASettings0_WriteDateTime(s.h, sec.get(), d.get(), 45292.75));
    EXPECT_EQ(ASettings0_ReadInteger(s.h, sec.get(), i.get(), 0), -5);
    EXPECT_DOUBLE_EQ(ASettings0_ReadFloat(s.h, sec.get(), f.get(), 0), 2.5);
    EXPECT_TRUE(ASettings0_ReadBool(s.h, sec.get(), b.get(), false));
    // The value counts days, with the time as the fraction, so .75 is 18:00. The tolerance of 1e-8
    // day is a little under one millisecond and allows for rounding when the date passes through
    // text.
    EXPECT_NEAR(ASettings0_ReadDateTime(s.h, sec.get(), d.get(), 0), 45292.75, 1e-8);
    AWideHolder out;
    // The result is the length of the text in characters: the stored word has 8 letters.
    EXPECT_EQ(ASettings0_ReadString(out.out(), s.h, sec.get(), key.get(), def.get()), 8);
    EXPECT_EQ(out.text(), QStringLiteral("Значение"));

    std::unique_ptr<TStringList> list(StringListCreate());
    EXPECT_TRUE(ASettings0_ReadSection(s.h, sec.get(), list.get()));
    // The string key plus I, F, B and D make five entries. They come as "key=value" lines, with
    // the key written first at index 0.
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->at(0), QStringLiteral("Ключ=Значение"));
    EXPECT_TRUE(ASettings0_DeleteKey(s.h, sec.get(), key.get()));
    EXPECT_TRUE(ASettings0_DeleteSection(s.h, sec.get()));
    ASettings0_Close(s.h);
    EXPECT_FALSE(ASettings0_WriteInteger(s.h, sec.get(), i.get(), 1)); // closed
    EXPECT_EQ(ASettings0_ReadInteger(s.h, sec.get(), i.get(), 9), 9);
}

TEST_F(SettingsTableTest, NoObjectGivesDefaultsOnReadsAndFalseOnWrites) {
    AWideHolder sec(QStringLiteral("S")), key(QStringLiteral("K")), def(QStringLiteral("d"));
    EXPECT_TRUE(ASettings0_ReadBool(nullptr, sec.get(), key.get(), true));
    EXPECT_EQ(ASettings0_ReadInteger(nullptr, sec.get(), key.get(), 4), 4);
    EXPECT_DOUBLE_EQ(ASettings0_ReadFloat(nullptr, sec.get(), key.get(), 1.5), 1.5);
    EXPECT_DOUBLE_EQ(ASettings0_ReadDateTime(nullptr, sec.get(), key.get(), 3.0), 3.0);
    // The holder starts with old text to show that a read without an object overwrites it. Unlike
    // the numeric reads, this one does not hand back its default "d": the text becomes empty and
    // the length is 0.
    AWideHolder out(QStringLiteral("stale"));
    EXPECT_EQ(ASettings0_ReadString(out.out(), nullptr, sec.get(), key.get(), def.get()), 0);
    EXPECT_EQ(out.text(), QString());
    EXPECT_FALSE(ASettings0_WriteString(nullptr, sec.get(), key.get(), def.get()));
    EXPECT_FALSE(ASettings0_WriteInteger(nullptr, sec.get(), key.get(), 1));
    EXPECT_FALSE(ASettings0_ReadSection(nullptr, sec.get(), nullptr));
}

TEST_F(SettingsTableTest, WideSlotsLetExceptionsPassAndAStrSlotsCatchThem) {
    AWideHolder path(unwritable()), sec(QStringLiteral("S")), key(QStringLiteral("K")),
        val(QStringLiteral("v"));
    // Creating the store succeeds even though its folder does not exist. The failure appears at
    // the first write, which is why the handle can be asserted here and the errors expected below.
    Owned s(ASettings0_CreateIni(path.get()));
    ASSERT_TRUE(s.h);
    // Unguarded slots: the store's error reaches the caller.
    EXPECT_THROW(ASettings0_WriteString(s.h, sec.get(), key.get(), val.get()), EIniFileError);
    EXPECT_THROW(ASettings0_WriteInteger(s.h, sec.get(), key.get(), 1), EIniFileError);
    EXPECT_THROW(ASettings0_WriteFloat(s.h, sec.get(), key.get(), 1.0), EIniFileError);
    EXPECT_THROW(ASettings0_WriteBool(s.h, sec.get(), key.get(), true), EIniFileError);
    EXPECT_THROW(ASettings0_WriteDateTime(s.h, sec.get(), key.get(), 1.0), EIniFileError);
    // With a null handle these three slots throw too, but not necessarily EIniFileError, so any
    // exception type is accepted.
    EXPECT_ANY_THROW(ASettings0_Close(nullptr));
    EXPECT_ANY_THROW(ASettings0_DeleteKey(nullptr, sec.get(), key.get()));
    EXPECT_ANY_THROW(ASettings0_DeleteSection(nullptr, sec.get()));
    // Guarded slots: -1 (or the default, or no object).
    AStr as(QStringLiteral("S")), ak(QStringLiteral("K")), av(QStringLiteral("v"));
    // The same failing writes as above, now through the guarded slots: the exception is turned
    // into -1, while success would be 0.
    EXPECT_EQ(ASettings0_WriteStringAStr(s.h, &as, &ak, &av), -1);
    EXPECT_EQ(ASettings0_WriteIntegerAStr(s.h, &as, &ak, 1), -1);
    EXPECT_EQ(ASettings0_WriteFloatAStr(s.h, &as, &ak, 1.0), -1);
    EXPECT_EQ(ASettings0_WriteBoolAStr(s.h, &as, &ak, true), -1);
    EXPECT_EQ(ASettings0_DeleteKeyAStr(nullptr, &as, &ak), -1);
    EXPECT_EQ(ASettings0_DeleteSectionAStr(nullptr, &as), -1);
    // Guarded reads without an object return the caller's default, so the defaults are values that
    // could not be mistaken for a zero result or for -1.
    EXPECT_EQ(ASettings0_ReadIntegerAStr(nullptr, &as, &ak, 6), 6);
    EXPECT_TRUE(ASettings0_ReadBoolAStr(nullptr, &as, &ak, true));
    EXPECT_DOUBLE_EQ(ASettings0_ReadFloatAStr(nullptr, &as, &ak, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(ASettings0_ReadDateTimeAStr(nullptr, &as, &ak, 2.0), 2.0);
    EXPECT_EQ(ASettings0_ReadSectionAStr(nullptr, &as, nullptr), -1);
    AStr out(QStringLiteral("old"));
    // The text read has no numeric default to return, so it reports the failure as -1 through its
    // result.
    EXPECT_EQ(ASettings0_ReadStringAStr(nullptr, &as, &ak, &av, out.ptr()), -1);
    // Slot 7 is the one guarded wide slot.
    EXPECT_FALSE(ASettings0_ReadSection(s.h, sec.get(), nullptr));
}

TEST_F(SettingsTableTest, AStrSlotsOverARegistryStore) {
    AStr prefix(QStringLiteral("Software\\VzTableTest\\")), sec(QStringLiteral("Common")),
        k(QStringLiteral("Units")), name(QStringLiteral("Name")), val(QStringLiteral("Шахта")),
        def(QStringLiteral("def"));
    Owned s(ASettings0_CreateRegistryAStr(&prefix));
    ASSERT_TRUE(s.h);
    // The first write also creates the section. The following read passes 1 as default, so getting
    // 60 proves that the stored value was found.
    EXPECT_EQ(ASettings0_WriteIntegerAStr(s.h, &sec, &k, 60), 0);
    EXPECT_EQ(ASettings0_ReadIntegerAStr(s.h, &sec, &k, 1), 60);
    EXPECT_EQ(ASettings0_WriteStringAStr(s.h, &sec, &name, &val), 0);
    AStr out(QString{});
    EXPECT_EQ(ASettings0_ReadStringAStr(s.h, &sec, &name, &def, out.ptr()), 0);
    EXPECT_EQ(AStrToQString(&out.rec), QStringLiteral("Шахта"));
    EXPECT_EQ(ASettings0_WriteBoolAStr(s.h, &sec, &name, true), 0); // now a native value
    EXPECT_TRUE(ASettings0_ReadBoolAStr(s.h, &sec, &name, false));
    std::unique_ptr<TStringList> list(StringListCreate());
    // Units holds 60, and Name was just overwritten with a boolean, so no text value is left in
    // the section. Listing such a section fails with -1 even though it exists.
    EXPECT_EQ(ASettings0_ReadSectionAStr(s.h, &sec, list.get()), -1); // integer values
    EXPECT_EQ(ASettings0_DeleteKeyAStr(s.h, &sec, &k), 0);
    EXPECT_EQ(ASettings0_DeleteSectionAStr(s.h, &sec), 0);
    AStr missing(QStringLiteral("Missing"));
    // Deleting a key from a section that was never written gives -1, unlike the delete above,
    // where the section existed.
    EXPECT_EQ(ASettings0_DeleteKeyAStr(s.h, &missing, &k), -1);

    AWideHolder wprefix(QStringLiteral("Software\\VzTableTest\\"));
    Owned ex(ASettings0_CreateRegistryEx(wprefix.get(), 0x80000001u));
    ASSERT_TRUE(ex.h);
    // Units and its section were deleted above, so this read through a second store falls back to
    // its default of -1.
    EXPECT_EQ(ASettings0_ReadIntegerAStr(ex.h, &sec, &k, -1), -1);
    Owned exa(ASettings0_CreateRegistryExAStr(&prefix, 0x80000001u));
    ASSERT_TRUE(exa.h);
}

TEST_F(SettingsTableTest, ReadSectionLeavesTheListWhenTheSectionIsMissing) {
    AWideHolder prefix(QStringLiteral("Software\\VzTableTest\\")), sec(QStringLiteral("None"));
    Owned s(ASettings0_CreateRegistry(prefix.get()));
    std::unique_ptr<TStringList> list(StringListCreate());
    // The entry put in beforehand shows that a failed read leaves the list alone and does not
    // clear it first.
    list->add("keep");
    EXPECT_FALSE(ASettings0_ReadSection(s.h, sec.get(), list.get()));
    EXPECT_EQ(list->items(), QStringList({"keep"}));
}

TEST_F(SettingsTableTest, EmptyHolderGivesTheMissingValues) {
    // Binding null reports -1 and empties the holder. From here the slots give fixed values
    // instead of the caller's defaults: the integer read returns -2 although 3 was passed, and the
    // boolean read returns false although true was passed.
    EXPECT_EQ(BindSettingsProcs(nullptr), -1);
    AWideHolder sec(QStringLiteral("S")), key(QStringLiteral("K")), out(QStringLiteral("stale"));
    AStr as(QStringLiteral("S"));
    EXPECT_FALSE(ASettings0_ReadBool(nullptr, sec.get(), key.get(), true));
    EXPECT_EQ(ASettings0_ReadInteger(nullptr, sec.get(), key.get(), 3), -2);
    EXPECT_DOUBLE_EQ(ASettings0_ReadFloat(nullptr, sec.get(), key.get(), 3), 0.0);
    EXPECT_EQ(ASettings0_ReadString(out.out(), nullptr, sec.get(), key.get(), nullptr), -2);
    // With an empty slot the out text becomes null, not an empty string as it does when only the
    // object is null.
    EXPECT_EQ(out.get(), nullptr);
    EXPECT_EQ(ASettings0_CreateIni(sec.get()), nullptr);
    EXPECT_EQ(ASettings0_DeleteSectionAStr(nullptr, &as), -2);
    ASettings0_Close(nullptr); // empty slot: nothing is called
    // The table must be bound again before the last check. The same read as above now returns its
    // default 3 instead of -2.
    EXPECT_EQ(BindSettingsProcs(&SettingsProcs), 0);
    EXPECT_EQ(ASettings0_ReadInteger(nullptr, sec.get(), key.get(), 3), 3);
}

TEST(SettingsModule, BootRegistersTheRecord) {
    ASSERT_GE(Settings_Boot(), 0);
    AModule02_Type rec{};
    ASSERT_TRUE(ModuleRegistry_Get(QStringLiteral("Settings"), rec));
    // The version packs one part per byte, highest first: 0x00020600 is 0.2.6.0.
    EXPECT_EQ(rec.Version, 0x00020600u);
    EXPECT_EQ(rec.Procs, static_cast<const void*>(&SettingsProcs));
    EXPECT_EQ(ModuleRegistry_Init(QStringLiteral("Settings")), 0);
    // The record filled by ModuleRegistry_Get carries a name string that the caller frees. The
    // module is then removed so that the registration does not reach later tests.
    AWideStr_Free(rec.Name);
    ModuleRegistry_Remove(QStringLiteral("Settings"));
}

} // namespace
