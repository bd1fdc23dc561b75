// The Word reports of one branch on the example mine, as a user makes them:
// the title and the table print the analysis reported, with the figures it
// was computed with, whatever ran after it.
#include "ReportWindowFixture.h"
#include "TestSupport.h"

#include "AUtils.h"
#include "GBranch.h"
#include "GFigure.h"
#include "NetworkTables.h"
#include "OfficeReadback.h"
#include "ReportFiles.h"
#include "SchemeConsistency.h"
#include "VentRun.h"
#include "WordReports.h"
#include "ZorvanApp.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fVentOkno.h"
#include "fVentTeplD.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>

using namespace docxfx;

namespace {

// "Уклон 1-В" rises 20 m over 310 m; branch 8 holds a ventilation device.
constexpr int32_t kIncline = 26;
constexpr int32_t kDevice = 8;
constexpr int32_t kLevel = 13;

QString cell(int col, int32_t branch) {
    return NetworkTables().TablData.Cells(col, FindBranchRow(branch));
}

class WordTitlesTest : public ReportWindowTest {
protected:
    QStringList PageLines() const { return RVForm->RichUst->toPlainText().split(QLatin1Char('\n')); }
    // The last line of the page that starts with the text.
    QString PageLine(const QString& start) const {
        const QStringList lines = PageLines();
        for (int i = lines.size() - 1; i >= 0; --i)
            if (lines[i].startsWith(start))
                return lines[i];
        return QString();
    }
    // The branch numbers of the table rows on the page.
    QStringList PageRowNumbers() const {
        static const QRegularExpression row(QStringLiteral("^!\\s*(\\d+) !"));
        QStringList out;
        for (const QString& l : PageLines())
            if (const auto m = row.match(l); m.hasMatch())
                out << m.captured(1);
        return out;
    }
    // The report appended last: its two title lines and its table.
    struct Appended {
        QStringList Title;
        Block Table;
    };
    Appended LastReport() const {
        Appended a;
        if (opened.isEmpty())
            return a;
        const DocInfo d = readDocx(opened.last());
        int t = int(d.Blocks.size()) - 1;
        while (t >= 0 && !d.Blocks[t].IsTable)
            --t;
        if (t < 2)
            return a;
        a.Table = d.Blocks[t];
        a.Title << d.Blocks[t - 2].Text << d.Blocks[t - 1].Text;
        return a;
    }
    static QStringList FirstColumn(const Block& table) {
        QStringList out;
        for (int r = 1; r < table.Rows.size(); ++r)
            out << table.Rows[r].value(0).Text.trimmed();
        return out;
    }
};

// The fire's title after a fire summary: the depression of the fire in the
// incline, as its page printed it, over the fire's own table, not the last
// candidate's depression nor the table of the analysis the summary begins
// with. The summary's candidates both ways.
TEST_F(WordTitlesTest, TheFireTitlePrintsTheFiresOwnDepressionAfterASummary) {
    for (const int answer : {ID::NO, ID::YES}) {
        SCOPED_TRACE(answer == ID::NO ? "by type" : "by inclination");
        SelectBranch(kIncline);
        {
            TThermalChosen chosen;
            Trigger("Zad_Pojar");
        }
        ASSERT_EQ(AnalysisViewMode, 3);
        const QString said = PageLine(QStringLiteral("Тепловая депрессия"));
        static const QRegularExpression number(QStringLiteral("(-?[0-9]+[.,][0-9]+)"));
        const QString depression = number.match(said).captured(1);
        ASSERT_FALSE(depression.isEmpty()) << said.toStdString();
        const QStringList fireRows = PageRowNumbers();
        ASSERT_FALSE(fireRows.isEmpty());

        BoxAnswers().push_back(answer);
        Trigger("Zad_PogUst");
        ASSERT_TRUE(PageLines().value(0).startsWith(QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ СХЕМЫ ПРИ ПОЖАРАХ")))
            << PageLines().value(0).toStdString();

        BoxCalls().clear();
        const int before = int(opened.size());
        Trigger("miReportWordUst1");
        ASSERT_EQ(int(opened.size()), before + 1) << BoxTexts().join('\n').toStdString();
        const Appended r = LastReport();
        ASSERT_EQ(r.Title.size(), 2);
        EXPECT_EQ(r.Title[0].toStdString(),
                  (QStringLiteral("Пожар в ветви 26 ") + cell(dcName, kIncline)).toStdString());
        const QString titled = number.match(r.Title[1]).captured(1);
        ASSERT_FALSE(titled.isEmpty()) << r.Title[1].toStdString();
        EXPECT_TRUE(r.Title[1].startsWith(QStringLiteral("Тепловая депрессия  ")));
        // The page prints one decimal, the title two.
        EXPECT_EQ(FloatToStrFormat("%8.1f", TextToFloatDef(titled, 0)).trimmed().toStdString(),
                  depression.toStdString())
            << r.Title[1].toStdString() << " / " << said.toStdString();
        // The fire's table: its rows, without the device failure's category.
        ASSERT_FALSE(r.Table.Rows.isEmpty());
        EXPECT_EQ(r.Table.Rows[0].size(), 7);
        EXPECT_EQ(FirstColumn(r.Table), fireRows);
    }
}

// A fire the user leaves after one that was made: the report is still the
// one made, under its own branch, not the branch the fire button now names.
TEST_F(WordTitlesTest, AFireLeftKeepsTheReportOfTheFireMade) {
    SelectBranch(kIncline);
    {
        TThermalChosen chosen;
        Trigger("Zad_Pojar");
    }
    ASSERT_EQ(AnalysisViewMode, 3);
    // A level working asks for its depression; the user leaves the dialog.
    SelectBranch(kLevel);
    WhenModal([](QWidget* w) {
        auto* f = qobject_cast<TTeplDForm*>(w);
        ASSERT_NE(f, nullptr);
        f->BitBtnVyx->click();
    });
    Trigger("Zad_Pojar");
    ASSERT_EQ(AnalysisViewMode, 0);
    BoxAnswers().push_back(ID::NO);
    Trigger("Zad_PogUst");
    BoxCalls().clear();
    Trigger("miReportWordUst1");
    ASSERT_FALSE(opened.isEmpty()) << BoxTexts().join('\n').toStdString();
    const Appended r = LastReport();
    ASSERT_EQ(r.Title.size(), 2);
    EXPECT_TRUE(r.Title[0].startsWith(QStringLiteral("Пожар в ветви 26 "))) << r.Title[0].toStdString();
}

// The device failure's title after a window of 0,5 m2: the resistance the
// analysis solved with, as its page printed it, not the setting.
TEST_F(WordTitlesTest, TheDeviceTitlePrintsTheResistanceTheAnalysisUsed) {
    SelectBranch(kDevice);
    BoxAnswers().push_back(ID::YES);
    QString computed;
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<TCalcWindowDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->Edit3->setText(QStringLiteral("0,5"));
        d->BitBtnRas->click();
        computed = d->Edit5->text();
        d->BitBtnVyb->click();
    });
    Trigger("Zad_OtkazVU");
    ASSERT_EQ(AnalysisViewMode, 2);
    ASSERT_FALSE(computed.isEmpty());
    const QString said = PageLine(QStringLiteral("Сопротивление вент.устройства"));
    ASSERT_TRUE(said.endsWith(FloatToStrFormat("%8.4f", TextToFloatDef(computed, 0))))
        << said.toStdString();
    ASSERT_NE(TextToFloatDef(computed, 0), CalcSettings.RRegAv);
    const QStringList rows = PageRowNumbers();

    Trigger("N110");
    ASSERT_FALSE(opened.isEmpty()) << BoxTexts().join('\n').toStdString();
    const Appended r = LastReport();
    ASSERT_EQ(r.Title.size(), 2);
    EXPECT_EQ(r.Title[0].toStdString(),
              (QStringLiteral("Анализ устойчивости для ветви 8 ") + cell(dcName, kDevice)).toStdString());
    EXPECT_EQ(r.Title[1].toStdString(), said.toStdString());
    ASSERT_FALSE(r.Table.Rows.isEmpty());
    EXPECT_EQ(r.Table.Rows[0].size(), 8);
    EXPECT_EQ(FirstColumn(r.Table), rows);

    // The page as an office suite shows it, for a look (VZ_GRAB_DIR).
    if (const char* out = std::getenv("VZ_GRAB_DIR")) {
        QString log;
        const QString pdf = convertToPdf(opened.last(), dir.path(), &log);
        if (!pdf.isEmpty())
            firstPagePng(pdf, QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("word_device")));
    }

