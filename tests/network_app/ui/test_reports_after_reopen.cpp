// The reports of the example mine after a run, a save and the file opened
// again, with no page of the data window shown since: each prints the
// results the file keeps, as the pages show them, or says that none were
// computed.
#include "ReportWindowFixture.h"

#include "ACodePage.h"
#include "AUtils.h"
#include "AWorkbookReader.h"
#include "CadMainWin.h"
#include "GSchemeFile.h"
#include "NetworkTables.h"
#include "OfficeReadback.h"
#include "SchemeConsistency.h"
#include "TextReports.h"
#include "fData.h"
#include "fOtchetRE.h"
#include "fReport.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

using namespace docxfx;

namespace {

// A consumer as the page "Потребители" shows it.
struct TShownConsumer {
    QString Number, Required, Computed, Provision;
};

bool sameNumber(const QString& a, const QString& b, double tolerance) {
    double x = 0, y = 0;
    return TryTextToFloat(a, x) && TryTextToFloat(b, y) && std::abs(x - y) <= tolerance;
}

// The row of a table (Word or Excel) that starts with the number.
const QStringList* rowOf(const QList<QStringList>& rows, const QString& number) {
    for (const QStringList& r : rows)
        if (!r.isEmpty() && sameNumber(r[0], number, 0))
            return &r;
    return nullptr;
}

class ReportsAfterReopenTest : public ReportWindowTest {
protected:
    void TearDown() override {
        for (TReportRE* w : OpenReportWindows()) {
            w->Editor->document()->setModified(false);
            w->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReportWindowTest::TearDown();
    }
    // The run, the file saved and opened again; the consumers the page
    // showed after the run.
    QList<TShownConsumer> RunSaveAndReopen(const char* run) {
        Trigger(run);
        const QList<TShownConsumer> shown = PageConsumers();
        const QString file = dir.filePath(QStringLiteral("шахта.grh"));
        EXPECT_TRUE(SaveSchemeToName(file));
        NewScheme();
        EXPECT_TRUE(OpenDocumentByName(file));
        EXPECT_NE(RVForm->ActivePage(), rvpConsumers);
        BoxCalls().clear();
        return shown;
    }
    // The consumers of the page after a run, as it shows them.
    static QList<TShownConsumer> PageConsumers() {
        RVForm->SetActivePage(rvpConsumers);
        ProcessEvents();
        const TAStringGrid& g = RVForm->Tables().TablConsumers;
        QList<TShownConsumer> out;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            if (!g.Cells(ccNumber, r).trimmed().isEmpty())
                out.push_back(
                    {g.Cells(ccNumber, r).trimmed(), ShownNumberText(g.Cells(ccRequired, r)),
                     ShownNumberText(g.Cells(ccComputed, r)), g.Cells(ccProvision, r).trimmed()});
        RVForm->SetActivePage(rvpNetwork);
        ProcessEvents();
        return out;
    }
    // The table of the Word document or the workbook that the item writes,
    // which it writes without a word.
    QList<QStringList> ExportedTable(const char* item, bool word) {
        BoxCalls().clear();
        const qsizetype before = opened.size();
        Trigger(item);
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
        EXPECT_EQ(opened.size(), before + 1);
        if (opened.size() != before + 1)
            return {};
        return word ? LastWordTable() : LastSheetRows();
    }
};

// After either distribution, saved and opened again without the page
// "Потребители": the text, Word and Excel consumer reports list the
// example's consumers with the flows the page showed.
TEST_F(ReportsAfterReopenTest, ConsumerReportsListTheFlowsTheFileKeeps) {
    for (const char* run : {"Zad_ER", "N36"}) {
        SCOPED_TRACE(run);
        const QList<TShownConsumer> consumers = RunSaveAndReopen(run);
        ASSERT_EQ(consumers.size(), 8);

        // The text report: the run's table, its flows to one decimal.
        const QString text = ModalReport("N19");
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
        static const QRegularExpression line(QStringLiteral("^!\\s*\\d+ !"));
        QList<QStringList> textRows;
        for (const QString& l : text.split(QLatin1Char('\n')))
            if (line.match(l).hasMatch()) {
                QStringList fields = l.split(QLatin1Char('!'));
                fields.removeFirst();
                textRows << QStringList{fields.value(0).trimmed(), fields.value(3).trimmed(),
                                        fields.value(4).trimmed(), fields.value(5).trimmed()};
            }
        EXPECT_EQ(textRows.size(), consumers.size()) << text.toStdString();
        for (const TShownConsumer& c : consumers) {
            SCOPED_TRACE(c.Number.toStdString());
            const QStringList* r = rowOf(textRows, c.Number);
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(sameNumber(r->value(1), c.Required, 0.05));
            // Both the run's air, rounded to one decimal here and to the
            // page's two there.
            EXPECT_TRUE(sameNumber(r->value(2), c.Computed, 0.055));
            EXPECT_TRUE(sameNumber(r->value(3), c.Provision, 0.05));
        }

        // Word and Excel: the page's table, its texts.
        for (const char* item : {"N23", "N30"}) {
            SCOPED_TRACE(item);
            const QList<QStringList> rows = ExportedTable(item, item == std::string("N23"));
            for (const TShownConsumer& c : consumers) {
                SCOPED_TRACE(c.Number.toStdString());
                const QStringList* r = rowOf(rows, c.Number);
                ASSERT_NE(r, nullptr);
                for (const QString& value : {c.Required, c.Computed, c.Provision})
                    EXPECT_TRUE(std::any_of(
                        r->begin(), r->end(),
                        [&](const QString& cell) { return sameNumber(cell, value, 1e-9); }))
                        << value.toStdString() << " in " << r->join('|').toStdString();
            }
        }
    }
}

// The node pressures after the file opened again: the pressures the node
// page shows, in the text, Word and Excel reports, never an empty table.
TEST_F(ReportsAfterReopenTest, PressureReportsListThePressuresTheNodePageShows) {
    RunSaveAndReopen("Zad_ER");
    const TAStringGrid& nodes = NetworkTables().TablDavl;
    QHash<QString, QString> pressures;
    for (int r = nodes.FixedRows(); r < nodes.RowCount(); ++r)
        if (!nodes.Cells(ncPressure, r).trimmed().isEmpty())
            pressures.insert(nodes.Cells(ncNumber, r).trimmed(), nodes.Cells(ncPressure, r));
    ASSERT_GT(pressures.size(), 10);

    // Each report's (number, pressure) pairs, four to a line.
    auto pairsOf = [](const QList<QStringList>& rows) {
        QHash<QString, QString> out;
        for (const QStringList& r : rows)
            for (int c = 0; c + 1 < r.size(); c += 2)
                if (int n = 0; TryTextToInt(r[c], n) && n > 0)
                    out.insert(QString::number(n), r[c + 1]);
        return out;
    };
    auto expectPressures = [&](const QHash<QString, QString>& listed) {
        EXPECT_EQ(listed.size(), pressures.size());
        for (auto it = pressures.begin(); it != pressures.end(); ++it)
            EXPECT_TRUE(sameNumber(listed.value(it.key()), it.value(), 1e-9))
                << "node " << it.key().toStdString() << ": "
                << listed.value(it.key()).toStdString();
    };

    Trigger("N20");
    ASSERT_FALSE(OpenReportWindows().isEmpty());
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    QList<QStringList> textRows;
    for (const QString& l : OpenReportWindows().last()->Editor->toPlainText().split('\n')) {
        QStringList cells = l.split(QLatin1Char('!'));
        for (QString& c : cells)
            c = c.trimmed();
        cells.removeAll(QString());
        textRows << cells;
    }
    expectPressures(pairsOf(textRows));

    for (const char* item : {"N25", "N32"}) {
        SCOPED_TRACE(item);
        expectPressures(pairsOf(ExportedTable(item, item == std::string("N25"))));
    }
}

// The counts of the page "Общие" come from a run's reading of the network:
// in a file just opened they are a dash, in the page and in Статистика,
// and a run gives them.
TEST_F(ReportsAfterReopenTest, TheCountsOfAFileJustOpenedAreADashUntilARun) {
    RunSaveAndReopen("Zad_ER");
    EXPECT_EQ(RVForm->Label4->text(), QStringLiteral("-"));
    EXPECT_EQ(RVForm->Label6->text(), QStringLiteral("-"));
    Trigger("N16");
    ASSERT_FALSE(OpenReportWindows().isEmpty());
    const QString before = OpenReportWindows().last()->Editor->toPlainText();
    EXPECT_TRUE(before.contains(QStringLiteral("Количество ветвей -"))) << before.toStdString();
    Trigger("Zad_ER");
    EXPECT_GT(RVForm->Label4->text().toInt(), 40);
}

// The flows a file keeps are of the data it keeps: current as opened, and
// earlier, with the word every report of them gives, after an edit.
TEST_F(ReportsAfterReopenTest, TheFlowsOfAFileBecomeEarlierWithAnEdit) {
    RunSaveAndReopen("Zad_ER");
    auto statistics = [&] {
        Trigger("N16");
        EXPECT_FALSE(OpenReportWindows().isEmpty());
        return OpenReportWindows().isEmpty() ? QString()
                                             : OpenReportWindows().last()->Editor->toPlainText();
    };
    EXPECT_FALSE(statistics().contains(kResultsOfEarlierData));
    TypeIntoBranchRow(dcResistance, 5, QStringLiteral("0.5"));
    EXPECT_TRUE(statistics().contains(kResultsOfEarlierData));
}

// The page "Давление" shows, once the file is opened again, the pressures
// it keeps, as the text report prints them under the name of their run.
TEST_F(ReportsAfterReopenTest, ThePressurePageShowsThePressuresTheFileKeeps) {
    RunSaveAndReopen("Zad_ER");
    const QString page = RVForm->MemoDavl->toPlainText();
    EXPECT_FALSE(page.trimmed().isEmpty());
    for (const TNodePressureText& n : KeptNodePressures(NetworkTables().TablDavl))
        EXPECT_TRUE(page.contains(n.Pressure)) << n.Number;
    Trigger("N20");
    ASSERT_FALSE(OpenReportWindows().isEmpty());
    EXPECT_EQ(OpenReportWindows().last()->Editor->toPlainText().trimmed().toStdString(),
              (QStringLiteral("Нормальное воздухораспределение\n") + page).trimmed().toStdString());
}

// A data file of another day taken into the open scheme, its flows made on
// its own data: the Word and Excel pressure reports print the pressures it
// keeps, as the node page shows them, never those the calculation's arrays
// still held of the scheme's own data before it.
TEST_F(ReportsAfterReopenTest, PressureExportsAfterADataFileTakenInPrintItsPressures) {
    // The node page's pressures, by node number.
    auto pagePressures = [] {
        const TAStringGrid& nodes = NetworkTables().TablDavl;
        QHash<QString, QString> out;
        for (int r = nodes.FixedRows(); r < nodes.RowCount(); ++r)
            if (!nodes.Cells(ncPressure, r).trimmed().isEmpty())
                out.insert(nodes.Cells(ncNumber, r).trimmed(), nodes.Cells(ncPressure, r));
        return out;
    };
    // Another day: branch 9's resistance ten times, run and saved; its
    // tables text, with what it says of its flows, as a data file.
    TypeIntoBranchRow(dcResistance, 9, QStringLiteral("0,048"));
    Trigger("Zad_ER");
    const QString day = dir.filePath(QStringLiteral("другой день.grh"));
    ASSERT_TRUE(SaveSchemeToName(day));
    QFile f(day);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::unique_ptr<TGCollFigure> read = Doc().CreateReadTarget();
    const TSchemeReadResult kept = ReadSchemeBytes(*read, f.readAll(), 0);
    f.close();
    ASSERT_TRUE(kept.Ok);
    const QString dan = dir.filePath(QStringLiteral("другой день.dan"));
    ASSERT_TRUE(WriteFileBytes(dan, CodePage1251::encode(kept.TablesText)));

    NewScheme();
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    Trigger("Zad_ER");
    const QHash<QString, QString> own = pagePressures();
    const auto keep = DocumentDialogs().Open;
    DocumentDialogs().Open = [&](const QString&, const QString&, const QString&, int&) {
        return dan;
    };
    BoxAnswers().push_back(ID::YES);
    const bool taken = OpenDataFileDialog();
    DocumentDialogs().Open = keep;
    BoxAnswers().clear();
    ASSERT_TRUE(taken);
    ASSERT_EQ(ResultState(krFlows), TResultState::Current);
    const QHash<QString, QString> pressures = pagePressures();
    ASSERT_GT(pressures.size(), 10);
    ASSERT_NE(pressures, own);

    for (const char* item : {"N25", "N32"}) {
        SCOPED_TRACE(item);
        QHash<QString, QString> listed;
        for (const QStringList& r : ExportedTable(item, item == std::string("N25")))
            for (int c = 0; c + 1 < r.size(); c += 2)
                if (int n = 0; TryTextToInt(r[c], n) && n > 0)
                    listed.insert(QString::number(n), r[c + 1]);
        EXPECT_EQ(listed.size(), pressures.size());
        for (auto it = pressures.begin(); it != pressures.end(); ++it)
            EXPECT_TRUE(sameNumber(listed.value(it.key()), it.value(), 1e-9))
                << "node " << it.key().toStdString() << ": "
                << listed.value(it.key()).toStdString() << " where the page shows "
                << it.value().toStdString();
    }
}

// A document with no result at all: the consumer and pressure reports say
// what to run, and open no window and write no file.
TEST_F(ReportsAfterReopenTest, ReportsOfNoResultSayWhatToRun) {
    const QString file = dir.filePath(QStringLiteral("без расчета.grh"));
    // The example's tables without the results of a run.
    TAStringGrid& data = NetworkTables().TablData;
    for (int r = data.FixedRows(); r < data.RowCount(); ++r)
        for (int col : kDataResultCols)
            data.SetCells(col, r, QString());
    TAStringGrid& nodes = NetworkTables().TablDavl;
    for (int r = nodes.FixedRows(); r < nodes.RowCount(); ++r)
        nodes.SetCells(ncPressure, r, QString());
    ASSERT_TRUE(SaveSchemeToName(file));
    NewScheme();
    ASSERT_TRUE(OpenDocumentByName(file));

    const struct {
        const char* item;
        QString message;
    } cases[] = {{"N19", kFlowsNotComputed},
                 {"N20", kPressuresNotComputed},
                 {"N25", kPressuresNotComputed},
                 {"N32", kPressuresNotComputed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        BoxCalls().clear();
        const qsizetype windows = OpenReportWindows().size();
        const qsizetype files = opened.size();
        EXPECT_EQ(ModalReport(c.item), QStringLiteral("<none>"));
        EXPECT_EQ(BoxTexts(), QStringList{c.message});
        EXPECT_EQ(OpenReportWindows().size(), windows);
        EXPECT_EQ(opened.size(), files);
    }
}

// Every report of the menu after a run, a save and the file opened again:
// a window with text, a document or a workbook, or a word saying what is
// missing; never an empty window.
TEST_F(ReportsAfterReopenTest, EveryReportPrintsWhatTheFileKeepsOrSaysWhatIsMissing) {
    RunSaveAndReopen("Zad_ER");
    for (const char* item : {"N16", "N17", "N18", "N20", "N21"}) {
        SCOPED_TRACE(item);
        BoxCalls().clear();
        const qsizetype before = OpenReportWindows().size();
        Trigger(item);
        if (OpenReportWindows().size() > before)
            EXPECT_FALSE(OpenReportWindows().last()->Editor->toPlainText().trimmed().isEmpty());
        else
            EXPECT_EQ(BoxCalls().size(), 1u);
    }
    for (const char* item :
         {"N22", "N23", "N24", "N25", "miReportWordUst1", "N110", "N26", "N27",
          "miReportWordBalans", "N29", "N30", "N31", "N32", "N111", "N33", "N34", "N35"}) {
        SCOPED_TRACE(item);
        BoxCalls().clear();
        const qsizetype before = opened.size();
        Trigger(item);
        EXPECT_EQ(opened.size() - before + qsizetype(BoxCalls().size()), 1);
    }
}

} // namespace
