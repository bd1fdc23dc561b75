// A heading's results belong to the input shown: an edit forgets them in the
// data, so no switch, list command, save or reopening brings them back; and
// what was changed is asked about until it is saved, whatever heading is
// shown.
#include "PvWindowFixture.h"
#include "TestSupport.h"

#include "ACodePage.h"
#include "AUIConstants.h"
#include "VentPvData.h"
#include "VentPvDataUtils.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <functional>

namespace {

// The results tab's values that a .PVI file keeps.
const char* const kKeptResults[] = {"RD_izpp", "RD_ipp",    "p_qzprp",  "p_qvr",  "p_qvs",
                                    "p_hvr",   "RD_TipVmp", "RD_Sxema", "RD_dtr", "RD_Kuttr"};

// The R line of heading n of a .PVI file.
QString resultsLine(const QString& file, int n) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    int heading = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString text = CodePage1251::decode(line).trimmed();
        if (text.startsWith(QLatin1Char('N')))
            ++heading;
        else if (heading == n && text.startsWith(QLatin1Char('R')))
            return text;
    }
    return QString();
}

// Whether the heading holds results, of a run or of its file.
bool hasResults(const TPvFace& face) {
    return face.Results != TPvRD_M();
}

} // namespace

class PvChangedDataTest : public PvWindowTest {
protected:
    void SetUp() override {
        PvWindowTest::SetUp();
        file = copyFixture(QStringLiteral("example.pvi"));
        ASSERT_TRUE(w->OpenDataFile(file));
        ASSERT_GE(w->Data().HeadingCount(), 3);
    }
    // Calculates every heading and shows heading 1 with its results.
    void calculateAll() {
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
        select(1);
        w->Calculate();
        ASSERT_FALSE(result("p_hvr").isEmpty());
        ASSERT_FALSE(result("RD_TipVmp").isEmpty());
    }
    // The window's picture for a person to look at, when one is asked for.
    void shot(const QString& name) {
        if (vztest::ShotPath(name).isEmpty())
            return;
        w->setWindowState(Qt::WindowNoState);
        w->resize(1500, 900);
        w->show();
        QApplication::processEvents();
        vztest::SaveShot(w->grab(), name);
    }
    QString result(const char* name) const { return w->ResultLabel(QLatin1String(name))->text(); }
    QStringList keptResults() const {
        QStringList values;
        for (const char* name : kKeptResults)
            values << result(name).trimmed();
        return values;
    }
    // The results tab shows none of heading 1's old results.
    void expectNoResultsShown(const char* when) {
        for (const char* name : kKeptResults)
            EXPECT_EQ(result(name), QString()) << when << ": " << name;
        EXPECT_FALSE(hasResults(w->Data().Faces()[1])) << when;
    }
    QString file;
};

// After a run, the duct length of heading 1 is changed and the data saved:
// the file holds heading 1 without results and heading 2 with those of the
// run, and reopening shows them so.
TEST_F(PvChangedDataTest, SavedAfterAnEditWithoutTheOldResultsAndRightAfterTheRunWithThem) {
    calculateAll();
    select(2);
    const QStringList second = keptResults();
    const QString secondLine = resultsLine(file, 2);
    select(1);
    type(QStringLiteral("edtLtr"), QStringLiteral("650"));
    ASSERT_TRUE(w->TakeEditInProgress());
    expectNoResultsShown("typed");
    // Nor the residual methane content the run wrote among the input.
    EXPECT_EQ(w->Edit(QStringLiteral("edtX0"))->text(), QString());
    shot(QStringLiteral("heading_edited.png"));
    ASSERT_TRUE(w->Dan_SaveClick());

    const QString first = resultsLine(file, 1);
    EXPECT_FALSE(first.contains(w->Data().Faces()[2].Results.TipVmp)) << first.toStdString();
    TPvDataSet saved;
    ASSERT_TRUE(LoadPviFile(file, saved).Ok);
    EXPECT_EQ(saved.Faces()[1].Input.Ltr, 650.0);
    EXPECT_FALSE(hasResults(saved.Faces()[1]));
    EXPECT_TRUE(hasResults(saved.Faces()[2]));
    EXPECT_EQ(QString(saved.Faces()[1].Input.X0), QString());
    EXPECT_FALSE(QString(saved.Faces()[2].Input.X0).isEmpty());
    EXPECT_NE(resultsLine(file, 2), secondLine); // the run's results, not the old file's

    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("two_headings.pvi"))));
    ASSERT_TRUE(w->OpenDataFile(file));
    EXPECT_EQ(w->Edit(QStringLiteral("edtLtr"))->text(), QStringLiteral("650"));
    expectNoResultsShown("reopened");
    shot(QStringLiteral("heading_edited_reopened.png"));
    select(2);
    EXPECT_EQ(keptResults(), second);

    // A run on the new length gives the results again.
    select(1);
    w->Calculate();
    EXPECT_FALSE(result("p_hvr").isEmpty());
}

