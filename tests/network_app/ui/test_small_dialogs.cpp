// The small windows of the scheme window on the example mine: the
// regulator-window resistance, the emergency-plan documents and the position
// search, the face-branch list, the overview, the favourite name, the
// check-and-repair command, the legend editor, the help item and the print
// preview's title.
#include "SchemeWindowFixture.h"
#include "SeparatorParams.h"
#include "TestSupport.h"

#include "AStringGrid.h"
#include "AUIGrid.h"
#include "AUtils.h"
#include "GBranch.h"
#include "GNodes.h"
#include "NetworkTables.h"
#include "ReportFiles.h"
#include "SchemeCommands.h"
#include "SchemeConsistency.h"
#include "fAddBookmarks.h"
#include "fData.h"
#include "fLegend.h"
#include "fListPla.h"
#include "fListPoint.h"
#include "fNavigator.h"
#include "fPreview.h"
#include "fVentOkno.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

// ------------------------------------------------------ window resistance

TEST(WindowResistance, TextsOfTheCalculation) {
    // S is the section of the roadway and s the area of the window, both as the user types them. A
    // row holds either a result or a message, the other being empty.
    struct Case {
        const char *S, *s;
        QChar separator;
        const char *result, *message;
    };
    // The result is padded to eight characters, hence the leading space. Input is read with a
    // point or a comma whatever the setting, and the output follows the setting: "10,0" and "6.0"
    // under a comma give " 0,00078". A refused value is quoted as it was typed, so "-10,0" keeps
    // its ",0". The area 1e300 is a valid number and fails only the comparison with the section;
    // 1e300 with 1e-300 passes that comparison, but the ratio 1e600 is beyond the range of a
    // double.
    const Case cases[] = {
        {"10", "6", '.', " 0.00078", ""},
        {"10", "4", '.', " 0.00495", ""},
        {"10,0", "6.0", ',', " 0,00078", ""},
        {" 10 ", "4,0", '.', " 0.00495", ""},
        {"10", "10", '.', "", "Площадь окна должна быть меньше площади выработки"},
        {"10", "12", '.', "", "Площадь окна должна быть меньше площади выработки"},
        {"10", "0", '.', "",
         "Ошибка в данных. Поле \"Площадь окна, м2\": значение 0 недопустимо. Введите число "
         "больше 0."},
        {"0", "4", '.', "",
         "Ошибка в данных. Поле \"Площадь сечения выработки, м2\": значение 0 недопустимо. "
         "Введите число больше 0."},
        {"10", "", '.', "", "Ошибка в данных. Поле \"Площадь окна, м2\" не заполнено. Введите "
                            "число."},
        {"десять", "4", '.', "",
         "Ошибка в данных. Поле \"Площадь сечения выработки, м2\": \"десять\" не является "
         "числом. Введите число."},
        {"10", "-4", '.', "",
         "Ошибка в данных. Поле \"Площадь окна, м2\": значение -4 недопустимо. Введите число "
         "больше 0."},
        {"-10,0", "4", ',', "",
         "Ошибка в данных. Поле \"Площадь сечения выработки, м2\": значение -10,0 недопустимо. "
         "Введите число больше 0."},
        {"10", "inf", '.', "",
         "Ошибка в данных. Поле \"Площадь окна, м2\": \"inf\" не является числом. Введите "
         "число."},
        {"10", "1e300", '.', "", "Площадь окна должна быть меньше площади выработки"},
        {"1e300", "1e-300", '.', "",
         "Ошибка в данных. Площадь окна слишком мала по сравнению с площадью выработки: "
         "сопротивление не является конечным числом"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.S) + " / " + c.s);
        Utils_SetDecimalSeparator(c.separator);
        QString result, message;
        // The returned flag has to agree with the texts: true exactly for the rows that have a
        // result.
        EXPECT_EQ(
            WindowResistanceText(QString::fromUtf8(c.S), QString::fromUtf8(c.s), result, message),
            *c.result != 0);
        EXPECT_EQ(result, QString::fromUtf8(c.result));
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
    // The separator is a global setting, so the one of the last row would otherwise stay in force
    // for the tests that run after this one.
    Utils_SetDecimalSeparator(QChar());
    // Two formulas are in play, depending on the share of the section that the window takes. At 6
    // of 10 it is (S/s - 1)² / 23.8²: 0.6667² / 566.44 = 0.000785, which the table above shows cut
    // to five decimals.
    EXPECT_NEAR(WindowResistance(10, 6), (10.0 / 6 - 1) * (10.0 / 6 - 1) / (23.8 * 23.8), 1e-15);
    // At 4 of 10 the other formula holds, (S/s - 0.65)² / 26.3²: 1.85² / 691.69 = 0.004948, shown
    // as 0.00495. The two calls lie on either side of the change and do not pin down where it is.
    EXPECT_NEAR(WindowResistance(10, 4), (2.5 - 0.65) * (2.5 - 0.65) / (26.3 * 26.3), 1e-15);
}

