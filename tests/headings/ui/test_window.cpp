// The heading window: its controls by name, the transfer between the
// controls and the heading records, the list commands, the results tab and
// the file commands with each answer.
#include "PvWindowFixture.h"
#include "SeparatorParams.h"

#include "AUIGrid.h"
#include "VentPvCalc.h"
#include "VentPvDataUtils.h"
#include "VentPvFormTables.h"
#include "VentPvProtocol.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

namespace {

// Scans the input tabs in table order and returns the first definition whose control name matches.
// The result refers into the tables themselves, so it stays usable only while they exist. An
// unknown name throws, which GoogleTest reports as a failure of the calling test. The common
// fields are not searched: a name that only PvCommonFields() lists would throw too.
const TPvFieldDef& field(const QString& control) {
    for (const TPvTabDef& tab : PvInputTabs())
        for (const TPvFieldDef& f : tab.Fields)
            if (QLatin1String(f.Control) == control)
                return f;
    throw std::runtime_error("no field " + control.toStdString());
}

} // namespace

TEST_F(PvWindowTest, EveryControlOfTheTablesIsFoundByName) {
    int edits = 0;
    for (const TPvTabDef& tab : PvInputTabs())
        for (const TPvFieldDef& f : tab.Fields) {
            TPvEdit* e = w->Edit(QLatin1String(f.Control));
            // Fatal, because the next line dereferences the edit. The other name checks use
            // EXPECT, so one run reports every missing control at once.
            ASSERT_NE(e, nullptr) << f.Control;
            EXPECT_EQ(e->Limit(), f.Limit) << f.Control;
            ++edits;
        }
    for (const TPvCommonDef& f : PvCommonFields())
        EXPECT_NE(w->Edit(QLatin1String(f.Control)), nullptr) << f.Control;
    // Keeps the loops from passing on empty or shortened tables: with no fields they would compare
    // nothing and still succeed.
    EXPECT_GT(edits, 90);
    for (const char* name : {"edtLtr", "edtX0"})
        EXPECT_NE(w->Edit(QLatin1String(name)), nullptr) << name;
    EXPECT_NE(w->findChild<QCheckBox*>(QStringLiteral("cbVent10")), nullptr);
    EXPECT_NE(w->findChild<TAUIStringGrid*>(QStringLiteral("TablWyr")), nullptr);
    EXPECT_NE(w->findChild<TAUIStringGrid*>(QStringLiteral("TablKwer")), nullptr);
    for (const char* name :
         {"BitBtnLoad", "BitBtnSave", "btnCalc", "ButonGrafic", "BitBtnCalc", "BitBtnWord",
          "BitBtn1", "btnPerspectivaDraw", "btnPerspectivaOz", "btnPerspectivaPv"})
        EXPECT_NE(w->findChild<QToolButton*>(QLatin1String(name)), nullptr) << name;
    for (const char* name : {"Dan_New", "Dan_Load", "Dan_Save", "miDanSaveAs", "Dan_KoefUt",
                             "Dan_Exit", "Rascet", "OtchWordID1W", "OtchWordR1WO", "OtchWordR1W100",
                             "OtchWordR1WVse", "Serv_word", "Serv_Calc", "N2", "N3"})
        EXPECT_NE(w->MenuItem(QLatin1String(name)), nullptr) << name;
    for (const char* name :
         {"RD_izpp",       "RD_ipt",     "RD_ipp",       "edtResQzp", "RD_qzpf1",
          "RD_qzpf2",      "RD_Qzp_Vmp", "RD_qzpf3",     "RD_qzpf4",  "RD_qzpf5",
          "edtResQu_prin", "RD_QpDzv",   "edtResQu_met", "RD_pr_qpp", "p_qzprp",
          "p_qtupik",      "p_qpp",      "p_qvr",        "p_qvs",     "p_hvr",
          "RD_TipVmp",     "RD_Sxema",   "RD_dtr",       "RD_Kuttr",  "edtC0_Vmp_Res"})
        EXPECT_NE(w->ResultLabel(QLatin1String(name)), nullptr) << name;
    // The loop below reads nine captions with at(i), so a wrong page count must stop the test
    // first. The order matters to callers as well: the picture test picks tabs by index, where 4
    // is "Трубопровод" and 8 is "Дизелевозы".
    ASSERT_EQ(w->PageControl1->count(), 9);
    const QStringList tabs = {"Общие",    "Техн.",  "Геология", "Дополн.",   "Трубопровод",
                              "Квершлаг", "Аналог", "СО2",      "Дизелевозы"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(w->PageControl1->tabText(i), tabs.at(i));
    EXPECT_EQ(w->PageControl1->currentIndex(), 1); // "Техн." after preparing
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Проветривание подготовительных забоев"));
}

// Typing into the edits and storing: what the edit takes is kept whole,
// either separator, blanks.
struct TTransferCase {
    // Object name of the edit and also the key for field(), so one string drives both the typing
    // and the reading back.
    const char* control;
    const char* typed; // "," stands for the decimal separator of the run
    // What the field's Get must return after the store. It has a point whichever separator was
    // typed: "12,55" and "12.55" both end as "12.55".
    const char* stored;
};

// Runs the window fixture once for each decimal separator; GetParam() is the character of the
// current run.
class PvTransferTest : public PvWindowTest, public ::testing::WithParamInterface<QChar> {};

TEST_P(PvTransferTest, TypedTextsAreStoredAsTheTablesSay) {
    // Set before anything is typed, because the typed texts below are built with this separator
    // and the window has to read them with the same one.
    Utils_SetDecimalSeparator(GetParam());
    const TTransferCase cases[] = {
        {"s", "12,55", "12.55"},          // the edit takes what the field keeps
        {"t", "120", "120"},              // so does a time of airing
        {"x", "1,5", "1.5"},              // either separator
        {"vp", "1 500", "1500"},          // blanks dropped
        {"TipDzv", "Пр 1", "Пр 1"},       // a type name keeps its blanks
        {"nameva", "Штрек 5", "Штрек 5"}, // a typed one keeps them
        {"lpu", "50", "50"},
        {"nl", "12345", "1234"}, // the edit stops where the field does
        {"tiptr1_1", "ГП", "ГП"},
    };
    // All texts are typed into one heading and stored together afterwards, so this also shows that
    // no field overwrites another. For that to work each case needs its own control.
    for (const TTransferCase& c : cases) {
        QString typed = QString::fromUtf8(c.typed);
        // With a point as the parameter, "12,55" is typed as "12.55"; with a comma the text stays
        // as the table has it. Cases without a comma are the same in both runs.
        typed.replace(QLatin1Char(','), GetParam());
        type(QLatin1String(c.control), typed);
    }
    type(QStringLiteral("x"), QStringLiteral("1") + GetParam() + QStringLiteral("5"));
    w->StoreCurrentHeading();
    // Headings are numbered from 1, so this is the record of the first heading. It is read only
    // after StoreCurrentHeading() has moved the edits into it.
    const TPvFace& face = w->Data().Faces()[1];
    for (const TTransferCase& c : cases)
        EXPECT_EQ(field(QLatin1String(c.control)).Get(face), QString::fromUtf8(c.stored))
            << c.control;
    // Stored in the heading, not yet saved: the data stay marked.
    EXPECT_TRUE(w->PvModified);
    // The comma typed into "1,5" reaches the record as a point either way.
    EXPECT_EQ(QString(face.Input.X), QStringLiteral("1.5"));
}

TEST_P(PvTransferTest, DefaultsCarryTheUsersSeparator) {
    Utils_SetDecimalSeparator(GetParam());
    // Puts the defaults into the edits only; the record gets them from the StoreCurrentHeading()
    // call further down.
    w->ClearInput();
    const QString sep = GetParam();
    EXPECT_EQ(w->Edit(QStringLiteral("s"))->text(),
              QStringLiteral("0") + sep + QStringLiteral("0"));
    EXPECT_EQ(w->Edit(QStringLiteral("aNO2"))->text(),
              QStringLiteral("0") + sep + QStringLiteral("00000"));
    // This default and the one of edtC0 show a point in both runs, unlike those of "s" and "aNO2"
    // above. The comma appears in "lpu" once the heading is shown from its record, as the test
    // with refused numbers checks.
    EXPECT_EQ(w->Edit(QStringLiteral("lpu"))->text(), QStringLiteral("20.0"));
    EXPECT_EQ(w->Edit(QStringLiteral("edtC0"))->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->Edit(QStringLiteral("edtKsb"))->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Edit(QStringLiteral("spv"))->text(), QString());
    EXPECT_EQ(w->Edit(QStringLiteral("datea"))->text(), PvDefaultDateText(QDate::currentDate()));
    // Stored back, they are the core's defaults of a new heading.
    w->StoreCurrentHeading();
    // Built without the window: an empty record plus the core's defaults. Comparing against it
    // shows that the trip through the edits and their separator gives the same text as the core
    // does.
    TPvFace expected;
    ApplyPvInputDefaults(expected, QDate::currentDate());
    const TPvFace& face = w->Data().Faces()[1];
    EXPECT_EQ(QString(face.Input.S), QString(expected.Input.S));
    EXPECT_EQ(QString(face.Input.ANO2), QString(expected.Input.ANO2));
    // The CO2 analog's name is stored as typed, so its zero keeps the separator.
    EXPECT_EQ(QString(face.CO.NamevC),
              PvDefaultText(field(QStringLiteral("namevC")), QDate::currentDate()));
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, PvTransferTest,
                         ::testing::Values(QLatin1Char('.'), QLatin1Char(',')),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in the names
                             // of parameterized tests, so the separator is spelled out as a word.
                             // The two names must also differ.
                             return info.param == QLatin1Char('.') ? std::string("point")
                                                                   : std::string("comma");
                         });

