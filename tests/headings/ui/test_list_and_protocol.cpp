// The heading window after the list commands and after a run that stopped:
// every table and report lists the headings of the list and no other, each
// with its own results; the protocol says which heading stopped the run and
// why, and whose run it is; a heading whose locomotives have no power that
// is a number is refused by name.
#include "PvWindowFixture.h"

#include "OfficeReadback.h"
#include "VentPvCalc.h"
#include "VentPvProtocol.h"
#include "VentPvReportWord.h"
#include "fPvReport.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <functional>

namespace {

class PvListAndProtocolTest : public PvWordWindowTest {
protected:
    void SetUp() override {
        PvWordWindowTest::SetUp();
        file = copyFixture(QStringLiteral("example.pvi"));
        ASSERT_TRUE(w->OpenDataFile(file));
        ASSERT_EQ(w->Data().HeadingCount(), 5);
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
        for (int n = 1; n <= 5; ++n)
            names << w->Data().Faces()[n].Input.Name;
    }
    QString report(const char* item) {
        w->RepEditor->clear();
        trigger(item);
        const QString text = w->RepEditor->toPlainText();
        w->ShowWorkPanel();
        return text;
    }
    // The rows of the Word table of every heading just written: number and
    // name of each.
    QStringList wordRows() {
        const QList<docxfx::Block> t = docxfx::tables(docxfx::readDocx(opened.last()));
        QStringList rows;
        if (t.isEmpty())
            return rows;
        for (int r = 1; r < t.last().Rows.size(); ++r)
            rows << t.last().Rows[r][0].Text + QLatin1Char(' ') + t.last().Rows[r][1].Text;
        return rows;
    }
    // The table lines of "Все выработки" that name a heading.
    QStringList tableRows(const QString& table) {
        QStringList rows;
        for (const QString& line : table.split(QLatin1Char('\n')))
            for (const QString& name : names)
                if (line.contains(name) && !rows.contains(line))
                    rows << line;
        return rows;
    }
    void typeAndLeave(const QString& control, const QString& text) {
        type(control, text);
        emit w->Edit(control)->editingFinished();
    }

