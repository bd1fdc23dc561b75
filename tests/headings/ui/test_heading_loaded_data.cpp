// What the heading window shows after Новые, Загрузить, a reopen, a failed
// run and a refused edit: the data it holds, never the results of data
// before, of another heading or input, nor zeros for what was not computed.

#include "PvWindowFixture.h"

#include "AReportDocs.h"
#include "OfficeReadback.h"
#include "VentPvCalc.h"
#include "VentPvProtocol.h"
#include "VentPvReportAll.h"
#include "VentPvReportWord.h"
#include "fPvReport.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <functional>
#include <ostream>

// Failures print the texts as a user reads them.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

class PvLoadedDataTest : public PvWordWindowTest {
protected:
    void SetUp() override {
        PvWordWindowTest::SetUp();
        Utils_SetDecimalSeparator(QLatin1Char(','));
    }
    // Every heading calculated.
    void calculateAll() {
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
        w->Calculate();
        ASSERT_EQ(w->FirstCalcHeading, 1);
        ASSERT_TRUE(PvFaceHasResults(w->Data().Faces()[1]));
    }
    // Saved right after the run: every heading has its R line.
    QString saveAs(const QString& name) {
        saveAnswer = dir.filePath(name);
        EXPECT_TRUE(w->miDanSaveAsClick());
        return saveAnswer;
    }
    // The table of the headings' results as the data now hold them.
    QString tableOfData() const {
        const int count = w->Data().HeadingCount();
        return PvAllHeadingsTable(w->Data(), 1, count, ConvertPvCommon(w->Data().Common).Pei != 0)
            .join(QLatin1Char('\n'));
    }
    QString reportOfAllHeadings() {
        w->RepEditor->clear();
        trigger("miReportResOb");
        return w->RepEditor->toPlainText();
    }
};