// Opens the example mine for each test and replaces the global hooks through which the program
// starts a document, so that nothing reaches the desktop. Message boxes are read back from
// BoxCalls() and BoxTexts(), and their answers are queued beforehand in BoxAnswers().
class SmallDialogsTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        // If the mine does not open, the fatal failure keeps the test body from running, but
        // TearDown still runs and restores the hooks.
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        // Boxes shown while the mine was opening must not count in the tests, which compare the
        // whole list of messages.
        BoxCalls().clear();
        Utils_SetDecimalSeparator(QLatin1Char('.'));
        // The hook records the file and gives the answer chosen by the test. It captures this, so
        // it must be taken out again before the fixture is destroyed; TearDown does that.
        DocumentOpener = [this](const QString& file) {
            opened << file;
            return openerAnswer;
        };
    }
    void TearDown() override {
        DocumentOpener = OpenWithDesktop;
        AskPlaPosition = nullptr;
        Utils_SetDecimalSeparator(QChar());
        SchemeWindowTest::TearDown();
    }
    TAStringGrid& data() { return NetworkTables().TablData; }
    // Takes the number of a branch, not a row: the row is looked up anew on each call.
    QString cell(int col, int32_t branch) { return data().Cells(col, FindBranchRow(branch)); }
    // A branch number is not its index in the document, so it is translated first.
    TGBranch* branch(int32_t number) { return Doc().BranchAt(Doc().IndexOfBranchNumber(number)); }

    // Files passed to DocumentOpener, in the order of the calls.
    QStringList opened;
    // What DocumentOpener returns; false plays a document that could not be started.
    bool openerAnswer = true;
};

TEST_F(SmallDialogsTest, WindowResistanceDialogWritesOnlyWhenAllowed) {
    SelectBranchRow(27);
    // Read before the loop because the pass without writing is compared with them. That pass has
    // to come first: the second one overwrites the same three cells.
    const QString name = cell(dcName, 27), section = cell(dcSection, 27);
    const QString regulator = cell(dcSetRegulator, 27);
    for (bool noWrite : {true, false}) {
        SCOPED_TRACE(noWrite ? "no write" : "write");
        BoxCalls().clear();
        // The handler has to be set before the dialog is shown, since ShowWindowResistanceDialog
        // returns only after the dialog has closed. All clicks are therefore made from inside the
        // handler.
        WhenModal([](QWidget* w) {
            auto* d = qobject_cast<TCalcWindowDialog*>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Расчет сопротивления окна"));
            EXPECT_EQ(d->BitBtnVyb->text(), QStringLiteral("Принять"));
            d->Edit3->setText(QStringLiteral("0"));
            d->BitBtnRas->click(); // bad data: a message, nothing computed
            EXPECT_TRUE(d->Edit5->text().isEmpty());
            d->Edit4->setText(QStringLiteral("10"));
            d->Edit3->setText(QStringLiteral("6"));
            d->BitBtnRas->click();
            EXPECT_EQ(d->Edit5->text(), QStringLiteral(" 0.00078"));
            d->Edit2->setText(QStringLiteral("Окно в перемычке"));
            vztest::SaveShot(d->grab(), QStringLiteral("window_resistance_dialog.png"));
            d->BitBtnVyb->click();
        });
        // A start value that no accepted dialog can give, so that the number checked below must
        // come from the dialog.
        double r = -1;
        EXPECT_TRUE(ShowWindowResistanceDialog(QStringLiteral("Принять"), data(), data().Row(),
                                               noWrite, r));
        // The number returned is the one shown, rounded to five decimals. The unrounded 0.000785
        // would miss this tolerance.
        EXPECT_NEAR(r, 0.00078, 1e-12);
        // One message for the whole run: the refused zero area. Neither the good calculation nor
        // the accepting adds a box.
        EXPECT_EQ(BoxTexts(),
                  QStringList({QStringLiteral("Ошибка в данных. Поле \"Площадь окна, м2\": "
                                              "значение 0 недопустимо. Введите число больше 0.")}));
        if (noWrite) {
            EXPECT_EQ(cell(dcName, 27), name);
            EXPECT_EQ(cell(dcSection, 27), section);
            EXPECT_EQ(cell(dcSetRegulator, 27), regulator);
        } else {
            EXPECT_EQ(cell(dcName, 27), QStringLiteral("Окно в перемычке"));
            EXPECT_EQ(cell(dcSection, 27), QStringLiteral("10"));
            EXPECT_EQ(cell(dcSetRegulator, 27), QStringLiteral("0.00078")); // no padding
        }
    }
}

