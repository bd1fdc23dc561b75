// The report window of the network module and the text report commands.

#include "AUIConstants.h"
#include "NetworkReportsMenu.h"
#include "ReportFixtures.h"
#include "fOtchetRE.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace reportfx;

namespace {

class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        messages.clear();
        MessageCallback = [this](const QString& text) { messages << text; };
    }
    void TearDown() override {
        MessageCallback = nullptr;
        for (TReportRE* w : OpenReportWindows()) {
            w->Editor->document()->setModified(false);
            w->close();
        }
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList messages;
};

int pdfPages(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    return int(
        QString::fromLatin1(data).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

TEST_F(ReportWindowTest, EveryReportOpensANewWindowCaptionedReport) {
    TReportSource s;
    s.SchemeName = QStringLiteral("Шахта");
    TReportRE* first = ShowStatisticsReport(s, false);
    TReportRE* second = ShowStatisticsReport(s, false);
    ASSERT_NE(first, second);
    EXPECT_EQ(OpenReportWindows().size(), 2);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Отчет  - Отчет1.rtf"));
    EXPECT_EQ(first->size(), QSize(861, 738));
    EXPECT_EQ(first->Editor->toPlainText(),
              QStringLiteral("Шахта\n\nКоличество ветвей \nКоличество узлов "));
    EXPECT_FALSE(first->Editor->document()->isModified());
}

TEST_F(ReportWindowTest, TextsAtTheSizeLimitLeaveTheWindowEmptyWithTheMessage) {
    TReportSource s;
    s.PressureText = QString(kReportSizeLimit, QLatin1Char('x'));
    s.StabilityText = s.PressureText;
    // A general table of more than 3.2 million characters.
    TNetworkTables t;
    t.TablData.SetRowCount(2 + 45000);
    for (int r = 2; r < t.TablData.RowCount(); ++r)
        t.TablData.SetCells(0, r, QString::number(r));
    s.Tables = &t;

    struct Case {
        const char* name;
        std::function<TReportRE*()> run;
    } cases[] = {{"pressure", [&] { return ShowPressureReport(s); }},
                 {"stability", [&] { return ShowStabilityReport(s); }},
                 {"general", [&] { return ShowGeneralTableReport(s, defaultPrintedColumns()); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        TReportRE* w = c.run();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->Editor->toPlainText().isEmpty());
        EXPECT_EQ(messages, QStringList{kReportTooLarge});
    }
    // Just below the limit the text goes in.
    messages.clear();
    s.PressureText = QString(kReportSizeLimit - 1, QLatin1Char('y'));
    TReportRE* w = ShowPressureReport(s);
    EXPECT_EQ(w->Editor->toPlainText().size(), kReportSizeLimit - 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ReportWindowTest, ClosingAModifiedReportAsksFirst) {
    struct Case {
        int answer;
        bool closes;
        int saves;
    } cases[] = {{ID::CANCEL, false, 0}, {ID::NO, true, 0}, {ID::YES, true, 1}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        TReportSource s;
        TReportRE* w = ShowStatisticsReport(s, false);
        QPointer<TReportRE> alive(w);
        QStringList asked;
        int saves = 0;
        w->AskHook = [&](const QString& text, int) {
            asked << text;
            return c.answer;
        };
        w->SaveNameHook = [&] {
            ++saves;
            return dir.filePath(QStringLiteral("r%1").arg(c.answer));
        };
        // An untouched report closes without a question.
        w->Editor->textCursor().insertText(QStringLiteral("правка"));
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(asked, QStringList{QStringLiteral("Сохранить изменения Отчет1.rtf?")});
        EXPECT_EQ(alive.isNull(), c.closes);
        EXPECT_EQ(saves, c.saves);
        if (c.saves) {
            EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("r%1.rtf").arg(c.answer))));
        }
    }
    TReportRE* fresh = ShowStatisticsReport(TReportSource(), false);
    QPointer<TReportRE> alive(fresh);
    int asked = 0;
    fresh->AskHook = [&](const QString&, int) {
        ++asked;
        return ID::CANCEL;
    };
    fresh->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(ReportWindowTest, PagePrintBreaksBeforeHashLines) {
    QTemporaryDir dir;
    TReportRE* w = OpenTextReport(QStringLiteral("Отчет\r\n#Лист 2\r\nстрока\r\n#Лист 3"));
    const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    w->PrintPages(printer);
    EXPECT_EQ(pdfPages(pdf), 3);
    const QStringList lines = TReportForm::PagePrintLines(w->Editor->toPlainText());
    EXPECT_EQ(lines, QStringList({" ", "      Отчет", " ", "\f", " ", "      #Лист 2",
                                  "      строка", " ", "\f", " ", "      #Лист 3"}));
}