    // An edit of the setting afterwards changes nothing of the report.
    const double setting = CalcSettings.RRegAv;
    CalcSettings.RRegAv = 0.25;
    Trigger("N110");
    CalcSettings.RRegAv = setting;
    EXPECT_EQ(LastReport().Title.value(1).toStdString(), said.toStdString());
}

// The device summary's workbook after a fire: laid out by the summary's own
// columns (5 and one per consumer) and lines, not by the fire's line count
// that the analyses share.
TEST_F(WordTitlesTest, TheDeviceSummaryWorkbookKeepsItsOwnColumns) {
    SelectBranch(kDevice);
    Trigger("Zad_ObUst");
    const QStringList heading = PageLines().filter(QStringLiteral("ветви с вент. устройством"));
    ASSERT_FALSE(heading.isEmpty());
    const int consumers = int(heading[0].count(QStringLiteral("(ОЗ)")) +
                              heading[0].count(QStringLiteral("(ВМП)")));
    ASSERT_GT(consumers, 0);
    SelectBranch(kIncline);
    {
        TThermalChosen chosen;
        Trigger("Zad_Pojar");
    }
    ASSERT_EQ(AnalysisViewMode, 3);
    BoxCalls().clear();
    Trigger("N33");
    ASSERT_FALSE(opened.isEmpty()) << BoxTexts().join('\n').toStdString();
    ASSERT_TRUE(opened.last().endsWith(QStringLiteral(".xlsx")));
    const QString sheet = QString::fromUtf8(
        ReadZipEntry(readFile(opened.last()), QStringLiteral("xl/worksheets/sheet1.xml")));
    ASSERT_FALSE(sheet.isEmpty());
    // The consumer columns are fitted to their texts: the last is column 5 +
    // the number of consumers.
    static const QRegularExpression col(QStringLiteral("<col [^>]*max=\"(\\d+)\""));
    int last = 0;
    for (auto it = col.globalMatch(sheet); it.hasNext();)
        last = std::max(last, it.next().captured(1).toInt());
    EXPECT_EQ(last, 5 + consumers) << sheet.left(2000).toStdString();
}

