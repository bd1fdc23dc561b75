// Typed reads and writes of the two settings stores.
#include "AIniFile.h"
#include "AIniSettings.h"
#include "ARegistrySettings.h"
#include "ARegistryStore.h"
#include "ASettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the typed Read and Write calls against an ini file and against the registry, and pins down
// where the two stores answer differently. Ini tests use a file in a temporary folder, filled
// either with literal bytes or by the store itself; registry tests work below one test key that is
// deleted before and after each of them. Round trips read through a second object, so the values
// have to come from storage and not from the writer. The last tests cover the free Settings_
// functions, which accept a null store and report failures as codes.
const QString kPrefix = QStringLiteral("Software\\VzSettingsTest\\1.8\\");

// gtest builds a new fixture for each test, so each one starts with its own empty folder and no
// ini file until put or a first write makes one.
class IniStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("Vezodozadiz.ini"); }
    // Replaces the whole file, since WriteOnly truncates. The bytes are flushed when f goes out of
    // scope. A failed ASSERT_TRUE returns only from this helper: the test is marked failed but
    // runs on.
    void put(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

class RegistryStoreSettingsTest : public ::testing::Test {
protected:
    // Deletes the parent of the 1.8 key, so values left by an interrupted run cannot leak into
    // this one.
    void SetUp() override { ARegistryStore().deleteKey("Software\\VzSettingsTest"); }
    void TearDown() override { ARegistryStore().deleteKey("Software\\VzSettingsTest"); }
    // Writes a raw value as another program would.
    static void raw(const QString& section, const QString& name, const QString* text, int number) {
        // Bypasses TARegistrySettings so that a test controls the stored type. A null text selects
        // the integer; otherwise number is ignored.
        ARegistryStore s;
        // SetUp has removed the key, so true must let openKey create it.
        ASSERT_TRUE(s.openKey(kPrefix + section, true));
        if (text)
            s.writeString(name, *text);
        else
            s.writeInteger(name, number);
    }
};

// --- Reads of texts as both stores see them --------------------------------------

TEST_F(IniStoreTest, TypedReadsOfStoredTexts) {
    put("[S]\r\nb1=True\r\nb2=False\r\nb3=1\r\nb4=true\r\n"
        "i1=42\r\ni2=-7\r\ni3=4.5\r\ni4=2147483648\r\ni5=\r\n"
        "f1=0.5\r\nf2=0,5\r\nf3=-1.25E3\r\nf4=abc\r\n"
        "d1=05.03.2024\r\nd2=5.3.2024 7:08:09\r\nd3=31.02.2024\r\n");
    TIniSettings ini(path());
    // Only the exact spellings count: "1" yields whichever default is passed, which is why b3 is
    // tried with both, and lower-case "true" does not read as true.
    struct BoolCase {
        const char* key;
        bool def, expected;
    } bools[] = {{"b1", false, true}, {"b2", true, false},  {"b3", false, false},
                 {"b3", true, true},  {"b4", false, false}, {"none", true, true}};
    for (const BoolCase& c : bools)
        EXPECT_EQ(ini.ReadBool("S", c.key, c.def), c.expected) << c.key;
    // Text that is not wholly an int gives the default: 4.5 is not cut to 4, and 2147483648, one
    // above the 32-bit maximum, does not wrap.
    struct IntCase {
        const char* key;
        int expected;
    } ints[] = {{"i1", 42}, {"i2", -7}, {"i3", 99}, {"i4", 99}, {"i5", 99}, {"none", 99}};
    for (const IntCase& c : ints)
        EXPECT_EQ(ini.ReadInteger("S", c.key, 99), c.expected) << c.key;
    // The decimal separator is a point, so "0,5" gives 9.0 and not 0.5 or 0.
    struct FloatCase {
        const char* key;
        double expected;
    } floats[] = {{"f1", 0.5}, {"f2", 9.0}, {"f3", -1250.0}, {"f4", 9.0}, {"none", 9.0}};
    for (const FloatCase& c : floats)
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", c.key, 9.0), c.expected) << c.key;
    // Dates are day.month.year, with or without leading zeros, and a missing time means midnight.
    // 31.02.2024 does not exist and gives the default instead of rolling over into March.
    const QDateTime def(QDate(2000, 1, 1), QTime(0, 0));
    EXPECT_EQ(ini.ReadDateTime("S", "d1", def), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(ini.ReadDateTime("S", "d2", def), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    EXPECT_EQ(ini.ReadDateTime("S", "d3", def), def);
}

TEST_F(IniStoreTest, RoundTripIsInvariantAndCaseInsensitive) {
    TIniSettings ini(path());
    // The 250 ms matter: the whole QDateTime is compared below, so the stored text must keep
    // milliseconds.
    const QDateTime when(QDate(2024, 12, 31), QTime(23, 59, 58, 250));
    ASSERT_TRUE(ini.WriteBool("Common", "Flag", true));
    ASSERT_TRUE(ini.WriteInteger("Common", "Count", -12));
    ASSERT_TRUE(ini.WriteFloat("Common", "Ratio", 1234.5678));
    // Fixed notation with six decimals would store this as zero.
    ASSERT_TRUE(ini.WriteFloat("Common", "Tiny", 1.5e-7));
    ASSERT_TRUE(ini.WriteDateTime("Common", "When", when));
    ASSERT_TRUE(ini.WriteDateTime("Common", "Day", QDateTime(QDate(2024, 1, 2), QTime(0, 0))));
    ASSERT_TRUE(ini.WriteString("Common", "Name", QStringLiteral("Шахта \"Северная\"")));

    TIniSettings again(path()); // another object on the same file
    EXPECT_TRUE(again.ReadBool("COMMON", "flag", false));
    EXPECT_EQ(again.ReadInteger("common", "COUNT", 0), -12);
    EXPECT_DOUBLE_EQ(again.ReadFloat("Common", "Ratio", 0), 1234.5678);
    EXPECT_DOUBLE_EQ(again.ReadFloat("Common", "Tiny", 0), 1.5e-7);
    EXPECT_EQ(again.ReadDateTime("Common", "When", {}), when);
    // The stored text has no digit grouping and no padding zeros.
    EXPECT_EQ(again.readText("Common", "Ratio"), "1234.5678");
    EXPECT_EQ(again.readText("Common", "Flag"), "True");
    // Midnight is stored as the date alone, which reads back as midnight.
    EXPECT_EQ(again.readText("Common", "Day"), "02.01.2024");
    EXPECT_EQ(again.readText("Common", "Name"), QStringLiteral("Шахта \"Северная\""));
}

TEST_F(IniStoreTest, ReadStringGivesTheLengthAndReadSectionKeepsFileOrder) {
    put("[S]\r\nzeta=1\r\nAlpha=22\r\nmid=333\r\n");
    TIniSettings ini(path());
    QString v;
    // The ini store returns the length of the text it delivers, the default included: 2 for "22",
    // 4 for "dflt".
    EXPECT_EQ(ini.ReadString("S", "Alpha", v, "dflt"), 2);
    EXPECT_EQ(v, "22");
    EXPECT_EQ(ini.ReadString("S", "missing", v, "dflt"), 4);
    EXPECT_EQ(v, "dflt");
    // The old entry shows that the list is replaced, not appended to.
    QStringList lines{"old"};
    ASSERT_TRUE(ini.ReadSection("s", lines));
    EXPECT_EQ(lines, QStringList({"zeta=1", "Alpha=22", "mid=333"}));
    // A missing section succeeds with an empty list here; the registry store returns false and
    // leaves the list alone.
    ASSERT_TRUE(ini.ReadSection("none", lines));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(IniStoreTest, DeleteKeyAndSection) {
    put("[A]\r\nk=1\r\nj=2\r\n[B]\r\nk=3\r\n");
    TIniSettings ini(path());
    EXPECT_TRUE(ini.DeleteKey("a", "K"));
    EXPECT_TRUE(ini.DeleteKey("A", "missing"));
    EXPECT_EQ(ini.readText("A", "k", "gone"), "gone");
    EXPECT_EQ(ini.readText("A", "j"), "2");
    EXPECT_TRUE(ini.DeleteSection("b"));
    EXPECT_EQ(ini.readText("B", "k", "gone"), "gone");
}

TEST_F(IniStoreTest, ClosedStoreReadsDefaultsAndRefusesWrites) {
    put("[S]\r\nk=1\r\n");
    TIniSettings ini(path());
    ini.Close();
    EXPECT_FALSE(ini.isOpen());
    QString v;
    EXPECT_EQ(ini.ReadString("S", "k", v, "d"), 1);
    // The stored "1" and the default "d" are both one character long, so only the text proves that
    // the default came back.
    EXPECT_EQ(v, "d");
    EXPECT_EQ(ini.ReadInteger("S", "k", 5), 5);
    QStringList lines{"untouched"};
    // Unlike a missing section, a closed store fails and does not clear the list.
    EXPECT_FALSE(ini.ReadSection("S", lines));
    EXPECT_EQ(lines, QStringList({"untouched"}));
    EXPECT_FALSE(ini.WriteString("S", "k", "2"));
    EXPECT_FALSE(ini.WriteInteger("S", "k", 2));
    EXPECT_FALSE(ini.DeleteKey("S", "k"));
    EXPECT_FALSE(ini.DeleteSection("S"));
    // The same object can be opened again; reading 1 shows that none of the refused writes and
    // deletes reached the file.
    ini.Open(path());
    EXPECT_EQ(ini.ReadInteger("S", "k", 5), 1);
    // A folder as path cannot be opened: the store behaves as closed.
    ini.Open(dir.path());
    EXPECT_FALSE(ini.isOpen());
}

TEST_F(IniStoreTest, FailedWriteThrowsFromTheStoreAndIsCaughtBySafeEntries) {
    // A path in a folder that does not exist still opens; the failure appears only on writing.
    TIniSettings ini(dir.filePath("missing/folder/x.ini"));
    ASSERT_TRUE(ini.isOpen());
    EXPECT_THROW(ini.WriteString("S", "k", "v"), EIniFileError);
    EXPECT_THROW(ini.WriteInteger("S", "k", 1), EIniFileError);
    // The same failing write, with the exception turned into -1.
    EXPECT_EQ(Settings_WriteStringSafe(&ini, "S", "k", "v"), -1);
    EXPECT_EQ(Settings_WriteIntegerSafe(&ini, "S", "k", 1), -1);
}

// --- Registry store --------------------------------------------------------------------

TEST_F(RegistryStoreSettingsTest, SectionIsPrefixPlusSection) {
    TARegistrySettings reg(kPrefix);
    ASSERT_TRUE(reg.WriteInteger("Common", "Units", 60));
    ARegistryStore raw;
    ASSERT_TRUE(raw.openKey("Software\\VzSettingsTest\\1.8\\Common", false));
    // Integers are stored natively as a DWORD, not as text.
    EXPECT_EQ(raw.valueType("Units"), ARegistryStore::ValueType::DWord);
    EXPECT_EQ(raw.readInteger("Units"), 60);
}

TEST_F(RegistryStoreSettingsTest, NativeTypesAndWrongTypesGiveTheDefault) {
    const QString five = "5", yes = "True";
    raw("Raw", "TextInt", &five, 0);
    raw("Raw", "TextBool", &yes, 0);
    raw("Raw", "Dword", nullptr, 3);
    TARegistrySettings reg(kPrefix);
    // Each value is read three ways. The number 3 reads as true because it is not zero, while the
    // text "5" is not converted to an integer.
    struct Case {
        const char* key;
        int intDef;
        int expectedInt;
        bool boolDef;
        bool expectedBool;
        const char* expectedText;
    } cases[] = {
        {"TextInt", -1, -1, false, false, "5"}, // text: native reads give the default
        {"TextBool", -1, -1, false, false, "True"},
        {"Dword", -1, 3, false, true, "def"}, // integer: text read gives the default
        {"Missing", -1, -1, true, true, "def"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reg.ReadInteger("Raw", c.key, c.intDef), c.expectedInt) << c.key;
        EXPECT_EQ(reg.ReadBool("Raw", c.key, c.boolDef), c.expectedBool) << c.key;
        QString v;
        // The registry store returns 0 even when it delivers "5", so callers cannot use the result
        // as a length.
        EXPECT_EQ(reg.ReadString("Raw", c.key, v, "def"), 0) << c.key;
        EXPECT_EQ(v, QString::fromUtf8(c.expectedText)) << c.key;
    }
    EXPECT_EQ(reg.ReadInteger("NoSection", "Dword", 8), 8);
}

TEST_F(RegistryStoreSettingsTest, RoundTripAcrossStoreObjects) {
    TARegistrySettings a(kPrefix);
    ASSERT_TRUE(a.WriteBool("Common", "Flag", true));
    ASSERT_TRUE(a.WriteInteger("Common", "Count", -3));
    // 0.1 has no exact binary form; the text must still be "0.1", not a long run of digits.
    ASSERT_TRUE(a.WriteFloat("Common", "Ratio", 0.1));
    ASSERT_TRUE(a.WriteString("Common", "Path", "C:\\Data\\a,b/c"));
    const QDateTime when(QDate(2023, 6, 1), QTime(12, 0, 5));
    ASSERT_TRUE(a.WriteDateTime("Common", "When", when));

    // The caller owns the created store and deletes it through the base class.
    std::unique_ptr<TAbstractSettings> b(Settings_CreateRegistrySafe(kPrefix));
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->ReadBool("common", "FLAG", false));
    EXPECT_EQ(b->ReadInteger("Common", "count", 0), -3);
    EXPECT_DOUBLE_EQ(b->ReadFloat("Common", "Ratio", 0), 0.1);
    EXPECT_EQ(b->readText("Common", "Ratio"), "0.1");
    EXPECT_EQ(b->readText("Common", "Path"), "C:\\Data\\a,b/c");
    EXPECT_EQ(b->ReadDateTime("Common", "When", {}), when);
}

TEST_F(RegistryStoreSettingsTest, ReadSectionStopsAtANonTextValue) {
    TARegistrySettings reg(kPrefix);
    ASSERT_TRUE(reg.WriteString("Sec", "A", "1"));
    ASSERT_TRUE(reg.WriteString("Sec", "B", "2"));
    QStringList lines{"old"};
    ASSERT_TRUE(reg.ReadSection("Sec", lines));
    EXPECT_EQ(lines, QStringList({"A=1", "B=2"}));
    // The integer C lies between texts: the call fails, and D, written after it, is not listed.
    ASSERT_TRUE(reg.WriteInteger("Sec", "C", 3));
    ASSERT_TRUE(reg.WriteString("Sec", "D", "4"));
    EXPECT_FALSE(reg.ReadSection("Sec", lines));
    EXPECT_EQ(lines, QStringList({"A=1", "B=2"}));
    lines = QStringList{"untouched"};
    EXPECT_FALSE(reg.ReadSection("Missing", lines));
    EXPECT_EQ(lines, QStringList({"untouched"}));
}

TEST_F(RegistryStoreSettingsTest, DeleteKeyAndSection) {
    TARegistrySettings reg(kPrefix);
    ASSERT_TRUE(reg.WriteInteger("Grid", "Width0", 80));
    // A section name may contain a backslash and then names a nested key, used below to show that
    // DeleteSection removes subkeys too.
    ASSERT_TRUE(reg.WriteInteger("Grid\\Sub", "X", 1));
    // A missing section is a failure, whereas a missing value in an existing section is not.
    EXPECT_FALSE(reg.DeleteKey("NoSuch", "Width0"));
    EXPECT_TRUE(reg.DeleteKey("grid", "WIDTH0"));
    EXPECT_TRUE(reg.DeleteKey("Grid", "Width0")); // a missing value is no error
    EXPECT_EQ(reg.ReadInteger("Grid", "Width0", -1), -1);
    EXPECT_TRUE(reg.DeleteSection("Grid"));
    EXPECT_FALSE(ARegistryStore().keyExists(kPrefix + "Grid\\Sub"));
    EXPECT_TRUE(reg.DeleteSection("Grid")); // always true
}

TEST_F(RegistryStoreSettingsTest, UnsupportedRootReadsDefaultsAndWritesFail) {
    // Construction accepts the root; the writes then return false and do not throw as the ini
    // store does.
    TARegistrySettings reg(kPrefix, 0x42u);
    EXPECT_FALSE(reg.WriteInteger("S", "k", 1));
    EXPECT_FALSE(reg.WriteString("S", "k", "v"));
    EXPECT_EQ(reg.ReadInteger("S", "k", 7), 7);
}

// --- Safe entries ----------------------------------------------------------------------

TEST(SettingsSafeEntries, NoStoreGivesDefaultsAndMinusOne) {
    EXPECT_EQ(Settings_CloseSafe(nullptr), -1);
    EXPECT_TRUE(Settings_ReadBoolSafe(nullptr, "S", "k", true));
    EXPECT_EQ(Settings_ReadIntegerSafe(nullptr, "S", "k", 11), 11);
    QString v = "x";
    // Without a store the text is emptied and the default "d" is not used, unlike the bool and
    // integer reads above.
    EXPECT_EQ(Settings_ReadStringSafe(v, nullptr, "S", "k", "d"), 0);
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(Settings_WriteIntegerSafe(nullptr, "S", "k", 1), -1);
    EXPECT_EQ(Settings_WriteStringSafe(nullptr, "S", "k", "v"), -1);
    // An ini store on no file is a closed store, not a failure.
    std::unique_ptr<TAbstractSettings> closed(Settings_CreateIniSafe(QString()));
    ASSERT_TRUE(closed);
    // The cast is unchecked and relies on the factory having made a TIniSettings.
    EXPECT_FALSE(static_cast<TIniSettings*>(closed.get())->isOpen());
    EXPECT_EQ(Settings_CloseSafe(closed.get()), 0);
}

TEST(SettingsSafeEntries, CreateRegistryPWTakesAZeroTerminatedText) {
    std::unique_ptr<TAbstractSettings> s(Settings_CreateRegistryPW(u"Software\\VzPW\\"));
    ASSERT_TRUE(s);
    EXPECT_EQ(static_cast<TARegistrySettings*>(s.get())->keyPrefix(), "Software\\VzPW\\");
    // A null text still yields a store object, not a null pointer.
    std::unique_ptr<TAbstractSettings> none(Settings_CreateRegistryPW(nullptr));
    ASSERT_TRUE(none);
}

} // namespace