    QString file;
    QStringList names;
};

// After a run, "−" on heading 2 or on heading 5: the tab "Все выработки",
// the text report of every heading and the Word report hold the four
// headings of the list, each with its own results; the Word report is
// written.
TEST_F(PvListAndProtocolTest, ADeletedHeadingLeavesEveryTableAndReport) {
    for (const int gone : {2, 5}) {
        SCOPED_TRACE(gone);
        ASSERT_TRUE(w->OpenDataFile(file));
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
        w->Calculate();
        const QStringList before = tableRows(w->MemoOb->toPlainText());
        ASSERT_EQ(before.size(), 5);
        select(gone);
        w->BitBtnDelClick();
        ASSERT_EQ(w->Data().HeadingCount(), 4);

        // The rows below move up and take their new numbers, as in the list.
        QStringList expected = before;
        expected.removeAt(gone - 1);
        for (int k = 0; k < expected.size(); ++k)
            expected[k] = QString::number(k + 1).rightJustified(4) + expected[k].mid(4);
        const QString table = w->MemoOb->toPlainText();
        EXPECT_EQ(tableRows(table), expected) << table.toStdString();
        EXPECT_FALSE(table.contains(names.at(gone - 1))) << table.toStdString();
        const QString text = report("miReportResOb");
        EXPECT_EQ(tableRows(text), expected);

        PvBoxes().clear();
        opened.clear();
        trigger("OtchWordR1WVse");
        EXPECT_EQ(boxesWith(kPvNoResults), 0);
        ASSERT_EQ(opened.size(), 1);
        QStringList rows = wordRows();
        ASSERT_EQ(rows.size(), 4);
        for (int k = 0; k < 4; ++k) {
            const QString name = names.at(k < gone - 1 ? k : k + 1);
            EXPECT_TRUE(rows.at(k).startsWith(QString::number(k + 1) + QLatin1Char(' ') + name))
                << rows.at(k).toStdString();
        }
    }
}

// "+" after the last heading, a name typed into the list, Копия and a save:
// the table of every heading lists what the list holds, a new heading
// saying it needs a run; the Word report lists it as well.
TEST_F(PvListAndProtocolTest, EveryListCommandShowsInTheTableOfEveryHeading) {
    w->Calculate();
    select(5);
    w->BitBtnInsClick();
    ASSERT_EQ(w->Data().HeadingCount(), 6);
    w->List().SetCells(1, 6, QStringLiteral("Новый штрек"));
    // The tool bar names the heading shown by the name typed.
    EXPECT_EQ(w->Wyr_Tek->text(), QStringLiteral("Новый штрек"));
    // The run's protocol is not of the heading added.
    const QString protocol = report("Rez_Protokol");
    EXPECT_TRUE(protocol.startsWith(QStringLiteral(
        "Примечание: выработка 6 \"Новый штрек\", показанная в окне, в этом расчете не "
        "рассчитана.")))
        << protocol.left(300).toStdString();
    QString table = w->MemoOb->toPlainText();
    EXPECT_TRUE(table.contains(QStringLiteral("Новый штрек"))) << table.toStdString();
    EXPECT_TRUE(table.contains(kPvHeadingNeedsRun)) << table.toStdString();
    opened.clear();
    trigger("OtchWordR1WVse");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(wordRows().size(), 6);

    // "+" in the middle: the headings below keep their results under their
    // new numbers, the new one needs a run.
    QStringList rows = tableRows(table);
    for (int k = 1; k < rows.size(); ++k)
        rows[k] = QString::number(k + 2).rightJustified(4) + rows[k].mid(4);
    select(1);
    w->BitBtnInsClick();
    ASSERT_EQ(w->Data().HeadingCount(), 7);
    table = w->MemoOb->toPlainText();
    EXPECT_EQ(tableRows(table), rows) << table.toStdString();
    EXPECT_EQ(table.count(kPvHeadingNeedsRun), 2) << table.toStdString();

    // A heading renamed in the list is printed under its new name.
    w->List().SetCells(1, 4, QStringLiteral("Штрек переименованный"));
    EXPECT_TRUE(w->MemoOb->toPlainText().contains(QStringLiteral("Штрек переименованный")));
    EXPECT_FALSE(w->MemoOb->toPlainText().contains(names.at(2)));

    // Копия of heading 3 into heading 7: its name and input, and no results.
    select(7);
    w->List().SetCells(0, 7, w->List().Cells(0, 3));
    w->BitBtnCopyClick();
    EXPECT_EQ(w->Wyr_Tek->text(), names.at(1));
    table = w->MemoOb->toPlainText();
    int named = 0;
    for (const QString& line : table.split(QLatin1Char('\n')))
        if (line.contains(names.at(1)))
            ++named;
    EXPECT_EQ(named, 2) << table.toStdString();

    saveAnswer = dir.filePath(QStringLiteral("saved.pvi"));
    ASSERT_TRUE(w->miDanSaveAsClick());
    EXPECT_EQ(w->MemoOb->toPlainText(), table);
}

// The fan graphs ("График ВМП") go with a heading deleted and take a name
// typed into the list.
TEST_F(PvListAndProtocolTest, TheFanGraphsFollowTheList) {
    w->Calculate();
    auto graphsOf = [](const QString& name) {
        int n = 0;
        for (const TVentGrafic& g : PvVentGrafics())
            n += g.Fields[15] == name ? 1 : 0;
        return n;
    };
    const int all = PvVentGrafics().size();
    const int second = graphsOf(names.at(1));
    ASSERT_GT(second, 0);
    select(2);
    w->BitBtnDelClick();
    EXPECT_EQ(graphsOf(names.at(1)), 0);
    EXPECT_EQ(PvVentGrafics().size(), all - second);
    const int first = graphsOf(names.at(0));
    ASSERT_GT(first, 0);
    w->List().SetCells(1, 1, QStringLiteral("Штрек 1"));
    EXPECT_EQ(graphsOf(QStringLiteral("Штрек 1")), first);
    EXPECT_EQ(graphsOf(names.at(0)), 0);
}

// A run over a heading alone, then that heading deleted: the report of
// every heading still prints the results the other headings hold, and is
// refused only once no heading holds any.
TEST_F(PvListAndProtocolTest, AReportIsRefusedOnlyWhenNoHeadingHoldsResults) {
    w->Calculate();
    select(3);
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("1"));
    w->Calculate();
    ASSERT_EQ(w->FirstCalcHeading, 3);
    w->BitBtnDelClick();
    opened.clear();
    PvBoxes().clear();
    trigger("OtchWordR1WVse");
    EXPECT_EQ(boxesWith(kPvNoResults), 0);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(wordRows().size(), 4);

