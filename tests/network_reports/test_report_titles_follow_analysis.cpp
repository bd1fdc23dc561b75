// The one-branch Word reports print the analysis they report, and every
// table of the network's Word reports keeps within its page, as written and
// as an office suite lays it out.

#include "AUtils.h"
#include "OfficeReadback.h"
#include "OfficeTestFixture.h"
#include "ReportFixtures.h"
#include "WordReports.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace reportfx;
using namespace docxfx;

namespace {

// The one-branch tables as the analyses write them: a device failure (with
// its category) and a fire, in m3/s.
QString deviceTableText() {
    QString t = QStringLiteral(
        "Номер ветви\tТип ветви\tТребуемый расход, м3/с\tНормальный расход, м3/с\tАварийный "
        "расход, м3/с\tОтклонение,%\tНаименование\tКатегория\n");
    for (int n = 1; n <= 6; ++n)
        t += QStringLiteral("  %1\tОЗ   \t   12.5\t    13.1\t     4.2\t  -66.4\tЛава %1-В "
                            "конвейерный штрек\t  III\n")
                 .arg(n * 7);
    return t;
}

QString fireTableText() {
    QString t = QStringLiteral(
        "Номер ветви\tТип ветви\tТребуемый расход, м3/с\tНормальный расход, м3/с\tАварийный "
        "расход, м3/с\tОтклонение, %\tНаименование\n");
    for (int n = 1; n <= 6; ++n)
        t += QStringLiteral("  %1\tОЗ   \t   12.5\t    13.1\t    -4.2\t  опр. \tЛава %1-В "
                            "конвейерный штрек\n")
                 .arg(n * 7);
    return t;
}

// The device summary over ten consumers.
QString deviceSummaryText() {
    QString t = QStringLiteral("Наименование ветви с вент. устройством\tСечение выработки, "
                               "м2\tСопротивление вент. устройств \tНормальный расход воздуха, "
                               "м3/с\tАварийный расход воздуха, м3/с");
    for (int c = 0; c < 10; ++c)
        t += QStringLiteral("\t%1(ОЗ) ").arg(100 + c);
    t += QLatin1Char('\n');
    for (int r = 0; r < 4; ++r) {
        t += QStringLiteral("%1 Вентиляционная сбойка №%1\t 12.50\t  0.0500\t  25.10\t  31.40")
                 .arg(r + 3);
        for (int c = 0; c < 10; ++c)
            t += QStringLiteral("\t -12/-8");
        t += QLatin1Char('\n');
    }
    return t;
}

// The page's width between its margins, twips.
int textWidthOf(const DocInfo& d) {
    const int page = d.Orient == QLatin1String("landscape") ? 16838 : 11906;
    return page - d.LeftMargin - d.RightMargin;
}

int widthOf(const Block& table) {
    int sum = 0;
    for (int w : table.Grid)
        sum += w;
    return sum;
}

// Every word's box on the PDF's pages, as pdftotext -bbox gives them, and
// the pages' widths; points.
struct PdfWord {
    int Page = 0;
    double XMax = 0;
    QString Text;
};
bool pdfWordBoxes(const QString& pdf, QList<PdfWord>& words, QList<double>& pageWidths) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return false;
    QProcess p;
    p.start(tool, {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                   QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)<"));
    int pageNo = -1;
    for (const QString& line : html.split(QLatin1Char('\n'))) {
        if (const auto m = page.match(line); m.hasMatch()) {
            pageWidths << m.captured(1).toDouble();
            pageNo = int(pageWidths.size()) - 1;
        } else if (const auto w = word.match(line); w.hasMatch() && pageNo >= 0) {
            words << PdfWord{pageNo, w.captured(1).toDouble(), w.captured(2)};
        }
    }
    return !pageWidths.isEmpty();
}

class ReportPageTest : public OfficeReportTest {
protected:
    void SetUp() override {
        OfficeReportTest::SetUp();
        FreeWordServer();
        CreateWordServer();
        Utils_SetDecimalSeparator(QLatin1Char('.'));
    }
    void TearDown() override {
        FreeWordServer();
        Utils_SetDecimalSeparator(QChar());
        OfficeReportTest::TearDown();
    }
    DocInfo lastDocument() const { return readDocx(WordServer()->LastFile()); }
};

// A printed-column set as wide as a user makes it: every column printed.
TColSettings everyColumnPrinted() {
    TColSettings cols = defaultPrintedColumns();
    for (auto& c : cols)
        c.Printed = true;
    return cols;
}

} // namespace