// "Принять" stores only a resistance computed from the areas shown (or
// typed by the user): a refused calculation leaves none, so neither the
// stale resistance nor the refused section reaches the branch. Each entry
// in each area, after a good calculation.
TEST_F(SmallDialogsTest, WindowResistanceAcceptsOnlyWhatItComputedFromTheShownAreas) {
    // Each text is tried in one field while the other keeps its good value, section 10 or window
    // 6. So 4.5 fails as a section, being less than 6, but works as a window in 10; 12.5 is the
    // reverse, working as a section and failing as a window.
    const struct {
        const char* text;
        QChar separator;
        bool computes[2]; // as the section (Edit4), as the window area (Edit3)
    } entries[] = {
        {"", '.', {false, false}},      {"abc", '.', {false, false}},
        {"-4", '.', {false, false}},    {"0", '.', {false, false}},
        {"1e300", '.', {true, false}},  {"inf", '.', {false, false}},
        {"4,5", ',', {false, true}},    {"4.5", '.', {false, true}},
        {"12,5", ',', {true, false}},   {"12.5", '.', {true, false}},
    };
    const int row = FindBranchRow(27);
    for (const auto& e : entries) {
        for (int field = 0; field < 2; ++field) {
            SCOPED_TRACE(std::string(field == 0 ? "section" : "window") + " <- \"" + e.text +
                         "\"");
            Utils_SetDecimalSeparator(e.separator);
            // Both cells are set again on every turn, as an accepted turn overwrites them. "old"
            // can't be mistaken for a computed resistance, so finding it afterwards proves that
            // nothing was written.
            data().SetCells(dcSetRegulator, row, QStringLiteral("old"));
            data().SetCells(dcSection, row, QStringLiteral("9.5"));
            SelectBranchRow(27);
            BoxCalls().clear();
            bool stayedOpen = false;
            QString shownResistance;
            WhenModal([&](QWidget* w) {
                auto* d = qobject_cast<TCalcWindowDialog*>(w);
                ASSERT_NE(d, nullptr);
                d->Edit4->setText(QStringLiteral("10"));
                d->Edit3->setText(QStringLiteral("6"));
                d->BitBtnRas->click();
                // A resistance must be on show before the bad entry is made; otherwise the empty
                // field checked later would not prove that the refusal cleared it.
                ASSERT_FALSE(d->Edit5->text().trimmed().isEmpty());
                (field == 0 ? d->Edit4 : d->Edit3)->setText(QString::fromUtf8(e.text));
                d->BitBtnRas->click();
                // Taken before accepting, to compare the stored text with what the user saw at
                // that moment.
                shownResistance = d->Edit5->text();
                d->BitBtnVyb->click();
                // A refused "Принять" leaves the dialog open. It is then closed by the other
                // button, because the modal call below would not return otherwise.
                stayedOpen = d->isVisible();
                if (stayedOpen)
                    d->BitBtnVyx->click();
            });
            double r = -1;
            const bool ok = ShowWindowResistanceDialog(QStringLiteral("Принять"), data(),
                                                       data().Row(), false, r);
            const QString stored = data().Cells(dcSetRegulator, row);
            // A number that is not finite must not reach the table in any of the cases, accepted
            // or refused.
            EXPECT_FALSE(stored.contains(QStringLiteral("inf")) ||
                         stored.contains(QStringLiteral("nan")))
                << stored.toStdString();
            if (e.computes[field]) {
                EXPECT_TRUE(ok);
                EXPECT_FALSE(stayedOpen);
                EXPECT_EQ(stored, shownResistance.trimmed());
                // The default of -1 makes this one check cover two things: the stored text is a
                // number, and it is not negative.
                EXPECT_GE(TextToFloatDef(stored, -1), 0);
            } else {
                // The refusal's message, then the one of "Принять".
                EXPECT_TRUE(shownResistance.isEmpty()) << shownResistance.toStdString();
                EXPECT_TRUE(stayedOpen);
                EXPECT_FALSE(ok);
                // Fatal, because the next check reads the second entry and would go past the end
                // of a shorter list.
                ASSERT_EQ(BoxCalls().size(), 2u) << BoxTexts().join('\n').toStdString();
                EXPECT_EQ(BoxCalls()[1].Text,
                          QStringLiteral("Сопротивление окна не рассчитано: нажмите \"Расчет\" или "
                                         "введите значение."));
                EXPECT_EQ(stored, QStringLiteral("old"));
                EXPECT_EQ(data().Cells(dcSection, row), QStringLiteral("9.5"));
                // A dialog left without accepting sets the result to 0, so the caller does not
                // find the -1 it passed in.
                EXPECT_EQ(r, 0);
            }
        }
    }
}

// A resistance typed by hand is taken; one that is no number, or a section
// changed to one that is not above 0, is said and nothing is written.
TEST_F(SmallDialogsTest, WindowResistanceTypedByHandIsCheckedOnAccepting) {
    // "Расчет" is not pressed in these cases, so the checks are those of "Принять" itself. Its
    // messages lack the "Ошибка в данных." that the calculation puts in front. An empty section
    // means that the field stays as the dialog filled it from the table.
    const struct {
        const char* resistance;
        const char* section;
        const char* said; // empty: accepted
    } cases[] = {
        {"0.004", "", ""},
        {"abc", "", "Поле \"Сопртивление окна\": \"abc\" не является числом. Введите число."},
        {"-0.004", "", "Поле \"Сопртивление окна\": значение -0.004 недопустимо. Введите число "
                       "не меньше 0."},
        {"0.004", "0", "Поле \"Площадь сечения выработки, м2\": значение 0 недопустимо. Введите "
                       "число больше 0."},
    };
    const int row = FindBranchRow(27);
    const QString section = data().Cells(dcSection, row);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resistance);
        data().SetCells(dcSetRegulator, row, QStringLiteral("old"));
        SelectBranchRow(27);
        BoxCalls().clear();
        WhenModal([&](QWidget* w) {
            auto* d = qobject_cast<TCalcWindowDialog*>(w);
            ASSERT_NE(d, nullptr);
            // The section is changed only where the case asks for it. Elsewhere the branch's own
            // section has to pass the check, or the accepted case would fail.
            if (*c.section)
                d->Edit4->setText(QString::fromUtf8(c.section));
            d->Edit5->setText(QString::fromUtf8(c.resistance));
            d->BitBtnVyb->click();
            if (d->isVisible())
                d->BitBtnVyx->click();
        });
        double r = -1;
        const bool ok =
            ShowWindowResistanceDialog(QStringLiteral("Принять"), data(), data().Row(), false, r);
        if (!*c.said) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
            // A typed resistance is stored as typed: "0.004" is not brought to the five decimals
            // of a computed one.
            EXPECT_EQ(data().Cells(dcSetRegulator, row), QString::fromUtf8(c.resistance));
            EXPECT_EQ(data().Cells(dcSection, row), section);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(BoxTexts(), QStringList{QString::fromUtf8(c.said)});
            EXPECT_EQ(data().Cells(dcSetRegulator, row), QStringLiteral("old"));
            // Holds also for the case with section 0: the good resistance beside it is not written
            // either, so accepting is all or nothing.
            EXPECT_EQ(data().Cells(dcSection, row), section);
        }
    }
}

