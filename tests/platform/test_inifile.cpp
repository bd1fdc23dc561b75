#include "AIniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("test.ini"); }
    void put(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, ReadsTheFormatAsThePlatformDoes) {
    put("; comment\r\n"
        "top=ignored\r\n"
        "[ App ]\r\n"
        "  DataPath =  .\\Data\\  \r\n"
        "Quoted=\"  spaced  \"\r\n"
        "Single='x'\r\n"
        "Empty=\r\n"
        ";Hidden=1\r\n"
        "noequals\r\n"
        "dup=first\r\n"
        "DUP=second\r\n"
        "[Other]\r\n"
        "DataPath=other\r\n");
    AIniFile ini(path());
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"App", "DataPath", ".\\Data\\"},
        {"app", "DATAPATH", ".\\Data\\"},
        {"App", "Quoted", "  spaced  "},
        {"App", "Single", "x"},
        {"App", "Empty", ""},
        {"App", "Hidden", "<def>"},
        {"App", "top", "<def>"},
        {"App", "dup", "first"},
        {"Other", "DataPath", "other"},
        {"Missing", "DataPath", "<def>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "<def>"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    EXPECT_EQ(ini.readSectionValues("APP"), QStringList({"DataPath=.\\Data\\", "Quoted=  spaced  ",
                                                         "Single=x", "Empty=", "dup=first"}));
    EXPECT_EQ(ini.readSections(), QStringList({"App", "Other"}));
}

TEST_F(IniFileTest, WritesInPlaceKeepingOrderCommentsAndLineEndings) {
    put("[A]\nk1=1\n; note\nk2=2\n\n[B]\nx=1\n");
    AIniFile ini(path());
    ini.writeString("a", "K1", "one"); // replaced in place, spelling kept
    ini.writeString("A", "k3", "3");   // after the last line of the section
    ini.writeString("C", "new", "v");  // a new section at the end
    EXPECT_EQ(bytes(), QByteArray("[A]\nk1=one\n; note\nk2=2\nk3=3\n\n[B]\nx=1\n\n[C]\nnew=v\n"));
    ini.deleteKey("A", "K2");
    ini.eraseSection("b");
    EXPECT_EQ(bytes(), QByteArray("[A]\nk1=one\n; note\nk3=3\n\n[C]\nnew=v\n"));
}

TEST_F(IniFileTest, NewFileUsesCrLfAndDeletingFromMissingFileCreatesNothing) {
    AIniFile ini(path());
    ini.deleteKey("S", "k");
    ini.eraseSection("S");
    EXPECT_FALSE(QFile::exists(path()));
    ini.writeString("S", "k", "v");
    EXPECT_EQ(bytes(), QByteArray("[S]\r\nk=v\r\n"));
}