TEST_F(PvWindowTest, ShownHeadingKeepsItsStoredFaceZoneLength) {
    // Written straight into the record, past the edits, so that showing the heading is the step
    // under test. The store that follows must bring back 50 and not the default of 20.
    w->Data().Faces()[1].Input.Lpu = QStringLiteral("50");
    w->ShowHeadingInput();
    EXPECT_EQ(w->Edit(QStringLiteral("lpu"))->text(), QStringLiteral("50"));
    w->StoreCurrentHeading();
    EXPECT_EQ(QString(w->Data().Faces()[1].Input.Lpu), QStringLiteral("50"));
    // One left empty shows empty: it never comes back as 20 m that Расчет
    // would then compute with.
    w->Data().Faces()[1].Input.Lpu = QString();
    // The edit still holds "50" from the first half, so an empty text here also shows that an
    // empty field overwrites what was displayed before.
    w->ShowHeadingInput();
    EXPECT_EQ(w->Edit(QStringLiteral("lpu"))->text(), QString());
}

TEST_F(PvWindowTest, NumbersShowTheUsersSeparatorAndATextThatIsNoNumberIsRefused) {
    Utils_SetDecimalSeparator(QLatin1Char(','));
    TPvFace& face = w->Data().Faces()[1];
    face.Input.S = QStringLiteral("12.5");
    face.Input.Lp = QStringLiteral("600");
    face.Input.H = QStringLiteral("650");
    face.Input.S2 = QStringLiteral("9.5");
    // Ltr is a number in the record, while the fields above are texts. It therefore has no
    // separator of its own, and it is compared as a double at the end.
    face.Input.Ltr = 620;
    w->ShowHeadingInput();
    EXPECT_EQ(w->Edit(QStringLiteral("s"))->text(), QStringLiteral("12,5"));
    // The test never sets this field, so it is the default of a new heading, stored with a point
    // and shown with the comma of this run.
    EXPECT_EQ(w->Edit(QStringLiteral("lpu"))->text(), QStringLiteral("20,0"));

    struct TCase {
        const char* control;
        // Text that is not a number although it may look like one: "8OO" has two letters O, and
        // "9,5," ends with a second comma.
        const char* typed;
        // Row caption that the message must quote, so the user can tell which field was refused.
        const char* caption;
        // Text the edit must fall back to, as the record shows it: after "12a" the field reads
        // "12,5" again, not empty and not "12".
        const char* kept;
    };
    const TCase cases[] = {
        {"lp", "8OO", "Длина выработки (до ВМП), м", "600"},
        {"s", "12a", "Сечение в свету, м2", "12,5"},
        {"h", "six", "Глубина разработки, м", "650"},
        {"s2", "9,5,", "Сечение участка, м2", "9,5"}, // the second control of a row
        {"edtLtr", "6 2 0x", "Длина трубопровода, м", "620"},
    };
    for (const TCase& c : cases) {
        // Emptied for each case, so the count of one below belongs to this control alone.
        PvBoxes().clear();
        // Comparing with a std::string compares the characters; two const char pointers would
        // compare addresses. The pipeline length is reached through its own member, the others by
        // name.
        TPvEdit* e =
            c.control == std::string("edtLtr") ? w->edtLtr : w->Edit(QLatin1String(c.control));
        ASSERT_NE(e, nullptr) << c.control;
        e->setText(QString::fromUtf8(c.typed));
        // In Qt setText() does not send editingFinished, which comes from Enter or from leaving
        // the field. The test sends it by hand to start the check of the number.
        emit e->editingFinished();
        ASSERT_EQ(PvBoxes().size(), 1u) << c.control;
        EXPECT_EQ(PvBoxes()[0].text,
                  BadNumberText(QString::fromUtf8(c.caption), QString::fromUtf8(c.typed)));
        EXPECT_EQ(e->text(), QString::fromUtf8(c.kept)) << c.control;
    }
    // A number of either separator, or nothing, is taken without a word.
    PvBoxes().clear();
    // The user's separator is the comma here, yet the point is accepted as well. The empty text
    // comes last and must not raise the message either.
    for (const char* typed : {"13,5", "13.5", ""}) {
        w->Edit(QStringLiteral("s"))->setText(QString::fromUtf8(typed));
        emit w->Edit(QStringLiteral("s"))->editingFinished();
    }
    EXPECT_TRUE(PvBoxes().empty());
    w->Edit(QStringLiteral("s"))->setText(QStringLiteral("13,5"));
    w->StoreCurrentHeading();
    EXPECT_EQ(QString(face.Input.S), QStringLiteral("13.5"));
    // The refused "8OO" and "6 2 0x" were put back in their edits before this store, so both
    // lengths are still the ones set at the start.
    EXPECT_EQ(QString(face.Input.Lp), QStringLiteral("600"));
    EXPECT_DOUBLE_EQ(face.Input.Ltr, 620.0);
    Utils_SetDecimalSeparator(QChar());
}