TEST_F(SmallDialogsTest, WindowResistanceRefusalAsTheUserSeesIt) {
    SelectBranchRow(27);
    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<TCalcWindowDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->Edit4->setText(QStringLiteral("0"));
        d->Edit3->setText(QStringLiteral("4"));
        d->BitBtnRas->click();
        // Lets the dialog repaint after the refusal, so that the picture shows the state the user
        // is left with.
        QApplication::processEvents();
        vztest::SaveShot(d->grab(), QStringLiteral("window_resistance_refused.png"));
        d->BitBtnVyx->click();
    });
    double r = -1;
    EXPECT_FALSE(
        ShowWindowResistanceDialog(QStringLiteral("Принять"), data(), data().Row(), false, r));
    EXPECT_EQ(r, 0);
}

TEST_F(SmallDialogsTest, WindowResistanceItemOpensTheDialogForTheSelectedBranch) {
    ASSERT_NE(DrawWin->Item(QStringLiteral("Zad_ROkno")), nullptr);
    Doc().SelectByBranchNumber(27);
    // Filled inside the handler and checked after the menu item returns, when the dialog itself
    // may be gone.
    QString number, caption;
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<TCalcWindowDialog*>(w);
        ASSERT_NE(d, nullptr);
        number = d->Edit1->text();
        caption = d->BitBtnVyb->text();
        d->BitBtnVyx->click();
    });
    DrawWin->Item(QStringLiteral("Zad_ROkno"))->trigger();
    EXPECT_EQ(number, QStringLiteral("27"));
    // The caption comes from whoever opens the dialog: this menu item gives its own text, the
    // direct calls above pass "Принять".
    EXPECT_EQ(caption, QStringLiteral("Принять как сопр. вент. устр."));
}

// Branch 25 of the example, "Сбойка с вентиляционной дверью 3-В": its name
// is read from its first letter, its section with the user's separator,
// and a section left as shown keeps its stored text.
class WindowResistanceSeparatorTest : public SmallDialogsTest,
                                      public ::testing::WithParamInterface<QChar> {
protected:
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        SmallDialogsTest::TearDown();
    }
};

TEST_P(WindowResistanceSeparatorTest, NameFromItsStartAndSectionWithTheUsersSeparator) {
    Utils_SetDecimalSeparator(GetParam());
    // The separator that must not turn up in any text shown under the current setting.
    const QChar other = GetParam() == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    Doc().SelectByBranchNumber(25);
    // A section stored with a point, as a data file keeps it.
    const QString section = QStringLiteral("9.5");
    data().SetCells(dcSection, FindBranchRow(25), section);
    QString shownSection;
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<TCalcWindowDialog*>(w);
        ASSERT_NE(d, nullptr);
        // Pending layout and paint events are handled first, so that the picture and the check of
        // the name's fit see the dialog as it appears on screen.
        QApplication::processEvents();
        vztest::GrabWhenAsked(d, QStringLiteral("window_resistance"), GetParam());
        EXPECT_EQ(d->Edit2->text(), QStringLiteral("Сбойка с вентиляционной дверью 3-В"));
        ExpectTextShownWhole(d->Edit2);
        shownSection = d->Edit4->text();
        // Written with the separator under test: 3.5 or 3,5, well under the section of 9.5, so the
        // calculation goes through.
        d->Edit3->setText(QStringLiteral("3") + GetParam() + QStringLiteral("5"));
        d->BitBtnRas->click();
        EXPECT_FALSE(d->Edit5->text().contains(other)) << d->Edit5->text().toStdString();
        d->BitBtnVyb->click();
    });
    DrawWin->Item(QStringLiteral("Zad_ROkno"))->trigger();
    EXPECT_FALSE(shownSection.contains(other)) << shownSection.toStdString();
    // The two defaults differ on purpose: if neither text could be read, 0 and -1 would still fail
    // the comparison.
    EXPECT_EQ(TextToFloatDef(shownSection, 0), TextToFloatDef(section, -1));
    // Under a comma the dialog shows the section with a comma, yet accepting must leave the "9.5"
    // in the table rather than write the shown form back.
    EXPECT_EQ(cell(dcSection, 25), section);
    // An empty or unreadable cell falls back to 0 and fails here too.
    EXPECT_GT(TextToFloatDef(cell(dcSetRegulator, 25), 0), 0);
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, WindowResistanceSeparatorTest, vztest::BothSeparators(),
                         vztest::SeparatorParamName());

TEST_F(SmallDialogsTest, DeviceFailureTakesTheDestroyedResistanceWithoutWriting) {
    Doc().SelectByBranchNumber(27);
    const QString name = cell(dcName, 27), section = cell(dcSection, 27);
    const QString regulator = cell(dcSetRegulator, 27);
    // Queued before the item is triggered, because the question comes up while trigger() is still
    // running.
    BoxAnswers().push_back(ID::YES); // change the destroyed device's resistance
    QString caption;
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<TCalcWindowDialog*>(w);
        ASSERT_NE(d, nullptr);
        caption = d->BitBtnVyb->text();
        // The name and the section are changed in the dialog so that a write to the table would
        // show. Only the resistance may leave the dialog, and it goes to the report.
        d->Edit2->setText(QStringLiteral("другое имя"));
        d->Edit4->setText(QStringLiteral("10"));
        d->Edit3->setText(QStringLiteral("4"));
        d->BitBtnRas->click();
        d->BitBtnVyb->click();
    });
    DrawWin->Item(QStringLiteral("Zad_OtkazVU"))->trigger();
    EXPECT_EQ(caption, QStringLiteral("Принять как нарушенное устройство"));
    EXPECT_EQ(cell(dcName, 27), name);
    EXPECT_EQ(cell(dcSection, 27), section);
    EXPECT_EQ(cell(dcSetRegulator, 27), regulator);
    ASSERT_NE(RVForm, nullptr);
    // Formats 0.00495, the rounded text of the dialog, not the exact 0.004948. The exact value
    // prints as 0.0049, while 0.00495 lies on the edge between 0.0049 and 0.0050, so the expected
    // digits are left to the same formatting.
    EXPECT_TRUE(RVForm->RichUst->toPlainText().contains(
        QStringLiteral("Сопротивление нарушенного устройства ") +
        QString::asprintf("%8.4f", 0.00495))) // the dialog's text, " 0.00495"
        << RVForm->RichUst->toPlainText().left(400).toStdString();
}