// After a run, 700 is typed as the duct length of heading 1; whatever
// follows, its old results are not shown beside 700 again.
TEST_F(PvChangedDataTest, OldResultsDoNotComeBackAfterASwitchOrAListCommand) {
    struct TCase {
        const char* name;
        std::function<void()> after;
    };
    const TCase cases[] = {
        {"another heading and back",
         [&] {
             select(2);
             select(1);
         }},
        {"Копия", [&] { w->BitBtnCopyClick(); }},
        {"Вставить, then back",
         [&] {
             w->BitBtnInsClick();
             select(1);
         }},
        {"Удалить of another heading",
         [&] {
             select(3);
             w->BitBtnDelClick();
             select(1);
         }},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(w->OpenDataFile(file));
        calculateAll();
        type(QStringLiteral("edtLtr"), QStringLiteral("700"));
        ASSERT_TRUE(w->TakeEditInProgress());
        expectNoResultsShown(c.name);
        c.after();
        ASSERT_EQ(w->CurrentHeading(), 1) << c.name;
        EXPECT_EQ(w->Edit(QStringLiteral("edtLtr"))->text(), QStringLiteral("700")) << c.name;
        expectNoResultsShown(c.name);
        // Nor in the table of every heading of the run.
        const QStringList rows = w->MemoOb->toPlainText().split(QLatin1Char('\n'));
        const QString name = w->Data().Faces()[1].Input.Name;
        for (const QString& row : rows) {
            if (row.contains(name)) {
                EXPECT_TRUE(row.contains(QStringLiteral("нет результатов"))) << c.name;
            }
        }
    }
}

// A change of a grid cell, of the diesel data or of the basin forgets the
// results as well: each is input of the calculation.
TEST_F(PvChangedDataTest, EveryInputOfTheCalculationForgetsTheResults) {
    struct TCase {
        const char* name;
        std::function<void()> change;
        bool everyHeading;
    };
    const TCase cases[] = {
        {"crosscut cell", [&] { w->KwerGrid().setData(w->KwerGrid().index(2, 1), "12"); }, false},
        {"diesel count", [&] { type(QStringLiteral("ndzv"), QStringLiteral("2")); }, false},
        {"basin", [&] { type(QStringLiteral("bas"), QStringLiteral("4")); }, true},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(w->OpenDataFile(file));
        calculateAll();
        c.change();
        expectNoResultsShown(c.name);
        EXPECT_EQ(hasResults(w->Data().Faces()[2]), !c.everyHeading) << c.name;
    }
    // The name of the shown heading is no input of the calculation.
    ASSERT_TRUE(w->OpenDataFile(file));
    calculateAll();
    type(QStringLiteral("objed"), QStringLiteral("Другое"));
    EXPECT_TRUE(hasResults(w->Data().Faces()[1]));
    EXPECT_FALSE(result("p_hvr").isEmpty());
}