// Calculated, then Данные → Загрузить of another file, or Новые and then
// Загрузить of a file saved after the run: the table "Все выработки", the
// report of all headings, the protocol, the fan graphs and the Word report
// hold only what the loaded file holds.
TEST_F(PvLoadedDataTest, LoadedDataShowOnlyWhatTheFileHolds) {
    struct TCase {
        const char* what;
        bool newFirst;
        bool savedWithResults;
    };
    const TCase cases[] = {{"Загрузить of a file without results", false, false},
                           {"Загрузить of a file saved after the run", false, true},
                           {"Новые, then Загрузить of a file saved after the run", true, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString input = copyFixture(QStringLiteral("example.pvi"));
        ASSERT_TRUE(w->OpenDataFile(input));
        calculateAll();
        const QString saved = saveAs(QStringLiteral("saved.pvi"));
        // The second file: another length of heading 4 without results, or
        // the file of the run as saved.
        QString second = input;
        if (!c.savedWithResults) {
            second = dir.filePath(QStringLiteral("second.pvi"));
            QFile::remove(second);
            ASSERT_TRUE(QFile::copy(input, second));
        } else {
            second = saved;
        }
        w->Calculate(); // the run again: its full table stands in the window
        ASSERT_FALSE(w->MemoOb->toPlainText().isEmpty());
        ASSERT_FALSE(PvVentGrafics().isEmpty());
        if (c.newFirst) {
            PvAnswers() = {ID::NO};
            w->Dan_NewClick();
            EXPECT_TRUE(w->MemoOb->toPlainText().contains(kPvNoResults)) << "Новые";
            EXPECT_EQ(w->FirstCalcHeading, 0);
        }
        openAnswer = second;
        PvAnswers() = {ID::NO};
        w->Dan_LoadClick();
        ASSERT_EQ(w->PvFileName, second);

        EXPECT_EQ(w->LastCalculatedHeading, 0);
        EXPECT_TRUE(PvVentGrafics().isEmpty()) << "the graphs of the run before";
        EXPECT_TRUE(GetPvProtocolText().isEmpty()) << "the protocol of the run before";
        EXPECT_TRUE(w->Editor->toPlainText().isEmpty());
        PvBoxes().clear();
        const int before = int(opened.size());
        trigger("OtchWordR1WVse");
        if (c.savedWithResults) {
            // The file's stored results, with blanks for what it does not keep.
            EXPECT_EQ(w->MemoOb->toPlainText(), tableOfData());
            EXPECT_EQ(reportOfAllHeadings(), tableOfData());
            EXPECT_EQ(int(opened.size()), before + 1);
            EXPECT_EQ(boxesWith(kPvNoResults), 0);
        } else {
            // Nothing to print, and said so.
            EXPECT_TRUE(tableOfData().contains(kPvNoResults));
            EXPECT_EQ(w->MemoOb->toPlainText(), tableOfData());
            EXPECT_EQ(reportOfAllHeadings(), tableOfData());
            EXPECT_EQ(int(opened.size()), before);
            EXPECT_EQ(boxesWith(kPvNoResults), 1);
        }
        w->ShowWorkPanel();
        PvBoxes().clear();
    }
}

// A file saved right after a run by a version that kept only some results,
// opened again: the three Word reports of results print the figures the
// file keeps, as the panel and "Результаты по 1 выработке" show them, and
// leave blank what the file does not keep.
TEST_F(PvLoadedDataTest, WordReportsPrintTheResultsAFileKeeps) {
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    calculateAll();
    const QString saved = PvAsWrittenBefore(saveAs(QStringLiteral("сохранено.pvi")));
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_TRUE(w->OpenDataFile(saved));
    const TPvRD_M& stored = w->Data().Faces()[1].Results;
    ASSERT_TRUE(PvFaceHasResults(w->Data().Faces()[1]));
    ASSERT_FALSE(stored.Complete);
    const QString supply = ShownNumberText(TrimText(stored.Qvr.text()));
    ASSERT_EQ(w->ResultLabel(QStringLiteral("p_qvr"))->text(), supply);

    PvBoxes().clear();
    for (const char* item : {"OtchWordR1WO", "OtchWordR1W100", "OtchWordR1WVse"}) {
        SCOPED_TRACE(item);
        const int before = int(opened.size());
        trigger(item);
        ASSERT_EQ(int(opened.size()), before + 1);
        EXPECT_EQ(boxesWith(kPvNoResults), 0);
    }
    const QList<docxfx::Block> t = docxfx::tables(docxfx::readDocx(opened.last()));
    ASSERT_EQ(t.size(), 3);
    // Общие результаты: the supply as stored, no zero for the air by factors.
    bool supplyShown = false;
    for (const auto& row : t[0].Rows) {
        const QString label = row.value(0).Text;
        if (label.startsWith(QStringLiteral("Подача вентиляционной установки")))
            supplyShown = row.value(1).Text == supply;
        if (label == QStringLiteral("  -- по миним.скорости воздуха") ||
            label == QStringLiteral("- в тупиковую часть") ||
            label == QStringLiteral("- в устье тупика")) {
            EXPECT_EQ(row.value(1).Text.trimmed(), QString()) << label.toStdString();
        }
    }
    EXPECT_TRUE(supplyShown);
    // По длине (every heading, as the file's "prvdoc" says): one row per
    // heading, the stored supply in m³/min.
    ASSERT_EQ(t[1].Rows.size(), w->Data().HeadingCount() + 1);
    const double toMinute = ConvertPvCommon(w->Data().Common).Pei != 0 ? 1.0 : 60.0;
    EXPECT_EQ(t[1].Rows[1][3].Text,
              FloatToStrFixed(TextToFloatDef(stored.Qvr.text(), 0) * toMinute, 1));
    EXPECT_EQ(t[1].Rows[1][6].Text, QString()) << "the methane at the mouth is not kept";
    // Все выработки: every heading with its stored supply.
    ASSERT_EQ(t[2].Rows.size(), w->Data().HeadingCount() + 1);
    EXPECT_EQ(t[2].Rows[1][3].Text, supply);
    EXPECT_EQ(t[2].Rows[1][6].Text, QString());
}

// A failed run leaves the panel empty for the heading it failed on, not
// filled with zeros; "Исходные данные" of a paired heading not calculated
// last prints its own distance between partitions, and Xr only when its
// own calculation gave one.
TEST_F(PvLoadedDataTest, NoZerosForFiguresNotComputed) {
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    calculateAll();
    ASSERT_EQ(w->LastCalculatedHeading, w->Data().HeadingCount());
    auto inputReport = [this] {
        w->RepEditor->clear();
        trigger("miReportID");
        w->ShowWorkPanel();
        return w->RepEditor->toPlainText().split(QLatin1Char('\n'));
    };
    auto line = [](const QStringList& lines, const QString& start) {
        for (const QString& l : lines)
            if (l.startsWith(start))
                return l;
        return QString();
    };
    // Heading 2, paired, not the last one calculated: its own distance
    // between partitions.
    select(2);
    const QString distance = line(inputReport(), QStringLiteral(":Расстояние между перемычками"));
    EXPECT_TRUE(distance.endsWith(QStringLiteral("    230,00:"))) << distance.toStdString();

    // A single heading whose dead end is shorter than the heading: the run
    // stops, and the panel shows nothing for the heading, no zeros.
    select(1);
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("1"));
    type(QStringLiteral("lpt"), QStringLiteral("300"));
    PvBoxes().clear();
    w->Calculate();
    ASSERT_FALSE(PvBoxes().empty());
    ASSERT_FALSE(PvFaceHasResults(w->Data().Faces()[1])) << "the run failed";
    for (const char* name : {"RD_izpp", "edtResQzp", "RD_qzpf1", "p_qvr", "p_hvr", "RD_dtr",
                             "RD_Kuttr", "RD_QpDzv", "p_qtupik"})
        EXPECT_EQ(w->ResultLabel(QLatin1String(name))->text(), QString()) << name;
    EXPECT_EQ(w->RD_Qzp_Vmp->text(), QString());

    // By factual gassiness: Xr, which no calculation of heading 2 gave, "-".
    type(QStringLiteral("prm"), QStringLiteral("Ф"));
    select(2);
    const QString xr = line(inputReport(), QStringLiteral(":Природная метаноносность"));
    EXPECT_TRUE(xr.endsWith(QStringLiteral("         -:"))) << xr.toStdString();
}