// ------------------------------------------------------- plan documents

class PlanDocumentsTest : public SmallDialogsTest {
protected:
    // Points the program at an empty temporary folder and prepares branch 18 as the selected one,
    // with plan position 12 and no accident kind. Each test then adds the kinds and the files it
    // needs.
    void SetUp() override {
        SmallDialogsTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        oldFolder = PlaFolder;
        PlaFolder = folder.path();
        b = branch(18);
        ASSERT_NE(b, nullptr);
        b->PlaMark.Value = 12;
        // Symbols 1 to 6 stand for the accident kinds, the index being the kind. Marks that come
        // with the example would otherwise change which document is looked for.
        for (int k = 1; k <= 6; ++k)
            b->Symbols[k].Used = 0;
        Doc().Select(Doc().IndexOfBranchNumber(18));
    }
    void TearDown() override {
        PlaFolder = oldFolder;
        SmallDialogsTest::TearDown();
    }
    // An empty file is enough: the program only looks for it by name, and the replaced opener
    // never reads it.
    void touch(const QString& name) {
        QFile f(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    // Removes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir folder;
    QString oldFolder;
    // Belongs to the document of the scheme and is only borrowed here.
    TGBranch* b = nullptr;
};

TEST_F(PlanDocumentsTest, NamesByAccidentKind) {
    EXPECT_EQ(PlaDocumentName(12, 0), QStringLiteral("12.doc"));
    // Kind 1 adds a space to the number, the later kinds a Cyrillic letter, from "а" for kind 2 to
    // "д" for kind 6. A Latin "a" would look the same and name another file.
    EXPECT_EQ(PlaDocumentName(12, 1), QStringLiteral("12 .doc"));
    EXPECT_EQ(PlaDocumentName(12, 2), QStringLiteral("12а.doc"));
    EXPECT_EQ(PlaDocumentName(7, 6), QStringLiteral("7д.doc"));
    struct Case {
        const char* what;
        int kind;
        QStringList files;
        const char* opens; // empty: the message
    };
    // The document of the kind is looked for first, then the one with the bare number. With no
    // kind only the bare number counts, even when "12а.doc" is there as well.
    const Case cases[] = {
        {"kind 2, its document", 2, {"12а.doc", "12.doc"}, "12а.doc"},
        {"kind 2, the fallback", 2, {"12.doc"}, "12.doc"},
        {"kind 1 first", 1, {"12 .doc", "12.doc"}, "12 .doc"},
        {"kind 1, the fallback", 1, {"12.doc"}, "12.doc"},
        {"no kind", 0, {"12.doc", "12а.doc"}, "12.doc"},
        {"neither", 3, {"13.doc"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files of the case before must go: "12а.doc" left from the first case would be found in
        // the second and hide the fallback.
        for (const QString& f : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(path(f));
        for (const QString& f : c.files)
            touch(f);
        // Sets one kind and clears the other five. Kind 0 matches no index, so it clears all six.
        for (int k = 1; k <= 6; ++k)
            b->Symbols[k].Used = k == c.kind;
        opened.clear();
        BoxCalls().clear();
        DrawWin->Item(QStringLiteral("btnPla"))->trigger();
        if (*c.opens) {
            EXPECT_EQ(opened, QStringList({path(QString::fromUtf8(c.opens))}));
            EXPECT_TRUE(BoxCalls().empty());
        } else {
            EXPECT_TRUE(opened.isEmpty());
            // The message names the document of the kind, here kind 3 and "12б.doc", and not the
            // bare "12.doc" that was missing too.
            EXPECT_EQ(BoxTexts(),
                      QStringList({QStringLiteral("Файл ") + path(QStringLiteral("12б.doc")) +
                                   QStringLiteral(" не найден. Проверьте путь и наличие файла. "
                                                  "Проверьте соответствие имени файла и вида "
                                                  "аварии.")}));
        }
    }
}

TEST_F(PlanDocumentsTest, TwoKindsShowTheListAndAFailedStartIsReported) {
    touch(QStringLiteral("12а.doc"));
    touch(QStringLiteral("12в.doc"));
    // With kinds 2 and 4 both set the program can't choose by itself and asks with the list.
    b->Symbols[2].Used = 1;
    b->Symbols[4].Used = 1;
    // Both files exist, so the message at the end can come only from the failed start and not from
    // the search for the file.
    openerAnswer = false;
    QStringList items;
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<TFormListPLA*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Выбор позиции ПЛА"));
        EXPECT_EQ(d->size(), QSize(288, 146));
        for (int i = 0; i < d->ListBoxPLA->count(); ++i)
            items << d->ListBoxPLA->item(i)->text();
        // Rows count from 0: this picks the second entry, "12в", so that opening the first one by
        // default would be noticed.
        d->ListBoxPLA->setCurrentRow(1);
        vztest::SaveShot(d->grab(), QStringLiteral("plan_list.png"));
        d->BitBtnShow->click();
    });
    DrawWin->Item(QStringLiteral("btnPla"))->trigger();
    EXPECT_EQ(items, QStringList({QStringLiteral("12а Взрыв"), QStringLiteral("12в Выброс угля")}));
    EXPECT_EQ(opened, QStringList({path(QStringLiteral("12в.doc"))}));
    // Here the file is named without its folder, unlike in the message about a document that was
    // not found.
    EXPECT_EQ(BoxTexts(),
              QStringList({QStringLiteral("Проверьте наличие WinWord или файла 12в.doc")}));
}

TEST_F(PlanDocumentsTest, PositionSearch) {
    // Branch 18 is the principal branch of position 12; branch 21 has the
    // position only as a follower, position 13 exists only so.
    b->PlaMark.MarkVisible = 1;
    TGBranch* follower = branch(21);
    follower->PlaMark.Value = 13;
    follower->PlaMark.MarkVisible = 0;
    // Starts from another branch, so that a successful search shows as a change of the selection
    // to branch 18.
    Doc().Select(Doc().IndexOfBranchNumber(1));
    const int before = Doc().Selected;
    const TGRect viewBefore = Doc().ViewRect;
    struct Case {
        const char* answer;
        const char* message;
    };
    // The question is accepted in these cases, not cancelled, yet zero and blank answers end the
    // search without a message, a new selection or a moved view.
    const Case quiet[] = {{"0", ""}, {"", ""}, {"  ", ""}};
    for (const Case& c : quiet) {
        AskPlaPosition = [&](QString& text) {
            text = QString::fromUtf8(c.answer);
            return true;
        };
        BoxCalls().clear();
        DrawWin->Item(QStringLiteral("NPlaSearch"))->trigger();
        EXPECT_TRUE(BoxCalls().empty()) << c.answer;
        EXPECT_EQ(Doc().Selected, before);
        EXPECT_EQ(Doc().ViewRect, viewBefore);
    }
    // 13 is present in the scheme, but only on a branch whose mark is not visible, so it is
    // refused just like 99, which nothing here sets. "1x" fails earlier, as a number.
    const Case refused[] = {{"13", "Позиция ПЛА не найдена"},
                            {"99", "Позиция ПЛА не найдена"},
                            {"1x", "Номер позиции задан неверно"}};
    for (const Case& c : refused) {
        AskPlaPosition = [&](QString& text) {
            text = QString::fromUtf8(c.answer);
            return true;
        };
        BoxCalls().clear();
        DrawWin->Item(QStringLiteral("NPlaSearch"))->trigger();
        EXPECT_EQ(BoxTexts(), QStringList({QString::fromUtf8(c.message)})) << c.answer;
        EXPECT_EQ(Doc().Selected, before);
    }
    AskPlaPosition = [](QString& text) {
        // Blanks around the number must not matter.
        text = QStringLiteral(" 12 ");
        return true;
    };
    BoxCalls().clear();
    DrawWin->Item(QStringLiteral("NPlaSearch"))->trigger();
    EXPECT_TRUE(BoxCalls().empty());
    EXPECT_EQ(Doc().Selected, Doc().IndexOfBranchNumber(18));
    const TGRect& box = b->Bounds;
    const TGRect& view = Doc().ViewRect;
    // The view is centred on the upper right corner of the branch's bounds, not on their middle.
    // The coordinates are added as doubles, so the sum can't overflow an integer, and the
    // tolerance allows for rounding.
    EXPECT_NEAR((double(view.Left) + view.Right) / 2, box.Right, 1);
    EXPECT_NEAR((double(view.Top) + view.Bottom) / 2, box.Top, 1);
    // The zoom stays.
    EXPECT_NEAR(view.Right - view.Left, viewBefore.Right - viewBefore.Left, 2);
}

// ------------------------------------------------------ face-branch list

TEST_F(SmallDialogsTest, FaceBranchListIsBuiltAnewOnEachUse) {
    // Sets the handler for the next dialog and returns at once. The inner lambda copies row and
    // types because it runs after this call has ended; the list that types points to must live
    // until the dialog closes.
    auto pick = [&](int row, QStringList* types) {
        WhenModal([=](QWidget* w) {
            auto* d = qobject_cast<TFormListPoint*>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Список ветвей"));
            const TAStringGrid& g = d->Rows();
            EXPECT_EQ(g.Cells(0, 0), QStringLiteral("№"));
            EXPECT_EQ(g.Cells(2, 0), QStringLiteral("Наименование выработки"));
            EXPECT_TRUE(g.Cells(0, g.RowCount() - 1).isEmpty()); // the empty last row
            for (int r = 1; r < g.RowCount() - 1; ++r)
                types->append(g.Cells(0, r) + QLatin1Char(':') + g.Cells(1, r).trimmed());
            // Row 0 is the header, so row 2 is the second branch of the list, number 21.
            d->Rows().SetRow(row);
            vztest::SaveShot(d->grab(), QStringLiteral("face_list.png"));
            d->accept();
        });
    };
    QStringList types;
    QString text;
    pick(2, &types);
    ASSERT_TRUE(PickFaceBranch(text, data()));
    EXPECT_EQ(types, QStringList({"18:ОЗ", "21:ОЗ", "24:ТЗ", "29:ОЗ", "32:ОЗ"}));
    // The text handed back is the branch number, a space and the name from the table.
    EXPECT_EQ(text, QStringLiteral("21 ") + cell(dcName, 21));

    // Another table: the list follows it.
    data().SetCells(dcType, FindBranchRow(21), QString());
    // The handler appends, so the rows of the first use have to be cleared.
    types.clear();
    pick(1, &types);
    ASSERT_TRUE(PickFaceBranch(text, data()));
    EXPECT_EQ(types, QStringList({"18:ОЗ", "24:ТЗ", "29:ОЗ", "32:ОЗ"}));
    EXPECT_EQ(text, QStringLiteral("18 ") + cell(dcName, 18));

    WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(PickFaceBranch(text, data()));
}

// ------------------------------------------------------------- overview

TEST(Navigator, FrameAndClickGeometry) {
    // An extent 2000 x 1000 world units in a picture of 200 x 150 pixels:
    // 0.1 pixel per unit.
    const TGRect extent{-1000, 600, 1000, -400};
    // The smaller of the two ratios is taken so that the whole extent fits: 200 / 2000 = 0.1
    // against 150 / 1000 = 0.15.
    EXPECT_DOUBLE_EQ(NavigatorScale(extent, 200, 150), 0.1);
    // An extent without size gives scale 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(NavigatorScale(TGRect{0, 0, 0, 0}, 200, 150), 0);
    struct FrameCase {
        TGRect view;
        TGRect frame;
    };
    // World y grows upwards and picture y downwards, so the top is (600 - 400) * 0.1 = 20 in the
    // second case. In the third the left edge is |-1200 + 1000| * 0.1 = 20, and the right edge is
    // that plus the width, 20 + 400 * 0.1 = 60, not the position of the view's own right edge.
    const FrameCase frames[] = {
        {{-1000, 600, 1000, -400}, {0, 0, 200, 100}},
        {{-500, 400, 0, 100}, {50, 20, 100, 50}},
        {{-1200, 600, -800, 400}, {20, 0, 60, 20}}, // left of the extent: |.| as drawn
    };
    for (const FrameCase& c : frames) {
        const TGRect f = NavigatorFrame(extent, c.view, 0.1);
        EXPECT_EQ(f, c.frame) << f.Left << "," << f.Top << "," << f.Right << "," << f.Bottom;
    }
    struct ClickCase {
        TGRect frame;
        int cx, cy;
        TGRect world;
    };
    // The second case traced: a frame of 50 x 30 centred on (25, 15) becomes {0, 0, 50, 30}. At
    // 0.1 pixel per unit that is 500 x 300 units from the corner (-1000, 600), so the world
    // rectangle is {-1000, 600, -500, 300}.
    const ClickCase clicks[] = {
        {{50, 20, 100, 50}, 75, 35, {-500, 400, 0, 100}},     // on its own centre: no move
        {{50, 20, 100, 50}, 25, 15, {-1000, 600, -500, 300}}, // up and left
        {{0, 0, 40, 20}, 180, 90, {600, -200, 1000, -400}},   // to the far corner
    };
    for (const ClickCase& c : clicks) {
        const TGRect moved = NavigatorFrameCentredOn(c.frame, c.cx, c.cy);
        // A click moves the frame and must not resize it, as the size of the frame is the zoom of
        // the main view.
        EXPECT_EQ(moved.Right - moved.Left, c.frame.Right - c.frame.Left);
        EXPECT_EQ(moved.Bottom - moved.Top, c.frame.Bottom - c.frame.Top);
        const TGRect w = NavigatorWorldRect(extent, moved, 200, 150);
        EXPECT_EQ(w, c.world) << w.Left << "," << w.Top << "," << w.Right << "," << w.Bottom;
    }
}

TEST_F(SmallDialogsTest, OverviewShowsTheViewAndAClickMovesIt) {
    // The window gets its size and is laid out before the view is set, since the scale depends on
    // the size of the drawing area.
    DrawWin->resize(1200, 800);
    DrawWin->show();
    QApplication::processEvents();
    // A quarter of the scheme in the main view.
    TGRect extent;
    GetSchemeExtent(extent);
    TGRect view{extent.Left, extent.Top, extent.Left + (extent.Right - extent.Left) / 2,
                extent.Top - (extent.Top - extent.Bottom) / 2};
    Doc().SetViewRect(view, true);
    // Read back, so that the later checks compare with the rectangle the document really holds and
    // not with the one asked for.
    view = Doc().ViewRect;
    const double scale = Doc().Scale;
    DrawWin->Item(QStringLiteral("btnNavigator"))->trigger();
    TNavigatorForm* nav = DrawWin->findChild<TNavigatorForm*>();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->windowTitle(), QStringLiteral("Обзор"));
    QApplication::processEvents();
    nav->DrawNavigatorView();
    // Drawing the overview leaves the main view as it was.
    EXPECT_EQ(Doc().ViewRect, view);
    EXPECT_DOUBLE_EQ(Doc().Scale, scale);
    const int w = nav->ImageNavigator->width(), h = nav->ImageNavigator->height();
    // The picture shows the whole scheme with room around it.
    const TGRect shown = nav->Extent();
    // The top is the larger y in world units, so more room above means a greater Top and a smaller
    // Bottom.
    EXPECT_LT(shown.Left, extent.Left);
    EXPECT_GT(shown.Right, extent.Right);
    EXPECT_GT(shown.Top, extent.Top);
    EXPECT_LT(shown.Bottom, extent.Bottom);
    const double k = NavigatorScale(shown, w, h);
    // The expected frame comes from the same geometry functions that the Navigator test checks
    // with plain numbers. Here the point is that the window uses them with its own extent and
    // picture size.
    const TGRect frame = NavigatorFrame(shown, view, k);
    EXPECT_EQ(nav->Frame(), frame);
    // The frame is drawn red on the picture.
    const QImage& pic = nav->Picture();
    // Samples the middle of the frame's left side. The clamp keeps the point inside the picture,
    // whose last pixel is at w - 1 and h - 1, when the frame lies on its edge.
    const QColor c = pic.pixelColor(std::clamp<int>(frame.Left, 0, w - 1),
                                    std::clamp<int>((frame.Top + frame.Bottom) / 2, 0, h - 1));
    EXPECT_GT(c.red(), 200);
    EXPECT_LT(c.green(), 60);
    vztest::SaveShot(nav->grab(), QStringLiteral("navigator.png"));

    // A click at the picture's centre.
    nav->DrawNavigatorFrame(w / 2, h / 2);
    // Worked out from the frame and extent as they were before the click: the extent of the
    // picture stays, and only the frame and the main view move.
    const TGRect expected =
        NavigatorWorldRect(shown, NavigatorFrameCentredOn(frame, w / 2, h / 2), w, h);
    EXPECT_EQ(Doc().ViewRect, expected);
    EXPECT_EQ(nav->Frame(), NavigatorFrameCentredOn(frame, w / 2, h / 2));

    // One window for the run.
    DrawWin->Item(QStringLiteral("btnNavigator"))->trigger();
    EXPECT_EQ(DrawWin->findChildren<TNavigatorForm*>().size(), 1);
}

// ------------------------------------------------ favourites, repair, help

TEST_F(SmallDialogsTest, FavouriteNameIsAskedInItsForm) {
    // The name goes both ways: it is offered in the field, replaced when the form is accepted and
    // left as it was when the form is cancelled.
    QString name = QStringLiteral("схема.grh");
    WhenModal([](QWidget* w) {
        auto* f = qobject_cast<TAddBookForm*>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Добавление в избранное"));
        EXPECT_EQ(f->EditName->text(), QStringLiteral("схема.grh"));
        f->EditName->setText(QStringLiteral("/data/другая.grh"));
        f->BitBtnOk->click();
    });
    EXPECT_TRUE(AskFavouriteName(name));
    EXPECT_EQ(name, QStringLiteral("/data/другая.grh"));
    WhenModal([](QWidget* w) {
        auto* f = qobject_cast<TAddBookForm*>(w);
        ASSERT_NE(f, nullptr);
        f->EditName->setText(QStringLiteral("не то"));
        f->BitBtnCancel->click();
    });
    EXPECT_FALSE(AskFavouriteName(name));
    EXPECT_EQ(name, QStringLiteral("/data/другая.grh"));
}

TEST_F(SmallDialogsTest, CheckAndRepairRenamesNodesAndBranchEnds) {
    // Node 11 becomes -11 (11 is then free), node 12 becomes -5 (5 taken).
    Doc().OnConfirm = nullptr;
    QString message;
    ASSERT_TRUE(Doc().RenumberNodeEverywhere(11, -11, message)) << message.toStdString();
    ASSERT_TRUE(Doc().RenumberNodeEverywhere(12, -5, message)) << message.toStdString();
    // Taken after the renumbering and before the repair, because the repair gives out the next
    // number above it. Starting from 0 keeps the negative numbers out.
    int32_t largest = 0;
    for (const TGCustomNode& n : Doc().Nodes.Items)
        largest = std::max(largest, n.Number);
    DrawWin->Item(QStringLiteral("N38"))->trigger();
    const TGBranch* face = branch(18);
    // Branch 18 now runs from -11 to -5. The sign is dropped where that number is free, so -11
    // goes back to 11; 5 is taken, so -5 gets the first number above the largest.
    EXPECT_EQ(face->StartNode, 11);
    EXPECT_EQ(face->EndNode, largest + 1);
    // The node that held 5 all along keeps it, and no node is left with -5.
    EXPECT_GE(Doc().Nodes.IndexOf(5), 0);
    EXPECT_LT(Doc().Nodes.IndexOf(-5), 0);
    EXPECT_TRUE(SchemeModified);
}

TEST_F(SmallDialogsTest, LegendEditorIsMadeOnceWithTheSchemesLegend) {
    // Set before the editor is first opened, since the form is expected to take its text from
    // here.
    LoadedLegendText = QStringLiteral("ЛЕГЕНДА (пример)");
    DrawWin->Item(QStringLiteral("MEditUO"))->trigger();
    DrawWin->Item(QStringLiteral("MEditUO"))->trigger();
    const QList<TLegendForm*> forms = DrawWin->findChildren<TLegendForm*>();
    // The item is triggered twice, and the second time must bring up the same form. The check is
    // fatal because the first element is read next.
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms[0]->LegendText(), QStringLiteral("ЛЕГЕНДА (пример)"));
    EXPECT_TRUE(forms[0]->isVisible());
}

// The print preview says what it is in Russian.
TEST(PrintPreview, IsTitledInRussian) {
    TFormPreView preview;
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Предварительный просмотр"));
}

TEST_F(SmallDialogsTest, HelpWithoutItsFileSaysSo) {
    // The outcome depends on the help file being absent; with the file in place the opener would
    // be called instead of the message shown.
    ASSERT_FALSE(QFileInfo::exists(ProgramHelpFile()));
    EXPECT_TRUE(ProgramHelpFile().endsWith(QStringLiteral("Doc/Vezodozadiz.hlp")));
    DrawWin->Item(QStringLiteral("MContHelp"))->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(BoxTexts(),
              QStringList({QStringLiteral("Файл справки не найден: ") + ProgramHelpFile()}));
}

} // namespace
