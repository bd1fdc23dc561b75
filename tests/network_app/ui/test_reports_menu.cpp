// The menu "Отчеты" of the scheme window over the example mine, and the
// module's table-text entry.
#include "SchemeWindowFixture.h"

#include "NetworkTables.h"
#include "ReportFiles.h"
#include "WordReports.h"
#include "ZorvanApp.h"
#include "fData.h"
#include "fOtchetRE.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QTextEdit>

namespace {

TReportRE* lastReport() {
    const QList<TReportRE*> list = OpenReportWindows();
    return list.isEmpty() ? nullptr : list.last();
}

void closeReports() {
    for (TReportRE* w : OpenReportWindows()) {
        w->Editor->document()->setModified(false);
        w->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST_F(SchemeWindowTest, ReportMenuStandsAfterRoutesWithItsTextReports) {
    QStringList names;
    for (QAction* a : DrawWin->menuBar()->actions())
        names << a->objectName();
    const qsizetype ways = names.indexOf(QStringLiteral("miWays"));
    ASSERT_GE(ways, 0);
    EXPECT_EQ(names.value(ways + 1), QStringLiteral("N14"));
    for (const char* item : {"N15", "N16", "N17", "N18", "N19", "N20", "N21"})
        EXPECT_NE(DrawWin->findChild<QAction*>(QString::fromLatin1(item)), nullptr) << item;
}

TEST_F(SchemeWindowTest, GeneralTableOfTheExampleMineInItsWindowSavedAndReopened) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->Item(QStringLiteral("btnExtCalc"))->trigger();
    DrawWin->findChild<QAction*>(QStringLiteral("N17"))->trigger();
    TReportRE* w = lastReport();
    ASSERT_NE(w, nullptr);
    const QString text = w->Editor->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("    О Б Щ А Я  Т А Б Л И Ц А")));
    const int rows = NetworkTables().TablData.RowCount();
    // Title, three rules and one line per grid row.
    EXPECT_EQ(text.split(QLatin1Char('\n')).size(), 4 + rows);
    w->grab().save(QDir::temp().filePath(QStringLiteral("vz_general_table_report.png")));

    const QString file = dir.filePath(QStringLiteral("общая"));
    w->SaveNameHook = [&] { return file; };
    ASSERT_TRUE(w->FileSave());
    EXPECT_EQ(w->DocumentName(), file + QStringLiteral(".rtf"));
    auto* reopened = new TReportRE;
    ASSERT_TRUE(reopened->LoadDocument(file + QStringLiteral(".rtf")));
    EXPECT_EQ(reopened->Editor->toPlainText(), text);
    closeReports();
}

TEST_F(SchemeWindowTest, TableTextEntryGivesThePlainTable) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    const TZorvanAppProcs* procs = ZorvanApp_Procs();
    ASSERT_NE(procs->GetNetworkTableText, nullptr);
    AWideStr out = QStringToAWide(QStringLiteral("старое"));
    ASSERT_EQ(procs->GetNetworkTableText(&out), 0);
    const QStringList lines = AWideToQString(out).split(QStringLiteral("\r\n"));
    AWideStr_Free(out);
    ASSERT_GT(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("23"));
    EXPECT_EQ(lines[2], RVForm->NameSh->text());
    EXPECT_EQ(lines.size() - 7 - (RVForm->NameVar->text().isEmpty() ? 0 : 1),
              NetworkTables().TablData.RowCount() - kHeaderRows);
}

TEST_F(SchemeWindowTest, WordItemsWriteTheRunsDocumentOrSayWhatIsMissing) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->Item(QStringLiteral("btnExtCalc"))->trigger();
    SetReportRunFolder(dir.filePath(QStringLiteral("run")));
    QStringList opened;
    DocumentOpener = [&](const QString& f) {
        opened << f;
        return true;
    };
    CreateWordServer();
    BoxCalls().clear();
    for (const char* item : {"N26", "N27", "miReportWordUst1", "N110"})
        DrawWin->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    ASSERT_EQ(BoxCalls().size(), 4u);
    for (const TBoxCall& c : BoxCalls())
        EXPECT_EQ(c.Text, kStabilityNotComputed);
    EXPECT_TRUE(opened.isEmpty());

    for (const char* item : {"N22", "N23", "N24", "N25", "miReportWordBalans"})
        DrawWin->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    EXPECT_EQ(opened.size(), 5);
    EXPECT_EQ(WordServer()->LastFile(), opened.value(4));
    QFile f(WordServer()->LastFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml =
        QString::fromUtf8(ReadZipEntry(f.readAll(), QStringLiteral("word/document.xml")));
    // Every report's title and table, in menu order.
    qsizetype at = 0;
    for (const char* title : {"Данные о выработках", "Потребители", "Вентиляторы",
                              "Давление в узлах", "Баланс воздуха в шахте"}) {
        const qsizetype found = xml.indexOf(QString::fromUtf8(title), at);
        EXPECT_GT(found, at) << title;
        at = std::max(at, found);
    }
    EXPECT_EQ(xml.count(QStringLiteral("<w:tbl>")), 5);
    DocumentOpener = OpenWithDesktop;
    SetReportRunFolder(QString());
}

TEST_F(SchemeWindowTest, ExcelItemsWriteWorkbooksOrSayWhatIsMissing) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    DrawWin->Item(QStringLiteral("btnExtCalc"))->trigger();
    SetReportRunFolder(dir.filePath(QStringLiteral("excel")));
    QStringList opened;
    DocumentOpener = [&](const QString& f) {
        opened << f;
        return true;
    };
    BoxCalls().clear();
    for (const char* item : {"N33", "N34", "N111"})
        DrawWin->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    ASSERT_EQ(BoxCalls().size(), 3u);
    for (const TBoxCall& c : BoxCalls())
        EXPECT_EQ(c.Text, kStabilityNotComputed);
    EXPECT_TRUE(opened.isEmpty());

    BoxCalls().clear();
    for (const char* item : {"N29", "N30", "N31", "N32", "N35"})
        DrawWin->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    EXPECT_EQ(BoxCalls().size(), 0u);
    ASSERT_EQ(opened.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(opened[i].endsWith(QStringLiteral("Книга %1.xlsx").arg(i + 1)));
    DocumentOpener = OpenWithDesktop;
    SetReportRunFolder(QString());
}