TEST_F(PvWindowTest, TypedPairedMethodShowsTheCheckBoxOnlyWhenShownAgain) {
    type(QStringLiteral("edtPpv"), QStringLiteral("СП"));
    // isHidden() gives the state of the check box itself. isVisible() would be false for any child
    // of a window that is not on the screen, so it could not tell the two cases apart.
    EXPECT_TRUE(w->cbVent10->isHidden());
    // Selecting the row that is already current shows the heading again, and only then does the
    // check box follow the method: "СП" brings it up, "ОД" below hides it.
    w->SelectHeadingRow(1);
    EXPECT_FALSE(w->cbVent10->isHidden());
    type(QStringLiteral("edtPpv"), QStringLiteral("ОД"));
    w->SelectHeadingRow(1);
    EXPECT_TRUE(w->cbVent10->isHidden());
}

TEST_F(PvWindowTest, ChangedInputTurnsTheResultsHeaderRose) {
    // Cleared by hand, so the mark checked after typing can come only from this one edit.
    w->PvModified = false;
    type(QStringLiteral("h"), QStringLiteral("700"));
    EXPECT_TRUE(w->PvModified);
    // The colour tells the user that the results no longer belong to the input. A calculation sets
    // it back, which the test over all headings checks.
    EXPECT_EQ(w->Panel9->palette().color(QPalette::Window), QColor(255, 240, 240));
    // The diesel tab and the common tab change nothing.
    w->PvModified = false;
    type(QStringLiteral("ndzv"), QStringLiteral("2"));
    type(QStringLiteral("objed"), QStringLiteral("Х"));
    EXPECT_FALSE(w->PvModified);
}

// ---- list commands ---------------------------------------------------------------

class PvListTest : public PvWindowTest {
protected:
    // The base goes first, since it provides the window used here. GoogleTest does not run the
    // test body after a failed ASSERT in SetUp, so the list tests can rely on the file being open.
    // They need at least three headings because some of them select row 3 or read record 3
    // directly.
    void SetUp() override {
        PvWindowTest::SetUp();
        ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
        n = w->Data().HeadingCount();
        ASSERT_GE(n, 3);
    }
    // Column 0 of the list holds the numbers and column 1 the names. Row 0 is the header, so a row
    // index is also the index of the heading's record.
    QString name(int row) { return w->List().Cells(1, row); }
    // Number of headings right after opening. It is not updated later, so tests compare with n + 1
    // after an insert and n - 1 after a delete.
    int n = 0;
};

TEST_F(PvListTest, CopyIntoRowOneCopiesNothing) {
    const TPvFace before = w->Data().Faces()[1];
    select(1);
    // The number typed into the selected row names the heading to copy from. For any row but the
    // first, "2" would fetch the input of heading 2.
    w->List().SetCells(0, 1, QStringLiteral("2"));
    w->BitBtnCopyClick();
    EXPECT_EQ(w->Data().Faces()[1].Input.S, before.Input.S);
    // The typed "2" stays, so the command returns before its renumbering step. With an unmatched
    // number in another row the renumbering does take place, as a later test shows.
    EXPECT_EQ(w->List().Cells(0, 1), QStringLiteral("2")); // no renumbering
    EXPECT_EQ(w->CurrentHeading(), 1);
}

TEST_F(PvListTest, CopyTakesTheInputOfTheNumberedHeadingAndRenumbers) {
    select(3);
    const QString sourceName = name(1);
    // Row 3 now asks for the input of heading 1. After the copy the numbers must run 1, 2, 3
    // again, otherwise two rows would both carry the number 1.
    w->List().SetCells(0, 3, QStringLiteral("1"));
    w->BitBtnCopyClick();
    EXPECT_EQ(w->Data().Faces()[3].Input.Lp, w->Data().Faces()[1].Input.Lp);
    EXPECT_EQ(name(3), sourceName);
    // The name is kept twice, in the list cell and in the record, and the copy has to bring both
    // along.
    EXPECT_EQ(w->Data().Faces()[3].Input.Name, sourceName);
    // Numbers are padded to two places: heading 3 reads " 3" and heading 10 reads "10". Later
    // comparisons of this column depend on the blank.
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(w->List().Cells(0, i), QString::asprintf("%2d", i));
    EXPECT_EQ(w->List().Cells(0, 1), QStringLiteral(" 1"));
    // Heading 3 is still the one shown, so its edits must be refreshed too. Stale edits would be
    // written over the copied record by the next store.
    EXPECT_EQ(w->Edit(QStringLiteral("lp"))->text(), QString(w->Data().Faces()[1].Input.Lp));
}

