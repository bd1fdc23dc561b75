// The heading window asks before replacing its data only when something
// would be lost, a failed run shows nothing false for the heading shown,
// and a table of results with nothing to print says so.
#include "PvWindowFixture.h"
#include "TestSupport.h"

#include "AReportDocs.h"
#include "VentPvReportAll.h"
#include "VentPvReportWord.h"
#include "fPvReport.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <functional>

namespace {

const QString kAskSave = QStringLiteral("Сохранить данные?");

// The value controls of the results panel.
const char* const kPanel[] = {"RD_izpp", "RD_ipt",    "p_qvr",  "p_qvs",     "p_qzprp",
                              "p_hvr",   "RD_TipVmp", "RD_dtr", "edtResQzp", "RD_Kuttr"};

// Runs while a message box is up, as the user sees the window behind it.
std::function<void(const QString&)>& WhileBoxIsUp() {
    static std::function<void(const QString&)> f;
    return f;
}

int32_t watchingBox(const AWideChar* text, const AWideChar* caption, int32_t flags) {
    if (WhileBoxIsUp())
        WhileBoxIsUp()(AWideToQString(text));
    return PvRecordBox(text, caption, flags);
}

class PvAsksAndShowsTest : public PvWindowTest {
protected:
    void SetUp() override {
        PvWindowTest::SetUp();
        Utils_SetDecimalSeparator(QLatin1Char(','));
        file = copyFixture(QStringLiteral("example.pvi"));
        ASSERT_TRUE(w->OpenDataFile(file));
    }
    void TearDown() override {
        WhileBoxIsUp() = nullptr;
        PvWindowTest::TearDown();
    }
    QStringList panel() const {
        QStringList values;
        for (const char* name : kPanel)
            values << w->ResultLabel(QLatin1String(name))->text();
        return values;
    }
    // Types as the user does and leaves the edit.
    void typeAndLeave(const QString& control, const QString& text) {
        type(control, text);
        emit w->Edit(control)->editingFinished();
    }
    QString file;
};

// Новые right after a save, or a value retyped as it stands: Загрузить
// asks nothing. A value that changed is still asked about.
TEST_F(PvAsksAndShowsTest, LoadAsksOnlyWhenSomethingWouldBeLost) {
    struct TCase {
        const char* what;
        std::function<void()> before;
        bool asked;
    };
    const TCase cases[] = {
        {"Новые right after a save", [&] { w->Dan_NewClick(); }, false},
        {"the depth retyped as it stands",
         [&] { typeAndLeave(QStringLiteral("h"), w->Edit(QStringLiteral("h"))->text()); }, false},
        {"the association retyped as it stands",
         [&] { typeAndLeave(QStringLiteral("objed"), w->Edit(QStringLiteral("objed"))->text()); },
         false},
        {"Новые, then a depth typed",
         [&] {
             w->Dan_NewClick();
             typeAndLeave(QStringLiteral("h"), QStringLiteral("777"));
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(w->OpenDataFile(file));
        saveAnswer = dir.filePath(QStringLiteral("saved.pvi"));
        ASSERT_TRUE(w->miDanSaveAsClick());
        c.before();
        PvBoxes().clear();
        PvAnswers() = {ID::CANCEL};
        openAnswer = file;
        w->Dan_LoadClick();
        EXPECT_EQ(boxesWith(kAskSave), c.asked ? 1 : 0);
        if (!c.asked) {
            EXPECT_EQ(w->PvFileName, file);
            EXPECT_FALSE(w->PvModified);
        }
        PvAnswers().clear();
        w->PvModified = false;
    }
}

// Heading 4 shown, every heading calculated, then heading 1's dead end made
// shorter than the working: while the box about heading 1 is up, and after
// it, heading 4's panel shows what heading 4 holds, not zeros.
TEST_F(PvAsksAndShowsTest, AFailedRunKeepsThePanelOfAHeadingThatDidNotFail) {
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
    select(1);
    w->Calculate();
    select(4);
    const QStringList shown = panel();
    ASSERT_FALSE(shown.at(5).isEmpty()) << "p_hvr of heading 4";
    select(1);
    typeAndLeave(QStringLiteral("lpt"), QStringLiteral("500"));
    select(4);
    ASSERT_EQ(w->CurrentHeading(), 4);

    QStringList behindTheBox;
    SetMessageBoxProc(watchingBox);
    WhileBoxIsUp() = [&](const QString& text) {
        if (text.contains(QStringLiteral("длина тупика меньше длины выработки")))
            behindTheBox = panel();
    };
    PvBoxes().clear();
    w->Calculate();
    ASSERT_FALSE(behindTheBox.isEmpty()) << "no box about heading 1";
    if (!vztest::ShotPath(QStringLiteral("x")).isEmpty()) {
        w->resize(1500, 900);
        w->show();
        QApplication::processEvents();
        vztest::SaveShot(w->grab(), QStringLiteral("heading_4_after_failed_run.png"));
    }
    EXPECT_EQ(behindTheBox, shown);
    EXPECT_EQ(panel(), shown);
}

// A file whose headings hold no results: "Все выработки" and the report of
// every heading print their title and a line that says there is nothing.
TEST_F(PvAsksAndShowsTest, TheTableOfEveryHeadingWithoutResultsSaysSo) {
    SetReportRunFolder(dir.filePath(QStringLiteral("run")));
    openAnswer = file;
    w->Dan_LoadClick();
    ASSERT_EQ(w->PvFileName, file);
    const QString table = w->MemoOb->toPlainText();
    EXPECT_TRUE(table.contains(QStringLiteral("Р Е З У Л Ь Т А Т Ы"))) << table.toStdString();
    EXPECT_TRUE(table.contains(kPvNoResults)) << table.toStdString();
    EXPECT_TRUE(table.contains(QStringLiteral("Наименование выработки")));
    if (!vztest::ShotPath(QStringLiteral("x")).isEmpty()) {
        w->resize(1500, 900);
        w->show();
        w->PageRez->setCurrentWidget(w->MemoOb);
        QApplication::processEvents();
        vztest::SaveShot(w->grab(), QStringLiteral("all_headings_without_results.png"));
    }

    w->RepEditor->clear();
    w->MenuItem(QStringLiteral("miReportResOb"))->trigger();
    const QString report = w->RepEditor->toPlainText();
    EXPECT_TRUE(report.contains(QStringLiteral("Р Е З У Л Ь Т А Т Ы"))) << report.toStdString();
    EXPECT_TRUE(report.contains(kPvNoResults)) << report.toStdString();

    // The report of the heading shown says it as well.
    w->ShowWorkPanel();
    w->RepEditor->clear();
    w->MenuItem(QStringLiteral("miReportRes1"))->trigger();
    EXPECT_TRUE(w->RepEditor->toPlainText().contains(kPvNoResults));
    SetReportRunFolder(QString());
}

// "Протокол" without a run says there is none; after an input change it
// says that it is the protocol of the run before.
TEST_F(PvAsksAndShowsTest, TheProtocolReportSaysWhenItIsNotOfTheInputShown) {
    auto protocol = [&] {
        w->RepEditor->clear();
        w->MenuItem(QStringLiteral("Rez_Protokol"))->trigger();
        const QString text = w->RepEditor->toPlainText();
        w->ShowWorkPanel();
        return text;
    };
    EXPECT_TRUE(protocol().contains(kPvNoResults));
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
    select(1);
    w->Calculate();
    const QString earlier = QStringLiteral("Примечание: протокол предыдущего расчета");
    EXPECT_FALSE(protocol().contains(earlier));
    typeAndLeave(QStringLiteral("h"), QStringLiteral("777"));
    EXPECT_TRUE(protocol().startsWith(earlier));
}

} // namespace

namespace {

// The whole duct length and the first section's length are told apart by
// their captions.
TEST_F(PvAsksAndShowsTest, TheTwoDuctLengthsHaveCaptionsOfTheirOwn) {
    auto captionOf = [&](const char* edit) {
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->buddy() == w->Edit(QLatin1String(edit)))
                return l->text();
        return QString();
    };
    EXPECT_EQ(captionOf("ltr1_1"), QStringLiteral("Длина 1 участка трубопровода, м"));
    QStringList captions;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->text().contains(QStringLiteral("трубопровода, м")) &&
            l->text().startsWith(QStringLiteral("Длина")))
            captions << l->text();
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Длина 1 участка трубопровода, м"),
                                     QStringLiteral("Длина трубопровода, м")}));
}