// An edit of heading 1, a switch to heading 2 and back: New, Open and
// closing still ask "Сохранить данные?", and Cancel keeps the edit.
TEST_F(PvChangedDataTest, QuestionsAfterAHeadingSwitch) {
    struct TEdit {
        const char* name;
        std::function<void()> edit;
    };
    const TEdit edits[] = {
        {"duct length", [&] { type(QStringLiteral("edtLtr"), QStringLiteral("650")); }},
        {"diesel count", [&] { type(QStringLiteral("ndzv"), QStringLiteral("3")); }},
        {"crosscut cell", [&] { w->KwerGrid().setData(w->KwerGrid().index(2, 1), "15"); }},
        {"heading name", [&] { w->List().setData(w->List().index(1, 1), "Новый штрек"); }},
        {"association", [&] { type(QStringLiteral("objed"), QStringLiteral("Другое")); }},
    };
    struct TCommand {
        const char* name;
        std::function<bool()> run; // true when the data were kept
    };
    w->show();
    const TCommand commands[] = {
        {"Новые",
         [&] {
             w->Dan_NewClick();
             return w->Data().HeadingCount() > 1;
         }},
        {"Загрузить",
         [&] {
             openAnswer = copyFixture(QStringLiteral("two_headings.pvi"));
             w->Dan_LoadClick();
             return w->PvFileName == file;
         }},
        {"closing", [&] { return !w->close(); }},
    };
    for (const TEdit& e : edits)
        for (const TCommand& c : commands) {
            ASSERT_TRUE(w->OpenDataFile(file));
            select(1);
            e.edit();
            select(2);
            select(1);
            PvBoxes().clear();
            PvAnswers() = {ID::CANCEL};
            EXPECT_TRUE(c.run()) << e.name << ", " << c.name;
            EXPECT_EQ(boxesWith(QStringLiteral("Сохранить данные?")), 1)
                << e.name << ", " << c.name;
            EXPECT_TRUE(w->isVisible());
        }
    // Saved, nothing is asked any more.
    ASSERT_TRUE(w->OpenDataFile(file));
    type(QStringLiteral("edtLtr"), QStringLiteral("651"));
    select(2);
    ASSERT_TRUE(w->Dan_SaveClick());
    select(1);
    PvBoxes().clear();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(PvBoxes().empty());
    TPvDataSet saved;
    ASSERT_TRUE(LoadPviFile(file, saved).Ok);
    EXPECT_EQ(saved.Faces()[1].Input.Ltr, 651.0);
}

// Browsing the headings changes nothing: no question, no results lost.
TEST_F(PvChangedDataTest, SwitchingWithoutAnEditAsksNothing) {
    calculateAll();
    ASSERT_TRUE(w->Dan_SaveClick());
    for (int n = 1; n <= w->Data().HeadingCount(); ++n)
        select(n);
    select(1);
    EXPECT_FALSE(result("p_hvr").isEmpty());
    w->show();
    PvBoxes().clear();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(PvBoxes().empty());
}

// Копия takes the shown heading's edits first, as "+" and a switch do.
TEST_F(PvChangedDataTest, CopyKeepsTheEditsOfTheShownHeading) {
    select(1);
    type(QStringLiteral("edtLtr"), QStringLiteral("640"));
    ASSERT_TRUE(w->TakeEditInProgress());
    type(QStringLiteral("lp"), QStringLiteral("610"));
    ASSERT_TRUE(w->TakeEditInProgress());
    w->BitBtnCopyClick();
    EXPECT_EQ(w->Edit(QStringLiteral("edtLtr"))->text(), QStringLiteral("640"));
    EXPECT_EQ(w->Edit(QStringLiteral("lp"))->text(), QStringLiteral("610"));
    EXPECT_EQ(w->Data().Faces()[1].Input.Ltr, 640.0);
    EXPECT_EQ(QString(w->Data().Faces()[1].Input.Lp), QStringLiteral("610"));
    PvAnswers() = {ID::CANCEL};
    w->Dan_NewClick();
    EXPECT_EQ(boxesWith(QStringLiteral("Сохранить данные?")), 1);

    // A copy into another heading gives it another input: its results go.
    ASSERT_TRUE(w->OpenDataFile(file));
    calculateAll();
    select(3);
    ASSERT_TRUE(hasResults(w->Data().Faces()[3]));
    w->List().SetCells(0, 3, QStringLiteral("1"));
    w->BitBtnCopyClick();
    EXPECT_EQ(w->Data().Faces()[3].Input.Ltr, w->Data().Faces()[1].Input.Ltr);
    EXPECT_TRUE(hasResults(w->Data().Faces()[1]));
    EXPECT_FALSE(hasResults(w->Data().Faces()[3]));
    EXPECT_EQ(result("p_hvr"), QString());
}