TEST_F(PvListTest, CopyWithAnUnmatchedNumberOnlyRenumbers) {
    select(2);
    const TPvFace before = w->Data().Faces()[2];
    w->List().SetCells(0, 2, QStringLiteral("77"));
    w->BitBtnCopyClick();
    EXPECT_EQ(w->Data().Faces()[2].Input.Lp, before.Input.Lp);
    EXPECT_EQ(w->List().Cells(0, 2), QStringLiteral(" 2"));
}

TEST_F(PvListTest, InsertAfterTheLastRowStoresTheShownHeadingFirst) {
    select(n);
    // Typed but not stored by the test. Insert has to store it before it shows the new heading, or
    // the 777 would be lost with the old contents of the edits.
    type(QStringLiteral("h"), QStringLiteral("777"));
    w->BitBtnInsClick();
    EXPECT_EQ(w->Data().HeadingCount(), n + 1);
    // Index n is still the old last heading; the new one is n + 1, and nothing had to move.
    EXPECT_EQ(QString(w->Data().Faces()[n].Input.H), QStringLiteral("777"));
    EXPECT_EQ(w->CurrentHeading(), n + 1);
    // The new heading shows the values of a new data set, and its number.
    EXPECT_EQ(w->Edit(QStringLiteral("h"))->text(), QStringLiteral("0"));
    EXPECT_EQ(name(n + 1), QString());
    EXPECT_EQ(w->List().Cells(0, n + 1).trimmed(), QString::number(n + 1));
}

TEST_F(PvListTest, InsertInTheMiddleMovesTheRecordsBelow) {
    const QString second = name(2);
    // A copy, not a reference: the insert moves the records, so record 2 will hold the new heading
    // afterwards.
    const TPvFace secondFace = w->Data().Faces()[2];
    select(1);
    w->BitBtnInsClick();
    // From row 1 the new heading goes in at 2 and the old second one becomes 3. The list and the
    // records are two separate stores, so the name and the input are each checked at the new
    // place.
    EXPECT_EQ(name(3), second);
    EXPECT_EQ(w->Data().Faces()[3].Input.Lp, secondFace.Input.Lp);
    EXPECT_EQ(w->CurrentHeading(), 2);
}

TEST_F(PvListTest, DeleteOfTheLastRowShowsTheRowThatBecomesSelected) {
    const TPvFace before = w->Data().Faces()[n - 1];
    select(n);
    w->BitBtnDelClick();
    EXPECT_EQ(w->Data().HeadingCount(), n - 1);
    EXPECT_EQ(w->CurrentHeading(), n - 1);
    // Compares the complete input, its number included. Removing the last row leaves the headings
    // above untouched, and the selection drops from n to n - 1.
    EXPECT_EQ(w->Data().Faces()[n - 1].Input, before.Input); // no record moved
    EXPECT_EQ(w->Edit(QStringLiteral("lp"))->text(), QString(before.Input.Lp));
    // The deleted heading is a change still to be saved.
    EXPECT_TRUE(w->PvModified);
}

TEST_F(PvListTest, DeleteInTheMiddleMovesTheRecordsUp) {
    // Taken by value before the delete, which overwrites record 2 and shifts what follows it.
    const TPvFace third = w->Data().Faces()[3];
    const QString thirdName = name(3);
    select(2);
    w->BitBtnDelClick();
    EXPECT_EQ(name(2), thirdName);
    // Under the number of its new row.
    TPvID_M moved = third.Input;
    // The only field allowed to change on the way up, from 3 to 2. With it set, the comparison
    // below covers all the rest of the input.
    moved.Number = 2;
    EXPECT_EQ(w->Data().Faces()[2].Input, moved);
    EXPECT_EQ(w->CurrentHeading(), 2);
}

TEST_F(PvWindowTest, InsertRefusesAtOneHundredAndDeleteEmptiesTheOnlyHeading) {
    // One heading: Delete empties it and the list keeps its row.
    w->List().SetCells(1, 1, QStringLiteral("Штрек"));
    // The name sits in the list and the depth in the record, so emptying the only heading has to
    // clear both places.
    w->Data().Faces()[1].Input.H = QStringLiteral("500");
    select(1);
    w->BitBtnDelClick();
    EXPECT_EQ(w->Data().HeadingCount(), 1);
    EXPECT_EQ(w->List().Cells(1, 1), QString());
    EXPECT_NE(QString(w->Data().Faces()[1].Input.H), QStringLiteral("500"));

    // One row more than headings because of the header row. This fills the list to its limit
    // without inserting the headings one by one.
    w->List().SetRowCount(PvMaxHeadings + 1);
    select(PvMaxHeadings);
    PvBoxes().clear();
    w->BitBtnInsClick();
    EXPECT_EQ(w->Data().HeadingCount(), PvMaxHeadings);
    // The refusal must come before any row is added. A list one row longer than the records would
    // offer a heading that has no place to be stored.
    EXPECT_EQ(w->List().RowCount(), PvMaxHeadings + 1);
    ASSERT_EQ(PvBoxes().size(), 1u);
    EXPECT_TRUE(PvBoxes().front().text.contains(QStringLiteral("100")));
}

// ---- results ------------------------------------------------------------------------

class PvResultsTest : public PvWindowTest, public ::testing::WithParamInterface<QChar> {};

