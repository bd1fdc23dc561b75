// The heading window's menu "Отчет" / "Word" and the passport as a user runs
// them: documents written and read back, the wait window meanwhile, no
// results before a calculation, the passport text in the report view.

#include "PvWindowFixture.h"
#include "VentPvCalc.h"

#include "ADocxWriter.h"
#include "AReportDocs.h"
#include "OfficeReadback.h"
#include "VentPvPassport.h"
#include "VentPvReportWord.h"
#include "fPvReport.h"
#include "fWait.h"

#include <QAction>
#include <QLabel>
#include <QTextEdit>

namespace {

class PvReportMenuTest : public PvWordWindowTest {
protected:
    void SetUp() override {
        PvWordWindowTest::SetUp();
        // The wait windows standing as each document is written.
        DocumentOpener = [this](const QString& file) {
            opened << file;
            QStringList shown;
            for (TWaitForm* f : w->findChildren<TWaitForm*>())
                if (f->isVisible())
                    shown << f->windowTitle();
            waits << shown.join(QLatin1Char(','));
            return true;
        };
        ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
        ASSERT_GE(w->Data().HeadingCount(), 2);
    }
    docxfx::DocInfo lastDocument() const { return docxfx::readDocx(opened.last()); }

    QStringList waits;
};

TEST_F(PvReportMenuTest, NoResultsOfAllHeadingsBeforeACalculation) {
    ASSERT_EQ(w->FirstCalcHeading, 0);
    trigger("OtchWordR1WVse");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(boxesWith(kPvNoResults), 1);
    EXPECT_TRUE(w->findChildren<TWaitForm*>().isEmpty());
}

TEST_F(PvReportMenuTest, WordItemsAppendToTheModulesDocument) {
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
    w->Calculate();
    ASSERT_EQ(w->FirstCalcHeading, 1);
    PvBoxes().clear();
    for (const char* item : {"OtchWordID1W", "OtchWordR1WO", "OtchWordR1W100", "OtchWordR1WVse"})
        trigger(item);
    for (const TPvBox& b : PvBoxes())
        ADD_FAILURE() << b.text.toStdString();
    ASSERT_EQ(opened.size(), 4);
    // The wait window stands over the window while a report is written; the
    // all-headings report does without it.
    EXPECT_EQ(waits, (QStringList{"Передача в Word", "Передача в Word", "Передача в Word", ""}));
    EXPECT_TRUE(w->findChildren<TWaitForm*>().isEmpty());

    const docxfx::DocInfo doc = lastDocument();
    const QList<docxfx::Block> t = docxfx::tables(doc);
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[0].Rows[0][0].Text, QStringLiteral("Наименование показателей"));
    EXPECT_EQ(t[1].Rows[0][0].Text, QStringLiteral("Наименование параметров"));
    EXPECT_EQ(t[3].Rows.size(), w->Data().HeadingCount() + 1);
    const QStringList titles = docxfx::paragraphs(doc);
    EXPECT_TRUE(titles.contains(QStringLiteral("Результаты расчета проветривания выработок")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Результаты расчета по выработке")));
    // The current heading's reports name it.
    EXPECT_TRUE(titles.contains(QString(w->Data().Faces()[1].Input.Name)));
    EXPECT_EQ(doc.Orient, QStringLiteral("landscape"));
}

TEST_F(PvReportMenuTest, InputAndResultsFollowTheCurrentHeadingAndLengthTheScope) {
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
    w->Calculate();
    select(2);
    const QString second = w->Data().Faces()[2].Input.Name;
    const QString first = w->Data().Faces()[1].Input.Name;
    struct TCase {
        const char* item;
        const char* prvdoc;
        QString named;
    };
    const TCase cases[] = {{"OtchWordID1W", "0", second},
                           {"OtchWordR1WO", "0", second},
                           // The scope a calculation would take now: all headings
                           // from the first, or the current one alone.
                           {"OtchWordR1W100", "0", first},
                           {"OtchWordR1W100", "1", second}};
    for (const TCase& c : cases) {
        w->Edit(QStringLiteral("prvdoc"))->setText(QString::fromLatin1(c.prvdoc));
        const int before = opened.size();
        trigger(c.item);
        ASSERT_EQ(opened.size(), before + 1) << c.item;
        const docxfx::DocInfo doc = lastDocument();
        // The title of the report just appended is the last title block.
        QStringList titles = docxfx::paragraphs(doc);
        EXPECT_TRUE(titles.mid(titles.size() - 4).contains(c.named)) << c.item << c.prvdoc;
    }
}

TEST_F(PvReportMenuTest, ResultsTheFileDidNotKeepAreNotReportedAsZero) {
    // Calculated, saved and opened again as a version wrote it that kept
    // only some results (no air requirements, no methane into the dead end).
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
    w->Calculate();
    const QString file = dir.filePath(QStringLiteral("сохранено.pvi"));
    saveAnswer = file;
    ASSERT_TRUE(w->miDanSaveAsClick());
    ASSERT_TRUE(w->OpenDataFile(PvAsWrittenBefore(file)));
    PvBoxes().clear();
    for (const char* item : {"OtchWordR1WO", "OtchWordR1WVse", "OtchWordR1W100"}) {
        SCOPED_TRACE(item);
        const int before = int(opened.size());
        trigger(item);
        // The results the file keeps are reported; no table of zeros for
        // the others, which stay blank.
        EXPECT_EQ(int(opened.size()), before + 1);
        EXPECT_EQ(boxesWith(kPvNoResults), 0);
        PvBoxes().clear();
    }
    {
        const QList<docxfx::Block> t = docxfx::tables(lastDocument());
        ASSERT_FALSE(t.isEmpty());
        for (const auto& row : t.first().Rows)
            if (row.value(0).Text == QStringLiteral("  -- по миним.скорости воздуха")) {
                EXPECT_EQ(row.value(1).Text.trimmed(), QString());
            }
    }
    // Calculated again, the general results print the required air.
    w->Calculate();
    trigger("OtchWordR1WO");
    ASSERT_FALSE(opened.isEmpty());
    const QList<docxfx::Block> t = docxfx::tables(lastDocument());
    ASSERT_FALSE(t.isEmpty());
    bool face = false, deadEnd = false;
    for (const auto& row : t.last().Rows) {
        if (row.value(0).Text == QStringLiteral("  -- по миним.скорости воздуха"))
            face = TextToFloatDef(row.value(1).Text, 0) > 0;
        if (row.value(0).Text == QStringLiteral("- в тупиковую часть"))
            deadEnd = !row.value(1).Text.trimmed().isEmpty();
    }
    EXPECT_TRUE(face);
    EXPECT_TRUE(deadEnd);
}

TEST_F(PvReportMenuTest, PassportOfTheFirstHeadingGoesIntoTheReportView) {
    // The template lies beside the program, as the installation puts it.
    const QString templ = PvPassportTemplatePath();
    if (!QFile::exists(templ)) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(VZ_PROGRAM_DIR "/pvtxt.pvs"), templ));
    }
    w->Edit(QStringLiteral("objed"))->setText(QStringLiteral("  Пример-Уголь "));
    w->Edit(QStringLiteral("town"))->setText(QString());
    select(2); // the passport names the first heading whichever is current
    const QString text = BuildPassportText(
        templ, QStringLiteral("  Пример-Уголь "), w->Edit(QStringLiteral("objekt"))->text(),
        w->Edit(QStringLiteral("gling"))->text(), w->List().Cells(1, 1),
        w->Edit(QStringLiteral("nachwtb"))->text(), QString(), {});
    ASSERT_FALSE(text.isEmpty());
    // The figures of the heading the passport is for follow the template.
    QString expected = text + PvPassportResultsText(w->Data().Faces()[1],
                                                    ConvertPvCommon(w->Data().Common).Pei != 0);
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(expected.contains(QStringLiteral("%1").arg(QStringLiteral("  Пример-Уголь "), 50)));
    EXPECT_TRUE(expected.contains(QStringLiteral("%1").arg(w->List().Cells(1, 1), 43)));
    EXPECT_TRUE(
        expected.contains(QLatin1Char('\n') + QString(45, QLatin1Char(' ')) + QLatin1Char('\n')));

    w->RepEditor->clear();
    trigger("miReportPasport");
    EXPECT_TRUE(w->ReportViewVisible());
    EXPECT_EQ(w->RepEditor->toPlainText(), expected);
    trigger("miReportPasport"); // at the caret again
    EXPECT_EQ(w->RepEditor->toPlainText(), expected + expected);
    EXPECT_TRUE(PvBoxes().empty());

    if (const QString shots = qEnvironmentVariable("VZ_PV_SHOTS"); !shots.isEmpty()) {
        w->showNormal();
        w->resize(1300, 850);
        w->show();
        w->RepEditor->moveCursor(QTextCursor::Start);
        w->grab().save(shots + QStringLiteral("/passport.png"));
    }
}

TEST_F(PvReportMenuTest, CalculatorWithoutOneSaysSo) {
    QStringList saved = DesktopCalculatorPrograms();
    DesktopCalculatorPrograms() = {QStringLiteral("vz-no-such-calculator")};
    trigger("Serv_Calc");
    DesktopCalculatorPrograms() = saved;
    EXPECT_EQ(boxesWith(NoDesktopCalculatorMessage()), 1);
}

} // namespace
