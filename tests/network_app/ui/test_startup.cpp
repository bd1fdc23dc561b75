// The start-up document: the command-line name, else the last file, else the
// example scheme, else an empty new scheme.
#include "SchemeWindowFixture.h"

#include "AAbstractSettings.h"
#include "AFormGeometryWidget.h"
#include "NetworkTables.h"
#include "fData.h"

#include <QFile>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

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

// The data window as it opens at start-up on screens of three sizes, the
// program closed in between: inside the work area, every page it shows
// reached by the tab bar's arrows and by Ctrl+Tab from the branch grid, and
// on the large screen as wide as it always was, a width cut for a small
// screen not being kept.
TEST_F(StartupDocument, TheDataWindowOpensWithEveryPageWithinReach) {
    ASSERT_NE(SchemeRegistry, nullptr);
    SchemeRegistry->DeleteSection(QStringLiteral("RVForm"));
    struct Case {
        const char* name;
        QRect area;
        int width; // 0: any that fits
    } cases[] = {
        {"1024x768", {0, 0, 1024, 740}, 0},
        {"1366x768", {0, 0, 1366, 740}, 0},
        {"1920x1080", {0, 0, 1920, 1050}, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeMainWindow();
        SetScreenWorkAreaOverride(c.area);
        ASSERT_EQ(CreateMainWindow(), 0);
        ProcessEvents();
        ASSERT_NE(RVForm, nullptr);
        ASSERT_TRUE(RVForm->isVisible());
        const QRect placed = RVForm->frameGeometry();
        EXPECT_TRUE(c.area.contains(placed))
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        if (c.width) {
            EXPECT_EQ(RVForm->width(), c.width);
        }

        // The arrows bring the last page's tab into view.
        QTabWidget* pages = RVForm->PageControl1;
        QTabBar* bar = pages->tabBar();
        for (int i = 0; i < 20; ++i) {
            QToolButton* right = nullptr;
            for (QToolButton* b : bar->findChildren<QToolButton*>())
                if (b->arrowType() == Qt::RightArrow && b->isVisible() && b->isEnabled())
                    right = b;
            if (!right)
                break;
            right->click();
            ProcessEvents();
        }
        const QRect lastTab = bar->tabRect(rvpGoaf);
        EXPECT_TRUE(bar->rect().contains(lastTab))
            << lastTab.x() << "+" << lastTab.width() << " in " << bar->width();

        // Ctrl+Tab goes round the eight pages from a cell of the branch grid.
        RVForm->SetActivePage(rvpGeneral);
        RVForm->activateWindow();
        QApplication::setActiveWindow(RVForm);
        RVForm->TablData->setFocus();
        ProcessEvents();
        QList<int> seen;
        for (int i = 0; i < 8; ++i) {
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget()
                                                         : RVForm->TablData;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
            QApplication::sendEvent(focus, &press);
            seen << RVForm->ActivePage();
        }
        EXPECT_EQ(seen, QList<int>({1, 2, 3, 4, 5, 6, 7, 0}));
        RVForm->SetActivePage(rvpNetwork);

        // Closed as it opened.
        RVForm->SaveGridSettings(SchemeRegistry);
    }
    SetScreenWorkAreaOverride(QRect());
}