// The fire summary's reports take the summary's table: after a fire in one
// branch there is none, and after a summary it is the summary's.
TEST_F(WordTitlesTest, TheFireSummaryReportsTakeOnlyTheSummarysTable) {
    SelectBranch(kIncline);
    {
        TThermalChosen chosen;
        Trigger("Zad_Pojar");
    }
    ASSERT_EQ(AnalysisViewMode, 3);
    for (const char* item : {"N27", "N34"}) {
        SCOPED_TRACE(item);
        BoxCalls().clear();
        Trigger(item);
        EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
        EXPECT_EQ(BoxTexts(), QStringList{kStabilityNotComputed});
    }
    BoxAnswers().push_back(ID::NO);
    Trigger("Zad_PogUst");
    Trigger("N27");
    ASSERT_EQ(opened.size(), 1) << BoxTexts().join('\n').toStdString();
    const Appended r = LastReport();
    EXPECT_EQ(r.Title.value(1).toStdString(), "Анализ устойчивости схемы при пожарах");
    ASSERT_FALSE(r.Table.Rows.isEmpty());
    EXPECT_EQ(r.Table.Rows[0].value(0).Text.toStdString(), "Наименование ветви с пожаром");
    Trigger("N34");
    EXPECT_EQ(opened.size(), 2) << BoxTexts().join('\n').toStdString();
}

} // namespace