// A text the window refuses when its edit is left (a negative length, no
// number, a code outside its list) changes nothing: the heading keeps its
// value and its results, on the panel too.
TEST_F(PvLoadedDataTest, ARefusedEditKeepsTheResults) {
    struct TCase {
        const char* control;
        const char* text;
    };
    const TCase cases[] = {{"lp", "-50"}, {"h", "abc"}, {"edtPpv", "X"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("1"));
        w->Calculate();
        const TPvFace before = w->Data().Faces()[1];
        ASSERT_TRUE(PvFaceHasResults(before));
        const QString shown = w->ResultLabel(QStringLiteral("p_qvr"))->text();
        ASSERT_FALSE(shown.isEmpty());
        const auto graphs = PvVentGrafics().size();
        ASSERT_GT(graphs, 0);
        TPvEdit* e = w->Edit(QLatin1String(c.control));
        ASSERT_NE(e, nullptr);
        const QString held = e->text();
        PvBoxes().clear();
        type(QLatin1String(c.control), QLatin1String(c.text));
        emit e->editingFinished();
        EXPECT_EQ(PvBoxes().size(), 1u) << "refused";
        EXPECT_EQ(e->text(), held);
        EXPECT_TRUE(PvFaceHasResults(w->Data().Faces()[1]));
        EXPECT_EQ(w->Data().Faces()[1].Results, before.Results);
        EXPECT_EQ(w->ResultLabel(QStringLiteral("p_qvr"))->text(), shown);
        EXPECT_EQ(PvVentGrafics().size(), graphs);
        // Nor does a switch to another heading and back bring anything else.
        select(2);
        select(1);
        EXPECT_EQ(w->ResultLabel(QStringLiteral("p_qvr"))->text(), shown);
        w->PvModified = false;
    }
}

// The input of a calculated heading changed: its fan graphs go with its
// results, those of the other headings stay.
TEST_F(PvLoadedDataTest, AHeadingsFanGraphsGoWithItsResults) {
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    calculateAll();
    const QString name = w->Data().Faces()[1].Input.Name;
    auto graphsOf = [](const QString& heading) {
        int n = 0;
        for (const TVentGrafic& g : PvVentGrafics())
            n += g.Fields[15] == heading ? 1 : 0;
        return n;
    };
    ASSERT_GT(graphsOf(name), 0);
    const auto all = PvVentGrafics().size();
    const int own = graphsOf(name);
    type(QStringLiteral("h"), QStringLiteral("700"));
    EXPECT_FALSE(PvFaceHasResults(w->Data().Faces()[1]));
    EXPECT_EQ(graphsOf(name), 0);
    EXPECT_EQ(PvVentGrafics().size(), all - own);
}

// Вставить and Удалить move the headings: the last one calculated (whose
// Xr the input report prints) is followed, or forgotten with its heading.
TEST_F(PvLoadedDataTest, TheLastHeadingCalculatedFollowsTheList) {
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("1"));
    select(4);
    w->Calculate();
    ASSERT_EQ(w->LastCalculatedHeading, 4);
    const QString name = w->Data().Faces()[4].Input.Name;
    select(1);
    w->BitBtnInsClick();
    EXPECT_EQ(w->Data().Faces()[5].Input.Name, name);
    EXPECT_EQ(w->LastCalculatedHeading, 5);
    select(5);
    w->BitBtnDelClick();
    EXPECT_EQ(w->LastCalculatedHeading, 0);
    w->PvModified = false;
}

} // namespace