// Each report alone in a new document: its table within the page it sets
// or the document has.
TEST_F(ReportPageTest, EveryTableKeepsWithinItsPage) {
    TAStringGrid g;
    fillSmallBranchGrid(g);
    TNetworkTables t;
    t.TablVen.SetRows(2, {"1", "ВЦ-25М", "30", "1.5", "-0.1", "0.01", "45.67", "210.5"});
    const struct {
        const char* name;
        std::function<bool()> report;
        int columns;
    } cases[] = {
        {"device failure",
         [] {
             return WordReportBranchStability(
                 QStringLiteral("Анализ устойчивости для ветви 8 Сбойка\nСопротивление"),
                 deviceTableText());
         },
         8},
        {"fire",
         [] {
             return WordReportBranchStability(QStringLiteral("Пожар в ветви 26 Уклон\nТепловая"),
                                              fireTableText());
         },
         7},
        {"general table, default columns",
         [&] {
             return WordReportGeneralTable(QStringLiteral("Шахта\nВ1\nТаблица"), g,
                                           defaultPrintedColumns());
         },
         10},
        {"general table, every column",
         [&] {
             return WordReportGeneralTable(QStringLiteral("Шахта\nВ1\nТаблица"), g,
                                           everyColumnPrinted());
         },
         kPrintedColumnCount},
        {"device summary",
         [] {
             return WordReportDeviceStabilitySummary(QStringLiteral("Шахта\nВ1\nАнализ"),
                                                     deviceSummaryText());
         },
         15},
        {"fans", [&] { return WordReportFans(QStringLiteral("Шахта\nВ1\nВентиляторы"), t.TablVen); },
         8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreeWordServer();
        CreateWordServer();
        ASSERT_TRUE(c.report()) << messages.join('\n').toStdString();
        const DocInfo d = lastDocument();
        const QList<Block> all = tables(d);
        ASSERT_EQ(all.size(), 1);
        EXPECT_EQ(all[0].Grid.size(), c.columns);
        // Each column is written in whole twentieths of a point.
        EXPECT_LE(widthOf(all[0]), textWidthOf(d) + int(all[0].Grid.size()));
    }
}

// The page is the document's: a report that makes it narrower (the air
// balance turns it to portrait) keeps the tables before it within it too.
TEST_F(ReportPageTest, ANarrowerPageKeepsTheTablesBeforeWithinIt) {
    TAStringGrid g;
    fillSmallBranchGrid(g);
    ASSERT_TRUE(WordReportGeneralTable(QStringLiteral("Шахта\nВ1\nТаблица"), g,
                                       defaultPrintedColumns()));
    ASSERT_TRUE(WordReportDeviceStabilitySummary(QStringLiteral("Шахта\nВ1\nАнализ"),
                                                 deviceSummaryText()));
    ASSERT_TRUE(WordReportBranchStability(QStringLiteral("Анализ\nСопротивление"),
                                          deviceTableText()));
    ASSERT_TRUE(WordReportAirBalance(QStringLiteral("Баланс воздуха в шахте"),
                                     QStringLiteral("Наименование\tКоличество\tРасчетное\t%\n")));
    const DocInfo d = lastDocument();
    EXPECT_EQ(d.Orient, QString());
    const QList<Block> all = tables(d);
    ASSERT_EQ(all.size(), 4);
    for (int i = 0; i < all.size(); ++i)
        EXPECT_LE(widthOf(all[i]), textWidthOf(d) + int(all[i].Grid.size())) << i;
}

// As an office suite lays it out: no word of the device failure's table, in
// a portrait document, nor of the wide reports after it in landscape, passes
// the right margin of its page.
TEST_F(ReportPageTest, OfficeShowsTheTablesWithinThePage) {
    ASSERT_TRUE(WordReportBranchStability(
        QStringLiteral("Анализ устойчивости для ветви 8 Сбойка\nСопротивление"), deviceTableText()));
    const QString portrait = WordServer()->LastFile();
    ASSERT_TRUE(WordReportDeviceStabilitySummary(QStringLiteral("Шахта\nВ1\nАнализ"),
                                                 deviceSummaryText()));
    TAStringGrid g;
    fillSmallBranchGrid(g);
    ASSERT_TRUE(
        WordReportGeneralTable(QStringLiteral("Шахта\nВ1\nТаблица"), g, everyColumnPrinted()));
    const QString landscape = WordServer()->LastFile();
    QString log;
    const QStringList pdfs = convertToPdf({portrait, landscape}, dir.path(), &log);
    if (pdfs.size() < 2)
        GTEST_SKIP() << log.toStdString();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "portrait" : "landscape");
        const DocInfo d = readDocx(k == 0 ? portrait : landscape);
        QList<PdfWord> words;
        QList<double> widths;
        if (!pdfWordBoxes(pdfs[k], words, widths))
            GTEST_SKIP() << "pdftotext is not installed";
        ASSERT_FALSE(words.isEmpty());
        const double right = d.RightMargin / 20.0;
        QStringList past;
        for (const PdfWord& w : words)
            if (w.XMax > widths[w.Page] - right + 1)
                past << QStringLiteral("%1 (%2)").arg(w.Text).arg(w.XMax);
        EXPECT_TRUE(past.isEmpty()) << past.join(' ').toStdString();
        EXPECT_EQ(wordsBrokenInHeadings(d, pdfWords(pdfs[k])).join(' ').toStdString(), "");
        if (const char* out = std::getenv("VZ_GRAB_DIR"))
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                               pdfs[k],
                               QDir(QString::fromLocal8Bit(out))
                                   .filePath(k == 0 ? QStringLiteral("word_fit_portrait")
                                                    : QStringLiteral("word_fit_landscape"))});
    }
}