TEST_F(IniFileTest, EncodingOnReadAndWrite) {
    struct Case {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"cp1251", QByteArray("[S]\r\nk=\xD8\xE0\xF5\xF2\xE0\r\n")},
        {"utf8", QByteArray("[S]\r\nk=") + QStringLiteral("Шахта").toUtf8() + "\r\n"},
        {"utf8 bom", QByteArray("\xEF\xBB\xBF[S]\r\nk=") + QStringLiteral("Шахта").toUtf8()},
    };
    for (const Case& c : cases) {
        put(c.file);
        EXPECT_EQ(AIniFile(path(), {}).readString("S", "k", {}).size(), 5) << c.name;
    }
    // With the Cyrillic code page given, the legacy file reads as Cyrillic.
    const AIniCodec cp1251{[](const QByteArray& b) {
                               QString s;
                               for (char ch : b) {
                                   const auto u = static_cast<unsigned char>(ch);
                                   s += u >= 0xC0 ? QChar(0x0410 + (u - 0xC0)) : QChar(u);
                               }
                               return s;
                           },
                           [](const QString& t) {
                               QByteArray b;
                               for (QChar ch : t)
                                   b += ch.unicode() >= 0x410 ? char(0xC0 + (ch.unicode() - 0x410))
                                                              : char(ch.unicode());
                               return b;
                           },
                           [](char16_t ch) { return ch < 0x80 || (ch >= 0x410 && ch <= 0x44F); }};
    put(cases[0].file);
    AIniFile ini(path(), cp1251);
    EXPECT_EQ(ini.readString("S", "k", {}), QStringLiteral("Шахта"));
    // Everything fits the code page: written as single bytes.
    ini.writeString("S", "n", QStringLiteral("Вентилятор"));
    EXPECT_FALSE(bytes().startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(ini.readString("S", "n", {}), QStringLiteral("Вентилятор"));
    // A character outside it: the whole file goes UTF-8 with a mark, nothing lost.
    ini.writeString("S", "m", QStringLiteral("m³/s"));
    EXPECT_TRUE(bytes().startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(ini.readString("S", "k", {}), QStringLiteral("Шахта"));
    EXPECT_EQ(ini.readString("S", "m", {}), QStringLiteral("m³/s"));
}

// A legacy file whose new bytes would happen to be valid UTF-8 would read as
// UTF-8 next time: it is written as UTF-8 with a mark instead, so that what
// was written reads back, and writing it again gives the same bytes.
TEST_F(IniFileTest, ALegacyFileDoesNotTurnIntoUtf8ByChance) {
    // A single-byte code page of every byte (Latin-1 stands in for 1251).
    const AIniCodec latin1{[](const QByteArray& b) { return QString::fromLatin1(b); },
                           [](const QString& t) { return t.toLatin1(); },
                           [](char16_t ch) { return ch < 0x100; }};
    put(QByteArray("[S]\r\nk=\xFF\r\n"));
    AIniFile ini(path(), latin1);
    ASSERT_EQ(ini.readString("S", "k", {}), QStringLiteral("ÿ"));
    // "Ã©" is C3 A9 in the code page: the UTF-8 form of "é".
    ini.writeString("S", "k", QStringLiteral("Ã©"));
    EXPECT_EQ(ini.readString("S", "k", {}), QStringLiteral("Ã©"));
    const QByteArray once = bytes();
    ini.writeString("S", "k", QStringLiteral("Ã©"));
    EXPECT_EQ(bytes(), once);
    // Bytes that stay invalid UTF-8 keep the legacy form.
    ini.writeString("S", "k", QStringLiteral("ÿ"));
    EXPECT_EQ(ini.readString("S", "k", {}), QStringLiteral("ÿ"));
}

// Every value written reads back as written, and the other settings and the
// file's encoding stay as they were.
TEST_F(IniFileTest, WrittenValuesReadBackAndLeaveTheRestAlone) {
    const QString lone = QString(QChar(0xD800)) + QStringLiteral("x");
    QByteArray utf16("\xFF\xFE");
    for (QChar ch : QStringLiteral("[S]\r\nk=") + lone + QStringLiteral("\r\n")) {
        utf16.append(char(ch.unicode() & 0xFF));
        utf16.append(char(ch.unicode() >> 8));
    }
    struct Case {
        const char* name;
        QByteArray file;
        QString kept; // the value of k before and after
        QByteArray mark;
    } cases[] = {
        {"utf16 with a lone surrogate", utf16, lone, "\xFF\xFE"},
        {"utf8 without a mark", "[S]\r\nk=" + QStringLiteral("Шахта").toUtf8() + "\r\n",
         QStringLiteral("Шахта"), "[S]"},
        {"utf8 with a mark", "\xEF\xBB\xBF[S]\r\nk=" + QStringLiteral("Шахта").toUtf8() + "\r\n",
         QStringLiteral("Шахта"), "\xEF\xBB\xBF"},
        // Legacy turns to UTF-8 with a mark for the Cyrillic value (Latin-1 here).
        {"legacy", "[S]\r\nk=plain\r\n", QStringLiteral("plain"), ""},
    };
    const QString values[] = {QStringLiteral("  blanks  "), QStringLiteral("\"quoted\""),
                              QStringLiteral("'single'"), QStringLiteral(" \"both\" "),
                              QStringLiteral("Вентилятор"), QString()};
    for (const Case& c : cases) {
        put(c.file);
        AIniFile ini(path());
        ASSERT_EQ(ini.readString("S", "k", {}), c.kept) << c.name;
        for (const QString& v : values) {
            ini.writeString("S", "v", v);
            EXPECT_EQ(ini.readString("S", "v", "default"), v) << c.name;
            EXPECT_EQ(ini.readString("S", "k", {}), c.kept) << c.name;
            EXPECT_TRUE(bytes().startsWith(c.mark)) << c.name;
        }
    }
    // A line break would split the file: the write is refused, nothing changes.
    put("[S]\r\nk=plain\r\n");
    AIniFile ini(path());
    EXPECT_THROW(ini.writeString("S", "v", QStringLiteral("a\nb")), EIniFileError);
    EXPECT_THROW(ini.writeString("S", "v", QStringLiteral("a\rb")), EIniFileError);
    EXPECT_EQ(bytes(), QByteArray("[S]\r\nk=plain\r\n"));
}

// A CR alone ends a line as LF and CR LF do: every value read holds no line
// break and is written back as read, leaving the rest as it read.
TEST_F(IniFileTest, EveryValueReadIsWrittenBackAsRead) {
    struct Case {
        const char* name;
        QByteArray file;
        QStringList section; // the lines of [S] as read
    } const cases[] = {
        {"a byte after a CR", "[S]\r\nScale=1.5\r\x01\r\nk=v\r\n",
         {"Scale=1.5", "k=v"}},
        {"a key after a CR", "[S]\nScale=1.5\rZoom=2\n", {"Scale=1.5", "Zoom=2"}},
        {"only CRs", "[S]\rScale=1.5\rk=v\r", {"Scale=1.5", "k=v"}},
        {"a CR before CR LF", "[S]\r\nScale=1.5\r\r\nk=v", {"Scale=1.5", "k=v"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.file);
        AIniFile ini(path());
        ASSERT_EQ(ini.readSectionValues("S"), c.section);
        for (const QString& line : c.section) {
            const QString key = line.section(u'=', 0, 0);
            const QString value = ini.readString("S", key, {});
            EXPECT_NO_THROW(ini.writeString("S", key, value));
            EXPECT_EQ(ini.readString("S", key, {}), value);
        }
        EXPECT_EQ(ini.readSectionValues("S"), c.section);
    }
}

TEST_F(IniFileTest, BadPathsThrowAndFailedWritesLeaveTheFile) {
    EXPECT_THROW(AIniFile{QString()}, EIniFileError);
    EXPECT_THROW(AIniFile{dir.path()}, EIniFileError);
    AIniFile nowhere(dir.filePath("no/such/folder/x.ini"));
    EXPECT_EQ(nowhere.readString("S", "k", "d"), "d");
    EXPECT_THROW(nowhere.writeString("S", "k", "v"), EIniFileError);
}

TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites) {
    AIniFile a(path()), b(path());
    a.writeString("S", "k", "1");
    EXPECT_EQ(b.readString("S", "k", {}), "1");
    b.writeString("S", "k", "2");
    a.writeString("S", "j", "3");
    EXPECT_EQ(b.readSectionValues("S"), QStringList({"k=2", "j=3"}));
}

} // namespace