// "Удалить" and "Вставить" change the data: New asks, and Cancel keeps the
// list as it became.
TEST_F(PvChangedDataTest, NewAsksAfterDeleteAndAfterInsert) {
    const int n = w->Data().HeadingCount();
    struct TCase {
        const char* name;
        std::function<void()> run;
        int count;
    };
    const TCase cases[] = {
        {"Удалить", [&] { w->BitBtnDelClick(); }, n - 1},
        {"Вставить", [&] { w->BitBtnInsClick(); }, n + 1},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(w->OpenDataFile(file));
        select(2);
        c.run();
        PvBoxes().clear();
        PvAnswers() = {ID::CANCEL};
        w->Dan_NewClick();
        EXPECT_EQ(boxesWith(QStringLiteral("Сохранить данные?")), 1) << c.name;
        EXPECT_EQ(w->Data().HeadingCount(), c.count) << c.name;
        // Saved, the file holds the list as it became.
        PvAnswers() = {ID::YES};
        saveAnswer = dir.filePath(QStringLiteral("list.pvi"));
        w->Dan_NewClick();
        TPvDataSet saved;
        ASSERT_TRUE(LoadPviFile(saveAnswer, saved).Ok) << c.name;
        EXPECT_EQ(saved.HeadingCount(), c.count) << c.name;
    }
}

// "Результаты по 1 выработке" after a save and a reopening prints the row
// of the stored results, blanks where the file keeps nothing (the blade
// angle; from a file written before it kept them, the methane and the air at
// the mouth too), and says that the rest needs a run; no zero stands for an
// unknown value.
TEST_F(PvChangedDataTest, HeadingReportAfterSaveAndReopenPrintsTheStoredRow) {
    calculateAll();
    const QString qvr = result("p_qvr"), qvs = result("p_qvs"), hvr = result("p_hvr");
    const QString saved = dir.filePath(QStringLiteral("heading2.pvi"));
    saveAnswer = saved;
    ASSERT_TRUE(w->miDanSaveAsClick());
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("two_headings.pvi"))));
    ASSERT_TRUE(w->OpenDataFile(saved));
    ASSERT_EQ(result("p_hvr"), hvr);
    w->PageRez->setCurrentIndex(2);
    shot(QStringLiteral("heading_reopened_length_tab.png"));
    w->PageRez->setCurrentIndex(0);

    w->RepEditor->clear();
    w->MenuItem(QStringLiteral("miReportRes1"))->trigger();
    const QStringList lines = w->RepEditor->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 12);
    const QStringList cells = lines.at(10).split(QLatin1Char('!'));
    ASSERT_EQ(cells.size(), 14) << lines.at(10).toStdString();
    EXPECT_EQ(cells.at(2).trimmed(), w->Edit(QStringLiteral("edtLtr"))->text());
    EXPECT_EQ(cells.at(3).trimmed(), result("RD_TipVmp").trimmed());
    EXPECT_EQ(cells.at(4).trimmed(), qvr);
    EXPECT_EQ(cells.at(5).trimmed(), qvs);
    EXPECT_EQ(cells.at(11).trimmed(), hvr);
    // The blade angle is not kept; the methane and the air at the mouth of
    // the dead end are.
    EXPECT_EQ(cells.at(6).trimmed(), QString());
    for (int i : {8, 10})
        EXPECT_FALSE(cells.at(i).trimmed().isEmpty()) << i;
    EXPECT_TRUE(lines.at(11).contains(QStringLiteral("\"Расчет\""))) << lines.at(11).toStdString();
    shot(QStringLiteral("heading_report_reopened.png"));

    // A file written before it kept them: blanks for the methane and the air
    // at the mouth too.
    ASSERT_TRUE(w->OpenDataFile(PvAsWrittenBefore(saved)));
    w->RepEditor->clear();
    w->MenuItem(QStringLiteral("miReportRes1"))->trigger();
    const QStringList older = w->RepEditor->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(older.size(), 12);
    const QStringList olderCells = older.at(10).split(QLatin1Char('!'));
    ASSERT_EQ(olderCells.size(), 14) << older.at(10).toStdString();
    EXPECT_EQ(olderCells.at(4).trimmed(), qvr);
    for (int i : {6, 8, 10})
        EXPECT_EQ(olderCells.at(i).trimmed(), QString()) << i;

    // After a run the table along the heading is the run's again.
    w->Calculate();
    EXPECT_FALSE(w->Memo1w->toPlainText().contains(QStringLiteral("\"Расчет\"")));
}