    PvAnswers() = {ID::NO}; // not saved
    w->Dan_NewClick();
    ASSERT_EQ(w->Data().HeadingCount(), 1);
    opened.clear();
    trigger("OtchWordR1WVse");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(boxesWith(kPvNoResults), 1);
}

// Every heading calculated, then heading 1's dead end made shorter than the
// working: the run stops at heading 1 with a box, and the protocol names
// heading 1 and why; shown with heading 4, whose results are of the run
// before, it says so.
TEST_F(PvListAndProtocolTest, TheProtocolOfAStoppedRunNamesTheHeadingAndWhy) {
    w->Calculate();
    select(1);
    typeAndLeave(QStringLiteral("lpt"), QStringLiteral("500"));
    PvBoxes().clear();
    w->Calculate();
    const QString why = QStringLiteral("длина тупика меньше длины выработки");
    ASSERT_EQ(PvBoxes().size(), 1u);
    EXPECT_TRUE(PvBoxes().front().text.contains(why));

    const QString stopped = PvRunStoppedLine(1, names.at(0));
    QString text = report("Rez_Protokol");
    EXPECT_FALSE(text.contains(kPvNoResults)) << text.toStdString();
    EXPECT_TRUE(text.contains(stopped)) << text.toStdString();
    EXPECT_TRUE(text.contains(why)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("расчет прекращен на выработке 1 \"") + names.at(0)))
        << text.toStdString();
    // The log shows it too.
    EXPECT_TRUE(w->Editor->toPlainText().contains(stopped));

    select(4);
    text = report("Rez_Protokol");
    EXPECT_TRUE(text.contains(QStringLiteral("выработка 4 \"") + names.at(3) +
                              QStringLiteral("\", показанная в окне, в этом расчете не "
                                             "рассчитана; ее результаты - из предыдущего "
                                             "расчета.")))
        << text.toStdString();

    // A run of every heading, heading 4 among them: the protocol alone.
    select(1);
    typeAndLeave(QStringLiteral("lpt"), QStringLiteral("600"));
    select(4);
    w->Calculate();
    EXPECT_EQ(report("Rez_Protokol"),
              GetPvProtocolText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// A locomotive picked whose power is no number, or a heading with
// locomotives and no power: the run is refused, the field named, rather
// than counted with 0 kW.
TEST_F(PvListAndProtocolTest, ALocomotiveWithoutAPowerNumberIsRefusedByName) {
    select(5);
    ASSERT_EQ(w->Edit(QStringLiteral("ndzv"))->text(), QStringLiteral("1"));
    for (const char* power : {"abc", "", "0"}) {
        SCOPED_TRACE(power);
        // As a pick writes it, not typed.
        w->Edit(QStringLiteral("Nmaxdzv"))->setText(QString::fromUtf8(power));
        PvBoxes().clear();
        w->Calculate();
        ASSERT_EQ(PvBoxes().size(), 1u);
        const QString box = PvBoxes().front().text;
        EXPECT_TRUE(box.contains(QStringLiteral("Выработка 5 \"") + names.at(4)))
            << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("\"Мощность двигателя дизелевоза, квт\"")))
            << box.toStdString();
        EXPECT_FALSE(PvFaceHasResults(w->Data().Faces()[5]));
    }
    w->Edit(QStringLiteral("Nmaxdzv"))->setText(QStringLiteral("30"));
    PvBoxes().clear();
    w->Calculate();
    EXPECT_TRUE(PvBoxes().empty()) << PvBoxes().front().text.toStdString();
    EXPECT_TRUE(PvFaceHasResults(w->Data().Faces()[5]));
}

} // namespace