TEST_P(PvResultsTest, FlowsFollowTheUnitsSwitch) {
    Utils_SetDecimalSeparator(GetParam());
    const QString s = GetParam();
    // A record of the test's own, handed directly to ShowHeadingResults(). Only the units switch
    // is taken from the window's data.
    TPvFace face;
    face.Results.Complete = true; // as a calculation leaves them
    face.Results.Qzp1 = 0.5;
    face.Results.Qu_prin = 0.5;
    face.Results.Qpp = 0.25;
    face.Results.Qtupik = 0.5;
    face.Results.TipVmp = QStringLiteral("ВМ-6");
    face.Results.Kuttr = QStringLiteral("не_опред");
    w->Data().Common.Pei = QStringLiteral("1");
    w->ShowHeadingResults(face);
    // Flows are kept in m3/s, and the switch "1" shows them per minute: 0.5 x 60 = 30, with one
    // decimal.
    EXPECT_EQ(w->ResultLabel(QStringLiteral("RD_qzpf1"))->text(),
              QStringLiteral("30") + s + QStringLiteral("0"));
    // This flow is not converted. The same 0.5 that reads 30 per minute in the field above stays
    // 0.50 here, with two decimals.
    EXPECT_EQ(w->ResultLabel(QStringLiteral("edtResQu_prin"))->text(),
              QStringLiteral("0") + s + QStringLiteral("50"));
    EXPECT_EQ(w->ResultLabel(QStringLiteral("p_qpp"))->text(),
              QStringLiteral("15") + s + QStringLiteral("0"));
    EXPECT_EQ(w->ResultLabel(QStringLiteral("p_qtupik"))->text(),
              QStringLiteral("30") + s + QStringLiteral("0"));
    EXPECT_EQ(w->ResultLabel(QStringLiteral("RD_TipVmp"))->text(), QStringLiteral("ВМ-6"));
    // The text "не_опред" stands where a number is expected and is shown in red. The second half
    // of the test checks that a number takes the red away again.
    EXPECT_EQ(w->RD_Kuttr->palette().color(QPalette::WindowText), QColor(Qt::red));
    // The captions say the unit the values are in.
    auto caption = [&](const char* name) {
        return w->findChild<QLabel*>(QLatin1String(name))->text();
    };
    EXPECT_EQ(caption("Label66"), QStringLiteral("Требуемый расход воздуха, м3/мин :"));
    EXPECT_EQ(caption("Label72"), QStringLiteral("Расход воздуха в месте устан. ВМП, м3/мин"));
    // A stored text read from a file shows the user's separator.
    face.Results.Qvr = QStringLiteral("187.5");
    w->ShowHeadingResults(face);
    EXPECT_EQ(w->ResultLabel(QStringLiteral("p_qvr"))->text(),
              QStringLiteral("187") + s + QStringLiteral("5"));

    w->Data().Common.Pei = QStringLiteral("0");
    // The second name was empty in the first half, where the label showed "ВМ-6" alone. When both
    // are set they are joined with " + ".
    face.Results.TipVmp2 = QStringLiteral("ВМ-5");
    face.Results.Kuttr = QStringLiteral("1.12");
    w->ShowHeadingResults(face);
    // Per second the value is not multiplied, and more decimals are shown: three here, two for
    // p_qtupik below.
    EXPECT_EQ(w->ResultLabel(QStringLiteral("RD_qzpf1"))->text(),
              QStringLiteral("0") + s + QStringLiteral("500"));
    EXPECT_EQ(w->ResultLabel(QStringLiteral("p_qtupik"))->text(),
              QStringLiteral("0") + s + QStringLiteral("50"));
    EXPECT_EQ(w->ResultLabel(QStringLiteral("RD_TipVmp"))->text(), QStringLiteral("ВМ-6 + ВМ-5"));
    EXPECT_EQ(caption("Label66"), QStringLiteral("Требуемый расход воздуха, м3/с :"));
    // Compared with a neighbouring label and not with a fixed colour, so the test does not depend
    // on the style or palette of the machine.
    EXPECT_EQ(w->RD_Kuttr->palette().color(QPalette::WindowText),
              w->RD_dtr->palette().color(QPalette::WindowText));
    // No calculation ran in this test. The label stays empty although the record is marked
    // complete, so its value does not come from the record shown.
    EXPECT_EQ(w->RD_Qzp_Vmp->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, PvResultsTest,
                         ::testing::Values(QLatin1Char('.'), QLatin1Char(',')),
                         [](const auto& info) {
                             return info.param == QLatin1Char('.') ? std::string("point")
                                                                   : std::string("comma");
                         });

// Calculated, saved and opened again: the file keeps every result, and each
// shows as it did after the calculation. A file written before the file kept
// them all holds only some: those show as they did, the others are unknown
// until the heading is calculated again and show empty, not as zeros.
TEST_P(PvResultsTest, ResultsReadBackAsCalculatedOrEmptyWhenNotKept) {
    Utils_SetDecimalSeparator(GetParam());
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    // With "0" the calculation covers all the headings, so each one has results to save.
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
    w->Calculate();
    // The two lists are always walked as kept + unknown, and the texts are collected in that
    // order. So calculated[i] belongs to kept[i] for the first ten entries, and the loop over the
    // older file can use the same index.
    const QStringList kept = {"RD_izpp", "RD_ipp",    "p_qzprp",  "p_qvr",  "p_qvs",
                              "p_hvr",   "RD_TipVmp", "RD_Sxema", "RD_dtr", "RD_Kuttr"};
    const QStringList unknown = {"RD_qzpf1",  "RD_qzpf2",      "RD_qzpf3", "RD_qzpf4",
                                 "RD_qzpf5",  "edtResQu_prin", "RD_QpDzv", "edtResQu_met",
                                 "RD_pr_qpp", "p_qtupik",      "p_qpp",    "edtC0_Vmp_Res"};
    QStringList calculated;
    for (const QString& name : kept + unknown)
        calculated << w->ResultLabel(name)->text();
    // Guards the comparisons that follow: if nothing had been calculated, empty would equal empty
    // and the round trip would prove nothing.
    ASSERT_FALSE(w->ResultLabel(QStringLiteral("RD_qzpf1"))->text().isEmpty());

    const QString file = dir.filePath(QStringLiteral("сохранено.pvi"));
    saveAnswer = file;
    ASSERT_TRUE(w->miDanSaveAsClick());
    // Opening replaces the calculated data, so from here on the labels show what was read from the
    // file.
    ASSERT_TRUE(w->OpenDataFile(file));
    if (std::getenv("VZ_GRAB_DIR")) {
        w->show();
        w->PageRez->setCurrentIndex(0);
        QApplication::processEvents();
        vztest::GrabWhenAsked(w, QStringLiteral("heading_reopened"), GetParam());
    }
    // (The file drops the blanks that pad a text to its width.)
    int i = 0;
    for (const QString& name : kept + unknown) {
        EXPECT_EQ(w->ResultLabel(name)->text().trimmed(), calculated[i].trimmed())
            << name.toStdString();
        ++i;
    }

    // Makes a second file from the saved one in the form that held fewer results. An empty name
    // means it could not be made.
    const QString older = PvAsWrittenBefore(file);
    ASSERT_FALSE(older.isEmpty());
    ASSERT_TRUE(w->OpenDataFile(older));
    for (i = 0; i < kept.size(); ++i)
        EXPECT_EQ(w->ResultLabel(kept[i])->text().trimmed(), calculated[i].trimmed())
            << kept[i].toStdString();
    for (const QString& name : unknown)
        EXPECT_EQ(w->ResultLabel(name)->text(), QString()) << name.toStdString();

    // Calculated again, every result is known.
    w->Calculate();
    for (const QString& name : unknown)
        EXPECT_FALSE(w->ResultLabel(name)->text().isEmpty()) << name.toStdString();
}

TEST_F(PvWindowTest, CalculateOverAllHeadingsFillsResultsAndLog) {
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    // The "0" makes the run cover the whole list, which the first and last heading numbers below
    // confirm.
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
    w->Calculate();
    EXPECT_EQ(w->FirstCalcHeading, 1);
    EXPECT_EQ(w->LastCalcHeading, w->Data().HeadingCount());
    EXPECT_FALSE(w->Editor->toPlainText().isEmpty());
    EXPECT_NE(w->ResultLabel(QStringLiteral("RD_TipVmp"))->text(), QString());
    EXPECT_NE(w->ResultLabel(QStringLiteral("edtResQzp"))->text(), QStringLiteral("0.000"));
    // This label is filled from the working data of the calculation, with three decimals.
    EXPECT_EQ(w->RD_Qzp_Vmp->text(), FloatToStrFixed(PvWork().RD.Qzp_Vmp, 3));
    EXPECT_GT(w->Memo1w->toPlainText().split(QLatin1Char('\n')).size(), 10);
    // A finished calculation brings the header back to the normal window colour, which ends the
    // rose state set by changed input.
    EXPECT_EQ(w->Panel9->palette().color(QPalette::Window), QPalette().color(QPalette::Window));
}

TEST_F(PvWindowTest, FailedCalculationShowsNoZerosForTheHeadingItFailedOn) {
    Utils_SetDecimalSeparator(QLatin1Char(','));
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    // A good calculation first, so the labels hold values. If they are empty later, the failed run
    // has cleared them; otherwise they might never have been filled.
    w->Calculate();
    type(QStringLiteral("s"), QStringLiteral("0"));
    type(QStringLiteral("sug"), QStringLiteral("0"));
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("1"));
    PvBoxes().clear();
    w->Calculate();
    EXPECT_FALSE(PvBoxes().empty()); // the calculation's message in a box
    // The heading holds no results: nothing is shown for them, no zeros.
    for (const char* name : {"RD_izpp", "edtResQzp", "p_hvr", "RD_dtr", "RD_TipVmp"})
        EXPECT_EQ(w->ResultLabel(QLatin1String(name))->text(), QString()) << name;
    EXPECT_EQ(w->RD_Qzp_Vmp->text(), QString());
    // The log is shown even when the calculation fails. The protocol ends its lines with CR LF
    // while the editor returns bare line feeds, so the line ends are made equal first.
    EXPECT_EQ(w->Editor->toPlainText(),
              GetPvProtocolText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// ---- file commands ----------------------------------------------------------------------

TEST_F(PvWindowTest, OpenAsksFirstAndGoesOnOnlyAfterASuccessfulSave) {
    const QString example = copyFixture(QStringLiteral("example.pvi"));
    const QString two = copyFixture(QStringLiteral("two_headings.pvi"));
    ASSERT_TRUE(w->OpenDataFile(example));
    openAnswer = two;

    // Cancel: nothing changes.
    type(QStringLiteral("h"), QStringLiteral("901"));
    PvAnswers() = {ID::CANCEL};
    w->Dan_LoadClick();
    // The counters run through the whole test without a reset: openAsked stays 0 over the three
    // stopped attempts and becomes 1 with the first save that succeeds.
    EXPECT_EQ(openAsked, 0);
    EXPECT_EQ(w->PvFileName, example);

    // Yes with the save dialog cancelled: no open.
    PvAnswers() = {ID::YES};
    // An empty answer stands for a cancelled save dialog.
    saveAnswer.clear();
    w->Dan_LoadClick();
    EXPECT_EQ(saveAsked, 1);
    EXPECT_EQ(openAsked, 0);
    EXPECT_EQ(w->PvFileName, example);

    // Yes with a failed write: no open, still changed.
    PvAnswers() = {ID::YES};
    // The folder does not exist, so the write fails. The depth is still 901 from the first step,
    // because no stopped attempt may throw the edits away, and so nothing is typed again.
    saveAnswer = dir.filePath(QStringLiteral("no/such/folder/x.pvi"));
    w->Dan_LoadClick();
    EXPECT_EQ(openAsked, 0);
    EXPECT_TRUE(w->PvModified);

    // Yes with a good name: saved, then opened.
    PvAnswers() = {ID::YES};
    saveAnswer = dir.filePath(QStringLiteral("saved.pvi"));
    w->Dan_LoadClick();
    EXPECT_EQ(openAsked, 1);
    EXPECT_EQ(w->PvFileName, two);
    TPvDataSet saved;
    // Read from the disk into a separate data set. The window already holds the other file, so
    // only this shows that the save came before the open.
    ASSERT_TRUE(LoadPviFile(saveAnswer, saved).Ok);
    EXPECT_EQ(QString(saved.Faces()[1].Input.H), QStringLiteral("901"));

    // No: opened without saving.
    type(QStringLiteral("h"), QStringLiteral("902"));
    PvAnswers() = {ID::NO};
    openAnswer = example;
    w->Dan_LoadClick();
    EXPECT_EQ(w->PvFileName, example);
    EXPECT_FALSE(w->PvModified);
}

TEST_F(PvWindowTest, FailedReadLeavesDataListAndNameAsTheyWere) {
    const QString example = copyFixture(QStringLiteral("example.pvi"));
    ASSERT_TRUE(w->OpenDataFile(example));
    // Copies taken before the attempt. Opening has to read the file completely before it replaces
    // anything, or a bad file would leave the list and records half changed.
    const QStringList names = w->List().Cols(1);
    const TPvFace first = w->Data().Faces()[1];
    const QString bad = dir.filePath(QStringLiteral("bad.pvi"));
    {
        // The inner block ends the life of the QFile, which closes and flushes it before the
        // window reads the same path.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("X;1;2;\r\n");
    }
    openAnswer = bad;
    PvBoxes().clear();
    w->Dan_LoadClick();
    EXPECT_EQ(boxesWith(QStringLiteral("Неверный формат файла или файл отсутствует")), 1);
    EXPECT_EQ(w->PvFileName, example);
    EXPECT_EQ(w->List().Cols(1), names);
    EXPECT_EQ(w->Data().Faces()[1], first);
    EXPECT_TRUE(w->windowTitle().endsWith(example));
}

TEST_F(PvWindowTest, SaveAndSaveAsWriteAndFailedWritesKeepTheChangedMark) {
    const QString example = copyFixture(QStringLiteral("example.pvi"));
    ASSERT_TRUE(w->OpenDataFile(example));
    type(QStringLiteral("h"), QStringLiteral("612"));
    ASSERT_TRUE(w->Dan_SaveClick());
    EXPECT_FALSE(w->PvModified);
    TPvDataSet back;
    // Loaded from the path that was opened, so the plain save must have written back to that file
    // under its old name.
    ASSERT_TRUE(LoadPviFile(example, back).Ok);
    EXPECT_EQ(QString(back.Faces()[1].Input.H), QStringLiteral("612"));

    // Save As to a folder that does not exist: shown, name and mark kept.
    type(QStringLiteral("h"), QStringLiteral("613"));
    saveAnswer = dir.filePath(QStringLiteral("missing/a.pvi"));
    PvBoxes().clear();
    // A false result tells the caller that nothing was saved. The commands that ask before
    // discarding data depend on it to stop.
    EXPECT_FALSE(w->miDanSaveAsClick());
    EXPECT_EQ(w->PvFileName, example);
    EXPECT_TRUE(w->PvModified);
    ASSERT_EQ(PvBoxes().size(), 1u);
    EXPECT_TRUE(PvBoxes().front().text.startsWith(QStringLiteral("Не удалось сохранить файл")));

    // Save As without an extension writes a .pvi and renames the window.
    saveAnswer = dir.filePath(QStringLiteral("copy"));
    ASSERT_TRUE(w->miDanSaveAsClick());
    EXPECT_EQ(w->PvFileName, dir.filePath(QStringLiteral("copy.pvi")));
    EXPECT_TRUE(QFile::exists(w->PvFileName));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("copy.pvi")));
}

