// The start-up document: the command-line name, else the last file, else the
// example scheme, else an empty new scheme.
#include "SchemeWindowFixture.h"

#include "AAbstractSettings.h"
#include "NetworkTables.h"

#include <QFile>

namespace {

struct NameCase {
    const char* name;
    QStringList params;
    const char* expected;
};
// The case's name, not its bytes, in the test log.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineName : public ::testing::TestWithParam<NameCase> {};

TEST_P(CommandLineName, JoinsTheWordsFromTheFirstNonSwitch) {
    EXPECT_EQ(CommandLineDocumentName(GetParam().params), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Words, CommandLineName,
    ::testing::Values(NameCase{"SwitchThenSplitName",
                               {"-NOSPLASH", "C:\\My", "schemes\\a.grh"},
                               "C:\\My schemes\\a.grh"},
                      NameCase{"SwitchAfterTheFirstWordIsPartOfIt", {"a.grh", "-x"}, "a.grh -x"},
                      NameCase{"OnlySwitches", {"-NOSPLASH", "-y"}, ""},
                      NameCase{"EmptyWordEndsTheList", {"a.grh", "", "b"}, "a.grh"},
                      NameCase{"Nothing", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

void writeLastFile(const QString& path) {
    ASSERT_NE(SchemeRegistry, nullptr);
    SchemeRegistry->WriteString(QStringLiteral("SYSTEM"), QStringLiteral("LastFile"), path);
}

} // namespace

class StartupDocument : public SchemeWindowTest {
protected:
    // A copy of the example under another name, to tell the two apart.
    QString CopyOfExample(const QString& name) {
        const QString path = TempPath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(ExampleMine(), path));
        return QFileInfo(path).absoluteFilePath();
    }
};

TEST_F(StartupDocument, CommandLineFileComesFirst) {
    const QString named = CopyOfExample(QStringLiteral("named.grh"));
    writeLastFile(CopyOfExample(QStringLiteral("last.grh")));
    DataGridModified = TablesModified = true;
    OpenStartupDocument({QStringLiteral("-NOSPLASH"), named});
    EXPECT_EQ(CurrentSchemeFile, named);
    EXPECT_GT(Doc().Count(), 0);
    EXPECT_FALSE(DataGridModified);
    EXPECT_FALSE(TablesModified);
}

TEST_F(StartupDocument, UnknownOrMissingCommandLineFileGivesTheLastFile) {
    const QString last = CopyOfExample(QStringLiteral("last.grh"));
    writeLastFile(last);
    const QString text = TempPath(QStringLiteral("notes.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    OpenStartupDocument({text});
    EXPECT_EQ(CurrentSchemeFile, last);
    OpenStartupDocument({TempPath(QStringLiteral("absent.grh"))});
    EXPECT_EQ(CurrentSchemeFile, last);
}

TEST_F(StartupDocument, WithoutALastFileTheExampleOpens) {
    writeLastFile(TempPath(QStringLiteral("gone.grh")));
    OpenStartupDocument({});
    EXPECT_EQ(CurrentSchemeFile, QFileInfo(ExampleMine()).absoluteFilePath());
    EXPECT_GT(Doc().Count(), 0);
    EXPECT_GT(NetworkTables().TablData.RowCount(), kHeaderRows + 1);
}

TEST_F(StartupDocument, WithoutTheExampleAnEmptySchemeStays) {
    writeLastFile(QString());
    SetDataDir(dir.path() + QLatin1Char('/'));
    BoxCalls().clear();
    OpenStartupDocument({});
    EXPECT_TRUE(CurrentSchemeFile.isEmpty());
    EXPECT_EQ(Doc().Count(), 0);
    EXPECT_TRUE(BoxCalls().empty());
}

TEST_F(StartupDocument, ClosingRemembersTheLastFileAndTheViewSettings) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    BackColor = 0x00FFEE;
    DrawWin->SetChecked(QStringLiteral("MNumNd"), false);
    ASSERT_TRUE(DrawWin->close());
    BackColor = 0;
    DrawWin->SetChecked(QStringLiteral("MNumNd"), true);
    ReadSchemeWindowSettings(SchemeRegistry);
    EXPECT_EQ(BackColor, AColor(0x00FFEE));
    EXPECT_FALSE(DrawWin->Checked(QStringLiteral("MNumNd")));
    QString last;
    SchemeRegistry->ReadString(QStringLiteral("SYSTEM"), QStringLiteral("LastFile"), last,
                               QString());
    EXPECT_EQ(last, QFileInfo(ExampleMine()).absoluteFilePath());
}