// A heading no fan can supply: the box says why, the panel shows the air it
// needs and no fan figure, the tables say what their air columns hold.
TEST_F(PvAsksAndShowsTest, NoFanShowsTheAirNeededAndNoFanFigure) {
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
    select(1);
    typeAndLeave(QStringLiteral("s"), QStringLiteral("61"));
    typeAndLeave(QStringLiteral("pvv"), QString());
    PvBoxes().clear();
    w->Calculate();
    ASSERT_EQ(PvBoxes().size(), 1u);
    EXPECT_TRUE(PvBoxes()[0].text.contains(QStringLiteral("вентилятор не подобран")))
        << PvBoxes()[0].text.toStdString();
    // The data show air in m³/min: 15.25 m³/s.
    EXPECT_EQ(w->ResultLabel(QStringLiteral("edtResQzp"))->text(), QStringLiteral("915,0"));
    EXPECT_FALSE(w->ResultLabel(QStringLiteral("edtResQu_prin"))->text().isEmpty());
    for (const char* name : {"p_qzprp", "p_qtupik", "p_qpp", "p_qvr", "p_qvs", "p_hvr"})
        EXPECT_TRUE(w->ResultLabel(QLatin1String(name))->text().isEmpty()) << name;
    EXPECT_EQ(w->ResultLabel(QStringLiteral("RD_TipVmp"))->text(), QStringLiteral("не подо-"));
    EXPECT_TRUE(w->Memo1w->toPlainText().endsWith(PvNoFanNote()));
    EXPECT_TRUE(w->MemoOb->toPlainText().contains(PvNoFanNote()));
    if (const QString shots = qEnvironmentVariable("VZ_PV_SHOTS"); !shots.isEmpty()) {
        w->showNormal();
        w->resize(1300, 850);
        w->show();
        w->grab().save(shots + QStringLiteral("/no_fan.png"));
    }
}

} // namespace