// New data after a calculation: the new heading has no results, and its
// result fields show none, not zeros.
TEST_F(PvWindowTest, ANewHeadingsResultFieldsShowNoZeros) {
    Utils_SetDecimalSeparator(QLatin1Char(','));
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    // Fills the result labels, so that the new data has old values to clear away.
    w->Calculate();
    PvAnswers() = {ID::NO};
    w->Dan_NewClick();
    ASSERT_EQ(w->Data().HeadingCount(), 1);
    for (const char* name :
         {"RD_izpp", "RD_ipt", "p_qvr", "RD_Kuttr", "edtResQzp", "RD_qzpf1", "RD_qzpf4", "RD_dtr"})
        EXPECT_EQ(w->ResultLabel(QLatin1String(name))->text(), QString()) << name;
    EXPECT_EQ(w->RD_Qzp_Vmp->text(), QString());
    if (!qEnvironmentVariable("VZ_PV_SHOTS").isEmpty())
        w->grab().save(qEnvironmentVariable("VZ_PV_SHOTS") + QStringLiteral("/new_heading.png"));
}

TEST_F(PvWindowTest, NewAsksAndEmptiesEveryRecord) {
    const QString example = copyFixture(QStringLiteral("example.pvi"));
    ASSERT_TRUE(w->OpenDataFile(example));
    // Marks the data as changed; the question is about unsaved changes and needs some.
    type(QStringLiteral("h"), QStringLiteral("903"));

    PvAnswers() = {ID::CANCEL};
    w->Dan_NewClick();
    EXPECT_EQ(w->PvFileName, example);
    EXPECT_GT(w->Data().HeadingCount(), 1);

    PvAnswers() = {ID::NO};
    w->Dan_NewClick();
    // The boxes are not cleared in between: one question came from the cancelled attempt and one
    // from this one.
    EXPECT_EQ(boxesWith(QStringLiteral("Сохранить данные?")), 2);
    // Titled with the module's name, not its internal one.
    EXPECT_EQ(PvBoxes().back().caption, QStringLiteral("Вентиляция подготовительных забоев"));
    EXPECT_TRUE(w->PvFileName.isEmpty());
    EXPECT_EQ(w->Data().HeadingCount(), 1);
    EXPECT_EQ(w->List().Cells(0, 0), QStringLiteral(" Номер"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Проветривание подготовительных забоев"));
    // Looks past the visible list at every record up to the limit, since leftovers there would
    // come back when the list grows. Fatal, so a failure prints one record and not dozens.
    for (int n = 2; n <= PvMaxHeadings; ++n)
        ASSERT_EQ(w->Data().Faces()[n], TPvFace()) << n;
    // Growing the list again brings back nothing of the old headings: the
    // heading added holds the values of a new one under its number.
    w->BitBtnInsClick();
    TPvFace added;
    added.Input.Number = 2;
    ApplyPvInputDefaults(added);
    EXPECT_EQ(w->Data().Faces()[2], added);

    // Yes: saved first, then new data; a cancelled save keeps the data.
    type(QStringLiteral("h"), QStringLiteral("905"));
    PvAnswers() = {ID::YES};
    saveAnswer.clear();
    w->Dan_NewClick();
    // Still two headings: the save was cancelled, so the command must not go on to empty the data.
    EXPECT_EQ(w->Data().HeadingCount(), 2);
    PvAnswers() = {ID::YES};
    saveAnswer = dir.filePath(QStringLiteral("before_new.pvi"));
    w->Dan_NewClick();
    EXPECT_EQ(w->Data().HeadingCount(), 1);
    TPvDataSet saved;
    ASSERT_TRUE(LoadPviFile(saveAnswer, saved).Ok);
    EXPECT_EQ(QString(saved.Faces()[2].Input.H), QStringLiteral("905"));
    // Leaves nothing marked as changed, so a later close of the window has no reason to ask.
    w->PvModified = false;
}

TEST_F(PvWindowTest, CloseQuestionKeepsTheWindowUnlessSaved) {
    // Needed for the isVisible() check after the refused close, which would be false for a window
    // never shown.
    w->show();
    type(QStringLiteral("h"), QStringLiteral("904"));
    PvAnswers() = {ID::CANCEL};
    // QWidget::close() returns false when the window refuses its close event, so the result shows
    // directly whether the question stopped it.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    // Yes, but the save dialog is cancelled: the window stays.
    PvAnswers() = {ID::YES};
    saveAnswer.clear();
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->PvModified);
    PvAnswers() = {ID::NO};
    EXPECT_TRUE(w->close());
    // Read after the close, so closing may hide the window but must not delete it.
    EXPECT_FALSE(w->PvModified);
}

TEST_F(PvWindowTest, ShellCommandsSayWhatIsMissing) {
    PvBoxes().clear();
    w->Serv_wordClick(); // no "Vent.doc" beside the test program
    EXPECT_EQ(boxesWith(QStringLiteral(
                  "Проверьте наличие WinWord или файла Vent.doc в рабочем каталоге")),
              1);
    // The boxes of the first command are still there. The check takes the last one, and it fails
    // on the text if this command showed nothing.
    w->N2Click();
    ASSERT_FALSE(PvBoxes().empty());
    EXPECT_TRUE(PvBoxes().back().text.startsWith(QStringLiteral("Файл справки не найден")));
}

// A picture of the window after a calculation, for a person to look at:
// written only when VZ_SCREENSHOT_DIR names a folder.
TEST_F(PvWindowTest, PictureAfterCalculation) {
    const QString folder = qEnvironmentVariable("VZ_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "VZ_SCREENSHOT_DIR not set";
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    // A maximized window need not follow resize(), so the state is reset first.
    w->setWindowState(Qt::WindowNoState);
    w->resize(1600, 1000);
    w->show();
    w->Calculate();
    // Lets pending layout and paint events run before the picture is taken; the same is done after
    // each change of tab below.
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/pv_window.png")));
    // In order: "Геология", "Трубопровод", "Квершлаг", "СО2" and "Дизелевозы".
    for (int i : {2, 4, 5, 7, 8}) {
        w->PageControl1->setCurrentIndex(i);
        QApplication::processEvents();
        w->grab().save(folder + QStringLiteral("/pv_tab%1.png").arg(i));
    }
    w->PageRez->setCurrentIndex(2);
    QApplication::processEvents();
    w->grab().save(folder + QStringLiteral("/pv_length.png"));
    w->PageRez->setCurrentIndex(1);
    QApplication::processEvents();
    w->grab().save(folder + QStringLiteral("/pv_all.png"));
    w->MenuItem(QStringLiteral("Rez_Protokol"))->trigger();
    QApplication::processEvents();
    w->grab().save(folder + QStringLiteral("/pv_protocol.png"));
    w->RepEditor->clear();
    w->MenuItem(QStringLiteral("miReportID"))->trigger();
    QApplication::processEvents();
    w->grab().save(folder + QStringLiteral("/pv_input_report.png"));
    // Has to be set up before the click below. The graph is modal, so the click returns only once
    // it is closed, and only its own event loop can run this timer. The folder is captured by
    // value, and if no modal window is open nothing is done.
    QTimer::singleShot(100, [folder] {
        if (QWidget* graph = QApplication::activeModalWidget()) {
            graph->grab().save(folder + QStringLiteral("/pv_graph.png"));
            graph->close();
        }
    });
    w->ButonGrafic->click();
}

// ---- layout ------------------------------------------------------------------------------

TEST_F(PvWindowTest, ResultsColumnShowsWholeOnAWideScreen) {
    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    w->Calculate();
    // A small screen still holds the window (its results column then
    // scrolls).
    EXPECT_LE(w->minimumSizeHint().width(), 1024);
    // Shown small first, then made larger.
    w->setWindowState(Qt::WindowNoState);
    w->resize(900, 700);
    w->show();
    QApplication::processEvents();
    // The wide screen comes first and the smaller one after it, so the column is checked both
    // after growing and after shrinking.
    for (const QSize size : {QSize(1920, 1040), QSize(1280, 860)}) {
        SCOPED_TRACE(size.width());
        w->setWindowState(Qt::WindowNoState);
        w->show();
        w->resize(size);
        QApplication::processEvents();
        auto* page = w->findChild<QWidget*>(QStringLiteral("tsResults"));
        ASSERT_NE(page, nullptr);
        // A QScrollArea places its widget inside the viewport, so the area itself is two parents
        // up from the page. Any extra container between them would make the cast give null.
        auto* scroll = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        const QWidget* viewport = scroll->viewport();
        // Every caption and every value lies inside what the tab shows, and
        // no caption is cut.
        for (QLabel* l : page->findChildren<QLabel*>()) {
            if (!l->isVisible())
                continue;
            // The label's place in the coordinates of the viewport, whatever containers lie
            // between. A label that starts at 100 and is 50 wide has its right edge at 149.
            const QRect r(l->mapTo(viewport, QPoint(0, 0)), l->size());
            EXPECT_LE(r.right(), viewport->width()) << l->objectName().toStdString();
            // Captions have no frame, while framed labels are left out of the text check: for
            // those only the position counts. Empty captions have no text to cut.
            if (!l->text().isEmpty() && l->frameShape() == QFrame::NoFrame) {
                EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()))
                    << l->objectName().toStdString() << " " << l->text().toStdString();
            }
        }
        // A maximum of 0 means there is nothing to scroll sideways, so the whole column fits at
        // this size.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        if (const char* out = std::getenv("VZ_GRAB_DIR"))
            w->grab().save(
                QDir(QString::fromLocal8Bit(out))
                    .filePath(QStringLiteral("heading_window_%1.png").arg(size.width())));
    }
}
