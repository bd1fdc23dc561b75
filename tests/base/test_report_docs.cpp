// A module's report session: made on first use, appended to by later
// reports, and started anew after a reset.
#include "AReportDocs.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sends report files to a temporary folder and replaces the program that opens documents, so that
// a test only notes which files would be shown.
class ReportSessionHolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetReportRunFolder(dir.path());
        oldOpener = DocumentOpener;
        // The lambda holds a pointer to this fixture, so TearDown must put the old opener back
        // before the object is destroyed.
        DocumentOpener = [this](const QString& file) {
            opened << file;
            return true;
        };
    }
    void TearDown() override {
        DocumentOpener = oldOpener;
        SetReportRunFolder(QString());
    }
    // Adds one paragraph as a whole report and gathers any message to the user. The result is that
    // of AppendReport.
    bool append(TDocxReportSession& session, const QString& text) {
        return session.AppendReport(
            [&](TDocxDocument& doc, QString&) {
                doc.AddParagraph(text);
                return true;
            },
            [this](const QString& message) { messages << message; });
    }

    QTemporaryDir dir;
    TDocumentOpener oldOpener;
    QStringList opened, messages;
};

} // namespace

TEST_F(ReportSessionHolder, MadeOnFirstUseKeptAndStartedAnewAfterReset) {
    TReportSessionHolder holder(QStringLiteral("Выработки"));
    EXPECT_EQ(holder.Current(), nullptr);

    TDocxReportSession& first = holder.Use();
    EXPECT_EQ(holder.Current(), &first);
    ASSERT_TRUE(append(first, QStringLiteral("Таблица 1")));
    // A later use is the same session: the next report appends.
    ASSERT_TRUE(append(holder.Use(), QStringLiteral("Таблица 2")));
    EXPECT_EQ(&holder.Use(), &first);
    EXPECT_EQ(first.Document().BlockCount(), 2);
    // The file is opened after each report, not just after the first.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(QFileInfo(opened.last()).fileName().startsWith(QStringLiteral("Выработки")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

    // The reference first must not be used from here on. The address of the new session is not
    // compared with the old one, since memory may be reused; an empty document and file name show
    // that it is new.
    holder.Reset();
    EXPECT_EQ(holder.Current(), nullptr);
    holder.Reset(); // nothing to free: no harm
    TDocxReportSession& fresh = holder.Use();
    EXPECT_TRUE(fresh.Document().IsEmpty());
    EXPECT_TRUE(fresh.LastFile().isEmpty());
    ASSERT_TRUE(append(fresh, QStringLiteral("Таблица 3")));
    EXPECT_EQ(fresh.Document().BlockCount(), 1);
}
